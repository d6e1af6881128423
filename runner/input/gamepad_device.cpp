/*
 * Keeps each pad's current and previous input and answers questions about it. An update moves the
 * current values to the previous ones before copying new ones in, and the pressed and released
 * tests compare the two across the threshold. Script constants are first turned into indices whose
 * high bits can select half an axis, a button read as an axis or a negated axis. The pad array
 * stores bare pointers and never deletes a pad, while a pad frees its mapping only when the
 * database doesn't hold it.
 */
#include "runner/input/gamepad_device.h"

#include <algorithm>
#include <cmath>

#include "runner/input/gamepad_mapping.h"
#include "runner/script/error/console.h"

GamepadServices g_GamepadServices;

namespace gamepad_device_cpp {

std::vector<GamepadDevice*> g_pads;

// An index out of range reads as zero, which lets the getters take script numbers unchecked.
template <class T>
T At(const std::vector<T>& values, int32_t index) {
    return index >= 0 && size_t(index) < values.size() ? values[size_t(index)] : T{};
}

// The standard controllers' button indices for the constants 0x8001..0x8010.
constexpr int32_t kStandardButtons[16] = {12, 13, 14, 15, 8, 9, 10, 11, 5, 4, 6, 7, 0, 1, 2, 3};
// The second and fourth axes carry the negate bit, so 0x8012 reads axis 1 with its sign turned.
constexpr int32_t kStandardAxes[4] = {0, 0x8001, 2, 0x8003};

}  // namespace gamepad_device_cpp

using namespace gamepad_device_cpp;

GamepadDevice::GamepadDevice(int32_t buttonCount, int32_t axisCount) {
    buttons.assign(size_t(std::max(0, buttonCount)), 0.0f);
    previousButtons = buttons;
    axes.assign(size_t(std::max(0, axisCount)), 0.0f);
    previousAxes = axes;
}

GamepadDevice::~GamepadDevice() { DropMapping(); }

int32_t GamepadDevice::GetHatValue(int32_t hat) const { return connected ? At(hats, hat) : 0; }

// Reads one half of an axis as a value from 0 up. With a dead zone of 0.2, index 0x3001 means the
// negative half of axis 1: -0.6 gives 0.6, while -0.1 and 0.6 give 0. Unlike an axis read, the
// value is not rescaled past the dead zone.
float GamepadDevice::HalfAxis(int32_t index, bool previous) const {
    const int32_t axis = index & ~(kPadAxisAsButton | kPadIgnoredBit | kPadNegativeHalf);
    const float v = At(previous ? previousAxes : axes, axis);
    if (index & kPadNegativeHalf) return v < -deadZone ? std::fabs(v) : 0.0f;
    return v > deadZone ? v : 0.0f;
}

bool GamepadDevice::ButtonDown(int32_t index) const {
    if (index < 0) return false;
    if (index & kPadAxisAsButton) return HalfAxis(index, false) >= threshold;
    // The size test matters when the threshold is 0: a button that doesn't exist reads 0 and would
    // otherwise count as down.
    return At(buttons, index) >= threshold && size_t(index) < buttons.size();
}

bool GamepadDevice::ButtonPressed(int32_t index) const {
    if (index < 0) return false;
    if (index & kPadAxisAsButton) return HalfAxis(index, false) >= threshold && HalfAxis(index, true) < threshold;
    if (size_t(index) >= buttons.size()) return false;
    return At(buttons, index) >= threshold && At(previousButtons, index) < threshold;
}

bool GamepadDevice::ButtonReleased(int32_t index) const {
    if (index < 0) return false;
    if (index & kPadAxisAsButton) return HalfAxis(index, false) < threshold && HalfAxis(index, true) >= threshold;
    if (size_t(index) >= buttons.size()) return false;
    return At(buttons, index) < threshold && At(previousButtons, index) >= threshold;
}

float GamepadDevice::GetButtonValue(int32_t index) const {
    if (index < 0) return 0.0f;
    if (index & kPadAxisAsButton) return HalfAxis(index, false);
    return At(buttons, index);
}

// Values inside the dead zone give 0 and the rest is stretched to start from 0 at its edge,
// avoiding a jump. With a dead zone of 0.2, 0.6 gives (0.6 - 0.2) / 0.8 = 0.5. A button read as an
// axis skips the dead zone.
float GamepadDevice::GetAxisValue(int32_t index) const {
    if (index < 0) return 0.0f;
    if (index & kPadButtonAsAxis) return At(buttons, index & ~kPadButtonAsAxis);
    const float sign = (index & kPadNegated) ? -1.0f : 1.0f;
    const float v = At(axes, index & ~kPadNegated);
    const float dz = deadZone;
    if (dz <= 0.0f) return sign * v;
    if (std::fabs(v) < dz) return 0.0f;
    const float d = v >= 0.0f ? 1.0f : -1.0f;
    // Only full deflection gets this far with a dead zone of 1, and the formula below would divide
    // by zero.
    if (dz >= 1.0f) return sign * d;
    return sign * d * (std::fabs(v) - dz) / (1.0f - dz);
}

// The event is raised only on a change, after the flag is set and before the values are cleared.
// Clearing the previous values too means that a button held at the disconnect gives no release.
void GamepadDevice::SetConnected(bool on) {
    const bool changed = on != connected;
    connected = on;
    if (changed && g_GamepadServices.connectionEvent) g_GamepadServices.connectionEvent(on, Gamepad_SlotOf(this));
    if (!on) {
        std::fill(buttons.begin(), buttons.end(), 0.0f);
        std::fill(previousButtons.begin(), previousButtons.end(), 0.0f);
        std::fill(axes.begin(), axes.end(), 0.0f);
        std::fill(previousAxes.begin(), previousAxes.end(), 0.0f);
        std::fill(hats.begin(), hats.end(), 0);
        std::fill(previousHats.begin(), previousHats.end(), 0);
    }
}

void GamepadDevice::SetDescription(const char* text) {
    if (text) description.assign(text, std::min<size_t>(std::char_traits<char>::length(text), 511));
}

void GamepadDevice::SetVibration(float left, float right) {
    vibrationLeft = std::clamp(left, 0.0f, 1.0f);
    vibrationRight = std::clamp(right, 0.0f, 1.0f);
}

// Each array must hold at least as many values as the pad has inputs of that kind, so resize
// first. A null array leaves current and previous equal, which ends any pressed or released state.
void GamepadDevice::Update(const float* newButtons, const float* newAxes) {
    previousButtons = buttons;
    if (!axes.empty()) previousAxes = axes;
    if (newButtons) std::copy(newButtons, newButtons + buttons.size(), buttons.begin());
    if (newAxes) std::copy(newAxes, newAxes + axes.size(), axes.begin());
}

void GamepadDevice::UpdateWithHats(const float* newButtons, const float* newAxes, const int32_t* newHats) {
    Update(newButtons, newAxes);
    previousHats = hats;
    if (newHats) std::copy(newHats, newHats + hats.size(), hats.begin());
}

void GamepadDevice::Resize(int32_t buttonCount, int32_t axisCount, int32_t hatCount) {
    ResizeButtonsAxes(buttonCount, axisCount);
    hats.resize(size_t(std::max(0, hatCount)), 0);
    previousHats.resize(hats.size(), 0);
}

// Current and previous arrays keep equal lengths; an added input starts at 0 in both, and the
// others keep their history.
void GamepadDevice::ResizeButtonsAxes(int32_t buttonCount, int32_t axisCount) {
    buttons.resize(size_t(std::max(0, buttonCount)), 0.0f);
    previousButtons.resize(buttons.size(), 0.0f);
    axes.resize(size_t(std::max(0, axisCount)), 0.0f);
    previousAxes.resize(axes.size(), 0.0f);
}

// Database records are shared between pads and must not be deleted here; a mapping parsed for this
// pad alone has no other owner.
void GamepadDevice::DropMapping() {
    if (mapping && !mapping->inDatabase) delete mapping;
    mapping = nullptr;
}

void GamepadDevice::SetGUID(const uint8_t bytes[16]) {
    DropMapping();
    guid = Gamepad_GuidText(bytes);
    mapping = Gamepad_FindMapping(bytes);
    if (!mapping) DebugConsole.Output("No gamepad mapping found for GUID %s\n", guid.c_str());
}

void GamepadDevice::TestMapping(const char* text) {
    DropMapping();
    mapping = GamepadMapping_Parse(text);
}

void GamepadDevice::RemoveMapping() { DropMapping(); }

std::string GamepadDevice::GetMappingText() const { return mapping ? mapping->ToString() : ""; }

int32_t Gamepad_Count() { return int32_t(g_pads.size()); }
GamepadDevice* Gamepad_Get(int32_t slot) { return slot >= 0 && slot < Gamepad_Count() ? g_pads[size_t(slot)] : nullptr; }

// Shrinking forgets pointers without deleting the pads, and new slots start null. A negative count
// changes nothing.
void Gamepad_SetCount(int32_t n) {
    DebugConsole.Output("Attempting to set gamepadcount to %d\n", n);
    if (n >= 0 && n != Gamepad_Count()) g_pads.resize(size_t(n), nullptr);
}

void Gamepad_SetSlot(int32_t slot, GamepadDevice* pad) {
    if (slot >= 0 && slot < Gamepad_Count()) g_pads[size_t(slot)] = pad;
}

int32_t Gamepad_SlotOf(const GamepadDevice* pad) {
    for (size_t i = 0; i < g_pads.size(); ++i)
        if (g_pads[i] == pad) return int32_t(i);
    return -1;
}

// Repeats the discovery event for pads already connected, which would otherwise raise none until
// their state changed.
void Gamepad_PostConnectedEvents() {
    for (size_t i = 0; i < g_pads.size(); ++i)
        if (g_pads[i] && g_pads[i]->connected && g_GamepadServices.connectionEvent)
            g_GamepadServices.connectionEvent(true, int32_t(i));
}

// Numbers below 0x8000 pass through, so a script can give a raw index with its flag bits.
int32_t Gamepad_MapButtonConstant(int32_t pad, int32_t value) {
    if (value < 0x8000) return value;
    if (pad >= 0 && pad < kStandardPadSlots) return value >= 0x8001 && value <= 0x8010 ? kStandardButtons[value - 0x8001] : 0;
    return value >= 0x8001 && value <= 0x8010 ? value - 0x8001 : value;
}

int32_t Gamepad_MapAxisConstant(int32_t pad, int32_t value) {
    if (value < 0x8000) return value;
    if (pad >= 0 && pad < kStandardPadSlots) return value >= 0x8011 && value <= 0x8014 ? kStandardAxes[value - 0x8011] : 0;
    return value >= 0x8011 && value <= 0x8014 ? value - 0x8011 : value;
}
