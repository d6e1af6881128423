// The vector sprite payload: its head forms, gradient ramps, run-length masks, bitmap fill
// lookups, payloads cut short, and the "SPRT" entry and ".qzs" file that carry it.
#include <gtest/gtest.h>

#include <cstring>

#include "runner/datafile/texture_page_chunks.h"
#include "runner/sprite/sprite.h"
#include "runner/sprite/sprite_chunk.h"
#include "tests/instance/chunk_image.h"
#include "tests/instance/frame_fixture.h"
#include "tests/sprite/vector_fixtures.h"
#include "tools/datafile/sprite_chunks.h"

namespace frame_test {
namespace vector_sprite_test {

class VectorSpriteTest : public FrameWorld {
protected:
    void TearDown() override {
        Sprite_DeleteAll();
        DataFile_Release();
        FrameWorld::TearDown();
    }
    static std::vector<uint8_t> Words(std::initializer_list<uint32_t> words) {
        std::vector<uint8_t> out;
        for (uint32_t w : words)
            for (int i = 0; i < 4; ++i) out.push_back(uint8_t(w >> (8 * i)));
        return out;
    }
};

TEST_F(VectorSpriteTest, HeadFormsGiveTablesAndVersion) {
    // Tables of 16 bytes, version 8; no items; a timeline of one empty frame 10 x 5 pixels.
    std::vector<uint8_t> p = Words({0x80000010u, 8, 1, 2, 3, 4, 0});
    const std::vector<uint8_t> timeline = Words({0, 1, 0, 0x43480000u /*200*/, 0, 0x42C80000u /*100*/, 0, 0, 0, 0});
    p.insert(p.end(), timeline.begin(), timeline.end());
    const std::vector<uint8_t> frame = Words({0, 0, 0, 0, 0});
    p.insert(p.end(), frame.begin(), frame.end());
    CSprite s;
    ASSERT_TRUE(Sprite_LoadVectorData(s, p.data(), p.size(), 0, 0));
    EXPECT_EQ(s.vector->version, 8);
    EXPECT_EQ(s.width, 10);
    EXPECT_EQ(s.height, 5);
    EXPECT_EQ(s.frameCount, 1);
    EXPECT_EQ(s.collisionKind, 0) << "no masks, not from the data file";

    // Head 0: no tables, version 4, meshes without anti-aliasing lists.
    VectorPayload old = vector_fixtures::Scene();
    old.version = 4;
    const std::vector<uint8_t> bytes = old.Bytes();
    std::vector<uint8_t> plain = bytes;
    std::memset(plain.data(), 0, 4);  // the head word 0
    plain.erase(plain.begin() + 4, plain.begin() + 8);  // no version word
    CSprite o;
    ASSERT_TRUE(Sprite_LoadVectorData(o, plain.data(), plain.size(), 0, 0));
    EXPECT_EQ(o.vector->version, 4);
    EXPECT_TRUE(o.vector->items[0].subShapes[0].meshes[0].fillEdges.empty());
    EXPECT_EQ(o.vector->items[0].subShapes[0].meshes[0].fillTriangles.size(), 6u);
}

TEST_F(VectorSpriteTest, GradientRampsSampleBetweenStops) {
    VectorFill f;
    f.stops = {{0, 0xFF0000FFu}, {255, 0xFFFF0000u}};
    const uint32_t mid = SWF_SampleGradient(f, 128);
    // e = 128 * 256 / 255 = 128: each channel floor(128 c1 / 256) + floor(128 c0 / 256).
    EXPECT_EQ(mid & 0xFF, 127u);
    EXPECT_EQ((mid >> 16) & 0xFF, 127u);
    EXPECT_EQ(mid >> 24, 254u) << "both alphas lose their halves";
    EXPECT_EQ(SWF_SampleGradient(f, -5), 0xFF0000FFu) << "clamped to the first";
    EXPECT_EQ(SWF_SampleGradient(f, 300), 0xFFFF0000u);
    EXPECT_EQ(SWF_SampleGradient(VectorFill{}, 10), 0u) << "no stops";
}

TEST_F(VectorSpriteTest, MasksExpandFromTheirRuns) {
    VectorPayload p;
    p.bounds[1] = 60, p.bounds[3] = 60;
    p.frames.resize(1);
    p.maskWidth = p.maskHeight = 3;
    p.masks = {{0x85, 0x02}};
    const std::vector<uint8_t> bytes = p.Bytes();
    CSprite s;
    ASSERT_TRUE(Sprite_LoadVectorData(s, bytes.data(), bytes.size(), 1, 1));
    EXPECT_EQ(s.width, 3);
    EXPECT_EQ(s.collisionKind, 1);
    ASSERT_EQ(s.builtMasks.size(), 1u);
    EXPECT_EQ(s.builtMasks[0], (std::vector<uint8_t>{0xE0, 0xE0, 0x00})) << "rows 0 and 1 solid, row 2 clear";
}

TEST_F(VectorSpriteTest, BitmapFillsFindTheirItemOnlyAmongEarlierOnes) {
    VectorPayload p = vector_fixtures::Scene();
    VectorPayload::Fill orphan;
    orphan.type = 3;
    orphan.bitmapId = 77;
    p.items.push_back(vector_fixtures::Shape(5, orphan, 100));
    const std::vector<uint8_t> bytes = p.Bytes();
    CSprite s;
    ASSERT_TRUE(Sprite_LoadVectorData(s, bytes.data(), bytes.size(), 0, 0));
    EXPECT_EQ(s.vector->items[3].subShapes[0].fills[0]->bitmapItem, 2);
    EXPECT_EQ(s.vector->items[5].subShapes[0].fills[0]->bitmapItem, -1);
    EXPECT_EQ(s.vector->items[2].width, 2) << "the direct-colour bitmap decoded";
    EXPECT_GE(s.vector->items[1].subShapes[0].fills[0]->rampPage, 0) << "the gradient's ramp texture";
}

TEST_F(VectorSpriteTest, PayloadsCutShortAreRefusedWithoutReadingPast) {
    const std::vector<uint8_t> bytes = vector_fixtures::Scene().Bytes();
    int32_t accepted = 0;
    for (size_t cut = 0; cut < bytes.size(); cut += 7) {
        // Each prefix in a block of its own size, so a read past it would be caught.
        std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
        CSprite s;
        if (Sprite_LoadVectorData(s, prefix.data(), prefix.size(), 0, 0)) ++accepted;
        else EXPECT_FALSE(s.vector);
    }
    EXPECT_EQ(accepted, 0);
    CSprite whole;
    EXPECT_TRUE(Sprite_LoadVectorData(whole, bytes.data(), bytes.size(), 0, 0));
    EXPECT_FALSE(Sprite_LoadVectorData(whole, nullptr, 0, 0, 0));
}

TEST_F(VectorSpriteTest, TheSprtEntryCarriesThePayload) {
    for (int32_t major : {1, 2}) {
        DataFileBuilder b;
        DataFileBuilder::Header header;
        header.majorVersion = major;
        b.Gen8(header);
        std::vector<DataFileBuilder::PageEntry> entries(1);
        const auto labels = b.Tpag(entries);
        SpriteRecord r;
        r.name = "sShapes";
        r.spriteType = 1;
        r.collisionKind = 0;
        r.bboxLeft = 1, r.bboxRight = 9, r.bboxTop = 1, r.bboxBottom = 9;
        r.frames = {labels[0]};
        r.vectorPayload = vector_fixtures::Scene().Bytes();
        WriteSprites(b, {r}, major >= 2);
        auto image = b.Build();
        ASSERT_TRUE(ReadChunk(image, "TPAG", TPAG_Load));
        TexturePage_LoadFileEntries();
        const auto [at, length] = FindChunk(image, "SPRT");
        ASSERT_TRUE(Sprite_LoadChunk(image.data() + at, length)) << major;
        const CSprite* s = Sprite_FromIndex(0);
        ASSERT_TRUE(s && s->vector) << major;
        EXPECT_EQ(s->spriteType, SPRITE_VECTOR);
        EXPECT_EQ(s->frameCount, 2);
        EXPECT_EQ(s->fileEntries.size(), 1u);
        EXPECT_EQ(s->width, 64);
        EXPECT_EQ(s->bboxRight, 9) << "from the data file without masks: its own box";
        Sprite_DeleteAll();
        DataFile_Release();
    }
}

}  // namespace vector_sprite_test
}  // namespace frame_test
