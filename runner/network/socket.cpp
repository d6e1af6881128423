/*
 * Wraps the system's sockets for the network code and keeps the process-wide network state.
 * Sockets are created as IPv6 with IPV6_V6ONLY off, and IPv4 peers travel as mapped addresses, so
 * one address type serves both families; Network_Resolve and Network_AddressToString translate at
 * the edges. A socket starts non-blocking, and a connect either waits or is finished later through
 * CheckConnect. PendingBytes holds bytes under one budget shared by the process. The interface set
 * is rebuilt by Network_RefreshInterfaces after a change notice and feeds the multicast joins and
 * sends.
 */
#include "runner/network/socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>

#include "runner/network/server.h"
#include "runner/network/socket_table.h"
#include "runner/network/websocket_client.h"
#include "runner/platform/ascii.h"
#include "runner/platform/quit_wake.h"
#include "runner/platform/timing.h"
#include "runner/script/error/console.h"

namespace socket_cpp {

// Starts true so that the first refresh builds the set without waiting for a notice.
std::atomic<bool> g_interfacesChanged{true};
int g_interfaceNotices = -1;  // the kernel's notices of changed IPv6 addresses and links
std::set<uint32_t> g_interfaces;
// Holds either an errno from a connect or a getaddrinfo code, whichever was stored last.
// Constructing a qzSocket sets it back to 0.
int32_t g_lastStatus = 0;
// One buffer for all sockets: the text ReceiveFrom hands out is good until the next ReceiveFrom
// that asks for a sender, on whichever socket.
char g_senderText[256];

int SetFlag(int fd, int level, int name, int value) { return setsockopt(fd, level, name, &value, sizeof value); }

void SetNonBlocking(int fd, bool on) {
    const int flags = fcntl(fd, F_GETFL, 0);
    fcntl(fd, F_SETFL, on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK);
}

// Splits milliseconds into seconds and microseconds: 1500 becomes 1 and 500000. Zero means no
// time-out to the system.
int SetTimeout(int fd, int name, uint32_t ms) {
    timeval t{};
    t.tv_sec = ms / 1000;
    t.tv_usec = (ms % 1000) * 1000;
    return setsockopt(fd, SOL_SOCKET, name, &t, sizeof t);
}

struct ErrorName {
    int error;
    const char* name;
    const char* text;
};
// The socket errors of the original platform, by their POSIX counterparts.
constexpr ErrorName kErrorNames[] = {
    {EINTR, "WSAEINTR", "interrupted system call"},
    {EBADF, "WSAEBADF", "bad file number"},
    {EACCES, "WSAEACCES", "permission denied"},
    {EFAULT, "WSAEFAULT", "bad address"},
    {EINVAL, "WSAEINVAL", "invalid argument"},
    {EMFILE, "WSAEMFILE", "too many open files"},
    {EWOULDBLOCK, "WSAEWOULDBLOCK", "operation would block"},
    {EINPROGRESS, "WSAEINPROGRESS", "operation now in progress"},
    {EALREADY, "WSAEALREADY", "operation already in progress"},
    {ENOTSOCK, "WSAENOTSOCK", "socket operation on non-socket"},
    {EDESTADDRREQ, "WSAEDESTADDRREQ", "destination address required"},
    {EPROTOTYPE, "WSAEPROTOTYPE", "protocol wrong type for socket"},
    {EPROTONOSUPPORT, "WSAEPROTONOSUPPORT", "protocol not suppported"},
    {EOPNOTSUPP, "WSAEOPNOTSUPP", "operation not supported on socket"},
    {ETIMEDOUT, "WSAETIMEDOUT", "Connection timed out."},
    {ECONNREFUSED, "WSAECONNREFUSED", "Connection refused."},
};

// Builds ::ffff:a.b.c.d: ten zero bytes, two of 0xFF, then the four IPv4 bytes, already in network
// order. The port must be in network order too.
sockaddr_in6 Mapped(const in_addr& v4, uint16_t portNetwork) {
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_port = portNetwork;
    a.sin6_addr.s6_addr[10] = 0xFF;
    a.sin6_addr.s6_addr[11] = 0xFF;
    std::memcpy(&a.sin6_addr.s6_addr[12], &v4, 4);
    return a;
}

bool IsMapped(const in6_addr& a) {
    for (int i = 0; i < 10; ++i)
        if (a.s6_addr[i]) return false;
    return a.s6_addr[10] == 0xFF && a.s6_addr[11] == 0xFF;
}

}  // namespace socket_cpp

namespace socket_cpp {

std::atomic<size_t> g_heldBytes{0};
// A block up to this size stays with its holder when emptied (the usual small remainders) and
// is not counted; a larger one counts whole, and goes when emptied.
constexpr size_t kKeptBlock = size_t(64) << 10;

// What a block costs the budget: 65536 bytes cost 0, 65537 cost 65537. Growing and giving back
// both use this rule, which keeps the total balanced.
size_t Charged(size_t blockSize) { return blockSize > kKeptBlock ? blockSize : 0; }

// Counts a block growing from one size to another; false, counting nothing, past the budget.
bool Grow(size_t from, size_t to) {
    // Expects to to be no smaller than from, or the unsigned difference would wrap. Growing from
    // 40000 to 100000 counts all 100000, because the small block was not counted before.
    const size_t more = Charged(to) - Charged(from);
    // Several threads may count at once. A failed exchange reloads now, so the budget is tested
    // again against the fresh total before the next try.
    size_t now = g_heldBytes.load();
    do {
        if (now + more > kNetworkHeldBudget) return false;
    } while (!g_heldBytes.compare_exchange_weak(now, now + more));
    return true;
}

void GiveBack(size_t blockSize) { g_heldBytes.fetch_sub(Charged(blockSize)); }

}  // namespace socket_cpp

size_t Network_HeldBytes() { return socket_cpp::g_heldBytes.load(); }

PendingBytes::~PendingBytes() { socket_cpp::GiveBack(data.size()); }

// Makes room without touching held, and keeps the bytes already there. On false, block and
// contents are unchanged.
bool PendingBytes::Reserve(size_t size) {
    if (data.size() >= size) return true;
    // Half as large again at least: a run that grows a read at a time is not copied over and over.
    const size_t grown = std::max(size, data.size() + data.size() / 2);
    if (!socket_cpp::Grow(data.size(), grown)) return false;
    data.resize(grown);
    return true;
}

// Replaces the contents with count bytes. False means the budget refused the larger block, and the
// old contents are gone as well.
bool PendingBytes::Assign(const uint8_t* bytes, size_t count) {
    // Bytes that already start at the block's beginning need no copy, just the new length. With a
    // count of 0 the source is not read, so it may be null.
    if (count > 0 && !(data.size() && bytes == data.data())) {
        if (data.size() < count) {
            if (!socket_cpp::Grow(data.size(), count)) {
                Clear();
                return false;
            }
            // The bytes may lie inside our own block: copy them out before it moves.
            std::vector<uint8_t> copy(bytes, bytes + count);
            data.swap(copy);
        } else {
            // The source may overlap the block, for instance when a remainder moves down to its
            // start, which memcpy would not allow.
            std::memmove(data.data(), bytes, count);
        }
    }
    held = count;
    return true;
}

// A small block is kept for reuse. For a large one the charge is returned while its size is still
// known, and the swap then really frees the memory, which clear() on the vector would not.
void PendingBytes::Clear() {
    held = 0;
    if (data.size() <= socket_cpp::kKeptBlock) return;
    socket_cpp::GiveBack(data.size());
    std::vector<uint8_t>().swap(data);
}

qzSocket::qzSocket(int32_t t) { Init(t); }

// Adopts a handle that is already open. Init has to run first, as it sets handle to
// kInvalidSocket.
qzSocket::qzSocket(int accepted, int32_t t, bool withBuffer) {
    Init(t);
    handle = accepted;
    if (withBuffer) AllocReceiveBuffer(4096);
}

qzSocket::~qzSocket() {
    FreeBuffers();
    CloseHandle();
    joinedInterfaces.clear();
}

// Sets starting values and closes nothing, so it is meant for a socket that holds no open handle.
// The time-outs of 120 are milliseconds.
void qzSocket::Init(int32_t t) {
    handle = kInvalidSocket;
    type = t;
    connectionState = kConnNone;
    tcpConnectPending = webSocketConnectPending = false;
    handshakeWanted = handshakeEnabled = handshakePending = false;
    reliableUDP = raw = multicast = broadcastEnabled = blocking = dropped = false;
    receive.clear();
    sendBuffer.clear();
    staging.clear();
    message.Clear();
    server = nullptr;
    webSocket.reset();
    subProtocol.clear();
    hasSubProtocol = false;
    connectStart = 0;
    receiveTimeout = sendTimeout = 120;
    address[0] = 0;
    socket_cpp::g_lastStatus = 0;
}

void qzSocket::FreeBuffers() {
    webSocket.reset();
    receive.clear();
    receive.shrink_to_fit();
    staging.clear();
    message.Clear();
    subProtocol.clear();
    hasSubProtocol = false;
}

// Opens the handle if there is none yet and sets its options; a handle already open is kept and
// just set up again. Types other than 0, 1, 6 and 7 give -1. When an option fails the handle stays
// open, so a caller that tests only the handle goes on with it.
int32_t qzSocket::Create() {
    using namespace socket_cpp;
    int kind;
    if (type == 0 || type == 6 || type == 7) kind = SOCK_STREAM;
    else if (type == 1) kind = SOCK_DGRAM;
    else return -1;
    if (handle == kInvalidSocket) {
        handle = ::socket(AF_INET6, kind | SOCK_CLOEXEC, kind == SOCK_DGRAM ? IPPROTO_UDP : 0);
        if (handle < 0) {
            handle = kInvalidSocket;
            DebugConsole.Output("Error: Can't create socket\n");
            return -1;
        }
    }
    if (kind == SOCK_STREAM) {
        // Small writes go out at once instead of being gathered by Nagle's algorithm.
        int r = SetFlag(handle, IPPROTO_TCP, TCP_NODELAY, 1);
        if (r != 0) {
            DebugConsole.Output("Error (0x%8x): Could not set socket option\n", unsigned(errno));
            return r;
        }
        linger l{0, 0};
        r = setsockopt(handle, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        if (r != 0) {
            DebugConsole.Output("Error (0x%08x): Could not set socket option\n", unsigned(errno));
            return r;
        }
    }
    // Lets the IPv6 socket carry IPv4 as well; without it, the mapped addresses from
    // Network_Resolve could not be reached.
    int r = SetFlag(handle, IPPROTO_IPV6, IPV6_V6ONLY, 0);
    if (r != 0) {
        DebugConsole.Output("Error attempting to set IPV6_V6ONLY\n");
        return r;
    }
    SetNonBlocking(handle, true);
    blocking = false;
    r = SetTimeout(handle, SO_RCVTIMEO, receiveTimeout);
    if (r == 0) r = SetTimeout(handle, SO_SNDTIMEO, sendTimeout);
    return r;
}

// Linger on with a time of zero: closing the socket discards unsent data and resets the connection
// instead of ending it in the normal way.
int32_t qzSocket::SetOption() {
    linger l{1, 0};
    const int r = setsockopt(handle, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    if (r != 0) {
        DebugConsole.Output("Error (0x%08x): Could not set socket option\n", unsigned(errno));
        return r;
    }
    return 0;
}

// The values are also stored because Write works out its own deadline from sendTimeout on a
// blocking socket.
int32_t qzSocket::SetTimeouts(uint32_t receiveMs, uint32_t sendMs) {
    receiveTimeout = receiveMs;
    sendTimeout = sendMs;
    int r = socket_cpp::SetTimeout(handle, SO_RCVTIMEO, receiveMs);
    if (r == 0) r = socket_cpp::SetTimeout(handle, SO_SNDTIMEO, sendMs);
    return r;
}

// Address reuse is tried only after a plain bind has failed, so a free port is bound without it.
// The result is that of the last attempt.
int32_t qzSocket::Bind(const sockaddr_in6& a) {
    int r = ::bind(handle, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    if (r == 0) return 0;
    DebugConsole.Output("Error (0x%8x): Can't bind port\n", unsigned(errno));
    DebugConsole.Output("Setting SO_REUSEADDR and retrying...");
    socket_cpp::SetFlag(handle, SOL_SOCKET, SO_REUSEADDR, 1);
    r = ::bind(handle, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    if (r != 0) DebugConsole.Output("Error (0x%8x): Can't bind port even with SO_REUSEADDR\n", unsigned(errno));
    return r;
}

int32_t qzSocket::Listen(int backlog) {
    const int r = ::listen(handle, backlog);
    if (r != 0) DebugConsole.Output("Error: Can't listen to socket\n");
    return r;
}

// Accepts one waiting connection, or returns kInvalidSocket, which ends the server's accept loop.
// The new handle is non-blocking from the start and isn't inherited across exec.
int qzSocket::AcceptHandle() {
    sockaddr_storage from{};
    socklen_t length = sizeof from;
    const int h = ::accept4(handle, reinterpret_cast<sockaddr*>(&from), &length, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (h < 0) {
        // Nothing (more) waiting is no failure.
        if (errno != EAGAIN && errno != EWOULDBLOCK) ErrorText();
        return kInvalidSocket;
    }
    socket_cpp::SetFlag(h, IPPROTO_TCP, TCP_NODELAY, 1);
    return h;
}

// Returns 0 when connected or, with asyncConnect, when the attempt is under way, and a negative
// value on failure. The caller of an asynchronous connect has to ask CheckConnect for the outcome.
int32_t qzSocket::ConnectRaw(const char* host, int32_t portNumber) {
    using namespace socket_cpp;
    std::optional<sockaddr_in6> resolved = Network_Resolve(host);
    if (!resolved) return -1;
    sockaddr_in6 a = *resolved;
    a.sin6_port = htons(uint16_t(portNumber));
    if (!Network_AddressToString(reinterpret_cast<const sockaddr*>(&a), address, sizeof address)) {
        DebugConsole.Output("Socket WSAAddressToStringA failed\n");
        return kSocketError;
    }
    port = portNumber;
    if (handle == kInvalidSocket) Create();
    if (handle == kInvalidSocket) return -1;
    SetFlag(handle, IPPROTO_TCP, TCP_NODELAY, 1);
    linger l{1, 0};
    if (setsockopt(handle, SOL_SOCKET, SO_LINGER, &l, sizeof l) != 0)
        DebugConsole.Output("Error (0x%08x): Could not set socket option\n", unsigned(errno));
    SetFlag(handle, IPPROTO_IPV6, IPV6_V6ONLY, 0);
    // Even a waiting connect starts non-blocking: connect then returns at once with EINPROGRESS,
    // and the poll below sets the limit on the wait.
    SetNonBlocking(handle, true);
    int r = ::connect(handle, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    g_lastStatus = r == 0 ? 0 : errno;
    if (r != 0 && errno != EINPROGRESS) {
        DebugConsole.Output("Socket(%d): Connection to %s failed (%u)\n", id, host, unsigned(errno));
        CloseHandle();
        return -1;
    }
    // EINPROGRESS was just stored as the status, but it is no failure.
    g_lastStatus = 0;
    if (g_NetworkSettings.asyncConnect) {
        tcpConnectPending = true;
        connectStart = Timing_Time();
        return 0;
    }
    // The caller waits: at most the connect time-out, and never longer than a few seconds.
    pollfd p{handle, POLLOUT, 0};
    const int ready = ::poll(&p, 1, std::min(g_NetworkSettings.connectTimeoutMs, kNetworkHandshakeLimitMs));
    if (ready > 0) {
        // A handle turns writable when the connect fails too, so SO_ERROR decides which it was.
        int error = 0;
        socklen_t length = sizeof error;
        const bool read = getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &length) == 0;
        if (read && error == 0 && !(p.revents & (POLLERR | POLLHUP))) {
            // Only a connect that was waited for leaves the socket blocking, and blocking is the
            // flag by which Write chooses its path.
            SetNonBlocking(handle, false);
            blocking = true;
            return 0;
        }
        if (read) DebugConsole.Output("Socket(%d): Connection to %s failed (%u)\n", id, host, unsigned(error));
        else DebugConsole.Output("Socket(%d): Connection to %s failed (unknown error)\n", id, host);
    } else {
        DebugConsole.Output("Socket(%d): Connection to %s failed (timeout)\n", id, host);
    }
    CloseHandle();
    return -1;
}

// Asks without waiting: 0 while the connect is pending, 1 once it is made, -1 when it failed. The
// handle stays open on failure, so closing it is up to the caller.
int32_t qzSocket::CheckConnect() {
    if (handle == kInvalidSocket) return -1;
    pollfd p{handle, POLLOUT, 0};
    if (::poll(&p, 1, 0) <= 0) return 0;
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
        DebugConsole.Output("Socket(%d): Connection failed (unknown error)\n", id);
        return -1;
    }
    if (error != 0) {
        DebugConsole.Output("Socket(%d): Connection failed (%u)\n", id, unsigned(error));
        return -1;
    }
    return 1;
}

// May be called again at no cost: the handle is invalidated after the close, so the destructor
// can't close a number the system has since given to another file.
void qzSocket::CloseHandle() {
    if (handle != kInvalidSocket) ::close(handle);
    handle = kInvalidSocket;
}

// For a datagram socket Linux reports the size of the next datagram, for a stream all the bytes
// waiting. A closed handle and a failed query both answer 0.
int32_t qzSocket::BytesAvailable() {
    int n = 0;
    if (handle == kInvalidSocket || ioctl(handle, FIONREAD, &n) != 0) return 0;
    return n;
}

// Doesn't wait, even on a blocking socket: with nothing there it gives -1 and EAGAIN, while 0 on a
// stream means the peer has closed.
long qzSocket::Read(uint8_t* into, size_t size, int flags) {
    return ::recv(handle, into, size, flags | MSG_DONTWAIT);
}

long qzSocket::Write(const uint8_t* bytes, size_t size) {
    if (handle == kInvalidSocket) return kSocketError;
    // One attempt, which may take fewer bytes than offered, so callers must compare the result
    // with size. MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE that would
    // end the process.
    if (!blocking) return ::send(handle, bytes, size, MSG_NOSIGNAL);
    // A blocking socket waits for room in it as its send time-out allows (none: for as long as it
    // takes), as the system's blocking send would, but a quit request ends the wait: a peer that
    // reads nothing more would hold the game's end for ever. What went is answered, or the error.
    // Real time, as the system's own send time-out counts it.
    using Steady = std::chrono::steady_clock;
    const Steady::time_point limit = Steady::now() + std::chrono::milliseconds(sendTimeout);
    size_t sent = 0;
    while (sent < size) {
        // MSG_DONTWAIT keeps the waiting out of send, where a quit request could not interrupt it.
        const long n = ::send(handle, bytes + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The deadline is fixed before the loop, so progress doesn't extend it: with 120 ms
            // allowed and 50 spent, 70 are left. -1 stands for no limit.
            const int64_t left =
                sendTimeout > 0 ? std::chrono::duration_cast<std::chrono::milliseconds>(limit - Steady::now()).count() : -1;
            if (sendTimeout > 0 && left <= 0) break;
            if (QuitWake_WaitWritableWithin(handle, int(std::min<int64_t>(left, INT32_MAX))) == 0) continue;
            // The wait may have changed errno, so it is set again for a caller that gets -1. If
            // 6000 of 10000 bytes had gone before, the answer is 6000 instead.
            errno = EAGAIN;
            break;
        }
        return sent > 0 ? long(sent) : n;
    }
    return sent > 0 ? long(sent) : -1;
}

// Returns recvfrom's result; on an error neither from nor fromPort is written. Either may be null
// when the sender doesn't matter.
long qzSocket::ReceiveFrom(uint8_t* into, size_t size, int flags, const char** from, int32_t* fromPort) {
    sockaddr_storage a{};
    socklen_t length = sizeof a;
    const long r = ::recvfrom(handle, into, size, flags | MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&a), &length);
    if (r < 0) return r;
    if (from) {
        Network_AddressToString(reinterpret_cast<const sockaddr*>(&a), socket_cpp::g_senderText,
                                sizeof socket_cpp::g_senderText);
        *from = socket_cpp::g_senderText;
    }
    if (fromPort) {
        if (a.ss_family == AF_INET6) *fromPort = ntohs(reinterpret_cast<sockaddr_in6*>(&a)->sin6_port);
        else if (a.ss_family == AF_INET) *fromPort = ntohs(reinterpret_cast<sockaddr_in*>(&a)->sin_port);
        else *fromPort = 0;
    }
    return r;
}

// Returns 0 when the whole datagram went, -2 when the host can't be resolved or the send fails,
// and -3 when the system took fewer bytes. The host is resolved on each call, and a name that
// isn't numeric may wait for the resolver.
int32_t qzSocket::SendDatagram(const char* host, int32_t portNumber, const uint8_t* bytes, size_t size) {
    std::optional<sockaddr_in6> to = Network_Resolve(host);
    // An unknown host is a failed send, not a silent success.
    if (!to) return -2;
    to->sin6_port = htons(uint16_t(portNumber));
    const long r = ::sendto(handle, bytes, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&*to), sizeof *to);
    if (r < 0) {
        ErrorText();
        return -2;
    }
    return size_t(r) == size ? 0 : -3;
}

// Fills address and otherPort from the connected peer; if the system can't name one, both keep
// their old values.
void qzSocket::GetPeerAddress() {
    sockaddr_storage a{};
    socklen_t length = sizeof a;
    if (getpeername(handle, reinterpret_cast<sockaddr*>(&a), &length) != 0) return;
    Network_AddressToString(reinterpret_cast<const sockaddr*>(&a), address, sizeof address);
    if (a.ss_family == AF_INET6) otherPort = ntohs(reinterpret_cast<sockaddr_in6*>(&a)->sin6_port);
    else if (a.ss_family == AF_INET) otherPort = ntohs(reinterpret_cast<sockaddr_in*>(&a)->sin_port);
}

// Sends to the IPv4 broadcast address and, with multicast on, to the IPv6 all-nodes group on each
// known interface. The two are independent: a failed broadcast does not hold back the multicast,
// and a successful multicast does not clear the broadcast's error.
int32_t qzSocket::SendBroadcast(int32_t portNumber, const uint8_t* bytes, size_t size) {
    using namespace socket_cpp;
    int32_t result = 0;
    bool skip = false;
    // The system refuses broadcasts until the option is set. Success is remembered, so later calls
    // skip this, while a failure is tried again next time.
    if (!broadcastEnabled) {
        if (SetFlag(handle, SOL_SOCKET, SO_BROADCAST, 1) != 0) {
            DebugConsole.Output("Error setting SO_BROADCAST option (%u)\n", unsigned(errno));
            result = -1;
            skip = true;
        } else {
            broadcastEnabled = true;
        }
    }
    if (!skip) {
        in_addr all{};
        all.s_addr = INADDR_BROADCAST;
        const sockaddr_in6 to = Mapped(all, htons(uint16_t(portNumber)));
        const long r = ::sendto(handle, bytes, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        if (r < 0) {
            DebugConsole.Output("Error sending broadcast message to 255.255.255.255:%d (%u)\n", portNumber, unsigned(errno));
            result = -2;
        } else {
            result = size_t(r) == size ? 0 : -3;
        }
    }
    if (multicast) {
        for (uint32_t index : g_interfaces) {
            sockaddr_in6 to{};
            to.sin6_family = AF_INET6;
            to.sin6_port = htons(uint16_t(portNumber));
            inet_pton(AF_INET6, "ff02::1", &to.sin6_addr);
            // The group address is the same on every link, so the scope id is what picks the
            // interface.
            to.sin6_scope_id = index;
            if (::sendto(handle, bytes, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0) {
                DebugConsole.Output("Failed to send multicast message to [FF02::1%%%u]:%d: (%u)\n", index, portNumber,
                                    unsigned(errno));
                result = -2;
            }
        }
    }
    return result;
}

// The flag is kept for any type, but only a datagram socket joins. Switching off passes an empty
// set, which makes it leave all its groups.
void qzSocket::SetMulticast(bool on) {
    multicast = on;
    if (type != 1) return;
    JoinMulticast(on ? socket_cpp::g_interfaces : std::set<uint32_t>());
}

// Brings the memberships in line with target by changing just the differences: joined {2, 3}
// against target {3, 5} leaves 2, keeps 3 and joins 5.
void qzSocket::JoinMulticast(const std::set<uint32_t>& target) {
    ipv6_mreq group{};
    inet_pton(AF_INET6, "ff02::1", &group.ipv6mr_multiaddr);
    for (auto it = joinedInterfaces.begin(); it != joinedInterfaces.end();) {
        if (target.count(*it)) {
            ++it;
            continue;
        }
        group.ipv6mr_interface = *it;
        if (setsockopt(handle, IPPROTO_IPV6, IPV6_LEAVE_GROUP, &group, sizeof group) != 0)
            DebugConsole.Output("[Socket %d] Failed to leave multicast group FF02::1%%%u (error code %u)\n", id, *it,
                                unsigned(errno));
        // Forgotten even if leaving failed, as it does when the interface has gone. A failed join,
        // by contrast, is not recorded, so the next call tries it again.
        it = joinedInterfaces.erase(it);
    }
    for (uint32_t index : target) {
        if (joinedInterfaces.count(index)) continue;
        group.ipv6mr_interface = index;
        if (setsockopt(handle, IPPROTO_IPV6, IPV6_JOIN_GROUP, &group, sizeof group) == 0)
            joinedInterfaces.insert(index);
        else
            DebugConsole.Output("[Socket %d] Failed to join multicast group FF02::1%%%u (error code %u)\n", id, index,
                                unsigned(errno));
    }
}

// Must be called right after the failing call, since it reads errno. An error that isn't in the
// table prints nothing.
void qzSocket::ErrorText() {
    const int e = errno;
    for (const socket_cpp::ErrorName& n : socket_cpp::kErrorNames)
        if (n.error == e) {
            DebugConsole.Output("Error (%s): %s\n", n.name, n.text);
            return;
        }
}

// --- process-wide ---

int32_t Network_Init() {
    using namespace socket_cpp;
    // A repeated call finds the notice socket open and does nothing.
    if (g_interfaceNotices >= 0) return 0;
    g_interfaceNotices = ::socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
    sockaddr_nl a{};
    a.nl_family = AF_NETLINK;
    a.nl_groups = RTMGRP_IPV6_IFADDR | RTMGRP_LINK;
    if (g_interfaceNotices < 0 || ::bind(g_interfaceNotices, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        DebugConsole.Output("Unable to register for network interface change events (%u)\n", unsigned(errno));
        if (g_interfaceNotices >= 0) ::close(g_interfaceNotices);
        // Having no notices is not fatal and the result is still 0. The set is then rebuilt on the
        // first refresh and whenever Network_OnInterfaceChange is called.
        g_interfaceNotices = -1;
    }
    return 0;
}

void Network_OnInterfaceChange() { socket_cpp::g_interfacesChanged.store(true); }

// Returns true when the set was rebuilt, which also covers a failed listing that leaves it empty.
// Sockets with multicast on then need JoinMulticast to follow the new set.
bool Network_RefreshInterfaces() {
    using namespace socket_cpp;
    // The notices that arrived since the last pass: any of them means the set is rebuilt.
    if (g_interfaceNotices >= 0) {
        char notice[4096];
        while (::recv(g_interfaceNotices, notice, sizeof notice, MSG_DONTWAIT) > 0) Network_OnInterfaceChange();
    }
    // The flag is cleared before the interfaces are read, so a change reported during the rebuild
    // leads to another one on the next pass.
    if (!g_interfacesChanged.exchange(false)) return false;
    g_interfaces.clear();
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return true;
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET6) continue;
        const auto* a = reinterpret_cast<const sockaddr_in6*>(i->ifa_addr);
        // Accepts link-local addresses, fe80::/10: the first byte is 0xFE and the top two bits of
        // the second are 10. A second byte of 0x9A passes (0x9A & 0xC0 = 0x80), 0xC0 does not.
        if (a->sin6_addr.s6_addr[0] == 0xFE && (a->sin6_addr.s6_addr[1] & 0xC0) == 0x80) {
            const unsigned index = if_nametoindex(i->ifa_name);
            if (index) g_interfaces.insert(index);
        }
    }
    freeifaddrs(list);
    return true;
}

// A reference to the live set, whose contents change with the next rebuild.
const std::set<uint32_t>& Network_GetInterfaceSet() { return socket_cpp::g_interfaces; }

// Turns a name or numeric address into an IPv6 address, IPv4 in mapped form, with port 0 for the
// caller to fill in. Null and unknown names give nullopt.
std::optional<sockaddr_in6> Network_Resolve(const char* host) {
    using namespace socket_cpp;
    if (!host) return std::nullopt;
    const char* name = std::strcmp(host, "localhost") == 0 ? "127.0.0.1" : host;
    // A numeric address is its own answer: the resolver would give the same, after asking the
    // system which address families are configured (a netlink round trip on every send).
    in_addr v4{};
    if (inet_pton(AF_INET, name, &v4) == 1) {
        g_lastStatus = 0;
        return Mapped(v4, 0);
    }
    sockaddr_in6 literal{};
    // An address with a % names its interface, which inet_pton can't read, so it goes on to
    // getaddrinfo.
    if (std::strchr(name, '%') == nullptr && inet_pton(AF_INET6, name, &literal.sin6_addr) == 1) {
        g_lastStatus = 0;
        literal.sin6_family = AF_INET6;
        return literal;
    }
    addrinfo hints{};
    hints.ai_flags = AI_ALL | AI_ADDRCONFIG;
    hints.ai_family = AF_UNSPEC;
    addrinfo* found = nullptr;
    const int r = getaddrinfo(name, nullptr, &hints, &found);
    g_lastStatus = r;
    if (r != 0) return std::nullopt;
    // IPv4 wins over IPv6 when a name has both, whatever order the resolver lists them in. Within
    // a family, the last entry is kept.
    std::optional<sockaddr_in6> preferred, v6;
    for (addrinfo* i = found; i; i = i->ai_next) {
        if (i->ai_family == AF_INET) {
            const auto* a = reinterpret_cast<const sockaddr_in*>(i->ai_addr);
            preferred = Mapped(a->sin_addr, a->sin_port);
        } else if (i->ai_family == AF_INET6) {
            sockaddr_in6 a = *reinterpret_cast<const sockaddr_in6*>(i->ai_addr);
            a.sin6_flowinfo = 0;
            if (IsMapped(a.sin6_addr)) preferred = a;
            else v6 = a;
        }
    }
    freeaddrinfo(found);
    std::optional<sockaddr_in6> out = preferred ? preferred : v6;
    if (out) out->sin6_port = 0;
    return out;
}

std::string Network_ResolveToString(const char* host) {
    std::optional<sockaddr_in6> a = Network_Resolve(host);
    char text[64];
    if (!a || !Network_AddressToString(reinterpret_cast<const sockaddr*>(&*a), text, sizeof text)) return "";
    return text;
}

bool Network_AddressToString(const sockaddr* address, char* out, size_t size) {
    out[0] = 0;
    if (address->sa_family == AF_INET) {
        return inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, out, socklen_t(size)) != nullptr;
    }
    if (address->sa_family != AF_INET6) return false;
    const auto* a = reinterpret_cast<const sockaddr_in6*>(address);
    if (socket_cpp::IsMapped(a->sin6_addr)) {
        if (!inet_ntop(AF_INET, &a->sin6_addr.s6_addr[12], out, socklen_t(size))) return out[0] = 0, false;
        return true;
    }
    if (!inet_ntop(AF_INET6, &a->sin6_addr, out, socklen_t(size))) return out[0] = 0, false;
    // A link-local address means nothing without its interface, so the scope id is appended: scope
    // 3 adds %3.
    if (a->sin6_addr.s6_addr[0] == 0xFE && (a->sin6_addr.s6_addr[1] & 0xC0) == 0x80) {
        const size_t used = std::strlen(out);
        std::snprintf(out + used, size - used, "%%%u", unsigned(a->sin6_scope_id));
    }
    return true;
}

// Logs 16 bytes a row: the row's offset, the bytes in hex, then letters and digits as they are and
// a dot for the rest. Twenty bytes give a row at 00000000 and a short one at 00000010.
void Network_DumpBytes(const uint8_t* bytes, size_t count) {
    for (size_t row = 0; row < count; row += 16) {
        std::string line;
        char cell[16];
        std::snprintf(cell, sizeof cell, "%08x :: ", unsigned(row));
        line += cell;
        const size_t end = std::min(count, row + 16);
        for (size_t i = row; i < end; ++i) {
            std::snprintf(cell, sizeof cell, " %02x", bytes[i]);
            line += cell;
        }
        line += '\t';
        for (size_t i = row; i < end; ++i) {
            line += ' ';
            line += Ascii_IsAlnum(char(bytes[i])) ? char(bytes[i]) : '.';
        }
        DebugConsole.Output("%s\n", line.c_str());
    }
}

// Answers 2 when connected and 0 when not or when the listing fails; the argument is ignored. It
// looks only at local interfaces and sends nothing, so it doesn't tell whether a remote host can
// be reached.
int32_t Network_ConnectionStatus(int32_t) {
    // Connected when any interface other than loopback is up with an address.
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return 0;
    bool up = false;
    for (ifaddrs* i = list; i && !up; i = i->ifa_next)
        up = i->ifa_addr && (i->ifa_flags & IFF_UP) && !(i->ifa_flags & IFF_LOOPBACK) &&
             (i->ifa_addr->sa_family == AF_INET || i->ifa_addr->sa_family == AF_INET6);
    freeifaddrs(list);
    return up ? 2 : 0;
}

int32_t Network_LastStatus() { return socket_cpp::g_lastStatus; }

// The wildcard address for Bind. As sockets are made with IPV6_V6ONLY off, binding to it receives
// IPv4 traffic too.
sockaddr_in6 Network_AnyAddress(int32_t portNumber) {
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_port = htons(uint16_t(portNumber));
    a.sin6_addr = in6addr_any;
    return a;
}
