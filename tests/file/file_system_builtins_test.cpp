#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "runner/ds/ds_core.h"
#include "runner/ds/ds_grid.h"
#include "runner/file/file_areas.h"
#include "runner/file/file_builtins.h"
#include "runner/host/command_line.h"
#include "runner/file/csv.h"
#include "runner/file/save_location.h"
#include "runner/platform/sanitizers.h"
#include "runner/script/memory/memory.h"
#include "tests/file/file_fixture.h"
#include "tests/support/address_space.h"
#include "tests/support/file_overrides.h"
#include "tests/support/user_locale.h"

namespace file_system_builtins_test {

class FileSystemTest : public FileAreaTest {
protected:
    std::set<std::string> FindAll(const std::string& mask, int attributes) {
        std::set<std::string> names;
        std::vector<std::string> order;
        for (std::string n = Text("file_find_first", {Str(mask), Num(attributes)}); !n.empty();
             n = Text("file_find_next")) {
            EXPECT_TRUE(names.insert(n).second) << "listed twice: " << n;
        }
        Call("file_find_close");
        return names;
    }
};

TEST_F(FileSystemTest, FileNameText) {
    struct Case {
        const char* routine;
        const char* name;
        const char* ext;
        const char* expected;
    } cases[] = {
        {"filename_name", "saves/slot1.sav", nullptr, "slot1.sav"},
        {"filename_name", "a\\b\\c.txt", nullptr, "c.txt"},
        {"filename_name", "plain", nullptr, "plain"},
        {"filename_ext", "saves/slot1.sav", nullptr, ".sav"},
        {"filename_ext", "dir.v2/readme", nullptr, ".v2/readme"},
        {"filename_ext", "none", nullptr, ""},
        {"filename_path", "saves/slot1.sav", nullptr, "saves/"},
        {"filename_dir", "saves/deep/slot1.sav", nullptr, "saves/deep"},
        {"filename_dir", "missing.sav", nullptr, ""},
        {"filename_path", "missing.sav", nullptr, ""},
        {"filename_path", "", nullptr, ""},
        {"filename_drive", "C:/x", nullptr, ""},
        {"filename_change_ext", "a/b.txt", ".dat", "a/b.dat"},
        {"filename_change_ext", "a/b.txt", "dat", "a/bdat"},
        {"filename_change_ext", "name", "dat", "name.dat"},
        {"filename_change_ext", "name", ".dat", "name.dat"},
        {"filename_change_ext", "name", "", "name"},
    };
    for (const Case& c : cases) {
        const std::string got = c.ext ? Text(c.routine, {Str(c.name), Str(c.ext)}) : Text(c.routine, {Str(c.name)});
        EXPECT_EQ(got, c.expected) << c.routine << " " << c.name;
    }
    RValue undefined;
    undefined.InitUndefined();
    EXPECT_EQ(Error("filename_dir", {undefined}), "null string passed to filename_dir");
    EXPECT_EQ(Error("filename_path", {undefined}), "null string passed to filename_path");
}

TEST_F(FileSystemTest, BareNamesTakeTheirDirectoryFromTheAreaHoldingThem) {
    temp.Write("xdg/demo/slot.sav", "s");
    temp.Write("bundle/intro.txt", "b");
    EXPECT_EQ(Text("filename_path", {Str("slot.sav")}), save);
    EXPECT_EQ(Text("filename_dir", {Str("slot.sav")}), save.substr(0, save.size() - 1));
    EXPECT_EQ(Text("filename_path", {Str("intro.txt")}), bundle);
}

TEST_F(FileSystemTest, BundleFilesAreReadButNeverChanged) {
    temp.Write("bundle/only.txt", "bundle");
    EXPECT_EQ(Number("file_exists", {Str("only.txt")}), 1);
    EXPECT_EQ(Number("file_delete", {Str("only.txt")}), 0);
    EXPECT_EQ(Call("file_rename", {Str("only.txt"), Str("moved.txt")}).Kind(), uint32_t(VALUE_UNDEFINED));
    EXPECT_EQ(Read(bundle + "only.txt"), "bundle");

    EXPECT_EQ(Number("file_copy", {Str("only.txt"), Str("copies/only.txt")}), 0);
    EXPECT_EQ(Read(save + "copies/only.txt"), "bundle");
    EXPECT_EQ(Number("file_rename", {Str("copies/only.txt"), Str("renamed.txt")}), 1);
    EXPECT_EQ(Read(save + "renamed.txt"), "bundle");
    EXPECT_EQ(Number("file_delete", {Str("renamed.txt")}), 1);
    EXPECT_EQ(Number("file_exists", {Str("renamed.txt")}), 0);
    platform_test::ConsoleCapture console;
    EXPECT_EQ(Number("file_copy", {Str("nothing.txt"), Str("x.txt")}), -1);
    EXPECT_NE(console.Text().find("Unable to open source file nothing.txt"), std::string::npos);
}

// What stands under a file's name in the save area and is no regular file (a FIFO nobody writes,
// a folder) holds no built-in up: each answers as for a file that cannot be opened, and the console
// names the path and the reason once. (A link out of the area, to a device say, is the resolver's
// to refuse.)
TEST_F(FileSystemTest, WhatIsNoRegularFileIsAFileThatCannotBeOpened) {
    std::filesystem::create_directories(save + "folder.ini");
    ASSERT_EQ(mkfifo((save + "pipe.ini").c_str(), 0600), 0);
    struct Case {
        const char* name;
        const char* reason;
    } cases[] = {
        {"pipe.ini", "is a FIFO, not a regular file"},
        {"folder.ini", "is a directory, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform_test::ConsoleCapture console;
        EXPECT_EQ(Number("file_exists", {Str(c.name)}), 0);
        EXPECT_EQ(Number("file_text_open_read", {Str(c.name)}), -1);
        EXPECT_EQ(Number("file_bin_open", {Str(c.name), Num(0)}), -1);
        EXPECT_EQ(Number("file_copy", {Str(c.name), Str("copy.ini")}), -1);
        Call("ini_open", {Str(c.name)});
        EXPECT_EQ(Text("ini_read_string", {Str("s"), Str("k"), Str("none")}), "none");
        size_t size = 1;
        EXPECT_EQ(LoadSave_ReadSaveFile(c.name, &size), nullptr);
        EXPECT_EQ(size, 1u);
        EXPECT_FALSE(LoadSave_SaveFileExists(c.name));
        const std::string said = console.Text();
        const std::string line = save + c.name + " " + c.reason + ": it is taken as a file that cannot be opened\n";
        const size_t first = said.find(line);
        EXPECT_NE(first, std::string::npos) << said;
        EXPECT_EQ(said.find(line, first + 1), std::string::npos) << said;
    }
    Call("ini_close");
    EXPECT_FALSE(Exists(save + "copy.ini"));
}

// file_exists answers from the file's status: with no file descriptor left, a save that is there
// is there (the game would otherwise take it for missing and save over it), and nothing is opened.
TEST_F(FileSystemTest, AFileIsThereWithNoFileDescriptorLeft) {
    temp.Write("xdg/demo/slot.sav", "progress");
    temp.Write("bundle/intro.txt", "b");
    // Asked once while descriptors are left: a sanitizer's first look at a call's types takes one
    // (later looks are answered from what it keeps).
    EXPECT_EQ(Number("file_exists", {Str("slot.sav")}), 1);
    EXPECT_EQ(Number("file_exists", {Str("nothing.sav")}), 0);
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    struct rlimit low = saved;
    low.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 256);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> filled;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) filled.push_back(fd);
    const int error = errno;
    const double save = Number("file_exists", {Str("slot.sav")});
    const double bundled = Number("file_exists", {Str("intro.txt")});
    const double missing = Number("file_exists", {Str("nothing.sav")});
    for (int fd : filled) ::close(fd);
    setrlimit(RLIMIT_NOFILE, &saved);
    ASSERT_EQ(error, EMFILE);
    EXPECT_EQ(save, 1);
    EXPECT_EQ(bundled, 1);
    EXPECT_EQ(missing, 0);
}

// file_exists answers whether the file can be opened for reading: a file of mode 000 cannot (as a
// player's process finds it, also when the test runs as root), and is said once as its open would
// say it; file_rename still finds it in the save area by its status. The answer is the open's: as
// root, with the capabilities that pass by its mode, the same file opens and is there.
TEST_F(FileSystemTest, AFileThatCannotBeOpenedForReadingIsNotThere) {
    const std::string locked = temp.Write("xdg/demo/locked.sav", "progress");
    const std::string bundled = temp.Write("bundle/locked.txt", "b");
    for (const std::string& path : {locked, bundled}) ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    {
        const WithoutFileOverrides asAPlayer;
        platform_test::ConsoleCapture console;
        EXPECT_EQ(Number("file_exists", {Str("locked.sav")}), 0);
        EXPECT_EQ(Number("file_exists", {Str("locked.txt")}), 0);
        EXPECT_EQ(Number("file_exists", {Str("locked.sav")}), 0);
        const std::string line = locked + " cannot be opened: Permission denied: it is taken as a file that cannot be opened\n";
        const size_t said = console.Text().find(line);
        EXPECT_NE(said, std::string::npos) << console.Text();
        EXPECT_EQ(console.Text().find(line, said + 1), std::string::npos) << console.Text();
    }
    const int fd = ::open(locked.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(Number("file_exists", {Str("locked.sav")}), fd >= 0 ? 1 : 0);
    if (fd >= 0) ::close(fd);
    EXPECT_EQ(Number("file_rename", {Str("locked.sav"), Str("moved.sav")}), 1);
}

// file_rename never replaces what stands under the new name, as the rename of the game's own
// platform does not: it answers 0, the file there keeps its bytes and the old file its name. (A
// damaged save is set aside under a name of its own, never over the one set aside before it.)
TEST_F(FileSystemTest, ARenameNeverReplacesWhatStandsUnderTheNewName) {
    temp.Write("xdg/demo/old.sav", "old");
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"file.sav", [](const std::string& path) { std::ofstream(path) << "kept"; }},
        {"fifo.sav", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"link.sav", [](const std::string& path) { ASSERT_EQ(::symlink("nowhere", path.c_str()), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(save + c.name);
        struct stat before {};
        ASSERT_EQ(::lstat((save + c.name).c_str(), &before), 0);
        EXPECT_EQ(Number("file_rename", {Str("old.sav"), Str(c.name)}), 0);
        struct stat after {};
        ASSERT_EQ(::lstat((save + c.name).c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(Read(save + "old.sav"), "old");
    }
    EXPECT_EQ(Read(save + "file.sav"), "kept");
    EXPECT_EQ(Number("file_rename", {Str("old.sav"), Str("free.sav")}), 1);
    EXPECT_EQ(Read(save + "free.sav"), "old");
}

// file_name_free answers what such a rename meets, quietly: anything under the name takes it
// (what file_exists and directory_exists do not see too), and a folder this process may not
// write to takes no new file whatever the name (as a player's process finds it, also as root).
TEST_F(FileSystemTest, ANameIsFreeWhenNothingStandsUnderItAndItsFolderTakesFiles) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;  // null: nothing there
        double free, inAClosedFolder;
    } cases[] = {
        {"nothing.sav", nullptr, 1, -1},
        {"file.sav", [](const std::string& path) { std::ofstream(path) << "kept"; }, 0, -1},
        {"fifo.sav", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, 0, -1},
        {"locked.sav", [](const std::string& path) { std::ofstream(path) << "kept"; ::chmod(path.c_str(), 0); }, 0, -1},
        {"link.sav", [](const std::string& path) { ASSERT_EQ(::symlink("nowhere", path.c_str()), 0); }, 0, -1},
        {"folder.sav", [](const std::string& path) { std::filesystem::create_directories(path + "/kept"); }, 0, -1},
    };
    std::filesystem::create_directories(save);
    for (const Case& c : cases)
        if (c.make) c.make(save + c.name);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform_test::ConsoleCapture console;
        const WithoutFileOverrides asAPlayer;
        EXPECT_EQ(Number("file_name_free", {Str(c.name)}), c.free);
        ASSERT_EQ(::chmod(save.c_str(), 0500), 0);
        EXPECT_EQ(Number("file_name_free", {Str(c.name)}), c.inAClosedFolder);
        ASSERT_EQ(::chmod(save.c_str(), 0700), 0);
        EXPECT_EQ(console.Text().find(c.name), std::string::npos) << console.Text();
    }
}

// A whole read is bounded as its file was at its open, and stays so while it reads: a file within
// its kind's bound when opened that has grown past it since (here by a megabyte) is refused with
// its line, and nothing past the bound is read.
TEST_F(FileSystemTest, AFileThatGrowsPastItsBoundAfterItsOpenIsNotReadPastIt) {
    const std::string path = temp.Write("xdg/demo/grows.ini", "[settings]\r\n");
    const int fd = File_OpenToRead(path, true);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::truncate(path.c_str(), (off_t(2) << 20)), 0);
    platform_test::ConsoleCapture console;
    std::vector<uint8_t> bytes{1, 2, 3};
    errno = 0;
    EXPECT_FALSE(File_ReadOpenWhole(fd, path, bytes));
    EXPECT_EQ(errno, EFBIG);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), (off_t(1) << 20) + 1) << "read no further than one byte past the bound";
    ::close(fd);
    EXPECT_NE(console.Text().find(path + " is 2097152 bytes, more than the 1048576 a settings file can need: it is taken as a damaged settings file\n"),
              std::string::npos)
        << console.Text();
    // At its bound it is read whole.
    ASSERT_EQ(::truncate(path.c_str(), off_t(1) << 20), 0);
    const int again = File_OpenToRead(path, true);
    ASSERT_GE(again, 0);
    EXPECT_TRUE(File_ReadOpenWhole(again, path, bytes));
    EXPECT_EQ(bytes.size(), size_t(1) << 20);
    ::close(again);
}

// Each kind of file the game reads has its size bound: a file past it is refused as a file that
// cannot be opened, with one line naming it and its size (a sparse file: nothing is allocated).
TEST_F(FileSystemTest, AFilePastItsKindsBoundIsRefusedWithItsSize) {
    struct Case {
        const char* name;
        off_t size;
        const char* said;
    } cases[] = {
        {"save_data_release.sav", (off_t(16) << 20) + 1, "is 16777217 bytes, more than the 16777216 a save can need: it is taken as a damaged save\n"},
        {"save_settings.ini", (off_t(1) << 20) + 1, "is 1048577 bytes, more than the 1048576 a settings file can need: it is taken as a damaged settings file\n"},
        {"store.txt", off_t(64) << 30, "is 68719476736 bytes, more than the 4194304 a store file can need: it is taken as a damaged store file\n"},
        {"hiscore.dat", off_t(64) << 30, "is 68719476736 bytes, more than the 1048576 a high-score table can need: it is taken as a damaged high-score table\n"},
        {"gamecontrollerdb.txt", off_t(64) << 30, "is 68719476736 bytes, more than the 8388608 a controller mapping file can need: it is taken as a damaged controller mapping file\n"},
        {"other.bin", off_t(64) << 30, "is 68719476736 bytes, more than the 1073741824 a file can need: it is taken as a damaged file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        temp.Write(std::string("xdg/demo/") + c.name, "");
        ASSERT_EQ(::truncate((save + c.name).c_str(), c.size), 0);
        platform_test::ConsoleCapture console;
        EXPECT_EQ(Number("file_exists", {Str(c.name)}), 1);
        size_t size = 1;
        EXPECT_EQ(LoadSave_ReadSaveFile(c.name, &size), nullptr);
        EXPECT_EQ(Number("file_text_open_read", {Str(c.name)}), -1);
        Call("ini_open", {Str(c.name)});
        EXPECT_EQ(Text("ini_read_string", {Str("s"), Str("k"), Str("none")}), "none");
        Call("ini_close");
        const std::string said = console.Text();
        const std::string line = save + c.name + " " + c.said;
        const size_t first = said.find(line);
        EXPECT_NE(first, std::string::npos) << said;
        EXPECT_EQ(said.find(line, first + 1), std::string::npos) << said;
        // A file at its bound is read.
        ASSERT_EQ(::truncate((save + c.name).c_str(), std::min<off_t>(c.size - 1, 4096)), 0);
        uint8_t* read = LoadSave_ReadSaveFile(c.name, &size);
        EXPECT_NE(read, nullptr);
        MemoryManager::Free(read);
        ::unlink((save + c.name).c_str());
    }
    // A file exactly at a bound is read too.
    temp.Write("xdg/demo/edge.ini", "");
    ASSERT_EQ(::truncate((save + "edge.ini").c_str(), off_t(1) << 20), 0);
    size_t size = 0;
    uint8_t* block = LoadSave_ReadSaveFile("edge.ini", &size);
    EXPECT_NE(block, nullptr);
    EXPECT_EQ(size, size_t(1) << 20);
    MemoryManager::Free(block);
}

TEST_F(FileSystemTest, DirectoriesAreMadeAndDestroyedInTheSaveArea) {
    EXPECT_EQ(Number("directory_exists", {Str("worlds")}), 0);
    EXPECT_EQ(Number("directory_create", {Str("worlds/one")}), 1);
    EXPECT_TRUE(std::filesystem::is_directory(save + "worlds/one"));
    temp.Write("xdg/demo/worlds/one/map.txt", "m");
    std::filesystem::create_directories(bundle + "levels");
    EXPECT_EQ(Number("directory_exists", {Str("levels")}), 1);
    Call("directory_destroy", {Str("worlds")});
    EXPECT_FALSE(Exists(save + "worlds"));
    Call("directory_destroy", {Str("levels")});
    EXPECT_TRUE(Exists(bundle + "levels"));
}

// Names that lead to the save area itself, or (with unrestricted access) to a folder holding it
// or the game's own folder, destroy nothing and say so.
TEST_F(FileSystemTest, DirectoryDestroyNeverTakesAWholeArea) {
    temp.Write("xdg/demo/progress.sav", "keep");
    temp.Write("bundle/data.txt", "keep");
    for (const char* name : {".", "./", "worlds/..", "", "/"}) {
        platform_test::ConsoleCapture console;
        Call("directory_destroy", {Str(name)});
        EXPECT_TRUE(Exists(save + "progress.sav")) << name;
    }
    LoadSave_SetUnrestricted(true);
    for (const std::string& path : {save, temp.Dir() + "xdg", bundle, temp.Dir()}) {
        platform_test::ConsoleCapture console;
        Call("directory_destroy", {Str(path)});
        EXPECT_NE(console.Text().find("not destroyed"), std::string::npos) << path;
        EXPECT_TRUE(Exists(save + "progress.sav")) << path;
        EXPECT_TRUE(Exists(bundle + "data.txt")) << path;
    }
    temp.Write("elsewhere/x.txt", "x");
    Call("directory_destroy", {Str(temp.Dir() + "elsewhere")});
    EXPECT_FALSE(Exists(temp.Dir() + "elsewhere"));
    LoadSave_SetUnrestricted(false);
}

// A mask matches bytes as in the C locale whatever locale a library set: "?" is one byte (a
// UTF-8 locale would take a two-byte letter for it) and [[:alpha:]] holds ASCII letters alone (a
// Latin-1 locale would take a byte of UTF-8 text for one).
TEST_F(FileSystemTest, AMaskMatchesAsInCInEveryLocale) {
    temp.Write("xdg/demo/a.txt", "");
    temp.Write("xdg/demo/\xC3\xA4.txt", "");
    temp.Write("xdg/demo/\xC3z.txt", "");
    for (const char* locale : test_support::UserLocale::kNames) {
        SCOPED_TRACE(locale);
        const test_support::UserLocale scope(locale);
        ASSERT_TRUE(scope.Taken());
        EXPECT_EQ(FindAll("?.txt", 0), (std::set<std::string>{"a.txt"}));
        EXPECT_EQ(FindAll("[[:alpha:]]z.txt", 0), (std::set<std::string>{}));
    }
}

TEST_F(FileSystemTest, SearchesListBothAreasOnceByAttribute) {
    temp.Write("xdg/demo/a.sav", "");
    temp.Write("xdg/demo/b.sav", "");
    temp.Write("bundle/b.sav", "");
    temp.Write("bundle/c.sav", "");
    temp.Write("bundle/c.txt", "");
    std::filesystem::create_directories(save + "d.sav");
    ::chmod((save + "a.sav").c_str(), 0444);
    EXPECT_EQ(FindAll("*.sav", 0), (std::set<std::string>{"a.sav", "b.sav", "c.sav"}));
    EXPECT_EQ(FindAll("*.sav", 16), (std::set<std::string>{"a.sav", "b.sav", "c.sav", "d.sav"}));
    if (::geteuid() != 0) {
        EXPECT_EQ(FindAll("*.sav", 1), (std::set<std::string>{"a.sav"}));
    }
    EXPECT_EQ(Number("file_attributes", {Str("d.sav"), Num(16 + 1)}), 16);
    EXPECT_EQ(Text("file_find_next"), "");  // no search active
}

TEST_F(FileSystemTest, ParametersAndEnvironment) {
    platform_test::ScopedEnv variable("RUNNER_FILE_TEST_VALUE", std::string("gr\xC3\xBCn"));
    EXPECT_EQ(Text("environment_get_variable", {Str("RUNNER_FILE_TEST_VALUE")}), "gr\xC3\xBCn");
    EXPECT_EQ(Text("environment_get_variable", {Str("RUNNER_FILE_TEST_UNSET")}), "");
    Runner_ParseCommandLine("runner -headless \"two words\"");
    const double count = Number("parameter_count");
    ASSERT_GE(count, 2);
    EXPECT_EQ(Text("parameter_string", {Num(count - 1)}), "two words");
    EXPECT_EQ(Text("parameter_string", {Num(count - 2)}), "-headless");
    char* copy = Parameter_GetString(int32_t(count) - 1);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "two words");
    std::free(copy);
    EXPECT_EQ(Parameter_GetString(int32_t(count)), nullptr);
    EXPECT_EQ(Text("parameter_string", {Num(count)}), "");
    EXPECT_EQ(Text("parameter_string", {Num(-1)}), "");
    EXPECT_EQ(Error("load_csv", {Num(3)}), "load_csv - parameter should be a filename");
}

// Names that lead out of the areas by "..", absolute paths or links are refused: nothing is read
// or written there.
TEST_F(FileSystemTest, NamesNeverLeadOutOfTheAreas) {
    temp.Write("outside/secret.txt", "secret");
    std::filesystem::create_directories(save);
    std::filesystem::create_symlink(temp.Dir() + "outside", save + "link");
    std::filesystem::create_symlink(temp.Dir() + "outside", bundle + "blink");
    const std::string secret = temp.Dir() + "outside/secret.txt";
    for (const std::string& name : {std::string("../../outside/secret.txt"), std::string("link/secret.txt"),
                                    std::string("blink/secret.txt"), secret, std::string("sub/../../../outside/secret.txt")}) {
        EXPECT_EQ(Number("file_exists", {Str(name)}), 0) << name;
        EXPECT_EQ(Number("file_text_open_read", {Str(name)}), -1) << name;
        const double f = Number("file_text_open_write", {Str(name)});
        if (f > 0) {
            Call("file_text_write_string", {Num(f), Str("overwritten")});
            Call("file_text_close", {Num(f)});
        }
        Call("file_delete", {Str(name)});
        Call("file_copy", {Str(name), Str("stolen.txt")});
        EXPECT_NE(Read(save + "stolen.txt"), "secret") << name;
    }
    EXPECT_EQ(Read(secret), "secret");
    EXPECT_FALSE(Exists(temp.Dir() + "outside/stolen.txt"));
}

// A sheet of translated texts as the game keeps them: quoted fields with commas, quotes and line
// breaks, rows of uneven length.
TEST(LocalisationSheetTest, CsvKeepsQuotedFieldsWhole) {
    const CsvTable table = CSV_Parse(
        "key,en,fr\r\n"
        "menu_start,Start,Commencer\r\n"
        "intro,\"Once, long ago\",\"Il \u00e9tait \"\"une\"\" fois\"\r\n"
        "\r\n"
        "multi,\"Line one\nLine two\",\"Ligne\r\ndeux\",extra,fields\n"
        "short,Only\n");
    EXPECT_EQ(table.columns, 3);
    ASSERT_EQ(table.rows.size(), 5u);
    EXPECT_EQ(table.rows[2][1], "Once, long ago");
    EXPECT_EQ(table.rows[2][2], "Il \u00e9tait \"une\" fois");
    EXPECT_EQ(table.rows[3][1], "Line one\nLine two");
    EXPECT_EQ(table.rows[3][2], "Ligne\r\ndeux");
    EXPECT_EQ(table.rows[4].size(), 2u);
}

TEST_F(FileSystemTest, LoadCsvFillsAGridOfStrings) {
    temp.Write("bundle/Texts/game_text - SheetMaster.csv",
               "key,en,fr\r\nquit,\"Quit, now\",\"Quitter\nmaintenant\",extra\r\nshort\r\n");
    const double grid = Number("load_csv", {Str("Texts/game_text - SheetMaster.csv")});
    ASSERT_GE(grid, 0);
    CDS_Grid* g = g_DsGrids.Get(int32_t(grid));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->width, 3);
    EXPECT_EQ(g->height, 3);
    EXPECT_STREQ(RValue_StringText(*g->Cell(1, 1)), "Quit, now");
    EXPECT_STREQ(RValue_StringText(*g->Cell(2, 1)), "Quitter\nmaintenant");
    EXPECT_NE(g->Cell(1, 2)->Kind(), uint32_t(VALUE_STRING));  // a missing cell keeps the grid's start value
    EXPECT_EQ(Number("load_csv", {Str("missing.csv")}), -1);
    Ds_DestroyAll();
}

// The keyboard test compiled scripts call directly, over a key state with one key held or none.
TEST(KeyboardCheck, AnswersForNoKeyAnyKeyAndEachKey) {
    static int32_t heldKey = -1;
    const FileAreaServices saved = g_FileAreas;
    g_FileAreas.keyDown = [](int32_t key) { return key == heldKey; };
    struct Case {
        int32_t held;
        int32_t key;
        bool expected;
    } cases[] = {
        {-1, 0, true},  {-1, 1, false}, {-1, 65, false}, {65, 0, false}, {65, 1, true},  {65, 65, true},
        {65, 66, false}, {0, 0, false}, {255, 1, true},  {255, 255, true}, {65, 256, false}, {65, -1, false},
    };
    for (const Case& c : cases) {
        heldKey = c.held;
        EXPECT_EQ(Input_KeyboardCheck(c.key), c.expected) << "held " << c.held << ", key " << c.key;
    }
    g_FileAreas.keyDown = nullptr;
    EXPECT_TRUE(Input_KeyboardCheck(0));  // no key state: nothing is held
    EXPECT_FALSE(Input_KeyboardCheck(1));
    g_FileAreas = saved;
}

}  // namespace file_system_builtins_test

namespace file_system_builtins_test {


// A file within its bound that does not fit in what memory is left (here under a limit on the
// address space, in a fresh copy of this program) is refused as a file that cannot be read, in one
// line, and whoever asked answers as for any such file: the program goes on.
TEST_F(FileSystemTest, AWholeReadThatRunsOutOfMemoryRefusesTheFileAndGoesOn) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no address-space limit to set";
#else
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* what;
        const char* builtin;  // null: the whole read buffer_load and the high-score table make
        bool mode;            // a mode argument after the name
    } cases[] = {
        {"a whole read (buffer_load, the high-score table)", nullptr, false},
        {"file_text_open_read", "file_text_open_read", false},
        {"file_bin_open", "file_bin_open", true},
        {"load_csv", "load_csv", false},
    };
    const auto read = [this](const Case& c, const std::string& name) {
        if (c.builtin) return c.mode ? Number(c.builtin, {Str(name), Num(0)}) : Number(c.builtin, {Str(name)});
        size_t size = 0;
        uint8_t* block = LoadSave_ReadSaveFile(name.c_str(), &size);
        if (block) MemoryManager::Free(block);
        return block ? 0.0 : -1.0;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = std::string("big") + std::to_string(&c - cases) + ".bin";
        temp.Write("xdg/demo/" + name, "");
        // 12 MiB, sparse: within the bound of each (load_csv's is the smallest), past what the limit
        // leaves.
        ASSERT_EQ(::truncate((save + name).c_str(), off_t(12) << 20), 0);
        EXPECT_EXIT(
            {
                platform_test::ConsoleCapture console;
                test_support::LimitAddressSpace(size_t(4) << 20);
                const double answer = read(c, name);
                const std::string line = save + name + " cannot be read: " + std::strerror(ENOMEM) +
                                         ": it is taken as a file that cannot be opened\n";
                const bool said = console.Text().find(line) != std::string::npos && console.Text().find(line) == console.Text().rfind(line);
                std::_Exit(answer == -1 && said ? 0 : answer == -1 ? 2 : 1);
            },
            ::testing::ExitedWithCode(0), "");
        ::unlink((save + name).c_str());
    }
    GTEST_FLAG_SET(death_test_style, style);
#endif
}

// Leaves room for no more than `room` bytes of large blocks (each mapped apart) in what the
// address space may still take: it is filled a mebibyte at a time, then that much given back. Small
// blocks still come from the holes the heap holds.
void LeaveAddressSpace(size_t room) {
    test_support::LimitAddressSpace(size_t(256) << 20);
    std::vector<void*> taken;
    while (void* block = std::malloc(size_t(1) << 20)) taken.push_back(block);
    for (size_t given = 0; given < room && !taken.empty(); given += size_t(1) << 20) {
        std::free(taken.back());
        taken.pop_back();
    }
}

// load_csv's costliest sheets within its bound take little more than their grid: 4 MiB of commas
// (four mebi-cells of the empty text, which took a string each, and a table of strings between)
// is read whole in an address space grown by 24 times its bytes; one whose grid, or whose cells'
// texts, do not fit in what is left is refused in one line and leaves no grid behind (a grid
// that did not fit stopped the program).
TEST_F(FileSystemTest, TheCostliestSheetsFitInAFewTimesTheirBytesAndOneThatDoesNotFitIsRefused) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no address-space limit to set";
#else
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const size_t bytes = size_t(kCsvMostBytes);
    const std::string commas(bytes, ',');
    std::string pairs;
    while (pairs.size() + 3 <= bytes) pairs += "ab,";
    const std::string halves = std::string(bytes / 2, 'a') + "," + std::string(bytes / 2 - 1, 'b');
    struct Case {
        const char* what;
        const std::string& text;
        size_t extra;  // what the address space may grow by (0: the room below)
        size_t room;
        int32_t columns;  // 0: refused
    } cases[] = {
        {"commas, in 24 times their bytes", commas, 24 * bytes, 0, int32_t(bytes) + 1},
        {"commas, their grid past what is left", commas, 8 * bytes, 0, 0},
        {"two-byte texts, past what is left", pairs, 10 * bytes, 0, 0},
        {"two texts of half its bytes, past what is left", halves, 0, bytes + (size_t(1) << 20), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        temp.Write("xdg/demo/sheet.csv", c.text);
        EXPECT_EXIT(
            {
                platform_test::ConsoleCapture console;
                if (c.extra) test_support::LimitAddressSpace(c.extra);
                else LeaveAddressSpace(c.room);
                const double grid = Number("load_csv", {Str("sheet.csv")});
                bool ok;
                if (c.columns) {
                    const CDS_Grid* g = g_DsGrids.Get(int32_t(grid));
                    ok = g && g->width == c.columns && g->height == 1 && console.Text().empty();
                    for (int32_t x = 0; ok && x < g->width; x += 4099)
                        ok = RValue_StringText(*const_cast<CDS_Grid*>(g)->Cell(x, 0)) != nullptr &&
                             *RValue_StringText(*const_cast<CDS_Grid*>(g)->Cell(x, 0)) == '\0';
                } else {
                    const std::string line = save + "sheet.csv cannot be read: " + std::strerror(ENOMEM) +
                                             ": it is taken as a file that cannot be opened\n";
                    // That line alone: nothing of the memory manager's before it.
                    ok = grid == -1 && DsGrid_CountLive(nullptr, nullptr) == 0 && console.Text() == line;
                }
                std::_Exit(ok ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
    GTEST_FLAG_SET(death_test_style, style);
#endif
}

}  // namespace file_system_builtins_test
