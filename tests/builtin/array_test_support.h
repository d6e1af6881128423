// The array built-ins registered in a table of their own and called by name, as compiled code
// calls them; values written in a short literal form ([1, "a", [2], true, undefined]) and
// compared by the runtime's own text form of values.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "runner/builtin/array_builtins.h"
#include "tests/builtin/general_fixture.h"
#include "runner/script/value/conversions.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/gc.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "tests/support/runtime_harness.h"

namespace array_test {

// The runtime's text form of a value.
inline std::string Text(const RValue& v) {
    char* t = RValue_ToNewString(v);
    // The buffer belongs to the caller, so it is copied into the string before being freed. A null
    // result reads as empty text.
    std::string s = t ? t : "";
    Mem_Free(t);
    return s;
}

// Each test gets a runtime of its own with the array built-ins registered. Values made through V,
// Fn, Keep and Call belong to the fixture until TearDown; tests hold references to them and must
// not free them.
class ArrayBuiltinsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes first, as the registration and the values made later rely on a running runtime.
        runtime.emplace(&clock);
        static const struct {
            const char* name;
            BuiltinRoutine routine;
            // The number of arguments the built-in is registered with; -1 stands for a varying
            // number, so those routines check what they were given themselves.
            int32_t count;
        } kEntries[] = {
            {"array_length", F_ArrayLength, 1},        {"array_length_1d", F_ArrayLength, 1},
            {"array_length_2d", F_ArrayLength2d, 2},   {"array_height_2d", F_ArrayHeight2d, 1},
            {"array_get", F_ArrayGet, 2},              {"array_set", F_ArraySet, 3},
            {"array_set_pre", F_ArraySetPre, 3},       {"array_set_post", F_ArraySetPost, 3},
            {"array_get_2D", F_ArrayGet2D, 2},         {"array_set_2D", F_ArraySet2D, 3},
            {"array_set_2D_pre", F_ArraySet2DPre, 3},  {"array_set_2D_post", F_ArraySet2DPost, 3},
            {"array_equals", F_ArrayEquals, 2},        {"array_create", F_ArrayCreate, -1},
            {"array_copy", F_ArrayCopy, 5},            {"array_resize", F_ArrayResize, 2},
            {"array_push", F_ArrayPush, -1},           {"array_pop", F_ArrayPop, 1},
            {"array_shift", F_ArrayShift, 1},          {"array_insert", F_ArrayInsert, -1},
            {"array_delete", F_ArrayDelete, 3},        {"array_sort", F_ArraySort, 2},
            {"array_shuffle", F_ArrayShuffle, -1},     {"array_shuffle_ext", F_ArrayShuffleExt, -1},
            {"array_first", F_ArrayFirst, 1},          {"array_last", F_ArrayLast, 1},
            {"array_create_ext", F_ArrayCreateExt, 2}, {"array_find_index", F_ArrayFindIndex, -1},
            {"array_get_index", F_ArrayGetIndex, -1},  {"array_contains", F_ArrayContains, -1},
            {"array_contains_ext", F_ArrayContainsExt, -1}, {"array_any", F_ArrayAny, -1},
            {"array_all", F_ArrayAll, -1},             {"array_foreach", F_ArrayForeach, -1},
            {"array_reduce", F_ArrayReduce, -1},       {"array_filter", F_ArrayFilter, -1},
            {"array_filter_ext", F_ArrayFilterExt, -1}, {"array_map", F_ArrayMap, -1},
            {"array_map_ext", F_ArrayMapExt, -1},      {"array_copy_while", F_ArrayCopyWhile, -1},
            {"array_unique", F_ArrayUnique, -1},       {"array_unique_ext", F_ArrayUniqueExt, -1},
            {"array_reverse", F_ArrayReverse, -1},     {"array_reverse_ext", F_ArrayReverseExt, -1},
            {"array_concat", F_ArrayConcat, -1},       {"array_union", F_ArrayUnion, -1},
            {"array_intersection", F_ArrayIntersection, -1}, {"@@array_set_owner@@", F_ArraySetOwner, 1},
        };
        for (const auto& e : kEntries) Function_Add(e.name, e.routine, e.count, false);
        // Tests may change these globals, for instance by making a local variable's address the
        // current owner. That address must not remain set once the test is over.
        savedOwner = g_CurrentArrayOwner;
        savedEpsilon = g_CompareEpsilon;
        // An index error left pending by an earlier test would otherwise affect the reads of this
        // one.
        g_ArrayIndexError = {false, 0, 0, 0, -1};
    }

    void TearDown() override {
        // Values are released while the runtime they were made under still exists, so this has to
        // come before the reset below.
        for (RValue& v : owned) v.Free();
        owned.clear();
        g_CurrentArrayOwner = savedOwner;
        g_CompareEpsilon = savedEpsilon;
        runtime.reset();
        g_ArrayIndexError = {false, 0, 0, 0, -1};
    }

    // A value the test keeps until TearDown.
    RValue& Keep(const RValue& v) {
        // The stored copy adds no reference: it takes over the one the caller held. A text made by
        // V therefore has a count of 1, which the tests on reference counts build on.
        owned.push_back(v);
        return owned.back();
    }

    // Parses the literal form: numbers, "texts", true, false, undefined and [nested, arrays].
    RValue& V(const char* text) {
        const char* p = text;
        return Keep(Parse(p));
    }

    // A method value calling a native function with the script function shape.
    RValue& Fn(ScriptFunction function) {
        RValue v;
        v.InitUndefined();
        Method_Make(&v, function, nullptr);
        return Keep(v);
    }

    // Calls the registered built-in of that name with the values themselves (not copies): a
    // changing built-in changes them in place.
    RValue& Call(const char* name, std::initializer_list<RValue*> args) {
        std::vector<RValue*> pointers(args);
        // Kept before the call, so a result stored by a built-in that then throws is still
        // released. An initializer list holds const elements, hence the vector of pointers above.
        RValue& kept = Keep(RValue{});
        Builtin_CallByName(name, kept, int32_t(pointers.size()), pointers.data());
        return kept;
    }

    // The message a call raises; empty when it raises none.
    std::string ErrorOf(const char* name, std::initializer_list<RValue*> args) {
        try {
            Call(name, args);
        } catch (const QZZVSException& e) {
            return e.Message();
        }
        return "";
    }

    // The flag sits on the array itself, not on the value, so other values referring to the same
    // array see it too. The value passed must be an array.
    static void MakeImmutable(RValue& v) { v.arr->flags |= RefArray::FLAG_IMMUTABLE; }

    FakeClock clock;
    // Optional, so that it can be started in SetUp and ended in TearDown at the right moment. The
    // clock it points to is declared before it and so outlives it.
    std::optional<test_support::RuntimeHarness> runtime;
    std::deque<RValue> owned;  // stable addresses: tests hold references
    // As a member it exists before SetUp registers anything and lasts until after TearDown.
    FunctionTableScope functions;
    const void* savedOwner = nullptr;
    double savedEpsilon = 0;

private:
    // Commas are skipped like blanks, so they are not checked: "[1 2]" reads the same as "[1, 2]".
    static void Skip(const char*& p) {
        while (*p == ' ' || *p == ',') ++p;
    }
    // Reads one value and leaves p just behind it, which lets a nested call hand back to the array
    // around it. In "[1, [2]]" the inner call returns at the last bracket, which then ends the
    // outer loop.
    static RValue Parse(const char*& p) {
        Skip(p);
        RValue v;
        if (*p == '[') {
            ++p;
            RValue_InitArray(&v, RefArray_New());
            Skip(p);
            while (*p && *p != ']') {
                RValue element = Parse(p);
                // Writing at the current length appends. The array takes a reference of its own,
                // so the local one is dropped right after and the array is left as the only
                // holder.
                RefArray_SetElement(&v, &element, nullptr, v.arr->length);
                element.Free();
                Skip(p);
            }
            if (*p == ']') ++p;
        } else if (*p == '"') {
            // The text runs to the next quote and knows no escapes, so it cannot contain a quote
            // itself, and the closing one is required.
            const char* end = std::strchr(p + 1, '"');
            std::string s(p + 1, end);
            RValue_InitString(&v, s.c_str());
            p = end + 1;
        } else if (std::strncmp(p, "true", 4) == 0) {
            v.InitBool(true);
            p += 4;
        } else if (std::strncmp(p, "false", 5) == 0) {
            v.InitBool(false);
            p += 5;
        } else if (std::strncmp(p, "undefined", 9) == 0) {
            v.InitUndefined();
            p += 9;
        } else {
            char* end = nullptr;
            // Signs, fractions and exponents are accepted as strtod reads them, and end tells
            // where the number stopped: "-1, 2" leaves p at the comma.
            v.InitReal(std::strtod(p, &end));
            p = end;
        }
        return v;
    }
};

// Reads argument n of a script-shaped callback.
inline const RValue& Arg(int32_t argc, RValue** args, int32_t n) { return Script_Argument(argc, args, n); }

}  // namespace array_test
