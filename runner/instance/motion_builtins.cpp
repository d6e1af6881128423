/*
 * Script calls come in here, have their arguments unpacked through an ArgView, and either move the
 * calling instance or write a number to the result. Most movers only check self and pass on to a
 * movement command; the stepping mover, the random placement and the wrap do their own work,
 * testing places through the same commands before changing the position. Box-based code must
 * refresh an instance's bounding box before reading its edges, since the stored box may lag behind
 * the position. The shape tests share the two geometry helpers and touch no instance. Angles are
 * in degrees, and y grows downwards.
 */
#include "runner/instance/motion_builtins.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "runner/platform/random.h"
#include "runner/instance/builtin_support.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_services.h"
#include "runner/instance/movement_commands.h"
#include "runner/instance/object_type.h"
#include "runner/instance/room_state.h"
#include "runner/script/error/error.h"
#include "runner/script/value/ref_array.h"

using namespace instance_builtin;

namespace {

// Stands for "no distance": the answer for an unusable pair, and the starting value of the search
// in F_DistanceToObject, which therefore cannot return anything larger.
constexpr float kFarAway = 1000000.0f;

// Lets F_MoveAndCollide compare only real numbers with its special negative targets; references,
// arrays and other kinds skip that test and reach the collision query as they are.
bool IsPlainNumber(const RValue& v) {
    const uint32_t kind = v.Kind();
    return kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64;
}

}  // namespace

// Measures the gap on each axis, 0 where the boxes overlap or touch on it, then takes the
// diagonal. With a's right at 10 and b's left at 13, and a's bottom at 20 and b's top at 24, the
// gaps are -3 and -4 and the distance is 5; squaring drops the signs. Whether b is gone is not
// tested here, so F_DistanceToObject skips such candidates before calling.
float Instance_BoxDistance(CInstance* a, CInstance* b) {
    if (!a || a == b || a->IsGone() || !b) return kFarAway;
    RefreshBox(a);
    RefreshBox(b);
    float dx = 0, dy = 0;
    if (a->bboxRight < b->bboxLeft) dx = a->bboxRight - b->bboxLeft;
    else if (a->bboxLeft > b->bboxRight) dx = a->bboxLeft - b->bboxRight;
    if (a->bboxBottom < b->bboxTop) dy = a->bboxBottom - b->bboxTop;
    else if (a->bboxTop > b->bboxBottom) dy = a->bboxTop - b->bboxBottom;
    return std::sqrt(dx * dx + dy * dy);
}

// Writes the point as vertex 1 plus u times the edge to vertex 3 plus w times the edge to vertex
// 2, and accepts it when both weights are at least 0 and their sum is below 1. For (0,0), (4,0),
// (0,4), the point (1,1) gives u = w = 0.25 and is inside, while (2,2) gives 0.5 and 0.5 and is
// outside.
bool Geometry_PointInTriangle(float px, float py, float x1, float y1, float x2, float y2, float x3, float y3) {
    const float ex = x3 - x1, ey = y3 - y1;
    const float fx = x2 - x1, fy = y2 - y1;
    const float qx = px - x1, qy = py - y1;
    const float ee = ex * ex + ey * ey;
    const float ef = ex * fx + ey * fy;
    const float ep = ex * qx + ey * qy;
    const float ff = fx * fx + fy * fy;
    const float fp = fx * qx + fy * qy;
    // The divisor is built from dot products and not from a signed area, so the winding order of
    // the vertices does not affect the answer.
    const float inv = 1.0f / (ee * ff - ef * ef);
    const float u = (ff * ep - ef * fp) * inv;
    const float w = (ee * fp - ef * ep) * inv;
    return u >= 0 && w >= 0 && u + w < 1;
}

// The first point seeds both bounds, so count must be at least 1. The axis need not have unit
// length: results are scaled by its length and can be compared only with projections on the same
// axis.
void Geometry_ProjectPolygon(const float* points, int32_t count, float axisX, float axisY, float* min, float* max) {
    float lo = points[0] * axisX + points[1] * axisY;
    float hi = lo;
    for (int32_t i = 1; i < count; ++i) {
        const float d = points[2 * i] * axisX + points[2 * i + 1] * axisY;
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
    *min = lo;
    *max = hi;
}

// --- motion -----------------------------------------------------------------------------------

BUILTIN(F_MotionAdd) {
    ArgView a(argc, args);
    const float direction = a.Float(0);
    const float speed = a.Float(1);
    CInstance* instance = RequireSelf(self);
    if (!instance) return;
    // Converts degrees to radians. The sine is subtracted because y grows downwards: direction 90
    // with speed 2 lowers vspeed by 2, which is upwards on screen.
    const float radians = direction * std::numbers::pi_v<float> / 180.0f;
    instance->hspeed += std::cos(radians) * speed;
    instance->vspeed -= std::sin(radians) * speed;
    // The two components were written directly and not through setters, so speed and direction
    // must be worked out again from them.
    instance->ComputeSpeedAndDirection();
}

// Replaces the current motion, where F_MotionAdd adds a vector to it.
BUILTIN(F_MotionSet) {
    ArgView a(argc, args);
    const float direction = a.Float(0);
    const float speed = a.Float(1);
    CInstance* instance = RequireSelf(self);
    if (!instance) return;
    instance->SetDirection(direction);
    instance->SetSpeed(speed);
}

namespace {

// The stepping mover's state: the limits fixed at the start and the handles met so far.
struct CollideMove {
    CInstance* self;
    // Null until F_MoveAndCollide has resolved its third argument; it must be set before the first
    // TryMove, which dereferences it.
    const RValue* target;
    // A false flag leaves that axis unbounded, and its minimum and maximum are then ignored.
    bool limitX, limitY;
    float minX, maxX, minY, maxY;
    // Each handle appears once, in the order it was first met; the list becomes the script's
    // return value.
    std::vector<uint64_t> met;

    // With a start at x = 100 and a limit of 5 the range is 95 to 105, so a candidate of 110
    // becomes 105.
    float LimitX(float x) const { return !limitX ? x : (x < minX ? minX : std::min(x, maxX)); }
    float LimitY(float y) const { return !limitY ? y : (y < minY ? minY : std::min(y, maxY)); }

    // Moves self to the limited candidate when it meets nothing; otherwise notes what it met.
    bool TryMove(float x, float y) {
        // The limits apply before the collision test, so the place tested is exactly the place
        // self moves to. A candidate limited back to the current position still counts as a move
        // when nothing is met there.
        x = LimitX(x);
        y = LimitY(y);
        const int64_t hit = Command_PlaceMeetingTarget(self, x, y, *target);
        if (hit == -1) {
            self->SetPosition(x, y);
            return true;
        }
        if (std::find(met.begin(), met.end(), uint64_t(hit)) == met.end()) met.push_back(uint64_t(hit));
        return false;
    }
};

// Turns the collected handles into a script array of references; an empty list asks for an array
// of size 0. The array is filled before the previous value of result is released and replaced.
void SetHandleArray(RValue& result, const std::vector<uint64_t>& handles) {
    RefArray* array = RefArray_NewSized(int32_t(handles.size()));
    for (size_t i = 0; i < handles.size(); ++i) {
        RValue& element = array->elements[i];
        element.bits = handles[i];
        element.flags = 0;
        element.kind = VALUE_REF;
    }
    result.Free();
    RValue_InitArray(&result, array);
}

}  // namespace

// Splits the requested move into equal steps and walks them one by one. When a step is blocked it
// tries places to the side, at growing widths, and carries on from the first free one. What
// blocked any attempt is gathered in move.met and handed back as an array.
BUILTIN(F_MoveAndCollide) {
    ArgView a(argc, args);
    CInstance* instance = AsInstance(self);
    if (!instance) {
        Script_RuntimeError("Error:: move_and_collide::current self is not an instance");
        return;
    }
    CollideMove move{instance, nullptr, false, false, 0, 0, 0, 0, {}};
    // The destructor writes the result, so each return below this point still gives the script an
    // array, empty if nothing was met. It is declared after move and so is destroyed first, while
    // the list it reads still exists.
    struct Finish {
        RValue& result;
        CollideMove& move;
        ~Finish() { SetHandleArray(result, move.met); }
    } finish{result, move};

    const float dx = a.Float(0);
    const float dy = a.Float(1);
    auto given = [&](int32_t n) { return !a.IsUndefined(n); };
    const int32_t iterations = given(3) ? a.Int32(3) : 4;
    float xoff = 0, yoff = 0;
    if (argc >= 6) {
        if (given(4)) xoff = a.Float(4);
        if (given(5)) yoff = a.Float(5);
    }
    // Negative means no limit on that axis, and this stays so when the argument is missing or
    // undefined.
    float maxXMove = -1, maxYMove = -1;
    if (argc >= 8) {
        if (given(6)) maxXMove = a.Float(6);
        if (given(7)) maxYMove = a.Float(7);
    }

    // The target: -1 and -2 name self and other, written back into the argument.
    RValue target;
    // Without a third argument the target stays undefined and is passed to the collision query
    // like that.
    target.InitUndefined();
    if (argc > 2) {
        RValue& obj = a[2];
        if (IsPlainNumber(obj)) {
            const double value = obj.AsReal();
            if (value == -1) {
                obj.SetRealFromInt(instance->id);
            } else if (value == -2) {
                // When other is not an instance the argument keeps its value of -2.
                if (CInstance* otherInstance = AsInstance(other)) obj.SetRealFromInt(otherInstance->id);
            } else if (value == -4) {
                // A target of -4 ends the call before any movement, with an empty array.
                return;
            }
        }
        target = obj;  // a bitwise view: the argument outlives the call
    }
    move.target = &target;

    // If self already meets the target where it stands, nothing moves. This hit is not added to
    // the list, so the array is empty.
    if (Command_PlaceMeetingTarget(instance, instance->x, instance->y, target) != -1) return;
    const double epsilon = g_CompareEpsilon;
    // Both components must be tiny to stop here. A move along one axis alone goes on, and the
    // division by length below relies on the other being non-zero.
    if (std::fabs(dx) < epsilon && std::fabs(dy) < epsilon) return;

    // Limits are measured from the position before the first step, so they bound the total
    // displacement and not each step. A limit of 0 pins the axis, as minimum and maximum then both
    // equal the start.
    move.limitX = maxXMove >= 0;
    move.limitY = maxYMove >= 0;
    move.minX = instance->x - maxXMove;
    move.maxX = instance->x + maxXMove;
    move.minY = instance->y - maxYMove;
    move.maxY = instance->y + maxYMove;

    // With no offset given, blocked steps are tried on both sides at right angles to the move;
    // otherwise they lean only towards the given offset, reduced here to unit length.
    const bool sideways = xoff == 0 && yoff == 0;
    float ox = 0, oy = 0;
    if (!sideways) {
        const float offsetLength = std::sqrt(xoff * xoff + yoff * yoff);
        ox = xoff / offsetLength;
        oy = yoff / offsetLength;
    }
    const float length = std::sqrt(dx * dx + dy * dy);
    // A move that is not a finite length would only carry a non-finite position into self.
    if (!std::isfinite(length)) return;
    const float ux = dx / length, uy = dy / length;
    // Must come before the division that gives the step length. A move of length 8 with the
    // default 4 iterations has steps of 2.
    if (iterations <= 0) return;
    const float step = length / float(iterations);
    float remaining = length;
    // One over the square root of two. The sum of two perpendicular unit vectors times this has
    // length 1, so the narrowest sideways try is as long as a straight step.
    constexpr float c = 0.70710677f;

    // The widest sideways try shrinks by one with each pass, whether or not the pass was blocked:
    // with 4 iterations the passes allow 4, 3, 2 and 1.
    int32_t kMax = iterations;
    for (int32_t pass = 0; pass < iterations; ++pass, --kMax) {
        if (remaining <= 0) return;
        // Caps the step at what is left, so a straight step does not overshoot the requested
        // length.
        const float s = step > remaining ? remaining : step;
        const float x = instance->x, y = instance->y;
        if (move.TryMove(x + s * ux, y + s * uy)) {
            remaining -= s;
            continue;
        }
        bool moved = false;
        // For a move right with s = 2, k = 1 tries (+1.41, -1.41) and then (+1.41, +1.41); k = 2
        // keeps the forward part and doubles the sideways one to 2.83. The narrowest free place
        // wins. All tries start from the x and y saved at the top of the pass.
        for (int32_t k = 1; k <= kMax && !moved; ++k) {
            const float fk = float(k);
            if (sideways) {
                moved = move.TryMove(x + (ux + fk * uy) * c * s, y + (uy - fk * ux) * c * s) ||
                        move.TryMove(x + (ux - fk * uy) * c * s, y + (uy + fk * ux) * c * s);
            } else {
                moved = move.TryMove(x + (ux + fk * ox) * c * s, y + (uy + fk * oy) * c * s);
            }
            // A sideways move is charged by its width: with s = 2, a success at k = 3 uses up 6.
            // That can push remaining below 0, which the check at the top of the next pass treats
            // as finished.
            if (moved) remaining -= fk * s;
        }
        // Another pass would start from the same position with the same step and fewer widths, so
        // it would only repeat tries that have just failed.
        if (!moved) return;
    }
}

// The All and Solid forms of the bounce, contact and outside built-ins differ only in the last
// argument, true for all and false for solid.
BUILTIN(F_MoveBounceAll) {
    ArgView a(argc, args);
    const bool advanced = a.Bool(0);
    if (CInstance* instance = RequireSelf(self)) Command_MoveBounce(instance, advanced, true);
}

BUILTIN(F_MoveBounceSolid) {
    ArgView a(argc, args);
    const bool advanced = a.Bool(0);
    if (CInstance* instance = RequireSelf(self)) Command_MoveBounce(instance, advanced, false);
}

BUILTIN(F_MoveContactAll) {
    ArgView a(argc, args);
    const float direction = a.Float(0);
    const float maxDistance = a.Float(1);
    if (CInstance* instance = RequireSelf(self)) Command_MoveContact(instance, direction, maxDistance, true);
}

BUILTIN(F_MoveContactSolid) {
    ArgView a(argc, args);
    const float direction = a.Float(0);
    const float maxDistance = a.Float(1);
    if (CInstance* instance = RequireSelf(self)) Command_MoveContact(instance, direction, maxDistance, false);
}

BUILTIN(F_MoveOutsideAll) {
    ArgView a(argc, args);
    const float direction = a.Float(0);
    const float maxDistance = a.Float(1);
    if (CInstance* instance = RequireSelf(self)) Command_MoveOutside(instance, direction, maxDistance, true);
}

BUILTIN(F_MoveOutsideSolid) {
    ArgView a(argc, args);
    const float direction = a.Float(0);
    const float maxDistance = a.Float(1);
    if (CInstance* instance = RequireSelf(self)) Command_MoveOutside(instance, direction, maxDistance, false);
}

// Picks random positions that keep the bounding box inside the room and takes the first that
// Command_PlaceFree accepts. Without a running room or a calling instance nothing happens.
BUILTIN(F_MoveRandom) {
    ArgView a(argc, args);
    const int32_t hsnap = a.Int32(0);
    const int32_t vsnap = a.Int32(1);
    RoomState* room = RunningRoom();
    if (!room) return;
    CInstance* instance = RequireSelf(self);
    if (!instance) return;
    float xmin = 0, ymin = 0, xmax = float(room->width), ymax = float(room->height);
    // The range applies to the instance's position, so it is shifted by the distance from the
    // position to each box edge. In a room 640 wide, x = 100 with a box from 90 to 110 gives 10 to
    // 630. With neither sprite nor mask there is no box to fit, and the whole room is used.
    if (SpriteExists(instance->spriteIndex) || SpriteExists(instance->maskIndex)) {
        RefreshBox(instance);
        xmin = std::nearbyint(instance->x - instance->bboxLeft);
        xmax = std::nearbyint(float(room->width) + instance->x - instance->bboxRight);
        ymin = std::nearbyint(instance->y - instance->bboxTop);
        ymax = std::nearbyint(float(room->height) + instance->y - instance->bboxBottom);
    }
    // An empty range (a box as wide as the room) draws 0: the only place is the lower bound.
    auto draw = [](float lo, float hi, int32_t snap) {
        float v = lo + float(Random_Int(int32_t(hi - lo)));
        // Rounds down to a multiple of the snap counted from 0, not from lo: 45 with a snap of 16
        // becomes 32. A snap of 0 or less leaves the value alone.
        if (snap > 0) v = float(snap) * std::floor(v / float(snap));
        return v;
    };
    // Gives up after 100 occupied places and leaves self where it was, so a crowded room cannot
    // hang the game. Separate statements draw x before y, which fixes the order in which random
    // numbers are used.
    for (int32_t attempt = 0; attempt < 100; ++attempt) {
        const float nx = draw(xmin, xmax, hsnap);
        const float ny = draw(ymin, ymax, vsnap);
        if (Command_PlaceFree(instance, nx, ny)) {
            instance->SetPosition(nx, ny);
            return;
        }
    }
}

BUILTIN(F_MoveSnap) {
    ArgView a(argc, args);
    const float hsnap = a.Float(0);
    const float vsnap = a.Float(1);
    if (CInstance* instance = RequireSelf(self)) Command_MoveSnap(instance, hsnap, vsnap);
}

BUILTIN(F_MoveTowardsPoint) {
    ArgView a(argc, args);
    const float x = a.Float(0);
    const float y = a.Float(1);
    const float speed = a.Float(2);
    if (CInstance* instance = RequireSelf(self)) Command_MoveTowardsPoint(instance, x, y, speed);
}

// Shifts an instance that has left the room by more than the margin to the opposite side. With
// width 640 and margin 16, x = -20 becomes 652, still within the right-hand margin. It is one
// shift and not a modulo, so an instance many rooms away comes closer by one span per call.
BUILTIN(F_MoveWrap) {
    ArgView a(argc, args);
    const bool horizontal = a.Bool(0);
    const bool vertical = a.Bool(1);
    const float margin = a.Float(2);
    RoomState* room = RunningRoom();
    if (!room) return;
    CInstance* instance = RequireSelf(self);
    if (!instance) return;
    if (horizontal) {
        const float width = float(room->width);
        float x = instance->x;
        if (x < -margin) x = x + width + 2 * margin;
        if (x > width + margin) x = x - width - 2 * margin;
        // The position is set only when it changed. The vertical part below reads instance->x
        // afresh, so it keeps an x wrapped here.
        if (x != instance->x) instance->SetPosition(x, instance->y);
    }
    if (vertical) {
        const float height = float(room->height);
        float y = instance->y;
        if (y < -margin) y = y + height + 2 * margin;
        if (y > height + margin) y = y - height - 2 * margin;
        if (y != instance->y) instance->SetPosition(instance->x, y);
    }
}

// --- distances --------------------------------------------------------------------------------

BUILTIN(F_DistanceToPoint) {
    // Compares the point with the refreshed box of self in double precision; a point inside the
    // box or on its edge gives 0. Without a calling instance the result is not written.
    ArgView a(argc, args);
    const double x = a.Real(0);
    const double y = a.Real(1);
    CInstance* instance = RequireSelf(self);
    if (!instance) return;
    RefreshBox(instance);
    double dx = 0, dy = 0;
    if (x < instance->bboxLeft) dx = x - instance->bboxLeft;
    else if (x > instance->bboxRight) dx = x - instance->bboxRight;
    if (y < instance->bboxTop) dy = y - instance->bboxTop;
    else if (y > instance->bboxBottom) dy = y - instance->bboxBottom;
    result.SetReal(std::sqrt(dx * dx + dy * dy));
}

// no
BUILTIN(F_DistanceToObject) {
    ArgView a(argc, args);
    const int32_t target = a.Int32(0);
    CInstance* instance = RequireSelf(self);
    if (!instance) return;
    // Stays at this value when the target yields no usable candidate or only self, so scripts then
    // read 1000000.
    float best = kFarAway;
    InstanceIterator it;
    it.Init(target, self, other, false);
    for (QZObjectBase* object = it.Current(); object; it.Next(), object = it.Current()) {
        CInstance* candidate = AsInstance(object);
        if (!candidate || candidate->IsGone()) continue;
        const float d = candidate == instance ? kFarAway : Instance_BoxDistance(instance, candidate);
        best = std::min(best, d);
    }
    result.SetReal(best);
}

// --- shape tests ------------------------------------------------------------------------------

BUILTIN(F_PointInCircle) {
    ArgView a(argc, args);
    const float px = a.Float(0), py = a.Float(1);
    const float cx = a.Float(2), cy = a.Float(3), r = a.Float(4);
    const float dx = px - cx, dy = py - cy;
    // The rim counts as inside. A negative radius gives 0 for any point, as a square root is not
    // below zero.
    result.SetReal(std::sqrt(dx * dx + dy * dy) <= r ? 1 : 0);
}

BUILTIN(F_PointInRectangle) {
    ArgView a(argc, args);
    const float px = a.Float(0), py = a.Float(1);
    const float x1 = a.Float(2), y1 = a.Float(3);
    const float x2 = a.Float(4), y2 = a.Float(5);
    // All four edges count as inside. The corners are not sorted, so the first must be the top
    // left: with x1 above x2 no point can pass.
    result.SetReal(x1 <= px && px <= x2 && y1 <= py && py <= y2 ? 1 : 0);
}

BUILTIN(F_PointInTriangle) {
    ArgView a(argc, args);
    float v[8];
    for (int32_t i = 0; i < 8; ++i) v[i] = a.Float(i);
    result.SetReal(Geometry_PointInTriangle(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]) ? 1 : 0);
}

// Answers 1 when the first rectangle lies wholly in the second, 2 when they only overlap or touch,
// and 0 when apart. (0,0)-(4,4) against (0,0)-(10,10) gives 1, but swapped it gives 2. Corners may
// come in any order, as both are sorted first.
BUILTIN(F_RectangleInRectangle) {
    ArgView a(argc, args);
    float v[8];
    for (int32_t i = 0; i < 8; ++i) v[i] = a.Float(i);
    const float sl = std::min(v[0], v[2]), sr = std::max(v[0], v[2]);
    const float st = std::min(v[1], v[3]), sb = std::max(v[1], v[3]);
    const float dl = std::min(v[4], v[6]), dr = std::max(v[4], v[6]);
    const float dt = std::min(v[5], v[7]), db = std::max(v[5], v[7]);
    int32_t answer = 0;
    if (sl >= dl && sr <= dr && st >= dt && sb <= db) answer = 1;
    else if (sl <= dr && sr >= dl && st <= db && sb >= dt) answer = 2;
    result.SetReal(answer);
}

BUILTIN(F_RectangleInCircle) {
    ArgView a(argc, args);
    const float sx1 = a.Float(0), sy1 = a.Float(1);
    const float sx2 = a.Float(2), sy2 = a.Float(3);
    const float cx = a.Float(4), cy = a.Float(5), r = a.Float(6);
    const float r2 = r * r;
    auto within = [&](float x, float y) {
        const float dx = x - cx, dy = y - cy;
        return dx * dx + dy * dy <= r2;
    };
    // Clamps the centre to the rectangle to get its point nearest the circle; this expects the
    // first corner to be the top left. For (0,0)-(10,10) and a circle at (13,14) with radius 5
    // that point is (10,10), at squared distance 25, so they touch and the answer is 2. A circle
    // is convex, so four corners inside mean that the whole rectangle is.
    const float nx = std::min(sx2, std::max(sx1, cx));
    const float ny = std::min(sy2, std::max(sy1, cy));
    int32_t answer = 0;
    if (within(nx, ny))
        answer = within(sx1, sy1) && within(sx2, sy1) && within(sx2, sy2) && within(sx1, sy2) ? 1 : 2;
    result.SetReal(answer);
}

BUILTIN(F_RectangleInTriangle) {
    ArgView a(argc, args);
    float v[10];
    for (int32_t i = 0; i < 10; ++i) v[i] = a.Float(i);
    // Expands the two given corners to four, in order around the rectangle.
    const float rect[8] = {v[0], v[1], v[2], v[1], v[2], v[3], v[0], v[3]};
    const float tri[6] = {v[4], v[5], v[6], v[7], v[8], v[9]};
    int32_t inside = 0;
    for (int32_t i = 0; i < 4; ++i)
        if (Geometry_PointInTriangle(rect[2 * i], rect[2 * i + 1], tri[0], tri[1], tri[2], tri[3], tri[4], tri[5]))
            ++inside;
    // A triangle is convex, so four corners inside settle containment, and one to three already
    // prove an overlap. Only the case of no corner inside needs the axis test.
    if (inside == 4) return result.SetReal(1);
    if (inside > 0) return result.SetReal(2);
    // The candidate separating axes: the two of the rectangle, then a perpendicular to each
    // triangle edge. Two convex shapes are apart exactly when their projections are apart on one
    // of these.
    const float axes[5][2] = {{0, 1},
                              {1, 0},
                              {tri[1] - tri[3], tri[2] - tri[0]},
                              {tri[3] - tri[5], tri[4] - tri[2]},
                              {tri[5] - tri[1], tri[0] - tri[4]}};
    for (const auto& axis : axes) {
        float tmin, tmax, rmin, rmax;
        Geometry_ProjectPolygon(tri, 3, axis[0], axis[1], &tmin, &tmax);
        Geometry_ProjectPolygon(rect, 4, axis[0], axis[1], &rmin, &rmax);
        // Projections that merely touch count as apart here, unlike the edges in
        // F_RectangleInRectangle.
        if (tmin >= rmax || rmin >= tmax) return result.SetReal(0);
    }
    // Reached when no axis separates them although no corner is inside, for example when the
    // triangle lies wholly within the rectangle.
    result.SetReal(2);
}
