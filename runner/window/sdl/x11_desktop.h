// What SDL does not tell of an X11 desktop: whether a window manager runs on it (without one, a
// desktop full-screen request is answered by nobody and the window has to cover the display by
// itself), the frame it will put around a window not shown yet, a window's X11 id, the windows
// stacked above one, and the window a runner made for the runner it starts (game_change) with
// that runner's watch on it. Kept in a file of its own: the X11 headers' macros stay out of the
// other sources.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

struct SDL_Window;
struct WindowMonitor;

// The runner's handlers of X errors and of a lost connection, set before SDL's video starts (SDL's
// own error handler passes on to it what it meets): each error is counted, the first few said on
// the console, and the request that met it fails; the game goes on, where Xlib's own handler
// ended the process with exit code 1. And the faults a call ended at the loss may meet (below).
// Nothing on other video drivers.
void X11Desktop_TakeErrors();
// Every X connection the process opens is set as it is opened (this file takes Xlib's
// XOpenDisplay), where Xlib's own exit handler ended the process with exit code 1 and no save.
// Those the window's calls open (X11Desktop_RunUntilLoss: SDL's two, an SDL message box's, the
// runner's own) outlive their loss: their calls then fail and come back, the loss is noted
// (X11Desktop_DisplayLost) and the game ends as at a quit. One a library opens for itself keeps an
// ending its library can live with: its call never comes back (the library would go on over the
// dead connection), and the game ends as at a lost display, from there on the game's thread, else
// told to it while the library's thread waits for the process's end. The window's connection also
// takes no news of the root's properties, whose handling in SDL would crash at a loss.
void X11Desktop_IgnoreRootChanges(SDL_Window* window);
// Runs a call into SDL's video (or the driver it loads, or Xlib) that may meet the display's loss
// where the code that meets it is not written to go on against a dead connection: the window's
// making (SDL's video started, the window, its context, its first frame and map) and its end,
// where SDL waits for an event of the window that never comes and the GL driver crashed on the
// answers it did not get; the reading of the window's events, where SDL went on handling those
// read before the loss and crashed on the answers of the questions each asked; an SDL message
// box, which waits for its answer on a connection of its own. A loss met in the call ends it
// there: at Xlib's word of it, or at a fault of the code that met it (a bad address, or Xlib's
// or xcb's own abort) once Xlib has said it or a connection of the process to the server is hung
// up. What SDL, the driver and Xlib were doing is left as it is, and nothing is asked of the
// display again. Any other fault is the crash it is, reported with its own signal and address
// (the handler runs on a stack of its own: a stack overflow is one). False when the display is
// lost (before the call, or in it); the call's own exceptions pass through. Nothing of the
// caller's with a destructor may stand between this and the code that meets the loss.
bool X11Desktop_RunUntilLoss(void (*call)(void*), void* data);
template <class Call>
bool X11Desktop_UntilLoss(Call&& call) {
    return X11Desktop_RunUntilLoss([](void* c) { (*static_cast<std::remove_reference_t<Call>*>(c))(); }, &call);
}
// True once a connection to the display was lost: from then on nothing more is asked of it (the
// X11 questions here answer as for no window, and the SDL window asks nothing of SDL's video).
bool X11Desktop_DisplayLost();
// The name of the display whose connection was lost first (":1", "host:0"), as it was opened;
// empty when none is known.
const char* X11Desktop_LostDisplay();
// The X errors the handler has met so far.
uint32_t X11Desktop_ErrorCount();
// True when the window's display runs a window manager (or is not an X11 display: other desktops
// always have a compositor that answers).
bool X11Desktop_HasWindowManager(SDL_Window* window);
// The frame the window manager puts around the window, asked of it before the window is shown
// (_NET_REQUEST_FRAME_EXTENTS), so that its first size fits the display frame and all. False when the manager does not say (it does not take the request, or
// no answer comes within a fifth of a second) and on other video drivers.
bool X11Desktop_PromisedFrame(SDL_Window* window, int32_t* top, int32_t* left, int32_t* bottom, int32_t* right);
// The window's X11 id (0 on other video drivers): what a runner started by game_change draws into.
uint64_t X11Desktop_WindowId(SDL_Window* window);
// The descriptor of the window's display connection (-1 on other video drivers), for a wait that
// must end once the display has closed it.
int X11Desktop_ConnectionDescriptor(SDL_Window* window);
// The window a runner owns is marked with the identity of the runner block it names it in (the
// block's memory file, which only the runners of its chain hold), so that a runner started on
// that block takes that window and no other: the display's root, another program's window, or a
// window the display does not know (which would end the process at its first use: Xlib's own
// handler of the error exits).
enum class X11BlockWindow { kUnknown, kNotMarked, kMarked };
void X11Desktop_MarkBlockWindow(SDL_Window* window, uint64_t device, uint64_t inode);
X11BlockWindow X11Desktop_BlockWindow(uint64_t id, uint64_t device, uint64_t inode);
// From before the marked window is taken until it is let go: an X error about it (it is gone: its
// owner ended, or destroyed it) is noted, where Xlib's own handler would end the process; any
// other error goes on to the handler there was.
void X11Desktop_WatchTakenWindow(uint64_t id);
void X11Desktop_UnwatchTakenWindow();
// True once, after an error about the watched window, with the error's words.
bool X11Desktop_TakenWindowLost(std::string* why);
// Waits until the display has answered the window's requests so far (their errors come by then).
void X11Desktop_Sync(SDL_Window* window);
// The visible windows stacked above the window, top first, at most max (what covers a live
// wallpaper): the desktop's own windows (its icons) and translucent ones are passed over. -1 on
// other video drivers.
int32_t X11Desktop_WindowsAbove(SDL_Window* window, WindowMonitor* out, int32_t max);
