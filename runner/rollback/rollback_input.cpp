/*
 * Packs the local devices into a bit record laid out by the input definition, and unpacks a
 * player's synced record into a script struct. The definition fixes the order and total size of
 * the fields, and the buffers are sized from it, so defining must come before allocating. Each
 * frame the local record is gathered, the synced bytes of all players are split into current and
 * previous records, and the struct getter compares the two to find presses and releases. Packing
 * and unpacking walk the same sorted list with the same widths, and all state sits in one global
 * module.
 */
#include "runner/rollback/rollback_input.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "runner/graphics/view_table.h"
#include "runner/input/gamepad_device.h"
#include "runner/input/input_state.h"
#include "runner/rollback/rollback_state.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/rvalue.h"
#include "runner/script/value/variable_map.h"

namespace rollback_input_cpp {

// The bits needed for v: floor(log2 v) + 1.
constexpr int32_t BitsFor(int32_t v) {
    int32_t bits = 0;
    while (v > 0) ++bits, v >>= 1;
    return bits;
}
// The widths come out as 8 bits for 250 (below 256), 9 for 500 (below 512) and 14 for 16000 (below
// 16384).
constexpr int32_t kTriggerBits = BitsFor(250);
constexpr int32_t kAxisBits = BitsFor(500);
constexpr int32_t kWindowCoordBits = BitsFor(16000);

// The ranges are tested by their bounds: the two triggers lie inside the pad button range, and the
// room and window coordinates form one run that unpacking tests as a whole. Packing takes a code
// outside all of them as a key.
enum InputCode : int32_t {
    kMouseFirst = 1, kMouseLast = 5,
    kPadFirst = 32769, kPadTriggerL = 32775, kPadTriggerR = 32776, kPadLast = 32784,
    kAxisFirst = 32785, kAxisLast = 32788,
    kRoomX = 40960, kRoomY = 40961, kWindowX = 40962, kWindowY = 40963, kWheelUp = 40964, kWheelDown = 40965,
};

bool IsTrigger(int32_t code) { return code == kPadTriggerL || code == kPadTriggerR; }
bool IsAxis(int32_t code) { return code >= kAxisFirst && code <= kAxisLast; }
bool IsPadButton(int32_t code) { return code >= kPadFirst && code <= kPadLast && !IsTrigger(code); }

// inputSize is the byte size of one player's record. synced and previousSynced hold the records of
// all players back to back, so player i starts at i * inputSize; current and previous hold the
// same records split by player. mock is keyed by player.
struct InputModule {
    std::vector<InputDefinition> definitions;
    int32_t inputSize = 0;
    int32_t players = 0;
    InputBuffer local;
    std::vector<InputBuffer> current, previous;
    InputBuffer synced, previousSynced;
    std::map<int32_t, std::vector<InputDefinition>> mock;
};
InputModule g_rollbackInput;

// Device 0 is the one read, and a disconnected pad counts as none, so callers need just a null
// test.
GamepadDevice* Pad() {
    GamepadDevice* pad = Gamepad_Count() > 0 ? Gamepad_Get(0) : nullptr;
    return pad && pad->connected ? pad : nullptr;
}

bool KeyHeld(int32_t code) { return code >= 0 && code < kInputKeys && g_IOState.keyDown[code]; }

// The value of an input read live, as packing stores it.
uint32_t PackedValue(int32_t code, bool* write) {
    *write = true;
    if (code >= kMouseFirst && code <= kMouseLast) return MouseButton_Check(0, code) ? 1 : 0;
    if (code >= kPadFirst && code <= kPadLast) {
        GamepadDevice* pad = Pad();
        // Without a pad write turns false: the caller leaves the field's bits at zero but still
        // steps over its width.
        if (!pad) {
            *write = false;
            return 0;
        }
        const int32_t index = Gamepad_MapButtonConstant(0, code);
        // A trigger at 0.5 is stored as 125, and 125 / 250 gives 0.5 back; fractions of a step are
        // cut off.
        if (IsTrigger(code)) return uint32_t(int32_t(pad->GetButtonValue(index) * 250.0f));
        return pad->ButtonDown(index) ? 1 : 0;
    }
    if (IsAxis(code)) {
        GamepadDevice* pad = Pad();
        if (!pad) {
            *write = false;
            return 0;
        }
        const float value = pad->GetAxisValue(Gamepad_MapAxisConstant(0, code));
        // Shifts the axis so that no sign has to be packed: -1 gives 0, 0 gives 250 and 1 gives
        // 500.
        return uint32_t(int32_t((value + 1.0f) * 500.0f * 0.5f));
    }
    if (code == kRoomX || code == kRoomY) {
        int32_t rx = 0, ry = 0;
        if (code == kRoomX) Graphics_WindowToRoom(g_IOState.mouseX, 0, &rx, &ry);
        else Graphics_WindowToRoom(0, g_IOState.mouseY, &rx, &ry);
        // A negative room coordinate survives the cast, as its field is a full 32 bits and is cast
        // back to int32_t when unpacked.
        return uint32_t(code == kRoomX ? rx : ry);
    }
    if (code == kWindowX) return uint32_t(g_IOState.mouseX);
    if (code == kWindowY) return uint32_t(g_IOState.mouseY);
    if (code == kWheelUp) return IO_WheelUp(0) ? 1 : 0;
    if (code == kWheelDown) return IO_WheelDown(0) ? 1 : 0;
    return KeyHeld(code) ? 1 : 0;
}

// Members of one unpacking: a member is written while it is new or holds 0 (so a label bound to
// several codes holds the first non-zero value).
class MemberSetter {
public:
    explicit MemberSetter(QZObjectBase* target) : target_(target) {}
    void Set(const std::string& name, double value) {
        auto it = set_.find(name);
        // With a label bound to codes 32 and 38: if 32 gave 1, the 0 of 38 is ignored; if 32 gave
        // 0, the value of 38 replaces it. Each name is tracked by itself, so "_pressed" may come
        // from a different code than the held value.
        if (it != set_.end() && it->second != 0) return;
        set_[name] = value;
        target_->AddNamedReal(name.c_str(), value, 0);
    }

private:
    QZObjectBase* target_;
    std::map<std::string, double> set_;
};

// Visits members in the slot order of the hash table, which need not be the order they were added
// in; a caller that needs a fixed order has to sort.
template <class Visit>
void ForEachMember(QZObjectBase* object, Visit visit) {
    const VariableMap* map = object->variables;
    if (!map) return;
    for (int32_t i = 0; i < map->Capacity(); ++i) {
        const VariableMap::Entry& entry = map->Entries()[i];
        if (entry.hash <= 0 || !entry.cell || entry.cell->Kind() == VALUE_UNSET) continue;
        visit(Variable_GetName(0, entry.id), *entry.cell);
    }
}

}  // namespace rollback_input_cpp

using rollback_input_cpp::g_rollbackInput;

// Sizing, packing and unpacking all take their widths from here; a changed width moves every field
// after it in the record.
int32_t Rollback_InputWidth(int32_t code) {
    using namespace rollback_input_cpp;
    if (IsTrigger(code)) return kTriggerBits;
    if (IsAxis(code)) return kAxisBits;
    if (code == kRoomX || code == kRoomY) return 32;
    if (code == kWindowX || code == kWindowY) return kWindowCoordBits;
    return 1;
}

// Puts the top bit of value at the cursor and counts the bits of a byte from the lowest up: 125 in
// 8 bits is 01111101, which at cursor 0 gives the byte 190. Ones are ORed in and zeros write
// nothing, so the target bits must be zero beforehand.
void Rollback_WriteInputBits(uint8_t* bytes, int32_t size, int32_t cursor, int32_t width, uint32_t value) {
    for (int32_t i = 0; i < width; ++i) {
        const int32_t bit = cursor + i;
        if (bit >= size * 8) return;
        if ((value >> (width - 1 - i)) & 1u) bytes[bit / 8] |= uint8_t(1u << (bit % 8));
    }
}

// The inverse of the writer: each bit is pushed in from the right, so the byte 190 at cursor 0
// gives 125 again. Bits past the end read as 0.
uint32_t Rollback_ReadInputBits(const uint8_t* bytes, int32_t size, int32_t cursor, int32_t width) {
    uint32_t value = 0;
    for (int32_t i = 0; i < width; ++i) {
        const int32_t bit = cursor + i;
        const uint32_t b = bit < size * 8 ? (bytes[bit / 8] >> (bit % 8)) & 1u : 0u;
        value = (value << 1) | b;
    }
    return value;
}

void Rollback_DefineInput(QZObjectBase* definition) {
    if (!definition || !definition->variables) {
        Script_RuntimeError("Empty input definition.");
        return;
    }
    g_rollbackInput.definitions.clear();
    std::set<int32_t> used;
    int32_t bits = 0;
    bool failed = false;
    auto add = [&](const std::string& label, int32_t code) {
        // The set spans all labels, so a code can occur once in the whole definition and owns one
        // field of bits.
        if (!used.insert(code).second) {
            Script_RuntimeError("Input definition contains constant %d twice which is not allowed.", code);
            failed = true;
            return;
        }
        bits += Rollback_InputWidth(code);
        DebugConsole_Output("Pushing '%s' with keycode '%d' to input definition, size %d bits.\n", label.c_str(), code, bits);
        g_rollbackInput.definitions.push_back({label, code});
    };
    rollback_input_cpp::ForEachMember(definition, [&](const char* label, const RValue& value) {
        // After the first error the remaining members are passed over, so one message is raised.
        if (failed) return;
        const uint32_t kind = value.Kind();
        if (kind == VALUE_ARRAY) {
            RefArray* array = value.arr;
            const int32_t length = array ? array->length : 0;
            for (int32_t i = 0; i < length && !failed; ++i) {
                const RValue& element = array->elements[i];
                if (element.Kind() != VALUE_REAL && element.Kind() != VALUE_INT32 && element.Kind() != VALUE_INT64) {
                    Script_RuntimeError("Input definition with label %s is not a real value or array of reals.", label);
                    failed = true;
                    return;
                }
                add(label, element.AsInt32());
            }
        } else if (kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64) {
            add(label, value.AsInt32());
        } else {
            Script_RuntimeError("Input definition with label %s is not a real value or array of reals.", label);
            failed = true;
        }
    });
    // Sorting by code makes the field order independent of the hash table's slots, so equal
    // definitions give equal layouts.
    std::stable_sort(g_rollbackInput.definitions.begin(), g_rollbackInput.definitions.end(),
                     [](const InputDefinition& a, const InputDefinition& b) { return a.code < b.code; });
    // Rounds up to whole bytes: one trigger and three keys take 8 + 3 = 11 bits, so 2 bytes.
    if (!failed) g_rollbackInput.inputSize = (bits + 7) / 8;
}

// Unlike the input definition, a mock list takes no arrays, may repeat a code and stays unsorted,
// since it is read live and has no packed layout.
void Rollback_DefineMockInput(int32_t player, QZObjectBase* definition) {
    if (!definition || !definition->variables) {
        Script_RuntimeError("Empty mock input definition for player_id %d.", player);
        return;
    }
    std::vector<InputDefinition> list;
    bool failed = false;
    rollback_input_cpp::ForEachMember(definition, [&](const char* label, const RValue& value) {
        if (failed) return;
        const uint32_t kind = value.Kind();
        if (kind != VALUE_REAL && kind != VALUE_INT32 && kind != VALUE_INT64) {
            Script_RuntimeError("Mock definition contains non-real value.");
            failed = true;
            return;
        }
        DebugConsole_Output("Pushing '%s' with keycode '%d' to mock input definition for player_id %d.\n", label,
                            value.AsInt32(), player);
        list.push_back({label, value.AsInt32()});
    });
    // The new list replaces the player's earlier one as a whole; after an error the earlier one
    // stays.
    if (!failed) g_rollbackInput.mock[player] = std::move(list);
}

void Rollback_DefineDefaultInput() {
    if (!g_rollbackInput.definitions.empty()) return;
    g_rollbackInput.definitions = {{"w", 87},     {"a", 65},  {"s", 83},    {"d", 68},    {"z", 90},    {"x", 88},
                           {"c", 67},     {"space", 32}, {"up", 38}, {"left", 37}, {"down", 40}, {"right", 39}};
    std::stable_sort(g_rollbackInput.definitions.begin(), g_rollbackInput.definitions.end(),
                     [](const InputDefinition& a, const InputDefinition& b) { return a.code < b.code; });
    g_rollbackInput.inputSize = 2;
}

// Run this after the definition is set, as the sizes come from inputSize: two players with 2-byte
// records get synced buffers of 4 bytes. A buffer that already has the right size keeps its bytes.
void Rollback_AllocInputBuffers(int32_t players) {
    if (players < 0) players = 0;
    g_rollbackInput.players = players;
    const int32_t size = g_rollbackInput.inputSize;
    g_rollbackInput.local.Resize(size);
    g_rollbackInput.current.resize(size_t(players));
    g_rollbackInput.previous.resize(size_t(players));
    for (InputBuffer& b : g_rollbackInput.current) b.Resize(size);
    for (InputBuffer& b : g_rollbackInput.previous) b.Resize(size);
    g_rollbackInput.synced.Resize(size * players);
    g_rollbackInput.previousSynced.Resize(size * players);
}

const InputBuffer& Rollback_GatherLocalInput() {
    g_rollbackInput.local.Resize(g_rollbackInput.inputSize);
    // Packing ORs ones into the record, so without this the bits of the last frame would stay set.
    g_rollbackInput.local.Zero();
    int32_t cursor = 0;
    for (const InputDefinition& d : g_rollbackInput.definitions) {
        const int32_t width = Rollback_InputWidth(d.code);
        bool write = true;
        const uint32_t value = rollback_input_cpp::PackedValue(d.code, &write);
        if (write) Rollback_WriteInputBits(g_rollbackInput.local.Data(), g_rollbackInput.local.Size(), cursor, width, value);
        // Advances even when nothing was written, so a missing pad does not shift the fields after
        // it.
        cursor += width;
    }
    return g_rollbackInput.local;
}

// Meant to run once per frame, after the synced buffer is filled. A second run on the same bytes
// makes previous equal to current, and the presses and releases are gone.
void Rollback_StoreSyncedInput() {
    const int32_t size = g_rollbackInput.inputSize;
    for (int32_t i = 0; i < g_rollbackInput.players; ++i) {
        if (g_rollbackInput.synced.Size() < (i + 1) * size || g_rollbackInput.previousSynced.Size() < (i + 1) * size) break;
        std::copy_n(g_rollbackInput.previousSynced.Data() + i * size, size, g_rollbackInput.previous[size_t(i)].Data());
        std::copy_n(g_rollbackInput.synced.Data() + i * size, size, g_rollbackInput.current[size_t(i)].Data());
    }
    // Has to follow the loop, which still needs the bytes of the last frame to fill previous.
    if (g_rollbackInput.previousSynced.Size() == g_rollbackInput.synced.Size())
        std::copy_n(g_rollbackInput.synced.Data(), g_rollbackInput.synced.Size(), g_rollbackInput.previousSynced.Data());
}

QZObjectBase* Rollback_GetInput(int32_t player, bool syncTest) {
    using namespace rollback_input_cpp;
    QZObjectBase* result = Rollback_NewStruct();
    if (player < 0 || player >= g_rollbackInput.players) {
        Script_RuntimeError("Input player_id %d is out of range.", player);
        return result;
    }
    MemberSetter members(result);
    const InputBuffer& current = g_rollbackInput.current[size_t(player)];
    const InputBuffer& previous = g_rollbackInput.previous[size_t(player)];
    int32_t cursor = 0;
    for (const InputDefinition& d : g_rollbackInput.definitions) {
        const int32_t width = Rollback_InputWidth(d.code);
        const uint32_t packed = Rollback_ReadInputBits(current.Data(), current.Size(), cursor, width);
        if (d.code >= kRoomX && d.code <= kWindowY) {
            members.Set(d.label, double(float(int32_t(packed))));
        } else if (IsTrigger(d.code)) {
            members.Set(d.label, double(float(packed) / 250.0f));
        } else if (IsAxis(d.code)) {
            members.Set(d.label, double(float(packed) / 500.0f * 2.0f - 1.0f));
        } else {
            // A press is 1 now and 0 in the previous record, a release the reverse; a key held
            // through both gives 0 for each.
            const uint32_t was = Rollback_ReadInputBits(previous.Data(), previous.Size(), cursor, width);
            members.Set(d.label, packed);
            members.Set(d.label + "_pressed", packed && !was ? 1 : 0);
            members.Set(d.label + "_released", !packed && was ? 1 : 0);
        }
        cursor += width;
    }
    if (!syncTest) return result;
    auto mock = g_rollbackInput.mock.find(player);
    if (mock == g_rollbackInput.mock.end()) return result;
    auto setBools = [&](const std::string& label, bool held, bool pressed, bool released) {
        result->AddNamedBool(label.c_str(), held, 0);
        result->AddNamedBool((label + "_pressed").c_str(), pressed, 0);
        result->AddNamedBool((label + "_released").c_str(), released, 0);
    };
    // Mock members come from the live devices of this machine, not from the synced records, and
    // bypass the first-non-zero rule of MemberSetter.
    for (const InputDefinition& d : mock->second) {
        const int32_t code = d.code;
        if (code >= kMouseFirst && code <= kMouseLast) {
            setBools(d.label, MouseButton_Check(0, code), MouseButton_CheckPressed(0, code), MouseButton_CheckReleased(0, code));
        } else if (code >= kPadFirst && code <= kAxisLast) {
            GamepadDevice* pad = Pad();
            if (!pad) continue;
            if (IsAxis(code)) result->AddNamedReal(d.label.c_str(), pad->GetAxisValue(Gamepad_MapAxisConstant(0, code)), 0);
            else if (IsTrigger(code)) result->AddNamedReal(d.label.c_str(), pad->GetButtonValue(Gamepad_MapButtonConstant(0, code)), 0);
            else {
                const int32_t index = Gamepad_MapButtonConstant(0, code);
                setBools(d.label, pad->ButtonDown(index), pad->ButtonPressed(index), pad->ButtonReleased(index));
            }
        } else if (code == kRoomX || code == kRoomY) {
            int32_t rx = 0, ry = 0;
            Graphics_WindowToRoom(g_IOState.mouseX, g_IOState.mouseY, &rx, &ry);
            result->AddNamedInt(d.label.c_str(), code == kRoomX ? rx : ry, 0);
        } else if (code == kWindowX || code == kWindowY) {
            result->AddNamedInt(d.label.c_str(), code == kWindowX ? g_IOState.mouseX : g_IOState.mouseY, 0);
        } else {
            const bool valid = code >= 0 && code < kInputKeys;
            setBools(d.label, valid && g_IOState.keyDown[code], valid && g_IOState.keyPressed[code],
                     valid && g_IOState.keyReleased[code]);
        }
    }
    return result;
}

// Keeps the definition, its size and the synced buffers, so buffers can be allocated again without
// a new definition. With players at 0 the struct getter refuses every player.
void Rollback_ClearInputState() {
    g_rollbackInput.mock.clear();
    g_rollbackInput.current.clear();
    g_rollbackInput.previous.clear();
    g_rollbackInput.players = 0;
}

void Rollback_ResetInput() { g_rollbackInput = rollback_input_cpp::InputModule{}; }

int32_t Rollback_GetInputSize() { return g_rollbackInput.inputSize; }
int32_t Rollback_GetInputPlayers() { return g_rollbackInput.players; }
const std::vector<InputDefinition>& Rollback_GetInputDefinitions() { return g_rollbackInput.definitions; }
// Writable, so that the records of a frame can be placed here, player after player, before
// Rollback_StoreSyncedInput splits them.
InputBuffer& Rollback_GetSyncedInput() { return g_rollbackInput.synced; }
// Rollback_SaveState stores these bytes, as the next frame's presses and releases are found by
// comparing against them.
InputBuffer& Rollback_GetPreviousSyncedInput() { return g_rollbackInput.previousSynced; }
