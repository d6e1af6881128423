#include "runner/ds/ds_map.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include <new>
#include <vector>

#include "runner/script/error/error.h"
#include "runner/script/value/gc.h"
#include "runner/script/memory/mutex.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/table/keyed_hash.h"

// Open addressing over the nodes' keyed hashes; a deleted node leaves a gone mark that probes pass
// over until the next rebuild. Kept at most half full. It holds one node a key, the first in
// iteration order (the one Find gives): the later nodes of a key a text named more than once (a
// colon-form read keeps each) wait beside it, so that no probe walks along all the copies.
struct DsMapIndex {
    std::vector<DsMapNode*> slots;  // a power of two of them
    size_t live = 0;                // nodes
    size_t taken = 0;               // nodes and gone marks
    // The later nodes of a key, in iteration order, by the node that holds its slot; those before
    // `next` have taken the slot in turn (their key's first was deleted) and have left the list.
    struct Later {
        std::vector<DsMapNode*> nodes;
        size_t next = 0;
    };
    // Empty unless a key was named twice. A tree: handing a list on to the next node moves its
    // entry without allocating, so a delete never fails.
    std::map<const DsMapNode*, Later> later;
};

namespace ds_map {

// The buckets' average length past which a map keeps an index: below it a walk of one chain costs
// about what a probe of the index does. A map of more than 256 buckets counts as 256 here, so no
// chain is walked past some 2,000 nodes (keys may all share one bucket).
constexpr int32_t kIndexedChain = 8;
constexpr int64_t kIndexedBuckets = 256;
// The nodes a chain over several buckets holds on average before the chains split.
constexpr int32_t kChainLoad = 2;
// A new node's place in a chain over several buckets is found from its end: a walk longer than
// this (keys a file placed in many buckets of one chain, newest first) splits the chains at once,
// so no walk is long twice for long (the chains split a bounded number of times: 32 at most).
constexpr int32_t kLongestPlacing = 16;

// Nodes and slots stepped over by this thread's lookups and inserts (DsMap_Steps), a test's
// measure: kept only by the copy of this file the tests build (RUNNER_TEST_COUNTS); in the
// runner the count, and the steps counted for it, compile to nothing.
#ifdef RUNNER_TEST_COUNTS
thread_local uint64_t t_steps = 0;
inline void CountSteps(uint64_t steps) { t_steps += steps; }
#else
inline void CountSteps(uint64_t) {}
#endif

// The gone mark (an address no node has).
DsMapNode* Gone() { return reinterpret_cast<DsMapNode*>(alignof(DsMapNode)); }

size_t SlotOf(uint32_t keyed, size_t slotMask) { return keyed & slotMask; }

bool SameKey(const RValue& stored, const RValue& key) { return Ds_SameString(stored, key) || Ds_Compare(stored, key) == 0; }

// The node of the index that holds the key (of that keyed hash and hash), or null.
DsMapNode* Holder(const DsMapIndex& index, uint32_t keyed, uint32_t hash, const RValue& key) {
    const size_t slotMask = index.slots.size() - 1;
    uint64_t steps = 0;
    DsMapNode* found = nullptr;
    for (size_t i = SlotOf(keyed, slotMask); DsMapNode* n = index.slots[i]; i = (i + 1) & slotMask) {
        ++steps;
        if (n != Gone() && n->keyed == keyed && n->hash == hash && SameKey(n->key, key)) {
            found = n;
            break;
        }
    }
    CountSteps(steps);
    return found;
}

// Places a node whose key the index does not hold, in room the caller has made.
void Put(DsMapIndex& index, DsMapNode* n) {
    const size_t slotMask = index.slots.size() - 1;
    size_t i = SlotOf(n->keyed, slotMask);
    uint64_t steps = 1;
    for (; index.slots[i] && index.slots[i] != Gone(); i = (i + 1) & slotMask) ++steps;
    CountSteps(steps);
    if (!index.slots[i]) ++index.taken;
    index.slots[i] = n;
    ++index.live;
}

// The index made again to hold `nodes` at a third full at most, with the nodes it held (gone marks
// dropped). std::bad_alloc leaves it as it was.
void Resize(DsMapIndex& index, size_t nodes) {
    size_t size = 64;
    while (size < 3 * nodes) size *= 2;
    std::vector<DsMapNode*> old(size, nullptr);
    old.swap(index.slots);
    index.live = index.taken = 0;
    for (DsMapNode* n : old)
        if (n && n != Gone()) Put(index, n);
}

void Remove(DsMapIndex& index, const DsMapNode* n) {
    const size_t slotMask = index.slots.size() - 1;
    uint64_t steps = 0;
    for (size_t i = SlotOf(n->keyed, slotMask); index.slots[i]; i = (i + 1) & slotMask) {
        ++steps;
        if (index.slots[i] == n) {
            index.slots[i] = Gone();
            --index.live;
            break;
        }
    }
    CountSteps(steps);
}

// Room for one more later node of a key: the list doubles, so a key named n times costs n.
std::vector<DsMapNode*>& RoomForLater(DsMapIndex& index, const DsMapNode* holder) {
    std::vector<DsMapNode*>& nodes = index.later[holder].nodes;
    if (nodes.size() == nodes.capacity()) nodes.reserve(std::max<size_t>(4, 2 * nodes.capacity()));
    return nodes;
}

// The slot of a deleted node that held its key goes to the key's next node, if a text named it again.
void HandOn(DsMapIndex& index, const DsMapNode* deleted) {
    auto found = index.later.find(deleted);
    if (found == index.later.end()) return;
    auto entry = index.later.extract(found);
    DsMapIndex::Later& list = entry.mapped();
    if (list.next == list.nodes.size()) return;  // room made for a node that never came
    DsMapNode* next = list.nodes[list.next++];
    Put(index, next);  // into the deleted node's room
    if (list.next == list.nodes.size()) return;
    entry.key() = next;
    index.later.insert(std::move(entry));
}

// The bytes a key hashes by: its text, or the eight bytes of its number or reference (none for
// undefined, and for a text record without text). `real` holds a number other kinds convert to.
struct KeyBytes {
    const void* bytes = "";
    size_t length = 0;
    double real = 0;
    bool constant = false;  // undefined, or a text record without text: its hash is fixed

    explicit KeyBytes(const RValue& key) {
        switch (key.Kind()) {
        case VALUE_REAL: Take(&key.real, 8); return;
        case VALUE_STRING:  // a record's length is that of its text (which holds no zero byte)
            if (key.str && key.str->text) Take(key.str->text, size_t(key.str->Length()));
            else constant = true;
            return;
        case VALUE_ARRAY: case VALUE_PTR: case VALUE_VEC3: case VALUE_OBJECT: case VALUE_VEC4: case VALUE_VEC44:
        case VALUE_ACCESSOR:
            Take(&key.bits, 8);
            return;
        case VALUE_UNDEFINED: case VALUE_UNSET: constant = true; return;
        default:
            real = RValue_ToReal(key);
            Take(&real, 8);
            return;
        }
    }
    KeyBytes(const KeyBytes&) = delete;
    KeyBytes& operator=(const KeyBytes&) = delete;
    void Take(const void* at, size_t n) {
        bytes = at;
        length = n;
    }
};

// Keys of one text (or number) have one keyed hash; keys that share a CRC-32 almost never do.
uint32_t KeyedOf(const RValue& key) {
    const KeyBytes k(key);
    return uint32_t(KeyedHash(k.bytes, k.length));
}

}  // namespace ds_map

#ifdef RUNNER_TEST_COUNTS
uint64_t DsMap_Steps() { return ds_map::t_steps; }
#endif

CDS_Map::CDS_Map(int32_t bucketCount) {
    // A count that is no power of two still works: bucket = hash AND (count - 1). Counts below
    // 1 make one bucket.
    if (bucketCount < 1) bucketCount = 1;
    mask = uint32_t(bucketCount - 1);
    shift = uint8_t(std::bit_width(mask));
}

CDS_Map::~CDS_Map() {
    Clear();
    DropChains();
}

void CDS_Map::DropChains() {
    if (chains != &one) delete[] chains;
    chains = &one;
    one = Chain{nullptr, nullptr};
    shift = uint8_t(std::bit_width(mask));
}

void CDS_Map::GrowChains(bool atLeastTwice) {
    // Twice the chains as long as they hold many nodes each; a chain allocation that fails leaves
    // the chains as they were (longer walks, the same order).
    uint8_t to = shift;
    while (to > 0 && int64_t(count) > int64_t(ds_map::kChainLoad) * ((mask >> to) + 1)) --to;
    if (atLeastTwice && to == shift && to > 0) --to;
    if (to == shift) return;
    const uint32_t made = (mask >> to) + 1;
    auto* grown = new (std::nothrow) Chain[made]();
    if (!grown) return;
    // In iteration order, each node to the end of its new chain: the order is the buckets' either way.
    DsMapNode* n = FindFirst();
    const uint8_t from = shift;
    Chain* old = chains;
    uint64_t steps = 0;
    while (n) {
        ++steps;
        DsMapNode* after = n->next;
        if (!after)
            for (uint32_t c = ((n->hash & mask) >> from) + 1; c <= (mask >> from) && !after; ++c) after = old[c].first;
        Chain& to_chain = grown[(n->hash & mask) >> to];
        n->prev = to_chain.last;
        n->next = nullptr;
        if (to_chain.last) to_chain.last->next = n;
        else to_chain.first = n;
        to_chain.last = n;
        n = after;
    }
    ds_map::CountSteps(steps);
    if (old != &one) delete[] old;
    chains = grown;
    shift = to;
}

uint32_t CDS_Map::HashKey(const RValue& key) {
    const ds_map::KeyBytes k(key);
    if (k.constant) return key.Kind() == VALUE_STRING ? 0xFFFFFFFFu : 0;
    return Crc32(k.bytes, k.length);
}

DsMapNode* CDS_Map::FindInChain(const RValue& key, uint32_t hash) const {
    uint64_t steps = 0;
    DsMapNode* n = ChainOf(hash).first;
    for (; n; n = n->next) {
        ++steps;
        if (n->hash == hash && ds_map::SameKey(n->key, key)) break;
    }
    ds_map::CountSteps(steps);
    return n;
}

DsMapNode* CDS_Map::Find(const RValue& key) const {
    const uint32_t h = HashKey(key);
    if (!index) return FindInChain(key, h);
    return ds_map::Holder(*index, ds_map::KeyedOf(key), h, key);
}

std::unique_ptr<DsMapIndex> CDS_Map::MakeIndex(size_t room) const {
    auto made = std::make_unique<DsMapIndex>();
    ds_map::Resize(*made, room);
    // In iteration order, so that the first node of a key named twice is the one that holds it.
    for (DsMapNode* node = FindFirst(); node; node = Next(node)) {
        node->keyed = ds_map::KeyedOf(node->key);
        if (const DsMapNode* holder = ds_map::Holder(*made, node->keyed, node->hash, node->key))
            ds_map::RoomForLater(*made, holder).push_back(node);
        else
            ds_map::Put(*made, node);
    }
    return made;
}

void CDS_Map::Append(uint32_t hash, const RValue& key, const RValue& value, bool mayRepeat) {
    if (Ds_IsGCKind(key) || Ds_IsGCKind(value)) Ds_EnsureProxy(proxy, DS_PROXY_MAP, this);
    // Whatever the insert allocates is had before the map changes, so that std::bad_alloc leaves
    // it as it was: the index's room (or the index itself, once the map holds many keys), the
    // place of a key named again, the node.
    std::unique_ptr<DsMapIndex> made;
    uint32_t keyed = 0;
    std::vector<DsMapNode*>* later = nullptr;
    if (index) {
        keyed = ds_map::KeyedOf(key);
        if (const DsMapNode* holder = mayRepeat ? ds_map::Holder(*index, keyed, hash, key) : nullptr)
            later = &ds_map::RoomForLater(*index, holder);
        else if (2 * (index->taken + 1) > index->slots.size())
            ds_map::Resize(*index, index->live + 1);
    } else if (count + 1 > ds_map::kIndexedChain * std::min(int64_t(mask) + 1, ds_map::kIndexedBuckets)) {
        made = MakeIndex(size_t(count) + 1);
        keyed = ds_map::KeyedOf(key);
        if (const DsMapNode* holder = ds_map::Holder(*made, keyed, hash, key)) later = &ds_map::RoomForLater(*made, holder);
    }
    auto* n = new DsMapNode();
    n->hash = hash;
    n->keyed = keyed;
    try {
        GCOwnerScope owner(proxy);
        n->key.CopyInto(key);
        n->value.CopyInto(value);
    } catch (...) {
        // A reference the collector could not be told of: the node goes with what it took.
        Ds_Release(&n->key);
        Ds_Release(&n->value);
        delete n;
        throw;
    }
    Chain& c = ChainOf(hash);
    // After the last node of a bucket not past its own: a chain over one bucket appends at once.
    DsMapNode* before = c.last;
    int32_t walked = 0;
    for (; before && (before->hash & mask) > (hash & mask); ++walked) before = before->prev;
    ds_map::CountSteps(uint64_t(walked));
    n->prev = before;
    n->next = before ? before->next : c.first;
    if (n->next) n->next->prev = n;
    else c.last = n;
    if (before) before->next = n;
    else c.first = n;
    ++count;
    if (made) index = std::move(made);
    if (later) later->push_back(n);
    else if (index) ds_map::Put(*index, n);
    if (shift > 0 && (int64_t(count) > int64_t(ds_map::kChainLoad) * ChainCount() || walked > ds_map::kLongestPlacing))
        GrowChains(walked > ds_map::kLongestPlacing);
}

bool CDS_Map::Add(const RValue& key, const RValue& value) {
    if (Find(key)) return false;
    Append(HashKey(key), key, value, false);
    return true;
}

bool CDS_Map::AddEntry(const char* key, double real, const char* text) {
    RValue k, v;
    RValue_InitString(&k, key);
    if (text) RValue_InitString(&v, text);
    else v.InitReal(real);
    const bool added = Add(k, v);
    k.Free();
    v.Free();
    return added;
}

namespace ds_map {
bool LegalKey(const RValue& key) {
    const uint32_t k = key.Kind();
    return k <= 15 && k != VALUE_VEC3 && k != VALUE_VEC4 && k != VALUE_VEC44 && k != VALUE_ACCESSOR &&
           k != VALUE_NULL && k != VALUE_ITERATOR;
}

void Overwrite(RValue* slot, const RValue& value, DS_GCProxy* proxy) {
    slot->kind &= ~DS_MARKS;
    // Neither the old value nor the new one holds a reference (numbers, booleans, undefined): a
    // copy of the bits, with nothing to release, take or tell the collector.
    if (!((REF_OR_PTR_KIND_MASK >> (slot->kind & 31)) & 1u) && !((REF_OR_PTR_KIND_MASK >> (value.kind & 31)) & 1u)) {
        slot->bits = value.bits;
        slot->flags = value.flags;
        slot->kind = value.kind;
        return;
    }
    GCOwnerStack_Push(proxy);
    RValue copy;
    copy.CopyInto(value);
    slot->Free();
    *slot = copy;
    GCOwnerStack_Pop(1);
}
}  // namespace ds_map

void CDS_Map::Set(const RValue& key, const RValue& value, RValue* old) {
    if (!ds_map::LegalKey(key)) {
        Script_RuntimeError("Illegal key type for ds_map");
        return;
    }
    if (Ds_IsGCKind(key) || Ds_IsGCKind(value)) Ds_EnsureProxy(proxy, DS_PROXY_MAP, this);
    if (DsMapNode* n = Find(key)) {
        if (old) {
            RValue copy = n->value;
            copy.kind &= ~DS_MARKS;
            old->Free();
            old->CopyInto(copy);
        }
        // An equal text key stored already stays: only its record would change.
        if (!(n->key.kind == VALUE_STRING && key.kind == VALUE_STRING)) ds_map::Overwrite(&n->key, key, proxy);
        ds_map::Overwrite(&n->value, value, proxy);
        return;
    }
    if (old) {
        old->Free();
        old->CopyInto(value);
        old->kind &= ~DS_MARKS;
    }
    Append(HashKey(key), key, value, false);
}

bool CDS_Map::Replace(const RValue& key, const RValue& value) {
    if (DsMapNode* n = Find(key)) {
        if (Ds_IsGCKind(value)) Ds_EnsureProxy(proxy, DS_PROXY_MAP, this);
        ds_map::Overwrite(&n->value, value, proxy);
        return true;
    }
    Add(key, value);
    return false;
}

void CDS_Map::Delete(const RValue& key) {
    DsMapNode* n = Find(key);
    if (!n) return;
    Chain& c = ChainOf(n->hash);
    if (n->prev) n->prev->next = n->next;
    else c.first = n->next;
    if (n->next) n->next->prev = n->prev;
    else c.last = n->prev;
    if (index) {
        ds_map::Remove(*index, n);
        if (!index->later.empty()) ds_map::HandOn(*index, n);
    }
    Ds_Release(&n->key);
    Ds_Release(&n->value);
    delete n;
    --count;
}

void CDS_Map::FreeEntries() {
    // The chains past the last entry are empty already.
    int32_t left = count;
    const uint32_t chainCount = ChainCount();
    for (uint32_t i = 0; i < chainCount && left > 0; ++i) {
        DsMapNode* n = chains[i].first;
        chains[i] = Chain{nullptr, nullptr};
        while (n) {
            DsMapNode* next = n->next;
            Ds_Release(&n->key);
            Ds_Release(&n->value);
            delete n;
            n = next;
            --left;
        }
    }
    count = 0;
    index.reset();
    DropChains();
}

void CDS_Map::Clear() {
    MutexLock lock(Ds_Mutex());
    Ds_BeginMapWalk(this);
    const bool wasWalking = walking;
    walking = true;
    int32_t left = count;
    for (DsMapNode* n = left > 0 ? FindFirst() : nullptr; n; n = --left > 0 ? Next(n) : nullptr) {
        const RValue value = n->value;
        if (value.kind & DS_MARKS) Ds_DestroyMarked(value);
    }
    walking = wasWalking;
    FreeEntries();
    Ds_DetachProxy(proxy);
}

void CDS_Map::Assign(const CDS_Map* source) {
    FreeEntries();
    if (source == this || !source) return;
    if (source->proxy) Ds_EnsureProxy(proxy, DS_PROXY_MAP, this);
    // A source read from a colon-form text may hold a key twice: the copy does too.
    for (DsMapNode* n = source->FindFirst(); n; n = source->Next(n)) Append(HashKey(n->key), n->key, n->value, true);
}

DsMapNode* CDS_Map::Next(const DsMapNode* n) const {
    if (n->next) return n->next;
    const uint32_t chainCount = ChainCount();
    for (uint32_t i = ((n->hash & mask) >> shift) + 1; i < chainCount; ++i)
        if (chains[i].first) return chains[i].first;
    return nullptr;
}

DsMapNode* CDS_Map::FindFirst() const {
    const uint32_t chainCount = ChainCount();
    for (uint32_t i = 0; i < chainCount; ++i)
        if (chains[i].first) return chains[i].first;
    return nullptr;
}

DsMapNode* CDS_Map::FindLast() const {
    for (uint32_t i = ChainCount(); i-- > 0;)
        if (chains[i].last) return chains[i].last;
    return nullptr;
}

DsMapNode* CDS_Map::FindNext(const RValue& key) const {
    // The first entry in iteration order whose hash and key are the key's is the first of them in
    // its bucket's chain: the node Find gives.
    const DsMapNode* n = Find(key);
    return n ? Next(n) : nullptr;
}

DsMapNode* CDS_Map::FindPrevious(const RValue& key) const {
    DsMapNode* previous = nullptr;
    for (DsMapNode* n = FindFirst(); n; n = Next(n)) {
        if (Ds_Compare(n->key, key) == 0) return previous;
        previous = n;
    }
    return nullptr;
}

void CDS_Map::MarkValues(DS_GCProxy* p) const {
    for (DsMapNode* n = FindFirst(); n; n = Next(n)) {
        RValue_GCMark(n->key, p);
        RValue_GCMark(n->value, p);
    }
}

int32_t DsMap_CreateFromPairs(int32_t count, const char* const* keys, const double* reals, const char* const* texts) {
    auto* map = new CDS_Map(256);
    // Native callers pass their own arrays: a missing array or key adds nothing.
    if (keys && reals)
        for (int32_t i = 0; i < count; ++i)
            if (keys[i]) map->AddEntry(keys[i], reals[i], texts ? texts[i] : nullptr);
    MutexLock lock(Ds_Mutex());
    const int32_t index = DsMap_AllocIndex();
    g_DsMaps.slots[index] = map;
    return index;
}

CDS_Map* DsMap_Get(int32_t index) {
    MutexLock lock(Ds_Mutex());
    return index >= 0 && index < g_DsMaps.capacity ? g_DsMaps.slots[index] : nullptr;
}

bool DsMap_Add(int32_t index, const RValue& key, const RValue& value) {
    MutexLock lock(Ds_Mutex());
    CDS_Map* map = g_DsMaps.Get(index);
    if (!map) {
        Script_RuntimeError("Data structure with index %d, does not exist", index);
        return false;
    }
    return map->Add(key, value);
}

namespace ds_map {
bool AddTo(int32_t index, const char* key, const RValue& value, bool checked) {
    MutexLock lock(Ds_Mutex());
    CDS_Map* map = g_DsMaps.Get(index);
    (void)checked;
    if (!map || !key) return false;
    RValue k;
    RValue_InitString(&k, key);
    const bool added = map->Add(k, value);
    k.Free();
    return added;
}
}  // namespace ds_map

bool DsMap_AddString(int32_t index, const char* key, const char* value) {
    RValue v;
    RValue_InitString(&v, value);
    const bool added = ds_map::AddTo(index, key, v, false);
    v.Free();
    return added;
}

bool DsMap_AddReal(int32_t index, const char* key, double value) {
    RValue v;
    v.InitReal(value);
    return ds_map::AddTo(index, key, v, false);
}

bool DsMap_AddInt64(int32_t index, const char* key, int64_t value) {
    RValue v;
    v.InitInt64(value);
    return ds_map::AddTo(index, key, v, false);
}

bool DsMap_AddRealChecked(int32_t index, const char* key, double value) {
    RValue v;
    v.InitReal(value);
    if (!key) return false;
    ds_map::AddTo(index, key, v, true);
    return g_DsMaps.Get(index) != nullptr;
}

bool DsMap_AddBoolChecked(int32_t index, const char* key, uint8_t value) {
    RValue v;
    v.InitReal(value);
    v.kind = VALUE_BOOL;
    if (!key) return false;
    ds_map::AddTo(index, key, v, true);
    return g_DsMaps.Get(index) != nullptr;
}

bool DsMap_AddValue(const RValue& index, const char* key, const RValue& value) {
    MutexLock lock(Ds_Mutex());
    RValue handle = index;
    const int32_t i = Arg_GetRefBounded(&handle, 0, REFTYPE_DS_MAP, g_DsMaps.used,
                                        reinterpret_cast<void* const*>(g_DsMaps.slots), false);
    CDS_Map* map = g_DsMaps.Get(i);
    if (!map || !key) return false;
    RValue k;
    RValue_InitString(&k, key);
    const bool added = map->Add(k, value);
    k.Free();
    return added;
}

bool DsMap_AddList(int32_t index, const char* key, int32_t listIndex) {
    RValue v;
    v.InitReal(listIndex);
    v.kind = VALUE_REAL | DS_MARK_LIST;
    return ds_map::AddTo(index, key, v, false);
}

void DsMap_Clear(int32_t index) {
    MutexLock lock(Ds_Mutex());
    if (CDS_Map* map = g_DsMaps.Get(index)) map->Clear();
}

void DsMap_Destroy(int32_t index) {
    MutexLock lock(Ds_Mutex());
    DsMap_DestroyIndex(index);
}
