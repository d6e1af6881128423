/*
 * Links instances into two intrusive lists through fields they carry themselves, so queueing
 * allocates nothing. Pushing and popping both go through the unlink step, which keeps neighbours,
 * ends and count in agreement. Both work at the front, so the instance queued last comes out
 * first.
 */
#include "runner/instance/collision_lists.h"

#include "runner/instance/object_type.h"

// Each list names its own link member, so one instance can be on both at once.
CollisionInstanceList g_BoxRefreshList{nullptr, nullptr, 0, &CInstance::boxRefreshLink};
CollisionInstanceList g_CollisionEventList{nullptr, nullptr, 0, &CInstance::collisionEventLink};
bool g_CollisionAllInstances = false;

void CollisionList_Unlink(CollisionInstanceList& list, CInstance* instance) {
    InstanceLink& link = instance->*list.link;
    // The link records its list, so a non-member leaves here before head, tail or count is
    // touched.
    if (link.list != &list) return;
    if (link.prev) (link.prev->*list.link).next = link.next;
    else list.head = link.next;
    if (link.next) (link.next->*list.link).prev = link.prev;
    else list.tail = link.prev;
    link = InstanceLink{};
    --list.count;
}

void CollisionList_PushFront(CollisionInstanceList& list, CInstance* instance) {
    // Already in front (an instance moved again before the refresh): nothing would change.
    if (list.head == instance) return;
    // Must come before the head is read below. With A, B, C queued, pushing C gives C, A, B and
    // the count goes 3, 2, 3.
    CollisionList_Unlink(list, instance);
    InstanceLink& link = instance->*list.link;
    link.prev = nullptr;
    link.next = list.head;
    link.list = &list;
    if (list.head) (list.head->*list.link).prev = instance;
    else list.tail = instance;
    list.head = instance;
    ++list.count;
}

bool CollisionList_Contains(const CollisionInstanceList& list, const CInstance* instance) {
    return (instance->*list.link).list == &list;
}

CInstance* CollisionList_PopFront(CollisionInstanceList& list) {
    CInstance* front = list.head;
    if (front) CollisionList_Unlink(list, front);
    return front;
}

void CollisionList_Clear(CollisionInstanceList& list) {
    while (CollisionList_PopFront(list)) {
    }
    list.head = list.tail = nullptr;
    list.count = 0;
}

void CollisionLists_Reset() {
    CollisionList_Clear(g_BoxRefreshList);
    CollisionList_Clear(g_CollisionEventList);
    g_CollisionAllInstances = false;
}

// --- the instance's side ---

void CInstance::QueueCollisionUpdate() {
    if (!TakesPartInCollisions()) return;
    CollisionList_PushFront(g_BoxRefreshList, this);
    QueueCollisionCheck();
}

void CInstance::QueueCollisionCheck() {
    // A solid instance whose type lacks the collision-events flag gets its box refreshed but is
    // not queued here.
    if (objectType && (objectType->flags & OBJECT_COLLISION_EVENTS)) CollisionList_PushFront(g_CollisionEventList, this);
}
