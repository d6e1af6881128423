// Every artifact stock's top-level code: the constructors it names, in its order, each making its
// own artifact when called as a constructor.
#include <string>
#include <vector>

#include "tests/game/artifact/artifact_world.h"

// Runs the top-level code of each artifact stock on the global struct and checks that the
// constructors it should define are there and work. The macro declares the compiled script
// functions, the table pairs each one with its asset name and expected constructors, and the loop
// runs a script before looking up its names. Every constructor is then called through the value
// found on the global struct, so a name that is missing and a name bound to the wrong script both
// fail.
#define ARTIFACT_STOCK(Asset) \
    RValue& zvs_GlobalScript_##Asset(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
namespace artifact {
// Declared inside the artifact namespace because the definitions the linker must find live there;
// ArtifactStance becomes artifact::zvs_GlobalScript_ArtifactStance. The macro supplies the
// semicolon. A new stock needs a line here and a row in the table below.
ARTIFACT_STOCK(ArtifactStance)
ARTIFACT_STOCK(ArtifactChadStock)
ARTIFACT_STOCK(ArtifactSummonerStock)
ARTIFACT_STOCK(ArtifactEngineer)
ARTIFACT_STOCK(ArtifactMageStock)
ARTIFACT_STOCK(ArtifactNegative)
ARTIFACT_STOCK(ArtifactExhaustStock)
ARTIFACT_STOCK(ArtifactDodgeStock)
ARTIFACT_STOCK(ArtifactKnightStock)
ARTIFACT_STOCK(ArtifactBomb)
ARTIFACT_STOCK(ArtifactPetguyStock)
ARTIFACT_STOCK(ArtifactHungryStock)
ARTIFACT_STOCK(ArtifactGunStock)
ARTIFACT_STOCK(ArtifactEventStock)
}  // namespace artifact
#undef ARTIFACT_STOCK

namespace game_test {
namespace artifact_stocks_test {

using namespace zvs;

using StockScript = RValue& (*)(QZObjectBase*, QZObjectBase*, RValue&, int32_t, RValue**);

// Adds the catalogue and a hero to the world, so that the artifact constructors called by the test
// run with both in place.
class ArtifactStocks : public ArtifactWorld {
protected:
    // Calls SpellWorld's setup directly, so a SetUp in ArtifactWorld would not run from here; the
    // catalogue and the hero are made by the explicit call at the end.
    void SetUp() override {
        SpellWorld::SetUp();
        // A failed ASSERT in the base setup only returns from that function. Without this check
        // the catalogue and the hero would be built on a half-made world.
        if (HasFatalFailure()) return;
        SetUpCatalogueAndHero(100, 100);
    }
};

TEST_F(ArtifactStocks, EachStocksTopLevelCodeNamesItsArtifacts) {
    // The asset name only labels failures. Nothing ties it to the script pointer, so the two must
    // be kept in step by hand.
    struct Case {
        const char* asset;
        StockScript script;
        std::vector<const char*> names;
    };
    // Names are looked up one by one, so their order within a row does not change the result, and
    // a constructor that a script defines but its row leaves out goes unnoticed. When a stock
    // gains an artifact, its name has to be added here to be covered.
    const Case cases[] = {
        {"ArtifactStance", artifact::zvs_GlobalScript_ArtifactStance,
         {"ArtifactStances", "ArtifactAttackAndDodgeForAttackStance", "ArtifactBuffCoolStance", "ArtifactBuffParry",
          "ArtifactBuffDefense", "ArtifactSpdUpForChangeStance"}},
        {"ArtifactChadStock", artifact::zvs_GlobalScript_ArtifactChadStock,
         {"ArtifactBlockByDifferentTypeCard", "ArtifactCardsUniversal", "ArtifactDoubleAttackAndVulnerability", "ArtifactBlockDraw",
          "ArtifactChanceGetSteroids", "ArtifactNegativeImmunity", "ArtifactComboGiveCrit", "ArtifactBlockCombo", "ArtifactBerserk",
          "ArtifactGiveSteroids"}},
        {"ArtifactSummonerStock", artifact::zvs_GlobalScript_ArtifactSummonerStock,
         {"ArtifactFightStartCompanion", "ArtifactIncreaseSummonStat", "ArtifactSpellSummonSpdUp", "ArtifactSummonAttackAttack",
          "ArtifactDieSummonGiveStat", "ArtifactTauntHero"}},
        {"ArtifactEngineer", artifact::zvs_GlobalScript_ArtifactEngineer,
         {"ArtifactRally", "ArtifactEnemiesGetBombDeathrattle", "ArtifactKillApplyAccurate", "ArtifactRallyUp",
          "ArtifactIncreaseArmorUpForBlock", "ArtifactDoubleDamageDeleteFirstArt"}},
        {"ArtifactMageStock", artifact::zvs_GlobalScript_ArtifactMageStock,
         {"ArtifactCastForCard", "ArtifactMeteorPlayLeftCard", "ArtifactIncreaseTargetCastPassiveAdd", "ArtifactMeteorDamageUp",
          "ArtifactIncreaseCastMeteorOneTarget", "ArtifactMeteorAttackAdd", "ArtifactNothingToCard"}},
        {"ArtifactNegative", artifact::zvs_GlobalScript_ArtifactNegative,
         {"ArtifactBlockForDebuff", "ArtifactSpdUpForDebuff", "ArtifactAttackApplyRandomDebuff", "ArtifactReflectDebuff",
          "ArtifactBlockAttackAdd", "ArtifactIncreaseBlock"}},
        {"ArtifactExhaustStock", artifact::zvs_GlobalScript_ArtifactExhaustStock,
         {"ArtifactAttackByExhaust", "ArtifactUnexhaustGiveCardForSec", "ArtifactReflectBash", "ArtifactGiveAttackForExhausted",
          "ArtifactDoubleExhaust", "ArtifactStunByExhaust"}},
        {"ArtifactDodgeStock", artifact::zvs_GlobalScript_ArtifactDodgeStock,
         {"ArtifactDodgeByCard", "ArtifactCritByCard", "ArtifactAttackUpForDodgeProc", "ArtifactBerserkWhenDodging",
          "ArtifactIncreaseDodge", "ArtifactIncreasePoison"}},
        {"ArtifactKnightStock", artifact::zvs_GlobalScript_ArtifactKnightStock,
         {"ArtifactHpRegen", "ArtifactCritChance", "ArtifactBlockMark", "ArtifactExtraMark", "ArtifactIncreaseArmor", "ArtifactSaveArmor"}},
        {"ArtifactBomb", artifact::zvs_GlobalScript_ArtifactBomb,
         {"ArtifactGetDamageSummonBomb", "ArtifactAddSplashCard", "ArtifactAttackDealPercentDamage"}},
        {"ArtifactPetguyStock", artifact::zvs_GlobalScript_ArtifactPetguyStock,
         {"ArtifactPetSweety", "ArtifactPetAttackSpeedUp", "ArtifactPetEthereal", "ArtifactPetMark", "ArtifactIncreaseLvlUp",
          "ArtifactDeactivatePetsBuffHero", "ArtifactAttackByPetSpell", "ArtifactLvlUpForPoison", "ArtifactPetDodge"}},
        {"ArtifactHungryStock", artifact::zvs_GlobalScript_ArtifactHungryStock,
         {"ArtifactAttackSpeedForHp", "ArtifactIncreaseMaxHp", "ArtifactDrawWhenHpChange", "ArtifactAttacksMaim",
          "ArtifactHealDealDamage", "ArtifactChanceExtraAttack"}},
        {"ArtifactGunStock", artifact::zvs_GlobalScript_ArtifactGunStock,
         {"ArtifactKillShotHealByDamage", "ArtifactShowKillStreak", "ArtifactCrappyBulletByCard", "ArtifactCrappyIntoGoodBullet",
          "ArtifactSummonTreasureChest", "ArtifactShuffleBulletBuffInDeck", "ArtifactDynamiteForKill"}},
        {"ArtifactEventStock", artifact::zvs_GlobalScript_ArtifactEventStock,
         {"ArtifactChanceToBlockDamage", "ArtifactDeleteEvents", "ArtifactRadiationProtection", "ArtifactBandits",
          "ArtifactDamageReflection", "ArtifactCardBack", "ArtifactTripleCardPlay", "ArtifactBlockCardGetting", "ArtifactPetDamageUp",
          "ArtifactPetDamageDown", "ArtifactPetCat", "ArtifactGetCard", "ArtifactDamagePerSecond", "ArtifactTripleOrNonePlayCard",
          "ArtifactChanceReflect", "ArtifactGetDamageAttackUp", "ArtifactSpdDownAttackUp", "ArtifactAttackUpForCurse",
          "ArtifactAttackUpSpdDown", "ArtifactMarkGetCrit", "ArtifactBadPotion", "ArtifactExcaliburHandle", "ArtifactExcalibur",
          "ArtifactBlockCardGettingAttackPlayLeftCard", "ArtifactBlockForeverAddBlock", "ArtifactCurseCactus", "ArtifactGoblinSkill",
          "ArtifactAttacksLoadBullet", "ArtifactGiveDefenseCard", "ArtifactAttackUpForCard", "ArtifactBigHpSlowAttack",
          "ArtifactMeteorLoadBullets", "ArtifactLeftCardMultyPlayExhaust", "ArtifactAttackForSound", "ArtifactJoker",
          "ArtifactSummonRobot", "ArtifactTakeDamageGiveMana", "ArtifactDefenseForCard", "ArtifactGetRandomClassCard",
          "ArtifactKillConfusion", "ArtifactC4"}},
    };
    // One global struct serves all the cases, so what a script defines stays on it while the later
    // ones run.
    Obj global(GlobalStruct_Get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asset);
        RValue result;
        // Set to undefined before the script receives it by reference. The test does not read it
        // afterwards, since the effect of top-level code is what it leaves on the global struct.
        result.InitUndefined();
        // The global struct is passed as both self and other, so names the code binds on self end
        // up where the lookup below searches. There are no arguments, hence a count of 0 and a
        // null array.
        c.script(global.ptr, global.ptr, result, 0, nullptr);
        for (const char* name : c.names) {
            const Value named = top->Call(fn<"variable_struct_get">, Value(global), name);
            // Stops the whole test at the first name that is not a method, because the next line
            // would otherwise try to construct from a value that cannot be called.
            ASSERT_TRUE(named.IsMethod()) << name;
            // Compares two routes to the same constructor: the method stored on the global struct
            // makes the object, and the script found by name says what it must be. If
            // ArtifactRally were bound to an unrelated constructor, the method check would pass
            // and this one would fail. Being an EXPECT, it lets the remaining names run.
            EXPECT_TRUE(top->Call(fn<"is_instanceof">, top->NewFrom(named), ScriptByName(name)).AsBool()) << name;
        }
    }
}

}  // namespace artifact_stocks_test
}  // namespace game_test
