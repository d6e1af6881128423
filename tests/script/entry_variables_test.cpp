// Variable reads and writes of compiled code on every target kind, their failure reports, and
// with-blocks.
#include <cstdio>
#include <stdexcept>

#include "tests/script/entry_fixture.h"

namespace entry_test {
namespace {

constexpr int32_t kNoIndex = ARRAY_NO_INDEX;

class EntryVariables : public EntryFixture {
protected:
    void SetUp() override {
        EntryFixture::SetUp();
        // The position in this list is the object index: 0 is obj_a, 2 is obj_wall. Reports look
        // the name up here, so index 2 prints 'obj_wall' and index 40, past the end, prints
        // '(null)'.
        world.objectNames = {"obj_a", "obj_b", "obj_wall"};
    }
    // A struct holding list = [0, 0, 0].
    QZObjectBase* WithList(QZObjectBase* o) {
        ScopedValue list;
        RValue_InitArray(&list.v, RefArray_NewSized(3));
        Set(o, "list", list.v);
        return o;
    }
    // Variable ids are handed out at run time, so expected texts cannot be literals. The id is
    // passed twice because the index reports print it twice: with id 12, "-1.%d(%d,5)" becomes
    // "-1.12(12,5)". A format with a single %d ignores the second argument.
    std::string Text(const char* name, const char* format) {
        char text[128];
        std::snprintf(text, sizeof text, format, Variable_GetIdForName(name), Variable_GetIdForName(name));
        return text;
    }
};

TEST_F(EntryVariables, IndexAndMissingVariableReportsHaveTheirExactTexts) {
    UseWorld();
    QZObjectBase* s = WithList(NewStruct());
    QZObjectBase* a = WithList(world.Add(100001, 0));
    const int32_t list = Variable_GetIdForName("list");
    char missing[128];
    // This report prints the struct's address and ends in a newline, so it is built here from `s`;
    // `Text` can only fill in variable ids.
    std::snprintf(missing, sizeof missing, "Unable to get variable hp from object %p\n", static_cast<void*>(s));

    // The number after the dash depends on how the target was given, not just on what it resolves
    // to. A struct prints -1, an instance passed as an object prints its object index (0 for `a`),
    // and a numeric target prints the number itself, so the same instance prints 100001 when
    // reached by id. A read without an index shows ARRAY_NO_INDEX as -2147483648.
    const struct {
        const char* label;
        RValue target;
        int32_t id;
        int32_t index;
        std::string expected;
    } rows[] = {
        {"struct, past the end", Obj(s), list, 5, Text("list", "Variable Index [5] out of range [3] - -1.%d(%d,5)")},
        {"struct, negative", Obj(s), list, -1, Text("list", "Variable Index [-1] out of range [3] - -1.%d(%d,-1)")},
        {"instance object", Obj(a), list, 3, Text("list", "Variable Index [3] out of range [3] - 0.%d(%d,3)")},
        {"instance id", Real(100001), list, 7, Text("list", "Variable Index [7] out of range [3] - 100001.%d(%d,7)")},
        {"object index", I32(0), list, 9, Text("list", "Variable Index [9] out of range [3] - 0.%d(%d,9)")},
        {"missing member", Obj(s), Variable_GetIdForName("hp"), kNoIndex, missing},
        {"self code", Real(TARGET_SELF), list, kNoIndex, Text("list", "Variable Get -1 (%d, -2147483648)")},
        {"missing global", Real(TARGET_GLOBAL), Variable_GetIdForName("hp"), 2,
         Text("hp", "Variable Get -5 (%d, 2)")},
    };
    Set(s, "scalar", Real(1));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        ScopedValue result;
        EXPECT_EQ(ErrorOf([&] { Variable_GetOnTarget(row.target, row.id, row.index, &result.v, false, false); }),
                  row.expected);
    }
    ScopedValue result;
    // Index 0 would be in range for any array that is not empty, so this report comes from the
    // value being a plain number and not from the range check.
    EXPECT_EQ(ErrorOf([&] { Variable_GetOnTarget(Obj(s), Variable_GetIdForName("scalar"), 0, &result.v, false, false); }),
              "trying to index a variable which is not an array");
    // The entry point that takes a bare id gives the same text as the "instance id" row above,
    // with the id in front of the variable.
    EXPECT_EQ(ErrorOf([&] { Variable_GetByInstanceId(100001, list, 4, &result.v); }),
              Text("list", "Variable Index [4] out of range [3] - 100001.%d(%d,4)"));
}

TEST_F(EntryVariables, ReadsThatFindNoInstanceLeaveTheResult) {
    UseWorld();
    QZObjectBase* a = world.Add(100001, 0);
    world.Add(100002, 1);
    // Marks 100002, the instance just added. It is the only one of object 1, so neither its id nor
    // its object index finds a live instance below.
    world.room.back().state = InstanceSeam::DESTROYED;
    Set(a, "hp", Real(12));
    const int32_t hp = Variable_GetIdForName("hp");

    const struct {
        const char* label;
        RValue target;
        uint32_t kind;
    } rows[] = {
        {"missing instance id", Real(100099), VALUE_UNSET},
        {"destroyed instance", Real(100002), VALUE_UNSET},
        {"object without instances", Real(2), VALUE_UNSET},
        {"object whose only instance is destroyed", Real(1), VALUE_UNSET},
        {"noone", Real(TARGET_NOONE), VALUE_UNDEFINED},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        ScopedValue result;
        // Unset is the starting mark: a row that still expects VALUE_UNSET proves that the read
        // never touched the result. Only noone writes something, and it writes undefined, so
        // starting from undefined would hide the difference.
        result.v.InitUnset();
        // Finding no instance still counts as success here: the call returns true and reports
        // nothing. A caller can't tell from the return value whether anything was read.
        EXPECT_EQ(ErrorOf([&] { EXPECT_TRUE(Variable_GetOnTarget(row.target, hp, kNoIndex, &result.v, false, false)); }),
                  "");
        EXPECT_EQ(result.v.Kind(), row.kind);
    }
    ScopedValue result;
    EXPECT_TRUE(Variable_GetOnTarget(Real(0), hp, kNoIndex, &result.v, false, false));
    EXPECT_EQ(result.v.AsReal(), 12);
    EXPECT_TRUE(Variable_GetOnTarget(Real(TARGET_ALL), hp, kNoIndex, &result.v, false, false));

    // The reader for interpreter targets reports the same reads.
    EXPECT_EQ(ErrorOf([&] { Variable_GetOnTargetOrSelf(Real(2), hp, kNoIndex, &result.v, a, a); }),
              "Unable to find any instance for object index '2' name 'obj_wall'");
    EXPECT_EQ(ErrorOf([&] { Variable_GetOnTargetOrSelf(Real(100099), hp, kNoIndex, &result.v, a, a); }),
              "Unable to find any instance for object index '100099' name '(null)'");
    // The result already held 12 from the reads above. Clearing it makes sure that the 12 checked
    // next comes from this read of `a` as other, which works with a null self.
    result.v.SetUndefined();
    EXPECT_TRUE(Variable_GetOnTargetOrSelf(Real(TARGET_OTHER), hp, kNoIndex, &result.v, nullptr, a));
    EXPECT_EQ(result.v.AsReal(), 12);
    // A struct as self has no instance id: its own variables are read.
    QZObjectBase* s = NewStruct();
    Set(s, "hp", Real(3));
    // `s` holds 3 and `a`, passed as other, holds 12, so the value shows which of the two was
    // read.
    EXPECT_TRUE(Variable_GetOnTargetOrSelf(Real(TARGET_SELF), hp, kNoIndex, &result.v, s, a));
    EXPECT_EQ(result.v.AsReal(), 3);
    EXPECT_FALSE(Variable_GetOnTargetOrSelf(ScopedValue(Str("")).v, hp, kNoIndex, &result.v, s, a));

    // All with no room running fails without a report; with an empty room it is reported.
    world.roomRunning = false;
    EXPECT_EQ(ErrorOf([&] { EXPECT_FALSE(Variable_GetOnTarget(Real(TARGET_ALL), hp, kNoIndex, &result.v, false, false)); }),
              "");
    world.roomRunning = true;
    world.room.clear();
    EXPECT_EQ(ErrorOf([&] { Variable_GetOnTarget(Real(TARGET_ALL), hp, kNoIndex, &result.v, false, false); }),
              Text("hp", "Variable Get -3 (%d, -2147483648)"));
}

TEST_F(EntryVariables, NoInstancesWithoutTheSeam) {
    ScopedValue result;
    result.v.InitUnset();
    const int32_t hp = Variable_GetIdForName("hp");
    // `UseWorld` is not called in this test. Reads by instance id or object index still return
    // true and leave the result unset, just as for an instance that is not found, while the target
    // for all returns false.
    EXPECT_TRUE(Variable_GetOnTarget(Real(100001), hp, kNoIndex, &result.v, false, false));
    EXPECT_TRUE(Variable_GetOnTarget(Real(4), hp, kNoIndex, &result.v, false, false));
    EXPECT_FALSE(Variable_GetOnTarget(Real(TARGET_ALL), hp, kNoIndex, &result.v, false, false));
    EXPECT_EQ(result.v.Kind(), VALUE_UNSET);
    EXPECT_EQ(Instance_FindByTarget(nullptr, nullptr, 100001), nullptr);
    Variable_SetOnTarget(Real(4), hp, kNoIndex, &result.v);
    EXPECT_EQ(ErrorOf([&] { Variable_SetOnInstanceId(4, hp, kNoIndex, &result.v); }),
              "Unable to find any instance for object index '4' name '(null)'");
}

TEST_F(EntryVariables, WritesToTargets) {
    UseWorld();
    QZObjectBase* a1 = world.Add(100001, 0);
    QZObjectBase* a2 = world.Add(100002, 0);
    QZObjectBase* b = world.Add(100003, 1);
    QZObjectBase* gone = world.Add(100004, 0);
    // `gone` belongs to object 0 like `a1` and `a2`, so it shows that a write to an object index
    // passes over an instance that is being destroyed.
    world.room.back().state = InstanceSeam::BEING_DESTROYED;
    const int32_t hp = Variable_GetIdForName("hp");
    // Returns -1 when the object has no variable of its own under this id. The values written
    // below are 5, 6 and 7, so -1 can only mean that nothing was stored.
    auto hpOf = [&](QZObjectBase* o) {
        RValue* cell = o->FindVariable(hp);
        return cell ? cell->AsReal() : -1.0;
    };

    RValue five = Real(5);
    Variable_SetOnTarget(Real(0), hp, kNoIndex, &five);
    EXPECT_EQ(hpOf(a1), 5);
    EXPECT_EQ(hpOf(a2), 5);
    EXPECT_EQ(hpOf(b), -1);
    EXPECT_EQ(hpOf(gone), -1);
    RValue six = Real(6);
    Variable_SetOnTarget(Real(100003), hp, kNoIndex, &six);
    // Neither the unknown id nor noone may write anywhere. `a1` still holding 5 afterwards shows
    // that the 6 reached `b` alone.
    Variable_SetOnTarget(Real(100099), hp, kNoIndex, &six);
    Variable_SetOnTarget(Real(TARGET_NOONE), hp, kNoIndex, &six);
    EXPECT_EQ(hpOf(b), 6);
    EXPECT_EQ(hpOf(a1), 5);
    EXPECT_TRUE(Variable_TrySetOnTarget(Real(100003), hp, kNoIndex, &five));
    EXPECT_EQ(hpOf(b), 5);
    EXPECT_FALSE(Variable_TrySetOnTarget(ScopedValue(Str("x")).v, hp, kNoIndex, &five));
    EXPECT_FALSE(Variable_SetOnInstanceId(100004, hp, kNoIndex, &five));
    RValue seven = Real(7);
    // hp holds the plain number 5 on each of these instances. Writing at index 1 replaces the
    // number with an array, whose element 1 is then 7.
    Variable_SetOnTarget(Real(TARGET_ALL), hp, 1, &seven);
    for (QZObjectBase* o : {a1, a2, b}) {
        RValue* cell = o->FindVariable(hp);
        ASSERT_EQ(cell->Kind(), VALUE_ARRAY);
        EXPECT_EQ(cell->arr->elements[1].AsReal(), 7);
    }
    // A struct target writes its own variable.
    QZObjectBase* s = NewStruct();
    Variable_SetOnTarget(Obj(s), hp, kNoIndex, &five);
    EXPECT_EQ(hpOf(s), 5);


    // For an instance id the write report stops after the number, whereas
    // `Variable_GetOnTargetOrSelf` adds name '(null)' for the same id. Object indices carry a name
    // part in both.
    const struct {
        int32_t code;
        const char* expected;
    } failures[] = {
        {100099, "Unable to find any instance for object index '100099'"},
        {2, "Unable to find any instance for object index '2' name 'obj_wall'"},
        {40, "Unable to find any instance for object index '40' name '(null)'"},
    };
    for (const auto& row : failures) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(ErrorOf([&] { Variable_SetOnInstanceId(row.code, hp, kNoIndex, &five); }), row.expected);
    }
    world.room.clear();
    EXPECT_EQ(ErrorOf([&] { Variable_SetOnInstanceId(TARGET_ALL, hp, kNoIndex, &five); }),
              "Unable to find any instance for object index '-3'");
}

// Instance variables: x settable, id read-only.
bool GetX(QZObjectBase*, int32_t, RValue* result) {
    result->InitReal(42);
    return true;
}
// The setter is a plain function with no place for test data, so it leaves the value here. A
// changed `g_setX` is the proof that a write went through the setter.
double g_setX = 0;
bool SetX(QZObjectBase*, int32_t, const RValue* value) {
    g_setX = value->AsReal();
    return true;
}
bool GetId(QZObjectBase*, int32_t, RValue* result) {
    result->InitReal(100001);
    return true;
}

TEST_F(EntryVariables, BuiltinVariablesOfInstances) {
    BuiltinVar_Add("x", GetX, SetX, false);
    BuiltinVar_Add("id", GetId, nullptr, false);
    // The mark divides the table by order of adding: x and id come before it and act as built-in
    // variables on instances, room_speed comes after it and does not. Adding room_speed above this
    // line would send the write to `a` below into `SetX` instead of storing it on the instance.
    BuiltinVar_MarkInstanceVariables();
    BuiltinVar_Add("room_speed", GetX, SetX, false);
    UseWorld();
    QZObjectBase* a = world.Add(100001, 0);
    const int32_t x = BuiltinVar_Find("x"), id = BuiltinVar_Find("id"), roomSpeed = BuiltinVar_Find("room_speed");

    ScopedValue result;
    EXPECT_TRUE(Object_GetVariableValue(a, x, kNoIndex, &result.v, false, false));
    EXPECT_EQ(result.v.AsReal(), 42);
    RValue nine = Real(9);
    EXPECT_TRUE(Object_SetVariable(a, x, kNoIndex, &nine));
    EXPECT_EQ(g_setX, 9);
    EXPECT_EQ(a->FindVariable(x), nullptr);

    EXPECT_EQ(ErrorOf([&] { Object_SetVariable(a, id, kNoIndex, &nine); }), "unable to set built in variable id\n");
    {
        // With reports silenced the refused write returns to the caller, so its false answer can
        // be seen as well as its text.
        ScriptErrorSuppressor quiet;
        EXPECT_FALSE(Object_SetVariable(a, id, kNoIndex, &nine));
    }
    // A struct has no built-in variables; nor does any object past the instance mark: the id
    // is an ordinary key.
    QZObjectBase* s = NewStruct();
    EXPECT_TRUE(Object_SetVariable(s, id, kNoIndex, &nine));
    EXPECT_TRUE(Object_SetVariable(a, roomSpeed, kNoIndex, &nine));
    ASSERT_NE(s->FindVariable(id), nullptr);
    EXPECT_EQ(s->FindVariable(id)->AsReal(), 9);
    EXPECT_EQ(a->FindVariable(roomSpeed)->AsReal(), 9);
}

// Writes its first argument to "seen" on whatever self it receives, which lets the test tell
// whether the setter ran on the derived struct or on the prototype that holds the accessor. It
// reads `args[0]` without looking at the count.
RValue& RecordingSetter(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t, RValue** args) {
    self->GetVariableForWrite(Variable_GetIdForName("seen"))->Assign(*args[0]);
    return result;
}

TEST_F(EntryVariables, PrototypeLookupAccessorsAndNewArrays) {
    QZObjectBase* base = NewStruct();
    QZObjectBase* derived = NewStruct();
    Struct_SetPrototype(derived, base);
    Set(base, "shared", Real(1));
    {
        QZObjectBase* accessor = PropertyObject_New(nullptr, nullptr, RecordingSetter);
        Set(base, "prop", Obj(accessor));
    }
    ScopedValue result;
    EXPECT_TRUE(Object_GetVariableValue(derived, Variable_GetIdForName("shared"), kNoIndex, &result.v, false, false));
    EXPECT_EQ(result.v.AsReal(), 1);

    // A write through the prototype's accessor reaches its setter with the derived struct as self.
    RValue eight = Real(8);
    EXPECT_TRUE(Object_SetVariable(derived, Variable_GetIdForName("prop"), kNoIndex, &eight));
    EXPECT_EQ(derived->FindVariable(Variable_GetIdForName("prop")), nullptr);
    EXPECT_EQ(GetReal(derived, "seen"), 8);
    // A plain inherited value is shadowed.
    Set(derived, "shared", Real(2));
    EXPECT_EQ(GetReal(derived, "shared"), 2);
    EXPECT_EQ(GetReal(base, "shared"), 1);

    // Reading with create-array makes the missing variable an own array and hands out the cell.
    EXPECT_TRUE(Object_GetVariableValue(derived, Variable_GetIdForName("grid"), 2, &result.v, true, true));
    RValue* grid = derived->FindVariable(Variable_GetIdForName("grid"));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->Kind(), VALUE_ARRAY);
    // Asking for index 2 gives the new array length 3, just enough to hold that element. It was
    // found on `derived` itself, so `base` was not given a grid.
    EXPECT_EQ(grid->arr->length, 3);
    // Overwritten in place so that the clean-up of the ScopedValue meets an undefined value and
    // not a pointer into the array that `derived` holds.
    result.v.InitUndefined();  // held a pointer to the element
}

TEST_F(EntryVariables, ManagedObjectsRefuseWrites) {
    UseWorld();
    QZObjectBase* a = world.Add(100001, 0);
    // Must stay ahead of the next `Add`: afterwards `back()` would be `b`, and the test needs `a`
    // managed and `b` not.
    world.room.back().managed = true;
    QZObjectBase* b = world.Add(100002, 1);
    const int32_t hp = Variable_GetIdForName("hp");
    g_ManagedObjectLock.managedObjectsExist = true;
    g_ManagedObjectLock.writeLockCount = 1;
    g_ManagedObjectLock.reason = "Rollback is simulating.";
    RValue one = Real(1);
    EXPECT_EQ(ErrorOf([&] { Object_SetVariable(a, hp, kNoIndex, &one); }),
              "Writing to variable 'hp' in managed object 'obj_a' which is read-only. Rollback is simulating.");
    // With the lock count back at zero `a` takes plain values again. What stays forbidden is
    // storing a reference to an unmanaged object in it, whether given as an instance reference or
    // as an object value.
    g_ManagedObjectLock.writeLockCount = 0;
    RValue ref;
    ref.InitRef(REFTYPE_INSTANCE, 100002);
    for (const RValue& value : {ref, Obj(b)}) {
        EXPECT_EQ(ErrorOf([&] { Object_SetVariable(a, hp, kNoIndex, &value); }),
                  "Writing reference to unmanaged object 'obj_b' to variable 'hp' in managed object 'obj_a'.");
    }
    {
        ScriptErrorSuppressor quiet;
        // True does not mean stored: with the report silenced the call succeeds, yet the check
        // that follows finds no hp on `a`.
        EXPECT_TRUE(Object_SetVariable(a, hp, kNoIndex, &ref));
    }
    EXPECT_EQ(a->FindVariable(hp), nullptr);
    // Unmanaged instances and plain values are written as usual.
    EXPECT_TRUE(Object_SetVariable(b, hp, kNoIndex, &ref));
    EXPECT_TRUE(Object_SetVariable(a, hp, kNoIndex, &one));
    EXPECT_EQ(a->FindVariable(hp)->AsReal(), 1);
}

// Adding 100 keeps a call without arguments apart from a routine that never ran: argc 0 gives 100,
// not 0.
void F_Show(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue*) { result.SetReal(argc + 100); }

TEST_F(EntryVariables, GlobalStructAndGlobalSlots) {
    QZObjectBase* global = GlobalStruct_Get();
    EXPECT_EQ(global, g_GlobalObject);
    EXPECT_EQ(GC_GlobalStruct(), global);
    EXPECT_EQ(global->generation, 4);
    EXPECT_EQ(GlobalStruct_Get(), global);

    Set(global, "score", Real(30));
    ScopedValue result;
    EXPECT_TRUE(Variable_GetOnTarget(Real(TARGET_GLOBAL), Variable_GetIdForName("score"), kNoIndex, &result.v, false,
                                     false));
    EXPECT_EQ(result.v.AsReal(), 30);

    Variable_InitTables(4, 16, 0);
    // Slots are numbered in order of adding, and the calls below use the bare numbers 0 for lives
    // and 1 for show. The same number is also the key under which the global struct stores the
    // value.
    ASSERT_EQ(Variable_AddGlobalName("lives"), 0);
    ASSERT_EQ(Variable_AddGlobalName("show"), 1);
    RValue three = Real(3);
    Variable_SetGlobal(0, kNoIndex, &three);
    EXPECT_EQ(global->FindVariable(0)->flags, 7u);
    EXPECT_TRUE(Variable_GetGlobal(0, kNoIndex, &result.v, false, false));
    EXPECT_EQ(result.v.AsReal(), 3);
    // An unset global named like a built-in function reads as that function.
    Function_Add("show", F_Show, -1, false);
    EXPECT_TRUE(Variable_GetGlobal(1, kNoIndex, &result.v, false, false));
    ASSERT_TRUE(result.v.obj && result.v.obj->IsMethod());
    ScopedValue called;
    Method_Call(global, global, called.v, 0, result.v, nullptr);
    EXPECT_EQ(called.v.AsReal(), 100);
}

TEST_F(EntryVariables, GlobalSlotsNeedASlotCount) {
    // With a slot count of zero the write to a global slot is dropped and the read returns false,
    // leaving no variable on the global struct.
    g_StructSlotCount = 0;
    RValue three = Real(3);
    Variable_SetGlobal(0, kNoIndex, &three);
    ScopedValue result;
    EXPECT_FALSE(Variable_GetGlobal(0, kNoIndex, &result.v, false, false));
    EXPECT_EQ(GlobalStruct_Get()->FindVariable(0), nullptr);
}

// ---------------------------------------------------------------------------------------------
// With-blocks

class WithBlocks : public EntryFixture {
protected:
    void SetUp() override {
        EntryFixture::SetUp();
        world.objectNames = {"obj_a", "obj_b"};
        self = NewStruct();
        other = NewStruct();
    }
    // Runs a with-block the way compiled code does and lists the selves it ran with.
    std::vector<QZObjectBase*> Run(const RValue& target, int32_t* count = nullptr,
                                   std::vector<QZObjectBase*>* others = nullptr) {
        std::vector<QZObjectBase*> visited;
        // `Begin` and `Next` change the variables they are given, so the walk works on copies. The
        // members keep the starting values, against which the result of `End` is checked.
        QZObjectBase* s = self;
        QZObjectBase* o = other;
        WithIterator it;
        const int32_t n = it.Begin(s, o, target);
        if (count) *count = n;
        // `Begin` has already moved `s` to the first instance, so the body runs before the first
        // `Next`. Without this guard a count of 0 or -1 would still run the body once, with the
        // enclosing self.
        if (n > 0) {
            do {
                visited.push_back(s);
                if (others) others->push_back(o);
            } while (it.Next(s));
        }
        // Called for every count, also when the body never ran, and must leave self and other as
        // they were before `Begin`.
        it.End(s, o);
        EXPECT_EQ(s, self);
        EXPECT_EQ(o, other);
        return visited;
    }
    QZObjectBase* self = nullptr;
    QZObjectBase* other = nullptr;
};

TEST_F(WithBlocks, TargetsWithoutInstances) {
    QZObjectBase* s = NewStruct();
    // Inside the block, other is the enclosing self in every row that runs, even when the target
    // is other. Counts of 0 and -1 both run nothing: 0 stands for a target that yields no
    // instances, -1 for undefined, noone, global and local.
    const struct {
        const char* label;
        RValue target;
        int32_t count;
        std::vector<QZObjectBase*> selves;
        std::vector<QZObjectBase*> others;
    } rows[] = {
        {"struct", Obj(s), 1, {s}, {self}},
        {"self", Real(TARGET_SELF), 1, {self}, {self}},
        {"built-in scope", I32(TARGET_BUILTIN), 1, {self}, {self}},
        {"other", Real(TARGET_OTHER), 1, {other}, {self}},
        {"undefined", Undef(), -1, {}, {}},
        {"noone", Real(TARGET_NOONE), -1, {}, {}},
        {"global", Real(TARGET_GLOBAL), -1, {}, {}},
        {"local", Real(TARGET_LOCAL), -1, {}, {}},
        {"stack top", Real(TARGET_STACK_TOP), 0, {}, {}},
        {"all without a room", Real(TARGET_ALL), 0, {}, {}},
        {"instance id", Real(100001), 0, {}, {}},
        {"object index", Real(0), 0, {}, {}},
        {"null object", Obj(nullptr), 0, {}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        int32_t count = 0;
        std::vector<QZObjectBase*> others;
        EXPECT_EQ(Run(row.target, &count, &others), row.selves);
        EXPECT_EQ(count, row.count);
        EXPECT_EQ(others, row.others);
    }
    ScopedValue array;
    RValue_InitArray(&array.v, RefArray_New());
    EXPECT_EQ(ErrorOf([&] { Run(array.v); }), "invalid with reference");
}

TEST_F(WithBlocks, InstancesRunLastFirst) {
    UseWorld();
    QZObjectBase* a = world.Add(100001, 0);
    QZObjectBase* b = world.Add(100002, 1);
    QZObjectBase* c = world.Add(100003, 0);
    QZObjectBase* d = world.Add(100004, 0);
    // `d` is deactivated, so it is left out for all, for its object index 0 and even for its own
    // id 100004.
    world.room.back().state = InstanceSeam::DEACTIVATED;
    int32_t count = 0;
    EXPECT_EQ(Run(Real(TARGET_ALL), &count), (std::vector<QZObjectBase*>{c, b, a}));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(Run(Real(0)), (std::vector<QZObjectBase*>{c, a}));
    // An instance that is also in the activated-this-pass list runs once, at its last place.
    world.activated = {100001};
    EXPECT_EQ(Run(Real(0)), (std::vector<QZObjectBase*>{a, c}));
    // A string holding a number works as a target: "1" is taken as object index 1 and finds `b`.
    EXPECT_EQ(Run(ScopedValue(Str("1")).v), (std::vector<QZObjectBase*>{b}));
    EXPECT_EQ(Run(Real(100002)), (std::vector<QZObjectBase*>{b}));
    EXPECT_EQ(Run(Real(100004)), (std::vector<QZObjectBase*>{}));
    EXPECT_EQ(Run(Real(7)), (std::vector<QZObjectBase*>{}));
    (void)d;
}

TEST_F(WithBlocks, LeftByAnExceptionFreesItsList) {
    UseWorld();
    world.Add(100001, 0);
    world.Add(100002, 0);
    // The exception skips `End`, so nothing puts these two variables back. They are local copies,
    // and the fixture's `self` and `other` stay as they were.
    QZObjectBase* s = self;
    QZObjectBase* o = other;
    // The iterator's destructor is the frame's clean-up; the sanitizer build sees a leak without it.
    EXPECT_THROW(
        {
            WithIterator it;
            if (it.Begin(s, o, Real(TARGET_ALL)) > 0) throw std::runtime_error("left the block");
        },
        std::runtime_error);
    // `Begin` never ran on this iterator, so it has no list. Freeing must do nothing in that case,
    // and again when repeated.
    WithIterator it;
    it.FreeList();
    it.FreeList();
}

}  // namespace
}  // namespace entry_test
