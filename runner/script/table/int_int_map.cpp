/*
 * Maps int32 keys to int32 values by handing hashed entries to a RobinHoodTable, with FindIndex as
 * the lookup behind Find, Insert and Remove.
 */
#include "runner/script/table/int_int_map.h"

#include "runner/script/table/hash_key.h"

IntIntMap::IntIntMap(int32_t capacity) { Init(capacity); }

IntIntMap::~IntIntMap() = default;

void IntIntMap::Init(int32_t capacity) { table_.Reset(capacity); }

int32_t IntIntMap::Hash(int32_t key) { return RobinHood_StoredHash(Hash_IntKey(key)); }

int32_t IntIntMap::FindIndex(int32_t key) const {
    // Keys 0 and -2147483648 both hash to 1, so the key decides.
    return table_.FindIndex(Hash(key), [key](const Entry& e) { return e.key == key; });
}

int32_t* IntIntMap::Find(int32_t key) {
    int32_t index = FindIndex(key);
    return index < 0 ? nullptr : &table_.At(index).value;
}

void IntIntMap::Insert(int32_t key, int32_t value) {
    // Growth comes before Find, because a rebuild frees the array that cell would point into.
    table_.GrowIfFull();
    if (int32_t* cell = Find(key)) {
        *cell = value;
        return;
    }
    table_.Add(Entry{value, key, Hash(key)});
}

bool IntIntMap::Remove(int32_t key) {
    int32_t index = FindIndex(key);
    if (index < 0) return false;
    table_.RemoveAt(index);
    return true;
}
