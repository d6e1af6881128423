// The threaded sweep: the "GC Thread" frees dead objects' contents, the main thread finishes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/script/gc_fixture.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue_pool.h"

namespace {

using GCThread = ThreadedGCFixture;

TEST_F(GCThread, MemoryComesBackOnlyWithTheNextFinishSweep) {
    QZObjectBase* dead = NewStruct();
    RValue text;
    RValue_InitString(&text, "held by the test too");
    Store(dead, "text", text);
    RefString* record = text.str;
    ASSERT_EQ(record->count.load(), 2);
    int64_t freeCells = RValuePool_FreeListCount();
    int64_t live = GC_LiveObjectCount();

    GC_Collect(0);
    EXPECT_EQ(GC_LiveObjectCount(), live - 1);  // out of the table at once
    GC_WaitForThread();                              // the thread has freed its contents
    EXPECT_EQ(record->count.load(), 2);              // but strings are released on the main thread
    EXPECT_NE(QZObjectBase::ReuseListHead(OBJECT_KIND_STRUCT), dead);
    EXPECT_EQ(RValuePool_FreeListCount(), freeCells);

    GC_Collect(0);  // the next collection finishes the previous sweep first
    EXPECT_EQ(record->count.load(), 1);
    EXPECT_EQ(QZObjectBase::ReuseListHead(OBJECT_KIND_STRUCT), dead);
    EXPECT_EQ(RValuePool_FreeListCount(), freeCells + 1);
    text.Free();
}

TEST_F(GCThread, CollectFullWaitsForTheThreadAndFinishes) {
    QZObjectBase* dead = NewStruct(4);
    CWeakRef* probe = Probe(dead);
    GC_CollectFull();
    EXPECT_FALSE(Alive(probe));
    EXPECT_FALSE(GC_BatchPending());
    for (const GCBatch& batch : g_GC.batches) EXPECT_EQ(batch.releaseList.pendingCount, 0);
    EXPECT_EQ(QZObjectBase::ReuseListHead(OBJECT_KIND_STRUCT), dead);
}

TEST_F(GCThread, TurningTheThreadedSweepOffFinishesWhatTheThreadHeld) {
    RValue array = NewArray(1);
    RValue text;
    RValue_InitString(&text, "element");
    StoreElement(array, 0, text);
    RefString* record = text.str;
    array.Free();
    GC_Collect(0);  // the holder goes to the thread
    GC_SetThreadedSweep(false);
    GC_Collect(0);  // finishes the batch, deletes its holder on this thread
    EXPECT_EQ(record->count.load(), 1);
    for (const GCBatch& batch : g_GC.batches) EXPECT_EQ(batch.releaseList.holderCount, 0);
    text.Free();
}

TEST_F(GCThread, PlainRecordsWithNothingToReleaseSkipTheThread) {
    QZObjectBase* dead = NewStruct();
    RValue number;
    number.InitReal(2.5);
    Store(dead, "x", number);
    Store(dead, "global", global);
    int64_t freeCells = RValuePool_FreeListCount();
    int32_t posted = g_GC.posted.load();

    GC_Collect(0);
    EXPECT_EQ(g_GC.posted.load(), posted);  // nothing for the thread
    EXPECT_EQ(QZObjectBase::ReuseListHead(OBJECT_KIND_STRUCT), dead);
    EXPECT_EQ(RValuePool_FreeListCount(), freeCells);  // its cells are still its own

    QZObjectBase* reused = NewStruct();
    ASSERT_EQ(reused, dead);
    EXPECT_EQ(reused->FindVariable(Id("x")), nullptr);
    EXPECT_EQ(reused->FindVariable(Id("global")), nullptr);
    EXPECT_EQ(reused->prototype, nullptr);
    EXPECT_EQ(reused->flags, uint32_t(OBJECT_EXTENSIBLE));
    EXPECT_EQ(RValuePool_FreeListCount(), freeCells + 2);  // given back as it was taken
}

// A record swept with its variables in place gives its cells back when it is taken again: each
// cell once (a cell handed out twice would be shared by two members), and a string's cell only
// after the string was released.
TEST_F(GCThread, RecordsTakenAgainGiveBackEachOfTheirCellsOnce) {
    struct Case {
        const char* name;
        int32_t members;  // x0, x1, ...: numbers, then a bool, the global struct, undefined
        bool withString;  // one more member holding a string: emptied by the thread instead
    };
    const Case cases[] = {
        {"no members", 0, false},  {"one number", 1, false},    {"number, bool, object", 3, false},
        {"a full small map", 4, false}, {"numbers and a string", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QZObjectBase* dead = NewStruct();
        for (int32_t i = 0; i < c.members; ++i) {
            const std::string name = "x" + std::to_string(i);
            RValue v;
            if (i == 1) v.InitBool(true);
            else if (i == 2) v.InitObject(global);
            else if (i == 3) v.InitUndefined();
            else v.InitReal(i + 0.5);
            Store(dead, name, v);
        }
        RValue text;
        text.InitUndefined();
        RefString* record = nullptr;
        if (c.withString) {
            RValue_InitString(&text, "held by the test too");
            Store(dead, "text", text);
            record = text.str;
        }
        const int32_t cells = c.members + (c.withString ? 1 : 0);
        std::vector<RValue*> own;
        for (int32_t i = 0; i < c.members; ++i) own.push_back(dead->FindVariable(Id("x" + std::to_string(i))));
        if (c.withString) own.push_back(dead->FindVariable(Id("text")));

        GC_Collect(0);
        GC_WaitForThread();
        GC_FinishSweep();  // a record the thread emptied comes back here
        ASSERT_EQ(QZObjectBase::ReuseListHead(OBJECT_KIND_STRUCT), dead);
        if (record) {
            EXPECT_EQ(record->count.load(), 1);
        }
        const int64_t freeCells = RValuePool_FreeListCount();
        QZObjectBase* reused = NewStruct();
        ASSERT_EQ(reused, dead);
        EXPECT_EQ(RValuePool_FreeListCount(), freeCells + (c.withString ? 0 : cells));
        for (int32_t i = 0; i < c.members; ++i) EXPECT_EQ(reused->FindVariable(Id("x" + std::to_string(i))), nullptr);

        // The cells come out again one per member, each distinct and holding its own value: the
        // record's own cells first (the pool hands out the last given back first).
        QZObjectBase* other = NewStruct();
        std::vector<RValue*> taken;
        for (int32_t i = 0; i < cells + 2; ++i) {
            QZObjectBase* owner = i % 2 ? other : reused;
            RValue v;
            v.InitReal(100.0 + i);
            Store(owner, "y" + std::to_string(i), v);
            taken.push_back(owner->FindVariable(Id("y" + std::to_string(i))));
        }
        for (size_t i = 0; i < taken.size(); ++i) {
            ASSERT_NE(taken[i], nullptr);
            EXPECT_EQ(taken[i]->AsReal(), 100.0 + double(i));
            for (size_t j = 0; j < i; ++j) EXPECT_NE(taken[i], taken[j]);
        }
        std::vector<RValue*> first(taken.begin(), taken.begin() + cells);
        std::sort(first.begin(), first.end());
        std::sort(own.begin(), own.end());
        EXPECT_EQ(first, own);
        // Kept, so that the next case's dead record is the only one the collections free.
        Store(global, std::string("kept ") + c.name, reused);
        Store(global, std::string("other ") + c.name, other);
        text.Free();
    }
}

// A dead struct holds a dead array of numbers: the array needs nothing from the thread, but the
// struct's release of it runs only when the batch is finished, so the holder is not made into a
// new array before that.
TEST_F(GCThread, ArrayHoldersWithNothingToReleaseWaitForTheirBatch) {
    for (bool threaded : {true, false}) {
        SCOPED_TRACE(threaded ? "threaded" : "at once");
        GC_SetThreadedSweep(threaded);
        QZObjectBase* owner = NewStruct();
        RValue numbers = NewArray(3);
        Store(owner, "numbers", numbers);
        GCArrayThing* holder = numbers.arr->holder;
        numbers.Free();

        GC_Collect(0);
        RValue early = NewArray();
        if (threaded) {
            EXPECT_NE(early.arr->holder, holder);
        }
        early.Free();
        FinishThreadedSweep();
        RValue later = NewArray();
        if (MemoryManager::PoolsEnabled()) {
            EXPECT_EQ(later.arr->holder, holder);
        }
        EXPECT_EQ(later.arr->count, g_CopyOnWriteEnabled ? 1 : 0);
        EXPECT_EQ(later.arr->length, 0);
        later.Free();
        GC_CollectFull();
    }
}

// Many frames of incremental collections while the thread frees earlier batches: strings,
// arrays in arrays and structs die in every batch (ThreadSanitizer watches the hand-over).
TEST_F(GCThread, IncrementalCollectionsAlongsideTheThread) {
    std::mt19937 random(7);
    int32_t batches = g_GC.posted.load();
    clock.SetStep(3);  // time moves, so budgets run out
    GC_SetTargetFrameTime(50);
    constexpr int kRoots = 16;
    for (int frame = 0; frame < 400; ++frame) {
        for (int i = 0; i < 40; ++i) {
            QZObjectBase* s = NewStruct();
            RValue text;
            RValue_InitString(&text, "frame text");
            Store(s, "text", text);
            text.Free();
            RValue list = NewArray(2);
            RValue inner = NewArray(1);
            StoreElement(inner, 0, list);
            StoreElement(list, 0, inner);
            StoreElement(list, 1, s);
            Store(s, "list", list);
            RValue v;
            v.InitObject(s);
            int slot = int(random() % kRoots);
            Store(global, "root" + std::to_string(slot), v);
            list.Free();
            inner.Free();
        }
        GC_Collect(-1);
    }
    EXPECT_GE(g_GC.posted.load() - batches, 2);  // the thread took several batches
    GC_CollectFull();
    GC_CollectFull();
    for (int i = 0; i < kRoots; ++i) Drop(global, "root" + std::to_string(i));
    GC_CollectFull();
    GC_CollectFull();
    // The global struct and the container are all that is left.
    EXPECT_EQ(GC_LiveObjectCount(), 2);
}

}  // namespace
