// Pads read through their rules (threshold, dead zone, halves, negation), the constants of the
// two slot ranges, connection events, and mapping lines and database texts, hostile ones
// included.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "runner/input/gamepad_device.h"
#include "runner/input/gamepad_mapping.h"
#include "runner/platform/sanitizers.h"
#include "runner/script/error/console.h"
#include "tests/support/address_space.h"

namespace gamepad_test {
namespace {

// Connection events as pairs of on or off and slot, in the order they were posted.
std::vector<std::pair<bool, int32_t>>& Events() {
    static std::vector<std::pair<bool, int32_t>> events;
    return events;
}
std::string& Log() {
    static std::string log;
    return log;
}


// Slots 0 and 4 are filled because constants are mapped differently from slot 4 on. The pads also
// differ in size: 16 buttons and 4 axes against 128 and 40.
class GamepadTest : public ::testing::Test {
protected:
    void SetUp() override {
        Events().clear();
        Log().clear();
        Console_SetLogHook([](const char* text) { Log() += text; });
        g_GamepadServices.connectionEvent = [](bool on, int32_t slot) { Events().push_back({on, slot}); };
        // The slots have to exist before pads are put into them.
        Gamepad_SetCount(12);
        Gamepad_SetSlot(0, &standard);
        Gamepad_SetSlot(4, &pool);
        standard.SetConnected(true);
        pool.SetConnected(true);
        // Connecting the two pads has just posted events; they are dropped so that a test sees its
        // own alone.
        Events().clear();
    }
    void TearDown() override {
        // The slots hold addresses of the fixture's pads, so they are emptied before those pads
        // are destroyed.
        Gamepad_SetCount(0);
        Gamepad_ClearMappings();
        g_GamepadServices = GamepadServices{};
        Console_SetLogHook(nullptr);
    }
    // Changes one button and keeps the others. It works on a copy, because Update has to find the
    // old values in the pad to tell a press from a hold. The button must be in range, as the index
    // is not checked.
    static void Buttons(GamepadDevice& pad, int32_t button, float value) {
        std::vector<float> b = pad.buttons;
        b[size_t(button)] = value;
        pad.Update(b.data(), nullptr);
    }
    static void Axes(GamepadDevice& pad, std::vector<float> values) {
        // Axes that are not given become 0, so Update can read as many values as the pad has axes.
        values.resize(pad.axes.size());
        pad.Update(nullptr, values.data());
    }
    GamepadDevice standard{16, 4};
    GamepadDevice pool{128, 40};
};

// The threshold lies between 0.4 and 0.6. A press is reported for the one update that crosses it:
// the second 0.6 still counts as down but no longer as pressed.
TEST_F(GamepadTest, ButtonEdgesFollowTheThreshold) {
    Buttons(standard, 10, 0.4f);
    Buttons(standard, 10, 0.6f);
    EXPECT_TRUE(standard.ButtonPressed(10));
    EXPECT_TRUE(standard.ButtonDown(10));
    Buttons(standard, 10, 0.6f);
    EXPECT_FALSE(standard.ButtonPressed(10));
    Buttons(standard, 10, 0.4f);
    EXPECT_TRUE(standard.ButtonReleased(10));
    EXPECT_FALSE(standard.ButtonDown(10));
    // 16 is the first index past the buttons, and -1 has all flag bits set as well. Both read as
    // up and as 0.
    for (int32_t bad : {-1, 16, 500}) {
        EXPECT_FALSE(standard.ButtonDown(bad)) << bad;
        EXPECT_EQ(standard.GetButtonValue(bad), 0.0f) << bad;
        EXPECT_EQ(standard.GetAxisValue(bad), 0.0f) << bad;
    }
}

TEST_F(GamepadTest, AxisReadsWithDeadZoneHalvesAndNegation) {
    // Beyond the dead zone the rest of the travel is stretched to the full range and keeps its
    // sign: with 0.2, a raw 0.6 gives (0.6 - 0.2) / (1 - 0.2) = 0.5. A dead zone of 1 would make
    // that divisor 0, and the rows for it expect full travel to read as 1 or -1.
    struct Case {
        float deadZone, raw;
        int32_t index;
        float want;
    } cases[] = {
        {0.2f, 0.1f, 0, 0.0f},
        {0.2f, 0.6f, 0, 0.5f},
        {0.2f, -0.6f, 0, -0.5f},
        {1.0f, 1.0f, 0, 1.0f},
        {1.0f, -1.0f, 0, -1.0f},
        {0.0f, 0.3f, 0 | kPadNegated, -0.3f},
        {0.0f, 0.7f, Gamepad_MapAxisConstant(0, 0x8012), -0.7f},  // left stick vertical, raw axis 1
    };
    for (const Case& c : cases) {
        standard.deadZone = c.deadZone;
        std::vector<float> axes(4, 0.0f);
        // The low two bits are the raw axis, with the flags stripped: the mapped 0x8012 is 0x8001,
        // so its value goes into axis 1.
        axes[size_t(c.index & 3)] = c.raw;
        Axes(standard, axes);
        EXPECT_NEAR(standard.GetAxisValue(c.index), c.want, 1e-6) << c.deadZone << " " << c.raw;
    }
    // An axis half read as a button, and a button read as an axis.
    standard.deadZone = 0.1f;
    Axes(standard, {-0.8f});
    EXPECT_TRUE(standard.ButtonDown(kPadAxisAsButton | kPadNegativeHalf | 0));
    // Without the negative flag the positive half is read, and an axis at -0.8 leaves that half at
    // rest.
    EXPECT_FALSE(standard.ButtonDown(kPadAxisAsButton | 0));
    // The half is given as its plain size. Stretched by the dead zone of 0.1 it would be 0.7 /
    // 0.9, about 0.78, not 0.8.
    EXPECT_NEAR(standard.GetButtonValue(kPadAxisAsButton | kPadNegativeHalf | 0), 0.8f, 1e-6);
    Buttons(standard, 3, 0.25f);
    // A button read as an axis skips the dead zone too; otherwise 0.25 would come out as about
    // 0.17.
    EXPECT_EQ(standard.GetAxisValue(kPadButtonAsAxis | 3), 0.25f);
}

// Slots 0 and 3 use one translation and slot 4 another. The unknown 0x9000 becomes 0 in the first
// range but passes through unchanged in the second, and a plain index such as 12 stays as it is.
TEST_F(GamepadTest, ConstantsOfTheTwoSlotRanges) {
    struct Case {
        int32_t pad, value, button, axis;
    } cases[] = {
        {0, 0x8001, 12, 0}, {0, 0x800D, 0, 0}, {3, 0x8010, 3, 0}, {0, 0x8012, 0, 0x8001},
        {0, 0x8014, 0, 0x8003}, {0, 0x9000, 0, 0}, {0, 12, 12, 12},
        {4, 0x8001, 0, 0x8001}, {4, 0x8013, 0x8013, 2}, {4, 0x9000, 0x9000, 0x9000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Gamepad_MapButtonConstant(c.pad, c.value), c.button) << c.pad << " " << std::hex << c.value;
        EXPECT_EQ(Gamepad_MapAxisConstant(c.pad, c.value), c.axis) << c.pad << " " << std::hex << c.value;
    }
}

TEST_F(GamepadTest, ConnectionChangesPostOneEventEachAndClearValues) {
    Buttons(pool, 2, 1.0f);
    // The pad is connected already, so nothing has changed and no event is posted.
    pool.SetConnected(true);
    EXPECT_TRUE(Events().empty());
    pool.SetConnected(false);
    // The count answers 0 while disconnected, but the stored values are zeroed in place, so index
    // 2 can still be read.
    EXPECT_EQ(pool.GetButtonCount(), 0);
    EXPECT_EQ(pool.buttons[2], 0.0f);
    pool.SetConnected(true);
    EXPECT_EQ(Events(), (std::vector<std::pair<bool, int32_t>>{{false, 4}, {true, 4}}));
    Events().clear();
    // Announces the pads that are connected at this moment, in slot order; the empty slots among
    // the twelve give nothing.
    Gamepad_PostConnectedEvents();
    EXPECT_EQ(Events(), (std::vector<std::pair<bool, int32_t>>{{true, 0}, {true, 4}}));
}

TEST_F(GamepadTest, MappingLineRoundTripsToItsTextForm) {
    const char* line = "0300000000000000aaaa000000000000,Pad,a:b0,platform:Windows";
    // The parsed mapping belongs to the caller, here and in the tests below, and has to be
    // deleted.
    GamepadMapping* m = GamepadMapping_Parse(line);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->entries[0].kind, kMapButton);
    EXPECT_EQ(m->entries[0].index, 0);
    EXPECT_EQ(m->platform, 0);
    // The text form is not the input line: the platform moves ahead of the entries and each pair
    // ends with a comma.
    EXPECT_EQ(m->ToString(), "0300000000000000aaaa000000000000,Pad,platform:Windows,a:b0,");
    delete m;
}

// A line needs its second comma to be a mapping at all: "guid,name" is refused and "g,n," is
// accepted. A bad value does not refuse the line; it is logged and its entry skipped.
TEST_F(GamepadTest, HostileAndMalformedMappingLines) {
    struct Case {
        const char* line;
        bool parses;
        const char* message;
    } cases[] = {
        {"", false, ""},
        {"guid-only", false, ""},
        {"guid,name", false, ""},
        {"g,n,", true, ""},
        {"g,n,a:", true, ""},               // empty value ignored
        {"g,n,a:z9", true, "Unable to parse gamepad mapping value - z9"},
        {"g,n,a:b", true, "Unable to parse gamepad mapping value - b"},
        {"g,n,a:b99999999999", true, "Unable to parse gamepad mapping value"},
        {"g,n,dpup:h", true, "Unable to parse gamepad mapping value - h"},
        {"g,n,dpup:h0", true, "Unable to parse gamepad mapping value"},
        {"g,n,dpup:h0.", true, "Unable to parse gamepad mapping value"},
        {"g,n,dpup:h12.1", true, "Unable to parse gamepad mapping value"},
        {"g,n,a:-", true, "Unable to parse gamepad mapping value"},
        {"g,n,a:b1,broken,b:b2", true, ""},  // a pair with no colon ends the line
        {"g,n,paddle1:b9,a:+a3~", true, ""},
    };
    for (const Case& c : cases) {
        Log().clear();
        GamepadMapping* m = GamepadMapping_Parse(c.line);
        EXPECT_EQ(m != nullptr, c.parses) << c.line;
        // Looked for as a part of the log, so several rows give just the start of the message
        // without the value.
        EXPECT_NE(Log().find(c.message), std::string::npos) << c.line << ": " << Log();
        delete m;
    }
    // The pair before the broken one is kept, while b, which comes after it, stays unset.
    GamepadMapping* cut = GamepadMapping_Parse("g,n,a:b1,broken,b:b2");
    EXPECT_EQ(cut->entries[0].index, 1);
    EXPECT_EQ(cut->entries[1].kind, kMapUnset);
    delete cut;
}

TEST_F(GamepadTest, DatabaseLookupNewestFirstOnThisPlatformOnly) {
    // The bytes are written in order as lower-case hex, two digits each, giving the 32 characters
    // a mapping line starts with.
    const uint8_t guid[16] = {0x03, 0, 0, 0, 0x4c, 0x05, 0, 0, 0xcc, 0x09, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Gamepad_GuidText(guid), "030000004c050000cc09000000000000");
    // Mixes the line ends \r\n, \n and a lone \r, and writes the first GUID in upper case, which
    // must still count as a mapping.
    const char* db = "# comment\r\n030000004C050000CC09000000000000,Old,a:b1\n\n"
                     "030000004c050000cc09000000000000,New,a:b2\r"
                     "030000004c050000cc09000000000000,Linux,a:b3,platform:Linux\n"
                     "one,comma\n";
    // Old, New and Linux are counted; the comment and the empty line are passed over in silence,
    // and the last line is logged because it lacks a second comma.
    EXPECT_EQ(Gamepad_ParseMappingDatabase(db, std::strlen(db)), 3);
    EXPECT_NE(Log().find("Unable to parse mapping string - one,comma\n"), std::string::npos);
    const GamepadMapping* found = Gamepad_FindMapping(guid);
    ASSERT_NE(found, nullptr);
    // New wins over Old because it came later. The Linux line came later still but is for another
    // platform.
    EXPECT_EQ(found->name, "New");

    // Setting the GUID also looks up the mapping, so the database has to be loaded first. An
    // unknown GUID then replaces the mapping with null and logs it.
    pool.SetGUID(guid);
    EXPECT_EQ(pool.GetGUID(), "030000004c050000cc09000000000000");
    EXPECT_EQ(pool.Mapping(), found);
    const uint8_t unknown[16] = {9};
    pool.SetGUID(unknown);
    EXPECT_EQ(pool.Mapping(), nullptr);
    EXPECT_NE(Log().find("No gamepad mapping found for GUID 09000000000000000000000000000000\n"), std::string::npos);
}

// Database texts of the shapes that cost the most per byte: a text that would add more mappings,
// or take more memory, than a controller database needs adds nothing and says one line; the
// lines and values a text refuses are said a few of them and a count. The database keeps what it
// held before a refused text, and every line said ends with a line end.
TEST_F(GamepadTest, FloodingDatabaseTextsAddNothingOrSayAFewLinesAndACount) {
    // Reserves the whole size first, so building texts of several megabytes does not copy them
    // over and over.
    auto repeat = [](size_t n, const std::string& line) {
        std::string text;
        text.reserve(n * line.size());
        for (; n > 0; --n) text += line;
        return text;
    };
    const std::string refused = "gamecontrollerdb.txt: more than 16384 mappings, more than a controller database holds: "
                                "none of them is added\n";
    // The text form of the line added before each case: the platform is filled in and a line end
    // follows.
    const std::string held = "held,Held,platform:Windows,a:b1,\n";
    // Four refusals are said and the rest counted: 4 << 20 is 4194304 lines, less 4 is 4194300,
    // and 2 << 20 values leave 2097148. The memory case has 40 names of 512 KiB, 20 MiB in all and
    // over the 16 MiB bound, though 40 mappings are far below the 16384 allowed.
    struct Case {
        const char* what;
        std::string text;
        int32_t added;
        std::string said;
    } cases[] = {
        {"8 MiB of the shortest mapping", repeat(2 << 20, "0,,\n"), 0, refused},
        {"as many mappings as a text may add", repeat(16384, "0,,\n"), 16384, ""},
        {"one past them", repeat(16385, "0,,\n"), 0, refused},
        {"the shortest mapping between empty lines", repeat(1 << 20, "0,,\r\n\r\n"), 0, refused},
        {"8 MiB of lines that are no mapping", repeat(4 << 20, "x\n"), 0,
         repeat(4, "Unable to parse mapping string - x\n") + "gamecontrollerdb.txt: 4194300 more lines are no mapping\n"},
        {"a mapping of two million bad values", "0,," + repeat(2 << 20, "a:q,"), 1,
         repeat(4, "Unable to parse gamepad mapping value - q\n") +
             "gamecontrollerdb.txt: 2097148 more mapping values cannot be parsed\n"},
        {"one line of 8 MiB that is no mapping", std::string(8 << 20, 'x'), 0,
         "Unable to parse mapping string - " + std::string(160, 'x') + "... (8388608 bytes)\n"},
        {"mappings of huge names", repeat(40, "g," + std::string(512 << 10, 'n') + ",a:b0\n"), 0,
         "gamecontrollerdb.txt: its mappings would take more than 16 MiB: none of them is added\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the one held mapping, and the log is cleared after adding it, so
        // it contains what the text alone caused.
        Gamepad_ClearMappings();
        ASSERT_TRUE(Gamepad_AddMapping("held,Held,a:b1"));
        Log().clear();
        EXPECT_EQ(Gamepad_ParseMappingDatabase(c.text.data(), c.text.size(), "gamecontrollerdb.txt"), c.added);
        // The sizes are compared in full but the texts just over their first 2000 characters,
        // which keeps a failure from printing megabytes.
        EXPECT_EQ(Log().size(), c.said.size());
        EXPECT_EQ(Log().substr(0, 2000), c.said.substr(0, 2000));
        const std::string kept = Gamepad_MappingsText();
        // A refused text must leave exactly the held line. After an accepted one that line comes
        // last, as newer mappings are listed first; the min keeps the start from going below 0
        // when the list is shorter than the held line.
        if (c.added == 0) EXPECT_EQ(kept, held);
        else EXPECT_EQ(kept.substr(kept.size() - std::min(kept.size(), held.size())), held);
    }
}

// A database read that runs out of memory (here under a limit on the address space, in a fresh
// copy of this program) adds nothing, keeps what the database held, and says so in one line.
TEST_F(GamepadTest, ADatabaseWhoseReadRunsOutOfMemoryAddsNothingAndSaysSo) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no address-space limit to set";
#else
    // The style is a setting of the whole program, so it is saved here and put back at the end for
    // later tests.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The limit cannot harm the other tests, as it is set in the child. The text and the held
    // mapping are made before it, so what runs short is the read. Exit code 2 means that just the
    // logged line was wrong, and 1 that something was added or the held mapping was lost. _Exit
    // ends the child without running destructors.
    EXPECT_EXIT(
        {
            // Within both bounds of a text: 14,000 records of names of 400 bytes, some 14 MB.
            std::string text;
            for (int32_t i = 0; i < 14000; ++i) text += std::to_string(i) + "," + std::string(400, 'n') + ",a:b0\n";
            Gamepad_AddMapping("held,Held,a:b1");
            Log().clear();
            test_support::LimitAddressSpace(4 << 20);
            const int32_t added = Gamepad_ParseMappingDatabase(text.data(), text.size(), "gamecontrollerdb.txt");
            const bool kept = Gamepad_MappingsText() == "held,Held,platform:Windows,a:b1,\n";
            const bool said = Log() == "gamecontrollerdb.txt: out of memory while reading its mappings: none of them is added\n";
            std::_Exit(added == 0 && kept && said ? 0 : added == 0 && kept ? 2 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
#endif
}

TEST_F(GamepadTest, MappedValuesThroughHalvesHatsAndButtons) {
    // Entry 12 is dpup, 16 the negative half of leftx, 19 lefty and 22 the positive half of
    // rightx. h0.1 means hat 0 with mask 1, so a hat value of 9, which is 1 + 8, still counts as
    // up.
    GamepadMapping* m = GamepadMapping_Parse("g,n,dpup:h0.1,-leftx:-a2,+rightx:b1,rightx:a0,lefty:a1");
    ASSERT_NE(m, nullptr);
    const float buttons[2] = {0, 1};
    struct Case {
        int32_t entry;
        float axes[3];
        int32_t hat;
        float want;
    } cases[] = {
        {12, {0, 0, 0}, 1, 1.0f},    // up
        {12, {0, 0, 0}, 9, 1.0f},    // up-left
        {12, {0, 0, 0}, 4, 0.0f},    // down
        {16, {0, 0, -0.5f}, 0, -0.5f},
        {16, {0, 0, 0.5f}, 0, 0.0f},  // no reading from the negative half
        {22, {0, 0, 0}, 0, 1.0f},     // +rightx on a button is always consulted first
        {19, {0, 0.5f, 0}, 0, 0.5f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Gamepad_MappedValue(*m, c.entry, c.axes, 3, buttons, 2, &c.hat, 1), c.want, 1e-6) << c.entry;
    delete m;
    GamepadMapping* whole = GamepadMapping_Parse("g,n,-leftx:a2");
    const float axes[3] = {0, 0, -0.5f};
    // Here the whole axis, -1 to 1, feeds the range -1 to 0. A raw -0.5 lies a quarter of the way
    // along, (-0.5 + 1) / 2 = 0.25, which gives -1 + 0.25 = -0.75. The line above, with -a2, read
    // the same value as -0.5.
    EXPECT_NEAR(Gamepad_MappedValue(*whole, 16, axes, 3, buttons, 2, nullptr, 0), -0.75f, 1e-6);
    // A raw index beyond what the device has reads d = 0: the low end of the entry's range.
    const float none[1] = {0};
    EXPECT_EQ(Gamepad_MappedValue(*whole, 16, none, 1, buttons, 2, nullptr, 0), -1.0f);
    delete whole;
}

}  // namespace
}  // namespace gamepad_test
