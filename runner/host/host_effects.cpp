/*
 * Registers the effect chunk readers, then connects layer effects to room drawing and the one-call
 * effects to the particle engine. Hooks that are already set are kept.
 */
#include "runner/host/host_effects.h"

#include "runner/fx/effect_chunk.h"
#include "runner/fx/effects_manager.h"
#include "runner/fx/legacy_effect.h"
#include "runner/particle/particle.h"
#include "runner/particle/particle_builtins.h"
#include "runner/room/layer_draw.h"

void HostEffects_Install() {
    Effect_RegisterChunkReaders();
    if (!g_LayerDrawHooks.effectHook) g_LayerDrawHooks.effectHook = Effects_LayerDrawHook;

    // The one-call effects over the particle engine, registered at the end of its family.
    LegacyEffectParticles& p = g_LegacyEffectParticles;
    // systemCreate stands for the whole table: once it is set, none of these entries is written,
    // so a table filled beforehand must be complete.
    if (!p.systemCreate) {
        p.systemExists = ParticleSystem_Exists;
        p.systemCreate = ParticleSystem_Create;
        p.systemSetDepth = ParticleSystem_SetDepth;
        p.systemClearParticles = ParticleSystem_ClearParticles;
        p.typeCreate = ParticleType_Create;
        p.typeShape = ParticleType_SetShape;
        p.typeSize = ParticleType_SetSize;
        p.typeScale = ParticleType_SetScale;
        p.typeOrientation = ParticleType_SetOrientation;
        p.typeDirection = ParticleType_SetDirection;
        p.typeSpeed = ParticleType_SetSpeed;
        p.typeGravity = ParticleType_SetGravity;
        p.typeAlpha1 = ParticleType_SetAlpha1;
        p.typeAlpha2 = ParticleType_SetAlpha2;
        p.typeAlpha3 = ParticleType_SetAlpha3;
        p.typeLife = ParticleType_SetLife;
        // The two signatures differ in order: the hook passes count before colour, the engine
        // takes colour before count. Assigning the engine's function directly would not fit.
        p.createParticles = [](int32_t system, float x, float y, int32_t type, int32_t count, uint32_t colour) {
            ParticleSystem_CreateParticles(system, x, y, type, colour, count);
        };
    }
    if (!g_ParticleLegacyEffectRegistrar) g_ParticleLegacyEffectRegistrar = LegacyEffect_RegisterFunctions;
}
