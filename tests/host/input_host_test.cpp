// Scripted window events through the null window reach the input state, and what the host connects
// to it reads the frame's keys, buttons, wheel and mouse: the file family's key checks, the view
// table's mouse, the window's own key state for the shift keys' sides. The interaction built-ins'
// dialogs go through the host's dialog provider. The mapping files and recordings read through the
// host are held to their bounds.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "runner/file/file_builtins.h"
#include "runner/file/platform_paths.h"
#include "runner/file/save_location.h"
#include "runner/graphics/graphics_depth.h"
#include "runner/graphics/matrix.h"
#include "runner/graphics/matrix_store.h"
#include "runner/graphics/recording/recording_device.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/host/host_state.h"
#include "runner/input/virtual_keys.h"
#include "runner/platform/sanitizers.h"
#include "runner/script/value/ref_string.h"
#include "runner/window/display_builtins.h"
#include "runner/window/window_geometry.h"
#include "runner/platform/timing.h"
#include "runner/script/registry/function_registry.h"
#include "tests/support/address_space.h"
#include "tests/support/builtin_call.h"
#include "tests/support/platform_test_support.h"
#include "tests/support/runtime_harness.h"
#include "runner/graphics/view_table.h"
#include "runner/window/dialogs.h"
#include "runner/host/input_host.h"
#include "runner/input/gamepad_builtins.h"
#include "runner/input/gamepad_mapping.h"
#include "runner/input/input_recorder.h"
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
    Frame({{WindowEventKind::kMouseMove, 30, 40}, {WindowEventKind::kMouseDown, 1, 30, 40}, {WindowEventKind::kWheel, -120},
           {WindowEventKind::kChar, 'a'}});
    EXPECT_TRUE(IO_ButtonPressed(1, 0));
    EXPECT_TRUE(IO_WheelDown(0));
    // The room position the mouse pass reads: device 0 through the view table.
    EXPECT_EQ(Graphics_DeviceMouseX(0), 30);
    EXPECT_EQ(Graphics_DeviceMouseY(0), 40);
    EXPECT_EQ(IO_KeyboardString(), "a");
    Frame({{WindowEventKind::kKeyDown, 'A'}});
    EXPECT_TRUE(IO_KeyPressed('A'));
    EXPECT_TRUE(IO_KeyDown('A'));
    EXPECT_TRUE(Input_KeyboardCheck('A'));
    EXPECT_FALSE(IO_WheelDown(0));

    // The button's release after the key's in one frame: the key's first, the button's in the
    // frame after it.
    Frame({{WindowEventKind::kKeyUp, 'A'}, {WindowEventKind::kMouseUp, 1, 30, 40}});
    EXPECT_TRUE(IO_KeyReleased('A'));
    EXPECT_FALSE(IO_KeyDown('A'));
    EXPECT_FALSE(IO_ButtonReleased(1, 0));
    Frame({});
    EXPECT_TRUE(IO_ButtonReleased(1, 0));
    EXPECT_FALSE(IO_KeyReleased('A'));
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
// While the mouse is locked the host moves the pointer back to the client centre every frame
// (the null window's warp arrives as a move); after the lock's ten quiet frames the delta is
// the offset from the centre.
TEST_F(InputHostTest, ALockedMouseGoesBackToTheClientCentreEveryFrame) {
    Frame({{WindowEventKind::kMouseMove, 500, 400}});
    Window_MouseSetLocked(true);
    for (int32_t frame = 0; frame < 10; ++frame) {
        Frame({});
        EXPECT_EQ(Window_MouseGetDeltaX(), 0) << frame;
    }
    EXPECT_EQ(Window_State().mouseX, 320);
    EXPECT_EQ(Window_State().mouseY, 240);
    Frame({{WindowEventKind::kMouseMove, 330, 235}});
    EXPECT_EQ(Window_MouseGetDeltaX(), 10);
    EXPECT_EQ(Window_MouseGetDeltaY(), -5);
    EXPECT_EQ(Window_State().mouseX, 320);
    Window_MouseSetLocked(false);
}

// A visible virtual key is drawn over the frame as two white triangles at its window rectangle
// (GUI corners scaled to the window), and the frame's matrices and depth are left as they were.
TEST_F(InputHostTest, VisibleVirtualKeysAreDrawnAtTheirWindowRectangle) {
    RecordingDevice device;
    Graphics_SetDevice(&device);
    struct Case {
        const char* what;
        int32_t guiWidth, guiHeight;
        float left, top, right, bottom;  // window pixels
    } cases[] = {
        {"no GUI size: window pixels", -1, -1, 10, 20, 40, 60},
        {"a GUI of half the window", 320, 240, 20, 40, 80, 120},
    };
    const int32_t shown = VirtualKeys_Add(10, 20, 30, 40, 'A') - 1;
    VirtualKeys_Add(100, 100, 10, 10, 'B');  // never shown: not drawn
    VirtualKeys_Table()[shown].flags |= kVirtualKeyVisible;
    const GRMatrix before = Matrix_Identity();
    GRMatrix view = before;
    view[12] = 7;  // whatever the frame left
    Graphics_SetMatrix(kMatrixView, view.data());
    GR_SetDepth(-300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_GuiSettings.width = c.guiWidth, g_GuiSettings.height = c.guiHeight;
        device.ClearLog();
        VirtualKeys_Draw();
        ASSERT_EQ(device.draws.size(), 1u);
        const RecordingDevice::DrawRecord& draw = device.draws[0];
        ASSERT_EQ(draw.count, 6);
        EXPECT_EQ(draw.type, kPrimTriangleList);
        const auto* v = reinterpret_cast<const VertexColour*>(draw.vertices.data());
        const float* m = draw.transforms.worldViewProj;
        // Clip space back to window pixels: x from -1 at the left, y from 1 at the top.
        auto windowX = [&](const VertexColour& p) { return (p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12] + 1) * 320; };
        auto windowY = [&](const VertexColour& p) { return (1 - (p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13])) * 240; };
        EXPECT_NEAR(windowX(v[0]), c.left, 1e-3);
        EXPECT_NEAR(windowY(v[0]), c.top, 1e-3);
        EXPECT_NEAR(windowX(v[2]), c.right, 1e-3);
        EXPECT_NEAR(windowY(v[2]), c.bottom, 1e-3);
        EXPECT_EQ(v[0].colour, 0xFFFFFFFFu);
        GRMatrix after{};
        Graphics_GetMatrix(kMatrixView, after.data());
        EXPECT_EQ(after, view);
        EXPECT_EQ(GR_GetDepth(), -300);
    }
    g_GuiSettings = GuiSettings{};
    GR_SetDepth(0);
    VertexBuilder_Reset();
    MatrixStore_Reset();
    Graphics_SetDevice(nullptr);
}

// The interaction built-ins by name over the host's wiring, in a game folder of their own.
class InteractionWiring : public ::testing::Test, protected BuiltinCaller {
protected:
    void SetUp() override {
        runtime.emplace(&clock);
        savedProvider = g_DialogProvider;
        savedServices = g_InteractionServices;
        savedGameFile = g_GameFilePath;
        g_GameFilePath = game.Dir() + "data.win";
        PlatformPaths_Reset();
        LoadSave_Reset();
        g_DialogProvider = DialogProvider{};
        InputHost_Install();
        Interaction_RegisterFunctions();
    }
    void TearDown() override {
        Release();
        g_GameFilePath = savedGameFile;
        LoadSave_Reset();
        PlatformPaths_Reset();
        g_DialogProvider = savedProvider;
        g_InteractionServices = savedServices;
        runtime.reset();
    }
    FakeClock clock;
    std::optional<test_support::RuntimeHarness> runtime;
    FunctionTableScope table_;
    platform_test::TempFolder game, elsewhere;
    DialogProvider savedProvider;
    InteractionServices savedServices;
    std::string savedGameFile;
};

std::string g_chosen;

// A path chosen in the open dialog can be read afterwards although it lies outside the game's
// folder, and one chosen in the save dialog written; a cancelled dialog allows nothing.
TEST_F(InteractionWiring, AChosenFileCanBeReadOrWrittenAfterwards) {
    g_chosen = elsewhere.Write("level.txt", "level");
    EXPECT_FALSE(LoadSave_BundleFileExists(g_chosen.c_str()));
    g_DialogProvider.openFile = [](const char*, const char*, const char*, const char*, std::string* path) {
        *path = g_chosen;
        return true;
    };
    EXPECT_EQ(Text("get_open_filename", {Str("Text|*.txt"), Str("")}), g_chosen);
    EXPECT_TRUE(LoadSave_BundleFileExists(g_chosen.c_str()));
    EXPECT_FALSE(FileAccessList_Allows(g_FileAccessWriteList, g_chosen));

    g_chosen = elsewhere.Dir() + "out.txt";
    g_DialogProvider.saveFile = [](const char*, const char*, const char*, const char*, const char*, std::string* path) {
        *path = g_chosen;
        return true;
    };
    EXPECT_EQ(Text("get_save_filename", {Str("Text|*.txt"), Str("")}), g_chosen);
    EXPECT_TRUE(FileAccessList_Allows(g_FileAccessWriteList, g_chosen));

    const std::string other = elsewhere.Write("other.txt", "x");
    g_DialogProvider.openFile = nullptr;  // cancelled
    EXPECT_EQ(Text("get_open_filename", {Str("Text|*.txt"), Str("")}), "");
    EXPECT_FALSE(LoadSave_BundleFileExists(other.c_str()));
}


// Whether a mapping file read by name added nothing to a database holding one mapping.
bool AddsNoMapping(const char* name) {
    Gamepad_AddMapping("held,Held,a:b1");
    return Gamepad_AddMappingsFromFile(name) == 0 && Gamepad_MappingsText() == "held,Held,platform:Windows,a:b1,\n";
}
// Whether a recording read by name loaded nothing.
bool PlaysNothing(const char* name) {
    InputPlayback_Load(name);
    return InputRecorder_FrameCount() == 0;
}

// The files read by name through the host's wiring (from the save area, in a fresh copy of this
// program under a limit on the address space): a mapping file or a recording past its bound
// under any name is refused before a byte of it is read, and a mapping file whose read runs out
// of memory adds nothing. Each is said in a line (the recorder's own line after it), and what was
// there before stays.
TEST(InputHostFilesReadByName, AFileTooLargeOrOutOfMemoryIsRefusedWithItsLine) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no address-space limit to set";
#else
    struct Case {
        const char* name;
        off_t size;       // a sparse file of NUL bytes of that size, or
        size_t mappings;  // a file of that many mappings of long names
        size_t limit;     // the room left in the address space once the file is written
        bool (*refused)(const char* name);
        const char* said;
    } cases[] = {
        {"pads.txt", off_t(512) << 20, 0, size_t(64) << 20, AddsNoMapping,
         "/qazo/pads.txt is 536870912 bytes, more than the 8388608 a controller mapping file can need: it is taken as a damaged "
         "controller mapping file\n"},
        {"gamecontrollerdb.txt", 0, 14000, size_t(4) << 20, AddsNoMapping,
         "gamecontrollerdb.txt: out of memory while reading its mappings: none of them is added\n"},
        {"rec.bin", (off_t(1) << 30) - 1, 0, size_t(64) << 20, PlaysNothing,
         "/qazo/rec.bin is 1073741823 bytes, more than the 268707987 a recording can need: it is taken as a damaged recording\n"
         "Unable to load file unable to playback input rec.bin\n"},
    };
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                platform_test::TempFolder game;
                platform_test::TempFolder save;
                const platform_test::ScopedEnv area("XDG_DATA_HOME", save.Path());
                const std::string saved = g_GameFilePath;
                g_GameFilePath = game.Dir() + "data.win";
                PlatformPaths_Reset();
                PlatformPaths_SetGameName("qazo");
                LoadSave_Reset();
                InputHost_Install();
                std::string text;
                for (size_t i = 0; i < c.mappings; ++i) text += std::to_string(i) + "," + std::string(400, 'n') + ",a:b0\n";
                const std::string path = save.Write(std::string("qazo/") + c.name, text);
                if (c.size > 0 && ::truncate(path.c_str(), c.size) != 0) std::_Exit(5);
                text = std::string();
                platform_test::ConsoleCapture console;
                test_support::LimitAddressSpace(c.limit);
                const bool refused = c.refused(c.name);
                const std::string said = console.Text();
                const size_t lines = size_t(std::count(c.said, c.said + std::strlen(c.said), '\n'));
                const bool told = said.size() >= std::strlen(c.said) &&
                                  said.compare(said.size() - std::strlen(c.said), std::string::npos, c.said) == 0 &&
                                  size_t(std::count(said.begin(), said.end(), '\n')) == lines;
                g_GameFilePath = saved;
                std::_Exit(refused && told ? 0 : refused ? 2 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
    GTEST_FLAG_SET(death_test_style, style);
#endif
}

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
