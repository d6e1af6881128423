#include "runner/host/particle_host.h"

#include "runner/fx/legacy_effect.h"
#include "runner/particle/particle.h"
#include "runner/particle/particle_assets.h"
#include "runner/particle/particle_builtins.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/embedded_data.h"
#include "runner/host/main_loop.h"
#include "runner/sprite/asset_lookup.h"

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
    // Particle-system assets by name (asset_get_index, the tag built-ins); one without a name has none.
    AssetTable& systems = g_AssetTables[ASSET_PARTICLESYSTEM];
    if (!systems.name)
        systems = {ParticleSystemAsset_Count, [](int32_t i) -> const char* {
                       const ParticleSystemAsset* a = ParticleSystemAsset_Get(i);
                       return a && a->hasName ? a->name.c_str() : nullptr;
                   }};
    // The legacy effects draw with particles and register after the particle built-ins.
    if (!g_ParticleLegacyEffectRegistrar) g_ParticleLegacyEffectRegistrar = LegacyEffect_RegisterFunctions;
    LegacyEffectParticles& e = g_LegacyEffectParticles;
    if (!e.systemExists) {
        e.systemExists = ParticleSystem_Exists;
        e.systemCreate = ParticleSystem_Create;
        e.systemSetDepth = ParticleSystem_SetDepth;
        e.systemClearParticles = ParticleSystem_ClearParticles;
        e.typeCreate = ParticleType_Create;
        e.typeShape = ParticleType_SetShape;
        e.typeSize = ParticleType_SetSize;
        e.typeScale = ParticleType_SetScale;
        e.typeOrientation = ParticleType_SetOrientation;
        e.typeDirection = ParticleType_SetDirection;
        e.typeSpeed = ParticleType_SetSpeed;
        e.typeGravity = ParticleType_SetGravity;
        e.typeAlpha1 = ParticleType_SetAlpha1;
        e.typeAlpha2 = ParticleType_SetAlpha2;
        e.typeAlpha3 = ParticleType_SetAlpha3;
        e.typeLife = ParticleType_SetLife;
        e.createParticles = [](int32_t system, float x, float y, int32_t type, int32_t count, uint32_t colour) {
            ParticleSystem_CreateParticles(system, x, y, type, colour, count);
        };
    }
}
