// The combo hero's artifacts, each made from its catalogue entry (the four with none by their
// constructors) and held by a hero in a fight: the two the card-type tracking drives, and what
// the others do on blocks, combos, buffs and fights.
#include <string>

#include "tests/game/artifact/artifact_world.h"

namespace combo_artifacts_test {

using namespace zvs;

// A card the factory can make and initialise.
ZVS_CONSTRUCTOR(ComboTestCard) { self[v<"inited">] = false; }
ZVS_METHOD(ComboTestCard, Init) { self[v<"inited">] = true; }

}  // namespace combo_artifacts_test

namespace game_test {
namespace combo_artifacts_test {

using namespace zvs;

constexpr double kIdle = 100;

class ComboArtifacts : public ArtifactWorld {
protected:
    void SetUp() override {
        SpellWorld::SetUp();
        if (HasFatalFailure()) return;
        SetUpCatalogueAndHero(100, kIdle);
        ClearCalls();
    }
};

TEST_F(ComboArtifacts, EachArtifactHasItsNumbersTextAndBuffName) {
    struct Case {
        const char* member;  // null: made by its constructor
        const char* item;
        const char* text;  // after the heading line
        const char* stats;
        const char* buff;
    };
    const Case cases[] = {
        {"BlockByDifferentTypeCard", "ArtifactBlockByDifferentTypeCard", "BlockByDifferentTypeCard1 2 BlockByDifferentTypeCard2", "",
         "BlockForDifferentTypeCard"},
        {"CardsUniversal", "ArtifactCardsUniversal", "CardsUniversal1 3 CardsUniversal2", "", "CardsUniversal"},
        {"BlockDraw", "ArtifactBlockDraw", "BlockDraw1 20 BlockDraw2", "Block\n", ""},
        {"ComboGiveCrit", "ArtifactComboGiveCrit", "ComboGiveCrit", "Crit1 100 Crit2\n", ""},
        {"BlockCombo", "ArtifactBlockCombo", "BlockCombo1 2 BlockCombo2", "Blocking\n", ""},
        {"GiveSteroids", "ArtifactGiveSteroids", "GiveSteroids1 4 GiveSteroids2", "", ""},
        {nullptr, "ArtifactDoubleAttackAndVulnerability", "1 100 2", "", ""},
        {nullptr, "ArtifactChanceGetSteroids", "1 50 2", "", ""},
        {nullptr, "ArtifactNegativeImmunity", "", "", ""},
        {nullptr, "ArtifactBerserk", "", "Berserk1 100 Berserk2 50 Berserk3\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        Value artifact;
        if (c.member) {
            ASSERT_TRUE(Value(Entry(c.member)[v<"Artifact">]).IsMethod()) << "no longer refused by name";
            artifact = Make(c.member);
        } else {
            artifact = Built(c.item);
        }
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, artifact, ScriptByName(c.item)).AsBool());
        EXPECT_EQ(Text(artifact.Call(v<"Text">)), std::string("Artifact\n") + c.text);
        EXPECT_EQ(Text(artifact.Call(v<"TextStats">)), c.stats);
        EXPECT_EQ(Text(Value(artifact[v<"ArtifactBuff">])[v<"Name">]), c.buff);
    }
}

// The two buffs the card-type tracking finds by name: the block Proc casts Block, the universal
// count starts at 0 with the artifact's goal; neither hears any event of its own.
TEST_F(ComboArtifacts, TheTrackingBuffsHoldWhatTheTrackingReads) {
    Spy(hero.Get(), "Block");
    Hold("BlockByDifferentTypeCard");
    Hold("CardsUniversal");
    BuffNamed(hero.Get(), "BlockForDifferentTypeCard").Call(v<"Proc">);
    EXPECT_EQ(Casts(), "Block(2);");
    const Value universal = BuffNamed(hero.Get(), "CardsUniversal");
    EXPECT_EQ(Number(universal[v<"CardNum">]), 0);
    EXPECT_EQ(Number(universal[v<"CardGoal">]), 3);
    EXPECT_EQ(Number(Value(Fight()[v<"ListBuffCardPlay">]).Call(v<"Length">)), 0);
}

// Double attack and double damage taken while held.
TEST_F(ComboArtifacts, DoubleAttackForDoubleDamageTaken) {
    Built("ArtifactDoubleAttackAndVulnerability").Call(v<"Equip">);
    Frames(1);
    EXPECT_EQ(Stat(hero.Get(), v<"Attack">), 10);
    hero.Get().Call(v<"GetDamage">, 3);
    EXPECT_EQ(Hp(hero.Get()), 94);
}

// A blocked hit: a chance of a card, two combo stacks; a plain hit neither.
TEST_F(ComboArtifacts, BlockedHitsDrawAndGiveCombo) {
    Function_Replace("random", FakeRandom);
    Spy(hero.Get(), "Draw");
    Spy(hero.Get(), "Combo");
    Hold("BlockDraw");
    Hold("BlockCombo");
    struct Case {
        const char* what;
        double block, roll;
        const char* cast;
    };
    const Case cases[] = {
        {"plain", 0, 0, ""},
        {"blocked, lucky", 1, 0.1, "Draw();Combo(2);"},
        {"blocked, unlucky", 1, 0.2, "Combo(2);"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StatOf(hero.Get(), v<"Block">).Call(v<"Set">, c.block);
        Roll(c.roll);
        hero.Get().Call(v<"GetDamage">, 3);
        EXPECT_EQ(Casts(), c.cast);
    }
}

// A debuff that lands after the equip is cleared at once; a helpful buff stays.
TEST_F(ComboArtifacts, DebuffsDoNotStay) {
    Built("ArtifactNegativeImmunity").Call(v<"Equip">);
    const Value rat = Join("rat", 100, 1, kIdle, "Evil");
    Spell(rat, v<"Poison">).Call(v<"Play">, hero.Get(), 3);
    EXPECT_EQ(BuffNamed(hero.Get(), "Poison"), Value(noone));
    Spell(hero.Get(), v<"AttackAdd">).Call(v<"Play">, 1, 5);
    EXPECT_NE(BuffNamed(hero.Get(), "AttackUp"), Value(noone));
}

// The attack that spends a combo stack is critical.
TEST_F(ComboArtifacts, ACombosAttackIsCritical) {
    Hold("ComboGiveCrit");
    Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerComboProc">, noone);
    EXPECT_EQ(Stat(hero.Get(), v<"Crit">), 1);
}

// Berserk while held; taken off, the berserk ends with it.
TEST_F(ComboArtifacts, BerserkLastsWhileHeld) {
    Value artifact = Built("ArtifactBerserk");
    artifact.Call(v<"Equip">);
    EXPECT_NE(BuffNamed(hero.Get(), "Berserk"), Value(noone));
    EndFight();
    EXPECT_NE(BuffNamed(hero.Get(), "Berserk"), Value(noone)) << "untimed";
    artifact.Call(v<"TakeOff">);
    ClearPass();
    EXPECT_EQ(BuffNamed(hero.Get(), "Berserk"), Value(noone));
}

// Four steroid cards on the first play, none on a later equip, which starts no buff.
TEST_F(ComboArtifacts, SteroidsComeOnce) {
    Spy(hero.Get(), "Draw");
    Value steroids = top->Struct({{v<"Card">, ScriptByName("ComboTestCard")}, {v<"Name">, "SteroidsTwo"}, {v<"Rarity">, 1},
                                  {v<"Sprite">, 0}, {v<"Index">, 0}, {v<"Type">, 0}, {v<"Id">, 0}});
    Value cards = top->Struct({{v<"SteroidsTwo">, steroids}});
    Instance(32)[v<"Cards">] = cards;
    const Value artifact = Hold("GiveSteroids");
    EXPECT_EQ(Casts(), "Draw(SteroidsTwo);Draw(SteroidsTwo);Draw(SteroidsTwo);Draw(SteroidsTwo);");
    EXPECT_TRUE(Value(artifact[v<"Activated">]).AsBool());
    artifact.Call(v<"TakeOff">);
    ClearPass();
    artifact.Call(v<"Equip">);
    EXPECT_EQ(Casts(), "");
}

}  // namespace combo_artifacts_test
}  // namespace game_test
