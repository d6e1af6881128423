// The screen fixture in the real runner, played from an input recording: the screen fits itself
// to the window as the window is resized during the run (a narrow and a wide shape), the zoom
// eases back, the player clicks a dialogue through and then clicks the template button, and
// every run draws the same frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "runner/graphics/image_decode.h"
#include "tests/e2e/game_harness.h"
#include "tests/support/golden_image.h"
#include "tests/support/same_sequence.h"

namespace screen_test {

using namespace game_harness;

// Where the template button is drawn, at (Screen.CenterX, 0.8 x Screen.Height) of the 2560 x 1080
// window the fixture ends in: the middle of the window, 0.8 of its height down.
constexpr int32_t kButtonX = 1280, kButtonY = 864;

std::vector<InputFrame> Then(std::vector<InputFrame> a, const std::vector<InputFrame>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Idle at the button until frame `until`, clicking on each of the frames given.
std::vector<InputFrame> ClicksAt(std::initializer_list<int32_t> frames, int32_t until) {
    std::vector<InputFrame> all;
    for (int32_t frame : frames) {
        all = Then(all, Idle(frame - int32_t(all.size()), kButtonX, kButtonY));
        all = Then(all, Click(kButtonX, kButtonY));
    }
    return Then(all, Idle(until - int32_t(all.size()), kButtonX, kButtonY));
}

class ScreenEndToEnd : public ::testing::Test {
protected:
    // Each run starts in the settings file's 1820 x 1024 window.
    GameRun Run(const std::string& recording, bool drawn = false, const std::vector<std::string>& extra = {}) {
        harness.WindowSettings(1820, 1024);
        return drawn ? harness.RunDrawn(SCREEN_DATA_FILE, recording, extra) : harness.Run(SCREEN_DATA_FILE, recording, extra);
    }
    GameHarness harness;
};

TEST_F(ScreenEndToEnd, TheScreenFollowsTheWindowAndTheDialogueAndButtonAnswerClicks) {
    // Through the dialogue (complete, next, complete, end), then the button once it is free.
    const std::string clicked = harness.Record("clicked.rec", ClicksAt({260, 270, 280, 290, 320}, 400));
    const GameRun first = Run(clicked);
    const GameRun second = Run(clicked);
    for (const GameRun* run : {&first, &second}) {
        EXPECT_EQ(run->exitCode, 0) << run->output;
        EXPECT_FALSE(run->signalled);
        // The 1820 x 1024 window: a little narrower than 16:9, so 455 wide.
        EXPECT_TRUE(run->Says("start: screen 455.000 x 256 centre 227.500, window 1820 x 1024, surface 1820 x 1023"))
            << run->output;
        // Zoom(0.8) eased once: 0.81 of the screen, centred.
        EXPECT_TRUE(run->Says("zoomed: screen 455.000 x 256 centre 227.500, window 1820 x 1024, surface 1820 x 1023, "
                              "view 368.550 x 207.360 at 43.225, 24.320"))
            << run->output;
        // ScreenShake(6) hands the room's shake filter 6, then 0.2 less a step, and stops at 0.
        EXPECT_TRUE(run->Says("frame 61: shake: filter_shake magnitude 6.000, shaking")) << run->output;
        EXPECT_TRUE(run->Says("frame 66: shake: filter_shake magnitude 5.000, shaking")) << run->output;
        EXPECT_TRUE(run->Says("frame 92: shake: filter_shake magnitude 0.000, still")) << run->output;
        // Resized during the run: 1280 x 1024 keeps 455 and a 16:9 surface; 2560 x 1080 widens it.
        EXPECT_TRUE(run->Says("narrow: screen 455.000 x 256 centre 227.500, window 1280 x 1024, surface 1280 x 720, "
                              "view 455.000 x 256.000 at 0.000, 0.000"))
            << run->output;
        EXPECT_TRUE(run->Says("wide: screen 606.815 x 256 centre 303.407, window 2560 x 1080, surface 2560 x 1080, "
                              "view 606.815 x 256.000 at 0.000, 0.000"))
            << run->output;
        EXPECT_TRUE(run->Says(": the dialogue ended")) << run->output;
        EXPECT_TRUE(run->Says(": the button was clicked")) << run->output;
    }
    ASSERT_GT(first.frameHashes.size(), 400u) << first.output;
    EXPECT_TRUE(test_support::SameSequence(first.frameHashes, second.frameHashes));

    // Without the clicks the dialogue holds the game to the end: the button is never clicked.
    const GameRun idle = Run(harness.Record("idle.rec", Idle(400, kButtonX, kButtonY)));
    EXPECT_EQ(idle.exitCode, 0) << idle.output;
    EXPECT_FALSE(idle.Says("the dialogue ended")) << idle.output;
    EXPECT_FALSE(idle.Says("the button was clicked")) << idle.output;
    EXPECT_NE(idle.frameHashes, first.frameHashes);
}

// The pieces a player looks at, drawn on the OpenGL device (Mesa's llvmpipe through EGL) and lit
// by the light system (the banner again while the screen shakes and zooms): the fixture saves 128 x 128 pictures of the lit frame at chosen frames
// ("-screenshots"), compared with tests/e2e/golden (RUNNER_UPDATE_GOLDEN=1 writes them).
TEST_F(ScreenEndToEnd, GoldenPicturesOfTheBannerTheLightTheKeywordPanelAndADialogueBubble) {
    // Only the pictures' frames are rasterised: the fixture's 45th, 62nd, 110th, 170th and 275th,
    // as the runner counts them from 0.
    std::vector<std::string> extra{"-screenshots"};
    for (const std::string& arg : DrawOnly({44, 61, 109, 169, 274})) extra.push_back(arg);
    const GameRun run = Run(harness.Record("shots.rec", ClicksAt({}, 290)), true, extra);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* name : {"screen_banner", "screen_shake", "screen_light", "screen_keywords", "screen_dialogue"}) {
        SCOPED_TRACE(name);
        std::string path;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(harness.Folder()))
            if (entry.path().filename() == std::string(name) + ".png") path = entry.path();
        ASSERT_FALSE(path.empty()) << "the fixture saved no " << name << ".png\n" << run.output;
        std::ifstream file(path, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        int32_t w = 0, h = 0;
        std::unique_ptr<uint8_t, void (*)(uint8_t*)> pixels(PNG_Decode(bytes.data(), uint32_t(bytes.size()), &w, &h),
                                                           Image_FreePixels);
        ASSERT_NE(pixels, nullptr);
        ASSERT_EQ(w, 128);
        ASSERT_EQ(h, 128);
        test_support::ExpectGoldenImage(RUNNER_E2E_GOLDEN, name, std::vector<uint8_t>(pixels.get(), pixels.get() + 128 * 128 * 4),
                                        128, 0);
    }
}

}  // namespace screen_test
