// The debugger link's listening server: one TCP socket bound to the loopback address only, one
// debugger client at a time. A client logs in with the engine's connection handshake (the hello
// text, its answer, the confirmation); a second client is refused with the goodbye text. Received
// bytes are cut into debugger packets by the size in their third word; a packet that cannot be a
// debugger packet (wrong marker, a size below the header or above the limit) is answered through
// the error callback and the stream is dropped, since nothing after it can be framed. Everything
// runs on the caller's thread, without blocking.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The handshake's signature words, shared by every runner (the network module's server and
// client use the same four).
constexpr uint32_t kHandshakeAnswer1 = 0xCAFEBABEu;
constexpr uint32_t kHandshakeAnswer2 = 0xDEAFBEADu;
constexpr uint32_t kHandshakeConfirm1 = 0xF00DBEEBu;
constexpr uint32_t kHandshakeConfirm2 = 0x0BADC0DEu;
constexpr char kHandshakeHello[] = "ZV:Vantor-Connect";
constexpr char kHandshakeGoodbye[] = "ZV:BYE";
// The largest packet a debugger may send: breakpoint and watch lists stay far below it.
constexpr uint32_t kDebugPacketLimit = 1u << 20;

class DebugServer {
public:
    struct Callbacks {
        std::function<void()> connected;     // the client completed the handshake
        std::function<void()> disconnected;  // a logged-in client went away
        // A whole packet, header included; the reply (possibly empty) is sent back.
        std::function<std::vector<uint8_t>(const uint8_t* bytes, size_t size)> packet;
        // A stream that cannot be framed: the reply to send before it is dropped.
        std::function<std::vector<uint8_t>(const char* why)> badStream;
    };

    DebugServer() = default;
    ~DebugServer();
    DebugServer(const DebugServer&) = delete;
    DebugServer& operator=(const DebugServer&) = delete;

    // Listens on 127.0.0.1:port (0: any free port). False, with the reason, when it cannot.
    bool Listen(uint16_t port, std::string* error);
    uint16_t Port() const { return port_; }
    bool Listening() const { return listener_ >= 0; }
    bool ClientLoggedIn() const { return client_ >= 0 && loggedIn_; }
    // Accepts, reads and handles everything pending, without waiting.
    void Poll(const Callbacks& callbacks);
    bool Send(const std::vector<uint8_t>& bytes);
    void Close();

private:
    void DropClient(const Callbacks& callbacks);
    void HandleInput(const Callbacks& callbacks);

    int listener_ = -1;
    int client_ = -1;
    uint16_t port_ = 0;
    bool loggedIn_ = false;
    std::vector<uint8_t> input_;
};
