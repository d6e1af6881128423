#include "runner/script/memory/mutex.h"

#include <cerrno>
#include <ctime>
#include <thread>

#if defined(__linux__)
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {

// Locks are held for a handful of instructions: a short spin usually outlasts the holder and
// costs less than going to sleep.
constexpr int kSpins = 64;
// The longest sleep before a waiter looks at the lock again by itself.
constexpr long kSleepNanoseconds = 1'000'000;

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#else
    std::this_thread::yield();
#endif
}

// Sleeps while *word holds expected, at most kSleepNanoseconds; may return early.
void SleepWhile(std::atomic<uint32_t>* word, uint32_t expected) {
#if defined(__linux__)
    static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t));
    timespec timeout{0, kSleepNanoseconds};
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), FUTEX_WAIT_PRIVATE, expected, &timeout, nullptr, 0);
#else
    if (word->load(std::memory_order_relaxed) == expected) std::this_thread::yield();
#endif
}

void WakeOneOn(std::atomic<uint32_t>* word) {
#if defined(__linux__)
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
#else
    (void)word;
#endif
}

}  // namespace

Mutex::Mutex(const char* name) : name_(name ? name : "") {}

void Mutex::LockContended() {
    for (int i = 0; i < kSpins; ++i) {
        uint32_t state = state_.load(std::memory_order_relaxed);
        if (state == kFree &&
            state_.compare_exchange_weak(state, kHeld, std::memory_order_acquire, std::memory_order_relaxed))
            return;
        CpuRelax();
    }
    // Counted as a sleeper before the last look at the state, so that an unlock from here on
    // sees the count and wakes us. An unlock whose store and check straddle our count could still
    // miss us; the bounded sleep then ends the wait.
    for (;;) {
        sleepers_.fetch_add(1, std::memory_order_seq_cst);
        uint32_t state = kFree;
        const bool taken =
            state_.compare_exchange_strong(state, kHeld, std::memory_order_acquire, std::memory_order_relaxed);
        if (!taken) SleepWhile(&state_, kHeld);
        sleepers_.fetch_sub(1, std::memory_order_relaxed);
        if (taken) return;
        state = kFree;
        if (state_.compare_exchange_strong(state, kHeld, std::memory_order_acquire, std::memory_order_relaxed))
            return;
    }
}

void Mutex::WakeOne() { WakeOneOn(&state_); }
