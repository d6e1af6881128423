// PNG writing: what is written decodes to the same pixels, alpha untouched, and nothing is
// written without a save-area path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "runner/graphics/image_decode.h"
#include "runner/graphics/png_write.h"

namespace png_write_test {

// Gives an empty vector when decoding fails, which cannot equal the pixels a test expects. The
// decoder's buffer is held with Image_FreePixels as its deleter, so it is released on every return
// after the bytes have been copied out.
std::vector<uint8_t> Decode(const std::string& bytes, int32_t* w, int32_t* h) {
    std::unique_ptr<uint8_t, void (*)(uint8_t*)> pixels(
        PNG_Decode(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()), w, h), Image_FreePixels);
    if (!pixels) return {};
    return std::vector<uint8_t>(pixels.get(), pixels.get() + size_t(*w) * size_t(*h) * 4);
}

TEST(PngWrite, EncodedPixelsDecodeUnchanged) {
    const struct {
        int32_t w, h;
    } sizes[] = {{1, 1}, {3, 2}, {17, 5}};
    for (const auto& s : sizes) {
        std::vector<uint8_t> pixels(size_t(s.w) * size_t(s.h) * 4);
        // The bytes wrap at 256, so neighbouring channels differ: the first pixel's alpha is 3 *
        // 37 + 11 = 122 and the second's is 270 - 256 = 14. A writer that multiplied colour by
        // alpha or forced alpha to 255 would fail.
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 37 + 11);  // alpha varies too
        std::string bytes;
        ASSERT_TRUE(PNG_EncodeRGBA(pixels.data(), s.w, s.h, bytes));
        // An 8-bit RGBA image: colour type 6 in the header.
        ASSERT_GT(bytes.size(), 26u);
        // The PNG signature takes 8 bytes, the chunk's length and type 8 more, and width and
        // height another 8. Bit depth is therefore byte 24 and colour type byte 25.
        EXPECT_EQ(uint8_t(bytes[24]), 8);
        EXPECT_EQ(uint8_t(bytes[25]), 6);
        int32_t w = 0, h = 0;
        EXPECT_EQ(Decode(bytes, &w, &h), pixels) << s.w << "x" << s.h;
        EXPECT_EQ(w, s.w);
        EXPECT_EQ(h, s.h);
    }
}

// The service lambdas capture nothing, so they reach the test through these statics. An empty
// resolved makes the resolver refuse every name; otherwise it is the prefix put before the name.
struct Written {
    static inline std::string path, bytes;
    static inline std::string resolved;
};

TEST(PngWrite, GoesOnlyWhereTheSaveAreaSays) {
    const uint8_t pixel[4] = {1, 2, 3, 4};
    g_PngWriteServices = PngWriteServices{};
    EXPECT_FALSE(write_png_file("shot.png", pixel, 1, 1));  // no resolver: nothing written
    g_PngWriteServices.savePath = [](const char* name) { return Written::resolved.empty() ? "" : Written::resolved + name; };
    g_PngWriteServices.writeAtomic = [](const std::string& path, const void* bytes, size_t length) {
        Written::path = path;
        Written::bytes.assign(static_cast<const char*>(bytes), length);
        return true;
    };
    Written::resolved = "";
    EXPECT_FALSE(write_png_file("../outside.png", pixel, 1, 1));  // refused by the resolver
    // path is still empty, which shows that the write hook was not called for the refused name.
    EXPECT_TRUE(Written::path.empty());
    Written::resolved = "/save/";
    // The resolver would now answer "/save/" even for an empty name, and the write hook reports
    // success, so this refusal and the next, for a zero width, must come from write_png_file
    // itself.
    EXPECT_FALSE(write_png_file("", pixel, 1, 1));
    EXPECT_FALSE(write_png_file("empty.png", pixel, 0, 1));
    ASSERT_TRUE(write_png_file("sub/shot.png", pixel, 1, 1));
    EXPECT_EQ(Written::path, "/save/sub/shot.png");
    int32_t w = 0, h = 0;
    EXPECT_EQ(Decode(Written::bytes, &w, &h), (std::vector<uint8_t>{1, 2, 3, 4}));
    // The services are global, so the hooks are taken out again before other tests run.
    g_PngWriteServices = PngWriteServices{};
}

}  // namespace png_write_test
