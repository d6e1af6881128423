// The audio tests' world with the script runtime beside it, for the bus and effect structs and
// their built-ins: members read and written as compiled code does, the built-ins called by name
// from a table of the test's own, errors caught by message.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "runner/audio/audio_builtins.h"
#include "runner/audio/audio_bus_struct.h"
#include "runner/audio/core/audio_bus.h"
#include "runner/platform/runner_options.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/ref_array.h"
#include "tests/audio/audio_test_support.h"
#include "tests/support/builtin_call.h"
#include "tests/support/runtime_harness.h"
#include "tests/support/script_error.h"

namespace audio_fx_test {

class AudioFxStructTest : public audio_test::AudioTest, protected BuiltinCaller {
protected:
    void SetUp() override {
        runtime_.emplace(&clock_);
        audio_test::AudioTest::SetUp();
        Audio_RegisterBuiltins();
        Audio_MakeMainBusStruct();
    }
    void TearDown() override {
        Release();
        Audio_ReleaseMainBusStruct();
        audio_test::AudioTest::TearDown();
        runtime_.reset();
        g_RunnerOptions.noAudio = false;
    }

    RValue Get(QZObjectBase* object, const char* name, int32_t index = ARRAY_NO_INDEX) {
        RValue result;
        result.InitUnset();
        Object_GetVariableValue(object, Variable_GetIdForName(name), index, &result, false, false);
        return Keep(result);
    }
    double Real(QZObjectBase* object, const char* name) {
        const RValue v = Get(object, name);
        EXPECT_TRUE(v.Kind() == VALUE_REAL || v.Kind() == VALUE_BOOL || v.Kind() == VALUE_INT32) << name;
        return v.Kind() == VALUE_INT32 ? v.i32 : v.real;
    }
    QZObjectBase* Object(QZObjectBase* object, const char* name, int32_t index = ARRAY_NO_INDEX) {
        const RValue v = Get(object, name, index);
        return v.Kind() == VALUE_OBJECT ? v.obj : nullptr;
    }
    void Set(QZObjectBase* object, const char* name, const RValue& value, int32_t index = ARRAY_NO_INDEX) {
        Object_SetVariable(object, Variable_GetIdForName(name), index, &value);
    }
    void SetReal(QZObjectBase* object, const char* name, double value) {
        RValue v;
        v.InitReal(value);
        Set(object, name, v);
    }
    void SetObject(QZObjectBase* object, const char* name, QZObjectBase* value, int32_t index = ARRAY_NO_INDEX) {
        RValue v;
        if (value) v.InitObject(value);
        else v.InitUndefined();
        Set(object, name, v, index);
    }
    AudioEffectStruct* Effect(int32_t kind, QZObjectBase* params = nullptr) {
        std::vector<RValue> args{Num(kind)};
        if (params) {
            RValue p;
            p.InitObject(params);
            args.push_back(p);
        }
        const RValue r = Call("audio_effect_create", std::move(args));
        return r.Kind() == VALUE_OBJECT ? static_cast<AudioEffectStruct*>(r.obj) : nullptr;
    }
    // A plain struct holding the named reals, kept alive by the global struct.
    QZObjectBase* Params(std::vector<std::pair<const char*, double>> members) {
        QZObjectBase* s = QZObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
        for (auto& [name, value] : members) s->AddNamedReal(name, value, 0);
        Root(s);
        return s;
    }
    // Roots an object through the global struct, as a script variable would.
    void Root(QZObjectBase* object) {
        static std::deque<std::string> names;  // member names must outlive the test
        names.push_back("@@kept" + std::to_string(kept_++));
        runtime_->global->AddNamedObject(names.back().c_str(), object, 0);
    }
    AudioBusRegistry* Registry() { return g_AudioBusRegistry.load(); }

    std::optional<test_support::RuntimeHarness> runtime_;
    FunctionTableScope table_;
    int32_t kept_ = 0;
};

}  // namespace audio_fx_test
