// Two runners' sessions in one process, each with its own game, playing each other over UDP on
// loopback through a relay that delays and loses datagrams: both agree on the state of every
// frame, rolling back where their predictions of the other's input were wrong.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "runner/rollback/lib/peer_backend.h"
#include "runner/network/reliable_udp.h"
#include "runner/rollback/lib/udp_peer_transport.h"
#include "tests/instance/frame_fixture.h"
#include "tests/rollback/counter_game.h"

namespace rollback_test {
namespace {

// Holds each datagram for a number of ticks and loses some, before the real send.
class LossyTransport final : public PeerTransport {
public:
    LossyTransport(std::unique_ptr<PeerTransport> inner, int32_t latency, int32_t loseEvery)
        : inner_(std::move(inner)), latency_(latency), loseEvery_(loseEvery) {}
    bool Send(const uint8_t* bytes, size_t size) override {
        if (++sent_ % loseEvery_ == 0) return true;  // lost on the way
        // Every third datagram takes one tick longer, so some overtake others.
        queue_.push_back({tick_ + latency_ + (sent_ % 3 == 0 ? 1 : 0), std::vector<uint8_t>(bytes, bytes + size)});
        return true;
    }
    long Receive(uint8_t* into, size_t capacity) override { return inner_->Receive(into, capacity); }
    void Tick() {
        ++tick_;
        for (auto it = queue_.begin(); it != queue_.end();) {
            if (it->due > tick_) {
                ++it;
                continue;
            }
            inner_->Send(it->bytes.data(), it->bytes.size());
            it = queue_.erase(it);
        }
    }

private:
    struct Held {
        int64_t due;
        std::vector<uint8_t> bytes;
    };
    std::unique_ptr<PeerTransport> inner_;
    int32_t latency_, loseEvery_;
    int64_t tick_ = 0, sent_ = 0;
    std::deque<Held> queue_;
};

// One runner: its game, its session, its link.
struct Runner {
    CounterGame game;
    Rollback::Session session;
    PeerBackend* backend = nullptr;
    LossyTransport* link = nullptr;
    int32_t player = 0;

    bool Running() const { return game.Count(kEventRunning) > 0; }
    void Tick() {
        session.Poll();
        if (Running()) {
            // Each player's input depends only on the frame it is given for.
            const uint8_t input = uint8_t(backend->Frame() * 7 + player * 13 + (backend->Frame() / 5) % 3);
            if (session.AddLocalInput(player, &input, 1) == kSessionOk) game.Step();
        }
        link->Tick();
    }
};

class PeerSessionTest : public frame_test::FrameWorld {};

TEST_F(PeerSessionTest, TwoRunnersAgreeFrameByFrameThroughLatencyAndLoss) {
    Runner a, b;
    auto udpA = std::make_unique<UdpPeerTransport>(0, "127.0.0.1", 0);
    auto udpB = std::make_unique<UdpPeerTransport>(0, "127.0.0.1", 0);
    ASSERT_TRUE(udpA->Ok() && udpB->Ok());
    udpA->SetPeer("127.0.0.1", udpB->LocalPort());
    udpB->SetPeer("127.0.0.1", udpA->LocalPort());
    Runner* runners[] = {&a, &b};
    std::unique_ptr<PeerTransport> links[] = {std::move(udpA), std::move(udpB)};
    for (int32_t p = 0; p < 2; ++p) {
        Runner& r = *runners[p];
        r.player = p;
        r.game.session = &r.session;
        r.game.players = 2;
        auto lossy = std::make_unique<LossyTransport>(std::move(links[p]), 4, 4 + p);  // 4 ticks late, 1 in 4 or 5 lost
        r.link = lossy.get();
        auto backend = std::make_unique<PeerBackend>(&r.game, p, 1, std::move(lossy));
        r.backend = backend.get();
        r.session.StartWith(std::move(backend));
    }
    for (int32_t tick = 0; tick < 20000; ++tick) {
        a.Tick();
        b.Tick();
        if (a.session.GetCurrentFrame() >= 600 && b.session.GetCurrentFrame() >= 600) break;
    }
    ASSERT_GE(a.session.GetCurrentFrame(), 600);
    ASSERT_GE(b.session.GetCurrentFrame(), 600);
    EXPECT_GT(a.backend->Rollbacks() + b.backend->Rollbacks(), 0);  // the latency made predictions fail
    int32_t compared = 0;
    for (int32_t f = 1; f <= 600; ++f) {
        ASSERT_TRUE(a.game.history.count(f) && b.game.history.count(f)) << f;
        EXPECT_EQ(a.game.history[f], b.game.history[f]) << "frame " << f;
        compared += a.game.history[f] == b.game.history[f];
    }
    EXPECT_EQ(compared, 600);
    RecordProperty("rollbacks", a.backend->Rollbacks() + b.backend->Rollbacks());
    EXPECT_EQ(a.game.Count(kEventConnected), 1);
}

// A plain UDP socket on loopback, to send what the test writes by hand.
class HandSocket {
public:
    HandSocket() {
        fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t n = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
        port = ntohs(a.sin_port);
    }
    ~HandSocket() { ::close(fd); }
    // A sealed data datagram with the id, as a transport sends it.
    void SendSealed(int32_t toPort, uint32_t id, const std::string& payload) const {
        std::vector<uint8_t> packet(kReliableHeaderSize + payload.size());
        std::memcpy(packet.data() + kReliableHeaderSize, payload.data(), payload.size());
        ReliableUDP_Seal(packet.data(), packet.size(), 1, id);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(uint16_t(toPort));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::sendto(fd, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    int fd = -1;
    int32_t port = 0;
};

// The next datagram the transport hears (empty when none comes within some 20 s: a bound on a
// hang, since each case waits for a datagram that is sent).
std::string Heard(UdpPeerTransport& t) {
    uint8_t bytes[256];
    for (int i = 0; i < 20000; ++i) {
        const long n = t.Receive(bytes, sizeof bytes);
        if (n >= 0) return std::string(reinterpret_cast<const char*>(bytes), size_t(n));
        ::usleep(1000);
    }
    return {};
}

// Only the partner is heard: a third party's datagram, however plausible its id, is dropped, and
// no single datagram (the partner's own either) moves the window of ids past the partner's next.
// Each refused datagram is followed by one of the partner's, which must be what is heard.
TEST(UdpPeerTransportTest, OnlyThePartnersDatagramsAreHeardAndNoneMovesTheWindowAlone) {
    UdpPeerTransport transport(0, "127.0.0.1", 0);
    ASSERT_TRUE(transport.Ok());
    HandSocket partner, stranger;
    transport.SetPeer("localhost", partner.port);
    struct Case {
        const char* what;
        const HandSocket* from;
        uint32_t id;
        bool heard;
    } cases[] = {
        {"the partner's first", &partner, 1, true},
        {"a stranger's, with the next id", &stranger, 2, false},
        {"a stranger's, far ahead", &stranger, 1000000, false},
        {"the partner's, further ahead than the window", &partner, 1 + 5000, false},
        {"the partner's next", &partner, 2, true},
        {"a repeat", &partner, 2, false},
        {"the partner's, ahead within the window", &partner, 4000, true},
        {"the partner's, late but within the window", &partner, 3, true},
    };
    uint32_t marker = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.from->SendSealed(transport.LocalPort(), c.id, c.what);
        if (c.heard) {
            EXPECT_EQ(Heard(transport), c.what);
            continue;
        }
        partner.SendSealed(transport.LocalPort(), ++marker, "marker");
        EXPECT_EQ(Heard(transport), "marker");
    }
}

}  // namespace
}  // namespace rollback_test
