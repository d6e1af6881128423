// StructDrawDamage: a number or short word that pops up over the fight, rises, shrinks and
// removes itself. The foreground object updates and draws it while it stands in its two lists.
#include <algorithm>

#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace fight_fx {

using namespace zvs;
using namespace objects;

namespace damage_number {
constexpr int32_t kAlignTop = 0;
constexpr int32_t kAlignMiddle = 1;
}  // namespace damage_number

// StructDrawDamage(x, y, text, colour, outline colour): scattered by up to Range pixels (x's
// offset drawn first), then listed for drawing and updating.
ZVS_CONSTRUCTOR(StructDrawDamage) {
    self[v<"Scale">] = 2;
    self[v<"Range">] = 16;
    self[v<"X">] = Arg(0) + Call(fn<"irandom_range">, -self[v<"Range">], self[v<"Range">]);
    self[v<"Y">] = Arg(1) + Call(fn<"irandom_range">, -self[v<"Range">], self[v<"Range">]);
    self[v<"Text">] = Arg(2);
    self[v<"Color">] = Arg(3);
    self[v<"ColorOutline">] = Arg(4);
    self[v<"Font">] = Global()[v<"FontDigital">];
    self[v<"Alpha">] = 1;
    self[v<"Time">] = 0;
    BindMethods();
    oDrawForeground[v<"ListDrawGui">].Call(v<"Add">, self);
    oDrawForeground[v<"ListUpdate">].Call(v<"Add">, self);
}

// Update(): ages with game time; rises a fixed pixel per update (3 past the first second), shrinks
// after half a second, and leaves both lists once older than 3.
ZVS_METHOD(StructDrawDamage, Update) {
    self[v<"Time">] += Global()[v<"TimeCoefficient">] * 0.1;
    self[v<"Y">] -= 1;
    if (self[v<"Time">] > 0.5) self[v<"Scale">] = Call(fn<"max">, 0, self[v<"Scale">] - 0.1);
    if (self[v<"Time">] > 1) {
        self[v<"Scale">] = Call(fn<"max">, 0, self[v<"Scale">] + 0.03);
        self[v<"Y">] -= 2;
    }
    if (self[v<"Time">] > 3) self.Call(v<"Leave">);
}

// Leave(): off both of the foreground's lists, drawn and aged no more.
ZVS_METHOD(StructDrawDamage, Leave) {
    oDrawForeground[v<"ListDrawGui">].Call(v<"Remove">, self);
    oDrawForeground[v<"ListUpdate">].Call(v<"Remove">, self);
}

// Draw(): at half the scale, a shadow copy in the outline colour, then the text; centred on X (the
// foreground object centres texts) but kept inside the screen's width. The text is measured in
// its own font, so that the clamp holds for the text as it is drawn. The shadow drops 3 pixels
// at the starting size and shrinks with the text: a fixed drop parts it from a shrunk text,
// which then reads as a second copy below.
ZVS_METHOD(StructDrawDamage, Draw) {
    const double scale = 0.5 * self[v<"Scale">].AsReal();
    const Value previous = Call(fn<"draw_get_font">);
    Call(fn<"draw_set_font">, self[v<"Font">]);
    const double half = Call(fn<"string_width">, self[v<"Text">]).AsReal() / 2 * scale;
    const double x = std::min(Screen[v<"Width">].AsReal() - half, std::max(half, self[v<"X">].AsReal()));
    Call(fn<"draw_set_valign">, damage_number::kAlignMiddle);
    const Value y = self[v<"Y">];
    const Value outline = self[v<"ColorOutline">];
    const Value colour = self[v<"Color">];
    Call(fn<"draw_text_transformed_color">, x, y + 3 * scale, self[v<"Text">], scale, scale, 0, outline, outline, outline, outline,
         self[v<"Alpha">]);
    Call(fn<"draw_text_transformed_color">, x, y, self[v<"Text">], scale, scale, 0, colour, colour, colour, colour,
         self[v<"Alpha">]);
    Call(fn<"draw_set_valign">, damage_number::kAlignTop);
    Call(fn<"draw_set_font">, previous);
}

}  // namespace fight_fx
