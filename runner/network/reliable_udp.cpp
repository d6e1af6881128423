/*
 * Adds delivery guarantees to UDP: each sent packet gets a checksum and an id and waits in
 * g_pending until the peer acknowledges it. Received ids are kept per peer, both to reject repeats
 * and to be sent back in batches by ReliableUDP_FlushAcks, while ReliableUDP_Resend repeats what
 * stays unanswered. The lists and the id counter are globals without a lock of their own;
 * Network_Process and Network_SendUDP hold the socket lock when they call in.
 */
#include "runner/network/reliable_udp.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "runner/network/engine_packet.h"
#include "runner/network/socket.h"
#include "runner/network/socket_table.h"
#include "runner/platform/timing.h"
#include "runner/script/error/console.h"
#include "runner/script/value/conversions.h"

namespace reliable_udp_cpp {

// The largest index, 254, fits the uint8_t positions in Peer. Since start equal to end means
// empty, at most 254 ids can wait at once.
constexpr int kRingSize = 255;
constexpr float kAckInterval = 1.0f;
constexpr float kResendInterval = 3.0f;

// A sent packet with its header already sealed, so a resend repeats the same bytes and the same id
// and the peer can recognise it.
struct Pending {
    uint32_t id;
    std::vector<uint8_t> packet;
    std::string address;
    int32_t port;
    int32_t socket;
    int64_t sentAt;
};

// One remote address and port as seen from one local socket. The ids from start up to end still
// await acknowledgement; the slots outside that range keep older ids, which serve to spot repeats.
// Zero-filled slots match no early id, because numbering starts at 1.
struct Peer {
    std::string address;
    int32_t port;
    int32_t socket;
    uint32_t received[kRingSize] = {};
    uint8_t start = 0;
    uint8_t end = 0;
    int64_t flushedAt = 0;
};

uint32_t g_nextId = 1;
std::list<Pending> g_pending;
std::list<Peer> g_peers;

// Both times are in microseconds: a difference of 1500000 gives 1.5.
float Seconds(int64_t since, int64_t now) { return float(now - since) / 1000000.0f; }

// Sends a whole packet as one plain datagram from the socket of the table entry.
long SendBytes(int32_t socketId, const std::string& host, int32_t port, const std::vector<uint8_t>& packet) {
    SocketLock lock;
    SocketTableEntry* entry = Network_Entry(socketId);
    if (!entry || !entry->inUse) return -1;
    qzSocket* socket = Network_EntrySocket(socketId);
    if (!socket) return -1;
    return socket->SendTo(host.c_str(), port, packet.data(), packet.size(), false);
}

void SendAcks(Peer& peer) {
    // Returning here leaves flushedAt alone, so the first id after a quiet spell can go out at the
    // next flush.
    if (peer.start == peer.end) return;
    std::vector<uint32_t> ids;
    for (uint8_t i = peer.start; i != peer.end; i = uint8_t((i + 1) % kRingSize)) ids.push_back(peer.received[i]);
    const uint32_t id = g_nextId++;
    std::vector<uint8_t> packet(kReliableHeaderSize + 4 * ids.size());
    for (size_t i = 0; i < ids.size(); ++i) WriteLE32(packet.data() + kReliableHeaderSize + 4 * i, ids[i]);
    ReliableUDP_Seal(packet.data(), packet.size(), 2, id);
    SendBytes(peer.socket, peer.address, peer.port, packet);
    // The batch has an id of its own and waits in g_pending like data, so it is repeated until the
    // peer confirms it.
    g_pending.push_back({id, std::move(packet), peer.address, peer.port, peer.socket, Timing_Time()});
    // Empties the queue without wiping the ids, which the duplicate search still needs.
    peer.start = peer.end;
    peer.flushedAt = Timing_Time();
}

}  // namespace reliable_udp_cpp

ReliableHeader ReliableUDP_Parse(const uint8_t* bytes, size_t n) {
    ReliableHeader h;
    if (n < 8) return h;
    // The checksum covers all that follows it, so the type and id are only trusted to be intact
    // after this test.
    if (ReadLE32(bytes) != Crc32(bytes + 4, n - 4)) {
        h.kind = ReliableKind::kBadCheck;
        return h;
    }
    switch (bytes[4]) {
        case 0:
            // This type carries no id, so its payload starts right after the type word.
            h.kind = ReliableKind::kUnsequenced;
            h.payload = 8;
            return h;
        case 1:
        case 2:
            if (n < kReliableHeaderSize) return h;
            h.kind = bytes[4] == 1 ? ReliableKind::kData : ReliableKind::kAck;
            h.id = ReadLE32(bytes + 8);
            h.payload = kReliableHeaderSize;
            return h;
        default: h.kind = ReliableKind::kUnknownType; return h;
    }
}

// The payload must already be in place and n must be at least the header size. The checksum is
// written last because it covers the type, the id and the payload.
void ReliableUDP_Seal(uint8_t* packet, size_t n, uint8_t type, uint32_t id) {
    std::memset(packet, 0, kReliableHeaderSize);
    packet[4] = type;
    WriteLE32(packet + 8, id);
    WriteLE32(packet, Crc32(packet + 4, n - 4));
}

namespace reliable_udp_cpp {

Peer& FindPeer(int32_t socketId, const char* address, int32_t port, bool* made) {
    *made = false;
    // A linear search; peers stay listed until ReliableUDP_Reset. References to them remain valid
    // as others are added, since std::list does not move its elements.
    for (Peer& p : g_peers)
        if (p.port == port && p.socket == socketId && p.address == address) return p;
    g_peers.push_back(Peer{address, port, socketId});
    g_peers.back().flushedAt = Timing_Time();
    *made = true;
    return g_peers.back();
}

// Records an id to acknowledge. A ring about to overrun its unacknowledged ids sends them first,
// so no id drops out of a batch unacknowledged.
void Record(Peer& peer, uint32_t id) {
    if ((peer.end + 1) % kRingSize == peer.start) SendAcks(peer);
    peer.received[peer.end] = id;
    // Wraps from 254 to 0.
    peer.end = uint8_t((peer.end + 1) % kRingSize);
}

}  // namespace reliable_udp_cpp

// Returns true for a new id and queues it for acknowledgement. An id is remembered until the ring
// comes round: the 255th id after it takes its slot, and a later repeat would pass as new.
bool ReliableUDP_CheckDuplicate(int32_t socketId, const char* address, int32_t port, uint32_t id) {
    using namespace reliable_udp_cpp;
    bool made = false;
    Peer& peer = FindPeer(socketId, address, port, &made);
    if (!made && std::find(std::begin(peer.received), std::end(peer.received), id) != std::end(peer.received)) {
        DebugConsole.Output("Already received packet %d from %s:%d\n", int32_t(id), address, port);
        return false;
    }
    Record(peer, id);
    return true;
}

// Returns the offset of the payload within bytes, or -1 when there is nothing to hand to the
// script, as with acknowledgements, repeats and damaged packets.
int32_t ReliableUDP_ProcessIncoming(int32_t socketId, const uint8_t* bytes, size_t length, const char* address,
                                    int32_t port) {
    using namespace reliable_udp_cpp;
    const ReliableHeader h = ReliableUDP_Parse(bytes, length);
    switch (h.kind) {
        case ReliableKind::kShort:
        case ReliableKind::kBadCheck:
            DebugConsole.Output("RELY: crc on incoming packet from %s:%d does not match, discarding!\n", address, port);
            return -1;
        case ReliableKind::kUnknownType:
            DebugConsole.Output("RELY: malformed packet from %s:%d (unknown type).  discarding!\n", address, port);
            return -1;
        case ReliableKind::kUnsequenced: return int32_t(h.payload);
        case ReliableKind::kData:
            // A repeat is not acknowledged again: the acknowledgement that was lost is itself
            // resent until it arrives.
            return ReliableUDP_CheckDuplicate(socketId, address, port, h.id) ? int32_t(h.payload) : -1;
        case ReliableKind::kAck: {
            if (!ReliableUDP_CheckDuplicate(socketId, address, port, h.id)) return -1;
            // The division drops a trailing fragment: 10 bytes after the header count as two ids.
            const size_t count = (length - kReliableHeaderSize) / 4;
            for (size_t i = 0; i < count; ++i) {
                const uint32_t acked = ReadLE32(bytes + kReliableHeaderSize + 4 * i);
                auto it = std::find_if(g_pending.begin(), g_pending.end(), [acked](const Pending& p) { return p.id == acked; });
                // An id that is not found was settled earlier and is skipped.
                if (it != g_pending.end()) g_pending.erase(it);
            }
            return -1;
        }
    }
    return -1;
}

double ReliableUDP_Send(int32_t socketId, const char* host, int32_t port, const uint8_t* bytes, int32_t size) {
    using namespace reliable_udp_cpp;
    const uint32_t id = g_nextId++;
    std::vector<uint8_t> packet(kReliableHeaderSize + size_t(std::max(size, 0)));
    if (size > 0) std::memcpy(packet.data() + kReliableHeaderSize, bytes, size_t(size));
    ReliableUDP_Seal(packet.data(), packet.size(), 1, id);
    const long r = SendBytes(socketId, host ? host : "", port, packet);
    // Queued even when the first send failed, so ReliableUDP_Resend gets to try it again.
    g_pending.push_back({id, std::move(packet), host ? host : "", port, socketId, Timing_Time()});
    // The header is taken off, so the script sees only payload bytes. A result no larger than the
    // header, as with an empty payload, gives -4.
    if (r > long(kReliableHeaderSize)) return double(r - long(kReliableHeaderSize));
    if (r >= 0) return -4;
    return double(r);
}

void ReliableUDP_FlushAcks() {
    using namespace reliable_udp_cpp;
    const int64_t now = Timing_Time();
    for (Peer& peer : g_peers)
        if (Seconds(peer.flushedAt, now) > kAckInterval) SendAcks(peer);
}

void ReliableUDP_Resend() {
    using namespace reliable_udp_cpp;
    const int64_t now = Timing_Time();
    while (!g_pending.empty()) {
        auto it = g_pending.begin();
        // New and resent records both go to the back, so the front one is the oldest, and if it is
        // not yet due, none is.
        if (!(Seconds(it->sentAt, now) > kResendInterval)) return;
        Pending record = std::move(*it);
        g_pending.erase(it);
        // A packet that cannot be sent is dropped for good and the next one is tried. After one
        // successful resend the call ends, so a long queue is spread over several passes.
        if (SendBytes(record.socket, record.address, record.port, record.packet) < 0) continue;
        record.sentAt = now;
        g_pending.push_back(std::move(record));
        return;
    }
}

void ReliableUDP_Reset() {
    using namespace reliable_udp_cpp;
    // Ids start at 1 again, and packets still waiting are forgotten without another attempt.
    g_nextId = 1;
    g_pending.clear();
    g_peers.clear();
}

size_t ReliableUDP_PendingCount() { return reliable_udp_cpp::g_pending.size(); }
