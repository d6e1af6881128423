// Calls: bytecode scripts calling each other inside one run (frames, missing arguments, running
// off the end, exit), compiled scripts and built-ins called from bytecode and calling back into
// it, callee values, runaway recursion, and try blocks across all of them.
#include "tests/script/bytecode/bytecode_fixture.h"

#include <unistd.h>

#include "runner/profiler/profiler.h"
#include "runner/script/bytecode/vm_lines.h"
#include "runner/script/code/compiled_code.h"
#include "runner/script/value/calls.h"
#include "runner/script/value/script_ref.h"

namespace bytecode_test {

struct ScriptSource {
    const char* name;
    const char* program;
    int32_t arguments;
};

std::vector<ScriptSource>& Sources() {
    static std::vector<ScriptSource> sources;
    return sources;
}

constexpr int32_t kFirstBytecodeIndex = 10;

int32_t ScriptId(const char* name) { return Script_FindByName(name); }

// Compiled scripts of the test: Twice(x) = 2x; CallBack(id, ...) calls script id with the rest;
// Fail(v) throws v.
RValue& Twice(QZObjectBase*, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    result.SetReal(argc > 0 ? 2 * args[0]->AsReal() : 0);
    return result;
}
RValue& CallBack(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args) {
    std::vector<RValue> rest;
    for (int32_t i = 1; i < argc; ++i) rest.push_back(Copy(*args[i]));
    result.SetUndefined();
    Script_CallByIndex(args[0]->AsInt32(), self, other, int32_t(rest.size()), &result, rest.data());
    for (RValue& v : rest) v.Free();
    return result;
}
RValue& Fail(QZObjectBase*, QZObjectBase*, RValue&, int32_t argc, RValue** args) {
    Script_Throw(argc > 0 ? *args[0] : RValue{});
}

// A built-in that calls its first argument (a method) with the second.
BUILTIN(TestApply) {
    result.SetUndefined();
    if (argc < 2) return;
    RValue arg = Copy(args[1]);
    Method_CallIfMethod(self, other, &result, args[0], 1, &arg);
    arg.Free();
}

// A built-in that calls script args[0] and keeps whatever it throws.
BUILTIN(TestSwallow) {
    result.SetUndefined();
    try {
        Script_CallByIndex(RValue_ToInt32(args[0]), self, other, 0, &result, nullptr);
    } catch (const QZZVSException&) {
    }
}

BUILTIN(TestCollect);

class Calls : public BytecodeFixture {
protected:
    void SetUp() override {
        BytecodeFixture::SetUp();
        Function_Add("test_apply", TestApply, 2, false);
        Function_Add("test_swallow", TestSwallow, 1, false);
        Function_Add("test_collect", TestCollect, 0, false);
    }

    // The script table: the compiled scripts above, then the bytecode scripts of sources.
    void Load(std::vector<ScriptSource> sources) {
        Sources() = std::move(sources);
        CompiledCode_AddFunction("zvs_Script_Twice", script_test::AsCompiled(Twice), nullptr);
        CompiledCode_AddFunction("zvs_Script_CallBack", script_test::AsCompiled(CallBack), nullptr);
        CompiledCode_AddFunction("zvs_Script_Fail", script_test::AsCompiled(Fail), nullptr);
        CompiledCode_Sort();
        g_DataFileCodeCount = kFirstBytecodeIndex + int32_t(Sources().size());
        // Names of scripts resolve once the table is linked: each entry gets a stand-in first.
        g_InterpreterServices.codeLoadBytecode = [](CCode* entry) {
            const int32_t k = entry->index - kFirstBytecodeIndex;
            if (k < 0 || size_t(k) >= Sources().size()) return;
            entry->codeBuffer = Buffer("exit.i");
            entry->name = Sources()[size_t(k)].name;
            entry->arguments = Sources()[size_t(k)].arguments;
        };
        std::vector<std::pair<std::string, int32_t>> slots = {
            {"zvs_Script_Twice", CompiledCode_FindFunction("zvs_Script_Twice")},
            {"zvs_Script_CallBack", CompiledCode_FindFunction("zvs_Script_CallBack")},
            {"zvs_Script_Fail", CompiledCode_FindFunction("zvs_Script_Fail")},
        };
        for (size_t k = 0; k < Sources().size(); ++k)
            slots.emplace_back(std::string("zvs_Script_") + Sources()[k].name, kFirstBytecodeIndex + int32_t(k));
        BuildScpt(slots);
        ASSERT_TRUE(SCPT_Load(image_.data() + 8, image_.size() - 8, image_.data(), image_.size()));
        ASSERT_TRUE(CompiledCode_LinkForTests().ok);
        for (size_t k = 0; k < Sources().size(); ++k) {
            CScript* script = Script_Get(3 + int32_t(k));
            ASSERT_TRUE(script && script->code);
            delete script->code->codeBuffer;
            script->code->codeBuffer = Buffer(Sources()[k].program);
        }
    }

    // A method value of a script or a compiled function (neither: nothing to run), bound to a
    // self when given, with bound leading arguments ("[[BoundArgs]]": its first variable's plain
    // slots).
    static RValue MethodValue(CScript* script, ScriptFunction compiled, QZObjectBase* boundSelf,
                              const std::vector<RValue>& leading) {
        auto* m = new CScriptRef();
        m->script = script;
        m->compiledFunction = compiled;
        if (boundSelf) m->boundSelf.InitObject(boundSelf);
        if (!leading.empty()) {
            QZObjectBase* values = QZObjectBase::Alloc(int32_t(leading.size()), VALUE_UNDEFINED, OBJECT_KIND_STRUCT, true);
            for (size_t i = 0; i < leading.size(); ++i) values->slots[i].CopyInto(leading[i]);
            QZObjectBase* holder = NewStruct();
            holder->GetOrCreateVariable(0)->InitObject(values);
            m->GetOrCreateVariable(Variable_GetIdForName("[[BoundArgs]]"))->InitObject(holder);
        }
        RValue v;
        v.InitObject(m);
        return v;
    }

    void BuildScpt(const std::vector<std::pair<std::string, int32_t>>& slots) {
        image_.assign(8, 0);
        std::memcpy(image_.data(), "FORM", 4);
        auto put = [&](size_t at, uint32_t v) { std::memcpy(image_.data() + at, &v, 4); };
        const size_t body = 8;
        image_.resize(body + 4 + 4 * slots.size());
        put(body, uint32_t(slots.size()));
        for (size_t i = 0; i < slots.size(); ++i) {
            const size_t record = image_.size();
            put(body + 4 + 4 * i, uint32_t(record));
            image_.resize(record + 8);
            put(record + 4, uint32_t(slots[i].second));
            put(record, uint32_t(image_.size()));
            image_.insert(image_.end(), slots[i].first.begin(), slots[i].first.end());
            image_.push_back(0);
        }
    }

    std::vector<uint8_t> image_;
};

const char* kTry = R"(
    push.i -1
    conv.i.v
    push.i catch
    conv.i.v
    call.i $@@try_hook@@ 2
    popz.v
)";

std::string Tried(const std::string& body) {
    return std::string(kTry) + body + R"(
    call.i $@@try_unhook@@ 0
    popz.v
    push.s "no exception"
    conv.s.v
    ret.v
catch:
    call.i $@@finish_catch@@ 0
    popz.v
    call.i $@@try_unhook@@ 0
    popz.v
    ret.v
)";
}

TEST_F(Calls, BetweenBytecodeScripts) {
    Load({{"Sub2", "push.v outer.0\npush.v outer.1\nsub.v.v\nret.v", 2},
          {"Third", "push.v outer.2\nret.v", 3},
          {"Nothing", "pushi 1\npopz.i", 0},
          {"Leave", "exit.i", 0},
          {"Fact", R"(
    push.v outer.0
    push.d 1
    conv.d.v
    set.v.v v=2
    bf recurse
    push.d 1
    conv.d.v
    ret.v
recurse:
    push.v outer.0
    push.d 1
    conv.d.v
    sub.v.v
    call.i $Fact 1
    push.v outer.0
    mul.v.v
    ret.v
)", 1},
          // Its local read again after the call: each call's own, though the same instruction
          // has just read another call's.
          {"SumDown", R"(
    push.v outer.0
    pop.v.v local.$n
    pushloc local.$n
    push.d 1
    conv.d.v
    set.v.v v=2
    bf recurse
    push.d 1
    conv.d.v
    ret.v
recurse:
    pushloc local.$n
    push.d 1
    conv.d.v
    sub.v.v
    call.i $SumDown 1
    pushloc local.$n
    add.v.v
    ret.v
)", 1}});
    struct Case { std::string program; std::string expected; };
    const Case cases[] = {
        // Argument 0 is nearest the top: 3 - 2.
        {"push.d 2\nconv.d.v\npush.d 3\nconv.d.v\ncall.i $Sub2 2\nret.v", "real 1"},
        {"push.d 2\nconv.d.v\ncall.i $Third 1\nret.v", "undefined"},
        {"call.i $Nothing 0\nret.v", "real 0"},
        {"call.i $Leave 0\nret.v", "undefined"},
        {"push.d 10\nconv.d.v\ncall.i $Fact 1\nret.v", "real 3628800"},
        {"push.d 4\nconv.d.v\ncall.i $SumDown 1\nret.v", "real 10"},
        // Deep recursion inside one run grows the value stack.
        {"push.d 3000\nconv.d.v\ncall.i $Fact 1\npushi 0\nconv.i.v\nset.v.v v=6\nret.b", "bool 1"},
        {"push.d " + std::to_string(ScriptId("Nothing")) + "\nconv.d.v\ncall.i 499999 1\nret.v", "real 0"},
        {"push.d 2\nconv.d.v\npush.d 3\nconv.d.v\npush.d " + std::to_string(ScriptId("Sub2")) +
             "\nconv.d.v\ncall.i 499999 3\nret.v", "real 1"},
    };
    for (const Case& c : cases) EXPECT_EQ(Answer(c.program), c.expected) << c.program;
}

// What code leaves on its stack where it ends: the top item becomes the run's result when the
// code runs off its end or exits (a ret gives its own), as the value its type makes; the rest is
// released, in a run and in a call alike. Argument 0 is a string held here: every reference the
// code took to it must be given back.
TEST_F(Calls, TheItemsLeftWhereTheCodeEnds) {
    Load({{"LeavesOneBelowItsRet", "push.v outer.0\npush.v outer.0\nret.v", 1},
          {"RunsOffItsEnd", "push.v outer.0\npush.i 3", 1},
          {"ExitsAboveAValue", "push.v outer.0\nexit.i", 1}});
    struct Case { std::string program; std::string expected; };
    const Case cases[] = {
        {"pushi 1\npopz.i", "real 42"},  // nothing left: the result stays
        {"push.v outer.0", "string held"},
        {"push.v outer.0\npush.i 4", "int32 4"},  // a 4-byte int above a value
        {"push.v outer.0\npush.l 9", "int64 9"},
        {"push.v outer.0\npush.d 2.5", "real 2.5"},
        {"push.v outer.0\npush.f 1.5", "real 1.5"},
        {"push.v outer.0\npush.b true", "bool 1"},
        {"push.v outer.0\npush.s \"ab\"", "string ab"},
        {"push.v outer.0\npush.v outer.0\npush.i 1\nbt end\nend:", "string held"},  // a branch to the end
        {"push.v outer.0\npush.s \"ab\"\nexit.i", "string ab"},
        {"push.i 4\npush.v outer.0\npush.i 5", "int32 5"},  // a 4-byte item at the bottom too
        {"push.v outer.0\npush.d 1\nconv.d.v\nret.v", "real 1"},
        {"push.v outer.0\nret.e", "undefined"},
        // A with-block's items on top give no result; the value below them is released.
        {"push.v outer.0\npushi -1\npushenv end\nbody:\nexit.i\nend:\npopenv body", "real 42"},
        {"push.v outer.0\ncall.i $LeavesOneBelowItsRet 1\nret.v", "string held"},
        {"push.v outer.0\ncall.i $RunsOffItsEnd 1\nret.v", "real 0"},
        {"push.v outer.0\ncall.i $ExitsAboveAValue 1\nret.v", "undefined"},
    };
    for (const Case& c : cases) {
        RValue held = Str("held");
        RValue result = Real(42);
        const std::string error = MessageOf([&] {
            VM_ExecuteCode(Code(c.program), nullptr, nullptr, &result, nullptr, 1, &held);
        });
        EXPECT_EQ(error.empty() ? Describe(result) : error, c.expected) << c.program;
        result.Free();
        EXPECT_EQ(held.str->count.load(), 1) << c.program;
        held.Free();
    }
}

// A run stopped by an error, or left by an exception no try block of it catches, gives back what
// its stack held: every item below the instruction that stopped, in the call that stopped and in
// each caller, and the arguments of a call whose callee threw. An instruction that always stops
// takes nothing: everything below it is given back. Argument 0 is a string held here; the joined
// strings and a call's result only show under the leak checker.
TEST_F(Calls, AStoppedRunGivesBackWhatItsStackHeld) {
    Load({{"Throws", "push.v outer.0\npush.v outer.0\ncall.i $Fail 1\nret.v", 1},
          {"Joins", "push.v outer.0\npush.v outer.0\nadd.v.v\npush.v outer.0\ncall.i $Throws 1\nret.v", 1},
          {"Divides", "push.v outer.0\npush.i 1\npush.i 0\ndiv.i.i\npopz.i\nret.v", 1},
          {"StopsInside", "push.v outer.0\n.word 0x001B0000\nret.v", 1},
          // one call.i word without its operand: refused before it runs
          {"Truncated", ".word 0xD982FF03", 1}});
    struct Case { std::string program; bool suppressed; std::string expected; };
    const std::string two = "push.v outer.0\npush.v outer.0\n";
    const Case cases[] = {
        {"push.v outer.0\npush.v outer.0\ncall.i $Fail 1\nret.v", false, "string held"},
        {"push.v outer.0\npush.s \"x\"\npush.v outer.0\ncall.i $Fail 1\nret.v", false, "string held"},
        {"push.v outer.0\ncall.i $Joins 1\nret.v", false, "string held"},
        {"push.v outer.0\npush.v outer.0\ncall.i $Divides 1\nret.v", false, "struct"},
        {"push.v outer.0\npush.v outer.0\ncall.i $Divides 1\nret.v", true, ""},
        {"push.v outer.0\npush.i 1\npush.i 0\ndiv.i.i\nret.i", true, ""},
        // instructions that always stop
        {two + ".word 0x001B0000\nret.v", true, ""},                      // an unknown word
        {two + "push.s \"a\"\npush.s \"b\"\nadd.s.s\n.word 0x001B0000\nret.v", true, ""},
        {two + "push.v outer.0\n.word 0x07090000\nret.v", true, ""},     // conv.u.d
        {two + "push.v outer.0\n.word 0x9C0C0000", true, ""},             // ret of no item type
        {two + "push.v outer.0\n.word 0x99000000\nret.v", true, ""},     // call.d
        {two + "push.v outer.0\n.word 0x4575FFFF\n.word 0xA00186A0\nret.v", true, ""},  // pop.v.ds
        {two + "push.v outer.0\n.word 0xFFFFFFF0\nret.v", true, ""},     // an unknown extended word
        {two + "push.f 1\npush.f 2\nadd.f.f\nret.v", true, ""},  // floats never add
        {two + "call.i $StopsInside 1\nret.v", true, ""},
        {two + "call.i $StopsInside 1\nret.v", false, "struct"},
        {two + "call.i $Truncated 1\nret.v", true, ""},
        // A call refused for want of a callee lets go of its arguments: a built-in or a script
        // index with nothing there, a script index taken from the stack, a callee value.
        {two + "push.v outer.0\ncall.i 90000 1\nret.v", false, "struct"},
        {two + "push.v outer.0\ncall.i 90000 1\nret.v", true, ""},
        {two + "push.v outer.0\ncall.i 154321 1\nret.v", false, "struct"},
        {two + "push.v outer.0\ncall.i 154321 1\nret.v", true, ""},
        {two + "push.v outer.0\npush.d 154321\nconv.d.v\ncall.i 499999 2\nret.v", false, "struct"},
        {two + "push.v outer.0\npush.d 5\nconv.d.v\ncall.i 499999 2\nret.v", true, ""},
        {two + "push.v outer.0\npushi -1\nconv.i.v\npush.d 90000\nconv.d.v\ncall.v 1\nret.v", false, "struct"},
        {two + "push.v outer.0\npushi -1\nconv.i.v\npush.d 90000\nconv.d.v\ncall.v 1\nret.v", true, ""},
        // An operator's error lets go of its operands: a text that is no number, the other one a
        // string; a value that cannot be an operand, the other one fetched already.
        {"push.v outer.0\npush.s \"x\"\nsub.s.v\nret.v", false, "struct"},
        {"push.v outer.0\npush.s \"x\"\nshr.s.v\nret.v", false, "struct"},
        {"call.i $@@NewZVSArray@@ 0\npush.v outer.0\nadd.v.v\nret.v", false, "struct"},
        {"call.i $@@NewZVSArray@@ 0\npush.v outer.0\nadd.v.v\nret.v", true, ""},
    };
    for (const Case& c : cases) {
        RValue held = Str("held");
        RValue result;
        result.InitUndefined();
        std::string thrown;
        try {
            std::unique_ptr<ScriptErrorSuppressor> quiet;
            if (c.suppressed) quiet = std::make_unique<ScriptErrorSuppressor>();
            VM_ExecuteCode(Code(c.program), nullptr, nullptr, &result, nullptr, 1, &held);
        } catch (const QZZVSException& e) {
            thrown = Describe(e.Value());
        }
        EXPECT_EQ(thrown, c.expected) << c.program;
        result.Free();
        EXPECT_EQ(held.str->count.load(), 1) << c.program;
        held.Free();
    }
}

// A try hook whose offsets are not numbers raises its argument error before it makes a record.
// (The runs' error structs are collected, and the next run takes their records back.)
TEST_F(Calls, ATryHookWithoutItsOffsetsKeepsNothing) {
    CCode* code = Code("call.i $@@try_hook@@ 0\npopz.v\nexit.i");
    auto inUseAfter = [&](int runs) {
        for (int k = 0; k < runs; ++k) {
            EXPECT_NE(RunCode(code).error, "");
            GC_CollectFull();
        }
        int64_t total = 0;
        MemoryManager::GetStats(&total, nullptr, nullptr);
        return total;
    };
    const int64_t settled = inUseAfter(4);
    EXPECT_EQ(inUseAfter(10), settled);
}

// The exception a finally block throws again lives through a collection inside the block; one that
// code outside bytecode took is not thrown again by a later run's finally block.
TEST_F(Calls, APendingExceptionLivesUntilItsFinallyAndNoLonger) {
    Load({{"Throws", "push.s \"stale\"\nconv.s.v\ncall.i $@@throw@@ 1\nret.v", 0}});
    const std::string finallyAround = R"(
    push.i finally
    conv.i.v
    push.i -1
    conv.i.v
    call.i $@@try_hook@@ 2
    popz.v
%s
    call.i $@@try_unhook@@ 0
    popz.v
    pushi 0
    conv.i.v
finally:
    call.i $test_collect 0
    popz.v
    popz.v
    call.i $@@finish_finally@@ 0
    popz.v
    push.s "done"
    conv.s.v
    ret.v
)";
    auto around = [&](const std::string& body) {
        std::string text = finallyAround;
        text.replace(text.find("%s"), 2, body);
        return text;
    };
    // An array thrown inside, held only as the exception, reaches the outer catch whole.
    EXPECT_EQ(Answer(Tried(around("push.d 7\nconv.d.v\ncall.i $@@NewZVSArray@@ 1\ncall.i $@@throw@@ 1\npopz.v"))),
              "array 1");
    // The built-in keeps what the script it calls throws: the run goes on, and so does the next.
    const std::string throws = std::to_string(ScriptId("Throws"));
    EXPECT_EQ(Answer(Tried("push.d " + throws + "\nconv.d.v\ncall.i $test_swallow 1\npopz.v")), "string no exception");
    EXPECT_EQ(Answer(around("")), "string done");
}

// Whether the running call's locals hold a variable "extra", which it then gets (as a debugger's
// watch may give a local to the locals of the call it is held in).
BUILTIN(TestProbeLocals) {
    QZObjectBase* locals = g_VMCurrent ? g_VMCurrent->locals : nullptr;
    const int32_t extra = Variable_GetIdForName("extra");
    result.SetReal(locals && locals->FindVariable(extra) ? 1 : 0);
    if (locals) locals->GetOrCreateVariable(extra)->InitReal(1);
}

// Code that names each of its locals directly has them by slot; its calls, recursive ones too,
// each start with their own, also after something gave a call's locals a variable of its own.
TEST_F(Calls, LocalsBySlotAreEachCallsOwn) {
    Function_Add("test_probe_locals", TestProbeLocals, 0, false);
    Load({{"Probe", "push.v outer.0\npop.v.v local.$t\ncall.i $test_probe_locals 0\npushloc local.$t\nadd.v.v\nret.v", 1},
          // Depth(n): the sum of n, n - 1, ... 1, each call's n in a local across the next call.
          {"Depth", R"(
    push.v outer.0
    pop.v.v local.$n
    pushloc local.$n
    push.d 0
    conv.d.v
    set.v.v v=2
    bf deeper
    push.d 0
    conv.d.v
    ret.v
deeper:
    pushloc local.$n
    push.d 1
    conv.d.v
    sub.v.v
    call.i $Depth 1
    pushloc local.$n
    add.v.v
    ret.v
)", 1}});
    VMBuffer* probe = Script_Get(ScriptId("Probe") - 100000)->code->codeBuffer;
    ASSERT_TRUE(VMBuffer_Prepare(probe));
    EXPECT_NE(probe->localsPlan, nullptr);
    EXPECT_EQ(Answer("push.d 10\nconv.d.v\ncall.i $Probe 1\npush.d 20\nconv.d.v\ncall.i $Probe 1\nadd.v.v\nret.v"),
              "real 30");
    EXPECT_EQ(Answer("push.d 40\nconv.d.v\ncall.i $Depth 1\npush.d 3\nconv.d.v\ncall.i $Depth 1\nadd.v.v\nret.v"),
              "real 826");
    // A local reached through a scope taken from the stack leaves the code's locals by name.
    VMBuffer* byName = Code("push.i -7\npush.v @.$t\nret.v")->codeBuffer;
    ASSERT_TRUE(VMBuffer_Prepare(byName));
    EXPECT_EQ(byName->localsPlan, nullptr);
}

TEST_F(Calls, TheRunsArgumentsComeBackWritten) {
    CCode* code = Code("push.d 9\nconv.d.v\npop.v.v outer.0\npush.v outer.1\nret.v", "writer", 3);
    RValue args[2] = {Real(1), Real(2)};
    RValue result;
    result.InitUndefined();
    VM_ExecuteCode(code, nullptr, nullptr, &result, nullptr, 2, args);
    EXPECT_EQ(Describe(args[0]), "real 9");
    EXPECT_EQ(Describe(result), "real 2");
}

TEST_F(Calls, CompiledCodeAndBuiltinsBothWays) {
    Load({{"Sub2", "push.v outer.0\npush.v outer.1\nsub.v.v\nret.v", 2},
          {"Negate", "push.v outer.0\nneg.v\nret.v", 1}});
    const std::string sub2 = std::to_string(ScriptId("Sub2"));
    auto method = [&](const char* name) {
        auto* m = new CScriptRef();
        m->script = Script_Get(ScriptId(name) - 100000);
        RValue v;
        v.InitObject(m);
        return v;
    };
    struct Case { std::string program; std::vector<RValue> args; std::string expected; };
    std::vector<Case> cases;
    cases.push_back({"push.d 4\nconv.d.v\ncall.i $Twice 1\nret.v", {}, "real 8"});
    // Compiled CallBack runs bytecode Sub2 (10 - 4).
    cases.push_back({"push.d 4\nconv.d.v\npush.d 10\nconv.d.v\npush.d " + sub2 + "\nconv.d.v\ncall.i $CallBack 3\nret.v", {},
                     "real 6"});
    // A built-in calls back into bytecode through a method value: a run nested in the built-in.
    cases.push_back({"push.d 5\nconv.d.v\npush.v outer.0\ncall.i $test_apply 2\nret.v", {method("Negate")}, "real -5"});
    // callv on a bytecode method: 7 - 2, self from the pushed value.
    cases.push_back({"push.d 2\nconv.d.v\npush.d 7\nconv.d.v\npush.v outer.1\npush.v outer.0\ncall.v 2\nret.v",
                     {method("Sub2"), Undefined()}, "real 5"});
    // callv on a function index.
    cases.push_back({"push.d 3\nconv.d.v\npush.v outer.1\npush.v outer.0\ncall.v 1\nret.v",
                     {Real(ScriptId("Twice")), Undefined()}, "real 6"});
    cases.push_back({"push.v outer.1\npush.v outer.0\ncall.v 0\nret.v", {Undefined(), Undefined()},
                     "error: Invalid callv target #2"});
    for (Case& c : cases) {
        Outcome o = Run(c.program, std::move(c.args));
        EXPECT_EQ(o.error.empty() ? o.result : "error: " + o.error, c.expected) << c.program;
    }
    // Compiled code calls bytecode directly.
    RValue args[2] = {Real(9), Real(4)};
    RValue result;
    result.InitUndefined();
    ASSERT_TRUE(Script_CallByIndex(ScriptId("Sub2"), nullptr, nullptr, 2, &result, args));
    EXPECT_EQ(Describe(result), "real 5");
}

// Runaway recursion is no catchable error: it is reported and ends the process with exit code 1,
// whether it stays inside one run (the value stack) or goes through compiled code (the native
// stack), and whatever try block waits for it.
TEST_F(Calls, RunawayRecursionEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Load({{"Forever", "call.i $Forever 0\nret.v", 0},
          {"Loop", "push.v outer.0\npush.v outer.0\ncall.i $CallBack 2\nret.v", 1}});
    const std::string loop = std::to_string(ScriptId("Loop"));
    struct Case { std::string program; const char* name; };
    const Case cases[] = {
        {"call.i $Forever 0\nret.v", "Forever"},
        {"push.d " + loop + "\nconv.d.v\ncall.i $Loop 1\nret.v", "Loop"},
        {Tried("push.d " + loop + "\nconv.d.v\ncall.i $Loop 1\npopz.v"), "Loop"},
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                dup2(2, 1);  // the report on standard output joins what the test reads
                g_ErrorSettings.headless = true;
                Answer(c.program);
            },
            testing::ExitedWithCode(1),
            std::string("Stack Overflow detected!!! exiting\\.\\.\\.(.|\n)*Stack overflow detected - ") + c.name)
            << c.program;
    }
}

TEST_F(Calls, ExceptionsAcrossBytecodeAndCompiledCode) {
    Load({{"Thrower", "push.s \"inner\"\nconv.s.v\ncall.i $@@throw@@ 1\nret.v", 0},
          {"Unguarded", "push.s \"boom\"\nconv.s.v\ncall.i $@@throw@@ 1\nret.v", 0}});
    struct Case { std::string program; std::string expected; };
    const Case cases[] = {
        {Tried("push.s \"boom\"\nconv.s.v\ncall.i $@@throw@@ 1\npopz.v"), "string boom"},
        {Tried("call.i $Thrower 0\npopz.v"), "string inner"},
        {Tried("push.s \"from compiled\"\nconv.s.v\ncall.i $Fail 1\npopz.v"), "string from compiled"},
        {Tried("push.d 1\nconv.d.v\npopz.v"), "string no exception"},
        {Tried("push.i 1\npush.i 0\ndiv.i.i\npopz.i"), "struct"},
        // No try block in any running bytecode: nothing there can handle the thrown value, which
        // leaves the run as the error that says so (an error's own struct leaves as it is).
        {"call.i $Unguarded 0\nret.v", "error: Unable to find a handler for exception boom\n"},
        {"push.d 5\nconv.d.v\ncall.i $@@throw@@ 1\nret.v", "error: Unable to find a handler for exception 5\n"},
        {"push.i 1\npush.i 0\ndiv.i.i\nret.i", "error: DoDiv :: Divide by zero"},
    };
    for (const Case& c : cases) EXPECT_EQ(Answer(c.program), c.expected) << c.program;

    // The error's own text reaches the catch.
    CCode* code = Code(Tried("push.i 1\npush.i 0\ndiv.i.i\npopz.i"));
    RValue result;
    result.InitUndefined();
    VM_ExecuteCode(code, nullptr, nullptr, &result, nullptr, 0, nullptr);
    ASSERT_EQ(result.Kind(), uint32_t(VALUE_OBJECT));
    RValue message;
    message.InitUnset();
    JS_GetPropertyValue(result.obj, &message, "message");
    EXPECT_EQ(Describe(message), "string DoDiv :: Divide by zero");
    message.Free();
    result.Free();

    // A finally block without a catch runs, then the exception goes on.
    const std::string finallyOnly = R"(
    push.i finally
    conv.i.v
    push.i -1
    conv.i.v
    call.i $@@try_hook@@ 2
    popz.v
    call.i $Thrower 0
    popz.v
    call.i $@@try_unhook@@ 0
    popz.v
    pushi 0
    conv.i.v
finally:
    push.s "ran"
    conv.s.v
    pop.v.v global.$finally
    popz.v
    call.i $@@finish_finally@@ 0
    ret.v
)";
    EXPECT_EQ(Answer(finallyOnly), "error: Unable to find a handler for exception inner\n");
    RValue ran;
    ran.InitUnset();
    Object_GetVariableValue(GlobalStruct_Get(), Variable_GetIdForName("finally"), ARRAY_NO_INDEX, &ran, false, false);
    EXPECT_EQ(Describe(ran), "string ran");
    ran.Free();
}

// A bound method called with callv: the pushed self is ignored for the bound one, and its bound
// arguments ("[[BoundArgs]]": its first variable's plain slots) come before the pushed ones.
TEST_F(Calls, ABoundMethodTakesItsSelfAndLeadingArguments) {
    Load({{"Sub2", "push.v outer.0\npush.v outer.1\nsub.v.v\nret.v", 2},
          {"SelfHpPlus", "push.v self.$hp\npush.v outer.0\nadd.v.v\nret.v", 1}});
    QZObjectBase* bound = NewStruct();
    RValue hp = Real(100);
    Object_SetVariable(bound, Variable_GetIdForName("hp"), ARRAY_NO_INDEX, &hp);
    QZObjectBase* other = NewStruct();
    RValue one = Real(1);
    Object_SetVariable(other, Variable_GetIdForName("hp"), ARRAY_NO_INDEX, &one);
    auto method = [&](const char* script, ScriptFunction compiled, std::vector<double> leading) {
        std::vector<RValue> values;
        for (const double d : leading) values.push_back(Real(d));
        return MethodValue(script ? Script_Get(ScriptId(script) - 100000) : nullptr, compiled, bound, values);
    };
    RValue otherValue;
    otherValue.InitObject(other);
    struct Case { std::string program; std::vector<RValue> args; std::string expected; };
    std::vector<Case> cases;
    // Sub2(10, 3): the bound 10 first, then the pushed 3.
    cases.push_back({"push.d 3\nconv.d.v\npush.v outer.1\npush.v outer.0\ncall.v 1\nret.v",
                     {method("Sub2", nullptr, {10}), Copy(otherValue)}, "real 7"});
    // No pushed argument: both come from the bound ones; the result still takes the self's slot.
    cases.push_back({"push.d 9\nconv.d.v\npush.v outer.1\npush.v outer.0\ncall.v 0\nadd.v.v\nret.v",
                     {method("Sub2", nullptr, {10, 4}), Copy(otherValue)}, "real 15"});
    // The bound self, not the pushed one: 100 + 5.
    cases.push_back({"push.d 5\nconv.d.v\npush.v outer.1\npush.v outer.0\ncall.v 1\nret.v",
                     {method("SelfHpPlus", nullptr, {}), Copy(otherValue)}, "real 105"});
    cases.push_back({"push.v outer.1\npush.v outer.0\ncall.v 0\nret.v",
                     {method("SelfHpPlus", nullptr, {20}), Copy(otherValue)}, "real 120"});
    // A compiled method receives them too: Twice(6).
    cases.push_back({"push.d 1\nconv.d.v\npush.v outer.1\npush.v outer.0\ncall.v 1\nret.v",
                     {method(nullptr, Twice, {6}), Copy(otherValue)}, "real 12"});
    for (Case& c : cases) {
        Outcome o = Run(c.program, std::move(c.args));
        EXPECT_EQ(o.error.empty() ? o.result : "error: " + o.error, c.expected) << c.program;
    }
    otherValue.Free();
}

// A call.v refused with an error lets go of what the call was given: the pushed argument, and a
// bound method's bound one. A method with nothing to run; a built-in's index with a self that
// names no instance.
TEST_F(Calls, ARefusedCalleeValueLetsGoOfItsArguments) {
    QZObjectBase* bound = NewStruct();
    RValue noInstance;
    noInstance.InitRef(REFTYPE_INSTANCE, 987654);
    int32_t builtin = -1;
    ASSERT_TRUE(Function_Find("test_apply", &builtin));
    struct Case { const char* what; bool withBound; bool method; std::string error; };
    const Case cases[] = {
        {"a method with nothing to run", false, true, "Invalid callv target #1"},
        {"the same, bound, with a bound argument", true, true, "Invalid callv target #1"},
        {"a built-in for a self that is no instance", false, false, "Unable to get object for index 987654\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RValue held = Str("held");
        RValue callee = !c.method       ? Real(builtin)
                        : c.withBound ? MethodValue(nullptr, nullptr, bound, {held})
                                      : MethodValue(nullptr, nullptr, nullptr, {});
        const int32_t before = held.str->count.load();
        Outcome o = Run("push.v outer.1\npush.v outer.2\npush.v outer.0\ncall.v 1\nret.v",
                        {callee, Copy(held), c.method ? Int32(-1) : Copy(noInstance)});
        EXPECT_EQ(o.error, c.error);
        EXPECT_EQ(held.str->count.load(), before);
        held.Free();
    }
}

// Unbound method values of bytecode scripts called with callv, from the stack or straight from a
// local: the self value chosen, missing arguments, each call's own locals through a recursion deep
// enough to grow the value stack, and the caller's frame as it was after a callee's exception.
TEST_F(Calls, UnboundMethodValuesOfBytecodeScripts) {
    Load({{"Sub2", "push.v outer.0\npush.v outer.1\nsub.v.v\nret.v", 2},
          {"Third", "push.v outer.2\nret.v", 3},
          {"SelfHp", "push.v self.$hp\nret.v", 0},
          {"Thrower", "push.s \"boom\"\nconv.s.v\ncall.i $@@throw@@ 1\nret.v", 0},
          // SumTo(f, n): n + f(f, n - 1), down to 0, n kept in a local across the call.
          {"SumTo", R"(
    push.v outer.1
    pop.v.v local.$n
    pushloc local.$n
    push.d 0
    conv.d.v
    set.v.v v=2
    bf recurse
    push.d 0
    conv.d.v
    ret.v
recurse:
    pushloc local.$n
    push.d 1
    conv.d.v
    sub.v.v
    push.v outer.0
    pushi -1
    conv.i.v
    push.v outer.0
    call.v 2
    pushloc local.$n
    add.v.v
    ret.v
)", 2}});
    auto method = [&](const char* script) {
        auto* m = new CScriptRef();
        m->script = Script_Get(ScriptId(script) - 100000);
        RValue v;
        v.InitObject(m);
        return v;
    };
    QZObjectBase* holder = NewStruct();
    RValue hp = Real(5);
    Object_SetVariable(holder, Variable_GetIdForName("hp"), ARRAY_NO_INDEX, &hp);
    RValue holderValue;
    holderValue.InitObject(holder);
    const std::string sub2Of10And3 = "push.d 3\nconv.d.v\npush.d 10\nconv.d.v\npushi -1\nconv.i.v\n";
    struct Case { std::string program; std::vector<RValue> args; std::string expected; };
    std::vector<Case> cases;
    cases.push_back({sub2Of10And3 + "push.v outer.0\ncall.v 2\nret.v", {method("Sub2")}, "real 7"});
    cases.push_back({"push.v outer.0\npop.v.v local.$f\n" + sub2Of10And3 + "pushloc local.$f\ncall.v 2\nret.v",
                     {method("Sub2")}, "real 7"});
    // The pushed self is the callee's; with no argument the result takes its slot.
    cases.push_back({"push.d 1\nconv.d.v\npush.v outer.1\npush.v outer.0\ncall.v 0\nadd.v.v\nret.v",
                     {method("SelfHp"), Copy(holderValue)}, "real 6"});
    // Fewer arguments than the script declares: the rest are undefined.
    cases.push_back({"push.d 1\nconv.d.v\npushi -1\nconv.i.v\npush.v outer.0\ncall.v 1\nret.v", {method("Third")},
                     "undefined"});
    cases.push_back({"push.d 3000\nconv.d.v\npush.v outer.0\npushi -1\nconv.i.v\npush.v outer.0\ncall.v 2\nret.v",
                     {method("SumTo")}, "real 4501500"});
    // Caught in the caller: its local and arguments are its own again, and its next call runs.
    cases.push_back({"push.d 7\nconv.d.v\npop.v.v local.$a\n" + std::string(kTry) + R"(
    pushi -1
    conv.i.v
    push.v outer.1
    call.v 0
    popz.v
    call.i $@@try_unhook@@ 0
    popz.v
    push.s "no exception"
    conv.s.v
    ret.v
catch:
    call.i $@@finish_catch@@ 0
    popz.v
    call.i $@@try_unhook@@ 0
    popz.v
    popz.v
    push.d 3
    conv.d.v
    pushloc local.$a
    pushi -1
    conv.i.v
    push.v outer.0
    call.v 2
    ret.v
)", {method("Sub2"), method("Thrower")}, "real 4"});
    for (Case& c : cases) {
        Outcome o = Run(c.program, std::move(c.args));
        EXPECT_EQ(o.error.empty() ? o.result : "error: " + o.error, c.expected) << c.program;
    }
    holderValue.Free();
}

// While the profiler measures a frame, each bytecode call and each built-in it calls is a section
// under the one open when it began.
TEST_F(Calls, TheProfilerCountsBytecodeCallsAndBuiltins) {
    Load({{"Sub2", "push.v outer.0\npush.v outer.1\nsub.v.v\nret.v", 2}});
    CCode* sub2 = Script_Get(ScriptId("Sub2") - 100000)->code;
    int32_t typeOf = -1;
    ASSERT_TRUE(Function_Find("@@typeof@@", &typeOf));
    g_Profiler.Init("", 0, false);
    g_Profiler.SetEnabled(true);
    g_Profiler.BeginFrame();
    EXPECT_EQ(Answer("push.d 1\nconv.d.v\npush.d 2\nconv.d.v\ncall.i $Sub2 2\npopz.v\n"
                     "push.d 1\nconv.d.v\npush.d 5\nconv.d.v\ncall.i $Sub2 2\ncall.i $@@typeof@@ 1\nret.v"),
              "string number");
    g_Profiler.EndFrame();
    int64_t calls = 0, builtinCalls = 0;
    for (const ProfilerNode& node : g_Profiler.Nodes()) {
        if (node.key == ((1u << 28) | uint32_t(sub2->index))) calls += node.calls;
        if (node.key == uint32_t(typeOf)) builtinCalls += node.calls;
    }
    g_Profiler.Shutdown();
    Profiler_IsActive = false;
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(builtinCalls, 1);
}

// Locals freed while an exception passes through their call's frame run their dispose method
// meanwhile: the runtime is told that an exception is being unwound then, and only then.
std::vector<bool>& UnwindingSeen() {
    static std::vector<bool> seen;
    return seen;
}
void RecordUnwinding(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) {
    UnwindingSeen().push_back(g_InterpreterServices.exceptionUnwinding());
    result.SetUndefined();
}

TEST_F(Calls, DisposeDuringUnwindingSeesTheUnwinding) {
    Load({{"Thrower", "push.v outer.0\npop.v.v local.$dispose\npush.s \"boom\"\nconv.s.v\ncall.i $@@throw@@ 1\nret.v", 1},
          {"Quiet", "push.v outer.0\npop.v.v local.$dispose\npushi 1\nconv.i.v\nret.v", 1}});
    auto recorder = [] {
        auto* m = new CScriptRef();
        m->nativeRoutine = RecordUnwinding;
        RValue v;
        v.InitObject(m);
        return v;
    };
    UnwindingSeen().clear();
    std::vector<RValue> args;
    args.push_back(recorder());
    EXPECT_EQ(Run(Tried("push.v outer.0\ncall.i $Thrower 1\npopz.v"), std::move(args)).result, "string boom");
    args.clear();
    args.push_back(recorder());
    EXPECT_EQ(Run("push.v outer.0\ncall.i $Quiet 1\nret.v", std::move(args)).result, "real 1");
    EXPECT_EQ(UnwindingSeen(), (std::vector<bool>{true, false}));
    EXPECT_FALSE(g_InterpreterServices.exceptionUnwinding());
}

TEST_F(Calls, DebugGetCallstack) {
    EXPECT_EQ(Answer("push.d 0\nconv.d.v\ncall.i $debug_get_callstack 1\nret.v"), "array 1");
    EXPECT_EQ(Answer("call.i $debug_get_callstack 0\nret.v"), "array 2");
}

}  // namespace bytecode_test

namespace bytecode_test {

BUILTIN(TestCollect) {
    GC_CollectFull();
    result.SetUndefined();
}

// A collection inside a built-in leaves the running calls' locals alone.
TEST_F(Calls, ACollectionInsideABuiltinKeepsTheLocals) {
    Load({{"Inner", "push.s \"kept\"\nconv.s.v\npop.v.v local.$t\ncall.i $test_collect 0\npopz.v\npushloc local.$t\nret.v", 0}});
    const int64_t before = GC_LiveObjectCount();
    EXPECT_EQ(Answer("push.d 7\nconv.d.v\npop.v.v local.$a\ncall.i $Inner 0\npopz.v\n"
                     "call.i $test_collect 0\npopz.v\npushloc local.$a\nret.v"),
              "real 7");
    EXPECT_EQ(Answer("call.i $Inner 0\nret.v"), "string kept");
    // The locals left with their calls.
    GC_CollectFull();
    EXPECT_LE(GC_LiveObjectCount(), before);
}

}  // namespace bytecode_test

namespace bytecode_test {

// The debug loop as a debugger drives it: every hold records where it stopped ("main:2") and asks
// the next step of a list from there; the link's service is counted.
struct StepDriver {
    std::vector<int32_t> modes;
    size_t next = 0;
    std::vector<std::string> stops;
    int32_t services = 0;
    // The service stops the running code, as an evaluation over its budget does.
    bool serviceStops = false;
};
StepDriver* g_driver = nullptr;

void DriverHold(VMExec* ctx) {
    int32_t line = -1;
    VM_CurrentLine(ctx, &line, nullptr);
    g_driver->stops.push_back(std::string(VM_Name(ctx)) + ":" + std::to_string(line));
    if (g_driver->next < g_driver->modes.size()) {
        g_VMStep = VM_StepPosition(ctx);
        g_VMStep.mode = g_driver->modes[g_driver->next++];
    }
}
const VMDebugLink kDriverLink = {[] {
                                     ++g_driver->services;
                                     if (g_driver->serviceStops) VM_Error(g_VMCurrent, "Evaluation stopped: over its budget");
                                 },
                                 DriverHold};

class DebugLoop : public Calls {
protected:
    void SetUp() override {
        Calls::SetUp();
        // Line by line: main sets x, calls helper for y, sets z; helper sets a local, returns a + 1.
        Load({{"helper", "push.d 1\nconv.d.v\npop.v.v local.$a\npush.v local.$a\npush.d 1\nconv.d.v\nadd.v.v\nret.v", 0},
              {"main", "push.d 1\nconv.d.v\npop.v.v self.$x\ncall.i $helper 0\npop.v.v self.$y\n"
                       "push.d 3\nconv.d.v\npop.v.v self.$z\nexit.i", 0}});
        Lines(Script_Get(3)->code, "var a = 1;\nreturn a + 1;\n", {{0, 3}, {11, 5}});
        Lines(Script_Get(4)->code, "x = 1;\ny = helper();\nz = 3;\n", {{0, 3}, {7, 2}, {21, 4}});
        driver = StepDriver{};
        g_driver = &driver;
        g_VMDebugLink = &kDriverLink;
    }
    void TearDown() override {
        g_VMDebugLink = nullptr;
        g_VMStep = VMStep{};
        g_driver = nullptr;
        Calls::TearDown();
    }
    // The code's source and a line table (the entry owns it): each (source position, instruction
    // count) starts a line.
    void Lines(CCode* code, const char* source, const std::vector<std::pair<int32_t, int32_t>>& lines) {
        std::vector<VMLinePair> pairs;
        int32_t offset = 0;
        for (auto [position, count] : lines) {
            pairs.push_back({offset, position});
            for (int32_t i = 0; i < count; ++i) {
                uint32_t word;
                std::memcpy(&word, code->codeBuffer->code + offset, 4);
                offset += int32_t(VM_InstructionSize(word));
            }
        }
        auto* table = new VMBuffer;
        table->size = int32_t(pairs.size() * sizeof(VMLinePair));
        table->code = static_cast<uint8_t*>(MemoryManager::Alloc(size_t(table->size) + 4, __FILE__, __LINE__, true));
        std::memcpy(table->code, pairs.data(), size_t(table->size));
        code->source = source;
        code->debugBuffer = table;
    }
    // The stops of one run of main, stepped into from before its first instruction and on with
    // the modes.
    std::vector<std::string> Stops(std::vector<int32_t> modes) {
        driver = StepDriver{};
        driver.modes = std::move(modes);
        g_VMStep = VMStep{};
        g_VMStep.mode = 0;
        const Outcome o = RunCode(Script_Get(4)->code, {}, NewStruct());
        EXPECT_EQ(o.error, "");
        g_VMStep = VMStep{};
        return driver.stops;
    }
    StepDriver driver;
};

TEST_F(DebugLoop, StepsGoByLineIntoOverAndOutOfCalls) {
    using Path = std::vector<std::string>;
    // Over runs through the call on line 2.
    EXPECT_EQ(Stops({1, 1}), (Path{"main:1", "main:2", "main:3"}));
    // Into enters helper; out of it stops back in main, on the rest of the call's line.
    EXPECT_EQ(Stops({0, 0, 0, 2, 1}), (Path{"main:1", "main:2", "helper:1", "helper:2", "main:2", "main:3"}));
    // Out of main stops at no other line of main: the run ends.
    EXPECT_EQ(Stops({2}), (Path{"main:1"}));
    // Over from helper's last line comes back to main at the caller's depth.
    EXPECT_EQ(Stops({0, 0, 1, 1}), (Path{"main:1", "main:2", "helper:1", "helper:2", "main:2"}));
    // Without a link runs take the fast loop: a step asked changes nothing.
    g_VMDebugLink = nullptr;
    EXPECT_EQ(Stops({0}), Path{});
}

TEST_F(DebugLoop, ALongRunOffersTheLinkAServiceEvery20000Instructions) {
    // Three instructions, 30,000 rounds of eight, then one more.
    const Outcome o = Run(R"(
    push.d 30000
    conv.d.v
    pop.v.v local.$n
loop:
    push.v local.$n
    push.d 1
    conv.d.v
    sub.v.v
    pop.v.v local.$n
    push.v local.$n
    conv.v.b
    bt loop
    exit.i
)");
    EXPECT_EQ(o.error, "");
    EXPECT_NEAR(driver.services, (3 + 30000 * 8 + 1) / 20001, 1);
}

// A run the service stops (a watch over its budget, its errors suppressed) ends there: the branch
// it stopped at neither jumps nor falls through into the code after it, which no path reaches.
TEST_F(DebugLoop, ARunTheServiceStopsEndsBeforeItsNextInstruction) {
    driver.serviceStops = true;
    QZObjectBase* self = NewStruct();
    Outcome o;
    {
        ScriptErrorSuppressor quiet;
        o = RunCode(Code("loop:\nb loop\npush.d 5\nconv.d.v\npop.v.v self.$x\nexit.i"), {}, self);
    }
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(driver.services, 1);
    EXPECT_STREQ(Script_LastErrorText(), "Evaluation stopped: over its budget");
    EXPECT_EQ(self->FindVariable(Variable_GetIdForName("x")), nullptr);
}

}  // namespace bytecode_test

namespace bytecode_test {

// A closure of the call that runs it: a method whose outer locals are the running call's own.
BUILTIN(SpeedLocalsCapture) {
    auto* method = new CScriptRef();
    method->script = Script_Get(ScriptId("SpeedLocalsFresh") - 100000);
    method->capturedLocals.InitObject(g_VMCurrent->locals);
    GC_WriteBarrier(method, g_VMCurrent->locals);
    result.InitObject(method);
}

// A call's locals object freed on its return is made again for later calls: none of them may
// find what an earlier call left in its locals, however that call ended, and locals that a closure
// keeps stay its own.
TEST_F(Calls, EveryCallStartsWithItsOwnLocals) {
    Function_Add("speedlocals_capture", SpeedLocalsCapture, 0, false);
    Load({{"SpeedLocalsWriter", "push.d 99\nconv.d.v\npop.v.v local.$t\npushloc local.$t\nret.v", 0},
          {"SpeedLocalsFresh", "pushloc local.$t\nret.v", 0},
          {"SpeedLocalsKeeper",
           "push.s \"kept\"\nconv.s.v\npop.v.v local.$t\ncall.i $speedlocals_capture 0\npop.v.v global.$closure\n"
           "push.d 1\nconv.d.v\nret.v", 0},
          {"SpeedLocalsThrower",
           "push.s \"inner\"\nconv.s.v\npop.v.v local.$t\npush.s \"boom\"\nconv.s.v\ncall.i $@@throw@@ 1\nret.v", 0},
          {"SpeedLocalsMiddle", "push.d 5\nconv.d.v\npop.v.v local.$t\ncall.i $SpeedLocalsThrower 0\nret.v", 0},
          // Countdown(n) = n + Countdown(n - 1), down to 0, n kept in a local across the call.
          {"SpeedLocalsCountdown", R"(
    push.v outer.0
    pop.v.v local.$t
    pushloc local.$t
    push.d 0
    conv.d.v
    set.v.v v=2
    bf recurse
    push.d 0
    conv.d.v
    ret.v
recurse:
    pushloc local.$t
    push.d 1
    conv.d.v
    sub.v.v
    call.i $SpeedLocalsCountdown 1
    pushloc local.$t
    add.v.v
    ret.v
)", 1}});
    Script_Get(ScriptId("SpeedLocalsKeeper") - 100000)->code->codeFlags |= 2;
    const int32_t t = Variable_GetIdForName("t");
    const std::string notSet = "error: local variable t(" + std::to_string(t) + ") not set before reading it.";
    const std::string caught = std::string(kTry) + R"(
    call.i $SpeedLocalsMiddle 0
    popz.v
    call.i $@@try_unhook@@ 0
    popz.v
    push.s "no exception"
    conv.s.v
    ret.v
catch:
    call.i $@@finish_catch@@ 0
    popz.v
    call.i $@@try_unhook@@ 0
    popz.v
    popz.v
    pushloc local.$t
    call.i $SpeedLocalsWriter 0
    add.v.v
    ret.v
)";
    struct Case { std::string program; std::string expected; };
    const Case cases[] = {
        {"call.i $SpeedLocalsWriter 0\npopz.v\ncall.i $SpeedLocalsFresh 0\nret.v", notSet},
        {"call.i $SpeedLocalsFresh 0\nret.v", notSet},
        {"push.d 300\nconv.d.v\ncall.i $SpeedLocalsCountdown 1\nret.v", "real 45150"},
        {"call.i $SpeedLocalsFresh 0\nret.v", notSet},
        // The caller's local is its own again after the exception left two calls with locals.
        {"push.d 7\nconv.d.v\npop.v.v local.$t\n" + caught, "real 106"},
        {"call.i $SpeedLocalsFresh 0\nret.v", notSet},
    };
    for (const Case& c : cases) EXPECT_EQ(Answer(c.program), c.expected) << c.program;

    // The closure's locals outlive the call that made them (a method call of code that keeps its
    // locals), later calls and collections.
    auto* keeper = new CScriptRef();
    keeper->script = Script_Get(ScriptId("SpeedLocalsKeeper") - 100000);
    std::vector<RValue> args(1);
    args[0].InitObject(keeper);
    EXPECT_EQ(Run("pushi -1\nconv.i.v\npush.v outer.0\ncall.v 0\nret.v", std::move(args)).result, "real 1");
    auto kept = [&] {
        RValue closure;
        closure.InitUnset();
        Object_GetVariableValue(GlobalStruct_Get(), Variable_GetIdForName("closure"), ARRAY_NO_INDEX, &closure, false,
                                false);
        std::string text = "no closure";
        if (closure.Kind() == VALUE_OBJECT && closure.obj && closure.obj->IsMethod()) {
            const RValue& outer = static_cast<CScriptRef*>(closure.obj)->capturedLocals;
            const RValue* cell = outer.Kind() == VALUE_OBJECT ? outer.obj->FindVariable(t) : nullptr;
            text = cell ? Describe(*cell) : "no cell";
        }
        closure.Free();
        return text;
    };
    EXPECT_EQ(kept(), "string kept");
    for (int32_t round = 0; round < 3; ++round) {
        EXPECT_EQ(Answer("call.i $SpeedLocalsWriter 0\npopz.v\npush.d 20\nconv.d.v\ncall.i $SpeedLocalsCountdown 1\n"
                         "ret.v"),
                  "real 210");
        GC_CollectFull();
        EXPECT_EQ(kept(), "string kept") << round;
    }
}

}  // namespace bytecode_test
