/*
 * Runs the runner's directory, path and file helpers on real trees on disk and checks the outcome
 * through std::filesystem, return values and captured console text. The temp and cache directory
 * tests share a fixture, because the game name, the directories made and the access lists outlive
 * a single call: it resets them around each test and points TMPDIR at a fresh folder. The
 * remaining tests do without that reset; those that touch the disk make a folder of their own.
 */
#include "runner/file/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "tests/support/platform_test_support.h"
#include "runner/file/platform_paths.h"
#include "runner/file/save_location.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"

namespace {

namespace fs = std::filesystem;
using platform_test::ConsoleCapture;
using platform_test::ScopedEnv;
using platform_test::TempFolder;

// Whether the game may read and write below the directory.
bool OpenToTheGame(const std::string& directory) {
    // The file need not exist, as only its path is checked. The directory must end in a separator,
    // since the name is simply appended.
    const std::string inside = directory + "file.txt";
    return FileAccessList_Allows(g_FileAccessReadList, inside) && FileAccessList_Allows(g_FileAccessWriteList, inside);
}

class RunnerDirectoriesTest : public ::testing::Test {
protected:
    // The members are built before this runs, so TMPDIR already names the fresh folder when the
    // path state is reset.
    void SetUp() override {
        PlatformPaths_Reset();
        FileSystem_Reset();
        LoadSave_Reset();
    }
    // Runs before the members are destroyed, so no state from this test carries into the next.
    void TearDown() override {
        LoadSave_Reset();
        FileSystem_Reset();
        PlatformPaths_Reset();
    }
    // Declared before tmpdir, whose initializer reads its path.
    TempFolder tmp;
    ScopedEnv tmpdir{"TMPDIR", tmp.Path()};
};

TEST_F(RunnerDirectoriesTest, TempDirectoryIsNamedAfterTheGameAndDeletedWithItsTree) {
    EXPECT_EQ(Directory_GetTemp(), nullptr);
    PlatformPaths_SetGameName("Demo");
    Directory_CreateTemp();
    ASSERT_NE(Directory_GetTemp(), nullptr);
    // Copied, because the path is still needed after Directory_DeleteTemp, when the getter gives
    // null.
    const std::string temp = Directory_GetTemp();
    // rfind from position 0 matches only at the start, so this is a prefix check; what follows the
    // dot is left open.
    EXPECT_EQ(temp.rfind(tmp.Dir() + "Demo.", 0), 0u) << temp;
    EXPECT_EQ(temp.back(), '/');
    EXPECT_TRUE(Directory_Exists(temp));
    EXPECT_TRUE(OpenToTheGame(temp));

    // Write takes a path relative to the folder, so the folder's own prefix is cut off. The nested
    // file makes the deletion recurse.
    tmp.Write(temp.substr(tmp.Dir().size()) + "sub/file.txt", "x");
    Directory_DeleteTemp();
    EXPECT_EQ(Directory_GetTemp(), nullptr);
    EXPECT_FALSE(fs::exists(temp));
}

TEST_F(RunnerDirectoriesTest, TempDirectoryWithoutAGameNameUsesTheRunnersName) {
    // Used as it stands, this name would climb out of TMPDIR. The directory is still made, under
    // the fallback name.
    PlatformPaths_SetGameName("../bad");
    Directory_CreateTemp();
    ASSERT_NE(Directory_GetTemp(), nullptr);
    EXPECT_EQ(std::string(Directory_GetTemp()).rfind(tmp.Dir() + "Zorvane.", 0), 0u);
    Directory_DeleteTemp();
}

TEST_F(RunnerDirectoriesTest, ATakenNameMovesToTheNextNumber) {
    const std::string first = Directory_MakeNumbered(tmp.Dir(), "Game", 1000);
    const std::string second = Directory_MakeNumbered(tmp.Dir(), "Game", 1000);
    EXPECT_EQ(first, tmp.Dir() + "Game.1000/");
    EXPECT_EQ(second, tmp.Dir() + "Game.1001/");
    // The search starts again from 1000 at each call: 1000 and 1001 are directories by now and
    // 1002 is this file, so 1003 is the first free number.
    tmp.Write("Game.1002", "a file takes the name too");
    EXPECT_EQ(Directory_MakeNumbered(tmp.Dir(), "Game", 1000), tmp.Dir() + "Game.1003/");

    ConsoleCapture console;
    // A missing parent is not a taken name: the call gives up with an empty string, and the
    // message names the first candidate.
    EXPECT_EQ(Directory_MakeNumbered(tmp.Dir() + "missing/", "Game", 1), "");
    EXPECT_NE(console.Text().find("Unable to create temporary directory " + tmp.Dir() + "missing/Game.1/"),
              std::string::npos);
}

TEST_F(RunnerDirectoriesTest, CacheDirectoryNeedsAGameNameAndIsMadeOnce) {
    EXPECT_EQ(Directory_GetCache(), nullptr);
    PlatformPaths_SetGameName("Demo");
    tmp.Write("Demo/existing.txt", "kept");  // an existing directory is fine
    const char* cache = Directory_GetCache();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(std::string(cache), tmp.Dir() + "Demo/");
    // Compares the pointers, not the text: the second call must hand back the same buffer.
    EXPECT_EQ(Directory_GetCache(), cache);
    EXPECT_TRUE(OpenToTheGame(tmp.Dir() + "Demo/"));
    // Access is opened for the cache directory alone, not for the folder that holds it.
    EXPECT_FALSE(OpenToTheGame(tmp.Dir()));
    EXPECT_TRUE(fs::exists(tmp.Dir() + "Demo/existing.txt"));
}

TEST_F(RunnerDirectoriesTest, CacheDirectoryFailureIsLogged) {
    PlatformPaths_SetGameName("Demo");
    // A regular file under the wanted name is not taken for an existing directory, so the getter
    // gives null.
    tmp.Write("Demo", "a file in the way");
    ConsoleCapture console;
    EXPECT_EQ(Directory_GetCache(), nullptr);
    EXPECT_NE(console.Text().find("Unable to create cache directory"), std::string::npos);
}

TEST(DirectoryTest, CreateMakesMissingParents) {
    TempFolder tmp;
    EXPECT_TRUE(Directory_Create(tmp.Dir() + "a/b/c"));
    EXPECT_TRUE(Directory_Exists(tmp.Dir() + "a/b/c"));
    EXPECT_TRUE(Directory_Create(tmp.Dir() + "a/b/c/"));  // existing
    EXPECT_FALSE(Directory_Create(""));

    tmp.Write("file", "x");
    ConsoleCapture console;
    // The walk stops at "file", which is no directory. The newline in the expected message keeps
    // the longer path ending in "file/below" from matching.
    EXPECT_FALSE(Directory_Create(tmp.Dir() + "file/below"));
    // The level that could not be made is named.
    EXPECT_NE(console.Text().find("Error creating directory " + tmp.Dir() + "file\n"), std::string::npos);
}

TEST(DirectoryTest, CreateOneMakesOneLevelOnly) {
    TempFolder tmp;
    EXPECT_TRUE(Directory_CreateOne(tmp.Dir() + "one"));
    // Unlike Directory_Create, an existing directory counts as failure here, so true means this
    // call made it.
    EXPECT_FALSE(Directory_CreateOne(tmp.Dir() + "one"));
    EXPECT_FALSE(Directory_CreateOne(tmp.Dir() + "x/y"));
}

TEST(DirectoryTest, KindsOfPath) {
    TempFolder tmp;
    const std::string file = tmp.Write("f.txt", "x");
    fs::create_symlink(file, tmp.Dir() + "link");
    // Links are followed: one to a regular file counts as a regular file. A device such as
    // /dev/null exists but is neither kind.
    struct Case {
        std::string path;
        bool directory, regular;
    } cases[] = {
        {tmp.Path(), true, false}, {file, false, true}, {tmp.Dir() + "link", false, true},
        {tmp.Dir() + "absent", false, false}, {"/dev/null", false, false}, {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Directory_Exists(c.path), c.directory) << c.path;
        EXPECT_EQ(File_IsRegularFile(c.path), c.regular) << c.path;
    }
}

TEST(DirectoryTest, DeleteTreeRemovesEverythingButNeverFollowsLinks) {
    TempFolder tmp, outside;
    const std::string kept = outside.Write("keep/me.txt", "precious");
    tmp.Write("tree/a.txt", "a");
    tmp.Write("tree/.hidden", "h");
    tmp.Write("tree/sub/deeper/b.txt", "b");
    const std::string readOnly = tmp.Write("tree/sub/readonly.txt", "r");
    // Removing a file needs write permission on its folder, not on the file, so the read-only mode
    // must not stop the deletion.
    chmod(readOnly.c_str(), 0400);
    // Following this link would delete keep/me.txt in the other folder; only the link itself may
    // go.
    fs::create_directory_symlink(outside.Dir() + "keep", tmp.Dir() + "tree/sub/dirlink");
    fs::create_symlink(kept, tmp.Dir() + "tree/filelink");

    EXPECT_TRUE(Directory_DeleteTree(tmp.Dir() + "tree"));
    EXPECT_FALSE(fs::exists(tmp.Dir() + "tree"));
    EXPECT_TRUE(fs::exists(kept));

    fs::create_directory_symlink(outside.Dir() + "keep", tmp.Dir() + "top");
    // With a trailing separator the system resolves the link and reports the directory behind it,
    // so a plain link check on "top/" would miss it.
    for (const char* name : {"top", "top/", "top//"}) {
        // A link given as the tree is refused, with or without a trailing separator.
        EXPECT_FALSE(Directory_DeleteTree(tmp.Dir() + name)) << name;
        EXPECT_TRUE(fs::exists(kept)) << name;
    }
    EXPECT_FALSE(Directory_DeleteTree(tmp.Dir() + "absent"));
    EXPECT_FALSE(Directory_DeleteTree(""));
}

TEST(DirectoryTest, DeleteTreeStopsAtTheFirstFailure) {
    TempFolder tmp;
    tmp.Write("tree/locked/file.txt", "x");
    // Root removes the entries of a read-only folder: as root, the tree is given to an ordinary
    // user and that user's process deletes it.
    constexpr uid_t kNobody = 65534;
    const bool root = geteuid() == 0;
    if (root) {
        // The empty entry stands for the folder itself, which is handed over along with the tree
        // inside it.
        for (const char* path : {"", "tree", "tree/locked", "tree/locked/file.txt"}) {
            ASSERT_EQ(chown((tmp.Dir() + path).c_str(), kNobody, kNobody), 0) << path;
        }
    }
    // Mode 0500 lets the owner list and enter the folder but not remove entries, so deleting
    // file.txt fails.
    chmod((tmp.Dir() + "tree/locked").c_str(), 0500);
    if (root) {
        // The user is changed in a child process, because the test itself must stay root for what
        // follows.
        const pid_t child = fork();
        if (child == 0) {
            // The group goes first: once the user is changed, the process may no longer change its
            // group. Exit code 2 means the change failed, 1 that the tree was deleted, and 0 the
            // expected refusal.
            if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(2);
            _exit(Directory_DeleteTree(tmp.Dir() + "tree") ? 1 : 0);
        }
        int status = -1;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_EQ(WEXITSTATUS(status), 0) << "deleted, or the user could not be taken";
    } else {
        EXPECT_FALSE(Directory_DeleteTree(tmp.Dir() + "tree"));
    }
    EXPECT_TRUE(fs::exists(tmp.Dir() + "tree/locked/file.txt"));
    // Gives the owner write permission back, so that the folder can be emptied again.
    chmod((tmp.Dir() + "tree/locked").c_str(), 0700);
}

TEST(DirectoryTest, DestroyAndRename) {
    TempFolder tmp;
    tmp.Write("d/f", "x");
    EXPECT_EQ(File_Rename(tmp.Dir() + "d/f", tmp.Dir() + "d/g"), 0);
    EXPECT_TRUE(fs::exists(tmp.Dir() + "d/g"));
    EXPECT_EQ(File_Rename(tmp.Dir() + "d/absent", tmp.Dir() + "d/h"), -1);
    // The directory still holds "g", so this must remove contents as well as the directory.
    Directory_Destroy(tmp.Dir() + "d");
    EXPECT_FALSE(fs::exists(tmp.Dir() + "d"));
}

TEST(FilePathTest, SplitsPaths) {
    // Either slash separates, and the last one of either kind splits the path: "mixed\a/b\c" gives
    // "mixed\a/b" and "c". The extension runs from the last dot of the name alone, so "dir.d/file"
    // has none, while ".hidden" is all extension.
    struct Case {
        const char* path;
        const char* directory;       // without the separator
        const char* directoryWith;   // with it
        const char* name;
        const char* extension;
    } cases[] = {
        {"/a/b/file.txt", "/a/b", "/a/b/", "file.txt", ".txt"},
        {"file.tar.gz", "", "", "file.tar.gz", ".gz"},
        {"dir.d/file", "dir.d", "dir.d/", "file", ""},
        {"saves\\slot1.sav", "saves", "saves\\", "slot1.sav", ".sav"},
        {"mixed\\a/b\\c", "mixed\\a/b", "mixed\\a/b\\", "c", ""},
        {"/trailing/", "/trailing", "/trailing/", "", ""},
        {".hidden", "", "", ".hidden", ".hidden"},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FilePath_GetDirectory(c.path, false), c.directory) << c.path;
        EXPECT_EQ(FilePath_GetDirectory(c.path, true), c.directoryWith) << c.path;
        EXPECT_EQ(FilePath_GetName(c.path), c.name) << c.path;
        EXPECT_EQ(FilePath_GetExtension(c.path), c.extension) << c.path;
        EXPECT_EQ(FilePath_GetDrive(c.path), "") << c.path;
    }
}

TEST(FilePathTest, WorkingDirectoryAndDirectoryValues) {
    char buffer[4096];
    ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
    EXPECT_EQ(Runner_GetWorkingDirectory(), buffer);

    // A "/" is added unless the path already ends in either separator, so "c:\x\" stays as it is
    // and an empty path becomes "/".
    struct Case {
        const char* path;
        const char* value;
    } cases[] = {{"/a/b", "/a/b/"}, {"/a/b/", "/a/b/"}, {"c:\\x\\", "c:\\x\\"}, {"", "/"}};
    for (const Case& c : cases) {
        RValue value;
        // The value gets a defined state before the call writes to it, and is freed by hand at the
        // end of each round.
        value.InitUndefined();
        Value_SetDirectory(&value, c.path);
        EXPECT_STREQ(RValue_StringText(value), c.value) << c.path;
        value.Free();
    }
}

}  // namespace
