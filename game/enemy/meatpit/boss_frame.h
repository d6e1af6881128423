// What the meat pit's bosses share: how one leaves the fight (an effect where it stood, out of the
// fight's lists and drawing, and, when it died, no corpse left behind), the death buff that makes
// a boss leave so, and the three lines some of them say while the meat pit is not yet completed.
#pragma once

#include "game/enemy/enemy_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace enemy::boss_frame {

inline constexpr int32_t kExitSprite = 378;
inline constexpr int32_t kExitSound = 23;

template <class F>
void Exit(F& f, const zvs::Value& boss, bool died) {
    using namespace zvs;
    using namespace objects;
    const Value effect = f.New(script<"StructEffect">, Fight[v<"Hero">], kExitSprite, kExitSound);
    const Value draw = boss[v<"Draw">];
    effect.Call(v<"SetPose">, draw[v<"FighterX">], draw[v<"Y">]);
    f.Call(script<"RemoveFighter">, boss);
    f.Call(script<"RemoveFighterDraw">, boss);
    if (died) Fight[v<"Deads">].Call(v<"Remove">, boss);
}

// The lines of the "Dialogue" sheet, each with its portrait frame; the default portrait.
template <class F>
void Say(F& f, std::initializer_list<const char*> keys, std::initializer_list<int32_t> frames) {
    using namespace zvs;
    Value texts = f.Call(fn<"array_create">, 0);
    for (const char* key : keys) texts.Push(f.Call(script<"GetText">, text<"Dialogue">, key));
    Value index = f.Call(fn<"array_create">, 0);
    for (int32_t frame : frames) index.Push(frame);
    objects::oDialogue.Call(v<"ShowDialogue">, texts, index);
}

// Until the meat pit is completed, a boss says its three lines as its fight starts.
template <class F>
void SayUntilCompleted(F& f, std::initializer_list<const char*> keys) {
    using namespace zvs;
    if (Value(objects::Meta[v<"Levels">][v<"MeatPit">][v<"Completed">]).AsBool()) return;
    Say(f, keys, {0, 0, 0});
}

}  // namespace enemy::boss_frame
