// The general artifacts' last group on the artifact world, and the stock's top-level code that
// names every general artifact.
#include <string>

#include "tests/game/artifact/artifact_world.h"

namespace artifact {
RValue& zvs_GlobalScript_ArtifactStock(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace artifact

namespace game_test {
namespace general_artifacts_4_test {

using namespace zvs;

constexpr double kIdle = 100;

class GeneralArtifacts4 : public ArtifactWorld {
protected:
    void SetUp() override {
        SpellWorld::SetUp();
        if (HasFatalFailure()) return;
        SetUpCatalogueAndHero(100, kIdle);
        ClearCalls();
    }
    void Dead(const Value& fighter) {
        const Value listeners = Value(Fight()[v<"ListBuffDeadInBattle">]).Call(v<"GetArray">);
        for (Value buff : listeners.Elements()) buff.Call(v<"DeadInBattle">, fighter);
    }
    Value Rat(const char* name = "rat") { return Join(name, 100, 1, kIdle, "Evil"); }
};

TEST_F(GeneralArtifacts4, EachEntryMakesItsArtifactWithItsNumbersAndText) {
    struct Case {
        const char* member;
        const char* item;
        const char* text;  // after the heading line
        const char* stats;
    };
    const Case cases[] = {
        {"BlockAndDodgeGiveCrit", "ArtifactBlockAndDodgeGiveCrit", "BlockAndDodgeGiveCrit", "Blocking\nCrit1 100 Crit2\n"},
        {"MarkMaim", "ArtifactMarkMaim", "MarkMaim", "Mark1 25 Mark2\nMaim1 1 Maim2\n"},
        {"AttacksPoison", "ArtifactAttacksPoison", "AttacksPoison", "Poison1 1.50 Poison2\n"},
        {"ShotGainManaKillGainBullet", "ArtifactShotGainManaKillGainBullet",
         "ShotGainManaKillGainBullet1 3 ShotGainManaKillGainBullet2", "Meteor1 10 Meteor2 3 Meteor3\n"},
        {"LeftCardSummonCompanionExhaust", "ArtifactLeftCardSummonCompanionExhaust", "LeftCardSummonCompanionExhaust", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const Value constructor = ScriptByName(c.item);
        ASSERT_TRUE(constructor.IsMethod());
        const Value entry = Entry(c.member);
        ASSERT_TRUE(Value(entry[v<"Artifact">]).IsMethod()) << "no longer refused by name";
        const Value artifact = Make(c.member);
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, artifact, constructor).AsBool());
        EXPECT_EQ(Text(artifact.Call(v<"Text">)), std::string("Artifact\n") + c.text);
        EXPECT_EQ(Text(artifact.Call(v<"TextStats">)), c.stats);
    }
}

// A dodged hit, a blocked one and one on armour each give a crit charge; a plain hit none.
TEST_F(GeneralArtifacts4, BlockedAndDodgedHitsGiveCrits) {
    Spy(hero.Get(), "Crit");
    Hold("BlockAndDodgeGiveCrit");
    struct Case {
        const char* what;
        double block, armor;
        bool dodging;
        const char* cast;
    };
    const Case cases[] = {
        {"plain", 0, 0, false, ""},
        {"blocked", 1, 0, false, "Crit(1);"},
        {"on armour", 0, 10, false, "Crit(1);"},
        {"dodged", 0, 0, true, "Crit(1);"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StatOf(hero.Get(), v<"Block">).Call(v<"Set">, c.block);
        StatOf(hero.Get(), v<"Armor">).Call(v<"Set">, c.armor);
        if (c.dodging) Spell(hero.Get(), v<"Dodge">).Call(v<"Play">, 5);
        hero.Get().Call(v<"GetDamage">, 3);
        EXPECT_EQ(Casts(), c.cast);
    }
}

// A maim brings as many marks as the fighter's whole maim; the echo does not echo back; a
// second maim in the same frame brings nothing; after the next update it echoes again, and a
// mark brings maim.
TEST_F(GeneralArtifacts4, MarksAndMaimsBringEachOther) {
    Hold("MarkMaim");
    const Value rat = Rat();
    Frames(1);
    Spell(hero.Get(), v<"Maim">).Call(v<"Play">, rat, 2);
    EXPECT_EQ(Number(BuffNamed(rat, "Mark")[v<"Number">]), 2);
    Spell(hero.Get(), v<"Maim">).Call(v<"Play">, rat, 1);
    EXPECT_EQ(Number(BuffNamed(rat, "Mark")[v<"Number">]), 2) << "once a frame";
    Frames(1);
    const double maim = Number(BuffNamed(rat, "Maim")[v<"Stack">]);
    Spell(hero.Get(), v<"Mark">).Call(v<"Play">, rat, 1);
    EXPECT_EQ(Number(BuffNamed(rat, "Mark")[v<"Number">]), 3);
    EXPECT_EQ(Number(BuffNamed(rat, "Maim")[v<"Stack">]), maim + 3) << "as many as the marks";
}

// Each attack poisons the owner's current target by one.
TEST_F(GeneralArtifacts4, AttacksPoisonTheTarget) {
    Spy(hero.Get(), "Poison");
    Hold("AttacksPoison");
    const Value rat = Rat();
    const Value bat = Rat("bat");
    hero.Get().Call(v<"ChooseTarget">, rat);
    hero.Get().Call(v<"Attack">, rat);
    hero.Get().Call(v<"Attack">, bat);
    EXPECT_EQ(Casts(), "Poison(rat,1);Poison(rat,1);") << "the current target, not the one hit";
}

// A shot of a loaded bullet gives a meteorite, an attack without one nothing; every death, of
// either side, loads three stunning bullets.
TEST_F(GeneralArtifacts4, ShotsGiveMeteoritesAndDeathsBullets) {
    Spy(hero.Get(), "Meteorite");
    Hold("ShotGainManaKillGainBullet");
    const Value rat = Rat();
    hero.Get().Call(v<"Attack">, rat);
    EXPECT_EQ(Casts(), "");
    Spell(hero.Get(), v<"Bullet">).Call(v<"Play">, 1);
    hero.Get().Call(v<"Attack">, rat);
    EXPECT_EQ(Casts(), "Meteorite();");
    Spy(hero.Get(), "Bullet");
    Dead(rat);
    Dead(Join("pup", 5, 1, kIdle));
    EXPECT_EQ(Casts(), "Bullet(3);Bullet(3);Bullet(3);Bullet(3);Bullet(3);Bullet(3);");
}

// The stock's top-level code names the base and the forty-nine general artifacts, each making its
// own artifact.
TEST_F(GeneralArtifacts4, TheStocksTopLevelCodeNamesEveryArtifact) {
    const char* const names[] = {
        "StructArtifact", "ArtifactHpRegenMore", "ArtifactDrawMore", "ArtifactBlockAttack", "ArtifactDrawCardForPlay",
        "ArtifactAllMarks", "ArtifactRebirthPerFight", "ArtifactHalfHpAttacksHeal", "ArtifactDoubleAttackForFloor",
        "ArtifactAttackForRadiation", "ArtifactGoldEarnUp", "ArtifactRandomCardChance", "ArtifactGetDamageDraw",
        "ArtifactPetArmor", "ArtifactPetPlayCard", "ArtifactPetPetlvlUp", "ArtifactMythCardsDrawLess",
        "ArtifactGetDamageArmorMextFight", "ArtifactDoublePlayCardStunSelf", "ArtifactAttacksSplash",
        "ArtifactPlayLeftCard", "ArtifactFightStartDefendBuff", "ArtifactAttackSpeedUntilGetDamage", "ArtifactReroll",
        "ArtifactFirstPartAttackUp", "ArtifactSecondPartAttackUp", "ArtifactBlaster", "ArtifactOneshotGobbo",
        "ArtifactBladeMail", "ArtifactPetBullet", "ArtifactAttackAttackUpAll", "ArtifactCardForKill",
        "ArtifactRandomCardTake", "ArtifactChanceReborn", "ArtifactFirstPartWin", "ArtifactSecondPartWin",
        "ArtifactThirdPartWin", "ArtifactAttackForArmor", "ArtifactHpUp", "ArtifactGetDamageGiveDodge",
        "ArtifactPlayCardSummonSquirrel", "ArtifactPlayCardSummonStunBomb", "ArtifactPoisonUp",
        "ArtifactMarkApplyAccurate", "ArtifactFightStartBlockForExhaust", "ArtifactBlockAndDodgeGiveCrit",
        "ArtifactMarkMaim", "ArtifactAttacksPoison", "ArtifactShotGainManaKillGainBullet",
        "ArtifactLeftCardSummonCompanionExhaust"};
    Obj global(GlobalStruct_Get());
    RValue result;
    result.InitUndefined();
    artifact::zvs_GlobalScript_ArtifactStock(global.ptr, global.ptr, result, 0, nullptr);
    for (const char* name : names) {
        const Value named = top->Call(fn<"variable_struct_get">, Value(global), name);
        ASSERT_TRUE(named.IsMethod()) << name;
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, top->NewFrom(named), ScriptByName(name)).AsBool()) << name;
    }
}

}  // namespace general_artifacts_4_test
}  // namespace game_test
