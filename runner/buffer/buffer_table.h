// The global buffer table: scripts and the runner hold buffers by index. Freed slots are reused
// lowest first; the table grows to 32 entries, then doubles.
#pragma once

#include <cstdint>

#include "runner/buffer/byte_buffer.h"

class Mutex;

int32_t Buffer_AllocSlot();
// A new buffer in a new slot; a kind outside 0..4 raises its error (the slot is emptied first).
int32_t Buffer_Create(int32_t size, int32_t kind, int32_t alignment);
// Kind 3: a fast buffer holding a copy of the memory. Other kinds: a buffer over the memory
// itself (freed with std::free when owns is set). The used size is the size.
int32_t Buffer_CreateFromData(void* memory, int32_t size, bool owns, int32_t kind, int32_t alignment);
// Stores an already made buffer in a new slot.
int32_t Buffer_Adopt(ByteBuffer* buffer);
// The buffer, or null outside the table or for an empty slot.
ByteBuffer* Buffer_Get(int32_t index);
void Buffer_Free(int32_t index);
void Buffer_DestroyAll();
int32_t Buffer_Write(int32_t index, int32_t type, const RValue* value);
int32_t Buffer_AppendBytes(int32_t index, const void* bytes, int32_t count);
// Live buffers; the highest live index (-1 for none) and the table length.
int32_t Buffer_GetStats(int32_t* highest, int32_t* length);
int32_t Buffer_TableLength();
// The slots (for the reference reader's bound check).
void* const* Buffer_TableSlots();

Mutex& Buffer_AllocMutex();   // "Buffer_Alloc"
Mutex& Buffer_DeleteMutex();  // "g_pBufferMutex"

// Registers the buffer built-ins in their fixed order.
void Buffer_RegisterFunctions();
// Takes the buffer family's registration slot.
void Buffer_Install();
