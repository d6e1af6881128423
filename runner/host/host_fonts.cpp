#include "runner/host/host_fonts.h"

#include "runner/file/file_areas.h"
#include "runner/graphics/font/font.h"
#include "runner/host/main_loop.h"
#include "runner/host/startup_services.h"
#include "runner/instance/variables/builtin_variables_init.h"
#include "runner/graphics/texture_page.h"
#include "runner/sprite/asset_lookup.h"
#include "runner/sprite/sprite.h"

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
    // Sprite fonts draw through the sprites.
    FontSpriteServices& sprites = g_FontSpriteServices;
    if (!sprites.exists) sprites.exists = Sprite_Exists;
    if (!sprites.describe)
        sprites.describe = [](int32_t index, FontSpriteInfo* out) {
            const CSprite* s = Sprite_FromIndex(index);
            if (!s || s->frameCount <= 0) return false;
            if (s->spriteType != SPRITE_VECTOR && !s->GetFrameTPE(0).Valid()) return false;
            *out = {s->name ? s->name : "", s->frameCount, s->width, s->height, s->xorigin, s->yorigin};
            return true;
        };
    if (!sprites.frameExtent)
        sprites.frameExtent = [](int32_t index, int32_t frame, float* left, float* right) {
            // Vector frames and bare pages fill the sprite's width.
            const CSprite* s = Sprite_FromIndex(index);
            if (!s || s->spriteType == SPRITE_VECTOR) return;
            if (const TexturePageEntry* e = s->GetFrameTPE(frame).entry) {
                *left = float(e->xOffset);
                *right = float(e->xOffset + e->targetWidth);
            }
        };
    if (!sprites.drawExt)
        sprites.drawExt = [](int32_t index, int32_t frame, float x, float y, float xs, float ys, float angle,
                             uint32_t colour, float alpha) {
            if (const CSprite* s = Sprite_FromIndex(index)) s->DrawExt(float(frame), x, y, xs, ys, angle, colour, alpha);
        };
    if (!sprites.drawGeneral)
        sprites.drawGeneral = [](int32_t index, int32_t frame, float left, float top, float w, float h, float x, float y,
                                 float xs, float ys, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                 float alpha) {
            if (const CSprite* s = Sprite_FromIndex(index))
                s->DrawGeneral(frame, left, top, w, h, x, y, xs, ys, angle, c1, c2, c3, c4, alpha);
        };
    Font_RegisterChunkReader();
    AssetTable& fonts = g_AssetTables[ASSET_FONT];
    if (!fonts.name) fonts = {Font_Count, [](int32_t i) { return Font_Exists(i) ? Font_GetName(i) : nullptr; }};
    if (!g_StartupServices.releaseFonts) g_StartupServices.releaseFonts = Font_ResetAll;
}
