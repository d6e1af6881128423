// oHub's Step: the carousel. The figures stand on the panorama at its scroll; the one under the
// pointer speaks and, once the tutorial is done, can be picked; the panorama is dragged, thrown
// and edge-scrolled while no hero is chosen (or scrolled by its scroll bar, taken), and glides to
// the chosen one (with the view zoomed in) while one is. Then the chosen hero's panel, the play
// and loadout buttons, the mode toggle, the column of panel buttons and the back and unselect
// buttons are laid out and worked.
#include "game/hub/hub_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace hub {

using namespace zvs;
using namespace objects;

namespace hub_carousel {
constexpr int32_t kSamples = 8;
}  // namespace hub_carousel

ZVS_DECLARE_METHOD(oHub, ColumnButtonShown);

// Each figure's box over its foot point at the current scroll.
ZVS_FUNCTION_OF(oHub, PlaceFigures) {
    const Value list = self[v<"ListHeroBtn">];
    for (int32_t i = 0; i < list.Call(v<"Length">).AsInt32(); ++i) {
        const Value b = list.Call(v<"Find">, i);
        b[v<"X">] = b[v<"Vec">].Call(v<"GetX">) - self[v<"hub_x">];
        b[v<"Y">] = b[v<"Vec">].Call(v<"GetY">) - b[v<"Height">] / Value(2);
    }
}

// The scroll bar along the view's bottom edge, [left, top, width, height]: its place and length
// are the visible part's of the panorama.
ZVS_FUNCTION_OF(oHub, ScrollBar) {
    const Value w = Screen[v<"Width">];
    Value bar;
    bar[0] = Call(fn<"abs">, self[v<"hub_x">] / self[v<"hub_width">]) * w;
    bar[1] = Screen[v<"YBottom">] - self[v<"smallMargin">];
    bar[2] = w / self[v<"hub_width">] * w;
    bar[3] = Value(self[v<"smallMargin">]);
    return bar;
}

// A text button sized to its translated label in the current font.
ZVS_FUNCTION_OF(oHub, SizeTextButton) {
    const Value b = Arg(0);
    const Value label = Call(script<"GetTextGame">, b[v<"Text">]);
    b[v<"Width">] = Call(fn<"string_width">, label) * b[v<"FontScale">] + self[v<"mediumMargin">];
    b[v<"Height">] = Call(fn<"string_height">, b[v<"Text">]) * b[v<"FontScale">] + self[v<"smallMediumMargin">];
}

ZVS_EVENT(oHub, Step, 0) {
    using namespace hub_carousel;
    if (!(Global()[v<"MenuState">] == kHubScreen && self[v<"State">] == kOnHub && Global()[v<"GameState">] == 0)) return;
    const Value mx = Call(script<"pointer_shown_x">);
    const Value click = Global()[v<"MsClick">];
    Meta[v<"Heroes">].Call(v<"UpdateCoord">);
    const Value list = self[v<"ListHeroBtn">];
    const int32_t n = list.Call(v<"Length">).AsInt32();

    // The figures, and the one under the pointer while none is chosen: where figures overlap, the
    // later, drawn over the others, also when the pointer comes onto it from the one beneath.
    Call(m::oHub::PlaceFigures);
    Value under = noone;
    for (int32_t i = 0; i < n; ++i) {
        const Value b = list.Call(v<"Find">, i);
        b[v<"hover">] = false;
        if (b.Call(v<"GetPoint">).AsBool()) under = b;
    }
    const Value held = self[v<"Point">];
    if (self[v<"Select">] == noone && under != noone && under != held && (held == noone || held.Call(v<"GetPoint">).AsBool())) {
        self[v<"Point">] = under;
        const Value voice = under[v<"Content">][v<"SoundVoice">];
        if (!oSound.Call(v<"CheckPlay">, voice).AsBool()) oSound.Call(v<"Play">, voice);
    }
    // Only a trained player picks: a press that became a drag of more than bigMargin does not.
    if (self[v<"Point">] != noone && Meta[v<"Trained">].AsBool()) {
        const Value point = self[v<"Point">];
        point.Call(v<"Hover">);
        if (click.Call(v<"PressOn">, point).AsBool()) point.Call(v<"Click">);
        if (point[v<"Clicked">].AsBool()) {
            point.Call(v<"Pressed">);
            if (click.Call(v<"ReleasedOn">, point).AsBool()) point.Call(v<"ClickFunc">);
        }
        if (Call(fn<"abs">, self[v<"hub_x_move">]) > self[v<"bigMargin">]) point[v<"Clicked">] = false;
        if (!point.Call(v<"GetPoint">).AsBool()) self[v<"Point">] = noone;
    }
    // The highlighted figure plays its chosen pose up to frame 4; the others play back to 0.
    for (int32_t i = 0; i < n; ++i) {
        const Value b = list.Call(v<"Find">, i);
        const Value step = Call(fn<"sprite_get_speed">, b[v<"Sprite">]) / Value(60);
        if (b[v<"hover">].AsBool()) {
            b[v<"Index">] = Call(fn<"min">, 4, b[v<"Index">] + step);
            b[v<"Sprite">] = Value(b[v<"Content">][v<"hub_sprite_chosen">]);
        } else {
            b[v<"Index">] = Call(fn<"max">, 0, b[v<"Index">] - step);
            b[v<"Sprite">] = Value(b[v<"Content">][v<"hub_sprite">]);
        }
        if (click.Call(v<"ReleasedAnywhere">).AsBool()) b[v<"Clicked">] = false;
    }
    if (self[v<"Select">] != noone) {
        self[v<"grabbed_spd">] = 0;
        self[v<"hub_x">] = Call(script<"approach_smooth">, self[v<"hub_x">],
                                Meta[v<"HeroStructChosen">][v<"hub_x">] - Screen[v<"Width">] / Value(2), 10);
        self[v<"zooming">] = Call(script<"approach_smooth">, self[v<"zooming">], 0.8, 5);
        self[v<"zooming_x">] = Call(script<"approach_smooth">, self[v<"zooming_x">], self[v<"Select">][v<"X">], 5);
        self[v<"zooming_y">] = Call(script<"approach_smooth">, self[v<"zooming_y">], self[v<"Select">][v<"Y">], 5);
    } else {
        self[v<"zooming">] = Call(script<"approach_smooth">, self[v<"zooming">], 1, 5);
    }
    Screen.Call(v<"Zoom">, self[v<"zooming">], self[v<"zooming_x">], self[v<"zooming_y">]);
    // The drag: a press anywhere grabs while no hero is chosen; the last eight pointer places
    // give the throw's speed on release. The panorama follows the pointer, but a press on the
    // scroll bar takes the bar, which follows the pointer as a scroll bar does (the panorama then
    // moving the other way, at its own scale), and throws nothing.
    if (click.Call(v<"PressedCross">).AsBool() && self[v<"Select">] == noone) {
        const Value bar = Call(m::oHub::ScrollBar);
        self[v<"Grabbed">] = true;
        self[v<"BarGrabbed">] = Call(fn<"point_in_rectangle">, mx, Call(script<"pointer_shown_y">), bar[0], bar[1], Value(bar[0]) + Value(bar[2]),
                                     Value(bar[1]) + Value(bar[3]));
        self[v<"hub_x_grabbed">] = Value(self[v<"hub_x">]);
        self[v<"mouse_x_grabbed">] = mx;
        self[v<"array_mouse_x">] = Call(fn<"array_create">, kSamples, mx);
    }
    if (self[v<"Grabbed">].AsBool()) {
        self[v<"hub_x_move">] = self[v<"mouse_x_grabbed">] - mx;
        const Value scale = self[v<"BarGrabbed">].AsBool() ? -Value(self[v<"hub_width">]) / Screen[v<"Width">] : Value(1);
        self[v<"hub_x">] = self[v<"hub_x_grabbed">] + self[v<"hub_x_move">] * scale;
        Value samples = self[v<"array_mouse_x">];
        for (int32_t i = samples.Length() - 1; i >= 1; --i) samples[i] = At(samples, i - 1);
        samples[0] = mx;
        self[v<"array_mouse_x">] = samples;
    }
    if (self[v<"Select">] == noone) {
        const Value x = Call(script<"pointer_shown_x">), y = Call(script<"pointer_shown_y">);
        const Value w = Screen[v<"Width">], h = Screen[v<"Height">];
        if (x > w * 0.95 && y > h * 0.45) self[v<"hub_x">] += w * 0.01;
        if (x < w * 0.05 && y > h * 0.1) self[v<"hub_x">] -= w * 0.01;
    }
    self[v<"hub_x">] = Call(fn<"clamp">, self[v<"hub_x">] + self[v<"grabbed_spd">], 0, self[v<"hub_width">] - Screen[v<"Width">]);
    self[v<"grabbed_spd">] = Call(script<"approach">, self[v<"grabbed_spd">], 1, 0);
    if (click.Call(v<"ReleasedAnywhere">).AsBool()) {
        const Value samples = self[v<"array_mouse_x">];
        self[v<"Grabbed">] = false;
        self[v<"grabbed_spd">] = self[v<"BarGrabbed">].AsBool() ? Value(0) : (At(samples, samples.Length() - 1) - At(samples, 0)) / Value(10);
        self[v<"BarGrabbed">] = false;
        self[v<"hub_x_move">] = 0;
    }

    const Value play = self[v<"btn_play">];
    const Value deck = self[v<"btn_barely_deck">];
    if (self[v<"Select">] != noone) {
        const Value block = self[v<"HeroBlock">];
        block[v<"Content">] = Value(self[v<"Select">][v<"Content">]);
        block[v<"Index">] = Value(block[v<"Content">][v<"Index">]);
        block[v<"Width">] = Call(fn<"sprite_get_width">, block[v<"Sprite">]);
        block[v<"Height">] = Call(fn<"sprite_get_height">, block[v<"Sprite">]) +
                             Call(script<"string_height_sext">, block[v<"Content">][v<"Description">], self[v<"descScale">], block[v<"Width">]) +
                             self[v<"mediumMargin">];
        block[v<"X">] = Screen.Call(v<"GetX">) + block[v<"Width">] / Value(2) + self[v<"smallMargin">];
        block[v<"Y">] = Screen.Call(v<"GetY">) + Screen.Call(v<"GetHeight">) - block[v<"Height">] / Value(2);
        // The play and loadout buttons glide in with the zoom: each takes a press where the last
        // frame drew it, before it moves on.
        play[v<"Index">] = 0;
        play[v<"Scale">] = Call(script<"approach_smooth">, play[v<"Scale">], 1, 2);
        play.Call(v<"UpdateClick">);
        Call(m::oHub::SizeTextButton, play);
        play[v<"X">] = Call(script<"approach_smooth">, play[v<"X">],
                            Screen.Call(v<"GetX">) + Screen.Call(v<"GetWidth">) - play[v<"Width">] / Value(2) - self[v<"mediumMargin">], 5);
        play[v<"Y">] = Call(script<"approach_smooth">, play[v<"Y">],
                            Screen.Call(v<"GetY">) + Screen.Call(v<"GetHeight">) - play[v<"Height">] / Value(2) - self[v<"mediumMargin">], 5);
        if (Meta[v<"HeroChosen">] == kLoadoutHero) {
            deck[v<"Index">] = 0;
            deck[v<"Scale">] = Call(script<"approach_smooth">, deck[v<"Scale">], 1, 2);
            deck.Call(v<"UpdateClick">);
            deck[v<"Text">] = Call(script<"GetTextGame">, "BarelyDeck") + Call(fn<"string">, " {0}/3", deck.Call(v<"check_barely">));
            Call(m::oHub::SizeTextButton, deck);
            deck[v<"X">] = play[v<"X">] - play[v<"Width">] / Value(2) - self[v<"mediumMargin">] - deck[v<"Width">] / Value(2);
            deck[v<"Y">] = Value(play[v<"Y">]);
        }
    } else {
        play[v<"X">] = Call(script<"approach_smooth">, play[v<"X">], Screen[v<"XRight">] + self[v<"bigMargin">], 5);
        play[v<"Y">] = Call(script<"approach_smooth">, play[v<"Y">],
                            Screen.Call(v<"GetY">) + Screen.Call(v<"GetHeight">) - play[v<"Height">] / Value(2) - self[v<"mediumMargin">], 5);
        deck[v<"Y">] = Screen[v<"Height">] * 2;
        if (Meta[v<"PlusOpen">].AsBool()) {
            const Value toggle = self[v<"btn_new_game_plus">];
            toggle[v<"Text">] = Meta[v<"PlusMode">].AsBool() ? "StandartMode" : "PlusMode";
            toggle.Call(v<"Update">);
        }
    }
    Call(m::oHub::PlaceFigures);

    // The column of panel buttons, flush right from the top; the leaderboard only in New Game Plus.
    // A button takes presses only while it is drawn (ColumnButtonShown): none while a hero is
    // chosen, only the shop's before training.
    const Value column = self[v<"ListHubBtn">];
    const int32_t shown = column.Call(v<"Length">).AsInt32() - (Meta[v<"PlusMode">].AsBool() ? 0 : 1);
    for (int32_t i = 0; i < shown; ++i) {
        const Value c = column.Call(v<"Find">, i);
        c[v<"X">] = Screen[v<"XRight">] - c[v<"Width">] / Value(2);
        c[v<"Y">] = Screen[v<"Y">] + self[v<"smallMargin">] + c[v<"Height">] / Value(2) + Value(i) * (c[v<"Height">] + self[v<"littleMargin">]);
        if (self[v<"Select">] == noone && Call(m::oHub::ColumnButtonShown, c).AsBool()) c.Call(v<"Update">);
    }
    bool none = self[v<"Select">] == noone;
    const Value back = self[v<"btn_back">];
    back[v<"SetX">] = none ? Screen[v<"X">] + self[v<"littleMargin">] + back[v<"Width">] / Value(2) : Screen[v<"X">] - self[v<"bigMargin">];
    back[v<"X">] = Value(back[v<"SetX">]);
    if (none) {
        back.Call(v<"Update">);
        back.Call(v<"UpdateClickGamepad">);
    }
    const Value unselect = self[v<"btn_unselect">];
    none = self[v<"Select">] == noone;
    unselect[v<"SetX">] = !none ? Screen.Call(v<"GetX">) + self[v<"littleMargin">] + unselect[v<"Width">] / Value(2)
                                : Screen[v<"X">] - self[v<"bigMargin">];
    unselect[v<"SetY">] = Screen.Call(v<"GetY">) + self[v<"littleMargin">] + unselect[v<"Height">] / Value(2);
    unselect[v<"X">] = Value(unselect[v<"SetX">]);
    unselect[v<"Y">] = Value(unselect[v<"SetY">]);
    if (!none) {
        unselect.Call(v<"Update">);
        unselect.Call(v<"UpdateClickGamepad">);
    }
}

}  // namespace hub
