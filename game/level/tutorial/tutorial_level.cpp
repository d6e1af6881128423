// LevelTutorial: the first level a new player meets. One floor of three training fights, one
// fixed enemy each, and Mr Huggles as the boss, who gives up unless the player plays a card. It
// keeps the template's rarity shifts, stage walk and room drawing; only its layout, art, music
// and encounters are its own.
#include "runner/script/game_api/game_api.h"

namespace level {

using namespace zvs;

namespace tutorial_level_cpp {
template <class F>
Value One(F& f, int32_t element) {
    Value array = f.Call(fn<"array_create">, 0);
    array.Push(element);
    return array;
}
}  // namespace tutorial_level_cpp

// function LevelTutorial() : LevelTemplate() constructor
ZVS_CONSTRUCTOR(LevelTutorial) {
    using tutorial_level_cpp::One;
    Inherit(script<"LevelTemplate">);
    Value floor = Call(fn<"array_create">, 0);
    for (int32_t type : {0, 0, 0, 2}) floor.Push(type);
    Value layout = Call(fn<"array_create">, 0);
    layout.Push(floor);
    self[v<"StageTypes">] = layout;
    self[v<"spr_wall">] = One(*this, 364);
    self[v<"spr_floor">] = One(*this, 55);
    self[v<"spr_bottom">] = One(*this, 811);
    self[v<"spr_back_door">] = One(*this, 490);
    self[v<"spr_door">] = One(*this, 39);
    self[v<"spr_light">] = One(*this, 71);
    // The calm track, the transition, and the one pair of fight and boss tracks.
    Value music = Call(fn<"array_create">, 0);
    music.Push(187);
    music.Push(198);
    Value fightAndBoss = Call(fn<"array_create">, 0);
    fightAndBoss.Push(62);
    fightAndBoss.Push(230);
    music.Push(fightAndBoss);
    self[v<"Music">] = music;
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
