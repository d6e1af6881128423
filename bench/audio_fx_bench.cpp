// The cost of the bus effects per block: one 1024-frame stereo block at 48 kHz through each
// effect alone, and through a bus chain of eight (reverb, compressor, delay, equaliser with its
// eight bands, tremolo, bitcrusher, two filters). The "realtime" counter says how many times
// faster than real time the block was processed. Ours only: no peer is at hand for these effects.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "runner/audio/fx/audio_effect.h"
#include "runner/audio/fx/eq_effect.h"

namespace {

constexpr int32_t kRate = 48000;
constexpr int32_t kChannels = 2;
constexpr int32_t kFrames = 1024;
const AudioDeviceFormat kFormat{kRate, kChannels};

std::vector<float> Signal() {
    std::vector<float> block(static_cast<size_t>(kFrames) * kChannels);
    for (int32_t f = 0; f < kFrames; ++f)
        for (int32_t c = 0; c < kChannels; ++c) block[f * kChannels + c] = 0.5f * std::sin(0.03f * f + c);
    return block;
}

void Report(benchmark::State& state) {
    const double seconds = static_cast<double>(kFrames) / kRate;
    state.counters["realtime"] =
        benchmark::Counter(seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void RunBlocks(benchmark::State& state, const std::vector<std::shared_ptr<AudioEffect>>& chain) {
    const std::vector<float> input = Signal();
    std::vector<float> block = input;
    for (auto _ : state) {
        block = input;
        for (const auto& effect : chain) effect->Process(block.data(), kChannels, kFrames);
        benchmark::DoNotOptimize(block.data());
    }
    Report(state);
}

void BM_Effect(benchmark::State& state) {
    const auto type = static_cast<int32_t>(state.range(0));
    RunBlocks(state, {AudioEffect_Create(type, {}, kFormat)});
    static const char* const kNames[] = {"bitcrusher", "delay", "gain", "high-pass", "low-pass", "reverb",
                                         "tremolo", "peak", "high shelf", "low shelf", "equaliser (empty)", "compressor"};
    state.SetLabel(kNames[type]);
}
BENCHMARK(BM_Effect)->DenseRange(0, 11);

void BM_EightSlotChain(benchmark::State& state) {
    std::vector<std::shared_ptr<AudioEffect>> chain, bands;
    for (int32_t type : {AUDIO_EFFECT_REVERB1, AUDIO_EFFECT_COMPRESSOR, AUDIO_EFFECT_DELAY, AUDIO_EFFECT_EQ,
                         AUDIO_EFFECT_TREMOLO, AUDIO_EFFECT_BITCRUSHER, AUDIO_EFFECT_HPF2, AUDIO_EFFECT_LPF2})
        chain.push_back(AudioEffect_Create(type, {}, kFormat));
    auto* eq = static_cast<EQEffect*>(chain[3].get());
    for (int32_t type : {AUDIO_EFFECT_HPF2, AUDIO_EFFECT_LO_SHELF, AUDIO_EFFECT_PEAK_EQ, AUDIO_EFFECT_PEAK_EQ,
                         AUDIO_EFFECT_PEAK_EQ, AUDIO_EFFECT_PEAK_EQ, AUDIO_EFFECT_HI_SHELF, AUDIO_EFFECT_LPF2}) {
        bands.push_back(AudioEffect_Create(type, {}, kFormat));
        eq->SetSubEffect(static_cast<int32_t>(bands.size()) - 1, bands.back());
    }
    RunBlocks(state, chain);
}
BENCHMARK(BM_EightSlotChain);

}  // namespace
