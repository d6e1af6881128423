// The engine protocol half of the socket object: connecting with or without the handshake (also
// over WebSocket), the per-pass step of asynchronous connects, the framed sends, and the readers
// that turn received bytes into messages and messages into data events. Every length a peer
// sends is checked before it is used: a packet or frame that announces more than
// kNetworkMaxMessage, bytes that cannot be framed on a stream, and an unknown WebSocket opcode
// drop the peer with an event instead of being trusted.
#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "runner/buffer/buffer_table.h"
#include "runner/buffer/byte_buffer.h"
#include "runner/network/engine_packet.h"
#include "runner/network/network_pass.h"
#include "runner/network/reliable_udp.h"
#include "runner/network/server.h"
#include "runner/network/socket.h"
#include "runner/network/socket_table.h"
#include "runner/network/websocket_client.h"
#include "runner/network/websocket_frame.h"
#include "runner/platform/runner_options.h"
#include "runner/platform/timing.h"
#include "runner/script/error/console.h"

namespace socket_protocol_cpp {

// Both times are in microseconds and the setting is in milliseconds, hence the factor 1000. With a
// time-out of 3000 ms, exactly 3,000,000 µs after start still counts as within it, and one
// microsecond more does not.
bool Within(int64_t start) {
    return Timing_Time() - start <= int64_t(g_NetworkSettings.connectTimeoutMs) * 1000;
}

// Counts whole milliseconds, so it turns true a little later than Within turns false: with 3000
// ms, 3,000,900 µs elapsed truncates to 3000 and is not late yet, while 3,001,000 µs is.
bool Late(int64_t start) { return (Timing_Time() - start) / 1000 > g_NetworkSettings.connectTimeoutMs; }

// Appends the new bytes to what a holder kept and points cursor and end at the whole run (still
// in the holder's block, which the caller keeps again or clears). False when the block would
// grow past the held budget: nothing is joined.
bool Join(PendingBytes& pending, const uint8_t** cursor, const uint8_t** end) {
    // With nothing held, the caller's cursor and end stay as they are, which also makes repeated
    // calls in a loop harmless: once a run is joined, held is 0 and later calls change nothing.
    if (pending.held == 0) return true;
    const size_t add = size_t(*end - *cursor);
    const size_t held = pending.held;
    if (!pending.Reserve(held + add)) return false;
    if (add) std::memmove(pending.data.data() + held, *cursor, add);
    // From here on the bytes are known only through cursor and end, so a caller that stops before
    // the end must Assign the rest or it is lost. Example: 3 held and 5 new bytes give an 8-byte
    // run and a held of 0.
    pending.held = 0;
    *cursor = pending.data.data();
    *end = *cursor + held + add;
    return true;
}

// The synchronous connect's deadline: the connect time-out, at most kNetworkHandshakeLimitMs.
int64_t SyncDeadline(int64_t start) {
    // Milliseconds become microseconds here. A connect time-out of 3000 gives start + 3,000,000;
    // one of 10000 is cut to 5000 and gives start + 5,000,000.
    return start + int64_t(std::min(g_NetworkSettings.connectTimeoutMs, kNetworkHandshakeLimitMs)) * 1000;
}

}  // namespace socket_protocol_cpp

void qzSocket::DestroyWebSocket() { webSocket.reset(); }

// Safe to call from any depth of the reading code: the first call sets the flag and clears the
// holders, later ones return at once. Callers must look at dropped afterwards, and must not put
// bytes back into a holder. For a client socket the WebSocket object is destroyed here, so
// pointers obtained from its Receive must not be used after the call.
void qzSocket::DropPeer(const char* why) {
    if (dropped) return;
    dropped = true;
    DebugConsole.Output("Socket(%d): dropping peer %s (%s)\n", id, address, why);
    pendingPacket.Clear();
    pendingFrame.Clear();
    message.Clear();
    backlog = false;
    // A server's client is taken out by its server once the read in progress has ended.
    if (server) return;
    DestroyWebSocket();
    CloseHandle();
    Network_PostConnectEvent(id, id, port, otherPort, address, false);
}

// Needs url to be set, which Connect does just before. The client object only starts here;
// ProcessConnect or the wait in Connect finds out how it ended.
void qzSocket::StartWebSocket() {
    webSocket = std::make_unique<StreamWebSocketClient>(id, *url, hasSubProtocol ? subProtocol.c_str() : nullptr);
    webSocketConnectPending = true;
}

// Starts the transport, then either returns at once (asynchronous: 0 means started, and
// ProcessConnect posts the outcome later) or waits for transport, upgrade and handshake and
// returns 0 for a finished connection. A negative result means failure in both modes.
int32_t qzSocket::Connect(const char* text, int32_t portNumber, bool wanted) {
    using namespace socket_protocol_cpp;
    const char* host = text;
    // Lets a socket whose earlier peer was dropped be used again; with the flag still set, the
    // readers would stop at once and DropPeer would do nothing.
    dropped = false;
    if (type == 6 || type == 7) {
        try {
            url = std::make_unique<WebSocketURL>(WebSocketURL_Parse(text, type == 7 ? 1 : 0));
        } catch (const std::runtime_error&) {
            DebugConsole.Output("Unable to parse WebSocket URL '%s'\n", text);
            return -1;
        }
        // A secure socket never connects in the clear. Port 80 moves to 443 along with the scheme,
        // another port in the URL stays, and a nonzero portNumber replaces either one below.
        if (type == 7 && !url->secure) {
            DebugConsole.Output("Socket type is eSocketType_wss, but URL (%s) is insecure - upgrading to wss://\n", text);
            url->secure = 1;
            if (url->port == 80) url->port = 443;
        }
        if (portNumber != 0) url->port = uint16_t(portNumber);
        host = url->host.c_str();
        portNumber = url->port;
        // The WebSocket path does not go through ConnectRaw, so the peer's name and port are noted
        // here; DropPeer puts them in its log line and event.
        std::snprintf(address, sizeof address, "%s", host);
        port = portNumber;
    }
    handshakeWanted = handshakeEnabled = wanted;
    connectStart = Timing_Time();
    if (type == 6 || type == 7) {
        StartWebSocket();
    } else {
        const int32_t r = ConnectRaw(host, portNumber);
        if (r != 0) {
            // Callers test for a negative result, so a positive error from ConnectRaw is turned
            // into -1.
            const int32_t code = r < 0 ? r : -1;
            DebugConsole.Output("Socket ConnectWrap failed error:%d\n", code);
            return code;
        }
    }
    if (g_NetworkSettings.asyncConnect) {
        DebugConsole.Output("ConnectWrap with g_network_async_connect setting handshake state to %d %d\n", int(wanted), id);
        return 0;
    }
    // The caller waits for all of it: transport, upgrade and handshake end by one deadline.
    syncDeadline = SyncDeadline(connectStart);
    // Puts the deadline back to 0 on each way out of the function. A value left behind would make
    // StepLate judge later handshakes by this old deadline instead of by their own step time.
    struct EndOfWait {
        int64_t& deadline;
        ~EndOfWait() { deadline = 0; }
    } endOfWait{syncDeadline};
    if (type == 6 || type == 7) {
        DebugConsole.Output("Socket(%d): Waiting for synchronous connection to %s to complete...\n", id, host);
        int32_t result = 0;
        while (result == 0) {
            if (Timing_Time() >= syncDeadline) break;
            // Waits in slices of at most 50 ms so that the servers below are polled in between.
            // The time left is rounded up to whole milliseconds: 1200 µs left gives (1200 + 999) /
            // 1000 = 2 ms, not a wait that ends before the deadline.
            result = webSocket->Wait(int32_t(std::min<int64_t>(50, (syncDeadline - Timing_Time() + 999) / 1000)));
            // The peer may be a server in this same process. It could not accept or answer while
            // this call blocks unless it is polled here.
            Network_PollServers();
        }
        webSocketConnectPending = false;
        // A result still at 0 means the deadline passed, and is treated like a refused connection.
        if (result != 1) {
            DestroyWebSocket();
            return -1;
        }
    }
    if (wanted) {
        handshakeStep = 0;
        for (;;) {
            // Step results are 0 for failure, 1 for still waiting and 2 for done. Time needs no
            // check in this loop, because StepLate sees syncDeadline and turns the wait into a 0.
            const int32_t step = ProcessZVXHandshake();
            if (step == 0) {
                DestroyWebSocket();
                webSocketConnectPending = false;
                CloseHandle();
                return -1;
            }
            if (step == 2) break;
            Network_PollServers();
            // Let the peer run: the handshake's messages take a round trip.
            Timing_SleepWithMargin(std::min<int64_t>(2000, std::max<int64_t>(0, syncDeadline - Timing_Time())), false, 0);
        }
    }
    DebugConsole.Output("Socket(%d): Synchronous connection completed\n", id);
    return 0;
}

// The per-pass step of an asynchronous connect. The three stages stand in order and fall through,
// so a transport that has just come up starts its handshake in the same call. Each attempt ends in
// one connect event, success or failure, and its pending flag is cleared with it so that the next
// pass does not report it again.
void qzSocket::ProcessConnect() {
    using namespace socket_protocol_cpp;
    if (tcpConnectPending) {
        // 0 means still connecting, a negative value failure, and anything else connected.
        const int32_t r = CheckConnect();
        if (r == 0) {
            if (!Within(connectStart)) {
                DebugConsole.Output("Socket(%d): Socket connection timed out (start=%lld, now=%lld)\n", id,
                                    static_cast<long long>(connectStart), static_cast<long long>(Timing_Time()));
                tcpConnectPending = false;
                CloseHandle();
                Network_PostNonBlockingConnectEvent(id, false);
            }
            return;
        }
        tcpConnectPending = false;
        if (r < 0) {
            CloseHandle();
            Network_PostNonBlockingConnectEvent(id, false);
            return;
        }
        // With a handshake wanted, success is not reported yet: the game hears of the connection
        // when the handshake has ended.
        if (handshakeWanted) {
            handshakeStep = 0;
            handshakePending = true;
        } else {
            Network_PostNonBlockingConnectEvent(id, true);
        }
    }
    if (webSocketConnectPending) {
        // State 0 is still connecting and 2 is failed. A client object that is gone counts as
        // failed, so the pending flag cannot stay set for ever.
        const int32_t state = webSocket ? webSocket->PollState() : 2;
        if (state == 0) {
            if (!Within(connectStart)) {
                DebugConsole.Output("Socket(%d): WebSocket connection timed out (start=%lld, now=%lld)\n", id,
                                    static_cast<long long>(connectStart), static_cast<long long>(Timing_Time()));
                DestroyWebSocket();
                webSocketConnectPending = false;
                Network_PostNonBlockingConnectEvent(id, false);
            }
            return;
        }
        webSocketConnectPending = false;
        if (state == 2) {
            DestroyWebSocket();
            Network_PostNonBlockingConnectEvent(id, false);
            return;
        }
        if (handshakeWanted) {
            handshakeStep = 0;
            handshakePending = true;
        } else {
            Network_PostNonBlockingConnectEvent(id, true);
        }
    }
    if (handshakePending) {
        // Result 1 leaves handshakePending set, and the next pass carries on at the stored step.
        // DestroyWebSocket and CloseHandle both run on failure because this stage serves both
        // transports.
        const int32_t r = ProcessZVXHandshake();
        if (r == 0) {
            DestroyWebSocket();
            webSocketConnectPending = false;
            CloseHandle();
            handshakePending = false;
            Network_PostNonBlockingConnectEvent(id, false);
        } else if (r == 2) {
            handshakePending = false;
            Network_PostNonBlockingConnectEvent(id, true);
        }
    }
}

// One non-blocking step of the connecting side: wait for the peer's hello, send the answer, wait
// for the confirmation. Progress is kept in handshakeStep, which runs 0, 1, 3, so the caller sets
// it to 0 first and keeps calling while the result is 1. 2 means completed and 0 failed; closing
// the connection is left to the caller.
int32_t qzSocket::ProcessZVXHandshake() {
    using namespace socket_protocol_cpp;
    switch (handshakeStep) {
        case 0:
            // The time-out clock starts at the handshake, not at connectStart, so a slow transport
            // takes nothing from the peer's time to say hello.
            handshakeStepStart = Timing_Time();
            if (handshakeEnabled) {
                DebugConsole.Output("Starting ZVX handshake for socket(%d) at t=%lld\n", id,
                                    static_cast<long long>(handshakeStepStart));
                handshakeStep = 1;
                return 1;
            }
            DebugConsole.Output("ProcessZVXHandshake shouldn't happen %d\n", id);
            return 2;
        case 1: {
            uint8_t hello[kHelloSize];
            const int32_t r = ReadExact(hello, sizeof hello);
            // All bytes must be there and must match. A full read with the wrong contents falls
            // past the waiting case below and fails, as does a failed read.
            if (r == 2 && Handshake_IsHello(hello, sizeof hello)) {
                uint8_t answer[kAnswerSize];
                Handshake_WriteAnswer(answer);
                // The answer goes out by the way the connection speaks: through the client object,
                // as a server's WebSocket frame, or as plain bytes on the stream.
                if (webSocket) webSocket->Send(answer, sizeof answer, false);
                else if (server && type == 6) WriteServerFrame(answer, sizeof answer, false);
                else Write(answer, sizeof answer);
                DebugConsole.Output("Socket(%d): Handshake step 1 completed.\n", id);
                // Restarts the clock, so the confirmation gets a full time-out of its own. In a
                // synchronous connect this changes nothing, as syncDeadline covers all steps
                // together.
                handshakeStepStart = Timing_Time();
                handshakeStep = 3;
                return 1;
            }
            if (r == 1) {
                if (!StepLate()) return 1;
                DebugConsole.Output("Socket(%d): Handshake step 1 timed out (start=%lld, now=%lld).\n", id,
                                    static_cast<long long>(handshakeStepStart), static_cast<long long>(Timing_Time()));
                return 0;
            }
            DebugConsole.Output("Socket(%d): Handshake step 1 failed (format mismatch).\n", id);
            return 0;
        }
        case 3: {
            uint8_t confirmation[kConfirmationSize];
            const int32_t r = ReadExact(confirmation, sizeof confirmation);
            if (r == 2) {
                if (Handshake_IsConfirmation(confirmation, sizeof confirmation)) {
                    DebugConsole.Output("ProcessZVXHandshakeData2 returning true %d\n", id);
                    DebugConsole.Output("Socket(%d): Handshake completed.\n", id);
                    return 2;
                }
                DebugConsole.Output("ProcessZVXHandshakeData2 failed SIG1 %d SIG2 %d Size %d\n",
                                    int32_t(ReadLE32(confirmation)), int32_t(ReadLE32(confirmation + 4)),
                                    int32_t(ReadLE32(confirmation + 8)));
                DebugConsole.Output("Socket(%d): Handshake step 2 failed (format mismatch).\n", id);
                return 0;
            }
            if (r == 1) {
                if (!StepLate()) return 1;
                DebugConsole.Output("Socket(%d): Handshake step 2 timed out (start=%lld, now=%lld).\n", id,
                                    static_cast<long long>(handshakeStepStart), static_cast<long long>(Timing_Time()));
                return 0;
            }
            DebugConsole.Output("Socket(%d): Handshake step 2 failed (format mismatch).\n", id);
            return 0;
        }
        default: return 1;
    }
}

bool qzSocket::StepLate() const {
    // A nonzero deadline means Connect is blocking its caller, and then the overall limit replaces
    // the limit per step.
    if (syncDeadline) return Timing_Time() >= syncDeadline;
    return socket_protocol_cpp::Late(handshakeStepStart);
}

// Gives 2 when exactly n bytes were copied, 1 when they have not arrived yet, and 0 on failure. It
// never takes part of a handshake message and waits for more, so the caller needs to keep nothing
// between tries.
int32_t qzSocket::ReadExact(uint8_t* into, size_t n) {
    if (type == 6 || type == 7) {
        const uint8_t* bytes = nullptr;
        size_t size = 0;
        bool text = false;
        if (!webSocket || !webSocket->Receive(&bytes, &size, &text)) return 1;
        // A handshake message must fill one WebSocket message exactly; a longer or shorter one
        // fails the handshake rather than being pieced together.
        if (size != n) return 0;
        std::memcpy(into, bytes, n);
        return 2;
    }
    // Reads nothing until all n bytes wait, and takes no more than n, so what the peer sent after
    // them stays in the socket. A negative count turns into a huge size_t, passes this test, and
    // lets the result of Read decide.
    if (size_t(BytesAvailable()) < n) return 1;
    return Read(into, n, 0) == long(n) ? 2 : 0;
}

// Takes one message off the front of the run and moves cursor past it; callers call again for the
// next. The data pointer aims into the caller's bytes or the pendingPacket block, so it must be
// used before either changes. On false, the cursor stands at the end: an unfinished packet has
// been moved to pendingPacket. After true, bytes left at the cursor belong to the caller.
bool qzSocket::UnpackPacket(const uint8_t** cursor, const uint8_t** end, const uint8_t** data, size_t* size) {
    if (!socket_protocol_cpp::Join(pendingPacket, cursor, end)) {
        DropPeer("more held than the budget allows");
        *cursor = *end;
        return false;
    }
    const uint8_t* c = *cursor;
    const uint8_t* e = *end;
    const size_t n = size_t(e - c);
    // The handshake answer has no packet header, so it is recognised by its fixed size alone.
    // Anything behind it stays at the cursor and is read as framed packets once the state has
    // changed.
    if (server && connectionState == kConnAwaitingAnswer) {
        if (n >= kAnswerSize) {
            *data = c;
            *size = kAnswerSize;
            *cursor = c + kAnswerSize;
            return true;
        }
        pendingPacket.Assign(c, n);
        *cursor = *end;
        return false;
    }
    // No framing applies here, so the whole run is one message. An empty run gives false, which is
    // what ends the callers' loops.
    if (connectionState == kConnAwaitingUpgrade || (SocketType_IsStream(type) && raw)) {
        if (n == 0) return false;
        *data = c;
        *size = n;
        *cursor = e;
        return true;
    }
    const PacketView view = EnginePacket_Scan(c, n);
    const bool stream = SocketType_IsStream(type);
    switch (view.kind) {
        case PacketScan::kPacket:
        case PacketScan::kDebugger:
            *data = c + view.offset;
            *size = view.size;
            *cursor = c + view.consumed;
            return true;
        case PacketScan::kMalformed:
        case PacketScan::kTooLarge:
            if (stream) {
                if (view.kind == PacketScan::kMalformed)
                    DebugConsole.Output(
                        "WARNING: Discarding malformed data on socket %d - are you mixing raw/non-raw network APIs?\n", id);
                // A stream that lost its framing never finds it again: the peer goes.
                DropPeer(view.kind == PacketScan::kMalformed ? "malformed data" : "packet too large");
                *cursor = e;
                return false;
            }
            break;
        case PacketScan::kIncomplete:
            // Example: a packet needing 100 bytes of which 40 have come is held, and the next read
            // is joined behind those 40 and scanned again from the packet's start.
            if (stream) {
                if (n == 0) return false;
                if (!pendingPacket.Assign(c, n)) DropPeer("more held than the budget allows");
                *cursor = *end;
                return false;
            }
            break;
    }
    // Reached by types that are not streams. A datagram has its own bounds, so one without a valid
    // engine packet is delivered whole as it came.
    if (n == 0) return false;
    *data = c;
    *size = n;
    *cursor = e;
    return true;
}

// Gives the next whole WebSocket message of a server's connection, handling control frames on the
// way; other connections get their bytes back unchanged. The result points into the read bytes or
// into the message block, so the caller must finish with it before calling again, when a new
// fragment may overwrite it.
bool qzSocket::ProcessTCP(const uint8_t** cursor, const uint8_t** end, const uint8_t** out, size_t* outSize,
                          bool* isText) {
    if (type != 6 || connectionState == kConnAwaitingUpgrade) {
        if (*cursor == *end) return false;
        *out = *cursor;
        *outSize = size_t(*end - *cursor);
        *cursor = *end;
        *isText = false;
        return true;
    }
    if (!socket_protocol_cpp::Join(pendingFrame, cursor, end)) {
        DropPeer("more held than the budget allows");
        return false;
    }
    while (*cursor < *end && !dropped) {
        uint8_t* frame = const_cast<uint8_t*>(*cursor);
        const size_t left = size_t(*end - *cursor);
        WsFrameHeader h;
        const WsScan scan = WebSocket_ScanFrame(frame, left, &h);
        if (scan == WsScan::kTooLarge) {
            DropPeer("WebSocket frame too large");
            return false;
        }
        if (scan == WsScan::kIncomplete) {
            // Opcodes 3 to 7 and above 10 go on to the default case even with the header
            // unfinished, and so are dropped at once. Holding them would let a peer keep bytes
            // waiting for a frame that is refused anyway.
            if (h.opcode > 10 || (h.opcode > 2 && h.opcode < 8)) {
                // An unknown opcode is known as soon as its first byte is there.
            } else {
                if (!pendingFrame.Assign(frame, left)) DropPeer("more held than the budget allows");
                *cursor = *end;
                return false;
            }
        }
        uint8_t* payload = frame + h.headerSize;
        const size_t length = size_t(h.length);
        switch (h.opcode) {
            case 0:
            case 1:
            case 2: {
                // Unmasking works in place and would undo itself if done twice, so the cursor is
                // moved past the frame before anything can return and scan it again.
                if (h.masked) WebSocket_Unmask(payload, length, h.key);
                if (h.opcode == 1) messageIsText = true;
                if (h.opcode == 2) messageIsText = false;
                *cursor = payload + length;
                // A message in one frame is handed out where it lies, without a copy. An
                // unfinished fragmented message before it is given up.
                if (h.fin && h.opcode != 0) {
                    message.held = 0;
                    *out = payload;
                    *outSize = length;
                    *isText = messageIsText;
                    return true;
                }
                // A continuation goes behind what is held, while a new first fragment starts over
                // at 0. Example: a text fragment of 100 bytes and a final continuation of 50 are
                // written at offsets 0 and 100 and come out as one text message of 150, since
                // opcode 0 leaves messageIsText alone.
                const size_t offset = h.opcode == 0 ? message.held : 0;
                // The limit holds for the sum of the fragments. Each frame may be within bounds by
                // itself, so without this many small ones could add up past it.
                if (offset + length > kNetworkMaxMessage) {
                    DropPeer("WebSocket message too large");
                    return false;
                }
                if (!message.Reserve(offset + length)) {
                    DropPeer("more held than the budget allows");
                    return false;
                }
                if (length) std::memcpy(message.data.data() + offset, payload, length);
                message.held = offset + length;
                if (!h.fin) continue;
                *out = message.data.data();
                *outSize = message.held;
                message.held = 0;
                *isText = messageIsText;
                return true;
            }
            case 8:
                if (h.masked) WebSocket_Unmask(payload, length, h.key);
                // The close code is two bytes, high byte first: 0x03 0xE8 is logged as 3 * 256 +
                // 232 = 1000. Both bytes must be there before they are read.
                if (length >= 2)
                    DebugConsole.Output("Socket(%d): Connection closed, error code %d.\n", id,
                                        int(payload[0]) << 8 | payload[1]);
                else
                    DebugConsole.Output("Socket(%d): Connection closed, no error.\n", id);
                *cursor = *end;
                return false;
            case 9: {
                if (h.masked) WebSocket_Unmask(payload, length, h.key);
                // Must come before the pong is written: the array below has room for a 2-byte
                // header and 125 bytes of payload and no more.
                if (length > 125) {
                    DropPeer("WebSocket control frame too large");
                    return false;
                }
                // The pong carries the ping's payload.
                uint8_t pong[2 + 125];
                Write(pong, WebSocket_WriteFrameTo(pong, 10, payload, length, nullptr));
                *cursor = payload + length;
                continue;
            }
            case 10: *cursor = payload + length; continue;
            default:
                DebugConsole.Output("Socket(%d): Unknown WebSocket opcode %d (header is 0x%x, length is %d)\n", id,
                                    h.opcode, unsigned(frame[0]), int(left));
                DropPeer("unknown WebSocket opcode");
                *cursor = *end;
                return false;
        }
    }
    return false;
}

// Payload must not lie in sendBuffer, which is overwritten and may move here. Returns the size of
// the whole frame, header included, or -1 when it was not written in full.
long qzSocket::WriteServerFrame(const uint8_t* payload, size_t size, bool isText) {
    uint32_t frame = uint32_t(sendBuffer.size());
    // A refused write leaves the size it needs in frame, so the buffer is grown to that and the
    // second try fits. On success frame is the number of bytes to send.
    if (!WebSocket_WriteFrame(sendBuffer.data(), &frame, payload, uint32_t(size), isText)) {
        sendBuffer.resize(frame);
        WebSocket_WriteFrame(sendBuffer.data(), &frame, payload, uint32_t(size), isText);
    }
    const long r = Write(sendBuffer.data(), frame);
    return r == long(frame) ? r : -1;
}

// One read pass for a stream connection of any kind, not just WebSocket. A WebSocket client takes
// messages from its client object; a server's connection or plain TCP reads the handle. Packets go
// to owner when there is one and otherwise become data events. True means that something was
// taken, or that a backlog was worked on.
bool qzSocket::ProcessWebSocket(qzServer* owner) {
    if ((type == 6 || type == 7) && !owner && !server) {
        if (!webSocket) return false;
        bool any = false;
        const uint8_t* bytes = nullptr;
        size_t size = 0;
        bool text = false;
        // The client keeps what this pass does not take for the next.
        for (int32_t taken = 0; taken < kNetworkMessagesPerPass && !dropped && webSocket &&
                                webSocket->Receive(&bytes, &size, &text);
             ++taken) {
            any = true;
            const uint8_t* c = bytes;
            const uint8_t* e = bytes + size;
            const uint8_t* data = nullptr;
            size_t n = 0;
            if (UnpackPacket(&c, &e, &data, &n)) {
                const int32_t messageType = text ? 2 : 1;
                PostData(n, data, &messageType);
            } else if (!dropped) {
                DebugConsole.Output("Got a WebSocket message, but UnpackZVX() didn't like it, dropping!\n");
            }
        }
        // Asked after the loop, so messages taken in this pass reach the game before the event
        // that reports the loss.
        if (webSocket && webSocket->IsDropped()) DropPeer("WebSocket connection failed");
        return any;
    }
    if (handle == kInvalidSocket || receive.empty()) return false;
    size_t got = 0;
    // A backlog from the last pass goes first, and nothing more is read until it has gone: a
    // peer's bytes wait in its socket, whose window then holds the peer back.
    if (!backlog) {
        int32_t waiting = BytesAvailable();
        if (waiting <= 0) return false;
        while (waiting > 0 && got < kNetworkReadPerPass) {
            // Caps the pass: with 300,000 bytes waiting, 262,144 are read and the rest stays in
            // the socket.
            const size_t want = std::min(size_t(waiting), kNetworkReadPerPass - got);
            if (want > receive.size() - got) receive.resize(got + want + 16384);
            const long r = Read(receive.data() + got, want, 0);
            if (r <= 0) break;
            got += size_t(r);
            waiting = BytesAvailable();
        }
        if (got == 0) return false;
        // Set by real bytes alone; working off a backlog does not count as hearing from the peer.
        lastHeard = Timing_Time();
    }
    backlog = false;
    // With a backlog there are no new bytes, and the null run makes Join bring up what the holders
    // kept.
    const uint8_t* c = got ? receive.data() : nullptr;
    const uint8_t* e = c + got;
    if (owner && type == 6) {
        TakeServerWebSocket(owner, c, e);
    } else {
        const uint8_t* data = nullptr;
        size_t n = 0;
        int32_t taken = 0;
        // The count is tested before UnpackPacket, because a packet unpacked beyond the limit
        // would be passed over and lost.
        while (!dropped && taken < kNetworkMessagesPerPass && UnpackPacket(&c, &e, &data, &n)) {
            if (owner) owner->ProcessData(this, data, n, nullptr);
            else PostData(n, data, nullptr);
            ++taken;
        }
        // Bytes remain here when the limit ended the loop, so whole packets may be among them and
        // the next pass must not wait for new data. A merely unfinished packet was already held by
        // UnpackPacket with c at e, leaves backlog false, and lets the next pass read its rest.
        if (!dropped && c < e) {
            if (pendingPacket.Assign(c, size_t(e - c))) backlog = true;
            else DropPeer("more held than the budget allows");
        }
    }
    // Join sets held to 0 but keeps the block. Clear returns a large one once nothing points into
    // it any more.
    if (pendingPacket.held == 0) pendingPacket.Clear();
    if (pendingFrame.held == 0) pendingFrame.Clear();
    // A flood's read leaves no large block behind.
    if (receive.size() > 65536) {
        receive.assign(65536, 0);
        receive.shrink_to_fit();
    }
    return true;
}

void qzSocket::TakeServerWebSocket(qzServer* owner, const uint8_t* c, const uint8_t* e) {
    using namespace socket_protocol_cpp;
    if (connectionState == kConnAwaitingUpgrade) {
        // The request may come in pieces: it is whole at its blank line.
        if (!Join(pendingPacket, &c, &e)) return DropPeer("more held than the budget allows");
        static constexpr char kEnd[] = "\r\n\r\n";
        const uint8_t* blank = std::search(c, e, kEnd, kEnd + 4);
        if (blank == e) {
            // Bytes that are no request, or headers that never end, are refused as they stand.
            const size_t n = size_t(e - c);
            // Four bytes are needed before judging, so a request that has so far delivered just
            // "GE" waits for more. What is refused goes to the server as it is, since the server
            // decides on and carries out the refusal.
            if ((n >= 4 && std::memcmp(c, "GET", 3) != 0) || n > kWebSocketHeaderLimit)
                return owner->ProcessData(this, c, n, nullptr);
            if (c < e && !pendingPacket.Assign(c, size_t(e - c))) DropPeer("more held than the budget allows");
            return;
        }
        const uint8_t* after = blank + 4;
        // A copy, because the request may lie in the pendingPacket block. That holder has to be
        // emptied before ProcessData, or the request would be read again as the start of a packet.
        std::vector<uint8_t> request(c, after);
        // What followed the request is frames; they wait in the frame holder.
        if (after < e && !pendingFrame.Assign(after, size_t(e - after))) return DropPeer("more held than the budget allows");
        // Must follow the Assign above: the frames behind the request may lie in this same block.
        pendingPacket.Clear();
        owner->ProcessData(this, request.data(), request.size(), nullptr);
        // ProcessData moves the state on when it accepts the upgrade. If it still awaits one, the
        // bytes kept must not be read as frames.
        if (dropped || connectionState == kConnAwaitingUpgrade) return;
        // The bytes after the request are now in pendingFrame, and ProcessTCP joins them from
        // there; keeping the old pointers would read them twice.
        c = e = nullptr;
    }
    const uint8_t* data = nullptr;
    size_t n = 0;
    int32_t taken = 0;
    // Takes the packets of one message (or what a message left from the last pass); true when the
    // pass's share ran out inside it, its rest kept with the packet holder for the next pass.
    auto packets = [&](const uint8_t* pc, const uint8_t* pe, bool text) {
        const int32_t messageType = text ? 2 : 1;
        while (!dropped && UnpackPacket(&pc, &pe, &data, &n)) {
            owner->ProcessData(this, data, n, &messageType);
            // Counts packets, not messages, as one message can carry many. The share has run out
            // inside the message just when bytes are left in it; if the last packet ended it,
            // there is nothing to keep.
            if (++taken >= kNetworkMessagesPerPass && pc < pe) {
                if (!pendingPacket.Assign(pc, size_t(pe - pc))) DropPeer("more held than the budget allows");
                return true;
            }
        }
        return false;
    };
    // Packets left from the last pass come before any new frame, which keeps the peer's order.
    bool cut = packets(nullptr, nullptr, messageIsText);
    if (cut && c < e) {
        // New bytes behind a message the share ran out in: they join the frames held.
        if (!Join(pendingFrame, &c, &e) || !pendingFrame.Assign(c, size_t(e - c)))
            return DropPeer("more held than the budget allows");
        backlog = true;
        return;
    }
    const uint8_t* m = nullptr;
    size_t mn = 0;
    bool text = false;
    // ProcessTCP comes last in the condition, so a frame is not consumed once the share is used up
    // or the message before it was cut.
    while (!cut && !dropped && taken < kNetworkMessagesPerPass && ProcessTCP(&c, &e, &m, &mn, &text)) {
        messageIsText = text;
        cut = packets(m, m + mn, text);
    }
    // DropPeer has emptied the holders, and holding the rest again would keep a dropped peer's
    // bytes.
    if (dropped) return;
    if (c < e) {
        if (!pendingFrame.Assign(c, size_t(e - c))) return DropPeer("more held than the budget allows");
        backlog = true;
    }
    // The rest of the cut message sits in pendingPacket, possibly with whole packets in it, so the
    // next pass must run without waiting for the socket.
    if (cut) backlog = true;
}

void qzSocket::ProcessUDP() {
    // A sender that floods is read in bounded bites per pass; the rest waits for the next.
    for (int32_t count = 0; count < kNetworkMessagesPerPass; ++count) {
        const int32_t waiting = BytesAvailable();
        while (size_t(waiting) > receive.size()) receive.resize(receive.size() + 32768);
        if (waiting <= 0) return;
        const char* from = nullptr;
        int32_t fromPort = 0;
        const long r = ReceiveFrom(receive.data(), receive.size(), 0, &from, &fromPort);
        if (r <= 0) return;
        // Copied at once because the sender's text is in a shared buffer that another receive may
        // overwrite.
        std::snprintf(address, sizeof address, "%s", from ? from : "");
        port = fromPort;
        const uint8_t* c = receive.data();
        const uint8_t* e = c + r;
        if (reliableUDP) {
            const int32_t start = ReliableUDP_ProcessIncoming(id, receive.data(), size_t(r), address, port);
            // A negative start means the datagram holds nothing to deliver; it still counts
            // towards the pass. Otherwise start is where the payload begins behind the reliable
            // layer's own bytes.
            if (start < 0) continue;
            c += start;
        }
        const uint8_t* data = nullptr;
        size_t n = 0;
        if (UnpackPacket(&c, &e, &data, &n)) PostData(n, data, nullptr);
        else if (c == e) PostData(0, c, nullptr);
    }
}

// Copies the bytes into a new script buffer and posts its id, so the caller may reuse or release
// its own memory afterwards. Null bytes stand for the start of the receive buffer.
void qzSocket::PostData(size_t size, const uint8_t* bytes, const int32_t* messageType) {
    if (!bytes) bytes = receive.data();
    if (g_RunnerOptions.networkDebug) {
        DebugConsole.Output("RCV : ");
        Network_DumpBytes(bytes, size);
    }
    const int32_t buffer = Buffer_Create(int32_t(size), BUFFER_FIXED, 1);
    ByteBuffer* b = Buffer_Get(buffer);
    // Copy and usedSize are both bounded by the size the buffer really has. If no buffer could be
    // had, the event is still posted, with the id that Buffer_Create gave.
    if (b && size) std::memcpy(b->data, bytes, std::min(size, size_t(b->size)));
    if (b) b->usedSize = std::min(int32_t(size), b->size);
    Network_PostDataEvent(id, buffer, int32_t(size), messageType);
}

long qzSocket::SendPacket(const uint8_t* payload, size_t size) {
    if (g_RunnerOptions.networkDebug) {
        DebugConsole.Output("WRI : ");
        Network_DumpBytes(payload, size);
    }
    // The buffer grows and never shrinks here, so its size says nothing about the packet; the
    // length to send is worked out again below. An empty payload still sends its header.
    if (sendBuffer.size() < size + kEngineHeaderSize) sendBuffer.resize(size + kEngineHeaderSize);
    EnginePacket_WriteHeader(sendBuffer.data(), uint32_t(size));
    if (size) std::memcpy(sendBuffer.data() + kEngineHeaderSize, payload, size);
    return Write(sendBuffer.data(), size + kEngineHeaderSize);
}

long qzSocket::SendTo(const char* host, int32_t portNumber, const uint8_t* payload, size_t size, bool framed) {
    const size_t header = framed ? kEngineHeaderSize : 0;
    if (sendBuffer.size() < size + header) sendBuffer.resize(size + header);
    if (framed) EnginePacket_WriteHeader(sendBuffer.data(), uint32_t(size));
    if (size) std::memcpy(sendBuffer.data() + header, payload, size);
    const int32_t r = SendDatagram(host, portNumber, sendBuffer.data(), size + header);
    // Success counts the header as well: framed, the result is larger than size by
    // kEngineHeaderSize. SendWebSocket, by contrast, reports the payload alone.
    return r < 0 ? r : long(size + header);
}

long qzSocket::SendWebSocket(const uint8_t* payload, size_t size, bool framed, bool isText) {
    if (!server && !webSocket) return -1;
    // The framed packet gets its own memory because WriteServerFrame builds its frame in
    // sendBuffer, and a packet placed there would be overwritten while being wrapped.
    std::vector<uint8_t> packet;
    const uint8_t* bytes = payload;
    size_t n = size;
    if (framed) {
        packet.resize(size + kEngineHeaderSize);
        EnginePacket_WriteHeader(packet.data(), uint32_t(size));
        if (size) std::memcpy(packet.data() + kEngineHeaderSize, payload, size);
        bytes = packet.data();
        n = packet.size();
    }
    bool ok;
    // A server's connection writes its own unmasked frame to the handle, while a client leaves
    // framing to its client object. Success needs a positive count, which even an empty message
    // reaches through its frame header.
    if (server) ok = WriteServerFrame(bytes, n, isText) > 0;
    else ok = webSocket->Send(bytes, n, isText);
    return ok ? long(size) : -1;
}
