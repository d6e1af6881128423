// Reliable UDP: a UDP socket switched to it sends every framed datagram as a reliable packet
// (CRC check, type, sequence id) and keeps a copy that is resent every 3 seconds until the
// receiver acknowledges it; received packets are checked, repeats from a sender dropped, and new
// ids acknowledged in batches at most once a second per sender. Acknowledgements are reliable
// packets too. One sequence counter, one pending list and one peer list serve the process.
#pragma once

#include <cstddef>
#include <cstdint>

enum class ReliableKind { kUnsequenced, kData, kAck, kBadCheck, kUnknownType, kShort };

struct ReliableHeader {
    ReliableKind kind = ReliableKind::kShort;
    uint32_t id = 0;
    size_t payload = 0;  // where the payload (or the acknowledged ids) starts
};

constexpr size_t kReliableHeaderSize = 12;

// Reads a datagram's header and checks its CRC; reads nothing past n.
ReliableHeader ReliableUDP_Parse(const uint8_t* bytes, size_t n);
// Writes the header (type and id) and then the check over everything from offset 4.
void ReliableUDP_Seal(uint8_t* packet, size_t n, uint8_t type, uint32_t id);

// The payload's start in the datagram, or -1 when it is to be dropped.
int32_t ReliableUDP_ProcessIncoming(int32_t socketId, const uint8_t* bytes, size_t length, const char* address,
                                    int32_t port);
bool ReliableUDP_CheckDuplicate(int32_t socketId, const char* address, int32_t port, uint32_t id);
// The reliable send of network_send_udp: the payload size on success, -4 for a datagram that
// went out without its payload, or the send's negative code.
double ReliableUDP_Send(int32_t socketId, const char* host, int32_t port, const uint8_t* bytes, int32_t size);
// The acknowledgement flush and the resend step of the network pass.
void ReliableUDP_FlushAcks();
void ReliableUDP_Resend();
// Forgets the counter, the pending packets and the peers (tests).
void ReliableUDP_Reset();
size_t ReliableUDP_PendingCount();
