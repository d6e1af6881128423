// The pet card: a card of the same pet dealt in its place as soon as it is chosen (only for a pet
// of the pet type), the hero's pet-card listeners told instead of the fight's card-play ones and
// no exhaust, its own back without a rarity frame, and the discard of itself from the hand once
// the run is out of its fighting state.
#include <functional>
#include <string>

#include "tests/game/card/card_world.h"

namespace game_test {
namespace pet_card_test {

using namespace zvs;

class PetCards : public CardWorld {
protected:
    void SetUp() override {
        CardWorld::SetUp();
        if (HasFatalFailure()) return;
        Cast();
        pet = Pet();
        Listener();
        Log();
    }
    Rooted pet;
};

TEST_F(PetCards, APetCardIsACardWithThePetBackAndNoPetYet) {
    const Value card = New(script<"StructPetCard">);
    EXPECT_TRUE(card.IsInstanceof(script<"StructCard">));
    EXPECT_EQ(Text(card.Call(v<"toString">)), "StructPetCard");
    EXPECT_EQ(Value(card[v<"SpriteShirt">]), Value(447));
    EXPECT_EQ(Value(card[v<"SpriteBox">]), Value(900)) << "the hover box keeps the card back's place";
    EXPECT_EQ(Value(card[v<"Pet">]), Value(noone));
    EXPECT_EQ(Value(PetCard(bite.Get(), pet.Get())[v<"Pet">]), pet.Get());
}

// The hand [strike, pet card, twin]: a pet of the pet type deals the first card of its deck at the
// played card's place before the effect; the hero's pet-card listeners hear of the play, the
// fight's card-play ones do not, and an exhausting pet card is not exhausted.
TEST_F(PetCards, PlayingOneDealsACardOfItsPetInItsPlace) {
    struct Case {
        const char* name;
        Rooted* entry;
        std::function<Value()> owner;
        const char* log;
        const char* hand;
        double enemyHp, heroHp;
    };
    hero.Get()[v<"Stat">][v<"Hp">].Call(v<"Set">, 30);
    const Case cases[] = {
        {"the bite of a pet", &bite, [this] { return pet.Get(); },
         "PrePreCardPlay(PetTestBite);PreCardPlay(PetTestBite);Dealt(PetTestBite);Play(PetTestBite);"
         "PetCardPlay(PetTestBite);",
         "TestStrike,PetTestBite,TestTwin", 57, 30},
        {"the treat of a pet", &treat, [this] { return pet.Get(); },
         "PrePreCardPlay(PetTestTreat);PreCardPlay(PetTestTreat);Dealt(PetTestBite);Play(PetTestTreat);"
         "PetCardPlay(PetTestTreat);",
         "TestStrike,PetTestBite,TestTwin", 60, 34},
        {"no pet", &treat, [] { return Value(noone); },
         "PrePreCardPlay(PetTestTreat);PreCardPlay(PetTestTreat);Play(PetTestTreat);PetCardPlay(PetTestTreat);",
         "TestStrike,TestTwin", 60, 34},
        {"a fighter of another type", &treat, [this] { return Fighter("stray", 10, 1, 100); },
         "PrePreCardPlay(PetTestTreat);PreCardPlay(PetTestTreat);Play(PetTestTreat);PetCardPlay(PetTestTreat);",
         "TestStrike,TestTwin", 60, 34},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HandCards().Call(v<"Clear">);
        enemy.Get()[v<"Stat">][v<"Hp">].Call(v<"Set">, 60);
        hero.Get()[v<"Stat">][v<"Hp">].Call(v<"Set">, 30);
        InHand(strike.Get());
        Value card = PetCard(c.entry->Get(), c.owner());
        card.Call(v<"SubExhaust">);
        HandCards().Call(v<"Add">, card);
        InHand(twin.Get());
        Log();
        Play(card);
        EXPECT_EQ(Log(), c.log);
        Step();
        EXPECT_EQ(Names(HandCards()), c.hand);
        EXPECT_EQ(HandCards().Call(v<"Find">, card), Value(-1)) << "the played card itself left";
        EXPECT_EQ(Hp(enemy.Get()), c.enemyHp);
        EXPECT_EQ(Hp(hero.Get()), c.heroHp);
        EXPECT_EQ(Names(Pool()[v<"Exhausted">]), "");
    }
}

// The base, the picture and the overlay of its stat count (frame 1 + count), for each back of a
// stack; no rarity frame.
TEST_F(PetCards, ItsFaceIsThePetBackWithTheOverlayOfItsStatCount) {
    Value card = ShowingStats(PetCard(bite.Get(), pet.Get()), Array({2, 3, 18, 4}));
    card[v<"X">] = 100;
    card[v<"Y">] = 100;
    card[v<"Sprite">] = 40;
    card[v<"Rarity">] = 2;
    Drawn();
    card.Call(v<"DrawGui">);
    const std::string drawn = Drawn();
    EXPECT_EQ(drawn.substr(0, drawn.find("ext 683")),
              "ext 447 0 100 100 1 1 0 1;ext 40 3 100 100 1 1 0 1;ext 447 3 100 100 1 1 0 1;");
    EXPECT_EQ(drawn.find("ext 902"), std::string::npos) << "no rarity frame";
    EXPECT_EQ(Number(card[v<"BackIndex">]), 3);
    card[v<"Number">] = 2;
    card.Call(v<"DrawGui">);
    const std::string stacked = Drawn();
    EXPECT_EQ(stacked.substr(0, stacked.find("ext 683")),
              "ext 447 0 100 98 1 1 0 1;ext 40 3 100 98 1 1 0 1;ext 447 3 100 98 1 1 0 1;"
              "ext 447 0 100 100 1 1 0 1;ext 40 3 100 100 1 1 0 1;ext 447 3 100 100 1 1 0 1;");
}

// Out of the run's fighting state, a pet card in the hand discards itself at its next draw; one
// outside the hand, or any while the run fights, does not.
TEST_F(PetCards, OutOfTheFightAPetCardInTheHandDiscardsItselfWhenDrawn) {
    const Value inHand = PetCard(bite.Get(), pet.Get());
    HandCards().Call(v<"Add">, inHand);
    const Value shown = PetCard(treat.Get(), pet.Get());
    Value state = Value(6)[v<"State">];
    for (Value card : {inHand, shown}) card.Call(v<"DrawGui">);
    EXPECT_EQ(Log(), "") << "the run fights";
    state[v<"Current">] = 0;
    for (Value card : {inHand, shown}) card.Call(v<"DrawGui">);
    EXPECT_EQ(Log(), "CardDiscard(PetTestBite);");
    Step();
    EXPECT_EQ(Names(HandCards()), "");
    EXPECT_EQ(Names(Hand()[v<"Discarded">]), "PetTestBite");
}

}  // namespace pet_card_test
}  // namespace game_test
