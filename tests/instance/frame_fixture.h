// A small world for the instance, room and frame-loop tests: a clean collector and script runtime,
// a fake clock, objects and rooms made in code, and one compiled event function that records
// every event it runs (and can run a test's action for chosen events). Every step of the frame
// loop is traced.
#pragma once

#include <gtest/gtest.h>

#include "runner/ds/ds_core.h"

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "runner/fx/effects_manager.h"
#include "runner/host/host_probe.h"
#include "runner/host/host_seams.h"
#include "runner/host/host_state.h"
#include "runner/host/main_loop.h"
#include "runner/host/room_change.h"
#include "runner/input/input_state.h"
#include "runner/instance/event_dispatch.h"
#include "runner/instance/event_lists.h"
#include "runner/instance/frame_passes.h"
#include "runner/instance/host_services.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_audit.h"
#include "runner/instance/instance_commands.h"
#include "runner/instance/movement_commands.h"
#include "runner/instance/object_type.h"
#include "runner/instance/room_services.h"
#include "runner/room/room.h"
#include "runner/script/code/code.h"
#include "runner/script/code/compiled_code.h"
#include "runner/script/registry/builtin_variables.h"
#include "runner/script/error/console.h"
#include "runner/window/window_geometry.h"
#include "tests/script/script_runtime_fixture.h"
#include "tests/support/host_seams_scope.h"

namespace frame_test {

// What ran, in order: "<event> <object name> <instance id>" for events, "code <name>" for codes,
// and the frame loop's step names.
inline std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}
inline std::string& ConsoleText() {
    static std::string text;
    return text;
}

using Action = std::function<void(CInstance* self)>;
// Actions keyed by (object index, event type, subtype); code actions by code name.
inline std::map<std::tuple<int32_t, int32_t, int32_t>, Action>& EventActions() {
    static std::map<std::tuple<int32_t, int32_t, int32_t>, Action> actions;
    return actions;
}

inline std::string EventName(int32_t type, int32_t subtype) {
    switch (type) {
        case EVENT_CREATE: return "create";
        case EVENT_DESTROY: return "destroy";
        case EVENT_ALARM: return "alarm" + std::to_string(subtype);
        case EVENT_KEYBOARD: return "key" + std::to_string(subtype);
        case EVENT_KEYPRESS: return "press" + std::to_string(subtype);
        case EVENT_KEYRELEASE: return "release" + std::to_string(subtype);
        case EVENT_MOUSE: return "mouse" + std::to_string(subtype);
        case EVENT_STEP: return subtype == STEP_BEGIN ? "begin" : subtype == STEP_END ? "end" : "step";
        case EVENT_CLEANUP: return "cleanup";
        case EVENT_PRE_CREATE: return "precreate";
        case EVENT_OTHER:
            switch (subtype) {
                case OTHER_GAME_START: return "gamestart";
                case OTHER_GAME_END: return "gameend";
                case OTHER_ROOM_START: return "roomstart";
                case OTHER_ROOM_END: return "roomend";
                case OTHER_ANIMATION_END: return "animationend";
                case OTHER_OUTSIDE_ROOM: return "outside";
                case OTHER_BOUNDARY: return "boundary";
                case OTHER_END_OF_PATH: return "pathend";
                default:
                    if (subtype >= OTHER_OUTSIDE_VIEW0 && subtype < OTHER_OUTSIDE_VIEW0 + 8)
                        return "outsideview" + std::to_string(subtype - OTHER_OUTSIDE_VIEW0);
                    if (subtype >= OTHER_BOUNDARY_VIEW0 && subtype < OTHER_BOUNDARY_VIEW0 + 8)
                        return "boundaryview" + std::to_string(subtype - OTHER_BOUNDARY_VIEW0);
                    if (subtype >= 60 && subtype <= 80) return "async" + std::to_string(subtype);
                    return "other" + std::to_string(subtype);
            }
        case kTimelineEventType: return "moment" + std::to_string(subtype);
        default: return "event" + std::to_string(type) + "." + std::to_string(subtype);
    }
}

// The one event function every test event runs.
inline void RecordEvent(QZObjectBase* self, QZObjectBase*) {
    auto* instance = static_cast<CInstance*>(self);
    const CurrentEvent e = g_CurrentEvent;
    const char* owner = Object_GetName(instance->objectIndex);
    Log().push_back(EventName(e.type, e.subtype) + " " + (owner ? owner : "?") + " " + std::to_string(instance->id));
    auto it = EventActions().find({instance->objectIndex, e.type, e.subtype});
    if (it != EventActions().end()) it->second(instance);
}

// A room or instance code: records its name (the code's self is the room's struct, or the
// instance) and the event type it sees.
inline std::map<std::string, Action>& CodeActions() {
    static std::map<std::string, Action> actions;
    return actions;
}
template <const char* Name>
void RecordCode(QZObjectBase* self, QZObjectBase*) {
    Log().push_back(std::string("code ") + Name + " type " + std::to_string(g_CurrentEvent.type));
    auto it = CodeActions().find(Name);
    if (it != CodeActions().end()) it->second(self && self->IsInstance() ? static_cast<CInstance*>(self) : nullptr);
}
inline constexpr char kRoomCode[] = "room";
inline constexpr char kInstanceCode[] = "instance";
inline constexpr char kPreCode[] = "pre";

class FrameWorld : public GCFixture {
protected:
    void SetUp() override {
        GCFixture::SetUp();
        g_GlobalObject = global;
        g_StructSlotCount = 4;
        ScriptRuntime_Init();
        Console_SetLogHook([](const char* text) { ConsoleText() += text; });
        Log().clear();
        ConsoleText().clear();
        EventActions().clear();
        CodeActions().clear();
        CompiledCode_AddFunction("zvs_Object_Any_Event_0", reinterpret_cast<CompiledFunction>(&RecordEvent), nullptr);
        CompiledCode_AddFunction("zvs_Object_Room_Code_0", reinterpret_cast<CompiledFunction>(&RecordCode<kRoomCode>), nullptr);
        CompiledCode_AddFunction("zvs_Object_Inst_Code_0", reinterpret_cast<CompiledFunction>(&RecordCode<kInstanceCode>), nullptr);
        CompiledCode_AddFunction("zvs_Object_Pre_Code_0", reinterpret_cast<CompiledFunction>(&RecordCode<kPreCode>), nullptr);
        Code_FillLinkRecord(&record);
        eventCode = CompiledCode_FindFunction("zvs_Object_Any_Event_0");
        roomCode = CompiledCode_FindFunction("zvs_Object_Room_Code_0");
        instanceCode = CompiledCode_FindFunction("zvs_Object_Inst_Code_0");
        preCode = CompiledCode_FindFunction("zvs_Object_Pre_Code_0");

        HostSeams_InstallGameWorld();
        g_HostProbe.frameStep = [](const char* step) { Log().push_back(step); };
        // The frame's pacing wait is recorded, not slept.
        Timing_SetSleepFunction([](int64_t microseconds) { Waits().push_back(microseconds); });
        Waits().clear();
        g_FramePacing = FramePacing{};
        g_FramePacing.version2Override = 0;
        Display_Settings() = DisplaySettings{};
        g_FrameTiming = FrameTiming{};
        g_GameClock.SetFPS(0);
        PendingRoom = kPendingNone;
        g_Running = false;
        g_QuitReceived = false;
        g_EventPassCounter = 0;
        Instance_SetLastId(kFirstInstanceId);
        ResetPassState();
    }

    void TearDown() override {
        PendingRoom = kPendingNone;
        // A game start made the effects' hidden instance: it goes while the objects are alive,
        // so the next test's game start makes its own.
        g_EffectsManager.Reset();
        Room_FreeAll();
        Run_ReleaseCarried();
        Instance_DeleteAll();
        Object_FreeEventLists();
        Object_FreeAll();
        ResetPassState();
        Timing_SetSleepFunction(nullptr);
        g_FramePacing = FramePacing{};
        Display_Settings() = DisplaySettings{};
        g_Running = false;
        g_CompiledCodePresent = false;
        Console_SetLogHook(nullptr);
        // The lists and maps a test made (and the strings they hold) go with it.
        Ds_DestroyAll();
        g_GlobalObject = nullptr;
        GCFixture::TearDown();
    }

    // Everything the passes, the dispatcher and the commands keep between calls.
    static void ResetPassState() {
        Event_ResetState();
        Command_ResetGameEnd();
        g_DebuggerRestartInProgress = false;
        g_DestroyedCount = 0;
        g_PendingInstances = PendingInstanceLists{};
        g_PassWindow = PassWindow{};
        g_IOState = InputFrameState{};
        g_PassViews = PassViews{};
        g_AsyncPassHooks = AsyncPassHooks{};
        g_TimelineServices = TimelineServices{};
        g_CollisionCommands.holdsPoint = nullptr;
    }

    // Links parents and builds the per-event object lists, as the game start does.
    static void LinkObjects() {
        ASSERT_TRUE(Object_Link());
        Object_BuildEventLists();
    }

    // Every structure an instance sits in agrees with its state.
    static void ExpectAudit() {
        const std::string problems = Instance_Audit();
        EXPECT_TRUE(problems.empty()) << problems;
    }

    // The instances of an object list, in order.
    static std::vector<CInstance*> Members(const InstanceList& list) {
        std::vector<CInstance*> out;
        for (const InstanceListNode* node = list.head; node && node->instance; node = node->next)
            out.push_back(node->instance);
        return out;
    }

    static std::vector<int64_t>& Waits() {
        static std::vector<int64_t> waits;
        return waits;
    }

    // An object whose every listed event runs RecordEvent.
    CObjectType* Object(int32_t index, const char* name, std::initializer_list<std::pair<int32_t, int32_t>> events,
                        int32_t parent = -1, bool persistent = false) {
        CObjectType* type = Object_Add(index, name, parent);
        if (persistent) type->flags |= OBJECT_PERSISTENT;
        for (auto [t, s] : events) Object_AddEvent(type, t, s, eventCode);
        return type;
    }
    // A room asset with instances of (object, id) at the origin.
    CRoom* Room(int32_t index, const char* name, std::initializer_list<std::pair<int32_t, int32_t>> instances,
                bool persistent = false) {
        CRoom* room = Room_AddAsset(index, name);
        room->persistent = persistent;
        for (auto [object, id] : instances) {
            RoomInstanceRecord r;
            r.objectIndex = object;
            r.id = id;
            room->records.push_back(r);
        }
        return room;
    }
    void SetRoomCode(CRoom* room) {
        room->creationCodeIndex = roomCode;
        room->creationCode = new CCode(roomCode, 0);
        room->ownsCode = true;
    }
    // The log lines that start with the prefix (events of one kind, or every step of a name).
    static std::vector<std::string> Lines(const std::string& prefix) {
        std::vector<std::string> out;
        for (const std::string& line : Log())
            if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
        return out;
    }
    // The events and codes that ran, without the frame loop's steps.
    static std::vector<std::string> Events() {
        std::vector<std::string> out;
        for (const std::string& line : Log())
            if (line.find(' ') != std::string::npos) out.push_back(line);
        return out;
    }
    static bool Logged(const std::string& line) {
        for (const std::string& each : Log())
            if (each == line) return true;
        return false;
    }
    // Instance ids of the running room's active list, in order.
    static std::vector<int32_t> RoomIds() {
        std::vector<int32_t> ids;
        if (CRoom* room = Room_Current())
            for (CInstance* instance : room->active) ids.push_back(instance->id);
        return ids;
    }

    VariableTablesScope variables;
    FunctionTableScope functions;
    BuiltinVariablesScope builtins;
    CompiledCodeScope compiled;
    CodeLinkRecord record{};
    int32_t eventCode = -1, roomCode = -1, instanceCode = -1, preCode = -1;
    // Restored once the runtime's objects are gone.
    test_support::HostSeamsScope seams;
};

}  // namespace frame_test
