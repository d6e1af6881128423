#include "runner/debugger/debug_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "runner/debugger/debug_packet.h"
#include "runner/platform/timing.h"
#include "runner/script/memory/memory.h"

namespace debug_server_cpp {

bool SetNonBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

uint32_t WordAt(const std::vector<uint8_t>& bytes, size_t at) {
    uint32_t v;
    std::memcpy(&v, bytes.data() + at, sizeof v);
    return v;
}

// The same length, compared without stopping at the first difference: the time taken tells a
// guesser nothing about how much of a key was right.
bool SameKey(const uint8_t* given, const std::string& key) {
    uint8_t difference = 0;
    for (size_t i = 0; i < key.size(); ++i) difference |= uint8_t(given[i] ^ uint8_t(key[i]));
    return difference == 0;
}

// A refused connection is told goodbye if its socket takes the six bytes at once, and closed.
void SayGoodbye(int fd) {
    ::send(fd, kHandshakeGoodbye, sizeof kHandshakeGoodbye - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    ::close(fd);
}

}  // namespace debug_server_cpp

using namespace debug_server_cpp;

DebugServer::~DebugServer() { Close(); }

bool DebugServer::Listen(uint16_t port, const std::string& key, std::string* error) {
    Close();
    if (key.empty()) {
        if (error) *error = "no login key";
        return false;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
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
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, int(kDebugLoginQueue)) != 0 || !SetNonBlocking(fd)) {
        if (error) *error = std::strerror(errno);
        ::close(fd);
        return false;
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    listener_ = fd;
    key_ = key;
    return true;
}

void DebugServer::Close() {
    if (client_ >= 0) ::close(client_);
    if (listener_ >= 0) ::close(listener_);
    for (Login& login : waiting_) ::close(login.fd);
    client_ = listener_ = -1;
    waiting_.clear();
    input_.clear();
    ForgetQueue();
    Release();
    key_.assign(key_.size(), '\0');
    key_.clear();
}

size_t DebugServer::Held() const {
    size_t held = input_.capacity() + outgoing_.capacity();
    for (const Login& login : waiting_) held += login.input.capacity();
    return held;
}

void DebugServer::Release() {
    // Small blocks stay for the next replies; a large one (a flood's) goes, its pages with it.
    constexpr size_t kKept = size_t(1) << 20;
    bool released = false;
    if (outgoing_.empty() && outgoing_.capacity() > kKept) {
        std::vector<uint8_t>().swap(outgoing_);
        released = true;
    }
    if (input_.empty() && input_.capacity() > kKept) {
        std::vector<uint8_t>().swap(input_);
        released = true;
    }
    if (released) MemoryManager::GiveBackFreePages();
}

size_t DebugServer::UnreadReplies() {
    // The system is asked only once there are enough to matter: one call for many replies.
    if (replyEnds_.size() < kDebugUnreadReplies) return replyEnds_.size();
    // What went out to the client's side is what the socket took less what it has not sent yet
    // (the client's side having no room for it).
    int held = 0;
    const uint64_t taken = ::ioctl(client_, SIOCOUTQNSD, &held) == 0 ? sentTotal_ - uint64_t(held) : sentTotal_;
    while (!replyEnds_.empty() && replyEnds_.front() <= taken) replyEnds_.pop_front();
    return replyEnds_.size();
}

void DebugServer::ForgetQueue() {
    outgoing_.clear();
    sent_ = 0;
    replyEnds_.clear();
    queuedTotal_ = sentTotal_ = 0;
}

bool DebugServer::Send(const std::vector<uint8_t>& bytes, const Callbacks& callbacks) {
    if (client_ < 0 || bytes.empty()) return false;
    if ((Queued() > 0 && Queued() + bytes.size() > kDebugOutgoingLimit) || UnreadReplies() >= kDebugUnreadReplies) {
        DropClient(callbacks, "it does not read its replies");
        return false;
    }
    if (sent_ == outgoing_.size()) {
        outgoing_.clear();
        sent_ = 0;
    }
    outgoing_.insert(outgoing_.end(), bytes.begin(), bytes.end());
    queuedTotal_ += bytes.size();
    replyEnds_.push_back(queuedTotal_);
    Flush(callbacks);
    return client_ >= 0;
}

void DebugServer::Flush(const Callbacks& callbacks) {
    while (client_ >= 0 && sent_ < outgoing_.size()) {
        const ssize_t n = ::send(client_, outgoing_.data() + sent_, outgoing_.size() - sent_, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent_ += size_t(n);
            sentTotal_ += uint64_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        DropClient(callbacks, "its connection broke");
        return;
    }
    if (sent_ == outgoing_.size()) {
        outgoing_.clear();
        sent_ = 0;
        Release();
    } else if (sent_ > (size_t(1) << 20) && sent_ * 2 > outgoing_.size()) {
        // What was taken goes, so a long session does not keep every reply it ever sent.
        outgoing_.erase(outgoing_.begin(), outgoing_.begin() + std::ptrdiff_t(sent_));
        sent_ = 0;
    }
}

void DebugServer::DropClient(const Callbacks& callbacks, const char* why) {
    ::close(client_);
    client_ = -1;
    peerClosed_ = false;
    partialSince_ = -1;
    input_.clear();
    ForgetQueue();
    Release();
    if (why && callbacks.dropped) callbacks.dropped(why);
    if (callbacks.disconnected) callbacks.disconnected();
}

void DebugServer::Accept(const Callbacks& callbacks) {
    for (;;) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        if (client_ >= 0) {
            // One debugger at a time.
            SayGoodbye(fd);
            continue;
        }
        if (waiting_.size() >= kDebugLoginQueue) {
            // The oldest has had the longest to log in: it makes room.
            SayGoodbye(waiting_.front().fd);
            waiting_.erase(waiting_.begin());
            if (callbacks.dropped) callbacks.dropped("too many waiting to log in");
        }
        const int yes = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        // A new socket's buffer takes the hello whole.
        if (::send(fd, kHandshakeHello, sizeof kHandshakeHello, MSG_NOSIGNAL | MSG_DONTWAIT) !=
            ssize_t(sizeof kHandshakeHello)) {
            ::close(fd);
            continue;
        }
        waiting_.push_back(Login{fd, Timing_Time(), {}});
    }
}

void DebugServer::Poll(const Callbacks& callbacks) {
    if (listener_ < 0) return;
    Accept(callbacks);
    for (size_t i = 0; i < waiting_.size();) {
        if (HandleLogin(callbacks, waiting_[i])) waiting_.erase(waiting_.begin() + std::ptrdiff_t(i));
        else ++i;
    }
    if (client_ < 0) return;
    Flush(callbacks);
    if (client_ < 0) return;
    uint8_t chunk[16384];
    // A packet is at most the limit: more than that unread means the stream is not one (and a
    // client far ahead of the budget waits in the system's buffers).
    while (!peerClosed_ && input_.size() <= size_t(kDebugPacketLimit) * 2) {
        const ssize_t n = ::recv(client_, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0) {
            input_.insert(input_.end(), chunk, chunk + n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        // Closed by the debugger, or broken: what it sent before is still handled.
        peerClosed_ = true;
    }
    const bool allHandled = HandleInput(callbacks);
    if (client_ >= 0 && peerClosed_ && allHandled) DropClient(callbacks, nullptr);
    // Whole packets left for the next poll's budget are the link's wait, not the client's.
    if (client_ >= 0 && allHandled) TimePartialPacket(callbacks);
    else partialSince_ = -1;
}

void DebugServer::TimePartialPacket(const Callbacks& callbacks) {
    if (input_.empty()) {
        partialSince_ = -1;
        return;
    }
    const int64_t now = Timing_Time();
    // A packet after those handled so far: its time starts now.
    if (partialSince_ < 0 || partialAfter_ != packetsHandled_) {
        partialSince_ = now;
        partialAfter_ = packetsHandled_;
        return;
    }
    if (now - partialSince_ > kDebugPacketMicroseconds) DropClient(callbacks, "it stopped in the middle of a packet");
}

bool DebugServer::HandleLogin(const Callbacks& callbacks, Login& login) {
    const auto refuse = [&](const char* why) {
        SayGoodbye(login.fd);
        if (why && callbacks.dropped) callbacks.dropped(why);
        return true;
    };
    const auto gone = [&] {
        ::close(login.fd);
        if (callbacks.dropped) callbacks.dropped("it left before logging in");
        return true;
    };
    // Not all there yet: one that keeps the connection without logging in waits only so long.
    const auto waitOrLate = [&] {
        if (Timing_Time() - login.acceptedAt <= kDebugLoginMicroseconds) return false;
        ::close(login.fd);
        if (callbacks.dropped) callbacks.dropped("no login in time");
        return true;
    };
    // Reads what has come, until the login has want bytes; false when the connection went.
    const auto readUpTo = [&](size_t want) {
        uint8_t chunk[256];
        while (login.input.size() < want) {
            const ssize_t n = ::recv(login.fd, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n > 0) {
                login.input.insert(login.input.end(), chunk, chunk + n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
        return true;
    };
    // One debugger at a time: the others still waiting when one logs in are refused.
    if (client_ >= 0) return refuse(nullptr);
    if (!readUpTo(12)) return gone();
    if (login.input.size() < 12) return waitOrLate();
    const uint32_t size = WordAt(login.input, 8);
    const bool signed_ = WordAt(login.input, 0) == kHandshakeAnswer1 && WordAt(login.input, 4) == kHandshakeAnswer2;
    if (!signed_ || size != kDebugAnswerSize + key_.size()) return refuse(signed_ ? "its login carries no key" : "not a login");
    // The rest of the answer: the key.
    if (!readUpTo(size)) return gone();
    if (login.input.size() < size) return waitOrLate();
    if (!SameKey(login.input.data() + kDebugAnswerSize, key_)) return refuse("wrong login key");
    // Logged in: the connection is the debugger's, and what it sent after its answer is its
    // first packets.
    client_ = login.fd;
    peerClosed_ = false;
    input_.assign(login.input.begin() + std::ptrdiff_t(size), login.input.end());
    ForgetQueue();
    const uint32_t confirm[3] = {kHandshakeConfirm1, kHandshakeConfirm2, 12};
    const auto* bytes = reinterpret_cast<const uint8_t*>(confirm);
    if (!Send(std::vector<uint8_t>(bytes, bytes + sizeof confirm), callbacks)) return true;
    if (callbacks.connected) callbacks.connected();
    return true;
}

bool DebugServer::HandleInput(const Callbacks& callbacks) {
    size_t at = 0;
    bool allHandled = true;
    while (client_ >= 0) {
        const size_t left = input_.size() - at;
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
            if (callbacks.badStream) Send(callbacks.badStream(bad), callbacks);
            // The reply is on its way if the socket took it; the stream itself cannot go on.
            if (client_ >= 0) Flush(callbacks);
            if (client_ >= 0) DropClient(callbacks, nullptr);
            return true;
        }
        if (left < size) break;
        if (callbacks.budgetLeft && !callbacks.budgetLeft()) {
            allHandled = false;
            break;
        }
        std::vector<uint8_t> reply;
        if (callbacks.packet) reply = callbacks.packet(input_.data() + at, size);
        at += size;
        ++packetsHandled_;
        if (!reply.empty() && client_ >= 0) Send(reply, callbacks);
        if (client_ < 0) {
            // Dropped while its reply was in hand (it read none of the last ones): the reply goes
            // too, and the pages of both.
            std::vector<uint8_t>().swap(reply);
            MemoryManager::GiveBackFreePages();
        }
    }
    if (client_ >= 0) {
        input_.erase(input_.begin(), input_.begin() + std::ptrdiff_t(at));
        if (input_.empty()) Release();
    }
    return allHandled;
}
