// The steroids' boost, shared by both chad stocks' steroid buffs: on its first update the hit points
// grow by the creator's share of the maximum (healed as much), and every update the attack, the
// attack time and the maximum take the share again (the stats' percentages are rebuilt each frame).
#pragma once

#include "runner/script/game_api/game_api.h"

namespace card::chad {

inline void SteroidsBoost(zvs::Obj buff) {
    using namespace zvs;
    const Value stat = buff[v<"Owner">][v<"Stat">];
    const Value up = buff[v<"Creator">][v<"Up">];
    Value maxHp = stat[v<"MaxHp">];
    if (!Value(buff[v<"Healed">]).AsBool()) {
        buff[v<"MaxHpAdd">] = up * maxHp.Call(v<"Get">);
        maxHp[v<"Extra">] += buff[v<"MaxHpAdd">];
        stat[v<"Hp">].Call(v<"Add">, buff[v<"MaxHpAdd">]);
        buff[v<"Healed">] = true;
    }
    Value(stat[v<"Attack">])[v<"PercentUp">] += up;
    Value(stat[v<"AttackTime">])[v<"PercentDown">] += up;
    maxHp[v<"PercentUp">] += up;
}

}  // namespace card::chad
