#include "runner/host/host_fonts.h"

#include <sys/stat.h>

#include <new>
#include <string>
#include <vector>

#include "runner/file/file_areas.h"
#include "runner/graphics/font/font.h"
#include "runner/host/host_shaders.h"
#include "runner/host/main_loop.h"
#include "runner/instance/variables/builtin_variables_init.h"
#include "runner/script/error/console.h"
#include "runner/sprite/asset_lookup.h"
#include "runner/sprite/sprite_font_services.h"

namespace host_fonts_cpp {

// The largest font files, the collections of the CJK scripts, are some tens of MB: a file past
// this is no font, and is not read.
constexpr uint64_t kFontMaxBytes = uint64_t(128) << 20;

// Font files follow the file rules: the save area first, then the bundle. One past the bound, or
// one the memory cannot take, is said and not read.
bool ReadFontFile(const char* name, std::vector<uint8_t>* bytes) {
    const std::string path = FileArea_FindForRead(name);
    if (path.empty()) return false;
    struct stat info;
    const uint64_t size = ::stat(path.c_str(), &info) == 0 ? uint64_t(info.st_size) : 0;
    if (size > kFontMaxBytes) {
        DebugConsole.Output("%s is %llu bytes, more than the %llu a font file can need: it is not read\n", path.c_str(),
                            static_cast<unsigned long long>(size), static_cast<unsigned long long>(kFontMaxBytes));
        return false;
    }
    try {
        return File_ReadWhole(path, *bytes);
    } catch (const std::bad_alloc&) {
        *bytes = std::vector<uint8_t>();
        DebugConsole.Output("%s is %llu bytes, more than the memory can take now: it is not read\n", path.c_str(),
                            static_cast<unsigned long long>(size));
        return false;
    }
}

}  // namespace host_fonts_cpp

void HostFonts_Install() {
    if (!g_FontServices.readFile) g_FontServices.readFile = host_fonts_cpp::ReadFontFile;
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
