// StructScroll: one scroll offset (Y) for a screen's long list, moved by the mouse wheel, a
// draggable bar and, in gamepad mode, the cursor resting in the top or bottom tenth of the view;
// with momentum and a soft stop at both ends. The owner lays the list out at top + Y, reports its
// bottom through SetHeight, clips the list's drawing itself and calls Draw for the bar.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace ui {

using namespace zvs;
using namespace objects;

namespace scroll {
// The panel screens' stretched track and thumb pictures serve as the defaults.
constexpr int32_t kTrackSprite = 467;
constexpr int32_t kThumbSprite = 1267;
}  // namespace scroll

// function StructScroll(step = 16) constructor
ZVS_CONSTRUCTOR(StructScroll) {
    const Value step = Arg(0);
    self[v<"Y">] = 0;
    self[v<"preY">] = 0;
    self[v<"stepY">] = step.IsUndefined() ? Value(16) : step;
    self[v<"gp_stepY">] = self[v<"stepY">] / Value(4);
    self[v<"height">] = 0;
    self[v<"visibleHeight">] = 0;
    self[v<"availableScroll">] = 0;
    self[v<"spd">] = 0;
    self[v<"slider">] = false;
    self[v<"show">] = true;
    self[v<"scrollLeft">] = 0;
    self[v<"scrollRight">] = 0;
    self[v<"scrollTop">] = 0;
    self[v<"scrollBottom">] = 0;
    self[v<"spriteScroll">] = scroll::kTrackSprite;
    self[v<"spriteSlider">] = scroll::kThumbSprite;
    self[v<"scrollTrueTop">] = 0;
    self[v<"scrollTrueHeight">] = 0;
    self[v<"scrollTrueBottom">] = 0;
    self[v<"scrollHeight">] = 0;
    self[v<"scrollWidth">] = 0;
    self[v<"sliderPose">] = 0;
    self[v<"sliderTaken">] = false;
    self[v<"sliderHeight">] = 0;
    self[v<"sliderWidth">] = 0;
    self[v<"sliderXOffset">] = 3;
    self[v<"sliderYOffset">] = 3;
}

ZVS_METHOD(StructScroll, GetWidth) { return self[v<"show">].AsBool() ? self[v<"scrollWidth">] : Value(0); }
ZVS_METHOD(StructScroll, GetHeight) { return self[v<"show">].AsBool() ? self[v<"scrollHeight">] : Value(0); }

// SetSlider(left, top, right, bottom): the bar's track; the thumb is 6 pixels narrower.
ZVS_METHOD(StructScroll, SetSlider) {
    self[v<"slider">] = true;
    self[v<"scrollLeft">] = Arg(0);
    self[v<"scrollTop">] = Arg(1);
    self[v<"scrollRight">] = Arg(2);
    self[v<"scrollBottom">] = Arg(3);
    self[v<"scrollHeight">] = self[v<"scrollBottom">] - self[v<"scrollTop">];
    self[v<"scrollWidth">] = self[v<"scrollRight">] - self[v<"scrollLeft">];
    self[v<"sliderWidth">] = self[v<"scrollWidth">] - Value(6);
}
ZVS_METHOD(StructScroll, SetSprite) {
    self[v<"spriteScroll">] = Arg(0);
    self[v<"spriteSlider">] = Arg(1);
}

// One step. Input only pushes while there is room to go (Y below 0 for up, above the lowest
// offset for down); the speed then carries Y, a drag of the thumb places it outright, the soft
// stop pulls an overshoot back a tenth a step and friction takes 1 pixel a step off the speed.
ZVS_METHOD(StructScroll, Update) {
    const Value mouseX = Call(script<"pointer_shown_x">);
    const Value mouseY = Call(script<"pointer_shown_y">);
    const Value viewHeight = Screen[v<"Height">];
    const bool gamepad = Global()[v<"Gamepad">].AsBool();
    self[v<"preY">] = self[v<"Y">];
    if (self[v<"Y">] < Value(0)) {
        if (Call(fn<"mouse_wheel_up">).AsBool()) {
            self[v<"Y">] += self[v<"stepY">];
            self[v<"spd">] = Call(fn<"max">, 0, self[v<"spd">] + self[v<"stepY">] / Value(4));
        }
        if (gamepad && mouseY < viewHeight * Value(0.1)) {
            self[v<"Y">] += self[v<"gp_stepY">];
            self[v<"spd">] = Call(fn<"max">, 0, self[v<"spd">] + self[v<"gp_stepY">] / Value(4));
        }
    }
    if (self[v<"Y">] > self[v<"availableScroll">]) {
        if (Call(fn<"mouse_wheel_down">).AsBool()) {
            self[v<"Y">] -= self[v<"stepY">];
            self[v<"spd">] = Call(fn<"min">, 0, self[v<"spd">] - self[v<"stepY">] / Value(4));
        }
        if (gamepad && mouseY > viewHeight * Value(0.9)) {
            self[v<"Y">] -= self[v<"gp_stepY">];
            self[v<"spd">] = Call(fn<"min">, 0, self[v<"spd">] - self[v<"gp_stepY">] / Value(4));
        }
    }
    self[v<"Y">] += self[v<"spd">];
    if (self[v<"slider">].AsBool()) {
        // The thumb shows the visible share of the list; its centre moves inside the track less
        // half a thumb at either end.
        self[v<"sliderHeight">] = self[v<"visibleHeight">] / Call(fn<"max">, 1, self[v<"height">]) * self[v<"scrollHeight">];
        const Value half = self[v<"sliderHeight">] / Value(2);
        self[v<"scrollTrueTop">] = self[v<"scrollTop">] + half;
        self[v<"scrollTrueHeight">] = self[v<"scrollHeight">] - self[v<"sliderHeight">];
        self[v<"scrollTrueBottom">] = self[v<"scrollBottom">] - half;
        if (self[v<"scrollTrueHeight">] > Value(0)) {
            const Value click = Global()[v<"MsClick">];
            if (Call(fn<"point_in_rectangle">, mouseX, mouseY, self[v<"scrollLeft">], self[v<"scrollTop">], self[v<"scrollRight">],
                     self[v<"scrollBottom">])
                    .AsBool() &&
                click.Call(v<"PressedCross">).AsBool())
                self[v<"sliderTaken">] = true;
            if (self[v<"sliderTaken">].AsBool()) {
                const Value target = (mouseY - self[v<"scrollTrueTop">]) / Call(fn<"max">, 1, self[v<"scrollTrueHeight">]) *
                                     self[v<"availableScroll">];
                self[v<"spd">] = (target - self[v<"Y">]) / Value(4);
                self[v<"Y">] = target;
            }
            if (click.Call(v<"ReleasedAnywhere">).AsBool() || mouseY > self[v<"scrollBottom">] || mouseY < self[v<"scrollTop">])
                self[v<"sliderTaken">] = false;
            self[v<"sliderPose">] = self[v<"scrollTrueTop">] +
                                    self[v<"scrollTrueHeight">] * (self[v<"Y">] / Call(fn<"min">, -1, self[v<"availableScroll">]));
        }
    }
    const Value limit = Call(fn<"min">, 0, Call(fn<"max">, self[v<"availableScroll">], self[v<"Y">]));
    self[v<"Y">] = Call(script<"approach_smooth">, self[v<"Y">], limit, 10);
    self[v<"spd">] = Call(script<"approach">, self[v<"spd">], 1, 0);
    self[v<"show">] = self[v<"scrollTrueHeight">] > Value(0);
}

// The track stretched over its rectangle, then the thumb inset 3 pixels at the sides and top.
ZVS_METHOD(StructScroll, Draw) {
    if (!self[v<"show">].AsBool()) return Value();
    Call(fn<"draw_sprite_stretched">, self[v<"spriteScroll">], 0, self[v<"scrollLeft">], self[v<"scrollTop">], self[v<"scrollWidth">],
         self[v<"scrollHeight">]);
    Call(fn<"draw_sprite_stretched">, self[v<"spriteSlider">], 0, self[v<"scrollLeft">] + self[v<"sliderXOffset">],
         self[v<"sliderPose">] - self[v<"sliderHeight">] / Value(2) + self[v<"sliderYOffset">], self[v<"sliderWidth">],
         self[v<"sliderHeight">] - self[v<"sliderYOffset">]);
    return Value();
}

// SetHeight(list bottom, visible height = the view's): the bottom as laid out this step, with
// the offset of this step's Update taken back out.
ZVS_METHOD(StructScroll, SetHeight) {
    const Value visible = Arg(1);
    self[v<"height">] = Arg(0) - self[v<"preY">];
    self[v<"visibleHeight">] = visible.IsUndefined() ? Value(Screen[v<"Height">]) : visible;
    self[v<"availableScroll">] = self[v<"visibleHeight">] - self[v<"height">];
}

}  // namespace ui
