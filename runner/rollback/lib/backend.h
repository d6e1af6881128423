// The backends a session runs: the abstract Backend with its result codes, and the single-player
// backend (one local player, no rollback). The sync test is sync_test_backend.h, the two-peer
// backend peer_backend.h.
#pragma once

#include <cstdint>

#include "runner/rollback/lib/game_input.h"

class SessionListener;

enum SessionResult : int32_t {
    kSessionOk = 0,
    kSessionNoBackend = 1,
    kSessionPlayerOutOfRange = 3,
    kSessionNotSupported = 5,
    kSessionNotStarted = 6,
    kSessionNotAllowedNow = 11,
    kSessionPrefsTooLarge = 14,
};

// The events the backends send.
enum SessionEventCode : int32_t {
    kEventConnected = 1000,
    kEventSynchronizing = 1001,
    kEventSynchronized = 1002,
    kEventRunning = 1003,
    kEventDisconnected = 1004,
    kEventTimeSync = 1005,
    kEventInterrupted = 1006,
    kEventResumed = 1007,
    kEventChat = 1013,
    kEventPrefs = 1014,
};

constexpr int32_t kSessionPrefsMaxBytes = 800;
constexpr int32_t kSessionChatBytes = 128;

struct PlayerRecord {
    int32_t type = 0;    // 0 the local player, 1 any other
    int32_t number = 1;  // from 1
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual int32_t DoPoll() { return kSessionOk; }
    virtual int32_t AddPlayer(const PlayerRecord& player, int32_t* handle) = 0;
    virtual int32_t AddLocalInput(int32_t handle, const uint8_t* bytes, int32_t count) = 0;
    // The inputs of every player for the next frame, player 0 first, count bytes each.
    virtual int32_t SyncInput(uint8_t* buffer, int32_t count, int32_t* flags) = 0;
    virtual int32_t AdvanceFrame() { return kSessionOk; }
    virtual int32_t SetInputFrameDelay(int32_t) { return kSessionNotSupported; }
    virtual int32_t SetRandomInput(bool) { return kSessionNotSupported; }
    virtual int32_t SyncOnFrame(bool) { return kSessionNotSupported; }
    virtual int32_t ManualStart() { return kSessionNotSupported; }
    virtual int32_t Chat(const char*, int32_t) { return kSessionNotSupported; }
    virtual int32_t SetPlayerPrefs(const uint8_t*, uint32_t, int32_t) { return kSessionNotSupported; }
    virtual int32_t SetPrefs(const uint8_t*, uint32_t) { return kSessionNotSupported; }
    virtual int32_t SetExtraNetworkLatency(int32_t) { return kSessionNotSupported; }
    virtual int32_t GetCurrentFrame() { return -1; }
    virtual void GetStats(uint32_t*) {}
};

// The start conditions and preference and chat events both local backends share.
class LocalStart {
public:
    LocalStart(SessionListener* listener, bool manualStart, bool prefsRequired)
        : listener_(listener), manualStartRequired_(manualStart), prefsRequired_(prefsRequired) {}
    // Sends event 1003 once no start condition is pending.
    void Poll();
    int32_t ManualStart();
    int32_t SetPrefs(const uint8_t* data, uint32_t count, int32_t player);
    int32_t Chat(const char* text, int32_t recipient);
    bool Started() const { return started_; }

private:
    SessionListener* listener_;
    bool manualStartRequired_;
    bool prefsRequired_;
    bool started_ = false;
    bool prefsSet_ = false;
    bool manualStartGiven_ = false;
};

class SinglePlayerBackend final : public Backend {
public:
    SinglePlayerBackend(SessionListener* listener, bool manualStart, bool prefsRequired)
        : start_(listener, manualStart, prefsRequired) {}
    int32_t DoPoll() override {
        start_.Poll();
        return kSessionOk;
    }
    int32_t AddPlayer(const PlayerRecord& player, int32_t* handle) override;
    int32_t AddLocalInput(int32_t handle, const uint8_t* bytes, int32_t count) override;
    int32_t SyncInput(uint8_t* buffer, int32_t count, int32_t* flags) override;
    int32_t AdvanceFrame() override;
    int32_t SyncOnFrame(bool) override { return kSessionOk; }
    int32_t ManualStart() override { return start_.ManualStart(); }
    int32_t Chat(const char* text, int32_t recipient) override { return start_.Chat(text, recipient); }
    int32_t SetPrefs(const uint8_t* data, uint32_t count) override { return start_.SetPrefs(data, count, 0); }
    int32_t GetCurrentFrame() override { return currentFrame_; }

private:
    LocalStart start_;
    int32_t currentFrame_ = -1;
    uint8_t input_[kGameInputMaxBytes] = {};
};
