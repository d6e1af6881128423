// The shapes, user primitives, colours, GPU state and matrices of scripts drawn on OpenGL through
// EGL with no display (Mesa's llvmpipe), compared with small golden PNGs in
// tests/graphics/golden. RUNNER_UPDATE_GOLDEN=1 writes them instead of comparing.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "runner/graphics/draw_builtins.h"
#include "runner/graphics/draw_primitives.h"
#include "runner/graphics/gl/egl_context.h"
#include "runner/graphics/gl/gl_device.h"
#include "runner/graphics/gpu_state_builtins.h"
#include "runner/graphics/graphics_builtin_support.h"
#include "runner/graphics/matrix_builtins.h"
#include "runner/graphics/matrix_store.h"
#include "runner/graphics/pixel_access.h"
#include "runner/graphics/render_state_manager.h"
#include "runner/graphics/render_target.h"
#include "runner/graphics/state_manager.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/textured_quad.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/graphics/view_2d.h"
#include "runner/script/memory/memory.h"
#include "tests/support/builtin_call.h"
#include "tests/support/gl_golden.h"
#include "tests/support/runtime_harness.h"

namespace {

// Draws shapes, primitives, blending and matrices on a 64 x 64 OpenGL frame, reads pixels back and
// checks telling ones by value, then in the golden tests the whole image. Some tests call the
// drawing functions directly, others go through Run, which calls a script routine by pointer.
// Drawing colours carry red in the low byte, so 0x0000FF is red, and Word packs pixels the same
// way. Pixels nothing has drawn on are expected to be 0x202020. SetUp puts back the shared colour,
// circle precision and matrices, so one test's settings do not reach the next.
class DrawGoldenTest : public test_support::GLGolden<64>, public BuiltinCaller {
protected:
    void SetUp() override {
        GLGolden::SetUp();
        if (IsSkipped()) return;
        runtime_.emplace(&clock_);
        Draw_ResetColour();
        // CirclesAndEllipses leaves the precision at 8, so 24 is set again here to keep the images
        // independent of test order.
        Draw_SetCirclePrecision(24);
        MatrixBuiltins_Reset();
    }
    void TearDown() override {
        Release();
        // TearDown also runs after a skipped SetUp, hence the check for a device before drawing
        // state is touched.
        if (device_) Draw_ResetColour();
        GLGolden::TearDown();
        runtime_.reset();
    }
    // Leaves alpha out, so a half-transparent and an opaque pixel of one colour compare equal:
    // bytes 255, 128, 0 give 0x0080FF whatever the fourth byte is.
    static uint32_t Word(const std::vector<uint8_t>& pixels, int x, int y) {
        const uint8_t* p = Pixel(pixels, x, y);
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    }
    // A built-in routine called with numbers, directly: the graphics table that names it is not
    // registered here.
    RValue Run(BuiltinRoutine routine, std::vector<RValue> args = {}) {
        // The result starts as undefined, so a routine that sets nothing still returns a valid
        // value. Run does not keep it for Release: a caller that gets an array back has to free
        // it.
        RValue result;
        result.InitUndefined();
        routine(result, nullptr, nullptr, int32_t(args.size()), args.data());
        return result;
    }

    // Declared before runtime_, which holds its address, so the clock is destroyed after the
    // harness.
    FakeClock clock_;
    std::optional<test_support::RuntimeHarness> runtime_;
};

TEST_F(DrawGoldenTest, LinesAndPoints) {
    Draw_SetColour(0xFFFFFF);
    Draw_Line(2, 2, 40, 2);  // on the edge between rows 2 and 3: this rasteriser takes row 2
    Draw_LineColour(2, 8, 60, 50, 0x0000FF, 0x00FF00);
    Draw_LineWidthColour(4, 40, 40, 60, 5, 0xFF0000, 0x00FFFF);
    Draw_PointColour(50, 10, 0x00FFFF);
    const auto pixels = Read();
    EXPECT_EQ(Word(pixels, 10, 2), 0xFFFFFFu);
    // Together with the check above, this pins the line to exactly one row.
    EXPECT_EQ(Word(pixels, 10, 3), 0x202020u);
    EXPECT_EQ(Word(pixels, 50, 10), 0x00FFFFu);
    // The blended line colours may round differently between rasterisers, so the image gets a
    // tolerance of 2 while the flat colours above must match exactly.
    ExpectGolden("draw_lines", pixels, 2);
}

TEST_F(DrawGoldenTest, RectanglesFilledOutlinedAndCornerColoured) {
    Draw_SetColour(0x00FF00);
    Draw_Rectangle(0, 0, 10, 10, false);
    Draw_SetColour(0xFFFFFF);
    Draw_Rectangle(20, 4, 40, 20, true);
    Draw_RectangleColour(4, 30, 60, 60, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, false);
    const auto pixels = Read();
    // The filled rectangle covers pixels 0 .. 10 in both directions and stops before 11.
    EXPECT_EQ(Word(pixels, 0, 0), 0x00FF00u);
    EXPECT_EQ(Word(pixels, 10, 10), 0x00FF00u);
    EXPECT_EQ(Word(pixels, 11, 5), 0x202020u);
    EXPECT_EQ(Word(pixels, 5, 11), 0x202020u);
    // The outline lights its corners and leaves its inside alone.
    EXPECT_EQ(Word(pixels, 41, 21), 0xFFFFFFu);
    EXPECT_EQ(Word(pixels, 30, 12), 0x202020u);
    ExpectGolden("draw_rectangles", pixels, 2);
}

TEST_F(DrawGoldenTest, CirclesAndEllipses) {
    Draw_SetColour(0xFFFF00);
    Draw_Circle(16, 16, 12, false);
    Draw_CircleColour(46, 16, 12, 0xFFFFFF, 0x0000FF, false);
    Draw_SetColour(0x00FF00);
    Draw_Ellipse(4, 36, 60, 60, true);
    // Applies only to shapes drawn after it: the outlined ellipse above keeps 24 and the filled
    // one below gets 8.
    Draw_SetCirclePrecision(8);
    Draw_Ellipse(20, 42, 44, 54, false);
    const auto pixels = Read();
    EXPECT_EQ(Word(pixels, 17, 17), 0xFFFF00u);
    // The first circle spans 4 to 28 in both directions, so (2, 2) lies outside even its bounding
    // box.
    EXPECT_EQ(Word(pixels, 2, 2), 0x202020u);
    ExpectGolden("draw_circles", pixels, 2);
}

TEST_F(DrawGoldenTest, TrianglesRoundRectanglesArrowsAndButtons) {
    Draw_TriangleColour(2, 2, 30, 2, 2, 30, 0x0000FF, 0x00FF00, 0xFF0000, false);
    Draw_SetColour(0xFFFFFF);
    Draw_Triangle(34, 2, 62, 2, 48, 28, true);
    Draw_RoundRectColour(2, 34, 30, 60, 10, 10, 0xFFFFFF, 0xFF8000, false);
    Draw_SetColour(0x00FFFF);
    Draw_RoundRect(34, 34, 62, 46, 6, 6, true);
    Draw_Arrow(34, 56, 60, 56, 8);
    const auto pixels = Read();
    EXPECT_EQ(Word(pixels, 60, 56), 0x00FFFFu);  // the head's tip
    ExpectGolden("draw_shapes", pixels, 2);
}

TEST_F(DrawGoldenTest, UserPrimitiveListsStripsAndFans) {
    // The -1 stands for no texture. Four strip vertices give two triangles, the second reusing the
    // last two corners of the first.
    Draw_PrimitiveBegin(kPrimTriangleStrip, -1);
    Draw_VertexColour(2, 2, 0x0000FF, 1);
    Draw_VertexColour(30, 2, 0x00FF00, 1);
    Draw_VertexColour(2, 30, 0xFF0000, 1);
    Draw_VertexColour(30, 30, 0xFFFFFF, 1);
    Draw_PrimitiveEnd();
    Draw_PrimitiveBegin(kPrimTriangleFan, -1);
    // Draw_Vertex takes no colour of its own and uses the current one, so the colour has to be set
    // before the vertices it is meant for.
    Draw_SetColour(0x00FFFF);
    // The first vertex is the fan's hub; the next three form its rim and give two triangles, the
    // upper half of a diamond.
    Draw_Vertex(48, 16);
    Draw_Vertex(62, 16);
    Draw_Vertex(48, 2);
    Draw_Vertex(34, 16);
    Draw_PrimitiveEnd();
    Draw_PrimitiveBegin(kPrimLineStrip, -1);
    Draw_SetColour(0xFFFFFF);
    // Half coordinates run through pixel centres, which avoids the choice between two rows that a
    // line on a pixel edge leaves open.
    Draw_Vertex(2.5f, 40.5f);
    Draw_Vertex(60.5f, 40.5f);
    Draw_Vertex(60.5f, 60.5f);
    Draw_PrimitiveEnd();
    Draw_PrimitiveBegin(kPrimPointList, -1);
    // The points stand at x = 4.5, 8.5 and so on to 32.5; the one for i = 1 is the pixel checked
    // at (8, 50).
    for (int i = 0; i < 8; ++i) Draw_VertexColour(4.5f + 4 * float(i), 50.5f, 0x00FF00, 1);
    Draw_PrimitiveEnd();
    const auto pixels = Read();
    EXPECT_EQ(Word(pixels, 8, 50), 0x00FF00u);
    EXPECT_EQ(Word(pixels, 30, 40), 0xFFFFFFu);
    ExpectGolden("draw_primitives", pixels, 2);
}

TEST_F(DrawGoldenTest, DrawAlphaBlendsAndClearAlphaWritesAlpha) {
    Draw_Clear(0x0000FF);  // red
    Run(F_DrawSetColour, {Num(0x00FF00)});
    Run(F_DrawSetAlpha, {Num(0.5)});
    Run(F_DrawRectangle, {Num(0), Num(0), Num(31), Num(63), Num(false)});
    const auto blended = Read();
    // Alpha 0.5 comes to about 127 of 255, so some 127 of green goes in and 128 of the red stays.
    EXPECT_NEAR(Pixel(blended, 10, 10)[0], 128, 1);
    EXPECT_NEAR(Pixel(blended, 10, 10)[1], 127, 1);
    EXPECT_EQ(Pixel(blended, 40, 10)[0], 255);
    ExpectGolden("draw_alpha", blended, 1);
    Run(F_DrawClearAlpha, {Num(0xFF0000), Num(0.25)});
    // Read again, since the earlier copy holds the frame from before the clear.
    const auto cleared = Read();
    EXPECT_EQ(Pixel(cleared, 5, 5)[2], 255);
    // 0.25 * 255 is 63.75, and the fraction is cut off rather than rounded.
    EXPECT_EQ(Pixel(cleared, 5, 5)[3], 63);
}

// Each state change must affect only the shapes drawn after it, so every shape sits on its own
// patch of the same dark red and is checked there.
TEST_F(DrawGoldenTest, BlendModesColourWriteAndAlphaTest) {
    Draw_Clear(0x000080);
    Run(F_GpuSetBlendmode, {Num(1)});  // add
    Draw_SetColour(0x008000);
    Draw_Rectangle(0, 0, 20, 20, false);
    Run(F_GpuSetBlendmode, {Num(3)});  // subtract: the target times one minus the source
    Draw_SetColour(0x000040);
    Draw_Rectangle(22, 0, 42, 20, false);
    Run(F_GpuSetBlendmode, {Num(0)});
    Run(F_GpuSetColourwriteenable, {Num(0), Num(1), Num(0), Num(1)});  // green only
    Draw_SetColour(0xFFFFFF);
    Draw_Rectangle(44, 0, 63, 20, false);
    Run(F_GpuSetColourwriteenable, {Num(1), Num(1), Num(1), Num(1)});
    // Alpha test: a half-transparent shape under a reference of 200 leaves nothing.
    Run(F_GpuSetAlphatestenable, {Num(true)});
    Run(F_GpuSetAlphatestref, {Num(200)});
    Draw_SetAlpha(0.5f);
    Draw_Rectangle(0, 30, 30, 60, false);
    Draw_SetAlpha(1);
    Draw_Rectangle(34, 30, 63, 60, false);
    Run(F_GpuSetAlphatestenable, {Num(false)});
    const auto pixels = Read();
    // Added: red 0x80 from the target and green 0x80 from the source.
    EXPECT_EQ(Word(pixels, 10, 10), 0x008080u);
    // Subtracted: 128 * (1 - 64 / 255) is about 96, which is 0x60.
    EXPECT_EQ(Word(pixels, 30, 10), 0x000060u);
    // White was drawn but only green was written, so red keeps the 0x80 of the clear.
    EXPECT_EQ(Word(pixels, 50, 10), 0x00FF80u);
    // Alpha of about 127 is under the reference of 200, so the clear colour stays; the opaque
    // shape at 255 passes.
    EXPECT_EQ(Word(pixels, 10, 40), 0x000080u);
    EXPECT_EQ(Word(pixels, 40, 40), 0xFFFFFFu);
    ExpectGolden("draw_gpu_state", pixels, 1);
}

TEST_F(DrawGoldenTest, AWorldMatrixSetByScriptMovesAndTurnsShapes) {
    // Moves by (32, 32) and turns 45 degrees about z at scale 1. The square's corner at (-11, -11)
    // is about 15.6 from the origin, so it ends up near (32, 16).
    RValue m = Run(F_MatrixBuild, {Num(32), Num(32), Num(0), Num(0), Num(0), Num(45), Num(1), Num(1), Num(1)});
    Run(F_MatrixSet, {Num(2), m});
    Draw_SetColour(0xFFFFFF);
    Draw_Rectangle(-11, -11, 9, 9, false);
    RValue id = Run(F_MatrixBuildIdentity);
    // Without the identity put back, the red square would land near (32, 32) instead of the
    // frame's corner.
    Run(F_MatrixSet, {Num(2), id});
    Draw_SetColour(0x0000FF);
    Draw_Rectangle(0, 0, 3, 3, false);
    const auto pixels = Read();
    EXPECT_EQ(Word(pixels, 32, 32), 0xFFFFFFu);
    EXPECT_EQ(Word(pixels, 32, 19), 0xFFFFFFu);  // a corner turned to the top
    // An unturned square would start at (21, 21) and cover this pixel, so it tells a turn from a
    // mere move.
    EXPECT_EQ(Word(pixels, 21, 21), 0x202020u);
    EXPECT_EQ(Word(pixels, 1, 1), 0x0000FFu);
    ExpectGolden("draw_matrices", pixels, 2);
    m.Free();
    id.Free();
}

TEST_F(DrawGoldenTest, PixelsReadBackFromTheTargetAndFromSurfaceTextures) {
    Draw_Clear(0x00FF00);
    RValue a = Run(F_DrawGetpixel, {Num(5), Num(5)});
    EXPECT_EQ(a.real, double(0x00FF00));
    RValue b = Run(F_DrawGetpixelExt, {Num(5), Num(5)});
    // The extended form adds alpha in the top byte, here 255 from the clear.
    EXPECT_EQ(b.real, double(0xFF00FF00u));
    RValue outside = Run(F_DrawGetpixel, {Num(500), Num(5)});
    EXPECT_EQ(outside.real, 0);

    DeviceTexture* surface = GR_Texture_Create(8, 8, 0, kCreateRenderTarget, kTexFormatRGBA8);
    ASSERT_NE(surface, nullptr);
    GR_Texture_Ensure(surface, -1);
    std::vector<uint8_t> block(4 * 4 * 4);
    for (size_t i = 0; i < block.size(); i += 4) block[i] = 200, block[i + 3] = 255;
    GR_Texture_WritePixels(block.data(), surface, 0, 0, 4, 4);
    // Read at (-2, -2): the block keeps its size, what lies outside the texture stays 0.
    uint8_t* read = GR_Texture_ReadPixels(surface, -2, -2, 4, 4);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read[0], 0);
    EXPECT_EQ(read[(1 * 4 + 1) * 4], 0);
    // Block position (2, 2) is texture position (0, 0), the first written pixel; (1, 1) above
    // falls at (-1, -1), outside.
    EXPECT_EQ(read[(2 * 4 + 2) * 4], 200);
    EXPECT_EQ(read[(3 * 4 + 3) * 4 + 3], 255);
    // The returned block belongs to the caller and goes back through MemoryManager.
    MemoryManager::Free(read);
    // x = 8 is just past the last column, so nothing overlaps and the answer is null instead of a
    // block of zeros.
    EXPECT_EQ(GR_Texture_ReadPixels(surface, 8, 0, 4, 4), nullptr);
    GR_Texture_Delete(surface);
}

}  // namespace
