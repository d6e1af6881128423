// The engine protocol between runners, as bytes: the 12-byte packet header every framed payload
// travels behind, the debugger packet that shares the streams, and the four handshake messages
// (hello, answer, confirmation, goodbye). Pure readers and writers with no socket, so the
// framing can be fuzzed and tested on its own.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t kEnginePacketMarker = 0xDEADC0DEu;
constexpr uint32_t kEngineHeaderSize = 12;
constexpr uint32_t kDebuggerPacketMarker = 0xBE11C0DEu;
constexpr uint32_t kDebuggerHeaderWord = 44;

// The largest message a peer may announce or leave pending (engine payload, debugger packet,
// WebSocket message). A larger one is a flood: the peer is dropped instead of being trusted.
constexpr uint64_t kNetworkMaxMessage = 16u << 20;

enum class PacketScan {
    kPacket,      // an engine packet: payload at offset 12, `size` bytes
    kDebugger,    // a debugger packet, handed on whole (header included)
    kIncomplete,  // a packet whose header or payload has not all arrived (or fewer than 12 bytes)
    kMalformed,   // 12 bytes or more that begin with neither header
    kTooLarge,    // a header that announces more than kNetworkMaxMessage
};

struct PacketView {
    PacketScan kind = PacketScan::kIncomplete;
    size_t offset = 0;    // where the handed-out bytes start
    size_t size = 0;      // how many bytes are handed out
    size_t consumed = 0;  // bytes the packet takes from the stream
};

// Examines the bytes at the front of a stream or datagram; reads nothing past n.
PacketView EnginePacket_Scan(const uint8_t* bytes, size_t n);
// Writes the 12-byte header for a payload of that size.
void EnginePacket_WriteHeader(uint8_t* out, uint32_t payloadSize);

uint32_t ReadLE32(const uint8_t* p);
void WriteLE32(uint8_t* p, uint32_t v);

// The handshake. The hello is the text and its zero byte; the answer holds the two answer words,
// its size and a reserved word; the confirmation the two confirmation words and its size.
constexpr size_t kHelloSize = 18;
constexpr size_t kAnswerSize = 16;
constexpr size_t kConfirmationSize = 12;
constexpr size_t kGoodbyeSize = 6;
extern const char kHandshakeHello[kHelloSize];
extern const char kHandshakeGoodbye[kGoodbyeSize + 1];
constexpr uint32_t kAnswerSignature1 = 0xCAFEBABEu;
constexpr uint32_t kAnswerSignature2 = 0xDEAFBEADu;
constexpr uint32_t kConfirmSignature1 = 0xF00DBEEFu;
constexpr uint32_t kConfirmSignature2 = 0xDEADB00Bu;

bool Handshake_IsHello(const uint8_t* bytes, size_t n);
void Handshake_WriteAnswer(uint8_t out[kAnswerSize]);
bool Handshake_IsAnswer(const uint8_t* bytes, size_t n);
void Handshake_WriteConfirmation(uint8_t out[kConfirmationSize]);
bool Handshake_IsConfirmation(const uint8_t* bytes, size_t n);
