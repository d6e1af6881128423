// What the big cages' enemies share: the name, body, attack sound and three stats read from the
// parameter struct, with or without a spread of 1; and a skill whose icon carries no number.
#pragma once

#include "game/enemy/enemy_kit.h"
#include "runner/script/game_api/game_api.h"

namespace enemy::cage {

template <class F>
void Frame(F& f, const char* name, int32_t sprite, int32_t sound, bool spread = true) {
    const zvs::Value params = f.Arg(0);
    f.self[zvs::v<"Name">] = name;
    f.self[zvs::v<"Draw">][zvs::v<"Sprite">] = sprite;
    f.self[zvs::v<"SoundAttack">] = sound;
    kit::Stats(f.self, params[zvs::v<"hp">], params[zvs::v<"at_time">], params[zvs::v<"attack">]);
    if (spread) f.self[zvs::v<"Stat">][zvs::v<"Attack">].Call(zvs::v<"SetRange">, 1);
}

template <class F>
zvs::Value Icon(F& f, int32_t sheet, int32_t frame) {
    return kit::Row(f, sheet, frame, zvs::Value(zvs::noone));
}

template <class F>
zvs::Value Ability(F& f, int32_t sheet, int32_t frame, const zvs::Value& text) {
    return kit::Row(f, sheet, frame, text);
}

}  // namespace enemy::cage
