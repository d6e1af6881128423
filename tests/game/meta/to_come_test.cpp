// The guard that keeps the entries still to come from a player: which entries it holds back (an
// item not written, a written one that waits for items not written, an event page missing, a
// quest on the list), the one console line it says for each (once, with the family the list
// gives), and the list it reads, as the catalogue sweep gets it. The list is the program's own
// (game/meta/to_come.txt): the cases take their rows from it, and pass over a kind it no longer
// holds.
#include <string>
#include <vector>

#include "tests/game/test_world.h"

namespace game_test {
namespace to_come_test {

using namespace zvs;

class ToComeTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        Room(0, "rEmpty", {});
        Start();
        rows = top->Call(script<"ToComeRows">);
    }
    // The rows go before the world that holds them.
    void TearDown() override {
        rows = Value();
        TestWorld::TearDown();
    }
    // The rows of that kind (with items they wait for, or without); none when the list holds no
    // more of them, and the case then has nothing to hold back.
    std::vector<Value> RowsOf(const char* kind, bool waiting = false) {
        std::vector<Value> of;
        for (Value row : rows.Get().Elements())
            if (row[1] == Value(kind) && (Value(row[3]).Length() > 0) == waiting) of.push_back(row);
        return of;
    }
    // ToCome of the entry, and what it said.
    std::pair<bool, std::string> Guard(const ScriptName& guard, const Value& a, const Value& b = Value()) {
        testing::internal::CaptureStdout();
        const bool held = top->Call(guard, a, b).AsBool();
        return {held, testing::internal::GetCapturedStdout()};
    }
    Rooted rows;
};

// Each row "family | kind | name [| waits]": a family, one of the kinds the sweep knows (a row of
// another kind would match no entry and hold nothing back), a name.
TEST_F(ToComeTest, TheListsRowsNameAFamilyAKindAndAnEntry) {
    const std::string kinds = " card pet card artifact curse gear potion hero enemy summon pet event quest level ";
    for (Value row : rows.Get().Elements()) {
        ASSERT_EQ(row.Length(), 4);
        EXPECT_FALSE(std::string(Value(row[0]).Chars()).empty());
        EXPECT_NE(kinds.find(" " + std::string(Value(row[1]).Chars()) + " "), std::string::npos) << Value(row[2]).Chars();
        EXPECT_FALSE(std::string(Value(row[2]).Chars()).empty());
    }
}

// An entry is held back while its item's constructor member holds a name in place of the
// constructor, or while its row says it waits for an item still to come; said once, with the
// list's family, or said to be off the list.
TEST_F(ToComeTest, AnEntryWhoseItemIsNotWrittenIsHeldBackAndSaidOnce) {
    for (const Value& listed : RowsOf("card")) {
        const Value name = listed[2];
        const Value entry = top->Struct({{v<"Card">, name}, {v<"Name">, "Listed"}});
        const auto [held, said] = Guard(script<"ToCome">, entry);
        EXPECT_TRUE(held) << name.Chars();
        EXPECT_EQ(said, "to come: " + std::string(name.Chars()) + " (" + Value(listed[0]).Chars() + ") left out\n");
        EXPECT_EQ(Guard(script<"ToCome">, entry), std::make_pair(true, std::string())) << name.Chars() << " said once";
    }

    const auto [offList, saidOff] = Guard(script<"ToCome">, top->Struct({{v<"Gear">, "GearToComeTestOffTheList"}}));
    EXPECT_TRUE(offList);
    EXPECT_EQ(saidOff, "to come: GearToComeTestOffTheList (not on the list of entries to come) left out\n");

    struct Case {
        const char* what;
        Value entry;
    };
    const Case written[] = {
        {"a constructor", top->Struct({{v<"Artifact">, top->Method(script<"StructArtifact">, Obj())}})},
        {"a reference to a constructor", top->Struct({{v<"Card">, Value(script<"StructCard">.Id())}})},
        {"no constructor member", top->Struct({{v<"Name">, "NotAnEntry"}})},
        {"no struct", Value(noone)},
        // An artifact entry's Level names where it drops, not what makes it.
        {"the first member that makes the item", top->Struct({{v<"Artifact">, top->Method(script<"StructArtifact">, Obj())}, {v<"Level">, "Jungle"}})},
    };
    for (const Case& c : written) EXPECT_EQ(Guard(script<"ToCome">, c.entry), std::make_pair(false, std::string())) << c.what;
}

TEST_F(ToComeTest, AWrittenEntryWaitingForItemsStillToComeIsHeldBack) {
    for (const Value& row : RowsOf("card", true)) {
        const Value maker = ScriptByName(Value(row[2]).Chars());
        if (!maker.IsMethod()) continue;  // not written yet: held back as any other
        const auto [held, said] = Guard(script<"ToCome">, top->Struct({{v<"Card">, maker}}));
        EXPECT_TRUE(held) << Value(row[2]).Chars();
        EXPECT_NE(said.find(std::string("waits for ") + Value(Value(row[3])[0]).Chars()), std::string::npos) << said;
    }
}

// A level's neutral event that is no page; a quest on the list (by its name).
TEST_F(ToComeTest, AnEventNotWrittenAndAQuestOnTheListAreHeldBack) {
    EXPECT_EQ(Guard(script<"ToComeEvent">, Value(noone), "event 90210"), std::make_pair(true, std::string("to come: event 90210 left out\n")));
    EXPECT_EQ(Guard(script<"ToComeEvent">, top->Struct({{v<"Text">, "NoEvent0"}}), "event 1"), std::make_pair(false, std::string()));
    EXPECT_EQ(Guard(script<"ToComeQuest">, top->Struct({{v<"Name">, "QuestToComeTestOffTheList"}})), std::make_pair(false, std::string()));
    for (const Value& listed : RowsOf("quest")) {
        const auto [held, said] = Guard(script<"ToComeQuest">, top->Struct({{v<"Name">, listed[2]}}));
        EXPECT_TRUE(held) << Value(listed[2]).Chars();
        EXPECT_EQ(said, "to come: " + std::string(Value(listed[2]).Chars()) + " (" + Value(listed[0]).Chars() + ") left out\n");
    }
}

// A written event whose row waits for items still to come: the first page a level would deal is
// held back, said once by the event's name with what it waits for.
TEST_F(ToComeTest, AWrittenEventWaitingForItemsStillToComeIsHeldBack) {
    for (const Value& row : RowsOf("event", true)) {
        const std::string name = Value(row[2]).Chars();
        const Value page = top->Struct({{v<"Text">, (name + "0").c_str()}});
        const auto [held, said] = Guard(script<"ToComeEvent">, page, "event 10");
        EXPECT_TRUE(held) << name;
        EXPECT_EQ(said.rfind("to come: " + name + " (" + Value(row[0]).Chars() + ", waits for " + Value(Value(row[3])[0]).Chars(), 0), 0u)
            << said;
        EXPECT_EQ(Guard(script<"ToComeEvent">, page, "event 10"), std::make_pair(true, std::string())) << name << " said once";
    }
}

}  // namespace to_come_test
}  // namespace game_test
