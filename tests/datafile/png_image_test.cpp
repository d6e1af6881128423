// Texture pages made in code by data-file writers read back through the runner's PNG decoder,
// pixel for pixel.
#include "tools/datafile/png_image.h"

#include <gtest/gtest.h>

#include <vector>

#include "runner/graphics/image_decode.h"

namespace {

TEST(PngImage, PixelsComeBackThroughTheDecoder) {
    struct Case {
        int32_t width, height;
    };
    for (const Case c : {Case{1, 1}, Case{3, 2}, Case{17, 5}}) {
        std::vector<uint8_t> rgba(size_t(c.width) * size_t(c.height) * 4);
        for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(i * 37 + 11);  // alpha varies too
        const std::vector<uint8_t> png = PngImage(rgba.data(), c.width, c.height);
        ASSERT_FALSE(png.empty());
        int32_t w = 0, h = 0;
        uint8_t* pixels = PNG_Decode(png.data(), uint32_t(png.size()), &w, &h);
        ASSERT_NE(pixels, nullptr) << c.width << "x" << c.height;
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + rgba.size()), rgba) << c.width << "x" << c.height;
        Image_FreePixels(pixels);
    }
    EXPECT_TRUE(PngImage(nullptr, 0, 4).empty());
}

}  // namespace
