#include "runner/script/jobs/job_manager.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "runner/platform/thread.h"
#include "runner/platform/timing.h"
#include "runner/script/error/error.h"
#include "runner/script/memory/memory.h"
#include "tests/support/no_new_threads.h"
#include "tests/support/platform_test_support.h"
#include "tests/support/refusing_heap.h"

namespace {

// A main-worker task: records its label and what it saw, and spends `cost` on the fake clock.
struct Step {
    std::vector<int>* order;
    int label;
    FakeClock* clock = nullptr;
    int64_t cost = 0;
    JobWorker* worker = nullptr;
    int64_t seenTaskId = -2;
};

void RunStep(void* argument) {
    Step* step = static_cast<Step*>(argument);
    step->order->push_back(step->label);
    if (step->worker) step->seenTaskId = step->worker->CurrentTaskId();
    if (step->clock) step->clock->Advance(step->cost);
}

bool WaitUntil(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(JobManagerTest, WorkerCountLeavesTwoHardwareThreads) {
    struct Case { int32_t hardware; int32_t workers; };
    const Case cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {12, 10}};
    for (const Case& c : cases) {
        EXPECT_EQ(JobManager::WorkerCountFor(c.hardware), c.workers) << c.hardware;
    }
    JobManager jobs;
    jobs.Init(12);
    ASSERT_EQ(jobs.WorkerCount(), 10);
    for (int32_t i = 0; i < jobs.WorkerCount(); ++i) EXPECT_EQ(jobs.Worker(i)->Index(), i);
    EXPECT_EQ(jobs.MainWorker()->Index(), -1);
}

TEST(JobManagerTest, QueueTaskPrefersEmptyThenShortestQueues) {
    std::vector<int> order;
    Step step{&order, 0};
    JobManager jobs;
    jobs.Init(6);  // 4 workers, not started: queues only fill
    ASSERT_EQ(jobs.WorkerCount(), 4);
    int64_t first = jobs.QueueTask(RunStep, 0, &step, -1, nullptr, 0, false);
    for (int i = 1; i < 8; ++i) EXPECT_EQ(jobs.QueueTask(RunStep, 0, &step, -1, nullptr, 0, false), first + i);
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(jobs.Worker(i)->QueuedCount(), 2) << i;

    EXPECT_GE(jobs.QueueTask(RunStep, 0, &step, -1, nullptr, 0, true), 0);
    EXPECT_EQ(jobs.MainWorker()->QueuedCount(), 1);

    EXPECT_EQ(jobs.QueueTask(nullptr, 0, &step, -1, nullptr, 0, false), -1);
    EXPECT_EQ(jobs.QueueTask(nullptr, 0, &step, -1, nullptr, 0, true), -1);
    EXPECT_EQ(jobs.MainWorker()->QueuedCount(), 1);
    EXPECT_TRUE(order.empty());
    // The queued tasks are dropped unrun when the manager goes.
}

// A system that refuses new threads (here a filter, in a fresh copy of this program): no worker
// starts, and the tasks given to workers run on the main worker, where before they waited for
// ever in the queues of workers that had no thread.
TEST(JobManagerTest, TasksForWorkersThatCouldNotStartRunOnTheMainWorker) {
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto child = [] {
        if (!test_support::RefuseNewThreads()) std::_Exit(4);
        platform_test::ConsoleCapture console;
        std::vector<int> order;
        Step step{&order, 7};
        JobManager jobs;
        jobs.Init(6);
        jobs.StartWorkers();
        const bool queued = jobs.QueueTask(RunStep, 0, &step, -1, nullptr, 0, false) >= 0;
        jobs.RunMainWorkerFor(1000);
        const bool said = console.Text() ==
                          "JobManager::StartWorkers() - could not start the 4 workers (Resource temporarily unavailable): "
                          "their tasks run on the main thread\n";
        std::_Exit(queued && jobs.UsableCount() == 0 && order == std::vector<int>{7} && said ? 0 : 1);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST(JobManagerTest, TasksWaitForTheirDependencyTokens) {
    std::vector<int> order;
    Step a{&order, 1}, b{&order, 2}, c{&order, 3};
    JobManager jobs;
    jobs.Init(3);
    JobWorker* main = jobs.MainWorker();
    int32_t token = jobs.CreateTaskToken();
    int32_t neverMade = 999;
    jobs.QueueTask(RunStep, 0, &a, -1, &token, 1, true);      // waits for the token
    jobs.QueueTask(RunStep, 0, &b, token, nullptr, 0, true);  // holds a reference to it
    jobs.QueueTask(RunStep, 0, &c, -1, &neverMade, 1, true);  // nothing to wait for

    // The ready task behind the blocked head runs first; the blocked one takes its place.
    EXPECT_TRUE(main->RunOne());
    EXPECT_EQ(order, (std::vector<int>{2}));
    EXPECT_TRUE(main->RunOne());
    EXPECT_EQ(order, (std::vector<int>{2, 3}));
    // The creator still holds the token.
    EXPECT_TRUE(jobs.TokenExists(token));
    EXPECT_FALSE(main->RunOne());
    EXPECT_EQ(main->QueuedCount(), 1);

    jobs.ReleaseTaskToken(token);
    EXPECT_FALSE(jobs.TokenExists(token));
    EXPECT_TRUE(main->RunOne());
    EXPECT_EQ(order, (std::vector<int>{2, 3, 1}));
    EXPECT_TRUE(main->RunOne());  // nothing queued
}

TEST(JobManagerTest, MainWorkerStopsWhenItsTimeSliceIsUsed) {
    FakeClock clock;
    std::vector<int> order;
    std::vector<Step> steps;
    for (int i = 0; i < 5; ++i) steps.push_back(Step{&order, i, &clock, 100});
    JobManager jobs(&clock);
    jobs.Init(3);
    for (Step& step : steps) jobs.QueueTask(RunStep, 0, &step, -1, nullptr, 0, true);

    struct Slice { int64_t given; int64_t left; size_t ranSoFar; };
    const Slice slices[] = {
        {250, 0, 3},    // the third task ends past the slice
        {0, 0, 4},      // no time still makes one attempt
        {1000, 900, 5}, // the queue empties first
        {500, 500, 5},  // nothing queued: all the time is left
        {-5, 0, 5},
    };
    for (const Slice& s : slices) {
        EXPECT_EQ(jobs.RunMainWorkerFor(s.given), s.left) << s.given;
        EXPECT_EQ(order.size(), s.ranSoFar) << s.given;
    }
}

TEST(JobManagerTest, BlockedMainWorkerKeepsTryingUntilTheSliceEnds) {
    FakeClock clock(0, 50);  // each reading moves time on
    std::vector<int> order;
    Step step{&order, 7};
    JobManager jobs(&clock);
    jobs.Init(3);
    int32_t token = jobs.CreateTaskToken();
    jobs.QueueTask(RunStep, 0, &step, -1, &token, 1, true);

    EXPECT_EQ(jobs.RunMainWorkerFor(1000), 0);
    EXPECT_TRUE(order.empty());
    jobs.ReleaseTaskToken(token);
    EXPECT_EQ(jobs.RunMainWorkerFor(1000), 950);
    EXPECT_EQ(order, (std::vector<int>{7}));
}

TEST(JobManagerTest, RingGrowsPastEightAndKeepsOrderWhenWrapped) {
    std::vector<int> order;
    JobManager jobs;
    jobs.Init(3);
    JobWorker* main = jobs.MainWorker();
    std::vector<std::unique_ptr<Step>> steps;
    std::vector<int64_t> ids;
    auto queue = [&](int count) {
        for (int i = 0; i < count; ++i) {
            steps.push_back(std::make_unique<Step>(Step{&order, int(steps.size())}));
            steps.back()->worker = main;
            ids.push_back(jobs.QueueTask(RunStep, 0, steps.back().get(), -1, nullptr, 0, true));
        }
    };
    queue(6);
    for (int i = 0; i < 4; ++i) main->RunOne();
    queue(5);  // wraps: two at the end of the ring, three from its start
    EXPECT_EQ(main->Capacity(), 8);
    queue(1);  // the ring doubles while wrapped
    EXPECT_EQ(main->Capacity(), 16);
    queue(10);
    EXPECT_EQ(main->Capacity(), 32);
    EXPECT_EQ(main->QueuedCount(), 18);
    EXPECT_EQ(main->PeakQueued(), 18);

    while (main->QueuedCount() > 0) ASSERT_TRUE(main->RunOne());
    ASSERT_EQ(order.size(), steps.size());
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(order[i], int(i));
        EXPECT_EQ(steps[i]->seenTaskId, ids[i]);
    }
    EXPECT_EQ(main->CurrentTaskId(), -1);
}

// A job that queues another runs on a worker's thread, where a block the manager cannot get is
// null: the task, its dependencies or the ring's growth refused, the task is not queued and the
// caller is told -1 (it does the work itself); the ring keeps what it held. The null was written
// through.
TEST(JobManagerTest, ATaskWhoseBlocksCannotBeHadOffTheMainThreadIsNotQueued) {
    const auto style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    using test_support::RefusingHeap;
    const struct Case {
        const char* what;
        bool (*refuse)(size_t bytes);
    } cases[] = {
        {"the task", [](size_t bytes) { return bytes == RefusingHeap::BlockRequest(sizeof(JobTask)); }},
        {"its dependencies", [](size_t bytes) { return bytes == RefusingHeap::BlockRequest(3 * sizeof(int32_t)); }},
        {"the ring's growth past eight", [](size_t bytes) { return bytes == RefusingHeap::BlockRequest(16 * sizeof(JobTask*)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto queueRefused = [&c] {
            MemoryManager::SetPoolsEnabled(false);  // every block a heap block the heap can refuse
            std::vector<int> order;
            JobManager jobs;
            jobs.Init(1);
            JobWorker* main = jobs.MainWorker();
            std::vector<Step> steps(8, Step{&order, 0});
            for (int i = 0; i < 7; ++i)
                if (jobs.QueueTask(RunStep, 0, &steps[size_t(i)], -1, nullptr, 0, true) < 0) std::_Exit(5);
            const int32_t dependencies[3] = {101, 102, 103};
            int64_t id = 0;
            {
                RefusingHeap heap(c.refuse);
                std::thread worker([&] { id = jobs.QueueTask(RunStep, 0, &steps[7], -1, dependencies, 3, true); });
                worker.join();
            }
            if (id != -1) std::_Exit(1);
            if (main->QueuedCount() != 7 || main->Capacity() != 8) std::_Exit(2);
            while (main->QueuedCount() > 0)
                if (!main->RunOne()) std::_Exit(3);
            std::_Exit(order.size() == 7 ? 0 : 4);
        };
        EXPECT_EXIT(queueRefused(), ::testing::ExitedWithCode(0), "");
    }
    GTEST_FLAG_SET(death_test_style, style);
}

TEST(JobManagerTest, TokenMisuseIsLoggedNotThrown) {
    std::vector<int> order;
    Step step{&order, 1};
    JobManager jobs;
    jobs.Init(3);
    int32_t token = jobs.CreateTaskToken();
    EXPECT_TRUE(jobs.AcquireTaskToken(token));

    struct Case { std::function<void()> act; std::string logged; };
    const Case cases[] = {
        {[&] { jobs.ReleaseTaskToken(token); }, ""},
        {[&] { jobs.ReleaseTaskToken(token); }, ""},  // the second release removes it
        {[&] { jobs.ReleaseTaskToken(token); }, "JobManager::ReleaseTaskToken() - token 0 doesn't exist\n"},
        {[&] { EXPECT_FALSE(jobs.AcquireTaskToken(78)); }, "JobManager::AcquireTaskToken() - token 78 doesn't exist\n"},
        {[&] { jobs.ReleaseTaskToken(-3); }, "JobManager::ReleaseTaskToken() - token -3 doesn't exist\n"},
        // A task queued with a missing token runs without it: one report, not a second at its end.
        {[&] {
             EXPECT_GE(jobs.QueueTask(RunStep, 0, &step, 79, nullptr, 0, true), 0);
             jobs.RunMainWorkerFor(0);
         },
         "JobManager::AcquireTaskToken() - token 79 doesn't exist\n"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_NO_THROW(c.act());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.logged);
    }
    EXPECT_EQ(order, (std::vector<int>{1}));
    EXPECT_FALSE(jobs.TokenExists(token));
}

void ThrowScriptError(void*) { throw QZZVSException("thrown by a task"); }

TEST(JobManagerTest, ATaskThatThrowsStillReleasesItsToken) {
    std::vector<int> order;
    Step waiting{&order, 1};
    JobManager jobs;
    jobs.Init(3);
    int32_t token = jobs.CreateTaskToken();
    jobs.QueueTask(ThrowScriptError, 0, nullptr, token, nullptr, 0, true);
    jobs.QueueTask(RunStep, 0, &waiting, -1, &token, 1, true);
    jobs.ReleaseTaskToken(token);

    EXPECT_THROW(jobs.RunMainWorkerFor(1000), QZZVSException);
    EXPECT_EQ(jobs.MainWorker()->CurrentTaskId(), -1);
    EXPECT_FALSE(jobs.TokenExists(token));
    jobs.RunMainWorkerFor(1000);
    EXPECT_EQ(order, (std::vector<int>{1}));
}

TEST(JobManagerTest, TokensCountUpFromZeroAfterInit) {
    JobManager jobs;
    jobs.Init(3);
    EXPECT_EQ(jobs.CreateTaskToken(), 0);
    EXPECT_EQ(jobs.CreateTaskToken(), 1);
    jobs.Init(3);
    EXPECT_EQ(jobs.CreateTaskToken(), 0);
    EXPECT_EQ(jobs.CreateTaskToken(), 1);
}

// Per-task counters for the threaded runs.
struct Counted {
    std::atomic<int>* runs;
    std::atomic<int>* total;
};

void CountRun(void* argument) {
    Counted* counted = static_cast<Counted*>(argument);
    counted->runs->fetch_add(1);
    counted->total->fetch_add(1);
}

class JobManagerThreadsTest : public testing::TestWithParam<int32_t> {};

TEST_P(JobManagerThreadsTest, EveryTaskRunsExactlyOnceAcrossWorkers) {
    constexpr int kTasks = 2000;
    std::vector<std::atomic<int>> runs(kTasks);
    std::atomic<int> plainDone{0}, waitingDone{0};
    std::vector<Counted> args(kTasks);

    JobManager jobs;
    jobs.Init(GetParam());
    jobs.StartWorkers();
    int32_t gate = jobs.CreateTaskToken();
    // Half wait on the gate; the other half are queued from another thread at the same time.
    std::thread producer([&] {
        for (int i = 0; i < kTasks; i += 2) {
            args[i] = Counted{&runs[i], &plainDone};
            ASSERT_GE(jobs.QueueTask(CountRun, 0, &args[i], -1, nullptr, 0, false), 0);
        }
    });
    for (int i = 1; i < kTasks; i += 2) {
        args[i] = Counted{&runs[i], &waitingDone};
        ASSERT_GE(jobs.QueueTask(CountRun, 0, &args[i], -1, &gate, 1, false), 0);
    }
    producer.join();

    ASSERT_TRUE(WaitUntil([&] { return plainDone.load() == kTasks / 2; }));
    EXPECT_EQ(waitingDone.load(), 0);
    jobs.ReleaseTaskToken(gate);
    ASSERT_TRUE(WaitUntil([&] { return waitingDone.load() == kTasks / 2; }));

    // Idle workers wake for new work.
    for (int i = 0; i < kTasks; i += 2) jobs.QueueTask(CountRun, 0, &args[i], -1, nullptr, 0, false);
    ASSERT_TRUE(WaitUntil([&] { return plainDone.load() == kTasks; }));

    jobs.Shutdown();
    for (int i = 0; i < kTasks; ++i) EXPECT_EQ(runs[i].load(), i % 2 == 0 ? 2 : 1) << i;
}

// 4 workers probed in turn; 10 workers probed at random.
INSTANTIATE_TEST_SUITE_P(Workers, JobManagerThreadsTest, testing::Values(6, 12));

struct SeenOnWorker {
    char name[16] = {};
    bool mainThread = true;
    std::atomic<bool> done{false};
};

void RecordWorkerThread(void* argument) {
    SeenOnWorker* seen = static_cast<SeenOnWorker*>(argument);
    pthread_getname_np(pthread_self(), seen->name, sizeof seen->name);
    seen->mainThread = Thread_IsMainThread();
    seen->done.store(true);
}

TEST(JobWorkerThreadTest, RunsOnANamedThreadAndStopsWhileBlocked) {
    Thread_MarkMainThread();
    SeenOnWorker seen;
    std::vector<int> order;
    Step blocked{&order, 1};
    JobManager jobs;
    jobs.Init(3);
    jobs.StartWorkers();
    jobs.QueueTask(RecordWorkerThread, 0, &seen, -1, nullptr, 0, false);
    ASSERT_TRUE(WaitUntil([&] { return seen.done.load(); }));
    EXPECT_STREQ(seen.name, "Job Worker Thre");  // the system keeps 15 bytes
    EXPECT_FALSE(seen.mainThread);

    int32_t token = jobs.CreateTaskToken();
    jobs.QueueTask(RunStep, 0, &blocked, -1, &token, 1, false);
    jobs.Shutdown();  // returns although a task still waits
    EXPECT_TRUE(order.empty());
}

}  // namespace
