// The sample game of the game-code layer ("dungeon", defined in game_dungeon_test.cpp; its names
// are written where they are used) and a fixture that links it as start-up does: the registered
// functions and names go through the link record, the script table and the link steps, with the
// runtime's own seams installed.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/script/gc_fixture.h"
#include "runner/script/code/code.h"
#include "runner/script/code/compiled_code.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/game_api/game_api.h"
#include "runner/script/value/js_protocol.h"
#include "runner/script/code/internal_builtins.h"
#include "runner/script/code/runtime_init.h"
#include "runner/script/code/script.h"
#include "runner/script/registry/variable_registry.h"
#include "tests/script/entry_fixture.h"
#include "tests/script/script_runtime_fixture.h"
#include "tests/support/script_error.h"

namespace dungeon {

using namespace zvs;

// Object indices of the game's objects.
constexpr int32_t oGoblin = 0;
constexpr int32_t oArena = 1;

void zvs_Object_oArena_Step_0(QZObjectBase* self, QZObjectBase* other);

}  // namespace dungeon

namespace game_test {

using namespace zvs;

// "min" as the maths family registers it: the smallest of its number arguments.
inline void F_Min(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    double smallest = argc > 0 ? args[0].AsReal() : 0;
    for (int32_t i = 1; i < argc; ++i)
        if (args[i].AsReal() < smallest) smallest = args[i].AsReal();
    result.SetReal(smallest);
}

class GameFixture : public GCFixture {
protected:
    void SetUp() override {
        GCFixture::SetUp();
        g_GlobalObject = global;
        g_StructSlotCount = 16;
        ResetTables();
        ScriptRuntime_Init();
        InitInternalFunctions();
        Function_Add("min", F_Min, -1, false);
        // The top-level code of the game's script asset runs when the scripts are prepared.
        const int32_t globalScript = CompiledCode_FindFunction("zvs_GlobalScript_Dungeon");
        Script_SetGlobalScripts(&globalScript, 1);
        const CodeLinkResult linked = CompiledCode_LinkForTests();
        ASSERT_TRUE(linked.ok) << (linked.unresolvedFunction ? linked.unresolvedFunction : "");
        caller = NewStruct(4);
        Root("caller", caller);
    }

    void TearDown() override {
        g_InstanceSeam = nullptr;
        entry_test::FakeWorld::Current() = nullptr;
        ResetTables();
        g_GlobalObject = nullptr;
        GCFixture::TearDown();
    }

    static void ResetTables() {
        Script_Free();
        Script_SetGlobalScripts(nullptr, 0);
        Code_FreeTable();
        Script_ResetStaticStructMap();
        g_CompiledCodePresent = false;
    }

    // A room of stand-in instances for with-blocks over objects.
    void UseWorld() {
        world.objectNames = {"oGoblin", "oArena"};
        entry_test::FakeWorld::Current() = &world;
        g_InstanceSeam = entry_test::FakeWorld::Seam();
    }

    // The text of every element of an array value.
    static std::vector<std::string> Texts(const Value& array) {
        std::vector<std::string> texts;
        const RValue& raw = array.Raw();
        if (raw.Kind() != VALUE_ARRAY || !raw.arr) return texts;
        for (int32_t i = 0; i < raw.arr->length; ++i) texts.push_back(Text(raw.arr->elements[i]));
        return texts;
    }
    // The text form of a value.
    static std::string Text(const Value& value) {
        const Value text = value.String();
        return text.Chars() ? text.Chars() : "";
    }

    VariableTablesScope variables;
    FunctionTableScope functions;
    BuiltinVariablesScope builtins;
    entry_test::FakeWorld world;
    // The struct whose code calls into the game (self and other of the tests' calls).
    QZObjectBase* caller = nullptr;
};

// Runs game code as a caller does: a frame whose self and other are the caller struct.
class FramedGameFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        top = std::make_unique<Frame>("test", caller, caller);
    }
    void TearDown() override {
        top.reset();
        GameFixture::TearDown();
    }

    std::unique_ptr<Frame> top;
};

}  // namespace game_test
