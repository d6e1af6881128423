// The jungle's two bosses: plain fighters with boss stats and no skill, the box with a spread as
// wide as its attack.
#include "game/enemy/enemy_kit.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;

namespace jungle_bosses_cpp {
constexpr int32_t kNoAbility = 16;
constexpr int32_t kPace = 4;
}  // namespace jungle_bosses_cpp

namespace jungle_bosses {
template <class F>
void Frame(F& f, const char* name, int32_t sprite, int32_t hp, int32_t attack) {
    f.self[v<"Type">] = "Boss";
    f.self[v<"Name">] = name;
    f.self[v<"Draw">][v<"Sprite">] = sprite;
    f.self[v<"SoundAttack">] = 77;
    kit::Stats(f.self, hp, jungle_bosses_cpp::kPace, attack);
}
template <class F>
Value NoAbility(F& f) {
    return kit::Rows(f, kit::Row(f, kit::kBuffIcons, jungle_bosses_cpp::kNoAbility, f.Call(script<"GetTextAbility">, "No")));
}
}  // namespace jungle_bosses

// --- EnemyBox(): any argument ignored ---

ZVS_CONSTRUCTOR(EnemyBox) {
    Inherit(script<"EnemyTemplate">, Value());
    jungle_bosses::Frame(*this, "Box", 671, 60, 12);
    const Value attack = self[v<"Stat">][v<"Attack">];
    attack.Call(v<"SetRange">, attack.Call(v<"Get">));
}
ZVS_METHOD(EnemyBox, GetDrawSpells) { return jungle_bosses::NoAbility(*this); }

// --- EnemyThePackage(): any argument ignored ---

ZVS_CONSTRUCTOR(EnemyThePackage) {
    Inherit(script<"EnemyTemplate">, Value());
    jungle_bosses::Frame(*this, "ThePackage", 156, 120, 25);
}
ZVS_METHOD(EnemyThePackage, GetDrawSpells) { return jungle_bosses::NoAbility(*this); }

}  // namespace enemy
