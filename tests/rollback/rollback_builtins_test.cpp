// The rollback built-ins as scripts call them: the modes of rollback_create_game and its errors,
// the set-up order, player information, preferences, and the variables.
#include <gtest/gtest.h>

#include "runner/rollback/rollback_host_services.h"
#include "tests/rollback/rollback_world.h"

namespace rollback_test {
namespace {

// Calls the rollback built-ins by name through the caller and compares error texts, return values
// and the shared Rollback_State(). The tests follow a script's order: set-up calls, then creating
// or joining a game, then a frame that gets it running, after which player information and input
// can be read. Calls made out of that order are expected to fail with a text that names the
// built-in, and an empty error text means the call was accepted.
class RollbackBuiltinsTest : public RollbackWorld {
protected:
    static RValue Bool(bool v) {
        RValue r;
        r.InitBool(v);
        return r;
    }
    std::string Variable(int32_t which) {
        RValue value;
        value.InitUndefined();
        Rollback_ReadVariable(which, &value);
        // Anything but a string is read as an integer, so numbers and flags both compare as
        // decimal text such as "-1" or "1". The text is copied out before Free releases the value.
        std::string text = value.Kind() == VALUE_STRING ? value.str->text : std::to_string(value.AsInt64());
        value.Free();
        return text;
    }
};

TEST_F(RollbackBuiltinsTest, CreateGamePicksItsModeOrRefuses) {
    struct Case {
        const char* what;
        std::vector<RValue> args;
        std::string error;
        int32_t sessionType;
    };
    const Case cases[] = {
        {"one argument: a sync test", {Num(2)}, "", kSessionSyncTest},
        {"one player, no sync test", {Num(1), Bool(false)}, "", kSessionSinglePlayer},
        {"two players, no sync test", {Num(2), Bool(false)}, "Multiplayer rollback is only supported in the lumorix target.",
         kSessionMultiplayer},
        {"no players", {Num(0)}, "rollback_create_game, number of players set to 0 but must be in the range 1 to 4.",
         kSessionNone},
        {"five players", {Num(5)}, "rollback_create_game, number of players set to 5 but must be in the range 1 to 4.",
         kSessionNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Variable(1), "-1");  // no session yet
        EXPECT_EQ(caller.Error("rollback_create_game", c.args), c.error);
        // A refused game can still leave its mode behind: two players without a sync test report
        // an error, yet the type is kSessionMultiplayer. A player count out of range is refused
        // with the type still kSessionNone.
        EXPECT_EQ(Rollback_State().sessionType, c.sessionType);
        // Ends the case's session; otherwise the next case would not read -1 from variable 1 at
        // its start.
        Rollback_GameReset();
    }
}

TEST_F(RollbackBuiltinsTest, SetUpBuiltinsComeBeforeTheGame) {
    caller.Call("rollback_define_player", {Num(kPlayer)});
    caller.Call("rollback_create_game", {Num(2)});
    const char* ordered[] = {"rollback_use_manual_start", "rollback_use_late_join", "rollback_use_player_prefs"};
    for (const char* name : ordered)
        EXPECT_EQ(caller.Error(name, {}),
                  std::string(name) + " must be called before rollback_create_game and rollback_join_game.");
    // Unlike the three above, defining a player is still accepted after the game is created, and
    // the optional second argument sets the layer.
    EXPECT_EQ(caller.Error("rollback_define_player", {Num(kPlayer), caller.Str("Top")}), "");
    EXPECT_EQ(Rollback_State().playerLayer, "Top");
    EXPECT_NE(caller.Error("rollback_define_player", {Num(kThing)}), "");
    // The game exists but no frame has run, so it does not count as started and even the valid
    // player 0 is refused.
    EXPECT_EQ(caller.Error("rollback_get_info", {Num(0)}),
              "Do not read player info before the game has started. Call to rollback_get_info().");
    EXPECT_EQ(caller.Error("rollback_get_input", {}),
              "Do not read player input before the game has started. Call to rollback_get_input().");
}

TEST_F(RollbackBuiltinsTest, JoinGameOnlyWarnsAndClosesTheSetUp) {
    const RValue joined = caller.Call("rollback_join_game", {});
    EXPECT_EQ(joined.Kind(), uint32_t(VALUE_BOOL));
    EXPECT_FALSE(joined.AsBool());
    EXPECT_NE(frame_test::ConsoleText().find("Warning: You can only join multiplayer games"), std::string::npos);
    // Joining returned false and made no session, yet it still ends the set-up phase, so this call
    // now fails.
    EXPECT_NE(caller.Error("rollback_use_late_join", {}), "");
    EXPECT_EQ(Rollback_State().session, nullptr);
}

TEST_F(RollbackBuiltinsTest, PlayerInformationOfARunningSyncTest) {
    caller.Call("rollback_create_game", {Num(2)});
    // One frame is enough to start the game here, since no manual start was asked for; the
    // information below is refused before that.
    Frame();
    const RValue info = caller.Call("rollback_get_info", {Num(1)});
    ASSERT_EQ(info.Kind(), uint32_t(VALUE_OBJECT));
    EXPECT_STREQ(Get(info.obj, "player_name")->str->text, "player 1");
    EXPECT_STREQ(Get(info.obj, "player_type")->str->text, "Guest");
    EXPECT_STREQ(Get(info.obj, "player_avatar_url")->str->text, "");
    // Ids count from 0, so with two players 1 is the last valid one and 2 is the first refused.
    EXPECT_EQ(caller.Error("rollback_get_info", {Num(2)}), "Info player_id 2 is out of range.");
    // Without an argument the caller's own player_id is read.
    EXPECT_EQ(caller.Error("rollback_get_input", {}, Live(100001)),
              "Could not find player_id on this instance, you need to pass it in to rollback_get_input().");
    // The same call on the same instance now succeeds, so the variable is looked up at each call.
    Set(Live(100001), "player_id", Num(1));
    EXPECT_EQ(caller.Error("rollback_get_input", {}, Live(100001)), "");
    EXPECT_TRUE(caller.Call("rollback_sync_on_frame", {}).AsBool());
    EXPECT_EQ(Variable(4), "1");
}

TEST_F(RollbackBuiltinsTest, PreferencesGoToTheSessionAndComeBackDecoded) {
    EXPECT_EQ(caller.Error("rollback_set_player_prefs", {Num(1)}),
              "rollback_use_player_prefs must be called before rollback_set_player_prefs.");
    // Preferences that need more than the record's 800 bytes are refused, whichever way they come.
    const std::string large(900, 'x');
    EXPECT_EQ(caller.Error("rollback_use_player_prefs", {caller.Str(large.c_str())}),
              "rollback_use_player_prefs failed to set the default player preferences.");
    EXPECT_FALSE(Rollback_State().defaultPrefs.valid);
    // The text is about the failed setting, not the missing set-up call reported for the first
    // attempt above.
    EXPECT_EQ(caller.Error("rollback_set_player_prefs", {caller.Str(large.c_str())}),
              "rollback_set_player_prefs failed to set the preferences.");
    caller.Call("rollback_use_player_prefs", {});
    // Set before the game is created, so the preferences are kept as the defaults that the
    // session's players then receive.
    caller.Call("rollback_set_player_prefs", {caller.Str("blue")});
    EXPECT_TRUE(Rollback_State().defaultPrefs.valid);
    caller.Call("rollback_create_game", {Num(2)});
    // Handed to every player of the sync test; the start waits for a manual start.
    EXPECT_STREQ(caller.Call("rollback_get_player_prefs", {Num(1)}).str->text, "blue");
    // A player beyond the two gives undefined here, where rollback_get_info raises an error.
    EXPECT_EQ(caller.Call("rollback_get_player_prefs", {Num(3)}).Kind(), uint32_t(VALUE_UNDEFINED));
    caller.Call("rollback_start_game", {});
    Frame();
    EXPECT_TRUE(Rollback_State().gameRunning);
    // Once the game runs the preferences are closed, even though the set-up call was made.
    EXPECT_EQ(caller.Error("rollback_set_player_prefs", {Num(1)}),
              "rollback_set_player_prefs has to be called before rollback_start_game.");
}

TEST_F(RollbackBuiltinsTest, TheApiServerComesFromTheCommandLine) {
    // Static, so the lambda needs no capture and returns whatever was assigned last.
    static std::vector<std::string> parameters;
    g_RollbackHostServices.parameters = [] { return parameters; };
    parameters = {"runner", "api_env"};
    EXPECT_EQ(Variable(5), "https://api.rollback.localhost");
    // A bare "api_env" selected the local server, while a value after "=" becomes the host.
    // Reading again in the same test also shows that the first answer is not kept.
    parameters = {"runner", "api_env=games.example"};
    EXPECT_EQ(Variable(5), "https://games.example");
    EXPECT_EQ(Variable(0), "0");
    EXPECT_EQ(Variable(2), "0");
}

}  // namespace
}  // namespace rollback_test
