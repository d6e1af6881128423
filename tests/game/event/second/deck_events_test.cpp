// The events that rework the hand and the deck: FuckDeck's and DeckDestroyer's rarity groups
// hyper-exhausted (the exhaust buffs told of each), ChangeRarity's raise and base trade,
// GameBreak's swap for other classes' cards and its reroll, BlockGettingCards' epic card or
// artifact, Mutanotron3000's deck replaced in part or whole.
#include <cmath>
#include <string>
#include <utility>

#include "tests/game/event/second/second_world.h"

namespace game_test {
namespace deck_events_test {

using namespace zvs;

class DeckEvents : public SecondEventWorld {
protected:
    // The pool's rarity groups filled: "Base" to "Legendary" each given two entries more.
    void Stock() {
        static const char* const kLists[] = {"CardsBase", "CardsCommon", "CardsRare", "CardsMythical", "CardsEpic", "CardsLegendary"};
        static const char* const kNames[] = {"Base", "Common", "Rare", "Mythical", "Epic", "Legendary"};
        const Value pool = Pool();
        Value(pool[v<"Cards">]).Call(v<"Clear">);
        for (int32_t r = 0; r < 6; ++r) {
            const Value list = top->Call(fn<"variable_struct_get">, pool, kLists[r]);
            list.Call(v<"Clear">);
            for (int32_t i = 0; i < 2; ++i) {
                const Value entry = Entry(script<"CardTestTwin">, kNames[r], r);
                list.Call(v<"Add">, entry);
                Value(pool[v<"Cards">]).Call(v<"Add">, entry);
            }
        }
        Value(pool[v<"HyperExhausted">]).Call(v<"Clear">);
    }
    // The pool's cards left, by name.
    std::string Left() { return Names(Pool()[v<"Cards">]); }
};

// Each band's groups go for good, every entry among the hyper-exhausted (none among the
// exhausted), the exhaust buffs told once an entry; the draws come after, from what is left.
TEST_F(DeckEvents, FuckDeckAndDeckDestroyerBurnRarityGroups) {
    struct Case {
        const char* event;
        std::initializer_list<int32_t> answers;
        const char* left;
        int32_t burnt;
        const char* hand;
    };
    const Case cases[] = {
        {"FuckDeck", {0, 0}, "Rare,Rare,Mythical,Mythical,Epic,Epic,Legendary,Legendary", 4, ""},
        {"FuckDeck", {1, 0}, "Base,Base,Common,Common,Mythical,Mythical,Epic,Epic,Legendary,Legendary", 2, "Base,Base"},
        {"FuckDeck", {2, 0}, "Base,Base,Common,Common,Rare,Rare,Mythical,Mythical", 4, "Base,Base,Base,Base"},
        {"DeckDestroyer", {0, 0, 0}, "Base,Base,Rare,Rare,Epic,Epic,Legendary,Legendary", 4, ""},
        {"DeckDestroyer", {0, 1, 0}, "Base,Base,Rare,Rare,Mythical,Mythical,Legendary,Legendary", 4, ""},
        {"DeckDestroyer", {1, 0, 0}, "Base,Base,Common,Common,Mythical,Mythical,Epic,Epic,Legendary,Legendary", 2, ""},
        {"DeckDestroyer", {1, 1, 0}, "Base,Base,Mythical,Mythical,Epic,Epic,Legendary,Legendary", 4, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.event) + " " + c.left);
        Fresh();
        Stock();
        Listener();
        Log();
        Walk(c.event, c.answers);
        EXPECT_EQ(Left(), c.left);
        EXPECT_EQ(Value(Value(Pool()[v<"HyperExhausted">]).Call(v<"Length">)).AsInt32(), c.burnt);
        EXPECT_EQ(Value(Value(Pool()[v<"Exhausted">]).Call(v<"Length">)).AsInt32(), 0);
        const std::string log = Log();
        int32_t told = 0;
        for (size_t at = log.find("Exhaust("); at != std::string::npos; at = log.find("Exhaust(", at + 1)) ++told;
        EXPECT_EQ(told, c.burnt) << log;
        EXPECT_EQ(Names(HandCards()), c.hand);
    }
}

// Each stack, front to back, becomes one of the next rarity (a legendary stays legendary) that
// keeps its copies; the trade gives three base cards a stack, whatever its copies.
TEST_F(DeckEvents, ChangeRarityRaisesOrTradesTheHand) {
    struct Case {
        int32_t answer;
        std::initializer_list<std::pair<int32_t, int32_t>> hand;  // rarity, copies
        const char* after;
    };
    const Case cases[] = {
        {0, {}, ""},
        {0, {{0, 1}, {1, 2}, {2, 1}, {3, 1}, {4, 3}, {5, 1}}, "Common1,Rare2,Mythical1,Epic1,Legendary3,Legendary1"},
        {1, {}, ""},
        {1, {{1, 3}, {2, 3}}, "Base1,Base1,Base1,Base1,Base1,Base1"},
        {2, {{1, 1}}, "Old1,Plain1,Plain1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        Fresh();
        for (const auto& [rarity, copies] : c.hand) HandCard("Old", rarity)[v<"Number">] = copies;
        Walk("ChangeRarity", {c.answer, 0});
        std::string after;
        for (Value card : Value(HandCards().Call(v<"GetArray">)).Elements())
            after += (after.empty() ? "" : ",") + Text(card[v<"Name">]) + Text(card[v<"Number">]);
        EXPECT_EQ(after, c.after);
        if (c.answer == 0) {
            EXPECT_EQ(Text(table.Get()[v<"i">]), std::to_string(c.hand.size()));
        }
    }
}

// The hand's stacks each lose a copy from the front, as many times as there were stacks; then
// three cards more come from the catalogue's cards of other classes than the chosen hero's
// (classless ones too; a class list counts when none of it is the hero's).
TEST_F(DeckEvents, GameBreakSwapsTheHandForOtherClassesCards) {
    const Value catalogue = Meta()[v<"Cards">];
    const Value realCards = catalogue[v<"All">];
    struct Case {
        Value heroClass;
        const char* drawn;
    };
    Value mixed = top->Call(fn<"array_create">, 0);
    mixed.Push(0);
    mixed.Push(3);
    Value others = top->Call(fn<"array_create">, 0);
    others.Push(1);
    others.Push(2);
    const Case cases[] = {{Value(0), "Classless"}, {top->Struct({{v<"Class">, 0}}), "Classless"}, {top->Struct({{v<"Class">, mixed}}), "Classless"},
                          {top->Struct({{v<"Class">, 4}}), "Other"}, {top->Struct({{v<"Class">, others}}), "Other"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawn);
        const Value cards = New(script<"List">);
        const Value first = Entry(script<"CardTestTwin">, c.drawn == std::string("Other") ? "Other" : "Mine");
        first[v<"Class">] = c.heroClass.IsStruct() ? c.heroClass : top->Struct({{v<"Class">, 0}});
        cards.Call(v<"Add">, first);
        const Value classless = Entry(script<"CardTestTwin">, "Classless");
        classless[v<"Class">] = noone;
        cards.Call(v<"Add">, classless);
        catalogue[v<"All">] = cards;
        Meta()[v<"HeroChosen">] = 0;
        Fresh();
        HandCard("A")[v<"Number">] = 2;
        HandCard("B");
        Walk("GameBreak", {0, 0});
        std::string hand;
        for (Value card : Value(HandCards().Call(v<"GetArray">)).Elements())
            hand += (hand.empty() ? "" : ",") + Text(card[v<"Name">]) + Text(card[v<"Number">]);
        const std::string d = std::string(c.drawn) + "1";
        EXPECT_EQ(hand, "B1," + d + "," + d + "," + d + "," + d + "," + d);
    }
    catalogue[v<"All">] = realCards;
    Fresh();
    Walk("GameBreak", {0, 0});
    EXPECT_EQ(HandCards().Call(v<"Length">).AsInt32(), 3);
}

// One draw sets the side: max hp and hp scale by 1 + a, the attack by 1 + c (c between 0 and a),
// the attack time by 1 + a + c; a from -0.4 to 0.6.
TEST_F(DeckEvents, GameBreaksRerollKeepsEveryFactorOnOneSide) {
    bool up = false, down = false;
    for (int32_t i = 0; i < 60; ++i) {
        Fresh();
        Enter(Page("GameBreak", 2));
        const Value hero = Fight()[v<"Hero">];
        const auto value = [&](const VarName& stat) { return Value(hero[v<"Stat">][stat][v<"Value">]).AsReal(); };
        const double a = value(v<"MaxHp">) / 40 - 1;
        const double c = value(v<"Attack">) / 5 - 1;
        EXPECT_NEAR(value(v<"Hp">) / 40 - 1, a, 1e-9);
        EXPECT_NEAR(value(v<"AttackTime">) / 100 - 1, a + c, 1e-9);
        EXPECT_GE(a, -0.4 - 1e-9);
        EXPECT_LT(a, 0.6);
        EXPECT_GE(c * a, -1e-12);
        EXPECT_LE(std::abs(c), std::abs(a) + 1e-9);
        up = up || a > 0;
        down = down || a < 0;
    }
    EXPECT_TRUE(up && down);
}

// The epic card goes through the hero's draw; the artifact is worn and deals its cards at once.
TEST_F(DeckEvents, BlockGettingCardsGivesAnEpicOrTheArtifact) {
    EXPECT_EQ(Walk("BlockGettingCards", {0, 0}), "BlockGettingCards1 > End");
    EXPECT_EQ(Names(HandCards()), "Epic");
    ClearCalls();
    EXPECT_EQ(Walk("BlockGettingCards", {1, 0}), "BlockGettingCards2 > End");
    EXPECT_EQ(Artifacts(), "EventBlockCardGetting");
    EXPECT_EQ(Calls(), "Proc;");
}

// Five random cards go (all of a smaller deck) and five come from the catalogue; or all go and as
// many come; the draws come after, with the full mutation's pepsi; the third way only draws.
TEST_F(DeckEvents, Mutanotron3000ReplacesTheDeck) {
    const Value catalogue = Meta()[v<"Cards">];
    const Value realCards = catalogue[v<"All">];
    const Value mutants = New(script<"List">);
    mutants.Call(v<"Add">, Entry(script<"CardTestTwin">, "Mutant"));
    catalogue[v<"All">] = mutants;
    struct Case {
        int32_t answer;
        int32_t deck;
        const char* left;
        int32_t drawn;
    };
    const Case cases[] = {
        {0, 3, "Mutant,Mutant,Mutant,Mutant,Mutant", 3},
        {0, 10, "Old,Old,Old,Old,Old,Mutant,Mutant,Mutant,Mutant,Mutant", 3},
        {1, 4, "Mutant,Mutant,Mutant,Mutant", 6},
        {1, 0, "", 6},
        {2, 2, "Old,Old", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        Fresh();
        const Value deck = Pool()[v<"Cards">];
        deck.Call(v<"Clear">);
        for (int32_t i = 0; i < c.deck; ++i) deck.Call(v<"Add">, Entry(script<"CardTestTwin">, "Old"));
        Walk("Mutanotron3000", {c.answer, 0});
        EXPECT_EQ(Left(), c.left);
        EXPECT_EQ(HandCards().Call(v<"Length">).AsInt32(), c.drawn);
        if (c.answer == 1) {
            EXPECT_EQ(Text(HandCards().Call(v<"Last">)[v<"Name">]), "Heal");
        }
    }
    catalogue[v<"All">] = realCards;
}

}  // namespace deck_events_test
}  // namespace game_test
