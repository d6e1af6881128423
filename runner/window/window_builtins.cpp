#include "runner/window/window_builtins.h"

#include "runner/builtin/misc_registration.h"
#include "runner/graphics/device.h"
#include "runner/graphics/view_table.h"
#include "runner/window/window.h"
#include "runner/window/window_cursor.h"
#include "runner/window/window_geometry.h"
#include "runner/platform/runner_options.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"

#define WINDOW_FN(name)                                                                                   \
    void name([[maybe_unused]] RValue& result, QZObjectBase*, QZObjectBase*, [[maybe_unused]] int32_t argc, \
              [[maybe_unused]] RValue* args)

namespace window_builtins_cpp {

void WbNumber(RValue& result, double value) { result.SetReal(value); }

}  // namespace window_builtins_cpp

using namespace window_builtins_cpp;

WINDOW_FN(F_DisplayGetWidth) { WbNumber(result, Display_GetWidth()); }
WINDOW_FN(F_DisplayGetHeight) { WbNumber(result, Display_GetHeight()); }
WINDOW_FN(F_DisplayGetFrequency) { WbNumber(result, Display_GetRefreshRate()); }
WINDOW_FN(F_DisplayGetOrientation) { WbNumber(result, 0); }

WINDOW_FN(F_DisplayReset) {
    const int32_t aa = Arg_GetInt32(args, 0);
    Display_Reset(aa & 0xFF, Arg_GetBool(args, 1));
}

WINDOW_FN(F_DisplayMouseGetX) { WbNumber(result, Display_GetMouseX()); }
WINDOW_FN(F_DisplayMouseGetY) { WbNumber(result, Display_GetMouseY()); }

WINDOW_FN(F_DisplayMouseSet) {
    const int32_t x = Arg_GetInt32(args, 0);
    Display_SetMouse(x, Arg_GetInt32(args, 1));
}

WINDOW_FN(F_DisplaySetTimingMethod) {
    const int32_t method = Arg_GetInt32(args, 0);
    if (method >= 0 && method <= 2) Display_Settings().timingMethod = method;
}

WINDOW_FN(F_DisplayGetTimingMethod) { WbNumber(result, Display_Settings().timingMethod); }
WINDOW_FN(F_DisplaySetSleepMargin) { g_RunnerOptions.sleepMargin = int32_t(Arg_GetUInt32(args, 0)); }
WINDOW_FN(F_DisplayGetSleepMargin) { WbNumber(result, uint32_t(g_RunnerOptions.sleepMargin)); }

WINDOW_FN(F_DisplaySetWindowsAlternateSync) {
    (void)Arg_GetBool(args, 0);
    WbNumber(result, 0);
}

WINDOW_FN(F_DisplaySetUiVisibility) {
    (void)Arg_GetInt32(args, 0);
    WbNumber(result, 0);
}

WINDOW_FN(F_WindowSetFullscreen) { Window_RequestFullscreen(Arg_GetBool(args, 0)); }
WINDOW_FN(F_WindowGetFullscreen) { WbNumber(result, Window_GetFullscreen() ? 1 : 0); }
WINDOW_FN(F_WindowSetShowborder) { Window_SetShowBorder(Arg_GetBool(args, 0)); }
WINDOW_FN(F_WindowGetShowborder) { WbNumber(result, Window_GetShowBorder() ? 1 : 0); }
WINDOW_FN(F_WindowGetVisible) { WbNumber(result, Window_State().visible ? 1 : 0); }
// These switches have no effect on this platform; their argument is still read.
WINDOW_FN(F_WindowSetVisible) { (void)Arg_GetBool(args, 0); }
WINDOW_FN(F_WindowSetShowicons) { (void)Arg_GetBool(args, 0); }
WINDOW_FN(F_WindowSetSizeable) { (void)Arg_GetBool(args, 0); }
WINDOW_FN(F_WindowSetStayontop) { (void)Arg_GetBool(args, 0); }
WINDOW_FN(F_WindowGetShowicons) { WbNumber(result, 0); }
WINDOW_FN(F_WindowGetSizeable) { WbNumber(result, 0); }
WINDOW_FN(F_WindowGetStayontop) { WbNumber(result, 0); }
WINDOW_FN(F_WindowDefault) {}

WINDOW_FN(F_WindowSetCaption) { Window_SetCaption(Arg_GetString(args, 0)); }

WINDOW_FN(F_WindowGetCaption) {
    result.Free();
    RValue_SetString(&result, Window_GetCaption().c_str(), Window_GetCaption().size());
}

WINDOW_FN(F_WindowSetCursor) { Window_SetCursor(Arg_GetInt32(args, 0)); }
WINDOW_FN(F_WindowGetCursor) { WbNumber(result, Window_GetCursor()); }
WINDOW_FN(F_WindowSetColour) { Graphics_SetWindowColour(uint32_t(Arg_GetInt32(args, 0))); }
WINDOW_FN(F_WindowGetColour) { WbNumber(result, Window_GetColour()); }
WINDOW_FN(F_WindowSetMinWidth) { Window_SetMinWidth(Arg_GetInt32(args, 0)); }
WINDOW_FN(F_WindowSetMaxWidth) { Window_SetMaxWidth(Arg_GetInt32(args, 0)); }
WINDOW_FN(F_WindowSetMinHeight) { Window_SetMinHeight(Arg_GetInt32(args, 0)); }
WINDOW_FN(F_WindowSetMaxHeight) { Window_SetMaxHeight(Arg_GetInt32(args, 0)); }

WINDOW_FN(F_WindowSetPosition) {
    const int32_t x = Arg_GetInt32(args, 0);
    Window_SetPosition(x, Arg_GetInt32(args, 1));
}

WINDOW_FN(F_WindowSetSize) {
    const int32_t w = Arg_GetInt32(args, 0);
    Window_SetSize(w, Arg_GetInt32(args, 1));
}

WINDOW_FN(F_WindowSetRectangle) {
    const int32_t x = Arg_GetInt32(args, 0), y = Arg_GetInt32(args, 1), w = Arg_GetInt32(args, 2);
    Window_SetRectangle(x, y, w, Arg_GetInt32(args, 3));
}

WINDOW_FN(F_WindowCenter) { Window_Center(); }
WINDOW_FN(F_WindowGetX) { WbNumber(result, Window_GetX()); }
WINDOW_FN(F_WindowGetY) { WbNumber(result, Window_GetY()); }
WINDOW_FN(F_WindowGetWidth) { WbNumber(result, Window_GetClientWidth()); }
WINDOW_FN(F_WindowGetHeight) { WbNumber(result, Window_GetClientHeight()); }

WINDOW_FN(F_WindowGetVisibleRects) {
    double edges[4];
    for (int32_t i = 0; i < 4; ++i) edges[i] = Arg_GetReal(args, i);
    const std::vector<double> rects = Window_GetVisibleRects(edges[0], edges[1], edges[2], edges[3]);
    RefArray* array = RefArray_NewSized(int32_t(rects.size()));
    for (size_t i = 0; i < rects.size(); ++i) array->elements[i].InitReal(rects[i]);
    result.Free();
    RValue_InitArray(&result, array);
}

WINDOW_FN(F_WindowMouseGetX) { WbNumber(result, Window_MouseGetX()); }
WINDOW_FN(F_WindowMouseGetY) { WbNumber(result, Window_MouseGetY()); }

WINDOW_FN(F_WindowMouseSet) {
    const int32_t x = Arg_GetInt32(args, 0);
    Window_MouseSet(x, Arg_GetInt32(args, 1));
}

WINDOW_FN(F_WindowMouseSetLocked) { Window_MouseSetLocked(Arg_GetBool(args, 0)); }
WINDOW_FN(F_WindowMouseGetLocked) { result.SetBool(Window_MouseGetLocked()); }
WINDOW_FN(F_WindowMouseGetDeltaX) { WbNumber(result, Window_MouseGetDeltaX()); }
WINDOW_FN(F_WindowMouseGetDeltaY) { WbNumber(result, Window_MouseGetDeltaY()); }
WINDOW_FN(F_WindowViewMouseGetX) { WbNumber(result, Graphics_ViewMouseX(Arg_GetInt32(args, 0))); }
WINDOW_FN(F_WindowViewMouseGetY) { WbNumber(result, Graphics_ViewMouseY(Arg_GetInt32(args, 0))); }
WINDOW_FN(F_WindowViewsMouseGetX) { WbNumber(result, Graphics_DeviceMouseX(0)); }
WINDOW_FN(F_WindowViewsMouseGetY) { WbNumber(result, Graphics_DeviceMouseY(0)); }
WINDOW_FN(F_WindowViewMouseSet) {}
WINDOW_FN(F_WindowViewsMouseSet) {}

WINDOW_FN(F_ClipboardHasText) { WbNumber(result, Clipboard_HasText() ? 1 : 0); }

WINDOW_FN(F_ClipboardSetText) {
    // An argument that is no text leaves the clipboard alone.
    if (argc < 1 || args[0].Kind() != VALUE_STRING) {
        WbNumber(result, 0);
        return;
    }
    Clipboard_SetText(Arg_GetString(args, 0));
}

WINDOW_FN(F_ClipboardGetText) {
    const std::string text = Clipboard_GetText();
    result.Free();
    RValue_SetString(&result, text.c_str(), text.size());
}

// No handle of the system's own is handed to scripts: the window and the device are ours.
WINDOW_FN(F_WindowHandle) {
    result.Free();
    result.InitPointer(const_cast<WindowBackend*>(Window_Backend()));
}

WINDOW_FN(F_WindowDevice) {
    result.Free();
    result.InitPointer(Graphics_Device());
}

void WindowBuiltins_Provide() {
    Misc_ProvideRoutine("window_handle", F_WindowHandle);
    Misc_ProvideRoutine("window_device", F_WindowDevice);
    Misc_ProvideRoutine("clipboard_has_text", F_ClipboardHasText);
    Misc_ProvideRoutine("clipboard_set_text", F_ClipboardSetText);
    Misc_ProvideRoutine("clipboard_get_text", F_ClipboardGetText);
}
