// The two room buttons, each doing all its work in its Draw event. oBtnStart, the start door:
// a door picture with a start button that enters the run room, and the "EN" and "RU" language
// buttons in the top-right corner. oBtnEnd, the end button the lost fight leaves: it dims the scene and settles at the centre; a click slides the
// background, the level's start picture and the fighters back to the start, lifts the button and
// enters the menu room (also from an offset past the start, a pixel a frame at the last). Each
// takes its sprites before its Create, as the object's own variables (a placer or maker may give
// others after).
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace menu {

using namespace zvs;
using namespace objects;

namespace room_buttons {
constexpr int32_t kRunRoom = 2;
constexpr int32_t kMenuRoom = 1;
constexpr int32_t kWhite = 16777215;
constexpr int32_t kBlack = 0;
constexpr int32_t kLeftButton = 1;

// Whether the pointer is on the button (w x h, centred on x) where the last frame drew it: both
// buttons glide after drawing, so their place now is one the player has not seen yet. None before
// the first frame has drawn it.
template <class F>
bool UnderDrawn(F& f, const Value& mx, const Value& my, const Value& x, const Value& w, const Value& h) {
    const Value y = f.self[v<"drawn_y">];
    if (y.IsUndefined()) return false;
    return f.Call(fn<"point_in_rectangle">, mx, my, x - w / Value(2), y - h / Value(2), x + w / Value(2), y + h / Value(2)).AsBool();
}
}  // namespace room_buttons

ZVS_EVENT(oBtnStart, PreCreate, 0) {
    self[v<"sDoorStart">] = Call(fn<"asset_get_index">, "sDoorStart");
    self[v<"sBtnStart">] = Call(fn<"asset_get_index">, "sBtnStart");
    self[v<"sLang">] = Call(fn<"asset_get_index">, "sLang");
    self[v<"drawn_y">] = Value();
}

ZVS_EVENT(oBtnStart, Draw, 0) {
    using namespace room_buttons;
    self[v<"x">] = Screen[v<"CenterX">];
    Value scale = 1;
    int32_t frame = 0;
    const bool english = Global()[v<"TargetLanguage">] == text<"EN">;
    const int32_t languageOffset = english ? 0 : 2;
    const Value mx = Call(script<"pointer_shown_x">);
    const Value my = Call(script<"pointer_shown_y">);
    const Value button = self[v<"sBtnStart">];
    const Value w = Call(fn<"sprite_get_width">, button);
    const Value h = Call(fn<"sprite_get_height">, button);
    const Value x = self[v<"x">];
    const Value y = self[v<"y">];
    const bool released = Call(fn<"mouse_check_button_released">, kLeftButton).AsBool();
    if (UnderDrawn(*this, mx, my, x, w, h)) {
        frame = 1;
        scale = 0.8;
        if (released) Call(fn<"room_goto">, kRunRoom);
    }
    Call(fn<"draw_sprite">, self[v<"sDoorStart">], 0, 0, 0);
    Call(fn<"draw_sprite_ext">, button, frame + languageOffset, x, y, scale, scale, 0, kWhite, 1);
    self[v<"drawn_y">] = y;
    self[v<"y">] += (Value(g<"room_height">) / Value(2) - y) / Value(10);
    const Value width = Screen[v<"Width">];
    const Value flags = self[v<"sLang">];
    Call(fn<"draw_sprite">, flags, english ? 1 : 0, width - 44, 0);
    Call(fn<"draw_sprite">, flags, Global()[v<"TargetLanguage">] == text<"RU"> ? 3 : 2, width - 22, 0);
    if (released && Call(fn<"point_in_rectangle">, mx, my, width - 44, 0, width - 23, 16).AsBool())
        Global()[v<"TargetLanguage">] = text<"EN">;
    if (released && Call(fn<"point_in_rectangle">, mx, my, width - 22, 0, width, 16).AsBool())
        Global()[v<"TargetLanguage">] = text<"RU">;
}

ZVS_EVENT(oBtnEnd, PreCreate, 0) {
    self[v<"sBtnEnd">] = Call(fn<"asset_get_index">, "sBtnEnd");
    self[v<"drawn_y">] = Value();
}

ZVS_EVENT(oBtnEnd, Create, 0) {
    self[v<"Ending">] = false;
    self[v<"DarkAlpha">] = 0.5;
}

ZVS_EVENT(oBtnEnd, Draw, 0) {
    using namespace room_buttons;
    const Value mx = Call(script<"pointer_shown_x">);
    const Value my = Call(script<"pointer_shown_y">);
    const Value button = self[v<"sBtnEnd">];
    const Value w = Call(fn<"sprite_get_width">, button);
    const Value h = Call(fn<"sprite_get_height">, button);
    Call(fn<"draw_set_alpha">, self[v<"DarkAlpha">]);
    Call(fn<"draw_rectangle_color">, 0, 0, Screen[v<"Width">], Screen[v<"Height">], kBlack, kBlack, kBlack, kBlack, false);
    Call(fn<"draw_set_alpha">, 1);
    int32_t frame = 0;
    Value scale = 1;
    const Value x = self[v<"x">];
    const Value y = self[v<"y">];
    if (UnderDrawn(*this, mx, my, x, w, h)) {
        frame = 1;
        scale = 0.8;
        if (Call(fn<"mouse_check_button_released">, kLeftButton).AsBool()) self[v<"Ending">] = true;
    }
    Call(fn<"draw_sprite_ext">, button, frame, x, y, scale, scale, 0, kWhite, 1);
    self[v<"drawn_y">] = y;
    if (self[v<"Ending">].AsBool()) {
        Value step = Call(fn<"ceil">, (Value(0) - oDrawBackground[v<"x">]) / Value(10));
        // From an offset of 1 or more the rounded-up tenth becomes 0 short of the end and the
        // slide would never finish: there the background takes a pixel a frame.
        if (step == Value(0) && !(Call(fn<"floor">, oDrawBackground[v<"x">]) == Value(0))) step = -1;
        oDrawBackground[v<"x">] += step;
        const Value start = Fight[v<"draw_start">];
        start[v<"x">] = Value(oDrawBackground[v<"x">]);
        start[v<"start_index">] = 0;
        const Value fighters = Fight[v<"draw_fighters">];
        for (int32_t i = 0; i < fighters.Length(); ++i) fighters[i][v<"x">] += step;
        self[v<"DarkAlpha">] = Call(script<"approach">, self[v<"DarkAlpha">], 0.1, 0);
        self[v<"y">] += (-Screen[v<"Height">] / Value(2) - self[v<"y">]) / Value(10);
        if (Call(fn<"floor">, oDrawBackground[v<"x">]) == 0) Call(fn<"room_goto">, kMenuRoom);
    } else {
        self[v<"y">] += (Screen[v<"Height">] / Value(2) - self[v<"y">]) / Value(10);
    }
}

}  // namespace menu
