#include "runner/debugger/debug_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "runner/debugger/debug_packet.h"

namespace debug_server_cpp {

bool SetNonBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// Writes all of it; the client is on the same machine, so a full socket buffer only waits for
// the debugger to read.
bool WriteAll(int fd, const uint8_t* bytes, size_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, bytes, size, MSG_NOSIGNAL);
        if (n > 0) {
            bytes += n;
            size -= size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, 1000) <= 0) return false;
            continue;
        }
        return false;
    }
    return true;
}

uint32_t WordAt(const std::vector<uint8_t>& bytes, size_t at) {
    uint32_t v;
    std::memcpy(&v, bytes.data() + at, sizeof v);
    return v;
}

}  // namespace debug_server_cpp

using namespace debug_server_cpp;

DebugServer::~DebugServer() { Close(); }

bool DebugServer::Listen(uint16_t port, std::string* error) {
    Close();
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    // The link answers the local machine only: it reads and changes the game's memory.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0 ||
        !SetNonBlocking(fd)) {
        if (error) *error = std::strerror(errno);
        ::close(fd);
        return false;
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    listener_ = fd;
    return true;
}

void DebugServer::Close() {
    if (client_ >= 0) ::close(client_);
    if (listener_ >= 0) ::close(listener_);
    client_ = listener_ = -1;
    loggedIn_ = false;
    input_.clear();
}

bool DebugServer::Send(const std::vector<uint8_t>& bytes) {
    if (client_ < 0 || bytes.empty()) return false;
    return WriteAll(client_, bytes.data(), bytes.size());
}

void DebugServer::DropClient(const Callbacks& callbacks) {
    const bool was = loggedIn_;
    ::close(client_);
    client_ = -1;
    loggedIn_ = false;
    input_.clear();
    if (was && callbacks.disconnected) callbacks.disconnected();
}

void DebugServer::Poll(const Callbacks& callbacks) {
    if (listener_ < 0) return;
    for (;;) {
        const int fd = ::accept(listener_, nullptr, nullptr);
        if (fd < 0) break;
        if (client_ >= 0) {
            // One debugger at a time.
            WriteAll(fd, reinterpret_cast<const uint8_t*>(kHandshakeGoodbye), sizeof kHandshakeGoodbye - 1);
            ::close(fd);
            continue;
        }
        SetNonBlocking(fd);
        const int yes = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        client_ = fd;
        loggedIn_ = false;
        input_.clear();
        WriteAll(fd, reinterpret_cast<const uint8_t*>(kHandshakeHello), sizeof kHandshakeHello);
    }
    if (client_ < 0) return;
    uint8_t chunk[16384];
    for (;;) {
        const ssize_t n = ::recv(client_, chunk, sizeof chunk, 0);
        if (n > 0) {
            input_.insert(input_.end(), chunk, chunk + n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        // Closed by the debugger, or broken.
        HandleInput(callbacks);
        if (client_ >= 0) DropClient(callbacks);
        return;
    }
    HandleInput(callbacks);
}

void DebugServer::HandleInput(const Callbacks& callbacks) {
    size_t at = 0;
    while (client_ >= 0) {
        const size_t left = input_.size() - at;
        if (!loggedIn_) {
            if (left < 16) break;
            if (WordAt(input_, at) != kHandshakeAnswer1 || WordAt(input_, at + 4) != kHandshakeAnswer2 ||
                WordAt(input_, at + 8) != 16) {
                WriteAll(client_, reinterpret_cast<const uint8_t*>(kHandshakeGoodbye), sizeof kHandshakeGoodbye - 1);
                DropClient(callbacks);
                return;
            }
            at += 16;
            const uint32_t confirm[3] = {kHandshakeConfirm1, kHandshakeConfirm2, 12};
            WriteAll(client_, reinterpret_cast<const uint8_t*>(confirm), sizeof confirm);
            loggedIn_ = true;
            if (callbacks.connected) callbacks.connected();
            continue;
        }
        if (left < 12) break;
        const uint32_t size = WordAt(input_, at + 8);
        const char* bad = nullptr;
        if (WordAt(input_, at) != kDebugMagic || WordAt(input_, at + 4) != kDebugRequestWord)
            bad = "not a debugger packet";
        else if (size < kDebugRequestHeader)
            bad = "packet size below its header";
        else if (size > kDebugPacketLimit)
            bad = "packet size above the limit";
        if (bad) {
            if (callbacks.badStream) Send(callbacks.badStream(bad));
            DropClient(callbacks);
            return;
        }
        if (left < size) break;
        std::vector<uint8_t> reply;
        if (callbacks.packet) reply = callbacks.packet(input_.data() + at, size);
        at += size;
        if (!reply.empty() && client_ >= 0) Send(reply);
    }
    if (client_ >= 0) input_.erase(input_.begin(), input_.begin() + std::ptrdiff_t(at));
}
