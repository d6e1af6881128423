// The game window's state and what its messages do: size, focus, minimise, close, fullscreen,
// keys and the mouse. The back ends (sdl/ with a real window, null/ an in-memory one with a
// queue of scripted events) turn their events into WindowEvents and hand them here; keys,
// buttons, the wheel, touches and typed characters go on to the input module's message side.
#pragma once

#include <cstdint>
#include <string>

enum class WindowEventKind {
    kClose,            // the user closes the window: the game ends
    kResized,          // a = client width, b = client height
    kResizeDragEnded,  // a = client width, b = client height
    kFocusGained,
    kFocusLost,
    kMinimised,
    kRestored,
    kKeyDown,          // a = Windows virtual-key code, b = 1 when repeated, c = 1 for the right-hand key
    kKeyUp,            // a = key, c = 1 for the right-hand key
    kMouseMove,        // a = x, b = y (client pixels)
    kMouseDown,        // a = button (1 left, 2 right, 3 middle, 4 and 5 the side buttons), b, c = x, y
    kMouseUp,
    kWheel,            // a = delta (0: nothing)
    kChar,             // a = character
    kToggleFullscreen, // Alt+Enter
    kTouchDown,        // a = finger id, b, c = x, y (client pixels)
    kTouchMove,
    kTouchUp,
    kDisplayLost,      // the connection to the display is gone: the game ends as at a quit
};

// One monitor's rectangle on the desktop.
struct WindowMonitor {
    int32_t x, y, width, height;
};

struct WindowEvent {
    WindowEventKind kind;
    int32_t a = 0, b = 0, c = 0;
};

struct WindowState {
    int32_t clientWidth = 0, clientHeight = 0;
    bool focus = true;
    bool minimised = false;
    bool fullscreenRequested = false;
    bool fullscreenActive = false;
    bool allowFullscreenSwitch = true;
    int32_t captureCount = 0;   // mouse buttons held in the client area
    int32_t pendingWidth = -1, pendingHeight = -1;
    int32_t mouseX = 0, mouseY = 0;
    // Screen position of the client area's top-left corner.
    int32_t x = 0, y = 0;
    bool visible = true;
    bool bordered = true;  // the style with a caption (the other is borderless)
    uint32_t colour = 0xFF000000;  // the background colour, alpha in the top byte
    bool rectangleSetByGame = false;
    int32_t windowedWidth = 0, windowedHeight = 0;  // the size to restore after full screen
    int32_t requestedWidth = 0, requestedHeight = 0;
    // Pumps left in which the window is kept on its display (window_geometry.h): a window manager
    // answers a size or a full-screen change, and tells its frame (only once the window is
    // shown), a few events later.
    int32_t fitPumps = 0;
    bool closed = false;  // the user has closed the window (a close is told once)
};
constexpr int32_t kWindowFitPumps = 60;
WindowState& Window_State();

// What the window needs of the host above it (null: nothing happens).
struct WindowServices {
    // The user closed the window: the game ends.
    void (*closed)() = nullptr;
    // The window's display went away (its server ended), or a connection a library of the
    // process opened to one: the game ends. On the game's thread.
    void (*displayLost)() = nullptr;
    // The same from another thread (a library's own): what a thread may do at once (the quit
    // raised, the end bounded); the game's thread is told the loss at its next pump.
    void (*displayLostElsewhere)() = nullptr;
    // The loss met in a call of the game's thread that must not be returned into (a library's,
    // which would go on over the dead connection): the game ends from there, its end run and its
    // files written, and the process ends. It does not return.
    void (*endAtLoss)() = nullptr;
    // The game switched vsync (display_reset): the frame loop's presentation interval follows.
    void (*vsyncChanged)(bool on) = nullptr;
};
extern WindowServices g_WindowServices;

// The display-change countdown, in frames: a resize, a full-screen switch or a border change
// starts it at 10 and display_reset at 1; the frame loop counts it down and applies the pending
// size (the back buffer's resize) when it reaches 1. 0: no change pending.
extern int32_t g_WindowResizeCountdown;

// The back end a window runs on.
struct WindowBackend {
    const char* name;
    // Applies a fullscreen request; returns whether fullscreen is now in effect.
    bool (*setFullscreen)(bool on) = nullptr;
    void (*setSize)(int32_t width, int32_t height) = nullptr;
    void (*setCaption)(const char* caption) = nullptr;
    // Collects the back end's pending events through Window_HandleEvent.
    void (*pump)() = nullptr;
    // Shows the pointer shape of a cursor table slot (window_cursor.h); slot 1 hides it.
    void (*setCursor)(int32_t slot) = nullptr;
    // Moves the window so that its client area starts at (x, y) on the desktop.
    void (*setPosition)(int32_t x, int32_t y) = nullptr;
    // The client area's top-left corner on the desktop.
    void (*getPosition)(int32_t* x, int32_t* y) = nullptr;
    void (*setBordered)(bool bordered) = nullptr;
    // Moves the system pointer to a client position.
    void (*warpMouse)(int32_t x, int32_t y) = nullptr;
    // The pointer on the desktop.
    void (*globalMouse)(int32_t* x, int32_t* y) = nullptr;
    // The desktop's monitors (at most max): how many there are.
    int32_t (*monitors)(WindowMonitor* out, int32_t max) = nullptr;
    // The refresh rate of the window's display mode; 0 when unknown.
    int32_t (*refreshRate)() = nullptr;
    bool (*clipboardHasText)() = nullptr;
    std::string (*clipboardGetText)() = nullptr;
    void (*clipboardSetText)(const char* text) = nullptr;
    // The client size limits the user can drag the window to (-1: none).
    void (*setSizeLimits)(int32_t minWidth, int32_t minHeight, int32_t maxWidth, int32_t maxHeight) = nullptr;
    // The window's display's pixels per inch; false when the system cannot tell.
    bool (*displayDpi)(float* x, float* y) = nullptr;
    // Whether the system's num-lock is on now.
    bool (*numLockOn)() = nullptr;
    // The part of monitor `index` (of `monitors`) left to windows, the desktop less panels and
    // docks; false on a display without a desktop (a virtual one: windows of any size). Unset: the
    // whole monitor.
    bool (*usableArea)(int32_t index, WindowMonitor* out) = nullptr;
    // The frame a window manager puts around the client area; false when there is none or it is
    // not known yet.
    bool (*borders)(int32_t* top, int32_t* left, int32_t* bottom, int32_t* right) = nullptr;
    // The mouse buttons held on the desktop now: bit 0 left, 1 right, 2 middle, 3 and 4 the side
    // buttons (the live wallpaper follows the pointer this way).
    uint32_t (*globalButtons)() = nullptr;
    // The rectangles of the visible windows stacked above this one, top first (at most max): how
    // many; -1 when the system cannot tell.
    int32_t (*windowsAbove)(WindowMonitor* out, int32_t max) = nullptr;
};
void Window_SetBackend(const WindowBackend* backend);
const WindowBackend* Window_Backend();

void Window_HandleEvent(const WindowEvent& event);
// A display connection of the process was lost: the host is told once, on the game's thread (the
// one that runs the window's pump); from another thread what may be done at once is done and the
// game's thread is told at its next pump (Window_ProcessMessages) or at the end. Any thread.
void Window_TellDisplayLost(bool onGamesThread);
// On the game's thread: a loss noted elsewhere and not told yet is told now.
void Window_TellNotedLoss();
// A window size past what the device can draw (Surface_LargestSide: the back buffer, and the
// surfaces a game makes at the window's size, keep within it) is clamped to it, and the console
// says so. The client area the game is given and every size it asks for go through it.
void Window_ClampToDevice(int32_t* width, int32_t* height);
// On once this runner has started another on a game file (game_change): the window's events go
// to that game over the chain's channel instead of to this runner's input.
void Window_ForwardInput(bool on);
bool Window_InputForwarded();
// The message pump between frames.
void Window_ProcessMessages();
void Window_SetFullscreen(bool on);
// Modifier mask of the keys held now: Shift 1, Alt 2, Control 4.
int32_t Window_Modifiers();
// Whether the window's events hold the key down now (the left and right shift codes 160 and 161
// included, which never come as events of their own).
bool Window_KeyHeld(int32_t key);
// The display's pixels per inch as the back end reads them; false (nothing written) when unknown.
bool Window_DisplayDpi(float* x, float* y);
// The system's num-lock state; off without a back end that can read it.
bool Window_NumLockOn();
void Window_ResetState(int32_t width, int32_t height);
