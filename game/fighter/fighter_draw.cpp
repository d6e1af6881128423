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
// The status display: its sprites, colours (outline red 102, green 9, blue 37; defence numbers
// red 131, green 253, blue 255) and sizes.
constexpr int32_t kSpriteStatusBar = 324;
constexpr int32_t kSpriteAttackDigits = 255;
constexpr int32_t kSpriteBuffSlot = 984;
constexpr int32_t kOutline = 2427238;
constexpr int32_t kDefenceNumber = 16776579;
constexpr int32_t kBlack = 0;
constexpr int32_t kFillLeft = 10;
constexpr int32_t kFillHeight = 32;
constexpr double kNumberScale = 0.175;
constexpr double kDefenceScale = 0.175 * 1.2;
enum BarFrame { kBar, kHpGood, kHpEvil, kTimer, kArmourFill, kArmourIcon, kDodge, kBlock = 8, kParry = 10 };

bool StateIs(Obj draw, const char* state) { return draw[v<"State">] == state; }
double StatOf(const Value& fighter, const VarName& name) {
    return fighter[v<"Stat">][name].Call(v<"Get">).AsReal();
}
}  // namespace fighter_draw

// draw_sprite_ext in the white blend colour every body is drawn in.
#define DRAW_SPRITE(sprite, frame, x, y, xscale, yscale, angle, alpha) \
    Call(fn<"draw_sprite_ext">, sprite, frame, x, y, xscale, yscale, angle, fighter_draw::kWhite, alpha)

// The collector's dispose hook: a drawing nobody reaches any more (an enemy of a fight gone, a
// hero of a run over) gives back the buff ring's two surfaces, which would otherwise live until
// the game ends: two a fighter of every fight.
ZVS_FUNCTION_OF(FighterDraw, Dispose) { Call(script<"free_circular_bar">); }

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
    Call(script<"init_circular_bar">, self[v<"buff_radius">]);
    self[v<"@@Dispose@@">] = Method(m::FighterDraw::Dispose);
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
    // Where this frame shows the fighter, for the pointer of the next step (the step moves it first).
    self[v<"DrawnX">] = self[v<"X">];
    self[v<"DrawnY">] = self[v<"Y">];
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

// The status display over a fighter: the bar (white hit points trailing the real ones, the
// attack timer), the attack value beside its icon while the run is fighting, one defence
// indicator, the hit points as a number, and the buff row with timer pies, counts and the
// tooltip of the buff under the mouse. It shakes with the hurt, never with the lunge.
ZVS_METHOD(FighterDraw, DrawUI) {
    using namespace fighter_draw;
    const Value fighter = self[v<"Fighter">];
    const Value stat = fighter[v<"Stat">];
    const Value x0 = self[v<"X">] + self[v<"x_damaged_bar_offset">];
    const Value y0 = self[v<"Y">] - self[v<"SpriteHeight">];
    const int32_t fill = fighter[v<"Side">] == text<"Good"> ? kHpGood : kHpEvil;
    const Value half = Call(fn<"sprite_get_width">, kSpriteStatusBar) / 2;
    const Value left = x0 - half;
    Call(fn<"draw_set_halign">, 1);

    if (self[v<"subimg_damaged">] > self[v<"subimg_damaged_set">] - 5) Call(fn<"shader_set">, kShaderWhite);
    Call(fn<"draw_set_font">, Global()[v<"FontDigital">]);
    Call(fn<"draw_sprite">, kSpriteStatusBar, kBar, left, y0);
    Call(fn<"shader_reset">);
    const Value hp = stat[v<"Hp">].Call(v<"Get">);
    const Value maxHp = stat[v<"MaxHp">].Call(v<"Get">);
    Call(fn<"shader_set">, kShaderWhite);
    Call(fn<"draw_sprite_part">, kSpriteStatusBar, fill, kFillLeft, 0, Value(self[v<"white_hp">]) * 46 / maxHp + 6, kFillHeight,
         left + kFillLeft, y0);
    Call(fn<"shader_reset">);
    Call(fn<"draw_sprite_part">, kSpriteStatusBar, fill, kFillLeft, 0, hp * 46 / maxHp + 6, kFillHeight, left + kFillLeft, y0);
    Call(fn<"draw_sprite_part">, kSpriteStatusBar, kTimer, kFillLeft, 0, Value(fighter[v<"attackTime">]) * 48 + 6, kFillHeight,
         left + kFillLeft, y0);
    Call(fn<"draw_set_valign">, 1);

    const Value run = oControl[v<"State">];
    if (run[v<"Current">] == run[v<"Fighting">]) {
        const Value box = fighter[v<"AttackBox">];
        const Value icon = box[v<"Sprite">];
        int64_t value = int64_t(std::floor(Value(box[v<"Number">]).AsReal()));
        int32_t digits[24];
        int32_t n = 0;
        // Most significant first; nothing for 0 or less.
        for (; value > 0 && n < 24; value /= 10) digits[n++] = int32_t(value % 10);
        const Value dw = Call(fn<"sprite_get_width">, kSpriteAttackDigits);
        const Value iw = Call(fn<"sprite_get_width">, icon);
        const Value ty = y0 - 4;
        Value ix = x0;
        if (n > 0) {
            ix = x0 - iw / 2;
            for (int32_t k = 0; k < n; ++k)
                Call(fn<"draw_sprite_ext">, kSpriteAttackDigits, digits[n - 1 - k], ix + iw + dw * k, ty,
                     self[v<"attack_text_scale">], self[v<"attack_text_scale">], 0, kWhite, 1);
        }
        Call(fn<"draw_sprite">, icon, box[v<"Index">], ix, ty);
    }

    // One defence indicator: dodge, else block, else parry, else armour.
    const Value buffs = fighter[v<"Buffs">];
    const Value dodge = buffs.Call(v<"FindByName">, "Dodge");
    const Value parry = buffs.Call(v<"FindByName">, "Parry");
    const Value block = stat[v<"Block">].Call(v<"Get">);
    const Value armour = stat[v<"Armor">].Call(v<"Get">);
    Value number;
    auto icon = [&](int32_t frame) {
        Call(fn<"draw_sprite">, kSpriteStatusBar, frame, left, y0);
        Call(fn<"draw_sprite">, kSpriteStatusBar, frame + 1, left, y0);
    };
    if (dodge != noone) {
        icon(kDodge);
        number = Call(script<"get_time_string">, dodge[v<"Time">]);
    } else if (block > 0) {
        icon(kBlock);
        number = block;
    } else if (parry != noone) {
        icon(kParry);
        number = parry[v<"Stack">];
    } else if (armour > 0) {
        const Value maxArmour = stat[v<"Armor">][v<"MaxArmor">];
        Call(fn<"draw_sprite_part">, kSpriteStatusBar, kArmourFill, kFillLeft, 0, armour * 46 / maxArmour + 6,
             kFillHeight, left + kFillLeft, y0);
        Call(fn<"draw_sprite">, kSpriteStatusBar, kArmourIcon, left, y0);
        number = armour;
    }
    if (!number.IsUndefined())
        Call(script<"draw_text_bold">, left + 12, y0 + 22, number, kDefenceScale, 0, kDefenceNumber, kOutline, 1, 1, true);

    const Value hpText = Call(fn<"ceil">, hp);
    const Value w = Call(fn<"string_width">, hpText.String()) * kNumberScale;
    Call(fn<"draw_rectangle_color">, x0 + 2 - w / 2, y0 + 21, x0 + 1 + w / 2, y0 + 26, kOutline, kOutline, kOutline,
         kOutline, false);
    Call(script<"draw_text_bold">, x0 + 2, y0 + 23, hpText, kNumberScale, 0, kWhite, kOutline, 1, 1, true);

    // The buff row, over the live list; a tooltip is drawn before the later icons.
    // A buff is pointed where the last frame drew it; its tooltip is drawn at the pointer itself.
    const Value mx = Call(fn<"device_mouse_x">, 0);
    const Value my = Call(fn<"device_mouse_y">, 0);
    const Value px = Call(script<"pointer_shown_x">), py = Call(script<"pointer_shown_y">);
    const Value pitch = Call(fn<"sprite_get_width">, kSpriteBuffSlot) - 4;
    const Value bx0 = left + 18;
    Value by = y0 + 12;
    Call(fn<"draw_set_valign">, 0);
    Call(fn<"draw_set_font">, Global()[v<"FontGeneral">]);
    const Value shown = buffs[v<"ListDraw">];
    for (int32_t i = 0; i < shown.Call(v<"Length">); ++i) {
        const Value buff = shown.Call(v<"Find">, i);
        const Value vars = buff.Call(v<"GetDrawVar">);
        const Value sprite = vars[0], frame = vars[1], count = vars[2];
        const Value bx = bx0 + pitch * i;
        Call(fn<"draw_sprite_ext">, sprite, frame, bx, by, 1, 1, 0, kWhite, 1);
        Call(script<"draw_circular_bar">, bx, by, buff[v<"SetTime">] - buff[v<"Time">], buff[v<"SetTime">], kOutline,
             self[v<"buff_radius">], 0.85, 3, sprite, frame);
        if (count != 0 && count != noone) {
            by = by + 2;
            Call(script<"draw_text_bold">, bx0 + pitch * (i + 0.25), by + pitch * 0.1, count, 0.1, 0, kWhite, kOutline, 1,
                 1, false);
            by = by - 2;
        }
        const Value name = buff[v<"Name">];
        if (name != text<""> && Call(fn<"point_in_rectangle">, px, py, bx - pitch / 2, by - pitch, bx + pitch / 2, by + pitch).AsBool()) {
            const Value tip = Call(script<"string_set_width">, Call(script<"GetText">, "Buffs", name), 0.15,
                                   Screen[v<"Width">] * 0.35);
            const Value tw = Call(script<"string_width_sext">, tip, 0.15);
            const Value th = Call(script<"string_height_sext">, tip, 0.15);
            const Value tx = Call(fn<"min">, mx + 16, Screen[v<"XRight">] - tw);
            const Value ty = my + 12;
            Call(fn<"draw_set_alpha">, 0.7);
            Call(fn<"draw_roundrect_color">, tx - tw / 2 - 2, ty, tx + tw / 2, ty + th, kBlack, kBlack, false);
            Call(fn<"draw_set_alpha">, 1);
            Call(script<"draw_text_effect">, tx, ty, tip, 0.15);
        }
    }
}

// A pet shows its level alone.
ZVS_METHOD(FighterDraw, DrawPetUI) {
    const Value x0 = self[v<"X">] + self[v<"x_damaged_bar_offset">];
    const Value y0 = self[v<"Y">] - self[v<"SpriteHeight">];
    Call(fn<"draw_set_halign">, 1);
    Call(fn<"draw_set_valign">, 1);
    const Value level = Value(text<"Lvl ">) + self[v<"Fighter">][v<"Stat">][v<"Lvl">].Call(v<"Get">).String();
    Call(script<"draw_text_bold_bottom">, x0, y0, level, 0.3, 0, fighter_draw::kWhite, Meta[v<"Dark">], 1, Value(), Value());
}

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
