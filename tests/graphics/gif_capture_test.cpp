// GIF capture: slots, the fixed palette, frames read back from fake surfaces and decoded again
// with giflib, the format refusal, the small-canvas limits of the learnt palette, and saving.
#include <gtest/gtest.h>

#include <gif_lib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "runner/buffer/buffer_table.h"
#include "runner/buffer/byte_buffer.h"
#include "runner/graphics/gif_capture.h"
#include "runner/platform/timing.h"
#include "runner/script/error/console.h"
#include "tests/support/builtin_call.h"
#include "tests/support/runtime_harness.h"

namespace gif_capture_test {

// A surface as the replaced services report it. Pixels run row by row, and the default format is
// the one capture accepts, so a test changes it only to provoke the refusal.
struct FakeSurface {
    int32_t width = 0, height = 0;
    std::string format = "surface_rgba8unorm";
    std::vector<uint32_t> pixels;
};
// One map shared by the whole program, because the service lambdas capture nothing and have to
// reach it without a fixture pointer. It outlives each test, so SetUp empties it.
std::map<int32_t, FakeSurface>& Surfaces() {
    static std::map<int32_t, FakeSurface> surfaces;
    return surfaces;
}

// Packs red into the low byte and opaque alpha into the high one: Rgb(255, 0, 0) is 0xFF0000FF.
// Channels aren't masked, so each must stay within 0 to 255 or it spills into the next.
uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16 | 0xFF000000u; }

// The bytes as giflib reads them back.
struct Decoded {
    GifFileType* gif = nullptr;
    // A Decoded must not be copied, since both copies would close the same handle. The handle
    // stays null when Decode stops before opening it.
    ~Decoded() {
        if (gif) DGifCloseFile(gif, nullptr);
    }
};
struct Reader {
    const uint8_t* data;
    size_t size, at;
};
// giflib's input callback. `at` never passes `size`, so the subtraction can't wrap; at the end of
// the data it returns fewer bytes than asked, which giflib takes as a failed read.
int ReadMemory(GifFileType* gif, GifByteType* out, int n) {
    auto* r = static_cast<Reader*>(gif->UserData);
    const size_t take = std::min(size_t(n), r->size - r->at);
    std::memcpy(out, r->data + r->at, take);
    r->at += take;
    return int(take);
}

class GifCapture : public ::testing::Test, protected BuiltinCaller {
protected:
    void SetUp() override {
        runtime.emplace(&clock);
        Builtins_Register(kGifBuiltins);
        // Kept before the overrides below so that TearDown can put the real services back for
        // whatever runs next in this process.
        saved_ = g_GifSurfaceServices;
        Surfaces().clear();
        // Uses count and not operator[], which would create the surface it was asked about and
        // make every id exist afterwards.
        g_GifSurfaceServices.exists = [](int32_t s) { return Surfaces().count(s) != 0; };
        g_GifSurfaceServices.formatName = [](int32_t s) { return Surfaces()[s].format.c_str(); };
        g_GifSurfaceServices.readPixels = [](int32_t s, int32_t* w, int32_t* h, std::vector<uint32_t>& out) {
            const FakeSurface& f = Surfaces()[s];
            *w = f.width;
            *h = f.height;
            out = f.pixels;
            return true;
        };
        Console_SetLogHook([](const char* text) { Log() += text; });
        Log().clear();
    }
    void TearDown() override {
        Release();
        Console_SetLogHook(nullptr);
        Gif_Reset();
        Buffer_DestroyAll();
        g_GifSurfaceServices = saved_;
        runtime.reset();
    }
    // Static so that the captureless log hook can append to it; the text gathers over a test until
    // SetUp clears it.
    static std::string& Log() {
        static std::string log;
        return log;
    }
    static void Surface(int32_t id, int32_t w, int32_t h, uint32_t colour) {
        FakeSurface& f = Surfaces()[id];
        f.width = w;
        f.height = h;
        f.pixels.assign(size_t(w) * size_t(h), colour);
    }
    // Saves the GIF into a buffer and decodes it.
    void Decode(double gif, Decoded& out, std::vector<uint8_t>* bytes = nullptr) {
        // Saving also closes the slot, so a test can decode a given GIF only once. The assertions
        // here return from this helper alone, hence the ASSERT_NO_FATAL_FAILURE around each call.
        const int32_t buffer = int32_t(Call("gif_save_buffer", {Num(gif)}).real);
        ByteBuffer* b = Buffer_Get(buffer);
        ASSERT_NE(b, nullptr);
        // The reader points into this copy, so data_ and reader_ must stay unchanged while giflib
        // is still reading from them.
        data_.assign(b->data, b->data + b->usedSize);
        if (bytes) *bytes = data_;
        reader_ = Reader{data_.data(), data_.size(), 0};
        int error = 0;
        out.gif = DGifOpen(&reader_, ReadMemory, &error);
        ASSERT_NE(out.gif, nullptr);
        // giflib refuses a file without images as incomplete; the tests of empty GIFs look at
        // the image count and the bytes.
        slurped_ = DGifSlurp(out.gif) == GIF_OK;
    }

    FakeClock clock;
    std::optional<test_support::RuntimeHarness> runtime;
    FunctionTableScope table_;
    GifSurfaceServices saved_;
    std::vector<uint8_t> data_;
    Reader reader_{};
    bool slurped_ = false;
};

TEST_F(GifCapture, FixedPaletteLevels) {
    struct Case {
        int32_t r, g, b, index;
    };
    // The index holds three bits of red, three of green and two of blue. The last two cases
    // straddle the steps: (31, 32, 63) gives 0, 1, 0 and so 1 * 4 = 4, while (32, 31, 64) gives 1,
    // 0, 1 and so 32 + 1 = 33.
    const Case cases[] = {{255, 0, 0, 224}, {255, 255, 255, 255}, {0, 0, 0, 0}, {0, 255, 0, 28}, {0, 0, 255, 3},
                          {31, 32, 63, 4}, {32, 31, 64, 33}};
    for (const Case& c : cases) EXPECT_EQ(Gif_FixedPaletteIndex(c.r, c.g, c.b), c.index) << c.r << "," << c.g << "," << c.b;
    uint8_t rgb[3];
    Gif_FixedPaletteColour(255, rgb);
    // An index turns back into a colour near the middle of its step: red level 7 gives 7 * 32 + 15
    // = 239, and blue level 3 gives 3 * 64 + 31 = 223.
    EXPECT_EQ(rgb[0], 239);
    EXPECT_EQ(rgb[2], 223);
    Gif_FixedPaletteColour(0, rgb);
    EXPECT_EQ(rgb[0], 15);
    EXPECT_EQ(rgb[2], 31);
}

TEST_F(GifCapture, SlotsAreReusedAfterSaving) {
    EXPECT_EQ(Call("gif_open", {Num(320), Num(240)}).real, 0.0);
    EXPECT_EQ(Call("gif_open", {Num(320), Num(240)}).real, 1.0);
    // An empty name is refused by the save rule: nothing is written.
    EXPECT_EQ(Call("gif_save", {Num(0), Str("")}).real, 0.0);
    // The refused save still freed slot 0, and the lowest free slot is handed out while slot 1
    // remains open.
    EXPECT_EQ(Call("gif_open", {Num(16), Num(16)}).real, 0.0);
    EXPECT_EQ(Call("gif_save_buffer", {Num(7)}).real, -1.0);
    EXPECT_EQ(Error("gif_open", {Num(10)}), "gif_open: must specify dimensions for gif");
}

TEST_F(GifCapture, FixedPaletteFrameKeepsTheBackgroundOutsideTheSurface) {
    Surface(1, 4, 3, Rgb(255, 255, 255));
    const double gif = Call("gif_open", {Num(6), Num(4), Num(0x0000FF)}).real;  // red background
    EXPECT_EQ(Call("gif_add_surface", {Num(gif), Num(1), Num(5), Num(0), Num(0), Num(0)}).real, 0.0);
    Decoded d;
    ASSERT_NO_FATAL_FAILURE(Decode(gif, d));
    ASSERT_TRUE(slurped_);
    EXPECT_EQ(d.gif->SBackGroundColor, 224);
    ASSERT_EQ(d.gif->ImageCount, 1);
    const SavedImage& frame = d.gif->SavedImages[0];
    // The 4 x 3 surface covers only part of the 6 x 4 canvas: columns 4 and 5 and row 3 keep the
    // background's index, 224.
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 6; ++x)
            EXPECT_EQ(frame.RasterBits[y * 6 + x], (x < 4 && y < 3) ? 255 : 224) << x << "," << y;
    GraphicsControlBlock gcb;
    ASSERT_EQ(DGifSavedExtensionToGCB(d.gif, 0, &gcb), GIF_OK);
    EXPECT_EQ(gcb.DelayTime, 5);
    // The looping block comes first.
    ASSERT_GE(frame.ExtensionBlockCount, 2);
    // The length is given because extension bytes carry no terminating zero.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(frame.ExtensionBlocks[0].Bytes), 11), "NETSCAPE2.0");
}

TEST_F(GifCapture, OffsetsShiftTheCanvasInsideTheSurface) {
    Surface(1, 4, 1, 0);
    // Four different colours, so each raster index tells which column it came from. With an x
    // offset of 1, canvas column 0 reads surface column 1: black drops out and red, green, blue
    // remain.
    Surfaces()[1].pixels = {Rgb(0, 0, 0), Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255)};
    const double gif = Call("gif_open", {Num(3), Num(1)}).real;
    Call("gif_add_surface", {Num(gif), Num(1), Num(1), Num(1), Num(0), Num(0)}).real;
    Decoded d;
    ASSERT_NO_FATAL_FAILURE(Decode(gif, d));
    const GifByteType* raster = d.gif->SavedImages[0].RasterBits;
    EXPECT_EQ(raster[0], 224);
    EXPECT_EQ(raster[1], 28);
    EXPECT_EQ(raster[2], 3);
}

TEST_F(GifCapture, RefusedFramesAddNothing) {
    Surface(1, 8, 8, Rgb(1, 2, 3));
    Surfaces()[1].format = "surface_rgba16float";
    const double gif = Call("gif_open", {Num(8), Num(8)}).real;
    EXPECT_EQ(Call("gif_add_surface", {Num(gif), Num(1), Num(1)}).real, -1.0);
    EXPECT_NE(Log().find("gif_add_surface - can't add surface with format surface_rgba16float, must be surface_rgba8unorm\n"),
              std::string::npos);
    EXPECT_EQ(Call("gif_add_surface", {Num(gif), Num(99), Num(1)}).real, -1.0);  // no such surface
    // Only one slot is open, so the next number names none.
    EXPECT_EQ(Call("gif_add_surface", {Num(gif + 1), Num(1), Num(1)}).real, -1.0);
    Decoded d;
    ASSERT_NO_FATAL_FAILURE(Decode(gif, d));
    EXPECT_EQ(d.gif->ImageCount, 0);
}

TEST_F(GifCapture, LearntPaletteNeedsEnoughPixelsAndCopesWithFewSamples) {
    Surface(1, 20, 20, Rgb(9, 9, 9));
    const double small = Call("gif_open", {Num(20), Num(20)}).real;
    // 20 x 20 is 400 pixels, too few for a learnt palette; the 600 of the next surface are enough.
    EXPECT_EQ(Error("gif_add_surface", {Num(small), Num(1), Num(1), Num(0), Num(0), Num(3)}), "Gif too small");
    // 600 pixels at a sample factor of 30: 20 samples, fewer than a hundred per schedule step.
    Surface(2, 30, 20, Rgb(200, 10, 10));
    // The first 300 pixels are the top ten rows, in blue; the other ten stay red.
    for (int32_t i = 0; i < 300; ++i) Surfaces()[2].pixels[size_t(i)] = Rgb(10, 10, 200);
    const double gif = Call("gif_open", {Num(30), Num(20)}).real;
    EXPECT_EQ(Call("gif_add_surface", {Num(gif), Num(2), Num(4), Num(0), Num(0), Num(1)}).real, 0.0);
    Decoded d;
    ASSERT_NO_FATAL_FAILURE(Decode(gif, d));
    ASSERT_EQ(d.gif->ImageCount, 1);
    const SavedImage& frame = d.gif->SavedImages[0];
    // A learnt palette travels with its frame as a local colour map.
    ASSERT_NE(frame.ImageDesc.ColorMap, nullptr);
    // Each half maps to a colour near its own.
    for (size_t at : {size_t(0), size_t(599)}) {
        const GifColorType c = frame.ImageDesc.ColorMap->Colors[frame.RasterBits[at]];
        const uint32_t expected = Surfaces()[2].pixels[at];
        // Pixel 0 is from the blue half and 599 from the red one. The tolerance of 40 still tells
        // them apart, as their red and blue channels differ by 190.
        EXPECT_NEAR(c.Red, int(expected & 0xff), 40) << at;
        EXPECT_NEAR(c.Blue, int((expected >> 16) & 0xff), 40) << at;
    }
}

TEST_F(GifCapture, QuantiserMapsEveryPixelToAColourNearIt) {
    std::vector<uint32_t> pixels;
    // A 64 x 64 gradient of 4096 distinct colours, red rising by 4 along a row and green by 4 down
    // the rows: i = 65 gives (4, 4, 128). A GIF palette holds at most 256, so an exact match is
    // impossible.
    for (int32_t i = 0; i < 4096; ++i) pixels.push_back(Rgb(uint32_t(i % 64) * 4, uint32_t(i / 64) * 4, 128));
    GifLearntPalette palette;
    Gif_Quantise(pixels, 1, palette);
    int32_t worst = 0;
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint8_t* c = palette.rgb[palette.indices[i]];
        // The error is summed over the three channels: 15 off in each makes 45 and passes, 16 in
        // each makes 48 and fails.
        const int32_t d = std::abs(c[0] - int32_t(pixels[i] & 0xff)) + std::abs(c[1] - int32_t((pixels[i] >> 8) & 0xff)) +
                          std::abs(c[2] - int32_t((pixels[i] >> 16) & 0xff));
        worst = std::max(worst, d);
    }
    EXPECT_LT(worst, 48);
    // The reserved colours stay in the palette.
    bool black = false, white = false;
    // Every input pixel has blue 128, so pure black and white can't have been learnt from the
    // image.
    for (const auto& c : palette.rgb) {
        black = black || (c[0] == 0 && c[1] == 0 && c[2] == 0);
        white = white || (c[0] == 255 && c[1] == 255 && c[2] == 255);
    }
    EXPECT_TRUE(black);
    EXPECT_TRUE(white);
}

TEST_F(GifCapture, SavedBufferStartsWithTheSignatureAndTheSlotCloses) {
    const double gif = Call("gif_open", {Num(2), Num(2)}).real;
    std::vector<uint8_t> bytes;
    Decoded d;
    ASSERT_NO_FATAL_FAILURE(Decode(gif, d, &bytes));
    ASSERT_GE(bytes.size(), 6u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 3), "GIF");
    // Decode has already saved and closed this slot, so the answer is -1, unlike the 0 that an
    // open slot gives for a refused name.
    EXPECT_EQ(Call("gif_save", {Num(gif), Str("again.gif")}).real, -1.0);
}

}  // namespace gif_capture_test
