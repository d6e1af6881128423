// Screen: the one camera every room's view 0 shows, the window sized once at start-up, the
// application surface kept to the window's shape, and the screen area in room coordinates that
// every other screen lays itself out from. It also runs the two camera effects the game asks for:
// a shake (a filter on the room's "ShakeLayer") and a zoom towards a point that eases back.
#include <algorithm>
#include <cmath>

#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace game_screen {

using namespace zvs;
using namespace objects;

namespace screen {
constexpr double kHeight = 256;
constexpr double kNarrowWidth = 455;
constexpr int32_t kPaused = 1;
constexpr double kShakeStep = 0.2;
constexpr double kZoomStep = 0.01;
// The window is placed this far from the desktop's top-left corner once it is doubled.
constexpr int32_t kWindowMargin = 64;

double Clamp(double value, double low, double high) { return std::min(high, std::max(low, value)); }

// The pointer's room position on one axis as the last drawn frame showed it. The runner answers
// it (live) through the camera as it stands (view, viewSize); from the End Step until this frame
// is drawn the camera already shows the next rectangle, so the answer is taken as the same
// fraction of the rectangle the player saw (drawn, drawnSize). Elsewhere the two are one and the
// answer is the runner's.
Value Shown(const Value& live, double view, double viewSize, double drawn, double drawnSize) {
    if ((view == drawn && viewSize == drawnSize) || viewSize == 0) return live;
    return drawn + (live.AsReal() - view) / viewSize * drawnSize;
}
// Whether a Screen keeps the rectangles (with none, the runner's answer stands).
template <class F>
bool KeepsDrawn(F& f) {
    return f.Call(fn<"instance_exists">, Screen).AsBool() && f.Call(fn<"variable_instance_exists">, Screen, "drawn_w").AsBool();
}
// The camera's rectangle as it stands now becomes the one the player saw.
template <class F>
void KeepDrawn(F& f) {
    f.self[v<"drawn_x">] = f.self[v<"view_x">];
    f.self[v<"drawn_y">] = f.self[v<"view_y">];
    f.self[v<"drawn_w">] = f.self[v<"view_w">];
    f.self[v<"drawn_h">] = f.self[v<"view_h">];
}
}  // namespace screen

// pointer_shown_x(), pointer_shown_y(): the pointer in room coordinates through the view the last
// frame drew, for every press and hover test, in a Draw event too.
ZVS_SCRIPT(pointer_shown_x) {
    const Value live = Call(fn<"device_mouse_x">, 0);
    if (!screen::KeepsDrawn(*this)) return live;
    return screen::Shown(live, Screen[v<"view_x">].AsReal(), Screen[v<"view_w">].AsReal(), Screen[v<"drawn_x">].AsReal(),
                         Screen[v<"drawn_w">].AsReal());
}
ZVS_SCRIPT(pointer_shown_y) {
    const Value live = Call(fn<"device_mouse_y">, 0);
    if (!screen::KeepsDrawn(*this)) return live;
    return screen::Shown(live, Screen[v<"view_y">].AsReal(), Screen[v<"view_h">].AsReal(), Screen[v<"drawn_y">].AsReal(),
                         Screen[v<"drawn_h">].AsReal());
}

// pixel_shown(): the room length of one pixel of the window in the last drawn frame (the view
// the frame drew over the application surface, which the window shows a pixel for a pixel): what
// moves less than this a frame looks still. 1 where no surface is drawn.
ZVS_SCRIPT(pixel_shown) {
    const double pixels = Call(fn<"surface_get_height">, Value(g<"application_surface">)).AsReal();
    if (!Call(fn<"instance_exists">, Screen).AsBool() || pixels <= 0) return Value(1);
    const double shown = screen::KeepsDrawn(*this) ? Screen[v<"drawn_h">].AsReal() : Screen[v<"Height">].AsReal();
    return Value(shown > 0 ? shown / pixels : 1.0);
}

// pixels_moved(before, after): how far the farthest of two frames' places (arrays of room
// coordinates, one to one) moved, in the window's pixels; a great many where they cannot be
// compared (no frame before, another number of places). A screen that eases in takes presses
// once what it draws moves under 1 a frame.
ZVS_SCRIPT(pixels_moved) {
    const Value before = Arg(0), after = Arg(1);
    if (!Call(fn<"is_array">, before).AsBool() || !Call(fn<"is_array">, after).AsBool() || before.Length() != after.Length()) return Value(1e9);
    double moved = 0;
    for (int32_t i = 0; i < after.Length(); ++i) moved = std::max(moved, std::fabs(Value(after[i]).AsReal() - Value(before[i]).AsReal()));
    return Value(moved / Call(script<"pixel_shown">).AsReal());
}

// still_mark(moved, mark): the mark of a thing that eases in (a page, an item of an offer) once it
// looks still: the mark it had when it already had one (0 or more), else, on the first frame it
// moved under a pixel (moved, as pixels_moved gives it) from the frame before while the run plays,
// the number of the shared click's presses so far (those numbered above it came once it looked
// still), else -1. Asked as each frame is drawn, so that a press the very next step reads counts.
ZVS_SCRIPT(still_mark) {
    const Value mark = Arg(1);
    if (mark >= Value(0)) return mark;
    if (Global()[v<"GameState">] != Value(0) || Arg(0) >= Value(1)) return Value(-1);
    return Value(Global()[v<"MsClick">][v<"Presses">]);
}

// open_when_still(places): a screen that eases in whole (self), said to take input once it looks
// still. While its Opening is true, each frame it draws hands the places it drew (room
// coordinates, as pixels_moved takes them) here, where they are kept (drawnPlaces, noone before
// the first): on the first frame they look still (still_mark) the shared click is told the screen
// takes input from the next press on (Opened), and Opening ends. While Opening, the screen's step
// tells the click it is coming in (Opening), and no release confirms on it.
ZVS_SCRIPT(open_when_still) {
    const Value places = Arg(0);
    const Value before = self[v<"drawnPlaces">];
    self[v<"drawnPlaces">] = places;
    if (!self[v<"Opening">].AsBool() || Call(script<"still_mark">, Call(script<"pixels_moved">, before, places), -1) < Value(0))
        return Value();
    Value(Global()[v<"MsClick">]).Call(v<"Opened">);
    self[v<"Opening">] = false;
    return Value();
}

// open_items_when_still(items): the items of an offer that eases in (self's; an array of the
// items drawn this frame, each with its X and Y where the pointer finds it, and its LeanX and
// LeanY, the share of those the pull away from the pointer has taken), each said to take a press
// once it looks still itself, whatever the others still do: the first card of a reward stands
// while the farthest still slides. Each frame the offer is drawn it hands its items here, where a
// record of each is kept (drawnPlaces, noone as the offer opens): the item, its place as drawn
// and its place leaned by nothing, and its mark (still_mark; -1 while it has not looked still, as
// for an item dealt since). It looks still from the first frame either place moved under a pixel:
// an item come in takes a press while it still leans from the pointer come onto it (at 20 frames a
// second the lean eased for over a third of a second, and a press meant for it took nothing). An
// item keeps its mark while the offer stays open: once seen standing it does not close again as
// it follows the pointer.
ZVS_SCRIPT(open_items_when_still) {
    const Value before = self[v<"drawnPlaces">];
    const bool kept = Call(fn<"is_array">, before).AsBool();
    Value records = Call(fn<"array_create">, 0);
    const Value items = Arg(0);
    for (Value item : items.Elements()) {
        Value place = Call(fn<"array_create">, 0), unleaned = Call(fn<"array_create">, 0);
        place.Push(item[v<"X">]);
        place.Push(item[v<"Y">]);
        unleaned.Push(item[v<"X">] - item[v<"LeanX">]);
        unleaned.Push(item[v<"Y">] - item[v<"LeanY">]);
        Value mark = -1;
        if (kept) {
            for (Value record : before.Elements()) {
                if (record[v<"Item">] != item) continue;
                const Value moved = Call(fn<"min">, Call(script<"pixels_moved">, record[v<"Place">], place),
                                         Call(script<"pixels_moved">, record[v<"Unleaned">], unleaned));
                mark = Call(script<"still_mark">, moved, record[v<"Mark">]);
                break;
            }
        }
        records.Push(Struct({{v<"Item">, item}, {v<"Place">, place}, {v<"Unleaned">, unleaned}, {v<"Mark">, mark}}));
    }
    self[v<"drawnPlaces">] = records;
    return Value();
}

// pressed_when_still(item): the confirm input's latest press (the one a click on the item asks
// of) came after that item of self's offer first looked still (open_items_when_still): a press
// begun on it while it still moved takes nothing, not even at a release once it stands. A press
// never numbered (no gamepad layer noted it) counts, as the click's PressedHere has it.
ZVS_SCRIPT(pressed_when_still) {
    const Value records = self[v<"drawnPlaces">];
    if (!Call(fn<"is_array">, records).AsBool()) return Value(false);
    for (Value record : records.Elements()) {
        if (record[v<"Item">] != Arg(0)) continue;
        const Value mark = record[v<"Mark">];
        const Value press = Value(Global()[v<"MsClick">]).Call(v<"ConfirmPress">);
        return Value(mark >= Value(0) && (press == Value(0) || press > mark));
    }
    return Value(false);
}

// Adapt(): the width follows a window wider than 16:9; a narrower one keeps 455 and a surface of
// 16:9 shape. A window reported smaller than 16 x 9 counts as 16 x 9.
ZVS_FUNCTION_OF(Screen, Adapt) {
    const double w = std::max(16.0, Call(fn<"window_get_width">).AsReal());
    double h = std::max(9.0, Call(fn<"window_get_height">).AsReal());
    if (w / h >= 16.0 / 9.0) {
        self[v<"Width">] = self[v<"Height">] * w / h;
    } else {
        self[v<"Width">] = screen::kNarrowWidth;
        h = w * 9 / 16;
    }
    Call(fn<"surface_resize">, Value(g<"application_surface">), w, h);
}

// ScreenShake(magnitude): replaces the running shake's magnitude, when the player allows shakes.
ZVS_FUNCTION_OF(Screen, ScreenShake) {
    if (!Meta[v<"ShakeOn">].AsBool()) return;
    self[v<"Shake">] = true;
    self[v<"shake_magnitude">] = Arg(0);
}

// Zoom(amount, x = CenterX, y = CenterY): jumps to the amount at once; Step eases it back to 1.
ZVS_FUNCTION_OF(Screen, Zoom) {
    const Value x = Arg(1).IsUndefined() ? Value(self[v<"CenterX">]) : Value(Arg(1));
    const Value y = Arg(2).IsUndefined() ? Value(self[v<"CenterY">]) : Value(Arg(2));
    if (!Meta[v<"ShakeOn">].AsBool()) return;
    self[v<"Zooming">] = Arg(0);
    self[v<"ZoomGoalX">] = x;
    self[v<"ZoomGoalY">] = y;
}

// The rectangle the camera shows (the plain fields are the unzoomed screen area).
ZVS_FUNCTION_OF(Screen, GetX) { return self[v<"X">] + self[v<"ZoomX">]; }
ZVS_FUNCTION_OF(Screen, GetY) { return self[v<"Y">] + self[v<"ZoomY">]; }
ZVS_FUNCTION_OF(Screen, GetWidth) { return self[v<"Width">] * self[v<"Zooming">]; }
ZVS_FUNCTION_OF(Screen, GetHeight) { return self[v<"Height">] * self[v<"Zooming">]; }
ZVS_FUNCTION_OF(Screen, GetRight) { return self.Call(v<"GetX">) + self.Call(v<"GetWidth">); }
ZVS_FUNCTION_OF(Screen, GetBottom) { return self.Call(v<"GetY">) + self.Call(v<"GetHeight">); }

ZVS_EVENT(Screen, Create, 0) {
    self[v<"Width">] = screen::kNarrowWidth;
    self[v<"Height">] = screen::kHeight;
    self[v<"ThisCamera">] = Call(fn<"camera_create_view">, 0, 0, self[v<"Width">], self[v<"Height">], 0);
    self[v<"view_x">] = 0;
    self[v<"view_y">] = 0;
    self[v<"view_w">] = self[v<"Width">];
    self[v<"view_h">] = self[v<"Height">];
    screen::KeepDrawn(*this);
    self[v<"X">] = 0;
    self[v<"Y">] = 0;
    self[v<"XRight">] = self[v<"Width">];
    self[v<"YBottom">] = self[v<"Height">];
    self[v<"CenterX">] = self[v<"Width">] / Value(2);
    self[v<"CenterY">] = self[v<"Height">] / Value(2);
    Call(fn<"view_set_camera">, 0, self[v<"ThisCamera">]);
    self[v<"Shake">] = false;
    self[v<"Adapt">] = Method(m::Screen::Adapt);
    // The start-up window is doubled, once: the instance lives across rooms.
    Call(fn<"window_set_size">, Call(fn<"window_get_width">) * 2, Call(fn<"window_get_height">) * 2);
    Call(fn<"window_set_position">, screen::kWindowMargin, screen::kWindowMargin);
    self.Call(v<"Adapt">);
    self[v<"shake_fx">] = noone;
    self[v<"shake_magnitude">] = 0;
    self[v<"shake_speed">] = 1;
    self[v<"ScreenShake">] = Method(m::Screen::ScreenShake);
    self[v<"Zooming">] = 1;
    self[v<"ZoomGoalX">] = 0;
    self[v<"ZoomGoalY">] = 0;
    self[v<"ZoomX">] = 0;
    self[v<"ZoomY">] = 0;
    self[v<"shown_width">] = self[v<"Width">];
    self[v<"shown_height">] = self[v<"Height">];
    self[v<"Zoom">] = Method(m::Screen::Zoom);
    self[v<"GetX">] = Method(m::Screen::GetX);
    self[v<"GetY">] = Method(m::Screen::GetY);
    self[v<"GetWidth">] = Method(m::Screen::GetWidth);
    self[v<"GetHeight">] = Method(m::Screen::GetHeight);
    self[v<"GetRight">] = Method(m::Screen::GetRight);
    self[v<"GetBottom">] = Method(m::Screen::GetBottom);
}

ZVS_EVENT(Screen, Step, 0) {
    const Value coefficient = Global()[v<"TimeCoefficient">];
    const bool paused = Global()[v<"GameState">] == screen::kPaused;
    const Value surface = g<"application_surface">;
    if (Call(fn<"surface_get_width">, surface) != Call(fn<"window_get_width">) ||
        Call(fn<"surface_get_height">, surface) != Call(fn<"window_get_height">))
        self.Call(v<"Adapt">);
    if (!paused) {
        self[v<"Zooming">] = Call(script<"approach">, self[v<"Zooming">], coefficient * screen::kZoomStep, 1);
        const double width = self[v<"Width">].AsReal(), height = self[v<"Height">].AsReal();
        const double shownWidth = self.Call(v<"GetWidth">).AsReal(), shownHeight = self.Call(v<"GetHeight">).AsReal();
        self[v<"ZoomX">] = screen::Clamp(self[v<"ZoomGoalX">].AsReal() - shownWidth / 2, 0, width - shownWidth);
        self[v<"ZoomY">] = screen::Clamp(self[v<"ZoomGoalY">].AsReal() - shownHeight / 2, 0, height - shownHeight);
    }
    // The rectangle this frame shows; the camera takes it once every step has run (End Step).
    self[v<"shown_width">] = self.Call(v<"GetWidth">);
    self[v<"shown_height">] = self.Call(v<"GetHeight">);
    // A room whose "ShakeLayer" carries no effect (layer_get_fx gave -1) shakes nothing.
    const Value fx = self[v<"shake_fx">];
    // The filter moves no pixel while the magnitude it was last handed is not above 0 (it stops
    // only once it was handed one that is not): its layer is shown only while it moves the
    // picture, which saves two passes over the whole screen on every other frame.
    bool moving = false;
    if (self[v<"Shake">].AsBool()) {
        self[v<"shake_speed">] = coefficient * screen::kZoomStep;
        if (fx.IsStruct()) {
            Call(fn<"fx_set_parameter">, fx, text<"g_Magnitude">, self[v<"shake_magnitude">]);
            Call(fn<"fx_set_parameter">, fx, text<"g_ShakeSpeed">, self[v<"shake_speed">]);
        }
        moving = self[v<"shake_magnitude">] > 0;
        if (moving)
            self[v<"shake_magnitude">] -= screen::kShakeStep;
        else
            self[v<"Shake">] = false;
    }
    if (fx.IsStruct()) Call(fn<"layer_set_visible">, text<"ShakeLayer">, moving);
    if (!paused) {
        self[v<"X">] = 0;
        self[v<"Y">] = 0;
        self[v<"XRight">] = self[v<"X">] + self[v<"Width">];
        self[v<"YBottom">] = self[v<"Y">] + self[v<"Height">];
        self[v<"CenterX">] = self[v<"Width">] / Value(2);
        self[v<"CenterY">] = self[v<"Height">] / Value(2);
    }
}

// The camera moves to this frame's rectangle only after every step: the runner answers the
// pointer in room coordinates through the camera as it stands, and a step that reads it (a press
// on the hub, the level map, the menus) must read it through the view the last frame drew, which
// the player saw, not the one this frame is about to draw.
// It keeps the rectangle it moves from until this frame is drawn: a Draw event reads the pointer
// through that one (pointer_shown_x).
ZVS_EVENT(Screen, Step, 2) {
    screen::KeepDrawn(*this);
    self[v<"view_x">] = self[v<"ZoomX">];
    self[v<"view_y">] = self[v<"ZoomY">];
    self[v<"view_w">] = self[v<"shown_width">];
    self[v<"view_h">] = self[v<"shown_height">];
    const Value camera = self[v<"ThisCamera">];
    Call(fn<"camera_set_view_size">, camera, self[v<"view_w">], self[v<"view_h">]);
    Call(fn<"camera_set_view_pos">, camera, self[v<"view_x">], self[v<"view_y">]);
}

// Post Draw: every instance has drawn this frame; what the camera shows is now what the player saw.
ZVS_EVENT(Screen, Draw, 77) { screen::KeepDrawn(*this); }

// Room Start: view 0 of the new room shows the game's camera; a room with a "ShakeLayer" hands
// its effect to the shake.
ZVS_EVENT(Screen, Other, 4) {
    Call(fn<"view_set_camera">, 0, self[v<"ThisCamera">]);
    if (Call(fn<"layer_exists">, Call(fn<"layer_get_id">, text<"ShakeLayer">)).AsBool()) {
        self[v<"shake_fx">] = Call(fn<"layer_get_fx">, text<"ShakeLayer">);
        self[v<"shake_magnitude">] = 0;
        self[v<"shake_speed">] = Global()[v<"TimeCoefficient">] * screen::kZoomStep;
    }
}

}  // namespace game_screen
