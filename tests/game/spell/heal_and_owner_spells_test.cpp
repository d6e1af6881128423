// The heal spell and the spells that act on their owner alone (self-harm, level up and down,
// gold earned), cast from real spell books of real fighters in a fight's surroundings: the heal
// listeners are a recorder on the caster's heal list, the sounds and floating numbers are those
// the stand-ins and the foreground object hold.
#include <string>
#include <vector>

#include "tests/game/fighter/fight_world.h"

namespace game_test {
namespace heal_and_owner_spells_test {

using namespace zvs;

// A buff-like listener of the heal event: "heal <healed> <amount>;" on the global call record.
ZVS_CONSTRUCTOR(SpellTestHealListener) {}
// Appends to the same string as the recorded sounds, so one comparison with "heal 10 15;sound
// 126;" checks both amounts and that the listeners are told before the sound plays.
ZVS_METHOD(SpellTestHealListener, Heal) {
    Obj global(GlobalStruct_Get());
    global[v<"test_calls">] = Value(global[v<"test_calls">]) + Value("heal ") + Value(Arg(0)).String() + Value(" ") +
                              Value(Arg(1)).String() + Value(";");
}

// A held buff by its name alone, enough for FindByName.
ZVS_CONSTRUCTOR(SpellTestNamedBuff) { self[v<"Name">] = Arg(0); }

// The tests make fighters with Caster, cast through Spell and then read the stats, the call record
// (Calls), the foreground's list (Numbers) and the fighter's effect list (Effects). Gold, the call
// record and the floating numbers belong to no single fighter, so a loop over cases has to reset
// the ones it checks.
class OwnerSpells : public FightWorld {
protected:
    void SetUp() override {
        FightWorld::SetUp();
        ClearCalls();
    }
    // A fighter at hp of maxHp hit points.
    Value Caster(const char* name, double hp, double maxHp, const char* side = "Good") {
        // maxHp goes in as the fighter's hit points, which sets the maximum as well; only then is
        // Hp lowered, so Caster("hero", 30, 40) leaves 10 points of room to heal.
        Value fighter = Fighter(name, maxHp, 5, 1, side);
        StatOf(fighter, v<"Hp">).Call(v<"Set">, hp);
        return fighter;
    }
    static Value Spell(const Value& fighter, const VarName& name) { return Value(Value(fighter[v<"Spell">])[name]); }
    void ListenToHeals(const Value& fighter) {
        const Value listener = New(script<"SpellTestHealListener">);
        Value(Value(fighter[v<"Buffs">])[v<"ListHeal">]).Call(v<"Add">, listener);
    }
    static int32_t Effects(const Value& fighter) {
        return Value(Value(Value(fighter[v<"Draw">])[v<"ListEffects">]).Call(v<"Length">)).AsInt32();
    }
    // The floating numbers shown so far: "text colour outline;" each.
    static std::string Numbers() {
        // Reads the list without emptying it, so numbers from an earlier cast stay in the answer
        // until the caller clears ListUpdate.
        std::string out;
        const Value shown = Value(Instance(7)[v<"ListUpdate">]).Call(v<"GetArray">);
        for (int32_t i = 0; i < shown.Length(); ++i) {
            const Value n = shown[i];
            out += Text(n[v<"Text">]) + " " + Text(n[v<"Color">]) + " " + Text(n[v<"ColorOutline">]) + ";";
        }
        return out;
    }
    static std::string Text(const Value& value) {
        // The string value is kept in a local while Chars() is read from it; a null pointer
        // becomes "", since std::string may not be built from one.
        const Value text = value.String();
        return text.Chars() ? text.Chars() : "";
    }
    static double Gold() { return Obj{GlobalStruct_Get()}[v<"Gold">].AsReal(); }
    static void SetGold(double gold) { Obj{GlobalStruct_Get()}[v<"Gold">] = gold; }
};


// Play floors a negative amount at 0, works out (amount + ExtraAdd) x PercentAdd and then caps the
// result by the room left. With 10, 2 and 1.5 that is 18, taking 10 hit points to 28; with -5 it
// is (0 + 2) x 1.5 = 3, whereas flooring after scaling would give 0.
TEST_F(OwnerSpells, HealRestoresUpToTheMaximumAndTellsTheScaledAmountAsked) {
    struct Case {
        const char* name;
        double hp;
        double extra, percent;  // the heal stat's modifiers
        Value amount;
        // What was really restored, which Play returns. The listener also gets the scaled amount
        // before the cap, and the floating number shows it: at 30 of 40, a heal of 15 returns 10,
        // is heard as "heal 10 15;" and floats as 15.
        double healed, hpAfter;
        const char* heard;    // heal listener and sounds, in order
        const char* numbers;  // floating numbers
        int effects;
    };
    const Case cases[] = {
        {"capped at the maximum", 30, 0, 1, 15, 10, 40, "heal 10 15;sound 126;", "15 9371585 3943216;", 1},
        {"a negative amount heals 0 but still shows and tells", 30, 0, 1, -5, 0, 30, "heal 0 0;sound 126;",
         "0 9371585 3943216;", 1},
        {"scaled by the heal stat before use", 10, 2, 1.5, 10, 18, 28, "heal 18 18;sound 126;", "18 9371585 3943216;", 1},
        {"a negative amount is floored before scaling", 10, 2, 1.5, -5, 3, 13, "heal 3 3;sound 126;", "3 9371585 3943216;", 1},
        {"a fighter at 0 hit points is not healed, shown or told", 0, 0, 1, 10, 0, 0, "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value hero = Caster("hero", c.hp, 40);
        ListenToHeals(hero);
        Value heal = StatOf(hero, v<"Heal">);
        heal[v<"ExtraAdd">] = c.extra;
        heal[v<"PercentAdd">] = c.percent;
        ClearCalls();
        // The foreground is the same for all cases, so without this the second case would find the
        // first one's number before its own.
        Value(Instance(7)[v<"ListUpdate">]).Call(v<"Clear">);
        const Value healed = Spell(hero, v<"Heal">).Call(v<"Play">, c.amount);
        EXPECT_EQ(healed.AsReal(), c.healed);
        EXPECT_EQ(StatOf(hero, v<"Hp">).Call(v<"Get">).AsReal(), c.hpAfter);
        EXPECT_EQ(Calls(), c.heard);
        EXPECT_EQ(Numbers(), c.numbers);
        EXPECT_EQ(Effects(hero), c.effects);
    }
}

TEST_F(OwnerSpells, HealCardFaceShowsTheScaledAmountAndChangesNothing) {
    const Value hero = Caster("hero", 30, 40);
    Value heal = StatOf(hero, v<"Heal">);
    heal[v<"ExtraAdd">] = 2;
    struct Case {
        double amount, shown;
    };
    // The face adds the modifier without the floor that Play applies, so -5 shows as -5 + 2 = -3,
    // though casting -5 here would restore 2.
    for (const Case& c : {Case{10, 12}, Case{-5, -3}, Case{0, 2}}) {
        const Value pair = Spell(hero, v<"Heal">).Call(v<"GetDrawVar">, c.amount);
        ASSERT_EQ(pair.Length(), 2);
        EXPECT_EQ(pair[0], Value(18));
        EXPECT_EQ(pair[1].AsReal(), c.shown) << c.amount;
    }
    EXPECT_EQ(StatOf(hero, v<"Hp">).Call(v<"Get">).AsReal(), 30);
    EXPECT_EQ(Effects(hero), 0);
}

// Life steal goes through the real heal spell: it heals by the blow before the target's defences.
TEST_F(OwnerSpells, LifestealHealsTheAttackerThroughTheHealSpell) {
    // The blow of 8 times Lifesteal 0.5 gives a heal of 4, from 20 to 24, well under the maximum
    // of 40, so the cap plays no part in the result.
    const Value hero = Caster("hero", 20, 40);
    const Value rat = Caster("rat", 30, 30, "Evil");
    ListenToHeals(hero);
    StatOf(hero, v<"Attack">).Call(v<"Set">, 8);
    StatOf(hero, v<"Lifesteal">).Call(v<"Set">, 0.5);
    // With Dodge the whole blow misses, so the heal of 4 cannot have been worked out from hit
    // points the rat lost.
    StatOf(rat, v<"Dodge">).Call(v<"Set">, 1);
    ClearCalls();
    hero.Call(v<"Attack">, rat, false);
    EXPECT_EQ(StatOf(hero, v<"Hp">).Call(v<"Get">).AsReal(), 24);
    EXPECT_NE(Calls().find("heal 4 4;"), std::string::npos) << Calls();
    EXPECT_EQ(StatOf(rat, v<"Hp">).Call(v<"Get">).AsReal(), 30) << "the rat dodged";
    EXPECT_EQ(StatOf(hero, v<"Lifesteal">).Call(v<"Get">).AsReal(), 0) << "spent by the blow";
}

TEST_F(OwnerSpells, EarnAddsGoldScaledByTheGoldEarningStatUnrounded) {
    struct Case {
        double earnStat, amount, gold;
    };
    // The gain is amount x GoldEarn with no rounding: 1.5 x 0.5 adds 0.75, and the stat can shrink
    // a gain as well as raise it.
    for (const Case& c : {Case{1, 10, 10}, Case{1.5, 10, 15}, Case{0.5, 10, 5}, Case{0.5, 1.5, 0.75}}) {
        const Value hero = Caster("hero", 40, 40);
        StatOf(hero, v<"GoldEarn">).Call(v<"Set">, c.earnStat);
        // Gold is global and would otherwise carry the previous case's gain into this one.
        SetGold(0);
        ClearCalls();
        Spell(hero, v<"Earn">).Call(v<"Play">, c.amount);
        EXPECT_DOUBLE_EQ(Gold(), c.gold) << c.earnStat << " x " << c.amount;
        EXPECT_EQ(Calls(), "") << "no effect, no sound";
        EXPECT_EQ(Effects(hero), 0);
    }
    // Gold already held is added to.
    const Value hero = Caster("hero", 40, 40);
    SetGold(7);
    Spell(hero, v<"Earn">).Call(v<"Play">, 3);
    EXPECT_EQ(Gold(), 10);
}

TEST_F(OwnerSpells, SelfHurtGoesThroughTheOwnersWholeDamageRoad) {
    struct Case {
        const char* name;
        const VarName* defence;  // a defence stat set to 1 first, or none
        double damage, hpAfter, blockAfter;
    };
    // A Block of 1 stops the whole blow of 7, not one point of it, and ends at 0. Without a
    // defence 40 - 7 leaves 33, and 50 against 40 stops at 0 instead of -10.
    const Case cases[] = {
        {"plain damage", nullptr, 7, 33, 0},
        {"dodged", &v<"Dodge">, 7, 40, 0},
        {"blocked, spending the block", &v<"Block">, 7, 40, 0},
        {"deadly", nullptr, 50, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value hero = Caster("hero", 40, 40);
        if (c.defence) StatOf(hero, *c.defence).Call(v<"Set">, 1);
        Spell(hero, v<"SelfHurt">).Call(v<"Play">, c.damage);
        EXPECT_EQ(StatOf(hero, v<"Hp">).Call(v<"Get">).AsReal(), c.hpAfter);
        EXPECT_EQ(StatOf(hero, v<"Block">).Call(v<"Get">).AsReal(), c.blockAfter);
    }
    // The card face: the damage times the vulnerability, a fraction kept.
    const Value hero = Caster("hero", 40, 40);
    StatOf(hero, v<"Vulnerability">).Call(v<"Set">, 1.5);
    for (const auto& [damage, shown] : {std::pair{4.0, 6.0}, std::pair{3.0, 4.5}}) {
        const Value pair = Spell(hero, v<"SelfHurt">).Call(v<"GetDrawVar">, damage);
        EXPECT_EQ(pair[0], Value(24));
        EXPECT_EQ(pair[1].AsReal(), shown);
    }
    EXPECT_EQ(StatOf(hero, v<"Hp">).Call(v<"Get">).AsReal(), 40);
}

// LvlUp adds amount + ExtraAdd, LvlDown subtracts the bare amount and stops at 0, and for both a
// missing amount counts as 1. With ExtraAdd 1, up from 0 gives 0 + 1 + 1 = 2, while down from 3
// gives 3 - 1 = 2.
TEST_F(OwnerSpells, LevelGainsAreScaledLossesAreNotAndTheHeroCanForbidLosses) {
    struct Case {
        const char* name;
        bool up;
        double extra;  // the level stat's ExtraAdd
        double start;
        Value amount;
        bool forbidden;  // the hero carries "CantReducePetLvl"
        double level;
        const char* sounds;
        int effects;
    };
    const Case cases[] = {
        {"up by 1 by default", true, 0, 0, Value(), false, 1, "sound 126;", 1},
        {"up, scaled by ExtraAdd", true, 1, 0, Value(), false, 2, "sound 126;", 1},
        {"up by an amount", true, 0, 2, 3, false, 5, "sound 126;", 1},
        {"up even when losses are forbidden", true, 0, 2, 1, true, 3, "sound 126;", 1},
        {"down by 1 whatever ExtraAdd", false, 1, 3, Value(), false, 2, "sound 23;", 1},
        {"down from 0 stays 0 and still shows", false, 0, 0, Value(), false, 0, "sound 23;", 1},
        {"down past 0 stops at 0", false, 0, 5, 9, false, 0, "sound 23;", 1},
        {"down forbidden: nothing at all", false, 0, 5, 2, true, 5, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value hero = Caster("hero", 40, 40);
        // The forbidding buff is looked for on the fight's Hero, not on the pet that loses the
        // level. A new hero in each case also keeps the marker of the fourth case from forbidding
        // the losses in the cases after it.
        Value(2)[v<"Hero">] = hero;
        if (c.forbidden) {
            const Value marker = New(script<"SpellTestNamedBuff">, "CantReducePetLvl");
            Value(Value(hero[v<"Buffs">])[v<"ListActive">]).Call(v<"Add">, marker);
        }
        const Value pet = Caster("pet", 10, 10);
        Value lvl = StatOf(pet, v<"Lvl">);
        lvl.Call(v<"Set">, c.start);
        lvl[v<"ExtraAdd">] = c.extra;
        ClearCalls();
        if (c.up)
            Spell(pet, v<"LvlUp">).Call(v<"Play">, c.amount);
        else
            Spell(pet, v<"LvlDown">).Call(v<"Play">, c.amount);
        EXPECT_EQ(lvl.Call(v<"Get">).AsReal(), c.level);
        EXPECT_EQ(Calls(), c.sounds);
        EXPECT_EQ(Effects(pet), c.effects);
    }
}

TEST_F(OwnerSpells, LevelCardFacesShowTheScaledAmount) {
    const Value pet = Caster("pet", 10, 10);
    Value lvl = StatOf(pet, v<"Lvl">);
    lvl[v<"ExtraAdd">] = 1;
    struct Case {
        const VarName* spell;
        Value amount;
        int icon;
        double shown;
    };
    // A missing amount counts as 1 on a face too, so with ExtraAdd 1 both spells show 2 for it;
    // given 3, LvlUp shows 4.
    const Case cases[] = {{&v<"LvlUp">, Value(), 21, 2}, {&v<"LvlUp">, 3, 21, 4}, {&v<"LvlDown">, Value(), 22, 2}, {&v<"LvlDown">, 2, 22, 3}};
    for (const Case& c : cases) {
        const Value pair = Spell(pet, *c.spell).Call(v<"GetDrawVar">, c.amount);
        EXPECT_EQ(pair[0], Value(c.icon));
        EXPECT_EQ(pair[1].AsReal(), c.shown);
    }
    EXPECT_EQ(lvl.Call(v<"Get">).AsReal(), 0) << "a card face changes nothing";
}

TEST_F(OwnerSpells, EveryBookHasItsOwnSpellsForItsFighter) {
    const Value a = Caster("a", 10, 10);
    const Value b = Caster("b", 10, 10);
    const VarName* names[] = {&v<"Heal">, &v<"SelfHurt">, &v<"LvlUp">, &v<"LvlDown">, &v<"Earn">};
    for (const VarName* name : names) {
        // Compares the objects themselves, so two alike but separate spells pass and one spell
        // shared by both books fails.
        EXPECT_NE(Spell(a, *name).Raw().obj, Spell(b, *name).Raw().obj);
        EXPECT_EQ(Value(Spell(a, *name)[v<"Fighter">]), a);
    }
}

}  // namespace heal_and_owner_spells_test
}  // namespace game_test
