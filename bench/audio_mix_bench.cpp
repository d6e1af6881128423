// Mixing 256 looping voices (each with its own gain, pitch, position and start offset) for 60 s
// of 48 kHz stereo audio in 1024-frame blocks: the runner's mixer on its render device, and, in the
// same run, OpenAL Soft's loopback device doing the same (bench/audio_openal_peer.cpp). The
// "realtime" counter says how many times faster than real time the mix ran.
#include <benchmark/benchmark.h>

#include <vector>

#include "audio_bench_voices.h"
#include "runner/audio/al/al.h"
#include "runner/audio/al/audio_log.h"
#include "runner/audio/core/audio_core.h"
#include "runner/audio/render/render_device.h"

namespace {

// 60 s of 48 kHz audio is 2812.5 blocks of 1024 frames. The cast drops the half, so one iteration
// mixes 2812 blocks, about 59.99 s.
constexpr int32_t kBlocks = static_cast<int32_t>(kBenchSeconds * kBenchRate / kBenchBlock);

void Quiet(const char*) {}

// Counts the audio really mixed, from kBlocks and not from kBenchSeconds, since the block count is
// rounded down. The rate counter divides it by the measured time: three iterations make about 180
// s of audio, so 1.5 s of measuring reports about 120.
void Report(benchmark::State& state) {
    const double seconds = static_cast<double>(kBlocks) * kBenchBlock / kBenchRate;
    state.counters["realtime"] =
        benchmark::Counter(seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Mix256Voices_Runner(benchmark::State& state) {
    Audio_SetLogSink(Quiet);
    RenderBackend_Install(AL_FORMAT_STEREO_FLOAT32, kBenchRate);
    Audio_InitCore();
    ALCdevice_render* device = RenderBackend_Device();
    const std::vector<int16_t> signal = BenchSignal();
    const std::vector<BenchVoice> voices = BenchVoices();
    uint32_t buffer = 0;
    alGenBuffers(1, &buffer);
    // The size is in bytes: 48000 samples of two bytes make 96000. All the sources share this one
    // buffer.
    alBufferData(buffer, AL_FORMAT_MONO16, signal.data(), static_cast<int32_t>(signal.size() * 2), kBenchRate);
    std::vector<uint32_t> sources(voices.size());
    alGenSources(static_cast<int32_t>(sources.size()), sources.data());
    for (size_t i = 0; i < voices.size(); ++i) {
        const BenchVoice& v = voices[i];
        const uint32_t s = sources[i];
        alSourcei(s, AL_BUFFER, buffer);
        alSourcei(s, AL_LOOPING, 1);
        alSourcef(s, AL_GAIN, v.gain);
        alSourcef(s, AL_PITCH, v.pitch);
        alSource3f(s, AL_POSITION, v.x, v.y, v.z);
        // Offsets stay below 48000, which a float holds exactly, so the cast loses nothing.
        alSourcef(s, AL_SAMPLE_OFFSET, static_cast<float>(v.offset));
        alSourcePlay(s);
    }
    std::vector<float> out(static_cast<size_t>(kBenchBlock) * 2);
    for (auto _ : state) {
        // The sources are not rewound between iterations: each one goes on from where the last
        // stopped, and looping keeps the one-second sound going throughout.
        for (int32_t b = 0; b < kBlocks; ++b) device->Render(out.data(), kBenchBlock);
        benchmark::DoNotOptimize(out.data());
    }
    Report(state);
    // The core is shut down while the backend is still installed; only then are the backend and
    // the log sink taken away.
    Audio_QuitCore();
    AL_SetBackend(nullptr);
    Audio_SetLogSink(nullptr);
}
BENCHMARK(BM_Mix256Voices_Runner)->Unit(benchmark::kMillisecond)->Iterations(3);

#ifdef RUNNER_BENCH_OPENAL
void PeerRun(benchmark::State& state, bool linear) {
    if (!OpenAlPeer_Setup(BenchVoices(), BenchSignal(), linear)) {
        // Setup can fail with a device or context already open, so the teardown is needed on this
        // path too.
        OpenAlPeer_Teardown();
        state.SkipWithError("OpenAL Soft's loopback device is not available");
        return;
    }
    std::vector<float> out(static_cast<size_t>(kBenchBlock) * 2);
    for (auto _ : state) {
        for (int32_t b = 0; b < kBlocks; ++b) OpenAlPeer_Render(out.data(), kBenchBlock);
        benchmark::DoNotOptimize(out.data());
    }
    Report(state);
    state.SetLabel(OpenAlPeer_ResamplerName());
    OpenAlPeer_Teardown();
}

void BM_Mix256Voices_OpenALSoft(benchmark::State& state) { PeerRun(state, false); }
void BM_Mix256Voices_OpenALSoftLinear(benchmark::State& state) { PeerRun(state, true); }
BENCHMARK(BM_Mix256Voices_OpenALSoft)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Mix256Voices_OpenALSoftLinear)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

}  // namespace
