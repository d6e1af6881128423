// The video built-ins over a fake player and fake surfaces: video_draw keeps a surface and a
// staging buffer the video's size, copies each frame the video shows once, and frees them once the
// video has closed.
#include "runner/graphics/video_builtins.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "runner/buffer/buffer_table.h"
#include "runner/buffer/byte_buffer.h"
#include "runner/platform/timing.h"
#include "runner/script/value/ref_array.h"
#include "tests/support/builtin_call.h"
#include "tests/support/runtime_harness.h"

namespace video_builtins_test {

class VideoBuiltins : public ::testing::Test, protected BuiltinCaller {
protected:
    void SetUp() override {
        runtime.emplace(&clock);
        savedVideo_ = g_VideoPlayerServices;
        savedSurfaces_ = g_VideoSurfaceServices;
        Video_ResetDrawState();
        Builtins_Register(kVideoBuiltins);
    }
    void TearDown() override {
        Release();
        g_VideoPlayerServices = savedVideo_;
        g_VideoSurfaceServices = savedSurfaces_;
        Video_ResetDrawState();
        Buffer_DestroyAll();
        runtime.reset();
    }
    FakeClock clock;
    std::optional<test_support::RuntimeHarness> runtime;
    FunctionTableScope table_;
    VideoPlayerServices savedVideo_;
    VideoSurfaceServices savedSurfaces_;
};

// A fake player: its state, frame size and whether a frame is ready are the test's.
int32_t g_state = 0, g_frameW = 0, g_frameH = 0, g_nextSurface = 10;
bool g_frameReady = false, g_closeAsked = false;
std::vector<std::string> g_surfaceCalls;

TEST_F(VideoBuiltins, VideoDrawKeepsASurfaceTheVideosSize) {
    g_state = 0;
    g_frameW = g_frameH = 0;
    g_frameReady = g_closeAsked = false;
    g_nextSurface = 10;
    g_surfaceCalls.clear();
    g_VideoPlayerServices.state = [] { return g_state; };
    g_VideoPlayerServices.open = [](const char*) {
        g_state = VIDEO_PREPARING;
        return true;
    };
    g_VideoPlayerServices.requestClose = [] { g_closeAsked = true; };
    g_VideoPlayerServices.frameSize = [](int32_t* w, int32_t* h) {
        *w = g_frameW;
        *h = g_frameH;
    };
    g_VideoPlayerServices.copyFrame = [](uint8_t* dest, int32_t bytes) {
        if (!g_frameReady) return false;
        std::memset(dest, 0xAB, size_t(bytes));
        return true;
    };
    g_VideoSurfaceServices.create = [](int32_t w, int32_t h) {
        g_surfaceCalls.push_back("create " + std::to_string(w) + "x" + std::to_string(h));
        return g_nextSurface++;
    };
    g_VideoSurfaceServices.free = [](int32_t s) { g_surfaceCalls.push_back("free " + std::to_string(s)); };
    g_VideoSurfaceServices.setFromBuffer = [](int32_t s, int32_t) { g_surfaceCalls.push_back("set " + std::to_string(s)); };

    // Never opened: nothing made.
    EXPECT_EQ(Numbers(Call("video_draw", {})), (std::vector<double>{-1, -1, -1}));
    EXPECT_TRUE(g_surfaceCalls.empty());
    EXPECT_EQ(Call("video_get_status", {}).real, 0.0);

    Call("video_open", {Str("intro.mp4")});
    // Closing while preparing does nothing.
    Call("video_close", {});
    EXPECT_FALSE(g_closeAsked);
    // Open, no frame yet: a 1 by 1 surface, no frame.
    EXPECT_EQ(Numbers(Call("video_draw", {})), (std::vector<double>{-1, -1, -1}));
    EXPECT_EQ(g_surfaceCalls, std::vector<std::string>{"create 1x1"});
    // The size becomes known: surface and buffer follow it.
    g_state = VIDEO_PLAYING;
    g_frameW = 1280;
    g_frameH = 720;
    g_frameReady = true;
    EXPECT_EQ(Numbers(Call("video_draw", {})), (std::vector<double>{0, 11, -1}));
    EXPECT_EQ(g_surfaceCalls, (std::vector<std::string>{"create 1x1", "free 10", "create 1280x720", "set 11"}));
    ASSERT_NE(Buffer_Get(Video_Buffer()), nullptr);
    EXPECT_EQ(Buffer_Get(Video_Buffer())->size, 3686400);
    // Paused: the same surface, no copy.
    g_state = VIDEO_PAUSED;
    g_surfaceCalls.clear();
    EXPECT_EQ(Numbers(Call("video_draw", {})), (std::vector<double>{0, 11, -1}));
    EXPECT_TRUE(g_surfaceCalls.empty());
    EXPECT_EQ(Call("video_get_status", {}).real, 3.0);
    Call("video_close", {});
    EXPECT_TRUE(g_closeAsked);
    // Closed: one draw frees everything.
    g_state = VIDEO_CLOSED;
    const int32_t buffer = Video_Buffer();
    EXPECT_EQ(Numbers(Call("video_draw", {})), (std::vector<double>{-1, -1, -1}));
    EXPECT_EQ(g_surfaceCalls, std::vector<std::string>{"free 11"});
    EXPECT_EQ(Buffer_Get(buffer), nullptr);
    EXPECT_EQ(Video_Surface(), -1);
    EXPECT_EQ(Call("video_get_status", {}).real, 0.0);
}

// A game draws every frame, a video shows its frames at its own rate: a frame the surface holds
// is not copied or uploaded again (a video of 8192 x 8192 copied 256 MiB twice a frame), a new one
// is, and so is the first frame of a video opened after it, whose frames count from none again.
TEST_F(VideoBuiltins, VideoDrawCopiesEachFrameTheVideoShowsOnce) {
    static int64_t shown = 0;
    static int32_t copies = 0;
    shown = 0;
    copies = 0;
    g_VideoPlayerServices.state = [] { return int32_t(VIDEO_PLAYING); };
    g_VideoPlayerServices.open = [](const char*) { return true; };
    g_VideoPlayerServices.frameSize = [](int32_t* w, int32_t* h) { *w = 64, *h = 48; };
    g_VideoPlayerServices.copyFrame = [](uint8_t*, int32_t) { return shown > 0 && ++copies > 0; };
    g_VideoPlayerServices.framesShown = [] { return shown; };
    g_VideoSurfaceServices.create = [](int32_t, int32_t) { return 7; };
    g_VideoSurfaceServices.free = [](int32_t) {};
    g_VideoSurfaceServices.setFromBuffer = [](int32_t, int32_t) {};
    Call("video_open", {Str("a.mkv")});
    struct Step {
        int64_t shown;
        int32_t copies;  // after the draw
        double status;
    } steps[] = {{0, 0, -1}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {2, 2, 0}, {2, 2, 0}, {5, 3, 0}};
    for (const Step& s : steps) {
        shown = s.shown;
        EXPECT_EQ(Numbers(Call("video_draw", {}))[0], s.status) << s.shown;
        EXPECT_EQ(copies, s.copies) << s.shown;
    }
    // Another video: its first frame is number 1 too.
    Call("video_open", {Str("b.mkv")});
    shown = 1;
    EXPECT_EQ(Numbers(Call("video_draw", {}))[0], 0);
    EXPECT_EQ(copies, 4);
}

}  // namespace video_builtins_test
