// StructDraw: the face of every card, artifact, curse, potion and gear item. A sprite that glides
// towards where its owner asks, draws itself, shows its localised description in a text box
// while pointed at and can outline itself for the bloom pass. Pointing and clicking are the
// block's, over the unscaled sprite rectangle centred on X, Y.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace ui {

using namespace zvs;
using namespace objects;

namespace drawable {
constexpr int32_t kRunRoom = 2;
constexpr int32_t kWhiteShader = 2;
constexpr int32_t kWhite = 16777215;
constexpr int32_t kMostNumbers = 4;
}  // namespace drawable

// function StructDraw() : StructBlock() constructor
ZVS_CONSTRUCTOR(StructDraw) {
    Inherit(script<"StructBlock">);
    self[v<"Sprite">] = 0;
    self[v<"Index">] = 0;
    self[v<"Direction">] = 0;
    self[v<"X">] = 0;
    self[v<"Y">] = 0;
    self[v<"LeanX">] = 0;
    self[v<"LeanY">] = 0;
    self[v<"Scale">] = 1;
    self[v<"Alpha">] = 1;
    self[v<"Name">] = text<"">;
    self[v<"Hero">] = Value(g<"room">) == Value(drawable::kRunRoom) ? Value(Fight[v<"Hero">]) : noone;
    self[v<"Target">] = noone;
    self[v<"SpriteBox">] = noone;
    self[v<"Number">] = 1;
    self[v<"BackupCards">] = Call(fn<"array_create">, 0);
    self[v<"BackupParent">] = noone;
    self[v<"TextFunc">] = noone;
    self[v<"TextDraw">] = noone;
    self[v<"TextStatsDraw">] = noone;
    self[v<"ShaderWhiteAlpha">] = Call(fn<"shader_get_uniform">, drawable::kWhiteShader, text<"alpha">);
    self[v<"time_to_remove">] = 0;
}

ZVS_METHOD(StructDraw, GetWidth) { return Call(fn<"sprite_get_width">, self[v<"Sprite">]); }
ZVS_METHOD(StructDraw, GetHeight) { return Call(fn<"sprite_get_height">, self[v<"Sprite">]); }

// Update(x, y, direction, scale, leanX = 0, leanY = 0): a tenth of the way for place and turn, a
// fifth for size, the place being (x, y) leaned by (leanX, leanY) away from the pointer. LeanX and
// LeanY ease the same tenth to the lean, and so hold the lean's share of X and Y: X - LeanX is where
// the item stands as it comes in whatever the pointer does, which an offer takes presses by.
ZVS_METHOD(StructDraw, Update) {
    const bool leaned = !Arg(4).IsUndefined();
    const Value leanX = leaned ? Value(Arg(4)) : Value(0), leanY = leaned ? Value(Arg(5)) : Value(0);
    self[v<"X">] += ((leaned ? Arg(0) + leanX : Value(Arg(0))) - self[v<"X">]) / Value(10);
    self[v<"Y">] += ((leaned ? Arg(1) + leanY : Value(Arg(1))) - self[v<"Y">]) / Value(10);
    self[v<"LeanX">] += (leanX - self[v<"LeanX">]) / Value(10);
    self[v<"LeanY">] += (leanY - self[v<"LeanY">]) / Value(10);
    self[v<"Direction">] += (Arg(2) - self[v<"Direction">]) / Value(10);
    self[v<"Scale">] += (Arg(3) - self[v<"Scale">]) / Value(5);
    self.Call(v<"OtherUpdate">);
    self.Call(v<"OtherUpdate2">);
}
ZVS_METHOD(StructDraw, OtherUpdate) {}
ZVS_METHOD(StructDraw, OtherUpdate2) {}

ZVS_METHOD(StructDraw, DrawGui) {
    Call(fn<"draw_sprite_ext">, self[v<"Sprite">], self[v<"Index">], self[v<"X">], self[v<"Y">], self[v<"Scale">], self[v<"Scale">],
         self[v<"Direction">], drawable::kWhite, self[v<"Alpha">]);
}

// The description box of the pointed item: above it in the lower half of the screen, below its
// centre otherwise, shifted by the box's height as last drawn; in the run room the keyword panel
// explains the item's keywords.
ZVS_METHOD(StructDraw, DrawGuiPointed) {
    const Value boxSprite = self[v<"SpriteBox">] != noone ? Value(self[v<"SpriteBox">]) : Value(self[v<"Sprite">]);
    if (self[v<"TextDraw">] == noone || self[v<"TextDraw">].IsUndefined()) self[v<"TextDraw">] = New(script<"StructText">);
    const Value box = self[v<"TextDraw">];
    const Value spriteHeight = Call(fn<"sprite_get_height">, boxSprite);
    Value distance, angle, shift;
    if (self[v<"Y">] > Screen[v<"Height">] / Value(2)) {
        distance = spriteHeight * Value(0.5) * self[v<"Scale">];
        angle = self[v<"Direction">] + Value(90);
        shift = Value(0) - box[v<"BoxHeight">] / Value(2);
    } else {
        distance = spriteHeight * Value(0.25) * self[v<"Scale">];
        angle = self[v<"Direction">] - Value(90);
        shift = box[v<"BoxHeight">] / Value(2);
    }
    const Value x = self[v<"X">] + Call(fn<"lengthdir_x">, distance, angle);
    const Value y = self[v<"Y">] + Call(fn<"lengthdir_y">, distance, angle) + shift;
    box.Call(v<"Update">, x, y, Call(fn<"min">, 1, self[v<"Scale">]), angle, self.Call(v<"Text">));
    if (Value(g<"room">) == Value(drawable::kRunRoom)) oKeyWords[v<"BottomText">] = self.Call(v<"TextStats">);
}

// The bloom list is searched by value: a struct's Find gives its position or -1.
ZVS_METHOD(StructDraw, SubBloom) {
    const Value list = Global()[v<"BloomCard">][v<"BloomList">];
    if (list.Call(v<"Find">, Value(self)) == Value(-1)) list.Call(v<"Add">, Value(self));
}
ZVS_METHOD(StructDraw, UnsubBloom) {
    const Value list = Global()[v<"BloomCard">][v<"BloomList">];
    if (list.Call(v<"Find">, Value(self)) != Value(-1)) list.Call(v<"Remove">, Value(self));
}

// Four copies a pixel off in white make the halo the bloom pass blurs into light.
ZVS_METHOD(StructDraw, DrawBloom) {
    Call(fn<"shader_set">, drawable::kWhiteShader);
    const int32_t offsets[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& o : offsets)
        Call(fn<"draw_sprite_ext">, self[v<"Sprite">], self[v<"Index">], self[v<"X">] + Value(o[0]), self[v<"Y">] + Value(o[1]),
             self[v<"Scale">], self[v<"Scale">], self[v<"Direction">], drawable::kWhite, self[v<"Alpha">]);
    Call(fn<"shader_reset">);
}

// The description: the family's text function with the name and up to four numbers.
ZVS_METHOD(StructDraw, Text) {
    Value got = self.Call(v<"GetNum">);
    if (!Call(fn<"is_array">, got).AsBool()) got = Call(fn<"array_create">, 1, got);
    const Value numbers = got;
    const Value func = self[v<"TextFunc">];
    const Value name = self[v<"Name">];
    switch (numbers.Length()) {
        case 0: return Invoke(func, name);
        case 1: return Invoke(func, name, numbers[0]);
        case 2: return Invoke(func, name, numbers[0], numbers[1]);
        case 3: return Invoke(func, name, numbers[0], numbers[1], numbers[2]);
        case drawable::kMostNumbers: return Invoke(func, name, numbers[0], numbers[1], numbers[2], numbers[3]);
        default: return Value(text<"">);
    }
}
ZVS_METHOD(StructDraw, GetNum) { return Call(fn<"array_create">, 0); }
ZVS_METHOD(StructDraw, TextStats) { return Value(text<"">); }
ZVS_METHOD(StructDraw, toString) { return Value(text<"StructDraw">); }

}  // namespace ui
