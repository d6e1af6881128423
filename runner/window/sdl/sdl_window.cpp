#include "runner/graphics/gl/driver_room.h"
#include "runner/graphics/gl/egl_context.h"
#include "runner/window/sdl/sdl_window.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "runner/builtin/utf8_text.h"
#include "runner/input/key_codes.h"
#include "runner/platform/runner_options.h"
#include "runner/script/error/console.h"
#include "runner/window/runner_channel.h"
#include "runner/window/shared_runner_block.h"
#include "runner/window/sdl/x11_desktop.h"

namespace sdl_window_cpp {

SDL_Window* g_sdlWindow = nullptr;
SDL_GLContext g_sdlContext = nullptr;
bool g_sdlShown = false;
bool g_sdlPresented = false;  // the window has taken its first frame
bool g_sdlAdopted = false;  // the window is the one a parent runner owns (game_change)

// Once the display's connection is lost nothing more is asked of it: SDL and Xlib would speak on a
// dead connection, and what of theirs waits there for an event (a shown window's hiding waits for
// its unmap) reads nothing for ever, the process burning a core after the game's end. Every call
// that speaks to the display takes the window from here (none once the display is lost) or asks
// DisplayAnswers first; what SDL keeps of the window itself (its place, its size) is still read.
// Every call of the window's making that speaks to the display is ended at the display's loss
// (X11Desktop_UntilLoss), from SDL's video's start to the window's first frame and map (and a
// context made again in place of a lost one); so are the reading of its events and the window's
// end. The loss is told at once, and a window whose making met it is not opened (what SDL made of
// it stays, to go with the process).
bool DisplayAnswers() { return !X11Desktop_DisplayLost(); }
SDL_Window* Speaking() { return DisplayAnswers() ? g_sdlWindow : nullptr; }

// The window's context, its cursors and the window let go: on a lost display they stay to go with
// the process.
void LetGoOfWindow();

// The block is left, and with it the chain's channel: this runner starts as one that no runner
// started, in a window of its own.
void LeaveBlock() {
    SharedRunnerBlock_Leave();
    RunnerChannel_Reset();
}

// The X window a runner started by game_change draws into: the one its window's owner put in the
// block, marked by that owner for this block. Null on other video drivers, when there is none, and
// when the block names another (said in one line; the block is left).
SDL_Window* AdoptOwnersWindow(const char* driver) {
    const SharedRunnerBlock* block = SharedRunnerBlock_Get();
    if (SharedRunnerBlock_OwnWindow() || block->windowHandle == 0 || std::strcmp(driver, "x11") != 0) return nullptr;
    const unsigned long long id = block->windowHandle;
    uint64_t device = 0, inode = 0;
    X11BlockWindow found = X11BlockWindow::kUnknown;
    if (SharedRunnerBlock_Identity(&device, &inode) &&
        !X11Desktop_UntilLoss([&] { found = X11Desktop_BlockWindow(id, device, inode); }))
        return nullptr;  // the display lost
    if (found != X11BlockWindow::kMarked) {
        DebugConsole.Output("Ignoring the runner block of the runner that started this one: the window it names (0x%llX) is "
                            "%s; this runner opens its own\n",
                            id, found == X11BlockWindow::kUnknown ? "none this display knows" : "not one a runner made for it");
        LeaveBlock();
        return nullptr;
    }
    // The owner may end or destroy it at any time from here: X's error about it ends the game as a
    // quit does, where Xlib's own handler ended the process.
    X11Desktop_WatchTakenWindow(id);
    SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, "1");
    SDL_Window* window = nullptr;
    if (!X11Desktop_UntilLoss([&] { window = SDL_CreateWindowFrom(reinterpret_cast<const void*>(uintptr_t(id))); }))
        return nullptr;
    if (!window) {
        DebugConsole.Output("The window of the runner that started this one cannot be drawn into (%s); this runner opens its own\n",
                            SDL_GetError());
        X11Desktop_UnwatchTakenWindow();
        LeaveBlock();
    }
    return window;
}

// Whether the window taken was gone before it could be drawn into (its owner ended while this
// runner took it): said in one line, and the window and its context let go, for one of this
// runner's own.
bool TakenWindowGoneAtOnce() {
    if (!X11Desktop_UntilLoss([] { X11Desktop_Sync(g_sdlWindow); })) return false;  // the display lost
    {
        std::string why;
        if (!X11Desktop_TakenWindowLost(&why)) return false;
        DebugConsole.Output("The window of the runner that started this one went as it was taken (X error %s); this runner "
                            "opens its own\n",
                            why.c_str());
    }
    LetGoOfWindow();
    if (!DisplayAnswers()) return false;
    g_sdlAdopted = false;
    X11Desktop_UnwatchTakenWindow();
    LeaveBlock();
    return true;
}

// The owner of the window names it in the block for a game it may start, and marks it with the
// block's identity, by which that game tells it from any other window.
void NameWindowInBlock(SDL_Window* window) {
    if (!SharedRunnerBlock_OwnWindow()) return;
    SharedRunnerBlock_Get()->windowHandle = X11Desktop_WindowId(window);
    uint64_t device = 0, inode = 0;
    if (SharedRunnerBlock_Identity(&device, &inode)) X11Desktop_MarkBlockWindow(window, device, inode);
}

// Full screen done by hand, where no window manager answers the request: the window moved over
// its display and sized to it, and the windowed place kept to go back to.
bool g_coverByHand = false;
bool g_covering = false;
SDL_Rect g_windowedPlace{};

// The display the window is on, whole.
bool DisplayBounds(SDL_Rect* bounds) {
    const int32_t display = SDL_GetWindowDisplayIndex(g_sdlWindow);
    return SDL_GetDisplayBounds(display < 0 ? 0 : display, bounds) == 0;
}

// Full screen covers the display, which is the window's size from now on, as a window sized at
// once has it (SetSize): a hidden window takes the request only when it is shown, and its event
// comes later still, while what the game reads in between (the settings a room end writes) would
// be the windowed size.
void CoversDisplay(const SDL_Rect& bounds) { Window_State().clientWidth = bounds.w, Window_State().clientHeight = bounds.h; }

bool SetFullscreen(bool on) {
    if (!Speaking()) return false;
    SDL_Rect bounds;
    if (!g_coverByHand) {
        if (SDL_SetWindowFullscreen(g_sdlWindow, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return !on;
        if (on && DisplayBounds(&bounds)) CoversDisplay(bounds);
        return on;
    }
    if (on == g_covering) return on;
    if (on) {
        if (!DisplayBounds(&bounds)) return false;
        SDL_GetWindowPosition(g_sdlWindow, &g_windowedPlace.x, &g_windowedPlace.y);
        SDL_GetWindowSize(g_sdlWindow, &g_windowedPlace.w, &g_windowedPlace.h);
        SDL_SetWindowPosition(g_sdlWindow, bounds.x, bounds.y);
        SDL_SetWindowSize(g_sdlWindow, bounds.w, bounds.h);
        CoversDisplay(bounds);
    } else {
        SDL_SetWindowSize(g_sdlWindow, g_windowedPlace.w, g_windowedPlace.h);
        SDL_SetWindowPosition(g_sdlWindow, g_windowedPlace.x, g_windowedPlace.y);
    }
    g_covering = on;
    return on;
}

void SetSize(int32_t width, int32_t height) {
    if (!Speaking()) return;
    // While covering the display by hand the size is the windowed one to go back to.
    if (g_covering) {
        g_windowedPlace.w = width, g_windowedPlace.h = height;
        return;
    }
    SDL_SetWindowSize(g_sdlWindow, width, height);
    // The size the window system gave (SDL waits a moment for its answer) is the window's from now
    // on, as a window sized at once has it: its event comes only at the next pump, and what the game
    // reads in between (the settings a room end writes) would be the old size.
    SDL_GetWindowSize(g_sdlWindow, &Window_State().clientWidth, &Window_State().clientHeight);
}

void SetCaption(const char* caption) {
    if (Speaking()) SDL_SetWindowTitle(g_sdlWindow, caption);
}

void Pump() {
    // The window taken from the runner that started this one is gone (that runner ended): the game
    // ends as at a quit.
    std::string why;
    if (g_sdlAdopted && X11Desktop_TakenWindowLost(&why)) {
        DebugConsole.Output("The window of the runner that started this one is gone (X error %s): the game ends\n", why.c_str());
        Window_HandleEvent({WindowEventKind::kClose});
    }
    // Read whole, then handled: what SDL does with an event read before a loss may ask the dead
    // connection about it.
    SDL_Event e;
    if (DisplayAnswers()) X11Desktop_UntilLoss([] { SDL_PumpEvents(); });
    while (DisplayAnswers() && SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        switch (e.type) {
            case SDL_QUIT: Window_HandleEvent({WindowEventKind::kClose}); break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE: Window_HandleEvent({WindowEventKind::kClose}); break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        Window_HandleEvent({WindowEventKind::kResized, e.window.data1, e.window.data2});
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: Window_HandleEvent({WindowEventKind::kFocusGained}); break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: Window_HandleEvent({WindowEventKind::kFocusLost}); break;
                    case SDL_WINDOWEVENT_MINIMIZED: Window_HandleEvent({WindowEventKind::kMinimised}); break;
                    case SDL_WINDOWEVENT_RESTORED: Window_HandleEvent({WindowEventKind::kRestored}); break;
                    default: break;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const SDL_Keycode key = e.key.keysym.sym;
                if (e.type == SDL_KEYDOWN && key == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)) {
                    Window_HandleEvent({WindowEventKind::kToggleFullscreen});
                    break;
                }
                // The physical key, so a layout does not move the game's keys.
                const int32_t vk = Key_FromScancode(e.key.keysym.scancode);
                if (!vk) break;
                const bool right = Key_IsRightHand(e.key.keysym.scancode);
                if (e.type == SDL_KEYDOWN) {
                    Window_HandleEvent({WindowEventKind::kKeyDown, vk, e.key.repeat ? 1 : 0, right ? 1 : 0});
                    // Text input brings no control characters: backspace, tab, enter and escape
                    // come as characters here, as typed text expects them.
                    if (vk == 0x08 || vk == 0x09 || vk == 0x0D || vk == 0x1B)
                        Window_HandleEvent({WindowEventKind::kChar, vk});
                } else {
                    Window_HandleEvent({WindowEventKind::kKeyUp, vk, 0, right ? 1 : 0});
                }
                break;
            }
            case SDL_TEXTINPUT: {
                // Every character of the UTF-8 text, not only its first byte.
                const char* p = e.text.text;
                const char* end = p + std::strlen(p);
                while (p < end) {
                    if (end - p < Utf8_LeadLength(uint8_t(*p))) break;
                    Window_HandleEvent({WindowEventKind::kChar, int32_t(Utf8_ReadChar(&p))});
                }
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Fingers come in 0..1 of the window; the mouse SDL makes of them is dropped.
                int32_t w = Window_State().clientWidth, h = Window_State().clientHeight;
                const int32_t x = int32_t(e.tfinger.x * float(w)), y = int32_t(e.tfinger.y * float(h));
                const WindowEventKind kind = e.type == SDL_FINGERDOWN ? WindowEventKind::kTouchDown
                                             : e.type == SDL_FINGERUP ? WindowEventKind::kTouchUp
                                                                      : WindowEventKind::kTouchMove;
                // Ids are kept positive: 0 names the mouse.
                Window_HandleEvent({kind, int32_t(e.tfinger.fingerId & 0x3FFFFFFF) + 1, x, y});
                break;
            }
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID) Window_HandleEvent({WindowEventKind::kMouseMove, e.motion.x, e.motion.y});
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                static const int32_t buttons[6] = {0, 1, 3, 2, 4, 5};  // SDL: left, middle, right, x1, x2
                const int32_t button = e.button.button <= 5 ? buttons[e.button.button] : 0;
                if (!button || e.button.which == SDL_TOUCH_MOUSEID) break;
                Window_HandleEvent({e.type == SDL_MOUSEBUTTONDOWN ? WindowEventKind::kMouseDown : WindowEventKind::kMouseUp,
                                    button, e.button.x, e.button.y});
                break;
            }
            case SDL_MOUSEWHEEL: Window_HandleEvent({WindowEventKind::kWheel, e.wheel.y}); break;
            default: break;
        }
    }
}

// The system shapes of the cursor table's slots (window_cursor.h); slot 1 hides the pointer, and
// the up arrow and help shapes, which SDL lacks, show the arrow.
SDL_Cursor* g_cursors[15] = {};

void SetCursor(int32_t slot) {
    if (slot < 0 || slot >= 15 || !DisplayAnswers()) return;
    if (slot == 1) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    static const SDL_SystemCursor kShapes[15] = {
        SDL_SYSTEM_CURSOR_ARROW,    SDL_SYSTEM_CURSOR_ARROW,    SDL_SYSTEM_CURSOR_CROSSHAIR, SDL_SYSTEM_CURSOR_IBEAM,
        SDL_SYSTEM_CURSOR_SIZENESW, SDL_SYSTEM_CURSOR_SIZENS,   SDL_SYSTEM_CURSOR_SIZENWSE,  SDL_SYSTEM_CURSOR_SIZEWE,
        SDL_SYSTEM_CURSOR_ARROW,    SDL_SYSTEM_CURSOR_WAIT,     SDL_SYSTEM_CURSOR_HAND,      SDL_SYSTEM_CURSOR_NO,
        SDL_SYSTEM_CURSOR_WAITARROW, SDL_SYSTEM_CURSOR_ARROW,   SDL_SYSTEM_CURSOR_SIZEALL,
    };
    if (!g_cursors[slot]) g_cursors[slot] = SDL_CreateSystemCursor(kShapes[slot]);
    if (g_cursors[slot]) SDL_SetCursor(g_cursors[slot]);
    SDL_ShowCursor(SDL_ENABLE);
}

void FreeCursors() {
    for (SDL_Cursor*& c : g_cursors) {
        if (c && DisplayAnswers()) SDL_FreeCursor(c);
        c = nullptr;
    }
}

void SetPosition(int32_t x, int32_t y) {
    if (!Speaking()) return;
    if (g_covering) g_windowedPlace.x = x, g_windowedPlace.y = y;
    else SDL_SetWindowPosition(g_sdlWindow, x, y);
}

void GetPosition(int32_t* x, int32_t* y) {
    *x = *y = 0;
    if (g_sdlWindow) SDL_GetWindowPosition(g_sdlWindow, x, y);
}

void SetBordered(bool bordered) {
    if (Speaking()) SDL_SetWindowBordered(g_sdlWindow, bordered ? SDL_TRUE : SDL_FALSE);
}

void WarpMouse(int32_t x, int32_t y) {
    if (Speaking()) SDL_WarpMouseInWindow(g_sdlWindow, x, y);
}

void GlobalMouse(int32_t* x, int32_t* y) {
    if (DisplayAnswers()) SDL_GetGlobalMouseState(x, y);
    else *x = *y = 0;
}

int32_t Monitors(WindowMonitor* out, int32_t max) {
    const int32_t count = SDL_GetNumVideoDisplays();
    int32_t n = 0;
    for (int32_t i = 0; i < count && n < max; ++i) {
        SDL_Rect r;
        // A display whose bounds cannot be read is left out.
        if (SDL_GetDisplayBounds(i, &r) != 0) continue;
        out[n++] = WindowMonitor{r.x, r.y, r.w, r.h};
    }
    return n;
}

int32_t RefreshRate() {
    const int32_t display = g_sdlWindow ? SDL_GetWindowDisplayIndex(g_sdlWindow) : 0;
    SDL_DisplayMode mode;
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

bool ClipboardHasText() { return DisplayAnswers() && SDL_HasClipboardText() == SDL_TRUE; }

std::string ClipboardGetText() {
    if (!DisplayAnswers()) return "";
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

void ClipboardSetText(const char* text) {
    if (DisplayAnswers()) SDL_SetClipboardText(text);
}

void SetSizeLimits(int32_t minWidth, int32_t minHeight, int32_t maxWidth, int32_t maxHeight) {
    if (!Speaking()) return;
    // SDL takes 0 for "no limit"; an unset side (-1) is none.
    SDL_SetWindowMinimumSize(g_sdlWindow, minWidth > 0 ? minWidth : 0, minHeight > 0 ? minHeight : 0);
    SDL_SetWindowMaximumSize(g_sdlWindow, maxWidth > 0 ? maxWidth : 0, maxHeight > 0 ? maxHeight : 0);
}

// The DPI of the display the window is on (the first display before there is a window).
bool DisplayDpi(float* x, float* y) {
    const int32_t display = g_sdlWindow ? SDL_GetWindowDisplayIndex(g_sdlWindow) : 0;
    return display >= 0 && SDL_GetDisplayDPI(display, nullptr, x, y) == 0;
}

bool NumLockOn() { return (SDL_GetModState() & KMOD_NUM) != 0; }

// A display's desktop less the panels and docks a window manager keeps; the offscreen driver's
// display is no desktop.
bool UsableArea(int32_t index, WindowMonitor* out) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if ((driver && std::strcmp(driver, "offscreen") == 0) || !DisplayAnswers()) return false;
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(index, &r) != 0 || r.w <= 0 || r.h <= 0) return false;
    *out = WindowMonitor{r.x, r.y, r.w, r.h};
    return true;
}

// The frame the manager has said it will give the window not shown yet (asked once, the first
// time a size is fitted): a size the game sets before its first frame, as a start's settings do,
// is fitted with it, so the window is at that size from its first frame and the settings a room
// end writes then hold the window's own size.
struct PromisedFrame {
    bool asked = false, known = false;
    int32_t top = 0, left = 0, bottom = 0, right = 0;
};
PromisedFrame g_promisedFrame;

// The window manager's frame: the one it promised while the window is hidden, then the one it
// has put around the shown window.
bool Borders(int32_t* top, int32_t* left, int32_t* bottom, int32_t* right) {
    if (!Speaking()) return false;
    if (!g_sdlShown) {
        PromisedFrame& p = g_promisedFrame;
        if (!p.asked && !g_coverByHand) p.known = X11Desktop_PromisedFrame(g_sdlWindow, &p.top, &p.left, &p.bottom, &p.right);
        p.asked = true;
        if (!p.known) return false;
        *top = p.top, *left = p.left, *bottom = p.bottom, *right = p.right;
        return true;
    }
    int t = 0, l = 0, b = 0, r = 0;
    if (SDL_GetWindowBordersSize(g_sdlWindow, &t, &l, &b, &r) != 0 || (t == 0 && l == 0 && b == 0 && r == 0)) return false;
    *top = t, *left = l, *bottom = b, *right = r;
    return true;
}

uint32_t GlobalButtons() {
    if (!DisplayAnswers()) return 0;
    const Uint32 held = SDL_GetGlobalMouseState(nullptr, nullptr);
    return ((held & SDL_BUTTON_LMASK) ? 1u : 0u) | ((held & SDL_BUTTON_RMASK) ? 2u : 0u) |
           ((held & SDL_BUTTON_MMASK) ? 4u : 0u) | ((held & SDL_BUTTON_X1MASK) ? 8u : 0u) |
           ((held & SDL_BUTTON_X2MASK) ? 16u : 0u);
}

int32_t WindowsAbove(WindowMonitor* out, int32_t max) { return X11Desktop_WindowsAbove(Speaking(), out, max); }

const WindowBackend kSdlBackend{"sdl",        SetFullscreen, SetSize,     SetCaption,  Pump,
                                SetCursor,    SetPosition,   GetPosition, SetBordered, WarpMouse,
                                GlobalMouse,  Monitors,      RefreshRate, ClipboardHasText,
                                ClipboardGetText, ClipboardSetText, SetSizeLimits, DisplayDpi,
                                NumLockOn,    UsableArea,    Borders,       GlobalButtons, WindowsAbove};

bool ShowsNothing(const char* driver) {
    return !driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0;
}

// The display named for the game's window; null when none is, or a driver that shows nothing is
// asked for by name.
const char* NamedDisplay() {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (asked && *asked && ShowsNothing(asked)) return nullptr;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* name = std::getenv(variable); name && *name) return name;
    return nullptr;
}

// SDL's video, on a driver that shows the window where a display is named. A loaded X server now
// and then drops a new connection at once (one that comes right after another client left): SDL
// then goes on to its offscreen driver, and the game would run in a window nobody sees, its
// dialogs answered as if there were no display. SDL starts again a few times, a little apart,
// before the game goes on so; its line says which it met last: a driver that shows nothing, or
// video that did not start at all (a driver named that cannot reach the display), with SDL's
// reason.
bool StartVideo() {
    constexpr int kTries = 8;
    const char* display = NamedDisplay();
    // Before SDL's own handler, which passes what it meets on to the one it found, and before the
    // first request to the display.
    X11Desktop_TakeErrors();
    for (int tries = 1;; ++tries) {
        bool started = false;
        if (!X11Desktop_UntilLoss([&] { started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; })) return false;  // the display lost
        if (!display || (started && !ShowsNothing(SDL_GetCurrentVideoDriver()))) return started;
        if (tries == kTries) {
            if (started)
                DebugConsole.Output("No window could be opened on the display %s: SDL's video took its %s driver, which shows "
                                    "nothing: the game runs unseen\n",
                                    display, SDL_GetCurrentVideoDriver());
            else
                DebugConsole.Output("No window could be opened on the display %s: SDL's video did not start (%s): the game "
                                    "runs unseen\n",
                                    display, *SDL_GetError() ? SDL_GetError() : "SDL gave no reason");
            return started;
        }
        if (started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Delay(25);
    }
}

}  // namespace sdl_window_cpp

using namespace sdl_window_cpp;

bool SDLWindow_DisplayLost() { return X11Desktop_DisplayLost(); }

const char* SDLWindow_LostDisplay() { return X11Desktop_LostDisplay(); }

bool SDLWindow_NobodySees() {
    if (!DisplayAnswers()) return true;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && ShowsNothing(driver);
}

bool SDLWindow_Open(int32_t width, int32_t height, bool fullscreen, bool resizable, const char* caption) {
    if (!DisplayAnswers()) return false;
    // Opening a display takes Xlib's blocks, and Xlib does not live through one refused (a reply
    // left half read aborts the process at the next): not begun in less room than the least
    // context the window drawn there then needs.
    if (NamedDisplay()) GL_RequireRoom(GL_ContextRoomBytes(0), "the window's context");
    if (!StartVideo()) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    // The offscreen driver draws into an off-screen window with an OpenGL context of its own: the
    // window path without a display (tests name it to read the window back).
    if (!driver || std::strcmp(driver, "dummy") == 0) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // The driver is loaded and its context made with the window: not begun in less room than that
    // takes.
    try {
        GL_FitContext("the window's context");
    } catch (const std::bad_alloc&) {
        X11Desktop_UntilLoss([] { SDL_QuitSubSystem(SDL_INIT_VIDEO); });
        throw;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The window only receives the finished frame (one quad, no depth test): a depth or stencil
    // buffer on it would go unused and keep the software rasteriser off its fast path.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (g_RunnerOptions.wallpaper) {
        // A window of the desktop's own kind: under the icons and every other window, on no
        // taskbar, without a border (its area is set once it is open).
        SDL_SetHint(SDL_HINT_X11_WINDOW_TYPE, "_NET_WM_WINDOW_TYPE_DESKTOP");
        flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR;
        resizable = fullscreen = false;
    }
    if (resizable) flags |= SDL_WINDOW_RESIZABLE;
    g_sdlWindow = AdoptOwnersWindow(driver);
    g_sdlAdopted = g_sdlWindow != nullptr;
    if (!DisplayAnswers()) return false;
    for (;;) {
        if (!g_sdlWindow && !X11Desktop_UntilLoss([&] {
                g_sdlWindow = SDL_CreateWindow(caption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
            }))
            return false;
        if (!g_sdlWindow) {
            StatusConsole.Output("Failed to create mainwindow\n");
            X11Desktop_UntilLoss([] { SDL_QuitSubSystem(SDL_INIT_VIDEO); });
            return false;
        }
        if (!X11Desktop_UntilLoss([] {
                X11Desktop_IgnoreRootChanges(g_sdlWindow);
                g_sdlContext = SDL_GL_CreateContext(g_sdlWindow);
                if (g_sdlContext) SDL_GL_MakeCurrent(g_sdlWindow, g_sdlContext);
            }))
            return false;
        if (!g_sdlAdopted || !TakenWindowGoneAtOnce()) break;
    }
    if (!DisplayAnswers()) return false;
    if (!g_sdlContext) {
        DebugConsole.Output("No OpenGL 3.3 core context for the window: %s\n", SDL_GetError());
        SDLWindow_Close();
        return false;
    }
    GL_KeepDriverLoaded();
    // No wait until the present's pacing asks for one (SDLWindow_SetSwapInterval).
    if (!X11Desktop_UntilLoss([] { SDL_GL_SetSwapInterval(0); })) return false;
    // A window taken from the runner that started this one is shown and placed by that runner.
    g_sdlShown = g_sdlAdopted;
    g_sdlPresented = false;
    g_covering = false;
    g_promisedFrame = PromisedFrame{};
    if (!X11Desktop_UntilLoss([] { g_coverByHand = !X11Desktop_HasWindowManager(g_sdlWindow); })) return false;
    // Full screen is the display's own size from the first frame on, with or without a window
    // manager (the hidden window takes the request when it is shown).
    if (!g_sdlAdopted && !X11Desktop_UntilLoss([&] {
            if (fullscreen) SetFullscreen(true);
            NameWindowInBlock(g_sdlWindow);
        }))
        return false;
    Window_SetBackend(&kSdlBackend);
    return true;
}

bool SDLWindow_OpenWithoutDrawing(int32_t width, int32_t height, const char* caption) {
    if (!DisplayAnswers()) return false;
    if (!StartVideo()) return false;
    if (!X11Desktop_UntilLoss([&] {
            g_sdlWindow =
                SDL_CreateWindow(caption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_HIDDEN);
        }))
        return false;
    if (!g_sdlWindow) {
        X11Desktop_UntilLoss([] { SDL_QuitSubSystem(SDL_INIT_VIDEO); });
        return false;
    }
    g_sdlShown = false;
    g_covering = false;
    g_promisedFrame = PromisedFrame{};
    if (!X11Desktop_UntilLoss([] {
            X11Desktop_IgnoreRootChanges(g_sdlWindow);
            g_coverByHand = !X11Desktop_HasWindowManager(g_sdlWindow);
        }))
        return false;
    Window_SetBackend(&kSdlBackend);
    return true;
}

void sdl_window_cpp::LetGoOfWindow() {
    // The window's end speaks to the display (its hiding waits for the display's word that it is
    // unmapped): a loss met there ends it, and what is left goes with the process.
    const SDL_GLContext context = std::exchange(g_sdlContext, nullptr);
    SDL_Window* const window = std::exchange(g_sdlWindow, nullptr);
    X11Desktop_UntilLoss([&] {
        FreeCursors();
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
    });
}

void SDLWindow_Close() {
    const bool open = g_sdlWindow != nullptr;
    LetGoOfWindow();
    // The taken window's errors are noted up to here: letting it go may ask of a window gone.
    if (g_sdlAdopted) X11Desktop_UnwatchTakenWindow();
    g_sdlAdopted = false;
    // After the display's loss SDL's video is left as it is, to go with the process.
    if (open) X11Desktop_UntilLoss([] { SDL_QuitSubSystem(SDL_INIT_VIDEO); });
    if (Window_Backend() == &kSdlBackend) Window_SetBackend(nullptr);
}

const WindowBackend* SDLWindow_Backend() { return &kSdlBackend; }

bool SDLWindow_RemakeContext() {
    if (!Speaking()) return false;
    // Made as the window's first context is: a loss met in the making ends it, told at the next
    // pump.
    if (!X11Desktop_UntilLoss([] {
            if (g_sdlContext) SDL_GL_DeleteContext(g_sdlContext);
            g_sdlContext = nullptr;
        }))
        return false;
    GL_FitContext("the window's context");
    if (!X11Desktop_UntilLoss([] { g_sdlContext = SDL_GL_CreateContext(g_sdlWindow); })) return false;
    if (!g_sdlContext) {
        DebugConsole.Output("No OpenGL 3.3 core context for the window: %s\n", SDL_GetError());
        return false;
    }
    return X11Desktop_UntilLoss([] {
        SDL_GL_MakeCurrent(g_sdlWindow, g_sdlContext);
        SDL_GL_SetSwapInterval(0);
    });
}

void SDLWindow_Swap(void*) {
    if (!Speaking()) return;
    if (g_sdlPresented) {
        SDL_GL_SwapWindow(g_sdlWindow);
        return;
    }
    // The first frame is the last of the window's making: the driver makes what it presents into
    // as it takes the frame, and the window is shown once the display has it (SDL waits for the
    // window's map there). A loss in them is told at the next pump.
    g_sdlPresented = true;
    X11Desktop_UntilLoss([] {
        SDL_GL_SwapWindow(g_sdlWindow);
        if (!g_sdlShown) SDL_ShowWindow(g_sdlWindow);
    });
    g_sdlShown = true;
}

bool SDLWindow_SetSwapInterval(int32_t interval) {
    return g_sdlContext && DisplayAnswers() && SDL_GL_SetSwapInterval(interval) == 0;
}

int32_t SDLWindow_DisplayIndex() { return g_sdlWindow ? SDL_GetWindowDisplayIndex(g_sdlWindow) : -1; }

uint64_t SDLWindow_X11Id() { return X11Desktop_WindowId(g_sdlWindow); }

int SDLWindow_X11Connection() { return X11Desktop_ConnectionDescriptor(g_sdlWindow); }

void SDLWindow_DrawableSize(int32_t* width, int32_t* height) {
    if (g_sdlWindow) SDL_GL_GetDrawableSize(g_sdlWindow, width, height);
}
