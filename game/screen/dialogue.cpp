// oDialogue: the conversation object. It shows a dialogue's bubbles one at a time: the speaker's
// portrait, a dark polygon joining the speaker to the text, and the text whose typing parts
// appear a character a frame. The confirm input completes a bubble's text, then moves on; while a
// dialogue shows GameState is 2 and the run's objects hold still. The lessons (tutorial_script)
// and the levels' scripted scenes hang on the hooks marked below.
#include <cmath>

#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace game_screen {

using namespace zvs;
using namespace objects;

namespace dialogue {
constexpr int32_t kPortraitSheet = 645;
constexpr int32_t kDialogueState = 2;
constexpr int32_t kWhite = 16777215;
constexpr int32_t kBlack = 0;
constexpr int32_t kAlignCentre = 1;
constexpr int32_t kTriangleFan = 6;
constexpr double kVeilAlpha = 0.2;
constexpr double kNewBubbleScale = 1.3;
constexpr double kCompletedScale = 1.2;
// The polygon's far points move a sixth of their remaining distance a frame.
constexpr double kPolygonEase = 6;
// Frames of a new dialogue before its text shows and the confirm input is read.
constexpr double kQuietFrames = 6;
constexpr double kPi = 3.14159265358979323846;

// Element i of an array, read.
Value At(const Value& array, int32_t i) { return array[i]; }
// [value, value, value, value]
Value Four(const Value& value) {
    Value array;
    for (int32_t i = 0; i < 4; ++i) array[i] = value;
    return array;
}
}  // namespace dialogue

// The lessons' parts (tutorial_script.cpp).
ZVS_DECLARE_METHOD(oDialogue, ChooseScript);
ZVS_DECLARE_METHOD(oDialogue, TutorialAdvance);
ZVS_DECLARE_METHOD(oDialogue, TutorialPointerInDialogue);
ZVS_DECLARE_METHOD(oDialogue, TutorialPointers);
// The levels' scenes (level_scenes.cpp).
ZVS_DECLARE_METHOD(oDialogue, SceneAdvance);
ZVS_DECLARE_METHOD(oDialogue, SceneEnd);

ZVS_FUNCTION_OF(oDialogue, Nothing) {}

// NextBubble(): the next text, typed again from its start; the polygon collapses onto the
// speaker point (moved by dialogue_x and dialogue_y where they are set) and grows out again.
ZVS_FUNCTION_OF(oDialogue, NextBubble) {
    self[v<"text_number">] += 1;
    self[v<"charNumber">] = 0;
    self[v<"shake">] = true;
    self[v<"portrait_scale">] = dialogue::kNewBubbleScale;
    const int32_t number = Value(self[v<"text_number">]).AsInt32();
    if (self[v<"dialogue_x">] != noone) self[v<"x">] = dialogue::At(self[v<"dialogue_x">], number);
    if (self[v<"dialogue_y">] != noone) self[v<"y">] = dialogue::At(self[v<"dialogue_y">], number);
    self[v<"bubble_x">] = dialogue::Four(self[v<"x">]);
    self[v<"bubble_y">] = dialogue::Four(self[v<"y">]);
}

// ShowDialogue(texts, index = [], portrait = the portrait sheet): starts a dialogue at bubble 0.
ZVS_FUNCTION_OF(oDialogue, ShowDialogue) {
    const Value index = Arg(1).IsUndefined() ? Call(fn<"array_create">, 0) : Value(Arg(1));
    const Value portrait = Arg(2).IsUndefined() ? Value(dialogue::kPortraitSheet) : Value(Arg(2));
    self[v<"stage">] += 1;
    Global()[v<"GameState">] = dialogue::kDialogueState;
    self[v<"showTexts">] = Arg(0);
    self[v<"showIndex">] = index;
    self[v<"showPortrait">] = portrait;
    self[v<"text_number">] = -1;
    self.Call(v<"NextBubble">);
    self[v<"time">] = 0;
    self[v<"bubble_time">] = 0;
    // A card pointed at on the reward screen stops glowing under the dialogue.
    if (Call(fn<"instance_exists">, oCardGiver).AsBool() && oCardGiver[v<"Pointed">] != noone) {
        oCardGiver[v<"Pointed">].Call(v<"UnsubBloom">);
        oCardGiver[v<"Pointed">] = noone;
    }
    // The floating numbers and notices of the moment before go: held still while the dialogue
    // shows, they would stand over its bubbles to its end.
    if (Call(fn<"instance_exists">, oDrawForeground).AsBool()) {
        const Value drawn = oDrawForeground[v<"ListDrawGui">];
        for (Value item : drawn.Call(v<"GetArray">).Elements())
            if (item.IsInstanceof(script<"StructDrawDamage">)) item.Call(v<"Leave">);
    }
    self[v<"EndDialogueFunc">] = Method(m::oDialogue::Nothing);
}

ZVS_EVENT(oDialogue, Create, 0) {
    self[v<"x">] = 100;
    self[v<"y">] = 100;
    self[v<"Type">] = text<"Noone">;
    self[v<"stage">] = -1;
    self[v<"time">] = 0;
    self[v<"start">] = false;
    self[v<"loot_cards">] = New(script<"List">);
    self[v<"Boss">] = noone;
    self[v<"portrait_scale">] = 1;
    self[v<"showTexts">] = Call(fn<"array_create">, 0);
    self[v<"showIndex">] = Call(fn<"array_create">, 0);
    self[v<"showPortrait">] = Call(fn<"array_create">, 0);
    self[v<"text_number">] = 0;
    self[v<"textWidth">] = 200;
    self[v<"textScale">] = 0.25;
    self[v<"charNumber">] = 0;
    self[v<"shake">] = true;
    self[v<"c_back">] = dialogue::kBlack;
    self[v<"index">] = 0;
    self[v<"bubble_x">] = dialogue::Four(self[v<"x">]);
    self[v<"bubble_y">] = dialogue::Four(self[v<"y">]);
    self[v<"bubble_time">] = 0;
    self[v<"without_portraits">] = false;
    self[v<"dialogue_x">] = noone;
    self[v<"dialogue_y">] = noone;
    self[v<"ShowDialogue">] = Method(m::oDialogue::ShowDialogue);
    self[v<"NextBubble">] = Method(m::oDialogue::NextBubble);
    self[v<"EndDialogueFunc">] = Method(m::oDialogue::Nothing);
    Call(m::oDialogue::ChooseScript);
}

// End Step, in any state: the portrait's pop eases back.
ZVS_EVENT(oDialogue, Step, 2) { self[v<"portrait_scale">] = Call(script<"approach">, self[v<"portrait_scale">], 0.05, 1); }

// DrawDialogue(): the running dialogue, drawn and stepped by the confirm input.
ZVS_FUNCTION_OF(oDialogue, DrawDialogue) {
    Call(fn<"draw_set_alpha">, dialogue::kVeilAlpha);
    Call(fn<"draw_set_colour">, self[v<"c_back">]);
    Call(fn<"draw_rectangle">, Screen[v<"X">], Screen[v<"Y">], Screen[v<"XRight">], Screen[v<"YBottom">], false);
    Call(fn<"draw_set_alpha">, 1);
    Call(fn<"draw_set_colour">, dialogue::kWhite);
    Call(fn<"draw_set_font">, Global()[v<"FontGeneral">]);

    const int32_t number = Value(self[v<"text_number">]).AsInt32();
    const Value portrait = self[v<"showPortrait">];
    const Value pw = Call(fn<"sprite_get_width">, portrait);
    const Value ph = Call(fn<"sprite_get_height">, portrait);
    const Value scale = self[v<"textScale">];
    const Value txt = Call(script<"string_set_width">, dialogue::At(self[v<"showTexts">], number), scale, self[v<"textWidth">]);
    // Speakers in the left half talk to the right; at the centre or right of it, to the left.
    const Value x = self[v<"x">], y = self[v<"y">];
    const int32_t dir = x < Screen[v<"CenterX">] ? 1 : -1;
    const Value w = Call(script<"string_width_effect">, txt) * scale;
    const Value h = Call(fn<"string_height">, txt) * scale;
    const Value cx = x + (pw / Value(2) + w / Value(2)) * dir;
    const Value cy = y - ph / Value(2);
    const Value left = cx - w / Value(2), right = cx + w / Value(2), top = cy - h / Value(2), bottom = cy + h / Value(2);

    const Value oldX = self[v<"bubble_x">], oldY = self[v<"bubble_y">];
    const auto ease = [&](const Value& from, const Value& to) {
        return Call(script<"approach_smooth">, from, to, dialogue::kPolygonEase);
    };
    Value bx = Call(fn<"array_create">, 4, 0), by = Call(fn<"array_create">, 4, 0);
    bx[0] = x + 8;
    by[0] = y;
    bx[1] = ease(dialogue::At(oldX, 1), left);
    by[1] = ease(dialogue::At(oldY, 1), top - 2);
    bx[2] = ease(dialogue::At(oldX, 2), right + 8);
    by[2] = ease(dialogue::At(oldY, 2), top - 4);
    bx[3] = ease(dialogue::At(oldX, 3), right);
    by[3] = ease(dialogue::At(oldY, 3), bottom);
    self[v<"bubble_x">] = bx;
    self[v<"bubble_y">] = by;
    self[v<"bubble_time">] += 1;

    Call(fn<"draw_set_colour">, dialogue::kBlack);
    Call(fn<"draw_set_alpha">, 1);
    Call(fn<"draw_primitive_begin">, dialogue::kTriangleFan);
    for (int32_t point : {0, 1, 2, 3, 0}) Call(fn<"draw_vertex">, dialogue::At(bx, point), dialogue::At(by, point));
    Call(fn<"draw_primitive_end">);
    Call(fn<"draw_set_alpha">, 1);
    Call(fn<"draw_set_colour">, dialogue::kWhite);
    if (!self[v<"without_portraits">].AsBool()) {
        const Value pop = self[v<"portrait_scale">];
        Call(fn<"draw_sprite_ext">, portrait, dialogue::At(self[v<"showIndex">], number), x, y, pop * dir, pop, 0,
             dialogue::kWhite, 1);
    }
    if (self[v<"bubble_time">] > dialogue::kQuietFrames) {
        Call(fn<"draw_set_halign">, dialogue::kAlignCentre);
        Call(fn<"draw_set_valign">, dialogue::kAlignCentre);
        Call(script<"draw_text_effect">, cx, cy, txt, scale);
        self[v<"charNumber">] += 1;
        const Value length = Call(fn<"string_length">, txt);
        if (Global()[v<"MsClick">].Call(v<"ReleasedCross">).AsBool()) {
            if (self[v<"charNumber">] < length) {
                self[v<"charNumber">] = length;
                self[v<"portrait_scale">] = dialogue::kCompletedScale;
            } else if (self[v<"text_number">] + 1 < Value(self[v<"showTexts">]).Length()) {
                self.Call(v<"NextBubble">);
                // Hook: the lessons' and the scenes' advance actions, on the new text_number.
                Call(m::oDialogue::TutorialAdvance);
                Call(m::oDialogue::SceneAdvance);
            } else {
                Global()[v<"GameState">] = 0;
                self[v<"c_back">] = dialogue::kBlack;
                // Hook: the scenes' end actions.
                Call(m::oDialogue::SceneEnd);
                self[v<"dialogue_x">] = noone;
                self[v<"dialogue_y">] = noone;
                self.Call(v<"EndDialogueFunc">);
            }
        }
        // The continue marker: a small arrow at the box's lower right, bobbing once a second.
        if (self[v<"charNumber">] > length) {
            const double bob = std::sin(oTime[v<"Time">].AsReal() * dialogue::kPi * 2 / 60) * 2;
            const Value tx = dialogue::At(self[v<"bubble_x">], 3);
            const Value ty = dialogue::At(self[v<"bubble_y">], 3) + bob;
            Call(fn<"draw_triangle">, tx - 4, ty - 2, tx + 4, ty - 2, tx, ty + 2, false);
        }
    }
    // The lesson's pointer over the dialogue.
    Call(m::oDialogue::TutorialPointerInDialogue);
}

// Draw: the dialogue while one runs; the lessons' hints outside it.
ZVS_EVENT(oDialogue, Draw, 0) {
    if (Global()[v<"GameState">] == dialogue::kDialogueState) Call(m::oDialogue::DrawDialogue);
    Call(m::oDialogue::TutorialPointers);
}

}  // namespace game_screen
