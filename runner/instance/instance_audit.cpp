/*
 * Walks the structures that hold instances and reports where they disagree, one line of text per
 * problem. The work has two stages: the first walks gather the instances they meet in known_, and
 * the members of the two collision lists in onList_; later checks go through known_ and compare
 * what an instance says of itself with what the walks found. Instance_Audit runs the steps in the
 * order this needs. Nothing is repaired: a problem clears ok_ and the audit goes on, so one run
 * can report many.
 */
#include "runner/instance/instance_audit.h"

#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include "runner/instance/collision_index.h"
#include "runner/instance/collision_lists.h"
#include "runner/instance/instance.h"
#include "runner/instance/object_type.h"
#include "runner/instance/room_services.h"
#include "runner/instance/room_state.h"
#include "runner/instance/spatial_index.h"

namespace {

// Holds the state of one run, so each audit needs a fresh object: nothing resets known_, onList_
// or ok_. The output string belongs to the caller and must outlive the object.
class Audit {
public:
    explicit Audit(std::string* out) : out_(out) {}

    bool ok() const { return ok_; }

    template <typename... Args>
    void Problem(const char* format, Args... args) {
        // The verdict is recorded before the check for an output string, so a caller that passes
        // null still learns that something disagrees, just without the text.
        ok_ = false;
        if (!out_) return;
        char line[256];
        std::snprintf(line, sizeof line, format, args...);
        *out_ += line;
        *out_ += '\n';
    }

    // Freed: flagged destroyed and no longer the id map's record for its id. (A parked instance
    // of a persistent room is out of the map too, but not destroyed.)
    static bool IsFreed(const CInstance* instance) {
        return (instance->instanceFlags & INSTANCE_DESTROYED) && CInstance::FindById(instance->id) != instance;
    }

    void IdMap() {
        for (const auto& [key, instance] : Instance_IdMapEntries()) {
            if (instance->id != key) Problem("id map: key %d holds instance %d", key, instance->id);
            known_.insert(instance);
        }
    }

    // Walks the own and the family list of every registered type, checks the links, and notes in
    // memberships which lists an instance was met in. A vector is kept and not a set, so an
    // instance met twice in one list shows as two entries, which Memberships finds to be one too
    // many.
    void ObjectLists(std::map<const CInstance*, std::vector<const InstanceList*>>& memberships) {
        for (int32_t i = 0; i < Object_Count(); ++i) {
            CObjectType* type = Object_Find(i);
            if (!type) continue;
            for (const InstanceList* list : {&type->instances, &type->familyInstances}) {
                const char* which = list == &type->instances ? "own" : "family";
                int32_t count = 0;
                const InstanceListNode* previous = nullptr;
                for (const InstanceListNode* node = list->head; node; node = node->next) {
                    // Allows one node more than the count before giving up, so a single surplus
                    // node is still checked. With a count of 3 the fourth node is examined and the
                    // fifth ends the walk; without this limit a list that loops back on itself
                    // would never end.
                    if (++count > list->count + 1) {
                        Problem("object %d %s list: longer than its count %d (a loop?)", i, which, list->count);
                        break;
                    }
                    if (node->prev != previous) Problem("object %d %s list: broken back link", i, which);
                    if (node->list != list) Problem("object %d %s list: node names another list", i, which);
                    previous = node;
                    const CInstance* instance = node->instance;
                    if (!instance) {
                        Problem("object %d %s list: empty node", i, which);
                        continue;
                    }
                    if (IsFreed(instance)) Problem("object %d %s list: freed instance %d", i, which, instance->id);
                    memberships[instance].push_back(list);
                    known_.insert(instance);
                }
                if (list->tail != previous) Problem("object %d %s list: tail is not the last node", i, which);
                if (count != list->count)
                    Problem("object %d %s list: %d nodes, count %d", i, which, count, list->count);
            }
        }
    }

    // Compares the lists as multisets, where order does not matter but repeats do. For a type with
    // a parent and a grandparent, expected holds four entries: the type's own list and three
    // family lists. An instance whose inObjectLists is false must be in none.
    void Memberships(const std::map<const CInstance*, std::vector<const InstanceList*>>& memberships) {
        for (const CInstance* instance : known_) {
            auto found = memberships.find(instance);
            std::multiset<const InstanceList*> actual;
            if (found != memberships.end()) actual.insert(found->second.begin(), found->second.end());
            std::multiset<const InstanceList*> expected;
            // While a change of object is pending, the instance is still filed under its former
            // type, so that type decides which lists are expected.
            const CObjectType* listed = instance->objectBeforeChange ? instance->objectBeforeChange : instance->objectType;
            if (instance->inObjectLists && listed) {
                expected.insert(&listed->instances);
                int32_t steps = 0;
                // The step limit ends the climb if the parent chain loops; a sound chain cannot be
                // longer than the number of types.
                for (const CObjectType* at = listed; at && steps <= Object_Count(); at = at->parent, ++steps)
                    expected.insert(&at->familyInstances);
            }
            if (actual != expected)
                Problem("instance %d: in %d object lists, expected %d (own list of its type and the family lists of "
                        "it and its ancestors)",
                        instance->id, int(actual.size()), int(expected.size()));
        }
    }

    void PendingLists() {
        const struct {
            const char* name;
            const std::vector<CInstance*>* list;
        } lists[] = {{"activation-change", &g_PendingInstances.activated},
                     {"changed-instances", &g_PendingInstances.objectChanged},
                     {"depth-change", &g_PendingInstances.depthChanged}};
        for (const auto& each : lists) {
            std::set<const CInstance*> seen;
            for (const CInstance* instance : *each.list) {
                if (IsFreed(instance)) Problem("%s list: freed instance %d", each.name, instance->id);
                if (!seen.insert(instance).second) Problem("%s list: instance %d twice", each.name, instance->id);
                known_.insert(instance);
            }
        }
        for (const CInstance* instance : g_PendingInstances.objectChanged)
            if (!(instance->instanceFlags & INSTANCE_OBJECT_CHANGED))
                Problem("changed-instances list: instance %d lacks its changed flag", instance->id);
    }

    // Walks an intrusive list: the links sit in the instances themselves, and list.link is a
    // pointer to member that tells which of an instance's links belongs to this list. One loop can
    // thus serve both collision lists. The members are noted in onList_ for CollisionLinks to
    // compare.
    void CollisionList(const char* name, const CollisionInstanceList& list) {
        int32_t count = 0;
        const CInstance* previous = nullptr;
        for (const CInstance* instance = list.head; instance; instance = (instance->*list.link).next) {
            if (++count > list.count + 1) {
                Problem("%s list: longer than its count %d (a loop?)", name, list.count);
                break;
            }
            const InstanceLink& link = instance->*list.link;
            if (link.list != &list) Problem("%s list: instance %d names another list", name, instance->id);
            if (link.prev != previous) Problem("%s list: broken back link at instance %d", name, instance->id);
            if (IsFreed(instance)) Problem("%s list: freed instance %d", name, instance->id);
            previous = instance;
            onList_[&list].insert(instance);
            known_.insert(instance);
        }
        if (list.tail != previous) Problem("%s list: tail is not the last member", name);
        if (count != list.count) Problem("%s list: %d members, count %d", name, count, list.count);
    }

    // Checks the collision lists from the instances' side, so it must run after CollisionList has
    // walked both; before that onList_ would be empty and every linked instance would look
    // missing.
    void CollisionLinks() {
        for (const CInstance* instance : known_) {
            const struct {
                const char* name;
                const CollisionInstanceList* list;
                const InstanceLink* link;
            } links[] = {{"box-refresh", &g_BoxRefreshList, &instance->boxRefreshLink},
                         {"collision-event", &g_CollisionEventList, &instance->collisionEventLink}};
            for (const auto& each : links) {
                const bool says = each.link->list == each.list;
                const bool is = onList_[each.list].count(instance) != 0;
                if (says != is)
                    Problem("instance %d: its %s link %s the list", instance->id, each.name,
                            says ? "names but is not on" : "is on but does not name");
                // An instance off the list must have a fully cleared link. This also catches a
                // link that names some other list, since says is false for it while its list
                // pointer is not null.
                if (!says && (each.link->list || each.link->next || each.link->prev))
                    Problem("instance %d: stale %s link", instance->id, each.name);
            }
        }
    }

    // Every entry of the collision index is an instance that says so, filed once; every instance
    // of the running room that says so is filed.
    void CollisionIndex() {
        const RTree* index = CollisionIndex_Get();
        std::set<const CInstance*> filed;
        std::vector<const RTree::Node*> nodes;
        if (index) nodes.push_back(index->Root());
        // Walks the tree with a stack of its own in place of recursion. The level tells the two
        // kinds of node apart: above 0 the branches lead to child nodes, at level 0 they hold the
        // instances.
        while (!nodes.empty()) {
            const RTree::Node* node = nodes.back();
            nodes.pop_back();
            for (int32_t i = 0; i < node->count; ++i) {
                if (node->level > 0) {
                    nodes.push_back(node->branches[i].child);
                    continue;
                }
                const CInstance* instance = node->branches[i].data;
                if (!filed.insert(instance).second) Problem("collision index: instance %d filed twice", instance->id);
                if (IsFreed(instance)) Problem("collision index: freed instance %d", instance->id);
                if (!(instance->instanceFlags & INSTANCE_IN_COLLISION_INDEX))
                    Problem("collision index: instance %d lacks its in-index flag", instance->id);
            }
        }
        RoomState* room = RunningRoom();
        if (!room) return;
        for (const std::vector<CInstance*>* list : {&room->active, &room->deactivated})
            for (const CInstance* instance : *list)
                if ((instance->instanceFlags & INSTANCE_IN_COLLISION_INDEX) && !filed.count(instance))
                    Problem("instance %d: flagged in the collision index but not filed", instance->id);
    }

    // Checks the two lists of every live room against the flags of their instances.
    // INSTANCE_IN_DEACTIVATED_LIST must match the list at all times, whereas INSTANCE_DEACTIVATED
    // may run ahead of it: activation changes that flag at once and leaves the move between the
    // lists to a later flush.
    void Rooms() {
        // A set, because the running room may be among the live rooms too; walked twice, its
        // instances would be reported as listed twice.
        std::set<RoomState*> live;
        if (RunningRoom()) live.insert(RunningRoom());
        for (int32_t i = 0; i < rooms::LiveCount(); ++i)
            if (RoomState* room = rooms::Live(i)) live.insert(room);
        // An empty activation list means that no move between the room lists is outstanding, and
        // only then must the deactivated flag and the list agree.
        const bool flushed = g_PendingInstances.activated.empty();
        // Shared by all the rooms, so an instance in two rooms, or in both lists of one room, is
        // caught as well as a plain repeat.
        std::set<const CInstance*> inRooms;
        for (RoomState* room : live) {
            for (const std::vector<CInstance*>* list : {&room->active, &room->deactivated}) {
                const bool deactivatedList = list == &room->deactivated;
                const char* which = deactivatedList ? "deactivated" : "active";
                for (const CInstance* instance : *list) {
                    known_.insert(instance);
                    if (!inRooms.insert(instance).second)
                        Problem("room lists: instance %d listed twice", instance->id);
                    if (IsFreed(instance)) Problem("room %s list: freed instance %d", which, instance->id);
                    const bool marked = (instance->instanceFlags & INSTANCE_IN_DEACTIVATED_LIST) != 0;
                    if (marked != deactivatedList)
                        Problem("room %s list: instance %d %s the deactivated-list flag", which, instance->id,
                                marked ? "has" : "lacks");
                    const bool asleep = (instance->instanceFlags & INSTANCE_DEACTIVATED) != 0;
                    if (flushed && asleep != deactivatedList)
                        Problem("room %s list: instance %d is %s after the flush", which, instance->id,
                                asleep ? "deactivated" : "active");
                    if (IsFreed(instance) || (instance->instanceFlags & INSTANCE_DESTROYED)) continue;
                    // Deactivated instances leave their object lists; every other one is in them.
                    // (A parked persistent room's instances left them with the room: only the
                    // running room's must be there.)
                    if (!deactivatedList && !marked && room == RunningRoom() && instance->objectType &&
                        !instance->inObjectLists)
                        Problem("room active list: instance %d is in no object list", instance->id);
                    if (deactivatedList && instance->inObjectLists)
                        Problem("room deactivated list: instance %d still in its object lists", instance->id);
                    LayerRef layer;
                    if ((instance->instanceFlags & INSTANCE_ON_LAYER) && room == RunningRoom() &&
                        !room->LayerWithId(instance->layerId, &layer))
                        Problem("instance %d: on layer %d, which the room does not have", instance->id,
                                instance->layerId);
                }
            }
        }
    }

private:
    std::string* out_;
    bool ok_ = true;
    std::set<const CInstance*> known_;
    std::map<const CollisionInstanceList*, std::set<const CInstance*>> onList_;
};

}  // namespace

bool Instance_Audit(std::string* problems) {
    // The walks that fill known_ come first, since Memberships and CollisionLinks look only at
    // instances already in it. ObjectLists also has to precede Memberships because it fills the
    // map that is compared there. CollisionIndex gathers its own set and depends on no earlier
    // step.
    Audit audit(problems);
    std::map<const CInstance*, std::vector<const InstanceList*>> memberships;
    audit.IdMap();
    audit.Rooms();
    audit.ObjectLists(memberships);
    audit.PendingLists();
    audit.CollisionList("box-refresh", g_BoxRefreshList);
    audit.CollisionList("collision-event", g_CollisionEventList);
    audit.Memberships(memberships);
    audit.CollisionLinks();
    audit.CollisionIndex();
    return audit.ok();
}

std::string Instance_Audit() {
    std::string problems;
    Instance_Audit(&problems);
    return problems;
}
