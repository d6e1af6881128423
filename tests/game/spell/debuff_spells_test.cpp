// The spells that put a status on a target: mark, bash and stun, the slow, rot, poison and
// radiation, maim, accurate and death; their stacks, their timings over many frames with the
// Parts' numbers, and how the damage road treats what they deal.
#include <string>
#include <vector>

#include "tests/game/spell/spell_world.h"

namespace game_test {
namespace debuff_spells_test {

using namespace zvs;

// A share that follows the fight: a tenth per frame run so far.
ZVS_SCRIPT(SpellTestGrowingShare) {
    // The script keeps its sum in a global, so the value depends on how often it has been called:
    // starting from 0 it returns 0.5, then 1, then 1.5. A test must set test_share to 0 before
    // use, and can then tell from the result how many calls were made.
    Obj global(GlobalStruct_Get());
    global[v<"test_share">] = Value(global[v<"test_share">]) + 0.5;
    return Value(global[v<"test_share">]);
}

// Holds the two helpers the tests below share; joining fighters, running frames and reading buffs
// come from SpellWorld.
class DebuffSpells : public SpellWorld {
protected:
    // Reads the computed stat, with the shares of slows and speed-ups in it, and not the
    // attackTime field, which holds the progress towards the next blow.
    static double Period(const Value& fighter) { return Stat(fighter, v<"AttackTime">); }
    // A bonus buff an item gives: a name and one field.
    Value Bonus(const Value& fighter, const char* name, const VarName& field, double value) {
        // The field is written after the buff is already on the fighter, so a spell played later
        // finds it there. A second field can be set on the returned value, as the rot test does.
        Value buff = NamedBuff(fighter, name);
        buff[field] = value;
        return buff;
    }
};

// An attack time in seconds. At 60 frames a second the first blow would come after some 6000
// frames, far beyond what these tests run, so hit points change only through what a test does
// itself.
constexpr double kIdle = 100;

TEST_F(DebuffSpells, MarksGatherOnOneBuffAndRaiseTheDamageTaken) {
    const Value hero = Join("hero", 40, 10, kIdle);
    const Value rat = Join("rat", 100, 1, kIdle, "Evil");
    const Value heroEar = Ear(hero);
    const Value ratEar = Ear(rat);
    const Value mark = Spell(hero, v<"Mark">);
    EXPECT_FALSE(mark.Call(v<"Check">).AsBool());
    EXPECT_EQ(Number(mark.Call(v<"Count">)), 0);
    mark.Call(v<"Play">, rat);
    mark.Call(v<"Play">, rat);
    // Both plays are told to the target as a gained buff although CountNamed finds a single Mark
    // afterwards: the second play raises the stack of the buff that is there.
    EXPECT_EQ(Heard(ratEar), "GetBuff(Mark);GetBuff(Mark);");
    EXPECT_EQ(Heard(heroEar), "SpellMark(rat,Mark);SpellMark(rat,Mark);");
    EXPECT_EQ(CountNamed(rat, "Mark"), 1);
    EXPECT_TRUE(mark.Call(v<"Check">).AsBool());
    EXPECT_EQ(Number(mark.Call(v<"Count">)), 2);
    Frames(1);
    // Two marks at a quarter each give 1 + 2 * 0.25 = 1.5. The blow of 10 below then costs 15,
    // which leaves 85 of 100.
    EXPECT_EQ(Stat(rat, v<"Vulnerability">), 1.5);
    hero.Call(v<"Attack">, rat, false);
    EXPECT_EQ(Hp(rat), 85);
    EXPECT_EQ(Shown(BuffNamed(rat, "Mark").Call(v<"GetDrawVar">)), "[728,9,2]");
    EndFight();
    EXPECT_EQ(BuffNamed(rat, "Mark"), Value(noone));
    // The amount 1 comes back as -4 in the second place, while 3 comes back as itself, so the two
    // calls cover both forms of the card's number.
    EXPECT_EQ(Shown(mark.Call(v<"GetDrawVar">, 1)), "[12,-4]");
    EXPECT_EQ(Shown(mark.Call(v<"GetDrawVar">, 3)), "[12,3]");
    EXPECT_EQ(Text(mark.Call(v<"Text">)), "Mark1 25 Mark2\n");
}

// The share of a mark is fixed when the buff is made. The rat's buff is older than the bonus, so
// its second mark still counts 0.25; read anew, the bonus would give the rat 1 + 2 * 0.5 = 2. The
// bat's buff is made with the bonus in place: 1 + 1 * (0.25 + 0.25) = 1.5.
TEST_F(DebuffSpells, ABonusForMarksCountsOnlyWhenTheFirstMarkIsMade) {
    const Value hero = Join("hero", 40, 10, kIdle);
    const Value rat = Join("rat", 100, 1, kIdle, "Evil");
    const Value bat = Join("bat", 100, 1, kIdle, "Evil");
    Spell(hero, v<"Mark">).Call(v<"Play">, rat);
    Bonus(hero, "MarkBuff", v<"ExtraBuff">, 0.25);
    Spell(hero, v<"Mark">).Call(v<"Play">, bat);
    Spell(hero, v<"Mark">).Call(v<"Play">, rat);
    Frames(1);
    EXPECT_EQ(Stat(rat, v<"Vulnerability">), 1.5) << "two marks at the base quarter";
    EXPECT_EQ(Stat(bat, v<"Vulnerability">), 1.5) << "one mark at half";
    // No marks: the buff is made, told, and gone after its first update.
    const Value slime = Join("slime", 100, 1, kIdle, "Evil");
    const Value heroEar = Ear(hero);
    // An amount of 0 must be passed outright, since a play without an amount puts on a mark.
    Spell(hero, v<"Mark">).Call(v<"Play">, slime, 0);
    EXPECT_EQ(Heard(heroEar), "SpellMark(slime,Mark);");
    Frames(1);
    EXPECT_EQ(BuffNamed(slime, "Mark"), Value(noone));
}

// The stun lasts the given time plus the caster's StunBoy stat, so 2 and 1 make 3. An undefined
// time and a time of 0 are different input: the former makes no stun buff here, the latter still
// gets the stat's second. On an immune target the time arrives without the stat, as Bashed(2)
// shows, and the caster hears nothing.
TEST_F(DebuffSpells, BashRestartsTheAttackAndStunsForTheTimeAndTheCastersStunStat) {
    struct Case {
        const char* name;
        double stunBoy;
        Value time;
        bool immune;
        double stunTime;  // 0: no stun buff
        const char* casterHeard;
        const char* targetHeard;
        const char* targetEffects;
        double progress;  // the target's attack progress after the bash
    };
    const Case cases[] = {
        {"no time: only a restart", 0, Value(), false, 0, "SpellStun(rat);", "Bashed(0);", "976", 0},
        {"the stun stat lengthens even a bash of 0", 1, 0, false, 1, "SpellStun(rat);", "GetBuff(Stun);Bashed(1);", "403,976", 0},
        {"a timed bash", 1, 2, false, 3, "SpellStun(rat);", "GetBuff(Stun);Bashed(3);", "403,976", 0},
        {"an immune target only hears it", 1, 2, true, 0, "", "GetBuff(BashImunne);Bashed(2);", "", 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value hero = Join("hero", 40, 10, kIdle);
        const Value rat = Join("rat", 100, 1, kIdle, "Evil");
        StatOf(hero, v<"StunBoy">).Call(v<"Set">, c.stunBoy);
        const Value heroEar = Ear(hero);
        const Value ratEar = Ear(rat);
        // The immunity comes after the ears are in place, which is why its own GetBuff(BashImunne)
        // stands at the head of what the target hears.
        if (c.immune) NamedBuff(rat, "BashImunne");
        // A progress of 0.5 tells a restart, which leaves 0, from a bash that changes nothing.
        // Value{rat} makes a handle that can be written through, as rat itself is const.
        Value{rat}[v<"attackTime">] = 0.5;
        Spell(hero, v<"Bash">).Call(v<"Play">, rat, c.time);
        EXPECT_EQ(Number(rat[v<"attackTime">]), c.progress);
        const Value stun = BuffNamed(rat, "Stun");
        // A missing buff counts as a time of 0, so one column of the table covers both outcomes.
        EXPECT_EQ(stun == Value(noone) ? 0 : Number(stun[v<"Time">]), c.stunTime);
        EXPECT_EQ(Heard(heroEar), c.casterHeard);
        EXPECT_EQ(Heard(ratEar), c.targetHeard);
        EXPECT_EQ(Effects(rat), c.targetEffects);
        EndFight();
    }
    const Value hero = Join("hero", 40, 10, kIdle);
    StatOf(hero, v<"StunBoy">).Call(v<"Set">, 1);
    // The card shows the time with the stun stat in it: 2 + 1 = 3.
    EXPECT_EQ(Shown(Spell(hero, v<"Bash">).Call(v<"GetDrawVar">, 2)), "[14,3]");
}

// Stuns do not merge: the longer one frees the fighter.
TEST_F(DebuffSpells, OverlappingStunsHoldTheAttackUntilTheLastEnds) {
    const Value hero = Join("hero", 40, 10, kIdle);
    // An attack time of 1 instead of kIdle, because this test watches the progress towards a blow
    // rise again once the fighter is free.
    const Value rat = Join("rat", 100, 1, 1, "Evil");
    Spell(hero, v<"Bash">).Call(v<"Play">, rat, 2);
    Spell(hero, v<"Bash">).Call(v<"Play">, rat, 3);
    EXPECT_EQ(CountNamed(rat, "Stun"), 2);
    EXPECT_EQ(Shown(BuffNamed(rat, "Stun").Call(v<"GetDrawVar">)), "[728,15,3.0]");
    // The stun of 2 seconds is over after 120 frames and the one of 3 seconds after 180. The 59
    // frames that follow stop at 179, one short of the end, and the last 31 reach 210, so 30
    // frames of free time make the progress 0.5.
    Frames(120);
    EXPECT_EQ(CountNamed(rat, "Stun"), 1);
    Frames(59);
    EXPECT_LT(Number(rat[v<"attackTime">]), 0.02) << "still held";
    Frames(31);
    EXPECT_EQ(CountNamed(rat, "Stun"), 0);
    EXPECT_NEAR(Number(rat[v<"attackTime">]), 0.5, 0.02) << "rising again from 0 for half a second";
}

TEST_F(DebuffSpells, SlowsAddTheirSharesToTheAttackTime) {
    const Value rat = Join("rat", 100, 1, 1, "Evil");
    const Value slow = Spell(rat, v<"AttackSpeedDown">);
    // The slow is played from the rat's own spell book on the rat. As the struct has no Fighter,
    // the target has to be handed to Play.
    EXPECT_FALSE(top->Call(fn<"variable_struct_exists">, slow, Value("Fighter")).AsBool()) << "a slow has no caster";
    // The arguments after the target are the share, the time in seconds and whether the slow is
    // drawn. Two separate buffs result, since each has its own time to run out.
    const Value first = slow.Call(v<"Play">, rat, 0.5, 2, true);
    slow.Call(v<"Play">, rat, 0.5, 9998, false);
    EXPECT_EQ(CountNamed(rat, "SpdDown"), 2);
    EXPECT_EQ(Effects(rat), "1007") << "only the drawn slow shows";
    EXPECT_EQ(Value(Value(rat[v<"Buffs">])[v<"ListDraw">]).Call(v<"Length">), Value(1));
    EXPECT_EQ(Shown(first.Call(v<"GetDrawVar">)), "[728,2,-4]");
    Frames(1);
    // The shares are added before they are applied: 1 * (1 + 0.5 + 0.5) = 2. Multiplied one after
    // the other they would give 2.25.
    EXPECT_DOUBLE_EQ(Period(rat), 2);
    Frames(120);
    EXPECT_DOUBLE_EQ(Period(rat), 1.5) << "the timed one is over";
    // A time of 9998 stands for the length of the fight: that slow is still there after its
    // two-second neighbour has gone, and ends here, which brings the period back to 1.
    EndFight();
    Frames(1);
    EXPECT_DOUBLE_EQ(Period(rat), 1);
    // Without a time it joins no list and outlasts the fight; a method is asked every frame.
    Obj{GlobalStruct_Get()}[v<"test_share">] = 0;
    // The share is a method this time, and the time is 0. One call a frame gives 0.5, 1 and 1.5,
    // so the period reads 1.5, 2 and 2.5. A second call within a frame would show at once as a
    // jump of 1. EndFight itself adds nothing to the share.
    slow.Call(v<"Play">, rat, top->Method(script<"SpellTestGrowingShare">), 0, false);
    Frames(1);
    EXPECT_DOUBLE_EQ(Period(rat), 1.5);
    Frames(1);
    EXPECT_DOUBLE_EQ(Period(rat), 2);
    EndFight();
    Frames(1);
    EXPECT_DOUBLE_EQ(Period(rat), 2.5);
    EXPECT_EQ(Shown(slow.Call(v<"GetDrawVar">, 0.25)), "[6,25%]");
}

// The second play adds its amount but does not push the strike back: played at frame 0 and frame
// 60, the rot still strikes at frame 120.
TEST_F(DebuffSpells, RotGathersAndStrikesOnceTwoSecondsAfterTheFirstPlay) {
    struct Case {
        const char* name;
        double armour;
        double timeIncrease, damageIncrease;  // the caster's bonus buff, when given
        bool bonus;
        int strikeFrame;
        double hpAfter;
    };
    // The strike is the sum of the plays, 3 + 4 = 7, and armour of 5 lets 2 of it through. With
    // the bonus the wait is 2 + 1 seconds, or 180 frames, and the damage 7 * 1.2 = 8.4, of which 8
    // whole hit points are lost.
    const Case cases[] = {
        {"3 then 4 strike once for 7", 0, 0, 0, false, 120, 93},
        {"armour absorbs it like a blow", 5, 0, 0, false, 120, 98},
        {"a bonus lengthens the wait and raises the damage", 0, 1, 0.2, true, 180, 92},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value hero = Join("hero", 40, 10, kIdle);
        const Value rat = Join("rat", 100, 1, kIdle, "Evil");
        StatOf(rat, v<"Armor">)[v<"Value">] = c.armour;
        if (c.bonus) {
            Value bonus = Bonus(hero, "RotIncreaseDamage", v<"TimeIncrease">, c.timeIncrease);
            bonus[v<"DamageIncrease">] = c.damageIncrease;
        }
        const Value ear = Ear(hero);
        Spell(hero, v<"Rot">).Call(v<"Play">, rat, 3);
        Frames(60);
        Spell(hero, v<"Rot">).Call(v<"Play">, rat, 4);
        EXPECT_EQ(CountNamed(rat, "Rot"), 1);
        // The buff shows the gathered amount without the bonus, so the same 7 holds for all three
        // cases.
        EXPECT_EQ(Shown(BuffNamed(rat, "Rot").Call(v<"GetDrawVar">)), "[728,24,7]");
        EXPECT_EQ(Heard(ear), "SpellRot(Rot);SpellRot(Rot);");
        // Sixty frames have run already and one is kept back, so this stops a single frame before
        // the strike. The frame after the check must then bring it.
        Frames(c.strikeFrame - 61);
        EXPECT_EQ(Hp(rat), 100);
        Frames(1);
        EXPECT_EQ(Hp(rat), c.hpAfter);
        // Heard gives what came in since it was last asked, so the two SpellRot entries read above
        // are not repeated here.
        EXPECT_EQ(Heard(ear), "RotProc(Rot);");
        EXPECT_EQ(Value(rat[v<"attacker">]), hero) << "the caster strikes";
        Frames(120);
        EXPECT_EQ(Hp(rat), c.hpAfter) << "once";
        EndFight();
    }
    // A fight that ends first takes the rot away unstruck.
    const Value hero = Join("hero", 40, 10, kIdle);
    const Value rat = Join("rat", 100, 1, kIdle, "Evil");
    // The 200 frames that follow are more than the 120 the rot would have waited, so full hit
    // points show that it is gone and not merely late.
    Spell(hero, v<"Rot">).Call(v<"Play">, rat, 5);
    EndFight();
    Frames(200);
    EXPECT_EQ(Hp(rat), 100);
    EXPECT_EQ(Shown(Spell(hero, v<"Rot">).Call(v<"GetDrawVar">, 5)), "[23,5]");
    EXPECT_EQ(Text(Spell(hero, v<"Rot">).Call(v<"Text">)), "Maim1 2 Maim2\n");
}

// Hits of the stacks an interval apart, one stack fewer each (90 updates at 1.5 seconds).
TEST_F(DebuffSpells, PoisonStrikesForItsStacksEveryIntervalUntilNoneIsLeft) {
    struct Case {
        const char* name;
        double amount;
        double block;
        std::vector<double> hpAfterEachInterval;
    };
    // One stack goes with each strike, whatever the strike did. With 1.5 the first strike costs 2
    // and leaves 0.5, which strikes for nothing and then ends. With 2 stacks and one block the
    // block takes the strike of 2, and the single stack left costs 1.
    const Case cases[] = {
        {"3 stacks strike 3, 2 and 1", 3, 0, {97, 95, 94, 94}},
        {"0 stacks strike nothing and end", 0, 0, {100, 100}},
        {"fractions strike rounded and lose a whole stack", 1.5, 0, {98, 98, 98}},
        {"block takes a strike and the stack goes all the same", 2, 1, {100, 99, 99}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value hero = Join("hero", 40, 10, kIdle);
        const Value rat = Join("rat", 100, 1, kIdle, "Evil");
        // The target has to be chosen beforehand because Play is given an undefined one below, and
        // then falls back on the caster's chosen target.
        hero.Call(v<"ChooseTarget">, rat);
        StatOf(rat, v<"Block">).Call(v<"Set">, c.block);
        Spell(hero, v<"Poison">).Call(v<"Play">, Value(), c.amount);
        for (size_t i = 0; i < c.hpAfterEachInterval.size(); ++i) {
            // Running 89 frames and then 1 pins the strike to the ninetieth update: the hit points
            // must still be those of the interval before.
            Frames(89);
            EXPECT_EQ(Hp(rat), i == 0 ? 100 : c.hpAfterEachInterval[i - 1]) << "interval " << i;
            Frames(1);
            EXPECT_EQ(Hp(rat), c.hpAfterEachInterval[i]) << "interval " << i;
        }
        EXPECT_EQ(BuffNamed(rat, "Poison"), Value(noone));
        EndFight();
    }
}

TEST_F(DebuffSpells, PoisonStacksOnOneBuffTellsBothSidesAndEndsWithTheFight) {
    const Value hero = Join("hero", 40, 10, kIdle);
    const Value rat = Join("rat", 100, 1, kIdle, "Evil");
    const Value bat = Join("bat", 100, 1, kIdle, "Evil");
    const Value heroEar = Ear(hero);
    const Value ratEar = Ear(rat);
    // Poisonous doubles what is put on. The plays of 2 and of the default 1 leave 4 + 2 = 6 on the
    // rat, and 0.5 leaves 1 on the bat, which makes the 7 that Count finds over both.
    Value(StatOf(hero, v<"Poisonous">))[v<"PercentAdd">] = 2;
    EXPECT_EQ(Shown(Spell(hero, v<"Poison">).Call(v<"GetDrawVar">)), "[8,2]");
    Spell(hero, v<"Poison">).Call(v<"Play">, rat, 2);
    Spell(hero, v<"Poison">).Call(v<"Play">, rat);
    Spell(hero, v<"Poison">).Call(v<"Play">, bat, 0.5);
    EXPECT_EQ(Heard(ratEar), "GetBuff(Poison);GetBuff(Poison);");
    EXPECT_EQ(Heard(heroEar), "SpellPoison(Poison);SpellPoison(Poison);SpellPoison(Poison);");
    EXPECT_EQ(Number(BuffNamed(rat, "Poison")[v<"Stack">]), 6);
    EXPECT_EQ(Number(Spell(rat, v<"Poison">).Call(v<"Count">)), 7) << "the fight's enemies, whoever asks";
    EXPECT_EQ(Shown(BuffNamed(rat, "Poison").Call(v<"GetDrawVar">)), "[728,10,6]");
    EndFight();
    EXPECT_EQ(BuffNamed(rat, "Poison"), Value(noone));
    EXPECT_EQ(Number(Spell(hero, v<"Poison">).Call(v<"Count">)), 0);
    EXPECT_EQ(Text(Spell(hero, v<"Poison">).Call(v<"Text">)), "Poison1 1.50 Poison2\n");
}

TEST_F(DebuffSpells, RadiationDrainsPastDefencesWhileTheFightIsOn) {
    const Value hero = Join("hero", 40, 10, kIdle);
    const Value rat = Join("rat", 100, 1, kIdle, "Evil");
    StatOf(rat, v<"Armor">)[v<"Value">] = 50;
    const Value radiation = Spell(hero, v<"Radiation">);
    // 75 stacks of a 100-hit-point fighter: a tenth of a hit point each update, a whole one
    // lost when more than 1 has gathered.
    radiation.Call(v<"Play">, rat, 75);
    // Ten updates gather about 1, which is not yet more than 1. The eleventh brings 1.1, so one
    // hit point goes and 0.1 is carried on.
    Frames(10);
    EXPECT_EQ(Hp(rat), 100);
    Frames(1);
    EXPECT_EQ(Hp(rat), 99);
    EXPECT_NEAR(Number(BuffNamed(rat, "Radiation")[v<"Damage">]), 0.1, 1e-9);
    EXPECT_NEAR(Number(BuffNamed(rat, "Radiation")[v<"Time">]), 0.9, 1e-9);
    // That makes 60 updates and about 6 gathered. The sixth hit point waits for the next update,
    // because a full 1 is not enough, so 5 are gone.
    Frames(49);
    EXPECT_EQ(Hp(rat), 95);
    EXPECT_EQ(Stat(rat, v<"Armor">), 50) << "straight from the hit points";
    Value state = Fight()[v<"State">];
    // Taking the fight out of its fighting state must stop the drain; 100 more updates would
    // otherwise cost about 10 hit points. The state is put back before EndFight is called.
    state[v<"Current">] = 0;
    Frames(100);
    EXPECT_EQ(Hp(rat), 95) << "nothing gathers outside the fighting state";
    state[v<"Current">] = state[v<"Fighting">];
    EndFight();
    EXPECT_NE(BuffNamed(rat, "Radiation"), Value(noone)) << "it outlasts the fight";
    EXPECT_EQ(Shown(BuffNamed(rat, "Radiation").Call(v<"GetDrawVar">)), "[728,25,75]");
    radiation.Call(v<"Play">, rat, -100);
    EXPECT_EQ(Number(BuffNamed(rat, "Radiation")[v<"Stack">]), 0) << "never below 0, still there";
}

TEST_F(DebuffSpells, RadiationEndsWithDeathTheLevelOrTheLevelChange) {
    struct Case {
        const char* name;
        const char* end;
        bool ends;
    };
    for (const Case& c : {Case{"death", "die", true}, Case{"level won", "win", true},
                          Case{"level change ends", "change", true}, Case{"another state ends", "state", false}}) {
        SCOPED_TRACE(c.name);
        const Value hero = Join("hero", 40, 10, kIdle);
        const Value rat = Join("rat", 100, 1, kIdle, "Evil");
        Spell(hero, v<"Radiation">).Call(v<"Play">, rat, 1);
        const std::string end = c.end;
        if (end == "die") rat.Call(v<"Died">);
        // The level's end and the change of state are heard through separate lists. The casts give
        // both branches of the conditional the same type, so one reference can stand for either
        // name.
        const VarName& list = end == "win" ? static_cast<const VarName&>(v<"ListBuffLevelWin">)
                                           : static_cast<const VarName&>(v<"ListBuffStateEnd">);
        const Value listeners = Value(Fight()[list]).Call(v<"GetArray">);
        for (Value buff : listeners.Elements()) {
            if (end == "win") buff.Call(v<"LevelWin">);
            // StateEnd is called with the state that has ended. Radiation goes when that is
            // ChangeLevel and stays for the value passed in the next line.
            if (end == "change") buff.Call(v<"StateEnd">, Value(Value(Instance(6)[v<"State">])[v<"ChangeLevel">]));
            if (end == "state") buff.Call(v<"StateEnd">, Value("Fighting"));
        }
        // The pass runs in all four cases, so the buff left after "another state ends" has
        // outlived a clearing and is not just waiting for one.
        ClearPass();
        EXPECT_EQ(BuffNamed(rat, "Radiation") == Value(noone), c.ends);
    }
}

TEST_F(DebuffSpells, AShieldTakesTheNextRadiationWhole) {
    const Value hero = Join("hero", 40, 10, kIdle);
    const Value rat = Join("rat", 100, 1, kIdle, "Evil");
    NamedBuff(rat, "ClearNextRadiation");
    // Amounts of -5 and 0 neither use up the shield nor leave a stack below 0: the later checks
    // find the stack at 0 and then at exactly 2.
    Spell(hero, v<"Radiation">).Call(v<"Play">, rat, -5);
    Spell(hero, v<"Radiation">).Call(v<"Play">, rat, 0);
    EXPECT_NE(BuffNamed(rat, "ClearNextRadiation"), Value(noone)) << "no positive amount: the shield stays";
    Spell(hero, v<"Radiation">).Call(v<"Play">, rat, 2);
    EXPECT_EQ(BuffNamed(rat, "ClearNextRadiation"), Value(noone));
    // The Radiation buff itself is there although the shield took the whole amount, which is why
    // its stack can be read as 0.
    EXPECT_EQ(Number(BuffNamed(rat, "Radiation")[v<"Stack">]), 0);
    Spell(hero, v<"Radiation">).Call(v<"Play">, rat, 2);
    EXPECT_EQ(Number(BuffNamed(rat, "Radiation")[v<"Stack">]), 2);
}

TEST_F(DebuffSpells, MaimGrowsEveryHitBeforeTheDefences) {
    const Value hero = Join("hero", 40, 5, kIdle);
    const Value rat = Join("rat", 100, 1, kIdle, "Evil");
    const Value heroEar = Ear(hero);
    const Value ratEar = Ear(rat);
    // The stacks add up to 2 + 1 = 3, the second play using the default of 1. Each hit then grows
    // by 3: the blow of 5 costs 8, the damage of 2 costs 5.
    Spell(hero, v<"Maim">).Call(v<"Play">, rat, 2);
    Spell(hero, v<"Maim">).Call(v<"Play">, rat);
    EXPECT_EQ(Heard(ratEar), "GetBuff(Maim);GetBuff(Maim);");
    EXPECT_EQ(Heard(heroEar), "SpellMaim(Maim);SpellMaim(Maim);");
    hero.Call(v<"Attack">, rat, false);
    EXPECT_EQ(Hp(rat), 92) << "a blow of 5 and 3 stacks";
    rat.Call(v<"GetDamage">, 2, hero);
    EXPECT_EQ(Hp(rat), 87) << "any hit: a poison strike of 2";
    Spell(rat, v<"Dodge">).Call(v<"Play">, 9999);
    // The effects of the earlier hits have to be cleared, or their 1113 would still be listed and
    // the check after the dodged blow would prove nothing.
    Value(Value(rat[v<"Draw">])[v<"ListEffects">]).Call(v<"Clear">);
    hero.Call(v<"Attack">, rat, false);
    EXPECT_EQ(Hp(rat), 87);
    EXPECT_NE(Effects(rat).find("1113"), std::string::npos) << "shown on a dodged hit too";
    // Counted over the caster's enemies: an enemy caster looks at the hero's side.
    EXPECT_TRUE(Spell(hero, v<"Maim">).Call(v<"Check">).AsBool());
    EXPECT_EQ(Number(Spell(hero, v<"Maim">).Call(v<"Count">)), 3);
    // This has to be asked before the rat plays its own Maim: the stacks so far lie on the rat,
    // and from its side the hero is the enemy.
    EXPECT_FALSE(Spell(rat, v<"Maim">).Call(v<"Check">).AsBool());
    Spell(rat, v<"Maim">).Call(v<"Play">, hero, 4);
    EXPECT_EQ(Number(Spell(rat, v<"Maim">).Call(v<"Count">)), 4);
    EndFight();
    EXPECT_EQ(BuffNamed(rat, "Maim"), Value(noone));
    EXPECT_EQ(Shown(Spell(hero, v<"Maim">).Call(v<"GetDrawVar">, 1)), "[23,-4]");
    EXPECT_EQ(Shown(Spell(hero, v<"Maim">).Call(v<"GetDrawVar">, 2)), "[23,2]");
    EXPECT_EQ(Shown(Spell(hero, v<"Maim">).Call(v<"GetDrawVar">)), "[23,undefined]");
}

TEST_F(DebuffSpells, AccurateMakesEveryoneAimingAtItsOwnerAttackFaster) {
    const Value hero = Join("hero", 40, 5, 1.6);
    const Value squire = Join("squire", 40, 5, 1.6);
    const Value rat = Join("rat", 100, 1, kIdle, "Evil");
    const Value bat = Join("bat", 100, 1, kIdle, "Evil");
    hero.Call(v<"ChooseTarget">, rat);
    squire.Call(v<"ChooseTarget">, bat);
    Spell(hero, v<"Accurate">).Call(v<"Play">, rat, 2);
    Frames(1);
    // The period is divided by the speed gained: 1.6 / (1 + 2 * 0.3) = 1. The squire aims at the
    // bat, which carries no stacks, and keeps 1.6.
    EXPECT_DOUBLE_EQ(Period(hero), 1.0);
    EXPECT_DOUBLE_EQ(Period(squire), 1.6);
    EXPECT_EQ(Shown(BuffNamed(rat, "Accurate").Call(v<"GetDrawVar">)), "[728,33,2]");
    EXPECT_EQ(Number(Spell(hero, v<"Accurate">).Call(v<"Count">)), 2);
    // A bonus when the buff is made fixes its share; no stacks: gone at the next update.
    Bonus(squire, "AccurateBuff", v<"ExtraBuff">, 0.2);
    Spell(squire, v<"Accurate">).Call(v<"Play">, bat, 0);
    // The bonus is added to the base share: 0.3 + 0.2 = 0.5. It is read before the frame runs, as
    // a buff without stacks does not outlast it.
    EXPECT_DOUBLE_EQ(Number(BuffNamed(bat, "Accurate")[v<"SpdUp">]), 0.5);
    // The looping effect is fetched while the buff still exists, because afterwards there is no
    // buff to reach it through. Its loop_state then shows that the loop was ended along with the
    // buff.
    const Value loop = BuffNamed(bat, "Accurate")[v<"Effect">];
    Frames(1);
    EXPECT_EQ(BuffNamed(bat, "Accurate"), Value(noone));
    EXPECT_EQ(Text(Value(loop)[v<"loop_state">]), "end");
    EXPECT_EQ(Shown(Spell(hero, v<"Accurate">).Call(v<"GetDrawVar">)), "[32,-4]");
    EXPECT_EQ(Text(Spell(hero, v<"Accurate">).Call(v<"Text">)), "Accurate1 30 Accurate2\n");
    EndFight();
    EXPECT_EQ(BuffNamed(rat, "Accurate"), Value(noone));
}

TEST_F(DebuffSpells, DeathStacksRaiseDamageBothWaysAndOutlastTheFight) {
    const Value hero = Join("hero", 40, 10, kIdle);
    const Value rat = Join("rat", 100, 10, kIdle, "Evil");
    Spell(hero, v<"Death">).Call(v<"Play">, rat, 3);
    Frames(1);
    // Three stacks at a tenth each: damage taken rises to 1.3 and the attack of 10 to 13.
    EXPECT_NEAR(Stat(rat, v<"Vulnerability">), 1.3, 1e-9);
    EXPECT_EQ(StatOf(rat, v<"Attack">).Call(v<"Get">).AsReal(), 13);
    EndFight();
    // The frame after the fight's end gives the stats a new update, so the value read below is not
    // one left over from the fight.
    Frames(1);
    EXPECT_NEAR(Stat(rat, v<"Vulnerability">), 1.3, 1e-9);
    // Taking 5 from 3 stops at 0. The buff stays on the fighter with an empty stack, and the stat
    // is back at 1.
    Spell(hero, v<"Death">).Call(v<"Play">, rat, -5);
    Frames(1);
    EXPECT_EQ(Number(BuffNamed(rat, "Death")[v<"Stack">]), 0);
    EXPECT_EQ(Stat(rat, v<"Vulnerability">), 1);
    EXPECT_EQ(Shown(BuffNamed(rat, "Death").Call(v<"GetDrawVar">)), "[728,30,0]");
}

}  // namespace debuff_spells_test
}  // namespace game_test
