// The "TMLN" reader on chunks written by the builder: slots, names, steps and moment events read
// back and prepared; hostile records refused with the store left as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "runner/datafile/data_file.h"
#include "runner/instance/event_dispatch.h"
#include "runner/instance/object_type.h"
#include "runner/sequence/timeline.h"
#include "runner/sequence/timeline_builtins.h"
#include "tests/instance/chunk_image.h"
#include "tests/sequence/curve_world.h"
#include "tools/datafile/timeline_chunks.h"

namespace frame_test {
namespace timeline_chunk_test {

// Builds a data file image in memory, runs its "TMLN" chunk through TimeLine_Load and compares the
// timeline store with the records that went in. Both tests start from the same three records: one
// reads them intact, the other overwrites one word at a time in a fresh copy. The store is global,
// so set-up empties it after the base world is up, and tear-down releases the timelines, then the
// data file, then the base world.
class TimelineChunkTest : public CurveWorld {
protected:
    void SetUp() override {
        CurveWorld::SetUp();
        TimeLine_Init();
    }
    void TearDown() override {
        TimeLine_ReleaseAll();
        DataFile_Release();
        CurveWorld::TearDown();
    }
    static std::vector<uint8_t> Image(const std::vector<TimelineRecord>& timelines) {
        DataFileBuilder b;
        b.Gen8(DataFileBuilder::Header{});
        WriteTmln(b, timelines);
        return b.Build();
    }
    // Slot 0 holds three moments, the last flagged to be written without an event record. Slot 1
    // is absent and becomes offset 0 in the table; slot 2 exists with no name and no moments. That
    // gives a count of 3 with 2 existing.
    static std::vector<TimelineRecord> Fixture() {
        return {{true, "tlWalk", {{0, 4}, {10, -1}, {25, 7, true}}}, {false, "", {}}, {true, "", {}}};
    }
    // A moment entry is an integer that can hold an event pointer or a script entry, so this cast
    // is valid only for event moments, as loaded ones are here.
    static const CEvent* EventAt(const CTimeLine* t, int32_t m) {
        return reinterpret_cast<const CEvent*>(t->MomentEntry(m));
    }
};

TEST_F(TimelineChunkTest, SlotsNamesAndMomentsReadBack) {
    std::vector<uint8_t> image = Image(Fixture());
    ASSERT_TRUE(ReadChunk(image, "TMLN", TimeLine_Load));
    EXPECT_EQ(TimeLine_Count(), 3);
    EXPECT_EQ(TimeLine_CountExisting(), 2);
    const CTimeLine* walk = TimeLine_FromIndex(0);
    ASSERT_NE(walk, nullptr);
    EXPECT_STREQ(TimeLine_GetName(0), "tlWalk");
    EXPECT_EQ(TimeLine_FindByName("tlWalk"), 0);
    EXPECT_EQ(walk->steps, (std::vector<int32_t>{0, 10, 25}));
    ASSERT_NE(EventAt(walk, 0), nullptr);
    EXPECT_EQ(EventAt(walk, 0)->codeIndex, 4);
    EXPECT_EQ(EventAt(walk, 1)->codeIndex, -1);
    ASSERT_NE(EventAt(walk, 2), nullptr) << "a moment without an event record still holds an event";
    EXPECT_EQ(EventAt(walk, 2)->code, nullptr);
    EXPECT_EQ(TimeLine_FromIndex(1), nullptr) << "offset 0: an empty slot";
    EXPECT_STREQ(TimeLine_GetName(1), "<undefined>");
    EXPECT_STREQ(TimeLine_GetName(2), "") << "a timeline without a name";
    EXPECT_EQ(TimeLine_FindByName(""), -1) << "which no name finds, the empty one neither";
    EXPECT_EQ(TimeLine_FromIndex(2)->GetMomentCount(), 0);

    // Values set by hand, so that a current event left changed by preparing shows up.
    g_CurrentEvent = CurrentEvent{3, 4, 5};
    EXPECT_TRUE(TimeLine_Prepare());
    EXPECT_EQ(g_CurrentEvent.type, 3) << "the current event comes back after preparing";

    // A new timeline goes after the loaded slots; a second load starts from an empty store.
    EXPECT_EQ(TimeLine_CreateNew(), 3);
    TimeLine_Init();
    EXPECT_EQ(TimeLine_Count(), 0);
}

TEST_F(TimelineChunkTest, HostileRecordsAreRefusedWhole) {
    const std::vector<uint8_t> good = Image(Fixture());
    const auto [body, length] = FindChunk(good, "TMLN");
    // The chunk body starts with the timeline count; the table of record offsets follows 4 bytes
    // later. Those offsets count from the start of the file, so they index the whole image.
    const uint32_t table = body + 4;
    const uint32_t record = ReadWord(good, table);
    const uint32_t firstEvent = ReadWord(good, record + 12);
    // Each case replaces the single word at one file offset. As a signed moment count 0xFFFFFFFF
    // is -1 and is refused for its sign, while 0x10000000 is positive and is refused for its size.
    const struct {
        const char* what;
        uint32_t at, value;
        const char* message;
    } cases[] = {
        {"a timeline count past the chunk", body, 1000, "TMLN: timeline count 1000 does not fit the chunk\n"},
        {"a record past the end of the file", table, 0xFFFFFF00u, "TMLN: timeline 0 record lies outside the game data\n"},
        {"a name outside the file", record, 0xFFFFFFF0u, "TMLN: timeline 0 name is not a text inside the game data\n"},
        {"a negative moment count", record + 4, 0xFFFFFFFFu, "TMLN: timeline 0 has a negative moment count\n"},
        {"a moment count past the file", record + 4, 0x10000000u,
         "TMLN: timeline 0 moments run past the end of the game data\n"},
        {"an event record outside the file", record + 12, 0xFFFFFFF0u,
         "TMLN: timeline 0 has a moment whose actions lie outside the game data\n"},
        {"an action list past the file", firstEvent, 0x10000000u,
         "TMLN: timeline 0 has a moment whose actions lie outside the game data\n"},
    };
    for (const auto& c : cases) {
        TimeLine_Init();
        // With one timeline already in the store, a count of 1 after the refusal shows that the
        // load neither cleared the store nor added to it.
        TimeLine_CreateNew();
        std::vector<uint8_t> image = good;
        WriteWord(image, c.at, c.value);
        ConsoleText().clear();
        EXPECT_FALSE(ReadChunk(image, "TMLN", TimeLine_Load)) << c.what;
        // The first walk writes its own lines before the reader runs.
        const std::string text = ConsoleText();
        // Compares only the end of the console text. The min keeps the start from wrapping below
        // zero when the text is shorter than the message.
        EXPECT_EQ(text.substr(text.size() - std::min(text.size(), std::strlen(c.message))), c.message) << c.what;
        EXPECT_EQ(TimeLine_Count(), 1) << c.what << ": the store is as it was";
        DataFile_Release();
    }
    // A count of zero or less reads nothing and is no fault.
    std::vector<uint8_t> image = good;
    // Read as unsigned, this word would be far past the chunk and refused like the count of 1000;
    // as signed it is -1.
    WriteWord(image, body, 0xFFFFFFFFu);
    EXPECT_TRUE(ReadChunk(image, "TMLN", TimeLine_Load));
}

}  // namespace timeline_chunk_test
}  // namespace frame_test
