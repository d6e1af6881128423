// What the swamp's support enemies share: the skill that kills its owner once nothing else is
// left on its side (the owner counts itself).
#pragma once

#include "game/enemy/enemy_kit.h"
#include "runner/script/game_api/game_api.h"

namespace enemy::swamp {

template <class F>
void DieAlone(F& f, const zvs::ScriptName& activate, const zvs::ScriptName& update) {
    const zvs::Value alone = kit::NewSkill(f);
    alone[zvs::v<"Activate">] = f.Method(activate, alone.Object());
    alone[zvs::v<"Update">] = f.Method(update, alone.Object());
    f.self[zvs::v<"SkillDieAlone">] = alone;
    alone.Call(zvs::v<"Init">, f.self);
}

}  // namespace enemy::swamp
