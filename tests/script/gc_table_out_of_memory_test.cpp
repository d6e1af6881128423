// The script runtime's blocks when the system has no room left for them: the object table that
// cannot grow refuses the object that needed the room with std::bad_alloc (the runner's end for
// want of memory takes that), and stays as it was, every object in its entry; so does a text or an
// argument block the manager refused with no handler to raise it, and a value cell whose pool has
// no room for its next page, and a block refused while the handler reports a refused one. Each
// aborted the process, or crashed it (on the null cell; the stack overflowed, the handler called
// again and again). And the collector's own arrays that cannot grow, on the GC Thread as on the
// main thread: what they would have held is kept, and the collection ends with std::bad_alloc
// (the GC Thread wrote through the null it was given).
#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

#include "runner/platform/sanitizers.h"
#include "tests/script/gc_fixture.h"
#include "runner/script/table/string_int_map.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue_pool.h"
#include "tests/support/address_space.h"
#include "tests/support/platform_test_support.h"
#include "tests/support/refusing_heap.h"

namespace {

using GCTableOutOfMemory = GCFixture;

TEST_F(GCTableOutOfMemory, AGrowthTheSystemRefusesThrowsAndLeavesTheTableAsItWas) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no address-space limit to set";
#else
    const auto style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // A table of a few million entries, full: its next growth maps tens of megabytes.
            while (g_GCTable.capacity < (1 << 21) || GC_LiveObjectCount() < g_GCTable.capacity) NewStruct();
            const int32_t capacity = g_GCTable.capacity;
            QZObjectBase** entries = g_GCTable.entries;
            const int64_t live = GC_LiveObjectCount();
            QZObjectBase* last = entries[capacity - 1];
            test_support::LimitAddressSpace(size_t(4) << 20);
            bool refused = false;
            try {
                NewStruct();
            } catch (const std::bad_alloc&) {
                refused = true;
            }
            const GCObjectTable& t = g_GCTable;
            const bool asItWas = t.capacity == capacity && GC_LiveObjectCount() == live && t.entries[capacity - 1] == last &&
                                 last->tableIndex == capacity - 1;
            std::_Exit(refused && asItWas ? 0 : refused ? 2 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
#endif
}

// With no out-of-memory handler to raise a script error (as where none is set), the manager
// answers null; the text being built and the arguments being copied cannot go on without it.
TEST_F(GCTableOutOfMemory, ATextArgumentsOrCellThatCannotBeHadThrows) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no address-space limit to set";
#else
    const auto style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* what;
        void (*make)();
    } cases[] = {
        {"a text of a gibibyte", [] {
             TextBuffer text;
             text.Reserve(1 << 30);
         }},
        {"the arguments of a call of 64 Mi values", [] {
             ScriptArgs args;
             args.Init(0, 1 << 26, nullptr);
         }},
        // A table of names grown past what is left.
        {"a name table of millions of names", [] {
             constexpr int32_t kNames = 4 << 20;  // their table alone past the 64 MiB left
             char* keys = static_cast<char*>(std::malloc(size_t(8) * kNames));
             if (!keys) std::_Exit(4);
             static StringIntMap names;
             for (int32_t i = 0; i < kNames; ++i) {
                 std::snprintf(keys + 8 * size_t(i), 8, "%07x", unsigned(i));
                 names.Insert(keys + 8 * size_t(i), i);
             }
         }},
        // Cells taken until their pool needs a page of a mebibyte, and past it.
        {"value cells past their pool's pages", [] {
             for (int64_t i = 0; i < (int64_t(1) << 26); ++i)
                 if (!RValuePool_Alloc()) std::_Exit(3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(
            {
                MemoryManager::SetOutOfMemoryHandler(nullptr);
                test_support::LimitAddressSpace(size_t(64) << 20);
                try {
                    c.make();
                } catch (const std::bad_alloc&) {
                    std::_Exit(0);
                }
                std::_Exit(1);
            },
            ::testing::ExitedWithCode(0), "");
    }
    GTEST_FLAG_SET(death_test_style, style);
#endif
}

// The handler raises a script error, whose report makes blocks of its own: one of them refused
// ends the report with std::bad_alloc rather than calling the handler again. (The checkers answer
// null for the block as the C library does: they ended the fresh copy with their report of a size
// past the most they serve.)
TEST_F(GCTableOutOfMemory, ABlockRefusedWhileTheFailureIsReportedThrows) {
    const auto style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const platform_test::WithRefusedBlocksAnsweredNull refusedAsNull;
    EXPECT_EXIT(
        {
            // As the report of a script error does: it allocates its text, which cannot be had.
            MemoryManager::SetOutOfMemoryHandler([](const char*, int) { CodeMain_Alloc(size_t(1) << 46); });
            try {
                CodeMain_Alloc(size_t(1) << 46);
            } catch (const std::bad_alloc&) {
                std::_Exit(0);
            }
            std::_Exit(1);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

// Six thousand live structs, each holding one more: the marking's queue grows past 2,048 entries,
// and its growth to 4,096 is refused. The queue was given null and written through (or the
// handler's script error left the marking midway); now the collection throws std::bad_alloc, and
// the marking, which lost the object it could not queue, starts over: the next collections keep
// every live object.
TEST_F(GCTableOutOfMemory, AMarkingWhoseQueueCannotGrowThrowsAndTheNextKeepsEveryLiveObject) {
    const auto style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto markRefused = [this] {
        RValue list = NewArray(6000);
        std::vector<CWeakRef*> probes;
        for (int32_t i = 0; i < 6000; ++i) {
            QZObjectBase* holder = NewStruct();
            QZObjectBase* child = NewStruct();
            Store(holder, "child", child);
            StoreElement(list, i, holder);
            if (i % 500 == 499) probes.push_back(Probe(child));
        }
        Store(global, "list", list);
        list.Free();
        bool refused = false;
        int64_t refusals = 0;
        {
            test_support::RefusingHeap heap(
                [](size_t bytes) { return bytes == test_support::RefusingHeap::BlockRequest(4096 * sizeof(GCMarkEntry)); });
            try {
                GC_CollectFull();
            } catch (const std::bad_alloc&) {
                refused = true;
            }
            refusals = test_support::RefusingHeap::Refused();
        }
        GC_CollectFull();
        GC_CollectFull();
        bool alive = true;
        for (const CWeakRef* probe : probes) alive = alive && Alive(probe);
        std::_Exit(!refused ? 1 : refusals == 0 ? 2 : !alive ? 3 : 0);
    };
    EXPECT_EXIT(markRefused(), ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

// Dead structs of four texts each: the sweep's release list holds a cell for every entry of their
// maps, past 2,048 (16 KiB), and its growth to 4,096 (32 KiB) is refused, as it was in a game ended
// under a limit on its address space. On the GC Thread the list was given null and written through
// (SIGSEGV); on the main thread the handler's script error left the sweep midway. Now the cells it
// had no room for are left holding their texts, the collection that finds it ends with
// std::bad_alloc (the runner's end for want of memory), and the next collections go on.
using GCThreadOutOfMemory = ThreadedGCFixture;

TEST_F(GCThreadOutOfMemory, AReleaseListThatCannotGrowKeepsItsCellsAndTheCollectionThrows) {
    const auto style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    static constexpr size_t kGrowth = test_support::RefusingHeap::BlockRequest(32768);
    const struct Case {
        const char* what;
        bool threaded;
        bool (*refuse)(size_t bytes);
    } cases[] = {
        {"on the GC Thread", true, [](size_t bytes) { return bytes == kGrowth && ::syscall(SYS_gettid) != ::getpid(); }},
        {"on the main thread, the sweep freeing at once", false, [](size_t bytes) { return bytes == kGrowth; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(
            {
                GC_SetThreadedSweep(c.threaded);
                RValue text;
                RValue_InitString(&text, "kept for good");
                for (int32_t i = 0; i < 1500; ++i) {
                    QZObjectBase* dead = NewStruct();
                    for (const char* name : {"a", "b", "c", "d"}) Store(dead, name, text);
                }
                RefString* record = text.str;
                bool refused = false;
                int64_t refusals = 0;
                {
                    test_support::RefusingHeap heap(c.refuse);
                    try {
                        GC_Collect(0);
                        // The thread takes the batch (the main thread would free one it had not taken).
                        while (c.threaded && g_GC.claimed.load() < g_GC.posted.load()) std::this_thread::yield();
                        GC_WaitForThread();
                        GC_Collect(0);  // finishes the sweep the thread freed
                    } catch (const std::bad_alloc&) {
                        refused = true;
                    }
                    // The thread's batch handed back: the collection that threw may have ended its
                    // step before it came to it (3 starts in 18 beside others under the thread
                    // checker counted every cell still held).
                    FinishThreadedSweep();
                    refusals = test_support::RefusingHeap::Refused();
                }
                // The cells queued before the refusal were released; the others still hold the text.
                const int32_t holders = record->count.load() - 1;
                const bool kept = holders > 0 && holders < 6000;
                GC_Collect(0);
                GC_WaitForThread();
                GC_Collect(0);
                std::_Exit(!refused ? 1 : refusals == 0 ? 2 : !kept ? 3 : 0);
            },
            ::testing::ExitedWithCode(0), "");
    }
    GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace
