// Two runners' sessions in one process, each with its own game, playing each other over UDP on
// loopback through a relay that delays and loses datagrams: both agree on the state of every
// frame, rolling back where their predictions of the other's input were wrong.
#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "runner/rollback/lib/peer_backend.h"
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

}  // namespace
}  // namespace rollback_test
