// The engineer hero's artifacts, each made from its catalogue entry and held by a hero in a
// fight: armour for the damage dealt and its drain, blasts and Accurate from the fallen, larger
// armour gains after blocks, and the first artifact lent for double attack.
#include <string>

#include "tests/game/artifact/artifact_world.h"

namespace game_test {
namespace engineer_artifacts_test {

using namespace zvs;

constexpr double kIdle = 100;

class EngineerArtifacts : public ArtifactWorld {
protected:
    void SetUp() override {
        SpellWorld::SetUp();
        if (HasFatalFailure()) return;
        SetUpCatalogueAndHero(100, kIdle);
        Obj{GlobalStruct_Get()}[v<"TimeCoefficient">] = 1;
        ClearCalls();
    }
    void Dead(const Value& fighter) {
        const Value listeners = Value(Fight()[v<"ListBuffDeadInBattle">]).Call(v<"GetArray">);
        for (Value buff : listeners.Elements()) buff.Call(v<"DeadInBattle">, fighter);
    }
    void Hit(const Value& amount, const Value& victim, const Value& attacker) {
        const Value listeners = Value(Fight()[v<"ListBuffTakeDamage">]).Call(v<"GetArray">);
        for (Value buff : listeners.Elements()) buff.Call(v<"TakeDamage">, amount, victim, attacker);
    }
    Value Rat(const char* name = "rat") { return Join(name, 100, 1, kIdle, "Evil"); }
};

TEST_F(EngineerArtifacts, EachEntryMakesItsArtifactWithItsNumbersAndText) {
    struct Case {
        const char* member;
        const char* item;
        const char* text;  // after the heading line
    };
    const Case cases[] = {
        {"Rally", "ArtifactRally", "Rally1 2 Rally2"},
        {"EnemiesGetBombDeathrattle", "ArtifactEnemiesGetBombDeathrattle", "EnemiesGetBombDeathrattle"},
        {"KillApplyAccurate", "ArtifactKillApplyAccurate", "KillApplyAccurate"},
        {"RallyUp", "ArtifactRallyUp", "RallyUp"},
        {"IncreaseArmorUpForBlock", "ArtifactIncreaseArmorUpForBlock", "IncreaseArmorUpForBlock1 50 IncreaseArmorUpForBlock2 2 IncreaseArmorUpForBlock3"},
        {"DoubleDamageDeleteFirstArt", "ArtifactDoubleDamageDeleteFirstArt", "DoubleDamageDeleteFirstArt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        ASSERT_TRUE(Value(Entry(c.member)[v<"Artifact">]).IsMethod()) << "no longer refused by name";
        const Value artifact = Make(c.member);
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, artifact, ScriptByName(c.item)).AsBool());
        EXPECT_EQ(Text(artifact.Call(v<"Text">)), std::string("Artifact\n") + c.text);
    }
}

// Damage the owner or one of its summons deals brings armour (2 for the rally, the damage for
// the rally up); another's, a stranger's summon's or no one's brings none.
TEST_F(EngineerArtifacts, DamageDealtBringsArmour) {
    Spy(hero.Get(), "ArmorUp");
    Hold("Rally");
    Hold("RallyUp");
    const Value rat = Rat();
    Value pup = Join("pup", 10, 1, kIdle);
    pup[v<"Creator">] = hero.Get();
    Value stranger = Join("stray", 10, 1, kIdle);
    stranger[v<"Creator">] = rat;
    struct Case {
        const char* what;
        Value attacker;
        const char* cast;
    };
    const Case cases[] = {
        {"the owner", hero.Get(), "ArmorUp(2);ArmorUp(7);"},
        {"its summon", pup, "ArmorUp(2);ArmorUp(7);"},
        {"another", rat, ""},
        {"a stranger's summon", stranger, ""},
        {"no one", Value(noone), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Hit(7, rat, c.attacker);
        EXPECT_EQ(Casts(), c.cast);
    }
}

// The rally drains a fifth of the armour a second, at least a point, whole points only.
TEST_F(EngineerArtifacts, TheRallyDrainsArmour) {
    Hold("Rally");
    Value armor = StatOf(hero.Get(), v<"Armor">);
    armor.Call(v<"Set">, 40);
    Frames(7);
    EXPECT_EQ(Number(armor.Call(v<"Get">)), 40);
    Frames(1);
    EXPECT_EQ(Number(armor.Call(v<"Get">)), 39) << "8/60 a frame: the first point on the 8th";
    armor.Call(v<"Set">, 0);
    Frames(120);
    EXPECT_EQ(Number(armor.Call(v<"Get">)), 0);
}

// A fallen enemy's allies each take the owner's attack; the owner's kill puts Accurate on them;
// a fallen ally sets off nothing.
TEST_F(EngineerArtifacts, TheFallenBlastAndMarkTheirAllies) {
    Spy(hero.Get(), "Accurate");
    Hold("EnemiesGetBombDeathrattle");
    Hold("KillApplyAccurate");
    Value rat = Rat("rat");
    const Value bat = Rat("bat");
    Fight()[v<"Enemies">].Call(v<"Remove">, rat);
    rat[v<"killedBy">] = hero.Get();
    Dead(rat);
    EXPECT_EQ(Hp(bat), 95);
    EXPECT_EQ(Casts(), "Accurate(bat);");
    const Value pup = Join("pup", 10, 1, kIdle);
    Dead(pup);
    EXPECT_EQ(Hp(bat), 95);
}

// A block makes armour gains half as large again for 2 seconds; two blocks add up.
TEST_F(EngineerArtifacts, BlocksRaiseArmourGains) {
    Hold("IncreaseArmorUpForBlock");
    StatOf(hero.Get(), v<"Block">).Call(v<"Set">, 2);
    hero.Get().Call(v<"GetDamage">, 3);
    hero.Get().Call(v<"GetDamage">, 3);
    Frames(1);
    EXPECT_DOUBLE_EQ(Number(StatOf(hero.Get(), v<"Armor">)[v<"PercentAdd">]), 2);
    Frames(121);
    EXPECT_DOUBLE_EQ(Number(StatOf(hero.Get(), v<"Armor">)[v<"PercentAdd">]), 1);
}

// Double attack; the first artifact held before it is taken off meanwhile and comes back at the
// end of the list; with none held nothing is taken.
TEST_F(EngineerArtifacts, DoubleAttackLendsTheFirstArtifact) {
    const Value first = Hold("GoldEarnUp");
    const Value second = Hold("Reroll");
    const Value doubling = Hold("DoubleDamageDeleteFirstArt");
    const Value held = hero.Get()[v<"ListArtifacts">];
    EXPECT_TRUE(held.Call(v<"Find">, 0) == second);
    EXPECT_TRUE(held.Call(v<"Find">, 1) == doubling);
    ClearPass();
    Frames(1);
    EXPECT_EQ(Stat(hero.Get(), v<"Attack">), 10);
    doubling.Call(v<"TakeOff">);
    EXPECT_TRUE(held.Call(v<"Find">, 0) == second);
    EXPECT_TRUE(held.Call(v<"Find">, 1) == first);
    Value(held).Call(v<"Clear">);
    const Value alone = Hold("DoubleDamageDeleteFirstArt");
    EXPECT_EQ(Number(held.Call(v<"Length">)), 1);
    EXPECT_TRUE(held.Call(v<"Find">, 0) == alone) << "nothing taken";
}

}  // namespace engineer_artifacts_test
}  // namespace game_test
