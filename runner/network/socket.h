// The socket object: one per entry of the socket table that is a socket, per client a server
// accepts, and per server's listening socket. Its thin layer over POSIX sockets answers as the
// socket layer of the original platform did (0 or a count for success, -1 for SOCKET_ERROR), logs
// its failures on the debug console and never throws. Every socket is IPv6 in dual-stack mode:
// IPv4 peers appear as IPv4-mapped addresses and are shown in dotted IPv4 form.
//
// The engine protocol's half of the object (connect with handshake, framing, the readers of
// received data) is in socket_protocol.cpp.
#pragma once

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class qzServer;
class WebSocketClient;
struct WebSocketURL;

enum eSocketType : int32_t {
    eSocketType_tcp = 0,
    eSocketType_udp = 1,
    eSocketType_bluetooth = 2,
    eSocketType_stream3 = 3,
    eSocketType_datagram4 = 4,
    eSocketType_datagram5 = 5,
    eSocketType_ws = 6,
    eSocketType_wss = 7,
};

inline bool SocketType_IsStream(int32_t type) { return type == 0 || type == 3 || type == 6 || type == 7; }
inline bool SocketType_IsDatagram(int32_t type) { return type == 1 || type == 4 || type == 5; }

constexpr int kInvalidSocket = -1;
constexpr int32_t kSocketError = -1;

// Connection states of a socket.
enum : int32_t {
    kConnNone = 0,
    kConnAwaitingAnswer = 1,   // an engine server's client, waiting for the handshake answer
    kConnConnected = 2,
    kConnClosed = 3,
    kConnAwaitingUpgrade = 4,  // a WebSocket server's client, waiting for its upgrade request
};

// What one network pass takes from one peer, so that no peer can hold a frame: at most this many
// messages (the rest of what was read waits for the next pass, and nothing more is read until
// it has gone) and at most this many bytes read.
constexpr int32_t kNetworkMessagesPerPass = 256;
constexpr size_t kNetworkReadPerPass = size_t(256) << 10;
// The bytes all peers together may keep for messages they have not finished (a packet announced
// but not all sent, a WebSocket message in fragments); a peer whose unfinished message would
// take more is dropped as a flood.
constexpr size_t kNetworkHeldBudget = size_t(64) << 20;
// A server's client that has not done its handshake or upgrade within this (or the connect
// time-out, when shorter) is dropped; a synchronous connect ends by then as a whole.
constexpr int32_t kNetworkHandshakeLimitMs = 5000;

// A growable run of bytes held between reads (the unfinished start of a packet or a frame). Its
// block counts against kNetworkHeldBudget while it holds anything.
struct PendingBytes {
    std::vector<uint8_t> data;
    size_t held = 0;
    PendingBytes() = default;
    ~PendingBytes();
    PendingBytes(const PendingBytes&) = delete;
    PendingBytes& operator=(const PendingBytes&) = delete;
    // Holds a copy of the bytes; they may lie inside the holder's own block. False, holding
    // nothing, when the block would have to grow past what the budget has left.
    bool Assign(const uint8_t* bytes, size_t count);
    // Makes the block at least size bytes, keeping what it holds; false when the budget refuses.
    bool Reserve(size_t size);
    // Holds nothing; a large block goes back, so a finished flood leaves no memory behind.
    void Clear();
};
// The bytes all PendingBytes blocks take now.
size_t Network_HeldBytes();

class qzSocket {
public:
    explicit qzSocket(int32_t type);
    // An accepted connection; withBuffer gives it a 4096-byte receive buffer.
    qzSocket(int handle, int32_t type, bool withBuffer);
    ~qzSocket();
    qzSocket(const qzSocket&) = delete;
    qzSocket& operator=(const qzSocket&) = delete;

    void Init(int32_t type);
    void AllocReceiveBuffer(size_t size) { receive.assign(size, 0); }
    void FreeBuffers();

    // --- the operating-system socket ---
    int32_t Create();
    int32_t SetOption();  // linger on, zero time: closing resets the connection
    int32_t SetTimeouts(uint32_t receiveMs, uint32_t sendMs);
    int32_t Bind(const sockaddr_in6& address);
    int32_t Listen(int backlog);
    int AcceptHandle();
    int32_t ConnectRaw(const char* host, int32_t port);
    int32_t CheckConnect();
    void CloseHandle();
    int32_t BytesAvailable();
    long Read(uint8_t* into, size_t size, int flags);
    long Write(const uint8_t* bytes, size_t size);
    // One datagram; the sender's address text (a shared buffer) and port when asked for.
    long ReceiveFrom(uint8_t* into, size_t size, int flags, const char** address, int32_t* port);
    int32_t SendDatagram(const char* host, int32_t port, const uint8_t* bytes, size_t size);
    void GetPeerAddress();
    int32_t SendBroadcast(int32_t port, const uint8_t* bytes, size_t size);
    void SetMulticast(bool on);
    void JoinMulticast(const std::set<uint32_t>& target);
    void ErrorText();

    // --- the engine protocol (socket_protocol.cpp) ---
    int32_t Connect(const char* text, int32_t port, bool handshakeWanted);
    void StartWebSocket();
    void ProcessConnect();
    int32_t ProcessZVXHandshake();
    // Whether the handshake step waiting now has run out of time.
    bool StepLate() const;
    int32_t ReadExact(uint8_t* into, size_t n);
    bool ProcessWebSocket(qzServer* server);
    // A server's WebSocket connection: the upgrade request (across reads), then frames, messages
    // and the packets inside them, at most kNetworkMessagesPerPass a pass.
    void TakeServerWebSocket(qzServer* server, const uint8_t* cursor, const uint8_t* end);
    void ProcessUDP();
    bool ProcessTCP(const uint8_t** cursor, const uint8_t** end, const uint8_t** message, size_t* size, bool* isText);
    bool UnpackPacket(const uint8_t** cursor, const uint8_t** end, const uint8_t** data, size_t* size);
    void PostData(size_t size, const uint8_t* bytes, const int32_t* messageType);
    long SendPacket(const uint8_t* payload, size_t size);
    long SendTo(const char* host, int32_t port, const uint8_t* payload, size_t size, bool framed);
    long SendWebSocket(const uint8_t* payload, size_t size, bool framed, bool isText);
    // Sends bytes as one unmasked WebSocket frame of a server's connection.
    long WriteServerFrame(const uint8_t* payload, size_t size, bool isText);
    // The peer broke the protocol, flooded or reset: closes the connection and tells the game.
    void DropPeer(const char* why);
    void DestroyWebSocket();

    int handle = kInvalidSocket;
    int32_t type = 0;
    int32_t connectionState = kConnNone;
    bool tcpConnectPending = false;
    bool webSocketConnectPending = false;
    bool handshakeWanted = false;
    bool handshakeEnabled = false;
    bool handshakePending = false;
    bool reliableUDP = false;
    bool raw = false;
    bool multicast = false;
    bool broadcastEnabled = false;
    bool blocking = false;  // a synchronous TCP connect switched the handle back to blocking
    bool dropped = false;   // the peer was dropped: the handle is gone and nothing more is read
    int32_t handshakeStep = 0;
    int64_t handshakeStepStart = 0;
    int64_t connectStart = 0;
    int64_t syncDeadline = 0;  // while a synchronous connect waits: when it gives up (µs)
    int64_t acceptedAt = 0;  // when a server accepted this client (its handshake's deadline)
    int64_t lastHeard = 0;   // when a server's client last sent anything (a raw server's idle bound)
    // What was read but not yet taken waits in the pending bytes: the next pass takes it before
    // it reads again.
    bool backlog = false;
    std::vector<uint8_t> receive;
    std::vector<uint8_t> sendBuffer;
    std::vector<uint8_t> staging;
    PendingBytes pendingPacket;
    PendingBytes pendingFrame;
    int32_t id = -1;
    char address[64] = {};
    int32_t port = 0;
    int32_t otherPort = 0;
    uint32_t receiveTimeout = 120;
    uint32_t sendTimeout = 120;
    std::string subProtocol;
    bool hasSubProtocol = false;
    std::unique_ptr<WebSocketURL> url;
    std::unique_ptr<WebSocketClient> webSocket;
    qzServer* server = nullptr;
    PendingBytes message;  // a fragmented WebSocket message being assembled (held: its length)
    bool messageIsText = false;
    std::set<uint32_t> joinedInterfaces;
};

// --- process-wide operations ---
int32_t Network_Init();
void Network_OnInterfaceChange();
bool Network_RefreshInterfaces();
const std::set<uint32_t>& Network_GetInterfaceSet();
// The address of a host: IPv4 results become IPv4-mapped (and are preferred); port 0.
std::optional<sockaddr_in6> Network_Resolve(const char* host);
std::string Network_ResolveToString(const char* host);  // "" when it does not resolve
bool Network_AddressToString(const sockaddr* address, char* out, size_t size);
void Network_DumpBytes(const uint8_t* bytes, size_t count);
int32_t Network_ConnectionStatus(int32_t attemptMode);
// The last resolver or connect result (0 or an error number).
int32_t Network_LastStatus();
// The IPv6 any-address at a port.
sockaddr_in6 Network_AnyAddress(int32_t port);
