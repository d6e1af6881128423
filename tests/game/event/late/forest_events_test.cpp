// RunForest: each way through the chase and what its end gives (two draws, an artifact of the
// whole catalogue lent for four fights, the scene with its quest progress, three curses), the
// side branch's pick lent for four fights, and how a lent artifact comes and goes.
#include <initializer_list>
#include <string>

#include "game/objects.h"
#include "tests/game/event/late/pit_world.h"

namespace game_test {
namespace forest_events_test {

using namespace zvs;

class ForestEvents : public PitEventWorld {
protected:
    void SetUp() override {
        PitEventWorld::SetUp();
        if (HasFatalFailure()) return;
        // The catalogue's whole list: one entry no player has opened, none of the run's pool.
        const Value hidden = top->Call(fn<"variable_struct_get">, Meta()[v<"Artifacts">], "EventJoker");
        hidden[v<"Available">] = 0;
        const Value all = New(script<"List">);
        all.Call(v<"Add">, hidden);
        Meta()[v<"Artifacts">][v<"All">] = all;
    }
    Value Hero() { return Fight()[v<"Hero">]; }
    std::string Icon() { return Shown(BuffNamed(Hero(), "GiveArtefacts").Call(v<"GetDrawVar">)); }
    // Each card of the hand one of the six curses.
    bool AllCurses() {
        for (Value card : Value(HandCards().Call(v<"GetArray">)).Elements()) {
            bool curse = false;
            for (const char* member : {"CursedCardPlayHurt", "CursedOneHp", "CursedVulnerability", "CursedPoison", "CursedCombo", "CursedDiscard"})
                curse = curse || Value(card[v<"MetaCard">]) == Value(top->Call(fn<"variable_struct_get">, Meta()[v<"Cards">], member));
            if (!curse) return false;
        }
        return true;
    }
};

TEST_F(ForestEvents, EachWayThroughAndItsEnd) {
    const std::string scene = Text(top->Call(script<"GetText">, "Dialogue", "ZevivuForestEvent1")) + " " +
                              Text(top->Call(script<"GetText">, "Dialogue", "ZevivuForestEvent2")) + " " +
                              Text(top->Call(script<"GetText">, "Dialogue", "ZevivuForestEvent3")) + " " +
                              Text(top->Call(script<"GetText">, "Dialogue", "ZevivuForestEvent4"));
    struct Case {
        std::initializer_list<int32_t> answers;
        const char* path;
        int32_t cards;
        bool curses;
        const char* artifacts;
        const char* buffs;  // the curses bring buffs of their own: not checked
        std::string calls;
    };
    const Case cases[] = {
        {{0, 0, 0}, "RunForest1 > RunForest2 > End", 2, false, "", "[]", ""},
        {{0, 1, 0, 0}, "RunForest1 > RunForest3 > RunForest4 > End", 0, false, "EventJoker", "[GiveArtefacts]", ""},
        {{0, 1, 1, 0, 0}, "RunForest1 > RunForest3 > RunForest5 > RunForest6 > End", 0, false, "", "[]",
         "dialogue " + scene + " 0 0 0 0;quest RebornPotionSecondUpgrade 1;"},
        {{0, 1, 1, 1, 0}, "RunForest1 > RunForest3 > RunForest5 > RunForest7 > End", 3, true, "", nullptr, ""},
        {{1, 0, 0}, "RunForest8 > RunForest9 > End", 0, false, "NeutralAllMarks", "[GiveArtefacts]", ""},
        {{1, 1, 0}, "RunForest8 > RunForest9 > End", 0, false, "NeutralDrawMore", "[GiveArtefacts]", ""},
        {{1, 2, 0}, "RunForest8 > RunForest9 > End", 0, false, "Reroll", "[GiveArtefacts]", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Fresh();
        ClearCalls();
        EXPECT_EQ(Walk("RunForest", c.answers), c.path);
        EXPECT_EQ(HandCards().Call(v<"Length">).AsInt32(), c.cards);
        if (c.curses) { EXPECT_TRUE(AllCurses()) << HandMembers(); }
        if (!c.curses && c.cards > 0) { EXPECT_EQ(Names(HandCards()), "Plain,Plain"); }
        EXPECT_EQ(Artifacts(), c.artifacts);
        if (c.buffs) { EXPECT_EQ(HeroBuffs(), c.buffs); }
        EXPECT_EQ(Calls(), c.calls);
    }
}

// The later lines of the scene stand in the middle of the view.
TEST_F(ForestEvents, TheSceneCentresItsLaterLines) {
    Walk("RunForest", {0, 1, 1, 0});
    EXPECT_EQ(Shown(objects::oDialogue[v<"dialogue_y">]), "[128,128,128,128]");
}

// Held through the fourth fight after the event, the icon counting down; gone after it.
TEST_F(ForestEvents, ALentArtifactStaysFourFights) {
    for (std::initializer_list<int32_t> way : {std::initializer_list<int32_t>{1, 2, 0}, std::initializer_list<int32_t>{0, 1, 0, 0}}) {
        Fresh();
        Walk("RunForest", way);
        const std::string lent = Artifacts();
        SCOPED_TRACE(lent);
        for (int32_t left = 4; left > 0; --left) {
            EXPECT_EQ(Icon(), "[67,1," + std::to_string(left) + "]");
            EXPECT_EQ(Artifacts(), lent);
            EndFight();
        }
        EXPECT_EQ(Artifacts(), "");
        EXPECT_EQ(HeroBuffs(), "[]");
    }
}

// The pick stays on the page; a later visit lends its own pick. Two loans of one artifact are
// two copies, each leaving with its own buff.
TEST_F(ForestEvents, EachVisitLendsItsOwnPick) {
    const Value picked = Page("RunForest", 9);
    EXPECT_TRUE(Value(picked[v<"Artifact">]) == Value(Meta()[v<"Artifacts">][v<"NeutralAllMarks">])) << "its first value";
    Walk("RunForest", {1, 2, 0});
    EXPECT_TRUE(Value(picked[v<"Artifact">]) == Value(Meta()[v<"Artifacts">][v<"Reroll">]));
    EndFight();
    EndFight();
    Walk("RunForest", {1, 2, 0});
    EXPECT_EQ(Artifacts(), "Reroll,Reroll");
    EndFight();
    EndFight();
    EXPECT_EQ(Artifacts(), "Reroll");
    Walk("RunForest", {1, 1, 0});
    EXPECT_EQ(Artifacts(), "Reroll,NeutralDrawMore");
    EndFight();
    EndFight();
    EXPECT_EQ(Artifacts(), "NeutralDrawMore");
}

}  // namespace forest_events_test
}  // namespace game_test
