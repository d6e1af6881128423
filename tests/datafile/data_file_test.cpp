/*
 * Builds small chunked data files in memory, runs the loader over them and checks the resulting
 * tables, patched bytes and log text. Most tests fill the fixture's image from a DataFileBuilder,
 * call the pre-pass and then the second walk on that same buffer, and read results through the
 * loader's query functions or from the buffer itself, because references in the bytecode are
 * rewritten in place. Which stage refuses a broken file is part of what is tested, so PrePass and
 * Walk can be run apart or joined by Load. Loader state, services and chunk readers are
 * process-wide, hence the fixture resets them around each test and looping tests release the file
 * between cases. The last tests load a separate debug-information file through its own entry
 * point.
 */
#include "runner/datafile/data_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/platform_test_support.h"
#include "runner/datafile/code_chunks.h"
#include "runner/datafile/string_chunk.h"
#include "runner/platform/runner_options.h"
#include "runner/script/code/compiled_code.h"
#include "runner/script/error/console.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/object_container.h"
#include "runner/script/value/rvalue.h"
#include "runner/script/registry/variable_registry.h"
#include "tools/datafile/bytecode_chunks.h"
#include "tools/datafile/datafile_builder.h"

namespace {

// Global because the console hook is a lambda without captures, which can reach static storage but
// not a fixture member.
std::string g_log;
std::vector<std::pair<std::string, std::vector<uint8_t>>> g_readCalls;

// Copies the bytes out because a word in a chunk need not be aligned in memory. There is no bounds
// check: at + 4 must not exceed the image size.
uint32_t Word(const std::vector<uint8_t>& image, uint32_t at) {
    uint32_t v;
    std::memcpy(&v, image.data() + at, 4);
    return v;
}
void SetWord(std::vector<uint8_t>& image, uint32_t at, uint32_t v) { std::memcpy(image.data() + at, &v, 4); }
uint16_t Half(const std::vector<uint8_t>& image, uint32_t at) {
    uint16_t v;
    std::memcpy(&v, image.data() + at, 2);
    return v;
}

// Stands behind the registered names. These tests look at function indices and do not run the
// routines.
void NoRoutine(RValue&, QZObjectBase*, QZObjectBase*, int32_t, RValue*) {}

// A runtime of its own per test: empty function, variable and compiled-code tables, no global
// object, every console line captured.
class DataFileTest : public ::testing::Test {
protected:
    // Resets before installing anything, so state left by an earlier user of the loader's globals
    // is gone before the first line is captured.
    void SetUp() override {
        Reset();
        g_log.clear();
        g_readCalls.clear();
        // Lines are appended without separators, so expected messages that end a line carry their
        // own \n.
        Console_SetLogHook([](const char* text) { g_log += text; });
        savedVerbose_ = VerboseLog;
        VerboseLog = &DebugConsole;
        savedServices_ = g_DataFileServices;
        // Keeps a load from starting the collector, so the objects it makes can be inspected
        // undisturbed.
        g_DataFileServices.startCollector = false;
        // The expected display flags assume this is off: with it on, the loader clears bit 0 of
        // them.
        g_RunnerOptions.inAWindow = false;
        // Loading a header whose display flags have bit 12 set turns this on. HeaderOf sets that
        // bit, so without the reset the value would carry over from test to test.
        g_RunnerOptions.steam = false;
    }
    void TearDown() override {
        VerboseLog = savedVerbose_;
        Console_SetLogHook(nullptr);
        g_DataFileServices = savedServices_;
        // Installed readers outlive the test that set them. A test that installs one for another
        // tag has to remove it itself, as the XTRA test does.
        for (const char* tag : {"OPTN", "ROOM"}) LoadGame_SetChunkReader(ChunkTag2(tag), nullptr);
        Reset();
    }
    // Gives the value the four characters have when read as one word from memory. It must agree
    // with ChunkTag, which the tests use to install the readers that TearDown removes here. The
    // tag needs at least four characters.
    static uint32_t ChunkTag2(const char* tag) {
        uint32_t v;
        std::memcpy(&v, tag, 4);
        return v;
    }
    // The global pointers are cleared after the objects are freed, so that none of them is left
    // pointing at a freed object.
    static void Reset() {
        DataFile_Release();
        DebugInfo_Release();
        GC_FreeAllObjects();
        g_GlobalObject = nullptr;
        GC_SetGlobalStruct(nullptr);
        GC_SetGlobalContainer(nullptr);
    }
    // Function indices follow the order of these calls, starting at 0 in the empty table: the
    // first name added gets 0 and the second gets 1. Several tests rely on that.
    static void AddFunction(const char* name) { Function_Add(name, NoRoutine, 0, false); }

    // Hands the loader the vector's own storage, so patches appear in image. Resizing or
    // reassigning image after a load may move that storage.
    bool PrePass() { return LoadGame_PrePass(image.data(), uint32_t(image.size())); }
    bool Walk() { return LoadGame_ProcessChunks(image.data(), uint32_t(image.size())); }
    // The second walk is skipped when the pre-pass refuses, so a false result does not tell which
    // stage failed. Tests that care call the two separately.
    bool Load() { return PrePass() && Walk(); }
    // Searches everything captured since the last clear. Loops that expect a message empty g_log
    // per case, otherwise the text of an earlier case could satisfy a later one.
    bool Logged(const std::string& text) const { return g_log.find(text) != std::string::npos; }

    std::vector<uint8_t> image;
    // As members, the three scopes are constructed before SetUp and destroyed after TearDown, so
    // both calls of Reset run while they are in force.
    FunctionTableScope functions_;
    VariableTablesScope variables_;
    CompiledCodeScope compiled_;
    tagIConsole* savedVerbose_ = nullptr;
    // A copy of the whole structure, so a test may replace whichever services it likes and
    // TearDown undoes them together.
    DataFileServices savedServices_;
};

// The values differ from what an absent field reads as, such as 0, an empty text or a mask of all
// ones. A field that a version lacks can thereby be told from one that was read.
DataFileBuilder::Header HeaderOf(uint8_t version) {
    DataFileBuilder::Header h;
    h.version = version;
    h.gameName = "Tower";
    h.displayName = "Tower of Cards";
    h.windowWidth = 800;
    h.windowHeight = 600;
    // Bits 0, 4 and 12 are set. The command-line test depends on bits 0 and 12.
    h.displayFlags = 0x1011;
    h.featureMask = 0x5;
    h.roomOrder = {3, 1, 2};
    h.gameSpeed = 30.0f;
    h.lastInstanceId = 100123;
    h.lastTileId = 10000456;
    h.gameId = 77;
    return h;
}

std::vector<uint8_t> HeaderOnly(uint8_t version) {
    DataFileBuilder b;
    b.Gen8(HeaderOf(version));
    return b.Build();
}

// --- header layouts ---

struct LayoutCase {
    uint8_t version;
    // The cases straddle the version at which each field appears: the window between 7 and 9, the
    // display name between 9 and 10, the feature mask between 11 and 12, the speed between 13 and
    // 14.
    bool hasWindow, hasDisplayName, hasFeatureMask, hasSpeed;
};

// The same header values are written in each version, so a mismatch points at the layout. Fields
// before and after the optional ones are checked too, since a wrongly sized optional field would
// shift those that follow.
TEST_F(DataFileTest, HeaderIsReadInEveryVersionLayout) {
    const LayoutCase cases[] = {
        {7, false, false, false, false},  {9, true, false, false, false}, {10, true, true, false, false},
        {11, true, true, false, false},  {12, true, true, true, false},  {13, true, true, true, false},
        {14, true, true, true, true},    {15, true, true, true, true},   {17, true, true, true, true},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(int(c.version));
        // Drops the previous case's header, so that a value such as the window size cannot survive
        // into a version that does not store it.
        DataFile_Release();
        image = HeaderOnly(c.version);
        ASSERT_TRUE(Load()) << g_log;
        const GameHeader& h = DataFile_Header();
        EXPECT_TRUE(h.loaded);
        EXPECT_EQ(h.version, c.version);
        EXPECT_EQ(h.gameName, "Tower");
        EXPECT_EQ(h.configName, "Default");
        EXPECT_EQ(h.gameId, 77);
        EXPECT_EQ(h.lastInstanceId, 100123);
        EXPECT_EQ(h.lastTileId, 10000456);
        EXPECT_EQ(h.roomOrder, (std::vector<int32_t>{3, 1, 2}));
        EXPECT_EQ(h.windowWidth, c.hasWindow ? 800 : 0);
        EXPECT_EQ(h.displayFlags, c.hasWindow ? 0x1011u : 0u);
        EXPECT_EQ(h.displayName, c.hasDisplayName ? "Tower of Cards" : "");
        // An absent mask reads as all bits set, not as zero like the window size and the speed.
        EXPECT_EQ(h.featureMask, c.hasFeatureMask ? 0x5ull : ~0ull);
        EXPECT_EQ(h.gameSpeed, c.hasSpeed ? 30.0f : 0.0f);
        EXPECT_EQ(h.newLayout, c.version >= 15);
    }
}

// The window is made from the header's size before any game code runs: a side below 1 or above
// 16384 pixels is no window a desktop gives, and the pre-pass refuses it.
TEST_F(DataFileTest, AHeaderWindowOfASizeNoWindowCanHaveIsRefused) {
    struct Case {
        int32_t width, height;
        bool refused;
    };
    // Both limits are accepted exactly, 1 and 16384, and the nearest tested values past them, 0
    // and 16385, are refused. Each refused case has one good side, so both width and height are
    // shown to be checked.
    const Case cases[] = {
        {1, 1, false}, {16384, 16384, false}, {910, -1, true}, {0, 512, true}, {910, 16385, true}, {INT32_MIN, 512, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        g_log.clear();
        DataFile_Release();
        DataFileBuilder::Header header = HeaderOf(15);
        header.windowWidth = c.width;
        header.windowHeight = c.height;
        DataFileBuilder b;
        b.Gen8(header);
        image = b.Build();
        EXPECT_EQ(PrePass(), !c.refused) << g_log;
        // Compares both ways: a refused size must produce the message and an accepted one must
        // not.
        EXPECT_EQ(Logged("\"GEN8\" is malformed: a window of " + std::to_string(c.width) + " x " + std::to_string(c.height) +
                         " pixels cannot be made"),
                  c.refused)
            << g_log;
    }
}

TEST_F(DataFileTest, HeaderFlagsFollowTheCommandLine) {
    DataFileBuilder b;
    DataFileBuilder::Header h = HeaderOf(15);
    // Adds bit 16, which has to come back as extensionFlag. The flags are then 0x11011, and with
    // the window option on, bit 0 goes, leaving 0x11010.
    h.displayFlags |= 0x10000;
    b.Gen8(h);
    image = b.Build();
    g_RunnerOptions.inAWindow = true;
    // Static so that the lambda, which becomes a plain function pointer, can write to it without a
    // capture.
    static double speed = 0;
    g_DataFileServices.setGameSpeed = [](double fps) { speed = fps; };
    ASSERT_TRUE(Load());
    EXPECT_EQ(DataFile_Header().displayFlags, 0x11010u);  // fullscreen bit cleared
    EXPECT_TRUE(DataFile_Header().extensionFlag);
    EXPECT_TRUE(g_RunnerOptions.steam);                   // bit 12
    EXPECT_EQ(speed, 30.0);
}

// Two reasons for not calling the speed service: major version 1, although the header holds a
// speed of 30, and major version 2 with a speed of 0. The second is logged, yet the load still
// succeeds.
TEST_F(DataFileTest, FirstFeatureSetKeepsTheClockAndABadSpeedIsIgnored) {
    static int calls = 0;
    // The static keeps its value if the test is repeated within one process, so it is set back
    // here.
    calls = 0;
    g_DataFileServices.setGameSpeed = [](double) { ++calls; };
    DataFileBuilder::Header h = HeaderOf(15);
    h.majorVersion = 1;
    DataFileBuilder first;
    first.Gen8(h);
    image = first.Build();
    ASSERT_TRUE(Load());
    EXPECT_EQ(calls, 0);

    DataFile_Release();
    h.majorVersion = 2;
    h.gameSpeed = 0.0f;
    DataFileBuilder zero;
    zero.Gen8(h);
    image = zero.Build();
    ASSERT_TRUE(Load());
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(Logged("game speed of 0"));
}

// The pre-pass reads a header under either older tag, so the game name is known. The second walk
// then treats the same tag as an unknown chunk and fails.
TEST_F(DataFileTest, OlderHeaderTagsPassThePrePassButNotTheSecondWalk) {
    for (const char* tag : {"GEN7", "GENL"}) {
        SCOPED_TRACE(tag);
        g_log.clear();
        DataFileBuilder b;
        b.Gen8(HeaderOf(15), tag[3] == '7' ? "GEN7" : "GENL");
        image = b.Build();
        ASSERT_TRUE(PrePass());
        EXPECT_EQ(DataFile_Header().gameName, "Tower");
        EXPECT_FALSE(Walk());
        EXPECT_TRUE(Logged(std::string("unknown Chunk ") + tag + ":"));
    }
}

// --- the container ---

TEST_F(DataFileTest, SizeOffByOneReadsNothing) {
    image = HeaderOnly(15);
    // The container's length word counts what follows its 8-byte head, so a sound file is exactly
    // that length plus 8. One more byte gives length + 9.
    const int32_t form = int32_t(image.size()) - 8;
    image.push_back(0);
    EXPECT_FALSE(PrePass());
    EXPECT_TRUE(Logged("Error attempting to load wad file with unexpected size " + std::to_string(image.size()) +
                       " szFORM " + std::to_string(form) + "\n"));
    EXPECT_EQ(DataFile_Header().gameName, "");
    // A file that cannot be read is no game, whatever the second walk is asked.
    EXPECT_FALSE(Walk());

    // One byte was appended and two go now, leaving the file one byte shorter than its length word
    // claims.
    image.resize(image.size() - 2);
    EXPECT_FALSE(PrePass());
    SetWord(image, 4, uint32_t(image.size()) - 4);  // FORM length wrong the other way
    EXPECT_FALSE(PrePass());
}

// Eight bytes are the container head alone, with a length of 0. The size rule holds, so the load
// succeeds, but with no header chunk loaded stays false.
TEST_F(DataFileTest, EmptyContainerIsAGameWithNothingInIt) {
    DataFileBuilder b;
    image = b.Build();
    ASSERT_EQ(image.size(), 8u);
    EXPECT_TRUE(Load());
    EXPECT_FALSE(DataFile_Header().loaded);
}

TEST_F(DataFileTest, TruncatedFilesStopWithTheChunkNamed) {
    DataFileBuilder b;
    b.Gen8(HeaderOf(15));
    b.Glob({1, 2});
    const std::vector<uint8_t> whole = b.Build();
    struct Cut {
        const char* what;
        size_t keep;
        const char* message;
    };
    const Cut cuts[] = {
        {"inside the container header", 6, "cannot hold the container header"},
        {"inside the first chunk header", 12, "chunk header at offset 8 is cut off"},
        {"inside the header body", 8 + 8 + 20, "\"GEN8\" is malformed: its length"},
    };
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.what);
        g_log.clear();
        image.assign(whole.begin(), whole.begin() + long(c.keep));
        // Corrects the container length to the cut size. Without this the size check would refuse
        // the file first and the chunk checks would not be reached. The 6-byte cut ends inside the
        // length word, so there is nothing whole to correct.
        if (image.size() >= 8) SetWord(image, 4, uint32_t(image.size()) - 8);
        EXPECT_FALSE(PrePass());
        EXPECT_TRUE(Logged(c.message)) << g_log;
    }
    // Cut inside the header of a later chunk.
    DataFileBuilder lists;
    lists.Glob({1});
    lists.Zven({2});
    image = lists.Build();
    // The first list is an 8-byte chunk head, a count and one entry, 16 bytes in all, so the
    // second chunk starts at 8 + 16 = 24. Five of its eight head bytes are kept.
    image.resize(8 + 16 + 5);
    SetWord(image, 4, uint32_t(image.size()) - 8);
    g_log.clear();
    EXPECT_FALSE(PrePass());
    EXPECT_TRUE(Logged("chunk header at offset 24 is cut off")) << g_log;
}

TEST_F(DataFileTest, MalformedHeadersAndListsAreRefused) {
    struct Case {
        const char* what;
        void (*make)(DataFileBuilder&);
        const char* message;
        // Says which stage must refuse the case. When false, the pre-pass has to accept the file
        // and the second walk has to fail.
        bool inPrePass;
        uint32_t patchAt = 0, patchValue = 0;  // a word changed after the build (0: none)
    };
    const Case cases[] = {
        {"header too short for its version",
         [](DataFileBuilder& b) {
             b.BeginChunk("GEN8");
             b.U8(0);
             b.U8(15);
             b.Zeros(60);
         },
         "\"GEN8\" is malformed: a header of version 15 needs", true},
        {"game name outside the file",
         [](DataFileBuilder& b) { b.Gen8(HeaderOf(15)); },
         "\"GEN8\" is malformed: the string reference at 40", true, 8 + 8 + 40, 0x7FFFFFF0u},
        {"room order larger than the header",
         [](DataFileBuilder& b) {
             b.Gen8(HeaderOf(15));
             // Overwrites the room count, 128 bytes into the header body. Times 4 bytes per room,
             // 0x40000000 is 2^32, which is 0 in 32 bits, so a size check done on a 32-bit product
             // would let it through.
             b.PatchU32(8 + 8 + 128, 0x40000000u);
         },
         "room order of 1073741824 rooms does not fit", true},
        {"string table count beyond its body",
         [](DataFileBuilder& b) {
             b.BeginChunk("STRG");
             // The body holds the count and no entries. Four bytes for each of 0xFFFFFFFF entries
             // would wrap to 0xFFFFFFFC in 32 bits.
             b.U32(0xFFFFFFFFu);
         },
         "\"STRG\" is malformed: 4294967295 entries", true},
        {"huge global list",
         [](DataFileBuilder& b) {
             b.BeginChunk("GLOB");
             b.U32(0x20000000u);
             // One real entry follows a count of 536870912, so the list is not simply empty: the
             // count has to be compared with the space left in the body.
             b.U32(1);
         },
         "\"GLOB\" is malformed: 536870912 entries", false},
        {"feature name outside the file",
         [](DataFileBuilder& b) {
             b.BeginChunk("FEAT");
             b.U32(1);
             b.U32(0xFFFFFF00u);
         },
         "\"FEAT\" is malformed: feature 0", false},
        {"page entry outside its chunk (the header)",
         [](DataFileBuilder& b) {
             b.Gen8(HeaderOf(15));
             b.BeginChunk("TPAG");
             b.U32(1);
             // Offset 16 is where the header's body begins: within the file, but not within this
             // chunk. Page entries are rewritten during loading, so accepting it would overwrite
             // the header.
             b.U32(16);
         },
         "\"TPAG\" is malformed: entry 0 at offset 16 lies outside the chunk", false},
        {"page entry outside the file",
         [](DataFileBuilder& b) {
             b.BeginChunk("TPAG");
             b.U32(1);
             // So close to the top of the 32-bit range that adding an entry's size wraps: the page
             // number alone ends 22 bytes in, and 0xFFFFFFF0 + 22 becomes 6.
             b.U32(0xFFFFFFF0u);
         },
         "\"TPAG\" is malformed: entry 0", false},
        // The display name is the last text of the file: its terminator is cut below.
        {"display name running into the end of the file", [](DataFileBuilder& b) { b.Gen8(HeaderOf(15)); },
         "\"GEN8\" is malformed: the string reference at 100", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_log.clear();
        DataFile_Release();
        DataFileBuilder b;
        c.make(b);
        image = b.Build();
        if (c.patchAt) SetWord(image, c.patchAt, c.patchValue);
        // This case is recognised by the wording of its description, so rewording that text would
        // silently drop the cut. The last byte, the text's terminator, is removed and the
        // container length corrected to match.
        if (std::string(c.what).find("end of the file") != std::string::npos) {
            image.pop_back();
            SetWord(image, 4, uint32_t(image.size()) - 8);
        }
        if (c.inPrePass) {
            EXPECT_FALSE(PrePass());
        } else {
            ASSERT_TRUE(PrePass()) << g_log;
            EXPECT_FALSE(Walk());
        }
        EXPECT_TRUE(Logged(c.message)) << g_log;
    }
}

// --- dispatch ---

int32_t g_generationWhileRead = -1;

// Labels its records OPTN whatever tag it was installed for, so tests tell calls apart by count
// and body. The body is copied, which keeps the record independent of the image.
bool RecordingReader(const uint8_t* body, uint32_t length) {
    g_readCalls.emplace_back("OPTN", std::vector<uint8_t>(body, body + length));
    g_generationWhileRead = GC_GetAllocGeneration();
    return true;
}

// An unknown tag makes the walk return false at the end but does not cut it short. That is why the
// lists placed after WHAT must still be filled although Walk fails.
TEST_F(DataFileTest, ChunksGoToTheirReaders) {
    DataFileBuilder b;
    b.Gen8(HeaderOf(15));
    b.RawChunk("OPTN", {1, 2, 3});
    b.RawChunk("ROOM", {9});  // known, no reader yet: skipped quietly
    b.RawChunk("OPTN", {});   // empty: listed, never read
    b.RawChunk("NINE", {1});
    b.RawChunk("DAFL", {1});
    b.RawChunk("WHAT", {1});  // unknown: the walk goes on but fails
    b.Glob({4, 5});
    b.Zven({6});
    b.Feat({"alpha", "beta"});
    image = b.Build();
    LoadGame_SetChunkReader(ChunkTag("OPTN"), RecordingReader);
    ASSERT_TRUE(PrePass());
    EXPECT_FALSE(Walk());
    // Two OPTN chunks are in the file and one call is expected, since the second has an empty
    // body.
    ASSERT_EQ(g_readCalls.size(), 1u);
    EXPECT_EQ(g_readCalls[0].second, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(g_generationWhileRead, 4);  // objects made while loading are old at once
    EXPECT_EQ(GC_GetAllocGeneration(), 0);
    EXPECT_TRUE(Logged("Process Chunk: OPTN   0  (0.00MB)\n"));
    EXPECT_TRUE(Logged("Nine-slice resource type not handled yet\n"));
    // The message prints the tag a second time as a signed decimal number, the value of its four
    // characters taken as one word.
    EXPECT_TRUE(Logged("unknown Chunk WHAT:" + std::to_string(int32_t(ChunkTag("WHAT"))) + "\n"));
    EXPECT_FALSE(Logged("unknown Chunk ROOM"));
    EXPECT_EQ(DataFile_GlobalInitCodes(), (std::vector<int32_t>{4, 5}));
    EXPECT_EQ(DataFile_GameEndCodes(), (std::vector<int32_t>{6}));
    EXPECT_EQ(DataFile_FeatureNames(), (std::vector<std::string>{"alpha", "beta"}));
}

// Installing a reader is enough to make a tag known, and passing null makes it unknown again. The
// same image loads in the first state and fails in the second.
TEST_F(DataFileTest, ReadersOfTagsOutsideTheTable) {
    DataFileBuilder b;
    b.RawChunk("XTRA", {7});
    image = b.Build();
    LoadGame_SetChunkReader(ChunkTag("XTRA"), RecordingReader);
    ASSERT_TRUE(Load());
    EXPECT_EQ(g_readCalls.size(), 1u);
    // Also serves as cleanup, because TearDown does not remove a reader for this tag.
    LoadGame_SetChunkReader(ChunkTag("XTRA"), nullptr);  // unknown again
    EXPECT_FALSE(Load());
    EXPECT_TRUE(Logged("unknown Chunk XTRA:"));
}

// Unlike an unknown tag, a reader that returns false ends the walk at once: the list chunk after
// it is not read and its table stays empty.
TEST_F(DataFileTest, AReaderThatRefusesItsBodyStopsTheWalk) {
    DataFileBuilder b;
    b.RawChunk("ROOM", {1});
    b.Glob({4});
    image = b.Build();
    LoadGame_SetChunkReader(ChunkTag("ROOM"), [](const uint8_t*, uint32_t) { return false; });
    ASSERT_TRUE(PrePass());
    EXPECT_FALSE(Walk());
    EXPECT_TRUE(DataFile_GlobalInitCodes().empty());
}

TEST_F(DataFileTest, StringsAndTheGlobalObject) {
    DataFileBuilder b;
    b.Gen8(HeaderOf(15));
    b.Feat({"only"});
    image = b.Build();
    ASSERT_TRUE(Load());
    // The builder adds texts in the order they are first used, so index 1 is the game name and
    // index 4 is one past the end.
    ASSERT_EQ(DataFile_StringCount(), 4u);  // Default, Tower, Tower of Cards, only
    EXPECT_STREQ(DataFile_StringEntry(1), "Tower");
    EXPECT_EQ(DataFile_StringEntry(4), nullptr);
    EXPECT_EQ(DataFile_String(0), nullptr);
    EXPECT_EQ(DataFile_String(uint32_t(image.size())), nullptr);
    // The last four bytes fit exactly, while starting one byte later runs over the end by one.
    EXPECT_TRUE(DataFile_InImage(uint32_t(image.size()) - 4, 4));
    EXPECT_FALSE(DataFile_InImage(uint32_t(image.size()) - 3, 4));
    // In 32 bits 0xFFFFFFFF + 2 wraps to 1, which would look like a small offset inside the image.
    // The range must be refused all the same.
    EXPECT_FALSE(DataFile_InImage(0xFFFFFFFFu, 2));
    ASSERT_NE(g_GlobalObject, nullptr);
    EXPECT_NE(GC_GlobalContainer(), nullptr);
    EXPECT_EQ(GC_GetAllocGeneration(), 0);
}

// --- bytecode references ---

// A "CODE" chunk holding raw words (after a zero entry count), with a label on every word.
struct CodeFixture {
    // The position of words[i] is that of the i-th code word, for use as a place in an occurrence
    // chain.
    std::vector<DataFileBuilder::Label> words;
};

// With an entry count of 0 the chunk lists no code entries, so the words are reached through the
// occurrence chains alone.
CodeFixture WriteCode(DataFileBuilder& b, const std::vector<uint32_t>& words) {
    CodeFixture f;
    b.BeginChunk("CODE");
    b.U32(0);
    for (uint32_t w : words) {
        // The label is taken before the word is written, so it marks the word's first byte.
        f.words.push_back(b.Here());
        b.U32(w);
    }
    b.EndChunk();
    return f;
}

TEST_F(DataFileTest, VariableChainsArePatchedKeepingTheTopBits) {
    DataFileBuilder b;
    b.Gen8(HeaderOf(15));
    // Two occurrences of "hp" at words 0 and 4; their operand words (1 and 5) hold the links.
    const std::vector<uint32_t> code = {0x45000000, 0xA0000000u | 16, 0, 0, 0x45000000, 0xF8000000u | 99, 7, 8};
    CodeFixture f = WriteCode(b, code);
    // A variable occurrence is the instruction itself, and its link sits in the word after it. The
    // link 16 is the distance in bytes from word 0 to word 4. With two occurrences the second
    // link, 99, is not followed and is simply replaced.
    b.Vari(1, 0, 0, {{"hp", -1, 0, {f.words[0], f.words[4]}}, {"unused", -1, 1, {}}});
    image = b.Build();
    ASSERT_TRUE(PrePass()) << g_log;
    const int32_t slot = Variable_ResolveScoped("hp", -1, 0);
    // The code words follow the header chunk and the entry count.
    const uint32_t codeBody = 8 + 8 + Word(image, 12) + 8 + 4;
    EXPECT_EQ(Word(image, codeBody + 4), 0xA0000000u | uint32_t(slot));
    // Word 5. The five top bits survive, so bit 27 is kept here although it also belongs to the
    // 28-bit link.
    EXPECT_EQ(Word(image, codeBody + 20), 0xF8000000u | uint32_t(slot));
    EXPECT_EQ(Word(image, codeBody + 24), 7u);  // past the chain's end: untouched
}

TEST_F(DataFileTest, AFileReadFromDiskIsPatchedInMemoryOnly) {
    DataFileBuilder b;
    b.Gen8(HeaderOf(15));
    // A big chunk of odd length ahead puts the bytecode at an unaligned place in the file.
    constexpr uint32_t kAhead = (3u << 20) + 13;
    b.RawChunk("AUDO", std::vector<uint8_t>(kAhead, 0x33));
    CodeFixture f = WriteCode(b, {0x45000000, 0xA0000000u | 16, 0, 0, 0x45000000, 0xF8000000u | 99, 7, 8});
    b.Vari(1, 0, 0, {{"hp", -1, 0, {f.words[0], f.words[4]}}});
    const std::vector<uint8_t> bytes = b.Build();
    platform_test::TempFolder folder;
    const std::string path =
        folder.Write("data.win", std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    DataFileImage file;
    ASSERT_TRUE(file.Load(path));
    // Called directly instead of through Load, because the bytes belong to the file object and not
    // to the fixture's image.
    ASSERT_TRUE(LoadGame_PrePass(file.Data(), file.Size())) << g_log;
    ASSERT_TRUE(LoadGame_ProcessChunks(file.Data(), file.Size())) << g_log;
    const int32_t slot = Variable_ResolveScoped("hp", -1, 0);
    const uint32_t codeBody = 8 + 8 + Word(bytes, 12) + 8 + kAhead + 8 + 4;
    uint32_t patched[6];
    // Copied rather than read through a word pointer, since the code may start at an unaligned
    // address.
    std::memcpy(patched, file.Data() + codeBody, sizeof patched);
    EXPECT_EQ(patched[1], 0xA0000000u | uint32_t(slot));
    EXPECT_EQ(patched[5], 0xF8000000u | uint32_t(slot));
    std::ifstream written(path, std::ios::binary);
    std::vector<uint8_t> onDisk(bytes.size());
    written.read(reinterpret_cast<char*>(onDisk.data()), std::streamsize(onDisk.size()));
    EXPECT_TRUE(onDisk == bytes);  // the file as it was written
    // The file object is destroyed when the test body ends, before TearDown runs. Releasing here
    // lets go of the loaded file while its bytes still exist.
    DataFile_Release();
}

TEST_F(DataFileTest, AnEmptyChainLeavesTheCodeAlone) {
    DataFileBuilder b;
    b.Gen8(HeaderOf(15));
    CodeFixture f = WriteCode(b, {0x45000000, 16, 0, 0});
    b.Vari(1, 0, 0, {{"hp", -1, 0, {f.words[0]}}});
    image = b.Build();
    const uint32_t codeBody = 8 + 8 + Word(image, 12) + 8 + 4;
    // Skips the four code words (16), the variable chunk's head (8) and the table's head (12),
    // then goes 12 bytes into the first entry. As the first offset still names a real instruction,
    // an unchanged image shows that the count decides.
    SetWord(image, codeBody + 16 + 8 + 12 + 12, 0);  // the occurrence count; the first offset stays
    const std::vector<uint8_t> before = image;
    ASSERT_TRUE(PrePass()) << g_log;
    EXPECT_EQ(image, before);
}

// The link tables of the compiled code are resolved against the loaded names.
TEST_F(DataFileTest, CompiledCodeNamesAreLinked) {
    AddFunction("draw_text");
    // Registered by address: the load writes the resolved id back into these objects, so they have
    // to outlive the registration.
    static CodeLinkName score{"score", -1}, drawText{"draw_text", 0};
    CompiledCode_AddVariableName(&score);
    CompiledCode_AddFunctionName(&drawText);
    DataFileBuilder b;
    b.Gen8(HeaderOf(15));
    image = b.Build();
    ASSERT_TRUE(Load()) << g_log;
    EXPECT_EQ(drawText.id, 0);
    EXPECT_GE(score.id, 0);
    EXPECT_EQ(score.id, Variable_FindIdByName("score"));
}

// Bytecode entries written by the builder, beside compiled code that uses the same variable: the
// loader's patched ids are those the running game looks the names up by, after the compiled
// code's link has rebuilt the name tables; push.s texts index the file's own string table.
TEST_F(DataFileTest, BytecodeEntriesShareTheirNamesWithCompiledCode) {
    AddFunction("show_message");
    static CodeLinkName score{"score", -1};
    CompiledCode_AddVariableName(&score);
    DataFileBuilder b;
    b.Gen8(HeaderOf(15));
    BytecodeChunks chunks;
    std::string error;
    // The entry is given index 1, which leaves index 0 without bytecode and lets the test check
    // both answers.
    ASSERT_TRUE(chunks.Write(b, {{1, "entry", "push.v global.$score\npop.v.v self.$lives\npush.s \"hello\"\n"
                                             "conv.s.v\ncall.i $show_message 1\npush.v self.$lives\nexit.i", 0, 0, 0}},
                             &error))
        << error;
    chunks.WriteFunctions(b);
    image = b.Build();
    ASSERT_TRUE(Load()) << g_log;
    CodeEntryBytecode empty, entry;
    ASSERT_TRUE(CODE_EntryBytecode(0, &empty));
    EXPECT_EQ(empty.size, 0u);  // an index without bytecode: the compiled code's
    ASSERT_TRUE(CODE_EntryBytecode(1, &entry));
    // Twelve words: push.v, pop, push.s and call.i take two each, five such instructions in all,
    // while conv and exit take one. The operands are therefore words 1, 3, 5, 8 and 10.
    ASSERT_EQ(entry.size, 12u * 4);
    uint32_t w[12];
    std::memcpy(w, entry.code, sizeof w);
    const int32_t lives = Variable_FindIdByName("lives");
    EXPECT_EQ(score.id, Variable_FindIdByName("score"));
    // The low 27 bits hold the variable's id and the bits above them hold flags, so the flags are
    // masked off before comparing.
    EXPECT_EQ(int32_t(w[1] & 0x07FFFFFF), score.id);
    EXPECT_EQ(int32_t(w[3] & 0x07FFFFFF), lives);
    EXPECT_EQ(int32_t(w[10] & 0x07FFFFFF), lives);
    EXPECT_EQ(w[10] & 0xF0000000u, 0xA0000000u);  // the reference's flags stay
    EXPECT_NE(score.id, lives);
    EXPECT_STREQ(DataFile_StringEntry(w[5]), "hello");
    int32_t show = -1;
    ASSERT_TRUE(Function_Find("show_message", &show));
    // A call's operand is compared whole: no flag is added to the function index for this call.
    EXPECT_EQ(int32_t(w[8]), show);
}

// The file holds nothing but a sound header, so the failure comes from the registered name alone.
TEST_F(DataFileTest, AnUnknownNameOfTheCompiledCodeFailsTheLoad) {
    static CodeLinkName missing{"no_such_builtin", 0};
    CompiledCode_AddFunctionName(&missing);
    image = HeaderOnly(15);
    EXPECT_FALSE(Load());
    EXPECT_TRUE(Logged("Error on load\nUnable to find function no_such_builtin\n"));
}

TEST_F(DataFileTest, BrokenOccurrenceChainsStopTheWalk) {
    struct Case {
        const char* what;
        uint32_t link;  // low 28 bits of the first operand word
        uint32_t count;
        const char* message;
    };
    // Links are signed 28-bit distances. 0x0FFFFF00 is 0x10000000 - 256, so it means 256 bytes
    // back, whereas 0x07FFFFF0 is a large step forward. A link of 0 leads to the same instruction
    // again.
    const Case cases[] = {
        {"loops onto itself", 0, 2, "occurrence chain of \"hp\" loops"},
        {"leaves the file forwards", 0x07FFFFF0u, 2, "occurrence 1 of \"hp\""},
        {"leaves the file backwards", 0x0FFFFF00u, 2, "occurrence 1 of \"hp\""},
        {"a huge count over a long loop", 16, 0xFFFFFFFFu, "loops"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_log.clear();
        DataFile_Release();
        DataFileBuilder b;
        b.Gen8(HeaderOf(15));
        // The second instruction's link has the low 28 bits 0x0FFFFFF0, which is -16 and leads
        // back to word 0. With a first link of 16 that makes a loop of two, which the loader must
        // notice well before it has followed 4294967295 occurrences.
        CodeFixture f = WriteCode(b, {0x45000000, c.link, 0, 0, 0x45000000, 0xFFFFFFF0u, 0, 0});
        b.Vari(1, 0, 0, {{"hp", -1, 0, {f.words[0]}}});
        image = b.Build();
        const uint32_t codeBody = 8 + 8 + Word(image, 12) + 8 + 4;
        // The occurrence count sits 12 bytes into the one entry, after the table's 12-byte head.
        const uint32_t vari = codeBody + 32 + 8;
        // Confirms that the computed position really holds the builder's count of 1 before it is
        // overwritten, so a changed table layout fails here and not in a puzzling way later.
        ASSERT_EQ(Word(image, vari + 12 + 12), 1u);
        SetWord(image, vari + 12 + 12, c.count);
        EXPECT_FALSE(PrePass());
        EXPECT_TRUE(Logged("\"VARI\" is malformed")) << g_log;
        EXPECT_TRUE(Logged(c.message)) << g_log;
    }

    // A chain that leaves the bytecode for the header would rewrite checked texts: refused, and
    // the header is left as it was.
    g_log.clear();
    DataFile_Release();
    DataFileBuilder b;
    b.Gen8(HeaderOf(15));
    CodeFixture f = WriteCode(b, {0x45000000, 0, 0, 0});
    b.Vari(1, 0, 0, {{"hp", -1, 0, {f.words[0], f.words[0]}}});
    image = b.Build();
    const uint32_t codeBody = 8 + 8 + Word(image, 12) + 8 + 4;
    // The distance from word 0 back to offset 16 is negative, so it is masked to the 28 bits of a
    // link. The target lies inside the file, which shows that a check against the file's bounds
    // would not be enough.
    SetWord(image, codeBody + 4, uint32_t(16 - int32_t(codeBody)) & 0x0FFFFFFFu);  // to the header body
    // Copied after the link has been changed and before the load, so the comparison at the end
    // sees writes made by the loader alone.
    const std::vector<uint8_t> header(image.begin(), image.begin() + codeBody);
    EXPECT_FALSE(PrePass());
    EXPECT_TRUE(Logged("occurrence 1 of \"hp\" at offset 16 lies outside the code")) << g_log;
    EXPECT_TRUE(std::equal(header.begin(), header.end(), image.begin()));
}

TEST_F(DataFileTest, FunctionChainsAreReplacedByTheFunctionIndex) {
    // Takes index 0, so the function under test gets 1 and its patched operands cannot be mistaken
    // for zeros.
    AddFunction("first");
    AddFunction("show_message");
    DataFileBuilder b;
    b.Gen8(HeaderOf(15));
    // Call instructions: the low half 0xfff5 marks the form that gets the 0x6000000 flag.
    CodeFixture f = WriteCode(b, {0xD9000000, 8, 0xD900FFF5u, 99, 0x01020304});
    // Here an occurrence is the operand word itself, not the instruction before it. The link 8
    // leads from word 1 to word 3, where the chain ends by its count, so 99 is not followed.
    b.Func({{"show_message", {f.words[1], f.words[3]}}, {"first", {}}});
    image = b.Build();
    ASSERT_TRUE(Load()) << g_log;
    const uint32_t codeBody = 8 + 8 + Word(image, 12) + 8 + 4;
    EXPECT_EQ(Word(image, codeBody + 4), 1u);
    // The flag depends on the word before the operand, whose low half is 0xFFF5. The first call's
    // instruction has a low half of 0, so its operand gets the bare index.
    EXPECT_EQ(Word(image, codeBody + 12), 1u | 0x6000000u);
    EXPECT_EQ(Word(image, codeBody + 16), 0x01020304u);
}

// The name has no occurrences and still must resolve. The pre-pass accepts the file and the second
// walk reports the name.
TEST_F(DataFileTest, AnUnknownFunctionFailsTheLoad) {
    DataFileBuilder b;
    b.Gen8(HeaderOf(15));
    b.Func({{"no_such_function", {}}});
    image = b.Build();
    ASSERT_TRUE(PrePass());
    EXPECT_FALSE(Walk());
    EXPECT_TRUE(Logged("Error on load\nUnable to find function no_such_function\n"));
}

TEST_F(DataFileTest, CodeLocalsAreKept) {
    DataFileBuilder b;
    b.Gen8(HeaderOf(15));
    b.Func({}, {{"zvs_Script_a", {"x", "y"}}, {"zvs_Script_b", {}}});
    image = b.Build();
    ASSERT_TRUE(Load()) << g_log;
    const auto& locals = DataFile_CodeLocals();
    ASSERT_EQ(locals.size(), 2u);
    EXPECT_EQ(locals[0].name, "zvs_Script_a");
    EXPECT_EQ(locals[0].locals, (std::vector<std::string>{"x", "y"}));
    EXPECT_TRUE(locals[1].locals.empty());
}

TEST_F(DataFileTest, OldLayoutsPatchAndRemap) {
    // Occupies index 0, so that the callee's index is 1 and differs from an operand left at zero.
    AddFunction("other");
    AddFunction("callee");
    DataFileBuilder b;
    b.Gen8(HeaderOf(14));
    // Entry: name, length, then the words.
    b.BeginChunk("CODE");
    DataFileBuilder::Label entry = b.NewLabel();
    b.OffsetList({entry});
    b.Place(entry);
    b.StringRef("old");
    // The length in bytes, not in words: 16 covers the four instruction words below.
    b.U32(16);
    const DataFileBuilder::Label call = b.Here();
    b.U32(0x41020000u);  // opcode 1 with an int32 operand: the function reference
    b.U32(0x0000FFFFu);  // the operand: the chain's link, then the function index
    b.U32(0x11000000u);  // comparison of kind 1
    b.U32(0x1F000000u);
    b.EndChunk();
    // Twelve-byte entries with no count; the link sits 4 bytes after the occurrence.
    b.BeginChunk("FUNC");
    b.StringRef("callee");
    b.U32(1);
    b.LabelRef(call);
    b.EndChunk();
    image = b.Build();
    ASSERT_TRUE(Load()) << g_log;
    // After the code chunk's head come 16 bytes before the first word: the list's count, its one
    // offset, the entry's name and its length.
    const uint32_t words = 8 + 8 + Word(image, 12) + 8 + 16;
    // The low five bits of the top byte hold the opcode, which goes from 1 to 5. Bit 0x40 above
    // them stays, so 0x41 becomes 0x45, and the lower bytes are unchanged.
    EXPECT_EQ(Word(image, words), 0x45020000u);
    EXPECT_EQ(Word(image, words + 4), 1u);  // the function index; the remap skips operands
    EXPECT_EQ(Word(image, words + 8), 0x15000100u);  // 0x11 -> 21, kind 1 in bits 8-15
    EXPECT_EQ(Word(image, words + 12), 0x1F000000u);  // 31 stays 31
}

TEST_F(DataFileTest, OldRemapReadsOperandsBySize) {
    DataFileBuilder b;
    b.Gen8(HeaderOf(13));
    b.BeginChunk("CODE");
    DataFileBuilder::Label entry = b.NewLabel();
    b.OffsetList({entry});
    b.Place(entry);
    b.StringRef("old");
    b.U32(16);
    b.U32(0x41000000u);  // opcode 1 -> 5, a double operand follows (8 bytes)
    // Both halves of the operand look like an instruction with opcode 1. If the remap took the
    // operand for four bytes instead of eight, the second half would turn into 0x05000000.
    b.U32(0x01000000u);
    b.U32(0x01000000u);
    b.U32(0x02000000u);  // opcode 2 -> 6
    b.EndChunk();
    image = b.Build();
    ASSERT_TRUE(Load()) << g_log;
    const uint32_t words = 8 + 8 + Word(image, 12) + 8 + 16;
    EXPECT_EQ(Word(image, words), 0x45000000u);
    EXPECT_EQ(Word(image, words + 4), 0x01000000u);
    EXPECT_EQ(Word(image, words + 8), 0x01000000u);
    EXPECT_EQ(Word(image, words + 12), 0x06000000u);
}

TEST_F(DataFileTest, CodeEntriesOutsideTheFileAreRefused) {
    DataFileBuilder b;
    b.Gen8(HeaderOf(14));
    b.BeginChunk("CODE");
    DataFileBuilder::Label entry = b.NewLabel();
    b.OffsetList({entry});
    b.Place(entry);
    b.StringRef("old");
    b.U32(0x7FFFFFFF);
    b.EndChunk();
    image = b.Build();
    // The pre-pass accepts the oversized entry. Its length is checked in the second walk, where
    // the instructions are remapped.
    ASSERT_TRUE(PrePass());
    EXPECT_FALSE(Walk());
    EXPECT_TRUE(Logged("\"CODE\" is malformed: the 2147483647 bytes of entry 0"));
}

// --- texture pages ---

TEST_F(DataFileTest, TexturePagesMapThePageEntries) {
    DataFileBuilder b;
    // Pages 1 and 0 are out of order on purpose, so a mapping that went by entry position would be
    // caught. Page 7 has no texture.
    b.Tpag({{.page = 1}, {.page = 0}, {.page = 7}});
    b.Txtr({{.flags = 1, .levels = 2, .width = 4, .height = 2, .groupIndex = 3, .data = {1, 2, 3}},
            {.width = 8, .height = 8, .data = {9}}});
    image = b.Build();
    static std::vector<TextureEntry> made;
    made.clear();
    g_DataFileServices.createTexture = [](const TextureEntry& e) {
        made.push_back(e);
        // Offset by 40 so that the returned ids cannot be confused with the texture's index in the
        // file.
        return int32_t(40 + e.index);
    };
    ASSERT_TRUE(PrePass());
    ASSERT_TRUE(Walk()) << g_log;
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].flags, 1u);
    EXPECT_EQ(made[0].levels, 2u);
    EXPECT_EQ(made[0].width, 4);
    EXPECT_EQ(made[0].height, 2);
    EXPECT_EQ(made[0].groupIndex, 3u);
    ASSERT_EQ(made[0].dataLength, 3u);
    EXPECT_EQ(made[0].data[2], 3);
    EXPECT_EQ(DataFile_TexturePageMap(), (std::vector<int32_t>{40, 41}));
    const auto& entries = DataFile_PageEntries();
    ASSERT_EQ(entries.size(), 3u);
    // The 16-bit page number sits 20 bytes into an entry and is overwritten in the image with the
    // texture's id: page 1 becomes 41 and page 0 becomes 40.
    EXPECT_EQ(Half(image, entries[0] + 20), 41);
    EXPECT_EQ(Half(image, entries[1] + 20), 40);
    EXPECT_EQ(Half(image, entries[2] + 20), 7);  // outside the pages: kept
    EXPECT_TRUE(Logged("what!!!!\n"));
}

TEST_F(DataFileTest, TextureDataOutsideTheFileIsRefused) {
    DataFileBuilder b;
    b.Txtr({{.data = {1, 2, 3, 4}}});
    image = b.Build();
    // The texture chunk comes first here, so its count is at offset 16 and the offset of its first
    // entry at 20.
    const uint32_t entry = Word(image, 8 + 8 + 4);
    // Large enough that adding it to the data's position would wrap in 32 bits.
    SetWord(image, entry + 8, 0xFFFFFFF0u);  // data length
    ASSERT_TRUE(PrePass());
    EXPECT_FALSE(Walk());
    EXPECT_TRUE(Logged("\"TXTR\" is malformed: the 4294967280 image bytes of texture 0"));
}

// --- the services of the layers above ---

// Every seam, filled or not, on a file that reaches each: an extension chunk, the header's game
// speed and a texture page.
std::vector<uint8_t> FileReachingEverySeam() {
    DataFileBuilder b;
    // Placed ahead of the header chunk, and the expected calls begin with the extensions
    // accordingly.
    b.RawChunk("EXTN", {5, 6});
    b.Gen8(HeaderOf(15));
    b.Tpag({{.page = 0}});
    b.Txtr({{.width = 2, .height = 2, .data = {1}}});
    return b.Build();
}

TEST_F(DataFileTest, EmptyServicesSkipTheirSteps) {
    image = FileReachingEverySeam();
    ASSERT_TRUE(Load()) << g_log;
    // Without a service to create textures, the page map holds the texture's index in the file,
    // and the load still succeeds.
    EXPECT_EQ(DataFile_TexturePageMap(), (std::vector<int32_t>{0}));  // the file index
    EXPECT_NE(g_GlobalObject, nullptr);
}

// Fixes the order on which the services can rely: groups are linked once the texture exists, and
// the final call comes after that.
TEST_F(DataFileTest, FilledServicesAreCalledInTheWalksOrder) {
    static std::vector<std::string> calls;
    calls.clear();
    g_DataFileServices.readExtensions = [](const uint8_t* body, uint32_t length) {
        calls.push_back("extensions " + std::to_string(length) + ":" + std::to_string(body[0]));
        return true;
    };
    g_DataFileServices.resetForLoad = [](bool version2) { calls.push_back(std::string("reset ") + (version2 ? "2" : "1")); };
    g_DataFileServices.setGameSpeed = [](double fps) { calls.push_back("speed " + std::to_string(int(fps))); };
    g_DataFileServices.createTexture = [](const TextureEntry& e) {
        calls.push_back("texture " + std::to_string(e.index));
        return int32_t(9);
    };
    g_DataFileServices.linkTextureGroups = [] { calls.push_back("link groups"); };
    g_DataFileServices.afterChunks = [] { calls.push_back("after chunks"); };
    image = FileReachingEverySeam();
    ASSERT_TRUE(Load()) << g_log;
    EXPECT_EQ(calls, (std::vector<std::string>{"extensions 2:5", "reset 2", "speed 30",
                                               "texture 0", "link groups", "after chunks"}));
    // The value returned by the texture service, not the file index 0, ends up in the map.
    EXPECT_EQ(DataFile_TexturePageMap(), (std::vector<int32_t>{9}));
}

// --- the debug-information file ---

TEST_F(DataFileTest, DebugRecordsAreFoundByCodeIndex) {
    DataFileBuilder b;
    b.BeginChunk("DBGI");
    b.U32(4);  // code index -> debug index
    // Code index 0 leads to debug index 0, 1 has none, 2 names index 7 beyond the two records, and
    // 3 leads to the second record, whose offset is 0.
    for (int32_t d : {0, -1, 7, 1}) b.I32(d);
    b.U32(2);  // debug records
    // The record is placed in a later chunk, so its offset is not known yet and is written through
    // a label.
    DataFileBuilder::Label record = b.NewLabel();
    b.LabelRef(record);
    b.U32(0);
    b.EndChunk();
    b.BeginChunk("SCPT");
    b.U32(2);
    b.U32(11);
    b.U32(12);
    b.EndChunk();
    b.BeginChunk("INST");
    b.U32(1);
    b.U32(13);
    b.EndChunk();
    b.BeginChunk("RECS");
    b.Place(record);
    b.U32(0xC0DE);
    b.EndChunk();
    std::vector<uint8_t> debug = b.Build();
    EXPECT_EQ(Code_GetCompiledEntry(0), nullptr);  // no file yet
    ASSERT_TRUE(DebugInfo_Load(debug));
    const uint8_t* found = Code_GetCompiledEntry(0);
    ASSERT_NE(found, nullptr);
    uint32_t value;
    std::memcpy(&value, found, 4);
    EXPECT_EQ(value, 0xC0DEu);
    // Covers the ways to find nothing: no debug index (1), an index past the records (2), a record
    // offset of 0 (3), and code indices outside the table (-1, 4 and 1000).
    for (int32_t index : {-1, 1, 2, 3, 4, 1000}) EXPECT_EQ(Code_GetCompiledEntry(index), nullptr) << index;
    EXPECT_EQ(DebugInfo_ScriptNameCount(), 2u);
    EXPECT_EQ(DebugInfo_ScriptNameEntry(1), 12u);
    EXPECT_EQ(DebugInfo_InstanceNameEntry(0), 13u);

    // Malformed: a record table beyond its chunk, a size that does not match.
    std::vector<uint8_t> broken = debug;
    // The debug chunk comes first, so offset 16 is the count of the code index table, raised here
    // far beyond what the chunk holds.
    SetWord(broken, 8 + 8, 0x10000000u);
    EXPECT_FALSE(DebugInfo_Load(broken));
    // Entry 0 was found before this attempt, so a failed load also discards the information loaded
    // earlier.
    EXPECT_EQ(Code_GetCompiledEntry(0), nullptr);
    // Starts again from the sound bytes, so that the one extra byte is the sole reason for
    // refusing.
    broken = debug;
    broken.push_back(0);
    EXPECT_FALSE(DebugInfo_Load(broken));
}

// Each placed instance's name is sent to a debugger: a name is a text within the file of at most
// kDebugInfoMostNameBytes, else none (a few entries naming one text as long as the file, its only
// zero at its end, made a packet of as many times the file).
TEST_F(DataFileTest, AnInstanceNameIsAShortTextOfTheFileOrNone) {
    const std::string longest(kDebugInfoMostNameBytes, 'n');
    DataFileBuilder b;
    b.BeginChunk("INST");
    b.U32(5);
    DataFileBuilder::Label shortName = b.NewLabel(), longestName = b.NewLabel(), tooLong = b.NewLabel(), unended = b.NewLabel();
    b.LabelRef(shortName);
    b.LabelRef(longestName);
    b.LabelRef(tooLong);
    b.U32(0);
    b.LabelRef(unended);
    b.EndChunk();
    b.BeginChunk("NAME");
    b.Place(shortName);
    b.Bytes("inst_3F2A", 10);
    b.Place(longestName);
    // One byte more than the text, to include its terminator. The limit counts the text without
    // it, so this name is just allowed.
    b.Bytes(longest.c_str(), longest.size() + 1);
    b.Place(tooLong);
    // The text is one character over the limit and properly terminated, so length is the one
    // reason for refusing it.
    b.Bytes((longest + "n").c_str(), longest.size() + 2);
    b.Place(unended);
    // Five bytes without a terminator. This has to stay the last thing written, or a later zero
    // byte would end the text.
    b.Bytes("inst_", 5);
    b.EndChunk();
    std::vector<uint8_t> debug = b.Build();
    // The last name runs to the file's end: no zero ends it.
    ASSERT_EQ(debug.back(), uint8_t('_'));
    ASSERT_TRUE(DebugInfo_Load(debug));
    const struct {
        int32_t ordinal;
        const char* name;  // null: none
    } cases[] = {{0, "inst_3F2A"}, {1, longest.c_str()}, {2, nullptr}, {3, nullptr}, {4, nullptr}, {5, nullptr}, {-1, nullptr}};
    for (const auto& c : cases) {
        const char* name = DebugInfo_InstanceName(c.ordinal);
        // A null result is turned into a marker text first, since a std::string must not be made
        // from a null pointer.
        EXPECT_EQ(name ? std::string(name) : "(none)", c.name ? std::string(c.name) : "(none)") << c.ordinal;
    }
}

}  // namespace
