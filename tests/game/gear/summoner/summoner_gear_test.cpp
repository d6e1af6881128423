// The summoner's gear worn by a hero in a fight with its side: attack by the side's size, speed,
// armour, parries and healing for the others, deaths counted toward a card, stronger summons and
// a summon card before every fight.
#include <string>
#include <vector>

#include "tests/game/gear/gear_world.h"

namespace gear {
RValue& zvs_GlobalScript_GearSummonerStock(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace gear

namespace summoner_gear_test {

using namespace zvs;

// A stand-in for the card spell Draw: it counts the draws and keeps the list of the last.
ZVS_FUNCTION_OF(SummonerGearTestDraw, Play) {
    self[v<"asked">] += 1;
    self[v<"from">] = Arg(0);
}

}  // namespace summoner_gear_test

namespace game_test {
namespace summoner_gear_test {

using namespace zvs;
namespace t = ::summoner_gear_test;

class SummonerGear : public GearWorld {
protected:
    // A fighter of the hero's side.
    Value Buddy(double hp = 10) { return Join("pup", hp, 0, kIdle, "Good"); }
    Value Summon(const char* side, double hp = 1) {
        const Value bot = Fighter("bot", hp, 0, kIdle, side);
        return Spell(hero.Get(), v<"Summon">).Call(v<"Play">, bot, side);
    }
    // The hero's card draws go to a stand-in that counts them.
    Value CatchDraws() {
        Value draw = top->Struct({{v<"asked">, 0}});
        draw[v<"Play">] = top->Method(t::m::SummonerGearTestDraw::Play, draw.Object());
        Value(hero.Get()[v<"Spell">])[v<"Draw">] = draw;
        return draw;
    }
    double AttackExtra() { return Number(StatOf(hero.Get(), v<"Attack">)[v<"Extra">]); }
};

// Every item's numbers by level, its text and badge; the stock's top-level code names them.
TEST_F(SummonerGear, EachItemTakesItsNumbersFromItsLevel) {
    const ByLevel cases[] = {
        {"GearWeaponAttackUpForSummon", "AttackUp", {0.5, 1, 1.5, 2, 2.5, 3}},
        {"GearWeaponAttackSpdUpSummons", "SpdUp", {0.1, 0.2, 0.3, 0.4, 0.5, 0.6}},
        {"GearWeaponAttackSpdUpSummons", "Time", {3, 3, 3, 3, 3, 3}},
        {"GearWeaponSummonDieDrawCard", "DieGoal", {9, 8, 7, 6, 5, 4}},
        {"GearHeadArmorUpSummon", "ArmorUp", {1, 2, 3, 4, 5, 6}},
        {"GearHeadAttackSpellParry", "AttackNeed", {8, 7, 6, 5, 4, 3}},
        {"GearHeadHpUpSummons", "HpUp", {2, 4, 6, 8, 10, 12}},
        {"GearHeadDrawAnySummonCard", "Rarity", {0, 1, 2, 3, 4, 5}},
        {"GearBootsSquirrelBunchCardToPull", "Squirrel", {1, 2, 3, 4, 5, 6}},
        {"GearBootsSummonsRegen", "Regen", {1, 2, 3, 4, 5, 6}},
        {"GearBootsSummonGetCombo", "Combo", {0, 1, 2, 3, 4, 5}},
    };
    ExpectByLevel(cases);
    const ShownRow shown[] = {
        {"GearWeaponAttackUpForSummon", 2, "WeaponAttackUpForSummon1 1.50 WeaponAttackUpForSummon2", "1.50"},
        {"GearWeaponAttackSpdUpSummons", 2, "WeaponAttackSpdUpSummons1 30 WeaponAttackSpdUpSummons2 3 WeaponAttackSpdUpSummons3",
         "30%"},
        {"GearWeaponSummonDieDrawCard", 1, "WeaponSummonDieDrawCard1 8 WeaponSummonDieDrawCard2", "0/8"},
        {"GearHeadArmorUpSummon", 1, "HeadArmorUpSummon1 2 HeadArmorUpSummon2", "2"},
        {"GearHeadAttackSpellParry", 4, "HeadAttackSpellParry1 4 HeadAttackSpellParry2", "0/4"},
        {"GearHeadHpUpSummons", 0, "HeadHpUpSummons1 2 HeadHpUpSummons2", "2"},
        {"GearHeadDrawAnySummonCard", 3, "HeadDrawAnySummonCard", "-4"},
        {"GearBootsSquirrelBunchCardToPull", 0, "BootsSquirrelBunchCardToPull1 1 BootsSquirrelBunchCardToPull2", "1"},
        {"GearBootsSummonsRegen", 1, "BootsSummonsRegen1 2 BootsSummonsRegen2", "2"},
        {"GearBootsSummonGetCombo", 1, "BootsSummonGetCombo1 1 BootsSummonGetCombo2", "1"},
    };
    ExpectShown(shown);
    RunTopLevel(gear::zvs_GlobalScript_GearSummonerStock);
    ExpectNamed({"GearWeaponAttackUpForSummon", "GearWeaponAttackSpdUpSummons", "GearWeaponSummonDieDrawCard",
                 "GearHeadArmorUpSummon", "GearHeadAttackSpellParry", "GearHeadHpUpSummons",
                 "GearHeadDrawAnySummonCard", "GearBootsSquirrelBunchCardToPull", "GearBootsSummonsRegen",
                 "GearBootsSummonGetCombo"});
}

// Attack for every other fighter of the hero's side, as the side is at each update.
TEST_F(SummonerGear, AttackFollowsTheSizeOfTheSide) {
    Wear("GearWeaponAttackUpForSummon", 2);
    Foe();
    Frames(1);
    EXPECT_EQ(AttackExtra(), 0) << "the hero alone";
    const Value pups[] = {Buddy(), Buddy(), Buddy()};
    Frames(1);
    EXPECT_EQ(AttackExtra(), 4.5);
    StatOf(pups[0], v<"Hp">).Call(v<"Set">, 0);
    Frames(2);
    EXPECT_EQ(AttackExtra(), 3);
}

// After every attack each other fighter of the side gets a speed-up of its own; the hero none.
TEST_F(SummonerGear, AttacksSpeedUpTheRestOfTheSide) {
    Wear("GearWeaponAttackSpdUpSummons", 1);
    Foe();
    hero.Get().Call(v<"Attack">);
    EXPECT_EQ(CountNamed(hero.Get(), "SpdUp"), 0);
    const Value pups[] = {Buddy(), Buddy()};
    hero.Get().Call(v<"Attack">);
    hero.Get().Call(v<"Attack">);
    for (const Value& pup : pups) {
        EXPECT_EQ(CountNamed(pup, "SpdUp"), 2);
        EXPECT_NEAR(Number(BuffNamed(pup, "SpdUp")[v<"AttackCoeff">]), 0.2, 1e-12);
        EXPECT_EQ(Number(BuffNamed(pup, "SpdUp")[v<"SetTime">]), 3);
    }
    EXPECT_EQ(CountNamed(hero.Get(), "SpdUp"), 0);
}

// Fighters of the hero's side killed by a hit count toward a card; enemies, and fighters that die
// of no hit, do not; the count carries over a fight's end.
TEST_F(SummonerGear, DeathsOnTheSideCountTowardACard) {
    const Value item = Wear("GearWeaponSummonDieDrawCard", 1);
    const Value draws = CatchDraws();
    const Value rat = Foe();
    auto killed = [&](bool byAHit) {
        const Value pup = Buddy(1);
        if (byAHit) {
            pup.Call(v<"GetDamage">, 5, rat);
        } else {
            StatOf(pup, v<"Hp">).Call(v<"Set">, 0);
        }
        Frames(1);
    };
    for (int32_t i = 0; i < 5; ++i) killed(true);
    EXPECT_EQ(Badge(item), "5/8");
    EndFight();
    killed(false);
    const Value victim = Foe(1);
    victim.Call(v<"GetDamage">, 5, hero.Get());
    Frames(1);
    EXPECT_EQ(Badge(item), "5/8") << "carried over; a death of no hit and an enemy's not counted";
    killed(true);
    killed(true);
    EXPECT_EQ(Badge(item), "7/8");
    EXPECT_EQ(Number(draws[v<"asked">]), 0);
    killed(true);
    EXPECT_EQ(Badge(item), "0/8");
    EXPECT_EQ(Number(draws[v<"asked">]), 1);
    EXPECT_TRUE(Value(draws[v<"from">]).IsUndefined()) << "from the run's whole pool";
}

// Every summon gives armour to the hero's whole side, the new summon with it when it joined that
// side; a summon placed among the enemies gains none.
TEST_F(SummonerGear, EverySummonArmoursTheSide) {
    Wear("GearHeadArmorUpSummon", 1);
    Foe();
    const Value pup = Buddy();
    const Value ours = Summon("Good");
    EXPECT_EQ(Stat(hero.Get(), v<"Armor">), 2);
    EXPECT_EQ(Stat(pup, v<"Armor">), 2);
    EXPECT_EQ(Stat(ours, v<"Armor">), 2);
    const Value theirs = Summon("Evil");
    EXPECT_EQ(Stat(hero.Get(), v<"Armor">), 4);
    EXPECT_EQ(Stat(ours, v<"Armor">), 4);
    EXPECT_EQ(Stat(theirs, v<"Armor">), 0);
}

// Every few attacks, one parry for each other fighter of the side (its own parry gain applied),
// given as the counted attack starts; the hero gets none.
TEST_F(SummonerGear, EveryFewAttacksTheRestOfTheSideParries) {
    const Value item = Wear("GearHeadAttackSpellParry", 4);
    Foe();
    const Value pup = Buddy();
    const Value keen = Buddy();
    StatOf(keen, v<"Parry">)[v<"PercentAdd">] = 2;
    for (int32_t i = 0; i < 3; ++i) hero.Get().Call(v<"Attack">);
    EXPECT_EQ(Stacks(pup, "Parry"), 0);
    EXPECT_EQ(Badge(item), "3/4");
    hero.Get().Call(v<"Attack">);
    EXPECT_EQ(Stacks(pup, "Parry"), 1);
    EXPECT_EQ(Stacks(keen, "Parry"), 2);
    EXPECT_EQ(Stacks(hero.Get(), "Parry"), 0);
    EXPECT_EQ(Badge(item), "0/4");
}

// Summons made while the helmet is worn get more hp, through the summon power; earlier ones keep
// theirs.
TEST_F(SummonerGear, SummonsMadeWhileWornGetMoreHp) {
    Foe();
    const Value before = Summon("Good", 3);
    Wear("GearHeadHpUpSummons", 0);
    Frames(1);
    EXPECT_EQ(Hp(Summon("Good", 3)), 5);
    StatOf(hero.Get(), v<"SummonBoy">)[v<"PercentHp">] = 2;
    EXPECT_EQ(Hp(Summon("Good", 3)), 10) << "(3 + 2) doubled";
    EXPECT_EQ(Hp(before), 3);
}

// Before every fight one card is drawn from the summon-tagged entries of the whole catalogue,
// gathered when the helmet was put on.
TEST_F(SummonerGear, ASummonCardIsDrawnBeforeEveryFight) {
    Value tags = top->Call(fn<"array_create">, 0);
    tags.Push(2);
    tags.Push(21);
    const Value entries[] = {top->Struct({{v<"Name">, "a"}, {v<"Type">, 21}}),
                             top->Struct({{v<"Name">, "b"}, {v<"Type">, 3}}),
                             top->Struct({{v<"Name">, "c"}, {v<"Type">, tags}})};
    Value all = New(script<"List">);
    for (const Value& entry : entries) all.Call(v<"Add">, entry);
    Instance(32)[v<"Cards">] = top->Struct({{v<"All">, all}});
    const Value draws = CatchDraws();
    Wear("GearHeadDrawAnySummonCard", 3);
    for (int32_t fight = 1; fight <= 2; ++fight) {
        Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerPreFightStart">);
        EXPECT_EQ(Number(draws[v<"asked">]), fight);
    }
    const Value from = Value(draws[v<"from">]).Call(v<"GetArray">);
    ASSERT_EQ(from.Length(), 2);
    EXPECT_TRUE(from[0] == entries[0]);
    EXPECT_TRUE(from[1] == entries[2]);
}

// Each second of fighting the rest of the side heals; the time left carries over a fight's end;
// the hero's death ends it.
TEST_F(SummonerGear, TheRestOfTheSideHealsEverySecond) {
    Wear("GearBootsSummonsRegen", 1);
    Foe();
    const Value pup = Buddy(100);
    StatOf(pup, v<"Hp">).Call(v<"Set">, 50);
    Frames(55);
    EXPECT_EQ(Hp(pup), 50);
    EXPECT_EQ(Hp(hero.Get()), 1000);
    Frames(6);
    EXPECT_EQ(Hp(pup), 52);
    Frames(30);
    EndFight();
    Frames(25);
    EXPECT_EQ(Hp(pup), 52);
    Frames(10);
    EXPECT_EQ(Hp(pup), 54) << "half a second carried over";
    Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerDie">);
    ClearPass();
    Frames(120);
    EXPECT_EQ(Hp(pup), 54);
}

// Every fighter the hero summons gets combo stacks, on either side.
TEST_F(SummonerGear, EverySummonGetsCombo) {
    Wear("GearBootsSummonGetCombo", 1);
    Foe();
    for (const char* side : {"Good", "Evil"}) {
        SCOPED_TRACE(side);
        EXPECT_EQ(Stacks(Summon(side), "Combo"), 1);
    }
}

// At every fight start the Squirrels Bunch entry itself takes the boots' numbers (so every such
// card summons that many squirrels from then on) and a card of it joins the next card pick.
TEST_F(SummonerGear, ASquirrelCardJoinsTheNextPickAtEveryFightStart) {
    constexpr int32_t kCardGiver = 12;
    Object(kCardGiver, "oCardGiver", {});
    ASSERT_TRUE(Object_Link());
    Object_BuildEventLists();
    top->Call(fn<"instance_create_depth">, 0, 0, 0, kCardGiver);
    Value giver(kCardGiver);
    giver[v<"Cards">] = New(script<"List">);
    Value bunch = Entry(script<"CardSquirrelsBunch">, "SquirrelsBunch", 1, 21);
    bunch[v<"Squirrel">] = 2;
    Value cards = Meta()[v<"Cards">];
    cards[v<"SquirrelsBunch">] = bunch;
    Wear("GearBootsSquirrelBunchCardToPull", 0);
    for (int32_t fight = 1; fight <= 2; ++fight) {
        Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerFightStart">);
        EXPECT_EQ(Number(bunch[v<"Squirrel">]), 1);
        EXPECT_EQ(Number(bunch[v<"Rarity">]), 0);
        const Value offered = giver[v<"Cards">];
        ASSERT_EQ(offered.Call(v<"Length">).AsInt32(), fight);
        const Value card = offered.Call(v<"Find">, fight - 1);
        EXPECT_TRUE(card.IsInstanceof(script<"CardSquirrelsBunch">));
        EXPECT_EQ(Number(card[v<"Rarity">]), 0);
    }
}

}  // namespace summoner_gear_test
}  // namespace game_test
