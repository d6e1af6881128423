#include "runner/rollback/lib/udp_peer_transport.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <iterator>
#include <vector>

#include "runner/network/reliable_udp.h"
#include "runner/network/socket.h"

UdpPeerTransport::UdpPeerTransport(int32_t localPort, std::string peerHost, int32_t peerPort)
    : socket_(std::make_unique<qzSocket>(1)) {
    SetPeer(std::move(peerHost), peerPort);
    if (socket_->Create() != 0) return;
    if (socket_->Bind(Network_AnyAddress(localPort)) != 0) return;
    sockaddr_in6 bound{};
    socklen_t length = sizeof bound;
    if (getsockname(socket_->handle, reinterpret_cast<sockaddr*>(&bound), &length) != 0) return;
    localPort_ = ntohs(bound.sin6_port);
    ok_ = true;
}

UdpPeerTransport::~UdpPeerTransport() { socket_->CloseHandle(); }

void UdpPeerTransport::SetPeer(std::string host, int32_t port) {
    peerHost_ = std::move(host);
    peerPort_ = port;
    peerAddress_ = Network_ResolveToString(peerHost_.c_str());
}

bool UdpPeerTransport::Send(const uint8_t* bytes, size_t size) {
    std::vector<uint8_t> packet(kReliableHeaderSize + size);
    std::memcpy(packet.data() + kReliableHeaderSize, bytes, size);
    // Type 1: a data packet. The peer never acknowledges it: the inputs it carries come again.
    ReliableUDP_Seal(packet.data(), packet.size(), 1, nextId_++);
    return socket_->SendDatagram(peerHost_.c_str(), peerPort_, packet.data(), packet.size()) == 0;
}

long UdpPeerTransport::Receive(uint8_t* into, size_t capacity) {
    uint8_t packet[4096];
    // Refused datagrams are passed over a bounded number at a time: a sender that floods ends
    // the call, and the rest waits for the next poll.
    for (int32_t refused = 0; refused < kNetworkMessagesPerPass; ++refused) {
        const char* from = nullptr;
        int32_t fromPort = 0;
        const long n = socket_->ReceiveFrom(packet, sizeof packet, 0, &from, &fromPort);
        if (n < 0) return -1;
        if (peerAddress_.empty() || !from || peerAddress_ != from || fromPort != peerPort_) continue;
        const ReliableHeader header = ReliableUDP_Parse(packet, size_t(n));
        if (header.kind != ReliableKind::kData || header.id + kSeenWindow <= newest_ ||
            header.id > newest_ + kSeenWindow || !seen_.insert(header.id).second)
            continue;
        if (header.id > newest_) newest_ = header.id;
        // Only the ids of the last window are kept: older ones are refused by the test above.
        if (seen_.size() > 2 * kSeenWindow)
            for (auto it = seen_.begin(); it != seen_.end();) it = *it + kSeenWindow <= newest_ ? seen_.erase(it) : std::next(it);
        const size_t payload = size_t(n) - header.payload;
        if (payload > capacity) continue;
        std::memcpy(into, packet + header.payload, payload);
        return long(payload);
    }
    return -1;
}
