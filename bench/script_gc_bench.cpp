// The collector under load: making small structs and arrays while the collector runs once per
// frame, a full collection of a million live objects, and the longest single per-frame collector
// call of an allocating game. bench/compare_lua.sh sets the allocation loops beside the same
// loops in Lua 5.4 (bench/lua/gc_alloc.lua), so kOps, kRing and the shape of each loop must stay
// in step with that file; the collector figures have no Lua peer and are printed apart.
//
// Everything runs as a loaded game runs it: the block pools on, a global struct and the global
// container made while loading (generation 4), the "Object" prototype, the collector thread
// started (the threaded sweep is on by default) and the default marking budget.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>

#include "bench/loaded_heap.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/gc_internal.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/object_container.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/rvalue.h"
#include "runner/script/registry/variable_names.h"

namespace {

// Allocations timed per loop (harness.N in bench/lua/harness.lua).
constexpr int32_t kOps = 1'000'000;
// Live objects each side keeps: slot i % kRing of a ring takes the i-th new object, so every
// object lives for kRing allocations and then becomes garbage (RING in gc_alloc.lua).
constexpr int32_t kRing = 1000;
// Allocations between two per-frame collector calls.
constexpr int32_t kFrame = 1000;
static_assert(kOps % kFrame == 0);

// The full collection: structs held by arrays of kChunk each, all reachable.
constexpr int32_t kLiveObjects = 1'000'000;
constexpr int32_t kChunk = 1000;

// The worst frame step: a game that keeps a working set and makes kStepFrameAllocations objects a
// frame, each living kStepRing allocations, for kStepFrames frames.
constexpr int32_t kStepWorkingSet = 200'000;
constexpr int32_t kStepFrameAllocations = 1000;
constexpr int32_t kStepRing = 20'000;
constexpr int32_t kStepFrames = 6000;

constexpr uint32_t kMemberFlags = 7;  // enumerable, configurable, writable: a literal's members

// Stands for the instance whose code runs: the owner that writes its arrays in place.
const int g_self = 0;

// Context switches of the calling thread: voluntary (it waited) and involuntary (preempted).
void ThreadSwitches(int64_t* voluntary, int64_t* involuntary) {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    *voluntary = u.ru_nvcsw;
    *involuntary = u.ru_nivcsw;
}

int64_t PageFaults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return int64_t(u.ru_minflt) + int64_t(u.ru_majflt);
}

double MicrosecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

// The calling thread's CPU time: a collector call's own work, without the time the machine gave
// to other threads meanwhile.
double ThreadCpuMicroseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

int64_t ProcessCpuNanoseconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// A loaded game, as far as the collector sees one. Made per benchmark and torn down after it,
// so every benchmark starts from an empty object table.
class Game {
public:
    Game() {
        global_ = LoadedHeap_Make();
        objectPrototype_ = ObjectPrototype_Get();
        GC_StartThread();
        for (int32_t i = 0; i < 3; ++i) memberIds_[i] = Variable_GetIdForName(kMemberNames[i]);
    }
    ~Game() {
        GC_StopThread();
        GC_FreeAllObjects();
        GC_ResetGenerations();
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // A script array of n undefined elements kept by the global struct under the name.
    RValue* NewRootArray(const char* name, int32_t n) {
        RValue array;
        RValue_InitArray(&array, RefArray_New());
        array.arr->owner = &g_self;
        RefArray_Resize(array.arr, n);
        for (int32_t i = 0; i < n; ++i) array.arr->elements[i].InitUndefined();
        global_->AddNamedValue(name, array, 0);
        array.Free();
        return global_->GetKnownNamedVariable(name);
    }

    // {x: a, y: b, z: c}: a new struct with the "Object" prototype and three number members, as
    // a struct literal makes it (the literal's call through the internal built-in and its name
    // lookups are not part of this).
    QZObjectBase* NewStruct3(double a, double b, double c) {
        QZObjectBase* o = QZObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
        o->className = "Object";
        o->getOwnProperty = g_DefaultPropertyHooks.getOwnProperty;
        o->deleteProperty = g_DefaultPropertyHooks.deleteProperty;
        o->defineProperty = g_DefaultPropertyHooks.defineProperty;
        o->prototype = objectPrototype_;
        GC_WriteBarrier(o, objectPrototype_);
        GCOwnerScope owner(o);
        const double values[3] = {a, b, c};
        for (int32_t i = 0; i < 3; ++i) {
            RValue* cell = o->GetOrCreateVariable(memberIds_[i]);
            cell->SetReal(values[i]);
            cell->flags = kMemberFlags;
        }
        return o;
    }

    // [1, 2, 3, 4]: a new array of four numbers, written into by its maker.
    static void NewArray4(RValue* result) {
        RValue_InitArray(result, RefArray_NewSized(4));
        GCOwnerScope owner(result->arr->holder);
        for (int32_t i = 0; i < 4; ++i) result->arr->elements[i].SetReal(double(i + 1));
    }

    // ring[slot] = value, as compiled code stores into an array element.
    static void Store(RValue* ring, int32_t slot, const RValue& value) {
        GCOwnerScope owner(ring->arr->holder);
        RValue_MakeArrayWritable(ring, slot)->Assign(value);
    }

    void StoreStruct(RValue* ring, int32_t slot) {
        RValue v;
        v.InitObject(NewStruct3(1.5, 2.5, 3.5));
        Store(ring, slot, v);
    }
    static void StoreArray(RValue* ring, int32_t slot) {
        RValue v;
        NewArray4(&v);
        Store(ring, slot, v);
        v.Free();
    }

private:
    static constexpr const char* kMemberNames[3] = {"x", "y", "z"};
    QZObjectBase* global_ = nullptr;
    QZObjectBase* objectPrototype_ = nullptr;
    int32_t memberIds_[3] = {};
};

// Allocation loops: kOps new objects, each stored into the ring, GC_Collect(-1) after every
// kFrame of them, frames back to back. Reported: wall time per allocation (the collector's calls
// included); as counters, the process CPU time per allocation (the collector thread's freeing
// included) and the longest single GC_Collect call. The *_unthreaded rows run the same loop with
// the threaded sweep off (the sweep frees inside GC_Collect), to show what the hand-over costs.
template <typename Make>
void AllocationLoop(benchmark::State& state, bool threadedSweep, Make make) {
    ArrayOwnerScope owner(&g_self);
    GC_SetThreadedSweep(threadedSweep);
    double worstStep = 0.0;
    int64_t cpu = 0;
    {
        Game game;
        RValue* ring = game.NewRootArray("@bench_ring", kRing);
        for (auto _ : state) {
            const int64_t cpuStart = ProcessCpuNanoseconds();
            for (int32_t frame = 0; frame < kOps / kFrame; ++frame) {
                for (int32_t i = 0; i < kFrame; ++i) make(game, ring, (frame * kFrame + i) % kRing);
                const auto start = std::chrono::steady_clock::now();
                GC_Collect(-1);
                worstStep = std::max(worstStep, MicrosecondsSince(start));
            }
            cpu += ProcessCpuNanoseconds() - cpuStart;
        }
        state.counters["live_objects"] = double(GC_LiveObjectCount());
    }
    GC_SetThreadedSweep(true);
    const double allocations = double(state.iterations()) * kOps;
    state.SetItemsProcessed(int64_t(allocations));
    state.counters["cpu_ns_per_alloc"] = double(cpu) / allocations;
    state.counters["worst_step_us"] = worstStep;
}

void StoreStruct(Game& game, RValue* ring, int32_t slot) { game.StoreStruct(ring, slot); }
void StoreArray(Game&, RValue* ring, int32_t slot) { Game::StoreArray(ring, slot); }

void alloc_struct3(benchmark::State& state) { AllocationLoop(state, true, StoreStruct); }
BENCHMARK(alloc_struct3)->UseRealTime();

void alloc_array4(benchmark::State& state) { AllocationLoop(state, true, StoreArray); }
BENCHMARK(alloc_array4)->UseRealTime();

void alloc_struct3_unthreaded(benchmark::State& state) { AllocationLoop(state, false, StoreStruct); }
BENCHMARK(alloc_struct3_unthreaded)->UseRealTime();

void alloc_array4_unthreaded(benchmark::State& state) { AllocationLoop(state, false, StoreArray); }
BENCHMARK(alloc_array4_unthreaded)->UseRealTime();

// GC_CollectFull over kLiveObjects structs (three number members each) held by arrays of kChunk
// held by one array in the global struct: everything is marked, nothing is freed.
void gc_full_collect_1m(benchmark::State& state) {
    ArrayOwnerScope owner(&g_self);
    Game game;
    RValue* chunks = game.NewRootArray("@bench_chunks", kLiveObjects / kChunk);
    for (int32_t c = 0; c < kLiveObjects / kChunk; ++c) {
        RValue chunk;
        RValue_InitArray(&chunk, RefArray_New());
        chunk.arr->owner = &g_self;
        RefArray_Resize(chunk.arr, kChunk);
        for (int32_t i = 0; i < kChunk; ++i) game.StoreStruct(&chunk, i);
        Game::Store(chunks, c, chunk);
        chunk.Free();
    }
    GC_CollectFull();  // promotes the new objects: later runs see the settled generations
    for (auto _ : state) GC_CollectFull();
    state.counters["live_objects"] = double(GC_LiveObjectCount());
}
BENCHMARK(gc_full_collect_1m)->Unit(benchmark::kMillisecond)->UseRealTime();

// What one collector call did, told from the collector's state before and after it: which phases
// it ran and how far each went. With GC_STEP_TRACE=n in the environment the worst n calls are
// printed, so a long step can be put down to its phase.
struct StepRecord {
    double us = 0.0;
    double cpuUs = 0.0;
    int64_t pageFaults = 0;    // minor and major, of the whole process meanwhile
    int64_t waits = 0;         // this thread's voluntary context switches meanwhile
    int64_t preemptions = 0;   // and involuntary ones
    int32_t frame = 0;
    uint8_t phaseBefore = 0, phaseAfter = 0;
    bool started = false;      // a collection began in this call
    bool completed = false;    // one ended in it
    int32_t generation = -1;   // the generation being collected (or last collected)
    int32_t marked = 0;        // objects marked in this call
    int32_t queueAdded = 0;    // entries queued meanwhile (barrier and marks)
    int32_t swept = 0;         // dead objects the sweep took out
    int32_t promoted = 0;      // table entries the promotion went over
    int32_t tableGrowth = 0;   // entries the object table grew by
    int32_t batchesFinished = 0;  // threaded sweeps the call finished
    int32_t liveDelta = 0;        // objects in the table, after less before
    int32_t remembered = 0;       // members of the collected generation's remembered set, after
    int64_t rememberedKb = 0;     // and the KiB of its tables
};

// The collector's state that tells what a call did.
struct StepProbe {
    uint8_t phase;
    bool inProgress;
    uint32_t stamp;
    int32_t marked, queueCount, sweepFreed, promoteNext, capacity, finished, live;
    static StepProbe Take() {
        const GCState& s = g_GC;
        return StepProbe{s.phase,       s.inProgress, s.stamp,           s.markedCount,
                         s.queueCount,  s.sweepFreed, s.promoteNext,     g_GCTable.capacity,
                         s.finished,    g_GCTable.liveCount};
    }
};

StepRecord DescribeStep(const StepProbe& a, const StepProbe& b, double us, int32_t frame) {
    StepRecord r;
    r.us = us;
    r.frame = frame;
    r.phaseBefore = a.inProgress ? a.phase : uint8_t(GC_PHASE_IDLE);
    r.phaseAfter = b.inProgress ? b.phase : uint8_t(GC_PHASE_IDLE);
    r.started = b.stamp != a.stamp;
    r.completed = g_GC.completedThisFrame;
    r.generation = b.inProgress ? g_GC.generationCollected : g_GC.lastCollected;
    // A collection's counters start at 0 when it begins (the marked count) or when its sweep
    // begins (the swept count), and keep their totals after it ends.
    r.marked = r.started ? b.marked : b.marked - a.marked;
    const bool sweeping = a.inProgress && a.phase == GC_PHASE_SWEEP;
    const bool marking = !a.inProgress || a.phase == GC_PHASE_MARK;
    const bool marked = r.completed || (b.inProgress && b.phase != GC_PHASE_MARK);
    r.swept = sweeping ? b.sweepFreed - a.sweepFreed : marking && marked ? b.sweepFreed : 0;
    r.queueAdded = b.queueCount >= a.queueCount ? b.queueCount - a.queueCount : b.queueCount;
    r.promoted = a.inProgress && a.phase == GC_PHASE_PROMOTE ? b.promoteNext - a.promoteNext : 0;
    r.tableGrowth = b.capacity - a.capacity;
    r.batchesFinished = b.finished - a.finished;
    r.liveDelta = b.live - a.live;
    if (r.generation >= 0) {
        r.remembered = GC_Generation(r.generation).RememberedCount();
        r.rememberedKb = GC_Generation(r.generation).TableBytes() / 1024;
    }
    return r;
}

void PrintWorstSteps(std::vector<StepRecord> records, size_t n) {
    static const char* const kPhase[] = {"idle", "mark", "sweep", "promote"};
    std::sort(records.begin(), records.end(), [](const StepRecord& x, const StepRecord& y) { return x.us > y.us; });
    std::fprintf(stderr, "%8s %8s %6s %5s %5s %6s %-8s %-8s %5s %4s %3s %8s %8s %8s %8s %8s %4s %8s %8s %8s\n", "us", "cpu_us",
                 "faults", "waits", "preem", "frame", "before", "after", "start", "end", "gen", "marked", "queued", "swept", "promoted",
                 "grown", "fin", "live+", "rset", "rset_kb");
    for (size_t i = 0; i < std::min(n, records.size()); ++i) {
        const StepRecord& r = records[i];
        std::fprintf(stderr, "%8.0f %8.0f %6lld %5lld %5lld %6d %-8s %-8s %5d %4d %3d %8d %8d %8d %8d %8d %4d %8d %8d %8lld\n", r.us,
                     r.cpuUs, static_cast<long long>(r.pageFaults), static_cast<long long>(r.waits),
                     static_cast<long long>(r.preemptions), r.frame, kPhase[r.phaseBefore],
                     kPhase[r.phaseAfter], r.started, r.completed, r.generation, r.marked, r.queueAdded, r.swept,
                     r.promoted, r.tableGrowth, r.batchesFinished, r.liveDelta, r.remembered,
                     static_cast<long long>(r.rememberedKb));
    }
}

// The wall time of every GC_Collect(-1) call of kStepFrames frames. Between calls the frame
// makes kStepFrameAllocations objects (structs and arrays in turn) into a ring of kStepRing
// beside a working set of kStepWorkingSet structs made before the first frame.
void gc_worst_step(benchmark::State& state) {
    ArrayOwnerScope owner(&g_self);
    Game game;
    RValue* working = game.NewRootArray("@bench_working_set", kStepWorkingSet);
    for (int32_t i = 0; i < kStepWorkingSet; ++i) game.StoreStruct(working, i);
    RValue* ring = game.NewRootArray("@bench_ring", kStepRing);

    std::vector<double> steps;
    steps.reserve(size_t(kStepFrames) * size_t(state.max_iterations));
    // The first frames also build the heap (pages touched for the first time, the object table
    // and the collector's arrays growing to their size); the steady figures leave them out.
    std::vector<double> steadySteps;
    std::vector<double> cpuSteps;  // the same calls in this thread's CPU time
    std::vector<double> allocationCpu;  // the frames' allocation loops in this thread's CPU time
    allocationCpu.reserve(steps.capacity());
    cpuSteps.reserve(steps.capacity());
    int32_t worstGeneration = -1;
    double worst = 0.0;
    int64_t serial = 0;
    int32_t generationCollections[5] = {};
    double generationMarked[5] = {};
    const char* trace = std::getenv("GC_STEP_TRACE");
    std::vector<StepRecord> records;
    // The allocation loops' own records when tracing: CPU time, page faults, table growth and
    // remembered-set growth, so that a long loop can be put down to its cause.
    struct AllocationRecord {
        double cpuUs;
        int64_t faults, preemptions;
        int32_t frame, tableGrowth, rememberedGrowth;
        uint8_t phase;
    };
    std::vector<AllocationRecord> allocationRecords;
    // The frames' allocation loops, timed apart: the object table grows inside them. Also in
    // this thread's CPU time (preemption left out), and the worst loop in which the table grew.
    double worstAllocation = 0.0, worstAllocationCpu = 0.0, worstGrowingAllocationCpu = 0.0;
    int32_t worstAllocationGrowth = 0;
    double sweepOnlyCpu = 0.0, markOnlyCpu = 0.0;
    int64_t sweepOnlyObjects = 0, markOnlyEntries = 0, steadyFaults = 0;
    for (auto _ : state) {
        for (int32_t frame = 0; frame < kStepFrames; ++frame) {
            const int32_t capacityBefore = g_GCTable.capacity;
            const int32_t rememberedBefore = trace ? GC_Generation(0).RememberedCount() : 0;
            const int64_t allocationFaultsBefore = trace ? PageFaults() : 0;
            int64_t allocationWaits = 0, allocationPreemptions = 0;
            if (trace) ThreadSwitches(&allocationWaits, &allocationPreemptions);
            const double allocationCpuStart = ThreadCpuMicroseconds();
            const auto allocationStart = std::chrono::steady_clock::now();
            for (int32_t i = 0; i < kStepFrameAllocations; ++i, ++serial) {
                int32_t slot = int32_t(serial % kStepRing);
                if (serial & 1) Game::StoreArray(ring, slot);
                else game.StoreStruct(ring, slot);
            }
            const double allocationUs = MicrosecondsSince(allocationStart);
            const double allocationCpuUs = ThreadCpuMicroseconds() - allocationCpuStart;
            if (trace) {
                int64_t waitsNow = 0, preemptionsNow = 0;
                ThreadSwitches(&waitsNow, &preemptionsNow);
                allocationRecords.push_back(AllocationRecord{
                    allocationCpuUs, PageFaults() - allocationFaultsBefore, preemptionsNow - allocationPreemptions, frame,
                    g_GCTable.capacity - capacityBefore, GC_Generation(0).RememberedCount() - rememberedBefore,
                    uint8_t(g_GC.inProgress ? g_GC.phase : GC_PHASE_IDLE)});
            }
            worstAllocationCpu = std::max(worstAllocationCpu, allocationCpuUs);
            allocationCpu.push_back(allocationCpuUs);
            if (g_GCTable.capacity != capacityBefore)
                worstGrowingAllocationCpu = std::max(worstGrowingAllocationCpu, allocationCpuUs);
            if (allocationUs > worstAllocation) {
                worstAllocation = allocationUs;
                worstAllocationGrowth = g_GCTable.capacity - capacityBefore;
            }
            const StepProbe before = StepProbe::Take();
            const int64_t faultsBefore = PageFaults();
            int64_t waitsBefore = 0, preemptionsBefore = 0, waitsAfter = 0, preemptionsAfter = 0;
            ThreadSwitches(&waitsBefore, &preemptionsBefore);
            const double cpuStart = ThreadCpuMicroseconds();
            const auto start = std::chrono::steady_clock::now();
            GC_Collect(-1);
            const double us = MicrosecondsSince(start);
            const double cpuUs = ThreadCpuMicroseconds() - cpuStart;
            StepRecord record = DescribeStep(before, StepProbe::Take(), us, frame);
            record.cpuUs = cpuUs;
            record.pageFaults = PageFaults() - faultsBefore;
            ThreadSwitches(&waitsAfter, &preemptionsAfter);
            record.waits = waitsAfter - waitsBefore;
            record.preemptions = preemptionsAfter - preemptionsBefore;
            // Calls that only went on with one phase: its cost per object, apart from the
            // minimum-work rule that sets how many objects a call takes.
            if (record.phaseBefore == record.phaseAfter && frame >= kStepFrames / 2) {
                if (record.phaseBefore == GC_PHASE_SWEEP) {
                    sweepOnlyCpu += cpuUs;
                    sweepOnlyObjects += record.swept;
                } else if (record.phaseBefore == GC_PHASE_MARK && !record.started) {
                    markOnlyCpu += cpuUs;
                    markOnlyEntries += record.marked;
                }
            }
            steadyFaults += frame >= kStepFrames / 2 ? record.pageFaults : 0;
            if (trace) records.push_back(record);
            cpuSteps.push_back(cpuUs);
            steps.push_back(us);
            if (frame >= kStepFrames / 2) steadySteps.push_back(us);
            // Read from the collector's state: GC_GetStats counts the whole table each time.
            const bool completed = g_GC.completedThisFrame;
            if (completed) {
                ++generationCollections[g_GC.lastCollected];
                generationMarked[g_GC.lastCollected] += g_GC.markedCount;
            }
            if (us > worst) {
                worst = us;
                worstGeneration = completed ? g_GC.lastCollected : -1;
            }
        }
    }
    if (trace) {
        PrintWorstSteps(std::move(records), size_t(std::max(1, std::atoi(trace))));
        std::sort(allocationRecords.begin(), allocationRecords.end(),
                  [](const AllocationRecord& x, const AllocationRecord& y) { return x.cpuUs > y.cpuUs; });
        std::fprintf(stderr, "allocation loops: %8s %6s %5s %6s %6s %8s %8s\n", "cpu_us", "faults", "preem", "frame",
                     "phase", "grown", "rset+");
        for (size_t i = 0; i < std::min<size_t>(size_t(std::max(1, std::atoi(trace))), allocationRecords.size()); ++i) {
            const AllocationRecord& r = allocationRecords[i];
            std::fprintf(stderr, "                  %8.0f %6lld %5lld %6d %6d %8d %8d\n", r.cpuUs,
                         static_cast<long long>(r.faults), static_cast<long long>(r.preemptions), r.frame, int(r.phase),
                         r.tableGrowth, r.rememberedGrowth);
        }
    }
    if (std::getenv("GC_REMEMBERED_TRACE")) {
        int64_t tally[5][OBJECT_KIND_COUNT][2] = {};
        for (int32_t i = 0; i < g_GCTable.capacity; ++i)
            if (const QZObjectBase* o = g_GCTable.entries[i])
                if (o->flags & OBJECT_REMEMBERED)
                    ++tally[o->generation][o->objectKind][(o->flags & GC_OBJECT_REMEMBERED_ELSEWHERE) ? 1 : 0];
        for (int32_t g = 0; g < 5; ++g) {
            std::fprintf(stderr, "generation %d: set %d members;", g, GC_Generation(g).RememberedCount());
            for (int32_t k = 0; k < OBJECT_KIND_COUNT; ++k)
                for (int32_t e = 0; e < 2; ++e)
                    if (tally[g][k][e]) std::fprintf(stderr, " kind %d%s %lld", k, e ? " elsewhere" : "", static_cast<long long>(tally[g][k][e]));
            std::fprintf(stderr, "\n");
        }
    }
    std::sort(steps.begin(), steps.end());
    std::sort(steadySteps.begin(), steadySteps.end());
    std::sort(cpuSteps.begin(), cpuSteps.end());
    auto at = [&](double q) { return steps[std::min(steps.size() - 1, size_t(q * double(steps.size())))]; };
    auto steadyAt = [&](double q) {
        return steadySteps[std::min(steadySteps.size() - 1, size_t(q * double(steadySteps.size())))];
    };
    const double budget = double(GC_GetTargetFrameTime());
    state.counters["steps"] = double(steps.size());
    state.counters["budget_us"] = budget;
    state.counters["worst_us"] = worst;
    state.counters["p999_us"] = at(0.999);
    state.counters["p99_us"] = at(0.99);
    state.counters["median_us"] = at(0.5);
    state.counters["over_budget"] =
        double(steps.end() - std::upper_bound(steps.begin(), steps.end(), budget));
    // The second half of the frames of every run.
    state.counters["steady_worst_us"] = steadySteps.back();
    state.counters["steady_p999_us"] = steadyAt(0.999);
    state.counters["steady_p99_us"] = steadyAt(0.99);
    state.counters["steady_median_us"] = steadyAt(0.5);
    // In CPU time: a loaded machine stretches wall time by preemption, which no collector
    // change can remove.
    state.counters["cpu_worst_us"] = cpuSteps.back();
    state.counters["cpu_p999_us"] = cpuSteps[std::min(cpuSteps.size() - 1, size_t(0.999 * double(cpuSteps.size())))];
    state.counters["cpu_p99_us"] = cpuSteps[std::min(cpuSteps.size() - 1, size_t(0.99 * double(cpuSteps.size())))];
    state.counters["cpu_median_us"] = cpuSteps[cpuSteps.size() / 2];
    // The generation whose collection ended in the worst call; -1: it ended none (marking only).
    state.counters["worst_generation"] = worstGeneration;
    // And the objects each of them marked, on average: a young collection marks the young objects
    // its roots reach, not the older working set.
    for (int32_t g = 0; g < 4; ++g) {
        state.counters["collections_gen" + std::to_string(g)] = generationCollections[g];
        if (generationCollections[g] > 0)
            state.counters["marked_gen" + std::to_string(g)] = generationMarked[g] / generationCollections[g];
    }
    state.counters["live_objects"] = double(GC_LiveObjectCount());
    // Entries of the object table at the end: a table grown far past the live objects makes
    // every sweep and promotion walk longer.
    state.counters["table_capacity"] = double(g_GCTable.capacity);
    // Steady calls that only swept, or only marked: CPU time per dead object swept and per object
    // marked. Page faults of the steady collector calls, per call.
    state.counters["sweep_ns_per_object"] = sweepOnlyObjects ? 1e3 * sweepOnlyCpu / double(sweepOnlyObjects) : 0.0;
    state.counters["mark_ns_per_object"] = markOnlyEntries ? 1e3 * markOnlyCpu / double(markOnlyEntries) : 0.0;
    state.counters["steady_faults_per_call"] = double(steadyFaults) / double(steadySteps.size());
    // The longest allocation loop of a frame (1000 objects), and the entries the table grew by in it.
    state.counters["alloc_frame_worst_us"] = worstAllocation;
    state.counters["alloc_frame_worst_growth"] = worstAllocationGrowth;
    state.counters["alloc_frame_worst_cpu_us"] = worstAllocationCpu;
    std::sort(allocationCpu.begin(), allocationCpu.end());
    state.counters["alloc_frame_median_cpu_us"] = allocationCpu[allocationCpu.size() / 2];
    state.counters["alloc_frame_p99_cpu_us"] =
        allocationCpu[std::min(allocationCpu.size() - 1, size_t(0.99 * double(allocationCpu.size())))];
    state.counters["alloc_frame_growing_worst_cpu_us"] = worstGrowingAllocationCpu;
}
BENCHMARK(gc_worst_step)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
