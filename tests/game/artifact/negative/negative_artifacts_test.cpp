// The negative hero's artifacts, each made from its catalogue entry and held by a hero in a
// fight: what debuffs received and carried bring, and the two block artifacts.
#include <string>

#include "tests/game/artifact/artifact_world.h"

namespace negative_artifacts_test {

// irandom(n) as the test sets it: test_whole, no more than n.
void FakeIrandom(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    const double whole = zvs::Value(zvs::Obj(GlobalStruct_Get())[zvs::v<"test_whole">]).AsReal();
    result.InitReal(argc > 0 && args[0].AsReal() < whole ? args[0].AsReal() : whole);
}

}  // namespace negative_artifacts_test

namespace game_test {
namespace negative_artifacts_test {

using namespace zvs;

constexpr double kIdle = 100;

class NegativeArtifacts : public ArtifactWorld {
protected:
    void SetUp() override {
        SpellWorld::SetUp();
        if (HasFatalFailure()) return;
        SetUpCatalogueAndHero(100, kIdle);
        rat = Join("rat", 100, 1, kIdle, "Evil");
        hero.Get().Call(v<"ChooseTarget">, rat.Get());
        ClearCalls();
    }
    Rooted rat;
};

TEST_F(NegativeArtifacts, EachEntryMakesItsArtifactWithItsNumbersAndText) {
    struct Case {
        const char* member;
        const char* item;
        const char* text;  // after the heading line
        const char* stats;
    };
    const Case cases[] = {
        {"BlockForDebuff", "ArtifactBlockForDebuff", "BlockForDebuff", ""},
        {"SpdUpForDebuff", "ArtifactSpdUpForDebuff", "SpdUpForDebuff1 15 SpdUpForDebuff2", ""},
        {"AttackApplyRandomDebuff", "ArtifactAttackApplyRandomDebuff", "AttackApplyRandomDebuff", ""},
        {"ReflectDebuff", "ArtifactReflectDebuff", "ReflectDebuff1 50 ReflectDebuff2", ""},
        {"BlockAttackAdd", "ArtifactBlockAttackAdd", "BlockAttackAdd1 3 BlockAttackAdd2", "Block\n"},
        {"IncreaseBlock", "ArtifactIncreaseBlock", "IncreaseBlock1 1 IncreaseBlock2", "Block\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        ASSERT_TRUE(Value(Entry(c.member)[v<"Artifact">]).IsMethod()) << "no longer refused by name";
        const Value artifact = Make(c.member);
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, artifact, ScriptByName(c.item)).AsBool());
        EXPECT_EQ(Text(artifact.Call(v<"Text">)), std::string("Artifact\n") + c.text);
        EXPECT_EQ(Text(artifact.Call(v<"TextStats">)), c.stats);
    }
}

// A block for every debuff received, stacked again or new; none for a helpful buff.
TEST_F(NegativeArtifacts, DebuffsReceivedGiveBlock) {
    Spy(hero.Get(), "Block");
    Hold("BlockForDebuff");
    Spell(rat.Get(), v<"Mark">).Call(v<"Play">, hero.Get(), 1);
    Spell(rat.Get(), v<"Mark">).Call(v<"Play">, hero.Get(), 1);
    EXPECT_EQ(Casts(), "Block();Block();");
    Spell(hero.Get(), v<"AttackAdd">).Call(v<"Play">, 1, 5);
    EXPECT_EQ(Casts(), "");
}

// 15 % speed per debuff carried, by stacks: 4 poison and a mark divide the time by 1.75.
TEST_F(NegativeArtifacts, DebuffsCarriedSpeedTheHeroUp) {
    StatOf(hero.Get(), v<"AttackTime">).Call(v<"Set">, 3.5);
    Hold("SpdUpForDebuff");
    Frames(1);
    EXPECT_DOUBLE_EQ(Stat(hero.Get(), v<"AttackTime">), 3.5);
    Value poison = NamedBuff(hero.Get(), "Poison");
    poison[v<"Type">] = 2;
    poison[v<"Stack">] = 4;
    Value mark = NamedBuff(hero.Get(), "Mark");
    mark[v<"Type">] = 2;
    Frames(1);
    EXPECT_DOUBLE_EQ(Stat(hero.Get(), v<"AttackTime">), 2);
}

// Every attack, whatever its target, puts one of four debuffs on a random fighter.
TEST_F(NegativeArtifacts, AttacksSpreadRandomDebuffs) {
    Function_Replace("irandom", ::negative_artifacts_test::FakeIrandom);
    for (const char* spell : {"Poison", "Maim", "Mark", "AttackSpeedDown"}) Spy(hero.Get(), spell);
    Hold("AttackApplyRandomDebuff");
    // The draw picks the debuff and, among hero and rat, the victim.
    struct Case {
        double whole;
        const char* cast;
    };
    for (const Case& c : {Case{0, "Poison(hero,1);"}, Case{1, "Maim(rat,1);"}, Case{2, "Mark(rat,1);"},
                          Case{3, "AttackSpeedDown(rat,1,0.50,1);"}}) {
        SCOPED_TRACE(c.whole);
        Obj{GlobalStruct_Get()}[v<"test_whole">] = c.whole;
        Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerPostAttack">, rat.Get());
        EXPECT_EQ(Casts(), c.cast);
    }
}

// A debuff received moves to the target on the chance, with all it holds; else it stays.
TEST_F(NegativeArtifacts, DebuffsAreThrownOntoTheTarget) {
    Function_Replace("random", FakeRandom);
    Hold("ReflectDebuff");
    Roll(0.6);
    Spell(rat.Get(), v<"Poison">).Call(v<"Play">, hero.Get(), 3);
    EXPECT_NE(BuffNamed(hero.Get(), "Poison"), Value(noone));
    Roll(0.1);
    Spell(rat.Get(), v<"Mark">).Call(v<"Play">, hero.Get(), 2);
    EXPECT_EQ(BuffNamed(hero.Get(), "Mark"), Value(noone));
    const Value moved = BuffNamed(rat.Get(), "Mark");
    ASSERT_NE(moved, Value(noone));
    EXPECT_EQ(Number(moved[v<"Number">]), 2);
}

// A blocked hit's damage as attack for 3 seconds, overlapping ones adding up; every block gain
// one more.
TEST_F(NegativeArtifacts, BlocksGiveAttackAndGrow) {
    Hold("BlockAttackAdd");
    Hold("IncreaseBlock");
    Frames(1);
    Spell(hero.Get(), v<"Block">).Call(v<"Play">);
    EXPECT_EQ(Stat(hero.Get(), v<"Block">), 2);
    hero.Get().Call(v<"GetDamage">, 7);
    hero.Get().Call(v<"GetDamage">, 7);
    Frames(1);
    EXPECT_EQ(Stat(hero.Get(), v<"Attack">), 19);
    Frames(3 * 60 + 2);
    EXPECT_EQ(Stat(hero.Get(), v<"Attack">), 5);
}

}  // namespace negative_artifacts_test
}  // namespace game_test
