/*
 * Checks lengths and counts against the bytes left. A failure sticks: later reads give zeros or
 * empty text, so a caller can parse a whole request and test Failed() once.
 */
#include "runner/debugger/debug_packet.h"

std::string PacketReader::String() {
    const uint32_t n = U32();
    if (failed_ || n > Left()) {
        failed_ = true;
        return {};
    }
    const char* text = reinterpret_cast<const char*>(bytes_ + at_);
    at_ += n;
    return std::string(text, strnlen(text, n));
}

void PacketReader::Skip(size_t n) {
    if (failed_ || n > Left()) {
        failed_ = true;
        return;
    }
    at_ += n;
}

uint32_t PacketReader::Count(size_t minimumItemSize) {
    const uint32_t n = U32();
    if (failed_) return 0;
    // Multiplied in 64 bits so that a huge count cannot wrap: with 100 bytes left and 8-byte
    // items, 12 passes and 13 fails.
    if (minimumItemSize > 0 && uint64_t(n) * minimumItemSize > Left()) {
        failed_ = true;
        return 0;
    }
    return n;
}

void PacketWriter::String(const char* text) {
    if (!text) text = "<null>";
    const size_t n = std::strlen(text);
    U32(uint32_t(n + 1));
    Bytes(text, n);
    bytes.push_back(0);
}
