// The channel of a game_change chain, both its ends in this process: the window's events sent on
// while input is forwarded and taken by the game's pump as its own, the resume word a waiting game
// needs (input before it dropped, an owner gone answering false), and channel names that name none.
#include "runner/window/runner_channel.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include "runner/input/input_state.h"
#include "runner/script/error/console.h"
#include "runner/window/null/null_window.h"
#include "runner/window/shared_runner_block.h"
#include "runner/window/window.h"

namespace runner_channel_test {
namespace {

std::string g_console;

class RunnerChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunnerChannel_Reset();
        unsetenv(kRunnerChannelVariable);
        Window_ResetState(320, 240);
        Window_SetBackend(NullWindow_Backend());
        g_console.clear();
        Console_SetLogHook([](const char* text) { g_console += text; });
    }
    void TearDown() override {
        Console_SetLogHook(nullptr);
        Window_ForwardInput(false);
        Window_SetBackend(nullptr);
        RunnerChannel_Reset();
        unsetenv(kRunnerChannelVariable);
    }
    // The owner's export and the game's attach, as the two processes make them.
    static void Connect() {
        posix_spawn_file_actions_t start;
        posix_spawn_file_actions_init(&start);
        const bool exported = RunnerChannel_ExportForChild(&start) >= 0;
        posix_spawn_file_actions_destroy(&start);
        ASSERT_TRUE(exported);
        ASSERT_NE(getenv(kRunnerChannelVariable), nullptr);
        ASSERT_TRUE(RunnerChannel_Attach());
        EXPECT_EQ(getenv(kRunnerChannelVariable), nullptr);
    }
};

TEST_F(RunnerChannelTest, ForwardedEventsBecomeTheGamesInputAtItsNextPump) {
    Connect();
    const uint8_t focusBefore = SharedRunnerBlock_Get()->hasFocus;
    Window_ForwardInput(true);
    Window_HandleEvent({WindowEventKind::kFocusLost});
    Window_HandleEvent({WindowEventKind::kKeyDown, 'A', 0, 0});
    Window_HandleEvent({WindowEventKind::kMouseMove, 40, 30});
    // The window's owner keeps none of it for itself, but the focus in the shared block.
    EXPECT_FALSE(Window_KeyHeld('A'));
    EXPECT_EQ(SharedRunnerBlock_Get()->hasFocus, 0);
    Window_ForwardInput(false);
    Window_ProcessMessages();
    EXPECT_TRUE(Window_KeyHeld('A'));
    EXPECT_FALSE(Window_State().focus);
    EXPECT_EQ(Window_State().mouseX, 40);
    EXPECT_EQ(Window_State().mouseY, 30);
    SharedRunnerBlock_Get()->hasFocus = focusBefore;
}

TEST_F(RunnerChannelTest, AWaitingGameGoesOnAtTheResumeWordAndStopsWhenTheOwnerIsGone) {
    Connect();
    Window_ForwardInput(true);
    Window_HandleEvent({WindowEventKind::kKeyDown, 'B', 0, 0});  // meant for the game before
    RunnerChannel_SendResume();
    EXPECT_EQ(RunnerChannel_WaitForResume(), RunnerResume::kResumed);
    Window_ForwardInput(false);
    Window_ProcessMessages();
    EXPECT_FALSE(Window_KeyHeld('B'));
    // The owner's end closed: no resume will come.
    RunnerChannel_ClearExport();
    RunnerChannel_Reset();
    Connect();
    RunnerChannel_ClearExport();  // the owner hands its far end on...
    RunnerChannel_Reset();        // ...and goes
    EXPECT_FALSE(RunnerChannel_Active());
    EXPECT_EQ(RunnerChannel_WaitForResume(), RunnerResume::kOwnerGone);
}

TEST_F(RunnerChannelTest, ANameThatIsNoChannelIsIgnored) {
    for (const char* value : {"", "zz", "2", "FFFFFF", "3FF0"}) {
        setenv(kRunnerChannelVariable, value, 1);
        g_console.clear();
        EXPECT_FALSE(RunnerChannel_Attach()) << value;
        EXPECT_EQ(getenv(kRunnerChannelVariable), nullptr) << value;
        EXPECT_NE(g_console.find("it names no channel"), std::string::npos) << value;
    }
    EXPECT_FALSE(RunnerChannel_Attach());  // no name at all: nothing said
}

}  // namespace
}  // namespace runner_channel_test
