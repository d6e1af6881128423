#include "runner/script/variable_map.h"

#include <atomic>

namespace {

// Stamps are handed out in blocks: each thread (the collector clears maps too) takes a block
// from the shared counter and counts through it alone, so a new stamp costs no shared write.
// Never 0, so 0 can mean "no stamp".
constexpr uint64_t kStampBlock = 1u << 16;
std::atomic<uint64_t> g_nextStampBlock{1};

struct StampBlock {
    uint64_t next = 0;
    uint64_t end = 0;
};
thread_local StampBlock t_stamps;

uint64_t NewStamp() {
    StampBlock& block = t_stamps;
    if (block.next == block.end) [[unlikely]] {
        block.next = g_nextStampBlock.fetch_add(kStampBlock, std::memory_order_relaxed);
        block.end = block.next + kStampBlock;
    }
    return block.next++;
}

}  // namespace

VariableMap::VariableMap(int32_t capacity) : stamp_(NewStamp()) { table_.Reset(capacity); }

void VariableMap::Restamp() { stamp_ = NewStamp(); }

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
    if (index >= 0 && table_.At(index).cell != cell) {
        table_.At(index).cell = cell;
        Restamp();
    }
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
    Restamp();
    return cell;
}

void VariableMap::Clear() {
    table_.Clear();
    Restamp();
}
