// StructScroll over the real mouse state: a wheel notch's step and glide, the ends that refuse
// input, the soft stop after an overshoot, the gamepad edge zones, the bar's drag with its grab,
// jump and letting go, a list shorter than the view, and the bar's drawing.
#include <algorithm>
#include <cmath>

#include "tests/game/ui/ui_world.h"

namespace game_test {
namespace scroll_test {

using namespace zvs;

constexpr double kList = 456;  // the list's full height; the view is 256: 200 pixels to scroll

class Scroll : public UiWorld {
protected:
    // A region (the caller's member Scroll) whose owner lays the list out from y = 0.
    Value Make(Value step = Value()) {
        Value scroll = step.IsUndefined() ? New(script<"StructScroll">) : New(script<"StructScroll">, step);
        Obj{caller}[v<"Scroll">] = scroll;
        scroll.Call(v<"SetHeight">, kList);
        return scroll;
    }
    // One step of an owner that laid its list out at the offset the step began with, then runs
    // the region's update and reports the bottom: the height stays the list's own.
    static double Step(Value& scroll, double list = kList) {
        scroll.Call(v<"Update">);
        scroll.Call(v<"SetHeight">, scroll[v<"preY">] + Value(list));
        return scroll[v<"Y">].AsReal();
    }
    // The input is in the frame state from the last frame run: one owner step per frame.
    std::vector<double> Steps(Value& scroll, int n) {
        std::vector<double> ys;
        for (int i = 0; i < n; ++i) {
            ys.push_back(Step(scroll));
            RunFrames(1);
        }
        return ys;
    }
};

TEST_F(Scroll, AWheelNotchStepsAndGlidesAndTheEndsRefuseIt) {
    Value scroll = Make();
    EXPECT_EQ(scroll[v<"stepY">].AsReal(), 16);
    EXPECT_EQ(scroll[v<"gp_stepY">].AsReal(), 4);
    EXPECT_EQ(scroll[v<"availableScroll">].AsReal(), -200);
    MoveTo(10, 10);  // the wheel acts wherever the pointer is
    Wheel(false);
    // 16 + 4 in the notch's step, then the speed of 4 loses 1 a step: 3, 2, 1 more.
    EXPECT_EQ(Steps(scroll, 5), (std::vector<double>{-20, -23, -25, -26, -26}));
    Wheel(true);
    EXPECT_EQ(Steps(scroll, 5), (std::vector<double>{-6, -3, -1, 0, 0}));
    // At the top a notch up does nothing; at the bottom a notch down does nothing.
    Wheel(true);
    EXPECT_EQ(Step(scroll), 0);
    EXPECT_EQ(scroll[v<"spd">].AsReal(), 0);
    scroll[v<"Y">] = -200;
    Wheel(false);
    EXPECT_EQ(Step(scroll), -200);
    EXPECT_EQ(scroll[v<"spd">].AsReal(), 0);
    // A larger step of its own, and the gamepad step a quarter of it.
    Value big = Make(40);
    EXPECT_EQ(big[v<"gp_stepY">].AsReal(), 10);
    Wheel(false);
    EXPECT_EQ(Step(big), -50);
}

TEST_F(Scroll, MomentumPastAnEndEasesBackATenthAStep) {
    Value scroll = Make();
    scroll[v<"Y">] = -195;
    Wheel(false);
    const std::vector<double> ys = Steps(scroll, 60);
    // Past the end in the notch's step (-195 - 16 - 4, pulled back a tenth of the overshoot) ...
    EXPECT_DOUBLE_EQ(ys[0], -215 + 1.5);
    EXPECT_LT(*std::min_element(ys.begin(), ys.end()), -200);
    // ... and back towards the end without crossing it once the speed is spent.
    for (size_t i = 4; i < ys.size(); ++i) {
        EXPECT_GE(ys[i], ys[i - 1]) << i;
        EXPECT_LT(ys[i], -200 + 1e-9) << i;
    }
    EXPECT_NEAR(ys.back(), -200, 0.05);
    // Above the top it eases back down to 0 the same way.
    scroll[v<"Y">] = 30;
    scroll[v<"spd">] = 0;
    EXPECT_DOUBLE_EQ(Step(scroll), 27);
    EXPECT_DOUBLE_EQ(Step(scroll), 24.3);
}

TEST_F(Scroll, GamepadEdgeZonesScrollOnlyInGamepadModeAndOnlyWhereThereIsRoom) {
    struct Case {
        bool gamepad;
        int32_t mouseY;
        double startY, afterOneStep;
    };
    const Case cases[] = {
        {true, 20, -100, -95},    // top tenth: towards the top, 4 + 1
        {true, 240, -100, -105},  // bottom tenth: towards the end
        {true, 26, -100, -100},   // 25.6 .. 230.4: nothing
        {true, 230, -100, -100},
        {true, 20, 0, 0},         // already at the top
        {true, 240, -200, -200},  // already at the end
        {false, 20, -100, -100},  // the mouse alone: no edge scrolling
        {false, 240, -100, -100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "gamepad " << c.gamepad << " at y " << c.mouseY << " from " << c.startY);
        SetGamepadMode(c.gamepad);
        Value scroll = Make();
        scroll[v<"Y">] = c.startY;
        MoveTo(200, c.mouseY);
        EXPECT_DOUBLE_EQ(Step(scroll), c.afterOneStep);
        EXPECT_EQ(scroll[v<"spd">].AsReal(), 0);  // the quarter step of speed is spent at once
    }
}

// The track from y 20 to 236 on the right; the thumb shows 256 of 456 pixels.
TEST_F(Scroll, TheBarIsGrabbedAnywhereOnItsTrackAndLetGoOnReleaseOrLeavingIt) {
    Value scroll = Make();
    scroll.Call(v<"SetSlider">, 440, 20, 450, 236);
    EXPECT_EQ(scroll[v<"sliderWidth">].AsReal(), 4);
    Step(scroll);
    const double thumb = 256.0 / kList * 216;
    EXPECT_DOUBLE_EQ(scroll[v<"sliderHeight">].AsReal(), thumb);
    const double trueTop = 20 + thumb / 2, trueHeight = 216 - thumb;
    EXPECT_TRUE(scroll[v<"show">].AsBool());
    EXPECT_EQ(scroll.Call(v<"GetWidth">).AsReal(), 10);
    EXPECT_EQ(scroll.Call(v<"GetHeight">).AsReal(), 216);

    // A press beside the track grabs nothing.
    MoveTo(400, 200);
    Press();
    Step(scroll);
    EXPECT_FALSE(scroll[v<"sliderTaken">].AsBool());
    Release();
    Step(scroll);

    // A press on the track low down jumps the list so the thumb's centre is under the pointer.
    const double y = trueTop + trueHeight * 0.75;
    MoveTo(445, int32_t(std::lround(y)));
    Press();
    const double target = (std::lround(y) - trueTop) / trueHeight * -200;
    EXPECT_DOUBLE_EQ(Step(scroll), target);
    EXPECT_TRUE(scroll[v<"sliderTaken">].AsBool());
    EXPECT_DOUBLE_EQ(scroll[v<"spd">].AsReal(), target / 4 + 1);  // a quarter of the jump, less friction
    EXPECT_NEAR(scroll[v<"sliderPose">].AsReal(), std::lround(y), 1e-9);

    // Dragged above the thumb's range: a positive offset, pulled back by the soft stop.
    MoveTo(445, 22);
    Step(scroll);
    EXPECT_TRUE(scroll[v<"sliderTaken">].AsBool());
    EXPECT_GT(scroll[v<"Y">].AsReal(), 0);
    EXPECT_LT(scroll[v<"Y">].AsReal(), (22 - trueTop) / trueHeight * -200);

    // Leaving the track's height lets go; coming back without a new press does not grab again.
    MoveTo(445, 10);
    Step(scroll);
    EXPECT_FALSE(scroll[v<"sliderTaken">].AsBool());
    MoveTo(445, 200);
    Step(scroll);
    EXPECT_FALSE(scroll[v<"sliderTaken">].AsBool());
    Release();

    // A release anywhere lets go, and the list settles inside its range.
    Press();
    Step(scroll);
    EXPECT_TRUE(scroll[v<"sliderTaken">].AsBool());
    MoveTo(445, 100);
    Step(scroll);
    EXPECT_TRUE(scroll[v<"sliderTaken">].AsBool());
    Input_HandleMouseMove(300, 100);
    Release();
    Step(scroll);
    EXPECT_FALSE(scroll[v<"sliderTaken">].AsBool());
    const std::vector<double> settled = Steps(scroll, 80);
    EXPECT_LE(settled.back(), 0);
    EXPECT_GE(settled.back(), -200);
}

TEST_F(Scroll, AShortListOrNoBarShowsNothing) {
    struct Case {
        const char* name;
        double list;
        bool slider;
    };
    const Case cases[] = {{"a list shorter than the view, with a bar", 200, true},
                          {"a list exactly the view's height", 256, true},
                          {"a long list without a bar", kList, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Draws().clear();
        Value scroll = Make();
        scroll.Call(v<"SetHeight">, c.list);
        if (c.slider) scroll.Call(v<"SetSlider">, 440, 20, 450, 236);
        EXPECT_TRUE(scroll[v<"show">].AsBool());  // until the first update
        Wheel(false);
        const double y = Step(scroll, c.list);
        EXPECT_FALSE(scroll[v<"show">].AsBool());
        EXPECT_EQ(scroll.Call(v<"GetWidth">).AsReal(), 0);
        EXPECT_EQ(scroll.Call(v<"GetHeight">).AsReal(), 0);
        scroll.Call(v<"Draw">);
        EXPECT_TRUE(Draws().empty());
        // The wheel moves only a list taller than the view.
        if (c.list <= 256)
            EXPECT_EQ(y, 0);
        else
            EXPECT_EQ(y, -20);
    }
}

TEST_F(Scroll, TheBarDrawsItsTrackThenItsThumbInsetBelowItsCentre) {
    Value scroll = Make();
    scroll.Call(v<"SetSprite">, 5, 6);
    scroll.Call(v<"SetSlider">, 440, 20, 450, 236);
    scroll[v<"Y">] = -200;  // at the end: the thumb at the bottom of the track
    Step(scroll);
    Draws().clear();
    scroll.Call(v<"Draw">);
    ASSERT_EQ(Draws().size(), 2u);
    const double thumb = 256.0 / kList * 216;
    EXPECT_EQ(Draws()[0].what, "draw_sprite_stretched");
    EXPECT_EQ(Draws()[0].args, (std::vector<double>{5, 0, 440, 20, 10, 216}));
    const std::vector<double>& t = Draws()[1].args;
    ASSERT_EQ(t.size(), 6u);
    EXPECT_EQ(t[0], 6);
    EXPECT_EQ(t[2], 443);
    EXPECT_DOUBLE_EQ(t[3], 236 - thumb + 3);  // pose (236 - thumb / 2) less half a thumb, plus 3
    EXPECT_EQ(t[4], 4);
    EXPECT_DOUBLE_EQ(t[5], thumb - 3);
}

}  // namespace scroll_test
}  // namespace game_test
