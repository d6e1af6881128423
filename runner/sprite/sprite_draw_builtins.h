// The sprite drawing built-ins: draw_sprite and its extended, general, part, position, stretched
// and tiled forms, and draw_self. They read the calling instance through a seam the host fills.
#pragma once

#include <cstdint>

#include "runner/script/code/builtin_kit.h"
#include "runner/sprite/sprite.h"

struct SpriteDrawServices {
    // The calling instance's sprite and drawing fields; false when self is no instance.
    bool (*instance)(QZObjectBase* self, int32_t* sprite, SpriteDrawInstance* fields) = nullptr;
    // The running room's size; false when no room runs.
    bool (*roomSize)(int32_t* width, int32_t* height) = nullptr;
};
extern SpriteDrawServices g_SpriteDrawServices;

// The instance whose sprite is being drawn (null when none): set around the extended draws.
extern QZObjectBase* g_DrawingInstance;

BUILTIN(F_DrawSprite);
BUILTIN(F_DrawSpriteExt);
BUILTIN(F_DrawSpriteGeneral);
BUILTIN(F_DrawSpritePart);
BUILTIN(F_DrawSpritePartExt);
BUILTIN(F_DrawSpritePos);
BUILTIN(F_DrawSpriteStretched);
BUILTIN(F_DrawSpriteStretchedExt);
BUILTIN(F_DrawSpriteTiled);
BUILTIN(F_DrawSpriteTiledExt);
BUILTIN(F_DrawSelf);

// Registers the family in its order; the graphics family's registration calls it at its place.
void SpriteDraw_RegisterFunctions();
