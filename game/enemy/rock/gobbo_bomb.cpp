// The gobbo bomber, the rock level's second boss: it never strikes. Each time its timer fills it
// throws one of five bombs onto its own side, and each throw slows its timer by a tenth of a
// second.
#include "game/enemy/enemy_kit.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;

namespace gobbo_bomb_cpp {
constexpr int32_t kSprite = 1152;
constexpr int32_t kSound = 126;
constexpr int32_t kIcon = 2;
constexpr int32_t kBoxFrame = 7;
}  // namespace gobbo_bomb_cpp

// All five bombs are made on every throw, then one is kept. A side too full for it still slows
// the boss down.
ZVS_FUNCTION_OF(GobboBombBox, Attack) {
    const Value boss = self[v<"Fighter">];
    const Value global = Global();
    const Value plain = NewFrom(Value(global[v<"EnemyBomb">]), Struct({{v<"hp">, 30}}));
    const Value fast = NewFrom(Value(global[v<"EnemyFastBomb">]), Struct({{v<"hp">, 15}, {v<"time">, 5}, {v<"attack">, 15}}));
    const Value heal = NewFrom(Value(global[v<"EnemyHealBomb">]), Struct({{v<"hp">, 20}, {v<"time">, 4}, {v<"heal">, 15}}));
    const Value reborn = NewFrom(Value(global[v<"EnemyRebornBomb">]), Struct({{v<"hp">, 10}, {v<"time">, 10}}));
    const Value detonator = NewFrom(Value(global[v<"EnemyDetonatorBomb">]), Struct({{v<"hp">, 25}, {v<"attack">, 20}}));
    boss[v<"Spell">][v<"Summon">].Call(v<"Play">, Call(fn<"choose">, plain, fast, heal, reborn, detonator));
    boss[v<"Stat">][v<"AttackTime">].Call(v<"Add">, self[v<"AttackTimeAdd">]);
    boss[v<"Draw">].Call(v<"Attacked">);
}
ZVS_FUNCTION_OF(GobboBombBox, Update) {
    self[v<"Index">] = gobbo_bomb_cpp::kBoxFrame;
    self[v<"Number">] = 0;
}

ZVS_CONSTRUCTOR(EnemyGobboBomb) {
    using namespace gobbo_bomb_cpp;
    Inherit(script<"EnemyTemplate">, Value());
    self[v<"Type">] = "Boss";
    self[v<"Archetype">] = "Gobbo";
    self[v<"Draw">][v<"Sprite">] = kSprite;
    self[v<"Name">] = "GobboBomb";
    self[v<"SoundAttack">] = kSound;
    kit::Stats(self, 800, 1.5, 0);
    self[v<"AttackTimeAdd">] = 0.1;
    const Value box = self[v<"AttackBox">];
    box[v<"AttackTimeAdd">] = self[v<"AttackTimeAdd">];
    box[v<"Attack">] = Method(m::GobboBombBox::Attack, box.Object());
    box[v<"Update">] = Method(m::GobboBombBox::Update, box.Object());
}
ZVS_METHOD(EnemyGobboBomb, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kAbilityIcons, gobbo_bomb_cpp::kIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">])));
}

}  // namespace enemy
