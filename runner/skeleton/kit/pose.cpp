// World transforms and constraints. A constraint changes applied values only (never the pose an
// animation keys), so it acts afresh on every update and mixes over the keyed pose.
#include "runner/skeleton/kit/pose.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace skel::pose {

namespace {

constexpr float kPi = 3.14159265358979323846f;
// Used both ways in what follows: multiplying turns degrees into radians, dividing turns radians
// into degrees.
constexpr float kDegRad = kPi / 180.0f;

// An angle in degrees brought within -180..180.
float Wrap(float degrees) {
    // fmod leaves a value between -360 and 360, so one correction is enough: 350 becomes -10 and
    // 540 becomes 180. Both 180 and -180 are left as they are.
    degrees = std::fmod(degrees, 360.0f);
    if (degrees > 180) degrees -= 360;
    if (degrees < -180) degrees += 360;
    return degrees;
}

// The world direction, in degrees, of the bone's first axis, which is the column (a, c).
float AxisAngle(const Affine& w) { return std::atan2(w.c, w.a) / kDegRad; }

// The world transform turned by r degrees about its own origin.
void Turn(Affine& w, float r) {
    const float cs = std::cos(r * kDegRad), sn = std::sin(r * kDegRad);
    // The old values are copied first, because the new a and b are written before c and d are
    // worked out from the old ones.
    const float a = w.a, b = w.b, c = w.c, d = w.d;
    w.a = cs * a - sn * c, w.b = cs * b - sn * d;
    w.c = sn * a + cs * c, w.d = sn * b + cs * d;
}

}  // namespace

// Gives the part of the parent's transform that a bone's own axes pass through. UpdateWorld,
// SetApplied and RotationToward all go through it, and that is what keeps the inverse calculations
// in step with the forward one.
Affine Inherited(const Affine& p, TransformMode mode, float rootX, float rootY) {
    if (mode == TransformMode::kNormal) return p;
    // Nothing of the parent's axes is kept, just the skeleton's scale. The bone still moves with
    // its parent, since UpdateWorld takes positions from the full parent transform.
    if (mode == TransformMode::kOnlyTranslation) return {rootX, 0, 0, rootY, 0, 0};
    const bool root = rootX != 0 && rootY != 0;
    Affine r = p;  // relative to the root, so scaling the whole skeleton still scales every bone
    if (root) r.a /= rootX, r.b /= rootX, r.c /= rootY, r.d /= rootY;
    const float length = std::sqrt(r.a * r.a + r.c * r.c);
    // A parent whose first axis has shrunk to nothing has no direction to work from, so its axes
    // are passed on as they are.
    if (length > 1e-6f) {
        const float cs = r.a / length, sn = r.c / length;
        if (mode == TransformMode::kNoRotationOrReflection) {
            // The parent's rotation turned back: its first axis lies along x; no mirror left.
            const float b = r.b * cs + r.d * sn, d = -r.b * sn + r.d * cs;
            // Taking the absolute value of d removes a mirror. The shear b stays, since it is
            // neither rotation nor reflection.
            r = {length, b, 0, std::fabs(d), 0, 0};
        } else {
            // The parent's axes made unit length and square; a mirror stays unless refused.
            const float det = r.a * r.d - r.b * r.c;
            // The second axis is the first turned by 90 degrees, which drops shear and scale. With
            // side at -1 it points the other way, keeping the parent's mirror in kNoScale.
            const float side = mode == TransformMode::kNoScale && det < 0 ? -1.0f : 1.0f;
            r = {cs, -sn * side, sn, cs * side, 0, 0};
        }
    }
    if (root) r.a *= rootX, r.b *= rootX, r.c *= rootY, r.d *= rootY;
    return r;
}

Affine WorldOf(const Bone& b) { return {b.a, b.b, b.c, b.d, b.worldX, b.worldY}; }

// A bone without a parent hangs from the skeleton's scale, placed at the origin.
Affine ParentOf(const Skeleton& s, const Bone& b) {
    return b.parent ? WorldOf(*b.parent) : Affine{s.scaleX, 0, 0, s.scaleY, 0, 0};
}

// Recomputes all bones from their applied values in one pass. A parent must come before its
// children in s.bones, because a child reads the world values its parent received in this same
// pass.
void UpdateWorld(Skeleton& s) {
    for (auto& bone : s.bones) {
        Bone& b = *bone;
        const Affine p = ParentOf(s, b);
        // rx is the angle of the first axis, and ry that of the second measured from its unsheared
        // place. With rotation 90 and no shear or scale, the axes become (0, 1) and (-1, 0).
        const float rx = (b.appliedRotation + b.ashearX) * kDegRad, ry = (b.appliedRotation + b.ashearY) * kDegRad;
        const float la = std::cos(rx) * b.ascaleX, lb = -std::sin(ry) * b.ascaleY;
        const float lc = std::sin(rx) * b.ascaleX, ld = std::cos(ry) * b.ascaleY;
        const Affine q = Inherited(p, b.data->transformMode, s.scaleX, s.scaleY);
        b.a = q.a * la + q.b * lc;
        b.b = q.a * lb + q.b * ld;
        b.c = q.c * la + q.d * lc;
        b.d = q.c * lb + q.d * ld;
        // The position uses the full parent p, not q, so the transform mode affects the axes but
        // not where the bone sits.
        b.worldX = p.a * b.ax + p.b * b.ay + p.x;
        b.worldY = p.c * b.ax + p.d * b.ay + p.y;
    }
}

// The inverse of UpdateWorld: finds the applied values that would give the world transform w. It
// leaves the world fields alone, so UpdateWorld has to follow before they are read again.
void SetApplied(const Skeleton& s, Bone& b, const Affine& w) {
    const Affine p = ParentOf(s, b);
    const float pdet = p.a * p.d - p.b * p.c;
    // A flattened parent cannot be inverted, so the applied position is left alone.
    if (std::fabs(pdet) > 1e-12f) {
        const float dx = w.x - p.x, dy = w.y - p.y;
        b.ax = (dx * p.d - dy * p.b) / pdet;
        b.ay = (dy * p.a - dx * p.c) / pdet;
    }
    const Affine q = Inherited(p, b.data->transformMode, s.scaleX, s.scaleY);
    const float qdet = q.a * q.d - q.b * q.c;
    if (std::fabs(qdet) <= 1e-12f) return;
    // The inverse of q times w, which gives the bone's local axes as the columns (la, lc) and (lb,
    // ld).
    const float la = (q.d * w.a - q.b * w.c) / qdet, lb = (q.d * w.b - q.b * w.d) / qdet;
    const float lc = (q.a * w.c - q.c * w.a) / qdet, ld = (q.a * w.d - q.c * w.b) / qdet;
    const float sx = std::sqrt(la * la + lc * lc);
    if (sx <= 1e-6f) return;
    const float det = la * ld - lb * lc;
    // A mirror is expressed as a negative scale on the second axis, since sx is a length and
    // cannot be negative.
    const float sy = (det < 0 ? -1.0f : 1.0f) * std::sqrt(lb * lb + ld * ld);
    const float rx = std::atan2(lc, la) / kDegRad;
    // Dividing by sy also undoes its sign, so that a mirrored axis still gives the angle
    // UpdateWorld would need.
    const float ry = sy != 0 ? std::atan2(-lb / sy, ld / sy) / kDegRad : rx;
    b.appliedRotation = rx;
    // rx already holds rotation and first-axis shear together. Clearing ashearX keeps it from
    // being added twice, and ashearY becomes the difference between the two angles.
    b.ashearX = 0;
    b.ascaleX = sx;
    b.ascaleY = sy;
    b.ashearY = Wrap(ry - rx);
}

// The applied rotation at which the bone's first axis would point along the world direction (dx,
// dy).
float RotationToward(const Skeleton& s, const Bone& b, float dx, float dy) {
    const Affine q = Inherited(ParentOf(s, b), b.data->transformMode, s.scaleX, s.scaleY);
    const float det = q.a * q.d - q.b * q.c;
    // Returning the current rotation means Mix then sees no difference and the bone stays as it
    // is.
    if (std::fabs(det) <= 1e-12f) return b.appliedRotation;
    const float lx = (q.d * dx - q.b * dy) / det, ly = (q.a * dy - q.c * dx) / det;
    // UpdateWorld adds ashearX to the rotation, so it is taken off here.
    return std::atan2(ly, lx) / kDegRad - b.ashearX;
}

// --- IK ---

namespace {

// Turns the shorter way round: from 170 to -170 the difference of -340 wraps to 20, so a mix of
// 0.5 gives 180.
void Mix(float& applied, float wanted, float mix) { applied += Wrap(wanted - applied) * mix; }

// Changes applied values only, so the result reaches the world fields at the next UpdateWorld.
void IkOne(Skeleton& s, Bone& bone, float tx, float ty, const IkConstraint& c) {
    const float dx = tx - bone.worldX, dy = ty - bone.worldY;
    // A target at the bone's own origin gives no direction to aim at.
    if (dx == 0 && dy == 0) return;
    Mix(bone.appliedRotation, RotationToward(s, bone, dx, dy), c.mix);
    const float length = bone.data->length * std::sqrt(bone.a * bone.a + bone.c * bone.c);
    if (length > 1e-6f && (c.compress || c.stretch)) {
        const float ratio = std::sqrt(dx * dx + dy * dy) / length;
        if ((c.compress && ratio < 1) || (c.stretch && ratio > 1)) {
            // With a world length of 100, a target 150 away and a mix of 0.5, ratio is 1.5 and the
            // scale 1.25.
            const float scale = 1 + (ratio - 1) * c.mix;
            bone.ascaleX *= scale;
            if (c.data->uniform) bone.ascaleY *= scale;
        }
    }
}

void IkTwo(Skeleton& s, Bone& parent, Bone& child, float tx, float ty, const IkConstraint& c) {
    const float px = parent.worldX, py = parent.worldY;
    // The first length is measured between the two origins, because the child may sit anywhere
    // relative to the parent, not just at the parent's tip.
    const float l1 = std::hypot(child.worldX - px, child.worldY - py);
    const float l2 = child.data->length * std::sqrt(child.a * child.a + child.c * child.c);
    // Without two usable lengths there is no triangle to solve, and the later division by l1 * l2
    // would fail. The parent alone then aims at the target.
    if (l1 < 1e-6f || l2 < 1e-6f) {
        IkOne(s, parent, tx, ty, c);
        return;
    }
    float d = std::hypot(tx - px, ty - py);
    // The distance covered with the chain straight. Softness takes over below it: with reach 100,
    // softness 10 and a target 100 away, d becomes 100 - 10 * exp(-1), about 96.3.
    const float reach = l1 + l2;
    if (c.stretch && d > reach && parent.data->length > 0) {
        // For a reach of 100, a target 120 away and a full mix, the parent scales by 1.2.
        parent.ascaleX *= 1 + (d / reach - 1) * c.mix;
        if (c.data->uniform) parent.ascaleY *= 1 + (d / reach - 1) * c.mix;
    }
    // Softness eases the last stretch of the reach, so the chain does not snap straight.
    if (c.softness > 0 && d > reach - c.softness) d = reach - c.softness * std::exp(-(d - (reach - c.softness)) / c.softness);
    // A mirrored parent space bends the other way round.
    const Affine pp = ParentOf(s, parent);
    const float bend = float(c.bendDirection) * (pp.a * pp.d - pp.b * pp.c < 0 ? -1.0f : 1.0f);
    // The law of cosines for the bend at the child: lengths 30 and 40 with d 50 give 0, a right
    // angle. The clamp covers targets out of reach, too far or too near, where acos would return
    // NaN.
    const float cosine = std::clamp((d * d - l1 * l1 - l2 * l2) / (2 * l1 * l2), -1.0f, 1.0f);
    const float a2 = std::acos(cosine) * bend;
    // The direction to the target, less the angle that the bent child adds. With lengths 30 and 40
    // and a right-angle bend, that angle is atan2(40, 30), about 53 degrees.
    const float a1 = std::atan2(ty - py, tx - px) - std::atan2(l2 * std::sin(a2), l1 + l2 * std::cos(a2));
    // The parent turns so that its child lies along a1 (the child need not lie on its axis).
    const float offset = std::atan2(child.worldY - py, child.worldX - px) - std::atan2(parent.c, parent.a);
    const float axis = a1 - offset;
    Mix(parent.appliedRotation, RotationToward(s, parent, std::cos(axis), std::sin(axis)), c.mix);
    // The child's rotation is found relative to its parent, so the parent's new rotation must
    // reach the world values before the next line.
    UpdateWorld(s);
    Mix(child.appliedRotation, RotationToward(s, child, std::cos(a1 + a2), std::sin(a1 + a2)), c.mix);
}

}  // namespace

// A constraint holds setup data, and the live bone is found under the same index in the skeleton.
// One bone aims, two bend, and bones past the second are not touched. UpdateWorld must run
// afterwards for the last change to show.
void ApplyIk(Skeleton& s, const IkConstraint& c) {
    if (c.mix == 0 || !c.data->target || c.data->bones.empty()) return;
    const Bone& target = *s.bones[size_t(c.data->target->index)];
    Bone& first = *s.bones[size_t(c.data->bones[0]->index)];
    if (c.data->bones.size() == 1)
        IkOne(s, first, target.worldX, target.worldY, c);
    else
        IkTwo(s, first, *s.bones[size_t(c.data->bones[1]->index)], target.worldX, target.worldY, c);
}

// --- transform ---

void ApplyTransform(Skeleton& s, const TransformConstraint& c) {
    const TransformConstraintData& d = *c.data;
    if (!d.target) return;
    const Bone& target = *s.bones[size_t(d.target->index)];
    // Each bone ends with an UpdateWorld, so a later bone that is a child of an earlier one starts
    // from its moved parent.
    for (const BoneData* bd : d.bones) {
        Bone& bone = *s.bones[size_t(bd->index)];
        if (d.local) {
            // In the bones' own terms: applied values move toward (or by) the target's.
            const float rotation = target.appliedRotation + d.offsetRotation;
            if (d.relative) {
                bone.appliedRotation += rotation * c.mixRotate;
                bone.ax += (target.ax + d.offsetX) * c.mixX;
                bone.ay += (target.ay + d.offsetY) * c.mixY;
                // Scale counts from 1, which means no change: a target scale of 1.5 with a mix of
                // 0.5 multiplies by 1.25.
                bone.ascaleX *= 1 + (target.ascaleX - 1 + d.offsetScaleX) * c.mixScaleX;
                bone.ascaleY *= 1 + (target.ascaleY - 1 + d.offsetScaleY) * c.mixScaleY;
                bone.ashearY += (target.ashearY + d.offsetShearY) * c.mixShearY;
            } else {
                Mix(bone.appliedRotation, rotation, c.mixRotate);
                bone.ax += (target.ax + d.offsetX - bone.ax) * c.mixX;
                bone.ay += (target.ay + d.offsetY - bone.ay) * c.mixY;
                bone.ascaleX += (target.ascaleX + d.offsetScaleX - bone.ascaleX) * c.mixScaleX;
                bone.ascaleY += (target.ascaleY + d.offsetScaleY - bone.ascaleY) * c.mixScaleY;
                Mix(bone.ashearY, target.ashearY + d.offsetShearY, c.mixShearY);
            }
            UpdateWorld(s);
            continue;
        }
        const Affine t = WorldOf(target);
        Affine w = WorldOf(bone);
        // In a mirrored target, angles run the other way, so the angular offsets change sign with
        // it.
        const float mirror = t.a * t.d - t.b * t.c < 0 ? -1.0f : 1.0f;
        const float offsetRotation = d.offsetRotation * mirror, offsetShear = d.offsetShearY * mirror;
        if (c.mixRotate != 0) {
            // Relative mode adds the target's angle on top of the bone's own. Otherwise r is the
            // shortest turn from the bone to the target.
            const float r = d.relative ? AxisAngle(t) + offsetRotation : Wrap(AxisAngle(t) - AxisAngle(w) + offsetRotation);
            Turn(w, r * c.mixRotate);
        }
        if (c.mixX != 0 || c.mixY != 0) {
            // The offset is given along the target's own axes, so it turns and scales with the
            // target.
            const float ox = d.offsetX * t.a + d.offsetY * t.b + t.x, oy = d.offsetX * t.c + d.offsetY * t.d + t.y;
            w.x += (d.relative ? ox : ox - w.x) * c.mixX;
            w.y += (d.relative ? oy : oy - w.y) * c.mixY;
        }
        // Changes the length of one axis and keeps its direction. From 2 toward 4 at a mix of 0.5
        // gives 3, while relative mode gives 2 * (1 + 3 * 0.5) = 5.
        auto scaleColumn = [&](float& x, float& y, float targetScale, float offset, float mix) {
            const float now = std::sqrt(x * x + y * y);
            // An axis of no length has no direction to scale along, and dividing by now would
            // fail.
            if (now <= 1e-6f || mix == 0) return;
            const float wanted = d.relative ? now * (1 + (targetScale - 1 + offset) * mix) : now + (targetScale - now + offset) * mix;
            x *= wanted / now, y *= wanted / now;
        };
        scaleColumn(w.a, w.c, std::sqrt(t.a * t.a + t.c * t.c), d.offsetScaleX, c.mixScaleX);
        scaleColumn(w.b, w.d, std::sqrt(t.b * t.b + t.d * t.d), d.offsetScaleY, c.mixScaleY);
        if (c.mixShearY != 0) {
            // The angle between the axes, as the target has it.
            const float by = std::atan2(w.d, w.b) / kDegRad;
            const float targetShear = std::atan2(t.d, t.b) / kDegRad - AxisAngle(t);
            // Measured after the turn above, so the rotation already mixed in is accounted for.
            const float shear = by - AxisAngle(w);
            // Unsheared axes are 90 degrees apart, so relative mode takes off 90 to leave the
            // target's shear alone.
            const float r = d.relative ? targetShear - 90 + offsetShear : Wrap(targetShear - shear + offsetShear);
            // Only the second axis turns, and it keeps its length, so the scale set above
            // survives.
            const float turned = (by + r * c.mixShearY) * kDegRad, length = std::sqrt(w.b * w.b + w.d * w.d);
            w.b = std::cos(turned) * length, w.d = std::sin(turned) * length;
        }
        // The work was done in world space. Storing it as applied values lets the next UpdateWorld
        // reproduce it and carry it to the children.
        SetApplied(s, bone, w);
        UpdateWorld(s);
    }
}

// --- path ---

namespace {

// The path in world space as a polyline with the distance along it at each point.
struct Rail {
    // Three parallel lists, with at rising from 0 and never falling, which the binary search in At
    // relies on.
    std::vector<float> x, y, at;
    bool closed = false;
    float Length() const { return at.empty() ? 0 : at.back(); }
    // The point at a distance along it, and the direction there (beyond the ends of an open
    // path, along the end's direction).
    void At(float distance, float* px, float* py, float* angle) const {
        const size_t n = at.size();
        if (n < 2) {
            *px = n ? x[0] : 0, *py = n ? y[0] : 0, *angle = 0;
            return;
        }
        const float length = Length();
        // fmod keeps the sign, so the length is added and the remainder taken again: -10 on a path
        // of 100 becomes 90.
        if (closed && length > 0) distance = std::fmod(std::fmod(distance, length) + length, length);
        size_t i = size_t(std::upper_bound(at.begin(), at.end(), distance) - at.begin());
        // Keeps i - 1 and i valid at both ends. With points at 0, 10 and 20, a distance of 25 uses
        // the last segment with t = 1.5, which carries on in a straight line past the end.
        i = std::clamp<size_t>(i, 1, n - 1);
        const float span = at[i] - at[i - 1];
        // Repeated points give a span of zero, where t stays 0 rather than dividing by it.
        const float t = span > 0 ? (distance - at[i - 1]) / span : 0;
        *px = x[i - 1] + (x[i] - x[i - 1]) * t;
        *py = y[i - 1] + (y[i] - y[i - 1]) * t;
        *angle = std::atan2(y[i] - y[i - 1], x[i] - x[i - 1]) / kDegRad;
    }
};

Rail RailOf(const Slot& slot, const PathAttachment& path) {
    Rail r;
    r.closed = path.closed;
    std::vector<float> w(size_t(path.WorldVerticesLength()));
    // A curve needs two points of six floats each. With fewer the rail stays empty, its length is
    // 0 and ApplyPath stops.
    if (w.size() < 12) return r;
    path.ComputeWorldVertices(slot, w.data());
    // Each point is its in handle, itself and its out handle.
    const size_t points = w.size() / 6, curves = path.closed ? points : points - 1;
    auto vertex = [&](size_t k, float* vx, float* vy) {
        k %= points * 3;
        *vx = w[k * 2], *vy = w[k * 2 + 1];
    };
    constexpr int kSteps = 24;
    for (size_t c = 0; c < curves; ++c) {
        float x1, y1, cx1, cy1, cx2, cy2, x2, y2;
        // For curve c these are its start point, that point's out handle, the next point's in
        // handle and the next point.
        vertex(c * 3 + 1, &x1, &y1);
        vertex(c * 3 + 2, &cx1, &cy1);
        vertex(c * 3 + 3, &cx2, &cy2);
        vertex(c * 3 + 4, &x2, &y2);
        // Later curves start at step 1, since their step 0 would repeat the previous curve's end.
        // Two curves give 49 points.
        for (int k = c == 0 ? 0 : 1; k <= kSteps; ++k) {
            const float t = float(k) / kSteps, u = 1 - t;
            const float px = u * u * u * x1 + 3 * u * u * t * cx1 + 3 * u * t * t * cx2 + t * t * t * x2;
            const float py = u * u * u * y1 + 3 * u * u * t * cy1 + 3 * u * t * t * cy2 + t * t * t * y2;
            // The distance must be pushed before the point, while x.back() and y.back() are still
            // the previous one. It adds up straight pieces, so it comes close to the curve's true
            // length.
            r.at.push_back(r.x.empty() ? 0 : r.at.back() + std::hypot(px - r.x.back(), py - r.y.back()));
            r.x.push_back(px), r.y.push_back(py);
        }
    }
    return r;
}

}  // namespace

// Lays the bones out along the path held by the target slot. It works in world space, so world
// values must be current on entry, and it does nothing if that slot shows no path.
void ApplyPath(Skeleton& s, const PathConstraint& c) {
    const PathConstraintData& d = *c.data;
    if (!d.target || d.bones.empty() || (c.mixRotate == 0 && c.mixX == 0 && c.mixY == 0)) return;
    const Slot& slot = *s.slots[size_t(d.target->index)];
    if (!slot.attachment || slot.attachment->type != AttachmentType::kPath) return;
    const Rail rail = RailOf(slot, *static_cast<const PathAttachment*>(slot.attachment));
    const float length = rail.Length();
    if (length <= 0) return;
    // Where each bone goes along the path.
    std::vector<float> lengths;
    float total = 0;
    for (const BoneData* bd : d.bones) {
        const Bone& b = *s.bones[size_t(bd->index)];
        // All lengths are measured before any bone moves, so scaling one bone does not alter the
        // spacing of those after it.
        lengths.push_back(bd->length * std::sqrt(b.a * b.a + b.c * b.c));
        total += lengths.back();
    }
    // One more place than there are bones, so the last bone also has a next point to aim at.
    std::vector<float> at(d.bones.size() + 1);
    at[0] = d.positionMode == PositionMode::kPercent ? c.position * length : c.position;
    for (size_t i = 0; i < d.bones.size(); ++i) {
        float space = c.spacing;
        if (d.spacingMode == SpacingMode::kLength) space += lengths[i];
        if (d.spacingMode == SpacingMode::kPercent) space *= length;
        // Shares the path out by bone length: on a path of 200 with a spacing of 1, bones of 30
        // and 50 get 75 and 125. In kLength mode the spacing is instead a gap added to the bone's
        // own length.
        if (d.spacingMode == SpacingMode::kProportional) space *= total > 0 ? length * lengths[i] / total : 0;
        at[i + 1] = at[i] + space;
    }
    for (size_t i = 0; i < d.bones.size(); ++i) {
        Bone& bone = *s.bones[size_t(d.bones[i]->index)];
        float px, py, angle, nx, ny, nextAngle;
        rail.At(at[i], &px, &py, &angle);
        rail.At(at[i + 1], &nx, &ny, &nextAngle);
        Affine w = WorldOf(bone);
        w.x += (px - w.x) * c.mixX;
        w.y += (py - w.y) * c.mixY;
        if (c.mixRotate != 0) {
            float wanted = angle;
            // Outside tangent mode the bone aims at the next place, which makes a chain. If both
            // places coincide there is no direction between them, and the path's own is kept.
            if (d.rotateMode != RotateMode::kTangent && (nx != px || ny != py)) wanted = std::atan2(ny - py, nx - px) / kDegRad;
            Turn(w, Wrap(wanted + d.offsetRotation - AxisAngle(w)) * c.mixRotate);
            if (d.rotateMode == RotateMode::kChainScale && lengths[i] > 1e-6f) {
                // Scales the bone to span the gap to the next place: a gap of 45 for a length of
                // 30 gives 1.5 at a full mix. Only the first axis changes, so the bone does not
                // get thicker.
                const float scale = 1 + (std::hypot(nx - px, ny - py) / lengths[i] - 1) * c.mixRotate;
                w.a *= scale, w.c *= scale;
            }
        }
        SetApplied(s, bone, w);
        // Run per bone, so that a child read in the next round already includes its parent's move
        // and w starts from the right place.
        UpdateWorld(s);
    }
}

}  // namespace skel::pose
