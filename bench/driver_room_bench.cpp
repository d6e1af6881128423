// What the checks of the OpenGL driver's room cost (runner/graphics/gl/driver_room.h): one probe of
// the address space left, as big as a program's compile asks for and as big as a context's, and
// one beside a context's threads (the driver's, which the probe looks at), beside a shader
// program's compile, which each probe precedes (EGL with no display, Mesa's llvmpipe). The probe
// weighs against a limit only under one: `(ulimit -v 67108864; build/bench/bench_driver_room)`.
// And the weighing beside a thread held in uninterruptible sleep before its first tick (a vfork
// whose child waits on a pipe, as a read from a stalled mount holds one), under a limit of its
// own whose answer depends on the thread: the first weighing waits for it to its bound, a few
// milliseconds (it waited for as long as the thread was held), the next not at all.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstring>
#include <string>

#include "bench/gl_bench.h"
#include "runner/graphics/gl/driver_room.h"
#include "runner/platform/memory_reserve.h"
#include "tests/support/thread_starts.h"

namespace {

void BM_RoomProbe(benchmark::State& state) {
    EGLHeadlessContext context;
    if (state.range(0) == 2 && !context.Create()) {
        state.SkipWithError("no OpenGL through EGL");
        return;
    }
    const size_t bytes = state.range(0) == 1 ? GL_ContextRoomBytes(GL_RasteriserThreads()) : kDriverCompileRoomBytes + kFrameRoomBytes;
    for (auto _ : state) benchmark::DoNotOptimize(MemoryReserve_RoomFor(bytes));
    state.SetLabel(state.range(0) == 1 ? "a context's" : state.range(0) == 2 ? "a program's, beside a context" : "a program's");
    state.counters["MiB"] = double(bytes >> 20);
}
BENCHMARK(BM_RoomProbe)->Arg(0)->Arg(1)->Arg(2);

// Under a limit 48 MiB above what the process holds, 16 MiB are weighed: they fit, but not beside
// the held thread's arena, so the answer waits on the thread.
void BM_RoomBesideAHeldThread(benchmark::State& state) {
    rlimit was{};
    getrlimit(RLIMIT_AS, &was);
    const auto limit = [&] {
        HeldMemory now;
        MemoryReserve_Held(&now);
        const rlimit tight{rlim_t(now.addressSpace + (size_t(48) << 20)), was.rlim_max};
        setrlimit(RLIMIT_AS, &tight);
    };
    for (auto _ : state) {
        state.PauseTiming();
        {
            test_support::HeldThread library;
            limit();
            for (int64_t i = 0; i < state.range(0); ++i) benchmark::DoNotOptimize(MemoryReserve_RoomFor(size_t(16) << 20));
            state.ResumeTiming();
            benchmark::DoNotOptimize(MemoryReserve_RoomFor(size_t(16) << 20));
            state.PauseTiming();
            setrlimit(RLIMIT_AS, &was);
        }
        limit();
        benchmark::DoNotOptimize(MemoryReserve_RoomFor(0));  // the thread ended: none left starting
        setrlimit(RLIMIT_AS, &was);
        state.ResumeTiming();
    }
    state.SetLabel(state.range(0) == 0 ? "the first weighing" : "a weighing after it");
}
BENCHMARK(BM_RoomBesideAHeldThread)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(50);

// A new program each time: the driver keeps none from the last.
void BM_CompileProgram(benchmark::State& state) {
    EGLHeadlessContext context;
    auto device = BenchGL_Create(state, context, 64, 64);
    if (!device) return;
    const char* vertex = "#version 330 core\nlayout(location = 0) in vec3 p;\nvoid main() { gl_Position = vec4(p, 1.0); }\n";
    int32_t round = 0;
    for (auto _ : state) {
        const std::string pixel = "#version 330 core\nuniform vec4 tint;\nout vec4 colour;\nvoid main() { colour = tint * " +
                                  std::to_string(++round) + ".0; }\n";
        int32_t failed = 0;
        std::string log;
        const uint32_t program = device->CreateProgram(vertex, std::strlen(vertex), pixel.c_str(), pixel.size(), nullptr, 0,
                                                       &failed, &log);
        if (!program) state.SkipWithError("the program was not made");
        device->ReleaseProgram(program);
    }
}
BENCHMARK(BM_CompileProgram)->Unit(benchmark::kMicrosecond);

}  // namespace
