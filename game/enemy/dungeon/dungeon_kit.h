// What the dungeon's enemies share: their constructor frame, the sprite set first, then the name
// and the attack sound, the three stats (hit points from the parameter struct) and the spread of
// the attack where it has one.
#pragma once

#include "game/enemy/enemy_kit.h"
#include "runner/script/game_api/game_api.h"

namespace enemy::dungeon {

template <class F>
void Frame(F& f, int32_t sprite, const char* name, int32_t sound, const zvs::Value& atTime, const zvs::Value& attack,
           double spread) {
    f.self[zvs::v<"Draw">][zvs::v<"Sprite">] = sprite;
    f.self[zvs::v<"Name">] = name;
    f.self[zvs::v<"SoundAttack">] = sound;
    kit::Stats(f.self, f.Arg(0)[zvs::v<"hp">], atTime, attack);
    if (spread > 0) f.self[zvs::v<"Stat">][zvs::v<"Attack">].Call(zvs::v<"SetRange">, spread);
}

}  // namespace enemy::dungeon
