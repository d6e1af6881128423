#include "runner/host/display.h"

#include <memory>

#include "runner/datafile/data_file_services.h"
#include "runner/graphics/gl/egl_context.h"
#include "runner/graphics/device_frame.h"
#include "runner/graphics/gl/gl_device.h"
#include "runner/graphics/image_decode_async.h"
#include "runner/graphics/matrix_store.h"
#include "runner/graphics/render_state_manager.h"
#include "runner/graphics/render_target.h"
#include "runner/graphics/state_manager.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_group.h"
#include "runner/graphics/texture_load_manager.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/textured_quad.h"
#include "runner/graphics/vertex_buffer.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/graphics/vertex_format.h"
#include "runner/graphics/view_2d.h"
#include "runner/host/main_loop.h"
#include "runner/host/null/null_window.h"
#include "runner/host/save_location.h"
#include "runner/host/sdl/sdl_window.h"
#include "runner/host/startup.h"
#include "runner/host/window_cursor.h"
#include "runner/platform/runner_options.h"
#include "runner/room/camera.h"
#include "runner/script/error/console.h"
#include "runner/script/memory/memory.h"

namespace display_cpp {

bool g_sdl = false;
const char* g_kind = "";
std::unique_ptr<EGLHeadlessContext> g_egl;
std::unique_ptr<GLDevice> g_device;

bool WindowCreate(int32_t width, int32_t height, uint32_t displayFlags) {
    Window_ResetState(width, height);
    g_sdl = false;
    if (!g_RunnerOptions.headless)
        g_sdl = SDLWindow_Open(width, height, (displayFlags & 1) != 0, true, "Made with Zorvane");
    Window_ResetCursor();
    if (g_sdl) {
        g_kind = "sdl";
        Window_State().fullscreenRequested = Window_State().fullscreenActive = (displayFlags & 1) != 0;
    } else {
        g_kind = "null";
        Window_SetBackend(NullWindow_Backend());
    }
    Window_SetCursor((displayFlags & 0x20) ? 0 : -1);
    return true;
}

bool GraphicsInit(int32_t width, int32_t height, uint32_t displayFlags) {
    // The pacer sleeps to the game speed: no swap waits for the display.
    g_FramePacing.noIntervalOverride = true;
    if (g_RunnerOptions.headless) return true;  // no frame is drawn
    Image_SetJobManager(Runner_JobManager());
    if (width <= 0 || height <= 0) {
        width = 1024;
        height = 768;
    }
    if (!g_sdl) {
        g_egl = std::make_unique<EGLHeadlessContext>();
        if (!g_egl->Create()) {
            DebugConsole.Output("No display and no OpenGL without one: frames run undrawn\n");
            g_egl.reset();
            return true;
        }
    }
    g_device = GLDevice::Create(width, height);
    if (!g_device) {
        DebugConsole.Output("The OpenGL device could not be made: frames run undrawn\n");
        return true;
    }
    if (g_sdl) {
        int32_t w = width, h = height;
        SDLWindow_DrawableSize(&w, &h);
        g_device->SetWindowPresent(SDLWindow_Swap, nullptr, w, h);
    }
    Graphics_SetDevice(g_device.get());
    GR_NewDeviceGeneration();
    MatrixStore_Reset();
    StateManager::Reset();
    GR_D3D_SetVersion2Features(false);
    RenderStateManager::Init();
    RenderStateManager::SetDefaults((displayFlags & 8) != 0);
    Graphics_SetBackBufferSize(width, height);
    Graphics_SetScreenSize(width, height);
    GR_CreateWhiteTexture();
    GR_SetRenderTarget(0, nullptr);
    GR_D3D_Clear(0xFF000000u, 1.0f, 0, 3);
    return true;
}

void BeginScene() {
    if (!g_device) return;
    TextureLoadManager::Update();
    GR_UnbindAllTextures();
    GR_RenderTargets_Reset();
    GR_ApplyRenderTargets();
}

// A new OpenGL context in place of one that was lost: the window's, or the one without a display.
bool RemakeContext() {
    if (g_sdl) return SDLWindow_RemakeContext();
    if (!g_egl) return false;
    g_egl->Destroy();
    return g_egl->Create();
}

// A device that was lost is replaced by a new one of the same frame size on the same window; when
// its context went with it (a reset, a driver restart), on a new context.
GraphicsDevice* RemakeDevice(void*) {
    const int32_t width = g_device ? g_device->FrameWidth() : Graphics_GetBackBufferWidth();
    const int32_t height = g_device ? g_device->FrameHeight() : Graphics_GetBackBufferHeight();
    const bool contextLost = g_device && g_device->Lost();
    g_device.reset();
    if (contextLost && !RemakeContext()) {
        DebugConsole.Output("No new OpenGL context could be made\n");
        return nullptr;
    }
    g_device = GLDevice::Create(width, height);
    if (g_device && g_sdl) {
        int32_t w = width, h = height;
        SDLWindow_DrawableSize(&w, &h);
        g_device->SetWindowPresent(SDLWindow_Swap, nullptr, w, h);
    }
    return g_device.get();
}

void EndScene(bool present) {
    if (!g_device) return;
    VertexBuilder_Flush();
    VertexBuilder_EndFrame();
    if (present) {
        GR_D3D_CompositeFrame();
        g_device->Present();
    }
    if (g_device->Lost()) {
        DebugConsole.Output("The OpenGL device was lost: making it again\n");
        if (!GR_D3D_RecreateDeviceObjects(RemakeDevice, nullptr))
            DebugConsole.Output("The OpenGL device could not be made again: frames run undrawn\n");
    }
}

void ResizeFinal() {
    const WindowState& w = Window_State();
    if (!g_device || w.pendingWidth <= 0 || w.pendingHeight <= 0) return;
    g_device->ResizeFrame(w.pendingWidth, w.pendingHeight);
    if (g_sdl) {
        int32_t dw = w.pendingWidth, dh = w.pendingHeight;
        SDLWindow_DrawableSize(&dw, &dh);
        g_device->SetWindowPresent(SDLWindow_Swap, nullptr, dw, dh);
    }
    Graphics_SetBackBufferSize(w.pendingWidth, w.pendingHeight);
    Graphics_SetScreenSize(w.pendingWidth, w.pendingHeight);
    GR_D3D_Clear(0xFF000000u, 1.0f, 0, 3);
    RenderStateManager::ApplyAll();
}

void ReleaseGraphics() {
    TextureLoadManager::Reset();
    Image_SetJobManager(nullptr);
    VertexBuilder_Reset();
    VertexBuffer_ReleaseDeviceBuffers();
    VertexFormat_DeleteAll();
    Texture_DeleteAll();
    GR_Texture_DeleteAllRecords();
    GR_RenderTargets_Reset();
    Graphics_SetDevice(nullptr);
    g_device.reset();
    g_egl.reset();
}

void DestroyWindow() {
    if (g_sdl) SDLWindow_Close();
    g_sdl = false;
    Window_SetBackend(nullptr);
}

}  // namespace display_cpp

using namespace display_cpp;

void Display_Install() {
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

bool Display_CreateWindow(int32_t width, int32_t height, uint32_t displayFlags) {
    return WindowCreate(width, height, displayFlags);
}
bool Display_StartGraphics(int32_t width, int32_t height, uint32_t displayFlags) {
    return GraphicsInit(width, height, displayFlags);
}
void Display_BeginScene() { BeginScene(); }
void Display_EndScene(bool present) { EndScene(present); }
void Display_Clear(uint32_t argb) {
    // ARGB to the device's red-first order.
    const uint32_t abgr = (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFF) | ((argb & 0xFF) << 16);
    if (g_device) GR_D3D_Clear(abgr, 1.0f, 0, 3);
}
void Display_ApplyResize() { ResizeFinal(); }
void Display_ReleaseGraphics() { ReleaseGraphics(); }
void Display_DestroyWindow() { DestroyWindow(); }

const char* Display_WindowKind() { return g_kind; }
bool Display_HasDevice() { return g_device != nullptr; }
