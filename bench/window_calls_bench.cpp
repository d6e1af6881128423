// What a frame pays for the window's calls that are ended at the display's loss
// (X11Desktop_RunUntilLoss): the wrapper around a call that does nothing, and SDL's event pump on
// an idle X display bare and wrapped, as the frame's pump runs it. The pump's rows need a display
// (DISPLAY, an Xvfb of the caller's); without one they are skipped.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>

#include "runner/window/sdl/x11_desktop.h"

namespace {

void Nothing(void*) {}

void BM_RunUntilLoss_EmptyCall(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(X11Desktop_RunUntilLoss(Nothing, nullptr));
}
BENCHMARK(BM_RunUntilLoss_EmptyCall);

// A hidden SDL window on the display, for the pump to read its (absent) events.
class PumpWindow {
public:
    PumpWindow() {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) return;
        X11Desktop_TakeErrors();
        // Started as the window starts it: its connections are the window's.
        bool started = false;
        X11Desktop_UntilLoss([&] { started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; });
        if (!started) return;
        window_ = SDL_CreateWindow("bench", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
    }
    ~PumpWindow() {
        if (window_) SDL_DestroyWindow(window_);
        if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool Open() const { return window_ != nullptr; }

private:
    SDL_Window* window_ = nullptr;
};

void Pump(void*) { SDL_PumpEvents(); }

void BM_Pump(benchmark::State& state) {
    PumpWindow window;
    if (!window.Open()) {
        state.SkipWithError("no X display (DISPLAY) for SDL's video");
        return;
    }
    const bool wrapped = state.range(0) != 0;
    for (auto _ : state) {
        if (wrapped)
            benchmark::DoNotOptimize(X11Desktop_RunUntilLoss(Pump, nullptr));
        else
            SDL_PumpEvents();
    }
    state.SetLabel(wrapped ? "wrapped" : "bare");
}
BENCHMARK(BM_Pump)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
