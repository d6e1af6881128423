// Sprites made in the sprite table for instance tests, as the loader would leave them: each at
// the next index with its frame count, type, size and origin. Indices made as gaps name no
// sprite. A SpriteTableScope empties the table when it starts and when it ends.
#pragma once

#include <cstdint>

#include "runner/sprite/sprite.h"

namespace instance_test {

struct TestSpriteShape {
    int32_t frames = 1;
    int32_t type = SPRITE_BITMAP;
    int32_t width = 1, height = 1;
    int32_t xorigin = 0, yorigin = 0;
};

inline int32_t TestSprite_Add(const TestSpriteShape& shape) {
    const int32_t index = Sprite_AddNew();
    CSprite* s = Sprite_FromIndex(index);
    s->frameCount = shape.frames;
    s->spriteType = shape.type;
    s->width = shape.width, s->height = shape.height;
    s->xorigin = shape.xorigin, s->yorigin = shape.yorigin;
    return index;
}

// The indices below index that the table does not reach yet name no sprite; the next sprite
// added is index.
inline void TestSprite_GapsUpTo(int32_t index) {
    while (Sprite_Count() < index) Sprite_Delete(Sprite_AddNew());
}

struct SpriteTableScope {
    SpriteTableScope() { Sprite_DeleteAll(); }
    ~SpriteTableScope() { Sprite_DeleteAll(); }
    SpriteTableScope(const SpriteTableScope&) = delete;
    SpriteTableScope& operator=(const SpriteTableScope&) = delete;
};

}  // namespace instance_test
