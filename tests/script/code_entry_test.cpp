// Code entries, the code table, the compiled-code registry and its link record.
#include <gtest/gtest.h>

#include "runner/script/table/hash_key.h"
#include "runner/script/registry/interpreter_services.h"
#include "runner/script/table/int_int_map.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/ref_string.h"
#include "tests/script/script_runtime_fixture.h"

using namespace script_test;

namespace code_entry_test {

// These tests drive compiled functions from registration to execution. Functions are registered by
// name, a link record sorts them into rows, and a CCode built from a row index takes its name and
// function from that row, so linking has to come before building entries. Code_Execute then calls
// the compiled function, copies a constant or hands a bytecode buffer to the interpreter hook. The
// tests share process-wide state: the registry, the Calls() log, g_OldExec, g_DataFileCodeCount
// and the g_InterpreterServices hooks. Later sections cover the growing code table, static
// structs, method text and integer key hashing.
constexpr char kScriptA[] = "zvs_Script_A";
// The names are named arrays because FakeScript and FakeEvent take them as template arguments,
// which a string literal cannot be.
constexpr char kScriptB[] = "zvs_Script_B";
constexpr char kGlobal[] = "zvs_GlobalScript_Init";
constexpr char kEvent[] = "zvs_Object_Fight_Create_0";
// This stops one letter short of the zvs_Script_ prefix, so it has to be treated as an event. A
// prefix test that compared too few characters would take it for a script.
constexpr char kNearMiss[] = "zvs_Scrip_X";

// Suites with no extra setup are aliases of this class, which gives each group its own suite name
// in the test output. CodeBytecode derives from it instead, because it has to install a loader.
class CodeFixture : public ScriptRuntimeFixture {
protected:
    void SetUp() override {
        ScriptRuntimeFixture::SetUp();
        Calls().clear();
    }
    // Registers the functions and fills the link record (code index = row in name order).
    static CodeLinkRecord* Link(std::initializer_list<std::pair<const char*, CompiledFunction>> rows) {
        for (const auto& [name, function] : rows) CompiledCode_AddFunction(name, function, nullptr);
        // The record is static because the runtime keeps its address, which Code_LinkRecord()
        // hands back later. Each call refills the same object, so a pointer from an earlier Link
        // shows the newest rows.
        static CodeLinkRecord record;
        Code_FillLinkRecord(&record);
        return &record;
    }
    static std::string Text(const RValue& v) {
        // The placeholder keeps a null pointer out of the std::string constructor and makes a
        // value of the wrong kind readable in a failure message.
        const char* text = RValue_StringText(v);
        return text ? text : "<not a string>";
    }
};

// --- the registry and the link record ---

using CodeRegistry = CodeFixture;

// The functions go in as B, event, A and come out as event 0, A 1, B 2, because "zvs_O" sorts
// before "zvs_S". Code indices are these rows, so adding a name can shift the index of every name
// after it.
TEST_F(CodeRegistry, RowsAreSortedByNameWhateverTheRegistrationOrder) {
    CodeLinkRecord* record = Link({{kScriptB, AsCompiled(&FakeScript<kScriptB>)},
                                   {kEvent, AsCompiled(&FakeEvent<kEvent>)},
                                   {kScriptA, AsCompiled(&FakeScript<kScriptA>)}});
    ASSERT_EQ(record->scriptFunctionCount, 3);
    EXPECT_STREQ(record->scriptFunctions[0].name, kEvent);
    EXPECT_STREQ(record->scriptFunctions[1].name, kScriptA);
    EXPECT_STREQ(record->scriptFunctions[2].name, kScriptB);
    // Sorting has to move the function together with its name; checking the names alone would miss
    // a row whose pointer stayed behind.
    EXPECT_EQ(record->scriptFunctions[1].function, AsCompiled(&FakeScript<kScriptA>));
    EXPECT_EQ(CompiledCode_FindFunction(kScriptB), 2);
    EXPECT_EQ(CompiledCode_FindFunction("zvs_Script_C"), -1);
}

TEST_F(CodeRegistry, LinkRecordCarriesTheRegisteredNames) {
    CodeLinkName hp{"hp", -1}, name{"name", -1}, call{"zvs_Script_A", 0};
    CompiledCode_AddVariableName(&hp);
    CompiledCode_AddVariableName(&name);
    CompiledCode_AddFunctionName(&call);
    // Cleared first so that the check further down proves that filling the record sets it.
    g_CompiledCodePresent = false;
    CodeLinkRecord* record = Link({{kScriptA, AsCompiled(&FakeScript<kScriptA>)}});

    EXPECT_EQ(record->embeddedGameData, nullptr);
    EXPECT_EQ(record->magic, 0x1a767a0du);
    EXPECT_EQ(record->globalVariableCount, 0);
    EXPECT_EQ(record->defaultSlotCount, 0);
    EXPECT_EQ(record->traceHead, &g_ScriptTraceHead);
    // Both name lists hold the addresses of the registered objects, in registration order, and end
    // with a null pointer. The entries are not copies, so hp, name and call have to stay alive
    // while the lists are read.
    ASSERT_NE(record->variableNames, nullptr);
    EXPECT_EQ(record->variableNames[0], &hp);
    EXPECT_EQ(record->variableNames[1], &name);
    EXPECT_EQ(record->variableNames[2], nullptr);
    EXPECT_EQ(record->functionNames[0], &call);
    EXPECT_EQ(record->functionNames[1], nullptr);
    EXPECT_TRUE(g_CompiledCodePresent);
    EXPECT_EQ(Code_LinkRecord(), record);
}

TEST_F(CodeRegistry, ANameRegisteredTwiceIsRefused) {
    CompiledCode_AddFunction(kScriptA, AsCompiled(&FakeScript<kScriptA>), nullptr);
    CompiledCode_AddFunction(kScriptB, AsCompiled(&FakeScript<kScriptB>), nullptr);
    // CompiledCode_Sort returns null when all names differ, and otherwise the repeated name.
    EXPECT_EQ(CompiledCode_Sort(), nullptr);
    // The second registration of A brings a different function, which shows that the name alone
    // makes it a duplicate.
    CompiledCode_AddFunction(kScriptA, AsCompiled(&FakeScript<kScriptB>), nullptr);
    EXPECT_STREQ(CompiledCode_Sort(), kScriptA);

    // In the threadsafe style the child process runs this test again from its start, so it repeats
    // the registrations above before it reaches the fatal call.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CodeLinkRecord record{};
    EXPECT_DEATH(Code_FillLinkRecord(&record), "Compiled function zvs_Script_A is registered more than once");
}

// Code registered inside the scope must not leak out. After the inner block, B is gone and A is
// again the single row, at index 0.
TEST_F(CodeRegistry, ScopeGivesAnEmptyRegistryAndRestoresTheOuterOne) {
    CompiledCode_AddFunction(kScriptA, AsCompiled(&FakeScript<kScriptA>), nullptr);
    {
        CompiledCodeScope inner;
        EXPECT_EQ(CompiledCode_FunctionCount(), 0);
        CompiledCode_AddFunction(kScriptB, AsCompiled(&FakeScript<kScriptB>), nullptr);
    }
    EXPECT_EQ(CompiledCode_FunctionCount(), 1);
    EXPECT_EQ(CompiledCode_FindFunction(kScriptA), 0);
}

// --- code entries ---

using CodeEntry = CodeFixture;

// The prefixes zvs_Script_ and zvs_GlobalScript_ select the script call shape, and other names
// select the event shape. The choice rests on the name, not the function's type, so a function
// registered under the wrong kind of name would be called with the wrong signature.
TEST_F(CodeEntry, TheNameChoosesHowTheFunctionIsCalled) {
    Link({{kScriptA, AsCompiled(&FakeScript<kScriptA>)},
          {kGlobal, AsCompiled(&FakeScript<kGlobal>)},
          {kEvent, AsCompiled(&FakeEvent<kEvent>)},
          {kNearMiss, AsCompiled(&FakeEvent<kNearMiss>)}});
    struct Case {
        const char* name;
        bool scriptShape;
    };
    const Case cases[] = {{kScriptA, true}, {kGlobal, true}, {kEvent, false}, {kNearMiss, false}};
    QZObjectBase* self = NewStruct();
    QZObjectBase* other = NewStruct();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Calls().clear();
        CCode entry(CompiledCode_FindFunction(c.name), 0);
        EXPECT_STREQ(entry.name, c.name);
        EXPECT_EQ(entry.scriptSignature, c.scriptShape ? 1 : 0);
        // The stored kind is one more than the constructor's second argument: 0 gives kind 1 here,
        // and 2 gives kind 3 for a constant.
        EXPECT_EQ(entry.kind, 1);
        RValue result;
        result.InitUnset();
        // The count of 3 is deliberately not zero, so the argc check below can tell a dropped
        // count from one passed through.
        EXPECT_TRUE(Code_Execute(self, other, &entry, &result, 3));
        ASSERT_EQ(Calls().size(), 1u);
        EXPECT_EQ(Calls()[0].function, c.name);
        EXPECT_EQ(Calls()[0].scriptShape, c.scriptShape);
        EXPECT_EQ(Calls()[0].self, self);
        EXPECT_EQ(Calls()[0].other, other);
        // A script-shaped entry is run with no arguments whatever count the caller gives.
        if (c.scriptShape) {
            EXPECT_EQ(Calls()[0].argc, 0);
        }
        result.Free();
    }
}

// A caller that runs an entry's function itself must run what Code_Execute runs, and only for
// entries where the call is all Code_Execute does.
TEST_F(CodeEntry, TheDirectEventFunctionIsWhatExecuteCallsAndNothingMore) {
    Link({{kScriptA, AsCompiled(&FakeScript<kScriptA>)},
          {kEvent, AsCompiled(&FakeEvent<kEvent>)},
          {kNearMiss, AsCompiled(&FakeEvent<kNearMiss>)},
          {"zvs_Object_Empty_Step_0", nullptr}});
    CCode script(CompiledCode_FindFunction(kScriptA), 0);
    CCode event(CompiledCode_FindFunction(kEvent), 0);
    CCode nearMiss(CompiledCode_FindFunction(kNearMiss), 0);
    CCode noFunction(CompiledCode_FindFunction("zvs_Object_Empty_Step_0"), 0);
    // Four rows are linked, so index 9 has neither a name nor a function.
    CCode pastTable(9, 0);
    CCode constant(-1, 2);
    CCode otherKind(CompiledCode_FindFunction(kEvent), 3);  // kind 4: runs nothing
    struct Case {
        const char* what;
        CCode* entry;
        bool oldExec;
        DirectEventFunction direct;
    };
    // A direct function is expected just for the two event-shaped entries with g_OldExec off. Each
    // other row breaks one condition: the flag, the call shape, a missing function, an index out
    // of range, the kind, or a null entry.
    const Case cases[] = {
        {"event", &event, false, &FakeEvent<kEvent>},
        {"event-shaped name", &nearMiss, false, &FakeEvent<kNearMiss>},
        {"event under -oldexec", &event, true, nullptr},
        {"script", &script, false, nullptr},
        {"row without a function", &noFunction, false, nullptr},
        {"past the table", &pastTable, false, nullptr},
        {"constant", &constant, false, nullptr},
        {"kind that runs nothing", &otherKind, false, nullptr},
        {"no entry", nullptr, false, nullptr},
    };
    QZObjectBase* self = NewStruct();
    QZObjectBase* other = NewStruct();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_OldExec = c.oldExec;
        const DirectEventFunction direct = Code_DirectEventFunction(c.entry);
        EXPECT_EQ(direct, c.direct);
        // A null answer means the caller has to go through Code_Execute, so there is no direct
        // call to compare with.
        if (!direct) continue;
        Calls().clear();
        RValue result;
        result.InitUnset();
        EXPECT_TRUE(Code_Execute(self, other, c.entry, &result, 2));
        // The result is still unset after the run, so a caller that uses the direct function and
        // has no result value loses nothing.
        EXPECT_EQ(result.Kind(), VALUE_UNSET);
        ASSERT_EQ(Calls().size(), 1u);
        EXPECT_EQ(Calls()[0].self, self);
        EXPECT_EQ(Calls()[0].other, other);
        EXPECT_EQ(Calls()[0].function, c.entry->name);
    }
    g_OldExec = false;
}

// The constructor strips the top bit from the index and keeps it in codeFlags. 0x80000001 becomes
// index 1 with flag 0x80000000, and row 1 is script B.
TEST_F(CodeEntry, TopBitOfTheIndexIsAFlag) {
    Link({{kScriptA, AsCompiled(&FakeScript<kScriptA>)}, {kScriptB, AsCompiled(&FakeScript<kScriptB>)}});
    CCode entry(int32_t(0x80000001u), 0);
    EXPECT_EQ(entry.index, 1);
    EXPECT_EQ(uint32_t(entry.codeFlags), 0x80000000u);
    EXPECT_STREQ(entry.name, kScriptB);
}

// An index with no row is not an error: the entry has no name or function, and running it reports
// success. The null result pointer is accepted too.
TEST_F(CodeEntry, AnIndexPastTheFunctionTableRunsNothing) {
    Link({{kScriptA, AsCompiled(&FakeScript<kScriptA>)}});
    CCode entry(5, 0);
    EXPECT_EQ(entry.name, nullptr);
    EXPECT_EQ(entry.compiled, nullptr);
    EXPECT_TRUE(Code_Execute(nullptr, nullptr, &entry, nullptr, 0));
    EXPECT_TRUE(Calls().empty());
}

TEST_F(CodeEntry, EveryEntryIsListedUntilDeleted) {
    Link({{kScriptA, AsCompiled(&FakeScript<kScriptA>)}});
    // Counts are compared with this starting value because other entries may already be on the
    // list.
    const int32_t before = Code_ListCount();
    auto* first = new CCode(0, 0);
    auto* second = new CCode(0, 0);
    auto* third = new CCode(0, 0);
    EXPECT_EQ(Code_ListCount(), before + 3);
    // New entries go in at the head, so the list reads third, second, first. Deleting second has
    // to join third to first, which tests unlinking from the middle.
    EXPECT_EQ(Code_ListHead(), third);
    delete second;
    EXPECT_EQ(Code_ListCount(), before + 2);
    EXPECT_EQ(third->next, first);
    delete third;
    delete first;
    EXPECT_EQ(Code_ListCount(), before);
}

// With g_OldExec set, all three ways of running an entry return true without calling the compiled
// function, so a true result does not prove that code ran.
TEST_F(CodeEntry, OldExecRunsNothingAndReportsSuccess) {
    Link({{kScriptA, AsCompiled(&FakeScript<kScriptA>)}, {kEvent, AsCompiled(&FakeEvent<kEvent>)}});
    g_OldExec = true;
    CCode script(CompiledCode_FindFunction(kScriptA), 0);
    CCode event(CompiledCode_FindFunction(kEvent), 0);
    EXPECT_TRUE(Code_Execute(nullptr, nullptr, &script, nullptr, 0));
    EXPECT_TRUE(Code_ExecuteOrReport(nullptr, nullptr, &event, nullptr, 0));
    EXPECT_TRUE(Code_ExecuteOrErrorValue(nullptr, nullptr, &script, nullptr, 0, false));
    EXPECT_TRUE(Calls().empty());
}

TEST_F(CodeEntry, AConstantEntryGivesACopyOfItsConstant) {
    CCode entry(-1, 2);  // kind 3
    EXPECT_EQ(entry.kind, 3);
    RValue_SetString(&entry.constant, "seven");
    RValue result;
    // The result starts out holding a string, so the run has to replace an existing value and not
    // just fill an empty one.
    RValue_InitString(&result, "old");
    EXPECT_TRUE(Code_Execute(nullptr, nullptr, &entry, &result, 0));
    EXPECT_EQ(Text(result), "seven");
    // Both values point at the same string, so the copy shares it. Freeing the result gives up its
    // own share and leaves the constant readable.
    EXPECT_EQ(result.str, entry.constant.str);
    result.Free();
    EXPECT_EQ(Text(entry.constant), "seven");
}

TEST_F(CodeEntry, EachRunStartsWithoutASuppressedError) {
    CCode entry(-1, 0);
    // The suppressor lets the error below be recorded without ending the test. The entry has index
    // -1 and nothing to run, yet executing it still clears the recorded error.
    ScriptErrorSuppressor suppress;
    Script_RuntimeError("earlier");
    ASSERT_TRUE(Script_ErrorRaised());
    Code_Execute(nullptr, nullptr, &entry, nullptr, 0);
    EXPECT_FALSE(Script_ErrorRaised());
}

// Bytecode entries: made when the data file's code was read, run only through the interpreter.
class CodeBytecode : public CodeFixture {
protected:
    void SetUp() override {
        CodeFixture::SetUp();
        savedSettings = g_ErrorSettings;
        g_ErrorSettings.headless = true;
        g_DataFileCodeCount = 4;
        // The loader hook is called while a CCode is being constructed, so it has to be in place
        // before a test makes its entries. This stub gives each entry it is called for an 8-byte
        // buffer.
        g_InterpreterServices.codeLoadBytecode = [](CCode* entry) {
            entry->codeBuffer = new VMBuffer;
            entry->codeBuffer->size = 8;
            entry->codeBuffer->code = static_cast<uint8_t*>(MemoryManager::Alloc(8, __FILE__, __LINE__, true));
        };
    }
    void TearDown() override {
        g_ErrorSettings = savedSettings;
        Error_ResetState();
        CodeFixture::TearDown();
    }
    // These are static because the hook lambdas capture nothing and so cannot reach the fixture
    // object. They keep their values between tests, so a test that counts runs has to reset them
    // first.
    static inline int32_t runs = 0;
    static inline int32_t seenArgc = -1;
    ErrorSettings savedSettings;
};

// This test installs no executeCode hook. The entry has bytecode but no compiled function, and
// running it still reports success.
TEST_F(CodeBytecode, WithoutAnInterpreterAnEntryRunsNothing) {
    CCode entry(2, 0);
    ASSERT_NE(entry.codeBuffer, nullptr);
    EXPECT_EQ(entry.compiled, nullptr);
    EXPECT_TRUE(Code_Execute(nullptr, nullptr, &entry, nullptr, 0));
}

// Three entries run but the interpreter is called once. Index 1 is below the code count of 4 and
// has a buffer, index 9 is past it and has none, and index 3 has a buffer of size 0. Unlike a
// script-shaped compiled entry, a bytecode entry gets the caller's argument count, here 2.
TEST_F(CodeBytecode, TheInterpreterRunsEntriesWithABuffer) {
    runs = 0;
    g_InterpreterServices.executeCode = [](CCode*, QZObjectBase*, QZObjectBase*, RValue* result, RValue*, int32_t argc) {
        ++runs;
        seenArgc = argc;
        result->SetReal(4);
        return true;
    };
    CCode entry(1, 0);
    CCode past(9, 0);  // beyond the data file's code: no buffer
    CCode empty(3, 0);
    empty.codeBuffer->size = 0;
    RValue result;
    result.InitUnset();
    EXPECT_TRUE(Code_Execute(nullptr, nullptr, &entry, &result, 2));
    EXPECT_TRUE(Code_Execute(nullptr, nullptr, &past, &result, 0));
    EXPECT_TRUE(Code_Execute(nullptr, nullptr, &empty, &result, 0));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seenArgc, 2);
    // The two later runs used the same result and left it alone, so it still holds the 4 from the
    // first.
    EXPECT_EQ(result.AsReal(), 4);
}

TEST_F(CodeBytecode, AFailedRunIsReportedOnlyByTheReportingForm) {
    g_InterpreterServices.executeCode = [](CCode*, QZObjectBase*, QZObjectBase*, RValue*, RValue*, int32_t) {
        Code_SetPendingErrorText("boom");
        return false;
    };
    CCode entry(1, 0);
    // The silent form goes first because the reporting form writes the banner that the first
    // search must not find. Both return false, so the caller learns of the failure either way.
    EXPECT_FALSE(Code_ExecuteOrErrorValue(nullptr, nullptr, &entry, nullptr, 0, false));
    EXPECT_EQ(ConsoleText().find("ERROR!!!"), std::string::npos);
    EXPECT_FALSE(Code_ExecuteOrReport(nullptr, nullptr, &entry, nullptr, 0));
    EXPECT_NE(ConsoleText().find("ERROR!!! :: boom\n"), std::string::npos);
}

// A buffer's prepared tables go with it (LeakSanitizer sees any left behind).
TEST(CodeBuffer, DestroyFreesOnlyBlocksOutsideTheGameData) {
    static uint8_t image[64];
    // The hook tells whether a pointer lies in the game data image, from its first byte up to but
    // not including its end. Destroying a buffer relies on it to decide whether the code block is
    // the buffer's own to free.
    g_InterpreterServices.wadContainsPointer = [](const void* p) {
        return p >= static_cast<const void*>(image) && p < static_cast<const void*>(image + sizeof image);
    };
    {
        VMBuffer inImage;
        inImage.code = image + 8;
        VMBuffer copied;
        copied.code = static_cast<uint8_t*>(MemoryManager::Alloc(16, __FILE__, __LINE__, true));
        copied.handlerTable = MemoryManager::Alloc(16, __FILE__, __LINE__, true);
        // The prepared tables are released through this callback, which clears the pointer after
        // freeing so that a later pass finds nothing to free twice.
        copied.releasePrepared = [](VMBuffer* b) {
            MemoryManager::Free(b->handlerTable);
            b->handlerTable = nullptr;
        };
        // Destroy is called by hand here, and the buffer is destroyed again at the closing brace.
        // Leaving both pointers null is what makes the second pass harmless.
        copied.Destroy();
        EXPECT_EQ(copied.code, nullptr);
        EXPECT_EQ(copied.handlerTable, nullptr);
    }  // the image's bytes are not freed (freeing them would crash)
    // The hook is removed after the inner block has closed, because inImage is destroyed at that
    // brace and its pointer still has to be recognised as game data.
    g_InterpreterServices.wadContainsPointer = nullptr;
}

// --- the code table ---

using CodeTable = CodeFixture;

// The first add sets the capacity, and a full table grows to one and a half times its size,
// rounded up: 8 becomes 12, 5 becomes 8, and 1 goes to 2, 3 and 5. Rounding up matters at capacity
// 1, where half rounds down to zero and the table would not grow.
TEST_F(CodeTable, GrowsByHalfFromTheDataFilesCodeCountOrEight) {
    struct Case {
        int32_t codeCount;
        std::vector<int32_t> capacities;  // after each of the first adds
    };
    const Case cases[] = {
        {0, {8, 8, 8, 8, 8, 8, 8, 8, 12}},
        {5, {5, 5, 5, 5, 5, 8}},
        {1, {1, 2, 3, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codeCount);
        // The old table has to go before the count changes, since the starting capacity is taken
        // from the count when a new table is made.
        Code_FreeTable();
        g_DataFileCodeCount = c.codeCount;
        for (size_t i = 0; i < c.capacities.size(); ++i) {
            // Index -1 makes no entry but still takes a slot, so growth can be tested without any
            // code.
            EXPECT_EQ(Code_Add(-1, 0), int32_t(i));
            EXPECT_EQ(Code_TableCapacity(), c.capacities[i]);
        }
        EXPECT_EQ(Code_TableCount(), int32_t(c.capacities.size()));
    }
}

// A slot is used even when no entry is made for it. The three adds fill slots 0, 1 and 2, and just
// the last holds an entry. Reading slot 3 or -1 gives null, the same answer as an empty slot, so
// null does not tell the two apart.
TEST_F(CodeTable, EntriesAreMadeOnlyWhenThereIsCodeAndAnIndex) {
    EXPECT_EQ(Code_GetEntry(Code_Add(0, 0)), nullptr);  // no code at all
    Link({{kEvent, AsCompiled(&FakeEvent<kEvent>)}});
    EXPECT_EQ(Code_GetEntry(Code_Add(-1, 0)), nullptr);
    CCode* entry = Code_GetEntry(Code_Add(0, 0));
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->name, kEvent);
    EXPECT_EQ(Code_TableCount(), 3);
    EXPECT_EQ(Code_GetEntry(3), nullptr);
    EXPECT_EQ(Code_GetEntry(-1), nullptr);
}

// --- static structs and method text ---

using CodeStatics = CodeFixture;

// The first request creates the struct and later ones return the same object, so values stored in
// it last from call to call. Script_GetStaticStruct reaches it by subtracting
// kFirstScriptFunction, which gives code index 0 here; offset 7 matches no entry and gives null.
TEST_F(CodeStatics, AnEntrysStaticStructIsMadeOnce) {
    Link({{kGlobal, AsCompiled(&FakeScript<kGlobal>)}});
    CCode entry(0, 0);
    QZObjectBase* made = CCode::GetStaticStruct(&entry);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(CCode::GetStaticStruct(&entry), made);
    EXPECT_STREQ(made->className, "[[Method]]");
    EXPECT_EQ(made->prototype, ObjectPrototype_Get());
    EXPECT_TRUE(made->IsExtensible());
    // Without a script of that index, the entry points find the entry's struct.
    EXPECT_EQ(Script_GetStaticStruct(kFirstScriptFunction + 0), made);
    EXPECT_EQ(Script_GetStaticStruct(kFirstScriptFunction + 7), nullptr);
}

// A method's own name is used when it has one. A method made from a compiled function gets the
// name that function was registered under, so the Link call is needed for the third case. A struct
// that is not a method, or a null self, gives plain "function" and no error.
TEST_F(CodeStatics, MethodTextNamesTheFunctionWhenItHasOne) {
    Link({{kScriptA, AsCompiled(&FakeScript<kScriptA>)}});
    RValue unnamed, named, compiled;
    unnamed.InitUnset();
    named.InitUnset();
    Method_NewUnbound(&unnamed);
    Method_NewUnbound(&named);
    static_cast<CScriptRef*>(named.obj)->name = "Walk";
    compiled.InitUnset();
    Method_Make(&compiled, &FakeScript<kScriptA>, nullptr);
    struct Case {
        const char* what;
        QZObjectBase* self;
        const char* text;
    };
    const Case cases[] = {
        {"unnamed", unnamed.obj, "function"},
        {"named", named.obj, "function Walk"},
        {"compiled", compiled.obj, "function zvs_Script_A"},
        {"not a method", NewStruct(), "function"},
        {"no self", nullptr, "function"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RValue result;
        result.InitUnset();
        F_MethodToString(result, c.self, nullptr, 0, nullptr);
        EXPECT_EQ(Text(result), c.text);
        result.Free();
    }
}

// --- the runtime's start state ---

TEST(ScriptRuntimeStart, IntKeysHashAsTheMapsDo) {
    struct Case {
        int32_t key;
        uint32_t hash;
    };
    const Case cases[] = {{0, 1u}, {1, 2654435762u}, {-1, 1640531536u}, {100000, 1712305313u},
                          {INT32_MAX, 3788015184u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Hash_IntKey(c.key), c.hash);
        EXPECT_EQ(IntIntMap::Hash(c.key), RobinHood_StoredHash(c.hash));
    }
    EXPECT_TRUE(HashKey_IntEqual(7, 7));
    EXPECT_FALSE(HashKey_IntEqual(7, -7));
}

}  // namespace code_entry_test
