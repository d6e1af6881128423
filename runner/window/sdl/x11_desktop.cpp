#include "runner/window/sdl/x11_desktop.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace x11_desktop_cpp {

#if defined(SDL_VIDEO_DRIVER_X11)
bool g_badWindow = false;

int NoteError(Display*, XErrorEvent*) {
    g_badWindow = true;
    return 0;
}

// The window a property of `owner` names, or 0; a window that no longer exists reads as none.
::Window CheckWindow(Display* display, ::Window owner, Atom property) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ::Window found = 0;
    if (XGetWindowProperty(display, owner, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        data && count == 1 && format == 32)
        found = *reinterpret_cast<::Window*>(data);
    if (data) XFree(data);
    return found;
}
#endif

}  // namespace x11_desktop_cpp

bool X11Desktop_HasWindowManager(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    using namespace x11_desktop_cpp;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* display = info.info.x11.display;
    // A running manager names a window of its own on the root, which names itself again; a name
    // left behind by a manager that has gone points nowhere.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == 0) return false;
    const ::Window named = CheckWindow(display, DefaultRootWindow(display), check);
    if (named == 0) return false;
    XSync(display, False);
    g_badWindow = false;
    int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(NoteError);
    const ::Window again = CheckWindow(display, named, check);
    XSync(display, False);
    XSetErrorHandler(previous);
    return !g_badWindow && again == named;
#else
    (void)window;
    return true;
#endif
}
