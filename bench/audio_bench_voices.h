// The mixing benchmark's workload, the same for the runner and its peer: 256 looping voices of one
// mono 16-bit 48 kHz sound, each with its own gain, pitch, position around the listener and
// start offset, mixed to 48 kHz stereo floats.
#pragma once

#include <cstdint>
#include <vector>

struct BenchVoice {
    float gain;
    float pitch;
    float x, y, z;
    int32_t offset;  // frames into the sound
};

constexpr int32_t kBenchVoices = 256;
constexpr int32_t kBenchRate = 48000;
constexpr int32_t kBenchBlock = 1024;
constexpr double kBenchSeconds = 60.0;

inline std::vector<int16_t> BenchSignal() {
    std::vector<int16_t> samples(kBenchRate);
    uint32_t noise = 12345;
    for (int32_t i = 0; i < kBenchRate; ++i) {
        noise = noise * 1664525u + 1013904223u;
        samples[static_cast<size_t>(i)] = static_cast<int16_t>(static_cast<int32_t>(noise >> 16) - 32768) / 4;
    }
    return samples;
}

inline std::vector<BenchVoice> BenchVoices() {
    std::vector<BenchVoice> voices;
    uint32_t seed = 2024;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<float>((seed >> 8) & 0xFFFF) / 65535.0f;
    };
    for (int32_t i = 0; i < kBenchVoices; ++i) {
        BenchVoice v;
        v.gain = 0.05f + 0.2f * next();
        v.pitch = 0.5f + next();
        v.x = 20.0f * next() - 10.0f;
        v.y = 2.0f * next() - 1.0f;
        v.z = 20.0f * next() - 10.0f;
        v.offset = static_cast<int32_t>(next() * (kBenchRate - 1));
        voices.push_back(v);
    }
    return voices;
}

// The peer (OpenAL Soft on its loopback device); false when it cannot be set up.
bool OpenAlPeer_Setup(const std::vector<BenchVoice>& voices, const std::vector<int16_t>& signal, bool linear);
void OpenAlPeer_Render(float* out, int32_t frames);
void OpenAlPeer_Teardown();
const char* OpenAlPeer_ResamplerName();
