// StructDrawDamage: a number or short word that pops up over the fight, rises, shrinks and
// removes itself. The foreground object updates and draws it while it stands in its two lists.
#include <algorithm>

#include "runner/script/game_api/game_api.h"

namespace fight_fx {

using namespace zvs;

namespace damage_number {
constexpr int32_t kForegroundObject = 7;
constexpr int32_t kScreenObject = 26;
constexpr int32_t kAlignTop = 0;
constexpr int32_t kAlignMiddle = 1;
}  // namespace damage_number

// The foreground object, the screen and the fonts belong to other areas: read by name at run time, so that
// this area links (and passes the start-up name check) without them.
#define FOREGROUND_LIST(name) \
    Value(Call(fn<"variable_instance_get">, Value(damage_number::kForegroundObject)[v<"id">], name))

// StructDrawDamage(x, y, text, colour, outline colour): scattered by up to Range pixels (x's
// offset drawn first), then listed for drawing and updating.
ZVS_CONSTRUCTOR(StructDrawDamage) {
    self[v<"Scale">] = 2;
    self[v<"Range">] = 16;
    self[v<"X">] = Arg(0) + Call(fn<"irandom_range">, -Value(self[v<"Range">]), self[v<"Range">]);
    self[v<"Y">] = Arg(1) + Call(fn<"irandom_range">, -Value(self[v<"Range">]), self[v<"Range">]);
    self[v<"Text">] = Arg(2);
    self[v<"Color">] = Arg(3);
    self[v<"ColorOutline">] = Arg(4);
    self[v<"Font">] = Call(fn<"variable_global_get">, "FontDigital");
    self[v<"Alpha">] = 1;
    self[v<"Time">] = 0;
    BindMethods();
    FOREGROUND_LIST("ListDrawGui").Call(v<"Add">, Obj(self));
    FOREGROUND_LIST("ListUpdate").Call(v<"Add">, Obj(self));
}

// Update(): ages with game time; rises a fixed pixel per update (3 past the first second), shrinks
// after half a second, and leaves both lists once older than 3.
ZVS_METHOD(StructDrawDamage, Update) {
    self[v<"Time">] += Value(0.1) * Value(Global()[v<"TimeCoefficient">]);
    self[v<"Y">] -= 1;
    if (Value(self[v<"Time">]) > 0.5) self[v<"Scale">] = Call(fn<"max">, 0, Value(self[v<"Scale">]) - 0.1);
    if (Value(self[v<"Time">]) > 1) {
        self[v<"Scale">] = Call(fn<"max">, 0, Value(self[v<"Scale">]) + 0.03);
        self[v<"Y">] -= 2;
    }
    if (Value(self[v<"Time">]) > 3) {
        FOREGROUND_LIST("ListDrawGui").Call(v<"Remove">, Obj(self));
        FOREGROUND_LIST("ListUpdate").Call(v<"Remove">, Obj(self));
    }
}

// Draw(): at half the scale, a shadow copy 3 pixels below in the outline colour, then the text;
// centred on X (the foreground object centres texts) but kept inside the screen's width. The
// text is measured in its own font, so that the clamp holds for the text as it is drawn.
ZVS_METHOD(StructDrawDamage, Draw) {
    const double scale = 0.5 * Value(self[v<"Scale">]).AsReal();
    const Value previous = Call(fn<"draw_get_font">);
    Call(fn<"draw_set_font">, self[v<"Font">]);
    const double half = Value(Call(fn<"string_width">, self[v<"Text">])).AsReal() / 2 * scale;
    const Value screenWidth =
        Call(fn<"variable_instance_get">, Value(damage_number::kScreenObject)[v<"id">], "Width");
    const double x = std::min(screenWidth.AsReal() - half, std::max(half, Value(self[v<"X">]).AsReal()));
    Call(fn<"draw_set_valign">, damage_number::kAlignMiddle);
    const Value y = self[v<"Y">];
    const Value outline = self[v<"ColorOutline">];
    const Value colour = self[v<"Color">];
    Call(fn<"draw_text_transformed_color">, x, y + 3, self[v<"Text">], scale, scale, 0, outline, outline, outline, outline,
         self[v<"Alpha">]);
    Call(fn<"draw_text_transformed_color">, x, y, self[v<"Text">], scale, scale, 0, colour, colour, colour, colour,
         self[v<"Alpha">]);
    Call(fn<"draw_set_valign">, damage_number::kAlignTop);
    Call(fn<"draw_set_font">, previous);
}

#undef FOREGROUND_LIST

}  // namespace fight_fx
