// The display and window built-ins (listed in the graphics family's registration table) and the
// clipboard, window handle and device built-ins of the misc family (handed in by name with
// WindowBuiltins_Provide).
#pragma once

#include <cstdint>

struct RValue;
class QZObjectBase;

#define WINDOW_ROUTINE(name) \
    void name(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args)
WINDOW_ROUTINE(F_DisplayGetWidth);
WINDOW_ROUTINE(F_DisplayGetHeight);
WINDOW_ROUTINE(F_DisplayGetFrequency);
WINDOW_ROUTINE(F_DisplayGetOrientation);
WINDOW_ROUTINE(F_DisplayReset);
WINDOW_ROUTINE(F_DisplayMouseGetX);
WINDOW_ROUTINE(F_DisplayMouseGetY);
WINDOW_ROUTINE(F_DisplayMouseSet);
WINDOW_ROUTINE(F_DisplaySetTimingMethod);
WINDOW_ROUTINE(F_DisplayGetTimingMethod);
WINDOW_ROUTINE(F_DisplaySetSleepMargin);
WINDOW_ROUTINE(F_DisplayGetSleepMargin);
WINDOW_ROUTINE(F_DisplaySetWindowsAlternateSync);
WINDOW_ROUTINE(F_DisplaySetUiVisibility);
WINDOW_ROUTINE(F_WindowSetFullscreen);
WINDOW_ROUTINE(F_WindowGetFullscreen);
WINDOW_ROUTINE(F_WindowSetShowborder);
WINDOW_ROUTINE(F_WindowGetShowborder);
WINDOW_ROUTINE(F_WindowGetVisible);
WINDOW_ROUTINE(F_WindowSetVisible);
WINDOW_ROUTINE(F_WindowSetShowicons);
WINDOW_ROUTINE(F_WindowSetSizeable);
WINDOW_ROUTINE(F_WindowSetStayontop);
WINDOW_ROUTINE(F_WindowGetShowicons);
WINDOW_ROUTINE(F_WindowGetSizeable);
WINDOW_ROUTINE(F_WindowGetStayontop);
WINDOW_ROUTINE(F_WindowDefault);
WINDOW_ROUTINE(F_WindowSetCaption);
WINDOW_ROUTINE(F_WindowGetCaption);
WINDOW_ROUTINE(F_WindowSetCursor);
WINDOW_ROUTINE(F_WindowGetCursor);
WINDOW_ROUTINE(F_WindowSetColour);
WINDOW_ROUTINE(F_WindowGetColour);
WINDOW_ROUTINE(F_WindowSetMinWidth);
WINDOW_ROUTINE(F_WindowSetMaxWidth);
WINDOW_ROUTINE(F_WindowSetMinHeight);
WINDOW_ROUTINE(F_WindowSetMaxHeight);
WINDOW_ROUTINE(F_WindowSetPosition);
WINDOW_ROUTINE(F_WindowSetSize);
WINDOW_ROUTINE(F_WindowSetRectangle);
WINDOW_ROUTINE(F_WindowCenter);
WINDOW_ROUTINE(F_WindowGetX);
WINDOW_ROUTINE(F_WindowGetY);
WINDOW_ROUTINE(F_WindowGetWidth);
WINDOW_ROUTINE(F_WindowGetHeight);
WINDOW_ROUTINE(F_WindowGetVisibleRects);
WINDOW_ROUTINE(F_WindowMouseGetX);
WINDOW_ROUTINE(F_WindowMouseGetY);
WINDOW_ROUTINE(F_WindowMouseSet);
WINDOW_ROUTINE(F_WindowMouseSetLocked);
WINDOW_ROUTINE(F_WindowMouseGetLocked);
WINDOW_ROUTINE(F_WindowMouseGetDeltaX);
WINDOW_ROUTINE(F_WindowMouseGetDeltaY);
WINDOW_ROUTINE(F_WindowViewMouseGetX);
WINDOW_ROUTINE(F_WindowViewMouseGetY);
WINDOW_ROUTINE(F_WindowViewsMouseGetX);
WINDOW_ROUTINE(F_WindowViewsMouseGetY);
WINDOW_ROUTINE(F_WindowViewMouseSet);
WINDOW_ROUTINE(F_WindowViewsMouseSet);
WINDOW_ROUTINE(F_ClipboardHasText);
WINDOW_ROUTINE(F_ClipboardSetText);
WINDOW_ROUTINE(F_ClipboardGetText);
WINDOW_ROUTINE(F_WindowHandle);
WINDOW_ROUTINE(F_WindowDevice);
#undef WINDOW_ROUTINE

// Hands the misc family's clipboard, window_handle and window_device routines in by name (before
// that family registers).
void WindowBuiltins_Provide();
