// What the collision geometry asks of sprites (and of the game options) through a seam the sprite
// module fills: a sprite's collision box, origin, mask kind and frame count, the nine-slice box,
// and the per-pixel tests. A null entry answers as if the sprite had no mask (no info) or as a
// plain box (the per-pixel tests, the tile tests among them, say "met").
#pragma once

#include <cstdint>

// Collision kinds of a sprite's mask.
enum CollisionMaskKind : int32_t {
    MASK_KIND_BOX = 0,
    MASK_KIND_PRECISE = 1,
    MASK_KIND_ROTATED_BOX = 2,
    MASK_KIND_SKELETON = 3,
};

struct CollisionSpriteInfo {
    int32_t frameCount = 0;
    // The collision box in sprite pixels, inclusive.
    float left = 0, top = 0, right = 0, bottom = 0;
    int32_t xorigin = 0, yorigin = 0;
    int32_t kind = MASK_KIND_BOX;
    bool nineSlice = false;
};

// One instance's mask as the per-pixel tests take it: its collision sprite and frame, its box,
// its position (already rounded where the caller rounds it), scales and angle.
struct MaskPlacement {
    int32_t sprite = -1;
    int32_t frame = 0;
    float left = 0, top = 0, right = 0, bottom = 0;
    float x = 0, y = 0;
    float xscale = 1, yscale = 1, angle = 0;
};

struct TileQuad;  // collision_tilemaps.h

// A tile set's first mask as the tile tests take it; null bits make every pixel of a tile solid.
struct TileMaskBits {
    const uint8_t* bits = nullptr;
    int32_t width = 0, height = 0;  // the tile set sprite's size; the width sets the row stride
};

struct CollisionMaskServices {
    // False when the sprite does not exist.
    bool (*spriteInfo)(int32_t sprite, CollisionSpriteInfo* info) = nullptr;
    // The nine-slice collision box for a pair of scales, relative to the origin.
    void (*scaledBox)(int32_t sprite, float xscale, float yscale, float* left, float* top, float* right,
                      float* bottom) = nullptr;
    // Per-pixel tests of a precise mask.
    bool (*collidePoint)(const MaskPlacement& mask, float px, float py) = nullptr;
    bool (*collideRectangle)(const MaskPlacement& mask, float x1, float y1, float x2, float y2) = nullptr;
    bool (*collideEllipse)(const MaskPlacement& mask, float x1, float y1, float x2, float y2) = nullptr;
    bool (*collideLine)(const MaskPlacement& mask, float x1, float y1, float x2, float y2) = nullptr;
    // Two masks; legacy selects the older per-pixel rule.
    bool (*collideMasks)(const MaskPlacement& a, const MaskPlacement& b, bool legacy) = nullptr;
    // One tile against a shape: the tile's room quad (axis-aligned), its corners inside the tile
    // set's mask and that mask. The ellipse and line forms without a mask test the tile's whole
    // rectangle; a line comes with x1 <= x2, the others with sorted corners.
    bool (*tileEllipse)(const TileQuad& room, float x1, float y1, float x2, float y2) = nullptr;
    bool (*tileLine)(const TileQuad& room, float x1, float y1, float x2, float y2) = nullptr;
    bool (*tileMaskEllipse)(const TileMaskBits& mask, const TileQuad& room, const TileQuad& maskQuad, float x1,
                            float y1, float x2, float y2) = nullptr;
    bool (*tileMaskRect)(const TileMaskBits& mask, const TileQuad& room, const TileQuad& maskQuad, float x1, float y1,
                         float x2, float y2) = nullptr;
    bool (*tileMaskLine)(const TileMaskBits& mask, const TileQuad& room, const TileQuad& maskQuad, float x1, float y1,
                         float x2, float y2) = nullptr;
    // An instance's mask against one tile's.
    bool (*tileInstance)(const MaskPlacement& instance, const TileQuad& room, const TileQuad& maskQuad,
                         const TileMaskBits& mask) = nullptr;
    // The game option that makes boxes integer with inclusive far edges (null: off).
    bool (*legacyBoxes)() = nullptr;
};
extern CollisionMaskServices g_CollisionMasks;

inline bool CollisionMasks_Legacy() { return g_CollisionMasks.legacyBoxes && g_CollisionMasks.legacyBoxes(); }

class CInstance;

// Collisions of instances whose collision sprite collides by skeleton (kind 3); the skeleton
// module fills it. Null: such masks collide as their boxes.
struct CollisionSkeletonServices {
    // The box of the instance's collision skeleton (its mask sprite's, or its own) posed at its
    // frame and transform; false when there is none or it has no bounding polygon.
    bool (*box)(CInstance* instance, float box[4]) = nullptr;
    // Poses the collision skeleton; true when its pose changed.
    bool (*pose)(CInstance* instance) = nullptr;
    // The shapes against the posed polygons.
    bool (*point)(CInstance* instance, float px, float py) = nullptr;
    bool (*rectangle)(CInstance* instance, float x1, float y1, float x2, float y2) = nullptr;
    bool (*ellipse)(CInstance* instance, float x1, float y1, float x2, float y2) = nullptr;
    bool (*line)(CInstance* instance, float x1, float y1, float x2, float y2) = nullptr;
    // The precise test of a skeleton instance against another instance (boxes already met).
    bool (*instance)(CInstance* skeleton, CInstance* other) = nullptr;
};
extern CollisionSkeletonServices g_CollisionSkeleton;
