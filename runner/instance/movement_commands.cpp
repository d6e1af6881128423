/*
 * Finds the nearest or furthest instance by one shared scan, and moves instances by changing their
 * speed or position through their setters. Whatever depends on collision shapes is forwarded
 * through a global table of function pointers, read anew at each call, so replacing an entry takes
 * effect at once.
 */
#include "runner/instance/movement_commands.h"

#include <cfloat>
#include <cmath>

#include "runner/instance/instance.h"
#include "runner/instance/object_type.h"
#include "runner/instance/room_state.h"
#include "runner/script/value/rvalue.h"

// Filled from the defaults in the struct, which are function addresses, so it is ready before
// other globals with run-time initialisers are set up.
CollisionCommandHooks g_CollisionCommands;

namespace {

// Walks the candidates of a nearest or furthest search: the room's active list for -3, else the
// object's list of its own and its descendants' instances. better(d, best) keeps a candidate.
template <typename Better>
CInstance* FindByDistance(float x, float y, int32_t target, float start, Better better) {
    // A running room is required even for an object target, whose list does not come from the
    // room.
    RoomState* room = RunningRoom();
    if (!room || target >= kFirstInstanceId) return nullptr;
    CInstance* found = nullptr;
    float best = start;
    auto consider = [&](CInstance* instance) {
        if (instance->IsGone()) return;
        const float dx = instance->x - x;
        const float dy = instance->y - y;
        // Squared distances sort in the same order as real ones, so no square root is needed.
        const float d = dx * dx + dy * dy;
        if (better(d, best)) {
            best = d;
            found = instance;
        }
    };
    if (target == -3) {
        for (CInstance* instance : room->active) consider(instance);
        return found;
    }
    CObjectType* type = Object_Find(target);
    if (!type) return nullptr;
    for (InstanceListNode* node = type->familyInstances.head; node; node = node->next) consider(node->instance);
    return found;
}

}  // namespace

CInstance* Command_InstanceNearest(float x, float y, int32_t target) {
    // The strict comparison keeps the earlier of two equally distant instances.
    return FindByDistance(x, y, target, FLT_MAX, [](float d, float best) { return d < best; });
}

CInstance* Command_InstanceFurthest(float x, float y, int32_t target) {
    // Starts below 0 so that an instance exactly on the point, at distance 0, can still be found.
    return FindByDistance(x, y, target, -1.0f, [](float d, float best) { return d > best; });
}

// Going from (10,10) to (13,14) sets the components to 3 and 4, a speed of 5. That is the distance
// and not the wanted speed, so SetSpeed has to come last.
void Command_MoveTowardsPoint(CInstance* self, float x, float y, float speed) {
    if (!self) return;
    self->SetHSpeed(x - self->x);
    self->SetVSpeed(y - self->y);
    self->SetSpeed(speed);
}

void Command_MoveSnap(CInstance* self, float hgrid, float vgrid) {
    if (!self) return;
    float x = self->x;
    float y = self->y;
    // With a grid of 16, x = 24 is 1.5 cells and goes to 32, and x = 40 is 2.5 cells and also goes
    // to 32.
    if (hgrid > 0) x = std::nearbyint(x / hgrid) * hgrid;
    if (vgrid > 0) y = std::nearbyint(y / vgrid) * vgrid;
    self->SetPosition(x, y);
}

bool Command_PlaceFree(CInstance* self, float x, float y) {
    return g_CollisionCommands.placeFree ? g_CollisionCommands.placeFree(self, x, y) : true;
}

bool Command_PlaceEmpty(CInstance* self, float x, float y, int32_t target) {
    return g_CollisionCommands.placeEmpty ? g_CollisionCommands.placeEmpty(self, x, y, target) : true;
}

// F_MoveAndCollide reads -1 as a free place, so with a null hook its steps are not blocked.
int64_t Command_PlaceMeetingTarget(CInstance* self, float x, float y, const RValue& target) {
    return g_CollisionCommands.placeMeetingTarget ? g_CollisionCommands.placeMeetingTarget(self, x, y, target) : -1;
}

void Command_MoveContact(CInstance* self, float direction, float maxDistance, bool all) {
    if (g_CollisionCommands.moveContact) g_CollisionCommands.moveContact(self, direction, maxDistance, all);
}

void Command_MoveOutside(CInstance* self, float direction, float maxDistance, bool all) {
    if (g_CollisionCommands.moveOutside) g_CollisionCommands.moveOutside(self, direction, maxDistance, all);
}

void Command_MoveBounce(CInstance* self, bool advanced, bool all) {
    if (g_CollisionCommands.moveBounce) g_CollisionCommands.moveBounce(self, advanced, all);
}
