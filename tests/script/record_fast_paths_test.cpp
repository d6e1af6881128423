// The short cuts of making, filling and freeing records and arrays: a member found or added with
// one look at its home entry, the walks that give a freed record's cells back, and the storage a
// recycled array holder brings to its next array. Each must answer as the general path does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "runner/script/value/gc.h"
#include "runner/script/value/gc_internal.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/object_container.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/rvalue_pool.h"
#include "runner/script/value/variable_map.h"

namespace {

class RecordFastPaths : public ::testing::Test {
protected:
    void SetUp() override {
        container_ = new GCObjectContainer();
        GC_SetGlobalContainer(container_);
    }
    void TearDown() override { GC_FreeAllObjects(); }
    static QZObjectBase* Struct() { return QZObjectBase::Alloc(0, VALUE_UNDEFINED, OBJECT_KIND_STRUCT); }

    // The record freed as the sweep frees one whose cells hold only numbers (its variables left in
    // place) and taken again from the reuse list.
    static QZObjectBase* TakenBackStale(QZObjectBase* object) {
        GCObjectTable_Remove(object);
        object->flags = OBJECT_EXTENSIBLE | OBJECT_STALE_VARIABLES;
        QZObjectBase::AppendToReuseList(OBJECT_KIND_STRUCT, object, object);
        QZObjectBase* again = Struct();
        EXPECT_EQ(again, object);
        return again;
    }

    GCObjectContainer* container_ = nullptr;
};

// Ids that share a home entry in a map of 8: n, n + 8, n + 16 (hash id + 1); 0 and -1 (-1 is stored
// under hash 1, as 0 is); ids 2^31 apart (one stored hash for both). Whichever of them takes the
// home entry first, the others must be told apart from it and found or added further on.
TEST_F(RecordFastPaths, MembersSharingAHomeEntryStayDistinct) {
    const int32_t apart = int32_t(uint32_t(5) + 0x80000000u);
    const struct Case {
        const char* what;
        std::vector<int32_t> ids;
    } cases[] = {
        {"ids a capacity apart", {3, 11, 19}},
        {"the same ids, the last first", {19, 3, 11}},
        {"0 and -1", {0, -1}},
        {"-1 and 0", {-1, 0}},
        {"ids 2^31 apart", {5, apart}},
        {"2^31 apart, the other first", {apart, 5}},
        {"one id, then one whose home it fills", {2, 10, 4}},
        {"the sixth, at an empty home, grows the map", {100, 101, 102, 103, 104, 105, 106}},
    };
    for (bool reused : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (reused ? ", reused record" : ", new record"));
            QZObjectBase* object = Struct();
            if (reused) {
                // Members of a former life in the same entries, with other cells.
                for (int32_t id : c.ids) object->GetOrCreateVariable(id)->InitReal(-1);
                object = TakenBackStale(object);
                // (A map that grew is let go rather than kept.)
                ASSERT_EQ(object->variables ? object->variables->Count() : 0, 0);
            }
            std::vector<RValue*> cells;
            for (size_t i = 0; i < c.ids.size(); ++i) {
                RValue* cell = object->GetOrCreateVariable(c.ids[i]);
                EXPECT_EQ(cell->Kind(), VALUE_UNDEFINED);
                cell->InitReal(double(i));
                cells.push_back(cell);
            }
            EXPECT_EQ(object->variables->Count(), int32_t(c.ids.size()));
            EXPECT_EQ(std::set<RValue*>(cells.begin(), cells.end()).size(), cells.size());
            for (size_t i = 0; i < c.ids.size(); ++i) {
                EXPECT_EQ(object->GetOrCreateVariable(c.ids[i]), cells[i]) << c.ids[i];
                EXPECT_EQ(object->FindVariable(c.ids[i]), cells[i]) << c.ids[i];
                EXPECT_EQ(cells[i]->real, double(i));
            }
            EXPECT_EQ(object->variables->Count(), int32_t(c.ids.size()));
        }
    }
}

// The cells a freed record gives back: every member's cell once, whichever way it is freed and
// whether its map is the default 8 entries or has grown.
TEST_F(RecordFastPaths, FreeingGivesBackEveryCellOnce) {
    enum class Way { Stale, MainThread, ReleaseList };
    const struct Case {
        const char* what;
        Way way;
        int32_t members;
    } cases[] = {
        {"swept with its variables in place, small map", Way::Stale, 3},
        {"swept with its variables in place, grown map", Way::Stale, 12},
        {"freed on the main thread, small map", Way::MainThread, 5},
        {"freed on the main thread, grown map", Way::MainThread, 12},
        {"freed by the collector thread, small map", Way::ReleaseList, 4},
        {"freed by the collector thread, grown map", Way::ReleaseList, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QZObjectBase* object = Struct();
        std::set<RValue*> cells;
        for (int32_t i = 0; i < c.members; ++i) {
            RValue* cell = object->GetOrCreateVariable(100 + 7 * i);
            cell->InitReal(i);
            cells.insert(cell);
        }
        ASSERT_EQ(cells.size(), size_t(c.members));
        const int64_t freeCells = RValuePool_FreeListCount();
        std::vector<RValue*> given;
        switch (c.way) {
        case Way::Stale:
        case Way::MainThread: {
            if (c.way == Way::Stale) object->flags |= OBJECT_STALE_VARIABLES;
            object->FreeVariables(true, nullptr);
            object->flags &= ~uint32_t(OBJECT_STALE_VARIABLES);
            ASSERT_EQ(RValuePool_FreeListCount(), freeCells + c.members);
            // The cells given back lie in front of the free-cell list: take them again.
            for (int32_t i = 0; i < c.members; ++i) given.push_back(RValuePool_Alloc());
            break;
        }
        case Way::ReleaseList: {
            // Every cell is queued, released already; the main thread's walk gives them back in
            // the order they were queued.
            GCReleaseList release;
            object->FreeVariables(true, &release);
            EXPECT_EQ(release.returnedCount, 0);
            ASSERT_EQ(release.pendingCount, c.members);
            const std::vector<RValue*> queued(release.pending, release.pending + c.members);
            for (int32_t i = 0; i < c.members; ++i) EXPECT_EQ(release.pendingReturnCell[i], GCReleaseList::kReleasedCell);
            GC_RunPendingReleases(&release);
            ASSERT_EQ(RValuePool_FreeListCount(), freeCells + c.members);
            for (int32_t i = 0; i < c.members; ++i) given.push_back(RValuePool_Alloc());
            EXPECT_EQ(given, queued);
            release.FreeStorage();
            break;
        }
        }
        EXPECT_EQ(std::set<RValue*>(given.begin(), given.end()), cells);
        for (RValue* cell : given) RValuePool_Return(cell);
        ASSERT_EQ(object->variables != nullptr, c.members <= VariableMap::kDefaultCapacityHolds);
        if (object->variables) {
            EXPECT_EQ(object->variables->Count(), 0);
        }
    }
}

// A freed holder keeps small storage for its next array and notes its size, so the next array of
// that size or smaller takes it as it is. Whatever the sizes, the next array is all number 0, and
// the noted size is the block's.
TEST_F(RecordFastPaths, ARecycledHoldersStorageMakesTheNextArray) {
    if (!MemoryManager::PoolsEnabled()) GTEST_SKIP() << "holders are deleted, not recycled, without the pools";
    const struct Case {
        int32_t first;
        int32_t second;
    } cases[] = {{4, 4}, {4, 1}, {4, 3}, {3, 4}, {8, 8}, {8, 2}, {4, 8}, {2, 12}, {9, 4}, {20, 3}, {4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " elements, then " << c.second);
        QZObjectBase::PurgeFreeLists();  // so the next holder made is the one recycled here
        RValue first;
        RValue_InitArray(&first, RefArray_NewSized(c.first));
        for (int32_t i = 0; i < c.first; ++i) first.arr->elements[i].InitBool(true);
        GCArrayThing* holder = first.arr->holder;
        const RValue* firstStorage = first.arr->elements;
        const size_t firstBlock = MemoryManager::BlockSize(firstStorage);
        GCObjectTable_Remove(holder);
        GCReleaseList release;
        holder->FreeDeferred(true, &release);
        GC_DeleteArrayHolders(&release);
        GC_SpliceRecycledLists(&release);
        release.FreeStorage();

        const bool kept = firstBlock <= 128;
        EXPECT_EQ(holder->array->elements != nullptr, kept);
        EXPECT_EQ(holder->array->room, kept ? int32_t(firstBlock / sizeof(RValue)) : 0);

        RValue second;
        RValue_InitArray(&second, RefArray_NewSized(c.second));
        RefArray* a = second.arr;
        ASSERT_EQ(a->holder, holder);
        ASSERT_EQ(a->length, c.second);
        if (kept && c.second > 0 && size_t(c.second) * sizeof(RValue) <= firstBlock) {
            EXPECT_EQ(a->elements, firstStorage);
        }
        for (int32_t i = 0; i < c.second; ++i) {
            EXPECT_EQ(a->elements[i].Kind(), VALUE_REAL) << i;
            EXPECT_EQ(a->elements[i].real, 0.0) << i;
            EXPECT_EQ(a->elements[i].flags, 0u) << i;
        }
        if (a->room > 0) {
            EXPECT_EQ(size_t(a->room) * sizeof(RValue), MemoryManager::BlockSize(a->elements));
        }
        // Grown past what it holds, it keeps its elements and zeroes the new ones.
        if (c.second > 0) a->elements[0].InitReal(9);
        RefArray_Resize(a, c.second + 10);
        for (int32_t i = 0; i < c.second + 10; ++i) {
            EXPECT_EQ(a->elements[i].Kind(), VALUE_REAL) << i;
            EXPECT_EQ(a->elements[i].real, i == 0 && c.second > 0 ? 9.0 : 0.0) << i;
        }
        second.Free();
    }
}

}  // namespace
