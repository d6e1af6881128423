/*
 * Finds the instances that meet a shape or the calling instance placed elsewhere, and moves or
 * turns that instance by the answers. CollisionIndex_PrepareFor picks between searching the shared
 * index and walking the instance lists, filing the target's instances in the index when needed. An
 * indexed query must refresh dirty boxes first, then gathers candidates and filters them; both
 * routes end in the exact collision tests, and those that return instances pass their hits through
 * QueryHits. Placement queries really move self for the length of the test, and ProbePosition puts
 * it back. The moving functions at the end build on PlaceClear alone.
 */
#include "runner/instance/collision_queries.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "runner/instance/bbox.h"
#include "runner/instance/collision_index.h"
#include "runner/instance/collision_lists.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_commands.h"
#include "runner/instance/object_type.h"
#include "runner/instance/room_state.h"
#include "runner/instance/spatial_index.h"
#include "runner/script/error/error.h"

namespace collision_queries_cpp {

// Single precision like the positions, so the angle arithmetic of the moving functions stays in
// float throughout.
constexpr float kQueryPi = std::numbers::pi_v<float>;

// Read from the exclude mask: while it holds the managed bit, CollisionIndex_PrepareFor files no
// managed instance in the index, so queries that may concern one have to walk the lists instead.
bool RollbackActive() { return (g_CollisionExcludeMask & INSTANCE_MANAGED) != 0; }

// The target filter of the index visitors: -3 all, an id that instance, an object index the
// object and its descendants.
bool MatchesTarget(const CInstance* candidate, int32_t target) {
    if (target == -3) return true;
    if (target >= kFirstInstanceId) return candidate->id == target;
    // This only prints. The comparisons below still run with the negative number.
    if (target < 0) DebugConsole_Output("not sure if this should happen\n");
    return candidate->objectIndex == target || (candidate->objectType && candidate->objectType->InheritsFrom(target));
}

// Orders the corners, so a box whose left lies past its right, or top past its bottom, still gives
// the index a rectangle with its smaller corner first.
RTreeRect BoxRect(const CInstance* instance) {
    return {std::min(instance->bboxLeft, instance->bboxRight), std::min(instance->bboxTop, instance->bboxBottom),
            std::max(instance->bboxLeft, instance->bboxRight), std::max(instance->bboxTop, instance->bboxBottom)};
}

// The context is the vector that the caller of the search passed in. Answering true keeps the
// search going, since the candidates are wanted complete before one is tested.
bool CollectCandidate(CInstance* data, void* context) {
    static_cast<std::vector<CInstance*>*>(context)->push_back(data);
    return true;
}

// The index's candidates for a rectangle, gathered before any is tested: a test may refresh a
// box and so re-file an entry, which must not happen while the tree is being walked.
std::vector<CInstance*> IndexCandidates(const RTreeRect& rect) {
    std::vector<CInstance*> found;
    // Without an index the vector stays empty, and the query simply meets nothing. The order is
    // that of the tree, so the first hit of an indexed query need not be the oldest instance.
    if (RTree* index = CollisionIndex_Get()) index->Search(rect, CollectCandidate, &found);
    return found;
}

// Answers a hit: appended (and the search goes on) with a list, else kept as the first.
struct QueryHits {
    // Owned by the caller and only appended to; hits already in it from an earlier query stay
    // there.
    CollisionHitList* list;
    CInstance* first = nullptr;
    // True when the search should stop.
    bool Take(CInstance* instance) {
        if (list) {
            list->push_back(instance);
            return false;
        }
        first = instance;
        return true;
    }
    // With a list the answer is null even when there were hits, so callers must look at the
    // vector, not at the returned pointer.
    CInstance* Result() const { return list ? nullptr : first; }
};

// The list walk of a query: the running room's active list (-3), the instance with the id, or
// the object's family list (type given, else looked up).
template <typename Consider>
void WalkTarget(int32_t target, CObjectType* type, Consider consider) {
    if (target == -3) {
        RoomState* room = RunningRoom();
        if (!room) return;
        // The size is read again on each turn, so the index stays within the list even if its
        // length changes during a test.
        for (size_t i = 0; i < room->active.size(); ++i)
            if (consider(room->active[i])) return;
        return;
    }
    // Numbers from kFirstInstanceId up name one instance and lower ones an object, so one
    // parameter serves both. An id that finds no instance considers nothing, which reads as no
    // hit.
    if (target >= kFirstInstanceId) {
        if (CInstance* instance = CInstance::FindById(target)) consider(instance);
        return;
    }
    if (!type) type = Object_Find(target);
    if (!type) return;
    // The walk ends at the first node without an instance; it does not step over it.
    for (InstanceListNode* node = type->familyInstances.head; node && node->instance; node = node->next)
        if (consider(node->instance)) return;
}

// The list route of a query. Consider answers true to stop the walk, so a rejected candidate
// returns false to go on, and a hit returns whatever QueryHits::Take decides.
template <typename Test>
CInstance* WalkQuery(CInstance* self, int32_t target, CObjectType* type, bool notme, CollisionHitList* list, Test test) {
    // With notme, an id that names self can have no hit, so the lookup is spared.
    if (target >= kFirstInstanceId && notme && self && self->id == target) return nullptr;
    QueryHits hits{list};
    WalkTarget(target, type, [&](CInstance* candidate) {
        // The cheap rejections come first because the shape test is the costly part and may
        // recompute the candidate's box.
        if (candidate->IsGone() || (notme && candidate == self) || !test(candidate)) return false;
        return hits.Take(candidate);
    });
    return hits.Result();
}

// The index route of a query. The candidates come from a tree shared by all indexed objects and
// were chosen by place only, so the target filter has to be applied here, unlike in WalkQuery,
// where the list walked already fits the target.
template <typename Test>
CInstance* IndexQuery(const std::vector<CInstance*>& candidates, CInstance* self, int32_t target, bool notme,
                      CollisionHitList* list, Test test) {
    QueryHits hits{list};
    for (CInstance* candidate : candidates) {
        if (candidate->IsGone() || !MatchesTarget(candidate, target) || (notme && candidate == self)) continue;
        if (test(candidate) && hits.Take(candidate)) break;
    }
    return hits.Result();
}

// Self moved to a probe position for a test and back afterwards. The box it had is restored;
// it stays marked dirty, so the next test that needs it recomputes it (and its index entry).
class ProbePosition {
public:
    // The old position and box are saved in the initialisers, which run before the body moves
    // self. Callers that need the box at the probe position must recompute it after this.
    ProbePosition(CInstance* self, float x, float y)
        : self_(self), x_(self->x), y_(self->y),
          box_{self->bboxLeft, self->bboxTop, self->bboxRight, self->bboxBottom} {
        self->SetPosition(x, y);
    }
    ~ProbePosition() {
        // Compared before self is moved back, since afterwards the two positions would be equal. A
        // probe at self's own place therefore does not set the flag here.
        const bool moved = self_->x != x_ || self_->y != y_;
        self_->SetPosition(x_, y_);
        self_->bboxLeft = box_.left, self_->bboxTop = box_.top;
        self_->bboxRight = box_.right, self_->bboxBottom = box_.bottom;
        if (moved) self_->instanceFlags |= INSTANCE_BBOX_DIRTY;
    }
    // A copy would run the restoring destructor a second time, possibly after self had been moved
    // on purpose.
    ProbePosition(const ProbePosition&) = delete;
    ProbePosition& operator=(const ProbePosition&) = delete;

private:
    CInstance* self_;
    float x_, y_;
    CollisionBox box_;
};

// Whether self placed at (x, y) is clear: of every instance (all) or of solid ones.
bool PlaceClear(CInstance* self, float x, float y, bool all) {
    return all ? CollisionQuery_PlaceEmpty(self, x, y, -3) : CollisionQuery_PlaceFree(self, x, y);
}

// The step count of the contact and outside moves: max rounded (ties to even), 1000 when max is
// not above 0. A distance beyond any room is held to a count that fits.
int32_t StepLimit(float maxDistance) {
    // Written so that NaN also gives 1000. A maximum such as 0.4 is above 0 but rounds to 0 steps,
    // so the caller's loop does not run.
    if (!(maxDistance > 0)) return 1000;
    return int32_t(std::min(std::nearbyint(maxDistance), 1.0e9f));
}

}  // namespace collision_queries_cpp

using namespace collision_queries_cpp;

// The type is written before any answer is given, so a caller told to walk can hand it to
// WalkTarget. It is null for -3 and for instance ids.
int32_t CollisionIndex_PrepareFor(int32_t target, CObjectType** out) {
    CObjectType* type = target >= 0 && target < kFirstInstanceId ? Object_Find(target) : nullptr;
    *out = type;
    // An id is found by one lookup, which no search of the index could better.
    if (target >= kFirstInstanceId) return 2;
    // With OBJECT_MANAGED a single bit, the mask keeps that bit and those above it. Such objects
    // are walked during a rollback session because their instances may be absent from the index.
    if (type && RollbackActive() && (type->flags & ~uint32_t(OBJECT_MANAGED - 1))) return 2;
    if (target == -3) {
        if (g_CollisionAllInstances) return 1;
        // Set once and not cleared here, so the pass over all objects runs for the first -3 query
        // only; later ones return at the test above.
        g_CollisionAllInstances = true;
        for (int32_t i = 0, n = Object_Count(); i < n; ++i) {
            CObjectType* each = Object_Find(i);
            // Objects already marked as indexed, or with collision events, are passed over so that
            // their instances are not filed a second time.
            if (!each || (each->flags & (OBJECT_INDEXED | OBJECT_COLLISION_EVENTS))) continue;
            each->flags |= OBJECT_INDEXED;
            // The object's own instances, not its family: the outer loop reaches descendants under
            // their own index, and a family walk would file an instance again for its ancestors.
            for (InstanceListNode* node = each->instances.head; node && node->instance; node = node->next) {
                CInstance* instance = node->instance;
                if (instance->instanceFlags & g_CollisionExcludeMask) continue;
                CollisionSpriteInfo info;
                int32_t sprite;
                // An instance without a collision sprite has no mask to meet, so it is left out of
                // the tree.
                if (!Instance_CollisionSprite(instance, &info, &sprite)) continue;
                Instance_InsertIntoIndex(instance);
            }
        }
        return 1;
    }
    // Negative targets other than -3 have no type and end here too, as does an object with no
    // instance in its family.
    if (!type || type->familyInstances.count == 0) return -1;
    // The index exists before its height is compared.
    RTree& index = CollisionIndex_Ensure();
    // A family smaller than the tree's height is quicker to walk than to search for: with a root
    // level of 3, two instances are walked and three go on to the index. This is decided before
    // marking, so a small family is not indexed for nothing.
    if (type->familyInstances.count < index.RootLevel()) return 2;
    if ((type->flags & (OBJECT_INDEXED | OBJECT_COLLISION_EVENTS)) || g_CollisionAllInstances) return 1;
    // From here on later queries return at the test above. The whole family is filed, descendants
    // included, because a query for the object must find those as well.
    type->MarkIndexed();
    for (InstanceListNode* node = type->familyInstances.head; node && node->instance; node = node->next)
        if (!(node->instance->instanceFlags & g_CollisionExcludeMask)) Instance_InsertIntoIndex(node->instance);
    return 1;
}

// --- shape queries ---

CInstance* Command_CollisionPoint(CInstance* self, float x, float y, int32_t target, bool precise, bool notme,
                                  CollisionHitList* list) {
    // Point queries do not use the index. The null type makes WalkTarget look the object up
    // itself.
    return WalkQuery(self, target, nullptr, notme, list,
                     [&](CInstance* c) { return Collision_InstancePoint(c, x, y, precise); });
}

// Walks the lists as well, with the corners passed to the test in the order given.
CInstance* Command_CollisionEllipse(CInstance* self, float x1, float y1, float x2, float y2, int32_t target,
                                    bool precise, bool notme, CollisionHitList* list) {
    return WalkQuery(self, target, nullptr, notme, list,
                     [&](CInstance* c) { return Collision_InstanceEllipse(c, x1, y1, x2, y2, precise); });
}

CInstance* Command_CollisionRectangle(CInstance* self, float x1, float y1, float x2, float y2, int32_t target,
                                      bool precise, bool notme, CollisionHitList* list) {
    if (!RunningRoom()) return nullptr;
    CObjectType* type;
    const int32_t how = CollisionIndex_PrepareFor(target, &type);
    if (how == -1) return nullptr;
    auto test = [&](CInstance* c) { return Collision_InstanceRectangle(c, x1, y1, x2, y2, precise); };
    if (how != 1) return WalkQuery(self, target, type, notme, list, test);
    if (notme && self && target == self->id) return nullptr;
    // Must come before the search: the tree knows an instance by the box it was filed with, and
    // one that has moved since would be looked for in its old place.
    CollisionIndex_UpdateDirty();
    // The corners may come in any order, but the search needs the smaller first: (50, 10) and (20,
    // 40) become 20, 10, 50, 40.
    const RTreeRect rect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    return IndexQuery(IndexCandidates(rect), self, target, notme, list, test);
}

CInstance* Command_CollisionLine(CInstance* self, float x1, float y1, float x2, float y2, int32_t target,
                                 bool precise, bool notme, CollisionHitList* list) {
    if (!RunningRoom()) return nullptr;
    CObjectType* type;
    const int32_t how = CollisionIndex_PrepareFor(target, &type);
    if (how == -1) return nullptr;
    auto test = [&](CInstance* c) { return Collision_InstanceLine(c, x1, y1, x2, y2, precise); };
    if (how != 1) return WalkQuery(self, target, type, notme, list, test);
    if (notme && self && target == self->id) return nullptr;
    CollisionIndex_UpdateDirty();
    std::vector<CInstance*> candidates;
    // The end points go in as given. Sorting x and y apart, as for a rectangle, would turn the
    // segment (0, 10)-(10, 0) into the other diagonal.
    if (RTree* index = CollisionIndex_Get()) index->SearchSegment(x1, y1, x2, y2, CollectCandidate, &candidates);
    return IndexQuery(candidates, self, target, notme, list, test);
}

// --- placing self ---

CInstance* Command_InstancePlace(CInstance* self, float x, float y, int32_t target, CollisionHitList* list) {
    if (!RunningRoom() || !self) return nullptr;
    CObjectType* type;
    const int32_t how = CollisionIndex_PrepareFor(target, &type);
    if (how == -1) return nullptr;
    if (how == 1) {
        // Done while self still stands at its real place, so that the tree is not updated from the
        // probe position.
        CollisionIndex_UpdateDirty();
        // Brought up to date before the probe saves it, so that the box restored at the end
        // belongs to self's real place.
        if (self->instanceFlags & INSTANCE_BBOX_DIRTY) Compute_BoundingBox(self, true);
        ProbePosition probe(self, x, y);
        // The move may have made the box stale again, and the search below needs it at (x, y).
        if (self->instanceFlags & INSTANCE_BBOX_DIRTY) Compute_BoundingBox(self, false);
        QueryHits hits{list};
        for (CInstance* candidate : IndexCandidates(BoxRect(self))) {
            // Self is likely to be among the candidates, since its own entry is in the same tree.
            if (candidate == self || candidate->IsGone() || !MatchesTarget(candidate, target)) continue;
            if (Collision_Instance(candidate, self, false) && hits.Take(candidate)) break;
        }
        return hits.Result();
    }
    ProbePosition probe(self, x, y);
    QueryHits hits{list};
    WalkTarget(target, type, [&](CInstance* candidate) {
        if (candidate->IsGone() || !Collision_Instance(candidate, self, true)) return false;
        return hits.Take(candidate);
    });
    return hits.Result();
}

bool Command_PlaceMeetingObject(CInstance* self, int32_t target, float x, float y) {
    // A null self meets nothing, so the answer is false.
    return self && Command_InstancePlace(self, x, y, target, nullptr) != nullptr;
}

bool CollisionQuery_PlaceEmpty(CInstance* self, float x, float y, int32_t target) {
    // With no room or no self there is nothing to run into, and the place counts as empty.
    if (!RunningRoom() || !self) return true;
    CObjectType* type;
    const int32_t how = CollisionIndex_PrepareFor(target, &type);
    if (how == 1) {
        CollisionIndex_UpdateDirty();
        ProbePosition probe(self, x, y);
        if (self->instanceFlags & INSTANCE_BBOX_DIRTY) Compute_BoundingBox(self, true);
        for (CInstance* candidate : IndexCandidates(BoxRect(self))) {
            if (candidate->id == self->id || candidate->IsGone() || !MatchesTarget(candidate, target)) continue;
            if (Collision_Instance(candidate, self, false)) return false;
        }
        return true;
    }
    // An answer of -1 comes here too: the target has no type or no instances, the walk meets none,
    // and the place stays clear.
    ProbePosition probe(self, x, y);
    bool clear = true;
    WalkTarget(target, type, [&](CInstance* candidate) {
        if (candidate->IsGone() || !Collision_Instance(candidate, self, true)) return false;
        clear = false;
        return true;
    });
    return clear;
}

// Tests against solid instances only. It does not call CollisionIndex_PrepareFor, so on the index
// route a solid instance is found only if something else has filed it.
bool CollisionQuery_PlaceFree(CInstance* self, float x, float y) {
    if (!self) return true;
    // Managed instances may be missing from the index now, so the active list of the room is
    // walked instead.
    if (RollbackActive()) {
        ProbePosition probe(self, x, y);
        RoomState* room = RunningRoom();
        if (!room) return true;
        for (size_t i = 0; i < room->active.size(); ++i) {
            CInstance* other = room->active[i];
            if ((other->instanceFlags & INSTANCE_SOLID) && !other->IsGone() && Collision_Instance(other, self, true))
                return false;
        }
        return true;
    }
    CollisionIndex_UpdateDirty();
    ProbePosition probe(self, x, y);
    if (self->instanceFlags & INSTANCE_BBOX_DIRTY) Compute_BoundingBox(self, true);
    for (CInstance* candidate : IndexCandidates(BoxRect(self))) {
        if (candidate->id == self->id || candidate->IsGone() || !(candidate->instanceFlags & INSTANCE_SOLID)) continue;
        if (Collision_Instance(candidate, self, false)) return false;
    }
    return true;
}

// --- points ---

CInstance* Command_InstancePosition(float x, float y, int32_t target, CollisionHitList* list) {
    // There is no calling instance here, hence the null self and notme false; nothing is left out
    // of the answer on that account.
    if (!RunningRoom()) return nullptr;
    return WalkQuery(nullptr, target, nullptr, false, list,
                     [&](CInstance* c) { return Collision_InstancePoint(c, x, y, true); });
}

bool Command_PositionOccupied(float x, float y, int32_t target) {
    return Command_InstancePosition(x, y, target, nullptr) != nullptr;
}

bool CollisionQuery_HoldsPoint(CInstance* instance, float x, float y) {
    return Collision_InstancePoint(instance, x, y, true);
}

// --- moving ---

void CollisionQuery_MoveContact(CInstance* self, float direction, float maxDistance, bool all) {
    if (!self) return;
    const float r = direction * kQueryPi / 180.0f;
    // Directions are in degrees counted anticlockwise while y grows downwards, so the sine is
    // negated: 90 gives a step of about (0, -1).
    const float dx = std::cos(r), dy = -std::sin(r);
    const int32_t steps = StepLimit(maxDistance);
    // Self already in a collision is not moved at all; getting out of one is the work of
    // CollisionQuery_MoveOutside.
    if (!PlaceClear(self, self->x, self->y, all)) return;
    for (int32_t i = 0; i < steps; ++i) {
        const float nx = self->x + dx, ny = self->y + dy;
        // The next place is tested before self is moved there, so self ends on the last clear
        // step, up to one unit short of the obstacle.
        if (!PlaceClear(self, nx, ny, all)) break;
        self->SetPosition(nx, ny);
    }
}

void CollisionQuery_MoveOutside(CInstance* self, float direction, float maxDistance, bool all) {
    if (!self) return;
    const float r = direction * kQueryPi / 180.0f;
    const float dx = std::cos(r), dy = -std::sin(r);
    const int32_t steps = StepLimit(maxDistance);
    if (PlaceClear(self, self->x, self->y, all)) return;
    for (int32_t i = 0; i < steps; ++i) {
        // Here self moves first and is tested afterwards. If no clear place turns up within the
        // steps, it stays where the last step put it.
        self->SetPosition(self->x + dx, self->y + dy);
        if (PlaceClear(self, self->x, self->y, all)) break;
    }
}

void CollisionQuery_MoveBounce(CInstance* self, bool advanced, bool all) {
    if (!self) return;
    bool blocked = false;
    if (!PlaceClear(self, self->x, self->y, all)) {
        // Bouncing starts from the place before the collision. The fact is kept in blocked, so the
        // advanced form turns self even if the directions beside its own are free.
        self->SetPosition(self->xprevious, self->yprevious);
        blocked = true;
    }
    if (!advanced) {
        const float hs = self->hspeed, vs = self->vspeed;
        // All three probes are made before a speed is changed, so they describe the same intended
        // move: across only, down only, and both at once.
        const bool h = PlaceClear(self, self->x + hs, self->y, all);
        const bool v = PlaceClear(self, self->x, self->y + vs, all);
        const bool d = PlaceClear(self, self->x + hs, self->y + vs, all);
        if (!h) {
            self->SetHSpeed(-hs);
            if (!v) self->SetVSpeed(-vs);
        } else if (v) {
            // Each axis is free alone but the diagonal is not, as when self runs into an outer
            // corner, so both speeds are reversed.
            if (!d) {
                self->SetHSpeed(-hs);
                self->SetVSpeed(-vs);
            }
        } else {
            self->SetVSpeed(-vs);
        }
        return;
    }
    // The direction is rounded to a multiple of ten, as the scan goes in steps of ten degrees: 93
    // becomes 90.
    const float f = std::nearbyint(self->direction / 10.0f) * 10.0f;
    auto freeAt = [&](float degrees) {
        const float a = degrees * kQueryPi / 180.0f;
        return PlaceClear(self, self->x + self->speed * std::cos(a), self->y - self->speed * std::sin(a), all);
    };
    float a1 = f, a2 = f;
    // Looks for the first free direction on one side, then below on the other. A side with none
    // free ends at 350 degrees from f.
    for (int32_t k = 1; k <= 35; ++k) {
        a1 = f - 10.0f * float(k);
        if (freeAt(a1)) break;
        blocked = true;
    }
    bool found = false;
    for (int32_t k = 1; k <= 35; ++k) {
        a2 = f + 10.0f * float(k);
        if (freeAt(a2)) {
            found = true;
            break;
        }
        blocked = true;
    }
    if (found && !blocked) return;
    // Mirrors the direction about the obstacle. With f 90, a first free angle of 60 on one side
    // and 100 on the other give 60 + 100 + 180 - 90 = 250. When nothing is free the offsets of
    // -350 and +350 cancel and self turns straight back, to f + 180.
    self->SetDirection(a1 + a2 + 180.0f - f);
}
