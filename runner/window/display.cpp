#include "runner/window/display.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "runner/graphics/device_frame.h"
#include "runner/graphics/gl/egl_context.h"
#include "runner/graphics/gl/gl_device.h"
#include "runner/graphics/image_decode_async.h"
#include "runner/graphics/matrix_store.h"
#include "runner/graphics/present_pacing.h"
#include "runner/graphics/recording/recording_device.h"
#include "runner/graphics/render_state_manager.h"
#include "runner/graphics/render_target.h"
#include "runner/graphics/state_manager.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_load_manager.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/vertex_buffer.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/graphics/vertex_format.h"
#include "runner/graphics/view_2d.h"
#include "runner/platform/console/output_write.h"
#include "runner/platform/runner_options.h"
#include "runner/script/error/console.h"
#include "runner/window/wallpaper_window.h"
#include "runner/window/window_cursor.h"
#include "runner/window/window_geometry.h"

namespace display_cpp {

const DisplayWindowBackend* g_drawing = nullptr;
const WindowBackend* g_inMemory = nullptr;
// The drawing back end's window is open.
bool g_windowed = false;
const char* g_windowKind = "";
std::unique_ptr<EGLHeadlessContext> g_egl;
std::unique_ptr<GLDevice> g_device;
// "-framehashes": the recording device in place of OpenGL, and the frames it was given so far.
std::unique_ptr<RecordingDevice> g_recording;
int32_t g_hashedFrames = 0;

// An FNV-1a kind of hash over what decides a frame's picture: each clear's colour and each draw's primitive,
// vertices and state, in order (texture and target addresses left out: they change between runs).
uint64_t FrameHash(const RecordingDevice& device) {
    uint64_t hash = 1469598103934665603ull;
    // Eight bytes a step, then the rest one by one: a frame of the game carries megabytes of
    // vertices, which a byte at a time made the hash most of a recorded frame's cost.
    auto add = [&hash](const void* bytes, size_t size) {
        const uint8_t* at = static_cast<const uint8_t*>(bytes);
        size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            uint64_t word;
            std::memcpy(&word, at + i, 8);
            hash = (hash ^ word) * 1099511628211ull;
        }
        for (; i < size; ++i) hash = (hash ^ at[i]) * 1099511628211ull;
    };
    for (const RecordingDevice::ClearRecord& c : device.clears) add(&c.colour, sizeof c.colour);
    for (const RecordingDevice::DrawRecord& d : device.draws) {
        add(&d.type, sizeof d.type);
        add(&d.count, sizeof d.count);
        size_t size;
        const uint8_t* vertices = device.VerticesOf(d, &size);
        add(vertices, size);
        // Field by field: the blend record has padding bytes, which hold whatever was there.
        add(&d.blend.enable, sizeof d.blend.enable);
        add(&d.blend.src, sizeof d.blend.src);
        add(&d.blend.dest, sizeof d.blend.dest);
        add(&d.blend.srcAlpha, sizeof d.blend.srcAlpha);
        add(&d.blend.destAlpha, sizeof d.blend.destAlpha);
        add(&d.blend.writeMask, sizeof d.blend.writeMask);
        add(&d.transforms, sizeof d.transforms);
        add(&d.pixelMaterial, sizeof d.pixelMaterial);
        add(d.viewport, sizeof d.viewport);
    }
    return hash;
}

// The frame the main loop runs, by number ("-drawframes"); -1 before the first.
int64_t g_frame = -1;

// What the main loop set for this tick's present, and the swap interval the window has (-1: not
// set since the context was made).
PresentPacingFrame g_pacingFrame;
int32_t g_swapInterval = -1;
bool g_swappedOnBlank = false;

bool SetSwapInterval(int32_t interval) {
    if (interval == g_swapInterval) return true;
    if (!g_windowed || !g_drawing->setSwapInterval || !g_drawing->setSwapInterval(interval)) return false;
    g_swapInterval = interval;
    return true;
}

// The wait for a vertical blank is the present itself, on a swap interval of 1.
bool SwapOnVBlank(void*) {
    if (!SetSwapInterval(1)) return false;
    g_device->Present();
    g_swappedOnBlank = true;
    return true;
}

// The present of a shown frame: paced on the window's vertical blanks (timing method 1), else
// on the vsync setting's interval; then the refresh rate and the display the window is on.
void PresentFrame() {
    PresentPacing& pacing = Graphics_PresentPacing();
    // The back buffer is replaced at the next tick: nothing is shown now.
    if (g_WindowResizeCountdown == 1) {
        pacing.WaitForVBlank(g_pacingFrame, g_WindowResizeCountdown, nullptr, nullptr);
        return;
    }
    g_swappedOnBlank = false;
    int32_t interval = Display_Settings().vsync ? 1 : 0;
    if (g_pacingFrame.timingMethod == 1 && !pacing.SleepFallback()) {
        const bool noBlankWaited = pacing.WaitForVBlank(g_pacingFrame, g_WindowResizeCountdown, SwapOnVBlank, nullptr);
        interval = (!noBlankWaited || g_pacingFrame.vsyncsPerFrame != 0) ? 1 : 0;
    }
    if (!g_swappedOnBlank) {
        SetSwapInterval(interval);
        g_device->Present();
    }
    pacing.SetRefreshRates(0, Display_GetRefreshRate());
    if (g_windowed && g_drawing->displayIndex) pacing.SetDisplay(g_drawing->displayIndex());
}

// The device presents into the window at its drawable size.
void PresentIntoWindow(int32_t width, int32_t height) {
    int32_t w = width, h = height;
    if (g_drawing->drawableSize) g_drawing->drawableSize(&w, &h);
    g_device->SetWindowPresent(g_drawing->present, nullptr, w, h);
}

// A new OpenGL context in place of one that was lost: the window's, or the one without a display.
bool RemakeContext() {
    if (g_windowed) return g_drawing->remakeContext && g_drawing->remakeContext();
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
    if (contextLost) g_swapInterval = -1;
    if (contextLost && !RemakeContext()) {
        DebugConsole.Output("No new OpenGL context could be made\n");
        return nullptr;
    }
    g_device = GLDevice::Create(width, height);
    if (g_device && g_windowed) PresentIntoWindow(width, height);
    return g_device.get();
}

}  // namespace display_cpp

using namespace display_cpp;

void Display_SetBackends(const DisplayWindowBackend* drawing, const WindowBackend* inMemory) {
    g_drawing = drawing;
    g_inMemory = inMemory;
}

bool Display_CreateWindow(int32_t width, int32_t height, uint32_t displayFlags, const char* caption) {
    Window_ResetState(width, height);
    g_windowed = false;
    if (!caption || !*caption) caption = "Made with Zorvane";
    if (!g_RunnerOptions.headless && g_drawing && g_drawing->open)
        g_windowed = g_drawing->open(width, height, (displayFlags & 1) != 0, true, caption);
    Window_ResetCursor();
    if (g_windowed) {
        g_windowKind = Window_Backend() ? Window_Backend()->name : "";
        Window_State().fullscreenRequested = Window_State().fullscreenActive = (displayFlags & 1) != 0;
        // A window opened larger than the display's usable area, or off it, is brought onto it.
        Window_State().fitPumps = kWindowFitPumps;
    } else {
        g_windowKind = g_inMemory ? g_inMemory->name : "";
        Window_SetBackend(g_inMemory);
    }
    // A live wallpaper covers its monitors: the size asked for gives way to theirs.
    if (g_RunnerOptions.wallpaper) Wallpaper_PlaceWindow(g_RunnerOptions.monitorMode, g_RunnerOptions.monitorIndex);
    Window_SetCursor((displayFlags & 0x20) ? 0 : -1);
    // The game's name is the caption from here on: the dialogs' title and window_get_caption's text.
    Window_SetCaption(caption);
    return true;
}

bool Display_InitGraphics(int32_t width, int32_t height, uint32_t displayFlags, JobManager* jobs) {
    if (g_RunnerOptions.headless) return true;  // no frame is drawn
    Image_SetJobManager(jobs);
    if (width <= 0 || height <= 0) {
        width = 1024;
        height = 768;
    }
    if (g_RunnerOptions.frameHashes) {
        g_recording = std::make_unique<RecordingDevice>();
        g_recording->logCalls = false;
        g_recording->poolVertices = true;
        g_recording->windowWidth = width;
        g_recording->windowHeight = height;
        Graphics_SetDevice(g_recording.get());
    } else if (!g_windowed) {
        g_egl = std::make_unique<EGLHeadlessContext>();
        if (!g_egl->Create()) {
            DebugConsole.Output("No display and no OpenGL without one: frames run undrawn\n");
            g_egl.reset();
            return true;
        }
    }
    if (!g_recording) {
        g_device = GLDevice::Create(width, height);
        if (!g_device) {
            DebugConsole.Output("The OpenGL device could not be made: frames run undrawn\n");
            return true;
        }
        if (g_windowed) PresentIntoWindow(width, height);
        Graphics_SetDevice(g_device.get());
    }
    GR_NewDeviceGeneration();
    // Vertical sync from the display flags (bit 1); the present paces afresh.
    Graphics_SetVsync((displayFlags & 2) != 0);
    Graphics_PresentPacing().Reset();
    g_swapInterval = -1;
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

void Display_StartFrame(int64_t frame) {
    g_frame = frame;
    // A frame left undrawn runs its drawing as any other, but the device rasterises none of it (the
    // recording device records none of it and gives it no hash).
    const bool drawn = !g_RunnerOptions.drawSomeFrames || g_RunnerOptions.drawFrames.Contains(frame);
    if (g_device && g_RunnerOptions.drawSomeFrames) g_device->SetRasterising(drawn);
    if (g_recording && g_RunnerOptions.drawSomeFrames) g_recording->recording = drawn;
    Graphics_SetRasterising(drawn);
}

void Display_BeginScene() {
    if (!g_device && !g_recording) return;
    TextureLoadManager::Update();
    GR_UnbindAllTextures();
    GR_RenderTargets_Reset();
    GR_ApplyRenderTargets();
}

void Display_EndScene(bool present) {
    if (g_recording) {
        VertexBuilder_Flush();
        VertexBuilder_EndFrame();
        if (!present) return;
        GR_D3D_CompositeFrame();
        g_recording->Present();
        const int32_t hashed = g_hashedFrames++;
        if (g_recording->recording) {
            // Written as the console writes: a reader that stopped reading never holds the frame.
            char line[80];
            const int length = std::snprintf(line, sizeof line, "frame %d hash %016llx draws %zu\n", hashed,
                                             static_cast<unsigned long long>(FrameHash(*g_recording)), g_recording->draws.size());
            Output_Write(STDOUT_FILENO, line, size_t(length));
        }
        g_recording->ClearLog();
        return;
    }
    if (!g_device) return;
    VertexBuilder_Flush();
    VertexBuilder_EndFrame();
    if (present) {
        GR_D3D_CompositeFrame();
        PresentFrame();
    } else {
        // Paced but not shown.
        Graphics_PresentPacing().WaitForVBlank(g_pacingFrame, g_WindowResizeCountdown, nullptr, nullptr);
    }
    // A picture read from a frame left undrawn is not what the game drew: said, so that a test
    // that saves one asks for its frame to be drawn.
    if (g_device->TakeUndrawnRead())
        DebugConsole.Output("-drawframes: frame %lld was read back but not drawn\n", static_cast<long long>(g_frame));
    if (g_device->Lost()) {
        DebugConsole.Output("The OpenGL device was lost: making it again\n");
        if (!GR_D3D_RecreateDeviceObjects(RemakeDevice, nullptr))
            DebugConsole.Output("The OpenGL device could not be made again: frames run undrawn\n");
    }
}

void Display_SetPresentPacing(const PresentPacingFrame& frame) { g_pacingFrame = frame; }

bool Display_PacesOnSleep() { return !g_device || Graphics_PresentPacing().SleepFallback(); }

void Display_ResizeFinal() {
    const WindowState& w = Window_State();
    Graphics_PresentPacing().ClearSleepFallback();
    // The window's client area as it is now (a window manager or the display may have given it
    // another size than the one asked for), else the size asked for.
    const bool known = w.clientWidth > 0 && w.clientHeight > 0;
    const int32_t width = known ? w.clientWidth : w.pendingWidth, height = known ? w.clientHeight : w.pendingHeight;
    if ((!g_device && !g_recording) || width <= 0 || height <= 0) return;
    // The recording device stands in for the window's device: its frame follows the window too.
    if (g_recording) g_recording->windowWidth = width, g_recording->windowHeight = height;
    if (g_device) g_device->ResizeFrame(width, height);
    if (g_device && g_windowed) PresentIntoWindow(width, height);
    Graphics_SetBackBufferSize(width, height);
    Graphics_SetScreenSize(width, height);
    GR_D3D_Clear(0xFF000000u, 1.0f, 0, 3);
    RenderStateManager::ApplyAll();
}

void Display_ClearScreen(uint32_t argb) {
    // ARGB to the device's red-first order.
    const uint32_t abgr = (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFF) | ((argb & 0xFF) << 16);
    if (g_device) GR_D3D_Clear(abgr, 1.0f, 0, 3);
}

void Display_ReleaseGraphics() {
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
    g_recording.reset();
    g_egl.reset();
}

void Display_DestroyWindow() {
    // A live wallpaper's timer and pointer go with its window.
    WallpaperWindow_Reset();
    if (g_windowed && g_drawing->close) g_drawing->close();
    g_windowed = false;
    Window_SetBackend(nullptr);
}

const char* Display_WindowKind() { return g_windowKind; }
bool Display_HasDevice() { return g_device != nullptr; }
