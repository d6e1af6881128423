// What the menus' files share: reading element i of an array a member holds, in one expression
// (`At(self[v<"btn_x">], i)`), where a[i] on a value made in place would name an element to write;
// the text buttons of the main menu and the pause menu; the frame of the scrolling screens (the
// credits and the settings). The helpers take the calling event's frame, whose self they shape.
#pragma once

#include <cstddef>

#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace menu {

inline zvs::Value At(const zvs::Value& array, int32_t index) { return array[index]; }

// The menus' colours (blue, green and red bytes, red lowest): the pointed text's gold, the pointed
// button's underline.
namespace colour {
constexpr int32_t kBlack = 0;
constexpr int32_t kWhite = 16777215;
constexpr int32_t kGold = 3067380;
constexpr int32_t kUnderline = 6697726;
}  // namespace colour

// The fields of a menu's text buttons, one element a button: the scale each eases to (0.4 at
// first) and the scale it has (the idle scale), its text key, its place and size (laid out every
// step) and the action a click calls, in button order; a button acts on the release of a press
// begun on it (Released). The idle scale is set before.
template <class F, std::size_t N, class... Actions>
void TextButtons(F& f, const char* const (&texts)[N], const Actions&... actions) {
    static_assert(sizeof...(Actions) == N, "one action a button");
    using zvs::v;
    f.self[v<"btn_count">] = static_cast<int32_t>(N);
    zvs::Value targets, scales, keys, xs, ys, heights, widths;
    for (int32_t i = 0; i < static_cast<int32_t>(N); ++i) {
        targets[i] = 0.4;
        scales[i] = zvs::Value(f.self[v<"idle_scale">]);
        keys[i] = texts[i];
        xs[i] = 0;
        ys[i] = 0;
        heights[i] = 0;
        widths[i] = 0;
    }
    f.self[v<"bnt_scale_targets">] = targets;
    f.self[v<"btn_scale">] = scales;
    f.self[v<"btn_texts">] = keys;
    f.self[v<"btn_x">] = xs;
    f.self[v<"btn_y">] = ys;
    f.self[v<"btn_heights">] = heights;
    f.self[v<"btn_widths">] = widths;
    // Which button the confirm press began on (StructClick's PressOn and ReleasedOn).
    f.self[v<"btn_press">] = f.Struct({});
    zvs::Value funcs;
    int32_t i = 0;
    ((funcs[i++] = f.Method(actions)), ...);
    f.self[v<"_funcs">] = funcs;
}

// Whether the pointed text button (-1 none) takes this step's click: the release of a confirm
// press that began on it, a navigation tag narrowing the pad's.
template <class F>
bool Released(F& f, int32_t pointed, const zvs::Value& tag = zvs::Value()) {
    using zvs::v;
    if (pointed == -1) return false;
    return zvs::Value(f.Global()[v<"MsClick">]).Call(v<"ClickOn">, zvs::Value(f.self[v<"btn_press">]), pointed, tag).AsBool();
}

// A scrolling screen: one column over the whole view, which slides in from the left over a dark
// veil while the screen is shown and out to one view width left of the view otherwise, scrolled
// by the wheel (or a pad's pointer resting near the view's top or bottom) and springing back
// into range; a round back button at its top left that does not scroll, and a title over its
// rows. Its fields: x, y (the scroll), title_y, height, available_scroll, medium_margin,
// big_margin, and the back_button method.
namespace scroll {

using namespace colour;

// The fields every scrolling screen opens its Create with: hidden to the left, at the top of its
// scroll, its title 16 below, nothing measured yet.
template <class F>
void Fields(F& f) {
    using zvs::v;
    f.self[v<"x">] = -500;
    f.self[v<"y">] = 0;
    f.self[v<"title_y">] = 16;
    f.self[v<"height">] = 0;
    f.self[v<"available_scroll">] = 0;
    f.self[v<"press_on">] = f.Struct({});
}

// The slide of this frame, and the veil while shown.
template <class F>
void SlideOverVeil(F& f, bool shown) {
    using namespace zvs;
    using objects::Screen;
    if (shown) {
        f.self[v<"x">] -= f.self[v<"x">] / Value(10);
        f.Call(fn<"draw_set_alpha">, 0.8);
        f.Call(fn<"draw_set_colour">, kBlack);
        f.Call(fn<"draw_rectangle">, 0, 0, Screen[v<"XRight">], Screen[v<"Height">], false);
        f.Call(fn<"draw_set_colour">, kWhite);
        f.Call(fn<"draw_set_alpha">, 1);
    } else {
        f.self[v<"x">] += (-Screen[v<"Width">] - f.self[v<"x">]) / Value(10);
    }
}

// The wheel's and the pad's scrolling, then the spring back towards the range of the last frame.
template <class F>
void Scroll(F& f) {
    using namespace zvs;
    const Value H = objects::Screen[v<"Height">];
    if (f.Call(fn<"mouse_wheel_up">).AsBool()) f.self[v<"y">] += 16;
    if (f.Call(fn<"mouse_wheel_down">).AsBool()) f.self[v<"y">] -= 16;
    if (f.Global()[v<"Gamepad">].AsBool()) {
        if (f.Call(script<"pointer_shown_y">) < H * 0.1) f.self[v<"y">] += 4;
        if (f.Call(script<"pointer_shown_y">) > H * 0.9) f.self[v<"y">] -= 4;
    }
    f.self[v<"y">] += (f.Call(fn<"clamp">, f.self[v<"y">], f.self[v<"available_scroll">], 0) - f.self[v<"y">]) / Value(10);
}

// Where the column stood as the last frame drew it: taken as the event begins, before this
// frame's slide and scroll move it.
struct Drawn {
    zvs::Value x, y;
};
template <class F>
Drawn Shown(F& f) {
    using zvs::v;
    return {f.self[v<"x">], f.self[v<"y">]};
}

// The frame's layout, in room coordinates: the pointer, the column's offset, its centre and its
// left and right edges. The pointer (mx, my) is taken to where this frame's column holds what the
// last frame drew under it, so that a press while the column slides or scrolls takes the row the
// player saw there; backY is its own y, for the back button, which slides with the column but
// does not scroll.
struct Layout {
    zvs::Value mx, my, backY, x, cx, left, right;
};
template <class F>
Layout LayOut(F& f, const Drawn& drawn) {
    using namespace zvs;
    const Value W = objects::Screen[v<"Width">];
    const Value mx = f.Call(script<"pointer_shown_x">);
    const Value my = f.Call(script<"pointer_shown_y">);
    const Value x = f.self[v<"x">];
    const Value y = f.self[v<"y">];
    return {mx + (x - drawn.x), my + (y - drawn.y), my, x, x + W / Value(2), x + W * 0.2, x + W * 0.8};
}

// The back button at (x + 24, 24), drawn with the sprite: larger and gold while near the pointer,
// smaller while the confirm input is held there, the back action on its release.
template <class F>
void BackButton(F& f, const zvs::Value& x, bool near, const zvs::Value& sprite) {
    using namespace zvs;
    Value scale = 1;
    int32_t colour = kWhite;
    if (near) {
        scale = 1.2;
        colour = kGold;
        const Value click = f.Global()[v<"MsClick">];
        if (click.Call(v<"CheckCross">).AsBool()) scale = 0.9;
        if (click.Call(v<"ClickOn">, Value(f.self[v<"press_on">]), "back").AsBool()) f.self.Call(v<"back_button">);
    }
    f.Call(fn<"draw_sprite_ext">, sprite, 0, x + 24, 24, scale, scale, 0, colour, 1);
}

// The title (the text of the key) centred on the column at the scroll's top; the top of the first
// row under it. Leaves the general font and left alignment, vertically centred.
template <class F>
zvs::Value Title(F& f, const zvs::Value& cx, const char* key) {
    using namespace zvs;
    const Value top = f.self[v<"y">] + f.self[v<"title_y">];
    f.Call(fn<"draw_set_font">, f.Global()[v<"FontGeneral">]);
    f.Call(fn<"draw_set_halign">, 1);
    f.Call(fn<"draw_set_valign">, 1);
    const Value m = f.Call(fn<"string_height">, "M");
    f.Call(fn<"draw_text_transformed">, cx, top, f.Call(script<"GetTextGame">, key), 0.35, 0.35, 0);
    f.Call(fn<"draw_set_halign">, 0);
    return top + (m * 0.35 * 0.5 + f.self[v<"medium_margin">]);
}

// After the rows (the last one's top is bottom): the column's height, and how far the next frame
// lets it scroll up.
template <class F>
void EndRows(F& f, const zvs::Value& bottom) {
    using namespace zvs;
    f.self[v<"height">] = bottom - f.self[v<"y">];
    f.self[v<"available_scroll">] =
        f.Call(fn<"min">, 0, objects::Screen[v<"Height">] - f.self[v<"height">] - f.self[v<"big_margin">] * 2);
}

}  // namespace scroll
}  // namespace menu
