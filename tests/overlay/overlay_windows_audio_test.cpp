// The overlay's audio window over the render-device mixer: a row per playing voice (golden image).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runner/audio/audio_interface.h"
#include "runner/builtin/misc_builtins.h"
#include "runner/overlay/debug_overlay.h"
#include "runner/overlay/debug_text.h"
#include "tests/audio/audio_test_support.h"
#include "tests/support/gl_golden.h"

namespace overlay_audio_test {

class OverlayAudioGolden : public test_support::GLGolden<480, audio_test::AudioTest> {
protected:
    void SetUp() override {
        GLGolden::SetUp();
        g_OverlayServices.windowSize = [](int32_t* w, int32_t* h) { *w = *h = 480; };
        g_OverlayServices.frameDeltaMicros = [] { return int64_t(16667); };
    }
    void TearDown() override {
        g_DebugOverlay.openMask = 0;
        GLGolden::TearDown();
    }
    void DrawOverlay() {
        Draw_Clear(0x202020);
        DebugOverlay_NewFrame();
        DebugOverlay_EndFrame();
    }
    int32_t Tone(const char* name, double seconds) {
        std::vector<int16_t> samples(size_t(48000 * seconds));
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(8000 * std::sin(double(i) * 0.05));
        return AddPcmSound(samples, 1, 48000, name);
    }
};

// The mix is kept only while the window is open: the block rendered after it opens is plotted, one
// line a channel, above the voices' rows.
TEST_F(OverlayAudioGolden, TheAudioWindowPlotsTheMixAndListsThePlayingVoices) {
    Play(Tone("drums.wav", 2.0));
    Play(Tone("wind.wav", 2.0), true);
    Frame();
    std::vector<uint8_t> samples;
    int32_t frames = 0, channels = 0, bytes = 0;
    EXPECT_FALSE(Audio_GetMixOutput(&samples, &frames, &channels, &bytes));
    g_DebugOverlay.openMask = kOverlayShown | kOverlayAudio;
    DrawOverlay();
    Render(480);
    ASSERT_TRUE(Audio_GetMixOutput(&samples, &frames, &channels, &bytes));
    EXPECT_EQ(samples.size(), size_t(frames) * size_t(channels) * size_t(bytes));
    for (int i = 0; i < 2; ++i) DrawOverlay();
    ExpectGolden("audio_window", Read(), 0);
    // Hidden, the overlay lets the mixer stop keeping its output.
    g_DebugOverlay.openMask = kOverlayAudio;
    DrawOverlay();
    EXPECT_FALSE(Audio_GetMixOutput(&samples, &frames, &channels, &bytes));
}

// The audio sync read-out (no group chosen: the count line) reaches the screen through the
// mixer's drawing services.
TEST_F(OverlayAudioGolden, TheSyncReadoutDrawsThroughTheOverlay) {
    DebugText_InstallReadouts();
    g_DebugOverlay.openMask = 0x20;
    DrawOverlay();
    ExpectGolden("audio_sync_readout", Read(), 0);
}

}  // namespace overlay_audio_test
