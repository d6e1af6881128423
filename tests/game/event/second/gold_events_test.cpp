// The events of gold: PowerupForGold's purchases offered while the gold lasts and paid before
// their effect, its gamble and windfall; Casino's bets of a fifth of the gold, its richer draws.
#include <string>

#include "game/objects.h"
#include "tests/game/event/second/second_world.h"

namespace game_test {
namespace gold_events_test {

using namespace zvs;

class GoldEvents : public SecondEventWorld {};

// An answer is offered from its price on; each purchase takes its price first, then gives.
TEST_F(GoldEvents, PowerupForGoldSellsWhatTheGoldPays) {
    const char* free = "PowerupForGold0_A4,PowerupForGold0_A5";
    struct Offer {
        double gold;
        const char* offered;
    };
    const Offer offers[] = {
        {4, free},
        {5, "PowerupForGold0_A1,PowerupForGold0_A4,PowerupForGold0_A5"},
        {10, "PowerupForGold0_A1,PowerupForGold0_A2,PowerupForGold0_A4,PowerupForGold0_A5"},
        {15, "PowerupForGold0_A1,PowerupForGold0_A2,PowerupForGold0_A3,PowerupForGold0_A4,PowerupForGold0_A5"},
    };
    for (const Offer& o : offers) {
        SetGold(o.gold);
        EXPECT_EQ(Offered(Page("PowerupForGold", 0)), o.offered) << o.gold;
    }
    struct Buy {
        int32_t answer;
        double gold;
        const char* hand;
        const char* buffs;
        const char* artifacts;
    };
    const Buy buys[] = {
        {0, 10, "Plain,Plain,Plain,Plain", "[]", ""},
        {1, 5, "", "[AttackUp]", ""},
        {2, 0, "", "[]", "PoolRing"},
        {4, 15, "Plain", "[]", ""},
    };
    for (const Buy& b : buys) {
        SCOPED_TRACE(b.answer);
        Fresh();
        SetGold(15);
        const double attack = Stat(Fight()[v<"Hero">], v<"Attack">);
        EXPECT_EQ(Walk("PowerupForGold", {b.answer}), "End");
        EXPECT_EQ(Gold(), b.gold);
        EXPECT_EQ(Names(HandCards()), b.hand);
        EXPECT_EQ(HeroBuffs(), b.buffs);
        EXPECT_EQ(Artifacts(), b.artifacts);
        if (b.answer == 1) {
            EXPECT_EQ(Updated(v<"Attack">), attack + 3);
            EndFight();
            EXPECT_EQ(HeroBuffs(), "[AttackUp]");
        }
    }
}

// The gamble is an even draw between the hit and the windfall, which also fills the open card
// reward with eight gear offers.
TEST_F(GoldEvents, PowerupForGoldsGambleHitsOrPays) {
    const Value hero = Fight()[v<"Hero">];
    int32_t hits = 0, windfalls = 0;
    for (int32_t i = 0; i < 200; ++i) {
        const std::string to = Text(Value(Value(Page("PowerupForGold", 0)[v<"Answers">])[3].Call(v<"GotoFunc">))[v<"Text">]);
        hits += to == "PowerupForGold1";
        windfalls += to == "PowerupForGold2";
    }
    EXPECT_EQ(hits + windfalls, 200);
    EXPECT_GT(hits, 70);
    EXPECT_GT(windfalls, 70);
    const double hp = Hp(hero);
    Enter(Page("PowerupForGold", 1));
    EXPECT_EQ(Hp(hero), hp - 10);
    SetGold(3);
    ClearCalls();
    Enter(Page("PowerupForGold", 2));
    EXPECT_EQ(Gold(), 103);
    EXPECT_EQ(Names(HandCards()), "Plain,Plain,Plain");
    EXPECT_EQ(Calls(), "gear;gear;gear;gear;gear;gear;gear;gear;");
}

// A win adds the fifth (rounded up) times the odds to the gold held, a loss takes the fifth
// (rounded down); page 4 follows a win, page 5 a loss; only the long shot's win sets the quest.
TEST_F(GoldEvents, CasinoBetsAFifthOfTheGold) {
    struct Case {
        int32_t answer;
        double gold;
        double won;
        double lost;
    };
    const Case cases[] = {
        {0, 0, 0, 0}, {0, 1, 3, 1}, {1, 3, 5, 3}, {0, 7, 11, 6}, {1, 100, 140, 80}, {2, 100, 800, 80}, {2, 7, 77, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.answer) + " " + std::to_string(c.gold));
        bool won = false, lost = false;
        for (int32_t round = 0; round < 2000 && !(won && lost); ++round) {
            SetGold(c.gold);
            ClearCalls();
            const std::string to = Take(Page("Casino", 1), c.answer);
            if (to == "Casino4") {
                won = true;
                EXPECT_EQ(Gold(), c.won);
                EXPECT_EQ(Calls(), c.answer == 2 ? "quest Casino 1;" : "");
            } else {
                lost = true;
                EXPECT_EQ(to, "Casino5");
                EXPECT_EQ(Gold(), c.lost);
                EXPECT_EQ(Calls(), "");
            }
        }
        EXPECT_TRUE(won && lost);
    }
}

// The long shot wins about once in 35, the even bets about half the time.
TEST_F(GoldEvents, CasinoOddsAreEvenOrOneInThirtyFive) {
    struct Case {
        int32_t answer;
        double low, high;
    };
    const Case cases[] = {{0, 0.4, 0.6}, {1, 0.4, 0.6}, {2, 0.01, 0.05}};
    for (const Case& c : cases) {
        int32_t wins = 0;
        for (int32_t i = 0; i < 2000; ++i) {
            SetGold(10);
            wins += Take(Page("Casino", 1), c.answer) == "Casino4";
        }
        EXPECT_GT(wins / 2000.0, c.low) << c.answer;
        EXPECT_LT(wins / 2000.0, c.high) << c.answer;
    }
}

// The bribe sets the level's card weights; the door gives two cards; the table loops back.
TEST_F(GoldEvents, CasinosOtherWays) {
    EXPECT_EQ(Walk("Casino", {1, 0}), "Casino2 > End");
    EXPECT_EQ(Shown(Value(objects::LevelControl[v<"Level">])[v<"CardChances">]), "[100,100,100,100,100,10]");
    EXPECT_EQ(Walk("Casino", {2, 0}), "Casino3 > End");
    EXPECT_EQ(Names(HandCards()), "Plain,Plain");
    EXPECT_EQ(Walk("Casino", {0, 3, 0}), "Casino1 > Casino6 > End");
    EXPECT_EQ(Walk("Casino", {0, 4}), "Casino1 > Casino0");
}

}  // namespace gold_events_test
}  // namespace game_test
