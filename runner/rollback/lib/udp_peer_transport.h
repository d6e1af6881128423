// The two players' datagrams over the network module's UDP socket, each sealed as a reliable-UDP
// packet (CRC check, type, sequence id): a corrupted datagram or a repeat is dropped on arrival.
// Loss needs no resend: every datagram carries all inputs the other has not confirmed. Only the
// partner's address and port are heard; a datagram from anyone else is dropped unread, and one
// whose id lies further ahead than the window is refused, so no single datagram can move the
// window past the partner's own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>

#include "runner/rollback/lib/peer_backend.h"

class qzSocket;

class UdpPeerTransport final : public PeerTransport {
public:
    // Bound to the local port (0: any); sends to the peer's host and port.
    UdpPeerTransport(int32_t localPort, std::string peerHost, int32_t peerPort);
    ~UdpPeerTransport() override;
    bool Ok() const { return ok_; }
    int32_t LocalPort() const { return localPort_; }
    void SetPeer(std::string host, int32_t port);
    bool Send(const uint8_t* bytes, size_t size) override;
    long Receive(uint8_t* into, size_t capacity) override;

private:
    std::unique_ptr<qzSocket> socket_;
    bool ok_ = false;
    int32_t localPort_ = 0;
    std::string peerHost_;
    std::string peerAddress_;  // the partner's address as the socket layer shows a sender's
    int32_t peerPort_ = 0;
    uint32_t nextId_ = 1;
    static constexpr uint32_t kSeenWindow = 4096;
    std::unordered_set<uint32_t> seen_;
    uint32_t newest_ = 0;
};
