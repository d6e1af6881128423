// The satyr thieves in a fight: what each takes at its fight's start (and when there is nothing
// to take), how the card thief plays its card, once a frame and five times, and how the loot comes
// back at the end of the skill, into its stack, its slot or the artifact list.
#include <string>

#include "tests/game/enemy/rock/rock_world.h"

namespace game_test {
namespace satyrs_test {

using namespace zvs;

class Satyrs : public RockWorld {
protected:
    Value Satyr(const char* constructor) {
        const Value satyr = Make(constructor, Params(40, kIdle, 3));
        Call(script<"AddFighter">, satyr);
        return satyr;
    }
    // On the foreground's list of what it draws.
    static bool Shown(const Value& skill) {
        return Value(Instance(kForeground)[v<"ListDrawGui">]).Call(v<"FindIndex">, skill).AsInt32() >= 0;
    }
    static constexpr int kForeground = 7;
    // An item of the hero's with an effect buff of that name, equipped.
    Value Artifact(const char* buff) {
        const Value artifact = New(script<"StructArtifact">);
        const Value effect = artifact[v<"ArtifactBuff">];
        effect[v<"Name">] = buff;
        artifact[v<"Hero">] = hero.Get();
        artifact.Call(v<"Equip">);
        return artifact;
    }
    Value Gear(int32_t slot, const char* buff) {
        const Value gear = New(script<"StructGear">);
        gear[v<"Type">] = slot;
        const Value effect = gear[v<"GearBuff">];
        effect[v<"Name">] = buff;
        gear[v<"Hero">] = hero.Get();
        gear.Call(v<"Equip">);
        return gear;
    }
    void Placeholders() {
        for (int32_t slot = 0; slot < 3; ++slot) {
            const Value empty = New(script<"StructGearTemplate">, slot);
            empty[v<"Hero">] = hero.Get();
            empty.Call(v<"Equip">);
        }
    }
    void Kill(const Value& fighter) {
        fighter.Call(v<"GetDamage">, 1000, hero.Get());
        Frames(2);
    }
};

// Five plays after five attacks in separate frames (the strike card's two blows each, with the
// satyr's attack, at its target, the hero); two attacks in one frame play once; after the fifth
// the card is back in the hand, the hero's again.
TEST_F(Satyrs, TheCardThiefPlaysTheCardFiveTimesAndGivesItBack) {
    const Value card = InHand(strike.Get());
    const Value satyr = Satyr("EnemySatyrPoker");
    const Value skill = satyr[v<"Skill">];
    EXPECT_EQ(Length(HandCards()), 0);
    EXPECT_TRUE(Value(skill[v<"Card">]) == card);
    EXPECT_TRUE(Value(card[v<"Hero">]) == satyr);
    EXPECT_TRUE(Shown(skill));
    satyr[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 0);
    const double before = Hp(hero.Get());
    Strike(satyr);
    Strike(satyr);
    const double onePlay = before - Hp(hero.Get());
    EXPECT_EQ(Number(skill[v<"AttackCount">]), 4);
    for (int32_t i = 0; i < 3; ++i) {
        Frames(1);
        Strike(satyr);
    }
    EXPECT_EQ(Number(skill[v<"AttackCount">]), 1);
    EXPECT_EQ(Length(HandCards()), 0);
    Frames(1);
    Strike(satyr);
    Strike(satyr);
    EXPECT_EQ(Length(HandCards()), 1) << "back once";
    EXPECT_TRUE(Value(card[v<"Hero">]) == Value(Fight()[v<"Hero">]));
    EXPECT_EQ(Number(card[v<"Number">]), 1);
    Frames(2);
    EXPECT_FALSE(Shown(skill));
    EXPECT_EQ(onePlay, 2 * 3 + 2 * 3) << "two strikes of 3 and, once, the card's two blows of 3";
}

// From a stack of two, one copy is taken and the stack stays; the copy rejoins it at the death.
// From an empty hand, nothing: nothing shown, nothing given back.
TEST_F(Satyrs, TheCardThiefTakesOneCopyOfAStack) {
    const Value card = InHand(strike.Get());
    card[v<"Number">] = 2;
    const Value satyr = Satyr("EnemySatyrPoker");
    EXPECT_EQ(Number(card[v<"Number">]), 1);
    EXPECT_EQ(Length(HandCards()), 1);
    Kill(satyr);
    EXPECT_EQ(Number(card[v<"Number">]), 2);
    EXPECT_EQ(Length(HandCards()), 1);
    EXPECT_TRUE(Value(card[v<"Hero">]) == Value(Fight()[v<"Hero">]));

    HandCards().Call(v<"Clear">);
    const Value empty = Satyr("EnemySatyrPoker");
    EXPECT_TRUE(Value(Value(empty[v<"Skill">])[v<"Card">]) == noone);
    EXPECT_FALSE(Shown(empty[v<"Skill">]));
    Strike(empty);
    Kill(empty);
    EXPECT_EQ(Length(HandCards()), 0);
}

// The first real item in slot order is taken and worn, its effect with it; the hero's slot gets a
// placeholder; the death puts it back. A target with placeholders only loses nothing.
TEST_F(Satyrs, TheGearThiefWearsTheFirstRealItem) {
    Placeholders();
    const Value helmet = Gear(1, "TestHelmet");
    const Value boots = Gear(2, "TestBoots");
    const Value satyr = Satyr("EnemySatyrEquip");
    EXPECT_TRUE(Value(satyr[v<"Skill">][v<"Gear">]) == helmet);
    EXPECT_TRUE(Value(satyr[v<"ListGear">]).Call(v<"Find">, 1) == helmet);
    EXPECT_TRUE(Value(hero.Get()[v<"ListGear">]).Call(v<"Find">, 1).IsInstanceof(script<"StructGearTemplate">));
    EXPECT_EQ(CountNamed(hero.Get(), "TestHelmet"), 0);
    EXPECT_EQ(CountNamed(satyr, "TestHelmet"), 1);
    EXPECT_TRUE(Value(hero.Get()[v<"ListGear">]).Call(v<"Find">, 2) == boots);
    EXPECT_TRUE(Shown(satyr[v<"Skill">]));
    Kill(satyr);
    EXPECT_TRUE(Value(hero.Get()[v<"ListGear">]).Call(v<"Find">, 1) == helmet);
    EXPECT_TRUE(Value(helmet[v<"Hero">]) == hero.Get());
    EXPECT_EQ(CountNamed(hero.Get(), "TestHelmet"), 1);
    EXPECT_EQ(CountNamed(satyr, "TestHelmet"), 0);

    helmet.Call(v<"TakeOff">);
    boots.Call(v<"TakeOff">);
    ClearPass();
    const Value idle = Satyr("EnemySatyrEquip");
    EXPECT_TRUE(Value(Value(idle[v<"Skill">])[v<"Gear">]) == noone);
    EXPECT_FALSE(Shown(idle[v<"Skill">]));
}

// A random artifact (a curse as well) is held with its effect, and back on the hero at the death;
// a hero without one loses nothing.
TEST_F(Satyrs, TheArtifactThiefHoldsAnArtifactUntilItDies) {
    const Value charm = Artifact("TestCharm");
    const Value satyr = Satyr("EnemySatyrArtifact");
    EXPECT_TRUE(Value(satyr[v<"Skill">][v<"Artifact">]) == charm);
    EXPECT_EQ(Length(hero.Get()[v<"ListArtifacts">]), 0);
    EXPECT_TRUE(Value(satyr[v<"ListArtifacts">]).Call(v<"Find">, 0) == charm);
    EXPECT_EQ(CountNamed(satyr, "TestCharm"), 1);
    EXPECT_EQ(CountNamed(hero.Get(), "TestCharm"), 0);
    Kill(satyr);
    EXPECT_TRUE(Value(hero.Get()[v<"ListArtifacts">]).Call(v<"Find">, 0) == charm);
    EXPECT_EQ(CountNamed(hero.Get(), "TestCharm"), 1);
    EXPECT_EQ(Length(satyr[v<"ListArtifacts">]), 0);

    charm.Call(v<"TakeOff">);
    ClearPass();
    const Value idle = Satyr("EnemySatyrArtifact");
    EXPECT_TRUE(Value(Value(idle[v<"Skill">])[v<"Artifact">]) == noone);
    Kill(idle);
    EXPECT_EQ(Length(hero.Get()[v<"ListArtifacts">]), 0);
}

}  // namespace satyrs_test
}  // namespace game_test
