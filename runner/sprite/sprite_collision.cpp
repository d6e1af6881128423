// Per-pixel collision tests: a sprite frame's mask placed at an instance's position, scale and
// angle, sampled over the overlap of the boxes only, answering at the first hit.
#include <algorithm>
#include <cmath>

#include "runner/script/value/rvalue.h"
#include "runner/sprite/sprite.h"

namespace sprite_collision_cpp {

float FloorF(float m) { return float(int32_t(m + 32768.0f)) - 32768.0f; }
// Mirrors FloorF by cutting the distance to 32768: 2.25 leaves 32765.75, cut to 32765, which gives
// 3, while a whole 2 stays 2. Coordinates must not exceed 32768.
float CeilF(float m) { return 32768.0f - float(int32_t(32768.0f - m)); }

bool ScaleIsOne(float scale) {
    const float eps = float(g_CompareEpsilon);
    return scale >= 1.0f - eps && scale <= 1.0f + eps;
}
// The angle is not reduced to one turn first, so 360 takes the rotated path as well.
bool Rotated(float angle) { return double(angle) > g_CompareEpsilon || double(angle) < -g_CompareEpsilon; }

// Holds the sine and cosine of the negated angle in degrees, which turn a room offset back into
// the sprite's own axes. At 90 degrees s is -1 and c about 0, so a point 10 above the position (dy
// = -10) gives u = dx * c + dy * s = 10, along the sprite's width.
struct Turn {
    float s, c;
    explicit Turn(float angle) {
        const float a = -angle * 3.1415927f / 180.0f;
        s = std::sin(a), c = std::cos(a);
    }
};

// A sample in the frame with its bit set (no mask: every pixel of the frame is solid).
bool Solid(const CSprite& sprite, const uint8_t* mask, int32_t u, int32_t v) {
    // Samples can map outside the frame, so the bounds test has to come before the bit lookup.
    if (u < 0 || v < 0 || u >= sprite.width || v >= sprite.height) return false;
    return CSprite::MaskBitSet(u, v, mask, sprite.width);
}

// The part of a frame a sprite collides with, far edges exclusive.
struct CollisionRect {
    float left, top, right, bottom;
    explicit CollisionRect(const CSprite& s) {
        // The box edges are inclusive pixel indices, hence the + 1: with bboxRight 15 a sample at
        // 15.9 is inside and one at 16 is not.
        left = s.bboxLeft, top = s.bboxTop, right = s.bboxRight + 1, bottom = s.bboxBottom + 1;
        // Only this kind is cut to the frame. Other kinds may keep a box reaching past it, which
        // counts when there is no mask.
        if (s.collisionKind == 1) {
            left = std::max(left, 0.0f), top = std::max(top, 0.0f);
            right = std::min(right, float(s.width)), bottom = std::min(bottom, float(s.height));
        }
    }
    bool InX(float u) const { return u >= left && u < right; }
    bool InY(float v) const { return v >= top && v < bottom; }
};

// The ellipse test of a sample; a rectangle of no width or height keeps only its own line.
bool OutsideEllipse(float i, float j, float cx, float rx, float cy, float ry) {
    // d == 0 is tested first so a zero radius cannot lead to 0 / 0. With radii 10 and 5 the offset
    // (6, 3) sums to 0.72 and is inside, while (8, 4) sums to 1.28 and is outside.
    const auto term = [](float d, float r) { return d == 0 ? 0.0f : (r == 0 ? INFINITY : (d / r) * (d / r)); };
    return term(i - cx, rx) + term(j - cy, ry) > 1;
}

// One sprite of a pair test with its placement.
struct Side {
    // Sprite and placement are held by reference, so both must outlive the Side. Mask, box and
    // turn are fetched once here because the sampling loops use them for every pixel.
    const CSprite& sprite;
    const SpritePlacement& at;
    const uint8_t* mask;
    CollisionRect rect;
    bool rotated;
    Turn turn;
    Side(const CSprite& s, const SpritePlacement& p)
        : sprite(s), at(p), mask(s.GetMaskData(p.frame)), rect(s), rotated(Rotated(p.angle)), turn(p.angle) {}

    // Step 5 of the pair test for one sample.
    bool PassesRotatedCase(float px, float py) const {
        // Undoes the placement: subtract the position, turn back, divide by the scale, add the
        // origin. With at.x 100, xscale 2 and xorigin 8, an unrotated px of 110.5 gives 5.25 + 8 =
        // 13.25.
        float u, v;
        if (rotated) {
            const float dx = px - at.x, dy = py - at.y;
            u = (dx * turn.c + dy * turn.s) / at.xscale + float(sprite.xorigin);
            v = (dy * turn.c - dx * turn.s) / at.yscale + float(sprite.yorigin);
        } else {
            u = (px - at.x) / at.xscale + float(sprite.xorigin);
            v = (py - at.y) / at.yscale + float(sprite.yorigin);
        }
        // The box applies even when there is a mask, so set bits outside it do not collide.
        // Without a mask the box alone decides.
        if (!rect.InX(u) || !rect.InY(v)) return false;
        return !mask || Solid(sprite, mask, int32_t(u), int32_t(v));
    }
};

}  // namespace sprite_collision_cpp

using namespace sprite_collision_cpp;

bool CSprite::PreciseCollisionLegacy(const SpritePlacement& a, const CSprite* other, const SpritePlacement& b) const {
    if (!other || frameCount <= 0 || other->frameCount <= 0) return false;
    // The mapping divides by the scales, so a zero scale must leave before any sample is taken.
    if (a.xscale == 0 || a.yscale == 0 || b.xscale == 0 || b.yscale == 0) return false;
    const CSprite& s2 = *other;
    // Edges are cut to whole pixels and both ends are sampled: an overlap from 18.2 to 20.7 tests
    // columns 18, 19 and 20.
    const int32_t left = int32_t(std::max(a.left, b.left)), right = int32_t(std::min(a.right, b.right));
    const int32_t top = int32_t(std::max(a.top, b.top)), bottom = int32_t(std::min(a.bottom, b.bottom));
    const uint8_t* m1 = GetMaskData(a.frame);
    const uint8_t* m2 = s2.GetMaskData(b.frame);
    // Both sprites must be unscaled and unturned for the integer path; one that is not sends the
    // pair through the general mapping.
    const bool plain = ScaleIsOne(a.xscale) && ScaleIsOne(a.yscale) && ScaleIsOne(b.xscale) && ScaleIsOne(b.yscale) &&
                       !Rotated(a.angle) && !Rotated(b.angle);
    if (plain) {
        // In the default rounding mode halves go to the even number, so 2.5 becomes 2 and 3.5
        // becomes 4. With X1 = 100 and xorigin 8, room column 95 then reads mask column 3.
        const int32_t X1 = int32_t(std::nearbyint(a.x)), Y1 = int32_t(std::nearbyint(a.y));
        const int32_t X2 = int32_t(std::nearbyint(b.x)), Y2 = int32_t(std::nearbyint(b.y));
        for (int32_t i = left; i <= right; ++i)
            for (int32_t j = top; j <= bottom; ++j)
                if (Solid(*this, m1, i - X1 + xorigin, j - Y1 + yorigin) &&
                    Solid(s2, m2, i - X2 + s2.xorigin, j - Y2 + s2.yorigin))
                    return true;
        return false;
    }
    // A mirrored sprite lies on the other side of its position, so its reference moves back one
    // pixel. At x = 100, xscale -1 and origin 0, room column 99 gives (99 - 99) / -1 = 0, the
    // first mask column; unshifted it would give 1.
    const float x1 = a.x - (a.xscale < 0 ? 1.0f : 0.0f), y1 = a.y - (a.yscale < 0 ? 1.0f : 0.0f);
    const float x2 = b.x - (b.xscale < 0 ? 1.0f : 0.0f), y2 = b.y - (b.yscale < 0 ? 1.0f : 0.0f);
    // One flag serves both sprites: if either is turned, both take the rotated mapping, where an
    // unturned one simply has s = 0 and c = 1.
    const bool rotated = Rotated(a.angle) || Rotated(b.angle);
    const Turn t1(a.angle), t2(b.angle);
    const auto hits = [&](const CSprite& s, const uint8_t* mask, const SpritePlacement& p, const Turn& t, float x,
                          float y, int32_t i, int32_t j) {
        // The cast truncates towards zero, so a coordinate between -1 and 0 still lands in the
        // first column or row. The rotated mapping below refuses such samples instead.
        if (!rotated)
            return Solid(s, mask, int32_t((float(i) - x) / p.xscale + float(s.xorigin)),
                         int32_t((float(j) - y) / p.yscale + float(s.yorigin)));
        const float dx = float(i) - x, dy = float(j) - y;
        const float u = (dx * t.c + dy * t.s) / p.xscale + float(s.xorigin);
        const float v = (dy * t.c - dx * t.s) / p.yscale + float(s.yorigin);
        // Tested as floats before the casts, which would turn -0.5 into 0. The negated form also
        // refuses NaN.
        if (!(u >= 0 && v >= 0 && u < float(s.width) && v < float(s.height))) return false;
        return Solid(s, mask, int32_t(u), int32_t(v));
    };
    for (int32_t i = left; i <= right; ++i)
        for (int32_t j = top; j <= bottom; ++j)
            if (hits(*this, m1, a, t1, x1, y1, i, j) && hits(s2, m2, b, t2, x2, y2, i, j)) return true;
    return false;
}

// Samples pixel centres instead of whole coordinates, and also holds each sample to the collision
// box, which the legacy test does not look at.
bool CSprite::PreciseCollision(const SpritePlacement& a, const CSprite* other, const SpritePlacement& b) const {
    if (!other || a.xscale == 0 || a.yscale == 0 || b.xscale == 0 || b.yscale == 0) return false;
    const Side one(*this, a), two(*other, b);
    // An overlap from 10.3 to 12.2 samples 10.5, 11.5 and 12.5: the start is rounded down and the
    // exclusive end up to 13, so partly covered pixels are tested too.
    const float startX = FloorF(std::max(a.left, b.left)) + 0.5f, endX = CeilF(std::min(a.right, b.right));
    const float startY = FloorF(std::max(a.top, b.top)) + 0.5f, endY = CeilF(std::min(a.bottom, b.bottom));
    if (!one.rotated && !two.rotated) {
        // Without rotation u depends on the column alone, so it is worked out once per column and
        // v once per sample.
        const float u1Start = (startX - a.x) / a.xscale + float(xorigin), u1Step = 1.0f / a.xscale;
        const float u2Start = (startX - b.x) / b.xscale + float(other->xorigin), u2Step = 1.0f / b.xscale;
        int32_t column = 0;
        for (float px = startX; px < endX; px += 1.0f, ++column) {
            // Multiplying by the column number, rather than adding the step each time, keeps
            // rounding errors from building up when a step such as 1 / 3 is inexact.
            const float u1 = u1Start + u1Step * float(column), u2 = u2Start + u2Step * float(column);
            // A column outside either collision box cannot hit, so its rows are skipped
            // altogether.
            if (!one.rect.InX(u1) || !two.rect.InX(u2)) continue;
            for (float py = startY; py < endY; py += 1.0f) {
                const auto passes = [py](const Side& side, float u) {
                    // With no mask, the column test above and the row range taken from the
                    // placements' boxes settle it; v is not checked.
                    if (!side.mask) return true;
                    const float v = (py - side.at.y) / side.at.yscale + float(side.sprite.yorigin);
                    return side.rect.InY(v) && Solid(side.sprite, side.mask, int32_t(u), int32_t(v));
                };
                if (passes(one, u1) && passes(two, u2)) return true;
            }
        }
        return false;
    }
    // Once a sprite is turned, u and v both change along a column, so each sample is mapped in
    // full.
    for (float px = startX; px < endX; px += 1.0f)
        for (float py = startY; py < endY; py += 1.0f)
            if (one.PassesRotatedCase(px, py) && two.PassesRotatedCase(px, py)) return true;
    return false;
}

namespace sprite_collision_cpp {

// The mapping of a room sample (integers) into a frame shared by the shape tests: the direct
// one when unscaled and unrotated, else pixel centres through the rotation.
struct ShapeMap {
    const CSprite& s;
    const SpritePlacement& p;
    Turn turn;
    // Compared with exactly 1, not through ScaleIsOne, so a scale of 1.00001 already goes through
    // Centre.
    bool plain;
    ShapeMap(const CSprite& sprite, const SpritePlacement& placement)
        : s(sprite), p(placement), turn(placement.angle),
          plain(placement.xscale == 1 && placement.yscale == 1 && std::fabs(placement.angle) < 0.0001f) {}
    // i - (p.x - 0.5) is the offset of the pixel's centre. At p.x = 100, xscale 2 and origin 0,
    // column 101 gives 1.5 / 2 = 0.75 and column 102 gives 1.25, so mask columns 0 and 1. Floor
    // keeps -0.2 at -1, which Solid then refuses.
    void Centre(float i, float j, int32_t* u, int32_t* v) const {
        const float dx = i - (p.x - 0.5f), dy = j - (p.y - 0.5f);
        *u = int32_t(std::floor((dy * turn.s + dx * turn.c) / p.xscale + float(s.xorigin)));
        *v = int32_t(std::floor((dy * turn.c - dx * turn.s) / p.yscale + float(s.yorigin)));
    }
};

}  // namespace sprite_collision_cpp

bool CSprite::CollideEllipse(const SpritePlacement& p, float L, float T, float R, float B) const {
    const uint8_t* mask = GetMaskData(p.frame);
    // Without a mask the answer is a hit before the shape is compared with the placement's box, so
    // the caller must already know that the two overlap.
    if (!mask) return true;
    if (frameCount <= 0) return false;
    const float cx = (L + R) / 2, rx = (R - L) / 2, cy = (T + B) / 2, ry = (B - T) / 2;
    // The ellipse's rectangle is clipped to the sprite's box, both ends included. L and T must be
    // the smaller edges, or the ranges come out empty.
    const int32_t c0 = int32_t(std::max(p.left, L)), c1 = int32_t(std::min(p.right, R));
    const int32_t r0 = int32_t(std::max(p.top, T)), r1 = int32_t(std::min(p.bottom, B));
    const ShapeMap map(*this, p);
    for (int32_t i = c0; i <= c1; ++i) {
        for (int32_t j = r0; j <= r1; ++j) {
            if (OutsideEllipse(float(i), float(j), cx, rx, cy, ry)) continue;
            int32_t u, v;
            if (map.plain) {
                // The position is cut to a whole pixel here: at p.x = 100.7 room column 100 reads
                // mask column xorigin.
                u = i - int32_t(p.x) + xorigin, v = j - int32_t(p.y) + yorigin;
            } else {
                map.Centre(float(i), float(j), &u, &v);
            }
            if (Solid(*this, mask, u, v)) return true;
        }
    }
    return false;
}

// Takes the same steps as CollideEllipse without the curve test, but its unscaled mapping keeps
// the fraction of the position.
bool CSprite::CollideRectangle(const SpritePlacement& p, float L, float T, float R, float B) const {
    const uint8_t* mask = GetMaskData(p.frame);
    if (!mask) return true;
    if (frameCount <= 0) return false;
    const int32_t c0 = int32_t(std::max(p.left, L)), c1 = int32_t(std::min(p.right, R));
    const int32_t r0 = int32_t(std::max(p.top, T)), r1 = int32_t(std::min(p.bottom, B));
    const ShapeMap map(*this, p);
    for (int32_t i = c0; i <= c1; ++i) {
        for (int32_t j = r0; j <= r1; ++j) {
            int32_t u, v;
            if (map.plain) {
                // Half a pixel left of or above the frame truncates into its first column or row.
                u = int32_t(float(i) - (p.x - 0.5f) + float(xorigin));
                v = int32_t(float(j) - (p.y - 0.5f) + float(yorigin));
            } else {
                map.Centre(float(i), float(j), &u, &v);
            }
            if (Solid(*this, mask, u, v)) return true;
        }
    }
    return false;
}

bool CSprite::CollideLine(const SpritePlacement& p, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    const uint8_t* mask = GetMaskData(p.frame);
    if (!mask) return true;
    if (frameCount <= 0) return false;
    // An upright or level line is a rectangle one pixel thick, and taking it here keeps the
    // divisions below from meeting zero. Only the ys are put in order, so a level line must come
    // with x1 <= x2.
    if (x1 == x2 || y1 == y2)
        return CollideRectangle(p, float(x1), float(std::min(y1, y2)), float(x2), float(std::max(y1, y2)));
    const ShapeMap map(*this, p);
    int32_t u, v;
    // Stepping along the longer axis leaves no gaps. From (0, 0) to (2, 10) the loop walks rows 0
    // to 10 and reaches x = 1 at row 5; stepping by column would test three points.
    if (std::abs(x2 - x1) < std::abs(y2 - y1)) {
        const bool firstIsTop = y1 < y2;
        const float ymin = float(firstIsTop ? y1 : y2), ymax = float(firstIsTop ? y2 : y1);
        const float xAtMin = float(firstIsTop ? x1 : x2), xAtMax = float(firstIsTop ? x2 : x1);
        const int32_t r0 = int32_t(std::max(p.top, ymin)), r1 = int32_t(std::min(p.bottom, ymax));
        for (int32_t py = r0; py <= r1; ++py) {
            // Interpolated from the line's own end, not from the clipped start, so clipping to the
            // box does not bend the line.
            const float px = xAtMin + (float(py) - ymin) * (xAtMax - xAtMin) / (ymax - ymin);
            map.Centre(px, float(py), &u, &v);
            if (Solid(*this, mask, u, v)) return true;
        }
    } else {
        // This branch does not sort the ends: x1 must be the left one, while y may rise or fall.
        const float xmin = float(x1), xmax = float(x2);
        const int32_t c0 = int32_t(std::max(p.left, xmin)), c1 = int32_t(std::min(p.right, xmax));
        for (int32_t px = c0; px <= c1; ++px) {
            const float py = float(y1) + (float(px) - xmin) * float(y2 - y1) / (xmax - xmin);
            map.Centre(float(px), py, &u, &v);
            if (Solid(*this, mask, u, v)) return true;
        }
    }
    return false;
}

// Tests the frame's bits only, without looking at the collision box or the placement's box.
bool CSprite::CollidePoint(const SpritePlacement& p, int32_t px, int32_t py) const {
    if (frameCount <= 0) return false;
    // Measured from the pixel's centre as in ShapeMap: at p.x = 100, scale 1 and origin 8, px = 95
    // gives -4.5 + 8 = 3.5, mask column 3.
    const float dx = float(px) - (p.x - 0.5f), dy = float(py) - (p.y - 0.5f);
    float uu, vv;
    if (std::fabs(p.angle) < 0.0001f) {
        uu = dx, vv = dy / p.yscale;
    } else {
        const Turn turn(p.angle);
        uu = dy * turn.s + dx * turn.c;
        vv = (dy * turn.c - dx * turn.s) / p.yscale;
    }
    // vv was already divided by its scale in both branches; uu gets its division only here.
    const int32_t u = int32_t(std::floor(uu / p.xscale + float(xorigin)));
    const int32_t v = int32_t(std::floor(float(yorigin) + vv));
    if (u < 0 || v < 0 || u >= width || v >= height) return false;
    return CSprite::MaskBitSet(u, v, GetMaskData(p.frame), width);
}

namespace sprite_collision_cpp {

// A room point mapped into a tile's mask by the affine map of the two quads; the per-pixel
// increments are worked out once.
struct TileMapping {
    // Kept by reference, so the mask must outlive the mapping.
    const SpriteTileMask& mask;
    float x0, y0, mx0, my0;
    float uPerX, uPerY, vPerX, vPerY;
    float uMin, uMax, vMin, vMax;
    TileMapping(const SpriteTileMask& m, const SpriteTileQuad& room, const SpriteTileQuad& q)
        : mask(m), x0(room.x[0]), y0(room.y[0]), mx0(q.x[0]), my0(q.y[0]) {
        // Corner 1 follows corner 0 along the room quad's width and corner 3 along its height. The
        // room quad must be upright with a width and height other than zero, as both are divisors.
        const float w = room.x[1] - room.x[0], h = room.y[3] - room.y[0];
        // The cross terms let the mask quad be turned. For a 16-pixel tile with q.x[0] = q.x[1] =
        // 16 and q.x[3] = 0, uPerX is 0 and uPerY is -1, so moving down the room walks left
        // through the mask.
        uPerX = (q.x[1] - q.x[0]) / w, uPerY = (q.x[3] - q.x[0]) / h;
        vPerX = (q.y[1] - q.y[0]) / w, vPerY = (q.y[3] - q.y[0]) / h;
        // Corners 0 and 2 are opposite, so these three corners span an upright quad even when it
        // is mirrored or turned by quarters.
        uMin = std::min({q.x[0], q.x[1], q.x[2]}), uMax = std::max({q.x[0], q.x[1], q.x[2]});
        vMin = std::min({q.y[0], q.y[1], q.y[2]}), vMax = std::max({q.y[0], q.y[1], q.y[2]});
    }
    // Inside the tile and solid in its mask. A mask quad reaching past the mask reads as clear
    // there rather than past the bits.
    bool Counts(float px, float py) const {
        const float u = mx0 + (px - x0) * uPerX + (py - y0) * uPerY;
        const float v = my0 + (px - x0) * vPerX + (py - y0) * vPerY;
        // The far edges are exclusive, so a sample mapping exactly onto uMax or vMax does not
        // count.
        if (!(u >= uMin && u < uMax && v >= vMin && v < vMax)) return false;
        if (!mask.bits) return true;
        if (!(u >= 0 && v >= 0 && u < float(mask.width) && v < float(mask.height))) return false;
        return CSprite::MaskBitSet(int32_t(u), int32_t(v), mask.bits, mask.width);
    }
};

// The integer columns and rows the ellipse tests sample: the ellipse's rectangle clipped to the
// tile's, far edges included.
struct TileGrid {
    int32_t c0, c1, r0, r1;
    // Corner 2 holds the tile's far edges. An overlap from 10.3 to 12.2 gives columns 10 to 13:
    // the end is rounded up and still sampled.
    TileGrid(const SpriteTileQuad& room, float x1, float y1, float x2, float y2)
        : c0(int32_t(FloorF(std::max(x1, room.x[0])) + 0.5f)), c1(int32_t(CeilF(std::min(x2, room.x[2])))),
          r0(int32_t(FloorF(std::max(y1, room.y[0])) + 0.5f)), r1(int32_t(CeilF(std::min(y2, room.y[2])))) {}
};

// One sample per whole step of the line's longer axis over its part within the tile, the other
// coordinate interpolated; a line of one point is that point.
template <typename Fn>
bool AnyLineSample(const SpriteTileQuad& room, float x1, float y1, float x2, float y2, Fn sample) {
    // A single point goes to the sampler unclipped; it also has to leave here because both slopes
    // would be 0 / 0.
    if (x1 == x2 && y1 == y2) return sample(x1, y1);
    if (std::fabs(x2 - x1) >= std::fabs(y2 - y1)) {
        const float slope = (y2 - y1) / (x2 - x1);
        // The start is cut downwards, so with a tile edge at 10.5 column 10 is sampled too. The
        // sampler itself must refuse points outside the tile. The ends are not sorted here: x1
        // must be the left one.
        const int32_t start = int32_t(std::max(room.x[0], x1)), end = int32_t(std::min(room.x[2], x2));
        // Starts the other coordinate where the line enters the tile: from (4, 0) with slope 0.5
        // and start 10, py begins at 3.
        float py = y1 + (float(start) - x1) * slope;
        for (int32_t px = start; px <= end; ++px, py += slope)
            if (sample(float(px), py)) return true;
        return false;
    }
    // The row loop counts upwards, so a steep line given bottom first is turned round. Its new
    // start is cut to whole numbers before the slope is taken, so the slope runs from the cut
    // point.
    if (y1 > y2) {
        std::swap(x1, x2), std::swap(y1, y2);
        x1 = std::trunc(x1), y1 = std::trunc(y1);
    }
    const float slope = (x2 - x1) / (y2 - y1);
    const int32_t start = int32_t(std::max(room.y[0], y1)), end = int32_t(std::min(room.y[2], y2));
    float px = x1 + (float(start) - y1) * slope;
    for (int32_t py = start; py <= end; ++py, px += slope)
        if (sample(px, float(py))) return true;
    return false;
}

}  // namespace sprite_collision_cpp

// Tile and ellipse collide as soon as one whole coordinate of the clipped grid lies in or on the
// ellipse.
bool CSprite::TileCollideEllipse(const SpriteTileQuad& room, float x1, float y1, float x2, float y2) {
    const float cx = (x1 + x2) / 2, rx = (x2 - x1) / 2, cy = (y1 + y2) / 2, ry = (y2 - y1) / 2;
    const TileGrid grid(room, x1, y1, x2, y2);
    for (int32_t col = grid.c0; col <= grid.c1; ++col)
        for (int32_t row = grid.r0; row <= grid.r1; ++row)
            if (!OutsideEllipse(float(col), float(row), cx, rx, cy, ry)) return true;
    return false;
}

bool CSprite::TileCollideLine(const SpriteTileQuad& room, float x1, float y1, float x2, float y2) {
    return AnyLineSample(room, x1, y1, x2, y2, [&room](float px, float py) {
        // Far edges are exclusive, so a sample at x = 32 belongs to the tile starting at 32 and
        // not to the one ending there.
        return px >= room.x[0] && px < room.x[2] && py >= room.y[0] && py < room.y[2];
    });
}

bool CSprite::TileMaskCollideEllipse(const SpriteTileMask& mask, const SpriteTileQuad& room,
                                     const SpriteTileQuad& maskQuad, float x1, float y1, float x2, float y2) {
    const float cx = (x1 + x2) / 2, rx = (x2 - x1) / 2, cy = (y1 + y2) / 2, ry = (y2 - y1) / 2;
    const TileGrid grid(room, x1, y1, x2, y2);
    const TileMapping map(mask, room, maskQuad);
    // The ellipse is tested at the whole coordinates, but the mask is read half a pixel further
    // down.
    for (int32_t col = grid.c0; col <= grid.c1; ++col)
        for (int32_t row = grid.r0; row <= grid.r1; ++row)
            if (!OutsideEllipse(float(col), float(row), cx, rx, cy, ry) && map.Counts(float(col), float(row) + 0.5f))
                return true;
    return false;
}

bool CSprite::TileMaskCollideRect(const SpriteTileMask& mask, const SpriteTileQuad& room,
                                  const SpriteTileQuad& maskQuad, float x1, float y1, float x2, float y2) {
    // A rectangle starting at 32 beside a tile ending at 32 gives startX 32.5 and endX 32, so
    // touching edges take no sample and do not collide.
    const float startX = FloorF(std::max(x1, room.x[0])) + 0.5f, endX = CeilF(std::min(x2, room.x[2]));
    const float startY = FloorF(std::max(y1, room.y[0])) + 0.5f, endY = CeilF(std::min(y2, room.y[2]));
    const TileMapping map(mask, room, maskQuad);
    for (float px = startX; px < endX; px += 1.0f)
        for (float py = startY; py < endY; py += 1.0f)
            if (!mask.bits || map.Counts(px, py)) return true;
    return false;
}

bool CSprite::TileMaskCollideLine(const SpriteTileMask& mask, const SpriteTileQuad& room,
                                  const SpriteTileQuad& maskQuad, float x1, float y1, float x2, float y2) {
    // With no mask bits Counts still checks the tile's bounds, so the line must really enter the
    // tile.
    const TileMapping map(mask, room, maskQuad);
    return AnyLineSample(room, x1, y1, x2, y2, [&map](float px, float py) { return map.Counts(px, py); });
}

// Combines the sprite half of PreciseCollision with a tile's mask: a hit needs one pixel centre
// that is solid in both.
bool CSprite::TileCollideInstance(const SpritePlacement& p, const SpriteTileQuad& room,
                                  const SpriteTileQuad& maskQuad, const SpriteTileMask& mask) const {
    const Side side(*this, p);
    const TileMapping map(mask, room, maskQuad);
    // A tile without bits is solid throughout, and the sample range is already clipped to it, so
    // the mapping can be skipped.
    const auto tileCounts = [&](float px, float py) { return !mask.bits || map.Counts(px, py); };
    const float startX = FloorF(std::max(p.left, room.x[0])) + 0.5f, endX = CeilF(std::min(p.right, room.x[2]));
    const float startY = FloorF(std::max(p.top, room.y[0])) + 0.5f, endY = CeilF(std::min(p.bottom, room.y[2]));
    if (side.rotated) {
        for (float px = startX; px < endX; px += 1.0f)
            for (float py = startY; py < endY; py += 1.0f)
                if (side.PassesRotatedCase(px, py) && tileCounts(px, py)) return true;
        return false;
    }
    // As in PreciseCollision, an unturned sprite has one u per column, derived from the column
    // number.
    const float uStart = (startX - p.x) / p.xscale + float(xorigin), uStep = 1.0f / p.xscale;
    int32_t column = 0;
    for (float px = startX; px < endX; px += 1.0f, ++column) {
        const float u = uStart + uStep * float(column);
        if (!side.rect.InX(u)) continue;
        for (float py = startY; py < endY; py += 1.0f) {
            // The sprite's own row and bit are tested before the tile's. Without a mask, the
            // column test and the box range suffice.
            if (side.mask) {
                const float v = (py - p.y) / p.yscale + float(yorigin);
                if (!side.rect.InY(v) || !Solid(*this, side.mask, int32_t(u), int32_t(v))) continue;
            }
            if (tileCounts(px, py)) return true;
        }
    }
    return false;
}
