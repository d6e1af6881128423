// The high-score table: its ranking, and "hiscore.dat" written and read back.
#include "runner/file/high_score.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>

#include "runner/host/host_state.h"
#include "runner/file/platform_paths.h"
#include "runner/file/save_location.h"
#include "runner/platform/sanitizers.h"
#include "tests/support/address_space.h"
#include "tests/support/platform_test_support.h"

namespace high_score_test {
namespace {

// The score table, the game name and the save location are shared by the whole process, so each
// test starts from a fresh table and a data folder of its own.
class HighScoreTest : public testing::Test {
protected:
    // XDG_DATA_HOME is set before the location is worked out and the table loaded; otherwise the
    // load could reach the user's own hiscore.dat.
    void SetUp() override {
        env = std::make_unique<platform_test::ScopedEnv>("XDG_DATA_HOME", temp.Dir() + "xdg");
        g_GameFilePath = temp.Dir() + "data.win";
        PlatformPaths_Reset();
        PlatformPaths_SetGameName("demo");
        LoadSave_Reset();
        Score_Init();
        Score_LoadHighscores();  // no file: the placeholders, unchanged
    }
    void TearDown() override {
        LoadSave_Reset();
        PlatformPaths_Reset();
        g_GameFilePath.clear();
        Score_Init();
    }
    // Where the table is saved under this setup: the data home, then the game name, then the fixed
    // file name.
    std::string FilePath() const { return temp.Dir() + "xdg/demo/hiscore.dat"; }
    platform_test::TempFolder temp;
    // A pointer because the variable is set only in SetUp. Declared after temp, it is destroyed
    // first, so the environment is restored while the folder still exists.
    std::unique_ptr<platform_test::ScopedEnv> env;
};

TEST_F(HighScoreTest, TheTableStartsWithItsFontAndTenPlaceholders) {
    EXPECT_STREQ(Score_FontName(), "Times New Roman");
    // Places count from 1, unlike the position of the last added score, which counts from 0 and is
    // -1 before anything is added.
    for (int32_t place = 1; place <= 10; ++place) EXPECT_STREQ(Score_GetHighscoreName(place), "<nobody>");
    EXPECT_EQ(Score_LastAddedPosition(), -1);
    EXPECT_FALSE(Score_Changed());
}

TEST_F(HighScoreTest, ScoresTakeTheirRank) {
    // A score enters only above an existing one. The placeholders hold 0, so a score of 0 finds no
    // place and the table stays unchanged.
    Score_AddHighscore("Ann", 0);
    EXPECT_FALSE(Score_Changed()) << "no placeholder is below 0";
    Score_AddHighscore("Ann", 100);
    EXPECT_STREQ(Score_GetHighscoreName(1), "Ann");
    EXPECT_EQ(Score_GetHighscoreValue(1), 100);
    for (int32_t place = 2; place <= 10; ++place) {
        EXPECT_STREQ(Score_GetHighscoreName(place), "<nobody>");
        EXPECT_EQ(Score_GetHighscoreValue(place), 0);
    }
    Score_AddHighscore("Bob", 100);  // an equal value goes below
    EXPECT_STREQ(Score_GetHighscoreName(2), "Bob");
    // Place 2 is position 1.
    EXPECT_EQ(Score_LastAddedPosition(), 1);
    // The nine scores 200 to 208 all beat 100. The last and highest, p8, takes place 1 and p0
    // place 9, leaving place 10 to Ann; Bob, ranked below her, falls off the end.
    for (int32_t i = 0; i < 9; ++i) Score_AddHighscore(("p" + std::to_string(i)).c_str(), 200 + i);
    EXPECT_STREQ(Score_GetHighscoreName(1), "p8");
    EXPECT_STREQ(Score_GetHighscoreName(10), "Ann") << "Bob dropped out";
    // Places outside 1 to 10 give an empty name or a value of 0.
    EXPECT_STREQ(Score_GetHighscoreName(0), "");
    EXPECT_EQ(Score_GetHighscoreValue(11), 0);
    Score_ClearHighscores();
    EXPECT_STREQ(Score_GetHighscoreName(1), "<nobody>");
}

TEST_F(HighScoreTest, TheFileRoundTripsAndIsPadded) {
    Score_AddHighscore("Alice", 77);
    Score_SaveHighscores();
    EXPECT_FALSE(Score_Changed());
    std::ifstream in(FilePath(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Eight bytes of header, four of length, eight of padded name and four of value make 24; the
    // checks below read that far.
    ASSERT_GE(bytes.size(), 24u);
    EXPECT_EQ(bytes.substr(0, 4), "HISC");
    // The header holds the size of the whole file, low byte first. Two bytes are enough to compare
    // for a table this small.
    EXPECT_EQ(uint8_t(bytes[4]) | uint8_t(bytes[5]) << 8, int(bytes.size()));
    // Length 5, "Alice", three bytes 0xF0, then the value.
    EXPECT_EQ(bytes.substr(8, 4), std::string("\x05\0\0\0", 4));
    // The name is filled up to a multiple of four bytes, so five letters take eight.
    EXPECT_EQ(bytes.substr(12, 8), std::string("Alice\xF0\xF0\xF0"));
    // 77 is 0x4d, low byte first. The explicit count keeps the zero bytes, which would otherwise
    // end the literal.
    EXPECT_EQ(bytes.substr(20, 4), std::string("\x4d\0\0\0", 4));

    // Empties the table in memory, so that Alice can only come back from the file.
    Score_Init();
    Score_LoadHighscores();
    EXPECT_STREQ(Score_GetHighscoreName(1), "Alice");
    EXPECT_EQ(Score_GetHighscoreValue(1), 77);
    EXPECT_STREQ(Score_GetHighscoreName(2), "<nobody>");
}

TEST_F(HighScoreTest, MalformedFilesKeepWhatWasReadSoFar) {
    Score_AddHighscore("Alice", 77);
    Score_AddHighscore("Bo", 50);
    const std::string good = Score_Encode();
    // Gives a copy of the good table with four bytes at the offset replaced by the value, low byte
    // first.
    auto with = [&](size_t at, uint32_t value) {
        std::string bytes = good;
        for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = char(value >> (8 * i));
        return bytes;
    };
    struct Case {
        const char* what;
        std::string bytes;
        const char* first;
        const char* second;
    };
    // Alice's entry takes bytes 8 to 23, so offset 24 is the length of the second name. Damage
    // there keeps Alice, while a bad header or size is found before any entry is taken. In a table
    // of names this short, 257 and 100000 both reach past the end.
    const Case cases[] = {
        {"not HISC", "HISX" + good.substr(4), "<nobody>", "<nobody>"},
        {"shorter than its size", good.substr(0, good.size() - 1), "<nobody>", "<nobody>"},
        {"a negative name length", with(24, 0xffffffff), "Alice", "<nobody>"},
        {"a name over 256 bytes", with(24, 257), "Alice", "<nobody>"},
        {"a name past the end", with(24, 100000), "Alice", "<nobody>"},
        {"too short a header", "HIS", "<nobody>", "<nobody>"},
    };
    for (const Case& c : cases) {
        // Starts each case from placeholders, so an entry kept from the case before cannot pass
        // for one just read.
        Score_Init();
        Score_Decode(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
        EXPECT_STREQ(Score_GetHighscoreName(1), c.first) << c.what;
        EXPECT_STREQ(Score_GetHighscoreName(2), c.second) << c.what;
        // Decoding does not mark the table as changed, even when it stops halfway.
        EXPECT_FALSE(Score_Changed()) << c.what;
    }
}

TEST_F(HighScoreTest, ANameOverTheLimitIsCutAndTheEntriesAfterItStillLoad) {
    // The name is encoded at its full 300 bytes and cut to 256 on reading. The reader must still
    // step over all 300, or it would take the value 90 and Bo's entry from the wrong place.
    Score_AddHighscore(std::string(300, 'L').c_str(), 90);
    Score_AddHighscore("Bo", 50);
    const std::string bytes = Score_Encode();
    Score_Init();
    Score_Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_EQ(std::string(Score_GetHighscoreName(1)), std::string(256, 'L'));
    EXPECT_EQ(Score_GetHighscoreValue(1), 90);
    EXPECT_STREQ(Score_GetHighscoreName(2), "Bo");
    EXPECT_EQ(Score_GetHighscoreValue(2), 50);
}

// A table whose read runs out of memory (nearly 1 MiB, within the table's bound, read under a limit
// of 64 KiB past what this process holds) throws for the end for want of memory: it was read as
// no table, and the next score added wrote the placeholders over the player's. In a fresh copy of
// this program.
TEST_F(HighScoreTest, ATableWhoseReadRunsOutOfMemoryEndsTheGameAndIsNeverWrittenOver) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no limit on the data to set";
#else
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // In this style the child process starts the program anew and runs this test from the top, so
    // the setup above the exit check happens there too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // 1048320 letters leave 256 bytes below 1 MiB for the header, the lengths, the values and the
    // other nine names.
    Score_AddHighscore(std::string((1 << 20) - 256, 'L').c_str(), 90);
    Score_SaveHighscores();
    // Drops the long name from memory, so the table has to be read from the file again.
    Score_Init();
    std::ifstream in(FilePath(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), size_t(1000000));
    // The limit of 65536 further bytes is far too small for a file of over a million. Only a
    // std::bad_alloc that gets out of the calls exits with 0; if the load returned as though there
    // were no table, the add and save would run and the exit code would be 1. The message on
    // standard error must match as well.
    EXPECT_EXIT(
        {
            test_support::LimitData(64 << 10);
            try {
                Score_LoadHighscores();
                Score_AddHighscore("Bo", 50);
                Score_SaveHighscores();
            } catch (const std::bad_alloc&) {
                std::_Exit(0);
            }
            std::_Exit(1);
        },
        ::testing::ExitedWithCode(0), "hiscore.dat cannot be read: ");
    // Puts back the style found at the start, so that later tests are not affected.
    GTEST_FLAG_SET(death_test_style, style);
    std::ifstream after(FilePath(), std::ios::binary);
    // Compared inside EXPECT_TRUE, so that a failure does not print two strings of a million bytes
    // each.
    EXPECT_TRUE(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()) == bytes);
#endif
}

}  // namespace
}  // namespace high_score_test
