// Two players on two machines: each simulates at once with its own input and a prediction of the
// other's (the last input it confirmed), sends its inputs every poll (all those the other has not
// yet confirmed, so a lost datagram costs nothing), and when a confirmed input differs from the
// prediction it loads the saved state of that frame and simulates forward again. A player never
// runs more than kMaxPrediction frames past the other's confirmed input.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>

#include "runner/rollback/lib/backend.h"
#include "runner/rollback/lib/sync.h"

// The datagrams between the two players; Receive answers the size, or -1 when nothing waits.
class PeerTransport {
public:
    virtual ~PeerTransport() = default;
    virtual bool Send(const uint8_t* bytes, size_t size) = 0;
    virtual long Receive(uint8_t* into, size_t capacity) = 0;
};

// AddLocalInput's answer while the other player's inputs lag too far behind.
constexpr int32_t kSessionPredictionThreshold = 8;

class PeerBackend final : public Backend {
public:
    static constexpr int32_t kMaxPrediction = 8;
    PeerBackend(SessionListener* listener, int32_t localPlayer, int32_t inputSize, std::unique_ptr<PeerTransport> transport);

    int32_t DoPoll() override;
    int32_t AddPlayer(const PlayerRecord& player, int32_t* handle) override;
    int32_t AddLocalInput(int32_t handle, const uint8_t* bytes, int32_t count) override;
    int32_t SyncInput(uint8_t* buffer, int32_t count, int32_t* flags) override;
    int32_t AdvanceFrame() override;
    int32_t SetInputFrameDelay(int32_t frames) override;
    int32_t SyncOnFrame(bool) override { return kSessionOk; }
    // The last frame whose inputs of both players are confirmed.
    int32_t GetCurrentFrame() override;

    int32_t Frame() const { return frame_; }
    int32_t Rollbacks() const { return rollbacks_; }

private:
    using Input = std::array<uint8_t, kGameInputMaxBytes>;
    void Receive();
    void SendInputs();
    void Rollback(int32_t toFrame);
    Input RemoteFor(int32_t frame) const;

    SessionListener* listener_;
    std::unique_ptr<PeerTransport> transport_;
    Sync sync_;
    int32_t local_;
    int32_t inputSize_;
    int32_t delay_ = 2;
    bool started_ = false;
    bool helloAcknowledged_ = false;
    bool peerSeen_ = false;
    bool rollingBack_ = false;
    int32_t frame_ = 0;            // the frame to simulate next
    int32_t localAdded_ = -1;      // the last frame a local input was added for
    int32_t remoteConfirmed_ = -1; // the other's inputs are known up to here, contiguous
    int32_t remoteAck_ = -1;       // the other has confirmed our inputs up to here
    int32_t firstWrong_ = -1;      // the earliest simulated frame whose prediction was wrong
    int32_t rollbacks_ = 0;
    std::map<int32_t, Input> localInputs_, remoteInputs_, predicted_;
};
