// A running room for the rollback tests: managed objects (oPlayer, oThing), an unmanaged one
// (oPlain), an "Instances" layer, the rollback built-ins registered and the module's state reset
// before and after each test.
#pragma once

#include <string>
#include <vector>

#include "runner/builtin/random_builtins.h"
#include "runner/instance/instance_builtins.h"
#include "runner/instance/instance_commands.h"
#include "runner/rollback/rollback_builtins.h"
#include "runner/rollback/rollback_frame.h"
#include "runner/rollback/rollback_input.h"
#include "runner/rollback/rollback_state.h"
#include "runner/rollback/lib/session_log.h"
#include "runner/room/layer.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/instance_seam.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/structs.h"
#include "tests/instance/frame_fixture.h"
#include "tests/support/builtin_call.h"
#include "tests/support/script_error.h"

namespace rollback_test {

// Builds the small room that the rollback fixtures run in and clears the global state they share.
// The enum values are the object indexes used when SetUp registers the objects and places their
// instances, whose fixed ids let tests fetch them with Live. A derived fixture calls this SetUp
// before its own work and this TearDown after it, since both rely on the room being there. The
// static helpers build script values, which the code that made them has to free or hand to Set.
enum TestObject { kPlayer = 0, kThing = 1, kPlain = 2 };

class RollbackWorld : public frame_test::FrameWorld {
protected:
    void SetUp() override {
        FrameWorld::SetUp();
        Rollback_ResetState();
        Rollback_ResetInput();
        Session_ResetLog();
        Rollback_RegisterBuiltins();
        Object(kPlayer, "oPlayer", {{EVENT_CREATE, 0}, {EVENT_STEP, STEP_NORMAL}, {EVENT_OTHER, 77}, {EVENT_OTHER, 78}})
            ->flags |= OBJECT_MANAGED;
        Object(kThing, "oThing", {{EVENT_STEP, STEP_NORMAL}})->flags |= OBJECT_MANAGED;
        Object(kPlain, "oPlain", {{EVENT_STEP, STEP_NORMAL}});
        Room(0, "rPlay", {{kThing, 100001}, {kThing, 100002}, {kPlain, 100003}});
        Room(1, "rNext", {});
        Room_SetOrder({0, 1});
        Object_BuildEventLists();
        g_Running = true;
        Room_Start(0, true);
        Room_Current()->CreateLayer(0, "Instances", false);
        // Starting the room may already have logged events; tests count lines from an empty log.
        frame_test::Log().clear();
    }
    void TearDown() override {
        caller.Release();
        Rollback_GameReset();
        Rollback_ResetState();
        Rollback_ResetInput();
        // These globals outlive a test, and one that ends in mid-game would otherwise pass its
        // lock to the next.
        g_ManagedObjectLock = ManagedObjectLock{};
        g_Rollback_SeedReadOnly = false;
        Collision_ClearExcludeMask();
        FrameWorld::TearDown();
    }

    static CInstance* Live(int32_t id) { return CInstance::FindById(id); }
    // Sets a variable and lets go of the caller's value.
    static void Set(QZObjectBase* object, const char* name, RValue value) {
        // The object takes its own hold on the value, so freeing afterwards drops just the
        // caller's. To store one value in two places, call AddNamedValue twice and free once.
        object->AddNamedValue(name, value, 0);
        value.Free();
    }
    static RValue Num(double v) {
        RValue r;
        r.InitReal(v);
        return r;
    }
    static RValue Text(const char* text) {
        RValue r;
        r.InitUndefined();
        RValue_SetString(&r, text);
        return r;
    }
    static RValue NewStruct() {
        RValue r;
        r.InitUndefined();
        Struct_New(&r);
        return r;
    }
    static RValue NewArray(std::initializer_list<double> items) {
        RefArray* array = RefArray_New();
        RefArray_Resize(array, int32_t(items.size()));
        int32_t i = 0;
        // Writes the number alone; the element's kind stays as RefArray_Resize left it.
        for (double v : items) array->elements[i++].real = v;
        RValue r;
        RValue_InitArray(&r, array);
        return r;
    }
    // Null when the object has no such variable, so check the result wherever absence is possible.
    static const RValue* Get(QZObjectBase* object, const char* name) {
        return object->FindVariable(Variable_FindId(name));
    }
    // Runs one frame of the runner (the rollback callback while a game exists).
    static void Frame() { Run_Frame(); }

    BuiltinCaller caller;
};

}  // namespace rollback_test
