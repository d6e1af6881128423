// oTime: the game's time scale. Everything that advances with time adds the global
// TimeCoefficient per step; oTime eases it back towards 1 after a slow-down, freezes it for a
// number of begin steps on request, holds it at the bullet-time value while the player has that
// on during a fight, and sums it into the scaled clock Time.
#include "runner/script/game_api/game_api.h"

namespace fight_fx {

using namespace zvs;

namespace time_scaling {
constexpr int32_t kRunRoom = 2;
constexpr int32_t kGamepadObject = 1;
constexpr int32_t kFightObject = 2;
constexpr int32_t kMetaObject = 32;
constexpr int32_t kPauseMenu = 1;
constexpr int32_t kRightButton = 2;
}  // namespace time_scaling

// The fight controller, the meta object and the gamepad layer belong to other areas: their
// members are read by name at run time, so that this area links without them.
#define TIME_FOREIGN(object, name) \
    Value(Call(fn<"variable_instance_get">, Value(object)[v<"id">], name))

// Slow(coefficient): the coefficient lowered to it (never raised).
ZVS_FUNCTION_OF(oTime, Slow) { Global()[v<"TimeCoefficient">] = Call(fn<"min">, Global()[v<"TimeCoefficient">], Arg(0)); }

// Pause(steps): time stands still for that many begin steps.
ZVS_FUNCTION_OF(oTime, Pause) {
    self[v<"State">] = text<"PauseTime">;
    self[v<"pause_time">] = Arg(0);
    Global()[v<"TimeCoefficient">] = 0;
}

ZVS_FUNCTION_OF(oTime, TimeSlowdown) { Obj(self).Call(v<"Slow">, self[v<"bullet_time">]); }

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
    if (Value(Call(fn<"variable_global_get">, "GameState")) == time_scaling::kPauseMenu) return;
    if (Value(self[v<"State">]) == text<"Idle">) {
        Global()[v<"TimeCoefficient">] =
            Call(script<"approach">, Global()[v<"TimeCoefficient">], self[v<"time_a">], self[v<"TargetTimeCoefficient">]);
    } else if (Value(self[v<"State">]) == text<"PauseTime">) {
        self[v<"pause_time">] -= 1;
        if (Value(self[v<"pause_time">]) <= 0) {
            Global()[v<"TimeCoefficient">] = 0;
            self[v<"State">] = text<"Idle">;
        }
    }
    if (Value(g<"room">) == time_scaling::kRunRoom) {
        const Value machine = TIME_FOREIGN(time_scaling::kFightObject, "State");
        const Value current = machine.IsStruct() ? Value(Call(fn<"variable_struct_get">, machine, "Current")) : Value();
        const bool fightPhase = current.IsStruct() && (current == TIME_FOREIGN(time_scaling::kFightObject, "Fighting") ||
                                                       current == TIME_FOREIGN(time_scaling::kFightObject, "PreFight"));
        if (fightPhase && TIME_FOREIGN(time_scaling::kMetaObject, "BulletTime").AsBool()) {
            bool toggle = Call(fn<"mouse_check_button_pressed">, time_scaling::kRightButton).AsBool();
            if (!toggle && Value(Call(fn<"variable_global_get">, "Gamepad")).AsBool()) {
                const Value triangle = TIME_FOREIGN(time_scaling::kGamepadObject, "Triangle");
                toggle = Invoke(Value(Call(fn<"variable_struct_get">, triangle, "Pressed"))).AsBool();
            }
            if (toggle) self[v<"Slowdown">] = !Value(self[v<"Slowdown">]).AsBool();
            if (Value(self[v<"Slowdown">]).AsBool()) Obj(self).Call(v<"TimeSlowdown">);
        } else {
            self[v<"Slowdown">] = false;
        }
    }
    self[v<"Time">] += Global()[v<"TimeCoefficient">];
}

#undef TIME_FOREIGN

}  // namespace fight_fx
