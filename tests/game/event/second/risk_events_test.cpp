// The events that cost the hero: Cactus' ladder of hits and cards, OneHp's three confirmations,
// Bait's talk, quest and card or its artifacts, Bloodsucker3000's uses until its charge is spent,
// SellingSoul's death or card, BigCage's pokes and its three outcomes.
#include <algorithm>
#include <string>

#include "tests/game/event/second/second_world.h"

namespace game_test {
namespace risk_events_test {

using namespace zvs;

class RiskEvents : public SecondEventWorld {
protected:
    zvs::Value HeroFighter() { return Fight()[v<"Hero">]; }
    double Lost(double before) { return before - Hp(HeroFighter()); }
    // The artifact of the catalogue's entry put on the hero.
    void Wear(const char* entry) {
        top->Call(script<"CreateArtifact">, top->Call(fn<"variable_struct_get">, Meta()[v<"Artifacts">], entry)).Call(v<"Equip">);
    }
};

// Each step on costs its hit before the next page; a stop draws 2, 3 or 4; the top, 20 damage in
// all, gives the artifact as it opens.
TEST_F(RiskEvents, CactusLadderHitsThenRewards) {
    struct Case {
        std::initializer_list<int32_t> answers;
        const char* path;
        double lost;
        int32_t cards;
        const char* artifacts;
    };
    const Case cases[] = {
        {{1}, "End", 0, 2, ""},
        {{0, 1}, "Cactus1 > End", 5, 3, ""},
        {{0, 0, 1}, "Cactus1 > Cactus2 > End", 10, 4, ""},
        {{0, 0, 0}, "Cactus1 > Cactus2 > Cactus3", 20, 0, "EventDamageReflection"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Fresh();
        const double hp = Hp(HeroFighter());
        EXPECT_EQ(Walk("Cactus", c.answers), c.path);
        EXPECT_EQ(Lost(hp), c.lost);
        EXPECT_EQ(HandCards().Call(v<"Length">).AsInt32(), c.cards);
        EXPECT_EQ(Artifacts(), c.artifacts);
    }
}

// Three confirmations give the artifact; a cancel on any of the three pages three cards.
TEST_F(RiskEvents, OneHpWantsThreeConfirmations) {
    struct Case {
        std::initializer_list<int32_t> answers;
        const char* path;
        const char* artifacts;
        int32_t cards;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, "OneHp1 > OneHp3 > OneHp4 > End", "EventCardBack", 0},
        {{1, 0}, "OneHp2 > End", "", 3},
        {{0, 1, 0}, "OneHp1 > OneHp2 > End", "", 3},
        {{0, 0, 1, 0}, "OneHp1 > OneHp3 > OneHp2 > End", "", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Fresh();
        EXPECT_EQ(Walk("OneHp", c.answers), c.path);
        EXPECT_EQ(Artifacts(), c.artifacts);
        EXPECT_EQ(HandCards().Call(v<"Length">).AsInt32(), c.cards);
    }
}

// The talk comes on the click (its three lines with portrait 8), then the quest, then the
// strawberry (keyed "EatEnemy"); the other pages give their artifact as they open.
TEST_F(RiskEvents, BaitsTalkQuestAndArtifacts) {
    Enter(Page("Bait", 1));
    EXPECT_EQ(Calls(), "");
    const std::string lines = Text(top->Call(script<"GetText">, "Dialogue", "MrCandy1")) + " " +
                              Text(top->Call(script<"GetText">, "Dialogue", "MrCandy2")) + " " +
                              Text(top->Call(script<"GetText">, "Dialogue", "MrCandy3"));
    EXPECT_EQ(Take(Page("Bait", 1), 0), "End");
    EXPECT_EQ(Calls(), "dialogue " + lines + " 8 8 8;quest DamagePotionUpgrade 1;");
    EXPECT_EQ(Names(HandCards()), "EatEnemy");
    struct Case {
        int32_t answer;
        const char* artifacts;
    };
    const Case cases[] = {{1, "EventGetCard"}, {2, "EventPetMark"}};
    for (const Case& c : cases) {
        Fresh();
        EXPECT_EQ(Walk("Bait", {c.answer}), "Bait" + std::to_string(c.answer + 1));
        EXPECT_EQ(Artifacts(), c.artifacts);
    }
}

// Every use costs 5 hp first; each reward page uses its charge (the artifact two), page 1 none;
// a spent charge shows the closing page after the reward, and stays spent.
TEST_F(RiskEvents, Bloodsucker3000DrinksUntilItsChargeIsSpent) {
    struct Case {
        std::initializer_list<int32_t> pages;  // opened in turn
        const char* count;
        const char* shown;
        double attack, cards;
        int32_t artifacts;
    };
    const Case cases[] = {
        {{1, 1, 1}, "10", "", 5, 0, 0},
        {{2, 3, 4, 5}, "6", "", 6, 3, 0},
        {{6, 6, 6, 6, 6}, "0", "show Bloodsucker30007;", 5, 0, 5},
        {{6, 6, 6, 6, 4, 6}, "-1", "show Bloodsucker30007;", 5, 3, 5},
        {{2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, "0", "show Bloodsucker30007;", 15, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        Fresh();
        Value(HeroFighter()[v<"Stat">][v<"MaxHp">]).Call(v<"Set">, 200);
        Value(HeroFighter()[v<"Stat">][v<"Hp">]).Call(v<"Set">, 200);
        const Value first = Page("Bloodsucker3000", 0);
        first[v<"Count">] = 10;
        ClearCalls();
        double hp = 200;
        for (int32_t page : c.pages) {
            Enter(Page("Bloodsucker3000", page));
            hp -= 5;
            if (page == 5) hp = std::min(200.0, hp + 10);
        }
        EXPECT_EQ(Text(first[v<"Count">]), c.count);
        EXPECT_EQ(Calls().find("show") == std::string::npos ? std::string("") : Calls().substr(Calls().find("show")), c.shown);
        EXPECT_EQ(Hp(HeroFighter()), hp);
        EXPECT_EQ(Updated(v<"Attack">), c.attack);
        EXPECT_EQ(HandCards().Call(v<"Length">).AsInt32(), c.cards);
        EXPECT_EQ(Value(Value(HeroFighter()[v<"ListArtifacts">]).Call(v<"Length">)).AsInt32(), c.artifacts);
    }
    // Every outcome page's first answer draws one of pages 1 to 6, each in turn.
    std::string seen;
    for (int32_t i = 0; i < 300; ++i) {
        const Value to = Value(Value(Page("Bloodsucker3000", i % 7)[v<"Answers">])[0]).Call(v<"GotoFunc">);
        const std::string key = Text(to[v<"Text">]);
        if (seen.find(key) == std::string::npos) seen += key + ",";
    }
    EXPECT_EQ(seen.size(), std::string("Bloodsucker30001,").size() * 6) << seen;
    EXPECT_EQ(seen.find("Bloodsucker30000"), std::string::npos);
    EXPECT_EQ(seen.find("Bloodsucker30007"), std::string::npos);
}

// The first way kills the hero whatever his hp (his hp untouched); the second gives one card.
TEST_F(RiskEvents, SellingSoulKillsOrHurts) {
    const double hp = Hp(HeroFighter());
    EXPECT_EQ(Walk("SellingSoul", {0}), "SellingSoul1");
    EXPECT_TRUE(Value(HeroFighter()[v<"IsDead">]).AsBool());
    EXPECT_EQ(Hp(HeroFighter()), hp);
    Fresh();
    EXPECT_EQ(Walk("SellingSoul", {1, 0}), "SellingSoul2 > End");
    EXPECT_FALSE(Value(HeroFighter()[v<"IsDead">]).AsBool());
    EXPECT_EQ(Names(HandCards()), "CardHitSelf");
}

// Each poke costs 1; the exchange takes every artifact off for two more from the pool, the hand
// for five more cards than it held, and sets the hp from 5 to the maximum; the costly gift hits
// for 10 and gives two cards and an artifact; the plain one three cards.
TEST_F(RiskEvents, BigCagePokesAndOpens) {
    struct Case {
        std::initializer_list<int32_t> answers;
        const char* path;
        int32_t worn;
        int32_t held;
        const char* artifacts;
        int32_t cards;
        double lost;
    };
    const Case cases[] = {
        {{1, 1, 1}, "BigCage2 > BigCage2 > BigCage2", 0, 0, "", 0, 3},
        {{1, 0, 1, 0}, "BigCage2 > BigCage1 > BigCage4 > End", 0, 0, "PoolRing", 2, 11},
        {{0, 2, 0}, "BigCage1 > BigCage5 > End", 0, 0, "", 3, 0},
        {{0, 0, 0}, "BigCage1 > BigCage3 > End", 0, 0, "PoolRing,PoolRing", 5, -1},
        {{0, 0, 0}, "BigCage1 > BigCage3 > End", 3, 4, "PoolRing,PoolRing,PoolRing,PoolRing,PoolRing", 9, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Fresh();
        for (int32_t i = 0; i < c.worn; ++i) Wear("EventBandits");
        for (int32_t i = 0; i < c.held; ++i) HandCard("Old");
        const double hp = Hp(HeroFighter());
        EXPECT_EQ(Walk("BigCage", c.answers), c.path);
        EXPECT_EQ(Artifacts(), c.artifacts);
        EXPECT_EQ(HandCards().Call(v<"Length">).AsInt32(), c.cards);
        if (c.lost >= 0) {
            EXPECT_EQ(Lost(hp), c.lost);
        } else {
            EXPECT_EQ(Names(HandCards()).find("Old"), std::string::npos);
        }
    }
    // The hp is set anywhere from 5 to a maximum of 40, both ends possible; above a maximum under 5.
    // Draws go on until both ends have come (or plainly never will), wherever the seeded sequence
    // stands when the test starts.
    int32_t least = 99, most = 0;
    for (int32_t i = 0; i < 1000 && !(least == 5 && most == 40); ++i) {
        Fresh();
        Enter(Page("BigCage", 3));
        const int32_t now = static_cast<int32_t>(Hp(HeroFighter()));
        least = std::min(least, now);
        most = std::max(most, now);
    }
    EXPECT_EQ(least, 5);
    EXPECT_EQ(most, 40);
    Value(HeroFighter()[v<"Stat">][v<"MaxHp">]).Call(v<"Set">, 3);
    Enter(Page("BigCage", 3));
    EXPECT_GE(Hp(HeroFighter()), 3);
    EXPECT_LE(Hp(HeroFighter()), 5);
}

}  // namespace risk_events_test
}  // namespace game_test
