/*
 * Works out the pointer's slot from the shape last chosen, the mouse lock and the show switch.
 * Each setter changes its own value and leaves the result to Apply, so unlocking or showing again
 * brings the chosen shape back.
 */
#include "runner/window/window_cursor.h"

#include "runner/window/window.h"

namespace window_cursor_cpp {

// Can disagree with g_shape: kind -20 has no slot, so it is stored here while the shape stays.
int32_t g_kind = 0;
int32_t g_shape = kCursorSlotArrow;  // the slot of the last kind that had one
bool g_locked = false;
bool g_shown = true;
int32_t g_current = -1;

// Gives the window what it should show now.
void Apply() {
    // Either flag alone hides the pointer; g_current is recorded even without a back end to tell.
    g_current = g_shown && !g_locked ? g_shape : kCursorSlotHidden;
    if (const WindowBackend* backend = Window_Backend(); backend && backend->setCursor) backend->setCursor(g_current);
}

}  // namespace window_cursor_cpp

using namespace window_cursor_cpp;

int32_t Window_CursorSlot(int32_t kind) {
    switch (kind) {
        case 0: case -2: return 0;
        case -1: case -5: return 1;
        case -3: return 2;
        case -4: return 3;
        case -6: return 4;
        case -7: return 5;
        case -8: return 6;
        case -9: return 7;
        case -10: return 8;
        case -11: return 9;
        case -12: case -21: return 10;
        case -13: case -14: case -15: case -16: case -17: case -18: return 11;
        case -19: return 12;
        case -22: return 14;
        default: return -1;  // slot 13 is never chosen
    }
}

void Window_SetCursor(int32_t kind) {
    g_kind = kind;
    const int32_t slot = Window_CursorSlot(kind);
    if (slot < 0) return;  // kept, but the pointer keeps its shape
    g_shape = slot;
    Apply();
}

int32_t Window_GetCursor() { return g_kind; }

void Window_SetCursorLocked(bool locked) {
    if (locked == g_locked) return;
    g_locked = locked;
    Apply();
}

void Window_ShowCursor(bool show) {
    g_shown = show;
    Apply();
}

int32_t Window_CurrentCursorSlot() { return g_current; }

void Window_ResetCursor() {
    g_kind = 0;
    g_shape = kCursorSlotArrow;
    g_locked = false;
    g_shown = true;
    // Apply is not called here, so the back end hears of the reset state only at a later change.
    g_current = -1;
}
