/*
 * Builds QOI, PNG, GIF and JPEG images in memory, decodes them synchronously and checks the
 * pixels, or the null, the sizes of -1 and the console text of a refusal. Decode lets Image_Decode
 * choose the decoder from the bytes and keeps the result in a Decoded, which frees it; other tests
 * call one decoder directly. Tests about memory decode in a child process, so that the
 * address-space limit ends with it. The texture scale and the PNG decoder's kept image outlive a
 * call, so the test that changes them puts them back.
 */
#include <gtest/gtest.h>
#include <bzlib.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "runner/graphics/image_decode.h"
#include "runner/platform/sanitizers.h"
#include "tests/graphics/image_fixtures.h"
#include "tests/support/address_space.h"
#include "tests/support/platform_test_support.h"

namespace {

using image_fixtures::Bytes;

// Owns the decoded pixels and returns them through Image_FreePixels. Pixel computes its offset
// from width, four bytes to a pixel, and checks neither the pointer nor the bounds, so tests
// assert on pixels first.
struct Decoded {
    std::unique_ptr<uint8_t, void (*)(uint8_t*)> pixels{nullptr, Image_FreePixels};
    int32_t width = 0, height = 0;
    Bytes Pixel(int x, int y) const {
        const uint8_t* p = pixels.get() + (size_t(y) * size_t(width) + size_t(x)) * 4;
        return Bytes(p, p + 4);
    }
};

Decoded Decode(const Bytes& data) {
    Decoded d;
    d.pixels.reset(Image_Decode(data.data(), uint32_t(data.size()), &d.width, &d.height));
    return d;
}

// Lays out a blob by hand: four magic bytes, width and height with the low byte first, four zero
// bytes, then the instructions. The size is independent of the stream, so a test can claim more
// pixels than the stream gives.
Bytes Qoi(uint16_t width, uint16_t height, const Bytes& stream) {
    const uint8_t header[12] = {'f', 'i', 'o', 'q', uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8), 0, 0, 0, 0};
    Bytes blob(12 + stream.size());
    std::copy(header, header + 12, blob.begin());
    std::copy(stream.begin(), stream.end(), blob.begin() + 12);
    return blob;
}

// Compresses a whole inner blob, its header included, and puts a second header in front. The outer
// size and the declared unpacked length are parameters, so that either can disagree with the inner
// blob.
Bytes Bzip(uint16_t width, uint16_t height, const Bytes& inner, uint32_t declared) {
    // bzip2 asks for room for the input plus one percent and 600 bytes in the worst case; twice
    // the input plus 600 covers that.
    Bytes packed(inner.size() * 2 + 600);
    // Goes in as the room available and comes back as the packed length, to which the buffer is
    // then cut.
    unsigned int size = unsigned(packed.size());
    BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(packed.data()), &size,
                             const_cast<char*>(reinterpret_cast<const char*>(inner.data())), unsigned(inner.size()), 9, 0, 0);
    packed.resize(size);
    const uint8_t header[12] = {'2', 'z', 'o', 'q', uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8),
                                uint8_t(declared), uint8_t(declared >> 8), uint8_t(declared >> 16), uint8_t(declared >> 24)};
    Bytes blob(12 + packed.size());
    std::copy(header, header + 12, blob.begin());
    std::copy(packed.begin(), packed.end(), blob.begin() + 12);
    return blob;
}

TEST(QoiDecodeTest, InstructionsWriteTheirPixels) {
    struct Case {
        const char* name;
        uint16_t width;
        Bytes stream;
        std::vector<Bytes> expected;  // first pixels, and the last one when longer
    };
    // The pixel before the first is opaque black. The stored slot is r ^ g ^ b ^ a modulo 64: 10 ^
    // 20 ^ 30 ^ FF = FF gives 63, the index byte 0x3F, while slot 0 still holds zeros. In 0xB0 the
    // bits after the leading 10 are signed pairs 11, 00, 00, so red drops by one, from 5 to 4. In
    // 0xC1 0x8F red is +1, green -8 and blue -1, wrapping to F8 and FF.
    const Case cases[] = {
        {"set then index 0", 2, {0xFE, 0x10, 0x20, 0x30, 0x00}, {{0x10, 0x20, 0x30, 0xFF}, {0, 0, 0, 0}}},
        {"set stored at its hash", 2, {0xFE, 0x10, 0x20, 0x30, 0x3F}, {{0x10, 0x20, 0x30, 0xFF}, {0x10, 0x20, 0x30, 0xFF}}},
        {"small delta", 2, {0xFE, 5, 5, 5, 0xB0}, {{5, 5, 5, 0xFF}, {4, 5, 5, 0xFF}}},
        {"luma delta", 1, {0xC1, 0x8F}, {{1, 0xF8, 0xFF, 0xFF}}},
        {"wide delta", 1, {0xE0, 0x08, 0x01}, {{0, 2, 0, 0}}},  // G +2, A +1 wraps
        {"alpha only", 1, {0xF1, 0x40}, {{0, 0, 0, 0x40}}},
    };
    for (const Case& c : cases) {
        const Decoded d = Decode(Qoi(c.width, 1, c.stream));
        ASSERT_NE(d.pixels, nullptr) << c.name;
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(d.Pixel(int(i), 0), c.expected[i]) << c.name << " pixel " << i;
    }
}

TEST(QoiDecodeTest, RunsWriteTheirCountsAndStopAtTheImage) {
    // The short run is 0x40 plus count - 1 in five bits: 0x5F gives 31 + 1 = 32. The long run
    // continues from there with thirteen bits: 0x60 0x00 is 33, and 0x7F 0xFF is 8191 + 33 = 8224.
    // These are the ends of both ranges.
    const std::pair<Bytes, uint16_t> cases[] = {{{0x40}, 1}, {{0x5F}, 32}, {{0x60, 0x00}, 33}, {{0x7F, 0xFF}, 8224}};
    for (const auto& [stream, count] : cases) {
        const Decoded exact = Decode(Qoi(count, 1, stream));
        ASSERT_NE(exact.pixels, nullptr) << count;
        // A run repeats the previous pixel, which at the start is opaque black.
        EXPECT_EQ(exact.Pixel(count - 1, 0), (Bytes{0, 0, 0, 255}));
        // One pixel more than the run writes: the stream ends first.
        EXPECT_EQ(Decode(Qoi(uint16_t(count + 1), 1, stream)).pixels, nullptr) << count;
    }
    // A run longer than the image stops at its last pixel.
    EXPECT_NE(Decode(Qoi(3, 1, {0x5F})).pixels, nullptr);
}

TEST(QoiDecodeTest, HostileBlobsGiveNull) {
    // Decodable as it stands, a run of two for two pixels, so cutting it to 11 bytes fails for the
    // missing header byte alone.
    const Bytes valid = Qoi(2, 1, {0x41});
    Bytes zeroSize = Qoi(0, 5, {0x41});
    Bytes huge = Qoi(65535, 65535, {0x7F, 0xFF, 0x7F, 0xFF});  // 4 bytes cannot fill 4 billion pixels
    // 0xFF announces all four channels, but two bytes follow.
    Bytes truncatedSet = Qoi(1, 1, {0xFF, 1, 2});
    // The wide delta takes three bytes, and the stream ends after two.
    Bytes truncatedWide = Qoi(1, 1, {0xE0, 1});
    const Bytes cases[] = {Bytes(valid.begin(), valid.begin() + 11), zeroSize, huge, truncatedSet, truncatedWide,
                           Bytes{'f', 'i', 'o', 'x', 1, 0, 1, 0, 0, 0, 0, 0, 0x40}};
    for (const Bytes& blob : cases) {
        // Start at 7, so the -1 checked below must have been written by the decoder.
        int32_t w = 7, h = 7;
        uint8_t* pixels = QOI_Decode(blob.data(), uint32_t(blob.size()), &w, &h);
        EXPECT_EQ(pixels, nullptr);
        EXPECT_EQ(w, -1);
        EXPECT_EQ(h, -1);
        Image_FreePixels(pixels);
    }
}

TEST(QoiDecodeTest, BzipWrappedBlobs) {
    // One pixel set and a run of seven (0x46) fill the 4 x 2 image exactly, so pixel (3, 1) is the
    // end of the run.
    const Bytes inner = Qoi(4, 2, {0xFE, 9, 8, 7, 0x46});
    const Decoded d = Decode(Bzip(4, 2, inner, uint32_t(inner.size())));
    ASSERT_NE(d.pixels, nullptr);
    EXPECT_EQ(d.width, 4);
    EXPECT_EQ(d.Pixel(3, 1), (Bytes{9, 8, 7, 255}));
    Bytes damaged = Bzip(4, 2, inner, uint32_t(inner.size()));
    // Flips bits in the middle and near the end of the packed data, which bzip2 covers with
    // checksums.
    damaged[damaged.size() / 2] ^= 0x55;
    damaged[damaged.size() - 3] ^= 0xAA;
    EXPECT_EQ(Decode(damaged).pixels, nullptr);
    // The outer header says 4 x 1 and the inner one 4 x 2: the two have to agree.
    EXPECT_EQ(Decode(Bzip(4, 1, inner, uint32_t(inner.size()))).pixels, nullptr) << "inner size differs";
    EXPECT_EQ(Decode(Bzip(4, 2, inner, 0xFFFFFFF0u)).pixels, nullptr) << "forged unpacked length";
    // A forged size large enough to allow a forged unpacked length of 4 GB asks for nothing.
    EXPECT_EQ(Decode(Bzip(65535, 65535, inner, 0xFFFDFFFBu)).pixels, nullptr);
    // The inner blob lost its last byte while the declared length still counts it, so unpacking
    // yields one byte too few.
    EXPECT_EQ(Decode(Bzip(4, 2, Bytes(inner.begin(), inner.end() - 1), uint32_t(inner.size()))).pixels, nullptr);
}

TEST(PngDecodeTest, ColourTypesBecomeRgba) {
    using image_fixtures::Png;
    struct Case {
        const char* name;
        Bytes png;
        Bytes first, second;
    };
    // In the 1-bit row 0x80 the top bit is the left pixel. The palette rows use index 1 first, so
    // a mixed-up order shows. The tRNS list has one entry, which covers index 0; index 1 stays
    // opaque. Of each 16-bit sample the high byte is kept: 1, 2 gives 1.
    const Case cases[] = {
        {"rgb", Png(2, 1, PNG_COLOR_TYPE_RGB, 8, {{1, 2, 3, 4, 5, 6}}), {1, 2, 3, 255}, {4, 5, 6, 255}},
        {"rgba", Png(2, 1, PNG_COLOR_TYPE_RGBA, 8, {{1, 2, 3, 4, 5, 6, 7, 8}}), {1, 2, 3, 4}, {5, 6, 7, 8}},
        {"grey", Png(2, 1, PNG_COLOR_TYPE_GRAY, 8, {{9, 200}}), {9, 9, 9, 255}, {200, 200, 200, 255}},
        {"grey alpha", Png(2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {{9, 1, 200, 2}}), {9, 9, 9, 1}, {200, 200, 200, 2}},
        {"grey 1-bit", Png(2, 1, PNG_COLOR_TYPE_GRAY, 1, {{0x80}}), {255, 255, 255, 255}, {0, 0, 0, 255}},
        {"palette", Png(2, 1, PNG_COLOR_TYPE_PALETTE, 8, {{1, 0}}, {{10, 20, 30}, {40, 50, 60}}), {40, 50, 60, 255},
         {10, 20, 30, 255}},
        {"palette with tRNS", Png(2, 1, PNG_COLOR_TYPE_PALETTE, 8, {{1, 0}}, {{10, 20, 30}, {40, 50, 60}}, {77}),
         {40, 50, 60, 255}, {10, 20, 30, 77}},
        {"16-bit rgba", Png(1, 2, PNG_COLOR_TYPE_RGBA, 16, {{1, 2, 3, 4, 5, 6, 7, 8}, {0xFF, 0, 0x80, 0, 0, 0, 0xFF, 0xFF}}),
         {1, 3, 5, 7}, {0xFF, 0x80, 0, 0xFF}},
    };
    for (const Case& c : cases) {
        const Decoded d = Decode(c.png);
        ASSERT_NE(d.pixels, nullptr) << c.name;
        EXPECT_EQ(d.Pixel(0, 0), c.first) << c.name;
        // The 16-bit case is 1 x 2 and the others 2 x 1, so the product is checked here and the
        // next line picks the second pixel by the shape.
        EXPECT_EQ(d.width * d.height, 2) << c.name;
        EXPECT_EQ(d.width == 2 ? d.Pixel(1, 0) : d.Pixel(0, 1), c.second) << c.name;
    }
}

TEST(PngDecodeTest, HostilePngsFailWithTheirMessages) {
    const Bytes good = image_fixtures::Png(4, 4, PNG_COLOR_TYPE_RGB, 8, std::vector<Bytes>(4, Bytes(12, 7)));
    Bytes forgedSize = good;
    // Byte 16 is the top byte of the width, after the signature, the chunk length and the chunk
    // name. The header's checksum isn't renewed, so that is what the decoder complains about.
    forgedSize[16] = 0x7F;  // width 0x7F000004: far more rows than the data holds
    Bytes badCrc = good;
    // The file ends with 12 bytes of IEND and the 4-byte checksum of IDAT, so 20 from the end lies
    // inside the compressed data.
    badCrc[good.size() - 20] ^= 0xFF;
    // Each says in one line why, in libpng's words.
    struct Case {
        const char* name;
        Bytes png;
        const char* said;
    } cases[] = {
        {"truncated", Bytes(good.begin(), good.begin() + good.size() / 2), "read past the end of the data"},
        {"signature only", Bytes(good.begin(), good.begin() + 8), "read past the end of the data"},
        {"forged size", forgedSize, "IHDR: CRC error"},
        {"damaged data", badCrc, "IDAT: CRC error"},
    };
    for (const Case& c : cases) {
        // One capture for each case, so a text can't be mixed with that of the case before.
        platform_test::ConsoleCapture console;
        int32_t w = 0, h = 0;
        EXPECT_EQ(PNG_Decode(c.png.data(), uint32_t(c.png.size()), &w, &h), nullptr) << c.name;
        EXPECT_EQ(w, -1) << c.name;
        // The whole console text is compared, so a second line would fail as well.
        EXPECT_EQ(console.Text(), "ReadPNG :: a PNG error occured: " + std::string(c.said) + "\n") << c.name;
    }
    platform_test::ConsoleCapture console;
    int32_t w = 0, h = 0;
    const Bytes notPng = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0};
    EXPECT_FALSE(PNG_DecodeForTexture(notPng.data(), uint32_t(notPng.size()), &w, &h));
    // Wrong leading bytes give a line of their own, followed by the general one without a reason.
    EXPECT_EQ(console.Text(), "Not a PNG\nReadPNG :: a PNG error occured\n");
    EXPECT_TRUE(PNG_DecodeForTexture(good.data(), uint32_t(good.size()), &w, &h));
    EXPECT_EQ(w, 4);
}

TEST(PngDecodeTest, TheCachedDecoderHalvesByTheGlobalScale) {
    const Bytes png = image_fixtures::Png(3, 2, PNG_COLOR_TYPE_RGBA, 8, {Bytes(12, 40), Bytes(12, 80)});
    // Asks for two halvings. 3 x 2 becomes 1 x 1 after the first, the odd column being dropped,
    // and there it stops.
    Image_SetTextureGlobalScale(4);
    int32_t w = 0, h = 0;
    // The pixels stay with the decoder: they are valid until PNG_FreeDecoder and are not given to
    // Image_FreePixels.
    const uint8_t* pixels = PNG_DecodeRGBA(png.data(), uint32_t(png.size()), &w, &h, true);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
    // The rows hold 40 and 80, and their mean is 60.
    EXPECT_EQ(pixels[0], 60);
    // Not released: the same image again, whatever is asked.
    const Bytes other = image_fixtures::Png(8, 8, PNG_COLOR_TYPE_RGBA, 8, std::vector<Bytes>(8, Bytes(32, 1)));
    // The decoder still holds its image, so the new bytes are not looked at and the same pointer
    // comes back. After the release below, the same call decodes the 8 x 8 image.
    EXPECT_EQ(PNG_DecodeRGBA(other.data(), uint32_t(other.size()), &w, &h, false), pixels);
    PNG_FreeDecoder();
    EXPECT_NE(PNG_DecodeRGBA(other.data(), uint32_t(other.size()), &w, &h, false), nullptr);
    EXPECT_EQ(w, 8);
    PNG_FreeDecoder();
    // The scale is global, and left at 4 it would shrink images in later tests.
    Image_SetTextureGlobalScale(1);
}

TEST(ImageHalveTest, BoxFilter) {
    const uint32_t flat[16] = {0xFF102030, 0xFF102030, 0xFF102030, 0xFF102030, 0xFF102030, 0xFF102030,
                               0xFF102030, 0xFF102030, 0xFF102030, 0xFF102030, 0xFF102030, 0xFF102030,
                               0xFF102030, 0xFF102030, 0xFF102030, 0xFF102030};
    uint32_t out[4];
    Image_HalveRGBA(2, 2, out, 4, 4, flat);
    for (uint32_t v : out) EXPECT_EQ(v, 0xFF102030u);
    // Red, green, blue and white: each colour channel is full in two of the four pixels, 510 / 4 =
    // 127.5, cut to 127 = 0x7F. Alpha is full in all four and stays FF.
    const uint32_t rgbw[4] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF};
    Image_HalveRGBA(1, 1, out, 2, 2, rgbw);
    EXPECT_EQ(out[0], 0xFF7F7F7Fu);
    // Odd width: the last column is never read.
    uint32_t odd[10] = {};
    // Indices 4 and 9 are the fifth column of the two rows. If it were read, the second output
    // pixel would not be 0.
    odd[4] = odd[9] = 0xFFFFFFFF;
    Image_HalveRGBA(2, 1, out, 5, 2, odd);
    EXPECT_EQ(out[1], 0u);
}

TEST(GifDecodeTest, PaletteTransparencyAndPlacement) {
    using image_fixtures::Gif;
    const std::vector<GifColorType> colours = {{10, 20, 30}, {200, 100, 50}, {0, 0, 0}, {1, 1, 1}};
    struct Case {
        const char* name;
        Bytes gif;
        Bytes at00, at10;
    };
    // A frame is its left, top, width, height and colour indices. In the optional block the first
    // number says whether the last one names a transparent index. A transparent pixel keeps its
    // palette colour with alpha 0, while a place no frame covers is zero in all four bytes.
    const Case cases[] = {
        {"opaque", Gif(2, 1, colours, {0, 0, 2, 1, {0, 1}}), {10, 20, 30, 255}, {200, 100, 50, 255}},
        {"transparent index", Gif(2, 1, colours, {0, 0, 2, 1, {0, 1}}, {1, 0, 0, 1}), {10, 20, 30, 255}, {200, 100, 50, 0}},
        {"transparency bit clear", Gif(2, 1, colours, {0, 0, 2, 1, {0, 1}}, {0, 0, 0, 1}), {10, 20, 30, 255},
         {200, 100, 50, 255}},
        {"smaller frame placed at its offset", Gif(2, 1, colours, {1, 0, 1, 1, {1}}), {0, 0, 0, 0}, {200, 100, 50, 255}},
    };
    for (const Case& c : cases) {
        Decoded d;
        // The closing false turns off the colouring of transparent edges, which the next test
        // turns on.
        d.pixels.reset(ReadGIF(c.gif.data(), uint32_t(c.gif.size()), &d.width, &d.height, false));
        ASSERT_NE(d.pixels, nullptr) << c.name;
        EXPECT_EQ(d.Pixel(0, 0), c.at00) << c.name;
        EXPECT_EQ(d.Pixel(1, 0), c.at10) << c.name;
    }
}

TEST(GifDecodeTest, EdgesOfTransparentPixelsTakeTheirNeighboursColour) {
    const std::vector<GifColorType> colours = {{100, 0, 0}, {0, 0, 200}};
    const Bytes gif = image_fixtures::Gif(3, 1, colours, {0, 0, 3, 1, {0, 1, 1}}, {1, 0, 0, 1});
    Decoded d;
    d.pixels.reset(ReadGIF(gif.data(), uint32_t(gif.size()), &d.width, &d.height, true));
    ASSERT_NE(d.pixels, nullptr);
    // Its left neighbour is opaque, so it takes that colour and keeps alpha 0. Filtering across
    // the edge then doesn't pull in the transparent index's own blue.
    EXPECT_EQ(d.Pixel(1, 0), (Bytes{100, 0, 0, 0}));
    EXPECT_EQ(d.Pixel(2, 0), (Bytes{0, 0, 200, 0}));  // its only neighbour is transparent too

    // A frame smaller than the screen: the clear pixels beside it take its colour, those further
    // off stay clear.
    const Bytes placed = image_fixtures::Gif(4, 3, colours, {1, 1, 1, 1, {0}});
    // One opaque pixel at (1, 1) on a 4 x 3 screen: the pixels touching it, diagonals included,
    // are columns 0 to 2. Column 3 is two away.
    d.pixels.reset(ReadGIF(placed.data(), uint32_t(placed.size()), &d.width, &d.height, true));
    ASSERT_NE(d.pixels, nullptr);
    for (auto [x, y] : {std::pair{0, 0}, {2, 2}, {0, 1}, {2, 1}}) EXPECT_EQ(d.Pixel(x, y), (Bytes{100, 0, 0, 0})) << x << y;
    for (int y = 0; y < 3; ++y) EXPECT_EQ(d.Pixel(3, y), (Bytes{0, 0, 0, 0})) << y;
}

TEST(GifDecodeTest, HostileGifsGiveNull) {
    const std::vector<GifColorType> colours = {{1, 2, 3}, {4, 5, 6}};
    const Bytes good = image_fixtures::Gif(4, 4, colours, {0, 0, 4, 4, Bytes(16, 1)});
    Bytes forgedScreen = good;
    // Bytes 6 to 9 are the screen's width and height, straight after the six-byte signature.
    forgedScreen[6] = forgedScreen[7] = forgedScreen[8] = forgedScreen[9] = 0xFF;  // 65535 x 65535
    const Bytes indexPastTable = image_fixtures::Gif(2, 1, colours, {0, 0, 2, 1, {1, 7}});
    // One cut falls near the end of the file, the other leaves the signature alone.
    for (const Bytes& gif : {Bytes(good.begin(), good.begin() + good.size() - 8), Bytes(good.begin(), good.begin() + 6)}) {
        platform_test::ConsoleCapture console;
        int32_t w = 0, h = 0;
        EXPECT_EQ(ReadGIF(gif.data(), uint32_t(gif.size()), &w, &h, true), nullptr);
        EXPECT_EQ(w, -1);
    }
    int32_t w = 0, h = 0;
    uint8_t* big = ReadGIF(forgedScreen.data(), uint32_t(forgedScreen.size()), &w, &h, false);
    Image_FreePixels(big);  // refused, or a clipped image; never a read outside the raster
    Decoded d;
    d.pixels.reset(ReadGIF(indexPastTable.data(), uint32_t(indexPastTable.size()), &d.width, &d.height, false));
    ASSERT_NE(d.pixels, nullptr);
    // Index 7 is outside the table of two colours: that pixel stays zero and the rest of the image
    // is still decoded.
    EXPECT_EQ(d.Pixel(1, 0), (Bytes{0, 0, 0, 0}));
}

// The records past the first image are read as they come, not kept: frames drawn or not, cut
// short or not, placed below the screen or interlaced.
TEST(GifDecodeTest, OnlyTheFirstImageIsDrawnAndEveryRecordIsRead) {
    using image_fixtures::Gif;
    const std::vector<GifColorType> colours = {{10, 20, 30}, {200, 100, 50}};
    const Bytes first = Gif(2, 2, colours, {0, 0, 2, 2, {0, 1, 1, 0}});
    const Bytes second = Gif(2, 2, colours, {0, 0, 2, 2, {1, 1, 1, 1}});
    // Six bytes of signature, seven of screen description, then three for each colour: 13 + 3 * 2
    // = 19, where the records of the first image begin.
    const size_t imageAt = 13 + 3 * colours.size();
    // Leaves out the last byte, which marks the end of the file. The second file's records are
    // added from its image onwards and bring their own end mark.
    Bytes two(first.begin(), first.end() - 1);
    two.insert(two.end(), second.begin() + long(imageAt), second.end());
    // The cut falls in the second frame's records, while the first frame is whole.
    const Bytes cut(two.begin(), two.end() - 4);
    // An image starting below the screen: nothing of it is drawn.
    const Bytes below = Gif(2, 2, colours, {0, 3, 2, 2, {1, 1, 1, 1}});
    // Rows 0 to 3 given in the order of the four passes (0, then 2, then 1 and 3).
    Bytes interlaced;
    {
        // Written with giflib directly, since the interlace flag and the order of the lines matter
        // here.
        int error = 0;
        GifFileType* gif = EGifOpen(&interlaced, image_fixtures::GifWrite, &error);
        ColorMapObject* map = GifMakeMapObject(2, colours.data());
        EGifPutScreenDesc(gif, 1, 4, 8, 0, map);
        EGifPutImageDesc(gif, 0, 0, 1, 4, true, nullptr);
        // The lines go in as they are stored: rows 0 and 2 get colour 0, rows 1 and 3 colour 1.
        // Put back in place they alternate, as the expected column says. A decoder that ignored
        // the flag would show two equal pairs.
        for (GifPixelType index : {0, 0, 1, 1}) EGifPutLine(gif, &index, 1);
        EGifCloseFile(gif, &error);
        GifFreeMapObject(map);
    }
    struct Case {
        const char* name;
        Bytes gif;
        std::vector<Bytes> column;  // the pixels of column 0, top to bottom; none: refused
    } cases[] = {
        {"two frames", two, {{10, 20, 30, 255}, {200, 100, 50, 255}}},
        {"the second cut short", cut, {}},
        {"below the screen", below, {{0, 0, 0, 0}, {0, 0, 0, 0}}},
        {"interlaced", interlaced, {{10, 20, 30, 255}, {200, 100, 50, 255}, {10, 20, 30, 255}, {200, 100, 50, 255}}},
    };
    for (const Case& c : cases) {
        platform_test::ConsoleCapture console;
        Decoded d;
        d.pixels.reset(ReadGIF(c.gif.data(), uint32_t(c.gif.size()), &d.width, &d.height, false));
        // An error in a later frame refuses the whole file, even though the first image was
        // readable.
        if (c.column.empty()) {
            EXPECT_EQ(d.pixels, nullptr) << c.name;
            EXPECT_EQ(console.Text(), "ReadGIF :: a GIF error occured\n") << c.name;
            continue;
        }
        ASSERT_NE(d.pixels, nullptr) << c.name;
        ASSERT_EQ(d.height, int32_t(c.column.size())) << c.name;
        for (int32_t y = 0; y < d.height; ++y) EXPECT_EQ(d.Pixel(0, y), c.column[size_t(y)]) << c.name << " row " << y;
    }
}

// The costliest images within the decoders' bound (the pixels of the largest texture) ask for no
// more than what is drawn: a GIF of forty frames of 2048 x 2048, a few kilobytes each, decodes in
// an address space grown by 64 MiB (every frame was kept, 160 MiB); a progressive JPEG claiming
// more pixels than a texture holds is refused in one line before its decoder asks for anything
// (its coefficients alone, 2.4 GB).
TEST(ImageDecodeTest, TheCostliestImagesAskForNoMoreThanWhatIsDrawn) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no address-space limit to set";
#else
    // The style is a setting of the whole test program, so it is saved here and put back at the
    // end. "threadsafe" starts the program anew for each child, which then runs this test from the
    // top to reach its own case.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<GifColorType> colours = {{10, 20, 30}, {200, 100, 50}};
    // The drawn image takes 2048 * 2048 * 4 bytes = 16 MiB, which fits in the 64 MiB allowed.
    // Every index is 1, so a drawn pixel has red 200.
    const Bytes frame = image_fixtures::Gif(2048, 2048, colours, {0, 0, 2048, 2048, Bytes(size_t(2048) * 2048, 1)});
    const Bytes frames = image_fixtures::GifOfFrames(frame, colours.size(), 40);
    const Bytes jpeg = image_fixtures::JpegClaiming(image_fixtures::Jpeg(16, 16, 3, JCS_RGB, Bytes(16 * 16 * 3, 99), true),
                                                    20000, 20000);
    // The image is held by reference, so the byte vectors above have to outlive the table.
    struct Case {
        const char* what;
        const Bytes& image;
        int32_t width;  // -1: refused
        const char* said;
    } cases[] = {
        {"a GIF of forty large frames", frames, 2048, ""},
        {"a progressive JPEG claiming 20000 x 20000", jpeg, -1,
         "JPEG_Decode :: an image of 20000 x 20000 pixels is more than a texture can hold\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Expectations that fail in the child wouldn't reach the parent, so size, first pixel and
        // console text are folded into the exit code. The limit is set after the image is built
        // and counts from there.
        EXPECT_EXIT(
            {
                platform_test::ConsoleCapture console;
                test_support::LimitAddressSpace(size_t(64) << 20);
                int32_t w = 0;
                int32_t h = 0;
                uint8_t* pixels = Image_Decode(c.image.data(), uint32_t(c.image.size()), &w, &h);
                const bool drawn = c.width < 0 || (pixels && pixels[3] == 255 && pixels[0] == 200);
                Image_FreePixels(pixels);
                std::_Exit(w == c.width && drawn && console.Text() == c.said ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
    GTEST_FLAG_SET(death_test_style, style);
#endif
}

// Each decoder tells a failure for want of memory (a block of its own it cannot get: here its
// pixels, under a limit on the address space in a fresh copy of this program) from one of what its
// bytes hold (a damaged image), so that a texture page that memory cannot decode ends the game for
// want of it where a damaged one is drawn as nothing.
TEST(ImageDecodeTest, EachDecoderTellsAFailureForWantOfMemoryFromADamagedImage) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no address-space limit to set";
#else
    // Saved and restored as in the test above.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<GifColorType> colours = {{10, 20, 30}, {200, 100, 50}};
    Bytes runs;
    // Each pair is a run of 8224 pixels. 2041 of them make 16785184, just past the 16777216 of a
    // 4096 x 4096 image, where 2040 would fall short; the data is thus complete and memory is the
    // one thing lacking.
    for (int i = 0; i < 2041; ++i) runs.insert(runs.end(), {0x7F, 0xFF});
    const Bytes png = image_fixtures::PngOfOneColour(4096, 4096);
    // The frame is a single pixel on a large screen: the file stays small while the output needs
    // 4096 * 4096 * 4 bytes = 64 MiB.
    const Bytes gif = image_fixtures::Gif(4096, 4096, colours, {0, 0, 1, 1, Bytes(1, 1)});
    // The smallest of the large images: 2048 * 2048 * 4 bytes = 16 MiB, still twice the limit set
    // below.
    const Bytes jpeg = image_fixtures::Jpeg(2048, 2048, 1, JCS_GRAYSCALE, Bytes(size_t(2048) * 2048, 128));
    const Bytes qoi = Qoi(4096, 4096, runs);
    // The damaged images are 16 x 16, 1 KiB of pixels, so the limit doesn't get in their way and
    // the failure has to come from their bytes.
    Bytes damagedPng = image_fixtures::PngOfOneColour(16, 16), damagedJpeg = image_fixtures::Jpeg(16, 16, 1, JCS_GRAYSCALE, Bytes(256, 9));
    Bytes damagedGif = image_fixtures::Gif(16, 16, colours, {0, 0, 16, 16, Bytes(256, 1)});
    damagedPng[damagedPng.size() - 20] ^= 0xFF;
    damagedJpeg.resize(damagedJpeg.size() / 2);
    damagedGif.resize(damagedGif.size() / 2);
    const struct {
        const char* what;
        const Bytes& image;
        bool outOfMemory;
    } cases[] = {
        {"a PNG of 4096 x 4096", png, true},   {"a GIF of 4096 x 4096", gif, true},
        {"a JPEG of 2048 x 2048", jpeg, true}, {"a QOI blob of 4096 x 4096", qoi, true},
        {"a damaged PNG", damagedPng, false},  {"a JPEG cut short", damagedJpeg, false},
        {"a GIF cut short", damagedGif, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case must give null; what tells them apart is Image_LastDecodeRanOutOfMemory, asked
        // straight after the decode it speaks of.
        EXPECT_EXIT(
            {
                platform_test::ConsoleCapture console;
                test_support::LimitAddressSpace(size_t(8) << 20);
                int32_t w = 0;
                int32_t h = 0;
                uint8_t* pixels = Image_Decode(c.image.data(), uint32_t(c.image.size()), &w, &h);
                std::_Exit(!pixels && Image_LastDecodeRanOutOfMemory() == c.outOfMemory ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
    GTEST_FLAG_SET(death_test_style, style);
#endif
}

TEST(JpegDecodeTest, ComponentsBecomeRgba) {
    const Decoded grey = Decode(image_fixtures::Jpeg(8, 8, 1, JCS_GRAYSCALE, Bytes(64, 128)));
    ASSERT_NE(grey.pixels, nullptr);
    const Bytes g = grey.Pixel(3, 3);
    // JPEG is lossy, so levels are compared with a tolerance. Red and blue of a grey pixel are
    // copies of one sample and must be equal.
    EXPECT_NEAR(g[0], 128, 2);
    EXPECT_EQ(g[0], g[2]);
    EXPECT_EQ(g[3], 255);
    Bytes rgb;
    for (int i = 0; i < 64; ++i) rgb.insert(rgb.end(), {200, 40, 90});
    const Decoded colour = Decode(image_fixtures::Jpeg(8, 8, 3, JCS_RGB, rgb));
    ASSERT_NE(colour.pixels, nullptr);
    EXPECT_NEAR(colour.Pixel(7, 7)[0], 200, 3);
    EXPECT_NEAR(colour.Pixel(7, 7)[1], 40, 3);
    EXPECT_EQ(colour.Pixel(7, 7)[3], 255);
    Bytes cmyk;
    for (int i = 0; i < 64; ++i) cmyk.insert(cmyk.end(), {10, 60, 110, 160});
    const Decoded four = Decode(image_fixtures::Jpeg(8, 8, 4, JCS_CMYK, cmyk));
    ASSERT_NE(four.pixels, nullptr);
    // Four components fill the four bytes in order, so here the last byte is not an opaque 255 as
    // in the grey and RGB images.
    EXPECT_NEAR(four.Pixel(0, 0)[3], 160, 3);  // the fourth byte is kept as it is
}

TEST(JpegDecodeTest, HostileJpegsFailCleanly) {
    Bytes rgb(16 * 16 * 3, 99);
    const Bytes good = image_fixtures::Jpeg(16, 16, 3, JCS_RGB, rgb);
    Bytes forged = good;
    // The frame header's height and width (after FF C0, length, precision) made zero.
    for (size_t i = 0; i + 8 < forged.size(); ++i)
        if (forged[i] == 0xFF && forged[i + 1] == 0xC0) {
            // From the marker on: two bytes of marker, two of length and one of precision, so
            // height is at 5 and 6 and width at 7 and 8.
            forged[i + 5] = forged[i + 6] = forged[i + 7] = forged[i + 8] = 0;
            break;
        }
    // In order: the first marker with one more byte, a cut within the headers, the zero size, and
    // a start marker followed at once by an end marker.
    const Bytes cases[] = {Bytes(good.begin(), good.begin() + 3), Bytes(good.begin(), good.begin() + 40), forged,
                           Bytes{0xFF, 0xD8, 0xFF, 0xD9}};
    for (const Bytes& jpeg : cases) {
        platform_test::ConsoleCapture console;
        int32_t w = 0, h = 0;
        uint8_t* pixels = JPEG_Decode(jpeg.data(), uint32_t(jpeg.size()), &w, &h);
        EXPECT_EQ(pixels, nullptr) << jpeg.size();
        EXPECT_EQ(w, -1);
    }
    // A truncated body still decodes: the missing end reads as an end-of-image marker.
    int32_t w = 0, h = 0;
    // The ten bytes lost are at the end, behind the headers, so an image comes back, unlike with
    // the cut at 40 bytes.
    uint8_t* partial = JPEG_Decode(good.data(), uint32_t(good.size() - 10), &w, &h);
    EXPECT_NE(partial, nullptr);
    Image_FreePixels(partial);
    EXPECT_TRUE(JPEG_DecodeForTexture(good.data(), uint32_t(good.size()), &w, &h));
    EXPECT_EQ(w, 16);
}

}  // namespace
