/*
 * Builds tiny images from literal bytes, runs them through the TBitmap and CBitmap32 conversions,
 * and compares the results byte by byte. Make fills a TBitmap row by row between Lock and Unlock,
 * the tests convert it, and PixelOf copies single pixels out of the result. The expected values
 * are therefore bytes in memory order, with alpha last. The rows are small enough for each
 * expected byte to be worked out by hand.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "runner/graphics/bitmap.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Assumes four bytes a pixel and rows with no padding: in a bitmap 2 wide, pixel (1, 2) starts at
// byte (2 * 2 + 1) * 4 = 20. Nothing checks x and y, so they must lie inside the bitmap.
Bytes PixelOf(const CBitmap32& b, int x, int y) {
    uint8_t* pixels = nullptr;
    b.GetBuffer(&pixels);
    const uint8_t* p = pixels + (size_t(y) * size_t(b.GetWidth()) + size_t(x)) * 4;
    return Bytes(p, p + 4);
}

// A TBitmap of the format with rows of the given bytes.
std::unique_ptr<TBitmap> Make(int32_t format, int32_t width, const std::vector<Bytes>& rows) {
    auto b = std::make_unique<TBitmap>();
    b->SetFormat(format);
    b->SetWidth(width);
    b->SetHeight(int32_t(rows.size()));
    for (size_t y = 0; y < rows.size(); ++y) {
        uint8_t* row = nullptr;
        int32_t pitch = 0;
        b->Lock(int32_t(y), &row, &pitch);
        // The copy is not checked against the pitch, so a row must hold no more bytes than the
        // format and width give it.
        std::copy(rows[y].begin(), rows[y].end(), row);
        b->Unlock();
    }
    return b;
}

TEST(CBitmap32Test, OneColourBitmaps) {
    const CBitmap32 tiny(0, -5, 0xFF000000);
    ASSERT_TRUE(tiny.IsValid());
    EXPECT_EQ(tiny.GetWidth(), 1);
    EXPECT_EQ(PixelOf(tiny, 0, 0), (Bytes{0, 0, 0, 0xFF}));
    // The top byte given is 0, yet the pixel comes out with alpha 255.
    const CBitmap32 pair(2, 1, 0x00112233);
    EXPECT_EQ(PixelOf(pair, 1, 0), (Bytes{0x11, 0x22, 0x33, 0xFF}));
}

TEST(CBitmap32Test, OpaqueConversionIgnoresTheSourceAlphaAndReadsBothFormats) {
    auto rgba = Make(7, 2, {{1, 2, 3, 0, 4, 5, 6, 0}});
    const CBitmap32 a = CBitmap32::FromBitmapOpaque(rgba.get(), false, false);
    EXPECT_EQ(PixelOf(a, 1, 0), (Bytes{4, 5, 6, 255}));
    auto rgb = Make(6, 2, {{1, 2, 3, 4, 5, 6}});
    const CBitmap32 b = CBitmap32::FromBitmapOpaque(rgb.get(), false, false);
    EXPECT_EQ(PixelOf(b, 1, 0), (Bytes{4, 5, 6, 255}));
    auto eight = Make(3, 2, {{1, 2}});
    EXPECT_FALSE(CBitmap32::FromBitmapOpaque(eight.get(), false, false).IsValid());
    // The alpha-keeping conversion refuses format 6, which has three bytes a pixel and so no alpha
    // to keep.
    EXPECT_FALSE(CBitmap32::FromBitmapKeepAlpha(rgb.get(), false, false).IsValid());
    const CBitmap32 kept = CBitmap32::FromBitmap(rgba.get(), false, false, true);
    EXPECT_EQ(PixelOf(kept, 0, 0), (Bytes{1, 2, 3, 0}));
}

TEST(CBitmap32Test, RemovingTheBackgroundTakesNeighbourColours) {
    // K, A, K: the bottom-left pixel is the key.
    auto b = Make(7, 3, {{9, 9, 9, 255, 50, 60, 70, 255, 9, 9, 9, 255}});
    const CBitmap32 out = CBitmap32::FromBitmapOpaque(b.get(), true, false);
    EXPECT_EQ(PixelOf(out, 0, 0), (Bytes{50, 60, 70, 0}));
    EXPECT_EQ(PixelOf(out, 1, 0), (Bytes{50, 60, 70, 255}));
    EXPECT_EQ(PixelOf(out, 2, 0), (Bytes{50, 60, 70, 0}));
    const CBitmap32 smooth = CBitmap32::FromBitmapOpaque(b.get(), true, true);
    EXPECT_EQ(PixelOf(smooth, 1, 0)[3], 255 - 64);  // next to two transparent pixels
}

TEST(CBitmap32Test, RegionsBoundsResizeAndAlphaMasks) {
    CBitmap32 b(4, 4, 0);
    uint8_t* pixels = nullptr;
    b.GetBuffer(&pixels);
    // Pixel i sits at (i % 4, i / 4), so the two opaque ones, 5 and 10, are at (1, 1) and (2, 2).
    // The bounds include their right and bottom pixels.
    for (int i = 0; i < 16; ++i) {
        pixels[4 * i] = uint8_t(i);
        pixels[4 * i + 3] = (i == 5 || i == 10) ? 200 : 0;
    }
    const BitmapRect bounds = b.GetOpaqueBounds();
    EXPECT_EQ(bounds.left, 1);
    EXPECT_EQ(bounds.top, 1);
    EXPECT_EQ(bounds.right, 2);
    EXPECT_EQ(bounds.bottom, 2);
    const CBitmap32 region = CBitmap32::FromRegion(b, 1, 2, 3, 2);
    ASSERT_TRUE(region.IsValid());
    EXPECT_EQ(PixelOf(region, 0, 0)[0], 9);
    // Columns 2 to 4 would pass the last column, 3: such a region is refused, not clipped.
    EXPECT_FALSE(CBitmap32::FromRegion(b, 2, 2, 3, 2).IsValid());
    CBitmap32 mask(4, 4, 0x000000);
    CBitmap32 masked(b);
    masked.ApplyAlphaFromBitmap(&mask);
    EXPECT_EQ(PixelOf(masked, 1, 1)[3], 0);
    // Each result pixel is the top-left one of a 2 x 2 block, not a mean: the first block holds 0,
    // 1, 4 and 5 and gives 0.
    b.Resize(2, 2);
    uint8_t* resized = nullptr;
    EXPECT_EQ(b.GetBuffer(&resized), 16);
    EXPECT_EQ(resized[0], 0);
    EXPECT_EQ(resized[4], 2);
    EXPECT_EQ(resized[8], 8);
    EXPECT_EQ(resized[12], 10);
    const BitmapRect none = CBitmap32().GetOpaqueBounds();
    EXPECT_EQ(none.right, 0);
}

TEST(TBitmapTest, LockPitchHeaderAndCopies) {
    TBitmap b;
    b.SetFormat(7);
    b.SetWidth(10);
    b.SetHeight(5);
    uint8_t* row = nullptr;
    int32_t pitch = 0;
    uint8_t* first = b.Lock(3, &row, &pitch);
    EXPECT_EQ(pitch, 40);
    EXPECT_EQ(row - first, 120);
    EXPECT_EQ(b.BlockSize(), 40u * 5 + 52);
    EXPECT_EQ(b.ChangeCounter(), 2);
    // Each row is format, width and expected pitch. Sixteen pixels in format 1 take 2 bytes, so
    // rows are not padded to four.
    const int32_t pitches[][3] = {{1, 16, 2}, {2, 16, 8}, {3, 16, 16}, {5, 16, 32}, {6, 16, 48}, {9, 16, 64}};
    for (const auto& p : pitches) EXPECT_EQ(Bitmap_Pitch(p[0], p[1]), p[2]) << p[0];
    const std::vector<uint8_t> pixels(2 * 3 * 4, 7);
    std::unique_ptr<BitmapLoader> loader(BitmapLoader_Create(pixels.data(), 2, 3));
    EXPECT_EQ(loader->CreateBitmap(1), nullptr);
    std::unique_ptr<IBitmap> frame(loader->CreateBitmap(0));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetWidth(), 2);
    EXPECT_EQ(frame->GetHeight(), 3);
    TBitmap copy;
    copy.CopyFrom(frame.get());
    EXPECT_EQ(copy.GetFormat(), 7);
    EXPECT_EQ(copy.GetHeight(), 3);
    const CBitmap32 back = CBitmap32::FromBitmapKeepAlpha(&copy, false, false);
    EXPECT_EQ(PixelOf(back, 1, 2), (Bytes{7, 7, 7, 7}));
    std::unique_ptr<TBitmap> again(back.ToTBitmap());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Pitch(), 8);
}

}  // namespace
