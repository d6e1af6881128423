// The runner's thread wrapper: a record per started thread, named so that debuggers and `top -H`
// show what each thread is for.
#pragma once

#include <pthread.h>
#include <signal.h>

#include <atomic>

struct Thread;
using ThreadRoutine = int (*)(Thread* thread);

enum ThreadPriority { kThreadPriorityBelowNormal = 0, kThreadPriorityNormal = 1, kThreadPriorityTimeCritical = 2 };

struct Thread {
    pthread_t handle{};
    bool started = false;       // a handle exists and has not been waited for yet
    int lastError = 0;          // the error code of a failed start
    std::atomic<bool> running{false};
    std::atomic<bool> begun{false};  // the thread has set itself up (Thread_Start waits for it)
    void* userData = nullptr;
    ThreadRoutine routine = nullptr;
    char name[16] = {};         // set by the thread itself before its routine runs
};

// A quit request (SIGINT, SIGTERM, SIGHUP) is the main thread's to take: there it breaks the
// blocking call the main thread is in, where on a worker it would break the worker's own wait and
// leave the main thread's as it was. A thread made while this lives starts with the quit signals
// blocked (Thread_Start makes every thread so, and Thread_StartStd a std::thread, std_thread.h).
class QuitSignalsBlocked {
public:
    QuitSignalsBlocked();
    ~QuitSignalsBlocked();
    QuitSignalsBlocked(const QuitSignalsBlocked&) = delete;
    QuitSignalsBlocked& operator=(const QuitSignalsBlocked&) = delete;

private:
    sigset_t before_;
};

// Starts routine(thread) on a new thread named `name` (cut to the 15 bytes the system keeps), and
// returns once the thread has set itself up: the memory a thread takes as it begins (its stack for
// signal handlers, the allocator's arena its first block makes, some 64 MiB of address space) is
// taken by then, never while the caller goes on to weigh what is left (the OpenGL driver's room).
// Priorities are accepted for every caller's sake; threads run at the normal priority because
// raising one needs privileges a game does not have. False, with lastError set, when the thread
// could not be made.
bool Thread_Start(Thread* thread, ThreadRoutine routine, void* data, const char* name, int priority);
// Waits without a time limit for the thread to end. Nothing when it was never started.
void Thread_Wait(Thread* thread);
// The name of the first thread started by Thread_Start whose routine ran out of memory (its
// std::bad_alloc ended that thread, not the process), or null while none has.
const char* Thread_RanOutOfMemory();
// 0 when a new thread can be started now (one is started and waited for), else the error the
// system gives (EAGAIN at a limit on processes).
int Thread_StartRefused();

// The main-thread marker: set once by the game start on the main thread; threads started by
// Thread_Start never carry it. Code that may run anywhere asks before reporting script errors.
void Thread_MarkMainThread();
bool Thread_IsMainThread();
