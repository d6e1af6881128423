// The string built-ins as the general family registers them, called by name as compiled code
// calls them (tests/support/builtin_call.h).
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "runner/builtin/general_registration.h"
#include "tests/builtin/general_fixture.h"
#include "runner/builtin/string_builtins.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "tests/support/runtime_harness.h"

namespace string_test {

// An argument of a case: a text, a number, a bool or undefined.
struct A {
    enum Kind { Text, Number, Bool, Undefined } kind;
    std::string text;
    double number = 0;
    A(const char* t) : kind(Text), text(t) {}
    A(double n) : kind(Number), number(n) {}
    A(int n) : kind(Number), number(n) {}
    static A B(bool b) { A a(b ? 1 : 0); a.kind = Bool; return a; }
    static A U() { A a(0); a.kind = Undefined; return a; }
    RValue Make() const {
        RValue v;
        switch (kind) {
        case Text: RValue_InitString(&v, text.c_str()); break;
        case Number: v.InitReal(number); break;
        case Bool: v.InitBool(number != 0); break;
        case Undefined: v.InitUndefined(); break;
        }
        return v;
    }
};

// The general family registered in a table of the test's own; values a test keeps are freed at
// its end.
class StringBuiltinsTest : public ::testing::Test, public BuiltinCaller {
protected:
    void SetUp() override {
        runtime.emplace(&clock);
        General_RegisterFunctions();
    }

    void TearDown() override {
        Release();
        runtime.reset();
    }

    RValue Arr(std::initializer_list<RValue> elements) {
        RefArray* array = RefArray_NewSized(int32_t(elements.size()));
        int32_t i = 0;
        for (const RValue& e : elements) array->elements[i++] = e;  // takes the reference over
        RValue v;
        RValue_InitArray(&v, array);
        return Keep(v);
    }

    // Calls the registered built-in; the result belongs to the caller.
    RValue CallValues(const char* name, std::vector<RValue> args) {
        std::vector<RValue*> pointers;
        for (RValue& v : args) pointers.push_back(&v);
        RValue result;
        Builtin_CallByName(name, result, int32_t(args.size()), pointers.data());
        return result;
    }
    // The case's arguments as values kept until the end of the test.
    std::vector<RValue> Values(const std::vector<A>& args) {
        std::vector<RValue> values;
        for (const A& a : args) values.push_back(Keep(a.Make()));
        return values;
    }
    // A call of a case: the result belongs to the caller, as with CallValues.
    RValue Call(const char* name, const std::vector<A>& args) { return CallValues(name, Values(args)); }

    static std::string TextOf(RValue v) {
        EXPECT_EQ(v.Kind(), VALUE_STRING);
        std::string text = RValue_StringText(v) ? RValue_StringText(v) : "";
        v.Free();
        return text;
    }
    static double NumberOf(RValue v) {
        EXPECT_TRUE(v.Kind() == VALUE_REAL || v.Kind() == VALUE_BOOL) << v.Kind();
        return v.real;
    }
    // The texts of an array result.
    static std::vector<std::string> TextsOf(RValue v) {
        std::vector<std::string> texts;
        EXPECT_EQ(v.Kind(), VALUE_ARRAY);
        if (v.Kind() == VALUE_ARRAY)
            for (int32_t i = 0; i < v.arr->length; ++i) {
                const RValue& e = v.arr->elements[i];
                EXPECT_EQ(e.Kind(), VALUE_STRING) << i;
                texts.push_back(RValue_StringText(e) ? RValue_StringText(e) : "");
            }
        v.Free();
        return texts;
    }

    // The message of the error the call raises ("" when none).
    std::string ErrorOf(const char* name, const std::vector<A>& args) { return Error(name, Values(args)); }

    FakeClock clock;
    std::optional<test_support::RuntimeHarness> runtime;
    FunctionTableScope table_;
};

// One call with its expected text or number.
struct TextCase {
    const char* name;
    std::vector<A> args;
    std::string expected;
};
struct NumberCase {
    const char* name;
    std::vector<A> args;
    double expected;
};

}  // namespace string_test
