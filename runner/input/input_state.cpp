#include "runner/input/input_state.h"

#include <cstring>

#include "runner/builtin/utf8_text.h"
#include "runner/input/gamepad_backend.h"
#include "runner/input/input_recorder.h"
#include "runner/input/state_file.h"
#include "runner/input/virtual_keys.h"

InputFrameState g_IOState;
PendingInputState g_PendingInput;
PointerSlot g_PointerSlots[kPointerSlots];
int32_t g_PointerPrimary[kPointerSlots];
PointerRecord g_PointerList[kPointerListSize];
MouseLock g_MouseLock;
int32_t g_KeyboardStringLength = 0;
InputServices g_InputServices;

namespace input_state_cpp {

int32_t g_keyMap[kInputKeys];
int32_t g_previousPrimary[kPointerSlots];

bool Key(int32_t key) { return key >= 0 && key < kInputKeys; }
bool Button(int32_t button) { return button >= 1 && button <= kInputButtons; }
bool Device(int32_t device) { return device >= 0 && device < kInputDevices; }

bool AnyKey(const uint8_t* flags) {
    for (int32_t k = 0; k < kInputKeys; ++k)
        if (flags[k]) return true;
    return false;
}

bool KeyTest(const uint8_t* flags, int32_t key) {
    if (key == 0) return !AnyKey(flags);
    if (key == 1) return AnyKey(flags);
    return key >= 2 && key < kInputKeys && flags[key] != 0;
}

bool ButtonTest(const uint8_t (*flags)[kInputButtons], int32_t device, int32_t button) {
    if (!Device(device)) return false;
    const uint8_t* f = flags[device];
    bool any = false;
    for (int32_t b = 0; b < kInputButtons; ++b) any = any || f[b];
    if (button == 0) return !any;
    if (button == -1) return any;
    return Button(button) && f[button - 1] != 0;
}

void ClearKeyArrays() {
    InputFrameState& s = g_IOState;
    PendingInputState& p = g_PendingInput;
    std::memset(s.keyDown, 0, sizeof s.keyDown);
    std::memset(s.keyPressed, 0, sizeof s.keyPressed);
    std::memset(s.keyReleased, 0, sizeof s.keyReleased);
    std::memset(p.keyDown, 0, sizeof p.keyDown);
    std::memset(p.keyPressed, 0, sizeof p.keyPressed);
    std::memset(p.keyReleased, 0, sizeof p.keyReleased);
    s.lastKey = s.currentKey = s.lastChar = 0;
    p.lastKey = p.currentKey = p.previousKey = p.lastChar = 0;
}

void UpdateMouseLock() {
    MouseLock& m = g_MouseLock;
    const int32_t x = g_IOState.mouseX, y = g_IOState.mouseY;
    if (m.locked) {
        int32_t w = 0, h = 0;
        if (g_InputServices.clientSize) g_InputServices.clientSize(&w, &h);
        if (m.settle > 0) {
            --m.settle;
            m.deltaX = m.deltaY = 0;
        } else {
            m.deltaX = x - w / 2;
            m.deltaY = y - h / 2;
        }
        if (g_InputServices.mouseSet) g_InputServices.mouseSet(w / 2, h / 2);
    } else {
        m.deltaX = x - m.previousX;
        m.deltaY = y - m.previousY;
    }
    m.previousX = x;
    m.previousY = y;
}

}  // namespace input_state_cpp

// --- the window's events: one change of a button, a key or a finger a frame ---
namespace input_state_cpp {

enum class EventKind : uint8_t { kMove, kDown, kUp, kWheelUp, kWheelDown, kTouch, kKeyDown, kKeyUp, kChar };
struct QueuedEvent {
    EventKind kind;
    // a move: x, y; a button: button, x, y; a touch: finger, phase, x, y; a key: key, repeat; a character
    int32_t a, b, c, d;
};
// The events held for the frames after this one, in order. Moves in a row are one (the last), so
// only a frame with hundreds of edges fills it; then all of it joins this frame at once, as every
// event did before the rule.
constexpr int32_t kWaitingMax = 256;
QueuedEvent g_waiting[kWaitingMax];
int32_t g_waitingCount = 0;
// Waiting events that are not keys: a character typed waits only behind one of these.
int32_t g_waitingHoldText = 0;

// What has changed since the last publish.
struct FrameEdges {
    uint64_t keys[4];
    uint16_t buttons;  // bit b - 1 for button b
    uint16_t slots;    // bit i for pointer slot i
    bool key;          // some key's press or release
    bool pointer;      // some button's or finger's
};
FrameEdges g_edges;

bool KeyChanged(int32_t key) { return (g_edges.keys[key >> 6] >> (key & 63)) & 1; }
void MarkKey(int32_t key) {
    g_edges.keys[key >> 6] |= uint64_t(1) << (key & 63);
    g_edges.key = true;
}
void MarkButton(int32_t button) {
    g_edges.buttons = uint16_t(g_edges.buttons | 1u << (button - 1));
    g_edges.pointer = true;
}
void MarkSlot(int32_t slot) {
    g_edges.slots = uint16_t(g_edges.slots | 1u << slot);
    g_edges.pointer = true;
}
bool SlotChanged(int32_t slot) { return slot >= 0 && ((g_edges.slots >> slot) & 1); }

// The slot a new press takes (the first free one), or -1.
int32_t FreeSlot() {
    for (int32_t i = 0; i < kPointerSlots; ++i)
        if (g_PointerSlots[i].state >= 0) return i;
    return -1;
}

// The slot a finger holds, or null.
PointerSlot* FingerSlot(int32_t finger) {
    for (PointerSlot& slot : g_PointerSlots)
        if (slot.state < 0 && slot.id == finger) return &slot;
    return nullptr;
}

void MouseDown(int32_t button, int32_t x, int32_t y) {
    PendingInputState& p = g_PendingInput;
    p.buttonLetGo[button - 1] = 0;
    p.lastButton = p.currentButton = button;
    if (!p.buttonDown[button - 1]) p.buttonPressed[button - 1] = 1;
    p.buttonDown[button - 1] = 1;
    MarkButton(button);
    if (button != 1) return;
    const int32_t i = FreeSlot();
    if (i < 0) return;
    g_PointerSlots[i] = PointerSlot{kPointerJustPressed, x, y, 0};
    g_PointerPrimary[i] = 1;
    MarkSlot(i);
}

void MouseUp(int32_t button, int32_t x, int32_t y) {
    PendingInputState& p = g_PendingInput;
    // The end of a press a clear or the lost focus let go of is none.
    if (p.buttonLetGo[button - 1]) {
        p.buttonLetGo[button - 1] = 0;
        return;
    }
    p.currentButton = 0;
    p.buttonDown[button - 1] = 0;
    p.buttonPressed[button - 1] = 0;
    p.buttonReleased[button - 1] = 1;
    MarkButton(button);
    if (button != 1) return;
    for (int32_t i = 0; i < kPointerSlots; ++i) {
        PointerSlot& slot = g_PointerSlots[i];
        if (slot.id != 0 || slot.state >= 0) continue;
        slot = PointerSlot{0, x, y, 0};
        g_PointerPrimary[i] = 0;
        MarkSlot(i);
        break;
    }
}

// A finger's touch (phase 0), move (1) or lift (2).
void Touch(int32_t finger, int32_t phase, int32_t x, int32_t y) {
    if (phase == 0) {
        const int32_t i = FreeSlot();
        if (i < 0) return;
        g_PointerSlots[i] = PointerSlot{kPointerJustPressed, x, y, finger};
        g_PointerPrimary[i] = 1;
        MarkSlot(i);
        return;
    }
    PointerSlot* slot = FingerSlot(finger);
    if (!slot) return;
    if (phase == 1) {
        slot->x = x;
        slot->y = y;
        return;
    }
    *slot = PointerSlot{0, x, y, -1};
    const int32_t i = int32_t(slot - g_PointerSlots);
    g_PointerPrimary[i] = 0;
    MarkSlot(i);
}

void KeyDown(int32_t key, bool repeat) {
    PendingInputState& p = g_PendingInput;
    p.previousKey = p.currentKey;
    p.currentKey = key;
    p.lastKey = key;
    if (!p.keyDown[key] && !repeat) {
        p.keyPressed[key] = 1;
        MarkKey(key);
    }
    p.keyDown[key] = 1;
}

void KeyUp(int32_t key) {
    PendingInputState& p = g_PendingInput;
    if (key == p.currentKey) {
        const int32_t previous = p.previousKey;
        p.currentKey = Key(previous) && p.keyDown[previous] && previous != key ? previous : 0;
    }
    p.keyDown[key] = 0;
    p.keyReleased[key] = 1;
    MarkKey(key);
}

void Character(int32_t ch) {
    PendingInputState& p = g_PendingInput;
    p.lastChar = ch;
    int32_t& length = g_KeyboardStringLength;
    if (length >= kKeyboardStringMax - 1) {
        p.text[0] = p.text[length - 1];
        length = 1;
    }
    if (ch == 8) {
        if (p.text[0] != 0 && length > 0) --length;
    } else if (ch >= 32) {
        p.text[length++] = uint32_t(ch);
    }
    p.text[length] = 0;
}

// The event into the message side now.
void Apply(const QueuedEvent& e) {
    switch (e.kind) {
        case EventKind::kMove:
            g_PendingInput.mouseX = e.a;
            g_PendingInput.mouseY = e.b;
            return;
        case EventKind::kDown: MouseDown(e.a, e.b, e.c); return;
        case EventKind::kUp: MouseUp(e.a, e.b, e.c); return;
        case EventKind::kWheelUp: g_PendingInput.wheelUp = true; return;
        case EventKind::kWheelDown: g_PendingInput.wheelDown = true; return;
        case EventKind::kTouch: Touch(e.a, e.b, e.c, e.d); return;
        case EventKind::kKeyDown: KeyDown(e.a, e.b != 0); return;
        case EventKind::kKeyUp: KeyUp(e.a); return;
        case EventKind::kChar: Character(e.a); return;
    }
}

// Whether the event, next in its order, must wait for the next frame (the rule in input_state.h):
// it would change a button, a key or a pointer slot a second time in this frame, it is a key's
// edge after a button's or a finger's (or one of theirs after a key's), or it moves a pointer
// after such an edge of this frame.
bool Blocked(const QueuedEvent& e) {
    const PendingInputState& p = g_PendingInput;
    switch (e.kind) {
        case EventKind::kMove: return g_edges.pointer && (e.a != p.mouseX || e.b != p.mouseY);
        case EventKind::kDown:
            return g_edges.key || ((g_edges.buttons >> (e.a - 1)) & 1) || (e.a == 1 && SlotChanged(FreeSlot()));
        case EventKind::kUp: return !p.buttonLetGo[e.a - 1] && (g_edges.key || ((g_edges.buttons >> (e.a - 1)) & 1));
        case EventKind::kWheelUp:
        case EventKind::kWheelDown:
        case EventKind::kChar: return false;
        case EventKind::kTouch: {
            if (e.b == 0) return g_edges.key || SlotChanged(FreeSlot());
            const PointerSlot* slot = FingerSlot(e.a);
            if (!slot) return false;
            if (e.b == 1) return g_edges.pointer && (e.c != slot->x || e.d != slot->y);
            return g_edges.key || SlotChanged(int32_t(slot - g_PointerSlots));
        }
        case EventKind::kKeyDown:
            if (e.b != 0 || p.keyDown[e.a]) return false;  // a repeat changes nothing
            return g_edges.pointer || KeyChanged(e.a);
        case EventKind::kKeyUp: return g_edges.pointer || KeyChanged(e.a);
    }
    return false;
}

bool IsKey(const QueuedEvent& e) { return e.kind == EventKind::kKeyDown || e.kind == EventKind::kKeyUp; }

// Every waiting event into the message side now, in order: what clears the input takes them in
// first, as it takes the window's queued messages, so that none comes back after the clear.
void TakeWaiting() {
    const int32_t count = g_waitingCount;
    g_waitingCount = 0;
    g_waitingHoldText = 0;
    for (int32_t i = 0; i < count; ++i) Apply(g_waiting[i]);
}

// The same pointer's move as the one before, which a move after it replaces.
bool SameMove(const QueuedEvent& before, const QueuedEvent& e) {
    if (before.kind != e.kind) return false;
    return e.kind == EventKind::kMove || (e.kind == EventKind::kTouch && e.b == 1 && before.b == 1 && before.a == e.a);
}

void Arrive(const QueuedEvent& e) {
    if (g_waitingCount == 0) {
        if (!Blocked(e)) return Apply(e);
    } else {
        // Typed text is not held back by keys alone.
        if (e.kind == EventKind::kChar && g_waitingHoldText == 0) return Apply(e);
        if (SameMove(g_waiting[g_waitingCount - 1], e)) {
            g_waiting[g_waitingCount - 1] = e;
            return;
        }
        if (g_waitingCount == kWaitingMax) {
            TakeWaiting();
            return Apply(e);
        }
    }
    g_waiting[g_waitingCount++] = e;
    if (!IsKey(e)) ++g_waitingHoldText;
}

// After a publish: the next frame takes what waited, in order, up to the first event that must
// wait again; a character behind waiting keys alone comes with it.
void StartFrame() {
    g_edges = FrameEdges{};
    if (g_waitingCount == 0) return;
    int32_t kept = 0, holdText = 0;
    bool stopped = false;
    for (int32_t i = 0; i < g_waitingCount; ++i) {
        const QueuedEvent e = g_waiting[i];
        if (!stopped && !Blocked(e)) {
            Apply(e);
            continue;
        }
        stopped = true;
        if (e.kind == EventKind::kChar && holdText == 0) {
            Apply(e);
            continue;
        }
        if (!IsKey(e)) ++holdText;
        g_waiting[kept++] = e;
    }
    g_waitingCount = kept;
    g_waitingHoldText = holdText;
}

// Every button held now lets go with no release: its press is over, and the release that comes
// later (the pointer back in the window, or after a clear) is no edge. The mouse's slot is freed
// as if never pressed, so the primary button it drives lets go with no release edge either, and
// a release of it already come is taken back: nothing pressed before a clear is released after it.
void EndPresses() {
    TakeWaiting();
    g_edges = FrameEdges{};
    PendingInputState& p = g_PendingInput;
    for (int32_t b = 0; b < kInputButtons; ++b)
        if (p.buttonDown[b]) p.buttonLetGo[b] = 1;
    for (int32_t i = 0; i < kPointerSlots; ++i) {
        PointerSlot& slot = g_PointerSlots[i];
        if (slot.id != 0 || (slot.state >= 0 && g_previousPrimary[i] == g_PointerPrimary[i])) continue;
        slot = PointerSlot{0, slot.x, slot.y, 0};
        g_PointerPrimary[i] = 0;
        g_previousPrimary[i] = 0;
        g_IOState.buttonDown[i][0] = 0;
    }
}

}  // namespace input_state_cpp

using namespace input_state_cpp;

void IO_Init(const std::string& recordFile, const std::string& playbackFile) {
    std::memset(g_PointerList, 0, sizeof g_PointerList);
    std::memset(&g_IOState, 0, sizeof g_IOState);
    // Both sides start equal, so the message side needs no seeding from the frame state: seeding
    // at the first publish would drop input that arrived before the first frame.
    std::memset(&g_PendingInput, 0, sizeof g_PendingInput);
    g_PendingInput.seed = false;
    std::memset(g_PointerSlots, 0, sizeof g_PointerSlots);
    std::memset(g_PointerPrimary, 0, sizeof g_PointerPrimary);
    std::memset(g_previousPrimary, 0, sizeof g_previousPrimary);
    g_waitingCount = 0;
    g_waitingHoldText = 0;
    g_edges = FrameEdges{};
    g_MouseLock = MouseLock{};
    IO_Clear();
    IO_ResetKeyMap();
    StateFile_Open(recordFile, playbackFile);
    VirtualKeys_Init();
}

void IO_Update() {
    InputFrameState& s = g_IOState;
    std::memset(s.keyPressed, 0, sizeof s.keyPressed);
    std::memset(s.keyReleased, 0, sizeof s.keyReleased);
    std::memset(s.buttonPressed, 0, sizeof s.buttonPressed);
    std::memset(s.buttonReleased, 0, sizeof s.buttonReleased);
    std::memset(s.wheelUp, 0, sizeof s.wheelUp);
    std::memset(s.wheelDown, 0, sizeof s.wheelDown);
    if (StateFile_Playing()) {
        StateFile_ReadFrame();
        if (const GamepadBackend* pads = Gamepads_Backend(); pads && pads->scripted) Gamepads_Update();
        return;
    }
    Input_UpdateKeyboardMouse();
    UpdateMouseLock();
    Gamepads_Update();
    VirtualKeys_Update();
    if (InputRecorder_Recording()) InputRecord_RecordFrame();
    else if (InputRecorder_Playing()) InputPlayback_PlayFrame();
    StateFile_WriteFrame();
}

// A clear ends the presses held through it as the lost focus does: a button held through a room
// change or a restart confirms nothing where it is let go.
void IO_Clear() {
    EndPresses();
    InputFrameState& s = g_IOState;
    PendingInputState& p = g_PendingInput;
    g_KeyboardStringLength = 0;
    s.text[0] = 0;
    p.text[0] = 0;
    ClearKeyArrays();
    s.anyHeld = s.anyPressed = s.anyReleased = 0;
    IO_ClearDevice(0);
}

void IO_Shutdown() {
    StateFile_Close();
    VirtualKeys_Shutdown();
}

bool IO_KeyDown(int32_t key) { return Key(key) && g_IOState.keyDown[key]; }
bool IO_KeyPressed(int32_t key) { return Key(key) && g_IOState.keyPressed[key]; }
bool IO_KeyReleased(int32_t key) { return Key(key) && g_IOState.keyReleased[key]; }

void IO_ClearKey(int32_t key) {
    if (!Key(key)) return;
    TakeWaiting();
    g_IOState.keyDown[key] = g_IOState.keyPressed[key] = g_IOState.keyReleased[key] = 0;
    g_PendingInput.keyDown[key] = g_PendingInput.keyPressed[key] = g_PendingInput.keyReleased[key] = 0;
}

bool IO_ButtonDown(int32_t button, int32_t device) {
    return Button(button) && Device(device) && g_IOState.buttonDown[device][button - 1];
}
bool IO_ButtonPressed(int32_t button, int32_t device) {
    return Button(button) && Device(device) && g_IOState.buttonPressed[device][button - 1];
}
bool IO_ButtonReleased(int32_t button, int32_t device) {
    return Button(button) && Device(device) && g_IOState.buttonReleased[device][button - 1];
}

void IO_ClearButton(int32_t button, int32_t device) {
    if (!Button(button) || !Device(device)) return;
    TakeWaiting();
    const int32_t b = button - 1;
    g_IOState.buttonDown[device][b] = g_IOState.buttonPressed[device][b] = g_IOState.buttonReleased[device][b] = 0;
    if (device == 0)
        g_PendingInput.buttonDown[b] = g_PendingInput.buttonPressed[b] = g_PendingInput.buttonReleased[b] = 0;
}

void IO_ClearDevice(int32_t device) {
    if (!Device(device)) return;
    InputFrameState& s = g_IOState;
    s.currentButton[device] = s.lastButton[device] = 0;
    for (int32_t b = 1; b <= kInputButtons; ++b) IO_ClearButton(b, device);
    s.wheelUp[device] = s.wheelDown[device] = 0;
    if (device == 0) {
        PendingInputState& p = g_PendingInput;
        p.currentButton = p.lastButton = 0;
        p.wheelUp = p.wheelDown = false;
    }
}

bool IO_WheelUp(int32_t device) { return Device(device) && g_IOState.wheelUp[device]; }
bool IO_WheelDown(int32_t device) { return Device(device) && g_IOState.wheelDown[device]; }

int32_t IO_GetKeyMap(int32_t key) { return Key(key) ? g_keyMap[key] : key; }
void IO_SetKeyMap(int32_t key, int32_t to) {
    if (Key(key)) g_keyMap[key] = to;
}
void IO_ResetKeyMap() {
    for (int32_t k = 0; k < kInputKeys; ++k) g_keyMap[k] = k;
}

void IO_ClearKeyboard() { ClearKeyArrays(); }

bool Key_Check(int32_t key) { return KeyTest(g_IOState.keyDown, key); }
bool Key_CheckPressed(int32_t key) { return KeyTest(g_IOState.keyPressed, key); }
bool Key_CheckReleased(int32_t key) { return KeyTest(g_IOState.keyReleased, key); }
bool MouseButton_Check(int32_t device, int32_t button) { return ButtonTest(g_IOState.buttonDown, device, button); }
bool MouseButton_CheckPressed(int32_t device, int32_t button) {
    return ButtonTest(g_IOState.buttonPressed, device, button);
}
bool MouseButton_CheckReleased(int32_t device, int32_t button) {
    return ButtonTest(g_IOState.buttonReleased, device, button);
}

void IO_SetCurrentKey(int32_t key) {
    if (Key(key)) g_IOState.currentKey = key;
}
void IO_SetLastKey(int32_t key) {
    g_IOState.lastKey = key;
    g_PendingInput.lastKey = key;
    g_PendingInput.currentKey = 0;
}
void IO_SetLastChar(int32_t character) { g_IOState.lastChar = g_PendingInput.lastChar = character; }
void IO_SetMouseButton(int32_t button) {
    if (Button(button)) g_IOState.currentButton[0] = button;
}
void IO_SetMouseLastButton(int32_t button) {
    if (Button(button)) g_IOState.lastButton[0] = button;
}

std::string IO_KeyboardString() {
    std::string out;
    out.reserve(size_t(g_KeyboardStringLength) * 4);
    char bytes[8];
    for (int32_t i = 0; i <= kKeyboardStringMax && g_IOState.text[i] != 0; ++i)
        out.append(bytes, size_t(Utf8_Encode(g_IOState.text[i], bytes)));
    return out;
}

void IO_SetKeyboardString(const char* utf8, size_t length) {
    int32_t n = 0;
    const char* p = utf8;
    const char* end = utf8 ? utf8 + length : utf8;
    while (p && p < end && *p && n < kKeyboardStringMax) {
        // A cut multi-byte sequence at the end is dropped rather than read past.
        if (end - p < Utf8_LeadLength(uint8_t(*p))) break;
        g_IOState.text[n++] = Utf8_ReadChar(&p);
    }
    g_IOState.text[n] = 0;
    g_KeyboardStringLength = n;
    std::memcpy(g_PendingInput.text, g_IOState.text, sizeof g_IOState.text);
}

void IO_SetMouseLock(bool locked) {
    if (g_MouseLock.locked != locked) g_MouseLock.settle = 10;
    g_MouseLock.locked = locked;
}

// --- the message side ---

void Input_HandleKeyDown(int32_t code, bool repeat) {
    const int32_t key = IO_GetKeyMap(code);
    if (Key(key)) Arrive({EventKind::kKeyDown, key, repeat ? 1 : 0, 0, 0});
}

void Input_HandleKeyUp(int32_t code) {
    const int32_t key = IO_GetKeyMap(code);
    if (Key(key)) Arrive({EventKind::kKeyUp, key, 0, 0, 0});
}

void Input_HandleChar(int32_t ch) {
    // The overlay's own text box takes what is typed as it comes.
    if (g_InputServices.overlayCharacter) g_InputServices.overlayCharacter(ch);
    Arrive({EventKind::kChar, ch, 0, 0, 0});
}

void Input_HandleMouseDown(int32_t button, int32_t x, int32_t y) {
    if (Button(button)) Arrive({EventKind::kDown, button, x, y, 0});
}
void Input_HandleMouseUp(int32_t button, int32_t x, int32_t y) {
    if (Button(button)) Arrive({EventKind::kUp, button, x, y, 0});
}
void Input_HandleMouseMove(int32_t x, int32_t y) {
    // The ordinary move: nothing waits and no edge has come in this frame.
    if (g_waitingCount == 0 && !g_edges.pointer) {
        g_PendingInput.mouseX = x;
        g_PendingInput.mouseY = y;
        return;
    }
    Arrive({EventKind::kMove, x, y, 0, 0});
}
void Input_HandleTouch(int32_t finger, int32_t phase, int32_t x, int32_t y) {
    if (finger > 0) Arrive({EventKind::kTouch, finger, phase, x, y});
}
void Input_HandleWheelUp() { Arrive({EventKind::kWheelUp, 0, 0, 0, 0}); }
void Input_HandleWheelDown() { Arrive({EventKind::kWheelDown, 0, 0, 0, 0}); }

int32_t Input_WaitingEvents() { return g_waitingCount; }

void Input_HandleFocusLost() {
    EndPresses();
    IO_ClearKeyboard();
    IO_ClearDevice(0);
}

void Input_UpdateKeyboardMouse() {
    InputFrameState& s = g_IOState;
    PendingInputState& p = g_PendingInput;
    if (p.seed) {
        p.lastChar = s.lastChar;
        std::memcpy(p.text, s.text, sizeof p.text);
        p.lastKey = s.lastKey;
        p.currentKey = s.currentKey;
        std::memcpy(p.keyDown, s.keyDown, sizeof p.keyDown);
        std::memcpy(p.keyPressed, s.keyPressed, sizeof p.keyPressed);
        std::memcpy(p.keyReleased, s.keyReleased, sizeof p.keyReleased);
        p.lastButton = s.lastButton[0];
        p.currentButton = s.currentButton[0];
        std::memcpy(p.buttonDown, s.buttonDown[0], kInputButtons);
        std::memcpy(p.buttonPressed, s.buttonPressed[0], kInputButtons);
        std::memcpy(p.buttonReleased, s.buttonReleased[0], kInputButtons);
        p.wheelUp = s.wheelUp[0] != 0;
        p.wheelDown = s.wheelDown[0] != 0;
        p.seed = false;
    }
    // The window reports one shift code; the sides come from the key state.
    for (int32_t code : {160, 161}) {
        const bool physical = g_InputServices.systemKeyDown && g_InputServices.systemKeyDown(code);
        const bool changed = physical != (s.keyDown[code] != 0);
        if (physical && p.keyDown[16]) {
            p.keyDown[code] = 1;
            p.keyReleased[code] = 0;
            p.keyPressed[code] = changed;
        } else {
            p.keyDown[code] = 0;
            p.keyPressed[code] = 0;
            p.keyReleased[code] = changed;
        }
    }
    s.lastChar = p.lastChar;
    std::memcpy(s.text, p.text, sizeof s.text);
    s.lastKey = p.lastKey;
    s.currentKey = p.currentKey;
    std::memcpy(s.keyDown, p.keyDown, sizeof s.keyDown);
    for (int32_t k = 0; k < kInputKeys; ++k) {
        if (p.keyPressed[k]) s.keyPressed[k] = 1;
        if (p.keyReleased[k]) s.keyReleased[k] = 1;
    }
    s.lastButton[0] = p.lastButton;
    s.currentButton[0] = p.currentButton;
    std::memcpy(s.buttonDown[0], p.buttonDown, kInputButtons);
    s.wheelUp[0] = p.wheelUp;
    s.wheelDown[0] = p.wheelDown;
    if (g_InputServices.cursorScreenPosition) g_InputServices.cursorScreenPosition(&s.screenX, &s.screenY);
    s.mouseX = p.mouseX;
    s.mouseY = p.mouseY;

    // The mouse lives in the slot its left button took; with none, device 0 unless a touch has it.
    int32_t device = -1;
    bool fellBack = false;
    for (int32_t i = 0; i < kPointerSlots && device < 0; ++i) {
        PointerSlot& slot = g_PointerSlots[i];
        if (slot.id == 0 && slot.state < 0) {
            slot.x = p.mouseX;
            slot.y = p.mouseY;
            slot.state = kPointerHeld;
            device = i;
        }
    }
    if (device < 0 && g_PointerSlots[0].state >= 0) {
        device = 0;
        fellBack = true;
    }
    if (device >= 0) {
        s.deviceX[device] = p.mouseX;
        s.deviceY[device] = p.mouseY;
        for (int32_t b = 0; b < kInputButtons; ++b) {
            if (p.buttonPressed[b]) s.buttonPressed[device][b] = 1;
            if (p.buttonReleased[b]) s.buttonReleased[device][b] = 1;
        }
    }
    // Fingers drive the positions of their slots' devices, to the place of a lift; the virtual keys
    // see every pointer down.
    for (int32_t d = 0; d < kPointerSlots; ++d) {
        PointerSlot& slot = g_PointerSlots[d];
        const bool lifted = slot.id < 0 && g_previousPrimary[d] && !g_PointerPrimary[d];
        if ((slot.state < 0 && slot.id > 0) || lifted) {
            s.deviceX[d] = slot.x;
            s.deviceY[d] = slot.y;
        }
        // The virtual keys consume the records they read; a pointer still down is there again.
        if (slot.state < 0) g_PointerList[d] = PointerRecord{slot.state, slot.x, slot.y, slot.id, 0};
        if (slot.state == kPointerJustPressed && slot.id > 0) slot.state = kPointerHeld;
    }
    for (int32_t d = 0; d < kPointerSlots; ++d) {
        const bool now = (g_PointerPrimary[d] & 1) != 0;
        const bool changed = now != ((g_previousPrimary[d] & 1) != 0);
        // With the mouse back on device 0 its button 1 is the mouse's, except in the frame a
        // finger leaves slot 0: that release is still reported.
        if (d == 0 && fellBack && !changed) continue;
        s.buttonDown[d][0] = now;
        if (now && changed) s.buttonPressed[d][0] = 1;
        if (!now && changed) s.buttonReleased[d][0] = 1;
    }
    std::memcpy(g_previousPrimary, g_PointerPrimary, sizeof g_previousPrimary);
    std::memset(p.keyPressed, 0, sizeof p.keyPressed);
    std::memset(p.keyReleased, 0, sizeof p.keyReleased);
    std::memset(p.buttonPressed, 0, sizeof p.buttonPressed);
    std::memset(p.buttonReleased, 0, sizeof p.buttonReleased);
    p.wheelUp = p.wheelDown = false;
    StartFrame();
}
