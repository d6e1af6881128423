// The meat pit's extra artifacts by hero: each rule whose heroes hold the run's hero adds its
// catalogue entry to the run's artifact pool, in rule order, locked or not and already there or
// not (the pool itself still refuses an artifact not written yet).
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace level {

using namespace zvs;
using namespace objects;

namespace meat_pit_artifacts_cpp {
constexpr int32_t kNone = -1;
struct HeroRule {
    int32_t heroes[3];        // the heroes' class indices (kNone: no more)
    const VarName* artifact;  // the member of the artifact catalogue
};
// Heroes: 0 knight, 1 hungry, 2 bow, 3 Videzari Viv, 4 gun, 5 exhaust, 6 pet, 7 mage, 8 summoner,
// 9 engineer, 10 negative, 11 bomb, 12 stance.
const HeroRule kRules[] = {
    {{0, 9, kNone}, &v<"AttackForArmor">},
    {{2, 3, kNone}, &v<"AttackAttackUpAll">},
    {{1, 12, kNone}, &v<"HpUp">},
    {{1, 12, 4}, &v<"GetDamageGiveDodge">},
    {{5, 7, kNone}, &v<"CardForKill">},
    {{8, 7, kNone}, &v<"PlayCardSummonSquirrel">},
    {{4, 9, 11}, &v<"PlayCardSummonStunBomb">},
    {{2, 10, kNone}, &v<"PoisonUp">},
    {{6, 11, kNone}, &v<"PetguyPetDodge">},
    {{0, 8, kNone}, &v<"EventCurseCactus">},
    {{5, kNone, kNone}, &v<"FightStartBlockForExhaust">},
    {{3, 10, kNone}, &v<"ChanceReborn">},
};
}  // namespace meat_pit_artifacts_cpp

// AddHeroArtifacts(): the rules tested one by one against Meta's HeroChosen.
ZVS_FUNCTION_OF(LevelMeatPit, AddHeroArtifacts) {
    using namespace meat_pit_artifacts_cpp;
    const Value hero = Meta[v<"HeroChosen">];
    const Value catalogue = Meta[v<"Artifacts">];
    const Value pool = Global()[v<"StaffControl">];
    for (const HeroRule& rule : kRules) {
        Value heroes = Call(fn<"array_create">, 0);
        for (int32_t index : rule.heroes)
            if (index != kNone) heroes.Push(index);
        if (Call(script<"check_val">, heroes, hero).AsBool()) pool.Call(v<"AddArtifact">, catalogue[*rule.artifact]);
    }
}

}  // namespace level
