// The registries that give compiled code its ids: the string hash and map, built-in functions
// and variables, variable names, saved globals and the link tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "runner/platform/sanitizers.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/registry/builtin_variables.h"
#include "runner/script/code/code_link.h"
#include "runner/script/registry/code_services.h"
#include "runner/script/registry/interpreter_services.h"
#include "runner/script/registry/script_host_services.h"
#include "runner/script/value/conversions.h"
#include "runner/script/error/error.h"
#include "runner/script/code/builtin_kit.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/ibuffer.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"
#include "runner/script/table/string_int_map.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/global_vars.h"
#include "runner/script/memory/memory.h"
#include "tests/support/address_space.h"
#include "tests/support/colliding_keys.h"
#include "tests/support/script_error.h"

namespace {

// Two names whose whole 32-bit hashes are equal, found with tests/data/murmur3_vectors.py.
constexpr const char* kCollidingA = "v_tx";
constexpr const char* kCollidingB = "v_bnkg";

// ---------------------------------------------------------------------------------------------
// Hash

TEST(Murmur3, MatchesTheReferenceVectors) {
    // Expected values from the independent implementation in tests/data/murmur3_vectors.py.
    const struct {
        const char* bytes;
        int32_t length;
        uint32_t seed;
        uint32_t expected;
    } rows[] = {
        {"", 0, 0, 0x00000000u},
        {"", 0, 1, 0x514e28b7u},
        {"", 0, 0xffffffffu, 0x81f16f39u},
        {"a", 1, 0, 0x3c2569b2u},
        {"ab", 2, 0, 0x9bbfd75fu},
        {"abc", 3, 0, 0xb3dd93fau},
        {"abcd", 4, 0, 0x43ed676au},
        {"Hello, world!", 13, 0, 0xc0363e43u},
        {"Hello, world!", 13, 1234, 0xfaf6cdb3u},
        {"\xff\xfe\x80", 3, 0, 0x12cb5f1fu},  // tail bytes are unsigned
        {"The quick brown fox jumps over the lazy dog", 43, 0, 0x2e4ff723u},
        {"Fighter", 7, 0, 0xbffa9146u},
        {"abcdXYZ", 4, 0, 0x43ed676au},  // only length bytes are read
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bytes);
        EXPECT_EQ(Hash_Murmur3(row.bytes, row.length, row.seed), row.expected);
    }
    // The same value as the "Fighter" row above, so Hash_CString agrees with seed 0 over the bytes
    // before the terminator.
    EXPECT_EQ(Hash_CString("Fighter"), 0xbffa9146u);
    EXPECT_EQ(Hash_CString(kCollidingA), Hash_CString(kCollidingB));
}

// ---------------------------------------------------------------------------------------------
// StringIntMap

TEST(StringIntMap, DoublesOnceTheCountPassesSixTenths) {
    StringIntMap map;
    // The map keeps the key pointers it is given, so the strings must stay where they are. They
    // are all created before the first c_str() is taken, because a growing vector would move them.
    std::vector<std::string> keys;
    for (int i = 0; i < 20; ++i) keys.push_back("key" + std::to_string(i));
    EXPECT_EQ(map.Capacity(), 8);
    // Capacity 8 holds up to 5 (the count is checked against 4 before each insert).
    for (int i = 0; i < 5; ++i) map.Insert(keys[i].c_str(), i);
    EXPECT_EQ(map.Capacity(), 8);
    // Five entries are already stored and 5 is above the threshold of 4, so this insert doubles
    // the table before it places the key.
    map.Insert(keys[5].c_str(), 5);
    EXPECT_EQ(map.Capacity(), 16);
    // 16 gives a threshold of 9: the eleventh insert grows again.
    for (int i = 6; i < 10; ++i) map.Insert(keys[i].c_str(), i);
    EXPECT_EQ(map.Capacity(), 16);
    // The tenth insert saw a count of 9, which is not above 9. This one sees 10 and doubles 16 to
    // 32.
    map.Insert(keys[10].c_str(), 10);
    EXPECT_EQ(map.Capacity(), 32);
    EXPECT_EQ(map.Count(), 11);
    // Growing places the entries anew, so each key is looked up again after two growths.
    for (int i = 0; i <= 10; ++i) {
        const StringIntMap::Entry* entry = map.Find(keys[i].c_str());
        ASSERT_NE(entry, nullptr) << keys[i];
        EXPECT_EQ(entry->value, i);
    }
}

// The callback is a plain function without a context argument, so what it saw is left in these
// globals for the test to read.
const char* g_replacedKey = nullptr;
int32_t g_replacedValue = 0;
int g_replaceCalls = 0;
// Runs while the entry still holds the old value, which is how the test can see 1 here although 2
// is being inserted.
void RecordReplace(const char* oldKey, StringIntMap::Entry* entry) {
    g_replacedKey = oldKey;
    g_replacedValue = entry->value;
    ++g_replaceCalls;
}

TEST(StringIntMap, AnEqualTextReplacesKeyAndValueAndCallsBack) {
    StringIntMap map;
    map.SetReplaceCallback(RecordReplace);
    // The counter outlives a test, so it starts from zero here to keep a repeated run in the same
    // process correct.
    g_replaceCalls = 0;
    // Two arrays with equal text at different addresses: comparing pointers then tells which of
    // the two keys the map holds, which comparing text could not.
    char first[] = "score";
    char second[] = "score";
    map.Insert(first, 1);
    map.Insert("other", 7);
    map.Insert(second, 2);
    EXPECT_EQ(map.Count(), 2);
    EXPECT_EQ(g_replaceCalls, 1);
    EXPECT_EQ(g_replacedKey, first);
    EXPECT_EQ(g_replacedValue, 1);
    const StringIntMap::Entry* entry = map.Find("score");
    ASSERT_NE(entry, nullptr);
    // The newer pointer replaces the older one, so after an equal insert the caller may let go of
    // the first key but must keep the second alive.
    EXPECT_EQ(entry->key, second);
    EXPECT_EQ(entry->value, 2);
}

TEST(StringIntMap, FindsKeysWhoseHashIsZeroOrShared) {
    StringIntMap map;
    map.Insert("", 10);  // its hash is 0, the mark of an empty entry
    map.Insert(kCollidingA, 20);
    map.Insert(kCollidingB, 30);
    ASSERT_NE(map.Find(""), nullptr);
    EXPECT_EQ(map.Find("")->value, 10);
    // A key stored with hash 0 would look like an empty entry and be lost, so it has to be kept
    // under some other value.
    EXPECT_NE(map.Find("")->hash, 0);
    EXPECT_EQ(map.Find(kCollidingA)->value, 20);
    EXPECT_EQ(map.Find(kCollidingB)->value, 30);
    EXPECT_EQ(map.Find("v_absent"), nullptr);

    // Remove hands back the key that was stored. Taking out one name of the pair must leave the
    // other reachable, which the lookup of kCollidingB two lines on confirms.
    EXPECT_STREQ(map.Remove(kCollidingA), kCollidingA);
    EXPECT_EQ(map.Find(kCollidingA), nullptr);
    EXPECT_EQ(map.Find(kCollidingB)->value, 30);
    EXPECT_STREQ(map.Remove(""), "");
    EXPECT_EQ(map.Find(""), nullptr);
    // Removing a name that is already gone returns null and leaves the count alone: 3 inserts less
    // 2 removals is 1.
    EXPECT_EQ(map.Remove(""), nullptr);
    EXPECT_EQ(map.Count(), 1);
}

// Names a file chose to share one Murmur3 hash (its last block undone reaches any hash) are
// placed by the keyed hash: each is found with its value, and they are stored under hashes of
// their own, so no insert or lookup walks along all the others.
TEST(StringIntMap, NamesOfOneMurmur3HashAreStoredApart) {
    const std::vector<std::string> names = colliding_keys::Murmur3CollidingKeys(20000);
    // Checks the generated names themselves: if they did not share a Murmur3 hash, the rest of the
    // test would pass without showing anything.
    ASSERT_EQ(Hash_CString(names[0].c_str()), Hash_CString(names.back().c_str()));
    StringIntMap map;
    for (size_t i = 0; i < names.size(); ++i) map.Insert(names[i].c_str(), int32_t(i));
    ASSERT_EQ(map.Count(), int32_t(names.size()));
    for (size_t i = 0; i < names.size(); ++i) {
        const StringIntMap::Entry* entry = map.Find(names[i].c_str());
        ASSERT_NE(entry, nullptr) << i;
        ASSERT_EQ(entry->value, int32_t(i));
    }
    // The hashes the names are stored under: no more of them alike than chance gives.
    std::map<int32_t, int32_t> alike;
    int32_t most = 0;
    // The increment yields the size of the entry's hash group so far, so the running maximum ends
    // as the size of the largest group. Stored under their shared Murmur3 hash, the names would
    // give 20000.
    map.ForEach([&](const StringIntMap::Entry& entry) { most = std::max(most, ++alike[entry.hash]); });
    // 20000 names make about 200 million pairs. Spread over 32-bit hashes, that is about 0.05
    // equal pairs to be expected, so a limit of 3 leaves ample room for chance and still fails on
    // clustering.
    EXPECT_LE(most, 3);
}

TEST(StringIntMap, AgreesWithAnOrderedMapUnderRandomInsertsAndRemoves) {
    std::vector<std::string> pool;
    // 7919 has no factor in common with 1000, so the 600 values of i give 600 different numbers.
    // With the three names added below, the pool holds 603 distinct keys.
    for (int i = 0; i < 600; ++i) pool.push_back("name_" + std::to_string(i * 7919 % 1000));
    pool.push_back("");
    pool.push_back(kCollidingA);
    pool.push_back(kCollidingB);

    StringIntMap map;
    std::map<std::string, int32_t> model;
    // A fixed seed makes every run take the same steps, so a failure at a given step can be
    // repeated.
    std::mt19937 random(12345);
    for (int step = 0; step < 20000; ++step) {
        const std::string& key = pool[random() % pool.size()];
        // About one step in three removes. The key is drawn from the whole pool, so removals of
        // absent names and inserts of present ones both occur often.
        if (random() % 3 == 0) {
            const char* removed = map.Remove(key.c_str());
            // erase returns 1 only when the model held the key, so Remove must return a key in
            // exactly those cases and null in the others.
            EXPECT_EQ(removed != nullptr, model.erase(key) == 1) << key;
        } else {
            // The map holds a pointer into the pool, which is not changed once the steps begin.
            // The model copies its keys instead.
            map.Insert(key.c_str(), step);
            model[key] = step;
        }
        // Comparing the whole pool is the costly part, so it is done at every 500th step and after
        // the last one: 41 times in all.
        if (step % 500 == 0 || step == 19999) {
            ASSERT_EQ(map.Count(), int32_t(model.size()));
            for (const std::string& probe : pool) {
                const StringIntMap::Entry* entry = map.Find(probe.c_str());
                auto expected = model.find(probe);
                if (expected == model.end()) {
                    ASSERT_EQ(entry, nullptr) << "step " << step << " key '" << probe << "'";
                } else {
                    ASSERT_NE(entry, nullptr) << "step " << step << " key '" << probe << "'";
                    ASSERT_EQ(entry->value, expected->second);
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Fixture: every test works on tables of its own, so ids that other code has kept stay valid.

class Registry : public ::testing::Test {
protected:
    // The hooks and the global object are shared by the whole process. They are cleared before and
    // after each test so that a hook set by one test cannot answer in the next.
    void SetUp() override { ResetSeams(); }
    void TearDown() override {
        ResetSeams();
        // By now ResetSeams has cleared g_GlobalObject, so freeing the objects leaves no stale
        // pointer in it.
        GC_FreeAllObjects();
    }
    static void ResetSeams() {
        g_CodeServices.scriptFind = nullptr;
        g_ExtensionServices.find = nullptr;
        g_CodeServices.scriptNameLink = nullptr;
        g_ScriptHostServices.messageBox = nullptr;
        g_CodeServices.verboseLog = nullptr;
        g_GlobalObject = nullptr;
    }

    // The three scopes are members, so they are built before SetUp and destroyed after TearDown.
    // Both therefore work on the test's own tables.
    FunctionTableScope functions_;
    BuiltinVariablesScope builtins_;
    VariableTablesScope variables_;
};

// The three routines do nothing: the tests compare their addresses to tell which registration an
// entry came from.
void RoutineA(RValue&, QZObjectBase*, QZObjectBase*, int32_t, RValue*) {}
void RoutineB(RValue&, QZObjectBase*, QZObjectBase*, int32_t, RValue*) {}
void RoutineC(RValue&, QZObjectBase*, QZObjectBase*, int32_t, RValue*) {}

// Script k is named "zvs_Script_" + kScripts[k]; extension function j is kExtensions[j].
const char* const kScripts[] = {"zvs_Script_Intro", "zvs_Script_Deal", "zvs_Script_Shuffle",
                                "zvs_Script_StructCard"};
const char* const kExtensions[] = {"ext_open", "ext_close", "both"};

// Returns the zero-based position, or -1 for a name that is not listed. Function_Find adds 100000:
// "zvs_Script_Deal" is at position 1 and comes out as 100001.
int32_t FindScript(const char* name) {
    for (int32_t k = 0; k < int32_t(std::size(kScripts)); ++k)
        if (std::strcmp(kScripts[k], name) == 0) return k;
    return -1;
}
// The same contract for extension functions, whose positions are offset by 500000: "both" is at
// position 2 and comes out as 500002.
int32_t FindExtension(const char* name) {
    for (int32_t j = 0; j < int32_t(std::size(kExtensions)); ++j)
        if (std::strcmp(kExtensions[j], name) == 0) return j;
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Built-in functions

using FunctionRegistry = Registry;

TEST_F(FunctionRegistry, IndicesFollowRegistrationAndTheFirstOfTwoNamesWins) {
    int32_t index = 99;
    Function_Add("abs", RoutineA, 1, false);
    // Entries added after a lookup are found too, and a name added again still finds its first.
    EXPECT_TRUE(Function_Find("abs", &index));
    // This miss comes before "sqrt" is registered. If a lookup remembered its misses, or indexed
    // the names only once, the later search for "sqrt" would fail.
    EXPECT_FALSE(Function_Find("sqrt", &index));
    Function_Add("sqrt", RoutineB, 1, true);
    Function_Add("abs", RoutineC, -1, false);
    EXPECT_EQ(Function_Count(), 3);
    EXPECT_EQ(g_BuiltinFunctionCount, 3);

    EXPECT_TRUE(Function_Find("abs", &index));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(Function_Find("sqrt", &index));
    EXPECT_EQ(index, 1);

    const char* name = nullptr;
    BuiltinRoutine routine = nullptr;
    int32_t argc = 0;
    Function_GetEntry(2, &name, &routine, &argc);
    // Entry 2 is the second "abs". It can be reached by index although a lookup by name stops at
    // entry 0.
    EXPECT_STREQ(name, "abs");
    EXPECT_EQ(routine, &RoutineC);
    EXPECT_EQ(argc, -1);
    // Outside the table the outputs stay as they were.
    for (int32_t outside : {-1, 3}) {
        // Index 3 equals the count and is thus the first one past the end. The routine read from
        // entry 2 must still be there afterwards.
        Function_GetEntry(outside, &name, &routine, &argc);
        EXPECT_EQ(routine, &RoutineC);
        EXPECT_EQ(Function_Entry(outside), nullptr);
    }

    // Replace changes the first entry of the name only; an unknown name changes nothing.
    Function_Replace("abs", RoutineB);
    Function_Replace("nothing", RoutineA);
    EXPECT_EQ(Function_Entry(0)->routine, &RoutineB);
    EXPECT_EQ(Function_Entry(2)->routine, &RoutineC);
    EXPECT_STREQ(BuiltinEntry_GetName(Function_Entry(1)), "sqrt");

    Function_Clear();
    EXPECT_EQ(Function_Count(), 0);
    EXPECT_EQ(Function_Capacity(), 0);
    EXPECT_EQ(g_BuiltinFunctionCount, 0);
    // The name lookup has to be emptied together with the table, or it would return an index into
    // entries that are gone.
    EXPECT_FALSE(Function_Find("abs", &index));
}

TEST_F(FunctionRegistry, AFullTableGrowsBy500AndKeepsEveryIndex) {
    std::vector<std::string> names;
    for (int i = 0; i < 501; ++i) names.push_back("fn" + std::to_string(i));
    for (int i = 0; i < 500; ++i) Function_Add(names[i].c_str(), RoutineA, 0, false);
    EXPECT_EQ(Function_Capacity(), 500);
    // The 500 adds before this one fill the table exactly. This one finds it full and makes it
    // grow to 1000, and the new entry still gets the next index, 500.
    Function_Add(names[500].c_str(), RoutineB, 2, false);
    EXPECT_EQ(Function_Capacity(), 1000);
    for (int i = 0; i < 501; ++i) {
        // The index is reset on each pass so that a value left from the pass before cannot satisfy
        // the check.
        int32_t index = -1;
        ASSERT_TRUE(Function_Find(names[i].c_str(), &index));
        ASSERT_EQ(index, i);
    }
    EXPECT_EQ(Function_Entry(500)->routine, &RoutineB);
    Function_Clear();  // before the names go
}

TEST_F(FunctionRegistry, ScriptsComeFirstThenExtensionsThenBuiltins) {
    // Built-ins are registered under a script's name, an extension function's name and the empty
    // name, so each of the three has to lose or be refused for the rows below to hold.
    Function_Add("both", RoutineA, 0, false);
    Function_Add("zvs_Script_Deal", RoutineA, 0, false);
    Function_Add("", RoutineA, 0, false);
    g_CodeServices.scriptFind = FindScript;
    g_ExtensionServices.find = FindExtension;
    const struct {
        const char* name;
        bool found;
        int32_t index;
    } rows[] = {
        {"zvs_Script_StructCard", true, 100003},
        {"zvs_Script_Deal", true, 100001},  // the script, not the built-in of the same name
        {"both", true, 500002},             // the extension function, not the built-in
        {"ext_open", true, 500000},
        {"StructCard", false, -1},          // scripts match their stored names exactly
        {"missing", false, -1},
        {"", false, -1},
        {nullptr, false, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name ? row.name : "(null)");
        // Starts from a value that is no row's index, so a failed lookup has to write -1 itself.
        // Function_GetEntry differs: it leaves its outputs untouched.
        int32_t index = 12345;
        EXPECT_EQ(Function_Find(row.name, &index), row.found);
        EXPECT_EQ(index, row.index);
    }
    g_CodeServices.scriptFind = nullptr;
    g_ExtensionServices.find = nullptr;
    int32_t index = -1;
    // With the hooks gone the same name falls through to the built-in at index 0, so the earlier
    // answer of 500002 was not remembered.
    EXPECT_TRUE(Function_Find("both", &index));
    EXPECT_EQ(index, 0);
}

// ---------------------------------------------------------------------------------------------
// InitZVSFunctions

std::string g_initLog;
// The labels and the marks of the registrars go into one string, so their order relative to each
// other can be checked with a single comparison.
void LogLine(const char* text) { g_initLog += text; }
void RegisterGame() {
    g_initLog += "[game]";
    Function_Add("instance_create", RoutineA, 3, false);
}
void RegisterBuffers() { g_initLog += "[buffers]"; }
void RegisterVertexBuffers() { g_initLog += "[vertex buffers]"; }
void RegisterRunner() {
    g_initLog += "[runner]";
    Function_Add("instance_create", RoutineB, 3, false);  // a later family does not shadow it
}
void RegisterInternal() { g_initLog += "[internal]"; }
void RegisterLayers() { g_initLog += "[layers]"; }
void RegisterLiveWallpaper() { g_initLog += "[wallpaper]"; }

// Puts the seven registrars above into the global registration slots for the length of a test.
// Each slot's former content is kept in its row and put back by TearDown, since the slots are
// shared by the whole process.
class InitFunctions : public Registry {
protected:
    struct Slot {
        FunctionRegistrar* slot;
        FunctionRegistrar registrar;
        FunctionRegistrar saved;
    };
    void SetUp() override {
        Registry::SetUp();
        g_initLog.clear();
        // The old registrar must be read before the slot is overwritten, or there would be nothing
        // left to restore.
        for (Slot& s : slots_) {
            s.saved = *s.slot;
            *s.slot = s.registrar;
        }
    }
    void TearDown() override {
        for (Slot& s : slots_) *s.slot = s.saved;
        Registry::TearDown();
    }
    // The order of these rows has no bearing on the order in which the registrars run: that is
    // fixed by InitZVSFunctions and is what the tests check.
    Slot slots_[7] = {
        {&g_Registrar_Game, RegisterGame, nullptr},
        {&g_Registrar_Buffers, RegisterBuffers, nullptr},
        {&g_Registrar_VertexBuffers, RegisterVertexBuffers, nullptr},
        {&g_Registrar_Runner, RegisterRunner, nullptr},
        {&g_Registrar_Internal, RegisterInternal, nullptr},
        {&g_Registrar_Layers, RegisterLayers, nullptr},
        {&g_Registrar_LiveWallpaper, RegisterLiveWallpaper, nullptr},
    };
};

TEST_F(InitFunctions, RunsTheFamiliesInTheirFixedOrderBehindTheirLabels) {
    // Set here and not earlier, because the base SetUp clears this hook.
    g_CodeServices.verboseLog = LogLine;
    InitZVSFunctions();
    EXPECT_EQ(g_initLog,
              "HighScore..Game..[game]Math..Graphic..Action..File..Resource..Interaction..3D..Particle.."
              "Misc..Time..DS..Sound..Physics..Gamepad..Buffers..[buffers][vertex buffers]Networking.."
              "Shaders..Qazo..[runner][internal][layers]Multiplayer..[wallpaper]Fini\n");
    int32_t index = -1;
    ASSERT_TRUE(Function_Find("instance_create", &index));
    // The game family registers the name before the runner family does, and a lookup returns the
    // first entry of a name, so RoutineA wins over RoutineB.
    EXPECT_EQ(Function_Entry(index)->routine, &RoutineA);
}

TEST_F(InitFunctions, SkipsEmptySlotsAndLogsNothingWithoutAVerboseLog) {
    InitZVSFunctions();
    EXPECT_EQ(g_initLog, "[game][buffers][vertex buffers][runner][internal][layers][wallpaper]");
    // Both entries are "instance_create": a repeated name is stored and counted again even though
    // a lookup finds only the first.
    EXPECT_EQ(Function_Count(), 2);
}

// ---------------------------------------------------------------------------------------------
// Built-in variables

std::string g_messageBox;
void RecordMessageBox(const char* text) { g_messageBox = text; }

// The result tells which index reached the getter: 0x80000000 gives 7, others give 70 plus the
// index, so index 3 reads as 73.
bool GetSeven(QZObjectBase*, int32_t index, RValue* result) {
    result->InitReal(index == int32_t(0x80000000) ? 7.0 : 70.0 + index);
    return true;
}
double g_stored = 0;
// Leaves the value in g_stored, where the test can see that the setter ran and what it was handed.
bool SetStored(QZObjectBase*, int32_t, const RValue* value) {
    g_stored = value->AsReal();
    return true;
}
// Fails without touching the result, so whatever the caller finds there was put in by
// BuiltinVar_Get.
bool GetFails(QZObjectBase*, int32_t, RValue*) { return false; }

using BuiltinVariables = Registry;

TEST_F(BuiltinVariables, GetAndSetGoThroughTheEntryOfTheId) {
    BuiltinVar_Add("x", GetSeven, SetStored, false);
    BuiltinVar_Add("fps", GetSeven, nullptr, false);
    BuiltinVar_Add("broken", GetFails, nullptr, false);
    EXPECT_EQ(BuiltinVar_Find("x"), 0);
    EXPECT_EQ(BuiltinVar_Find("fps"), 1);
    EXPECT_EQ(BuiltinVar_Find("y"), -1);
    EXPECT_EQ(BuiltinVar_Find(nullptr), -1);
    // The settable flag follows from the registration: "x" came with a setter, "fps" with a null
    // one.
    EXPECT_EQ(BuiltinVar_Entry(0)->settable, 1);
    EXPECT_EQ(BuiltinVar_Entry(1)->settable, 0);

    RValue result;
    result.InitReal(-1);
    EXPECT_TRUE(BuiltinVar_Get(nullptr, 0, int32_t(0x80000000), &result));
    EXPECT_EQ(result.Kind(), VALUE_REAL);
    EXPECT_EQ(result.real, 7.0);
    EXPECT_TRUE(BuiltinVar_Get(nullptr, 1, 3, &result));
    EXPECT_EQ(result.real, 73.0);
    // The result is preset to unset, also when the getter fails or the id names nothing.
    for (int32_t id : {2, 3, -1, 10000, 100000}) {
        SCOPED_TRACE(id);
        // Put back to a real number on every pass, so that the unset kind found below must come
        // from this call and not from the one before. Of the ids, 2 is "broken", whose getter
        // fails, and 3 is the first unused one.
        result.InitReal(-1);
        EXPECT_FALSE(BuiltinVar_Get(nullptr, id, 0, &result));
        EXPECT_EQ(result.Kind(), VALUE_UNSET);
    }

    RValue value;
    value.InitReal(4.5);
    EXPECT_TRUE(BuiltinVar_Set(nullptr, 0, 0, &value));
    EXPECT_EQ(g_stored, 4.5);
    // An id that names nothing is reported by a false return alone. Only the read-only variable
    // below raises a script error.
    for (int32_t id : {3, -1, 10000}) EXPECT_FALSE(BuiltinVar_Set(nullptr, id, 0, &value)) << id;
    // A read-only variable is refused with the script error that names it.
    EXPECT_EQ(ErrorOf([&] { BuiltinVar_Set(nullptr, 1, 0, &value); }), "unable to set built in variable fps\n");
}

TEST_F(BuiltinVariables, TheInstanceMarkSplitsInstanceFromGlobalBuiltins) {
    for (const char* name : {"x", "y", "sprite_index"}) BuiltinVar_Add(name, GetSeven, SetStored, false);
    // The mark takes the count at the time of the call, here 3, so the ids 0 to 2 lie below it.
    // Code that registers built-ins has to add the instance ones first.
    BuiltinVar_MarkInstanceVariables();
    for (const char* name : {"room", "fps"}) BuiltinVar_Add(name, GetSeven, nullptr, false);
    EXPECT_EQ(BuiltinVar_InstanceMark(), 3);
    EXPECT_EQ(BuiltinVar_Count(), 5);
    EXPECT_STREQ(BuiltinVar_GetName(3), "room");
    for (int32_t outside : {-1, 5}) EXPECT_STREQ(BuiltinVar_GetName(outside), "<unknown built-in variable>");
}

TEST_F(BuiltinVariables, The501stIsRefusedWithAMessageBox) {
    g_ScriptHostServices.messageBox = RecordMessageBox;
    g_messageBox.clear();
    std::vector<std::string> names;
    for (int i = 0; i < 501; ++i) names.push_back("builtin_" + std::to_string(i));
    // Exactly 500 fit without a message. Unlike the function table, this one does not grow.
    for (int i = 0; i < 500; ++i) BuiltinVar_Add(names[i].c_str(), GetSeven, nullptr, false);
    EXPECT_EQ(g_messageBox, "");
    BuiltinVar_Add(names[500].c_str(), GetSeven, nullptr, false);
    EXPECT_EQ(g_messageBox, "INTERNAL ERROR: Adding too many variables");
    // The refused variable leaves no trace: the count stays at 500, its name is not found, and the
    // last one accepted still has id 499.
    EXPECT_EQ(BuiltinVar_Count(), 500);
    EXPECT_EQ(BuiltinVar_Find(names[500].c_str()), -1);
    EXPECT_EQ(BuiltinVar_Find(names[499].c_str()), 499);
}

TEST_F(BuiltinVariables, FindComparesTheNameNotJustItsHash) {
    BuiltinVar_Add(kCollidingA, GetSeven, nullptr, false);
    // A script variable whose hash equals a built-in's is not that built-in.
    EXPECT_EQ(BuiltinVar_Find(kCollidingB), -1);
    // As it is no built-in yet, the name is registered as a script variable and gets the first id
    // of that range. Registering it as a built-in afterwards gives it index 1 there.
    EXPECT_EQ(Variable_GetIdForName(nullptr, kCollidingB), 100000);
    BuiltinVar_Add(kCollidingB, GetSeven, nullptr, false);
    BuiltinVar_Add("", GetSeven, nullptr, false);
    EXPECT_EQ(BuiltinVar_Find(kCollidingA), 0);
    EXPECT_EQ(BuiltinVar_Find(kCollidingB), 1);
    EXPECT_EQ(BuiltinVar_Find(""), 2);
}

TEST_F(BuiltinVariables, ClearEmptiesTheTableAndTheGlobalFlags) {
    BuiltinVar_Add("x", GetSeven, nullptr, false);
    BuiltinVar_MarkInstanceVariables();
    Variable_Global_Init();
    EXPECT_EQ(Variable_GlobalFlagCount(), kGlobalFlagCount);
    // Clears more than its own table: the instance mark and the flags of the global declarations
    // go as well, so Variable_Global_Init has to run again before flags are used.
    BuiltinVar_Clear();
    EXPECT_EQ(BuiltinVar_Count(), 0);
    EXPECT_EQ(BuiltinVar_InstanceMark(), 0);
    EXPECT_EQ(BuiltinVar_Find("x"), -1);
    EXPECT_EQ(Variable_GlobalFlagCount(), 0);
    BuiltinVar_Add("y", GetSeven, nullptr, false);
    // Ids start from 0 again after a clear, so an id kept from before would now name another
    // variable.
    EXPECT_EQ(BuiltinVar_Find("y"), 0);
}

// ---------------------------------------------------------------------------------------------
// Variable names

class VariableNames : public Registry {
protected:
    void SetUp() override {
        Registry::SetUp();
        // Registration order fixes the ids the tests below rely on: "x" is 0 and "room" is 1.
        BuiltinVar_Add("x", GetSeven, SetStored, false);
        BuiltinVar_Add("room", GetSeven, nullptr, false);
    }
};

TEST_F(VariableNames, FindOrAddNameGivesOneIdPerNameFromTheReservedCountUp) {
    Variable_InitTables(0, 4, 0);
    Variable_SizeCompiledList(4);
    // Four ids, 100000 to 100003, are held back by the reserved count, so the first new name gets
    // 100004.
    EXPECT_EQ(Variable_FindOrAddName("hp"), 100004);
    EXPECT_EQ(Variable_FindOrAddName("mana"), 100005);
    EXPECT_EQ(Variable_FindOrAddName("hp"), 100004);
    EXPECT_EQ(Variable_FindOrAddName("room"), 1);  // a built-in keeps its index
    EXPECT_EQ(Variable_FindOrAddName(nullptr), -1);
    EXPECT_STREQ(Variable_GetName(0, 100005), "mana");
}

TEST_F(VariableNames, RunTimeLookupsShareTheIdsOfTheCompiledNames) {
    Variable_InitTables(0, 4, 0);
    Variable_SizeCompiledList(4);
    const int32_t hp = Variable_FindOrAddName("hp");
    // A name the compiled code knows has the same id when looked up by name at run time.
    EXPECT_EQ(Variable_FindId(nullptr, "hp"), hp);
    EXPECT_EQ(Variable_GetIdForName(nullptr, "hp"), hp);
    // New run-time names take the free ids below the compiled ones, then follow them.
    EXPECT_EQ(Variable_FindId(nullptr, "made_at_run_time"), -1);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(Variable_GetIdForName(nullptr, ("dyn" + std::to_string(i)).c_str()), 100000 + i);
    // The four names above took 100000 to 100003, and 100004 belongs to "hp", so the next free id
    // is 100005.
    EXPECT_EQ(Variable_GetIdForName(nullptr, "made_at_run_time"), 100005);
    EXPECT_EQ(Variable_FindIdByName("made_at_run_time"), 100005);
    EXPECT_EQ(Variable_GetIdForName(nullptr, "made_at_run_time"), 100005);
    // The compiled code's next name does not collide with them.
    EXPECT_EQ(Variable_FindOrAddName("late"), 100006);
    // A built-in name gives its index and is not registered.
    EXPECT_EQ(Variable_GetIdForName(nullptr, "x"), 0);
    // FindId knows script variables only. A caller that also wants built-ins has to use
    // GetIdForName, which gives 0 for the same name.
    EXPECT_EQ(Variable_FindId(nullptr, "x"), -1);
    ASSERT_NE(VariableNameMap_Find("hp"), nullptr);
    EXPECT_EQ(VariableNameMap_Find("hp")->value, hp);
    EXPECT_EQ(VariableNameMap_Find("x"), nullptr);
}

// The compiled code's names sit in a map of the cheap hash; names met at run time (a file's
// members) go to the keyed one: names chosen to share one Murmur3 hash each get their own id and
// are stored apart there.
TEST_F(VariableNames, NamesAFileBringsAreStoredApartFromOneAnother) {
    Variable_InitTables(0, 0, 0);
    Variable_SizeCompiledList(0);
    // With nothing reserved, this name takes 100000 and the run-time names follow from 100001.
    const int32_t compiled = Variable_FindOrAddName("hp");
    const std::vector<std::string> names = colliding_keys::Murmur3CollidingKeys(5000);
    std::map<int32_t, int32_t> alike;
    int32_t most = 0;
    for (size_t i = 0; i < names.size(); ++i)
        ASSERT_EQ(Variable_GetIdForName(nullptr, names[i].c_str()), 100001 + int32_t(i)) << i;
    for (size_t i = 0; i < names.size(); ++i) {
        const StringIntMap::Entry* entry = VariableNameMap_Find(names[i].c_str());
        ASSERT_NE(entry, nullptr) << i;
        ASSERT_EQ(entry->value, 100001 + int32_t(i));
        // Counts the names per stored hash, as in the StringIntMap test: the size of the largest
        // group is what the limit below applies to.
        most = std::max(most, ++alike[entry->hash]);
    }
    EXPECT_LE(most, 3);
    EXPECT_EQ(Variable_GetIdForName(nullptr, "hp"), compiled);
    // The last of the 5000 names has position 4999 and so the id 100001 + 4999 = 105000.
    EXPECT_EQ(Variable_FindIdByName(names.back().c_str()), 100000 + int32_t(names.size()));
}

// The name table grown by doubling past a million names (the next growth asks 16 MiB) under a
// limit on the address space of 4 MiB past what this process holds: the growth refused throws
// std::bad_alloc for the end for want of memory, and every name already there keeps its id and
// its name. In a fresh copy of this program.
TEST_F(VariableNames, ANameTableGrowthThatIsRefusedThrowsAndKeepsEveryName) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no address-space limit to set";
#else
    // The death test style is a setting of the whole process, so it is saved here and put back
    // once the test is done.
    const auto style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child process reports through its exit code: 3 if a name got an unexpected id while
    // filling the table, 1 if the growth was not refused, 2 if a name was lost or the refused one
    // was registered, and 0 if all held. _Exit ends it at once, without running destructors under
    // the memory limit.
    EXPECT_EXIT(
        {
            Variable_InitTables(0, 0, 0);
            Variable_SizeCompiledList(0);
            constexpr int32_t kCount = 1 << 20;
            for (int32_t i = 0; i < kCount; ++i)
                if (Variable_GetIdForName(nullptr, ("member_" + std::to_string(i)).c_str()) != 100000 + i) std::_Exit(3);
            test_support::LimitAddressSpace(size_t(4) << 20);
            bool refused = false;
            {
                MemoryThrowOnOutOfMemory throwing;
                try {
                    // 1 << 20 names fill the table exactly, so this one more asks for the doubled
                    // block. Its 16 MiB cannot fit into the 4 MiB left.
                    Variable_GetIdForName(nullptr, "one_more");
                } catch (const std::bad_alloc&) {
                    refused = true;
                }
            }
            if (!refused) std::_Exit(1);
            if (Variable_FindIdByName("one_more") != -1) std::_Exit(2);
            for (int32_t i = 0; i < kCount; i += 997) {
                // Takes every 997th name, about a thousand of them, and checks both directions:
                // from name to id and from id back to name.
                const std::string name = "member_" + std::to_string(i);
                if (Variable_FindIdByName(name.c_str()) != 100000 + i || name != Variable_GetName(0, 100000 + i)) std::_Exit(2);
            }
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
#endif
}

TEST_F(VariableNames, ScopedResolutionPrefersGlobalsThenTheMapThenBuiltins) {
    Variable_InitTables(2, 8, 0);
    // Names of globals are numbered by slot from 0, apart from the dynamic ids that start at
    // 100000.
    EXPECT_EQ(Variable_AddGlobalName("score"), 0);
    EXPECT_EQ(Variable_AddGlobalName("lives"), 1);
    const struct {
        const char* name;
        int32_t id;
    } rows[] = {
        {"lives", 1},       // a global's slot
        {"target", 100000}, // new: the next dynamic id
        {"speed", 100001},
        {"target", 100000}, // again: the same id
        {"room", 1},        // a built-in
    };
    // "lives" and "room" both come out as 1: one is a global's slot, the other a built-in's index.
    // The number alone does not tell which table it belongs to.
    for (const auto& row : rows) EXPECT_EQ(Variable_ResolveScoped(row.name, -1, 0), row.id) << row.name;
    EXPECT_EQ(Variable_GetIdForName(nullptr, "speed"), 100001);
    EXPECT_STREQ(Variable_GetGlobalName(1), "lives");
    EXPECT_EQ(Variable_GlobalNameCount(), 2);
    // The dynamic list grows past the capacity the loader gave it.
    for (int32_t i = 0; i < 20; ++i)
        EXPECT_EQ(Variable_ResolveScoped(("n" + std::to_string(i)).c_str(), 0, 0), 100002 + i);
}

TEST_F(VariableNames, GetNameUsesTheListOfTheLayout) {
    Variable_InitTables(0, 2, 0);
    Variable_SizeCompiledList(2);
    // The three calls choose ids in different ways. This one starts after the two reserved ids,
    // GetIdForName takes the lowest free one, and ResolveScoped goes on after the highest. That
    // leaves 100001 unused, which the checks below rely on.
    Variable_FindOrAddName("hp");                       // 100002, both lists
    Variable_GetIdForName(nullptr, "found_by_name");    // 100000, dynamic list only
    Variable_ResolveScoped("from_bytecode", 0, 0);      // 100003, dynamic list only
    // Both layouts must give the same names, also for ids that are in the dynamic list only.
    for (bool newLayout : {false, true}) {
        SCOPED_TRACE(newLayout);
        Variable_SetNewLayout(newLayout);
        EXPECT_STREQ(Variable_GetName(0, 1), "room");
        // 99999 is the last id below the script variables and so counts as a built-in that does
        // not exist. That is why its text differs from the one for an unused id from 100000 up.
        EXPECT_STREQ(Variable_GetName(0, 99999), "<unknown built-in variable>");
        EXPECT_STREQ(Variable_GetName(0, -5), "<unknown built-in variable>");
        EXPECT_STREQ(Variable_GetName(0, 100002), "hp");
        EXPECT_STREQ(Variable_GetName(0, 100000), "found_by_name");
        EXPECT_STREQ(Variable_GetName(0, 100003), "from_bytecode");
        // 100001 is a gap inside the list and 100004 lies just past its end. Both have to give the
        // text for an unknown variable, as does the largest possible id.
        EXPECT_STREQ(Variable_GetName(0, 100001), "<unknown variable>");
        EXPECT_STREQ(Variable_GetName(0, 100004), "<unknown variable>");
        EXPECT_STREQ(Variable_GetName(0, INT32_MAX), "<unknown variable>");
    }
}

TEST_F(VariableNames, InitTablesStartsAnEmptyIdSpace) {
    Variable_InitTables(0, 0, 0);
    EXPECT_EQ(Variable_GetIdForName(nullptr, "a"), 100000);
    EXPECT_EQ(Variable_FindOrAddName("b"), 100001);
    // A second call forgets all names and starts numbering again: "b" had 100001 and now gets
    // 100000. Ids kept across this call are no longer valid.
    Variable_InitTables(3, 0, 0);
    EXPECT_EQ(Variable_GlobalCount(), 3);
    EXPECT_EQ(Variable_FindId(nullptr, "a"), -1);
    EXPECT_STREQ(Variable_GetName(0, 100001), "<unknown variable>");
    EXPECT_EQ(Variable_FindOrAddName("b"), 100000);
}

// ---------------------------------------------------------------------------------------------
// Global-declaration flags and saved globals

class SavedGlobals : public Registry {
protected:
    void SetUp() override {
        Registry::SetUp();
        Variable_InitTables(3, 8, 0);
        Variable_Global_Init();
        // Must come after the base SetUp, which sets g_GlobalObject to null.
        g_GlobalObject = NewGlobalObject();
    }

    static QZObjectBase* NewGlobalObject() { return QZObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_STRUCT); }

    // Globals 0 = 1.5, 1 absent, 2 = ["a", 2]; flags as given.
    static void FillGlobals(QZObjectBase* global) {
        GCOwnerScope owner(global);
        global->GetVariableForWrite(0)->SetReal(1.5);
        RefArray* array = RefArray_NewSized(2);
        RValue_SetString(&array->elements[0], "a");
        array->elements[1].SetReal(2);
        RValue value;
        RValue_InitArray(&value, array);
        global->GetVariableForWrite(2)->Assign(value);
        value.Free();
    }

    // A saved record: count, values, flag count, flags.
    static std::vector<uint8_t> Record(int32_t count, const std::vector<double>& values,
                                       int32_t flagCount, const std::vector<int32_t>& flags) {
        // The counts are written as given and not taken from the lists, so a record can claim more
        // values or flags than it holds. The hostile rows below are built that way.
        MemoryBuffer buffer;
        RValue v;
        v.InitRealFromInt(count);
        buffer.Write(BUFFER_S32, &v);
        for (double value : values) {
            v.InitReal(value);
            RValue_Serialise(v, &buffer);
        }
        v.InitRealFromInt(flagCount);
        buffer.Write(BUFFER_S32, &v);
        for (int32_t flag : flags) {
            v.InitRealFromInt(flag);
            buffer.Write(BUFFER_S32, &v);
        }
        // The bytes are copied out because the buffer is destroyed when the function returns.
        return std::vector<uint8_t>(buffer.Data(), buffer.Data() + buffer.Size());
    }

    static bool Read(const std::vector<uint8_t>& bytes) {
        MemoryBuffer buffer(bytes.data(), bytes.size());
        return GlobalVars_ReadFromBuffer(&buffer);
    }

    // An absent global, or one that is not a real, gives -999. No record here holds that value, so
    // a missing global fails the comparison and is not dereferenced.
    static double Global(int32_t slot) {
        const RValue* cell = g_GlobalObject->FindVariable(slot);
        return cell && cell->Kind() == VALUE_REAL ? cell->real : -999;
    }
};

TEST_F(SavedGlobals, FlagsCoverTheNamedIdsOnly) {
    EXPECT_EQ(Variable_GlobalFlagCount(), kGlobalFlagCount);
    // Each flag is read as a number converted to bool: above 0.5 is true.
    ASSERT_TRUE(Read(Record(3, {0, 0, 0}, 4, {0, 5, -1, 1})));
    EXPECT_EQ(Variable_GlobalFlagCount(), 4);
    const struct {
        int32_t id;
        uint8_t flag;
    } rows[] = {{100000, 0}, {100001, 1}, {100002, 0}, {100003, 1}, {100004, 0},
                {99999, 0},  {2, 0},      {-1, 0},     {INT32_MIN, 0}};
    // The flag of id n sits at n - 100000: the 5 stored second makes 100001 declared, while the -1
    // stored third leaves 100002 undeclared. Ids below 100000 or past the four flags read as 0.
    // INT32_MIN is among them because subtracting 100000 from it would overflow.
    for (const auto& row : rows) EXPECT_EQ(Variable_IsGlobalDeclared(row.id), row.flag) << row.id;
    // A flag count of 0 is a valid record: it empties the flags, and every id then reads as
    // undeclared.
    ASSERT_TRUE(Read(Record(3, {0, 0, 0}, 0, {})));
    EXPECT_EQ(Variable_GlobalFlagCount(), 0);
    EXPECT_EQ(Variable_IsGlobalDeclared(100001), 0);
    // Brings back the full number of flags, all of them clear, including the one that was set
    // before.
    Variable_Global_Init();
    EXPECT_EQ(Variable_GlobalFlagCount(), kGlobalFlagCount);
    EXPECT_EQ(Variable_IsGlobalDeclared(100001), 0);
}

TEST_F(SavedGlobals, WriteAndReadRoundTrip) {
    ASSERT_TRUE(Read(Record(3, {0, 0, 0}, 4, {1, 0, 1, 0})));  // the flags to save
    // A new object takes the place of the one the read above filled, so that global 1 is absent
    // when the globals are written.
    g_GlobalObject = NewGlobalObject();
    FillGlobals(g_GlobalObject);
    MemoryBuffer saved;
    GlobalVars_WriteToBuffer(&saved);

    // The object and the flags are both replaced before reading, so whatever is found afterwards
    // can only have come from the saved bytes.
    g_GlobalObject = NewGlobalObject();
    Variable_Global_Init();
    // Writing leaves the position at the end of the data, so the reader has to be set back to the
    // start.
    saved.Seek(0);
    ASSERT_TRUE(GlobalVars_ReadFromBuffer(&saved));
    // The reader must consume exactly what the writer produced. Bytes left over would mean that
    // the two disagree on the layout.
    EXPECT_EQ(saved.Position(), saved.Size());
    EXPECT_EQ(Global(0), 1.5);
    ASSERT_NE(g_GlobalObject->FindVariable(1), nullptr);  // created when absent
    // An absent global is written as undefined, so the round trip turns "not there" into "there
    // and undefined".
    EXPECT_EQ(g_GlobalObject->FindVariable(1)->Kind(), VALUE_UNDEFINED);
    const RValue* array = g_GlobalObject->FindVariable(2);
    ASSERT_NE(array, nullptr);
    ASSERT_EQ(array->Kind(), VALUE_ARRAY);
    ASSERT_EQ(array->arr->length, 2);
    EXPECT_STREQ(RValue_StringText(array->arr->elements[0]), "a");
    EXPECT_EQ(Variable_GlobalFlagCount(), 4);
    EXPECT_EQ(Variable_IsGlobalDeclared(100002), 1);
    EXPECT_EQ(Variable_IsGlobalDeclared(100003), 0);

    // Writing again gives the same bytes.
    MemoryBuffer again;
    GlobalVars_WriteToBuffer(&again);
    // The sizes are compared first, so memcmp cannot run past the end of a shorter buffer.
    ASSERT_EQ(again.Size(), saved.Size());
    EXPECT_EQ(std::memcmp(again.Data(), saved.Data(), saved.Size()), 0);
}

TEST_F(SavedGlobals, AnotherGlobalCountIsAFormatChange) {
    // The record holds 2 globals while the tables were set up for 3. The counts have to be equal,
    // as the values are matched to slots by position alone.
    const std::vector<uint8_t> record = Record(2, {1, 2}, 0, {});
    try {
        Read(record);
        FAIL() << "no error";
    } catch (const QZZVSException& e) {
        EXPECT_STREQ(e.Message(), "Save game format has changed");
    }
    // With errors suppressed the same record makes the read return false, and the text is kept for
    // the caller to ask for. Without that, the error arrives as an exception.
    ScriptErrorSuppressor suppress;
    EXPECT_FALSE(Read(record));
    EXPECT_STREQ(Script_LastErrorText(), "Save game format has changed");
    EXPECT_EQ(Variable_GlobalFlagCount(), kGlobalFlagCount);
}

TEST_F(SavedGlobals, AHostileOrShortRecordChangesNothing) {
    // A value that is in none of the records. It would be overwritten if a read stored anything
    // before finding the record bad.
    g_GlobalObject->GetVariableForWrite(0)->SetReal(42);
    const std::vector<uint8_t> valid = Record(3, {1, 2, 3}, 3, {1, 1, 1});
    const struct {
        const char* label;
        std::vector<uint8_t> bytes;
    } rows[] = {
        {"flag count far beyond every id", Record(3, {1, 2, 3}, INT32_MAX, {1, 1, 1})},
        {"negative flag count", Record(3, {1, 2, 3}, -1, {})},
        {"flag count just past the known ids", Record(3, {1, 2, 3}, kGlobalFlagCount + 1, {1})},
        {"empty", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_FALSE(Read(row.bytes));
    }
    // Every proper prefix of a valid record is short.
    for (size_t n = 0; n < valid.size(); ++n) {
        SCOPED_TRACE(n);
        // The cut falls at every byte, also behind values that are complete by themselves. Globals
        // 0 to 2 and the flags may therefore be stored only once the whole record has been read
        // and checked.
        EXPECT_FALSE(Read(std::vector<uint8_t>(valid.begin(), valid.begin() + n)));
    }
    EXPECT_EQ(Global(0), 42);
    EXPECT_EQ(Variable_GlobalFlagCount(), kGlobalFlagCount);
    // The same bytes are accepted when complete, so the refusals above were due to the cut and not
    // to the content.
    ASSERT_TRUE(Read(valid));
    EXPECT_EQ(Global(0), 1);
    EXPECT_EQ(Global(2), 3);
    EXPECT_EQ(Variable_GlobalFlagCount(), 3);
}

TEST_F(SavedGlobals, WithoutAGlobalObjectValuesAreWrittenUndefinedAndReadPast) {
    g_GlobalObject = nullptr;
    MemoryBuffer saved;
    // Without an object, each value is still written, as undefined, so the record keeps its
    // layout. The reader then passes over the values to reach the flags, and both ends meet at the
    // same position.
    GlobalVars_WriteToBuffer(&saved);
    saved.Seek(0);
    EXPECT_TRUE(GlobalVars_ReadFromBuffer(&saved));
    EXPECT_EQ(saved.Position(), saved.Size());
}

// ---------------------------------------------------------------------------------------------
// Link tables

std::vector<std::pair<int32_t, std::string>> g_linkedScripts;
// Notes each script the linker reports, so the test can check which index was passed with which
// name.
void RecordScriptName(int32_t index, const char* name) { g_linkedScripts.emplace_back(index, name); }

void CompiledStub() {}

class CodeLink : public Registry {
protected:
    void SetUp() override {
        Registry::SetUp();
        g_linkedScripts.clear();
        BuiltinVar_Add("x", GetSeven, SetStored, false);
        Function_Add("abs", RoutineA, 1, false);
        Function_Add("sqrt", RoutineA, 1, false);
        // These hooks are set after the base SetUp, which would otherwise clear them.
        g_CodeServices.scriptFind = FindScript;
        g_ExtensionServices.find = FindExtension;
        g_CodeServices.scriptNameLink = RecordScriptName;
        // Two globals, five default slots and four function rows. The record is built anew for
        // each test, so a test may change its counts or lists before linking.
        record_ = CodeLinkRecord{nullptr, kCodeLinkMagic, 2, 5, 4, variables_, functions_, rows_, &g_ScriptTraceHead};
    }

    // An id of -1 means not yet resolved. The first two entries are the globals by position alone,
    // "hp" occurs twice to show that equal names share one id, and the script entry arrives with
    // its id already filled in.
    CodeLinkName score_{"score", -1}, lives_{"lives", -1}, hp_{"hp", -1}, x_{"x", -1},
        card_{"zvs_Script_StructCard", 100003}, mana_{"mana", -1}, hp2_{"hp", -1};
    // A null pointer ends the list, so a test can shorten it by writing null into an earlier
    // place.
    CodeLinkName* variables_[8] = {&score_, &lives_, &hp_, &x_, &card_, &mana_, &hp2_, nullptr};

    CodeLinkName fnSqrt_{"sqrt", 0}, fnScript_{"zvs_Script_Deal", 0}, fnExt_{"ext_close", 0},
        fnMissing_{"no_such_function", 0}, fnAbs_{"abs", 0};
    CodeLinkName* functions_[6] = {&fnSqrt_, &fnScript_, &fnExt_, &fnMissing_, &fnAbs_, nullptr};

    // The ids 77 and 55 are start values that no lookup gives, so a reference that ought to be
    // left alone can be told from one that was written.
    CodeLinkName refIntro_{"zvs_Script_Intro", 0}, refAbs_{"abs", 77}, refSqrt_{"sqrt", 0},
        refGone_{"zvs_Script_Gone", 55};
    // The last row carries no reference at all, so the linker has to step over a null one.
    CodeLinkFunction rows_[4] = {
        {"zvs_Script_Intro", CompiledStub, &refIntro_},
        {"abs", CompiledStub, &refAbs_},       // index 0 is not above 0: left alone
        {"sqrt", CompiledStub, &refSqrt_},
        {"zvs_Script_Gone", CompiledStub, nullptr},
    };
    CodeLinkRecord record_{};
};

TEST_F(CodeLink, AHandBuiltRecordGetsItsRunTimeIds) {
    // Globals are resolved first, as they take their slots by position. Run after ResolveNames,
    // they would already have ids from the dynamic range.
    CodeLink_ResolveGlobals(&record_);
    EXPECT_EQ(Variable_GlobalCount(), 2);
    EXPECT_EQ(score_.id, 0);
    EXPECT_EQ(lives_.id, 1);
    EXPECT_STREQ(Variable_GetGlobalName(0), "score");
    EXPECT_STREQ(Variable_GetGlobalName(1), "lives");
    EXPECT_EQ(hp_.id, -1);  // resolved by the last step

    const CodeLinkResult result = CodeLink_ResolveNames(&record_);
    // Variables: new names from 100000 + the default slot count, one id per distinct name.
    EXPECT_EQ(hp_.id, 100005);
    // The names go through in list order: "hp" takes 100005, the first after the five default
    // slots, "mana" the next one, and the second "hp" shares the id of the first.
    EXPECT_EQ(hp2_.id, 100005);
    EXPECT_EQ(mana_.id, 100006);
    EXPECT_EQ(x_.id, 0);
    EXPECT_EQ(score_.id, 0);  // the globals keep their slots
    // Scripts keep 100000 + k and go to the script table.
    EXPECT_EQ(card_.id, 100003);
    ASSERT_EQ(g_linkedScripts.size(), 1u);
    EXPECT_EQ(g_linkedScripts[0], std::make_pair(3, std::string("zvs_Script_StructCard")));
    // One more than the highest script index, 3 + 1, and not the number of scripts linked, which
    // is 1.
    EXPECT_EQ(result.scriptCount, 4);
    // Functions through Function_Find.
    EXPECT_EQ(fnSqrt_.id, 1);
    EXPECT_EQ(fnScript_.id, 100001);
    EXPECT_EQ(fnExt_.id, 500001);
    EXPECT_EQ(fnAbs_.id, 0);
    EXPECT_EQ(fnMissing_.id, -1);
    // One unknown function makes the whole result not ok and its name is reported, yet the rows
    // that come after it are still resolved.
    EXPECT_FALSE(result.ok);
    EXPECT_STREQ(result.unresolvedFunction, "no_such_function");
    // Script-function rows: the reference takes an index above 0.
    EXPECT_EQ(refIntro_.id, 100000);
    // "abs" is found at index 0, which is not above 0, so the reference keeps its 77. "sqrt" at
    // index 1 is written.
    EXPECT_EQ(refAbs_.id, 77);
    EXPECT_EQ(refSqrt_.id, 1);

    // What the compiled code resolved, run-time lookups by name find again.
    EXPECT_EQ(Variable_GetIdForName(nullptr, "mana"), 100006);
    EXPECT_STREQ(Variable_GetName(0, 100005), "hp");
    // A name first met at run time takes the lowest free id, which lies in the range held back for
    // the default slots.
    EXPECT_EQ(Variable_GetIdForName(nullptr, "built_later"), 100000);
}

TEST_F(CodeLink, AllResolvedAndAShortVariableList) {
    // Puts a known function in the place of the unknown one and ends the list behind it.
    functions_[3] = &fnAbs_;
    functions_[4] = nullptr;
    record_.globalVariableCount = 10;  // more globals than records: every record is a global
    // Ends the variable list after "score", "lives" and "hp". All three become globals 0 to 2,
    // while the global count stays at the 10 the record asks for.
    variables_[3] = nullptr;
    CodeLink_ResolveGlobals(&record_);
    EXPECT_EQ(Variable_GlobalCount(), 10);
    EXPECT_EQ(hp_.id, 2);
    const CodeLinkResult result = CodeLink_ResolveNames(&record_);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.unresolvedFunction, nullptr);
    // The script entry lies behind the new end of the list and is not visited, so no script is
    // counted.
    EXPECT_EQ(result.scriptCount, 0);
    EXPECT_EQ(hp_.id, 2);
}

TEST_F(CodeLink, CountsBelowOneOrAnExistingGlobalObjectKeepTheGlobalCount) {
    // The tables already hold one global. As the record's count is below one, that number stands:
    // "score" gets slot 0, and "lives" is left for the second step.
    Variable_InitTables(1, 0, 0);
    record_.globalVariableCount = 0;
    record_.defaultSlotCount = 0;
    CodeLink_ResolveGlobals(&record_);
    EXPECT_EQ(Variable_GlobalCount(), 1);
    EXPECT_EQ(score_.id, 0);
    EXPECT_EQ(lives_.id, -1);
    CodeLink_ResolveNames(&record_);
    EXPECT_EQ(lives_.id, 100000);  // no reserved entries: ids from 100000

    // Once a global object exists the number of globals is fixed, so the record's 2 is ignored and
    // the count remains 1.
    g_GlobalObject = QZObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
    record_.globalVariableCount = 2;
    CodeLink_ResolveGlobals(&record_);
    EXPECT_EQ(Variable_GlobalCount(), 1);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The binding kit: rows registered in order, arguments not passed read as undefined, and the
// count checks raise their message.

BUILTIN(KitReadsSecond) {
    // The view knows how many arguments were passed, so asking for index 1, the second argument,
    // is allowed even when only one came.
    ArgView a(argc, args);
    result.SetReal(a.IsUndefined(1) ? -1.0 : a.Real(1));
}

TEST_F(FunctionRegistry, TheKitRegistersRowsInOrderAndReadsMissingArgumentsAsUndefined) {
    constexpr BuiltinFunctionEntry kRows[] = {{"kit_a", RoutineA, 1}, {"kit_second", KitReadsSecond, 2}};
    Builtins_Register(kRows);
    int32_t index = -1;
    ASSERT_TRUE(Function_Find("kit_second", &index));
    EXPECT_EQ(index, 1);

    RValue given[2];
    given[0].InitReal(5);
    given[1].InitReal(7);
    RValue result;
    result.InitUndefined();
    KitReadsSecond(result, nullptr, nullptr, 2, given);
    EXPECT_EQ(result.real, 7);
    // One argument passed where two are registered: the second reads as undefined, and a read
    // of it goes to the runtime's read (its message numbers the argument).
    KitReadsSecond(result, nullptr, nullptr, 1, given);
    EXPECT_EQ(result.real, -1);
    const ArgView one(1, given);
    EXPECT_FALSE(one.Has(1));
    // An index far outside the array reads as undefined and is not used to access memory.
    EXPECT_EQ(one.Kind(5), uint32_t(VALUE_UNDEFINED));
    EXPECT_EQ(one.Int32Or(1, 9), 9);
    EXPECT_EQ(one.Int32(0), 5);
}

TEST_F(FunctionRegistry, TheKitsCountChecksRaiseTheirMessages) {
    RValue given[3];
    for (RValue& v : given) v.InitReal(0);
    const ArgView three(3, given);
    // With two numbers the range includes both ends, so three arguments satisfy 2 to 3.
    EXPECT_TRUE(three.Expect(2, 3, "kit_f"));
    // With one number the count has to match exactly: 3 is not 2, and the message is built from
    // the function's name. ExpectText below raises the text it is given unchanged.
    EXPECT_EQ(ErrorOf([&] { three.Expect(2, "kit_f"); }), "kit_f() - wrong number of arguments");
    EXPECT_EQ(ErrorOf([&] { three.ExpectText(1, 2, "kit_g: Illegal argument count"); }),
              "kit_g: Illegal argument count");
}
