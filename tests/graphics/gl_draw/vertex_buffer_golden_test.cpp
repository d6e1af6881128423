// User vertex buffers drawn on OpenGL through EGL with no display (Mesa's llvmpipe): submitted
// through the batch and frozen, plain and textured, compared with a small golden PNG in
// tests/graphics/golden. RUNNER_UPDATE_GOLDEN=1 writes it instead of comparing.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "runner/graphics/vertex_buffer.h"
#include "runner/graphics/vertex_buffer_builtins.h"
#include "runner/graphics/vertex_format.h"
#include "runner/graphics/vertex_format_builtins.h"
#include "runner/script/registry/function_registry.h"
#include "tests/support/builtin_call.h"
#include "tests/support/gl_golden.h"
#include "tests/support/runtime_harness.h"

namespace vertex_buffer_golden_test {

// Builds vertex formats and buffers through the script built-ins, submits them in the four
// quarters of a 64 x 64 frame and checks pixels by value and against a golden image. Format and
// Buffer run the begin, add and end calls in the order the built-ins need, and the test then
// submits a buffer as it is or freezes it first. The built-ins are called by name, so SetUp
// creates the function table before registering them. Formats and buffers are global, so they are
// deleted before and after the test.
class VertexBufferGoldenTest : public test_support::GLGolden<64>, public BuiltinCaller {
protected:
    void SetUp() override {
        GLGolden::SetUp();
        if (IsSkipped()) return;
        runtime_.emplace(&clock_);
        table_.emplace();
        VertexFormat_DeleteAll();
        VertexBuffer_DeleteAll();
        VertexFormat_RegisterFunctions();
        VertexBuffer_RegisterFunctions();
    }
    void TearDown() override {
        // Nothing was registered or created if SetUp skipped, so the clean-up depends on the
        // device.
        if (device_) {
            Release();
            VertexBuffer_DeleteAll();
            VertexFormat_DeleteAll();
        }
        GLGolden::TearDown();
        table_.reset();
        runtime_.reset();
    }
    // The order of the names is the order of the elements in a vertex, which Buffer has to follow.
    RValue Format(const std::vector<const char*>& adds) {
        Call("vertex_format_begin", {});
        for (const char* add : adds) Call(add, {});
        return Call("vertex_format_end", {});
    }
    struct Vertex {
        float x, y;
        uint32_t colour;
        // The defaults let untextured vertices be listed with position and colour only.
        float u = 0, v = 0;
    };
    // Writes position, colour and, if textured, texture coordinates for each vertex. The flag has
    // to agree with the format, or the data would not match its layout. The buffer is left for
    // VertexBuffer_DeleteAll to free.
    RValue Buffer(const RValue& format, const std::vector<Vertex>& vertices, bool textured) {
        RValue vb = Call("vertex_create_buffer", {});
        Call("vertex_begin", {vb, format});
        for (const Vertex& v : vertices) {
            Call("vertex_position", {vb, Num(v.x), Num(v.y)});
            Call("vertex_colour", {vb, Num(v.colour), Num(1)});
            if (textured) Call("vertex_texcoord", {vb, Num(v.u), Num(v.v)});
        }
        Call("vertex_end", {vb});
        return vb;
    }

    FakeClock clock_;
    std::optional<test_support::RuntimeHarness> runtime_;
    std::optional<FunctionTableScope> table_;
};

TEST_F(VertexBufferGoldenTest, BatchedFrozenAndTexturedBuffers) {
    const RValue plain = Format({"vertex_format_add_position", "vertex_format_add_colour"});
    const RValue textured =
        Format({"vertex_format_add_position", "vertex_format_add_colour", "vertex_format_add_texcoord"});
    // Top left: a quad of two triangles with a colour per corner, through the batch.
    const uint32_t red = 0x0000FF, green = 0x00FF00, blue = 0xFF0000, white = 0xFFFFFF;
    // A triangle list shares no vertices, so the two corners on the diagonal, (4, 4) and (28, 28),
    // are given twice.
    RValue quad = Buffer(plain, {{4, 4, red}, {28, 4, green}, {28, 28, blue}, {28, 28, blue}, {4, 28, white}, {4, 4, red}},
                         false);
    Call("vertex_submit", {quad, Num(kPrimTriangleList), Num(-1)});
    // Top right: a yellow strip, frozen.
    RValue strip = Buffer(plain, {{36, 4, 0x00FFFF}, {60, 4, 0x00FFFF}, {36, 28, 0x00FFFF}, {60, 28, 0x00FFFF}}, false);
    // Freezing comes after vertex_end, which Buffer has already called, and answers 0 on success.
    ASSERT_EQ(Call("vertex_freeze", {strip}).real, 0);
    Call("vertex_submit", {strip, Num(kPrimTriangleStrip), Num(-1)});
    // Bottom left: the quadrant page on a frozen list.
    const int32_t page = MakeQuadrantPage();
    // Texture coordinates 0 to 1 stretch the whole page over 24 x 24 pixels, so each quadrant
    // covers 12 x 12.
    RValue image = Buffer(textured,
                          {{4, 36, white, 0, 0}, {28, 36, white, 1, 0}, {28, 60, white, 1, 1}, {28, 60, white, 1, 1},
                           {4, 60, white, 0, 1}, {4, 36, white, 0, 0}},
                          true);
    ASSERT_EQ(Call("vertex_freeze", {image}).real, 0);
    Call("vertex_submit", {image, Num(kPrimTriangleList), Num(page)});
    // Bottom right: a cyan fan through the batch.
    RValue fan = Buffer(plain, {{48, 48, 0xFFFF00}, {36, 36, 0xFFFF00}, {60, 36, 0xFFFF00}, {60, 60, 0xFFFF00},
                                {36, 60, 0xFFFF00}, {36, 36, 0xFFFF00}},
                        false);
    Call("vertex_submit", {fan, Num(kPrimTriangleFan), Num(-1)});

    const auto pixels = Read();
    // Packs red at the top, the reverse of the drawing colours: the strip drawn with 0x00FFFF
    // reads as 0xFFFF00 here, and the fan the other way round.
    const auto rgb = [&](int x, int y) {
        const uint8_t* p = Pixel(pixels, x, y);
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    };
    const uint8_t* corner = Pixel(pixels, 6, 5);  // by the red corner of the first triangle
    // At the centre of (6, 5) the red corner weighs about 0.9, so red is near 228 and green near
    // 11; bounds are used because the colours are interpolated.
    EXPECT_GT(corner[0], 200);
    EXPECT_LT(corner[1], 40);
    EXPECT_EQ(rgb(48, 16), 0xFFFF00u);
    EXPECT_EQ(rgb(8, 40), 0xFF0000u);
    EXPECT_EQ(rgb(24, 40), 0x00FF00u);
    EXPECT_EQ(rgb(8, 56), 0x0000FFu);
    EXPECT_EQ(rgb(48, 48), 0x00FFFFu);
    // The gap between the four shapes keeps the clear colour.
    EXPECT_EQ(rgb(32, 32), 0x202020u);
    ExpectGolden("vertex_buffers", pixels, 2);
}

}  // namespace vertex_buffer_golden_test
