// The display and window built-ins (listed in the graphics family's registration table) and the
// clipboard, window handle and device built-ins of the misc family (handed in by name with
// WindowBuiltins_Provide).
#pragma once

#include "runner/script/code/builtin_kit.h"

BUILTIN(F_DisplayGetWidth);
BUILTIN(F_DisplayGetHeight);
BUILTIN(F_DisplayGetFrequency);
BUILTIN(F_DisplayGetOrientation);
BUILTIN(F_DisplayReset);
BUILTIN(F_DisplayMouseGetX);
BUILTIN(F_DisplayMouseGetY);
BUILTIN(F_DisplayMouseSet);
BUILTIN(F_DisplaySetTimingMethod);
BUILTIN(F_DisplayGetTimingMethod);
BUILTIN(F_DisplaySetSleepMargin);
BUILTIN(F_DisplayGetSleepMargin);
BUILTIN(F_DisplaySetWindowsAlternateSync);
BUILTIN(F_DisplaySetUiVisibility);
BUILTIN(F_WindowSetFullscreen);
BUILTIN(F_WindowGetFullscreen);
BUILTIN(F_WindowSetShowborder);
BUILTIN(F_WindowGetShowborder);
BUILTIN(F_WindowGetVisible);
BUILTIN(F_WindowSetVisible);
BUILTIN(F_WindowSetShowicons);
BUILTIN(F_WindowSetSizeable);
BUILTIN(F_WindowSetStayontop);
BUILTIN(F_WindowGetShowicons);
BUILTIN(F_WindowGetSizeable);
BUILTIN(F_WindowGetStayontop);
BUILTIN(F_WindowDefault);
BUILTIN(F_WindowSetCaption);
BUILTIN(F_WindowGetCaption);
BUILTIN(F_WindowSetCursor);
BUILTIN(F_WindowGetCursor);
BUILTIN(F_WindowSetColour);
BUILTIN(F_WindowGetColour);
BUILTIN(F_WindowSetMinWidth);
BUILTIN(F_WindowSetMaxWidth);
BUILTIN(F_WindowSetMinHeight);
BUILTIN(F_WindowSetMaxHeight);
BUILTIN(F_WindowSetPosition);
BUILTIN(F_WindowSetSize);
BUILTIN(F_WindowSetRectangle);
BUILTIN(F_WindowCenter);
BUILTIN(F_WindowGetX);
BUILTIN(F_WindowGetY);
BUILTIN(F_WindowGetFittedSize);
BUILTIN(F_WindowGetWidth);
BUILTIN(F_WindowGetHeight);
BUILTIN(F_WindowGetVisibleRects);
BUILTIN(F_WindowMouseGetX);
BUILTIN(F_WindowMouseGetY);
BUILTIN(F_WindowMouseSet);
BUILTIN(F_WindowMouseSetLocked);
BUILTIN(F_WindowMouseGetLocked);
BUILTIN(F_WindowMouseGetDeltaX);
BUILTIN(F_WindowMouseGetDeltaY);
BUILTIN(F_WindowViewMouseGetX);
BUILTIN(F_WindowViewMouseGetY);
BUILTIN(F_WindowViewsMouseGetX);
BUILTIN(F_WindowViewsMouseGetY);
BUILTIN(F_WindowViewMouseSet);
BUILTIN(F_WindowViewsMouseSet);
BUILTIN(F_ClipboardHasText);
BUILTIN(F_ClipboardSetText);
BUILTIN(F_ClipboardGetText);
BUILTIN(F_WindowHandle);
BUILTIN(F_WindowDevice);

// Hands the misc family's clipboard, window_handle and window_device routines in by name (before
// that family registers).
void WindowBuiltins_Provide();
