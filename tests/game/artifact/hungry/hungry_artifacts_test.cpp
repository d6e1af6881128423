// The hungry hero's artifacts, each made from its catalogue entry and held by a hero in a fight:
// speed from health, a larger maximum, cards for health changes, maims, overheals that hit and
// extra attacks.
#include <string>

#include "tests/game/artifact/artifact_world.h"

namespace game_test {
namespace hungry_artifacts_test {

using namespace zvs;

constexpr double kIdle = 100;

class HungryArtifacts : public ArtifactWorld {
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

TEST_F(HungryArtifacts, EachEntryMakesItsArtifactWithItsNumbersAndText) {
    struct Case {
        const char* member;
        const char* item;
        const char* text;  // after the heading line
        const char* stats;
    };
    const Case cases[] = {
        {"AttackSpeedForHp", "ArtifactAttackSpeedForHp", "AttackSpeedForHp1 2 AttackSpeedForHp2", ""},
        {"IncreaseMaxHp", "ArtifactIncreaseMaxHp", "IncreaseMaxHp1 50 IncreaseMaxHp2", ""},
        {"DrawWhenHpChange", "ArtifactDrawWhenHpChange", "DrawWhenHpChange1 25 DrawWhenHpChange2", ""},
        {"AttacksMaim", "ArtifactAttacksMaim", "AttacksMaim", "Maim1 1 Maim2\n"},
        {"HealDealDamage", "ArtifactHealDealDamage", "HealDealDamage", ""},
        {"ChanceExtraAttack", "ArtifactChanceExtraAttack", "ChanceExtraAttack1 33 ChanceExtraAttack2", ""},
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

// The attack time times 25 / health, between a hundredth and the whole.
TEST_F(HungryArtifacts, MoreHealthAttacksFaster) {
    StatOf(hero.Get(), v<"AttackTime">).Call(v<"Set">, 2);
    StatOf(hero.Get(), v<"MaxHp">).Call(v<"Set">, 5000);
    Hold("AttackSpeedForHp");
    struct Case {
        double hp, attackTime;
    };
    for (const Case& c : {Case{20, 2}, Case{25, 2}, Case{50, 1}, Case{100, 0.5}, Case{4000, 0.02}}) {
        SCOPED_TRACE(c.hp);
        StatOf(hero.Get(), v<"Hp">).Call(v<"Set">, c.hp);
        Frames(1);
        EXPECT_NEAR(Stat(hero.Get(), v<"AttackTime">), c.attackTime, 1e-9);
    }
}

// Half the maximum more, healed at once past the old maximum.
TEST_F(HungryArtifacts, TheMaximumGrowsByHalf) {
    StatOf(hero.Get(), v<"MaxHp">).Call(v<"Set">, 40);
    StatOf(hero.Get(), v<"Hp">).Call(v<"Set">, 30);
    Hold("IncreaseMaxHp");
    EXPECT_EQ(Hp(hero.Get()), 50);
    Frames(1);
    EXPECT_EQ(Stat(hero.Get(), v<"MaxHp">), 60);
}

// A card for every more-than-25 health lost or healed; the remainder carries over.
TEST_F(HungryArtifacts, HealthChangesDrawCards) {
    Spy(hero.Get(), "Draw");
    const Value artifact = Hold("DrawWhenHpChange");
    const Value buff = artifact[v<"ArtifactBuff">];
    struct Step {
        double change;
        const char* drawn;
        double left;
    };
    for (const Step& s : {Step{10, "", 10}, Step{10, "", 20}, Step{6, "Draw();", 1}, Step{24, "", 0}, Step{60, "Draw();", 10}}) {
        SCOPED_TRACE(s.change);
        buff.Call(v<"ChangeHp">, s.change);
        EXPECT_EQ(Casts(), s.drawn);
        EXPECT_EQ(Number(buff[v<"HpChange">]), s.left);
    }
}

// A maim on the target with every attack; an overheal hits the target; a heal that fits does not.
TEST_F(HungryArtifacts, AttacksMaimAndOverhealsHit) {
    Spy(hero.Get(), "Maim");
    Hold("AttacksMaim");
    Hold("HealDealDamage");
    hero.Get().Call(v<"Attack">, rat.Get());
    EXPECT_EQ(Casts(), "Maim(rat,1);");
    const double before = Hp(rat.Get());
    StatOf(hero.Get(), v<"Hp">).Call(v<"Set">, 96);
    Spell(hero.Get(), v<"Heal">).Call(v<"Play">, 10);
    EXPECT_EQ(Hp(rat.Get()), before - 6);
    StatOf(hero.Get(), v<"Hp">).Call(v<"Set">, 50);
    Spell(hero.Get(), v<"Heal">).Call(v<"Play">, 10);
    EXPECT_EQ(Hp(rat.Get()), before - 6);
}

// An extra attack when the chance comes up, which may chain.
TEST_F(HungryArtifacts, AttacksMayBringAnother) {
    Function_Replace("random", FakeRandom);
    Spy(hero.Get(), "Attack");
    Hold("ChanceExtraAttack");
    for (const double roll : {0.3, 0.4}) {
        SCOPED_TRACE(roll);
        Roll(roll);
        Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerPostAttack">, rat.Get());
        EXPECT_EQ(Casts(), roll < 0.33 ? "Attack();" : "");
    }
}

}  // namespace hungry_artifacts_test
}  // namespace game_test
