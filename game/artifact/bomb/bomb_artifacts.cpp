// The bomb hero's artifacts: a random bomb that taunts for every hit taken, the splash card in the
// run's pool while held, and a share of the target's health taken before every attack.
#include "game/artifact/artifact_kit.h"

namespace artifact {

using namespace zvs;
using namespace objects;

// --- ArtifactGetDamageSummonBomb: a taunting bomb beside the owner for every hit taken ---

ZVS_FUNCTION_OF(ArtifactGetDamageSummonBombBuff, Activate) { self.Call(v<"SubGetDamage">); }
// A bomb the summon spell turned away (a full side) never joined the fight: it taunts nothing.
ZVS_FUNCTION_OF(ArtifactGetDamageSummonBombBuff, GetDamage) {
    const Value global = Global();
    Value bomb;
    switch (Call(fn<"irandom">, 3).AsInt64()) {
        case 0: bomb = NewFrom(Value(global[v<"EnemyBomb">]), Struct({{v<"hp">, 30}})); break;
        case 1: bomb = NewFrom(Value(global[v<"EnemyFastBomb">]), Struct({{v<"hp">, 15}, {v<"time">, 5}, {v<"attack">, 15}})); break;
        case 2: bomb = NewFrom(Value(global[v<"EnemyHealBomb">]), Struct({{v<"hp">, 20}, {v<"time">, 4}, {v<"heal">, 15}})); break;
        default: bomb = NewFrom(Value(global[v<"EnemyRebornBomb">]), Struct({{v<"hp">, 10}, {v<"time">, 10}})); break;
    }
    const Value owner = self[v<"Owner">];
    owner[v<"Spell">][v<"Summon">].Call(v<"Play">, bomb);
    if (Value(bomb[v<"Side">]) == Value(owner[v<"Side">])) Call(script<"AddTaunt">, bomb);
}

ZVS_CONSTRUCTOR(ArtifactGetDamageSummonBomb) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactGetDamageSummonBombBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactGetDamageSummonBombBuff, GetDamage);
    self[v<"ArtifactBuff">] = buff;
}

// --- ArtifactAddSplashCard: the bomb hero's attack-all card in the run's pool while held ---

ZVS_FUNCTION_OF(ArtifactAddSplashCardBuff, Activate) {
    Global()[v<"StaffControl">].Call(v<"AddCard">, Meta[v<"Cards">][v<"BombAttackAll">]);
}
ZVS_FUNCTION_OF(ArtifactAddSplashCardBuff, PostClear) {
    Global()[v<"StaffControl">].Call(v<"RemoveCard">, Meta[v<"Cards">][v<"BombAttackAll">]);
}

ZVS_CONSTRUCTOR(ArtifactAddSplashCard) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactAddSplashCardBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactAddSplashCardBuff, PostClear);
    self[v<"ArtifactBuff">] = buff;
}

// --- ArtifactAttackDealPercentDamage: Percent of the target's health, rounded up, before each attack ---

ZVS_FUNCTION_OF(ArtifactAttackDealPercentDamageBuff, Activate) { self.Call(v<"SubPreAttack">); }
ZVS_FUNCTION_OF(ArtifactAttackDealPercentDamageBuff, PreAttack) {
    const Value target = Arg(0);
    target.Call(v<"GetDamage">, Call(fn<"ceil">, target[v<"Stat">][v<"Hp">].Call(v<"Get">) * self[v<"Creator">][v<"Percent">]));
}

ZVS_CONSTRUCTOR(ArtifactAttackDealPercentDamage) {
    Inherit(script<"StructArtifact">);
    self[v<"Percent">] = 0.2;
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactAttackDealPercentDamageBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactAttackDealPercentDamageBuff, PreAttack);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactAttackDealPercentDamage, GetNum) { return Call(script<"get_percent">, self[v<"Percent">]); }

}  // namespace artifact
