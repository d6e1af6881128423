// The collector's state, the write barrier and owner stack, and the choice of each collection's
// target generation.
#include "runner/script/value/gc.h"

#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>
#include <string>
#include <vector>

#include "runner/platform/file_open.h"
#include "runner/platform/console/output_write.h"
#include "runner/platform/timing.h"
#include "runner/script/error/console.h"
#include "runner/script/value/gc_internal.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/object_container.h"

GCState g_GC;
int32_t g_GCDisposeVariableId = -1;
QZObjectBase* g_GCScratchInstances[3] = {nullptr, nullptr, nullptr};

namespace {

// Survivor growth, small collection, freed ratio and time ratio limits of the target choice.
constexpr double kSurvivorGrowth = 2.0;
constexpr int32_t kSmallMarked = 200;
constexpr int64_t kSmallTraversal = 500;
constexpr double kFreedRatioLimit = 4.0;
constexpr double kRatioQuotient = 0.5;
constexpr float kRatioStep = 1.1f;
constexpr double kTimeRatio = 2.0;

// Whether the collection in progress covers the object: an object made since it began is not
// covered wherever its entry lies (the table marks one made in the range as it is made).
bool InRange(const QZObjectBase* o) {
    return o->tableIndex >= g_GC.rangeStart && o->tableIndex < g_GC.rangeEnd && o->creationStamp != g_GC.stamp;
}

// Whether the barrier must queue the target for the collection that is marking.
bool NeedsQueueing(const QZObjectBase* target) {
    return InRange(target) && target->markStamp < g_GC.stamp && target->generation <= g_GC.generationCollected;
}

// The generational part of the barrier: steps 2, 3 and 5, with the generations the objects count
// as. The target goes into the set of the generation it counts as, which is its own set.
[[gnu::noinline]] void RememberStore(QZObjectBase* container, int32_t containerGeneration, QZObjectBase* target,
                                     int32_t targetGeneration) {
    GCGeneration* generations = &GC_Generation(0);
    generations[targetGeneration].RememberOwn(target);
    for (int32_t i = targetGeneration + 1; i < containerGeneration; ++i) generations[i].RememberContainer(container);
}

// The barrier while a collection is marking. Kept out of GC_WriteBarrier, so that a store that
// remembers nothing saves no registers.
[[gnu::noinline]] void WriteBarrierDuringMarking(QZObjectBase* container, QZObjectBase* target) {
    GCState& s = g_GC;
    // A target stored into something already marked, or into something the collection does not
    // cover, would otherwise never be reached.
    const bool targetPending = NeedsQueueing(target);
    bool queued = false;
    if (targetPending && (container->markStamp == s.stamp || !InRange(container))) {
        GC_QueueForMarking(target, false);
        queued = true;
    }
    if (container->generation <= target->generation) return;
    GCGeneration* generations = &GC_Generation(0);
    generations[target->generation].RememberOwn(target);
    if (!queued && targetPending) GC_QueueForMarking(target, false);
    for (int32_t i = target->generation + 1; i < container->generation; ++i)
        generations[i].RememberContainer(container);
}

// Step 5 and 6 of GC_Collect: the target of the next collection, once one has completed.
void ChooseNextTarget(int32_t target) {
    GCState& s = g_GC;
    s.lastCollected = target;
    GCGeneration& r = GC_Generation(target);
    int32_t marked = r.markedCount;
    int32_t freed = r.freedCount;
    bool promote = false;
    if (r.referenceMarked == 0 || (r.markedCount <= kSmallMarked && r.traversalTime <= kSmallTraversal)) {
        s.nextTarget = 0;
    } else {
        int32_t divisor = r.referenceMarked - r.referenceFreed;
        double growth = divisor > 0 ? double(marked - freed) / double(divisor) : 0.0;
        if (growth > kSurvivorGrowth) promote = true;
        if (!promote && target < 3 && marked > 0) {
            float ratio = r.referenceRatio;
            if (ratio == 0.0f) {
                promote = true;
            } else if (ratio > 0.0f) {
                double f = double(freed) / double(marked);
                r.referenceRatio = ratio * kRatioStep;
                if (f < kFreedRatioLimit && f / double(ratio) < kRatioQuotient) promote = true;
            }
        }
        if (!promote && (target == 1 || target == 2)) {
            int64_t previous = GC_Generation(target - 1).traversalTime;
            if (previous >= 1 && double(r.traversalTime) / double(previous) > kTimeRatio) promote = true;
        }
        if (promote) {
            s.nextTarget = target + 1;
            if (s.nextTarget > 3) {
                s.nextTarget = 3;
                GCGeneration& g3 = GC_Generation(3);
                g3.referenceMarked = g3.markedCount;
            }
        } else {
            s.nextTarget = 0;
        }
    }
    ++s.gcFrame;
}

// A collection whose marking is over ends in this call, as though its last phases had not been
// spread: its counters, the next target and the GC frame move on as they would have. A target
// that gc_collect asked for after it stays asked for.
void FinishPendingCollection() {
    GCState& s = g_GC;
    if (!s.inProgress || s.phase == GC_PHASE_MARK) return;
    const int32_t requested = s.nextTarget;
    const bool keepRequest = s.forceRequested;
    const int32_t target = s.generationCollected;
    GC_FinishCollection();
    if (s.inProgress) return;
    ChooseNextTarget(target);
    if (keepRequest) s.nextTarget = requested;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Owner stack and write barrier

QZObjectBase* g_GCOwnerStackTop = nullptr;
GCOwnerStackState g_GCOwnerStack = {nullptr, 0, 0};

void GCOwnerStack_Grow() {
    GCOwnerStackState& s = g_GCOwnerStack;
    s.capacity = s.capacity ? s.capacity * 2 : 1;
    s.items = static_cast<QZObjectBase**>(CodeMain_Realloc(s.items, sizeof(QZObjectBase*) * size_t(s.capacity)));
}

int32_t GCOwnerStack_Depth() { return g_GCOwnerStack.count; }

#ifdef RUNNER_TEST_COUNTS
// Barrier calls with a target (GC_WriteBarrierCount), a test's measure: kept only by the copy of
// this file the tests build; the runner's stores count nothing.
namespace {
uint64_t g_barrierCount = 0;
}  // namespace
uint64_t GC_WriteBarrierCount() { return g_barrierCount; }
#endif

void GC_WriteBarrier(QZObjectBase* container, QZObjectBase* target) {
    if (!target) return;
#ifdef RUNNER_TEST_COUNTS
    ++g_barrierCount;
#endif
    if (!container) return;
    if (g_GC.inProgress) [[unlikely]] {
        // A store that needs nothing (a young object's prototype, a value into something younger
        // than it) is told before the out-of-line barrier is entered.
        if (g_GC.phase == GC_PHASE_MARK) {
            if (container->generation > target->generation || NeedsQueueing(target))
                WriteBarrierDuringMarking(container, target);
            return;
        }
        // Sweeping or promoting: nothing the game can reach is left unmarked, so only the
        // remembered sets change, by the generations the promotion will leave.
        const int32_t containerGeneration = GC_EffectiveGeneration(container);
        const int32_t targetGeneration = GC_EffectiveGeneration(target);
        if (containerGeneration > targetGeneration) RememberStore(container, containerGeneration, target, targetGeneration);
        return;
    }
    if (container->generation > target->generation)
        RememberStore(container, container->generation, target, target->generation);
}

// ---------------------------------------------------------------------------------------------
// Registration

void GC_RegisterObject(QZObjectBase* object) {
    GC_RegisterQuietObject(object);
    GC_MarkSpecial(object);
}

int32_t GC_GetAllocGeneration() { return g_GC.allocGeneration; }

void GC_SetAllocGeneration(int32_t generation) {
    g_GC.allocGeneration = std::clamp(generation, 0, GC_GENERATION_COUNT - 1);
}

uint32_t GC_CurrentStamp() { return g_GC.stamp; }

void GC_ForgetObject(QZObjectBase* object) {
    if (!object) return;
    int32_t top = std::min(GC_EffectiveGeneration(object), GC_GENERATION_COUNT - 1);
    // Remembered only in its own generation's set (which a promotion in progress has moved up
    // already when the object counts as promoted).
    if (!(object->flags & GC_OBJECT_REMEMBERED_ELSEWHERE)) {
        GC_Generation(top).Forget(object);
        return;
    }
    for (int32_t i = 0; i <= top; ++i) GC_Generation(i).Forget(object);
}

void GC_SetGlobalStruct(QZObjectBase* globalStruct) {
    if (g_GC.globalStruct) GC_Generation(GC_GENERATION_COUNT - 1).Forget(g_GC.globalStruct);
    g_GC.globalStruct = globalStruct;
    if (globalStruct) GC_Generation(GC_GENERATION_COUNT - 1).Remember(globalStruct);
}

QZObjectBase* GC_GlobalStruct() { return g_GC.globalStruct; }

// ---------------------------------------------------------------------------------------------
// Choosing and running collections

namespace {

// "-gcsteps": every call's time, written as it ends and summed up when the log closes.
struct StepLog {
    int fd = -1;
    std::string path;
    std::vector<double> us;
    std::vector<double> cpu;
    int64_t worstStep = -1;
};

// The calling thread's CPU time: a step's wall time on a busy machine includes the time the
// thread waited for a processor, which the collector did not spend.
double ThreadCpuMicroseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}
StepLog* g_stepLog = nullptr;

void CollectStep(int32_t forcedGeneration);

// A log that cannot be written (a folder that is not there or not ours, a full disk) is said once
// and given up; the game goes on without it.
void SayStepLogUnwritable(const char* path, const std::string& why) {
    DebugConsole.Output("-gcsteps: %s cannot be written (%s); the collector's steps are not logged\n", path, why.c_str());
}
void GiveUpStepLog(int error) {
    SayStepLogUnwritable(g_stepLog->path.c_str(), std::strerror(error));
    close(g_stepLog->fd);
    delete g_stepLog;
    g_stepLog = nullptr;
}

// One line into the log, written as the console writes (the log may be the runner's own output
// pipe, "/dev/stdout", whose reader may stop reading); false, with errno, when the write failed.
[[gnu::format(printf, 2, 3)]] bool StepLine(const StepLog& log, const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (length < 0) return false;
    return Output_Write(log.fd, line, std::min(size_t(length), sizeof line - 1)) != OutputWritten::kFailed;
}

}  // namespace

void GC_SetStepLog(const char* path) {
    if (g_stepLog) {
        StepLog& log = *g_stepLog;
        std::vector<double> sorted = log.us, cpu = log.cpu;
        std::sort(sorted.begin(), sorted.end());
        std::sort(cpu.begin(), cpu.end());
        auto at = [](const std::vector<double>& v, double q) {
            return v.empty() ? 0.0 : v[std::min(v.size() - 1, size_t(q * double(v.size())))];
        };
        auto over = [](const std::vector<double>& v) { return size_t(v.end() - std::upper_bound(v.begin(), v.end(), 1000.0)); };
        const bool written = StepLine(log,
                     "collector steps %zu median %.0f us p99 %.0f us worst %.0f us at step %lld over 1 ms %zu; "
                     "cpu median %.0f us p99 %.0f us worst %.0f us over 1 ms %zu\n",
                     sorted.size(), at(sorted, 0.5), at(sorted, 0.99), sorted.empty() ? 0.0 : sorted.back(),
                     static_cast<long long>(log.worstStep), over(sorted), at(cpu, 0.5), at(cpu, 0.99),
                     cpu.empty() ? 0.0 : cpu.back(), over(cpu));
        if (!written) {
            GiveUpStepLog(errno);
        } else {
            close(log.fd);
            delete g_stepLog;
            g_stepLog = nullptr;
        }
    }
    if (!path || !*path) return;
    // Opened without waiting: the option's check let through no FIFO but the runner's own output.
    std::string why;
    const int fd = File_OpenToWrite(path, &why);
    if (fd < 0) return SayStepLogUnwritable(path, why);
    // A line a step as it is taken: the log can be followed while the game runs.
    g_stepLog = new StepLog{fd, path, {}, {}, -1};
}

void GC_Collect(int32_t forcedGeneration) {
    if (!g_stepLog) [[likely]] {
        CollectStep(forcedGeneration);
        return GC_EndIfRanOutOfMemory();
    }
    static const char* const kPhases[] = {"idle", "mark", "sweep", "promote"};
    const char* from = g_GC.inProgress ? kPhases[g_GC.phase] : "start";
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuMicroseconds();
    CollectStep(forcedGeneration);
    const double cpu = ThreadCpuMicroseconds() - cpuStart;
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    StepLog& log = *g_stepLog;
    const int64_t step = int64_t(log.us.size());
    if (log.worstStep < 0 || us > log.us[size_t(log.worstStep)]) log.worstStep = step;
    log.us.push_back(us);
    log.cpu.push_back(cpu);
    if (!StepLine(log, "step %lld frame %d us %.0f cpu %.0f generation %d from %s to %s%s\n",
                     static_cast<long long>(step), g_GC.gcFrame, us, cpu,
                     g_GC.completedThisFrame ? g_GC.lastCollected : -1, from, g_GC.inProgress ? kPhases[g_GC.phase] : "done",
                     forcedGeneration >= 0 ? " forced" : ""))
        GiveUpStepLog(errno);
    GC_EndIfRanOutOfMemory();
}

namespace {

void CollectStep(int32_t forcedGeneration) {
    GCState& s = g_GC;
    s.completedThisFrame = false;
    if (!s.automatic && !s.forceRequested) return;

    bool complete = s.forceRequested || forcedGeneration >= 0;
    if (complete && s.inProgress) {
        // Marking is abandoned; a collection past its marking has freed objects already and is
        // finished instead.
        if (s.phase == GC_PHASE_MARK) GC_AbandonCollection();
        else FinishPendingCollection();
    }
    s.forceRequested = false;

    int32_t target = s.nextTarget;
    if (!s.inProgress) {
        if (forcedGeneration >= 0) target = forcedGeneration;
        // A target above 4 collects nothing; it is not kept, or no later frame would collect.
        if (target >= GC_GENERATION_COUNT) return;
        // The objects whose handlers ran are freed by a collection that covers them all.
        target = std::max(target, s.disposedGeneration);
        s.nextTarget = target;
        // Remembered sets of the generations below the target that have emptied out.
        for (int32_t i = 0; i < target; ++i) GC_Generation(i).ShrinkRememberedSet();
    } else {
        target = s.generationCollected;
    }

    GC_MarkAndSweep(target, s.gcFrame, complete);
    if (s.inProgress) return;  // the next frame resumes it
    ChooseNextTarget(target);
    if (complete) GC_WriteCensusIfAsked();
}

}  // namespace

void GC_CollectFull() {
    GCState& s = g_GC;
    if (s.headless) return;
    bool saved = s.automatic;
    s.automatic = true;
    try {
        GC_Collect(GC_GENERATION_COUNT - 1);
        if (s.threadedLatched) {
            GC_WaitForThread();
            GC_FinishSweep();
        }
    } catch (const std::bad_alloc&) {
        s.automatic = saved;
        throw;
    }
    s.automatic = saved;
    GC_EndIfRanOutOfMemory();
}

void GC_ResetGenerations() {
    FinishPendingCollection();
    GC_WaitForThread();
    GC_FinishSweep();
    g_GC.nextTarget = 0;
    g_GC.gcFrame = 0;
    g_GC.disposedGeneration = -1;  // the remembered sets are emptied
    for (int32_t i = 0; i < GC_GENERATION_COUNT; ++i) {
        GCGeneration& g = GC_Generation(i);
        g.ClearRemembered();
        // The GC frame starts again at 0: a frame of a last collection kept from before would lie
        // ahead of it, so that no collection would ever again set the reference counts the
        // target choice needs, and no generation would be promoted again.
        g.lastCollectionFrame = -1;
    }
    GC_EndIfRanOutOfMemory();
}

void GC_Shutdown() {
    GC_SetStepLog(nullptr);
    FinishPendingCollection();
    GC_WaitForThread();
    GC_FinishSweep();
    if (g_GC.globalStruct) GC_ForgetObject(g_GC.globalStruct);
    g_GC.globalStruct = nullptr;
    GC_SetGlobalContainer(nullptr);
    GC_EndIfRanOutOfMemory();
}

void GC_FreeAllObjects() {
    GCState& s = g_GC;
    // Objects a sweep in progress has taken out of the table are freed with its batch.
    if (s.inProgress && s.phase != GC_PHASE_MARK) GC_FinishCollection();
    GC_WaitForThread();
    GC_FinishSweep();
    for (GCBatch& batch : s.batches) {
        GC_DeleteArrayHolders(&batch.releaseList);
        GC_SpliceRecycledLists(&batch.releaseList);
    }
    if (s.inProgress) GC_AbandonCollection();
    GC_ClearMarkQueue();
    g_GCOwnerStack.count = 0;  // containers on it are about to go
    g_GCOwnerStackTop = nullptr;

    GCObjectTable& t = g_GCTable;
    int32_t count = 0;
    auto** objects = static_cast<QZObjectBase**>(CodeMain_Alloc(sizeof(QZObjectBase*) * size_t(t.liveCount + 1)));
    for (int32_t i = 0; i < t.capacity; ++i)
        if (QZObjectBase* o = t.entries[i]) objects[count++] = o;
    // Out of the table and the remembered sets first: nothing below may find them there.
    for (int32_t i = 0; i < GC_GENERATION_COUNT; ++i) {
        GCGeneration& g = GC_Generation(i);
        g.ResetRememberedSet(GC_REMEMBERED_SET_CAPACITY);
        g.rootCount = 0;
        g.ResetRange();
    }
    for (int32_t i = 0; i < count; ++i) {
        objects[i]->flags &= ~uint32_t(OBJECT_REMEMBERED | OBJECT_QUEUED);
        objects[i]->DetachWeakRefs();
        GCObjectTable_Remove(objects[i]);
    }
    // A list of its own, freed after: every object at once would leave large arrays behind.
    GCReleaseList list;
    GC_FreeObjectsNow(objects, count, &list);
    list.FreeStorage();
    Mem_Free(objects);

    s.globalStruct = nullptr;
    GC_SetGlobalContainer(nullptr);
    QZObjectBase::PurgeFreeLists();
    // An empty table starts over at its first size, so every run (and test) sees the same indexes.
    if (g_GCTable.liveCount == 0) GCObjectTable_Reset();
    GC_EndIfRanOutOfMemory();
}

// ---------------------------------------------------------------------------------------------
// Engine side of the gc_* built-ins

void GC_RequestCollect() {
    g_GC.forceRequested = true;
    g_GC.nextTarget = 3;
}

void GC_Enable(bool enabled) { g_GC.automatic = enabled; }
bool GC_IsEnabled() { return g_GC.automatic; }

namespace {
Clock* g_workClock = nullptr;
}  // namespace

void GC_SetWorkClock(Clock* clock) { g_workClock = clock; }
int64_t GC_Now() { return g_workClock ? g_workClock->Now() : Timing_Time(); }

void GC_SetTargetFrameTime(int64_t microseconds) { g_GC.budget = std::max<int64_t>(0, microseconds); }
int64_t GC_GetTargetFrameTime() { return g_GC.budget; }

void GC_SetThreadedSweep(bool threaded) { g_GC.threadedOption = threaded; }
bool GC_ThreadedSweep() { return g_GC.threadedOption; }

void GC_SetHeadless(bool headless) {
    g_GC.headless = headless;
    if (headless) g_GC.automatic = false;
}

int32_t GC_CompletedGeneration() { return g_GC.completedThisFrame ? g_GC.lastCollected : -1; }

GCStats GC_GetStats() {
    GCState& s = g_GC;
    GCStats stats{};
    if (s.completedThisFrame) {
        const GCGeneration& g = GC_Generation(s.lastCollected);
        stats.objectsTouched = g.markedCount;
        stats.objectsCollected = g.freedCount;
        stats.traversalTime = g.traversalTime;
    }
    stats.collectionTime = s.collectionTime.load(std::memory_order_relaxed);
    stats.gcFrame = s.gcFrame;
    stats.generationCollected = s.lastCollected;
    stats.numGenerations = GC_GENERATION_COUNT;
    for (int32_t i = 0; i < g_GCTable.capacity; ++i)
        if (QZObjectBase* o = g_GCTable.entries[i]) {
            const int32_t generation = GC_EffectiveGeneration(o);
            if (generation >= 0 && generation < GC_GENERATION_COUNT) ++stats.numObjectsInGeneration[generation];
        }
    return stats;
}
