// The menus' world: the screen world (Screen, a meta object, the sound queue noting what it is
// asked, recorded drawing) with the player's buttons, keys and wheel going through the runner's
// real input state (a press, release or key taken at the next frame's input update, as a window's
// messages are) and the click test the game's own StructClick over it; the pointer is the screen
// world's (device_mouse_x) and the input state's (mouse_x) at once. The window, the clock's speed,
// the store platform, the browser and the game's end and restart are faked from Input() (a world
// may put the runner's own window built-ins back, UseRealWindow). Assets are numbered by name as
// code asks for them (Asset("sPause")). Every faked call that changes something is recorded in
// the screen world's list of calls; url_open is the runner's own, its desktop opener noted
// ("opened <address>").
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "runner/window/os_queries.h"
#include "tests/game/screen/screen_world.h"

struct WindowBackend;

namespace game_test {

class MenuWorld : public ScreenWorld {
public:
    struct Input {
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
    // The left button pressed, or released, and one frame run.
    void Press();
    void Release();
    // A key pressed and let go between frames: its press shows in the frame run here, its release
    // in the next frame run.
    void Tap(int32_t key);
    // One notch of the wheel, seen in the next frame only.
    void Wheel(bool up);
    // The runner's own window built-ins over the in-memory window, at width x height windowed.
    void UseRealWindow(int32_t width, int32_t height);
    Value Of(int32_t object) { return Value(Obj{First(object)}); }
    Value MetaObject() { return Value(kMeta); }
    // A row of the downloaded leaderboard.
    struct BoardRow {
        double rank;
        const char* name;
        double hero, level, floor, seconds;
        bool won;
    };
    // The board as the store's answer leaves it in the meta object, one array a field; the rows
    // from withData on came without their data block and hold only their rank and name.
    void SetBoard(const std::vector<BoardRow>& rows, size_t withData = SIZE_MAX);
    double GlobalReal(const VarName& name) { return Value(top->Global()[name]).AsReal(); }
    static std::map<std::string, int32_t>& Assets();

private:
    bool realWindow = false;
    const ::WindowBackend* savedBackend = nullptr;
    OsQueryServices savedOs;
};

}  // namespace game_test
