// The fight's later states: the fight proper with its end test (Fighting, CheckWinOrLose), the
// pause after it before the run controller takes over (PostFight), the death sequence (Dead), the
// victory run (Win) and the scroll to the next floor (NextFloor); and ClearBuff, which
// unsubscribes the buffs that ended during the step.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace fight {

using namespace zvs;
using namespace objects;

ZVS_DECLARE_METHOD(Fight, HeroDeath);
ZVS_DECLARE_METHOD(Fight, GoRun);

namespace fight_outcome_states_cpp {
constexpr int32_t kBossStage = 2;
constexpr int32_t kMostBodies = 20;
constexpr int32_t kPostFightFrames = 30;
constexpr double kDeathSlowMotion = 0.2;
constexpr double kVeilStep = 0.1;
constexpr double kRunSpeed = 3;
constexpr double kAcceleration = 0.2;
constexpr int32_t kRunFrameThreshold = 4;
}  // namespace fight_outcome_states_cpp

// --- Fighting ---

ZVS_FUNCTION_OF(Fight, FightingStart) {
    self[v<"Hero">][v<"Spd">] = 0;
    oHand[v<"CanPlay">] = true;
    self.Call(v<"FightStart">);
    self[v<"time">] = 0;
}

// The fighters act; the end test; at most one body over twenty leaves a frame.
ZVS_FUNCTION_OF(Fight, FightingUpdate) {
    Call(script<"UpdateFighters">);
    Call(script<"UpdateBattle">);
    self.Call(v<"CheckWinOrLose">);
    const Value deads = self[v<"Deads">];
    if (deads.Call(v<"Length">) > Value(fight_outcome_states_cpp::kMostBodies)) deads.Call(v<"Remove">, deads.Call(v<"Last">));
}

// A hero who fell with the last enemy comes back at once; the good side loses its armour; the
// fight-end buffs are told, in their list's order; no more plays take effect.
ZVS_FUNCTION_OF(Fight, Disarm) { Arg(0)[v<"Stat">][v<"Armor">].Call(v<"Set">, 0); }
ZVS_FUNCTION_OF(Fight, TellFightEnd) { Arg(0).Call(v<"FightEnd">); }
ZVS_FUNCTION_OF(Fight, FightingStop) {
    const Value hero = self[v<"Hero">];
    if (Value(hero[v<"IsDead">]).AsBool()) {
        const Value rebirth = hero[v<"Buffs">].Call(v<"FindByName">, "Rebirth");
        if (rebirth != Value(noone)) {
            rebirth.Call(v<"End">);
            hero[v<"Spell">][v<"Rebirth">].Call(v<"Play">, rebirth.Call(v<"GetHp">));
        }
    }
    Call(script<"CallBuddies">, Method(m::Fight::Disarm));
    Value(self[v<"ListBuffFightEnd">]).Call(v<"Foreach">, Method(m::Fight::TellFightEnd));
    oHand[v<"CanPlay">] = false;
}

// Won when no enemy is left (a boss stage heals the hero by half its most hit points first);
// lost, or the hero brought back after its delay, when the hero is dead. Both tests run: a hero
// who falls with the last enemy ends the fight in Dead.
ZVS_FUNCTION_OF(Fight, CheckWinOrLose) {
    const Value machine = self[v<"State">];
    if (Value(self[v<"Enemies">]).Call(v<"Length">) == Value(0)) {
        if (Value(LevelControl[v<"CurrentEvent">][v<"Type">]) == Value(fight_outcome_states_cpp::kBossStage)) {
            const Value hero = self[v<"Hero">];
            hero[v<"Spell">][v<"Heal">].Call(v<"Play">, Call(fn<"ceil">, hero[v<"Stat">][v<"MaxHp">].Call(v<"Get">) / Value(2)));
        }
        machine.Call(v<"Change">, Value(machine[v<"PostFight">]));
    }
    if (Value(self[v<"Hero">][v<"IsDead">]).AsBool()) Call(m::Fight::HeroDeath);
}

// --- PostFight ---

ZVS_FUNCTION_OF(Fight, PostFightStart) {
    oHand[v<"CanUse">] = false;
    self[v<"time">] = 0;
    self[v<"time_set">] = fight_outcome_states_cpp::kPostFightFrames;
}

// The pause runs on the time scale; once over, the run controller is asked every frame until it
// moves the fight on.
ZVS_FUNCTION_OF(Fight, PostFightUpdate) {
    self[v<"time">] += Value(Global()[v<"TimeCoefficient">]);
    Call(script<"UpdateFighters">);
    if (Value(self[v<"time">]) >= Value(self[v<"time_set">])) oControl.Call(v<"NextState">);
}

// --- Dead ---

ZVS_FUNCTION_OF(Fight, DeadStart) {
    self[v<"Hero">][v<"Spd">] = 0;
    self[v<"dead_alpha">] = 0;
    self[v<"dead_time">] = 0;
    Call(script<"UpdateFighters">);
}

// The scene stands still in slow motion, then the veil falls around the hero, who stands at the
// view's centre.
ZVS_FUNCTION_OF(Fight, DeadUpdate) {
    using namespace fight_outcome_states_cpp;
    self[v<"dead_time">] += 1;
    const Value goal = self[v<"dead_time_goal">];
    if (Value(self[v<"dead_time">]) >= goal) {
        self[v<"dead_alpha">] = Call(script<"approach">, self[v<"dead_alpha">], kVeilStep, 1);
        self[v<"Hero">][v<"x">] = Screen[v<"CenterX">];
        Call(script<"UpdateFighters">);
    }
    if (Value(self[v<"dead_time">]) < goal * Value(2)) oTime.Call(v<"Slow">, kDeathSlowMotion);
}

ZVS_FUNCTION_OF(Fight, DeadDraw) {
    if (Value(self[v<"dead_time">]) < Value(self[v<"dead_time_goal">])) {
        Call(script<"DrawFighters">);
        return;
    }
    Call(fn<"draw_set_alpha">, self[v<"dead_alpha">]);
    Call(fn<"draw_rectangle_color">, Screen[v<"X">], Screen[v<"Y">], Screen[v<"XRight">], Screen[v<"YBottom">], 0, 0, 0, 0, false);
    Call(fn<"draw_set_alpha">, 1);
    self[v<"Hero">][v<"Draw">].Call(v<"DrawFighter">);
}

// --- Win ---

ZVS_FUNCTION_OF(Fight, RunRight) { Arg(0)[v<"Draw">][v<"XOffset">] += Value(Fight[v<"Hero">][v<"Spd">]); }
ZVS_FUNCTION_OF(Fight, WinUpdate) {
    using namespace fight_outcome_states_cpp;
    Call(script<"UpdateFighters">);
    const Value hero = self[v<"Hero">];
    if (Value(hero[v<"Draw">][v<"run_index">]) > Value(kRunFrameThreshold))
        hero[v<"Spd">] = Call(script<"approach">, hero[v<"Spd">], kAcceleration, kRunSpeed);
    Call(script<"CallBuddies">, Method(m::Fight::RunRight));
    Value(self[v<"Pets">]).Call(v<"Foreach">, Method(m::Fight::RunRight));
}

// --- NextFloor ---

ZVS_FUNCTION_OF(Fight, NextFloorStart) { Value(self[v<"Pets">]).Call(v<"Foreach">, Method(m::Fight::GoRun)); }

// The old floor scrolls away with the run controller's vertical offset; the fallen are dropped
// once off the view, and the body after a dropped one waits a frame (the list is walked live).
ZVS_FUNCTION_OF(Fight, DropBody) {
    const Value body = Arg(0);
    body[v<"Draw">][v<"XOffset">] -= Value(Fight[v<"Hero">][v<"Spd">]) * Value(Global()[v<"TimeCoefficient">]);
    if (Value(body[v<"Draw">][v<"XOffset">]) < Value(0) - Value(Screen[v<"Width">])) {
        Fight[v<"Deads">].Call(v<"Remove">, body);
        Call(script<"RemoveFighterDraw">, body);
    }
}
ZVS_FUNCTION_OF(Fight, NextFloorUpdate) {
    if (Value(oControl[v<"swapStage">]) == Value("Missing")) Call(script<"UpdateFighters">);
    self[v<"Hero">][v<"Spd">] = fight_outcome_states_cpp::kRunSpeed;
    oDrawBackground[v<"x">] -= Value(self[v<"Hero">][v<"Spd">]) * Value(Global()[v<"TimeCoefficient">]);
    for (int32_t i = 0; i < Value(self[v<"draw_fighters">]).Length(); ++i) {
        const Value fighter = Value(self[v<"draw_fighters">])[i];
        fighter[v<"Draw">][v<"YOffset">] = oControl[v<"yOffset">];
    }
    oDrawBackground[v<"y">] = oControl[v<"yOffset">];
    Call(script<"foreach">, Value(self[v<"Deads">]), Method(m::Fight::DropBody));
}
ZVS_FUNCTION_OF(Fight, NextFloorDraw) {
    if (Value(oControl[v<"swapStage">]) == Value("Missing")) Call(script<"DrawFighters">);
}

// --- the clear queue ---

ZVS_FUNCTION_OF(Fight, ClearOne) {
    Arg(0).Call(v<"Clear">);
    Fight[v<"ListBuffClear">].Call(v<"Remove">, Arg(0));
}
ZVS_FUNCTION_OF(Fight, ClearBuff) { Value(self[v<"ListBuffClear">]).Call(v<"Foreach">, Method(m::Fight::ClearOne)); }

}  // namespace fight
