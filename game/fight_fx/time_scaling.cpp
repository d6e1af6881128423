// oTime: the game's time scale. Everything that advances with time adds the global
// TimeCoefficient per step; oTime eases it back towards 1 after a slow-down, freezes it for a
// number of begin steps on request, holds it at the bullet-time value while the player has that
// on during a fight, and sums it into the scaled clock Time.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace fight_fx {

using namespace zvs;
using namespace objects;

namespace time_scaling {
constexpr int32_t kRunRoom = 2;
constexpr int32_t kPauseMenu = 1;
constexpr int32_t kRightButton = 2;
}  // namespace time_scaling

// Slow(coefficient): the coefficient lowered to it (never raised).
ZVS_FUNCTION_OF(oTime, Slow) { Global()[v<"TimeCoefficient">] = Call(fn<"min">, Global()[v<"TimeCoefficient">], Arg(0)); }

// Pause(steps): time stands still for that many begin steps.
ZVS_FUNCTION_OF(oTime, Pause) {
    self[v<"State">] = text<"PauseTime">;
    self[v<"pause_time">] = Arg(0);
    Global()[v<"TimeCoefficient">] = 0;
}

ZVS_FUNCTION_OF(oTime, TimeSlowdown) { self.Call(v<"Slow">, self[v<"bullet_time">]); }

ZVS_EVENT(oTime, Create, 0) {
    Global()[v<"TimeCoefficient">] = 1;
    self[v<"TargetTimeCoefficient">] = 1;
    self[v<"State">] = text<"Idle">;
    self[v<"time_a">] = 0.1;
    self[v<"pause_time">] = 0;
    self[v<"Time">] = 0;
    self[v<"bullet_time">] = 0.3;
    self[v<"Slowdown">] = false;
    self[v<"Slow">] = Method(m::oTime::Slow);
    self[v<"Pause">] = Method(m::oTime::Pause);
    self[v<"TimeSlowdown">] = Method(m::oTime::TimeSlowdown);
}

// Room Start: bullet time off, the clock back to 0, the bullet-time value restored.
ZVS_EVENT(oTime, Other, 4) {
    self[v<"Slowdown">] = false;
    self[v<"Time">] = 0;
    self[v<"bullet_time">] = 0.3;
}

// Begin Step: ease (or count the pause down), then bullet time in the run room, then the clock.
// Nothing moves while the pause menu is open.
ZVS_EVENT(oTime, Step, 1) {
    if (Global()[v<"GameState">] == time_scaling::kPauseMenu) return;
    if (self[v<"State">] == text<"Idle">) {
        Global()[v<"TimeCoefficient">] =
            Call(script<"approach">, Global()[v<"TimeCoefficient">], self[v<"time_a">], self[v<"TargetTimeCoefficient">]);
    } else if (self[v<"State">] == text<"PauseTime">) {
        self[v<"pause_time">] -= 1;
        if (self[v<"pause_time">] <= 0) {
            Global()[v<"TimeCoefficient">] = 0;
            self[v<"State">] = text<"Idle">;
        }
    }
    if (g<"room"> == time_scaling::kRunRoom) {
        // The fight's states are members of its state machine, beside Current.
        const Value state = Fight[v<"State">];
        const Value current = state.IsStruct() ? Value(state[v<"Current">]) : Value();
        const bool fightPhase = current.IsStruct() && (current == state[v<"Fighting">] || current == state[v<"PreFight">]);
        if (fightPhase && Meta[v<"BulletTime">].AsBool()) {
            bool toggle = Call(fn<"mouse_check_button_pressed">, time_scaling::kRightButton).AsBool();
            if (!toggle && Global()[v<"Gamepad">].AsBool()) toggle = oGamepad[v<"Triangle">].Call(v<"Pressed">).AsBool();
            if (toggle) self[v<"Slowdown">] = !self[v<"Slowdown">].AsBool();
            if (self[v<"Slowdown">].AsBool()) self.Call(v<"TimeSlowdown">);
        } else {
            self[v<"Slowdown">] = false;
        }
    }
    self[v<"Time">] += Global()[v<"TimeCoefficient">];
}

}  // namespace fight_fx
