// Cards declared as the catalogue declares them: one that only runs its parent plays and shows as
// the parent under its own text key; a card's timed buff outlives the card's stay in the hand and
// holds the card's refusal while it lasts; a unique card's Init takes its entry out of the pool.
#include <string>

#include "tests/game/card/card_world.h"

namespace game_test {
namespace card_conventions_test {

using namespace zvs;

class CardConventions : public CardWorld {
protected:
    void SetUp() override {
        CardWorld::SetUp();
        if (HasFatalFailure()) return;
        Cast();
        Listener();
        Log();
    }
    double Armor() { return Stat(hero.Get(), v<"Armor">); }
};

TEST_F(CardConventions, ACardThatOnlyRunsItsParentBehavesAsTheParentUnderItsOwnKey) {
    const Value parent = Card(strike.Get());
    const Value child = Card(twin.Get());
    EXPECT_TRUE(child.IsInstanceof(script<"CardTestStrike">));
    EXPECT_EQ(Text(child.Call(v<"toString">)), "StructCard");
    EXPECT_EQ(Shown(child.Call(v<"Stats">)), Shown(parent.Call(v<"Stats">)));
    EXPECT_EQ(Shown(child.Call(v<"GetNum">)), "[2]");
    EXPECT_EQ(Text(child.Call(v<"Text">)), "TestTwin1 2 TestTwin2");
    EXPECT_EQ(Value(child[v<"Targeting">]), Value(2));
    HandCards().Call(v<"Add">, child);
    Play(child);
    EXPECT_EQ(Log(), "PrePreCardPlay(TestTwin);PreCardPlay(TestTwin);Play(TestTwin);CardPlay(TestTwin);");
    EXPECT_EQ(Hp(enemy.Get()), 50);
}

// The ward's buff joins the hero at the play and lasts its 2 seconds after the card has left the
// hand; the card refuses while it holds (the refused play still tells the pre-play listeners).
TEST_F(CardConventions, ATimedBuffOfACardLastsItsTimeAfterTheCardLeftTheHand) {
    const Value card = InHand(ward.Get());
    Play(card);
    Step();
    EXPECT_EQ(Names(HandCards()), "");
    EXPECT_EQ(Armor(), 3);
    EXPECT_EQ(CountNamed(hero.Get(), "TestWard"), 1);
    HandCards().Call(v<"Add">, card);
    Log();
    Play(card);
    EXPECT_EQ(Log(), "PrePreCardPlay(TestWard);PreCardPlay(TestWard);") << "refused while the ward holds";
    Frames(110);
    EXPECT_EQ(Armor(), 3);
    Frames(15);
    EXPECT_EQ(Armor(), 0);
    EXPECT_EQ(CountNamed(hero.Get(), "TestWard"), 0);
    EXPECT_TRUE(card.Call(v<"CanPlay">).AsBool());
}

// Init after the factory set the entry: one entry fewer in the pool; a card made without Init, or
// made unique before it has an entry, takes none.
TEST_F(CardConventions, AUniqueCardsInitTakesItsEntryOutOfThePool) {
    Value(Pool()[v<"Cards">]).Call(v<"Add">, ward.Get(), strike.Get(), ward.Get());
    const Value made = Card(ward.Get());
    EXPECT_TRUE(Value(made[v<"Uniq">]).AsBool());
    EXPECT_EQ(Names(Pool()[v<"Cards">]), "TestStrike,TestWard");
    const Value bare = top->Call(script<"CreateCard">, ward.Get(), false);
    EXPECT_FALSE(Value(bare[v<"Uniq">]).AsBool());
    Value early = New(script<"CardTestWard">);
    early.Call(v<"SubUniq">);
    EXPECT_TRUE(Value(early[v<"Uniq">]).AsBool());
    EXPECT_EQ(Names(Pool()[v<"Cards">]), "TestStrike,TestWard");
}

}  // namespace card_conventions_test
}  // namespace game_test
