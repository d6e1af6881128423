// The engineer's gear worn by a hero in a fight: turrets hit for 1 and sped up or strengthened,
// attack for every enemy, accurate on a cooldown or on blocked hits, stronger accurate, and the
// armour-gain bonuses of card plays and summons.
#include <string>
#include <vector>

#include "tests/game/gear/gear_world.h"

namespace gear {
RValue& zvs_GlobalScript_GearEngineer2(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace gear

namespace game_test {
namespace engineer_gear_test {

using namespace zvs;

class EngineerGear : public GearWorld {
protected:
    // A card play of the fight, as its end tells the card-play subscribers.
    void PlayCard() {
        const Value listeners = Value(Fight()[v<"ListBuffCardPlay">]).Call(v<"GetArray">);
        const Value card = top->Struct({{v<"Name">, "card"}});
        for (Value buff : listeners.Elements()) buff.Call(v<"CardPlay">, card);
    }
    // What an armour gain of 1 gives the hero now.
    double GainOfOne() { return StatOf(hero.Get(), v<"Armor">).Call(v<"ColculateAdd">, 1).AsReal(); }
    Value Summon(const char* side = "Good") {
        const Value bot = Fighter("bot", 1, 0, kIdle, side);
        return Spell(hero.Get(), v<"Summon">).Call(v<"Play">, bot, side);
    }
    double Share(const Value& fighter) { return Number(BuffNamed(fighter, "Accurate")[v<"SpdUp">]); }
};

// Every item's numbers by level, its text and badge; the stock's top-level code names them.
TEST_F(EngineerGear, EachItemTakesItsNumbersFromItsLevel) {
    const ByLevel cases[] = {
        {"GearWeaponAttackTurretBuffed", "DamageToTurret", {1, 1, 1, 1, 1, 1}},
        {"GearWeaponAttackTurretBuffed", "SpdUp", {0.3, 0.6, 0.9, 1.2, 1.5, 1.8}},
        {"GearWeaponAttackTurretBuffed", "Time", {3, 3, 3, 3, 3, 3}},
        {"GearWeaponAttackUpForEnemies", "AttackUp", {0, 0.5, 1, 1.5, 2, 2.5}},
        {"GearWeaponAccurate", "Time", {5, 4, 3, 2, 1, 0}},
        {"GearHeadAttackUpTurret", "AttackUp", {2, 4, 6, 8, 10, 12}},
        {"GearHeadPlayCardIncreaseArmorUp", "IncreaseArmor", {-1, 0, 1, 2, 3, 4}},
        {"GearHeadPlayCardIncreaseArmorUp", "Time", {4, 4, 4, 4, 4, 4}},
        {"GearHeadBlockApplyAccurate", "Chance", {0, 0.25, 0.5, 0.75, 1, 1.25}},
        {"GearBootsBuffAccurate", "ExtraBuff", {0.15, 0.2, 0.25, 0.3, 0.35, 0.4}},
        {"GearBootsSummonIncreaseArmor", "IncreaseArmor", {0, 3, 6, 9, 12, 15}},
        {"GearBootsSummonMicrobots", "Bots", {0, 1, 2, 3, 4, 5}},
    };
    ExpectByLevel(cases);
    const ShownRow shown[] = {
        {"GearWeaponAttackTurretBuffed", 2, "WeaponAttackTurretBuffed1 1 WeaponAttackTurretBuffed2 90 WeaponAttackTurretBuffed3",
         "-4"},
        {"GearWeaponAttackUpForEnemies", 3, "WeaponAttackUpForEnemies1 1.50 WeaponAttackUpForEnemies2", "1.50"},
        {"GearWeaponAccurate", 3, "WeaponAccurate1 2 WeaponAccurate2", "2.0s"},
        {"GearHeadAttackUpTurret", 0, "HeadAttackUpTurret1 2 HeadAttackUpTurret2", "2"},
        {"GearHeadPlayCardIncreaseArmorUp", 3,
         "HeadPlayCardIncreaseArmorUp1 2 HeadPlayCardIncreaseArmorUp2 4 HeadPlayCardIncreaseArmorUp3", "2"},
        {"GearHeadBlockApplyAccurate", 5, "HeadBlockApplyAccurate1 125 HeadBlockApplyAccurate2", "125%"},
        {"GearBootsBuffAccurate", 2, "BootsBuffAccurate1 25 BootsBuffAccurate2", "25%"},
        {"GearBootsSummonIncreaseArmor", 2, "BootsSummonIncreaseArmor1 6 BootsSummonIncreaseArmor2", "6"},
        {"GearBootsSummonMicrobots", 3, "BootsSummonMicrobots1 3 BootsSummonMicrobots2", "3"},
    };
    ExpectShown(shown);
    EXPECT_EQ(Text(Make("GearWeaponAccurate", 3).Call(v<"TextStats">)),
              Text(Spell(hero.Get(), v<"Accurate">).Call(v<"Text">)));
    RunTopLevel(gear::zvs_GlobalScript_GearEngineer2);
    ExpectNamed({"GearWeaponAttackTurretBuffed", "GearWeaponAttackUpForEnemies", "GearWeaponAccurate",
                 "GearHeadAttackUpTurret", "GearHeadPlayCardIncreaseArmorUp", "GearHeadBlockApplyAccurate",
                 "GearBootsBuffAccurate", "GearBootsSummonMicrobots", "GearBootsSummonIncreaseArmor"});
}

// Hits on a turret, of either side, deal 1 whatever the attack, and each gives the turret an
// attack-speed buff of its own for 3 seconds; any other fighter is hit as usual.
TEST_F(EngineerGear, TheTurretWeaponHitsTurretsForOneAndSpeedsThemUp) {
    struct Case {
        const char* name;
        const char* side;
        int32_t hits;
        double hpLost, speedUps;
    };
    const Case cases[] = {{"Turret", "Evil", 1, 1, 1}, {"Turret", "Evil", 3, 3, 3}, {"Turret", "Good", 1, 1, 1},
                          {"rat", "Evil", 1, 12, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.side + " x" + std::to_string(c.hits));
        Fresh(12);
        Wear("GearWeaponAttackTurretBuffed", 2);
        const Value struck = Join(c.name, 100, 1, kIdle, c.side);
        Frames(1);
        for (int32_t i = 0; i < c.hits; ++i) Spell(hero.Get(), v<"Attack">).Call(v<"Play">, struck);
        EXPECT_EQ(Hp(struck), 100 - c.hpLost);
        EXPECT_EQ(CountNamed(struck, "SpdUp"), c.speedUps);
        if (c.speedUps == 0) continue;
        const Value buff = BuffNamed(struck, "SpdUp");
        EXPECT_NEAR(Number(buff[v<"AttackCoeff">]), 0.9, 1e-12);
        EXPECT_EQ(Number(buff[v<"SetTime">]), 3);
    }
}

// Attack for every fighter in the enemy list, summons placed there included; the head item's
// attack goes to the enemies' turrets alone.
TEST_F(EngineerGear, AttackFollowsTheEnemyListAndItsTurrets) {
    const Value weapon = Wear("GearWeaponAttackUpForEnemies", 3);
    for (int32_t i = 0; i < 4; ++i) Foe();
    Frames(1);
    EXPECT_EQ(Number(StatOf(hero.Get(), v<"Attack">)[v<"Extra">]), 6);
    Summon("Evil");
    Frames(1);
    EXPECT_EQ(Number(StatOf(hero.Get(), v<"Attack">)[v<"Extra">]), 7.5);
    Off(weapon);
    Frames(1);
    EXPECT_EQ(Number(StatOf(hero.Get(), v<"Attack">)[v<"Extra">]), 0);

    Wear("GearHeadAttackUpTurret", 0);
    const Value theirs = Join("Turret", 10, 3, kIdle, "Evil");
    const Value ours = Join("Turret", 10, 3, kIdle, "Good");
    const Value rat = Foe(10, 3);
    Frames(1);
    EXPECT_EQ(Stat(theirs, v<"Attack">), 5);
    EXPECT_EQ(Stat(ours, v<"Attack">), 3);
    EXPECT_EQ(Stat(rat, v<"Attack">), 3);
}

// The accurate weapon: the first attack once the cooldown has run out puts one stack on the
// target and starts it again; attacks in between give nothing; with no cooldown every one does.
TEST_F(EngineerGear, TheAccurateWeaponMarksTheTargetOncePerCooldown) {
    const Value item = Wear("GearWeaponAccurate", 3);
    const Value rat = Foe();
    hero.Get().Call(v<"Attack">);
    EXPECT_EQ(Stacks(rat, "Accurate"), 0) << "the cooldown starts full";
    Frames(90);
    EXPECT_EQ(Badge(item), "0.5s");
    Frames(31);
    hero.Get().Call(v<"Attack">);
    hero.Get().Call(v<"Attack">);
    EXPECT_EQ(Stacks(rat, "Accurate"), 1);
    EXPECT_EQ(Badge(item), "2.0s");
    EndFight();
    Frames(121);
    hero.Get().Call(v<"Attack">);
    // The status ended with the fight; the item's buff did not.
    EXPECT_EQ(Stacks(rat, "Accurate"), 1) << "the buff outlives its countdown and the fight";

    Fresh();
    Wear("GearWeaponAccurate", 5);
    const Value other = Foe();
    for (int32_t i = 0; i < 3; ++i) hero.Get().Call(v<"Attack">);
    EXPECT_EQ(Stacks(other, "Accurate"), 3);
}

// A stopped hit (a block, or damage meeting armour) gives the hero's own target a chance of an
// accurate stack; a dodged hit, a hit on neither, or no chance gives none.
TEST_F(EngineerGear, BlockedHitsMayMakeTheTargetAccurate) {
    struct Case {
        const char* name;
        int32_t rarity;
        double block, armour, dodge;
        double stacks;
    };
    const Case cases[] = {
        {"blocked", 5, 1, 0, 0, 1}, {"on armour", 5, 0, 5, 0, 1}, {"on neither", 5, 0, 0, 0, 0},
        {"dodged", 5, 1, 5, 1, 0},  {"no chance", 0, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Wear("GearHeadBlockApplyAccurate", c.rarity);
        const Value target = Foe();
        const Value biter = Join("biter", 100, 3, kIdle, "Evil");
        StatOf(hero.Get(), v<"Block">).Call(v<"Set">, c.block);
        StatOf(hero.Get(), v<"Armor">).Call(v<"Set">, c.armour);
        StatOf(hero.Get(), v<"Dodge">).Call(v<"Set">, c.dodge);
        hero.Get().Call(v<"GetDamage">, 3, biter);
        EXPECT_EQ(Stacks(target, "Accurate"), c.stacks);
        EXPECT_EQ(Stacks(biter, "Accurate"), 0);
    }
}

// Accurate statuses the hero starts while wearing the boots give their share and the boots'
// extra per stack; one another fighter started keeps the plain share.
TEST_F(EngineerGear, TheBootsStrengthenTheAccurateTheWearerStarts) {
    const Value boots = Wear("GearBootsBuffAccurate", 2);
    EXPECT_FALSE(BuffNamed(hero.Get(), "AccurateBuff") == Value(noone));
    const Value rat = Foe();
    Spell(hero.Get(), v<"Accurate">).Call(v<"Play">, rat);
    EXPECT_NEAR(Share(rat), 0.55, 1e-12);
    Spell(rat, v<"Accurate">).Call(v<"Play">, hero.Get());
    EXPECT_NEAR(Share(hero.Get()), 0.3, 1e-12);
    Off(boots);
    const Value other = Foe();
    Spell(hero.Get(), v<"Accurate">).Call(v<"Play">, other);
    EXPECT_NEAR(Share(other), 0.3, 1e-12);
}

// Card plays and summons give armour-gain bonus buffs of their own that add up and are drawn with
// their value: the card ones for 4 seconds (or to the fight's end), the summon ones to the
// fight's end; a negative bonus lowers every gain.
TEST_F(EngineerGear, CardPlaysAndSummonsRaiseArmourGains) {
    Wear("GearHeadPlayCardIncreaseArmorUp", 3);
    Foe();
    PlayCard();
    Frames(60);
    PlayCard();
    Frames(1);
    EXPECT_EQ(GainOfOne(), 5);
    const Value bonus = BuffNamed(hero.Get(), "IncreaseArmorUp");
    const Value plain = New(script<"Buff">);
    EXPECT_EQ(Shown(bonus.Call(v<"GetDrawVar">)), "[" + Text(plain[v<"Sprite">]) + ",5,2]");
    EXPECT_NE(Value(hero.Get()[v<"Buffs">][v<"ListDraw">]).Call(v<"FindIndex">, bonus).AsInt32(), -1);
    Frames(185);
    EXPECT_EQ(GainOfOne(), 3) << "the first has run out";
    EndFight();
    Frames(1);
    EXPECT_EQ(GainOfOne(), 1);

    Fresh();
    Wear("GearHeadPlayCardIncreaseArmorUp", 0);
    PlayCard();
    Frames(1);
    EXPECT_EQ(GainOfOne(), 0);

    Fresh();
    const Value boots = Wear("GearBootsSummonIncreaseArmor", 2);
    Summon();
    Summon();
    Frames(1);
    EXPECT_EQ(GainOfOne(), 13);
    Off(boots);
    Frames(300);
    EXPECT_EQ(GainOfOne(), 13) << "the bonuses belong to the hero";
    EndFight();
    Frames(1);
    EXPECT_EQ(GainOfOne(), 1);
}

// At every fight start, microbots summoned by the hero onto its target's side.
TEST_F(EngineerGear, MicrobotsJoinTheTargetsSideAtFightStart) {
    struct Case {
        int32_t rarity, bots;
    };
    for (const Case& c : {Case{3, 3}, Case{0, 0}}) {
        SCOPED_TRACE(c.rarity);
        Fresh();
        Wear("GearBootsSummonMicrobots", c.rarity);
        Foe();
        Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerFightStart">);
        int32_t bots = 0;
        for (Value fighter : Value(Value(Fight()[v<"Enemies">]).Call(v<"GetArray">)).Elements()) {
            if (Text(fighter[v<"Name">]) != "Microbot") continue;
            ++bots;
            EXPECT_TRUE(Value(fighter[v<"Creator">]) == hero.Get());
        }
        EXPECT_EQ(bots, c.bots);
    }
}

}  // namespace engineer_gear_test
}  // namespace game_test
