// The per-instance motion step: friction and gravity on the speed, and the advance along a path.
#include <cmath>
#include <numbers>

#include "runner/instance/instance.h"
#include "runner/instance/path.h"
#include "runner/instance/path_table.h"

namespace {

struct PathPoint {
    float x = 0, y = 0, factor = 100;
};

// Looked up at each call: an event run between two calls may have deleted the path.
PathPoint PointAt(int32_t path, float t) {
    const CPath* p = Path_FromIndex(path);
    if (!p) return PathPoint{};
    const CPath::ComputedPoint at = p->GetPosition(t);
    return PathPoint{at.x, at.y, at.speed};
}

}  // namespace

void CInstance::ApplyFrictionAndGravity() {
    if (friction != 0) {
        const float s = speed;
        const float next = s > 0 ? s - friction : s + friction;
        if ((s > 0 && next < 0) || (s < 0 && next > 0)) {
            // Friction stops the instance; it never turns it round.
            speed = 0;
            ComputeHVSpeed();
        } else if (s != 0 && next != s) {
            speed = next;
            ComputeHVSpeed();
        }
    }
    if (gravity != 0) {
        const float r = gravityDirection * std::numbers::pi_v<float> / 180.0f;
        hspeed += std::cos(r) * gravity;
        vspeed -= std::sin(r) * gravity;
        ComputeSpeedAndDirection();
    }
}

bool CInstance::AdvancePath() {
    if (!pathRecord) return false;
    const int32_t path = pathRecord->pathIndex;
    const CPath* followed = Path_FromIndex(path);
    if (!followed) return false;
    const float length = followed->GetLength();
    InstancePathRecord& record = *pathRecord;
    // A scale of 0 (the record's default when a script set path fields without starting a
    // path) shrinks the path to a point: like a path without length, it is not followed.
    if (!(length > 0) || record.pathScale == 0) return false;

    const float o = record.pathOrientation * std::numbers::pi_v<float> / 180.0f;
    const PathPoint here = PointAt(path, record.pathPosition);
    SetPathPosition(record.pathPosition + record.pathSpeed * (here.factor / (100.0f * record.pathScale)) / length);

    const float p = record.pathPosition;
    const float v = record.pathSpeed;
    bool reachedEnd = false;
    if (!(p > 0 && p < 1)) {
        reachedEnd = v != 0;
        const bool farEnd = p > 1 || (p == 1 && v > 0);
        const bool nearEnd = p < 0 || (p == 0 && v < 0);
        switch (record.pathEndAction) {
        case 0:
            if (farEnd || nearEnd) {
                record.pathPosition = farEnd ? 1.0f : 0.0f;
                record.pathIndex = -1;
            }
            break;
        case 1:
            if (farEnd) record.pathPosition -= 1;
            else if (nearEnd) record.pathPosition += 1;
            break;
        case 2:
            if (farEnd || nearEnd) {
                const PathPoint start = PointAt(path, 0), end = PointAt(path, 1);
                const float dx = end.x - start.x, dy = end.y - start.y;
                const float shiftX = (std::cos(o) * dx + std::sin(o) * dy) * record.pathScale;
                const float shiftY = (std::cos(o) * dy - std::sin(o) * dx) * record.pathScale;
                const float sign = farEnd ? 1.0f : -1.0f;
                record.pathXOffset += sign * shiftX;
                record.pathYOffset += sign * shiftY;
                record.pathPosition -= sign;
            }
            break;
        case 3:
            if (farEnd) {
                record.pathSpeed = -std::fabs(v);
                record.pathPosition = 2 - p;
            } else if (nearEnd) {
                record.pathSpeed = std::fabs(v);
                record.pathPosition = -p;
            }
            break;
        default:
            record.pathPosition = 1;
            record.pathIndex = -1;
            break;
        }
    }

    // The target: the path turned counter-clockwise by the orientation and scaled about its
    // first point, placed at the offsets.
    const PathPoint at = PointAt(path, record.pathPosition);
    const PathPoint start = PointAt(path, 0);
    const float qx = at.x - start.x, qy = at.y - start.y;
    const float tx = (std::cos(o) * qx + std::sin(o) * qy) * record.pathScale + record.pathXOffset;
    const float ty = (std::cos(o) * qy - std::sin(o) * qx) * record.pathScale + record.pathYOffset;
    // The direction follows this step's movement; the speeds end at 0 so the motion phase adds
    // nothing on top of the path.
    SetHSpeed(tx - x);
    SetVSpeed(ty - y);
    if (speed != 0) SetSpeed(0);
    SetPosition(tx, ty);
    return reachedEnd;
}
