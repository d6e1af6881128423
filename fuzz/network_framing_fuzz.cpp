// Engine packet framing over any bytes, as the socket layer unframes them: the bytes arrive in
// reads of sizes the input chooses, on a stream socket (where garbage or a flood drops the peer)
// and on a datagram socket (where every datagram gives one message). What must hold: every
// message lies inside the bytes it came from, none is larger than the bound, and what is held
// back between reads stays bounded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/quiet_streams.h"
#include "runner/net/async_requests.h"
#include "runner/network/engine_packet.h"
#include "runner/network/socket.h"

namespace {

bool Inside(const uint8_t* p, size_t n, const uint8_t* begin, const uint8_t* end) {
    return p >= begin && p + n <= end;
}

void Unframe(qzSocket& socket, const uint8_t* data, size_t size) {
    size_t at = 0;
    while (at < size && !socket.dropped) {
        const size_t chunk = 1 + data[at] % 64;
        const size_t n = std::min(chunk, size - at);
        std::vector<uint8_t> read(data + at, data + at + n);
        at += n;
        const uint8_t* cursor = read.data();
        const uint8_t* end = cursor + read.size();
        const uint8_t* message = nullptr;
        size_t length = 0;
        for (int guard = 0; guard < 4096 && socket.UnpackPacket(&cursor, &end, &message, &length); ++guard) {
            const bool inRead = Inside(message, length, read.data(), read.data() + read.size());
            const bool inHeld = !socket.pendingPacket.data.empty() &&
                                Inside(message, length, socket.pendingPacket.data.data(),
                                       socket.pendingPacket.data.data() + socket.pendingPacket.data.size());
            if ((!inRead && !inHeld) || length > kNetworkMaxMessage + kEngineHeaderSize) std::abort();
        }
        if (socket.pendingPacket.held > kNetworkMaxMessage + 2 * kEngineHeaderSize) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1u << 16) return 0;
    const QuietStreams quietStreams;
    const PacketView view = EnginePacket_Scan(data, size);
    if (view.consumed > size || view.offset + view.size > size) {
        if (view.kind == PacketScan::kPacket || view.kind == PacketScan::kDebugger) std::abort();
    }
    qzSocket stream(eSocketType_tcp);
    Unframe(stream, data, size);
    qzSocket datagram(eSocketType_udp);
    Unframe(datagram, data, size);
    AsyncRequests_Reset();
    return 0;
}
