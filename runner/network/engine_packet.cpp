/*
 * Turns raw bytes into packet views and handshake verdicts, and writes the headers and handshake
 * messages that travel the other way. Every multi-byte word goes through ReadLE32 or WriteLE32, so
 * the wire format is little-endian whatever the host. No call keeps state: offset and size locate
 * what a scan hands out, and consumed tells where the next scan has to start.
 */
#include "runner/network/engine_packet.h"

#include <cstring>

const char kHandshakeHello[kHelloSize] = "ZV:Vantor-Connect";
const char kHandshakeGoodbye[kGoodbyeSize + 1] = "ZV:BYE";

// Building the word from single bytes needs no alignment: 0C 00 00 00 reads as 12.
uint32_t ReadLE32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void WriteLE32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

PacketView EnginePacket_Scan(const uint8_t* bytes, size_t n) {
    PacketView view;
    if (n < kEngineHeaderSize) return view;
    const uint32_t first = ReadLE32(bytes);
    const uint32_t second = ReadLE32(bytes + 4);
    const uint32_t third = ReadLE32(bytes + 8);
    if (first == kEnginePacketMarker && second == kEngineHeaderSize) {
        if (third > kNetworkMaxMessage) {
            view.kind = PacketScan::kTooLarge;
            return view;
        }
        // The subtraction cannot wrap, because n is at least 12 here. A payload of 100 needs n of
        // 112; at 111 the view is still kIncomplete.
        if (n - kEngineHeaderSize < third) return view;
        view.kind = PacketScan::kPacket;
        view.offset = kEngineHeaderSize;
        view.size = third;
        view.consumed = kEngineHeaderSize + size_t(third);
        return view;
    }
    if (first == kDebuggerPacketMarker && second == kDebuggerHeaderWord) {
        // The third word is the whole packet's size; one smaller than its own header is a lie.
        if (third > kNetworkMaxMessage || third < kEngineHeaderSize) {
            view.kind = third > kNetworkMaxMessage ? PacketScan::kTooLarge : PacketScan::kMalformed;
            return view;
        }
        if (n < third) return view;
        view.kind = PacketScan::kDebugger;
        // Here third already counts the header, and offset stays 0, so the header is handed on
        // with the body.
        view.size = third;
        view.consumed = third;
        return view;
    }
    view.kind = PacketScan::kMalformed;
    return view;
}

void EnginePacket_WriteHeader(uint8_t* out, uint32_t payloadSize) {
    WriteLE32(out, kEnginePacketMarker);
    WriteLE32(out + 4, kEngineHeaderSize);
    WriteLE32(out + 8, payloadSize);
}

bool Handshake_IsHello(const uint8_t* bytes, size_t n) {
    return n == kHelloSize && std::memcmp(bytes, kHandshakeHello, kHelloSize) == 0;
}

void Handshake_WriteAnswer(uint8_t out[kAnswerSize]) {
    WriteLE32(out, kAnswerSignature1);
    WriteLE32(out + 4, kAnswerSignature2);
    WriteLE32(out + 8, uint32_t(kAnswerSize));
    WriteLE32(out + 12, 0);
}

bool Handshake_IsAnswer(const uint8_t* bytes, size_t n) {
    // The reserved fourth word is not examined, so 12 bytes are enough for a verdict.
    return n >= 12 && ReadLE32(bytes) == kAnswerSignature1 && ReadLE32(bytes + 4) == kAnswerSignature2 &&
           ReadLE32(bytes + 8) == kAnswerSize;
}

void Handshake_WriteConfirmation(uint8_t out[kConfirmationSize]) {
    WriteLE32(out, kConfirmSignature1);
    WriteLE32(out + 4, kConfirmSignature2);
    WriteLE32(out + 8, uint32_t(kConfirmationSize));
}

bool Handshake_IsConfirmation(const uint8_t* bytes, size_t n) {
    return n == kConfirmationSize && ReadLE32(bytes) == kConfirmSignature1 &&
           ReadLE32(bytes + 4) == kConfirmSignature2 && ReadLE32(bytes + 8) == kConfirmationSize;
}
