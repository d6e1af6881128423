// The event artifacts' second group, each made from its catalogue entry (three by their
// constructors) and held by a hero in a fight: attack bargains, the deadly potion, lasting block,
// the cactus's thrown-back hits, a widening damage range and bullets after attacks.
#include <string>

#include "tests/game/artifact/artifact_world.h"

namespace game_test {
namespace event_artifacts_2_test {

using namespace zvs;

constexpr double kIdle = 100;

class EventArtifacts2 : public ArtifactWorld {
protected:
    void SetUp() override {
        SpellWorld::SetUp();
        if (HasFatalFailure()) return;
        SetUpCatalogueAndHero(100, kIdle);
        Obj{GlobalStruct_Get()}[v<"TimeCoefficient">] = 1;
        rat = Join("rat", 100, 1, kIdle, "Evil");
        hero.Get().Call(v<"ChooseTarget">, rat.Get());
        ClearCalls();
    }
    Rooted rat;
};

TEST_F(EventArtifacts2, EachArtifactHasItsNumbersAndText) {
    struct Case {
        const char* member;  // null: made by its constructor
        const char* item;
        const char* text;  // after the heading line
        const char* buff;
    };
    const Case cases[] = {
        {"EventGetDamageAttackUp", "ArtifactGetDamageAttackUp", "GetDamageAttackUp", ""},
        {"EventSpdDownAttackUp", "ArtifactSpdDownAttackUp", "SpdDownAttackUp", ""},
        {"EventAttackUpForCurse", "ArtifactAttackUpForCurse", "AttackUpForCurse", ""},
        {"EventAttackUpSpdDown", "ArtifactAttackUpSpdDown", "AttackUpSpdDown1 5 AttackUpSpdDown2 -50 AttackUpSpdDown3", ""},
        {"EventMarkGetCrit", "ArtifactMarkGetCrit", "MarkGetCrit", ""},
        {"EventBadPotion", "ArtifactBadPotion", "BadPotion1 50 BadPotion2 50 BadPotion3 15 BadPotion4", "WinOrDie"},
        {"EventBlockCardGettingAttackPlayLeftCard", "ArtifactBlockCardGettingAttackPlayLeftCard", "BlockCardGettingAttackPlayLeftCard", ""},
        {"EventBlockForeverAddBlock", "ArtifactBlockForeverAddBlock", "BlockForeverAddBlock1 3 BlockForeverAddBlock2", ""},
        {"EventCurseCactus", "ArtifactCurseCactus", "CurseCactus", ""},
        {"EventGoblinSkill", "ArtifactGoblinSkill", "GoblinSkill", ""},
        {"EventAttacksLoadBullet", "ArtifactAttacksLoadBullet", "AttacksLoadBullet", ""},
        {nullptr, "ArtifactExcaliburHandle", "1 2 2", ""},
        {nullptr, "ArtifactExcalibur", "1 8 2", ""},
        {nullptr, "ArtifactGiveDefenseCard", "1 2 2", ""},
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
        EXPECT_EQ(Text(Value(artifact[v<"ArtifactBuff">])[v<"Name">]), c.buff);
    }
}

// The attack bargains, frame by frame: attack and attack time with each held alone.
TEST_F(EventArtifacts2, AttackBargains) {
    struct Case {
        const char* member;  // null: made by its constructor
        const char* item;
        double curse, attack, attackTime;
    };
    const Case cases[] = {
        {"EventSpdDownAttackUp", nullptr, 0, 10, 3},
        {"EventAttackUpSpdDown", nullptr, 0, 10, 3},
        {"EventAttackUpForCurse", nullptr, 3, 8, 2},
        {"EventBadPotion", nullptr, 0, 8, 2.0 / 1.5},  // 7.5, the attack a whole number
        {nullptr, "ArtifactExcaliburHandle", 0, 7, 2},
        {nullptr, "ArtifactExcalibur", 0, 13, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member ? c.member : c.item);
        hero = Hero(100, 5, 2);
        if (c.member) Hold(c.member);
        else Built(c.item).Call(v<"Equip">);
        Frames(1);
        StatOf(hero.Get(), v<"Curse">)[v<"Extra">] = c.curse;
        Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerPostUpdate">);
        EXPECT_DOUBLE_EQ(Stat(hero.Get(), v<"Attack">), c.attack);
        EXPECT_DOUBLE_EQ(Stat(hero.Get(), v<"AttackTime">), c.attackTime);
    }
}

// Each wounding hit +1 attack for the fight; a soaked one nothing; gone with the fight.
TEST_F(EventArtifacts2, WoundsRaiseAttackForTheFight) {
    Hold("EventGetDamageAttackUp");
    StatOf(hero.Get(), v<"Armor">).Call(v<"Set">, 10);
    hero.Get().Call(v<"GetDamage">, 3);
    EXPECT_EQ(CountNamed(hero.Get(), "AttackUp"), 0);
    StatOf(hero.Get(), v<"Armor">).Call(v<"Set">, 0);
    for (int32_t i = 0; i < 3; ++i) hero.Get().Call(v<"GetDamage">, 3);
    EXPECT_EQ(CountNamed(hero.Get(), "AttackUp"), 3);
    EndFight();
    EXPECT_EQ(CountNamed(hero.Get(), "AttackUp"), 0);
}

// Crits while the target is marked, none once it is not.
TEST_F(EventArtifacts2, MarkedTargetsTakeCrits) {
    Hold("EventMarkGetCrit");
    Frames(1);
    EXPECT_EQ(Stat(hero.Get(), v<"Crit">), 0);
    Spell(hero.Get(), v<"Mark">).Call(v<"Play">, rat.Get(), 1);
    Frames(1);
    EXPECT_EQ(Stat(hero.Get(), v<"Crit">), 1);
}

// The potion kills after 15 seconds of a fight; a fight's end sets its time back.
TEST_F(EventArtifacts2, ThePotionKillsAfterFifteenSeconds) {
    const Value artifact = Hold("EventBadPotion");
    const Value buff = artifact[v<"ArtifactBuff">];
    Frames(600);
    EndFight();
    EXPECT_EQ(Number(buff[v<"Time">]), 15);
    EXPECT_EQ(Text(Value(buff.Call(v<"GetDrawVar">))[2]), "15.0");
    Frames(15 * 60 + 1);
    EXPECT_TRUE(Value(hero.Get()[v<"IsDead">]).AsBool());
}

// Three block before each fight; a block gained keeps past the fight's end.
TEST_F(EventArtifacts2, BlockLastsBetweenFights) {
    Hold("EventBlockForeverAddBlock");
    Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerPreFightStart">);
    EXPECT_EQ(Stat(hero.Get(), v<"Block">), 3);
    EndFight();
    EXPECT_EQ(Stat(hero.Get(), v<"Block">), 3);
    Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerPreFightStart">);
    EXPECT_EQ(Stat(hero.Get(), v<"Block">), 6);
}

// A living attacker's hit on the hero comes back at it; the hero's side takes double damage.
TEST_F(EventArtifacts2, TheCactusThrowsHitsBack) {
    Hold("EventCurseCactus");
    Frames(1);
    hero.Get().Call(v<"GetDamage">, 3, rat.Get());
    EXPECT_EQ(Hp(rat.Get()), 94) << "the hit as it arrived, doubled";
    hero.Get().Call(v<"GetDamage">, 3);
    EXPECT_EQ(Hp(rat.Get()), 94) << "no attacker";
}

// The damage range one higher for every attack of the fight; a bullet after every attack.
TEST_F(EventArtifacts2, AttacksWidenTheRangeAndLoadBullets) {
    Spy(hero.Get(), "Bullet");
    Hold("EventGoblinSkill");
    Hold("EventAttacksLoadBullet");
    for (int32_t i = 0; i < 4; ++i) hero.Get().Call(v<"Attack">, rat.Get());
    EXPECT_EQ(Casts().size(), std::string("Bullet(0);").size() * 4);
    Frames(1);
    EXPECT_EQ(Number(StatOf(hero.Get(), v<"Attack">)[v<"RangeExtraMax">]), 4);
    EndFight();
    Frames(1);
    EXPECT_EQ(Number(StatOf(hero.Get(), v<"Attack">)[v<"RangeExtraMax">]), 0);
}

}  // namespace event_artifacts_2_test
}  // namespace game_test
