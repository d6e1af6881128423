// The game's own data file with something in its save area that is no file under the names it
// reads (its settings, its save, the lag potion's settings, the store stand-in's file): nothing
// holds the game, each is said once with the reason, the frames run and SIGTERM ends the game in
// time, also while it is still starting. Each of them as a huge sparse file: taken as a damaged
// file of its kind with one line naming it and its size, and the game starts; a save or backup the
// game could not read is set aside under a name of its own and never written over, and the
// backup's progress outlives two starts. A file-size limit too small for the save ends nothing. A
// save that would make more than one read may, nests deeper than it may, or whose read runs out of
// memory, is set aside too. And the game saves where XDG_DATA_HOME points it, through a ".." and
// at a long path; a relative one is said to be ignored, with the folder used.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "runner/file/json_convert.h"
#include "runner/platform/sanitizers.h"
#include "tests/e2e/process_test.h"
#include "tests/support/time_scale.h"

namespace save_area_e2e_test {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kReadFiles = {"save_settings.ini", "save_data_release.sav", "lag_potion.ini", "store.txt"};

class SaveAreaEndToEnd : public e2e::ProcessTest {
protected:
    std::string Area() const { return folder_ + "/save/qazo/"; }
    // FIFOs with nobody at their other end under the names.
    void Fifos(const std::vector<std::string>& names) {
        std::error_code error;
        fs::remove_all(Area(), error);
        fs::create_directories(Area());
        for (const std::string& name : names) ASSERT_EQ(mkfifo((Area() + name).c_str(), 0600), 0) << name;
    }
    // Runs the game until its output says `when`, then sends SIGTERM: it must end at once (within
    // the prompt end's bound), with exit code 0. The runner's output.
    static std::string QuitWhenSaid(const std::string& when) {
        e2e::RunnerProcess runner;
        EXPECT_TRUE(runner.Start({"-game", GAME_DATA_FILE, "-steppedclock", "-framehashes"}));
        EXPECT_TRUE(runner.WaitFor(when, 60)) << runner.Output();
        const auto sent = std::chrono::steady_clock::now();
        runner.Signal(SIGTERM);
        EXPECT_EQ(runner.Wait(60), 0) << runner.Output();
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count(), test_support::PromptEndSeconds())
            << runner.Output();
        return runner.Output();
    }
    // A sparse file of that many bytes under the name: it takes no room on the disk, and no test
    // allocates it.
    void Huge(const std::string& name, off_t bytes = off_t(64) << 30) {
        fs::create_directories(Area());
        const std::string path = Area() + name;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << "";
        ASSERT_EQ(::truncate(path.c_str(), bytes), 0) << path;
    }
    void WriteArea(const std::string& name, const std::string& bytes) {
        fs::create_directories(Area());
        std::ofstream(Area() + name, std::ios::binary | std::ios::trunc) << bytes;
    }
    std::string ReadArea(const std::string& name) const {
        std::ifstream in(Area() + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static bool HoldsGold(const std::string& save, int gold) {
        return std::regex_search(save, std::regex("\"Gold\":" + std::to_string(gold) + "(\\.0)?[,}]"));
    }
    // The n-th name a damaged file is set aside under: "<name>.bad", "<name>.bad2" ...
    static std::string SetAsideName(const std::string& name, int n) {
        return name + ".bad" + (n > 1 ? std::to_string(n) : std::string());
    }
    static size_t Count(const std::string& text, const std::string& part) {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
        return count;
    }
};

// The game saves where the system points it: through an XDG_DATA_HOME that goes back up with
// ".." after a link (to the link's target's parent, as the system goes), into one of 3,900 bytes,
// and, for a relative XDG_DATA_HOME, which is ignored, into HOME's, said in one line that names
// that folder.
TEST_F(SaveAreaEndToEnd, TheGameSavesWhereTheSystemPointsIt) {
    fs::create_directories(folder_ + "/deep/inner");
    fs::create_directory_symlink(folder_ + "/deep/inner", folder_ + "/link");
    std::string longFolder = folder_ + "/";
    while (longFolder.size() < 3900 - 5) longFolder += std::string(std::min<size_t>(200, 3900 - 5 - longFolder.size()), 'x') + "/";
    longFolder += "long";
    fs::create_directories(longFolder);
    const std::string home = folder_ + "/home/.local/share/qazo/";
    const struct {
        const char* what;
        std::string xdg, area, said;
    } cases[] = {
        {"a path that goes back up after a link", folder_ + "/link/../saves", fs::canonical(folder_).string() + "/deep/saves/qazo/", ""},
        {"a path of 3,900 bytes", longFolder, longFolder + "/qazo/", ""},
        {"a relative path", "saves", home,
         "XDG_DATA_HOME is \"saves\", not an absolute path, so it is ignored: the save area is \"" + home + "\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const platform_test::ScopedEnv xdg("XDG_DATA_HOME", c.xdg), homeFolder("HOME", folder_ + "/home");
        const std::string out = QuitWhenSaid("frame 10 hash");
        for (const char* name : {"save_data_release.sav", "save_settings.ini", "lag_potion.ini"})
            EXPECT_TRUE(fs::is_regular_file(c.area + name)) << name << "\n" << out.substr(0, 3000);
        EXPECT_EQ(out.find("no save area"), std::string::npos) << out.substr(0, 3000);
        const size_t said = out.find("XDG_DATA_HOME");
        if (c.said.empty()) {
            EXPECT_EQ(said, std::string::npos) << out.substr(0, 3000);
        } else {
            EXPECT_NE(out.find(c.said), std::string::npos) << out.substr(0, 3000);
            EXPECT_EQ(out.find("XDG_DATA_HOME", said + 1), std::string::npos) << out.substr(0, 3000);
        }
    }
}

TEST_F(SaveAreaEndToEnd, AFifoUnderAFileTheGameReadsHoldsNothingUp) {
    for (const std::string& name : kReadFiles) {
        SCOPED_TRACE(name);
        Fifos({name});
        const std::string output = QuitWhenSaid("\nframe 10 hash");
        EXPECT_EQ(Count(output, Area() + name + " is a FIFO, not a regular file: it is taken as a file that cannot be opened\n"), 1u)
            << output;
    }
}

// A quit request while the game starts (its first room making the catalogues and reading the
// save area) ends the runner as soon as the start is done.
TEST_F(SaveAreaEndToEnd, AQuitRequestWhileTheGameStartsEndsItInTime) {
    Fifos(kReadFiles);
    QuitWhenSaid("About to startroom\n");
}

// Each file the game reads in its save area as a 64 GiB sparse file: one line names it and its
// size, the game starts and runs its frames, and SIGTERM ends it as usual.
TEST_F(SaveAreaEndToEnd, AHugeFileUnderANameTheGameReadsIsADamagedFileOfItsKind) {
    const std::vector<std::pair<std::string, std::string>> kinds = {
        {"save_settings.ini", "settings file"}, {"lag_potion.ini", "settings file"},
        {"save_data_release.sav", "save"},      {"save_data_backup.sav", "save"},
        {"store.txt", "store file"},            {"gamecontrollerdb.txt", "controller mapping file"}};
    for (const auto& [name, kind] : kinds) {
        SCOPED_TRACE(name);
        std::error_code error;
        fs::remove_all(Area(), error);
        Huge(name);
        if (name == "save_data_backup.sav") WriteArea("save_data_release.sav", std::string("not a save") + '\0');
        const std::string output = QuitWhenSaid("\nframe 10 hash");
        EXPECT_EQ(Count(output, Area() + name + " is 68719476736 bytes, more than the "), 1u) << output;
        EXPECT_EQ(Count(output, "a " + kind + " can need: it is taken as a damaged " + kind + "\n"), 1u) << output;
        EXPECT_EQ(output.find("Memory allocation failed"), std::string::npos) << output;
    }
}

// The high-score table is read when the game asks for it; its bound is the same path's, refused
// with its line as the files' own test shows (FileSystemTest.AFilePastItsKindsBoundIsRefusedWithItsSize).

// The 64 GiB save with the backup holding the progress: the save is set aside whole as ".bad",
// the backup's gold is played and written, and the next start rotates that into the backup.
TEST_F(SaveAreaEndToEnd, AHugeSaveIsSetAsideAndTheBackupsProgressOutlivesTwoStarts) {
    std::error_code error;
    fs::remove_all(Area(), error);
    Huge("save_data_release.sav");
    const std::string backup = std::string("{\"ROOT\":[{\"Gold\":555.0,\"SaveVersion\":1}]}") + '\0';
    WriteArea("save_data_backup.sav", backup);

    const std::string first = QuitWhenSaid("\nframe 10 hash");
    EXPECT_NE(first.find("the backup is loaded"), std::string::npos) << first;
    EXPECT_EQ(fs::file_size(Area() + "save_data_release.sav.bad", error), uintmax_t(64) << 30) << first;
    EXPECT_TRUE(HoldsGold(ReadArea("save_data_release.sav"), 555)) << first;
    EXPECT_EQ(ReadArea("save_data_backup.sav"), backup);

    const std::string second = QuitWhenSaid("\nframe 10 hash");
    EXPECT_EQ(second.find("the backup is loaded"), std::string::npos) << second;
    EXPECT_TRUE(HoldsGold(ReadArea("save_data_release.sav"), 555)) << second;
    EXPECT_TRUE(HoldsGold(ReadArea("save_data_backup.sav"), 555)) << second;
}

// A damaged save with a backup the game cannot read either (past its bound, or cut short): both
// are set aside and the game starts afresh; at the next start the fresh save is copied over the
// backup's name, and the backup's progress is still there, whole, in its set-aside file.
TEST_F(SaveAreaEndToEnd, ABackupTheGameCouldNotReadIsSetAsideAndOutlivesTwoStarts) {
    const std::string progress = "{\"ROOT\":[{\"Gold\":555.0,\"SaveVersion\":1}]}";
    struct Case {
        const char* what;
        std::string backup;
        off_t size;  // the backup's size: past its bytes, zero bytes (a sparse file)
    } cases[] = {
        {"a backup past its bound", progress + '\0', (off_t(16) << 20) + 1},
        {"a backup cut short", progress.substr(0, 20), 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code error;
        fs::remove_all(Area(), error);
        const std::string damaged = std::string("not a save") + '\0';
        WriteArea("save_data_release.sav", damaged);
        WriteArea("save_data_backup.sav", c.backup);
        ASSERT_EQ(::truncate((Area() + "save_data_backup.sav").c_str(), c.size), 0);
        const std::string first = QuitWhenSaid("\nframe 10 hash");
        EXPECT_NE(first.find("the damaged save is kept as save_data_release.sav.bad\n"), std::string::npos) << first;
        EXPECT_NE(first.find("the damaged backup is kept as save_data_backup.sav.bad\n"), std::string::npos) << first;
        EXPECT_NE(first.find("no good backup: the game starts afresh\n"), std::string::npos) << first;
        const std::string second = QuitWhenSaid("\nframe 10 hash");
        EXPECT_EQ(second.find("the damaged"), std::string::npos) << second;
        EXPECT_TRUE(fs::exists(Area() + "save_data_backup.sav")) << second;
        const std::string kept = ReadArea("save_data_backup.sav.bad");
        EXPECT_EQ(kept.size(), size_t(c.size));
        EXPECT_EQ(kept.substr(0, c.backup.size()), c.backup);
        EXPECT_EQ(ReadArea("save_data_release.sav.bad"), damaged);
    }
}

// A damaged save the game reads, finds damaged and sets aside is a failure it handles: each step
// is said in a plain line (the file's size past its kind's bound, the save found unreadable, where
// it is kept, the backup loaded), and none of them reads as an error the game cannot go on from.
TEST_F(SaveAreaEndToEnd, ADamagedSaveTheGameSetsAsideIsSaidInPlainLines) {
    std::error_code error;
    fs::remove_all(Area(), error);
    Huge("save_data_release.sav", (off_t(16) << 20) + 1);
    WriteArea("save_data_backup.sav", std::string("{\"ROOT\":[{\"Gold\":555.0,\"SaveVersion\":1}]}") + '\0');
    const std::string output = QuitWhenSaid("\nframe 10 hash");
    const std::string lines[] = {
        Area() + "save_data_release.sav is 16777217 bytes, more than the 16777216 a save can need: it is taken as a damaged save\n",
        "save save_data_release.sav: empty or unreadable\n", "the damaged save is kept as save_data_release.sav.bad\n",
        "the backup is loaded\n"};
    size_t at = 0;
    for (const std::string& line : lines) {
        const size_t said = output.find(line, at);
        EXPECT_NE(said, std::string::npos) << line << output;
        if (said != std::string::npos) at = said + line.size();
    }
    EXPECT_EQ(output.find("ERROR"), std::string::npos) << output;
}

// Two damaged saves in a row, each at a start of its own: each is set aside under a name of its
// own (".bad", then ".bad2"), and neither is lost; the backup's progress goes on.
TEST_F(SaveAreaEndToEnd, TwoDamagedSavesInARowAreBothKept) {
    std::error_code error;
    fs::remove_all(Area(), error);
    WriteArea("save_data_backup.sav", std::string("{\"ROOT\":[{\"Gold\":555.0,\"SaveVersion\":1}]}") + '\0');
    const std::string damaged[] = {std::string("{\"ROOT\":[{\"Gold\":77"), std::string("not a save") + '\0'};
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        WriteArea("save_data_release.sav", damaged[n - 1]);
        const std::string output = QuitWhenSaid("\nframe 10 hash");
        EXPECT_NE(output.find("the damaged save is kept as " + SetAsideName("save_data_release.sav", n) + "\n"), std::string::npos)
            << output;
        EXPECT_TRUE(HoldsGold(ReadArea("save_data_release.sav"), 555)) << output;
    }
    EXPECT_EQ(ReadArea("save_data_release.sav.bad"), damaged[0]);
    EXPECT_EQ(ReadArea("save_data_release.sav.bad2"), damaged[1]);
}

// A save that cannot be read nor set aside (every name it could be set aside under, ".bad" to
// ".bad100", is taken by a folder with something in it) is never written over in that session, by
// the room ends and the game end that save.
TEST_F(SaveAreaEndToEnd, ASaveTheGameCouldNotReadIsNeverWrittenOver) {
    std::error_code error;
    fs::remove_all(Area(), error);
    const std::string damaged = std::string("{\"ROOT\":[{\"Gold\":77") ;  // cut short, no zero byte
    WriteArea("save_data_release.sav", damaged);
    for (int n = 1; n <= 100; ++n) fs::create_directories(Area() + SetAsideName("save_data_release.sav", n) + "/kept");
    const std::string backup = std::string("{\"ROOT\":[{\"Gold\":555.0,\"SaveVersion\":1}]}") + '\0';
    WriteArea("save_data_backup.sav", backup);
    const std::string output = QuitWhenSaid("\nframe 10 hash");
    EXPECT_NE(output.find("the damaged save cannot be set aside: it is not written over"), std::string::npos) << output;
    EXPECT_NE(output.find("the save was not read: it is not written over"), std::string::npos) << output;
    EXPECT_EQ(ReadArea("save_data_release.sav"), damaged);
    EXPECT_EQ(ReadArea("save_data_backup.sav"), backup);
}

// A damaged save beside a damaged backup whose every set-aside name (".bad" to ".bad100") is taken:
// the first start keeps the backup as it is and starts afresh; each start after loads the fresh
// save and still leaves the backup whole, not copying the save over it.
TEST_F(SaveAreaEndToEnd, ADamagedBackupWhoseNamesAreAllTakenIsStillWholeAfterThreeStarts) {
    std::error_code error;
    fs::remove_all(Area(), error);
    const std::string backup = "{\"ROOT\":[{\"Gold\":555.0";  // cut short, no zero byte
    WriteArea("save_data_release.sav", std::string("not a save") + '\0');
    WriteArea("save_data_backup.sav", backup);
    for (int n = 1; n <= 100; ++n) fs::create_directories(Area() + SetAsideName("save_data_backup.sav", n) + "/kept");
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(start);
        const std::string output = QuitWhenSaid("\nframe 10 hash");
        EXPECT_EQ(Count(output, "the damaged backup cannot be set aside: it is not written over\n"), 1u) << output;
        EXPECT_TRUE(ReadArea("save_data_backup.sav") == backup) << ReadArea("save_data_backup.sav").size() << " bytes";
        // From the second start on, the fresh save is the one loaded.
        if (start > 1) {
            EXPECT_EQ(output.find("save save_data_release.sav: "), std::string::npos) << output;
        }
    }
    EXPECT_EQ(ReadArea("save_data_release.sav.bad"), std::string("not a save") + '\0');
}

// Under a limit on the size of the files it writes ("ulimit -f 8", 4 KiB in the shell's blocks) too
// small for a save of the game: the game goes on, each failed write (the backup made at the start,
// the saves after) is said with its file and the reason, the old save stays whole and no
// temporary is left beside it.
TEST_F(SaveAreaEndToEnd, AFileSizeLimitTooSmallForTheSaveEndsNothingAndKeepsTheOldSave) {
    std::error_code error;
    fs::remove_all(Area(), error);
    // As large as a save of the game: past the limit (a key the game does not read pads it).
    const std::string old = "{\"ROOT\":[{\"Gold\":555.0,\"SaveVersion\":1,\"Padding\":\"" + std::string(20000, 'x') + "\"}]}" + '\0';
    WriteArea("save_data_release.sav", old);
    e2e::RunnerProcess runner;
    ASSERT_TRUE(runner.Start({"-c", "ulimit -f 8 && exec \"$0\" \"$@\"", RUNNER_EXECUTABLE, "-game", GAME_DATA_FILE,
                              "-steppedclock", "-framehashes"},
                             "/bin/sh"));
    EXPECT_TRUE(runner.WaitFor("Could not save \"" + Area() + "save_data_backup.sav\": File too large\n", 60)) << runner.Output();
    const std::string failed = "Could not save \"" + Area() + "save_data_release.sav\": File too large\n";
    ASSERT_TRUE(runner.WaitFor(failed, 60)) << runner.Output();
    const size_t at = runner.Output().find(failed);
    EXPECT_TRUE(runner.WaitUntil([&](const std::string& text) { return Count(text.substr(at), " hash ") >= 30; }, 60))
        << runner.Output();
    runner.Signal(SIGTERM);
    EXPECT_EQ(runner.Wait(60), 0) << runner.Output();
    EXPECT_EQ(ReadArea("save_data_release.sav"), old);
    EXPECT_FALSE(fs::exists(Area() + "save_data_backup.sav"));
    for (const auto& entry : fs::directory_iterator(Area()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

// --- Saves that ask for more than a read may make, or than the memory holds ---

class SaveAskingTooMuchEndToEnd : public SaveAreaEndToEnd {
protected:
    const e2e::SameThreadsAndArenas alike_;
    // The peak address space of the game started with the area as it is, by frame 10 (KiB).
    static int64_t PeakAddressSpaceKiB() {
        e2e::RunnerProcess runner;
        EXPECT_TRUE(runner.Start({"-game", GAME_DATA_FILE, "-steppedclock", "-framehashes"}));
        EXPECT_TRUE(runner.WaitFor("\nframe 10 hash", 60)) << runner.Output();
        const int64_t kib = runner.PeakKiB();
        runner.Signal(SIGTERM);
        EXPECT_EQ(runner.Wait(60), 0) << runner.Output();
        return kib;
    }

    // The same with only the backup of gold 555 in the area.
    int64_t PeakWithTheBackupAlone() {
        std::error_code error;
        fs::remove_all(Area(), error);
        WriteArea("save_data_backup.sav", std::string("{\"ROOT\":[{\"Gold\":555.0,\"SaveVersion\":1}]}") + '\0');
        return PeakAddressSpaceKiB();
    }

    // A save of the game's shape whose save map holds, besides its gold, a list of that many objects.
    static std::string SaveWithObjects(size_t objects, const char* object) {
        std::string text = "{\"ROOT\":[{\"Gold\":77.0,\"SaveVersion\":1,\"Pad\":[";
        for (size_t i = 0; i < objects; ++i) text += i ? std::string(",") + object : std::string(object);
        return text + "]}]}" + '\0';
    }

    // Starts the game (through /bin/sh under `ulimit -v` when a limit in KiB is given) with the save
    // and a backup of gold 555: the save must be set aside whole with the runner's line (`said`) and
    // the game's, in order, and the game go on from the backup, whose progress the next save keeps.
    // Its output.
    std::string ExpectSetAsideForAskingTooMuch(const std::string& save, const std::string& said, int64_t limitKiB = 0) {
        const std::string backup = std::string("{\"ROOT\":[{\"Gold\":555.0,\"SaveVersion\":1}]}") + '\0';
        std::error_code error;
        fs::remove_all(Area(), error);
        WriteArea("save_data_backup.sav", backup);
        WriteArea("save_data_release.sav", save);
        e2e::RunnerProcess runner;
        const bool started = runner.StartUnderLimit({"-game", GAME_DATA_FILE, "-steppedclock", "-framehashes"}, limitKiB);
        EXPECT_TRUE(started);
        if (!started) return "";
        EXPECT_TRUE(runner.WaitFor("\nframe 10 hash", 60)) << runner.Output().substr(0, 4000);
        runner.Signal(SIGTERM);
        EXPECT_EQ(runner.Wait(60), 0) << runner.Output().substr(0, 4000);
        const std::string output = runner.Output();
        const std::string lines[] = {said, "save save_data_release.sav: too large or nested too deep to read (past the read's bound, or out of memory)\n",
                                     "the damaged save is kept as save_data_release.sav.bad\n", "the backup is loaded\n"};
        size_t at = 0;
        for (const std::string& line : lines) {
            const size_t found = output.find(line, at);
            EXPECT_NE(found, std::string::npos) << line << output.substr(0, 4000);
            if (found != std::string::npos) at = found + line.size();
        }
        EXPECT_EQ(Count(output, said), 1u);
        EXPECT_EQ(output.find("ERROR"), std::string::npos) << output.substr(0, 4000);
        EXPECT_EQ(ReadArea("save_data_release.sav.bad"), save);
        EXPECT_TRUE(HoldsGold(ReadArea("save_data_release.sav"), 555)) << output.substr(0, 4000);
        EXPECT_EQ(ReadArea("save_data_backup.sav"), backup);
        return output;
    }
};

// A save within its byte bound that would make more than one read of JSON may (600,000 empty
// objects, 1.8 MB) is set aside as a save past its byte bound is.
TEST_F(SaveAskingTooMuchEndToEnd, ASavePastTheReadsBoundIsSetAsideAndTheBackupsProgressGoesOn) {
    ExpectSetAsideForAskingTooMuch(SaveWithObjects(600000, "{}"),
                                   "json_decode: a text of 1800048 bytes would make 600004 objects and arrays");
}

// A save within every bound whose read would not fit the room the process has left (340,000
// objects of one text of 40 characters, 16.6 MB within what a read of it may cost, some 300 MB
// while json-c reads them and the maps are made, under an address-space limit of what the game
// takes with a small save and room for this one's bytes, as read and as text) is set aside the
// same way, in one line before its parse, and the start goes on.
TEST_F(SaveAskingTooMuchEndToEnd, ASaveWhoseReadWouldNotFitTheRoomLeftIsSetAsideAndTheBackupsProgressGoesOn) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no address-space limit to set";
#else
    const int64_t peak = PeakWithTheBackupAlone();
    ASSERT_GT(peak, 0);
    const std::string save = SaveWithObjects(340000, "{\"k\":\"abcdefghijklmnopqrstuvwxyz0123456789abcd\"}");
    const size_t length = save.size() - 1;
    const size_t cost = Json_Cost(save.c_str(), length, JsonInto::kMaps);
    ASSERT_LE(cost, Json_MostCost(length));
    const std::string output = ExpectSetAsideForAskingTooMuch(
        save, "json_decode: a text of " + std::to_string(length) + " bytes would take some " + std::to_string((cost + (1 << 20) - 1) >> 20) +
                  " MiB to read, more than the ",
        peak + int64_t(2 * length >> 10));
    EXPECT_NE(output.find(" MiB this process can still spare: it is not read\n"), std::string::npos) << output.substr(0, 4000);
#endif
}

// A save of a few megabytes of empty objects (half a million, 1.6 MB: json-c's tree of them took
// some 420 MB, and the start 520 MB in all) is set aside as one past the read's bound is, in one
// line that says what its read would cost, before its parse: within the address space the game
// takes with a small save and 64 MiB more.
TEST_F(SaveAskingTooMuchEndToEnd, ASaveOfHalfAMillionEmptyObjectsIsSetAsideForItsCostWithinTheStartsOwnMemory) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no address-space limit to set";
#else
    const int64_t peak = PeakWithTheBackupAlone();
    ASSERT_GT(peak, 0);
    const std::string save = SaveWithObjects(524000, "{}");
    const size_t length = save.size() - 1;
    const size_t cost = Json_Cost(save.c_str(), length, JsonInto::kMaps);
    ExpectSetAsideForAskingTooMuch(save,
                                   "json_decode: a text of " + std::to_string(length) + " bytes would take some " +
                                       std::to_string((cost + (1 << 20) - 1) >> 20) + " MiB to read, more than the " +
                                       std::to_string(Json_MostCost(length) >> 20) + " MiB one read of its length may: it is not read\n",
                                   peak + (64 << 10));
#endif
}

// A save nested ten thousand deep (a few kilobytes) is set aside the same way, its line saying how
// deep it goes, not taken for a text that is no save.
TEST_F(SaveAskingTooMuchEndToEnd, ASaveNestedTooDeepIsSetAsideSayingHowDeep) {
    const std::string save = "{\"ROOT\":[{\"Gold\":77.0,\"SaveVersion\":1,\"Pad\":" + std::string(9997, '[') + std::string(9997, ']') + "}]}" + '\0';
    ExpectSetAsideForAskingTooMuch(save, "json_decode: a text of " + std::to_string(save.size() - 1) +
                                             " bytes is nested 10000 deep, more than the 128 one read may: it is not read\n");
}

// A pipe whose reader goes away never ends the game: SIGPIPE is ignored and each writer copes.
// The runner is then ended by SIGTERM as usual: exit code 0 at once, the game end's save written.
class ClosedPipeEndToEnd : public SaveAreaEndToEnd {
protected:
    // Waits up to `seconds` for the runner's end; its exit code, -1 when it did not end (then
    // killed) or ended by a signal.
    static int EndedWithin(e2e::RunnerProcess& runner, double seconds) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!runner.Ended()) {
            if (std::chrono::steady_clock::now() > limit) {
                runner.Signal(SIGKILL);
                runner.Wait(10);
                return -2;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return runner.Wait(0);
    }
};

// -record into a pipe whose reader leaves mid-game: one line, the recording stops, the game goes on.
TEST_F(ClosedPipeEndToEnd, ARecordingWhoseReaderLeavesStopsAndTheGameGoesOn) {
    std::error_code error;
    fs::remove_all(Area(), error);
    const std::string fifo = folder_ + "/record.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    // The reader takes its first 1000 bytes and leaves.
    std::thread leaves([reader] {
        size_t taken = 0;
        char buffer[1000];
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (taken < sizeof buffer && std::chrono::steady_clock::now() < limit) {
            pollfd p{reader, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            const ssize_t n = read(reader, buffer, sizeof buffer - taken);
            if (n > 0) taken += size_t(n);
        }
        close(reader);
    });
    e2e::RunnerProcess runner;
    ASSERT_TRUE(runner.Start({"-game", GAME_DATA_FILE, "-steppedclock", "-framehashes", "-record", fifo}));
    const bool said = runner.WaitFor("-record: the recording cannot be written on (Broken pipe); it stops here, the game goes on\n", 60);
    leaves.join();
    EXPECT_TRUE(said) << runner.Output();
    // Frames after the stop: the game goes on.
    const size_t stopped = runner.Output().find("-record: the recording cannot");
    EXPECT_TRUE(runner.WaitUntil([&](const std::string& text) { return Count(text.substr(stopped == std::string::npos ? 0 : stopped), " hash ") >= 30; }, 60))
        << runner.Output();
    EXPECT_FALSE(runner.Ended()) << runner.Output();
    runner.Signal(SIGTERM);
    EXPECT_EQ(EndedWithin(runner, test_support::PromptEndSeconds()), 0) << runner.Output();
    EXPECT_EQ(Count(runner.Output(), "-record: "), 1u) << runner.Output();
    EXPECT_TRUE(fs::exists(Area() + "save_data_release.sav")) << runner.Output();
}

// The runner's output into a reader that leaves after three lines ("runner -game data.win | head
// -3"): the lines after go nowhere, and the game goes on until SIGTERM, which saves as usual.
TEST_F(ClosedPipeEndToEnd, TheRunnersOutputIntoAReaderThatLeavesEndsNothing) {
    std::error_code error;
    fs::remove_all(Area(), error);
    e2e::RunnerProcess runner;
    ASSERT_TRUE(runner.Start({"-game", GAME_DATA_FILE, "-steppedclock"}));
    ASSERT_TRUE(runner.WaitUntil([](const std::string& text) { return Count(text, "\n") >= 3; }, 60)) << runner.Output();
    runner.CloseOutput();
    // The game reaches its first room and writes its save area while nobody reads its output.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(60 * test_support::TimeScale());
    while (!fs::exists(Area() + "save_settings.ini") && !runner.Ended() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_FALSE(runner.Ended()) << "ended with " << runner.Wait(0);
    fs::remove(Area() + "save_data_release.sav", error);
    runner.Signal(SIGTERM);
    EXPECT_EQ(EndedWithin(runner, test_support::PromptEndSeconds()), 0);
    EXPECT_TRUE(fs::exists(Area() + "save_data_release.sav"));
}

}  // namespace
}  // namespace save_area_e2e_test
