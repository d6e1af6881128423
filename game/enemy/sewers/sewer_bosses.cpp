// The sewers' bosses, both without a skill, each with an attack box of its own: the nuke bomb's
// attack irradiates its target, the trash golem's poisons it by as much radiation as it carries.
#include "game/enemy/enemy_kit.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;

namespace sewer_bosses_cpp {
constexpr int32_t kRadiationIcon = 25;
constexpr int32_t kPoisonIcon = 10;
constexpr int32_t kBoxPoison = 3;
constexpr int32_t kBoxRadiation = 4;
}  // namespace sewer_bosses_cpp

// --- EnemyNukeBomb() ---

ZVS_FUNCTION_OF(NukeBombBox, Attack) {
    const Value bomb = self[v<"Fighter">];
    bomb[v<"Spell">][v<"Radiation">].Call(v<"Play">, bomb[v<"Target">], self[v<"Radiation">]);
    bomb[v<"Draw">].Call(v<"Attacked">);
}
ZVS_FUNCTION_OF(NukeBombBox, Update) {
    self[v<"Index">] = sewer_bosses_cpp::kBoxRadiation;
    self[v<"Number">] = self[v<"Radiation">];
}

ZVS_CONSTRUCTOR(EnemyNukeBomb) {
    Inherit(script<"EnemyTemplate">, Value());
    self[v<"Name">] = "NukeBomb";
    self[v<"Draw">][v<"Sprite">] = 758;
    self[v<"SoundAttack">] = 77;
    self[v<"Stat">][v<"Hp">].Call(v<"Init">, 75);
    self[v<"Stat">][v<"AttackTime">].Call(v<"Set">, 1);
    self[v<"Radiation">] = 1;
    const Value box = self[v<"AttackBox">];
    box[v<"Radiation">] = self[v<"Radiation">];
    box[v<"Attack">] = Method(m::NukeBombBox::Attack, box.Object());
    box[v<"Update">] = Method(m::NukeBombBox::Update, box.Object());
}
ZVS_METHOD(EnemyNukeBomb, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, sewer_bosses_cpp::kRadiationIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemyNukeBomb, TextStats) { return Call(script<"GetTextKeyWord">, "Radiation"); }

// --- EnemyTrashGolem() ---

// The poison of the next blow follows the target's radiation frame by frame; with no target it
// keeps what it last read.
ZVS_FUNCTION_OF(TrashGolemBox, Update) {
    self[v<"Index">] = sewer_bosses_cpp::kBoxPoison;
    const Value target = self[v<"Fighter">][v<"Target">];
    if (target != noone) {
        self[v<"PoisonBuff">] = target[v<"Buffs">].Call(v<"FindByName">, "Radiation");
        const Value radiation = self[v<"PoisonBuff">];
        self[v<"Poison">] = radiation != noone ? Value(radiation[v<"Stack">]) : Value(0);
    }
    self[v<"Number">] = self[v<"Poison">];
}
ZVS_FUNCTION_OF(TrashGolemBox, Attack) {
    const Value golem = self[v<"Fighter">];
    golem[v<"Spell">][v<"Poison">].Call(v<"Play">, golem[v<"Target">], self[v<"Poison">]);
    golem[v<"Draw">].Call(v<"Attacked">);
}

ZVS_CONSTRUCTOR(EnemyTrashGolem) {
    Inherit(script<"EnemyTemplate">, Value());
    self[v<"Name">] = "TrashGolem";
    self[v<"Draw">][v<"Sprite">] = 898;
    self[v<"SoundAttack">] = 77;
    self[v<"Stat">][v<"Hp">].Call(v<"Init">, 200);
    self[v<"Stat">][v<"AttackTime">].Call(v<"Set">, 4);
    const Value box = self[v<"AttackBox">];
    box[v<"PoisonBuff">] = noone;
    box[v<"Poison">] = 0;
    box[v<"Update">] = Method(m::TrashGolemBox::Update, box.Object());
    box[v<"Attack">] = Method(m::TrashGolemBox::Attack, box.Object());
}
ZVS_METHOD(EnemyTrashGolem, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, sewer_bosses_cpp::kPoisonIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemyTrashGolem, TextStats) { return self[v<"Spell">][v<"Poison">].Call(v<"Text">); }

}  // namespace enemy
