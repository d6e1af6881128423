// The "-record" and "-playback" state file: every frame's whole state written, then read back
// instead of live input.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "runner/input/input_state.h"
#include "runner/input/state_file.h"

namespace state_file_test {
namespace {

class StateFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = (std::filesystem::temp_directory_path() / ("state_file_" + std::to_string(getpid()))).string();
    }
    void TearDown() override {
        IO_Shutdown();
        std::filesystem::remove(path);
    }
    std::string path;
};

TEST_F(StateFileTest, RecordedFramesPlayBackAndLiveInputIsIgnored) {
    IO_Init(path, "");
    const char* typed = "hi";
    Input_HandleKeyDown('A', false);
    Input_HandleChar('h');
    Input_HandleChar('i');
    Input_HandleMouseMove(12, 34);
    IO_Update();
    Input_HandleKeyUp('A');
    Input_HandleWheelUp();
    IO_Update();
    Input_HandleMouseDown(2, 12, 34);
    IO_Update();
    IO_Update();
    IO_Shutdown();
    EXPECT_EQ(std::filesystem::file_size(path), 4u * kStateFileRecordSize);

    // Both names given: playback wins and the file is not rewritten.
    IO_Init("ignored_record_name", path);
    EXPECT_FALSE(std::filesystem::exists("ignored_record_name"));
    Input_HandleKeyDown('Z', false);  // live input has no effect
    IO_Update();
    EXPECT_TRUE(IO_KeyPressed('A'));
    EXPECT_FALSE(IO_KeyDown('Z'));
    EXPECT_EQ(IO_KeyboardString(), typed);
    EXPECT_EQ(g_IOState.mouseX, 12);
    IO_Update();
    EXPECT_TRUE(IO_KeyReleased('A'));
    EXPECT_TRUE(IO_WheelUp(0));
    IO_Update();
    EXPECT_TRUE(IO_ButtonPressed(2, 0));
    IO_Update();
    EXPECT_TRUE(IO_ButtonDown(2, 0));
    EXPECT_FALSE(IO_ButtonPressed(2, 0));
    // At the end: held stays as last read, edges stay clear, live input still unused.
    IO_Update();
    EXPECT_TRUE(IO_ButtonDown(2, 0));
    EXPECT_FALSE(IO_KeyReleased('A'));
    EXPECT_FALSE(IO_KeyDown('Z'));
}

TEST_F(StateFileTest, AMissingPlaybackFileLeavesTheStateAsInitLeftItAndACutRecordIsNotApplied) {
    IO_Init("", path);  // no such file
    Input_HandleKeyDown('Q', false);
    IO_Update();
    EXPECT_FALSE(IO_KeyDown('Q'));
    IO_Shutdown();

    IO_Init(path, "");
    Input_HandleKeyDown('Q', false);
    IO_Update();
    IO_Shutdown();
    std::filesystem::resize_file(path, kStateFileRecordSize - 1);
    IO_Init("", path);
    IO_Update();
    EXPECT_FALSE(IO_KeyDown('Q'));
}

// A FIFO is opened without waiting for its writer (a start never hangs on it); a writer that
// comes later is still played from its first record, as the automatic player's driver writes.
TEST_F(StateFileTest, AFifoWithItsWriterStillToComePlaysFromItsFirstRecord) {
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    IO_Init("", path);
    g_IOState.keyDown['W'] = 1;
    uint8_t record[kStateFileRecordSize];
    StateFile_Encode(record);
    g_IOState.keyDown['W'] = 0;
    std::thread writer([&] {
        const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(write(fd, record, sizeof record), ssize_t(sizeof record));
        close(fd);
    });
    IO_Update();
    writer.join();
    EXPECT_TRUE(IO_KeyDown('W'));
}

}  // namespace
}  // namespace state_file_test
