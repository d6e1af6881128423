// Speaker layouts and the panning table, and the spatialiser's gains: distance models, cones,
// Doppler and panning, on records made in place.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "audio_test_support.h"
#include "runner/audio/al/al_types.h"
#include "runner/audio/al/device.h"
#include "runner/audio/al/spatial.h"

namespace {

// The square root of one half: two speakers at this gain carry the power of one at full gain
// (0.7071 squared, twice, is 1).
constexpr float kHalf = 0.7071068f;

// The format has to be set before the arrangement call, which works out the panning table, the
// channel count and the speaker order from it. Any layout setting must also be in place by then,
// because the finished table is what the tests read.
ALCdevice_struct DeviceOf(int32_t format) {
    ALCdevice_struct device;
    device.format = format;
    Device_SetSpeakerArrangement(&device);
    return device;
}

// `row` runs from 0 to 511 clockwise round the listener: 0 ahead, 128 right, 256 behind, 384 left.
// Rows between those are not evenly spaced in degrees: even steps would put row 337 at -123, not
// at -120.1. `channel` is a position in the device buffer, where 2 is the centre even for mono.
struct RowCase {
    const char* what;
    int32_t format;
    int row;
    int channel;
    float gain;
};

TEST(SpeakerLayout, PanningRowsSpreadOverTheTwoNearestSpeakers) {
    const RowCase cases[] = {
        {"stereo ahead: left", AL_FORMAT_STEREO16, 0, 0, kHalf},
        {"stereo ahead: right", AL_FORMAT_STEREO16, 0, 1, kHalf},
        {"stereo right", AL_FORMAT_STEREO16, 128, 1, 1.0f},
        {"stereo right: nothing left", AL_FORMAT_STEREO16, 128, 0, 0.0f},
        {"stereo left", AL_FORMAT_STEREO16, 384, 0, 1.0f},
        {"stereo behind: left", AL_FORMAT_STEREO16, 256, 0, kHalf},
        {"stereo behind: right", AL_FORMAT_STEREO16, 256, 1, kHalf},
        {"mono anywhere: centre", AL_FORMAT_MONO16, 200, 2, 1.0f},
        {"5.1 ahead: centre", AL_FORMAT_51CHN16, 0, 2, 1.0f},
        // Row 337 is -120.1 degrees, half way between back left (-150) and side left (-90).
        {"7.1 at -120: back left", AL_FORMAT_71CHN32, 337, 4, kHalf},
        {"7.1 at -120: side left", AL_FORMAT_71CHN32, 337, 7, kHalf},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ALCdevice_struct device = DeviceOf(c.format);
        // The tolerance takes in rows that miss the exact angle: row 337 is 0.1 degrees off the
        // midpoint of a 60 degree gap, which moves a gain by about 0.002.
        EXPECT_NEAR(device.panning[c.row][c.channel], c.gain, 5e-3f);
    }
}

TEST(SpeakerLayout, LowFrequencyChannelIsNeverPanned) {
    for (int32_t format : {AL_FORMAT_51CHN16, AL_FORMAT_61CHN16, AL_FORMAT_71CHN16}) {
        const ALCdevice_struct device = DeviceOf(format);
        // The assertion leaves the test at the first bad row and prints it, instead of reporting
        // up to 512 of them.
        for (int row = 0; row < 512; ++row) ASSERT_EQ(device.panning[row][3], 0.0f) << row;
    }
}

TEST(SpeakerLayout, ChannelOrderFollowsTheDeviceBuffer) {
    const ALCdevice_struct quad = DeviceOf(AL_FORMAT_QUAD16);
    EXPECT_EQ(quad.NumChan, 4);
    // Channel numbers keep their meaning across layouts, so a missing speaker leaves a gap: quad
    // skips centre (2) and low frequency (3), and its back pair stays at 4 and 5.
    EXPECT_EQ(std::vector<int32_t>(quad.Speaker2Chan, quad.Speaker2Chan + 4), (std::vector<int32_t>{0, 1, 4, 5}));
    const ALCdevice_struct s61 = DeviceOf(AL_FORMAT_61CHN32);
    EXPECT_EQ(std::vector<int32_t>(s61.Speaker2Chan, s61.Speaker2Chan + 7),
              (std::vector<int32_t>{0, 1, 2, 3, 6, 7, 8}));
}

TEST(SpeakerLayout, LayoutValueMovesSpeakersAndReportsBadItems) {
    audio_test::TakeLog();
    Audio_SetLogSink(audio_test::CaptureLog);
    // Spaces round an item and an empty item are accepted without a message. The refused 200
    // leaves the earlier -60 for "fl" standing.
    Config_SetLayoutForTests("fl=-60, fr=60,, xx=5, fl = 200");
    const ALCdevice_struct device = DeviceOf(AL_FORMAT_STEREO16);
    // The layout and the sink are global, so both are put back once the device is built, before
    // later tests make theirs.
    Config_SetLayoutForTests("");
    Audio_SetLogSink(nullptr);
    EXPECT_EQ(audio_test::TakeLog(),
              "Unknown speaker for layout: \"xx\"\nInvalid angle for speaker \"fl\": 200\n");
    // 90 degrees is now past front right: the rest goes round the back to front left.
    EXPECT_NEAR(device.panning[128][1], 0.98f, 0.01f);
    // From 60 degrees round the back to -60 is 240 degrees, and 90 is 30 into it, one eighth. An
    // eighth of a quarter turn is 11.25 degrees: cosine 0.98 for the right, sine 0.195 for the
    // left.
    EXPECT_NEAR(device.panning[128][0], 0.20f, 0.01f);
}

class SpatialTest : public ::testing::Test {
protected:
    void SetUp() override { device_ = DeviceOf(AL_FORMAT_STEREO_FLOAT32); }

    // Gains of a source straight ahead at `distance`.
    float AheadGain(int32_t model, float distance, float reference, float maximum, float rolloff) {
        ALsource s;
        s.distanceModel = model;
        s.referenceDistance = reference;
        s.maxDistance = maximum;
        s.rolloffFactor = rolloff;
        s.position[2] = -distance;  // ahead of a listener looking down -z
        s.flatGain = true;          // the attenuated gain itself
        // Channel gains come first, indexed as in the device buffer, and the last slot, 9, takes
        // the Doppler ratio.
        float out[10];
        Source_CalcGains(&s, &context_, &device_, 1.0f, out);
        return out[0];
    }

    ALCcontext_struct context_;
    ALCdevice_struct device_;
};

struct ModelCase {
    const char* what;
    int32_t model;
    float distance, reference, maximum, rolloff;
    float gain;
};

TEST_F(SpatialTest, DistanceModels) {
    const ModelCase cases[] = {
        {"inverse clamped at 10", AL_INVERSE_DISTANCE_CLAMPED, 10, 1, 100, 1, 0.1f},
        {"inverse clamped past the maximum", AL_INVERSE_DISTANCE_CLAMPED, 1000, 1, 100, 1, 0.01f},
        {"inverse clamped with the reference past the maximum", AL_INVERSE_DISTANCE_CLAMPED, 10, 200, 100, 1, 1.0f},
        {"inverse, unclamped", AL_INVERSE_DISTANCE, 1000, 1, 100, 1, 1.0f / 1000},
        {"linear half way", AL_LINEAR_DISTANCE, 5, 0, 10, 1, 0.5f},
        {"linear capped at the maximum", AL_LINEAR_DISTANCE, 20, 0, 10, 1, 0.0f},
        {"exponent", AL_EXPONENT_DISTANCE, 4, 1, 100, 2, 1.0f / 16},
        {"inverse scaled fades to nothing at the maximum", AL_INVERSE_DISTANCE_SCALED, 10, 1, 10, 1, 0.0f},
        {"no model: no attenuation", 0, 1000, 1, 100, 1, 1.0f},
        {"an unknown model: no attenuation", 0xD009, 1000, 1, 100, 1, 1.0f},
    };
    for (const ModelCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The inverse models give reference / (reference + rolloff * (distance - reference)): 1 /
        // (1 + 9) is 0.1 at 10. Clamping turns 1000 into 100 first, hence 0.01. Linear gives 1 - 5
        // / 10, and exponent gives 4 to the power -2.
        EXPECT_NEAR(AheadGain(c.model, c.distance, c.reference, c.maximum, c.rolloff), c.gain, 1e-5f);
    }
}

TEST_F(SpatialTest, ConeAttenuatesBehindTheSource) {
    ALsource s;
    s.distanceModel = 0;
    s.flatGain = true;
    // These angles are compared with the angle off the source's axis itself, not with twice it:
    // gain is full up to 90 degrees, then slides to the outer gain at 180.
    s.coneInnerAngle = 90, s.coneOuterAngle = 180, s.coneOuterGain = 0.5f;
    s.position[2] = -10;  // the listener is behind the source when it faces away, down -z
    s.direction[2] = -1;
    float out[10];
    Source_CalcGains(&s, &context_, &device_, 1.0f, out);
    EXPECT_NEAR(out[0], 0.5f, 1e-5f);
    s.direction[0] = -1, s.direction[2] = -1;  // 135 degrees away
    Source_CalcGains(&s, &context_, &device_, 1.0f, out);
    // 135 is half way from 90 to 180, so the gain is half way from 1 to 0.5. The direction need
    // not have unit length.
    EXPECT_NEAR(out[0], 0.75f, 1e-4f);
}

TEST_F(SpatialTest, GainBoundsApplyBeforeTheListenerGain) {
    ALsource s;
    s.flatGain = true;
    s.distanceModel = AL_INVERSE_DISTANCE_CLAMPED;
    s.position[2] = -20;  // attenuation 0.05
    s.minGain = 0.2f;
    context_.listenerGain = 0.5f;
    float out[10];
    Source_CalcGains(&s, &context_, &device_, 1.0f, out);
    // 0.05 is raised to the minimum 0.2, then halved by the listener. The other order would halve
    // it to 0.025 and end at 0.2.
    EXPECT_NEAR(out[0], 0.1f, 1e-6f);
    EXPECT_FLOAT_EQ(out[9], 1.0f);  // flat sources have no Doppler
}

TEST_F(SpatialTest, DopplerRatioOfASourceMovingAway) {
    ALsource s;
    s.position[2] = -100;
    s.velocity[2] = -10;
    float out[10];
    Source_CalcGains(&s, &context_, &device_, 1.0f, out);
    // With the listener still, the ratio is c / (c + v) for a speed of sound of 343.3: about
    // 0.972, a lower pitch.
    EXPECT_NEAR(out[9], 343.3f / (343.3f + 10.0f), 1e-6f);
}

TEST_F(SpatialTest, PanningOfSourcesAroundTheListener) {
    ALsource s;
    // Without a distance model the source 50 away keeps its full gain, so the results show panning
    // alone.
    s.distanceModel = 0;
    float out[10];
    // At the listener: only the ambient share, the same on both sides.
    Source_CalcGains(&s, &context_, &device_, 1.0f, out);
    EXPECT_NEAR(out[0], kHalf, 1e-6f);
    EXPECT_NEAR(out[1], kHalf, 1e-6f);
    // Far to the right: all of it on the right.
    s.position[0] = 50;
    Source_CalcGains(&s, &context_, &device_, 1.0f, out);
    EXPECT_NEAR(out[0], 0.0f, 1e-6f);
    EXPECT_NEAR(out[1], 1.0f, 1e-6f);
    // The listener turned round: the same source is now on the left.
    context_.listenerAt[2] = 1;
    // Only the forward vector is reversed. With up unchanged, the listener's right becomes -x.
    Source_CalcGains(&s, &context_, &device_, 1.0f, out);
    EXPECT_NEAR(out[0], 1.0f, 1e-6f);
    EXPECT_NEAR(out[1], 0.0f, 1e-6f);
}

TEST(SpatialPieces, LutIndexAndNormalize) {
    // The arguments are the ahead and the right components, in that order. No direction at all,
    // (0, 0), falls on the row for straight ahead.
    EXPECT_EQ(Panning_LutIndex(1, 0), 0);
    EXPECT_EQ(Panning_LutIndex(0, 1), 128);
    EXPECT_EQ(Panning_LutIndex(-1, 0), 256);
    EXPECT_EQ(Panning_LutIndex(0, -1), 384);
    EXPECT_EQ(Panning_LutIndex(0, 0), 0);
    float zero[3] = {0, 0, 0};
    // The result is the factor applied to the vector in place, one over its length: 0.2 for length
    // 5, which makes the 4 into 0.8. A zero vector answers 0 instead of dividing by zero.
    EXPECT_EQ(Vec3_Normalize(zero), 0.0f);
    float v[3] = {0, 3, 4};
    EXPECT_FLOAT_EQ(Vec3_Normalize(v), 0.2f);
    EXPECT_FLOAT_EQ(v[2], 0.8f);
}

}  // namespace
