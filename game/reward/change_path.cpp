// oChangePath: the fork between two floors of a level that offers two paths. The path walked so
// far runs in from the left and splits into a first path up and a second path down; the path
// under the pointer lights up, blinks and shows its description, and a confirm press on it takes
// it: the level's ChangePathFunc shapes the coming floor and the run goes on.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace reward {

using namespace zvs;
using namespace objects;

namespace change_path_cpp {
constexpr int32_t kFirstIdle = 396;
constexpr int32_t kFirstHover = 107;
constexpr int32_t kSecondIdle = 1155;
constexpr int32_t kSecondHover = 648;
constexpr int32_t kPrevious = 1263;
constexpr int32_t kPanelSprite = 1110;
constexpr int32_t kNone = -4;
constexpr int32_t kLitFrames = 3;  // frames 3 to 5: the lit phase of the blink
}  // namespace change_path_cpp

// A path block's methods: Hover and GetPoint on the block itself, Click on the screen.
ZVS_FUNCTION_OF(oChangePath, PathHover) { oChangePath[v<"path_hover">] = Value(self); }
// The first path hangs above its Y, the second below it, both from their X.
ZVS_FUNCTION_OF(oChangePath, FirstPoint) {
    const Value x = self[v<"X">], y = self[v<"Y">];
    return Call(fn<"point_in_rectangle">, Call(script<"pointer_shown_x">), Call(script<"pointer_shown_y">), x, y - Value(self[v<"Height">]), x + Value(self[v<"Width">]), y);
}
ZVS_FUNCTION_OF(oChangePath, SecondPoint) {
    const Value x = self[v<"X">], y = self[v<"Y">];
    return Call(fn<"point_in_rectangle">, Call(script<"pointer_shown_x">), Call(script<"pointer_shown_y">), x, y, x + Value(self[v<"Width">]), y + Value(self[v<"Height">]));
}
ZVS_FUNCTION_OF(oChangePath, FirstClick) {
    Value(Global()[v<"ThisLevel">]).Call(v<"ChangePathFunc">, 1);
    self.Call(v<"Loot">);
}
ZVS_FUNCTION_OF(oChangePath, SecondClick) {
    Value(Global()[v<"ThisLevel">]).Call(v<"ChangePathFunc">, 2);
    self.Call(v<"Loot">);
}

// Activate(): the two paths named from the level's texts for the floor just entered.
ZVS_FUNCTION_OF(oChangePath, Activate) {
    self[v<"Active">] = true;
    const Value level = Global()[v<"ThisLevel">];
    const Value pair = Value(level[v<"pathText">])[Value(level[v<"Floor">]).AsInt32() - 1];
    Value{self[v<"path_first">]}[v<"Text">] = pair[0];
    Value{self[v<"path_second">]}[v<"Text">] = pair[1];
}

ZVS_FUNCTION_OF(oChangePath, Loot) {
    self[v<"Active">] = false;
    Value(oControl[v<"State">][v<"Current">]).Call(v<"Event">);
}

namespace change_path_cpp {
Value PathBlock(Frame& f, int32_t idle, int32_t hover, const ScriptName& point, const ScriptName& click, Obj screen) {
    const Value block = f.New(script<"StructBlock">);
    block[v<"Sprite">] = idle;
    block[v<"SpriteIdle">] = idle;
    block[v<"SpriteHover">] = hover;
    block[v<"Width">] = f.Call(fn<"sprite_get_width">, idle) * 3;
    block[v<"Height">] = f.Call(fn<"sprite_get_height">, idle);
    block[v<"Click">] = f.Method(click, screen);
    block[v<"Hover">] = f.Method(m::oChangePath::PathHover, block.Object());
    block[v<"GetPoint">] = f.Method(point, block.Object());
    return block;
}
}  // namespace change_path_cpp

ZVS_EVENT(oChangePath, Create, 0) {
    using namespace change_path_cpp;
    self[v<"Active">] = false;
    const Value first = PathBlock(*this, kFirstIdle, kFirstHover, m::oChangePath::FirstPoint, m::oChangePath::FirstClick, self);
    self[v<"path_first">] = first;
    self[v<"path_second">] = PathBlock(*this, kSecondIdle, kSecondHover, m::oChangePath::SecondPoint, m::oChangePath::SecondClick, self);
    const Value previous = New(script<"StructBlock">);
    previous[v<"Sprite">] = kPrevious;
    previous[v<"SpriteIdle">] = kPrevious;
    previous[v<"Width">] = Call(fn<"sprite_get_width">, first[v<"Sprite">]) * 3;
    previous[v<"Height">] = Call(fn<"sprite_get_height">, first[v<"Sprite">]);
    self[v<"path_previous">] = previous;
    self[v<"path_hover">] = kNone;
    self[v<"availableWidth">] = Value(Screen[v<"Width">]) * 0.35;
    self[v<"fontSize">] = 0.25;
    self[v<"littleMargin">] = 4;
    self[v<"smallMargin">] = Value(self[v<"littleMargin">]) * 2;
    self[v<"mediumMargin">] = Value(self[v<"littleMargin">]) * 4;
    self[v<"Activate">] = Method(m::oChangePath::Activate);
    self[v<"Loot">] = Method(m::oChangePath::Loot);
}

// One step while the run plays: the fork placed from the view, then a confirm press over a path
// takes it at once.
ZVS_EVENT(oChangePath, Step, 0) {
    using namespace change_path_cpp;
    if (Global()[v<"GameState">] != Value(0) || !self[v<"Active">].AsBool()) return;
    const Value previous = self[v<"path_previous">];
    const Value first = self[v<"path_first">];
    const Value second = self[v<"path_second">];
    previous[v<"X">] = Value(Screen[v<"X">]) + Value(Screen[v<"Width">]) * 0.13;
    previous[v<"Y">] = Screen[v<"CenterY">];
    const Value forkX = Value(previous[v<"X">]) + Value(previous[v<"Width">]);
    const Value half = Value(previous[v<"Height">]) / Value(2);
    first[v<"X">] = forkX;
    first[v<"Y">] = Value(previous[v<"Y">]) - half;
    first[v<"Sprite">] = first[v<"SpriteIdle">];
    second[v<"X">] = forkX;
    second[v<"Y">] = Value(previous[v<"Y">]) + half;
    second[v<"Sprite">] = second[v<"SpriteIdle">];
    self[v<"path_hover">] = kNone;
    first.Call(v<"UpdateClick">);
    second.Call(v<"UpdateClick">);
    const Value hover = self[v<"path_hover">];
    if (hover.IsStruct()) hover[v<"Sprite">] = hover[v<"SpriteHover">];
}

namespace change_path_cpp {
// A path's three pieces side by side; frames lit by the blink where asked.
void DrawPath(Frame& f, const Value& path, int32_t blinkFirst, int32_t blinkLast) {
    const Value x = path[v<"X">], y = path[v<"Y">], third = Value(path[v<"Width">]) / Value(3);
    const Value sprite = path[v<"Sprite">];
    f.Call(fn<"draw_sprite">, sprite, 0 + blinkFirst, x, y);
    f.Call(fn<"draw_sprite">, sprite, 1 + blinkFirst, x + third, y);
    f.Call(fn<"draw_sprite">, sprite, 2 + blinkLast, x + third * 2, y);
}
}  // namespace change_path_cpp

// Drawn also while the run is held.
ZVS_EVENT(oChangePath, Draw, 0) {
    using namespace change_path_cpp;
    if (!self[v<"Active">].AsBool()) return;
    Call(fn<"draw_set_alpha">, 1);
    Call(fn<"draw_set_valign">, 1);
    Call(fn<"draw_set_halign">, 1);
    Call(fn<"draw_set_font">, Global()[v<"FontGeneral">]);
    Call(fn<"draw_text_transformed">, Screen[v<"CenterX">], Value(Screen[v<"Height">]) * 0.1, Call(script<"GetTextGame">, "PickPath"), 0.4,
         0.4, 0);
    const Value hover = self[v<"path_hover">];
    const Value first = self[v<"path_first">];
    const Value second = self[v<"path_second">];
    int32_t blink = 0;
    if (hover.IsStruct()) {
        const Value fontSize = self[v<"fontSize">];
        const Value width = self[v<"availableWidth">];
        const Value small = self[v<"smallMargin">];
        const Value text = Call(script<"string_set_width">, Call(script<"GetTextGame">, hover[v<"Text">]), fontSize, width);
        const Value panelHeight = Call(script<"string_height_sext">, text, fontSize, width) + small;
        const Value left = Value(first[v<"X">]) + Value(first[v<"Width">]) + Value(self[v<"mediumMargin">]);
        const Value cy = Screen[v<"CenterY">];
        Call(fn<"draw_sprite_stretched">, kPanelSprite, 0, left, cy - panelHeight / Value(2), width + small, panelHeight);
        Call(script<"draw_text_effect">, left + (width + small) / Value(2), cy, text, fontSize);
        const int32_t phase = int32_t(Call(fn<"floor">, Value(oTime[v<"Time">]) / Value(10)).AsInt64() % 2);
        blink = kLitFrames * phase;
    }
    DrawPath(*this, self[v<"path_previous">], 0, blink);
    DrawPath(*this, first, hover == first ? blink : 0, hover == first ? blink : 0);
    DrawPath(*this, second, hover == second ? blink : 0, hover == second ? blink : 0);
}

}  // namespace reward
