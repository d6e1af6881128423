/*
 * Keeps a growable block of bytes with a single cursor shared by reading and writing. Typed writes
 * convert a value to a fixed-width number and append or overwrite through WriteBytes; typed reads
 * take the same width back through ReadBytes, which refuses to pass the written size. No type tags
 * are stored, so a reader must ask for the same types in the same order, after moving the cursor
 * back to where they start.
 */
#include "runner/script/value/ibuffer.h"

#include <cstring>
#include "runner/script/value/conversions.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/rvalue.h"

MemoryBuffer::MemoryBuffer(const void* data, size_t size) { WriteBytes(data, size); position_ = 0; }

MemoryBuffer::~MemoryBuffer() { Mem_Free(data_); }

void MemoryBuffer::WriteBytes(const void* bytes, size_t n) {
    if (position_ + n > capacity_) {
        // Capacity doubles from 64: with 64 bytes, the cursor at 60 and 10 more to write, 70 are
        // needed and the block becomes 128.
        size_t capacity = capacity_ ? capacity_ : 64;
        while (capacity < position_ + n) capacity *= 2;
        data_ = static_cast<uint8_t*>(CodeMain_Realloc(data_, capacity));
        capacity_ = capacity;
    }
    // An empty write may come with a null pointer, which memcpy does not allow even for zero
    // bytes.
    if (n) std::memcpy(data_ + position_, bytes, n);
    position_ += n;
    if (position_ > size_) size_ = position_;
}

bool MemoryBuffer::ReadBytes(void* bytes, size_t n) {
    // The cursor never passes size_, so the subtraction cannot wrap. A refused read leaves the
    // cursor where it was.
    if (n > size_ - position_) return false;
    std::memcpy(bytes, data_ + position_, n);
    position_ += n;
    return true;
}

int32_t MemoryBuffer::Write(int32_t type, const RValue* value) {
    switch (type) {
    case BUFFER_U8: { uint8_t v = uint8_t(RValue_ToInt32(*value)); WriteBytes(&v, 1); return 0; }
    case BUFFER_S8: { int8_t v = int8_t(RValue_ToInt32(*value)); WriteBytes(&v, 1); return 0; }
    case BUFFER_U16: { uint16_t v = uint16_t(RValue_ToInt32(*value)); WriteBytes(&v, 2); return 0; }
    case BUFFER_S16: { int16_t v = int16_t(RValue_ToInt32(*value)); WriteBytes(&v, 2); return 0; }
    // This goes through int64 because the upper half of the uint32 range does not fit an int32.
    case BUFFER_U32: { uint32_t v = uint32_t(RValue_ToInt64(*value)); WriteBytes(&v, 4); return 0; }
    case BUFFER_S32: { int32_t v = RValue_ToInt32(*value); WriteBytes(&v, 4); return 0; }
    case BUFFER_F32: { float v = float(RValue_ToReal(*value)); WriteBytes(&v, 4); return 0; }
    case BUFFER_F64: { double v = RValue_ToReal(*value); WriteBytes(&v, 8); return 0; }
    case BUFFER_BOOL: { uint8_t v = RValue_ToBool(*value) ? 1 : 0; WriteBytes(&v, 1); return 0; }
    case BUFFER_U64: { uint64_t v = uint64_t(RValue_ToInt64(*value)); WriteBytes(&v, 8); return 0; }
    default: return -1;
    }
}

int32_t MemoryBuffer::Read(int32_t type, RValue* out) {
    // Set first, so that each failing return leaves out undefined.
    out->InitUndefined();
    switch (type) {
    case BUFFER_U8: { uint8_t v; if (!ReadBytes(&v, 1)) return -1; out->InitReal(v); return 0; }
    case BUFFER_S8: { int8_t v; if (!ReadBytes(&v, 1)) return -1; out->InitReal(v); return 0; }
    case BUFFER_U16: { uint16_t v; if (!ReadBytes(&v, 2)) return -1; out->InitReal(v); return 0; }
    case BUFFER_S16: { int16_t v; if (!ReadBytes(&v, 2)) return -1; out->InitReal(v); return 0; }
    case BUFFER_U32: { uint32_t v; if (!ReadBytes(&v, 4)) return -1; out->InitReal(v); return 0; }
    case BUFFER_S32: { int32_t v; if (!ReadBytes(&v, 4)) return -1; out->InitReal(v); return 0; }
    case BUFFER_F32: { float v; if (!ReadBytes(&v, 4)) return -1; out->InitReal(v); return 0; }
    case BUFFER_F64: { double v; if (!ReadBytes(&v, 8)) return -1; out->InitReal(v); return 0; }
    case BUFFER_BOOL: { uint8_t v; if (!ReadBytes(&v, 1)) return -1; out->InitReal(v); return 0; }
    // Kept as an int64, since a double is exact only up to 2^53.
    case BUFFER_U64: { uint64_t v; if (!ReadBytes(&v, 8)) return -1; out->InitInt64(int64_t(v)); return 0; }
    default: return -1;
    }
}

void MemoryBuffer::WriteString(const char* text) {
    if (!text) text = "";
    WriteBytes(text, std::strlen(text) + 1);
}

char* MemoryBuffer::ReadString() {
    const void* end = position_ < size_ ? std::memchr(data_ + position_, 0, size_ - position_) : nullptr;
    if (!end) return nullptr;  // no terminator before the end: short
    size_t n = size_t(static_cast<const uint8_t*>(end) - (data_ + position_));
    char* text = static_cast<char*>(CodeMain_Alloc(n + 1));
    // The terminator is copied and skipped too: "ab" has n = 2 and moves the cursor by 3.
    std::memcpy(text, data_ + position_, n + 1);
    position_ += n + 1;
    return text;
}
