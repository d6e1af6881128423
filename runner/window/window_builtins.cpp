/*
 * Carries script calls to the window, display, pointer and clipboard functions, which hold the
 * state and the rules. A routine reads its arguments through ArgView, passes them on and, where it
 * has an answer, writes it into result, flags mostly as the reals 1 and 0. Answers that are
 * strings, arrays or pointers free result before they are stored.
 */
#include "runner/window/window_builtins.h"

#include "runner/builtin/misc_registration.h"
#include "runner/graphics/device.h"
#include "runner/graphics/view_table.h"
#include "runner/platform/runner_options.h"
#include "runner/script/code/builtin_kit.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"
#include "runner/window/window.h"
#include "runner/window/window_cursor.h"
#include "runner/window/window_geometry.h"

BUILTIN(F_DisplayGetWidth) { result.SetReal(Display_GetWidth()); }
BUILTIN(F_DisplayGetHeight) { result.SetReal(Display_GetHeight()); }
BUILTIN(F_DisplayGetFrequency) { result.SetReal(Display_GetRefreshRate()); }
BUILTIN(F_DisplayGetOrientation) { result.SetReal(0); }

BUILTIN(F_DisplayReset) {
    ArgView a(argc, args);
    const int32_t aa = a.Int32(0);
    // Only the low byte of the level counts, so 260 becomes 4. Display_Reset then turns a level
    // the device's sample mask lacks into 0 and sets the resize countdown to 1.
    Display_Reset(aa & 0xFF, a.Bool(1));
}

BUILTIN(F_DisplayMouseGetX) { result.SetReal(Display_GetMouseX()); }
BUILTIN(F_DisplayMouseGetY) { result.SetReal(Display_GetMouseY()); }

BUILTIN(F_DisplayMouseSet) {
    ArgView a(argc, args);
    // Read into a local because C++ does not fix the order in which one call's arguments are
    // evaluated; this way argument 0 is read before argument 1.
    const int32_t x = a.Int32(0);
    Display_SetMouse(x, a.Int32(1));
}

BUILTIN(F_DisplaySetTimingMethod) {
    const int32_t method = ArgView(argc, args).Int32(0);
    // A method outside 0 to 2 is ignored and the earlier one stays.
    if (method >= 0 && method <= 2) Display_Settings().timingMethod = method;
}

BUILTIN(F_DisplayGetTimingMethod) { result.SetReal(Display_Settings().timingMethod); }
BUILTIN(F_DisplaySetSleepMargin) { g_RunnerOptions.sleepMargin = int32_t(ArgView(argc, args).UInt32(0)); }
// The cast undoes the signed store of the setter, so a margin of 3000000000 is not reported as a
// negative number.
BUILTIN(F_DisplayGetSleepMargin) { result.SetReal(uint32_t(g_RunnerOptions.sleepMargin)); }

BUILTIN(F_DisplaySetWindowsAlternateSync) {
    (void)ArgView(argc, args).Bool(0);
    result.SetReal(0);
}

BUILTIN(F_DisplaySetUiVisibility) {
    (void)ArgView(argc, args).Int32(0);
    result.SetReal(0);
}

BUILTIN(F_WindowSetFullscreen) { Window_RequestFullscreen(ArgView(argc, args).Bool(0)); }
// Tells the mode asked for (fullscreenRequested), not fullscreenActive.
BUILTIN(F_WindowGetFullscreen) { result.SetReal(Window_GetFullscreen() ? 1 : 0); }
// During full screen the flag is stored, but the back end is not told of it.
BUILTIN(F_WindowSetShowborder) { Window_SetShowBorder(ArgView(argc, args).Bool(0)); }
BUILTIN(F_WindowGetShowborder) { result.SetReal(Window_GetShowBorder() ? 1 : 0); }
BUILTIN(F_WindowGetVisible) { result.SetReal(Window_State().visible ? 1 : 0); }
// These switches have no effect on this platform; their argument is still read.
BUILTIN(F_WindowSetVisible) { (void)ArgView(argc, args).Bool(0); }
BUILTIN(F_WindowSetShowicons) { (void)ArgView(argc, args).Bool(0); }
BUILTIN(F_WindowSetSizeable) { (void)ArgView(argc, args).Bool(0); }
BUILTIN(F_WindowSetStayontop) { (void)ArgView(argc, args).Bool(0); }
// These answers are fixed: a script that has just switched icons, sizing or stay-on-top on still
// reads 0.
BUILTIN(F_WindowGetShowicons) { result.SetReal(0); }
BUILTIN(F_WindowGetSizeable) { result.SetReal(0); }
BUILTIN(F_WindowGetStayontop) { result.SetReal(0); }
BUILTIN(F_WindowDefault) {}

BUILTIN(F_WindowSetCaption) { Window_SetCaption(ArgView(argc, args).String(0)); }

BUILTIN(F_WindowGetCaption) {
    result.Free();
    // Window_GetCaption returns a reference, so the pointer and the size from the two calls belong
    // to the same string.
    RValue_SetString(&result, Window_GetCaption().c_str(), Window_GetCaption().size());
}

BUILTIN(F_WindowSetCursor) { Window_SetCursor(ArgView(argc, args).Int32(0)); }
BUILTIN(F_WindowGetCursor) { result.SetReal(Window_GetCursor()); }
// The top byte is forced to 0xFF when stored and masked off by the getter, so 0x12345678 reads
// back as 0x345678.
BUILTIN(F_WindowSetColour) { Graphics_SetWindowColour(uint32_t(ArgView(argc, args).Int32(0))); }
BUILTIN(F_WindowGetColour) { result.SetReal(Window_GetColour()); }
// Each of the four limit setters stores its own value and sends all four to the back end, so they
// can be called in any order.
BUILTIN(F_WindowSetMinWidth) { Window_SetMinWidth(ArgView(argc, args).Int32(0)); }
BUILTIN(F_WindowSetMaxWidth) { Window_SetMaxWidth(ArgView(argc, args).Int32(0)); }
BUILTIN(F_WindowSetMinHeight) { Window_SetMinHeight(ArgView(argc, args).Int32(0)); }
BUILTIN(F_WindowSetMaxHeight) { Window_SetMaxHeight(ArgView(argc, args).Int32(0)); }

// Ignored during full screen. Otherwise the move also sets fitPumps to 60.
BUILTIN(F_WindowSetPosition) {
    ArgView a(argc, args);
    const int32_t x = a.Int32(0);
    Window_SetPosition(x, a.Int32(1));
}

// A width or height of zero or less is ignored.
BUILTIN(F_WindowSetSize) {
    ArgView a(argc, args);
    const int32_t w = a.Int32(0);
    Window_SetSize(w, a.Int32(1));
}

BUILTIN(F_WindowSetRectangle) {
    ArgView a(argc, args);
    // Declarators in one statement are evaluated left to right, so only the last argument is left
    // for the call.
    const int32_t x = a.Int32(0), y = a.Int32(1), w = a.Int32(2);
    Window_SetRectangle(x, y, w, a.Int32(3));
}

// Worked out from the first monitor listed: a width of 1920 and a client width of 1280 give x =
// 320.
BUILTIN(F_WindowCenter) { Window_Center(); }
BUILTIN(F_WindowGetX) { result.SetReal(Window_GetX()); }
BUILTIN(F_WindowGetY) { result.SetReal(Window_GetY()); }
// window_get_fitted_size(width, height): [width, height] as window_set_size would give them to
// the window where it stands (the window left as it is).
BUILTIN(F_WindowGetFittedSize) {
    ArgView a(argc, args);
    int32_t w = a.Int32(0), h = a.Int32(1);
    // Changes both values in place and keeps their shape: with room for 1000 by 900, a request of
    // 2000 by 1000 becomes 1000 by 500. Sizes of zero or less come back unchanged.
    Window_FittedSize(&w, &h);
    RefArray* array = RefArray_NewSized(2);
    array->elements[0].InitReal(w);
    array->elements[1].InitReal(h);
    result.Free();
    RValue_InitArray(&result, array);
}

BUILTIN(F_WindowGetWidth) { result.SetReal(Window_GetClientWidth()); }
BUILTIN(F_WindowGetHeight) { result.SetReal(Window_GetClientHeight()); }

BUILTIN(F_WindowGetVisibleRects) {
    ArgView a(argc, args);
    double edges[4];
    for (int32_t i = 0; i < 4; ++i) edges[i] = a.Real(i);
    // Eight numbers for each monitor: its overlap with the given edges (four zeros if none), then
    // its own edges. Edges 1800, 0, 2000, 100 on one 1920 by 1080 monitor at the origin give 1800,
    // 0, 1920, 100, 0, 0, 1920, 1080. Without monitors the array is empty.
    const std::vector<double> rects = Window_GetVisibleRects(edges[0], edges[1], edges[2], edges[3]);
    RefArray* array = RefArray_NewSized(int32_t(rects.size()));
    for (size_t i = 0; i < rects.size(); ++i) array->elements[i].InitReal(rects[i]);
    result.Free();
    RValue_InitArray(&result, array);
}

BUILTIN(F_WindowMouseGetX) { result.SetReal(Window_MouseGetX()); }
BUILTIN(F_WindowMouseGetY) { result.SetReal(Window_MouseGetY()); }

// Takes client pixels and does nothing while the window lacks the focus.
BUILTIN(F_WindowMouseSet) {
    ArgView a(argc, args);
    const int32_t x = a.Int32(0);
    Window_MouseSet(x, a.Int32(1));
}

// A change of the lock also hides the pointer or brings its shape back, through
// Window_SetCursorLocked.
BUILTIN(F_WindowMouseSetLocked) { Window_MouseSetLocked(ArgView(argc, args).Bool(0)); }
BUILTIN(F_WindowMouseGetLocked) { result.SetBool(Window_MouseGetLocked()); }
BUILTIN(F_WindowMouseGetDeltaX) { result.SetReal(Window_MouseGetDeltaX()); }
BUILTIN(F_WindowMouseGetDeltaY) { result.SetReal(Window_MouseGetDeltaY()); }
BUILTIN(F_WindowViewMouseGetX) { result.SetReal(Graphics_ViewMouseX(ArgView(argc, args).Int32(0))); }
BUILTIN(F_WindowViewMouseGetY) { result.SetReal(Graphics_ViewMouseY(ArgView(argc, args).Int32(0))); }
BUILTIN(F_WindowViewsMouseGetX) { result.SetReal(Graphics_DeviceMouseX(0)); }
BUILTIN(F_WindowViewsMouseGetY) { result.SetReal(Graphics_DeviceMouseY(0)); }
BUILTIN(F_WindowViewMouseSet) {}
BUILTIN(F_WindowViewsMouseSet) {}

BUILTIN(F_ClipboardHasText) { result.SetReal(Clipboard_HasText() ? 1 : 0); }

BUILTIN(F_ClipboardSetText) {
    ArgView a(argc, args);
    // An argument that is no text leaves the clipboard alone.
    if (a.Kind(0) != VALUE_STRING) {
        result.SetReal(0);
        return;
    }
    Clipboard_SetText(a.String(0));
}

BUILTIN(F_ClipboardGetText) {
    // Clipboard_GetText returns by value, so the local keeps the text alive while its pointer and
    // size are used.
    const std::string text = Clipboard_GetText();
    result.Free();
    RValue_SetString(&result, text.c_str(), text.size());
}

// No handle of the system's own is handed to scripts: the window and the device are ours.
BUILTIN(F_WindowHandle) {
    result.Free();
    // The address of the back end's function table serves as the handle; the cast only drops const
    // for InitPointer.
    result.InitPointer(const_cast<WindowBackend*>(Window_Backend()));
}

BUILTIN(F_WindowDevice) {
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
