/*
 * Gives the time in microseconds from an installed clock or, with none, from a monotonic process
 * clock that counts from its last restart.
 */
#include "runner/host/timing.h"

#include <ctime>

namespace {

MonotonicClock& ProcessClock() {
    static MonotonicClock clock;
    return clock;
}

std::atomic<Clock*> g_installed{nullptr};

}  // namespace

MonotonicClock::MonotonicClock() : start_(ReadMicroseconds()) {}

int64_t MonotonicClock::ReadMicroseconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Whole microseconds, the rest cut off: 2 s and 5999 ns give 2000005.
    return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

int64_t MonotonicClock::Now() { return ReadMicroseconds() - start_.load(std::memory_order_relaxed); }

void MonotonicClock::Restart() { start_.store(ReadMicroseconds(), std::memory_order_relaxed); }

void Timing_Init() { ProcessClock().Restart(); }

int64_t Timing_Time() { return Timing_Clock().Now(); }

// Null brings the process clock back. The pointer is not owned, so the clock must outlive its use.
void Timing_SetClock(Clock* clock) { g_installed.store(clock, std::memory_order_release); }

Clock& Timing_Clock() {
    Clock* installed = g_installed.load(std::memory_order_acquire);
    return installed ? *installed : ProcessClock();
}
