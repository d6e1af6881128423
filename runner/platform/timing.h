// The runner's microsecond clock. Every reader of time goes through one `Clock` so that tests can
// install a `FakeClock` and drive time by hand.
#pragma once

#include <atomic>
#include <cstdint>

class Clock {
public:
    virtual ~Clock() = default;
    // Microseconds since the clock's own start.
    virtual int64_t Now() = 0;
};

// CLOCK_MONOTONIC, counted from the moment the clock was made (or last restarted).
class MonotonicClock final : public Clock {
public:
    MonotonicClock();
    int64_t Now() override;
    void Restart();

    // The raw monotonic reading in microseconds: whole seconds and the sub-second part are scaled
    // apart, so the product cannot overflow however long the machine has been up.
    static int64_t ReadMicroseconds();

private:
    std::atomic<int64_t> start_;
};

// A clock that moves only when told to. With a step, every reading advances it afterwards, so a
// loop that waits for time to pass always ends.
class FakeClock final : public Clock {
public:
    explicit FakeClock(int64_t start = 0, int64_t step = 0) : now_(start), step_(step) {}
    int64_t Now() override { return now_.fetch_add(step_.load(std::memory_order_relaxed)); }
    void Set(int64_t microseconds) { now_.store(microseconds); }
    void Advance(int64_t microseconds) { now_.fetch_add(microseconds); }
    void SetStep(int64_t microseconds) { step_.store(microseconds); }

private:
    std::atomic<int64_t> now_;
    std::atomic<int64_t> step_;
};

// Restarts the process clock at zero.
void Timing_Init();
// Microseconds since Timing_Init, read from the installed clock.
int64_t Timing_Time();
// Installs the clock Timing_Time reads; null puts the process clock back. The caller keeps
// ownership and must uninstall a clock before destroying it.
void Timing_SetClock(Clock* clock);
Clock& Timing_Clock();

// --- sleeping ---
// The longest single sleep; longer requests are cut to it.
constexpr int64_t kTimingMaxSleepMicroseconds = 3000000;
// What a sleep waits with. Null (the default): the calling thread sleeps on CLOCK_MONOTONIC.
// Tests install a function that moves a FakeClock instead.
using SleepFunction = void (*)(int64_t microseconds);
void Timing_SetSleepFunction(SleepFunction sleep);
// Called on every turn of a precise sleep's spin (the window's message pump); null: none.
void Timing_SetMessagePump(void (*pump)());
// Sleeps `microseconds` (nothing for 0 or less, at most kTimingMaxSleepMicroseconds). Precise:
// sleeps in whole milliseconds until `marginMilliseconds` before the end, then spins on the clock,
// pumping messages, until the time has passed or the clock went back.
void Timing_SleepWithMargin(int64_t microseconds, bool precise, int32_t marginMilliseconds);
// The frame pacer's wait: sleeps on the monotonic clock to just before the end and spins out
// only the last stretch (at most 200 microseconds, less when the margin asks for less), so an
// idle game costs next to nothing between frames. An installed sleep function takes it whole.
void Timing_WaitFrame(int64_t microseconds, int32_t marginMilliseconds);
