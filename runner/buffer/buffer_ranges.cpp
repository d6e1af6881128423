// The buffer operations that take a range to or from something else: files, base64 text,
// digests, zlib streams and surface pixels.
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "runner/buffer/base64_codec.h"
#include "runner/buffer/buffer_services.h"
#include "runner/buffer/byte_buffer.h"
#include "runner/buffer/digests.h"
#include "runner/platform/file_read_outcome.h"
#include "runner/script/error/console.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_string.h"

BufferFileServices g_BufferFiles;
BufferSurfaceServices g_BufferSurfaces;
BufferVertexServices g_BufferVertexBuffers;

namespace buffer_ranges {

// The used part: offset clamped into it, a negative size meaning all of it.
void UsedRange(int32_t used, int32_t* offset, int32_t* size) {
    // An offset past the end still gives the last byte: used 10, offset 25 and size -1 become
    // offset 9 and size 1. Only an empty buffer or a size of 0 gives an empty range.
    if (used <= 0) {
        *offset = 0;
        *size = 0;
        return;
    }
    int32_t o = *offset < 0 ? 0 : *offset;
    if (o > used - 1) o = used - 1;
    int32_t n = *size < 0 ? used : *size;
    if (n > used - o) n = used - o;
    *offset = o;
    *size = n;
}

// Calls feed(bytes, n) over the whole-buffer range, continuing at 0 in a wrap buffer.
template <typename Feed>
void WholeRange(const ByteBuffer& b, int32_t offset, int32_t size, Feed feed) {
    // Works on size, not the used size, so bytes not yet written take part. A wrap buffer serves n
    // bytes even above its size: size 8, offset 6 and n 12 feed pieces of 2, 8 and 2. Other kinds
    // clamp the offset to the last byte and cut n.
    if (b.size <= 0) return;
    int64_t n = size < 0 ? b.size : size;
    int64_t o = offset;
    if (b.kind == BUFFER_WRAP) {
        o %= b.size;
        if (o < 0) o += b.size;
        while (n > 0) {
            const int64_t piece = n < b.size - o ? n : b.size - o;
            feed(b.data + o, size_t(piece));
            n -= piece;
            o = 0;
        }
        return;
    }
    if (o < 0) o = 0;
    if (o > b.size - 1) o = b.size - 1;
    if (n > b.size - o) n = b.size - o;
    if (n > 0) feed(b.data + o, size_t(n));
}

bool IsUrl(const char* name) { return !std::strncmp(name, "http://", 7) || !std::strncmp(name, "https://", 8); }

}  // namespace buffer_ranges

using namespace buffer_ranges;

// An empty buffer still calls the writer, with length 0. The result is the writer's own.
bool ByteBuffer::Save(const char* name, int32_t offset, int32_t count) {
    UsedRange(usedSize, &offset, &count);
    if (!name || !g_BufferFiles.writeSaveFile) return false;
    std::vector<uint8_t> copy(data ? data + offset : nullptr, data ? data + offset + count : nullptr);
    return g_BufferFiles.writeSaveFile(name, copy.data(), copy.size());
}

// True means a file was read, even an empty one that leaves the buffer as it was. A negative
// srcSize takes the file from srcOffset to its end.
bool ByteBuffer::Load(const char* name, int32_t srcOffset, int32_t srcSize, int32_t destOffset) {
    // A file that is not read here was not refused for want of memory.
    file_read_outcome::t_outOfMemory = false;
    if (!name || IsUrl(name)) return false;
    size_t length = 0;
    uint8_t* block = nullptr;
    // A saved file hides a bundled one of the same name. If it exists but cannot be read, the
    // bundled one is not tried.
    if (g_BufferFiles.saveFileExists && g_BufferFiles.saveFileExists(name)) {
        if (g_BufferFiles.readSaveFile) block = g_BufferFiles.readSaveFile(name, &length);
    } else if (g_BufferFiles.bundleFileExists && g_BufferFiles.bundleFileExists(name)) {
        if (g_BufferFiles.readBundleFile) block = g_BufferFiles.readBundleFile(name, &length);
    }
    if (!block) return false;
    // Files beyond what a buffer can address are read as far as one can hold.
    const int32_t F = length > size_t(INT32_MAX) ? INT32_MAX : int32_t(length);
    if (F > 0) {
        int32_t n = srcSize < 0 ? F : srcSize;
        int32_t o = srcOffset < 0 ? 0 : srcOffset;
        if (o > F - 1) o = F - 1;
        if (n > F - o) n = F - o;
        if (kind != BUFFER_WRAP && destOffset < 0) destOffset = 0;
        // Resize inside the copy can throw, so the block is released on that path as well as on
        // the normal one.
        try {
            if (n > 0) Buffer_CopyMemory(this, block + o, n, 0, n, destOffset, true, kind == BUFFER_WRAP, false);
        } catch (const std::bad_alloc&) {
            // The buffer could not grow to hold it: the game ends for want of memory.
            Mem_Free(block);
            throw;
        }
    }
    Mem_Free(block);
    return true;
}

void ByteBuffer::Base64Encode(RValue* out, int32_t offset, int32_t count) {
    if (!out) return;
    UsedRange(usedSize, &offset, &count);
    // Base64 makes 4 characters from each 3 bytes, rounded up. A count of 10 needs 16 and gets
    // room 17; one further char is there for a terminator.
    const int64_t room = int64_t(count) * 4 / 3 + 4;
    std::vector<char> text(size_t(room) + 1);
    Base64_Encode(data ? data + offset : nullptr, count, text.data(), int32_t(room));
    RValue_SetString(out, text.data());
}

bool ByteBuffer::Base64Decode(const char* text, int32_t destOffset, int32_t count) {
    if (!text) return false;
    // This size sets the block, but the decoder may return fewer bytes, and only those are copied.
    // Text that decodes to nothing returns false and leaves the buffer alone.
    const int32_t length = Base64_DecodedSize(text);
    if (length <= 0) return false;
    std::vector<uint8_t> block(static_cast<size_t>(length));
    const int32_t got = Base64_Decode(text, length, block.data(), false);
    if (got <= 0) return false;
    Buffer_CopyMemory(this, block.data(), got, 0, count, destOffset, kind == BUFFER_GROW || size == 0,
                      kind == BUFFER_WRAP, false);
    return true;
}

void ByteBuffer::Md5(RValue* out, int32_t offset, int32_t count) {
    // With size 0 out is left untouched, whereas Sha1 and Crc32 still set a result. The pieces of
    // a wrap buffer go into one context, so they hash as one run of bytes.
    if (!out || size == 0) return;
    MD5Context ctx;
    MD5_Init(&ctx);
    WholeRange(*this, offset, count, [&ctx](const uint8_t* p, size_t n) { MD5_Update(&ctx, p, n); });
    MD5_Final(&ctx);
    char text[33];
    MD5_ToText(ctx, text);
    RValue_SetString(out, text);
}

void ByteBuffer::Sha1(RValue* out, int32_t offset, int32_t count) {
    if (!out) return;
    Sha1Context ctx;
    Sha1_Init(&ctx);
    WholeRange(*this, offset, count, [&ctx](const uint8_t* p, size_t n) { Sha1_Update(&ctx, p, n); });
    Sha1_Final(&ctx);
    char text[41];
    Sha1_ToText(ctx, text);
    RValue_SetString(out, text);
}

void ByteBuffer::Crc32(RValue* out, int32_t offset, int32_t count) {
    if (!out) return;
    // The value runs from piece to piece as the next seed. No final inversion is done here, so a
    // buffer of size 0 gives 4294967295.
    uint32_t crc = 0xFFFFFFFFu;
    WholeRange(*this, offset, count, [&crc](const uint8_t* p, size_t n) { crc = ::Crc32(p, n, crc); });
    out->SetReal(double(crc));
}

// The caller frees the block with std::free. On failure it returns null and does not set
// outLength.
uint8_t* ByteBuffer::Compress(int32_t offset, int32_t count, int32_t* outLength) {
    UsedRange(usedSize, &offset, &count);
    if (count <= 0) return nullptr;
    // Room for data that does not shrink: 1000 bytes get 1000 + 10 + 12 = 1022. compress takes
    // length as the room and puts the real size back into it.
    uLongf length = uLongf(count) + uLongf(count) / 100 + 12;
    uint8_t* block = static_cast<uint8_t*>(std::malloc(length));
    if (compress(block, &length, data + offset, uLong(count)) != Z_OK) {
        std::free(block);
        return nullptr;
    }
    // When realloc fails the old block is still valid, so it is returned instead.
    uint8_t* fitted = static_cast<uint8_t*>(std::realloc(block, length));
    if (outLength) *outLength = int32_t(length);
    return fitted ? fitted : block;
}

uint8_t* ByteBuffer::Decompress(int32_t* outLength) {
    if (outLength) *outLength = 0;
    if (!data || usedSize <= 0) return nullptr;
    z_stream z{};
    int result = inflateInit(&z);
    if (result != Z_OK) {
        DebugConsole.Output("inflateInit failed with error:%d\n", result);
        return nullptr;
    }
    // Output grows by the same step each time: 5000 used bytes give capacities 10000, 20000,
    // 30000, while 3000 give steps of 8192.
    const size_t step = size_t(usedSize) * 2 > 8192 ? size_t(usedSize) * 2 : 8192;
    size_t capacity = step;
    uint8_t* block = static_cast<uint8_t*>(std::malloc(capacity));
    z.next_in = data;
    z.avail_in = uInt(usedSize);
    z.next_out = block;
    z.avail_out = uInt(capacity);
    for (;;) {
        result = inflate(&z, Z_NO_FLUSH);
        if (result == Z_STREAM_END) break;
        if (result == Z_OK && z.avail_out == 0) {
            if (int64_t(capacity + step) > g_BufferInflateLimit) {
                inflateEnd(&z);
                std::free(block);
                DebugConsole.Output("inflate failed with error:%d %s\n", Z_MEM_ERROR, "output limit exceeded");
                return nullptr;
            }
            uint8_t* grown = static_cast<uint8_t*>(std::realloc(block, capacity + step));
            block = grown;
            // Set again from block because realloc may have moved it; capacity is still the old
            // one here and marks where output goes on.
            z.next_out = block + capacity;
            z.avail_out = uInt(step);
            capacity += step;
            continue;
        }
        // A stream that stops before its end (all input used, output not full) is no stream.
        if (result == Z_OK) result = Z_BUF_ERROR;
        const char* message = z.msg ? z.msg : "";
        DebugConsole.Output("inflate failed with error:%d %s\n", result, message);
        inflateEnd(&z);
        std::free(block);
        return nullptr;
    }
    // total_out is the real length; the block keeps its larger capacity. The caller frees it with
    // std::free.
    if (outLength) *outLength = int32_t(z.total_out);
    inflateEnd(&z);
    return block;
}

void ByteBuffer::GetSurface(int32_t surface) {
    const BufferSurfaceServices& s = g_BufferSurfaces;
    if (!s.exists || !s.exists(surface) || !s.resident || !s.resident(surface) || !s.readPixels) return;
    // width, height and bytesPerPixel are called untested, so they must be set whenever readPixels
    // or writePixels is.
    const int32_t w = s.width(surface);
    const int32_t h = s.height(surface);
    const int64_t row = int64_t(w) * s.bytesPerPixel(surface);
    if (row <= 0 || row > INT32_MAX) return;
    uint8_t* pixels = s.readPixels(surface);
    if (!pixels) return;
    // Each row is written at the buffer's position and moves it. A buffer that cannot grow keeps
    // the whole rows that fit, and the first row that fails ends the loop.
    for (int32_t y = 0; y < h; ++y)
        if (WriteBytes(1, pixels + row * y, int32_t(row)) != BUFFER_OK) break;
    std::free(pixels);
}

void ByteBuffer::SetSurface(int32_t surface, int32_t offset) {
    const BufferSurfaceServices& s = g_BufferSurfaces;
    if (!s.exists || !s.exists(surface) || !s.resident || !s.resident(surface) || !s.writePixels) return;
    // All or nothing: the storage from offset on must hold the entire surface, or no pixels are
    // written. The position is neither used nor moved.
    const int64_t need = int64_t(s.width(surface)) * s.height(surface) * s.bytesPerPixel(surface);
    if (offset < 0 || int64_t(size) < int64_t(offset) + need) return;
    s.writePixels(surface, data + offset);
}
