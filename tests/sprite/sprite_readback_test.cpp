// Frames that live only on a texture page are read back at their drawn size, and a duplicate of
// such a sprite owns its frames.
#include <gtest/gtest.h>

#include <cstdlib>

#include "runner/graphics/image_decode.h"
#include "runner/graphics/texture_page.h"
#include "runner/sprite/sprite.h"
#include "runner/sprite/sprite_edit.h"
#include "tests/instance/frame_fixture.h"

namespace frame_test {
namespace sprite_readback_test {

// Encodes a small two-colour page as a PNG, loads it as a texture and gives a sprite two frames
// that exist only as entries on that page. The tests either read a frame back as a bitmap or copy
// the sprite and delete the source before looking at the copy, so that anything still borrowed
// would show. SetUp has to make the page before the sprite, since the entries carry its index.
class SpriteReadbackTest : public FrameWorld {
protected:
    void SetUp() override {
        FrameWorld::SetUp();
        Sprite_DeleteAll();
        // An 8 x 4 page: red in the left half, green in the right; one clear texel at (5, 1).
        std::vector<uint8_t> pixels(8 * 4 * 4, 0);
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 8; ++x) {
                uint8_t* p = &pixels[(size_t(y) * 8 + size_t(x)) * 4];
                p[x < 4 ? 0 : 1] = 255;
                p[3] = (x == 5 && y == 1) ? 0 : 255;
            }
        uint8_t* png = nullptr;
        uint32_t length = 0;
        // A fatal failure here skips the test body but still runs TearDown, which needs neither
        // page_ nor index_.
        ASSERT_TRUE(PNG_Encode(pixels.data(), 8, 4, &png, &length));
        page_ = Texture_CreateFromImage(png, length);
        std::free(png);
        ASSERT_GE(page_, 0);
        // Frame 0 stored at half size (2 x 2 drawn as 4 x 4); frame 1 the right half as it is.
        index_ = Sprite_AddNew();
        CSprite* s = Sprite_FromIndex(index_);
        s->width = 4, s->height = 4, s->frameCount = 2;
        // The first 2 x 2 is the size on the page, the 4 x 4 after the offsets the size drawn. The
        // cast is needed because braces refuse to narrow an int32_t.
        TexturePageEntry half{0, 0, 2, 2, 0, 0, 4, 4, 4, 4, int16_t(page_)};
        TexturePageEntry right{4, 0, 4, 4, 0, 0, 4, 4, 4, 4, int16_t(page_)};
        s->ownedEntries = {half, right};
        s->ownsFrameEntries = true;
        s->texturePages = {page_};
    }
    void TearDown() override {
        Sprite_DeleteAll();
        FrameWorld::TearDown();
    }
    // Packs byte 0 lowest, so opaque red is 0xFF0000FF and opaque green 0xFF00FF00. The position
    // is not checked against the bitmap's size.
    static uint32_t Pixel(const CBitmap32& b, int32_t x, int32_t y) {
        uint8_t* pixels = nullptr;
        const_cast<CBitmap32&>(b).GetBuffer(&pixels);
        const uint8_t* p = pixels + (size_t(y) * size_t(b.GetWidth()) + size_t(x)) * 4;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    int32_t page_ = -1, index_ = -1;
};

TEST_F(SpriteReadbackTest, FramesComeBackAtTheirDrawnSize) {
    const CSprite& s = *Sprite_FromIndex(index_);
    const auto half = GenerateBitmapDataForFrame(s, 0);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->GetWidth(), 4);
    EXPECT_EQ(half->GetHeight(), 4);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(Pixel(*half, x, y), 0xFF0000FFu) << x << "," << y;
    const auto right = GenerateBitmapDataForFrame(s, 1);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(Pixel(*right, 0, 0), 0xFF00FF00u);
    // Frame 1 starts at page column 4, so its (1, 1) is page texel (5, 1). Only alpha is compared,
    // as that texel was stored with green in it.
    EXPECT_EQ(Pixel(*right, 1, 1) >> 24, 0u) << "the clear texel stays clear";
    // Frame numbers do not wrap here, unlike in the mask lookup.
    EXPECT_EQ(GenerateBitmapDataForFrame(s, 2), nullptr);
    EXPECT_EQ(GenerateBitmapDataForFrame(s, -1), nullptr);
}

TEST_F(SpriteReadbackTest, ADuplicateOwnsItsFramesAndOutlivesTheSource) {
    const int32_t copy = Sprite_Duplicate(index_);
    ASSERT_GE(copy, 0);
    Sprite_Delete(index_);
    const CSprite& c = *Sprite_FromIndex(copy);
    ASSERT_EQ(c.frameBitmaps.size(), 2u);
    EXPECT_EQ(c.frameCount, 2);
    EXPECT_TRUE(c.fileEntries.empty());
    EXPECT_EQ(Pixel(*c.frameBitmaps[0], 3, 3), 0xFF0000FFu);
    EXPECT_EQ(Pixel(*c.frameBitmaps[1], 3, 3), 0xFF00FF00u);
    for (int32_t f = 0; f < 2; ++f) {
        const SpriteFrameRef ref = c.GetFrameTPE(f);
        ASSERT_NE(ref.entry, nullptr);
        EXPECT_NE(ref.page, page_) << "its own page, not the source's";
    }
}

TEST_F(SpriteReadbackTest, AssigningAStepwiseLoadedSpriteCopiesItsFrames) {
    // The target starts without frames, so the two bitmaps found later can only come from the
    // assignment.
    const int32_t target = Sprite_AddNew();
    ASSERT_TRUE(Sprite_Assign(target, index_));
    Sprite_Delete(index_);
    const CSprite& t = *Sprite_FromIndex(target);
    ASSERT_EQ(t.frameBitmaps.size(), 2u);
    EXPECT_EQ(Pixel(*t.frameBitmaps[1], 0, 0), 0xFF00FF00u);
    EXPECT_NE(t.GetFrameTPE(0).page, page_);
}

}  // namespace sprite_readback_test
}  // namespace frame_test
