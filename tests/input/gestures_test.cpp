// Gestures from scripted touches: fingers are button 1 of a mouse device at its raw position,
// frames are 16 ms apart, and the queued events are read back with their data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "runner/input/gestures.h"
#include "runner/input/input_state.h"

namespace gestures_test {
namespace {

int64_t g_now = 0;
bool g_interested = true;

using Names = std::vector<std::string>;

class GestureTest : public ::testing::Test {
protected:
    void SetUp() override {
        IO_Init();
        Gesture_Reset();
        g_GestureSettings = GestureSettings{};
        g_GestureServices = GestureServices{};
        g_now = 1000000;
        g_interested = true;
        g_GestureServices.now = [] { return g_now; };
        g_GestureServices.interested = [] { return g_interested; };
        g_GestureServices.dpi = [](float* x, float* y) { *x = *y = 100; };
    }
    void TearDown() override {
        Gesture_Reset();
        g_GestureServices = GestureServices{};
        IO_Shutdown();
    }
    struct Finger {
        int32_t device;
        bool down;
        int32_t x = 0, y = 0;
    };
    // One frame with the fingers as given (devices not named are up); the events it queued.
    std::vector<std::string> Frame(std::vector<Finger> fingers, int64_t step = 16000) {
        g_now += step;
        for (int32_t d = 0; d < kInputDevices; ++d) g_IOState.buttonDown[d][0] = 0;
        for (const Finger& f : fingers) {
            g_IOState.buttonDown[f.device][0] = f.down;
            g_IOState.deviceX[f.device] = f.x;
            g_IOState.deviceY[f.device] = f.y;
        }
        Gesture_ProcessTouches();
        std::vector<std::string> names;
        static const char* kNames[] = {"tap", "doubletap", "dragstart", "dragging", "dragend", "flick", "pinchstart",
                                       "pinchin", "pinchout", "pinchend", "rotatestart", "rotating", "rotateend"};
        for (const QueuedGesture& e : Gesture_Queued()) names.push_back(kNames[e.subtype]);
        return names;
    }
    // The queued events of one family ("pinch", "rotate"), with their places in the queue.
    static Names Only(const Names& names, const std::string& family, std::vector<size_t>* places = nullptr) {
        Names out;
        for (size_t i = 0; i < names.size(); ++i) {
            if (names[i].rfind(family, 0) != 0) continue;
            out.push_back(names[i]);
            if (places) places->push_back(i);
        }
        return out;
    }
    static double Value(size_t event, const std::string& key) {
        for (const auto& [k, v] : Gesture_Queued().at(event).data)
            if (k == key) return v;
        ADD_FAILURE() << "no " << key;
        return NAN;
    }
};

TEST_F(GestureTest, QuickTouchIsATapAndTwoAreATapTwiceAndADoubleTap) {
    EXPECT_EQ(Frame({{0, true, 50, 50}}), Names{});
    EXPECT_EQ(Frame({{0, false, 50, 50}}), Names{"tap"});
    EXPECT_EQ(Value(0, "tapcount"), 1);
    EXPECT_EQ(Value(0, "rawposX"), 50);
    EXPECT_EQ(Frame({{0, true, 51, 50}}), Names{});
    EXPECT_EQ(Frame({{0, false, 51, 50}}), (Names{"tap", "doubletap"}));
    EXPECT_EQ(Value(0, "tapcount"), 2);
    // Long after, nothing more comes.
    EXPECT_EQ(Frame({}, 500000), Names{});
}

TEST_F(GestureTest, WithoutTapCountASingleTapWaitsForTheDoubleTapTime) {
    g_GestureSettings.tapCount = false;
    Frame({{0, true, 50, 50}});
    EXPECT_EQ(Frame({{0, false, 50, 50}}), Names{});
    EXPECT_EQ(Frame({}, 200000), Names{"tap"});
    Frame({{0, true, 50, 50}});
    Frame({{0, false, 50, 50}});
    Frame({{0, true, 50, 50}});
    EXPECT_EQ(Frame({{0, false, 50, 50}}), Names{"doubletap"});
}

TEST_F(GestureTest, HeldTouchBecomesADragAndAFastReleaseAFlick) {
    Frame({{0, true, 10, 10}});
    EXPECT_EQ(Frame({{0, true, 10, 10}}), Names{});
    // Held past the drag time: the drag is made and starts in the same frame.
    EXPECT_EQ(Frame({{0, true, 10, 10}}, 200000), Names{"dragstart"});
    EXPECT_EQ(Value(0, "rawdiffX"), 0);
    EXPECT_EQ(Frame({{0, true, 10, 10}}), Names{});  // still: no dragging event
    EXPECT_EQ(Frame({{0, true, 30, 10}}), Names{"dragging"});
    EXPECT_EQ(Value(0, "rawdiffX"), 20);
    // 20 pixels in 16 ms at 100 pixels an inch: 12.5 inches a second.
    Frame({{0, true, 50, 10}});
    EXPECT_EQ(Frame({{0, false, 50, 10}}), (Names{"dragend", "flick"}));
    EXPECT_EQ(Value(0, "isflick"), 1);

    Frame({{1, true, 10, 10}});
    Frame({{1, true, 10, 10}}, 200000);
    EXPECT_EQ(Frame({{1, false, 10, 10}}, 500000), Names{"dragend"});
    EXPECT_EQ(Value(0, "isflick"), 0);
}

// A one-finger gesture keeps the view its finger was first seen over: dragged into another view,
// its room positions still go through the first. Two-finger gestures map through whichever view
// holds the point. (Room x here is the window x plus 1000 times the view used, -1 for "any".)
TEST_F(GestureTest, ADragStaysWithTheViewItStartedOver) {
    g_GestureServices.viewAt = [](float x, float) { return x < 100 ? 3 : 4; };
    g_GestureServices.windowToRoom = [](int32_t view, float x, float y, float* rx, float* ry) {
        *rx = x + 1000.0f * float(view);
        *ry = y;
    };
    Frame({{0, true, 50, 10}});
    EXPECT_EQ(Frame({{0, true, 50, 10}}, 200000), Names{"dragstart"});
    EXPECT_EQ(Value(0, "posX"), 3050);
    EXPECT_EQ(Frame({{0, true, 150, 10}}), Names{"dragging"});
    EXPECT_EQ(Value(0, "posX"), 3150);
    EXPECT_EQ(Value(0, "viewstartposX"), 3050);
    Frame({{0, false, 150, 10}}, 500000);

    Frame({{0, true, 100, 100}, {1, true, 200, 100}});
    Frame({{0, true, 60, 100}, {1, true, 240, 100}});
    std::vector<size_t> at;
    ASSERT_EQ(Only(Frame({{0, true, 50, 100}, {1, true, 250, 100}}), "pinch", &at), Names{"pinchstart"});
    EXPECT_EQ(Value(at[0], "posX1"), 50 - 1000);
}

TEST_F(GestureTest, FingersMovingApartPinchOutAndLiftingEndsThePinch) {
    Frame({{0, true, 100, 100}, {1, true, 200, 100}});
    EXPECT_EQ(Only(Frame({{0, true, 60, 100}, {1, true, 240, 100}}), "pinch"), Names{});
    std::vector<size_t> at;
    EXPECT_EQ(Only(Frame({{0, true, 50, 100}, {1, true, 250, 100}}), "pinch", &at), Names{"pinchstart"});
    EXPECT_EQ(Value(at[0], "relativescale"), 1);
    EXPECT_EQ(Value(at[0], "rawmidpointX"), 150);
    at.clear();
    EXPECT_EQ(Only(Frame({{0, true, 40, 100}, {1, true, 260, 100}}), "pinch", &at), Names{"pinchout"});
    EXPECT_NEAR(Value(at[0], "relativescale"), 2.2 / 2.0, 1e-5);
    EXPECT_NEAR(Value(at[0], "absolutescale"), 2.2 / 2.0, 1e-5);
    EXPECT_EQ(Value(at[0], "rawmidpointX"), 150);
    at.clear();
    EXPECT_EQ(Only(Frame({{0, true, 40, 100}, {1, false, 260, 100}}), "pinch", &at), Names{"pinchend"});
    EXPECT_EQ(Value(at[0], "absolutescale"), 1);
}

TEST_F(GestureTest, APinchWhoseFingersMeetAtItsStartGivesNoNaN) {
    Frame({{0, true, 0, 0}, {1, true, 200, 0}});
    Frame({{0, true, 100, 0}, {1, true, 200, 0}});   // finger 0 moves towards 1: a pinch is made
    Frame({{0, true, 100, 0}, {1, true, 100, 0}});   // they meet as the pinch starts: length 0
    Frame({{0, true, 100, 0}, {1, true, 150, 0}});
    Frame({{0, true, 100, 0}, {1, false, 150, 0}});
    for (const QueuedGesture& e : Gesture_Queued())
        for (const auto& [key, value] : e.data) EXPECT_TRUE(std::isfinite(value)) << key;
}

TEST_F(GestureTest, TurningFingersRotate) {
    auto at = [](double degrees) {
        const double r = degrees * M_PI / 180.0;
        return std::vector<Finger>{{0, true, int32_t(200 - 100 * std::sin(r)), int32_t(200 - 100 * std::cos(r))},
                                   {1, true, int32_t(200 + 100 * std::sin(r)), int32_t(200 + 100 * std::cos(r))}};
    };
    Names all;
    for (int32_t step = 0; step <= 15; ++step)
        for (const std::string& n : Frame(at(step * 2.0))) all.push_back(n);
    ASSERT_NE(std::find(all.begin(), all.end(), "rotatestart"), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), "rotating"), all.end());
    // Two fingers held still never rotate or pinch.
    Gesture_Reset();
    Names still;
    for (int32_t step = 0; step < 15; ++step)
        for (const std::string& n : Frame({{2, true, 10, 10}, {3, true, 300, 300}})) still.push_back(n);
    EXPECT_EQ(std::count(still.begin(), still.end(), "rotatestart"), 0);
    EXPECT_EQ(std::count(still.begin(), still.end(), "pinchstart"), 0);
}

TEST_F(GestureTest, AGameWithNoGestureEventsMakesNoGestures) {
    g_interested = false;
    Frame({{0, true, 50, 50}});
    EXPECT_EQ(Frame({{0, false, 50, 50}}), Names{});
}

}  // namespace
}  // namespace gestures_test
