// LevelTutorial: the first level a new player meets. One floor of three training fights, one
// fixed enemy each, and Mr Huggles as the boss, who gives up unless the player plays a card. It
// keeps the template's rarity shifts, stage walk and room drawing; only its layout, art, music
// and encounters are its own.
#include "game/level/encounter_pools.h"

namespace level {

using namespace zvs;

// function LevelTutorial() : LevelTemplate() constructor
ZVS_CONSTRUCTOR(LevelTutorial) {
    using namespace encounter_pools;
    Inherit(script<"LevelTemplate">);
    self[v<"StageTypes">] = Layout(*this, {{0, 0, 0, 2}});
    self[v<"spr_wall">] = Array(*this, {364});
    self[v<"spr_floor">] = Array(*this, {55});
    self[v<"spr_bottom">] = Array(*this, {811});
    self[v<"spr_back_door">] = Array(*this, {490});
    self[v<"spr_door">] = Array(*this, {39});
    self[v<"spr_light">] = Array(*this, {71});
    // The calm track, the transition, and the one pair of fight and boss tracks.
    self[v<"Music">] = Array(*this, {187, 198, Array(*this, {62, 230})});
}

ZVS_METHOD(LevelTutorial, toString) { return Value(text<"Tutorial">); }

// SetEnemies(floor, stage): the training enemy of the stage (the floor does not matter); a stage
// past the three fights has none.
ZVS_METHOD(LevelTutorial, SetEnemies) {
    const Value enemies = New(script<"List">);
    const Value stage = Arg(1);
    if (stage == 0) enemies.Call(v<"Add">, New(script<"EnemyCursedDeck">, 0));
    else if (stage == 1) enemies.Call(v<"Add">, New(script<"EnemyArmorRack">, 0));
    else if (stage == 2) enemies.Call(v<"Add">, New(script<"EnemyTutorialCone">, 0));
    return enemies;
}

// SetBoss(floor): Mr Huggles, who may give up; his attack is his own, whatever the struct says.
ZVS_METHOD(LevelTutorial, SetBoss) {
    const Value enemies = New(script<"List">);
    const Value params = Struct({{v<"hp">, 50}, {v<"at_time">, 9999}, {v<"attack">, 4}, {v<"conced">, true}});
    enemies.Call(v<"Add">, New(script<"EnemyMrHuggles">, params));
    return enemies;
}

}  // namespace level
