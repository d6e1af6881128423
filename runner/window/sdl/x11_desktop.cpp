#include "runner/window/sdl/x11_desktop.h"

#include <dlfcn.h>
#include <link.h>
#include <poll.h>
#include <pthread.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/stat.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>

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

// --- the process's connections ---

// Each X connection the process opened (XOpenDisplay, below): its Display, the name it was opened
// by, whether the window's calls opened it (SDL's, a message box's, the runner's own) or a library
// of the process did, and its descriptor with the socket's identity (a descriptor closed and given
// to another socket is no longer the connection): whether one of the window's is hung up at the
// server's end is the loss's mark where Xlib has not said it yet (the GL driver reads the window's
// connection through xcb on its own). Written under the lock, read in Xlib's handlers and a
// fault's, each slot's descriptor last.
constexpr size_t kNameBytes = 64;
struct Connection {
    std::atomic<int> fd{-1};
    std::atomic<Display*> display{nullptr};
    dev_t device = 0;
    ino_t inode = 0;
    bool windows = false;
    char name[kNameBytes] = "";
};
constexpr int kConnections = 16;
Connection g_connections[kConnections];
std::mutex g_connectionsLock;

bool StillTheSocket(const Connection& c, int fd) {
    struct stat now;
    return fstat(fd, &now) == 0 && S_ISSOCK(now.st_mode) && now.st_dev == c.device && now.st_ino == c.inode;
}

// A display's name as a line may carry it: its printable characters, cut to the buffer.
void CopyName(char (&to)[kNameBytes], const char* from) {
    size_t at = 0;
    for (; from && *from && at + 1 < kNameBytes; ++from)
        if (*from > ' ' && *from < 0x7F) to[at++] = *from;
    to[at] = '\0';
}

void NoteConnection(Display* display, bool windows) {
    const int fd = ConnectionNumber(display);
    struct stat socket;
    if (fstat(fd, &socket) != 0) return;
    const std::lock_guard<std::mutex> hold(g_connectionsLock);
    // A slot of a connection closed since is taken again (first one that held this Display or this
    // descriptor); with all of them open, the first.
    Connection* slot = nullptr;
    for (Connection& c : g_connections)
        if (c.display.load() == display || c.fd.load() == fd) slot = slot ? slot : &c;
    for (Connection& c : g_connections) {
        const int noted = c.fd.load();
        if (!slot && (noted < 0 || !StillTheSocket(c, noted))) slot = &c;
    }
    if (!slot) slot = &g_connections[0];
    slot->fd.store(-1);
    slot->display.store(display);
    slot->device = socket.st_dev, slot->inode = socket.st_ino;
    slot->windows = windows;
    CopyName(slot->name, DisplayString(display));
    slot->fd.store(fd);
}

const Connection* Noted(Display* display) {
    for (const Connection& c : g_connections)
        if (c.fd.load() >= 0 && c.display.load() == display) return &c;
    return nullptr;
}

// One of the window's connections hung up at the server's end, or null. Only calls that are safe
// in a signal handler.
const Connection* AConnectionHungUp() {
    for (const Connection& c : g_connections) {
        const int fd = c.fd.load();
        if (fd < 0 || !c.windows || !StillTheSocket(c, fd)) continue;
        pollfd hangUp{fd, POLLRDHUP, 0};
        if (poll(&hangUp, 1, 0) == 1 && (hangUp.revents & (POLLRDHUP | POLLHUP | POLLERR))) return &c;
    }
    return nullptr;
}

// --- the loss ---

// A connection lost: noted with its display's name (the first loss's), and told to the window once,
// on the game's thread (the game ends as at a quit, its end bounded from then on; from another
// thread the game's is told at its next pump); a call under way that is ended at the loss is ended
// there (below). Noting is safe in a signal handler.
std::atomic<bool> g_displayLost{false};
std::atomic<bool> g_naming{false};
std::atomic<bool> g_named{false};
char g_lostName[kNameBytes] = "";

void NoteLoss(const char* name) {
    if (name && *name && !g_naming.exchange(true)) {
        CopyName(g_lostName, name);
        g_named.store(true);
    }
    g_displayLost.store(true);
}

// The thread the window runs on: the game's (until the window starts, the process's first).
std::atomic<bool> g_gameThreadKnown{false};
pthread_t g_gameThread;
bool OnGamesThread() {
    return g_gameThreadKnown.load() ? pthread_equal(pthread_self(), g_gameThread) != 0 : gettid() == getpid();
}

void TellLoss(const char* name) {
    NoteLoss(name);
    Window_TellDisplayLost(OnGamesThread());
}

const char* NameOf(Display* display) {
    const Connection* c = Noted(display);
    return c ? c->name : DisplayString(display);
}

// --- the call under way ---

// The call that is ended at the display's loss (X11Desktop_RunUntilLoss) on this thread: where it
// is ended to, and its frame (what a fault's handler reads of the stack lies below it). Such a
// call never returns into the code that met the loss.
struct Call {
    sigjmp_buf ended;
    const char* top = nullptr;
};
thread_local Call* t_call = nullptr;
// The call a fault's handler ends (from the code it returns into).
thread_local Call* t_ended = nullptr;

[[noreturn]] void EndCall(Call* call) {
    g_displayLost.store(true);
    t_call = nullptr;
    siglongjmp(call->ended, 1);
}

// The game's process. One forked from it that speaks to the display (SDL shows a message box from
// one, on a connection of its own, and waits for its answer) has nothing of the game's to save or
// end: at the loss it ends at once, without the game's exit handlers, and the game goes on to its
// own word of the loss.
const pid_t g_game = getpid();
[[noreturn]] void ForkedProcessLost() { _exit(1); }

// Xlib's word of a loss of one of the window's connections (its handler of a lost connection,
// then the connection's exit handler): noted, and a call under way ended there. Xlib would go on
// into what waits on the dead connection for an event or an answer for ever (SDL's wait for the
// window's map or unmap, a message box's loop), and on a connection still being opened (whose exit
// handler is still Xlib's own: the opening asks the server a few questions) it would end the
// process. Out of a call, the window's code reads the failed call's answer and asks nothing more.
void SaidLost(Display* display) {
    if (getpid() != g_game) ForkedProcessLost();
    TellLoss(NameOf(display));
    if (Call* call = t_call) EndCall(call);
}

// The same of a connection a library of the process opened for itself (an extension's, a tool a
// user preloads): its library was written for Xlib's own ending (the process exits there), and
// goes on over the dead connection if its call comes back (XNextEvent then reads an event that
// never came). So it never comes back: on the game's thread the game ends from here (a call of the
// window's under way is ended, as at its own loss); on another, the game's thread is told and this
// one waits for the process's end, holding only what its library held.
[[noreturn]] void LibrarysLost(Display* display) {
    if (getpid() != g_game) ForkedProcessLost();
    if (OnGamesThread()) {
        SaidLost(display);
        if (g_WindowServices.endAtLoss) g_WindowServices.endAtLoss();
        _exit(1);  // no host to end the game: Xlib's ending, without the exit handlers
    }
    TellLoss(NameOf(display));
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    for (;;) pause();
}

// Xlib's handler of a lost connection (the process's one, for every connection): the window's, or
// one opened within a call of the window's not noted yet, is the window's loss; any other a
// library's.
int OnConnectionLost(Display* display) {
    const Connection* c = Noted(display);
    if (c ? c->windows : t_call != nullptr) SaidLost(display);
    else LibrarysLost(display);
    return 0;
}
void OnConnectionExit(Display* display, void*) { SaidLost(display); }
void OnLibrarysConnectionExit(Display* display, void*) { LibrarysLost(display); }

// --- a fault in the call ---

// The faults that may be the loss: the bad address of code that went on with an answer that did
// not come, and Xlib's or xcb's own abort (a failed check of theirs). An illegal instruction or
// an arithmetic fault is never the loss: SIGILL and SIGFPE are the crash handler's alone.
constexpr int kLossFaults[] = {SIGSEGV, SIGBUS, SIGABRT};
struct sigaction g_faultsBefore[sizeof kLossFaults / sizeof kLossFaults[0]];
bool g_faultsTaken = false;
// This thread's stack for the handler where none was set (the crash handler sets one).
alignas(16) char g_faultStack[64 * 1024];

// The code an abort may come from, taken once the libraries it is linked with are loaded: the C
// library (abort, its assertions, and the program's own __assert_fail, which passes the failed
// checks of these libraries on to the C library's) is passed over; the first of the others found
// on the stack above the abort tells whose it is.
enum class CodeOf { kPassedOver, kX, kOther };
struct CodeRange {
    uintptr_t from = 0, to = 0;
    CodeOf kind = CodeOf::kOther;
};
constexpr int kCodeRanges = 32;
CodeRange g_code[kCodeRanges];
int g_codeCount = 0;

void AddCode(uintptr_t from, uintptr_t to, CodeOf kind) {
    if (g_codeCount < kCodeRanges && from < to) g_code[g_codeCount++] = CodeRange{from, to, kind};
}

bool NameStarts(const char* path, const char* start) {
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    return std::strncmp(name, start, std::strlen(start)) == 0;
}

void TakeCodeRanges() {
    g_codeCount = 0;
    // First, as it lies inside the program's own code.
    if (void* assertFail = dlsym(RTLD_DEFAULT, "__assert_fail")) {
        Dl_info info;
        ElfW(Sym)* symbol = nullptr;
        if (dladdr1(assertFail, &info, reinterpret_cast<void**>(&symbol), RTLD_DL_SYMENT) && symbol)
            AddCode(uintptr_t(assertFail), uintptr_t(assertFail) + symbol->st_size, CodeOf::kPassedOver);
    }
    dl_iterate_phdr(
        [](dl_phdr_info* object, size_t, void*) {
            const char* path = object->dlpi_name ? object->dlpi_name : "";
            CodeOf kind = CodeOf::kOther;
            if (NameStarts(path, "libc.so")) kind = CodeOf::kPassedOver;
            else if (NameStarts(path, "libX11.so") || NameStarts(path, "libX11-xcb.so") || NameStarts(path, "libxcb"))
                kind = CodeOf::kX;
            else if (*path && !NameStarts(path, "libSDL2"))
                return 0;  // the program itself (no name) and SDL are the others whose aborts are found
            for (int i = 0; i < object->dlpi_phnum; ++i) {
                const ElfW(Phdr)& segment = object->dlpi_phdr[i];
                if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X))
                    AddCode(object->dlpi_addr + segment.p_vaddr, object->dlpi_addr + segment.p_vaddr + segment.p_memsz, kind);
            }
            return 0;
        },
        nullptr);
}

CodeOf KindOf(uintptr_t address) {
    for (int i = 0; i < g_codeCount; ++i)
        if (address >= g_code[i].from && address < g_code[i].to) return g_code[i].kind;
    return CodeOf::kPassedOver;  // code of no library whose aborts are told apart, or no code
}

// Whether the abort came from Xlib or xcb: the first return address on the stack above it, past
// the C library's frames, is in their code. Read word by word up to the call's own frame, where
// the address checker does not look (it marks the frames' guard bytes).
__attribute__((no_sanitize_address)) bool AbortOfX(uintptr_t stack, const char* top) {
    const auto* word = reinterpret_cast<const uintptr_t*>(stack & ~uintptr_t(sizeof(uintptr_t) - 1));
    for (; reinterpret_cast<const char*>(word) < top; ++word) {
        const CodeOf kind = KindOf(*word);
        if (kind != CodeOf::kPassedOver) return kind == CodeOf::kX;
    }
    return false;
}

uintptr_t StackOf(const ucontext_t& context) {
#if defined(__x86_64__)
    return uintptr_t(context.uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
    return uintptr_t(context.uc_mcontext.sp);
#else
#error "the fault's stack pointer of this architecture"
#endif
}

// The fault's handler ends the call from here, on the thread's own stack below the faulted code's
// frames (a jump out of the handler on its own stack would leave the address checker's marks of
// the frames it skips in place).
[[noreturn]] void EndFaultedCall() { EndCall(t_ended); }

// The handler returns into EndFaultedCall, as if the faulted code had called it.
void ReturnIntoEnd(ucontext_t& context) {
    const uintptr_t below = (StackOf(context) - 512) & ~uintptr_t(15);  // past the red zone, aligned
#if defined(__x86_64__)
    context.uc_mcontext.gregs[REG_RSP] = greg_t(below - sizeof(uintptr_t));  // as a call leaves it
    context.uc_mcontext.gregs[REG_RIP] = greg_t(reinterpret_cast<uintptr_t>(EndFaultedCall));
#elif defined(__aarch64__)
    context.uc_mcontext.sp = below;
    context.uc_mcontext.pc = reinterpret_cast<uintptr_t>(EndFaultedCall);
#endif
}

// A fault in a call ended at the loss, once Xlib has said it or a connection of the process is
// hung up: the call is ended. Any other fault is the crash it is: the handler there was (the
// crash's report) is put back and takes it, with its own signal, address and stack, as the
// faulting instruction runs again on the return (a signal sent, an abort among them, is sent
// again).
void OnFault(int signal, siginfo_t* info, void* raw) {
    auto& context = *static_cast<ucontext_t*>(raw);
    Call* call = t_call;
    // A fault of the code itself, or an abort it raised (not a signal sent from outside).
    const bool own = info && (signal == SIGABRT ? info->si_code == SI_TKILL && info->si_pid == getpid() : info->si_code > 0);
    const Connection* hungUp = nullptr;
    if (call && own && (signal != SIGABRT || AbortOfX(StackOf(context), call->top)) &&
        (g_displayLost.load() || (hungUp = AConnectionHungUp()))) {
        if (getpid() != g_game) ForkedProcessLost();
        NoteLoss(hungUp ? hungUp->name : nullptr);
        t_call = nullptr;
        t_ended = call;
        ReturnIntoEnd(context);
        return;
    }
    for (size_t i = 0; i < sizeof kLossFaults / sizeof kLossFaults[0]; ++i)
        if (kLossFaults[i] == signal) sigaction(signal, &g_faultsBefore[i], nullptr);
    if (!info || info->si_code <= 0) raise(signal);
}

// The handler goes in front of what handles the faults now (the crash handler, set before the
// window), again where that was set anew since.
void TakeFaults() {
    stack_t stack{};
    if (sigaltstack(nullptr, &stack) == 0 && (stack.ss_flags & SS_DISABLE)) {
        stack.ss_sp = g_faultStack;
        stack.ss_size = sizeof g_faultStack;
        stack.ss_flags = 0;
        sigaltstack(&stack, nullptr);
    }
    struct sigaction fault {};
    fault.sa_sigaction = OnFault;
    fault.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&fault.sa_mask);
    for (size_t i = 0; i < sizeof kLossFaults / sizeof kLossFaults[0]; ++i) {
        struct sigaction now {};
        const bool ours = sigaction(kLossFaults[i], nullptr, &now) == 0 && (now.sa_flags & SA_SIGINFO) && now.sa_sigaction == OnFault;
        if (ours) continue;
        sigaction(kLossFaults[i], &fault, &g_faultsBefore[i]);
    }
    if (!g_faultsTaken) TakeCodeRanges();
    g_faultsTaken = true;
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
    x11_desktop_cpp::g_gameThread = pthread_self();
    x11_desktop_cpp::g_gameThreadKnown.store(true);
    XSetErrorHandler(x11_desktop_cpp::OnError);
    XSetIOErrorHandler(x11_desktop_cpp::OnConnectionLost);
    x11_desktop_cpp::TakeFaults();
#endif
}

#if defined(SDL_VIDEO_DRIVER_X11)
// Every X connection of the process is opened here: SDL's (Debian's SDL links Xlib and calls it
// by name), its message boxes', the runner's own, and those a library opens for itself. Xlib's own
// exit handler of a lost connection ends the process (exit code 1, no save). A connection the
// window's calls open (X11Desktop_RunUntilLoss) gets one that returns, so that its calls fail and
// come back and the window's calls read the loss; any other one that never returns into its
// library (LibrarysLost). It goes on to Xlib's own opening (the next definition after the
// program's: a preloaded one, else libX11's) and adds only that and the connection's note, so that
// the process opens its connections as any Xlib client does.
extern "C" Display* XOpenDisplay(const char* name) {
    using namespace x11_desktop_cpp;
    using Open = Display* (*)(const char*);
    static const Open xlibs = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "XOpenDisplay"));
    Display* display = xlibs ? xlibs(name) : nullptr;
    if (!display) return nullptr;
    const bool windows = t_call != nullptr;
    XSetIOErrorExitHandler(display, windows ? OnConnectionExit : OnLibrarysConnectionExit, nullptr);
    NoteConnection(display, windows);
    return display;
}
#endif

void X11Desktop_IgnoreRootChanges(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    using namespace x11_desktop_cpp;
    Display* display = nullptr;
    Window x11 = 0;
    if (!X11Of(window, &display, &x11)) return;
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
    if (t_call) {
        call(data);
        return !g_displayLost.load();
    }
    Call under;
    under.top = static_cast<const char*>(__builtin_frame_address(0));
    // The signal mask is not kept: a jump from Xlib's word leaves it as it was, and the return
    // from a fault's handler puts it back. A loss met in a fault, before Xlib's word, is told here.
    if (sigsetjmp(under.ended, 0) != 0) {
        TellLoss(nullptr);
        return false;
    }
    t_call = &under;
    try {
        call(data);
    } catch (...) {
        t_call = nullptr;
        throw;
    }
    t_call = nullptr;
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

const char* X11Desktop_LostDisplay() {
#if defined(SDL_VIDEO_DRIVER_X11)
    return x11_desktop_cpp::g_named.load() ? x11_desktop_cpp::g_lostName : "";
#else
    return "";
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
