// The UI kit's world: a menu room and the run room (2), each holding the gamepad layer (its
// confirm button and two navigation machines in the state tagged 1), the meta object (the
// highlight colour, a language with spaces), the screen object (a 455 x 256 view), the clock
// and the game's own floating-text object (oDrawText); the run room also the keyword panel, the
// fight (its hero, states and break-in sprite), the two drawers' lists and the sound queue, with MsClick, Gamepad, Pad, the general font and one game-sheet text
// ("Back" reads "Go back") set as the game sets them. The mouse goes through the runner's real
// input state: a move, press or release is taken at the next frame's input update, as a
// window's messages are. The gamepad's buttons, the test font (6 pixels a character, 10 a line,
// sprites 16 x 16 but kWideSprite) and the draw and shader calls the kit makes are the test's fakes
// (the drawing ones unless the world draws for real).
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/objects.h"
#include "runner/input/input_state.h"
#include "runner/input/null/null_gamepads.h"
#include "tests/game/test_world.h"

namespace game_test {

class UiWorld : public TestWorld {
public:
    static constexpr int32_t kGamepad = objects::oGamepad.Index();
    static constexpr int32_t kMeta = objects::Meta.Index();
    static constexpr int32_t kScreen = objects::Screen.Index();
    static constexpr int32_t kTime = objects::oTime.Index();
    static constexpr int32_t kDrawText = objects::oDrawText.Index();
    static constexpr int32_t kKeyWords = objects::oKeyWords.Index();
    static constexpr int32_t kFight = objects::Fight.Index();
    static constexpr int32_t kBackground = objects::oDrawBackground.Index();
    static constexpr int32_t kSound = objects::oSound.Index();
    static constexpr int32_t kForeground = objects::oDrawForeground.Index();
    static constexpr int32_t kBreakInSprite = 100;
    static constexpr int32_t kCross = 32769;
    static constexpr int32_t kWideSprite = 20;  // 40 x 24; every other sprite is 16 x 16
    // The gamepad's buttons of the current frame, by code.
    struct Pad {
        std::map<int32_t, bool> held, pressed, released;
        int32_t slot = 0;
        std::vector<std::string> calls;  // "pressed 0 32769" ...
    };
    static Pad& Gamepad();
    // draw_sprite_ext and the shader calls, with their arguments.
    struct Drawn {
        std::string what;
        std::vector<double> args;
        std::string text = "";
    };
    static std::vector<Drawn>& Draws();

protected:
    void SetUp() override;
    // False in a world that draws for real (on OpenGL): sprites, boxes and text are then drawn and
    // measured by the runner's own routines instead of recorded.
    virtual bool RecordsDraws() const { return true; }
    void TearDown() override;

    // The runner's own gamepad built-ins over the null pad back end in place of the fakes, with
    // one standard pad connected in slot 0 and the dead zone the gamepad layer sets (0.25).
    void UseRealPads();
    // A button or an axis of pad 0 set, by the runner's code (32769 the bottom face button, 32785
    // the left stick's x ...; an axis value as the game reads it); seen from the next frame run.
    static void PadButton(int32_t code, bool down);
    static void PadAxis(int32_t code, float value);

    // The pointer moved to (x, y) in room coordinates and one frame run.
    void MoveTo(int32_t x, int32_t y) {
        Input_HandleMouseMove(x, y);
        RunFrames(1);
    }
    void Press(int32_t button = 1) {
        Input_HandleMouseDown(button, 0, 0);
        RunFrames(1);
    }
    void Release(int32_t button = 1) {
        Input_HandleMouseUp(button, 0, 0);
        RunFrames(1);
    }
    // One notch of the wheel, seen in the next frame only.
    void Wheel(bool up) {
        if (up)
            Input_HandleWheelUp();
        else
            Input_HandleWheelDown();
        RunFrames(1);
    }
    // The frame's gamepad edges (held follows them); clears last frame's edges.
    static void PadFrame(std::initializer_list<int32_t> down, std::initializer_list<int32_t> up) {
        Pad& p = Gamepad();
        p.pressed.clear();
        p.released.clear();
        for (int32_t code : down) p.pressed[code] = p.held[code] = true;
        for (int32_t code : up) {
            p.released[code] = true;
            p.held[code] = false;
        }
    }
    void SetGamepadMode(bool on) { top->Global()[v<"Gamepad">] = on; }
    Value GamepadLayer() { return Value(Obj{First(kGamepad)}); }

    static constexpr int32_t kRightShoulder = 32774;
};

}  // namespace game_test
