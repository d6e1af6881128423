#include "runner/host/misc_host.h"

#include <csignal>

#include "runner/buffer/buffer_table.h"
#include "runner/builtin/misc_builtins.h"
#include "runner/ds/ds_core.h"
#include "runner/graphics/surface.h"
#include "runner/particle/particle.h"
#include "runner/instance/mp_grid.h"
#include "runner/instance/object_type.h"
#include "runner/instance/room_state.h"
#include "runner/host/crash_handler.h"
#include "runner/host/main_loop.h"
#include "runner/instance/instance.h"
#include "runner/platform/runner_options.h"

void MiscHost_Install() {
    g_MiscServices.setGameSpeed = GameClock_SetRate;
    g_MiscServices.fixedGameSpeed = [] { return g_GameClock.FixedRate(); };
    g_MiscServices.gameSpeed = [] { return g_GameClock.GetFPS(); };
    g_MiscServices.alarms = [](QZObjectBase* self) -> int32_t* {
        return self && self->IsInstance() ? static_cast<CInstance*>(self)->alarm : nullptr;
    };
    g_MiscServices.crashNow = [] { Win32_CrashFilter(SIGSEGV, nullptr); };
    g_MiscServices.storePlatform = g_RunnerOptions.steam;
    g_MiscServices.resourceCounts = [](ResourceCounts* c) {
        auto fill = [](ResourceTableCount& t, int32_t (*count)(int32_t*, int32_t*)) {
            t.count = count(&t.maxIndex, &t.allocated);
        };
        fill(c->lists, DsList_CountLive);
        fill(c->maps, DsMap_CountLive);
        fill(c->queues, DsQueue_CountLive);
        fill(c->grids, DsGrid_CountLive);
        fill(c->priorities, DsPriority_CountLive);
        fill(c->stacks, DsStack_CountLive);
        fill(c->buffers, Buffer_GetStats);
        c->surfaces = int32_t(Surface_Ids().size());
        fill(c->particleSystems, ParticleSystem_CountUsed);
        fill(c->particleTypes, ParticleType_CountUsed);
        c->particleEmitters = Particle_EmitterCount();
        MotionGrid_Stats(&c->mpGrids.count, &c->mpGrids.maxIndex, &c->mpGrids.allocated);
        if (const RoomState* room = RunningRoom()) c->instances = int32_t(room->active.size());
    };
    g_MiscServices.forEachInstance = [](void (*visit)(void*, const char*), void* user) {
        const RoomState* room = RunningRoom();
        if (!room) return;
        for (const CInstance* instance : room->active) {
            const CObjectType* type = Object_Find(instance->objectIndex);
            visit(user, type ? Object_GetName(instance->objectIndex) : nullptr);
        }
    };
}
