/*
 * These tests build small images with DataFileBuilder and check the bytes at hand-computed
 * offsets. Chunks are opened, filled and closed in order, and Build then yields the finished
 * image, with string and label references holding absolute positions in it. The last test covers
 * calls that must throw.
 */
#include "tools/datafile/datafile_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// Copies the bytes because a word may sit at an unaligned offset; the caller must keep at + 4
// within the image.
uint32_t Word(const std::vector<uint8_t>& image, uint32_t at) {
    uint32_t v;
    std::memcpy(&v, image.data() + at, 4);
    return v;
}

TEST(DataFileBuilder, ContainerAndChunkLengths) {
    DataFileBuilder b;
    EXPECT_EQ(b.BeginChunk("ABCD"), 8u);
    b.U8(1);
    b.U16(0x0302);
    b.EndChunk();
    b.RawChunk("EF", {9, 9});
    const std::vector<uint8_t> image = b.Build();
    // Container header, then header and body of each chunk: 29 bytes, with no padding after the
    // 3-byte body, so the second header starts at 19.
    ASSERT_EQ(image.size(), 8u + 8 + 3 + 8 + 2);
    EXPECT_EQ(std::string(image.begin(), image.begin() + 4), "FORM");
    EXPECT_EQ(Word(image, 4), image.size() - 8);
    EXPECT_EQ(Word(image, 12), 3u);
    EXPECT_EQ(image[16], 1);
    EXPECT_EQ(image[17], 2);
    EXPECT_EQ(std::string(image.begin() + 19, image.begin() + 23), std::string("EF\0\0", 4));
}

TEST(DataFileBuilder, StringsAreSharedAndPatched) {
    DataFileBuilder b;
    b.BeginChunk("TEXT");
    b.StringRef("hello");
    b.StringRef("world");
    b.StringRef("hello");
    b.EndChunk();
    const std::vector<uint8_t> image = b.Build();
    const uint32_t hello = Word(image, 16), world = Word(image, 20);
    EXPECT_EQ(Word(image, 24), hello);
    EXPECT_STREQ(reinterpret_cast<const char*>(image.data() + hello), "hello");
    EXPECT_STREQ(reinterpret_cast<const char*>(image.data() + world), "world");
    EXPECT_EQ(Word(image, hello - 4), 5u);  // the entry's length before its text
    // The table: "STRG", its length, a count of 2, two entry offsets.
    EXPECT_EQ(std::string(image.begin() + 28, image.begin() + 32), "STRG");
    EXPECT_EQ(Word(image, 36), 2u);
    // Table entries point at the length word, while references in chunks point at the text 4 bytes
    // later.
    EXPECT_EQ(Word(image, 40), hello - 4);
}

TEST(DataFileBuilder, LabelsResolveForwardAndBackward) {
    DataFileBuilder b;
    b.BeginChunk("LBLS");
    const DataFileBuilder::Label back = b.Here();  // 16
    b.U32(0xAAAAAAAA);
    const DataFileBuilder::Label ahead = b.NewLabel();
    b.LabelRef(ahead);
    // 44 - 16 = 28 fits the mask, and the last argument then sets the top four bits.
    b.LabelDelta(back, ahead, 0, 0x0FFFFFFFu, 0xF0000000u);
    b.LabelDelta(ahead, back);
    b.OffsetList({back, ahead});
    b.Place(ahead);  // 16 + 4 + 4 + 4 + 4 + 12 = 44
    b.EndChunk();
    const std::vector<uint8_t> image = b.Build();
    EXPECT_EQ(Word(image, 20), 44u);
    EXPECT_EQ(Word(image, 24), 0xF0000000u | 28u);
    EXPECT_EQ(Word(image, 28), uint32_t(-28));
    EXPECT_EQ(Word(image, 32), 2u);
    EXPECT_EQ(Word(image, 36), 16u);
    EXPECT_EQ(Word(image, 40), 44u);
}

TEST(DataFileBuilder, MisuseIsRefused) {
    DataFileBuilder unplaced;
    unplaced.LabelRef(unplaced.NewLabel());
    EXPECT_THROW(unplaced.Build(), std::logic_error);
    DataFileBuilder unopened;
    EXPECT_THROW(unopened.EndChunk(), std::logic_error);
    // A word at 6 would span bytes 6 to 9, but a new builder holds only the 8-byte container
    // header.
    EXPECT_THROW(unopened.PatchU32(6, 0), std::out_of_range);
    DataFileBuilder twice;
    twice.Build();
    EXPECT_THROW(twice.Build(), std::logic_error);
}

}  // namespace
