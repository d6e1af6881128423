/*
 * Implements script built-ins for dialogs, high scores, and keyboard and mouse queries, as thin
 * adapters between script values and two sets of host callbacks. Dialog, score, drawing and
 * device-position work goes through g_InteractionServices; input goes through the input module,
 * where queries read the frame's snapshot and synthetic keys enter on the message side. The
 * blocking dialogs finish by clearing input, so that what was pressed around them does not reach
 * the game afterwards. The row tables at the end bind script names to functions, and
 * Interaction_RegisterFunctions adds them in an order that depends on the game's header version.
 */
#include "runner/input/interaction_builtins.h"

#include <cstdio>
#include <cstdlib>

#include "runner/input/input_state.h"
#include "runner/platform/number_text.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"
#include "runner/script/memory/memory.h"
#include "runner/script/code/builtin_kit.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"

// Filled in by the host. Each hook is tested before it is called, so an unset one turns its
// built-in into a no-op or a fallback result: 0, -1 or an empty string.
InteractionServices g_InteractionServices;

namespace interaction_builtins_cpp {

// Title handed to the message, question and text-entry dialogs; the file dialogs get their title
// from the script instead.
std::string g_caption = "Made with Zorvane";
bool g_doubleClick = false;
// keyboard_set_numlock changes this runner's idea of num lock, never the system's.
bool g_numLockFlipped = false;

// The value's text form (the runtime's conversion), owned here.
std::string TextForm(const RValue& value) {
    // The conversion returns a newly allocated buffer that the caller must give back with
    // Mem_Free. Copying it into a std::string first lets callers keep the text without tracking
    // that ownership; a null result becomes empty text.
    char* text = RValue_ToNewString(value);
    std::string out = text ? text : "";
    if (text) Mem_Free(text);
    return out;
}

// Pumps the window's queued messages into the input state. The clearing built-ins call it first: a
// press still in the queue would otherwise arrive after the clear and survive it.
void Drain() {
    if (g_InputServices.drainMessages) g_InputServices.drainMessages();
}

const InteractionServices& S() { return g_InteractionServices; }

// --- dialogs and messages ---

BUILTIN(F_ShowMessage) {
    ArgView a(argc, args);
    const std::string text = TextForm(a[0]);
    // Input is cleared after the box returns, not before, so keys and clicks made while it was
    // open are dropped too.
    if (S().messageBox) S().messageBox(g_caption.c_str(), text.c_str());
    IO_Clear();
}

BUILTIN(F_ShowQuestion) {
    ArgView a(argc, args);
    const std::string text = TextForm(a[0]);
    // With no question hook the answer is no, so the script gets 0.
    const bool yes = S().question && S().question(g_caption.c_str(), text.c_str());
    result.SetReal(yes ? 1 : 0);
    IO_Clear();
}

BUILTIN(F_ShowMessageAsync) {
    ArgView a(argc, args);
    const std::string text = TextForm(a[0]);
    // The hook's number is passed straight to the script, and -1 stands for no hook. The other
    // async dialogs follow the same convention.
    result.SetReal(S().messageAsync ? S().messageAsync(text.c_str()) : -1);
    IO_Clear();
}

BUILTIN(F_ShowQuestionAsync) {
    ArgView a(argc, args);
    const std::string text = TextForm(a[0]);
    result.SetReal(S().questionAsync ? S().questionAsync(text.c_str()) : -1);
    IO_Clear();
}

// Both arguments are converted, but the second one's value does not affect what is reported.
BUILTIN(F_ShowError) {
    ArgView a(argc, args);
    const std::string text = a.String(0);
    (void)a.Bool(1);
    // The text is reported as it is, never as a format.
    Script_RuntimeErrorText(text.c_str());
}

// Shows nothing, yet still clears input as the message dialogs do; load_info leaves input alone.
BUILTIN(F_ShowInfo) {
    DebugConsole.Output("show_info(str) not supported\n");
    IO_Clear();
}

BUILTIN(F_LoadInfo) {
    DebugConsole.Output("load_info(str) not supported\n");
    result.SetReal(0);
}

// --- the high-score table ---

BUILTIN(F_HighscoreClear) {
    if (S().highscoreClear) S().highscoreClear();
}

BUILTIN(F_HighscoreAdd) {
    ArgView a(argc, args);
    const std::string name = a.String(0);
    const int32_t score = a.Int32(1);
    if (S().highscoreAdd) S().highscoreAdd(name.c_str(), score);
}

BUILTIN(F_HighscoreValue) {
    ArgView a(argc, args);
    const int32_t place = a.Int32(0);
    result.SetReal(S().highscoreValue ? S().highscoreValue(place) : 0);
}

BUILTIN(F_HighscoreName) {
    ArgView a(argc, args);
    const int32_t place = a.Int32(0);
    // Places count from 1, so 0 is already out of range. Only the name lookup checks this;
    // highscore_value passes the place to the hook unchecked.
    if (place < 1 || place > 10) Script_RuntimeError("highscore_name: place %d is outside 1 to 10", place);
    const char* name = S().highscoreName ? S().highscoreName(place) : "";
    RValue_SetString(&result, name ? name : "");
}

BUILTIN(F_DrawHighscore) {
    ArgView a(argc, args);
    const int32_t x1 = a.Int32(0), y1 = a.Int32(1), x2 = a.Int32(2), y2 = a.Int32(3);
    if (!S().drawText) return;
    // Integer division drops the remainder, so the ten rows can end short of y2. With y1 = 10 and
    // y2 = 215 the step is 20, and the rows start at 10, 30 and so on up to 190.
    const int32_t row = (y2 - y1) / 10;
    int32_t y = y1;
    for (int32_t place = 1; place <= 10; ++place, y += row) {
        const char* name = S().highscoreName ? S().highscoreName(place) : "";
        // Sixteen bytes hold any 32-bit score: the longest, -2147483648, needs 11 characters and
        // the terminator.
        char score[16];
        std::snprintf(score, sizeof score, "%d", S().highscoreValue ? S().highscoreValue(place) : 0);
        S().drawText(float(x1), float(y), name ? name : "");
        // Measuring the score lets it end at x2, right-aligned. Without a width hook it starts at
        // x2 instead.
        const float width = S().textWidth ? S().textWidth(score) : 0.0f;
        S().drawText(float(x2) - width, float(y), score);
    }
}

// --- input dialogs ---

// The modal input dialog shared by get_integer and get_string.
bool AskString(const ArgView& a, std::string* out) {
    // Both arguments go through the text conversion, so a number can serve as the prompt or the
    // initial text.
    const std::string prompt = TextForm(a[0]);
    const std::string initial = TextForm(a[1]);
    // False means cancelled or no hook; the callers then decide what the script receives.
    const bool entered = S().getString && S().getString(g_caption.c_str(), prompt.c_str(), initial.c_str(), out);
    IO_Clear();
    return entered;
}

BUILTIN(F_GetInteger) {
    std::string text;
    // The parsed number is not rounded here. When nothing was entered, the result is left as it
    // was on entry.
    if (AskString(ArgView(argc, args), &text)) result.SetReal(NumberText_ToDouble(text.c_str()));
}

BUILTIN(F_GetString) {
    std::string text;
    // Whatever the hook may have written before a cancel is discarded, so the script sees an empty
    // string.
    if (!AskString(ArgView(argc, args), &text)) text.clear();
    RValue_SetString(&result, text.c_str(), text.size());
}

BUILTIN(F_GetStringAsync) {
    ArgView a(argc, args);
    const std::string prompt = TextForm(a[0]);
    const std::string initial = TextForm(a[1]);
    result.SetReal(S().getStringAsync ? S().getStringAsync(g_caption.c_str(), prompt.c_str(), initial.c_str()) : -1);
}

BUILTIN(F_GetLoginAsync) {
    ArgView a(argc, args);
    const std::string user = TextForm(a[0]);
    const std::string password = TextForm(a[1]);
    result.SetReal(S().getLoginAsync ? S().getLoginAsync(user.c_str(), password.c_str()) : -1);
}

// Shared by the four file-name built-ins. The short forms are registered with two arguments, so
// the directory and title are read only when extended is set and are empty otherwise.
void FileDialog(RValue& result, const ArgView& a, bool save, bool extended) {
    const std::string filter = a.String(0);
    const std::string name = a.String(1);
    const std::string directory = extended ? a.String(2) : "";
    const std::string title = extended ? a.String(3) : "";
    auto dialog = save ? S().saveFileName : S().openFileName;
    std::string path;
    // Cancelling and having no hook both end as an empty path, which is what the script tests for.
    if (!dialog || !dialog(filter.c_str(), name.c_str(), directory.c_str(), title.c_str(), &path)) path.clear();
    // Tells the host which path the player picked, and whether for saving, before the script
    // receives the name and can use it. A cancelled dialog reports no path.
    if (!path.empty() && S().allowPath) S().allowPath(path.c_str(), save);
    RValue_SetString(&result, path.c_str(), path.size());
    IO_Clear();
}

BUILTIN(F_GetOpenFilename) { FileDialog(result, ArgView(argc, args), false, false); }
BUILTIN(F_GetSaveFilename) { FileDialog(result, ArgView(argc, args), true, false); }
BUILTIN(F_GetOpenFilenameExt) { FileDialog(result, ArgView(argc, args), false, true); }
BUILTIN(F_GetSaveFilenameExt) { FileDialog(result, ArgView(argc, args), true, true); }

// --- the keyboard ---

bool NumLock() { return (S().numLockOn && S().numLockOn()) != g_numLockFlipped; }

BUILTIN(F_KeyboardGetNumlock) { result.SetReal(NumLock() ? 1 : 0); }

// Setting the state already shown does nothing and sends no key. Example: the system has num lock
// on and the flip is false, so NumLock() is true; asking for off sets the flip, and true != true
// then reads as off.
BUILTIN(F_KeyboardSetNumlock) {
    ArgView a(argc, args);
    const bool on = a.Bool(0);
    if (on == NumLock()) return;
    g_numLockFlipped = !g_numLockFlipped;
    // 144 is the virtual-key code of Num Lock. Press and release are sent together, but a key
    // changes at most once a frame, so the script sees the press first and the release on a later
    // frame.
    Input_HandleKeyDown(144, false);
    Input_HandleKeyUp(144);
}

// Synthetic keys go into this runner's own message-side state, never to the system: they reach
// the frame state at the next publish, as real keys do.
BUILTIN(F_KeyboardKeyPress) { Input_HandleKeyDown(ArgView(argc, args).Int32(0) & 0xFF, false); }
// The mask keeps the code within the 256-entry key arrays: 300 becomes 44, and -1 becomes 255. The
// press built-in masks the same way, so a pair given the same number hits the same key.
BUILTIN(F_KeyboardKeyRelease) { Input_HandleKeyUp(ArgView(argc, args).Int32(0) & 0xFF); }

BUILTIN(F_KeyboardSetMap) {
    ArgView a(argc, args);
    IO_SetKeyMap(a.Int32(0), a.Int32(1));
}

BUILTIN(F_KeyboardGetMap) { result.SetReal(IO_GetKeyMap(ArgView(argc, args).Int32(0))); }
BUILTIN(F_KeyboardUnsetMap) { IO_ResetKeyMap(); }

// A query of the frame state by key or by button of mouse device 0: 1 or 0.
template <bool (*Query)(int32_t)>
BUILTIN(F_KeyQuery) {
    result.SetReal(Query(ArgView(argc, args).Int32(0)) ? 1 : 0);
}
// The query is a template parameter, so each table row gets its own function with the plain
// built-in signature.
template <bool (*Query)(int32_t, int32_t)>
BUILTIN(F_MouseQuery) {
    result.SetReal(Query(0, ArgView(argc, args).Int32(0)) ? 1 : 0);
}

// Asks the system for the key's state at this moment, bypassing the frame snapshot. It can
// therefore differ from keyboard_check within one event, and io_clear does not affect it.
BUILTIN(F_KeyboardCheckDirect) {
    const int32_t key = ArgView(argc, args).Int32(0);
    auto down = [](int32_t k) { return g_InputServices.systemKeyDown && g_InputServices.systemKeyDown(k); };
    bool held = false;
    if (key == 1) {
        // Key 1 means any key. The scan starts at 8 because the codes below it include the mouse
        // buttons, which must not count as keys, and it stops at the first key found down.
        for (int32_t k = 8; k <= 254 && !held; ++k) held = down(k);
    } else if (key >= 0 && key < kInputKeys) {
        // Codes outside 0 to 255 never reach the hook and read as not held.
        held = down(key);
    }
    result.SetReal(held ? 1 : 0);
}

BUILTIN(F_MouseWheelUp) { result.SetReal(IO_WheelUp(0) ? 1 : 0); }
BUILTIN(F_MouseWheelDown) { result.SetReal(IO_WheelDown(0) ? 1 : 0); }

// Accepts a call and leaves the result untouched, for names that scripts may call but that do
// nothing here.
BUILTIN(F_Nothing) {}

// --- clearing input ---

BUILTIN(F_KeyboardClear) {
    const int32_t key = ArgView(argc, args).Int32(0);
    Drain();
    IO_ClearKey(key);
}

BUILTIN(F_MouseClear) {
    const int32_t button = ArgView(argc, args).Int32(0);
    Drain();
    // -1 means all buttons, so each of 1 to 5 is cleared in turn on device 0, the real mouse.
    if (button == -1) {
        for (int32_t b = 1; b <= kInputButtons; ++b) IO_ClearButton(b, 0);
    } else {
        IO_ClearButton(button, 0);
    }
}

BUILTIN(F_IoClear) {
    Drain();
    IO_Clear();
}

BUILTIN(F_DeviceMouseDbclickEnable) { g_doubleClick = ArgView(argc, args).Bool(0); }

// In their fixed order; the virtual keyboard's entries stand between the two parts only for a
// game whose header is above version 1.
constexpr BuiltinFunctionEntry kInteractionRows[] = {
    {"show_message", F_ShowMessage, 1},
    {"show_question", F_ShowQuestion, 1},
    {"show_message_async", F_ShowMessageAsync, 1},
    {"show_question_async", F_ShowQuestionAsync, 1},
    {"show_error", F_ShowError, 2},
    {"show_info", F_ShowInfo, 0},
    {"load_info", F_LoadInfo, 1},
    {"highscore_clear", F_HighscoreClear, 0},
    {"highscore_add", F_HighscoreAdd, 2},
    {"highscore_value", F_HighscoreValue, 1},
    {"highscore_name", F_HighscoreName, 1},
    {"draw_highscore", F_DrawHighscore, 4},
    {"get_integer", F_GetInteger, 2},
    {"get_integer_async", F_GetStringAsync, 2},
    {"get_string", F_GetString, 2},
    {"get_string_async", F_GetStringAsync, 2},
    {"get_login_async", F_GetLoginAsync, 2},
    {"get_open_filename", F_GetOpenFilename, 2},
    {"get_save_filename", F_GetSaveFilename, 2},
    {"get_open_filename_ext", F_GetOpenFilenameExt, 4},
    {"get_save_filename_ext", F_GetSaveFilenameExt, 4},
    {"keyboard_get_numlock", F_KeyboardGetNumlock, 0},
    {"keyboard_set_numlock", F_KeyboardSetNumlock, 1},
    {"keyboard_key_press", F_KeyboardKeyPress, 1},
    {"keyboard_key_release", F_KeyboardKeyRelease, 1},
    {"keyboard_set_map", F_KeyboardSetMap, 2},
    {"keyboard_get_map", F_KeyboardGetMap, 1},
    {"keyboard_unset_map", F_KeyboardUnsetMap, 0},
    {"keyboard_check", F_KeyQuery<Key_Check>, 1},
    {"keyboard_check_pressed", F_KeyQuery<Key_CheckPressed>, 1},
    {"keyboard_check_released", F_KeyQuery<Key_CheckReleased>, 1},
    {"keyboard_check_direct", F_KeyboardCheckDirect, 1},
    {"mouse_check_button", F_MouseQuery<MouseButton_Check>, 1},
    {"mouse_check_button_pressed", F_MouseQuery<MouseButton_CheckPressed>, 1},
    {"mouse_check_button_released", F_MouseQuery<MouseButton_CheckReleased>, 1},
    {"mouse_wheel_up", F_MouseWheelUp, 0},
    {"mouse_wheel_down", F_MouseWheelDown, 0},
};

// Registered only when the header's major version is above 1. Adding or removing a row here shifts
// everything registered afterwards for those games.
constexpr BuiltinFunctionEntry kVirtualKeyboardRows[] = {
    {"keyboard_virtual_show", F_Nothing, 4},
    {"keyboard_virtual_hide", F_Nothing, 0},
    {"keyboard_virtual_status", F_Nothing, 0},
    {"keyboard_virtual_height", F_Nothing, 0},
};

// Registered last for every game. After the 37 rows of the first table, keyboard_clear comes 38th
// here, or 42nd when the four virtual keyboard rows stand in between.
constexpr BuiltinFunctionEntry kClearRows[] = {
    {"keyboard_clear", F_KeyboardClear, 1},
    {"mouse_clear", F_MouseClear, 1},
    {"io_clear", F_IoClear, 0},
    {"device_mouse_dbclick_enable", F_DeviceMouseDbclickEnable, 0},
    {"browser_input_capture", F_Nothing, 1},
};

}  // namespace interaction_builtins_cpp

using namespace interaction_builtins_cpp;

const std::string& Interaction_Caption() { return g_caption; }
// Null gives an empty caption. Interaction_RegisterFunctions resets the caption, so a title set
// before that call is lost.
void Interaction_SetCaption(const char* caption) { g_caption = caption ? caption : ""; }
bool Interaction_DoubleClickEnabled() { return g_doubleClick; }

// Unlike the mouse_check_button family, which is fixed to device 0, this and the two functions
// after it take the device as the first argument and the button as the second.
BUILTIN(F_DeviceMouseCheckButton) {
    ArgView a(argc, args);
    result.SetReal(MouseButton_Check(a.Int32(0), a.Int32(1)) ? 1 : 0);
}
BUILTIN(F_DeviceMouseCheckButtonPressed) {
    ArgView a(argc, args);
    result.SetReal(MouseButton_CheckPressed(a.Int32(0), a.Int32(1)) ? 1 : 0);
}
BUILTIN(F_DeviceMouseCheckButtonReleased) {
    ArgView a(argc, args);
    result.SetReal(MouseButton_CheckReleased(a.Int32(0), a.Int32(1)) ? 1 : 0);
}
// The position comes from the host's hook, not from the frame state's device arrays, and reads as
// 0 without one.
BUILTIN(F_DeviceMouseX) {
    const int32_t device = ArgView(argc, args).Int32(0);
    result.SetReal(S().deviceMouseX ? S().deviceMouseX(device) : 0);
}
BUILTIN(F_DeviceMouseY) {
    const int32_t device = ArgView(argc, args).Int32(0);
    result.SetReal(S().deviceMouseY ? S().deviceMouseY(device) : 0);
}

// The header version and gesture hooks must be set before this call, because they are read here;
// the other hooks are looked up when a built-in runs. Without a version hook the game counts as an
// old one: version 1 or no hook gives no virtual keyboard rows and no gestures, version 2 gives
// both.
void Interaction_RegisterFunctions() {
    g_caption = "Made with Zorvane";
    g_numLockFlipped = false;
    const bool modern = S().headerMajorVersion && S().headerMajorVersion() > 1;
    Builtins_Register(kInteractionRows);
    if (modern) Builtins_Register(kVirtualKeyboardRows);
    Builtins_Register(kClearRows);
    if (modern && S().registerGestures) S().registerGestures();
}
