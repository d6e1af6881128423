/*
 * Carries out the callbacks a rollback session makes into the runner, through one static listener
 * handed out by Rollback_GetSessionListener. Saved, compressed and decompressed states leave in
 * blocks made by Alloc, so whoever receives them gives them back through Free. Saving, loading and
 * advancing are passed on to the Rollback_ functions. OnEvent updates the shared state returned by
 * Rollback_State and then raises a script event, except for the running and time sync codes.
 * Connect, start and disconnect events maintain the playerObjects map there, which ArePlayersReady
 * walks to decide whether play can begin.
 */
#include "runner/rollback/zv_session_listener.h"

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runner/instance/event_dispatch.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_builtins.h"
#include "runner/instance/instance_commands.h"
#include "runner/platform/random.h"
#include "runner/platform/timing.h"
#include "runner/rollback/lib/backend.h"
#include "runner/rollback/rollback_deserialize.h"
#include "runner/rollback/rollback_frame.h"
#include "runner/rollback/rollback_host_services.h"
#include "runner/rollback/rollback_input.h"
#include "runner/rollback/rollback_serialize.h"
#include "runner/rollback/rollback_state.h"
#include "runner/rollback/state_diff.h"
#include "runner/room/layer.h"
#include "runner/room/room.h"
#include "runner/script/error/error.h"
#include "runner/script/value/instance_seam.h"
#include "runner/script/value/object_base.h"
#include "runner/sprite/sprite.h"

namespace zv_session_listener_cpp {

// The subtype raised together with EVENT_OTHER. One number serves all session events, so the
// actual code travels in the module state's eventId.
constexpr int32_t kSessionEvent = 78;

Rollback::ZVSessionListener g_listener;

// Duplicates n bytes into a block from the listener's own Alloc, so the receiver can release it
// with Free. An empty input still asks for one byte, and the memcpy is skipped then because the
// data pointer of an empty vector may be null.
uint8_t* Copy(SessionListener& listener, const void* bytes, size_t n) {
    auto* block = static_cast<uint8_t*>(listener.Alloc(int32_t(n ? n : 1)));
    if (n) std::memcpy(block, bytes, n);
    return block;
}

// A text inside the event record from an offset, up to its first zero within the record.
std::string RecordText(const SessionEvent& event, size_t offset, size_t limit) {
    const auto* base = reinterpret_cast<const char*>(&event);
    // Callers may pass sizeof event as the limit. With offset 5 the sum then lies 5 bytes past the
    // record, and min pulls it back to the record's end, so a text without a closing zero still
    // stops there.
    const size_t end = std::min(sizeof event, offset + limit);
    std::string text;
    for (size_t i = offset; i < end && base[i]; ++i) text.push_back(base[i]);
    return text;
}

}  // namespace zv_session_listener_cpp

// The listener has static storage, so the pointer stays valid while the program runs and must not
// be deleted.
SessionListener* Rollback_GetSessionListener() { return &zv_session_listener_cpp::g_listener; }

namespace Rollback {

// Gathers the state image and a separate list of ids, then hands both out as blocks the caller
// owns. Both sizes are in bytes, not elements: three ids give an instancesSize of 12.
bool ZVSessionListener::SaveGameState(uint8_t** state, int32_t* size, uint8_t** instances, int32_t* instancesSize) {
    std::vector<uint8_t> bytes;
    std::vector<int32_t> ids;
    int32_t count = 0;
    // Nothing has been allocated for the caller yet, so a failed save leaves all four out
    // parameters untouched.
    if (!Rollback_SaveState(&bytes, &ids, &count)) return false;
    *state = zv_session_listener_cpp::Copy(*this, bytes.data(), bytes.size());
    *size = int32_t(bytes.size());
    *instances = zv_session_listener_cpp::Copy(*this, ids.data(), ids.size() * 4);
    *instancesSize = int32_t(ids.size() * 4);
    if (RollbackState& s = Rollback_State(); s.session) {
        s.session->statistics[13] = uint32_t(count);
        // The instance section alone: the image less its header, the input and the random state.
        const size_t around = 12 + size_t(Rollback_GetPreviousSyncedInput().Size()) + sizeof(RandomState);
        // For an image of 1112 bytes whose other parts take 112, this records 1000. The comparison
        // comes first because the sizes are unsigned, and a smaller image would otherwise wrap to
        // a huge number.
        s.session->statistics[12] = uint32_t(bytes.size() > around ? bytes.size() - around : 0);
    }
    return true;
}

// Expects the plain image and id list in the form SaveGameState hands out, with both sizes in
// bytes. A compressed image has to go through DecompressState first.
bool ZVSessionListener::LoadGameState(const uint8_t* state, int32_t size, const uint8_t* instances, int32_t instancesSize) {
    return Rollback_LoadState(state, size, instances, instancesSize);
}

bool ZVSessionListener::CompressState(const uint8_t* bytes, int32_t size, uint8_t** out, int32_t* outSize) {
    if (size < 0) return false;
    // The variable has two roles: it goes into compress2 as the buffer's capacity and comes back
    // as the number of bytes written. compressBound gives the worst case, so data that does not
    // shrink still fits.
    uLongf length = compressBound(uLong(size));
    std::vector<uint8_t> packed(length);
    if (compress2(packed.data(), &length, bytes, uLong(size), Z_DEFAULT_COMPRESSION) != Z_OK || length == 0) return false;
    *out = zv_session_listener_cpp::Copy(*this, packed.data(), length);
    *outSize = int32_t(length);
    return true;
}

// Inflates piece by piece into a growing vector, because a zlib stream does not carry its unpacked
// size. The out parameters are written once the whole stream has been accepted.
bool ZVSessionListener::DecompressState(const uint8_t* bytes, int32_t size, uint8_t** out, int32_t* outSize) {
    if (size < 0) return false;
    z_stream stream = {};
    int code = inflateInit(&stream);
    if (code != Z_OK) {
        DebugConsole_Output("inflateInit failed with error:%d\n", code);
        return false;
    }
    std::vector<uint8_t> inflated;
    // zlib declares next_in without const by default, but inflate does not write through it, so
    // the caller's bytes stay as they are.
    stream.next_in = const_cast<Bytef*>(bytes);
    stream.avail_in = uInt(size);
    uint8_t chunk[16384];
    do {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        code = inflate(&stream, Z_NO_FLUSH);
        if (code != Z_OK && code != Z_STREAM_END) {
            DebugConsole_Output("inflate failed with error:%d %s\n", code, stream.msg ? stream.msg : "");
            // After a successful inflateInit every way out has to pass through inflateEnd, or
            // zlib's internal state would leak.
            inflateEnd(&stream);
            return false;
        }
        // avail_out is the room inflate left unused: with 4000 of 16384 left, the first 12384
        // bytes of the chunk are appended.
        inflated.insert(inflated.end(), chunk, chunk + (sizeof chunk - stream.avail_out));
    } while (code != Z_STREAM_END && stream.avail_in > 0);
    inflateEnd(&stream);
    // Without the stream end code the data is incomplete, so a truncated state is refused here and
    // not loaded in part. An empty result counts as a failure too.
    if (code != Z_STREAM_END || inflated.empty()) return false;
    *out = zv_session_listener_cpp::Copy(*this, inflated.data(), inflated.size());
    *outSize = int32_t(inflated.size());
    return true;
}

// Writes to the debug console and leaves the file name unused: first a summary, then the raw bytes
// in hex.
bool ZVSessionListener::LogGameState(const char*, const uint8_t* state, int32_t size) {
    DebugConsole_Output("--------------------------\n");
    Rollback_LogStateSummary(state, size);
    DebugConsole_Output("\n");
    for (int32_t i = 0; i < size; ++i) {
        DebugConsole_Output("%02x ", state[i]);
        // Breaks the row after indexes 31, 63 and so on, so 40 bytes print as one row of 32 and
        // one of 8.
        if (i % 32 == 31) DebugConsole_Output("\n");
    }
    DebugConsole_Output("\n--------------------------\n");
    return false;
}

// The differences are dealt with inside DiffStates. The result is true whatever it finds, so
// callers cannot read from it whether the states match.
bool ZVSessionListener::CompareGameStates(const uint8_t* base, int32_t baseSize, const uint8_t* rollback,
                                          int32_t rollbackSize) {
    StateDiff diff;
    diff.DiffStates(base, baseSize, rollback, rollbackSize);
    return true;
}

// Memory comes zero filled, and a size of zero or less becomes one byte, so such a request still
// asks for a block that can be freed.
void* ZVSessionListener::Alloc(int32_t size) { return std::calloc(size_t(size > 0 ? size : 1), 1); }

void ZVSessionListener::Free(void* block) { std::free(block); }

bool ZVSessionListener::AdvanceFrame() { return Rollback_AdvanceFrame(); }

bool ZVSessionListener::ArePlayersReady() {
    RollbackState& s = Rollback_State();
    // Once the game runs the sprites are no longer looked at, so a later change of avatar cannot
    // turn the answer back to false.
    if (s.gameRunning) return true;
    // Each player in playerObjects needs a record in players and a loaded avatar. With no entries
    // at all the loop does not run and the answer is true.
    for (const auto& entry : s.playerObjects) {
        auto it = s.players.find(entry.first);
        if (it == s.players.end()) return false;
        CSprite* sprite = Sprite_FromIndex(it->second.avatarSprite);
        // A sprite of exactly 1 by 1 pixel counts as not ready, just like a missing one; 1 by 2
        // would pass.
        if (!sprite || (sprite->width == 1 && sprite->height == 1)) return false;
    }
    return true;
}

bool ZVSessionListener::OnEvent(const SessionEvent& event) {
    RollbackState& s = Rollback_State();
    QZObjectBase* param = Rollback_NewStruct();
    bool scriptEvent = true;
    // Raises flags and tears nothing down itself. The cases that call it still fall through to the
    // script event below, which therefore runs with gameRunning already false.
    auto end = [&] {
        s.resetRequested = true;
        s.gameRunning = false;
    };
    switch (event.code) {
        case kEventConnected:
            DebugConsole_Output("Connected to player %d.\n", event.player);
            // -1 marks a player who has no instance yet. The disconnect case tests for it before
            // looking up an instance to destroy.
            s.playerObjects[event.player] = -1;
            param->AddNamedInt("player_id", event.player, 0);
            break;
        case kEventSynchronizing: {
            int32_t total = 0;
            std::memcpy(&total, event.data, 4);
            // Printed for the first step alone, where 1 of total is 100 / total percent: 20 for a
            // total of 5. Testing total also prevents a division by zero.
            if (event.value == 1 && total != 0)
                DebugConsole_Output("Synchronizing with player %d, progress: %d%%\n", event.player, 100 / total);
            param->AddNamedInt("player_id", event.player, 0);
            param->AddNamedInt("count", event.value, 0);
            param->AddNamedInt("total", total, 0);
            break;
        }
        case kEventSynchronized:
            DebugConsole_Output("Synchronized with player %d.\n", event.player);
            param->AddNamedInt("player_id", event.player, 0);
            break;
        case kEventRunning: {
            scriptEvent = false;
            DebugConsole_Output("Game is running! You are player %u.\n", uint32_t(s.localPlayer));
            if (!s.lateJoined) s.playerObjects[s.localPlayer] = -1;
            // A sync test has no remote players whose connect events would add them, so all the
            // slots are entered here.
            if (s.sessionType == kSessionSyncTest)
                for (int32_t i = 0; i < s.numPlayers; ++i) s.playerObjects[i] = -1;
            if (s.sessionType == kSessionSinglePlayer || s.sessionType == kSessionSyncTest)
                Rollback_AllocInputBuffers(s.numPlayers);
            s.gameRunning = true;
            if (g_RollbackHostServices.setRollbackFrame) g_RollbackHostServices.setRollbackFrame(s.currentFrame);
            // A late joiner stops here: reseeding or resetting the animation frames would pull it
            // away from a game that is already under way.
            if (s.lateJoined) break;
            Random_SetSeed(uint32_t(s.sessionSeed));
            for (CInstance* instance : Rollback_ManagedInstances()) instance->imageIndex = 0;
            break;
        }
        case kEventDisconnected: {
            DebugConsole_Output("Disconnected from player %u.\n", uint32_t(event.player));
            // The instance has to be destroyed while the map entry still holds its id. Erasing the
            // entry afterwards also takes the player out of the ArePlayersReady check.
            auto it = s.playerObjects.find(event.player);
            if (it != s.playerObjects.end()) {
                if (it->second != -1)
                    if (CInstance* instance = CInstance::FindById(it->second))
                        Instance_DestroySelection(instance, instance, -1, true, false);
                s.playerObjects.erase(it);
            }
            Rollback_SetPlayerStatus(event.player, "DISCONNECTED");
            param->AddNamedInt("player_id", event.player, 0);
            break;
        }
        case kEventTimeSync: {
            scriptEvent = false;
            const double fps = g_RollbackHostServices.clockFPS ? g_RollbackHostServices.clockFPS() : 60.0;
            // Here the player field carries a number of frames to wait, turned into microseconds:
            // 3 frames at 60 per second give 50000. A missing or non-positive frame rate falls
            // back to 60.
            s.waitUntil = Timing_Time() + int64_t(double(event.player) * 1000000.0 / (fps > 0 ? fps : 60.0));
            break;
        }
        case kEventInterrupted:
            DebugConsole_Output("Connection to player %u interrupted, timeout: %d\n", uint32_t(event.player), event.value);
            Rollback_SetPlayerStatus(event.player, "INTERRUPTED");
            param->AddNamedInt("player_id", event.player, 0);
            param->AddNamedInt("timeout", event.value, 0);
            break;
        case kEventResumed:
            DebugConsole_Output("Connection to player %u resumed.\n", uint32_t(event.player));
            Rollback_SetPlayerStatus(event.player, "RESUMED");
            param->AddNamedInt("player_id", event.player, 0);
            break;
        case 1008:
            DebugConsole_Output("Game is full!\n");
            end();
            break;
        case 1009: {
            DebugConsole_Output("Server says you are player %d of total %d players.\n", event.player, event.value);
            Random_SetSeed(uint32_t(s.sessionSeed));
            param->AddNamedInt("player_id", event.player, 0);
            param->AddNamedInt("num_players", event.value, 0);
            s.currentFrame = 0;
            int32_t joinFrame = -1;
            std::memcpy(&joinFrame, event.data, 4);
            // A join frame of zero or more means entering a running game, so counting starts
            // there. At -1 the frame stays 0 and lateJoined is left as it was.
            if (joinFrame >= 0) {
                s.lateJoined = true;
                s.currentFrame = joinFrame;
            }
            s.localPlayer = event.player;
            s.numPlayers = event.value;
            s.connected = true;
            if (s.session) {
                s.session->SetInputFrameDelay(s.inputFrameDelay);
                s.session->SetExtraNetworkLatency(s.extraNetworkLatency);
                if (s.usePlayerPrefs && s.defaultPrefs.valid) s.session->SetPrefs(s.defaultPrefs.data, s.defaultPrefs.size);
            }
            // Has to follow the assignment of numPlayers above, since the buffers are sized by it.
            Rollback_AllocInputBuffers(s.numPlayers);
            break;
        }
        case 1010:
            DebugConsole_Output("Client version unsupported\n");
            end();
            break;
        case 1011: {
            const std::string text = zv_session_listener_cpp::RecordText(event, 5, sizeof event);
            DebugConsole_Output("Unsupported protocol version. Error: %s\n", text.c_str());
            Rollback_ShowMessage(text.c_str());
            end();
            break;
        }
        case 1012: {
            const std::string text = zv_session_listener_cpp::RecordText(event, 4, sizeof event);
            DebugConsole_Output("The game has ended. Error: %s\n", text.c_str());
            Rollback_ShowMessage(text.c_str());
            g_ManagedObjectLock.managedObjectsExist = false;
            Collision_ClearExcludeMask();
            end();
            break;
        }
        case kEventChat: {
            // The script receives this text in full, whereas the line built below is cut at 255
            // characters by snprintf. A value of -1 means the message went to everyone.
            const std::string text = zv_session_listener_cpp::RecordText(event, offsetof(SessionEvent, data), kSessionChatBytes);
            char line[256];
            if (event.value == -1)
                std::snprintf(line, sizeof line, "Received chat message from player %d to everyone: \"%s\".", event.player,
                              text.c_str());
            else
                std::snprintf(line, sizeof line, "Received chat message from player %d to %d: \"%s\".", event.player,
                              event.value, text.c_str());
            DebugConsole_Output("%s\n", line);
            if (s.displayEvents) Rollback_ShowMessage(line);
            param->SetStringMember("message", text.c_str(), 0);
            param->AddNamedInt("from", event.player, 0);
            param->AddNamedInt("to", event.value, 0);
            break;
        }
        case kEventPrefs: {
            DebugConsole_Output("Preferences set for player %d.\n", event.player);
            PreferencesRecord record;
            // The size comes from the event, so it is clamped before the copy: a negative value
            // becomes 0 and one above kPrefsBytes is cut to it, which keeps memcpy inside the
            // record.
            record.size = uint32_t(std::clamp(event.value, 0, kPrefsBytes));
            record.valid = true;
            std::memcpy(record.data, event.data, record.size);
            RValue value;
            value.InitUndefined();
            Rollback_DecodePrefs(record, &value);
            s.playerPrefs[event.player] = record;
            param->AddNamedValue("preferences", value, 0);
            value.Free();
            param->AddNamedInt("player_id", event.player, 0);
            break;
        }
        case 1015:
            DebugConsole_Output("Latency too high, not allowed to join game.\n");
            end();
            break;
        case 1016: {
            DebugConsole_Output("Player %d joined the game.\n", event.player);
            CRoom* room = Room_Current();
            CLayer* layer = room ? Layer_FindByName(room, s.playerLayer.empty() ? "Instances" : s.playerLayer.c_str()) : nullptr;
            if (layer) {
                Rollback_CreatePlayerObject(layer, event.player);
            } else {
                // The script event still goes out after the error (when errors are suppressed).
                Script_RuntimeError(
                    "Could not get the layer to create players. You should pass layer name to the "
                    "rollback_define_player function or create Instances layer.");
            }
            break;
        }
        // A code without a case of its own still reaches scripts, with an empty parameter struct.
        default: break;
    }
    if (scriptEvent) {
        // The code and its parameters must be in place before the event is performed, because
        // handlers run inside PerformEventAll.
        s.eventId = event.code;
        Rollback_SetEventParam(param);
        PerformEventAll(EVENT_OTHER, zv_session_listener_cpp::kSessionEvent);
    }
    return true;
}

}  // namespace Rollback
