// The effect engine's building blocks: the parameter catalogue and its clamping, effect ids and
// the factory, smoothing, ramps, the oscillator and the envelope follower.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "runner/audio/fx/audio_effect.h"
#include "runner/audio/fx/bitcrusher_effect.h"

namespace {

// Tests the effect building blocks on their own, with no bus and no rendering. Parameter tables
// and clamping are called as free functions, effects come from the factory or a constructor, and
// the smoother, ramp, oscillator and follower are stepped by hand and compared with closed forms.
// The stepped objects carry their state from one call to the next, so the order and number of Step
// calls in a test are part of what it expects. Effects made here share this 48000 Hz stereo
// format.
const AudioDeviceFormat kFormat{48000, 2};

TEST(AudioFxCatalogue, EveryTypeStartsWithAnIntegerBypass) {
    for (int32_t type = 0; type < AUDIO_EFFECT_TYPE_COUNT; ++type) {
        const AudioEffectParamTable table = AudioEffect_ParamTable(type);
        // Fatal, because the next lines read params[0], which an empty table does not have.
        ASSERT_GE(table.count, 1) << type;
        EXPECT_STREQ(table.params[0].name, "bypass");
        EXPECT_EQ(table.params[0].isInteger, 1);
        EXPECT_EQ(table.params[0].defaultValue, 0.0f);
    }
    // Valid types are 0 to 11, so 12 and -1 are the nearest numbers outside; both must give an
    // empty table.
    EXPECT_EQ(AudioEffect_ParamTable(12).count, 0);
    EXPECT_EQ(AudioEffect_ParamTable(-1).count, 0);
}

TEST(AudioFxCatalogue, ClampingTable) {
    // NaN compares false with both limits, so a clamp built only on "below" and "above" tests
    // could let it through; it has a rule of its own, the minimum.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        int32_t type;
        int32_t index;
        float value;
        float stored;
    } cases[] = {
        {AUDIO_EFFECT_BITCRUSHER, 2, 2.9f, 2.0f},      // integer: truncated
        {AUDIO_EFFECT_BITCRUSHER, 2, nan, 1.0f},       // NaN: the minimum
        {AUDIO_EFFECT_BITCRUSHER, 2, 500.0f, 100.0f},  // above: the maximum
        {AUDIO_EFFECT_BITCRUSHER, 3, 8.7f, 8.0f},
        {AUDIO_EFFECT_BITCRUSHER, 4, 1.5f, 1.0f},
        {AUDIO_EFFECT_BITCRUSHER, 4, -0.5f, 0.0f},
        {AUDIO_EFFECT_DELAY, 1, 9.0f, 5.0f},
        {AUDIO_EFFECT_GAIN, 1, -1.0f, 0.0f},
        {AUDIO_EFFECT_GAIN, 1, std::numeric_limits<float>::infinity(), FLT_MAX},
        {AUDIO_EFFECT_TREMOLO, 4, 3.99f, 3.0f},
        {AUDIO_EFFECT_PEAK_EQ, 3, 0.0f, 0.000001f},
        {AUDIO_EFFECT_COMPRESSOR, 2, 0.0f, 0.001f},
        {AUDIO_EFFECT_COMPRESSOR, 3, 0.5f, 1.0f},
        {AUDIO_EFFECT_COMPRESSOR, 4, 0.5f, 0.1f},
        {AUDIO_EFFECT_COMPRESSOR, 5, 0.001f, 0.01f},
        {AUDIO_EFFECT_REVERB1, 0, 0.4f, 0.0f},  // bypass truncates too
    };
    for (const Case& c : cases) {
        const AudioEffectParamTable table = AudioEffect_ParamTable(c.type);
        // Exact comparison works because each stored value is a whole number or the same float as
        // the table's limit. For -0.5 the order of truncating and clamping does not matter: both
        // ways end at zero.
        EXPECT_EQ(AudioEffect_ClampParam(table.params[c.index], c.value), c.stored)
            << "type " << c.type << " parameter " << c.index << " value " << c.value;
    }
}

// The refused type in the middle must not use up an id, or the second effect would be two above
// the first. Only the difference is checked, so effects made earlier by other tests do not matter.
TEST(AudioFxFactory, IdsCountEveryEffectMadeAndBadTypesMakeNothing) {
    auto first = AudioEffect_Create(AUDIO_EFFECT_REVERB1, {}, kFormat);
    auto bad = AudioEffect_Create(12, {}, kFormat);
    auto second = AudioEffect_Create(AUDIO_EFFECT_GAIN, {}, kFormat);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(bad, nullptr);
    EXPECT_EQ(second->GetId(), first->GetId() + 1);
    for (int32_t type = 0; type < AUDIO_EFFECT_TYPE_COUNT; ++type)
        EXPECT_NE(AudioEffect_Create(type, {}, kFormat), nullptr) << type;
}

TEST(AudioFxFactory, BypassIsAnyValueOtherThanZero) {
    auto effect = AudioEffect_Create(AUDIO_EFFECT_GAIN, {}, kFormat);
    for (double v : {1.0, -3.0, std::numeric_limits<double>::quiet_NaN()}) {
        // Switches bypass off before each value, so that a true left by the previous round cannot
        // hide a value that was ignored.
        effect->SetBypass(0.0);
        effect->SetBypass(v);
        EXPECT_TRUE(effect->Bypass()) << v;
    }
    effect->SetBypass(0.0);
    EXPECT_FALSE(effect->Bypass());
}

// A step keeps the fraction c of the distance to the target. From 0 towards 1 the first step gives
// 1 - c, about 0.0258, and after n steps the value is 1 - c^n.
TEST(AudioFxSmoothing, FollowsTheTargetWithTheFixedFactor) {
    const float c = AudioEffect_SmoothingFactor();
    EXPECT_NEAR(c, 0.97416f, 1e-5f);
    SmoothedParam p;
    p.Reset(0.0f);
    p.SetTarget(1.0f);
    EXPECT_FLOAT_EQ(p.Step(), 1.0f - c);
    // Starts at 1 because one step was already taken above, which makes 38 in total: 1 -
    // 0.97416^38 is about 0.630, against 0.632 expected.
    for (int i = 1; i < 38; ++i) p.Step();
    // About 38 frames to 63 %.
    EXPECT_NEAR(p.Value(), 1.0f - std::exp(-1.0f), 0.01f);
}

TEST(AudioFxRamp, ReachesTheTargetAfterItsLength) {
    LinearRamp ramp;
    ramp.Reset(0.0f);
    ramp.Set(1.0f);
    // The ramp moves by a fixed amount, the distance divided by 720 frames, and Step answers the
    // value after the move.
    EXPECT_FLOAT_EQ(ramp.Step(), 1.0f / 720.0f);
    for (int frame = 2; frame <= 720; ++frame) ramp.Step();
    // Adding 1/720 over and over gathers rounding error, hence the tolerance here; the following
    // step lands on the target itself and can be compared exactly.
    EXPECT_NEAR(ramp.Current(), 1.0f, 1e-4f);
    EXPECT_EQ(ramp.Step(), 1.0f);  // frame 721: exactly the target
    EXPECT_EQ(ramp.Step(), 1.0f);

    ramp.Set(0.5f);  // a new target ramps from where the value is
    EXPECT_FLOAT_EQ(ramp.Step(), 1.0f - 0.5f / 720.0f);
}

// Index 256 is half a cycle, as shape 4 shows: it climbs through 0.5 at 128 to 1 at 256 and is
// back at 0.5 at 384. Shape 3 jumps between 255 and 256, so the low half comes first.
TEST(AudioFxLfo, WavetablesMatchTheirShapes) {
    struct Case {
        int32_t shape;
        int32_t j;
        float value;
    } cases[] = {
        {0, 0, 1.0f}, {0, 256, 0.5f}, {1, 128, 0.25f}, {2, 0, 0.0f}, {2, 256, 1.0f},
        {3, 255, 0.0f}, {3, 256, 1.0f}, {4, 128, 0.5f}, {4, 256, 1.0f}, {4, 384, 0.5f},
    };
    for (const Case& c : cases) EXPECT_NEAR(LFO_TableValue(c.shape, c.j), c.value, 1e-6f) << c.shape << " " << c.j;
}

TEST(AudioFxLfo, TriangleRisesToOneInHalfAPeriod) {
    LFO lfo;
    lfo.Init();
    lfo.SetSampleRate(48000);
    lfo.SetRate(1.0f);
    lfo.SetShape(4);
    // Step answers the value at the current phase and advances afterwards, so the first call gives
    // the start of the table. Call n, counted from 0, therefore reads phase n / 48000.
    EXPECT_EQ(lfo.Step(), 0.0f);
    EXPECT_NEAR(lfo.Step(), 2.0f / 48000.0f, 1e-6f);
    float v = 0.0f;
    // The last call reads phase 24000 / 48000 = 0.5, the peak of the triangle.
    for (int frame = 2; frame <= 24000; ++frame) v = lfo.Step();
    EXPECT_NEAR(v, 1.0f, 1e-3f);
}

TEST(AudioFxLfo, SettersClampAndWrap) {
    LFO lfo;
    lfo.Init();
    lfo.SetSampleRate(1000);
    lfo.SetRate(50.0f);
    EXPECT_EQ(lfo.Rate(), 20.0f);
    lfo.SetShape(9);
    EXPECT_EQ(lfo.Shape(), 4);
    lfo.SetShape(-2);
    EXPECT_EQ(lfo.Shape(), 0);

    lfo.SetPhase(0.9f, false);
    // A new offset moves the current phase by the difference from the old one: 0.9 + 0.25 = 1.15,
    // which wraps to 0.15.
    lfo.SetOffset(0.25f);
    EXPECT_NEAR(lfo.Phase(), 0.15f, 1e-6f);
    lfo.SetOffset(0.0f);  // back by the old offset
    EXPECT_NEAR(lfo.Phase(), 0.9f, 1e-6f);
    lfo.SetPhase(-0.25f, false);
    EXPECT_NEAR(lfo.Phase(), 0.75f, 1e-6f);
    lfo.SetOffset(0.5f);
    // With true the stored offset is added to the given phase: 2.25 wraps to 0.25, plus 0.5 gives
    // 0.75. With false the result would be 0.25.
    lfo.SetPhase(2.25f, true);
    EXPECT_NEAR(lfo.Phase(), 0.75f, 1e-6f);

    // The phase wraps below 1 as it advances: 20 Hz at 1000 Hz is 50 frames a period.
    lfo.SetPhase(0.0f, false);
    for (int i = 0; i < 50; ++i) {
        lfo.Step();
        ASSERT_LT(lfo.Phase(), 1.0f);
    }
    // Rounding may leave the phase just above 0 or just below 1, so the distance to the nearer end
    // is measured.
    EXPECT_LT(std::min(lfo.Phase(), 1.0f - lfo.Phase()), 1e-4f);  // a whole period, give or take rounding
}

TEST(AudioFxEnvelope, AttacksAndReleasesWithTheirCoefficients) {
    EnvelopeFollower follower;
    // At 1000 Hz the attack of 0.01 s is 10 samples and the release of 0.1 s is 100; each
    // coefficient is exp(-1 / samples).
    follower.Init(1000, 0.01f, 0.1f);
    const float attack = std::exp(-1.0f / 10.0f);
    const float release = std::exp(-1.0f / 100.0f);
    EXPECT_FLOAT_EQ(follower.AttackCoefficient(), attack);
    EXPECT_FLOAT_EQ(follower.ReleaseCoefficient(), release);
    // The first argument is the new input and the second the previous level, which the caller
    // passes in. The result is input + coefficient x (previous - input): about 0.95 here, and
    // about 9.90 for the falling step below.
    EXPECT_FLOAT_EQ(follower.Step(10.0f, 0.0f), 10.0f - 10.0f * attack);   // rising: attack
    EXPECT_FLOAT_EQ(follower.Step(0.0f, 10.0f), 10.0f * release);          // falling: release
    follower.SetAttack(0.001f);
    EXPECT_FLOAT_EQ(follower.AttackCoefficient(), std::exp(-1.0f));
    follower.SetRelease(0.1f);  // unchanged time: unchanged coefficient
    EXPECT_FLOAT_EQ(follower.ReleaseCoefficient(), release);
}

TEST(AudioFxEffects, ConstructionClampsAndSkipsTheRamps) {
    // A bitcrusher made with mix 1.5 uses mix 1 from its first frame.
    BitcrusherEffect crusher({0, 1, 1, 16, 1.5}, kFormat);
    float block[2] = {0.3f, -0.3f};
    crusher.Process(block, 2, 1);
    // Sixteen bits give 32767 steps above zero and 32768 below. 0.3 becomes 9830 / 32767, about
    // 0.299997, far enough from the dry 0.3 for this comparison to notice a mix still ramping up.
    EXPECT_FLOAT_EQ(block[0], std::round(0.3f * 32767.0f) / 32767.0f);
    EXPECT_FLOAT_EQ(block[1], std::round(-0.3f * 32768.0f) / 32768.0f);
    // Unknown indices are ignored.
    crusher.SetParam(9, 1.0f);
    crusher.SetParam(-1, 1.0f);
    // Bypass is parameter 0, so this also shows that index -1 did not end up there.
    EXPECT_FALSE(crusher.Bypass());
}

}  // namespace
