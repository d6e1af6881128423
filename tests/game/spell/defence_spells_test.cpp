// Armour, dodge and block through real spell books of fighters in a fight, and what the damage
// road then does with them; rebirth, which brings a dead fighter back (with dodge for the hero).
#include <string>
#include <vector>

#include "tests/game/spell/spell_world.h"

namespace game_test {
namespace defence_spells_test {

using namespace zvs;

// Adds nothing to SpellWorld; it gives the tests of this group a fixture name of their own.
class DefenceSpells : public SpellWorld {};

// Slow enough never to attack during a test.
constexpr double kIdle = 100;

TEST_F(DefenceSpells, ArmorUpAddsTheScaledAmountShowsItAndTellsIt) {
    struct Case {
        const char* name;
        double extra, percent;  // the armour stat's modifiers
        double amount;
        double armour, maxArmor;
        const char* floating;
        const char* heard;
        const char* effects;
    };
    // The amount is scaled as (amount + extra) * percent before it is added to the 3 already
    // there: (5 + 0) * 1 = 5 gives 8, and (2 + 1) * 2 = 6 gives 9. In the last case (2 - 3) * 1 =
    // -1, so the armour stays at 3 and MaxArmor at 1, with nothing shown or told.
    const Case cases[] = {
        {"added to what is there", 0, 1, 5, 8, 8, "5 16776579 3943216;", "SpellArmor(5);", "874"},
        {"scaled before use", 1, 2, 2, 9, 9, "6 16776579 3943216;", "SpellArmor(6);", "874"},
        {"nothing for 0", 0, 1, 0, 3, 1, "", "", ""},
        {"nothing when scaled to 0 or less", -3, 1, 2, 3, 1, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value knight = Join("knight", 40, 5, kIdle);
        StatOf(knight, v<"Armor">)[v<"Value">] = 3;
        const Value ear = Ear(knight);
        Value armor = StatOf(knight, v<"Armor">);
        armor[v<"ExtraAdd">] = c.extra;
        armor[v<"PercentAdd">] = c.percent;
        // Called for its side effect: it empties the floating texts gathered so far, so the check
        // below sees those of this cast alone.
        Floating();
        // The card is asked before the spell is played, with the same modifiers in place, so its
        // number can be compared with what the cast then adds.
        const Value face = Spell(knight, v<"ArmorUp">).Call(v<"GetDrawVar">, c.amount);
        Spell(knight, v<"ArmorUp">).Call(v<"Play">, c.amount);
        EXPECT_EQ(Stat(knight, v<"Armor">), c.armour);
        EXPECT_EQ(Number(armor[v<"MaxArmor">]), c.maxArmor);
        EXPECT_EQ(Floating(), c.floating);
        EXPECT_EQ(Heard(ear), c.heard);
        EXPECT_EQ(Effects(knight), c.effects);
        // The product is written out term by term, but it is the same (amount + extra) * percent.
        // The card shows it even when it is 0 or less and the cast does nothing.
        EXPECT_EQ(Number(Value(face[1])), c.amount * c.percent + c.extra * c.percent) << "the card shows what is scaled";
    }
}

// Two casts a second apart: one buff, the times added, one point of dodge; hits miss until the
// dodge runs out, and the point goes with the buff.
TEST_F(DefenceSpells, DodgeLengthensOneBuffAndMakesEveryHitMissForItsTime) {
    const Value hero = Hero(40, 5, kIdle);
    const Value rat = Join("rat", 20, 4, kIdle, "Evil");
    Spell(hero, v<"Dodge">).Call(v<"Play">, 2);
    // One of the two seconds runs off before the second cast, so the times add up to 1 + 2 = 3.
    // SetTime is raised to the same 3.
    Frames(60);
    Spell(hero, v<"Dodge">).Call(v<"Play">, 2);
    const Value dodge = BuffNamed(hero, "Dodge");
    EXPECT_EQ(CountNamed(hero, "Dodge"), 1);
    EXPECT_NEAR(Number(dodge[v<"Time">]), 3, 1e-9);
    EXPECT_NEAR(Number(dodge[v<"SetTime">]), 3, 1e-9);
    // Two casts must leave a single point. If each added one, the end of the one buff would have
    // to take both away again before hits could land.
    EXPECT_EQ(Stat(hero, v<"Dodge">), 1);
    EXPECT_EQ(Effects(hero), "576") << "one looping effect, not one a cast";
    rat.Call(v<"Attack">, hero, false);
    EXPECT_EQ(Hp(hero), 40) << "dodged";
    Frames(30);
    EXPECT_EQ(Shown(dodge.Call(v<"GetDrawVar">)), "[728,17,3]") << "2.5 seconds left, shown whole";
    // With the 30 frames above this makes 179 of the 180 that 3 seconds last; the next frame ends
    // the dodge.
    Frames(149);
    EXPECT_EQ(Stat(hero, v<"Dodge">), 1) << "a frame before the end";
    Frames(1);
    EXPECT_EQ(BuffNamed(hero, "Dodge"), Value(noone));
    EXPECT_EQ(Stat(hero, v<"Dodge">), 0);
    rat.Call(v<"Attack">, hero, false);
    EXPECT_EQ(Hp(hero), 36);
    // A later cast makes a new buff.
    Spell(hero, v<"Dodge">).Call(v<"Play">, 1);
    EXPECT_EQ(CountNamed(hero, "Dodge"), 1);
    EXPECT_EQ(Stat(hero, v<"Dodge">), 1);
}

TEST_F(DefenceSpells, DodgeTimesThatLastTheFightOrForGood) {
    struct Case {
        double time;
        bool afterAMinute, afterTheFight;
    };
    // 9998 outlasts the minute but goes with the fight, while 9999 and -1 outlast both. The plain
    // 2 seconds are over long before the 3600 frames have run.
    for (const Case& c : {Case{9998, true, false}, Case{9999, true, true}, Case{-1, true, true}, Case{2, false, false}}) {
        SCOPED_TRACE(c.time);
        const Value hero = Join("hero", 40, 5, kIdle);
        Spell(hero, v<"Dodge">).Call(v<"Play">, c.time);
        Frames(60 * 60);
        EXPECT_EQ(Stat(hero, v<"Dodge">) == 1, c.afterAMinute);
        EndFight();
        EXPECT_EQ(Stat(hero, v<"Dodge">) == 1, c.afterTheFight);
        EXPECT_EQ(BuffNamed(hero, "Dodge") != Value(noone), c.afterTheFight);
    }
}

TEST_F(DefenceSpells, DodgeIsScaledByTheDodgeStatOnTheCardAndInPlay) {
    const Value hero = Join("hero", 40, 5, kIdle);
    Value dodge = StatOf(hero, v<"Dodge">);
    // The time is scaled the way armour is: (2 + 1) * 2 = 6, on the card as well as on the buff.
    dodge[v<"ExtraAdd">] = 1;
    dodge[v<"PercentAdd">] = 2;
    EXPECT_EQ(Shown(Spell(hero, v<"Dodge">).Call(v<"GetDrawVar">, 2)), "[16,6]");
    Spell(hero, v<"Dodge">).Call(v<"Play">, 2);
    EXPECT_EQ(Number(BuffNamed(hero, "Dodge")[v<"Time">]), 6);
    EXPECT_EQ(Text(Spell(hero, v<"Dodge">).Call(v<"Text">)), "Dodge\n");
}

TEST_F(DefenceSpells, BlockAddsToOneBuffThatGoesWithTheLastBlockOrTheFight) {
    struct Case {
        const char* name;
        std::vector<Value> casts;
        double block;
        const char* heard;
        const char* effects;
    };
    // An undefined amount counts as 1, while 0 is taken as it is. GetBuff is heard when the buff
    // is made, SpellBlock at every cast, so two casts give one of the former and two of the
    // latter.
    const Case cases[] = {
        {"one block by default", {Value()}, 1, "GetBuff(Block);SpellBlock(Block);", "1293"},
        {"casts add up on one buff", {3, 2}, 5, "GetBuff(Block);SpellBlock(Block);SpellBlock(Block);", "1293,1293"},
        {"0 still makes the buff and tells it", {0}, 0, "GetBuff(Block);SpellBlock(Block);", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value knight = Join("knight", 40, 5, kIdle);
        const Value ear = Ear(knight);
        for (const Value& amount : c.casts) Spell(knight, v<"Block">).Call(v<"Play">, amount);
        EXPECT_EQ(Stat(knight, v<"Block">), c.block);
        EXPECT_EQ(CountNamed(knight, "Block"), 1);
        EXPECT_EQ(Heard(ear), c.heard);
        EXPECT_EQ(Effects(knight), c.effects);
        // The update comes after the checks on the cast itself, since in the case of 0 the buff
        // exists only until then.
        Frames(1);
        EXPECT_EQ(CountNamed(knight, "Block"), c.block > 0 ? 1 : 0) << "a buff without block goes at the next update";
    }
}

TEST_F(DefenceSpells, BlockAbsorbsWholeHitsAndIsGoneAfterTheFight) {
    const Value knight = Join("knight", 40, 5, kIdle);
    const Value rat = Join("rat", 20, 9, kIdle, "Evil");
    Spell(knight, v<"Block">).Call(v<"Play">, 5);
    // One point of block takes the whole blow of 9, so 5 becomes 4 and no hit points are lost.
    rat.Call(v<"Attack">, knight, false);
    EXPECT_EQ(Hp(knight), 40);
    EXPECT_EQ(Stat(knight, v<"Block">), 4);
    EXPECT_EQ(Shown(BuffNamed(knight, "Block").Call(v<"GetDrawVar">)), "[728,27,4]");
    EndFight();
    EXPECT_EQ(Stat(knight, v<"Block">), 0);
    EXPECT_EQ(BuffNamed(knight, "Block"), Value(noone));
    // Used up in the fight: the buff goes at the next update.
    Spell(knight, v<"Block">).Call(v<"Play">);
    rat.Call(v<"Attack">, knight, false);
    Frames(1);
    EXPECT_EQ(BuffNamed(knight, "Block"), Value(noone));
    EXPECT_EQ(Shown(Spell(knight, v<"Block">).Call(v<"GetDrawVar">)), "[28,1]");
}

TEST_F(DefenceSpells, RebirthBringsTheDeadBackAndGivesTheHeroDodge) {
    struct Case {
        bool hero;
        bool stillListed;  // reborn before the fight's update took it out
    };
    // The first two cases are reborn after the update has moved them out of the fighters, the
    // third while it is still in that list. Both ways must end with the fighter listed once.
    for (const Case& c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(std::string(c.hero ? "hero" : "enemy") + (c.stillListed ? ", still listed" : ""));
        const Value hero = Hero(40, 5, kIdle);
        const Value rat = Join("rat", 30, 5, kIdle, "Evil");
        const Value dead = c.hero ? hero : rat;
        StatOf(dead, v<"Hp">).Call(v<"Set">, 0);
        if (!c.stillListed) {
            Frames(1);
            // An ASSERT and not an EXPECT: if the dead fighter were still listed, the rest would
            // test the other case under this one's name.
            ASSERT_EQ(Value(Fight()[v<"Fighters">]).Call(v<"FindIndex">, dead), Value(-1));
        } else {
            // Died is called by hand and no frame is run, so the fighter is dead but the update
            // has not yet taken it out.
            dead.Call(v<"Died">);
        }
        Spell(dead, v<"Rebirth">).Call(v<"Play">, 500);
        EXPECT_FALSE(Value(dead[v<"IsDead">]).AsBool());
        // 500 is far above the largest hit points of either fighter, which makes the cap visible:
        // the next update brings it down to 40 for the hero and 30 for the rat.
        EXPECT_EQ(Hp(dead), 500) << "unscaled and uncapped until the next update";
        EXPECT_EQ(Value(Fight()[v<"Deads">]).Call(v<"FindIndex">, dead), Value(-1));
        const Value fighters = Fight()[v<"Fighters">];
        int32_t listed = 0;
        // Counts the entries instead of looking for one, because FindIndex would not notice a
        // fighter that was added a second time.
        for (Value f : fighters.Call(v<"GetArray">).Elements()) listed += f == dead;
        EXPECT_EQ(listed, 1);
        const Value side = c.hero ? Value(Fight()[v<"Buddies">]) : Value(Fight()[v<"Enemies">]);
        EXPECT_NE(side.Call(v<"FindIndex">, dead), Value(-1));
        EXPECT_EQ(Text(Value(dead[v<"Draw">])[v<"State">]), "Fight");
        EXPECT_EQ(BuffNamed(dead, "Dodge") != Value(noone), c.hero);
        if (c.hero) {
            EXPECT_EQ(Number(BuffNamed(dead, "Dodge")[v<"Time">]), 2);
        }
        Frames(1);
        EXPECT_EQ(Hp(dead), c.hero ? 40 : 30) << "capped at the next update";
        EndFight();
        // The lists are emptied by hand so that the next case starts without the fighters of this
        // one.
        Value(Fight()[v<"Fighters">]).Call(v<"Clear">);
        Value(Fight()[v<"Buddies">]).Call(v<"Clear">);
        Value(Fight()[v<"Enemies">]).Call(v<"Clear">);
    }
    // A living fighter is not changed.
    const Value rat = Join("rat", 30, 5, kIdle, "Evil");
    // The call must leave no trace on a fighter that is not dead: neither the 20 nor an effect
    // shows up.
    Spell(rat, v<"Rebirth">).Call(v<"Play">, 20);
    EXPECT_EQ(Hp(rat), 30);
    EXPECT_EQ(Effects(rat), "");
}

}  // namespace defence_spells_test
}  // namespace game_test
