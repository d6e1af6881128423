// Capture: the ring of whole samples, the conversion of every endpoint format to 16-bit mono at
// 16000 Hz, and recording through fake microphones that tests feed packets into.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "audio_test_support.h"
#include "runner/audio/al/capture_device.h"

namespace {

using audio_test::AudioTest;
using audio_test::TakeLog;

// Pushes packets of known samples into fake microphones and checks what reaches the reading end. A
// fed packet is converted on arrival and waits in the device's ring until Take or
// alcCaptureSamples draws it out, so an exact sample count needs a ring emptied beforehand. The
// fixture's endpoint table ties the tests together: the device number given to
// Audio_StartRecordingCore is a position in it, while the call returns a recorder slot, a separate
// number used for reading and stopping. Log text is compared whole, so tests clear it with TakeLog
// before the calls they watch.
TEST(CaptureRingTest, HoldsWholeSamplesAndWrapsAround) {
    CaptureRing ring(10);
    const uint8_t in[7] = {1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(ring.Write(in, 7), 6);  // an odd byte count keeps only whole samples
    EXPECT_EQ(ring.Available(), 6);
    // Six bytes held and two free make 8 usable bytes out of 10: one 2-byte sample stays unused,
    // so a full ring differs from an empty one.
    EXPECT_EQ(ring.Free(), 2);
    EXPECT_EQ(ring.Write(in, 6), 2);  // full: the rest is dropped
    uint8_t out[16] = {};
    EXPECT_EQ(ring.Read(out, 3), 2);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(ring.Read(out, 16), 6);  // only what is there, across the wrap
    // Bytes 1 and 2 of the first write have left; 3 to 6 remain, followed by the two bytes the
    // second write could still fit.
    const uint8_t expected[6] = {3, 4, 5, 6, 1, 2};
    EXPECT_EQ(std::memcmp(out, expected, 6), 0);
    EXPECT_EQ(ring.Read(out, 16), 0);
}

class CaptureTest : public AudioTest {
protected:
    void SetUp() override {
        // A device number is an index into this list. The fifth value, true on "Broken", makes
        // that endpoint refuse to open.
        RenderBackend_SetCaptureEndpoints({{"Desk microphone", 1, 32, 48000},
                                           {"Headset", 2, 32, 48000},
                                           {"Line in", 1, 16, 48000},
                                           {"Broken", 1, 32, 48000, true},
                                           {"Old stereo", 2, 16, 48000},
                                           {"Odd rate", 1, 32, 44100}});
        AudioTest::SetUp();
    }
    void TearDown() override {
        AudioTest::TearDown();
        RenderBackend_SetCaptureEndpoints({});
    }
    // Refers to the device opened last, so call it after starting the recorder that is to be fed.
    FakeCaptureDevice* Newest() { return RenderBackend_CaptureDevices().back(); }
    // Drains the recorder: the available count is in bytes, two per mono sample, and the vector is
    // sized from it before reading.
    std::vector<int16_t> Take(int32_t recorder) {
        const int32_t bytes = Audio_RecorderAvailableBytes(recorder);
        std::vector<int16_t> out(static_cast<size_t>(bytes) / 2);
        Audio_ReadRecorderSamples(recorder, out.data(), bytes);
        return out;
    }
};

TEST_F(CaptureTest, RecordersTakeTheLowestFreeSlot) {
    // This counts the endpoints that can be recorded from, not the recordings in progress.
    EXPECT_EQ(Audio_GetRecorderCountCore(), 6);
    std::string name;
    EXPECT_EQ(Audio_GetRecorderInfoCore(1, &name), 0);
    EXPECT_EQ(name, "Headset");
    EXPECT_EQ(Audio_StartRecordingCore(1), 0);
    EXPECT_EQ(Audio_StartRecordingCore(0), 1);
    // Frees slot 0, which held device 1. Starting device 1 again therefore succeeds and gets slot
    // 0 back, although slot 1 is still busy.
    EXPECT_EQ(Audio_StopRecordingCore(0), 0);
    EXPECT_EQ(Audio_StartRecordingCore(1), 0);
    TakeLog();
    EXPECT_EQ(Audio_StartRecordingCore(1), -1);
    EXPECT_EQ(Audio_StartRecordingCore(6), -1);
    EXPECT_EQ(Audio_StopRecordingCore(5), -1);
    EXPECT_EQ(Audio_StartRecordingCore(3), -1);
    EXPECT_EQ(Audio_GetRecorderInfoCore(-1, &name), 1);
    EXPECT_EQ(TakeLog(),
              "audio_start_recording: device 1 already recording\n"
              "audio_start_recording: device 6 out of range\n"
              "audio_stop_recording : recorder 5 is not currently recording\n"
              "audio_start_recording : Unable to open recording device 'Broken'\n"
              "audio_get_recorder_info: device -1 not available\n");
}

// An empty shorts vector marks a float case. The expected first value follows from scaling by
// 32767 and cutting the fraction: 0.5 gives 16383.5, stored as 16383.
struct ConversionCase {
    const char* what;
    int32_t device;
    std::vector<float> floats;    // one packet, used by the 32-bit endpoints
    std::vector<int16_t> shorts;  // one packet, used by the 16-bit endpoints
    size_t samples;
    int16_t first;
};

TEST_F(CaptureTest, EveryEndpointFormatBecomes16kHzMono) {
    const ConversionCase cases[] = {
        {"48 kHz float mono: every third frame", 0, std::vector<float>(480, 0.5f), {}, 160, 16383},
        {"48 kHz float stereo: the mean of both sides", 1, [] {
             std::vector<float> v;
             // Each frame averages to (0.5 - 0.25) / 2 = 0.125, and 0.125 * 32767 = 4095.875 is
             // cut to 4095.
             for (int i = 0; i < 480; ++i) v.insert(v.end(), {0.5f, -0.25f});
             return v;
         }(), {}, 160, 4095},
        {"48 kHz 16-bit mono is resampled too", 2, {}, std::vector<int16_t>(480, 1234), 160, 1234},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t recorder = Audio_StartRecordingCore(c.device);
        ASSERT_GE(recorder, 0);
        FakeCaptureDevice* mic = Newest();
        // Empties the ring so that the size checked below comes from the fed packet alone: 480
        // frames at 48000 Hz become 160 at 16000 Hz.
        Take(recorder);
        if (c.shorts.empty())
            mic->Feed(c.floats.data(), 480);
        else
            mic->Feed(c.shorts.data(), 480);
        const std::vector<int16_t> samples = Take(recorder);
        ASSERT_EQ(samples.size(), c.samples);
        EXPECT_EQ(samples[0], c.first);
        // Gives the slot and the endpoint back before the next case.
        Audio_StopRecordingCore(recorder);
    }
}

TEST_F(CaptureTest, OddRatesKeepTheirRateAcrossPackets) {
    const int32_t recorder = Audio_StartRecordingCore(5);  // 44100 Hz
    // 441 frames are 10 ms and yield 441 * 16000 / 44100 = 160 samples, though one output sample
    // spans 2.75625 input frames. Losing a single sample per packet would leave the total 100
    // short, far outside the tolerance of 1.
    std::vector<float> packet(441, 0.25f);
    size_t total = 0;
    for (int i = 0; i < 100; ++i) {  // one second
        Newest()->Feed(packet.data(), 441);
        total += Take(recorder).size();
    }
    EXPECT_NEAR(static_cast<double>(total), 16000.0, 1.0);
}

TEST_F(CaptureTest, UnhandledFormatAddsNothing) {
    const int32_t recorder = Audio_StartRecordingCore(4);  // 16-bit stereo
    // 960 values are 480 stereo frames; Feed counts frames, not values.
    std::vector<int16_t> packet(960, 100);
    TakeLog();
    Newest()->Feed(packet.data(), 480);
    EXPECT_EQ(TakeLog(), "Unhandled input format : 2 channels, 16 bits per sample\n");
    EXPECT_EQ(Audio_RecorderAvailableBytes(recorder), 0);
}

TEST_F(CaptureTest, DeviceBeforeStartWritesSilenceAndTheRingCaps) {
    ALCdevice_struct* device = alcCaptureOpenDevice("Desk microphone", 16000, AL_FORMAT_MONO16, 32000);
    ASSERT_NE(device, nullptr);
    std::vector<float> loud(4800, 1.0f);
    for (int i = 0; i < 40; ++i) Newest()->Feed(loud.data(), 4800);  // 4 s, not started
    int32_t waiting = 0;
    alcGetIntegerv(device, ALC_CAPTURE_SAMPLES, 1, &waiting);
    // The 4 seconds amount to 64000 samples at 16000 Hz, twice the requested 32000. The ring stops
    // at one sample less than its size.
    EXPECT_EQ(waiting, 31999);
    std::vector<int16_t> out(40000, 77);
    // Asks for more than is waiting, which also empties the ring, so the sample read after the
    // start is a fresh one.
    alcCaptureSamples(device, out.data(), 40000);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[31998], 0);
    EXPECT_EQ(out[31999], 77);  // the rest of the destination is left alone
    alcCaptureStart(device);
    // Three frames at 48000 Hz make exactly one sample at 16000 Hz.
    Newest()->Feed(loud.data(), 3);
    alcCaptureSamples(device, out.data(), 1);
    EXPECT_EQ(out[0], 32767);
    EXPECT_TRUE(alcCaptureCloseDevice(device));
}

TEST_F(CaptureTest, UnknownEndpointIsNotOpened) {
    TakeLog();
    EXPECT_EQ(alcCaptureOpenDevice("Nobody", 16000, AL_FORMAT_MONO16, 32000), nullptr);
    EXPECT_EQ(TakeLog(), "could not find device Nobody\n");
}

TEST_F(CaptureTest, EndpointListIsCutWhenItDoesNotFit) {
    std::vector<FakeCaptureEndpoint> many;
    // Each name takes 201 bytes with its terminator. Five fit, and the logged 5 is the index of
    // the first name left out.
    for (int i = 0; i < 10; ++i) many.push_back({std::string(200, static_cast<char>('a' + i))});
    RenderBackend_SetCaptureEndpoints(many);
    TakeLog();
    const char* list = alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER);
    EXPECT_EQ(TakeLog(), "out of space for device string 5\n");
    int names = 0;
    // Names lie back to back, each ended by a zero byte, and an empty name closes the list.
    // Cutting it must keep that closing zero, or this walk would run on.
    for (const char* name = list; *name; name += std::strlen(name) + 1) ++names;
    EXPECT_EQ(names, 5);
}

}  // namespace
