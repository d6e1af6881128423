// The pools' stash of freed elements, which the thread that turned the pools on uses without
// locks: stashed elements count as free, come back last-in first-out also once flushed onto the
// free list, and blocks passed between that thread and others keep the books straight.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "runner/script/memory/bucket.h"
#include "runner/script/memory/memory.h"

namespace {

TEST(MemoryStash, StashedElementsCountAsFreeAndComeBackLastInFirst) {
    using Small = CBucket<32, 0x1000, false>;
    // Pools never give pages back: the pool stays reachable until the process ends.
    static auto* kept = new std::vector<CBucketBase*>;
    auto* pool = new Small();
    kept->push_back(pool);
    void* a = pool->Alloc(false);
    void* b = pool->Alloc(false);
    const int32_t freeBefore = pool->FreeCount();
    const int32_t usedBefore = pool->UsedCount();
    std::memset(b, 0xab, 32);

    EXPECT_TRUE(pool->Stash(a));
    EXPECT_TRUE(pool->Stash(b));
    EXPECT_EQ(pool->FreeCount(), freeBefore + 2);
    EXPECT_EQ(pool->UsedCount(), usedBefore - 2);
    pool->Validate();  // the free list itself is untouched

    auto* again = static_cast<unsigned char*>(pool->TakeStashed(true));
    ASSERT_EQ(again, b);
    for (int i = 0; i < 32; ++i) ASSERT_EQ(again[i], 0) << i;
    EXPECT_EQ(pool->FreeCount(), freeBefore + 1);

    EXPECT_TRUE(pool->Stash(b));
    pool->FlushStash();
    EXPECT_EQ(pool->FreeCount(), freeBefore + 2);
    EXPECT_EQ(pool->UsedCount(), usedBefore - 2);
    pool->Validate();
    EXPECT_EQ(pool->TakeStashed(false), nullptr);
    EXPECT_EQ(pool->Alloc(false), b);  // the last freed is still the next given
    EXPECT_EQ(pool->Alloc(false), a);

    // A full stash refuses: the caller frees through the lock instead.
    std::vector<void*> blocks;
    while (pool->Stash(blocks.emplace_back(pool->Alloc(false)))) {
    }
    EXPECT_GT(blocks.size(), 1u);
    EXPECT_TRUE(pool->FreeIfOwned(blocks.back()));
    blocks.pop_back();
    pool->FlushStash();
    EXPECT_EQ(pool->UsedCount(), 2);  // a and b
    pool->FreeIfOwned(a);
    pool->FreeIfOwned(b);
    EXPECT_EQ(pool->UsedCount(), 0);
    pool->Validate();
}

// Blocks made on worker threads are freed on this thread (the one that turned the pools on) and
// the other way round, while both sides also allocate and free on their own.
TEST(MemoryStash, BlocksPassedBetweenThreadsKeepTheBooks) {
    const bool poolsWere = MemoryManager::SetPoolsEnabled(true);
    constexpr int kWorkers = 2;
    constexpr int kRounds = 4000;
    const size_t sizes[] = {24, 40, 100};
    auto alloc = [](size_t n) { return static_cast<unsigned char*>(MemoryManager::Alloc(n, "Tests/Stash", 1, false)); };

    std::vector<CBucketBase*> pools;
    std::vector<int32_t> usedBefore;
    for (size_t size : sizes) {
        void* probe = alloc(size);
        pools.push_back(MemoryManager::FindPool(probe));
        MemoryManager::Free(probe);
        ASSERT_NE(pools.back(), nullptr);
        usedBefore.push_back(pools.back()->UsedCount());
    }

    std::mutex lock;
    std::vector<unsigned char*> toMain, toWorkers;
    std::atomic<int> corrupt{0};
    std::atomic<int> running{kWorkers};
    auto check = [&](const unsigned char* block, size_t size, unsigned char fill) {
        for (size_t i = 0; i < size; ++i) {
            if (block[i] != fill) {
                ++corrupt;
                return;
            }
        }
    };
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&, w] {
            for (int i = 0; i < kRounds; ++i) {
                size_t size = sizes[(i + w) % 3];
                unsigned char* mine = alloc(size);
                std::memset(mine, 0x11, size);
                unsigned char* passed = alloc(size);
                std::memset(passed, 0x22, size);
                unsigned char* back = nullptr;
                {
                    std::lock_guard<std::mutex> hold(lock);
                    toMain.push_back(passed);
                    if (!toWorkers.empty()) {
                        back = toWorkers.back();
                        toWorkers.pop_back();
                    }
                }
                check(mine, size, 0x11);
                MemoryManager::Free(mine);
                if (back) {
                    check(back, 24, 0x33);
                    MemoryManager::Free(back);
                }
            }
            --running;
        });
    }
    for (int i = 0; running.load() > 0 || i < 100; ++i) {
        unsigned char* own = alloc(sizes[i % 3]);
        std::memset(own, 0x44, sizes[i % 3]);
        unsigned char* passed = alloc(24);
        std::memset(passed, 0x33, 24);
        std::vector<unsigned char*> received;
        {
            std::lock_guard<std::mutex> hold(lock);
            received.swap(toMain);
            toWorkers.push_back(passed);
        }
        for (unsigned char* block : received) {
            check(block, 24, 0x22);  // every size passed is at least 24 bytes
            MemoryManager::Free(block);
        }
        check(own, sizes[i % 3], 0x44);
        MemoryManager::Free(own);
    }
    for (std::thread& t : workers) t.join();
    for (unsigned char* block : toMain) MemoryManager::Free(block);
    for (unsigned char* block : toWorkers) MemoryManager::Free(block);

    EXPECT_EQ(corrupt.load(), 0);
    for (size_t i = 0; i < pools.size(); ++i) {
        SCOPED_TRACE(sizes[i]);
        EXPECT_EQ(pools[i]->UsedCount(), usedBefore[i]);
        pools[i]->Validate();
    }
    int64_t total = 0, free = 0, peak = 0;
    MemoryManager::GetStats(&total, &free, &peak);
    EXPECT_EQ(total + free, int64_t(MemoryManager::Counters().heapBytes));
    MemoryManager::SetPoolsEnabled(poolsWere);
}

}  // namespace
