// What the dialogue's scripts (the lessons and the levels' scenes) are written with: a dialogue
// of "Dialogue" sheet keys, a wait on the scaled clock, and the run's and the fight's states.
#pragma once

#include <initializer_list>

#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace game_screen::dialogue_script {

// The dialogue of the sheet's keys, each bubble with its portrait frame.
inline void Say(zvs::ScriptFrame& f, std::initializer_list<const char*> keys, std::initializer_list<int32_t> frames) {
    using namespace zvs;
    Value texts = f.Call(fn<"array_create">, 0);
    for (const char* key : keys) texts.Push(f.Call(script<"GetText">, text<"Dialogue">, key));
    Value index = f.Call(fn<"array_create">, 0);
    for (int32_t frame : frames) index.Push(frame);
    f.self.Call(v<"ShowDialogue">, texts, index);
}
// A wait in scaled steps: true once it has lasted longer than threshold.
inline bool Waited(zvs::ScriptFrame& f, double threshold) {
    using namespace zvs;
    f.self[v<"time">] += f.Global()[v<"TimeCoefficient">];
    return f.self[v<"time">] > threshold;
}
inline bool RunIn(const zvs::VarName& state) {
    using namespace zvs;
    const Value machine = objects::oControl[v<"State">];
    return Value(machine[v<"Current">]) == Value(machine[state]);
}
inline bool FightIn(const zvs::VarName& state) {
    using namespace zvs;
    const Value machine = objects::Fight[v<"State">];
    return Value(machine[v<"Current">]) == Value(machine[state]);
}

}  // namespace game_screen::dialogue_script
