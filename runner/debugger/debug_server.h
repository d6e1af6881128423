// The debugger link's listening server: one TCP socket bound to the loopback address only, one
// debugger client at a time. A client logs in with the engine's connection handshake (the hello
// text, its answer, the confirmation), and its answer carries the login key: the answer's size
// word counts the key's bytes, which follow the answer's 16. A wrong or missing key, or no login
// within kDebugLoginMicroseconds, drops the connection. Connections wait for their login in a
// queue of their own (at most kDebugLoginQueue, the oldest giving way to a new one), so that
// connections that never log in cannot keep the debugger out; once one has logged in, the others
// and any later one are refused with the goodbye text. Received bytes are cut into debugger
// packets by the size in their third word; a packet that cannot be a debugger packet (wrong
// marker, a size below the header or above the limit) is answered through the error callback and
// the stream is dropped, since nothing after it can be framed. A poll handles packets while its
// budget lasts; the rest wait, read, for the next poll (and so does a client's goodbye: it is
// dropped once what it sent before is handled). Replies wait in an outgoing queue written as the
// socket takes them; a client that lets the queue grow past kDebugOutgoingLimit bytes, or leaves
// kDebugUnreadReplies replies short of its side of the connection, is dropped, and what its queue held goes back to the system.
// So is one that begins a packet and has not finished it within kDebugPacketMicroseconds.
// Nothing here ever waits on the socket.
#pragma once

#include <cstdint>
#include <deque>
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
// The answer's own words, before the key.
constexpr uint32_t kDebugAnswerSize = 16;
// The largest packet a debugger may send: breakpoint and watch lists stay far below it.
constexpr uint32_t kDebugPacketLimit = 1u << 20;
// How long a connection may take to log in, and how many may wait for their login at once.
constexpr int64_t kDebugLoginMicroseconds = 5000000;
// How long a logged-in client may take to finish a packet it has begun (on the runner's clock):
// plenty for the largest packet over loopback, and a client that stops midway keeps the one
// debugger place no longer.
constexpr int64_t kDebugPacketMicroseconds = 10000000;
constexpr size_t kDebugLoginQueue = 8;
// Replies not yet taken by the debugger; one reply is queued whole however large (a texture page
// read back), but a queue already holding this much refuses more and the client goes.
constexpr size_t kDebugOutgoingLimit = size_t(64) << 20;
// Replies that have not reached the client's side of the connection (waiting in the queue, or in
// the system's buffers on this side): a debugger that reads what it asked for has a few at most,
// its own side's buffer taking the rest (a flood of small requests whose replies nobody reads
// would otherwise take millions to reach the limit above).
constexpr size_t kDebugUnreadReplies = 256;

class DebugServer {
public:
    struct Callbacks {
        std::function<void()> connected;     // the client completed the handshake
        std::function<void()> disconnected;  // a logged-in client went away
        // A whole packet, header included; the reply (possibly empty) is sent back.
        std::function<std::vector<uint8_t>(const uint8_t* bytes, size_t size)> packet;
        // A stream that cannot be framed: the reply to send before it is dropped.
        std::function<std::vector<uint8_t>(const char* why)> badStream;
        // A connection dropped before or at its login, or for not reading: why, for the console.
        std::function<void(const char* why)> dropped;
        // Whether this poll may handle another packet (null: every whole packet waiting).
        std::function<bool()> budgetLeft;
    };

    DebugServer() = default;
    ~DebugServer();
    DebugServer(const DebugServer&) = delete;
    DebugServer& operator=(const DebugServer&) = delete;

    // Listens on 127.0.0.1:port (0: any free port); the login must carry the key. False, with
    // the reason, when it cannot.
    bool Listen(uint16_t port, const std::string& key, std::string* error);
    uint16_t Port() const { return port_; }
    bool Listening() const { return listener_ >= 0; }
    bool ClientLoggedIn() const { return client_ >= 0; }
    // Accepts, reads and handles everything pending, and writes what the client takes, without
    // waiting.
    void Poll(const Callbacks& callbacks);
    // Queues the bytes for the client; false when there is none or it was dropped for a full queue.
    bool Send(const std::vector<uint8_t>& bytes, const Callbacks& callbacks);
    // Bytes queued and not yet taken by the client.
    size_t Queued() const { return outgoing_.size() - sent_; }
    // The bytes the server's buffers hold (their blocks, not what is in them).
    size_t Held() const;
    // Connections waiting for their login.
    size_t Waiting() const { return waiting_.size(); }
    void Close();

private:
    // A connection that has not logged in yet: what it has sent of its login so far.
    struct Login {
        int fd = -1;
        int64_t acceptedAt = 0;
        std::vector<uint8_t> input;
    };
    void DropClient(const Callbacks& callbacks, const char* why);
    void Accept(const Callbacks& callbacks);
    // Reads a waiting connection's login; true when it is over (logged in, refused or gone).
    bool HandleLogin(const Callbacks& callbacks, Login& login);
    // Handles the whole packets read, while the poll's budget lasts; false when some had to wait.
    bool HandleInput(const Callbacks& callbacks);
    // Times the packet the input begins with when it is not whole yet, and drops the client once
    // it has taken too long.
    void TimePartialPacket(const Callbacks& callbacks);
    void Flush(const Callbacks& callbacks);
    // Gives a large block of the queues back to the system.
    void Release();
    // Empties the outgoing queue and its count of replies.
    void ForgetQueue();
    // Replies sent that the client's side has not taken.
    size_t UnreadReplies();

    int listener_ = -1;
    int client_ = -1;  // the logged-in debugger
    uint16_t port_ = 0;
    std::string key_;
    std::vector<Login> waiting_;
    std::vector<uint8_t> input_;
    std::vector<uint8_t> outgoing_;
    size_t sent_ = 0;
    // Where each reply not known to have reached the client's side ends, and how much the socket
    // took, counted over the connection.
    std::deque<uint64_t> replyEnds_;
    uint64_t queuedTotal_ = 0;
    uint64_t sentTotal_ = 0;
    bool peerClosed_ = false;  // the client said goodbye; what it sent before still waits
    // The packets handled over the connection, and when the one not whole yet at the input's
    // head began to come (-1: none begun), counted by the packets before it.
    uint64_t packetsHandled_ = 0;
    int64_t partialSince_ = -1;
    uint64_t partialAfter_ = 0;
};
