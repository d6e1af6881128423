// The key-to-value table behind the ds_map built-ins and the maps the runner hands to scripts.
// A fixed number of buckets (a key's bucket is its CRC-32 AND the count less one); iteration goes
// bucket by bucket, oldest first within one, and every walker (find first/next, keys to array,
// write, JSON) sees that order.
//
// A map holds its nodes in chains, each over a run of neighbouring buckets in bucket order: one
// chain while it is small, twice as many each time they grow long, up to one a bucket. So a small
// map costs what it holds (a save's thousands of tiny objects each took a 4 KiB table) and the
// order is the buckets' whatever the chains. The buckets never grow in number, so once a map holds
// many keys an index beside the chains finds a key's node in constant time, by a hash keyed at
// each start: keys that share a CRC-32 (easily made) share a bucket, never a run of the index, and
// a key that a colon-form text names many times takes one place in it.
//
// An insert that meets std::bad_alloc leaves the map as it was.
#pragma once

#include <cstdint>
#include <memory>

#include "runner/ds/ds_core.h"

struct DsMapNode {
    DsMapNode* prev;
    DsMapNode* next;
    uint32_t hash;
    uint32_t keyed;  // the key's keyed hash, while the map has an index
    RValue key;
    RValue value;
};

// The nodes of a map by their keyed hash (open addressing), once it holds many.
struct DsMapIndex;

class CDS_Map {
public:
    explicit CDS_Map(int32_t bucketCount = 256);
    ~CDS_Map();
    CDS_Map(const CDS_Map&) = delete;
    CDS_Map& operator=(const CDS_Map&) = delete;

    static uint32_t HashKey(const RValue& key);
    DsMapNode* Find(const RValue& key) const;
    bool Add(const RValue& key, const RValue& value);
    bool AddEntry(const char* key, double real, const char* text);
    void Set(const RValue& key, const RValue& value, RValue* old);
    bool Replace(const RValue& key, const RValue& value);
    void Delete(const RValue& key);
    int32_t GetCount() const { return count; }
    void Clear();
    void Assign(const CDS_Map* source);
    DsMapNode* FindFirst() const;
    DsMapNode* FindLast() const;
    DsMapNode* FindNext(const RValue& key) const;
    DsMapNode* FindPrevious(const RValue& key) const;
    // The node after n in iteration order (cheap walks for runner code).
    DsMapNode* Next(const DsMapNode* n) const;
    char* WriteToString() const;  // new[]
    bool ReadFromString(const char* text);
    // The read itself, which an allocation failure ends with std::bad_alloc (ReadFromString
    // empties the map then).
    bool Read(const char* text);
    void MarkValues(DS_GCProxy* proxy) const;

    struct Chain {
        DsMapNode* first;
        DsMapNode* last;
    };
    // (mask >> shift) + 1 chains: chain c holds the buckets b with b >> shift == c. One chain is
    // the map's own (`one`); more are allocated.
    Chain* chains = &one;
    uint32_t mask = 0;  // the bucket count less one
    uint8_t shift = 0;
    bool walking = false;  // its clear is under way
    int32_t count = 0;
    int32_t stamp = 0;
    DS_GCProxy* proxy = nullptr;
    // Null until the map holds many keys (every small map: event maps, settings, a save's objects).
    std::unique_ptr<DsMapIndex> index;

    // Appends a new entry without looking for the key; `mayRepeat` when the map may hold the key
    // already (a colon-form text's entries, a copy of a map read from one). std::bad_alloc when
    // no room can be had, the map unchanged.
    void Append(uint32_t hash, const RValue& key, const RValue& value, bool mayRepeat);
    void FreeEntries();

private:
    Chain one{nullptr, nullptr};

    uint32_t ChainCount() const { return (mask >> shift) + 1; }
    Chain& ChainOf(uint32_t hash) const { return chains[(hash & mask) >> shift]; }
    // The node whose key is the key, by its chain.
    DsMapNode* FindInChain(const RValue& key, uint32_t hash) const;
    // Splits the chains into more, each over fewer buckets, while they hold many nodes each (and
    // at least once more when asked).
    void GrowChains(bool atLeastTwice = false);
    // Back to one chain with nothing in it.
    void DropChains();
    // An index of every node, with room for `room`.
    std::unique_ptr<DsMapIndex> MakeIndex(size_t room) const;
};

// The chain nodes and index slots this thread's map lookups and inserts have stepped over, all
// told: a test's measure of the work a read does. Only in the copy of ds_map.cpp the tests build
// (tests/CMakeLists.txt): the runner keeps no such count.
uint64_t DsMap_Steps();

// A new 256-bucket map from count (key, real, text or null) triples; the first of a repeated
// key wins. Its index.
int32_t DsMap_CreateFromPairs(int32_t count, const char* const* keys, const double* reals, const char* const* texts);
// The map, or null (the index compared with the table capacity).
CDS_Map* DsMap_Get(int32_t index);
bool DsMap_Add(int32_t index, const RValue& key, const RValue& value);
bool DsMap_AddString(int32_t index, const char* key, const char* value);
bool DsMap_AddReal(int32_t index, const char* key, double value);
bool DsMap_AddInt64(int32_t index, const char* key, int64_t value);
bool DsMap_AddRealChecked(int32_t index, const char* key, double value);
bool DsMap_AddBoolChecked(int32_t index, const char* key, uint8_t value);
// Adds through the ds_map_add path: the index is read as a map handle argument.
bool DsMap_AddValue(const RValue& index, const char* key, const RValue& value);
bool DsMap_AddList(int32_t index, const char* key, int32_t listIndex);
void DsMap_Clear(int32_t index);
void DsMap_Destroy(int32_t index);
