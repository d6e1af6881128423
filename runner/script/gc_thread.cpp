// The "GC Thread": frees the contents of the dead objects each threaded sweep hands over, paced
// to the frame time so that it does not compete with the main thread.
//
// Hand-over: the main thread fills the deferred list and the handed count, then increments
// posted (release); the thread sees posted > done (acquire), frees the batch and increments
// done (release). Neither side touches the deferred list, the release list or the recycled
// lists while the other owns them.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "runner/host/thread.h"
#include "runner/host/timing.h"
#include "runner/script/gc_internal.h"
#include "runner/script/mutex.h"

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

// One batch: the holders of the previous batch go first (their releases ran in the main
// thread's GC_FinishSweep before this batch was posted), then this batch's objects.
void FreeBatch() {
    GCState& s = g_GC;
    GC_DeleteArrayHolders(&s.releaseList);
    for (int32_t i = 0; i < s.handedCount; ++i) GC_FreeDeadObject(s.deferred[i], &s.releaseList);
    s.done.fetch_add(1, std::memory_order_release);
}

int GC_ThreadMain(Thread* thread) {
    auto* t = static_cast<GCThreadObject*>(thread->userData);
    bool first = true;
    int64_t previousNow = 0;
    double sleep = 0.0;
    while (!StopRequested(t)) {
        int64_t now = Timing_Time();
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
        if (waiting) FreeBatch();
        if (!first) {
            int64_t after = Timing_Time();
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
    // A batch posted but never taken is freed here instead.
    if (GC_BatchPending()) {
        FreeBatch();
    }
}

bool GC_ThreadRunning() { return g_thread != nullptr; }

void GC_PostBatch() {
    GCState& s = g_GC;
    s.handedCount = s.deferredCount;
    s.posted.fetch_add(1, std::memory_order_release);
}

void GC_WaitForThread() {
    if (!GC_BatchPending()) return;
    // The main thread is blocked: no reason for the thread to keep to its pacing.
    if (g_thread) Wake(g_thread);
    while (GC_BatchPending()) std::this_thread::yield();
}
