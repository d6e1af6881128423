#include "runner/input/null/null_gamepads.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "runner/input/gamepad_device.h"
#include "runner/platform/frame_script.h"
#include "runner/platform/number_text.h"
#include "runner/script/error/console.h"

namespace null_gamepads_cpp {

std::vector<PadEvent> g_queue;
// The loaded pad script; its frames are the updates run since the back end started.
FrameScriptPlayer<PadEvent> g_script;
// Whether the connections that came to nothing within a frame have been said (once a script).
bool g_saidFlapping = false;

void Update() {
    // Every connected pad gets one update a frame, so edges last one frame.
    const size_t pads = size_t(Gamepad_Count());
    std::vector<std::vector<float>> buttons(pads), axes(pads);
    std::vector<std::vector<int32_t>> hats(pads);
    // A pad's connection is the one the frame's events leave it in, as a device looked at once a
    // frame shows it: the game is told of a change once, however often one frame's events connect
    // and lose the pad (each telling made the game print its lines). -1: no such event.
    std::vector<int8_t> connected(pads, -1);
    std::vector<int64_t> changes(pads, 0);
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
            case PadEventKind::kDisconnect: {
                const bool on = e.kind == PadEventKind::kConnect;
                if (on != (connected[s] < 0 ? pad->connected : connected[s] == 1)) ++changes[s];
                connected[s] = on ? 1 : 0;
                pad->SetDescription(on ? e.description : "");
                if (!on) {
                    std::fill(buttons[s].begin(), buttons[s].end(), 0.0f);
                    std::fill(axes[s].begin(), axes[s].end(), 0.0f);
                    std::fill(hats[s].begin(), hats[s].end(), 0);
                }
                break;
            }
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
    for (size_t s = 0; s < pads; ++s) {
        GamepadDevice* pad = Gamepad_Get(int32_t(s));
        if (!pad || connected[s] < 0) continue;
        const bool on = connected[s] == 1, changed = on != pad->connected;
        if (changed) pad->SetConnected(on);
        if (changes[s] > (changed ? 1 : 0) && !g_saidFlapping) {
            DebugConsole.Output("scripted pad events: pad %d changed its connection %lld times in one frame: the game is "
                                "told only of the state a frame ends in\n",
                                int(s), static_cast<long long>(changes[s]));
            g_saidFlapping = true;
        }
    }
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
        g_saidFlapping = false;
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
    g_saidFlapping = false;
    return true;
}
