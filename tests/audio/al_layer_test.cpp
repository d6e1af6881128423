// The AL-style layer on its own: a context without a device, its sources, buffers, error word,
// loop points and the WAVE reader.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "audio_test_support.h"
#include "runner/audio/al/al.h"
#include "runner/audio/al/al_types.h"
#include "runner/audio/al/device.h"

namespace {

using audio_test::Bytes16;
using audio_test::MakeWav;

// The tests drive the al* calls on one source and one filled buffer that the fixture makes, and
// judge them by the error word, by the values read back, or by fields of the context looked at
// directly. The calls name no context: they work on the one made current, so SetUp makes it
// current before it generates a name. SetUp leaves the error word empty, so a code found later
// comes from the test's own calls. No block is mixed here, so state that mixing would change stays
// put or is set by hand.
class AlLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        context_ = alcCreateContext(nullptr);
        alcMakeContextCurrent(context_);
        // Reading the word empties it, so nothing left from the context's creation can fail the
        // assertion at the end of SetUp.
        alGetError();
        alGenSources(1, &source_);
        alGenBuffers(1, &buffer_);
        pcm_.assign(400, 0);  // 100 frames of 16-bit stereo
        alBufferData(buffer_, AL_FORMAT_STEREO16, pcm_.data(), static_cast<int32_t>(pcm_.size()), 44100);
        ASSERT_EQ(alGetError(), AL_NO_ERROR);
    }
    void TearDown() override {
        // The context stops being current before it is destroyed, so that later calls do not reach
        // it.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
    }

    float GetF(int32_t parameter) {
        // A refused query writes nothing, so -99 coming back means that the read itself failed;
        // the test of the deleted source relies on this.
        float value = -99.0f;
        alGetSourcef(source_, parameter, &value);
        return value;
    }
    int32_t GetI(int32_t parameter) {
        int32_t value = -99;
        alGetSourcei(source_, parameter, &value);
        return value;
    }

    ALCcontext_struct* context_ = nullptr;
    uint32_t source_ = 0;
    uint32_t buffer_ = 0;
    std::vector<uint8_t> pcm_;
};

// The second failure replaces the first, unlike standard OpenAL, which holds the first code until
// it is read. alGetError empties the word it reads from, while the context's own field still holds
// the code afterwards.
TEST_F(AlLayerTest, ErrorWordKeepsTheLastFailureUntilRead) {
    alSourcef(source_, AL_PITCH, -1.0f);  // invalid value
    alSourcef(source_, 0x7777, 1.0f);      // invalid enum
    EXPECT_EQ(alGetError(), AL_INVALID_ENUM);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    // The context keeps its own copy of the code.
    EXPECT_EQ(context_->error.load(), AL_INVALID_ENUM);
}

// One set-and-read-back trial: stored is what the getter must give after the call, which for a
// refused value is what the source held before it.
struct FloatCase {
    const char* what;
    int32_t parameter;
    float value;
    uint32_t error;
    float stored;
};

// A refused row reads back the initial value, for instance 360 for the inner cone angle after 400
// was tried. Pitch 0 is the odd one: it is accepted without an error, yet 0.001 is stored.
TEST_F(AlLayerTest, FloatParametersAreCheckedAgainstTheirRanges) {
    const FloatCase cases[] = {
        {"pitch 0 is raised to the least pitch", AL_PITCH, 0.0f, AL_NO_ERROR, 0.001f},
        {"a negative pitch is refused, the old one stays", AL_PITCH, -1.0f, AL_INVALID_VALUE, 1.0f},
        {"a cone angle past 360 is refused", AL_CONE_INNER_ANGLE, 400.0f, AL_INVALID_VALUE, 360.0f},
        {"a gain bound above 1 is refused", AL_MAX_GAIN, 1.5f, AL_INVALID_VALUE, 1.0f},
        {"the Doppler factor is kept per source", AL_DOPPLER_FACTOR, 0.25f, AL_NO_ERROR, 0.25f},
        {"a negative distance is refused", AL_REFERENCE_DISTANCE, -2.0f, AL_INVALID_VALUE, 1.0f},
        {"the rolloff factor is stored", AL_ROLLOFF_FACTOR, 3.0f, AL_NO_ERROR, 3.0f},
    };
    for (const FloatCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The new name goes into source_, the member GetF reads, so the helper follows the fresh
        // source.
        alGenSources(1, &source_);  // a fresh source with the initial values
        alSourcef(source_, c.parameter, c.value);
        // Read before GetF, so the code is the setter's own, and the word is empty again for the
        // next row.
        EXPECT_EQ(alGetError(), c.error);
        EXPECT_FLOAT_EQ(GetF(c.parameter), c.stored);
    }
}

TEST_F(AlLayerTest, GainReadsBackTheGainOfTheLastMixedBlock) {
    alSourcef(source_, AL_GAIN, 0.5f);
    // The 0.5 just set does not show, because no block has been mixed with it; the getter still
    // answers the starting gain of 1.
    EXPECT_FLOAT_EQ(GetF(AL_GAIN), 1.0f);
}

TEST_F(AlLayerTest, BufferCanBeAttachedOnlyToAStoppedSource) {
    alSourcei(source_, AL_BUFFER, buffer_);
    EXPECT_EQ(GetI(AL_BUFFER), 1);  // 1 for "has a buffer", whatever the buffer's name
    alSourcePlay(source_);
    // Even detaching, which is what buffer 0 asks for, is refused while the source plays, and the
    // attached buffer stays.
    alSourcei(source_, AL_BUFFER, 0);
    EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
    EXPECT_EQ(GetI(AL_BUFFER), 1);

    uint32_t queued = 0;
    alGenBuffers(1, &queued);
    alBufferData(queued, AL_FORMAT_STEREO16, pcm_.data(), 400, 44100);
    // This puts a second buffer behind the first, so that the later attach has a longer queue to
    // replace. The error word is next read after that attach, so one check covers the queueing,
    // the stop and the offset too.
    alSourceQueueBuffers(source_, 1, &queued);
    alSourceStop(source_);
    alSourcef(source_, AL_SAMPLE_OFFSET, 50.0f);
    alSourcei(source_, AL_BUFFER, buffer_);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    // Attaching replaces the whole queue, leaving one entry, and the play position of 50 goes back
    // to 0.
    EXPECT_EQ(GetI(AL_BUFFERS_QUEUED), 1);
    EXPECT_EQ(context_->sourceByName[source_]->offset, 0u);
}

TEST_F(AlLayerTest, UnqueueingMoreThanWasProcessedRemovesNothing) {
    uint32_t buffers[2];
    alGenBuffers(2, buffers);
    for (uint32_t b : buffers) alBufferData(b, AL_FORMAT_STEREO16, pcm_.data(), 400, 44100);
    alSourceQueueBuffers(source_, 2, buffers);
    // Set by hand, as no mixing runs here that would finish a buffer.
    context_->sourceByName[source_]->buffersProcessed = 1;
    uint32_t out[2] = {};
    // Two are asked for and one is processed: the call takes all or nothing, so both stay queued.
    // The request for one then gives back the buffer queued first and lowers the processed count
    // from 1 to 0.
    alSourceUnqueueBuffers(source_, 2, out);
    EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
    EXPECT_EQ(GetI(AL_BUFFERS_QUEUED), 2);
    alSourceUnqueueBuffers(source_, 1, out);
    EXPECT_EQ(out[0], buffers[0]);
    EXPECT_EQ(GetI(AL_BUFFERS_QUEUED), 1);
    EXPECT_EQ(GetI(AL_BUFFERS_PROCESSED), 0);
}

TEST_F(AlLayerTest, ABufferSitsInOneQueueAtATime) {
    uint32_t other = 0;
    alGenSources(1, &other);
    alSourceQueueBuffers(source_, 1, &buffer_);
    // The buffer already sits in the first source's queue, so it neither moves to the other source
    // nor, with the next call, enters the first queue twice.
    alSourceQueueBuffers(other, 1, &buffer_);
    alSourceQueueBuffers(source_, 1, &buffer_);
    EXPECT_EQ(GetI(AL_BUFFERS_QUEUED), 1);
    int32_t otherQueued = -1;
    alGetSourcei(other, AL_BUFFERS_QUEUED, &otherQueued);
    EXPECT_EQ(otherQueued, 0);
}

TEST_F(AlLayerTest, BufferDataIsCheckedForFormatAndWholeFrames) {
    // A 16-bit stereo frame is 4 bytes, so 6 bytes are one and a half frames.
    alBufferData(buffer_, AL_FORMAT_STEREO16, pcm_.data(), 6, 44100);
    EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
    // 8 bytes are one whole frame of four 16-bit channels, so it is the format that is refused
    // here, not the size.
    alBufferData(buffer_, AL_FORMAT_QUAD16, pcm_.data(), 8, 44100);
    EXPECT_EQ(alGetError(), AL_INVALID_ENUM);
    alBufferData(buffer_, AL_FORMAT_MONO16, pcm_.data(), 8, 0);
    EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
    int32_t size = 0;
    alGetBufferi(buffer_, AL_SIZE, &size);
    EXPECT_EQ(size, 400);  // unchanged by the refused calls
}

TEST_F(AlLayerTest, LoopPointsStayInsideTheDataAndInOrder) {
    alSourcei(source_, AL_BUFFER, buffer_);
    const ALbuffer* b = context_->bufferByName[buffer_];
    // The points are given in seconds and stored as frames. The extra half frame keeps rounding in
    // the division from landing just below the wanted number: 60.5 frames are stored as 60.
    const double frame = 1.0 / 44100.0;
    alSourceLoopPointd(source_, AL_LOOP_END_SECONDS, 60 * frame + frame / 2);
    EXPECT_EQ(b->loopEnd, 60u);
    alSourceLoopPointd(source_, AL_LOOP_START_SECONDS, 80 * frame);
    EXPECT_EQ(b->loopStart, 59u);  // one frame before the end
    // Loop start is 59 by now, so the least end is 60 and the 10 asked for is raised to it.
    alSourceLoopPointd(source_, AL_LOOP_END_SECONDS, 10 * frame + frame / 2);
    EXPECT_EQ(b->loopEnd, 60u);  // never before loop start + 1
    alSourceLoopPointd(source_, AL_LOOP_END_SECONDS, 0.0);
    EXPECT_EQ(b->loopEnd, 100u);  // 0 means the end of the data
    // 5 seconds would be frame 220500; the buffer has 100, so the end stops there.
    alSourceLoopPointd(source_, AL_LOOP_END_SECONDS, 5.0);
    EXPECT_EQ(b->loopEnd, 100u);
}

TEST_F(AlLayerTest, DeletedSourceComesBackWithItsNameAndProperties) {
    alSourcef(source_, AL_PITCH, 2.0f);
    alDeleteSources(1, &source_);
    EXPECT_FLOAT_EQ(GetF(AL_PITCH), -99.0f);  // no such source now
    EXPECT_EQ(alGetError(), AL_INVALID_NAME);
    uint32_t again = 0;
    // The freed name is handed out again with its old pitch of 2, so a source generated after a
    // delete cannot be taken to hold the initial values.
    alGenSources(1, &again);
    EXPECT_EQ(again, source_);
    EXPECT_FLOAT_EQ(GetF(AL_PITCH), 2.0f);
}

TEST_F(AlLayerTest, DistanceModelsOutsideTheTableAreRefusedByTheContextOnly) {
    alDistanceModel(0xD009);
    EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
    // The same number passes as a source property: it is stored unchecked and read back as it was
    // given.
    alSourcei(source_, AL_DISTANCE_MODEL, 0xD009);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    EXPECT_EQ(GetI(AL_DISTANCE_MODEL), 0xD009);
}

TEST_F(AlLayerTest, DeletingABufferStillAttachedDetachesIt) {
    alSourcei(source_, AL_BUFFER, buffer_);
    alSourcePlay(source_);
    // Deleting is allowed even while the source plays: the source is stopped and loses its buffer,
    // so it is not left pointing at freed data.
    alDeleteBuffers(1, &buffer_);
    EXPECT_FALSE(alIsBuffer(buffer_));
    EXPECT_EQ(GetI(AL_BUFFER), 0);
    EXPECT_EQ(GetI(AL_SOURCE_STATE), AL_STOPPED);
}

TEST_F(AlLayerTest, DeviceNameQueries) {
    EXPECT_EQ(alcGetString(nullptr, ALC_DEVICE_SPECIFIER), nullptr);
    ALCdevice_struct device;
    EXPECT_STREQ(alcGetString(&device, ALC_DEVICE_SPECIFIER), "QZOpenAL Device");
    // Empties the captured log, so the comparison below sees the one message of this query; 4660
    // is 0x1234 in decimal.
    audio_test::TakeLog();
    Audio_SetLogSink(audio_test::CaptureLog);
    EXPECT_EQ(alcGetString(&device, 0x1234), nullptr);
    Audio_SetLogSink(nullptr);
    EXPECT_EQ(audio_test::TakeLog(), "QZOpenAl alcGetIntegerv currently does not support parameter 4660\n");
}

// One image and whether the reader must make a buffer of it.
struct WavCase {
    const char* what;
    std::vector<uint8_t> image;
    bool makesBuffer;
};

TEST_F(AlLayerTest, WaveImagesAreReadOnlyWhenEveryChunkFits) {
    // The edits below rely on the plain layout: the format chunk starts at byte 12 with its length
    // at 16, the data chunk at 36 with its length at 40, and the samples at 44.
    const std::vector<uint8_t> good = MakeWav(1, 16, 22050, Bytes16({1, 2, 3, 4}));
    std::vector<uint8_t> longData = good;
    longData[40] = 0xFF;  // the data chunk claims more bytes than the image has
    // 30 bytes end inside the format chunk's body, which runs from 20 to 35.
    std::vector<uint8_t> truncated(good.begin(), good.begin() + 30);
    std::vector<uint8_t> shortFormat = good;
    shortFormat[16] = 14;
    std::vector<uint8_t> noData(good.begin(), good.begin() + 36);
    std::vector<uint8_t> padded = good;
    // An odd "LIST" chunk before the format: its pad byte must be skipped.
    const std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    padded.insert(padded.begin() + 12, list.begin(), list.end());
    std::vector<uint8_t> hugeChunk = good;
    // The length reads as 0xFFFFFFF0. Added to the body's start at 20 in 32 bits it wraps to 4,
    // which would pass a plain end-of-image check.
    hugeChunk[16] = 0xF0, hugeChunk[17] = 0xFF, hugeChunk[18] = 0xFF, hugeChunk[19] = 0xFF;
    const WavCase cases[] = {
        {"a PCM image", good, true},
        {"a float image", MakeWav(1, 32, 22050, std::vector<uint8_t>(16, 0), 3), false},
        {"a data chunk longer than the image", longData, false},
        {"an image cut inside its chunks", truncated, false},
        {"a format chunk shorter than 16 bytes", shortFormat, false},
        {"no data chunk", noData, false},
        {"an odd chunk with its pad byte", padded, true},
        {"a chunk length near 4 GiB", hugeChunk, false},
        {"not a RIFF image", std::vector<uint8_t>(64, 'x'), false},
    };
    for (const WavCase& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t b = AL_CreateBufferFromWav(c.image.data(), static_cast<int32_t>(c.image.size()));
        // Name 0 is the refusal. The accepted rows hold the same four 16-bit samples, hence 8
        // bytes in both.
        EXPECT_EQ(b != 0, c.makesBuffer);
        if (b) {
            int32_t size = 0, frequency = 0;
            alGetBufferi(b, AL_SIZE, &size);
            alGetBufferi(b, AL_FREQUENCY, &frequency);
            EXPECT_EQ(size, 8);
            EXPECT_EQ(frequency, 22050);
        }
    }
}

// Formats are built from a width and a channel count and taken apart again, so the two directions
// must agree. Counts of 3, 5 and 9 have no format and give 0.
TEST(AlFormats, OutputFormatsMatchTheirFrameSize) {
    for (int bytes : {1, 2, 4})
        for (int channels = 1; channels <= 9; ++channels) {
            const int32_t format = Format_ForOutput(bytes, channels);
            if (channels == 3 || channels == 5 || channels == 9) {
                EXPECT_EQ(format, 0) << bytes << " bytes, " << channels << " channels";
                continue;
            }
            EXPECT_EQ(FormatBytesPerSample(format), bytes);
            EXPECT_EQ(FormatChannels(format), channels);
        }
    EXPECT_EQ(Format_ForOutput(3, 2), 0);  // no 24-bit format: never mistaken for another width
}

}  // namespace
