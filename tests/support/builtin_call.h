// Calling a registered built-in as compiled code does: by its name, looked up in the function
// table and run through Function_CallBuiltin. Every family's fixture calls through here.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "runner/script/code/entry_points.h"
#include "runner/script/registry/function_registry.h"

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

// The same on a list of argument values; the result is also kept in `owned`, which the fixture
// releases at the end of its test.
inline RValue Builtin_CallKept(const char* name, std::vector<RValue> args, std::vector<RValue>& owned,
                               QZObjectBase* self = nullptr, QZObjectBase* other = nullptr) {
    std::vector<RValue*> pointers;
    for (RValue& a : args) pointers.push_back(&a);
    RValue result;
    Builtin_CallByName(name, result, int32_t(args.size()), pointers.data(), self, other);
    owned.push_back(result);
    return result;
}
