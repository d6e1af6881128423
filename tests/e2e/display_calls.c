/* Preloaded into a runner by a test (LD_PRELOAD): what the window's calls meet, made on purpose.
   DISPLAY_CALLS_PUMP=<fault>: the runner's first SDL_PumpEvents (the frame's event pump, a call the
   runner ends at the display's loss) makes that fault instead of reading the events:
     segv      a write to address 8, with the display alive;
     overflow  a recursion without end (the stack overflows);
     ill, fpe  an illegal instruction, a division by zero, once the display's connections are
               hung up (the test kills the X server when DISPLAY_CALLS_READY, a file, exists).
   DISPLAY_CALLS_HOLD=<lock>: once Xlib has said that a connection is lost (its handler of a lost
   connection, or a connection's exit handler, each the runner's, called), what the save and the
   end then take never comes back:
     malloc    every heap block the main thread asks;
     stdio     standard output's and standard error's locks, taken by a thread of this library;
     sync      every file sync of the main thread's (fsync: a save's, its temporary written).
   DISPLAY_CALLS_OWN=<display>: a library's own connection to that display (not one of the window's),
   opened once the game runs (at its second frame's present) and waited on:
     DISPLAY_CALLS_OWN_ON=thread (or unset)  on a thread of the library's, in XNextEvent;
     DISPLAY_CALLS_OWN_ON=game               on the game's thread, an XSync at each frame's present;
   DISPLAY_CALLS_READY, a file, is made once it is open. A return out of the waiting call after the
   connection's loss (the library would go on over it) is said on standard error ("own connection:
   XNextEvent came back") and ends the process with exit code 9.
   None of them is handed on to the programs the process starts. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

static char g_pump[16];
static char g_hold[16];
static char g_ready[4096];
static char g_own[256];
static char g_ownOn[16];
static int g_lost = 0;

__attribute__((constructor)) static void TakeSettings(void) {
    const char* pump = getenv("DISPLAY_CALLS_PUMP");
    const char* hold = getenv("DISPLAY_CALLS_HOLD");
    const char* ready = getenv("DISPLAY_CALLS_READY");
    const char* own = getenv("DISPLAY_CALLS_OWN");
    const char* ownOn = getenv("DISPLAY_CALLS_OWN_ON");
    snprintf(g_pump, sizeof g_pump, "%s", pump ? pump : "");
    snprintf(g_hold, sizeof g_hold, "%s", hold ? hold : "");
    snprintf(g_ready, sizeof g_ready, "%s", ready ? ready : "");
    snprintf(g_own, sizeof g_own, "%s", own ? own : "");
    snprintf(g_ownOn, sizeof g_ownOn, "%s", ownOn ? ownOn : "thread");
    unsetenv("DISPLAY_CALLS_PUMP");
    unsetenv("DISPLAY_CALLS_HOLD");
    unsetenv("DISPLAY_CALLS_READY");
    unsetenv("DISPLAY_CALLS_OWN");
    unsetenv("DISPLAY_CALLS_OWN_ON");
}

static void MarkReady(void) {
    const int fd = open(g_ready, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) close(fd);
}

/* --- the pump's faults --- */

/* Deeper for ever: each frame keeps a block of its own alive across the call. */
static int Deeper(volatile char* above) {
    volatile char block[4096];
    block[0] = above ? above[0] : 1;
    return Deeper(block) + block[sizeof block - 1];
}

/* Whether every connection of the process to an X server ("/tmp/.X11-unix/X<n>", in the file
   system or the abstract space) is hung up at the server's end, and there is one. */
static int ServerGone(void) {
    int servers = 0;
    for (int fd = 0; fd < 4096; ++fd) {
        struct sockaddr_un peer;
        socklen_t size = sizeof peer;
        memset(&peer, 0, sizeof peer);
        if (getpeername(fd, (struct sockaddr*)&peer, &size) != 0 || peer.sun_family != AF_UNIX) continue;
        const char* path = peer.sun_path[0] ? peer.sun_path : peer.sun_path + 1;
        if (!strstr(path, "/.X11-unix/X")) continue;
        struct pollfd hangUp = {fd, POLLRDHUP, 0};
        if (poll(&hangUp, 1, 0) != 1 || !(hangUp.revents & (POLLRDHUP | POLLHUP | POLLERR))) return 0;
        ++servers;
    }
    return servers > 0;
}

static void AwaitServerGone(void) {
    MarkReady();
    while (!ServerGone()) poll(NULL, 0, 5);
}

/* The division made by the processor (the checker of undefined behaviour would say it first). */
__attribute__((no_sanitize("undefined"))) static int Divided(int dividend, int divisor) { return dividend / divisor; }

void SDL_PumpEvents(void) {
    static int pumped = 0;
    if (g_pump[0] && !pumped++) {
        if (strcmp(g_pump, "segv") == 0) {
            *(volatile int*)8 = 1;
        } else if (strcmp(g_pump, "overflow") == 0) {
            Deeper(NULL);
        } else if (strcmp(g_pump, "ill") == 0) {
            AwaitServerGone();
            __builtin_trap();
        } else if (strcmp(g_pump, "fpe") == 0) {
            AwaitServerGone();
            volatile int one = 1, zero = 0, quotient = Divided(one, zero);
            (void)quotient;
        }
    }
    static void (*pump)(void) = NULL;
    if (!pump) pump = (void (*)(void))dlsym(RTLD_NEXT, "SDL_PumpEvents");
    if (pump) pump();
}

/* --- a library's own connection --- */

static Display* g_ownDisplay = NULL;

static void CameBack(const char* call) {
    fprintf(stderr, "own connection: %s came back\n", call);
    _exit(9);
}

static void* WaitOnOwn(void* unused) {
    (void)unused;
    XSelectInput(g_ownDisplay, DefaultRootWindow(g_ownDisplay), PropertyChangeMask);
    XSync(g_ownDisplay, False);
    MarkReady();
    for (;;) {
        XEvent event;
        XNextEvent(g_ownDisplay, &event);
        /* After the loss Xlib has no event to give: a library goes on with what is not there. */
        if (__atomic_load_n(&g_lost, __ATOMIC_ACQUIRE)) CameBack("XNextEvent");
    }
    return NULL;
}

void SDL_GL_SwapWindow(void* window) {
    static int presents = 0;
    if (g_own[0] && ++presents == 2) {
        g_ownDisplay = XOpenDisplay(g_own);
        if (g_ownDisplay && strcmp(g_ownOn, "game") == 0) {
            MarkReady();
        } else if (g_ownDisplay) {
            pthread_t waiter;
            if (pthread_create(&waiter, NULL, WaitOnOwn, NULL) == 0) pthread_detach(waiter);
        }
    }
    if (g_ownDisplay && presents > 2 && strcmp(g_ownOn, "game") == 0) {
        XSync(g_ownDisplay, False);
        if (__atomic_load_n(&g_lost, __ATOMIC_ACQUIRE)) CameBack("XSync");
    }
    static void (*swap)(void*) = NULL;
    if (!swap) swap = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    if (swap) swap(window);
}

/* --- the end's holds --- */

static void HoldForEver(void) {
    for (;;) poll(NULL, 0, -1);
}

static void* HoldStandardStreams(void* unused) {
    (void)unused;
    flockfile(stdout);
    flockfile(stderr);
    HoldForEver();
    return NULL;
}

static void Lost(void) {
    if (__atomic_exchange_n(&g_lost, 1, __ATOMIC_ACQ_REL)) return;
    if (strcmp(g_hold, "stdio") == 0) {
        pthread_t holder;
        if (pthread_create(&holder, NULL, HoldStandardStreams, NULL) == 0) pthread_detach(holder);
    }
}

static XIOErrorHandler g_ioHandler = NULL;
static int OnIoError(Display* display) {
    Lost();
    return g_ioHandler ? g_ioHandler(display) : 0;
}

XIOErrorHandler XSetIOErrorHandler(XIOErrorHandler handler) {
    static XIOErrorHandler (*set)(XIOErrorHandler) = NULL;
    if (!set) set = (XIOErrorHandler(*)(XIOErrorHandler))dlsym(RTLD_NEXT, "XSetIOErrorHandler");
    const XIOErrorHandler previous = g_ioHandler;
    g_ioHandler = handler;
    const XIOErrorHandler before = set(handler ? OnIoError : NULL);
    return before == OnIoError ? previous : before;
}

/* Each connection's exit handler, by its display. */
enum { kDisplays = 32 };
static struct {
    Display* display;
    XIOErrorExitHandler handler;
    void* data;
} g_exits[kDisplays];

static void OnExit(Display* display, void* unused) {
    (void)unused;
    Lost();
    for (int i = 0; i < kDisplays; ++i)
        if (g_exits[i].display == display && g_exits[i].handler) {
            g_exits[i].handler(display, g_exits[i].data);
            return;
        }
}

void XSetIOErrorExitHandler(Display* display, XIOErrorExitHandler handler, void* data) {
    static void (*set)(Display*, XIOErrorExitHandler, void*) = NULL;
    if (!set) set = (void (*)(Display*, XIOErrorExitHandler, void*))dlsym(RTLD_NEXT, "XSetIOErrorExitHandler");
    static int next = 0;
    const int slot = __atomic_fetch_add(&next, 1, __ATOMIC_RELAXED) % kDisplays;
    g_exits[slot].display = display, g_exits[slot].handler = handler, g_exits[slot].data = data;
    set(display, handler ? OnExit : NULL, NULL);
}

/* The main thread's blocks once the loss is said: never given. */
extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_realloc(void* block, size_t size);

static void HeldAfterLoss(void) {
    if (g_hold[0] == 'm' && __atomic_load_n(&g_lost, __ATOMIC_ACQUIRE) && gettid() == getpid()) HoldForEver();
}

int fsync(int fd) {
    if (strcmp(g_hold, "sync") == 0 && __atomic_load_n(&g_lost, __ATOMIC_ACQUIRE) && gettid() == getpid()) HoldForEver();
    static int (*sync)(int) = NULL;
    if (!sync) sync = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    return sync(fd);
}

void* malloc(size_t size) {
    HeldAfterLoss();
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
    HeldAfterLoss();
    return __libc_calloc(count, size);
}
void* realloc(void* block, size_t size) {
    HeldAfterLoss();
    return __libc_realloc(block, size);
}
