#include "runner/script/variable_map.h"

VariableMap::VariableMap(int32_t capacity) { table_.Reset(capacity); }

VariableMap::~VariableMap() = default;

int32_t VariableMap::Hash(int32_t id) { return RobinHood_StoredHash(uint32_t(id) + 1u); }

int32_t VariableMap::FindIndex(int32_t id) const {
    // Ids 2^31 apart share a hash, so the id decides.
    return table_.FindIndex(Hash(id), [id](const Entry& e) { return e.id == id; });
}

RValue* VariableMap::Find(int32_t id) const {
    int32_t index = FindIndex(id);
    return index < 0 ? nullptr : table_.At(index).cell;
}

void VariableMap::Insert(int32_t id, RValue* cell) {
    table_.GrowIfFull();
    int32_t index = table_.FindOrAdd(Entry{cell, id, Hash(id)}, [id](const Entry& e) { return e.id == id; });
    if (index >= 0) table_.At(index).cell = cell;
}

void VariableMap::InsertNew(int32_t id, RValue* cell) {
    table_.GrowIfFull();
    table_.Add(Entry{cell, id, Hash(id)});
}

RValue* VariableMap::Remove(int32_t id) {
    int32_t index = FindIndex(id);
    if (index < 0) return nullptr;
    RValue* cell = table_.At(index).cell;
    table_.RemoveAt(index);
    return cell;
}

void VariableMap::Clear() { table_.Clear(); }
