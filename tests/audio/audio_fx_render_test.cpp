// Effects on the main bus, checked on the render device against closed forms. A looping sound
// whose loop is one block long makes the bus input periodic: the dry block rendered just before
// an effect is placed is exactly what the effect receives in the next block.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runner/audio/core/audio_bus.h"
#include "tests/audio/audio_test_support.h"

namespace audio_fx_render_test {

constexpr int32_t kRate = 48000;
constexpr int32_t kBlock = 4800;  // one loop of every test sound; 10 Hz multiples fit it exactly
constexpr double kPi = 3.14159265358979323846;

class AudioFxRender : public audio_test::AudioTest {
protected:
    // Plays a looping mono sound and renders until it is steady; answers the next dry block of
    // channel 0.
    std::vector<float> StartLoop(const std::vector<int16_t>& loop) {
        Play(AddPcmSound(loop, 1, kRate), true);
        Frame();
        Channel0(kBlock);
        return Channel0(kBlock);
    }
    static std::vector<int16_t> Sine(double hertz, double amplitude = 0.5) {
        std::vector<int16_t> s(kBlock);
        for (int32_t i = 0; i < kBlock; ++i)
            s[i] = static_cast<int16_t>(std::lround(amplitude * 32767.0 * std::sin(2.0 * kPi * hertz * i / kRate)));
        return s;
    }
    static std::vector<int16_t> Constant(int16_t value) { return std::vector<int16_t>(kBlock, value); }

    std::vector<float> Channel0(int32_t frames) {
        const std::vector<float> all = Render(frames);
        std::vector<float> out(frames);
        for (int32_t f = 0; f < frames; ++f) out[f] = all[static_cast<size_t>(f) * 2];
        return out;
    }
    // A registered effect in main-bus slot 0.
    std::shared_ptr<AudioEffect> OnMainBus(int32_t type, const std::vector<double>& params, int32_t slot = 0) {
        const int32_t id = Audio_EffectCreateCore(type, params);
        Audio_BusSetEffectCore(0, slot, id);
        return g_AudioBusRegistry.load()->FindEffect(id);
    }
    static double Rms(const std::vector<float>& v, size_t from = 0, size_t to = SIZE_MAX) {
        to = std::min(to, v.size());
        double sum = 0.0;
        for (size_t i = from; i < to; ++i) sum += double(v[i]) * v[i];
        return std::sqrt(sum / double(to - from));
    }
    // The steady level of a filter on a sine: the block after the one its transient settles in.
    double SineGain(int32_t type, const std::vector<double>& params, double hertz) {
        const std::vector<float> dry = StartLoop(Sine(hertz, 0.25));
        OnMainBus(type, params);
        Channel0(kBlock);
        return Rms(Channel0(kBlock)) / Rms(dry);
    }
};

TEST_F(AudioFxRender, GainScalesEverySample) {
    const std::vector<float> dry = StartLoop(Sine(1000));
    OnMainBus(AUDIO_EFFECT_GAIN, {0, 0.5});
    const std::vector<float> wet = Channel0(kBlock);
    ASSERT_GT(Rms(dry), 0.1);
    for (int32_t f = 0; f < kBlock; ++f) ASSERT_FLOAT_EQ(wet[f], 0.5f * dry[f]) << f;
}

TEST_F(AudioFxRender, BitcrusherHoldsAndQuantises) {
    const std::vector<float> dry = StartLoop(Sine(100));
    // factor 4, resolution 4 (8 levels each way), gain 1, mix 1.
    OnMainBus(AUDIO_EFFECT_BITCRUSHER, {0, 1, 4, 4, 1});
    const std::vector<float> wet = Channel0(kBlock);
    for (int32_t f = 0; f < kBlock; ++f) {
        const float held = dry[f - f % 4];
        const float steps = held > 0.0f ? 7.0f : 8.0f;
        ASSERT_FLOAT_EQ(wet[f], std::round(held * steps) / steps) << f;
    }
}

TEST_F(AudioFxRender, SquareTremoloGatesAtTheOscillatorRate) {
    const std::vector<float> dry = StartLoop(Sine(1000));
    // 10 Hz: one period of the square is one block; silent in its first half.
    OnMainBus(AUDIO_EFFECT_TREMOLO, {0, 10, 1, 0, 3});
    const std::vector<float> wet = Channel0(kBlock);
    for (int32_t f = 0; f < 2390; ++f) ASSERT_EQ(wet[f], 0.0f) << f;
    for (int32_t f = 2410; f < 4790; ++f) ASSERT_NEAR(wet[f], dry[f], 1e-5f) << f;
}

TEST_F(AudioFxRender, DelayEchoesWithFeedbackAfterTimePlusOneFrame) {
    const std::vector<float> dry = StartLoop(Sine(100));
    // 10 ms is 480 frames; heard 481 frames late. Half wet, half fed back.
    OnMainBus(AUDIO_EFFECT_DELAY, {0, 0.01, 0.5, 0.5});
    const std::vector<float> wet = Channel0(kBlock);
    constexpr int32_t kLag = 481;
    for (int32_t f = 0; f < kBlock; ++f) {
        double delayed = 0.0, weight = 1.0;
        for (int32_t at = f - kLag; at >= 0; at -= kLag, weight *= 0.5) delayed += weight * dry[at];
        ASSERT_NEAR(wet[f], 0.5 * dry[f] + 0.5 * delayed, 1e-5) << f;
    }
}

TEST_F(AudioFxRender, AMixChangeRampsOverSevenHundredTwentyFrames) {
    const std::vector<float> dry = StartLoop(Constant(16384));
    // Dry at first; the line is still empty for 481 frames, so while the mix ramps towards 1
    // the block falls along the ramp.
    auto delay = OnMainBus(AUDIO_EFFECT_DELAY, {0, 0.01, 0, 0});
    Audio_EffectSetParamCore(delay->GetId(), 3, 1.0);
    const std::vector<float> wet = Channel0(480);
    for (int32_t f = 0; f < 480; ++f) ASSERT_NEAR(wet[f], dry[f] * (1.0f - float(f + 1) / 720.0f), 1e-5f) << f;
}

TEST_F(AudioFxRender, BiquadsMeetTheirDesignGains) {
    struct Case {
        const char* what;
        int32_t type;
        std::vector<double> params;
        double hertz;
        double gain;
        double tolerance;
    } cases[] = {
        {"low-pass at its cutoff: Q", AUDIO_EFFECT_LPF2, {0, 1000, 1.5}, 1000, 1.5, 0.01},
        {"low-pass far below its cutoff", AUDIO_EFFECT_LPF2, {0, 4000, 1.0}, 100, 1.0, 0.01},
        {"low-pass far above its cutoff", AUDIO_EFFECT_LPF2, {0, 200, 1.0}, 8000, 0.0, 0.01},
        {"high-pass at its cutoff: Q", AUDIO_EFFECT_HPF2, {0, 1000, 2.0}, 1000, 2.0, 0.02},
        {"high-pass far below its cutoff", AUDIO_EFFECT_HPF2, {0, 8000, 1.0}, 100, 0.0, 0.01},
        {"peak at its centre: G", AUDIO_EFFECT_PEAK_EQ, {0, 1000, 1.0, 4.0}, 1000, 4.0, 0.01},
        {"peak cut at its centre", AUDIO_EFFECT_PEAK_EQ, {0, 1000, 1.0, 0.25}, 1000, 0.25, 0.01},
        {"peak with gain 1", AUDIO_EFFECT_PEAK_EQ, {0, 1000, 1.0, 1.0}, 1000, 1.0, 1e-4},
        {"high shelf above its corner", AUDIO_EFFECT_HI_SHELF, {0, 1000, 1.0, 4.0}, 10000, 4.0, 0.1},
        {"high shelf below its corner", AUDIO_EFFECT_HI_SHELF, {0, 1000, 1.0, 4.0}, 100, 1.0, 0.05},
        {"low shelf below its corner", AUDIO_EFFECT_LO_SHELF, {0, 1000, 1.0, 4.0}, 100, 4.0, 0.1},
        {"low shelf above its corner", AUDIO_EFFECT_LO_SHELF, {0, 1000, 1.0, 4.0}, 10000, 1.0, 0.05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EXPECT_NEAR(SineGain(c.type, c.params, c.hertz), c.gain, c.tolerance);
    }
}

TEST_F(AudioFxRender, EqualiserRunsItsBandsAndRestoresTheDryBlockWhenBypassed) {
    const std::vector<float> dry = StartLoop(Sine(1000, 0.25));
    auto eq = OnMainBus(AUDIO_EFFECT_EQ, {0});
    Channel0(kBlock);
    EXPECT_NEAR(Rms(Channel0(kBlock)) / Rms(dry), 1.0, 1e-6);  // no bands: unchanged

    const int32_t eqId = eq->GetId();
    const int32_t peak = Audio_EffectCreateCore(AUDIO_EFFECT_PEAK_EQ, {0, 1000, 1.0, 4.0});
    const int32_t cut = Audio_EffectCreateCore(AUDIO_EFFECT_LPF2, {0, 20000, 1.0});
    Audio_EffectSetSubEffectCore(eqId, 2, peak);
    Audio_EffectSetSubEffectCore(eqId, 7, cut);
    Channel0(kBlock);
    EXPECT_NEAR(Rms(Channel0(kBlock)) / Rms(dry), 4.0, 0.05);

    Audio_EffectSetParamCore(eqId, 0, 1.0);
    const std::vector<float> bypassed = Channel0(kBlock);
    for (int32_t f = 0; f < kBlock; ++f) ASSERT_EQ(bypassed[f], dry[f]) << f;

    // A band the registry lets go of (and no bus holds) drops out of the chain.
    Audio_EffectSetParamCore(eqId, 0, 0.0);
    Audio_EffectDestroyCore(peak);
    Channel0(kBlock);
    EXPECT_NEAR(Rms(Channel0(kBlock)) / Rms(dry), 1.0, 0.01);
}

TEST_F(AudioFxRender, CompressorSettlesAtTheRatioOfTheExcess) {
    struct Case {
        double threshold;
        double ratio;
    } cases[] = {{0.125, 4.0}, {0.125, 1.0}, {0.25, 2.0}, {0.05, 10.0}, {1.0, 4.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "threshold " << c.threshold << " ratio " << c.ratio);
        TearDown();
        SetUp();
        const std::vector<float> dry = StartLoop(Constant(30000));
        const double level = std::fabs(dry[0]);
        ASSERT_GT(level, 0.5);
        OnMainBus(AUDIO_EFFECT_COMPRESSOR, {0, 1, c.threshold, c.ratio, 0.01, 0.25, 1});
        for (int i = 0; i < 4; ++i) Channel0(kBlock);  // 0.4 s: many attack times
        const double over = std::max(0.0, 20.0 * std::log10(level / c.threshold));
        const double expected = level * std::pow(10.0, over * (1.0 / c.ratio - 1.0) / 20.0);
        EXPECT_NEAR(std::fabs(Channel0(kBlock).back()), expected, expected * 1e-3);
    }
}

TEST_F(AudioFxRender, ReverbTailDecaysAtTheLongestCombsRate) {
    StartLoop(Constant(0));
    // damp 0: each comb is a plain feedback comb of gain size x 0.28 + 0.7.
    auto reverb = OnMainBus(AUDIO_EFFECT_REVERB1, {0, 0.5, 0.0, 1.0});
    // An impulse fed straight through the bus's effect (the voice path would smear it).
    std::vector<float> tail(48000 * 2, 0.0f);
    tail[0] = 1.0f;
    reverb->Process(tail.data(), 1, 48000 * 2);
    const double feedback = 0.5 * 0.28 + 0.7;
    // Late in the tail the longest comb (1617 frames) dominates: per 12000 frames its level
    // falls by feedback^(12000 / 1617); the shorter combs fall faster.
    const double ratio = Rms(std::vector<float>(tail.begin() + 60000, tail.begin() + 72000)) /
                         Rms(std::vector<float>(tail.begin() + 48000, tail.begin() + 60000));
    EXPECT_NEAR(ratio, std::pow(feedback, 12000.0 / 1617.0), 0.05);
}

}  // namespace audio_fx_render_test
