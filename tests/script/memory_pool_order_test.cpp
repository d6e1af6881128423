// The order a pool hands its elements out in and the bytes a new page's elements come with. The
// pool fills a new page's elements as it first hands them out and spills a full stash half at a
// time; both must give what a page pushed whole onto the free list and one lock per element would:
// one stack of free elements (the stash its top), the highest address of a new page first, and in
// an element never handed out before, the fill byte after a link to the element below it.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "runner/platform/sanitizers.h"
#include "runner/script/memory/bucket.h"
#include "runner/script/memory/memory.h"

namespace {

template <class Pool>
Pool* KeptPool() {
    // Pools never give pages back: the pool stays reachable until the process ends.
    static auto* kept = new std::vector<CBucketBase*>;
    auto* pool = new Pool();
    kept->push_back(pool);
    return pool;
}

// A page pushed whole onto the free list and a stack of stashed elements on top of it: what the
// pool must behave as.
class PoolModel {
public:
    PoolModel(uint32_t elementSize, int32_t perPage) : size_(elementSize), perPage_(perPage) {}

    // Enters a new page whose highest element is top (the first one a new page gives).
    void AddPage(char* top) {
        for (int32_t i = perPage_ - 1; i >= 0; --i) {
            char* element = top - size_t(i) * size_;
            freeList_.push_back(element);
            fresh_.insert(element);
        }
        lowest_.insert(top - size_t(perPage_ - 1) * size_);
    }
    bool NeedsPage() const { return freeList_.empty(); }
    bool StashEmpty() const { return stash_.empty(); }
    bool StashFull() const { return stash_.size() == 32; }
    int32_t FreeCount() const { return int32_t(freeList_.size() + stash_.size()); }

    void* Alloc() {
        void* element = Pop(freeList_);
        freshGiven_ = fresh_.erase(element) > 0;
        return element;
    }
    void* TakeStashed() {
        void* element = Pop(stash_);
        freshGiven_ = fresh_.erase(element) > 0;
        return element;
    }
    void Free(void* element) { PushFree(element); }
    void Stash(void* element) { stash_.push_back(element); }
    void Spill() {
        const size_t half = stash_.size() / 2;
        for (size_t i = 0; i < half; ++i) PushFree(stash_[i]);
        stash_.erase(stash_.begin(), stash_.begin() + ptrdiff_t(half));
    }
    void Flush() {
        for (void* element : stash_) PushFree(element);
        stash_.clear();
    }
    // Those refilled that were never handed out stay fresh until a holder takes them.
    void Refill() {
        std::vector<void*> taken;
        while (taken.size() < 16 && !freeList_.empty()) taken.push_back(Pop(freeList_));
        stash_.assign(taken.rbegin(), taken.rend());
    }

    // Checks an element given without clearing: one never handed out holds its link and the fill.
    void ExpectFreshBytes(void* given) const {
        if (!freshGiven_) return;
        auto* bytes = static_cast<unsigned char*>(given);
        void* link;
        std::memcpy(&link, bytes, sizeof link);
        void* below = lowest_.count(static_cast<char*>(given)) ? nullptr : static_cast<char*>(given) - size_;
        EXPECT_EQ(link, below);
        for (uint32_t i = sizeof(void*); i < size_; ++i) ASSERT_EQ(bytes[i], 0x78) << i;
    }

private:
    static void* Pop(std::vector<void*>& from) {
        void* element = from.back();
        from.pop_back();
        return element;
    }
    void PushFree(void* element) {
        fresh_.erase(element);  // its link word is rewritten
        freeList_.push_back(element);
    }

    uint32_t size_;
    int32_t perPage_;
    std::vector<void*> freeList_;
    std::vector<void*> stash_;
    std::set<char*> lowest_;
    std::set<void*> fresh_;
    bool freshGiven_ = false;  // whether the element last handed out was never handed out before
};

// Runs a random mix of every way in and out of the pool against the model.
template <uint32_t Size, uint32_t PageSize>
void RunMix(uint32_t seed) {
    using Pool = CBucket<Size, PageSize, false>;
    constexpr int32_t kPerPage = int32_t(PageSize / Size) - 1;
    SCOPED_TRACE(testing::Message() << Size << "-byte elements, seed " << seed);
    Pool* pool = KeptPool<Pool>();
    PoolModel model(Size, kPerPage);
    std::mt19937 random(seed);
    std::vector<void*> held;
    const std::vector<unsigned char> written(Size, 0xc5);

    auto take = [&](void* given, bool clear) {
        if (clear) {
            const std::vector<unsigned char> zeros(Size, 0);
            ASSERT_EQ(std::memcmp(given, zeros.data(), Size), 0);
        } else {
            model.ExpectFreshBytes(given);
        }
        std::memset(given, 0xc5, Size);  // a holder writes all of it
        held.push_back(given);
    };
    auto giveBack = [&]() -> void* {
        std::uniform_int_distribution<size_t> pick(0, held.size() - 1);
        const size_t at = pick(random);
        void* element = held[at];
        held[at] = held.back();
        held.pop_back();
        // Nothing the pool did meanwhile (a fill above all) may have written into it.
        EXPECT_EQ(std::memcmp(element, written.data(), Size), 0);
        return element;
    };

    for (int step = 0; step < 8000; ++step) {
        SCOPED_TRACE(step);
        // Held elements grow by a page or more and shrink back a little, by turns, so pages are
        // added mid-run.
        const bool growing = step % 4000 < 3000;
        const int op = int(random() % 8);
        const bool clear = random() % 3 == 0;
        const bool stashAlloc = growing ? op <= 3 : op == 0;
        const bool otherAlloc = growing ? op == 4 : op == 1;
        const bool otherFree = growing ? op == 5 : op == 2;
        if (stashAlloc || (held.empty() && !otherAlloc)) {
            // An allocation on the stash thread: stash, else a refill, else the locked path.
            if (!model.StashEmpty()) {
                void* expected = model.TakeStashed();
                void* given = pool->TakeStashed(clear);
                ASSERT_EQ(given, expected);
                take(given, clear);
                continue;
            }
            if (model.NeedsPage()) {
                // The pool adds a page; its first element says where the page lies.
                void* given = pool->Alloc(clear);
                ASSERT_NE(given, nullptr);
                model.AddPage(static_cast<char*>(given));
                ASSERT_EQ(model.Alloc(), given);
                take(given, clear);
                continue;
            }
            model.Refill();
            ASSERT_TRUE(pool->RefillStash());
            void* expected = model.TakeStashed();
            void* given = pool->TakeStashed(clear);
            ASSERT_EQ(given, expected);
            take(given, clear);
            continue;
        }
        if (otherAlloc && !model.NeedsPage()) {
            // Another thread's allocation: the free list under the lock.
            void* expected = model.Alloc();
            void* given = pool->Alloc(clear);
            ASSERT_EQ(given, expected);
            take(given, clear);
            continue;
        }
        if (held.empty()) continue;
        void* element = giveBack();
        if (otherFree) {
            // Another thread's free.
            model.Free(element);
            ASSERT_TRUE(pool->FreeIfOwned(element));
        } else {
            // The stash thread's free: a full stash spills its older half first.
            if (model.StashFull()) {
                ASSERT_FALSE(pool->Stash(element));
                model.Spill();
                pool->SpillStash();
            }
            model.Stash(element);
            ASSERT_TRUE(pool->Stash(element));
        }
        if (op == 7 && step % 7 == 0) {
            model.Flush();
            pool->FlushStash();
        }
        ASSERT_EQ(pool->FreeCount(), model.FreeCount());
        ASSERT_EQ(pool->UsedCount(), int32_t(held.size()));
        if (step % 211 == 0) pool->Validate();
    }
    model.Flush();
    pool->FlushStash();
    for (void* element : held) pool->FreeIfOwned(element);
    EXPECT_EQ(pool->UsedCount(), 0);
    pool->Validate();
}

TEST(MemoryPoolOrder, EveryPathGivesTheOrderAndBytesOfAWholePage) {
    // Sizes whose pages hold one fill stretch or many, and whose first element sits right after
    // the page header or an element further on.
    RunMix<8, 0x1000>(1);
    RunMix<16, 0x8000>(2);
    RunMix<32, 0x2000>(3);
    RunMix<64, 0x4000>(4);
    RunMix<512, 0x8000>(5);
    RunMix<16384, 0x40000>(6);
}

TEST(MemoryPoolOrder, AFreshPageGivesEveryElementHighestFirstWithItsBytes) {
    // Taken one after another without clearing, as one page's worth and one more.
    using Pool = CBucket<32, 0x10000, false>;
    constexpr int32_t kPerPage = 0x10000 / 32 - 1;
    Pool* pool = KeptPool<Pool>();
    auto* top = static_cast<char*>(pool->Alloc(false));
    for (int32_t i = 1; i < kPerPage; ++i) {
        SCOPED_TRACE(i);
        auto* element = static_cast<unsigned char*>(pool->Alloc(false));
        ASSERT_EQ(reinterpret_cast<char*>(element), top - 32 * i);
        void* link;
        std::memcpy(&link, element, sizeof link);
        ASSERT_EQ(link, i == kPerPage - 1 ? nullptr : static_cast<void*>(element - 32));
        for (int b = 8; b < 32; ++b) ASSERT_EQ(element[b], 0x78) << b;
    }
    EXPECT_EQ(pool->FreeCount(), 0);
    EXPECT_EQ(pool->PageCount(), 1);
    EXPECT_NE(pool->Alloc(false), nullptr);
    EXPECT_EQ(pool->PageCount(), 2);
    EXPECT_EQ(pool->FreeCount(), kPerPage - 1);
    pool->Validate();
}

#if !RUNNER_ADDRESS_SANITIZER()
TEST(MemoryPoolOrder, AddingAPageDoesNotWriteItsElements) {
    // A 2 MB page written whole at once faults in about 512 memory pages inside one allocation;
    // filled as its elements go out, only the pages around its ends are touched.
    using Big = CBucket<512, 0x200000, false>;
    Big* pool = KeptPool<Big>();
    rusage before{}, after{};
    getrusage(RUSAGE_THREAD, &before);
    void* element = pool->Alloc(false);
    getrusage(RUSAGE_THREAD, &after);
    ASSERT_NE(element, nullptr);
    EXPECT_LT(after.ru_minflt - before.ru_minflt, 64);
    pool->FreeIfOwned(element);
}
#endif

}  // namespace
