// The video player over a video written at test time: its session pumped by hand against a fake
// clock (one test lets it run on its own thread), frame colours against the known frames, the
// states and events of open, play, pause, seek, loop and end, volume and sound, and files that
// are missing or corrupt.
#include "runner/video/video_player.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "runner/platform/sanitizers.h"
#include "runner/script/error/console.h"
#include "tests/support/address_space.h"
#include "tests/support/no_new_threads.h"
#include "tests/support/platform_test_support.h"
#include "tests/video/test_video.h"

namespace video_player_test {

int64_t g_now = 0;
std::vector<std::string> g_events;
std::string g_console;
std::vector<int16_t> g_sound;
double g_soundVolume = -1;
std::vector<VideoAudioControl> g_controls;

class VideoPlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        path_ = new std::string(::testing::TempDir() + "video_player_test_" + std::to_string(::getpid()) + ".mkv");
        written_ = test_video::Write(*path_);
    }
    static void TearDownTestSuite() {
        std::remove(path_->c_str());
        delete path_;
    }
    void SetUp() override {
        if (!written_) GTEST_SKIP() << "FFmpeg's FFV1 or PCM encoder is missing";
        g_now = 0;
        g_events.clear();
        g_console.clear();
        g_sound.clear();
        g_soundVolume = -1;
        g_controls.clear();
        Console_SetLogHook([](const char* text) { g_console += text; });
        VideoPlayerHooks hooks;
        hooks.threaded = false;
        hooks.now = [] { return g_now; };
        hooks.postEvent = [](const char* type) { g_events.push_back(type); };
        hooks.audio = [](const int16_t* s, size_t n, int32_t rate, double volume) {
            EXPECT_EQ(rate, 44100);
            g_sound.insert(g_sound.end(), s, s + n);
            g_soundVolume = volume;
        };
        hooks.audioControl = [](VideoAudioControl c) { g_controls.push_back(c); };
        Video_SetHooks(hooks);
    }
    void TearDown() override {
        Video_Release();
        Video_SetHooks(VideoPlayerHooks{});
        Console_SetLogHook(nullptr);
    }
    // The session's turn at a clock time (milliseconds), then the main thread's step.
    static void At(int64_t ms) {
        g_now = ms * 1000;
        Video_Player()->Pump();
        Video_Update();
    }
    // The colour of the latest frame's first pixel.
    static std::vector<int> Pixel() {
        std::vector<uint8_t> rgba(size_t(test_video::kWidth) * test_video::kHeight * 4);
        if (!Video_Player()->CopyFrame(rgba.data(), int32_t(rgba.size()))) return {};
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }
    static inline std::string* path_ = nullptr;
    static inline bool written_ = false;
};

const std::vector<int> kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255};

TEST_F(VideoPlayerTest, PlaysItsFramesInTimeWithStartAndEndEvents) {
    ASSERT_TRUE(Video_Open(path_->c_str()));
    VideoPlayer& p = *Video_Player();
    EXPECT_EQ(p.State(), kVideoStarting);
    EXPECT_EQ(p.Width(), 64);
    EXPECT_EQ(p.RowPitch(), 128);
    EXPECT_NEAR(p.DurationMs(), 1000, 1);
    EXPECT_TRUE(Pixel().empty()) << "no frame yet";
    At(0);
    EXPECT_EQ(p.State(), kVideoPlaying);
    EXPECT_EQ(g_events, (std::vector<std::string>{"video_start"}));
    EXPECT_EQ(Pixel(), kWhite);
    At(100);
    EXPECT_EQ(Pixel(), kBlack);
    At(250);
    EXPECT_EQ(Pixel(), kRed);
    EXPECT_NEAR(p.PositionMs(), 250, 1e-6);
    At(1100);
    EXPECT_EQ(Pixel().size(), 0u) << "closed and shut down at the end";
    EXPECT_EQ(p.State(), kVideoShutDown);
    EXPECT_EQ(g_events, (std::vector<std::string>{"video_start", "video_end"}));
    // Shut down, it opens again.
    EXPECT_TRUE(Video_Open(path_->c_str()));
}

TEST_F(VideoPlayerTest, PauseHoldsThePositionAndResumeGoesOn) {
    ASSERT_TRUE(Video_Open(path_->c_str()));
    VideoPlayer& p = *Video_Player();
    At(0);
    At(150);
    p.Pause();
    At(160);
    EXPECT_EQ(p.State(), kVideoPaused);
    EXPECT_NEAR(p.PositionMs(), 160, 1e-6);
    const int64_t shown = p.FramesShown();
    At(900);
    EXPECT_EQ(p.FramesShown(), shown) << "no frames while paused";
    EXPECT_NEAR(p.PositionMs(), 160, 1e-6);
    p.Resume();
    At(1000);
    EXPECT_EQ(p.State(), kVideoPlaying);
    EXPECT_NEAR(p.PositionMs(), 160, 1e-6);
    At(1045);
    EXPECT_EQ(Pixel(), kRed) << "frame 2 at 205 ms of the video";
    EXPECT_EQ(g_events, (std::vector<std::string>{"video_start", "video_start"}));
}

// As a path, and as the "file:" address the runner hands the decoder (read through the decoder's
// own descriptor).
TEST_F(VideoPlayerTest, SeekAndLoop) {
    for (const std::string& input : {*path_, "file:" + *path_}) {
        SCOPED_TRACE(input);
        g_events.clear();
        ASSERT_TRUE(Video_Open(input.c_str()));
        VideoPlayer& p = *Video_Player();
        At(0);
        p.SeekTo(500);
        At(10);
        EXPECT_EQ(Pixel(), kRed) << "frame 5";
        EXPECT_NEAR(p.PositionMs(), 500, 1e-6);
        At(110);
        EXPECT_EQ(Pixel(), kWhite) << "frame 6";
        p.SetLoop(true);
        EXPECT_TRUE(p.Looping());
        At(700);
        EXPECT_EQ(p.State(), kVideoPlaying) << "the end restarts at 0";
        At(710);
        EXPECT_EQ(Pixel(), kWhite) << "frame 0 again";
        At(815);
        EXPECT_EQ(Pixel(), kBlack);
        EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "video_end"), 0);
        Video_Release();
    }
}

// A FIFO at a file's address (put there after the host looked at the path) is no video: the open
// says so at once, whether no writer has come or one holds the FIFO and sends nothing, where the
// decoder's own open waited for a writer and its reads for bytes. (Should it wait, the test's
// writer comes and goes after a while, so that the open ends and the test tells.)
TEST_F(VideoPlayerTest, AFifoAtAFilesAddressOpensNothingAndWaitsForNoWriter) {
    for (const bool writer : {false, true}) {
        SCOPED_TRACE(writer ? "a writer that sends nothing" : "no writer");
        const std::string fifo = ::testing::TempDir() + "video_fifo_" + std::to_string(::getpid()) + ".mkv";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        // Both ends: its open waits for no reader.
        int held = writer ? ::open(fifo.c_str(), O_RDWR | O_CLOEXEC) : -1;
        std::mutex lock;
        std::condition_variable changed;
        bool returned = false, unblocked = false;
        std::thread watchdog([&] {
            std::unique_lock<std::mutex> hold(lock);
            if (changed.wait_for(hold, std::chrono::seconds(30), [&] { return returned; })) return;
            unblocked = true;
            if (held >= 0) ::close(std::exchange(held, -1));  // the reads see the end
            else ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));  // the open goes on
        });
        EXPECT_FALSE(Video_Open(("file:" + fifo).c_str()));
        {
            std::lock_guard<std::mutex> hold(lock);
            returned = true;
        }
        changed.notify_one();
        watchdog.join();
        EXPECT_FALSE(unblocked) << "the open waited on the FIFO";
        if (held >= 0) ::close(held);
        ::unlink(fifo.c_str());
    }
}

TEST_F(VideoPlayerTest, VolumeAndSound) {
    ASSERT_TRUE(Video_Open(path_->c_str()));
    VideoPlayer& p = *Video_Player();
    EXPECT_EQ(p.Volume(), 1.0);
    At(0);
    At(300);
    ASSERT_FALSE(g_sound.empty());
    EXPECT_EQ(g_sound[0], 1000);
    EXPECT_EQ(g_soundVolume, 1.0);
    p.SetVolume(0.25);
    EXPECT_EQ(p.Volume(), 0.25);
    At(600);
    EXPECT_EQ(g_soundVolume, 0.25);
}

TEST_F(VideoPlayerTest, SoundIsHandedOverByThePresentationClock) {
    ASSERT_TRUE(Video_Open(path_->c_str()));
    VideoPlayer& p = *Video_Player();
    // Stereo frames handed over so far, against the frames due a lead ahead of the position.
    auto handed = [] { return int64_t(g_sound.size() / 2); };
    const int64_t lead = kVideoAudioLead * 44100 / 10000000;
    At(0);
    EXPECT_GT(handed(), 0);
    EXPECT_LE(handed(), lead) << "no further ahead of the picture than the lead";
    At(500);
    EXPECT_LE(handed(), 22050 + lead);
    EXPECT_GE(handed(), 22050) << "everything due by the position";
    p.Pause();
    At(510);
    const int64_t paused = handed();
    At(900);
    EXPECT_EQ(handed(), paused) << "nothing while paused";
    p.Resume();
    At(910);
    // Sought back to 100 ms: what was queued is dropped and the sound goes on from there.
    p.SeekTo(100);
    g_sound.clear();
    At(920);
    EXPECT_LE(handed(), lead);
    EXPECT_EQ(g_controls, (std::vector<VideoAudioControl>{kVideoAudioPause, kVideoAudioResume, kVideoAudioFlush}));
    // Played to its end: every sample from the seek on, once; the end stops nothing.
    At(1820);
    At(1830);
    EXPECT_EQ(p.State(), kVideoShutDown);
    EXPECT_EQ(handed(), 44100 * 900 / 1000);
    EXPECT_EQ(g_controls.size(), 3u);
    for (int16_t sample : g_sound) ASSERT_EQ(sample, 1000);
}

TEST_F(VideoPlayerTest, ALoopKeepsItsSoundAndACloseStopsIt) {
    ASSERT_TRUE(Video_Open(path_->c_str()));
    VideoPlayer& p = *Video_Player();
    p.SetLoop(true);
    At(0);
    At(1000);
    At(1100);
    EXPECT_EQ(p.State(), kVideoPlaying);
    EXPECT_TRUE(g_controls.empty()) << "the restart at 0 flushes nothing";
    p.RequestClose();
    Video_Update();
    EXPECT_EQ(g_controls, (std::vector<VideoAudioControl>{kVideoAudioStop}));
}

TEST_F(VideoPlayerTest, ClosingWhilePlayingAndOpeningTwice) {
    ASSERT_TRUE(Video_Open(path_->c_str()));
    VideoPlayer& p = *Video_Player();
    At(0);
    EXPECT_FALSE(Video_Open(path_->c_str()));
    EXPECT_EQ(g_console, "Please close video player before attempting to play a new one\n");
    EXPECT_EQ(p.State(), kVideoPlaying) << "the playing video goes on";
    p.RequestClose();
    EXPECT_EQ(p.State(), kVideoFinished);
    Video_Update();
    EXPECT_EQ(p.State(), kVideoShutDown);
    EXPECT_EQ(g_events.back(), "video_end");
}

TEST_F(VideoPlayerTest, MissingAndCorruptFilesFailClearly) {
    EXPECT_FALSE(Video_Open((::testing::TempDir() + "no_such_video.mkv").c_str()));
    EXPECT_EQ(g_console, "Video player being freed\n");
    EXPECT_EQ(Video_Player(), nullptr);
    const std::string corrupt = ::testing::TempDir() + "corrupt_video_" + std::to_string(::getpid()) + ".mkv";
    {
        std::ofstream out(corrupt, std::ios::binary);
        std::string junk(4096, '\0');
        for (size_t i = 0; i < junk.size(); ++i) junk[i] = char((i * 7919) & 0xFF);
        out << junk;
    }
    g_console.clear();
    EXPECT_FALSE(Video_Open(corrupt.c_str()));
    EXPECT_EQ(g_console, "Video player being freed\n");
    // A good file cut short plays what it holds.
    std::ifstream in(*path_, std::ios::binary);
    std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    {
        std::ofstream out(corrupt, std::ios::binary);
        out << whole.substr(0, whole.size() / 2);
    }
    if (Video_Open(corrupt.c_str())) {
        At(0);
        At(2000);
        EXPECT_EQ(Video_Player()->State(), kVideoShutDown);
    }
    EXPECT_TRUE(g_events.empty() || g_events.back() == "video_end");
    std::remove(corrupt.c_str());
    EXPECT_TRUE(g_events.size() % 2 == 0) << "no start without its end";
}

// A video whose frames are more pixels than the largest screen shows (8192 x 4097) is not played,
// in one line: each of its frames was converted and copied whole, and a file of some hundred KB
// may claim frames of 16384 x 16384 (a gigabyte each, held four times).
TEST_F(VideoPlayerTest, AVideoOfFramesLargerThanAScreenShowsIsNotPlayed) {
    const std::string large = ::testing::TempDir() + "large_video_" + std::to_string(::getpid()) + ".mkv";
    ASSERT_TRUE(test_video::Write(large, 8192, 4097, 1));
    g_console.clear();
    EXPECT_FALSE(Video_Open(large.c_str()));
    EXPECT_EQ(g_console, "video_open: " + large +
                             " has frames of 8192 x 4097 pixels, more than the 33554432 a video's may have: it is not played\n"
                             "Video player being freed\n");
    EXPECT_EQ(Video_Player(), nullptr);
    std::remove(large.c_str());
}

// A file of an hour of sound alone (some 800 KB of FLAC) plays in a fresh copy of this program
// under a limit on the address space of 128 MiB past what it holds: its sound is decoded as it
// comes due (it was decoded whole as the video opened, 635 MB at once, and held while it played).
TEST_F(VideoPlayerTest, AnHourOfSoundAloneIsDecodedAsItComesDue) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no address-space limit to set";
#else
    const std::string path = ::testing::TempDir() + "hour_of_sound_" + std::to_string(::getpid()) + ".mkv";
    ASSERT_TRUE(test_video::WriteSilence(path, 3600));
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            test_support::LimitAddressSpace(size_t(128) << 20);
            if (!Video_Open(path.c_str())) std::_Exit(3);
            for (int64_t ms = 0; ms <= 2000; ms += 100) At(ms);
            // Two seconds of stereo sound and the lead ahead of them, no more.
            const size_t most = size_t(test_video::kSampleRate) * 2 * 3;
            std::_Exit(!g_sound.empty() && g_sound.size() <= most ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
    std::remove(path.c_str());
#endif
}

TEST_F(VideoPlayerTest, PixelPairsConvertByTheStudioRangeRule) {
    const uint8_t yuy2[8] = {235, 128, 16, 128, 81, 90, 81, 240};
    uint8_t rgba[16];
    VideoPlayer::ConvertYUY2(yuy2, sizeof yuy2, 8, 4, 1, rgba);
    EXPECT_EQ(std::vector<int>(rgba, rgba + 8), (std::vector<int>{255, 255, 255, 255, 0, 0, 0, 255}));
    EXPECT_EQ(std::vector<int>(rgba + 8, rgba + 12), kRed);
    // A short sample stops at the last whole pair.
    uint8_t partial[16] = {};
    VideoPlayer::ConvertYUY2(yuy2, 6, 8, 4, 1, partial);
    EXPECT_EQ(partial[8], 0);
}

// Where no thread can be started (here a filter refuses them, in a fresh copy of this program),
// the session runs a step at each of the game's frames: one line, and the video plays to its end,
// where the thread's start ended the game at an uncaught std::system_error.
TEST_F(VideoPlayerTest, WithoutAThreadItPlaysOnTheGamesFrames) {
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto child = [this] {
        if (!test_support::RefuseNewThreads()) std::_Exit(4);
        VideoPlayerHooks hooks;
        hooks.now = [] { return g_now; };
        hooks.postEvent = [](const char* type) { g_events.push_back(type); };
        Video_SetHooks(hooks);
        if (!Video_Open(path_->c_str())) std::_Exit(3);
        for (int64_t ms = 0; ms <= 1200 && Video_Player()->State() != kVideoShutDown; ms += 50) {
            g_now = ms * 1000;
            Video_Update();
        }
        const bool said = g_console.find("video_open: the video's thread cannot be started") != std::string::npos;
        const bool played = g_events == std::vector<std::string>{"video_start", "video_end"};
        std::_Exit(said && played && Video_Player()->State() == kVideoShutDown ? 0 : 1);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST_F(VideoPlayerTest, OnItsOwnThreadItPlaysToTheEnd) {
    VideoPlayerHooks hooks;
    hooks.postEvent = [](const char* type) { g_events.push_back(type); };
    Video_SetHooks(hooks);
    ASSERT_TRUE(Video_Open(path_->c_str()));
    // Bounded waits for what the session thread does; no timing is asserted.
    for (int i = 0; i < 3000 && Video_Player()->FramesShown() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GT(Video_Player()->FramesShown(), 0);
    Video_Player()->RequestClose();
    for (int i = 0; i < 6000 && Video_Player()->State() != kVideoShutDown; ++i) {
        Video_Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(Video_Player()->State(), kVideoShutDown);
    EXPECT_EQ(g_events, (std::vector<std::string>{"video_start", "video_end"}));
}

}  // namespace video_player_test
