#include "runner/host/host_effects.h"

#include "runner/fx/effect_chunk.h"
#include "runner/fx/effects_manager.h"
#include "runner/fx/legacy_effect.h"
#include "runner/host/frame_services.h"
#include "runner/room/layer_draw.h"

void HostEffects_Install() {
    Effect_RegisterChunkReaders();
    if (!g_LayerDrawHooks.effectHook) g_LayerDrawHooks.effectHook = Effects_LayerDrawHook;
    FrameServices& s = g_FrameServices;
    if (!s.effectsInit) s.effectsInit = [] { g_EffectsManager.Init(); };
    if (!s.layerEffectsStep) s.layerEffectsStep = [] { Effects_StepAll(nullptr); };
    if (!s.layerEffectsRoomStart) s.layerEffectsRoomStart = [] { Effects_CallRoomHook("room_start", nullptr, false); };
    if (!s.layerEffectsRoomEnd) s.layerEffectsRoomEnd = [] { Effects_CallRoomHook("room_end", nullptr, false); };
    if (!s.clearLegacyEffects) s.clearLegacyEffects = LegacyEffect_ClearSystems;
}
