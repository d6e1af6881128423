// The walk over one object type's instance list that the event passes and the dispatcher share:
// the instances that existed when the pass began, in list order, with what the events will read
// asked for ahead of time.
#pragma once

#include <cstdint>

#include "runner/instance/instance.h"
#include "runner/instance/object_type.h"
#include "runner/script/value/variable_map.h"

// A pass over a large room finds every instance cold: its list node, the first lines of its
// record and its variable map's entries each cost a trip to memory, and each address is read
// from what the one before brought in. An event runs in a few nanoseconds, a trip takes a hundred
// or more: asking only a few instances ahead leaves the walk waiting at every instance. So the
// walk keeps scouts, nodes a fixed number of places further along the list, each moved on by one
// node per step, and asks in stages: the node far ahead, that node's instance nearer, and the
// entries of its variable map last, reading an address that the instance stage brought in long
// enough ago. (The map records themselves, made with the instances, lie side by side in their
// pool: the hardware's own stream fetching finds them, and a stage of their own measured no
// faster.)
//
// Scouts are nodes still listed: code run by the walk may free nodes of any list (an instance
// leaving the lists), and any freed node puts the scouts back behind the walk's next node, the
// one node the walk itself relies on. Everything beyond a node (its instance, the map, the
// entries) is read afresh at each step, as the walk would read it then.
class ListedLookahead {
public:
    // Places ahead of the walk's node at which each stage asks.
    static constexpr int32_t kEntriesAhead = 4;
    static constexpr int32_t kInstanceAhead = 16;
    static constexpr int32_t kNodeAhead = 24;

    explicit ListedLookahead(const InstanceListNode* at) { Restart(at); }

    // Puts the scouts their places ahead of at, the node the walk takes next (null: none).
    void Restart(const InstanceListNode* at) {
        entries_ = instance_ = node_ = nullptr;
        const InstanceListNode* n = at;
        for (int32_t k = 0; n && k <= kNodeAhead; ++k, n = n->next) {
            if (k == kEntriesAhead) entries_ = n;
            if (k == kInstanceAhead) instance_ = n;
            if (k == kNodeAhead) node_ = n;
        }
    }

    // Asks for each stage's lines, then moves every scout on by one node. Inlined by force: a
    // call to a function that only prefetches counts as free of effects and is dropped whole.
    [[gnu::always_inline]] void Step() {
        if (const InstanceListNode* n = entries_) {
            entries_ = n->next;
            if (const CInstance* instance = n->instance)
                if (const VariableMap* map = instance->variables) {
                    // Both lines of a map of the usual capacity (eight entries); for a smaller
                    // one the second ask is wasted, never harmful.
                    const VariableMap::Entry* entries = map->Entries();
                    __builtin_prefetch(entries);
                    __builtin_prefetch(entries + 4);
                }
        }
        if (const InstanceListNode* n = instance_) {
            instance_ = n->next;
            // The record's first line (the object's own slots, read first by a member access),
            // the line of its variable map and kind, and the frame block (instance.h), which
            // events mostly write (a move).
            if (const CInstance* instance = n->instance) {
                __builtin_prefetch(instance);
                __builtin_prefetch(&instance->variables);
                __builtin_prefetch(&instance->creationStamp, 1);
            }
        }
        if (const InstanceListNode* n = node_) {
            node_ = n->next;
            __builtin_prefetch(node_);
        }
    }

private:
    const InstanceListNode* entries_;
    const InstanceListNode* instance_;
    const InstanceListNode* node_;
};

// body(instance) for every live instance of the list with a creation stamp <= limit. The
// successor is read before the body runs: the body may make instances (they join the tail and
// are skipped by their stamp) and flag instances gone (they stay listed until the flush).
template <typename Body>
inline void ForEachListed(const InstanceList& list, int64_t limit, Body&& body) {
    ListedLookahead ahead(list.head);
    for (InstanceListNode* node = list.head; node && node->instance;) {
        InstanceListNode* next = node->next;
        ahead.Step();
        CInstance* instance = node->instance;
        if (!instance->IsGone() && instance->creationStamp <= limit) {
            const uint64_t freed = g_InstanceListNodesFreed;
            body(instance);
            if (g_InstanceListNodesFreed != freed) [[unlikely]] ahead.Restart(next);
        }
        node = next;
    }
}
