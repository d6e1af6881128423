// The run's control objects under test: the game's gamepad layer (oGamepad) and music (oMusic)
// among stand-ins for what they read: the meta object (music volume 1), the screen (455 x 256),
// the run state machine (oControl: a real machine holding the run's fourteen states by name and
// tag, moved by the test), the level builder (a level of two floors with its music, and the
// current stage), the fight (its machine with Fighting and PreFight), the hand (its cards and
// pointed place), the card reward and the neutral event screen (their pad fields).
// The pad, the mouse, the window and the sounds are the test's: a pad at slot 0 whose held
// buttons and axes the test sets (pressed and released follow from the frames before), a mouse
// whose button the test lets go, a 910 x 512 window whose pointer is recorded, and sounds whose
// gains, plays and sync groups are kept and recorded ("play 74;", "group 1 +16;", "start 1;",
// "stop 1;", "stopsound 74;"), unless a world plays the game's own sounds (Sounds()).
#pragma once

#include <map>
#include <string>

#include "tests/game/test_world.h"

namespace game_test {

struct RunFakes {
    bool connected = true;
    std::map<int, bool> held, was;  // buttons this frame and the frame before
    std::map<int, double> axes;
    bool mouseReleased = false;
    double mouseX = 100, mouseY = 100;
    std::map<int, double> gains;
    std::string audio;
    double vibration = -1;
};
RunFakes& Fakes();

class RunWorld : public TestWorld {
protected:
    void SetUp() override;
    // The room the game starts in: 2 the run room, 1 the menu room.
    virtual int32_t FirstRoom() const { return 2; }
    // The sound built-ins the game meets, set up before the first room starts: the recording
    // stand-ins (a world that plays the real sounds replaces this).
    virtual void Sounds();

    static zvs::Value Pad() { return zvs::Value(1); }
    static zvs::Value Music() { return zvs::Value(3); }
    static zvs::Value Control() { return zvs::Value(6); }
    static zvs::Value Builder() { return zvs::Value(33); }
    static zvs::Value MetaObject() { return zvs::Value(32); }
    // The run state machine changed to the state of that name (its Start does nothing here).
    void RunState(const zvs::VarName& name);
    // The pad's focus state's name ("Hand", "PickCards" ...).
    std::string Focus();
    // One frame with the buttons and axes as they are now.
    void Frame() {
        RunFrames(1);
        Fakes().was = Fakes().held;
        Fakes().mouseReleased = false;
    }
    void Hold(int button, bool down = true) { Fakes().held[button] = down; }
};

}  // namespace game_test
