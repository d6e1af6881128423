// The curses on the hero's cards: the hand thrown away as the run leaves the next-floor state,
// the cards a fight, and the run deck exhausted.
#include <initializer_list>
#include <string>

#include "tests/game/curse/curse_world.h"

namespace game_test {
namespace card_curses_test {

using namespace zvs;

class CardCurses : public CurseWorld {
protected:
    void Deal(int32_t n) {
        for (int32_t i = 0; i < n; ++i) InHand(strike.Get());
    }
    int32_t InHandNow() {
        Step();
        return HandCards().Call(v<"Length">).AsInt32();
    }
    int32_t DeckNow() { return Value(Pool()[v<"Cards">]).Call(v<"Length">).AsInt32(); }
};

// The share of the hand, truncated, discarded when the next-floor state ends: so many different
// cards, though each leaves the hand only at the hand's next step.
TEST_F(CardCurses, TheDiscardCurseThrowsAwayAShareOfTheHandAtTheFloorsChange) {
    struct Case {
        int32_t lvl, held, left;
    };
    for (const Case& c : {Case{1, 7, 6}, Case{2, 7, 4}, Case{3, 7, 0}, Case{1, 4, 4}, Case{3, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.lvl) + " with " + std::to_string(c.held));
        HandCards().Call(v<"Clear">);
        Value(Hand()[v<"Discarded">]).Call(v<"Clear">);
        Value curse = Take("DiscardCards", c.lvl);
        Deal(c.held);
        StateEnded(v<"NextFloor">);
        EXPECT_EQ(InHandNow(), c.left);
        EXPECT_EQ(Value(Hand()[v<"Discarded">]).Call(v<"Length">).AsInt32(), c.held - c.left);
        curse.Call(v<"TakeOff">);
        ClearPass();
    }
    Take("DiscardCards", 3);
    Deal(5);
    for (const VarName* other : std::initializer_list<const VarName*>{&v<"Fighting">, &v<"Started">, &v<"ChangeLevel">}) StateEnded(*other);
    EXPECT_EQ(InHandNow(), 5) << "only the next-floor state's end";
}

// The card that reaches the limit is played; the hand refuses the rest of the fight, and after
// the fight the count starts again.
TEST_F(CardCurses, TheCardBlockCurseStopsTheHandAfterTheLimit) {
    const Value strictest = Take("CardBlock", 3);
    for (int32_t fight = 0; fight < 2; ++fight) {
        SCOPED_TRACE(fight);
        Hand()[v<"CanUse">] = true;  // the pre-fight phase opens the hand
        for (int32_t played = 1; played <= 5; ++played) {
            EXPECT_TRUE(Value(Hand()[v<"CanUse">]).AsBool()) << played;
            Play(InHand(strike.Get()));
            Step();
        }
        EXPECT_FALSE(Value(Hand()[v<"CanUse">]).AsBool()) << "the sixth is refused";
        EndFight();
    }
    strictest.Call(v<"TakeOff">);
    Take("CardBlock", 1);
    ClearPass();
    Hand()[v<"CanUse">] = true;
    for (int32_t played = 1; played < 15; ++played) Play(InHand(strike.Get()));
    EXPECT_TRUE(Value(Hand()[v<"CanUse">]).AsBool()) << "fourteen of fifteen";
    Play(InHand(strike.Get()));
    EXPECT_FALSE(Value(Hand()[v<"CanUse">]).AsBool());
}

// A share of the run deck, counted once and truncated, exhausted when taken; again at the end
// of each next-floor state of a level whose hero changes, and never on another level.
TEST_F(CardCurses, TheExhaustCurseExhaustsAShareOfTheDeck) {
    struct Case {
        int32_t lvl, deck, left;
    };
    for (const Case& c : {Case{1, 12, 10}, Case{2, 12, 6}, Case{3, 12, 0}, Case{1, 4, 4}}) {
        SCOPED_TRACE(std::to_string(c.lvl) + " of " + std::to_string(c.deck));
        Value(Pool()[v<"Cards">]).Call(v<"Clear">);
        for (int32_t i = 0; i < c.deck; ++i) Value(Pool()[v<"Cards">]).Call(v<"Add">, Entry(script<"CardTestStrike">, "Deck"));
        Value curse = Take("ExhaustDeck", c.lvl);
        EXPECT_EQ(DeckNow(), c.left);
        curse.Call(v<"TakeOff">);
        ClearPass();
    }
    Value(Pool()[v<"Cards">]).Call(v<"Clear">);
    for (int32_t i = 0; i < 10; ++i) Value(Pool()[v<"Cards">]).Call(v<"Add">, Entry(script<"CardTestStrike">, "Deck"));
    Take("ExhaustDeck", 1);
    EXPECT_EQ(DeckNow(), 8);
    StateEnded(v<"NextFloor">);
    EXPECT_EQ(DeckNow(), 8) << "the level keeps its hero";
    level.Get()[v<"ChangeHero">] = true;
    StateEnded(v<"Fighting">);
    EXPECT_EQ(DeckNow(), 8);
    StateEnded(v<"NextFloor">);
    EXPECT_EQ(DeckNow(), 7);
}

}  // namespace card_curses_test
}  // namespace game_test
