// The floor swap of NextFloor and ChangeLevel: after a pause the fight scene slides off the view
// along the floor-change curve, the scene is switched while out of sight (the next floor's room,
// or a new level with its music and artifacts), and the new scene slides back from the other
// edge; then the hero enters again (Started). The Tower's floors go down, every other level's up.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace run {

using namespace zvs;
using namespace objects;

namespace run_floor_states_cpp {
constexpr int32_t kPauseFrames = 30;
constexpr double kStep = 0.01;
constexpr double kReach = 1.1;
// Where the background stands for the hero's entrance: its first column plus a step a frame.
constexpr int32_t kEntranceX = 252;
constexpr int32_t kEntranceStep = 6;

// One frame of the movement along the curve: the position moves against the direction, the
// offset follows the curve (downward for the Tower).
template <class F>
void Move(F& f, double sign) {
    Obj self = f.self;
    self[v<"xOffset">] = Value(self[v<"xOffset">]) - Value(self[v<"coef">]) * kStep;
    const Value curve = f.Call(fn<"animcurve_channel_evaluate">, self[v<"swap_channel">], self[v<"xOffset">]);
    self[v<"yOffset">] = Value(self[v<"coef">]) * curve * Value(Screen[v<"Height">]) * kReach * sign;
}
// The first steps of both switches: the scene out of sight, the background placed for the
// entrance.
template <class F>
void SwitchScene(F& f) {
    Obj self = f.self;
    self[v<"yOffset">] = Screen[v<"Height">];
    self[v<"swapStage">] = "Appearance";
    for (Obj background : f.With(oDrawBackground))
        background[v<"x">] = Value(kEntranceX) + f.Call(fn<"sprite_get_number">, Fight[v<"SpriteHeroBreakIn">]) * kEntranceStep;
}
// The next floor's room, and the hero chosen on the hero-change screen, while nobody sees.
template <class F>
void SwitchFloor(F& f) {
    Obj self = f.self;
    SwitchScene(f);
    self[v<"coef">] = -Value(self[v<"coef">]);
    const Value level = f.Global()[v<"ThisLevel">];
    level[v<"DrawFloor">] += 1;
    if (Value(level[v<"ChangeHero">]).AsBool() && !Value(oChangeHero[v<"CurrentHero">]).AsBool()) oChangeHero.Call(v<"SetNewHero">);
}
template <class F>
void End(F& f) {
    Obj self = f.self;
    self[v<"yOffset">] = 0;
    self[v<"swapStage">] = "No";
    const Value machine = self[v<"State">];
    machine.Call(v<"Change">, Value(machine[v<"Started">]));
}
// The pause before the movement: true while it lasts.
bool Waiting(Obj self) {
    self[v<"time_next_floor">] += 1;
    return !(Value(self[v<"time_next_floor">]) > Value(kPauseFrames));
}
}  // namespace run_floor_states_cpp

// The swap's start, the same for both states (xOffset keeps where the last swap left it).
ZVS_FUNCTION_OF(oControl, SwapStart) {
    self[v<"swapStage">] = "Missing";
    const Value fight = Fight[v<"State">];
    fight.Call(v<"Change">, Value(fight[v<"NextFloor">]));
    self[v<"coef">] = -1;
    oHand[v<"CardShow">] = "No";
    self[v<"time_next_floor">] = 0;
}

ZVS_FUNCTION_OF(oControl, NextFloorUpdate) {
    using namespace run_floor_states_cpp;
    if (Waiting(self)) return;
    const Value height = Screen[v<"Height">];
    if (Value(Meta[v<"LevelStructChosen">]) != Value(Meta[v<"Levels">][v<"Tower">])) {
        Move(*this, 1);
        if (Value(self[v<"swapStage">]) == Value("Missing") && Value(self[v<"yOffset">]) <= -height) SwitchFloor(*this);
        if (Value(self[v<"swapStage">]) == Value("Appearance") && Value(self[v<"yOffset">]) <= Value(0)) End(*this);
        return;
    }
    Move(*this, -1);
    if (Value(self[v<"swapStage">]) == Value("Appearance") && Value(self[v<"yOffset">]) >= Value(0)) {
        End(*this);
        return;
    }
    if (Value(self[v<"swapStage">]) == Value("Missing") && Value(self[v<"yOffset">]) >= height) SwitchFloor(*this);
}

// Always upward; at the switch the new level is built, its music and the pool's artifacts
// follow it, and the pending level is consumed.
ZVS_FUNCTION_OF(oControl, ChangeLevelUpdate) {
    using namespace run_floor_states_cpp;
    if (Waiting(self)) return;
    Move(*this, 1);
    if (Value(self[v<"swapStage">]) == Value("Missing") && Value(self[v<"yOffset">]) <= -Value(Screen[v<"Height">])) {
        SwitchScene(*this);
        self[v<"coef">] = 1;
        LevelControl.Call(v<"Init">, Value(self[v<"new_level">]));
        oMusic.Call(v<"InitGameMusic">);
        Global()[v<"StaffControl">].Call(v<"InitArtifact">);
        self[v<"new_level">] = noone;
    }
    if (Value(self[v<"swapStage">]) == Value("Appearance") && Value(self[v<"yOffset">]) <= Value(0)) End(*this);
}

}  // namespace run
