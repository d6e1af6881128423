// The demon necromancer, which never strikes: each attack time it summons one of three demons
// until its stock is spent, their strength set by its demon level. And Mr Huggles on the hero's
// side for one fight.
#include "game/enemy/enemy_kit.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;

namespace necromancer_huggles_cpp {
constexpr int32_t kIcon = 2;
constexpr int32_t kBoxFrame = 7;
}  // namespace necromancer_huggles_cpp

// All three demons are made from the box's level; one joins the necromancer's side. The stock
// drops even when the side is too full for it.
ZVS_FUNCTION_OF(DemonNecromancerBox, Attack) {
    const Value necromancer = self[v<"Fighter">];
    if (self[v<"DemonNum">] > 0) {
        const Value lvl = self[v<"DemonLvl">];
        const Value global = Global();
        const Value first = NewFrom(Value(global[v<"EnemyDemon1">]),
                                    Struct({{v<"hp">, lvl * 10}, {v<"at_time">, 3}, {v<"attack">, lvl * 2}, {v<"speed_up">, lvl}}));
        const Value second = NewFrom(Value(global[v<"EnemyDemon2">]),
                                     Struct({{v<"hp">, lvl * 10}, {v<"at_time">, 3}, {v<"attack">, lvl * 2}}));
        const Value third = NewFrom(Value(global[v<"EnemyDemon3">]),
                                    Struct({{v<"hp">, lvl * 15}, {v<"at_time">, 4}, {v<"attack">, lvl * 4}}));
        necromancer[v<"Spell">][v<"Summon">].Call(v<"Play">, Call(fn<"choose">, first, second, third));
        self[v<"DemonNum">] -= 1;
    }
    necromancer[v<"Draw">].Call(v<"Attacked">);
}
// The box shows the demons left.
ZVS_FUNCTION_OF(DemonNecromancerBox, Update) {
    self[v<"Index">] = necromancer_huggles_cpp::kBoxFrame;
    self[v<"Number">] = self[v<"DemonNum">];
}

// EnemyDemonNecromancer({hp, at_time, lvl, num}): no attack of its own.
ZVS_CONSTRUCTOR(EnemyDemonNecromancer) {
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    self[v<"Draw">][v<"Sprite">] = Call(fn<"asset_get_index">, "sEnemyDemonNecromancer");
    self[v<"Name">] = "DemonNecromancer";
    self[v<"SoundAttack">] = Call(fn<"asset_get_index">, "sndDemonNecromancerAttack");
    kit::Stats(self, params[v<"hp">], params[v<"at_time">], 0);
    self[v<"DemonLvl">] = params[v<"lvl">];
    self[v<"DemonNum">] = params[v<"num">];
    const Value box = self[v<"AttackBox">];
    box[v<"DemonLvl">] = self[v<"DemonLvl">];
    box[v<"DemonNum">] = self[v<"DemonNum">];
    box[v<"Attack">] = Method(m::DemonNecromancerBox::Attack, box.Object());
    box[v<"Update">] = Method(m::DemonNecromancerBox::Update, box.Object());
}
ZVS_METHOD(EnemyDemonNecromancer, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kAbilityIcons, necromancer_huggles_cpp::kIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">])));
}

// Its fight's end is its death, however the fight ends.
ZVS_FUNCTION_OF(RockGoodDie, Activate) { self.Call(v<"SubFightEnd">); }
ZVS_FUNCTION_OF(RockGoodDie, FightEnd) { self[v<"Owner">].Call(v<"Died">); }

// EnemyMrHugglesGood({hp, at_time, conced}): Mr Huggles for the hero, for the one fight.
ZVS_CONSTRUCTOR(EnemyMrHugglesGood) {
    Inherit(script<"EnemyMrHuggles">, Arg(0));
    self[v<"Side">] = "Good";
}
ZVS_METHOD(EnemyMrHugglesGood, Init) {
    const Value dieBuff = kit::NewSkill(*this);
    dieBuff[v<"Activate">] = Method(m::RockGoodDie::Activate, dieBuff.Object());
    dieBuff[v<"FightEnd">] = Method(m::RockGoodDie::FightEnd, dieBuff.Object());
    self[v<"DieBuff">] = dieBuff;
    dieBuff.Call(v<"Init">, self);
}

}  // namespace enemy
