// The sync test: one machine simulates every player, and every frame from the second on is
// simulated again: saved, rolled back a number of frames (the check distance, one unless the
// session asks for more) and run forward again with the same inputs, each frame's checksum
// compared with its first run's. A mismatch is reported on standard output and through the
// listener's state log and comparison, and the library's debugger break; the game goes on.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "runner/rollback/lib/backend.h"
#include "runner/rollback/lib/sync.h"

class SyncTestBackend final : public Backend {
public:
    static constexpr int32_t kMaxPlayers = 4;
    // The ring keeps 22 states: a rollback reaches at most 21 frames back.
    static constexpr int32_t kMaxCheckDistance = SavedStateRing::kLength - 1;
    SyncTestBackend(SessionListener* listener, int32_t players, int32_t inputSize, bool manualStart, bool prefsRequired,
                    int32_t checkDistance = 1);

    int32_t DoPoll() override {
        start_.Poll();
        return kSessionOk;
    }
    int32_t AddPlayer(const PlayerRecord& player, int32_t* handle) override;
    int32_t AddLocalInput(int32_t handle, const uint8_t* bytes, int32_t count) override;
    int32_t SyncInput(uint8_t* buffer, int32_t count, int32_t* flags) override;
    int32_t AdvanceFrame() override;
    int32_t SetRandomInput(bool on) override {
        randomInput_ = on;
        return kSessionOk;
    }
    int32_t SyncOnFrame(bool) override {
        syncOnFrameMark_ = sync_.frameCount;
        return kSessionOk;
    }
    int32_t ManualStart() override { return start_.ManualStart(); }
    int32_t Chat(const char* text, int32_t recipient) override { return start_.Chat(text, recipient); }
    int32_t SetPlayerPrefs(const uint8_t* data, uint32_t count, int32_t player) override {
        return start_.SetPrefs(data, count, player);
    }
    int32_t SetPrefs(const uint8_t* data, uint32_t count) override { return start_.SetPrefs(data, count, 0); }
    int32_t GetCurrentFrame() override;

    // Frames whose two runs disagreed so far (a diagnostic; each was reported when found).
    int32_t Mismatches() const { return mismatches_; }

private:
    SessionListener* listener_;
    LocalStart start_;
    Sync sync_;
    int32_t players_;
    int32_t inputSize_;
    int32_t syncOnFrameMark_ = -1;
    bool rollingBack_ = false;
    bool randomInput_ = true;
    // The first run of one frame: its checksum, the inputs that made it and a copy of its state.
    struct FirstRun {
        int32_t frame = 0;
        uint32_t checksum = 0;
        GameInput inputs[kMaxPlayers];
        std::vector<uint8_t> state;
    };
    // Runs frames from the state of `from` up to `frame` again, comparing each with its first run.
    void CheckFrom(int32_t from, int32_t frame);
    const FirstRun* FirstRunOf(int32_t frame) const;

    int32_t checkDistance_;
    // The frame a rollback may reach back to: none before it is verified (it follows a
    // sync-on-frame mark, or the start).
    int32_t floor_ = 0;
    GameInput current_[kMaxPlayers];
    GameInput last_[kMaxPlayers];
    // While rolling back: the inputs of the frame being run again.
    const GameInput* rerunInputs_ = nullptr;
    std::deque<FirstRun> firstRuns_;
    int32_t mismatches_ = 0;
};
