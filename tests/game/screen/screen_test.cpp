// The screen object over a fake window: Adapt for window shapes (at start-up and when the window
// is resized during the run, paused or not), the doubled start-up window, the shake handed to the
// "ShakeLayer" effect step by step, and the zoom's easing, clamps and pause.
#include <cmath>
#include <cstdio>

#include "game/menu/menu_kit.h"
#include "tests/game/screen/screen_world.h"

namespace game_test {
namespace screen_test {

using namespace zvs;

class ScreenTest : public ScreenWorld {
protected:
    static std::string Number(double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.10g", value);
        return text;
    }
    // Starts the world with a probe object (its Step and Draw events named after it), stepping
    // after the screen, the pointer resting near a corner of the window, and a zoom easing back.
    void ZoomWithThePointerNearACorner(const std::string& probe) {
        constexpr int32_t kProbe = objects::oMap.Index();
        static_assert(kProbe > kScreen, "steps after the screen");
        const std::string step = "zvs_Object_" + probe + "_Step_0", draw = "zvs_Object_" + probe + "_Draw_0";
        Object(kProbe, probe.c_str(), {{EVENT_STEP, 0, step.c_str()}, {EVENT_DRAW, 0, draw.c_str()}});
        Fake().windowWidth = 455;
        Fake().windowHeight = 300;
        StartWith({kProbe});
        Fake().mouseThroughCamera = true;
        Fake().mouseX = Fake().windowWidth * 0.97;
        Fake().mouseY = Fake().windowHeight * 0.9;
        ScreenObject().Call(v<"Zoom">, 0.8);
    }
    std::string Camera() {
        const std::vector<std::string> size = Take("camera_set_view");
        return size.empty() ? "" : size[size.size() - 2] + " | " + size.back();
    }
};

TEST_F(ScreenTest, CreateDoublesTheWindowOnceAndMakesTheCamera) {
    StartWith({});
    const std::vector<std::string> expected{"camera_create_view 0 0 455 256 0", "view_set_camera 0 7",
                                            "window_set_size 1820 1024", "window_set_position 64 64",
                                            // 1820 x 1024 is a little narrower than 16:9.
                                            "surface_resize application_surface 1820 1023.75",
                                            // Room start: view 0 shows the camera again.
                                            "view_set_camera 0 7"};
    std::vector<std::string> calls = Take();
    ASSERT_EQ(calls.size(), expected.size());
    // The surface's handle is the runner's.
    const size_t handle = calls[4].find(' ') + 1;
    calls[4].replace(handle, calls[4].find(' ', handle) - handle, "application_surface");
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(ScreenReal(v<"Width">), 455);
    // A second room start does not double it again.
    ScreenObject().Call(v<"Adapt">);
    EXPECT_EQ(Fake().windowWidth, 1820);
}

// Window size -> Width and the application surface, after one step; the published area follows.
TEST_F(ScreenTest, AdaptFitsTheWidthAndTheSurfaceToTheWindowsShape) {
    struct Case {
        double windowWidth, windowHeight, width, surfaceWidth, surfaceHeight;
    };
    const Case cases[] = {
        {1920, 1080, 256.0 * 16 / 9, 1920, 1080},  // exactly 16:9: 455.11, not 455
        {2560, 1080, 256.0 * 2560 / 1080, 2560, 1080},
        {1280, 1024, 455, 1280, 720},  // narrower: 455 and a 16:9 surface
        {0, 0, 256.0 * 16 / 9, 16, 9},  // a window reported as 0 x 0 counts as 16 x 9
    };
    StartWith({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.windowWidth);
        Fake().windowWidth = c.windowWidth;
        Fake().windowHeight = c.windowHeight;
        RunFrames(1);
        EXPECT_NEAR(ScreenReal(v<"Width">), c.width, 1e-9);
        EXPECT_EQ(ScreenReal(v<"Height">), 256);
        EXPECT_EQ(Fake().surfaceWidth, c.surfaceWidth);
        EXPECT_EQ(Fake().surfaceHeight, c.surfaceHeight);
        EXPECT_NEAR(ScreenReal(v<"XRight">), c.width, 1e-9);
        EXPECT_NEAR(ScreenReal(v<"CenterX">), c.width / 2, 1e-9);
        EXPECT_EQ(ScreenReal(v<"CenterY">), 128);
        EXPECT_EQ(Camera(), "camera_set_view_size 7 " + Number(c.width) + " 256 | camera_set_view_pos 7 0 0");
    }
    // A window narrower than 16:9 never matches its surface: Adapt runs in every step, alike.
    Fake().windowWidth = 1280;
    Fake().windowHeight = 1024;
    RunFrames(1);
    Take();
    RunFrames(1);
    EXPECT_EQ(Take("surface_resize").size(), 1u);
    // A window that matches its surface is left alone.
    Fake().windowWidth = 1920;
    Fake().windowHeight = 1080;
    RunFrames(1);
    Take();
    RunFrames(2);
    EXPECT_TRUE(Take("surface_resize").empty());
}

TEST_F(ScreenTest, AWindowResizedDuringThePauseUpdatesTheWidthButNotTheAreaUntilThePauseEnds) {
    StartWith({});
    Fake().windowWidth = 1920;
    Fake().windowHeight = 1080;
    RunFrames(1);
    SetGlobal(v<"GameState">, 1);
    Fake().windowWidth = 2560;
    RunFrames(1);
    EXPECT_NEAR(ScreenReal(v<"Width">), 256.0 * 2560 / 1080, 1e-9);
    EXPECT_NEAR(ScreenReal(v<"XRight">), 256.0 * 16 / 9, 1e-9);
    EXPECT_NEAR(ScreenReal(v<"CenterX">), 128.0 * 16 / 9, 1e-9);
    SetGlobal(v<"GameState">, 0);
    RunFrames(1);
    EXPECT_NEAR(ScreenReal(v<"XRight">), 256.0 * 2560 / 1080, 1e-9);
    EXPECT_NEAR(ScreenReal(v<"CenterX">), 128.0 * 2560 / 1080, 1e-9);
}

TEST_F(ScreenTest, AShakeHandsItsMagnitudeToTheLayerEffectAndCountsDownByAFifth) {
    StartWith({});
    ScreenObject().Call(v<"ScreenShake">, 10);
    std::vector<double> magnitudes;
    for (int32_t i = 0; i < 60 && Value(ScreenObject()[v<"Shake">]).AsBool(); ++i) {
        RunFrames(1);
        for (const std::string& call : Take("fx_set_parameter {} g_Magnitude"))
            magnitudes.push_back(std::stod(call.substr(call.rfind(' '))));
    }
    // 10, 9.8 ... down to what is left of 0 after 50 decrements, handed in the closing step.
    ASSERT_EQ(magnitudes.size(), 51u);
    for (size_t i = 0; i < magnitudes.size(); ++i) EXPECT_NEAR(magnitudes[i], 10 - 0.2 * double(i), 1e-9) << i;
    EXPECT_FALSE(Value(ScreenObject()[v<"Shake">]).AsBool());

    // The speed is 0.01 x the time coefficient; 0.5 ends by handing -0.1.
    SetGlobal(v<"TimeCoefficient">, 0.5);
    ScreenObject().Call(v<"ScreenShake">, 0.5);
    RunFrames(5);
    const std::vector<std::string> calls = Take("fx_set_parameter");
    ASSERT_EQ(calls.size(), 8u);
    EXPECT_EQ(calls[1], "fx_set_parameter {} g_ShakeSpeed 0.005");
    EXPECT_NEAR(std::stod(calls[6].substr(calls[6].rfind(' '))), -0.1, 1e-9);

    // A new shake replaces the magnitude, even with a smaller one.
    ScreenObject().Call(v<"ScreenShake">, 3);
    ScreenObject().Call(v<"ScreenShake">, 1);
    EXPECT_EQ(ScreenReal(v<"shake_magnitude">), 1);
}

TEST_F(ScreenTest, WithShakesOffShakeAndZoomDoNothingAndARoomWithoutTheLayerShakesNothing) {
    Fake().shakeLayer = false;
    StartWith({});
    EXPECT_EQ(Value(ScreenObject()[v<"shake_fx">]), noone);
    ScreenObject().Call(v<"ScreenShake">, 2);
    RunFrames(12);
    EXPECT_TRUE(Take("fx_set_parameter").empty());
    EXPECT_FALSE(Value(ScreenObject()[v<"Shake">]).AsBool());

    Value meta(kMeta);
    meta[v<"ShakeOn">] = false;
    ScreenObject().Call(v<"ScreenShake">, 10);
    ScreenObject().Call(v<"Zoom">, 0.5);
    EXPECT_FALSE(Value(ScreenObject()[v<"Shake">]).AsBool());
    EXPECT_EQ(ScreenReal(v<"Zooming">), 1);
}

TEST_F(ScreenTest, AZoomJumpsAndEasesBackCentredOnItsPointButInsideTheScreen) {
    Fake().windowWidth = 455;
    Fake().windowHeight = 300;  // narrower than 16:9: the screen is 455 x 256
    StartWith({});
    RunFrames(1);
    Take();
    ScreenObject().Call(v<"Zoom">, 0.8);
    RunFrames(1);
    EXPECT_EQ(Camera(), "camera_set_view_size 7 368.55 207.36 | camera_set_view_pos 7 43.225 24.32");
    EXPECT_NEAR(Real(ScreenObject().Call(v<"GetRight">)), 43.225 + 368.55, 1e-9);
    EXPECT_NEAR(Real(ScreenObject().Call(v<"GetBottom">)), 24.32 + 207.36, 1e-9);
    RunFrames(18);
    EXPECT_NE(ScreenReal(v<"Zooming">), 1);
    RunFrames(1);
    EXPECT_EQ(Camera(), "camera_set_view_size 7 455 256 | camera_set_view_pos 7 0 0");

    // Aimed at the corner: clamped to (0, 0). Above 1: the view's far edges stay on the screen's.
    ScreenObject().Call(v<"Zoom">, 0.8, 0, 0);
    RunFrames(1);
    EXPECT_EQ(Camera(), "camera_set_view_size 7 368.55 207.36 | camera_set_view_pos 7 0 0");
    ScreenObject().Call(v<"Zoom">, 1.5, 455, 256);
    RunFrames(1);
    EXPECT_EQ(Camera(), "camera_set_view_size 7 677.95 381.44 | camera_set_view_pos 7 -222.95 -125.44");

    // Paused: the zoom holds its amount and place, the camera is still set; then it resumes.
    SetGlobal(v<"GameState">, 1);
    const double held = ScreenReal(v<"Zooming">);
    RunFrames(3);
    EXPECT_EQ(ScreenReal(v<"Zooming">), held);
    EXPECT_EQ(Take("camera_set_view_size").size(), 3u);
    SetGlobal(v<"GameState">, 2);  // a dialogue: the zoom eases
    RunFrames(1);
    EXPECT_NEAR(ScreenReal(v<"Zooming">), held - 0.01, 1e-9);
}

// A step after the screen's (the hub's, the level map's) reads the pointer through the view the
// last frame drew: with the pointer resting near a corner of the window while a zoom eases back,
// each step finds under it the room point the frame before drew there.
ZVS_EVENT(ScreenTestProbe, Step, 0) { Global()[v<"stepped">] = Call(fn<"device_mouse_x">, 0); }
ZVS_EVENT(ScreenTestProbe, Draw, 0) { Global()[v<"drawn">] = Call(fn<"device_mouse_x">, 0); }
TEST_F(ScreenTest, AStepReadsThePointerThroughTheViewTheLastFrameDrew) {
    ZoomWithThePointerNearACorner("ScreenTestProbe");
    RunFrames(1);
    for (int32_t frame = 0; frame < 10; ++frame) {
        SCOPED_TRACE(frame);
        const double drawn = Value(top->Global()[v<"drawn">]).AsReal();
        RunFrames(1);
        EXPECT_DOUBLE_EQ(Value(top->Global()[v<"stepped">]).AsReal(), drawn);
        EXPECT_GT(std::fabs(Value(top->Global()[v<"drawn">]).AsReal() - drawn), 1) << "the view still moves";
    }
}

// A press tested while the frame draws (a menu's column laid out in its Draw) takes the pointer
// through the view the last frame drew, as a step does, though the camera already shows the
// next frame's rectangle; a step's reading is the runner's own.
template <class F>
void NoteLayout(F& f, const char* event) {
    const menu::scroll::Layout at = menu::scroll::LayOut(f, menu::scroll::Shown(f));
    f.Global()[v<"pressed_at">] = Value(f.Global()[v<"pressed_at">]) + Value(event) + Value(" ") + at.mx.String() +
                                  Value(" ") + at.my.String() + Value(";");
}
ZVS_EVENT(ScreenTestColumn, Step, 0) {
    NoteLayout(*this, "step");
    Global()[v<"live_at">] = Value("step ") + Call(fn<"device_mouse_x">, 0).String() + Value(" ") +
                             Call(fn<"device_mouse_y">, 0).String() + Value(";");
}
ZVS_EVENT(ScreenTestColumn, Draw, 0) { NoteLayout(*this, "draw"); }
TEST_F(ScreenTest, ADrawTimePressReadsThePointerThroughTheViewTheLastFrameDrew) {
    ZoomWithThePointerNearACorner("ScreenTestColumn");
    for (int32_t frame = 0; frame < 10; ++frame) {
        SCOPED_TRACE(frame);
        SetGlobal(v<"pressed_at">, "");
        RunFrames(1);
        const std::string notes = Text(Value(top->Global()[v<"pressed_at">]));
        const std::string step = Text(Value(top->Global()[v<"live_at">]));
        ASSERT_EQ(notes.substr(0, step.size()), step) << "a step reads the runner's answer";
        EXPECT_EQ(notes, step + "draw" + step.substr(4)) << "the draw reads what the step read";
    }
}

}  // namespace screen_test
}  // namespace game_test
