// The runtime's one lock primitive: a recursive mutex that carries a name saying what it guards.
// The holding thread may lock it again; every Lock needs its own Unlock.
//
// The memory manager takes several of these for every block it hands out or takes back, so the
// uncontended path is inline: one compare-and-swap to lock and a plain store to unlock (a locked
// instruction costs as much as the rest of a small allocation). A thread that finds the mutex held
// spins briefly, then sleeps on the state word; an unlock that sees sleepers wakes one. The sleep
// is bounded (see LockContended), which covers the one interleaving where a store-and-check
// unlock can miss a thread that was just going to sleep.
#pragma once

#include <atomic>
#include <cstdint>

class Mutex {
public:
    // The name must outlive the mutex (every caller passes a literal).
    explicit Mutex(const char* name);
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    bool Lock() {
        const uintptr_t self = ThreadToken();
        // Only this thread ever stores its own token, so reading it back means we hold the lock.
        if (owner_.load(std::memory_order_relaxed) == self) {
            ++depth_;
            return true;
        }
        uint32_t expected = kFree;
        if (!state_.compare_exchange_strong(expected, kHeld, std::memory_order_acquire, std::memory_order_relaxed))
            LockContended();
        owner_.store(self, std::memory_order_relaxed);
        depth_ = 1;
        return true;
    }

    void Unlock() {
        if (--depth_ != 0) return;
        owner_.store(0, std::memory_order_relaxed);
        state_.store(kFree, std::memory_order_release);
        if (sleepers_.load(std::memory_order_relaxed) != 0) WakeOne();
    }

    const char* Name() const { return name_; }

private:
    static constexpr uint32_t kFree = 0;
    static constexpr uint32_t kHeld = 1;

    // An address unique to each running thread.
    static uintptr_t ThreadToken() {
        static thread_local char tag;
        return reinterpret_cast<uintptr_t>(&tag);
    }

    void LockContended();
    void WakeOne();

    std::atomic<uint32_t> state_{kFree};
    std::atomic<int32_t> sleepers_{0};    // threads asleep (or about to sleep) on state_
    std::atomic<uintptr_t> owner_{0};  // the holding thread's token, 0 when free
    int32_t depth_ = 0;                // written only by the holder
    const char* name_;
};

// Holds a mutex for a scope; released also when the scope is left by an exception.
class MutexLock {
public:
    explicit MutexLock(Mutex& mutex) : mutex_(mutex) { mutex_.Lock(); }
    ~MutexLock() { mutex_.Unlock(); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    Mutex& mutex_;
};
