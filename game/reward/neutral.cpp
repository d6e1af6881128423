// oNeutral: the screen of a neutral event. One page at a time: its text in a box at the right of
// the view and its answers in a column below, the box dropping in as the page opens. The pointer
// (on an answer as the last frame drew it) or the gamepad selects an answer; a confirm release
// chooses it once the page looks still, so that its motion never brings another answer under a
// press: its own function runs, then it leads to another page, keeps this one, or ends
// the event and hands the run back. What an event does to the run happens in the functions of
// its pages and answers.
#include <cstring>

#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace reward {

using namespace zvs;
using namespace objects;

namespace neutral_cpp {
constexpr int32_t kBoxSprite = 1110;
constexpr int32_t kAnswerSprite = 960;  // frames: 0 at rest, 1 selected, 2 pressed
constexpr int32_t kSelectSound = 8;
constexpr int32_t kChooseSound = 148;
constexpr int32_t kChooseShake = 5;
constexpr int32_t kEventFocus = 4;  // the gamepad's focus state of the neutral event
// The page comes to rest this near its place (after 66 steps, as its text still types): it
// stands there from then on, the last thousandth of its way (under a pixel) taken at once.
constexpr double kOpenScale = 0.999;
// The selected answer grows; held, it dips.
constexpr double kSelectedScale = 1.1;
constexpr double kPressedScale = 0.95;

bool IsText(const Value& value, const char* text) { return value.IsString() && std::strcmp(value.Chars(), text) == 0; }
bool IsNone(const Value& value) { return value.IsNumber() && value == Value(noone); }
// An answer is offered unless its AvailableFunc says no.
bool Offered(Frame& f, const Value& answer) {
    return !f.Call(fn<"variable_struct_exists">, answer, "AvailableFunc").AsBool() || answer.Call(v<"AvailableFunc">).AsBool();
}
// The answer the player saw under the pointer: the one whose button the last frame drew there
// (the later one where two overlap, as it lies on top), or -1. The page moves as it opens, so
// the places this step computes are not yet on screen, and the button is as tall as drawn.
template <class F>
int32_t SeenUnder(F& f, Obj self, const Value& mx, const Value& my) {
    const Value drawn = self[v<"btnDrawn">];
    int32_t under = -1;
    for (int32_t i = 0; i < drawn.Length(); ++i) {
        const Value box = drawn[i];
        if (f.Call(fn<"is_array">, box).AsBool() && f.Call(fn<"point_in_rectangle">, mx, my, box[0], box[1], box[2], box[3]).AsBool()) under = i;
    }
    return under;
}
bool Hidden() {
    const Value run = oControl[v<"State">];
    return Value(run[v<"Current">]) == Value(run[v<"Lose">]);
}
// The page laid out at its opening scale: the box's top, the text below it and each offered
// answer's place in a column under the text, at rest size (the step's selection may grow one).
template <class F>
void LayOut(F& f) {
    Obj self = f.self;
    const Value scale = self[v<"scale">];
    const Value outer = self[v<"outerMargin">];
    const Value inner = self[v<"innerMargin">];
    const Value textHeight = self[v<"textHeight">];
    self[v<"boxTop">] = (Value(self[v<"boxMiddle">]) - Value(self[v<"boxHeight">]) / Value(2)) * scale;
    self[v<"textX">] = self[v<"boxCenter">];
    self[v<"textY">] = Value(self[v<"boxTop">]) + outer * scale + textHeight / Value(2);
    Value y = Value(self[v<"textY">]) + textHeight / Value(2) + outer * scale;
    Value xs = self[v<"btnX">], ys = self[v<"btnY">], scales = self[v<"btnScale">];
    for (int32_t i = 0; Value(i) < Value(self[v<"btnNum">]); ++i) {
        if (!Offered(f, Value(self[v<"choice">])[i])) continue;
        xs[i] = self[v<"textX">];
        ys[i] = y;
        scales[i] = 1;
        y += (Value(Value(self[v<"btnHeight">])[i]) + inner) * scale;
    }
    self[v<"btnX">] = xs;
    self[v<"btnY">] = ys;
    self[v<"btnScale">] = scales;
}
}  // namespace neutral_cpp

ZVS_DECLARE_METHOD(oNeutral, Choose);

// Activate(page): the page shown from now on, also in the middle of another page's functions.
ZVS_FUNCTION_OF(oNeutral, Activate) {
    self[v<"Active">] = true;
    self[v<"Event">] = Arg(0);
    self.Call(v<"Init">);
    oProgressBar.Call(v<"ProgressBloomActivate">);
}

ZVS_FUNCTION_OF(oNeutral, End) {
    self[v<"Active">] = false;
    oProgressBar.Call(v<"ProgressBloomEnd">);
    oControl.Call(v<"NextState">);
}

// Init(): the page entered: its start function first, then its text and every label wrapped and
// measured once, and the buffs that watch events told. A button is as tall as its label's lines
// and half the inner margin above and below them, so that the lines stand inside its rims. A start function that opened another
// page has had that page entered in its place: this entry goes no further (the watchers would
// hear of the new page twice).
ZVS_FUNCTION_OF(oNeutral, Init) {
    const Value entering = self[v<"Event">];
    entering.Call(v<"StartFunc">);
    if (Value(self[v<"Event">]) != entering) return;
    self[v<"charNumber">] = 0;
    self[v<"scale">] = 0;
    self[v<"Opening">] = true;
    self[v<"boxLeft">] = Value(Screen[v<"Width">]) * 0.45;
    self[v<"boxRight">] = Value(Screen[v<"XRight">]) * 0.95;
    self[v<"boxCenter">] = Call(fn<"mean">, self[v<"boxLeft">], self[v<"boxRight">]);
    self[v<"boxMiddle">] = Screen[v<"CenterY">];
    self[v<"boxTop">] = self[v<"boxMiddle">];
    self[v<"boxWidth">] = Value(self[v<"boxRight">]) - Value(self[v<"boxLeft">]);
    const Value outer = self[v<"outerMargin">];
    const Value inner = self[v<"innerMargin">];
    const Value fontSize = self[v<"fontSize">];
    self[v<"availableWidth">] = Value(self[v<"boxWidth">]) - outer * 2;
    const Value page = self[v<"Event">];
    self[v<"text">] = Call(script<"string_set_width">, Call(script<"GetTextNeutral">, page[v<"Text">]), fontSize, self[v<"availableWidth">]);
    self[v<"textHeight">] = Call(script<"string_height_sext">, Call(script<"string_get_source">, self[v<"text">]), fontSize);
    const Value answers = page[v<"Answers">];
    self[v<"choice">] = answers;
    const int32_t n = Call(fn<"is_array">, answers).AsBool() ? answers.Length() : 0;
    self[v<"btnNum">] = n;
    self[v<"btnWidth">] = Value(self[v<"availableWidth">]) - outer * 2;
    Value texts = self[v<"btnText">];
    Value heights = self[v<"btnHeight">];
    Value scales = self[v<"btnScale">];
    Value sum = 0;
    const Value labelWidth = Value(self[v<"btnWidth">]) - inner * 2;
    for (int32_t i = 0; i < n; ++i) {
        texts[i] = Call(script<"string_set_width">, Call(script<"GetTextNeutral">, Value(answers[i])[v<"Text">]), fontSize, labelWidth);
        heights[i] = Call(script<"string_height_sext">, Call(script<"string_get_source">, Value(texts[i])), fontSize) + inner;
        scales[i] = 1;
        sum += heights[i] + inner;
    }
    self[v<"btnText">] = texts;
    self[v<"btnHeight">] = heights;
    self[v<"btnScale">] = scales;
    // Nothing of this page has been seen yet.
    self[v<"btnDrawn">] = Call(fn<"array_create">, 0);
    self[v<"drawnPlaces">] = noone;
    self[v<"boxHeight">] = outer + Value(self[v<"textHeight">]) + outer + sum + outer;
    const Value watchers = Value(Fight[v<"ListBuffEventChoice">]).Call(v<"GetArray">);
    for (Value buff : watchers.Elements()) buff.Call(v<"EventChoice">, self[v<"Event">]);
}

ZVS_EVENT(oNeutral, Create, 0) {
    self[v<"Active">] = false;
    self[v<"press_on">] = Struct({});
    self[v<"Event">] = noone;
    self[v<"scale">] = 0;
    self[v<"boxLeft">] = 0;
    self[v<"boxRight">] = 0;
    self[v<"boxCenter">] = 0;
    self[v<"boxMiddle">] = 0;
    self[v<"boxTop">] = 0;
    self[v<"boxWidth">] = 0;
    self[v<"boxHeight">] = 0;
    self[v<"availableWidth">] = 0;
    self[v<"text">] = "";
    self[v<"textHeight">] = 0;
    self[v<"textX">] = 0;
    self[v<"textY">] = 0;
    self[v<"choice">] = noone;
    self[v<"btnNum">] = 0;
    self[v<"btnWidth">] = 0;
    self[v<"btnText">] = Call(fn<"array_create">, 0);
    self[v<"btnHeight">] = Call(fn<"array_create">, 0);
    self[v<"btnX">] = Call(fn<"array_create">, 0);
    self[v<"btnY">] = Call(fn<"array_create">, 0);
    self[v<"btnScale">] = Call(fn<"array_create">, 0);
    self[v<"btnDrawn">] = Call(fn<"array_create">, 0);
    self[v<"drawnPlaces">] = noone;
    self[v<"btnSel">] = -1;
    self[v<"btnClick">] = false;
    self[v<"outerMargin">] = 12;
    self[v<"innerMargin">] = 4;
    self[v<"fontSize">] = 0.25;
    self[v<"charNumber">] = 0;
    self[v<"Opening">] = false;
    self[v<"randomCharCoef">] = 1;
    self[v<"shake">] = false;
    self[v<"snd_hover">] = true;
    self[v<"Activate">] = Method(m::oNeutral::Activate);
    self[v<"End">] = Method(m::oNeutral::End);
    self[v<"Init">] = Method(m::oNeutral::Init);
    self[v<"Choose">] = Method(m::oNeutral::Choose);
}

namespace neutral_cpp {
// The chosen answer followed: "End" or noone ends the event, "Stay Here" keeps the page, any
// other target is entered as a page.
void Follow(Obj self, const Value& answer) {
    const Value go = answer[v<"Goto">];
    bool end = IsText(go, "End");
    if (!end) {
        const Value target = IsText(go, "Function") ? answer.Call(v<"GotoFunc">) : go;
        if (IsText(target, "Stay Here")) return;
        end = IsNone(target);
        if (!end) {
            self[v<"Event">] = target;
            self.Call(v<"Init">);
            return;
        }
    }
    self.Call(v<"End">);
    self[v<"Event">] = noone;
}
}  // namespace neutral_cpp

// Choose(i): the page's answer i taken, as a confirm release over it takes it: its own function
// runs, then it is followed.
ZVS_FUNCTION_OF(oNeutral, Choose) {
    using namespace neutral_cpp;
    const Value answer = Value(self[v<"choice">])[Value(Arg(0)).AsInt32()];
    if (Call(fn<"variable_struct_exists">, answer, "ClickFunc").AsBool()) answer.Call(v<"ClickFunc">);
    Follow(self, answer);
    Screen.Call(v<"ScreenShake">, kChooseShake);
    oSound.Call(v<"Play">, kChooseSound);
}

// One step while the run plays: the page opens, the answers are laid out from the running top,
// and the selection (pointer or gamepad) may be chosen by a confirm release. A page the choice
// leads to is laid out at once for this frame's drawing: drawn where the page before had put its
// text and answers, its first frame showed them above its box, empty, in the middle of the view.
ZVS_EVENT(oNeutral, Step, 0) {
    using namespace neutral_cpp;
    if (Global()[v<"GameState">] != Value(0)) return;
    const Value mx = Call(script<"pointer_shown_x">);
    const Value my = Call(script<"pointer_shown_y">);
    if (!self[v<"Active">].AsBool() || IsNone(self[v<"Event">]) || Hidden()) return;
    oKeyWords[v<"BottomText">] = Value(self[v<"Event">]).Call(v<"TextStats">);
    self[v<"scale">] += (Value(1) - self[v<"scale">]) / Value(10);
    if (self[v<"scale">] >= Value(kOpenScale)) self[v<"scale">] = 1;
    // While the page drops in, a release chooses nothing, nor later one of a press begun meanwhile
    // (the Draw says when it looks still).
    const Value click = Global()[v<"MsClick">];
    if (self[v<"Opening">].AsBool()) click.Call(v<"Opening">);
    LayOut(*this);
    const bool pad = oGamepad.Call(v<"IsIntegrate">).AsBool();
    if (pad && Value(oGamepad[v<"State">]).Call(v<"Is">, kEventFocus).AsBool()) {
        const Value before = self[v<"btnSel">];
        if (before == Value(-1)) self[v<"btnSel">] = Value(self[v<"btnNum">]) - Value(1);
        self[v<"btnSel">] = Call(fn<"clamp">, Value(self[v<"btnSel">]) + oGamepad.Call(v<"CheckVer">), 0, Value(self[v<"btnNum">]) - Value(1));
        if (Value(self[v<"btnSel">]) != before) oSound.Call(v<"Play">, kSelectSound);
    } else {
        self[v<"btnSel">] = -1;
    }
    self[v<"btnClick">] = false;
    const int32_t under = pad ? -1 : SeenUnder(*this, self, mx, my);
    for (int32_t i = 0; Value(i) < Value(self[v<"btnNum">]); ++i) {
        const Value answer = Value(self[v<"choice">])[i];
        if (!Offered(*this, answer)) continue;
        Value scales = self[v<"btnScale">];
        const bool over = i == under;
        if (!pad) {
            if (over) {
                self[v<"btnSel">] = i;
                if (self[v<"snd_hover">].AsBool()) {
                    oSound.Call(v<"Play">, kSelectSound);
                    self[v<"snd_hover">] = false;
                }
            }
        }
        const bool selected = Value(self[v<"btnSel">]) == Value(i);
        if (selected) {
            scales[i] = kSelectedScale;
            if (click.Call(v<"CheckCross">, kEventFocus).AsBool()) {
                scales[i] = kPressedScale;
                self[v<"btnClick">] = true;
            }
        }
        self[v<"btnScale">] = scales;
        // An answer is chosen by the release of a press begun on it (the pad's, on the one selected).
        if (!selected || (!pad && !over) || !click.Call(v<"ClickOn">, self[v<"press_on">], i, kEventFocus).AsBool()) continue;
        self.Call(v<"Choose">, i);
        break;
    }
    // A page entered by the choice starts again from scale 0 (the step had eased it above 0).
    if (self[v<"Active">].AsBool() && !IsNone(self[v<"Event">]) && Value(self[v<"scale">]) == Value(0)) LayOut(*this);
    if (Value(self[v<"btnSel">]) == Value(-1)) self[v<"snd_hover">] = true;
    if (Value(self[v<"scale">]) > Value(0.5)) self[v<"charNumber">] += Global()[v<"TimeCoefficient">];
}

// Drawn also while the run is held; hidden once the run is lost. The first frame whose page
// moved under a pixel from the frame before looks still to the player: a press from the next
// step on is taken, one begun before it none. (Said here, as the frame is drawn, so that a press
// the very next step reads counts.)
ZVS_EVENT(oNeutral, Draw, 0) {
    using namespace neutral_cpp;
    if (!self[v<"Active">].AsBool() || IsNone(self[v<"Event">]) || Hidden()) return;
    Call(fn<"draw_sprite_stretched">, kBoxSprite, 0, self[v<"boxLeft">], self[v<"boxTop">], self[v<"boxWidth">], self[v<"boxHeight">]);
    Call(fn<"draw_set_alpha">, 1);
    Call(fn<"draw_set_valign">, 1);
    // The run's other drawers leave the texts centred; set here so this screen does not rely on it.
    Call(fn<"draw_set_halign">, 1);
    Call(fn<"draw_set_font">, Global()[v<"FontGeneral">]);
    const Value fontSize = self[v<"fontSize">];
    Call(script<"draw_text_effect">, self[v<"textX">], self[v<"textY">], self[v<"text">], fontSize);
    Call(fn<"draw_set_valign">, 1);
    const Value width = self[v<"btnWidth">];
    const Value scale = self[v<"scale">];
    // Each button's box as drawn, where the next step looks for the pointer (none: not drawn); a
    // held answer keeps the box it had as the press took it, so that its dip takes the pointer
    // off it nowhere. The page's places (the box's top, each answer's top and bottom at rest
    // size) are kept to measure how far it moved.
    Value drawn = Call(fn<"array_create">, self[v<"btnNum">], noone);
    Value places = Call(fn<"array_create">, 0);
    places.Push(self[v<"boxTop">]);
    for (int32_t i = 0; Value(i) < Value(self[v<"btnNum">]); ++i) {
        const Value answer = Value(self[v<"choice">])[i];
        // An answer the step has not placed yet (a page entered since, while the run is held).
        if (!Offered(*this, answer) || i >= Value(self[v<"btnX">]).Length()) continue;
        const Value x = Value(self[v<"btnX">])[i], y = Value(self[v<"btnY">])[i];
        const Value s = Value(self[v<"btnScale">])[i], height = Value(self[v<"btnHeight">])[i];
        int32_t frame = 0;
        if (Value(self[v<"btnSel">]) == Value(i)) frame = self[v<"btnClick">].AsBool() ? 2 : 1;
        Call(fn<"draw_sprite_stretched">, kAnswerSprite, frame, x - width / Value(2) * s, y, width * s, height * scale * s);
        Call(script<"draw_text_effect">, x, y + height / Value(2), Value(Value(self[v<"btnText">])[i]), fontSize * s);
        const Value hit = frame == 2 ? Value(kSelectedScale) : s;
        Value box = Call(fn<"array_create">, 0);
        box.Push(x - width / Value(2) * hit);
        box.Push(y);
        box.Push(x + width / Value(2) * hit);
        box.Push(y + height * scale * hit);
        drawn[i] = box;
        places.Push(y);
        places.Push(y + height * scale);
    }
    self[v<"btnDrawn">] = drawn;
    Call(script<"open_when_still">, places);
}

}  // namespace reward
