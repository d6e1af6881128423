/*
 * Describes, measures and draws a font's sprite frames through a table of functions that
 * Sprite_InstallFontServices stores in g_FontSpriteServices. The functions here look the sprite up
 * by index on each call and keep no pointer to it, so an index without a sprite gives false,
 * leaves the outputs alone or draws nothing.
 */
#include "runner/sprite/sprite_font_services.h"

#include "runner/graphics/font/font.h"
#include "runner/graphics/texture_page.h"
#include "runner/sprite/sprite.h"

namespace sprite_font_services_cpp {

bool Describe(int32_t index, FontSpriteInfo* out) {
    const CSprite* s = Sprite_FromIndex(index);
    if (!s || s->frameCount <= 0) return false;
    // Frame 0 answers for the whole sprite; a vector sprite is let through without a texture
    // entry.
    if (s->spriteType != SPRITE_VECTOR && !s->GetFrameTPE(0).Valid()) return false;
    *out = {s->name ? s->name : "", s->frameCount, s->width, s->height, s->xorigin, s->yorigin};
    return true;
}

void FrameExtent(int32_t index, int32_t frame, float* left, float* right) {
    // Vector frames and bare pages fill the sprite's width (the caller's default).
    const CSprite* s = Sprite_FromIndex(index);
    if (!s || s->spriteType == SPRITE_VECTOR) return;
    // An offset of 3 and a target width of 10 give left 3 and right 13, in unscaled frame pixels.
    if (const TexturePageEntry* e = s->GetFrameTPE(frame).entry) {
        *left = float(e->xOffset);
        *right = float(e->xOffset + e->targetWidth);
    }
}

void DrawExt(int32_t index, int32_t frame, float x, float y, float xs, float ys, float angle, uint32_t colour,
             float alpha) {
    if (const CSprite* s = Sprite_FromIndex(index)) s->DrawExt(float(frame), x, y, xs, ys, angle, colour, alpha);
}

void DrawGeneral(int32_t index, int32_t frame, float left, float top, float w, float h, float x, float y, float xs,
                 float ys, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
    if (const CSprite* s = Sprite_FromIndex(index))
        s->DrawGeneral(frame, left, top, w, h, x, y, xs, ys, angle, c1, c2, c3, c4, alpha);
}

}  // namespace sprite_font_services_cpp

void Sprite_InstallFontServices() {
    using namespace sprite_font_services_cpp;
    g_FontSpriteServices = {Sprite_Exists, Describe, FrameExtent, DrawExt, DrawGeneral};
}
