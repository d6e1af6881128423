// The general built-ins called as compiled code calls them, by their registered name.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "runner/builtin/general_registration.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/gc/gc.h"
#include "runner/script/value/ref_string.h"
#include "tests/support/builtin_call.h"
#include "tests/support/runtime_harness.h"

// The general family registered in a function table of the test's own; values the test makes
// through the fixture are released at its end.
class GeneralBuiltinsTest : public ::testing::Test {
protected:
    void SetUp() override {
        runtime.emplace(&clock);
        General_RegisterFunctions();
    }
    void TearDown() override {
        for (RValue& v : owned_) v.Free();
        owned_.clear();
        runtime.reset();
    }

    RValue Str(const char* text) {
        RValue v;
        RValue_InitString(&v, text);
        owned_.push_back(v);
        return v;
    }

    // Calls the registered built-in; the result is kept and released by the fixture.
    RValue Call(const char* name, std::vector<RValue> args) { return Builtin_CallKept(name, std::move(args), owned_); }

    double Number(const char* name, std::vector<RValue> args) {
        const RValue r = Call(name, std::move(args));
        EXPECT_EQ(r.Kind(), uint32_t(VALUE_REAL)) << name;
        return r.real;
    }

    // The message of the error the call raises, or "" when it raises none.
    std::string Error(const char* name, std::vector<RValue> args) {
        try {
            Call(name, std::move(args));
        } catch (const QZZVSException& e) {
            return e.Message();
        }
        return "";
    }

    FakeClock clock;
    std::optional<test_support::RuntimeHarness> runtime;
    FunctionTableScope table_;
    std::vector<RValue> owned_;
};
