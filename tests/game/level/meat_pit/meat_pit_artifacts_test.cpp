// The hero's extra artifacts the meat pit adds to the run's pool when it is made: every rule the
// hero is in, in rule order, even one the pool holds already; two heroes get none.
#include <string>

#include "tests/game/level/meat_pit/meat_pit_world.h"

namespace game_test {
namespace meat_pit_artifacts_test {

using namespace zvs;

class MeatPitArtifacts : public MeatPitWorld {};

TEST_F(MeatPitArtifacts, EachHeroGetsItsRulesArtifactsInRuleOrder) {
    const char* const added[] = {
        "AttackForArmor;EventCurseCactus;",              // knight
        "HpUp;GetDamageGiveDodge;",                      // hungry
        "AttackAttackUpAll;PoisonUp;",                   // bow
        "AttackAttackUpAll;ChanceReborn;",               // Videzari Viv
        "GetDamageGiveDodge;PlayCardSummonStunBomb;",    // gun
        "CardForKill;FightStartBlockForExhaust;",        // exhaust
        "PetguyPetDodge;",                               // pet
        "CardForKill;PlayCardSummonSquirrel;",           // mage
        "PlayCardSummonSquirrel;EventCurseCactus;",      // summoner
        "AttackForArmor;PlayCardSummonStunBomb;",        // engineer
        "PoisonUp;ChanceReborn;",                        // negative
        "PlayCardSummonStunBomb;PetguyPetDodge;",        // bomb
        "HpUp;GetDamageGiveDodge;",                      // stance
        "",                                              // barely alive
        "",                                              // the second pet hero
    };
    for (int32_t hero = 0; hero < int32_t(sizeof added / sizeof added[0]); ++hero) {
        SCOPED_TRACE(hero);
        Hero(hero);
        Added();
        Build(3);
        EXPECT_EQ(Added(), added[hero]);
    }
    Hero(1);
    PoolArtifacts().Call(v<"Add">, top->Call(fn<"variable_struct_get">, MetaObject()[v<"Artifacts">], "HpUp"));
    Build(4);
    EXPECT_EQ(Added(), "HpUp;HpUp;GetDamageGiveDodge;");
}

}  // namespace meat_pit_artifacts_test
}  // namespace game_test
