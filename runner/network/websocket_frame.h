// RFC 6455 as bytes: the frame writer (server frames unmasked, client frames masked), the frame
// header reader that both ends use, the server's reading of an upgrade request, the accept value,
// and the client's reading of the upgrade answer. No sockets here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Writes one final text or binary frame, unmasked. On entry *size is the room at out; on return it
// is the whole frame's size, also when the answer is false (too little room, nothing written).
bool WebSocket_WriteFrame(uint8_t* out, uint32_t* size, const uint8_t* payload, uint32_t length, bool isText);
// A frame of any opcode, masked with the key when one is given (a client must mask). Returns the
// frame's size; out must hold WebSocket_FrameSize(length, masked) bytes.
size_t WebSocket_FrameSize(uint64_t length, bool masked);
size_t WebSocket_WriteFrameTo(uint8_t* out, int opcode, const uint8_t* payload, size_t length,
                              const uint8_t* maskKey);

enum class WsScan { kFrame, kIncomplete, kTooLarge };

struct WsFrameHeader {
    bool fin = false;
    int opcode = 0;
    bool masked = false;
    uint8_t key[4] = {};
    uint64_t length = 0;
    size_t headerSize = 0;
};

// Reads the frame header at the front of the bytes. kFrame only when header and payload are all
// there; a length above kNetworkMaxMessage is kTooLarge whatever has arrived.
WsScan WebSocket_ScanFrame(const uint8_t* bytes, size_t n, WsFrameHeader* header);
void WebSocket_Unmask(uint8_t* payload, uint64_t length, const uint8_t key[4]);

// The most an upgrade request or answer may take up to its blank line: longer headers are a
// flood, not a request.
constexpr size_t kWebSocketHeaderLimit = 65536;

// The server's reading of an upgrade request. On failure, reason holds the text of the log line.
bool WebSocket_ParseUpgradeRequest(const uint8_t* bytes, size_t n, std::string* key, std::string* reason);
// base64(SHA-1(key + the RFC's GUID)): 28 characters.
std::string WebSocket_AcceptValue(const std::string& key);

// The client's reading of the server's answer, once the blank line has arrived. Answers the
// status code (0 when the status line is not HTTP) and whether the upgrade is acceptable for the
// key that was sent.
struct WsUpgradeAnswer {
    int status = 0;
    bool acceptable = false;
    size_t headerBytes = 0;  // through the blank line
};
// False while the blank line that ends the headers has not arrived.
bool WebSocket_ParseUpgradeAnswer(const uint8_t* bytes, size_t n, const std::string& key, WsUpgradeAnswer* answer);
