// The knight's artifacts, each made from its artifact catalogue entry and held by a hero in a
// fight: its numbers and texts, and what it does on the events it answers, fight after fight.
#include <string>

#include "tests/game/artifact/artifact_world.h"

namespace game_test {
namespace knight_artifacts_test {

using namespace zvs;

constexpr double kIdle = 100;

class KnightArtifacts : public ArtifactWorld {
protected:
    void SetUp() override {
        SpellWorld::SetUp();
        if (HasFatalFailure()) return;
        SetUpCatalogueAndHero(50, kIdle);
        ClearCalls();
    }
    // The fight controller's end: the hero's side loses its armour, then the fight-end buffs hear.
    void EndFightDisarmed() {
        StatOf(hero.Get(), v<"Armor">).Call(v<"Set">, 0);
        EndFight();
    }
};

// Each entry makes its artifact: the type, the text with its numbers, the stats text, no icon
// number; the catalogue's own numbers, which need not match the item's.
TEST_F(KnightArtifacts, EachEntryMakesItsArtifactWithItsNumbersAndTexts) {
    struct Case {
        const char* member;
        const char* item;
        const char* text;  // after the heading line
        const char* stats;
        const char* catalogue;
    };
    const Case cases[] = {
        {"KnightHpRegen", "ArtifactHpRegen", "HpRegen1 20 HpRegen2", "", "[20]"},
        {"KnightCritChance", "ArtifactCritChance", "CritChance1 50 CritChance2", "Crit1 100 Crit2\n", "[30]"},
        {"KnightBlockMark", "ArtifactBlockMark", "BlockMark", "Blocking\nMark1 25 Mark2\n", "[]"},
        {"KnightExtraMark", "ArtifactExtraMark", "ExtraMark1 50 ExtraMark2", "Mark1 25 Mark2\n", "[50]"},
        {"KnightIncreaseArmor", "ArtifactIncreaseArmor", "IncreaseArmor1 100 IncreaseArmor2", "", "[100]"},
        {"KnightSaveArmor", "ArtifactSaveArmor", "SaveArmor", "", "[]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const Value constructor = ScriptByName(c.item);
        ASSERT_TRUE(constructor.IsMethod());
        const Value entry = Entry(c.member);
        ASSERT_TRUE(Value(entry[v<"Artifact">]).IsMethod()) << "no longer refused by name";
        const Value artifact = Make(c.member);
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, artifact, constructor).AsBool());
        EXPECT_TRUE(artifact.IsInstanceof(script<"StructArtifact">));
        EXPECT_TRUE(Value(artifact[v<"Hero">]) == hero.Get());
        EXPECT_EQ(Text(artifact.Call(v<"Text">)), std::string("Artifact\n") + c.text);
        EXPECT_EQ(Text(artifact.Call(v<"TextStats">)), c.stats);
        EXPECT_EQ(Number(artifact.Call(v<"Stat">)), noone);
        EXPECT_EQ(Shown(entry[v<"TextNumber">]), c.catalogue);
    }
}

// The buff starts on equipping whatever Activated says, except for the stronger marks, which keep
// the base rule.
TEST_F(KnightArtifacts, AllButTheMarkArtifactStartEvenWhenMarkedActivated) {
    struct Case {
        const char* member;
        bool started;
    };
    const Case cases[] = {{"KnightHpRegen", true},       {"KnightCritChance", true},    {"KnightBlockMark", true},
                          {"KnightIncreaseArmor", true}, {"KnightSaveArmor", true},     {"KnightExtraMark", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        Value artifact = Make(c.member);
        artifact[v<"Activated">] = true;
        artifact.Call(v<"Equip">);
        const Value buff = artifact[v<"ArtifactBuff">];
        EXPECT_EQ(Value(buff[v<"Owner">]) == hero.Get(), c.started);
    }
}

// A fifth of the maximum after every fight, to the nearest whole number (halves to even), before
// the heal stat; a hero at 0 health is not healed; the maximum is read at each fight's end.
TEST_F(KnightArtifacts, TheStartingArtifactHealsAFifthAfterEveryFight) {
    Hold("KnightHpRegen");
    struct Case {
        double maxHp, heal, healed;
    };
    const Case cases[] = {{50, 1, 10}, {47, 1, 9}, {50, 2, 20}, {52.5, 1, 10}, {57.5, 1, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxHp);
        StatOf(hero.Get(), v<"MaxHp">).Call(v<"Set">, c.maxHp);
        StatOf(hero.Get(), v<"Heal">)[v<"PercentAdd">] = c.heal;
        StatOf(hero.Get(), v<"Hp">).Call(v<"Set">, 5);
        EndFight();
        EXPECT_EQ(Hp(hero.Get()), 5 + c.healed);
    }
    StatOf(hero.Get(), v<"Heal">)[v<"PercentAdd">] = 1;
    StatOf(hero.Get(), v<"Hp">).Call(v<"Set">, 0);
    EndFight();
    EXPECT_EQ(Hp(hero.Get()), 0);
}

// A crit charge before an attack when the roll comes up under half, in time for that attack.
TEST_F(KnightArtifacts, TheCritArtifactCritsTheAttackItPrecedes) {
    Function_Replace("random", FakeRandom);
    Hold("KnightCritChance");
    const Value rat = Join("rat", 100, 1, kIdle, "Evil");
    struct Case {
        double roll, damage;
    };
    const Case cases[] = {{0.1, 10}, {0.49, 10}, {0.5, 5}, {0.9, 5}};
    double hp = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.roll);
        Roll(c.roll);
        hero.Get().Call(v<"Attack">, rat);
        hp -= c.damage;
        EXPECT_EQ(Hp(rat), hp);
        EXPECT_EQ(Stat(hero.Get(), v<"Crit">), 0) << "the charge is spent by the attack";
    }
}

// A hit the hero blocks (a block charge, or armour met by a hit above 0) marks its dealer once and
// deals it the hero's attack through its own defences; no dealer, or a dead one, sets nothing off.
TEST_F(KnightArtifacts, TheBlockMarkArtifactMarksAndHitsBackTheDealerOfABlockedHit) {
    Hold("KnightBlockMark");
    const Value rat = Join("rat", 100, 1, kIdle, "Evil");
    Frames(1);
    hero.Get().Call(v<"GetDamage">, 3, rat);
    EXPECT_EQ(Hp(rat), 100) << "a plain hit is no block";
    EXPECT_EQ(BuffNamed(rat, "Mark"), Value(noone));

    StatOf(hero.Get(), v<"Block">).Call(v<"Set">, 1);
    hero.Get().Call(v<"GetDamage">, 3, rat);
    EXPECT_EQ(Hp(rat), 95);
    ASSERT_NE(BuffNamed(rat, "Mark"), Value(noone));
    EXPECT_EQ(Number(BuffNamed(rat, "Mark")[v<"Number">]), 1);
    EXPECT_EQ(Effects(rat), "442,976") << "the mark's, then the counter-hit's";
    EXPECT_EQ(Value(rat[v<"attacker">]), Value(noone)) << "the counter-hit has no dealer";

    // Armour met: the mark (a quarter per stack) is already on, 5 becomes 6.
    Frames(1);
    StatOf(hero.Get(), v<"Armor">).Call(v<"Set">, 10);
    hero.Get().Call(v<"GetDamage">, 3, rat);
    EXPECT_EQ(Hp(rat), 89);
    EXPECT_EQ(Number(BuffNamed(rat, "Mark")[v<"Number">]), 2);

    // No dealer; a dodging dealer takes no counter-hit but is marked.
    StatOf(hero.Get(), v<"Block">).Call(v<"Set">, 5);
    hero.Get().Call(v<"GetDamage">, 3);
    EXPECT_EQ(Hp(rat), 89);
    EXPECT_EQ(Number(BuffNamed(rat, "Mark")[v<"Number">]), 2);
    StatOf(rat, v<"Dodge">).Call(v<"Set">, 1);
    hero.Get().Call(v<"GetDamage">, 3, rat);
    EXPECT_EQ(Hp(rat), 89);
    EXPECT_EQ(Number(BuffNamed(rat, "Mark")[v<"Number">]), 3);
    StatOf(rat, v<"Dodge">).Call(v<"Set">, 0);

    Value dead = rat;
    dead[v<"IsDead">] = true;
    hero.Get().Call(v<"GetDamage">, 3, rat);
    EXPECT_EQ(Hp(rat), 89);
    EXPECT_EQ(Number(BuffNamed(rat, "Mark")[v<"Number">]), 3);
}

// A first mark from the holder gives three quarters a stack; a mark made before keeps its quarter,
// also when the holder adds to it; another marker's marks stay at a quarter.
TEST_F(KnightArtifacts, TheExtraMarkArtifactStrengthensOnlyMarksTheHolderMakesAfterIt) {
    const Value rat = Join("rat", 100, 1, kIdle, "Evil");
    const Value bat = Join("bat", 100, 1, kIdle, "Evil");
    const Value ally = Join("ally", 100, 1, kIdle);
    Spell(hero.Get(), v<"Mark">).Call(v<"Play">, rat, 1);
    Hold("KnightExtraMark");
    Spell(hero.Get(), v<"Mark">).Call(v<"Play">, rat, 1);
    Spell(hero.Get(), v<"Mark">).Call(v<"Play">, bat, 2);
    const Value ratMark = BuffNamed(rat, "Mark");
    const Value batMark = BuffNamed(bat, "Mark");
    EXPECT_DOUBLE_EQ(Number(ratMark[v<"Vulnerability">]), 0.25);
    EXPECT_EQ(Number(ratMark[v<"Number">]), 2);
    EXPECT_DOUBLE_EQ(Number(batMark[v<"Vulnerability">]), 0.75);
    Frames(1);
    EXPECT_DOUBLE_EQ(Stat(bat, v<"Vulnerability">), 2.5);
    EXPECT_DOUBLE_EQ(Stat(rat, v<"Vulnerability">), 1.5);
    const Value ant = Join("ant", 100, 1, kIdle, "Evil");
    Spell(ally, v<"Mark">).Call(v<"Play">, ant, 1);
    EXPECT_DOUBLE_EQ(Number(BuffNamed(ant, "Mark")[v<"Vulnerability">]), 0.25);
}

// Every armour gain doubled while held, frame after frame: 3 gives 6.
TEST_F(KnightArtifacts, TheArmourArtifactDoublesEveryArmourGain) {
    Hold("KnightIncreaseArmor");
    for (int32_t frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        StatOf(hero.Get(), v<"Armor">).Call(v<"Set">, 0);
        Frames(1);
        Spell(hero.Get(), v<"ArmorUp">).Call(v<"Play">, 3);
        EXPECT_EQ(Stat(hero.Get(), v<"Armor">), 6);
    }
}

// Half the armour of the fight's last frame, rounded up, is left after the fight has taken it all.
TEST_F(KnightArtifacts, TheSaveArmourArtifactKeepsHalfTheLastFramesArmour) {
    Hold("KnightSaveArmor");
    struct Case {
        double armour, kept;
    };
    const Case cases[] = {{7, 4}, {0, 0}, {10, 5}, {1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.armour);
        StatOf(hero.Get(), v<"Armor">).Call(v<"Set">, c.armour);
        Frames(1);
        EndFightDisarmed();
        EXPECT_EQ(Stat(hero.Get(), v<"Armor">), c.kept);
    }
}

}  // namespace knight_artifacts_test
}  // namespace game_test
