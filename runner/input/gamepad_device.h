// Gamepads: one GamepadDevice per pad slot (0..3 the standard controllers, 4..11 the pool of
// other controllers), written once a frame by a back end and read by the gamepad built-ins with
// their dead zone, button threshold, half-axis and inverted-axis rules.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct GamepadMapping;

// Input index bits.
constexpr int32_t kPadAxisAsButton = 0x1000;  // in a button read: the index names an axis
constexpr int32_t kPadNegativeHalf = 0x2000;  // with kPadAxisAsButton: the axis's negative half
constexpr int32_t kPadButtonAsAxis = 0x1000;  // in an axis read: the index names a button
constexpr int32_t kPadIgnoredBit = 0x4000;
constexpr int32_t kPadNegated = 0x8000;       // in an axis read: the value is negated

constexpr int32_t kStandardPadSlots = 4;
constexpr int32_t kPoolPads = 8;

class GamepadDevice {
public:
    GamepadDevice(int32_t buttons, int32_t axes);
    ~GamepadDevice();
    GamepadDevice(const GamepadDevice&) = delete;
    GamepadDevice& operator=(const GamepadDevice&) = delete;

    int32_t GetButtonCount() const { return connected ? int32_t(buttons.size()) : 0; }
    int32_t GetAxisCount() const { return connected ? int32_t(axes.size()) : 0; }
    int32_t GetHatCount() const { return connected ? int32_t(hats.size()) : 0; }
    int32_t GetHatValue(int32_t hat) const;
    bool ButtonDown(int32_t index) const;
    bool ButtonPressed(int32_t index) const;
    bool ButtonReleased(int32_t index) const;
    float GetButtonValue(int32_t index) const;
    float GetAxisValue(int32_t index) const;
    void SetConnected(bool on);
    void SetDescription(const char* text);
    void SetVibration(float left, float right);
    // Either array may be null (that kind keeps its values).
    void Update(const float* newButtons, const float* newAxes);
    void UpdateWithHats(const float* newButtons, const float* newAxes, const int32_t* newHats);
    void Resize(int32_t buttonCount, int32_t axisCount, int32_t hatCount);
    void ResizeButtonsAxes(int32_t buttonCount, int32_t axisCount);

    // Mappings: the pad's GUID picks a database mapping; a tested mapping belongs to the pad.
    void SetGUID(const uint8_t guid[16]);
    const std::string& GetGUID() const { return guid; }
    void TestMapping(const char* text);
    void RemoveMapping();
    // The mapping's text, or "" when there is none.
    std::string GetMappingText() const;
    const GamepadMapping* Mapping() const { return mapping; }

    bool connected = false;
    std::vector<float> buttons, previousButtons;
    std::vector<float> axes, previousAxes;
    std::vector<int32_t> hats, previousHats;
    std::string guid;
    float threshold = 0.5f;
    float deadZone = 0.0f;
    float vibrationLeft = 0.0f, vibrationRight = 0.0f;
    std::string description;

private:
    float HalfAxis(int32_t index, bool previous) const;
    void DropMapping();
    GamepadMapping* mapping = nullptr;
};

struct GamepadServices {
    // The "gamepad discovered" / "gamepad lost" async system event for a pad slot.
    void (*connectionEvent)(bool discovered, int32_t slot) = nullptr;
};
extern GamepadServices g_GamepadServices;

// The pad array.
int32_t Gamepad_Count();
GamepadDevice* Gamepad_Get(int32_t slot);
void Gamepad_SetCount(int32_t n);
// Puts a pad into a slot (the array keeps its pointer; the back end owns it).
void Gamepad_SetSlot(int32_t slot, GamepadDevice* pad);
int32_t Gamepad_SlotOf(const GamepadDevice* pad);
void Gamepad_PostConnectedEvents();
int32_t Gamepad_MapButtonConstant(int32_t pad, int32_t value);
int32_t Gamepad_MapAxisConstant(int32_t pad, int32_t value);
