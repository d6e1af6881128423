#include "runner/sprite/sprite_draw_builtins.h"

#include <cmath>
#include <cstring>

#include "runner/graphics/textured_quad.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/conversions.h"

SpriteDrawServices g_SpriteDrawServices;
QZObjectBase* g_DrawingInstance = nullptr;

namespace sprite_draw_builtins_cpp {

constexpr uint32_t kWhite = 0xFFFFFF;

// The arguments with undefined values past the count, so that a call with fewer arguments than
// the routine reads (through method_call) never reads outside the caller's array.
struct Padded {
    static constexpr int32_t kMax = 16;
    RValue values[kMax];
    RValue* args;
    Padded(int32_t argc, RValue* given, int32_t needed) : args(given) {
        if (argc >= needed) return;
        for (RValue& v : values) v.InitUndefined();
        for (int32_t i = 0; i < argc && i < kMax; ++i) std::memcpy(static_cast<void*>(&values[i]), &given[i], sizeof(RValue));
        args = values;
    }
};

double ImageIndex(QZObjectBase* self) {
    int32_t sprite = -1;
    SpriteDrawInstance fields;
    if (g_SpriteDrawServices.instance && g_SpriteDrawServices.instance(self, &sprite, &fields)) return fields.imageIndex;
    return 0;
}

// Rule A: a float within epsilon of -1 takes the instance's own frame, unrounded.
double FrameA(QZObjectBase* self, RValue* args, int32_t n) {
    const double f = Arg_GetReal(args, n);
    return std::fabs(f + 1) <= g_CompareEpsilon ? ImageIndex(self) : f;
}

// Rule B: exactly -1 takes the instance's own frame, rounded down.
int32_t FrameB(QZObjectBase* self, RValue* args, int32_t n) {
    const int32_t f = Arg_GetInt32(args, n);
    return f == -1 ? int32_t(std::floor(ImageIndex(self))) : f;
}

float F(RValue* args, int32_t n) { return float(Arg_GetReal(args, n)); }
uint32_t C(RValue* args, int32_t n) { return uint32_t(Arg_GetInt32(args, n)); }

// The sprite by number; null after "Trying to draw non-existing sprite.".
CSprite* Existing(RValue* args, int32_t n) {
    CSprite* s = Sprite_FromIndex(Arg_GetInt32(args, n));
    if (!s) Script_RuntimeError("Trying to draw non-existing sprite.");
    return s;
}

// The sprite as a checked reference, then the existence test.
CSprite* Checked(RValue* args, int32_t n) {
    Arg_GetRefBounded(args, n, REFTYPE_SPRITE, Sprite_Count(), Sprite_SlotTable(), false);
    return Existing(args, n);
}

// False after the refusal of a vector (when refused) or skeleton sprite.
bool TypeAllowed(const CSprite& s, const char* name, bool vectorRefused) {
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

void F_DrawSprite(RValue&, QZObjectBase* self, QZObjectBase*, int32_t argc, RValue* given) {
    Padded padded(argc, given, 4);
    RValue* args = padded.args;
    const double frame = FrameA(self, args, 1);
    if (CSprite* s = Existing(args, 0)) s->DrawSimple(float(frame), F(args, 2), F(args, 3));
}

void F_DrawSpriteExt(RValue&, QZObjectBase* self, QZObjectBase*, int32_t argc, RValue* given) {
    Padded padded(argc, given, 9);
    RValue* args = padded.args;
    const double frame = FrameA(self, args, 1);
    CSprite* s = Existing(args, 0);
    if (!s) return;
    QZObjectBase* saved = g_DrawingInstance;
    int32_t own = -1;
    SpriteDrawInstance fields;
    const bool isInstance = g_SpriteDrawServices.instance && g_SpriteDrawServices.instance(self, &own, &fields);
    g_DrawingInstance = isInstance && own == s->spriteIndex ? self : nullptr;
    s->DrawExt(float(frame), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), C(args, 7), F(args, 8));
    g_DrawingInstance = saved;
}

void F_DrawSpriteGeneral(RValue&, QZObjectBase* self, QZObjectBase*, int32_t argc, RValue* given) {
    Padded padded(argc, given, 16);
    RValue* args = padded.args;
    const int32_t frame = FrameB(self, args, 1);
    CSprite* s = Checked(args, 0);
    if (!s || !TypeAllowed(*s, "draw_sprite_general", true)) return;
    s->DrawGeneral(frame, F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), F(args, 7), F(args, 8),
                   F(args, 9), F(args, 10), C(args, 11), C(args, 12), C(args, 13), C(args, 14), F(args, 15));
}

void F_DrawSpritePart(RValue&, QZObjectBase* self, QZObjectBase*, int32_t argc, RValue* given) {
    Padded padded(argc, given, 8);
    RValue* args = padded.args;
    const int32_t frame = FrameB(self, args, 1);
    CSprite* s = Checked(args, 0);
    if (!s || !TypeAllowed(*s, "draw_sprite_part", true)) return;
    s->DrawPart(frame, F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), F(args, 7), 1, 1, kWhite,
                Draw_GetAlpha());
}

void F_DrawSpritePartExt(RValue&, QZObjectBase* self, QZObjectBase*, int32_t argc, RValue* given) {
    Padded padded(argc, given, 12);
    RValue* args = padded.args;
    const int32_t frame = FrameB(self, args, 1);
    CSprite* s = Checked(args, 0);
    if (!s || !TypeAllowed(*s, "draw_sprite_part_ext", true)) return;
    s->DrawPart(frame, F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), F(args, 7), F(args, 8), F(args, 9),
                C(args, 10), F(args, 11));
}

void F_DrawSpritePos(RValue&, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* given) {
    Padded padded(argc, given, 11);
    RValue* args = padded.args;
    const int32_t frame = Arg_GetInt32(args, 1);
    Arg_GetRefBounded(args, 0, REFTYPE_SPRITE, Sprite_Count(), Sprite_SlotTable(), false);
    CSprite* s = Sprite_FromIndex(Arg_GetInt32(args, 0));
    if (!s || !TypeAllowed(*s, "draw_sprite_pos", true)) return;
    s->DrawPos(frame, F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), F(args, 7), F(args, 8), F(args, 9),
               0xFFFFFFFF, F(args, 10));
}

void F_DrawSpriteStretched(RValue&, QZObjectBase* self, QZObjectBase*, int32_t argc, RValue* given) {
    Padded padded(argc, given, 6);
    RValue* args = padded.args;
    const int32_t frame = FrameB(self, args, 1);
    CSprite* s = Checked(args, 0);
    if (!s || !TypeAllowed(*s, "draw_sprite_stretched", false)) return;
    s->DrawStretched(frame, F(args, 2), F(args, 3), F(args, 4), F(args, 5), kWhite, Draw_GetAlpha());
}

void F_DrawSpriteStretchedExt(RValue&, QZObjectBase* self, QZObjectBase*, int32_t argc, RValue* given) {
    Padded padded(argc, given, 8);
    RValue* args = padded.args;
    const int32_t frame = FrameB(self, args, 1);
    CSprite* s = Checked(args, 0);
    if (!s || !TypeAllowed(*s, "draw_sprite_stretched_ext", false)) return;
    s->DrawStretched(frame, F(args, 2), F(args, 3), F(args, 4), F(args, 5), C(args, 6), F(args, 7));
}

namespace sprite_draw_builtins_cpp {

void Tiled(QZObjectBase* self, RValue* args, bool ext) {
    int32_t w = 0, h = 0;
    // Without a running room there is no region to cover: nothing is read or drawn.
    if (!g_SpriteDrawServices.roomSize || !g_SpriteDrawServices.roomSize(&w, &h)) return;
    const int32_t frame = FrameB(self, args, 1);
    CSprite* s = Checked(args, 0);
    if (!s || !TypeAllowed(*s, ext ? "draw_sprite_tiled_ext" : "draw_sprite_tiled", false)) return;
    if (ext)
        s->DrawTiled(frame, F(args, 2), F(args, 3), F(args, 4), F(args, 5), true, true, 0, 0, float(w), float(h),
                     C(args, 6), F(args, 7));
    else
        s->DrawTiled(frame, F(args, 2), F(args, 3), 1, 1, true, true, 0, 0, float(w), float(h), kWhite, Draw_GetAlpha());
}

}  // namespace sprite_draw_builtins_cpp

void F_DrawSpriteTiled(RValue&, QZObjectBase* self, QZObjectBase*, int32_t argc, RValue* given) {
    Padded padded(argc, given, 4);
    Tiled(self, padded.args, false);
}
void F_DrawSpriteTiledExt(RValue&, QZObjectBase* self, QZObjectBase*, int32_t argc, RValue* given) {
    Padded padded(argc, given, 8);
    Tiled(self, padded.args, true);
}

void F_DrawSelf(RValue&, QZObjectBase* self, QZObjectBase*, int32_t, RValue*) {
    int32_t sprite = -1;
    SpriteDrawInstance in;
    const bool isInstance = g_SpriteDrawServices.instance && g_SpriteDrawServices.instance(self, &sprite, &in);
    CSprite* s = isInstance ? Sprite_FromIndex(sprite) : nullptr;
    if (!s) {
        Script_RuntimeError("Trying to draw non-existing sprite.");
        return;
    }
    g_DrawingInstance = self;
    s->DrawExt(float(in.imageIndex), in.x, in.y, in.xscale, in.yscale, in.angle, in.blend, in.alpha);
    g_DrawingInstance = nullptr;
}

void SpriteDraw_RegisterFunctions() {
    struct Row {
        const char* name;
        BuiltinRoutine routine;
        int32_t count;
    };
    static const Row kRows[] = {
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
    for (const Row& row : kRows) Function_Add(row.name, row.routine, row.count, false);
}
