// The sweep's and the mark's per-object paths: dead objects taken a table word at a time (however
// many die in a word, whatever their generation and kind), records put straight on their reuse
// lists, and arrays marked element by element with looks ahead.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/script/gc_fixture.h"
#include "runner/script/value/ref_string.h"

namespace {

class GCSweepPaths : public GCFixture {
protected:
    // The records of a reuse list from its head, checking the back links on the way.
    static std::vector<QZObjectBase*> ReuseList(int32_t kind) {
        std::vector<QZObjectBase*> list;
        QZObjectBase* previous = nullptr;
        for (QZObjectBase* o = QZObjectBase::ReuseListHead(kind); o && list.size() < 100000; o = o->next) {
            EXPECT_EQ(o->prev, previous) << "kind " << kind << " at " << list.size();
            list.push_back(o);
            previous = o;
        }
        return list;
    }
    static QZObjectBase* NewOfKind(int32_t kind, int32_t generation) {
        const int32_t saved = GC_GetAllocGeneration();
        GC_SetAllocGeneration(generation);
        QZObjectBase* o = QZObjectBase::Alloc(0, VALUE_UNSET, kind);
        GC_SetAllocGeneration(saved);
        return o;
    }
};

// Runs of dead objects of every length (a word holds 32 entries): the young dead leave, the dead
// of an older generation and the reachable stay, and each reuse list gets its dead records last
// swept first, as if each had been put on it alone.
TEST_F(GCSweepPaths, EveryRunOfDeadObjectsLeavesInOrderAndTheRestStays) {
    const int32_t kRuns[] = {1, 2, 3, 5, 7, 8, 9, 10, 15, 16, 31, 32, 33, 40, 64, 70, 100};
    const int32_t kKinds[] = {OBJECT_KIND_STRUCT, OBJECT_KIND_ACCESSOR, OBJECT_KIND_PROPERTY_PAIR};
    for (int32_t run : kRuns) {
        SCOPED_TRACE(run);
        struct Made {
            QZObjectBase* object;
            int32_t index;
            int32_t kind;
            bool dies;
        };
        std::vector<Made> made;
        QZObjectBase* keeper = NewStruct(4);
        Root("keeper", keeper);
        for (int32_t i = 0; i < run; ++i) {
            // Mostly structs, the other reusable kinds in between (the chain changes lists), an
            // older dead object now and then, and a kept one.
            const int32_t k = i % 5 == 3 ? 1 : i % 7 == 4 ? 2 : 0;
            const bool old = i % 6 == 5;
            QZObjectBase* o = NewOfKind(kKinds[k], old ? 1 : 0);
            const bool kept = i % 9 == 8;
            if (kept) Store(keeper, "m" + std::to_string(i), o);
            made.push_back(Made{o, o->tableIndex, k, !old && !kept});
        }

        // Making them took records from the lists: what is left lies behind the dead.
        std::vector<QZObjectBase*> before[3];
        for (int32_t k = 0; k < 3; ++k) before[k] = ReuseList(kKinds[k]);

        GC_Collect(0);

        std::vector<QZObjectBase*> expected[3];
        std::vector<Made> dead;
        for (const Made& m : made) {
            if (m.dies) {
                EXPECT_EQ(g_GCTable.entries[m.index], nullptr) << "index " << m.index;
                dead.push_back(m);
            } else {
                EXPECT_EQ(g_GCTable.entries[m.index], m.object) << "index " << m.index;
            }
        }
        std::sort(dead.begin(), dead.end(), [](const Made& a, const Made& b) { return a.index > b.index; });
        for (const Made& m : dead) expected[m.kind].push_back(m.object);
        for (int32_t k = 0; k < 3; ++k) {
            expected[k].insert(expected[k].end(), before[k].begin(), before[k].end());
            EXPECT_EQ(ReuseList(kKinds[k]), expected[k]) << "kind " << kKinds[k];
        }
        Drop(global, "keeper");
        GC_CollectFull();
    }
}

// A dead struct whose members hold nothing to release goes to reuse with them in place; one
// member that holds a string or an array sends it the long way, which releases it at once. The
// member is put in every entry of the map in turn.
TEST_F(GCSweepPaths, RecordKeepsItsVariablesOnlyWhenNoMemberNeedsARelease) {
    enum class Value { Real, Undefined, Bool, Int64, Object, Pointer, OwnedPointer, String, Array };
    const struct {
        Value value;
        bool stale;
    } kCases[] = {
        {Value::Real, true},    {Value::Undefined, true}, {Value::Bool, true},    {Value::Int64, true},
        {Value::Object, true},  {Value::Pointer, true},   {Value::OwnedPointer, false},
        {Value::String, false}, {Value::Array, false},
    };
    QZObjectBase* kept = NewStruct(4);
    Root("kept", kept);
    for (const auto& c : kCases) {
        std::vector<bool> entriesSeen(static_cast<size_t>(VariableMap::kDefaultCapacity));
        for (int32_t name = 0; name < 40; ++name) {
            SCOPED_TRACE(testing::Message() << int(c.value) << " in v" << name);
            QZObjectBase* o = NewStruct();
            RValue text;
            RValue_InitString(&text, "kept by the test too");
            for (int32_t m = 0; m < 4; ++m) {
                RValue v;
                v.InitReal(m);
                Store(o, "f" + std::to_string((name * 4 + m) % 37), v);
            }
            RValue v;
            v.InitReal(1.5);
            switch (c.value) {
            case Value::Real: break;
            case Value::Undefined: v.InitUndefined(); break;
            case Value::Bool: v.InitBool(true); break;
            case Value::Int64: v.InitInt64(7); break;
            case Value::Object: v.InitObject(kept); break;
            case Value::Pointer: v.InitPointer(kept); break;
            case Value::OwnedPointer: break;
            case Value::String: v = text; break;
            case Value::Array: v = NewArray(2); break;
            }
            const std::string member = "v" + std::to_string(name);
            Store(o, member, v);
            // The collector owns the array: the test keeps no reference across the collection.
            if (c.value == Value::Array) v.Free();
            // An owned pointer is set in place: the cell alone owns it, and its release deletes it.
            CWeakRef* owned = nullptr;
            if (c.value == Value::OwnedPointer) {
                // Older than the collection, so that only the release ends it.
                GC_SetAllocGeneration(4);
                GCObjectContainer* pointee = new GCObjectContainer();
                GC_SetAllocGeneration(0);
                owned = Probe(pointee);
                RValue* cell = o->FindVariable(Id(member));
                cell->InitPointer(pointee);
                cell->flags = FLAG_OWNS_POINTER;
            }
            ASSERT_EQ(o->variables->Capacity(), VariableMap::kDefaultCapacity);
            entriesSeen[size_t(o->variables->FindIndex(Id(member)))] = true;
            ASSERT_EQ(text.str->count.load(), c.value == Value::String ? 2 : 1);

            GC_Collect(0);

            EXPECT_EQ(QZObjectBase::ReuseListHead(OBJECT_KIND_STRUCT), o);
            QZObjectBase::UnpoisonForReuse(o);  // sanitizer builds poison a record on the list
            EXPECT_EQ((o->flags & OBJECT_STALE_VARIABLES) != 0, c.stale);
            EXPECT_EQ(text.str->count.load(), 1);
            if (owned) {
                EXPECT_FALSE(Alive(owned));
            }
            text.Free();
        }
        for (size_t e = 0; e < entriesSeen.size(); ++e)
            EXPECT_TRUE(entriesSeen[e]) << "entry " << e << " never held it";
    }
}

// A live struct's members are marked wherever their entries lie: objects, accessors and arrays
// (through their holders).
TEST_F(GCSweepPaths, EveryMemberOfALiveStructIsMarkedWhereverItsEntryLies) {
    std::vector<bool> entriesSeen(static_cast<size_t>(VariableMap::kDefaultCapacity));
    for (int32_t name = 0; name < 24; ++name) {
        SCOPED_TRACE(name);
        QZObjectBase* holder = NewStruct();
        Root("holder", holder);
        std::vector<CWeakRef*> probes;
        for (int32_t m = 0; m < 5; ++m) {
            const std::string member = "w" + std::to_string((name + m * 5) % 29);
            QZObjectBase* target = NewStruct();
            probes.push_back(Probe(target));
            if (m == 1) {
                RValue array = NewArray(1);
                StoreElement(array, 0, target);
                Store(holder, member, array);
                array.Free();
            } else if (m == 2) {
                QZObjectBase* accessor = PropertyObject_New(target, nullptr, nullptr);
                probes.push_back(Probe(accessor));
                RValue v;
                v.obj = accessor;
                v.flags = 0;
                v.kind = VALUE_ACCESSOR;
                Store(holder, member, v);
                Store(accessor, "target", target);
            } else {
                Store(holder, member, target);
            }
            entriesSeen[size_t(holder->variables->FindIndex(Id(member)))] = true;
        }
        ASSERT_EQ(holder->variables->Capacity(), VariableMap::kDefaultCapacity);

        GC_Collect(0);

        for (size_t p = 0; p < probes.size(); ++p) EXPECT_TRUE(Alive(probes[p])) << "probe " << p;
        Drop(global, "holder");
        GC_CollectFull();
    }
    for (size_t e = 0; e < entriesSeen.size(); ++e) EXPECT_TRUE(entriesSeen[e]) << "entry " << e << " never held one";
}

// Arrays of every length around the stretch and the looks ahead: each element's object is marked,
// the objects of arrays held in the elements too.
TEST_F(GCSweepPaths, EveryElementOfAnArrayIsMarkedWhateverItsLength) {
    const int32_t kLengths[] = {1, 2, 4, 5, 8, 9, 12, 13, 127, 128, 129, 136, 137, 200, 300};
    for (int32_t length : kLengths) {
        SCOPED_TRACE(length);
        RValue array = NewArray(length);
        std::vector<CWeakRef*> probes;
        for (int32_t i = 0; i < length; ++i) {
            QZObjectBase* o = NewStruct();
            probes.push_back(Probe(o));
            if (i % 3 == 1) {
                RValue inner = NewArray(1);
                StoreElement(inner, 0, o);
                StoreElement(array, i, inner);
                inner.Free();
            } else {
                StoreElement(array, i, o);
            }
        }
        Store(global, "array", array);

        GC_Collect(0);

        for (int32_t i = 0; i < length; ++i) EXPECT_TRUE(Alive(probes[size_t(i)])) << "element " << i;
        Drop(global, "array");
        array.Free();
        GC_CollectFull();
        for (int32_t i = 0; i < length; ++i) EXPECT_FALSE(Alive(probes[size_t(i)])) << "element " << i;
    }
}

}  // namespace
