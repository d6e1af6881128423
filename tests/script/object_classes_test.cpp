// The runtime's object classes: weak references, methods, the object container and runner-defined
// classes.
#include <gtest/gtest.h>

#include "runner/script/error/error.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/object_container.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/script_ref.h"
#include "runner/script/registry/variable_names.h"
#include "runner/script/value/weak_ref.h"

namespace {

// Checks the links that the runtime's own classes keep between objects: weak references and the
// lists in their targets, prototypes shared by all objects of a class, and the container that
// holds such prototypes. Each test starts with a new global container, and TearDown frees every
// object still alive. Most checks look at both ends of a link, because an end left behind would
// point at a freed object. Shared prototypes are built on first use and looked up in the
// container, so a test that frees everything must install a new container before it makes more
// objects.
class ObjectClasses : public ::testing::Test {
protected:
    void SetUp() override {
        container_ = new GCObjectContainer();
        GC_SetGlobalContainer(container_);
    }
    void TearDown() override { GC_FreeAllObjects(); }
    static QZObjectBase* Struct() { return QZObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_STRUCT); }
    static int32_t Id(const char* name) { return Variable_GetIdForName(name); }

    GCObjectContainer* container_ = nullptr;
};

// --- weak references ---

TEST_F(ObjectClasses, AWeakReferenceReadsItsTargetUntilTheTargetIsFreed) {
    QZObjectBase* target = Struct();
    CWeakRef* reference = WeakRef_Create(target);
    EXPECT_STREQ(reference->className, "WeakRef");
    EXPECT_EQ(reference->objectKind, OBJECT_KIND_WEAKREF);
    ASSERT_EQ(target->weakRefCount, 1u);
    // The link runs both ways: the target lists its references so that it can clear them when it
    // is freed.
    EXPECT_EQ(target->weakRefs[0], reference);

    RValue* read = reference->GetVariableForRead(Id("ref"));
    ASSERT_EQ(read->Kind(), VALUE_OBJECT);
    EXPECT_EQ(read->obj, target);

    QZObjectBase::FreeNow(target, false);
    EXPECT_EQ(reference->target, nullptr);  // weak_ref_alive answers false
    EXPECT_EQ(reference->GetVariableForRead(Id("ref"))->Kind(), VALUE_UNDEFINED);
}

TEST_F(ObjectClasses, ReadingRefWithAnIndexIsAnError) {
    CWeakRef* reference = WeakRef_Create(Struct());
    // FindVariable gives the cell with the accessor itself, where GetVariableForRead would have
    // run the getter.
    RValue* accessor = reference->FindVariable(Id("ref"));
    ASSERT_NE(accessor, nullptr);
    RValue result;
    result.InitUndefined();
    try {
        // Index 0 is enough to make this an element read, which the property refuses with an
        // exception.
        RValue_GetElementOrProperty(&result, accessor, reference, 0, false, false);
        ADD_FAILURE() << "no error";
    } catch (const QZZVSException& e) {
        EXPECT_STREQ(e.Message(), "trying to index a property which is not an array");
    }
}

TEST_F(ObjectClasses, AWeakReferenceLeavesItsTargetsListWhenDetachedOrRetargeted) {
    QZObjectBase* target = Struct();
    QZObjectBase* other = Struct();
    CWeakRef* first = WeakRef_Create(target);
    CWeakRef* second = WeakRef_Create(target);
    CWeakRef* third = WeakRef_Create(target);

    // The list is first, second, third. Removing entry 0 moves the last one into the gap and
    // leaves third, second, so the order of the entries isn't kept.
    first->DetachWeakRefs();  // the last entry takes its place
    EXPECT_EQ(first->target, nullptr);
    ASSERT_EQ(target->weakRefCount, 2u);
    EXPECT_EQ(target->weakRefs[0], third);
    EXPECT_EQ(target->weakRefs[1], second);

    // Retargeting takes both calls here: SetTarget changes what the reference points at, and
    // AddWeakRef enters it in the new target's list.
    third->SetTarget(other);
    other->AddWeakRef(third);
    ASSERT_EQ(target->weakRefCount, 1u);
    EXPECT_EQ(target->weakRefs[0], second);
    EXPECT_EQ(other->weakRefs[0], third);
}

TEST_F(ObjectClasses, DeletingEitherSideFirstLeavesNothingDangling) {
    // Every object freed at once meets weak references and targets in any order (ASan checks).
    QZObjectBase* target = QZObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_NINE_SLICE);
    CWeakRef* reference = WeakRef_Create(target);
    // Deleted directly instead of through FreeNow, so it is the destructor that has to clear the
    // reference.
    delete target;
    EXPECT_EQ(reference->target, nullptr);

    QZObjectBase* kept = Struct();
    CWeakRef* gone = WeakRef_Create(kept);
    // The other way round: the reference goes first and has to leave the list, or kept would later
    // reach for a deleted object.
    delete gone;
    EXPECT_EQ(kept->weakRefCount, 0u);
}

// --- methods ---

TEST_F(ObjectClasses, MethodsShareOneMethodPrototypeKeptInTheContainer) {
    auto* a = new CScriptRef();
    auto* b = new CScriptRef(4);
    EXPECT_EQ(a->objectKind, OBJECT_KIND_METHOD);
    EXPECT_EQ(b->slotCount, 4u);
    EXPECT_EQ(a->boundSelf.Kind(), uint32_t(VALUE_UNSET));
    EXPECT_EQ(a->capturedLocals.Kind(), uint32_t(VALUE_UNSET));
    QZObjectBase* prototype = a->prototype;
    ASSERT_NE(prototype, nullptr);
    EXPECT_EQ(b->prototype, prototype);
    EXPECT_EQ(prototype, MethodPrototype_Get());
    EXPECT_STREQ(prototype->className, "[[Method]]");
    EXPECT_EQ(prototype->objectKind, OBJECT_KIND_PROTOTYPE);
    // The chain ends here. The method prototype doesn't lead on to the object prototype, as that
    // of a runner-defined class does.
    EXPECT_EQ(prototype->prototype, nullptr);
    EXPECT_TRUE(container_->members.Contains(prototype));

    // Freed with everything else, it is made anew on the next use.
    GC_FreeAllObjects();
    // container_ is set in the same step, so the check below looks in the container now in use.
    GC_SetGlobalContainer(container_ = new GCObjectContainer());
    auto* c = new CScriptRef();
    // Not compared with the old prototype, since the new one may well get the same address.
    ASSERT_NE(c->prototype, nullptr);
    EXPECT_TRUE(container_->members.Contains(c->prototype));
}

// --- the object container ---

TEST_F(ObjectClasses, TheContainerKeepsWhatIsAddedUntilItIsRemoved) {
    QZObjectBase* a = Struct();
    QZObjectBase* b = Struct();
    ObjectContainer_Add(a);
    ObjectContainer_Add(b);
    // Adding a member twice doesn't count twice, and the single removal below is enough to take it
    // out.
    ObjectContainer_Add(a);
    EXPECT_EQ(container_->members.Count(), 2);
    ObjectContainer_Remove(a);
    EXPECT_FALSE(container_->members.Contains(a));
    EXPECT_TRUE(container_->members.Contains(b));

    // Removing an object that is not a member changes nothing.
    int32_t capacity = container_->members.Capacity();
    ObjectContainer_Remove(Struct());
    // a was a member once but has already left, while the struct before it never was one. Neither
    // call may change the count or shrink the table.
    ObjectContainer_Remove(a);
    EXPECT_EQ(container_->members.Count(), 1);
    EXPECT_EQ(container_->members.Capacity(), capacity);

    // Without a global container both do nothing.
    GC_SetGlobalContainer(nullptr);
    ObjectContainer_Add(a);
    ObjectContainer_Remove(b);
    // Put back before the checks, which show that the two calls above neither added a nor removed
    // b.
    GC_SetGlobalContainer(container_);
    EXPECT_FALSE(container_->members.Contains(a));
    EXPECT_TRUE(container_->members.Contains(b));
}

TEST_F(ObjectClasses, TheContainerShrinksAsMembersLeave) {
    std::vector<QZObjectBase*> members;
    for (int i = 0; i < 40; ++i) {
        members.push_back(Struct());
        ObjectContainer_Add(members.back());
    }
    EXPECT_EQ(container_->members.Capacity(), 128);
    // Each removal shrinks by the rule: 128 -> 64 at 31 members, 32 at 15, 16 at 7.
    for (int i = 5; i < 40; ++i) ObjectContainer_Remove(members[i]);
    EXPECT_EQ(container_->members.Capacity(), 16);
    // Each time the table shrinks its entries have to be placed anew, and the five that stay must
    // still be found.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(container_->members.Contains(members[i]));
}

// --- runner-defined classes ---

RValue& WidthGetter(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t, RValue**) {
    result.InitReal(self->slotCount);
    return result;
}

TEST_F(ObjectClasses, ANativeClassBuildsItsPrototypeOnce) {
    // Static, because the runtime writes to this variable again when the prototype is freed, as
    // the last check shows.
    static QZObjectBase* s_prototype = nullptr;
    // "height" has neither getter nor setter, yet an accessor must still be made for it.
    static const NativeClassProperty properties[] = {{"width", WidthGetter, nullptr}, {"height", nullptr, nullptr}};
    QZObjectBase* a = QZObjectBase::Alloc(3, VALUE_UNSET, OBJECT_KIND_NINE_SLICE);
    QZObjectBase* b = QZObjectBase::Alloc(8, VALUE_UNSET, OBJECT_KIND_NINE_SLICE);
    a->InitNativeClass(&s_prototype, "NineSlice", "NineSlicePrototype", properties, 2);
    // Saved before the second call, so a prototype built again for b would show as a different
    // pointer.
    QZObjectBase* prototype = s_prototype;
    b->InitNativeClass(&s_prototype, "NineSlice", "NineSlicePrototype", properties, 2);

    ASSERT_NE(prototype, nullptr);
    EXPECT_EQ(s_prototype, prototype);
    EXPECT_EQ(a->prototype, prototype);
    EXPECT_EQ(b->prototype, prototype);
    EXPECT_STREQ(a->className, "NineSlice");
    EXPECT_STREQ(prototype->className, "NineSlicePrototype");
    EXPECT_EQ(prototype->objectKind, OBJECT_KIND_PROTOTYPE);
    ASSERT_NE(prototype->prototype, nullptr);
    // The class prototype leads on to the shared object prototype, and both are members of the
    // container.
    EXPECT_EQ(prototype->prototype, ObjectPrototype_Get());
    EXPECT_STREQ(prototype->prototype->className, "Object");
    EXPECT_TRUE(container_->members.Contains(prototype));
    EXPECT_TRUE(container_->members.Contains(prototype->prototype));

    RValue* height = prototype->FindVariable(Id("height"));
    ASSERT_NE(height, nullptr);
    ASSERT_EQ(height->Kind(), VALUE_OBJECT);
    EXPECT_TRUE(height->obj->IsAccessor());
    EXPECT_EQ(a->GetVariableForRead(Id("width"))->real, 3);  // the getter runs on the reader
    EXPECT_EQ(b->GetVariableForRead(Id("width"))->real, 8);

    GC_FreeAllObjects();
    // Were the pointer not cleared, the next InitNativeClass would take the freed prototype for a
    // finished one.
    EXPECT_EQ(s_prototype, nullptr);  // the next object builds a new one
}

}  // namespace
