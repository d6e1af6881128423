// The spells that keep a count on their caster: parry stacks that cap and answer enemy hits,
// meteorite casts that call down meteors, and stances (one at a time) with what each does frame
// by frame.
#include <string>
#include <vector>

#include "tests/game/spell/spell_world.h"

namespace game_test {
namespace counter_spells_test {

using namespace zvs;

class CounterSpells : public SpellWorld {};

// Attack time in seconds, passed to Join. At 60 frames a second a fighter needs 6000 frames to
// strike by itself, far more than a test runs, so the blows come from explicit calls.
constexpr double kIdle = 100;

// The cap is 2: an enemy hit of 10 takes the knight from 40 to 38, the counter of 3 takes the rat
// from 30 to 27 and the stack is spent. Without an enemy attacker the full 10 goes through,
// leaving 30, and the stack stays.
TEST_F(CounterSpells, ParryCapsEnemyHitsAndAnswersThoseThatGetThrough) {
    struct Case {
        const char* name;
        const char* hitBy;   // "enemy", "buddy" or "nobody"
        bool dodging;
        double knightHp;     // after a hit of 10
        double ratHp;        // after the counter (the knight's attack is 3)
        double stacks;       // left
        const char* heard;
    };
    const Case cases[] = {
        {"an enemy hit is capped and countered", "enemy", false, 38, 27, 0, "Parry;"},
        {"a dodged hit is capped but not countered", "enemy", true, 40, 30, 1, ""},
        {"a hit of the same side is neither", "buddy", false, 30, 30, 1, ""},
        {"a hit without attacker is neither", "nobody", false, 30, 30, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value knight = Join("knight", 40, 3, kIdle);
        const Value rat = Join("rat", 30, 10, kIdle, "Evil");
        const Value squire = Join("squire", 30, 10, kIdle);
        const Value ear = Ear(knight);
        const Value parry = Spell(knight, v<"Parry">).Call(v<"Play">);
        EXPECT_EQ(Heard(ear), "GetBuff(Parry);SpellParry(Parry,1);");
        if (c.dodging) Spell(knight, v<"Dodge">).Call(v<"Play">, 9999);
        // Drops whatever the dodge told, so the later check hears only what the hit itself causes.
        Heard(ear);
        // With false the blow has its exact attack figure, which is what lets the table give fixed
        // health values.
        if (std::string(c.hitBy) == "enemy") rat.Call(v<"Attack">, knight, false);
        if (std::string(c.hitBy) == "buddy") squire.Call(v<"Attack">, knight, false);
        if (std::string(c.hitBy) == "nobody") knight.Call(v<"GetDamage">, 10);
        EXPECT_EQ(Hp(knight), c.knightHp);
        EXPECT_EQ(Hp(rat), c.ratHp);
        EXPECT_EQ(Number(parry[v<"Stack">]), c.stacks);
        EXPECT_EQ(Heard(ear), c.heard);
        // A spent parry stays in the buff list with a stack of 0 until this pass removes it, so
        // the check for its absence has to come afterwards.
        ClearPass();
        EXPECT_EQ(BuffNamed(knight, "Parry") != Value(noone), c.stacks > 0);
        EndFight();
        EXPECT_EQ(BuffNamed(knight, "Parry"), Value(noone)) << "the fight's end takes every stack";
    }
}

TEST_F(CounterSpells, ParryStacksAddUpScaledAndShowOneAsTheIconAlone) {
    const Value knight = Join("knight", 40, 3, kIdle);
    Value parry = StatOf(knight, v<"Parry">);
    EXPECT_EQ(Shown(Spell(knight, v<"Parry">).Call(v<"GetDrawVar">, 1)), "[31,-4]");
    EXPECT_EQ(Shown(Spell(knight, v<"Parry">).Call(v<"GetDrawVar">, 3)), "[31,3]");
    Spell(knight, v<"Parry">).Call(v<"Play">);
    // The scale applies when stacks are gained, not to those already held: the first play gave 1,
    // the second gives 1 times 2, and the single buff ends at 3. Each play still adds its own
    // effect, hence two of 474.
    parry[v<"PercentAdd">] = 2;
    EXPECT_EQ(Shown(Spell(knight, v<"Parry">).Call(v<"GetDrawVar">, 1)), "[31,2]");
    Spell(knight, v<"Parry">).Call(v<"Play">, 1);
    EXPECT_EQ(CountNamed(knight, "Parry"), 1);
    EXPECT_EQ(Number(BuffNamed(knight, "Parry")[v<"Stack">]), 3);
    EXPECT_EQ(Effects(knight), "474,474");
    EXPECT_EQ(Text(Spell(knight, v<"Parry">).Call(v<"Text">)), "Parry1 2 Parry2\n");
}

// Both sides parry: each counter is an ordinary blow the other side answers, while stacks last.
TEST_F(CounterSpells, ParryCountersAreAnsweredByTheAttackersOwnParry) {
    const Value knight = Join("knight", 40, 3, kIdle);
    const Value rat = Join("rat", 40, 5, kIdle, "Evil");
    Spell(knight, v<"Parry">).Call(v<"Play">, 2);
    Spell(rat, v<"Parry">).Call(v<"Play">, 1);
    // This one blow sets off the whole chain. The knight drops to 38 and counters, the rat's only
    // stack answers with a second blow, the knight drops to 36 and counters again, and by then
    // neither side has a stack left.
    rat.Call(v<"Attack">, knight, false);
    EXPECT_EQ(Number(BuffNamed(knight, "Parry")[v<"Stack">]), 0) << "the rat's answer took the second stack";
    EXPECT_EQ(Number(BuffNamed(rat, "Parry")[v<"Stack">]), 0);
    EXPECT_EQ(Hp(knight), 36) << "both of the rat's blows capped to 2";
    // The knight's first counter was capped to 2, its second (the rat's stacks gone) was not: 3.
    // That second hit, nested in the first, leaves its figure as the rat's pending hit, which the
    // first then takes off too: the damage road keeps one pending hit per fighter.
    EXPECT_EQ(Hp(rat), 34);
}

TEST_F(CounterSpells, MeteoritesFallOnEveryTargetCountOfCasts) {
    struct Case {
        const char* name;
        std::vector<double> casts;
        double left;
        int meteors;
        const char* lastCast;  // the cast's picture and sound
    };
    const Case cases[] = {
        {"the tenth cast calls one", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 0, 1, "323 sound 235;"},
        {"one cast of 25 calls two", {25}, 5, 2, "603 sound 101;"},
        {"fractions are kept", {2.5, 2.5}, 5, 0, "603 sound 101;"},
        {"the picture stops at the table's end", {19.5}, 9.5, 1, "1235 sound 208;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new mage, because the count stays on the caster even after a fight
        // ends.
        const Value mage = Join("mage", 40, 5, kIdle);
        Join("rat", 100, 1, kIdle, "Evil");
        const Value ear = Ear(mage);
        for (double cast : c.casts) {
            // Cleared before each cast, so that Calls() at the end holds the sound of the last
            // cast alone.
            ClearCalls();
            Spell(mage, v<"Meteorite">).Call(v<"Play">, cast);
        }
        EXPECT_DOUBLE_EQ(Number(Spell(mage, v<"Meteorite">).Call(v<"Count">)), c.left);
        int meteors = 0;
        const std::string heard = Heard(ear);
        // Counts how often the event occurs in the log. The buff's own "GetBuff(Meteorite)" does
        // not match the searched word.
        for (size_t at = heard.find("SpellMeteorite"); at != std::string::npos; at = heard.find("SpellMeteorite", at + 1)) ++meteors;
        EXPECT_EQ(meteors, c.meteors) << heard;
        {
            // The array goes with the fight: nothing of it is held across its end.
            const Value effects = Value(Value(mage[v<"Draw">])[v<"ListEffects">]).Call(v<"GetArray">);
            const Value last = effects[effects.Length() - 1];
            EXPECT_EQ(Text(last[v<"Sprite">]) + " " + Calls(), c.lastCast);
        }
        EndFight();
    }
}

// The meteor deals 15, three times the mage's attack of 5, which takes 100 to 85. With splash all
// three enemies lose it, without splash only the chosen rat.
TEST_F(CounterSpells, AMeteorExplodesOnItsFifthFrameForTheDamageFixedWhenItFell) {
    struct Case {
        bool splash;
        double ratHp, batHp, slimeHp;
    };
    for (const Case& c : {Case{true, 85, 85, 85}, Case{false, 85, 100, 100}}) {
        SCOPED_TRACE(c.splash ? "splash" : "on the target");
        const Value mage = Join("mage", 40, 5, kIdle);
        const Value rat = Join("rat", 100, 1, kIdle, "Evil");
        const Value bat = Join("bat", 100, 1, kIdle, "Evil");
        const Value slime = Join("slime", 100, 1, kIdle, "Evil");
        mage.Call(v<"ChooseTarget">, rat);
        Value(StatOf(mage, v<"MeteorBoy">))[v<"Splash">] = c.splash;
        // Exactly ten casts, so one meteor falls and the count is back at 0.
        Spell(mage, v<"Meteorite">).Call(v<"Play">, 10);
        // Raised after the cast on purpose: if the damage were worked out at the explosion, the
        // rat would lose far more than 15.
        StatOf(mage, v<"Attack">).Call(v<"Set">, 50);
        // Forgets the sounds of the cast, so the sound found below belongs to the explosion.
        ClearCalls();
        // The picture advances 12 frames a second, after the fighters' updates: the meteor sees
        // it past frame 4 in the 22nd.
        Frames(21);
        // At 60 frames a second the picture moves 0.2 a frame. In its 21st look the meteor sees 20
        // steps, which is 4.0 and not yet past 4; in the 22nd it sees 4.2 and explodes.
        EXPECT_EQ(Hp(rat), 100);
        Frames(1);
        EXPECT_EQ(Hp(rat), c.ratHp);
        EXPECT_EQ(Hp(bat), c.batHp);
        EXPECT_EQ(Hp(slime), c.slimeHp);
        EXPECT_NE(Calls().find("sound 205;"), std::string::npos);
        Frames(30);
        EXPECT_EQ(Hp(rat), c.ratHp) << "once";
        EndFight();
        // The enemy list is emptied before the next case joins its own rat, bat and slime.
        Value(Fight()[v<"Enemies">]).Call(v<"Clear">);
    }
}

TEST_F(CounterSpells, MeteorCastsOutlastTheFightAndAMeteorWithoutEnemiesIsLost) {
    const Value mage = Join("mage", 40, 5, kIdle);
    const Value ear = Ear(mage);
    // Twelve casts use up ten even though no meteor can fall, leaving 2. The single cast after the
    // fight's end brings the count to 3, so the buff survives where a parry would be taken.
    Spell(mage, v<"Meteorite">).Call(v<"Play">, 12);
    EXPECT_EQ(Heard(ear), "GetBuff(Meteorite);SpellCast(12);") << "no enemy: no meteor";
    EXPECT_EQ(Number(Spell(mage, v<"Meteorite">).Call(v<"Count">)), 2);
    EndFight();
    Spell(mage, v<"Meteorite">).Call(v<"Play">);
    EXPECT_EQ(Number(Spell(mage, v<"Meteorite">).Call(v<"Count">)), 3);
    EXPECT_EQ(Shown(BuffNamed(mage, "Meteorite").Call(v<"GetDrawVar">)), "[728,32,3]");
    EXPECT_EQ(Shown(Spell(mage, v<"Meteorite">).Call(v<"GetDrawVar">)), "[29,-4]");
    EXPECT_EQ(Shown(Spell(mage, v<"Meteorite">).Call(v<"GetDrawVar">, 2)), "[29,2]");
    EXPECT_EQ(Text(Spell(mage, v<"Meteorite">).Call(v<"Text">)), "Meteor1 10 Meteor2 3 Meteor3\n");
}

TEST_F(CounterSpells, StancesEnterSwitchAndLeaveWithTheirTriggers) {
    const Value hero = Join("hero", 40, 10, kIdle);
    const Value ear = Ear(hero);
    const Value stance = Spell(hero, v<"Stance">);
    // Stance 3 means no stance. Playing it with none active gives noone and tells nothing, whereas
    // playing the stance already active gives undefined, as checked below.
    EXPECT_EQ(stance.Call(v<"Play">, 3), Value(noone));
    EXPECT_EQ(Heard(ear), "");
    EXPECT_EQ(stance.Call(v<"Get">), Value(3));
    const Value attack = stance.Call(v<"Play">, 0);
    EXPECT_EQ(Heard(ear), "GetBuff(Stance);SpellStance(Stance,0);");
    EXPECT_TRUE(stance.Call(v<"Play">, 0).IsUndefined());
    EXPECT_EQ(Heard(ear), "");
    // The stance changes the stats during a frame, so one has to run before they are read: attack
    // goes from 10 to 15.
    Frames(1);
    EXPECT_EQ(StatOf(hero, v<"Attack">).Call(v<"Get">).AsReal(), 15);
    EXPECT_EQ(Stat(hero, v<"Vulnerability">), 1.5);
    EXPECT_EQ(Shown(attack.Call(v<"GetDrawVar">)), "[728,34,-4]");
    const Value defence = stance.Call(v<"Play">, 1);
    // The old stance's end is told before the new one's buff is gained, so a listener does not
    // hear of two stances at once.
    EXPECT_EQ(Heard(ear), "SpellStanceEnd(Stance,0);GetBuff(Stance);SpellStance(Stance,1);");
    EXPECT_EQ(CountNamed(hero, "Stance"), 1) << "the old stance was cleared at once";
    EXPECT_EQ(Text(Value(attack[v<"Effect">])[v<"loop_state">]), "end") << "its loop ended";
    // The defence stance heals 2 after every blow.
    const Value rat = Join("rat", 100, 1, kIdle, "Evil");
    // Lowered from 40 so that the heal has room to show: 30 plus 2 is 32.
    StatOf(hero, v<"Hp">).Call(v<"Set">, 30);
    hero.Call(v<"Attack">, rat, false);
    EXPECT_EQ(Hp(hero), 32);
    EXPECT_EQ(Heard(ear), "Heal(2,2);");
    // Leaving returns the buff of the stance that was left, not noone.
    EXPECT_EQ(stance.Call(v<"Play">, 3), defence);
    EXPECT_EQ(Heard(ear), "SpellStanceEnd(Stance,1);");
    EXPECT_EQ(stance.Call(v<"Get">), Value(3));
    EXPECT_EQ(Shown(stance.Call(v<"GetDrawVar">, 3)), "[38,-4]");
    EXPECT_EQ(Text(stance.Call(v<"Text">, 3)), "Stance4\n");
}

TEST_F(CounterSpells, TheCoolStanceRunsTwoSecondsAndEndsInASelfStun) {
    struct Case {
        bool switchEarly;
    };
    for (const Case& c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.switchEarly ? "left early" : "run out");
        // Uses a real attack time of 2 in place of kIdle, because the test reads the stat: the
        // stance cuts it to a quarter, 0.5.
        const Value hero = Join("hero", 40, 10, 2);
        const Value ear = Ear(hero);
        Spell(hero, v<"Stance">).Call(v<"Play">, 2);
        Frames(1);
        EXPECT_DOUBLE_EQ(Stat(hero, v<"AttackTime">), 0.5);
        Heard(ear);
        if (c.switchEarly) {
            Frames(60);
            Spell(hero, v<"Stance">).Call(v<"Play">, 0);
            // Runs past the moment the cool stance would have ended by itself, to show that its
            // stun goes away with the stance.
            Frames(120);
            EXPECT_EQ(BuffNamed(hero, "Stun"), Value(noone));
            EXPECT_EQ(Heard(ear), "SpellStanceEnd(Stance,2);GetBuff(Stance);SpellStance(Stance,0);");
        } else {
            // With the frame above this makes 119. The next one is the 120th, two seconds at 60
            // frames a second, and brings the stun.
            Frames(118);
            EXPECT_EQ(BuffNamed(hero, "Stun"), Value(noone));
            Frames(1);
            EXPECT_NE(BuffNamed(hero, "Stun"), Value(noone));
            EXPECT_EQ(Spell(hero, v<"Stance">).Call(v<"Get">), Value(3));
            // The stun is told before the stance's end. By the time the events are read, no stance
            // is active.
            EXPECT_EQ(Heard(ear), "SpellStun(hero);GetBuff(Stun);Bashed(2);SpellStanceEnd(Stance,2);");
            Frames(1);
            EXPECT_DOUBLE_EQ(Stat(hero, v<"AttackTime">), 2);
            // With the attack time back at 2 seconds, one frame is 1/60 of a second, or 1/120 of
            // the way to a blow. A larger value would mean the progress made before the stun had
            // been kept.
            EXPECT_DOUBLE_EQ(Number(hero[v<"attackTime">]), 1.0 / 120) << "stunned: one frame's progress from 0";
        }
        EndFight();
    }
}

TEST_F(CounterSpells, TheSecretStanceStrikesOnTheClockAndDrainsOnItsSecond) {
    const Value hero = Join("hero", 40, 1, kIdle);
    const Value rat = Join("rat", 100, 1, kIdle, "Evil");
    Spell(hero, v<"Stance">).Call(v<"Play">, 4);
    ClearCalls();
    for (int32_t clock = 1; clock <= 48; ++clock) {
        // The clock is set by hand before each frame, since the stance acts on its value. Over 48
        // ticks there are eight strikes of 1, taking the rat to 92, and two drains of 1, taking
        // the hero to 38.
        Instance(29)[v<"Time">] = clock;
        Frames(1);
    }
    EXPECT_EQ(Hp(rat), 92) << "eight strikes of 1";
    EXPECT_EQ(Hp(hero), 38) << "on 24 and 48";
    std::string glitches;
    const std::string calls = Calls();
    // Each strike also makes one glitch call, so eight letters confirm the number of strikes
    // independently of the rat's health.
    for (size_t at = calls.find("glitch "); at != std::string::npos; at = calls.find("glitch ", at + 1)) glitches += "g";
    EXPECT_EQ(glitches, "gggggggg");
    // Outside the fighting state nothing strikes.
    Value state = Fight()[v<"State">];
    // Leaves the fighting state before the clock moves to 54, six ticks after 48 and so the next
    // value in the rhythm of eight strikes in 48. The rat staying at 92 is then due to the state.
    state[v<"Current">] = 0;
    Instance(29)[v<"Time">] = 54;
    Frames(1);
    EXPECT_EQ(Hp(rat), 92);
}

}  // namespace counter_spells_test
}  // namespace game_test
