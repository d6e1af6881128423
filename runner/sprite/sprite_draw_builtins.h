// The sprite drawing built-ins: draw_sprite and its extended, general, part, position, stretched
// and tiled forms, and draw_self. They read the calling instance through a seam the host fills.
#pragma once

#include <cstdint>

#include "runner/script/value/rvalue.h"
#include "runner/sprite/sprite.h"

class QZObjectBase;

struct SpriteDrawServices {
    // The calling instance's sprite and drawing fields; false when self is no instance.
    bool (*instance)(QZObjectBase* self, int32_t* sprite, SpriteDrawInstance* fields) = nullptr;
    // The running room's size; false when no room runs.
    bool (*roomSize)(int32_t* width, int32_t* height) = nullptr;
};
extern SpriteDrawServices g_SpriteDrawServices;

// The instance whose sprite is being drawn (null when none): set around the extended draws.
extern QZObjectBase* g_DrawingInstance;

#define SPRITE_DRAW_BUILTIN(name) \
    void name(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args)
SPRITE_DRAW_BUILTIN(F_DrawSprite);
SPRITE_DRAW_BUILTIN(F_DrawSpriteExt);
SPRITE_DRAW_BUILTIN(F_DrawSpriteGeneral);
SPRITE_DRAW_BUILTIN(F_DrawSpritePart);
SPRITE_DRAW_BUILTIN(F_DrawSpritePartExt);
SPRITE_DRAW_BUILTIN(F_DrawSpritePos);
SPRITE_DRAW_BUILTIN(F_DrawSpriteStretched);
SPRITE_DRAW_BUILTIN(F_DrawSpriteStretchedExt);
SPRITE_DRAW_BUILTIN(F_DrawSpriteTiled);
SPRITE_DRAW_BUILTIN(F_DrawSpriteTiledExt);
SPRITE_DRAW_BUILTIN(F_DrawSelf);
#undef SPRITE_DRAW_BUILTIN

// Registers the family in its order; the graphics family's registration calls it at its place.
void SpriteDraw_RegisterFunctions();
