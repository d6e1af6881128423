// The fight scene with what the player sees around it and how the player reaches it: the
// scene world's fight and hand, the game's enemy brief (oBrief), and, made once the room has
// started, the killed-by panel (oKillBy), the mob roulette (oMobRoulette) and the break screen's
// deck and exhausted views (oDeck, oShowExhausted), over stand-ins for the break screen
// (oCardBreak: Active, State "Cards", a "Fight" button never pointed, its plate left of the view
// unless a test places it), the tutorial dialogue
// (oDialogue: no tutorial), the keyword panel (oKeyWords: BottomText) and the floating-text object
// (oDrawText: its box list).
//
// Input goes through the runner's real input state: a move, press, key or pad button is seen from
// the next frame run, as a window's messages are. The gamepad layer's stand-in reads the real pad
// built-ins over the null pad back end (one standard pad in slot 0): its Cross, Square, L2 and R2
// (and L1, R1, which the fight's target marker asks) are the UI kit's gamepad buttons, never
// pulsed; CheckHor the d-pad's left and right presses of the frame; its
// IsIntegrate answers the global Gamepad and its focus machine's Is(tag) the stand-in's Focus
// (1, the hand, unless a test moves it).
//
// Drawing is recorded, one entry a call, by name with its arguments (texts apart): draw_sprite,
// draw_sprite_ext, the transformed texts, draw_set_alpha. Sprites by name (asset_get_index) are
// kSprites' numbers; the roulette's pop-in has 24 frames and its pop-out 14, both at 30 a second;
// the panels' arrows are 12 x 16, the stat icons 12 wide; every other sprite is 16 x 32 wide and
// high as FightWorld sizes them, each with its origin in the middle. Texts are 6 pixels a
// character (FightWorld's) and 10 a line, wrapped at spaces where a width is given.
#pragma once

#include <string>
#include <vector>

#include "tests/game/fight/fight_scene_world.h"

namespace game_test {

class FightScreenWorld : public FightSceneWorld {
public:
    struct Drawn {
        std::string what;
        std::vector<double> args;
        std::string text;
    };
    static std::vector<Drawn>& Draws();
    // The sprites named by the panels and views.
    static constexpr int32_t kArrows = 982, kPortrait = 1005, kStatIcons = 858, kPopInRest = 960, kPopInTop = 961,
                             kPopOutRest = 962, kPopOutTop = 963, kPoint = 964, kPortraits = 965;

protected:
    void SetUp() override;
    void TearDown() override;
    bool RealBrief() const override { return true; }
    const char* PadCreate() const override { return "zvs_Object_ScreenPad_Create_0"; }

    // The panels and views made once the room has started.
    static zvs::Value KillBy() { return zvs::Value(24); }
    static zvs::Value Roulette() { return zvs::Value(23); }
    static zvs::Value Deck() { return zvs::Value(10); }
    static zvs::Value Exhausted() { return zvs::Value(13); }
    static zvs::Value Brief() { return zvs::Value(9); }
    static zvs::Value Break() { return zvs::Value(61); }
    static zvs::Value KeyWords() { return zvs::Value(40); }

    // The pointer moved to (x, y) in room coordinates; a press or release of the left button; a
    // key down or up; a wheel notch; a pad button down or up (by the runner's code: 32769 Cross,
    // 32771 Square, 32775 L2, 32776 R2, 32783 and 32784 the d-pad's left and right). Each is seen
    // from the next frame run; these run none.
    static void Point(double x, double y);
    static void Press();
    static void Release();
    static void Key(int32_t code, bool down);
    static void Wheel(bool up);
    static void PadButton(int32_t code, bool down);
    // Gamepad mode (the global Gamepad, so IsIntegrate too) on or off, and the pad's focus tag.
    void GamepadMode(bool on);
    void Focus(int32_t tag);

    // The recorded calls named so, in order, and a fresh start of the record.
    static std::vector<Drawn> DrawnAs(const std::string& what);
    static void ClearDraws() { Draws().clear(); }
};

}  // namespace game_test
