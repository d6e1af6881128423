/*
 * Runs the receiving side of a listening socket, one pass at a time without waiting. Process sends
 * a datagram server into a bounded read loop and a stream server into Accept, which polls the
 * listener and its clients together, takes new connections and drops clients that closed, failed
 * their handshake or ran out of time. What a client sends arrives in ProcessData, which picks its
 * path by connectionState: upgrade request, answer to the hello, then payload. A failed handshake
 * only sets dropped there, and Accept removes the client once the read has returned. The client
 * set, clientCount and the socket table entries describe the same clients and have to change
 * together.
 */
#include "runner/network/server.h"

#include <poll.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "runner/network/engine_packet.h"
#include "runner/network/network_pass.h"
#include "runner/network/socket.h"
#include "runner/network/socket_table.h"
#include "runner/network/websocket_frame.h"
#include "runner/platform/runner_options.h"
#include "runner/platform/timing.h"
#include "runner/script/error/console.h"

// Uses the first empty slot and takes no ownership; with no slot empty, nothing is stored. A
// socket already present is not noticed, so adding it twice fills two slots.
void ClientSet::Add(qzSocket* socket) {
    for (qzSocket*& slot : sockets)
        if (!slot) {
            slot = socket;
            return;
        }
}

// Empties the slot instead of erasing it: the vector keeps its 1024 entries, and whoever walks it
// has to skip nulls. The result tells the caller whether clientCount must go down.
bool ClientSet::Remove(qzSocket* socket) {
    for (qzSocket*& slot : sockets)
        if (slot == socket) {
            slot = nullptr;
            return true;
        }
    return false;
}

bool ClientSet::Contains(const qzSocket* socket) const {
    return std::find(sockets.begin(), sockets.end(), socket) != sockets.end();
}

qzServer::qzServer(bool isRaw) : raw(isRaw) { Network_EnsureStarted(); }

qzServer::~qzServer() { Close(); }

// Returns 0, -1 for a refused type or a socket that can't be created, or the failing result of the
// bind or listen. Past the type check, every failure leaves listener null, which turns Process
// into a no-op.
int32_t qzServer::CreateListener(int32_t socketType, int32_t portNumber, int32_t max) {
    maxClients = max;
    type = socketType;
    if (socketType >= 8 || socketType == 2 || socketType < 0) return -1;
    delete listener;
    listener = new qzSocket(socketType);
    listener->Create();
    if (listener->handle == kInvalidSocket) {
        DebugConsole.Output("Error: Can't open main server socket\n");
        delete listener;
        listener = nullptr;
        return -1;
    }
    int32_t r = listener->Bind(Network_AnyAddress(portNumber));
    if (r != 0) {
        DebugConsole.Output("cannot bind port ");
        delete listener;
        listener = nullptr;
        return r;
    }
    if (SocketType_IsStream(socketType)) {
        r = listener->Listen(5);
        if (r != 0) {
            DebugConsole.Output("cannot listen on selected port");
            delete listener;
            listener = nullptr;
            return r;
        }
    }
    listener->port = portNumber;
    delete clients;
    clients = new ClientSet;
    // The listener shares the set with its clients so that one poll in Accept covers them all. It
    // takes one slot but is not counted in clientCount.
    clients->Add(listener);
    return 0;
}

void qzServer::SetIndex(int32_t index) {
    id = index;
    if (listener) listener->id = index;
}

void qzServer::Process() {
    if (!listener) return;
    if (SocketType_IsStream(type)) Accept();
    else ProcessDatagrams();
}

void qzServer::ProcessDatagrams() {
    pollfd p{listener->handle, POLLIN, 0};
    // A zero time-out makes this a mere look: an idle socket costs one call and the pass goes on.
    if (::poll(&p, 1, 0) <= 0) return;
    // A sender that floods is read in bounded bites per pass.
    for (int32_t count = 0; count < kNetworkMessagesPerPass; ++count) {
        // The buffer must hold the whole datagram, because recvfrom cuts off what doesn't fit. It
        // grows in steps of 32768: after Close has emptied it, a waiting datagram of 1000 bytes
        // first takes it from 0 to 32768.
        const int32_t waiting = listener->BytesAvailable();
        while (size_t(waiting) > datagramBuffer.size()) datagramBuffer.resize(datagramBuffer.size() + 32768);
        if (waiting <= 0) return;
        const char* from = nullptr;
        int32_t fromPort = 0;
        const long r = listener->ReceiveFrom(datagramBuffer.data(), datagramBuffer.size(), 0, &from, &fromPort);
        if (r <= 0) return;
        // The sender's text lies in a buffer that the next ReceiveFrom overwrites, so it is
        // copied. The listener stands in for the sender while the data is posted: from the first
        // datagram on, its port is the last sender's, not the bound one.
        std::snprintf(listener->address, sizeof listener->address, "%s", from ? from : "");
        listener->port = listener->otherPort = fromPort;
        ProcessData(listener, datagramBuffer.data(), size_t(r), nullptr);
    }
}

// For a connection that has neither a table slot nor a place in the set yet, so it is deleted
// directly instead of going through Disconnected. A goodbye that can't be sent is only logged.
void qzServer::Refuse(qzSocket* client) {
    client->GetPeerAddress();
    DebugConsole.Output("Client Refused: %s\n", client->address);
    if (client->Write(reinterpret_cast<const uint8_t*>(kHandshakeGoodbye), kGoodbyeSize) < long(kGoodbyeSize))
        DebugConsole.Output("send error");
    client->CloseHandle();
    delete client;
}

void qzServer::FreeClient(qzSocket* client) { FreeSocket(client); }

void qzServer::Disconnected(qzSocket* client) {
    // Everything the event needs is copied out first, since the client is not to be touched once
    // FreeSocket has taken it.
    const int32_t state = client->connectionState;
    const int32_t port = client->port;
    const int32_t otherPort = client->otherPort;
    char address[64];
    std::memcpy(address, client->address, sizeof address);
    DebugConsole.Output("Client(%d) Disconnected: %s\n", client->id, address);
    // The count follows a successful Remove, so a client already taken out by RemoveClient is not
    // subtracted twice.
    if (clients && clients->Remove(client)) --clientCount;
    client->CloseHandle();
    client->connectionState = kConnClosed;
    const int32_t index = FreeSocket(client);
    // The game hears of a disconnect only for a client past the handshake states. One that leaves
    // while its answer is still awaited had no connect event, so it gets no disconnect event
    // either.
    if (state > kConnAwaitingAnswer) Network_PostConnectEvent(id, index, port, otherPort, address, false);
}

void qzServer::DropClient(qzSocket* client, bool event) {
    // Resetting the state is what silences the event, as Disconnected decides by the state it
    // finds.
    if (!event) client->connectionState = kConnNone;
    Disconnected(client);
}

void qzServer::Accept() {
    SocketLock lock;
    if (!clients) return;
    std::vector<pollfd> polled;
    std::vector<qzSocket*> owners;
    // polled and owners run in parallel: entry i of one belongs to entry i of the other. Both are
    // a snapshot, so clients accepted in this pass are first read in the next one.
    for (qzSocket* s : clients->sockets) {
        if (!s || s->handle == kInvalidSocket) continue;
        polled.push_back({s->handle, POLLIN, 0});
        owners.push_back(s);
    }
    const int ready = ::poll(polled.data(), polled.size(), 0);
    if (ready < 0) listener->ErrorText();
    const int64_t now = Timing_Time();
    for (size_t i = 0; i < polled.size(); ++i) {
        qzSocket* s = owners[i];
        if (s == listener) {
            if (!(polled[i].revents & POLLIN)) continue;
            // Take every connection that is waiting.
            for (;;) {
                const int h = listener->AcceptHandle();
                if (h == kInvalidSocket) break;
                auto* client = new qzSocket(h, type, true);
                client->server = this;
                client->raw = raw;
                // The limit is tested before a table slot is taken, so a refused connection has
                // nothing to give back. With maxClients at 2 and two clients present, the third
                // gets the goodbye, and the loop goes on to empty the queue.
                if (clientCount >= maxClients) {
                    Refuse(client);
                    continue;
                }
                const int32_t index = Network_AllocSocketSlot();
                if (index < 0) {
                    Refuse(client);
                    continue;
                }
                SocketTableEntry* entry = Network_Entry(index);
                entry->serverClient = true;
                entry->socket = client;
                ++clientCount;
                clients->Add(client);
                client->GetPeerAddress();
                DebugConsole.Output("Client(%d) Connected: %s\n", index, client->address);
                client->port = listener->port;
                // Both clocks start from the pass's single time stamp, in microseconds: acceptedAt
                // bounds the handshake, lastHeard the silence of a raw client.
                client->acceptedAt = client->lastHeard = now;
                if (!raw && type != 6) {
                    client->connectionState = kConnAwaitingAnswer;
                    if (client->Write(reinterpret_cast<const uint8_t*>(kHandshakeHello), kHelloSize) < long(kHelloSize)) {
                        clients->Remove(client);
                        DebugConsole.Output("send error");
                    }
                }
                client->id = index;
                // A WebSocket client gets no hello yet, because it must first send its HTTP
                // upgrade request. HandleWebSocketUpgrade carries on from there.
                if (type == 6) {
                    client->connectionState = kConnAwaitingUpgrade;
                } else if (raw) {
                    client->connectionState = kConnConnected;
                    Network_PostConnectEvent(id, index, client->port, client->otherPort, client->address, true);
                }
            }
            continue;
        }
        // What the last pass left unread goes first; a readable socket with nothing to read
        // has been closed by the peer.
        if (s->backlog || (polled[i].revents & (POLLIN | POLLHUP | POLLERR))) {
            // dropped is checked after the read because ProcessData may set it while the client is
            // still in use further up the call chain.
            if (!s->ProcessWebSocket(this) || s->dropped) {
                Disconnected(s);
                continue;
            }
        }
        // A client that does not finish its handshake or upgrade in time would hold its slot for
        // ever: it goes.
        const int64_t handshakeMs = std::min(g_NetworkSettings.connectTimeoutMs, kNetworkHandshakeLimitMs);
        if ((s->connectionState == kConnAwaitingAnswer || s->connectionState == kConnAwaitingUpgrade) &&
            now - s->acceptedAt > handshakeMs * 1000) {
            DebugConsole.Output("Client(%d) timed out before its handshake\n", s->id);
            Disconnected(s);
            continue;
        }
        // A raw server has no handshake to time: its client that has said nothing for
        // "-networkidle" seconds (two minutes unless it says otherwise) goes.
        const int64_t idleSeconds = g_RunnerOptions.networkIdleSeconds;
        if (raw && idleSeconds > 0 && s->connectionState == kConnConnected && now - s->lastHeard > idleSeconds * 1000000) {
            DebugConsole.Output("Client(%d) said nothing for %d seconds\n", s->id, int32_t(idleSeconds));
            Disconnected(s);
        }
    }
}

// messageType is passed through to PostData untouched; the datagram path gives null.
void qzServer::ProcessData(qzSocket* client, const uint8_t* bytes, size_t size, const int32_t* messageType) {
    if (client->connectionState == kConnAwaitingUpgrade) {
        HandleWebSocketUpgrade(client, bytes, size);
        return;
    }
    if (client->connectionState == kConnAwaitingAnswer) {
        if (Handshake_IsAnswer(bytes, size)) {
            uint8_t confirmation[kConfirmationSize];
            Handshake_WriteConfirmation(confirmation);
            if (type == 6) client->SendWebSocket(confirmation, sizeof confirmation, false, false);
            else client->Write(confirmation, sizeof confirmation);
            // The confirmation is written before the event is posted, so it goes ahead of anything
            // the game sends in reply to that event.
            Network_PostConnectEvent(id, client->id, client->port, client->otherPort, client->address, true);
            client->connectionState = kConnConnected;
        } else {
            DebugConsole.Output("ERROR: login failed\n");
            // Taken out by the accept pass once this read is over, with no event.
            client->connectionState = kConnNone;
            client->dropped = true;
        }
        return;
    }
    const bool datagram = SocketType_IsDatagram(type);
    // Datagram servers are let through because their listener has no handshake and does not have
    // to reach kConnConnected.
    if (client->connectionState != kConnConnected && !datagram) return;
    if (SocketType_IsDatagram(client->type)) {
        // When the scan finds an engine packet, its framing is cut off and just the inner bytes
        // are posted. Any other datagram is posted whole.
        const PacketView view = EnginePacket_Scan(bytes, size);
        if (view.kind == PacketScan::kPacket) {
            bytes += view.offset;
            size = view.size;
        }
    }
    client->PostData(size, bytes, messageType);
}

void qzServer::HandleWebSocketUpgrade(qzSocket* client, const uint8_t* bytes, size_t size) {
    std::string key, reason;
    if (!WebSocket_ParseUpgradeRequest(bytes, size, &key, &reason)) {
        DebugConsole.Output("Socket(%d): WS handshake failed (%s).\n", client->id, reason.c_str());
        if (reason == "first packet isn't a HTTP request") {
            std::string dump = "Request data:";
            char cell[8];
            // Shows at most the first 4096 bytes. Through the signed char, bytes from 0x80 up turn
            // negative and print as hex like the control codes: 0x41 gives \" A\", 0xC3 gives \"
            // c3\".
            for (size_t i = 0; i < size && i < 4096; ++i) {
                const auto c = static_cast<signed char>(bytes[i]);
                std::snprintf(cell, sizeof cell, c > 31 ? " %c" : " %02x", c > 31 ? int(c) : int(bytes[i]));
                dump += cell;
            }
            DebugConsole.Output("%s\n", dump.c_str());
        }
        client->connectionState = kConnNone;
        client->dropped = true;
        return;
    }
    const std::string answer = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                               "Sec-WebSocket-Accept: " +
                               WebSocket_AcceptValue(key) + "\r\n\r\n";
    // The answer goes out with plain Write, since WebSocket framing begins only after this
    // response.
    client->Write(reinterpret_cast<const uint8_t*>(answer.data()), answer.size());
    DebugConsole.Output("Socket(%d): WebSocket handshake completed, switching to WS protocol.\n", client->id);
    // The clock starts again, so the hello's answer gets the full handshake time, whatever the
    // upgrade used up.
    client->acceptedAt = Timing_Time();
    if (raw) {
        client->connectionState = kConnConnected;
        Network_PostConnectEvent(id, client->id, client->port, client->otherPort, client->address, true);
    } else {
        client->connectionState = kConnAwaitingAnswer;
        client->SendWebSocket(reinterpret_cast<const uint8_t*>(kHandshakeHello), kHelloSize, false, false);
    }
}

// Takes a client out of the books without closing or freeing it. The listener is turned away
// because it was not counted in clientCount.
bool qzServer::RemoveClient(qzSocket* socket) {
    if (!clients || socket == listener || !clients->Remove(socket)) return false;
    --clientCount;
    return true;
}

// The set holds bare pointers, so deleting it deletes no client object. Nulling both members makes
// a second call harmless, such as the destructor's after an explicit Close.
void qzServer::Close() {
    delete listener;
    listener = nullptr;
    delete clients;
    clients = nullptr;
    datagramBuffer.clear();
}
