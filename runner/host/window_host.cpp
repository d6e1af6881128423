#include "runner/host/window_host.h"

#include <sched.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "runner/datafile/data_file_header.h"
#include "runner/file/file_areas.h"
#include "runner/graphics/device.h"
#include "runner/graphics/device_frame.h"
#include "runner/graphics/draw_builtins.h"
#include "runner/graphics/matrix_store.h"
#include "runner/graphics/png_write.h"
#include "runner/graphics/surface.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/view_2d.h"
#include "runner/graphics/view_table.h"
#include "runner/host/crash_handler.h"
#include "runner/host/host_state.h"
#include "runner/host/main_loop.h"
#include "runner/host/startup.h"
#include "runner/platform/quit_wake.h"
#include "runner/platform/sanitizers.h"
#include "runner/window/window.h"
#include "runner/window/os_queries.h"
#include "runner/window/sdl/sdl_window.h"
#include "runner/window/window_builtins.h"
#include "runner/instance/room_state.h"
#include "runner/instance/variables/builtin_variables_init.h"
#include "runner/room/camera.h"
#include "runner/room/room.h"
#include "runner/room/room_draw.h"
#include "runner/sprite/sprite_draw.h"

namespace window_host_cpp {

// The end after the display's loss takes a tenth of a second or so (the game's end events, its
// save, the console's end); a checker's build runs it several times slower.
constexpr unsigned kLossEndSeconds = RUNNER_SANITIZED() ? 30 : 5;

// "the display :1 went away", the display named as it was opened ("the display went away" where
// its name is not known). Made once, by the first thread told of the loss, without a block of the
// heap: a call ended at the loss may have left the heap's lock held, and the end's bound is armed
// with it.
const char* DisplayLostCause() {
    static SignalText cause;
    static std::atomic<int> made{0};  // 1 while the first thread makes it
    int none = 0;
    if (made.compare_exchange_strong(none, 1)) {
        const char* name = SDLWindow_LostDisplay();
        if (*name) cause.Add("the display ").Add(name).Add(" went away");
        else cause.Add("the display went away");
        made.store(2);
    }
    while (made.load() != 2) sched_yield();
    return cause.text;
}

// What any thread may do at the loss: the quit raised (no pass starts again without a display, and
// no wait outlasts it) and the end bounded (a lock a call ended at the loss left, that the save or
// the end takes, would hold it for ever).
void LossRaised() {
    g_QuitReceived.store(true);
    Crash_BoundTheEnd(kLossEndSeconds, DisplayLostCause(), kExitDisplayLost);
    QuitWake_Raise();
}

bool WhRunningRoomSize(int32_t* width, int32_t* height) {
    const RoomState* room = RunningRoom();
    if (!room) return false;
    *width = room->width;
    *height = room->height;
    return true;
}

bool WhViewVisible(int32_t index) {
    const RoomState* room = RunningRoom();
    if (!room || index < 0 || index >= kRoomSlotCount) return false;
    const RoomViewSlot& view = room->slots.views[index];
    return view.visible && view.surfaceId == -1;
}

bool WhCameraMatrices(int32_t id, float viewProjection[16], float inverse[16]) {
    CCamera* camera = Camera_FindById(id);
    if (!camera) return false;
    if (camera->dirty) camera->RebuildView();
    for (int32_t i = 0; i < 16; ++i) viewProjection[i] = camera->viewProjection[i], inverse[i] = camera->inverseViewProjection[i];
    return true;
}

// Draws through the camera from now on, as the room's views do.
void WhApplyCamera(CCamera* camera) {
    Camera_SetActive(camera);
    camera->Apply();
}

int32_t WhActiveCamera(float rect[5], float view[16], float projection[16]) {
    const CCamera* camera = Camera_GetActive();
    if (!camera) return -1;
    rect[0] = camera->viewX, rect[1] = camera->viewY, rect[2] = camera->viewWidth, rect[3] = camera->viewHeight;
    rect[4] = camera->angle;
    for (int32_t i = 0; i < 16; ++i) view[i] = camera->view[i], projection[i] = camera->projection[i];
    return camera->id;
}

// A rectangle through the internal camera (a plain 2D view when there is none).
void WhShowRect(float x, float y, float width, float height, float angle) {
    CCamera* camera = Camera_GetInternal();
    if (!camera) {
        Graphics_SetView2D(x, y, width, height, angle);
        return;
    }
    camera->viewX = x, camera->viewY = y, camera->viewWidth = width, camera->viewHeight = height;
    camera->angle = angle;
    camera->BuildOrthographicView(x + width / 2, y + height / 2);
    WhApplyCamera(camera);
}

void WhRestoreCamera(int32_t id, const float rect[5], const float* view, const float* projection, bool haveMatrices) {
    CCamera* saved = id >= 0 ? Camera_FindById(id) : nullptr;
    if (saved) {
        if (haveMatrices) saved->SetViewMatrix(view), saved->SetProjMatrix(projection);
        WhApplyCamera(saved);
        if (saved != Camera_GetInternal()) return;
    }
    // No camera saved, or it was destroyed: the rectangle through the internal camera.
    WhShowRect(rect[0], rect[1], rect[2], rect[3], rect[4]);
    CCamera* active = Camera_GetActive();
    if (active && haveMatrices) {
        active->SetViewMatrix(view);
        active->SetProjMatrix(projection);
        WhApplyCamera(active);
    }
}

// A view's own surface, for the room drawing to draw the view into.
}  // namespace window_host_cpp

void WindowHost_Install() {
    using namespace window_host_cpp;
    // Closing the window ends the game; vsync sets the frame loop's presentation interval.
    g_WindowServices.closed = [] {
        g_Running = false;
        g_QuitReceived.store(true);
        Host_SetGameEndCause("its window was closed");
    };
    // The display going away (its server ended, a forwarded display dropped) ends the game as a
    // closed terminal does, saved; the exit code tells a launcher it was not the player's choice.
    g_WindowServices.displayLost = [] {
        g_Running = false;
        Host_SetGameEndCause(DisplayLostCause());
        g_ExitCode = kExitDisplayLost;
        // Nothing draws from here on: the driver may hold what a call ended at the loss left held
        // (its device stays, to go with the process).
        Graphics_SetDevice(nullptr);
        LossRaised();
    };
    g_WindowServices.displayLostElsewhere = LossRaised;
    g_WindowServices.endAtLoss = Runner_EndAtLoss;
    g_WindowServices.vsyncChanged = [](bool on) { g_FrameTiming.vsyncInterval = on ? 1 : 0; };
    g_PngWriteServices.savePath = [](const char* name) { return FileArea_SavePath(name); };
    g_PngWriteServices.writeAtomic = File_WriteAtomic;
    ViewTableServices& v = g_ViewTableServices;
    v.runningRoom = WhRunningRoomSize;
    v.viewVisible = WhViewVisible;
    v.cameraSystem = [] { return DataFile_Header().version2; };
    v.cameraMatrices = WhCameraMatrices;
    v.appSurface = [](int32_t* width, int32_t* height, bool* keepAspect) {
        *width = g_RoomDraw.appSurfaceWidth;
        *height = g_RoomDraw.appSurfaceHeight;
        *keepAspect = g_RoomDraw.keepAspect;
        return g_RoomDraw.appSurfaceInUse;
    };
    v.backBuffer = [](int32_t* width, int32_t* height) {
        *width = Graphics_GetBackBufferWidth();
        *height = Graphics_GetBackBufferHeight();
    };
    v.portScale = [](float* x, float* y) {
        *x = g_RoomDraw.portScaleX;
        *y = g_RoomDraw.portScaleY;
    };
    v.clientSize = [](int32_t* width, int32_t* height) {
        *width = Window_State().clientWidth;
        *height = Window_State().clientHeight;
    };
    SurfaceServices& surfaces = g_SurfaceServices;
    surfaces.cameraSystem = [] { return DataFile_Header().version2; };
    surfaces.activeCamera = WhActiveCamera;
    surfaces.showRect = WhShowRect;
    surfaces.restoreCamera = WhRestoreCamera;
    surfaces.getCullSkip = [] { return g_CullingOff; };
    surfaces.setCullSkip = [](bool skip) { g_CullingOff = skip; };
    surfaces.drawingGui = [] { return g_RoomDraw.drawingGui; };
    surfaces.restoreGuiDrawState = Gui_RestoreDrawState;
    // The room drawing's views: into their own surfaces, and into the view table that maps the
    // mouse; draw_getpixel reads a room point where the current view put it.
    ViewTable_Init();
    g_DrawBuiltinServices.roomToWindow = [](float x, float y, int32_t* px, int32_t* py) {
        View_RoomToWindow(g_RoomDraw.viewCurrent, x, y, px, py);
    };
    WindowBuiltins_Provide();
    // Surfaces do not outlive their device's objects (nor a resized back buffer, nor the graphics'
    // release: the frame and start-up free them there): scripts see surface_exists false and make
    // them again.
    g_DeviceRebuildHooks.surfacesReleased = Surface_FreeAll;
    WindowHost_InstallOsQueries();
}

void WindowHost_InstallOsQueries() {
    // What the system tells: DPI from SDL, the network from the interfaces, URLs through
    // xdg-open (the URL one argument, no shell), the locale from the environment.
    OsQueryServices& os = g_OsQueryServices;
    os.dpiX = OS_SystemDpiX;
    os.dpiY = OS_SystemDpiY;
    os.networkConnected = OS_SystemNetworkConnected;
    os.openUrl = OS_SystemOpenUrl;
    os.environment = [](const char* name) -> const char* { return std::getenv(name); };
}
