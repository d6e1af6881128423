// Push, pop and duplicate: variables by the scope of the reference (locals, globals, self, a
// target value, keyed access), the fast forms, the duplicate and swap forms, and the errors.
#include "runner/script/value/rvalue_pool.h"
#include "tests/script/bytecode/bytecode_fixture.h"

namespace bytecode_test {

class StackOps : public BytecodeFixture {
protected:
    static std::string Id(const char* name) { return std::to_string(Variable_GetIdForName(name)); }
};

TEST_F(StackOps, VariablesByScope) {
    QZObjectBase* self = NewStruct();
    RValue target;
    target.InitObject(NewStruct());
    RValue seven = Real(7);
    Object_SetVariable(target.obj, Variable_GetIdForName("x"), ARRAY_NO_INDEX, &seven);
    // A script array object: keyed access indexes its elements.
    RValue list;
    list.InitUndefined();
    JS_NewObject(&list);
    list.obj->className = "Array";
    QZObjectBase* store = ArrayStorage_New(0);
    ArrayStorage_Set(store, 1, seven);
    list.obj->GetOrCreateVariable(JS_ELEMENT_STORE_ID)->InitObject(store);
    struct Case { const char* program; std::vector<RValue> args; std::string expected; };
    std::vector<Case> cases = {
        {"push.v outer.1\npush.v outer.0\npush.v keyed.0\nret.v", {Copy(list), Real(1)}, "real 7"},
        {"push.v outer.1\npush.v outer.0\npush.v keyed.0\nret.v", {Copy(list), Real(5)}, "undefined"},
        {"push.v outer.1\npush.v outer.0\npush.v keyed.0\nret.v", {Undefined(), Real(5)},
         "error: Variable -10.<unknown built-in variable>(0, -2147483648) cannot be resolved."},
        {"push.d 2.5\nconv.d.v\npop.v.v local.$a\npush.v local.$a\nret.v", {}, "real 2.5"},
        {"push.d 2.5\nconv.d.v\npop.v.v local.$a\npushloc local.$a\nret.v", {}, "real 2.5"},
        {"pushloc local.$never\nret.v", {}, "error: local variable never(" + Id("never") + ") not set before reading it."},
        {"pushi 5\nconv.i.v\npop.v.v global.$g\npushglb global.$g\nret.v", {}, "real 5"},
        // A global never set that is named like a function reads as a method of it.
        {"push.d 5\nconv.d.v\ncall.i $@@This@@ 0\npush.v global.$@@typeof@@\ncall.v 1\nret.v", {}, "string number"},
        {"pushglb global.$nothing\nret.v", {},
         "error: global variable name 'nothing' index (" + Id("nothing") + ") not set before reading it."},
        {"push.d 1\nconv.d.v\npop.v.v self.$hp\npush.v self.$hp\nret.v", {}, "real 1"},
        {"push.l 5\npop.i.l self.$n\npush.v self.$n\nret.v", {}, "real 5"},
        {"push.l 5\npop.v.l self.$n\npush.v self.$n\nret.v", {}, "int64 5"},
        {"push.s \"hi\"\npop.v.s self.$t\npush.v self.$t\nret.v", {}, "string hi"},
        {"push.v unset.$q\nret.v", {}, "error: Variable -14.q(" + Id("q") + ", -2147483648) not set before reading it."},
        {"push.v self.$missing\nret.v", {},
         "error: Variable self.missing(" + Id("missing") + ", -2147483648) not set before reading it."},
        {"push.v outer.0\npush.v stack.$x\nret.v", {Copy(target)}, "real 7"},
        {"push.d 3\nconv.d.v\npush.v outer.0\npop.v.v stack.$y\npush.v outer.0\npush.v stack.$y\nret.v", {Copy(target)}, "real 3"},
        {"push.v outer.1\npush.v outer.0\npush.v keyed.0\nret.v", {Copy(target), Str("x")}, "real 7"},
        {"push.v outer.1\npush.v outer.0\npush.v keyed.0\nret.v", {Copy(target), Str("nope")}, "undefined"},
        {"push.v outer.0\npush.v stack.$x\nret.v", {Undefined()},
         "error: Variable -9.x(" + Id("x") + ", -2147483648) cannot be resolved."},
        {"push.d 4\nconv.d.v\npushi 2\npop.v.v local.$arr[]\npushi 2\npush.v local.$arr[]\nret.v", {}, "real 4"},
        {"push.d 4\nconv.d.v\npop.v.v all.$x\nexit.i", {}, "error: Pop :: Execution Error - Variable references invalid object (-3).x"},
        {"push.v 5.$x\nret.v", {}, "error: Unable to find any instance for object index '5' name '5'"},
    };
    for (Case& c : cases) {
        Outcome o = Run(c.program, std::move(c.args), self);
        EXPECT_EQ(o.error.empty() ? o.result : "error: " + o.error, c.expected) << c.program;
    }
    target.Free();
    list.Free();
}

// A global written by bytecode keeps its cell's attribute flags; a new one is a script member.
TEST_F(StackOps, GlobalCellsKeepTheirFlags) {
    QZObjectBase* global = GlobalStruct_Get();
    const int32_t kept = Variable_GetIdForName("kept");
    RValue* cell = global->GetOrCreateVariable(kept);
    cell->InitReal(1);
    cell->flags = PROPERTY_RUNTIME_MEMBER;
    EXPECT_EQ(Answer("push.d 2\nconv.d.v\npop.v.v global.$kept\npush.d 3\nconv.d.v\npop.v.v global.$fresh\n"
                     "pushglb global.$kept\nret.v"),
              "real 2");
    EXPECT_EQ(global->FindVariable(kept)->flags, PROPERTY_RUNTIME_MEMBER);
    EXPECT_EQ(global->FindVariable(Variable_GetIdForName("fresh"))->flags, PROPERTY_SCRIPT_MEMBER);
}

// A write that fails (no self to write to) says why as far as it can: only while managed objects
// exist can a variable be read-only, and then the write lock's last reason is given.
TEST_F(StackOps, AFailedWriteNamesTheReadOnlyReasonOnlyWhenThereCanBeOne) {
    const char* program = "push.d 1\nconv.d.v\npop.v.v self.$x\nexit.i";
    const ManagedObjectLock saved = g_ManagedObjectLock;
    struct Case { bool managed; const char* reason; const char* expected; };
    const Case cases[] = {
        {false, "No error", "error: Pop :: Execution Error - Variable set failed x - read only variable?"},
        {true, "No error", "error: Pop :: Execution Error - Variable set failed x. No error"},
        {true, "Managed object can't be changed during the draw event",
         "error: Pop :: Execution Error - Variable set failed x. Managed object can't be changed during the draw event"},
    };
    for (const Case& c : cases) {
        g_ManagedObjectLock.managedObjectsExist = c.managed;
        g_ManagedObjectLock.reason = c.reason;
        EXPECT_EQ(Answer(program), c.expected);
    }
    g_ManagedObjectLock = saved;
}

TEST_F(StackOps, DuplicateSwapAndDiscard) {
    struct Case { const char* program; const char* expected; };
    const Case cases[] = {
        // dup.v 1 copies the top two values: 1 + 2 + 1 + 2.
        {"push.d 1\nconv.d.v\npush.d 2\nconv.d.v\ndup.v 1\nadd.v.v\nadd.v.v\nadd.v.v\nret.v", "real 6"},
        {"push.s \"ab\"\ndup.s 0\nadd.s.s\nret.s", "string abab"},
        // The top item and the two below change places: 3, 1, 2 from the bottom; 3 - (1 - 2).
        {"push.i 1\npush.i 2\npush.i 3\ndup.i swap 1 2\nsub.i.i\nsub.i.i\nret.i", "int32 4"},
        // The swap form of pop: the double moves below the int32.
        {"push.i 1\npush.d 2.5\npop.e.d imm=1\nret.i", "int32 1"},
        {"push.i 1\npush.d 2.5\npop.e.d imm=0x101\nret.d", "real 2.5"},
        {"push.d 1\npush.d 2\ndup.d swap 1 1\nret.d", "error: Argument type 0 currently unhandled by DoDup swap mode"},
        {"push.i 1\npush.d 2\npopz.d\nret.i", "int32 1"},
        {"push.s \"x\"\nconv.s.v\npopz.v\npushi 3\nret.i", "int32 3"},
    };
    for (const Case& c : cases) EXPECT_EQ(Answer(c.program), c.expected) << c.program;
}

// A 4-byte item leaves every value pushed above it at 4 mod 8: values there are read, written,
// computed on and handed to built-ins where they lie (the address checks of a sanitizer build
// stopped at the first of them).
BUILTIN(TestSum) {
    double sum = 0;
    for (int32_t i = 0; i < argc; ++i) sum += args[i].AsReal();
    result.SetReal(sum);
}

TEST_F(StackOps, ValuesAboveAFourByteItemWorkWhereTheyLie) {
    Function_Add("test_sum", TestSum, -1, false);
    struct Case { const char* program; std::string expected; };
    const Case cases[] = {
        {"push.i 9\npush.d 1.5\nconv.d.v\npush.d 2\nconv.d.v\nadd.v.v\nret.v", "real 3.5"},
        {"push.i 9\npush.i 3\nconv.i.v\npush.d 0.5\nconv.d.v\nmul.v.v\nret.v", "real 1.5"},
        {"push.i 9\npush.d 4\nconv.d.v\npop.v.v local.$a\npushloc local.$a\nret.v", "real 4"},
        {"push.i 9\npush.d 4\nconv.d.v\npop.v.v local.$a\npush.v local.$a\nret.v", "real 4"},
        {"pushi 5\nconv.i.v\npop.v.v global.$g\npush.i 9\npushglb global.$g\nret.v", "real 5"},
        {"push.i 9\npushloc local.$never\nret.v", "error: local variable never(" + Id("never") + ") not set before reading it."},
        {"push.i 9\npush.d 2\nconv.d.v\npush.d 3\nconv.d.v\ncall.i $test_sum 2\nret.v", "real 5"},
        {"push.i 9\npushref 0x01000005\nret.v", "ref 1000001 5"},
        {"push.i 9\npush.s \"ab\"\nconv.s.v\ndup.v 0\nadd.v.v\nret.v", "string abab"},
    };
    for (const Case& c : cases) EXPECT_EQ(Answer(c.program), c.expected) << c.program;
}

// Scope -13 past the running function: argument k of the function L levels out is slot k of the
// object that the locals chain's L-th parent holds through its variable 0 and then variable 1.
TEST_F(StackOps, ArgumentsOfEnclosingFunctions) {
    auto link = [](QZObjectBase* from, int32_t id, QZObjectBase* to) { from->GetOrCreateVariable(id)->InitObject(to); };
    QZObjectBase* holder = NewStruct();
    holder->GetOrCreateVariable(2)->SetReal(42);
    QZObjectBase* outer = NewStruct();   // the enclosing function's locals
    QZObjectBase* frame = NewStruct();
    link(outer, 0, frame);
    link(frame, 1, holder);
    QZObjectBase* locals = VM_NewLocals(0);
    locals->prev = outer;
    // The id: slot k in the low byte, L in the next (1 << 8 | 2 = 258).
    struct Case { const char* program; std::string expected; };
    const Case cases[] = {
        {"push.v outer.258\nret.v", "real 42"},
        {"push.d 7\nconv.d.v\npop.v.v outer.258\npush.v outer.258\nret.v", "real 7"},
        // Slot 3 was never written; a chain two levels deep does not exist.
        {"push.v outer.259\nret.v", "error: Push :: Execution Error - Variable Get -13.<unknown built-in variable>(259, -2147483648)"},
        {"push.v outer.514\nret.v", "error: Push :: Execution Error - Variable Get -13.<unknown built-in variable>(514, -2147483648)"},
        // Writing past the chain writes nothing and goes on.
        {"push.d 1\nconv.d.v\npop.v.v outer.514\npushi 5\nret.i", "int32 5"},
    };
    for (const Case& c : cases) {
        RValue result;
        result.InitUndefined();
        const std::string error = MessageOf([&] { VM_ExecuteCode(Code(c.program), nullptr, nullptr, &result, locals, 0, nullptr); });
        EXPECT_EQ(error.empty() ? Describe(result) : "error: " + error, c.expected) << c.program;
        result.Free();
    }
    locals->prev = nullptr;
    VM_ReleaseLocals(locals, true);
}

// A reference naming one cell of self, other, the locals or the running call's arguments (scope in
// the immediate, no index) takes a short path when the cell holds a plain value. Whatever the
// cell holds, it must answer as the same reference with its scope popped from the stack does.
TEST_F(StackOps, DirectReferencesAnswerAsTheScopeRules) {
    const std::vector<RValue> held = {Real(7), Int32(-3), Int64(1LL << 40), Bool(true), Undefined(), Str("text"),
                                      Array()};
    auto answer = [&](const std::string& program, std::vector<RValue> args, QZObjectBase* self) {
        Outcome o = Run(program, std::move(args), self, self);
        return o.error.empty() ? o.result : "error: " + o.error;
    };
    for (const auto& [scope, code] : {std::pair<std::string, int32_t>{"self", -1}, {"other", -2}, {"local", -7}}) {
        const std::string direct = scope + ".$x";
        const std::string popped = "push.i " + std::to_string(code) + "\n";
        const std::string store = "push.v outer.0\n" + popped + "pop.v.v @.$x\n";
        // A cell that was never written, then a cell of each kind.
        EXPECT_EQ(answer("push.v " + direct + "\nret.v", {}, NewStruct()),
                  answer(popped + "push.v @.$x\nret.v", {}, NewStruct())) << direct;
        for (const RValue& value : held)
            EXPECT_EQ(answer(store + "push.v " + direct + "\nret.v", {Copy(value)}, NewStruct()),
                      answer(store + popped + "push.v @.$x\nret.v", {Copy(value)}, NewStruct()))
                << direct << " holding " << Describe(value);
        // Writes of each kind over cells of each kind, read back by the general form.
        const std::string readBack = popped + "push.v @.$x\nret.v";
        for (const RValue& before : held)
            for (const RValue& value : held)
                EXPECT_EQ(answer(store + "push.v outer.1\npop.v.v " + direct + "\n" + readBack,
                                 {Copy(before), Copy(value)}, NewStruct()),
                          answer(store + "push.v outer.1\n" + popped + "pop.v.v @.$x\n" + readBack,
                                 {Copy(before), Copy(value)}, NewStruct()))
                    << direct << " over " << Describe(before) << " with " << Describe(value);
    }
    // Arguments of the running call, in and out of range, read and written.
    for (const RValue& value : held) {
        EXPECT_EQ(Answer("push.v outer.0\nret.v", {Copy(value)}), Answer("push.i -13\npush.v @.0\nret.v", {Copy(value)}))
            << Describe(value);
        EXPECT_EQ(Answer("push.v outer.3\nret.v", {Copy(value)}), Answer("push.i -13\npush.v @.3\nret.v", {Copy(value)}));
        EXPECT_EQ(Answer("push.d 2\nconv.d.v\npop.v.v outer.0\npush.i -13\npush.v @.0\nret.v", {Copy(value)}),
                  "real 2");
    }
    for (RValue v : held) v.Free();
}

// One instruction reading a member of several structs in turn, and of one struct whose member was
// deleted and made again in between, reads each time the cell that holds the member now.
TEST_F(StackOps, TheSameReadFollowsTheStructAndItsMembers) {
    CCode* read = Code("push.v self.$x\nret.v");
    CCode* readFast = Code("push.v outer.0\npop.v.v self.$x\npush.v self.$x\nret.v", "test", 1);
    auto structWith = [](double x) {
        QZObjectBase* s = NewStruct();
        RValue v = Real(x);
        s->GetOrCreateVariable(Variable_GetIdForName("x"))->CopyInto(v);
        return s;
    };
    QZObjectBase* a = structWith(1);
    QZObjectBase* b = structWith(2);
    EXPECT_EQ(RunCode(read, {}, a).result, "real 1");
    EXPECT_EQ(RunCode(read, {}, b).result, "real 2");
    // Taken out of the map as the struct member removal does: the cell goes back to its pool.
    RValue* removed = a->variables->Remove(Variable_GetIdForName("x"));
    ASSERT_NE(removed, nullptr);
    removed->Free();
    removed->InitUndefined();
    RValuePool_Return(removed);
    const Outcome gone = RunCode(read, {}, a);
    EXPECT_EQ(gone.error, "Variable self.x(" + Id("x") + ", -2147483648) not set before reading it.") << gone.result;
    a->GetOrCreateVariable(Variable_GetIdForName("x"))->CopyInto(Real(3));
    EXPECT_EQ(RunCode(read, {}, a).result, "real 3");
    EXPECT_EQ(RunCode(readFast, {Real(4)}, a).result, "real 4");
    EXPECT_EQ(RunCode(readFast, {Real(5)}, b).result, "real 5");
    EXPECT_EQ(RunCode(read, {}, a).result, "real 4");
}

}  // namespace bytecode_test
