// The session listener's events as scripts see them, and the warnings of the persistent-instance
// reference check.
#include <gtest/gtest.h>

#include <cstring>

#include "runner/rollback/lib/backend.h"
#include "runner/rollback/lib/session_listener.h"
#include "runner/rollback/persistent_ref_check.h"
#include "runner/rollback/zv_session_listener.h"
#include "tests/rollback/rollback_world.h"

namespace rollback_test {
namespace {

// Feeds hand-made events, a raw state buffer and linked instances to the rollback code, then
// checks what scripts and the console would see. Results are read back from the shared
// Rollback_State() and the captured console text, so each test resets or clears what an earlier
// step could have left there.
class ListenerTest : public RollbackWorld {
protected:
    static SessionEvent Event(int32_t code, int32_t player = 0, int32_t value = 0, const char* text = nullptr) {
        SessionEvent e;
        e.code = code;
        e.player = player;
        e.value = value;
        // Text longer than the field is cut, and a text that fills it leaves no terminator, so the
        // reader must stop at the field's size.
        if (text) std::memcpy(e.data, text, std::min(std::strlen(text), sizeof e.data));
        return e;
    }
};

TEST_F(ListenerTest, EventsReachScriptsWithTheirParameters) {
    SessionListener* listener = Rollback_GetSessionListener();
    RollbackState& s = Rollback_State();
    struct Case {
        const char* what;
        SessionEvent event;
        bool scriptEvent;
        const char* member;  // a member of the event's struct, or null
        bool endsGame;
    };
    const std::string longText(140, 'z');
    const Case cases[] = {
        {"connected", Event(kEventConnected, 1), true, "player_id", false},
        {"chat to everyone", Event(kEventChat, 0, -1, longText.c_str()), true, "message", false},
        {"time sync", Event(kEventTimeSync, 3), false, nullptr, false},
        {"game full", Event(1008), true, nullptr, true},
        {"an unknown code", Event(4242), true, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one state. Without this reset the time sync case, which expects -1,
        // would still read the chat's code; likewise the unknown code would inherit the reset
        // requested by "game full".
        s.eventId = -1;
        s.resetRequested = false;
        EXPECT_TRUE(listener->OnEvent(c.event));
        EXPECT_EQ(s.eventId, c.scriptEvent ? c.event.code : -1);
        EXPECT_EQ(s.resetRequested, c.endsGame);
        if (c.member) {
            ASSERT_NE(Get(s.eventParam, c.member), nullptr);
        }
    }
    // A chat text fills at most its 128-byte field.
    s.eventId = -1;
    // Sent again because the cases after the chat have run since. The 140 characters must come out
    // as 128.
    listener->OnEvent(Event(kEventChat, 0, -1, longText.c_str()));
    EXPECT_EQ(std::strlen(Get(s.eventParam, "message")->str->text), 128u);
    // Left by the "connected" case for player 1, so this relies on the table having run first.
    EXPECT_EQ(s.playerObjects.count(1), 1u);
    EXPECT_GT(s.waitUntil, 0);
    EXPECT_NE(frame_test::ConsoleText().find("Received chat message from player 0 to everyone"), std::string::npos);
}

TEST_F(ListenerTest, AStateDumpPrints32BytesALine) {
    // All bytes are zero, so the instance count reads 0 and each dumped byte prints as "00 ".
    std::vector<uint8_t> state(8 + 4 + 4 + 72, 0);
    frame_test::ConsoleText().clear();
    Rollback_GetSessionListener()->LogGameState("state-original.log", state.data(), int32_t(state.size()));
    const std::string& out = frame_test::ConsoleText();
    EXPECT_NE(out.find("number of instances: 0\n"), std::string::npos) << out;
    std::string line;
    for (int32_t i = 0; i < 32; ++i) line += "00 ";
    // 88 bytes: two full lines of 32, then 24 on the last.
    EXPECT_NE(out.find("\n" + line + "\n" + line + "\n"), std::string::npos) << out;
    // The newlines on both sides pin the last line to exactly 24 bytes (72 characters); a longer
    // or padded line would not match.
    EXPECT_NE(out.find("\n" + line.substr(0, 24 * 3) + "\n--------------------------\n"), std::string::npos);
}

TEST_F(ListenerTest, PersistentInstancesAreWarnedOfReferencesOutOfTheRoom) {
    CInstance* keeper = Live(100001);
    keeper->instanceFlags |= INSTANCE_PERSISTENT;
    auto ref = [](int32_t id) {
        RValue r;
        r.InitRef(REFTYPE_INSTANCE, uint32_t(id));
        return r;
    };
    Set(keeper, "friend", ref(100002));  // managed, in the room: fine
    Set(keeper, "plain", ref(100003));   // not managed: warned
    RValue list = NewArray({});
    RefArray_Resize(list.arr, 2);
    list.arr->elements[0] = ref(999);
    // The cycle checks that the walk ends: one that followed arrays without remembering them would
    // never return.
    list.arr->elements[1].CopyInto(list);  // the array holds itself
    Set(keeper, "list", list);
    Set(Live(100002), "ignored", ref(999));  // not persistent: not walked
    RValue handle;
    // Same number as the missing instance in the list, so only the reference's type can spare it a
    // warning.
    handle.InitRef(REFTYPE_DS_LIST, 999);
    Set(keeper, "bag", handle);  // a data-structure handle keeps what it names: no warning
    frame_test::ConsoleText().clear();
    Rollback_CheckPersistentReferences();
    const std::string& out = frame_test::ConsoleText();
    EXPECT_NE(out.find("variable 'plain' does not exist in the current room"), std::string::npos) << out;
    // The bad reference sits in element 0, yet the warning names the variable that holds the
    // array.
    EXPECT_NE(out.find("variable 'list' does not exist"), std::string::npos) << out;
    EXPECT_EQ(out.find("'friend'"), std::string::npos);
    EXPECT_EQ(out.find("'ignored'"), std::string::npos);
    EXPECT_EQ(out.find("'bag'"), std::string::npos);
}

}  // namespace
}  // namespace rollback_test
