// The events of radiation: each way through that moves the hero's radiation (never below 0, a
// missing stack made at 0, a shield against the next dose spent on a positive one only), with
// what comes with it (cards, gold, attack, an artifact, a card given up); GeigerCounter's hidden
// icon; SuperPowerFake's decay over five fights; SuperPowerTrue's pool without its low cards.
#include <string>

#include "tests/game/event/first/event_world.h"

namespace game_test {
namespace radiation_events_test {

using namespace zvs;

class RadiationEvents : public EventWorld {
protected:
    // The hero with that much radiation (-1: no stack) and, when asked, a shield against the next
    // dose (Tentacles' own).
    void Before(double radiation, bool shield) {
        Fresh();
        const Value hero = Fight()[v<"Hero">];
        if (radiation >= 0) Spell(hero, v<"Radiation">).Call(v<"Play">, hero, radiation);
        if (shield) Enter(Page("Tentacles", 1));
    }
};

TEST_F(RadiationEvents, EachWayThroughMovesRadiationAndGivesWhatComesWithIt) {
    struct Case {
        const char* event;
        std::initializer_list<int32_t> answers;
        double before;
        bool shield;
        const char* buffs;
        const char* hand;
        double gold;
    };
    const Case cases[] = {
        {"Puddle", {0, 0}, -1, false, "[Radiation5]", "", 0},
        {"Puddle", {0, 0}, -1, true, "[]", "", 0},
        {"Puddle", {1, 0, 0}, 2, false, "[Radiation2]", "Plain,Plain", 0},
        {"Puddle", {1, 1, 0}, 3, false, "[Radiation]", "", 0},
        {"Puddle", {1, 1, 0}, -1, true, "[ClearNextRadiation,Radiation]", "", 0},
        {"LittleRat", {0, 0}, 3, false, "[Radiation]", "", 0},
        {"LittleRat", {0, 0}, 6, false, "[Radiation2]", "", 0},
        {"LittleRat", {1, 0}, -1, false, "[Radiation5]", "", 0},
        {"LittleRat", {2, 0}, 0, false, "[Radiation1]", "", 0},
        {"GeigerCounter", {2, 0}, 1, false, "[Radiation6]", "", 0},
        {"SuperPowerFake", {0, 0}, -1, false, "[Radiation5]", "", 0},
        {"SuperPowerFake", {1, 0}, -1, false, "[Radiation3]", "", 80},
        {"SuperPowerFake", {1, 0}, -1, true, "[]", "", 80},
        {"SuperPowerFake", {2, 0}, -1, false, "[Radiation2,RadiationReduceEveryFight]", "", 0},
        {"SuperPowerFake", {2, 0}, -1, true, "[RadiationReduceEveryFight]", "", 0},
        {"TooManyEvents", {0, 1}, -1, false, "[Radiation5]", "Plain", 0},
        {"TooManyEvents", {0, 1}, -1, true, "[]", "Plain", 0},
        {"SuperPowerTrue", {0, 0}, -1, false, "[Radiation10,AttackUp]", "", 0},
        {"SuperPowerTrue", {0, 0}, -1, true, "[AttackUp]", "", 0},
        {"RadiactiveSlime", {1, 0}, -1, false, "[Radiation3]", "AttackDouble,AttackDouble", 0},
        {"RadiactiveSlime", {2, 0}, -1, true, "[]", "SummonTrashSlime", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.event) + " from " + std::to_string(c.before) + (c.shield ? " shielded" : ""));
        Before(c.before, c.shield);
        SetGold(0);
        Walk(c.event, c.answers);
        EXPECT_EQ(HeroBuffs(), c.buffs);
        EXPECT_EQ(Names(HandCards()), c.hand);
        EXPECT_EQ(Gold(), c.gold);
    }
}

// The heal after LittleRat's dose comes whether or not a shield took the dose; SuperPowerTrue's
// attack is +4 for good.
TEST_F(RadiationEvents, WhatComesAfterADoseComesAlsoWhenAShieldTakesIt) {
    Before(-1, true);
    const Value hero = Fight()[v<"Hero">];
    Value(hero[v<"Stat">][v<"Hp">]).Call(v<"Set">, 5);
    Walk("LittleRat", {1});
    EXPECT_EQ(Hp(hero), 35);
    const double attack = Stat(hero, v<"Attack">);
    Walk("SuperPowerTrue", {0});
    for (int32_t i = 0; i < 3; ++i) EndFight();
    Frames(1);
    EXPECT_EQ(Stat(hero, v<"Attack">), attack + 4);
}

// TooManyEvents' third answer is offered only while the hand holds a card; it gives one copy up
// for 2 radiation less. Its first answer's way brings the artifact with its dose.
TEST_F(RadiationEvents, TooManyEventsTakesACardOnlyFromAHandThatHoldsOne) {
    const Value page = Page("TooManyEvents", 1);
    HandCards().Call(v<"Clear">);
    EXPECT_EQ(Offered(page), "TooManyEvents1_A1,TooManyEvents1_A2");
    const Value card = HandCard("Given");
    card[v<"Number">] = 3;
    EXPECT_EQ(Offered(page), "TooManyEvents1_A1,TooManyEvents1_A2,TooManyEvents1_A3");
    Before(1, false);
    HandCards().Call(v<"Add">, card);
    EXPECT_EQ(Take(page, 2), "End");
    EXPECT_EQ(Text(card[v<"Number">]), "2");
    card[v<"Number">] = 1;
    Take(page, 2);
    EXPECT_EQ(Names(HandCards()), "");
    EXPECT_EQ(HeroBuffs(), "[Radiation]");
    EXPECT_EQ(Take(page, 0), "TooManyEvents2");
    EXPECT_EQ(Artifacts(), "EventDeleteEvents");
    EXPECT_EQ(HeroBuffs(), "[Radiation5]");
}

// Only the icon goes: the stack stays on the hero and keeps acting.
TEST_F(RadiationEvents, GeigerCounterHidesOnlyTheRadiationIcon) {
    Enter(Page("GeigerCounter", 1));
    EXPECT_EQ(HeroBuffs(), "[]");
    Before(4, false);
    const Value stack = BuffNamed(Fight()[v<"Hero">], "Radiation");
    const Value shown = Value(Value(Fight()[v<"Hero">])[v<"Buffs">])[v<"ListDraw">];
    EXPECT_NE(shown.Call(v<"Find">, stack).AsInt32(), -1);
    Enter(Page("GeigerCounter", 1));
    EXPECT_EQ(shown.Call(v<"Find">, stack).AsInt32(), -1);
    EXPECT_EQ(HeroBuffs(), "[Radiation4]");
}

// One radiation less at each of five fight ends, the icon showing the fights left; the decay
// still counts when there is nothing left to take.
TEST_F(RadiationEvents, TheDecayTakesOneRadiationAtEachOfFiveFightEnds) {
    Before(-1, false);
    Walk("SuperPowerFake", {2});
    const Value decay = BuffNamed(Fight()[v<"Hero">], "RadiationReduceEveryFight");
    const char* buffs[] = {"[Radiation2,RadiationReduceEveryFight]", "[Radiation1,RadiationReduceEveryFight]",
                           "[Radiation,RadiationReduceEveryFight]", "[Radiation,RadiationReduceEveryFight]",
                           "[Radiation,RadiationReduceEveryFight]", "[Radiation]"};
    for (int32_t fights = 0; fights <= 5; ++fights) {
        SCOPED_TRACE(fights);
        EXPECT_EQ(HeroBuffs(), buffs[fights]);
        if (fights < 5) {
            EXPECT_EQ(Shown(decay.Call(v<"GetDrawVar">)), "[67,0," + std::to_string(5 - fights) + "]");
        }
        EndFight();
    }
}

// Base, Common and Rare entries leave the pool for good (neighbours too); the others stay in
// their order; an entry already left for good is not listed twice.
TEST_F(RadiationEvents, SuperPowerTrueTakesTheLowCardsOutOfThePool) {
    struct Case {
        std::initializer_list<int32_t> rarities;
        const char* left;
        const char* gone;
    };
    const Case cases[] = {
        {{1, 3, 2, 0, 5}, "R3,R5", "R1,R2,R0"},
        {{3, 4, 5}, "R3,R4,R5", ""},
        {{0, 1, 2, 2}, "", "R0,R1,R2,R2b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        Value pool = Pool();
        const Value cards = New(script<"List">);
        std::string seen;
        for (int32_t rarity : c.rarities) {
            std::string name = "R" + std::to_string(rarity);
            if (seen.find(name + ";") != std::string::npos) name += "b";
            seen += name + ";";
            cards.Call(v<"Add">, Entry(script<"CardTestTwin">, name.c_str(), rarity));
        }
        pool[v<"Cards">] = cards;
        pool[v<"HyperExhausted">] = New(script<"List">);
        Enter(Page("SuperPowerTrue", 3));
        EXPECT_EQ(Names(pool[v<"Cards">]), c.left);
        EXPECT_EQ(Names(pool[v<"HyperExhausted">]), c.gone);
    }
    // Already there: not again.
    Value pool = Pool();
    const Value entry = Entry(script<"CardTestTwin">, "Twice", 0);
    pool[v<"Cards">] = New(script<"List">);
    Value(pool[v<"Cards">]).Call(v<"Add">, entry);
    pool[v<"HyperExhausted">] = New(script<"List">);
    Value(pool[v<"HyperExhausted">]).Call(v<"Add">, entry);
    Enter(Page("SuperPowerTrue", 3));
    EXPECT_EQ(Names(pool[v<"HyperExhausted">]), "Twice");
}

}  // namespace radiation_events_test
}  // namespace game_test
