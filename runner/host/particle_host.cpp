#include "runner/host/particle_host.h"

#include "runner/graphics/particle/particle.h"
#include "runner/graphics/particle/particle_assets.h"
#include "runner/graphics/particle/particle_builtins.h"
#include "runner/graphics/texture.h"
#include "runner/host/embedded_data.h"
#include "runner/host/frame_services.h"
#include "runner/host/main_loop.h"
#include "runner/host/startup_services.h"

void ParticleHost_Install() {
    Particle_Install();
    ParticleServices& p = g_ParticleServices;
    if (!p.layersInUse) p.layersInUse = Frame_Version2;
    if (!p.deltaMicroseconds) p.deltaMicroseconds = [] { return double(g_FrameTiming.deltaTime); };
    if (!p.gameFps) p.gameFps = [] { return g_GameClock.GetFPS(); };
    // The runner's image table holds shape i at entry i (the debug overlay's images follow the
    // fourteen shapes and a small disk).
    if (!p.builtinShape)
        p.builtinShape = [](int32_t shape) {
            TextureImageInfo info{};
            return EmbeddedData_Get(shape, &info);
        };
    FrameServices& f = g_FrameServices;
    if (!f.particles) f.particles = ParticleSystem_UpdateAll;
    if (!f.particleDepthChanged) f.particleDepthChanged = ParticleSystem_RelayerAtDepth;
    if (!f.particlesRoomStart) f.particlesRoomStart = Particle_RoomStart;
    if (!f.particlesRoomEnd) f.particlesRoomEnd = Particle_RoomEnd;
    StartupServices& s = g_StartupServices;
    if (!s.clearParticles)
        s.clearParticles = [] {
            Particle_ReleaseAll();
            ParticleAssets_Forget();
        };
    if (!s.particleCreateTextures) s.particleCreateTextures = Particle_CreateShapeTextures;
}
