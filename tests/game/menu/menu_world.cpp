/*
 * Builds the fixture the menu tests run in, on top of the screen world. SetUp swaps a table of
 * built-ins for fakes, which answer from the shared Input record and the asset map or write a line
 * to the screen world's call list. The pointer, button, key and wheel helpers feed the runner's
 * input state, and most of them then run a frame so that scripts see the change. UseRealWindow may
 * later replace the window fakes with the runner's built-ins over an in-memory backend. TearDown
 * puts back the desktop services and the window backend before the base world goes.
 */
#include "tests/game/menu/menu_world.h"

#include "runner/input/input_state.h"
#include "runner/input/interaction_builtins.h"
#include "runner/script/code/builtin_kit.h"
#include "runner/window/null/null_window.h"
#include "runner/window/os_queries.h"
#include "runner/window/window.h"
#include "runner/window/window_builtins.h"

namespace game_test {

using namespace zvs;

// Static because the fakes are plain routines with no fixture object at hand; the tests change the
// same record to steer what they answer.
MenuWorld::Input& MenuWorld::In() {
    static Input input;
    return input;
}

std::map<std::string, int32_t>& MenuWorld::Assets() {
    static std::map<std::string, int32_t> assets;
    return assets;
}

// The id is 5000 plus the number of names already known, taken before the insert: the first new
// name gets 5000, the second 5001. Ids therefore depend on the order of asking within a world, so
// compare with Asset(name) and not with a fixed number.
int32_t MenuWorld::Asset(const std::string& name) {
    if (name.empty()) return -1;
    auto& assets = Assets();
    auto found = assets.find(name);
    if (found != assets.end()) return found->second;
    const int32_t id = 5000 + int32_t(assets.size());
    assets[name] = id;
    return id;
}

namespace menu_world {

// Builds one line from the name and the arguments, each after a space: a string as it is, the rest
// as numbers. %.10g drops trailing zeros, so a gain of 0.5 gives "audio_master_gain 0.5". Tests
// compare these lines as exact text, so a format change breaks them.
void Note(const char* name, int32_t argc, RValue* args) {
    std::string line = name;
    ArgView a(argc, args);
    for (int32_t i = 0; i < argc; ++i) {
        char number[32];
        if (a.Kind(i) == VALUE_STRING) {
            line += std::string(" ") + a.String(i);
        } else {
            std::snprintf(number, sizeof number, " %.10g", a.Real(i));
            line += number;
        }
    }
    ScreenWorld::Fake().calls.push_back(line);
}

BUILTIN(HeldInInputState) { result.SetBool(MouseButton_Check(0, ArgView(argc, args).Int32(0))); }
BUILTIN(FakeAsset) { result.SetReal(MenuWorld::Asset(ArgView(argc, args).String(0))); }
BUILTIN(FakeFullScreen) { result.SetBool(MenuWorld::In().fullScreen); }
BUILTIN(FakeSetFullScreen) {
    Note("window_set_fullscreen", argc, args);
    MenuWorld::In().fullScreen = ArgView(argc, args).Bool(0);
}
BUILTIN(FakeSpeed) { result.SetReal(MenuWorld::In().speed); }
BUILTIN(FakeSetSpeed) {
    Note("game_set_speed", argc, args);
    MenuWorld::In().speed = ArgView(argc, args).Real(0);
}
// The statistic asked for is ignored, as is the achievement in the next fake: one value answers
// for all names.
BUILTIN(FakeStat) { result.SetReal(MenuWorld::In().stat); }
BUILTIN(FakeAchieved) { result.SetBool(MenuWorld::In().achieved); }
// Makes a routine that only records its call and returns 0, so game_end or room_goto_next leaves
// the test running. The name serves both as the recorded text and as the suffix of the routine.
#define MENU_WORLD_NOTE(name) \
    BUILTIN(Note_##name) {    \
        Note(#name, argc, args); \
        result.SetReal(0);    \
    }
MENU_WORLD_NOTE(steam_set_stat_int)
MENU_WORLD_NOTE(steam_set_achievement)
MENU_WORLD_NOTE(steam_download_scores_around_user)
MENU_WORLD_NOTE(audio_master_gain)
MENU_WORLD_NOTE(audio_play_sound)
MENU_WORLD_NOTE(audio_stop_sound)
MENU_WORLD_NOTE(game_restart)
MENU_WORLD_NOTE(game_end)
MENU_WORLD_NOTE(room_goto_next)
#undef MENU_WORLD_NOTE

}  // namespace menu_world

void MenuWorld::SetUp() {
    ScreenWorld::SetUp();
    // Both statics outlive the fixture object, so without this a speed set to 50 or the asset
    // numbering would carry over into the next world.
    In() = Input{};
    Assets().clear();
    using namespace menu_world;
    const std::pair<const char*, BuiltinRoutine> fakes[] = {
        {"asset_get_index", FakeAsset},
        {"window_get_fullscreen", FakeFullScreen},
        {"window_set_fullscreen", FakeSetFullScreen},
        {"game_get_speed", FakeSpeed},
        {"game_set_speed", FakeSetSpeed},
        {"steam_get_stat_int", FakeStat},
        {"steam_get_achievement", FakeAchieved},
        {"steam_set_stat_int", Note_steam_set_stat_int},
        {"steam_set_achievement", Note_steam_set_achievement},
        {"steam_download_scores_around_user", Note_steam_download_scores_around_user},
        {"audio_master_gain", Note_audio_master_gain},
        {"audio_play_sound", Note_audio_play_sound},
        {"audio_stop_sound", Note_audio_stop_sound},
        {"game_restart", Note_game_restart},
        {"game_end", Note_game_end},
        {"room_goto_next", Note_room_goto_next},
    };
    for (const auto& [name, routine] : fakes) Function_Replace(name, routine);
    // The runner's own url_open, its desktop opener noted instead of started.
    savedOs = g_OsQueryServices;
    // Returning true reports the address as opened, and no browser starts.
    g_OsQueryServices.openUrl = [](const char* url, std::string*) {
        Fake().calls.push_back(std::string("opened ") + url);
        return true;
    };
    // The screen world fakes the held button; the input state answers it here.
    Function_Replace("mouse_check_button", HeldInInputState);
    SetGlobal(v<"MsClick">, New(script<"StructClick">));
    IO_Init();
}

// Tests also call this by hand, followed by SetUp, to get a fresh world inside one test. Clearing
// realWindow keeps a later TearDown from touching the window when UseRealWindow was not called
// again.
void MenuWorld::TearDown() {
    IO_Shutdown();
    g_OsQueryServices = savedOs;
    if (realWindow) {
        Window_SetBackend(savedBackend);
        Window_ResetState(0, 0);
        realWindow = false;
    }
    ScreenWorld::TearDown();
}

// Call it after SetUp, whose fakes it overrides, and once per world, since each call overwrites
// savedBackend with the backend then in place. From here on window_set_fullscreen is no longer
// noted and In().fullScreen no longer answers.
void MenuWorld::UseRealWindow(int32_t width, int32_t height) {
    savedBackend = Window_Backend();
    realWindow = true;
    Window_SetBackend(NullWindow_Backend());
    Window_ResetState(width, height);
    const std::pair<const char*, BuiltinRoutine> window[] = {
        {"window_get_fullscreen", F_WindowGetFullscreen}, {"window_set_fullscreen", F_WindowSetFullscreen},
        {"window_get_width", F_WindowGetWidth},           {"window_get_height", F_WindowGetHeight},
        {"window_set_size", F_WindowSetSize},             {"display_get_width", F_DisplayGetWidth},
        {"display_get_height", F_DisplayGetHeight},
    };
    for (const auto& [name, routine] : window) Function_Replace(name, routine);
}

// With three rows and withData 2, rank and name hold three entries and the other fields two. A
// field that receives no row stays a default Value, as it is never indexed.
void MenuWorld::SetBoard(const std::vector<BoardRow>& rows, size_t withData) {
    Value rank, name, hero, level, floor, seconds, won;
    for (size_t i = 0; i < rows.size(); ++i) {
        const BoardRow& r = rows[i];
        const int32_t at = int32_t(i);
        rank[at] = r.rank;
        name[at] = r.name;
        if (i >= withData) continue;
        hero[at] = r.hero;
        level[at] = r.level;
        floor[at] = r.floor;
        seconds[at] = r.seconds;
        won[at] = r.won;
    }
    Value meta = MetaObject();
    meta[v<"steam_rank">] = rank;
    meta[v<"steam_name">] = name;
    meta[v<"steam_hero">] = hero;
    meta[v<"steam_lvl">] = level;
    meta[v<"steam_floor">] = floor;
    meta[v<"steam_sec">] = seconds;
    meta[v<"steam_win">] = won;
}

// The input state gets whole pixels, cut toward zero: at x 100.5 the screen world's pointer reads
// 100.5 and the input state 100. No frame is run here.
void MenuWorld::PointAt(double x, double y) {
    Fake().mouseX = x;
    Fake().mouseY = y;
    Input_HandleMouseMove(int32_t(x), int32_t(y));
}

void MenuWorld::ClickAt(double x, double y) {
    PointAt(x, y);
    Press();
    Release();
}

// Presses wherever PointAt last put the pointer. Moving it between Press and Release makes a drag,
// since Release reads the position anew.
void MenuWorld::Press() {
    Input_HandleMouseDown(1, int32_t(Fake().mouseX), int32_t(Fake().mouseY));
    RunFrames(1);
}

void MenuWorld::Release() {
    Input_HandleMouseUp(1, int32_t(Fake().mouseX), int32_t(Fake().mouseY));
    RunFrames(1);
}

void MenuWorld::Tap(int32_t key) {
    Input_HandleKeyDown(key, false);
    Input_HandleKeyUp(key);
    RunFrames(1);
}

// Runs no frame itself, so a test can put a notch and a button release into the same frame.
void MenuWorld::Wheel(bool up) {
    if (up)
        Input_HandleWheelUp();
    else
        Input_HandleWheelDown();
}

}  // namespace game_test
