// WebSocket frames over any bytes, as a server reads them from its client in reads of sizes the
// input chooses: text, binary, fragments, pings, closes and unknown opcodes. What must hold: a
// message handed out lies inside the bytes read, the held-back frame or the assembled message
// (an empty one, such as a lone closing continuation, reads nothing wherever it points), and no
// length a frame announces is believed past the bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/quiet_streams.h"
#include "runner/net/async_requests.h"
#include "runner/network/engine_packet.h"
#include "runner/network/server.h"
#include "runner/network/socket.h"
#include "runner/network/websocket_frame.h"

namespace {

bool Inside(const uint8_t* p, size_t n, const std::vector<uint8_t>& block, size_t used) {
    return !block.empty() && p >= block.data() && p + n <= block.data() + used;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1u << 16) return 0;
    const QuietStreams quietStreams;
    WsFrameHeader h;
    if (WebSocket_ScanFrame(data, size, &h) == WsScan::kFrame && h.headerSize + h.length > size) std::abort();
    qzServer server(true);
    server.type = 6;
    qzSocket client(6);
    client.server = &server;
    client.connectionState = kConnConnected;
    size_t at = 0;
    while (at < size && !client.dropped) {
        const size_t n = std::min<size_t>(1 + data[at] % 97, size - at);
        std::vector<uint8_t> read(data + at, data + at + n);
        at += n;
        const uint8_t* cursor = read.data();
        const uint8_t* end = cursor + read.size();
        const uint8_t* message = nullptr;
        size_t length = 0;
        bool text = false;
        for (int guard = 0; guard < 4096 && client.ProcessTCP(&cursor, &end, &message, &length, &text); ++guard) {
            if (length > kNetworkMaxMessage) std::abort();
            if (length == 0) continue;
            if (!Inside(message, length, read, read.size()) &&
                !Inside(message, length, client.pendingFrame.data, client.pendingFrame.data.size()) &&
                !Inside(message, length, client.message.data, client.message.data.size()))
                std::abort();
        }
    }
    AsyncRequests_Reset();
    return 0;
}
