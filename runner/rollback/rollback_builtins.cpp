/*
 * Implements the script functions and read-only variables of rollback play, which all work on the
 * one Rollback_State. Scripts first define players, inputs and preferences; creating a game then
 * fixes the session type, builds the session and hands it those settings. Many definitions are
 * refused once gameCreated is set, while the input and info lookups need gameRunning.
 * Rollback_InstallBuiltins sets the hooks through which the function table and the variable reader
 * are reached.
 */
#include "runner/rollback/rollback_builtins.h"

#include <cstring>
#include <string>
#include <vector>

#include "runner/builtin/random_builtins.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_commands.h"
#include "runner/instance/variables/builtin_variables_init.h"
#include "runner/rollback/rollback_deserialize.h"
#include "runner/rollback/rollback_frame.h"
#include "runner/rollback/rollback_host_services.h"
#include "runner/rollback/rollback_input.h"
#include "runner/rollback/rollback_serialize.h"
#include "runner/rollback/rollback_state.h"
#include "runner/script/code/builtin_kit.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/instance_seam.h"
#include "runner/script/value/object_base.h"
#include "runner/sprite/sprite.h"
#include "runner/sprite/sprite_edit.h"

namespace rollback_builtins_cpp {

bool RefuseAfterCreate(const char* name) {
    // A true result means that the error has already been raised and the caller must return
    // without changing any state.
    if (!Rollback_State().gameCreated) return false;
    Script_RuntimeError("%s must be called before rollback_create_game and rollback_join_game.", name);
    return true;
}

void StartCreated() {
    // Shared by creating and joining. Once gameCreated is set, RefuseAfterCreate turns down later
    // definitions, and rollback_define_player accepts only the object already defined.
    g_ManagedObjectLock.managedObjectsExist = true;
    Collision_SetExcludeMask();
    Rollback_State().gameCreated = true;
    g_Rollback_SeedReadOnly = true;
}

void SetObjectResult(RValue& result, QZObjectBase* object) {
    result.Free();
    result.InitObject(object);
}

// The player of a lookup: the argument, else the caller's "player_id"; -1 after an error.
bool LookupPlayer(ArgView& a, QZObjectBase* self, const char* what, int32_t* player) {
    RollbackState& s = Rollback_State();
    // Before the game runs, the lookup fails even when a player is passed, and the caller's result
    // keeps the null it was given beforehand.
    if (!s.gameRunning) {
        Script_RuntimeError("Do not read player %s before the game has started. Call to rollback_get_%s().",
                            std::strcmp(what, "input") == 0 ? "input" : "info", what);
        return false;
    }
    // An explicit argument wins and is not range-checked here; GetInfo does that for its own use.
    if (a.Has(0)) {
        *player = a.Int32(0);
        return true;
    }
    RValue* cell = self ? self->FindVariable(Variable_GetIdForName("player_id")) : nullptr;
    if (!cell || cell->Kind() == VALUE_UNSET) {
        // The error is raised, yet the lookup then goes on with player 0 and reports success, so
        // the caller still returns an object.
        Script_RuntimeError("Could not find player_id on this instance, you need to pass it in to rollback_get_%s().", what);
        *player = 0;
        return true;
    }
    *player = int32_t(cell->AsReal());
    return true;
}

QZObjectBase* GetInfo(int32_t player) {
    RollbackState& s = Rollback_State();
    // The struct is made before any check, so a script gets an object on the error paths too, only
    // without the player members.
    QZObjectBase* info = Rollback_NewStruct();
    if (player < 0 || player >= s.numPlayers) {
        Script_RuntimeError("Info player_id %d is out of range.", player);
        return info;
    }
    auto it = s.players.find(player);
    if (it == s.players.end()) {
        // Without a stored entry, a one-player game or a sync test still yields a name, such as
        // "local player 2" for index 2. Any other session reports an error.
        if (s.numPlayers == 1 || s.sessionType == kSessionSyncTest)
            info->SetStringMember("player_name", ("local player " + std::to_string(player)).c_str(), 0);
        else
            Script_RuntimeError("Failed to get user info for player_id %d.", player);
        return info;
    }
    const PlayerInfo& p = it->second;
    info->SetStringMember("player_name", p.name.c_str(), 0);
    info->SetStringMember("player_avatar_url", p.avatarUrl.c_str(), 0);
    info->AddNamedReal("player_avatar_sprite", p.avatarSprite, 0);
    info->SetStringMember("player_type", p.isGuest ? "Guest" : "User", 0);
    info->SetStringMember("player_user_id", p.userId.c_str(), 0);
    return info;
}

}  // namespace rollback_builtins_cpp

std::string Rollback_GetCommandLineValue(const char* key) {
    if (!g_RollbackHostServices.parameters) return {};
    const std::vector<std::string> parameters = g_RollbackHostServices.parameters();
    const size_t keyLength = std::strlen(key);
    // The search starts at index 1, so the first parameter is never matched.
    for (size_t i = 1; i < parameters.size(); ++i) {
        const std::string& p = parameters[i];
        // Only the beginning is compared, so the key "api_env" also matches a parameter named
        // "api_env2". A key meant to be distinct must not be the prefix of another.
        if (p.empty() || p.compare(0, keyLength, key) != 0) continue;
        // The value starts after the first equals sign: "api_env=a=b" gives "a=b". A match without
        // an equals sign is passed over and the search goes on; a match with nothing after the
        // sign ends it with an empty string.
        const size_t equals = p.find('=');
        if (equals != std::string::npos) return p.substr(equals + 1);
    }
    return {};
}

void Rollback_AddPlayerInfo(int32_t player, bool guest) {
    // An entry is created on first use or rewritten in place, which is why the URL and user id are
    // cleared: a reused index must not show the previous player's data.
    PlayerInfo& info = Rollback_State().players[player];
    info.index = player;
    info.name = "player " + std::to_string(player);
    info.avatarUrl.clear();
    info.status = "JOINED";
    info.isGuest = guest;
    info.userId.clear();
    info.avatarSprite = Sprite_AddNew();
    Sprite_DrawDefaultCircle(info.avatarSprite);
}

BUILTIN(F_RollbackUseManualStart) {
    if (rollback_builtins_cpp::RefuseAfterCreate("rollback_use_manual_start")) return;
    Rollback_State().useManualStart = true;
}

BUILTIN(F_RollbackUseLateJoin) {
    if (rollback_builtins_cpp::RefuseAfterCreate("rollback_use_late_join")) return;
    Rollback_State().useLateJoin = true;
}

BUILTIN(F_RollbackChat) {
    ArgView a(argc, args);
    RollbackState& s = Rollback_State();
    if (s.sessionType == kSessionMultiplayer && !s.connected) {
        Script_RuntimeError(
            "Could not call rollback_chat before fully connected to the game. Try waiting for the rollback_game_info "
            "event.");
        return;
    }
    a.Text(0);
    if (a.Count() >= 2) a.Int32(1);
}

BUILTIN(F_RollbackUsePlayerPrefs) {
    ArgView a(argc, args);
    if (rollback_builtins_cpp::RefuseAfterCreate("rollback_use_player_prefs")) return;
    RollbackState& s = Rollback_State();
    // The feature is switched on before the argument is looked at. Without an argument it stays on
    // with no new defaults, and after a refused record any earlier defaults remain.
    s.usePlayerPrefs = true;
    if (!a.Has(0)) return;
    const PreferencesRecord record = Rollback_EncodePrefs(a[0]);
    // Preferences that do not fit the record are refused, not dropped unseen.
    if (!record.valid) {
        Script_RuntimeError("rollback_use_player_prefs failed to set the default player preferences.");
        return;
    }
    s.defaultPrefs = record;
}

BUILTIN(F_RollbackSetPlayerPrefs) {
    ArgView a(argc, args);
    RollbackState& s = Rollback_State();
    // The order for scripts is rollback_use_player_prefs first, then this call, and both before
    // the game runs.
    if (!s.usePlayerPrefs) {
        Script_RuntimeError("rollback_use_player_prefs must be called before rollback_set_player_prefs.");
        return;
    }
    if (s.gameRunning) {
        Script_RuntimeError("rollback_set_player_prefs has to be called before rollback_start_game.");
        return;
    }
    const PreferencesRecord record = Rollback_EncodePrefs(a[0]);
    // With no session to take them yet, or a multiplayer one not connected, valid preferences
    // become the defaults. F_RollbackCreateGame passes those to the players it adds.
    if (!s.session || (s.sessionType == kSessionMultiplayer && !s.connected)) {
        if (!record.valid) Script_RuntimeError("rollback_set_player_prefs failed to set the preferences.");
        else s.defaultPrefs = record;
        return;
    }
    // In a sync test the backend files these under player 0, the local one; the other simulated
    // players keep what they were given at creation.
    if (s.session->SetPrefs(record.data, record.size) != 0)
        Script_RuntimeError("rollback_set_player_prefs failed to set the preferences.");
}

BUILTIN(F_RollbackGetPlayerPrefs) {
    ArgView a(argc, args);
    RollbackState& s = Rollback_State();
    if (!s.usePlayerPrefs) {
        Script_RuntimeError("rollback_use_player_prefs must be called before rollback_get_player_prefs.");
        return;
    }
    const int32_t player = a.Has(0) ? a.Int32(0) : s.localPlayer;
    RValue value;
    // The value stays undefined unless a valid record is found, so a player without preferences is
    // no error.
    value.InitUndefined();
    // Until a multiplayer game is connected, the local player's preferences exist only as
    // defaults, so they are read from there. Every other case uses the records kept per player.
    if (s.sessionType == kSessionMultiplayer && !s.connected && player == s.localPlayer && s.defaultPrefs.valid) {
        Rollback_DecodePrefs(s.defaultPrefs, &value);
    } else {
        auto it = s.playerPrefs.find(player);
        if (it != s.playerPrefs.end() && it->second.valid) Rollback_DecodePrefs(it->second, &value);
    }
    result.Free();
    result = value;
}

BUILTIN(F_RollbackDefinePlayer) {
    ArgView a(argc, args);
    RollbackState& s = Rollback_State();
    const int32_t object = a.Int32(0);
    // Naming the same object again after creation is allowed, which lets a script still change the
    // layer; a different object is refused.
    if (s.gameCreated && object != s.playerObject) {
        Script_RuntimeError("rollback_define_player must be called before rollback_create_game and rollback_join_game.");
        return;
    }
    // The layer changes only when a string is passed. With one argument, or a second one of
    // another kind, the earlier layer stays.
    if (a.Count() >= 2 && a.Kind(1) == VALUE_STRING) {
        const ArgText layer = a.Text(1);
        s.playerLayer.assign(layer.data, layer.size);
    }
    s.playerObject = object;
}

BUILTIN(F_RollbackDefineInput) {
    ArgView a(argc, args);
    if (rollback_builtins_cpp::RefuseAfterCreate("rollback_define_input")) return;
    // An argument that is not a struct leaves the definition as it was, without an error.
    if (a.Kind(0) == VALUE_OBJECT && a[0].obj) Rollback_DefineInput(a[0].obj);
}

BUILTIN(F_RollbackDefineMockInput) {
    ArgView a(argc, args);
    if (rollback_builtins_cpp::RefuseAfterCreate("rollback_define_mock_input")) return;
    if (a.Kind(1) == VALUE_OBJECT && a[1].obj) Rollback_DefineMockInput(int32_t(a[0].AsReal()), a[1].obj);
}

BUILTIN(F_RollbackDefineInputFrameDelay) {
    ArgView a(argc, args);
    RollbackState& s = Rollback_State();
    // There is no creation check here: the value is kept in the state and, if a session exists,
    // passed on at once. The extra network latency below works the same way.
    s.inputFrameDelay = a.Int32(0);
    if (s.session) s.session->SetInputFrameDelay(s.inputFrameDelay);
}

BUILTIN(F_RollbackDefineExtraNetworkLatency) {
    ArgView a(argc, args);
    RollbackState& s = Rollback_State();
    s.extraNetworkLatency = a.Int32(0);
    if (s.session) s.session->SetExtraNetworkLatency(s.extraNetworkLatency);
}

BUILTIN(F_RollbackCreateGame) {
    ArgView a(argc, args);
    RollbackState& s = Rollback_State();
    // This runs before the arguments are checked, so the creation flags are already set when a bad
    // player count is reported.
    rollback_builtins_cpp::StartCreated();
    // Only a warning: creation goes on when the caller is an unmanaged instance.
    if (self && self->IsInstance() && !(static_cast<CInstance*>(self)->instanceFlags & INSTANCE_MANAGED))
        DebugConsole_Output("Warning: Function rollback_create_game is called from an unmanaged instance.\n");
    // A host given on the command line replaces the stored one; an empty value leaves it alone.
    const std::string host = Rollback_GetCommandLineValue("api_env");
    if (!host.empty()) s.apiHost = host;
    s.numPlayers = a.Int32(0);
    if (s.numPlayers < 1 || s.numPlayers > 4) {
        Script_RuntimeError("rollback_create_game, number of players set to %d but must be in the range 1 to 4.",
                            s.numPlayers);
        return;
    }
    // The sync test is the default. For example, (2) and (2, true) both choose it, (1, false)
    // chooses single player and (2, false) multiplayer.
    if (a.Count() < 2 || a.Bool(1)) s.sessionType = kSessionSyncTest;
    else s.sessionType = s.numPlayers == 1 ? kSessionSinglePlayer : kSessionMultiplayer;
    if (a.Count() >= 3) a.Text(2);
    // This must come before the size is read, so that the limit below and the session both see the
    // final input definition.
    Rollback_DefineDefaultInput();
    // The session carries at most 30 input bytes per player (a larger definition cannot travel).
    if (Rollback_GetInputSize() > 30) {
        Script_RuntimeError("rollback_create_game, the input definition needs %d bytes per player but at most 30 fit.",
                            Rollback_GetInputSize());
        return;
    }
    // Shared by the two local modes. The host may leave this service unset, in which case no frame
    // callback is installed.
    auto setCallback = [] {
        if (g_RollbackHostServices.setFrameCallback) g_RollbackHostServices.setFrameCallback(Rollback_FrameCallback);
    };
    if (s.sessionType == kSessionSyncTest) {
        DebugConsole_Output("Starting in local synctest mode, all events will fire twice.\n");
        if (s.displayEvents) Rollback_ShowMessage("Starting in local synctest mode, all events will fire twice.");
        s.session = std::make_unique<Rollback::Session>();
        s.session->StartSyncTest(Rollback_GetSessionListener(), s.numPlayers, Rollback_GetInputSize(), s.useManualStart,
                                 s.usePlayerPrefs);
        // The backend starts with random input on, so the script's choice has to be handed over
        // after the session is started.
        s.session->SetRandomInput(s.useRandomInput);
        setCallback();
        if (g_RollbackHostServices.setRollbackStarted) g_RollbackHostServices.setRollbackStarted(true);
        s.localPlayer = 0;
        for (int32_t i = 0; i < s.numPlayers; ++i) {
            Rollback_AddPlayerInfo(i, i != 0);
            int32_t handle = 0;
            // Player indices here start at 0 but the record's number starts at 1: index 2 is sent
            // as number 3, and the sync test's AddPlayer turns it back into handle 2.
            s.session->AddPlayer(PlayerRecord{i == 0 ? 0 : 1, i + 1}, &handle);
            // Every simulated player gets the same defaults. A failure ends the loop, so the
            // players after it are not added.
            if (s.defaultPrefs.valid && s.session->SetPlayerPrefs(s.defaultPrefs.data, s.defaultPrefs.size, i) != 0) {
                Script_RuntimeError("rollback_create_game failed to set the default player preferences.");
                return;
            }
        }
        return;
    }
    if (s.sessionType == kSessionSinglePlayer) {
        DebugConsole_Output("Starting in single player mode.\n");
        if (s.displayEvents) Rollback_ShowMessage("Starting in single player mode.");
        s.session = std::make_unique<Rollback::Session>();
        s.session->StartSinglePlayer(Rollback_GetSessionListener(), s.useManualStart, s.usePlayerPrefs);
        setCallback();
        s.localPlayer = 0;
        Rollback_AddPlayerInfo(0, false);
        int32_t handle = 0;
        s.session->AddPlayer(PlayerRecord{0, 1}, &handle);
        // Invalid defaults are simply not sent, since a script may have asked for preferences
        // without giving any.
        if (s.defaultPrefs.valid && s.session->SetPrefs(s.defaultPrefs.data, s.defaultPrefs.size) != 0)
            Script_RuntimeError("rollback_create_game failed to set the default player preferences.");
        return;
    }
    // Only the multiplayer choice gets this far; no session is created for it.
    Script_RuntimeError("Multiplayer rollback is only supported in the lumorix target.");
}

BUILTIN(F_RollbackJoinGame) {
    result.Free();
    // The result is set first and stays false: joining never succeeds here. The creation flags are
    // still set, so later definitions are refused as they are after creating a game.
    result.InitBool(false);
    rollback_builtins_cpp::StartCreated();
    DebugConsole_Output("Warning: You can only join multiplayer games in the lumorix target.\n");
}

BUILTIN(F_RollbackStartGame) {
    RollbackState& s = Rollback_State();
    // Without a session, or once the game runs, the call does nothing, so repeating it is
    // harmless.
    if (s.session && !s.gameRunning) s.session->ManualStart();
}

BUILTIN(F_RollbackLeaveGame) {
    // Reverses the object lock and the collision mask that StartCreated set. The gameCreated flag
    // and the read-only seed are not touched here; the state is dealt with through the requested
    // reset.
    g_ManagedObjectLock.managedObjectsExist = false;
    Collision_ClearExcludeMask();
    Rollback_RequestReset();
}

BUILTIN(F_RollbackGetInput) {
    ArgView a(argc, args);
    result.Free();
    // The null is what the script receives when the lookup is refused.
    result.InitNull();
    int32_t player = 0;
    if (!rollback_builtins_cpp::LookupPlayer(a, self, "input", &player)) return;
    rollback_builtins_cpp::SetObjectResult(result, Rollback_GetInput(player, Rollback_State().sessionType == kSessionSyncTest));
}

BUILTIN(F_RollbackGetInfo) {
    ArgView a(argc, args);
    result.Free();
    result.InitNull();
    int32_t player = 0;
    if (!rollback_builtins_cpp::LookupPlayer(a, self, "info", &player)) return;
    rollback_builtins_cpp::SetObjectResult(result, rollback_builtins_cpp::GetInfo(player));
}

BUILTIN(F_RollbackUseRandomInput) {
    ArgView a(argc, args);
    RollbackState& s = Rollback_State();
    // Kept in the state as well as sent on, because F_RollbackCreateGame reads it when it starts a
    // later sync test.
    s.useRandomInput = a.Bool(0);
    if (s.session) s.session->SetRandomInput(s.useRandomInput);
}

BUILTIN(F_RollbackDisplayEvents) {
    ArgView a(argc, args);
    // Calling it without an argument turns the messages on.
    Rollback_State().displayEvents = a.Has(0) ? a.Bool(0) : true;
}

BUILTIN(F_RollbackSyncOnFrame) {
    RollbackState& s = Rollback_State();
    // True needs both a session and its acceptance. In a sync test the call marks the current
    // frame: with the mark at 10, the advances from 10 and 11 are not verified, and later
    // rollbacks reach back no further than frame 12.
    const bool synced = s.session && s.session->SyncOnFrame(false) == 0;
    result.Free();
    result.InitBool(synced);
}

namespace rollback_builtins_cpp {

// A builtin is registered under the name in its row, so a new one also needs an entry here.
constexpr BuiltinFunctionEntry kRollbackRows[] = {
    {"rollback_use_manual_start", F_RollbackUseManualStart, 0},
    {"rollback_use_late_join", F_RollbackUseLateJoin, 0},
    {"rollback_chat", F_RollbackChat, 2},
    {"rollback_use_player_prefs", F_RollbackUsePlayerPrefs, 1},
    {"rollback_set_player_prefs", F_RollbackSetPlayerPrefs, 1},
    {"rollback_get_player_prefs", F_RollbackGetPlayerPrefs, 1},
    {"rollback_define_player", F_RollbackDefinePlayer, 1},
    {"rollback_define_input", F_RollbackDefineInput, 1},
    {"rollback_define_mock_input", F_RollbackDefineMockInput, 1},
    {"rollback_define_input_frame_delay", F_RollbackDefineInputFrameDelay, 1},
    {"rollback_define_extra_network_latency", F_RollbackDefineExtraNetworkLatency, 1},
    {"rollback_create_game", F_RollbackCreateGame, 1},
    {"rollback_join_game", F_RollbackJoinGame, 1},
    {"rollback_start_game", F_RollbackStartGame, 1},
    {"rollback_leave_game", F_RollbackLeaveGame, 1},
    {"rollback_get_input", F_RollbackGetInput, 1},
    {"rollback_get_info", F_RollbackGetInfo, 1},
    {"rollback_use_random_input", F_RollbackUseRandomInput, 1},
    {"rollback_display_events", F_RollbackDisplayEvents, 1},
    {"rollback_sync_on_frame", F_RollbackSyncOnFrame, 1},
};

}  // namespace rollback_builtins_cpp

void Rollback_RegisterBuiltins() { Builtins_Register(rollback_builtins_cpp::kRollbackRows); }

// Returns true when the numbered variable was written to r; for an unknown number it returns false
// and leaves r untouched.
bool Rollback_ReadVariable(int32_t which, RValue* r) {
    RollbackState& s = Rollback_State();
    switch (which) {
        case 0: r->SetInt64(s.currentFrame); return true;
        // Without a session the frame reads as -1, which differs from a session still at frame 0.
        case 1: r->SetInt64(s.session ? int64_t(s.session->GetCurrentFrame()) : -1); return true;
        case 2: r->SetInt64(s.eventId); return true;
        case 3:
            r->Free();
            if (s.eventParam) r->InitObject(s.eventParam);
            else r->InitNull();
            return true;
        case 4: r->SetBool(s.gameRunning); return true;
        case 5: {
            // The command line is asked on each read and takes precedence over the stored host,
            // the same order as at creation, but here the state is not changed.
            std::string host = Rollback_GetCommandLineValue("api_env");
            if (host.empty()) host = s.apiHost;
            r->Free();
            RValue_SetString(r, ("https://" + host).c_str());
            return true;
        }
        default: return false;
    }
}

void Rollback_InstallBuiltins() {
    // Nothing is registered yet at this point: the table goes in when the registrar hook is
    // called.
    g_Registrar_Rollback = Rollback_RegisterBuiltins;
    g_VariableServices.rollbackVariable = Rollback_ReadVariable;
}
