// The runner's byte buffer: a block with a size, a kind that decides what happens at its end
// (stop, grow or wrap around), an alignment, a position and a used size. Scripts reach buffers
// through the buffer table; runner code uses them as its general byte container.
//
// The script runtime already names the small interface its serialisers write through (IBuffer);
// ByteBuffer is the full buffer behind it, and Buffer_Standard and Buffer_Fast are its two kinds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runner/script/value/ibuffer.h"
#include "runner/script/value/rvalue.h"

enum BufferKind : int32_t {
    BUFFER_FIXED = 0,
    BUFFER_GROW = 1,
    BUFFER_WRAP = 2,
    BUFFER_FAST = 3,
    BUFFER_VBUFFER = 4,
};

// Return codes of the typed operations.
constexpr int32_t BUFFER_OK = 0;
constexpr int32_t BUFFER_BAD = -1;        // bad type, null text, or a read past the end
constexpr int32_t BUFFER_NO_ROOM = -2;
constexpr int32_t BUFFER_BYTES_ONLY = -4;
// The number a failed read leaves in its value.
constexpr double BUFFER_READ_PAST_END = -3.0;

// Byte size of a data type: 0 for the two text types and for numbers outside 1 to 13.
int32_t Buffer_TypeSize(int32_t type);
uint16_t Buffer_FloatToHalf(double x);
float Buffer_HalfToFloat(uint16_t h);

class ByteBuffer : public IBuffer {
public:
    // A zero-filled buffer of size bytes; alignment is rounded up to a power of two (1..1024).
    // std::bad_alloc when its storage cannot be had (so does Resize, the storage as it was).
    ByteBuffer(int32_t size, int32_t kind, int32_t alignment);
    // An empty grow buffer with alignment 1 and no storage yet.
    ByteBuffer();
    ~ByteBuffer() override;
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;

    // A buffer over existing memory (not copied; freed with std::free when owns is set).
    void InitFromData(void* memory, int32_t size, int32_t kind, int32_t alignment, bool owns);

    // --- typed access ---
    int32_t Write(int32_t type, const RValue* value) override;
    virtual int32_t WriteBytes(int32_t type, const void* bytes, int32_t count);
    int32_t Read(int32_t type, RValue* out) override;
    virtual int32_t Seek(int32_t base, int32_t offset);
    virtual void Peek(int32_t offset, int32_t type, RValue* out);
    virtual void Poke(int32_t offset, int32_t type, const RValue* value);

    // --- ranges (files, digests, base64, compression, surfaces) ---
    virtual bool Save(const char* name, int32_t offset, int32_t size);
    virtual bool Load(const char* name, int32_t srcOffset, int32_t srcSize, int32_t destOffset);
    virtual void Base64Encode(RValue* out, int32_t offset, int32_t size);
    virtual bool Base64Decode(const char* text, int32_t destOffset, int32_t size);
    virtual void Md5(RValue* out, int32_t offset, int32_t size);
    virtual void Sha1(RValue* out, int32_t offset, int32_t size);
    virtual void Crc32(RValue* out, int32_t offset, int32_t size);
    virtual int32_t Resize(int32_t newSize);
    virtual void CopyTo(int32_t srcOffset, int32_t size, ByteBuffer* dest, int32_t destOffset);
    virtual void Fill(int32_t offset, int32_t size, int32_t type, const RValue* value, int32_t stride,
                      bool zeroGaps);
    virtual void GetSurface(int32_t surface);
    virtual void SetSurface(int32_t surface, int32_t offset);
    // A new block (std::malloc; the caller frees) holding the zlib stream of the used-part range.
    virtual uint8_t* Compress(int32_t offset, int32_t size, int32_t* outLength);
    // A new block holding the inflated used part, or null (logged) when it is no zlib stream or
    // inflates past Buffer_InflateLimit.
    virtual uint8_t* Decompress(int32_t* outLength);

    // --- untyped block transfer at the position ---
    int32_t ReadData(void* dest, int32_t elementSize, int32_t count);
    int32_t WriteData(const void* src, int32_t elementSize, int32_t count);

    // Zero-terminated texts through the scratch value.
    void WriteString(const char* text) override { WriteText(text); }
    int32_t WriteText(const char* text);
    char* ReadString() override;  // a new copy (Mem_Free), or null

    // Applies the used-size rule for a write that ended at end.
    void NoteWriteEnd(int64_t end);

    uint8_t* raw = nullptr;
    uint32_t allocatedSize = 0;
    uint8_t* data = nullptr;
    int32_t size = 0;
    int32_t alignment = 1;
    int32_t kind = BUFFER_GROW;
    int32_t position = 0;
    int32_t usedSize = 0;
    int32_t wrapPhase = 0;
    RValue scratch;
    bool ownsStorage = true;
    int32_t userCount = 0;

protected:
    // Aligns the position (wrapping a wrap buffer); returns it.
    int32_t AlignPosition();
    // Writes n bytes at p one by one, continuing at 0 after the end; returns the end position.
    int32_t WrapCopyIn(int32_t p, const uint8_t* bytes, int32_t n);
    int32_t WrapCopyOut(int32_t p, uint8_t* bytes, int32_t n);
    void FreeStorage();
};

// The common buffer: every operation as ByteBuffer gives it.
class Buffer_Standard final : public ByteBuffer {
public:
    using ByteBuffer::ByteBuffer;
    ~Buffer_Standard() override = default;
};

// Single bytes only, with no alignment, growth or wrapping; reads give numbers.
class Buffer_Fast final : public ByteBuffer {
public:
    using ByteBuffer::ByteBuffer;
    ~Buffer_Fast() override = default;
    int32_t Write(int32_t type, const RValue* value) override;
    int32_t Read(int32_t type, RValue* out) override;
    void Peek(int32_t offset, int32_t type, RValue* out) override;
    void Poke(int32_t offset, int32_t type, const RValue* value) override;
};

// Rounds a requested alignment up to a power of two, 1 for 0 or 1, at most 1024.
int32_t Buffer_RoundAlignment(int32_t requested);

// The memory-level copies (see buffer_copy.cpp). Both return the destination offset after the
// last byte copied, or -1 when nothing could be copied.
int32_t Buffer_CopyMemory(ByteBuffer* dest, const uint8_t* src, int32_t srcLength, int32_t srcOffset,
                          int32_t count, int32_t destOffset, bool allowGrow, bool destWraps, bool srcWraps);
int32_t Buffer_CopyToMemory(uint8_t* dest, int32_t destLength, const uint8_t* src, int32_t srcLength,
                            int32_t srcOffset, int32_t count, int32_t destOffset, bool destWraps,
                            bool srcWraps);

// Inflated output larger than this is refused: a small hostile stream cannot take all memory.
extern int64_t g_BufferInflateLimit;
