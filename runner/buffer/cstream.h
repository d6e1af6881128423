// A small growable byte stream with one position for reading and writing, and its upper-case
// hexadecimal text form. Integers and reals are little-endian; a string is an int32 length and
// its bytes. Reads past the end give zeros and never fail.
#pragma once

#include <cstdint>

class CStream {
public:
    explicit CStream(int64_t initialSize = 0);
    ~CStream();
    CStream(const CStream&) = delete;
    CStream& operator=(const CStream&) = delete;

    int64_t GetSize() const { return size_; }
    int64_t Position() const { return position_; }
    const uint8_t* Data() const { return data_; }
    // base 0 from the start, 1 relative, 2 from the size; nothing is clamped.
    int64_t Seek(int64_t offset, int32_t base);

    void WriteInteger(int32_t value);
    void WriteInt64(int64_t value);
    void WriteReal(double value);
    int64_t WriteBytes(const void* bytes, int64_t count);
    void WriteString(const char* text);
    // A string of n bytes (they may hold zeros).
    void WriteString(const char* text, int64_t n);

    int32_t ReadInteger();
    int64_t ReadInt64();
    double ReadReal();
    int64_t ReadBytes(void* dest, int64_t count);
    // A new zero-terminated text (delete[]), null for length 0; length gets the byte count.
    char* ReadString(int64_t* length = nullptr);

    // The hexadecimal text of bytes 0 .. position - 1 (new[]; delete[]), or null at position 0.
    char* ConvertToString() const;
    // Replaces the bytes with the leading pairs of hexadecimal digits of text.
    void ConvertFromString(const char* text);

    // Inflates this stream's zlib data from the position into out: 0, or a zlib error code.
    // Output past limit bytes stops with Z_MEM_ERROR.
    int32_t Inflate(CStream* out, int64_t limit);

    // Borrows memory the stream never frees.
    void Borrow(uint8_t* data, int64_t size);

private:
    void Reserve(int64_t bytes);  // room for bytes more at the position
    int64_t ReadLE(int n, uint64_t* out);

    bool borrowed_ = false;
    int64_t size_ = 0;
    int64_t position_ = 0;
    uint8_t* data_ = nullptr;
};

// Reads an int32 length and that many compressed bytes (all of the stream when 0) and inflates
// them into a new stream positioned at 0, or null on failure.
CStream* ZDecompressStream(CStream* input);
