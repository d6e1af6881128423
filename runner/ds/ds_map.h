// The key-to-value table behind the ds_map built-ins and the maps the runner hands to scripts.
// A fixed number of chained buckets; iteration goes bucket by bucket, oldest first within one,
// and every walker (find first/next, keys to array, write, JSON) sees that order. The chains never
// grow in number, so once they are long (a decoded save of a million keys) an index beside them
// finds a key's node by its hash in constant time; the chains alone still give the order.
#pragma once

#include <cstdint>
#include <memory>

#include "runner/ds/ds_core.h"

struct DsMapNode {
    DsMapNode* prev;
    DsMapNode* next;
    uint32_t hash;
    RValue key;
    RValue value;
};

// The nodes of a map by their hash (open addressing), once its chains are long.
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
    void MarkValues(DS_GCProxy* proxy) const;

    struct Bucket {
        DsMapNode* first;
        DsMapNode* last;
    };
    Bucket* buckets = nullptr;
    uint32_t mask = 0;
    int32_t count = 0;
    int32_t stamp = 0;
    bool walking = false;  // its clear is under way
    DS_GCProxy* proxy = nullptr;
    // Null while the chains are short (every small map: event maps, settings).
    std::unique_ptr<DsMapIndex> index;

    // Appends a new entry without looking for the key.
    void Append(uint32_t hash, const RValue& key, const RValue& value);
    void FreeEntries();

private:
    // The node whose key is the key, by the chain of its bucket.
    DsMapNode* FindInChain(const RValue& key, uint32_t hash) const;
};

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
