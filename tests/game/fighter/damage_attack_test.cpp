// The two roads of a fight: every hit through GetDamage (vulnerability, the pre-damage handlers,
// dodge over block over armour, the listeners, death) and every blow through the attack timer
// and Attack (crit, lifesteal and bullets as charges, the hit effect, the 60-blow cap).
#include <string>

#include "tests/game/fighter/fight_world.h"

namespace damage_attack_test {

using namespace zvs;

void Note(const char* what) {
    Obj global(GlobalStruct_Get());
    global[v<"test_calls">] = Value(global[v<"test_calls">]) + Value(what);
}
// Trigger recorders, put on one fighter's Buffs in place of its triggers.
ZVS_FUNCTION_OF(DamageTest, Pre) { Note("pre;"); }
ZVS_FUNCTION_OF(DamageTest, Dodge) { Note("dodge;"); }
ZVS_FUNCTION_OF(DamageTest, Block) { Note("block;"); }
ZVS_FUNCTION_OF(DamageTest, Get) { Note("get;"); }
ZVS_FUNCTION_OF(DamageTest, Post) { Note("post;"); }
ZVS_FUNCTION_OF(DamageTest, Die) { Note("die;"); }
// A pre-damage handler that cancels the hit.
ZVS_FUNCTION_OF(DamageTest, Cancel) { Value{self[v<"Fighter">]}[v<"getDamage">] = 0; }
// A pre-damage handler (bound to the fighter) that deals one nested hit of 3 to its own fighter.
ZVS_FUNCTION_OF(DamageTest, Nested) {
    if (self[v<"nested_done">].AsBool()) return;
    self[v<"nested_done">] = true;
    self.Call(v<"GetDamage">, 3, Global()[v<"test_second">]);
}
// A post-attack handler (bound to the fighter) that strikes again.
ZVS_FUNCTION_OF(DamageTest, Again) { self.Call(v<"Attack">, Arg(0)); }

}  // namespace damage_attack_test

namespace game_test {
namespace damage_attack_test {

using namespace zvs;
namespace t = ::damage_attack_test;

class Roads : public FightWorld {
protected:
    void Recorders(const Value& fighter) {
        Value buffs = fighter[v<"Buffs">];
        buffs[v<"TriggerPreGetDamage">] = top->Method(t::m::DamageTest::Pre, Obj());
        buffs[v<"TriggerDodgeProc">] = top->Method(t::m::DamageTest::Dodge, Obj());
        buffs[v<"TriggerBlockDamage">] = top->Method(t::m::DamageTest::Block, Obj());
        buffs[v<"TriggerGetDamage">] = top->Method(t::m::DamageTest::Get, Obj());
        buffs[v<"TriggerPostGetDamage">] = top->Method(t::m::DamageTest::Post, Obj());
        buffs[v<"TriggerDie">] = top->Method(t::m::DamageTest::Die, Obj());
    }
    static double Hp(const Value& fighter) { return StatOf(fighter, v<"Hp">).Call(v<"Get">).AsReal(); }
    // The sprite of the effect last played on a fighter.
    static double LastEffect(const Value& fighter) {
        const Value effects = Value(fighter[v<"Draw">])[v<"ListEffects">];
        const Value last = effects.Call(v<"Find">, Value(effects.Call(v<"Length">)) - 1);
        return Value(last[v<"Sprite">]).AsReal();
    }
};

TEST_F(Roads, EachHitChoosesDodgeThenBlockThenArmourThenHealth) {
    struct Case {
        const char* what;
        double vulnerability, dodge, block, armour, armourExtra, crit, voice, damage;
        double hp, armourLeft, blockLeft;
        const char* calls;
    };
    const Case cases[] = {
        {"plain", 1, 0, 0, 0, 0, 0, -4, 5, 25, 0, 0, "pre;sound 9;get;shake 5;zoom 0.99;post;"},
        {"vulnerable, 7.5 to 8", 1.5, 0, 0, 0, 0, 0, -4, 5, 22, 0, 0, "pre;sound 9;get;shake 5;zoom 0.99;post;"},
        {"vulnerable, 4.5 to 4", 1.5, 0, 0, 0, 0, 0, -4, 3, 26, 0, 0, "pre;sound 9;get;shake 5;zoom 0.99;post;"},
        {"voice after the hurt sound", 1, 0, 0, 0, 0, 0, 77, 5, 25, 0, 0, "pre;sound 9;sound 77;get;shake 5;zoom 0.99;post;"},
        {"dodge wins over block", 1, 1, 1, 0, 0, 0, -4, 5, 30, 0, 1, "pre;dodge;post;"},
        {"block spends a charge", 1, 0, 2, 0, 0, 0, -4, 5, 30, 0, 1, "pre;shake 10;zoom 0.98;sound 228;block;post;"},
        {"armour 5 against 8", 1, 0, 0, 5, 0, 0, -4, 8, 27, 0, 0, "pre;sound 228;block;get;shake 5;zoom 0.99;post;"},
        {"armour 10 against 4", 1, 0, 0, 10, 0, 0, -4, 4, 30, 6, 0, "pre;sound 228;block;get;shake 5;zoom 0.99;post;"},
        {"armour only through a modifier", 1, 0, 0, 0, 1, 0, -4, 5, 25, 0, 0, "pre;sound 228;block;get;shake 5;zoom 0.99;post;"},
        {"critical hit shakes harder", 1, 0, 0, 0, 0, 2, -4, 5, 25, 0, 0, "pre;sound 9;get;shake 25;zoom 0.99;post;"},
        {"critical hit dodged", 1, 1, 0, 0, 0, 2, -4, 5, 30, 0, 0, "pre;dodge;post;"},
        {"negative hit heals nothing", 1, 0, 0, 0, 0, 0, -4, -5, 30, 0, 0, "pre;sound 9;get;shake 5;zoom 0.99;post;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Value target = Fighter("target", 30, 0, 1, "Evil");
        Value attacker = Fighter("attacker", 30, 5, 1);
        Recorders(target);
        StatOf(target, v<"Vulnerability">).Call(v<"Set">, c.vulnerability);
        StatOf(target, v<"Dodge">).Call(v<"Set">, c.dodge);
        StatOf(target, v<"Block">).Call(v<"Set">, c.block);
        StatOf(target, v<"Armor">).Call(v<"Set">, c.armour);
        StatOf(target, v<"Armor">)[v<"Extra">] = c.armourExtra;
        target[v<"SoundVoice">] = c.voice;
        target[v<"critted">] = c.crit;
        ClearCalls();
        target.Call(v<"GetDamage">, c.damage, attacker);
        EXPECT_EQ(Calls(), c.calls);
        EXPECT_EQ(Hp(target), c.hp);
        EXPECT_EQ(Value(StatOf(target, v<"Armor">)[v<"Value">]).AsReal(), c.armourLeft);
        EXPECT_EQ(Value(StatOf(target, v<"Block">)[v<"Value">]).AsReal(), c.blockLeft);
        EXPECT_EQ(Value(target[v<"critted">]).AsReal(), 0);
        EXPECT_TRUE(Value(target[v<"attacker">]) == attacker);
        EXPECT_FALSE(Value(target[v<"IsDead">]).AsBool());
    }
}

TEST_F(Roads, ListenersHearTheSourceAmountOfEveryHit) {
    Value target = Fighter("target", 30, 0, 1, "Evil");
    Value attacker = Fighter("attacker", 30, 5, 1);
    Value listener = New(script<"DoubleRecorder">);
    FightObject()[v<"ListBuffTakeDamage">].Call(v<"Add">, listener);
    Value{target[v<"Buffs">]}[v<"TriggerPreGetDamage">] = top->Method(t::m::DamageTest::Cancel, Value(target[v<"Buffs">]).Object());
    target.Call(v<"GetDamage">, 5, attacker);
    // Cancelled: no health lost, yet the hit sounds, shakes and is heard at its full amount.
    EXPECT_EQ(Hp(target), 30);
    EXPECT_EQ(Calls(), "sound 9;shake 5;zoom 0.99;");
    EXPECT_EQ(Text(listener[v<"log">]), "take 5;");
    EXPECT_TRUE(Value(listener[v<"heard_attacker">]) == attacker);
    // A dodged hit is heard too; a hit without an attacker names noone.
    StatOf(target, v<"Dodge">).Call(v<"Set">, 1);
    target.Call(v<"GetDamage">, 2);
    EXPECT_EQ(Text(listener[v<"log">]), "take 5;take 2;");
    EXPECT_EQ(Value(listener[v<"heard_attacker">]).AsReal(), noone);
}

TEST_F(Roads, AHitToZeroKillsOnceAndTheDeadIgnoreHits) {
    Value target = Fighter("target", 10, 0, 1, "Evil");
    Value attacker = Fighter("attacker", 30, 5, 1);
    Recorders(target);
    target.Call(v<"GetDamage">, 10, attacker);
    EXPECT_TRUE(Value(target[v<"IsDead">]).AsBool());
    EXPECT_TRUE(Value(target[v<"killedBy">]) == attacker);
    EXPECT_EQ(Calls(), "pre;sound 9;get;shake 5;zoom 0.99;post;die;");
    ClearCalls();
    Value second = Fighter("second", 30, 5, 1);
    target.Call(v<"GetDamage">, 10, second);
    EXPECT_EQ(Calls(), "");
    EXPECT_TRUE(Value(target[v<"killedBy">]) == attacker);
    // A dodged hit on a fighter already at 0 declares the death, naming the dodged hit's attacker.
    Value lowered = Fighter("lowered", 10, 0, 1, "Evil");
    StatOf(lowered, v<"Hp">).Call(v<"Set">, 0);
    StatOf(lowered, v<"Dodge">).Call(v<"Set">, 1);
    lowered.Call(v<"GetDamage">, 4, second);
    EXPECT_TRUE(Value(lowered[v<"IsDead">]).AsBool());
    EXPECT_TRUE(Value(lowered[v<"killedBy">]) == second);
    // Health set to 0 elsewhere: the fighter's own update declares the death, killedBy untouched.
    Value quiet = Fighter("quiet", 10, 0, 1, "Evil");
    StatOf(quiet, v<"Hp">).Call(v<"Set">, 0);
    quiet.Call(v<"Update">);
    EXPECT_TRUE(Value(quiet[v<"IsDead">]).AsBool());
    EXPECT_EQ(Value(quiet[v<"killedBy">]).AsReal(), noone);
}

TEST_F(Roads, ANestedHitOnTheSameFighterOverwritesTheOuterHit) {
    Value target = Fighter("target", 30, 0, 1, "Evil");
    Value first = Fighter("first", 30, 5, 1);
    Value second = Fighter("second", 30, 5, 1);
    Obj{GlobalStruct_Get()}[v<"test_second">] = second;
    Value listener = New(script<"DoubleRecorder">);
    FightObject()[v<"ListBuffTakeDamage">].Call(v<"Add">, listener);
    Value{target[v<"Buffs">]}[v<"TriggerPreGetDamage">] = top->Method(t::m::DamageTest::Nested, target.Object());
    target.Call(v<"GetDamage">, 10, first);
    // The outer hit goes on with the nested hit's amount and attacker: 3 taken twice, not 10 + 3.
    EXPECT_EQ(Hp(target), 24);
    EXPECT_EQ(Text(listener[v<"log">]), "take 3;take 3;");
    EXPECT_TRUE(Value(listener[v<"heard_attacker">]) == second);
    EXPECT_TRUE(Value(target[v<"attacker">]) == second);
}

TEST_F(Roads, NewGamePlusHitsAddGlitchUpToACap) {
    Value target = Fighter("target", 30, 0, 1, "Evil");
    Instance(32)[v<"PlusMode">] = true;
    Instance(31)[v<"glitch">] = 0.05;
    target.Call(v<"GetDamage">, 1);
    EXPECT_DOUBLE_EQ(Instance(31)[v<"glitch">].AsReal(), 0.07);
    Instance(31)[v<"glitch">] = 0.09;
    target.Call(v<"GetDamage">, 1);
    EXPECT_DOUBLE_EQ(Instance(31)[v<"glitch">].AsReal(), 0.1);
}

// Frames at which a fighter strikes, driving its update and timer as the fight does.
std::string BlowFrames(const Value& attacker, int frames) {
    std::string at;
    double dealt = 0;
    for (int frame = 1; frame <= frames; ++frame) {
        attacker.Call(v<"Update">);
        attacker.Call(v<"AttackUpdate">);
        const double now = Value(attacker[v<"Stat">])[v<"Attack">][v<"damageDealt">].AsReal();
        if (now != dealt) at += std::to_string(frame) + " ";
        dealt = now;
    }
    return at;
}

TEST_F(Roads, TheTimerStrikesEveryPeriodScaledByGameSpeed) {
    struct Case {
        double speed;
        const char* frames;
    };
    const Case cases[] = {{1, "30 60 90 "}, {0.5, "60 "}, {0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        Obj{GlobalStruct_Get()}[v<"TimeCoefficient">] = c.speed;
        Value target = Fighter("target", 1000, 0, 1, "Evil");
        Value attacker = Fighter("attacker", 30, 1, 0.5);
        attacker[v<"Target">] = target;
        EXPECT_EQ(BlowFrames(attacker, 90), c.frames);
    }
    // What lies above 1 is dropped: the timer restarts at 0.
    Obj{GlobalStruct_Get()}[v<"TimeCoefficient">] = 3;
    Value target = Fighter("target", 1000, 0, 1, "Evil");
    Value attacker = Fighter("attacker", 30, 1, 1);
    attacker[v<"Target">] = target;
    attacker[v<"attackTime">] = 0.99;
    attacker.Call(v<"AttackUpdate">);
    EXPECT_EQ(Value(attacker[v<"attackTime">]).AsReal(), 0);
    EXPECT_EQ(Hp(target), 999);
}

TEST_F(Roads, ADeadTargetIsReplacedBeforeTheTimerMoves) {
    Value attacker = Fighter("attacker", 30, 1, 1);
    Value dead = Fighter("dead", 10, 0, 1, "Evil");
    Value next = Fighter("next", 10, 0, 1, "Evil");
    FightObject()[v<"Enemies">].Call(v<"Add">, next);
    dead.Call(v<"Died">);
    attacker[v<"Target">] = dead;
    attacker[v<"attackTime">] = 0.999;
    attacker.Call(v<"AttackUpdate">);
    EXPECT_TRUE(Value(attacker[v<"Target">]) == next);
    EXPECT_EQ(Hp(next), 9);
    // With nobody left, a fighter without a target aims at the fight's dead dummy.
    Value lonely = Fighter("lonely", 10, 1, 1, "Evil");
    lonely.Call(v<"ChooseTarget">);
    EXPECT_TRUE(Value(lonely[v<"Target">]) == FightObject()[v<"dead_dummy">]);
}

TEST_F(Roads, ChargesAreSpentByOneBlowAndPickTheHitEffect) {
    Value attacker = Fighter("attacker", 30, 10, 1);
    Value target = Fighter("target", 100, 0, 1, "Evil");
    attacker[v<"Target">] = target;
    // Critical: twice the damage, the target shakes at 15, the next blow is plain.
    StatOf(attacker, v<"Crit">).Call(v<"Set">, 1);
    attacker.Call(v<"Attack">);
    EXPECT_EQ(Hp(target), 80);
    EXPECT_TRUE(Value(attacker[v<"attack_crit">]).AsBool());
    EXPECT_NE(Calls().find("shake 15;"), std::string::npos);
    EXPECT_EQ(LastEffect(target), 694);
    attacker.Call(v<"Attack">);
    EXPECT_EQ(Hp(target), 70);
    EXPECT_FALSE(Value(attacker[v<"attack_crit">]).AsBool());
    EXPECT_EQ(LastEffect(target), 841);
    // Armour on the target picks the armour effect.
    StatOf(target, v<"Armor">).Call(v<"Set">, 1);
    attacker.Call(v<"Attack">);
    EXPECT_EQ(LastEffect(target), 572);
    EXPECT_EQ(Value(StatOf(attacker, v<"Attack">)[v<"damageDealt">]).AsReal(), 40);
    // Lifesteal heals by the blow even when the target dodges, and is spent.
    StatOf(attacker, v<"Hp">).Call(v<"Set">, 20);
    StatOf(attacker, v<"Lifesteal">).Call(v<"Set">, 0.5);
    StatOf(target, v<"Dodge">).Call(v<"Set">, 1);
    const double before = Hp(target);
    attacker.Call(v<"Attack">);
    EXPECT_EQ(Hp(attacker), 25);
    EXPECT_EQ(Hp(target), before);
    EXPECT_EQ(StatOf(attacker, v<"Lifesteal">).Call(v<"Get">).AsReal(), 0);
    // A loaded bullet fires with the blow, one per blow.
    Value bullet = New(script<"DoubleRecorder">);
    StatOf(attacker, v<"Bullet">).Call(v<"Add">, bullet);
    attacker.Call(v<"Attack">);
    attacker.Call(v<"Attack">);
    EXPECT_EQ(Text(bullet[v<"log">]), "shot;");
}

TEST_F(Roads, ABlowWithoutRangeKeepsTheRollAndOneWithRangeRollsAgain) {
    Value attacker = Fighter("attacker", 30, 10, 1);
    Value target = Fighter("target", 1000, 0, 1, "Evil");
    Value attack = StatOf(attacker, v<"Attack">);
    attack.Call(v<"SetRange">, 5);
    attack[v<"NextRange">] = 3;
    attacker.Call(v<"Attack">, target);
    EXPECT_EQ(Hp(target), 990);
    EXPECT_EQ(Value(attack[v<"NextRange">]).AsReal(), 3);
    attacker.Call(v<"Attack">, target, true);
    EXPECT_EQ(Hp(target), 977);
    // The reroll lands somewhere in -5 .. 5; over many blows it moves off 3.
    bool moved = false;
    for (int i = 0; i < 20 && !moved; ++i) {
        attacker.Call(v<"Update">);
        attacker.Call(v<"Attack">, target, true);
        moved = !(Value(attack[v<"NextRange">]) == 3);
    }
    EXPECT_TRUE(moved);
}

TEST_F(Roads, AChainOfBlowsStopsAtSixtyAFrame) {
    Value attacker = Fighter("attacker", 30, 1, 1);
    Value target = Fighter("target", 1000, 0, 1, "Evil");
    Value{attacker[v<"Buffs">]}[v<"TriggerPostAttack">] = top->Method(t::m::DamageTest::Again, attacker.Object());
    attacker.Call(v<"Attack">, target);
    EXPECT_EQ(Hp(target), 940);
    attacker.Call(v<"Attack">, target);
    EXPECT_EQ(Hp(target), 940);
    // The fighter's update opens the next frame's sixty.
    attacker.Call(v<"Update">);
    attacker.Call(v<"Attack">, target);
    EXPECT_EQ(Hp(target), 880);
}

TEST_F(Roads, AFighterKilledEarlierInTheAttackPassStillStrikes) {
    Value hero = Fighter("hero", 30, 10, 1);
    Value enemy = Fighter("enemy", 10, 4, 1, "Evil");
    hero[v<"Target">] = enemy;
    enemy[v<"Target">] = hero;
    hero[v<"attackTime">] = 0.999;
    enemy[v<"attackTime">] = 0.999;
    hero.Call(v<"AttackUpdate">);
    EXPECT_TRUE(Value(enemy[v<"IsDead">]).AsBool());
    enemy.Call(v<"AttackUpdate">);
    EXPECT_EQ(Hp(hero), 26);
}

TEST_F(Roads, EveryStrikeAtNormalSpeedStopsTime) {
    Value hero = Fighter("hero", 30, 10, 1);
    Value enemy = Fighter("enemy", 10, 0, 1, "Evil");
    hero[v<"SoundAttack">] = 12;
    hero.Call(v<"Attack">, enemy);
    EXPECT_EQ(Calls(), "sound 9;shake 5;zoom 0.99;sound 12;slow 0;");
    Obj{GlobalStruct_Get()}[v<"TimeCoefficient">] = 0.5;
    ClearCalls();
    Value other = Fighter("other", 10, 0, 1, "Evil");
    hero.Call(v<"Attack">, other);
    EXPECT_EQ(Calls(), "sound 9;shake 5;zoom 0.99;sound 12;");
}

}  // namespace damage_attack_test
}  // namespace game_test
