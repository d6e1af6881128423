// Reading rectangles of textures back and writing pixels into them, clipped on both sides of
// each axis, on the recording device (the textures' own copies of their pixels).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "runner/graphics/pixel_access.h"
#include "runner/script/memory/memory.h"
#include "tests/graphics/graphics_fixture.h"

namespace pixel_access_test {

// A rectangle's extent along one axis is cut against a texture of the given length. For x = -2, w
// = 4 and length 8 the span runs from -2 to 2, of which 0 and 1 lie inside, so the result is 2.
// The INT32_MAX and INT32_MIN rows need a calculation that does not wrap when x and w are
// combined.
TEST(PixelsClippedExtent, ClipsBothSidesAndNeverOverflows) {
    struct Case {
        int32_t x, w, length, expected;
    };
    const Case cases[] = {
        {0, 4, 8, 4},     {-2, 4, 8, 2},  {6, 4, 8, 2},          {-2, 12, 8, 8},  // both sides at once
        {8, 4, 8, 0},     {-4, 4, 8, 0},  {INT32_MAX, 4, 8, 0},
        {4, INT32_MAX, 8, 4},            {INT32_MIN, 4, 8, 0},
    };
    // A miss only has to come out as zero or less, because the clamp turns a negative extent into
    // 0 before the comparison.
    for (const Case& c : cases)
        EXPECT_EQ(std::max(Pixels_ClippedExtent(c.x, c.w, c.length), 0), c.expected) << c.x << " " << c.w;
}

class PixelAccessTest : public GraphicsTest {
protected:
    // 8 x 8 texels whose red byte is y * 8 + x and alpha 255.
    DeviceTexture* Numbered() {
        std::vector<uint8_t> pixels(8 * 8 * 4);
        // Each texel has its own red value, so a misplaced read shows up as a wrong number. Alpha
        // is 255 everywhere, so an alpha of 0 in a block marks a texel that lies outside the
        // texture.
        for (int i = 0; i < 64; ++i) pixels[size_t(i) * 4] = uint8_t(i), pixels[size_t(i) * 4 + 3] = 255;
        return GR_Texture_CreateFromPixels(pixels.data(), uint32_t(pixels.size()), 8, 8, nullptr, kTexFormatRGBA8);
    }
};

TEST_F(PixelAccessTest, AReadPastTheCornerKeepsItsSizeWithZerosOutside) {
    DeviceTexture* t = Numbered();
    uint8_t* block = GR_Texture_ReadPixels(t, -2, -2, 4, 4);
    ASSERT_NE(block, nullptr);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // The read starts at (-2, -2), so block texel (x, y) is texture texel (x - 2, y - 2):
            // block (3, 3) is texture (1, 1), red 9.
            const uint8_t* p = block + (y * 4 + x) * 4;
            if (x < 2 || y < 2) {
                EXPECT_EQ(p[3], 0) << x << "," << y;
            } else {
                EXPECT_EQ(p[0], (y - 2) * 8 + (x - 2)) << x << "," << y;
            }
        }
    // The block belongs to the caller and goes back through MemoryManager.
    MemoryManager::Free(block);
    // This covers columns -1 to 8 and rows 6 to 9. Block row 0, column 1 is therefore texture (0,
    // 6), red 48, and row 1, column 8 is the last texel, red 63. Column 9 and row 2 are already
    // outside.
    uint8_t* wide = GR_Texture_ReadPixels(t, -1, 6, 10, 4);  // clipped left, right and bottom
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide[(0 * 10 + 1) * 4], 48);
    EXPECT_EQ(wide[(1 * 10 + 8) * 4], 63);
    EXPECT_EQ(wide[(1 * 10 + 9) * 4 + 3], 0);
    EXPECT_EQ(wide[(2 * 10 + 1) * 4 + 3], 0);
    MemoryManager::Free(wide);
    // Both rectangles touch an edge without sharing a texel (8 is one past the last column, and -2
    // + 2 ends at 0). Such a read gives null instead of a block of zeros.
    EXPECT_EQ(GR_Texture_ReadPixels(t, 8, 0, 2, 2), nullptr);
    EXPECT_EQ(GR_Texture_ReadPixels(t, -2, 0, 2, 2), nullptr);
    GR_Texture_Delete(t);
}

TEST_F(PixelAccessTest, AWritePastTheEdgesLandsOnlyInside) {
    DeviceTexture* t = Numbered();
    std::vector<uint8_t> block(4 * 4 * 4);
    // Red values from 200 up cannot be confused with the texture's own 0 to 63.
    for (int i = 0; i < 16; ++i) block[size_t(i) * 4] = uint8_t(200 + i), block[size_t(i) * 4 + 3] = 255;
    GR_Texture_WritePixels(block.data(), t, 6, -2, 4, 4);
    uint8_t* back = GR_Texture_ReadPixels(t, 0, 0, 8, 8);
    ASSERT_NE(back, nullptr);
    // Source row 2, columns 0 and 1 land at (6, 0) and (7, 0); the rest stays.
    EXPECT_EQ(back[(0 * 8 + 6) * 4], 208);
    EXPECT_EQ(back[(0 * 8 + 7) * 4], 209);
    EXPECT_EQ(back[(1 * 8 + 6) * 4], 212);
    EXPECT_EQ(back[(2 * 8 + 6) * 4], 22);
    EXPECT_EQ(back[(0 * 8 + 5) * 4], 5);
    MemoryManager::Free(back);
    GR_Texture_Delete(t);
}

TEST_F(PixelAccessTest, RenderableFormats) {
    for (int32_t f : {6, 9, 10, 12, 13, 14, 15}) EXPECT_TRUE(GR_D3D_CheckRenderTargetFormat(f)) << f;
    // 11 is refused although 10 and 12 are accepted, so a plain range check would not do.
    for (int32_t f : {0, 11, 16}) EXPECT_FALSE(GR_D3D_CheckRenderTargetFormat(f)) << f;
}

}  // namespace pixel_access_test
