#include "runner/host/input_host.h"

#include <cstring>

#include <algorithm>
#include <string>

#include "runner/ds/ds_map.h"
#include "runner/file/file_areas.h"
#include "runner/graphics/view_table.h"
#include "runner/host/async_requests.h"
#include "runner/host/dialogs.h"
#include "runner/host/display_builtins.h"
#include "runner/host/embedded_data.h"
#include "runner/host/high_score.h"
#include "runner/host/save_location.h"
#include "runner/host/shared_runner_block.h"
#include "runner/host/startup.h"
#include "runner/host/system_builtins.h"
#include "runner/host/window.h"
#include "runner/datafile/data_file_header.h"
#include "runner/input/gamepad_backend.h"
#include "runner/input/gestures.h"
#include "runner/input/gamepad_builtins.h"
#include "runner/input/gamepad_device.h"
#include "runner/input/input_recorder.h"
#include "runner/input/joystick_events.h"
#include "runner/input/input_state.h"
#include "runner/input/interaction_builtins.h"
#include "runner/input/null/null_gamepads.h"
#include "runner/input/platform_stubs.h"
#include "runner/input/sdl/sdl_gamepads.h"
#include "runner/input/virtual_keys.h"
#include "runner/instance/bbox.h"
#include "runner/instance/event_dispatch.h"
#include "runner/instance/event_lists.h"
#include "runner/instance/frame_passes.h"
#include "runner/instance/instance.h"
#include "runner/instance/listed_walk.h"
#include "runner/instance/object_type.h"
#include "runner/instance/variables/builtin_variables_init.h"
#include "runner/platform/runner_options.h"
#include "runner/script/memory/memory.h"
#include "runner/script/registry/function_registry.h"

namespace input_host {

constexpr int32_t kAsyncSystemEvent = 75;

bool ReadFile(const char* name, std::vector<uint8_t>* out) {
    size_t size = 0;
    uint8_t* bytes = LoadSave_ReadBundleFile(name, &size);
    if (!bytes) bytes = LoadSave_ReadSaveFile(name, &size);
    if (!bytes) return false;
    out->assign(bytes, bytes + size);
    MemoryManager::Free(bytes);
    return true;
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
bool ReadText(const char* name, std::string* out) {
    size_t size = 0;
    uint8_t* bytes = LoadSave_ReadSaveFile(name, &size);
    if (!bytes) bytes = LoadSave_ReadBundleFile(name, &size);
    if (!bytes) return false;
    out->assign(reinterpret_cast<const char*>(bytes), size);
    MemoryManager::Free(bytes);
    return true;
}

// A mouse device's position in the room; the window's pixels until a view maps them.
// The mouse in the room, through the view under it (the view table the room drawing fills).
int32_t DeviceRoomX(int32_t device) { return Graphics_DeviceMouseX(device); }
int32_t DeviceRoomY(int32_t device) { return Graphics_DeviceMouseY(device); }

constexpr int32_t kGestureEventType = 13;
std::vector<int32_t> g_gestureMaps;

bool GesturesWanted() {
    int32_t total = 0;
    for (int32_t base : {0, kGestureGlobalOffset}) {
        for (int32_t sub = 0; sub <= kGestureRotateEnd; ++sub) {
            int32_t count = 0;
            Object_EventList(kGestureEventType, base + sub, &count);
            total += count;
        }
    }
    return total > 0;
}

void CollectGestureTargets(int32_t subtype, float x, float y, std::vector<int32_t>* ids) {
    const size_t before = ids->size();
    const int64_t limit = EventPass_Begin();
    int32_t count = 0;
    const int32_t* objects = Object_EventList(kGestureEventType, subtype, &count);
    for (int32_t i = 0; i < count; ++i) {
        const CObjectType* type = Object_Find(objects[i]);
        if (!type) continue;
        ForEachListed(type->instances, limit, [&](CInstance* instance) {
            if (!Collision_InstancePoint(instance, x, y, true)) return;
            if (std::find(ids->begin(), ids->begin() + std::ptrdiff_t(before), instance->id) != ids->begin() + std::ptrdiff_t(before))
                return;
            ids->push_back(instance->id);
        });
    }
}

void DispatchGesture(const QueuedGesture& e) {
    const int64_t limit = EventPass_Begin();
    std::vector<const char*> keys;
    std::vector<double> reals;
    for (const auto& [key, value] : e.data) {
        keys.push_back(key.c_str());
        reals.push_back(value);
    }
    const int32_t map = DsMap_CreateFromPairs(int32_t(keys.size()), keys.data(), reals.data(), nullptr);
    g_gestureMaps.push_back(map);
    g_GameVariables.eventDataMap = map;
    for (int32_t id : e.targets) {
        CInstance* instance = id >= 0 ? CInstance::FindById(id) : nullptr;
        if (!instance || instance->IsGone() || instance->creationStamp > limit) continue;
        if (!instance->objectType || !instance->objectType->HasEvent(kGestureEventType, e.subtype)) continue;
        PerformEventGuarded(instance, instance, kGestureEventType, e.subtype);
    }
    int32_t count = 0;
    const int32_t* objects = Object_EventList(kGestureEventType, e.subtype + kGestureGlobalOffset, &count);
    for (int32_t i = 0; i < count; ++i)
        if (const CObjectType* type = Object_Find(objects[i]))
            ForEachListed(type->instances, limit, [&](CInstance* instance) {
                PerformEventGuarded(instance, instance, kGestureEventType, e.subtype + kGestureGlobalOffset);
            });
    g_GameVariables.eventDataMap = -1;
}

void ProcessTouches() {
    if (DataFile_Header().majorVersion <= 1) return;
    // Last frame's event maps go before this frame's are made.
    for (int32_t map : g_gestureMaps) DsMap_Destroy(map);
    g_gestureMaps.clear();
    Gesture_ProcessTouches();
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

// The interaction built-ins' dialogs are the host's, under the caption the input module keeps.
void InputHost_InstallDialogs() {
    g_InteractionServices.question = [](const char* caption, const char* text) { return Dialog_ShowQuestion(caption, text) == 1; };
    g_InteractionServices.messageAsync = [](const char* text) {
        return InputQuery_ShowMessageAsync(Interaction_Caption().c_str(), text);
    };
    g_InteractionServices.questionAsync = [](const char* text) {
        return InputQuery_ShowQuestionAsync(Interaction_Caption().c_str(), text);
    };
    g_InteractionServices.getString = [](const char* caption, const char* prompt, const char* defaultText, std::string* out) {
        return InputQuery_GetString(caption, prompt, defaultText, *out);
    };
    g_InteractionServices.getStringAsync = InputQuery_GetStringAsync;
    g_InteractionServices.getLoginAsync = InputQuery_GetLoginAsync;
    g_InteractionServices.openFileName = [](const char* filter, const char* name, const char* directory, const char* title,
                                            std::string* out) {
        *out = Dialog_GetOpenFileName(filter, name, directory, title);
        return !out->empty();
    };
    g_InteractionServices.saveFileName = [](const char* filter, const char* name, const char* directory, const char* title,
                                            std::string* out) {
        *out = Dialog_GetSaveFileName(filter, name, directory, title);
        return !out->empty();
    };
}

void InputHost_Install() {
    g_WindowInputHooks.keyDown = [](int32_t key, int32_t, bool repeat) { Input_HandleKeyDown(key, repeat); };
    g_WindowInputHooks.keyUp = [](int32_t key, int32_t) { Input_HandleKeyUp(key); };
    g_WindowInputHooks.mouseButton = [](int32_t button, bool down, int32_t x, int32_t y) {
        if (down) Input_HandleMouseDown(button, x, y);
        else Input_HandleMouseUp(button, x, y);
    };
    g_WindowInputHooks.mouseMove = Input_HandleMouseMove;
    g_WindowInputHooks.touch = Input_HandleTouch;
    g_WindowInputHooks.wheel = [](int32_t direction) {
        if (direction > 0) Input_HandleWheelUp();
        else Input_HandleWheelDown();
    };
    g_WindowInputHooks.character = Input_HandleChar;
    // Focus lost or gained: no key or button stays stuck down.
    g_WindowInputHooks.clearInput = [] {
        IO_ClearKeyboard();
        IO_ClearDevice(0);
    };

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

    g_InputServices.updatePads = Gamepads_Update;
    g_SDLGamepadsWindowActive = [] { return Window_State().focus; };
    g_GamepadServices.connectionEvent = PostPadEvent;
    g_GamepadBuiltinServices.standardLoaded = [] {
        const GamepadBackend* backend = Gamepads_Backend();
        return backend && backend->standardLoaded && backend->standardLoaded();
    };
    g_GamepadBuiltinServices.readFile = ReadText;
    g_Registrar_Gamepad = Gamepad_RegisterBuiltins;
    g_FileAreas.keyDown = IO_KeyDown;

    g_PassInput.keyHeld = IO_KeyDown;
    g_PassInput.keyPressed = IO_KeyPressed;
    g_PassInput.keyReleased = IO_KeyReleased;
    g_PassInput.anyKeyFlags = [](bool* pressed, bool* released, bool* held) {
        *pressed = g_IOState.anyPressed != 0;
        *released = g_IOState.anyReleased != 0;
        *held = g_IOState.anyHeld != 0;
    };
    g_PassInput.buttonHeld = [](int32_t b) { return IO_ButtonDown(b, 0); };
    g_PassInput.buttonPressed = [](int32_t b) { return IO_ButtonPressed(b, 0); };
    g_PassInput.buttonReleased = [](int32_t b) { return IO_ButtonReleased(b, 0); };
    g_PassInput.wheelUp = [] { return IO_WheelUp(0); };
    g_PassInput.wheelDown = [] { return IO_WheelDown(0); };
    g_PassInput.mousePosition = [](int32_t* x, int32_t* y) {
        *x = DeviceRoomX(0);
        *y = DeviceRoomY(0);
    };
    g_PassInput.instanceHoldsPoint = [](CInstance* instance, float x, float y) {
        return Collision_InstancePoint(instance, x, y, true);
    };
    g_PassInput.enterLeaveEvents = Run_MouseEnterLeaveEvents;
    g_PassInput.processTouches = ProcessTouches;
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
    g_GestureServices.interested = GesturesWanted;
    g_GestureServices.collectTargets = CollectGestureTargets;
    g_GestureServices.dispatch = DispatchGesture;
    // The window position of each mouse device, which the view table maps into the room.
    g_ViewTableServices.rawMouse = [](int32_t device, int32_t* x, int32_t* y) {
        const bool known = device >= 0 && device < kInputDevices;
        *x = known ? g_IOState.deviceX[device] : 0;
        *y = known ? g_IOState.deviceY[device] : 0;
    };
    g_VariableServices.mouseX = [] { return DeviceRoomX(0); };
    g_VariableServices.mouseY = [] { return DeviceRoomY(0); };

    g_InputRecorderServices.readFile = ReadFile;
    g_InputRecorderServices.writeFile = LoadSave_WriteFile;
    g_InputRecorderServices.playbackStopped = PlaybackStopped;

    InteractionServices& s = g_InteractionServices;
    s.messageBox = [](const char*, const char* text) { OS_MessageBox(text); };
    s.headerMajorVersion = [] { return DataFile_Header().majorVersion; };
    s.registerGestures = Gesture_RegisterBuiltins;
    s.deviceMouseX = DeviceRoomX;
    s.deviceMouseY = DeviceRoomY;
    s.highscoreClear = Score_ClearHighscores;
    s.highscoreAdd = Score_AddHighscore;
    s.highscoreValue = Score_GetHighscoreValue;
    s.highscoreName = Score_GetHighscoreName;
    g_Registrar_Interaction = Interaction_RegisterFunctions;
    if (!g_Registrar_PlatformStubs) g_Registrar_PlatformStubs = Win8_RegisterBuiltins;
}
