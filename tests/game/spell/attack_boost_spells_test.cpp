// The spells that change the caster's blows: attack-up and speed-up, bullets, crit, berserk and
// combo, over many frames of a fight where the Parts give timings.
#include <string>

#include "tests/game/spell/spell_world.h"

namespace game_test {
namespace attack_boost_spells_test {

using namespace zvs;

// A boost that follows the fight: the number of the fight's enemies.
ZVS_SCRIPT(SpellTestEnemyCount) { return Value(2)[v<"Enemies">].Call(v<"Length">); }

// The helpers read a fighter's current stats. The tests let at least a frame pass between a cast
// and such a reading, so that the buff has acted on the stat.
class AttackBoostSpells : public SpellWorld {
protected:
    static double AttackNow(const Value& fighter) { return StatOf(fighter, v<"Attack">).Call(v<"Get">).AsReal(); }
    static double PeriodNow(const Value& fighter) { return Stat(fighter, v<"AttackTime">); }
};

// An attack time in seconds, 6000 frames at 60 a second. That is longer than any test here runs
// its idle fighters, so the only blows are those a test orders.
constexpr double kIdle = 100;

// The arguments of Play are the amount, the seconds and whether to show an effect and an icon.
// Casts don't merge: two of 5 on an attack of 10 give 20.
TEST_F(AttackBoostSpells, AttackUpAddsForItsTimeAndEachCastIsABuffOfItsOwn) {
    const Value hero = Join("hero", 40, 10, kIdle);
    const Value buff = Spell(hero, v<"AttackAdd">).Call(v<"Play">, 5, 3, true);
    EXPECT_EQ(Text(buff[v<"Name">]), "AttackUp");
    EXPECT_EQ(Effects(hero), "1040");
    EXPECT_EQ(Value(Value(hero[v<"Buffs">])[v<"ListDraw">]).Call(v<"Length">), Value(1));
    Frames(1);
    EXPECT_EQ(AttackNow(hero), 15);
    EXPECT_EQ(Shown(buff.Call(v<"GetDrawVar">)), "[728,3,5]");
    // With the frame before, 179 of the 180 frames in 3 seconds have run; the two frames further
    // down pass the end at 181.
    Frames(178);
    EXPECT_EQ(AttackNow(hero), 15) << "within the 3 seconds";
    Frames(2);
    EXPECT_EQ(AttackNow(hero), 10);
    // Two quiet casts: two buffs, no effect, no icon.
    const Value knight = Join("knight", 40, 10, kIdle);
    Spell(knight, v<"AttackAdd">).Call(v<"Play">, 5, 3, false);
    Spell(knight, v<"AttackAdd">).Call(v<"Play">, 5, 3, false);
    Frames(1);
    EXPECT_EQ(AttackNow(knight), 20);
    EXPECT_EQ(CountNamed(knight, "AttackUp"), 2);
    EXPECT_EQ(Effects(knight), "");
    EXPECT_EQ(Value(Value(knight[v<"Buffs">])[v<"ListDraw">]).Call(v<"Length">), Value(0));
    EXPECT_EQ(Shown(Spell(knight, v<"AttackAdd">).Call(v<"GetDrawVar">, 4)), "[3,4]");
}

// The amount may be a method instead of a number. It is called again as the fight goes on, so the
// boost follows the enemies: 10 + 2 with rat and bat, 10 + 1 after the rat's death.
TEST_F(AttackBoostSpells, AnAttackUpMethodIsAskedEveryFrame) {
    const Value hero = Join("hero", 40, 10, kIdle);
    const Value rat = Join("rat", 10, 1, kIdle, "Evil");
    Join("bat", 10, 1, kIdle, "Evil");
    Spell(hero, v<"AttackAdd">).Call(v<"Play">, top->Method(script<"SpellTestEnemyCount">), 9998, false);
    Frames(1);
    EXPECT_EQ(AttackNow(hero), 12);
    StatOf(rat, v<"Hp">).Call(v<"Set">, 0);
    Frames(2);
    EXPECT_EQ(AttackNow(hero), 11) << "one enemy left";
    EndFight();
    Frames(1);
    EXPECT_EQ(AttackNow(hero), 10) << "until the fight's end";
}

// The time is divided by 1 + coefficient: 2 / (1 + 1) = 1 and 2 / (1 + 0.5) = 4 / 3.
TEST_F(AttackBoostSpells, SpeedUpDividesTheAttackTime) {
    struct Case {
        double coefficient, time, period, lastsFrames;
    };
    // A time of 9998 stands for the whole fight, so the 600 frames of the second case are only a
    // stretch in which the boost must hold, and EndFight is what ends it.
    for (const Case& c : {Case{1, 2, 1, 120}, Case{0.5, 9998, 4.0 / 3, 600}}) {
        SCOPED_TRACE(c.coefficient);
        const Value hero = Join("hero", 40, 5, 2);
        StatOf(hero, v<"AttackTime">).Call(v<"Set">, 2);
        Spell(hero, v<"AttackSpeedUp">).Call(v<"Play">, c.coefficient, c.time, c.time != 9998);
        Frames(1);
        EXPECT_NEAR(PeriodNow(hero), c.period, 1e-9);
        // One frame has already run, so this stops one short of the end: 1 + 118 = 119 of 120. The
        // next two frames cross it.
        Frames(c.lastsFrames - 2);
        EXPECT_NEAR(PeriodNow(hero), c.period, 1e-9);
        Frames(2);
        if (c.time == 9998) {
            EndFight();
            Frames(1);
        }
        EXPECT_NEAR(PeriodNow(hero), 2, 1e-9);
    }
    const Value hero = Join("hero", 40, 5, 2);
    const Value face = Spell(hero, v<"AttackSpeedUp">).Call(v<"GetDrawVar">, 0.25);
    EXPECT_EQ(Shown(face), "[5,25%]");
}

// The bullet loaded last fires first; only it changes stats while waiting.
TEST_F(AttackBoostSpells, BulletsFireNewestFirstAndOnlyTheNextOneActs) {
    // The rat's 200 points trace the three blows: 20 with the crit bullet leaves 180, 10 + 2 with
    // the crappy one leaves 168, and a plain 10 leaves 158.
    const Value gunner = Join("gunner", 40, 10, kIdle);
    const Value rat = Join("rat", 200, 1, kIdle, "Evil");
    const Value bullet = Spell(gunner, v<"Bullet">);
    bullet.Call(v<"Play">);       // crappy: +2 attack while next
    bullet.Call(v<"Play">, 1);    // crit: the blow that fires it is critical
    Frames(1);
    EXPECT_EQ(AttackNow(gunner), 20) << "the crit bullet acts, the crappy one waits";
    gunner.Call(v<"Attack">, rat, false);
    EXPECT_EQ(Hp(rat), 180);
    // The frame lets the bullet that is now next change the stat before the following blow.
    Frames(1);
    EXPECT_EQ(AttackNow(gunner), 12) << "the crappy bullet is next now";
    gunner.Call(v<"Attack">, rat, false);
    EXPECT_EQ(Hp(rat), 168);
    Frames(1);
    EXPECT_EQ(Stat(gunner, v<"Bullet">), 0);
    gunner.Call(v<"Attack">, rat, false);
    EXPECT_EQ(Hp(rat), 158) << "no bullet: a plain blow";
    EXPECT_EQ(StatOf(gunner, v<"Bullet">).Call(v<"GetFirst">), Value(noone));
}

TEST_F(AttackBoostSpells, BulletsDoTheirKindWhenFired) {
    // Each row is one bullet kind with the state expected right after its blow, except the period,
    // which is read a frame later. Kind 2 halves the gunner's attack time of 1.
    struct Case {
        int kind;
        double ratHp;        // after the firing blow of 10
        bool ratDead, ratStunned;
        double period;       // the gunner's attack time the next frame
        const char* gunnerEffects;
    };
    const Case cases[] = {
        {2, 90, false, false, 0.5, "611"},
        {3, 90, false, true, 1, ""},
        {4, 100, true, false, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const Value gunner = Join("gunner", 40, 10, 1);
        const Value rat = Join("rat", 100, 1, kIdle, "Evil");
        gunner.Call(v<"ChooseTarget">, rat);
        Spell(gunner, v<"Bullet">).Call(v<"Play">, c.kind);
        // The loaded kind is the middle number, so kind 3 reads "[425,3,-4]".
        EXPECT_EQ(Shown(BuffNamed(gunner, "Bullet").Call(v<"GetDrawVar">)), "[425," + std::to_string(c.kind) + ",-4]");
        gunner.Call(v<"Attack">, rat, false);
        // Kind 4 kills without taking Hp: the rat still has 100 while IsDead is true, so Hp alone
        // doesn't tell whether it lives.
        EXPECT_EQ(Hp(rat), c.ratHp);
        EXPECT_EQ(Value(rat[v<"IsDead">]).AsBool(), c.ratDead);
        EXPECT_EQ(BuffNamed(rat, "Stun") != Value(noone), c.ratStunned);
        EXPECT_EQ(Effects(gunner), c.gunnerEffects);
        Frames(1);
        if (!c.ratDead) {
            EXPECT_NEAR(PeriodNow(gunner), c.period, 1e-9);
        }
        EXPECT_EQ(BuffNamed(gunner, "Bullet"), Value(noone)) << "the fired bullet has ended";
        // Closes the fight so that the next kind starts with a new gunner and rat.
        EndFight();
    }
}

TEST_F(AttackBoostSpells, ABulletStaysLoadedAcrossFightsAndTellsItsLoading) {
    const Value gunner = Join("gunner", 40, 10, kIdle);
    const Value ear = Ear(gunner);
    Spell(gunner, v<"Bullet">).Call(v<"Play">, 3);
    // Listeners hear of the buff first and of the loaded bullet second.
    EXPECT_EQ(Heard(ear), "GetBuff(Bullet);SpellBullet(Bullet);");
    EndFight();
    Frames(1);
    EXPECT_EQ(Stat(gunner, v<"Bullet">), 1);
    struct Case {
        Value kind;
        const char* text;
    };
    // No text sheets here: a keyword with a value reads as its numbered keys around the value.
    for (const Case& c : {Case{Value(), "CrappyBullet1 2 CrappyBullet2\n"}, Case{0.0, "CrappyBullet1 2 CrappyBullet2\n"},
                          Case{1, "CritBullet\n"}, Case{2, "FastBullet\n"}, Case{3, "StunBullet\n"}, Case{4, "undefined"}}) {
        EXPECT_EQ(Text(Spell(gunner, v<"Bullet">).Call(v<"Text">, c.kind)), c.text);
    }
    EXPECT_EQ(Shown(Spell(gunner, v<"Bullet">).Call(v<"GetDrawVar">)), "[26,-4]");
}

// Charges add to the multiplier and don't double each other: two give 10 x 3 = 30, where doubling
// twice would give 40. One blow uses up both, so the next is a plain 10.
TEST_F(AttackBoostSpells, CritChargesAreAllSpentByTheNextBlow) {
    const Value hero = Join("hero", 40, 10, kIdle);
    const Value rat = Join("rat", 200, 1, kIdle, "Evil");
    Spell(hero, v<"Crit">).Call(v<"Play">, 1);
    Spell(hero, v<"Crit">).Call(v<"Play">, 1);
    EXPECT_EQ(Effects(hero), "593,593");
    hero.Call(v<"Attack">, rat, false);
    EXPECT_EQ(Hp(rat), 170) << "10 x (2 charges + 1)";
    EXPECT_EQ(Stat(hero, v<"Crit">), 0);
    hero.Call(v<"Attack">, rat, false);
    EXPECT_EQ(Hp(rat), 160);
    EXPECT_EQ(Shown(Spell(hero, v<"Crit">).Call(v<"GetDrawVar">, 2)), "[19,2]");
}

// The attack time is divided by 1 + the number of berserks: 3 / 4 = 0.75, then 3 / 3 = 1, then 3 /
// 2 = 1.5. A time of 9998 ends with the fight, 5 counts seconds, and -1 outlasts the fight until
// death.
TEST_F(AttackBoostSpells, BerserkBuffsAddUpAndEachEndsOnItsOwnTerms) {
    const Value hero = Join("hero", 40, 5, 1);
    StatOf(hero, v<"AttackTime">).Call(v<"Set">, 3);
    const Value fight = Spell(hero, v<"Berserk">).Call(v<"Play">, 9998);
    const Value timed = Spell(hero, v<"Berserk">).Call(v<"Play">, 5);
    const Value lasting = Spell(hero, v<"Berserk">).Call(v<"Play">, -1);
    // The spell's own field points to the latest cast only; earlier buffs are reached through the
    // values Play returned.
    EXPECT_EQ(Value(Spell(hero, v<"Berserk">)[v<"buff">]), lasting);
    Frames(1);
    EXPECT_NEAR(PeriodNow(hero), 0.75, 1e-9) << "three berserks divide by 4";
    EXPECT_NEAR(Stat(hero, v<"Vulnerability">), 2.5, 1e-9);
    // With the frame before, 301 frames have run, one more than the 300 of 5 seconds.
    Frames(300);
    EXPECT_NEAR(PeriodNow(hero), 1, 1e-9) << "the 5-second one is gone";
    EndFight();
    Frames(1);
    EXPECT_NEAR(PeriodNow(hero), 1.5, 1e-9) << "only the one beyond the fight is left";
    EXPECT_EQ(CountNamed(hero, "Berserk"), 1);
    hero.Call(v<"Died">);
    Frames(1);
    EXPECT_EQ(CountNamed(hero, "Berserk"), 0) << "death ends it";
    // Each ended its own aura.
    int32_t ended = 0;
    // The auras are read through the buffs kept from the casts, since the fighter no longer lists
    // them. Each match adds 1.
    for (const Value& buff : {fight, timed, lasting}) ended += Value(Value(buff[v<"Effect">])[v<"Sprite">]) == Value(900);
    EXPECT_EQ(ended, 3);
    EXPECT_EQ(Shown(lasting.Call(v<"GetDrawVar">)), "[728,8,0]");
}

// The attack time drops by a flat second however many stacks there are: 2.5 becomes 1.5 with four.
// Stacks decide how many attacks the buff lasts, not how fast they come.
TEST_F(AttackBoostSpells, ComboStacksShortenTheAttackTimeAndEachAttackUsesOne) {
    const Value hero = Join("hero", 40, 5, 1);
    const Value ear = Ear(hero);
    StatOf(hero, v<"AttackTime">).Call(v<"Set">, 2.5);
    EXPECT_EQ(Value(Spell(hero, v<"Combo">).Call(v<"Count">)), Value(0));
    const Value combo = Spell(hero, v<"Combo">).Call(v<"Play">, 3);
    // A second Play adds to the buff already there, one stack when no number is given: 3 + 1 = 4.
    EXPECT_EQ(Value(Spell(hero, v<"Combo">).Call(v<"Play">)), combo) << "one buff";
    EXPECT_EQ(Value(Spell(hero, v<"Combo">).Call(v<"Count">)), Value(4));
    Frames(1);
    EXPECT_NEAR(PeriodNow(hero), 1.5, 1e-9);
    // Empties the ear of what the casts told, so that only the attacks are heard below.
    Heard(ear);
    // Attacks every 1.5 seconds: the fourth ends the buff.
    Frames(90 * 4);
    EXPECT_EQ(Heard(ear), "ComboProc(Combo);ComboProc(Combo);ComboProc(Combo);ComboProc(Combo);");
    EXPECT_EQ(BuffNamed(hero, "Combo"), Value(noone));
    Frames(1);
    EXPECT_NEAR(PeriodNow(hero), 2.5, 1e-9);
    // Never below a frame.
    StatOf(hero, v<"AttackTime">).Call(v<"Set">, 0.5);
    Spell(hero, v<"Combo">).Call(v<"Play">, 1);
    Frames(1);
    EXPECT_NEAR(PeriodNow(hero), 1.0 / 60, 1e-9);
    // A single stack shows no count, -4 in its place; from two the number itself appears.
    EXPECT_EQ(Shown(Spell(hero, v<"Combo">).Call(v<"GetDrawVar">, 1)), "[27,-4]");
    EXPECT_EQ(Shown(Spell(hero, v<"Combo">).Call(v<"GetDrawVar">, 2)), "[27,2]");
}

}  // namespace attack_boost_spells_test
}  // namespace game_test
