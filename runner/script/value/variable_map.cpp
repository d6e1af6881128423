#include "runner/script/value/variable_map.h"

#include <atomic>
#include <new>

#include "runner/script/memory/memory.h"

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

void* VariableMap::operator new(size_t size) {
    void* block = MemoryManager::Alloc(size, __FILE__, __LINE__, false);
    if (!block) throw std::bad_alloc();
    return block;
}

void VariableMap::operator delete(void* block) { MemoryManager::Free(block); }

void VariableMap::Insert(int32_t id, RValue* cell) {
    table_.GrowIfFull();
    int32_t index = table_.FindOrAdd(Entry{cell, id, Hash(id)}, [id](const Entry& e) { return e.id == id; });
    if (index >= 0 && table_.At(index).cell != cell) {
        table_.At(index).cell = cell;
        Restamp();
    }
}

int32_t VariableMap::InsertNewWalking(int32_t id, RValue* cell) {
    table_.GrowIfFull();
    return table_.Add(Entry{cell, id, Hash(id)});
}

RValue* VariableMap::Remove(int32_t id) {
    int32_t index = FindIndex(id);
    if (index < 0) return nullptr;
    RValue* cell = table_.At(index).cell;
    table_.RemoveAt(index);
    Restamp();
    return cell;
}

void VariableMap::Reserve(int32_t count) {
    if (table_.Count() != 0) return;
    // An insert grows the table when its count is over the threshold, so count ids fit once
    // count - 1 is not. The capacity is worked out with the table's load limit (0.6) and made
    // at once; the check after it keeps the answer right should that limit change.
    constexpr int32_t kLargest = 1 << 20;
    int32_t capacity = table_.Capacity();
    while (int32_t(capacity * 0.6) < count - 1 && capacity < kLargest) capacity *= 2;
    if (capacity > table_.Capacity()) table_.Rebuild(capacity);
    while (table_.Threshold() < count - 1 && table_.Capacity() < kLargest) table_.Rebuild(table_.Capacity() * 2);
}

void VariableMap::Clear() {
    table_.Clear();
    Restamp();
}
