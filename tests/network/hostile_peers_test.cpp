// Peers that try to hold the game, over loopback: a burst of 100,000 empty packets on every
// transport that carries engine packets, unfinished packets that would fill memory, connections
// that never speak, an upgrade request in pieces, a burst of whole WebSocket messages past the
// message bound, and peers that answer a byte a second. What must hold is counted, not timed: a
// pass takes a bounded share from each peer, what unfinished messages hold stays in its budget,
// and a synchronous connect's wait is read on the runner's own clock.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "tests/support/time_scale.h"
#include "runner/network/engine_packet.h"
#include "runner/network/socket.h"
#include "runner/network/websocket_frame.h"
#include "runner/platform/quit_wake.h"
#include "runner/platform/timing.h"
#include "tests/network/network_fixture.h"

namespace hostile_peers_test {

using network_fixture::FreePort;

std::string Packet(const std::string& payload) {
    std::string out(12, '\0');
    EnginePacket_WriteHeader(reinterpret_cast<uint8_t*>(out.data()), uint32_t(payload.size()));
    return out + payload;
}

std::string Answer() {
    std::string a(kAnswerSize, '\0');
    Handshake_WriteAnswer(reinterpret_cast<uint8_t*>(a.data()));
    return a;
}

std::string Confirmation() {
    std::string c(kConfirmationSize, '\0');
    Handshake_WriteConfirmation(reinterpret_cast<uint8_t*>(c.data()));
    return c;
}

// One WebSocket frame: a client's is masked, a server's is not.
std::string Frame(const std::string& payload, bool masked, int opcode = 2) {
    const uint8_t key[4] = {0x11, 0x22, 0x33, 0x44};
    std::string out(WebSocket_FrameSize(payload.size(), masked), '\0');
    WebSocket_WriteFrameTo(reinterpret_cast<uint8_t*>(out.data()), opcode, reinterpret_cast<const uint8_t*>(payload.data()),
                           payload.size(), masked ? key : nullptr);
    return out;
}

const char kUpgradeRequest[] =
    "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";

// A peer's side of a TCP connection, with blocking calls that give up after five seconds. It runs
// on a thread of its own while the test runs the runner's passes.
class Peer {
public:
    explicit Peer(int fd) : fd_(fd) {
        timeval limit{5, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    }
    static Peer Connect(int port) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        return Peer(fd);
    }
    Peer(Peer&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    ~Peer() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool Send(const std::string& bytes) {
        for (size_t at = 0; at < bytes.size();) {
            const ssize_t n = ::send(fd_, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            if (n <= 0) return false;
            at += size_t(n);
        }
        return true;
    }
    std::string Take(size_t n) {
        std::string out;
        char chunk[4096];
        while (out.size() < n) {
            const ssize_t r = ::recv(fd_, chunk, std::min(sizeof chunk, n - out.size()), 0);
            if (r <= 0) break;
            out.append(chunk, size_t(r));
        }
        return out;
    }
    // Up to and with the blank line that ends HTTP headers.
    std::string TakeHeaders() {
        std::string out;
        while (out.find("\r\n\r\n") == std::string::npos) {
            const std::string c = Take(1);
            if (c.empty()) break;
            out += c;
        }
        return out;
    }
    // Whether the runner has closed the connection, reading (and dropping) what it sent first,
    // without waiting.
    bool Closed() {
        char chunk[256];
        for (;;) {
            const ssize_t r = ::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
            if (r > 0) continue;
            return r == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        }
    }
    int fd_ = -1;
};

// A listening socket a peer takes the runner's connection on.
class Listener {
public:
    Listener() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd, 4);
        socklen_t n = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
        port = ntohs(a.sin_port);
    }
    ~Listener() { ::close(fd); }
    Peer Accept() {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0) return Peer(-1);
        return Peer(::accept(fd, nullptr, nullptr));
    }
    int fd = -1;
    int port = 0;
};

// The key line of an upgrade request a peer server answers.
std::string UpgradeAnswerFor(const std::string& request) {
    const std::string name = "Sec-WebSocket-Key: ";
    const size_t at = request.find(name);
    if (at == std::string::npos) return {};
    const size_t end = request.find("\r\n", at);
    const std::string key = request.substr(at + name.size(), end - at - name.size());
    return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: " +
           WebSocket_AcceptValue(key) + "\r\n\r\n";
}

constexpr int kBurst = 100000;

class HostilePeerTest : public NetworkTest {
protected:
    // Runs passes until `total` data events of the socket have come (or none has come for ten
    // seconds, scaled: a peer that stopped): no pass takes more than its share of one peer, and
    // what is held for unfinished messages stays in its budget. Answers the events counted; the
    // last one's bytes are kept.
    int PassesUntil(int id, int total) {
        int got = 0;
        const auto quiet = std::chrono::duration<double>(10 * test_support::TimeScale());
        for (auto heard = std::chrono::steady_clock::now(); got < total && std::chrono::steady_clock::now() - heard < quiet;) {
            events.clear();
            Network_Process();
            Collect();
            int thisPass = 0;
            for (const NetEvent& e : events)
                if (e.type == 3 && e.id == id) {
                    ++thisPass;
                    last = e.bytes;
                }
            EXPECT_LE(thisPass, kNetworkMessagesPerPass) << "after " << got;
            EXPECT_LE(Network_HeldBytes(), kNetworkHeldBudget);
            mostInAPass = std::max(mostInAPass, thisPass);
            got += thisPass;
            if (thisPass > 0) heard = std::chrono::steady_clock::now();
            else ::usleep(200);
        }
        return got;
    }
    // The connect event of a server's new client: its id.
    int Joined(double server) {
        EXPECT_TRUE(Pump([&] { return Count(1, int(server)) == 1; }));
        return Count(1, int(server)) == 1 ? Of(1, int(server))[0].socket : -1;
    }
    std::string last;
    int mostInAPass = 0;
};

// The whole burst, then one packet that must come last: nothing is lost or reordered on the way.
std::string Burst(bool inWebSocketFrames, bool masked) {
    std::string bytes;
    if (!inWebSocketFrames) {
        for (int i = 0; i < kBurst; ++i) bytes += Packet("");
    } else if (masked) {
        // A client's messages, a thousand packets each: the pass's share runs out inside them.
        std::string thousand;
        for (int i = 0; i < 1000; ++i) thousand += Packet("");
        for (int i = 0; i < kBurst / 1000; ++i) bytes += Frame(thousand, true);
    } else {
        for (int i = 0; i < kBurst; ++i) bytes += Frame(Packet(""), false);
    }
    return bytes + (inWebSocketFrames ? Frame(Packet("end"), masked) : Packet("end"));
}

TEST_F(HostilePeerTest, ABurstOfEmptyPacketsIsTakenAShareAPassOnEveryTransport) {
    struct Case {
        const char* what;
        // Makes the runner's side, starts the peer on `peer` and answers the socket whose data
        // events count.
        std::function<int(std::thread& peer)> start;
    } cases[] = {
        {"an engine server's TCP client",
         [this](std::thread& peer) {
             const int port = FreePort();
             const double server = Number("network_create_server", {Num(0), Num(port), Num(4)});
             peer = std::thread([port] {
                 Peer p = Peer::Connect(port);
                 p.Take(kHelloSize);
                 p.Send(Answer());
                 p.Take(kConfirmationSize);
                 p.Send(Burst(false, false));
                 p.Take(1);  // until the runner lets go
             });
             return Joined(server);
         }},
        {"an engine TCP client",
         [this](std::thread& peer) {
             auto listener = std::make_shared<Listener>();
             peer = std::thread([listener] {
                 Peer p = listener->Accept();
                 p.Send(std::string(kHandshakeHello, kHelloSize));
                 p.Take(kAnswerSize);
                 p.Send(Confirmation());
                 p.Send(Burst(false, false));
                 p.Take(1);
             });
             const double client = Number("network_create_socket", {Num(0)});
             Number("network_connect_async", {Num(client), Str("127.0.0.1"), Num(listener->port)});
             EXPECT_TRUE(Pump([&] { return Count(4) == 1; }));
             return int(client);
         }},
        {"an engine WebSocket server's client",
         [this](std::thread& peer) {
             const int port = FreePort();
             const double server = Number("network_create_server", {Num(6), Num(port), Num(4)});
             peer = std::thread([port] {
                 Peer p = Peer::Connect(port);
                 p.Send(kUpgradeRequest);
                 p.TakeHeaders();
                 p.Take(2 + kHelloSize);  // the hello in one server frame
                 p.Send(Frame(Answer(), true));
                 p.Take(2 + kConfirmationSize);
                 p.Send(Burst(true, true));
                 p.Take(1);
             });
             return Joined(server);
         }},
        {"an engine WebSocket client",
         [this](std::thread& peer) {
             auto listener = std::make_shared<Listener>();
             peer = std::thread([listener] {
                 Peer p = listener->Accept();
                 p.Send(UpgradeAnswerFor(p.TakeHeaders()));
                 p.Send(Frame(std::string(kHandshakeHello, kHelloSize), false));
                 p.Take(2 + 4 + kAnswerSize);  // the answer in one masked client frame
                 p.Send(Frame(Confirmation(), false));
                 p.Send(Burst(true, false));
                 p.Take(1);
             });
             const double client = Number("network_create_socket", {Num(6)});
             const std::string url = "ws://127.0.0.1:" + std::to_string(listener->port) + "/";
             Number("network_connect_async", {Num(client), Str(url.c_str()), Num(0)});
             EXPECT_TRUE(Pump([&] { return Count(4) == 1; }));
             return int(client);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        events.clear();
        last.clear();
        mostInAPass = 0;
        std::thread peer;
        const int id = c.start(peer);
        ASSERT_GE(id, 0);
        EXPECT_EQ(PassesUntil(id, kBurst + 1), kBurst + 1);
        EXPECT_EQ(last, "end");
        EXPECT_EQ(mostInAPass, kNetworkMessagesPerPass);  // the share was used, not the whole burst
        Network_ResetTable();  // the peer's last read ends with the connection
        peer.join();
    }
}

// Peers that announce the largest packet and send most of it: together they may hold no more
// than the budget; the one that would go past it is dropped, and the server goes on.
TEST_F(HostilePeerTest, UnfinishedPacketsShareOneBudgetAndTheOneGoingPastItIsDropped) {
    const int port = FreePort();
    const double server = Number("network_create_server", {Num(0), Num(port), Num(8)});
    constexpr int kPeers = 6;
    constexpr size_t kSent = size_t(12) << 20;
    std::string announce(12, '\0');
    EnginePacket_WriteHeader(reinterpret_cast<uint8_t*>(announce.data()), uint32_t(kNetworkMaxMessage - 1));
    const std::string body = announce + std::string(kSent, 'p');
    std::atomic<int> finished{0};
    std::vector<std::thread> peers;
    for (int i = 0; i < kPeers; ++i)
        peers.emplace_back([&] {
            Peer p = Peer::Connect(port);
            p.Take(kHelloSize);
            p.Send(Answer());
            p.Take(kConfirmationSize);
            p.Send(body);
            ++finished;
            p.Take(1);
        });
    size_t mostHeld = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(20 * test_support::TimeScale());
    int quietPasses = 0;
    while ((finished < kPeers || quietPasses < 200) && std::chrono::steady_clock::now() < end) {
        Network_Process();
        Collect();
        mostHeld = std::max(mostHeld, Network_HeldBytes());
        quietPasses = finished == kPeers ? quietPasses + 1 : 0;
        ::usleep(200);
    }
    EXPECT_LE(mostHeld, kNetworkHeldBudget);
    EXPECT_GT(mostHeld, kNetworkHeldBudget / 2);  // they did fill it
    EXPECT_TRUE(Logged("more held than the budget allows"));
    EXPECT_GE(Count(2, int(server)), 1);  // the game heard of the dropped one
    // Still serving.
    const double client = Number("network_create_socket", {Num(0)});
    Number("network_connect_async", {Num(client), Str("127.0.0.1"), Num(port)});
    EXPECT_TRUE(Pump([&] { return Count(4) == 1 && Of(4)[0].succeeded == 1; }));
    Network_ResetTable();
    for (std::thread& p : peers) p.join();
    EXPECT_EQ(Network_HeldBytes(), 0u);
}

// An upgrade request that arrives in pieces is read until its blank line, then answered.
TEST_F(HostilePeerTest, AnUpgradeRequestInPiecesIsAnsweredWhenWhole) {
    const int port = FreePort();
    const double server = Number("network_create_server_raw", {Num(6), Num(port), Num(4)});
    Peer p = Peer::Connect(port);
    const std::string request = kUpgradeRequest;
    for (size_t at = 0; at < request.size(); at += 40) {
        p.Send(request.substr(at, 40));
        Pump([] { return false; }, 20);
    }
    ASSERT_TRUE(Pump([&] { return Count(1, int(server)) == 1; }));
    EXPECT_EQ(p.TakeHeaders().rfind("HTTP/1.1 101 Switching Protocols\r\n", 0), 0u);
    // And frames that follow it at once are the client's first messages.
    p.Send(Frame("first", true, 1) + Frame("second", true, 2));
    ASSERT_TRUE(Pump([&] { return Count(3) == 2; }));
    EXPECT_EQ(Of(3)[0].bytes, "first");
    EXPECT_EQ(Of(3)[0].messageType, 2);
    EXPECT_EQ(Of(3)[1].bytes, "second");
}

// Whole messages a server sends in one burst, more than the largest message together, are all
// delivered (a share a pass), none judged a flood.
TEST_F(HostilePeerTest, ABurstOfWholeWebSocketMessagesPastTheMessageBoundIsAllDelivered) {
    constexpr int kMessages = 20000;
    const std::string kilobyte(1024, 'k');
    static_assert(size_t(kMessages) * 1024 > kNetworkMaxMessage);
    Listener listener;
    std::thread peer([&] {
        Peer p = listener.Accept();
        p.Send(UpgradeAnswerFor(p.TakeHeaders()));
        std::string burst;
        for (int i = 0; i < kMessages; ++i) burst += Frame(kilobyte, false);
        p.Send(burst + Frame("end", false));
        p.Take(1);
    });
    const double client = Number("network_create_socket", {Num(6)});
    const std::string url = "ws://127.0.0.1:" + std::to_string(listener.port) + "/";
    Number("network_connect_raw_async", {Num(client), Str(url.c_str()), Num(0)});
    ASSERT_TRUE(Pump([&] { return Count(4) == 1 && Of(4)[0].succeeded == 1; }));
    EXPECT_EQ(PassesUntil(int(client), kMessages + 1), kMessages + 1);
    EXPECT_EQ(last, "end");
    EXPECT_FALSE(Logged("flood"));
    Network_ResetTable();
    peer.join();
}

// A server that floods pings and reads nothing back: the client owes it a pong a ping, and once
// it owes past its bound (what the sockets between them take aside) it drops the server and says
// so to the game, instead of queueing pongs without end.
TEST_F(HostilePeerTest, AServerThatPingsAndReadsNothingIsDroppedOnceItIsOwedTooMuch) {
    Listener listener;
    std::atomic<bool> stop{false};
    std::thread peer([&] {
        Peer p = listener.Accept();
        p.Send(UpgradeAnswerFor(p.TakeHeaders()));
        std::string pings;
        for (int i = 0; i < 10000; ++i) pings += Frame("", false, 9);
        // Until the client lets go (or far more than any socket takes aside).
        for (int batch = 0; batch < 2000 && !stop && p.Send(pings); ++batch) {
        }
    });
    const double client = Number("network_create_socket", {Num(6)});
    const std::string url = "ws://127.0.0.1:" + std::to_string(listener.port) + "/";
    Number("network_connect_raw_async", {Num(client), Str(url.c_str()), Num(0)});
    ASSERT_TRUE(Pump([&] { return Count(4) == 1 && Of(4)[0].succeeded == 1; }));
    EXPECT_TRUE(Pump([&] { return Count(2, int(client)) == 1; }, 20000));
    EXPECT_TRUE(Logged("pings answered past the bound: the peer reads nothing"));
    stop = true;
    Network_ResetTable();
    peer.join();
}

// Silent connections on a runner's clock of the test's own.
class SilentPeerTest : public HostilePeerTest {
protected:
    void SetUp() override { SetUpWith(&clock); }
    void TearDown() override {
        g_RunnerOptions.networkIdleSeconds = kNetworkIdleDefaultSeconds;
        HostilePeerTest::TearDown();
    }
    // A few passes, for what the peer sent to arrive.
    void Passes() { Pump([] { return false; }, 30); }
    FakeClock clock;
};

TEST_F(SilentPeerTest, ConnectionsThatNeverSpeakAreDroppedAndFreeTheirSlot) {
    struct Case {
        const char* what;
        int type;
        bool raw;
        int idleSeconds;            // "-networkidle" (-1: not given)
        int64_t keptUntilSeconds;   // still connected this long after accepting
        int64_t goneBySeconds;      // dropped by then (0: never)
    } cases[] = {
        {"engine server: no handshake answer", 0, false, 0, 4, 6},
        {"WebSocket server: no upgrade request", 6, false, 0, 4, 6},
        {"raw server with an idle bound", 0, true, 30, 29, 31},
        {"raw server with the default bound", 0, true, -1, kNetworkIdleDefaultSeconds - 1, kNetworkIdleDefaultSeconds + 1},
        {"raw server with the bound off", 0, true, 0, 3600, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Network_ResetTable();
        g_RunnerOptions.networkIdleSeconds = c.idleSeconds < 0 ? RunnerOptions().networkIdleSeconds : c.idleSeconds;
        const int port = FreePort();
        Number(c.raw ? "network_create_server_raw" : "network_create_server", {Num(c.type), Num(port), Num(1)});
        const int64_t start = Timing_Time();
        Peer silent = Peer::Connect(port);
        Passes();
        clock.Set(start + c.keptUntilSeconds * 1000000);
        Passes();
        EXPECT_FALSE(silent.Closed());
        if (c.goneBySeconds == 0) continue;
        clock.Set(start + c.goneBySeconds * 1000000);
        Passes();
        EXPECT_TRUE(silent.Closed());
        // The slot is free again: the next client is taken (greeted, on an engine server).
        Peer next = Peer::Connect(port);
        Passes();
        if (c.type == 0 && !c.raw) {
            EXPECT_EQ(next.Take(kHelloSize), std::string(kHandshakeHello, kHelloSize));
        }
        EXPECT_FALSE(next.Closed());
    }
}

TEST_F(SilentPeerTest, ARawClientThatKeepsTalkingIsNotIdle) {
    g_RunnerOptions.networkIdleSeconds = 30;
    const int port = FreePort();
    const double server = Number("network_create_server_raw", {Num(0), Num(port), Num(1)});
    Peer talker = Peer::Connect(port);
    Passes();
    for (int minute = 1; minute <= 4; ++minute) {
        clock.Advance(20 * 1000000);
        talker.Send("still here");
        Passes();
        EXPECT_FALSE(talker.Closed()) << minute;
    }
    EXPECT_EQ(Count(2, int(server)), 0);
}

// A synchronous connection whose peer reads nothing, its send time-out none (for as long as it
// takes): a quit request ends network_send_raw's wait for room, what went answered. (Should it
// wait, the test's peer reads everything after a while, so that the send ends and the test tells.)
TEST_F(HostilePeerTest, AQuitRequestEndsASendsWaitForAPeerThatReadsNothing) {
    QuitWake_Lower();
    Listener listener;
    const double socket = Number("network_create_socket", {Num(0)});
    ASSERT_EQ(Number("network_connect_raw", {Num(socket), Str("127.0.0.1"), Num(listener.port)}), 0);
    Peer peer = listener.Accept();
    ASSERT_GE(peer.fd_, 0);
    Number("network_set_timeout", {Num(socket), Num(0), Num(0)});
    const std::string bytes(32 << 20, 'n');  // far more than the connection holds
    const RValue buffer = BufferOf(bytes);
    std::mutex lock;
    std::condition_variable changed;
    bool returned = false, drained = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> hold(lock);
        if (changed.wait_for(hold, std::chrono::seconds(30), [&] { return returned; })) return;
        drained = true;
        hold.unlock();
        while (!peer.Take(1 << 20).empty()) {
        }
    });
    QuitWake_Raise();
    const double sent = Number("network_send_raw", {Num(socket), buffer, Num(double(bytes.size()))});
    {
        std::lock_guard<std::mutex> hold(lock);
        returned = true;
    }
    changed.notify_one();
    Call("network_destroy", {Num(socket)});
    watchdog.join();
    EXPECT_FALSE(drained) << "the send waited for the peer";
    EXPECT_GT(sent, 0);
    EXPECT_LT(sent, double(bytes.size()));
    QuitWake_Lower();
}

// Peers that answer a byte a second: a synchronous connect gives up within its bound on the
// runner's clock (here one that moves a twentieth of a second at every reading, and as far as
// each sleep asks), and says so.
class TricklingPeerTest : public HostilePeerTest {
protected:
    void SetUp() override {
        SetUpWith(&clock);
        Timing_SetSleepFunction([](int64_t microseconds) { Clock()->Advance(microseconds); });
        Clock() = &clock;
    }
    void TearDown() override {
        Timing_SetSleepFunction(nullptr);
        Clock() = nullptr;
        HostilePeerTest::TearDown();
    }
    static FakeClock*& Clock() {
        static FakeClock* current = nullptr;
        return current;
    }
    FakeClock clock{0, 50000};
};

TEST_F(TricklingPeerTest, SynchronousConnectsGiveUpWithinAFewSecondsOfTheRunnersClock) {
    struct Case {
        const char* what;
        int type;
        const char* connect;
        std::string trickle;  // what the peer sends a byte a second
        bool url;
    } cases[] = {
        {"engine TCP connect, the hello", 0, "network_connect", std::string(kHandshakeHello, kHelloSize), false},
        {"WebSocket connect, the upgrade answer", 6, "network_connect_raw",
         "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Listener listener;
        std::atomic<bool> stop{false};
        std::thread peer([&] {
            Peer p = listener.Accept();
            for (size_t i = 0; i < c.trickle.size() && !stop; ++i) {
                p.Send(c.trickle.substr(i, 1));
                for (int tenth = 0; tenth < 10 && !stop; ++tenth) ::usleep(100000);
            }
        });
        const double socket = Number("network_create_socket", {Num(c.type)});
        const std::string url = "ws://127.0.0.1:" + std::to_string(listener.port) + "/";
        const int64_t start = Timing_Time();
        EXPECT_EQ(Number(c.connect, {Num(socket), Str(c.url ? url.c_str() : "127.0.0.1"), Num(c.url ? 0 : listener.port)}), -1);
        const int64_t waited = Timing_Time() - start;
        EXPECT_LE(waited, int64_t(kNetworkHandshakeLimitMs) * 1000 + 500000);
        EXPECT_GE(waited, int64_t(kNetworkHandshakeLimitMs) * 1000);
        stop = true;
        peer.join();
    }
}

}  // namespace hostile_peers_test
