// The world of the game family's built-in tests: the frame world with the family registered, a
// running room (index 0 of three room assets in order 0, 1, 2) and calls by registered name, as
// compiled code makes them (the test caller, BuiltinCaller).
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "runner/instance/game_builtins.h"
#include "runner/instance/instance_builtins.h"
#include "runner/instance/movement_commands.h"
#include "runner/instance/path_builtins.h"
#include "runner/instance/path_table.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/ref_array.h"
#include "tests/instance/frame_fixture.h"
#include "tests/support/builtin_call.h"
#include "tests/support/script_error.h"

namespace builtins_test {

using frame_test::FrameWorld;

inline RValue Undefined() {
    RValue r;
    r.InitUndefined();
    return r;
}
inline RValue Ref(uint32_t type, int32_t index) {
    RValue r;
    r.InitRef(type, uint32_t(index));
    return r;
}
inline RValue Handle(const CInstance* instance) { return Ref(REFTYPE_INSTANCE, instance->id); }

class BuiltinsWorld : public FrameWorld, public BuiltinCaller {
protected:
    void SetUp() override {
        FrameWorld::SetUp();
        ResetFamilyState();
        Game_RegisterFunctions();
        for (int32_t i = 0; i < 3; ++i) Room_AddAsset(i, ("rm" + std::to_string(i)).c_str());
        Room_SetOrder({0, 1, 2});
        Enter(0);
    }
    void TearDown() override {
        Release();
        ResetFamilyState();
        FrameWorld::TearDown();
    }
    // A clean box, as the collision geometry would compute it.
    static void SetBox(CInstance* i, float left, float top, float right, float bottom) {
        i->bboxLeft = left;
        i->bboxTop = top;
        i->bboxRight = right;
        i->bboxBottom = bottom;
        i->instanceFlags &= ~uint32_t(INSTANCE_BBOX_DIRTY);
    }
    static void ResetFamilyState() {
        g_InstanceListMarkers = InstanceListMarkers{};
        g_Instance_DeferredDestroyCount = 0;
        g_CollisionCommands = CollisionCommandHooks{};
        g_GameSaveHooks = GameSaveHooks{};
        Path_Free();
        g_ManagedObjectLock = ManagedObjectLock{};
        g_ExitCode = 0;
        Run_SetRollbackStarted(false);
    }

    // Makes a live room of the asset the running room.
    void Enter(int32_t index) {
        room = new CRoom();
        room->width = 640;
        room->height = 480;
        RoomArray_Set(index, room);
        Room_SetCurrent(index, room);
    }

    CInstance* Make(int32_t object, float x = 0, float y = 0) {
        CInstance* instance = CInstance::Create(object, x, y);
        room->AddInstance(instance);
        return instance;
    }
    // Moves deactivations and activations between the room's lists, as the flush after a pass.
    void Flush() {
        room->ApplyActivationChanges();
        g_PendingInstances.activated.clear();
    }

    // The id an instance-handle result names; -999999 for any other value.
    static int32_t HandleId(const RValue& r) {
        if (r.Kind() != VALUE_REF || uint32_t(r.bits >> 32) != REFTYPE_INSTANCE) return -999999;
        return int32_t(uint32_t(r.bits));
    }
    // An instance handle, or noone (-4) as a number.
    static int32_t HandleOrNoone(const RValue& r) {
        if (r.Kind() == VALUE_REAL && r.real == -4) return -4;
        return HandleId(r);
    }

    CRoom* room = nullptr;
};

}  // namespace builtins_test
