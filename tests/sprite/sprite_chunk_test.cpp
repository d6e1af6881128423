// The sprite table read from "SPRT" fixtures written by the data-file builder, and hostile entries.
#include <gtest/gtest.h>

#include "runner/datafile/texture_page_chunks.h"
#include "runner/sprite/sprite.h"
#include "runner/sprite/sprite_chunk.h"
#include "tests/instance/chunk_image.h"
#include "tests/instance/frame_fixture.h"
#include "tools/datafile/sprite_chunks.h"

namespace frame_test {
namespace sprite_chunk_test {

// Builds a small data file in memory, reads its page entries and then its sprite table, and checks
// the sprites or the refusal that results. Image writes the bytes and Read loads them; a test may
// patch words between the two to make a damaged file. Tests that read several files release the
// data file between them.
class SpriteChunkTest : public FrameWorld {
protected:
    void TearDown() override {
        Sprite_DeleteAll();
        DataFile_Release();
        FrameWorld::TearDown();
    }

    // Three page entries, then the sprites pointing at them by index.
    static std::vector<uint8_t> Image(std::vector<SpriteRecord> sprites, const std::vector<std::vector<int>>& frames,
                                      int32_t majorVersion = 2) {
        DataFileBuilder b;
        DataFileBuilder::Header header;
        header.majorVersion = majorVersion;
        b.Gen8(header);
        std::vector<DataFileBuilder::PageEntry> entries(3);
        // The entries get x 10, 20 and 30, so a test can tell from x alone which one a frame
        // reached.
        for (uint16_t i = 0; i < 3; ++i) entries[i].x = uint16_t(10 * (i + 1));
        const auto labels = b.Tpag(entries);
        // Runs to the shorter of the two lists, so sprites without a frame list simply get no
        // frames. A negative number stands for a frame that has no page entry.
        for (size_t i = 0; i < sprites.size() && i < frames.size(); ++i)
            for (int f : frames[i]) sprites[i].frames.push_back(f < 0 ? SpriteRecord::kNoEntry : labels[size_t(f)]);
        // Written after the page entries, whose labels the frames refer to. Below major version 2
        // the sprites are written without the version-2 words.
        WriteSprites(b, sprites, majorVersion >= 2);
        return b.Build();
    }
    // Page entries are loaded first because the sprites' frames point at them. False covers three
    // cases: a failed page chunk, no sprite chunk, or a sprite table that was refused.
    static bool Read(std::vector<uint8_t>& image) {
        if (!ReadChunk(image, "TPAG", TPAG_Load)) return false;
        TexturePage_LoadFileEntries();
        const auto [at, length] = FindChunk(image, "SPRT");
        return at != 0 && Sprite_LoadChunk(image.data() + at, length);
    }
};

// Fills in just the name and size; the other fields keep the record's defaults, and a test changes
// those it is about.
SpriteRecord Named(const char* name, int32_t width = 4, int32_t height = 2) {
    SpriteRecord r;
    r.name = name;
    r.width = width;
    r.height = height;
    return r;
}

TEST_F(SpriteChunkTest, EntriesKeepTheirSlotsNamesAndFrames) {
    SpriteRecord hero = Named("sHero", 32, 32);
    hero.xorigin = hero.yorigin = 16;
    hero.bboxLeft = 3, hero.bboxTop = 4, hero.bboxRight = 28, hero.bboxBottom = 30;
    hero.playbackSpeed = 12;
    hero.playbackSpeedType = 1;
    hero.collisionKind = 0;
    SpriteRecord gap;
    // An absent entry still takes its place in the table, so the sprite after it keeps index 2.
    gap.present = false;
    SpriteRecord wall = Named("sWall", 32, 32);
    wall.legacyLayout = true;
    auto image = Image({hero, gap, wall}, {{0, 1, 2, -1}, {}, {2}});
    ASSERT_TRUE(Read(image));

    // The first number counts slots, the second sprites: the gap is in one and not in the other.
    EXPECT_EQ(Sprite_Count(), 3);
    EXPECT_EQ(Sprite_CountUsed(), 2);
    EXPECT_FALSE(Sprite_Exists(1));
    EXPECT_STREQ(Sprite_GetName(1), "<undefined>");
    EXPECT_STREQ(Sprite_GetName(7), "<undefined>");
    EXPECT_STREQ(Sprite_GetName(2), "sWall");
    EXPECT_EQ(Sprite_Find("sWall"), 2);
    EXPECT_EQ(Sprite_Find("sHero"), 0);
    // Names are matched by case.
    EXPECT_EQ(Sprite_Find("shero"), -1);
    std::vector<int32_t> used;
    Sprite_ListIndices(&used);
    EXPECT_EQ(used, (std::vector<int32_t>{0, 2}));

    const CSprite* s = Sprite_FromIndex(0);
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->name, "sHero");
    EXPECT_EQ(s->spriteIndex, 0);
    EXPECT_EQ(s->frameCount, 4);
    EXPECT_EQ(s->bboxLeft, 3);
    EXPECT_EQ(s->bboxTop, 4);
    EXPECT_EQ(s->bboxRight, 28);
    EXPECT_EQ(s->bboxBottom, 30);
    EXPECT_EQ(s->collisionKind, 0);
    EXPECT_EQ(s->playbackSpeed, 12);
    EXPECT_EQ(s->playbackSpeedType, 1);
    // From the centre (16, 16) of a 32 x 32 sprite to a corner is the root of 512, about 22.6,
    // rounded up to 23.
    EXPECT_EQ(s->radius, 23);
    EXPECT_TRUE(s->fromDataFile);
    // Frames wrap both ways; a frame without an entry draws nothing.
    struct Case {
        int32_t frame;
        int16_t x;
    } cases[] = {{0, 10}, {1, 20}, {-2, 30}, {9, 20}, {-1, -1}};
    // With 4 frames, 9 wraps to 1 (x 20) and -2 to 2 (x 30). Frame -1 wraps to 3, the one written
    // without an entry, and so gives an invalid reference.
    for (const Case& c : cases) {
        const SpriteFrameRef ref = s->GetFrameTPE(c.frame);
        if (c.x < 0) {
            EXPECT_FALSE(ref.Valid()) << c.frame;
        } else {
            ASSERT_NE(ref.entry, nullptr) << c.frame;
            EXPECT_EQ(ref.entry->x, c.x) << c.frame;
        }
    }
    EXPECT_EQ(Sprite_FromIndex(2)->frameCount, 1) << "the legacy layout's count after a 0 under a version-2 header";
    // Here the origin stays in the top left corner, so the farthest corner is the root of 2048
    // away, about 45.3, rounded up to 46.
    EXPECT_EQ(Sprite_FromIndex(2)->radius, 46);
}

TEST_F(SpriteChunkTest, MaskCountDecidesBetweenPerFrameSharedAndNoMasks) {
    struct Case {
        int32_t masks;
        bool perFrame;
        bool masked;
    } cases[] = {{3, true, true}, {1, false, true}, {0, true, false}};
    // With 3 frames, 3 masks mean one per frame, 1 mask is shared by all, and 0 gives no mask even
    // though the per-frame flag is set.
    for (const Case& c : cases) {
        SpriteRecord r = Named("sMasked", 9, 2);  // 2 bytes a row
        r.maskCount = c.masks;
        // A mask is 2 rows of 2 bytes. Mask m has column m of row 0 set (0x80 >> m), which tells
        // the masks apart; the last byte sets column 8 of row 1 in each.
        for (int32_t m = 0; m < c.masks; ++m)
            r.masks.insert(r.masks.end(), {uint8_t(0x80 >> m), 0, 0, 0x80});
        auto image = Image({r}, {{0, 1, 2}});
        ASSERT_TRUE(Read(image)) << c.masks;
        const CSprite* s = Sprite_FromIndex(0);
        EXPECT_EQ(s->perFrameMasks, c.perFrame) << c.masks;
        for (int32_t frame = 0; frame < 3; ++frame) {
            const uint8_t* mask = s->GetMaskData(frame);
            ASSERT_EQ(mask != nullptr, c.masked) << c.masks;
            if (!mask) continue;
            // A shared mask must give column 0 for every frame, since there is just the first one.
            const int32_t solidColumn = c.perFrame ? frame : 0;
            for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(CSprite::MaskBitSet(x, 0, mask, 9), x == solidColumn) << frame;
            // Column 8 is the first bit of a row's second byte, so this fails if rows are taken as
            // 1 byte wide.
            EXPECT_TRUE(CSprite::MaskBitSet(8, 1, mask, 9));
        }
        DataFile_Release();
    }
}

TEST_F(SpriteChunkTest, NineSliceRecordAndOldHeadersWithoutSpeedWords) {
    SpriteRecord r = Named("sPanel", 24, 24);
    r.layoutVersion = 3;
    r.hasNineSlice = true;
    r.nineSlice = {4, 5, 6, 7, true, {0, 1, 2, 3, 4}};
    r.playbackSpeed = 8;
    auto image = Image({r}, {{0}});
    ASSERT_TRUE(Read(image));
    const CSprite* s = Sprite_FromIndex(0);
    ASSERT_NE(s->nineSlice, nullptr);
    EXPECT_EQ(s->nineSlice->left, 4);
    EXPECT_EQ(s->nineSlice->bottom, 7);
    EXPECT_TRUE(s->nineSlice->enabled);
    EXPECT_EQ(s->nineSlice->tileModes[4], 4);
    EXPECT_EQ(s->playbackSpeed, 8);
    DataFile_Release();

    // The same record under major version 1: its nine-slice and its speed of 8 must not show up,
    // and the speed falls back to the default 30.
    auto old = Image({r}, {{0}}, 1);
    ASSERT_TRUE(Read(old));
    s = Sprite_FromIndex(0);
    EXPECT_EQ(s->nineSlice, nullptr);
    EXPECT_EQ(s->playbackSpeed, 30);
    EXPECT_EQ(s->frameCount, 0) << "the extended layout has no frame count without a version-2 header";
}

TEST_F(SpriteChunkTest, CountsAndOffsetsOutsideTheFileAreRefused) {
    SpriteRecord r = Named("sBad", 8, 8);
    // A valid mask, 8 rows of 1 byte, so each case below is refused for the one word it changes.
    r.maskCount = 1;
    r.masks.assign(8, 0xFF);
    struct Case {
        const char* what;
        uint32_t word;  // word index from the entry's first byte
        uint32_t value;
    } cases[] = {
        {"a name outside the file", 0, 0x7FFFFFF0},
        {"a frame count past the file", 19, 0x10000000},
        {"a huge frame count", 19, 0xFFFFFFFF},
        {"a mask count past the file", 21, 0x01000000},
        {"a negative width with masks", 1, 0xFFFFFFF8},
        {"an unknown sprite type", 16, 9},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so no damage carries over from the one before.
        auto image = Image({r}, {{0}});
        const auto [at, length] = FindChunk(image, "SPRT");
        // The chunk starts with the entry count and the entries' offsets follow, so the word at at
        // + 4 is the file position of the first sprite.
        const uint32_t entry = ReadWord(image, at + 4);
        WriteWord(image, entry + 4 * c.word, c.value);
        EXPECT_FALSE(Read(image)) << c.what;
        DataFile_Release();
    }
    auto image = Image({r}, {{0}});
    const auto [at, length] = FindChunk(image, "SPRT");
    WriteWord(image, at, 1000);
    EXPECT_FALSE(Read(image)) << "more entries than the chunk holds";
    // The right count is put back, so that the next refusal comes from the offset alone.
    WriteWord(image, at, 1);
    // The offset itself lies inside the file, but just 8 bytes are left there and an entry needs
    // more.
    WriteWord(image, at + 4, uint32_t(image.size()) - 8);
    EXPECT_FALSE(Read(image)) << "an entry running off the end";
}

TEST_F(SpriteChunkTest, NewSpritesHaveTheirDefaultsAndName) {
    // Indices are handed out from 0 upwards, and the name checked below is made from the index.
    EXPECT_EQ(Sprite_AddNew(), 0);
    EXPECT_EQ(Sprite_AddNew(), 1);
    const CSprite* s = Sprite_FromIndex(1);
    EXPECT_STREQ(Sprite_GetName(1), "__newsprite1");
    EXPECT_EQ(Sprite_Find("__newsprite1"), 1);
    EXPECT_EQ(s->width, 1);
    EXPECT_EQ(s->height, 1);
    EXPECT_EQ(s->playbackSpeed, 30);
    EXPECT_EQ(s->collisionKind, 1);
    EXPECT_TRUE(s->transparent);
    EXPECT_TRUE(s->preload);
}

TEST(SpriteFrames, RunTimeFramesAndWrapping) {
    CSprite s;
    s.frameCount = 4;
    // Page numbers differ from frame numbers, so an index returned in place of its page would
    // show.
    s.texturePages = {5, 6, 7, 8};
    EXPECT_EQ(s.GetFrameTPE(-1).page, 8);
    EXPECT_EQ(s.GetFrameTPE(9).page, 6);
    // A vector sprite has no page to draw from, so the frame is invalid even though the page list
    // is still filled.
    s.spriteType = SPRITE_VECTOR;
    EXPECT_FALSE(s.GetFrameTPE(0).Valid());

    // The result lies from 0 up to but not including b: 4 wraps to 0, -0.5 becomes 3.5 and 9.25 -
    // 8 gives 1.25. With b = 0 there is no range, and the value comes back unchanged.
    struct Case {
        double a, b, wrapped;
    } cases[] = {{-0.5, 4, 3.5}, {5, 0, 5}, {4, 4, 0}, {9.25, 4, 1.25}, {2, 4, 2}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(Math_WrapFloat(c.a, c.b), c.wrapped) << c.a << " " << c.b;
}

}  // namespace sprite_chunk_test
}  // namespace frame_test
