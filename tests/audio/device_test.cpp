// The devices that run on their own threads, in real time: the dummy device, and the real SDL2 back
// end on SDL's dummy and disk drivers (no sound card needed). Ends, stops and a default-device
// change must keep flowing through them, and a block refused on SDL's own audio thread ends the
// game for want of memory.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "audio_test_support.h"
#include "runner/audio/al/al_types.h"
#include "runner/audio/null/null_device.h"
#include "runner/platform/thread.h"
#include "tests/audio/refused_blocks.h"
#include "tests/support/platform_test_support.h"

namespace {

using audio_test::TakeLog;

// The audio core on a back end with its own thread, on the real clock.
class RealTimeDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        TakeLog();
        Audio_SetLogSink(audio_test::CaptureLog);
        Audio_SetDecoderPlayer(&g_OggAudio);
    }
    void TearDown() override {
        Audio_QuitCore();
        AL_SetBackend(nullptr);
        Audio_SetLogSink(nullptr);
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILEIN");
    }
    void Start(const AudioBackend* backend) {
        AL_SetBackend(backend);
        Audio_InitCore();
    }
    int32_t PlayTone(double seconds) {
        SoundEntry entry;
        entry.fileName = "tone.wav";
        entry.dataIndex = static_cast<uint32_t>(blocks_.size());
        const int32_t sound = Audio_AddSound(entry);
        const std::vector<uint8_t> wav = audio_test::MakeWav(
            1, 16, 8000, audio_test::Bytes16(std::vector<int16_t>(static_cast<size_t>(seconds * 8000), 8000)));
        std::vector<uint8_t>& block = blocks_.emplace_back();
        audio_test::Put32(block, static_cast<uint32_t>(wav.size()));
        block.insert(block.end(), wav.begin(), wav.end());
        Audio_AttachSoundData(0, entry.dataIndex, block.data(), block.size());
        SoundAsset_LinkData(Audio_LookupSound(sound), 0);
        AudioVoiceParams params;
        params.SetSound(sound, -1, 1.0f, false);
        return Audio_StartVoice(params);
    }
    // Ticks like a game (every 16 ms) until an ended record arrives or the time is up.
    std::vector<EndedRecord> WaitForEnd(double seconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        std::vector<EndedRecord> ended;
        while (ended.empty() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
            Audio_Tick();
            Audio_TakeEndedVoices(&ended);
        }
        return ended;
    }
    std::deque<std::vector<uint8_t>> blocks_;  // sound data outlives the sounds
};

TEST_F(RealTimeDeviceTest, DummyDeviceKeepsEndsFlowing) {
    Start(NullAudio_Backend());
    EXPECT_EQ(TakeLog(), "");  // chosen, not fallen back to
    const int32_t voice = PlayTone(0.1);
    const std::vector<EndedRecord> ended = WaitForEnd(30.0);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].voiceId, voice);
    EXPECT_FALSE(ended[0].stopped);
    int32_t state = 0;
    alGetSourcei(Audio_SourceName(0), AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_STOPPED);
}

TEST_F(RealTimeDeviceTest, OutputThatCannotOpenFallsBackToTheDummyDevice) {
    RenderBackend_Install();
    RenderBackend_FailOutput(true);
    Audio_InitCore();
    EXPECT_EQ(TakeLog(), "Could not initialize audio output device.  Falling back to use dummy output.\n");
    EXPECT_EQ(RenderBackend_Device(), nullptr);
    const int32_t voice = PlayTone(0.05);
    const std::vector<EndedRecord> ended = WaitForEnd(30.0);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].voiceId, voice);
    RenderBackend_FailOutput(false);
}

TEST_F(RealTimeDeviceTest, SdlOutputOnTheDummyDriverPlaysAndSurvivesADeviceChange) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Start(SdlAudio_Backend());
    ASSERT_EQ(TakeLog(), "");
    const ALCdevice_struct* device = Context_GetDevice(AL_GetContext());
    EXPECT_EQ(FormatBytesPerSample(device->format), 4);
    EXPECT_GT(device->frequency, 0);
    const int32_t first = PlayTone(0.1);
    std::vector<EndedRecord> ended = WaitForEnd(30.0);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].voiceId, first);
    // The default output changes: the next tick opens the new default, and sound goes on.
    const int32_t second = PlayTone(0.2);
    Device_NotifyDefaultChanged();
    Audio_Tick();
    EXPECT_FALSE(Device_IsFirstOutput());
    ASSERT_NE(Context_GetDevice(AL_GetContext()), nullptr);
    ended = WaitForEnd(30.0);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].voiceId, second);
    EXPECT_FALSE(ended[0].stopped);
}

TEST_F(RealTimeDeviceTest, SdlCaptureOnTheDiskDriverFeedsRecording) {
    // SDL's disk driver "records" from a file of samples in the format the device asked for:
    // 16000 Hz float mono.
    const platform_test::TempFolder folder;  // this run's own: two test programs may run at once
    const std::string path = folder.Dir() + "capture.raw";
    {
        std::vector<float> samples(16000, 0.25f);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 4));
    }
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILEIN", path.c_str(), 1);
    Start(NullAudio_Backend());
    AL_SetBackend(SdlAudio_Backend());  // output stays the dummy device; capture is SDL's
    ASSERT_GE(Audio_GetRecorderCountCore(), 1);
    const int32_t recorder = Audio_StartRecordingCore(0);
    ASSERT_EQ(recorder, 0);
    std::vector<int16_t> got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (got.size() < 1000 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        const int32_t bytes = Audio_RecorderAvailableBytes(recorder);
        EXPECT_EQ(bytes % 2, 0);
        std::vector<int16_t> part(static_cast<size_t>(bytes) / 2);
        Audio_ReadRecorderSamples(recorder, part.data(), bytes);
        got.insert(got.end(), part.begin(), part.end());
    }
    EXPECT_EQ(Audio_StopRecordingCore(recorder), 0);
    ASSERT_GE(got.size(), 1000u);
    EXPECT_EQ(got[100], 8191);  // 0.25 of full scale
}

// A block refused to the mixer or the capture on SDL's audio thread (one the runner did not start,
// so none of its own catches a std::bad_alloc there) names that thread to the main thread, which
// ends the game for want of memory: it escaped into SDL and ended the process (std::terminate,
// SIGABRT).
TEST_F(RealTimeDeviceTest, ABlockRefusedOnSdlsAudioThreadEndsTheGameForWantOfMemory) {
    const platform_test::TempFolder folder;
    const std::string path = folder.Dir() + "capture.raw";
    {
        std::vector<float> samples(16000, 0.25f);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 4));
    }
    const struct {
        const char* device;
        const char* driver;
        std::function<void()> start;
    } cases[] = {
        {"the output", "dummy",
         [this] {
             Start(SdlAudio_Backend());
             PlayTone(1.0);
         }},
        {"a capture", "disk",
         [this] {
             Start(NullAudio_Backend());
             AL_SetBackend(SdlAudio_Backend());  // output stays the dummy device; capture is SDL's
             if (Audio_StartRecordingCore(0) != 0) std::_Exit(2);
         }},
    };
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        EXPECT_EXIT(
            {
                setenv("SDL_AUDIODRIVER", c.driver, 1);
                setenv("SDL_DISKAUDIOFILEIN", path.c_str(), 1);
                audio_test::g_refuseOnSdlAudio.store(true);
                c.start();
                const char* thread = nullptr;
                while (!(thread = Thread_RanOutOfMemory())) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                std::_Exit(std::strncmp(thread, "SDLAudio", 8) == 0 ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
    GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace
