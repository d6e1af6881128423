// Scripted window events through the null window reach the input state, and what the host connects
// to it reads the frame's keys, buttons, wheel and mouse: the file family's key checks, the view
// table's mouse, the window's own key state for the shift keys' sides. The interaction built-ins'
// dialogs go through the host's dialog provider.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/file/file_builtins.h"
#include "runner/graphics/view_table.h"
#include "runner/window/dialogs.h"
#include "runner/host/input_host.h"
#include "runner/input/input_state.h"
#include "runner/input/interaction_builtins.h"
#include "runner/instance/frame_passes.h"
#include "runner/window/null/null_window.h"
#include "runner/window/window.h"

namespace input_host_test {
namespace {

class InputHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        Window_ResetState(640, 480);
        Window_SetBackend(NullWindow_Backend());
        NullWindow_Clear();
        InputHost_Install();
        IO_Init();
    }
    void TearDown() override {
        IO_Shutdown();
        g_InputServices = InputServices{};
        g_PassWindow = PassWindow{};
        Window_SetBackend(nullptr);
    }
    // One frame: the queued events are pumped, then the input is published.
    static void Frame(std::vector<WindowEvent> events) {
        for (const WindowEvent& e : events) NullWindow_Post(e);
        Window_ProcessMessages();
        IO_Update();
    }
};

TEST_F(InputHostTest, WindowEventsBecomeTheFramesInput) {
    Frame({{WindowEventKind::kKeyDown, 'A'}, {WindowEventKind::kMouseMove, 30, 40},
           {WindowEventKind::kMouseDown, 1, 30, 40}, {WindowEventKind::kWheel, -120}, {WindowEventKind::kChar, 'a'}});
    EXPECT_TRUE(IO_KeyPressed('A'));
    EXPECT_TRUE(IO_KeyDown('A'));
    EXPECT_TRUE(IO_ButtonPressed(1, 0));
    EXPECT_TRUE(IO_WheelDown(0));
    EXPECT_TRUE(Input_KeyboardCheck('A'));
    // The room position the mouse pass reads: device 0 through the view table.
    EXPECT_EQ(Graphics_DeviceMouseX(0), 30);
    EXPECT_EQ(Graphics_DeviceMouseY(0), 40);
    EXPECT_EQ(IO_KeyboardString(), "a");

    Frame({{WindowEventKind::kKeyUp, 'A'}, {WindowEventKind::kMouseUp, 1, 30, 40}});
    EXPECT_TRUE(IO_KeyReleased('A'));
    EXPECT_FALSE(IO_KeyDown('A'));
    EXPECT_TRUE(IO_ButtonReleased(1, 0));
    EXPECT_FALSE(IO_WheelDown(0));
}

TEST_F(InputHostTest, ShiftSidesAndFocusLoss) {
    // Right shift: the generic code and the right side's.
    Frame({{WindowEventKind::kKeyDown, 16, 0, 1}});
    EXPECT_TRUE(IO_KeyDown(16));
    EXPECT_TRUE(IO_KeyDown(161));
    EXPECT_FALSE(IO_KeyDown(160));
    // Both held, then the left let go: shift stays down with the right side.
    Frame({{WindowEventKind::kKeyDown, 16, 0, 0}});
    EXPECT_TRUE(IO_KeyPressed(160));
    Frame({{WindowEventKind::kKeyUp, 16, 0, 0}});
    EXPECT_TRUE(IO_KeyDown(16));
    EXPECT_TRUE(IO_KeyDown(161));
    EXPECT_TRUE(IO_KeyReleased(160));
    // Losing the focus lets every key go.
    Frame({{WindowEventKind::kKeyDown, 'Q'}, {WindowEventKind::kFocusLost}});
    EXPECT_FALSE(IO_KeyDown('Q'));
    EXPECT_FALSE(IO_KeyDown(16));
}

// The interaction built-ins' dialogs reach the host's dialog provider with their captions.
TEST(InputHostDialogs, InteractionDialogsGoThroughTheDialogProvider) {
    const DialogProvider savedProvider = g_DialogProvider;
    const InteractionServices savedServices = g_InteractionServices;
    static std::vector<std::string> asked;
    asked.clear();
    g_DialogProvider = DialogProvider{};
    g_DialogProvider.question = [](const char* caption, const char* prompt) {
        asked.push_back(std::string(caption) + "|" + prompt);
        return true;
    };
    g_DialogProvider.inputQuery = [](const char*, const char* prompt, const char*, std::string* answer) {
        *answer = std::string("typed for ") + prompt;
        return true;
    };
    g_DialogProvider.openFile = [](const char*, const char*, const char*, const char*, std::string* path) {
        *path = "/home/u/level.txt";
        return true;
    };
    InputHost_InstallDialogs();
    EXPECT_TRUE(g_InteractionServices.question("My Game", "Quit?"));
    EXPECT_EQ(asked, std::vector<std::string>{"My Game|Quit?"});
    std::string text;
    EXPECT_TRUE(g_InteractionServices.getString("My Game", "Name?", "Bob", &text));
    EXPECT_EQ(text, "typed for Name?");
    std::string path;
    EXPECT_TRUE(g_InteractionServices.openFileName("Text|*.txt", "", nullptr, nullptr, &path));
    EXPECT_EQ(path, "/home/u/level.txt");
    // No save dialog to show: cancelled, with no path.
    EXPECT_FALSE(g_InteractionServices.saveFileName("Text|*.txt", "", nullptr, nullptr, &path));
    EXPECT_EQ(path, "");
    g_DialogProvider = savedProvider;
    g_InteractionServices = savedServices;
}

}  // namespace
}  // namespace input_host_test
