#include "runner/input/interaction_builtins.h"

#include <cstdio>
#include <cstdlib>

#include "runner/builtin/builtin_args.h"
#include "runner/input/input_state.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"
#include "runner/script/memory/memory.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"

InteractionServices g_InteractionServices;

namespace interaction_builtins_cpp {

using builtin_args::Int32;
using builtin_args::PaddedArgs;

std::string g_caption = "Made with Zorvane";
bool g_doubleClick = false;
// keyboard_set_numlock changes this runner's idea of num lock, never the system's.
bool g_numLockFlipped = false;

// The value's text form (the runtime's conversion), owned here.
std::string TextForm(const RValue& value) {
    char* text = RValue_ToNewString(value);
    std::string out = text ? text : "";
    if (text) Mem_Free(text);
    return out;
}

void Drain() {
    if (g_InputServices.drainMessages) g_InputServices.drainMessages();
}

const InteractionServices& S() { return g_InteractionServices; }

#define ROUTINE(name) void name(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args)

ROUTINE(F_ShowMessage) {
    (void)result;
    PaddedArgs<1> a(argc, args);
    const std::string text = TextForm(a.values[0]);
    if (S().messageBox) S().messageBox(g_caption.c_str(), text.c_str());
    IO_Clear();
}

ROUTINE(F_ShowQuestion) {
    PaddedArgs<1> a(argc, args);
    const std::string text = TextForm(a.values[0]);
    const bool yes = S().question && S().question(g_caption.c_str(), text.c_str());
    result.SetReal(yes ? 1 : 0);
    IO_Clear();
}

ROUTINE(F_ShowMessageAsync) {
    PaddedArgs<1> a(argc, args);
    const std::string text = TextForm(a.values[0]);
    result.SetReal(S().messageAsync ? S().messageAsync(text.c_str()) : -1);
    IO_Clear();
}

ROUTINE(F_ShowQuestionAsync) {
    PaddedArgs<1> a(argc, args);
    const std::string text = TextForm(a.values[0]);
    result.SetReal(S().questionAsync ? S().questionAsync(text.c_str()) : -1);
    IO_Clear();
}

ROUTINE(F_ShowError) {
    (void)result;
    PaddedArgs<2> a(argc, args);
    const std::string text = Arg_GetString(a.values, 0);
    (void)Arg_GetBool(a.values, 1);
    // The text is reported as it is, never as a format.
    Script_RuntimeErrorText(text.c_str());
}

ROUTINE(F_ShowInfo) {
    (void)result, (void)argc, (void)args;
    DebugConsole.Output("show_info(str) not supported\n");
    IO_Clear();
}

ROUTINE(F_LoadInfo) {
    (void)argc, (void)args;
    DebugConsole.Output("load_info(str) not supported\n");
    result.SetReal(0);
}

ROUTINE(F_HighscoreClear) {
    (void)result, (void)argc, (void)args;
    if (S().highscoreClear) S().highscoreClear();
}

ROUTINE(F_HighscoreAdd) {
    (void)result;
    PaddedArgs<2> a(argc, args);
    const std::string name = Arg_GetString(a.values, 0);
    const int32_t score = Int32(a.values, 1);
    if (S().highscoreAdd) S().highscoreAdd(name.c_str(), score);
}

ROUTINE(F_HighscoreValue) {
    PaddedArgs<1> a(argc, args);
    const int32_t place = Int32(a.values, 0);
    result.SetReal(S().highscoreValue ? S().highscoreValue(place) : 0);
}

ROUTINE(F_HighscoreName) {
    PaddedArgs<1> a(argc, args);
    const int32_t place = Int32(a.values, 0);
    if (place < 1 || place > 10) Script_RuntimeError("highscore_name: place %d is outside 1 to 10", place);
    const char* name = S().highscoreName ? S().highscoreName(place) : "";
    RValue_SetString(&result, name ? name : "");
}

ROUTINE(F_DrawHighscore) {
    (void)result;
    PaddedArgs<4> a(argc, args);
    const int32_t x1 = Int32(a.values, 0), y1 = Int32(a.values, 1), x2 = Int32(a.values, 2), y2 = Int32(a.values, 3);
    if (!S().drawText) return;
    const int32_t row = (y2 - y1) / 10;
    int32_t y = y1;
    for (int32_t place = 1; place <= 10; ++place, y += row) {
        const char* name = S().highscoreName ? S().highscoreName(place) : "";
        char score[16];
        std::snprintf(score, sizeof score, "%d", S().highscoreValue ? S().highscoreValue(place) : 0);
        S().drawText(float(x1), float(y), name ? name : "");
        const float width = S().textWidth ? S().textWidth(score) : 0.0f;
        S().drawText(float(x2) - width, float(y), score);
    }
}

// The modal input dialog shared by get_integer and get_string.
bool AskString(RValue* args, int32_t argc, std::string* out) {
    PaddedArgs<2> a(argc, args);
    const std::string prompt = TextForm(a.values[0]);
    const std::string initial = TextForm(a.values[1]);
    const bool entered = S().getString && S().getString(g_caption.c_str(), prompt.c_str(), initial.c_str(), out);
    IO_Clear();
    return entered;
}

ROUTINE(F_GetInteger) {
    std::string text;
    if (AskString(args, argc, &text)) result.SetReal(std::strtod(text.c_str(), nullptr));
}

ROUTINE(F_GetString) {
    std::string text;
    if (!AskString(args, argc, &text)) text.clear();
    RValue_SetString(&result, text.c_str(), text.size());
}

ROUTINE(F_GetStringAsync) {
    PaddedArgs<2> a(argc, args);
    const std::string prompt = TextForm(a.values[0]);
    const std::string initial = TextForm(a.values[1]);
    result.SetReal(S().getStringAsync ? S().getStringAsync(g_caption.c_str(), prompt.c_str(), initial.c_str()) : -1);
}

ROUTINE(F_GetLoginAsync) {
    PaddedArgs<2> a(argc, args);
    const std::string user = TextForm(a.values[0]);
    const std::string password = TextForm(a.values[1]);
    result.SetReal(S().getLoginAsync ? S().getLoginAsync(user.c_str(), password.c_str()) : -1);
}

void FileDialog(RValue& result, int32_t argc, RValue* args, bool save, bool extended) {
    PaddedArgs<4> a(argc, args);
    const std::string filter = Arg_GetString(a.values, 0);
    const std::string name = Arg_GetString(a.values, 1);
    const std::string directory = extended ? Arg_GetString(a.values, 2) : "";
    const std::string title = extended ? Arg_GetString(a.values, 3) : "";
    auto dialog = save ? S().saveFileName : S().openFileName;
    std::string path;
    if (!dialog || !dialog(filter.c_str(), name.c_str(), directory.c_str(), title.c_str(), &path)) path.clear();
    if (!path.empty() && S().allowPath) S().allowPath(path.c_str(), save);
    RValue_SetString(&result, path.c_str(), path.size());
    IO_Clear();
}

ROUTINE(F_GetOpenFilename) { FileDialog(result, argc, args, false, false); }
ROUTINE(F_GetSaveFilename) { FileDialog(result, argc, args, true, false); }
ROUTINE(F_GetOpenFilenameExt) { FileDialog(result, argc, args, false, true); }
ROUTINE(F_GetSaveFilenameExt) { FileDialog(result, argc, args, true, true); }

bool NumLock() { return (S().numLockOn && S().numLockOn()) != g_numLockFlipped; }

ROUTINE(F_KeyboardGetNumlock) {
    (void)argc, (void)args;
    result.SetReal(NumLock() ? 1 : 0);
}

ROUTINE(F_KeyboardSetNumlock) {
    (void)result;
    PaddedArgs<1> a(argc, args);
    const bool on = Arg_GetBool(a.values, 0);
    if (on == NumLock()) return;
    g_numLockFlipped = !g_numLockFlipped;
    Input_HandleKeyDown(144, false);
    Input_HandleKeyUp(144);
}

// Synthetic keys go into this runner's own message-side state, never to the system: they reach
// the frame state at the next publish, as real keys do.
ROUTINE(F_KeyboardKeyPress) {
    (void)result;
    PaddedArgs<1> a(argc, args);
    Input_HandleKeyDown(Int32(a.values, 0) & 0xFF, false);
}

ROUTINE(F_KeyboardKeyRelease) {
    (void)result;
    PaddedArgs<1> a(argc, args);
    Input_HandleKeyUp(Int32(a.values, 0) & 0xFF);
}

ROUTINE(F_KeyboardSetMap) {
    (void)result;
    PaddedArgs<2> a(argc, args);
    IO_SetKeyMap(Int32(a.values, 0), Int32(a.values, 1));
}

ROUTINE(F_KeyboardGetMap) {
    PaddedArgs<1> a(argc, args);
    result.SetReal(IO_GetKeyMap(Int32(a.values, 0)));
}

ROUTINE(F_KeyboardUnsetMap) {
    (void)result, (void)argc, (void)args;
    IO_ResetKeyMap();
}

ROUTINE(F_KeyboardCheck) {
    PaddedArgs<1> a(argc, args);
    result.SetReal(Key_Check(Int32(a.values, 0)) ? 1 : 0);
}
ROUTINE(F_KeyboardCheckPressed) {
    PaddedArgs<1> a(argc, args);
    result.SetReal(Key_CheckPressed(Int32(a.values, 0)) ? 1 : 0);
}
ROUTINE(F_KeyboardCheckReleased) {
    PaddedArgs<1> a(argc, args);
    result.SetReal(Key_CheckReleased(Int32(a.values, 0)) ? 1 : 0);
}

ROUTINE(F_KeyboardCheckDirect) {
    PaddedArgs<1> a(argc, args);
    const int32_t key = Int32(a.values, 0);
    auto down = [](int32_t k) { return g_InputServices.systemKeyDown && g_InputServices.systemKeyDown(k); };
    bool held = false;
    if (key == 1) {
        for (int32_t k = 8; k <= 254 && !held; ++k) held = down(k);
    } else if (key >= 0 && key < kInputKeys) {
        held = down(key);
    }
    result.SetReal(held ? 1 : 0);
}

ROUTINE(F_MouseCheckButton) {
    PaddedArgs<1> a(argc, args);
    result.SetReal(MouseButton_Check(0, Int32(a.values, 0)) ? 1 : 0);
}
ROUTINE(F_MouseCheckButtonPressed) {
    PaddedArgs<1> a(argc, args);
    result.SetReal(MouseButton_CheckPressed(0, Int32(a.values, 0)) ? 1 : 0);
}
ROUTINE(F_MouseCheckButtonReleased) {
    PaddedArgs<1> a(argc, args);
    result.SetReal(MouseButton_CheckReleased(0, Int32(a.values, 0)) ? 1 : 0);
}
ROUTINE(F_MouseWheelUp) {
    (void)argc, (void)args;
    result.SetReal(IO_WheelUp(0) ? 1 : 0);
}
ROUTINE(F_MouseWheelDown) {
    (void)argc, (void)args;
    result.SetReal(IO_WheelDown(0) ? 1 : 0);
}

ROUTINE(F_Nothing) { (void)result, (void)argc, (void)args; }

ROUTINE(F_KeyboardClear) {
    (void)result;
    PaddedArgs<1> a(argc, args);
    const int32_t key = Int32(a.values, 0);
    Drain();
    IO_ClearKey(key);
}

ROUTINE(F_MouseClear) {
    (void)result;
    PaddedArgs<1> a(argc, args);
    const int32_t button = Int32(a.values, 0);
    Drain();
    if (button == -1) {
        for (int32_t b = 1; b <= kInputButtons; ++b) IO_ClearButton(b, 0);
    } else {
        IO_ClearButton(button, 0);
    }
}

ROUTINE(F_IoClear) {
    (void)result, (void)argc, (void)args;
    Drain();
    IO_Clear();
}

ROUTINE(F_DeviceMouseDbclickEnable) {
    (void)result;
    PaddedArgs<1> a(argc, args);
    g_doubleClick = Arg_GetBool(a.values, 0);
}

#undef ROUTINE

}  // namespace interaction_builtins_cpp

using namespace interaction_builtins_cpp;

const std::string& Interaction_Caption() { return g_caption; }
void Interaction_SetCaption(const char* caption) { g_caption = caption ? caption : ""; }
bool Interaction_DoubleClickEnabled() { return g_doubleClick; }

void F_DeviceMouseCheckButton(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    PaddedArgs<2> a(argc, args);
    result.SetReal(MouseButton_Check(Int32(a.values, 0), Int32(a.values, 1)) ? 1 : 0);
}
void F_DeviceMouseCheckButtonPressed(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    PaddedArgs<2> a(argc, args);
    result.SetReal(MouseButton_CheckPressed(Int32(a.values, 0), Int32(a.values, 1)) ? 1 : 0);
}
void F_DeviceMouseCheckButtonReleased(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    PaddedArgs<2> a(argc, args);
    result.SetReal(MouseButton_CheckReleased(Int32(a.values, 0), Int32(a.values, 1)) ? 1 : 0);
}
void F_DeviceMouseX(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    PaddedArgs<1> a(argc, args);
    const int32_t device = Int32(a.values, 0);
    result.SetReal(S().deviceMouseX ? S().deviceMouseX(device) : 0);
}
void F_DeviceMouseY(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    PaddedArgs<1> a(argc, args);
    const int32_t device = Int32(a.values, 0);
    result.SetReal(S().deviceMouseY ? S().deviceMouseY(device) : 0);
}

void Interaction_RegisterFunctions() {
    g_caption = "Made with Zorvane";
    g_numLockFlipped = false;
    const bool modern = S().headerMajorVersion && S().headerMajorVersion() > 1;
    Function_Add("show_message", F_ShowMessage, 1, true);
    Function_Add("show_question", F_ShowQuestion, 1, true);
    Function_Add("show_message_async", F_ShowMessageAsync, 1, true);
    Function_Add("show_question_async", F_ShowQuestionAsync, 1, true);
    Function_Add("show_error", F_ShowError, 2, true);
    Function_Add("show_info", F_ShowInfo, 0, true);
    Function_Add("load_info", F_LoadInfo, 1, true);
    Function_Add("highscore_clear", F_HighscoreClear, 0, true);
    Function_Add("highscore_add", F_HighscoreAdd, 2, true);
    Function_Add("highscore_value", F_HighscoreValue, 1, true);
    Function_Add("highscore_name", F_HighscoreName, 1, true);
    Function_Add("draw_highscore", F_DrawHighscore, 4, true);
    Function_Add("get_integer", F_GetInteger, 2, true);
    Function_Add("get_integer_async", F_GetStringAsync, 2, true);
    Function_Add("get_string", F_GetString, 2, true);
    Function_Add("get_string_async", F_GetStringAsync, 2, true);
    Function_Add("get_login_async", F_GetLoginAsync, 2, true);
    Function_Add("get_open_filename", F_GetOpenFilename, 2, true);
    Function_Add("get_save_filename", F_GetSaveFilename, 2, true);
    Function_Add("get_open_filename_ext", F_GetOpenFilenameExt, 4, true);
    Function_Add("get_save_filename_ext", F_GetSaveFilenameExt, 4, true);
    Function_Add("keyboard_get_numlock", F_KeyboardGetNumlock, 0, true);
    Function_Add("keyboard_set_numlock", F_KeyboardSetNumlock, 1, true);
    Function_Add("keyboard_key_press", F_KeyboardKeyPress, 1, true);
    Function_Add("keyboard_key_release", F_KeyboardKeyRelease, 1, true);
    Function_Add("keyboard_set_map", F_KeyboardSetMap, 2, true);
    Function_Add("keyboard_get_map", F_KeyboardGetMap, 1, true);
    Function_Add("keyboard_unset_map", F_KeyboardUnsetMap, 0, true);
    Function_Add("keyboard_check", F_KeyboardCheck, 1, true);
    Function_Add("keyboard_check_pressed", F_KeyboardCheckPressed, 1, true);
    Function_Add("keyboard_check_released", F_KeyboardCheckReleased, 1, true);
    Function_Add("keyboard_check_direct", F_KeyboardCheckDirect, 1, true);
    Function_Add("mouse_check_button", F_MouseCheckButton, 1, true);
    Function_Add("mouse_check_button_pressed", F_MouseCheckButtonPressed, 1, true);
    Function_Add("mouse_check_button_released", F_MouseCheckButtonReleased, 1, true);
    Function_Add("mouse_wheel_up", F_MouseWheelUp, 0, true);
    Function_Add("mouse_wheel_down", F_MouseWheelDown, 0, true);
    if (modern) {
        Function_Add("keyboard_virtual_show", F_Nothing, 4, true);
        Function_Add("keyboard_virtual_hide", F_Nothing, 0, true);
        Function_Add("keyboard_virtual_status", F_Nothing, 0, true);
        Function_Add("keyboard_virtual_height", F_Nothing, 0, true);
    }
    Function_Add("keyboard_clear", F_KeyboardClear, 1, true);
    Function_Add("mouse_clear", F_MouseClear, 1, true);
    Function_Add("io_clear", F_IoClear, 0, true);
    Function_Add("device_mouse_dbclick_enable", F_DeviceMouseDbclickEnable, 0, true);
    Function_Add("browser_input_capture", F_Nothing, 1, true);
    if (modern && S().registerGestures) S().registerGestures();
}
