// The ring of the last 22 saved game states: saved, checksummed and loaded through the session
// listener, never looked into except to checksum their bytes.
#pragma once

#include <cstdint>
#include <memory>

#include "runner/rollback/lib/game_input.h"

class SessionListener;

struct SavedState {
    uint8_t* state = nullptr;  // from the listener; released only through SessionListener::Free
    int32_t stateSize = 0;
    uint8_t* instances = nullptr;
    int32_t instancesSize = 0;
    int32_t frame = 0;
    uint32_t checksum = 0;
};

struct SavedStateRing {
    static constexpr int32_t kLength = 22;
    SavedState frames[kLength];
    int32_t lastSaved = -1;
};

struct SyncConfig {
    SessionListener* listener = nullptr;
    int32_t frameCount = 0;
    int32_t players = 0;
    int32_t inputSize = 0;
};

// A Fletcher-style sum over little-endian 16-bit words (sign-extended), reduced every 360 words.
uint32_t Sync_Checksum(const uint8_t* bytes, int32_t length);

class Sync {
public:
    Sync() = default;
    virtual ~Sync();
    Sync(const Sync&) = delete;
    Sync& operator=(const Sync&) = delete;

    void Configure(const SyncConfig& config);
    void SaveState();
    void NextFrame() {
        ++frameCount;
        SaveState();
    }
    // False (after the library's check has reported) when the ring no longer holds the frame.
    bool LoadState(int32_t frame);
    SavedState& LastSavedState() { return saved_.frames[Slot(saved_.lastSaved)]; }
    const SavedStateRing& Ring() const { return saved_; }
    int32_t PlayerRings() const { return players_; }

    int32_t frameCount = 0;

private:
    static int32_t Slot(int32_t frame) { return ((frame % SavedStateRing::kLength) + SavedStateRing::kLength) % SavedStateRing::kLength; }
    void Release(SavedState& entry);
    SessionListener* listener_ = nullptr;
    SyncConfig config_;
    SavedStateRing saved_;
    std::unique_ptr<PlayerInputRing[]> rings_;
    int32_t players_ = 0;
};
