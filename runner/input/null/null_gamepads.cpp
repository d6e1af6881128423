#include "runner/input/null/null_gamepads.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "runner/input/gamepad_device.h"

namespace null_gamepads_cpp {

std::vector<PadEvent> g_queue;
// The loaded pad script, in file order, and the updates run since the back end started.
struct ScriptedEvent {
    int64_t frame;
    PadEvent event;
};
std::vector<ScriptedEvent> g_script;
size_t g_scriptNext = 0;
int64_t g_updates = 0;

// A whole decimal number in range, or false.
bool ReadInt(const std::string& word, int64_t low, int64_t high, int64_t* out) {
    if (word.empty()) return false;
    char* end = nullptr;
    const long long value = std::strtoll(word.c_str(), &end, 10);
    if (*end != '\0' || value < low || value > high) return false;
    *out = value;
    return true;
}

void Update() {
    for (; g_scriptNext < g_script.size() && g_script[g_scriptNext].frame <= g_updates; ++g_scriptNext)
        g_queue.push_back(g_script[g_scriptNext].event);
    ++g_updates;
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
        g_script.clear();
        g_scriptNext = 0;
        g_updates = 0;
        GamepadPool_Destroy();
    },
    .scripted = true,
};

}  // namespace null_gamepads_cpp

using namespace null_gamepads_cpp;

const GamepadBackend* NullGamepads_Backend() { return &kBackend; }
void NullGamepads_Post(const PadEvent& event) { g_queue.push_back(event); }

bool NullGamepads_LoadScript(const std::string& text, std::string* error) {
    std::vector<ScriptedEvent> script;
    std::istringstream lines(text);
    std::string line;
    for (int32_t number = 1; std::getline(lines, line); ++number) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty() || w[0][0] == '#') continue;
        auto fail = [&](const char* why) {
            *error = "pad script line " + std::to_string(number) + ": " + why;
            return false;
        };
        int64_t frame = 0, slot = 0, index = 0;
        if (!ReadInt(w[0], 0, INT32_MAX, &frame)) return fail("the frame is not a number of 0 or more");
        if (w.size() < 3 || !ReadInt(w[2], 0, 63, &slot)) return fail("no pad slot from 0 to 63");
        PadEvent e{PadEventKind::kConnect, int32_t(slot)};
        if (w[1] == "connect" || w[1] == "disconnect") {
            if (w.size() != 3) return fail("connect and disconnect take a slot alone");
            e.kind = w[1] == "connect" ? PadEventKind::kConnect : PadEventKind::kDisconnect;
            e.description = "scripted pad";
        } else if (w[1] == "button" || w[1] == "axis") {
            if (w.size() != 5 || !ReadInt(w[3], 0, 255, &index)) return fail("button and axis take a slot, an index from 0 to 255 and a value");
            char* end = nullptr;
            const float value = std::strtof(w[4].c_str(), &end);
            if (*end != '\0' || !(value >= -1.0f && value <= 1.0f)) return fail("the value is not a number from -1 to 1");
            e.kind = w[1] == "button" ? PadEventKind::kButton : PadEventKind::kAxis;
            e.index = int32_t(index);
            e.value = value;
        } else {
            return fail("the event is not connect, disconnect, button or axis");
        }
        script.push_back({frame, e});
    }
    // Events of one frame keep their file order; frames may come in any order.
    std::stable_sort(script.begin(), script.end(), [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.frame < b.frame; });
    g_script = std::move(script);
    g_scriptNext = 0;
    return true;
}
