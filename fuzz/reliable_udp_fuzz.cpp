// Reliable-UDP datagrams over any bytes, as a reliable socket receives them: the input is cut
// into datagrams, each checked, recorded, acknowledged or taken as an acknowledgement. What must
// hold: a payload starts inside its datagram, and only datagrams whose check matches give one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/quiet_streams.h"
#include "runner/network/reliable_udp.h"
#include "runner/script/value/conversions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1u << 16) return 0;
    const QuietStreams quietStreams;
    ReliableUDP_Reset();
    size_t at = 0;
    while (at < size) {
        const size_t n = std::min<size_t>(1 + data[at] % 300, size - at);
        std::vector<uint8_t> datagram(data + at + 1, data + at + n);
        at += n;
        // Half the datagrams get a good check, so the reader goes past it.
        if (datagram.size() >= 4 && (n & 1)) {
            const uint32_t crc = Crc32(datagram.data() + 4, datagram.size() - 4);
            datagram[0] = uint8_t(crc), datagram[1] = uint8_t(crc >> 8), datagram[2] = uint8_t(crc >> 16),
            datagram[3] = uint8_t(crc >> 24);
        }
        const int32_t start = ReliableUDP_ProcessIncoming(-1, datagram.data(), datagram.size(), "127.0.0.1", 4000);
        if (start >= 0) {
            if (size_t(start) > datagram.size()) std::abort();
            if (ReliableUDP_Parse(datagram.data(), datagram.size()).kind == ReliableKind::kBadCheck) std::abort();
        }
    }
    ReliableUDP_FlushAcks();
    ReliableUDP_Resend();
    ReliableUDP_Reset();
    return 0;
}
