// Copies of array values and appends to arrays: a copy reaches the write barrier only while a
// container is being written (the owner stack's top), and an append into room the storage already
// has grows the array by one number 0, however large the storage.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/script/gc_fixture.h"
#include "runner/script/error/error.h"

namespace {

class ArrayCopyAppend : public GCFixture {
protected:
    // The pools are on also in sanitizer builds: storage of exactly 16 KB is then a pool element.
    void TearDown() override {
        GCOwnerStack_Pop(GCOwnerStack_Depth());
        g_CurrentArrayOwner = nullptr;
        GCFixture::TearDown();
        MemoryManager::SetPoolsEnabled(poolsWere_);
    }
    bool poolsWere_ = MemoryManager::SetPoolsEnabled(true);
    int self_ = 0;
};

TEST_F(ArrayCopyAppend, TheOwnerStackTopFollowsPushesAndPops) {
    QZObjectBase* a = NewStruct();
    QZObjectBase* b = NewStruct();
    const int32_t depth = GCOwnerStack_Depth();
    EXPECT_EQ(GCOwnerStack_Top(), nullptr);
    GCOwnerStack_Push(a);
    GCOwnerStack_Push(b);
    EXPECT_EQ(GCOwnerStack_Top(), b);
    GCOwnerStack_Push(nullptr);  // a pushed null reads as no container
    EXPECT_EQ(GCOwnerStack_Top(), nullptr);
    GCOwnerStack_Pop(1);
    EXPECT_EQ(GCOwnerStack_Top(), b);
    GCOwnerStack_Pop(2);
    EXPECT_EQ(GCOwnerStack_Top(), nullptr);
    EXPECT_EQ(GCOwnerStack_Depth(), depth);
    GCOwnerStack_Pop(5);  // more than there is: empty, not below
    EXPECT_EQ(GCOwnerStack_Top(), nullptr);
    GCOwnerStack_Push(a);
    GC_FreeAllObjects();  // empties the stack with the objects it named
    EXPECT_EQ(GCOwnerStack_Top(), nullptr);
    EXPECT_EQ(GCOwnerStack_Depth(), 0);
}

TEST_F(ArrayCopyAppend, ACopyIsReportedOnlyWithAContainer) {
    RValue array = NewArray(2);
    GCArrayThing* holder = array.arr->holder;
    QZObjectBase* old = NewStruct(2);
    Root("old", old);
    ArrayOwnerScope owner(&self_);

    // No container: the count and the owner change, the barrier hears nothing.
    uint64_t barriers = GC_WriteBarrierCount();
    RValue loose;
    loose.CopyInto(array);
    EXPECT_EQ(array.arr->count, 2);
    EXPECT_EQ(array.arr->owner, &self_);
    EXPECT_EQ(GC_WriteBarrierCount(), barriers);
    EXPECT_FALSE(GC_Generation(0).remembered.Contains(holder));

    // Stored into an older container: the young array is remembered for collections of 0.
    Store(old, "kept", array);
    EXPECT_EQ(array.arr->count, 3);
    EXPECT_EQ(GC_WriteBarrierCount(), barriers + 1);
    EXPECT_TRUE(GC_Generation(0).remembered.Contains(holder));

    loose.Free();
    array.Free();
    EXPECT_EQ(old->GetOrCreateVariable(Id("kept"))->arr->count, 1);
}

// Appends one past the end, from an empty array and from arrays made at a size, each read back.
TEST_F(ArrayCopyAppend, AppendsGrowByOneNumberZero) {
    struct Case {
        const char* name;
        int32_t madeAt;   // elements the array is made with (its storage made to measure)
        int32_t appends;
    };
    const Case cases[] = {
        {"from empty across the pool sizes into heap storage", 0, 3000},
        {"from storage of exactly 16 KB (a pool element)", 1024, 200},
        {"from heap storage made to measure", 700, 200},
    };
    ArrayOwnerScope owner(&self_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RValue a = NewArray(c.madeAt);
        a.arr->owner = &self_;
        for (int32_t i = 0; i < c.appends; ++i) {
            const int32_t index = c.madeAt + i;
            RValue* element = RValue_MakeArrayWritable(&a, index);
            ASSERT_EQ(a.arr->length, index + 1);
            ASSERT_EQ(element, &a.arr->elements[index]);
            ASSERT_EQ(element->Kind(), VALUE_REAL);
            ASSERT_EQ(element->real, 0.0);
            ASSERT_GE(MemoryManager::BlockSize(a.arr->elements), size_t(index + 1) * sizeof(RValue));
            element->SetReal(index);
        }
        for (int32_t i = 0; i < c.madeAt + c.appends; ++i) {
            ASSERT_EQ(a.ArrayElement(i)->real, i < c.madeAt ? 0.0 : double(i)) << i;
        }
        a.Free();
    }
}

TEST_F(ArrayCopyAppend, AppendsThatMustNotWriteInPlaceAreLeftToTheFullRules) {
    ArrayOwnerScope owner(&self_);
    RValue a = NewArray(100);
    a.arr->owner = &self_;
    RefArray_Resize(a.arr, 60);  // storage kept: room for 40 more
    ASSERT_GE(MemoryManager::BlockSize(a.arr->elements), 61 * sizeof(RValue));

    // Immutable: refused, length unchanged.
    a.arr->flags |= RefArray::FLAG_IMMUTABLE;
    try {
        RValue_MakeArrayWritable(&a, 60);
        ADD_FAILURE() << "no error raised";
    } catch (const QZZVSException& e) {
        EXPECT_STREQ(e.Message(), "Unable to write to immutable array");
    }
    EXPECT_EQ(a.arr->length, 60);
    a.arr->flags &= ~RefArray::FLAG_IMMUTABLE;

    // Shared with another context: the append lands in a private copy; the original keeps 60.
    int other = 0;
    RValue shared;
    shared.CopyInto(a);
    RefArray* original = a.arr;
    {
        ArrayOwnerScope writer(&other);
        RValue_MakeArrayWritable(&a, 60)->SetReal(1);
    }
    ASSERT_NE(a.arr, original);
    EXPECT_EQ(a.arr->length, 61);
    EXPECT_EQ(original->length, 60);
    EXPECT_EQ(shared.arr, original);
    shared.Free();
    a.Free();
}

}  // namespace
