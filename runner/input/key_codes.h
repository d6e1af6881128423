// Key codes: the game names keys by Windows virtual-key codes (0..255); SDL reports physical
// keys by scancode. The table maps one to the other.
#pragma once

#include <cstdint>

// The virtual-key code of an SDL scancode, 0 for a key the game has no code for.
int32_t Key_FromScancode(int32_t scancode);
// Whether the scancode is the right-hand one of a pair (shift, control, alt).
bool Key_IsRightHand(int32_t scancode);
