// The video built-ins on the runner's own player (VideoHost_Install): a video written at test
// time opened, played on the player's thread, paused, its volume set, closed; a missing file;
// and its sound heard on the render device, held to the video's clock.
#include "runner/ds/ds_core.h"
#include "runner/host/video_host.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <thread>

#include "runner/audio/al/al.h"
#include "runner/audio/core/audio_core.h"
#include "runner/audio/core/audio_core_state.h"
#include "runner/audio/core/decoder_player.h"
#include "runner/audio/render/render_device.h"
#include "runner/audio/stream/ogg_audio.h"
#include "runner/graphics/video_builtins.h"
#include "runner/video/video_player.h"
#include "tests/support/builtin_call.h"
#include "tests/support/platform_test_support.h"
#include "tests/support/runtime_harness.h"
#include "tests/support/user_locale.h"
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
        // The async event maps the player posted, the buffer sounds its sound was queued on.
        Ds_DestroyAll();
        Audio_FreeSoundTables();
        runtime.reset();
    }
    // Runs the frame's video step until the status is the one wanted (bounded; no timing asserted).
    double StatusBecomes(double wanted) {
        double status = -1;
        for (int i = 0; i < 4000; ++i) {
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
    for (int i = 0; i < 4000 && Video_Player()->State() != kVideoShutDown; ++i) {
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

// What is no regular file opens nothing and holds nothing up: the decoder's own open would wait on
// a FIFO for ever. Each is said once with the reason, as every file the game reads.
TEST_F(VideoHostTest, AFifoOrAFolderUnderTheNameOpensNothing) {
    const std::string fifo = ::testing::TempDir() + "video_host_fifo_" + std::to_string(::getpid()) + ".mkv";
    const std::string folder = ::testing::TempDir() + "video_host_folder_" + std::to_string(::getpid()) + ".mkv";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    for (const auto& [path, reason] : {std::pair{fifo, "is a FIFO, not a regular file"}, std::pair{folder, "is a directory, not a file"}}) {
        SCOPED_TRACE(path);
        platform_test::ConsoleCapture console;
        Call("video_open", {Str(path.c_str())});
        EXPECT_EQ(Number("video_get_status", {}), 0);
        EXPECT_EQ(Video_Player(), nullptr);
        EXPECT_NE(console.Text().find(path + " " + reason), std::string::npos) << console.Text();
    }
    ::unlink(fifo.c_str());
    ::rmdir(folder.c_str());
}

// video_open takes a file, as a path or as a "file:" address, and a web address: a "file:"
// address is checked as its path is (a FIFO opens nothing and is said), and any other scheme, one
// the decoder could reach a pipe, a socket or a device by, is refused with a line. A video named
// by a "file:" address plays.
TEST_F(VideoHostTest, AFileAddressIsCheckedAsItsPathAndOtherSchemesAreRefused) {
    // A FIFO of each address's own: each path is said once.
    auto fifo = [](int i) { return ::testing::TempDir() + "video_host_fifo_" + std::to_string(::getpid()) + "_" + std::to_string(i) + ".mkv"; };
    const std::string refused = " is no file and no http or https address: it is not opened\n";
    struct Case {
        std::string address;
        std::string said;
    } cases[] = {
        {"file://" + fifo(0), fifo(0) + " is a FIFO, not a regular file"},
        {"file:" + fifo(1), fifo(1) + " is a FIFO, not a regular file"},
        {"FILE://localhost" + fifo(2), fifo(2) + " is a FIFO, not a regular file"},
        // ".mkv" with its "k" escaped.
        {"file://" + fifo(3).substr(0, fifo(3).size() - 2) + "%6Bv", fifo(3) + " is a FIFO, not a regular file"},
        {"file://elsewhere" + fifo(4), "video_open: file://elsewhere" + fifo(4) + refused},
        {"file:relative.mkv", "video_open: file:relative.mkv" + refused},
        {"pipe:0", "video_open: pipe:0" + refused},
        {"udp://127.0.0.1:9", "video_open: udp://127.0.0.1:9" + refused},
    };
    for (int i = 0; i < 5; ++i) ASSERT_EQ(::mkfifo(fifo(i).c_str(), 0600), 0) << fifo(i);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        platform_test::ConsoleCapture console;
        Call("video_open", {Str(c.address.c_str())});
        EXPECT_EQ(Number("video_get_status", {}), 0);
        EXPECT_EQ(Video_Player(), nullptr);
        EXPECT_NE(console.Text().find(c.said), std::string::npos) << console.Text();
    }
    for (int i = 0; i < 5; ++i) ::unlink(fifo(i).c_str());
    if (!written_) GTEST_SKIP() << "FFmpeg's FFV1 or PCM encoder is missing";
    Call("video_open", {Str(("file://" + path_).c_str())});
    EXPECT_EQ(StatusBecomes(2), 2) << "playing";
}

// A "file:" address in capitals is a file in every locale a library may set (under Turkish the C
// library folds 'I' to itself, so "FILE" was no "file" there): its path is checked as a file's.
TEST_F(VideoHostTest, AFileAddressInCapitalsIsAFileInEveryLocale) {
    for (const char* locale : test_support::UserLocale::kNames) {
        SCOPED_TRACE(locale);
        const std::string fifo = ::testing::TempDir() + "video_host_locale_" + std::to_string(::getpid()) + "_" + locale + ".mkv";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << fifo;
        platform_test::ConsoleCapture console;
        {
            const test_support::UserLocale scope(locale);
            ASSERT_TRUE(scope.Taken());
            Call("video_open", {Str(("FILE://LOCALHOST" + fifo).c_str())});
        }
        EXPECT_NE(console.Text().find(fifo + " is a FIFO, not a regular file"), std::string::npos) << console.Text();
        ::unlink(fifo.c_str());
    }
}

// The session pumped by hand against a fake clock; each step of the video is also a tick of the
// audio, whose render device mixes exactly what is asked for.
class VideoSoundTest : public VideoHostTest {
protected:
    void SetUp() override {
        VideoHostTest::SetUp();
        RenderBackend_Install(AL_FORMAT_STEREO_FLOAT32, 48000);
        Audio_SetMainThreadPolling(true);
        Audio_SetDecoderPlayer(&g_OggAudio);
        Audio_InitCore();
        device_ = RenderBackend_Device();
        VideoPlayerHooks hooks = VideoHost_Hooks();
        hooks.threaded = false;
        hooks.now = [] { return now_; };
        Video_SetHooks(hooks);
        now_ = 0;
    }
    void TearDown() override {
        Video_Release();
        Audio_QuitCore();
        AL_SetBackend(nullptr);
        Audio_SetMainThreadPolling(false);
        VideoHostTest::TearDown();
    }
    static void At(int64_t ms) {
        now_ = ms * 1000;
        if (VideoPlayer* p = Video_Player()) p->Pump();
        Video_Update();
        Audio_Tick();
    }
    // The loudest of the left channel over the next milliseconds of output.
    float Heard(int32_t ms) {
        const int32_t frames = 48 * ms;
        std::vector<float> out(size_t(frames) * 2);
        device_->Render(out.data(), frames);
        float loudest = 0;
        for (int32_t i = 0; i < frames; ++i) loudest = std::max(loudest, std::fabs(out[size_t(i) * 2]));
        return loudest;
    }
    // The left channel of the last frame of the next milliseconds.
    float Last(int32_t ms) {
        const int32_t frames = 48 * ms;
        std::vector<float> out(size_t(frames) * 2);
        device_->Render(out.data(), frames);
        return out[size_t(frames - 1) * 2];
    }
    static inline int64_t now_ = 0;
    ALCdevice_render* device_ = nullptr;
};

TEST_F(VideoSoundTest, ItsSoundIsHeardAtItsVolumeAndFollowsThePicture) {
    if (!written_) GTEST_SKIP() << "FFmpeg's FFV1 or PCM encoder is missing";
    ASSERT_NE(device_, nullptr);
    // Every sample of the video's sound track is 1000 of 32768; each channel of a stereo voice
    // reaches its side of the device 3 dB down.
    const float full = 1000.0f / 32768.0f * std::sqrt(0.5f);
    Call("video_open", {Str(path_.c_str())});
    At(0);
    ASSERT_EQ(Number("video_get_status", {}), 2);
    EXPECT_NEAR(Last(100), full, full * 0.01f);
    Call("video_set_volume", {Num(0.5)});
    At(100);
    EXPECT_NEAR(Last(100), full * 0.5f, full * 0.01f);
    // Paused: silence until resumed.
    Call("video_pause", {});
    At(200);
    EXPECT_EQ(Heard(100), 0.0f);
    Call("video_resume", {});
    At(300);
    EXPECT_NEAR(Last(50), full * 0.5f, full * 0.01f);
    // Held to the picture's clock: with the video's clock standing still the sound runs out once
    // the little handed over ahead of it is played.
    Heard(400);
    EXPECT_EQ(Heard(100), 0.0f);
    At(800);
    EXPECT_NEAR(Last(50), full * 0.5f, full * 0.01f) << "and goes on with the clock";
    // Closed while playing: silent at once.
    Call("video_close", {});
    At(810);
    At(820);
    EXPECT_EQ(Number("video_get_status", {}), 0);
    EXPECT_EQ(Heard(100), 0.0f);
}

}  // namespace video_host_test
