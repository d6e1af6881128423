// The system family through its registration: url_open with a recording opener (no system
// opener is ever reached here), the OS queries, the pause frame, the analytics checks, the
// display and GUI sizing over a fake window, the virtual-key handles, and the stub table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runner/ds/ds_core.h"
#include "runner/buffer/buffer_table.h"
#include "runner/ds/ds_map.h"
#include "runner/window/display_builtins.h"
#include "runner/host/display_host.h"
#include "runner/host/host_state.h"
#include "runner/host/input_host.h"
#include "runner/host/window_host.h"
#include "runner/graphics/recording/recording_device.h"
#include "runner/graphics/render_state_manager.h"
#include "runner/graphics/view_2d.h"
#include "runner/instance/variables/builtin_variables_init.h"
#include "runner/window/window.h"
#include "runner/window/os_queries.h"
#include "runner/file/platform_paths.h"
#include "runner/file/save_location.h"
#include "runner/host/system_builtins.h"
#include "runner/input/input_state.h"
#include "runner/input/virtual_keys.h"
#include "runner/platform/timing.h"
#include "runner/room/room_draw.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "tests/support/builtin_call.h"
#include "tests/support/platform_test_support.h"
#include "tests/support/runtime_harness.h"

namespace system_builtins_test {

std::vector<std::string> g_opened;
bool g_openerAnswer = true;

// The rows under test work through global service tables, so SetUp copies four of them and
// TearDown puts the copies back. Other globals, such as g_VariableServices, g_RoomDraw and
// g_GameFilePath, are not covered here: a test that changes one has to restore it itself.
class SystemBuiltins : public ::testing::Test, protected BuiltinCaller {
protected:
    void SetUp() override {
        runtime.emplace(&clock);
        savedOs_ = g_OsQueryServices;
        savedDisplay_ = g_DisplayServices;
        g_DisplayServices = DisplayServices{};  // what another test installed does not leak in
        savedKeys_ = g_VirtualKeyBuiltins;
        savedSystem_ = g_SystemServices;
        g_opened.clear();
        g_openerAnswer = true;
        // Only the opener is replaced. The other entries keep their values until a test sets them,
        // and they go back with the same saved copy.
        g_OsQueryServices.openUrl = [](const char* url, std::string* refusal) {
            g_opened.push_back(url);
            if (!g_openerAnswer) *refusal = "the stand-in refuses";
            return g_openerAnswer;
        };
        Display_ResetState();
        PauseEvent_Reset();
        // The rows land in the table that table_ opened when the fixture was constructed, which is
        // before SetUp runs.
        SystemFunctions_Register();
    }
    void TearDown() override {
        // The order matters: held results, buffers and data structures go first, while the runtime
        // still exists, and the runtime is reset last.
        Release();
        g_OsQueryServices = savedOs_;
        g_DisplayServices = savedDisplay_;
        g_VirtualKeyBuiltins = savedKeys_;
        g_SystemServices = savedSystem_;
        Display_ResetState();
        PauseEvent_Reset();
        Buffer_DestroyAll();
        // The tests that call os_get_info do not destroy the map it creates; it goes here.
        Ds_DestroyAll();
        runtime.reset();
    }
    // The harness is given this clock's address, so the clock is declared first: members are
    // destroyed in reverse order and the clock outlives it.
    FakeClock clock;
    std::optional<test_support::RuntimeHarness> runtime;
    FunctionTableScope table_;
    OsQueryServices savedOs_;
    DisplayServices savedDisplay_;
    VirtualKeyBuiltinServices savedKeys_;
    SystemServices savedSystem_;
};

// Follows url_open from argument to opener: the protocol check, the slash clean-up, then the
// opener's answer handed back to the script.
TEST_F(SystemBuiltins, UrlOpenChecksTheProtocolBeforeReachingTheOpener) {
    struct Case {
        const char* url;
        const char* error;   // "" for none
        const char* opened;  // null: nothing reaches the opener
    };
    // The scheme is matched without regard to case, yet the text reaches the opener in its own
    // case. The row with backslashes holds two of them in memory; they become slashes and each run
    // shrinks to one. A drive letter as in "C:/" counts as no protocol, so it gets the same
    // message as a bare file name, while "-x:" is taken as a protocol and refused as unsupported.
    const Case cases[] = {
        {"https://example.com/a", "", "https://example.com/a"},
        {"HTTP://example.com/b", "", "HTTP://example.com/b"},
        // Only web addresses reach the desktop's opener: another scheme could start any program.
        {"mailto:someone@example.com", "Requested URI protocol is not supported.", nullptr},
        {"steam://run/1", "Requested URI protocol is not supported.", nullptr},
        {"-x:--help", "Requested URI protocol is not supported.", nullptr},
        {"https://example.com\\\\path//to", "", "https://example.com/path/to"},
        {"JavaScript:alert(1)", "Requested URI protocol is not supported.", nullptr},
        {"jAvAsCrIpT:x", "Requested URI protocol is not supported.", nullptr},
        {"FILE:/etc/passwd", "Requested URI protocol is not supported.", nullptr},
        {"C:/Windows/notepad.exe",
         "Protocol missing from URL. Should start with http, https, mailto etc or reference a saved or included file.",
         nullptr},
        {"no_such_file.txt",
         "Protocol missing from URL. Should start with http, https, mailto etc or reference a saved or included file.",
         nullptr},
    };
    for (const Case& c : cases) {
        // Emptied for each row, so an address recorded by an earlier row cannot pass for this
        // one's.
        g_opened.clear();
        EXPECT_EQ(Error("url_open", {Str(c.url)}), c.error) << c.url;
        if (c.opened) {
            // An ASSERT, since the next line indexes the first element.
            ASSERT_EQ(g_opened.size(), 1u) << c.url;
            EXPECT_EQ(g_opened[0], c.opened);
        } else {
            EXPECT_TRUE(g_opened.empty()) << c.url;
        }
    }
    // The result is the opener's own answer as a number: 1 when it accepts, 0 when it refuses.
    EXPECT_EQ(Call("url_open", {Str("https://a.b")}).real, 1.0);
    g_openerAnswer = false;
    EXPECT_EQ(Call("url_open", {Str("https://a.b")}).real, 0.0);
    // The _ext and _full forms open their first argument alone.
    g_openerAnswer = true;
    g_opened.clear();
    EXPECT_EQ(Call("url_open_full", {Str("https://x.y"), Str("_blank"), Str("opts")}).real, 1.0);
    EXPECT_EQ(g_opened, std::vector<std::string>{"https://x.y"});
    EXPECT_EQ(Error("url_open", {}), "Illegal argument count");
    EXPECT_EQ(Error("url_open_ext", {}), "Illegal argument count");
    EXPECT_EQ(Error("url_open", {Num(3)}), "Illegal argument type");
    EXPECT_STREQ(Call("url_get_domain", {Num(0)}).str->text, "localhost");
}

// A name without a protocol is looked up as a file. This one exists in the bundle folder, so it is
// opened, where "no_such_file.txt" in the test above ends in an error.
TEST_F(SystemBuiltins, UrlOpenOfAnIncludedFileOpensItsBundlePath) {
    platform_test::TempFolder temp;
    // Points the user data folder into the temporary one, so the real one plays no part in the
    // lookup.
    platform_test::ScopedEnv xdg{"XDG_DATA_HOME", temp.Dir() + "xdg"};
    const std::string bundle = temp.Dir() + "bundle/";
    std::filesystem::create_directories(bundle);
    // The unnamed stream closes at the end of this statement, so the file is complete on disk
    // before url_open looks for it.
    std::ofstream(bundle + "manual.html") << "x";
    g_GameFilePath = bundle + "data.win";
    PlatformPaths_Reset();
    PlatformPaths_SetGameName("demo");
    LoadSave_Reset();
    LoadSave_SetCurrentDirectory(bundle);
    EXPECT_EQ(Call("url_open", {Str("manual.html")}).real, 1.0);
    ASSERT_EQ(g_opened.size(), 1u);
    EXPECT_EQ(g_opened[0], "file:/" + bundle + "manual.html");
    // The fixture does not restore these paths. They are reset here because they name a folder
    // that goes away with temp.
    LoadSave_Reset();
    g_GameFilePath.clear();
    PlatformPaths_Reset();
}

TEST_F(SystemBuiltins, UrlNormalisingKeepsOnlyTheSchemeSlashes) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://a.com//b///c", "https://a.com/b/c"},
        {"https:\\\\a.com\\b\\\\c", "https://a.com/b/c"},
        {"https:///a", "https://a"},
        {"//share//x", "/share/x"},
        {"mailto:x@y", "mailto:x@y"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(OpenURL_Normalise(in), out) << in;
}

TEST_F(SystemBuiltins, OsQueries) {
    // Only LANG has a value, so the lookup has to get past null answers for the other names.
    // "pt_BR.UTF-8" is then split at the underscore and cut at the dot, giving "pt" and "BR".
    g_OsQueryServices.environment = [](const char* name) -> const char* {
        return std::string(name) == "LANG" ? "pt_BR.UTF-8" : nullptr;
    };
    EXPECT_STREQ(Call("os_get_language", {}).str->text, "pt");
    EXPECT_STREQ(Call("os_get_region", {}).str->text, "BR");
    // "C" has no language or region part, so both answers are empty text rather than an error.
    g_OsQueryServices.environment = [](const char*) -> const char* { return "C"; };
    EXPECT_STREQ(Call("os_get_language", {}).str->text, "");
    EXPECT_STREQ(Call("os_get_region", {}).str->text, "");

    EXPECT_EQ(Call("code_is_compiled", {}).real, 1.0);
    EXPECT_EQ(Call("os_request_permission", {Str("camera")}).real, 0.0);
    clock.Set(1234567);
    // Compared with Timing_Time instead of a literal: both sides must read the same fake clock.
    EXPECT_EQ(Call("get_timer", {}).real, double(Timing_Time()));
    EXPECT_EQ(Call("display_get_dpi_x", {}).real, 96.0);
    // Only the vertical entry is set, which shows that the two axes have separate sources.
    g_OsQueryServices.dpiY = [] { return 144.0; };
    EXPECT_EQ(Call("display_get_dpi_y", {}).real, 144.0);

    g_OsQueryServices.networkConnected = [] { return true; };
    // Modes 0 to 3 are accepted, and so is leaving the argument out. 7 is outside the range and
    // raises an error whose text ends in a newline.
    for (double mode : {0.0, 1.0, 2.0, 3.0}) EXPECT_EQ(Call("os_is_network_connected", {Num(mode)}).real, 1.0);
    EXPECT_EQ(Call("os_is_network_connected", {}).real, 1.0);
    EXPECT_EQ(Error("os_is_network_connected", {Num(7)}),
              "os_is_network_connected called with unsupported attempt_connection parameter (7)\n");
}

// Over the host's wiring the queries answer what the system tells: the locale from the process
// environment, the DPI from the window's back end (96 when it cannot tell).
TEST_F(SystemBuiltins, TheHostsAnswersComeFromTheSystem) {
    g_OsQueryServices = OsQueryServices{};
    WindowHost_InstallOsQueries();
    const char* saved = std::getenv("LC_ALL");
    // Copied into a string because the pointer from getenv may stop being valid once setenv
    // changes the variable.
    const std::string savedText = saved ? saved : "";
    // LC_ALL takes precedence over the other locale variables, so the machine's own LANG cannot
    // alter the result.
    setenv("LC_ALL", "de_AT.UTF-8", 1);
    EXPECT_EQ(Text("os_get_language", {}), "de");
    EXPECT_EQ(Text("os_get_region", {}), "AT");
    if (saved) setenv("LC_ALL", savedText.c_str(), 1);
    else unsetenv("LC_ALL");

    // Static, because the window code keeps a pointer to it until Window_SetBackend(nullptr) at
    // the end.
    static WindowBackend backend{"dpi"};
    backend.displayDpi = [](float* x, float* y) {
        *x = 144, *y = 120;
        return true;
    };
    // There are two ways to reach the fallback of 96: no back end at all, as here, and a back end
    // whose displayDpi returns false, as further down.
    Window_SetBackend(nullptr);
    EXPECT_EQ(Number("display_get_dpi_x", {}), 96.0);
    Window_SetBackend(&backend);
    EXPECT_EQ(Number("display_get_dpi_x", {}), 144.0);
    EXPECT_EQ(Number("display_get_dpi_y", {}), 120.0);
    backend.displayDpi = [](float*, float*) { return false; };
    EXPECT_EQ(Number("display_get_dpi_y", {}), 96.0);
    Window_SetBackend(nullptr);
}

// display_aa, browser_width and browser_height read the device and its back buffer; a write to
// a view's geometry marks every render state to be sent again.
TEST_F(SystemBuiltins, TheGraphicsVariablesReadTheDevice) {
    // Saved by hand, since the fixture does not cover g_VariableServices.
    const VariableServices saved = g_VariableServices;
    SystemFunctions_Install();
    RecordingDevice device;
    // The capability bits come back unchanged as display_aa: 2 | 4 reads as 6.
    device.multisampleCaps = 2 | 4;
    Graphics_SetDevice(&device);
    Graphics_SetBackBufferSize(800, 600);
    EXPECT_EQ(g_VariableServices.displayAA(), 6);
    EXPECT_EQ(g_VariableServices.browserWidth(), 800);
    EXPECT_EQ(g_VariableServices.browserHeight(), 600);
    RenderStateManager::Reset();
    // Whatever the reset left pending is applied first, so that the dirty bits checked below come
    // from markRenderStateDirty.
    RenderStateManager::ApplyDirty();
    g_VariableServices.markRenderStateDirty();
    EXPECT_NE(RenderStateManager::AnyDirty(), 0u);
    // The device is a local, so the graphics code must let go of it before the test returns.
    // Without a device display_aa is 0.
    Graphics_SetDevice(nullptr);
    EXPECT_EQ(g_VariableServices.displayAA(), 0);
    Graphics_SetBackBufferSize(0, 0);
    RenderStateManager::Reset();
    g_VariableServices = saved;
}

TEST_F(SystemBuiltins, MachineIdentifierIsADigestNeverTheIdItself) {
    platform_test::TempFolder temp;
    // machineIdFile holds a bare character pointer, so the path lives in a named string that lasts
    // through the calls. The same goes for the missing path below.
    const std::string file = temp.Dir() + "machine-id";
    std::ofstream(file) << "0123456789abcdef0123456789abcdef\n";
    g_OsQueryServices.machineIdFile = file.c_str();
    const std::string udid = OS_GetMachineGuid();
    EXPECT_EQ(udid.size(), 40u);
    // Looks for half of the id, so a digest text that carried even that much of it would fail.
    EXPECT_EQ(udid.find("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(OS_GetMachineGuid(), udid);  // stable
    const std::string missing = temp.Dir() + "none";
    g_OsQueryServices.machineIdFile = missing.c_str();
    // A file that cannot be read gives this fixed text, not an empty string.
    EXPECT_EQ(OS_GetMachineGuid(), "NOT SUPPORTED");

    g_OsQueryServices.machineIdFile = file.c_str();
    // The script gets the map as a number, its handle, which has to be turned back into an integer
    // for the lookup.
    const int32_t map = int32_t(Call("os_get_info", {}).real);
    CDS_Map* info = DsMap_Get(map);
    ASSERT_NE(info, nullptr);
    // These keys must be present even though no adapter entry is installed; only their presence is
    // checked here, so scripts can read them on any machine.
    for (const char* key : {"video_adapter_description", "video_adapter_vendorid", "video_adapter_deviceid",
                            "video_adapter_subsysid", "video_adapter_revision", "video_adapter_dedicatedvideomemory",
                            "video_adapter_dedicatedsystemmemory", "video_adapter_sharedsystemmemory",
                            "video_d3d11_device", "video_d3d11_context", "video_d3d11_swapchain", "udid", "is64bit"}) {
        // The key value owns its string, so each one is freed after the lookup.
        RValue k;
        RValue_InitString(&k, key);
        EXPECT_NE(info->Find(k), nullptr) << key;
        k.Free();
    }
    RValue k;
    RValue_InitString(&k, "is64bit");
    EXPECT_EQ(info->Find(k)->value.real, 1.0);
    k.Free();
}

// The threshold includes one half itself: 0.5 switches release mode on and 0.49 does not.
TEST_F(SystemBuiltins, ReleaseModeTurnsTheChecksOffAboveOneHalf) {
    const SystemServices saved = g_SystemServices;
    // Static so that the lambda can use it without a capture, and cleared because it outlives a
    // single run of the test.
    static std::vector<bool> modes;
    modes.clear();
    g_SystemServices.setReleaseMode = [](bool release) { modes.push_back(release); };
    for (double flag : {1.0, 0.0, 0.5, 0.49}) Call("zvs_release_mode", {Num(flag)});
    EXPECT_EQ(modes, (std::vector<bool>{true, false, true, false}));
    g_SystemServices = saved;
}

// A request only waits. The next update turns it into the paused frame, and the update after that
// ends it, so a script polling once a frame sees 1 a single time.
TEST_F(SystemBuiltins, PauseNoticeMakesExactlyOnePausedFrame) {
    EXPECT_EQ(Call("os_is_paused", {}).real, 0.0);
    PauseEvent_Request();
    EXPECT_EQ(Call("os_is_paused", {}).real, 0.0);  // until the frame's input phase
    PauseEvent_Update();
    EXPECT_EQ(Call("os_is_paused", {}).real, 1.0);
    PauseEvent_Update();
    EXPECT_EQ(Call("os_is_paused", {}).real, 0.0);
}

// The first argument names the event and the pairs start at the second. A trailing value without a
// partner, "odd" here, is ignored, while a pair with text as its value or a number as its key is
// refused.
TEST_F(SystemBuiltins, AnalyticsPairsMustBeTextAndNumber) {
    EXPECT_EQ(Error("analytics_event_ext", {Str("level"), Str("score"), Num(3), Str("odd")}), "");
    EXPECT_EQ(Error("analytics_event_ext", {Str("level"), Str("score"), Str("high")}),
              "malformed analytics parameter must be string, number pair");
    EXPECT_EQ(Error("analytics_event_ext", {Str("level"), Num(1), Num(2)}),
              "malformed analytics parameter must be string, number pair");
    EXPECT_EQ(Error("analytics_event", {Str("start")}), "");
}

// The rows are called without arguments and still answer, so a stub does not check its argument
// count. The answers are not all 0: xboxone_get_user_count gives -1.
TEST_F(SystemBuiltins, StubTableAnswers) {
    const std::pair<const char*, double> cases[] = {
        {"achievement_post", 0},      {"push_local_notification", 0}, {"winphone_tile_cycle_images", 0},
        {"extension_stubfunc_real", 0}, {"xboxone_get_user_count", -1}, {"os_lock_orientation", 0},
        {"os_set_orientation_lock", 0}, {"device_get_tilt_x", 0},       {"device_get_tilt_z", 0},
        {"device_is_keypad_open", 0},   {"Qazo_IsKeypadOpen", 0},       {"video_get_format", 0},
    };
    for (const auto& [name, answer] : cases) EXPECT_EQ(Call(name, {}).real, answer) << name;
    EXPECT_STREQ(Call("extension_stubfunc_string", {}).str->text, "");
}

TEST_F(SystemBuiltins, RowsKeepTheirOrder) {
    // A new table, so that indices count from 0 again; the fixture has already registered the same
    // rows in its own.
    FunctionTableScope fresh;
    SystemFunctions_Register();
    int32_t first = -1, second = -1;
    Function_Find("virtual_key_add", &first);
    Function_Find("video_get_volume", &second);
    EXPECT_EQ(first, 0);
    EXPECT_LT(first, second);
}

int32_t g_windowW = 1920, g_windowH = 1080, g_surfaceW = 1280, g_surfaceH = 720;

// The GUI size has an order of sources: maximise takes the window divided by the scale, then a set
// size counts, then the surface, and last the window.
TEST_F(SystemBuiltins, GuiSizeFollowsSurfaceWindowAndScale) {
    g_DisplayServices.windowWidth = [] { return g_windowW; };
    g_DisplayServices.windowHeight = [] { return g_windowH; };
    g_DisplayServices.surfaceSize = [](int32_t* w, int32_t* h) {
        *w = g_surfaceW;
        *h = g_surfaceH;
        return true;
    };
    int updates = 0;
    // The lambda has no capture, so it reaches the local count through this static pointer.
    static int* counter;
    counter = &updates;
    g_DisplayServices.updateGuiBounds = [] { ++*counter; };
    EXPECT_EQ(Call("display_get_gui_width", {}).real, 1280.0);
    EXPECT_EQ(Call("display_set_gui_size", {Num(640), Num(360)}).real, 0.0);
    EXPECT_EQ(Call("display_get_gui_width", {}).real, 640.0);
    EXPECT_EQ(Call("display_get_gui_height", {}).real, 360.0);
    // Maximise overrides the 640 by 360 set before: 1920 / 2 = 960 and 1080 / 2 = 540.
    Call("display_set_gui_maximise", {Num(2), Num(2)});
    EXPECT_EQ(Call("display_get_gui_width", {}).real, 960.0);  // half the window
    EXPECT_EQ(Call("display_get_gui_height", {}).real, 540.0);
    // A scale of -1 resets to 1, so the GUI is as wide as the window.
    Call("display_set_gui_maximize", {Num(-1), Num(-1)});
    EXPECT_EQ(g_GuiSettings.xScale, 1.0f);
    EXPECT_EQ(Call("display_get_gui_width", {}).real, 1920.0);
    // The third and fourth arguments are the offsets. The height is 1080 / 4 = 270.
    Call("display_set_gui_maximise", {Num(0), Num(4), Num(10), Num(20)});
    EXPECT_EQ(Call("display_get_gui_width", {}).real, 1920.0);  // a scale of 0 counts as 1
    EXPECT_EQ(Call("display_get_gui_height", {}).real, 270.0);
    EXPECT_EQ(g_GuiSettings.xOffset, 10.0f);
    // One update for each of the four calls that set something; reading the size causes none.
    EXPECT_EQ(updates, 4);
    // No surface and no maximise: the window.
    g_DisplayServices.surfaceSize = nullptr;
    // -1 for both drops the set size and the maximise, which leaves the window as the only source.
    Call("display_set_gui_size", {Num(-1), Num(-1)});
    EXPECT_EQ(Call("display_get_gui_width", {}).real, 1920.0);
}

TEST_F(SystemBuiltins, MousePositionsInGuiSpace) {
    g_DisplayServices.rawMouseX = [](int32_t device) { return device * 10 + 5; };
    g_DisplayServices.rawMouseY = [](int32_t device) { return device * 100 + 7; };
    // Entries 0 and 5 scale x and y, and entry 12 shifts x by 3.
    const float half[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 3, 0, 0, 1};
    Display_SetWindowToGui(half);
    EXPECT_EQ(Call("device_mouse_x_to_gui", {Num(1)}).real, 10.0);  // floor(15 * 0.5 + 3)
    EXPECT_EQ(Call("device_mouse_y_to_gui", {Num(1)}).real, 53.0);  // floor(107 * 0.5)
    EXPECT_EQ(Call("device_mouse_raw_x", {Num(10)}).real, 105.0);
    // The raw rows accept device 10 (10 * 10 + 5 = 105), but the GUI rows do not and answer
    // undefined.
    EXPECT_EQ(Call("device_mouse_x_to_gui", {Num(10)}).Kind(), uint32_t(VALUE_UNDEFINED));
    EXPECT_EQ(Call("device_mouse_raw_y", {Num(11)}).real, 0.0);
    EXPECT_EQ(Call("device_mouse_raw_x", {Num(-1)}).real, 0.0);
}

TEST_F(SystemBuiltins, ApplicationSurfaceSwitches) {
    g_DisplayServices.surfaceSize = [](int32_t* w, int32_t* h) {
        *w = 800;
        *h = 600;
        return true;
    };
    g_DisplayServices.surfaceRect = [](float out[4]) {
        out[0] = 10;
        out[1] = 20;
        out[2] = 810;
        out[3] = 620;
    };
    EXPECT_EQ(Call("application_surface_is_enabled", {}).real, 1.0);
    Call("application_surface_enable", {Num(0)});
    EXPECT_EQ(Call("application_surface_is_enabled", {}).real, 0.0);
    // Switching the surface off keeps the size it had, read through surfaceSize.
    EXPECT_EQ(g_AppSurface.rememberedWidth, 800);
    // Switches round at one half, so 0.4 means off.
    Call("application_surface_draw_enable", {Num(0.4)});
    EXPECT_FALSE(g_AppSurface.drawEnabled);
    // The four numbers are the left, top, right and bottom edges, not a position and a size.
    EXPECT_EQ(Numbers(Call("application_get_position", {})), (std::vector<double>{10, 20, 810, 620}));
    // With no hasFocus entry the answer is 0.
    EXPECT_EQ(Call("window_has_focus", {}).real, 0.0);
    g_DisplayServices.hasFocus = [] { return true; };
    EXPECT_EQ(Call("window_has_focus", {}).real, 1.0);
}

TEST_F(SystemBuiltins, WindowPixelsMapToTheGuiDrawnOverTheSurface) {
    // Each case maps window pixels to GUI points through the computed inverse.
    struct Case {
        const char* what;
        GuiSettings gui;
        GuiTransformInputs in;
        std::vector<std::pair<std::pair<float, float>, std::pair<float, float>>> points;  // window -> GUI
    };
    // The rectangle is given by its two corners in window pixels, which is where the surface is
    // shown.
    auto inputs = [](int32_t ww, int32_t wh, bool surface, int32_t sw, int32_t sh, float x1, float y1, float x2, float y2) {
        GuiTransformInputs in;
        in.windowWidth = ww, in.windowHeight = wh, in.surface = surface, in.surfaceWidth = sw, in.surfaceHeight = sh;
        in.rect[0] = x1, in.rect[1] = y1, in.rect[2] = x2, in.rect[3] = y2;
        return in;
    };
    GuiSettings sized;
    sized.width = 640, sized.height = 360;
    GuiSettings maximised;
    maximised.maximise = true, maximised.xScale = 2, maximised.yScale = 4, maximised.xOffset = 10, maximised.yOffset = 20;
    GuiSettings maximisedPlain;
    maximisedPlain.maximise = true;
    // With a GUI size of 0 by 0 the window point comes back unchanged, and nothing is divided by
    // zero.
    GuiSettings empty;
    empty.width = 0, empty.height = 0;
    GuiSettings zeroScale = maximisedPlain;
    zeroScale.xScale = 0, zeroScale.yScale = 0;
    // The letterboxed surface is 400 wide and shown from 100 to 900, so x = 900 gives (900 - 100)
    // * 400 / 800 = 400. A point in the left bar is not clamped: x = 0 gives -50. Maximised, the
    // offset comes off before the scale divides: (30 - 10) / 2 = 10 and (60 - 20) / 4 = 10.
    const Case cases[] = {
        {"surface filling the window", GuiSettings{}, inputs(1920, 1080, true, 1280, 720, 0, 0, 1920, 1080),
         {{{0, 0}, {0, 0}}, {{960, 540}, {640, 360}}, {{1920, 1080}, {1280, 720}}}},
        {"letterboxed surface", GuiSettings{}, inputs(1000, 600, true, 400, 300, 100, 0, 900, 600),
         {{{100, 0}, {0, 0}}, {{900, 600}, {400, 300}}, {{0, 0}, {-50, 0}}}},
        {"set GUI size", sized, inputs(1920, 1080, true, 1280, 720, 0, 0, 1920, 1080),
         {{{1920, 1080}, {640, 360}}, {{960, 540}, {320, 180}}}},
        {"no surface: the window's size", GuiSettings{}, inputs(800, 600, false, 0, 0, 0, 0, 800, 600),
         {{{400, 300}, {400, 300}}}},
        {"maximised with scales and offsets", maximised, inputs(800, 600, true, 320, 240, 0, 0, 800, 600),
         {{{10, 20}, {0, 0}}, {{30, 60}, {10, 10}}}},
        {"maximised without offsets", maximisedPlain, inputs(800, 600, true, 320, 240, 0, 0, 800, 600),
         {{{0, 0}, {0, 0}}, {{800, 600}, {800, 600}}}},
        {"zero sizes and scales count as 1", empty, inputs(800, 600, true, 320, 240, 0, 0, 800, 600),
         {{{400, 300}, {400, 300}}}},
        {"zero maximise scales count as 1", zeroScale, inputs(800, 600, true, 320, 240, 0, 0, 800, 600),
         {{{5, 7}, {5, 7}}}},
    };
    for (const Case& c : cases) {
        const GuiTransform t = Display_ComputeGuiTransform(c.gui, c.in);
        // AppSurface_WindowToGame reads the matrix stored here, so it must be set before the
        // points of each case are mapped.
        Display_SetWindowToGui(t.windowToGui);
        for (const auto& [window, gui] : c.points) {
            float x, y;
            AppSurface_WindowToGame(window.first, window.second, &x, &y);
            EXPECT_FLOAT_EQ(x, gui.first) << c.what << " at " << window.first;
            EXPECT_FLOAT_EQ(y, gui.second) << c.what << " at " << window.second;
        }
    }
}

TEST_F(SystemBuiltins, DisplayRowsReadTheRoomDrawing) {
    // The rows write through to g_RoomDraw, which the fixture does not restore; the last line puts
    // it back.
    const RoomDrawState savedRoom = g_RoomDraw;
    g_DisplayServices = DisplayServices{};
    // The copy's rectangle needs a graphics device; an entry filled before the install stays.
    g_DisplayServices.surfaceRect = [](float out[4]) {
        out[0] = 100, out[1] = 0, out[2] = 900, out[3] = 600;  // letterboxed
    };
    DisplayHost_Install();
    // Window and mouse are replaced after the install, but the surface size is left to the host's
    // entry, which reads g_RoomDraw.
    g_DisplayServices.windowWidth = [] { return 1000; };
    g_DisplayServices.windowHeight = [] { return 600; };
    g_DisplayServices.rawMouseX = [](int32_t) { return 500; };
    g_DisplayServices.rawMouseY = [](int32_t) { return 600; };
    g_RoomDraw.appSurfaceInUse = true;
    g_RoomDraw.appSurfaceWidth = 400, g_RoomDraw.appSurfaceHeight = 300;
    EXPECT_EQ(Call("display_get_gui_width", {}).real, 400.0);
    // The mouse at the window's bottom centre is the GUI's bottom centre.
    EXPECT_EQ(Call("device_mouse_x_to_gui", {Num(0)}).real, 200.0);
    // The surface is shown from x = 100 to 900, so the mouse at 500 gives (500 - 100) * 400 / 800
    // = 200, and 600 * 300 / 600 = 300.
    EXPECT_EQ(Call("device_mouse_y_to_gui", {Num(0)}).real, 300.0);
    Call("display_set_gui_size", {Num(800), Num(600)});
    // The GUI is now as wide as the shown rectangle, so only the left bar is taken off: 500 - 100
    // = 400.
    EXPECT_EQ(Call("device_mouse_x_to_gui", {Num(0)}).real, 400.0);

    // Changes the room's request flag and remembers the 400 pixel width taken from the room
    // drawing.
    Call("application_surface_enable", {Num(0)});
    EXPECT_FALSE(g_RoomDraw.appSurfaceRequested);
    EXPECT_EQ(g_AppSurface.rememberedWidth, 400);
    Call("application_surface_draw_enable", {Num(0)});
    EXPECT_FALSE(g_RoomDraw.drawAppSurface);
    // Without a surface in use, the GUI follows the window.
    g_RoomDraw.appSurfaceInUse = false;
    Call("display_set_gui_size", {Num(-1), Num(-1)});
    EXPECT_EQ(Call("display_get_gui_width", {}).real, 1000.0);
    g_RoomDraw = savedRoom;
}

TEST_F(SystemBuiltins, OsInfoCarriesTheAdapterTheGraphicsDescribe) {
    // Fills only some fields. The device id is left alone and has to show up in the map as 0.
    g_DisplayServices.adapterInfo = [](DisplayAdapterInfo* out) {
        out->description = "Soft renderer 4.5";
        out->vendorId = 0x1af4;
        out->sharedSystemMemory = 512;
        return true;
    };
    const int32_t map = int32_t(Call("os_get_info", {}).real);
    CDS_Map* info = DsMap_Get(map);
    ASSERT_NE(info, nullptr);
    // The key can be freed before returning, because the node belongs to the map and not to the
    // key.
    auto value = [&](const char* key) {
        RValue k;
        RValue_InitString(&k, key);
        DsMapNode* n = info->Find(k);
        k.Free();
        return n;
    };
    ASSERT_NE(value("video_adapter_description"), nullptr);
    EXPECT_STREQ(RValue_StringText(value("video_adapter_description")->value), "Soft renderer 4.5");
    EXPECT_EQ(value("video_adapter_vendorid")->value.real, double(0x1af4));
    EXPECT_EQ(value("video_adapter_sharedsystemmemory")->value.real, 512.0);
    EXPECT_EQ(value("video_adapter_deviceid")->value.real, 0.0);
}

// The calls in the order they arrive, as text, so a single comparison checks order and arguments
// together.
std::vector<std::string> g_keyCalls;

TEST_F(SystemBuiltins, VirtualKeyHandlesAreIndexPlusOne) {
    // No input module: no table to take an entry from.
    EXPECT_EQ(Call("virtual_key_add", {Num(0), Num(0), Num(10), Num(10), Num(65)}).real, -1.0);
    g_keyCalls.clear();
    // Returns index 0, which the script must see as handle 1.
    g_VirtualKeyBuiltins.add = [](float x, float, float w, float, int32_t key) {
        g_keyCalls.push_back("add " + std::to_string(int(x)) + " " + std::to_string(int(w)) + " " + std::to_string(key));
        return 0;
    };
    g_VirtualKeyBuiltins.setShown = [](int32_t index, bool shown) {
        g_keyCalls.push_back((shown ? "show " : "hide ") + std::to_string(index));
    };
    g_VirtualKeyBuiltins.remove = [](int32_t index) { g_keyCalls.push_back("remove " + std::to_string(index)); };
    EXPECT_EQ(Call("virtual_key_add", {Num(5), Num(6), Num(30), Num(40), Num(65)}).real, 1.0);
    Call("virtual_key_show", {Num(1)});
    // 128 is the highest valid handle and becomes index 127; 129, 0 and -3 are refused below.
    Call("virtual_key_hide", {Num(128)});
    Call("virtual_key_delete", {Num(1)});
    EXPECT_EQ(g_keyCalls, (std::vector<std::string>{"add 5 30 65", "show 0", "hide 127", "remove 0"}));
    for (double handle : {0.0, 129.0, -3.0})
        for (const char* name : {"virtual_key_delete", "virtual_key_show", "virtual_key_hide"})
            EXPECT_EQ(Error(name, {Num(handle)}), "Illegal virtual key handle") << name << " " << handle;
}

TEST_F(SystemBuiltins, VirtualKeysAndRawMouseReachTheInputState) {
    // The table has to exist before a key is added; without one virtual_key_add answers -1.
    VirtualKeys_Init();
    InputHost_InstallSystemRows();
    EXPECT_EQ(Call("virtual_key_add", {Num(5), Num(6), Num(30), Num(40), Num(65)}).real, 1.0);
    EXPECT_EQ(Call("virtual_key_add", {Num(0), Num(0), Num(8), Num(8), Num(66)}).real, 2.0);
    // A reference into the table, so the checks below see each change at once. It must not be used
    // after VirtualKeys_Shutdown.
    const VirtualKey& first = VirtualKeys_Table()[0];
    EXPECT_EQ(first.key, 65);
    // The script gives a position and a size, but the table stores corners: 5 + 30 = 35 and 6 + 40
    // = 46.
    EXPECT_EQ((std::vector<int32_t>{first.x1, first.y1, first.x2, first.y2}), (std::vector<int32_t>{5, 6, 35, 46}));
    Call("virtual_key_show", {Num(1)});
    EXPECT_EQ(first.flags, kVirtualKeyInUse | kVirtualKeyVisible);
    Call("virtual_key_hide", {Num(1)});
    // Hiding removes only the visible flag; the entry stays taken and can be shown again.
    EXPECT_EQ(first.flags, kVirtualKeyInUse);
    Call("virtual_key_delete", {Num(1)});
    Call("virtual_key_show", {Num(1)});  // a deleted key stays hidden
    EXPECT_EQ(first.flags, 0);
    // The freed entry is taken again first.
    EXPECT_EQ(Call("virtual_key_add", {Num(1), Num(1), Num(2), Num(2), Num(67)}).real, 1.0);
    VirtualKeys_Shutdown();

    // The raw mouse of each device is the input state's; the rows' last device has none.
    g_IOState.deviceX[2] = 17;
    g_IOState.deviceY[2] = 23;
    EXPECT_EQ(Call("device_mouse_raw_x", {Num(2)}).real, 17.0);
    EXPECT_EQ(Call("device_mouse_raw_y", {Num(2)}).real, 23.0);
    EXPECT_EQ(Call("device_mouse_raw_x", {Num(10)}).real, 0.0);
    // Cleared by hand, as the fixture does not restore g_IOState.
    g_IOState.deviceX[2] = g_IOState.deviceY[2] = 0;
}

}  // namespace system_builtins_test
