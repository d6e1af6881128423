/*
 * Connects SDL's controllers and joysticks to the runner's pads. Each Update drops detached
 * devices, opens new ones and copies the readings into their pads. A game controller takes a
 * standard slot while one is free; other devices borrow a pad from the pool if Start allowed it.
 * g_open, keyed by SDL's instance id, ties each open device to its pad from OpenNew until Close.
 * Start must run before Update does anything, and Stop undoes it.
 */
#include "runner/input/sdl/sdl_gamepads.h"

#include <SDL.h>

#include <algorithm>
#include <map>
#include <vector>

#include "runner/input/gamepad_device.h"
#include "runner/input/gamepad_mapping.h"
#include "runner/script/error/console.h"

// With no hook set the window counts as active. Only standard pads heed it; pool pads are read
// either way.
bool (*g_SDLGamepadsWindowActive)() = nullptr;

namespace sdl_gamepads_cpp {

// A device that fails to open is tried this many times, once a frame, then left alone until it
// is plugged in again (a new instance): a broken device never stalls the frame loop.
constexpr int32_t kOpenAttempts = 3;

// One open device and the pad it feeds. A non-null controller marks a standard slot and owns the
// joystick handle beside it; otherwise the entry holds the joystick itself and a pad that must go
// back to the pool.
struct Opened {
    SDL_GameController* controller = nullptr;  // standard slot
    SDL_Joystick* joystick = nullptr;          // pool pad (or the controller's joystick)
    GamepadDevice* pad = nullptr;
    int32_t slot = -1;
    // Set after the first reading of a pool pad, which is reported connected only then.
    bool polled = false;
};

bool g_started = false;
bool g_other = true;
std::map<SDL_JoystickID, Opened> g_open;
// Failed opens by instance id, kept until Stop.
std::map<SDL_JoystickID, int32_t> g_failures;

// Maps -32768 to -1 and 32767 to 1; a raw 0 comes out as about 0.000015, not exactly 0.
float Stick(Sint16 v) { return float(((double(v) + 32768.0) / 65535.0 - 0.5) * 2.0); }

// Returns the lowest slot no open controller holds, or -1 when all are taken. Pool pads are passed
// over, as they have no controller.
int32_t FreeStandardSlot() {
    for (int32_t slot = 0; slot < kStandardPadSlots; ++slot) {
        bool used = false;
        for (const auto& [id, o] : g_open) used = used || (o.controller && o.slot == slot);
        if (!used) return slot;
    }
    return -1;
}

void OpenNew() {
    const int32_t count = SDL_NumJoysticks();
    for (int32_t i = 0; i < count; ++i) {
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        // The index i shifts as devices come and go, so the instance id decides whether a device
        // is already open or given up.
        if (id < 0 || g_open.count(id) || g_failures[id] >= kOpenAttempts) continue;
        Opened o;
        // A controller that finds no free standard slot is treated like any other joystick.
        const int32_t slot = SDL_IsGameController(i) ? FreeStandardSlot() : -1;
        if (slot >= 0) {
            o.controller = SDL_GameControllerOpen(i);
            o.joystick = o.controller ? SDL_GameControllerGetJoystick(o.controller) : nullptr;
            o.slot = slot;
            o.pad = Gamepad_Get(slot);
        } else if (g_other) {
            o.joystick = SDL_JoystickOpen(i);
            o.pad = o.joystick ? GamepadPool_Pop() : nullptr;
            o.slot = Gamepad_SlotOf(o.pad);
            if (o.pad) {
                const SDL_JoystickGUID guid = SDL_JoystickGetGUID(o.joystick);
                o.pad->SetGUID(guid.data);
                const char* name = SDL_JoystickName(o.joystick);
                o.pad->SetDescription(o.pad->Mapping() ? o.pad->Mapping()->name.c_str() : name ? name : "");
            }
        } else {
            // Not counted as a failure, so a controller left out here is tried again each frame
            // and can take a slot that falls free.
            continue;
        }
        if (!o.joystick) {
            ++g_failures[id];
            DebugConsole.Output("Unable to open gamepad %d: %s\n", i, SDL_GetError());
            continue;
        }
        if (o.controller && o.pad) {
            o.pad->SetDescription(SDL_GameControllerName(o.controller));
            o.pad->SetConnected(true);
        }
        // Stored even if the pool had no pad left: Update then skips the entry, and the device is
        // not opened anew each frame.
        g_open[id] = o;
    }
}

void Close(Opened& o) {
    // The pad is cleared and reported disconnected before it returns to the pool, so its next user
    // does not inherit that state. Standard pads stay in their slots.
    if (o.pad) {
        o.pad->SetDescription("");
        o.pad->SetConnected(false);
        if (!o.controller) GamepadPool_Push(o.pad);
    }
    // Closing the controller also releases its joystick, so only one of the two may be closed.
    if (o.controller) SDL_GameControllerClose(o.controller);
    else if (o.joystick) SDL_JoystickClose(o.joystick);
}

void ReadStandard(Opened& o, bool active) {
    // Without the window's focus the pad keeps its last state, and the rumble is not renewed.
    if (!active) return;
    SDL_GameController* c = o.controller;
    // The button word's bit order: d-pad up, down, left, right, start, back, sticks, shoulders,
    // two trigger places, then a, b, x, y.
    constexpr SDL_GameControllerButton kOrder[16] = {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN,
        SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_START,
        SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_BUTTON_LEFTSTICK, SDL_CONTROLLER_BUTTON_RIGHTSTICK,
        SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_INVALID,
        SDL_CONTROLLER_BUTTON_INVALID, SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X,
        SDL_CONTROLLER_BUTTON_Y};
    float buttons[16] = {};
    for (int32_t j = 0; j < 16; ++j)
        if (kOrder[j] != SDL_CONTROLLER_BUTTON_INVALID) buttons[j] = SDL_GameControllerGetButton(c, kOrder[j]) ? 1.0f : 0.0f;
    // Triggers are axes in SDL and fill the two places left out above: a raw 16384 gives about
    // 0.5.
    buttons[10] = float(std::max<Sint16>(0, SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT))) / 32767.0f;
    buttons[11] = float(std::max<Sint16>(0, SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT))) / 32767.0f;
    // Sticks read up as positive, as the standard controllers report them.
    auto up = [](Sint16 v) { return Sint16(v == -32768 ? 32767 : -v); };
    // A stick pushed fully up reads -32768, whose negation does not fit Sint16; it becomes 32767
    // and so 1.0.
    const float axes[4] = {Stick(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX)),
                           Stick(up(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY))),
                           Stick(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTX)),
                           Stick(up(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTY)))};
    o.pad->Update(buttons, axes);
    // Each rumble lasts 100 ms and is renewed every frame, so it dies out soon after the updates
    // stop.
    SDL_GameControllerRumble(c, Uint16(o.pad->vibrationLeft * 65535.0f), Uint16(o.pad->vibrationRight * 65535.0f), 100);
}

void ReadPool(Opened& o) {
    SDL_Joystick* j = o.joystick;
    // SDL reports an error as a negative count, which would become a huge vector size.
    const int32_t nb = std::max(0, SDL_JoystickNumButtons(j)), na = std::max(0, SDL_JoystickNumAxes(j)),
                  nh = std::max(0, SDL_JoystickNumHats(j));
    std::vector<float> buttons(static_cast<size_t>(nb)), axes(static_cast<size_t>(na));
    std::vector<int32_t> hats(static_cast<size_t>(nh));
    for (int32_t i = 0; i < nb; ++i) buttons[size_t(i)] = SDL_JoystickGetButton(j, i) ? 1.0f : 0.0f;
    // -32768 / 32767 falls just below -1, hence the clamp.
    for (int32_t i = 0; i < na; ++i) axes[size_t(i)] = std::max(-1.0f, float(SDL_JoystickGetAxis(j, i)) / 32767.0f);
    // SDL's hat bits are ours: 1 up, 2 right, 4 down, 8 left.
    for (int32_t i = 0; i < nh; ++i) hats[size_t(i)] = SDL_JoystickGetHat(j, i) & 15;
    GamepadPool_Apply(o.pad, axes.data(), na, buttons.data(), nb, hats.data(), nh);
    // Connecting after the first reading means the pad already holds real values when the change
    // is reported.
    if (!o.polled) {
        o.polled = true;
        o.pad->SetConnected(true);
    }
}

// The pool is created even if SDL fails to start, so Stop can always destroy it; Update then does
// nothing.
void Start(bool other) {
    g_other = other;
    GamepadPool_Create(other);
    g_started = SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) == 0;
    if (!g_started) DebugConsole.Output("Gamepads unavailable: %s\n", SDL_GetError());
}

void Update() {
    if (!g_started) return;
    SDL_GameControllerUpdate();
    // Detached devices go first, so their slots and pool pads are free for OpenNew in the same
    // frame.
    for (auto it = g_open.begin(); it != g_open.end();) {
        const bool attached = it->second.controller ? SDL_GameControllerGetAttached(it->second.controller)
                                                    : SDL_JoystickGetAttached(it->second.joystick);
        if (attached) {
            ++it;
            continue;
        }
        Close(it->second);
        it = g_open.erase(it);
    }
    OpenNew();
    const bool active = !g_SDLGamepadsWindowActive || g_SDLGamepadsWindowActive();
    for (auto& [id, o] : g_open) {
        if (!o.pad) continue;
        if (o.controller) ReadStandard(o, active);
        else ReadPool(o);
    }
}

// Devices are closed while SDL and the pool still exist, since Close uses both. The subsystems are
// quit only if Start got them running.
void Stop() {
    for (auto& [id, o] : g_open) Close(o);
    g_open.clear();
    g_failures.clear();
    if (g_started) SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
    g_started = false;
    GamepadPool_Destroy();
}

const GamepadBackend kBackend{
    .name = "sdl",
    .standardLoaded = [] { return g_started; },
    .start = Start,
    .update = Update,
    .stop = Stop,
};

}  // namespace sdl_gamepads_cpp

const GamepadBackend* SDLGamepads_Backend() { return &sdl_gamepads_cpp::kBackend; }
