// The summon and pet spells through real spell books: a summon scaled by its caster's summon
// power onto a side (full sides refused), made by the caster, told, and by default dying at the
// fight's end with its death-rattles cleared first; the pet spell's casts of a pet's own card.
#include <string>

#include "tests/game/card/card_world.h"

namespace game_test {
namespace summon_spells_test {

using namespace zvs;

class SummonSpells : public CardWorld {
protected:
    void SetUp() override {
        CardWorld::SetUp();
        if (HasFatalFailure()) return;
        Cast();
        Listener();
        Log();
    }
    Value Summon() { return SpellWorld::Spell(hero.Get(), v<"Summon">); }
    Value Power() { return StatOf(hero.Get(), v<"SummonBoy">); }
    static bool In(const VarName& list, const Value& fighter) {
        return Value(Fight()[list]).Call(v<"Find">, fighter) != Value(-1);
    }
};

// The newcomer's numbers go through the caster's summon power, as its card face shows them.
TEST_F(SummonSpells, ASummonIsScaledByItsCastersSummonPowerAndJoinsItsSide) {
    struct Case {
        const char* name;
        double extraHp, percentHp, extraAttack, percentAttack, extraSpd, percentSpd;
        double hp, attack, attackTime;
    };
    const Case cases[] = {
        {"at the defaults its own numbers", 0, 1, 0, 1, 0, 1, 10, 3, 2},
        {"hit points (10 + 2) x 1.5", 2, 1.5, 0, 1, 0, 1, 18, 3, 2},
        {"attack (3 + 1) x 2", 0, 1, 1, 2, 0, 1, 10, 8, 2},
        {"attack time (2 + 1) x 1.5: slower", 0, 1, 0, 1, 1, 1.5, 10, 3, 4.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value power = Power();
        power[v<"ExtraHp">] = c.extraHp;
        power[v<"PercentHp">] = c.percentHp;
        power[v<"ExtraAttack">] = c.extraAttack;
        power[v<"PercentAttack">] = c.percentAttack;
        power[v<"ExtraSpd">] = c.extraSpd;
        power[v<"PercentSpd">] = c.percentSpd;
        EXPECT_EQ(Shown(Summon().Call(v<"GetDrawHp">, 10)), "[18," + Text(c.hp) + "]");
        EXPECT_EQ(Shown(Summon().Call(v<"GetDrawAttack">, 3)), "[2," + Text(c.attack) + "]");
        const Value grunt = New(script<"MobTestGrunt">);
        EXPECT_EQ(Summon().Call(v<"Play">, grunt), grunt);
        EXPECT_EQ(Hp(grunt), c.hp);
        EXPECT_EQ(Stat(grunt, v<"MaxHp">), c.hp);
        EXPECT_EQ(Stat(grunt, v<"Attack">), c.attack);
        EXPECT_EQ(Stat(grunt, v<"AttackTime">), c.attackTime);
        EXPECT_EQ(Text(grunt[v<"Side">]), "Good");
        EXPECT_EQ(Value(grunt[v<"Creator">]), hero.Get());
        EXPECT_TRUE(In(v<"Fighters">, grunt));
        EXPECT_TRUE(In(v<"Buddies">, grunt));
        EXPECT_EQ(Effects(grunt), "378");
        EXPECT_EQ(Log(), "SpellSummon(Grunt);");
    }
}

// A side of 100 takes one more; a side of 101 none: the newcomer comes back untouched.
TEST_F(SummonSpells, AFullSideRefusesTheSummon) {
    const Value buddies = Fight()[v<"Buddies">];
    const Value ally = Join("ally", 10, 1, 100);
    while (buddies.Call(v<"Length">) < 100) buddies.Call(v<"Add">, ally);
    Power()[v<"ExtraHp">] = 5;
    const Value first = New(script<"MobTestGrunt">);
    Summon().Call(v<"Play">, first);
    EXPECT_EQ(buddies.Call(v<"Length">).AsInt32(), 101);
    EXPECT_EQ(Hp(first), 15);
    Log();
    const Value second = New(script<"MobTestGrunt">);
    EXPECT_EQ(Summon().Call(v<"Play">, second), second);
    EXPECT_EQ(buddies.Call(v<"Length">).AsInt32(), 101);
    EXPECT_EQ(Hp(second), 10) << "unchanged";
    EXPECT_FALSE(In(v<"Fighters">, second));
    EXPECT_EQ(Log(), "");
    // Another side is not counted: the enemies still take one.
    const Value planted = New(script<"MobTestGrunt">);
    Summon().Call(v<"Play">, planted, "Evil");
    EXPECT_TRUE(In(v<"Enemies">, planted));
}

// Temporary (the default): dead at the fight's end, its death-rattle cleared first so it never
// fires; permanent: alive after it, its death-rattle kept.
TEST_F(SummonSpells, ATemporarySummonDiesAtTheFightsEndWithoutItsDeathRattle) {
    const Value temporary = New(script<"MobTestRattler">);
    const Value permanent = New(script<"MobTestRattler">);
    Summon().Call(v<"Play">, temporary);
    Summon().Call(v<"Play">, permanent, Value(), false);
    EXPECT_EQ(Value(Summon()[v<"SummonBuff">][v<"Owner">]), temporary) << "the last temporary summon's";
    Log();
    EndFight();
    Frames(1);
    EXPECT_TRUE(Value(temporary[v<"IsDead">]).AsBool());
    EXPECT_FALSE(Value(permanent[v<"IsDead">]).AsBool());
    EXPECT_EQ(Value(Value(temporary[v<"Buffs">])[v<"ListDeathrattle">]).Call(v<"Length">).AsInt32(), 0);
    EXPECT_EQ(Value(Value(permanent[v<"Buffs">])[v<"ListDeathrattle">]).Call(v<"Length">).AsInt32(), 1);
    EXPECT_EQ(Value(Fight()[v<"ListProcDeathrattle">]).Call(v<"Find">, temporary), Value(-1)) << "none queued";
    EXPECT_EQ(Log(), "") << "no death-rattle fired";
    // Its work done, the summon's buff is off the fight-end list: it holds the dead summon no
    // longer, and no later fight's end tells it again.
    EXPECT_FALSE(In(v<"ListBuffFightEnd">, Summon()[v<"SummonBuff">]));
}

// Cast by an enemy without a side, the summon joins the enemies, made by the enemy; a side given
// wins over the caster's.
TEST_F(SummonSpells, TheSideIsTheCastersUnlessGiven) {
    const Value grunt = New(script<"MobTestGrunt">);
    SpellWorld::Spell(enemy.Get(), v<"Summon">).Call(v<"Play">, grunt);
    EXPECT_EQ(Text(grunt[v<"Side">]), "Evil");
    EXPECT_EQ(Value(grunt[v<"Creator">]), enemy.Get());
    EXPECT_EQ(grunt.Call(v<"GetBuddies">), Value(Fight()[v<"Enemies">]));
    const Value bomb = New(script<"MobTestGrunt">);
    Summon().Call(v<"Play">, bomb, "Evil");
    EXPECT_EQ(Text(bomb[v<"Side">]), "Evil");
    EXPECT_EQ(Value(bomb[v<"Creator">]), hero.Get());
    EXPECT_EQ(Log(), "SpellSummon(Grunt);") << "the hero's own summon alone is told to its buffs";
}

TEST_F(SummonSpells, TheFacesOfTheSummonAndPetSpells) {
    EXPECT_EQ(Shown(Summon().Call(v<"GetDrawVar">)), "[30,-4]");
    EXPECT_EQ(Shown(Summon().Call(v<"GetDrawVar">, 1)), "[30,-4]");
    EXPECT_EQ(Shown(Summon().Call(v<"GetDrawVar">, 3)), "[30,3]");
    const Value pets = SpellWorld::Spell(hero.Get(), v<"PetSpell">);
    EXPECT_EQ(Shown(pets.Call(v<"GetDrawVar">)), "[20,-4]");
    EXPECT_EQ(Shown(pets.Call(v<"GetDrawVar">, 2)), "[20,2]");
}

// Each cast a pet drawn anew plays its own card at once: the effect alone, no play through the
// hand (no listener told, nothing dealt); no cast for a count under 1, none without pets of the
// pet type.
TEST_F(SummonSpells, ThePetSpellMakesPetsPlayTheirOwnCardOutsideTheHand) {
    struct Case {
        Value count;
        const char* log;
        double enemyHp;
    };
    const Case cases[] = {
        {Value(), "Play(PetTestBite);", 57},
        {2.9, "Play(PetTestBite);Play(PetTestBite);", 54},
        {0, "", 60},
        {-1, "", 60},
    };
    const Value pet = Pet();
    const Value spell = SpellWorld::Spell(hero.Get(), v<"PetSpell">);
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(c.count));
        enemy.Get()[v<"Stat">][v<"Hp">].Call(v<"Set">, 60);
        EXPECT_TRUE(spell.Call(v<"Play">, c.count).IsUndefined());
        EXPECT_EQ(Log(), c.log);
        EXPECT_EQ(Hp(enemy.Get()), c.enemyHp);
        EXPECT_EQ(HandCards().Call(v<"Length">).AsInt32(), 0);
    }
    const Value card = spell[v<"card">];
    EXPECT_TRUE(card.IsInstanceof(script<"StructPetCard">));
    EXPECT_EQ(Value(card[v<"Pet">]), pet);
    // A fighter among the pets that is no pet of the pet type, or no pets: nothing.
    Value(Fight()[v<"Pets">]).Call(v<"Clear">);
    spell.Call(v<"Play">, 3);
    Value(Fight()[v<"Pets">]).Call(v<"Add">, Fighter("stray", 10, 3, 100));
    spell.Call(v<"Play">, 3);
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(Hp(enemy.Get()), 60);
}

}  // namespace summon_spells_test
}  // namespace game_test
