// The spell book's attack spell and the attack box, over a fighter stand-in whose attack routine
// records each blow and whose attack stat answers a fixed figure.
#include <string>
#include <vector>

#include "tests/game/test_world.h"

namespace game_test {
namespace attack_spell_test {

using namespace zvs;

// "attacker>target random" for each blow.
std::vector<std::string>& Blows() {
    // The list is a function-local static, so it is built on first use and shared by the whole
    // file. Blows of one test would still be there in the next if SetUp did not clear them.
    static std::vector<std::string> blows;
    return blows;
}
// The converted text is kept in a local because Chars() points into it and must stay valid until
// the std::string is built. A null pointer becomes the empty string.
std::string TextOf(const Value& value) {
    const Value text = value.String();
    return text.Chars() ? text.Chars() : "";
}

// The attack stat: Figure, plus 1000 when asked with the random part.
ZVS_CONSTRUCTOR(SpellTestAttackStat) { self[v<"Figure">] = 10; }
// A missing argument counts as false. With Figure 10 the answer is 10 when called bare or with
// false and 1010 with true, so a test can tell from the number alone whether the random part was
// asked for.
ZVS_METHOD(SpellTestAttackStat, GetCalculated) {
    return Value(self[v<"Figure">]) + (Arg(0).IsUndefined() || !Arg(0).AsBool() ? 0 : 1000);
}

// SpellTestFighter(name, side): its components made in the order a fighter makes them.
ZVS_CONSTRUCTOR(SpellTestFighter) {
    self[v<"Name">] = Arg(0);
    self[v<"Side">] = Arg(1);
    self[v<"Target">] = noone;
    self[v<"Stat">] = Struct({{v<"Attack">, New(script<"SpellTestAttackStat">)}});
    self[v<"Spell">] = New(script<"FighterSpells">);
    self[v<"AttackBox">] = New(script<"StructAttackBox">);
}
// Only the call is recorded and no fighter loses health. A target that is no struct is written as
// its plain text, so a blow at noone would show up in the list instead of failing here.
ZVS_METHOD(SpellTestFighter, Attack) {
    const Value target = Arg(0);
    Blows().push_back(TextOf(self[v<"Name">]) + ">" + (target.IsStruct() ? TextOf(target[v<"Name">]) : TextOf(target)) + " " +
                      TextOf(Arg(1)));
}

class AttackSpellTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        Blows().clear();
    }
    Value Fighter(const char* name, const char* side = "Good") { return New(script<"SpellTestFighter">, name, side); }
    static Value AttackSpell(const Value& fighter) { return Value(Value(fighter[v<"Spell">])[v<"Attack">]); }
    // Reading also empties the list, so each check sees just the blows made since the previous
    // one. No blows give "".
    static std::string Heard() {
        std::string out;
        for (size_t i = 0; i < Blows().size(); ++i) out += (i ? " " : "") + Blows()[i];
        Blows().clear();
        return out;
    }
};

TEST_F(AttackSpellTest, PlayHandsEachBlowToTheCastersAttack) {
    Value hero = Fighter("hero");
    const Value goblin = Fighter("goblin", "Evil");
    const Value rat = Fighter("rat", "Evil");
    // The rows without a target of their own fall back on this goblin, while the others name the
    // rat, so the recorded name shows which road was taken.
    hero[v<"Target">] = goblin;
    struct Case {
        const char* name;
        std::vector<Value> args;
        const char* blows;
    };
    const Case cases[] = {
        {"no arguments: one random blow at the target", {}, "hero>goblin 1"},
        {"three fixed blows at another", {rat, 3, false}, "hero>rat 0 hero>rat 0 hero>rat 0"},
        {"an undefined target is the caster's", {Value(), 2}, "hero>goblin 1 hero>goblin 1"},
        {"a count of 0 makes none", {rat, 0}, ""},
        {"a negative count makes none", {rat, -2}, ""},
        {"a fractional count is truncated", {rat, 2.9}, "hero>rat 1 hero>rat 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value spell = AttackSpell(hero);
        // The argument count matters, since a left-out argument is itself under test. Rows must
        // have none, two or three arguments: a row with one would land in the default branch and
        // index past its vector.
        switch (c.args.size()) {
            case 0: spell.Call(v<"Play">); break;
            case 2: spell.Call(v<"Play">, c.args[0], c.args[1]); break;
            default: spell.Call(v<"Play">, c.args[0], c.args[1], c.args[2]); break;
        }
        EXPECT_EQ(Heard(), c.blows);
    }
}

TEST_F(AttackSpellTest, EachBookHasItsOwnSpellsActingForItsFighter) {
    const Value a = Fighter("a");
    const Value b = Fighter("b");
    // Compares object identity: two books that shared one spell object would have it act for only
    // one of the fighters.
    EXPECT_NE(AttackSpell(a).Raw().obj, AttackSpell(b).Raw().obj);
    EXPECT_EQ(Value(AttackSpell(a)[v<"Fighter">]), a);
    EXPECT_EQ(Value(Value(a[v<"Spell">])[v<"Fighter">]), a);
    // Methods bound to the spell: a Play taken out of its spell still acts for its caster.
    const Value play = AttackSpell(b)[v<"Play">];
    // Here a is the target argument, not the caster. The count is left out, which gives one random
    // blow.
    top->Invoke(play, a);
    EXPECT_EQ(Heard(), "b>a 1");
}

TEST_F(AttackSpellTest, GetDrawVarShowsTheFixedFigureTimesTheCount) {
    const Value hero = Fighter("hero");
    struct Case {
        std::vector<Value> args;
        double figure;
    };
    // The figure is 10 times the count, so 2 gives 20 and 3 gives 30. Asking the stat for its
    // random part would give 1010 for the first row. The target argument, undefined or the hero,
    // does not change the result.
    const Case cases[] = {{{}, 10}, {{Value(), 2}, 20}, {{hero, 3}, 30}};
    for (const Case& c : cases) {
        const Value pair = c.args.empty() ? AttackSpell(hero).Call(v<"GetDrawVar">)
                                          : AttackSpell(hero).Call(v<"GetDrawVar">, c.args[0], c.args[1]);
        ASSERT_EQ(pair.Length(), 2);
        EXPECT_EQ(pair[0], Value(2));
        EXPECT_EQ(pair[1], Value(c.figure));
    }
    EXPECT_EQ(Heard(), "") << "a card face makes no blow";
}

TEST_F(AttackSpellTest, AttackBoxStrikesTheTargetOfTheMomentAndShowsItsFigure) {
    Value hero = Fighter("hero");
    Value goblin = Fighter("goblin", "Evil");
    const Value rat = Fighter("rat", "Evil");
    hero[v<"Target">] = goblin;
    goblin[v<"Target">] = hero;
    Value(hero[v<"AttackBox">]).Call(v<"Attack">);
    // The target changes between two calls on the same box, so a box that had stored its target
    // earlier would strike the goblin twice.
    hero[v<"Target">] = rat;
    Value(hero[v<"AttackBox">]).Call(v<"Attack">);
    EXPECT_EQ(Heard(), "hero>goblin 1 hero>rat 1");

    Value heroBox = hero[v<"AttackBox">];
    Value goblinBox = goblin[v<"AttackBox">];
    EXPECT_EQ(Value(heroBox[v<"Sprite">]), Value(539));
    // Index and Number are read after Update, which refreshes them. The Good hero's box gives
    // index 0 and the Evil goblin's gives 1.
    heroBox.Call(v<"Update">);
    goblinBox.Call(v<"Update">);
    EXPECT_EQ(Value(heroBox[v<"Index">]), Value(0));
    EXPECT_EQ(Value(goblinBox[v<"Index">]), Value(1));
    EXPECT_EQ(Value(heroBox[v<"Number">]), Value(1010)) << "with the random part";
    // The number follows the target's change at the next Update (here: a stronger stat).
    Value(Value(goblin[v<"Stat">])[v<"Attack">])[v<"Figure">] = 15;
    // The goblin's box takes its number from the goblin's own stat: 15 plus 1000 gives 1015, while
    // the goblin's target, the hero, still has 10.
    goblinBox.Call(v<"Update">);
    EXPECT_EQ(Value(goblinBox[v<"Number">]), Value(1015));
}

}  // namespace attack_spell_test
}  // namespace game_test
