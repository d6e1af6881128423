// What a block can hold, as growing storage asks it, and pool lookups that run while other
// threads add pages to the lookup table.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include "runner/script/memory/bucket.h"
#include "runner/script/memory/memory.h"

namespace {

void* Alloc(size_t n) { return MemoryManager::Alloc(n, "Tests/Memory", 1, false); }

class MemoryBlockSizeTest : public ::testing::Test {
protected:
    void SetUp() override { poolsWere_ = MemoryManager::SetPoolsEnabled(true); }
    void TearDown() override { MemoryManager::SetPoolsEnabled(poolsWere_); }

private:
    bool poolsWere_ = false;
};

TEST_F(MemoryBlockSizeTest, PoolElementsHoldTheirClassAndHeapBlocksTheirSize) {
    struct Case {
        size_t request;
        size_t holds;
    };
    const Case cases[] = {{1, 8},     {9, 16},        {33, 64},       {300, 512},
                          {513, 513}, {16384, 16384}, {16385, 16385}, {100000, 100000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        void* block = Alloc(c.request);
        EXPECT_EQ(MemoryManager::BlockSize(block), c.holds);
        MemoryManager::Free(block);
    }
}

TEST_F(MemoryBlockSizeTest, AnswersStayRightWhateverBlockWasAskedBefore) {
    // The answer for a block of the page asked about last is remembered; asking in every order,
    // pool elements of every class, heap blocks and pages' first and last elements between them,
    // must give each block its own size.
    struct Case {
        size_t request;
        size_t holds;
    };
    const Case cases[] = {{8, 8},      {16, 16},   {32, 32},   {64, 64},       {128, 128},
                          {256, 256},  {512, 512}, {600, 600}, {16384, 16384}, {20000, 20000}};
    std::vector<void*> blocks;
    std::vector<size_t> holds;
    for (int round = 0; round < 3; ++round) {
        for (const Case& c : cases) {
            blocks.push_back(Alloc(c.request));
            holds.push_back(c.holds);
        }
    }
    // A page's ends: its lowest element is the last of a run taken from a new page, its highest
    // the first; so long a run fills the 8-byte pool's current page whatever is already taken.
    for (int i = 0; i < 16384; ++i) {
        blocks.push_back(Alloc(8));
        holds.push_back(8);
    }
    const size_t n = blocks.size();
    for (size_t stride : {size_t(1), size_t(7), size_t(13), n - 1}) {
        SCOPED_TRACE(stride);
        for (size_t k = 0, i = 0; k < n; ++k, i = (i + stride) % n) {
            ASSERT_EQ(MemoryManager::BlockSize(blocks[i]), holds[i]) << i;
            // Any address inside a pool element lies in its page.
            if (holds[i] <= 512 || holds[i] == 16384) {
                ASSERT_EQ(MemoryManager::BlockSize(static_cast<char*>(blocks[i]) + holds[i] - 1), holds[i]) << i;
            }
        }
    }
    for (void* block : blocks) MemoryManager::Free(block);
}

TEST_F(MemoryBlockSizeTest, AlignedForeignAndNullBlocks) {
    // An aligned block holds what lies between it and the end of the heap block it was cut from.
    void* aligned = MemoryManager::AllocAligned(1000, 256, "Tests/Memory", 3, false);
    EXPECT_GE(MemoryManager::BlockSize(aligned), 1000u);
    EXPECT_LE(MemoryManager::BlockSize(aligned), 1000u + 255u);
    MemoryManager::Free(aligned);

    void* foreign = std::malloc(64);  // made by the system heap directly
    EXPECT_EQ(MemoryManager::BlockSize(foreign), 0u);
    MemoryManager::Free(foreign);

    EXPECT_EQ(MemoryManager::BlockSize(nullptr), 0u);
}

TEST_F(MemoryBlockSizeTest, LookupsStayRightWhilePagesAreAdded) {
    // One thread keeps a pool adding pages (each addition publishes a new lookup table) while the
    // others allocate, look their blocks up and free them.
    constexpr int kGrowerBlocks = 40000;  // about ten pages of the 128-byte pool
    constexpr int kLookers = 3;
    std::atomic<bool> growing{true};
    std::atomic<int> wrong{0};
    std::vector<void*> grown;
    grown.reserve(kGrowerBlocks);
    std::thread grower([&] {
        for (int i = 0; i < kGrowerBlocks; ++i) grown.push_back(Alloc(128));
        growing = false;
    });
    std::vector<std::thread> lookers;
    for (int t = 0; t < kLookers; ++t) {
        lookers.emplace_back([&] {
            do {
                for (size_t size : {16u, 48u, 128u, 400u}) {
                    void* block = Alloc(size);
                    CBucketBase* pool = MemoryManager::FindPool(block);
                    if (!pool || pool->GetElementSize() < size || MemoryManager::BlockSize(block) < size) ++wrong;
                    MemoryManager::Free(block);
                }
            } while (growing);
        });
    }
    grower.join();
    for (std::thread& t : lookers) t.join();
    EXPECT_EQ(wrong.load(), 0);
    for (void* block : grown) {
        CBucketBase* pool = MemoryManager::FindPool(block);
        ASSERT_NE(pool, nullptr);
        EXPECT_EQ(pool->GetElementSize(), 128u);
        MemoryManager::Free(block);
    }
}

}  // namespace
