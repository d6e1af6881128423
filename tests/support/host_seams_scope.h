// The host's seams and its probe, saved whole when the scope is made and restored when it ends,
// so that no test leaves a seam of its own (or an empty one) to the next. A fixture that installs
// the host's seams (HostSeams_Install, HostSeams_InstallGameWorld, a start-up pass), changes one
// or watches the host through its probe holds one for the length of a test: made before it
// changes anything, destroyed after everything that might still call a seam is gone.
#pragma once

#include "runner/audio/audio_interface.h"
#include "runner/datafile/data_file_services.h"
#include "runner/ds/ds_builtin_args.h"
#include "runner/particle/particle.h"
#include "runner/host/host_probe.h"
#include "runner/instance/collision_masks.h"
#include "runner/instance/event_dispatch.h"
#include "runner/instance/host_services.h"
#include "runner/instance/instance_services.h"
#include "runner/instance/mp_grid.h"
#include "runner/instance/room_services.h"
#include "runner/instance/room_slots.h"
#include "runner/instance/variables/builtin_variables_init.h"
#include "runner/room/layer_draw.h"
#include "runner/room/room_draw.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/registry/script_host_services.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/function_registry.h"

namespace test_support {

class HostSeamsScope {
public:
    HostSeamsScope() = default;
    ~HostSeamsScope() {
        g_HostProbe = probe_;
        g_InstanceSeam = instanceSeam_;
        g_Registrar_Game = gameRegistrar_;
        g_ErrorHooks = errorHooks_;
        g_ScriptHostServices = scriptHost_;
        g_DataFileServices = dataFile_;
        g_HostServices = host_;
        g_RoomServices = rooms_;
        g_InstanceServices = instances_;
        g_VariableServices = variables_;
        g_TimelineServices = timelines_;
        g_CollisionMasks = collisionMasks_;
        g_CollisionSkeleton = collisionSkeleton_;
        g_RoomSlotServices = roomSlots_;
        g_MotionGridHooks = motionGrids_;
        g_DsHostServices = dsHost_;
        g_AudioHostServices = audioHost_;
        g_ParticleServices = particles_;
        g_LayerDrawHooks = layerDraw_;
        g_RoomDrawHooks = roomDraw_;
    }
    HostSeamsScope(const HostSeamsScope&) = delete;
    HostSeamsScope& operator=(const HostSeamsScope&) = delete;

private:
    HostProbe probe_ = g_HostProbe;
    // The script runtime's, which instances fill.
    const InstanceSeam* instanceSeam_ = g_InstanceSeam;
    FunctionRegistrar gameRegistrar_ = g_Registrar_Game;
    ErrorHooks errorHooks_ = g_ErrorHooks;
    ScriptHostServices scriptHost_ = g_ScriptHostServices;
    DataFileServices dataFile_ = g_DataFileServices;
    // The engine modules', which the host fills.
    HostServices host_ = g_HostServices;
    RoomServices rooms_ = g_RoomServices;
    InstanceServices instances_ = g_InstanceServices;
    VariableServices variables_ = g_VariableServices;
    TimelineServices timelines_ = g_TimelineServices;
    CollisionMaskServices collisionMasks_ = g_CollisionMasks;
    CollisionSkeletonServices collisionSkeleton_ = g_CollisionSkeleton;
    RoomSlotServices roomSlots_ = g_RoomSlotServices;
    MotionGridHooks motionGrids_ = g_MotionGridHooks;
    DsHostServices dsHost_ = g_DsHostServices;
    AudioHostServices audioHost_ = g_AudioHostServices;
    ParticleServices particles_ = g_ParticleServices;
    LayerDrawHooks layerDraw_ = g_LayerDrawHooks;
    RoomDrawHooks roomDraw_ = g_RoomDrawHooks;
};

}  // namespace test_support
