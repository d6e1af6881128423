// The threads of the calling process as the runner's weighing of the room left sees them
// (runner/platform/memory_reserve.cpp): a thread's state, a wait until every other thread has
// begun, and a thread held in uninterruptible sleep before its first tick, as one reading from a
// stalled mount is held.
#pragma once

#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace test_support {

// The thread's state letter in its stat ('R', 'S', 'D', ...) and its user and system ticks;
// false when it cannot be read.
inline bool ReadTaskStat(const std::string& statPath, char* state, long* ticks) {
    std::ifstream stat(statPath);
    std::string text;
    std::getline(stat, text);
    const size_t close = text.rfind(')');
    if (close == std::string::npos || close + 2 >= text.size()) return false;
    std::istringstream fields(text.substr(close + 2));
    std::string letter, skip;
    long user = 0, system = 0;
    fields >> letter;
    for (int field = 4; field <= 13; ++field) fields >> skip;
    fields >> user >> system;
    *state = letter.empty() ? 0 : letter[0];
    *ticks = user + system;
    return true;
}

inline char TaskState(pid_t id) {
    char state = 0;
    long ticks = 0;
    return ReadTaskStat("/proc/self/task/" + std::to_string(id) + "/stat", &state, &ticks) ? state : 0;
}

// Returns once every other thread of this process has begun (asleep, or run for a tick): a
// library's threads take their allocator's arenas as they begin, and one that began after a
// limit was set took the room the work under it was given.
inline void AwaitThreadsBegun() {
    const std::string self = std::to_string(gettid());
    for (bool starting = true; starting;) {
        starting = false;
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
            char state = 0;
            long ticks = 0;
            if (task.path().filename() != self && ReadTaskStat(task.path() / "stat", &state, &ticks) &&
                (state == 'R' || state == 'D') && ticks == 0)
                starting = true;
        }
        if (starting) sched_yield();
    }
}

// A thread held in uninterruptible sleep from its start until Release (or the end of this
// object): it vforks a child that only waits on a pipe and ends, and sleeps so until it has. The
// child ends with this process too.
class HeldThread {
public:
    HeldThread() {
        if (pipe(hold_) != 0 || pthread_create(&thread_, nullptr, Holds, this) != 0) return;
        started_ = true;
        while (id_.load() == 0 || TaskState(id_.load()) != 'D') sched_yield();
    }
    ~HeldThread() { Release(); }
    HeldThread(const HeldThread&) = delete;
    HeldThread& operator=(const HeldThread&) = delete;

    bool Held() const { return started_ && !released_ && TaskState(id_.load()) == 'D'; }
    void Release() {
        if (!started_ || released_) return;
        released_ = true;
        (void)!write(hold_[1], "x", 1);
        pthread_join(thread_, nullptr);
        close(hold_[0]);
        close(hold_[1]);
    }

private:
    static void* Holds(void* self) {
        auto* held = static_cast<HeldThread*>(self);
        held->id_.store(pid_t(syscall(SYS_gettid)));
        if (vfork() == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            char byte;
            (void)!read(held->hold_[0], &byte, 1);
            _exit(0);
        }
        return nullptr;
    }

    int hold_[2] = {-1, -1};
    pthread_t thread_{};
    std::atomic<pid_t> id_{0};
    bool started_ = false, released_ = false;
};

}  // namespace test_support
