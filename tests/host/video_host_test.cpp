// The video built-ins on the runner's own player (VideoHost_Install): a video written at test
// time opened, played on the player's thread, paused, its volume set, closed; and a missing file.
#include "runner/host/video_host.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

#include "runner/graphics/video_builtins.h"
#include "runner/video/video_player.h"
#include "tests/support/builtin_call.h"
#include "tests/support/runtime_harness.h"
#include "tests/video/test_video.h"

namespace video_host_test {

class VideoHostTest : public ::testing::Test, protected BuiltinCaller {
protected:
    void SetUp() override {
        runtime.emplace(&clock);
        savedVideo_ = g_VideoPlayerServices;
        savedSurfaces_ = g_VideoSurfaceServices;
        VideoHost_Install();
        // No bundle here: names are paths.
        g_VideoPlayerServices.bundlePath = nullptr;
        Builtins_Register(kVideoBuiltins);
        path_ = ::testing::TempDir() + "video_host_test_" + std::to_string(::getpid()) + ".mkv";
        written_ = test_video::Write(path_);
    }
    void TearDown() override {
        Release();
        Video_Release();
        Video_SetHooks(VideoPlayerHooks{});
        g_VideoPlayerServices = savedVideo_;
        g_VideoSurfaceServices = savedSurfaces_;
        std::remove(path_.c_str());
        runtime.reset();
    }
    // Runs the frame's video step until the status is the one wanted (bounded; no timing asserted).
    double StatusBecomes(double wanted) {
        double status = -1;
        for (int i = 0; i < 400; ++i) {
            Video_Update();
            status = Number("video_get_status", {});
            if (status == wanted) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return status;
    }
    FakeClock clock;
    std::optional<test_support::RuntimeHarness> runtime;
    FunctionTableScope table_;
    VideoPlayerServices savedVideo_;
    VideoSurfaceServices savedSurfaces_;
    std::string path_;
    bool written_ = false;
};

TEST_F(VideoHostTest, TheBuiltInsDriveTheRealPlayer) {
    if (!written_) GTEST_SKIP() << "FFmpeg's FFV1 or PCM encoder is missing";
    Call("video_open", {Str(path_.c_str())});
    // Starting (1) until the player's thread has started it (2).
    const double first = Number("video_get_status", {});
    EXPECT_TRUE(first == 1 || first == 2) << first;
    EXPECT_EQ(StatusBecomes(2), 2) << "playing";
    EXPECT_NEAR(Number("video_get_duration", {}), 1000, 1);
    Call("video_set_volume", {Num(0.5)});
    EXPECT_EQ(Number("video_get_volume", {}), 0.5);
    Call("video_enable_loop", {Num(1)});
    EXPECT_EQ(Call("video_is_looping", {}).AsReal(), 1);
    Call("video_pause", {});
    EXPECT_EQ(StatusBecomes(3), 3) << "paused";
    Call("video_resume", {});
    EXPECT_EQ(StatusBecomes(2), 2);
    Call("video_close", {});
    EXPECT_EQ(StatusBecomes(0), 0) << "closed";
    // Shut down, a new one opens.
    for (int i = 0; i < 400 && Video_Player()->State() != kVideoShutDown; ++i) {
        Video_Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(Video_Player()->State(), kVideoShutDown);
    Call("video_open", {Str(path_.c_str())});
    EXPECT_EQ(StatusBecomes(2), 2);
}

TEST_F(VideoHostTest, AMissingFileLeavesNoPlayer) {
    Call("video_open", {Str((::testing::TempDir() + "missing_video.mkv").c_str())});
    EXPECT_EQ(Number("video_get_status", {}), 0);
    EXPECT_EQ(Video_Player(), nullptr);
    EXPECT_EQ(Number("video_get_duration", {}), 0);
}

}  // namespace video_host_test
