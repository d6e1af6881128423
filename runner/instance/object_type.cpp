/*
 * Loads the object types from the game data, keeps them in a hash table by index, and works out
 * which events each type answers to. Object_Load reads every record first and links afterwards,
 * because a record names its parent only by index and the parent may come later. Linking sets
 * parent pointers and child maps, refuses loops, then copies events down from ancestors, and last
 * spreads collision events over the descendants of their targets. Each type frees only the events
 * made for it, so inherited map entries are borrowed from ancestors. Instances sit on lists of
 * their type and its ancestors and keep a record of their own nodes, which both sides must keep in
 * step.
 */
#include "runner/instance/object_type.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "runner/datafile/data_file.h"
#include "runner/platform/sanitizers.h"
#include "runner/platform/timing.h"
#include "runner/instance/event_names.h"
#include "runner/datafile/image_reader.h"
#include "runner/instance/instance.h"
#include "runner/script/error/error.h"

#if RUNNER_ADDRESS_SANITIZER()
#include <sanitizer/asan_interface.h>
#endif

// --- the two Robin Hood maps ---

uint32_t EventMap::Hash(uint64_t key) {
    // The key holds the event type in its upper half and the subtype in its lower half. Bits 32 to
    // 63 of the product depend on both halves, so events that differ in either one spread over the
    // table.
    return uint32_t(RobinHood_StoredHash(uint32_t((key * 0x9E3779B97F4A7C55ull) >> 32) + 1u));
}

int32_t EventMap::FindSlot(uint64_t key) const {
    return table_.FindIndex(int32_t(Hash(key)), [key](const Slot& s) { return s.key == key; });
}

// A key already present gets the new event in its slot. The replaced event is not deleted here: it
// stays in its owner's ownEvents until that type is reset or freed.
void EventMap::Insert(uint64_t key, CEvent* event) {
    // Growing comes before the search because it may move the slots, and the position found below
    // has to stay valid for the write that follows.
    table_.GrowIfFull();
    const auto same = [key](const Slot& s) { return s.key == key; };
    const int32_t at = table_.FindOrAdd(Slot{event, key, int32_t(Hash(key))}, same);
    if (at >= 0) table_.At(at).event = event;
}

uint32_t ObjectChildMap::Hash(int32_t index) {
    // In 32-bit arithmetic this equals index * 0x9E3779B1 + 1, so index 0 gives 1 and index 1
    // gives 0x9E3779B2. The hash decides the slot order, and with it the order of a type's
    // children list.
    return uint32_t(RobinHood_StoredHash(1u - uint32_t(index) * 0x61C8864Fu));
}

int32_t ObjectChildMap::FindSlot(int32_t index) const {
    return table_.FindIndex(int32_t(Hash(index)), [index](const Slot& s) { return s.index == index; });
}

void ObjectChildMap::Insert(int32_t index, CObjectType* child) {
    table_.GrowIfFull();
    const auto same = [index](const Slot& s) { return s.index == index; };
    const int32_t at = table_.FindOrAdd(Slot{child, index, int32_t(Hash(index))}, same);
    if (at >= 0) table_.At(at).child = child;
}

// --- instance lists ---

uint64_t g_InstanceListNodesFreed = 0;

namespace {

// The nodes of the instance lists. They come from blocks, handed out in address order, so that
// the nodes of instances made one after another (a room's instances as it starts) lie side by
// side: the event walks then read two nodes per cache line, in a stream, instead of one line per
// node scattered among the instances' other blocks. Own lists and family lists (which every
// instance joins at the same time) take their nodes from two pools, so that neither's nodes are
// spread out by the other's. A freed node is the next one handed out by its pool. The lists are
// main-thread structures; so are their pools. Blocks are kept for the process.
class NodePool {
public:
    InstanceListNode* Take() {
        InstanceListNode* node = free_;
        if (node) {
            // The node has to be readable again before its next pointer is taken from it.
            Unpoison(node);
            free_ = node->next;
        } else {
            // Both pointers start out null, so the first call also lands here and makes the first
            // block.
            if (next_ == end_) NewBlock();
            node = next_++;
        }
        // A reused node still holds its old links. Append sets no next pointer, so it counts on
        // this fresh construction.
        return new (node) InstanceListNode();
    }
    void Give(InstanceListNode* node) {
        ++g_InstanceListNodesFreed;
        node->~InstanceListNode();
        node->next = free_;
        free_ = node;
        // Poisoning comes last, since the line that links the node into the free chain still
        // writes to it.
        Poison(node);
    }

private:
    static constexpr size_t kBlockNodes = 1024;

    void NewBlock() {
        // Raw storage: no node is constructed until Take hands it out. The old block is used up by
        // the time this runs, so moving both pointers loses no nodes.
        auto* block = static_cast<InstanceListNode*>(std::malloc(kBlockNodes * sizeof(InstanceListNode)));
        if (!block) throw std::bad_alloc();
        next_ = block;
        end_ = block + kBlockNodes;
    }
    // Under the address sanitizer a freed node is out of bounds, as a freed heap block is.
    static void Poison(InstanceListNode* node) {
#if RUNNER_ADDRESS_SANITIZER()
        ASAN_POISON_MEMORY_REGION(node, sizeof *node);
#else
        (void)node;
#endif
    }
    static void Unpoison(InstanceListNode* node) {
#if RUNNER_ADDRESS_SANITIZER()
        ASAN_UNPOISON_MEMORY_REGION(node, sizeof *node);
#else
        (void)node;
#endif
    }

    InstanceListNode* free_ = nullptr;
    InstanceListNode* next_ = nullptr;
    InstanceListNode* end_ = nullptr;
};

// Never destroyed: lists may let their nodes go while the process ends.
NodePool& Nodes(const InstanceList& list) {
    // The pool is picked by the list's family flag when a node is taken and again when it is given
    // back, so the flag must not change while the list has nodes.
    static auto* own = new NodePool();
    static auto* family = new NodePool();
    return list.family ? *family : *own;
}

}  // namespace

InstanceListNode* InstanceList::Append(CInstance* instance) {
    InstanceListNode* node = Nodes(*this).Take();
    node->instance = instance;
    node->list = this;
    node->prev = tail;
    if (tail) tail->next = node; else head = node;
    tail = node;
    ++count;
    return node;
}

// The node belongs to the pool again on return and must not be read. The instance's own record of
// it is not touched here; RemoveFrom drops that record first.
void InstanceList::RemoveNode(InstanceListNode* node) {
    if (node->prev) node->prev->next = node->next; else head = node->next;
    if (node->next) node->next->prev = node->prev; else tail = node->prev;
    --count;
    Nodes(*this).Give(node);
}

bool InstanceList::Remove(CInstance* instance) {
    for (InstanceListNode* node = head; node; node = node->next)
        if (node->instance == instance) {
            RemoveNode(node);
            return true;
        }
    return false;
}

namespace {

// The instance forgets the node (it keeps the nodes of the lists it is on); with its last node
// gone it is in no object list and may join them again.
void ForgetNode(CInstance* instance, InstanceListNode* node) {
    // The instance is written to, so it must still be alive when a list holding it is cleared. A
    // node without an instance has nothing to forget.
    if (!instance) return;
    auto& nodes = instance->listNodes;
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i] == node) {
            nodes.erase(nodes.begin() + std::ptrdiff_t(i));
            break;
        }
    if (nodes.empty()) instance->inObjectLists = false;
}

// Takes the instance out of one list: its first node there, found through the instance's own
// node record (appended in order, so the first one met is the one nearest the head).
void RemoveFrom(InstanceList& list, CInstance* instance) {
    // An instance is on few lists while a list may be long, so its own record is searched before
    // the list. Unlike ForgetNode, this leaves inObjectLists as it is.
    auto& nodes = instance->listNodes;
    for (size_t i = 0; i < nodes.size(); ++i) {
        auto* node = static_cast<InstanceListNode*>(nodes[i]);
        if (node->list == &list) {
            nodes.erase(nodes.begin() + std::ptrdiff_t(i));
            list.RemoveNode(node);
            return;
        }
    }
    // A node the instance does not know of (added to the list directly).
    for (InstanceListNode* node = list.head; node; node = node->next)
        if (node->instance == instance) {
            list.RemoveNode(node);
            return;
        }
}

}  // namespace

void InstanceList::Clear() {
    for (InstanceListNode* node = head; node;) {
        // The next node is read now because Give overwrites the link with the pool's free chain.
        InstanceListNode* next = node->next;
        ForgetNode(node->instance, node);
        Nodes(*this).Give(node);
        node = next;
    }
    head = tail = nullptr;
    count = 0;
}

// --- the object table ---

namespace {

// Must stay a power of two, as the mask stands in for a remainder: index 515 & 511 is 3, so 515
// shares a bucket with 3.
constexpr int32_t kBucketCount = 512;
constexpr int32_t kBucketMask = kBucketCount - 1;
constexpr const char kInternalPrefix[] = "__QZInternalObject__";
// A parent index at or above this limit is treated as no parent when linking.
constexpr int32_t kParentLimit = 100000;

struct TableNode {
    TableNode* prev;
    TableNode* next;
    int32_t key;
    CObjectType* record;
};
struct Bucket {
    TableNode* head;
    TableNode* tail;
};

// Null means there is no table; lookups then find nothing and walks visit nothing.
Bucket* g_buckets = nullptr;
// One more than the highest index, not the number of types: slots without a record are counted
// too. It also bounds the walks up parent chains.
int32_t g_objectCount = 0;
// Changes with every type added, freed or renamed (the name lookups' index follows it).
uint32_t g_namesVersion = 0;
int32_t g_internalIndex = -1;
bool g_anyManaged = false;

TableNode* FindNode(int32_t index) {
    if (!g_buckets) return nullptr;
    for (TableNode* node = g_buckets[index & kBucketMask].head; node; node = node->next)
        if (node->key == index) return node;
    return nullptr;
}

// Every type in table order: bucket by bucket, each chain from its head.
template <class Fn>
void ForEachType(Fn fn) {
    // The order is not by index: 0, 512 and 1024 all come before 1. The callback must not remove
    // nodes, since the next link is read after it returns.
    if (!g_buckets) return;
    for (int32_t b = 0; b < kBucketCount; ++b)
        for (TableNode* node = g_buckets[b].head; node; node = node->next)
            if (node->record) fn(node->record);
}

// Takes ownership of the type. A type already at that index is deleted and the new one takes over
// its node, keeping its place in the walk order. Parent pointers and child maps are not adjusted
// here; Object_LinkAll rebuilds them.
void TableInsert(CObjectType* type) {
    if (!g_buckets) Object_InitTable();
    ++g_namesVersion;
    if (TableNode* node = FindNode(type->index)) {
        delete node->record;
        node->record = type;
        return;
    }
    auto* node = new TableNode{nullptr, nullptr, type->index, type};
    Bucket& bucket = g_buckets[type->index & kBucketMask];
    node->prev = bucket.tail;
    if (bucket.tail) bucket.tail->next = node; else bucket.head = node;
    bucket.tail = node;
}

// Always returns false, so a loader can report and fail in one statement. Longer messages are cut
// to fit the buffer.
[[gnu::format(printf, 1, 2)]] bool Malformed(const char* fmt, ...) {
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    DebugConsole_Output("Data file chunk \"OBJT\" is malformed: %s\n", text);
    return false;
}

// Reads one object record at offset into the type. `budget` counts the event entries the chunk
// may still list: a file that lists more entries than it has words reuses its lists to blow up
// the work, which no writer does.
bool LoadRecord(const ImageReader& image, uint32_t offset, int32_t version, CObjectType* type, uint64_t& budget) {
    const int32_t index = type->index;
    type->Reset();
    int32_t words[9];
    for (int32_t i = 0; i < 9; ++i)
        if (!image.I32(uint64_t(offset) + 4u * uint32_t(i), &words[i]))
            return Malformed("object %d: its record at offset %u runs past the end of the file", index, offset);
    if (words[0] != 0) {
        const char* name = DataFile_String(uint32_t(words[0]));
        if (!name) return Malformed("object %d: its name at offset %u is not a text inside the file", index, uint32_t(words[0]));
        type->SetName(name);
    }
    uint32_t sprite = uint32_t(words[1]);
    // With bits 28 to 30 clear, the top bit is dropped: 0x80000005 becomes 5. With one of them set
    // the word is kept whole, so 0xFFFFFFFF stays -1, no sprite.
    if ((sprite & 0x70000000u) == 0) sprite &= 0x7FFFFFFFu;
    type->spriteIndex = int32_t(sprite);
    // Clears as well as sets, because Reset leaves the visible flag on and a zero word has to turn
    // it off.
    auto setFlag = [type](uint32_t bit, int32_t on) { type->flags = on ? (type->flags | bit) : (type->flags & ~bit); };
    setFlag(OBJECT_VISIBLE, words[2]);
    setFlag(OBJECT_MANAGED, words[3]);
    if (words[3]) g_anyManaged = true;
    setFlag(OBJECT_SOLID, words[4]);
    type->depth = words[5];
    setFlag(OBJECT_PERSISTENT, words[6]);
    type->parentIndex = words[7];
    type->maskIndex = words[8];

    // The nine words take 36 bytes. The sum is kept in 64 bits so that an offset near the 32-bit
    // limit cannot wrap round to the start of the file.
    uint64_t at = uint64_t(offset) + 36;
    if (version >= 6) {
        const uint64_t block = at;
        int32_t usesPhysics = 0, sensor = 0, points = 0;
        // The block is nine words, with the point count last at byte 32. From version 9 on three
        // more words follow, so the points begin at byte 48 instead of 36.
        const bool read = image.I32(block, &usesPhysics) && image.I32(block + 4, &sensor) &&
                          image.I32(block + 8, &type->shape) && image.F32(block + 12, &type->density) &&
                          image.F32(block + 16, &type->restitution) && image.I32(block + 20, &type->collisionGroup) &&
                          image.F32(block + 24, &type->linearDamping) && image.F32(block + 28, &type->angularDamping) &&
                          image.I32(block + 32, &points);
        if (!read) return Malformed("object %d: its physics block runs past the end of the file", index);
        type->usesPhysics = usesPhysics != 0;
        type->sensor = sensor != 0;
        uint64_t pointsAt = block + 36;
        if (version >= 9) {
            int32_t awake = 0, kinematic = 0;
            if (!image.F32(block + 36, &type->friction) || !image.I32(block + 40, &awake) ||
                !image.I32(block + 44, &kinematic))
                return Malformed("object %d: its physics block runs past the end of the file", index);
            type->awake = awake != 0;
            type->kinematic = kinematic != 0;
            pointsAt = block + 48;
        } else {
            // Versions 6 to 8 do not store these three, so they get fixed values. Below version 6
            // the whole block is absent and the values from Reset stand.
            type->friction = 0.2f;
            type->awake = true;
            type->kinematic = false;
        }
        // A negative count is refused before the cast would make it huge, and the room in the file
        // is checked before the vector is sized by it. A point is two floats: 4 points need 32
        // bytes and fill 8 entries.
        if (points < 0 || !image.Has(pointsAt, uint64_t(points) * 8))
            return Malformed("object %d: %d shape points do not fit in the file", index, points);
        type->shapePoints.resize(size_t(points) * 2);
        for (int32_t p = 0; p < points * 2; ++p) image.F32(pointsAt + 4u * uint64_t(p), &type->shapePoints[size_t(p)]);
        at = pointsAt + uint64_t(points) * 8;
    }

    uint32_t typeCount = 0;
    if (!image.U32(at, &typeCount) || !image.Has(at + 4, uint64_t(typeCount) * 4))
        return Malformed("object %d: its event table at offset %llu runs past the end of the file", index,
                         static_cast<unsigned long long>(at));
    // The position in this table is the event type itself, so a zero offset, meaning no events of
    // that type, is skipped without shifting the others.
    for (uint32_t eventType = 0; eventType < typeCount; ++eventType) {
        uint32_t listAt = 0, count = 0;
        image.U32(at + 4 + 4u * eventType, &listAt);
        if (listAt == 0) continue;
        if (!image.U32(listAt, &count) || !image.Has(uint64_t(listAt) + 4, uint64_t(count) * 4))
            return Malformed("object %d: its list of event type %u runs past the end of the file", index, eventType);
        if (count > budget)
            return Malformed("object %d: its events of type %u list more entries than the file holds", index, eventType);
        budget -= count;
        for (uint32_t e = 0; e < count; ++e) {
            uint32_t recordAt = 0;
            int32_t subtype = 0;
            image.U32(uint64_t(listAt) + 4 + 4u * e, &recordAt);
            if (recordAt == 0) continue;
            if (!image.I32(recordAt, &subtype))
                return Malformed("object %d: event record %u of type %u runs past the end of the file", index, e, eventType);
            auto* event = new CEvent();
            event->ownerIndex = index;
            // The type owns the event before its actions are read, so when reading fails the event
            // is freed together with the type.
            type->ownEvents.push_back(event);
            if (!event->LoadFromChunk(recordAt + 4))
                return Malformed("object %d: the actions of event %u of type %u run past the end of the file", index, e,
                                 eventType);
            // The record starts with the subtype, and the actions follow 4 bytes on. If a subtype
            // is listed twice, the later event answers.
            type->events->Insert(EventKey(int32_t(eventType), subtype), event);
        }
    }
    return true;
}

// Parents whose chain comes back to a type: such a game would loop for ever wherever a chain is
// walked (inheritance, family lists, ancestry tests). Returns the index of a type on a loop, or -1.
int32_t FindParentLoop() {
    std::vector<uint8_t> state(size_t(g_objectCount > 0 ? g_objectCount : 0), 0);  // 1 walking, 2 done
    // The reference is good only until the next call, which may resize the vector.
    auto stateOf = [&state](const CObjectType* type) -> uint8_t& {
        if (size_t(type->index) >= state.size()) state.resize(size_t(type->index) + 1, 0);
        return state[size_t(type->index)];
    };
    int32_t loop = -1;
    ForEachType([&](CObjectType* type) {
        if (loop >= 0) return;
        std::vector<CObjectType*> path;
        CObjectType* at = type;
        while (at && stateOf(at) == 0) {
            stateOf(at) = 1;
            path.push_back(at);
            at = at->parent;
        }
        // Earlier paths are all marked 2 by now, so meeting a 1 means the walk came back to its
        // own path. With 1 under 2, 2 under 3 and 3 under 2, the walk from 1 stops at 2 and
        // reports 2, though 1 itself is not on the loop.
        if (at && stateOf(at) == 1) loop = at->index;
        for (CObjectType* each : path) stateOf(each) = 2;
    });
    return loop;
}

// Flattens the child map into a plain list. It goes stale when the map changes, so linking calls
// this once all children are in.
void RebuildChildren(CObjectType* type) {
    type->children.clear();
    const ObjectChildMap::Slot* slots = type->childMap->Slots();
    for (int32_t i = 0; i < type->childMap->Capacity(); ++i)
        if (slots[i].hash != 0) type->children.push_back(slots[i].child);
}

}  // namespace

// --- CObjectType ---

CObjectType::CObjectType(int32_t objectIndex) : index(objectIndex) {
    // Both maps must exist before Reset, which clears the event map.
    events = new EventMap(8);
    childMap = new ObjectChildMap(4);
    Reset();
}

// Only ownEvents are deleted. Descendants may hold the same pointers in their maps, so those
// entries are valid only as long as this type lives and is not reset.
CObjectType::~CObjectType() {
    ClearInstanceLists();
    delete events;
    delete childMap;
    for (CEvent* event : ownEvents) delete event;
}

// Back to an empty definition under the same index. The child map and the children list are left
// alone, as they describe other types and are rebuilt by linking.
void CObjectType::Reset() {
    ++g_namesVersion;
    name.clear();
    hasName = false;
    ClearInstanceLists();
    events->Clear();
    for (CEvent* event : ownEvents) delete event;
    ownEvents.clear();
    parent = nullptr;
    shapePoints.clear();
    usesPhysics = sensor = awake = kinematic = false;
    shape = collisionGroup = 0;
    density = restitution = linearDamping = angularDamping = friction = 0;
    flags = OBJECT_VISIBLE | OBJECT_INDEXABLE;
    spriteIndex = -1;
    depth = 0;
    parentIndex = -1;
    maskIndex = -1;
}

// Null and the empty text both mean that the type has no name.
void CObjectType::SetName(const char* text) {
    ++g_namesVersion;
    hasName = text && text[0];
    name = hasName ? text : "";
}

// Goes by parent indices through the table, not by parent pointers, so it also works before
// linking. The walk starts at the parent, so a type does not inherit from itself.
bool CObjectType::InheritsFrom(int32_t ancestor) const {
    // Bounded: a chain of parent indices set by hand may loop.
    int32_t steps = 0;
    for (const CObjectType* at = Object_Find(parentIndex); at && steps <= g_objectCount;
         at = Object_Find(at->parentIndex), ++steps)
        if (at->index == ancestor) return true;
    return false;
}

void CObjectType::MarkIndexed() {
    std::vector<CObjectType*> pending{this};
    while (!pending.empty()) {
        CObjectType* type = pending.back();
        pending.pop_back();
        // A type with either flag ends its branch: it is not marked here and its children are not
        // visited. This also keeps a type from being handled twice.
        if (type->flags & (OBJECT_COLLISION_EVENTS | OBJECT_INDEXED)) continue;
        type->flags |= OBJECT_INDEXED;
        for (CObjectType* child : type->children) pending.push_back(child);
    }
}

void CObjectType::AddInstance(CInstance* instance) {
    // With 5 under 3 under 1, an instance of 5 gets four nodes: one on the own list of 5 and one
    // on each family list of 5, 3 and 1. Parent pointers must be linked by then.
    instance->listNodes.push_back(instances.Append(instance));
    for (CObjectType* at = this; at; at = at->parent) instance->listNodes.push_back(at->familyInstances.Append(instance));
}

void CObjectType::RemoveInstance(CInstance* instance) {
    // Walks the same parent chain as AddInstance, so it must run before those links change, or
    // nodes stay behind on the former ancestors' lists.
    RemoveFrom(instances, instance);
    for (CObjectType* at = this; at; at = at->parent) RemoveFrom(at->familyInstances, instance);
}

// Instances of this type remain on the family lists of its ancestors. Their inObjectLists flag
// therefore falls only when those lists are cleared too.
void CObjectType::ClearInstanceLists() {
    instances.Clear();
    familyInstances.Clear();
}

void CObjectType::InheritEvents() {
    // The nearest ancestor comes first and only missing keys are filled, so a closer definition
    // beats a farther one. The result is the same whether or not an ancestor has already inherited
    // its own share.
    for (const CObjectType* ancestor = parent; ancestor && ancestor != this; ancestor = ancestor->parent) {
        const EventMap::Slot* slots = ancestor->events->Slots();
        const int32_t capacity = ancestor->events->Capacity();
        for (int32_t i = 0; i < capacity; ++i)
            if (slots[i].hash != 0 && events->FindSlot(slots[i].key) < 0) events->Insert(slots[i].key, slots[i].event);
    }
}

namespace {

constexpr uint64_t kTypeMask = 0xFFFFFFFF00000000ull;
// Event type 4 is a collision, with the other object's index as subtype: the key 0x400000007 is a
// collision with object 7.
constexpr uint64_t kCollisionKeyType = uint64_t(4) << 32;

int32_t SubtypeOf(uint64_t key) { return int32_t(uint32_t(key)); }

struct CollisionPair {
    CEvent* event;
    CObjectType* target;
};
// Reused by every type's collision inheritance.
std::vector<CollisionPair>& ScratchPairs() {
    // One shared vector, so InheritCollisionEventsOf must not be entered again while it is walking
    // the pairs.
    static std::vector<CollisionPair> pairs = [] {
        std::vector<CollisionPair> v;
        v.reserve(256);
        return v;
    }();
    return pairs;
}

void InheritCollisionEventsOf(CObjectType* type) {
    std::vector<CollisionPair>& pairs = ScratchPairs();
    pairs.clear();
    // The pairs are collected before any is spread, because spreading inserts into this same map
    // and may move the slots being read.
    const EventMap::Slot* slots = type->events->Slots();
    for (int32_t i = 0; i < type->events->Capacity(); ++i) {
        if (slots[i].hash == 0 || (slots[i].key & kTypeMask) != kCollisionKeyType) continue;
        CObjectType* target = Object_Find(SubtypeOf(slots[i].key));
        if (target && target->childMap->Count() > 0) pairs.push_back({slots[i].event, target});
    }
    for (const CollisionPair& pair : pairs) type->AddCollisionEventToDescendants(pair.event, pair.target);
    // Comes after the type's own events have been spread, so that those win over the parent's
    // entries. The parent must already be finished, which InheritCollisionEvents ensures by its
    // order.
    if (const CObjectType* parent = type->parent) {
        const EventMap::Slot* inherited = parent->events->Slots();
        for (int32_t i = 0; i < parent->events->Capacity(); ++i) {
            if (inherited[i].hash == 0 || (inherited[i].key & kTypeMask) != kCollisionKeyType) continue;
            if (Object_Find(SubtypeOf(inherited[i].key)) && type->events->FindSlot(inherited[i].key) < 0)
                type->events->Insert(inherited[i].key, inherited[i].event);
        }
    }
    type->flags |= OBJECT_COLLISION_INHERITED;
}

}  // namespace

void CObjectType::InheritCollisionEvents() {
    // The ancestors not yet done, nearest first; they are done from the top down.
    std::vector<CObjectType*> chain;
    // Stopping at the first finished type is enough, since its ancestors were finished before it.
    // For 5 under 3 under 1 the chain is 5, 3, 1 and is worked through as 1, 3, 5.
    for (CObjectType* at = this; at && !(at->flags & OBJECT_COLLISION_INHERITED); at = at->parent) {
        if (chain.size() > size_t(g_objectCount)) break;  // a loop; linking refuses those first
        chain.push_back(at);
    }
    for (size_t i = chain.size(); i-- > 0;) InheritCollisionEventsOf(chain[i]);
}

// Say the event is for object 3, with children 7 and 8, and 9 under 7. If this type already has a
// collision event with 7, only 8 is added, and 9 is left to the event with 7.
void CObjectType::AddCollisionEventToDescendants(CEvent* event, CObjectType* target) {
    // Depth first, children in child-map slot order; a descendant that already has a collision
    // event with that object keeps it, and so do its own descendants.
    struct Frame {
        const ObjectChildMap* map;
        int32_t at;
    };
    std::vector<Frame> stack{{target->childMap, 0}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        const ObjectChildMap::Slot* slots = frame.map->Slots();
        while (frame.at < frame.map->Capacity() && slots[frame.at].hash == 0) ++frame.at;
        if (frame.at >= frame.map->Capacity()) {
            stack.pop_back();
            continue;
        }
        // The position moves on before the push below, which may reallocate the stack and leave
        // the frame reference dangling.
        CObjectType* child = slots[frame.at++].child;
        const uint64_t key = EventKey(4, child->index);
        if (events->FindSlot(key) >= 0) continue;
        events->Insert(key, event);
        if (stack.size() <= size_t(g_objectCount)) stack.push_back({child->childMap, 0});
    }
}

// --- the table ---

void Object_InitTable() {
    Object_FreeAll();
    // Zeroed memory gives every bucket an empty chain. Object_FreeAll releases it with free, so
    // the two have to match.
    g_buckets = static_cast<Bucket*>(std::calloc(kBucketCount, sizeof(Bucket)));
    g_objectCount = 0;
}

CObjectType* Object_Find(int32_t index) {
    if (index < 0) return nullptr;
    TableNode* node = FindNode(index);
    return node ? node->record : nullptr;
}

bool Object_IsDefined(int32_t index) { return Object_Find(index) != nullptr; }

// Three answers: a fixed text for no type, null for a type without a name, or a pointer into the
// type that holds only until it is renamed or freed.
const char* Object_GetName(int32_t index) {
    const CObjectType* type = Object_Find(index);
    if (!type) return "<undefined>";
    return type->hasName ? type->name.c_str() : nullptr;
}

int32_t Object_FindByName(const char* name) {
    if (!name) return -1;
    int32_t found = -1;
    ForEachType([&](const CObjectType* type) {
        // The first match in table order wins, not the lowest index: if 1 and 512 share a name,
        // 512 is found, as it sits in bucket 0.
        if (found < 0 && type->hasName && type->name == name) found = type->index;
    });
    return found;
}

void Object_CollectIndices(std::vector<int32_t>& out) {
    ForEachType([&](const CObjectType* type) {
        // The 20 is the length of the prefix without its terminator and must change with it.
        // Indices are appended in table order, not sorted.
        if (type->hasName && std::strncmp(type->name.c_str(), kInternalPrefix, 20) != 0) out.push_back(type->index);
    });
}

int32_t Object_Count() { return g_objectCount; }
uint32_t Object_NamesVersion() { return g_namesVersion; }
int32_t Object_InternalIndex() { return g_internalIndex; }
bool Object_AnyManaged() { return g_anyManaged; }

// Stores the parent only as an index; the parent pointer and inherited events come with the next
// Object_LinkAll.
CObjectType* Object_Add(int32_t index, const char* name, int32_t parentIndex) {
    if (index < 0) return nullptr;
    auto* type = new CObjectType(index);
    type->SetName(name);
    type->parentIndex = parentIndex;
    TableInsert(type);
    // Raised after the insert, because an insert that has to create the table sets the count back
    // to 0.
    if (index >= g_objectCount) g_objectCount = index + 1;
    return type;
}

CEvent* Object_AddEvent(CObjectType* type, int32_t eventType, int32_t subtype, int32_t codeIndex) {
    auto* event = new CEvent(type->index, codeIndex);
    type->ownEvents.push_back(event);
    // A second event with the same key replaces the first.
    type->events->Insert(EventKey(eventType, subtype), event);
    return event;
}

bool Object_LinkAll() {
    // All types are cleared in a pass of their own. Clearing while linking would wipe children
    // already entered into a parent that comes later in the walk.
    ForEachType([](CObjectType* type) {
        type->parent = nullptr;
        type->childMap->Clear();
        type->flags &= ~uint32_t(OBJECT_COLLISION_INHERITED);
    });
    ForEachType([](CObjectType* type) {
        if (type->parentIndex < 0 || type->parentIndex >= kParentLimit) return;
        CObjectType* parent = Object_Find(type->parentIndex);
        if (!parent) return;
        type->parent = parent;
        parent->childMap->Insert(type->index, type);
    });
    const int32_t loop = FindParentLoop();
    if (loop >= 0) {
        // Every link is dropped, not just those on the loop, so that no later walk up or down can
        // run in circles.
        ForEachType([](CObjectType* type) {
            type->parent = nullptr;
            type->childMap->Clear();
            type->children.clear();
        });
        DebugConsole_Output("Data file chunk \"OBJT\" is malformed: the parent chain of object %d comes back to it\n",
                            loop);
        return false;
    }
    ForEachType(RebuildChildren);

    const int64_t start = Timing_Time();
    // All plain inheritance is finished before collisions are spread. If a type has an event with
    // 3, its parent has one with 7, and 7 is a child of 3, the parent's event with 7 is already in
    // place and the spreading leaves it.
    ForEachType([](CObjectType* type) { type->InheritEvents(); });
    ForEachType([](CObjectType* type) { type->InheritCollisionEvents(); });
    DebugConsole_Output("Collision Event time(microsecs)=%ld\n", long(Timing_Time() - start));
    return true;
}

bool Object_Link() { return Object_LinkAll(); }

bool Object_Load(const uint8_t* body, uint32_t length) {
    Object_InitTable();
    const ImageReader image(DataFile_Image(), DataFile_Size());
    uint32_t bodyAt = 0;
    if (!image.OffsetOf(body, length, &bodyAt)) return Malformed("its body lies outside the game data");
    uint32_t count = 0;
    // The length is tested first so that length - 4 cannot wrap; a body of 20 bytes holds at most
    // 4 slots. The upper limit on the count leaves room for the extra object added at the end.
    if (length < 4 || !image.U32(bodyAt, &count) || count > 0x7FFFFFFEu || uint64_t(count) * 4 > length - 4) {
        Malformed("%u object slots do not fit in a body of %u bytes", count, length);
        Object_FreeAll();
        return false;
    }
    const int32_t version = DataFile_Header().version;
    g_objectCount = int32_t(count);
    // One budget for all objects together: an image of 4000 bytes allows 1000 event entries in
    // total.
    uint64_t budget = image.Size() / 4;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t recordAt = 0;
        image.U32(uint64_t(bodyAt) + 4 + 4u * i, &recordAt);
        if (recordAt == 0) continue;
        auto* type = new CObjectType(int32_t(i));
        // The table owns the type before its record is read, so a failure frees it along with
        // everything loaded so far.
        TableInsert(type);
        if (!LoadRecord(image, recordAt, version, type, budget)) {
            Object_FreeAll();
            return false;
        }
    }
    if (!Object_LinkAll()) {
        Object_FreeAll();
        return false;
    }
    // One more object follows the last slot: with 12 slots it gets index 12, a name ending in 12,
    // and the count becomes 13. It has no parent, so it can be added after linking.
    const std::string internalName = kInternalPrefix + std::to_string(count);
    Object_Add(int32_t(count), internalName.c_str(), -1);
    g_internalIndex = int32_t(count);
    g_objectCount = int32_t(count) + 1;
    return true;
}

bool Object_Prepare() {
    DebugConsole_Output("Preparing %d objects:\n", g_objectCount);
    return true;
}

void Object_ClearAllInstanceLists() {
    ForEachType([](CObjectType* type) { type->ClearInstanceLists(); });
}

void Object_FreeAll() {
    if (g_buckets) {
        // Instances outliving the table keep no pointer to a freed type or node.
        ForEachType([](CObjectType* type) {
            // The own lists are enough to reach the instances, as the family lists only repeat
            // them. This has to come before the types are deleted, since their destructors give
            // the nodes back.
            for (InstanceListNode* node = type->instances.head; node; node = node->next) {
                node->instance->inObjectLists = false;
                node->instance->objectType = nullptr;
            }
        });
        for (int32_t b = 0; b < kBucketCount; ++b)
            for (TableNode* node = g_buckets[b].head; node;) {
                TableNode* next = node->next;
                delete node->record;
                delete node;
                node = next;
            }
        std::free(g_buckets);
        g_buckets = nullptr;
    }
    g_objectCount = 0;
    ++g_namesVersion;
    g_internalIndex = -1;
    g_anyManaged = false;
}

void Object_InstallHooks() {
    // Lets error messages name events and objects through pointers to the lookups; Object_GetName
    // may answer null for a type without a name.
    g_ErrorHooks.eventName = Event_GetName;
    g_ErrorHooks.objectName = Object_GetName;
}
