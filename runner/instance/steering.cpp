/*
 * Moves an instance toward a goal, one step at a time or as a planned path. The single-step
 * functions test places through Motion_PlaceFree and move the caller directly. The path functions
 * walk the real instance, collect its positions in a PlannedPath and leave the restoring to
 * RestoreWalker. Both potential planners share PotentialSearch and g_PotentialSettings. Directions
 * are in degrees, with 0 to the right and 90 up, while y grows downward.
 */
#include "runner/instance/steering.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "runner/instance/instance.h"
#include "runner/instance/movement_commands.h"
#include "runner/instance/path.h"

PotentialSettings g_PotentialSettings;

namespace steering_cpp {

constexpr float kPi = 3.1415927f;

float DistanceTo(const CInstance* self, float x, float y) {
    const float dx = x - self->x, dy = y - self->y;
    return std::sqrt(dx * dx + dy * dy);
}

// Turns to the point and moves onto it when it is free.
void MoveIfFree(CInstance* self, float x, float y, int32_t target, bool checkAll) {
    // Only the destination is tested, not the points on the way to it.
    if (!Motion_PlaceFree(self, x, y, target, checkAll)) return;
    // The direction is taken from the old position, so it must be set before the move.
    self->SetDirection(Motion_PointDirection(self->x, self->y, x, y));
    self->SetPosition(x, y);
}

// The direction search of a potential step, or the turn on the spot when it finds nothing.
void PotentialSearch(CInstance* self, float xgoal, float ygoal, float step, int32_t target, bool checkAll) {
    const float d = Motion_PointDirection(self->x, self->y, xgoal, ygoal);
    // Alternates sides while moving away from the goal's direction. With a goal at 90 and a
    // rotation step of 10 it tries 90, 80, 100, 70, 110 and so on, stopping short of the opposite
    // direction.
    for (float offset = 0; offset < 180; offset += g_PotentialSettings.rotationStep) {
        if (Motion_TryDirection(d - offset, self, step, target, checkAll)) return;
        if (Motion_TryDirection(d + offset, self, step, target, checkAll)) return;
    }
    // Turning brings other directions within the maximum rotation of the next step, so a blocked
    // walker can work its way round.
    if (g_PotentialSettings.rotateOnSpot) self->SetDirection(self->direction + g_PotentialSettings.maxRotation);
}

// Puts the walker back where a path computation found it.
struct RestoreWalker {
    CInstance* self;
    float x, y, direction;
    explicit RestoreWalker(CInstance* s) : self(s), x(s->x), y(s->y), direction(s->direction) {}
    ~RestoreWalker() {
        self->SetPosition(x, y);
        self->SetDirection(direction);
    }
};

// The points of a path being planned, with its length summed as the path sums it; written into
// the path once at the end (whatever the result), so a long plan costs no recomputation per step.
struct PlannedPath {
    CPath* path;
    std::vector<CPath::Point> points;
    float length = 0;

    PlannedPath(CPath* p, const CInstance* self) : path(p) { Add(self->x, self->y); }
    // Hands the collected points to the path on every way out of a planner, so a failed plan
    // leaves the part walked so far.
    ~PlannedPath() { path->LoadFromRecord(0, false, path->GetPrecision(), std::move(points)); }
    void Add(float x, float y) {
        if (!points.empty()) {
            const float dx = x - points.back().x, dy = y - points.back().y;
            length += std::sqrt(dx * dx + dy * dy);
        }
        points.push_back({x, y, 100});
    }
};

}  // namespace steering_cpp

using namespace steering_cpp;

void Motion_PotentialSettings(float maxRotation, float rotationStep, float lookAhead, bool rotateOnSpot) {
    // At least 1 each (NaN too): the search advances by the rotation step.
    auto atLeastOne = [](float v) { return v >= 1 ? v : 1.0f; };
    g_PotentialSettings = {atLeastOne(maxRotation), atLeastOne(rotationStep), atLeastOne(lookAhead), rotateOnSpot};
}

float Motion_PointDirection(float x1, float y1, float x2, float y2) {
    const float dx = x2 - x1, dy = y2 - y1;
    // Vertical directions are returned exactly, without rounding from atan2; two equal points give
    // 0.
    if (dx == 0) {
        if (dy > 0) return 270;
        if (dy < 0) return 90;
        return 0;
    }
    const float a = std::atan2(dy, dx) * 180.0f / kPi;
    // Flips the sign because y grows downward. For dx 1 and dy 1, atan2 gives 45 and the result is
    // 315; for dy -1 it gives -45 and the result is 45.
    return a <= 0 ? -a : 360 - a;
}

bool Motion_PlaceFree(CInstance* self, float x, float y, int32_t target, bool checkAll) {
    if (target == -3) return checkAll ? Command_PlaceEmpty(self, x, y, -3) : Command_PlaceFree(self, x, y);
    RValue t;
    t.InitReal(target);
    return Command_PlaceMeetingTarget(self, x, y, t) < 0;
}

// True means the goal was within reach of this step, even if the place was blocked and the
// instance did not move.
bool Motion_LinearStep(CInstance* self, float xgoal, float ygoal, float step, int32_t target, bool checkAll) {
    if (self->x == xgoal && self->y == ygoal) return true;
    const float distance = DistanceTo(self, xgoal, ygoal);
    float cx = xgoal, cy = ygoal;
    bool arrived = true;
    if (!(distance <= step)) {
        // From (0, 0) to (30, 40) with step 10 the distance is 50, so the next place is (6, 8).
        cx = self->x + (xgoal - self->x) * step / distance;
        cy = self->y + (ygoal - self->y) * step / distance;
        arrived = false;
    }
    MoveIfFree(self, cx, cy, target, checkAll);
    return arrived;
}

bool Motion_PotentialStep(CInstance* self, float xgoal, float ygoal, float step, int32_t target, bool checkAll) {
    if (self->x == xgoal && self->y == ygoal) return true;
    if (DistanceTo(self, xgoal, ygoal) <= step) {
        MoveIfFree(self, xgoal, ygoal, target, checkAll);
        return true;
    }
    PotentialSearch(self, xgoal, ygoal, step, target, checkAll);
    return false;
}

bool Motion_TryDirection(float direction, CInstance* self, float step, int32_t target, bool checkAll) {
    // fmod keeps the sign of its argument, so 360 is added and the remainder taken again: -30
    // becomes 330.
    const float current = std::fmod(std::fmod(self->direction, 360.0f) + 360.0f, 360.0f);
    const float wanted = std::fmod(std::fmod(direction, 360.0f) + 360.0f, 360.0f);
    float difference = std::fabs(current - wanted);
    // Takes the shorter way round: 350 and 10 differ by 340, which becomes 20.
    if (difference > 180) difference = 360 - difference;
    if (difference > g_PotentialSettings.maxRotation) return false;
    const float r = direction * kPi / 180.0f;
    const float c = std::cos(r), s = std::sin(r);
    // With step 4 and a look-ahead of 3, the place 12 away must be free as well as the one 4 away.
    // Nothing changes unless both are.
    const float ahead = step * g_PotentialSettings.lookAhead;
    if (!Motion_PlaceFree(self, self->x + c * ahead, self->y - s * ahead, target, checkAll)) return false;
    const float x = self->x + c * step, y = self->y - s * step;
    if (!Motion_PlaceFree(self, x, y, target, checkAll)) return false;
    self->SetDirection(direction);
    self->SetPosition(x, y);
    return true;
}

bool Motion_LinearPath(CInstance* self, CPath* path, float xgoal, float ygoal, float step, int32_t target,
                       bool checkAll) {
    // Returns before a PlannedPath exists, so the path keeps its points. The negated test also
    // rejects a NaN step.
    if (!path || !(step > 0)) return false;
    // Declared before the plan, so it is destroyed after it: the path is written first, then the
    // walker goes back.
    const RestoreWalker restore(self);
    PlannedPath plan(path, self);
    for (;;) {
        if (self->x == xgoal && self->y == ygoal) {
            plan.Add(xgoal, ygoal);
            return true;
        }
        const float distance = DistanceTo(self, xgoal, ygoal);
        const bool final = distance <= step;
        const float cx = final ? xgoal : self->x + (xgoal - self->x) * step / distance;
        const float cy = final ? ygoal : self->y + (ygoal - self->y) * step / distance;
        const float beforeX = self->x, beforeY = self->y;
        MoveIfFree(self, cx, cy, target, checkAll);
        // The goal ends the path even when the last move onto it was blocked.
        if (final) {
            plan.Add(xgoal, ygoal);
            return true;
        }
        // A blocked step would repeat unchanged forever, since this planner has no other direction
        // to try.
        if (self->x == beforeX && self->y == beforeY) return false;
        plan.Add(self->x, self->y);
    }
}

bool Motion_PotentialPath(CInstance* self, CPath* path, float xgoal, float ygoal, float step, float factor,
                          int32_t target, bool checkAll) {
    if (!path || !(factor >= 1) || !(step > 0)) return false;
    const RestoreWalker restore(self);
    // The limit on the walked length: a goal 100 away with factor 2 allows 200. A factor below 1
    // is refused above, as even a straight walk would exceed it.
    const float maxLength = DistanceTo(self, xgoal, ygoal) * factor;
    PlannedPath plan(path, self);
    float previousLength = plan.length;
    int32_t stuck = 0;
    for (;;) {
        if (self->x == xgoal && self->y == ygoal) {
            plan.Add(xgoal, ygoal);
            return true;
        }
        if (DistanceTo(self, xgoal, ygoal) <= step) {
            MoveIfFree(self, xgoal, ygoal, target, checkAll);
            plan.Add(xgoal, ygoal);
            return true;
        }
        PotentialSearch(self, xgoal, ygoal, step, target, checkAll);
        plan.Add(self->x, self->y);
        const float length = plan.length;
        // Not "length > max" alone: a NaN length (a goal no float reaches) ends the walk too.
        if (!(length <= maxLength)) return false;
        // Turning on the spot adds no length, so standing still is tolerated for 100 steps in a
        // row and the next one gives up. Any movement resets the count.
        if (length != previousLength) {
            stuck = 0;
        } else if (++stuck > 100) {
            return false;
        }
        previousLength = length;
    }
}
