// Calling the general built-ins as compiled code does: by their registered name, looked up in the
// function table and run through Function_CallBuiltin.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/builtin/general_registration.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/gc/gc.h"
#include "runner/script/value/ref_string.h"

// Runs the registered built-in on the argument values themselves (a built-in that changes an
// argument changes it in place). The result is preset to undefined; an unknown name fails the
// test and runs nothing.
inline void Builtin_CallByName(const char* name, RValue& result, int32_t argc, RValue** args,
                               QZObjectBase* self = nullptr, QZObjectBase* other = nullptr) {
    result.InitUndefined();
    int32_t index = -1;
    if (!Function_Find(name, &index)) {
        ADD_FAILURE() << "no built-in named " << name;
        return;
    }
    Function_CallBuiltin(self, other, result, argc, index, args);
}

// The general family registered in a function table of the test's own; values the test makes
// through the fixture are released at its end.
class GeneralBuiltinsTest : public ::testing::Test {
protected:
    void SetUp() override { General_RegisterFunctions(); }
    void TearDown() override {
        for (RValue& v : owned_) v.Free();
        owned_.clear();
        GC_FreeAllObjects();
    }

    RValue Str(const char* text) {
        RValue v;
        RValue_InitString(&v, text);
        owned_.push_back(v);
        return v;
    }

    // Calls the registered built-in; the result is kept and released by the fixture.
    RValue Call(const char* name, std::vector<RValue> args) {
        std::vector<RValue*> pointers;
        for (RValue& a : args) pointers.push_back(&a);
        RValue result;
        Builtin_CallByName(name, result, int32_t(args.size()), pointers.data());
        owned_.push_back(result);
        return result;
    }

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

    FunctionTableScope table_;
    std::vector<RValue> owned_;
};
