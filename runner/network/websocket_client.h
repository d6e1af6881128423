// The WebSocket client of a socket of the ws or wss type: our own RFC 6455 client over a
// non-blocking TCP socket, with TLS through OpenSSL for wss. It is driven from the main thread
// only (the socket layer polls it once a pass), so it needs no lock: every call does the I/O that
// is ready and returns at once, except Wait, which polls until the client opens, fails or the
// time runs out. The client moves opaque messages marked text or binary; the engine framing
// travels inside them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "runner/network/socket.h"

struct WebSocketURL {
    int32_t secure = 0;  // 0 ws, 1 wss
    std::string host;
    uint16_t port = 80;
    std::string path = "/";
};

// Parses a ws or wss URL; throws std::runtime_error("Invalid WebSocket URL '<url>'") when it is
// malformed. Without a scheme the default secure flag decides.
WebSocketURL WebSocketURL_Parse(const char* url, int32_t defaultSecure);

// How wss connections check the server. Both checks are on unless a test turns them off for a
// local server; a CA file, when given, is trusted in place of the system's certificate store.
struct WebSocketTlsSettings {
    bool verifyPeer = true;
    std::string caFile;
};
extern WebSocketTlsSettings g_WebSocketTls;

class WebSocketClient {
public:
    virtual ~WebSocketClient() = default;
    // 0 opening, 1 open, 2 failed; never blocks.
    virtual int32_t PollState() = 0;
    // The same, waiting at most timeout milliseconds (negative: no limit, 0: check once).
    virtual int32_t Wait(int32_t timeoutMs) = 0;
    // Queues one message; false when not open, closed or refused.
    virtual bool Send(const uint8_t* bytes, size_t size, bool isText) = 0;
    // The next complete message: its bytes stay valid until the next Receive.
    virtual bool Receive(const uint8_t** bytes, size_t* size, bool* isText) = 0;
    // The server's close frame has arrived, or the connection ended.
    virtual bool IsClosed() = 0;
    // The connection was dropped for a fault of the peer (garbage, a flood, a reset): the socket
    // layer reports it to the game.
    virtual bool IsDropped() = 0;
};

// The pong frames a client may owe a server that sends pings and reads nothing back: a peer past
// it is dropped, as a flood.
constexpr size_t kWebSocketPongsOwedLimit = size_t(64) << 10;

class StreamWebSocketClient final : public WebSocketClient {
public:
    StreamWebSocketClient(int32_t socketId, const WebSocketURL& url, const char* subProtocol);
    ~StreamWebSocketClient() override;
    StreamWebSocketClient(const StreamWebSocketClient&) = delete;
    StreamWebSocketClient& operator=(const StreamWebSocketClient&) = delete;

    int32_t PollState() override;
    int32_t Wait(int32_t timeoutMs) override;
    bool Send(const uint8_t* bytes, size_t size, bool isText) override;
    bool Receive(const uint8_t** bytes, size_t* size, bool* isText) override;
    bool IsClosed() override { return closed_; }
    bool IsDropped() override { return dropped_; }

private:
    enum class Stage { kConnecting, kTls, kRequest, kAnswer, kOpen, kFailed };
    void Advance();
    void Fail();
    void Drop(const char* why);
    void CloseHandles();
    // Reads what has arrived into incoming_, at most kNetworkReadPerPass bytes a call (a burst
    // is taken message by message over passes, never judged as a whole); false when the peer
    // closed or failed.
    bool Pull();
    // Moves what is not taken yet to the front of incoming_ (its bytes handed out last go).
    void Compact();
    // Writes what it can of outgoing_.
    void Push();
    long RawRead(uint8_t* into, size_t n, bool* wouldBlock);
    long RawWrite(const uint8_t* from, size_t n, bool* wouldBlock);
    // Appends one masked frame to what is to be written: to outgoing_, or a pong to the pongs owed.
    void QueueFrame(std::vector<uint8_t>& to, int opcode, const uint8_t* payload, size_t length);
    // The answer to a ping: it waits with the others owed until the stream is free of what went
    // before; false when a peer that reads nothing has been owed past kWebSocketPongsOwedLimit.
    bool QueuePong(const uint8_t* payload, size_t length);
    bool TakeMessage(const uint8_t** bytes, size_t* size, bool* isText);

    int32_t socketId_;
    WebSocketURL url_;
    std::string subProtocol_;
    std::string key_;
    Stage stage_ = Stage::kConnecting;
    int fd_ = -1;
    void* sslContext_ = nullptr;  // SSL_CTX
    void* ssl_ = nullptr;         // SSL
    // What has arrived and is not taken yet: bytes from incomingStart_ to incoming_.held.
    PendingBytes incoming_;
    size_t incomingStart_ = 0;
    std::vector<uint8_t> outgoing_;
    size_t outgoingSent_ = 0;
    std::vector<uint8_t> pongsOwed_;  // pong frames not yet moved to outgoing_
    PendingBytes message_;  // the message being assembled from fragments (held: its length)
    bool messageText_ = false;
    bool assembling_ = false;
    bool assembled_ = false;  // message_ was handed out whole: it starts again at the next take
    bool closed_ = false;
    bool dropped_ = false;
};
