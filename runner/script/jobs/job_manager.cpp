#include "runner/script/jobs/job_manager.h"

#include <chrono>
#include <cstring>
#include <functional>
#include <random>
#include <utility>
#include <thread>

#include "runner/platform/thread.h"
#include "runner/platform/timing.h"
#include "runner/script/error/error.h"
#include "runner/script/memory/memory.h"

// A worker's thread object: the thread record and the stop flag, read under "TermMutex".
struct JobWorkerThread {
    Thread thread;
    Mutex termMutex{"TermMutex"};
    bool stop = false;
};

namespace {

constexpr int32_t kMaxProbes = 8;

std::atomic<int64_t> g_nextTaskId{0};

void* JobAlloc(size_t size) { return MemoryManager::Alloc(size, __FILE__, __LINE__, false); }

void FreeTask(JobTask* task) {
    Mem_Free(task->dependencies);
    Mem_Free(task);
}

int WorkerThreadRoutine(Thread* thread) { return JobWorker_ThreadMain(static_cast<JobWorker*>(thread->userData)); }

// Any generator serves for spreading tasks over many workers; one per thread needs no lock.
uint32_t RandomBelow(uint32_t n) {
    thread_local std::minstd_rand random(
        uint32_t(std::hash<std::thread::id>{}(std::this_thread::get_id())) | 1u);
    return uint32_t(random()) % n;
}

}  // namespace

// --- JobWorker ---

JobWorker::JobWorker(JobManager* manager, int32_t index, bool withThread)
    : manager_(manager), thread_(withThread ? new JobWorkerThread : nullptr), index_(index) {
    ring_ = static_cast<JobTask**>(JobAlloc(sizeof(JobTask*) * size_t(capacity_)));
}

JobWorker::~JobWorker() {
    Stop();
    FreeQueuedTasks();
    Mem_Free(ring_);
    delete thread_;
}

int32_t JobWorker::Capacity() {
    MutexLock lock(mutex_);
    return capacity_;
}

int32_t JobWorker::PeakQueued() {
    MutexLock lock(mutex_);
    return peak_;
}

int64_t JobWorker::QueueTask(JobRoutine routine, int64_t reserved, void* argument, int32_t token,
                             const int32_t* dependencies, int32_t dependencyCount) {
    if (!routine) return -1;
    // Off the main thread (a job queueing the next) a block the manager cannot get is null: the
    // task is not queued, and the caller, told -1, does the work itself or gives it up.
    JobTask* task = static_cast<JobTask*>(JobAlloc(sizeof(JobTask)));
    if (!task) return -1;
    *task = JobTask{g_nextTaskId.fetch_add(1), routine, reserved, argument, -1, nullptr, 0};
    if (dependencies && dependencyCount > 0) {
        task->dependencies = static_cast<int32_t*>(JobAlloc(sizeof(int32_t) * size_t(dependencyCount)));
        if (!task->dependencies) {
            FreeTask(task);
            return -1;
        }
        std::memcpy(task->dependencies, dependencies, sizeof(int32_t) * size_t(dependencyCount));
        task->dependencyCount = dependencyCount;
    }
    int64_t id = task->id;
    {
        MutexLock lock(mutex_);
        if (queued_.load() >= capacity_ - 1) {
            int32_t oldCapacity = capacity_;
            const int32_t capacity = oldCapacity == 0 ? 2 : oldCapacity * 2;
            auto* grown = static_cast<JobTask**>(
                MemoryManager::Realloc(ring_, sizeof(JobTask*) * size_t(capacity), __FILE__, __LINE__));
            if (!grown) {
                FreeTask(task);  // the ring stays as it was
                return -1;
            }
            ring_ = grown;
            capacity_ = capacity;
            // A wrapped ring: the entries before the tail follow the old end, so the queue stays
            // one run from head to tail.
            if (tail_ < head_) {
                std::memcpy(ring_ + oldCapacity, ring_, sizeof(JobTask*) * size_t(tail_));
                tail_ += oldCapacity;
            }
        }
        // A token that could not be acquired is not carried: releasing it later would only fail again.
        if (token >= 0 && manager_->AcquireTaskToken(token)) task->token = token;
        ring_[tail_] = task;
        tail_ = (tail_ + 1) % capacity_;
        int32_t queued = queued_.fetch_add(1) + 1;
        if (queued > peak_) peak_ = queued;
    }
    // Waking costs an uncontended lock when the worker is busy; skipping it for busy workers
    // would lose the task when the worker is about to sleep on blocked tasks.
    if (thread_) Wake();
    return id;
}

bool JobWorker::RunOne() {
    if (queued_.load() == 0) return true;
    JobTask* task = nullptr;
    {
        MutexLock lock(mutex_);
        int32_t queued = queued_.load();
        for (int32_t i = 0; i < queued && !task; ++i) {
            int32_t at = (head_ + i) % capacity_;
            JobTask* candidate = ring_[at];
            bool ready = true;
            for (int32_t d = 0; d < candidate->dependencyCount && ready; ++d) {
                ready = !manager_->TokenExists(candidate->dependencies[d]);
            }
            if (!ready) continue;
            task = candidate;
            if (at != head_) ring_[at] = ring_[head_];
            head_ = (head_ + 1) % capacity_;
            queued_.fetch_sub(1);
        }
        if (!task) return queued == 0;
    }
    // The task is finished also when its routine throws (a script error on the main worker):
    // its token is released so that the tasks waiting on it are not stranded.
    struct Finish {
        JobWorker* worker;
        JobTask* task;
        ~Finish() {
            if (task->token >= 0) worker->manager_->ReleaseTaskToken(task->token);
            worker->currentTask_.store(-1);
            FreeTask(task);
        }
    } finish{this, task};
    currentTask_.store(task->id);
    task->routine(task->argument);
    return true;
}

bool JobWorker::Start() {
    if (!thread_) return false;
    {
        MutexLock lock(thread_->termMutex);
        thread_->stop = false;
    }
    return Thread_Start(&thread_->thread, WorkerThreadRoutine, this, "Job Worker Thread", kThreadPriorityNormal);
}

void JobWorker::Stop() {
    if (!thread_) return;
    {
        MutexLock lock(thread_->termMutex);
        thread_->stop = true;
    }
    Wake();
    Thread_Wait(&thread_->thread);
}

bool JobWorker::StopRequested() {
    MutexLock lock(thread_->termMutex);
    return thread_->stop;
}

void JobWorker::Wake() {
    {
        std::lock_guard<std::mutex> lock(wakeMutex_);
        wakeRequested_ = true;
    }
    wakeCondition_.notify_one();
}

void JobWorker::Wait() {
    // A wake that came after the caller last looked is still pending here, so none is lost.
    std::unique_lock<std::mutex> lock(wakeMutex_);
    wakeCondition_.wait(lock, [this] { return wakeRequested_; });
    wakeRequested_ = false;
}

void JobWorker::FreeQueuedTasks() {
    MutexLock lock(mutex_);
    while (queued_.load() > 0) {
        FreeTask(ring_[head_]);
        head_ = (head_ + 1) % capacity_;
        queued_.fetch_sub(1);
    }
    head_ = tail_ = 0;
}

int JobWorker_ThreadMain(JobWorker* worker) {
    for (;;) {
        if (worker->StopRequested()) return 0;
        if (worker->QueuedCount() > 0) {
            worker->SetState(kJobWorkerRunning);
            if (worker->RunOne()) continue;
        } else {
            worker->SetState(kJobWorkerIdle);
        }
        worker->Wait();
    }
}

// --- JobManager ---

JobManager::JobManager(Clock* clock) : clock_(clock) {}

JobManager::~JobManager() { Shutdown(); }

int32_t JobManager::WorkerCountFor(int32_t hardwareThreads) {
    return hardwareThreads - 2 < 1 ? 1 : hardwareThreads - 2;
}

void JobManager::Init() { Init(int32_t(std::thread::hardware_concurrency())); }

void JobManager::Init(int32_t hardwareThreads) {
    Shutdown();
    workerCount_ = WorkerCountFor(hardwareThreads);
    workers_ = new JobWorker*[size_t(workerCount_)];
    for (int32_t i = 0; i < workerCount_; ++i) workers_[i] = new JobWorker(this, i, true);
    usableCount_ = workerCount_;
    mainWorker_ = new JobWorker(this, -1, false);
    MutexLock lock(mutex_);
    nextToken_.store(0);
    tokens_.Init(8);
}

void JobManager::StartWorkers() {
    // A worker whose thread could not start would hold the tasks given to it for ever: those that
    // started come first and alone take tasks; with none, the main worker takes them all.
    int32_t started = 0, error = 0;
    for (int32_t i = 0; i < workerCount_; ++i) {
        if (workers_[i]->Start()) std::swap(workers_[i], workers_[started++]);
        else error = workers_[i]->thread_->thread.lastError;
    }
    usableCount_ = started;
    if (started == workerCount_) return;
    if (started == 0)
        DebugConsole_Output("JobManager::StartWorkers() - could not start the %d workers (%s): their tasks run on the main thread\n",
                            workerCount_, std::strerror(error));
    else
        DebugConsole_Output("JobManager::StartWorkers() - could not start %d of %d workers (%s): their tasks go to the others\n",
                            workerCount_ - started, workerCount_, std::strerror(error));
}

void JobManager::Shutdown() {
    // Every thread stops before any worker is freed: a task running on one may queue on another.
    for (int32_t i = 0; i < workerCount_; ++i) workers_[i]->Stop();
    for (int32_t i = 0; i < workerCount_; ++i) delete workers_[i];
    delete[] workers_;
    workers_ = nullptr;
    workerCount_ = 0;
    usableCount_ = 0;
    delete mainWorker_;
    mainWorker_ = nullptr;
}

int64_t JobManager::QueueTask(JobRoutine routine, int64_t reserved, void* argument, int32_t token,
                              const int32_t* dependencies, int32_t dependencyCount, bool onMainWorker) {
    if (!mainWorker_) return -1;
    JobWorker* chosen = mainWorker_;
    if (usableCount_ > 0 && !onMainWorker) {
        int32_t probes = usableCount_ < kMaxProbes ? usableCount_ : kMaxProbes;
        int32_t fewest = INT32_MAX;
        for (int32_t k = 0; k < probes; ++k) {
            JobWorker* worker = usableCount_ > kMaxProbes ? workers_[RandomBelow(uint32_t(usableCount_))] : workers_[k];
            int32_t queued = worker->QueuedCount();
            if (queued < fewest) {
                fewest = queued;
                chosen = worker;
            }
            if (queued == 0) break;
        }
    }
    return chosen->QueueTask(routine, reserved, argument, token, dependencies, dependencyCount);
}

int32_t JobManager::CreateTaskToken() {
    MutexLock lock(mutex_);
    int32_t token = nextToken_.load();
    int32_t next = int32_t(uint32_t(token) + 1u);
    nextToken_.store(next < 0 ? 0 : next);
    tokens_.Insert(token, 1);
    return token;
}

bool JobManager::AcquireTaskToken(int32_t token) {
    MutexLock lock(mutex_);
    int32_t* count = tokens_.Find(token);
    if (!count) {
        DebugConsole_Output("JobManager::AcquireTaskToken() - token %d doesn't exist\n", token);
        return false;
    }
    ++*count;
    return true;
}

void JobManager::ReleaseTaskToken(int32_t token) {
    bool removed = false;
    {
        MutexLock lock(mutex_);
        int32_t* count = tokens_.Find(token);
        if (!count) {
            DebugConsole_Output("JobManager::ReleaseTaskToken() - token %d doesn't exist\n", token);
        } else if (*count == 1) {
            removed = tokens_.Remove(token);
        } else if (*count > 1) {
            --*count;
        } else {
            DebugConsole_Output(
                "JobManager::ReleaseTaskToken() - token %d has invalid refcount %d - have you missed an acquire?\n",
                token, *count - 1);
        }
    }
    // Tasks waiting on the token may be ready now.
    if (removed) WakeWorkers();
}

void JobManager::WakeWorkers() {
    for (int32_t i = 0; i < workerCount_; ++i) workers_[i]->Wake();
}

bool JobManager::TokenExists(int32_t token) {
    MutexLock lock(mutex_);
    return tokens_.Contains(token);
}

int64_t JobManager::Now() { return clock_ ? clock_->Now() : Timing_Time(); }

int64_t JobManager::RunMainWorkerFor(int64_t microseconds) {
    if (!mainWorker_ || mainWorker_->QueuedCount() == 0) return microseconds < 0 ? 0 : microseconds;
    int64_t start = Now();
    int64_t used = 0;
    // At least one attempt, even with no time given.
    do {
        mainWorker_->SetState(kJobWorkerRunning);
        mainWorker_->RunOne();
        used = Now() - start;
    } while (mainWorker_->QueuedCount() > 0 && used < microseconds);
    int64_t left = microseconds - used;
    return left < 0 ? 0 : left;
}
