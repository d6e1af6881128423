// The screen area's world: the Screen object and a meta object with the shake setting on, over
// a fake window (its size set by the test, window_set_size obeyed), a fake application surface,
// camera, "ShakeLayer" effect and drawing. Every call to a faked routine is recorded in order as
// one line of text ("draw_rectangle 0 0 455 256 0"), so tests read what was drawn and in what
// order; the routines that answer (sizes, the mouse) answer from Fakes().
#pragma once

#include <string>
#include <vector>

#include "game/objects.h"
#include "tests/game/test_world.h"

namespace game_test {

class ScreenWorld : public TestWorld {
public:
    static constexpr int32_t kScreen = objects::Screen.Index();
    static constexpr int32_t kMeta = objects::Meta.Index();
    static constexpr int32_t kSound = objects::oSound.Index();
    static constexpr int32_t kTime = objects::oTime.Index();
    struct Fakes {
        double windowWidth = 910, windowHeight = 512;
        double surfaceWidth = 910, surfaceHeight = 512;
        bool shakeLayer = true;  // the room has a "ShakeLayer" whose effect is a struct
        double guiWidth = 910, guiHeight = 512;
        double mouseX = 0, mouseY = 0;      // room coordinates (mouse_x, device_mouse_x)
        // Or a point of the window, answered as the runner does: the room point the camera, as
        // it stands when asked, shows there.
        bool mouseThroughCamera = false;
        double cameraX = 0, cameraY = 0, cameraWidth = 455, cameraHeight = 256;
        double mouseGuiX = 0, mouseGuiY = 0;  // GUI coordinates
        bool leftHeld = false;
        double stringWidth = 6, stringHeight = 10;  // per character, per line
        int32_t spriteFrames = 4;
        double spriteWidth = 16, spriteHeight = 16, spriteSpeed = 0;
        int32_t surfacesMade = 0;
        double lostSurface = -1;  // surface_exists answers false for this handle
        std::vector<std::string> calls;
    };
    static Fakes& Fake();

protected:
    void SetUp() override;
    // The sounds queued since the last call ("148;201;"), and forgets them.
    std::string Sounds();
    // Starts the game in one room (index room) holding Screen, the meta object, the sound queue
    // (noting what is queued), the scaled clock oTime (at 0) and the objects
    // given, each an object index with its events.
    void StartWith(std::initializer_list<int32_t> objects, int32_t room = 1);
    // The recorded calls whose text begins with prefix, and forgets all of them.
    static std::vector<std::string> Take(const std::string& prefix = "");
    Value ScreenObject() { return Value(kScreen); }
    double Real(const Value& value) { return value.AsReal(); }
    double ScreenReal(const VarName& name) { return Value(ScreenObject()[name]).AsReal(); }
    void SetGlobal(const VarName& name, const Value& value) { top->Global()[name] = value; }
};

}  // namespace game_test
