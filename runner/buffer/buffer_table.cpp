/*
 * Keeps buffers in one vector of pointers, whose position is the index that callers hold. An entry
 * is null when free, kReserved while its buffer is being made, or a pointer the table owns.
 * Creating takes a slot under the allocation mutex first, then builds the buffer and stores it;
 * Buffer_Get hides null and reserved entries, so callers see a buffer only once it is stored.
 * Freeing and destroying run under the separate deletion mutex, and Buffer_Get itself takes
 * neither.
 */
#include "runner/buffer/buffer_table.h"

#include <vector>

#include "runner/script/error/error.h"
#include "runner/script/memory/mutex.h"

namespace buffer_table {

std::vector<ByteBuffer*> g_slots;
// Keeps a reserved slot from other callers until its buffer is stored.
ByteBuffer* const kReserved = reinterpret_cast<ByteBuffer*>(uintptr_t(1));

bool Live(ByteBuffer* b) { return b && b != kReserved; }

}  // namespace buffer_table

using namespace buffer_table;

Mutex& Buffer_AllocMutex() {
    static Mutex mutex("Buffer_Alloc");
    return mutex;
}

Mutex& Buffer_DeleteMutex() {
    static Mutex mutex("g_pBufferMutex");
    return mutex;
}

int32_t Buffer_AllocSlot() {
    MutexLock lock(Buffer_AllocMutex());
    for (size_t i = 0; i < g_slots.size(); ++i) {
        if (!g_slots[i]) {
            g_slots[i] = kReserved;
            return int32_t(i);
        }
    }
    const size_t old = g_slots.size();
    // The first new entry is at the old size, so a full table of 32 becomes 64 and hands out index
    // 32.
    g_slots.resize(old == 0 ? 32 : old * 2, nullptr);
    g_slots[old] = kReserved;
    return int32_t(old);
}

int32_t Buffer_Create(int32_t size, int32_t kind, int32_t alignment) {
    const int32_t index = Buffer_AllocSlot();
    if (kind < 0 || kind > 4) {
        {
            // The inner scope empties the slot and drops the mutex before the error is raised.
            MutexLock lock(Buffer_AllocMutex());
            g_slots[size_t(index)] = nullptr;
        }
        Script_RuntimeError(
            "Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, buffer_fast, buffer_vbuffer");
        return -1;
    }
    ByteBuffer* b = nullptr;
    try {
        b = kind == BUFFER_FAST ? static_cast<ByteBuffer*>(new Buffer_Fast(size, kind, alignment))
                                : new Buffer_Standard(size, kind, alignment);
    } catch (...) {
        // No storage for it: its slot is free again.
        MutexLock lock(Buffer_AllocMutex());
        g_slots[size_t(index)] = nullptr;
        throw;
    }
    g_slots[size_t(index)] = b;
    return index;
}

// With owns set, the caller gives the memory up even when making a fast buffer throws. It must
// then come from std::malloc or its relatives, since std::free releases it.
int32_t Buffer_CreateFromData(void* memory, int32_t size, bool owns, int32_t kind, int32_t alignment) {
    ByteBuffer* b;
    if (kind == BUFFER_FAST) {
        try {
            b = new Buffer_Fast(size, kind, alignment);
        } catch (...) {
            if (owns) std::free(memory);
            throw;
        }
        b->WriteBytes(1, memory, size);
        if (owns) std::free(memory);
    } else {
        b = new Buffer_Standard();
        b->InitFromData(memory, size, kind, alignment, owns);
    }
    // Must follow InitFromData, which sets the used size to 0.
    b->usedSize = size;
    return Buffer_Adopt(b);
}

// From here the table owns the buffer, and Buffer_Free or Buffer_DestroyAll deletes it.
int32_t Buffer_Adopt(ByteBuffer* buffer) {
    const int32_t index = Buffer_AllocSlot();
    g_slots[size_t(index)] = buffer;
    return index;
}

ByteBuffer* Buffer_Get(int32_t index) {
    if (index < 0 || size_t(index) >= g_slots.size()) return nullptr;
    ByteBuffer* b = g_slots[size_t(index)];
    return Live(b) ? b : nullptr;
}

void Buffer_Free(int32_t index) {
    MutexLock lock(Buffer_DeleteMutex());
    if (ByteBuffer* b = Buffer_Get(index)) {
        // The slot is cleared before the delete, so a lookup during destruction finds nothing.
        g_slots[size_t(index)] = nullptr;
        delete b;
    }
}

void Buffer_DestroyAll() {
    MutexLock lock(Buffer_DeleteMutex());
    // Reserved entries are cleared too; the table keeps its length.
    for (ByteBuffer*& b : g_slots) {
        if (Live(b)) delete b;
        b = nullptr;
    }
}

int32_t Buffer_Write(int32_t index, int32_t type, const RValue* value) {
    ByteBuffer* b = Buffer_Get(index);
    if (!b) {
        Script_RuntimeError("Illegal Buffer Index %d", index);
        return -1;
    }
    return b->Write(type, value);
}

int32_t Buffer_AppendBytes(int32_t index, const void* bytes, int32_t count) {
    ByteBuffer* b = Buffer_Get(index);
    if (!b) {
        Script_RuntimeError("Illegal Buffer Index %d", index);
        return -1;
    }
    return b->WriteBytes(1, bytes, count);
}

int32_t Buffer_GetStats(int32_t* highest, int32_t* length) {
    int32_t count = 0;
    int32_t top = -1;
    for (size_t i = 0; i < g_slots.size(); ++i) {
        if (Live(g_slots[i])) {
            ++count;
            top = int32_t(i);
        }
    }
    if (highest) *highest = top;
    if (length) *length = int32_t(g_slots.size());
    return count;
}

int32_t Buffer_TableLength() { return int32_t(g_slots.size()); }

// The pointer is good only until the table next grows, and entries may be null or the reserved
// value 1.
void* const* Buffer_TableSlots() { return reinterpret_cast<void* const*>(g_slots.data()); }
