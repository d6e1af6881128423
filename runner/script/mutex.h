// The runtime's one lock primitive: a recursive mutex that carries a name saying what it guards.
// The holding thread may lock it again; every Lock needs its own Unlock.
#pragma once

#include <mutex>

class Mutex {
public:
    // The name must outlive the mutex (every caller passes a literal).
    explicit Mutex(const char* name);
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    bool Lock() { lock_.lock(); return true; }
    void Unlock() { lock_.unlock(); }
    const char* Name() const { return name_; }

private:
    std::recursive_mutex lock_;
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
