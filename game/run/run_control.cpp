// oControl: the run controller of the run room. Its creation makes what a run shares (the item
// pool, the change manager, the card bloom, the fight controller and the level builder) and the
// run state machine with its fourteen states; room start enters the first, and each step updates
// the current one while the game plays. A state is left by a Change, or by its own Event (reached
// through NextState), which decides what follows. The states' bodies live beside this file, one
// file per family: the run's start and fights, the rewards and choices, the floor and level
// changes, the level's end.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace run {

using namespace zvs;
using namespace objects;

ZVS_DECLARE_METHOD(oControl, StartGameStart);
ZVS_DECLARE_METHOD(oControl, StartGameEvent);
ZVS_DECLARE_METHOD(oControl, StartedStart);
ZVS_DECLARE_METHOD(oControl, StartedUpdate);
ZVS_DECLARE_METHOD(oControl, StartedStop);
ZVS_DECLARE_METHOD(oControl, StartedEvent);
ZVS_DECLARE_METHOD(oControl, FightingStart);
ZVS_DECLARE_METHOD(oControl, FightingStop);
ZVS_DECLARE_METHOD(oControl, FightingEvent);
ZVS_DECLARE_METHOD(oControl, ProgressStart);
ZVS_DECLARE_METHOD(oControl, ProgressUpdate);
ZVS_DECLARE_METHOD(oControl, ProgressStop);
ZVS_DECLARE_METHOD(oControl, BannerStart);
ZVS_DECLARE_METHOD(oControl, BannerUpdate);
ZVS_DECLARE_METHOD(oControl, BannerStop);
ZVS_DECLARE_METHOD(oControl, GetNewCardsStart);
ZVS_DECLARE_METHOD(oControl, GetNewCardsEvent);
ZVS_DECLARE_METHOD(oControl, GetNewArtifactStart);
ZVS_DECLARE_METHOD(oControl, ScreenStop);
ZVS_DECLARE_METHOD(oControl, GetNewArtifactEvent);
ZVS_DECLARE_METHOD(oControl, ChangeHeroStart);
ZVS_DECLARE_METHOD(oControl, ChangeHeroEvent);
ZVS_DECLARE_METHOD(oControl, ChangePathStart);
ZVS_DECLARE_METHOD(oControl, ChangePathEvent);
ZVS_DECLARE_METHOD(oControl, NeutralStart);
ZVS_DECLARE_METHOD(oControl, NeutralStop);
ZVS_DECLARE_METHOD(oControl, NeutralEvent);
ZVS_DECLARE_METHOD(oControl, SwapStart);
ZVS_DECLARE_METHOD(oControl, NextFloorUpdate);
ZVS_DECLARE_METHOD(oControl, ChangeLevelUpdate);
ZVS_DECLARE_METHOD(oControl, LoseStart);
ZVS_DECLARE_METHOD(oControl, WinLevelStart);
ZVS_DECLARE_METHOD(oControl, EndPlusRun);
ZVS_DECLARE_METHOD(oControl, CompleteLevel);

namespace run_control_cpp {
constexpr int32_t kProgressHidden = 140;
constexpr int32_t kProgressTail = 20;
constexpr int32_t kSwapCurve = 3;

// A state's hooks; the ones left out keep the state's empty defaults.
struct Hooks {
    const ScriptName* start = nullptr;
    const ScriptName* update = nullptr;
    const ScriptName* stop = nullptr;
    const ScriptName* event = nullptr;
};
}  // namespace run_control_cpp

// NextState(): the current state is done; it decides what follows.
ZVS_FUNCTION_OF(oControl, NextState) { self[v<"State">].Call(v<"Event">); }
ZVS_FUNCTION_OF(oControl, WinLevel) { self[v<"State">].Call(v<"Change">, Value(self[v<"State">][v<"WinLevel">])); }
ZVS_FUNCTION_OF(oControl, LoseLevel) { self[v<"State">].Call(v<"Change">, Value(self[v<"State">][v<"Lose">])); }

// The machine's StateEnd: the state-end buffs hear of the state that ends (Current is still it).
ZVS_FUNCTION_OF(oControl, StateEnd) {
    const Value ending = self[v<"State">][v<"Current">];
    const Value buffs = Value(Fight[v<"ListBuffStateEnd">]).Call(v<"GetArray">);
    for (Value buff : buffs.Elements()) buff.Call(v<"StateEnd">, ending);
}

ZVS_EVENT(oControl, Create, 0) {
    using namespace run_control_cpp;
    using namespace m::oControl;
    Global()[v<"StaffControl">] = New(script<"StructStaffControl">);
    Global()[v<"ChangeVar">] = New(script<"ChangeManager">);
    Global()[v<"BloomCard">] = Call(fn<"instance_create_layer">, 0, 0, "CardBloom", oBloom);
    self[v<"VisualGold">] = Global()[v<"Gold">];
    Global()[v<"GameState">] = 0;
    Call(fn<"instance_create_layer">, 0, 0, self[v<"layer">], Fight);
    Call(fn<"instance_create_layer">, 0, 0, self[v<"layer">], LevelControl);
    self[v<"NextState">] = Method(NextState);
    self[v<"WinLevel">] = Method(WinLevel);
    self[v<"LoseLevel">] = Method(LoseLevel);
    self[v<"Time">] = 0;
    const Value machine = New(script<"StructStateMachine">);
    self[v<"State">] = machine;
    self[v<"nextState">] = noone;
    machine[v<"StateEnd">] = Method(StateEnd);
    int32_t tag = 0;
    // The state's member written through its own name, so that the start-up name check knows it.
    auto state = [&](const auto& name, const Hooks& hooks) {
        const Value made = New(script<"StructState">, ++tag);
        if (hooks.start) made[v<"Start">] = Method(*hooks.start);
        if (hooks.update) made[v<"Update">] = Method(*hooks.update);
        if (hooks.stop) made[v<"Stop">] = Method(*hooks.stop);
        if (hooks.event) made[v<"Event">] = Method(*hooks.event);
        machine[name] = made;
    };
    state(v<"StartGame">, {&StartGameStart, nullptr, nullptr, &StartGameEvent});
    state(v<"Started">, {&StartedStart, &StartedUpdate, &StartedStop, &StartedEvent});
    state(v<"Fighting">, {&FightingStart, nullptr, &FightingStop, &FightingEvent});
    self[v<"progress_hidden">] = kProgressHidden;
    self[v<"progress_end">] = Value(self[v<"progress_hidden">]) + kProgressTail;
    state(v<"Progress">, {&ProgressStart, &ProgressUpdate, &ProgressStop, nullptr});
    state(v<"Banner">, {&BannerStart, &BannerUpdate, &BannerStop, nullptr});
    state(v<"GetNewCards">, {&GetNewCardsStart, nullptr, &ScreenStop, &GetNewCardsEvent});
    state(v<"GetNewArtifact">, {&GetNewArtifactStart, nullptr, &ScreenStop, &GetNewArtifactEvent});
    state(v<"ChangeHero">, {&ChangeHeroStart, nullptr, &ScreenStop, &ChangeHeroEvent});
    state(v<"ChangePath">, {&ChangePathStart, nullptr, &ScreenStop, &ChangePathEvent});
    state(v<"Neutral">, {&NeutralStart, nullptr, &NeutralStop, &NeutralEvent});
    state(v<"NextFloor">, {&SwapStart, &NextFloorUpdate, nullptr, nullptr});
    self[v<"yOffset">] = 0;
    self[v<"swapStage">] = "No";
    self[v<"xOffset">] = 0;
    self[v<"coef">] = -1;
    self[v<"swap_channel">] = Call(fn<"animcurve_get_channel">, kSwapCurve, 0);
    self[v<"time_next_floor">] = 0;
    state(v<"ChangeLevel">, {&SwapStart, &ChangeLevelUpdate, nullptr, nullptr});
    self[v<"new_level">] = noone;
    state(v<"Lose">, {&LoseStart, nullptr, nullptr, nullptr});
    self[v<"EndPlusRun">] = Method(EndPlusRun);
    state(v<"WinLevel">, {&WinLevelStart, nullptr, nullptr, nullptr});
    self[v<"CompleteLevel">] = Method(CompleteLevel);
}

// Room start: the run begins.
ZVS_EVENT(oControl, Other, 4) { self[v<"State">].Call(v<"Change">, Value(self[v<"State">][v<"StartGame">])); }

// Step: the current state, only while the game plays (a pause, a dialogue or the developer
// panel holds the run).
ZVS_EVENT(oControl, Step, 0) {
    if (Global()[v<"GameState">] != Value(0)) return;
    self[v<"State">].Call(v<"Update">);
}

}  // namespace run
