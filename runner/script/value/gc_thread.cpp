// The "GC Thread": frees the contents of the dead objects each threaded sweep hands over, paced
// to the frame time so that it does not compete with the main thread, and woken as soon as a
// batch is handed over, so that a sweep never waits for the end of its sleep.
//
// Hand-over: the main thread fills a batch, then increments posted (release); the thread sees
// posted > done (acquire), frees the batches in order and increments done (release) after each.
// Batch n sits in slot n % GC_BATCH_SLOTS; the main thread fills a slot again only after it has
// finished (GC_FinishSweep) the batch that used it before. Neither side touches a batch while the
// other owns it.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <pthread.h>
#include <sched.h>

#include "runner/platform/thread.h"
#include "runner/script/value/gc_internal.h"
#include "runner/script/memory/mutex.h"

namespace {

constexpr int64_t kMaxLead = 40000;      // us the thread plans ahead at most
constexpr double kSleepShare = 0.7;
constexpr double kSleepStep = 0.02;

// The thread object: the thread record and its stop flag, read under "TermMutex".
struct GCThreadObject {
    Thread thread;
    Mutex termMutex{"TermMutex"};
    bool stop = false;
    // Wakes the pacing sleep early: to stop, or when the main thread waits for a batch.
    std::mutex wakeMutex;
    std::condition_variable wakeCondition;
    bool wakeRequested = false;
};

GCThreadObject* g_thread = nullptr;
std::atomic<double> g_gameSpeed{60.0};

bool StopRequested(GCThreadObject* t) {
    MutexLock lock(t->termMutex);
    return t->stop;
}

void Wake(GCThreadObject* t) {
    {
        std::lock_guard<std::mutex> lock(t->wakeMutex);
        t->wakeRequested = true;
    }
    t->wakeCondition.notify_one();
}

void Sleep(GCThreadObject* t, int64_t microseconds) {
    std::unique_lock<std::mutex> lock(t->wakeMutex);
    if (microseconds > 0)
        t->wakeCondition.wait_for(lock, std::chrono::microseconds(microseconds), [t] { return t->wakeRequested; });
    t->wakeRequested = false;
}

}  // namespace

// The next batch nobody has taken: the holders left by the batch that used its slot before go
// first (their releases ran in the main thread's GC_FinishSweep before the slot was filled again),
// then this batch's objects. Batches are taken in order but may be freed out of order (the thread
// and the main thread helping it); GC_FinishSweep finishes them in order.
bool GC_FreeNextBatch() {
    GCState& s = g_GC;
    int32_t n = s.claimed.load(std::memory_order_relaxed);
    for (;;) {
        if (n >= s.posted.load(std::memory_order_acquire)) return false;
        if (s.claimed.compare_exchange_weak(n, n + 1, std::memory_order_acq_rel)) break;
    }
    GCBatch& batch = s.batches[n % GC_BATCH_SLOTS];
    GC_DeleteArrayHolders(&batch.releaseList);
    for (int32_t i = 0; i < batch.count; ++i) GC_FreeDeadObject(batch.deferred[i], &batch.releaseList);
    batch.completed.store(true, std::memory_order_release);
    s.done.fetch_add(1, std::memory_order_release);
    return true;
}

namespace {

int GC_ThreadMain(Thread* thread) {
    auto* t = static_cast<GCThreadObject*>(thread->userData);
#if defined(SCHED_BATCH)
    // Woken by a sweep's hand-over while the other processors are busy, a thread of the normal
    // policy takes the main thread's processor for a whole time slice, milliseconds in the middle
    // of the collector's step. A batch thread never takes the processor of the thread that woke
    // it, and still gets its fair share of time.
    const sched_param batchParam{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &batchParam);
#endif
    bool first = true;
    int64_t previousNow = 0;
    double sleep = 0.0;
    while (!StopRequested(t)) {
        int64_t now = GC_Now();
        int64_t deadline = now;
        bool waiting = GC_BatchPending();
        if (!first) {
            int64_t elapsed = now - previousNow;
            double speed = g_gameSpeed.load(std::memory_order_relaxed);
            if (speed < 2.0) speed = 1.0;
            int64_t frameTime = int64_t(1000000.0 / speed);
            if (!waiting) elapsed = frameTime;
            deadline = now + std::min({elapsed, frameTime, kMaxLead});
        }
        previousNow = now;
        while (GC_FreeNextBatch()) {
        }
        if (!first) {
            int64_t after = GC_Now();
            g_GC.collectionTime.store(after - now, std::memory_order_relaxed);
            double left = double(deadline - after);
            double x = left * kSleepShare;
            if (sleep > x) sleep = x;
            else sleep += (left - sleep) * kSleepStep;
            if (sleep < 0.0) sleep = 0.0;
            Sleep(t, int64_t(sleep));
        }
        first = false;
    }
    return 0;
}

}  // namespace

void GC_SetGameSpeed(double framesPerSecond) { g_gameSpeed.store(framesPerSecond, std::memory_order_relaxed); }

void GC_StartThread() {
    if (g_thread) return;
    g_thread = new GCThreadObject;
    if (!Thread_Start(&g_thread->thread, GC_ThreadMain, g_thread, "GC Thread", kThreadPriorityNormal)) {
        delete g_thread;
        g_thread = nullptr;
    }
}

void GC_StopThread() {
    if (!g_thread) return;
    {
        MutexLock lock(g_thread->termMutex);
        g_thread->stop = true;
    }
    Wake(g_thread);
    Thread_Wait(&g_thread->thread);
    delete g_thread;
    g_thread = nullptr;
    // Batches posted but never taken are freed here instead.
    while (GC_FreeNextBatch()) {
    }
}

bool GC_ThreadRunning() { return g_thread != nullptr; }

void GC_PostBatch() {
    GCState& s = g_GC;
    s.batches[s.posted.load(std::memory_order_relaxed) % GC_BATCH_SLOTS].completed.store(false, std::memory_order_relaxed);
    s.posted.fetch_add(1, std::memory_order_release);
    if (g_thread) Wake(g_thread);
}

namespace {

// Until batches [0, needed) are all freed. Those nobody has taken are freed on this thread; for
// those the thread works on, it waits.
void WaitUntilDone(int32_t needed) {
    GCState& s = g_GC;
    auto freed = [&s, needed] {
        for (int32_t n = s.finished; n < needed; ++n)
            if (!s.batches[n % GC_BATCH_SLOTS].completed.load(std::memory_order_acquire)) return false;
        return true;
    };
    while (!freed()) {
        if (s.claimed.load(std::memory_order_acquire) < needed && GC_FreeNextBatch()) continue;
        if (g_thread) Wake(g_thread);  // blocked here: no reason for the thread to keep to its pacing
        std::this_thread::yield();
    }
}

}  // namespace

void GC_WaitForThread() { WaitUntilDone(g_GC.posted.load(std::memory_order_relaxed)); }

void GC_WaitForFillingBatch() {
    WaitUntilDone(g_GC.posted.load(std::memory_order_relaxed) - (GC_BATCH_SLOTS - 1));
    GC_FinishSweep();
}
