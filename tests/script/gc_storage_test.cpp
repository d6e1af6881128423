// Storage the collector grows and passes between threads: large blocks grown through the system
// heap keep their bytes and books, growth left uncleared keeps the old bytes, and a stash refilled
// in one go gives the free list's elements in the list's order.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runner/script/memory/bucket.h"
#include "runner/script/memory/memory.h"

namespace {

unsigned char Pattern(size_t i) { return static_cast<unsigned char>(i * 13 + 7); }

TEST(GCStorage, LargeBlocksKeepTheirBytesHeaderAndBooksAcrossGrowth) {
    MemoryManager::Init();
    struct Case {
        size_t from, to;
        bool clear;
    };
    // Growing and shrinking above the size where the system heap moves the pages.
    const Case cases[] = {{300 << 10, 900 << 10, true}, {900 << 10, 400 << 10, true}, {300 << 10, 700 << 10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << (c.clear ? "" : " uncleared"));
        auto* block = static_cast<unsigned char*>(MemoryManager::Alloc(c.from, "Tests/Storage", 1, false));
        ASSERT_NE(block, nullptr);
        for (size_t i = 0; i < c.from; ++i) block[i] = Pattern(i);
        const MemoryCounters before = MemoryManager::Counters();

        auto* grown = static_cast<unsigned char*>(
            c.clear ? MemoryManager::Realloc(block, c.to, "Tests/Storage", 2)
                    : MemoryManager::ReallocUncleared(block, c.to, "Tests/Storage", 2));
        ASSERT_NE(grown, nullptr);
        for (size_t i = 0; i < std::min(c.from, c.to); ++i) ASSERT_EQ(grown[i], Pattern(i)) << i;
        if (c.clear) {
            for (size_t i = c.from; i < c.to; ++i) ASSERT_EQ(grown[i], 0) << i;
        }
        EXPECT_EQ(MemoryManager::HeapBlockSize(grown), c.to);
        EXPECT_EQ(MemoryManager::BlockSize(grown), c.to);
        const MemoryCounters after = MemoryManager::Counters();
        EXPECT_EQ(after.heapBytes, before.heapBytes - c.from + c.to);
        EXPECT_EQ(after.heapBlocks, before.heapBlocks);

        MemoryManager::Free(grown);
        EXPECT_EQ(MemoryManager::Counters().heapBlocks, before.heapBlocks - 1);
    }
}

TEST(GCStorage, RefilledStashGivesTheFreeListsElementsInItsOrder) {
    using Small = CBucket<32, 0x1000, false>;
    // Pools never give pages back: the pool stays reachable until the process ends.
    static auto* kept = new std::vector<CBucketBase*>;
    auto* pool = new Small();
    kept->push_back(pool);
    std::vector<void*> blocks;
    for (int i = 0; i < 40; ++i) blocks.push_back(pool->Alloc(false));
    for (void* block : blocks) pool->FreeIfOwned(block);  // the last freed heads the list
    const int32_t freeBefore = pool->FreeCount();
    const int32_t usedBefore = pool->UsedCount();

    ASSERT_TRUE(pool->RefillStash());
    EXPECT_EQ(pool->FreeCount(), freeBefore);  // stashed elements count as free
    EXPECT_EQ(pool->UsedCount(), usedBefore);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(pool->TakeStashed(false), blocks[blocks.size() - 1 - size_t(i)]) << i;
    EXPECT_EQ(pool->TakeStashed(false), nullptr);  // half the stash at a time
    EXPECT_EQ(pool->UsedCount(), usedBefore + 16);
    EXPECT_EQ(pool->Alloc(false), blocks[blocks.size() - 17]);  // the list goes on where the stash left it

    // An empty free list gets a page.
    Small* fresh = new Small();
    kept->push_back(fresh);
    ASSERT_TRUE(fresh->RefillStash());
    EXPECT_EQ(fresh->PageCount(), 1);
    EXPECT_NE(fresh->TakeStashed(true), nullptr);
    fresh->Validate();
    pool->Validate();
}

}  // namespace
