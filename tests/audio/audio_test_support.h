// The audio tests' world: the render device (mixes exactly the frames asked for), a fake clock
// that moves only when told, the audio messages captured, and the stream workers polled from the
// audio tick so that streaming is deterministic. Sounds are made in code from PCM or from the
// small Ogg files in tests/audio/data.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "runner/audio/al/al.h"
#include "runner/audio/al/audio_log.h"
#include "runner/audio/al/device.h"
#include "runner/audio/core/audio_core.h"
#include "runner/audio/core/audio_group.h"
#include "runner/audio/core/decoder_player.h"
#include "runner/audio/render/render_device.h"
#include "runner/audio/stream/ogg_audio.h"
#include "runner/platform/timing.h"

namespace audio_test {

inline std::mutex& LogLock() {
    static std::mutex lock;
    return lock;
}

inline std::string& LogText() {
    static std::string text;
    return text;
}

inline void CaptureLog(const char* text) {
    std::lock_guard<std::mutex> hold(LogLock());
    LogText() += text;
}

inline std::string TakeLog() {
    std::lock_guard<std::mutex> hold(LogLock());
    std::string text;
    text.swap(LogText());
    return text;
}

inline void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A RIFF WAVE image of PCM bytes.
inline std::vector<uint8_t> MakeWav(int channels, int bits, int rate, const std::vector<uint8_t>& pcm, int audioFormat = 1) {
    std::vector<uint8_t> w;
    w.insert(w.end(), {'R', 'I', 'F', 'F'});
    Put32(w, static_cast<uint32_t>(36 + pcm.size()));
    w.insert(w.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(w, 16);
    Put16(w, static_cast<uint32_t>(audioFormat));
    Put16(w, static_cast<uint32_t>(channels));
    Put32(w, static_cast<uint32_t>(rate));
    Put32(w, static_cast<uint32_t>(rate * channels * bits / 8));
    Put16(w, static_cast<uint32_t>(channels * bits / 8));
    Put16(w, static_cast<uint32_t>(bits));
    w.insert(w.end(), {'d', 'a', 't', 'a'});
    Put32(w, static_cast<uint32_t>(pcm.size()));
    w.insert(w.end(), pcm.begin(), pcm.end());
    return w;
}

inline std::vector<uint8_t> Bytes16(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> out;
    for (int16_t s : samples) Put16(out, static_cast<uint16_t>(s));
    return out;
}

inline std::vector<uint8_t> ReadFixture(const std::string& name) {
    std::ifstream file(std::string(AUDIO_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class AudioTest : public ::testing::Test {
protected:
    virtual int32_t DeviceFormat() const { return AL_FORMAT_STEREO_FLOAT32; }

    void SetUp() override {
        clock_.Set(1000000);
        Timing_SetClock(&clock_);
        TakeLog();
        Audio_SetLogSink(CaptureLog);
        RenderBackend_Install(DeviceFormat(), 48000);
        Audio_SetMainThreadPolling(true);
        Audio_SetDecoderPlayer(&g_OggAudio);
        Audio_InitCore();
        device_ = RenderBackend_Device();
        ASSERT_NE(device_, nullptr);
    }

    void TearDown() override {
        Audio_QuitCore();
        AL_SetBackend(nullptr);
        Config_SetLayoutForTests("");
        Audio_SetMainThreadPolling(false);
        Audio_SetLogSink(nullptr);
        Timing_SetClock(nullptr);
    }

    // Renders float frames of the device's channel count.
    std::vector<float> Render(int32_t frames) {
        std::vector<float> out(static_cast<size_t>(frames) * FormatChannels(device_->format));
        device_->Render(out.data(), frames);
        return out;
    }

    void AdvanceMs(int64_t ms) { clock_.Advance(ms * 1000); }
    void Tick() { Audio_Tick(); }
    // One frame of the game: time passes, then the tick.
    void Frame(int64_t ms = 16) {
        AdvanceMs(ms);
        Tick();
    }

    // A sound of group 0 made from 16-bit PCM (a WAVE image attached as its data).
    int32_t AddPcmSound(const std::vector<int16_t>& samples, int channels, int rate, const char* name = "pcm.wav") {
        return AddSoundWithData(name, 0, MakeWav(channels, 16, rate, Bytes16(samples)));
    }

    // A sound of the given kind whose data block is `payload` (WAVE or Ogg bytes).
    int32_t AddSoundWithData(const char* name, int32_t kind, const std::vector<uint8_t>& payload) {
        SoundEntry entry;
        entry.fileName = name;
        entry.kind = kind;
        entry.volume = 1.0f;
        entry.dataIndex = nextDataIndex_++;
        const int32_t id = Audio_AddSound(entry);
        std::vector<uint8_t>& block = blocks_.emplace_back();
        Put32(block, static_cast<uint32_t>(payload.size()));
        block.insert(block.end(), payload.begin(), payload.end());
        EXPECT_TRUE(Audio_AttachSoundData(0, entry.dataIndex, block.data(), block.size()));
        SoundAsset_LinkData(Audio_LookupSound(id), 0);
        return id;
    }

    // A sound played through the decoder from compressed data in memory.
    int32_t AddOggSound(const char* fixture, int32_t kind = 102) {
        return AddSoundWithData(fixture, kind, ReadFixture(fixture));
    }

    int32_t Play(int32_t sound, bool loop = false, float priority = 1.0f) {
        AudioVoiceParams params;
        params.SetSound(sound, -1, priority, loop);
        return Audio_StartVoice(params);
    }

    FakeClock clock_;
    ALCdevice_render* device_ = nullptr;
    std::deque<std::vector<uint8_t>> blocks_;
    uint32_t nextDataIndex_ = 0;
};

}  // namespace audio_test
