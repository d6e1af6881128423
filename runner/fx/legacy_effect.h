// The one-call particle effects (explosions, rings, fireworks, smoke, stars, rain, snow...): each
// call sets up one or two of 35 internal particle types and bursts particles into an effect
// system, one of two process-wide systems (above and below the scene) or a layer's own.
#pragma once

#include <cstdint>

#include "runner/script/code/builtin_kit.h"

// The particle engine as the effects use it; filled by the particle module at start-up. A null
// routine does nothing (and a null create gives -1).
struct LegacyEffectParticles {
    bool (*systemExists)(int32_t system) = nullptr;
    int32_t (*systemCreate)(int32_t layerId, bool persistent) = nullptr;
    void (*systemSetDepth)(int32_t system, float depth) = nullptr;
    void (*systemClearParticles)(int32_t system) = nullptr;
    int32_t (*typeCreate)() = nullptr;
    void (*typeShape)(int32_t type, int32_t shape) = nullptr;
    void (*typeSize)(int32_t type, float min, float max, float increase, float wiggle) = nullptr;
    void (*typeScale)(int32_t type, float x, float y) = nullptr;
    void (*typeOrientation)(int32_t type, float min, float max, float increase, float wiggle, bool relative) = nullptr;
    void (*typeDirection)(int32_t type, float min, float max, float increase, float wiggle) = nullptr;
    void (*typeSpeed)(int32_t type, float min, float max, float increase, float wiggle) = nullptr;
    void (*typeGravity)(int32_t type, float amount, float direction) = nullptr;
    void (*typeAlpha1)(int32_t type, float alpha) = nullptr;
    void (*typeAlpha2)(int32_t type, float start, float end) = nullptr;
    void (*typeAlpha3)(int32_t type, float start, float middle, float end) = nullptr;
    void (*typeLife)(int32_t type, int32_t min, int32_t max) = nullptr;
    void (*createParticles)(int32_t system, float x, float y, int32_t type, int32_t count, uint32_t colour) = nullptr;
};
extern LegacyEffectParticles g_LegacyEffectParticles;

// Process-wide state: the two systems (-1 until made) and the internal types.
struct LegacyEffectState {
    int32_t below = -1;
    int32_t above = -1;
    bool typesMade = false;
    int32_t types[35] = {};
};
extern LegacyEffectState g_LegacyEffects;

void LegacyEffect_Init();
void LegacyEffect_Create(int32_t system, int32_t kind, float x, float y, int32_t size, uint32_t colour);
float LegacyEffect_SpeedScale();
// Empties the two process-wide systems (room start, effect_clear).
void LegacyEffect_ClearSystems();
// Every particle type was freed: the internal types are made again on next use.
void LegacyEffect_ForgetTypes();
// Back to a fresh process (tests, relaunch).
void LegacyEffect_Reset();

BUILTIN(F_EffectCreateBelow);
BUILTIN(F_EffectCreateAbove);
BUILTIN(F_EffectCreateLayer);
BUILTIN(F_EffectCreateDepth);
BUILTIN(F_EffectClear);

// The five rows that close the particle family: effect_create_below, effect_create_above,
// effect_create_layer, effect_create_depth, effect_clear.
void LegacyEffect_RegisterFunctions();
