// The hero's entrance at the start of a floor: StructDrawStart plays the level's door and the
// hero's break-in sprite together, shakes and zooms the screen once, and the run moves on once the
// break-in passes its last frame but half. StructDrawStartSwamp (the swamp's first floor) starts
// the scene 447 pixels low and raises it while the hero flies at a fixed height, then lands the
// hero with a hit, its voice, a stronger shake and a mark on the spot. Both register with the
// background object, which updates and draws them; nothing removes them. What belongs to the
// break-in ends with it: once the hero is through, the open door and the break-in are no longer
// drawn (the level's own door, shut, stays in the scene) and the landing effect ends once played.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace ui {

using namespace zvs;
using namespace objects;

namespace hero_entrance {
constexpr int32_t kEntranceSound = 56;
constexpr int32_t kLandingSprite = 638;
constexpr int32_t kLandingSpotSprite = 480;
constexpr int32_t kSwampDrop = 447;
constexpr int32_t kSpareFlyer = 1057;
// The flying sprite of each hero of the catalogue, by its index (15: the spare entry).
constexpr int32_t kFlyingSprites[16] = {24, 987, 1098, 307, 28, 91, 1223, 768, 1057, 1251, 361, 497, 429, 1057, 1057, kSpareFlyer};
constexpr int32_t kExhaustGuy = 5;

// The hero is through once the run controller's hand-over test holds (the index past the break-in's
// last frame but half): the door it opened then no longer stands open in the scene scrolling away.
bool Through(const Value& self) { return Value(self[v<"start_index">]) > Value(self[v<"endHeroFrame">]) - Value(0.5); }
}  // namespace hero_entrance

// The background's y set on its instance: a write through the object's index does not reach
// an instance's built-in variables in this runtime (reads do).
ZVS_SCRIPT(hero_entrance_place_scene) {
    for (Obj background : With(oDrawBackground)) background[v<"y">] = Arg(0);
}

// function StructDrawStart() constructor
ZVS_CONSTRUCTOR(StructDrawStart) {
    self[v<"y_offset">] = 182;
    self[v<"x">] = oDrawBackground[v<"x">];
    self[v<"y">] = oDrawBackground[v<"y">];
    self[v<"pause_time_set">] = 2;
    self[v<"pause_time">] = 0;
    self[v<"start_index">] = 0;
    self[v<"endHeroFrame">] = Call(fn<"sprite_get_number">, Fight[v<"SpriteHeroBreakIn">]) - Value(1);
    self[v<"shaked">] = false;
    BindMethods();
    oSound.Call(v<"Play">, hero_entrance::kEntranceSound);
    oDrawBackground[v<"ListDrawGui">].Call(v<"Add">, Value(self));
    oDrawBackground[v<"ListUpdate">].Call(v<"Add">, Value(self));
}

// One step: follow the background; frame 0 while the fight waits for its next floor; two
// waiting steps, then the break-in's own speed (frames a second at 60 steps a second).
ZVS_METHOD(StructDrawStart, Update) {
    self[v<"x">] = oDrawBackground[v<"x">];
    self[v<"y">] = oDrawBackground[v<"y">];
    const Value state = Fight[v<"State">];
    if (state[v<"Current">] == state[v<"NextFloor">]) {
        self[v<"start_index">] = 0;
        return;
    }
    if (self[v<"pause_time">] >= self[v<"pause_time_set">])
        self[v<"start_index">] += Call(fn<"sprite_get_speed">, Fight[v<"SpriteHeroBreakIn">]) / Value(60);
    else
        self[v<"pause_time">] += 1;
    // The one shake and zoom, at the first update past frame 3.
    if (self[v<"start_index">] > Value(3) && !self[v<"shaked">].AsBool()) {
        Screen.Call(v<"ScreenShake">, 4);
        Screen.Call(v<"Zoom">, 0.8, 0, Screen[v<"CenterY">]);
        self[v<"shaked">] = true;
    }
}

// The door (held on its last frame), then the hero drawn after it, while the hero breaks in.
ZVS_METHOD(StructDrawStart, DrawGui) {
    if (hero_entrance::Through(self)) return;
    const Value door = Global()[v<"ThisLevel">][v<"cur_spr_door">];
    Call(fn<"draw_sprite">, door, Call(fn<"min">, Call(fn<"sprite_get_number">, door) - Value(1), self[v<"start_index">]), self[v<"x">],
         self[v<"y">]);
    Call(fn<"draw_sprite">, Fight[v<"SpriteHeroBreakIn">], Call(fn<"min">, self[v<"endHeroFrame">], self[v<"start_index">]), self[v<"x">],
         self[v<"y">] + self[v<"y_offset">]);
}

// function StructDrawStartSwamp() : StructDrawStart() constructor
ZVS_CONSTRUCTOR(StructDrawStartSwamp) {
    Inherit(script<"StructDrawStart">);
    self[v<"swamp_y_offset">] = 0;
    Value flyers = Call(fn<"array_create">, 0);
    for (int32_t sprite : hero_entrance::kFlyingSprites) Call(fn<"array_push">, flyers, sprite);
    self[v<"fly_sprite">] = flyers;
    self[v<"swamp_y_offset">] = hero_entrance::kSwampDrop;
    Call(script<"hero_entrance_place_scene">, self[v<"swamp_y_offset">]);
    self[v<"y">] = self[v<"swamp_y_offset">];
    self[v<"flying_index_goal">] = 7;
    if (Meta[v<"HeroChosen">] == Value(hero_entrance::kExhaustGuy)) self[v<"flying_index_goal">] *= 2;
    self[v<"flying">] = false;
    self[v<"landing_sprite">] = hero_entrance::kLandingSprite;
    self[v<"landing_index">] = 0;
    self[v<"spot">] = false;
    self[v<"spot_x">] = 158;
    self[v<"spot_y">] = 166;
    self[v<"landing_spot_sprite">] = hero_entrance::kLandingSpotSprite;
}

// The break-in freezes while the scene rises 8 pixels a step; the step that brings it home lands
// the hero (once), after which the landing effect plays at the spot.
ZVS_METHOD(StructDrawStartSwamp, Update) {
    self[v<"x">] = oDrawBackground[v<"x">];
    self[v<"y">] = oDrawBackground[v<"y">];
    const Value state = Fight[v<"State">];
    if (state[v<"Current">] == state[v<"NextFloor">]) {
        self[v<"start_index">] = 0;
        return;
    }
    if (self[v<"pause_time">] >= self[v<"pause_time_set">] && !self[v<"flying">].AsBool())
        self[v<"start_index">] += Call(fn<"sprite_get_speed">, Fight[v<"SpriteHeroBreakIn">]) / Value(60);
    else
        self[v<"pause_time">] += 1;
    // The one shake and zoom, at the first update past frame 3.
    if (self[v<"start_index">] > Value(3) && !self[v<"shaked">].AsBool()) {
        Screen.Call(v<"ScreenShake">, 4);
        Screen.Call(v<"Zoom">, 0.8, 0, Screen[v<"CenterY">]);
        self[v<"shaked">] = true;
    }
    if (self[v<"start_index">] > self[v<"flying_index_goal">]) {
        self[v<"swamp_y_offset">] = Call(script<"approach">, self[v<"swamp_y_offset">], 8, 0);
        Call(script<"hero_entrance_place_scene">, self[v<"swamp_y_offset">]);
        if (self[v<"swamp_y_offset">] > Value(0)) self[v<"flying">] = true;
        if (self[v<"swamp_y_offset">] == Value(0) && self[v<"flying">].AsBool()) {
            self[v<"flying">] = false;
            self[v<"spot">] = true;
            Fight[v<"Hero">].Call(v<"GetDamage">, 1);
            oSound.Call(v<"Play">, Meta[v<"HeroStructChosen">][v<"SoundVoice">]);
            Screen.Call(v<"ScreenShake">, 7);
            Screen.Call(v<"Zoom">, 0.7, 0, Screen[v<"CenterY">]);
        }
        if (self[v<"spot">].AsBool())
            self[v<"landing_index">] += Call(fn<"sprite_get_speed">, self[v<"landing_sprite">]) / Value(60);
    }
}

// The door, the mark and landing effect once landed, then the hero at a fixed height: flying
// (a loop on the game clock) or breaking in. The mark stays on the spot; the door and the hero
// go once the hero is through, the landing effect once its frames have played.
ZVS_METHOD(StructDrawStartSwamp, DrawGui) {
    const bool through = hero_entrance::Through(self);
    if (!through) {
        const Value door = Global()[v<"ThisLevel">][v<"cur_spr_door">];
        Call(fn<"draw_sprite">, door, Call(fn<"min">, Call(fn<"sprite_get_number">, door) - Value(1), self[v<"start_index">]), self[v<"x">],
             self[v<"y">]);
    }
    if (self[v<"spot">].AsBool()) {
        const Value sx = self[v<"x">] + self[v<"spot_x">], sy = self[v<"y">] + self[v<"spot_y">];
        Call(fn<"draw_sprite">, self[v<"landing_spot_sprite">], 0, sx, sy);
        const Value frames = Call(fn<"sprite_get_number">, self[v<"landing_sprite">]);
        if (Value(self[v<"landing_index">]) < frames) Call(fn<"draw_sprite">, self[v<"landing_sprite">], self[v<"landing_index">], sx, sy);
    }
    if (through) return;
    if (self[v<"flying">].AsBool()) {
        const Value sprite = self[v<"fly_sprite">][Meta[v<"HeroChosen">].AsInt32()];
        Call(fn<"draw_sprite">, sprite, oTime[v<"Time">] * Call(fn<"sprite_get_speed">, sprite) / Value(60), self[v<"x">],
             self[v<"y_offset">]);
    } else {
        Call(fn<"draw_sprite">, Fight[v<"SpriteHeroBreakIn">], Call(fn<"min">, self[v<"endHeroFrame">], self[v<"start_index">]),
             self[v<"x">], self[v<"y_offset">]);
    }
}

}  // namespace ui
