// The rollback module's process-wide state, shared by the built-ins, the frame callback and the
// session listener (main thread only, no lock), and the records it holds.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "runner/platform/random.h"
#include "runner/rollback/lib/session.h"

class QZObjectBase;

struct PlayerInfo {
    int32_t index = 0;
    std::string name;
    std::string avatarUrl;
    int32_t avatarSprite = -1;
    std::string status;
    bool isGuest = false;
    std::string userId;
};

constexpr int32_t kPrefsBytes = 800;

struct PreferencesRecord {
    uint32_t size = 0;
    bool valid = false;
    uint8_t data[kPrefsBytes] = {};
};

enum RollbackSessionType : int32_t {
    kSessionSinglePlayer = 0,
    kSessionSyncTest = 1,
    kSessionMultiplayer = 2,
    kSessionNone = 3,
};

struct RollbackState {
    bool gameCreated = false;
    bool resetRequested = false;
    bool connected = false;
    bool gameRunning = false;
    int32_t numPlayers = 0;
    std::map<int32_t, PlayerInfo> players;
    int32_t localPlayer = -1;
    int32_t inputFrameDelay = -1;
    int32_t extraNetworkLatency = 0;
    int32_t playerObject = -1;
    std::string playerLayer;
    int32_t sessionType = kSessionNone;
    bool displayEvents = true;
    bool useRandomInput = true;
    bool useManualStart = false;
    bool useLateJoin = false;
    bool usePlayerPrefs = false;
    PreferencesRecord defaultPrefs;
    std::map<int32_t, PreferencesRecord> playerPrefs;
    int64_t currentFrame = 0;
    int64_t eventId = 0;
    // Rooted while held (rollback_state.cpp keeps it in the collector's view).
    QZObjectBase* eventParam = nullptr;
    std::unique_ptr<Rollback::Session> session;
    std::string apiHost = "api.rollback.localhost";
    bool createPlayers = true;
    bool startEventSent = false;
    bool lateJoined = false;
    std::map<int32_t, int32_t> playerObjects;
    RandomState randomState = {};
    int64_t waitUntil = 0;
    int32_t sessionSeed = 0;
};

RollbackState& Rollback_State();
// Sets eventParam, keeping the struct alive while it is held.
void Rollback_SetEventParam(QZObjectBase* param);
// A new empty script struct (the event parameters and player lookups).
QZObjectBase* Rollback_NewStruct();
// Everything back to the start values (tests; the runner's relaunch).
void Rollback_ResetState();
