// oProgressBar: the run's progress through the current floor. The stage bar slides down while
// the run state machine shows it, strikes out the stage just completed and walks the hero marker
// on to the next; the stage panel (switched on by the event and break screens) shows the floor's
// stages on a dark band and blinks the current one; the gold counter counts the player's gold
// smoothly between fights.
#include <cmath>

#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace game_screen {

using namespace zvs;
using namespace objects;

namespace progress_bar {
constexpr int32_t kTrackSprite = 1005;
constexpr int32_t kIconSprite = 1006;
constexpr int32_t kDoneMarkSprite = 1027;
constexpr int32_t kCrossSprite = 1008;
constexpr int32_t kPanelIconSprite = 1028;
constexpr int32_t kGoldSprite = 150;
constexpr int32_t kCrossSound = 13;
constexpr int32_t kWobbleCurve = 5;
constexpr int32_t kWhiteFlashShader = 2;
constexpr int32_t kWhite = 16777215;
constexpr int32_t kBlack = 0;
constexpr int32_t kAlignCentre = 1;
// Width in pixels of one stage cell on the stage bar. Step and Draw both build their positions
// from it, so the marker's goal stays on the drawn cells.
constexpr double kCell = 32;
constexpr double kShownY = 32;
constexpr double kHiddenY = -32;
// Stage types of a level's StageTypes rows.
constexpr int32_t kBoss = 2;
constexpr int32_t kNeutral = 1;

// The floor's stages: s the stages completed, row the floor's types, n their number.
struct Floor {
    Value s, row;
    int32_t n;
};
// Read afresh by Step, Draw and DrawProgressBar, so a change of Stage or Floor takes effect at the
// next call with no cached copy to update. Floor must be a valid index into StageTypes.
Floor CurrentFloor() {
    const Value level = LevelControl[v<"Level">];
    const Value rows = level[v<"StageTypes">];
    const Value row = rows[Value(level[v<"Floor">]).AsInt32()];
    return {level[v<"Stage">], row, row.Length()};
}
}  // namespace progress_bar

// Only the flag changes here: Step slides the panel and Draw paints it while the flag is set.
// Ending hides it at once and leaves ProgressY where it was, so the next activation slides on from
// there.
ZVS_FUNCTION_OF(oProgressBar, ProgressBloomActivate) { self[v<"ProgressActive">] = true; }
ZVS_FUNCTION_OF(oProgressBar, ProgressBloomEnd) { self[v<"ProgressActive">] = false; }

// DrawProgressBar(count = 100): the panel's strip of joint and icon pairs, 2w apart and centred
// on ProgressX, its first count pairs only.
ZVS_FUNCTION_OF(oProgressBar, DrawProgressBar) {
    // The loop stops at the floor's length anyway, so 100 stands for the whole strip. A count of 0
    // is a real argument and draws nothing.
    const Value count = Arg(0).IsUndefined() ? Value(100) : Value(Arg(0));
    const Value w = Call(fn<"sprite_get_width">, progress_bar::kPanelIconSprite);
    const progress_bar::Floor floor = progress_bar::CurrentFloor();
    // With w = 20 and 4 stages, x0 is ProgressX - 80: the joints fall at -80, -40, 0 and 40 and
    // the icons at -60, -20, 20 and 60, even about ProgressX.
    const Value x0 = self[v<"ProgressX">] - Value(floor.n) * 2 * w / Value(2);
    // The counter is the instance's own i, which Draw's loops use too. Draw calls this method only
    // after those loops have ended; a call from inside one would overwrite its counter.
    for (self[v<"i">] = 0; self[v<"i">] < floor.n; self[v<"i">] += 1) {
        const Value px = x0 + w * 2 * self[v<"i">];
        if (self[v<"i">] < count) {
            Call(fn<"draw_sprite">, progress_bar::kPanelIconSprite, 3, px, self[v<"ProgressY">]);
            // The stage type itself is the frame number in this sprite, unlike the stage bar's
            // icons, which need a mapping.
            Call(fn<"draw_sprite">, progress_bar::kPanelIconSprite, floor.row[Value(self[v<"i">]).AsInt32()], px + w,
                 self[v<"ProgressY">]);
        }
    }
}

ZVS_EVENT(oProgressBar, Create, 0) {
    self[v<"Stage">] = text<"Hidden">;
    self[v<"x">] = Screen[v<"CenterX">];
    self[v<"y">] = progress_bar::kHiddenY;
    self[v<"XPlayer">] = self[v<"x">] - 96;
    self[v<"Degree">] = 0;
    self[v<"progress_channel">] = Call(fn<"animcurve_get_channel">, progress_bar::kWobbleCurve, 0);
    self[v<"cross_index">] = 0;
    self[v<"cross_spr">] = progress_bar::kCrossSprite;
    self[v<"cross_shake">] = 0;
    self[v<"ProgressActive">] = false;
    self[v<"ProgressX">] = Screen[v<"CenterX">];
    self[v<"ProgressY">] = -96;
    self[v<"ProgressBloomActivate">] = Method(m::oProgressBar::ProgressBloomActivate);
    self[v<"ProgressBloomEnd">] = Method(m::oProgressBar::ProgressBloomEnd);
    self[v<"DrawProgressBar">] = Method(m::oProgressBar::DrawProgressBar);
    self[v<"littleMargin">] = 4;
    self[v<"smallMargin">] = self[v<"littleMargin">] * 2;
    self[v<"smallMediumMargin">] = self[v<"littleMargin">] * 3;
    self[v<"mediumMargin">] = self[v<"littleMargin">] * 4;
    self[v<"mediumBigMargin">] = self[v<"littleMargin">] * 6;
    self[v<"bigMargin">] = self[v<"littleMargin">] * 8;
    self[v<"gold_scale">] = 1;
    self[v<"gold_text_scale">] = 0.25;
    self[v<"gold_spr">] = progress_bar::kGoldSprite;
    self[v<"gold_spr_width">] = Call(fn<"sprite_get_width">, self[v<"gold_spr">]);
    self[v<"gold_spr_height">] = Call(fn<"sprite_get_height">, self[v<"gold_spr">]);
}

ZVS_EVENT(oProgressBar, Step, 0) {
    // A GameState other than 0 freezes the bar, the marker, the panel and the gold count; Draw
    // goes on showing them as they stand.
    if (Global()[v<"GameState">] != 0) return;
    const progress_bar::Floor floor = progress_bar::CurrentFloor();
    const Value x0 = self[v<"x">] - Value(floor.n) * progress_bar::kCell / Value(2);
    self[v<"x">] = Screen[v<"CenterX">];
    // A tenth of the remaining way per step: from 32 the first step gives 25.6. A Stage that is
    // neither Hidden nor Show leaves y alone.
    if (self[v<"Stage">] == text<"Hidden">) self[v<"y">] += (Value(progress_bar::kHiddenY) - self[v<"y">]) / Value(10);
    if (self[v<"Stage">] == text<"Show">) {
        self[v<"y">] += (Value(progress_bar::kShownY) - self[v<"y">]) / Value(10);
        // The marker and the cross wait until the bar is mostly in view. From -32 that takes 14
        // steps, and until then the cross is held at its first frame, so it plays from the start.
        // A bar shown again before it has risen past 16 skips that rewind.
        if (self[v<"y">] > 16) {
            // The wobble repeats every 10 pixels of the marker's travel.
            const double travel = std::fmod(self[v<"XPlayer">].AsReal(), 10.0) * 0.1;
            // The position on the curve runs from 0 towards 1: an XPlayer of 347.5 gives 0.75.
            self[v<"Degree">] = Call(fn<"animcurve_channel_evaluate">, self[v<"progress_channel">], travel);
            // The goal is cell s, the first stage not completed. With x = 400, 5 stages and 2
            // completed, x0 is 320 and the goal 384.
            self[v<"XPlayer">] += (x0 + floor.s * progress_bar::kCell - self[v<"XPlayer">]) / Value(30);
            // Not capped at the last frame: Draw clamps the frame it shows, but needs the index to
            // run on to the frame count to set off the impact.
            self[v<"cross_index">] +=
                Global()[v<"TimeCoefficient">] * Call(fn<"sprite_get_speed">, self[v<"cross_spr">]) / Value(60);
        } else {
            self[v<"cross_index">] = 0;
        }
    }
    if (self[v<"ProgressActive">].AsBool()) {
        self[v<"ProgressX">] = Screen[v<"CenterX">];
        const Value height = Screen[v<"Height">];
        // The panel shows fully with the pointer in the top twentieth and withdraws as it moves
        // down. At height 360 the target is 36 down to mouse_y 18, 0 at 36 and -24 at 48.
        Value target = height * 0.1 - Call(fn<"max">, 0, (Value(g<"mouse_y">) - height * 0.05) * 2);
        // Replaces the target above whatever the pointer's height, so the right part of the view
        // stays clear of the panel.
        if (Value(g<"mouse_x">) > Screen[v<"Width">] * 0.7) target = height * -0.1;
        self[v<"ProgressY">] += (target - self[v<"ProgressY">]) / Value(10);
    }
    const Value state = oControl[v<"State">];
    const Value current = state[v<"Current">];
    // In other states VisualGold stands still, so gold won meanwhile is counted up on return. Draw
    // shows the counter in the same three states; keep the two conditions alike.
    if (current == state[v<"Progress">] || current == state[v<"Neutral">] || current == state[v<"Started">])
        oControl[v<"VisualGold">] = Call(script<"approach_smooth">, oControl[v<"VisualGold">], Global()[v<"Gold">], 45);
}

ZVS_EVENT(oProgressBar, Draw, 0) {
    const progress_bar::Floor floor = progress_bar::CurrentFloor();
    const Value s = floor.s;
    const int32_t n = floor.n;
    const Value x0 = self[v<"x">] - Value(n) * progress_bar::kCell / Value(2);
    // Taken before the impact below can set a new shake, so the cells start to jitter on the draw
    // after it.
    const Value shake = self[v<"cross_shake">];
    // Track: every cell jitters on both axes; the icons share the last cell's vertical jitter.
    Value cy = self[v<"y">];
    for (self[v<"i">] = 0; self[v<"i">] < n; self[v<"i">] += 1) {
        const Value cx = x0 + progress_bar::kCell * self[v<"i">] + Call(fn<"random_range">, -shake, shake);
        cy = self[v<"y">] + Call(fn<"random_range">, -shake, shake);
        // With 5 stages and 2 completed the frames are 0, 0, 3, 3, 5; the end piece turns to 0 too
        // once its stage is completed.
        const int32_t frame = self[v<"i">] < s ? 0 : self[v<"i">] < n - 1 ? 3 : 5;
        Call(fn<"draw_sprite">, progress_bar::kTrackSprite, frame, cx, cy);
    }
    for (self[v<"i">] = 0; self[v<"i">] < n; self[v<"i">] += 1) {
        const Value cx = x0 + progress_bar::kCell * self[v<"i">];
        if (self[v<"i">] < s) {
            Call(fn<"draw_sprite">, progress_bar::kIconSprite, 6, cx, cy);
            // The stage completed last gets no still mark, because the animated cross is drawn
            // over it below. With s = 3, cells 0 and 1 have the mark and cell 2 the cross.
            if (self[v<"i">] < s - 1) Call(fn<"draw_sprite">, progress_bar::kDoneMarkSprite, 5, cx, cy);
        } else {
            const Value type = floor.row[Value(self[v<"i">]).AsInt32()];
            // Each kind has a pair of frames, the second for the current stage. Types 0, 1, 2 with
            // one stage completed draw frames 6, 5, 2.
            const int32_t base = type == progress_bar::kBoss ? 2 : type == progress_bar::kNeutral ? 4 : 0;
            Call(fn<"draw_sprite">, progress_bar::kIconSprite, base + (self[v<"i">] == s ? 1 : 0), cx, cy);
        }
    }
    const Value crossSprite = self[v<"cross_spr">];
    const Value crossFrames = Call(fn<"sprite_get_number">, crossSprite);
    Call(fn<"draw_sprite_ext">, crossSprite, Call(fn<"min">, self[v<"cross_index">], crossFrames - 1),
         x0 + progress_bar::kCell * (s - 1), self[v<"y">], 1, 1, 0, progress_bar::kWhite, 1);
    self[v<"cross_shake">] = Call(script<"approach">, self[v<"cross_shake">], 0.1, 0);
    const Value rounded = Call(fn<"round">, self[v<"cross_index">]);
    if (rounded == 1) oSound.Call(v<"Play">, progress_bar::kCrossSound);
    // The rounded index can hold this value for several draws; the shake is then set back to 3 and
    // the zoom called on each of them.
    if (rounded == crossFrames) {
        self[v<"cross_shake">] = 3;
        Screen.Call(v<"Zoom">, 0.95, Screen[v<"CenterX">], self[v<"y">]);
    }
    Call(fn<"draw_sprite_ext">, progress_bar::kIconSprite, 7, self[v<"XPlayer">] - 8, self[v<"y">] - 16, 1, 1,
         self[v<"Degree">], progress_bar::kWhite, 1);
    if (self[v<"ProgressActive">].AsBool()) {
        Call(fn<"draw_set_alpha">, 0.75);
        Call(fn<"draw_rectangle_color">, Screen[v<"X">], -4, Screen[v<"XRight">], self[v<"ProgressY">] + 16,
             progress_bar::kBlack, progress_bar::kBlack, progress_bar::kBlack, progress_bar::kBlack, false);
        Call(fn<"draw_set_alpha">, 1);
        self.Call(v<"DrawProgressBar">);
        // The blink flips every 30 units of Time: 45 gives period 1 and no blink, 60 gives period
        // 2 and a blink.
        const int64_t period = int64_t(std::trunc(oTime[v<"Time">].AsReal())) / 30;
        const int32_t blink = period % 2 == 0 ? 1 : 0;
        Call(fn<"shader_set">, progress_bar::kWhiteFlashShader);
        // Drawn over the plain strip through the shader: the s completed pairs stay covered, and
        // the current one is covered only while blink is 1.
        self.Call(v<"DrawProgressBar">, s + blink);
        Call(fn<"shader_reset">);
    }
    const Value state = oControl[v<"State">];
    const Value current = state[v<"Current">];
    // Communism hides the counter only; Step still moves VisualGold.
    if ((current == state[v<"Progress">] || current == state[v<"Neutral">] || current == state[v<"Started">]) &&
        !Meta[v<"Communism">].AsBool()) {
        const Value words = Call(fn<"round">, oControl[v<"VisualGold">]);
        const Value ts = self[v<"gold_text_scale">] * self[v<"gold_scale">];
        const Value tw = Call(script<"string_width_sext">, words, ts);
        const Value total = self[v<"gold_spr_width">] * self[v<"gold_scale">] + self[v<"littleMargin">] + tw;
        // The icon's place is worked back from the right edge, so it moves left as the number
        // widens. In a view 640 wide, an icon 16 wide and a number 20 wide make total 40 and ix
        // 600.
        const Value ix = Screen[v<"Width">] - self[v<"smallMargin">] - total + self[v<"gold_spr_width">] / Value(2);
        const Value iy = Screen[v<"Y">] + self[v<"smallMargin">] + self[v<"gold_spr_height">] / Value(2);
        const Value tx = ix + self[v<"littleMargin">] + tw / Value(2);
        Call(fn<"draw_sprite_ext">, self[v<"gold_spr">], 0, ix, iy, self[v<"gold_scale">], self[v<"gold_scale">], 0,
             progress_bar::kWhite, 1);
        // Both alignments stay centred after this event, and later text that sets none of its own
        // inherits them.
        Call(fn<"draw_set_halign">, progress_bar::kAlignCentre);
        Call(fn<"draw_set_valign">, progress_bar::kAlignCentre);
        Call(fn<"draw_text_transformed">, tx, iy, words, ts, ts, 0);
    }
}

}  // namespace game_screen
