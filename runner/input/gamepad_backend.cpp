/*
 * Holds the installed back end and the pad objects that back ends share. Start, update and stop
 * calls pass through its function table and do nothing when the table or the entry is null.
 * Creating the pool allocates the pads and fills the pad array; a popped pad then takes raw input
 * through the apply step until it is pushed back. The standard and pool vectors own the pads,
 * while the free stack and the pad array only point at them.
 */
#include "runner/input/gamepad_backend.h"

#include <vector>

#include "runner/input/gamepad_device.h"
#include "runner/input/gamepad_mapping.h"

namespace gamepad_backend_cpp {

const GamepadBackend* g_backend = nullptr;
std::vector<GamepadDevice*> g_standard;
std::vector<GamepadDevice*> g_pool;
std::vector<GamepadDevice*> g_free;

}  // namespace gamepad_backend_cpp

using namespace gamepad_backend_cpp;

void Gamepads_SetBackend(const GamepadBackend* backend) { g_backend = backend; }
const GamepadBackend* Gamepads_Backend() { return g_backend; }
void Gamepads_Start(bool other) {
    if (g_backend && g_backend->start) g_backend->start(other);
}
void Gamepads_Update() {
    if (g_backend && g_backend->update) g_backend->update();
}
void Gamepads_Stop() {
    if (g_backend && g_backend->stop) g_backend->stop();
}

void GamepadPool_Create(bool other) {
    GamepadPool_Destroy();
    for (int32_t i = 0; i < kPoolPads; ++i) g_pool.push_back(new GamepadDevice(128, 40));
    // Pushed in reverse because the stack hands out its back: pad 0 must end up last.
    for (int32_t i = kPoolPads - 1; i >= 0; --i) g_free.push_back(g_pool[size_t(i)]);
    // The count comes before the slots, since setting a slot beyond the count is ignored.
    Gamepad_SetCount(other ? kStandardPadSlots + kPoolPads : kStandardPadSlots);
    for (int32_t i = 0; i < kStandardPadSlots; ++i) {
        g_standard.push_back(new GamepadDevice(16, 4));
        Gamepad_SetSlot(i, g_standard.back());
    }
    for (int32_t i = 0; other && i < kPoolPads; ++i) Gamepad_SetSlot(kStandardPadSlots + i, g_pool[size_t(i)]);
}

void GamepadPool_Destroy() {
    for (GamepadDevice* pad : g_standard) delete pad;
    for (GamepadDevice* pad : g_pool) delete pad;
    g_standard.clear();
    g_pool.clear();
    g_free.clear();
    // The count test spares the console line that setting a count prints when there is no array
    // yet.
    if (Gamepad_Count() > 0) Gamepad_SetCount(0);
}

GamepadDevice* GamepadPool_Pop() {
    if (g_free.empty()) return nullptr;
    GamepadDevice* pad = g_free.back();
    g_free.pop_back();
    return pad;
}

void GamepadPool_Push(GamepadDevice* pad) {
    if (pad) g_free.push_back(pad);
}

void GamepadPool_Apply(GamepadDevice* pad, const float* axes, int32_t axisCount, const float* buttons,
                       int32_t buttonCount, const int32_t* hats, int32_t hatCount) {
    if (!pad) return;
    // The update copies as many hats as the pad holds, so the pad's count must equal the caller's
    // first.
    if (static_cast<int32_t>(pad->hats.size()) != hatCount) pad->Resize(int32_t(pad->buttons.size()), int32_t(pad->axes.size()), hatCount);
    const GamepadMapping* m = pad->Mapping();
    if (!m) {
        pad->ResizeButtonsAxes(buttonCount, axisCount);
        pad->UpdateWithHats(buttons, axes, hats);
        return;
    }
    // The standard layout: a, b, x, y, shoulders, triggers, guide, start, sticks, d-pad, back;
    // then the raw inputs no entry names.
    constexpr int32_t kButtonEntries[17] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 28};
    std::vector<float> outButtons, outAxes;
    for (int32_t e : kButtonEntries)
        outButtons.push_back(Gamepad_MappedValue(*m, e, axes, axisCount, buttons, buttonCount, hats, hatCount));
    for (int32_t e : {16, 19, 22, 25})
        outAxes.push_back(Gamepad_MappedValue(*m, e, axes, axisCount, buttons, buttonCount, hats, hatCount));
    // Raw inputs the mapping uses are marked so that they don't appear twice. With b0 to b9 mapped
    // and 11 raw buttons, only b10 is left and becomes button 17, after the 17 standard ones.
    std::vector<uint8_t> buttonMarks(size_t(buttonCount), 0), axisMarks(size_t(axisCount), 0);
    m->MarkButtons(buttonMarks.data(), buttonCount);
    m->MarkAxes(axisMarks.data(), axisCount);
    for (int32_t i = 0; i < buttonCount; ++i)
        if (!buttonMarks[size_t(i)]) outButtons.push_back(buttons[i]);
    for (int32_t i = 0; i < axisCount; ++i)
        if (!axisMarks[size_t(i)]) outAxes.push_back(axes[i]);
    pad->ResizeButtonsAxes(int32_t(outButtons.size()), int32_t(outAxes.size()));
    pad->UpdateWithHats(outButtons.data(), outAxes.data(), hats);
}
