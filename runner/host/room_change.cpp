#include "runner/host/room_change.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "runner/audio/audio_interface.h"
#include "runner/datafile/data_file.h"
#include "runner/extension/extension_binding.h"
#include "runner/fx/effects_manager.h"
#include "runner/fx/legacy_effect.h"
#include "runner/graphics/font/text.h"
#include "runner/builtin/misc_builtins.h"
#include "runner/host/host_probe.h"
#include "runner/host/host_state.h"
#include "runner/host/main_loop.h"
#include "runner/host/profiler_host.h"
#include "runner/host/debug_host.h"
#include "runner/host/overlay_host.h"
#include "runner/debugger/debug_link.h"
#include "runner/input/gamepad_device.h"
#include "runner/input/input_state.h"
#include "runner/input/virtual_keys.h"
#include "runner/instance/collision_index.h"
#include "runner/instance/event_dispatch.h"
#include "runner/instance/event_lists.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_commands.h"
#include "runner/particle/particle.h"
#include "runner/platform/runner_options.h"
#include "runner/platform/timing.h"
#include "runner/room/camera.h"
#include "runner/room/room.h"
#include "runner/room/room_draw.h"
#include "runner/script/code/code.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/object_base.h"
#include "runner/window/window.h"

bool g_RoomStarted = false;
bool g_InstanceListsChanged = false;

namespace {

struct Carried {
    CInstance* instance;
    std::optional<std::string> layerName;
};
std::vector<Carried>& CarryList() {
    static auto* list = new std::vector<Carried>();
    return *list;
}

void FlushAndRemoveDestroyed(bool roomEnding) {
    Run_FlushPending();
    Run_RemoveDestroyedInstances(roomEnding);
}

bool Gone(const CInstance* instance) {
    return (instance->instanceFlags & kInstanceInactiveMask) != 0;
}

void EraseKeepingOrder(std::vector<CInstance*>& list, CInstance* instance) {
    if (list.empty()) return;
    auto it = std::find(list.begin(), list.end(), instance);
    if (it != list.end()) list.erase(it);
}

// Runs a room's creation code as room code runs: with a new plain struct as self and other, and
// the current event reading -2.
void RunRoomCreationCode(CRoom* room, int32_t index) {
    const CurrentEvent savedEvent = g_CurrentEvent;
    const ErrorContext savedContext = g_ErrorContext;
    struct Restore {
        CurrentEvent event;
        ErrorContext context;
        ~Restore() {
            g_CurrentEvent = event;
            g_ErrorContext = context;
        }
    } restore{savedEvent, savedContext};
    g_CurrentEvent = {-2, -1, -1};
    g_ErrorContext.eventType = -2;
    g_ErrorContext.roomIndex = index;
    QZObjectBase* self = QZObjectBase::Alloc(g_StructSlotCount, VALUE_UNSET, OBJECT_KIND_STRUCT);
    Code_ExecuteOrReport(self, self, room->creationCode, nullptr, 0);
}

// A game end that memory ran out in is not run a second time by the runner's end: the room and its
// instances are left as far as it got.
bool g_gameEndCutShort = false;

}  // namespace

bool Run_HandleRoomChange() {
    const int32_t pending = PendingRoom;
    if (pending == kPendingGameEnd || pending == kPendingFailureEnd) {
        Host_SetGameEndCause(pending == kPendingGameEnd ? "the game ended itself" : "an error ended it");
        g_Running = false;
        return true;
    }
    if (pending == kPendingRestart) {
        Run_GameEnd();
        // Memory ran out in the end: no game starts again, the runner's end comes next.
        if (Run_EndedOutOfMemory()) return true;
        // The restarted game hears of the gamepads already connected.
        Frame_Step("GamepadsPostConnected");
        Gamepad_PostConnectedEvents();
        Frame_Step("DebuggerReapply");
        Debug_ReapplyBreakpoints();
        Run_GameStart();
        return false;
    }
    if (pending >= 0) Room_Switch(pending);
    return false;
}

void Run_Start() {
    if (!g_Running) {
        g_Running = true;
        g_GameRunning = true;
        Run_GameStart();
    }
    const int64_t now = Timing_Time();
    FrameTiming& t = g_FrameTiming;
    t.frameStart = t.secondStart = now;
    t.previousTick = now;
    t.fps = 0;
    t.framesThisSecond = 0;
    Frame_Step("ProcessMessages");
    Window_ProcessMessages();
    StatusConsole.Output("**********************************.\n");
    StatusConsole.Output("Entering main loop.\n");
    StatusConsole.Output("**********************************.\n");
    t.lastFrameStart = now;
    if (!g_RunnerOptions.gcStepsFile.empty()) GC_SetStepLog(g_RunnerOptions.gcStepsFile.c_str());
    Frame_Step("OverlayStart");
    OverlayHost_Start();
    if (!DataFile_Header().quiet) {
        Frame_Step("ProfilerStart");
        ProfilerHost_Start();
        // The debugger link, when "-debuggerport" asks for it (already listening when the game
        // start waited for a debugger).
        Frame_Step("DebuggerStart");
        DebugHost_Start();
    }
}

void Run_GameStart() {
    g_gameEndCutShort = false;
    Frame_Step("EffectsInit");
    g_EffectsManager.Init();
    StatusConsole.Output("Done g_EffectsManager.Init()\n");
    // Nothing to restore: the render states are set as the device starts.
    Frame_Step("RenderStateRestore");
    StatusConsole.Output("Done RenderStateManager\n");
    Frame_Step("BuildEventLists");
    Object_BuildEventLists();
    StatusConsole.Output("Done ObjectLists\n");
    Frame_Step("ExtensionsInit");
    if (!Extension_Initialize()) return;
    StatusConsole.Output("Done Extension_Initialize\n");
    RoomArray_SetLength(std::max(RoomArray_Length(), Room_Count()));

    if (!CarryList().empty()) {
        StatusConsole.Output("Doing Persistent Instances\n");
        // A new game carries nothing: the instances travelling from the ended game are freed,
        // so that the first room makes its own again.
        Run_ReleaseCarried();
        StatusConsole.Output("Done Persistent Instances\n");
    }

    // "-debuggerwait": the first room waits for a debugger, and the game starts held.
    Frame_Step("DebuggerWait");
    DebugHost_WaitForDebugger();
    if (PendingRoom == kPendingGameEnd || PendingRoom == kPendingFailureEnd) {
        DebugConsole.Output("Game ended before loading first room\n");
        Host_SetGameEndCause(PendingRoom == kPendingGameEnd ? "the game ended itself" : "an error ended it");
        // An error ended it (one raised while the data file was read, say): a failed start, not
        // a run that ended well. A game_end asked for keeps the code the game gave.
        if (PendingRoom == kPendingFailureEnd && g_ExitCode == 0) g_ExitCode = 1;
        g_Running = false;
        return;
    }
    if (PendingRoom == kPendingRestart || PendingRoom == kPendingNone) PendingRoom = Room_FirstInOrder();
    StatusConsole.Output("About to startroom\n");
    Room_Start(PendingRoom, true);
    if (!Room_Current()) {
        // No first room (a room order of none or of rooms the file does not hold): a failed
        // start, ended before any frame runs.
        if (g_ExitCode == 0) g_ExitCode = 1;
        g_Running = false;
        return;
    }
    if (PendingRoom >= 0) Room_Switch(PendingRoom);
}

void Run_GameEnd() {
    if (g_gameEndCutShort) return;
    try {
        Room_End(true);
        RoomArray_FreeAll();
        Room_SetCurrent(-1, nullptr);
        Frame_Step("ExtensionsFinalise");
        if (Extension_Finalize()) {
            // Every voice stops at once, and the text and layer-effect state goes.
            Frame_Step("GameEndCleanup");
            Audio_StopAll(true);
            Text_ResetState();
            Effects_ReleaseAllLayerFX();
            GC_Collect(4);
        }
    } catch (const QZZVSException& e) {
        Exception_Unhandled(e.Value());
    } catch (const std::bad_alloc&) {
        // Memory ran out in the game's end (its save encoded, say): the save that was on disk
        // stays as it was (a file is written whole or not at all), and the game ends for want
        // of memory.
        g_gameEndCutShort = true;
        Run_EndOutOfMemory("Out of memory");
    }
}

void Room_Switch(int32_t index) {
    if (Debug_IsConnected()) {
        const char* from = Room_GetName(Room_CurrentIndex());
        const char* to = Room_GetName(index);
        const std::string text = std::string("Room switch from ") + (from ? from : "<undefined>") + " to " +
                                 (to ? to : "<undefined>");
        Debug_AddMessage(2, text.c_str());
    }
    if (g_MiscServices.eventLog) {
        const char* to = Room_GetName(index);
        g_MiscServices.eventLog("EVNT", (std::string("SwitchRoom to ") + (to ? to : "<undefined>")).c_str());
    }
    Room_End(false);
    Room_Start(index, false);
}

void Room_End(bool gameEnding) {
    CRoom* room = Room_Current();
    if (!room) return;
    const int32_t index = Room_CurrentIndex();

    Frame_Step("CameraRoomEnd");
    for (int32_t v = 0; v < 8; ++v)
        if (CCamera* camera = Camera_FindById(room->views[v].cameraID)) camera->persistentRoom = room->persistent;
    Camera_RoomEnd();
    FlushAndRemoveDestroyed(true);

    // Events run only while nothing is pending.
    const int32_t saved = PendingRoom;
    PendingRoom = kPendingNone;
    Frame_Step("LayerEffectsRoomEnd");
    Effects_CallRoomHook("room_end", nullptr, false);
    PerformEventAll(EVENT_OTHER, OTHER_ROOM_END);
    FlushAndRemoveDestroyed(true);
    if (gameEnding) {
        PerformEventAll(EVENT_OTHER, OTHER_GAME_END);
        const std::vector<CInstance*> list = room->active;
        for (CInstance* instance : list)
            if ((instance->instanceFlags & INSTANCE_PERSISTENT) && !Gone(instance))
                PerformEvent(instance, instance, instance->objectIndex, EVENT_CLEANUP, 0);
        FlushAndRemoveDestroyed(true);
    }
    PendingRoom = saved;

    Frame_Step("ParticlesRoomEnd");
    Particle_RoomEnd();
    Frame_Step("VirtualKeysClear");
    VirtualKeys_ClearAll();
    room->ApplyActivationChanges();
    g_PendingInstances.activated.clear();

    auto& carried = CarryList();
    carried.clear();
    for (CInstance* instance : room->active) {
        if ((instance->instanceFlags & (kInstanceInactiveMask | INSTANCE_PERSISTENT)) != INSTANCE_PERSISTENT) continue;
        const CLayer* layer = room->FindLayer(instance->layerId);
        Carried entry{instance, std::nullopt};
        if (layer && !layer->automatic) entry.layerName = layer->name;
        carried.push_back(std::move(entry));
    }
    // Carried instances leave the room whether it is kept or freed: freeing a room frees the
    // instances still in it, and these must live on.
    for (const Carried& entry : carried) room->TakeOutInstance(entry.instance);
    FlushAndRemoveDestroyed(true);
    g_InstanceListsChanged = true;

    Layer_StopAllElements(room);
    if (room->persistent) {
        // Parked for a later visit: its instances leave the object lists and the id map.
        for (CInstance* instance : room->active) {
            if (Gone(instance)) continue;
            instance->LeaveObjectLists();
            Instance_Unregister(instance);
        }
        Frame_Step("CollisionIndexReset");
        CollisionIndex_Reset();
    } else {
        room->FreeInstances();
        RoomArray_Set(index, nullptr);
        delete room;
    }
    Room_SetCurrent(-1, nullptr);
    g_PendingInstances.activated.clear();
}

void Room_Start(int32_t index, bool firstRoom) {
    PendingRoom = kPendingNone;
    if (firstRoom) {
        Frame_Step("ClearInput");
        IO_Clear();
    }
    Frame_Step("ClearLegacyEffects");
    LegacyEffect_ClearSystems();

    CRoom* room = RoomArray_Get(index);
    const CRoom* asset = Room_FromIndex(index);
    if (!room && !asset) {
        // Only a room that exists can start; anything else would leave the game without a room.
        // The game ends on an error: in a window its form says why before the window goes.
        PendingRoom = kPendingFailureEnd;
        const std::string text = "Unexisting room number: " + std::to_string(index);
        Error_Show(text.c_str(), true);
        return;
    }
    if (index >= RoomArray_Length()) RoomArray_SetLength(index + 1);
    const bool newRoom = room == nullptr;
    if (room) {
        Room_SetCurrent(index, room);
        for (CInstance* instance : room->active) {
            instance->JoinObjectLists();
            Instance_Register(instance);
            instance->instanceFlags &= ~INSTANCE_OUT_OF_ROOM;
        }
        for (CInstance* instance : room->deactivated) instance->instanceFlags &= ~INSTANCE_OUT_OF_ROOM;
        Frame_Step("CollisionIndexRebuild");
        CollisionIndex_Rebuild(true);
    } else {
        room = new CRoom();
        RoomArray_Set(index, room);
        Room_SetCurrent(index, room);
        room->CopyFrom(*asset);
    }

    Frame_Step("CameraRoomStart");
    Camera_RoomStart();
    Frame_Step("ParticlesRoomStart");
    Particle_RoomStart();
    Frame_Step("FitWindowToViews");
    Room_FitWindowToViews();

    auto& carried = CarryList();
    for (Carried& entry : carried) {
        CInstance* instance = entry.instance;
        int32_t layerId = -1;
        if (entry.layerName) {
            CLayer* layer = room->FindLayerByName(*entry.layerName);
            if (!layer) layer = room->CreateLayer(instance->depth, *entry.layerName, false);
            layerId = layer->id;
        }
        CInstance* own = room->FindInstance(instance->id);
        if (own && own != instance) {
            // The room's own record of this instance takes the carried state over.
            if (Frame_Version2()) own->depth = instance->depth;
            room->RemoveInstanceFromLayer(own);
            own->CopyFrom(instance, false);
            Instance_Free(instance);
            own->JoinObjectLists();
            Instance_Register(own);
            own->instanceFlags = (own->instanceFlags & ~(INSTANCE_ON_LAYER | INSTANCE_OUT_OF_ROOM)) | INSTANCE_CARRIED_IN;
            own->layerId = layerId;
            room->AddInstanceToLayer(own);
        } else {
            instance->JoinObjectLists();
            instance->instanceFlags |= INSTANCE_BBOX_DIRTY;
            room->AddInstanceAtHead(instance);
            Instance_Register(instance);
            instance->instanceFlags &= ~INSTANCE_ON_LAYER;
            instance->layerId = layerId;
            room->AddInstanceToLayer(instance);
            instance->instanceFlags = (instance->instanceFlags & ~INSTANCE_OUT_OF_ROOM) | INSTANCE_CARRIED_IN;
        }
        entry.instance = nullptr;
    }
    carried.clear();

    Frame_Step("BuildLayers");
    Room_StartLayers(room);

    if (newRoom) {
        const auto order = std::move(room->creationOrder);
        room->creationOrder.clear();
        for (const CRoom::CreationEntry& entry : order) {
            CInstance* instance = CInstance::FindById(entry.id);
            if (!instance) continue;
            if (instance->instanceFlags & INSTANCE_CARRIED_IN) {
                instance->instanceFlags &= ~INSTANCE_CARRIED_IN;
                continue;
            }
            if (instance->instanceFlags & (INSTANCE_DESTROYED | INSTANCE_BEING_DESTROYED)) continue;
            PerformEvent(instance, instance, instance->objectIndex, EVENT_PRE_CREATE, 0);
            if (entry.record && entry.record->preCreateCode)
                Code_ExecuteOrReport(instance, instance, entry.record->preCreateCode, nullptr, 0);
            PerformEvent(instance, instance, instance->objectIndex, EVENT_CREATE, 0);
            if (entry.record && entry.record->creationCode)
                Code_ExecuteOrReport(instance, instance, entry.record->creationCode, nullptr, 0);
            instance->instanceFlags |= INSTANCE_CREATED;
        }
    }
    FlushAndRemoveDestroyed(false);

    if (firstRoom) {
        PerformEventAll(EVENT_OTHER, OTHER_GAME_START);
        FlushAndRemoveDestroyed(false);
    }
    if (newRoom && room->creationCode) RunRoomCreationCode(room, index);

    PerformEventAll(EVENT_OTHER, OTHER_ROOM_START);
    Frame_Step("LayerEffectsRoomStart");
    Effects_CallRoomHook("room_start", nullptr, false);
    FlushAndRemoveDestroyed(false);
    g_RoomStarted = true;
}

void Run_RemovePending(CInstance* instance) {
    EraseKeepingOrder(g_PendingInstances.activated, instance);
    EraseKeepingOrder(g_PendingInstances.depthChanged, instance);
    EraseKeepingOrder(g_PendingInstances.objectChanged, instance);
}

int32_t Run_CarriedCount() { return int32_t(CarryList().size()); }

CInstance* Run_CarriedInstance(int32_t i) {
    auto& list = CarryList();
    return i >= 0 && size_t(i) < list.size() ? list[size_t(i)].instance : nullptr;
}

const std::string* Run_CarriedLayerName(int32_t i) {
    auto& list = CarryList();
    if (i < 0 || size_t(i) >= list.size() || !list[size_t(i)].layerName) return nullptr;
    return &*list[size_t(i)].layerName;
}

void Run_ReleaseCarried() {
    auto& list = CarryList();
    for (const Carried& entry : list)
        if (entry.instance) Instance_Free(entry.instance);
    list.clear();
}
