// The events that change the level ahead: NFT's hand handed over for a follow-up at the head of
// the next floor and NFTLoot's three copies of each card; Bandits' robbery and ambush; Pursuit's
// monkey and its bananas (the cards keyed "AttackUp") after the fight; SpeedRunner's shortcut to the boss; BumCage's bums and
// its thief; DarkTown's companion whose death is the hero's.
#include <algorithm>
#include <string>
#include <utility>

#include "game/objects.h"
#include "tests/game/event/second/second_world.h"

namespace game_test {
namespace level_events_test {

using namespace zvs;

class LevelEvents : public SecondEventWorld {
protected:
    // The hand's cards by name, each with its copies: "A1,B3".
    std::string HandStacks() {
        std::string out;
        for (Value card : Value(HandCards().Call(v<"GetArray">)).Elements())
            out += (out.empty() ? "" : ",") + Text(card[v<"Name">]) + Text(card[v<"Number">]);
        return out;
    }
};

// The follow-up opens the next floor (its other stages one place back), the hand goes into
// NFTLoot's list whichever follow-up was drawn, and NFTLoot gives three fresh cards of each stored
// card, copies or not; the stored cards stay.
TEST_F(LevelEvents, NftTakesTheHandAndItsLootPaysEachCardThreeTimes) {
    struct Case {
        std::initializer_list<const char*> hand;
        std::initializer_list<int32_t> answers;
        const char* path;
        const char* stored;
        const char* loot;
    };
    const Case cases[] = {
        {{}, {0, 0}, "NFT1 > End", "", ""},
        {{"A", "B"}, {0, 0}, "NFT1 > End", "A,B", "A,A,A,B,B,B"},
        {{"A"}, {1, 0, 0}, "NFT2 > NFT1 > End", "A,Plain,Plain", "A,A,A,Plain,Plain,Plain,Plain,Plain,Plain"},
    };
    bool loot = false, scam = false;
    for (int32_t round = 0; round < 40 && !(loot && scam); ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.path);
            Fresh();
            Floors({1, 0, 2}, 0, {0, 2});
            const Value stored = Page("NFTLoot", 0)[v<"Cards">];
            stored.Call(v<"Clear">);
            for (const char* name : c.hand) HandCard(name);
            if (c.hand.size() == 1) Value(HandCards().Call(v<"Find">, 0))[v<"Number">] = 2;
            EXPECT_EQ(Walk("NFT", c.answers), c.path);
            EXPECT_EQ(HandStacks(), "");
            EXPECT_EQ(Names(stored), c.stored);
            const std::string next = NextFloor();
            loot = loot || next == "1:NFTLoot0 0:Next0 2:Next1";
            scam = scam || next == "1:NFTScam0 0:Next0 2:Next1";
            EXPECT_TRUE(next == "1:NFTLoot0 0:Next0 2:Next1" || next == "1:NFTScam0 0:Next0 2:Next1") << next;
            EXPECT_EQ(Floor(), "1:Old0 0:Old1 2:Old2");
            EXPECT_EQ(Walk("NFTLoot", {0}), "End");
            EXPECT_EQ(Names(HandCards()), c.loot);
            EXPECT_EQ(Names(stored), c.stored);
        }
    }
    EXPECT_TRUE(loot && scam);
}

// Leaving at the two draws keeps them and places nothing; on the level's last floor the follow-up
// comes right after the event.
TEST_F(LevelEvents, NftLeftAtItsDrawsOrPlayedOnTheLastFloor) {
    EXPECT_EQ(Walk("NFT", {1, 1}), "NFT2 > End");
    EXPECT_EQ(Names(HandCards()), "Plain,Plain");
    EXPECT_EQ(NextFloor(), "0:Next0 2:Next1");
    Floors({1, 0, 2}, 0);
    Walk("NFT", {0});
    const std::string floor = Floor();
    EXPECT_TRUE(floor == "1:Old0 1:NFTLoot0 0:Old1 2:Old2" || floor == "1:Old0 1:NFTScam0 0:Old1 2:Old2") << floor;
}

// Two copies go from the hand's last card, one at a time, as long as the hand holds any.
TEST_F(LevelEvents, TheBanditsTakeTwoCopiesFromTheLastCard) {
    struct Case {
        std::initializer_list<std::pair<const char*, int32_t>> hand;
        const char* left;
    };
    const Case cases[] = {
        {{}, ""},
        {{{"A", 1}}, ""},
        {{{"A", 1}, {"B", 3}}, "A1,B1"},
        {{{"A", 2}, {"B", 1}}, "A1"},
        {{{"A", 1}, {"B", 1}, {"C", 1}}, "A1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        Fresh();
        for (const auto& [name, copies] : c.hand) HandCard(name)[v<"Number">] = copies;
        EXPECT_EQ(Walk("Bandits", {0, 0}), "Bandits1 > End");
        EXPECT_EQ(HandStacks(), c.left);
    }
    Fresh();
    EXPECT_EQ(Walk("Bandits", {1, 0}), "Bandits2 > End");
    EXPECT_EQ(HandStacks(), "Plain1,Plain1");
}

// The fight against three bandits comes next and BanditDefeated after it, the rest two places on;
// each bandit's attack time its own, from 1 to 2; BanditDefeated gives their artifact on opening.
TEST_F(LevelEvents, TheAmbushPutsTheBanditFightAndItsRewardNext) {
    EXPECT_EQ(Walk("Bandits", {2}), "End");
    const Value records = Value(objects::LevelControl[v<"Level">])[v<"Events">];
    const Value fight = records.Call(v<"Find">, 1);
    double low = 3, high = 0;
    for (Value bandit : Value(Value(fight[v<"Enemies">]).Call(v<"GetArray">)).Elements()) {
        const double time = Value(bandit[v<"Params">][v<"at_time">]).AsReal();
        low = std::min(low, time);
        high = std::max(high, time);
        EXPECT_EQ(Text(bandit[v<"Params">][v<"hp">]), "35");
        EXPECT_EQ(Text(bandit[v<"Params">][v<"attack">]), "5");
    }
    EXPECT_GE(low, 1);
    EXPECT_LE(high, 2);
    const std::string floor = Floor();
    EXPECT_EQ(floor.substr(0, 7), "1:Old0 ");
    EXPECT_NE(floor.find(" 1:BanditDefeated0 0:Old1 2:Old2"), std::string::npos) << floor;
    EXPECT_EQ(Value(Value(fight[v<"Enemies">]).Call(v<"Length">)).AsInt32(), 3);
    Enter(Page("BanditDefeated", 0));
    EXPECT_EQ(Artifacts(), "EventBandits");
}

// The monkey fight comes right after the event, its stats as given; the bananas come at the end
// of the next fight only.
TEST_F(LevelEvents, PursuitPutsTheMonkeyNextAndPaysBananasAfterIt) {
    struct Case {
        std::initializer_list<int32_t> types;
        int32_t stage;
        const char* floor;
    };
    const Case cases[] = {
        {{1, 0, 2}, 0, "1:Old0 0:BigMonkey(40,1.5,5) 0:Old1 2:Old2"},
        {{0, 1}, 1, "0:Old0 1:Old1 0:BigMonkey(40,1.5,5)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.floor);
        Fresh();
        Floors(c.types, c.stage);
        EXPECT_EQ(Walk("Pursuit", {0}), "End");
        EXPECT_EQ(Floor(), c.floor);
        EXPECT_EQ(Names(HandCards()), "");
        EndFight();
        EXPECT_EQ(Names(HandCards()), "AttackUp,AttackUp,AttackUp,AttackUp");
        EndFight();
        EXPECT_EQ(HandCards().Call(v<"Length">).AsInt32(), 4);
    }
}

// Every later stage but the bosses goes (bosses stay wherever they stand); the epic weight grows
// by 4 and an epic card comes, whatever was removed.
TEST_F(LevelEvents, SpeedRunnerCutsTheFloorToItsBosses) {
    struct Case {
        std::initializer_list<int32_t> types;
        int32_t stage;
        const char* floor;
    };
    const Case cases[] = {
        {{1, 0, 1, 2}, 0, "1:Old0 2:Old3"},
        {{0, 1, 0, 2, 0, 2}, 1, "0:Old0 1:Old1 2:Old3 2:Old5"},
        {{0, 0, 1}, 2, "0:Old0 0:Old1 1:Old2"},
        {{1, 2, 2}, 0, "1:Old0 2:Old1 2:Old2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.floor);
        Fresh();
        Floors(c.types, c.stage);
        EXPECT_EQ(Walk("SpeedRunner", {0, 0}), "SpeedRunner1 > End");
        EXPECT_EQ(Floor(), c.floor);
        EXPECT_EQ(Shown(Value(objects::LevelControl[v<"Level">])[v<"CardChances">]), "[1,2,3,4,9,6]");
        EXPECT_EQ(Names(HandCards()), "Epic");
    }
    Fresh();
    EXPECT_EQ(Walk("SpeedRunner", {1, 0}), "SpeedRunner2 > End");
    EXPECT_EQ(Names(HandCards()), "Plain,Plain");
}

// The freed bum joins the next fight, whatever it is; the paid ones (their price taken with no
// check) wait for a boss fight; the thief comes right after the event, with four cards first.
TEST_F(LevelEvents, BumCageBumsHelpOrRob) {
    struct Case {
        int32_t answer;
        std::initializer_list<int32_t> stages;  // the types of the fights that start, in turn
        const char* allies;                      // after each fight's start, "/" between
        double gold;
    };
    const Case cases[] = {
        {0, {0, 0}, "Bum/", 10},
        {0, {2}, "Bum", 10},
        {1, {0, 1, 2, 2}, "//Bum,Bum,Bum/", -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.allies);
        Fresh();
        SetGold(10);
        Walk("BumCage", {c.answer, 0});
        EXPECT_EQ(Gold(), c.gold);
        std::string allies;
        bool first = true;
        for (int32_t type : c.stages) {
            objects::LevelControl[v<"CurrentEvent">] = top->Struct({{v<"Type">, type}});
            StartFight();
            allies += (first ? "" : "/") + Allies();
            first = false;
            for (Value ally : Value(Value(Fight()[v<"Buddies">]).Call(v<"GetArray">)).Elements()) {
                if (ally == Value(Fight()[v<"Hero">])) continue;
                EXPECT_EQ(Text(ally[v<"Params">][v<"steal">]), "0");
                const double time = Value(ally[v<"Params">][v<"at_time">]).AsReal();
                EXPECT_TRUE(c.answer == 0 ? time == 2.5 : time >= 2 && time <= 3) << time;
            }
            EndFight();
            Fight()[v<"Buddies">].Call(v<"Clear">);
            Fight()[v<"Buddies">].Call(v<"Add">, Fight()[v<"Hero">]);
        }
        EXPECT_EQ(allies, c.allies);
    }
    Fresh();
    EXPECT_EQ(Walk("BumCage", {2, 0}), "BumCage3 > End");
    EXPECT_EQ(Names(HandCards()), "Plain,Plain,Plain,Plain");
    EXPECT_EQ(Floor(), "1:Old0 0:Bum(30,2.5,3) 0:Old1 2:Old2");
    const Value thief = Value(Value(Value(objects::LevelControl[v<"Level">])[v<"Events">]).Call(v<"Find">, 1)[v<"Enemies">]).Call(v<"Find">, 0);
    EXPECT_EQ(Text(thief[v<"Params">][v<"steal">]), "3");
}

// DarkTown's first way leaves for its level as the page is left; the second only ends the event.
TEST_F(LevelEvents, DarkTownLeadsToItsLevel) {
    EXPECT_EQ(Walk("DarkTown", {1, 0}), "DarkTown2 > End");
    EXPECT_EQ(Calls(), "");
    EXPECT_EQ(Walk("DarkTown", {0}), "DarkTown1");
    ClearCalls();
    EXPECT_EQ(Take(Page("DarkTown", 1), 0), "End");
    EXPECT_EQ(Calls(), "change ChangeLevel;");
    // The level to build is the dark town's constructor, by its global name.
    const Value next = objects::oControl[v<"new_level">];
    ASSERT_TRUE(next.IsMethod());
    EXPECT_TRUE(top->Call(fn<"method_get_index">, next) == top->Call(fn<"method_get_index">, ScriptByName("LevelDarkTown")));
}

}  // namespace level_events_test
}  // namespace game_test
