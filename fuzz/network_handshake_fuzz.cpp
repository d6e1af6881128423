// The handshakes over any bytes: a WebSocket server's client that sends the input as its upgrade
// request, an engine server's client that sends it as its handshake answer, the WebSocket
// client's reading of an upgrade answer, and the engine hello and confirmation checks. What must
// hold: a client either moves on to the next state or is marked for dropping, and nothing reads
// past the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/quiet_streams.h"
#include "runner/net/async_requests.h"
#include "runner/network/engine_packet.h"
#include "runner/network/server.h"
#include "runner/network/socket.h"
#include "runner/network/websocket_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1u << 16) return 0;
    const QuietStreams quietStreams;
    for (int raw = 0; raw < 2; ++raw) {
        qzServer server(raw != 0);
        server.type = 6;
        qzSocket client(6);
        client.server = &server;
        client.connectionState = kConnAwaitingUpgrade;
        server.ProcessData(&client, data, size, nullptr);
        const bool moved = client.connectionState == (raw ? kConnConnected : kConnAwaitingAnswer);
        if (moved == client.dropped) std::abort();
        qzServer engine(false);
        qzSocket answering(0);
        answering.server = &engine;
        answering.connectionState = kConnAwaitingAnswer;
        engine.ProcessData(&answering, data, size, nullptr);
        if ((answering.connectionState == kConnConnected) != Handshake_IsAnswer(data, size)) std::abort();
    }
    std::string key, reason;
    if (!WebSocket_ParseUpgradeRequest(data, size, &key, &reason) && reason.empty()) std::abort();
    WsUpgradeAnswer answer;
    if (WebSocket_ParseUpgradeAnswer(data, size, "dGhlIHNhbXBsZSBub25jZQ==", &answer) && answer.headerBytes > size)
        std::abort();
    Handshake_IsHello(data, size);
    Handshake_IsConfirmation(data, size);
    AsyncRequests_Reset();
    return 0;
}
