// Marking: the mark queue, the base mark of every collected object, and one collection from its
// start (or resumption) through its phases to its counters.
#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "runner/script/registry/code_services.h"
#include "runner/script/value/gc_internal.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/object_container.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/script_ref.h"
#include "runner/script/value/variable_map.h"
#include "runner/script/registry/variable_names.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/weak_ref.h"

namespace {

constexpr double kAllocationFactor = 3.0;
constexpr double kSmoothing = 0.02;
constexpr float kDefaultReferenceRatio = 4096.0f;
// Queue entries and array elements are looked at this far ahead, so that the objects they name
// are on their way into the cache when their turn comes.
constexpr int32_t kPrefetchDistance = 8;
// Table words (of 32 entries) the promotion visits between two looks at the clock.
constexpr int32_t kPromoteCheckWords = 8;

// The lines of an object's record that a mark reads (an array holder's record included).
inline void PrefetchObject(const QZObjectBase* object) {
    const char* p = reinterpret_cast<const char*>(object);
    __builtin_prefetch(p);
    __builtin_prefetch(p + 64);
    __builtin_prefetch(p + 128);
}

// The line of a record that queueing it reads: its flags, mark stamp and generation.
inline void PrefetchQueueCheck(const QZObjectBase* object) {
    __builtin_prefetch(&object->flags);
}

// Marking chases pointers: record, variable map, entry array, cells (or an array's elements).
// The queue is looked at ahead in stages, each one level deeper for an entry nearer its turn, so
// the levels arrive one after another instead of one miss after another.
constexpr int32_t kPrefetchRecord = 16;
constexpr int32_t kPrefetchMap = 8;
constexpr int32_t kPrefetchEntries = 4;
constexpr int32_t kPrefetchCells = 2;

inline void PrefetchAhead(const GCMarkEntry* queue, int32_t position, int32_t count) {
    if (position + kPrefetchRecord < count)
        if (const QZObjectBase* o = queue[position + kPrefetchRecord].object) PrefetchObject(o);
    if (position + kPrefetchMap < count) {
        if (const QZObjectBase* o = queue[position + kPrefetchMap].object) {
            if (o->variables) {
                __builtin_prefetch(o->variables);
            } else if (o->objectKind == OBJECT_KIND_ARRAY) {
                const RefArray* a = static_cast<const GCArrayThing*>(o)->array;
                if (a && a->elements) __builtin_prefetch(a->elements);
            }
        }
    }
    if (position + kPrefetchEntries < count)
        if (const QZObjectBase* o = queue[position + kPrefetchEntries].object)
            if (const VariableMap* v = o->variables) {
                const char* e = reinterpret_cast<const char*>(v->Entries());
                __builtin_prefetch(e);
                if (v->Capacity() > 4) __builtin_prefetch(e + 64);
            }
    if (position + kPrefetchCells < count)
        if (const QZObjectBase* o = queue[position + kPrefetchCells].object)
            if (const VariableMap* v = o->variables) {
                const VariableMap::Entry* e = v->Entries();
                if (v->Capacity() == VariableMap::kDefaultCapacity) {
#pragma GCC unroll 8
                    for (int32_t i = 0; i < VariableMap::kDefaultCapacity; ++i)
                        if (e[i].hash != 0) __builtin_prefetch(e[i].cell);
                } else {
                    for (int32_t i = 0, n = std::min(v->Capacity(), 8); i < n; ++i)
                        if (e[i].hash != 0) __builtin_prefetch(e[i].cell);
                }
            }
}

// The marking's arrays grow on the main thread, in a step or in a store's write barrier: a
// refusal raised no script error from there, nor gave null (written through where no handler
// raised one). The array stays as it was, and std::bad_alloc goes to the runner's end for want of
// memory; the marking, which may have lost what it could not queue, starts over at its next step.
template <class T>
void GrowMarkArray(T*& array, int32_t capacity) {
    auto* grown = static_cast<T*>(MemoryManager::TryReallocUncleared(array, sizeof(T) * size_t(capacity), __FILE__, __LINE__));
    if (!grown && capacity > 0) {
        g_GC.markingLost = true;
        throw std::bad_alloc();
    }
    array = grown;
}

void AppendEntry(QZObjectBase* object, uint8_t force, int32_t next) {
    GCState& s = g_GC;
    if (s.queueCount == s.queueCapacity) {
        const int32_t capacity = s.queueCapacity ? s.queueCapacity * 2 : 1;
        GrowMarkArray(s.queue, capacity);
        s.queueCapacity = capacity;
    }
    s.queue[s.queueCount++] = GCMarkEntry{object, force, next};
}

// Flagged once it is in the queue: an object the queue had no room for is not taken for queued.
void AppendToQueue(QZObjectBase* object, uint8_t force, int32_t next = 0) {
    AppendEntry(object, force, next);
    object->flags |= OBJECT_QUEUED;
}

bool QueuedOrMarked(const QZObjectBase* object) {
    return (object->flags & OBJECT_QUEUED) || object->markStamp == g_GC.stamp;
}

inline void QueueObject(QZObjectBase* object, bool force) {
    if (!object || QueuedOrMarked(object)) return;
    if (!force && object->generation > g_GC.generationMarked) return;
    AppendToQueue(object, force ? 1 : 0);
}

// Queues what a value names: the object of an object or accessor value, an array's holder.
inline void MarkValue(const RValue& value) {
    switch (value.Kind()) {
    case VALUE_OBJECT:
    case VALUE_ACCESSOR:
        QueueObject(value.obj, false);
        break;
    case VALUE_ARRAY:
        if (value.arr) QueueObject(value.arr->holder, false);
        break;
    default:
        break;
    }
}

// What a member of a variable map holds. A method value is marked at once
// rather than queued: a struct carries one for each of its methods (a card dozens), each met only
// here, and marking it now finds its record where the look at its flags has just brought it, not
// again once the queue comes round to it. Its own references are queued as usual.
inline void MarkMember(const RValue& value) {
    if (value.Kind() == VALUE_OBJECT) {
        QZObjectBase* o = value.obj;
        if (o && o->objectKind == OBJECT_KIND_METHOD && !QueuedOrMarked(o) && o->generation <= g_GC.generationMarked) {
            o->Mark(g_GC.bitmap, g_GCTable.capacity);
            return;
        }
    }
    MarkValue(value);
}

// One bit per table entry; a resumed collection keeps its bits. Only the collection's range is
// ever read, and a new collection clears it (ClearBitmapRange): words added later lie outside it.
void ResizeBitmap() {
    GCState& s = g_GC;
    int32_t words = (g_GCTable.capacity + 31) / 32;
    if (words != s.bitmapWords) {
        GrowMarkArray(s.bitmap, words);
        s.bitmapWords = words;
    }
}

// A new collection starts from a clear map. Only its range is read (by the dispose pass and the
// sweep), so only the range is cleared: a big table with a short young range clears little.
void ClearBitmapRange() {
    GCState& s = g_GC;
    if (s.rangeEnd <= s.rangeStart) return;
    const int32_t first = s.rangeStart >> 5, last = (s.rangeEnd - 1) >> 5;
    std::memset(s.bitmap + first, 0, sizeof(uint32_t) * size_t(last - first + 1));
}

void ResetRange() {
    g_GC.rangeStart = 0;
    g_GC.rangeEnd = 0;
}

void EndCollection() {
    // A collection abandoned while it walked its roots leaves the set as it was.
    GC_Generation(g_GC.generationCollected).EndRootWalk();
    GC_ClearMarkQueue();
    g_GC.inProgress = false;
    g_GC.phase = GC_PHASE_IDLE;
    ResetRange();
}

bool PastDeadline() { return GC_Now() >= g_GC.deadline; }

void StartCollection(int32_t g) {
    GCState& s = g_GC;
    ++s.stamp;
    s.generationCollected = g;
    GCGeneration& record = GC_Generation(g);
    record.traversalTime = 0;

    int32_t lowest = INT_MAX, highest = -1;
    for (int32_t i = 0; i <= g; ++i) {
        lowest = std::min(lowest, GC_Generation(i).lowestIndex);
        highest = std::max(highest, GC_Generation(i).highestIndex);
    }
    if (highest < 0) {
        ResetRange();
    } else {
        s.rangeStart = lowest;
        s.rangeEnd = highest + 1;
    }
    ClearBitmapRange();
    GC_ClearMarkQueue();
    s.inProgress = true;
    s.phase = GC_PHASE_MARK;
    s.markedCount = 0;
    s.generationMarked = g;
    s.noteMaxAge = 0;
    // Every member of the remembered set is a forced root. A large set would make this step long:
    // the members are taken a few at a time whenever the queue runs dry (MarkStep).
    record.BeginRootWalk();
}

GCRootCell* g_rootCells = nullptr;

void QueueRoots(GCGeneration& record) {
    record.rootCount = 0;
    for (QZObjectBase* instance : g_GCScratchInstances)
        if (instance) record.AddRoot(instance);
    for (int32_t i = 0; i < record.rootCount; ++i)
        if (!QueuedOrMarked(record.roots[i])) AppendToQueue(record.roots[i], 1);
    // Queued at every step, so a value stored into a cell between steps is reached too. An object
    // older than the collection is left alone: its stores into younger ones are remembered.
    for (const GCRootCell* cell = g_rootCells; cell; cell = cell->next) MarkValue(*cell->value);
}

// Whether any of elements [from, end) is a value MarkValue queues something for.
inline bool StretchNamesObjects(const RValue* elements, int32_t from, int32_t end) {
    uint32_t named = 0;
    for (int32_t i = from; i < end; ++i) {
        const uint32_t kind = elements[i].Kind();
        named |= uint32_t(kind == VALUE_OBJECT) | uint32_t(kind == VALUE_ACCESSOR) | uint32_t(kind == VALUE_ARRAY);
    }
    return named != 0;
}

// Marks elements [from, from + stretch) of an array; the rest waits on the queue. Stores into the
// array meanwhile reach the barrier, which queues what they store (the holder is marked); code
// that moves elements inside the array tells RefArray_ElementsMoved.
void MarkArrayStretch(GCArrayThing* holder, int32_t from) {
    RefArray* a = holder->array;
    if (!a) return;
    const int32_t length = a->length;
    const int32_t end = length - from > GC_ARRAY_MARK_STRETCH ? from + GC_ARRAY_MARK_STRETCH : length;
    const RValue* elements = a->elements;
    // Most arrays hold plain values (numbers, strings) only. A first pass reads nothing but the
    // kinds, with no branch per element, so its loads run side by side even over an array long
    // out of the cache; only a stretch that names an object or array is walked below.
    if (!StretchNamesObjects(elements, from, end)) {
        if (end < length) AppendToQueue(holder, GC_MARK_CONTINUE, end);
        return;
    }
    // Queueing an element's object reads its flags and mark stamp, which lie past the record's
    // first line; an array's holder is one step further, through the array record.
    const auto prefetchRecord = [elements](int32_t at) {
        const RValue& ahead = elements[at];
        const uint32_t kind = ahead.Kind();
        if ((kind == VALUE_OBJECT || kind == VALUE_ACCESSOR) && ahead.obj) PrefetchQueueCheck(ahead.obj);
        else if (kind == VALUE_ARRAY && ahead.arr) __builtin_prefetch(ahead.arr);
    };
    const auto prefetchHolder = [elements](int32_t at) {
        const RValue& ahead = elements[at];
        if (ahead.Kind() == VALUE_ARRAY && ahead.arr && ahead.arr->holder) PrefetchQueueCheck(ahead.arr->holder);
    };
    int32_t i = from;
    // Both looks ahead land inside the stretch until its last few elements.
    for (; i + kPrefetchDistance < end; ++i) {
        prefetchRecord(i + kPrefetchDistance);
        prefetchHolder(i + kPrefetchDistance / 2);
        MarkValue(elements[i]);
    }
    for (; i < end; ++i) {
        if (i + kPrefetchDistance / 2 < end) prefetchHolder(i + kPrefetchDistance / 2);
        MarkValue(elements[i]);
    }
    if (end < length) AppendToQueue(holder, GC_MARK_CONTINUE, end);
}

// Marks what the cells of entries [from, to) of a variable map hold.
void MarkVariableEntries(const VariableMap* map, int32_t from, int32_t to) {
    const VariableMap::Entry* entries = map->Entries();
    for (int32_t i = from; i < to; ++i)
        if (entries[i].hash != 0 && entries[i].cell) MarkMember(*entries[i].cell);
}

// The same for the whole of a map. One of the default capacity is walked without a loop count:
// each entry costs a test.
inline void MarkWholeMap(const VariableMap* map) {
    const int32_t capacity = map->Capacity();
    if (capacity != VariableMap::kDefaultCapacity) {
        MarkVariableEntries(map, 0, capacity);
        return;
    }
    const VariableMap::Entry* entries = map->Entries();
#pragma GCC unroll 8
    for (int32_t i = 0; i < VariableMap::kDefaultCapacity; ++i)
        if (entries[i].hash != 0 && entries[i].cell) MarkMember(*entries[i].cell);
}

// Walks that find their map changed this many times walk it whole: a map the game keeps adding
// members to still ends its marking.
constexpr int32_t kMapWalkRestarts = 2;

GCMapWalk MapWalkOf(const VariableMap* map, int32_t restarts) {
    return GCMapWalk{map, map->Entries(), map->Stamp(), map->Capacity(), map->Count(), 0, restarts};
}

// Marks the next stretch of an object's large variable map; the rest waits on the queue. Stores
// into the map meanwhile reach the barrier, which queues what they store (the object is marked).
void ContinueMapWalk(QZObjectBase* object, int32_t walkIndex) {
    GCState& s = g_GC;
    const VariableMap* map = object->variables;
    if (!map) return;  // the variables went meanwhile: nothing is left to mark
    GCMapWalk walk = s.mapWalks[walkIndex];
    if (walk.map != map || walk.entries != map->Entries() || walk.capacity != map->Capacity() ||
        walk.count != map->Count() || walk.stamp != map->Stamp())
        walk = MapWalkOf(map, walk.restarts + 1);
    const int32_t capacity = walk.capacity;
    const int32_t end = walk.restarts >= kMapWalkRestarts || capacity - walk.next <= GC_MAP_MARK_STRETCH
                            ? capacity
                            : walk.next + GC_MAP_MARK_STRETCH;
    MarkVariableEntries(map, walk.next, end);
    walk.next = end;
    s.mapWalks[walkIndex] = walk;
    if (end < capacity) AppendToQueue(object, GC_MARK_CONTINUE_VARIABLES, walkIndex);
}

void StartMapWalk(QZObjectBase* object) {
    GCState& s = g_GC;
    if (s.mapWalkCount == s.mapWalkCapacity) {
        const int32_t capacity = s.mapWalkCapacity ? s.mapWalkCapacity * 2 : 4;
        GrowMarkArray(s.mapWalks, capacity);
        s.mapWalkCapacity = capacity;
    }
    const int32_t walkIndex = s.mapWalkCount++;
    s.mapWalks[walkIndex] = MapWalkOf(object->variables, 0);
    ContinueMapWalk(object, walkIndex);
}

// The dead special objects of [rangeStart, rangeEnd) of generation at most g whose entries hold
// an object, in index order: their special bit set, their mark bit clear. The generations come
// from the table's bytes, so the older objects of the range (unmarked by a young collection) are
// never loaded. fn may run script code, which may grow the table, so the arrays are read afresh
// for every word.
template <class Fn>
void ForEachDeadSpecial(int32_t g, Fn fn) {
    const GCState& s = g_GC;
    const int32_t start = s.rangeStart, end = s.rangeEnd;
    if (end <= start) return;
    for (int32_t word = start >> 5, last = (end - 1) >> 5; word <= last; ++word) {
        uint32_t bits = g_GCTable.special[word] & ~s.bitmap[word] & GC_WordBitsInRange(word, start, end);
        if (bits) bits &= GC_YoungEntries(g_GCTable.generations, word, g + 1);
        while (bits) {
            const int32_t index = word * 32 + __builtin_ctz(bits);
            bits &= bits - 1;
            if (g_GCTable.entries[index]) fn(index);
        }
    }
}

// Runs dispose handlers of the dead objects that have one; true when any ran. Only special
// objects can have one: a cell for "@@Dispose@@" marks its object.
bool DisposePass(int32_t g) {
    if (g_GCDisposeVariableId < 0 || !g_CodeServices.methodCallOnSelf) return false;
    bool any = false;
    ForEachDeadSpecial(g, [&](int32_t index) {
        QZObjectBase* o = g_GCTable.entries[index];
        if (o->flags & OBJECT_DISPOSED) return;
        RValue* cell = o->GetDisposeHandler();
        if (!cell) return;
        RValue handler = *cell;  // the handler may overwrite its own cell
        // Flagged before the call, so a handler that raises an error is not called again
        // for the same death.
        o->flags |= OBJECT_DISPOSED;
        any = true;
        RValue result;
        result.InitUndefined();
        g_CodeServices.methodCallOnSelf(handler, o, &result);
        result.Free();
    });
    return any;
}

// After a collection of generation 2 or older the remembered sets move up with the objects.
void ShiftRememberedSets(int32_t g) {
    for (int32_t i = g - 2; i >= 0; --i) GC_Generation(i).MoveRememberedInto(GC_Generation(i + 1));
}

// Survivors below generation g - 1 move up one generation; the objects of generations 0 to g
// slide down into the empty entries so the young ranges stay short. Spread over calls: the part
// of the table not yet visited is [promoteNext, promoteLast], and its objects count as promoted
// already (GC_EffectiveGeneration). Objects made meanwhile in that part are marked in the bitmap
// as they are made (gc_object_table.cpp) and stay where they are, in their generation: the
// bitmap's bits there are cleared first (the sweep no longer reads them).
void BeginPromotion(int32_t g) {
    GCState& s = g_GC;
    int32_t lowest = INT_MAX, highest = -1;
    for (int32_t i = 0; i <= g; ++i) {
        GCGeneration& record = GC_Generation(i);
        lowest = std::min(lowest, record.lowestIndex);
        highest = std::max(highest, record.highestIndex);
        record.ResetRange();
    }
    if (highest < 0) return;
    s.promoteNext = lowest;
    s.promoteLast = std::min(highest, g_GCTable.capacity - 1);
    s.promoteCursor = lowest - 1;
    s.promoteFill = lowest;
    // The table may have grown since this call began (dispose handlers make objects).
    ResizeBitmap();
    const int32_t first = s.promoteNext >> 5, last = s.promoteLast >> 5;
    std::memset(s.bitmap + first, 0, sizeof(uint32_t) * size_t(last - first + 1));
    s.phase = GC_PHASE_PROMOTE;
}

// True once every entry has been visited. An object's generation is read from its table entry:
// its record is touched only when it is promoted or moved, so the settled objects of a compacted
// stretch (most of an old generation) cost no cache miss each.
bool PromoteStep(int32_t g, bool complete) {
    GCState& s = g_GC;
    QZObjectBase** entries = g_GCTable.entries;
    const uint32_t* occupied = g_GCTable.occupied;
    const uint32_t* madeSince = s.bitmap;  // objects made since the promotion began
    uint8_t* tableGenerations = g_GCTable.generations;
    GCGeneration* generations = &GC_Generation(0);  // the records lie side by side
    int32_t m = s.promoteNext;
    int32_t cursor = s.promoteCursor;
    int32_t words = 0, visited = 0;
    while (m <= s.promoteLast) {
        const int32_t word = m >> 5;
        // An object made since the promotion began stays where it is, in its generation, whose
        // range took it in when it was made; the cursor passes over its entry as over any taken.
        const uint32_t objects = occupied[word] & ~madeSince[word] & GC_WordBitsInRange(word, m, s.promoteLast + 1);
        if (objects) {
            // The records this word will touch, fetched together: those promoted, and those past
            // the first empty entry the cursor will meet (they move down). Only a guess for the
            // fetches; the walk below decides.
            const int32_t first = word * 32 + __builtin_ctz(objects);
            uint32_t touched = objects;
            if (cursor + 1 >= first) {
                touched = objects & GC_YoungEntries(tableGenerations, word, g - 1);
                const uint32_t gaps =
                    ~occupied[word] & GC_WordBitsInRange(word, std::max(cursor + 1, word * 32), (word + 1) * 32);
                if (gaps) touched |= objects & (0xfffffffeu << __builtin_ctz(gaps));
            }
            for (uint32_t bits = touched; bits; bits &= bits - 1)
                PrefetchQueueCheck(entries[word * 32 + __builtin_ctz(bits)]);
        }
        for (uint32_t bits = objects; bits; bits &= bits - 1) {
            const int32_t at = word * 32 + __builtin_ctz(bits);
            const int32_t generation = tableGenerations[at];
            const bool promoted = generation < g - 1;
            ++cursor;
            while (cursor < at && entries[cursor]) ++cursor;
            int32_t index = at;
            if (promoted || cursor < at) {
                QZObjectBase* o = entries[at];
                if (promoted) {
                    o->generation = generation + 1;
                    tableGenerations[at] = uint8_t(generation + 1);
                }
                if (cursor < at) GCObjectTable_Move(o, cursor);
                index = o->tableIndex;
            }
            generations[promoted ? generation + 1 : generation].IncludeIndex(index);
            ++visited;
        }
        m = std::min(s.promoteLast + 1, (word + 1) * 32);
        s.promoteNext = m;
        s.promoteCursor = cursor;
        if (!complete && ++words % kPromoteCheckWords == 0 && m <= s.promoteLast && visited >= s.phaseMinimumWork &&
            PastDeadline())
            return false;
    }
    return true;
}

void EndPromotion() {
    GCState& s = g_GC;
    GCObjectTable_ClearFreeStack();
    // Everything past the cursor up to the old highest index is empty now, but for objects made
    // during the promotion.
    if (s.promoteCursor + 1 < g_GCTable.searchHint) g_GCTable.searchHint = std::max(0, s.promoteCursor + 1);
    s.promoteNext = 0;
    s.promoteLast = -1;
    s.phase = GC_PHASE_IDLE;
}

void UpdateCounters(int32_t g, int32_t frame, int32_t freed, int64_t elapsed) {
    GCState& s = g_GC;
    GCGeneration& r = GC_Generation(g);
    int32_t marked = s.markedCount;
    if (r.lastCollectionFrame == -1) {
        r.referenceMarked = marked;
        r.referenceFreed = freed;
        r.referenceGeneration = g;
    } else if (frame - r.lastCollectionFrame > 1) {
        r.referenceGeneration = g;
        for (int32_t i = g + 1; i < GC_GENERATION_COUNT; ++i) {
            if (GC_Generation(i).lastCollectionFrame > r.lastCollectionFrame) {
                r.referenceMarked = marked;
                r.referenceRatio = marked < 1 ? kDefaultReferenceRatio : float(freed) / float(marked);
                r.previousMaxAge = r.maxAge;
                r.referenceGeneration = i;
            }
        }
    }
    r.maxAge = s.noteMaxAge;
    r.lastCollectionFrame = frame;
    r.markedCount = marked;
    r.freedCount = freed;
    r.traversalTime += elapsed;
    s.completedThisFrame = true;
    EndCollection();
}

// A remembered array that no value holds any more and that names no object or array: its
// count (kept while copy-on-write is on) has fallen to 0 and runner code keeps it in no global
// container. A member of a remembered set is a root because an older object may hold it, which
// it can only do through a value, and that value would count. An array made and dropped in
// native code (a compiled function's local) stays remembered until a collection of an older
// generation, and every young collection meanwhile read all its elements again; now it is left
// unmarked, so the collection that finds it dropped frees it. One that still names objects or
// arrays is marked as before (a root), so that nothing it names goes with it in the same step,
// and so is a long one, whose look at every element would make one step long (its marking goes
// a stretch per queue entry).
constexpr int32_t kDroppedArrayLookLength = 64 * GC_ARRAY_MARK_STRETCH;

// The first test, on the record alone: an array whose count has fallen to 0.
inline bool MayBeDroppedArray(const QZObjectBase* o) {
    if (o->objectKind != OBJECT_KIND_ARRAY || !g_CopyOnWriteEnabled) return false;
    const RefArray* a = static_cast<const GCArrayThing*>(o)->array;
    return a && a->count <= 0 && a->length <= kDroppedArrayLookLength;
}

// The rest, for one that passed MayBeDroppedArray: its elements and the global container.
inline bool IsDroppedPlainArray(const QZObjectBase* o) {
    const RefArray* a = static_cast<const GCArrayThing*>(o)->array;
    if (StretchNamesObjects(a->elements, 0, a->length)) return false;
    const QZObjectBase* container = GC_GlobalContainer();
    return !(container && container->objectKind == OBJECT_KIND_CONTAINER &&
             static_cast<const GCObjectContainer*>(container)->members.Contains(o));
}

// Marks what one queue entry stands for.
inline void MarkEntry(const GCMarkEntry entry, uint32_t* bitmap) {
    GCState& s = g_GC;
    QZObjectBase* o = entry.object;
    if (!o) return;
    switch (entry.force) {
    case GC_MARK_CONTINUE:
        o->flags &= ~uint32_t(OBJECT_QUEUED);
        MarkArrayStretch(static_cast<GCArrayThing*>(o), entry.next);
        break;
    case GC_MARK_CONTINUE_VARIABLES:
        o->flags &= ~uint32_t(OBJECT_QUEUED);
        ContinueMapWalk(o, entry.next);
        break;
    default:
        // Cleared first: a mark may queue the object again (an array's next stretch).
        o->flags &= ~uint32_t(OBJECT_QUEUED);
        s.forceFlag = entry.force != 0;
        o->Mark(bitmap, g_GCTable.capacity);
        break;
    }
    s.forceFlag = false;
}

// Roots taken from the remembered set whenever the queue runs dry.
constexpr int32_t kRootsPerTake = 32;

// Works the queue off; false when the deadline stopped it first.
bool MarkStep(GCGeneration& record, int32_t g, bool complete, int32_t minimumWork) {
    GCState& s = g_GC;
    int32_t processed = 0;
    int32_t dropped = 0;  // dropped arrays taken out of the set since work was last counted
    for (;;) {
        if (s.queuePosition == s.queueCount) {
            if (!record.RootWalkActive()) return true;
            // The roots are taken a batch at a time and their records fetched together before
            // any is looked at: the members of a set lie anywhere in memory. The records' second
            // line holds an array's count.
            QZObjectBase* roots[kRootsPerTake];
            int32_t n = 0;
            record.TakeRoots(kRootsPerTake, [&roots, &n](QZObjectBase* o) {
                PrefetchQueueCheck(o);
                __builtin_prefetch(reinterpret_cast<const char*>(o) + 128);
                roots[n++] = o;
            });
            // Arrays that may have been dropped are looked at after the rest are queued, their
            // elements fetched meanwhile.
            QZObjectBase* candidates[kRootsPerTake];
            int32_t candidateCount = 0;
            for (int32_t i = 0; i < n; ++i) {
                QZObjectBase* o = roots[i];
                if (o->generation == g) s.noteMaxAge = std::max(s.noteMaxAge, int32_t(s.stamp - o->creationStamp));
                if (QueuedOrMarked(o)) continue;
                if (MayBeDroppedArray(o)) {
                    __builtin_prefetch(static_cast<GCArrayThing*>(o)->array->elements);
                    candidates[candidateCount++] = o;
                    continue;
                }
                AppendToQueue(o, 1);
            }
            for (int32_t i = 0; i < candidateCount; ++i) {
                QZObjectBase* o = candidates[i];
                if (QueuedOrMarked(o)) continue;  // a member of two of the set's tables
                if (IsDroppedPlainArray(o)) {
                    // Left in the set (forgetting it now would leave it to the end of the walk,
                    // all in one step): the sweep that frees it forgets it there.
                    o->flags |= GC_OBJECT_PASSED_OVER_ROOT;
                    ++dropped;
                    continue;
                }
                AppendToQueue(o, 1);
            }
            // Each dropped array cost a look at its elements: counted as work, so that a set
            // of many of them is gone through over several calls rather than in one.
            if (dropped >= GC_WORK_CHECK_INTERVAL) {
                processed += dropped;
                dropped = 0;
                if (!complete && processed >= minimumWork && PastDeadline()) return false;
            }
            continue;
        }
        PrefetchAhead(s.queue, s.queuePosition, s.queueCount);
        MarkEntry(s.queue[s.queuePosition++], s.bitmap);
        ++processed;
        if (!complete && processed % GC_WORK_CHECK_INTERVAL == 0 && processed >= minimumWork && PastDeadline())
            return false;
    }
}

}  // namespace

void GC_QueueForMarking(QZObjectBase* object, bool force) { QueueObject(object, force); }

void GC_MarkQueueEntry(const GCMarkEntry& entry, uint32_t* bitmap) { MarkEntry(entry, bitmap); }

void GC_LinkRootCell(GCRootCell* cell) {
    cell->prev = nullptr;
    cell->next = g_rootCells;
    if (g_rootCells) g_rootCells->prev = cell;
    g_rootCells = cell;
}

const GCRootCell* GC_RootCells() { return g_rootCells; }

void GC_UnlinkRootCell(GCRootCell* cell) {
    if (cell->prev) cell->prev->next = cell->next;
    else if (g_rootCells == cell) g_rootCells = cell->next;
    if (cell->next) cell->next->prev = cell->prev;
    cell->prev = cell->next = nullptr;
}

void RValue_GCMark(const RValue& value, QZObjectBase*) { MarkValue(value); }

bool QZObjectBase::Mark(uint32_t* bitmap, int32_t bitCount) {
    GCState& s = g_GC;
    if (!s.forceFlag && generation > s.generationMarked) return false;
    s.forceFlag = false;
    if (markStamp >= s.stamp) return false;
    markStamp = s.stamp;
    ++s.markedCount;
    flags &= ~uint32_t(OBJECT_DISPOSED);

    if (objectKind == OBJECT_KIND_METHOD) {
        auto* method = static_cast<CScriptRef*>(this);
        MarkValue(method->capturedLocals);
        MarkValue(method->boundSelf);
        QueueObject(method->staticStruct, false);
    }
    if (tableIndex >= 0 && tableIndex < bitCount) bitmap[tableIndex >> 5] |= 1u << (tableIndex & 31);

    QueueObject(prototype, false);
    if (variables) {
        // A large map (a struct used as a table, the global struct) a stretch per queue entry, so
        // that no single step walks all of it.
        if (variables->Capacity() > GC_MAP_MARK_STRETCH) StartMapWalk(this);
        else MarkWholeMap(variables);
    }
    if (slots)
        for (uint32_t i = 0; i < slotCount; ++i) MarkValue(slots[i]);
    for (uint32_t i = 0; i < weakRefCount; ++i) QueueObject(weakRefs[i], false);
    return true;
}

bool GCArrayThing::Mark(uint32_t* bitmap, int32_t bitCount) {
    if (!QZObjectBase::Mark(bitmap, bitCount)) return false;
    MarkArrayStretch(this, 0);
    return true;
}

void RefArray_ElementsMoved(RefArray* array) {
    const GCState& s = g_GC;
    if (!array || s.phase != GC_PHASE_MARK) return;
    // Marked and queued again: a stretch of its elements is still to be marked, and an element
    // may have moved from there into the part already done. The array is gone through again.
    GCArrayThing* holder = array->holder;
    if (holder && holder->markStamp == s.stamp && (holder->flags & OBJECT_QUEUED))
        AppendToQueue(holder, GC_MARK_CONTINUE, 0);
}

void GC_ClearMarkQueue() {
    GCState& s = g_GC;
    for (int32_t i = s.queuePosition; i < s.queueCount; ++i)
        if (QZObjectBase* o = s.queue[i].object) o->flags &= ~uint32_t(OBJECT_QUEUED);
    s.queueCount = 0;
    s.queuePosition = 0;
    s.mapWalkCount = 0;
}

void GC_AbandonCollection() {
    EndCollection();
    g_GC.generationMarked = 0;
}

namespace {
// Table entries the walk for dispose cells looks at between two looks at the clock.
constexpr int32_t kDisposeScanStretch = 256;
}  // namespace

void GC_ResolveDisposeId(bool complete) {
    GCState& s = g_GC;
    if (g_GCDisposeVariableId < 0) {
        // A step looks the name up again only once a name has been added since; the end of a
        // marking always does.
        const uint32_t changes = Variable_NameChanges();
        if (!complete && s.disposeLookedUp && changes == s.disposeNameChanges) return;
        s.disposeLookedUp = true;
        s.disposeNameChanges = changes;
        const int32_t id = Variable_FindId("@@Dispose@@");
        if (id < 0) return;
        // From here on a new cell marks its object (object_cells.h); the cells made before the id
        // was known are looked for in every object made before it.
        g_GCDisposeVariableId = id;
        s.disposeScanNext = 0;
    }
    if (s.disposeScanNext < 0) return;
    const int32_t id = g_GCDisposeVariableId;
    int32_t i = s.disposeScanNext;
    while (i < g_GCTable.capacity) {
        const int32_t end = std::min(g_GCTable.capacity, i + kDisposeScanStretch);
        for (; i < end; ++i)
            if (QZObjectBase* o = g_GCTable.entries[i])
                if (o->FindVariable(id)) GC_MarkSpecial(o);
        if (!complete && i < g_GCTable.capacity && PastDeadline()) {
            s.disposeScanNext = i;
            return;
        }
    }
    s.disposeScanNext = -1;
}

void GC_FinishCollection() {
    GCState& s = g_GC;
    if (s.inProgress && s.phase != GC_PHASE_MARK) GC_MarkAndSweep(s.generationCollected, s.gcFrame, true);
}

void GC_MarkAndSweep(int32_t g, int32_t frame, bool complete) {
    GCState& s = g_GC;
    GCObjectTable_Init();
    if (s.markingLost) {
        s.markingLost = false;
        if (s.inProgress && s.phase == GC_PHASE_MARK) GC_AbandonCollection();
    }
    int32_t live = g_GCTable.liveCount;
    if (!s.inProgress && (g < 0 || g >= GC_GENERATION_COUNT)) return;
    ResizeBitmap();
    if (!s.inProgress) StartCollection(g);
    g = s.generationCollected;
    GCGeneration& record = GC_Generation(g);
    s.startTime = GC_Now();
    s.deadline = s.startTime + s.budget;

    int32_t minimumWork = 0;
    if (s.previousLive >= 0) {
        s.smoothedAllocation = float(std::max(0, live - s.previousLive) * kAllocationFactor * kSmoothing +
                                     (1.0 - kSmoothing) * s.smoothedAllocation);
        minimumWork = int32_t(s.smoothedAllocation);
    }
    s.previousLive = live;
    // The phases after marking do, before they look at the clock, twice the objects made since
    // the previous call: so they outpace the game however long each object takes.
    s.phaseMinimumWork = int32_t(std::min<uint32_t>(s.registered - s.registeredAtCall, INT32_MAX / 2)) * 2;
    s.registeredAtCall = s.registered;

    if (s.phase == GC_PHASE_MARK) {
        // The walk for dispose cells a stretch at a time while marking goes on; what is left of
        // it runs below, before the dispose pass and the sweep read the special marks.
        if (!complete) GC_ResolveDisposeId(false);
        QueueRoots(record);
        if (!MarkStep(record, g, complete, minimumWork)) {
            record.traversalTime += GC_Now() - s.startTime;
            return;
        }

        // A threaded sweep needs the batch it fills back from the thread and finished; one that
        // frees at once waits for every batch, so that the holders they left can go too.
        const bool threaded = s.threadedOption && GC_ThreadRunning();
        // Batches left by a thread since stopped are freed here.
        if (!GC_ThreadRunning()) GC_WaitForThread();
        GC_FinishSweep();
        if (threaded && !GC_FillingBatchFree()) {
            // The thread is behind (a busy machine): this thread frees the oldest batch it has not
            // taken yet, rather than let the garbage pile up while it waits.
            if (GC_FreeNextBatch()) GC_FinishSweep();
        }
        if (threaded ? !GC_FillingBatchFree() : GC_BatchPending()) {
            if (!complete) return;
            if (threaded) GC_WaitForFillingBatch();
            else GC_WaitForThread();
            GC_FinishSweep();
        }

        s.threadedLatched = threaded;
        s.generationMarked = GC_NO_FILTER_GENERATION;

        GC_ResolveDisposeId();
        bool disposed;
        try {
            disposed = DisposePass(g);
        } catch (...) {
            EndCollection();
            throw;
        }
        if (disposed) {
            s.disposedGeneration = std::max(s.disposedGeneration, g);
            EndCollection();
            return;
        }
        if (g >= s.disposedGeneration) s.disposedGeneration = -1;
        GC_BeginSweep(g);
        s.phase = GC_PHASE_SWEEP;
    }

    if (s.phase == GC_PHASE_SWEEP) {
        if (!GC_SweepStep(g, complete)) {
            record.traversalTime += GC_Now() - s.startTime;
            return;
        }
        GC_EndSweep();
        s.phase = GC_PHASE_IDLE;
        if (g >= 2) {
            ShiftRememberedSets(g);
            BeginPromotion(g);
        }
    }

    if (s.phase == GC_PHASE_PROMOTE) {
        if (!PromoteStep(g, complete)) {
            record.traversalTime += GC_Now() - s.startTime;
            return;
        }
        EndPromotion();
    }
    UpdateCounters(g, frame, s.sweepFreed, GC_Now() - s.startTime);
}
