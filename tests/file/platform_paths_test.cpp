#include "runner/file/platform_paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/platform_test_support.h"
#include "runner/host/host_state.h"

namespace {

using platform_test::ConsoleCapture;
using platform_test::ScopedEnv;

class PlatformPathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedGameFile = g_GameFilePath;
        PlatformPaths_Reset();
    }
    void TearDown() override {
        g_GameFilePath = savedGameFile;
        PlatformPaths_Reset();
    }
    std::string savedGameFile;
    platform_test::TempFolder temp;
};

TEST_F(PlatformPathsTest, ProgramPathIsThisExecutable) {
    const std::string& path = Runner_GetProgramPath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    EXPECT_EQ(access(path.c_str(), X_OK), 0);
    EXPECT_EQ(&Runner_GetProgramPath(), &path);  // computed once
}

TEST_F(PlatformPathsTest, GameDirectoryIsTheGameFilesFolder) {
    struct Case {
        const char* gameFile;
        const char* directory;
    } cases[] = {
        {"/games/demo/data.win", "/games/demo/"},
        {"/data.win", "/"},
        {"data.win", "/"},  // no separator: a lone separator
        {"", "/"},
    };
    for (const Case& c : cases) {
        PlatformPaths_Reset();
        g_GameFilePath = c.gameFile;
        EXPECT_EQ(Runner_GetGameDirectory(), c.directory) << c.gameFile;
    }
}

TEST_F(PlatformPathsTest, GameDirectoryIsCachedUntilReset) {
    g_GameFilePath = "/one/data.win";
    EXPECT_EQ(Runner_GetGameDirectory(), "/one/");
    g_GameFilePath = "/two/data.win";
    EXPECT_EQ(Runner_GetGameDirectory(), "/one/");
    PlatformPaths_Reset();
    EXPECT_EQ(Runner_GetGameDirectory(), "/two/");
}

TEST_F(PlatformPathsTest, SaveAreaFollowsXdgDataHomeThenHome) {
    const std::string t = temp.Dir();  // ends in "/"
    struct Case {
        std::optional<std::string> xdg, home;
        std::string expected;
    } cases[] = {
        {t + "xdg", t + "home", t + "xdg/Demo/"},
        {t + "xdg/", t + "home", t + "xdg/Demo/"},
        {std::nullopt, t + "home", t + "home/.local/share/Demo/"},
        {"relative/dir", t + "home", t + "home/.local/share/Demo/"},  // a relative value is invalid
        {std::nullopt, std::nullopt, ""},
        // Repeated "/" and "." parts name the same folder: folded, the area's files are its own.
        {t + "xdg//a/./b/", t + "home", t + "xdg/a/b/Demo/"},
        {"/" + t + "./xdg", t + "home", t + "xdg/Demo/"},
        {std::nullopt, "/" + t + "home//", t + "home/.local/share/Demo/"},
    };
    for (const Case& c : cases) {
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        PlatformPaths_Reset();
        PlatformPaths_SetGameName("Demo");
        EXPECT_EQ(File_GetSavePrePend(), c.expected) << c.xdg.value_or("(unset)");
        EXPECT_STREQ(PlatformPaths_CachedSavePrePend(), c.expected.c_str());
    }
}

// A ".." in the folder's path, which the base directory rules allow, leads where the system goes:
// to the parent of a link's target, back out of a folder still to be made; from either variable.
TEST_F(PlatformPathsTest, ASaveAreaThatGoesBackUpIsTheFolderTheSystemReaches) {
    const std::string t = temp.Dir();
    const std::string real = std::filesystem::canonical(t).string() + "/";  // the temporary folder may lie past a link
    std::filesystem::create_directories(t + "a");
    std::filesystem::create_directories(t + "deep/inner");
    std::filesystem::create_directory_symlink(t + "deep/inner", t + "link");
    struct Case {
        std::optional<std::string> xdg, home;
        std::string expected;
    } cases[] = {
        {t + "a/../b", t + "home", real + "b/Demo/"},
        {t + "link/../b", t + "home", real + "deep/b/Demo/"},
        {t + "missing/../b", t + "home", real + "b/Demo/"},
        {t + "missing/more/../.././b//c", t + "home", real + "b/c/Demo/"},
        {t + "missing/../link/../b", t + "home", real + "deep/b/Demo/"},  // back where a link stands: through it
        {"/../.." + t + "b", t + "home", real + "b/Demo/"},
        {std::nullopt, t + "a/../home", real + "home/.local/share/Demo/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg.value_or("(unset)") + " " + c.home.value_or("(unset)"));
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        PlatformPaths_Reset();
        ConsoleCapture console;
        PlatformPaths_SetGameName("Demo");
        EXPECT_EQ(File_GetSavePrePend(), c.expected);
        EXPECT_EQ(PlatformPaths_SaveAreaProblem().fault, SaveAreaFault::kNone);
        EXPECT_EQ(console.Text(), "");
    }
}

// A relative XDG_DATA_HOME is ignored, as the base directory rules say, in one line that names the
// folder used instead; so is one the system cannot go along, a ".." after a link that leads
// nowhere (wherever the walk meets it), and a HOME of that kind names no folder. An empty one is
// as none, in silence. A value longer than the system takes is named by its length.
TEST_F(PlatformPathsTest, AnXdgDataHomeThatIsRelativeOrLeadsNowhereIsIgnoredInOneLineNamingTheFolderUsed) {
    const std::string t = temp.Dir();
    const std::string real = std::filesystem::canonical(t).string() + "/";
    std::filesystem::create_directory_symlink(t + "gone", t + "nowhere");
    struct Case {
        std::string xdg, home, area, said;
    } cases[] = {
        {"relative/dir", t + "home", t + "home/.local/share/Demo/",
         "XDG_DATA_HOME is \"relative/dir\", not an absolute path, so it is ignored: the save area is \"" + t + "home/.local/share/Demo/\"\n"},
        {t + "nowhere/../b", t + "home", t + "home/.local/share/Demo/",
         "XDG_DATA_HOME is \"" + t + "nowhere/../b\", a \"..\" in it follows \"" + real +
             "nowhere\", a link that leads nowhere, so it is ignored: the save area is \"" + t + "home/.local/share/Demo/\"\n"},
        {t + "missing/../nowhere/../b", t + "home", t + "home/.local/share/Demo/",
         "XDG_DATA_HOME is \"" + t + "missing/../nowhere/../b\", a \"..\" in it follows \"" + real +
             "nowhere\", a link that leads nowhere, so it is ignored: the save area is \"" + t + "home/.local/share/Demo/\"\n"},
        {std::string(5000, 'r'), t + "home", t + "home/.local/share/Demo/",
         "XDG_DATA_HOME is a path of 5000 bytes, not an absolute path, so it is ignored: the save area is \"" + t +
             "home/.local/share/Demo/\"\n"},
        {"", t + "home", t + "home/.local/share/Demo/", ""},
        {"", t + "nowhere/../home", "", "Neither XDG_DATA_HOME nor HOME names a folder: no save area, so nothing is saved and no save or "
                                        "settings are read\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg.substr(0, 200) + " " + c.home);
        const ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        const ScopedEnv home("HOME", c.home);
        PlatformPaths_Reset();
        ConsoleCapture console;
        PlatformPaths_SetGameName("Demo");
        EXPECT_EQ(File_GetSavePrePend(), c.area);
        EXPECT_EQ(console.Text(), c.said);
    }
}

// XDG_DATA_HOME "/" is the root, whose save area is "/Demo/", never "//Demo/": every file of such
// an area was refused, as lying outside it.
TEST_F(PlatformPathsTest, AnXdgDataHomeOfTheRootNamesTheRootsFolder) {
    ScopedEnv xdg("XDG_DATA_HOME", "/");
    PlatformPaths_SetGameName("Demo");
    const std::string& area = File_GetSavePrePend();
    if (!area.empty()) {
        EXPECT_EQ(area, "/Demo/");
    } else {  // a process that may not make a folder in the root has none, and is told why
        EXPECT_EQ(PlatformPaths_SaveAreaProblem().fault, SaveAreaFault::kCannotBeMade);
        EXPECT_EQ(PlatformPaths_SaveAreaProblem().at, "/");
    }
}

TEST_F(PlatformPathsTest, SaveAreaStaysEmptyWithoutAUsableGameName) {
    ScopedEnv xdg("XDG_DATA_HOME", "/xdg");
    EXPECT_EQ(File_GetSavePrePend(), "");  // no name yet
    for (const char* name : {"", ".", "..", "a/b", "../escape", "/abs"}) {
        ConsoleCapture console;
        PlatformPaths_SetGameName(name);
        EXPECT_EQ(File_GetSavePrePend(), "") << name;
        if (name[0] != '\0') {
            EXPECT_NE(console.Text().find("not a plain folder name"), std::string::npos) << name;
        }
    }
    const std::string withNul("a\0b", 3);
    EXPECT_FALSE(PlatformPaths_IsPlainComponent(withNul));
}

TEST_F(PlatformPathsTest, NewGameNameRecomputesTheSaveArea) {
    ScopedEnv xdg("XDG_DATA_HOME", temp.Dir() + "xdg");
    PlatformPaths_SetGameName("First");
    EXPECT_EQ(File_GetSavePrePend(), temp.Dir() + "xdg/First/");
    PlatformPaths_SetGameName("Second");
    EXPECT_EQ(File_GetSavePrePend(), temp.Dir() + "xdg/Second/");
    EXPECT_EQ(PlatformPaths_GameName(), "Second");
}

TEST_F(PlatformPathsTest, WorkingDirectoryTextIsNullUntilSet) {
    EXPECT_EQ(Runner_GetWorkingDirectoryText(), nullptr);
    Runner_SetWorkingDirectoryText("/somewhere/");
    ASSERT_NE(Runner_GetWorkingDirectoryText(), nullptr);
    EXPECT_EQ(*Runner_GetWorkingDirectoryText(), "/somewhere/");
    PlatformPaths_Reset();
    EXPECT_EQ(Runner_GetWorkingDirectoryText(), nullptr);
}

}  // namespace
