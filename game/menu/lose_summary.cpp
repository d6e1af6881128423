// The lose screen's two middle pieces. The progress summary: a strip of every stage of the level,
// all floors in a row, a cross struck over each stage the run reached (grown one after another
// while the quest review runs, each with its sound), the completed stages in white, and the share
// of stages cleared before the death stage; it comes down from above the view once the review
// closes. The leaderboard (New Game Plus): the store's "NGP" rows around the player, the player's
// own on a yellow box.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace menu {

using namespace zvs;
using namespace objects;

namespace lose_summary {
constexpr int32_t kWhite = 16777215;
constexpr int32_t kJointFrame = 3;
constexpr int32_t kCrossFrame = 4;
constexpr int32_t kBossStage = 2;
constexpr int32_t kButtonSound = 148;
}  // namespace lose_summary

// The stage walk: every stage of the level in a row, each with its cross's angle, and the 1-based
// place of the stage being played when the hero died.
ZVS_FUNCTION_OF(oLose, SummaryCreate) {
    const Value W = Screen[v<"Width">];
    const Value H = Screen[v<"Height">];
    self[v<"text_offset">] = -2;
    self[v<"spr_progress">] = Call(fn<"asset_get_index">, "sLoseProgress");
    self[v<"spr_progress_white">] = Call(fn<"asset_get_index">, "sLoseProgressWhite");
    self[v<"progress_width">] = Call(fn<"sprite_get_width">, self[v<"spr_progress">]);
    self[v<"progress_height">] = Call(fn<"sprite_get_height">, self[v<"spr_progress">]);
    self[v<"progress_x">] = W * 0.25;
    self[v<"progress_y">] = -H;
    self[v<"progress_offset">] = 0;
    self[v<"progress_stage_num">] = 0;
    self[v<"dead_stage">] = -1;
    const Value level = Global()[v<"ThisLevel">];
    const Value rows = level[v<"StageTypes">];
    self[v<"floor_count">] = rows.Length();
    Value stageCount = Call(fn<"array_create">, 0), angles = Call(fn<"array_create">, 0), sounded = Call(fn<"array_create">, 0);
    int32_t n = 0;
    for (int32_t i = 0; i < rows.Length(); ++i) {
        const Value row = rows[i];
        stageCount.Push(row.Length());
        for (int32_t j = 0; j < row.Length(); ++j) {
            angles.Push(Call(fn<"irandom_range">, -30, 30));
            sounded.Push(false);
            ++n;
            if (self[v<"dead_stage">] == -1 && level[v<"Floor">] == i) self[v<"dead_stage">] = Value(n) + level[v<"Stage">];
        }
    }
    self[v<"progress_stage_num">] = n;
    self[v<"stage_count">] = stageCount;
    self[v<"progress_croos_angle">] = angles;
    self[v<"progress_croos_sounded">] = sounded;
    self[v<"progress_cross_scale">] = Call(fn<"array_create">, n, 0);
    self[v<"current_cross">] = 0;
    self[v<"percent_num">] = 0;
    self[v<"floor_text_x">] = 32;
    self[v<"floor_text_scale">] = 0.4;
}

// Phase 3: the strip comes down and scrolls one icon a completed cross, the share counts up.
ZVS_FUNCTION_OF(oLose, SummaryStep) {
    self[v<"progress_y">] += (Value(8) - self[v<"progress_y">]) / Value(10);
    self[v<"progress_offset">] = Call(script<"approach_smooth">, self[v<"progress_offset">],
                                      -self[v<"progress_width">] * self[v<"current_cross">], 30);
    const Value cleared = Call(fn<"max">, self[v<"dead_stage">] - Value(1), 0);
    self[v<"percent_num">] = Call(script<"approach_smooth">, self[v<"percent_num">],
                                  cleared / self[v<"progress_stage_num">] * Value(100), 30);
}

ZVS_FUNCTION_OF(oLose, SummaryDraw) {
    using namespace lose_summary;
    Call(fn<"draw_set_font">, Global()[v<"FontGeneral">]);
    const Value top = self[v<"progress_y">];
    const Value width = self[v<"progress_width">];
    const Value height = self[v<"progress_height">];
    const Value bottom = top + height;
    Call(script<"shader_set_draw_area">, self[v<"progress_x">], 0, Screen[v<"XRight">], Screen[v<"Height">] * 0.3);
    const Value types = LevelControl[v<"Level">][v<"StageTypes">];
    const Value stageCount = self[v<"stage_count">];
    const Value angles = self[v<"progress_croos_angle">];
    Value scales = self[v<"progress_cross_scale">];
    Value sounded = self[v<"progress_croos_sounded">];
    const bool reviewing = self[v<"stage">] == 2;
    const Value dead = self[v<"dead_stage">];
    int32_t f = 0, s = 0;
    const int32_t n = Value(self[v<"progress_stage_num">]).AsInt32();
    for (int32_t i = 0; i < n; ++i) {
        const Value type = Value(types[f])[s];
        const Value x = self[v<"progress_x">] + self[v<"progress_offset">] + Screen[v<"Width">] * 0.1 + width * 2 * Value(i);
        const Value y = top + height / Value(2);
        const Value icons = Value(scales[i]) == 1 ? Value(self[v<"spr_progress_white">]) : Value(self[v<"spr_progress">]);
        Call(fn<"draw_sprite">, icons, kJointFrame, x, y);
        Call(fn<"draw_sprite">, icons, type, x + width, y);
        // One cross grows at a time, ten frames each, while the quest review runs.
        if (reviewing && Value(i) < dead && (i == 0 || Value(scales[i - 1]) == 1)) {
            scales[i] = Call(script<"approach">, Value(scales[i]), 0.1, 1);
            if (Value(scales[i]) == 1) {
                self[v<"current_cross">] = i;
                if (!Value(sounded[i]).AsBool()) {
                    oSound.Call(v<"Play">, type == kBossStage ? Call(fn<"asset_get_index">, "snd_boss_cross") : Value(kButtonSound));
                    sounded[i] = true;
                }
            }
        }
        const Value scale = scales[i];
        Call(fn<"draw_sprite_ext">, self[v<"spr_progress">], kCrossFrame, x + width, y, scale, scale, angles[i], kWhite, 1);
        if (++s >= Value(stageCount[f]).AsInt32()) {
            ++f;
            s = 0;
        }
    }
    self[v<"progress_cross_scale">] = scales;
    self[v<"progress_croos_sounded">] = sounded;
    Call(fn<"shader_reset">);
    Call(fn<"draw_set_halign">, 0);
    Call(fn<"draw_set_valign">, 1);
    const Value line = Call(fn<"mean">, top, bottom);
    const Value icon = Call(fn<"asset_get_index">, "sLosePercent");
    Call(fn<"draw_sprite">, icon, 0, self[v<"floor_text_x">], line);
    const Value scale = self[v<"floor_text_scale">];
    Call(fn<"draw_text_transformed">, self[v<"floor_text_x">] + Call(fn<"sprite_get_width">, icon) + self[v<"mini_margin">],
         line + self[v<"text_offset">], Call(fn<"string">, Call(fn<"round">, self[v<"percent_num">])) + Value("%"), scale, scale, 0);
}

// The "NGP" rows Meta holds, one every 16 pixels from y 32: rank, name, hero, level and floor,
// time (or "Completed" and the time); the player's own rows on a yellow box measured on the first
// form of the row.
ZVS_FUNCTION_OF(oLose, LeaderboardDraw) {
    const Value scale = 0.25;
    Value y = self[v<"big_margin">];
    const Value yellow = Meta[v<"Yellow">];
    const Value cx = Screen[v<"CenterX">];
    for (int32_t i = 0; i < Value(Meta[v<"steam_rank">]).Length(); ++i) {
        const Value row = Call(script<"leaderboard_row">, i);
        const Value name = row[v<"Name">], hero = row[v<"Hero">], seconds = row[v<"Seconds">];
        const Value minutes = Call(fn<"floor">, seconds / Value(60));
        const Value rest = seconds % Value(60);
        Value line = Call(fn<"string">, "{0}. {1} {2} {3}-{4} {5}:{6}", row[v<"Rank">], name, hero, row[v<"Level">],
                          Value(row[v<"Floor">]) + Value(1), minutes, rest);
        const Value w = Call(script<"string_width_sext">, line, scale, Value());
        const Value h = Call(script<"string_height_sext">, line, scale, Value());
        if (Value(row[v<"Win">]).AsBool())
            line = Call(fn<"string">, "{0}. {1} {2} Completed {3}:{4}", row[v<"Rank">], name, hero, minutes, rest);
        if (Meta[v<"playerName">] == name)
            Call(fn<"draw_rectangle_color">, cx - w / Value(2), y, cx + w / Value(2), y + h, yellow, yellow, yellow, yellow, false);
        Call(fn<"draw_text_transformed">, cx, y, line, scale, scale, 0);
        y += self[v<"medium_margin">];
    }
}

}  // namespace menu
