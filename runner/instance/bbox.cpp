/*
 * Computes an instance's bounding box from its position, scale, angle and collision sprite, and
 * tests instances against points, rectangles, ellipses, segments and each other. The tests go from
 * cheap to costly: the upright box, the turned box for masks that need it, then pixel masks or
 * skeleton polygons through the service hooks. Where a hook for such a shape is null, the coarser
 * answer stands. Box and flags live in the instance: the dirty flag asks for a new computation,
 * and the precise flag it leaves opens the finer tests. Legacy mode treats right and bottom edges
 * as inclusive.
 */
#include "runner/instance/bbox.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "runner/instance/collision_index.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_services.h"

CollisionMaskServices g_CollisionMasks;
CollisionSkeletonServices g_CollisionSkeleton;

namespace bbox_cpp {

constexpr float kBoxPi = std::numbers::pi_v<float>;
// Instances destroyed, or whose destruction waits for the end of the step, meet nothing.
constexpr uint32_t kNeverMeets = INSTANCE_DESTROYED | INSTANCE_BEING_DESTROYED;

float NearestInt(float v) { return std::nearbyint(v); }

void SetPointBox(CInstance* instance) {
    instance->bboxLeft = instance->bboxRight = instance->x;
    instance->bboxTop = instance->bboxBottom = instance->y;
}

// The scaled mask rectangle relative to the origin, as the rotated box and the turned hull use it.
void ScaledRectangle(const CInstance* instance, int32_t sprite, const CollisionSpriteInfo& info, bool legacy,
                     float* L, float* T, float* R, float* B) {
    // The nine-slice box comes ready scaled from its hook. In legacy mode it is widened by 1 here
    // because the turned box has 1 taken off again after rounding.
    if (info.nineSlice && g_CollisionMasks.scaledBox) {
        g_CollisionMasks.scaledBox(sprite, instance->imageXScale, instance->imageYScale, L, T, R, B);
        if (legacy) {
            *R += 1;
            *B += 1;
        }
        return;
    }
    // Right and bottom name the last pixel, hence the + 1 before scaling: left 0, right 31, origin
    // 16 and scale 2 give L -32 and R 32. A negative scale leaves L above R, so users must take
    // the minimum and maximum themselves.
    const float ox = float(info.xorigin), oy = float(info.yorigin);
    *L = (std::min(info.left, info.right) - ox) * instance->imageXScale;
    *R = (std::max(info.left, info.right) - ox + 1) * instance->imageXScale;
    *T = (std::min(info.top, info.bottom) - oy) * instance->imageYScale;
    *B = (std::max(info.top, info.bottom) - oy + 1) * instance->imageYScale;
}

// Copies the stored box as it is, so the box must be up to date before this is called. The image
// index loses its fraction. The single-instance tests ask for a rounded position; the test of two
// instances keeps the exact one.
MaskPlacement MaskPlacementOf(const CInstance* instance, int32_t sprite, bool roundPosition) {
    MaskPlacement m;
    m.sprite = sprite;
    m.frame = int32_t(instance->imageIndex);
    m.left = instance->bboxLeft;
    m.top = instance->bboxTop;
    m.right = instance->bboxRight;
    m.bottom = instance->bboxBottom;
    m.x = roundPosition ? NearestInt(instance->x) : instance->x;
    m.y = roundPosition ? NearestInt(instance->y) : instance->y;
    m.xscale = instance->imageXScale;
    m.yscale = instance->imageYScale;
    m.angle = instance->imageAngle;
    return m;
}

// The unit normals of a box's first two edges. A zero-length edge (a box of zero scale) gives no
// axis: its projection would divide by zero.
int32_t BoxAxes(const OrientedBox& box, float ax[2], float ay[2]) {
    // Two edges are enough, since the opposite ones are parallel and give the same normals. The
    // axes found are packed to the front, so callers must read only as many as the returned count.
    int32_t n = 0;
    for (int32_t e = 0; e < 2; ++e) {
        const float ex = box.x[e + 1] - box.x[e];
        const float ey = box.y[e + 1] - box.y[e];
        const float length = std::sqrt(ex * ex + ey * ey);
        if (!(length > 0)) continue;
        ax[n] = -ey / length;
        ay[n] = ex / length;
        ++n;
    }
    return n;
}

// Gives the range the four corners cover along an axis. With a unit axis the range is in pixels,
// so it can be compared with other projections and with a radius.
void ProjectBox(const OrientedBox& box, float ax, float ay, float* lo, float* hi) {
    *lo = *hi = box.x[0] * ax + box.y[0] * ay;
    for (int32_t i = 1; i < 4; ++i) {
        const float p = box.x[i] * ax + box.y[i] * ay;
        *lo = std::min(*lo, p);
        *hi = std::max(*hi, p);
    }
}

bool CollidesBySkeleton(const CInstance* instance);

// The frame count is read only after the lookup has succeeded, as a failed one may leave the info
// unfilled.
bool HasFrames(const CInstance* instance, CollisionSpriteInfo* info, int32_t* sprite) {
    return Instance_CollisionSprite(instance, info, sprite) && info->frameCount > 0;
}

}  // namespace bbox_cpp

using namespace bbox_cpp;

MaskPlacement Instance_MaskPlacement(const CInstance* instance, int32_t sprite, bool roundPosition) {
    return MaskPlacementOf(instance, sprite, roundPosition);
}

// A mask index of 0 or more goes before the instance's own sprite. The chosen index is stored even
// when the result is false, and may then be negative.
bool Instance_CollisionSprite(const CInstance* instance, CollisionSpriteInfo* info, int32_t* sprite) {
    const int32_t s = instance->maskIndex >= 0 ? instance->maskIndex : instance->spriteIndex;
    if (sprite) *sprite = s;
    if (s < 0 || !g_CollisionMasks.spriteInfo) return false;
    return g_CollisionMasks.spriteInfo(s, info);
}

// Stores a new box and clears the dirty flag on each path. The index is updated only when asked
// for and only when a real box came out; the paths that fall back to a point return before that.
void Compute_BoundingBox(CInstance* instance, bool updateIndex) {
    // Taken before anything is overwritten, since the index update receives the former box along
    // with the instance.
    const CollisionBox old{instance->bboxLeft, instance->bboxTop, instance->bboxRight, instance->bboxBottom};
    CollisionSpriteInfo info;
    int32_t sprite = -1;
    const bool found = Instance_CollisionSprite(instance, &info, &sprite);
    // A mask skeleton goes once the mask is gone or no longer collides by skeleton.
    if (instance->maskSkeletonInstance && (instance->maskIndex < 0 || !found || info.kind != MASK_KIND_SKELETON) &&
        g_InstanceServices.skeletonDelete) {
        g_InstanceServices.skeletonDelete(instance->maskSkeletonInstance);
        instance->maskSkeletonInstance = nullptr;
    }
    if (!found) {
        SetPointBox(instance);
        instance->instanceFlags &= ~uint32_t(INSTANCE_PRECISE_BOX | INSTANCE_BBOX_DIRTY);
        return;
    }
    // Without the box hook a skeleton mask falls through to the plain rectangle below and ends up
    // without the precise flag, which keeps the skeleton tests off.
    if (info.kind == MASK_KIND_SKELETON && g_CollisionSkeleton.box) {
        float box[4];
        instance->instanceFlags &= ~uint32_t(INSTANCE_BBOX_DIRTY);
        if (!g_CollisionSkeleton.box(instance, box)) {
            // No polygon: a point, and the index keeps the old entry.
            SetPointBox(instance);
            instance->instanceFlags &= ~uint32_t(INSTANCE_PRECISE_BOX);
            return;
        }
        instance->bboxLeft = box[0], instance->bboxTop = box[1], instance->bboxRight = box[2], instance->bboxBottom = box[3];
        // The later tests hand a skeleton to its polygon hooks only while this flag is set, so it
        // stands for a box that was really found.
        instance->instanceFlags |= INSTANCE_PRECISE_BOX;
        if (updateIndex) Instance_UpdateCollisionIndex(instance, old);
        return;
    }
    const bool legacy = CollisionMasks_Legacy();
    const float x = instance->x, y = instance->y;
    const float xs = instance->imageXScale, ys = instance->imageYScale;
    float left, top, right, bottom;
    if (instance->imageAngle == 0) {
        // The hook's box is relative to the origin, so only the position is added; neither the
        // rounding nor the swapping of the other branch is applied to it.
        if (info.nineSlice && g_CollisionMasks.scaledBox) {
            g_CollisionMasks.scaledBox(sprite, xs, ys, &left, &top, &right, &bottom);
            left += x, right += x, top += y, bottom += y;
        } else {
            // The + 1 counts the last pixel: left 0, right 31, origin 16, scale 1 and x 100 give
            // 84 to 116, which legacy mode stores as 84 to 115.
            const float w = info.right - info.left + 1;
            const float h = info.bottom - info.top + 1;
            left = (info.left - float(info.xorigin)) * xs + x;
            right = left + w * xs;
            top = (info.top - float(info.yorigin)) * ys + y;
            bottom = top + h * ys;
            if (legacy) {
                left = NearestInt(left), right = NearestInt(right);
                top = NearestInt(top), bottom = NearestInt(bottom);
            }
            // A negative scale mirrors the box and puts the edges in the wrong order. The swap has
            // to come before the legacy subtraction, which must shorten the far edge: 116 and 84
            // become 84 and 116, then 84 and 115.
            if (left > right) std::swap(left, right);
            if (top > bottom) std::swap(top, bottom);
            if (legacy) {
                right -= 1;
                bottom -= 1;
            }
        }
    } else {
        float L, T, R, B;
        ScaledRectangle(instance, sprite, info, legacy, &L, &T, &R, &B);
        const float a = instance->imageAngle * kBoxPi / 180.0f;
        const float c = std::cos(a), s = std::sin(a);
        // A corner turns to x + c*u + s*v and y + c*v - s*u. As u and v vary independently, each
        // term's extreme can be taken alone. At 90 degrees a rectangle of -16 to 16 by -8 to 8
        // reaches 8 to the left and right of the position and 16 above and below it.
        left = x + std::min(c * L, c * R) + std::min(s * T, s * B);
        right = x + std::max(c * L, c * R) + std::max(s * T, s * B);
        top = y + std::min(c * T, c * B) - std::max(s * L, s * R);
        bottom = y + std::max(c * T, c * B) - std::min(s * L, s * R);
        if (legacy) {
            left = NearestInt(left), top = NearestInt(top);
            right = NearestInt(right) - 1, bottom = NearestInt(bottom) - 1;
        }
    }
    instance->bboxLeft = left, instance->bboxTop = top, instance->bboxRight = right, instance->bboxBottom = bottom;
    // A rotated-box mask does not get the flag: its turned box is tested separately, and there are
    // no pixels to ask for.
    if (info.kind == MASK_KIND_PRECISE) instance->instanceFlags |= INSTANCE_PRECISE_BOX;
    else instance->instanceFlags &= ~uint32_t(INSTANCE_PRECISE_BOX);
    instance->instanceFlags &= ~uint32_t(INSTANCE_BBOX_DIRTY);
    if (updateIndex) Instance_UpdateCollisionIndex(instance, old);
}

// Includes the check that the pose hook exists, so the caller may use the hook right after a true
// result.
bool bbox_cpp::CollidesBySkeleton(const CInstance* instance) {
    CollisionSpriteInfo info;
    return g_CollisionSkeleton.pose && Instance_CollisionSprite(instance, &info, nullptr) && info.kind == MASK_KIND_SKELETON;
}

// The pose hook is asked only when the box is not dirty already, as a dirty box is computed again
// in either case. The single-instance tests start here, because what they read next is the stored
// box.
void Instance_PrepareForCollision(CInstance* instance, bool updateIndex) {
    // A skeleton's box follows its animation: a changed pose makes it dirty.
    if (!(instance->instanceFlags & INSTANCE_BBOX_DIRTY) &&
        !(CollidesBySkeleton(instance) && g_CollisionSkeleton.pose(instance)))
        return;
    Compute_BoundingBox(instance, updateIndex);
}

// --- single-instance tests ---

bool Collision_InstancePoint(CInstance* instance, float px, float py, bool precise) {
    Instance_PrepareForCollision(instance, true);
    // Legacy boxes hold their last pixel, so 1 is added: a right edge of 115 still meets 115.5.
    // Otherwise the edge itself is outside, and 116 misses a box ending at 116. At large
    // coordinates the tiny amount is lost in rounding, but the strict comparison still leaves the
    // edge out.
    const float t = CollisionMasks_Legacy() ? 1.0f : -0.00001f;
    // Written as what must hold, so that a box that is not finite (NaN compares false) meets
    // nothing; the same in the tests below.
    if (!(px < instance->bboxRight + t && px >= instance->bboxLeft && py < instance->bboxBottom + t &&
          py >= instance->bboxTop) ||
        (instance->instanceFlags & kNeverMeets))
        return false;
    CollisionSpriteInfo info;
    int32_t sprite;
    if (!HasFrames(instance, &info, &sprite)) return false;
    // The upright box around a turned mask has empty corners, so a point inside it may still miss
    // the mask.
    if (info.kind == MASK_KIND_ROTATED_BOX) {
        OrientedBox box;
        Instance_GetRotatedBox(instance, &box);
        if (!OrientedBox_ContainsPoint(box, px, py)) return false;
    }
    if (precise && info.kind == MASK_KIND_SKELETON && (instance->instanceFlags & INSTANCE_PRECISE_BOX) &&
        g_CollisionSkeleton.point)
        return g_CollisionSkeleton.point(instance, px, py);
    // The upright box has already been met, which is the answer unless pixels are wanted and
    // available.
    if (!precise || info.kind != MASK_KIND_PRECISE || !g_CollisionMasks.collidePoint) return true;
    return g_CollisionMasks.collidePoint(MaskPlacementOf(instance, sprite, true), NearestInt(px), NearestInt(py));
}

bool Collision_InstanceRectangle(CInstance* instance, float x1, float y1, float x2, float y2, bool precise) {
    Instance_PrepareForCollision(instance, true);
    const bool legacy = CollisionMasks_Legacy();
    const float u = legacy ? 1.0f : 0.0f;
    // The query's corners may come in any order; the comparisons below need them sorted.
    const float mnx = std::min(x1, x2), mxx = std::max(x1, x2), mny = std::min(y1, y2), mxy = std::max(y1, y2);
    const float l = instance->bboxLeft, t = instance->bboxTop, r = instance->bboxRight, b = instance->bboxBottom;
    if (!(mnx < r + u && l <= mxx && mny < b + u && t <= mxy) || (instance->instanceFlags & kNeverMeets)) return false;
    CollisionSpriteInfo info;
    int32_t sprite;
    if (!HasFrames(instance, &info, &sprite)) return false;
    if (info.kind == MASK_KIND_ROTATED_BOX) {
        OrientedBox box, query;
        Instance_GetRotatedBox(instance, &box);
        // The query's corners go round the rectangle, so its first two edges are its two axes.
        query = {{x1, x2, x2, x1}, {y1, y1, y2, y2}};
        if (!OrientedBox_Overlap(box, query)) return false;
    }
    if (precise && info.kind == MASK_KIND_SKELETON && (instance->instanceFlags & INSTANCE_PRECISE_BOX) &&
        g_CollisionSkeleton.rectangle)
        return g_CollisionSkeleton.rectangle(instance, x1, y1, x2, y2);
    // This goes by the instance's flag and not by the mask's kind. The instance's position is
    // rounded in both modes, the query only in legacy mode.
    if (precise && (instance->instanceFlags & INSTANCE_PRECISE_BOX) && g_CollisionMasks.collideRectangle) {
        auto maybeRound = [legacy](float v) { return legacy ? NearestInt(v) : v; };
        return g_CollisionMasks.collideRectangle(MaskPlacementOf(instance, sprite, true), maybeRound(mnx), maybeRound(mny),
                                                 maybeRound(mxx), maybeRound(mxy));
    }
    if (legacy) return true;
    // The overlap must contain a pixel centre. From 10.6 to 11.4 both ends give 11, so nothing is
    // met; from 10.4 to 10.6 they give 10 and 11, as the centre 10.5 lies between.
    if (std::floor(std::max(mnx, l) + 0.5f) == std::floor(std::min(mxx, r) + 0.5f)) return false;
    if (std::floor(std::max(mny, t) + 0.5f) == std::floor(std::min(mxy, b) + 0.5f)) return false;
    return true;
}

bool Collision_InstanceEllipse(CInstance* instance, float x1, float y1, float x2, float y2, bool precise) {
    Instance_PrepareForCollision(instance, true);
    const float t = CollisionMasks_Legacy() ? 1.0f : -0.00001f;
    const float mnx = std::min(x1, x2), mxx = std::max(x1, x2), mny = std::min(y1, y2), mxy = std::max(y1, y2);
    const float l = instance->bboxLeft, tp = instance->bboxTop, r = instance->bboxRight, b = instance->bboxBottom;
    if (!(mnx < r + t && l <= mxx && mny < b + t && tp <= mxy) || (instance->instanceFlags & kNeverMeets)) return false;
    // An ellipse that is flat after rounding is tested as a rectangle. This also keeps the radii
    // below from being 0, by which the corner test divides.
    if (NearestInt(x1) == NearestInt(x2) || NearestInt(y1) == NearestInt(y2))
        return Collision_InstanceRectangle(instance, x1, y1, x2, y2, precise);
    const float rx0 = NearestInt(mnx), ry0 = NearestInt(mny), rx1 = NearestInt(mxx), ry1 = NearestInt(mxy);
    const float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    // Only a box lying diagonally off the centre can touch the ellipse's bounds and still miss its
    // curve, and then one of its corners is nearest. For an ellipse from 0 to 10 both ways and a
    // box starting at 9, 9, that corner gives 0.64 + 0.64 = 1.28, which is outside.
    if ((cx < l || cx > r) && (cy < tp || cy > b)) {
        const float ecx = (rx0 + rx1) / 2, ecy = (ry0 + ry1) / 2, erx = (rx1 - rx0) / 2, ery = (ry1 - ry0) / 2;
        auto inside = [&](float px, float py) {
            const float dx = (px - ecx) / erx, dy = (py - ecy) / ery;
            return dx * dx + dy * dy <= 1;
        };
        if (!inside(l, tp) && !inside(l, b) && !inside(r, tp) && !inside(r, b)) return false;
    }
    CollisionSpriteInfo info;
    int32_t sprite;
    if (!HasFrames(instance, &info, &sprite)) return false;
    if (info.kind == MASK_KIND_ROTATED_BOX) {
        OrientedBox box;
        Instance_GetRotatedBox(instance, &box);
        // Uses the exact centre and radii, while the hooks below receive the rounded bounds.
        if (!OrientedBox_OverlapsEllipse(box, cx, cy, std::fabs(x1 - x2) / 2, std::fabs(y2 - y1) / 2)) return false;
    }
    if (precise && info.kind == MASK_KIND_SKELETON && (instance->instanceFlags & INSTANCE_PRECISE_BOX) &&
        g_CollisionSkeleton.ellipse)
        return g_CollisionSkeleton.ellipse(instance, rx0, ry0, rx1, ry1);
    if (!precise || !(instance->instanceFlags & INSTANCE_PRECISE_BOX) || !g_CollisionMasks.collideEllipse) return true;
    return g_CollisionMasks.collideEllipse(MaskPlacementOf(instance, sprite, true), rx0, ry0, rx1, ry1);
}

bool Collision_InstanceLine(CInstance* instance, float x1, float y1, float x2, float y2, bool precise) {
    Instance_PrepareForCollision(instance, true);
    const float t = CollisionMasks_Legacy() ? 1.0f : -0.00001f;
    const float l = instance->bboxLeft, tp = instance->bboxTop;
    const float R = instance->bboxRight + t, Bt = instance->bboxBottom + t;
    if (!(std::min(x1, x2) < R && l <= std::max(x1, x2) && std::min(y1, y2) < Bt && tp <= std::max(y1, y2)) ||
        (instance->instanceFlags & kNeverMeets))
        return false;
    float a = x1, b = y1, c = x2, e = y2;
    // Both coordinates are swapped together, so it stays the same segment, now running from left
    // to right as the clipping expects.
    if (a > c) {
        std::swap(a, c);
        std::swap(b, e);
    }
    // Clip to the box's x range. A vertical (or zero-length) segment has nothing to clip: the
    // interpolations would divide by zero.
    if (l > a && c != a) {
        // The height must be moved before the start's x, which it still needs. For a segment from
        // 0, 0 to 10, 10 and a box starting at x 4, the start becomes 4, 4.
        b += (l - a) * (e - b) / (c - a);
        a = l;
    }
    // Finds the height at the right edge by going back from the end. The slope is unchanged by the
    // first clipping: with R at 8 the example gives 10 - 2 * 6 / 6 = 8.
    const float m = (R < c && c != a) ? e + (R - c) * (e - b) / (c - a) : e;
    const float cEnd = std::min(R, c);
    // Within the box's x range a straight segment misses only if both ends are above or both
    // below; with ends on different sides it must cross.
    if ((tp > b && tp > m) || (b >= Bt && m >= Bt)) return false;
    CollisionSpriteInfo info;
    int32_t sprite;
    if (!HasFrames(instance, &info, &sprite)) return false;
    if (info.kind == MASK_KIND_ROTATED_BOX) {
        OrientedBox box;
        Instance_GetRotatedBox(instance, &box);
        if (!OrientedBox_IntersectsLine(box, a, b, cEnd, m)) return false;
    }
    if (precise && info.kind == MASK_KIND_SKELETON && (instance->instanceFlags & INSTANCE_PRECISE_BOX) &&
        g_CollisionSkeleton.line)
        return g_CollisionSkeleton.line(instance, a, b, cEnd, m);
    if (!precise || !(instance->instanceFlags & INSTANCE_PRECISE_BOX) || !g_CollisionMasks.collideLine) return true;
    return g_CollisionMasks.collideLine(MaskPlacementOf(instance, sprite, true), NearestInt(a), NearestInt(b), NearestInt(cEnd),
                                        NearestInt(m));
}

// An instance never meets itself. With refreshing off, the first comparison uses the boxes as
// stored, so the caller must have brought them up to date.
bool Collision_Instance(CInstance* a, CInstance* b, bool refreshBoxes) {
    if (a == b || (a->instanceFlags & kNeverMeets) || (b->instanceFlags & kNeverMeets)) return false;
    if (refreshBoxes) {
        if (b->instanceFlags & INSTANCE_BBOX_DIRTY) Compute_BoundingBox(b, true);
        if (a->instanceFlags & INSTANCE_BBOX_DIRTY) Compute_BoundingBox(a, true);
    }
    const bool legacy = CollisionMasks_Legacy();
    const float u = legacy ? 1.0f : 0.0f;
    if (!(b->bboxLeft < a->bboxRight + u && a->bboxLeft < b->bboxRight + u && b->bboxTop < a->bboxBottom + u &&
          a->bboxTop < b->bboxBottom + u))
        return false;
    CollisionSpriteInfo ia, ib;
    int32_t sa, sb;
    if (!HasFrames(a, &ia, &sa) || !HasFrames(b, &ib, &sb)) return false;
    // A skeleton collides by its polygons (the first of the two that has one leads).
    if (g_CollisionSkeleton.instance && (ia.kind == MASK_KIND_SKELETON || ib.kind == MASK_KIND_SKELETON)) {
        CInstance* s = ia.kind == MASK_KIND_SKELETON ? a : b;
        CInstance* o = s == a ? b : a;
        // Preparing also looks at the skeleton's pose, which the dirty check above does not.
        // Either box may have changed by that, so they are compared once more before the polygons
        // are tested.
        Instance_PrepareForCollision(s, true);
        Instance_PrepareForCollision(o, true);
        const float t = legacy ? 1.0f : 0.0f;
        if (o->bboxLeft >= s->bboxRight + t || s->bboxLeft >= o->bboxRight + 1 || o->bboxTop >= s->bboxBottom + t ||
            s->bboxTop >= o->bboxBottom + 1)
            return false;
        return g_CollisionSkeleton.instance(s, o);
    }
    // One precise mask is enough to ask for the comparison of both masks.
    const bool precise = ia.kind == MASK_KIND_PRECISE || ib.kind == MASK_KIND_PRECISE;
    const bool turned = a->imageAngle != 0 || b->imageAngle != 0;
    // Turned boxes can lie apart even though their upright boxes overlap. For precise masks this
    // settles such pairs before the more costly pixel comparison.
    if (ia.kind == MASK_KIND_ROTATED_BOX || ib.kind == MASK_KIND_ROTATED_BOX || (precise && turned)) {
        OrientedBox oa, ob;
        Instance_GetRotatedBox(a, &oa);
        Instance_GetRotatedBox(b, &ob);
        if (!OrientedBox_Overlap(oa, ob)) return false;
    }
    // Positions go in unrounded here, unlike in the single-instance tests, and the hook is told
    // the mode.
    if (precise && g_CollisionMasks.collideMasks)
        return g_CollisionMasks.collideMasks(MaskPlacementOf(a, sa, false), MaskPlacementOf(b, sb, false), legacy);
    if (legacy) return true;
    // As in the rectangle test, a pixel centre must be covered. The slightly smaller constant lets
    // an overlap that starts exactly on a centre count it: from 10.5 to 11 the ends give 10 and
    // 11, while 0.5 on both sides would give 11 twice.
    if (std::floor(std::max(a->bboxLeft, b->bboxLeft) + 0.49999f) ==
        std::floor(std::min(a->bboxRight, b->bboxRight) + 0.5f))
        return false;
    if (std::floor(std::max(a->bboxTop, b->bboxTop) + 0.49999f) ==
        std::floor(std::min(a->bboxBottom, b->bboxBottom) + 0.5f))
        return false;
    return true;
}

// --- oriented boxes ---

void Instance_GetRotatedBox(const CInstance* instance, OrientedBox* box) {
    // Without a collision sprite the rectangle stays zero, and the four corners fall on one point.
    CollisionSpriteInfo info;
    int32_t sprite;
    float L = 0, T = 0, R = 0, B = 0;
    if (Instance_CollisionSprite(instance, &info, &sprite)) {
        if (info.nineSlice && g_CollisionMasks.scaledBox) {
            g_CollisionMasks.scaledBox(sprite, instance->imageXScale, instance->imageYScale, &L, &T, &R, &B);
        } else {
            ScaledRectangle(instance, sprite, info, false, &L, &T, &R, &B);
        }
    }
    // The sign is turned because y grows downwards; the corners then turn the same way as in the
    // upright box's computation.
    const float g = -instance->imageAngle * kBoxPi / 180.0f;
    const float c = std::cos(g), s = std::sin(g);
    // The corners go round the rectangle, so the first two edges meet at a right angle, as the
    // search for the axes relies on.
    const float us[4] = {L, R, R, L}, vs[4] = {T, T, B, B};
    for (int32_t i = 0; i < 4; ++i) {
        // The half pixel is taken off all corners alike, so it changes neither the size nor the
        // relation of two boxes built here.
        box->x[i] = instance->x - 0.5f + us[i] * c - vs[i] * s;
        box->y[i] = instance->y - 0.5f + us[i] * s + vs[i] * c;
    }
}

// Two convex shapes are apart exactly when some edge normal separates their projections, so the
// axes of both boxes are tried and one gap settles it. Boxes that merely touch count as apart.
bool OrientedBox_Overlap(const OrientedBox& a, const OrientedBox& b) {
    for (const OrientedBox* owner : {&a, &b}) {
        float ax[2], ay[2];
        const int32_t n = BoxAxes(*owner, ax, ay);
        for (int32_t i = 0; i < n; ++i) {
            float aLo, aHi, bLo, bHi;
            ProjectBox(a, ax[i], ay[i], &aLo, &aHi);
            ProjectBox(b, ax[i], ay[i], &bLo, &bHi);
            if (aHi <= bLo || aLo >= bHi) return false;
        }
    }
    return true;
}

bool OrientedBox_OverlapsEllipse(const OrientedBox& a, float cx, float cy, float rx, float ry) {
    // A flat ellipse is its axis, a segment: the stretch below would divide by zero.
    if (rx == 0) return OrientedBox_IntersectsLine(a, cx, cy - ry, cx, cy + ry);
    if (ry == 0) return OrientedBox_IntersectsLine(a, cx - rx, cy, cx + rx, cy);
    // Stretching x by this factor turns the ellipse into a circle: radii 10 and 5 give 0.5 and a
    // circle of radius 5. Box and centre are stretched alike, which keeps their relation.
    const float k = std::fabs(ry / rx);
    OrientedBox stretched = a;
    for (float& x : stretched.x) x *= k;
    const float scx = cx * k;
    const float radius = std::fabs(ry);
    float ax[2], ay[2];
    // The axes are taken after the stretch, since it changes the angles of the box's edges.
    const int32_t n = BoxAxes(stretched, ax, ay);
    for (int32_t i = 0; i < n; ++i) {
        float lo, hi;
        ProjectBox(stretched, ax[i], ay[i], &lo, &hi);
        const float p = scx * ax[i] + cy * ay[i];
        if (p - radius >= hi || p + radius <= lo) return false;
    }
    return true;
}

// Tries the box's axes first and the segment's own normal last. The last one is needed for a
// slanted segment that passes a corner while its range overlaps the box's on both box axes.
bool OrientedBox_IntersectsLine(const OrientedBox& a, float px, float py, float qx, float qy) {
    float ax[2], ay[2];
    const int32_t n = BoxAxes(a, ax, ay);
    for (int32_t i = 0; i < n; ++i) {
        float lo, hi;
        ProjectBox(a, ax[i], ay[i], &lo, &hi);
        const float s0 = px * ax[i] + py * ay[i], s1 = qx * ax[i] + qy * ay[i];
        if (hi <= std::min(s0, s1) || std::max(s0, s1) <= lo) return false;
    }
    // A zero-length segment is a point, which the box's own axes have placed already.
    const float nx = -(qy - py), ny = qx - px;
    const float length = std::sqrt(nx * nx + ny * ny);
    if (!(length > 0)) return true;
    float lo, hi;
    ProjectBox(a, nx / length, ny / length, &lo, &hi);
    // Along its own normal the whole segment is one value. It misses when all four corners lie on
    // one side of it, and touching a corner or edge is not enough.
    const float v = (px * nx + py * ny) / length;
    return !(hi <= v || v <= lo);
}

bool OrientedBox_ContainsPoint(const OrientedBox& a, float px, float py) {
    float ax[2], ay[2];
    const int32_t n = BoxAxes(a, ax, ay);
    if (n < 2) return false;  // a box without area holds no point strictly inside
    for (int32_t i = 0; i < n; ++i) {
        float lo, hi;
        ProjectBox(a, ax[i], ay[i], &lo, &hi);
        const float p = px * ax[i] + py * ay[i];
        // A point on the border is outside. NaN coordinates would pass these comparisons, but the
        // upright box test in Collision_InstancePoint has already refused them.
        if (p >= hi || p <= lo) return false;
    }
    return true;
}
