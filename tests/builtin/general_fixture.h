// The general built-ins called as compiled code calls them, by their registered name.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "runner/builtin/general_registration.h"
#include "runner/script/registry/function_registry.h"
#include "tests/support/builtin_call.h"
#include "tests/support/runtime_harness.h"

// The general family registered in a function table of the test's own; values the test makes
// through the caller are released at its end.
class GeneralBuiltinsTest : public ::testing::Test, public BuiltinCaller {
protected:
    void SetUp() override {
        runtime.emplace(&clock);
        General_RegisterFunctions();
    }
    void TearDown() override {
        Release();
        runtime.reset();
    }

    FakeClock clock;
    std::optional<test_support::RuntimeHarness> runtime;
    FunctionTableScope table_;
};
