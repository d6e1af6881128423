#include "runner/host/host_fonts.h"

#include "runner/file/file_areas.h"
#include "runner/graphics/font/font.h"
#include "runner/host/host_shaders.h"
#include "runner/host/main_loop.h"
#include "runner/instance/variables/builtin_variables_init.h"
#include "runner/sprite/asset_lookup.h"
#include "runner/sprite/sprite_font_services.h"

void HostFonts_Install() {
    // Font files follow the file rules: the save area first, then the bundle.
    if (!g_FontServices.readFile)
        g_FontServices.readFile = [](const char* name, std::vector<uint8_t>* bytes) {
            const std::string path = FileArea_FindForRead(name);
            return !path.empty() && File_ReadWhole(path, *bytes);
        };
    if (!g_FontServices.texturePageSize)
        g_FontServices.texturePageSize = [] { return g_GameVariables.fontTexturePageSize; };
    // Glyph cells are reused without a flush only when last drawn in an earlier frame.
    if (!g_FontServices.frameNumber) g_FontServices.frameNumber = [] { return g_FrameTiming.drawnFrames; };
    HostShaders_Install();  // the fonts' distance-field shaders are shader assets
    // Sprite fonts draw through the sprites.
    if (!g_FontSpriteServices.describe) Sprite_InstallFontServices();
    Font_RegisterChunkReader();
    AssetTable& fonts = g_AssetTables[ASSET_FONT];
    if (!fonts.name) fonts = {Font_Count, [](int32_t i) { return Font_Exists(i) ? Font_GetName(i) : nullptr; }};
}
