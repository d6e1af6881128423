// Buffer files in the save area: a save replaces the old file whole, so a process killed at any
// moment of a save loop leaves a file that reads back as one of the saves, never a torn one.
#include "runner/host/buffer_host.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "runner/buffer/buffer_services.h"
#include "runner/buffer/buffer_table.h"
#include "runner/host/host_state.h"
#include "runner/file/platform_paths.h"
#include "runner/file/save_location.h"
#include "tests/support/platform_test_support.h"

namespace buffer_host_test {

using platform_test::ScopedEnv;
using platform_test::TempFolder;

// Gives each test its own folder holding both the game's bundle and the save area, so saves land
// in xdg/demo under it.
class BufferHostTest : public testing::Test {
protected:
    void SetUp() override {
        bundle = temp.Dir() + "bundle/";
        std::filesystem::create_directories(bundle);
        g_GameFilePath = bundle + "data.win";
        PlatformPaths_Reset();
        PlatformPaths_SetGameName("demo");
        LoadSave_Reset();
        LoadSave_SetCurrentDirectory(bundle);
        BufferHost_Install();
    }
    void TearDown() override {
        Buffer_DestroyAll();
        LoadSave_Reset();
        g_GameFilePath.clear();
        PlatformPaths_Reset();
    }
    // A missing file and an empty one both read as "", so a caller that cares must also ask
    // whether the file exists.
    std::string Saved(const char* name) {
        std::ifstream in(temp.Dir() + "xdg/demo/" + name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    TempFolder temp;
    // Declared after temp because its initialiser calls temp.Dir(); members are built in order of
    // declaration, and both exist before SetUp runs.
    ScopedEnv xdg{"XDG_DATA_HOME", temp.Dir() + "xdg"};
    std::string bundle;
};

TEST_F(BufferHostTest, BufferSavesGoToTheSaveAreaAndRefuseOtherPlaces) {
    const int32_t index = Buffer_Create(4, BUFFER_FIXED, 1);
    ByteBuffer* b = Buffer_Get(index);
    b->WriteBytes(1, "abcd", 4);
    EXPECT_TRUE(b->Save("slots/one.sav", 0, -1));
    EXPECT_EQ(Saved("slots/one.sav"), "abcd");
    // Counted from xdg/demo, two steps up is the temporary folder itself, which is where the next
    // check looks for a stray file.
    EXPECT_FALSE(b->Save("../../outside.sav", 0, -1));
    EXPECT_FALSE(std::filesystem::exists(temp.Dir() + "outside.sav"));
    EXPECT_FALSE(b->Save("/etc/passwd-copy", 0, -1));
    // Nothing is left beside the file but the file itself.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(temp.Dir() + "xdg/demo/slots")) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

TEST_F(BufferHostTest, AKilledSaveLoopAlwaysLeavesAWholeFile) {
    // The two contents differ in letter and in length, so a mixture or a cut-off write equals
    // neither.
    const std::string small(1000, 'a'), large(200000, 'b');
    std::mt19937 random(12345);
    for (int round = 0; round < 40; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child leaves this loop only by the kill or by _exit(3) on a failed save, so it
            // never runs on into the parent's test code.
            for (int i = 0;; ++i) {
                const std::string& bytes = i % 2 ? large : small;
                if (!g_BufferFiles.writeSaveFile("loop.sav", bytes.data(), bytes.size())) _exit(3);
            }
        }
        // Waits 200 to 20199 microseconds, so that the kills fall at different points of the loop.
        std::this_thread::sleep_for(std::chrono::microseconds(200 + random() % 20000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the save loop stopped by itself";
        const std::string content = Saved("loop.sav");
        // No file at all is accepted, since the kill may come before the first save has finished.
        // An empty file that exists goes on to the check below and fails it. Later rounds start
        // with the file an earlier one left.
        if (content.empty() && !std::filesystem::exists(temp.Dir() + "xdg/demo/loop.sav")) continue;
        EXPECT_TRUE(content == small || content == large) << "round " << round << ": " << content.size() << " bytes";
    }
}

}  // namespace buffer_host_test
