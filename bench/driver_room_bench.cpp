// What the checks of the OpenGL driver's room cost (runner/graphics/gl/driver_room.h): one probe of
// the address space left, as big as a program's compile asks for and as big as a context's, beside
// a shader program's compile, which each probe precedes (EGL with no display, Mesa's llvmpipe).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench/gl_bench.h"
#include "runner/graphics/gl/driver_room.h"
#include "runner/platform/memory_reserve.h"

namespace {

void BM_RoomProbe(benchmark::State& state) {
    const size_t bytes = state.range(0) ? GL_ContextRoomBytes(GL_RasteriserThreads()) : kDriverCompileRoomBytes + kFrameRoomBytes;
    for (auto _ : state) benchmark::DoNotOptimize(MemoryReserve_RoomFor(bytes));
    state.SetLabel(state.range(0) ? "a context's" : "a program's");
    state.counters["MiB"] = double(bytes >> 20);
}
BENCHMARK(BM_RoomProbe)->Arg(0)->Arg(1);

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
