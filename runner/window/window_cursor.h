// The window's pointer. A cursor kind (window_set_cursor) picks a slot of the cursor table: 0 the
// arrow, 1 hidden, 2 cross, 3 I-beam, 4 size NE-SW, 5 size N-S, 6 size NW-SE, 7 size W-E, 8 up
// arrow, 9 wait, 10 hand, 11 no, 12 application starting, 13 help, 14 size all. The slot is
// hidden while the mouse is locked and is given to the window only while the game shows the
// cursor; the kind is kept whatever the window can show (the in-memory window keeps it alone).
#pragma once

#include <cstdint>

constexpr int32_t kCursorSlotArrow = 0, kCursorSlotHidden = 1, kCursorSlots = 15;

// The slot of a kind, or -1 for a kind that changes no cursor.
int32_t Window_CursorSlot(int32_t kind);
void Window_SetCursor(int32_t kind);
int32_t Window_GetCursor();
// The mouse lock of the input module: hidden while locked, the kind's shape again after.
void Window_SetCursorLocked(bool locked);
// The game options' show-cursor switch; off hides the pointer.
void Window_ShowCursor(bool show);
// The slot last given to the window (-1 before any).
int32_t Window_CurrentCursorSlot();
// Start-up and tests: kind 0, unlocked, shown, nothing given yet.
void Window_ResetCursor();
