#include "runner/file/platform_paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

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
    struct Case {
        std::optional<std::string> xdg, home;
        const char* expected;
    } cases[] = {
        {"/xdg", "/home/u", "/xdg/Demo/"},
        {"/xdg/", "/home/u", "/xdg/Demo/"},
        {std::nullopt, "/home/u", "/home/u/.local/share/Demo/"},
        {"relative/dir", "/home/u", "/home/u/.local/share/Demo/"},  // a relative value is invalid
        {std::nullopt, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        PlatformPaths_Reset();
        PlatformPaths_SetGameName("Demo");
        EXPECT_EQ(File_GetSavePrePend(), c.expected) << c.xdg.value_or("(unset)");
        EXPECT_STREQ(PlatformPaths_CachedSavePrePend(), c.expected);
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
    ScopedEnv xdg("XDG_DATA_HOME", "/xdg");
    PlatformPaths_SetGameName("First");
    EXPECT_EQ(File_GetSavePrePend(), "/xdg/First/");
    PlatformPaths_SetGameName("Second");
    EXPECT_EQ(File_GetSavePrePend(), "/xdg/Second/");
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
