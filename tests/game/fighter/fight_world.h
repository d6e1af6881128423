// A fight's surroundings for fighter tests: stand-ins for the fight controller (its roster lists,
// draw order and dead dummy), the run controller (fighting), the screen, the sound queue, the time
// object, the light system, the gamepad, the meta state and the foreground object, each recording
// the calls the fighters make; and the drawing built-ins replaced by a recorder.
//
// Curves: animcurve_get_channel answers a factor k naming the channel and
// animcurve_channel_evaluate(k, p) is k * p: the hurt shake 1, the attack lunge 2, the run hop's
// "xscale" 3, "yscale" 4, "y" 5 and "degree" 6. Sprites: every sprite has kSpriteFrames frames
// and plays at kSpriteSpeed frames a second; the status bar is 72 wide, an attack digit 6, the
// buff slot 20 and every other sprite 16; text is 6 pixels a character and 10 a line. The gear's
// shirt is sprite 950 (36 frames: six blocks of six) and its empty slots 951 (weapon), 952 (head)
// and 953 (boots). The meta object's SaveData is recorded ("save 1;"). Surfaces always exist;
// of a pie only its fan ("fan <vertices>;") and where its surface lands ("pie x y;") are drawn.
#pragma once

#include <string>

#include "tests/game/test_world.h"

namespace game_test {

inline constexpr int kSpriteFrames = 6;
inline constexpr int kSpriteSpeed = 12;

class FightWorld : public TestWorld {
protected:
    void SetUp() override;
    // The game's own time object (its slow-downs and pauses change the fight's timing) instead
    // of the stand-in that records them.
    virtual bool RealTime() const { return false; }
    // The objects and the run room, made before the game starts: the stand-ins above by default.
    virtual void MakeObjects();

    // A fighter with hit points, attack and attack time set, on a side ("Good" or "Evil").
    zvs::Value Fighter(const char* name, double hp, double attack, double attackTime, const char* side = "Good");
    // A member of the first instance of an object.
    static zvs::Value Instance(int index) { return zvs::Value(index); }
    static zvs::Value FightObject() { return zvs::Value(2); }
    // The text of the calls a stand-in recorded ("shake 5;zoom 0.99;..."), and a fresh start.
    std::string Calls();
    void ClearCalls();
    // What was drawn since the last call, one entry a call ("ext 813 0 10 20 1 1 0 1;" for
    // draw_sprite_ext's sprite, frame, position, scales, angle and alpha; "sprite 659 0 10 18;";
    // "shader 2;", "reset;"), and a fresh start.
    static std::string Drawn();
    // A stat of a fighter.
    static zvs::Value StatOf(const zvs::Value& fighter, const zvs::VarName& name);
    // A sprite handle, as the game data gives them.
    static zvs::Value SpriteRef(int index);
};

}  // namespace game_test
