// The console's take-over: each of 1 and 2 a reader holds given to a relay started on a pipe of
// its own, or to the relay a runner that started this one by game_change handed on; the relay
// watched, started again on the same pipe when it ends, and refused (1 and 2 their originals
// again) where it cannot be started. The rules are in output_write.h.
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "runner/platform/child_process.h"
#include "runner/platform/console/console_state.h"

extern char** environ;

namespace console {
namespace {

// What the console's pipe is made, where the system allows it: room for a burst while the relay
// waits for a CPU.
constexpr int kPipeBytes = 1 << 20;
// The descriptor a runner started by game_change finds its console by, named in its environment.
constexpr char kHandleVariable[] = "ZORVANE_RUNNER_CONSOLE_HANDLE";

// The relay's program: the one named, else runner-relay beside this executable (empty: none
// found). Kept in place: no block is asked on the way to a relay, nor on the way to saying why
// there is none (memory may have run out).
char g_relayProgram[PATH_MAX];
char g_program[PATH_MAX];
bool g_relayRefused = false;  // it could not be started: said once, not tried again
sigset_t g_startMask;         // the signals blocked as the runner was started, the relay's too
int g_handle = -1;            // the console handed to a runner game_change starts

struct Watcher {
    bool running = false, stop = false;
    int wake = -1;
    pthread_t thread{};
} g_watcher;

// The program beside this executable into g_program; empty where it cannot be told (no /proc).
void FindProgram() {
    g_program[0] = '\0';
    if (g_relayProgram[0]) {
        std::snprintf(g_program, sizeof g_program, "%s", g_relayProgram);
        return;
    }
    const ssize_t n = readlink("/proc/self/exe", g_program, sizeof g_program - 1);
    g_program[n > 0 ? n : 0] = '\0';
    char* slash = std::strrchr(g_program, '/');
    if (n <= 0 || !slash || size_t(slash + 1 - g_program) + sizeof kRelayProgramName > sizeof g_program) g_program[0] = '\0';
    else std::memcpy(slash + 1, kRelayProgramName, sizeof kRelayProgramName);
}

// Why the relay cannot be started, into `why`: its program's name and `reason`.
void Why(char (&why)[PATH_MAX + 128], const char* reason) {
    std::snprintf(why, sizeof why, "%s: %s", g_program[0] ? g_program : "/proc/self/exe", reason);
}

void CloseRelay(Relay& r) {
    g_signalOwn[IndexOf(r)].store(-1);
    g_pendingLines[IndexOf(r)].store(0);
    g_signalOwner[IndexOf(r)].store(false);
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO})
        if (r.streams & (1 << fd)) g_streamRelay[fd].store(-1);
    for (int* fd : {&r.own, &r.readEnd, &r.control, &r.originals[1], &r.originals[2]})
        if (*fd >= 0) close(std::exchange(*fd, -1));
    r.used = false;
    g_changed.notify_all();
}

// 1 and 2 their originals again (what a library writes from now on goes there).
void GiveBack(Relay& r) {
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO})
        // Standard streams again, inherited by what the runner starts from now on.
        if ((r.streams & (1 << fd)) && r.originals[fd] >= 0) dup2(r.originals[fd], fd);
}

// Starts the relay's program on the pipe (the reader its original as 1 and 2, its setup on its
// control); false, the reason in `why`, where it cannot be started.
bool Spawn(Relay& r, char (&why)[PATH_MAX + 128]) {
    int control[2] = {-1, -1};
    RelaySetup setup{{}, g_hold, r.replaced ? 1u : 0u};
    std::memcpy(setup.tag, g_tag, sizeof g_tag);
    int failed = g_program[0] ? 0 : errno ? errno : ENOENT;
    if (!failed && (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, control) != 0 ||
                    send(control[0], &setup, sizeof setup, MSG_NOSIGNAL) != ssize_t(sizeof setup)))
        failed = errno;
    if (!failed) {
        // Every number it is given is above 2, and 3 comes last: no action overwrites another's source.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, r.readEnd, kRelayInput);
        posix_spawn_file_actions_adddup2(&actions, r.originals[(r.streams & 2) ? STDOUT_FILENO : STDERR_FILENO], kRelayReader);
        posix_spawn_file_actions_adddup2(&actions, kRelayReader, STDERR_FILENO);
        posix_spawn_file_actions_adddup2(&actions, control[1], kRelayControl);
        posix_spawn_file_actions_addclosefrom_np(&actions, kRelayControl + 1);
        // The signals as the runner was given them (from the watcher's thread too, which blocks
        // them all): what a launcher set aside stays so.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setsigmask(&attributes, &g_startMask);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
        char name[] = "runner-relay";
        char* argv[] = {name, nullptr};
        failed = posix_spawn(&r.pid, g_program, &actions, &attributes, argv, environ);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    if (control[1] >= 0) close(control[1]);
    if (failed) {
        if (control[0] >= 0) close(control[0]);
        Why(why, std::strerror(failed));
        return false;
    }
    r.control = control[0];
    r.answered = false;
    r.helloBy = Steady::now() + kStall;
    return true;
}

// `text` into the original `fd` is (`d` where a reader holds it).
void Say(Direct* d, int fd, const char* text, size_t length) {
    if (d) WriteDirect(*d, fd, text, length);
    else WritePlain(fd, text, length);
}

// The relay cannot be started (`why`), said once; 1 and 2 their originals again, what the pipe
// holds (a library's bytes; what a relay before it left unread is lost with it), and the lines
// that waited, written there.
void Refuse(Relay& r, const char* why) {
    if (r.pid > 0 && kill(r.pid, SIGKILL) == 0) waitpid(r.pid, nullptr, 0);  // this process's own child
    g_relayRefused = true;
    GiveBack(r);
    const int fd = (r.streams & 2) ? STDOUT_FILENO : STDERR_FILENO;
    struct stat info;
    if (fstat(fd, &info) != 0) info = r.reader;
    Direct* d = HeldByReader(info, fd) ? &FindDirect(info) : nullptr;
    char bytes[65536];
    fcntl(r.readEnd, F_SETFL, O_NONBLOCK);
    for (ssize_t n; (n = read(r.readEnd, bytes, sizeof bytes)) > 0;)
        if (!r.replaced) Say(d, fd, bytes, size_t(n));
    if (r.replaced && d) d->dropped[int(DropCause::kRelayGone)] = 1;
    const int n = std::snprintf(bytes, sizeof bytes, "The console's relay cannot be started (%s); the console is written directly\n", why);
    Say(d, fd, bytes, size_t(std::max(n, 0)));
    for (const std::string& record : r.pending)
        if (record[kRelayTagBytes] == kRecordText) Say(d, fd, record.data() + kRecordHeaderBytes, record.size() - kRecordHeaderBytes);
    CloseRelay(r);
}

// What came from the relay's control: its first answer, an end's answer, or its end (then
// another relay on the same pipe, told that one ended before it).
void Heard(Relay& r) {
    char message[64];
    const ssize_t n = recv(r.control, message, sizeof message, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    char why[PATH_MAX + 128];
    if (n <= 0 && r.answered) {
        waitpid(r.pid, nullptr, 0);  // ended: reaped now
        close(std::exchange(r.control, -1));
        r.replaced = true;
        r.lastLost = !r.last.empty();
        if (!Spawn(r, why)) Refuse(r, why);
    } else if (n <= 0 || (!r.answered && (size_t(n) != sizeof kRelayHello - 1 || std::memcmp(message, kRelayHello, size_t(n)) != 0))) {
        // A relay that cannot run says why.
        message[std::max<ssize_t>(0, std::min<ssize_t>(n, sizeof message - 1))] = '\0';
        Why(why, n > 0 && std::strncmp(message, kRelayRefusal, sizeof kRelayRefusal - 1) == 0 ? message + sizeof kRelayRefusal - 1
                                                                                                : "it does not answer as the console's relay");
        Refuse(r, why);
    } else if (!r.answered) {
        r.answered = r.running = true;
        g_signalOwn[IndexOf(r)].store(r.own);
        g_signalOwner[IndexOf(r)].store(true);
        // An end a relay before it took with it is told again.
        if (r.endSent && r.answers < r.answersWanted) EndRecord(r);
        Flush(r);
    } else if (message[0] == kRelayAnswer) {
        ++r.answers;
        g_answers[IndexOf(r)].fetch_add(1);
        g_changed.notify_all();
    }
}

void* WatcherMain(void*) {
    std::unique_lock<std::mutex> lock(g_lock);
    while (!g_watcher.stop) {
        pollfd p[1 + 2 * kRelays] = {{g_watcher.wake, POLLIN, 0}};
        Relay* of[1 + 2 * kRelays] = {};
        int count = 1, timeout = -1;
        for (Relay& r : g_relays) {
            if (r.used && r.control >= 0) of[count] = &r, p[count++] = {r.control, POLLIN, 0};
            if (r.used && r.running && !r.pending.empty()) of[count] = &r, p[count++] = {r.own, POLLOUT, 0};
            if (r.used && r.owner && !r.answered) {
                const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(r.helloBy - Steady::now()).count()) + 1;
                timeout = std::max(0, timeout < 0 ? left : std::min(timeout, left));
            }
        }
        lock.unlock();
        const int ready = poll(p, nfds_t(count), timeout);
        lock.lock();
        if (ready < 0 && errno != EINTR) break;
        uint64_t wakes = 0;
        if ((p[0].revents & POLLIN) && read(g_watcher.wake, &wakes, sizeof wakes) < 0) wakes = 0;
        // A block refused here (memory run out) leaves the record that asked it for the next look.
        try {
            for (int i = 1; i < count; ++i)
                if (of[i]->used && p[i].revents) p[i].fd == of[i]->control ? Heard(*of[i]) : Flush(*of[i]);
        } catch (const std::bad_alloc&) {
        }
        for (Relay& r : g_relays)
            if (r.used && r.owner && !r.answered && Steady::now() >= r.helloBy) {
                char why[PATH_MAX + 128];
                Why(why, "it does not answer as the console's relay");
                Refuse(r, why);
            }
    }
    return nullptr;
}

// A forked child has no watcher, and the relays are its parent's, not its own to watch.
void AfterFork() {
    g_lock.unlock();
    g_pid = uint32_t(getpid());
    if (g_watcher.wake >= 0) close(g_watcher.wake);
    g_watcher = Watcher{};
    for (Relay& r : g_relays) {
        r.owner = false;
        g_signalOwner[IndexOf(r)].store(false);
        r.running = r.answered = r.used;
        r.pending.clear();
        r.pendingBytes = 0;
        g_pendingLines[IndexOf(r)].store(0);
        if (r.control >= 0) close(std::exchange(r.control, -1));
        g_signalOwn[IndexOf(r)].store(r.used ? r.own : -1);
    }
}

// What game_change hands on: the tag, and the pipes and 1's reader it is for.
struct Handle {
    unsigned char tag[kRelayTagBytes];
    struct stat input[3], reader;
};

// The console the runner that started this one by game_change handed on: its relays joined.
// Whether 1's reader is a terminal.
bool Join() {
    const char* value = std::getenv(kHandleVariable);
    const int fd = value ? int(std::strtol(value, nullptr, 16)) : -1;
    unsetenv(kHandleVariable);
    Handle handle;
    if (fd <= 2 || pread(fd, &handle, sizeof handle, 0) != ssize_t(sizeof handle)) return false;
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    g_handle = fd;
    std::memcpy(g_tag, handle.tag, sizeof g_tag);
    for (const int stream : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat info;
        if (fstat(stream, &info) != 0 || !S_ISFIFO(info.st_mode) || !Same(info, handle.input[stream])) continue;
        Relay* relay = nullptr;
        for (Relay& r : g_relays)
            if (r.used && Same(r.input, info)) relay = &r;
        for (Relay& r : g_relays)
            if (!relay && !r.used) {
                relay = &(r = Relay{true, false, true, true});
                r.input = info;
                r.reader = handle.reader;
                r.own = OpenOwn(stream, info);
            }
        if (!relay || (relay->used = relay->own >= 0) == false) continue;
        relay->streams |= 1 << stream;
        g_signalOwn[IndexOf(*relay)].store(relay->own);
        g_streamRelay[stream].store(IndexOf(*relay));
    }
    return S_ISCHR(handle.reader.st_mode);
}

// Descriptor `fd`, the reader `info`, given to a new relay (its pipe as `fd`); false where none
// can be started, said then, once.
bool StartRelay(Relay& r, int fd, const struct stat& info) {
    int input[2];
    if (pipe2(input, O_CLOEXEC) != 0) return false;
    fcntl(input[1], F_SETPIPE_SZ, kPipeBytes);  // a smaller pipe where refused
    r = Relay{true, true};
    r.reader = info;
    r.streams = 1 << fd;
    r.readEnd = input[0];
    r.originals[fd] = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    fstat(input[1], &r.input);
    r.own = OpenOwn(input[1], r.input);
    char why[PATH_MAX + 128];
    Why(why, std::strerror(EMFILE));
    // The relay's end is seen by the watcher's thread alone: without one, no relay.
    if (!StartWatcher()) Why(why, "no thread of the runner's can watch it");
    else if (r.originals[fd] >= 0 && r.own >= 0 && Spawn(r, why)) {
        dup2(input[1], fd);  // the pipe as `fd`, inherited as a standard stream is
        close(input[1]);
        return true;
    }
    close(input[1]);
    r.streams = 0;
    CloseRelay(r);
    g_relayRefused = true;
    char line[PATH_MAX + 256];
    const int n = std::snprintf(line, sizeof line, "The console's relay cannot be started (%s); the console is written directly\n", why);
    WriteDirect(FindDirect(info), fd, line, size_t(std::max(n, 0)));
    return false;
}

}  // namespace

bool StartWatcher() {
    if (g_watcher.running) return true;
    g_watcher.stop = false;
    if (g_watcher.wake < 0) g_watcher.wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Every signal blocked: the runner's handlers run on its own threads.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    g_watcher.running = g_watcher.wake >= 0 && pthread_create(&g_watcher.thread, nullptr, WatcherMain, nullptr) == 0;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return g_watcher.running;
}

void WakeWatcher() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(g_watcher.wake, &one, sizeof one);
}

}  // namespace console

using namespace console;

void Output_TakeStandardStreams() {
    static const bool once = [] {
        // The end at exit(), after what the exit handlers registered later say.
        std::atexit(Output_Finish);
        pthread_atfork([] { g_lock.lock(); }, [] { g_lock.unlock(); }, AfterFork);
        return true;
    }();
    (void)once;
    std::lock_guard<std::mutex> lock(g_lock);
    g_pid = uint32_t(getpid());
    pthread_sigmask(SIG_BLOCK, nullptr, &g_startMask);
    FindProgram();
    bool terminal = Join();
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        g_streamPlain[fd].store(false);
        struct stat info;
        if (g_streamRelay[fd].load() >= 0 || fstat(fd, &info) != 0 || !HeldByReader(info, fd)) continue;
        if (fd == STDOUT_FILENO) terminal = S_ISCHR(info.st_mode);
        Relay* relay = nullptr;
        for (Relay& r : g_relays)
            if (r.used && r.owner && Same(r.reader, info)) relay = &r;
        if (relay) {
            // The same reader as 1: the same relay, its pipe as 2 too.
            relay->originals[fd] = fcntl(fd, F_DUPFD_CLOEXEC, 3);
            // Inherited as a standard stream is.
            if (relay->originals[fd] < 0 || dup2(STDOUT_FILENO, fd) != fd) continue;
            relay->streams |= 1 << fd;
        } else {
            for (Relay& r : g_relays)
                if (!relay && !r.used) relay = &r;
            if (!relay || g_relayRefused) continue;
            if (std::all_of(g_tag, g_tag + sizeof g_tag, [](unsigned char b) { return b == 0; }) &&
                getrandom(g_tag, sizeof g_tag, GRND_NONBLOCK) != ssize_t(sizeof g_tag)) {
                // No entropy yet: the clock and the process still make a tag no library writes.
                uint64_t mix = uint64_t(Steady::now().time_since_epoch().count()) ^ g_pid;
                for (unsigned char& b : g_tag) b = static_cast<unsigned char>((mix = mix * 6364136223846793005ULL + 1442695040888963407ULL) >> 56);
            }
            if (!StartRelay(*relay, fd, info)) continue;
        }
        g_streamRelay[fd].store(IndexOf(*relay));
    }
    // A plain program's stdout is line-buffered where it is a terminal. A buffer given makes it
    // so even where stdout has written already (without one, a stream in use keeps its mode).
    static char lineBuffer[BUFSIZ];
    if (terminal && g_streamRelay[STDOUT_FILENO].load() >= 0) setvbuf(stdout, lineBuffer, _IOLBF, sizeof lineBuffer);
}

int Output_ExportForChild(posix_spawn_file_actions_t* start) {
    std::lock_guard<std::mutex> lock(g_lock);
    Handle handle{};
    std::memcpy(handle.tag, g_tag, sizeof g_tag);
    for (const Relay& r : g_relays)
        for (const int fd : {STDOUT_FILENO, STDERR_FILENO})
            if (r.used && (r.streams & (1 << fd))) {
                handle.input[fd] = r.input;
                if (fd == STDOUT_FILENO) handle.reader = r.reader;
            }
    // Handed to game_change's child alone, no other program.
    if (g_handle < 0 && (handle.input[1].st_ino || handle.input[2].st_ino)) {
        g_handle = memfd_create("runner-console", MFD_CLOEXEC);
        if (g_handle >= 0 && write(g_handle, &handle, sizeof handle) != ssize_t(sizeof handle)) close(std::exchange(g_handle, -1));
    }
    if (g_handle < 0) return -1;
    ChildProcess_HandNamed(start, g_handle, kHandleVariable);
    return g_handle;
}

void Output_ClearExport() { unsetenv(kHandleVariable); }

void Output_Forget() {
    Output_Finish();
    std::unique_lock<std::mutex> lock(g_lock);
    if (g_watcher.running) {
        g_watcher.stop = true;
        WakeWatcher();
        lock.unlock();
        pthread_join(g_watcher.thread, nullptr);
        lock.lock();
        g_watcher.running = false;
    }
    for (Relay& r : g_relays) {
        if (!r.used) continue;
        GiveBack(r);
        const pid_t pid = r.owner ? r.pid : -1;
        CloseRelay(r);
        // Its pipe has no writer left but a child's: it ends once it has written all.
        for (int i = 0; pid > 0 && i < kOutputStallMilliseconds && waitpid(pid, nullptr, WNOHANG) == 0; ++i) {
            const timespec pause{0, 1000000};
            nanosleep(&pause, nullptr);
        }
        r = Relay{};
    }
    ForgetDirects();
    if (g_handle >= 0) close(std::exchange(g_handle, -1));
    std::memset(g_tag, 0, sizeof g_tag);
    g_hold = 0;
    g_crashed.store(false);
    g_relayRefused = false;
    for (std::atomic<bool>& plain : g_streamPlain) plain.store(false);
}

void Output_SetRelayProgram(const char* path) {
    std::lock_guard<std::mutex> lock(g_lock);
    std::snprintf(g_relayProgram, sizeof g_relayProgram, "%s", path ? path : "");
}

void Output_SetHoldForTest(size_t bytes) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_hold = bytes;
}
