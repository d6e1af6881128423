#include "runner/host/display.h"

#include "runner/datafile/data_file_services.h"
#include "runner/graphics/present_pacing.h"
#include "runner/graphics/render_state_manager.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_group.h"
#include "runner/graphics/texture_load_manager.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/textured_quad.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/graphics/vertex_format.h"
#include "runner/graphics/view_2d.h"
#include "runner/host/main_loop.h"
#include "runner/file/save_location.h"
#include "runner/window/null/null_window.h"
#include "runner/window/sdl/sdl_window.h"
#include "runner/host/startup.h"
#include "runner/window/window_cursor.h"
#include "runner/platform/runner_options.h"
#include "runner/room/camera.h"
#include "runner/script/memory/memory.h"
#include "runner/window/display.h"

namespace display_cpp {

// SDL2 draws into a real window where there is a display; the in-memory window stands in where
// there is none.
const DisplayWindowBackend kSdlDrawing{SDLWindow_Open,          SDLWindow_Close,           SDLWindow_DrawableSize,
                                       SDLWindow_Swap,          SDLWindow_RemakeContext,   SDLWindow_SetSwapInterval,
                                       SDLWindow_DisplayIndex};

// The main loop's view of the present's pacing: the refresh rate it paces on, and whether the
// loop sleeps to the game speed itself (no device, or the present fell back to sleeping).
void PacingChanged() {
    g_FramePacing.refreshRate = Graphics_PresentPacing().RefreshRate();
    g_FramePacing.noIntervalOverride = Display_PacesOnSleep();
}

bool GraphicsInit(int32_t width, int32_t height, uint32_t displayFlags) {
    const bool started = Display_InitGraphics(width, height, displayFlags, Runner_JobManager());
    PacingChanged();
    return started;
}

}  // namespace display_cpp

using namespace display_cpp;

void Display_Install() {
    Display_SetBackends(&kSdlDrawing, NullWindow_Backend());
    g_PresentPacingServices.spendIdleTime = Run_ReleasePooledObjects;
    g_PresentPacingServices.changed = PacingChanged;
    g_TexturedQuadServices.drawingThroughCamera3D = [] {
        const CCamera* camera = Frame_Version2() ? Camera_GetActive() : nullptr;
        return camera && !camera->is2D;
    };
    g_DataFileServices.createTexture = Texture_CreateFromChunkEntry;
    TextureGroup_Install();
    TextureFileServices& files = g_TextureFileServices;
    files.saveFileExists = LoadSave_SaveFileExists;
    files.readSaveFile = LoadSave_ReadSaveFile;
    files.readBundleFile = LoadSave_ReadBundleFile;
    files.readBundleFileAsync = LoadSave_ReadBundleFileAsync;
    files.freeFile = [](uint8_t* block) { MemoryManager::Free(block); };
}

bool Display_StartGraphics(int32_t width, int32_t height, uint32_t displayFlags) {
    return GraphicsInit(width, height, displayFlags);
}
