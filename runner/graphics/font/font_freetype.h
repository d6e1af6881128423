// The FreeType library instance the font module shares between its files (not for callers
// outside runner/graphics/font).
#pragma once

#include <cstdint>

struct FT_LibraryRec_;

// Null when FreeType could not be started.
FT_LibraryRec_* Font_FreeTypeLibrary();
// Sets the distance-field renderer's spread; false when FreeType refuses it.
bool Font_SetFreeTypeSpread(int32_t spread);
// ⌈v⌉ of a 26.6 value, clamped to what a glyph field holds.
int16_t Font_Ceil26(long v);
