#include "runner/host/host_shaders.h"

#include "runner/fx/effects_manager.h"
#include "runner/graphics/shader_asset.h"
#include "runner/graphics/shader_builtins.h"
#include "runner/room/layer_draw.h"
#include "runner/sprite/asset_lookup.h"

void HostShaders_Install() {
    Shader_RegisterChunkReader();
    Shader_Install();
    AssetTable& shaders = g_AssetTables[ASSET_SHADER];
    if (!shaders.name)
        shaders = {Shader_Count, [](int32_t i) { return Shader_Exists(i) ? Shader_GetName(i) : nullptr; }};
    // A layer's shader brackets its elements; a layer naming no shader raises the handle error.
    if (!g_LayerDrawHooks.setShader) g_LayerDrawHooks.setShader = Shader_Set;
    if (!g_LayerDrawHooks.resetShader) g_LayerDrawHooks.resetShader = Shader_Reset;
    // Filter passes find their shader by name and make it (or none) pending and applied.
    if (!g_FxServices.findShader)
        g_FxServices.findShader = [](const char* name) -> const ShaderRecord* {
            return Shader_FromIndex(Shader_FindByName(name));
        };
    if (!g_FxServices.applyShader)
        g_FxServices.applyShader = [](const ShaderRecord* shader) {
            // The table's records are ours to change; the effects hold them as read-only.
            Shader_SetPending(shader ? Shader_FromIndex(shader->index) : nullptr);
            Shader_Apply();
        };
    if (!g_FxServices.currentShader) g_FxServices.currentShader = Shader_Applied;
}
