// FighterDraw: how a fighter looks, apart from how it fights. The drawn position eases towards
// the fighter's, the animation state runs the entrance, the fight pose and the death, three short
// countdowns shake or push the body after a strike, a hurt or an effect, the white hit points
// trail the real ones, and the fighter's visual effects are updated and drawn here.
#include <cmath>

#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace fighter {

using namespace zvs;
using namespace objects;

namespace fighter_draw {
constexpr int32_t kSpriteBody = 813;
constexpr int32_t kSpriteShadow = 659;
constexpr int32_t kShaderWhite = 2;
constexpr int32_t kCurveHurtShake = 0;
constexpr int32_t kCurveAttackLunge = 2;
constexpr int32_t kCurveRunHop = 4;
constexpr int32_t kWhite = 16777215;
constexpr int32_t kRed = 255;

bool StateIs(Obj draw, const char* state) { return draw[v<"State">] == state; }
double StatOf(const Value& fighter, const VarName& name) {
    return fighter[v<"Stat">][name].Call(v<"Get">).AsReal();
}
}  // namespace fighter_draw

// draw_sprite_ext in the white blend colour every body is drawn in.
#define DRAW_SPRITE(sprite, frame, x, y, xscale, yscale, angle, alpha) \
    Call(fn<"draw_sprite_ext">, sprite, frame, x, y, xscale, yscale, angle, fighter_draw::kWhite, alpha)

// Made by the fighter's constructor, whose fighter is the caller.
ZVS_CONSTRUCTOR(FighterDraw) {
    const Value fighter = other;
    self[v<"Fighter">] = fighter;
    self[v<"Sprite">] = fighter_draw::kSpriteBody;
    self[v<"SpriteIdle">] = noone;
    self[v<"SpriteRun">] = noone;
    self[v<"SpriteRunStart">] = noone;
    self[v<"SpriteRunStop">] = noone;
    self[v<"SpriteHeight">] = 96;
    self[v<"State">] = "Idle";
    self[v<"Desription">] = "";
    self[v<"ListEffects">] = New(script<"List">);
    self[v<"XOffset">] = 0;
    self[v<"YOffset">] = 0;
    self[v<"XDraw">] = 0;
    self[v<"YDraw">] = 0;
    self[v<"X">] = 0;
    self[v<"Y">] = 0;
    self[v<"FighterX">] = 0;
    self[v<"Scale">] = 1;
    self[v<"AttackDirection">] = 1;
    self[v<"white_hp">] = fighter[v<"Stat">][v<"Hp">].Call(v<"Get">);
    self[v<"subimg">] = 0;
    self[v<"subimg_attacked">] = 0;
    self[v<"subimg_attacked_set">] = 30;
    self[v<"submig_attacked_channel">] = Call(fn<"animcurve_get_channel">, fighter_draw::kCurveAttackLunge, 0);
    self[v<"subimg_damaged">] = 0;
    self[v<"subimg_damaged_set">] = 15;
    self[v<"submig_damaged_channel">] = Call(fn<"animcurve_get_channel">, fighter_draw::kCurveHurtShake, 0);
    self[v<"subimg_effected">] = 0;
    self[v<"subimg_effected_set">] = 15;
    self[v<"run_index">] = 0;
    self[v<"idle_index">] = 0;
    self[v<"xscale">] = 1;
    self[v<"attack_text_scale">] = 1;
    self[v<"time">] = 0;
    self[v<"alpha">] = 1;
    self[v<"extra_index">] = 0;
    self[v<"x_damaged_offset">] = 0;
    self[v<"x_attacked_offset">] = 0;
    self[v<"x_damaged_bar_offset">] = 0;
    self[v<"move_xscale">] = Call(fn<"animcurve_get_channel">, fighter_draw::kCurveRunHop, "xscale");
    self[v<"move_yscale">] = Call(fn<"animcurve_get_channel">, fighter_draw::kCurveRunHop, "yscale");
    self[v<"move_y">] = Call(fn<"animcurve_get_channel">, fighter_draw::kCurveRunHop, "y");
    self[v<"move_degree">] = Call(fn<"animcurve_get_channel">, fighter_draw::kCurveRunHop, "degree");
    self[v<"buff_radius">] = 12;
}

// The fighter has just struck: the lunge, the bigger attack number, and a hit-stop at normal speed.
ZVS_METHOD(FighterDraw, Attacked) {
    oSound.Call(v<"Play">, self[v<"Fighter">][v<"SoundAttack">]);
    self[v<"subimg_attacked">] = self[v<"subimg_attacked_set">];
    self[v<"attack_text_scale">] = 1.5;
    if (Global()[v<"TimeCoefficient">].AsReal() >= 1) oTime.Call(v<"Slow">, 0);
}

// The fighter is being hit (before dodge, block and armour act): the hurt shake and flash, and the
// floating number, or the word that tells a block or a miss (a miss wins).
ZVS_METHOD(FighterDraw, GetDamage) {
    const Value fighter = self[v<"Fighter">];
    self[v<"subimg_damaged">] = self[v<"subimg_damaged_set">];
    const bool dodge = fighter_draw::StatOf(fighter, v<"Dodge">) > 0;
    const bool block = fighter_draw::StatOf(fighter, v<"Block">) > 0 || fighter_draw::StatOf(fighter, v<"Armor">) > 0;
    Value shown = fighter[v<"getDamage">];
    if (block) shown = Call(script<"GetTextGame">, "Block");
    if (dodge) shown = Call(script<"GetTextGame">, "Miss");
    const int32_t colour = fighter[v<"critted">].AsBool() ? fighter_draw::kRed : fighter_draw::kWhite;
    Value number = New(script<"StructDrawDamage">, self[v<"FighterX">], self[v<"Y">] - 32, shown, colour, 0);
    if (dodge) number[v<"Font">] = Global()[v<"FontGeneral">];
    if (fighter == Fight[v<"Hero">]) oGamepad.Call(v<"SetVibration">, 0.4);
}

// Called once by the fight update, after the fighter left the fight's lists.
ZVS_METHOD(FighterDraw, Died) {
    const Value fighter = self[v<"Fighter">];
    self[v<"State">] = "PreDied";
    self[v<"subimg_attacked">] = 0;
    self[v<"subimg_damaged">] = self[v<"subimg_damaged_set">];
    Screen.Call(v<"ScreenShake">, 10);
    oGamepad.Call(v<"SetVibration">, 0.5);
    oTime.Call(v<"Pause">, 5);
    // The last of its side.
    if (fighter.Call(v<"GetBuddies">).Call(v<"Length">) == 0) Screen.Call(v<"Zoom">, 0.95, self[v<"X">], Screen[v<"CenterY">]);
    const bool hero = fighter == Fight[v<"Hero">];
    if (hero) oGamepad.Call(v<"SetVibration">, 1);
    if (Meta[v<"PlusMode">].AsBool()) {
        oLightSystem[v<"glitch">] += 0.4;
        if (hero) oLightSystem.Call(v<"SetGlitch">, 1);
    }
}

ZVS_METHOD(FighterDraw, FightStart) {
    if (!fighter_draw::StateIs(self, "Died")) self[v<"State">] = "Fight";
}

ZVS_METHOD(FighterDraw, GoRun) {
    if (fighter_draw::StateIs(self, "Died") || fighter_draw::StateIs(self, "PreDied")) return;
    self[v<"State">] = "RunStart";
    self[v<"run_index">] = 0;
}

// AddEffect(sprite): the effect registers itself in ListEffects; the effect shake restarts.
ZVS_METHOD(FighterDraw, AddEffect) {
    const Value effect = New(script<"StructEffect">, self[v<"Fighter">], Arg(0));
    self[v<"subimg_effected">] = self[v<"subimg_effected_set">];
    return effect;
}

// The frame's animation step. Countdowns, the white hit points, the clock and the animation
// indices follow game time; the drawn position and the attack number's scale do not.
ZVS_METHOD(FighterDraw, Update) {
    const Value fighter = self[v<"Fighter">];
    const double tc = Global()[v<"TimeCoefficient">].AsReal();
    const double hp = fighter_draw::StatOf(fighter, v<"Hp">);
    self[v<"white_hp">] = Call(script<"approach">, self[v<"white_hp">],
                               std::abs(hp - self[v<"white_hp">].AsReal()) / 10 * tc, hp);
    self[v<"x_damaged_offset">] = 0;
    self[v<"x_attacked_offset">] = 0;
    self[v<"x_damaged_bar_offset">] = 0;
    self[v<"xscale">] = fighter[v<"Side">] == text<"Good"> ? 1 : -1;
    self[v<"subimg">] = 0;
    // Each countdown runs its curve from the middle back to the start.
    if (self[v<"subimg_effected">].AsBool()) {
        const double p = self[v<"subimg_effected">].AsReal() / self[v<"subimg_effected_set">].AsReal() / 2;
        const Value shake = Call(fn<"animcurve_channel_evaluate">, self[v<"submig_damaged_channel">], p);
        self[v<"x_damaged_offset">] = shake * 6;
        self[v<"x_damaged_bar_offset">] = shake * 3;
    }
    if (fighter[v<"attackTime">] >= fighter[v<"attackPrepare">]) self[v<"subimg">] = 1;
    if (self[v<"subimg_damaged">].AsBool()) {
        const double p = self[v<"subimg_damaged">].AsReal() / self[v<"subimg_damaged_set">].AsReal() / 2;
        const Value shake = Call(fn<"animcurve_channel_evaluate">, self[v<"submig_damaged_channel">], p);
        self[v<"x_damaged_offset">] = shake * 6;
        self[v<"x_damaged_bar_offset">] = shake * 3;
        self[v<"subimg">] = 3;
    }
    if (self[v<"subimg_attacked">].AsBool()) {
        const double p = self[v<"subimg_attacked">].AsReal() / self[v<"subimg_attacked_set">].AsReal() / 2;
        self[v<"x_damaged_offset">] = Call(fn<"animcurve_channel_evaluate">, self[v<"submig_damaged_channel">], p) * 6;
        self[v<"x_attacked_offset">] =
            Call(fn<"animcurve_channel_evaluate">, self[v<"submig_attacked_channel">], p) * 40 * self[v<"xscale">] * self[v<"AttackDirection">];
        self[v<"subimg">] = 2;
    }
    // A pose keeps the frame set it started in.
    if (self[v<"subimg">] == 0) self[v<"extra_index">] = Call(fn<"choose">, 0, 5);
    self[v<"alpha">] = fighter_draw::StatOf(fighter, v<"Dodge">) > 0 ? 0.5 : 1;
    self[v<"XDraw">] = self[v<"XDraw">] + (fighter[v<"x">] - self[v<"XDraw">]) / 10;
    self[v<"YDraw">] = self[v<"YDraw">] + (fighter[v<"y">] - self[v<"YDraw">]) / 10;
    self[v<"X">] = self[v<"XDraw">] + self[v<"XOffset">];
    self[v<"Y">] = self[v<"YDraw">] + self[v<"YOffset">];
    self[v<"FighterX">] = self[v<"X">] + self[v<"x_damaged_offset">] + self[v<"x_attacked_offset">];
    self[v<"attack_text_scale">] = Call(script<"approach">, self[v<"attack_text_scale">], 0.1, 1);
    self[v<"subimg_damaged">] = Call(script<"approach">, self[v<"subimg_damaged">], tc, 0);
    self[v<"subimg_attacked">] = Call(script<"approach">, self[v<"subimg_attacked">], tc, 0);
    self[v<"subimg_effected">] = Call(script<"approach">, self[v<"subimg_effected">], tc, 0);
    self[v<"time">] += tc;
    // Sprite speeds are frames per second.
    if (self[v<"SpriteRun">] != noone)
        self[v<"run_index">] += Call(fn<"sprite_get_speed">, self[v<"SpriteRun">]) * tc / 60;
    if (self[v<"SpriteIdle">] != noone)
        self[v<"idle_index">] += Call(fn<"sprite_get_speed">, self[v<"SpriteIdle">]) * tc / 60;
    if (fighter_draw::StateIs(self, "RunStart")) {
        const Value start = self[v<"SpriteRunStart">];
        const Value frames = Call(fn<"is_handle">, start).AsBool() ? Call(fn<"sprite_get_number">, start) : Value(0);
        if (self[v<"run_index">] >= frames || fighter[v<"Spd">] == 3) {
            self[v<"run_index">] = 0;
            self[v<"State">] = "Run";
        }
    }
}

// The hit flash: the first 5 time units of the hurt animation.
ZVS_METHOD(FighterDraw, check_white_shader) {
    return self[v<"subimg_damaged">] > self[v<"subimg_damaged_set">] - 5;
}

// The shadow, then the body in the pose of the state. Only a fighting body lunges; every body
// shakes.
ZVS_METHOD(FighterDraw, DrawFighter) {
    const double x0 = self[v<"X">].AsReal() + self[v<"x_damaged_offset">].AsReal();
    const double y0 = self[v<"Y">].AsReal();
    const double scale = self[v<"Scale">].AsReal();
    const double xscale = scale * self[v<"xscale">].AsReal();
    const Value state = self[v<"State">];
    if (state != text<"Died">)
        Call(fn<"draw_sprite">, fighter_draw::kSpriteShadow, 0, self[v<"FighterX">], y0 - 2);
    const Value pose = self[v<"subimg">] + self[v<"extra_index">];
    bool flash = false;
    // Set before the body, reset after it.
    auto flashOn = [&] {
        flash = true;
        if (self.Call(v<"check_white_shader">).AsBool()) Call(fn<"shader_set">, fighter_draw::kShaderWhite);
    };
    // The procedural hop of a run without its sprite: scale and lift every 40 time units, tilt
    // every 80.
    auto hop = [&] {
        const double time = self[v<"time">].AsReal();
        const double p = std::fmod(time / 4, 10) / 10;
        const double q = std::fmod(time / 8, 10) / 10;
        const double sx = Call(fn<"animcurve_channel_evaluate">, self[v<"move_xscale">], p).AsReal();
        const double sy = Call(fn<"animcurve_channel_evaluate">, self[v<"move_yscale">], p).AsReal();
        const double lift = Call(fn<"animcurve_channel_evaluate">, self[v<"move_y">], p).AsReal() * 8;
        const double angle = Call(fn<"animcurve_channel_evaluate">, self[v<"move_degree">], q).AsReal() * 10;
        DRAW_SPRITE(self[v<"Sprite">], 0, x0, y0 - lift, xscale * sx, scale * sy, angle, 1);
    };
    if (state == text<"Idle">) {
        DRAW_SPRITE(self[v<"Sprite">], pose, x0, y0, xscale, scale, 0, self[v<"alpha">]);
    } else if (state == text<"PreDied">) {
        flashOn();
        DRAW_SPRITE(self[v<"Sprite">], pose, x0, y0, xscale, scale, 0, 1);
        if (!(self[v<"subimg_damaged">].AsBool() || self[v<"subimg_attacked">].AsBool())) self[v<"State">] = "Died";
    } else if (state == text<"Died">) {
        DRAW_SPRITE(self[v<"Sprite">], 4, x0, y0, xscale, scale, 0, 1);
    } else if (state == text<"RunStart">) {
        if (Call(fn<"is_handle">, self[v<"SpriteRunStart">]).AsBool())
            DRAW_SPRITE(self[v<"SpriteRunStart">], self[v<"run_index">], x0, y0, xscale, scale, 0, 1);
        else
            self[v<"State">] = "Run";
    } else if (state == text<"Run">) {
        flashOn();
        if (Call(fn<"is_handle">, self[v<"SpriteRun">]).AsBool())
            DRAW_SPRITE(self[v<"SpriteRun">], self[v<"run_index">], x0, y0, xscale, scale, 0, 1);
        else
            hop();
    } else if (state == text<"RunStop">) {
        flashOn();
        const Value stop = self[v<"SpriteRunStop">];
        if (Call(fn<"is_handle">, stop).AsBool())
            DRAW_SPRITE(stop, Call(fn<"min">, self[v<"run_index">], Call(fn<"sprite_get_number">, stop)), x0, y0, xscale, scale, 0, 1);
        else
            hop();
    } else if (state == text<"Fight">) {
        flashOn();
        if (self[v<"subimg">] == 0 && self[v<"SpriteIdle">] != noone)
            DRAW_SPRITE(self[v<"SpriteIdle">], self[v<"idle_index">], x0, y0, xscale, scale, 0, self[v<"alpha">]);
        else
            DRAW_SPRITE(self[v<"Sprite">], pose, self[v<"FighterX">].AsReal(), y0, xscale, scale, 0, self[v<"alpha">]);
    }
    if (flash) Call(fn<"shader_reset">);
}

// The status display over a fighter (its bars, numbers and buff row) and a pet's level label: not
// drawn yet, their place in the draw pass kept.
ZVS_METHOD(FighterDraw, DrawUI) {}
ZVS_METHOD(FighterDraw, DrawPetUI) {}

// Over a copy: an effect may leave the list in its own update. A crowd plays at double speed.
ZVS_METHOD(FighterDraw, UpdateEffects) {
    const Value effects = self[v<"ListEffects">];
    const Value copy = effects.Call(v<"GetArray">);
    for (int32_t i = 0; i < copy.Length(); ++i) {
        Value effect = copy[i];
        effect.Call(v<"Update">);
        if (effects.Call(v<"Length">) > 2) effect[v<"SpeedCoef">] = 2;
    }
}

// Over the live list: one that shrinks meanwhile is drawn up to its new length.
ZVS_METHOD(FighterDraw, DrawEffects) {
    const Value effects = self[v<"ListEffects">];
    for (int32_t i = 0; i < effects.Call(v<"Length">); ++i) effects.Call(v<"Find">, i).Call(v<"Draw">);
}

#undef DRAW_SPRITE

}  // namespace fighter
