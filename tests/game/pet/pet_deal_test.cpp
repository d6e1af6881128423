// The pets' first cards at a fight's pre-start, dealt by the game's own hand: each pet's level-up
// card (its deck's first entry), the last pet's leftmost, and the bite's growth back to 1; a fight
// without pets deals nothing and leaves the bite as it was.
#include "tests/game/fight/fight_scene_world.h"

namespace game_test {
namespace pet_deal_test {

using namespace zvs;

class PetDeal : public FightSceneWorld {
protected:
    void SetUp() override {
        FightSceneWorld::SetUp();
        if (HasFatalFailure()) return;
        Instance(32)[v<"PetCards">] = New(script<"MetaPetCardStock">);
    }
    static Value Bite() { return Value(Instance(32)[v<"PetCards">][v<"Bite">]); }
};

TEST_F(PetDeal, EachPetDealsItsLevelUpCardFirst) {
    Value bite = Bite();
    bite[v<"Damage">] = 5;
    Hand().Call(v<"FightPreStart">);
    EXPECT_EQ(Value(Value(Hand()[v<"Cards">]).Call(v<"Length">)).AsReal(), 0);
    EXPECT_EQ(Value(bite[v<"Damage">]).AsReal(), 5);

    const Value first = New(script<"PetSweety">), second = New(script<"PetCat">);
    Call(script<"AddPet">, first);
    Call(script<"AddPet">, second);
    Hand().Call(v<"FightPreStart">);
    const Value cards = Hand()[v<"Cards">];
    ASSERT_EQ(Value(cards.Call(v<"Length">)).AsReal(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        const Value card = cards.Call(v<"Find">, i);
        EXPECT_TRUE(card.IsInstanceof(script<"PetCardLvlUp">));
        EXPECT_EQ(Value(card[v<"Pet">]), i == 0 ? second : first);
    }
    EXPECT_EQ(Value(bite[v<"Damage">]).AsReal(), 1);
}

}  // namespace pet_deal_test
}  // namespace game_test
