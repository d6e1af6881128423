// The overlay's audio window over the render-device mixer: a row per playing voice (golden image).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runner/builtin/misc_builtins.h"
#include "runner/overlay/debug_overlay.h"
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

TEST_F(OverlayAudioGolden, TheAudioWindowListsThePlayingVoices) {
    Play(Tone("drums.wav", 2.0));
    Play(Tone("wind.wav", 2.0), true);
    Frame();
    g_DebugOverlay.openMask = kOverlayShown | kOverlayAudio;
    for (int i = 0; i < 3; ++i) DrawOverlay();
    ExpectGolden("audio_window", Read(), 0);
}

}  // namespace overlay_audio_test
