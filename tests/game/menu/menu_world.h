// The menus' world: the screen world (Screen, a meta object, the sound queue noting what it is
// asked, recorded drawing) with the player's input, the window, the clock's speed, the store
// platform, the browser and the game's end and restart faked: the left button's press, release
// and hold, Escape, the wheel and the pointer come from Input(); the click test is the game's own
// StructClick over them. Assets are numbered by name as code asks for them (Asset("sPause")).
// Every faked call that changes something is recorded in the screen world's list of calls.
#pragma once

#include <map>
#include <string>

#include "tests/game/screen/screen_world.h"

namespace game_test {

class MenuWorld : public ScreenWorld {
public:
    struct Input {
        bool pressed = false, released = false, held = false;
        bool escape = false, wheelUp = false, wheelDown = false;
        bool fullScreen = false;
        double speed = 60;
        double stat = 0;  // what every store statistic reads
        bool achieved = false;
    };
    static Input& In();
    // The number asset_get_index gives the name (the same for the same name, -1 for "").
    static int32_t Asset(const std::string& name);

protected:
    void SetUp() override;
    void TearDown() override;
    // The pointer at (x, y) in room coordinates, for device_mouse_x and mouse_x alike.
    static void PointAt(double x, double y);
    // One frame with the left button pressed (and held), then one with it released there.
    void ClickAt(double x, double y);
    Value Of(int32_t object) { return Value(Obj{First(object)}); }
    Value MetaObject() { return Value(kMeta); }
    double GlobalReal(const VarName& name) { return Value(top->Global()[name]).AsReal(); }
    static std::map<std::string, int32_t>& Assets();
};

}  // namespace game_test
