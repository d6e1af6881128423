/*
 * Serves time and waits to the rest of the runner through three process-wide hooks: the clock, the
 * sleep function and the message pump. While a hook is null, readings come from the process clock,
 * sleeps from CLOCK_MONOTONIC, and nothing is pumped. Both public waits cut the request to the
 * longest sleep, then sleep coarsely and spin out the rest against Timing_Time, so they follow
 * whichever clock is installed.
 */
#include "runner/platform/timing.h"

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace {

MonotonicClock& ProcessClock() {
    static MonotonicClock clock;
    return clock;
}

// The setters store with release and the readers load with acquire, so a thread that sees a new
// pointer also sees what was written before it was installed.
std::atomic<Clock*> g_installed{nullptr};
std::atomic<SleepFunction> g_sleepFunction{nullptr};
std::atomic<void (*)()> g_messagePump{nullptr};

// An absolute deadline, so that a signal arriving mid-sleep does not stretch or cut the wait.
void SleepMonotonic(int64_t microseconds) {
    timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += static_cast<time_t>(microseconds / 1000000);
    deadline.tv_nsec += static_cast<long>(microseconds % 1000000) * 1000;
    // One carry is enough, as both parts are below a second: 1,250,000 microseconds added at
    // 900,000,000 ns gives 1,150,000,000, which becomes 150,000,000 and one more second.
    if (deadline.tv_nsec >= 1000000000) {
        deadline.tv_nsec -= 1000000000;
        ++deadline.tv_sec;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

void Pause(int64_t microseconds) {
    SleepFunction sleep = g_sleepFunction.load(std::memory_order_acquire);
    if (sleep)
        sleep(microseconds);
    else
        SleepMonotonic(microseconds);
}

}  // namespace

MonotonicClock::MonotonicClock() : start_(ReadMicroseconds()) {}

int64_t MonotonicClock::ReadMicroseconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

int64_t MonotonicClock::Now() { return ReadMicroseconds() - start_.load(std::memory_order_relaxed); }

void MonotonicClock::Restart() { start_.store(ReadMicroseconds(), std::memory_order_relaxed); }

void Timing_Init() { ProcessClock().Restart(); }

int64_t Timing_Time() { return Timing_Clock().Now(); }

void Timing_SetClock(Clock* clock) { g_installed.store(clock, std::memory_order_release); }

Clock& Timing_Clock() {
    Clock* installed = g_installed.load(std::memory_order_acquire);
    return installed ? *installed : ProcessClock();
}

void Timing_SetSleepFunction(SleepFunction sleep) { g_sleepFunction.store(sleep, std::memory_order_release); }

void Timing_SetMessagePump(void (*pump)()) { g_messagePump.store(pump, std::memory_order_release); }

void Timing_SleepWithMargin(int64_t microseconds, bool precise, int32_t marginMilliseconds) {
    if (microseconds <= 0) return;
    if (microseconds > kTimingMaxSleepMicroseconds) microseconds = kTimingMaxSleepMicroseconds;
    if (!precise) {
        Pause(microseconds);
        return;
    }
    // Read before the coarse sleep, so that an oversleep shortens the spin.
    const int64_t start = Timing_Time();
    // The system may oversleep by up to the margin, so the last stretch is spun out.
    // A negative margin would oversleep the request.
    const int64_t margin = marginMilliseconds > 0 ? marginMilliseconds : 0;
    // Rounded down to whole milliseconds: 16,667 with a margin of 5 sleeps 11 ms and spins the
    // other 5,667 microseconds. A margin longer than the request leaves nothing to sleep, and all
    // of it is spun.
    const int64_t coarseMilliseconds = (microseconds - margin * 1000) / 1000;
    if (coarseMilliseconds > 0) Pause(coarseMilliseconds * 1000);
    for (;;) {
        if (void (*pump)() = g_messagePump.load(std::memory_order_acquire)) pump();
        const int64_t now = Timing_Time();
        // A clock restarted or swapped during the wait may read below `start`; without the first
        // test the loop could spin far past the request.
        if (now < start || now - start >= microseconds) return;
    }
}

void Timing_WaitFrame(int64_t microseconds, int32_t marginMilliseconds) {
    if (microseconds <= 0) return;
    if (microseconds > kTimingMaxSleepMicroseconds) microseconds = kTimingMaxSleepMicroseconds;
    if (g_sleepFunction.load(std::memory_order_acquire)) {
        Pause(microseconds);
        return;
    }
    const int64_t start = Timing_Time();
    // clock_nanosleep wakes within tens of microseconds of its deadline here; the margin meant
    // for coarser timers would spin away most of a frame.
    const int64_t spin = marginMilliseconds <= 0 ? 0 : std::min<int64_t>(int64_t(marginMilliseconds) * 1000, 200);
    // With 16,667 and a margin of 5 the sleep is 16,467 and the spin 200; a request of 150 is spun
    // whole.
    if (microseconds > spin) SleepMonotonic(microseconds - spin);
    for (;;) {
        if (void (*pump)() = g_messagePump.load(std::memory_order_acquire)) pump();
        const int64_t now = Timing_Time();
        if (now < start || now - start >= microseconds) return;
    }
}
