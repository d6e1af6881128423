// Fight: the fight controller of the run room, the shared home of the fight's data. It owns the
// fighter lists, the run-wide buff lists every item subscribes its buffs to, the hero, the
// placeholder target, the target choice, the stat panels and the fight state machine, whose
// hooks are in fight_approach_states.cpp (entrance, run, pre-fight) and fight_outcome_states.cpp
// (fighting and after). The run controller moves the machine into Started, Run, PreFight and
// NextFloor; the states move themselves on to Fighting, PostFight, Dead and Win.
#include "game/buff/fight_events.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace fight {

using namespace zvs;
using namespace objects;

// The states' hooks (fight_approach_states.cpp, fight_outcome_states.cpp).
ZVS_DECLARE_METHOD(Fight, StartedStart);
ZVS_DECLARE_METHOD(Fight, StartedUpdate);
ZVS_DECLARE_METHOD(Fight, StartedStop);
ZVS_DECLARE_METHOD(Fight, RunStart);
ZVS_DECLARE_METHOD(Fight, RunUpdate);
ZVS_DECLARE_METHOD(Fight, DrawScene);
ZVS_DECLARE_METHOD(Fight, DrawHeroPanel);
ZVS_DECLARE_METHOD(Fight, DrawBothPanels);
ZVS_DECLARE_METHOD(Fight, PreFightStart);
ZVS_DECLARE_METHOD(Fight, PreFightUpdate);
ZVS_DECLARE_METHOD(Fight, FightingStart);
ZVS_DECLARE_METHOD(Fight, FightingUpdate);
ZVS_DECLARE_METHOD(Fight, FightingStop);
ZVS_DECLARE_METHOD(Fight, PostFightStart);
ZVS_DECLARE_METHOD(Fight, PostFightUpdate);
ZVS_DECLARE_METHOD(Fight, DeadStart);
ZVS_DECLARE_METHOD(Fight, DeadUpdate);
ZVS_DECLARE_METHOD(Fight, DeadDraw);
ZVS_DECLARE_METHOD(Fight, WinUpdate);
ZVS_DECLARE_METHOD(Fight, NextFloorStart);
ZVS_DECLARE_METHOD(Fight, NextFloorUpdate);
ZVS_DECLARE_METHOD(Fight, NextFloorDraw);
ZVS_DECLARE_METHOD(Fight, CheckWinOrLose);
ZVS_DECLARE_METHOD(Fight, ClearBuff);

namespace fight_object_cpp {
// The break-in played until the hero of the run is known.
constexpr int32_t kBreakInSprite = 669;
constexpr int32_t kDeadTimeGoal = 30;
}  // namespace fight_object_cpp

// New Game Plus: the hero gets the C4 artifact back whenever it lacks its buff.
ZVS_FUNCTION_OF(Fight, ExistActivate) { self.Call(v<"SubEventUpdate">); }
ZVS_FUNCTION_OF(Fight, ExistUpdate) {
    if (Fight[v<"Hero">][v<"Buffs">].Call(v<"FindByName">, "C4") == Value(noone)) {
        const Value artifact = Call(script<"CreateArtifact">, Value(Meta[v<"Artifacts">][v<"C4">]));
        artifact.Call(v<"Equip">);
    }
}

// GameStart(): the hero joins the fight; the potions the run was set up with are paid for and
// equipped; New Game Plus keeps the C4 artifact on the hero.
ZVS_FUNCTION_OF(Fight, GameStart) {
    Call(script<"AddFighter">, self[v<"Hero">]);
    if (Value(Meta[v<"Potion">]).AsBool()) {
        const Value slots = Meta[v<"PotionPull">];
        for (int32_t i = 0; i < slots.Length(); ++i) {
            const Value entry = slots[i];
            if (entry == Value(noone)) continue;
            const Value price = Value(entry[v<"Price">])[Value(entry[v<"SelectedLvl">] - 1).AsInt32()];
            if (price > Value(Global()[v<"Gold">]) && !Value(Meta[v<"Communism">]).AsBool()) continue;
            Global()[v<"Gold">] -= price;
            Call(script<"CreatePotion">, entry).Call(v<"Equip">);
        }
    }
    if (Value(Meta[v<"PlusMode">]).AsBool()) {
        const Value exist = New(script<"Buff">);
        const Obj bound = exist.Object();
        exist[v<"Activate">] = Method(m::Fight::ExistActivate, bound);
        exist[v<"EventUpdate">] = Method(m::Fight::ExistUpdate, bound);
        self[v<"ExistBuff">] = exist;
        exist.Call(v<"InitEvent">, Value(self));
    }
}

// FightStart(): every fighter, then every pet, then every fight-start buff is told.
ZVS_FUNCTION_OF(Fight, FightStart) {
    const Value fighters = Value(self[v<"Fighters">]).Call(v<"GetArray">);
    for (Value fighter : fighters.Elements()) {
        fighter.Call(v<"FightStart">);
        fighter[v<"Draw">].Call(v<"FightStart">);
        fighter[v<"Buffs">].Call(v<"TriggerFightStart">);
    }
    const Value pets = Value(self[v<"Pets">]).Call(v<"GetArray">);
    for (Value pet : pets.Elements()) {
        pet.Call(v<"FightStart">);
        pet[v<"Draw">].Call(v<"FightStart">);
    }
    const Value buffs = Value(self[v<"ListBuffFightStart">]).Call(v<"GetArray">);
    for (Value buff : buffs.Elements()) buff.Call(v<"EventFightStart">);
}

namespace fight_object_cpp {
// A state of the machine with the hooks given (the others stay empty).
struct Hooks {
    const ScriptName* start = nullptr;
    const ScriptName* update = nullptr;
    const ScriptName* draw = nullptr;
    const ScriptName* foreground = nullptr;
    const ScriptName* stop = nullptr;
};
}  // namespace fight_object_cpp

ZVS_EVENT(Fight, Create, 0) {
    using namespace fight_object_cpp;
#define FIGHT_RUN_LIST(Handler, Sub, List, Kind) self[v<#List>] = New(script<"List">);
    RUN_EVENTS(FIGHT_RUN_LIST)
#undef FIGHT_RUN_LIST
    self[v<"ListBuffClear">] = New(script<"List">);
    self[v<"ListActiveEvent">] = New(script<"List">);
    self[v<"ListProcDeathrattle">] = New(script<"List">);
    self[v<"Fighters">] = New(script<"List">);
    self[v<"Buddies">] = New(script<"List">);
    self[v<"Enemies">] = New(script<"List">);
    self[v<"BuddiesTaunt">] = New(script<"List">);
    self[v<"EnemiesTaunt">] = New(script<"List">);
    self[v<"Pets">] = New(script<"List">);
    self[v<"SpriteHeroBreakIn">] = kBreakInSprite;
    self[v<"draw_fighters">] = Call(fn<"array_create">, 0);
    self[v<"Hero">] = New(script<"StructFighter">);
    Call(script<"SetCurrentHero">, Call(script<"CreateHero">, Meta[v<"HeroChosen">]));
    const Value dummy = New(script<"StructFighter">);
    self[v<"dead_dummy">] = dummy;
    dummy.Call(v<"Died">);
    self[v<"Deads">] = New(script<"List">);
    self[v<"TargetSelector">] = New(script<"StructTarget">);
    self[v<"ScreenStatFighters">] = New(script<"StructStatFighters">);
    self[v<"GameStart">] = Method(m::Fight::GameStart);
    self[v<"FightStart">] = Method(m::Fight::FightStart);
    self[v<"draw_start">] = noone;
    const Value machine = New(script<"StructStateMachine">);
    auto state = [&](const Hooks& hooks) {
        const Value made = New(script<"StructState">);
        if (hooks.start) made[v<"Start">] = Method(*hooks.start);
        if (hooks.update) made[v<"Update">] = Method(*hooks.update);
        if (hooks.draw) made[v<"Draw">] = Method(*hooks.draw);
        if (hooks.foreground) made[v<"DrawForeground">] = Method(*hooks.foreground);
        if (hooks.stop) made[v<"Stop">] = Method(*hooks.stop);
        return made;
    };
    using namespace m::Fight;
    machine[v<"Started">] = state({&StartedStart, &StartedUpdate, nullptr, nullptr, &StartedStop});
    machine[v<"Run">] = state({&RunStart, &RunUpdate, &DrawScene, &DrawHeroPanel, nullptr});
    machine[v<"PreFight">] = state({&PreFightStart, &PreFightUpdate, &DrawScene, &DrawBothPanels, nullptr});
    machine[v<"Fighting">] = state({&FightingStart, &FightingUpdate, &DrawScene, &DrawBothPanels, &FightingStop});
    machine[v<"PostFight">] = state({&PostFightStart, &PostFightUpdate, &DrawScene, &DrawHeroPanel, nullptr});
    machine[v<"Dead">] = state({&DeadStart, &DeadUpdate, &DeadDraw, nullptr, nullptr});
    machine[v<"Win">] = state({nullptr, &WinUpdate, &DrawScene, nullptr, nullptr});
    machine[v<"NextFloor">] = state({&NextFloorStart, &NextFloorUpdate, &NextFloorDraw, nullptr, nullptr});
    self[v<"State">] = machine;
    self[v<"time">] = 0;
    self[v<"CheckWinOrLose">] = Method(m::Fight::CheckWinOrLose);
    self[v<"time_set">] = 0;
    self[v<"dead_alpha">] = 0;
    self[v<"dead_time">] = 0;
    self[v<"dead_time_goal">] = kDeadTimeGoal;
    self[v<"ClearBuff">] = Method(m::Fight::ClearBuff);
}

// The frame: frozen while play is suspended; the state, then (but in the death and victory
// screens) the target choice and the timeless buffs; the buffs that ended are cleared last.
ZVS_EVENT(Fight, Step, 0) {
    if (Global()[v<"GameState">] != Value(0)) return;
    const Value machine = self[v<"State">];
    machine.Call(v<"Update">);
    const Value current = machine[v<"Current">];
    if (current != Value(machine[v<"Dead">]) && current != Value(machine[v<"Win">])) {
        self[v<"TargetSelector">].Call(v<"Update">);
        const Value timeless = Value(self[v<"ListBuffTimelessUpdate">]).Call(v<"GetArray">);
        for (Value buff : timeless.Elements()) buff.Call(v<"TimelessUpdate">);
    }
    self.Call(v<"ClearBuff">);
}

ZVS_EVENT(Fight, Draw, 0) {
    self[v<"State">].Call(v<"Draw">);
    self[v<"TargetSelector">].Call(v<"Draw">);
}

}  // namespace fight
