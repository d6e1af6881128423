// The byte buffer interface that value serialisation writes through. The buffer built-ins
// provide the full buffer; MemoryBuffer is a growable one for the runtime's own use.
#pragma once

#include <cstddef>
#include <cstdint>

struct RValue;

enum BufferDataType : int32_t {
    BUFFER_U8 = 1, BUFFER_S8 = 2, BUFFER_U16 = 3, BUFFER_S16 = 4, BUFFER_U32 = 5, BUFFER_S32 = 6,
    BUFFER_F16 = 7, BUFFER_F32 = 8, BUFFER_F64 = 9, BUFFER_BOOL = 10, BUFFER_STRING = 11,
    BUFFER_U64 = 12, BUFFER_TEXT = 13,
};

class IBuffer {
public:
    virtual ~IBuffer() = default;
    // Writes value converted to type at the position and advances. Returns 0, or -1 on failure.
    virtual int32_t Write(int32_t type, const RValue* value) = 0;
    // Reads type at the position into out (a number for s32 and f64, an int64 for u64) and
    // advances. Returns 0, or -1 when the buffer is too short (out is then undefined).
    virtual int32_t Read(int32_t type, RValue* out) = 0;
    // A buffer string: the bytes and a terminating NUL; no text writes the empty string.
    virtual void WriteString(const char* text) = 0;
    // A new copy of the next buffer string (caller frees with Mem_Free), or null when short.
    virtual char* ReadString() = 0;
};

class MemoryBuffer final : public IBuffer {
public:
    MemoryBuffer() = default;
    MemoryBuffer(const void* data, size_t size);  // a read buffer over a copy of data
    ~MemoryBuffer() override;
    MemoryBuffer(const MemoryBuffer&) = delete;
    MemoryBuffer& operator=(const MemoryBuffer&) = delete;

    int32_t Write(int32_t type, const RValue* value) override;
    int32_t Read(int32_t type, RValue* out) override;
    void WriteString(const char* text) override;
    char* ReadString() override;

    void Seek(size_t position) { position_ = position < size_ ? position : size_; }
    size_t Position() const { return position_; }
    size_t Size() const { return size_; }
    const uint8_t* Data() const { return data_; }

private:
    void WriteBytes(const void* bytes, size_t n);
    bool ReadBytes(void* bytes, size_t n);
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
    size_t position_ = 0;
};
