#include "runner/script/pointer_set.h"

PointerSet::PointerSet(int32_t capacity) { Reset(capacity); }

PointerSet::~PointerSet() = default;

int32_t PointerSet::Hash(const void* key) {
    return RobinHood_StoredHash(uint32_t(reinterpret_cast<uintptr_t>(key) >> 6) * 7u + 1u);
}

void PointerSet::Reset(int32_t capacity) { table_.Reset(capacity); }

int32_t PointerSet::FindIndex(const void* key) const {
    // Many pointers share a hash: only the key itself identifies the entry.
    return table_.FindIndex(Hash(key), [key](const Entry& e) { return e.key == key; });
}

void* PointerSet::Find(const void* key) const {
    int32_t index = FindIndex(key);
    return index < 0 ? nullptr : table_.At(index).value;
}

void PointerSet::Insert(const void* key, void* value) {
    table_.GrowIfFull();
    int32_t index = table_.FindOrAdd(Entry{value, key, Hash(key)}, [key](const Entry& e) { return e.key == key; });
    if (index < 0) return;
    Entry& entry = table_.At(index);
    if (onReplaceOrRemove) onReplaceOrRemove(entry.value);
    entry.value = value;
}

void PointerSet::Clear() { table_.Clear(); }

void PointerSet::Swap(PointerSet& other) { table_.Swap(other.table_); }

bool PointerSet::Remove(const void* key) {
    int32_t index = FindIndex(key);
    if (index < 0) return false;
    if (onReplaceOrRemove) onReplaceOrRemove(table_.At(index).value);
    table_.RemoveAt(index);
    return true;
}

bool PointerSet::ClearValue(const void* key) {
    int32_t index = FindIndex(key);
    if (index < 0) return false;
    table_.At(index).value = nullptr;
    return true;
}

void PointerSet::Shrink(int32_t loadDivisor, int32_t minCapacity) {
    if (int64_t(table_.Count()) * loadDivisor >= table_.Capacity()) return;
    int32_t capacity = RobinHoodTable<Entry>::CapacityFor(int32_t(table_.Count() * 1.6666666), minCapacity);
    if (capacity < table_.Capacity()) table_.Rebuild(capacity);
}
