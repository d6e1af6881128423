// The collision-event pass of the frame: every instance queued since the last pass (moved,
// changed, or still overlapping something) is searched for once in the collision index; each
// pair whose objects have a collision event for each other gets both events, and a pair with a
// solid instance is put back before the events and moved again afterwards when it can be.
#pragma once

#include <cstdint>

class CInstance;

void HandleCollision();

// The pass number instances record when examined; starts at 1 so that a fresh instance (stamp 0)
// is never taken for one examined already.
extern int32_t g_CollisionPassNumber;

struct CollisionPassCounters {
    int64_t tests = 0;
    int64_t collisions = 0;
};
// Of the last pass (the query counters are reset after the query phase, as the pairs are
// answered).
extern CollisionPassCounters g_CollisionPassCounters;
