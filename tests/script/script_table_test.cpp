// The script table: reading the "SCPT" chunk, lookups, preparation with its global scripts,
// calls by index, and the link of the registered compiled code.
#include <gtest/gtest.h>

#include <optional>

#include "runner/script/memory/memory.h"
#include "runner/script/registry/code_services.h"
#include "runner/script/registry/interpreter_services.h"
#include "runner/script/registry/script_host_services.h"
#include "runner/script/value/ref_string.h"
#include "tests/script/script_runtime_fixture.h"

using namespace script_test;

namespace script_table_test {

// Feeds the script runtime small data file images built in memory and checks what its script table
// makes of them. In most tests BuildScpt lays out a chunk, ScptImage::Load hands it to SCPT_Load,
// and LinkCode or Script_Prepare then ties the slots to fake functions or bytecode entries.
// Lookups take a slot number or an id, which is 100000 plus the slot. Fakes report through the
// shared Calls() log or static members, so these must be reset between uses. Loaded names point
// into the image, which therefore has to outlive the table.
constexpr char kScriptA[] = "zvs_Script_A";
// Named arrays, because FakeScript takes its name as a template argument and a string literal
// cannot be one.
constexpr char kScriptB[] = "zvs_Script_B";
constexpr char kInitFirst[] = "zvs_GlobalScript_First";
constexpr char kInitSecond[] = "zvs_GlobalScript_Second";
constexpr char kInitThird[] = "zvs_GlobalScript_Third";

// --- a data file image holding one "SCPT" chunk ---

struct ScriptSlot {
    const char* name;  // null: the slot has no record
    // The low bits are a row of the compiled code or an entry of the bytecode; the top bit marks a
    // constructor, so 0x80000001 is a constructor using code 1.
    uint32_t codeIndex = 0;
};

// Numbers are little-endian, and record and name offsets count from the start of bytes, not from
// the chunk body. body and bodySize are kept apart from the bytes so that a test can misstate the
// chunk's size without touching its contents.
struct ScptImage {
    std::vector<uint8_t> bytes;
    size_t body = 0;
    size_t bodySize = 0;
    std::vector<size_t> records;  // offset of each slot's record (0 for none)

    uint32_t Get(size_t at) const {
        // Each byte is widened to uint32_t before its shift; a byte of 0x80 or more shifted by 24
        // as a signed int would not fit.
        return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
               uint32_t(bytes[at + 3]) << 24;
    }
    void Put(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(v >> (8 * i));
    }
    // Reads the current bytes and sizes on each call, so a test can load, alter the image and load
    // again.
    bool Load() const { return SCPT_Load(bytes.data() + body, bodySize, bytes.data(), bytes.size()); }
};

// A container header, the chunk body (count and record offsets), the records, then the names.
ScptImage BuildScpt(const std::vector<ScriptSlot>& slots) {
    // The offsets are settled first, then the fixed part is allocated and filled, and names are
    // appended last. With two named slots the body takes bytes 8 to 19, the records start at 20
    // and 28, and the first name starts at 36.
    ScptImage image;
    image.body = 8;
    image.bodySize = 4 + 4 * slots.size();
    size_t at = image.body + image.bodySize;
    for (const ScriptSlot& slot : slots) {
        // A slot without a name gets offset 0 and takes no space, so the next record follows the
        // previous one directly.
        image.records.push_back(slot.name ? at : 0);
        if (slot.name) at += 8;
    }
    image.bytes.assign(at, 0);
    std::memcpy(image.bytes.data(), "FORM", 4);
    image.Put(image.body, uint32_t(slots.size()));
    for (size_t i = 0; i < slots.size(); ++i) {
        image.Put(image.body + 4 + 4 * i, uint32_t(image.records[i]));
        if (!slots[i].name) continue;
        // The current end of the image is where this slot's name is about to go, so the offset
        // must be written before the insert below grows the vector.
        image.Put(image.records[i], uint32_t(image.bytes.size()));
        image.Put(image.records[i] + 4, slots[i].codeIndex);
        // The extra one copies the terminator, which the loader requires inside the image.
        image.bytes.insert(image.bytes.end(), slots[i].name, slots[i].name + std::strlen(slots[i].name) + 1);
    }
    return image;
}

// The base class empties the script table in TearDown, which runs before the image member is
// destroyed, so the table does not outlast the names it points to.
class ScriptFixture : public ScriptRuntimeFixture {
protected:
    void SetUp() override {
        ScriptRuntimeFixture::SetUp();
        // The log is a function-local static and keeps the calls of earlier tests in the same
        // process.
        Calls().clear();
    }
    // Registers the functions (code index = row in name order) and links them.
    static CodeLinkResult LinkCode(std::initializer_list<std::pair<const char*, CompiledFunction>> rows) {
        for (const auto& [name, function] : rows) CompiledCode_AddFunction(name, function, nullptr);
        // Linking also prepares the scripts: it binds their functions and runs the global scripts,
        // so a test must load its chunk and set its global scripts before this call.
        return CompiledCode_LinkForTests();
    }
    static RValue Real(double d) {
        RValue v;
        v.InitReal(d);
        return v;
    }
    ScptImage image;  // kept alive: stored names point into it
};

// --- the chunk ---

using ScriptChunk = ScriptFixture;

TEST_F(ScriptChunk, BuildsOneScriptPerRecordAndKeepsEmptySlots) {
    image = BuildScpt({{"zvs_Script_Walk", 3}, {nullptr}, {"Run", 0x80000001u}});
    ASSERT_TRUE(image.Load());
    ASSERT_EQ(Script_GetCount(), 3);
    CScript* walk = Script_Get(0);
    ASSERT_NE(walk, nullptr);
    EXPECT_STREQ(walk->name, "zvs_Script_Walk");
    // Comparing addresses, not texts, shows that the table refers to the name inside the image and
    // makes no copy.
    EXPECT_EQ(walk->name, reinterpret_cast<const char*>(image.bytes.data() + image.Get(image.records[0])));
    EXPECT_EQ(walk->codeIndex, 3);
    // The stored index keeps the constructor bit, so it reads as a negative int32_t; masking
    // happens only when the index is used to find code.
    EXPECT_EQ(Script_Get(2)->codeIndex, int32_t(0x80000001u));

    EXPECT_EQ(Script_Get(1), nullptr);
    EXPECT_FALSE(Script_Exists(1));
    EXPECT_STREQ(Script_GetName(1), "<undefined>");
    // The 7 already in the vector shows that ids are appended. The empty slot's id, 100001, is
    // listed too, although Script_Exists denies it.
    std::vector<int32_t> ids{7};
    Script_ListIds(ids);
    EXPECT_EQ(ids, (std::vector<int32_t>{7, 100000, 100001, 100002}));
}

TEST_F(ScriptChunk, ANewTableReplacesTheOldOneWithALine) {
    image = BuildScpt({{"zvs_Script_A"}, {"zvs_Script_B"}});
    ASSERT_TRUE(image.Load());
    ScptImage second = BuildScpt({{"zvs_Script_C"}});
    ASSERT_TRUE(second.Load());
    EXPECT_EQ(Script_GetCount(), 1);
    EXPECT_NE(ConsoleText().find("Script_Init called with Script_Main_number 2\n"), std::string::npos);
    // Empties the table while the local second image is still alive, since the remaining script's
    // name points into it.
    Script_Init();
    EXPECT_EQ(Script_GetCount(), 0);
}

// The spoiled image has two slots: a 12-byte body at 8, records at 20 and 28, and 13-byte names
// from 36 to its end at 62. Writing at body + 4 changes slot 0's record offset and at body + 8
// slot 1's. Each case breaks one bound, for example a record at 58, which has 4 of its 8 bytes
// left, or offset 0xfffffffc, where adding 8 in 32 bits wraps to 4 and would slip past a simple
// end check.
TEST_F(ScriptChunk, MalformedChunksLeaveAnEmptyTable) {
    struct Case {
        const char* what;
        void (*spoil)(ScptImage&);
        const char* message;
    };
    const Case cases[] = {
        {"body too short for its count", [](ScptImage& i) { i.bodySize = 3; }, "the chunk is truncated"},
        {"count beyond the body", [](ScptImage& i) { i.Put(i.body, 1000); },
         "1000 slots do not fit in a chunk of 12 bytes"},
        {"negative count", [](ScptImage& i) { i.Put(i.body, 0x80000000u); },
         "2147483648 slots do not fit in a chunk of 12 bytes"},
        {"body past the image", [](ScptImage& i) { i.bodySize = i.bytes.size(); },
         "the chunk lies outside the data file"},
        {"record past the image", [](ScptImage& i) { i.Put(i.body + 8, uint32_t(i.bytes.size()) + 100); },
         "the record of slot 1 lies outside the data file"},
        {"record across the end", [](ScptImage& i) { i.Put(i.body + 8, uint32_t(i.bytes.size()) - 4); },
         "the record of slot 1 lies outside the data file"},
        {"record offset wraps", [](ScptImage& i) { i.Put(i.body + 4, 0xfffffffcu); },
         "the record of slot 0 lies outside the data file"},
        {"name past the image", [](ScptImage& i) { i.Put(i.records[0], uint32_t(i.bytes.size())); },
         "the name of slot 0 is not a text inside the data file"},
        {"name without terminator", [](ScptImage& i) { i.bytes.back() = 'x'; },
         "the name of slot 1 is not a text inside the data file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A good table is loaded first, so the zero count below proves that a failed load drops
        // the old scripts and does not merely add none.
        image = BuildScpt({{"zvs_Script_A"}, {"zvs_Script_B"}});
        ASSERT_TRUE(image.Load());
        c.spoil(image);
        // Drops the output of earlier cases and of the good load, leaving only what the failing
        // load prints.
        ConsoleText().clear();
        EXPECT_FALSE(image.Load());
        EXPECT_EQ(Script_GetCount(), 0);
        EXPECT_NE(ConsoleText().find(std::string("SCPT chunk is malformed: ") + c.message + "\n"), std::string::npos)
            << ConsoleText();
    }
}

TEST_F(ScriptChunk, ARecordWithoutANameGivesAnEmptyName) {
    image = BuildScpt({{"zvs_Script_A"}});
    // Offset 0 means that there is no name. Taken as a position it would give "FORM", the text at
    // the start of the image, so the empty string shows that the zero is recognised.
    image.Put(image.records[0], 0);
    ASSERT_TRUE(image.Load());
    EXPECT_STREQ(Script_Get(0)->name, "");
    EXPECT_STREQ(Script_GetName(0), "");
}

// --- lookups ---

using ScriptLookup = ScriptFixture;

// Script_FindByName matches a stored name with or without its "zvs_Script_" prefix and answers an
// id. Script_FindByFullName matches only the whole stored name and answers the slot. The prefix is
// never added for the caller: "zvs_Script_Bare" does not find "Bare".
TEST_F(ScriptLookup, NamesAndIds) {
    // Long enough to show up a lookup or name query that cuts names to a small buffer.
    const std::string longName(2000, 'n');
    const std::string longStored = "zvs_Script_" + longName;
    image = BuildScpt({{"zvs_Script_Walk"}, {"Bare"}, {"zvs_Script_Twice"}, {nullptr}, {"zvs_Script_Twice"},
                       {"Twice"}, {longStored.c_str()}});

    ASSERT_TRUE(image.Load());
    struct Case {
        std::string query;
        int32_t byName;      // Script_FindByName
        int32_t byFullName;  // Script_FindByFullName
    };
    const Case cases[] = {
        {"Walk", 100000, -1},
        {"zvs_Script_Walk", 100000, 0},
        {"Bare", 100001, 1},
        {"zvs_Script_Bare", -1, -1},
        {"Twice", 100005, 5},            // the highest matching slot wins
        {"zvs_Script_Twice", 100004, 4},
        {longName, 100006, -1},
        {longStored, 100006, 6},
        {"", -1, -1},
        {"Run", -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.substr(0, 40));
        EXPECT_EQ(Script_FindByName(c.query.c_str()), c.byName);
        EXPECT_EQ(Script_FindByFullName(c.query.c_str()), c.byFullName);
    }
    EXPECT_EQ(Script_FindByName(nullptr), -1);

    EXPECT_STREQ(Script_GetName(0), "Walk");
    EXPECT_STREQ(Script_GetName(100000), "Walk");
    EXPECT_STREQ(Script_GetName(1), "Bare");
    EXPECT_EQ(Script_GetName(6), longName);
    // Covers a negative index, the empty slot 3 and slot 7, one past the end, the last two also in
    // their id form.
    for (int32_t bad : {-1, 3, 7, 100003, 100007}) EXPECT_STREQ(Script_GetName(bad), "<undefined>") << bad;
    // A slot number and its id must give the same answer, even out of range: -1 is paired with
    // 99999.
    for (int32_t index : {-1, 0, 3, 6, 7}) {
        EXPECT_EQ(Script_Exists(index), Script_Exists(100000 + index)) << index;
        EXPECT_EQ(Script_Get(index) != nullptr, Script_Exists(index)) << index;
    }
}

TEST_F(ScriptLookup, FunctionAndCodeIndexFindTheirScript) {
    // Slots are deliberately in the opposite order to the code rows, so mixing up slot and code
    // index fails. Slot 1 carries the constructor bit over code 0, and must still be found by code
    // index 0.
    image = BuildScpt({{kScriptB, 1}, {kScriptA, 0x80000000u}});
    ASSERT_TRUE(image.Load());
    ASSERT_TRUE(LinkCode({{kScriptA, AsCompiled(&FakeScript<kScriptA>)},
                          {kScriptB, AsCompiled(&FakeScript<kScriptB>)}}).ok);
    for (int pass = 0; pass < 2; ++pass) {  // the second pass answers from the caches
        SCOPED_TRACE(pass);
        EXPECT_EQ(Script_FindByFunction(&FakeScript<kScriptA>), Script_Get(1));
        EXPECT_EQ(Script_FindByFunction(&FakeScript<kScriptB>), Script_Get(0));
        // This function was never registered, so no script can own it; the repeated pass checks
        // that a miss stays a miss.
        EXPECT_EQ(Script_FindByFunction(&FakeScript<kInitFirst>), nullptr);
        EXPECT_EQ(Script_FindByFunction(nullptr), nullptr);
        EXPECT_EQ(Script_FindByCodeIndex(1), Script_Get(0));
        EXPECT_EQ(Script_FindByCodeIndex(0), Script_Get(1));
        EXPECT_EQ(Script_FindByCodeIndex(5), nullptr);
    }
    // A new table is not answered from the old one's caches.
    ScptImage other = BuildScpt({{kScriptA, 0}});
    ASSERT_TRUE(other.Load());
    // The registered functions are still linked, so preparing alone binds the new table. Function
    // B then has no script, though the old table had one for it.
    ASSERT_TRUE(Script_Prepare());
    EXPECT_EQ(Script_FindByFunction(&FakeScript<kScriptA>), Script_Get(0));
    EXPECT_EQ(Script_FindByFunction(&FakeScript<kScriptB>), nullptr);
    EXPECT_EQ(Script_FindByCodeIndex(0), Script_Get(0));
}

// --- preparation ---

using ScriptPrepare = ScriptFixture;

// Both slots hold code 1 once the top bit is masked off, so both get row 1, kScriptB. Their own
// names match no registered function, which shows that binding goes by index and not by name.
TEST_F(ScriptPrepare, AConstructorsTopBitSelectsTheSameFunction) {
    image = BuildScpt({{"zvs_Script_Plain", 1}, {"zvs_Script_Maker", 0x80000001u}});
    ASSERT_TRUE(image.Load());
    ASSERT_TRUE(LinkCode({{kScriptA, AsCompiled(&FakeScript<kScriptA>)},
                          {kScriptB, AsCompiled(&FakeScript<kScriptB>)}}).ok);
    EXPECT_EQ(Script_Get(0)->Function(), &FakeScript<kScriptB>);
    EXPECT_EQ(Script_Get(1)->Function(), &FakeScript<kScriptB>);
    ScriptEntryView view;
    ASSERT_TRUE(g_CodeServices.scriptView(1, &view));
    EXPECT_TRUE(view.constructor);
    EXPECT_STREQ(view.name, "zvs_Script_Maker");
    // The view hands out the address of the script's own field, so a static struct stored through
    // it lands in the script itself.
    EXPECT_EQ(view.staticStruct, &Script_Get(1)->staticStruct);
    ASSERT_TRUE(g_CodeServices.scriptView(0, &view));
    EXPECT_FALSE(view.constructor);
}

TEST_F(ScriptPrepare, AScriptWithoutItsFunctionStopsPreparation) {
    image = BuildScpt({{kScriptA, 0}, {"zvs_Script_Lost", 7}});
    ASSERT_TRUE(image.Load());
    CompiledCode_AddFunction(kScriptA, AsCompiled(&FakeScript<kScriptA>), nullptr);
    CodeLinkRecord record{};
    // Makes the registered functions known without a full link. A full link would prepare the
    // scripts itself and raise the error before ErrorOf is there to catch it.
    Code_FillLinkRecord(&record);
    EXPECT_EQ(ErrorOf([] { Script_Prepare(); }),
              "COMPILATION ERROR in Script: zvs_Script_Lost\nno compiled function has code index 7");

    // With errors suppressed the failure is reported by the return value instead.
    ScriptErrorSuppressor suppress;
    EXPECT_FALSE(Script_Prepare());
}

TEST_F(ScriptPrepare, BytecodeScriptsNeedTheDataFilesCode) {
    image = BuildScpt({{kScriptA, 0}});
    ASSERT_TRUE(image.Load());
    // No compiled code is present and the data file has no code entries, so code index 0 leads
    // nowhere; the message then ends after the name, with no reason given.
    EXPECT_EQ(ErrorOf([] { Script_Prepare(); }), "COMPILATION ERROR in Script: zvs_Script_A\n");
    g_DataFileCodeCount = 1;
    EXPECT_TRUE(Script_Prepare());
    ASSERT_NE(Script_Get(0)->GetCode(), nullptr);
    EXPECT_EQ(Script_Get(0)->GetCode()->index, 0);
    EXPECT_EQ(Script_FindByCodeIndex(0), Script_Get(0));
}

// Linking with no functions at all still creates the prototype. Its toString takes the name from
// the method it is called on, here set by hand to "Jump".
TEST_F(ScriptPrepare, MakesTheMethodPrototypeWithItsText) {
    ASSERT_TRUE(LinkCode({}).ok);
    QZObjectBase* prototype = MethodPrototype_Get();
    ASSERT_TRUE(prototype->HasVariable("toString"));
    RValue method, result;
    method.InitUnset();
    result.InitUnset();
    Method_NewUnbound(&method);
    static_cast<CScriptRef*>(method.obj)->name = "Jump";
    ASSERT_TRUE(Method_CallOnSelf(*prototype->GetKnownNamedVariable("toString"), method.obj, &result));
    EXPECT_STREQ(RValue_StringText(result), "function Jump");
    result.Free();
}

TEST_F(ScriptPrepare, GlobalScriptsRunInOrderUntilAGameEndIsRequested) {
    for (const auto& [name, function] : {std::pair{kInitFirst, &FakeScript<kInitFirst>},
                                         std::pair{kInitSecond, &FakeScript<kInitSecond>},
                                         std::pair{kInitThird, &FakeScript<kInitThird>}})
        CompiledCode_AddFunction(name, AsCompiled(function), nullptr);
    // The order differs from both the registration order and the name order, so only a runtime
    // that follows the given list passes.
    const int32_t order[] = {CompiledCode_FindFunction(kInitSecond), CompiledCode_FindFunction(kInitFirst),
                             CompiledCode_FindFunction(kInitThird)};
    Script_SetGlobalScripts(order, 3);
    ASSERT_TRUE(CompiledCode_LinkForTests().ok);
    ASSERT_EQ(Calls().size(), 3u);
    EXPECT_EQ(Calls()[0].function, kInitSecond);
    EXPECT_EQ(Calls()[1].function, kInitFirst);
    EXPECT_EQ(Calls()[2].function, kInitThird);
    EXPECT_EQ(Calls()[0].self, global);
    EXPECT_EQ(Calls()[0].other, global);

    // The second script asks for the game to end: the third never runs.
    Calls().clear();
    // The request becomes true as soon as two calls are logged, so it must be asked between
    // scripts. Stopping early this way still counts as a successful preparation.
    g_ScriptHostServices.gameEndRequested = [] { return Calls().size() >= 2; };
    EXPECT_TRUE(Script_Prepare());
    EXPECT_EQ(Calls().size(), 2u);
}

// --- calls ---

class ScriptCall : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        // Slot 0 runs the recording fake and slot 2 runs Frame, with an empty slot between them,
        // so slot 2 has code index 1.
        image = BuildScpt({{kScriptA, 0}, {nullptr}, {kScriptB, 1}});
        ASSERT_TRUE(image.Load());
        ASSERT_TRUE(LinkCode({{kScriptA, AsCompiled(&FakeScript<kScriptA>)},
                              {kScriptB, AsCompiled(&Frame)}}).ok);
    }
    // Records the interpreter's argument frame as the script sees it, then throws when asked.
    static RValue& Frame(QZObjectBase*, QZObjectBase*, RValue& result, int32_t, RValue**) {
        seenArgs = g_ScriptArguments;
        seenCount = g_ScriptArgumentCount;
        // Throws the value the caller left in result, which lets a test choose the error text.
        if (throwFromScript) Script_Throw(result);
        return result;
    }
    // Static because Frame is called as a plain function with no test object. The values outlive a
    // test, so whoever sets throwFromScript must clear it again.
    static inline RValue* seenArgs = nullptr;
    static inline int32_t seenCount = -1;
    static inline bool throwFromScript = false;
};

TEST_F(ScriptCall, InvalidScriptsRunNothing) {
    RValue result;
    result.InitUnset();
    // Slot 1 is empty and slot 3 is one past the end; 100001 and 100003 are the same two as ids.
    for (int32_t bad : {-1, 1, 3, 100001, 100003})
        EXPECT_FALSE(Script_CallByIndex(bad, nullptr, nullptr, 0, &result, nullptr)) << bad;
    EXPECT_TRUE(Calls().empty());
}

TEST_F(ScriptCall, ACompiledScriptGetsEveryArgument) {
    for (int32_t count : {0, 3, 40}) {
        SCOPED_TRACE(count);
        Calls().clear();
        std::vector<RValue> args;
        // The arguments are 1 to count, so their sum reveals a lost or repeated one: 3 give 6, 40
        // give 820, and none give 0.
        for (int32_t i = 0; i < count; ++i) args.push_back(Real(i + 1));
        RValue result;
        result.InitUnset();
        QZObjectBase* self = NewStruct();
        ASSERT_TRUE(Script_CallByIndex(100000, self, global, count, &result, args.data()));
        ASSERT_EQ(Calls().size(), 1u);
        EXPECT_EQ(Calls()[0].argc, count);
        EXPECT_EQ(Calls()[0].self, self);
        EXPECT_EQ(Calls()[0].other, global);
        EXPECT_EQ(result.AsReal(), count * (count + 1) / 2.0);
    }
}

TEST_F(ScriptCall, TheArgumentFrameIsSwappedForTheCallAndRestored) {
    RValue outer[1];
    outer[0].InitReal(9);
    g_ScriptArguments = outer;
    g_ScriptArgumentCount = 1;
    RValue args[2] = {Real(1), Real(2)};
    RValue result;
    // Frame leaves result alone, so the 5 survives the first pass and becomes the thrown value,
    // and thus the error text, in the second.
    result.InitReal(5);
    for (bool raise : {false, true}) {
        SCOPED_TRACE(raise);
        throwFromScript = raise;
        seenArgs = nullptr;
        const std::string error = ErrorOf([&] { Script_CallByIndex(2, nullptr, nullptr, 2, &result, args); });
        EXPECT_EQ(error, raise ? "5" : "");
        EXPECT_EQ(seenArgs, args);
        EXPECT_EQ(seenCount, 2);
        // Must hold after the throwing pass too: a frame left pointing at args would give the
        // calling script the wrong arguments.
        EXPECT_EQ(g_ScriptArguments, outer);
        EXPECT_EQ(g_ScriptArgumentCount, 1);
    }
    throwFromScript = false;
    // outer is a local array, so the global pointer has to be cleared before the test returns.
    g_ScriptArguments = nullptr;
    g_ScriptArgumentCount = 0;
}

// Replaces the bytecode loader and the interpreter with fakes. The hooks go in after the base
// SetUp, which resets them to null.
class ScriptCallBytecode : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        g_DataFileCodeCount = 2;
        g_InterpreterServices.codeLoadBytecode = [](CCode* entry) {
            entry->codeBuffer = new VMBuffer;
            // Entry 0 has 8 bytes to run and entry 1 has size 0, which gives the tests one script
            // that executes and one that is empty.
            entry->codeBuffer->size = entry->index == 0 ? 8 : 0;
            entry->codeBuffer->code = static_cast<uint8_t*>(MemoryManager::Alloc(8, __FILE__, __LINE__, true));
        };
        g_InterpreterServices.executeCode = [](CCode*, QZObjectBase*, QZObjectBase*, RValue*, RValue* args, int32_t argc) {
            ++runs;
            seenFirst = argc > 0 ? args[0].AsReal() : -1;
            // Fails the way the interpreter does here: the text is left pending and false is
            // returned, with nothing thrown, so the caller can put the script's name in front.
            Code_SetPendingErrorText("boom");
            return false;
        };
        runs = 0;
    }
    static inline int32_t runs = 0;
    static inline double seenFirst = 0;
};

TEST_F(ScriptCallBytecode, AFailureNamesTheScriptAndClearsTheArguments) {
    // A name of 1511 characters checks that the message built around it is not cut short.
    const std::string name = "zvs_Script_" + std::string(1500, 'q');
    image = BuildScpt({{name.c_str(), 0}, {"zvs_Script_Empty", 1}});
    ASSERT_TRUE(image.Load());
    ASSERT_TRUE(Script_Prepare());
    RValue args[2];
    args[0].InitReal(3);
    // A string beside the number checks that clearing also covers an argument that holds a
    // reference.
    RValue_InitString(&args[1], "text");
    RValue result;
    result.InitUnset();
    EXPECT_FALSE(Script_CallByIndex(100000, nullptr, nullptr, 2, &result, args));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seenFirst, 3);
    EXPECT_EQ(std::string(Code_PendingErrorText()), "In script " + name + ":\nboom");
    EXPECT_EQ(args[0].Kind(), uint32_t(VALUE_UNDEFINED));
    EXPECT_EQ(args[1].Kind(), uint32_t(VALUE_UNDEFINED));

    // An entry with an empty buffer reports success without running.
    EXPECT_TRUE(Script_CallByIndex(1, nullptr, nullptr, 0, &result, nullptr));
    EXPECT_EQ(runs, 1);
}

// --- linking the registered code ---

using ScriptLink = ScriptFixture;

// No chunk is loaded, so the link builds the script table from the registered rows. Sorted by name
// these are the global script at 0, A at 1 and B at 2; the first is no script, which leaves A in
// slot 0 and B in slot 1.
TEST_F(ScriptLink, NamesOfTheCompiledCodeGetTheirIds) {
    CodeLinkName refA{kScriptA, 0}, refB{kScriptB, 0};
    CodeLinkName callB{kScriptB, 0}, callMissing{"no_such_function", 0};
    CodeLinkName hp{"hp", -1}, mana{"mana", -1}, hpAgain{"hp", -1};
    CompiledCode_AddFunction(kScriptB, AsCompiled(&FakeScript<kScriptB>), &refB);
    CompiledCode_AddFunction(kInitFirst, AsCompiled(&FakeScript<kInitFirst>), nullptr);
    CompiledCode_AddFunction(kScriptA, AsCompiled(&FakeScript<kScriptA>), &refA);
    for (CodeLinkName* v : {&hp, &mana, &hpAgain}) CompiledCode_AddVariableName(v);
    CompiledCode_AddFunctionName(&callB);
    CompiledCode_AddFunctionName(&callMissing);

    const CodeLinkResult result = CompiledCode_LinkForTests();
    // One unknown function name fails the link as a whole, yet the names checked below have all
    // received their ids.
    EXPECT_FALSE(result.ok);
    EXPECT_STREQ(result.unresolvedFunction, "no_such_function");
    // Only "zvs_Script_" rows become scripts, in row order.
    ASSERT_EQ(Script_GetCount(), 2);
    EXPECT_STREQ(Script_Get(0)->name, kScriptA);
    EXPECT_STREQ(Script_Get(1)->name, kScriptB);
    EXPECT_EQ(refA.id, 100000);
    EXPECT_EQ(refB.id, 100001);
    EXPECT_EQ(callB.id, 100001);
    EXPECT_GE(hp.id, kNamedVariableBase);
    EXPECT_EQ(hpAgain.id, hp.id);
    EXPECT_NE(mana.id, hp.id);
    EXPECT_EQ(Variable_FindId("mana"), mana.id);

    // A script id made by the link is callable as a method.
    RValue method, value;
    method.InitUnset();
    value.InitUnset();
    // The id written into callB is used as it stands, as compiled code would use it; the fake
    // answers the sum of its arguments, 4.
    ASSERT_TRUE(Method_NewFromIndex(&method, callB.id));
    RValue arg = Real(4);
    RValue* args[] = {&arg};
    Method_Call(nullptr, nullptr, value, 1, method, args);
    EXPECT_EQ(value.AsReal(), 4);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].function, kScriptB);
}

TEST_F(ScriptLink, ATableFromTheChunkIsKeptAndBound) {
    // The chunk lists its scripts against the row order and under names that no function has. Ids
    // of 100001 for code 0 and 100000 for code 1 therefore show that the link kept this table and
    // did not build its own.
    image = BuildScpt({{"zvs_Script_Second", 1}, {"zvs_Script_First", 0}});
    ASSERT_TRUE(image.Load());
    CodeLinkName call{"zvs_Script_First", 0};
    CompiledCode_AddFunctionName(&call);
    ASSERT_TRUE(LinkCode({{kScriptA, AsCompiled(&FakeScript<kScriptA>)},
                          {kScriptB, AsCompiled(&FakeScript<kScriptB>)}}).ok);
    EXPECT_EQ(Script_GetCount(), 2);
    EXPECT_EQ(call.id, 100001);
    EXPECT_EQ(Script_Get(1)->Function(), &FakeScript<kScriptA>);
    // Function_Find writes the id through its second argument, so call.id is read only after it
    // has reported success.
    EXPECT_EQ(Function_Find("zvs_Script_Second", &call.id) ? call.id : -1, 100000);
}

TEST_F(ScriptLink, AScriptNameRecordRenamesTheScriptInErrorTexts) {
    image = BuildScpt({{"zvs_Script_Lost", 5}});
    ASSERT_TRUE(image.Load());
    // An id of 100000 or more in this list names a script. The first entry renames slot 0; the
    // second points past the one-slot table and must be passed over without harm.
    CodeLinkName name{"Lost", 100000}, beyond{"Nowhere", 100009};
    CodeLinkName* names[] = {&name, &beyond, nullptr};
    CodeLinkRecord record{};
    record.variableNames = names;
    // The rename has to come before the preparation, whose error text uses the script's current
    // name.
    CodeLink_ResolveNames(&record);
    CompiledCode_AddFunction(kScriptA, AsCompiled(&FakeScript<kScriptA>), nullptr);
    CodeLinkRecord code{};
    Code_FillLinkRecord(&code);
    EXPECT_EQ(ErrorOf([] { Script_Prepare(); }),
              "COMPILATION ERROR in Script: Lost\nno compiled function has code index 5");
}

TEST_F(ScriptLink, LinkingAgainResolvesEveryNameAfresh) {
    CodeLinkName hp{"hp", -1}, ref{kScriptA, 0}, call{kScriptA, 0};
    CompiledCode_AddVariableName(&hp);
    CompiledCode_AddFunctionName(&call);
    CompiledCode_AddFunction(kScriptA, AsCompiled(&FakeScript<kScriptA>), &ref);
    ASSERT_TRUE(CompiledCode_LinkForTests().ok);
    // A table that already exists is kept by the link, so it is freed here to make the second link
    // build it again.
    Script_Free();
    // Fresh tables do not know the id that the first link stored in hp, so the checks below pass
    // only if the second link registers the name again and writes its id.
    VariableTablesScope fresh;
    ASSERT_TRUE(CompiledCode_LinkForTests().ok);
    EXPECT_EQ(Variable_FindId("hp"), hp.id);
    EXPECT_STREQ(Variable_GetName(0, hp.id), "hp");
    EXPECT_EQ(ref.id, 100000);
    EXPECT_EQ(call.id, 100000);
}

}  // namespace script_table_test
