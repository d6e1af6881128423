// EnemyTemplate: the base of every enemy. A fighter of the evil side that pays the gold of the
// chosen level's enemies when it dies, stands a few pixels above or below the row, and carries an
// empty skill buff that each enemy type replaces with its own at every fight start. Beside it the
// training chest, a target with no skill.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;
using namespace objects;

namespace enemy_template_cpp {
constexpr int32_t kRowY = 168;
constexpr int32_t kRowSpread = 8;
constexpr int32_t kChestSprite = 21;
constexpr int32_t kChestHeight = 72;
}  // namespace enemy_template_cpp

// function EnemyTemplate(lvl) : StructFighter() constructor
ZVS_CONSTRUCTOR(EnemyTemplate) {
    using namespace enemy_template_cpp;
    Inherit(script<"StructFighter">);
    self[v<"Lvl">] = Arg(0);
    self[v<"Side">] = "Evil";
    self[v<"reward">] = Meta[v<"LevelStructChosen">][v<"GoldForEnemy">];
    self.Call(v<"SetY">, Value(kRowY) + Call(fn<"irandom_range">, -kRowSpread, kRowSpread));
    self.Call(v<"SetX">, 0);
    self[v<"Skill">] = New(script<"Buff">);
}

// function EnemyTutorialChest(n) : EnemyTemplate() constructor: 5 hit points a step of n.
ZVS_CONSTRUCTOR(EnemyTutorialChest) {
    using namespace enemy_template_cpp;
    Inherit(script<"EnemyTemplate">, Value());
    self[v<"Draw">][v<"Sprite">] = kChestSprite;
    self[v<"Name">] = "Tutorial Chest";
    self[v<"Draw">][v<"SpriteHeight">] = kChestHeight;
    const Value stat = self[v<"Stat">];
    stat[v<"Hp">].Call(v<"Init">, Value(Arg(0)) * 5);
    stat[v<"AttackTime">].Call(v<"Set">, 2.5);
    stat[v<"Attack">].Call(v<"Set">, 5);
}

// The asset's top-level code: both constructors reachable by name.
ZVS_GLOBAL_SCRIPT(EnemyTemplate) {
    Global()[v<"EnemyTemplate">] = Method(script<"EnemyTemplate">, Obj());
    Global()[v<"EnemyTutorialChest">] = Method(script<"EnemyTutorialChest">, Obj());
}

}  // namespace enemy
