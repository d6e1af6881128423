// The "LANG" table read from builder fixtures, and counts that leave the chunk.
#include <gtest/gtest.h>

#include "runner/sprite/language.h"
#include "tests/instance/chunk_image.h"
#include "tests/instance/frame_fixture.h"
#include "tools/datafile/language_chunks.h"

namespace frame_test {
namespace language_test {

// Builds a data file image in memory, runs its "LANG" chunk through Language_LoadChunk and checks
// what Language_Table then holds. The table and the loaded file are shared state, so TearDown
// clears both, and a test that loads several images releases the data file between loads.
class LanguageTest : public FrameWorld {
protected:
    void TearDown() override {
        Language_Reset();
        DataFile_Release();
        FrameWorld::TearDown();
    }
    // With count left at -1 the fixture loads with as many languages as it was given. A test
    // passes another number to make the stored count disagree with the records written.
    static std::vector<uint8_t> Image(const std::vector<std::string>& keys, const std::vector<LanguageChunkRecord>& langs,
                                      int32_t count = -1) {
        DataFileBuilder b;
        b.Gen8(DataFileBuilder::Header{});
        WriteLanguages(b, keys, langs, count);
        return b.Build();
    }
};

TEST_F(LanguageTest, RowsPerLanguageWithNullValues) {
    auto image = Image({"greet", "bye"}, {{"English", "GB", {"Hello", "Goodbye"}}, {"Deutsch", "DE", {"Hallo", std::nullopt}}});
    ASSERT_TRUE(ReadChunk(image, "LANG", Language_LoadChunk));
    const LanguageTable& t = Language_Table();
    EXPECT_EQ(t.current, 0);
    ASSERT_EQ(t.languageCount, 2);
    ASSERT_EQ(t.keyCount, 2);
    EXPECT_STREQ(t.keys[1], "bye");
    EXPECT_STREQ(t.languages[1].name, "Deutsch");
    EXPECT_STREQ(t.languages[1].region, "DE");
    EXPECT_STREQ(t.languages[0].values[1], "Goodbye");
    EXPECT_STREQ(t.languages[1].values[0], "Hallo");
    EXPECT_EQ(t.languages[1].values[1], nullptr);
}

TEST_F(LanguageTest, EmptyCountsKeepNothingAndBadCountsAreRefused) {
    // Two languages but no keys: the load succeeds, yet no language is kept and current stays -1
    // instead of 0.
    auto none = Image({}, {{"English", "GB", {}}, {"Deutsch", "DE", {}}});
    ASSERT_TRUE(ReadChunk(none, "LANG", Language_LoadChunk));
    EXPECT_EQ(Language_Table().current, -1);
    EXPECT_EQ(Language_Table().languageCount, 0);
    EXPECT_EQ(Language_Table().keyCount, 0);
    DataFile_Release();

    auto tooMany = Image({"greet"}, {{"English", "GB", {"Hello"}}}, 5000);
    EXPECT_FALSE(ReadChunk(tooMany, "LANG", Language_LoadChunk));
    EXPECT_EQ(Language_Table().current, -1);
    DataFile_Release();

    auto badRef = Image({"greet"}, {{"English", "GB", {"Hello"}}});
    const auto [at, length] = FindChunk(badRef, "LANG");
    // The offset fits this fixture only: with a single key the first value's reference lies 24
    // bytes past `at`, and a second key would move it.
    WriteWord(badRef, at + 12 + 4 + 8, 0x7FFFFFF0);  // the first value
    EXPECT_FALSE(ReadChunk(badRef, "LANG", Language_LoadChunk));
}

}  // namespace language_test
}  // namespace frame_test
