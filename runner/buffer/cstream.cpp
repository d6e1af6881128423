/*
 * Holds bytes in one block that reads and writes share through a single position. The write
 * methods go through Reserve, which replaces the block when it is too short, while the number
 * readers go through ReadLE, which fills missing bytes with zeros. Inflate takes compressed bytes
 * from one stream and appends the output to another. ZDecompressStream builds on that with a
 * length prefix and a borrowed view of its input. After writing, a caller seeks back before
 * reading the same bytes.
 */
#include "runner/buffer/cstream.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "runner/buffer/byte_buffer.h"
#include "runner/script/error/console.h"

CStream::CStream(int64_t initialSize) {
    if (initialSize > 0) {
        data_ = static_cast<uint8_t*>(std::calloc(size_t(initialSize), 1));
        if (!data_) throw std::bad_alloc();
        size_ = initialSize;
    }
}

CStream::~CStream() {
    if (!borrowed_) std::free(data_);
}

// The lender's memory must outlive this use. Writes that fit go straight into it; one that doesn't
// fit makes Reserve move the bytes to an owned block.
void CStream::Borrow(uint8_t* data, int64_t size) {
    if (!borrowed_) std::free(data_);
    borrowed_ = true;
    data_ = data;
    size_ = size;
    position_ = 0;
}

// An unknown base leaves the position as it was. Readers check for a position outside the block,
// and Reserve turns a negative one into 0.
int64_t CStream::Seek(int64_t offset, int32_t base) {
    if (base == 0) position_ = offset;
    else if (base == 1) position_ += offset;
    else if (base == 2) position_ = size_ + offset;
    return position_;
}

// Doubles the block, or takes the exact need when that is larger: with size 16 and position 10, 20
// more bytes give 32, but 50 give 60. So size_ can exceed the bytes written. calloc keeps any gap
// before a position beyond the old end at zero.
void CStream::Reserve(int64_t bytes) {
    if (position_ < 0) position_ = 0;
    if (size_ - position_ >= bytes) return;
    int64_t grown = 2 * size_;
    if (grown < position_ + bytes) grown = position_ + bytes;
    uint8_t* block = static_cast<uint8_t*>(std::calloc(size_t(grown), 1));
    if (!block) throw std::bad_alloc();  // the stream as it was
    if (data_ && size_ > 0) std::memcpy(block, data_, size_t(size_));
    if (!borrowed_) std::free(data_);
    borrowed_ = false;
    data_ = block;
    size_ = grown;
}

void CStream::WriteInteger(int32_t value) {
    Reserve(4);
    // Shifting makes the byte order independent of the machine: 0x01020304 is stored as 04 03 02
    // 01.
    for (int i = 0; i < 4; ++i) data_[position_ + i] = uint8_t(uint32_t(value) >> (8 * i));
    position_ += 4;
}

void CStream::WriteInt64(int64_t value) {
    Reserve(8);
    for (int i = 0; i < 8; ++i) data_[position_ + i] = uint8_t(uint64_t(value) >> (8 * i));
    position_ += 8;
}

void CStream::WriteReal(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    WriteInt64(int64_t(bits));
}

int64_t CStream::WriteBytes(const void* bytes, int64_t count) {
    if (count <= 0 || !bytes) return 0;
    Reserve(count);
    std::memcpy(data_ + position_, bytes, size_t(count));
    position_ += count;
    return count;
}

void CStream::WriteString(const char* text) { WriteString(text, text ? int64_t(std::strlen(text)) : 0); }

// The terminator is not stored: "abc" becomes 03 00 00 00 61 62 63.
void CStream::WriteString(const char* text, int64_t n) {
    WriteInteger(int32_t(n));
    WriteBytes(text, n);
}

// Leaves the position to the caller and returns how many bytes were there. With 34 12 left and n
// of 4, out is 0x1234 and the result 2.
int64_t CStream::ReadLE(int n, uint64_t* out) {
    *out = 0;
    if (position_ < 0 || position_ >= size_) return 0;
    const int64_t have = size_ - position_ < n ? size_ - position_ : n;
    for (int64_t i = 0; i < have; ++i) *out |= uint64_t(data_[position_ + i]) << (8 * i);
    return have;
}

int32_t CStream::ReadInteger() {
    uint64_t v;
    if (position_ < 0 || position_ >= size_) return 0;
    ReadLE(4, &v);
    // Moves the full four bytes even after a short read, so the position can end up past the size.
    position_ += 4;
    return int32_t(uint32_t(v));
}

int64_t CStream::ReadInt64() {
    uint64_t v;
    if (position_ < 0 || position_ >= size_) return 0;
    ReadLE(8, &v);
    position_ += 8;
    return int64_t(v);
}

double CStream::ReadReal() {
    const uint64_t bits = uint64_t(ReadInt64());
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

int64_t CStream::ReadBytes(void* dest, int64_t count) {
    if (!dest || position_ < 0) return 0;
    if (count > size_ - position_) count = size_ - position_;
    if (count <= 0) return 0;
    std::memcpy(dest, data_ + position_, size_t(count));
    position_ += count;
    return count;
}

// A length of 10 with 3 bytes left gives a 3-byte text and reports 3. A zero or negative length
// consumes just the prefix.
char* CStream::ReadString(int64_t* lengthOut) {
    uint64_t v;
    position_ += ReadLE(4, &v);
    const int32_t length = int32_t(uint32_t(v));
    if (lengthOut) *lengthOut = 0;
    if (length <= 0) return nullptr;
    const int64_t remaining = position_ >= 0 && size_ > position_ ? size_ - position_ : 0;
    const int64_t take = length < remaining ? length : remaining;
    // The text is as long as the bytes that are there: a hostile length allocates nothing more.
    char* text = new char[size_t(take) + 1]();
    if (take > 0) std::memcpy(text, data_ + position_, size_t(take));
    position_ += take;
    if (lengthOut) *lengthOut = take;
    return text;
}

// The position marks the end of the text, so call this before seeking back to 0.
char* CStream::ConvertToString() const {
    static const char kDigits[] = "0123456789ABCDEF";
    if (position_ <= 0) return nullptr;
    const int64_t n = position_ < size_ ? position_ : size_;
    char* text = new char[size_t(2 * n + 1)];
    for (int64_t i = 0; i < n; ++i) {
        text[2 * i] = kDigits[data_[i] >> 4];
        text[2 * i + 1] = kDigits[data_[i] & 15];
    }
    text[2 * n] = 0;
    return text;
}

namespace cstream {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
}  // namespace cstream

void CStream::ConvertFromString(const char* text) {
    // Null or empty text changes nothing, whereas text without a leading pair empties the stream.
    if (!text || !*text) return;
    int64_t pairs = 0;
    // Testing for the terminator first keeps the scan inside the text. An odd last digit is
    // dropped: "4A6" gives the single byte 4A.
    while (text[2 * pairs] && text[2 * pairs + 1] && cstream::HexDigit(text[2 * pairs]) >= 0 &&
           cstream::HexDigit(text[2 * pairs + 1]) >= 0)
        ++pairs;
    uint8_t* block = pairs > 0 ? static_cast<uint8_t*>(std::calloc(size_t(pairs), 1)) : nullptr;
    if (pairs > 0 && !block) throw std::bad_alloc();  // the stream as it was
    if (!borrowed_) std::free(data_);
    borrowed_ = false;
    data_ = block;
    size_ = pairs;
    position_ = 0;
    for (int64_t i = 0; i < pairs; ++i)
        data_[i] = uint8_t(cstream::HexDigit(text[2 * i]) * 16 + cstream::HexDigit(text[2 * i + 1]));
}

// Feeds zlib in pieces of up to 16384 bytes. The position advances by whole pieces, so it can end
// beyond the compressed data's last byte.
int32_t CStream::Inflate(CStream* out, int64_t limit) {
    constexpr int64_t kChunk = 16384;
    z_stream z{};
    int result = inflateInit(&z);
    if (result != Z_OK) return result;
    uint8_t chunk[kChunk];
    int64_t produced = 0;
    result = Z_OK;
    while (result != Z_STREAM_END) {
        const int64_t left = position_ >= 0 && size_ > position_ ? size_ - position_ : 0;
        // Input that runs out before the end marker leaves result short of Z_STREAM_END, which is
        // returned below as Z_DATA_ERROR.
        if (left == 0) break;
        const int64_t take = left < kChunk ? left : kChunk;
        z.next_in = data_ + position_;
        z.avail_in = uInt(take);
        position_ += take;
        // A full output chunk may mean zlib holds more, so it is called again before new input is
        // supplied. If nothing was left, that call yields Z_BUF_ERROR and no bytes, which is not
        // treated as a failure.
        do {
            z.next_out = chunk;
            z.avail_out = uInt(kChunk);
            result = inflate(&z, Z_NO_FLUSH);
            // There is no preset dictionary to offer, so a stream asking for one cannot continue.
            if (result == Z_NEED_DICT) result = Z_DATA_ERROR;
            if (result == Z_DATA_ERROR || result == Z_MEM_ERROR || result == Z_STREAM_ERROR) {
                inflateEnd(&z);
                return result;
            }
            const int64_t got = kChunk - z.avail_out;
            produced += got;
            // Checked before the chunk is appended, so out receives at most limit bytes from this
            // call.
            if (produced > limit) {
                inflateEnd(&z);
                return Z_MEM_ERROR;
            }
            out->WriteBytes(chunk, got);
        } while (z.avail_out == 0 && result != Z_STREAM_END);
    }
    inflateEnd(&z);
    return result == Z_STREAM_END ? 0 : Z_DATA_ERROR;
}

CStream* ZDecompressStream(CStream* input) {
    CStream* output = new CStream(0);
    const int32_t length = input->ReadInteger();
    CStream compressed(0);
    if (length != 0) {
        const int64_t left = input->GetSize() - input->Position();
        // A negative length takes nothing, and a too large one is cut to what remains. A 2-byte
        // input leaves the position at 4 after the length read, making left -2 and take 0.
        const int64_t take = length < 0 ? 0 : (length < left ? length : (left > 0 ? left : 0));
        // Borrowing avoids a copy, and must come before the Seek because it uses the input's
        // current position. The Seek then puts the input after the block, whether or not inflating
        // succeeds.
        compressed.Borrow(const_cast<uint8_t*>(input->Data()) + input->Position(), take);
        input->Seek(take, 1);
    } else {
        compressed.WriteBytes(input->Data(), input->GetSize());
        compressed.Seek(0, 0);
        input->Seek(input->GetSize(), 0);
    }
    DebugConsole.Output("ZDecompressStream %d\n", length);
    // Output produced before an error is discarded, so the caller gets a complete result or null.
    if (compressed.Inflate(output, g_BufferInflateLimit) != 0) {
        delete output;
        return nullptr;
    }
    DebugConsole.Output("Done ZDecompressStream\n");
    output->Seek(0, 0);
    return output;
}
