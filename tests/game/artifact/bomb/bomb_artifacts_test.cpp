// The bomb hero's artifacts, each made from its catalogue entry and held by a hero in a fight:
// bombs for hits, the splash card in the pool, and a share of the target's health.
#include <string>

#include "tests/game/artifact/artifact_world.h"

namespace game_test {
namespace bomb_artifacts_test {

using namespace zvs;

constexpr double kIdle = 100;

class BombArtifacts : public ArtifactWorld {
protected:
    void SetUp() override {
        SpellWorld::SetUp();
        if (HasFatalFailure()) return;
        SetUpCatalogueAndHero(100, kIdle);
        ClearCalls();
    }
};

TEST_F(BombArtifacts, EachEntryMakesItsArtifactWithItsNumbersAndText) {
    struct Case {
        const char* member;
        const char* item;
        const char* text;  // after the heading line
    };
    const Case cases[] = {
        {"GetDamageSummonBomb", "ArtifactGetDamageSummonBomb", "GetDamageSummonBomb"},
        {"AddSplashCard", "ArtifactAddSplashCard", "AddSplashCard"},
        {"AttackDealPercentDamage", "ArtifactAttackDealPercentDamage", "AttackDealPercentDamage1 20 AttackDealPercentDamage2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        ASSERT_TRUE(Value(Entry(c.member)[v<"Artifact">]).IsMethod()) << "no longer refused by name";
        const Value artifact = Make(c.member);
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, artifact, ScriptByName(c.item)).AsBool());
        EXPECT_EQ(Text(artifact.Call(v<"Text">)), std::string("Artifact\n") + c.text);
    }
}

// Before each attack the target takes its health times Percent, rounded up, with no attacker.
TEST_F(BombArtifacts, AttacksFirstTakeAShareOfTheTargetsHealth) {
    struct Case {
        double percent, hp, taken;
    };
    for (const Case& c : {Case{0.2, 1, 1}, Case{0.2, 100, 20}, Case{0.2, 101, 21}, Case{0.05, 100, 5}, Case{0.05, 1, 1}}) {
        SCOPED_TRACE(c.hp);
        hero = Hero(100, 0, kIdle);
        Value artifact = Make("AttackDealPercentDamage");
        artifact[v<"Percent">] = c.percent;
        artifact.Call(v<"Equip">);
        const Value rat = Join("rat", c.hp, 1, kIdle, "Evil");
        Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerPreAttack">, rat);
        EXPECT_EQ(Hp(rat), c.hp - c.taken);
    }
}

// The splash card is in the pool while held, and gone once the artifact is taken off.
TEST_F(BombArtifacts, TheSplashCardIsInThePoolWhileHeld) {
    Value pool = PoolStandIn();
    const Value cards = New(script<"List">);
    pool[v<"held">] = cards;
    pool[v<"AddCard">] = Value(cards[v<"Add">]);
    pool[v<"RemoveCard">] = Value(cards[v<"Remove">]);
    Instance(32)[v<"Cards">] = top->Struct({{v<"BombAttackAll">, 7}});
    const Value artifact = Hold("AddSplashCard");
    EXPECT_EQ(Shown(cards.Call(v<"GetArray">)), "[7]");
    artifact.Call(v<"TakeOff">);
    ClearPass();
    EXPECT_EQ(Shown(cards.Call(v<"GetArray">)), "[]");
}

}  // namespace bomb_artifacts_test
}  // namespace game_test
