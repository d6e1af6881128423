// Feeds any bytes to the two inflaters (a buffer's used part, and a stream with its length
// prefix) and to base64 decoding into a buffer. Inflated output is capped, so a small input can
// never ask for more than the cap; what comes back must compress and inflate to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runner/buffer/byte_buffer.h"
#include "runner/buffer/cstream.h"
#include "runner/script/error/error.h"
#include "fuzz/quiet_streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    QuietStreams quiet;
    ScriptErrorSuppressor suppress;
    g_BufferInflateLimit = int64_t(16) << 20;

    ByteBuffer packed(int32_t(size), BUFFER_FIXED, 1);
    if (size) std::memcpy(packed.data, data, size);
    packed.usedSize = int32_t(size);
    int32_t length = 0;
    if (uint8_t* plain = packed.Decompress(&length)) {
        if (length > g_BufferInflateLimit) std::abort();
        ByteBuffer again(length, BUFFER_FIXED, 1);
        if (length) std::memcpy(again.data, plain, size_t(length));
        again.usedSize = length;
        int32_t packedLength = 0;
        uint8_t* repacked = again.Compress(0, -1, &packedLength);
        if (length > 0 && !repacked) std::abort();
        if (repacked) {
            ByteBuffer round(packedLength, BUFFER_FIXED, 1);
            std::memcpy(round.data, repacked, size_t(packedLength));
            round.usedSize = packedLength;
            int32_t roundLength = 0;
            uint8_t* back = round.Decompress(&roundLength);
            if (!back || roundLength != length || std::memcmp(back, plain, size_t(length)) != 0) std::abort();
            std::free(back);
            std::free(repacked);
        }
        std::free(plain);
    }

    CStream stream(0);
    stream.WriteBytes(data, int64_t(size));
    stream.Seek(0, 0);
    delete ZDecompressStream(&stream);

    const std::string text(reinterpret_cast<const char*>(data), size);
    ByteBuffer decoded;
    decoded.Base64Decode(text.c_str(), 0, -1);
    if (decoded.usedSize > int32_t(size)) std::abort();
    return 0;
}
