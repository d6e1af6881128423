// What the input queue costs a frame (runner/input/input_state.cpp): a pointer move as the window
// gives it with nothing waiting, a frame's publish with nothing come, and frames of 10 and 100
// moves (the ordinary case: no edge, so nothing waits); and a frame with a click and a key tapped
// in it, whose edges trickle over the frames after it.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "runner/input/input_state.h"

namespace {

void BM_InputQueue_PointerMove(benchmark::State& state) {
    IO_Init();
    int32_t x = 0;
    for (auto _ : state) {
        Input_HandleMouseMove(x & 1023, 300);
        ++x;
    }
    benchmark::DoNotOptimize(g_PendingInput.mouseX);
    IO_Shutdown();
}
BENCHMARK(BM_InputQueue_PointerMove);

void BM_InputQueue_FrameOfMoves(benchmark::State& state) {
    IO_Init();
    const int32_t moves = int32_t(state.range(0));
    int32_t x = 0;
    for (auto _ : state) {
        for (int32_t i = 0; i < moves; ++i) Input_HandleMouseMove((x + i) & 1023, 300);
        ++x;
        IO_Update();
    }
    benchmark::DoNotOptimize(g_IOState.mouseX);
    IO_Shutdown();
}
BENCHMARK(BM_InputQueue_FrameOfMoves)->Arg(0)->Arg(10)->Arg(100);

// A click and a key tapped before one frame, then the frames that take their edges.
void BM_InputQueue_FrameOfAClickAndAKey(benchmark::State& state) {
    IO_Init();
    for (auto _ : state) {
        Input_HandleMouseMove(100, 100);
        Input_HandleMouseDown(1, 100, 100);
        Input_HandleMouseUp(1, 100, 100);
        Input_HandleKeyDown('A', false);
        Input_HandleKeyUp('A');
        for (int32_t frame = 0; frame < 5; ++frame) IO_Update();
    }
    benchmark::DoNotOptimize(g_IOState.keyReleased['A']);
    IO_Shutdown();
}
BENCHMARK(BM_InputQueue_FrameOfAClickAndAKey);

}  // namespace
