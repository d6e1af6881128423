// Shared set-up of the type, method and variable built-in tests: the entry-point fixture (fresh
// registries, a stand-in script table and room), these built-ins registered under their script
// names, and calls made through the registered table entries.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "runner/builtin/method_builtins.h"
#include "runner/builtin/type_builtins.h"
#include "runner/builtin/variable_builtins.h"
#include "runner/script/registry/code_services.h"
#include "runner/script/value/object_container.h"
#include "tests/script/entry_fixture.h"
#include "tests/support/builtin_call.h"

namespace types_test {

using entry_test::FakeWorld;
using entry_test::I32;
using entry_test::Obj;
using entry_test::Real;
using entry_test::Undef;
using entry_test::Unset;

// The names and counts the registrars give these routines.
inline const std::vector<BuiltinFunctionEntry>& Registrations() {
    // The table is built on the first call and then shared by all tests of the program. A count of
    // -1 marks a routine that takes a varying number of arguments, such as variable_clone, whose
    // depth may be left out. The names are what Call and IndexOf look up, so a built-in missing
    // here cannot be reached by the tests.
    static const std::vector<BuiltinFunctionEntry> table = {
        {"is_bool", F_IsBool, 1}, {"is_real", F_IsReal, 1}, {"is_numeric", F_IsNumeric, 1},
        {"is_string", F_IsString, 1}, {"is_array", F_IsArray, 1}, {"is_undefined", F_IsUndefined, 1},
        {"is_int32", F_IsInt32, 1}, {"is_int64", F_IsInt64, 1}, {"is_ptr", F_IsPtr, 1},
        {"is_struct", F_IsStruct, 1}, {"is_callable", F_IsCallable, 1}, {"is_handle", F_IsHandle, 1},
        {"qzAsm", F_QzAsm, 1}, {"method", F_Method, 2}, {"method_get_index", F_MethodGetIndex, 1},
        {"method_get_self", F_MethodGetSelf, 1}, {"method_call", F_MethodCall, -1}, {"is_method", F_IsMethod, 1},
        {"is_nan", F_IsNan, 1}, {"is_infinity", F_IsInfinity, 1}, {"typeof", F_Typeof, 1},
        {"instanceof", F_Instanceof, 1}, {"is_instanceof", F_IsInstanceof, 2}, {"real", F_Real, 1},
        {"bool", F_Bool, 1}, {"int64", F_Int64, 1}, {"ptr", F_Ptr, 1},
        {"weak_ref_create", F_WeakRefCreate, 1}, {"weak_ref_alive", F_WeakRefAlive, 1},
        {"weak_ref_any_alive", F_WeakRefAnyAlive, -1},
        {"variable_global_exists", F_VariableGlobalExists, 1}, {"variable_global_get", F_VariableGlobalGet, 1},
        {"variable_global_set", F_VariableGlobalSet, 2},
        {"variable_instance_exists", F_VariableInstanceExists, 2}, {"variable_struct_exists", F_VariableStructExists, 2},
        {"struct_exists", F_StructExists, 2},
        {"variable_instance_get", F_VariableInstanceGet, 2}, {"variable_struct_get", F_VariableStructGet, 2},
        {"struct_get", F_StructGet, 2},
        {"variable_instance_set", F_VariableInstanceSet, 3}, {"variable_struct_set", F_VariableStructSet, 3},
        {"struct_set", F_StructSet, 3},
        {"variable_struct_set_pre", F_VariableStructSetPre, 3}, {"variable_struct_set_post", F_VariableStructSetPost, 3},
        {"variable_instance_get_names", F_VariableInstanceGetNames, 1},
        {"variable_struct_get_names", F_VariableStructGetNames, 1}, {"struct_get_names", F_StructGetNames, 1},
        {"variable_instance_names_count", F_VariableInstanceNamesCount, 1},
        {"variable_struct_names_count", F_VariableStructNamesCount, 1}, {"struct_names_count", F_StructNamesCount, 1},
        {"variable_struct_remove", F_VariableStructRemove, 2}, {"struct_remove", F_StructRemove, 2},
        {"variable_get_hash", F_VariableGetHash, 1}, {"struct_get_from_hash", F_StructGetFromHash, 2},
        {"struct_set_from_hash", F_StructSetFromHash, 3}, {"struct_foreach", F_StructForeach, 2},
        {"variable_clone", F_VariableClone, -1}, {"static_get", F_StaticGet, 1}, {"static_set", F_StaticSet, 2},
    };
    return table;
}

class TypesFixture : public entry_test::EntryFixture, public BuiltinCaller {
protected:
    // The base set-up comes first because it makes the registries fresh, and entries registered
    // before it would be lost. A derived fixture has to call this one before it adds scripts,
    // functions or variables of its own.
    void SetUp() override {
        EntryFixture::SetUp();
        // The method cache outlives a single test, so it is emptied both here and in TearDown.
        // Otherwise a lookup could return an entry made against the tables of an earlier test.
        MethodCache_Reset();
        // As game load makes it: the container that keeps the runner's own objects alive.
        GC_SetGlobalContainer(new GCObjectContainer());
        // The lambda captures nothing and can reach scratchView_ only because that member is
        // static. The view is overwritten by the next lookup, so a caller must finish with one
        // answer before it asks for another.
        g_CodeServices.scriptExists = [](int32_t index) {
            return entry_test::ScriptView(index, &scratchView_);
        };
        Builtins_Register(Registrations());
    }
    // Kept values are released first, while the tables and objects they refer to still exist. The
    // error flag is global, and many tests raise on purpose, so it is cleared before the next test
    // can see it.
    void TearDown() override {
        Release();
        MethodCache_Reset();
        Script_ClearErrorRaised();
        EntryFixture::TearDown();
    }

    // Elements are written in order from index 0, and the array grows as they arrive. The result
    // is handed to Keep, so the test does not free it.
    RValue Array(std::initializer_list<RValue> elements) {
        RValue a;
        RValue_InitArray(&a, RefArray_New());
        int32_t i = 0;
        for (const RValue& e : elements) RefArray_SetElement(&a, &e, nullptr, i++);
        return Keep(a);
    }
    RValue EmptyArray() {
        RValue a;
        RValue_InitArray(&a, RefArray_New());
        return Keep(a);
    }

    // A name that is not registered is reported as a failure, but the test carries on with index
    // -1.
    static int32_t IndexOf(const char* name) {
        int32_t index = -1;
        EXPECT_TRUE(Function_Find(name, &index)) << name;
        return index;
    }

    // The raw kind is compared, so a bool with a mark in its upper bits fails. Bools keep their
    // value in the real field, as exactly 1.0 or 0.0.
    static bool IsBool(const RValue& v, bool b) { return v.kind == VALUE_BOOL && v.real == (b ? 1.0 : 0.0); }
    // A value of another kind gives a text that names the kind, so a failed comparison shows what
    // came back instead of reading a string that is not there.
    static std::string Text(const RValue& v) {
        return v.Kind() == VALUE_STRING ? RValue_StringText(v) : "<not a string: " + std::to_string(v.Kind()) + ">";
    }
    // The struct stores the pointer and makes no copy of the name, so the text has to outlive it.
    // String literals do.
    static QZObjectBase* NewStructNamed(const char* className) {
        QZObjectBase* o = NewStruct();
        o->className = className;
        return o;
    }

    static inline ScriptEntryView scratchView_;
};

}  // namespace types_test
