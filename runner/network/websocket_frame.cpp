#include "runner/network/websocket_frame.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <cstring>

#include "runner/network/engine_packet.h"
#include "runner/platform/ascii.h"

size_t WebSocket_FrameSize(uint64_t length, bool masked) {
    const size_t header = length <= 125 ? 2 : length < 65536 ? 4 : 10;
    return header + (masked ? 4 : 0) + size_t(length);
}

size_t WebSocket_WriteFrameTo(uint8_t* out, int opcode, const uint8_t* payload, size_t length,
                              const uint8_t* maskKey) {
    size_t p = 0;
    out[p++] = uint8_t(0x80 | (opcode & 0x0F));
    const uint8_t maskBit = maskKey ? 0x80 : 0;
    if (length <= 125) {
        out[p++] = uint8_t(maskBit | length);
    } else if (length < 65536) {
        out[p++] = uint8_t(maskBit | 126);
        out[p++] = uint8_t(length >> 8);
        out[p++] = uint8_t(length);
    } else {
        out[p++] = uint8_t(maskBit | 127);
        for (int i = 7; i >= 0; --i) out[p++] = uint8_t(uint64_t(length) >> (8 * i));
    }
    if (maskKey) {
        std::memcpy(out + p, maskKey, 4);
        p += 4;
        for (size_t i = 0; i < length; ++i) out[p + i] = payload[i] ^ maskKey[i & 3];
    } else if (length) {
        std::memcpy(out + p, payload, length);
    }
    return p + length;
}

bool WebSocket_WriteFrame(uint8_t* out, uint32_t* size, const uint8_t* payload, uint32_t length, bool isText) {
    const size_t frame = WebSocket_FrameSize(length, false);
    const uint32_t room = *size;
    *size = uint32_t(frame);
    if (room < frame) return false;
    WebSocket_WriteFrameTo(out, isText ? 1 : 2, payload, length, nullptr);
    return true;
}

WsScan WebSocket_ScanFrame(const uint8_t* bytes, size_t n, WsFrameHeader* h) {
    *h = WsFrameHeader{};
    if (n < 2) return WsScan::kIncomplete;
    h->fin = (bytes[0] & 0x80) != 0;
    h->opcode = bytes[0] & 0x0F;
    h->masked = (bytes[1] & 0x80) != 0;
    uint64_t length = bytes[1] & 0x7F;
    size_t p = 2;
    if (length == 126) {
        if (n < 4) return WsScan::kIncomplete;
        length = uint64_t(bytes[2]) << 8 | bytes[3];
        p = 4;
    } else if (length == 127) {
        if (n < 10) return WsScan::kIncomplete;
        length = 0;
        for (int i = 0; i < 8; ++i) length = length << 8 | bytes[2 + i];
        p = 10;
    }
    h->length = length;
    if (length > kNetworkMaxMessage) return WsScan::kTooLarge;
    if (h->masked) {
        if (n < p + 4) return WsScan::kIncomplete;
        std::memcpy(h->key, bytes + p, 4);
        p += 4;
    }
    h->headerSize = p;
    if (n - p < length) return WsScan::kIncomplete;
    return WsScan::kFrame;
}

void WebSocket_Unmask(uint8_t* payload, uint64_t length, const uint8_t key[4]) {
    for (uint64_t i = 0; i < length; ++i) payload[i] ^= key[i & 3];
}

bool WebSocket_ParseUpgradeRequest(const uint8_t* bytes, size_t n, std::string* key, std::string* reason) {
    if (n < 4 || std::memcmp(bytes, "GET", 3) != 0) {
        *reason = "first packet isn't a HTTP request";
        return false;
    }
    bool haveKey = false, haveConnection = false, haveUpgrade = false;
    size_t i = 0;
    while (i < n) {
        size_t end = i;
        while (end < n && bytes[end] != '\r' && bytes[end] != '\n') ++end;
        const std::string line(reinterpret_cast<const char*>(bytes) + i, end - i);
        i = end;
        if (i < n && bytes[i] == '\r') ++i;
        if (i < n && bytes[i] == '\n') ++i;
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string name = line.substr(0, colon);
        const std::string value = colon + 2 <= line.size() ? line.substr(colon + 2) : std::string();
        if (name == "Upgrade") {
            if (value.rfind("websocket", 0) != 0) {
                *reason = "'Upgrade' is not 'websocket'";
                return false;
            }
            haveUpgrade = true;
        } else if (name == "Connection") {
            if (value.find("Upgrade") == std::string::npos) {
                *reason = "'Connection' does not contain 'Upgrade'";
                return false;
            }
            haveConnection = true;
        } else if (name == "Sec-WebSocket-Key") {
            *key = value;
            haveKey = true;
        }
    }
    if (!haveKey) *reason = "'Sec-WebSocket-Key' was not sent";
    else if (!haveConnection) *reason = "'Connection' was not sent";
    else if (!haveUpgrade) *reason = "'Upgrade' was not sent";
    else return true;
    return false;
}

std::string WebSocket_AcceptValue(const std::string& key) {
    const std::string text = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    unsigned char encoded[4 * ((SHA_DIGEST_LENGTH + 2) / 3) + 1];
    const int length = EVP_EncodeBlock(encoded, digest, SHA_DIGEST_LENGTH);
    return std::string(reinterpret_cast<const char*>(encoded), size_t(length));
}

namespace websocket_frame_cpp {

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

bool ContainsTokenNoCase(const std::string& value, const char* token) {
    size_t start = 0;
    while (start <= value.size()) {
        size_t comma = value.find(',', start);
        if (comma == std::string::npos) comma = value.size();
        if (Ascii_EqualNoCase(Trim(value.substr(start, comma - start)), token)) return true;
        start = comma + 1;
    }
    return false;
}

}  // namespace websocket_frame_cpp

bool WebSocket_ParseUpgradeAnswer(const uint8_t* bytes, size_t n, const std::string& key, WsUpgradeAnswer* answer) {
    using namespace websocket_frame_cpp;
    *answer = WsUpgradeAnswer{};
    const std::string text(reinterpret_cast<const char*>(bytes), n);
    const size_t end = text.find("\r\n\r\n");
    if (end == std::string::npos) return false;
    answer->headerBytes = end + 4;
    size_t lineEnd = text.find("\r\n");
    const std::string status = text.substr(0, lineEnd);
    if (status.rfind("HTTP/1.1 ", 0) == 0 && status.size() >= 12) {
        int code = 0;
        for (size_t i = 9; i < 12 && Ascii_IsDigit(status[i]); ++i) code = code * 10 + (status[i] - '0');
        answer->status = code;
    }
    bool upgrade = false, connection = false, accept = false;
    const std::string expected = WebSocket_AcceptValue(key);
    size_t p = lineEnd + 2;
    while (p < end) {
        const size_t e = text.find("\r\n", p);
        const std::string line = text.substr(p, e - p);
        p = e + 2;
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string name = Trim(line.substr(0, colon));
        const std::string value = Trim(line.substr(colon + 1));
        if (Ascii_EqualNoCase(name, "Upgrade")) upgrade = Ascii_EqualNoCase(value, "websocket");
        else if (Ascii_EqualNoCase(name, "Connection")) connection = ContainsTokenNoCase(value, "Upgrade");
        else if (Ascii_EqualNoCase(name, "Sec-WebSocket-Accept")) accept = value == expected;
    }
    answer->acceptable = answer->status == 101 && upgrade && connection && accept;
    return true;
}
