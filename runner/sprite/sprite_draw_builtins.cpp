/*
 * Turns script draw calls into calls on CSprite. A builtin resolves the frame first, then the
 * sprite, refuses types the draw does not support, and passes on narrowed coordinates. Instance
 * fields and the room size come through g_SpriteDrawServices, whose callbacks may be null.
 * SpriteDraw_RegisterFunctions has to run to make the functions known by name.
 */
#include "runner/sprite/sprite_draw_builtins.h"

#include <cmath>

#include "runner/graphics/textured_quad.h"
#include "runner/script/error/error.h"
#include "runner/script/value/conversions.h"

SpriteDrawServices g_SpriteDrawServices;
// Set around the DrawExt calls of draw_sprite_ext and draw_self to the instance that is drawing
// its own sprite.
QZObjectBase* g_DrawingInstance = nullptr;

namespace sprite_draw_builtins_cpp {

constexpr uint32_t kWhite = 0xFFFFFF;

// Falls back to frame 0 when the service is not installed or self is not an instance.
double ImageIndex(QZObjectBase* self) {
    int32_t sprite = -1;
    SpriteDrawInstance fields;
    if (g_SpriteDrawServices.instance && g_SpriteDrawServices.instance(self, &sprite, &fields)) return fields.imageIndex;
    return 0;
}

// Rule A: a float within epsilon of -1 takes the instance's own frame, unrounded.
double FrameA(QZObjectBase* self, const ArgView& a, int32_t n) {
    const double f = a.Real(n);
    // With an image index of 2.5, an argument of -1 yields 2.5, fraction included.
    return std::fabs(f + 1) <= g_CompareEpsilon ? ImageIndex(self) : f;
}

// Rule B: exactly -1 takes the instance's own frame, rounded down.
int32_t FrameB(QZObjectBase* self, const ArgView& a, int32_t n) {
    const int32_t f = a.Int32(n);
    // With an image index of 2.7, an argument of -1 yields 2.
    return f == -1 ? int32_t(std::floor(ImageIndex(self))) : f;
}

// Coordinates are read as reals and narrowed.
float F(const ArgView& a, int32_t n) { return float(a.Real(n)); }
// Read as a signed number and reinterpreted, so -1 becomes 0xFFFFFFFF.
uint32_t C(const ArgView& a, int32_t n) { return uint32_t(a.Int32(n)); }

// The sprite by number; null after "Trying to draw non-existing sprite.".
CSprite* Existing(const ArgView& a, int32_t n) {
    CSprite* s = Sprite_FromIndex(a.Int32(n));
    if (!s) Script_RuntimeError("Trying to draw non-existing sprite.");
    return s;
}

// The sprite as a checked reference, then the existence test.
CSprite* Checked(const ArgView& a, int32_t n) {
    // Checks the argument against the sprite slot table; Existing still has to test for an empty
    // slot.
    a.RefBounded(n, REFTYPE_SPRITE, Sprite_Count(), Sprite_SlotTable(), false);
    return Existing(a, n);
}

// False after the refusal of a vector (when refused) or skeleton sprite.
bool TypeAllowed(const CSprite& s, const char* name, bool vectorRefused) {
    // Callers that pass false let vector sprites through, but DrawStretched and DrawTiled then
    // return without drawing, as they handle bitmaps only.
    if (vectorRefused && s.spriteType == SPRITE_VECTOR) {
        Script_RuntimeError("%s: not supported for vector sprites", name);
        return false;
    }
    if (s.spriteType == SPRITE_SKELETON) {
        Script_RuntimeError("%s: not supported for skeleton based sprites", name);
        return false;
    }
    return true;
}

}  // namespace sprite_draw_builtins_cpp

using namespace sprite_draw_builtins_cpp;

BUILTIN(F_DrawSprite) {
    ArgView a(argc, args);
    const double frame = FrameA(self, a, 1);
    if (CSprite* s = Existing(a, 0)) s->DrawSimple(float(frame), F(a, 2), F(a, 3));
}

BUILTIN(F_DrawSpriteExt) {
    ArgView a(argc, args);
    // A frame of -1 means the image index of self, even when the sprite drawn is a different one.
    const double frame = FrameA(self, a, 1);
    CSprite* s = Existing(a, 0);
    if (!s) return;
    // Saved and put back, so that a draw made during another one leaves the outer value intact.
    QZObjectBase* saved = g_DrawingInstance;
    int32_t own = -1;
    SpriteDrawInstance fields;
    const bool isInstance = g_SpriteDrawServices.instance && g_SpriteDrawServices.instance(self, &own, &fields);
    // Self counts as the drawing instance only if the sprite being drawn is its own; for any other
    // sprite the global is null during the draw.
    g_DrawingInstance = isInstance && own == s->spriteIndex ? self : nullptr;
    s->DrawExt(float(frame), F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), C(a, 7), F(a, 8));
    g_DrawingInstance = saved;
}

BUILTIN(F_DrawSpriteGeneral) {
    ArgView a(argc, args);
    const int32_t frame = FrameB(self, a, 1);
    CSprite* s = Checked(a, 0);
    if (!s || !TypeAllowed(*s, "draw_sprite_general", true)) return;
    // Arguments 11 to 14 are the four corner colours and 15 is the alpha.
    s->DrawGeneral(frame, F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), F(a, 7), F(a, 8), F(a, 9), F(a, 10), C(a, 11),
                   C(a, 12), C(a, 13), C(a, 14), F(a, 15));
}

BUILTIN(F_DrawSpritePart) {
    ArgView a(argc, args);
    const int32_t frame = FrameB(self, a, 1);
    CSprite* s = Checked(a, 0);
    if (!s || !TypeAllowed(*s, "draw_sprite_part", true)) return;
    // The short form fixes the scale at 1 and the colour at white and takes the current draw
    // alpha; the ext form reads all of these from its arguments.
    s->DrawPart(frame, F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), F(a, 7), 1, 1, kWhite, Draw_GetAlpha());
}

BUILTIN(F_DrawSpritePartExt) {
    ArgView a(argc, args);
    const int32_t frame = FrameB(self, a, 1);
    CSprite* s = Checked(a, 0);
    if (!s || !TypeAllowed(*s, "draw_sprite_part_ext", true)) return;
    s->DrawPart(frame, F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), F(a, 7), F(a, 8), F(a, 9), C(a, 10), F(a, 11));
}

BUILTIN(F_DrawSpritePos) {
    ArgView a(argc, args);
    // Read directly, so -1 is not replaced by the instance's own frame here.
    const int32_t frame = a.Int32(1);
    a.RefBounded(0, REFTYPE_SPRITE, Sprite_Count(), Sprite_SlotTable(), false);
    CSprite* s = Sprite_FromIndex(a.Int32(0));
    // A missing sprite ends the call without the error message that Existing raises.
    if (!s || !TypeAllowed(*s, "draw_sprite_pos", true)) return;
    s->DrawPos(frame, F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), F(a, 7), F(a, 8), F(a, 9), 0xFFFFFFFF, F(a, 10));
}

BUILTIN(F_DrawSpriteStretched) {
    ArgView a(argc, args);
    const int32_t frame = FrameB(self, a, 1);
    CSprite* s = Checked(a, 0);
    if (!s || !TypeAllowed(*s, "draw_sprite_stretched", false)) return;
    s->DrawStretched(frame, F(a, 2), F(a, 3), F(a, 4), F(a, 5), kWhite, Draw_GetAlpha());
}

BUILTIN(F_DrawSpriteStretchedExt) {
    ArgView a(argc, args);
    const int32_t frame = FrameB(self, a, 1);
    CSprite* s = Checked(a, 0);
    if (!s || !TypeAllowed(*s, "draw_sprite_stretched_ext", false)) return;
    s->DrawStretched(frame, F(a, 2), F(a, 3), F(a, 4), F(a, 5), C(a, 6), F(a, 7));
}

namespace sprite_draw_builtins_cpp {

// Shared by both tiled builtins. The region is the whole room from (0, 0), tiled along both axes;
// ext adds scale, colour and alpha arguments.
void Tiled(QZObjectBase* self, const ArgView& a, bool ext) {
    int32_t w = 0, h = 0;
    // Without a running room there is no region to cover: nothing is read or drawn.
    if (!g_SpriteDrawServices.roomSize || !g_SpriteDrawServices.roomSize(&w, &h)) return;
    const int32_t frame = FrameB(self, a, 1);
    CSprite* s = Checked(a, 0);
    if (!s || !TypeAllowed(*s, ext ? "draw_sprite_tiled_ext" : "draw_sprite_tiled", false)) return;
    if (ext)
        s->DrawTiled(frame, F(a, 2), F(a, 3), F(a, 4), F(a, 5), true, true, 0, 0, float(w), float(h), C(a, 6), F(a, 7));
    else
        s->DrawTiled(frame, F(a, 2), F(a, 3), 1, 1, true, true, 0, 0, float(w), float(h), kWhite, Draw_GetAlpha());
}

}  // namespace sprite_draw_builtins_cpp

BUILTIN(F_DrawSpriteTiled) { Tiled(self, ArgView(argc, args), false); }
BUILTIN(F_DrawSpriteTiledExt) { Tiled(self, ArgView(argc, args), true); }

BUILTIN(F_DrawSelf) {
    int32_t sprite = -1;
    SpriteDrawInstance in;
    const bool isInstance = g_SpriteDrawServices.instance && g_SpriteDrawServices.instance(self, &sprite, &in);
    // A self that is not an instance ends in the same error as an instance without a valid sprite.
    CSprite* s = isInstance ? Sprite_FromIndex(sprite) : nullptr;
    if (!s) {
        Script_RuntimeError("Trying to draw non-existing sprite.");
        return;
    }
    // Must be set before DrawExt, which is not given the instance itself.
    g_DrawingInstance = self;
    s->DrawExt(float(in.imageIndex), in.x, in.y, in.xscale, in.yscale, in.angle, in.blend, in.alpha);
    g_DrawingInstance = nullptr;
}

void SpriteDraw_RegisterFunctions() {
    // Each row holds the script name, the function and its argument count. The count must match
    // the highest index read: draw_sprite_pos reads up to argument 10, hence 11.
    static constexpr BuiltinFunctionEntry kRows[] = {
        {"draw_self", F_DrawSelf, 0},
        {"draw_sprite", F_DrawSprite, 4},
        {"draw_sprite_pos", F_DrawSpritePos, 11},
        {"draw_sprite_ext", F_DrawSpriteExt, 9},
        {"draw_sprite_stretched", F_DrawSpriteStretched, 6},
        {"draw_sprite_stretched_ext", F_DrawSpriteStretchedExt, 8},
        {"draw_sprite_part", F_DrawSpritePart, 8},
        {"draw_sprite_part_ext", F_DrawSpritePartExt, 12},
        {"draw_sprite_general", F_DrawSpriteGeneral, 16},
        {"draw_sprite_tiled", F_DrawSpriteTiled, 4},
        {"draw_sprite_tiled_ext", F_DrawSpriteTiledExt, 8},
    };
    Builtins_Register(kRows);
}
