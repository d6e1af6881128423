// The reference rule of values: copies, assignment and release per kind.
#include <gtest/gtest.h>

#include "runner/script/value/gc.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"

namespace {

class ValueCore : public ::testing::Test {
protected:
    void TearDown() override { GC_FreeAllObjects(); g_CurrentArrayOwner = nullptr; }
};

TEST_F(ValueCore, StringsAreCountedAndFreedAtZero) {
    RValue a, b;
    RValue_InitString(&a, "text");
    b.CopyInto(a);
    EXPECT_EQ(a.str, b.str);
    EXPECT_EQ(a.str->count.load(), 2);
    a.Free();
    EXPECT_EQ(b.str->count.load(), 1);
    EXPECT_STREQ(b.str->text, "text");
    b.Free();
}

TEST_F(ValueCore, LiteralTextIsNeverFreed) {
    static const char literal[] = "literal";
    RValue v;
    RValue_InitLiteralString(&v, literal);
    EXPECT_TRUE(v.str->IsLiteral());
    EXPECT_EQ(v.str->Length(), 7);
    v.Free();  // frees the record, not the text (ASan would flag a free of static storage)
    EXPECT_STREQ(literal, "literal");
}

TEST_F(ValueCore, SelfAssignmentChangesNothing) {
    RValue s;
    RValue_InitString(&s, "only");
    s.Assign(s);
    EXPECT_EQ(s.str->count.load(), 1);
    EXPECT_STREQ(s.str->text, "only");
    s.Free();
}

TEST_F(ValueCore, AssigningAValueItsOwnElementKeepsTheText) {
    // The target holds the only reference to the array whose element is the source.
    RValue arr;
    arr.InitUndefined();
    RValue_SetString(RValue_MakeArrayWritable(&arr, 0), "inner");
    RValue* element = RValue_GetArrayElement(&arr, 0);
    RValue holder;
    holder.CopyInto(*element);
    holder.Assign(holder);
    EXPECT_STREQ(holder.str->text, "inner");
    holder.Free();
    arr.Free();
}

TEST_F(ValueCore, AssigningAnArrayToItsOnlyHolderKeepsItAlive) {
    RValue v;
    v.InitUndefined();
    RValue_MakeArrayWritable(&v, 2)->SetReal(7);
    RefArray* before = v.arr;
    RValue alias = v;  // bitwise alias: the same slot, no reference
    v.Assign(alias);
    EXPECT_EQ(v.arr, before);
    EXPECT_EQ(v.arr->length, 3);
    EXPECT_EQ(v.arr->count, 1);
    v.Free();
}

TEST_F(ValueCore, ObjectsAreNotCountedButReportedToTheBarrier) {
    RefArray* holderArray = RefArray_New();
    QZObjectBase* object = holderArray->holder;
    RValue a, b;
    a.InitObject(object);
    uint64_t before = GC_WriteBarrierCount();
    b.CopyInto(a);
    EXPECT_EQ(GC_WriteBarrierCount(), before + 1);
    a.Free();
    b.Free();
    EXPECT_EQ(GC_LiveObjectCount(), 1);  // only the collector frees objects
}

TEST_F(ValueCore, ArrayReleaseNeverFreesAndSetsTheOwner) {
    int context = 0;
    RValue v;
    RValue_InitArray(&v, RefArray_New());
    RefArray* a = v.arr;
    {
        ArrayOwnerScope scope(&context);
        v.Free();
    }
    EXPECT_EQ(a->count, 0);
    EXPECT_EQ(a->owner, &context);
    EXPECT_EQ(g_CurrentArrayOwner, nullptr);
}

TEST_F(ValueCore, OwnedPointerIsDeletedOnRelease) {
    int64_t live = GC_LiveObjectCount();
    RValue v;
    v.InitPointer(QZObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_STRUCT));  // leaves the table when deleted
    v.flags = FLAG_OWNS_POINTER;
    EXPECT_EQ(GC_LiveObjectCount(), live + 1);
    v.Free();
    EXPECT_EQ(GC_LiveObjectCount(), live);
}

TEST_F(ValueCore, TraceFramesNestAndUnwind) {
    ScriptTraceFrame outer, inner;
    outer.Push("zvs_Script_Outer");
    inner.Push("zvs_Script_Inner");
    inner.line = 12;
    EXPECT_EQ(ScriptTraceFrame::Head(), &inner);
    EXPECT_EQ(ScriptTraceFrame::Head()->prev, &outer);
    inner.Pop();
    EXPECT_EQ(ScriptTraceFrame::Head(), &outer);
    outer.Pop();
    EXPECT_EQ(ScriptTraceFrame::Head(), nullptr);
}

TEST_F(ValueCore, RefTypeNames) {
    EXPECT_STREQ(RefType_Name(REFTYPE_OBJECT), "object");
    EXPECT_STREQ(RefType_Name(REFTYPE_PARTICLE_SYSTEM_INSTANCE), "particle system instance");
    EXPECT_STREQ(RefType_Name(0x02000003), "unknown");
    RValue v;
    v.InitAssetRef(0x00000002);
    EXPECT_EQ(v.bits, 0x0100000000000002ull);
}

}  // namespace
