// The meat pit's cursed family and its helpers in a fight: each one's numbers as it is made; the
// cursed one's defence-stripping blows, the gobbo's growth to its limit, the double cursed deck's
// exhausting and the witch's cards; the box's spread, the fire's pace and flame, the bomb's blows
// on the whole side; the plague doctors' throws and the good one's end; the card giver, the cursed
// scientist's turns, the armour gainer and the defence totem; and the area's names.
#include <set>
#include <string>

#include "tests/game/enemy/enemy_world.h"

namespace enemy {
RValue& zvs_GlobalScript_EnemyMeatPit(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace enemy

namespace game_test {
namespace cursed_enemies_test {

using namespace zvs;

class CursedEnemies : public EnemyWorld {
protected:
    Value With(const char* constructor, double hp, double atTime, double attack, const char* key, const Value& value) {
        Value params = Params(hp, atTime, attack);
        top->Call(fn<"variable_struct_set">, params, key, value);
        return Make(constructor, params);
    }
    Value Gobbo(double max) { return With("EnemyCursedGobbo", 40, kIdle, 2, "attack_up_max", max); }
    Value Fire(double atTime, double multy) { return With("EnemyCursedFire", 60, atTime, 1, "multy", multy); }
    Value Doctor(const char* constructor, double power) { return With(constructor, 40, kIdle, 1, "ef_power", power); }
    Value Scientist(double loadBullet) {
        Value params = Params(40, kIdle, 1);
        params[v<"load_bullet">] = loadBullet;
        params[v<"dodge">] = 1.5;
        return New(script<"EnemyCursedScientist">, params);
    }
    Value Totem() { return New(script<"EnemyDefenseTotem">, top->Struct({{v<"hp">, 30}})); }
    static double Armor(const Value& fighter) { return Stat(fighter, v<"Armor">); }
};

// Each as it is made: name, body, sound, stats and spread, its family and ability rows (texts by
// their keys, values between them).
TEST_F(CursedEnemies, EachEnemyIsMadeWithItsOwnNumbers) {
    struct Case {
        const char* label;
        Value made;
        const char* name;
        double sprite, sound, hp, attackTime, attack, spread;
        const char* archetype;
        const char* rows;
    };
    Value bomb = Params(20, kIdle, 4);
    bomb[v<"time">] = 3;
    Value scientist = Scientist(2);
    Value gainer = top->Struct({{v<"hp">, 25}, {v<"at_time">, 4}, {v<"armor_up">, 3}});
    const Case cases[] = {
        {"cursed", Make("EnemyCursed", Params(30, 2, 5)), "Cursed", 911, 210, 30, 2, 5, 1, "", "[728,6,Cursed]"},
        {"gobbo", Gobbo(4), "CursedGobbo", 249, 210, 40, kIdle, 2, 0, "Gobbo", "[728,3,CursedGobbo]"},
        {"deck", Make("EnemyDoubleCursedDeck", Params(15, 2.5, 1)), "DoubleCursedDeck", 388, 77, 15, 2.5, 1, 0, "",
         "[728,21,DoubleCursedDeck]"},
        {"witch", Make("EnemyCursedWitch", Params(22, 3, 2)), "CursedWitch", 716, 77, 22, 3, 2, 0, "", "[728,19,CursedWitch]"},
        {"box", Make("EnemyCursedBox", Params(10, 2, 4)), "CursedBox", 671, 77, 10, 2, 4, 4, "", ""},
        {"fire", Fire(3, 1), "CursedFire", 349, noone, 60, 3, 1, 0, "", "[728,1,CursedFire]"},
        {"bomb", Make("EnemyCursedBomb", bomb), "CursedBomb", 568, 205, 20, 3, 4, 0, "", "[1093,11,CursedBomb]"},
        {"doctor", Doctor("EnemyCursedPlagueDoctor", 2), "CursedPlagueDoctor", 510, 28, 40, kIdle, 1, 2, "",
         "[728,0,CursedPlagueDoctor]"},
        {"good doctor", Doctor("EnemyCursedPlagueDoctorGood", 2), "CursedPlagueDoctor", 510, 28, 40, kIdle, 1, 2, "",
         "[728,0,CursedPlagueDoctor]"},
        {"giver", Make("EnemyCardGiver", top->Struct({{v<"meta_card">, twin.Get()}})), "CardGiver", 21, 210, 5, 9999, 0, 0,
         "", "[728,19,CardGiver]"},
        {"scientist", scientist, "CursedScientist", 410, 210, 40, kIdle, 1, 1, "",
         "[728,17,CursedScientistDodge1 1.50 CursedScientistDodge2][1093,20,CursedScientistBullet1 2 CursedScientistBullet2]"},
        {"gainer", Make("EnemyArmorGainer", gainer), "ArmorGainer", 580, 77, 25, 4, 0, 0, "", "[728,5,ArmorGainer1 3 ArmorGainer2]"},
        {"totem", Totem(), "DefenseTotem", 745, 28, 30, 9999, 0, 0, "", "[1093,3,DefenseTotem]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Value enemy = c.made;
        EXPECT_TRUE(enemy.IsInstanceof(script<"EnemyTemplate">));
        EXPECT_EQ(Text(enemy[v<"Name">]), c.name);
        EXPECT_EQ(Number(enemy[v<"Draw">][v<"Sprite">]), c.sprite);
        EXPECT_EQ(Number(enemy[v<"SoundAttack">]), c.sound);
        EXPECT_EQ(Text(enemy[v<"Type">]), "Fighter");
        EXPECT_EQ(Text(enemy[v<"Archetype">]), c.archetype);
        EXPECT_TRUE(Value(enemy[v<"Lvl">]).IsUndefined());
        EXPECT_EQ(Hp(enemy), c.hp);
        EXPECT_EQ(Stat(enemy, v<"AttackTime">), c.attackTime);
        EXPECT_EQ(Stat(enemy, v<"Attack">), c.attack);
        EXPECT_EQ(StatOf(enemy, v<"Attack">).Call(v<"GetRangeMax">).AsReal(), c.spread);
        EXPECT_EQ(Rows(enemy), c.rows);
    }
    EXPECT_EQ(Text(cases[8].made[v<"Side">]), "Good");
    EXPECT_EQ(Text(cases[0].made[v<"Side">]), "Evil");
    EXPECT_EQ(Number(cases[7].made[v<"EffectPower">]), 2);
    EXPECT_EQ(Text(scientist[v<"AttackBox">][v<"Mod">]), "Attack");
}

// After every blow: armour and block 0, the last "Dodge" and the "Parry" ended, every taunter of
// the hero's side dead (also when the blow hit another); with none of them, only the two stats.
TEST_F(CursedEnemies, TheCursedOnesBlowsStripEveryDefence) {
    const Value cursed = Joined(Make("EnemyCursed", Params(30, kIdle, 0)));
    const Value taunter = Join("taunter", 20, 0, kIdle);
    Call(script<"AddTaunt">, taunter);
    cursed[v<"Target">] = hero.Get();
    const Value stat = hero.Get()[v<"Stat">];
    stat[v<"Armor">].Call(v<"Set">, 5);
    stat[v<"Block">].Call(v<"Set">, 3);
    const Value firstDodge = GoodBuff(hero.Get(), "Dodge");
    GoodBuff(hero.Get(), "Dodge");
    GoodBuff(hero.Get(), "Parry");
    Strike(cursed);
    ClearPass();
    EXPECT_EQ(Armor(hero.Get()), 0);
    EXPECT_EQ(Stat(hero.Get(), v<"Block">), 0);
    EXPECT_EQ(CountNamed(hero.Get(), "Dodge"), 1);
    EXPECT_TRUE(BuffNamed(hero.Get(), "Dodge") == firstDodge) << "the last of the name went";
    EXPECT_EQ(CountNamed(hero.Get(), "Parry"), 0);
    EXPECT_TRUE(Dead(taunter));
    // No dodge left to take after the next, no parry, no taunter alive: the stats alone.
    stat[v<"Armor">].Call(v<"Set">, 2);
    Strike(cursed);
    Strike(cursed);
    ClearPass();
    EXPECT_EQ(Armor(hero.Get()), 0);
    EXPECT_EQ(CountNamed(hero.Get(), "Dodge"), 0);
}

// One more attack per blow up to its limit, counted on its icon from 0; the limit 0 never grows.
TEST_F(CursedEnemies, TheCursedGobboGrowsToItsLimit) {
    struct Case {
        double max;
        int32_t blows;
        double attack;
        const char* icon;
    };
    const Case cases[] = {{0, 3, 2, "[728,3,0]"}, {2, 1, 3, "[728,3,1]"}, {2, 5, 4, "[728,3,2]"}, {50, 50, 52, "[728,3,50]"},
                          {50, 55, 52, "[728,3,50]"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.max) + " " + std::to_string(c.blows));
        const Value gobbo = Joined(Gobbo(c.max));
        EXPECT_EQ(Icons(gobbo), "[728,3,0]");
        for (int32_t i = 0; i < c.blows; ++i) Strike(gobbo);
        Frames(1);
        EXPECT_EQ(Stat(gobbo, v<"Attack">), c.attack);
        EXPECT_EQ(Icons(gobbo), c.icon);
        // A new fight starts again from nothing.
        gobbo.Call(v<"FightStart">);
        EXPECT_EQ(Value(gobbo[v<"Skill">][v<"AttackUp">]).AsReal(), 0);
        Call(script<"RemoveFighter">, gobbo);
        hero.Get()[v<"Stat">][v<"Hp">].Call(v<"Init">, 500);
    }
}

// While a deck lives every card played is exhausted (its icon shows no number); two decks mark it
// alike; once the last is dead, a card plays without it.
TEST_F(CursedEnemies, TheDoubleCursedDeckExhaustsEveryCardWhileItLives) {
    const Value one = Joined(Make("EnemyDoubleCursedDeck", Params(15, kIdle, 1)));
    const Value two = Joined(Make("EnemyDoubleCursedDeck", Params(15, kIdle, 1)));
    EXPECT_EQ(Icons(one), "[728,21,-4]");
    for (const Value& dying : {one, two}) {
        const Value card = InHand(twin.Get());
        Play(card);
        Step();
        EXPECT_TRUE(Value(card[v<"Exhaust">]).AsBool());
        dying.Call(v<"GetDamage">, 100, hero.Get());
        Frames(2);
    }
    const Value card = InHand(twin.Get());
    Play(card);
    Step();
    EXPECT_FALSE(Value(card[v<"Exhaust">]).AsBool());
}

// Every blow of the witch deals the player one card.
TEST_F(CursedEnemies, TheCursedWitchDealsACardPerBlow) {
    const Value witch = Joined(Make("EnemyCursedWitch", Params(22, kIdle, 1)));
    EXPECT_EQ(Icons(witch), "[728,19,-4]");
    for (int32_t blows = 1; blows <= 3; ++blows) {
        Strike(witch);
        EXPECT_EQ(Length(HandCards()), blows);
    }
}

// The box's spread is its attack: 4 spreads 0 to 8; 0 stays 0.
TEST_F(CursedEnemies, TheCursedBoxSpreadsAsWideAsItsAttack) {
    const Value box = Joined(Make("EnemyCursedBox", Params(10, kIdle, 4)));
    std::set<double> dealt;
    for (int32_t i = 0; i < 60; ++i) {
        const double before = Hp(hero.Get());
        Strike(box);
        dealt.insert(before - Hp(hero.Get()));
    }
    EXPECT_EQ(*dealt.begin(), 0);
    EXPECT_EQ(*dealt.rbegin(), 8);
    Call(script<"RemoveFighter">, box);
    const Value none = Joined(Make("EnemyCursedBox", Params(10, kIdle, 0)));
    const double before = Hp(hero.Get());
    for (int32_t i = 0; i < 10; ++i) Strike(none);
    EXPECT_EQ(Hp(hero.Get()), before);
}

// The fire's pace is divided by max/hp + (max/hp - 1) * multy, shown in percent; one flame per
// fight, lit by the first hit that lands.
TEST_F(CursedEnemies, TheCursedFireBurnsFasterTheMoreItIsHurt) {
    struct Case {
        double multy, lost;
        const char* icon;
        double attackTime;
    };
    const Case cases[] = {{1, 0, "[728,1,100]", 3}, {0, 30, "[728,1,200]", 1.5}, {1, 30, "[728,1,300]", 1},
                          {1, 40, "[728,1,500]", 0.6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.multy) + " " + std::to_string(c.lost));
        const Value fire = Joined(Fire(3, c.multy));
        if (c.lost > 0) fire.Call(v<"GetDamage">, c.lost, hero.Get());
        Frames(1);
        EXPECT_EQ(Icons(fire), c.icon);
        EXPECT_NEAR(Stat(fire, v<"AttackTime">), c.attackTime, 1e-9);
        const size_t flames = Effects(fire).find("957") == std::string::npos ? 0 : 1;
        EXPECT_EQ(flames, c.lost > 0 ? 1u : 0u);
        Call(script<"RemoveFighter">, fire);
    }
    const Value fire = Joined(Fire(3, 1));
    fire.Call(v<"GetDamage">, 1, hero.Get());
    fire.Call(v<"GetDamage">, 1, hero.Get());
    fire.Call(v<"GetDamage">, 1, hero.Get());
    const std::string effects = Effects(fire);
    EXPECT_EQ(effects.find("957"), effects.rfind("957")) << effects;
    EXPECT_NE(Value(fire[v<"Skill">][v<"Effect">]), Value(noone));
}

// Each turn of the bomb is a full attack on every fighter of the hero's side.
TEST_F(CursedEnemies, TheCursedBombHitsTheWholeSide) {
    Value params = Params(20, 2, 4);
    params[v<"time">] = kIdle;
    const Value bomb = Joined(Make("EnemyCursedBomb", params));
    const double start = Hp(hero.Get());
    Strike(bomb);
    EXPECT_EQ(Hp(hero.Get()), start - 4);
    const Value a = Join("summon a", 20, 0, kIdle), b = Join("summon b", 20, 0, kIdle);
    Strike(bomb);
    EXPECT_EQ(Hp(hero.Get()), start - 8);
    EXPECT_EQ(Hp(a), 16);
    EXPECT_EQ(Hp(b), 16);
}

// A throw gives each fighter of the fight (the doctor too) one of the four, drawn for each: six in
// fifteen a speed-up of EffectPower seconds that divides its attack time by 1 + EffectPower; a second
// blow within a tenth of a second throws nothing.
TEST_F(CursedEnemies, ThePlagueDoctorThrowsOnEveryFighter) {
    const Value doctor = Joined(Doctor("EnemyCursedPlagueDoctor", 1000));
    const Value skill = doctor[v<"Skill">];
    EXPECT_EQ(Number(skill[v<"Type">]), 1);
    EXPECT_EQ(Icons(doctor), "") << "no icon of its own";
    int32_t speedUps = 0;
    const int32_t throws = 300;
    for (int32_t i = 0; i < throws; ++i) {
        const int32_t before = CountNamed(hero.Get(), "SpdUp");
        skill[v<"Time">] = 0;
        skill.Call(v<"PostAttack">, hero.Get());
        speedUps += CountNamed(hero.Get(), "SpdUp") - before;
        EXPECT_EQ(Number(skill[v<"Time">]), 0.1);
        // Within the cool-down: nothing.
        const int32_t after = CountNamed(hero.Get(), "SpdUp") + CountNamed(doctor, "SpdUp");
        skill.Call(v<"PostAttack">, hero.Get());
        ASSERT_EQ(CountNamed(hero.Get(), "SpdUp") + CountNamed(doctor, "SpdUp"), after);
    }
    EXPECT_GT(speedUps, throws * 6 / 15 - 40);
    EXPECT_LT(speedUps, throws * 6 / 15 + 40);
    EXPECT_GT(CountNamed(doctor, "SpdUp"), 0) << "the doctor draws for itself too";
    // The cool-down runs out on the doctor's timer, stopping at 0: six frames and what rounding
    // leaves (what it threw on itself cleared first: a stun would hold its timer).
    for (Value buff : Value(Value(doctor[v<"Buffs">])[v<"ListActive">]).Call(v<"GetArray">).Elements())
        if (!(buff == skill)) buff.Call(v<"Clear">);
    const Value cooling = skill;
    cooling[v<"Time">] = 0.1;
    Frames(5);
    EXPECT_GT(Number(cooling[v<"Time">]), 0);
    Frames(1);
    EXPECT_TRUE(Value(cooling[v<"Time">]) == Value(0)) << "0 as the game compares";
    const int32_t before = CountNamed(hero.Get(), "SpdUp") + CountNamed(hero.Get(), "Poison");
    for (int32_t i = 0; i < 20 && CountNamed(hero.Get(), "SpdUp") + CountNamed(hero.Get(), "Poison") == before; ++i) {
        cooling.Call(v<"PostAttack">, hero.Get());
        cooling[v<"Time">] = 0;
    }
    EXPECT_NE(CountNamed(hero.Get(), "SpdUp") + CountNamed(hero.Get(), "Poison"), before) << "it throws again";
}

// The speed-up lasts EffectPower seconds and divides by 1 + EffectPower; with EffectPower 0 it does
// nothing and is gone at once.
TEST_F(CursedEnemies, ThePlagueDoctorsSpeedUpLastsItsPower) {
    struct Case {
        double power, attackTime;
        int32_t lasts;
    };
    for (const Case& c : {Case{1, 50, 60}, Case{0.5, 100 / 1.5, 30}, Case{0, 100, 1}}) {
        SCOPED_TRACE(c.power);
        const Value doctor = Joined(Doctor("EnemyCursedPlagueDoctor", c.power));
        const Value skill = doctor[v<"Skill">];
        while (CountNamed(hero.Get(), "SpdUp") == 0) {
            skill[v<"Time">] = 0;
            skill.Call(v<"PostAttack">, hero.Get());
        }
        Value spdUp = BuffNamed(hero.Get(), "SpdUp");
        EXPECT_EQ(Text(spdUp[v<"Type">]), "1");
        EXPECT_EQ(Icons(hero.Get()).find("[728,1,-4]") != std::string::npos, true);
        Frames(1);
        if (c.lasts > 1) { EXPECT_NEAR(Stat(hero.Get(), v<"AttackTime">), c.attackTime, 1e-6); }
        Frames(c.lasts);
        EXPECT_EQ(CountNamed(hero.Get(), "SpdUp"), 0);
        Call(script<"RemoveFighter">, doctor);
        for (Value buff : Value(Value(hero.Get()[v<"Buffs">])[v<"ListActive">]).Call(v<"GetArray">).Elements())
            buff.Call(v<"Clear">);
    }
}

// The good doctor fights on the hero's side and dies when the fight ends, once.
TEST_F(CursedEnemies, TheGoodPlagueDoctorDiesWhenTheFightEnds) {
    const Value doctor = Doctor("EnemyCursedPlagueDoctorGood", 1);
    Call(script<"AddFighter">, doctor);
    EXPECT_TRUE(InList(v<"Buddies">, doctor));
    EXPECT_FALSE(InList(v<"Enemies">, doctor));
    EXPECT_TRUE(Value(doctor[v<"DieBuff">][v<"Owner">]) == doctor);
    Frames(30);
    EXPECT_FALSE(Dead(doctor));
    EndFight();
    EXPECT_TRUE(Dead(doctor));
}

// As the fight starts the giver deals the hero its card (the factory's default without one) and dies.
TEST_F(CursedEnemies, TheCardGiverHandsOverItsCardAndLeaves) {
    struct Case {
        Value entry;
        const char* card;
    };
    for (const Case& c : {Case{twin.Get(), "TestTwin"}, Case{Value(), "TestStrike"}}) {
        SCOPED_TRACE(c.card);
        HandCards().Call(v<"Clear">);
        const Value giver = Joined(Make("EnemyCardGiver", top->Struct({{v<"meta_card">, c.entry}})));
        EXPECT_TRUE(Dead(giver));
        EXPECT_EQ(Names(HandCards()), c.card);
        Frames(1);
    }
}

// The scientist's next turn: attack always; a dodge only once the last has run out, bullets only
// once none are left; its box shows the mode's frame and number.
TEST_F(CursedEnemies, TheCursedScientistChoosesATurnThatMakesSense) {
    struct Case {
        const char* label;
        bool dodging, loaded;
        std::set<std::string> next;
    };
    const Case cases[] = {
        {"free", false, false, {"Attack", "Dodge", "LoadBullet"}},
        {"dodging", true, false, {"Attack", "LoadBullet"}},
        {"loaded", false, true, {"Attack", "Dodge"}},
        {"both", true, true, {"Attack"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Value scientist = Joined(Scientist(0));
        if (c.dodging) GoodBuff(scientist, "Dodge");
        if (c.loaded) scientist[v<"Stat">][v<"Bullet">].Call(v<"Add">, 0);
        const Value box = scientist[v<"AttackBox">];
        std::set<std::string> seen;
        for (int32_t i = 0; i < 60; ++i) {
            box[v<"Mod">] = "LoadBullet";
            Strike(scientist);
            seen.insert(Text(box[v<"Mod">]));
        }
        EXPECT_EQ(seen, c.next);
        EXPECT_EQ(Stat(scientist, v<"Bullet">), c.loaded ? 1 : 0) << "loading 0 loads nothing";
        Call(script<"RemoveFighter">, scientist);
    }
    // Each turn as its mode says, and the box's face.
    const Value scientist = Joined(Scientist(2));
    const Value box = scientist[v<"AttackBox">];
    struct Turn {
        const char* mode;
        double index, number;
    };
    for (const Turn& t : {Turn{"Attack", 1, 1}, Turn{"Dodge", 5, 1.5}, Turn{"LoadBullet", 12, 2}}) {
        SCOPED_TRACE(t.mode);
        box[v<"Mod">] = t.mode;
        box.Call(v<"Update">);
        EXPECT_EQ(Number(box[v<"Index">]), t.index);
        EXPECT_EQ(Number(box[v<"Number">]), t.number);
    }
    box[v<"Mod">] = "Dodge";
    Strike(scientist);
    EXPECT_NE(BuffNamed(scientist, "Dodge"), Value(noone));
    box[v<"Mod">] = "LoadBullet";
    Strike(scientist);
    EXPECT_EQ(Stat(scientist, v<"Bullet">), 2);
}

// Its turn armours every other fighter of its side and never hits; alone it armours nobody.
TEST_F(CursedEnemies, TheArmorGainerArmoursItsSide) {
    const Value gainer = Joined(Make("EnemyArmorGainer", top->Struct({{v<"hp">, 25}, {v<"at_time">, kIdle}, {v<"armor_up">, 3}})));
    const Value box = gainer[v<"AttackBox">];
    box.Call(v<"Update">);
    EXPECT_EQ(Number(box[v<"Index">]), 2);
    EXPECT_EQ(Number(box[v<"Number">]), 3);
    const double start = Hp(hero.Get());
    Strike(gainer);
    EXPECT_EQ(Armor(gainer), 0);
    const Value a = Join("ally a", 20, 0, kIdle, "Evil"), b = Join("ally b", 20, 0, kIdle, "Evil");
    Strike(gainer);
    Strike(gainer);
    EXPECT_EQ(Armor(a), 6);
    EXPECT_EQ(Armor(b), 6);
    EXPECT_EQ(Armor(gainer), 0);
    EXPECT_EQ(Armor(hero.Get()), 0);
    EXPECT_EQ(Hp(hero.Get()), start);
}

// Every fighter of the totem's side but the marked one takes no damage; the frame the marked one
// dies still shields, the next does not; alone, the totem dies at its next update.
TEST_F(CursedEnemies, TheDefenceTotemShieldsAllButOne) {
    const Value open = Join("open", 100, 0, kIdle, "Evil"), shielded = Join("shielded", 100, 0, kIdle, "Evil");
    const Value totem = Joined(Totem());
    const Value skill = totem[v<"Skill">];
    // The mark, looping, on the fighter drawn from its side; the test then marks one of its own.
    const Value marked = skill[v<"Target">];
    EXPECT_TRUE(marked == open || marked == shielded || marked == totem);
    EXPECT_NE(Effects(marked).find("306"), std::string::npos);
    skill[v<"Target">] = open;
    Frames(1);
    open.Call(v<"GetDamage">, 10, hero.Get());
    shielded.Call(v<"GetDamage">, 10, hero.Get());
    totem.Call(v<"GetDamage">, 10, hero.Get());
    EXPECT_EQ(Hp(open), 90);
    EXPECT_EQ(Hp(shielded), 100);
    EXPECT_EQ(Hp(totem), 30);
    open.Call(v<"GetDamage">, 1000, hero.Get());
    Frames(1);
    shielded.Call(v<"GetDamage">, 10, hero.Get());
    EXPECT_EQ(Hp(shielded), 100) << "the frame it died";
    Frames(1);
    shielded.Call(v<"GetDamage">, 10, hero.Get());
    EXPECT_EQ(Hp(shielded), 90);
    shielded.Call(v<"GetDamage">, 1000, hero.Get());
    EXPECT_FALSE(Dead(totem));
    Frames(1);
    EXPECT_TRUE(Dead(totem)) << "alone once the fallen are taken out";
}

// The area's top-level code names every written constructor.
TEST_F(CursedEnemies, TheCatalogueScriptNamesEveryConstructor) {
    Obj global(GlobalStruct_Get());
    RValue result;
    result.InitUndefined();
    enemy::zvs_GlobalScript_EnemyMeatPit(global.ptr, global.ptr, result, 0, nullptr);
    Value params = Params(10, 2, 1);
    for (const char* key : {"attack_up_max", "multy", "time", "ef_power", "load_bullet", "dodge", "armor_up"})
        top->Call(fn<"variable_struct_set">, params, key, 1);
    params[v<"meta_card">] = twin.Get();
    for (const char* name : {"EnemyCursed", "EnemyCursedGobbo", "EnemyDoubleCursedDeck", "EnemyCursedWitch", "EnemyCursedBox",
                             "EnemyCursedFire", "EnemyCursedBomb", "EnemyCursedPlagueDoctor", "EnemyCursedPlagueDoctorGood",
                             "EnemyCardGiver", "EnemyCursedScientist", "EnemyArmorGainer", "EnemyDefenseTotem"}) {
        SCOPED_TRACE(name);
        const Value named = top->Call(fn<"variable_struct_get">, Value(global), name);
        ASSERT_TRUE(named.IsMethod());
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, top->NewFrom(named, params), ScriptByName(name)).AsBool());
    }
    EXPECT_NE(ErrorOf([&] { Make("EnemyCursedFire", Params(10, 2, 1)); }), "") << "no multy";
}

}  // namespace cursed_enemies_test
}  // namespace game_test
