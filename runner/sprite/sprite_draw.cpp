// Sprite drawing: each method picks the frame, culls the sprite's bounding circle against the
// view and hands the frame to the textured-quad family or to the nine-slice drawing.
#include <algorithm>
#include <cmath>

#include "runner/graphics/graphics_depth.h"
#include "runner/graphics/matrix_store.h"
#include "runner/graphics/textured_quad.h"
#include "runner/graphics/view_2d.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"
#include "runner/sprite/sprite.h"
#include "runner/sprite/sprite_draw.h"

// Read by Culled and also directly by DrawGeneral, which computes a bounding circle of its own.
bool g_CullingOff = false;

SpriteSkeletonServices g_SpriteSkeletonServices;

namespace sprite_draw_cpp {

constexpr float kPi = 3.14159265358979f;
constexpr const char* kNineSliceRefused = "This function can't be used to draw sprites that have nine-slice drawing enabled";

// Brings any frame number into 0..count-1. The C++ remainder keeps the sign of the dividend, so
// with 4 frames -1 % 4 is -1 and becomes 3, while 5 becomes 1. The count must be positive: zero
// would divide by zero, so callers test frameCount first.
int32_t Wrap(int32_t frame, int32_t count) {
    const int32_t i = frame % count;
    return i < 0 ? i + count : i;
}

// The number tells which draw method failed and whether it went through a texture entry or a
// texture page; 0, used by DrawExt, prints the message without a number.
void Report(int32_t number, const CSprite& s) {
    const char* name = s.name ? s.name : "";
    if (number == 0) DebugConsole.Output("Error attempting to draw sprite %s\n", name);
    else DebugConsole.Output("Error attempting to draw sprite (%d) %s\n", number, name);
}

}  // namespace sprite_draw_cpp

using namespace sprite_draw_cpp;

// Moves the centre into world space, scales the radius to match, then compares the signed distance
// to each frustum plane with the negated radius. With scale 2 and radius 10, a distance of -25 is
// rejected and -15 is kept.
bool Graphics_IsSphereVisible(float x, float y, float z, float r) {
    float w[16];
    Graphics_GetMatrix(kMatrixWorld, w);
    // The radius grows by the largest of the three axis scales, so that a stretched sprite is not
    // culled too early: a world scale of (2, 3, 1) turns radius 10 into 30.
    const float s = std::max({std::sqrt(w[0] * w[0] + w[4] * w[4] + w[8] * w[8]),
                              std::sqrt(w[1] * w[1] + w[5] * w[5] + w[9] * w[9]),
                              std::sqrt(w[2] * w[2] + w[6] * w[6] + w[10] * w[10])});
    // Row-vector convention: the translation sits in elements 12 to 14.
    const float X = x * w[0] + y * w[4] + z * w[8] + w[12];
    const float Y = x * w[1] + y * w[5] + z * w[9] + w[13];
    const float Z = x * w[2] + y * w[6] + z * w[10] + w[14];
    // The planes are kept up to date by the view and recomputed only after a matrix changed.
    for (const auto& p : Graphics_GetFrustumPlanes())
        if (p[0] * X + p[1] * Y + p[2] * Z + p[3] < -(s * r)) return false;
    // No single plane excludes the sphere. One that straddles a plane counts as visible, and so
    // may one just outside a corner of the frustum, which costs only a needless draw.
    return true;
}

namespace sprite_draw_cpp {

// The circle is centred on the draw position, not on the middle of the image, so r has to be
// measured from the origin. Skeleton sprites pass without a test.
bool Culled(const CSprite& s, float x, float y, float r) {
    return !g_CullingOff && s.spriteType != SPRITE_SKELETON && !Graphics_IsSphereVisible(x, y, GR_GetDepth(), r);
}

// A sprite without nine-slice data, or with the data switched off, takes the plain path.
bool NineSliceOn(const CSprite& s) { return s.nineSlice && s.nineSlice->enabled; }

// The bitmap path of the scaled draws: false when the frame could not be drawn.
bool DrawFrameExt(const CSprite& s, int32_t frame, float xo, float yo, float x, float y, float xs, float ys,
                  float radians, uint32_t colour, float alpha, bool* usedEntry) {
    // A frame resolves to a texture entry or to a texture page number. *usedEntry is set before
    // the draw so that the caller can choose its error number after a failure; it is also true
    // when the sprite keeps entries but this frame yielded none.
    const SpriteFrameRef ref = s.GetFrameTPE(frame);
    *usedEntry = ref.entry != nullptr || !s.fileEntries.empty() || s.ownsFrameEntries;
    if (ref.entry) return TPE_DrawExt(ref.entry, xo, yo, x, y, xs, ys, radians, colour, alpha);
    // A negative page means there is no texture, which counts as a failed draw.
    return ref.page >= 0 && Texture_DrawExt(ref.page, xo, yo, x, y, xs, ys, radians, colour, alpha);
}

}  // namespace sprite_draw_cpp

// Tests run from cheap to costly: frame, culling, then the sprite type. Skeleton and vector
// drawing receive the raw subimage with its fraction, while the bitmap paths receive the wrapped
// whole frame.
void CSprite::DrawExt(float subimage, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                      float alpha) const {
    // A negative subimage draws nothing when the sprite has a frame sequence; otherwise it wraps,
    // so -1 of 4 frames draws frame 3.
    if (frameCount <= 0 || (frameSequence && subimage < 0)) return;
    // Rounds down rather than toward zero: -0.5 becomes -1 and so the last frame, where a plain
    // cast would give frame 0.
    const int32_t frame = Wrap(int32_t(std::floor(subimage)), frameCount);
    // Mirrored scales are negative, hence the absolute values: radius 20 with scales -3 and 1
    // tests a circle of 60. The angle does not matter to a circle around the draw position.
    if (Culled(*this, x, y, std::max(std::fabs(float(radius) * xscale), std::fabs(float(radius) * yscale)))) return;
    if (spriteType == SPRITE_SKELETON) {
        if (g_SpriteSkeletonServices.drawFrame)
            g_SpriteSkeletonServices.drawFrame(*this, subimage, x, y, xscale, yscale, angle, colour, alpha);
        return;
    }
    if (spriteType == SPRITE_VECTOR) {
        Sprite_DrawVector(*this, subimage, float(xorigin), float(yorigin), x, y, xscale, yscale, angle, colour, alpha);
        return;
    }
    if (NineSliceOn(*this)) {
        // Nine-slice drawing takes a target size instead of a scale: width 100 at xscale 2 asks
        // for 200. The angle stays in degrees here, while the quad path below needs radians.
        NineSlice_Draw(*this, x, y, float(width) * xscale, float(height) * yscale, angle, colour, alpha, frame, true);
        return;
    }
    bool entry;
    if (!DrawFrameExt(*this, frame, float(xorigin), float(yorigin), x, y, xscale, yscale, angle * kPi / 180.0f, colour,
                      alpha, &entry))
        Report(0, *this);
}

// Draws from the fields gathered from an instance. Unlike DrawExt it cuts the image index toward
// zero (-0.5 gives frame 0) and has no special case for frame sequences.
void CSprite::DrawInstance(const SpriteDrawInstance& in) const {
    if (frameCount <= 0) return;
    if (Culled(*this, in.x, in.y, std::max(std::fabs(float(radius) * in.xscale), std::fabs(float(radius) * in.yscale))))
        return;
    const int32_t frame = Wrap(int32_t(in.imageIndex), frameCount);
    if (spriteType == SPRITE_SKELETON) {
        if (g_SpriteSkeletonServices.drawFrame)
            g_SpriteSkeletonServices.drawFrame(*this, float(in.imageIndex), in.x, in.y, in.xscale, in.yscale, in.angle,
                                               in.blend, in.alpha);
        return;
    }
    if (spriteType == SPRITE_VECTOR) {
        Sprite_DrawVector(*this, float(in.imageIndex), float(xorigin), float(yorigin), in.x, in.y, in.xscale, in.yscale,
                          in.angle, in.blend, in.alpha);
        return;
    }
    // A type that is none of the three draws nothing here, whereas DrawExt lets it go on to the
    // bitmap path.
    if (spriteType != SPRITE_BITMAP) return;
    if (NineSliceOn(*this)) {
        NineSlice_Draw(*this, in.x, in.y, float(width) * in.xscale, float(height) * in.yscale, in.angle, in.blend,
                       in.alpha, frame, true);
        return;
    }
    bool entry;
    // A failure is reported as 3 for a sprite with entries and as 4 for one drawn from a page.
    if (!DrawFrameExt(*this, frame, float(xorigin), float(yorigin), in.x, in.y, in.xscale, in.yscale,
                      in.angle * kPi / 180.0f, in.blend, in.alpha, &entry))
        Report(entry ? 3 : 4, *this);
}

// Draws without scale, rotation or tint, so the bounding circle is the bare radius and the quad
// needs only its top left corner.
void CSprite::DrawSimple(float subimage, float x, float y) const {
    if (frameCount <= 0 || (frameSequence && subimage < 0)) return;
    const int32_t frame = Wrap(int32_t(subimage), frameCount);
    if (Culled(*this, x, y, float(radius))) return;
    if (spriteType == SPRITE_SKELETON) {
        if (g_SpriteSkeletonServices.drawFrame)
            g_SpriteSkeletonServices.drawFrame(*this, subimage, x, y, 1, 1, 0, 0xFFFFFF, 1);
        return;
    }
    if (spriteType == SPRITE_VECTOR) {
        Sprite_DrawVector(*this, subimage, float(xorigin), float(yorigin), x, y, 1, 1, 0, 0xFFFFFF, 1);
        return;
    }
    if (spriteType != SPRITE_BITMAP) return;
    if (NineSliceOn(*this)) {
        NineSlice_Draw(*this, x, y, float(width), float(height), 0, 0xFFFFFFFF, 1, frame, true);
        return;
    }
    const SpriteFrameRef ref = GetFrameTPE(frame);
    // The simple quad calls take no origin, so it is subtracted here: x 100 with xorigin 16 puts
    // the left edge at 84.
    const float left = x - float(xorigin), top = y - float(yorigin);
    if (ref.entry) {
        if (!TPE_DrawSimple(ref.entry, left, top)) Report(7, *this);
    } else if (ref.page < 0 || !Texture_DrawSimple(ref.page, left, top)) {
        Report(6, *this);
    }
}

// The instance counterpart of DrawSimple. Culling comes before the frame count test here, so each
// later branch checks frameCount itself.
void CSprite::DrawInstanceSimple(const SpriteDrawInstance& in) const {
    if (Culled(*this, in.x, in.y, float(radius))) return;
    if (frameCount > 0 && spriteType == SPRITE_SKELETON) {
        if (g_SpriteSkeletonServices.drawFrame)
            g_SpriteSkeletonServices.drawFrame(*this, float(in.imageIndex), in.x, in.y, 1, 1, 0, 0xFFFFFF, 1);
        return;
    }
    if (frameCount > 0 && spriteType == SPRITE_VECTOR) {
        Sprite_DrawVector(*this, float(in.imageIndex), float(xorigin), float(yorigin), in.x, in.y, 1, 1, 0, 0xFFFFFF, 1);
        return;
    }
    // Must stay ahead of Wrap, which would divide by zero for a sprite without frames.
    if (frameCount <= 0 || spriteType != SPRITE_BITMAP) return;
    const int32_t frame = Wrap(int32_t(in.imageIndex), frameCount);
    if (NineSliceOn(*this)) {
        NineSlice_Draw(*this, in.x, in.y, float(width), float(height), 0, 0xFFFFFFFF, 1, frame, true);
        return;
    }
    const SpriteFrameRef ref = GetFrameTPE(frame);
    const float left = in.x - float(xorigin), top = in.y - float(yorigin);
    if (ref.entry) {
        if (!TPE_DrawSimple(ref.entry, left, top)) Report(9, *this);
    } else if (ref.page < 0 || !Texture_DrawSimple(ref.page, left, top)) {
        Report(8, *this);
    }
}

// Fits the whole frame into a w x h rectangle. Sizes of zero or less draw nothing, so this method
// cannot mirror, and the sprite's own size is tested because it is the divisor below. There is no
// culling.
void CSprite::DrawStretched(int32_t subimage, float x, float y, float w, float h, uint32_t colour, float alpha) const {
    if (frameCount <= 0 || (frameSequence && subimage < 0) || w <= 0 || h <= 0 || width <= 0 || height <= 0) return;
    const int32_t frame = Wrap(subimage, frameCount);
    if (spriteType != SPRITE_BITMAP) return;
    if (NineSliceOn(*this)) {
        // The last argument drops the origin, so (x, y) is the rectangle's corner, matching the
        // zero origin passed on the plain path.
        NineSlice_Draw(*this, x, y, w, h, 0, colour, alpha, frame, false);
        return;
    }
    bool entry;
    // The scale is target size over sprite size: w 200 for a sprite 50 wide gives 4.
    if (!DrawFrameExt(*this, frame, 0, 0, x, y, w / float(width), h / float(height), 0, colour, alpha, &entry))
        Report(entry ? 10 : 11, *this);
}

// Covers the region at (left, top) of size rw x rh with copies of the frame. A texture page hands
// the whole job to Texture_DrawTiled; a texture entry is repeated by the loop at the end, on a
// grid worked out here.
void CSprite::DrawTiled(int32_t subimage, float x, float y, float xscale, float yscale, bool tileH, bool tileV,
                        float left, float top, float rw, float rh, uint32_t colour, float alpha) const {
    if (frameCount <= 0 || (frameSequence && subimage < 0)) return;
    const int32_t frame = Wrap(subimage, frameCount);
    if (spriteType != SPRITE_BITMAP) return;
    if (NineSliceOn(*this)) {
        Script_RuntimeError(kNineSliceRefused);
        return;
    }
    const SpriteFrameRef ref = GetFrameTPE(frame);
    if (!ref.entry) {
        if (ref.page < 0 || !Texture_DrawTiled(ref.page, float(xorigin), float(yorigin), x, y, xscale, yscale, tileH,
                                               tileV, left, top, rw, rh, colour, alpha))
            Report(17, *this);
        return;
    }
    // A trimmed entry is tiled by whole frames: each tile is the entry drawn at its grid position.
    if (std::fabs(xscale) < 0.0001f || std::fabs(yscale) < 0.0001f) {
        // A scale this close to zero would shrink the tile size, the divisor of the tile counts
        // below, to almost nothing.
        Report(16, *this);
        return;
    }
    const float tw = std::fabs(xscale) * float(width), th = std::fabs(yscale) * float(height);
    // Offset from a tile's left edge to its draw position. A mirrored tile extends the other way,
    // so its full width is added: width 32, xorigin 8 and xscale -2 give tw 64 and ox -16 + 64 =
    // 48, so x 100 has its left edge at 52.
    const float ox = float(xorigin) * xscale + (xscale < 0 ? tw : 0);
    const float oy = float(yorigin) * yscale + (yscale < 0 ? th : 0);
    const float l = tileH ? left : 0, t = tileV ? top : 0;
    // Left and top edge of the tile at (x, y), relative to the region.
    float dx = x - l - ox, dy = y - t - oy;
    // The double fmod folds any offset, negative ones too, into 0..tw: with tw 64, -10 becomes 54.
    if (tw > 0 && (dx < 0 || dx >= tw)) dx = std::fmod(std::fmod(dx, tw) + tw, tw);
    if (th > 0 && (dy < 0 || dy >= th)) dy = std::fmod(std::fmod(dy, th) + th, th);
    // Steps back one tile so that the first one starts at or before the region's edge and leaves
    // no gap: 54 becomes -10.
    if (dx > 0) dx -= tw;
    if (dy > 0) dy -= th;
    // Turns the edge back into a draw position by adding the offsets removed above.
    const float sx = dx + ox + l, sy = dy + oy + t;
    // The tile counts are bounded by the region; a region of millions of tiles is the caller's.
    const int32_t nx = tileH ? int32_t(std::ceil(rw / tw)) + 1 : 1;
    // The extra tile makes up for the first one starting before the region: rh 480 and th 64 give
    // 8 + 1 = 9 rows.
    const int32_t ny = tileV ? int32_t(std::ceil(rh / th)) + 1 : 1;
    // An axis that is not tiled keeps the caller's coordinate unchanged.
    const float startX = tileH ? sx : x, startY = tileV ? sy : y;
    for (int32_t i = 0; i < ny; ++i)
        for (int32_t j = 0; j < nx; ++j)
            if (!TPE_DrawExt(ref.entry, float(xorigin), float(yorigin), startX + float(j) * tw, startY + float(i) * th,
                             xscale, yscale, 0, colour, alpha)) {
                // Stops at the first failure, so a bad texture gives one message instead of one
                // per tile.
                Report(16, *this);
                return;
            }
}

void CSprite::DrawGeneral(int32_t subimage, float left, float top, float pw, float ph, float x, float y, float xscale,
                          float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                          float alpha) const {
    if (frameCount <= 0 || (frameSequence && subimage < 0) || spriteType != SPRITE_BITMAP) return;
    const int32_t frame = Wrap(subimage, frameCount);
    // The part may lie far from the sprite's origin, so the circle is built around the drawn
    // rectangle instead of using Culled.
    if (!g_CullingOff) {
        const float theta = float(double(angle) * 3.141592653589793 / 180.0);
        const float w = pw * xscale, h = ph * yscale;
        // Centre of the rectangle turned about its corner (x, y): at 90 degrees with w 40 and h 20
        // it lies at (x + 10, y - 20). The radius is half the diagonal, about 22.4.
        const float cx = x + (w * std::cos(theta) + h * std::sin(theta)) / 2;
        const float cy = y + (h * std::cos(theta) - w * std::sin(theta)) / 2;
        if (!Graphics_IsSphereVisible(cx, cy, GR_GetDepth(), std::sqrt(w * w + h * h) / 2)) return;
    }
    // Comes after culling, so a nine-slice sprite outside the view returns without the script
    // error.
    if (NineSliceOn(*this)) {
        Script_RuntimeError(kNineSliceRefused);
        return;
    }
    const SpriteFrameRef ref = GetFrameTPE(frame);
    const float radians = angle * kPi / 180.0f;
    if (ref.entry) {
        if (!TPE_DrawGeneral(ref.entry, left, top, pw, ph, x, y, xscale, yscale, radians, c1, c2, c3, c4, alpha))
            Report(14, *this);
    } else if (ref.page < 0 ||
               !Texture_DrawGeneral(ref.page, left, top, pw, ph, x, y, xscale, yscale, radians, c1, c2, c3, c4, alpha)) {
        Report(15, *this);
    }
}

// Draws a rectangle cut from the frame, unrotated and without culling.
void CSprite::DrawPart(int32_t subimage, float left, float top, float pw, float ph, float x, float y, float xscale,
                       float yscale, uint32_t colour, float alpha) const {
    if (frameCount <= 0 || (frameSequence && subimage < 0) || spriteType != SPRITE_BITMAP) return;
    const int32_t frame = Wrap(subimage, frameCount);
    if (NineSliceOn(*this)) {
        Script_RuntimeError(kNineSliceRefused);
        return;
    }
    const SpriteFrameRef ref = GetFrameTPE(frame);
    if (ref.entry) {
        if (!TPE_DrawPart(ref.entry, left, top, pw, ph, x, y, xscale, yscale, 0, colour, alpha)) Report(12, *this);
    } else if (ref.page < 0 || !Texture_DrawPart(ref.page, left, top, pw, ph, x, y, xscale, yscale, 0, colour, alpha)) {
        Report(13, *this);
    }
}

// Stretches the frame over four free corners. Only texture entries can be drawn this way.
void CSprite::DrawPos(int32_t subimage, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                      uint32_t colour, float alpha) const {
    if (frameCount < 1 || (frameSequence && subimage < 0)) return;
    if (NineSliceOn(*this)) {
        Script_RuntimeError(kNineSliceRefused);
        return;
    }
    // A sprite that has only texture pages is skipped silently; past this point a missing entry is
    // reported as error 5.
    if (fileEntries.empty() && !ownsFrameEntries) return;
    const SpriteFrameRef ref = GetFrameTPE(subimage);
    if (!ref.entry || !TPE_DrawPos(ref.entry, x1, y1, x2, y2, x3, y3, x4, y4, colour, alpha)) Report(5, *this);
}
