// The circular progress bar on the recording device: the pie's fan from twelve o'clock clockwise
// in whole sections, drawn into its own surface, cut there by the mask (the shaping sprite
// subtracted from black), and the surface drawn centred on the point; nothing at all for a bar of
// one section or less; lost surfaces made again, and given back by their owner; the draw colour
// kept.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "runner/graphics/gpu_state_builtins.h"
#include "runner/graphics/surface.h"
#include "tests/game/recorded_drawing.h"
#include "tests/game/test_world.h"

namespace game_test {
namespace circular_bar_test {

using namespace zvs;

constexpr int32_t kRadius = 12;
constexpr int32_t kIcon = 0;

class CircularBar : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        Function_Replace("gpu_set_blendmode", F_GpuSetBlendmode);
        drawing.Start();
        // The shaping icon: one 24 x 24 frame, origin at its centre, on a page of its own.
        RecordedDrawing::Sprite(kIcon, RecordedDrawing::WhitePage(24), 24, 24, 1, 12, 12);
        owner = top->Struct({});
        for ([[maybe_unused]] Obj o : top->With(owner.Get())) top->Call(script<"init_circular_bar">, kRadius);
        Flush();
        device.ClearLog();
    }
    void TearDown() override {
        owner = Value();
        drawing.Stop();
        TestWorld::TearDown();
    }
    void Bar(double value, double max, double x = 100, double y = 50) {
        for ([[maybe_unused]] Obj o : top->With(owner.Get()))
            top->Call(script<"draw_circular_bar">, x, y, value, max, 0x123456, kRadius, 0.85, 3, kIcon, 0);
        Flush();
    }
    static void Flush() { RecordedDrawing::Flush(); }
    // The pie's fan, as the batch passes it on (a list of triangles: the centre and two rim points
    // each): the first draw into a surface other than the mask's, which is drawn into first.
    const RecordingDevice::DrawRecord* Fan() {
        for (const auto& d : device.draws)
            if (d.target && d.target != device.draws[0].target) return &d;
        return nullptr;
    }
    static const VertexTextured* Vertices(const RecordingDevice::DrawRecord& d) {
        return reinterpret_cast<const VertexTextured*>(d.vertices.data());
    }
    RecordedDrawing drawing;
    RecordingDevice& device = drawing.device;
    Rooted owner;
};

// The fan: its centre, then one rim point a section (6 degrees) from twelve o'clock clockwise, as
// many as the whole sections plus one, in the bar's colour and alpha, on the pie's surface.
TEST_F(CircularBar, ThePieGrowsClockwiseFromTwelveInWholeSections) {
    struct Case {
        double value, max;
        int32_t rim;             // rim points
        double lastX, lastY;     // the last rim point, on the surface
    };
    const Case cases[] = {
        {1.5, 60, 2, 12 + 12 * std::sin(6 * M_PI / 180), 12 - 12 * std::cos(6 * M_PI / 180)},
        {1, 2, 31, 12, 24},       // half: down to six o'clock
        {3, 4, 46, 0, 12},        // three quarters: round to nine
        {5, 5, 61, 12, 0},        // full: back at twelve
        {9, 5, 109, 12 + 12 * std::sin(648 * M_PI / 180), 12 - 12 * std::cos(648 * M_PI / 180)},  // past full
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value / c.max);
        device.ClearLog();
        Bar(c.value, c.max);
        const auto* fan = Fan();
        ASSERT_NE(fan, nullptr);
        ASSERT_EQ(fan->count, 3 * (c.rim - 1));
        const VertexTextured* v = Vertices(*fan);
        EXPECT_FLOAT_EQ(v[0].x, 12);
        EXPECT_FLOAT_EQ(v[0].y, 12);
        EXPECT_NEAR(v[1].x, 12, 1e-4) << "twelve o'clock first";
        EXPECT_NEAR(v[1].y, 0, 1e-4);
        EXPECT_NEAR(v[fan->count - 1].x, c.lastX, 1e-4);
        EXPECT_NEAR(v[fan->count - 1].y, c.lastY, 1e-4);
        EXPECT_EQ(v[0].colour, 0xD8123456u) << "the bar's colour at alpha 0.85";
        EXPECT_NE(fan->target, nullptr) << "drawn on the pie's surface";
        EXPECT_NE(fan->target, &device.frame);
    }
}

// The mask is black with the icon subtracted; the pie is cut by it on its surface; the pie's
// surface reaches the room centred on the point, in normal blending.
TEST_F(CircularBar, TheMaskCutsThePieAndThePieIsDrawnCentredOnThePoint) {
    Bar(30, 60, 100, 50);
    const auto& draws = device.draws;
    ASSERT_GE(draws.size(), 4u);
    const auto* fan = Fan();
    ASSERT_NE(fan, nullptr);
    // Draws into the mask's target come first: the black square, then the icon subtracted.
    GPUTexture* maskTarget = draws[0].target;
    ASSERT_NE(maskTarget, fan->target);
    const RecordingDevice::DrawRecord* icon = nullptr;
    const RecordingDevice::DrawRecord* cut = nullptr;
    const RecordingDevice::DrawRecord* shown = nullptr;
    for (const auto& d : draws) {
        if (d.target == maskTarget && &d != &draws[0]) icon = &d;
        if (d.target == fan->target && &d != fan) cut = &d;
        if (!d.target) shown = &d;
    }
    EXPECT_EQ(Vertices(draws[0])[0].colour & 0xFFFFFFu, 0u) << "the mask starts black";
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->texture, maskTarget) << "the mask surface drawn over the pie";
    // Subtracted: what is there times one minus what is drawn (zero, one minus the source).
    for (const auto* d : {icon, cut}) {
        EXPECT_EQ(d->blend.src, 1);
        EXPECT_EQ(d->blend.dest, 4);
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->texture, fan->target) << "the pie's surface reaches the room";
    float left = 1e9f, top = 1e9f;
    for (int32_t i = 0; i < shown->count; ++i) {
        left = std::min(left, Vertices(*shown)[i].x);
        top = std::min(top, Vertices(*shown)[i].y);
    }
    EXPECT_FLOAT_EQ(left, 100 - kRadius);
    EXPECT_FLOAT_EQ(top, 50 - kRadius);
}

// Nothing for a value of 0 or less, nor for one section or less (1/60 exactly), nor for a max of
// 0; the draw colour stays as it was either way, and the alpha is 1 after a bar.
TEST_F(CircularBar, NoBarForOneSectionOrLessAndTheColourIsKept) {
    Draw_SetColour(0x00FF00);
    for (const auto& [value, max] : {std::pair{0.0, 5.0}, std::pair{-2.0, 5.0}, std::pair{1.0, 60.0}, std::pair{3.0, 0.0}}) {
        Bar(value, max);
        EXPECT_TRUE(device.draws.empty()) << value << "/" << max;
        EXPECT_EQ(Draw_GetColour() & 0xFFFFFFu, 0x00FF00u);
    }
    Bar(2, 4);
    EXPECT_NE(Fan(), nullptr);
    EXPECT_EQ(Draw_GetColour() & 0xFFFFFFu, 0x00FF00u);
    EXPECT_FLOAT_EQ(Draw_GetAlpha(), 1);
}

// A surface freed between frames is made again at the radius's size by the next bar.
TEST_F(CircularBar, ALostSurfaceIsMadeAgain) {
    top->Call(fn<"surface_free">, owner.Get()[v<"mask">]);
    top->Call(fn<"surface_free">, owner.Get()[v<"piesurface">]);
    Bar(2, 4);
    ASSERT_NE(Fan(), nullptr);
    EXPECT_TRUE(top->Call(fn<"surface_exists">, owner.Get()[v<"mask">]).AsBool());
    EXPECT_EQ(top->Call(fn<"surface_get_width">, owner.Get()[v<"piesurface">]).AsInt32(), 2 * kRadius);
    EXPECT_EQ(top->Call(fn<"surface_get_height">, owner.Get()[v<"mask">]).AsInt32(), 2 * kRadius);
}

// Its owner gone, the two surfaces are given back and forgotten (given back again, nothing goes);
// a bar drawn after makes them again.
TEST_F(CircularBar, GivenBackTheSurfacesGoAndALaterBarMakesThemAgain) {
    const Value mask = owner.Get()[v<"mask">], pie = owner.Get()[v<"piesurface">];
    const int32_t before = int32_t(Surface_Ids().size());
    for (int32_t call = 0; call < 2; ++call)
        for ([[maybe_unused]] Obj o : top->With(owner.Get())) EXPECT_EQ(ErrorOf([&] { top->Call(script<"free_circular_bar">); }), "");
    EXPECT_FALSE(top->Call(fn<"surface_exists">, mask).AsBool());
    EXPECT_FALSE(top->Call(fn<"surface_exists">, pie).AsBool());
    EXPECT_EQ(int32_t(Surface_Ids().size()), before - 2);
    Bar(2, 4);
    ASSERT_NE(Fan(), nullptr);
    EXPECT_TRUE(top->Call(fn<"surface_exists">, owner.Get()[v<"mask">]).AsBool());
    EXPECT_TRUE(top->Call(fn<"surface_exists">, owner.Get()[v<"piesurface">]).AsBool());
}

}  // namespace circular_bar_test
}  // namespace game_test
