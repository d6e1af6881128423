/*
 * Maps pointers to values by handing probing and storage to the table, adding a callback on
 * replacement and a load-based shrink.
 */
#include "runner/script/value/pointer_set.h"

PointerSet::PointerSet(int32_t capacity) { Reset(capacity); }

PointerSet::~PointerSet() = default;

void PointerSet::Reset(int32_t capacity) { table_.Reset(capacity); }

void* PointerSet::Find(const void* key) const {
    int32_t index = FindIndex(key);
    return index < 0 ? nullptr : table_.At(index).value;
}

void PointerSet::Insert(const void* key, void* value) {
    table_.GrowIfFull();
    int32_t index = table_.FindOrAdd(Entry{value, key, Hash(key)}, [key](const Entry& e) { return e.key == key; });
    // Negative means the key was new and is now stored, value included; only a present key reaches
    // the routine.
    if (index < 0) return;
    Entry& entry = table_.At(index);
    if (onReplaceOrRemove) onReplaceOrRemove(entry.value);
    entry.value = value;
}

void PointerSet::Clear() { table_.Clear(); }

void PointerSet::Swap(PointerSet& other) { table_.Swap(other.table_); }

void PointerSet::Shrink(int32_t loadDivisor, int32_t minCapacity) {
    if (int64_t(table_.Count()) * loadDivisor >= table_.Capacity()) return;
    // With the defaults, 9 entries in 64: 36 < 64, and 9 x 1.6666666 truncates to 14, giving 16.
    int32_t capacity = RobinHoodTable<Entry>::CapacityFor(int32_t(table_.Count() * 1.6666666), minCapacity);
    if (capacity < table_.Capacity()) table_.Rebuild(capacity);
}
