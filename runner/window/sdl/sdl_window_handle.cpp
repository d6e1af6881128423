#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "runner/window/sdl/sdl_window.h"
#include "runner/window/window.h"

namespace sdl_window_handle_cpp {

bool X11Of(SDL_Window* window, Display** display, Window* x11) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
    *display = info.info.x11.display;
    *x11 = info.info.x11.window;
    return true;
}

// A 32-bit property of the window (or of the client window a window manager's frame holds).
bool CardinalProperty(Display* d, Window w, Atom property, Atom type, unsigned long* value) {
    Atom actual = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, property, 0, 1, False, type, &actual, &format, &items, &after, &data) != Success)
        return false;
    const bool found = data && items == 1 && format == 32;
    if (found) *value = *reinterpret_cast<unsigned long*>(data);
    if (data) XFree(data);
    return found;
}

// The window itself and the children a frame wraps: what carries the client's properties.
bool AnyClient(Display* d, Window w, Atom property, Atom type, unsigned long* value) {
    if (CardinalProperty(d, w, property, type, value)) return true;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) return false;
    bool found = false;
    for (unsigned int i = 0; i < n && !found; ++i) found = CardinalProperty(d, children[i], property, type, value);
    if (children) XFree(children);
    return found;
}

// Passed over: the desktop's own windows (its icons lie over a wallpaper) and translucent ones.
bool SeeThrough(Display* d, Window w) {
    unsigned long value = 0;
    const Atom type = XInternAtom(d, "_NET_WM_WINDOW_TYPE", False);
    const Atom desktop = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DESKTOP", False);
    if (AnyClient(d, w, type, XA_ATOM, &value) && Atom(value) == desktop) return true;
    const Atom opacity = XInternAtom(d, "_NET_WM_WINDOW_OPACITY", False);
    return AnyClient(d, w, opacity, XA_CARDINAL, &value) && (value & 0xFFFFFFFFul) < 0xFFFFFFFFul;
}

}  // namespace sdl_window_handle_cpp

using namespace sdl_window_handle_cpp;

uint64_t SDLWindow_X11Handle(SDL_Window* window) {
    Display* display = nullptr;
    Window x11 = 0;
    return X11Of(window, &display, &x11) ? uint64_t(x11) : 0;
}

int32_t SDLWindow_X11WindowsAbove(SDL_Window* window, WindowMonitor* out, int32_t max) {
    Display* d = nullptr;
    Window ours = 0;
    if (!X11Of(window, &d, &ours)) return -1;
    // The window's top-level ancestor: the child of the root it is stacked as.
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    Window top = ours;
    while (XQueryTree(d, top, &root, &parent, &children, &n)) {
        if (children) XFree(children);
        children = nullptr;
        if (parent == root || parent == 0) break;
        top = parent;
    }
    if (!XQueryTree(d, root, &root, &parent, &children, &n)) return -1;
    int32_t count = 0;
    bool seen = false;
    // The root's children come bottom first: those after ours are above it; the topmost first.
    for (int i = int(n) - 1; i >= 0 && count < max; --i) {
        if (children[i] == top) {
            seen = true;
            break;
        }
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable || a.c_class != InputOutput) continue;
        if (SeeThrough(d, children[i])) continue;
        out[count++] = WindowMonitor{a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width};
    }
    if (children) XFree(children);
    return seen ? count : -1;
}
