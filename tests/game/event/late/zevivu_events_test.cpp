// The events where the player picks his weapon against the pit's master: ZevivuDestroyer's
// rerolls, shield and four picks (the bow at half its dodge time), ManyArtifacts' three picks or
// three more neutral stages, and StrategyAgainstZevivu's copied hand and three artifacts.
#include <initializer_list>
#include <string>

#include "game/objects.h"
#include "tests/game/event/late/pit_world.h"

namespace game_test {
namespace zevivu_events_test {

using namespace zvs;

class ZevivuEvents : public PitEventWorld {
protected:
    Value Hero() { return Fight()[v<"Hero">]; }
    Value EntryNamed(const char* name) { return top->Call(fn<"variable_struct_get">, Meta()[v<"Artifacts">], name); }
    static std::string Range() { return Text(Obj(GlobalStruct_Get())[v<"test_range">]); }
};

TEST_F(ZevivuEvents, ZevivuDestroyersGifts) {
    struct Case {
        std::initializer_list<int32_t> answers;
        const char* path;
        const char* artifacts;
        double rerolls;    // more than before
        double timeDodge;  // of the bow, when it is the gift
    };
    const Case cases[] = {
        {{0, 0}, "ZevivuDestroyer1 > End", "", 2, 0},
        {{1, 0}, "ZevivuDestroyer2 > End", "EventDefenseForCard", 0, 0},
        {{2, 0, 0}, "ZevivuDestroyer3 > ZevivuDestroyer4 > End", "AttacksMaim", 0, 0},
        {{2, 1, 0}, "ZevivuDestroyer3 > ZevivuDestroyer4 > End", "BowDodgeByCard", 0, 0.5},
        {{2, 2, 0}, "ZevivuDestroyer3 > ZevivuDestroyer4 > End", "GiveSteroids", 0, 0},
        {{2, 3, 0}, "ZevivuDestroyer3 > ZevivuDestroyer4 > End", "EnemiesGetBombDeathrattle", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.artifacts);
        Fresh();
        const double rerolls = Stat(Hero(), v<"CardReroll">);
        EXPECT_EQ(Walk("ZevivuDestroyer", c.answers), c.path);
        EXPECT_EQ(Artifacts(), c.artifacts);
        EXPECT_EQ(Stat(Hero(), v<"CardReroll">), rerolls + c.rerolls);
        if (c.timeDodge > 0) {
            const Value bow = Held("BowDodgeByCard");
            EXPECT_EQ(Value(bow[v<"TimeDodge">]).AsReal(), c.timeDodge);
            EXPECT_EQ(Value(bow[v<"ArtifactBuff">][v<"TimeDodge">]).AsReal(), c.timeDodge) << "in effect";
        }
    }
}

// Only the event's bow is slowed: one from elsewhere keeps its own dodge time.
TEST_F(ZevivuEvents, TheBowElsewhereKeepsItsDodgeTime) {
    Carry("BowDodgeByCard");
    EXPECT_EQ(Value(Held("BowDodgeByCard")[v<"TimeDodge">]).AsReal(), 1);
}

// The pick lives on the page from the table's building, the last click's from then on.
TEST_F(ZevivuEvents, ThePicksStayOnTheirPages) {
    const Value bow = Page("ZevivuDestroyer", 4), many = Page("ManyArtifacts", 3);
    EXPECT_TRUE(Value(bow[v<"Artifact">]) == EntryNamed("EnemiesGetBombDeathrattle"));
    EXPECT_TRUE(Value(many[v<"Artifact">]) == EntryNamed("EnemiesGetBombDeathrattle"));
    Walk("ZevivuDestroyer", {2, 2, 0});
    EXPECT_TRUE(Value(bow[v<"Artifact">]) == EntryNamed("GiveSteroids"));
    Walk("ManyArtifacts", {0, 0, 1, 0});
    Walk("ManyArtifacts", {0, 0, 3, 0});
    EXPECT_TRUE(Value(many[v<"Artifact">]) == EntryNamed("EventSummonRobot")) << "the search leaves the pick";
}

TEST_F(ZevivuEvents, ManyArtifactsPicks) {
    struct Case {
        int32_t answer;
        const char* artifact;
    };
    for (const Case& c : {Case{0, "AttacksSplash"}, Case{1, "EventSummonRobot"}, Case{2, "EventTakeDamageGiveMana"}}) {
        SCOPED_TRACE(c.artifact);
        Fresh();
        ClearCalls();
        EXPECT_EQ(Walk("ManyArtifacts", {0, 0, c.answer, 0}), "ManyArtifacts1 > ManyArtifacts2 > ManyArtifacts3 > End");
        EXPECT_EQ(Artifacts(), c.artifact);
        EXPECT_EQ(Calls(), "");
    }
}

// Three stages, each of its own offset (one to three) and its own page of the level's draw, put
// in one after the other; the search gives no artifact.
TEST_F(ZevivuEvents, ManyArtifactsSearchAddsThreeStages) {
    Offsets({2, 2, 1});
    EXPECT_EQ(Walk("ManyArtifacts", {0, 0, 3, 0}), "ManyArtifacts1 > ManyArtifacts2 > ManyArtifacts4 > End");
    EXPECT_EQ(Calls(), "SetNeutral(0);floor +2 Drawn0;SetNeutral(0);floor +2 Drawn0;SetNeutral(0);floor +1 Drawn0;");
    EXPECT_EQ(Range(), "1-3");
    EXPECT_EQ(Artifacts(), "");
}

// Each card held when the page opens comes once more, fresh from its entry; the copies are not
// copied again.
TEST_F(ZevivuEvents, TheStrategyCopiesTheHand) {
    struct Case {
        std::initializer_list<const char*> hand;
        const char* after;
    };
    for (const Case& c : {Case{{"A", "B", "C"}, "A,B,C,A,B,C"}, Case{{"A"}, "A,A"}, Case{{}, ""}}) {
        SCOPED_TRACE(c.after);
        Fresh();
        for (const char* name : c.hand) HandCard(name)[v<"Count">] = 7;
        EXPECT_EQ(Walk("StrategyAgainstZevivu", {0, 0}), "StrategyAgainstZevivu1 > End");
        EXPECT_EQ(Names(HandCards()), c.after);
        const Value cards = HandCards().Call(v<"GetArray">);
        for (int32_t i = int32_t(c.hand.size()); i < cards.Length(); ++i) EXPECT_EQ(Value(cards[i][v<"Count">]).AsReal(), 2) << i;
        EXPECT_EQ(Artifacts(), "");
    }
}

TEST_F(ZevivuEvents, TheStrategysArtifacts) {
    struct Case {
        int32_t answer;
        const char* artifact;
    };
    for (const Case& c : {Case{1, "EventGetRandomClassCard"}, Case{2, "DynamiteForKill"}, Case{3, "EventKillConfusion"}}) {
        SCOPED_TRACE(c.artifact);
        Fresh();
        HandCard("A");
        EXPECT_EQ(Walk("StrategyAgainstZevivu", {c.answer, 0}), "StrategyAgainstZevivu" + std::to_string(c.answer + 1) + " > End");
        EXPECT_EQ(Artifacts(), c.artifact);
        EXPECT_EQ(Names(HandCards()), "A");
    }
}

}  // namespace zevivu_events_test
}  // namespace game_test
