// The cells of records freed by the collector thread: they come back to the free-cell list with
// the main thread's end of the sweep, each record's cells side by side, while string and array
// counts still drop only on the main thread.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/script/gc_fixture.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue_pool.h"

namespace {

using SweepCellOrder = ThreadedGCFixture;

// Member i of a record: what it holds.
enum class Member { Number, Bool, Object, String, Array };

TEST_F(SweepCellOrder, ADeadRecordsCellsComeOutTogether) {
    const struct Case {
        const char* what;
        std::vector<Member> members;
        int32_t records;
    } cases[] = {
        {"numbers and a string", {Member::Number, Member::String, Member::Number, Member::Number}, 3},
        {"a string first", {Member::String, Member::Number, Member::Bool}, 4},
        {"a string, an array and other values",
         {Member::Number, Member::Array, Member::Object, Member::String, Member::Bool}, 3},
        {"strings only", {Member::String, Member::String}, 2},
        // A grown map has no place on the reuse list as it is: the thread frees it, numbers only.
        {"a grown map of numbers", std::vector<Member>(12, Member::Number), 2},
        {"a grown map with a string", [] {
             std::vector<Member> m(11, Member::Number);
             m.push_back(Member::String);
             return m;
         }(), 2},
    };
    RValue text;
    RValue_InitString(&text, "held by the test too");
    RValue array = NewArray(2);
    Store(global, "kept", array);  // the array itself lives on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::map<RValue*, int32_t> owner;  // cell -> record
        for (int32_t r = 0; r < c.records; ++r) {
            QZObjectBase* dead = NewStruct();
            for (size_t i = 0; i < c.members.size(); ++i) {
                const std::string name = "m" + std::to_string(i);
                RValue v;
                switch (c.members[i]) {
                case Member::Number: v.InitReal(double(i)); break;
                case Member::Bool: v.InitBool(true); break;
                case Member::Object: v.InitObject(global); break;
                case Member::String: v = text; break;
                case Member::Array: v = array; break;
                }
                Store(dead, name, v);
                owner[dead->FindVariable(Id(name))] = r;
            }
        }
        ASSERT_EQ(owner.size(), c.members.size() * size_t(c.records));
        const int32_t textCount = text.str->count.load();
        const int32_t arrayCount = array.arr->count;
        const int64_t freeCells = RValuePool_FreeListCount();

        GC_Collect(0);
        GC_WaitForThread();
        // The thread has freed the records; strings and arrays wait for the main thread.
        EXPECT_EQ(text.str->count.load(), textCount);
        EXPECT_EQ(array.arr->count, arrayCount);
        EXPECT_EQ(RValuePool_FreeListCount(), freeCells);

        GC_FinishSweep();
        int32_t strings = 0;
        int32_t arrays = 0;
        for (Member m : c.members) {
            strings += m == Member::String;
            arrays += m == Member::Array;
        }
        EXPECT_EQ(text.str->count.load(), textCount - strings * c.records);
        if (g_CopyOnWriteEnabled) {
            EXPECT_EQ(array.arr->count, arrayCount - arrays * c.records);
        }
        ASSERT_EQ(RValuePool_FreeListCount(), freeCells + int64_t(owner.size()));

        // The cells given back are the front of the list: every one once, a record's together.
        std::vector<RValue*> taken;
        for (size_t i = 0; i < owner.size(); ++i) taken.push_back(RValuePool_Alloc());
        EXPECT_EQ(std::set<RValue*>(taken.begin(), taken.end()).size(), owner.size());
        std::vector<int32_t> records;
        for (RValue* cell : taken) {
            auto it = owner.find(cell);
            ASSERT_NE(it, owner.end()) << "a cell that no dead record held";
            EXPECT_EQ(cell->Kind(), VALUE_UNSET);
            if (records.empty() || records.back() != it->second) records.push_back(it->second);
        }
        EXPECT_EQ(int32_t(records.size()), c.records) << "a record's cells came out apart";
        for (RValue* cell : taken) RValuePool_Return(cell);
    }
    text.Free();
    array.Free();
}

// The main thread's walk of the pending cells: what each kind of entry releases, whether its cell
// goes back to the pool, and that only a cell queued for a release it cannot make is reported.
TEST_F(SweepCellOrder, OnlyAWronglyQueuedCellIsReported) {
    enum class Queued { Release, ReleaseKeep, Released };
    const struct Case {
        const char* what;
        Member holds;
        Queued queued;
        bool reported;
        bool returned;
    } cases[] = {
        {"a string to release", Member::String, Queued::Release, false, true},
        {"an array to release", Member::Array, Queued::Release, false, true},
        {"an element string to release", Member::String, Queued::ReleaseKeep, false, false},
        {"a number queued for release", Member::Number, Queued::Release, true, true},
        {"an element number queued for release", Member::Number, Queued::ReleaseKeep, true, false},
        {"a released number", Member::Number, Queued::Released, false, true},
        {"a released bool", Member::Bool, Queued::Released, false, true},
        {"a released object reference", Member::Object, Queued::Released, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RValue* cell = RValuePool_Alloc();
        RefString* record = nullptr;
        switch (c.holds) {
        case Member::Number: cell->InitReal(4.0); break;
        case Member::Bool: cell->InitBool(false); break;
        case Member::Object: cell->InitObject(global); break;
        case Member::String:
            RValue_InitString(cell, "queued");
            record = cell->str;
            record->AddRef();  // the test's own, to see the cell's go
            break;
        case Member::Array: {
            RValue v = NewArray(1);
            *cell = v;  // the cell takes the test's reference
            break;
        }
        }
        GCReleaseList list;
        switch (c.queued) {
        case Queued::Release: list.AddPending(cell, true); break;
        case Queued::ReleaseKeep: list.AddPending(cell, false); break;
        case Queued::Released:
            cell->Free();  // as the thread does
            ASSERT_TRUE(list.ReservePending(1));
            list.QueueReserved(cell, GCReleaseList::kReleasedCell);
            break;
        }
        const int64_t freeCells = RValuePool_FreeListCount();
        ::testing::internal::CaptureStderr();
        GC_RunPendingReleases(&list);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.reported ? "Invalid rval found in decref list\n" : "");
        EXPECT_EQ(list.pendingCount, 0);
        EXPECT_EQ(RValuePool_FreeListCount(), freeCells + (c.returned ? 1 : 0));
        if (record) {
            EXPECT_EQ(record->count.load(), 1);
            RefString::Release(record);
        }
        if (!c.returned) {
            EXPECT_EQ(cell->kind, uint32_t(VALUE_UNSET));
            RValuePool_Return(cell);
        }
        list.FreeStorage();
    }
}

}  // namespace
