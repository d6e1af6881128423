// The run's start and its walk from stage to stage: StartGame (the run's first moment), Started
// (the hero's entrance, then the stage's state, behind a "level" or "floor" banner when a new
// level or floor begins), Fighting (one fight and what follows it), Progress (the step to the
// next stage under the progress bar) and Banner (a banner, then the stored next state).
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace run {

using namespace zvs;
using namespace objects;

namespace run_start_states_cpp {
constexpr int32_t kFightStage = 0;
constexpr int32_t kNeutralStage = 1;
constexpr int32_t kBossStage = 2;
// New Game Plus is won on this level.
constexpr int32_t kLastPlusLevel = 15;
constexpr double kBannerAside = 1.1;

template <class F>
void Change(F& f, const VarName& state) {
    const Value machine = f.self[v<"State">];
    machine.Call(v<"Change">, Value(machine[state]));
}
// The fight controller's own machine changed to one of its states.
void FightTo(const VarName& state) {
    const Value machine = Fight[v<"State">];
    machine.Call(v<"Change">, Value(machine[state]));
}
}  // namespace run_start_states_cpp

// --- StartGame ---

ZVS_FUNCTION_OF(oControl, StartGameStart) {
    Fight.Call(v<"GameStart">);
    self.Call(v<"NextState">);
}
ZVS_FUNCTION_OF(oControl, StartGameEvent) { run_start_states_cpp::Change(*this, v<"Started">); }

// --- Started ---

ZVS_FUNCTION_OF(oControl, StartedStart) { run_start_states_cpp::FightTo(v<"Started">); }

// The entrance is over half a frame before its last.
ZVS_FUNCTION_OF(oControl, StartedUpdate) {
    const Value start = Fight[v<"draw_start">];
    if (Value(start[v<"start_index">]) > Value(start[v<"endHeroFrame">]) - 0.5) self.Call(v<"NextState">);
}

// The stage's state, read before Stop moves the level on; the run's first level goes straight to
// it, a later level or floor shows its banner first while the party runs.
ZVS_FUNCTION_OF(oControl, StartedEvent) {
    using namespace run_start_states_cpp;
    const Value machine = self[v<"State">];
    const Value choice = Value(LevelControl[v<"CurrentEvent">][v<"Type">]) == Value(kNeutralStage) ? Value(machine[v<"Neutral">])
                                                                                                  : Value(machine[v<"Fighting">]);
    const Value level = Global()[v<"ThisLevel">];
    const char* banner = "floor";
    if (Value(level[v<"Floor">]) == Value(0)) {
        if (level.Call(v<"toString">) == Value(Meta[v<"LevelStructChosen">][v<"Name">])) {
            machine.Call(v<"Change">, choice);
            return;
        }
        banner = "level";
    }
    self[v<"nextState">] = choice;
    oBanner[v<"show_type">] = banner;
    Change(*this, v<"Banner">);
    FightTo(v<"Run">);
}

// The hand shows; a level's first floor sets up the hand and takes its first stage.
ZVS_FUNCTION_OF(oControl, StartedStop) {
    oHand[v<"CardShow">] = "Yes";
    if (Value(Global()[v<"ThisLevel">][v<"Floor">]) == Value(0)) {
        oHand.Call(v<"StartGame">);
        LevelControl.Call(v<"NextStage">);
    }
}

// --- Fighting ---

ZVS_FUNCTION_OF(oControl, FightingStart) {
    run_start_states_cpp::FightTo(v<"PreFight">);
    oHand[v<"CanSelect">] = true;
}

// A dead hero stays dead; any other phase of the fight runs on.
ZVS_FUNCTION_OF(oControl, FightingStop) {
    oHand[v<"CanUse">] = false;
    const Value machine = Fight[v<"State">];
    if (Value(machine[v<"Current">]) != Value(machine[v<"Dead">])) run_start_states_cpp::FightTo(v<"Run">);
}

// The fight is won: after the boss that ends a floor, the level is won (the last floor, unless
// New Game Plus goes on) or the floor's reward follows (a curse pick when the level ended);
// after any other stage the run moves on.
ZVS_FUNCTION_OF(oControl, FightingEvent) {
    using namespace run_start_states_cpp;
    if (Value(LevelControl[v<"CurrentEvent">][v<"Type">]) == Value(kBossStage) && LevelControl.Call(v<"CheckEndStages">).AsBool()) {
        if (LevelControl.Call(v<"CheckEndFloor">).AsBool() &&
            (!Value(Meta[v<"PlusMode">]).AsBool() || Value(Meta[v<"LevelChosen">]) == Value(kLastPlusLevel))) {
            self.Call(v<"WinLevel">);
            return;
        }
        if (LevelControl.Call(v<"CheckEndFloor">).AsBool()) oArtifactGiver[v<"CurseMode">] = true;
        Change(*this, v<"GetNewArtifact">);
        return;
    }
    Change(*this, v<"Progress">);
}

// --- Progress ---

// The bar shows and the level takes its next stage; a fight leads to the card reward, an event
// to its screen, a boss to its banner and then the card reward.
ZVS_FUNCTION_OF(oControl, ProgressStart) {
    using namespace run_start_states_cpp;
    const Value machine = self[v<"State">];
    oProgressBar[v<"Stage">] = "Show";
    self[v<"Time">] = 0;
    LevelControl.Call(v<"NextStage">);
    const Value type = LevelControl[v<"CurrentEvent">][v<"Type">];
    if (type == Value(kFightStage)) self[v<"nextState">] = machine[v<"GetNewCards">];
    if (type == Value(kNeutralStage)) self[v<"nextState">] = machine[v<"Neutral">];
    if (type == Value(kBossStage)) {
        self[v<"nextState">] = machine[v<"GetNewCards">];
        oBlackScreen[v<"On">] = true;
        oBanner[v<"show_type">] = "boss";
        Change(*this, v<"Banner">);
    }
}

// The phase runs on the time scale; the counter moves after the tests.
ZVS_FUNCTION_OF(oControl, ProgressUpdate) {
    if (Value(self[v<"Time">]) > Value(self[v<"progress_hidden">])) oProgressBar[v<"Stage">] = "Hidden";
    if (Value(self[v<"Time">]) > Value(self[v<"progress_end">])) self[v<"State">].Call(v<"Change">, Value(self[v<"nextState">]));
    self[v<"Time">] += Global()[v<"TimeCoefficient">];
}
ZVS_FUNCTION_OF(oControl, ProgressStop) { oProgressBar[v<"Stage">] = "Hidden"; }

// --- Banner ---

ZVS_FUNCTION_OF(oControl, BannerAside) {
    Arg(0)[v<"Draw">][v<"XOffset">] = Value(Screen[v<"Width">]) * run_start_states_cpp::kBannerAside;
}
ZVS_FUNCTION_OF(oControl, BannerStart) {
    oBanner[v<"stage">] = "start";
    oHand[v<"CardShow">] = "No";
    Call(script<"CallEnemies">, Method(m::oControl::BannerAside));
    oBlackScreen[v<"On">] = true;
}
ZVS_FUNCTION_OF(oControl, BannerUpdate) {
    if (Value(oBanner[v<"stage">]) == Value(noone)) self[v<"State">].Call(v<"Change">, Value(self[v<"nextState">]));
}
ZVS_FUNCTION_OF(oControl, BannerStop) {
    oHand[v<"CardShow">] = "Yes";
    oBlackScreen[v<"On">] = false;
}

}  // namespace run
