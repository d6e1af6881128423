// What the runner makes of files from elsewhere, followed to where a game uses it, in the real
// runner at the costliest shapes within each reader's bound: an archive of the most tiny entries
// written into the save area, an archive that inflates to gigabytes written through the async
// chain under a limit on the address space. Each game says what it got and goes on to its tenth
// frame.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runner/file/json_convert.h"
#include "runner/file/zip_archive.h"
#include "runner/platform/sanitizers.h"
#include "tests/e2e/process_test.h"
#include "tests/support/json_texts.h"

namespace file_uses_e2e_test {
namespace {

namespace fs = std::filesystem;
using namespace script_game;

class FileUsesEndToEnd : public e2e::ProcessTest {
protected:
    const e2e::SameThreadsAndArenas alike_;
    // The script game's save area.
    std::string Area() const { return folder_ + "/save/script_game/"; }
    void WriteArea(const std::string& name, const std::vector<uint8_t>& bytes) {
        fs::create_directories(Area());
        std::ofstream(Area() + name, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()),
                                                                               std::streamsize(bytes.size()));
    }
    // A game whose object runs `create` at its start and `async` at the async event `subtype`, and
    // says "ten frames" at its tenth frame.
    std::string WriteGame(const std::string& create, int32_t subtype = 0, const std::string& async = "") {
        Object o{"oUse", {{0, 0, create}}};
        if (!async.empty()) o.events.push_back({7, subtype, async});
        o.events.push_back({3, 0, CountUp("frames", "f") + IfEqual(Global("frames"), Num(10), Print(Str("ten frames")), "ten")});
        Game game;
        game.objects.push_back(o);
        return ProcessTest::WriteGame("game/data.win", game);
    }
    // Runs the game (under `ulimit -v` when a limit in KiB is given) until it has said `said` and
    // its tenth frame; its output.
    static std::string Run(const std::string& game, const std::string& said, int64_t limitKiB = 0) {
        e2e::RunnerProcess runner;
        EXPECT_TRUE(runner.StartUnderLimit({"-game", game, "-steppedclock"}, limitKiB));
        EXPECT_TRUE(runner.WaitUntil(
            [&](const std::string& out) { return out.find(said) != std::string::npos && out.find("ten frames\n") != std::string::npos; },
            60))
            << runner.Output().substr(0, 4000);
        runner.Signal(SIGTERM);
        EXPECT_EQ(runner.Wait(60), 0) << runner.Output().substr(0, 4000);
        return runner.Output();
    }
    // The peak address space (KiB) of a game that does nothing, to its tenth frame.
    int64_t IdlePeakKiB() {
        const std::string game = WriteGame(Print(Str("idle")));
        e2e::RunnerProcess runner;
        EXPECT_TRUE(runner.Start({"-game", game, "-steppedclock"}));
        EXPECT_TRUE(runner.WaitFor("ten frames\n", 60)) << runner.Output().substr(0, 4000);
        const int64_t kib = runner.PeakKiB();
        runner.Signal(SIGTERM);
        EXPECT_EQ(runner.Wait(60), 0);
        return kib;
    }
    static std::vector<uint8_t> Archive(const std::vector<ZipEntryBytes>& entries) {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(Zip_WriteArchive(entries, &bytes));
        return bytes;
    }
    static size_t Count(const std::string& text, const std::string& part) {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
        return count;
    }
    size_t FilesIn(const std::string& folder) const {
        size_t files = 0;
        std::error_code error;
        for (const auto& e : fs::directory_iterator(Area() + folder, error)) files += e.is_regular_file();
        return files;
    }
};

// An archive of as many one-byte entries as one may list: each is a file of the save area, and
// the write of each cost a sweep of the whole folder for stale temporaries and two syncs to the
// disk (65,535 of them held zip_unzip for 19 minutes; the most one may list now, over a minute).
TEST_F(FileUsesEndToEnd, AnArchiveOfTheMostTinyEntriesIsWrittenWithoutHoldingTheGame) {
    const uint8_t x = 'x';
    std::vector<std::string> names;
    for (int64_t i = 0; i < kZipMostEntries; ++i) names.push_back("e" + std::to_string(i));
    std::vector<ZipEntryBytes> entries;
    for (const std::string& name : names) entries.push_back({name, &x, 1});
    WriteArea("tiny.zip", Archive(entries));
    const std::string game = WriteGame(Print(Add(Str("unzipped "), Text(Call("zip_unzip", {Str("tiny.zip"), Str("out")})))));
    const std::string output = Run(game, "unzipped ");
    EXPECT_NE(output.find("unzipped " + std::to_string(kZipMostEntries) + "\n"), std::string::npos) << output.substr(0, 4000);
    EXPECT_EQ(FilesIn("out"), size_t(kZipMostEntries));
}

// An archive of a few hundred KB whose four entries inflate to 192 MiB each, unzipped through the
// async chain in the address space of a game that does nothing with 400 MiB to spare: the entries
// are written as they are inflated (they were all held until written, and the last ones could not
// be read), and the one event says so.
TEST_F(FileUsesEndToEnd, AnArchiveThatInflatesToGigabytesIsWrittenAnEntryAtATime) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no address-space limit to set";
#else
    const int64_t idle = IdlePeakKiB();
    ASSERT_GT(idle, 0);
    constexpr size_t kEntry = size_t(192) << 20;
    const std::vector<uint8_t> zeros(kEntry, 0);
    std::vector<ZipEntryBytes> entries;
    for (const char* name : {"a", "b", "c", "d"}) entries.push_back({name, zeros.data(), zeros.size()});
    WriteArea("bomb.zip", Archive(entries));
    const std::string game = WriteGame(SetGlobal("id", Call("zip_unzip_async", {Str("bomb.zip"), Str("out")})), 72,
                                       Print(Add(Str("unzipped "), Text(AsyncValue("status")))));
    const std::string output = Run(game, "unzipped ", idle + (400 << 10));
    EXPECT_NE(output.find("unzipped 0\n"), std::string::npos) << output.substr(0, 4000);
    EXPECT_EQ(output.find("UNZIP"), std::string::npos) << output.substr(0, 4000);
    for (const char* name : {"a", "b", "c", "d"}) {
        std::error_code error;
        EXPECT_EQ(fs::file_size(Area() + "out/" + name, error), kEntry) << name;
    }
#endif
}

// A JSON text beside the game at the costliest shapes within one read's bounds on what it makes,
// read by json_decode into maps and lists and by json_parse into structs and arrays, in the
// address space of a game that does nothing with room for the text and for what the read is
// weighed at (or only the 64 MiB floor): plain data is read whole at its cost (two mebi-values of
// one digit, a hundred thousand small records, the costliest shapes up to the floor), and a
// flood of empty objects, or a text whose read would not fit the room left, is refused in one
// line before json-c's parse (which took hundreds of times the text's bytes, 415 MiB for a
// mebi-object of empty objects: the memory ran out): json_decode answers no map and the game goes
// on, json_parse raises its error.
TEST_F(FileUsesEndToEnd, JsonTextsAtTheirCostliestShapesAreReadWithinTheirWeightOrRefusedInOneLine) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no address-space limit to set";
#else
    const int64_t idle = IdlePeakKiB();
    ASSERT_GT(idle, 0);
    enum Said { kRead, kPastShape, kPastRoom };
    const struct {
        const char* what;
        const char* item;
        size_t count;  // 0: the most within what a read may cost, up to the floor
        bool room;     // room for what the read is weighed at; else the floor's alone
        Said said;
    } cases[] = {
        // The outer object and the list, then the items.
        {"the most empty objects a read may make", "{}", kJsonMostContainers - 2, true, kPastShape},
        {"the most numbers a read may make", "0", kJsonMostValues - 2, true, kRead},
        {"the most numbers a read may make, in less room", "0", kJsonMostValues - 2, false, kPastRoom},
        {"a hundred thousand small records", "{\"x\":12.5,\"y\":-3}", 100000, true, kRead},
        {"as many empty objects as a read may cost", "{}", 0, true, kRead},
        // The first read of a process makes every array's holder anew (a later read takes those
        // an earlier one let go of).
        {"as many empty arrays as a read may cost", "[]", 0, true, kRead},
        {"as many names of one object as the floor may cost", "keys", 0, true, kRead},
    };
    for (const auto& c : cases) {
        for (const bool parse : {false, true}) {
            const char* reader = parse ? "json_parse" : "json_decode";
            SCOPED_TRACE(std::string(c.what) + " through " + reader);
            const JsonInto into = parse ? JsonInto::kValues : JsonInto::kMaps;
            const size_t count = c.count ? c.count : json_texts::MostWithinCost(c.item, into, kJsonLeastCost);
            const std::string text = json_texts::Many(c.item, count);
            const size_t cost = Json_Cost(text.c_str(), text.size(), into);
            ASSERT_EQ(cost <= Json_MostCost(text.size()), c.said != kPastShape);
            const bool read = c.said == kRead;
            Write("game/flood.json", text + '\0');
            const std::string t = Global("t");
            const bool keys = c.item == std::string("keys");
            // How many items the read gave, or what json_decode answered.
            std::string said;
            if (parse) {
                const std::string a = Call("variable_struct_get", {Call("json_parse", {t}), Str("a")});
                said = Print(Add(Str("parsed "), Text(keys ? Call("variable_struct_names_count", {a}) : Call("array_length", {a}))));
            } else {
                const std::string a = Call("ds_map_find_value", {Global("m"), Str("a")});
                said = SetGlobal("m", Call("json_decode", {t})) + Print(Add(Str("decoded "), Text(Global("m"))));
                if (read) said += Print(Add(Str("items "), Text(keys ? Call("ds_map_size", {a}) : Call("ds_list_size", {a}))));
            }
            const std::string game =
                WriteGame(SetGlobal("t", Call("buffer_read", {Call("buffer_load", {Str("flood.json")}), Num(11)})) + said);
            // The file read whole and its text, and what the read is weighed at with what a read
            // leaves the game (and 8 MiB for what the call adds beside it).
            const size_t forRead = c.room ? cost + kJsonRoomKept + (size_t(8) << 20) : kJsonLeastCost;
            const int64_t room = int64_t(2 * text.size() + forRead) >> 10;
            e2e::RunnerProcess runner;
            ASSERT_TRUE(runner.StartUnderLimit({"-game", game, "-steppedclock"}, idle + room));
            const std::string end = read || !parse ? "ten frames\n" : "JSON parse error: the text makes more than one read may\n";
            EXPECT_TRUE(runner.WaitFor(end, 60)) << runner.Output().substr(0, 4000);
            if (!runner.Ended()) runner.Signal(SIGTERM);
            const int status = runner.Wait(60);
            const std::string output = runner.Output();
            EXPECT_EQ(runner.EndSignal(), 0) << output.substr(0, 4000);
            const std::string line = std::string(reader) + ": a text of " + std::to_string(text.size()) + " bytes would take some ";
            EXPECT_EQ(Count(output, line), read ? 0u : 1u) << output.substr(0, 4000);
            EXPECT_EQ(Count(output, " MiB one read of its length may: it is not read\n"), c.said == kPastShape ? 1u : 0u) << output.substr(0, 4000);
            EXPECT_EQ(Count(output, " MiB this process can still spare: it is not read\n"), c.said == kPastRoom ? 1u : 0u) << output.substr(0, 4000);
            EXPECT_EQ(output.find("out of memory"), std::string::npos) << output.substr(0, 4000);
            if (read) {
                EXPECT_EQ(status, 0) << output.substr(0, 4000);
                const std::string items = (parse ? "parsed " : "items ") + std::to_string(count) + "\n";
                EXPECT_NE(output.find(items), std::string::npos) << items << output.substr(0, 4000);
            } else if (!parse) {
                EXPECT_EQ(status, 0) << output.substr(0, 4000);
                EXPECT_NE(output.find("decoded ref ds_map -1\n"), std::string::npos) << output.substr(0, 4000);
            }
        }
    }
#endif
}

}  // namespace
}  // namespace file_uses_e2e_test
