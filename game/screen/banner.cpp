// oBanner: the banner that announces a new level, a new floor or a boss fight: an animated
// sprite in the middle of the view and a gold title with a rose shadow, which after about a
// second flies up and out. A boss banner adds the approach sprite and a "Boss:" caption above.
// During a New Game Plus level change it also scrolls two border strips along the view's edges.
// The run state machine starts it through stage and show_type and waits for stage to return to -4.
#include <algorithm>

#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace game_screen {

using namespace zvs;
using namespace objects;

namespace banner {
constexpr int32_t kBannerSprite = 1001;
constexpr int32_t kBossApproachSprite = 1003;
constexpr int32_t kBorderSprite = 1026;
constexpr int32_t kBannerSound = 11;
constexpr int32_t kBossBannerSound = 12;
constexpr int32_t kWhite = 16777215;
constexpr int32_t kTitle = 9097211;
constexpr int32_t kShadow = 6315211;
constexpr int32_t kAlignCentre = 1;
constexpr double kShowSteps = 60;
constexpr double kGone = -100;
constexpr double kSpeedUp = 0.2;
constexpr double kTopSpeed = 30;
// The title shows once the sprite's animation has passed this frame.
constexpr double kTitleFrame = 6;
constexpr double kShadowDrop = 4;
// A title keeps this far inside either side of the box it stands on.
constexpr double kTitleMargin = 8;
constexpr int32_t kStripPeriod = 128;

bool IsFloorOrLevel(const Value& type) { return type == text<"floor"> || type == text<"level">; }
}  // namespace banner

ZVS_EVENT(oBanner, Create, 0) {
    self[v<"y_sprite">] = Screen[v<"CenterY">];
    self[v<"y_text">] = Screen[v<"CenterY">];
    self[v<"a">] = 1;
    self[v<"time">] = 0;
    self[v<"show_index">] = 0;
    self[v<"floor_text_scale">] = 0.75;
    self[v<"floor_text">] = text<"Floor">;
    self[v<"show_type">] = text<"floor">;
    self[v<"show_sprite">] = noone;
    self[v<"stage">] = noone;
    self[v<"boss_offset">] = 64;
    self[v<"spr_boss_approach">] = banner::kBossApproachSprite;
}

// Four tests in order, each seeing the phase the one before left: "start" can become "show" and
// be played in the same step.
ZVS_EVENT(oBanner, Step, 0) {
    if (Global()[v<"GameState">] != 0) return;
    const Value coefficient = Global()[v<"TimeCoefficient">];
    if (self[v<"stage">] == text<"start">) {
        // A boss banner waits 60 steps, unless an earlier banner of this room left time above.
        if (banner::IsFloorOrLevel(self[v<"show_type">]) || self[v<"time">] > banner::kShowSteps) {
            self[v<"stage">] = text<"show">;
            self[v<"y_text">] = Screen[v<"CenterY">];
            self[v<"a">] = 0;
            self[v<"time">] = 0;
            self[v<"show_index">] = 0;
            self[v<"show_sprite">] = banner::kBannerSprite;
            if (banner::IsFloorOrLevel(self[v<"show_type">])) oSound.Call(v<"Play">, banner::kBannerSound);
            if (self[v<"show_type">] == text<"boss">) oSound.Call(v<"Play">, banner::kBossBannerSound);
        }
        self[v<"time">] += coefficient;
    }
    if (self[v<"stage">] == text<"show">) {
        self[v<"show_index">] += coefficient * Call(fn<"sprite_get_speed">, self[v<"show_sprite">]) / Value(60);
        self[v<"time">] += coefficient;
        if (self[v<"time">] > banner::kShowSteps) self[v<"stage">] = text<"ending">;
    }
    if (self[v<"stage">] == text<"ending">) {
        self[v<"show_index">] += coefficient * Call(fn<"sprite_get_speed">, self[v<"show_sprite">]) / Value(60);
        self[v<"y_text">] = Call(script<"approach">, self[v<"y_text">], self[v<"a">], banner::kGone);
        self[v<"a">] = Call(script<"approach">, self[v<"a">], banner::kSpeedUp, banner::kTopSpeed);
        if (self[v<"y_text">] == banner::kGone) self[v<"stage">] = noone;
    }
    if (self[v<"stage">] == noone && self[v<"spr_boss_approach">] != banner::kBossApproachSprite)
        self[v<"spr_boss_approach">] = banner::kBossApproachSprite;
}

ZVS_EVENT(oBanner, Draw, 0) {
    if (self[v<"stage">] == text<"show"> || self[v<"stage">] == text<"ending">) {
        const Value level = LevelControl[v<"Level">];
        const Value floorNumber = level[v<"Floor">] + 1;
        const int32_t floorCount = Value(level[v<"StageTypes">]).Length();
        const Value sprite = self[v<"show_sprite">];
        const Value frame = Call(fn<"min">, self[v<"show_index">], Call(fn<"sprite_get_number">, sprite) - 1);
        const Value x = Screen[v<"CenterX">];
        const Value ySprite = self[v<"y_sprite">];
        Call(fn<"draw_sprite_ext">, sprite, frame, x, ySprite, 1, 1, 0, banner::kWhite, 1);
        const bool boss = self[v<"show_type">] == text<"boss">;
        if (boss)
            Call(fn<"draw_sprite_ext">, self[v<"spr_boss_approach">], frame, x, ySprite - self[v<"boss_offset">], 1, 1, 0,
                 banner::kWhite, 1);
        if (self[v<"show_index">] >= banner::kTitleFrame) {
            Value title = "";
            if (self[v<"show_type">] == text<"floor">) {
                title = Call(script<"GetTextGame">, self[v<"floor_text">]) + Value(" ") + Call(fn<"string">, floorNumber) +
                        Value("/") + Call(fn<"string">, floorCount);
            } else if (self[v<"show_type">] == text<"level">) {
                title = Call(script<"GetTextGame">, Global()[v<"ThisLevel">].Call(v<"toString">));
            } else if (boss) {
                const Value enemies = Fight[v<"Enemies">];
                if (enemies.Call(v<"Length">) > 0)
                    title = Call(script<"GetTextName">, enemies.Call(v<"Find">, 0)[v<"Name">]);
            }
            Call(fn<"draw_set_halign">, banner::kAlignCentre);
            Call(fn<"draw_set_valign">, banner::kAlignCentre);
            Call(fn<"draw_set_font">, Global()[v<"FontGeneral">]);
            // Each text at the banners' scale, smaller where a long name would run past its box.
            const auto twice = [&](const Value& y, const Value& words, const Value& box) {
                const Value room = Call(fn<"sprite_get_width">, box) - Value(2 * banner::kTitleMargin);
                const Value scale = Call(script<"string_fit_scale">, words, self[v<"floor_text_scale">], room);
                Call(fn<"draw_text_transformed_color">, x, y + banner::kShadowDrop, words, scale, scale, 0, banner::kShadow,
                     banner::kShadow, banner::kShadow, banner::kShadow, 1);
                Call(fn<"draw_text_transformed_color">, x, y, words, scale, scale, 0, banner::kTitle, banner::kTitle,
                     banner::kTitle, banner::kTitle, 1);
            };
            twice(self[v<"y_text">], title, sprite);
            if (boss)
                twice(self[v<"y_text">] - self[v<"boss_offset">], Call(script<"GetTextGame">, text<"Boss">) + Value(":"),
                      self[v<"spr_boss_approach">]);
        }
    }
    // The border strips of a New Game Plus level change: twelve tiles scrolling right.
    const Value state = oControl[v<"State">];
    if (state[v<"Current">] == state[v<"ChangeLevel">] && Meta[v<"PlusMode">].AsBool()) {
        const Value w = Call(fn<"sprite_get_width">, banner::kBorderSprite);
        const Value h = Call(fn<"sprite_get_height">, banner::kBorderSprite);
        const Value shift = oTime[v<"Time">] % banner::kStripPeriod;
        for (self[v<"i">] = -2; self[v<"i">] <= 9; self[v<"i">] += 1) {
            const Value x = self[v<"i">] * w + shift;
            Call(fn<"draw_sprite">, banner::kBorderSprite, 0, x, 0);
            Call(fn<"draw_sprite">, banner::kBorderSprite, 0, x, Screen[v<"YBottom">] - h);
        }
    }
}

}  // namespace game_screen
