/*
 * Runs a multiplayer session one callback at a time. Rollback_FrameCallback swaps in the
 * simulation's random generator, polls the session, gathers local input and lets
 * Rollback_AdvanceFrame step the game, then draws with the outside generator and swaps back at the
 * end. Rollback_AdvanceFrame is the one place where the frame counter goes up and where a pending
 * room change is let through or dropped. Shared state sits in Rollback_State(), and the host's
 * part of the work is reached through g_RollbackHostServices. A reset is only requested during a
 * frame and carried out at the start of the next callback.
 */
#include "runner/rollback/rollback_frame.h"

#include <memory>
#include <string>
#include <vector>

#include "runner/builtin/random_builtins.h"
#include "runner/instance/event_dispatch.h"
#include "runner/instance/instance.h"
#include "runner/instance/object_type.h"
#include "runner/instance/room_state.h"
#include "runner/platform/random.h"
#include "runner/platform/timing.h"
#include "runner/rollback/persistent_ref_check.h"
#include "runner/rollback/rollback_deserialize.h"
#include "runner/rollback/rollback_host_services.h"
#include "runner/rollback/rollback_input.h"
#include "runner/rollback/rollback_state.h"
#include "runner/room/layer.h"
#include "runner/room/room.h"
#include "runner/script/error/error.h"
#include "runner/script/value/instance_seam.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/ref_string.h"

// Each hook used in this file is tested for null before the call, so a host may leave any of them
// out.
RollbackHostServices g_RollbackHostServices;

namespace rollback_frame_cpp {

constexpr int32_t kStartEvent = 77;
constexpr const char kBeforeStart[] = "Managed object can't be changed before the game has started";
constexpr const char kDuringDraw[] = "Managed object can't be changed during the draw event";

void Call(void (*step)(void*), void* context) {
    if (step) step(context);
}

void* Context() { return g_RollbackHostServices.frameContext ? g_RollbackHostServices.frameContext() : nullptr; }

// The lock refusing managed-object changes, held for a scope with its reason.
struct LockScope {
    // The count lets scopes nest. The reason is overwritten here and not put back by the
    // destructor, so it means something only while the count is above zero.
    explicit LockScope(const char* reason) {
        ++g_ManagedObjectLock.writeLockCount;
        g_ManagedObjectLock.reason = reason;
    }
    ~LockScope() { --g_ManagedObjectLock.writeLockCount; }
};

// The simulation's generator in use, the outside one kept aside, and back.
void LoadSimulationRandom(RandomState* outside) {
    // The outside state must be captured before it is overwritten. Each load needs a matching
    // StoreSimulationRandom, or the simulation's progress is lost and the seed stays read-only.
    Random_GetState(outside);
    Random_SetState(Rollback_State().randomState);
    g_Rollback_SeedReadOnly = true;
}
void StoreSimulationRandom(const RandomState& outside) {
    // The reverse order: the advanced simulation state is saved first, then the outside one goes
    // back in.
    Random_GetState(&Rollback_State().randomState);
    g_Rollback_SeedReadOnly = false;
    Random_SetState(outside);
}

void SendStartEvent(bool firstStart, bool lateJoin) {
    RollbackState& s = Rollback_State();
    QZObjectBase* param = Rollback_NewStruct();
    param->AddNamedInt("num_players", s.numPlayers, 0);
    param->AddNamedInt("player_id", s.localPlayer, 0);
    param->AddNamedBool("first_start", firstStart, 0);
    param->AddNamedBool("late_join", lateJoin, 0);
    // The event id and parameter are set before the event is performed, so that handlers find them
    // in place.
    s.eventId = 0;
    Rollback_SetEventParam(param);
    PerformEventAll(EVENT_OTHER, kStartEvent);
}

// Falls back to the layer named "Instances" when no player layer was set; null when there is no
// current room.
CLayer* PlayerLayer() {
    RollbackState& s = Rollback_State();
    CRoom* room = Room_Current();
    if (!room) return nullptr;
    return Layer_FindByName(room, s.playerLayer.empty() ? "Instances" : s.playerLayer.c_str());
}

}  // namespace rollback_frame_cpp

void Rollback_ShowMessage(const char*) {}

// Sets flags only, because the caller may be running inside a session step. Rollback_AdvanceFrame
// stops once it sees the request, and the next Rollback_FrameCallback does the actual reset.
void Rollback_RequestReset() {
    RollbackState& s = Rollback_State();
    s.resetRequested = true;
    s.gameRunning = false;
}

// A player number that is not in the table is ignored, and no entry is made for it.
void Rollback_SetPlayerStatus(int32_t player, const char* status) {
    auto& players = Rollback_State().players;
    auto it = players.find(player);
    if (it != players.end()) it->second.status = status;
}

void Rollback_GameReset() {
    RollbackState& s = Rollback_State();
    DebugConsole_Output("Resetting the game state\n");
    s.session.reset();
    // The once-only steps are armed again: a new session will send its start event and create its
    // players. The defined player object and layer are not touched, so they carry over.
    s.createPlayers = true;
    s.startEventSent = s.gameCreated = s.resetRequested = false;
    s.connected = s.gameRunning = false;
    s.lateJoined = false;
    s.numPlayers = 0;
    s.playerObjects.clear();
    s.players.clear();
    s.localPlayer = -1;
    s.sessionSeed = 0;
    s.sessionType = kSessionNone;
    s.currentFrame = 0;
    s.eventId = 0;
    Rollback_SetEventParam(nullptr);
    s.usePlayerPrefs = false;
    s.defaultPrefs = PreferencesRecord{};
    s.playerPrefs.clear();
    if (g_RollbackHostServices.setFrameCallback) g_RollbackHostServices.setFrameCallback(nullptr);
    if (g_RollbackHostServices.setRollbackStarted) g_RollbackHostServices.setRollbackStarted(false);
    Rollback_ClearInputState();
}

void Rollback_ReleaseForRelaunch() {
    // The full reset goes first, while the state still holds the session, so that the host's frame
    // callback is removed as well. The lock is then replaced whole, which drops any count still
    // held.
    if (Rollback_State().gameCreated || Rollback_State().session) Rollback_GameReset();
    Rollback_ResetState();
    Rollback_ResetInput();
    g_ManagedObjectLock = ManagedObjectLock{};
    g_Rollback_SeedReadOnly = false;
}

void Rollback_CreatePlayerObject(CLayer* layer, int32_t player) {
    RollbackState& s = Rollback_State();
    DebugConsole_Output("Creating player object for player %d.\n", player);
    // -1 means the game makes its player objects itself, so this is a notice and not an error.
    if (s.playerObject == -1) {
        DebugConsole_Output(
            "If player objects are created manually, make sure they are managed or multiplayer may not work correctly.\n");
        return;
    }
    if (!Object_IsDefined(s.playerObject)) {
        DebugConsole_Output("Could not find the provided player object: %d.\n", s.playerObject);
        return;
    }
    CRoom* room = Room_Current();
    if (!room || !layer) return;
    CInstance* instance = CInstance::Create(s.playerObject, 0, 0);
    room->AddInstance(instance);
    instance->layerId = layer->id;
    room->PlaceOnLayer(instance);
    if (!(instance->instanceFlags & INSTANCE_MANAGED)) {
        Script_RuntimeError("Player objects must be managed when running multiplayer games.");
        return;
    }
    // Recorded only after the managed check, so a refused instance never becomes the player's
    // entry.
    s.playerObjects[player] = instance->id;
    auto it = s.players.find(player);
    const PlayerInfo* info = it == s.players.end() ? nullptr : &it->second;
    std::string name;
    if (info) {
        // The table entry gives the name. Without one, a single-player or sync-test session makes
        // it up, so player 0 becomes "local player 0"; other sessions raise an error.
        name = info->name;
    } else if (s.numPlayers == 1 || s.sessionType == kSessionSyncTest) {
        name = "local player " + std::to_string(player);
    } else {
        Script_RuntimeError("Failed to get user info for player_id %d.", player);
    }
    instance->SetStringMember("player_name", name.c_str(), 0);
    instance->AddNamedInt("player_id", player, 0);
    instance->AddNamedBool("player_local", player == s.localPlayer, 0);
    instance->SetStringMember("player_avatar_url", info ? info->avatarUrl.c_str() : "", 0);
    instance->AddNamedInt("player_avatar_sprite", info ? info->avatarSprite : 0, 0);
    instance->SetStringMember("player_type", info && info->isGuest ? "Guest" : "User", 0);
    instance->SetStringMember("player_user_id", info ? info->userId.c_str() : "", 0);
    RValue prefs;
    // Stays undefined when the player has no preferences record, so player_prefs exists on the
    // instance either way.
    prefs.InitUndefined();
    auto p = s.playerPrefs.find(player);
    if (p != s.playerPrefs.end()) Rollback_DecodePrefs(p->second, &prefs);
    instance->AddNamedValue("player_prefs", prefs, 0);
    prefs.Free();
    // The player variables are set before these two events, so pre-create and create code can
    // already read them. The created flag follows once both have run.
    PerformEventGuarded(instance, instance, EVENT_PRE_CREATE, 0);
    PerformEventGuarded(instance, instance, EVENT_CREATE, 0);
    instance->instanceFlags |= INSTANCE_CREATED;
}

void Rollback_CreatePlayerObjects() {
    RollbackState& s = Rollback_State();
    DebugConsole_Output("Creating %d player objects in room.\n", int32_t(s.playerObjects.size()));
    CLayer* layer = rollback_frame_cpp::PlayerLayer();
    if (!layer) {
        Script_RuntimeError(
            "Could not get the layer to create players. You should pass layer name to the rollback_define_player "
            "function or create Instances layer.");
        return;
    }
    std::vector<int32_t> ids;
    // The keys are copied first, since creating a player writes to this map and runs event code
    // during the loop.
    for (const auto& entry : s.playerObjects) ids.push_back(entry.first);
    for (int32_t id : ids) Rollback_CreatePlayerObject(layer, id);
}

bool Rollback_AdvanceFrame() {
    RollbackState& s = Rollback_State();
    if (!s.session) return false;
    InputBuffer& synced = Rollback_GetSyncedInput();
    int32_t flags = 0;
    // Zero means the inputs for this frame are ready. Any other result leaves the game where it
    // is, with no step run.
    if (s.session->SyncInput(synced.Data(), Rollback_GetInputSize(), &flags) != 0) return false;
    Rollback_StoreSyncedInput();
    rollback_frame_cpp::Call(g_RollbackHostServices.updateStep, rollback_frame_cpp::Context());
    if (s.resetRequested) return false;
    // A room change asked for by the step goes ahead only if the session agrees with zero.
    // Otherwise the request is dropped and the function leaves before the counter moves: at frame
    // 41 the counter stays 41, and the step has to ask again.
    if (PendingRoom != kPendingNone) {
        if (s.session->SyncOnFrame(true) != 0) {
            DebugConsole_Output("Failed sync_on_frame: %ld, skip changing rooms to %d and rerun the frame.\n",
                                long(s.currentFrame), PendingRoom);
            PendingRoom = kPendingNone;
            return false;
        }
        DebugConsole_Output("Success sync_on_frame: %ld, change room to %d.\n", long(s.currentFrame), PendingRoom);
    }
    // The counter moves before the room change is handled, so events in the new room already see
    // the new number, such as 42 after 41.
    ++s.currentFrame;
    if (g_RollbackHostServices.setRollbackFrame) g_RollbackHostServices.setRollbackFrame(s.currentFrame);
    if (g_RollbackHostServices.setSessionFrame) g_RollbackHostServices.setSessionFrame(int64_t(s.session->GetCurrentFrame()));
    if (PendingRoom != kPendingNone) {
        // A true result ends the frame here: no players are made, no start event is sent and the
        // session is not advanced.
        if (g_RollbackHostServices.handleRoomChange && g_RollbackHostServices.handleRoomChange(rollback_frame_cpp::Context()))
            return false;
        Rollback_CheckPersistentReferences();
        Rollback_CreatePlayerObjects();
        rollback_frame_cpp::SendStartEvent(false, false);
    }
    // Tested again because the step and the events above run game code.
    if (s.session) s.session->AdvanceFrame();
    return true;
}

void Rollback_FrameCallback(void* context) {
    using namespace rollback_frame_cpp;
    RollbackState& s = Rollback_State();
    // Handled before the generators are swapped, so this early return has nothing to restore.
    if (s.resetRequested) {
        Rollback_GameReset();
        return;
    }
    if (!s.session) return;
    RandomState outside;
    LoadSimulationRandom(&outside);
    Call(g_RollbackHostServices.frameBegin, context);
    s.session->Poll();
    bool simulate = true;
    // While waiting, the session is still polled and frameGC still runs, but input, step and
    // drawing are skipped. With waitUntil at 5000, a time of 4999 waits; 5000 clears the wait and
    // simulates in the same callback.
    if (s.waitUntil > 0) {
        if (Timing_Time() < s.waitUntil) simulate = false;
        else s.waitUntil = 0;
    }
    if (simulate) {
        Call(g_RollbackHostServices.frameInput, Context());
        // Before the game runs, the step is called directly: no input is synced, the counter stays
        // put, and managed objects are locked.
        if (!s.gameRunning) {
            LockScope lock(kBeforeStart);
            Call(g_RollbackHostServices.updateStep, Context());
        } else {
            bool roomChangePending = false;
            if (!s.startEventSent) {
                s.startEventSent = true;
                SendStartEvent(true, s.lateJoined);
                // If the start event asked for another room, player creation and the advance are
                // left out of this callback. createPlayers stays set, so creation is still due
                // later.
                roomChangePending = PendingRoom != kPendingNone;
            }
            if (!roomChangePending) {
                if (s.createPlayers) {
                    s.createPlayers = false;
                    Rollback_CheckPersistentReferences();
                    if (!s.lateJoined) Rollback_CreatePlayerObjects();
                }
                // With no local player there is no input to add, and the frame advances on what
                // the session supplies.
                if (s.localPlayer == -1) {
                    Rollback_AdvanceFrame();
                } else if (s.session) {
                    const InputBuffer& local = Rollback_GatherLocalInput();
                    // A non-zero result means the input was not taken, so the frame is not
                    // advanced; the callback still goes on to draw.
                    if (s.session->AddLocalInput(s.localPlayer, local.Data(), Rollback_GetInputSize()) == 0)
                        Rollback_AdvanceFrame();
                }
            }
        }
        // Drawing uses the outside generator, so random calls made there cannot shift the
        // simulation's sequence.
        StoreSimulationRandom(outside);
        {
            LockScope lock(kDuringDraw);
            Call(g_RollbackHostServices.frameDraw, context);
        }
        // Captures the outside state afresh, since drawing may have moved it; the final store
        // would otherwise put back an older one.
        LoadSimulationRandom(&outside);
    }
    Call(g_RollbackHostServices.frameGC, context);
    StoreSimulationRandom(outside);
}

void Rollback_LogStateSummary(const uint8_t* state, int32_t size) {
    // A negative size is read as an empty image. The reads below must keep the order of the saved
    // state: frame, room, instances, input, random state.
    StateReader in(state, size > 0 ? size_t(size) : 0);
    const uint64_t frame = in.U64();
    const int32_t room = in.I32();
    DebugConsole_Output("** state summary **\n");
    DebugConsole_Output("current frame: %d, current room: %d\n", int32_t(frame), room);
    DebugConsole_Output("size: %d bytes\n\n", size);
    std::vector<std::unique_ptr<DetachedInstance>> instances;
    // Detached records leave the running room alone, so a state can be printed in the middle of a
    // game.
    Rollback_DeserializeDetached(in, &instances);
    DebugConsole_Output("number of instances: %d\n", int32_t(instances.size()));
    for (const auto& instance : instances) {
        const char* name = Object_GetName(instance->fields.objectIndex);
        DebugConsole_Output("- %s, x: %4f, y: %4f\n", name ? name : "<undefined>", double(instance->fields.x),
                            double(instance->fields.y));
    }
    DebugConsole_Output("\n");
    // The input length is not read from the image but taken from the current previous-input
    // buffer. If the sizes differed, the random state after it would be read from the wrong place.
    std::vector<uint8_t> input(size_t(Rollback_GetPreviousSyncedInput().Size()));
    in.Bytes(input.data(), input.size());
    DebugConsole_Output("\ninput data:\n");
    for (uint8_t b : input) DebugConsole_Output("%02x ", b);
    DebugConsole_Output("\n");
    RandomState random;
    in.Bytes(random.words, sizeof random.words);
    random.index = in.U32();
    random.seed = in.U32();
    DebugConsole_Output("random state:\n");
    DebugConsole_Output("seed: %d\n", int32_t(random.seed));
    DebugConsole_Output("index: %d\n", int32_t(random.index));
    DebugConsole_Output("state: ");
    for (uint32_t word : random.words) DebugConsole_Output("%04x ", word);
    DebugConsole_Output("\n");
}
