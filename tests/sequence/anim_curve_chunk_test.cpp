// The "ACRV" reader on chunks written by the builder: every field read back, and hostile chunks
// refused whole.
#include <gtest/gtest.h>

#include <cstring>

#include "runner/datafile/data_file.h"
#include "tests/instance/chunk_image.h"
#include "tests/sequence/curve_world.h"
#include "tools/datafile/curve_chunks.h"

namespace frame_test {
namespace anim_curve_chunk_test {

class AnimCurveChunkTest : public CurveWorld {
protected:
    void TearDown() override {
        DataFile_Release();
        CurveWorld::TearDown();
    }
    static std::vector<uint8_t> Image(const std::vector<CurveRecord>& curves) {
        DataFileBuilder b;
        b.Gen8(DataFileBuilder::Header{});
        WriteAcrv(b, curves);
        return b.Build();
    }
    static std::vector<CurveRecord> Fixture() {
        CurveChannelRecord bezier{"bend", ANIMCURVE_BEZIER, 8, {{0, 1, -0.1f, 0.2f, 0.3f, -0.4f}, {1, 2, 0.5f, 0.6f, 0.7f, 0.8f}}};
        CurveChannelRecord empty{"", ANIMCURVE_LINEAR, 16, {}};
        return {{"acFirst", {bezier, empty}}, {"", {}}, {"acThird", {{"y", 0, 16, {{0, 0}, {1, 3}}}}}};
    }
};

TEST_F(AnimCurveChunkTest, EveryFieldReadsBack) {
    std::vector<uint8_t> image = Image(Fixture());
    ASSERT_TRUE(ReadChunk(image, "ACRV", AnimCurve_Load));
    ASSERT_EQ(AnimCurve_LiveCount(), 3);
    const CAnimCurve* first = AnimCurve_FromIndex(0);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->Name(), "acFirst");
    EXPECT_TRUE(first->fromData);
    ASSERT_EQ(first->channels.size(), 2u);
    const CAnimCurveChannel* bend = first->channels[0];
    EXPECT_STREQ(bend->Name(), "bend");
    EXPECT_EQ(bend->type, ANIMCURVE_BEZIER);
    EXPECT_EQ(bend->iterations, 8);
    ASSERT_EQ(bend->points.size(), 2u);
    const CCurvePoint* p = bend->points[1];
    EXPECT_EQ((std::vector<float>{p->posx, p->value, p->inDx, p->inDy, p->outDx, p->outDy}),
              (std::vector<float>{1, 2, 0.5f, 0.6f, 0.7f, 0.8f}));
    EXPECT_EQ(first->channels[1]->Name(), nullptr) << "name offset 0: no name";
    EXPECT_TRUE(first->channels[1]->points.empty());
    EXPECT_EQ(AnimCurve_GetName(1), nullptr);
    EXPECT_TRUE(AnimCurve_FromIndex(1)->channels.empty());
    EXPECT_EQ(AnimCurve_FindByName("acThird"), 2);
    EXPECT_FLOAT_EQ(AnimCurveChannel_Evaluate(AnimCurve_FromIndex(2)->channels[0], 0.5f), 1.5f);
    EXPECT_EQ(Error("animcurve_destroy", {Num(2)}),
              "animcurve_destroy() - can't delete a curve created in the IDE");
}

TEST_F(AnimCurveChunkTest, HostileChunksListNothing) {
    const std::vector<uint8_t> good = Image(Fixture());
    const auto [body, length] = FindChunk(good, "ACRV");
    const uint32_t table = body + 8;
    const uint32_t firstRecord = ReadWord(good, table);
    const uint32_t firstChannel = firstRecord + 12;
    const struct {
        const char* what;
        uint32_t at, value;
    } cases[] = {
        {"a curve count past the chunk", body + 4, 1000},
        {"a curve-table entry of 0", table + 4, 0},
        {"a record past the end of the file", table, 0xFFFFFF00u},
        {"a negative channel count", firstRecord + 8, 0xFFFFFFFFu},
        {"a channel count past the file", firstRecord + 8, 0x10000000u},
        {"a negative point count", firstChannel + 12, 0x80000000u},
        {"a point count past the file", firstChannel + 12, 0x01000000u},
        {"a name outside the file", firstRecord, 0xFFFFFFF0u},
        {"a channel name outside the file", firstChannel, uint32_t(good.size())},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> image = good;
        WriteWord(image, c.at, c.value);
        ConsoleText().clear();
        EXPECT_FALSE(ReadChunk(image, "ACRV", AnimCurve_Load)) << c.what;
        EXPECT_EQ(AnimCurve_LiveCount(), 0) << c.what;
        EXPECT_NE(ConsoleText().find("ACRV: "), std::string::npos) << c.what;
        DataFile_Release();
    }
    std::vector<uint8_t> none = good;
    WriteWord(none, body + 4, 0xFFFFFFFEu);
    EXPECT_TRUE(ReadChunk(none, "ACRV", AnimCurve_Load)) << "a count of 0 or less is no curves";
    EXPECT_EQ(AnimCurve_LiveCount(), 0);
}

}  // namespace anim_curve_chunk_test
}  // namespace frame_test
