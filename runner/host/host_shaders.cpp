#include "runner/host/host_shaders.h"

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
}
