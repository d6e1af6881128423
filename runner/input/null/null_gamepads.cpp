#include "runner/input/null/null_gamepads.h"

#include <cstdlib>
#include <vector>

#include "runner/input/gamepad_device.h"
#include "runner/platform/frame_script.h"
#include "runner/platform/number_text.h"

namespace null_gamepads_cpp {

std::vector<PadEvent> g_queue;
// The loaded pad script; its frames are the updates run since the back end started.
FrameScriptPlayer<PadEvent> g_script;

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
    // The events posted, then the script's of this frame, applied where they stand: a frame of a
    // million scripted events is not copied into the queue first.
    const auto apply = [&](const PadEvent& e) {
        GamepadDevice* pad = Gamepad_Get(e.slot);
        if (!pad) return;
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
    };
    for (const PadEvent& e : g_queue) apply(e);
    g_queue.clear();
    g_script.PlayFrame(apply);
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
        g_script.Load({});
        g_script.RestartFrames();
        GamepadPool_Destroy();
    },
    .scripted = true,
};

}  // namespace null_gamepads_cpp

using namespace null_gamepads_cpp;

const GamepadBackend* NullGamepads_Backend() { return &kBackend; }
void NullGamepads_Post(const PadEvent& event) { g_queue.push_back(event); }

bool NullGamepads_LoadScript(const std::string& text, std::string* error) {
    std::vector<FrameScriptPlayer<PadEvent>::Due> script;
    const auto make = [](const FrameScriptLine& line, PadEvent* e) -> const char* {
        const std::vector<std::string>& w = line.words;
        int64_t slot = 0, index = 0;
        if (w.size() < 2 || !FrameScript_Number(w[1], 0, 63, &slot)) return "no pad slot from 0 to 63";
        *e = PadEvent{PadEventKind::kConnect, int32_t(slot)};
        if (w[0] == "connect" || w[0] == "disconnect") {
            if (w.size() != 2) return "connect and disconnect take a slot alone";
            e->kind = w[0] == "connect" ? PadEventKind::kConnect : PadEventKind::kDisconnect;
            e->description = "scripted pad";
        } else if (w[0] == "button" || w[0] == "axis") {
            if (w.size() != 4 || !FrameScript_Number(w[2], 0, 255, &index))
                return "button and axis take a slot, an index from 0 to 255 and a value";
            char* end = nullptr;
            const float value = NumberText_ToFloat(w[3].c_str(), &end);
            if (*end != '\0' || !(value >= -1.0f && value <= 1.0f)) return "the value is not a number from -1 to 1";
            e->kind = w[0] == "button" ? PadEventKind::kButton : PadEventKind::kAxis;
            e->index = int32_t(index);
            e->value = value;
        } else {
            return "the event is not connect, disconnect, button or axis";
        }
        return nullptr;
    };
    if (!FrameScript_Load<PadEvent>(text, "pad script", make, &script, error)) return false;
    g_script.Load(std::move(script));
    return true;
}
