// The memory manager: pool routing, heap blocks and their header, aligned blocks, reallocation,
// counters, stripe locks, the out-of-memory path and concurrent use.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "runner/platform/sanitizers.h"
#include "runner/script/memory/bucket.h"
#include "runner/script/error/error.h"
#include "runner/script/memory/memory.h"
#include "tests/support/refusing_heap.h"

#if RUNNER_ADDRESS_SANITIZER()
#include <sanitizer/asan_interface.h>
#endif

namespace memory_manager_test {

// The whole test binary runs with the manager set up as start-up leaves it, so every suite
// exercises the pools (sanitizer builds included).
class MemoryManagerEnvironment : public ::testing::Environment {
public:
    void SetUp() override { MemoryManager::Init(); }
};
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new MemoryManagerEnvironment);

void* Alloc(size_t n, bool clear = false) { return MemoryManager::Alloc(n, "Tests/Memory", 1, clear); }
void* Realloc(void* p, size_t n) { return MemoryManager::Realloc(p, n, "Tests/Memory", 2); }

uint32_t WordAt(const void* block, ptrdiff_t offset) {
    uint32_t w;
    std::memcpy(&w, static_cast<const char*>(block) + offset, sizeof w);
    return w;
}

class MemoryManagerTest : public ::testing::Test {
protected:
    void SetUp() override { poolsWere_ = MemoryManager::SetPoolsEnabled(true); }
    void TearDown() override { MemoryManager::SetPoolsEnabled(poolsWere_); }

private:
    bool poolsWere_ = false;
};

TEST_F(MemoryManagerTest, RequestsAreRoutedToPoolsBySize) {
    struct Case {
        size_t size;
        uint32_t element;  // 0: a guarded heap block
    };
    const Case cases[] = {{1, 8},     {8, 8},     {9, 16},      {16, 16},   {17, 32},   {64, 64},
                          {65, 128},  {256, 256}, {257, 512},   {512, 512}, {513, 0},   {16383, 0},
                          {16384, 16384}, {16385, 0}, {100000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        void* block = Alloc(c.size);
        ASSERT_NE(block, nullptr);
        CBucketBase* pool = MemoryManager::FindPool(block);
        if (c.element == 0) {
            EXPECT_EQ(pool, nullptr);
            EXPECT_TRUE(MemoryManager::IsOwnBlock(block));
        } else {
            ASSERT_NE(pool, nullptr);
            EXPECT_EQ(pool->GetElementSize(), c.element);
            EXPECT_FALSE(MemoryManager::IsOwnBlock(block));  // pool blocks carry no header
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % c.element, 0u);
        }
        if (c.size >= 16) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
        }
        MemoryManager::Free(block);
    }
    EXPECT_EQ(Alloc(0), nullptr);
}

TEST_F(MemoryManagerTest, WithPoolsOffEveryRequestIsAHeapBlock) {
    MemoryManager::SetPoolsEnabled(false);
    void* block = Alloc(24);
    EXPECT_EQ(MemoryManager::FindPool(block), nullptr);
    EXPECT_TRUE(MemoryManager::IsOwnBlock(block));
    MemoryManager::SetPoolsEnabled(true);
    MemoryManager::Free(block);  // freed through its header once the pools are back on
}

TEST_F(MemoryManagerTest, HeapBlockCarriesTheGuardedHeader) {
    auto* block = static_cast<char*>(Alloc(1000));
    EXPECT_EQ(WordAt(block, -32), 0u);
    EXPECT_EQ(WordAt(block, -28), 0u);
    EXPECT_EQ(WordAt(block, -24), 1000u);
    EXPECT_EQ(WordAt(block, -20), 0xdeadc0deu);
    EXPECT_EQ(WordAt(block, -16), 0xbaadb00bu);
    MemoryManager::Free(block);
}

TEST_F(MemoryManagerTest, FreedElementGoesBackToItsPoolAndIsReusedNext) {
    void* block = Alloc(24);
    CBucketBase* pool = MemoryManager::FindPool(block);
    ASSERT_NE(pool, nullptr);
    int32_t freeBefore = pool->FreeCount();
    int32_t usedBefore = pool->UsedCount();
    MemoryManager::Free(block);
    EXPECT_EQ(pool->FreeCount(), freeBefore + 1);
    EXPECT_EQ(pool->UsedCount(), usedBefore - 1);
#if RUNNER_ADDRESS_SANITIZER()
    EXPECT_TRUE(__asan_address_is_poisoned(block));  // a stale read of a free element is caught
#endif
    void* again = Alloc(20);  // another size of the same class
    EXPECT_EQ(again, block);
    EXPECT_EQ(pool->FreeCount(), freeBefore);
    pool->Validate();
    MemoryManager::Free(again);
}

#if RUNNER_ADDRESS_SANITIZER()
// A pool element read after it went back is reported, wherever the free put it: the stash of the
// thread that turned the pools on, or the free list (a free from another thread).
TEST_F(MemoryManagerTest, ReadOfAFreedPoolElementIsReported) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* name;
        size_t size;
        bool freeOnAnotherThread;
    };
    const Case cases[] = {{"stashed", 24, false}, {"free list", 48, true}, {"large pool", 16384, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* block = static_cast<char*>(Alloc(c.size));
        ASSERT_NE(MemoryManager::FindPool(block), nullptr);
        block[0] = 1;
        if (c.freeOnAnotherThread) std::thread([block] { MemoryManager::Free(block); }).join();
        else MemoryManager::Free(block);
        const volatile char* stale = block;
        EXPECT_DEATH((void)stale[c.size - 1], "use-after-poison");
    }
}
#endif

TEST_F(MemoryManagerTest, ClearedRequestsAreZeroed) {
    for (size_t size : {size_t(12), size_t(300), size_t(16384), size_t(5000)}) {
        SCOPED_TRACE(size);
        auto* dirty = static_cast<unsigned char*>(Alloc(size));
        std::memset(dirty, 0xab, size);
        MemoryManager::Free(dirty);
        auto* block = static_cast<unsigned char*>(Alloc(size, true));
        for (size_t i = 0; i < size; ++i) ASSERT_EQ(block[i], 0) << i;
        MemoryManager::Free(block);
    }
}

TEST_F(MemoryManagerTest, ReallocKeepsTheBytesAndZeroesTheGrowth) {
    struct Case {
        size_t from, to;
    };
    // pool to pool, pool to heap, heap to heap, heap to pool, and shrinking
    const Case cases[] = {{16, 24}, {32, 2000}, {700, 3000}, {3000, 100}, {64, 16}, {16384, 20000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        auto* block = static_cast<unsigned char*>(Alloc(c.from));
        for (size_t i = 0; i < c.from; ++i) block[i] = uint8_t(i * 7 + 1);
        auto* grown = static_cast<unsigned char*>(Realloc(block, c.to));
        ASSERT_NE(grown, nullptr);
        EXPECT_NE(grown, block);
        for (size_t i = 0; i < std::min(c.from, c.to); ++i) ASSERT_EQ(grown[i], uint8_t(i * 7 + 1)) << i;
        for (size_t i = c.from; i < c.to; ++i) ASSERT_EQ(grown[i], 0) << i;
        MemoryManager::Free(grown);
    }
}

TEST_F(MemoryManagerTest, ReallocToTheSameSizeKeepsTheBlock) {
    void* element = Alloc(10);                         // a 16-byte element
    EXPECT_EQ(Realloc(element, 16), element);          // the element's size is the old size
    void* moved = Realloc(element, 12);                // same class, other size: moves
    EXPECT_NE(moved, element);
    void* heap = Alloc(1000);
    EXPECT_EQ(Realloc(heap, 1000), heap);
    MemoryManager::Free(moved);
    MemoryManager::Free(heap);
}

TEST_F(MemoryManagerTest, ReallocOfNullAndToZero) {
    auto* fresh = static_cast<unsigned char*>(Realloc(nullptr, 40));
    ASSERT_NE(fresh, nullptr);
    for (int i = 0; i < 40; ++i) ASSERT_EQ(fresh[i], 0);
    MemoryCounters before = MemoryManager::Counters();
    void* heap = Alloc(4000);
    EXPECT_EQ(Realloc(heap, 0), nullptr);
    EXPECT_EQ(MemoryManager::Counters().heapBlocks, before.heapBlocks);
    EXPECT_EQ(Realloc(fresh, 0), nullptr);

    void* target = nullptr;
    MemoryManager::ReallocInPlace(&target, 600, "Tests/Memory", 3);
    ASSERT_NE(target, nullptr);
    MemoryManager::ReallocInPlace(&target, 0, "Tests/Memory", 4);
    EXPECT_EQ(target, nullptr);
}

TEST_F(MemoryManagerTest, AlignedBlocksAreRecognisedWhenFreedAndReallocated) {
    struct Case {
        size_t size, alignment;
    };
    const Case cases[] = {{10, 16}, {100, 64}, {1000, 256}, {3000, 4096}, {5, 8192}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " aligned to " << c.alignment);
        // A pool's first page is itself a heap block: make it before counting.
        MemoryManager::Free(MemoryManager::AllocAligned(c.size, c.alignment, "Tests/Memory", 5, false));
        MemoryManager::Free(Alloc(c.size + 50));
        MemoryCounters before = MemoryManager::Counters();
        auto* block = static_cast<unsigned char*>(
            MemoryManager::AllocAligned(c.size, c.alignment, "Tests/Memory", 5, true));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % c.alignment, 0u);
        for (size_t i = 0; i < c.size; ++i) ASSERT_EQ(block[i], 0);
        if (MemoryManager::FindPool(block) == nullptr) {
            EXPECT_TRUE(MemoryManager::IsOwnBlock(block));
            if (WordAt(block, -8) == 0x1234abcdu) {
                EXPECT_NE(WordAt(block, -4) & 0x80000000u, 0u);
            }
        }
        MemoryManager::Free(block);
        EXPECT_EQ(MemoryManager::Counters().heapBytes, before.heapBytes);
        EXPECT_EQ(MemoryManager::Counters().heapBlocks, before.heapBlocks);

        block = static_cast<unsigned char*>(MemoryManager::AllocAligned(c.size, c.alignment, "Tests/Memory", 6, false));
        std::memset(block, 0x5a, c.size);
        auto* moved = static_cast<unsigned char*>(Realloc(block, c.size + 50));
        ASSERT_NE(moved, nullptr);
        for (size_t i = 0; i < c.size; ++i) ASSERT_EQ(moved[i], 0x5a) << i;
        MemoryManager::Free(moved);
        EXPECT_EQ(MemoryManager::Counters().heapBlocks, before.heapBlocks);
    }
}

TEST_F(MemoryManagerTest, AlignedBlockShiftedIntoItsHeapBlockHasMarkerAndDistance) {
    // A 64-aligned request of 1000 bytes is a heap block (16-aligned); retry until it is shifted.
    std::vector<void*> unshifted;
    void* block = nullptr;
    for (int i = 0; i < 64 && !block; ++i) {
        void* candidate = MemoryManager::AllocAligned(1000, 64, "Tests/Memory", 7, false);
        if (!MemoryManager::IsOwnBlock(candidate) || WordAt(candidate, -8) != 0x1234abcdu)
            unshifted.push_back(candidate);
        else
            block = candidate;
    }
    ASSERT_NE(block, nullptr);
    uint32_t distance = WordAt(block, -4);
    EXPECT_NE(distance & 0x80000000u, 0u);
    const char* real = static_cast<char*>(block) - (distance & 0x7fffffffu);
    EXPECT_EQ(WordAt(real, -20), 0xdeadc0deu);
    EXPECT_EQ(WordAt(real, -16), 0xbaadb00bu);
    EXPECT_EQ(WordAt(real, -24), 1000u + 63u);
    MemoryManager::Free(block);
    for (void* p : unshifted) MemoryManager::Free(p);
}

TEST_F(MemoryManagerTest, CountersFollowHeapBlocksAndKeepThePeak) {
    MemoryCounters before = MemoryManager::Counters();
    void* a = Alloc(3000);
    void* b = Alloc(5000);
    void* element = Alloc(100);  // pool elements are not heap blocks (once the pool has a page)
    MemoryCounters during = MemoryManager::Counters();
    EXPECT_GE(during.heapBytes - before.heapBytes, 8000u);
    MemoryManager::Free(element);
    MemoryCounters withPage = MemoryManager::Counters();
    MemoryManager::Free(b);
    MemoryManager::Free(a);
    MemoryCounters after = MemoryManager::Counters();
    EXPECT_EQ(withPage.heapBytes - after.heapBytes, 8000u);
    EXPECT_EQ(withPage.heapBlocks - after.heapBlocks, 2);
    EXPECT_GE(after.peakBytes, withPage.heapBytes);
    EXPECT_GE(during.peakBytes, during.heapBytes);

    int64_t total = 0, free = 0, peak = 0;
    MemoryManager::GetStats(&total, &free, &peak);
    EXPECT_EQ(total + free, int64_t(after.heapBytes));
    EXPECT_EQ(free, BucketPools_FreeBytes() + RValuePool_FreeBytes());
    EXPECT_EQ(peak, int64_t(MemoryManager::Counters().peakBytes));
}

TEST_F(MemoryManagerTest, ReportStatsNamesItsFiguresAndPrintsThem) {
    void* keep = Alloc(50);  // at least one pool page, so every figure is non-zero
    struct Seen {
        std::vector<std::string> names;
        std::vector<int64_t> values;
    } seen;
    testing::internal::CaptureStderr();
    MemoryManager::ReportStats(
        [](void* user, const char* name, int64_t value) {
            static_cast<Seen*>(user)->names.push_back(name);
            static_cast<Seen*>(user)->values.push_back(value);
        },
        &seen, false);
    std::string printed = testing::internal::GetCapturedStderr();
    ASSERT_EQ(seen.names, (std::vector<std::string>{"totalUsed", "free", "peakUsage"}));
    char expected[512];
    auto mb = [](int64_t v) { return double(v) / (1024.0 * 1024.0); };
    std::snprintf(expected, sizeof expected,
                  "Total memory used = %lld (0x%08llx) bytes %.2fMB\n"
                  "Free memory = %lld (0x%08llx) bytes %.2fMB\n"
                  "Peak memory used = %lld (0x%08llx) bytes %.2fMB\n",
                  (long long)seen.values[0], (unsigned long long)seen.values[0], mb(seen.values[0]),
                  (long long)seen.values[1], (unsigned long long)seen.values[1], mb(seen.values[1]),
                  (long long)seen.values[2], (unsigned long long)seen.values[2], mb(seen.values[2]));
    EXPECT_EQ(printed, expected);

    testing::internal::CaptureStderr();
    MemoryManager::ReportStats(nullptr, nullptr, true);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    MemoryManager::Free(keep);
}

// Requests whose header would overflow the size give null through the out-of-memory path.
struct FailureLog {
    static inline std::string text;
    static inline int code = 0;
    static inline int calls = 0;
    static void Handler(const char* message, int c) {
        text = message;
        code = c;
        ++calls;
    }
};

class MemoryFailure : public MemoryManagerTest {
protected:
    void SetUp() override {
        MemoryManagerTest::SetUp();
        FailureLog::text.clear();
        FailureLog::calls = 0;
        previous_ = MemoryManager::SetOutOfMemoryHandler(&FailureLog::Handler);
    }
    void TearDown() override {
        MemoryManager::SetOutOfMemoryHandler(previous_);
        MemoryManager::SetMainThreadCheck(nullptr);
        MemoryManagerTest::TearDown();
    }

private:
    OutOfMemoryHandler previous_ = nullptr;
};

TEST_F(MemoryFailure, OversizedRequestsGiveNullAndReachTheHandler) {
    testing::internal::CaptureStderr();
    for (size_t size : {SIZE_MAX, SIZE_MAX - 31}) {
        SCOPED_TRACE(size);
        FailureLog::calls = 0;
        EXPECT_EQ(Alloc(size), nullptr);
        EXPECT_EQ(FailureLog::calls, 1);
        EXPECT_EQ(FailureLog::code, 1);
        EXPECT_EQ(FailureLog::text,
                  "Memory allocation failed: Attempting to allocate " + std::to_string(size) + " bytes\n");
    }
    // These paths give null without the handler.
    FailureLog::calls = 0;
    EXPECT_EQ(MemoryManager::AllocInternal(SIZE_MAX - 10, "Tests/Memory", 8, false), nullptr);
    EXPECT_EQ(MemoryManager::AllocAligned(SIZE_MAX - 40, 64, "Tests/Memory", 9, false), nullptr);
    EXPECT_EQ(FailureLog::calls, 0);
    EXPECT_EQ(MemoryManager::LibCalloc(SIZE_MAX / 2, 4), nullptr);  // the product would wrap
    EXPECT_EQ(FailureLog::calls, 0);
    // A failed reallocation leaves the old block.
    auto* block = static_cast<char*>(Alloc(600));
    std::strcpy(block, "kept");
    EXPECT_EQ(Realloc(block, SIZE_MAX - 5), nullptr);
    EXPECT_STREQ(block, "kept");
    MemoryManager::Free(block);
    testing::internal::GetCapturedStderr();
}

TEST_F(MemoryFailure, WithoutAHandlerFailureIsSilent) {
    MemoryManager::SetOutOfMemoryHandler(nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Alloc(SIZE_MAX), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// On the main thread a refused block is said and ends the game for want of memory (the runner's
// end takes std::bad_alloc), script errors suppressed or not: it was raised as a script error,
// which ended the game as a fault of its code (exit code 1) or was caught by a try of the game's.
TEST_F(MemoryFailure, TheDefaultHandlerSaysTheFailureAndThrowsBadAllocOnTheMainThread) {
    MemoryManager::SetOutOfMemoryHandler(&MemoryManager::DefaultOutOfMemory);
    for (const bool suppressed : {false, true}) {
        SCOPED_TRACE(suppressed ? "script errors suppressed" : "script errors raised");
        std::optional<ScriptErrorSuppressor> quiet;
        if (suppressed) quiet.emplace();
        testing::internal::CaptureStderr();
        bool threw = false;
        try {
            Alloc(SIZE_MAX);
        } catch (const std::bad_alloc&) {
            threw = true;
        } catch (const QZZVSException& e) {
            ADD_FAILURE() << "raised as a script error: " << e.Message();
        }
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(threw);
        EXPECT_NE(log.find("Memory allocation failed: Attempting to allocate 18446744073709551615 bytes\n"), std::string::npos);
    }
}

TEST_F(MemoryFailure, OffTheMainThreadFailureIsLoggedAndNeverThrows) {
    MemoryManager::SetOutOfMemoryHandler(&MemoryManager::DefaultOutOfMemory);
    testing::internal::CaptureStderr();
    void* result = reinterpret_cast<void*>(1);
    bool threw = false;
    std::thread worker([&] {
        try {
            result = Alloc(SIZE_MAX);
        } catch (...) {
            threw = true;
        }
    });
    worker.join();
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(threw);
    EXPECT_EQ(result, nullptr);
    EXPECT_NE(log.find("Memory allocation failed: Attempting to allocate 18446744073709551615 bytes\n"),
              std::string::npos);

    // The hook decides which thread is the main one.
    MemoryManager::SetOutOfMemoryHandler(&FailureLog::Handler);
    MemoryManager::SetMainThreadCheck([] { return false; });
    testing::internal::CaptureStderr();
    EXPECT_EQ(Alloc(SIZE_MAX), nullptr);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(FailureLog::calls, 0);
}

// A reader of outside bytes takes a failure as std::bad_alloc (MemoryThrowOnOutOfMemory) and says
// it in one line of its own: the manager prints nothing before it. Where nobody catches it (another
// handler, or the failure off the main thread) the manager's counters come first, as before.
TEST_F(MemoryFailure, AFailureAReaderCatchesIsSaidByTheReaderAlone) {
    const struct Case {
        const char* what;
        bool readerScope;
        bool mainThread;
        bool counters;  // the manager's report printed
    } cases[] = {
        {"in a reader's scope", true, true, false},
        {"in a reader's scope, off the main thread", true, false, true},
        {"under another handler", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryManager::SetMainThreadCheck(c.mainThread ? nullptr : +[] { return false; });
        void* kept = Alloc(100);  // so that the counters are not all zero
        testing::internal::CaptureStderr();
        bool threw = false;
        {
            std::optional<MemoryThrowOnOutOfMemory> scope;
            if (c.readerScope) scope.emplace();
            try {
                EXPECT_EQ(Alloc(SIZE_MAX), nullptr);
            } catch (const std::bad_alloc&) {
                threw = true;
            }
        }
        const std::string said = testing::internal::GetCapturedStderr();
        MemoryManager::Free(kept);
        EXPECT_EQ(threw, c.readerScope && c.mainThread);
        EXPECT_EQ(said.find("Peak memory used") != std::string::npos, c.counters) << said;
        if (threw) {
            EXPECT_EQ(said, "");
        }
    }
}

TEST_F(MemoryManagerTest, ForeignBlocksAreFreedByTheSystemHeap) {
    MemoryCounters before = MemoryManager::Counters();
    void* foreign = std::malloc(200);
    EXPECT_FALSE(MemoryManager::IsOwnBlock(foreign));
    EXPECT_EQ(MemoryManager::FindPool(foreign), nullptr);
    MemoryManager::Free(foreign);  // a sanitizer build reports a leak or a bad free otherwise
    MemoryManager::Free(nullptr);
    EXPECT_EQ(MemoryManager::Counters().heapBlocks, before.heapBlocks);
}

TEST_F(MemoryManagerTest, ReallocOfAForeignBlockStopsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    alignas(16) static char fake[64] = {};
    EXPECT_DEATH(Realloc(fake + 32, 100), "Why are we reallocing a block that we didn't alloc\\?!");
}

TEST_F(MemoryManagerTest, GlobalAndLibraryEntryPoints) {
    auto* object = static_cast<unsigned char*>(MemoryManager::GlobalNew(48));
    for (int i = 0; i < 48; ++i) ASSERT_EQ(object[i], 0);
    MemoryManager::GlobalDelete(object);
    EXPECT_EQ(MemoryManager::GlobalNew(0), nullptr);
    MemoryManager::GlobalDelete(MemoryManager::GlobalNew(7000, 0), 0);

    char* copy = MemoryManager::DuplicateString("json text");
    EXPECT_STREQ(copy, "json text");
    MemoryManager::LibFree(copy);
    auto* zeroed = static_cast<int*>(MemoryManager::LibCalloc(10, sizeof(int)));
    for (int i = 0; i < 10; ++i) ASSERT_EQ(zeroed[i], 0);
    zeroed[9] = 99;
    zeroed = static_cast<int*>(MemoryManager::LibRealloc(zeroed, 200 * sizeof(int)));
    EXPECT_EQ(zeroed[9], 99);
    EXPECT_EQ(zeroed[10], 0);
    MemoryManager::LibFree(zeroed);
    MemoryManager::LibFree(MemoryManager::LibMalloc(33));
}

TEST_F(MemoryManagerTest, StripeLockIsRecursiveAndExcludesOtherThreads) {
    void* block = Alloc(64);
    MemoryManager::LockBlock(block);
    MemoryManager::LockBlock(block);  // the same thread may take it again
    std::atomic<bool> taken{false};
    std::thread other([&] {
        MemoryManager::LockBlock(block);
        taken = true;
        MemoryManager::UnlockBlock(block);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(taken);
    MemoryManager::UnlockBlock(block);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(taken);  // still held once
    // Free and Realloc take the stripe again while the caller holds it.
    void* moved = Realloc(block, 200);
    MemoryManager::UnlockBlock(block);
    other.join();
    EXPECT_TRUE(taken);
    MemoryManager::Free(moved);
}

// Unregistered pools keep track of their own pages: a fresh one shows the page arithmetic.
// Pools never give pages back, so the ones made here stay reachable until the process ends.
template <typename Pool>
Pool* FreshPool() {
    static auto* kept = new std::vector<CBucketBase*>;
    auto* pool = new Pool();
    kept->push_back(pool);
    return pool;
}

TEST_F(MemoryManagerTest, PagesHoldPageSizeOverElementSizeLessOne) {
    using Small = CBucket<8, 0x20000, false>;
    Small* pool = FreshPool<Small>();
    std::vector<void*> blocks;
    for (int i = 0; i < 16383; ++i) blocks.push_back(pool->Alloc(false));
    EXPECT_EQ(pool->PageCount(), 1);
    EXPECT_EQ(pool->FreeCount(), 0);
    EXPECT_GT(blocks[0], blocks[1]);  // highest address first
    blocks.push_back(pool->Alloc(false));
    EXPECT_EQ(pool->PageCount(), 2);
    EXPECT_EQ(pool->FreeCount(), 16382);
    EXPECT_EQ(pool->UsedCount(), 16384);

    void* stranger = Alloc(8);
    EXPECT_FALSE(pool->FreeIfOwned(stranger));  // not in its pages
    MemoryManager::Free(stranger);
    for (void* b : blocks) EXPECT_TRUE(pool->FreeIfOwned(b));
    EXPECT_EQ(pool->UsedCount(), 0);
    pool->Validate();
}

TEST_F(MemoryManagerTest, PageElementsStartFilledWithTheMarkerByte) {
    using Mid = CBucket<64, 0x1000, false>;
    Mid* pool = FreshPool<Mid>();
    auto* element = static_cast<unsigned char*>(pool->Alloc(false));
    for (int i = 8; i < 64; ++i) ASSERT_EQ(element[i], 0x78) << i;  // past the link word
    auto* cleared = static_cast<unsigned char*>(pool->Alloc(true));
    for (int i = 0; i < 64; ++i) ASSERT_EQ(cleared[i], 0);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(element) % 64, 0u);
    pool->FreeIfOwned(element);
    pool->FreeIfOwned(cleared);
}

// Every page a pool adds is entered in a new page table (made whole before it is published, for
// the lookups that take no lock). A table the system refuses: the page goes back at once and the
// request that needed it is a heap block; the process aborted there.
TEST_F(MemoryManagerTest, APageWhoseTableCannotBeMadeGoesBackAndTheRequestTakesAHeapBlock) {
    const auto style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::vector<void*> blocks;
            void* fallback = nullptr;
            uint64_t heapBefore = 0;
            {
                // The table's sizes: a 24-byte header and two words a page, for 16 pages or more.
                test_support::RefusingHeap heap(
                    [](size_t bytes) { return bytes >= 24 + 16 * 16 && bytes < 64 * 1024 && (bytes - 24) % 16 == 0; });
                for (int32_t i = 0; i < (1 << 22) && !fallback; ++i) {
                    const uint64_t before = MemoryManager::Counters().heapBytes;
                    void* block = Alloc(8);
                    if (!block) std::_Exit(5);
                    blocks.push_back(block);
                    if (!MemoryManager::FindPool(block)) {
                        fallback = block;
                        heapBefore = before;
                    }
                }
                if (test_support::RefusingHeap::Refused() == 0) std::_Exit(2);
            }
            if (!fallback) std::_Exit(3);
            // Only the heap block's bytes were added: the page went back.
            const bool pageBack = MemoryManager::Counters().heapBytes == heapBefore + 8;
            const bool heapBlock = MemoryManager::HeapBlockSize(fallback) == 8;
            for (void* block : blocks) MemoryManager::Free(block);
            std::_Exit(pageBack && heapBlock ? 0 : 4);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST_F(MemoryManagerTest, ValueStackBlocksAre32KAligned) {
    ValueStackPool& stacks = BucketPools_ValueStackPool();
    void* block = stacks.Alloc(false);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 32768, 0u);
    EXPECT_EQ(stacks.GetElementSize(), 32768u);
    EXPECT_EQ(MemoryManager::FindPool(block), nullptr);  // not registered
    int64_t freeBefore = BucketPools_FreeBytes();
    EXPECT_TRUE(stacks.FreeIfOwned(block));
    EXPECT_EQ(BucketPools_FreeBytes() - freeBefore, 32768);
}

// Pages of the registered pools that serve the given sizes.
int32_t PoolPages(const size_t* sizes, size_t count) {
    int32_t pages = 0;
    std::vector<CBucketBase*> seen;
    for (size_t i = 0; i < count; ++i) {
        void* probe = Alloc(sizes[i]);
        CBucketBase* pool = MemoryManager::FindPool(probe);
        MemoryManager::Free(probe);
        if (pool && std::find(seen.begin(), seen.end(), pool) == seen.end()) {
            seen.push_back(pool);
            pages += pool->PageCount();
        }
    }
    return pages;
}

TEST_F(MemoryManagerTest, ConcurrentAllocAndFreeKeepTheBooks) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 3000;
    const size_t sizes[] = {8, 24, 100, 512, 700, 16384, 3000, 40};
    // every size of a class the threads reach, grown ones included
    const size_t classes[] = {8, 24, 40, 56, 100, 116, 512, 16384};
    int32_t pagesBefore = PoolPages(classes, std::size(classes));
    MemoryCounters before = MemoryManager::Counters();
    std::atomic<int> corrupt{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::vector<unsigned char*> held;
            for (int i = 0; i < kRounds; ++i) {
                size_t size = sizes[(i + t) % 8];
                auto* block = static_cast<unsigned char*>(Alloc(size));
                std::memset(block, t + 1, size);
                held.push_back(block);
                if (i % 3 == 2) {
                    unsigned char* grown = static_cast<unsigned char*>(Realloc(held.front(), size + 16));
                    if (grown[0] != t + 1) ++corrupt;
                    std::memset(grown, t + 1, size + 16);
                    held.front() = grown;
                }
                if (held.size() > 40) {
                    if (held.back()[0] != t + 1) ++corrupt;
                    MemoryManager::Free(held.back());
                    held.pop_back();
                    MemoryManager::Free(held.front());
                    held.erase(held.begin());
                }
            }
            for (unsigned char* block : held) MemoryManager::Free(block);
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(corrupt.load(), 0);
    MemoryCounters after = MemoryManager::Counters();
    // Every heap block is back except the pool pages added meanwhile.
    EXPECT_EQ(after.heapBlocks - before.heapBlocks, PoolPages(classes, std::size(classes)) - pagesBefore);
    int64_t total = 0, free = 0, peak = 0;
    MemoryManager::GetStats(&total, &free, &peak);
    EXPECT_EQ(total + free, int64_t(after.heapBytes));
}

}  // namespace memory_manager_test
