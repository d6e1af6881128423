// The one record everything outside the session library reaches it through: it owns the current
// backend and forwards to it; without a backend every operation answers 1 (the frame -1).
#pragma once

#include <cstdint>
#include <memory>

#include "runner/rollback/lib/backend.h"

class SessionListener;

namespace Rollback {

class Session {
public:
    int32_t StartSinglePlayer(SessionListener* listener, bool manualStart, bool prefsRequired);
    // A check distance above one rolls every frame back that many frames (at most 21) instead of one.
    int32_t StartSyncTest(SessionListener* listener, int32_t players, int32_t inputSize, bool manualStart,
                          bool prefsRequired, int32_t checkDistance = 1);
    // Installs a backend made by the caller (the two-peer backend); the previous one goes after.
    int32_t StartWith(std::unique_ptr<Backend> backend);

    int32_t Poll();
    int32_t AddPlayer(const PlayerRecord& player, int32_t* handle) {
        return backend_ ? backend_->AddPlayer(player, handle) : kSessionNoBackend;
    }
    int32_t AddLocalInput(int32_t handle, const uint8_t* bytes, int32_t count) {
        return backend_ ? backend_->AddLocalInput(handle, bytes, count) : kSessionNoBackend;
    }
    int32_t SyncInput(uint8_t* buffer, int32_t count, int32_t* flags) {
        return backend_ ? backend_->SyncInput(buffer, count, flags) : kSessionNoBackend;
    }
    int32_t AdvanceFrame() { return backend_ ? backend_->AdvanceFrame() : kSessionNoBackend; }
    int32_t SetInputFrameDelay(int32_t frames) {
        return backend_ ? backend_->SetInputFrameDelay(frames) : kSessionNoBackend;
    }
    int32_t SetRandomInput(bool on) { return backend_ ? backend_->SetRandomInput(on) : kSessionNoBackend; }
    int32_t SyncOnFrame(bool flag) { return backend_ ? backend_->SyncOnFrame(flag) : kSessionNoBackend; }
    int32_t ManualStart() { return backend_ ? backend_->ManualStart() : kSessionNoBackend; }
    int32_t SetPlayerPrefs(const uint8_t* data, uint32_t count, int32_t player) {
        return backend_ ? backend_->SetPlayerPrefs(data, count, player) : kSessionNoBackend;
    }
    int32_t SetPrefs(const uint8_t* data, uint32_t count) {
        return backend_ ? backend_->SetPrefs(data, count) : kSessionNoBackend;
    }
    int32_t SetExtraNetworkLatency(int32_t latency) {
        return backend_ ? backend_->SetExtraNetworkLatency(latency) : kSessionNoBackend;
    }
    int32_t GetCurrentFrame() { return backend_ ? backend_->GetCurrentFrame() : -1; }

    Backend* GetBackend() { return backend_.get(); }
    // Words 12 and 13: the instance bytes and the instance count of the last saved state.
    uint32_t statistics[16] = {};

private:
    std::unique_ptr<Backend> backend_;
};

}  // namespace Rollback
