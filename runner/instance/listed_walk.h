// The walk over one object type's instance list that the event passes and the dispatcher share:
// the instances that existed when the pass began, in list order, with what the events will read
// asked for ahead of time.
#pragma once

#include <cstdint>

#include "runner/instance/instance.h"
#include "runner/instance/object_type.h"
#include "runner/script/variable_map.h"

// A pass over a large room finds every instance cold: its list node, its first lines and its
// variable map each cost a trip to memory, one after the other. The walk asks for them a few
// instances ahead, in stages (the node four ahead, the instance three ahead, its map two ahead,
// the map's entries one ahead), so that each stage's address is read from memory an earlier
// stage already brought in, and the trips overlap the events running meanwhile. Every pointer
// read here belongs to a node or an instance listed at this moment, read before the body runs,
// as the walk reads its successor. Inlined by force: a call to a function that only prefetches
// counts as free of effects and is dropped whole.
[[gnu::always_inline]] inline void PrefetchListedAhead(const InstanceListNode* node) {
    const InstanceListNode* n1 = node->next;
    if (!n1 || !n1->instance) return;
    if (const VariableMap* map = n1->instance->variables) __builtin_prefetch(map->Entries());
    const InstanceListNode* n2 = n1->next;
    if (!n2 || !n2->instance) return;
    __builtin_prefetch(n2->instance->variables);
    const InstanceListNode* n3 = n2->next;
    if (!n3 || !n3->instance) return;
    const CInstance* ahead = n3->instance;
    __builtin_prefetch(&ahead->variables);
    __builtin_prefetch(&ahead->creationStamp);
    __builtin_prefetch(&ahead->vspeed);
    __builtin_prefetch(n3->next);
}

// body(instance) for every live instance of the list with a creation stamp <= limit. The
// successor is read before the body runs: the body may make instances (they join the tail and
// are skipped by their stamp) and flag instances gone (they stay listed until the flush).
template <typename Body>
inline void ForEachListed(const InstanceList& list, int64_t limit, Body&& body) {
    for (InstanceListNode* node = list.head; node && node->instance;) {
        InstanceListNode* next = node->next;
        PrefetchListedAhead(node);
        CInstance* instance = node->instance;
        if (!instance->IsGone() && instance->creationStamp <= limit) body(instance);
        node = next;
    }
}
