#include "runner/window/sdl/x11_desktop.h"

#include <netinet/in.h>
#include <poll.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstring>

#include "runner/script/error/console.h"
#include "runner/window/window.h"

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

// The property that marks a runner's window with its block's identity: the device and the inode
// of the block's memory file, each as two 32-bit halves.
constexpr const char* kBlockMark = "_ZORVANE_RUNNER_BLOCK";
constexpr int kBlockMarkItems = 4;

void BlockMark(uint64_t device, uint64_t inode, long (&values)[kBlockMarkItems]) {
    values[0] = long(device & 0xFFFFFFFFu), values[1] = long(device >> 32);
    values[2] = long(inode & 0xFFFFFFFFu), values[3] = long(inode >> 32);
}

// The taken window's watch: its id (0: none), whether an error about it came, and that error.
std::atomic<unsigned long> g_watched{0};
std::atomic<bool> g_lost{false};
std::atomic<bool> g_lostTold{false};
int g_lostCode = 0;
Display* g_lostDisplay = nullptr;
int (*g_beforeWatch)(Display*, XErrorEvent*) = nullptr;

// An error about the taken window is noted; so is every error after it (the window is gone and
// the requests still made for it fail in their ways). Any other goes on to the handler there was
// (SDL's, then the runner's).
int OnWatchedError(Display* display, XErrorEvent* error) {
    const unsigned long watched = g_watched.load();
    if (watched != 0 && (error->resourceid == watched || g_lost.load())) {
        if (!g_lost.load()) {
            g_lostCode = error->error_code;
            g_lostDisplay = display;
            g_lost.store(true);
        }
        return 0;
    }
    return g_beforeWatch ? g_beforeWatch(display, error) : 0;
}

// The runner's own handler, at the end of the chain (SDL's handler passes on what it met to the
// one it found): an error is counted and said, and the request that met it fails, where Xlib's own
// handler ended the process with exit code 1 (GLX refusing a context SDL asked for as the window
// was made, memory running out).
constexpr uint32_t kSaidErrors = 8;
std::atomic<uint32_t> g_errors{0};

int OnError(Display* display, XErrorEvent* error) {
    const uint32_t count = g_errors.fetch_add(1) + 1;
    if (count > kSaidErrors) return 0;
    char text[160] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    DebugConsole.Output("The display refused a request (%s; request %d.%d)%s\n", text, int(error->request_code),
                        int(error->minor_code), count == kSaidErrors ? ": further ones are not said" : "");
    return 0;
}

// A connection lost: noted for the frames (the game ends as at a quit). Xlib then ends the process
// unless the display's exit handler returns, as the window's does; a call that is ended at the
// loss is ended there instead (below).
std::atomic<bool> g_displayLost{false};

// The call under way that is ended at the display's loss (X11Desktop_RunUntilLoss): the thread
// that runs it (0: none) and where it is ended to. Such a call never returns into the code that
// met the loss: neither from Xlib's word of it nor from a fault of that code while a connection to
// the display is found closed.
sigjmp_buf g_callEnded;
std::atomic<pid_t> g_callThread{0};
constexpr int kCallFaults[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction g_faultsBefore[sizeof kCallFaults / sizeof kCallFaults[0]];

bool InCall() {
    const pid_t thread = g_callThread.load();
    return thread != 0 && thread == gettid();
}

void PutBackFaultHandlers() {
    for (size_t i = 0; i < sizeof kCallFaults / sizeof kCallFaults[0]; ++i)
        sigaction(kCallFaults[i], &g_faultsBefore[i], nullptr);
}

// What the ended call's own frames held (the stack from where the loss met it up to the call's
// start): kept as they were, as a call that never returns keeps them, so that what they point at
// (the connection SDL was opening, a reply being read) is still held, and a leak checker finds it
// so. Their nearest megabyte at most. Copied word by word where the address checker does not look
// (it marks the stack's own guard bytes).
const char* g_callTop = nullptr;
constexpr size_t kEndedFramesWords = (size_t(1) << 20) / sizeof(uintptr_t);
uintptr_t g_endedFrames[kEndedFramesWords];

__attribute__((no_sanitize_address, noinline)) void KeepEndedFrames() {
    const auto* at = reinterpret_cast<const uintptr_t*>(uintptr_t(__builtin_frame_address(0)) & ~uintptr_t(sizeof(uintptr_t) - 1));
    const auto* top = reinterpret_cast<const uintptr_t*>(g_callTop);
    for (size_t n = 0; at < top && n < kEndedFramesWords; ++at, ++n) g_endedFrames[n] = *at;
}

[[noreturn]] void EndCall() {
    KeepEndedFrames();
    g_displayLost.store(true);
    g_callThread.store(0);
    PutBackFaultHandlers();
    siglongjmp(g_callEnded, 1);
}

// Whether a connection of this process to an X server is closed at the server's end (the server
// gone, or the connection closed by it): a socket whose peer is an X server's, by its name
// ("/tmp/.X11-unix/X<n>", in the file system or the abstract space) or its TCP port (6000 and the
// display's number), hung up. Only calls that are safe in a signal handler.
bool AServerConnectionClosed() {
    for (int fd = 0; fd < 1024; ++fd) {
        sockaddr_storage peer{};
        socklen_t size = sizeof peer;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0) continue;
        bool server = false;
        if (peer.ss_family == AF_UNIX && size > offsetof(sockaddr_un, sun_path)) {
            const auto& named = reinterpret_cast<const sockaddr_un&>(peer);
            const size_t length = size - offsetof(sockaddr_un, sun_path);
            constexpr char kServers[] = "/.X11-unix/X";
            for (size_t at = 0; !server && at + sizeof kServers - 1 <= length; ++at)
                server = std::memcmp(named.sun_path + at, kServers, sizeof kServers - 1) == 0;
        } else if (peer.ss_family == AF_INET || peer.ss_family == AF_INET6) {
            const uint16_t port = ntohs(peer.ss_family == AF_INET ? reinterpret_cast<const sockaddr_in&>(peer).sin_port
                                                                  : reinterpret_cast<const sockaddr_in6&>(peer).sin6_port);
            server = port >= 6000 && port < 6100;
        }
        if (!server) continue;
        pollfd hangUp{fd, POLLRDHUP, 0};
        if (poll(&hangUp, 1, 0) == 1 && (hangUp.revents & (POLLRDHUP | POLLHUP | POLLERR))) return true;
    }
    return false;
}

// A fault in the call: the display's loss where a connection of it is closed; any other is the
// crash it is, for the handler there was (the crash's report), which takes it once this returns.
void OnCallFault(int signal, siginfo_t*, void*) {
    if (InCall() && (g_displayLost.load() || AServerConnectionClosed())) EndCall();
    PutBackFaultHandlers();
    raise(signal);
}

int OnConnectionLost(Display*) {
    g_displayLost.store(true);
    if (InCall()) EndCall();
    return 0;
}

void ReturnFromConnectionLost(Display*, void*) { g_displayLost.store(true); }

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

// The window's display and X window, as SDL keeps them.
bool WindowOf(SDL_Window* window, Display** display, Window* x11) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
    *display = info.info.x11.display;
    *x11 = info.info.x11.window;
    return true;
}

// The same to be asked of: none once the display is lost (a call on the dead connection that
// waits for an answer or an event would wait for ever).
bool X11Of(SDL_Window* window, Display** display, Window* x11) { return !g_displayLost.load() && WindowOf(window, display, x11); }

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
#endif

}  // namespace x11_desktop_cpp

bool X11Desktop_HasWindowManager(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    using namespace x11_desktop_cpp;
    Display* display = nullptr;
    Window x11 = 0;
    if (!X11Of(window, &display, &x11)) return true;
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

void X11Desktop_TakeErrors() {
#if defined(SDL_VIDEO_DRIVER_X11)
    XSetErrorHandler(x11_desktop_cpp::OnError);
    XSetIOErrorHandler(x11_desktop_cpp::OnConnectionLost);
#endif
}

void X11Desktop_OutliveDisplayLoss(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    using namespace x11_desktop_cpp;
    Display* display = nullptr;
    Window x11 = 0;
    if (!X11Of(window, &display, &x11)) return;
    XSetIOErrorExitHandler(display, x11_desktop_cpp::ReturnFromConnectionLost, nullptr);
    // SDL asks the name of the atom of every property the root changes (a round trip) and reads
    // it unchecked: met by the loss, the answer is none and the process crashes. The runner reads
    // none of those changes (a window manager's, a toolkit's), so the root's are not sent to SDL.
    for (int screen = 0; screen < ScreenCount(display); ++screen) {
        XWindowAttributes root;
        if (XGetWindowAttributes(display, RootWindow(display, screen), &root) && (root.your_event_mask & PropertyChangeMask))
            XSelectInput(display, RootWindow(display, screen), root.your_event_mask & ~PropertyChangeMask);
    }
#else
    (void)window;
#endif
}

bool X11Desktop_RunUntilLoss(void (*call)(void*), void* data) {
#if defined(SDL_VIDEO_DRIVER_X11)
    using namespace x11_desktop_cpp;
    if (g_displayLost.load()) return false;
    // A call made within one is ended with it.
    if (InCall()) {
        call(data);
        return !g_displayLost.load();
    }
    if (sigsetjmp(g_callEnded, 1) != 0) return false;
    struct sigaction fault {};
    // On the call's own stack, below its frames, which are kept from there.
    fault.sa_sigaction = OnCallFault;
    fault.sa_flags = SA_SIGINFO;
    sigemptyset(&fault.sa_mask);
    for (size_t i = 0; i < sizeof kCallFaults / sizeof kCallFaults[0]; ++i)
        sigaction(kCallFaults[i], &fault, &g_faultsBefore[i]);
    g_callTop = static_cast<const char*>(__builtin_frame_address(0));
    g_callThread.store(gettid());
    try {
        call(data);
    } catch (...) {
        g_callThread.store(0);
        PutBackFaultHandlers();
        throw;
    }
    g_callThread.store(0);
    PutBackFaultHandlers();
    return !g_displayLost.load();
#else
    call(data);
    return true;
#endif
}

bool X11Desktop_DisplayLost() {
#if defined(SDL_VIDEO_DRIVER_X11)
    return x11_desktop_cpp::g_displayLost.load();
#else
    return false;
#endif
}

uint32_t X11Desktop_ErrorCount() {
#if defined(SDL_VIDEO_DRIVER_X11)
    return x11_desktop_cpp::g_errors.load();
#else
    return 0;
#endif
}

uint64_t X11Desktop_WindowId(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    using namespace x11_desktop_cpp;
    Display* display = nullptr;
    Window x11 = 0;
    return WindowOf(window, &display, &x11) ? uint64_t(x11) : 0;
#else
    (void)window;
    return 0;
#endif
}

int X11Desktop_ConnectionDescriptor(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    using namespace x11_desktop_cpp;
    Display* display = nullptr;
    Window x11 = 0;
    return WindowOf(window, &display, &x11) ? ConnectionNumber(display) : -1;
#else
    (void)window;
    return -1;
#endif
}

namespace x11_desktop_cpp {
#if defined(SDL_VIDEO_DRIVER_X11)
// Whether the root's list of what the manager does names the atom.
bool ManagerSupports(Display* d, Atom what) {
    const Atom supported = XInternAtom(d, "_NET_SUPPORTED", True);
    if (supported == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(d, DefaultRootWindow(d), supported, 0, 4096, False, XA_ATOM, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 32) {
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == what;
    }
    if (data) XFree(data);
    return found;
}

// The window's _NET_FRAME_EXTENTS: left, right, top, bottom.
bool FrameExtents(Display* d, Window w, Atom extents, long (&sides)[4]) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(d, w, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
                       data && format == 32 && count == 4;
    if (found)
        for (int i = 0; i < 4; ++i) sides[i] = reinterpret_cast<const long*>(data)[i];
    if (data) XFree(data);
    return found;
}
#endif
}  // namespace x11_desktop_cpp

bool X11Desktop_PromisedFrame(SDL_Window* window, int32_t* top, int32_t* left, int32_t* bottom, int32_t* right) {
#if defined(SDL_VIDEO_DRIVER_X11)
    using namespace x11_desktop_cpp;
    Display* display = nullptr;
    Window x11 = 0;
    if (!X11Of(window, &display, &x11)) return false;
    const Atom request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", True);
    if (request == None || !ManagerSupports(display, request)) return false;
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    long sides[4] = {};
    if (!FrameExtents(display, x11, extents, sides)) {
        XEvent asked{};
        asked.xclient.type = ClientMessage;
        asked.xclient.window = x11;
        asked.xclient.message_type = request;
        asked.xclient.format = 32;
        XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &asked);
        XFlush(display);
        // The manager answers at once, by its own clock; one that never does costs a fifth of a
        // second, once.
        bool answered = false;
        for (int waited = 0; waited < 200 && !(answered = FrameExtents(display, x11, extents, sides)); waited += 2) SDL_Delay(2);
        if (!answered) return false;
    }
    *left = int32_t(sides[0]), *right = int32_t(sides[1]), *top = int32_t(sides[2]), *bottom = int32_t(sides[3]);
    return true;
#else
    (void)window, (void)top, (void)left, (void)bottom, (void)right;
    return false;
#endif
}

void X11Desktop_MarkBlockWindow(SDL_Window* window, uint64_t device, uint64_t inode) {
#if defined(SDL_VIDEO_DRIVER_X11)
    using namespace x11_desktop_cpp;
    Display* display = nullptr;
    Window x11 = 0;
    if (!X11Of(window, &display, &x11)) return;
    long values[kBlockMarkItems];
    BlockMark(device, inode, values);
    XChangeProperty(display, x11, XInternAtom(display, kBlockMark, False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(values), kBlockMarkItems);
    XFlush(display);
#else
    (void)window, (void)device, (void)inode;
#endif
}

X11BlockWindow X11Desktop_BlockWindow(uint64_t id, uint64_t device, uint64_t inode) {
#if defined(SDL_VIDEO_DRIVER_X11)
    using namespace x11_desktop_cpp;
    // X's resource ids have 29 bits; a lost display is asked nothing more.
    if (id == 0 || id > 0x1FFFFFFFu || g_displayLost.load()) return X11BlockWindow::kUnknown;
    // A connection of its own: SDL's is not reachable before it has a window. A loaded server now
    // and then drops a new connection at once, so it is asked again a few times, a little apart.
    Display* display = nullptr;
    for (int tries = 0; tries < 8 && !(display = XOpenDisplay(nullptr)); ++tries) SDL_Delay(25);
    if (!display) return X11BlockWindow::kUnknown;
    g_badWindow = false;
    int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(NoteError);
    XWindowAttributes attributes;
    X11BlockWindow found = X11BlockWindow::kUnknown;
    if (XGetWindowAttributes(display, ::Window(id), &attributes) != 0) {
        bool root = false;
        for (int screen = 0; screen < ScreenCount(display); ++screen) root = root || RootWindow(display, screen) == ::Window(id);
        const Atom mark = XInternAtom(display, kBlockMark, True);  // None while no runner marked a window
        long wanted[kBlockMarkItems];
        BlockMark(device, inode, wanted);
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        bool marked = false;
        if (!root && mark != None &&
            XGetWindowProperty(display, ::Window(id), mark, 0, kBlockMarkItems, False, XA_CARDINAL, &type, &format, &count, &after,
                               &data) == Success &&
            data && format == 32 && count == kBlockMarkItems) {
            const auto* values = reinterpret_cast<const long*>(data);
            marked = true;
            for (int i = 0; i < kBlockMarkItems; ++i) marked = marked && (values[i] & 0xFFFFFFFFl) == wanted[i];
        }
        if (data) XFree(data);
        found = marked ? X11BlockWindow::kMarked : X11BlockWindow::kNotMarked;
    }
    XSync(display, False);
    if (g_badWindow) found = X11BlockWindow::kUnknown;  // gone while it was asked
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return found;
#else
    (void)id, (void)device, (void)inode;
    return X11BlockWindow::kUnknown;
#endif
}

void X11Desktop_WatchTakenWindow(uint64_t id) {
#if defined(SDL_VIDEO_DRIVER_X11)
    using namespace x11_desktop_cpp;
    g_lost.store(false);
    g_lostTold.store(false);
    g_watched.store((unsigned long)id);
    g_beforeWatch = XSetErrorHandler(OnWatchedError);
#else
    (void)id;
#endif
}

void X11Desktop_UnwatchTakenWindow() {
#if defined(SDL_VIDEO_DRIVER_X11)
    using namespace x11_desktop_cpp;
    if (g_watched.load() == 0) return;
    // A handler set over ours since (a toolkit's) stays.
    int (*current)(Display*, XErrorEvent*) = XSetErrorHandler(g_beforeWatch);
    if (current != OnWatchedError) XSetErrorHandler(current);
    g_watched.store(0);
    g_beforeWatch = nullptr;
#endif
}

bool X11Desktop_TakenWindowLost(std::string* why) {
#if defined(SDL_VIDEO_DRIVER_X11)
    using namespace x11_desktop_cpp;
    if (!g_lost.load() || g_lostTold.exchange(true)) return false;
    char text[160] = "";
    XGetErrorText(g_lostDisplay, g_lostCode, text, sizeof text);
    *why = text;
    return true;
#else
    (void)why;
    return false;
#endif
}

void X11Desktop_Sync(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    using namespace x11_desktop_cpp;
    Display* display = nullptr;
    Window x11 = 0;
    if (X11Of(window, &display, &x11)) XSync(display, False);
#else
    (void)window;
#endif
}

int32_t X11Desktop_WindowsAbove(SDL_Window* window, WindowMonitor* out, int32_t max) {
#if defined(SDL_VIDEO_DRIVER_X11)
    using namespace x11_desktop_cpp;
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
#else
    (void)window, (void)out, (void)max;
    return -1;
#endif
}
