#include "runner/instance/collision_pass.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "runner/instance/bbox.h"
#include "runner/instance/collision_index.h"
#include "runner/instance/collision_lists.h"
#include "runner/instance/event_dispatch.h"
#include "runner/instance/event_lists.h"
#include "runner/instance/host_services.h"
#include "runner/instance/instance.h"
#include "runner/instance/object_type.h"
#include "runner/instance/spatial_index.h"

int32_t g_CollisionPassNumber = 1;
CollisionPassCounters g_CollisionPassCounters;

namespace collision_pass_cpp {

using CollisionPair = std::pair<CInstance*, CInstance*>;
std::vector<CollisionPair> g_pairList;

bool HasCollisionEventWith(const CInstance* a, const CInstance* b) {
    return a->objectType && a->objectType->GetEvent(EVENT_COLLISION, b->objectIndex);
}

// The candidates of one examined instance. Whether two objects have a collision event for each
// other takes two event-map lookups; neighbours are mostly of one object, so the last answer is
// kept for the next candidate of the same object.
struct ExaminedInstance {
    CInstance* instance;
    int32_t lastIndex = -1;
    const CObjectType* lastType = nullptr;
    bool lastAnswer = false;

    bool WantsPair(const CInstance* candidate) {
        if (candidate->objectIndex != lastIndex || candidate->objectType != lastType) {
            lastIndex = candidate->objectIndex;
            lastType = candidate->objectType;
            lastAnswer = HasCollisionEventWith(instance, candidate) || HasCollisionEventWith(candidate, instance);
        }
        return lastAnswer;
    }
    // The search visitor of the query phase: never stops the search.
    bool operator()(CInstance* candidate) {
        ++g_CollisionPassCounters.tests;
        if (candidate == instance || candidate->collisionStamp == g_CollisionPassNumber) return true;
        if (WantsPair(candidate)) g_pairList.emplace_back(instance, candidate);
        return true;
    }
};

void BackToPrevious(CInstance* instance) {
    instance->SetPosition(instance->xprevious, instance->yprevious);
    if (instance->pathRecord) instance->pathRecord->pathPosition = instance->pathRecord->pathPositionPrevious;
}

void MoveOnAfterEvents(CInstance* instance) {
    instance->AdvancePath();
    instance->SetPosition(instance->x + instance->hspeed, instance->y + instance->vspeed);
}

bool EitherSolid(const CInstance* a, const CInstance* b) {
    return ((a->instanceFlags | b->instanceFlags) & INSTANCE_SOLID) != 0;
}

// The pair rule. Boxes are refreshed for each test: events of an earlier pair, or the moves
// below, may have left them out of date.
void ProcessPair(CInstance* a, CInstance* b, bool managedWalk) {
    if (!Collision_Instance(a, b, true)) return;
    if (!managedWalk) {
        if ((a->instanceFlags | b->instanceFlags) & INSTANCE_DEACTIVATED) return;
        ++g_CollisionPassCounters.collisions;
        // An overlap that goes on is examined again next pass, so resting instances keep firing.
        b->QueueCollisionCheck();
    }
    if (EitherSolid(a, b)) {
        BackToPrevious(a);
        BackToPrevious(b);
    }
    PerformEventGuarded(a, b, EVENT_COLLISION, b->objectIndex);
    PerformEventGuarded(b, a, EVENT_COLLISION, a->objectIndex);
    if (EitherSolid(a, b)) {
        MoveOnAfterEvents(a);
        MoveOnAfterEvents(b);
        if (Collision_Instance(a, b, true)) {
            BackToPrevious(a);
            BackToPrevious(b);
        }
    }
}

bool HasManyFrames(const CInstance* instance) {
    CollisionSpriteInfo info;
    int32_t sprite;
    return Instance_CollisionSprite(instance, &info, &sprite) && info.frameCount > 1;
}

void ManagedWalk() {
    const auto& pairs = Object_CollisionPairs();
    if (pairs.empty()) return;
    // Keys first: events may not change the set, but they must not invalidate this walk either.
    const std::vector<uint64_t> keys(pairs.begin(), pairs.end());
    for (uint64_t key : keys) {
        CObjectType* a = Object_Find(int32_t(uint32_t(key)));
        CObjectType* b = Object_Find(int32_t(uint32_t(key >> 32)));
        if (!a || !b || !((a->flags | b->flags) & OBJECT_MANAGED)) continue;
        std::vector<CInstance*> as, bs;
        for (InstanceListNode* n = a->instances.head; n && n->instance; n = n->next) as.push_back(n->instance);
        for (InstanceListNode* n = b->instances.head; n && n->instance; n = n->next) bs.push_back(n->instance);
        for (CInstance* c : as)
            for (CInstance* d : bs)
                if (!c->IsGone() && !d->IsGone()) ProcessPair(c, d, true);
    }
}

}  // namespace collision_pass_cpp

using namespace collision_pass_cpp;

void HandleCollision() {
    g_pairList.clear();
    std::vector<CInstance*> animated;
    // The refresh files every queued instance, making the index on its first need.
    CollisionIndex_UpdateDirty();
    if (RTree* index = CollisionIndex_Get()) {
        while (CInstance* e = g_CollisionEventList.head) {
            CollisionList_Unlink(g_CollisionEventList, e);
            if (e->IsGone()) continue;
            const RTreeRect query{std::min(e->bboxLeft, e->bboxRight), std::min(e->bboxTop, e->bboxBottom),
                                  std::max(e->bboxLeft, e->bboxRight), std::max(e->bboxTop, e->bboxBottom)};
            index->SearchEach(query, ExaminedInstance{e});
            if ((e->instanceFlags & INSTANCE_PRECISE_BOX) && HasManyFrames(e)) animated.push_back(e);
            e->collisionStamp = g_CollisionPassNumber;
        }
    }
    if (++g_CollisionPassNumber == 0) g_CollisionPassNumber = 1;
    g_CollisionPassCounters = CollisionPassCounters{};
    CollisionList_Clear(g_CollisionEventList);
    for (CInstance* instance : animated) CollisionList_PushFront(g_CollisionEventList, instance);
    // Events may destroy instances, but records live until the end-of-step removal, so the pairs
    // stay valid; a destroyed instance meets nothing.
    const std::vector<CollisionPair> pairs = std::move(g_pairList);
    g_pairList.clear();
    for (const CollisionPair& pair : pairs) ProcessPair(pair.first, pair.second, false);
    if (host::RollbackStarted()) ManagedWalk();
}
