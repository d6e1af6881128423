/*
 * Checks how names a game gives for its files become real paths, in the save area when writing and
 * in the game's folder when reading, and what is printed when a name or a whole save area cannot
 * be used. The fixture lays out both folders under a temporary one. Tests that need another
 * environment are plain TESTs, which do the same setup and cleanup by hand. The state under test
 * is process-wide: the game file path, cached platform paths, current directory, access lists and
 * installed hooks. Each test therefore resets that state before setting the game name, and clears
 * what it changed at the end.
 */
#include "runner/file/save_location.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

#include "tests/support/file_overrides.h"
#include "tests/support/platform_test_support.h"
#include "runner/builtin/ini_file.h"
#include "runner/host/file_host.h"
#include "runner/host/host_state.h"
#include "runner/file/file_areas.h"
#include "runner/file/file_system.h"
#include "runner/file/platform_paths.h"
#include "runner/script/jobs/job_manager.h"
#include "runner/script/memory/memory.h"

namespace {

using platform_test::ConsoleCapture;
using platform_test::ScopedEnv;
using platform_test::TempFolder;

// Only the fixed start of the line is kept, as the refused name and the reason follow it. Most
// tests look for it with find, and one builds a whole expected line on it.
constexpr const char* kRefused = "Error! not allowing file operation with filename";
constexpr const char* kRedirected = "Warning! Save location - redirected to:";

// For tests outside the fixture. The status is 0 for a refused name too, so refusal shows only as
// an empty result. Starting from "stale" proves that the call cleared or replaced the string.
std::string SavePathOf(const char* name) {
    std::string out = "stale";
    EXPECT_EQ(LoadSave_SavePath(out, name), 0) << name;
    return out;
}

// A game in <temp>/bundle/ with its save area at <temp>/xdg/demo/; the current directory is the
// game's folder unless a test moves it.
class SaveLocationTest : public testing::Test {
protected:
    // The order matters. The game file and the reset come before the game name, because setting
    // the name works out the save area from XDG_DATA_HOME, which the xdg member has already set.
    // The last line stops a test whose area is not the expected one, since every path below is
    // built on it.
    void SetUp() override {
        bundle = temp.Dir() + "bundle/";
        save = temp.Dir() + "xdg/demo/";
        std::filesystem::create_directories(bundle);
        g_GameFilePath = bundle + "data.win";
        PlatformPaths_Reset();
        PlatformPaths_SetGameName("demo");
        LoadSave_Reset();
        LoadSave_SetCurrentDirectory(bundle);
        ASSERT_EQ(File_GetSavePrePend(), save);
    }
    // The globals outlive the fixture object, so they are put back here. The INI hooks are cleared
    // for every test, though only one installs them.
    void TearDown() override {
        LoadSave_Reset();
        g_GameFilePath.clear();
        PlatformPaths_Reset();
        g_IniFileAccess = IniFileAccess{};
    }
    static std::string SavePath(const char* name) {
        std::string out = "stale";
        EXPECT_EQ(LoadSave_SavePath(out, name), 0) << name;
        return out;
    }
    // Same contract as SavePath, under the read rule: status 0 and an empty path mean the name was
    // refused.
    static std::string BundlePath(const char* name) {
        std::string out = "stale";
        EXPECT_EQ(LoadSave_BundlePath(out, name), 0) << name;
        return out;
    }

    // Must stay declared before xdg, whose initialiser calls temp.Dir(). Members are built in
    // order of declaration and destroyed in reverse, so the folder also outlasts the variable that
    // points into it.
    TempFolder temp;
    ScopedEnv xdg{"XDG_DATA_HOME", temp.Dir() + "xdg"};
    std::string bundle, save;
};

// The current directory is <temp>/bundle/, so "../../x" leads to the parent of <temp> and is
// refused, while "sub/../slot1.sav" folds to a name that stays inside.
TEST_F(SaveLocationTest, SaveRuleKeepsNamesInTheSaveArea) {
    const std::string outside = temp.Dir() + "elsewhere/file.txt";
    struct Case {
        std::string name;
        std::string path;
        bool refused;
    } cases[] = {
        {"slot1.sav", save + "slot1.sav", false},
        {"sub/slot1.sav", save + "sub/slot1.sav", false},
        {"sub\\slot1.sav", save + "sub/slot1.sav", false},
        {"sub/../slot1.sav", save + "slot1.sav", false},
        {bundle + "slot1.sav", save + "slot1.sav", false},   // the current directory is redirected
        {bundle + "a/./b.sav", save + "a/b.sav", false},
        {save + "slot1.sav", save + "slot1.sav", false},     // already in the save area
        {outside, "", true},
        {"/etc/passwd", "", true},
        {"../../x", "", true},                              // climbs out of every area
    };
    // A new capture for each case, so that one refusal's line cannot be counted for the next name.
    for (const Case& c : cases) {
        ConsoleCapture console;
        EXPECT_EQ(SavePath(c.name.c_str()), c.path) << c.name;
        EXPECT_EQ(console.Text().find(kRefused) != std::string::npos, c.refused) << c.name;
    }
    std::string out = "stale";
    // An empty or null name is an error of the call, -1, unlike a refused name, which gives 0.
    // With the empty name the output is cleared as well.
    EXPECT_EQ(LoadSave_SavePath(out, ""), -1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(LoadSave_SavePath(out, nullptr), -1);
}

// Without a save area (neither variable names a folder) the game name's setting says so in one
// line, and every file operation refused for it after that says nothing more.
TEST(SaveLocationWithoutArea, IsSaidInOneLineAndItsRefusalsSayNothingEach) {
    // The fixture would set XDG_DATA_HOME and insist on a save area, so this test prepares the
    // state itself.
    TempFolder temp;
    const ScopedEnv xdg{"XDG_DATA_HOME", std::nullopt}, home{"HOME", std::nullopt};
    g_GameFilePath = temp.Dir() + "data.win";
    PlatformPaths_Reset();
    LoadSave_Reset();
    LoadSave_SetCurrentDirectory(temp.Dir());
    {
        // One capture spans the setting of the name and all four lookups, so the exact comparison
        // below proves both the single line and the silence after it. Even "/etc/passwd", which
        // gets a refusal line when there is a save area, adds nothing here.
        ConsoleCapture console;
        PlatformPaths_SetGameName("demo");
        EXPECT_EQ(File_GetSavePrePend(), "");
        for (const char* name : {"save_data_release.sav", "save_settings.ini", "sub/slot1.sav", "/etc/passwd"}) {
            std::string out = "stale";
            EXPECT_EQ(LoadSave_SavePath(out, name), 0) << name;
            EXPECT_EQ(out, "") << name;
        }
        EXPECT_EQ(console.Text(), "Neither XDG_DATA_HOME nor HOME names a folder: no save area, so nothing is saved and no save or "
                                  "settings are read\n");
    }
    LoadSave_Reset();
    g_GameFilePath.clear();
    PlatformPaths_Reset();
}

// A save area is used wherever the path limit leaves room for the names written in it: through a
// ".." (where the system goes), and at 3,900 bytes; a file written there by its name is in it.
TEST(SaveLocationUsableArea, TakesTheGamesFilesThroughDotDotAndAtALongPath) {
    TempFolder temp;
    const std::string t = temp.Dir();
    std::filesystem::create_directories(t + "a");
    std::string longFolder = t;
    while (longFolder.size() < 3900 - 5) longFolder += std::string(std::min<size_t>(200, 3900 - 5 - longFolder.size()), 'x') + "/";
    // Parts of at most 200 bytes keep each folder name within the file system's limit for one
    // name. The loop's last part is cut to end at 3,895 bytes and its slash makes 3,896, so these
    // four letters bring the path to 3,900.
    longFolder += "long";
    ASSERT_EQ(longFolder.size(), 3900u);
    std::filesystem::create_directories(longFolder);
    const struct {
        const char* what;
        std::string xdg, area;
    } cases[] = {
        {"a path that goes back up", t + "a/../b", std::filesystem::canonical(t).string() + "/b/demo/"},
        {"a path of 3,900 bytes", longFolder, longFolder + "/demo/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ScopedEnv xdg{"XDG_DATA_HOME", c.xdg};
        g_GameFilePath = t + "data.win";
        PlatformPaths_Reset();
        LoadSave_Reset();
        LoadSave_SetCurrentDirectory(t);
        const WithoutFileOverrides asAPlayer;
        ConsoleCapture console;
        PlatformPaths_SetGameName("demo");
        // The first case expects the canonical parent: "a/.." is walked on disk, so a link in the
        // temporary folder's own path is resolved too. The long path has no ".." and is kept as it
        // was written.
        EXPECT_EQ(File_GetSavePrePend(), c.area);
        for (const char* name : {"save_data_release.sav", "save_settings.ini"}) {
            std::string path = "stale";
            EXPECT_EQ(LoadSave_SavePath(path, name), 0) << name;
            EXPECT_EQ(path, c.area + name);
            // Writing by the bare name and then looking at the full path shows that the write went
            // through the same rule as the lookup above.
            EXPECT_TRUE(LoadSave_WriteFile(name, "x", 1)) << name;
            EXPECT_TRUE(std::filesystem::is_regular_file(c.area + name)) << name;
        }
        EXPECT_EQ(console.Text(), "");
    }
    LoadSave_Reset();
    g_GameFilePath.clear();
    PlatformPaths_Reset();
}

// A save area at the length limit (its path and the longest name written in it fill the 4,095
// bytes the system takes) holds the game's files; a name whose path there would be longer is no
// file of it: refused in one short line that names it and its path's length, and the lookup of a
// text file goes on to the game's folder. A line that would name a path longer than the system
// takes names its length instead: a write, a read, a name of the game's own.
TEST(SaveLocationAreaAtTheLimit, APathLongerThanTheSystemTakesIsSaidByItsLength) {
    TempFolder temp;
    const std::string t = temp.Dir();
    std::string folder = t;
    while (folder.size() < 4049 - 1) folder += std::string(std::min<size_t>(200, 4049 - 1 - folder.size()), 'x') + "/";
    // The last part is cut to end at 4,048 bytes, so its slash is byte 4,049. Overwriting that
    // slash keeps the length and makes the path end in a folder name.
    folder.back() = 'y';
    ASSERT_EQ(folder.size(), 4049u);
    std::filesystem::create_directories(folder);
    // 4,049 bytes and the six of "/demo/" make 4,055, which leaves 40 for a name.
    // "save_data_release.sav" takes 21 and fits; the text file's name takes 43 and comes to 4,098,
    // over the limit of 4,095.
    const std::string area = folder + "/demo/";
    const char* text = "Texts/neutral_events_text - SheetMaster.csv";
    temp.Write(std::string("bundle/") + text, "Game,EN\n");
    const ScopedEnv xdg{"XDG_DATA_HOME", folder};
    g_GameFilePath = t + "bundle/data.win";
    PlatformPaths_Reset();
    LoadSave_Reset();
    LoadSave_SetCurrentDirectory(t + "bundle/");
    LoadSave_InstallFileAreas();  // the lookup through the host's rules
    {
        ConsoleCapture console;
        PlatformPaths_SetGameName("demo");
        ASSERT_EQ(File_GetSavePrePend(), area);
        std::string path = "stale";
        EXPECT_EQ(LoadSave_SavePath(path, "save_data_release.sav"), 0);
        EXPECT_EQ(path, area + "save_data_release.sav");
        EXPECT_TRUE(LoadSave_WriteFile("save_data_release.sav", "x", 1));
        // Must stay empty up to here: the capture goes on collecting, and the comparison after the
        // lookup expects the refusal line alone.
        EXPECT_EQ(console.Text(), "");
        // The file exists only in the game's folder. A save path that is too long counts as not
        // found there, and does not end the lookup.
        EXPECT_EQ(FileArea_FindForRead(text), t + "bundle/" + text);
        EXPECT_EQ(console.Text(), std::string(kRefused) + " '" + text + "': its path in the save area is 4098 bytes, more than the 4095 the "
                                                                       "system takes.\n");
    }
    // 4,055 bytes and 64 more make 4,119, past the limit whatever is on the disk. The second write
    // adds "/x.sav", six bytes, for 4,125.
    const std::string tooLong = area + std::string(60, 'z') + ".sav";
    const std::string length = std::to_string(tooLong.size());
    // Each action runs under its own capture and must print exactly its line. The write into a
    // folder prints two, as making the parent folder fails before the save does.
    const struct {
        const char* what;
        std::function<void()> act;
        std::string line;
    } lines[] = {
        {"a write", [&] { File_WriteAtomic(tooLong, "x", 1); }, "Could not save a path of " + length + " bytes: File name too long\n"},
        {"a write into a folder of that length", [&] { File_WriteAtomic(tooLong + "/x.sav", "x", 1); },
         "Error creating directory a path of " + length + " bytes\nCould not save a path of " + std::to_string(tooLong.size() + 6) +
             " bytes: File name too long\n"},
        {"a read", [&] { EXPECT_LT(File_OpenToRead(tooLong), 0); },
         "a path of " + length + " bytes cannot be opened: File name too long: it is taken as a file that cannot be opened\n"},
        {"a name of the game's own longer than the system takes", [&] { EXPECT_EQ(SavePathOf(std::string(5000, 'n').c_str()), ""); },
         "Error! not allowing file operation with a filename of 5000 bytes, more than the 4095 the system takes.\n"},
    };
    for (const auto& l : lines) {
        SCOPED_TRACE(l.what);
        ConsoleCapture console;
        l.act();
        EXPECT_EQ(console.Text(), l.line);
    }
    // Takes back the lookup installed above, which would otherwise stay in force for later tests
    // in the process.
    g_FileAreas = FileAreaServices{};
    LoadSave_Reset();
    g_GameFilePath.clear();
    PlatformPaths_Reset();
}

// A save area that cannot be used, for its path or for what stands on it as the player's process
// finds them, is found once, when the game name is set, and said in one line; every file
// operation refused for it after that says nothing more. A folder there that takes no file keeps
// its files read, and a write into it is not tried.
TEST(SaveLocationUnusableArea, IsSaidInOneLineAndNothingAfterItSaysMore) {
    TempFolder temp;
    const std::string t = temp.Dir();
    const std::string noArea = ": no save area, so nothing is saved and no save or settings are read\n";
    // What is put on the disk before a case runs. Most kinds make one entry, named by the last
    // part of the case's XDG_DATA_HOME; kNothing leaves the folder empty, for a path that fails by
    // its length alone.
    enum Make { kNothing, kFile, kClosed, kLocked, kAreaReadOnly, kLinkToNowhere };
    const struct {
        const char* what;
        Make make;
        std::string xdg;
        SaveAreaFault fault;
        std::string line;  // the whole console output
    } cases[] = {
        {"a path that goes back up through a file", kFile, t + "file/../b", SaveAreaFault::kNotAFolder,
         "\"" + t + "file\" is not a folder, and the save area \"" + t + "file/../b/demo/\" lies under it" + noArea},
        {"a path of 4,095 bytes", kNothing, "/" + std::string(4094, 'x'), SaveAreaFault::kTooLong,
         "XDG_DATA_HOME names a folder of 4095 bytes, too long a path to hold the game's files" + noArea},
        {"a file", kFile, t + "file", SaveAreaFault::kNotAFolder,
         "\"" + t + "file\" is not a folder, and the save area \"" + t + "file/demo/\" lies under it" + noArea},
        {"a folder without search permission", kClosed, t + "closed", SaveAreaFault::kClosed,
         "The folder \"" + t + "closed\" may not be searched (Permission denied), and the save area \"" + t + "closed/demo/\" lies under it" +
             noArea},
        {"a folder that takes no new folder", kLocked, t + "locked", SaveAreaFault::kCannotBeMade,
         "The save area \"" + t + "locked/demo/\" cannot be made in \"" + t + "locked\" (Permission denied)" + noArea},
        {"a link that leads nowhere", kLinkToNowhere, t + "nowhere", SaveAreaFault::kUnreachable,
         "The save area \"" + t + "nowhere/demo/\" cannot be reached (\"" + t + "nowhere\": No such file or directory)" + noArea},
        {"a save area that takes no file", kAreaReadOnly, t + "xdg", SaveAreaFault::kNotWritable,
         "The save area \"" + t + "xdg/demo/\" cannot be written to (Permission denied): its files are read, and nothing is saved in it\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from an empty folder. The chmod calls at the end of the loop make this
        // possible: an ordinary process could not remove kept.sav from a folder still at mode
        // 0500.
        std::filesystem::remove_all(t);
        std::filesystem::create_directories(t);
        switch (c.make) {
        case kNothing: break;
        case kFile: temp.Write("file", "not a folder"); break;
        // Read and write but no search permission: the folder exists, yet no name in it can be
        // looked up.
        case kClosed: ASSERT_EQ(::mkdir((t + "closed").c_str(), 0600), 0); break;
        // Read and search but no write permission: the folder can be looked into, but "demo"
        // cannot be made in it.
        case kLocked: ASSERT_EQ(::mkdir((t + "locked").c_str(), 0500), 0); break;
        // The target "gone" is never made, so following the link gives "No such file or
        // directory", although the link itself exists.
        case kLinkToNowhere: std::filesystem::create_directory_symlink(t + "gone", t + "nowhere"); break;
        case kAreaReadOnly:
            // The file has to be written before the mode is lowered, as nothing can be created in
            // the folder afterwards.
            temp.Write("xdg/demo/kept.sav", "kept");
            ASSERT_EQ(::chmod((t + "xdg/demo").c_str(), 0500), 0);
            break;
        }
        const ScopedEnv xdg{"XDG_DATA_HOME", c.xdg};
        g_GameFilePath = t + "data.win";
        PlatformPaths_Reset();
        LoadSave_Reset();
        LoadSave_SetCurrentDirectory(t);
        {
            // The permission cases only mean something where mode bits are enforced, which they
            // are not for root. This begins after the folders are prepared and ends with the
            // block, before their modes are restored.
            const WithoutFileOverrides asAPlayer;
            ConsoleCapture console;
            PlatformPaths_SetGameName("demo");
            EXPECT_EQ(PlatformPaths_SaveAreaProblem().fault, c.fault);
            // The one fault that leaves a save area in place. Names then still resolve and
            // kept.sav is still read; with the other faults the area is empty and so is every
            // path.
            const bool read = c.fault == SaveAreaFault::kNotWritable;
            EXPECT_EQ(File_GetSavePrePend().empty(), !read);
            for (const char* name : {"save_data_release.sav", "save_settings.ini", "sub/slot1.sav", "kept.sav"}) {
                std::string out = "stale";
                EXPECT_EQ(LoadSave_SavePath(out, name), 0) << name;
                EXPECT_EQ(out.empty(), !read) << name;
                // False for every fault, for two reasons: either the name has no path at all, or
                // the area is known to take no file.
                EXPECT_FALSE(LoadSave_WriteFile(name, "x", 1)) << name;
            }
            if (read) {
                // Making a folder in the area fails too, and must be as quiet as the writes, since
                // the console is compared after it.
                EXPECT_FALSE(Directory_Create(t + "xdg/demo/sub"));
            }
            size_t size = 0;
            uint8_t* kept = LoadSave_ReadSaveFile("kept.sav", &size);
            EXPECT_EQ(kept != nullptr, read);
            if (kept) {
                EXPECT_EQ(std::string(reinterpret_cast<char*>(kept), size), "kept");
                // The caller owns the block it gets and returns it through the memory manager.
                MemoryManager::Free(kept);
            }
            // Compared after the lookups, writes and reads, so a second message from any of them
            // fails the case.
            EXPECT_EQ(console.Text(), c.line);
        }
        ::chmod((t + "xdg/demo").c_str(), 0700);
        ::chmod((t + "closed").c_str(), 0700);
        ::chmod((t + "locked").c_str(), 0700);
    }
    LoadSave_Reset();
    g_GameFilePath.clear();
    PlatformPaths_Reset();
}

// Covers the two ways past the area rules: the unrestricted switch, which leaves names as they
// are, and the lists, which open single files or folders for one kind of access.
TEST_F(SaveLocationTest, UnrestrictedAndListedPathsAreUsedAsTheyAre) {
    const std::string outside = temp.Dir() + "elsewhere/";
    {
        ConsoleCapture console;
        LoadSave_SetUnrestricted(true);
        EXPECT_EQ(SavePath("/etc/passwd"), "/etc/passwd");
        EXPECT_EQ(BundlePath("/etc/hosts"), "/etc/hosts");
        // Unrestricted: even the current directory is no longer redirected.
        EXPECT_EQ(SavePath((bundle + "x").c_str()), bundle + "x");
        EXPECT_EQ(console.Text(), "");
        // Has to be off again before the lists are tried, as otherwise every path would pass
        // without them.
        LoadSave_SetUnrestricted(false);
    }
    // The last argument picks the kind of entry: false admits this one path, true admits the
    // folder and what lies under it.
    FileAccessList_Add(g_FileAccessWriteList, (outside + "whole.txt").c_str(), false);
    FileAccessList_Add(g_FileAccessWriteList, (outside + "dir/").c_str(), true);
    FileAccessList_Add(g_FileAccessReadList, (outside + "read/").c_str(), true);
    ConsoleCapture console;
    EXPECT_EQ(SavePath((outside + "whole.txt").c_str()), outside + "whole.txt");
    // A whole-path entry is no prefix, so one more character is enough to be refused.
    EXPECT_EQ(SavePath((outside + "whole.txt2").c_str()), "");
    EXPECT_EQ(SavePath((outside + "dir/deep/f").c_str()), outside + "dir/deep/f");
    // Folded before it is compared: "dir/../escape" is "escape" beside the listed folder, not in
    // it.
    EXPECT_EQ(SavePath((outside + "dir/../escape").c_str()), "");
    EXPECT_EQ(BundlePath((outside + "read/f").c_str()), outside + "read/f");
    EXPECT_EQ(BundlePath((outside + "dir/f").c_str()), "");  // the write list does not open reads
    // Listed paths outside the current directory are not redirected. This has to be asked before
    // the next part, which prints that very warning into the same capture.
    EXPECT_EQ(console.Text().find(kRedirected), std::string::npos);

    // A listed path in the current directory is still redirected, with a warning.
    FileAccessList_Add(g_FileAccessWriteList, bundle.c_str(), true);
    EXPECT_EQ(SavePath((bundle + "x").c_str()), save + "x");
    EXPECT_NE(console.Text().find(std::string(kRedirected) + " '" + save + "x'"), std::string::npos);
}

// Allows accepts a match with either kind of entry, while HasPrefix looks at prefix entries alone;
// so "/c/d.txt" is allowed but has no prefix. A prefix ends at a separator: "/a/b" covers itself
// and "/a/b/x", but not "/a/bc".
TEST_F(SaveLocationTest, AllowListsMatchPrefixesAndWholePaths) {
    FileAccessList list;
    // The reference is read only after another entry has been added at the front, so the list must
    // keep its entries where they are when it grows.
    const std::string& stored = FileAccessList_Add(list, "/a/b", true);
    FileAccessList_Add(list, "/c/d.txt", false);
    EXPECT_EQ(stored, "/a/b");
    EXPECT_EQ(list.entries.front().path, "/c/d.txt");  // newest first
    struct Case {
        const char* path;
        bool allows, hasPrefix;
    } cases[] = {
        {"/a/b", true, true},         {"/a/bc", false, false}, {"/a/b/x", true, true}, {"/A/b", false, false},
        {"/c/d.txt", true, false},    {"/c/d.txt2", false, false}, {"/c", false, false},
        // Compared in canonical form: dots folded, "\\" as "/", so a spelling cannot step past.
        {"/a/b/../bc", false, false}, {"/a/./b/x", true, true}, {"\\a\\b\\x", true, true},
        {"/a/b/x/../../b2", false, false}, {"/c/./d.txt", true, false}, {"/C/d.txt", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileAccessList_Allows(list, c.path), c.allows) << c.path;
        EXPECT_EQ(FileAccessList_HasPrefix(list, c.path), c.hasPrefix) << c.path;
    }
}

TEST_F(SaveLocationTest, AllowListsFollowSymbolicLinksBeforeComparing) {
    const std::string allowed = temp.Dir() + "allowed";
    const std::string secret = temp.Dir() + "secret";
    std::filesystem::create_directories(allowed);
    std::filesystem::create_directories(secret);
    std::filesystem::create_directory_symlink(secret, allowed + "/door");
    std::filesystem::create_directory_symlink(allowed, temp.Dir() + "alias");
    FileAccessList list;
    // Neither key.txt nor plain.txt is ever created: links are followed as far as the path exists,
    // and the missing last name is kept for the comparison.
    FileAccessList_Add(list, allowed.c_str(), true);
    // A link inside the allowed folder that leads out of it does not open what it leads to.
    EXPECT_FALSE(FileAccessList_Allows(list, allowed + "/door/key.txt"));
    EXPECT_TRUE(FileAccessList_Allows(list, allowed + "/plain.txt"));
    // A link that leads into the allowed folder reaches what is in it.
    EXPECT_TRUE(FileAccessList_Allows(list, temp.Dir() + "alias/plain.txt"));
}

// The read rule maps the current directory onto the game's folder. With <temp>/run/ current,
// "a.png" becomes bundle/a.png. Paths in neither place are refused, and that includes the save
// area, which only the save rule reaches.
TEST_F(SaveLocationTest, BundleRuleReadsFromTheGamesFolder) {
    struct Case {
        std::string current;
        std::string name;
        std::string path;
    } cases[] = {
        {bundle, "sprites/a.png", bundle + "sprites/a.png"},
        {bundle, bundle + "a.png", bundle + "a.png"},
        {bundle, "sub\\a.png", bundle + "sub/a.png"},
        {bundle, "../secret", ""},
        {bundle, "/etc/hosts", ""},
        {bundle, save + "x", ""},
        // Elsewhere, names in the current directory are looked up in the game's folder.
        {temp.Dir() + "run/", "a.png", bundle + "a.png"},
        {temp.Dir() + "run/", temp.Dir() + "run/sub/a.png", bundle + "sub/a.png"},
        // A current directory above the game's folder: paths already in it stay.
        {temp.Dir(), "bundle/a.png", bundle + "a.png"},
        {temp.Dir(), "other/a.png", bundle + "other/a.png"},
    };
    for (const Case& c : cases) {
        // Set for every case, as the setting stays until it is changed and the cases use three
        // different directories.
        LoadSave_SetCurrentDirectory(c.current);
        EXPECT_EQ(BundlePath(c.name.c_str()), c.path) << c.current << " " << c.name;
    }
    std::string out = "stale";
    EXPECT_EQ(LoadSave_BundlePath(out, nullptr), -1);
    EXPECT_EQ(out, "");
}

// The working directory text counts as a second name for the current directory: a path under wd/
// is redirected although run/ is current. TearDown's PlatformPaths_Reset unsets the text.
TEST_F(SaveLocationTest, WorkingDirectoryTextAndNestedAreas) {
    const std::string text = temp.Dir() + "wd/";
    Runner_SetWorkingDirectoryText(text);
    LoadSave_SetCurrentDirectory(temp.Dir() + "run/");
    EXPECT_EQ(SavePath((text + "f.sav").c_str()), save + "f.sav");
    EXPECT_EQ(BundlePath((text + "f.png").c_str()), bundle + "f.png");
    // A current directory that holds the save area does not nest the save area in itself.
    LoadSave_SetCurrentDirectory(temp.Dir());
    // "slot.sav" lands directly in the save area, not in an "xdg/demo/" repeated inside it, though
    // the area lies under the current directory.
    EXPECT_EQ(SavePath("slot.sav"), save + "slot.sav");
    EXPECT_EQ(SavePath((temp.Dir() + "top.sav").c_str()), save + "top.sav");
}

TEST_F(SaveLocationTest, WholeFileOperations) {
    // The zero in the middle shows that the given length decides what is written and read, not a
    // terminator.
    const char bytes[] = {'a', 0, 'b'};
    // Neither "dir" nor "dir/sub" exists yet; the write makes the folders it needs.
    ASSERT_TRUE(LoadSave_WriteFile("dir/sub/file.bin", bytes, sizeof bytes));
    EXPECT_TRUE(std::filesystem::is_regular_file(save + "dir/sub/file.bin"));
    EXPECT_TRUE(LoadSave_SaveFileExists("dir/sub/file.bin"));
    EXPECT_FALSE(LoadSave_BundleFileExists("dir/sub/file.bin"));

    size_t size = 99;
    uint8_t* block = LoadSave_ReadSaveFile("dir/sub/file.bin", &size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 3), std::string(bytes, 3));
    // One zero byte follows the data and is not counted in the size, so a text file can be used as
    // a C string, as is done with level.txt below.
    EXPECT_EQ(block[3], 0);
    MemoryManager::Free(block);

    // Empty files, missing files, directories, refused names.
    ASSERT_TRUE(LoadSave_WriteFile("empty", nullptr, 0));
    block = LoadSave_ReadSaveFile("empty", &size);
    // An empty file still gives a block, which is what tells it from a missing one, where the
    // result is null.
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(block[0], 0);
    MemoryManager::Free(block);
    size = 99;
    EXPECT_EQ(LoadSave_ReadSaveFile("missing", &size), nullptr);
    EXPECT_EQ(LoadSave_ReadWholeFile(save.c_str(), &size), nullptr);
    EXPECT_EQ(LoadSave_ReadWholeFile(nullptr, &size), nullptr);
    // Still the value set before the three failed reads: a failure leaves the size alone, so
    // callers must test the block and not the size.
    EXPECT_EQ(size, 99u);
    EXPECT_FALSE(File_CanOpenForRead((save + "dir").c_str()));
    EXPECT_FALSE(LoadSave_SaveFileExists("dir"));
    {
        // Keeps the expected refusal lines out of the test's output. A refused name and an empty
        // one both make the write return false.
        ConsoleCapture console;
        EXPECT_FALSE(LoadSave_WriteFile("/etc/refused", bytes, 1));
        EXPECT_FALSE(LoadSave_WriteFile("", bytes, 1));
    }

    temp.Write("bundle/level.txt", "level");
    EXPECT_TRUE(LoadSave_BundleFileExists("level.txt"));
    block = LoadSave_ReadBundleFile("level.txt", &size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block)), "level");
    MemoryManager::Free(block);

    // Takes a path and applies no rule to it. Under the save rule this path would be redirected to
    // the save area, where there is no level.txt.
    FILE* file = LoadSave_OpenFile((bundle + "level.txt").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    // A plain fopen of a folder for reading can succeed on Linux and fail only at the first read,
    // so the folder has to be recognised before that.
    EXPECT_EQ(LoadSave_OpenFile(bundle.c_str(), "rb"), nullptr);

    EXPECT_FALSE(File_Delete("dir"));  // a folder is not a file
    EXPECT_TRUE(File_Delete("dir/sub/file.bin"));
    EXPECT_FALSE(File_Delete("dir/sub/file.bin"));
    EXPECT_FALSE(std::filesystem::exists(save + "dir/sub/file.bin"));
    ConsoleCapture console;
    EXPECT_FALSE(File_Delete((bundle + "../outside").c_str()));
}

// Shared by the worker that runs OnRead and the waiting test. The mutex guards the other fields,
// and finished records that the callback ran, so a notification sent before the wait begins is not
// lost.
struct AsyncResult {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::string text;
    bool gotBlock = false;
};

// Runs once per accepted request. A null block means the file could not be read. The callback owns
// the block, so the bytes are copied out before it is freed.
void OnRead(uint8_t* block, size_t size, void* user) {
    auto* result = static_cast<AsyncResult*>(user);
    std::lock_guard<std::mutex> lock(result->mutex);
    result->gotBlock = block != nullptr;
    if (block) result->text.assign(reinterpret_cast<char*>(block), size);
    MemoryManager::Free(block);
    result->finished = true;
    // Notified with the lock still held: the test cannot leave its wait, and destroy this
    // condition variable, while the call is running.
    result->done.notify_all();
}

TEST_F(SaveLocationTest, BundleFilesAreReadOnAWorker) {
    temp.Write("bundle/tex.bin", "pixels");
    AsyncResult unused;
    EXPECT_FALSE(LoadSave_ReadBundleFileAsync("tex.bin", OnRead, &unused));  // no job manager yet
    JobManager jobs;
    jobs.Init(3);
    jobs.StartWorkers();
    LoadSave_SetJobManager(&jobs);
    EXPECT_FALSE(LoadSave_ReadBundleFileAsync(nullptr, OnRead, &unused));
    EXPECT_FALSE(LoadSave_ReadBundleFileAsync("tex.bin", nullptr, &unused));

    // A missing file is no reason to turn the request down. The call returns true for both names,
    // and the failure arrives later as a null block.
    for (const char* name : {"tex.bin", "missing.bin"}) {
        AsyncResult result;
        ASSERT_TRUE(LoadSave_ReadBundleFileAsync(name, OnRead, &result));
        std::unique_lock<std::mutex> lock(result.mutex);
        // The time limit turns a callback that never comes into a failed test in place of one that
        // hangs.
        ASSERT_TRUE(result.done.wait_for(lock, std::chrono::seconds(10), [&] { return result.finished; })) << name;
        EXPECT_EQ(result.gotBlock, std::string(name) == "tex.bin") << name;
        EXPECT_EQ(result.text, result.gotBlock ? "pixels" : "");
    }
    // The job manager is a local object, so the global pointer to it is dropped before it shuts
    // down and goes away.
    LoadSave_SetJobManager(nullptr);
    jobs.Shutdown();
}

// A settings file is one the game named, by its whole name in the save area; none before it
// names any, whatever a file's extension.
TEST(SettingsFiles, AreTheFilesTheGameNamesByTheirWholeNames) {
    // Only the last part of a path counts, and it must match whole: "my_save_settings.ini" and
    // "save_settings.ini.tmp" both contain a listed name and are still no settings files.
    const struct {
        const char* path;
        bool settings;
    } cases[] = {
        {"/home/p/.local/share/qazo/save_settings.ini", true}, {"save_settings.ini", true},
        {"/home/p/.local/share/qazo/lag_potion.ini", true},    {"/home/p/.local/share/qazo/my_save_settings.ini", false},
        {"/home/p/.local/share/qazo/progress.ini", false},     {"/home/p/.local/share/qazo/save_settings.ini.tmp", false},
    };
    for (const auto& c : cases) EXPECT_FALSE(File_IsSettingsFile(c.path)) << c.path;
    File_SetSettingsFiles({"save_settings.ini", "lag_potion.ini"});
    for (const auto& c : cases) EXPECT_EQ(File_IsSettingsFile(c.path), c.settings) << c.path;
    // The list is process-wide; emptied, it is again as the first loop expects to find it.
    File_SetSettingsFiles({});
}

TEST_F(SaveLocationTest, IniFilesReadTheSaveAreaFirstAndWriteIntoIt) {
    // Without these hooks IniFile would not go through the save rules. TearDown removes them.
    LoadSave_InstallIniFileAccess();
    temp.Write("bundle/settings.ini", "[audio]\nvolume=1\n");
    {
        IniFile ini("settings.ini");
        // The save area has no settings.ini yet, so this value comes from the copy in the game's
        // folder.
        ASSERT_NE(ini.GetKey("audio", "volume"), nullptr);
        EXPECT_EQ(ini.GetKey("audio", "volume")->value, "1");
        ini.WriteKey("audio", "volume", "0.5");
        // Writes the changed file to the save area, which the check after the block confirms.
        ini.Flush();
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(save + "settings.ini"));
    // Both copies exist now, with 0.5 in the save area and 1 in the game's folder; reading 0.5
    // shows that the save area comes first.
    IniFile again("settings.ini");
    ASSERT_NE(again.GetKey("audio", "volume"), nullptr);
    EXPECT_EQ(again.GetKey("audio", "volume")->value, "0.5");

    // Read as the very path it is, the game's own copy is untouched.
    IniFile bundleCopy;
    EXPECT_TRUE(bundleCopy.OpenFromFile((bundle + "settings.ini").c_str()));
    EXPECT_EQ(bundleCopy.GetKey("audio", "volume")->value, "1");
    EXPECT_FALSE(bundleCopy.OpenFromFile((bundle + "missing.ini").c_str()));
    EXPECT_FALSE(bundleCopy.OpenFromFile(bundle.c_str()));
}

}  // namespace
