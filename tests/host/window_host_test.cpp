// What the host connects the window and the graphics to: a closed window ends the game, surfaces
// go with the device's objects, and PNG files go through the save area, where a write killed at
// any moment leaves the old file or the new one under the name, never a torn one.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "runner/file/file_areas.h"
#include "runner/graphics/device_frame.h"
#include "runner/graphics/image_decode.h"
#include "runner/graphics/png_write.h"
#include "runner/graphics/recording/recording_device.h"
#include "runner/graphics/render_target.h"
#include "runner/graphics/surface.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/view_table.h"
#include "runner/host/host_state.h"
#include "runner/host/host_probe.h"
#include "runner/host/main_loop.h"
#include "runner/host/window_host.h"
#include "runner/room/camera.h"
#include "runner/window/null/null_window.h"
#include "runner/window/window.h"
#include "tests/support/platform_test_support.h"

namespace window_host_test {

std::string g_area;

std::vector<uint8_t> Picture(int size, uint8_t seed) {
    std::vector<uint8_t> pixels(size_t(size) * size * 4);
    // Noise, so the file is large and slow to compress.
    uint32_t state = seed * 2654435761u + 1;
    for (uint8_t& p : pixels) {
        state = state * 1664525u + 1013904223u;
        p = uint8_t(state >> 24);
    }
    return pixels;
}

std::vector<uint8_t> DecodeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    int32_t w = 0, h = 0;
    std::unique_ptr<uint8_t, void (*)(uint8_t*)> pixels(PNG_Decode(bytes.data(), uint32_t(bytes.size()), &w, &h),
                                                        Image_FreePixels);
    if (!pixels) return {};
    return std::vector<uint8_t>(pixels.get(), pixels.get() + size_t(w) * size_t(h) * 4);
}

class WindowHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_area = (std::filesystem::temp_directory_path() / ("window_host_" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(g_area);
        saved_ = g_FileAreas;
        g_FileAreas.savePath = [](std::string& out, const char* name) {
            out = std::string(name).find("..") == std::string::npos ? g_area + "/" + name : "";
            return 0;
        };
        WindowHost_Install();
    }
    void TearDown() override {
        g_FileAreas = saved_;
        g_HostProbe = HostProbe{};
        Surface_Reset();
        g_PngWriteServices = PngWriteServices{};
        g_SurfaceServices = SurfaceServices{};
        g_ViewTableServices = ViewTableServices{};
        g_WindowServices = WindowServices{};
        std::filesystem::remove_all(g_area);
    }
    FileAreaServices saved_;
};

TEST_F(WindowHostTest, SurfacesGoWithAResizeAndANewDevice) {
    // The frame's resize step runs once, however often start-up installs.
    static int32_t resizes = 0;
    g_HostProbe.frameStep = [](const char* step) { resizes += std::string(step) == "ResizeFinal"; };
    WindowHost_Install();
    WindowHost_Install();
    Surface_Create(4, 4, -1, 6);
    Run_ApplyResize();
    EXPECT_EQ(resizes, 1);
    EXPECT_FALSE(Surface_Exists(0));
    // The device's objects released before it is made again take the surfaces with them, the
    // application surface too; the next frame's room drawing makes that one again.
    const int32_t s = Surface_Create(4, 4, -1, 6);
    ASSERT_EQ(Surface_EnsureApplicationSurface(8, 8), s + 1);
    GR_D3D_ReleaseDeviceObjects();
    EXPECT_FALSE(Surface_Exists(s));
    EXPECT_FALSE(Surface_Exists(s + 1));
    EXPECT_EQ(Surface_ApplicationSurface(), kNoApplicationSurface);
    g_DeviceRebuildHooks = DeviceRebuildHooks{};
}

TEST_F(WindowHostTest, ClosingTheWindowEndsTheGame) {
    platform_test::ConsoleCapture console;
    Window_ResetState(640, 480);
    Window_SetBackend(NullWindow_Backend());
    NullWindow_Clear();
    g_Running = true;
    g_QuitReceived = false;
    g_GameEndCause = nullptr;
    NullWindow_Post({WindowEventKind::kClose});
    Window_ProcessMessages();
    EXPECT_FALSE(g_Running);
    EXPECT_TRUE(g_QuitReceived);
    // What the runner's end says of it.
    EXPECT_STREQ(g_GameEndCause, "its window was closed");
    EXPECT_NE(console.Text().find("###game_end###254\n"), std::string::npos);
    g_QuitReceived = false;
    g_GameEndCause = nullptr;
    Window_SetBackend(nullptr);
}

TEST_F(WindowHostTest, PngGoesIntoTheSaveAreaAndItsFolders) {
    const std::vector<uint8_t> pixel{9, 8, 7, 6};
    ASSERT_TRUE(write_png_file("shots/one.png", pixel.data(), 1, 1));
    EXPECT_EQ(DecodeFile(g_area + "/shots/one.png"), pixel);
    EXPECT_FALSE(write_png_file("../escape.png", pixel.data(), 1, 1));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(g_area).parent_path() / "escape.png"));
}

TEST_F(WindowHostTest, AKilledWriteLeavesTheOldFileOrTheNewOne) {
    const int kSide = 384;
    const std::vector<uint8_t> before = Picture(kSide, 1), after = Picture(kSide, 2);
    ASSERT_TRUE(write_png_file("shot.png", before.data(), kSide, kSide));
    const std::string path = g_area + "/shot.png";
    for (int round = 0; round < 6; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) write_png_file("shot.png", (round % 2 ? before : after).data(), kSide, kSide);
        }
        usleep(useconds_t(3000 + round * 7000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const std::vector<uint8_t> now = DecodeFile(path);
        ASSERT_TRUE(now == before || now == after) << "round " << round;
    }
    // Leftover temporary files never carry the final name.
    for (const auto& entry : std::filesystem::directory_iterator(g_area))
        if (entry.path().filename() != "shot.png") {
            EXPECT_NE(entry.path().extension(), ".png") << entry.path();
        }
}

TEST_F(WindowHostTest, ASurfaceTargetIsShownThroughTheInternalCameraAndGivesTheViewBack) {
    RecordingDevice device;
    Graphics_SetDevice(&device);
    g_SurfaceServices.cameraSystem = [] { return true; };
    CCamera* view = Camera_New();
    view->viewX = 100, view->viewY = 50, view->viewWidth = 640, view->viewHeight = 480;
    view->RebuildView();
    const int32_t viewId = view->id;
    Camera_SetActive(view);
    const int32_t s = Surface_Create(32, 16, -1, 6);
    ASSERT_TRUE(Surface_PushTarget(0, s));
    CCamera* internal = Camera_GetInternal();
    EXPECT_EQ(Camera_GetActive(), internal);
    EXPECT_EQ(internal->viewWidth, 32);
    EXPECT_EQ(internal->viewX, 0);
    ASSERT_TRUE(Surface_ResetTarget());
    EXPECT_EQ(Camera_GetActive(), view);
    // The view's camera destroyed while a target is set: its rectangle comes back through the
    // internal camera, not through a new camera that took the freed id.
    ASSERT_TRUE(Surface_PushTarget(0, s));
    Camera_Destroy(viewId);
    const CCamera* successor = Camera_New();
    ASSERT_EQ(successor->id, viewId);
    ASSERT_TRUE(Surface_ResetTarget());
    EXPECT_EQ(Camera_GetActive(), internal);
    EXPECT_EQ(internal->viewX, 100);
    EXPECT_EQ(internal->viewWidth, 640);
    Surface_Free(s, true);
    Camera_ClearAll();
    Surface_Reset();
    GR_RenderTargets_Reset();
    Graphics_SetDevice(nullptr);
}

}  // namespace window_host_test
