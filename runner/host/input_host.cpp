#include "runner/host/input_host.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "runner/datafile/data_file_header.h"
#include "runner/debugger/debug_link.h"
#include "runner/ds/ds_map.h"
#include "runner/file/file_areas.h"
#include "runner/graphics/view_table.h"
#include "runner/net/async_requests.h"
#include "runner/window/dialogs.h"
#include "runner/graphics/embedded_data.h"
#include "runner/graphics/font/text.h"
#include "runner/graphics/graphics_depth.h"
#include "runner/graphics/matrix.h"
#include "runner/graphics/matrix_store.h"
#include "runner/graphics/render_state_manager.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/host/graphics_view.h"
#include "runner/platform/timing.h"
#include "runner/window/os_queries.h"
#include "runner/window/window_geometry.h"
#include "runner/file/high_score.h"
#include "runner/file/save_location.h"
#include "runner/window/display_builtins.h"
#include "runner/window/shared_runner_block.h"
#include "runner/host/startup.h"
#include "runner/host/system_builtins.h"
#include "runner/input/gamepad_backend.h"
#include "runner/input/gamepad_builtins.h"
#include "runner/input/gamepad_device.h"
#include "runner/input/gestures.h"
#include "runner/input/input_recorder.h"
#include "runner/input/input_state.h"
#include "runner/input/interaction_builtins.h"
#include "runner/input/joystick_events.h"
#include "runner/input/null/null_gamepads.h"
#include "runner/input/platform_stubs.h"
#include "runner/input/sdl/sdl_gamepads.h"
#include "runner/input/virtual_keys.h"
#include "runner/instance/event_dispatch.h"
#include "runner/instance/event_lists.h"
#include "runner/instance/frame_passes.h"
#include "runner/instance/gesture_events.h"
#include "runner/platform/runner_options.h"
#include "runner/script/error/console.h"
#include "runner/script/memory/memory.h"
#include "runner/window/window.h"

namespace input_host {

constexpr int32_t kAsyncSystemEvent = 75;

// Reads the file at `path` whole unless it holds more than `limit` bytes: a name whose own bound
// is larger (File_SizeBound) is held to the limit here, before a byte of it is read, and said as
// a damaged file of `kind`. Read into the caller's vector alone: no second copy.
bool ReadBounded(const std::string& path, size_t limit, const char* kind, std::vector<uint8_t>* out) {
    out->clear();
    if (path.empty()) return false;
    struct stat info;
    if (File_SizeBound(path, true) > limit && ::stat(path.c_str(), &info) == 0 && uint64_t(info.st_size) > limit) {
        DebugConsole.Output("%s is %llu bytes, more than the %zu a %s can need: it is taken as a damaged %s\n", path.c_str(),
                            static_cast<unsigned long long>(info.st_size), limit, kind, kind);
        return false;
    }
    return File_ReadWhole(path, *out);
}

// The bundle first, then the save area.
bool ReadFile(const char* name, size_t limit, std::vector<uint8_t>* out) {
    std::string path;
    LoadSave_BundlePath(path, name);
    if (ReadBounded(path, limit, "recording", out)) return true;
    LoadSave_SavePath(path, name);
    return ReadBounded(path, limit, "recording", out);
}

void PlaybackStopped() {
    const char* keys[] = {"type"};
    const char* texts[] = {"ReplayPlaybackStopped"};
    const double reals[] = {0};
    Async_PostMapEvent(DsMap_CreateFromPairs(1, keys, reals, texts), kAsyncSystemEvent);
}

void PostPadEvent(bool discovered, int32_t slot) {
    const char* keys[] = {"event_type", "pad_index"};
    const char* texts[] = {discovered ? "gamepad discovered" : "gamepad lost", nullptr};
    const double reals[] = {0, double(slot)};
    Async_PostMapEvent(DsMap_CreateFromPairs(2, keys, reals, texts), kAsyncSystemEvent);
}

// Save area first, then the bundle.
bool ReadText(const char* name, size_t limit, std::string* out) {
    std::vector<uint8_t> bytes;
    std::string path;
    LoadSave_SavePath(path, name);
    if (!ReadBounded(path, limit, "controller mapping file", &bytes)) {
        LoadSave_BundlePath(path, name);
        if (!ReadBounded(path, limit, "controller mapping file", &bytes)) return false;
    }
    out->assign(bytes.begin(), bytes.end());
    return true;
}

// A visible virtual key: a white opaque rectangle in window pixels at depth 0.5, drawn over the
// frame under a projection of the window alone; the matrices, the depth and the render states
// the frame left are put back afterwards.
void DrawVirtualKey(float x1, float y1, float x2, float y2) {
    const int32_t W = Window_State().clientWidth, H = Window_State().clientHeight;
    if (W <= 0 || H <= 0 || !Graphics_Device()) return;
    float saved[3][16];
    const int32_t kinds[3] = {kMatrixWorld, kMatrixView, kMatrixProjection};
    for (int i = 0; i < 3; ++i) Graphics_GetMatrix(kinds[i], saved[i]);
    const float depth = GR_GetDepth();
    RenderStateManager::PushState();
    RenderStateManager::SetRenderState(1, 0);  // no depth test: the keys lie over everything
    const GRMatrix identity = Matrix_Identity();
    Graphics_SetMatrix(kMatrixWorld, identity.data());
    GR_SetViewProjection(0, 0, float(W), float(H), 0);
    constexpr float z = 0.5f;
    constexpr uint32_t white = 0xFFFFFFFFu;
    if (auto* v = static_cast<VertexColour*>(VertexBuilder_AllocVerts(kPrimTriangleList, nullptr, kFormatColour, 6))) {
        v[0] = {x1, y1, z, white}, v[1] = {x2, y1, z, white}, v[2] = {x2, y2, z, white};
        v[3] = {x2, y2, z, white}, v[4] = {x1, y2, z, white}, v[5] = {x1, y1, z, white};
    }
    VertexBuilder_Flush();
    RenderStateManager::PopState(false);
    for (int i = 0; i < 3; ++i) Graphics_SetMatrix(kinds[i], saved[i]);
    GR_SetDepth(depth);
}

// Window size, the GUI size display_set_gui_size gave (0: the window's) and where the
// application surface's letterbox starts.
void VirtualKeyArea(int32_t* windowW, int32_t* windowH, int32_t* guiW, int32_t* guiH, int32_t* left, int32_t* top) {
    *windowW = Window_State().clientWidth;
    *windowH = Window_State().clientHeight;
    *guiW = g_GuiSettings.width > 0 ? g_GuiSettings.width : 0;
    *guiH = g_GuiSettings.height > 0 ? g_GuiSettings.height : 0;
    float rect[4] = {0, 0, 0, 0};
    if (g_DisplayServices.surfaceRect) g_DisplayServices.surfaceRect(rect);
    *left = int32_t(rect[0]);
    *top = int32_t(rect[1]);
}

void WindowToRoom(int32_t view, float x, float y, float* rx, float* ry) {
    int32_t ix = 0, iy = 0;
    if (view >= 0) View_WindowToRoom(view, int32_t(x), int32_t(y), &ix, &iy);
    else Graphics_WindowToRoom(int32_t(x), int32_t(y), &ix, &iy);
    *rx = float(ix), *ry = float(iy);
}

}  // namespace input_host

using namespace input_host;

// The system family's rows that work on the input module: the virtual keys (its handles are
// index + 1), the raw mouse and input recording.
void InputHost_InstallSystemRows() {
    g_VirtualKeyBuiltins.add = [](float x, float y, float w, float h, int32_t key) {
        const int32_t handle = VirtualKeys_Add(int32_t(x), int32_t(y), int32_t(w), int32_t(h), key);
        return handle < 0 ? -1 : handle - 1;
    };
    g_VirtualKeyBuiltins.remove = VirtualKeys_Delete;
    g_VirtualKeyBuiltins.setShown = [](int32_t index, bool shown) {
        VirtualKey* table = VirtualKeys_Table();
        if (!table || index >= VirtualKeys_Count() || !(table[index].flags & kVirtualKeyInUse)) return;
        table[index].flags = int16_t(shown ? table[index].flags | kVirtualKeyVisible : table[index].flags & ~kVirtualKeyVisible);
    };
    // The raw-mouse rows take devices 0 to 10; the state holds kInputDevices of them.
    g_DisplayServices.rawMouseX = [](int32_t device) { return device < kInputDevices ? g_IOState.deviceX[device] : 0; };
    g_DisplayServices.rawMouseY = [](int32_t device) { return device < kInputDevices ? g_IOState.deviceY[device] : 0; };
    // A refused playback file still starts playback, which then ends at its first frame.
    g_SystemServices.recordStart = InputRecord_Start;
    g_SystemServices.recordSave = InputRecord_Save;
    g_SystemServices.playbackLoad = [](const char* file) {
        InputPlayback_Load(file);
        return true;
    };
    g_SystemServices.playbackStart = InputPlayback_Start;
}

// The interaction built-ins' dialogs are the host's, under the caption the input module keeps. A
// modal one blocks the main thread: a connected debugger is told and served meanwhile.
void InputHost_InstallDialogs() {
    g_InteractionServices.question = [](const char* caption, const char* text) {
        DebugModalDialog modal;
        return Dialog_ShowQuestion(caption, text) == 1;
    };
    g_InteractionServices.messageAsync = [](const char* text) {
        return InputQuery_ShowMessageAsync(Interaction_Caption().c_str(), text);
    };
    g_InteractionServices.questionAsync = [](const char* text) {
        return InputQuery_ShowQuestionAsync(Interaction_Caption().c_str(), text);
    };
    g_InteractionServices.getString = [](const char* caption, const char* prompt, const char* defaultText, std::string* out) {
        DebugModalDialog modal;
        return InputQuery_GetString(caption, prompt, defaultText, *out);
    };
    g_InteractionServices.getStringAsync = InputQuery_GetStringAsync;
    g_InteractionServices.getLoginAsync = InputQuery_GetLoginAsync;
    g_InteractionServices.openFileName = [](const char* filter, const char* name, const char* directory, const char* title,
                                            std::string* out) {
        DebugModalDialog modal;
        *out = Dialog_GetOpenFileName(filter, name, directory, title);
        return !out->empty();
    };
    g_InteractionServices.saveFileName = [](const char* filter, const char* name, const char* directory, const char* title,
                                            std::string* out) {
        DebugModalDialog modal;
        *out = Dialog_GetSaveFileName(filter, name, directory, title);
        return !out->empty();
    };
}

void InputHost_Install() {
    InputHost_InstallSystemRows();
    InputHost_InstallDialogs();

    g_InputServices.systemKeyDown = Window_KeyHeld;
    g_InputServices.clientSize = [](int32_t* w, int32_t* h) {
        *w = Window_State().clientWidth;
        *h = Window_State().clientHeight;
    };
    g_InputServices.cursorScreenPosition = [](int32_t* x, int32_t* y) {
        *x = Window_State().mouseX;
        *y = Window_State().mouseY;
    };
    g_InputServices.drainMessages = Window_ProcessMessages;
    // The mouse lock moves the pointer back to the client centre every frame.
    g_InputServices.mouseSet = Window_MouseSet;

    g_SDLGamepadsWindowActive = [] { return Window_State().focus; };
    g_GamepadServices.connectionEvent = PostPadEvent;
    g_GamepadBuiltinServices.standardLoaded = [] {
        const GamepadBackend* backend = Gamepads_Backend();
        return backend && backend->standardLoaded && backend->standardLoaded();
    };
    g_GamepadBuiltinServices.readFile = ReadText;
    g_Registrar_Gamepad = Gamepad_RegisterBuiltins;
    g_FileAreas.keyDown = IO_KeyDown;

    g_PassWindow.visible = [] { return Window_State().visible; };
    g_JoystickEventServices.interested = [] {
        int32_t total = 0;
        for (int32_t sub : {16, 17, 18, 19, 21, 22, 23, 24, 25, 26, 27, 28, 31, 32, 33, 34, 36, 37, 38, 39, 40, 41, 42, 43}) {
            int32_t count = 0;
            Object_EventList(EVENT_MOUSE, sub, &count);
            total += count;
        }
        return total > 0;
    };
    g_JoystickEventServices.event = Run_MouseEventAll;
    g_GestureServices.interested = GestureEvents_Wanted;
    g_GestureServices.collectTargets = GestureEvents_CollectTargets;
    g_GestureServices.dispatch = GestureEvents_Dispatch;
    g_GestureServices.now = Timing_Time;
    g_GestureServices.dpi = [](float* x, float* y) {
        *x = float(Display_GetDpiX());
        *y = float(Display_GetDpiY());
    };
    // Room positions through the view a one-finger gesture started over (else the topmost visible
    // view holding the point); GUI positions through the window-to-GUI transform, as virtual keys
    // take them.
    g_GestureServices.windowToRoom = WindowToRoom;
    g_GestureServices.viewAt = [](float x, float y) { return Graphics_ViewAtWindowPoint(int32_t(x), int32_t(y)); };
    g_GestureServices.windowToGui = AppSurface_WindowToGame;
    g_VirtualKeyServices.windowToGui = AppSurface_WindowToGame;
    g_VirtualKeyServices.drawRectangle = DrawVirtualKey;
    g_VirtualKeyServices.drawArea = VirtualKeyArea;
    // The window position of each mouse device, which the view table maps into the room.
    g_ViewTableServices.rawMouse = [](int32_t device, int32_t* x, int32_t* y) {
        const bool known = device >= 0 && device < kInputDevices;
        *x = known ? g_IOState.deviceX[device] : 0;
        *y = known ? g_IOState.deviceY[device] : 0;
    };

    g_InputRecorderServices.readFile = ReadFile;
    g_InputRecorderServices.writeFile = LoadSave_WriteFile;
    g_InputRecorderServices.playbackStopped = PlaybackStopped;

    InteractionServices& s = g_InteractionServices;
    s.messageBox = [](const char*, const char* text) {
        DebugModalDialog modal;
        OS_MessageBox(text);
    };
    s.headerMajorVersion = [] { return DataFile_Header().majorVersion; };
    s.registerGestures = Gesture_RegisterBuiltins;
    s.deviceMouseX = Graphics_DeviceMouseX;
    s.deviceMouseY = Graphics_DeviceMouseY;
    s.highscoreClear = Score_ClearHighscores;
    s.highscoreAdd = Score_AddHighscore;
    s.highscoreValue = Score_GetHighscoreValue;
    s.highscoreName = Score_GetHighscoreName;
    // draw_highscore: the current font, colour and alignment, no wrapping.
    s.drawText = [](float x, float y, const char* text) { Text_Draw(x, y, text, -1, -1); };
    s.textWidth = [](const char* text) { return float(Text_GetWidth(text, -1)); };
    // A path the user chose in a file dialog may be read (open) or written (save) as it is.
    s.allowPath = [](const char* path, bool save) {
        FileAccessList_Add(save ? g_FileAccessWriteList : g_FileAccessReadList, path, false);
    };
    s.numLockOn = Window_NumLockOn;
    g_Registrar_Interaction = Interaction_RegisterFunctions;
    if (!g_Registrar_PlatformStubs) g_Registrar_PlatformStubs = Win8_RegisterBuiltins;
}
