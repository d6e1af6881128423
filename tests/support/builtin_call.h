// Calling a registered built-in as compiled code does: by its name, looked up in the function
// table and run through Function_CallBuiltin. Every family's fixture calls through here.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/script/code/entry_points.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/function_registry.h"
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

// The same on a list of argument values; the result is also kept in `owned`, which the fixture
// releases at the end of its test.
inline RValue Builtin_CallKept(const char* name, std::vector<RValue> args, std::vector<RValue>& owned,
                               QZObjectBase* self = nullptr, QZObjectBase* other = nullptr) {
    std::vector<RValue*> pointers;
    for (RValue& a : args) pointers.push_back(&a);
    RValue result;
    try {
        Builtin_CallByName(name, result, int32_t(args.size()), pointers.data(), self, other);
    } catch (...) {
        result.Free();  // what the routine set before it raised
        throw;
    }
    owned.push_back(result);
    return result;
}

// The caller every built-in test uses: it makes argument values, calls built-ins by name and
// owns what it made and what the calls returned until Release (or its end), which must come
// before the runtime it made them in goes.
class BuiltinCaller {
public:
    BuiltinCaller() = default;
    BuiltinCaller(const BuiltinCaller&) = delete;
    BuiltinCaller& operator=(const BuiltinCaller&) = delete;
    ~BuiltinCaller() { Release(); }

    static RValue Num(double value) {
        RValue v;
        v.InitReal(value);
        return v;
    }
    RValue Str(const char* text) {
        RValue v;
        RValue_InitString(&v, text);
        return Keep(v);
    }
    // Keeps a value the test made some other way (an array, a struct) until Release.
    RValue Keep(const RValue& value) {
        owned_.push_back(value);
        return value;
    }

    RValue Call(const char* name, std::vector<RValue> args, QZObjectBase* self = nullptr,
                QZObjectBase* other = nullptr) {
        return Builtin_CallKept(name, std::move(args), owned_, self, other);
    }
    // The result as a number (a failure when it is none).
    double Number(const char* name, std::vector<RValue> args, QZObjectBase* self = nullptr,
                  QZObjectBase* other = nullptr) {
        const RValue r = Call(name, std::move(args), self, other);
        EXPECT_EQ(r.Kind(), uint32_t(VALUE_REAL)) << name;
        return r.Kind() == VALUE_REAL ? r.real : 0.0;
    }
    // The result as a text (a failure when it is no string).
    std::string Text(const char* name, std::vector<RValue> args, QZObjectBase* self = nullptr,
                     QZObjectBase* other = nullptr) {
        const RValue r = Call(name, std::move(args), self, other);
        const char* text = RValue_StringText(r);
        EXPECT_NE(text, nullptr) << name;
        return text ? text : "";
    }
    // The message of the script error the call raises, or "" when it raises none.
    std::string Error(const char* name, std::vector<RValue> args, QZObjectBase* self = nullptr,
                      QZObjectBase* other = nullptr) {
        try {
            Call(name, std::move(args), self, other);
        } catch (const QZZVSException& e) {
            return e.Message();
        }
        return "";
    }

    // The numbers of an array result (a failure when it is no array).
    static std::vector<double> Numbers(const RValue& array) {
        std::vector<double> out;
        if (array.Kind() != VALUE_ARRAY || !array.arr) {
            ADD_FAILURE() << "not an array";
            return out;
        }
        for (int32_t i = 0; i < array.arr->length; ++i) out.push_back(array.arr->elements[i].AsReal());
        return out;
    }

    void Release() {
        for (RValue& v : owned_) v.Free();
        owned_.clear();
    }

private:
    std::vector<RValue> owned_;
};
