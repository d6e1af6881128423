// The engine packet, the handshake messages, WebSocket frames, upgrades and URLs as bytes.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "runner/network/engine_packet.h"
#include "runner/network/reliable_udp.h"
#include "runner/network/websocket_client.h"
#include "runner/network/websocket_frame.h"
#include "runner/script/value/conversions.h"

namespace protocol_bytes_test {

// Feeds hand-built byte strings to the runner's packet, handshake, frame, upgrade, URL and
// reliable-header code and checks what comes back; no socket is opened. Header lays out the
// 12-byte start of an engine or debugger packet as three little-endian words, and U hands a
// string's bytes to functions that take raw pointers. Tests with many inputs walk a table and name
// the failing row in the message. Where a writer and a parser exist for the same format, the
// output is read back and some bytes are also compared with fixed values, so that an error shared
// by both still shows.
std::string Header(uint32_t a, uint32_t b, uint32_t c) {
    std::string out(12, '\0');
    WriteLE32(reinterpret_cast<uint8_t*>(out.data()), a);
    WriteLE32(reinterpret_cast<uint8_t*>(out.data()) + 4, b);
    WriteLE32(reinterpret_cast<uint8_t*>(out.data()) + 8, c);
    return out;
}

// The pointer borrows the string's storage, so the string must outlive the call and stay
// unchanged. A temporary passed straight into a call lives long enough, until the end of the full
// expression.
const uint8_t* U(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

TEST(EnginePacket, ScanSaysWhatTheFrontOfTheBytesIs) {
    struct Case {
        const char* what;
        std::string bytes;
        PacketScan kind;
        // Compared just for kPacket and kDebugger; the zeros in the other rows carry no
        // expectation. An engine packet's third word counts the payload alone: 3 gives offset 12,
        // size 3 and consumed 12 + 3 = 15, which leaves "XY" over. A debugger packet's third word
        // counts the whole packet: 14 is the 12 header bytes plus "zz".
        size_t offset, size, consumed;
    } cases[] = {
        {"whole packet", Header(kEnginePacketMarker, 12, 3) + "abcXY", PacketScan::kPacket, 12, 3, 15},
        {"empty payload", Header(kEnginePacketMarker, 12, 0), PacketScan::kPacket, 12, 0, 12},
        {"payload not all there", Header(kEnginePacketMarker, 12, 4) + "ab", PacketScan::kIncomplete, 0, 0, 0},
        {"short header", std::string("\xDE\xC0\xAD", 3), PacketScan::kIncomplete, 0, 0, 0},
        {"wrong header size", Header(kEnginePacketMarker, 16, 0), PacketScan::kMalformed, 0, 0, 0},
        {"text", "GET / HTTP/1.1\r\n", PacketScan::kMalformed, 0, 0, 0},
        {"debugger packet whole", Header(kDebuggerPacketMarker, 44, 14) + "zz", PacketScan::kDebugger, 0, 14, 14},
        {"debugger packet smaller than its header", Header(kDebuggerPacketMarker, 44, 4), PacketScan::kMalformed, 0, 0, 0},
        {"payload past the bound", Header(kEnginePacketMarker, 12, 0xFFFFFFF0u), PacketScan::kTooLarge, 0, 0, 0},
        {"debugger packet past the bound", Header(kDebuggerPacketMarker, 44, 0x80000000u), PacketScan::kTooLarge, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The two rows past the bound supply 12 bytes and still expect kTooLarge: such a length
        // has to be refused from the header, or a reader would wait for a payload it can't take.
        const PacketView v = EnginePacket_Scan(U(c.bytes), c.bytes.size());
        EXPECT_EQ(int(v.kind), int(c.kind)) << c.what;
        if (v.kind == PacketScan::kPacket || v.kind == PacketScan::kDebugger) {
            EXPECT_EQ(v.offset, c.offset) << c.what;
            EXPECT_EQ(v.size, c.size) << c.what;
            EXPECT_EQ(v.consumed, c.consumed) << c.what;
        }
    }
}

TEST(EnginePacket, HandshakeMessagesReadBackAndRefuseLookalikes) {
    EXPECT_TRUE(Handshake_IsHello(reinterpret_cast<const uint8_t*>(kHandshakeHello), kHelloSize));
    EXPECT_FALSE(Handshake_IsHello(reinterpret_cast<const uint8_t*>("ZV:Vantor-Connect"), 17));
    uint8_t answer[kAnswerSize];
    Handshake_WriteAnswer(answer);
    EXPECT_TRUE(Handshake_IsAnswer(answer, sizeof answer));
    EXPECT_EQ(ReadLE32(answer + 8), 16u);
    // Byte 8 is the low byte of the little-endian word just read as 16, so the word becomes 12 and
    // the rest stays as written. The check has to look at this word too, not just at the start of
    // the message.
    answer[8] = 12;
    EXPECT_FALSE(Handshake_IsAnswer(answer, sizeof answer));
    uint8_t confirmation[kConfirmationSize];
    Handshake_WriteConfirmation(confirmation);
    EXPECT_TRUE(Handshake_IsConfirmation(confirmation, sizeof confirmation));
    EXPECT_FALSE(Handshake_IsAnswer(confirmation, sizeof confirmation));
    EXPECT_EQ(std::string(kHandshakeGoodbye), "ZV:BYE");
}

TEST(WebSocketFrame, WriterPicksTheHeaderByLengthAndReportsTheSizeWhenShort) {
    struct Case {
        uint32_t length;
        size_t header;
        // The lengths sit on both sides of each switch: up to 125 the second byte is the length
        // itself, 126 announces a 16-bit length and 127 a 64-bit one, so the header grows from 2
        // to 4 to 10 bytes. The expected values also require the mask bit, the top bit of that
        // byte, to be clear.
        uint8_t second;
    } cases[] = {{0, 2, 0}, {125, 2, 125}, {126, 4, 126}, {65535, 4, 126}, {65536, 10, 127}};
    for (const Case& c : cases) {
        std::string payload(c.length, 'x');
        std::vector<uint8_t> out(c.length + 10);
        uint32_t size = uint32_t(out.size());
        // size goes in as the buffer's capacity and comes back as the frame's size. Even lengths
        // expect the text frame's first byte 0x81, odd ones the binary frame's 0x82.
        ASSERT_TRUE(WebSocket_WriteFrame(out.data(), &size, U(payload), c.length, c.length % 2 == 0));
        EXPECT_EQ(size, c.header + c.length) << c.length;
        EXPECT_EQ(out[0], c.length % 2 == 0 ? 0x81 : 0x82) << c.length;
        EXPECT_EQ(out[1], c.second) << c.length;
        WsFrameHeader h;
        ASSERT_EQ(int(WebSocket_ScanFrame(out.data(), size, &h)), int(WsScan::kFrame)) << c.length;
        EXPECT_EQ(h.length, c.length);
        EXPECT_EQ(h.headerSize, c.header);
        // One byte less is incomplete even for the empty payload, where a single header byte is
        // left.
        EXPECT_EQ(int(WebSocket_ScanFrame(out.data(), size - 1, &h)), int(WsScan::kIncomplete)) << c.length;
    }
    uint8_t small[4] = {9, 9, 9, 9};
    uint32_t size = sizeof small;
    EXPECT_FALSE(WebSocket_WriteFrame(small, &size, U(std::string(10, 'a')), 10, false));
    // 2 header bytes plus 10 of payload: the refused call still tells how much room is needed, and
    // the 9 shows that the front of the buffer wasn't written.
    EXPECT_EQ(size, 12u);
    EXPECT_EQ(small[0], 9);
}

TEST(WebSocketFrame, MaskedFramesUnmaskAndHugeLengthsAreRefusedBeforeTheyArrive) {
    const uint8_t key[4] = {1, 2, 3, 4};
    const std::string payload = "hello";
    // A masked frame carries its 4-byte key between length and payload: 2 + 4 + 5 = 11 bytes here.
    std::vector<uint8_t> frame(WebSocket_FrameSize(payload.size(), true));
    WebSocket_WriteFrameTo(frame.data(), 2, U(payload), payload.size(), key);
    WsFrameHeader h;
    ASSERT_EQ(int(WebSocket_ScanFrame(frame.data(), frame.size(), &h)), int(WsScan::kFrame));
    ASSERT_TRUE(h.masked);
    // Masking is an XOR with the repeated key, so applying it again undoes it in place. The key
    // starts over at the fifth byte: 'h' travels as 0x68 ^ 1 = 0x69 and 'o' as 0x6F ^ 1 = 0x6E.
    WebSocket_Unmask(frame.data() + h.headerSize, h.length, h.key);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(frame.data() + h.headerSize), payload.size()), payload);
    // 127 announces an eight-byte big-endian length, here 2^63 - 1. Its top bit is clear, so the
    // refusal has to come from the size, with the header alone at hand.
    const uint8_t huge[10] = {0x82, 127, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(int(WebSocket_ScanFrame(huge, sizeof huge, &h)), int(WsScan::kTooLarge));
}

TEST(WebSocketFrame, AcceptValueOfTheRfcExample) {
    EXPECT_EQ(WebSocket_AcceptValue("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
}

TEST(WebSocketFrame, UpgradeRequestsAreReadExactly) {
    const std::string key = "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n";
    struct Case {
        std::string request;
        const char* reason;  // "" when it passes
    } cases[] = {
        {"GET / HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n" + key + "\r\n", ""},
        {"GET / HTTP/1.1\r\nUpgrade: websocket\r\nConnection: keep-alive, Upgrade\r\n" + key + "\r\n", ""},
        {"GET / HTTP/1.1\nUpgrade: websocket\nConnection: Upgrade\n" + key, ""},
        {"POST / HTTP/1.1\r\n", "first packet isn't a HTTP request"},
        {"GE", "first packet isn't a HTTP request"},
        {"GET / HTTP/1.1\r\nupgrade: websocket\r\nConnection: Upgrade\r\n" + key + "\r\n", "'Upgrade' was not sent"},
        {"GET / HTTP/1.1\r\nUpgrade:websocket\r\nConnection: Upgrade\r\n" + key + "\r\n", "'Upgrade' is not 'websocket'"},
        {"GET / HTTP/1.1\r\nUpgrade: h2c\r\n", "'Upgrade' is not 'websocket'"},
        {"GET / HTTP/1.1\r\nUpgrade: websocket\r\nConnection: close\r\n", "'Connection' does not contain 'Upgrade'"},
        {"GET / HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n", "'Sec-WebSocket-Key' was not sent"},
        {"GET / HTTP/1.1\r\nUpgrade: websocket\r\n" + key, "'Connection' was not sent"},
    };
    for (const Case& c : cases) {
        std::string got, reason;
        // The first failed check gives the reason, in the order request line, Upgrade, Connection,
        // key: the h2c case lacks both later headers and is still refused for its Upgrade value. A
        // lower-case "upgrade" counts as not sent, and "Upgrade:websocket" without the space as a
        // wrong value. The case with bare line feeds passes without a closing blank line.
        const bool ok = WebSocket_ParseUpgradeRequest(U(c.request), c.request.size(), &got, &reason);
        EXPECT_EQ(ok, *c.reason == 0) << c.request;
        if (ok) EXPECT_EQ(got, "dGhlIHNhbXBsZSBub25jZQ==");
        else EXPECT_EQ(reason, c.reason) << c.request;
    }
}

TEST(WebSocketFrame, UpgradeAnswerNeedsTheRightAcceptValue) {
    const std::string key = "dGhlIHNhbXBsZSBub25jZQ==";
    // The answer is read more loosely than a request: the lower-case "upgrade" name and the
    // differently cased values are accepted here.
    const std::string good = "HTTP/1.1 101 Switching Protocols\r\nupgrade: WebSocket\r\nConnection: upgrade\r\n"
                             "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n";
    WsUpgradeAnswer a;
    // Two bytes short, the blank line that ends the headers is incomplete, hence false. True just
    // says that the headers are all there; acceptable holds the verdict, as the forged and 404
    // answers below show.
    EXPECT_FALSE(WebSocket_ParseUpgradeAnswer(U(good), good.size() - 2, key, &a));
    ASSERT_TRUE(WebSocket_ParseUpgradeAnswer(U(good), good.size(), key, &a));
    EXPECT_TRUE(a.acceptable);
    EXPECT_EQ(a.headerBytes, good.size());
    std::string forged = good;
    // The replacement has the same length, so nothing but the accept value differs from the good
    // answer.
    forged.replace(forged.find("s3pP"), 4, "AAAA");
    ASSERT_TRUE(WebSocket_ParseUpgradeAnswer(U(forged), forged.size(), key, &a));
    EXPECT_FALSE(a.acceptable);
    const std::string missing = "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nno\n";
    ASSERT_TRUE(WebSocket_ParseUpgradeAnswer(U(missing), missing.size(), key, &a));
    EXPECT_EQ(a.status, 404);
    EXPECT_FALSE(a.acceptable);
}

TEST(WebSocketUrl, ParsesWhatTheRunnerAcceptsAndRefusesTheRest) {
    struct Case {
        const char* url;
        int32_t defaultSecure;
        int secure;  // -1: refused
        const char* host;
        // Without a port, 80 or 443 follows from secure. An explicit 0 is kept, whereas 65536 and
        // numbers too long for an int have to raise and not wrap round.
        int port;
        const char* path;
    } cases[] = {
        {"ws://host", 0, 0, "host", 80, "/"},
        {"wss://host", 0, 1, "host", 443, "/"},
        {"ws:///host/a", 0, 0, "host", 80, "/a"},
        {"wss://host:81/chat?x=1#y", 0, 1, "host", 81, "/chat?x=1#y"},
        {"host/a", 1, 1, "host", 443, "/a"},
        {"ws://host:81", 0, 0, "host", 81, "/"},
        {"ws://host:0/", 0, 0, "host", 0, "/"},
        {"ws://host?a=1", 0, 0, "host?a=1", 80, "/"},
        {"WSS://host", 0, -1, "", 0, ""},
        {"://host", 0, -1, "", 0, ""},
        {"ws://:81/", 0, -1, "", 0, ""},
        {"ws://", 0, -1, "", 0, ""},
        {"ws://host:/a", 0, -1, "", 0, ""},
        {"ws://host:81x", 0, -1, "", 0, ""},
        {"ws://host:65536/", 0, -1, "", 0, ""},
        {"ws://host:99999999999999/", 0, -1, "", 0, ""},
        {"ws://[::1]:81/", 0, -1, "", 0, ""},
    };
    for (const Case& c : cases) {
        if (c.secure < 0) {
            try {
                // Has to throw; if it returns, the next line records a failure and the loop still
                // goes on to the other URLs.
                WebSocketURL_Parse(c.url, c.defaultSecure);
                ADD_FAILURE() << c.url << " was accepted";
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(std::string(e.what()), std::string("Invalid WebSocket URL '") + c.url + "'");
            }
            continue;
        }
        const WebSocketURL u = WebSocketURL_Parse(c.url, c.defaultSecure);
        EXPECT_EQ(u.secure, c.secure) << c.url;
        EXPECT_EQ(u.host, c.host) << c.url;
        EXPECT_EQ(u.port, c.port) << c.url;
        EXPECT_EQ(u.path, c.path) << c.url;
    }
}

TEST(ReliablePacket, HeaderChecksItsCrcAndLength) {
    std::string packet(12 + 3, '\0');
    packet.replace(12, 3, "abc");
    // Type 1 goes to byte 4, id 77 to byte 8, and the check over bytes 4 to 14 to the first four
    // bytes. Sealing comes after the payload is in place, or the check wouldn't match it.
    ReliableUDP_Seal(reinterpret_cast<uint8_t*>(packet.data()), packet.size(), 1, 77);
    EXPECT_EQ(ReadLE32(U(packet)), Crc32(U(packet) + 4, packet.size() - 4));
    ReliableHeader h = ReliableUDP_Parse(U(packet), packet.size());
    EXPECT_EQ(int(h.kind), int(ReliableKind::kData));
    EXPECT_EQ(h.id, 77u);
    // The offset at which the payload starts, not its length, which is 3.
    EXPECT_EQ(h.payload, 12u);
    std::string corrupt = packet;
    corrupt[13] ^= 1;
    EXPECT_EQ(int(ReliableUDP_Parse(U(corrupt), corrupt.size()).kind), int(ReliableKind::kBadCheck));
    // Too few bytes are reported as kShort and not as kBadCheck, though the stored check wouldn't
    // match them either.
    EXPECT_EQ(int(ReliableUDP_Parse(U(packet), 7).kind), int(ReliableKind::kShort));
    // A data packet cut to 8 bytes has a good check but no room for its id.
    std::string cut(8, '\0');
    cut[4] = 1;
    WriteLE32(reinterpret_cast<uint8_t*>(cut.data()), Crc32(U(cut) + 4, 4));
    EXPECT_EQ(int(ReliableUDP_Parse(U(cut), cut.size()).kind), int(ReliableKind::kShort));
    cut[4] = 9;
    // The check covers the type byte, so it is written again after the change; with the old one
    // the result would be kBadCheck.
    WriteLE32(reinterpret_cast<uint8_t*>(cut.data()), Crc32(U(cut) + 4, 4));
    EXPECT_EQ(int(ReliableUDP_Parse(U(cut), cut.size()).kind), int(ReliableKind::kUnknownType));
}

}  // namespace protocol_bytes_test
