// What giving the C library's free pages back costs (MemoryManager::GiveBackFreePages, which a
// completed collection calls once the process holds 8 MiB more than after the last give-back, at
// most once a minute of frames):
// the call itself after 48 MiB of 32 KiB blocks were freed inside the heap, and making the same
// blocks again afterwards, with the pages kept and with them given back (each page taken again
// is a fault then).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "runner/script/memory/memory.h"

namespace {

constexpr size_t kBlock = size_t(32) << 10, kBlocks = 1536;

struct Blocks {
    std::vector<void*> blocks;
    void* after = nullptr;  // stays, so that the freed blocks lie inside the heap
    void Make() {
        for (size_t i = 0; i < kBlocks; ++i) blocks.push_back(std::memset(std::malloc(kBlock), 1, kBlock));
        if (!after) after = std::malloc(64);
    }
    void Free() {
        for (void* block : blocks) std::free(block);
        blocks.clear();
    }
    ~Blocks() {
        Free();
        std::free(after);
    }
};

// The blocks (those made last freed first) made and freed, and the free pages given back or not,
// untimed.
void Freed(benchmark::State& state, Blocks& b, bool givenBack) {
    state.PauseTiming();
    b.Free();
    b.Make();
    b.Free();
    if (givenBack) MemoryManager::GiveBackFreePages();
    state.ResumeTiming();
}

void give_back_48mib(benchmark::State& state) {
    MemoryManager::Init();
    Blocks b;
    for (auto _ : state) {
        Freed(state, b, false);
        MemoryManager::GiveBackFreePages();
    }
}
BENCHMARK(give_back_48mib)->Unit(benchmark::kMillisecond)->UseRealTime();

void remake_48mib(benchmark::State& state, bool givenBack) {
    MemoryManager::Init();
    Blocks b;
    for (auto _ : state) {
        Freed(state, b, givenBack);
        b.Make();
    }
}
void remake_48mib_kept(benchmark::State& state) { remake_48mib(state, false); }
void remake_48mib_given_back(benchmark::State& state) { remake_48mib(state, true); }
BENCHMARK(remake_48mib_kept)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(remake_48mib_given_back)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
