// Golden rendered samples from the mixer on the render device: resampling, loops, ends, queues,
// start offsets, gain ramps, channel factors, clamping and every output format.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "audio_test_support.h"
#include "runner/audio/al/al_types.h"
#include "runner/audio/al/ended_queue.h"
#include "runner/audio/al/mixer.h"

namespace {

using audio_test::AudioTest;

// Plays short buffers of known samples through the mixer and compares the rendered block with
// values worked out by hand. FlatSource builds a source whose gain does not depend on position,
// alSourcePlay starts it, and Render or device_->Render pulls one block, which moves the source on
// by the frames it consumed. Record then exposes the source's state and frame offset, showing
// where the next block would begin. Blocks are mixed only when a test asks for them, so results
// depend on the order of calls: a setting made between two renders takes effect in the second, and
// a source left playing is added to whatever is rendered next.
class MixerTest : public AudioTest {
protected:
    // A source of its own (outside the core's pool) that hears every channel at gain 1.
    uint32_t FlatSource(const std::vector<int16_t>& samples, int32_t format, int32_t rate) {
        // The source and buffer names come from the current context, so this must run after the
        // core is up, and again after Reinit.
        uint32_t source = 0, buffer = 0;
        alGenSources(1, &source);
        alGenBuffers(1, &buffer);
        // The samples are stored in data_ before their address is handed over, so the pointer
        // refers to the fixture's copy and not to the caller's temporary.
        data_.push_back(samples);
        // The size is in bytes, two per value; interleaved stereo input already counts both sides.
        alBufferData(buffer, format, data_.back().data(), static_cast<int32_t>(samples.size() * 2), rate);
        alSourcei(source, AL_BUFFER, buffer);
        alSourcei(source, AL_SOURCE_FLAT_GAIN, 1);
        return source;
    }
    // Looks the source up by name to read fields such as offset, which counts whole source frames,
    // not output frames.
    ALsource* Record(uint32_t name) { return Context_FindSource(AL_GetContext(), name); }
    // Restarts the core on a render device of another format at 48000 Hz. The back end has to be
    // installed between quit and init, and device_ fetched anew, since the earlier pointer belongs
    // to the device that was closed.
    void Reinit(int32_t format) {
        Audio_QuitCore();
        RenderBackend_Install(format, 48000);
        Audio_InitCore();
        device_ = RenderBackend_Device();
    }
    // Frame i holds i * step, so a rendered value tells which frame it came from. Values above
    // 32767 do not fit the sample type: with a step of 1000, tests may rely on frames up to 32.
    static std::vector<int16_t> Ramp(int frames, int step) {
        std::vector<int16_t> out(static_cast<size_t>(frames));
        for (int i = 0; i < frames; ++i) out[static_cast<size_t>(i)] = static_cast<int16_t>(i * step);
        return out;
    }
    // A deque leaves its existing elements in place when more are pushed at the back, so addresses
    // given to alBufferData stay valid until the fixture goes away.
    std::deque<std::vector<int16_t>> data_;
};

// One step of a 16-bit sample on the float scale: 16384 * kUnit is 0.5.
constexpr float kUnit = 1.0f / 32768.0f;

TEST_F(MixerTest, Resamples24kHzTo48kHzWithMidpointsBetweenFrames) {
    const uint32_t s = FlatSource(Ramp(64, 1000), AL_FORMAT_MONO16, 24000);
    alSourcePlay(s);
    const std::vector<float> out = Render(16);
    for (int i = 0; i < 16; ++i) {
        // Even outputs fall on a source frame, odd ones halfway to the next. Output 3 lies between
        // frames 1 and 2: 1000 + 500 = 1500.
        const float expected = (i % 2 == 0 ? (i / 2) * 1000.0f : (i / 2) * 1000.0f + 500.0f) * kUnit;
        EXPECT_NEAR(out[2 * i], expected, 1e-6f) << i;
        EXPECT_FLOAT_EQ(out[2 * i + 1], out[2 * i]) << i;
    }
    // The step is fixed-point: half a source frame per output frame is 8192, which makes a whole
    // frame 16384.
    EXPECT_EQ(Mix_Step(1.0f, 1.0f, 24000, 48000), 8192u);
    // Sixteen outputs at half a frame each consume eight source frames.
    EXPECT_EQ(Record(s)->offset, 8u);
}

TEST_F(MixerTest, LoopWrapsFromTheLoopEndToTheLoopStart) {
    const uint32_t s = FlatSource(Ramp(100, 100), AL_FORMAT_MONO16, 48000);
    alSourcei(s, AL_LOOPING, 1);
    // The extra half frame keeps the conversion from seconds to frames away from a rounding edge,
    // so the points land on frames 10 and 60.
    alSourceLoopPointd(s, AL_LOOP_START_SECONDS, 10.5 / 48000);
    alSourceLoopPointd(s, AL_LOOP_END_SECONDS, 60.5 / 48000);
    alSourcef(s, AL_SAMPLE_OFFSET, 55.0f);
    alSourcePlay(s);
    const std::vector<float> out = Render(10);
    // The loop end is exclusive: frame 59 is the last one heard, and frame 10 follows directly.
    const int frames[] = {55, 56, 57, 58, 59, 10, 11, 12, 13, 14};
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(out[2 * i], frames[i] * 100 * kUnit, 1e-6f) << i;
    // The last output used frame 14, so the next block resumes at 15.
    EXPECT_EQ(Record(s)->offset, 15u);
}

TEST_F(MixerTest, SourceRunningOffItsEndStopsAndIsReported) {
    const uint32_t s = FlatSource(Ramp(100, 100), AL_FORMAT_MONO16, 48000);
    alSourcef(s, AL_SAMPLE_OFFSET, 95.0f);
    // The source is not one of the core's voices, so the test registers a voice for it; the queue
    // needs that start to match the mixer's end against.
    EndedQueue_Register(s, 400777, 3);
    alSourcePlay(s);
    const std::vector<float> out = Render(10);
    // Frames 95 to 98 are mixed; the frame whose step runs off the end is not counted.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[2 * i], (95 + i) * 100 * kUnit, 1e-6f) << i;
    for (int i = 4; i < 10; ++i) EXPECT_EQ(out[2 * i], 0.0f) << i;
    EXPECT_EQ(Record(s)->state, AL_STOPPED);
    EXPECT_EQ(Record(s)->offset, 0u);
    // Moves the ends noted during mixing into the output list, which the checks below read.
    EndedQueue_Collect();
    ASSERT_EQ(EndedQueue_Output().size(), 1u);
    EXPECT_EQ(EndedQueue_Output()[0].voiceId, 400777);
    // Running out of samples is a natural end, unlike a stop, which would set this flag.
    EXPECT_FALSE(EndedQueue_Output()[0].stopped);
}

TEST_F(MixerTest, QueuedBuffersFollowEachOtherWithoutAGap) {
    uint32_t s = 0, buffers[2];
    alGenSources(1, &s);
    alGenBuffers(2, buffers);
    data_.push_back(std::vector<int16_t>(100, 1000));
    data_.push_back(std::vector<int16_t>(100, 2000));
    // 200 bytes are 100 mono frames. The indices 0 and 1 hold because this test has not called
    // FlatSource, which also appends to data_.
    alBufferData(buffers[0], AL_FORMAT_MONO16, data_[0].data(), 200, 48000);
    alBufferData(buffers[1], AL_FORMAT_MONO16, data_[1].data(), 200, 48000);
    alSourceQueueBuffers(s, 2, buffers);
    alSourcei(s, AL_SOURCE_FLAT_GAIN, 1);
    alSourcePlay(s);
    const std::vector<float> out = Render(150);
    // The last frame of the first buffer leans towards the second one's first frame.
    for (int i = 0; i < 99; ++i) ASSERT_NEAR(out[2 * i], 1000 * kUnit, 1e-6f) << i;
    // The rates are equal, so no output falls between two frames: frame 99 is still a plain 1000,
    // and 2000 begins exactly at 100.
    for (int i = 99; i < 150; ++i) ASSERT_NEAR(out[2 * i], (i == 99 ? 1000 : 2000) * kUnit, 1e-6f) << i;
    int32_t processed = 0;
    alGetSourcei(s, AL_BUFFERS_PROCESSED, &processed);
    EXPECT_EQ(processed, 1);
    // The offset counts within the buffer now playing: 150 frames rendered less the 100 of the
    // finished buffer.
    EXPECT_EQ(Record(s)->offset, 50u);
}

TEST_F(MixerTest, BufferWithoutAMixFunctionIsSilentButMovesOn) {
    uint32_t s = 0, b = 0;
    alGenSources(1, &s);
    alGenBuffers(1, &b);
    std::vector<double> samples(1000, 0.5);
    // Eight bytes per sample, a width for which no mono mixing function exists. The source still
    // advances one frame per output frame, so it would reach its end on time.
    alBufferData(b, AL_FORMAT_MONO_DOUBLE_EXT, samples.data(), 8000, 48000);
    alSourcei(s, AL_BUFFER, b);
    alSourcePlay(s);
    audio_test::TakeLog();
    const std::vector<float> out = Render(32);
    EXPECT_EQ(audio_test::TakeLog(), "no mixing function for 1 source channels 8 source bytes\n");
    for (float v : out) ASSERT_EQ(v, 0.0f);
    EXPECT_EQ(Record(s)->offset, 32u);
}

// The point is in output time: a sound at half the device's rate starts as many output frames in
// (5 ms of 48 kHz), then moves through its own frames at half the speed.
TEST_F(MixerTest, SourcePlayedBetweenBlocksStartsWhereItsTickFalls) {
    // The second rate tells output time from source time: the silent lead must be 240 output
    // frames in both cases.
    for (const int32_t rate : {48000, 24000}) {
        Render(64);  // the last mix is now
        const uint32_t s = FlatSource(std::vector<int16_t>(2000, 8192), AL_FORMAT_MONO16, rate);
        AdvanceMs(5);
        // The tick has to come before alSourcePlay, because the play takes its time from the
        // latest tick.
        Tick();  // stamps the play 5 ms after the last mix
        alSourcePlay(s);
        const std::vector<float> out = Render(512);
        for (int i = 0; i < 240; ++i) ASSERT_EQ(out[2 * i], 0.0f) << rate << " " << i;
        for (int i = 240; i < 512; ++i) ASSERT_NEAR(out[2 * i], 0.25f, 1e-6f) << rate << " " << i;
        // 512 - 240 = 272 output frames are heard: 272 source frames at 48000 Hz, 136 at 24000 Hz.
        EXPECT_EQ(Record(s)->offset, 272u * uint32_t(rate) / 48000u) << rate;  // only the frames it played
        // Without this the source would still sound in the next pass, where silence is expected
        // first.
        alSourceStop(s);
    }
}

TEST_F(MixerTest, GainChangeRampsAcrossOneBlockButNotTheFirst) {
    const uint32_t s = FlatSource(std::vector<int16_t>(4000, 16384), AL_FORMAT_MONO16, 48000);
    alSourcePlay(s);
    std::vector<float> out = Render(100);
    // A source that has just started takes its gain at once; fading in from zero would soften the
    // first samples.
    for (int i = 0; i < 100; ++i) ASSERT_NEAR(out[2 * i], 0.5f, 1e-6f);
    alSourcef(s, AL_GAIN, 0.0f);
    out = Render(100);
    // The ramp spans the rendered block, from the old gain at its first frame towards the new one:
    // frame 50 of 100 is at 0.25, and zero is reached only in the next block.
    for (int i = 0; i < 100; ++i) ASSERT_NEAR(out[2 * i], 0.5f * (1.0f - i / 100.0f), 1e-5f) << i;
    // Starts at -1 so that a query that wrote nothing could not pass for a gain of 0.
    float applied = -1;
    alGetSourcef(s, AL_GAIN, &applied);
    EXPECT_EQ(applied, 0.0f);
    out = Render(100);
    for (float v : out) ASSERT_EQ(v, 0.0f);
}

TEST_F(MixerTest, MaskedSourceIsNotHeardButStillEnds) {
    const uint32_t s = FlatSource(std::vector<int16_t>(100, 16384), AL_FORMAT_MONO16, 48000);
    alSourcePlayWithMask(s, 2);  // heard by a listener this device does not serve
    // 200 frames outlast the 100-frame buffer, so the source has to finish within this one block.
    const std::vector<float> out = Render(200);
    for (float v : out) ASSERT_EQ(v, 0.0f);
    EXPECT_EQ(Record(s)->state, AL_STOPPED);
}

TEST_F(MixerTest, NothingToMixWritesSilenceOverWhateverWasThere) {
    // 7.0 is a value the mixer would not produce here, so a sample left unwritten shows up.
    std::vector<float> out(64, 7.0f);
    device_->Render(out.data(), 32);
    for (float v : out) ASSERT_EQ(v, 0.0f);
    // Without a context the device still gets silence.
    ALCcontext_struct* context = alcGetCurrentContext();
    alcMakeContextCurrent(nullptr);
    std::fill(out.begin(), out.end(), 7.0f);
    Mixer_MixBlock(device_, out.data(), 32, true);
    // The context is put back before the assertions, because a failing ASSERT leaves the test at
    // once and the teardown would then run without a context.
    alcMakeContextCurrent(context);
    for (float v : out) ASSERT_EQ(v, 0.0f);
}

struct SourceFormatCase {
    int32_t format;
    std::vector<uint8_t> frame;  // one frame at half of full scale (left) and a quarter (right)
};

// The same two levels are written in each sample type. In 8 bits, 128 is silence, so 192 is (192 -
// 128) / 128 = 0.5 and 160 is 0.25. In 16 bits the low byte comes first: 0x00, 0x40 is 16384,
// again 0.5.
TEST_F(MixerTest, EverySourceFormatWithAMixFunctionIsMixed) {
    auto floats = [](std::vector<float> v) {
        std::vector<uint8_t> bytes(v.size() * 4);
        std::memcpy(bytes.data(), v.data(), bytes.size());
        return bytes;
    };
    const SourceFormatCase cases[] = {
        {AL_FORMAT_MONO8, {192}},
        {AL_FORMAT_MONO16, {0x00, 0x40}},
        {AL_FORMAT_MONO_FLOAT32, floats({0.5f})},
        {AL_FORMAT_STEREO8, {192, 160}},
        {AL_FORMAT_STEREO16, {0x00, 0x40, 0x00, 0x20}},
        {AL_FORMAT_STEREO_FLOAT32, floats({0.5f, 0.25f})},
    };
    // Holds the bytes of all cases for the whole test; a deque does not move earlier blocks when
    // another is added.
    std::deque<std::vector<uint8_t>> keep;
    for (const SourceFormatCase& c : cases) {
        SCOPED_TRACE(c.format);
        std::vector<uint8_t>& bytes = keep.emplace_back();
        for (int i = 0; i < 32; ++i) bytes.insert(bytes.end(), c.frame.begin(), c.frame.end());
        uint32_t s = 0, b = 0;
        alGenSources(1, &s);
        alGenBuffers(1, &b);
        alBufferData(b, c.format, bytes.data(), static_cast<int32_t>(bytes.size()), 48000);
        alSourcei(s, AL_BUFFER, b);
        alSourcei(s, AL_SOURCE_FLAT_GAIN, 1);
        alSourcePlay(s);
        const std::vector<float> out = Render(8);
        const bool stereo = FormatChannels(c.format) == 2;
        EXPECT_FLOAT_EQ(out[0], 0.5f);
        // A mono sound reaches both sides at full level, while a stereo sound keeps its right side
        // separate.
        EXPECT_FLOAT_EQ(out[1], stereo ? 0.25f : 0.5f);
        // Only 8 of the 32 frames have been played, so without the stop this source would add to
        // the next case.
        alSourceStop(s);
    }
}

class SurroundMixerTest : public MixerTest {
protected:
    // Render then returns six floats per frame instead of two.
    int32_t DeviceFormat() const override { return AL_FORMAT_51CHN32; }
};

TEST_F(SurroundMixerTest, StereoLeftChannelFeedsFrontBackAndCentre) {
    std::vector<int16_t> stereo;
    // Only the left side carries sound, so anything heard in a right channel would be leakage.
    for (int i = 0; i < 64; ++i) stereo.insert(stereo.end(), {16384, 0});
    const uint32_t s = FlatSource(stereo, AL_FORMAT_STEREO16, 48000);
    alSourcePlay(s);
    const std::vector<float> out = Render(8);
    // Output order: front left, front right, centre, low-frequency, back left, back right.
    const float expected[6] = {0.5f, 0.0f, 0.5f * 0.7071068f, 0.0f, 0.5f, 0.0f};
    for (int f = 0; f < 8; ++f)
        for (int c = 0; c < 6; ++c) ASSERT_NEAR(out[6 * f + c], expected[c], 1e-6f) << f << "," << c;
}

struct OutputCase {
    int32_t bytes;
    int32_t channels;
};

TEST_F(MixerTest, EveryOutputFormatIsWrittenWholeAndNoFurther) {
    // Sample width in bytes, then channel count.
    const OutputCase cases[] = {{1, 1}, {1, 2}, {1, 6}, {2, 1}, {2, 2}, {2, 4}, {2, 7},
                                {2, 8}, {4, 1}, {4, 2}, {4, 6}, {4, 8}};
    for (const OutputCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytes << " bytes, " << c.channels << " channels");
        Reinit(Format_ForOutput(c.bytes, c.channels));
        const uint32_t s = FlatSource(std::vector<int16_t>(256, 16384), AL_FORMAT_MONO16, 48000);
        alSourcePlay(s);
        constexpr int32_t kFrames = 16;
        const size_t blockBytes = static_cast<size_t>(kFrames) * c.bytes * c.channels;
        // 64 guard bytes follow the block. The filler also differs from the expected samples, so a
        // gap inside the block fails as well.
        std::vector<uint8_t> out(blockBytes + 64, 0xAB);
        device_->Render(out.data(), kFrames);
        for (size_t i = blockBytes; i < out.size(); ++i) ASSERT_EQ(out[i], 0xAB) << "written past the block at " << i;
        // Counts samples over all channels: a flat mono source is expected at 0.5 in each of them,
        // the low-frequency one included.
        for (int32_t i = 0; i < kFrames * c.channels; ++i) {
            switch (c.bytes) {
                case 1: ASSERT_EQ(out[i], 192) << i; break;  // 0.5 on the unsigned scale
                case 2: {
                    int16_t v;
                    // Copied out because the block is a plain byte array, which does not promise
                    // the alignment or type of a wider sample.
                    std::memcpy(&v, out.data() + 2 * i, 2);
                    ASSERT_EQ(v, 16384) << i;
                    break;
                }
                case 4: {
                    float v;
                    std::memcpy(&v, out.data() + 4 * i, 4);
                    ASSERT_FLOAT_EQ(v, 0.5f) << i;
                    break;
                }
            }
        }
    }
}

TEST_F(MixerTest, SixteenBitOutputIsClamped) {
    Reinit(AL_FORMAT_STEREO16);
    for (int16_t level : {24576, -24576}) {
        // Two sources of 0.75 each: 1.5 (or -1.5) before the clamp.
        const uint32_t a = FlatSource(std::vector<int16_t>(64, level), AL_FORMAT_MONO16, 48000);
        const uint32_t b = FlatSource(std::vector<int16_t>(64, level), AL_FORMAT_MONO16, 48000);
        alSourcePlay(a);
        alSourcePlay(b);
        std::vector<int16_t> out(16);
        device_->Render(out.data(), 8);
        // 1.5 would be 49152 on the 16-bit scale. The limits are uneven, so the positive side
        // stops at 32767 and the negative one at -32768.
        for (int16_t v : out) ASSERT_EQ(v, level > 0 ? 32767 : -32768);
        // Both sources still have 56 frames left; playing on, they would cancel the negative pair
        // of the next pass.
        alSourceStop(a);
        alSourceStop(b);
    }
}

TEST(MixPieces, StereoFactorsByDeviceChannels) {
    EXPECT_FLOAT_EQ(Mix_StereoFactor(1, 0, 2), 0.7071068f);
    EXPECT_EQ(Mix_StereoFactor(2, 0, 1), 0.0f);
    // The third argument may exceed the first, so it is not an index below the channel count: 4
    // channels with 5 still gives a full factor.
    EXPECT_EQ(Mix_StereoFactor(4, 1, 5), 1.0f);
    EXPECT_FLOAT_EQ(Mix_StereoFactor(7, 1, 6), 0.7071068f);
    EXPECT_EQ(Mix_StereoFactor(8, 0, 7), 0.5f);
    // One past the last position, and below it a channel count of 3: both give 0 and so contribute
    // nothing.
    EXPECT_EQ(Mix_StereoFactor(8, 0, 8), 0.0f);
    EXPECT_EQ(Mix_StereoFactor(3, 0, 0), 0.0f);
    // One source channel of 8 bytes is the pairing that
    // BufferWithoutAMixFunctionIsSilentButMovesOn plays; the null result stands for silence there.
    EXPECT_EQ(Mix_FunctionFor(1, 8), nullptr);
    EXPECT_EQ(Mix_FunctionFor(4, 2), nullptr);
}

}  // namespace
