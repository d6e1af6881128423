// Shared set-up of the entry-point tests: fresh registries, a small script table, and a room of
// stand-in instances reached through the instance seam.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "runner/script/registry/code_services.h"
#include "runner/script/registry/builtin_variables.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/scoped_value.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/script_ref.h"
#include "runner/script/registry/variable_registry.h"
#include "tests/support/runtime_harness.h"
#include "tests/support/script_error.h"

namespace entry_test {

inline RValue Real(double d) { RValue v; v.InitReal(d); return v; }
inline RValue I32(int32_t i) { RValue v; v.InitInt32(i); return v; }
inline RValue Undef() { RValue v; v.InitUndefined(); return v; }
inline RValue Unset() { RValue v; v.InitUnset(); return v; }
inline RValue Obj(QZObjectBase* o) { RValue v; v.InitObject(o); return v; }
inline RValue Str(const char* text) { RValue v; RValue_InitString(&v, text); return v; }

// The prologue and epilogue of a compiled function.
struct CompiledFrame {
    // Members end in reverse order after the destructor body, so the trace frame is popped while
    // owner is still in force.
    ArrayOwnerScope owner;
    ScriptTraceFrame frame;
    // result must already hold a valid value: the old one is freed first, then undefined is put
    // in, so a script that sets nothing returns undefined. Popping in the destructor keeps the
    // trace balanced when an exception leaves the function.
    CompiledFrame(const char* name, QZObjectBase* self, RValue& result) : owner(self) {
        frame.Push(name);
        result.Free();
        result.InitUndefined();
    }
    ~CompiledFrame() { frame.Pop(); }
    // A copy would pop the same frame twice.
    CompiledFrame(const CompiledFrame&) = delete;
    CompiledFrame& operator=(const CompiledFrame&) = delete;
};

// One script of the stand-in script table.
struct TestScript {
    const char* name;
    ScriptFunction function;
    bool constructor;
    // ScriptView hands out the address of this field, so what a caller stores there stays in the
    // table. Growing the table can move its entries and would leave such an address dangling.
    QZObjectBase* staticStruct = nullptr;
};
// The table the hooks read; a test file fills it before use.
inline std::vector<TestScript>& Scripts() {
    static std::vector<TestScript> scripts;
    return scripts;
}
// An index outside the table and an entry without a function both count as no script; view is then
// left unwritten.
inline bool ScriptView(int32_t index, ScriptEntryView* view) {
    auto& scripts = Scripts();
    if (index < 0 || index >= int32_t(scripts.size()) || !scripts[size_t(index)].function) return false;
    TestScript& s = scripts[size_t(index)];
    view->function = s.function;
    view->name = s.name;
    view->constructor = s.constructor;
    view->staticStruct = &s.staticStruct;
    return true;
}
inline int32_t ScriptFindByFunction(ScriptFunction function) {
    auto& scripts = Scripts();
    for (size_t i = 0; i < scripts.size(); ++i)
        if (scripts[i].function == function) return int32_t(i);
    return -1;
}

// Stand-in instances: a room in list order and an activated-this-pass list.
struct FakeInstance {
    QZObjectBase* object;
    int32_t id;
    int32_t objectIndex;
    uint32_t state = 0;
    bool managed = false;
};
struct FakeWorld {
    bool roomRunning = true;
    std::vector<FakeInstance> room;
    std::vector<int32_t> activated;  // ids, also listed in the room
    std::vector<std::string> objectNames;

    // Returns a reference to the pointer, so the fixture can set it. The lambdas in Seam capture
    // nothing and reach the room through it, which requires a world to be set before they are
    // called.
    static FakeWorld*& Current() {
        static FakeWorld* world = nullptr;
        return world;
    }
    // The seam's lookups of state, id, object index and managed dereference the result at once, so
    // they apply only to objects in the room. The pointer leads into a vector and may not survive
    // an Add.
    FakeInstance* Find(QZObjectBase* o) {
        for (auto& i : room)
            if (i.object == o) return &i;
        return nullptr;
    }
    QZObjectBase* Add(int32_t id, int32_t objectIndex) {
        QZObjectBase* o = QZObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_INSTANCE);
        room.push_back({o, id, objectIndex});
        return o;
    }
    static bool Active(const FakeInstance& i) { return i.state == 0; }

    static const InstanceSeam* Seam() {
        // The initialisers match the members of InstanceSeam by position. The two walks return
        // false only for a room that is not running or an unknown object index; a visitor that
        // stops early still yields true.
        static const InstanceSeam seam{
            [](int32_t id) -> QZObjectBase* {
                for (auto& i : Current()->room)
                    if (i.id == id) return i.object;
                return nullptr;
            },
            [](QZObjectBase* o) { return Current()->Find(o)->state; },
            [](QZObjectBase* o) { return Current()->Find(o)->id; },
            [](QZObjectBase* o) { return Current()->Find(o)->objectIndex; },
            [](int32_t index) -> const char* {
                auto& names = Current()->objectNames;
                return index >= 0 && index < int32_t(names.size()) ? names[size_t(index)].c_str() : nullptr;
            },
            [](InstanceSeam::Visitor visit, void* context) {
                if (!Current()->roomRunning) return false;
                for (auto& i : Current()->room)
                    if (Active(i) && !visit(i.object, context)) break;
                return true;
            },
            [](int32_t index, uint32_t extra, InstanceSeam::Visitor visit, void* context) {
                FakeWorld* w = Current();
                if (index < 0 || index >= int32_t(w->objectNames.size())) return false;
                for (auto& i : w->room)
                    if (Active(i) && i.objectIndex == index && !visit(i.object, context)) return true;
                // Activated ids are looked up in the room again, so an active instance in both
                // lists is visited a second time here; ids with no match are passed over.
                if (extra & InstanceSeam::ACTIVATED_THIS_PASS) {
                    for (int32_t id : w->activated) {
                        for (auto& i : w->room)
                            if (i.id == id && Active(i) && i.objectIndex == index && !visit(i.object, context))
                                return true;
                    }
                }
                return true;
            },
            [](QZObjectBase* o) { return Current()->Find(o)->managed; },
        };
        return &seam;
    }
};

// Each test gets its own harness, registries and world. The three table scopes are members, so
// they exist before SetUp and outlast TearDown, while the harness is built and reset by hand to
// control when it goes. Instances stay out of reach until a test calls UseWorld.
class EntryFixture : public ::testing::Test {
protected:
    void SetUp() override {
        runtime.emplace(&clock);
        g_GlobalObject = nullptr;
        Script_ResetStaticStructMap();
        Scripts().clear();
        g_CodeServices.scriptView = ScriptView;
        g_CodeServices.scriptFindByFunction = ScriptFindByFunction;
        FakeWorld::Current() = &world;
        g_InstanceSeam = nullptr;
        g_ManagedObjectLock = ManagedObjectLock{};
        g_StructSlotCount = 16;
        g_ArrayIndexError = {false, 0, 0, 0, -1};
    }
    void TearDown() override {
        // Nothing freed below may reach the stand-ins.
        g_CodeServices.scriptView = nullptr;
        g_CodeServices.scriptFindByFunction = nullptr;
        g_InstanceSeam = nullptr;
        // Cleared along with the seam, whose lambdas would otherwise reach through a null world.
        FakeWorld::Current() = nullptr;
        g_ManagedObjectLock = ManagedObjectLock{};
        Script_ResetStaticStructMap();
        Scripts().clear();
        g_GlobalObject = nullptr;
        // The objects a failing read made go first (the harness's own free-all, after it stops the
        // collector, left the error structs to the leak checker); then the harness puts back the
        // services and seams the test changed.
        GC_FreeAllObjects();
        runtime.reset();
        g_ArrayIndexError = {false, 0, 0, 0, -1};
    }

    void UseWorld() { g_InstanceSeam = FakeWorld::Seam(); }

    static int32_t Id(const char* name) { return Variable_GetIdForName(name); }
    static QZObjectBase* NewStruct() {
        ScopedValue t;
        Struct_New(&t.v);
        return t.v.obj;
    }
    // ASSERT_TRUE only leaves this helper, not the test that called it, and needs a function
    // returning void.
    static void Set(QZObjectBase* o, const char* name, const RValue& value) {
        ASSERT_TRUE(Object_SetVariable(o, Id(name), ARRAY_NO_INDEX, &value));
    }
    static double GetReal(QZObjectBase* o, const char* name) {
        ScopedValue t;
        EXPECT_TRUE(Object_GetVariableValue(o, Id(name), ARRAY_NO_INDEX, &t.v, false, false));
        return t.v.AsReal();
    }
    FakeClock clock;
    // Optional, so that SetUp and TearDown decide its lifetime; clock is declared first because
    // the harness gets its address.
    std::optional<test_support::RuntimeHarness> runtime;
    VariableTablesScope variables;
    FunctionTableScope functions;
    BuiltinVariablesScope builtins;
    FakeWorld world;
};

}  // namespace entry_test
