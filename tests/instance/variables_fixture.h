// The built-in variable tests' world: the frame world with a table of its own filled in the
// runner's order, a running room (index 0) and readers and writers by variable name through the
// same paths compiled code takes (instance variables through the object, globals directly).
#pragma once

#include <memory>
#include <string>

#include "runner/instance/instance_services.h"
#include "runner/instance/variables/builtin_variables_init.h"
#include "runner/script/registry/builtin_variables.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/code/script.h"
#include "tests/instance/frame_fixture.h"
#include "tests/support/script_error.h"

namespace variables_test {

// The lowest int32, -2147483648, means that no index was given. The helpers that take an index
// default to it, so a read without one stays distinct from a read at 0 or at -1.
constexpr int32_t kNoIndex = int32_t(0x80000000);

// Tests may swap the services and the argument globals freely: both are copied in SetUp and put
// back in TearDown.
class VariablesWorld : public frame_test::FrameWorld {
protected:
    // The base runs first, so the copies hold what it left behind and TearDown hands back exactly
    // that state.
    void SetUp() override {
        FrameWorld::SetUp();
        savedInstanceServices = g_InstanceServices;
        savedVariableServices = g_VariableServices;
        savedArguments = g_ScriptArguments;
        savedArgumentCount = g_ScriptArgumentCount;
        // The scope has to exist before the fill that follows, and it is reset before the base
        // tears down, so the table lives strictly inside the base world's lifetime.
        table = std::make_unique<BuiltinVariablesScope>();
        Variable_BuiltIn_Init();
        input_state::Reset();
        room = new CRoom();
        // The same pointer goes into slot 0 and becomes the current room, so the room's index and
        // object agree.
        RoomArray_Set(0, room);
        Room_SetCurrent(0, room);
    }
    void TearDown() override {
        g_ScriptArguments = savedArguments;
        g_ScriptArgumentCount = savedArgumentCount;
        g_InstanceServices = savedInstanceServices;
        g_VariableServices = savedVariableServices;
        input_state::Reset();
        table.reset();
        FrameWorld::TearDown();
    }

    // An unknown name fails the test under that name but does not stop it: the negative id still
    // goes on to the caller.
    static int32_t Id(const char* name) {
        const int32_t id = BuiltinVar_Find(name);
        EXPECT_GE(id, 0) << name;
        return id;
    }
    // The object must already be registered and linked. Adding the instance to the room is what
    // makes instance_count and instance_id see it.
    CInstance* Make(int32_t object, float x = 0, float y = 0) {
        CInstance* instance = CInstance::Create(object, x, y);
        room->AddInstance(instance);
        return instance;
    }

    // An instance variable of self, read and written through the object.
    static RValue Read(QZObjectBase* self, const char* name, int32_t index = kNoIndex) {
        // Starting unset lets a test tell a read that found nothing, which leaves VALUE_UNSET,
        // from one that stored undefined.
        RValue result;
        result.InitUnset();
        Object_GetVariableValue(self, Id(name), index, &result, false, false);
        return result;
    }
    static double ReadReal(QZObjectBase* self, const char* name, int32_t index = kNoIndex) {
        RValue result = Read(self, name, index);
        const double real = result.AsReal();
        result.Free();
        return real;
    }
    static bool Write(QZObjectBase* self, const char* name, const RValue& value, int32_t index = kNoIndex) {
        return Object_SetVariable(self, Id(name), index, &value);
    }
    static bool Write(QZObjectBase* self, const char* name, double value, int32_t index = kNoIndex) {
        RValue v;
        v.InitReal(value);
        return Write(self, name, v, index);
    }

    // A global variable, read and written directly.
    static RValue Global(const char* name, int32_t index = kNoIndex) {
        RValue result;
        result.InitUnset();
        BuiltinVar_Get(nullptr, Id(name), index, &result);
        return result;
    }
    static double GlobalReal(const char* name, int32_t index = kNoIndex) {
        RValue result = Global(name, index);
        const double real = result.AsReal();
        result.Free();
        return real;
    }
    static std::string GlobalText(const char* name) {
        RValue result = Global(name);
        // The text is copied before the value is freed. A value without text gives a readable
        // mismatch instead of building a string from null.
        std::string text = RValue_StringText(result) ? RValue_StringText(result) : "<not a string>";
        result.Free();
        return text;
    }
    static bool SetGlobal(const char* name, const RValue& value, int32_t index = kNoIndex) {
        return BuiltinVar_Set(nullptr, Id(name), index, &value);
    }
    static bool SetGlobal(const char* name, double value, int32_t index = kNoIndex) {
        RValue v;
        v.InitReal(value);
        return SetGlobal(name, v, index);
    }
    // The value is freed right after the write, so a later read shows that the variable kept its
    // own text.
    static bool SetGlobalText(const char* name, const char* text) {
        RValue v;
        RValue_InitString(&v, text);
        const bool done = SetGlobal(name, v);
        v.Free();
        return done;
    }

    // A test that clears the current room uses this pointer to put it back before it ends.
    CRoom* room = nullptr;

private:
    std::unique_ptr<BuiltinVariablesScope> table;
    InstanceServices savedInstanceServices;
    VariableServices savedVariableServices;
    RValue* savedArguments = nullptr;
    int32_t savedArgumentCount = 0;
};

}  // namespace variables_test
