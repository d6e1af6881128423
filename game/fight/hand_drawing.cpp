// Where the hand's cards stand: the anchor, which the Step moves by the hand's display mode and
// the pointer or pad, and the Draw event's arched fan around it. The pointed card is lifted and
// enlarged and its neighbours pushed aside; a held card can be dragged to another slot once the
// player has card sorting; played and discarded cards float up and fade. Each card eases to the
// place it is given and draws itself; the selector's overlay comes last. On the break screen the
// hand's peek stops below "Fight" while the pointer is in the plate's column: no card of the fan
// rises under the plate then, and none into the view while the pointer is on it or while the peek
// would show no more than the cards' tops.
#include <cmath>

#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace fight {

using namespace zvs;
using namespace objects;

namespace hand_drawing_cpp {
constexpr int32_t kHandState = 1;
constexpr int32_t kFadeFrames = 30;

double Sign(double x) { return x > 0 ? 1 : x < 0 ? -1 : 0; }

// The break screen's "Fight" plate as it is drawn (its sprite about its origin, at the button's
// scale): left, right and bottom; none while the break screen shows no "Fight".
struct Plate {
    bool shown = false;
    double left = 0, right = 0, bottom = 0;
};
template <class F>
Plate FightPlate(F& f) {
    Plate plate;
    if (!f.Call(fn<"instance_exists">, oCardBreak).AsBool() || !Value(oCardBreak[v<"Active">]).AsBool() ||
        Value(oCardBreak[v<"State">]) != Value("Cards"))
        return plate;
    const Value fight = oCardBreak[v<"btnGet">];
    const Value sprite = fight[v<"SpriteBack">];
    const double scale = Value(fight[v<"Scale">]).AsReal(), x = Value(fight[v<"X">]).AsReal(), y = Value(fight[v<"Y">]).AsReal();
    const double xoffset = f.Call(fn<"sprite_get_xoffset">, sprite).AsReal(), yoffset = f.Call(fn<"sprite_get_yoffset">, sprite).AsReal();
    plate.shown = true;
    plate.left = x - xoffset * scale;
    plate.right = x + (f.Call(fn<"sprite_get_width">, sprite).AsReal() - xoffset) * scale;
    plate.bottom = y + (f.Call(fn<"sprite_get_height">, sprite).AsReal() - yoffset) * scale;
    return plate;
}
}  // namespace hand_drawing_cpp

// The anchor: cardX jumps to its place, cardY eases a tenth of the way to the mode's height.
ZVS_FUNCTION_OF(oHand, MoveAnchor) {
    using namespace hand_drawing_cpp;
    const double height = Value(Screen[v<"Height">]).AsReal();
    const double centre = Value(Screen[v<"CenterX">]).AsReal();
    const double mx = Call(fn<"device_mouse_x">, 0).AsReal();
    const double my = Call(fn<"device_mouse_y">, 0).AsReal();
    const double dx = centre - mx;
    const bool pad = oGamepad.Call(v<"IsIntegrate">).AsBool();
    const Value show = self[v<"CardShow">];
    double target = height;
    const bool shown = show == Value("Yes") || show == Value("So so");
    if (shown) self[v<"cardX">] = pad ? centre : centre + std::sqrt(std::fabs(dx)) * Sign(dx);
    if (show == Value("Yes")) {
        if (pad) target = Value(oGamepad[v<"HiddenCards">]).AsBool() ? height : height * 0.95;
        else target = height * 0.925 + std::sqrt(std::fabs(height * 0.7 - my) * 1.5) * Sign(height * 0.7 - my);
    } else if (show == Value("So so")) {
        if (pad) target = oGamepad[v<"State">].Call(v<"Is">, kHandState).AsBool() ? height * 0.95 : height * 1.1;
        else target = height * 0.9 + std::max(0.0, height * 0.9 - my);
        // The peek rises as the pointer comes down, and the pointer comes down to "Fight": in the
        // plate's column it stops below the plate. Elsewhere the player looks at the hand and it
        // peeks: stopped wherever a wide fan reached under the plate, its base line fell below
        // the view, and nothing of a hand of nine showed with the pointer at the view's bottom.
        const Plate plate = FightPlate(*this);
        if (!pad && self[v<"below_fight">] != noone && plate.shown && mx >= plate.left && mx <= plate.right)
            target = std::max(target, Value(self[v<"below_fight">]).AsReal());
        // On the plate (a press there refused for too few picks, the pointer resting) the last
        // fight's hand rose into the bottom of the reward page: it stays below the view. Nor does
        // a peek whose base line is below the view rest there, on any page that shows the hand so
        // (the reward's, an event's): the fan's tops (the picks' or the gifts' cost badges) stood
        // as a strip along the bottom edge while the pointer rested above the hand; the hand
        // shows once its cards' upper halves do.
        if (self[v<"below_view">] != noone && ((!pad && Call(script<"pointer_on_fight">).AsBool()) || target > height))
            target = std::max(target, Value(self[v<"below_view">]).AsReal());
    } else if (show == Value("No")) {
        target = height * 1.2;
    }
    self[v<"anchor_goal">] = target;
    self[v<"cardY">] += (Value(target) - Value(self[v<"cardY">])) / Value(10);
}

// HoldAnchor(): while the game is held (a bubble, the pause) the anchor stands, but a hand on its
// way to rest below the view (its goal's base line under the view's bottom) is held where it rests:
// held midway, the tops of its cards stood along the bottom edge while the bubbles talked.
ZVS_FUNCTION_OF(oHand, HoldAnchor) {
    const Value goal = self[v<"anchor_goal">];
    if (goal != noone && goal > Value(Screen[v<"Height">])) self[v<"cardY">] = goal;
}

// Played or discarded cards rise by `rise` a frame, straighten and fade; gone after 31 frames.
ZVS_FUNCTION_OF(oHand, FloatAway) {
    const Value list = Arg(0);
    const Value rise = Arg(1);
    const Value cards = list.Call(v<"GetArray">);
    for (Value c : cards.Elements()) {
        c.Call(v<"Update">, Value(c[v<"X">]), Value(c[v<"Y">]) - rise, 0, Value(c[v<"Scale">]));
        c[v<"Alpha">] -= Value(0.05);
        c[v<"time_to_remove">] += 1;
        c.Call(v<"DrawGui">);
        if (Value(c[v<"time_to_remove">]) > Value(hand_drawing_cpp::kFadeFrames)) list.Call(v<"Remove">, c);
    }
}

// pointer_on_fight(): the pointer on the break screen's "Fight" plate while its card page shows.
ZVS_SCRIPT(pointer_on_fight) {
    if (!Call(fn<"instance_exists">, oCardBreak).AsBool() || !Value(oCardBreak[v<"Active">]).AsBool() ||
        Value(oCardBreak[v<"State">]) != Value("Cards"))
        return Value(false);
    return Value(Value(oCardBreak[v<"btnGet">]).Call(v<"GetPoint">).AsBool());
}

ZVS_EVENT(oHand, Draw, 0) {
    using namespace hand_drawing_cpp;
    self[v<"Targeted">] = false;
    // The lowest anchors at which no card at rest in its slot reaches under "Fight", and none into
    // the view (its top, the stat icons above it included, turned by its tilt): what the next
    // step's peek stops at.
    const Plate plate = FightPlate(*this);
    double belowFight = -1e9, belowView = -1e9;
    const Value cards = self[v<"Cards">];
    const Value selector = self[v<"Selector">];
    const double width = Value(Screen[v<"Width">]).AsReal();
    const double height = Value(Screen[v<"Height">]).AsReal();
    const double viewX = Value(Screen[v<"X">]).AsReal();
    const bool gamepad = Global()[v<"Gamepad">].AsBool();
    const int32_t n = cards.Call(v<"Length">).AsInt32();
    const double k = 10 / (1 + 0.1 * n);
    const double s = n <= 9 ? 48 / (1 + 0.01 * n) : std::min(48.0, width * 0.9 / n);
    const double r = 8 / (1 + 0.1 * n);
    const double halfWidth = s * n / 2;
    const double halfRise = r * n / 2;
    Value arrX = self[v<"arr_x">];
    Value arrY = self[v<"arr_y">];
    for (int32_t i = 0; i < n; ++i) {
        const double cardX = Value(self[v<"cardX">]).AsReal();
        const Value c = cards.Call(v<"Find">, i);
        double y = halfRise - i * r;
        if (i > n / 2.0) y = (i - n / 2.0) * r;
        double x = std::min(viewX + 0.9 * width, std::max(cardX - halfWidth + (i + 0.5) * s, viewX + 0.1 * width + 0.02 * i));
        double angle = (cardX - x) * k * 0.02;
        double scale = 1;
        const Value pointed = selector[v<"Pointed">];
        const Value selected = selector[v<"Selected">];
        if (!(c == selected) || gamepad) {
            if (c == pointed) {
                angle = 0;
                if (!gamepad) {
                    scale = 1.5;
                    y = -16;
                } else {
                    scale = 1.1;
                    y -= 24;
                    if (c == selected) y -= 32;
                }
            } else if (pointed != Value(noone)) {
                double d = (i - Value(selector[v<"PointedI">]).AsReal()) / 2;
                if (d == 0) d = 0.5;
                x += 16 / d;
            }
            c.Call(v<"Update">, x, y + Value(self[v<"cardY">]).AsReal(), angle, scale);
            if (!(c == pointed)) {
                const double side = Value(c.Call(v<"GetWidth">)).AsReal() / 2;
                const double top = Value(c[v<"Y">]).AsReal() - Value(c.Call(v<"GetTop">)).AsReal();
                const double turn = std::fabs(angle) * 3.14159265358979 / 180;
                const double reach = top * std::cos(turn) + side * std::sin(turn);
                const double across = side * std::cos(turn) + top * std::sin(turn);
                if (plate.shown && x + across >= plate.left && x - across <= plate.right)
                    belowFight = std::max(belowFight, plate.bottom + reach - y);
                belowView = std::max(belowView, height + reach - y);
            }
        }
        arrX[i] = x;
        arrY[i] = y;
        c.Call(v<"DrawGui">);
        // Dragging the held card nearer another slot than its own moves it there.
        const int32_t p = Value(selector[v<"PointedI">]).AsInt32();
        if (Value(self[v<"CanDrag">]).AsBool() && selected != Value(noone) &&
            Value(selected[v<"Y">]) > Value(selector[v<"select_to_play_coef">]) * Value(height) && !(selected == c) &&
            Value(Meta[v<"CardsSorting">]).AsBool() && p < n && p < arrX.Length()) {
            const double held = Value(selected[v<"X">]).AsReal();
            if (std::fabs(held - x) < std::fabs(held - Value(arrX[p]).AsReal())) {
                cards.Call(v<"MoveTo">, selected, i);
                selector[v<"PointedI">] = i;
            }
        }
    }
    self[v<"arr_x">] = arrX;
    self[v<"arr_y">] = arrY;
    self[v<"below_fight">] = belowFight > -1e9 ? Value(belowFight) : Value(noone);
    self[v<"below_view">] = belowView > -1e9 ? Value(belowView) : Value(noone);
    Call(m::oHand::FloatAway, Value(self[v<"Played">]), 10);
    Call(m::oHand::FloatAway, Value(self[v<"Discarded">]), 15);
    selector.Call(v<"Draw">);
}

}  // namespace fight
