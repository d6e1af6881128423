// The effects on hand-made blocks: the behaviour at their edges (bypass, channel counts, format
// changes, ramps) that the rendered closed forms do not reach.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runner/audio/fx/biquad_effect.h"
#include "runner/audio/fx/bitcrusher_effect.h"
#include "runner/audio/fx/compressor_effect.h"
#include "runner/audio/fx/delay_effect.h"
#include "runner/audio/fx/eq_effect.h"
#include "runner/audio/fx/gain_effect.h"
#include "runner/audio/fx/reverb_effect.h"
#include "runner/audio/fx/tremolo_effect.h"

namespace audio_fx_effects_test {

// A format is the sample rate followed by the channel count. Process takes its own channel count,
// which may differ from the format's.
const AudioDeviceFormat kStereo{48000, 2};
const AudioDeviceFormat kMono{48000, 1};

std::vector<float> Ones(size_t n, float v = 1.0f) { return std::vector<float>(n, v); }

TEST(AudioFxBitcrusher, SixteenBitsQuantiseToTheFullScaleSteps) {
    BitcrusherEffect crusher({0, 1, 1, 16, 1}, kMono);
    std::vector<float> block = {0.5f, -0.5f, 0.123456f, -1.0f, 1.0f};
    // Process works in place, so the input is copied for the comparison.
    const std::vector<float> in = block;
    crusher.Process(block.data(), 1, 5);
    for (size_t i = 0; i < in.size(); ++i) {
        // Positive values have 32767 steps and negative ones 32768, so that 1 and -1 both come out
        // exact. For 0.5 the product 16383.5 rounds to 16384, giving about 0.500015, while -0.5 is
        // kept exactly.
        const float steps = in[i] > 0.0f ? 32767.0f : 32768.0f;
        EXPECT_FLOAT_EQ(block[i], std::round(in[i] * steps) / steps) << i;
    }
}

TEST(AudioFxBitcrusher, GainDrivesTheHeldValueOnlyUpToFullScale) {
    BitcrusherEffect crusher({0, 4, 1, 16, 1}, kMono);
    // 0.5 * 4 = 2 is limited to 1, and the negative side to -1 in the same way.
    std::vector<float> block = {0.5f, -0.5f};
    crusher.Process(block.data(), 1, 2);
    EXPECT_EQ(block[0], 1.0f);
    EXPECT_EQ(block[1], -1.0f);
}

TEST(AudioFxBitcrusher, BypassedItPassesButKeepsHolding) {
    BitcrusherEffect crusher({1, 1, 3, 16, 1}, kMono);
    std::vector<float> block = {0.1f, 0.2f, 0.3f, 0.4f};
    crusher.Process(block.data(), 1, 4);
    EXPECT_EQ(block, (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
    // The hold counter ran on: frame 4 is 1 into the hold of frame 3's sample.
    crusher.SetParam(0, 0.0f);
    // With a hold of 3, samples are taken at frames 0, 3 and 6. These two are frames 4 and 5, so
    // the 0.9 is not heard: 0.4 * 32767 = 13106.8 rounds to 13107 steps.
    std::vector<float> next = {0.9f, 0.9f};
    crusher.Process(next.data(), 1, 2);
    EXPECT_FLOAT_EQ(next[0], std::round(0.4f * 32767.0f) / 32767.0f);
    EXPECT_FLOAT_EQ(next[1], std::round(0.4f * 32767.0f) / 32767.0f);
}

TEST(AudioFxGain, ScalesEveryChannelEvenPastEight) {
    // The effect is built for two channels but must scale all twelve in the block, as the gain
    // keeps no state per channel that could run out.
    GainEffect gain({0, 0.5}, kStereo);
    std::vector<float> block = Ones(12 * 3);
    gain.Process(block.data(), 12, 3);
    for (float v : block) ASSERT_EQ(v, 0.5f);
    gain.SetParam(0, 1.0f);
    gain.Process(block.data(), 12, 3);
    // Bypass is now on, so the second pass leaves 0.5; a second scaling would give 0.25.
    EXPECT_EQ(block[0], 0.5f);
}

TEST(AudioFxTremolo, NoIntensityLeavesTheSignal) {
    TremoloEffect tremolo({0, 20, 0, 0.3, 2}, kStereo);
    std::vector<float> block = Ones(2 * 1000, 0.7f);
    tremolo.Process(block.data(), 2, 1000);
    for (float v : block) ASSERT_FLOAT_EQ(v, 0.7f);
}

TEST(AudioFxTremolo, HalfOffsetModulatesOddChannelsInOppositePhase) {
    TremoloEffect tremolo({0, 10, 1, 0.5, 2}, kStereo);
    // 4800 frames at 48000 Hz are one full period of the 10 Hz oscillator, so the loop below
    // samples the whole cycle.
    std::vector<float> block = Ones(2 * 4800);
    tremolo.Process(block.data(), 2, 4800);
    for (int32_t f = 0; f < 4800; f += 97) {
        ASSERT_NEAR(block[f * 2] + block[f * 2 + 1], 1.0f, 1e-3f) << f;  // sines half a period apart
    }
    // At full intensity the even channel starts at the bottom of the sine and the odd one at its
    // top.
    EXPECT_NEAR(block[0], 0.0f, 1e-5f);
    EXPECT_NEAR(block[1], 1.0f, 1e-5f);
}

TEST(AudioFxTremolo, FormatChangeRealignsThePhases) {
    TremoloEffect tremolo({0, 5, 1, 0.25, 1}, kStereo);
    std::vector<float> block = Ones(2 * 333);
    // Running 333 frames first moves the oscillators off their starting phases before the format
    // changes.
    tremolo.Process(block.data(), 2, 333);
    tremolo.SetSampleRate({44100, 2});
    const float p0 = tremolo.Oscillator(0).Phase();
    for (int32_t k = 0; k < kAudioEffectMaxChannels; k += 2) EXPECT_FLOAT_EQ(tremolo.Oscillator(k).Phase(), p0);
    // Odd oscillators run 0.25 of a period ahead of the even ones. Phases stay below 1, so an even
    // phase of 0.9 would go with an odd one of 0.15. All oscillators are realigned, not just the
    // two that stereo uses.
    float odd = p0 + 0.25f;
    if (odd >= 1.0f) odd -= 1.0f;
    for (int32_t k = 1; k < kAudioEffectMaxChannels; k += 2) EXPECT_NEAR(tremolo.Oscillator(k).Phase(), odd, 1e-6f);
}

TEST(AudioFxDelay, TimeZeroIsOneFrameLate) {
    // The parameters are bypass, time, feedback and mix. At mix 1 the dry signal is gone, so the 0
    // in front is the still empty line.
    DelayEffect delay({0, 0, 0, 1}, kMono);
    std::vector<float> block = {1, 2, 3, 4};
    delay.Process(block.data(), 1, 4);
    EXPECT_EQ(block, (std::vector<float>{0, 1, 2, 3}));
}

TEST(AudioFxDelay, FullFeedbackRecirculatesUntilTheFormatChanges) {
    DelayEffect delay({0, 0.0001, 1, 1}, kMono);  // 4.8 frames: echoes between 5 and 6 late
    std::vector<float> block(100, 0.0f);
    block[0] = 1.0f;
    delay.Process(block.data(), 1, 100);
    // Energy never leaves the line: the interpolated echoes keep the running sum of the
    // impulse, so every later window of 6 frames still holds a full unit.
    double late = 0.0;
    for (int32_t f = 60; f < 100; ++f) late += block[f];
    // A round trip takes 5.8 frames on average, so 40 frames hold about 40 / 5.8 = 6.9 units.
    // Dividing by 40 and multiplying by 5.8 brings that back to 1.
    EXPECT_NEAR(late / 40.0 * 5.8, 1.0, 0.05);

    // Setting the same format again still clears the line. Without that, the echo at full feedback
    // would show up in the silent block below.
    delay.SetSampleRate(kMono);
    std::vector<float> after(100, 0.0f);
    delay.Process(after.data(), 1, 100);
    for (float v : after) ASSERT_EQ(v, 0.0f);
}

TEST(AudioFxDelay, ChannelsBeyondThePreparedLinePassDry) {
    DelayEffect delay({0, 0, 0, 1}, kStereo);
    // Two frames of three channels. The line was prepared for two, so the third passes undelayed
    // even at full mix, while the first two come out one frame late.
    std::vector<float> block = {1, 10, 100, 2, 20, 200};
    delay.Process(block.data(), 3, 2);
    EXPECT_EQ(block, (std::vector<float>{0, 0, 100, 1, 10, 200}));
}

TEST(AudioFxDelay, MixRampsInOverItsLength) {
    DelayEffect delay({0, 0, 0, 0}, kMono);
    // A mix given to the constructor applies at once, but one set later ramps in over 720 frames,
    // which is 15 ms at 48000 Hz. The 800 frames run past its end.
    delay.SetParam(3, 1.0f);
    std::vector<float> block = Ones(800);
    delay.Process(block.data(), 1, 800);
    // Frame 0: m = 1/720 of the wet (silent) line.
    EXPECT_FLOAT_EQ(block[0], 1.0f - 1.0f / 720.0f);
    EXPECT_EQ(block[799], 1.0f);  // fully wet: the line holds the ones
}

TEST(AudioFxBiquad, FrequencyRuleTable) {
    struct Case {
        int32_t rate;
        float asked;
        float stored;
    } cases[] = {{44100, 30000, 20000}, {22050, 30000, 11025}, {48000, 5, 10}, {48000, NAN, 10}, {48000, 1234, 1234},
                    {0, 1234, 1234}, {0, 30000, 20000}};  // no device: the range's top
    // The upper limit is the lower of 20000 and half the rate: 22050 / 2 = 11025. Values under 10
    // become 10, and so does NaN, which must not reach the filter. With a rate of 0 the half-rate
    // limit is dropped.
    for (const Case& c : cases) {
        // Each case starts from a new filter at 500, so the value read back must come from
        // SetParam.
        LPF2Effect lpf({0, 500, 1}, {c.rate, 2});
        lpf.SetParam(1, c.asked);
        EXPECT_EQ(lpf.Frequency(), c.stored) << c.rate << " " << c.asked;
    }
    // Limited only when set: a later lower rate keeps the frequency.
    LPF2Effect lpf({0, 20000, 1}, kStereo);
    lpf.SetSampleRate({22050, 2});
    EXPECT_EQ(lpf.Frequency(), 20000.0f);
}

TEST(AudioFxBiquad, ClampsQAndGain) {
    PeakEQEffect peak({0, 1000, 500, -3}, kStereo);
    EXPECT_EQ(peak.Q(), 100.0f);
    // A negative gain ends at a tiny positive value, not at 0.
    EXPECT_EQ(peak.Gain(), 0.000001f);
}

TEST(AudioFxBiquad, NoDeviceRateGivesAPassThroughFilter) {
    // With no sample rate the samples must come back exactly as they went in, not as NaN or
    // silence.
    HPF2Effect hpf({0, 1000, 1}, {0, 0});
    std::vector<float> block = {0.25f, -0.5f, 1.0f};
    hpf.Process(block.data(), 1, 3);
    EXPECT_EQ(block, (std::vector<float>{0.25f, -0.5f, 1.0f}));
}

TEST(AudioFxBiquad, HistoryRunsWhileBypassedSoLeavingBypassIsSeamless) {
    const std::vector<float> sine = [] {
        std::vector<float> s(2000);
        for (size_t i = 0; i < s.size(); ++i) s[i] = std::sin(0.05f * float(i));
        return s;
    }();
    // Two equal filters: one runs throughout, the other is bypassed for its first 1000 frames.
    LPF2Effect reference({0, 2000, 1}, kMono), toggled({0, 2000, 1}, kMono);
    std::vector<float> a = sine, b = sine;
    reference.Process(a.data(), 1, 2000);
    toggled.SetParam(0, 1);
    toggled.Process(b.data(), 1, 1000);
    EXPECT_EQ(std::vector<float>(b.begin(), b.begin() + 1000), std::vector<float>(sine.begin(), sine.begin() + 1000));
    toggled.SetParam(0, 0);
    toggled.Process(b.data() + 1000, 1, 1000);
    // Compared exactly. Had the history stood still during bypass, the toggled filter would resume
    // from old state and differ from the reference just after frame 1000.
    for (size_t i = 1000; i < 2000; ++i) ASSERT_EQ(a[i], b[i]) << i;
}

TEST(AudioFxEqualiser, SkipsSlotsWhoseEffectIsGone) {
    EQEffect eq({0}, kStereo);
    auto gain = std::make_shared<GainEffect>(std::vector<double>{0, 0.5}, kStereo);
    eq.SetSubEffect(3, gain);
    std::vector<float> block = Ones(4);
    eq.Process(block.data(), 2, 2);
    EXPECT_EQ(block, Ones(4, 0.5f));
    // This drops the last owner. The equaliser does not keep its sub-effects alive, so whoever
    // sets one must hold on to it for as long as it should be heard.
    gain.reset();
    EXPECT_EQ(eq.SubEffect(3), nullptr);
    eq.Process(block.data(), 2, 2);
    // Still 0.5 after the second pass; a gain that was still running would have made it 0.25.
    EXPECT_EQ(block, Ones(4, 0.5f));
}

TEST(AudioFxReverb, ImpulseArrivesAtTheShortestCombUnchangedBySign) {
    Reverb1Effect reverb({0, 0.7, 0.1, 1}, kMono);
    std::vector<float> block(1200, 0.0f);
    block[0] = 1.0f;
    reverb.Process(block.data(), 1, 1200);
    // At mix 1 the dry impulse is gone too, so frame 0 is silent like the rest of the wait for the
    // shortest comb.
    for (int32_t f = 0; f < 1116; ++f) ASSERT_EQ(block[f], 0.0f) << f;
    EXPECT_FLOAT_EQ(block[1116], 0.015f);
}

TEST(AudioFxReverb, ParametersScaleIntoTheCombs) {
    Reverb1Effect reverb({0, 1, 1, 0.35}, kMono);
    // Size and damp of 1 map to 0.98 and 0.4. Feedback stays below 1 even at the largest size, so
    // the combs die away.
    EXPECT_FLOAT_EQ(reverb.CombFeedback(), 0.98f);
    EXPECT_FLOAT_EQ(reverb.CombDamp1(), 0.4f);
}

TEST(AudioFxReverb, MixZeroIsDryAndRampsInWhenRaised) {
    Reverb1Effect reverb({0, 0.7, 0.1, 0}, kMono);
    std::vector<float> block(2000, 0.0f);
    block[0] = 1.0f;
    reverb.Process(block.data(), 1, 2000);
    EXPECT_EQ(block[0], 1.0f);
    for (int32_t f = 1; f < 2000; ++f) ASSERT_EQ(block[f], 0.0f) << f;
    // The combs kept filling: raised to 1, the mix ramps in over 720 frames.
    reverb.SetParam(3, 1.0f);
    std::vector<float> tail(720, 0.0f);
    reverb.Process(tail.data(), 1, 720);
    // The reference is fully wet from the start and covers 2000 + 720 frames, so its last 720 line
    // up with the tail.
    Reverb1Effect full({0, 0.7, 0.1, 1}, kMono);
    std::vector<float> ref(2720, 0.0f);
    ref[0] = 1.0f;
    full.Process(ref.data(), 1, 2720);
    // The tail's input is silent, so all that is heard is the wet signal times the ramp. At f =
    // 359 the factor is 360 / 720 = 0.5.
    for (int32_t f = 0; f < 720; ++f) ASSERT_NEAR(tail[f], ref[2000 + f] * float(f + 1) / 720.0f, 1e-6f) << f;
}

TEST(AudioFxCompressor, RatioOneOnlyAppliesTheGains) {
    // Input gain 2, threshold 0.001, ratio 1, output gain 0.25. The signal is far over the
    // threshold, but ratio 1 takes nothing off: 0.9 * 2 * 0.25 = 0.45.
    CompressorEffect compressor({0, 2, 0.001, 1, 0.001, 0.01, 0.25}, kStereo);
    std::vector<float> block = {0.9f, -0.3f, 0.5f, 0.1f};
    compressor.Process(block.data(), 2, 2);
    EXPECT_FLOAT_EQ(block[0], 0.45f);
    EXPECT_FLOAT_EQ(block[1], -0.15f);
    EXPECT_FLOAT_EQ(block[2], 0.25f);
}

TEST(AudioFxCompressor, SilenceReleasesTheEnvelope) {
    CompressorEffect compressor({0, 1, 0.125, 4, 0.001, 0.01, 1}, kMono);
    std::vector<float> loud = Ones(4800);
    compressor.Process(loud.data(), 1, 4800);
    const float held = compressor.Envelope();
    // The envelope holds the overshoot in decibels before the ratio is applied. A level of 1 over
    // a threshold of 0.125 gives 20 * log10(8) = 18.06. The 4800 frames are 100 times the 1 ms
    // attack, enough to settle.
    EXPECT_NEAR(held, 20.0f * std::log10(8.0f), 0.01f);
    std::vector<float> quiet(1, 0.0f);
    compressor.Process(quiet.data(), 1, 1);
    // One silent frame lowers the envelope by one release step and does not reset it: the factor
    // is exp(-1 / 480), about 0.998, which takes 18.06 to about 18.02.
    EXPECT_FLOAT_EQ(compressor.Envelope(), held * std::exp(-1.0f / (48000.0f * 0.01f)));
}

TEST(AudioFxCompressor, BypassedItPassesButTheEnvelopeFollows) {
    CompressorEffect compressor({1, 1, 0.125, 4, 0.001, 0.25, 1}, kMono);
    std::vector<float> loud = Ones(4800);
    compressor.Process(loud.data(), 1, 4800);
    EXPECT_EQ(loud, Ones(4800));
    compressor.SetParam(0, 0.0f);
    std::vector<float> one(1, 1.0f);
    compressor.Process(one.data(), 1, 1);
    // Ratio 4 takes off three quarters of the overshoot: 18.06 * 0.75 = 13.5 dB, so the sample
    // falls to about 0.21 at once. If the envelope had waited for bypass to end, this first sample
    // would still be close to 1.
    EXPECT_NEAR(one[0], std::pow(10.0f, -18.06f * 0.75f / 20.0f), 1e-3f);
}

}  // namespace audio_fx_effects_test
