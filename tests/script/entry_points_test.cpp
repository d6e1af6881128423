// Compiled code against the runtime: a small hand-written set of compiled functions (the shape
// the game's code has) building structs with constructors, methods and statics.
#include <cstring>

#include "runner/script/memory/memory.h"
#include "runner/script/registry/code_services.h"
#include "runner/script/registry/interpreter_services.h"
#include "tests/script/entry_fixture.h"

namespace entry_test {
namespace {

// Script indices of the stand-in table.
enum : int32_t { kVec = 0, kVec3 = 1, kVecLen = 2, kVecLenTimesTen = 3, kCounter = 4, kScriptCount = 5 };
constexpr int32_t Fn(int32_t script) { return kFirstScriptFunction + script; }

int32_t V(const char* name) { return Variable_GetIdForName(name); }

void SetMember(QZObjectBase* self, const char* name, const RValue& value) {
    Object_SetVariable(self, V(name), ARRAY_NO_INDEX, &value);
}

double Member(QZObjectBase* self, const char* name) {
    ScopedValue t;
    Object_GetVariableValue(self, V(name), ARRAY_NO_INDEX, &t.v, false, false);
    return t.v.AsReal();
}

// function() { return x * x + y * y; }, the "len" method of Vec.
RValue& zvs_Script_anon_len_Vec(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t, RValue**) {
    CompiledFrame f("zvs_Script_anon@len@Vec", self, result);
    f.frame.line = 4;
    const double x = Member(self, "x"), y = Member(self, "y");
    result.SetReal(x * x + y * y);
    return result;
}

// function() { return 10 * x; }, put in place of "len" on one struct.
RValue& zvs_Script_anon_lenTimesTen(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t, RValue**) {
    CompiledFrame f("zvs_Script_anon@lenTimesTen", self, result);
    result.SetReal(10 * Member(self, "x"));
    return result;
}

// function Vec(_x, _y) constructor {
//     static made = 0; static origin = function() { ... };
//     made += 1; x = _x; y = _y; len = function() { ... };
// }
RValue& zvs_Script_Vec(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    CompiledFrame f("zvs_Script_Vec", self, result);
    QZObjectBase* statics = Script_GetStaticStruct(Fn(kVec));
    if (Statics_NeedInit(statics)) {
        SetMember(statics, "made", Real(0));
        ScopedValue origin;
        Method_Make(&origin.v, zvs_Script_anon_len_Vec, nullptr);
        SetMember(statics, "origin", origin.v);
    }
    Struct_SetPrototype(self, statics);
    f.frame.line = 2;
    RValue* made = statics->GetVariableForWrite(V("made"));
    made->Increment();
    SetMember(self, "x", Script_Argument(argc, args, 0));
    SetMember(self, "y", Script_Argument(argc, args, 1));
    ScopedValue len;
    Method_Make(&len.v, zvs_Script_anon_len_Vec, self);
    SetMember(self, "len", len.v);
    return result;
}

// function Vec3(_x, _y, _z) : Vec(_x, _y) constructor { z = _z; }
RValue& zvs_Script_Vec3(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args) {
    CompiledFrame f("zvs_Script_Vec3", self, result);
    QZObjectBase* statics = Script_GetStaticStruct(Fn(kVec3));
    zvs_Script_Vec(self, other, result, argc, args);
    Struct_SetPrototypeChain(self, statics, Script_GetStaticStruct(Fn(kVec)));
    Struct_SetClassName(statics, "Vec3");
    Struct_SetClassName(self, "Vec3");
    Struct_SetPrototype(self, statics);
    SetMember(self, "z", Script_Argument(argc, args, 2));
    return result;
}

// function Counter() { static calls = 0; calls += 1; return calls; }
RValue& zvs_Script_Counter(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t, RValue**) {
    CompiledFrame f("zvs_Script_Counter", self, result);
    QZObjectBase* statics = Script_GetStaticStruct(Fn(kCounter));
    if (Statics_NeedInit(statics)) SetMember(statics, "calls", Real(0));
    RValue* calls = statics->GetVariableForWrite(V("calls"));
    calls->Increment();
    result.Assign(*calls);
    return result;
}

class CompiledCode : public EntryFixture {
protected:
    void SetUp() override {
        EntryFixture::SetUp();
        Scripts() = {
            {"zvs_Script_Vec", zvs_Script_Vec, true},
            {"zvs_Script_Vec3", zvs_Script_Vec3, true},
            {"zvs_Script_anon@len@Vec", zvs_Script_anon_len_Vec, false},
            {"zvs_Script_anon@lenTimesTen", zvs_Script_anon_lenTimesTen, false},
            {"zvs_Script_Counter", zvs_Script_Counter, false},
        };
        caller = NewStruct();
    }

    // new F(args...) as "@@NewZVSObject@@" does it: a new struct whose prototype is the
    // constructor's static struct, then the constructor with the caller as other.
    QZObjectBase* New(ScriptFunction constructor, std::initializer_list<double> numbers) {
        ScopedValue made, method, scratch;
        Struct_New(&made.v);
        Method_Make(&method.v, constructor, nullptr);
        EXPECT_TRUE(method.v.obj->flags & OBJECT_CONSTRUCTOR);
        Struct_SetPrototype(made.v.obj, static_cast<CScriptRef*>(method.v.obj)->staticStruct);
        std::vector<RValue> values;
        for (double d : numbers) values.push_back(Real(d));
        std::vector<RValue*> pointers;
        for (auto& v : values) pointers.push_back(&v);
        Method_Call(made.v.obj, caller, scratch.v, int32_t(pointers.size()), method.v, pointers.data());
        return made.v.obj;
    }

    double Call(QZObjectBase* self, const char* member) {
        ScopedValue method, result;
        EXPECT_TRUE(Object_GetVariableValue(self, V(member), ARRAY_NO_INDEX, &method.v, false, false));
        Method_Call(self, caller, result.v, 0, method.v, nullptr);
        return result.v.AsReal();
    }

    QZObjectBase* caller = nullptr;
};

TEST_F(CompiledCode, ConstructorWithAParentBuildsTheStaticPrototypeChain) {
    QZObjectBase* v = New(zvs_Script_Vec3, {3, 4, 5});
    QZObjectBase* vecStatic = Script_GetStaticStruct(Fn(kVec));
    QZObjectBase* vec3Static = Script_GetStaticStruct(Fn(kVec3));
    ASSERT_NE(vecStatic, nullptr);
    ASSERT_NE(vec3Static, vecStatic);

    EXPECT_EQ(v->prototype, vec3Static);
    EXPECT_EQ(vec3Static->prototype, vecStatic);
    EXPECT_EQ(vecStatic->prototype, ObjectPrototype_Get());
    EXPECT_STREQ(v->className, "Vec3");
    EXPECT_STREQ(vec3Static->className, "Vec3");
    // Method_Make named the static struct it made after the stored script name; the parent's
    // was made by Script_GetStaticStruct and keeps the static-struct class.
    EXPECT_STREQ(vecStatic->className, "[[Method]]");

    EXPECT_EQ(Member(v, "x"), 3);
    EXPECT_EQ(Member(v, "y"), 4);
    EXPECT_EQ(Member(v, "z"), 5);
    EXPECT_EQ(Call(v, "len"), 25);
    // A static of the parent is reached through the chain, and it counts every construction.
    EXPECT_EQ(Call(v, "origin"), 25);
    QZObjectBase* w = New(zvs_Script_Vec3, {1, 1, 1});
    EXPECT_EQ(Member(w, "made"), 2);
    EXPECT_EQ(v->FindVariable(V("made")), nullptr);
    EXPECT_EQ(w->prototype, vec3Static);
    EXPECT_STREQ(vec3Static->className, "Vec3");
    // A plain Vec shares the parent static but not the child's.
    QZObjectBase* plain = New(zvs_Script_Vec, {1, 2});
    EXPECT_EQ(plain->prototype, vecStatic);
    EXPECT_EQ(Member(plain, "made"), 3);
    ScopedValue missing;
    EXPECT_FALSE(Object_GetVariableValue(plain, V("z"), ARRAY_NO_INDEX, &missing.v, false, false));
    EXPECT_EQ(missing.v.Kind(), VALUE_UNSET);
}

TEST_F(CompiledCode, ClassNameIsSetOnce) {
    QZObjectBase* s = NewStruct();
    Struct_SetClassName(s, "First");
    Struct_SetClassName(s, "Second");
    EXPECT_STREQ(s->className, "First");
    Struct_SetClassName(nullptr, "Ignored");
}

TEST_F(CompiledCode, BoundMethodRunsOnItsBoundSelf) {
    QZObjectBase* a = New(zvs_Script_Vec, {1, 2});
    QZObjectBase* b = New(zvs_Script_Vec, {3, 4});
    // b.len holds a method bound to b; called with a as self it still measures b.
    ScopedValue lenOfB, result;
    ASSERT_TRUE(Object_GetVariableValue(b, V("len"), ARRAY_NO_INDEX, &lenOfB.v, false, false));
    Method_Call(a, caller, result.v, 0, lenOfB.v, nullptr);
    EXPECT_EQ(result.v.AsReal(), 25);
    EXPECT_EQ(Method_Invoke(a, caller, &result.v, lenOfB.v.obj, 0, nullptr), 0);
    EXPECT_EQ(result.v.AsReal(), 25);

    // Stored into another struct, the method keeps its self.
    QZObjectBase* holder = NewStruct();
    SetMember(holder, "measure", lenOfB.v);
    EXPECT_EQ(Call(holder, "measure"), 25);

    // An unbound method runs on whatever self it is given.
    ScopedValue unbound;
    Method_Make(&unbound.v, zvs_Script_anon_len_Vec, nullptr);
    EXPECT_EQ(static_cast<CScriptRef*>(unbound.v.obj)->boundSelf.Kind(), VALUE_UNSET);
    Method_Call(a, caller, result.v, 0, unbound.v, nullptr);
    EXPECT_EQ(result.v.AsReal(), 5);
    EXPECT_FALSE(unbound.v.obj->flags & OBJECT_CONSTRUCTOR);
}

TEST_F(CompiledCode, MemberReplacedOnOneStructLeavesTheOthers) {
    QZObjectBase* a = New(zvs_Script_Vec, {1, 2});
    QZObjectBase* b = New(zvs_Script_Vec, {3, 4});
    ScopedValue replacement;
    Method_Make(&replacement.v, zvs_Script_anon_lenTimesTen, a);
    SetMember(a, "len", replacement.v);
    EXPECT_EQ(Call(a, "len"), 10);
    EXPECT_EQ(Call(b, "len"), 25);
    SetMember(b, "x", Real(6));
    EXPECT_EQ(Call(b, "len"), 52);
    // The shared static member stays shared until one struct shadows it.
    SetMember(a, "origin", Real(7));
    EXPECT_EQ(Member(a, "origin"), 7);
    EXPECT_EQ(Call(b, "origin"), 52);
}

TEST_F(CompiledCode, StaticsAreSharedPerFunction) {
    ScopedValue result;
    for (int32_t i = 1; i <= 2; ++i) {
        zvs_Script_Counter(caller, caller, result.v, 0, nullptr);
        EXPECT_EQ(result.v.AsReal(), i);
    }
    // Through a method value of the same function, and by function index: the same statics.
    ScopedValue method;
    Method_Make(&method.v, zvs_Script_Counter, nullptr);
    Method_Call(caller, caller, result.v, 0, method.v, nullptr);
    EXPECT_EQ(result.v.AsReal(), 3);
    RValue index = Real(Fn(kCounter));
    Method_Call(caller, caller, result.v, 0, index, nullptr);
    EXPECT_EQ(result.v.AsReal(), 4);

    QZObjectBase* statics = Script_GetStaticStruct(Fn(kCounter));
    EXPECT_EQ(statics, Script_GetStaticStruct(Fn(kCounter)));
    EXPECT_EQ(static_cast<CScriptRef*>(method.v.obj)->staticStruct, statics);
    EXPECT_NE(statics, Script_GetStaticStruct(Fn(kVec)));
    EXPECT_EQ(Member(statics, "calls"), 4);
    // The marker stays set: the initialiser runs once.
    EXPECT_FALSE(Statics_NeedInit(statics));
    // Below the script range, and where neither a script nor a code entry has the index: none.
    EXPECT_EQ(Script_GetStaticStruct(5), nullptr);
    EXPECT_EQ(Script_GetStaticStruct(Fn(kScriptCount + 10)), nullptr);
}

TEST_F(CompiledCode, StaticStructOfACodeEntryWithoutScript) {
    QZObjectBase* field = nullptr;
    static QZObjectBase** s_field;
    s_field = &field;
    g_CodeServices.codeEntryStaticStruct = [](int32_t codeIndex) -> QZObjectBase** {
        return codeIndex == 40 ? s_field : nullptr;
    };
    QZObjectBase* s = Script_GetStaticStruct(Fn(40));
    g_CodeServices.codeEntryStaticStruct = nullptr;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s, field);
    EXPECT_STREQ(s->className, "[[Method]]");
    EXPECT_EQ(s->prototype, ObjectPrototype_Get());
    EXPECT_EQ(Script_GetStaticStruct(Fn(40)), s);
}

// Answers are remembered, "none" included, until the map is forgotten: then the next ask finds
// what the script's field holds now, never a struct remembered before.
TEST_F(CompiledCode, StaticStructAnswersAreForgottenWithTheMap) {
    static QZObjectBase* s_field;
    s_field = nullptr;
    g_CodeServices.codeEntryStaticStruct = [](int32_t codeIndex) -> QZObjectBase** {
        return codeIndex == 41 ? &s_field : nullptr;
    };
    QZObjectBase* first = Script_GetStaticStruct(Fn(41));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Script_GetStaticStruct(Fn(42)), nullptr);
    // The field changes behind the map's back: the remembered answers stand.
    QZObjectBase* other = NewStruct();
    s_field = other;
    EXPECT_EQ(Script_GetStaticStruct(Fn(41)), first);
    EXPECT_EQ(Script_GetStaticStruct(Fn(42)), nullptr);

    Script_ResetStaticStructMap();
    EXPECT_EQ(Script_GetStaticStruct(Fn(41)), other);
    EXPECT_EQ(Script_GetStaticStruct(Fn(42)), nullptr);
    // An index below the script range is never a script's, asked first or again.
    for (int32_t index : {-1, 0, kFirstScriptFunction - 1, INT32_MIN}) {
        EXPECT_EQ(Script_GetStaticStruct(index), nullptr) << index;
        EXPECT_EQ(Script_GetStaticStruct(index), nullptr) << index;
    }
    g_CodeServices.codeEntryStaticStruct = nullptr;
}

// Setting a prototype: a change reaches the write barrier (the new prototype may be younger
// than the object); setting the one the object already has changes nothing.
TEST_F(CompiledCode, SetPrototypeReportsOnlyAChange) {
    QZObjectBase* a = NewStruct();
    QZObjectBase* b = NewStruct();
    struct Case {
        const char* what;
        QZObjectBase* before;
        QZObjectBase* set;
        bool reported;
    };
    const Case cases[] = {
        {"none to a", nullptr, a, true},
        {"a to b", a, b, true},
        {"a again", a, a, false},
        {"a to none", a, nullptr, false},  // no target: nothing for the barrier
        {"none again", nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        QZObjectBase* object = NewStruct();
        object->prototype = c.before;
        const uint64_t barriers = GC_WriteBarrierCount();
        Struct_SetPrototype(object, c.set);
        EXPECT_EQ(object->prototype, c.set) << c.what;
        EXPECT_EQ(GC_WriteBarrierCount() - barriers, c.reported ? 1u : 0u) << c.what;
    }
    Struct_SetPrototype(nullptr, a);
}

// ---------------------------------------------------------------------------------------------
// Calls

struct ProbeCall {
    int32_t argc = -1;
    RValue seen[3];
    const RValue* where = nullptr;
    const char* current = nullptr;
    uint32_t resultKindOnEntry = 0;
    int32_t stringCount = 0;
};
ProbeCall g_probe;

void F_Probe(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    g_probe.argc = argc;
    g_probe.where = args;
    for (int32_t i = 0; i < argc && i < 3; ++i) std::memcpy(static_cast<void*>(&g_probe.seen[i]), &args[i], sizeof(RValue));
    g_probe.current = BuiltinEntry_GetName(g_CurrentBuiltin);
    g_probe.resultKindOnEntry = result.Kind();
    if (argc > 1 && args[1].Kind() == VALUE_STRING) g_probe.stringCount = args[1].str->count.load();
    result.SetReal(argc);
}

TEST_F(CompiledCode, BuiltinCallSeesBitwiseCopiesOfTheArguments) {
    Function_Add("first", F_Probe, 0, false);
    Function_Add("probe", F_Probe, -1, false);
    int32_t index = -1;
    ASSERT_TRUE(Function_Find("probe", &index));

    ScopedValue number(Real(1.5)), text(Str("shared")), array;
    RValue_InitArray(&array.v, RefArray_NewSized(2));
    RValue* args[] = {&number.v, &text.v, &array.v};
    const int32_t countBefore = text.v.str->count.load();
    ScopedValue result(Str("old result"));

    Function_CallBuiltin(caller, caller, result.v, 3, index, args);

    EXPECT_EQ(g_probe.argc, 3);
    EXPECT_STREQ(g_probe.current, "probe");
    EXPECT_EQ(g_probe.resultKindOnEntry, VALUE_UNDEFINED);
    // A contiguous copy of the values, not the values themselves, and no reference taken.
    EXPECT_NE(g_probe.where, &number.v);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(std::memcmp(&g_probe.seen[i], args[i], sizeof(RValue)), 0) << i;
    EXPECT_EQ(g_probe.stringCount, countBefore);
    EXPECT_EQ(text.v.str->count.load(), countBefore);
    EXPECT_EQ(result.v.AsReal(), 3);
    EXPECT_EQ(g_CurrentBuiltin, nullptr);

    // Twenty arguments go beyond the stack array.
    std::vector<RValue> many(20, Real(2));
    std::vector<RValue*> pointers;
    for (auto& v : many) pointers.push_back(&v);
    Function_CallBuiltin(caller, caller, result.v, 20, index, pointers.data());
    EXPECT_EQ(result.v.AsReal(), 20);
}

TEST_F(CompiledCode, BuiltinIsRestoredWhenItsRoutineRaises) {
    Function_Add("fails", [](RValue&, QZObjectBase*, QZObjectBase*, int32_t, RValue*) {
        Script_RuntimeError("failed inside");
    }, 0, false);
    ScopedValue result;
    EXPECT_EQ(ErrorOf([&] { Function_CallBuiltin(caller, caller, result.v, 0, 0, nullptr); }), "failed inside");
    EXPECT_EQ(g_CurrentBuiltin, nullptr);
}

TEST_F(CompiledCode, MethodCallOfIndicesAndValuesThatAreNoMethods) {
    Function_Add("probe", F_Probe, -1, false);
    ScopedValue result;
    RValue arg = Real(7);
    RValue* args[] = {&arg};

    // A built-in index becomes an unbound method: the routine gets contiguous copies.
    Method_Call(caller, caller, result.v, 1, Real(0), args);
    EXPECT_EQ(result.v.AsReal(), 1);
    EXPECT_NE(g_probe.where, &arg);
    // A script reference is a function index too.
    QZObjectBase* v = New(zvs_Script_Vec, {1, 1});
    RValue ref;
    ref.InitRef(REFTYPE_SCRIPT, Fn(kVecLen));
    Method_Call(v, caller, result.v, 0, ref, nullptr);
    EXPECT_EQ(result.v.AsReal(), 2);

    const struct {
        const char* label;
        RValue callee;
        const char* first;
    } rows[] = {
        {"index past the built-ins", Real(42), "attempting to call invalid function with script index 42"},
        {"script that does not exist", Real(Fn(99)), "attempting to call invalid function with script index 100099"},
        {"extension index", I32(kFirstExtensionFunction), "attempting to call invalid function with script index 500000"},
        {"negative index", Real(-1), "attempting to call invalid function with script index -1"},
        {"sprite reference", [] { RValue r; r.InitRef(REFTYPE_SPRITE, 0); return r; }(),
         "argument is not a method, unable to call"},
        {"struct", Obj(caller), "argument is not a method, unable to call"},
        {"undefined", Undef(), "argument is not a method, unable to call"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        result.v.SetReal(-5);
        EXPECT_EQ(ErrorOf([&] { Method_Call(caller, caller, result.v, 0, row.callee, nullptr); }), row.first);
        // When reports return, an invalid index reports the second message too, and the result
        // is left alone.
        ScriptErrorSuppressor quiet;
        Method_Call(caller, caller, result.v, 0, row.callee, nullptr);
        EXPECT_STREQ(Script_LastErrorText(), "argument is not a method, unable to call");
        EXPECT_EQ(result.v.AsReal(), -5);
    }
}

TEST_F(CompiledCode, CallIfMethodAndMethodsWithoutAFunction) {
    ScopedValue result;
    EXPECT_EQ(Method_CallIfMethod(caller, caller, &result.v, Real(3), 0, nullptr), 1);
    EXPECT_EQ(Method_CallIfMethodOnSelf(caller, &result.v, Obj(caller), 0, nullptr), 1);
    QZObjectBase* v = New(zvs_Script_Vec, {2, 0});
    ScopedValue len;
    Method_Make(&len.v, zvs_Script_anon_len_Vec, nullptr);
    EXPECT_EQ(Method_CallIfMethodOnSelf(v, &result.v, len.v, 0, nullptr), 0);
    EXPECT_EQ(result.v.AsReal(), 4);
    EXPECT_TRUE(Method_CallOnSelf(len.v, v, &result.v));
    EXPECT_FALSE(Method_CallOnSelf(Real(1), v, &result.v));
    // While the interpreter unwinds an exception the answer is 2.
    g_InterpreterServices.exceptionUnwinding = [] { return true; };
    EXPECT_EQ(Method_Invoke(v, v, &result.v, len.v.obj, 0, nullptr), 2);
    g_InterpreterServices.exceptionUnwinding = nullptr;
    // A method with no function runs nothing.
    ScopedValue empty;
    Method_NewUnbound(&empty.v);
    result.v.SetReal(9);
    Method_Call(caller, caller, result.v, 0, empty.v, nullptr);
    EXPECT_EQ(result.v.Kind(), VALUE_UNDEFINED);
}

TEST_F(CompiledCode, ArgumentsPastTheCountReadUndefined) {
    RValue one = Real(1);
    RValue* args[] = {&one};
    EXPECT_EQ(&Script_Argument(1, args, 0), &one);
    EXPECT_EQ(Script_Argument(1, args, 1).Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(Script_Argument(0, nullptr, 0).Kind(), VALUE_UNDEFINED);
}

TEST_F(CompiledCode, ExtensionCallsGetReferencedCopies) {
    static int32_t s_seenId;
    static int32_t s_count;
    g_ExtensionServices.call = [](QZObjectBase*, QZObjectBase*, int32_t id, int32_t argc, RValue* args, RValue* result) {
        s_seenId = id;
        s_count = args[0].str->count.load();
        result->SetReal(argc);
    };
    ScopedValue text(Str("arg")), result;
    RValue* args[] = {&text.v};
    Extension_CallFunction(caller, caller, result.v, 1, kFirstExtensionFunction + 3, args);
    g_ExtensionServices.call = nullptr;
    EXPECT_EQ(s_seenId, 3);
    EXPECT_EQ(s_count, 2);
    EXPECT_EQ(text.v.str->count.load(), 1);
    EXPECT_EQ(result.v.AsReal(), 1);
    // Nothing bound: nothing runs and the result is not preset.
    Extension_CallFunction(caller, caller, result.v, 1, kFirstExtensionFunction, args);
    EXPECT_EQ(result.v.AsReal(), 1);
}

// ---------------------------------------------------------------------------------------------
// Strings

TEST(EntryStrings, DuplicateAndConcat) {
    const struct {
        const char* a;
        const char* b;
        const char* joined;
    } rows[] = {
        {"ab", "cd", "abcd"}, {nullptr, "cd", "cd"}, {"ab", nullptr, "ab"}, {nullptr, nullptr, nullptr}, {"", "", ""},
    };
    for (const auto& row : rows) {
        char* joined = String_Concat(row.a, row.b);
        if (!row.joined) {
            EXPECT_EQ(joined, nullptr);
        } else {
            EXPECT_STREQ(joined, row.joined);
            EXPECT_NE(joined, row.a);
            EXPECT_NE(joined, row.b);
        }
        Mem_Free(joined);
    }
    EXPECT_EQ(String_Duplicate(nullptr), nullptr);
    char* copy = String_Duplicate("text");
    EXPECT_STREQ(copy, "text");
    Mem_Free(copy);
}

TEST(EntryStrings, InitStringRecordOutlivesTheKeptRecord) {
    RefString* kept = RefString::New("kept text");
    RValue value = Str("old");
    RValue_InitStringRecord(&value, kept);
    RefString::Release(kept);
    EXPECT_STREQ(RValue_StringText(value), "kept text");
    EXPECT_EQ(value.str->Length(), 9);
    value.Free();
}

}  // namespace
}  // namespace entry_test
