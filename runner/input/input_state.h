// The keyboard and mouse state scripts and the event passes see. Window events do not write it:
// they go to the message-side copy (PendingInputState), and once a frame IO_Update publishes that
// copy into the frame state, so every event and built-in of a frame reads one snapshot. Key codes
// are Windows virtual-key codes (0..255); buttons 1 left, 2 right, 3 middle, 4 and 5; ten mouse
// devices, device 0 the real mouse.
#pragma once

#include <cstdint>
#include <string>

constexpr int32_t kInputKeys = 256;
constexpr int32_t kInputDevices = 10;
constexpr int32_t kInputButtons = 5;
constexpr int32_t kKeyboardStringMax = 1024;  // code points; one more slot holds the 0
constexpr int32_t kPointerSlots = 10;
constexpr int32_t kPointerListSize = 128;

// Pointer slot states: non-negative is free.
constexpr int32_t kPointerJustPressed = int32_t(0x80000003u);
constexpr int32_t kPointerHeld = int32_t(0x80000002u);

struct InputFrameState {
    uint8_t keyDown[kInputKeys];
    uint8_t keyPressed[kInputKeys];
    uint8_t keyReleased[kInputKeys];
    int32_t lastKey;
    int32_t currentKey;
    int32_t lastChar;
    uint32_t text[kKeyboardStringMax + 1];
    // Set only by input playback: some key held, pressed, released.
    uint8_t anyHeld, anyPressed, anyReleased;
    int32_t lastButton[kInputDevices];
    int32_t currentButton[kInputDevices];
    uint8_t buttonDown[kInputDevices][kInputButtons];
    uint8_t buttonPressed[kInputDevices][kInputButtons];
    uint8_t buttonReleased[kInputDevices][kInputButtons];
    uint8_t wheelUp[kInputDevices];
    uint8_t wheelDown[kInputDevices];
    int32_t deviceX[kInputDevices];
    int32_t deviceY[kInputDevices];
    int32_t mouseX, mouseY;            // window client pixels, from mouse moves
    int32_t screenX, screenY;          // the cursor on the screen
};

struct PendingInputState {
    bool seed;  // set until the first publish copies the frame state in
    uint8_t keyDown[kInputKeys];
    uint8_t keyPressed[kInputKeys];
    uint8_t keyReleased[kInputKeys];
    int32_t lastKey;
    int32_t currentKey;
    int32_t previousKey;  // the current key before the last key-down
    int32_t lastChar;
    uint32_t text[kKeyboardStringMax + 1];
    int32_t lastButton, currentButton;
    uint8_t buttonDown[kInputButtons];
    uint8_t buttonPressed[kInputButtons];
    uint8_t buttonReleased[kInputButtons];
    // Held when the focus went: the press is over, and the button's next release is none.
    uint8_t buttonLetGo[kInputButtons];
    bool wheelUp, wheelDown;
    int32_t mouseX, mouseY;
};

struct PointerSlot {
    int32_t state;  // negative: in use
    int32_t x, y;
    int32_t id;     // 0 the mouse, a touch's id, -1 after a touch ends
};

// The host's per-loop copy of pointers for the virtual keys (state negative: down).
struct PointerRecord {
    int32_t state, x, y, extra0, extra1;
};

struct MouseLock {
    bool locked;
    int32_t deltaX, deltaY;
    int32_t settle;
    int32_t previousX, previousY;
};

extern InputFrameState g_IOState;
extern PendingInputState g_PendingInput;
extern PointerSlot g_PointerSlots[kPointerSlots];
extern int32_t g_PointerPrimary[kPointerSlots];
extern PointerRecord g_PointerList[kPointerListSize];
extern MouseLock g_MouseLock;
// The length of keyboard_string, shared by the frame and message sides.
extern int32_t g_KeyboardStringLength;

// What the input module needs of the window and the rest of the host; null hooks read as nothing.
struct InputServices {
    // Whether a key is physically down at this moment (left/right shift, keyboard_check_direct).
    bool (*systemKeyDown)(int32_t code) = nullptr;
    void (*cursorScreenPosition)(int32_t* x, int32_t* y) = nullptr;
    void (*clientSize)(int32_t* width, int32_t* height) = nullptr;
    void (*mouseSet)(int32_t x, int32_t y) = nullptr;
    // Runs the window's message pump once (the clears drain queued input first).
    void (*drainMessages)() = nullptr;
    void (*overlayCharacter)(int32_t character) = nullptr;
};
extern InputServices g_InputServices;

// --- lifecycle ---
// recordFile/playbackFile: the per-frame state file named on the command line ("" for none).
void IO_Init(const std::string& recordFile = "", const std::string& playbackFile = "");
void IO_Update();
void IO_Clear();
void IO_Shutdown();

// --- accessors (out-of-range indices read as 0 and are ignored by setters) ---
bool IO_KeyDown(int32_t key);
bool IO_KeyPressed(int32_t key);
bool IO_KeyReleased(int32_t key);
void IO_ClearKey(int32_t key);
bool IO_ButtonDown(int32_t button, int32_t device);
bool IO_ButtonPressed(int32_t button, int32_t device);
bool IO_ButtonReleased(int32_t button, int32_t device);
void IO_ClearButton(int32_t button, int32_t device);
void IO_ClearDevice(int32_t device);
bool IO_WheelUp(int32_t device);
bool IO_WheelDown(int32_t device);
int32_t IO_GetKeyMap(int32_t key);
void IO_SetKeyMap(int32_t key, int32_t to);
void IO_ResetKeyMap();
void IO_ClearKeyboard();

// Key tests of the built-ins: 0 no key has the flag, 1 some key has it, 2..255 that key.
bool Key_Check(int32_t key);
bool Key_CheckPressed(int32_t key);
bool Key_CheckReleased(int32_t key);
// Button tests: 0 none of 1..5, 1..5 that button, -1 any of them; devices 0..9.
bool MouseButton_Check(int32_t device, int32_t button);
bool MouseButton_CheckPressed(int32_t device, int32_t button);
bool MouseButton_CheckReleased(int32_t device, int32_t button);

// --- built-in variables ---
void IO_SetCurrentKey(int32_t key);
void IO_SetLastKey(int32_t key);
void IO_SetLastChar(int32_t character);
void IO_SetMouseButton(int32_t button);
void IO_SetMouseLastButton(int32_t button);
std::string IO_KeyboardString();
void IO_SetKeyboardString(const char* utf8, size_t length);
void IO_SetMouseLock(bool locked);

// --- the message side (window events) ---
// Input is trickled, so that a click is judged where its press and its release were and what the
// player did first acts first: a button, a key or a pointer slot (the mouse's left button or a
// finger) changes at most once a frame. An event that would change one a second time in a frame
// waits for the next frame, and so does every event after it, in the order they came; so does a
// key's press or release after a button's or a finger's edge of the frame, and theirs after a
// key's, and a move of the pointer after a button's or a finger's edge (a move to where it is
// waits for nothing). Each frame takes what waited, in order, up to the first event that must wait
// again. A character typed waits only behind a waiting event that is not a key, so that typing
// on slow frames keeps every character, in order, however the keys trickle. A finger lifted and
// another touch that takes its slot in one frame show as a release, then a press. At most 256
// events wait; a frame that fills the list takes all of it at once. What clears input (a clear,
// the focus lost, `keyboard_clear`, `mouse_clear`) takes the waiting events in first, as it takes
// the window's queued messages; a clear and the lost focus then take every button's edges, the
// left button's too: nothing pressed before them is released after them.
void Input_HandleKeyDown(int32_t code, bool repeat);
void Input_HandleKeyUp(int32_t code);
void Input_HandleChar(int32_t character);
void Input_HandleMouseDown(int32_t button, int32_t x, int32_t y);
void Input_HandleMouseUp(int32_t button, int32_t x, int32_t y);
void Input_HandleMouseMove(int32_t x, int32_t y);
// A finger (id above 0) takes the first free pointer slot, whose device it then drives; its
// release frees the slot. A finger with no free slot is not seen.
void Input_HandleTouch(int32_t finger, int32_t phase, int32_t x, int32_t y);
void Input_HandleWheelUp();
void Input_HandleWheelDown();
// The window lost the focus: every key and button lets go with no release, the mouse's pointer
// slot too. A button's release that comes afterwards, before its next press, is the end of a
// press already over and reports nothing: it would read as a click on whatever is up by then.
void Input_HandleFocusLost();
// The per-frame merge of the message side into the frame state.
void Input_UpdateKeyboardMouse();
// How many of the window's events wait for a later frame (for tests).
int32_t Input_WaitingEvents();
