// The pads' back ends: SDL2's game-controller interface stands in for the standard controllers
// (slots 0..3: 16 buttons, 4 axes) and its joystick interface for every other controller (the
// pool of eight pads in slots 4..11, read through the mapping database). The null back end
// applies a scripted queue of pad events instead.
#pragma once

#include <cstdint>

struct GamepadBackend {
    const char* name;
    bool (*standardLoaded)() = nullptr;
    // Makes the pads and the pad array (count 12, or 4 without the other controllers).
    void (*start)(bool otherControllers) = nullptr;
    // Once a frame from IO_Update.
    void (*update)() = nullptr;
    void (*stop)() = nullptr;
    // Its pads come from a script, not a device: they go on updating while a state file plays
    // back the keys and mouse (device pads stay still then, as the recording holds none).
    bool scripted = false;
};

void Gamepads_SetBackend(const GamepadBackend* backend);
const GamepadBackend* Gamepads_Backend();
void Gamepads_Start(bool otherControllers);
void Gamepads_Update();
void Gamepads_Stop();

// The shared pieces of the back ends: the standard-controller pads and the pool with its free
// stack (handed out P0, P1, ...; a returned pad is the next handed out).
void GamepadPool_Create(bool otherControllers);
void GamepadPool_Destroy();
class GamepadDevice;
GamepadDevice* GamepadPool_Pop();
void GamepadPool_Push(GamepadDevice* pad);
// Raw values of a pool pad through its mapping into the standard layout, or in raw order
// without one; the pad is resized to fit.
void GamepadPool_Apply(GamepadDevice* pad, const float* axes, int32_t axisCount, const float* buttons,
                       int32_t buttonCount, const int32_t* hats, int32_t hatCount);
