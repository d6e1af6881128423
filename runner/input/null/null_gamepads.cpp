#include "runner/input/null/null_gamepads.h"

#include <vector>

#include "runner/input/gamepad_device.h"

namespace null_gamepads_cpp {

std::vector<PadEvent> g_queue;

void Update() {
    // Every connected pad gets one update a frame, so edges last one frame.
    const size_t pads = size_t(Gamepad_Count());
    std::vector<std::vector<float>> buttons(pads), axes(pads);
    std::vector<std::vector<int32_t>> hats(pads);
    for (int32_t i = 0; i < Gamepad_Count(); ++i) {
        if (GamepadDevice* pad = Gamepad_Get(i)) {
            buttons[size_t(i)] = pad->buttons;
            axes[size_t(i)] = pad->axes;
            hats[size_t(i)] = pad->hats;
        }
    }
    for (const PadEvent& e : g_queue) {
        GamepadDevice* pad = Gamepad_Get(e.slot);
        if (!pad) continue;
        const size_t s = size_t(e.slot);
        switch (e.kind) {
            case PadEventKind::kConnect:
                pad->SetDescription(e.description);
                pad->SetConnected(true);
                break;
            case PadEventKind::kDisconnect:
                pad->SetDescription("");
                pad->SetConnected(false);
                buttons[s] = pad->buttons;
                axes[s] = pad->axes;
                hats[s] = pad->hats;
                break;
            case PadEventKind::kButton:
                if (e.index >= 0 && size_t(e.index) < buttons[s].size()) buttons[s][size_t(e.index)] = e.value;
                break;
            case PadEventKind::kAxis:
                if (e.index >= 0 && size_t(e.index) < axes[s].size()) axes[s][size_t(e.index)] = e.value;
                break;
            case PadEventKind::kHat:
                if (e.index >= 0 && size_t(e.index) >= hats[s].size()) {
                    pad->Resize(int32_t(pad->buttons.size()), int32_t(pad->axes.size()), e.index + 1);
                    hats[s].resize(size_t(e.index) + 1, 0);
                }
                if (e.index >= 0) hats[s][size_t(e.index)] = int32_t(e.value);
                break;
        }
    }
    g_queue.clear();
    for (int32_t i = 0; i < Gamepad_Count(); ++i) {
        GamepadDevice* pad = Gamepad_Get(i);
        if (pad && pad->connected) pad->UpdateWithHats(buttons[size_t(i)].data(), axes[size_t(i)].data(), hats[size_t(i)].data());
    }
}

const GamepadBackend kBackend{
    .name = "null",
    .standardLoaded = [] { return true; },
    .start = GamepadPool_Create,
    .update = Update,
    .stop = [] {
        g_queue.clear();
        GamepadPool_Destroy();
    },
};

}  // namespace null_gamepads_cpp

using namespace null_gamepads_cpp;

const GamepadBackend* NullGamepads_Backend() { return &kBackend; }
void NullGamepads_Post(const PadEvent& event) { g_queue.push_back(event); }
