// Text boxes that float beside a point: StructText, the tooltip of cards, artifacts, gear and a
// few screens (grows and swings into place, collapses when its owner stops updating it), and
// StructStatText (its own colours, a fade, held inside the screen's width). Each appends itself to
// one of oDrawText's two queues, which draws and drops them; neither removes itself.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace ui {

using namespace zvs;
using namespace objects;

namespace text_box {
constexpr int32_t kBlack = 0;
constexpr int32_t kWhite = 16777215;
constexpr int32_t kStatFill = 4007729;     // red 49, green 39, blue 61
constexpr int32_t kStatOutline = 5848926;  // red 94, green 63, blue 89
constexpr int32_t kStatText = 6314665;     // red 169, green 90, blue 96
constexpr int32_t kCentre = 1;             // horizontal centre and vertical middle alike
}  // namespace text_box

// function StructText() constructor
ZVS_CONSTRUCTOR(StructText) {
    self[v<"Owner">] = Value(other);
    self[v<"Scale">] = 0;
    self[v<"Direction">] = 0;
    self[v<"X">] = 0;
    self[v<"Y">] = 0;
    self[v<"Text">] = text<"">;
    self[v<"BoxWidth">] = 0;
    self[v<"BoxHeight">] = 0;
    self[v<"MaxTextWidth">] = Screen[v<"Width">] * Value(0.4);
    self[v<"Miss">] = true;
    BindMethods();
    Call(fn<"array_push">, oDrawText[v<"ArrayDrawGui">], Value(self));
}

// Update(x, y, scale, direction, text): called each frame the box is wanted; the size eases a
// third and the side a tenth of the way, so a new box grows and a moved one swings.
ZVS_METHOD(StructText, Update) {
    self[v<"X">] = Arg(0);
    self[v<"Y">] = Arg(1);
    self[v<"Direction">] += (Arg(3) - self[v<"Direction">]) / Value(10);
    self[v<"Scale">] += (Arg(2) - self[v<"Scale">]) / Value(3);
    self[v<"Text">] = Arg(4);
    self[v<"Miss">] = false;
}

// The box held inside the view (left by its own margin, right by the view's edge), half a text
// height off its anchor along Direction + 90, black at 0.8; a draw that found no update since
// the last collapses it.
ZVS_METHOD(StructText, DrawGui) {
    Global()[v<"live_name">] = "GuiText";
    if (self[v<"Scale">] == Value(0)) return Value();
    const Value s = self[v<"Scale">] * Value(0.25);
    Call(fn<"draw_set_font">, Global()[v<"FontGeneral">]);
    const Value wrapped = Call(script<"string_set_width">, self[v<"Text">], s, self[v<"MaxTextWidth">] * self[v<"Scale">]);
    const Value w = Call(script<"string_width_effect">, wrapped) * s;
    const Value h = Call(fn<"string_height">, wrapped) * s;
    const Value lo = w * Value(0.55) + Value(8);
    const Value hi = Screen.Call(v<"GetX">) + Screen.Call(v<"GetWidth">) - w * Value(0.55);
    const Value cx = Call(fn<"min">, hi, Call(fn<"max">, lo, self[v<"X">] - Value(1)));
    const Value cy = Call(fn<"max">, self[v<"Y">] + Call(fn<"lengthdir_y">, h / Value(2), self[v<"Direction">] + Value(90)), h);
    self[v<"BoxWidth">] = w;
    self[v<"BoxHeight">] = h;
    Call(fn<"draw_set_alpha">, 0.8);
    Call(fn<"draw_roundrect_colour">, cx - w / Value(2) - Value(8), cy - h / Value(2) - Value(4), cx + w / Value(2) + Value(8),
         cy + h / Value(2) + Value(4), text_box::kBlack, text_box::kBlack, false);
    Call(fn<"draw_set_alpha">, 1);
    Call(fn<"draw_set_valign">, text_box::kCentre);
    Call(fn<"draw_set_halign">, text_box::kCentre);
    Call(script<"draw_text_effect">, cx, cy, wrapped, s);
    if (self[v<"Miss">].AsBool()) self[v<"Scale">] = 0;
    self[v<"Miss">] = true;
    return Value();
}

// function StructStatText() constructor
ZVS_CONSTRUCTOR(StructStatText) {
    self[v<"Owner">] = Value(other);
    self[v<"Scale">] = 0;
    self[v<"Alpha">] = 0;
    self[v<"Direction">] = 0;
    self[v<"X">] = 0;
    self[v<"Y">] = 0;
    self[v<"Text">] = text<"">;
    self[v<"BoxWidth">] = 0;
    self[v<"BoxHeight">] = 0;
    self[v<"MaxTextWidth">] = Screen[v<"Width">] / Value(3);
    self[v<"Miss">] = true;
    self[v<"t">] = 0;
    BindMethods();
    Call(fn<"array_push">, oDrawText[v<"ArrayDrawStatsGui">], Value(self));
}

// Update(x, y, scale, alpha, text): held inside the screen by the size of the previous draw.
ZVS_METHOD(StructStatText, Update) {
    const Value margin = self[v<"BoxWidth">] * Value(0.7);
    self[v<"X">] = Call(fn<"clamp">, Arg(0), margin, Screen[v<"Width">] - margin);
    self[v<"Y">] = Call(fn<"max">, Arg(1), self[v<"BoxHeight">] * Value(1.2));
    self[v<"Scale">] = Arg(2);
    self[v<"Alpha">] += (Arg(3) - self[v<"Alpha">]) / Value(10);
    self[v<"Text">] = Arg(4);
    self[v<"Miss">] = false;
}

// Drawn in the font in force, above its anchor; without updates it loses a fifth of its opacity
// a draw and vanishes under 0.1.
ZVS_METHOD(StructStatText, DrawGui) {
    if (self[v<"Alpha">] == Value(0)) return Value();
    const Value s = self[v<"Scale">] * Value(0.25);
    const Value wrapped = Call(script<"string_set_width">, self[v<"Text">], s, self[v<"MaxTextWidth">] * self[v<"Scale">]);
    const Value w = Call(script<"string_width_effect">, wrapped) * s;
    const Value h = Call(fn<"string_height">, wrapped) * s;
    const Value cy = self[v<"Y">] - h / Value(2);
    self[v<"BoxWidth">] = w;
    self[v<"BoxHeight">] = h;
    Call(fn<"draw_set_alpha">, self[v<"Alpha">]);
    const Value m = self[v<"Scale">] * Value(2);
    const Value left = self[v<"X">] - w * Value(0.6), right = self[v<"X">] + w * Value(0.6);
    const Value top = cy - h / Value(2) - m, bottom = cy + h / Value(2) + m;
    Call(fn<"draw_roundrect_colour">, left, top, right, bottom, text_box::kStatFill, text_box::kStatFill, false);
    Call(fn<"draw_roundrect_colour">, left, top, right, bottom, text_box::kStatOutline, text_box::kStatOutline, true);
    Call(fn<"draw_set_halign">, text_box::kCentre);
    Call(fn<"draw_set_colour">, text_box::kStatText);
    Call(script<"draw_text_effect">, self[v<"X">], cy + Value(2), wrapped, s);
    Call(fn<"draw_set_colour">, text_box::kWhite);
    Call(fn<"draw_set_alpha">, 1);
    if (self[v<"Miss">].AsBool()) {
        self[v<"Alpha">] = Call(fn<"max">, 0, self[v<"Alpha">] - self[v<"Alpha">] / Value(5));
        if (self[v<"Alpha">] < Value(0.1)) self[v<"Alpha">] = 0;
    }
    self[v<"Miss">] = true;
    return Value();
}

}  // namespace ui
