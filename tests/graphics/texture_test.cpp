/*
 * Checks texture creation, decoding, mip building, surface copies, render target binding and
 * clears by making calls and then reading what the fixture's device recorded and what was printed
 * to the console. Decoding and pixel work are separate steps: Texture_DecodeImage returns a
 * texture once the image's kind and size are settled, and GR_Texture_Prepare or GR_Texture_Ensure
 * later gives it a gpu object, so several tests expect a valid texture whose gpu stays null. The
 * two tests that run out of memory do so in a child process, because a limit on the address space
 * would harm the tests after them.
 */
#include <new>
#include <vector>

#include "runner/graphics/image_decode.h"
#include "runner/graphics/texture_page.h"
#include "runner/platform/sanitizers.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/graphics/image_fixtures.h"
#include "tests/support/address_space.h"

namespace {

using TextureTest = GraphicsTest;
using image_fixtures::Bytes;

// Builds a 16-byte header, the tag and three 32-bit words, followed by filler pixels. The pixel
// count is passed separately and not worked out from width and height, so a caller can make a
// header that promises more than the blob holds.
Bytes Raw(uint32_t width, uint32_t height, uint32_t kind, size_t pixelBytes) {
    Bytes blob = {'R', 'A', 'W', ' '};
    // Each word goes out lowest byte first: 1000, which is 0x3E8, becomes E8 03 00 00.
    for (uint32_t v : {width, height, kind})
        for (int i = 0; i < 4; ++i) blob.push_back(uint8_t(v >> (8 * i)));
    blob.resize(16 + pixelBytes, 0x5A);
    return blob;
}

TEST_F(TextureTest, SizeLimitIsFixedAndLoggedNotFatal) {
    platform_test::ConsoleCapture console;
    // Puts the device's own limit far above both sides, so the refusal of 16385 can only come from
    // the fixed limit of 16384.
    device.maxTextureSize = 1 << 20;
    for (int32_t side : {16384, 16385}) {
        // At one bit per pixel a row is rounded up to whole bytes: 16384 pixels take 2048 bytes
        // and 16385 take 2049.
        const Bytes png = image_fixtures::Png(uint32_t(side), 1, PNG_COLOR_TYPE_GRAY, 1, {Bytes(size_t(side + 7) / 8, 0)});
        TextureImageInfo info;
        DeviceTexture* t = Texture_DecodeImage(png.data(), uint32_t(png.size()), &info, kTexFormatRGBA8, true);
        ASSERT_NE(t, nullptr);
        GR_Texture_Prepare(t);
        EXPECT_EQ(t->gpu != nullptr, side == 16384) << side;
        GR_Texture_Prepare(t);  // tried again, said once
    }
    // The first and last match being at the same place means the message was not repeated. That
    // would also hold with no match at all, so the next check proves it was printed.
    EXPECT_EQ(console.Text().find("Attempting"), console.Text().rfind("Attempting"));
    EXPECT_NE(console.Text().find("Attempting to create a texture of size 16385 x 1 in SetupD3DTexture, this is bigger "
                                  "than the maximum allowable dimension (16384)\n"),
              std::string::npos);
}

TEST_F(TextureTest, PixelTexturesAreClampedToTheDeviceButTargetsAreNot) {
    device.maxTextureSize = 8192;
    DeviceTexture* plain = GR_Texture_Create(10000, 20, 0, 0, kTexFormatRGBA8);
    EXPECT_EQ(plain->width, 8192);
    DeviceTexture* target = GR_Texture_Create(10000, 20, 0, kCreateRenderTarget, kTexFormatRGBA8);
    EXPECT_EQ(target->width, 10000);
    // A render target gets no pixel memory on the CPU side, so code that writes to pixels must not
    // be handed one.
    EXPECT_EQ(target->pixels, nullptr);
}

// A texture whose pixels memory cannot hold (here under a limit on the address space, in a fresh
// copy of this program) is not made, where one was made holding no pixels and drew nothing.
TEST_F(TextureTest, ATextureWhosePixelsDoNotFitIsNotMade) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no address-space limit to set";
#else
    // The style is a global flag of the test library, so it is saved here and put back at the end
    // for later tests.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // These 64 MiB are allocated before the limit is set, so the failure under test is the
    // texture's own memory and not this source buffer.
    const Bytes pixels(size_t(4096) * 4096 * 4, 0);
    EXPECT_EXIT(
        {
            test_support::LimitAddressSpace(size_t(32) << 20);
            const int32_t page = Texture_CreateFromPixels(4096, 4096, pixels.data(), uint32_t(pixels.size()), kTexFormatRGBA8);
            std::_Exit(page == -1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
#endif
}

// A page whose image memory cannot hold (its 64 MiB of pixels under a limit on the address space,
// in a fresh copy of this program) says why in one line, libpng nothing of its own, and ends the
// game for want of memory (std::bad_alloc): it was drawn as nothing and tried again at each draw,
// and the game played on with its art missing. A damaged one is still tried again, said once.
TEST_F(TextureTest, AnImageThatMemoryCannotHoldSaysSoInOneLineAndEndsTheGame) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no address-space limit to set";
#else
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The rows come to 2 MiB at one bit per pixel but grow to 4096 x 4096 x 4 bytes, 64 MiB, as
    // RGBA8, which is what overruns the limit.
    const Bytes png = image_fixtures::Png(4096, 4096, PNG_COLOR_TYPE_GRAY, 1, std::vector<Bytes>(4096, Bytes(512, 0)));
    // The parent sees only the child's exit code, so each condition is folded into it: 0 when all
    // hold, 1 otherwise. The captures are made inside the block because the output to be read is
    // the child's.
    EXPECT_EXIT(
        {
            platform_test::ConsoleCapture console;
            ::testing::internal::CaptureStderr();
            TextureImageInfo info;
            DeviceTexture* t = Texture_DecodeImage(png.data(), uint32_t(png.size()), &info, kTexFormatRGBA8, true);
            test_support::LimitAddressSpace(size_t(32) << 20);
            bool ended = false;
            try {
                // The header was read before the limit was set, so only the decoding of pixels
                // runs short of memory.
                GR_Texture_Prepare(t);
            } catch (const std::bad_alloc&) {
                ended = true;
            }
            const std::string stderrText = ::testing::internal::GetCapturedStderr();
            std::_Exit(ended && t && !t->gpu && console.Text() == "ReadPNG :: a PNG error occured: out of memory\n" &&
                                 stderrText.find("libpng") == std::string::npos
                         ? 0
                         : 1);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
#endif
    platform_test::ConsoleCapture console;
    Bytes damaged = image_fixtures::Png(16, 16, PNG_COLOR_TYPE_GRAY, 8, std::vector<Bytes>(16, Bytes(16, 0)));
    // A PNG ends with a 12-byte end chunk, preceded by the 4-byte checksum of the chunk before it,
    // so 20 bytes from the end lands in that chunk's data. The XOR with 0xFF is sure to change the
    // byte.
    damaged[damaged.size() - 20] ^= 0xFF;  // in the image data: its size is read, its pixels are not
    TextureImageInfo info;
    DeviceTexture* t = Texture_DecodeImage(damaged.data(), uint32_t(damaged.size()), &info, kTexFormatRGBA8, true);
    ASSERT_NE(t, nullptr);
    // With gpu still null each call decodes again, and unlike the lack of memory above, damage
    // must not throw.
    for (int draw = 0; draw < 3; ++draw) EXPECT_NO_THROW(GR_Texture_Prepare(t));
    EXPECT_EQ(t->gpu, nullptr);
    EXPECT_EQ(console.Text().find("ReadPNG"), console.Text().rfind("ReadPNG")) << console.Text();
}

TEST_F(TextureTest, MipChainsAreBuiltOnTheCpu) {
    struct Case {
        int32_t width, height, maxMip, mode;
        uint32_t flags;
        int32_t levels;
    };
    // A full chain follows the longer side: 256 halves eight times to reach 1, giving 9 levels. A
    // maxMip of 3 allows three levels below the base, so 4. Mode 0 gives no mips, and mode 2 gives
    // them only to a texture created with kCreateMipmapped.
    const Case cases[] = {{256, 64, 0, 1, 0, 9}, {256, 64, 3, 1, 0, 4}, {256, 64, 0, 0, 0, 1},
                          {256, 64, 0, 2, 0, 1}, {256, 64, 0, 2, kCreateMipmapped, 9}};
    for (const Case& c : cases) {
        DeviceTexture* t = GR_Texture_Create(c.width, c.height, c.maxMip, c.flags, kTexFormatRGBA8);
        GR_Texture_Ensure(t, c.mode);
        ASSERT_NE(t->gpu, nullptr);
        EXPECT_EQ(t->gpu->levels, c.levels) << c.maxMip << " " << c.mode;
    }
    // A 4 x 1 level halves into the averages of pixels 0-1 and 2-3.
    DeviceTexture* row = GR_Texture_Create(4, 1, 0, 0, kTexFormatRGBA8);
    // The odd 201 pins the rounding: (100 + 201) / 2 is 150.5 and must come out as 150, while (10
    // + 20) / 2 is exactly 15.
    const uint8_t pixels[16] = {10, 0, 0, 255, 20, 0, 0, 255, 100, 0, 0, 0, 201, 0, 0, 0};
    ASSERT_TRUE(Graphics::CopySurface(row, 4, 1, pixels, 16, kTexFormatRGBA8));
    // Forgets earlier uploads so that the index equals the mip level: 4 x 1, 2 x 1 and 1 x 1 make
    // the three expected.
    device.uploads.clear();
    GR_Texture_Ensure(row, 1);
    ASSERT_EQ(device.uploads.size(), 3u);
    EXPECT_EQ(device.uploads[1].width, 2);
    EXPECT_EQ(device.uploads[1].rgba, (Bytes{15, 0, 0, 255, 150, 0, 0, 0}));
    // Switching the mode to 0 makes it again without mips; an R32F texture is never mipped.
    GR_Texture_Ensure(row, 0);
    EXPECT_EQ(row->gpu->levels, 1);
}

TEST_F(TextureTest, CopySurfaceFillsOneEdgePixelForFiltering) {
    DeviceTexture* t = GR_Texture_Create(128, 64, 0, 0, kTexFormatRGBA8);
    // A known fill shows which pixels the copy leaves alone. The texture is larger than the 100 x
    // 50 image, so there is room for the extra column and row.
    std::memset(t->pixels, 0x11, 128 * 64 * 4);
    std::vector<uint8_t> image(100 * 50 * 4);
    // Each pixel stores its column in red and its row in green, so a value read back tells where
    // it came from: pixel 799 holds 99 and 7.
    for (size_t i = 0; i < image.size(); i += 4) {
        const size_t pixel = i / 4;
        image[i] = uint8_t(pixel % 100);
        image[i + 1] = uint8_t(pixel / 100);
    }
    ASSERT_TRUE(Graphics::CopySurface(t, 100, 50, image.data(), uint32_t(image.size()), kTexFormatRGBA8));
    // Rows are stepped by the texture's width of 128, not the image's 100, so (100, 7) starts at
    // byte (7 x 128 + 100) x 4 = 3984.
    auto at = [&](int x, int y) { return t->pixels + (size_t(y) * 128 + size_t(x)) * 4; };
    EXPECT_EQ(at(100, 7)[0], 99);  // column 100 repeats the row's last pixel
    EXPECT_EQ(at(100, 7)[1], 7);
    EXPECT_EQ(at(3, 50)[1], 49);   // row 50 repeats the last row
    EXPECT_EQ(at(100, 50)[0], 99);
    EXPECT_EQ(at(100, 50)[1], 49);
    EXPECT_EQ(at(101, 7)[0], 0x11);  // the rest untouched
    EXPECT_EQ(at(3, 51)[0], 0x11);
    platform_test::ConsoleCapture console;
    // One byte short of the 20000 needed is refused. The next call has enough bytes but another
    // format, so each failure has a single cause.
    EXPECT_FALSE(Graphics::CopySurface(t, 100, 50, image.data(), uint32_t(image.size() - 1), kTexFormatRGBA8));
    EXPECT_FALSE(Graphics::CopySurface(t, 100, 50, image.data(), uint32_t(image.size()), kTexFormatR8));
    EXPECT_EQ(console.Text(),
              "Graphics::CopySurface - source buffer does not have enough data for specified width/height\n"
              "Graphics::CopySurface - source buffer does not match format of destination texture\n");
}

TEST_F(TextureTest, BlobKindsAndForgedRawHeaders) {
    TextureImageInfo info;
    // Six pixels of two bytes each make 12. The format passed to the decoder is 0, so RGBA4 has to
    // come from the header's kind of 1.
    const Bytes rgba4 = Raw(3, 2, 1, 12);
    DeviceTexture* t = Texture_DecodeImage(rgba4.data(), uint32_t(rgba4.size()), &info, 0, true);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->format, kTexFormatRGBA4);
    EXPECT_EQ(info.width, 3);
    GR_Texture_Prepare(t);
    ASSERT_NE(t->gpu, nullptr);
    EXPECT_EQ(device.uploads.back().rgba[3], 0x55);  // alpha nibble 5 of 0x5A5A
    // The first header claims a million pixels over 64 bytes. In the second, width times height
    // wraps to 1 in 32 bits, so a wrapped product would seem to fit. The third is one byte short
    // of 4 x 4 x 2 = 32, and the last ends inside the header.
    const Bytes forged[] = {Raw(1000, 1000, 0, 64), Raw(0xFFFFFFFF, 0xFFFFFFFF, 0, 64), Raw(4, 4, 1, 31),
                            Bytes{'R', 'A', 'W', ' ', 1, 0}};
    for (const Bytes& blob : forged)
        EXPECT_EQ(Texture_DecodeImage(blob.data(), uint32_t(blob.size()), &info, 0, true), nullptr);
    const Bytes jpegTag = {0xFF, 0xD8, 0xFF, 0xE0, 0, 0};
    platform_test::ConsoleCapture console;
    DeviceTexture* jpeg = Texture_DecodeImage(jpegTag.data(), uint32_t(jpegTag.size()), &info, 0, true);
    ASSERT_NE(jpeg, nullptr);  // a JPEG whose size cannot be read: 1 x 1 of format 0
    EXPECT_EQ(jpeg->format, 0);
    EXPECT_NE(console.Text().find("an error occured\n"), std::string::npos);
    // A tag that matches no known kind gives null, whereas the JPEG tag above is enough to get a
    // texture even though its size is unreadable.
    const Bytes unknown = {'B', 'M', 0, 0, 0, 0};
    EXPECT_EQ(Texture_DecodeImage(unknown.data(), uint32_t(unknown.size()), &info, 0, true), nullptr);
}

TEST_F(TextureTest, DeletingABoundSurfaceIsRefused) {
    platform_test::ConsoleCapture console;
    DeviceTexture* surface = GR_Texture_Create(32, 32, 0, kCreateRenderTarget, kTexFormatRGBA8);
    // The push comes first so that the pop below takes the surface off again; only then can it be
    // deleted.
    ASSERT_TRUE(GR_PushRenderTargetSet());
    GR_SetRenderTarget(0, surface);
    EXPECT_FALSE(GR_Texture_Delete(surface));
    GR_SetTexture(0, surface);
    EXPECT_NE(console.Text().find("Trying to set texture that is also bound as surface - bailing...\n"), std::string::npos);
    EXPECT_NE(device.bound[0], surface->gpu);
    GR_PopRenderTargetSet();
    EXPECT_TRUE(GR_Texture_Delete(surface));
}

TEST_F(TextureTest, RenderTargetStackHoldsEightLevels) {
    // The starting level counts as one of the eight, so seven pushes succeed and the next is
    // refused without changing the level.
    for (int level = 1; level <= 7; ++level) EXPECT_TRUE(GR_PushRenderTargetSet()) << level;
    EXPECT_FALSE(GR_PushRenderTargetSet());
    EXPECT_EQ(GR_RenderTargetLevel(), 7);
    // Two more pops than pushes: the level must stop at 0 and not go negative.
    for (int level = 0; level < 9; ++level) GR_PopRenderTargetSet();
    EXPECT_EQ(GR_RenderTargetLevel(), 0);
}

TEST_F(TextureTest, AnEmptyStageShowsTheWhiteTexture) {
    GR_CreateWhiteTexture();
    GR_SetTexture(2, nullptr);
    GR_BindTexture(2, nullptr, true);
    // Checked first because the comparison below would also pass if both sides were null.
    ASSERT_NE(WhiteTexture()->gpu, nullptr);
    EXPECT_EQ(device.bound[2], WhiteTexture()->gpu);
    EXPECT_EQ(WhiteTexture()->width, 16);
}

TEST_F(TextureTest, ClearsCoverTheViewportOnly) {
    // With no smaller viewport set, the clear goes to the device itself, and the colour gains a
    // full alpha byte.
    Draw_Clear(0x0000FF);
    ASSERT_EQ(device.clears.size(), 1u);
    EXPECT_EQ(device.clears[0].colour, 0xFF0000FFu);
    EXPECT_TRUE(device.draws.empty());
    float view[16];
    Graphics_GetMatrix(kMatrixView, view);
    RenderStateManager::SetRenderState(12, 1);
    Graphics_SetViewport(10, 10, 100, 100);
    Draw_Clear(0x0000FF);
    // The count stays at 1 because the clear inside the smaller viewport is drawn as a quad
    // instead.
    EXPECT_EQ(device.clears.size(), 1u);
    ASSERT_EQ(device.draws.size(), 1u);
    const auto& quad = device.draws[0];
    EXPECT_EQ(quad.type, kPrimTriangleStrip);
    EXPECT_FALSE(quad.blend.enable);
    // With an identity transform the vertices are already in clip space, where x = 1 is the right
    // edge of the viewport.
    EXPECT_EQ(GRMatrix(std::to_array(quad.transforms.worldViewProj)), Matrix_Identity());
    const auto* v = reinterpret_cast<const VertexColour*>(quad.vertices.data());
    EXPECT_EQ(v[3].x, 1.0f);
    EXPECT_EQ(v[0].colour, 0xFF0000FFu);
    float after[16];
    Graphics_GetMatrix(kMatrixView, after);
    EXPECT_EQ(GRMatrix(std::to_array(after)), GRMatrix(std::to_array(view)));
    // Drawing the quad replaces the transforms and turns blending off, so both must be back as the
    // caller left them.
    EXPECT_TRUE(StateManager::Block().blendenable);
}

}  // namespace
