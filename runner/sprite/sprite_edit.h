// Copies between sprites, duplicates, and frames saved as PNG files or read from PNG images.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CBitmap32;
class CSprite;

// A frame read back from its page at its drawn size; null for a sprite of another type, a frame
// out of range, or a page whose RGBA8 texels cannot be read.
std::unique_ptr<CBitmap32> GenerateBitmapDataForFrame(const CSprite& sprite, int32_t frame);

// Both answer false (or -1) when a sprite is missing. A duplicate owns its frames: frames held
// only on pages are read back into its own.
bool Sprite_Assign(int32_t destination, int32_t source);
int32_t Sprite_Duplicate(int32_t index);
// One frame (not wrapped) or every frame side by side, as a PNG file of that name in the save area
// (written whole, then renamed into place); false when a frame has no bitmap (after the debug
// console line) or the file cannot be written.
bool Sprite_SaveFrame(const CSprite& sprite, int32_t frame, const std::string& name);
bool Sprite_SaveStrip(const CSprite& sprite, const std::string& name);
// Replaces the sprite's frames by `frames` equal frames cut from a PNG, GIF or JPEG strip,
// keeping its slot and name; precise chooses collision kind 1 (per-pixel masks) over 0. False
// (the sprite unchanged) when the image does not decode or a frame would be larger than the
// largest texture, each said in one line; false with the sprite left empty when memory cannot
// hold its frames (one line too).
bool Sprite_LoadImage(CSprite& sprite, const uint8_t* data, uint32_t size, int32_t frames, bool removeBack, bool smooth,
                      int32_t xorigin, int32_t yorigin, bool precise);
// A new sprite of `frames` equal frames cut from a strip, decoded once; -1 when Sprite_LoadImage
// would answer false (an image that does not decode takes no slot; one memory cannot hold leaves
// its slot deleted).
int32_t Sprite_AddFromImage(const uint8_t* data, uint32_t size, int32_t frames, bool removeBack, bool smooth,
                            int32_t xorigin, int32_t yorigin, bool precise);

// The sprite's frames replaced by one 64 x 64 frame: a filled circle of radius 32 in the current
// drawing colour, drawn on a surface and read back. The index, or -1 when the sprite is missing
// or the surface cannot be made and drawn on.
int32_t Sprite_DrawDefaultCircle(int32_t index);
