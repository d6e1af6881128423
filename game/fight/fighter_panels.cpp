// The fighter panels on the right edge of the screen: the enemy brief of the break screen
// (oBrief: the coming fight's enemies, stepping through them retargets the hero) and the
// killed-by panel of the death screen (oKillBy: the fighter that killed the hero). Both show the
// selected fighter with the others as fading ghosts beside it, its name, its hit points, attack
// and attack time, and its abilities; both open (the killed-by panel slides in from off screen, the
// brief, resting whole inside the view, turns opaque) while the pointer is in the rightmost fifth
// of the view (the killed-by panel once the death screen's quest review has closed), and step
// through their fighters with two arrows or the mouse wheel.
#include <cmath>

#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace fight {

using namespace zvs;
using namespace objects;

namespace fighter_panels_cpp {
constexpr int32_t kWhite = 16777215;
constexpr int32_t kGlyphSprite = 934;
constexpr int32_t kGlyphLeft = 8;
constexpr int32_t kGlyphRight = 9;
constexpr int32_t kAbilitySprite = 728;
constexpr int32_t kLeftShoulder = 32773;
constexpr int32_t kRightShoulder = 32774;
constexpr int32_t kBriefFocus = 3;
constexpr double kShowFrom = 0.8;
// The death screen's phase from which its buttons and panels follow the pointer.
constexpr int32_t kLoseTakesInput = 3;
constexpr double kGhostSpacing = 24;
// The tutorial keeps the brief hidden through its first lessons and shows it from this stage on,
// which its boss reward's lesson opens.
constexpr int32_t kTutorialShown = 6;

// The tutorial's dialogue has not yet reached that stage.
bool TutorialBefore(int32_t stage) { return Value(oDialogue[v<"Type">]) == Value("Tutorial") && Value(oDialogue[v<"stage">]) < Value(stage); }

// The panel's own sprites, by name.
Value Sprite(ScriptFrame& f, const char* name) { return f.Call(fn<"asset_get_index">, name); }

// The first of a fighter's body sprites.
Value BodySprite(const Value& fighter) {
    const Value sprite = fighter[v<"Draw">][v<"Sprite">];
    return sprite.Kind() == VALUE_ARRAY ? sprite[0] : sprite;
}

}  // namespace fighter_panels_cpp

// --- the arrows ---

ZVS_FUNCTION_OF(oBrief, ArrowHover) {
    self[v<"Color">] = Meta[v<"Yellow">];
    self[v<"Scale">] = 1.1;
}
ZVS_FUNCTION_OF(oBrief, ArrowPressed) { self[v<"Scale">] = 0.9; }
// The selection steps round the list and the hero takes the enemy at the same place of the fight.
ZVS_FUNCTION_OF(oBrief, PreviousFighter) {
    self[v<"SelectedFighter">] -= 1;
    if (Value(self[v<"SelectedFighter">]) < Value(0)) self[v<"SelectedFighter">] = Value(self[v<"Len">]) - Value(1);
    Fight[v<"Hero">].Call(v<"ChooseTarget">, Value(Fight[v<"Enemies">]).Call(v<"Find">, Value(self[v<"SelectedFighter">])));
}
ZVS_FUNCTION_OF(oBrief, NextFighter) {
    self[v<"SelectedFighter">] += 1;
    if (Value(self[v<"SelectedFighter">]) >= Value(self[v<"Len">])) self[v<"SelectedFighter">] = 0;
    Fight[v<"Hero">].Call(v<"ChooseTarget">, Value(Fight[v<"Enemies">]).Call(v<"Find">, Value(self[v<"SelectedFighter">])));
}

namespace fighter_panels_cpp {

// The fields both panels start with, the arrows included.
void CreatePanel(Frame& f, Obj self, double maxCoef) {
    const Value width = Screen[v<"Width">];
    self[v<"BriefOn">] = false;
    self[v<"MaxCoef">] = maxCoef;
    self[v<"BriefSetMax">] = width * Value(maxCoef);
    self[v<"BriefSetMin">] = width;
    self[v<"BriefWidth">] = 0;
    self[v<"BriefSetX">] = self[v<"BriefSetMax">];
    self[v<"BriefX">] = self[v<"BriefSetX">];
    self[v<"littleMargin">] = 2;
    self[v<"bigMargin">] = Value(self[v<"littleMargin">]) * Value(8);
    self[v<"Alpha">] = 1;
    self[v<"Len">] = 0;
    self[v<"Fighters">] = f.New(script<"List">);
    self[v<"SelectedFighter">] = 0;
    self[v<"ArrowsDrawn">] = false;
    self[v<"small_margin">] = 2;
    self[v<"medium_margin">] = 4;
    self[v<"big_margin">] = 8;
    const Value arrows = f.Call(fn<"asset_get_index">, "sPanelArrows");
    const Value left = f.New(script<"StructIconBtn">, arrows, 0);
    left[v<"setY">] = 0;
    left[v<"Hover">] = f.Method(m::oBrief::ArrowHover, left.Object());
    left[v<"Pressed">] = f.Method(m::oBrief::ArrowPressed, left.Object());
    left[v<"ClickFunc">] = f.Method(m::oBrief::PreviousFighter, self);
    self[v<"swapMobBtnLeft">] = left;
    const Value right = f.New(script<"StructIconBtn">, arrows, 1);
    right[v<"setY">] = 0;
    right[v<"Hover">] = f.Method(m::oBrief::ArrowHover, right.Object());
    right[v<"Pressed">] = f.Method(m::oBrief::ArrowPressed, right.Object());
    right[v<"ClickFunc">] = f.Method(m::oBrief::NextFighter, self);
    self[v<"swapMobBtnRight">] = right;
}

// The step both panels share once they are live: open by the pointer (or by the pad's focus),
// the resting places from the view's width, the slide, the arrows beside the fighter. The arrows
// (and the wheel) take input only where the last frame drew them: the killed-by panel's slide
// carries them on before they are drawn again, and the brief is live on the break screen's other
// pages, and in the tutorial's first lessons, where it is not drawn at all.
void StepPanel(Frame& f, Obj self, bool open, bool gamepadKeys) {
    const bool seen = Value(self[v<"ArrowsDrawn">]).AsBool();
    self[v<"ArrowsDrawn">] = false;
    const Value width = Screen[v<"Width">];
    self[v<"BriefOn">] = open;
    self[v<"BriefSetMax">] = width * Value(self[v<"MaxCoef">]);
    self[v<"BriefSetMin">] = width;
    self[v<"BriefSetX">] = open ? Value(self[v<"BriefSetMin">]) : Value(self[v<"BriefSetMax">]);
    self[v<"BriefWidth">] = width * Value(0.25);
    self[v<"Alpha">] = open ? 1 : 0.5;
    self[v<"BriefX">] = f.Call(script<"approach_smooth">, self[v<"BriefX">], self[v<"BriefSetX">], 5);
    self[v<"Len">] = Value(self[v<"Fighters">]).Call(v<"Length">);
    if (!(Value(self[v<"Len">]) > Value(1))) return;
    const Value c = Value(self[v<"BriefX">]) - Value(self[v<"BriefWidth">]) / Value(2);
    const Value left = self[v<"swapMobBtnLeft">];
    const Value right = self[v<"swapMobBtnRight">];
    const Value little = self[v<"littleMargin">];
    const Value big = self[v<"bigMargin">];
    for (const Value& arrow : {left, right}) {
        arrow[v<"Color">] = kWhite;
        arrow[v<"Alpha">] = self[v<"Alpha">];
        if (!seen) continue;
        arrow.Call(v<"Update">);
        if (gamepadKeys) arrow.Call(v<"UpdateClickGamepad">);
    }
    left[v<"X">] = c - Value(left[v<"Width">]) / Value(2) - little + big;
    left[v<"Y">] = left[v<"setY">];
    right[v<"X">] = c + Value(right[v<"Width">]) / Value(2) + little + big;
    right[v<"Y">] = right[v<"setY">];
    if (gamepadKeys) {
        const bool pad = f.Global()[v<"Gamepad">].AsBool();
        const Value arrows = f.Call(fn<"asset_get_index">, "sPanelArrows");
        left[v<"Sprite">] = pad ? Value(kGlyphSprite) : arrows;
        left[v<"Index">] = pad ? kGlyphLeft : 0;
        right[v<"Sprite">] = pad ? Value(kGlyphSprite) : arrows;
        right[v<"Index">] = pad ? kGlyphRight : 1;
    }
    if (open && seen) {
        if (f.Call(fn<"mouse_wheel_down">).AsBool()) right.Call(v<"ClickFunc">);
        if (f.Call(fn<"mouse_wheel_up">).AsBool()) left.Call(v<"ClickFunc">);
    }
}

// What differs between the two panels' drawing.
struct PanelLook {
    const char* unknownName;  // the name shown for no fighter: literal, or looked up
    bool lookUpUnknown;
    bool ghostsPastTheEnd;  // the brief looks one index past the list's end
    bool wrapName;
};

// The panel's drawing; the bottom of its ability list.
Value DrawPanel(Frame& f, Obj self, const PanelLook& look) {
    const Value height = Screen[v<"Height">];
    const Value bx = self[v<"BriefX">];
    const Value bw = self[v<"BriefWidth">];
    const Value right = bx - bx * Value(0.025);
    const Value left = right - bw;
    const Value base = Value(self[v<"y">]) + height * Value(0.4);
    const int32_t len = Value(self[v<"Len">]).AsInt32();
    if (len == 0) return base;
    const Value alpha = self[v<"Alpha">];
    f.Call(fn<"draw_set_alpha">, alpha);
    self[v<"SelectedFighter">] = f.Call(fn<"clamp">, self[v<"SelectedFighter">], 0, len - 1);
    const Value fighters = self[v<"Fighters">];
    const Value shown = fighters.Call(v<"Find">, Value(self[v<"SelectedFighter">]));
    Value sprite = f.Call(fn<"asset_get_index">, "sPanelPortrait");
    Value name = look.lookUpUnknown ? f.Call(script<"GetTextName">, look.unknownName) : Value(look.unknownName);
    Value stats[3] = {Value(0), Value(0), Value(0)};
    Value abilities = f.Call(fn<"array_create">, 0);
    const bool known = shown != Value(noone) && !shown.IsUndefined();
    if (known) {
        sprite = BodySprite(shown);
        name = f.Call(script<"GetTextName">, Value(shown[v<"Name">]));
        stats[0] = shown[v<"Stat">][v<"Hp">].Call(v<"Get">);
        stats[1] = shown[v<"Stat">][v<"Attack">].Call(v<"GetDrawParameter">);
        stats[2] = shown[v<"Stat">][v<"AttackTime">].Call(v<"GetDrawParameter">);
        abilities = shown.Call(v<"GetDrawSpells">);
    }
    const Value cx = left + bw * Value(0.7);
    if (len > 1) {
        const int32_t last = look.ghostsPastTheEnd ? len : len - 1;
        const double selected = Value(self[v<"SelectedFighter">]).AsReal();
        for (int32_t i = 0; i <= last; ++i) {
            const Value ghost = fighters.Call(v<"Find">, i);
            const double d = selected - i;
            if (ghost == Value(noone) || ghost.IsUndefined() || d == 0) continue;
            f.Call(fn<"draw_sprite_ext">, BodySprite(ghost), 0, cx - Value(kGhostSpacing * d), base, -1, 1, 0, kWhite, 0.5 / std::fabs(d));
        }
    }
    f.Call(fn<"draw_sprite_ext">, sprite, 0, cx, base, -1, 1, 0, kWhite, alpha);
    f.Call(fn<"draw_set_font">, f.Global()[v<"FontGeneral">]);
    f.Call(fn<"draw_set_halign">, 0);
    f.Call(fn<"draw_set_valign">, 1);
    const Value statIcons = f.Call(fn<"asset_get_index">, "sPanelStatIcons");
    const Value iw = f.Call(fn<"sprite_get_width">, statIcons);
    const Value tx = left + iw + Value(self[v<"medium_margin">]);
    Value ty = base;
    for (int32_t k = 2; k >= 0; --k) {
        ty -= iw / Value(2);
        f.Call(fn<"draw_sprite">, statIcons, k, left, ty);
        f.Call(fn<"draw_text_transformed">, tx, ty, stats[k], 0.25, 0.25, 0);
        ty -= iw / Value(2) + Value(self[v<"small_margin">]);
    }
    const Value arrowLeft = self[v<"swapMobBtnLeft">];
    const Value arrowRight = self[v<"swapMobBtnRight">];
    arrowLeft[v<"setY">] = base - Value(arrowLeft[v<"Height">]) / Value(2);
    arrowRight[v<"setY">] = base - Value(arrowRight[v<"Height">]) / Value(2);
    // The name keeps to the panel's room left of the portrait's frame (mirrored, the frame's part
    // right of its origin stands to the left): the brief's breaks into lines there, and either is
    // made smaller where a word would still run over the picture. It ends a small margin above
    // the top stat row.
    const Value small = self[v<"small_margin">];
    const Value frameLeft = cx - (f.Call(fn<"sprite_get_width">, sprite) - f.Call(fn<"sprite_get_xoffset">, sprite));
    const Value room = f.Call(fn<"max">, frameLeft - left - small, 1);
    const Value ns = f.Call(script<"string_fit_scale">, name, 0.35, room, look.wrapName);
    const Value lines = look.wrapName ? f.Call(fn<"string_height_ext">, name, -1, room / ns) : f.Call(fn<"string_height">, name);
    const Value ny = ty - small - lines * ns / Value(2);
    if (len > 1) {
        arrowLeft.Call(v<"Draw">);
        arrowRight.Call(v<"Draw">);
        self[v<"ArrowsDrawn">] = true;
    }
    if (look.wrapName) f.Call(fn<"draw_text_ext_transformed">, left, ny, name, -1, room / ns, ns, ns, 0);
    else f.Call(fn<"draw_text_transformed">, left, ny, name, ns, ns, 0);
    f.Call(fn<"draw_set_valign">, 0);
    Value sy = base + Value(self[v<"big_margin">]) * Value(1.5);
    const Value aw = f.Call(fn<"sprite_get_width">, kAbilitySprite);
    const Value ts = Value(0.175);
    const Value tw = bw - aw;
    // Each ability a row as tall as the taller of its icon and its text, the icon centred on the
    // text (a one-line text beside an icon two lines high stands in the icon's middle, not at its
    // top), so that no icon reaches into the next row.
    for (const Value ability : abilities.Elements()) {
        // Measured as draw_text_transex lays it out: a number on one line with its unit.
        const Value th = f.Call(fn<"string_height_ext">, f.Call(script<"string_join_units">, ability[2]), 40, tw / ts) * ts;
        const Value row = f.Call(fn<"max">, th, aw);
        f.Call(fn<"draw_sprite_ext">, ability[0], ability[1], left + aw / Value(2), sy + row / Value(2), 1, 1, 0, kWhite, alpha);
        f.Call(fn<"draw_set_halign">, 0);
        f.Call(script<"draw_text_transex">, left + aw + Value(self[v<"medium_margin">]), sy + (row - th) / Value(2), ability[2], 40, tw, ts, 0,
               kWhite, alpha);
        f.Call(fn<"draw_set_halign">, 1);
        f.Call(fn<"draw_set_valign">, 0);
        sy += row;
    }
    f.Call(fn<"draw_set_alpha">, 1);
    if (known && Value(self[v<"BriefOn">]).AsBool() && look.wrapName) oKeyWords[v<"BottomText">] = shown.Call(v<"TextStats">);
    return sy;
}

}  // namespace fighter_panels_cpp

// --- the enemy brief ---

// MakesRoom(): the card reward stands aside for the brief: in every reward but the tutorial's
// first ones, which never show it. The boss reward's lesson shows it while the reward is held, so
// that reward stands aside from its start.
ZVS_FUNCTION_OF(oBrief, MakesRoom) { return Value(!fighter_panels_cpp::TutorialBefore(fighter_panels_cpp::kTutorialShown - 1)); }

ZVS_EVENT(oBrief, Create, 0) {
    using namespace fighter_panels_cpp;
    // The brief rests where it opens, whole inside the view (half opaque until the pointer comes
    // to it): one peeking past the view's edge showed its text cut, and its slide moved the card
    // reward beside it, which makes room for it from the first step and holds that place.
    CreatePanel(*this, self, 1);
    self[v<"BriefCenter">] = self[v<"BriefSetX">];
    self[v<"MakesRoom">] = Method(m::oBrief::MakesRoom);
    const Value left = self[v<"swapMobBtnLeft">];
    const Value right = self[v<"swapMobBtnRight">];
    left[v<"GamepadKey">] = kLeftShoulder;
    right[v<"GamepadKey">] = kRightShoulder;
    if (Global()[v<"Gamepad">].AsBool()) {
        left[v<"Sprite">] = kGlyphSprite;
        left[v<"Index">] = kGlyphLeft;
        right[v<"Sprite">] = kGlyphSprite;
        right[v<"Index">] = kGlyphRight;
    }
}

// Live while the break screen is: it shows the fight's enemy list itself.
ZVS_EVENT(oBrief, Step, 0) {
    using namespace fighter_panels_cpp;
    if (Global()[v<"GameState">] != Value(0) || !Value(oCardBreak[v<"Active">]).AsBool()) return;
    const Value mx = Call(script<"pointer_shown_x">);
    self[v<"Fighters">] = Fight[v<"Enemies">];
    bool open = false;
    if (!oGamepad.Call(v<"IsIntegrate">).AsBool()) open = mx > Value(Screen[v<"Width">]) * Value(kShowFrom);
    else open = oGamepad[v<"State">].Call(v<"Is">, kBriefFocus).AsBool();
    StepPanel(*this, self, open, true);
}

// On the break screen's card page only, and not in the tutorial's first steps.
ZVS_EVENT(oBrief, Draw, 0) {
    using namespace fighter_panels_cpp;
    if (!Value(oCardBreak[v<"Active">]).AsBool() || Value(oCardBreak[v<"State">]) != Value("Cards")) return;
    if (TutorialBefore(kTutorialShown)) return;
    const Value bx = self[v<"BriefX">];
    const Value right = bx - bx * Value(0.025);
    self[v<"BriefCenter">] = (right - Value(self[v<"BriefWidth">]) + right) / Value(2);
    if (Value(self[v<"Len">]) == Value(0)) return;
    oCardBreak[v<"brief_y_bottom">] = DrawPanel(*this, self, {"Unknown", false, true, true});
}

// --- the killed-by panel ---

// SetBriefFighters(fighters): a List is shown as it is (shared); anything else alone.
ZVS_FUNCTION_OF(oKillBy, SetBriefFighters) {
    const Value fighters = Arg(0);
    if (Call(fn<"instanceof">, fighters) == Value("List")) {
        self[v<"Fighters">] = fighters;
        return;
    }
    const Value alone = New(script<"List">);
    alone.Call(v<"Add">, fighters);
    self[v<"Fighters">] = alone;
}

ZVS_EVENT(oKillBy, Create, 0) {
    fighter_panels_cpp::CreatePanel(*this, self, 2);
    self[v<"SetBriefFighters">] = Method(m::oKillBy::SetBriefFighters);
}

// Live on the death screen only. It follows the pointer once the screen's quest review has
// closed, as the loot panel does: over the review it would stand over the ends of the quests'
// lines (the column reaches three quarters of the view, the panel's name and stats begin at 72.5 %).
ZVS_EVENT(oKillBy, Step, 0) {
    using namespace fighter_panels_cpp;
    if (Global()[v<"GameState">] != Value(0)) return;
    const Value run = oControl[v<"State">];
    if (Value(run[v<"Current">]) != Value(run[v<"Lose">])) return;
    const bool reviewed = !Call(fn<"instance_exists">, oLose).AsBool() || Value(oLose[v<"stage">]) >= Value(kLoseTakesInput);
    const Value mx = Call(script<"pointer_shown_x">);
    StepPanel(*this, self, reviewed && mx > Value(Screen[v<"Width">]) * Value(kShowFrom), false);
}

ZVS_EVENT(oKillBy, Draw, 0) {
    const Value run = oControl[v<"State">];
    if (Value(run[v<"Current">]) != Value(run[v<"Lose">])) return;
    fighter_panels_cpp::DrawPanel(*this, self, {"Unknown", true, false, false});
}

}  // namespace fight
