// The gun hero's gear worn by a hero in a fight with a magazine: bullets copied or loaded, a
// crit for the last bullet, splash damage, speed and attack for kills, and heals for critical
// hits.
#include <string>
#include <vector>

#include "tests/game/gear/gear_world.h"

namespace gear {
RValue& zvs_GlobalScript_GearGunStock(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace gear

namespace game_test {
namespace gun_gear_test {

using namespace zvs;

constexpr int32_t kSilver = 4;

class GunGear : public GearWorld {
protected:
    Value Magazine() { return Value(StatOf(hero.Get(), v<"Bullet">)[v<"ListBullet">]); }
    int32_t Loaded() { return Magazine().Call(v<"Length">).AsInt32(); }
    void Load(int32_t type, int32_t count = 1) {
        for (int32_t i = 0; i < count; ++i) Spell(hero.Get(), v<"Bullet">).Call(v<"Play">, type);
    }
    bool Critical() { return Value(hero.Get()[v<"attack_crit">]).AsBool(); }
};

// Every item's numbers by level, its text and badge; the stock's top-level code names them.
TEST_F(GunGear, EachItemTakesItsNumbersFromItsLevel) {
    const ByLevel cases[] = {
        {"GearWeaponBulletBack", "BackChance", {0, 0.1, 0.2, 0.3, 0.4, 0.5}},
        {"GearWeaponLastBulletCrit", "Crit", {1, 2, 3, 4, 5, 6}},
        {"GearWeaponSplash", "Damage", {3, 4, 5, 6, 7, 8}},
        {"GearHeadKillAttackSpeedUp", "SpdUp", {0.2, 0.4, 0.6, 0.8, 1, 2}},
        {"GearHeadKillStreakAttackUp", "KillGoal", {8, 7, 6, 5, 4, 3}},
        {"GearHeadKillStreakAttackUp", "AtckUp", {1, 1, 1, 1, 1, 1}},
        {"GearHeadFightStartSummonTarget", "TargetHp", {5, 10, 15, 20, 25, 30}},
        {"GearBootsFightStartLoadCrappyBullet", "Num", {1, 2, 3, 4, 5, 6}},
        {"GearBootsCritHeal", "HealPercent", {0, 0.25, 0.5, 0.75, 1, 1.25}},
    };
    ExpectByLevel(cases);
    const ShownRow shown[] = {
        {"GearWeaponBulletBack", 3, "WeaponBulletBack1 30 WeaponBulletBack2", "30%"},
        {"GearWeaponLastBulletCrit", 0, "WeaponLastBulletCrit1 100 WeaponLastBulletCrit2", "100%"},
        {"GearWeaponSplash", 1, "WeaponSplash1 4 WeaponSplash2", "4"},
        {"GearHeadKillAttackSpeedUp", 5, "HeadKillAttackSpeedUp1 200 HeadKillAttackSpeedUp2", "200%"},
        {"GearHeadKillStreakAttackUp", 2, "HeadKillStreakAttackUp1 6 HeadKillStreakAttackUp2 1 HeadKillStreakAttackUp3", "0"},
        {"GearBootsFightStartLoadCrappyBullet", 4, "BootsFightStartLoadCrappyBullet1 5 BootsFightStartLoadCrappyBullet2", "5"},
        {"GearBootsCritHeal", 2, "BootsCritHeal1 50 BootsCritHeal2", "50%"},
        {"GearHeadFightStartSummonTarget", 1, "HeadFightStartSummonTarget1 10 HeadFightStartSummonTarget2", "10"},
    };
    ExpectShown(shown);
    RunTopLevel(gear::zvs_GlobalScript_GearGunStock);
    ExpectNamed({"GearWeaponBulletBack", "GearWeaponLastBulletCrit", "GearWeaponSplash", "GearHeadKillAttackSpeedUp",
                 "GearHeadKillStreakAttackUp", "GearHeadFightStartSummonTarget", "GearBootsFightStartLoadCrappyBullet",
                 "GearBootsCritHeal", "GearBootsDrawAmmo"});
}

// A copy of the front bullet goes in front and fires, so the bullet stays; an empty magazine
// gets nothing.
TEST_F(GunGear, TheFrontBulletMayComeBack) {
    struct Case {
        int32_t rarity, loaded;
        int32_t after;
    };
    for (const Case& c : {Case{20, 1, 1}, Case{0, 1, 0}, Case{20, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.rarity) + " with " + std::to_string(c.loaded));
        Fresh();
        Wear("GearWeaponBulletBack", c.rarity);
        Foe();
        Load(kSilver, c.loaded);
        hero.Get().Call(v<"Attack">);
        EXPECT_EQ(Loaded(), c.after);
        if (c.after > 0) {
            EXPECT_EQ(Number(Magazine().Call(v<"Find">, 0)[v<"BulletType">]), kSilver);
        }
    }
}

// The attack that fires the last bullet is critical; with none or several loaded, nothing.
TEST_F(GunGear, TheLastBulletCrits) {
    struct Case {
        int32_t loaded;
        bool critical;
    };
    for (const Case& c : {Case{1, true}, Case{0, false}, Case{2, false}}) {
        SCOPED_TRACE(c.loaded);
        Fresh();
        Wear("GearWeaponLastBulletCrit", 0);
        Foe();
        Load(0, c.loaded);
        hero.Get().Call(v<"Attack">);
        EXPECT_EQ(Critical(), c.critical);
    }
}

// After each attack every enemy but the target takes the splash, from the wearer (a kill is the
// wearer's); the target only the attack.
TEST_F(GunGear, SplashHitsEveryOtherEnemy) {
    Wear("GearWeaponSplash", 1);
    const Value others[] = {Foe(100), Foe(4)};
    const Value target = Foe(100);
    hero.Get().Call(v<"Attack">);
    EXPECT_EQ(Hp(target), 95);
    EXPECT_EQ(Hp(others[0]), 96);
    EXPECT_TRUE(Value(others[1][v<"killedBy">]) == hero.Get());
    Fresh();
    Wear("GearWeaponSplash", 1);
    const Value alone = Foe(100);
    hero.Get().Call(v<"Attack">);
    EXPECT_EQ(Hp(alone), 95);
}

// Every kill of the wearer gives a speed-up for the rest of the fight; kills by others none.
TEST_F(GunGear, KillsSpeedUpForTheFight) {
    Wear("GearHeadKillAttackSpeedUp", 1);
    for (int32_t i = 0; i < 3; ++i) hero.Get().Call(v<"Attack">, Foe(1));
    const Value other = Join("pup", 10, 5, kIdle, "Good");
    other.Call(v<"Attack">, Foe(1));
    Frames(1);
    EXPECT_EQ(CountNamed(hero.Get(), "SpdUp"), 3);
    EXPECT_NEAR(Number(BuffNamed(hero.Get(), "SpdUp")[v<"AttackCoeff">]), 0.4, 1e-12);
    EndFight();
    EXPECT_EQ(CountNamed(hero.Get(), "SpdUp"), 0);
}

// Attack for every whole goal of kills counted, added each update, never to the base value.
TEST_F(GunGear, TheKillCountGivesAttack) {
    const Value item = Wear("GearHeadKillStreakAttackUp", 4);
    Foe();
    struct Case {
        double kills, bonus;
    };
    for (const Case& c : {Case{3, 0}, Case{4, 1}, Case{11, 2}}) {
        SCOPED_TRACE(c.kills);
        StatOf(hero.Get(), v<"KillStreak">).Call(v<"Set">, c.kills);
        Frames(1);
        EXPECT_EQ(Stat(hero.Get(), v<"Attack">), 5 + c.bonus);
        EXPECT_EQ(Number(StatOf(hero.Get(), v<"Attack">)[v<"Value">]), 5);
        EXPECT_EQ(Badge(item), std::to_string(int(c.bonus)));
    }
}

// Crappy bullets loaded before every fight, each loading told.
TEST_F(GunGear, CrappyBulletsAreLoadedBeforeEveryFight) {
    Wear("GearBootsFightStartLoadCrappyBullet", 4);
    const Value ear = Ear(hero.Get());
    Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerPreFightStart">);
    EXPECT_EQ(Loaded(), 5);
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(Number(Magazine().Call(v<"Find">, i)[v<"BulletType">]), 0);
    const std::string heard = Heard(ear);
    size_t told = 0;
    for (size_t at = heard.find("SpellBullet"); at != std::string::npos; at = heard.find("SpellBullet", at + 1)) ++told;
    EXPECT_EQ(told, 5u);
}

// An attack that began with crit charges heals by a share of its damage; a plain one does not.
TEST_F(GunGear, CriticalAttacksHeal) {
    struct Case {
        double crit, healed;
    };
    for (const Case& c : {Case{1, 10}, Case{0, 0}}) {
        SCOPED_TRACE(c.crit);
        Fresh(10);
        StatOf(hero.Get(), v<"Hp">).Call(v<"Set">, 500);
        Wear("GearBootsCritHeal", 2);
        Foe();
        StatOf(hero.Get(), v<"Crit">).Call(v<"Set">, c.crit);
        hero.Get().Call(v<"Attack">);
        EXPECT_EQ(Hp(hero.Get()), 500 + c.healed);
    }
}

// Every fight starts with one target dummy of the helmet's hp on the hero's side.
TEST_F(GunGear, EveryFightStartsWithATargetDummy) {
    Wear("GearHeadFightStartSummonTarget", 2);
    Foe();
    auto dummies = [&] {
        std::vector<Value> found;
        for (Value fighter : Value(Value(Fight()[v<"Buddies">]).Call(v<"GetArray">)).Elements())
            if (Text(fighter[v<"Name">]) == "Target") found.push_back(fighter);
        return found;
    };
    Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerFightStart">);
    std::vector<Value> found = dummies();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(Hp(found[0]), 15);
    EXPECT_EQ(Text(found[0][v<"Side">]), "Good");
    Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerFightStart">);
    EXPECT_EQ(dummies().size(), 2u) << "one more for the next fight";
}

// Before every fight an ammunition card of the boots' level (the crappy bullet at both lowest
// levels) comes into the hand, drawn; the description is the level's own text.
TEST_F(GunGear, AnAmmoCardOfTheLevelComesBeforeEveryFight) {
    Value cards = Meta()[v<"Cards">];
    const char* const kinds[] = {"BaseCrappyBullet", "CritAmmo", "FastAmmo", "StunAmmo"};
    for (const char* kind : kinds) top->Call(fn<"variable_struct_set">, cards, kind, Entry(script<"CardTestTwin">, kind, 1, 2));
    const Value listener = Listener();
    struct Case {
        int32_t rarity;
        const char* card;
    };
    for (const Case& c : {Case{0, "BaseCrappyBullet"}, Case{1, "BaseCrappyBullet"}, Case{2, "CritAmmo"},
                          Case{3, "FastAmmo"}, Case{4, "StunAmmo"}}) {
        SCOPED_TRACE(c.rarity);
        HandCards().Call(v<"Clear">);
        const Value boots = Make("GearBootsDrawAmmo", c.rarity);
        EXPECT_EQ(Said(boots), "BootsDrawAmmo" + std::to_string(c.rarity));
        boots.Call(v<"Equip">);
        Log();
        Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerPreFightStart">);
        EXPECT_EQ(Names(HandCards()), c.card);
        EXPECT_NE(Log().find(std::string("DrawCard(") + c.card + ")"), std::string::npos);
        Off(boots);
    }
}

}  // namespace gun_gear_test
}  // namespace game_test
