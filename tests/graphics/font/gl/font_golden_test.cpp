// Text drawn on OpenGL through EGL with no display (Mesa's llvmpipe), compared with small golden
// PNGs in tests/graphics/font/golden. RUNNER_UPDATE_GOLDEN=1 writes them instead of comparing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/datafile/data_file.h"
#include "runner/graphics/device_frame.h"
#include "runner/graphics/draw_primitives.h"
#include "runner/graphics/gl/egl_context.h"
#include "runner/graphics/gl/gl_device.h"
#include "runner/graphics/matrix_store.h"
#include "runner/graphics/render_state_manager.h"
#include "runner/graphics/render_target.h"
#include "runner/graphics/state_manager.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/textured_quad.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/graphics/view_2d.h"
#include "tests/graphics/font/font_fixture.h"
#include "tests/support/gl_golden.h"

namespace font_test {
namespace font_golden_test {

// Each test draws into a 96-pixel-square frame, reads it back and hands the pixels to ExpectGolden
// under a name of its own. SetUp fixes the draw colour and blend mode so that no state left by
// another test reaches the picture; the test then loads a font, from a built image or with
// AddDejaVu, and makes it current before drawing.
class FontGoldenTest : public test_support::GLGolden<96> {
protected:
    void SetUp() override {
        GLGolden::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be checked again
        // before any drawing state is touched.
        if (IsSkipped()) return;
        Draw_SetColour(0xFFFFFF);  // text takes the draw colour
        RenderStateManager::SetBlendMode(0);
        Font_InitFreeType();
    }
    void TearDown() override {
        // TearDown runs after a skipped SetUp too; fonts and text state are released only if there
        // is a device, and before the base tears down.
        if (device_) {
            Text_ResetState();
            Font_DeleteAll();
            DataFile_Release();
        }
        GLGolden::TearDown();
    }
    // Only characters 32 to 127 are asked for, so texts drawn with this font should stay within
    // ASCII.
    void AddDejaVu(float size) {
        const int32_t index = Font_AddFile(kSans, size, false, false, 32, 127);
        ASSERT_GE(index, 0) << "DejaVu Sans is not installed";
        Text_SetFont(index);
    }

    // A member rather than a local, so the bytes the fonts were read from outlast their release in
    // TearDown.
    std::vector<uint8_t> image_;
};

TEST_F(FontGoldenTest, AChunkFontDrawsItsGlyphsFromTheSheet) {
    // A 64 x 16 sheet of three 8 x 10 glyphs: a block, a frame and a diagonal.
    std::vector<uint8_t> rgba(64 * 16 * 4, 0);
    auto set = [&](int x, int y) {
        uint8_t* p = &rgba[size_t(y * 64 + x) * 4];
        p[0] = p[1] = p[2] = p[3] = 255;
    };
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 8; ++x) {
            set(1 + x, 1 + y);
            // The glyphs start at x = 1, 11 and 21, matching FixedFont's 1 + i * (advance + 2) for
            // an advance of 8.
            if (x == 0 || y == 0 || x == 7 || y == 9) set(11 + x, 1 + y);
            // Integer division spreads 8 columns over 10 rows: rows 0 to 9 ink columns 0, 0, 1, 2,
            // 3, 4, 4, 5, 6, 7.
            if (x == y * 8 / 10) set(21 + x, 1 + y);
        }
    // The sheet must become texture 0, since FontImage's page entry points at page 0.
    ASSERT_EQ(Texture_CreateFromPixels(64, 16, rgba.data(), uint32_t(rgba.size()), kTexFormatRGBA8), 0);
    FontRecord f = FixedFont("ABC", 8, 10);
    f.hasPage = true;
    f.glyphs[0].shift = f.glyphs[1].shift = f.glyphs[2].shift = 10;
    image_ = FontImage({f}, 17, 64, 16);
    ASSERT_TRUE(LoadFonts(image_));
    Text_SetFont(0);
    Text_Draw(4, 4, "ABC\nCBA", -1, -1);
    Text_DrawTransformed(4, 40, "ABC", -1, -1, 2, 2, 0);
    Text_DrawColour(50, 70, "AAAA", -1, -1, 0x0000FF, 0xFF0000, 0xFF0000, 0x0000FF, 1);
    const auto pixels = Read();
    // Pixel (6, 8) lies inside the solid "A" drawn from (4, 4).
    const uint8_t* block = &pixels[size_t(8 * kSize + 6) * 4];
    EXPECT_EQ(block[0], 255);
    ExpectGolden("chunk_font", pixels, 0);
}

TEST_F(FontGoldenTest, DejaVuLinesAlignLeftCentreAndRight) {
    AddDejaVu(9);
    for (int32_t align = 0; align < 3; ++align) {
        Text_SetHAlign(align);
        // The anchors are 2 pixels in from the left edge, the middle of the frame and 2 pixels in
        // from the right edge.
        Text_Draw(align == 0 ? 2 : align == 1 ? 48 : 94, 4 + 20 * align, "Text", -1, -1);
    }
    Text_SetHAlign(1);
    Text_SetVAlign(2);
    Text_Draw(48, 94, "Ag\nbottom", -1, -1);
    ExpectGolden("dejavu_align", Read(), 0);
}

TEST_F(FontGoldenTest, DejaVuWrapsAtTheWidth) {
    AddDejaVu(8);
    // Wrapped at 90 from x = 2, lines end by x = 92, inside the frame.
    Text_Draw(2, 2, "The quick brown fox jumps over the lazy dog", -1, 90);
    ExpectGolden("dejavu_wrap", Read(), 0);
}

TEST_F(FontGoldenTest, DejaVuInColourScaledAndTurned) {
    AddDejaVu(10);
    // Colours hold red in the low byte, so 0x0000FF is red and 0xFF0000 blue.
    Text_DrawColour(2, 2, "Colour", -1, -1, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 1);
    Text_DrawTransformed(2, 22, "Big", -1, -1, 2, 2, 0);
    Text_DrawTransformedColour(60, 90, "Up", -1, -1, 1.5f, 1.5f, 90, 0x00FFFF, 0x00FFFF, 0xFF00FF, 0xFF00FF, 1);
    Text_DrawTransformed(30, 80, "Tilt", -1, -1, 1, 1, 30);
    ExpectGolden("dejavu_colour_scale", Read(), 0);
}

}  // namespace font_golden_test
}  // namespace font_test
