// The gun hero's artifacts, each made from its catalogue entry (the kill count by its
// constructor) and held by a hero in a fight: kills, bullets and the treasure chest's timer.
#include <string>

#include "tests/game/artifact/artifact_world.h"

namespace game_test {
namespace gun_artifacts_test {

using namespace zvs;

constexpr double kIdle = 100;

class GunArtifacts : public ArtifactWorld {
protected:
    void SetUp() override {
        SpellWorld::SetUp();
        if (HasFatalFailure()) return;
        SetUpCatalogueAndHero(100, kIdle);
        Obj{GlobalStruct_Get()}[v<"TimeCoefficient">] = 1;
        rat = Join("rat", 100, 3, kIdle, "Evil");
        hero.Get().Call(v<"ChooseTarget">, rat.Get());
        ClearCalls();
    }
    void Dead(const Value& fighter) {
        const Value listeners = Value(Fight()[v<"ListBuffDeadInBattle">]).Call(v<"GetArray">);
        for (Value buff : listeners.Elements()) buff.Call(v<"DeadInBattle">, fighter);
    }
    Rooted rat;
};

TEST_F(GunArtifacts, EachArtifactHasItsNumbersAndText) {
    struct Case {
        const char* member;  // null: made by its constructor
        const char* item;
        const char* text;  // after the heading line
    };
    const Case cases[] = {
        {"GunKillShotHealByDamage", "ArtifactKillShotHealByDamage", "KillShotHealByDamage"},
        {"CrappyBulletByCard", "ArtifactCrappyBulletByCard", "CrappyBulletByCard"},
        {"CrappyIntoGoodBullet", "ArtifactCrappyIntoGoodBullet", "CrappyIntoGoodBullet1 50 CrappyIntoGoodBullet2"},
        {"SummonTreasureChest", "ArtifactSummonTreasureChest", "SummonTreasureChest1 5 SummonTreasureChest2 3 SummonTreasureChest3"},
        {"ShuffleBulletBuffInDeck", "ArtifactShuffleBulletBuffInDeck", "ShuffleBulletBuffInDeck"},
        {"DynamiteForKill", "ArtifactDynamiteForKill", "DynamiteForKill1 25 DynamiteForKill2"},
        {nullptr, "ArtifactShowKillStreak", "1 0 2"},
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
    }
    const Value streak = Built("ArtifactShowKillStreak");
    StatOf(hero.Get(), v<"KillStreak">).Call(v<"Set">, 4);
    EXPECT_EQ(Number(streak.Call(v<"Stat">)), 4) << "the kill count on the icon";
}

// A kill by the hero heals by the fallen's attack; one by another heals nothing.
TEST_F(GunArtifacts, KillsHealByTheFallensAttack) {
    Hold("GunKillShotHealByDamage");
    StatOf(hero.Get(), v<"Hp">).Call(v<"Set">, 50);
    Value dead = rat.Get();
    const Value bat = Join("bat", 10, 1, kIdle, "Evil");
    struct Case {
        Value killer;
        double hp;
    };
    for (const Case& c : {Case{bat, 50}, Case{hero.Get(), 53}}) {
        dead[v<"killedBy">] = c.killer;
        Dead(dead);
        EXPECT_EQ(Hp(hero.Get()), c.hp);
    }
}

// A crappy bullet per card; a crappy bullet turned good on the chance, another left alone.
TEST_F(GunArtifacts, BulletsForCardsAndBetterBullets) {
    Function_Replace("random", FakeRandom);
    Hold("CrappyBulletByCard");
    Hold("CrappyIntoGoodBullet");
    Roll(0.9);
    const Value card = top->Struct({});
    const Value listeners = Value(Fight()[v<"ListBuffCardPlay">]).Call(v<"GetArray">);
    for (Value buff : listeners.Elements()) buff.Call(v<"CardPlay">, card);
    const Value magazine = StatOf(hero.Get(), v<"Bullet">)[v<"ListBullet">];
    ASSERT_EQ(Number(magazine.Call(v<"Length">)), 1);
    EXPECT_EQ(Number(magazine.Call(v<"Find">, 0)[v<"BulletType">]), 0) << "no luck";
    Roll(0.1);
    Spell(hero.Get(), v<"Bullet">).Call(v<"Play">);
    EXPECT_NE(Number(magazine.Call(v<"Find">, 0)[v<"BulletType">]), 0);
    Spell(hero.Get(), v<"Bullet">).Call(v<"Play">, 4);
    EXPECT_EQ(Number(magazine.Call(v<"Find">, 0)[v<"BulletType">]), 4) << "silver stays";
}

// The chest's timer: 10 seconds first; three quarters of what is left carries over a fight's end.
TEST_F(GunArtifacts, TheChestsTimerCarriesOver) {
    const Value artifact = Hold("SummonTreasureChest");
    const Value buff = artifact[v<"ArtifactBuff">];
    EXPECT_EQ(Number(buff[v<"Time">]), 10);
    Frames(120);
    EndFight();
    EXPECT_NEAR(Number(buff[v<"Time">]), 6, 1e-6);
}

// The four unique bullet cards join the pool at every equip.
TEST_F(GunArtifacts, TheUniqueBulletCardsJoinThePool) {
    // The pool's AddCard is a list's Add: it gathers the entries in order.
    Value pool = PoolStandIn();
    const Value added = New(script<"List">);
    pool[v<"added">] = added;
    pool[v<"AddCard">] = Value(added[v<"Add">]);
    Value cards = top->Struct({{v<"CrappyBuffUniq">, 1}, {v<"CritBuffUniq">, 2}, {v<"FastBuffUniq">, 3}, {v<"StunBuffUniq">, 4}});
    Instance(32)[v<"Cards">] = cards;
    const Value artifact = Hold("ShuffleBulletBuffInDeck");
    artifact.Call(v<"TakeOff">);
    ClearPass();
    artifact.Call(v<"Equip">);
    EXPECT_EQ(Shown(added.Call(v<"GetArray">)), "[1,2,3,4,1,2,3,4]");
}

}  // namespace gun_artifacts_test
}  // namespace game_test
