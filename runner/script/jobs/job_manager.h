// The job manager: short tasks run on worker threads ("Job Worker Thread"), each with its own
// queue, or on the main worker, whose queue the main thread works through in a frame's spare time.
// Tasks may be chained through task tokens: a token is a completion handle that a task can carry
// (holding a reference until it has run) and that other tasks can wait on (until the last
// reference is released and the token leaves the table).
//
// Token misuse is logged on the debug console and never thrown: these routines run on any
// thread, and only the main thread may raise script errors.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "runner/script/table/int_int_map.h"
#include "runner/script/memory/mutex.h"

class Clock;
class JobManager;
struct JobWorkerThread;

using JobRoutine = void (*)(void* argument);

struct JobTask {
    int64_t id;
    JobRoutine routine;
    int64_t reserved;         // callers pass 0; not read
    void* argument;
    int32_t token;            // -1: none
    int32_t* dependencies;    // owned by the task, or null
    int32_t dependencyCount;
};

enum JobWorkerState : int32_t { kJobWorkerRunning = 1, kJobWorkerIdle = 2 };

class JobWorker {
public:
    // index -1 is the main worker, which has no thread of its own.
    JobWorker(JobManager* manager, int32_t index, bool withThread);
    ~JobWorker();
    JobWorker(const JobWorker&) = delete;
    JobWorker& operator=(const JobWorker&) = delete;

    // The task id, or -1 for a null routine.
    int64_t QueueTask(JobRoutine routine, int64_t reserved, void* argument, int32_t token,
                      const int32_t* dependencies, int32_t dependencyCount);
    // Runs the first ready task. True when one ran or nothing was queued; false when every
    // queued task still waits on a token.
    bool RunOne();

    int32_t QueuedCount() const { return queued_.load(); }
    int32_t Capacity();
    int32_t PeakQueued();
    int32_t Index() const { return index_; }
    int32_t State() const { return state_.load(); }
    void SetState(int32_t state) { state_.store(state); }
    int64_t CurrentTaskId() const { return currentTask_.load(); }

private:
    friend class JobManager;
    friend int JobWorker_ThreadMain(JobWorker* worker);

    bool Start();
    // Asks the thread to stop and waits for it.
    void Stop();
    bool StopRequested();
    // Sleeps until something that could let it run changes: a task is queued on it, a token
    // leaves the table, or a stop is asked for.
    void Wait();
    void Wake();
    void FreeQueuedTasks();

    JobManager* manager_;
    JobWorkerThread* thread_;
    JobTask** ring_ = nullptr;
    int32_t head_ = 0;
    int32_t tail_ = 0;
    std::atomic<int32_t> queued_{0};
    int32_t capacity_ = 8;
    int32_t peak_ = 0;
    int32_t index_;
    std::atomic<int32_t> state_{kJobWorkerRunning};
    std::atomic<int64_t> currentTask_{-1};
    Mutex mutex_{"JobWorker"};

    // Workers with nothing ready sleep on a condition instead of polling: a game runs for hours,
    // and polling workers would keep cores awake all that time.
    std::mutex wakeMutex_;
    std::condition_variable wakeCondition_;
    bool wakeRequested_ = false;
};

class JobManager {
public:
    // Time for the main worker's slice is read from `clock`, or from Timing_Time when null.
    explicit JobManager(Clock* clock = nullptr);
    // Stops and joins the workers; tasks still queued are dropped without running.
    ~JobManager();
    JobManager(const JobManager&) = delete;
    JobManager& operator=(const JobManager&) = delete;

    // max(1, hardware threads - 2) workers and the main worker. The second form names the
    // hardware thread count (0: unknown).
    void Init();
    void Init(int32_t hardwareThreads);
    static int32_t WorkerCountFor(int32_t hardwareThreads);
    void StartWorkers();
    void Shutdown();

    // The task id, or -1 for a null routine (or before Init).
    int64_t QueueTask(JobRoutine routine, int64_t reserved, void* argument, int32_t token,
                      const int32_t* dependencies, int32_t dependencyCount, bool onMainWorker);

    int32_t CreateTaskToken();
    // False (and logged) when the token does not exist.
    bool AcquireTaskToken(int32_t token);
    void ReleaseTaskToken(int32_t token);
    bool TokenExists(int32_t token);

    // Runs main-worker tasks until its queue is empty or the time is used; returns the time left.
    int64_t RunMainWorkerFor(int64_t microseconds);

    int32_t WorkerCount() const { return workerCount_; }
    // The workers tasks go to, the first of workers_: all of them, but those whose threads could
    // not be started.
    int32_t UsableCount() const { return usableCount_; }
    JobWorker* Worker(int32_t index) { return workers_[index]; }
    JobWorker* MainWorker() { return mainWorker_; }

private:
    int64_t Now();
    void WakeWorkers();

    JobWorker** workers_ = nullptr;
    int32_t workerCount_ = 0;
    int32_t usableCount_ = 0;
    JobWorker* mainWorker_ = nullptr;
    std::atomic<int32_t> nextToken_{0};
    IntIntMap tokens_{8};
    Mutex mutex_{"JobManager"};
    Clock* clock_;
};

int JobWorker_ThreadMain(JobWorker* worker);
