// StructEffect: one sprite animation played on a fighter. It joins its target's effect list when
// made and leaves it when its animation is over; the fighter's drawing updates and draws it.
// One-shot by default; SetLoopEffect turns it into start, loop and end sprites.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace fight_fx {

using namespace zvs;
using namespace objects;

namespace effect {
constexpr int32_t kWhite = 16777215;
}  // namespace effect

// StructEffect(target, sprite, sound = none).
ZVS_CONSTRUCTOR(StructEffect) {
    const Value sound = Arg(2).IsUndefined() ? Value(noone) : Arg(2);
    const Value target = Arg(0);
    self[v<"Target">] = target;
    self[v<"targetType">] = target.String();
    // A fighter given an effect starts its short shake.
    if (self[v<"targetType">] == text<"StructFighter">) {
        const Value draw = target[v<"Draw">];
        draw[v<"subimg_effected">] = draw[v<"subimg_effected_set">];
    }
    self[v<"Sprite">] = Arg(1);
    self[v<"Height">] = Call(fn<"sprite_get_height">, Arg(1));
    self[v<"ImageIndex">] = 0;
    self[v<"SpeedCoef">] = 1;
    self[v<"xScale">] = 1;
    self[v<"yScale">] = 1;
    self[v<"set_target_xscale">] = false;
    self[v<"following">] = true;
    self[v<"x">] = 0;
    self[v<"y">] = 0;
    target[v<"Draw">][v<"ListEffects">].Call(v<"Add">, self);
    if (sound != noone) oSound.Call(v<"Play">, sound);
    BindMethods();
    self[v<"loop">] = false;
    self[v<"loop_state">] = text<"noone">;
    self[v<"sprite_start">] = noone;
    self[v<"sprite_loop">] = noone;
    self[v<"sprite_end">] = noone;
}

ZVS_METHOD(StructEffect, SetTargetXscale) { self[v<"set_target_xscale">] = true; }

// SetPose(px, py): stays at that room position instead of following the fighter.
ZVS_METHOD(StructEffect, SetPose) {
    self[v<"following">] = false;
    self[v<"x">] = Arg(0);
    self[v<"y">] = Arg(1);
}

// SetLoopEffect(start, loop, end): each missing sprite is the current one.
ZVS_METHOD(StructEffect, SetLoopEffect) {
    const Value current = self[v<"Sprite">];
    self[v<"loop">] = true;
    self[v<"loop_state">] = text<"start">;
    self[v<"sprite_start">] = Arg(0).IsUndefined() ? current : Arg(0);
    self[v<"sprite_loop">] = Arg(1).IsUndefined() ? current : Arg(1);
    self[v<"sprite_end">] = Arg(2).IsUndefined() ? current : Arg(2);
    self[v<"Sprite">] = self[v<"sprite_start">];
}

ZVS_METHOD(StructEffect, LoopEnd) {
    self[v<"Sprite">] = self[v<"sprite_end">];
    self[v<"loop_state">] = text<"end">;
    self[v<"ImageIndex">] = 0;
}

// Update(): follow the fighter, advance by the sprite's own speed scaled by game time (and by
// SpeedCoef when one-shot), and move on (or end) when the frames run out.
ZVS_METHOD(StructEffect, Update) {
    const Value t = Global()[v<"TimeCoefficient">];
    if (self[v<"following">].AsBool()) {
        const Value draw = self[v<"Target">][v<"Draw">];
        self[v<"x">] = draw[v<"FighterX">];
        self[v<"y">] = draw[v<"Y">];
    }
    Value step = Call(fn<"sprite_get_speed">, self[v<"Sprite">]) * t / 60;
    const bool looped = self[v<"loop">].AsBool();
    if (!looped) step = step * self[v<"SpeedCoef">];
    self[v<"ImageIndex">] += step;
    if (self[v<"set_target_xscale">].AsBool()) self[v<"xScale">] = self[v<"Target">][v<"Draw">][v<"xscale">];
    if (self[v<"ImageIndex">] >= Call(fn<"sprite_get_number">, self[v<"Sprite">])) {
        if (!looped) {
            self.Call(v<"End">);
            return;
        }
        if (self[v<"loop_state">] == text<"start">) {
            self[v<"Sprite">] = self[v<"sprite_loop">];
            self[v<"loop_state">] = text<"loop">;
        } else if (self[v<"loop_state">] == text<"end">) {
            self.Call(v<"End">);
        }
        self[v<"ImageIndex">] = 0;
    }
}

ZVS_METHOD(StructEffect, Draw) {
    Call(fn<"draw_sprite_ext">, self[v<"Sprite">], self[v<"ImageIndex">], self[v<"x">], self[v<"y">], self[v<"xScale">],
         self[v<"yScale">], 0, effect::kWhite, 1);
}

ZVS_METHOD(StructEffect, End) { self[v<"Target">][v<"Draw">][v<"ListEffects">].Call(v<"Remove">, self); }

}  // namespace fight_fx
