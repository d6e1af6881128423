// The console's take-over, its relays' watcher, their restarts and refusal (the rules are in
// output_write.h).
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <utility>

#include "runner/platform/child_process.h"
#include "runner/platform/console/console_state.h"

extern char** environ;

namespace console {
namespace {

// What the console's pipe is made, where the system allows it: room for a burst.
constexpr int kPipeBytes = 1 << 20;
// The descriptor a runner started by game_change finds its console by, named in its environment.
constexpr char kHandleVariable[] = "ZORVANE_RUNNER_CONSOLE_HANDLE";
constexpr auto kAnswerBound = std::chrono::seconds(kOutputRelayAnswerSeconds);
constexpr auto kShortestPause = std::chrono::milliseconds(10);

// The relay's program: the one named, else runner-relay beside this executable (empty: none
// found, for the reason in g_programError). Kept in place: no block is asked on the way to a
// restart or a refusal (memory may have run out).
char g_relayProgram[PATH_MAX];
char g_program[PATH_MAX];
int g_programError = 0;
bool g_relayRefused = false;  // one could not be started: said once, no other tried
sigset_t g_startMask;         // the signals blocked as the runner was started, the relay's too
int g_handle = -1;            // the console handed to a runner game_change starts

struct {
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
    g_programError = n > 0 ? ENAMETOOLONG : errno;
    g_program[n > 0 ? n : 0] = '\0';
    char* slash = std::strrchr(g_program, '/');
    if (n <= 0 || !slash || size_t(slash + 1 - g_program) + sizeof kRelayProgramName > sizeof g_program) g_program[0] = '\0';
    else std::memcpy(slash + 1, kRelayProgramName, sizeof kRelayProgramName);
}

int ReaderOf(const Relay& r) { return r.originals[(r.streams & 2) ? 1 : (r.streams & 4) ? 2 : 0]; }

// The relay now started let go of: its control and its page; records wait from now on.
void Disconnect(Relay& r) {
    g_signal[IndexOf(r)].own.store(-1);
    g_signal[IndexOf(r)].control.store(-1);
    if (r.control >= 0) close(std::exchange(r.control, -1));
    if (r.state) munmap(std::exchange(r.state, nullptr), sizeof(RelayState));
    g_changed.notify_all();
}

void CloseRelay(Relay& r) {
    Disconnect(r);
    g_signal[IndexOf(r)].uncounted.store(0);
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO})
        if (r.streams & (1 << fd)) g_streamRelay[fd].store(-1);
    for (const int fd : {r.own, r.readEnd, r.originals[0], r.originals[1], r.originals[2]})
        if (fd >= 0) close(fd);
    r = Relay{};
}

// 1 and 2 their originals again.
void GiveBack(Relay& r) {
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO})
        // Inherited as standard streams are by what starts from now on.
        if ((r.streams & (1 << fd)) && r.originals[fd] >= 0) dup2(r.originals[fd], fd);
}

// Starts the relay's program on the pipe; false, the reason in r.cause, where it cannot be.
bool Spawn(Relay& r) {
    int control[2] = {-1, -1}, page = -1;
    void* state = MAP_FAILED;
    RelaySetup setup{{}, g_hold, r.lost, r.cut ? 1u : 0u};
    std::memcpy(setup.tag, g_tag, sizeof g_tag);
    int failed = g_program[0] ? 0 : g_programError ? g_programError : ENOENT;
    if (!failed && (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, control) != 0 ||
                    send(control[0], &setup, sizeof setup, MSG_NOSIGNAL) != ssize_t(sizeof setup)))
        failed = errno;
    if (!failed && ((page = memfd_create("runner-relay-state", MFD_CLOEXEC)) < 0 || ftruncate(page, sizeof(RelayState)) != 0 ||
                    (state = mmap(nullptr, sizeof(RelayState), PROT_READ | PROT_WRITE, MAP_SHARED, page, 0)) == MAP_FAILED))
        failed = errno;
    // Not the number the control takes below: no action overwrites another's source.
    if (!failed && page == kRelayControl) {
        const int moved = fcntl(page, F_DUPFD_CLOEXEC, kRelayStatePage + 1);
        failed = moved < 0 ? errno : 0;
        close(std::exchange(page, moved));
    }
    if (!failed) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, r.readEnd, kRelayInput);
        posix_spawn_file_actions_adddup2(&actions, ReaderOf(r), kRelayReader);
        posix_spawn_file_actions_adddup2(&actions, kRelayReader, STDERR_FILENO);
        posix_spawn_file_actions_adddup2(&actions, control[1], kRelayControl);
        posix_spawn_file_actions_adddup2(&actions, page, kRelayStatePage);
        posix_spawn_file_actions_addclosefrom_np(&actions, kRelayStatePage + 1);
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
    for (const int fd : {control[1], page, failed ? control[0] : -1})
        if (fd >= 0) close(fd);
    if (failed) {
        r.pid = -1;
        if (state != MAP_FAILED) munmap(state, sizeof(RelayState));
        Why(r.cause, std::strerror(failed));
        return false;
    }
    r.control = control[0];
    // The reader's last line as the relay before left it, until this one writes.
    r.state = static_cast<RelayState*>(state);
    r.state->cut.store(setup.cut);
    r.started = Steady::now();
    r.noticed = false;
    return true;
}

// After a start that failed, or a relay that ended (`ranLong`: a second or more after its
// answer): its next start, at a supervisor's pace, or refused.
void StartAgain(Relay& r, bool answered, bool ranLong) {
    r.failures = answered ? 0 : r.failures + 1;
    if (r.failures >= kOutputRelayStarts) return Refuse(r, r.cause);
    r.pause = ranLong ? Steady::duration{} : std::clamp<Steady::duration>(2 * r.pause, kShortestPause, std::chrono::seconds(1));
    r.restartAt = Steady::now() + r.pause;
}

// The relay ended (its control closed): reaped, what it held kept to be said, started again.
void Ended(Relay& r) {
    int status = 0;
    waitpid(r.pid, &status, 0);
    r.pid = -1;
    const bool answered = Running(r), cut = r.state && r.state->cut.load();
    const uint32_t lost = r.state ? r.state->unwritten.load() : 0;
    Disconnect(r);
    r.cut = cut;
    if (lost) r.lost = lost;  // what the newest to hold lines left
    r.lastLost = r.lastLost || (lost && !r.last.empty());
    char reason[64] = "it ended within a second of its answer";
    if (!answered && WIFSIGNALED(status)) std::snprintf(reason, sizeof reason, "it ended before its first answer (SIG%s)", sigabbrev_np(WTERMSIG(status)));
    else if (!answered) std::snprintf(reason, sizeof reason, "it ended before its first answer (exit status %d)", WEXITSTATUS(status));
    Why(r.cause, reason);
    StartAgain(r, answered, answered && Steady::now() - r.answered >= std::chrono::seconds(1));
}

// What came from the relay's control: its first answer, an end's answer, or its end.
void Heard(Relay& r) {
    char message[160];
    ssize_t n = recv(r.control, message, sizeof message - 1, MSG_DONTWAIT);
    // A relay that ended leaving a notice unread resets the socket: that is said before what it
    // sent, which comes next.
    if (n < 0 && errno == ECONNRESET) n = recv(r.control, message, sizeof message - 1, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (n <= 0) return Ended(r);
    message[n] = '\0';
    if (Running(r)) {
        if (message[0] != kRelayAnswer) return;
        r.endAnswered = r.endSent;
        g_signal[IndexOf(r)].answers.fetch_add(1);
        g_changed.notify_all();
        return;
    }
    if (size_t(n) != sizeof kRelayHello - 1 || std::memcmp(message, kRelayHello, size_t(n)) != 0) {
        // A relay that cannot run says why.
        char why[kCauseBytes];
        Why(why, std::strncmp(message, kRelayRefusal, sizeof kRelayRefusal - 1) == 0 ? message + sizeof kRelayRefusal - 1
                                                                                     : "it does not answer as the console's relay");
        return Refuse(r, why);
    }
    r.answered = Steady::now();
    r.lost = 0;
    g_signal[IndexOf(r)].own.store(r.own);
    g_signal[IndexOf(r)].control.store(r.control);
    // An end a relay before it took with it is told again.
    if (r.endSent && !r.endAnswered) {
        Notice(r);
        if (std::none_of(r.pending.begin(), r.pending.end(), [](const auto& record) { return record.first == kRecordEnd; }))
            EndRecord(r);
    }
    Flush(r);
}

// What the pipe of a refused relay holds now, written plainly; closed at its end (no writer left).
void Copy(Relay& r) {
    char bytes[65536];
    ssize_t n;
    const int fd = ReaderOf(r);
    const auto library = [fd](const char* text, size_t length) { WritePlain(fd, text, length); };
    const auto record = [&r, fd](char kind, uint32_t, const char* text, size_t length) { WriteRecordPlain(r, fd, kind, text, length); };
    while ((n = read(r.readEnd, bytes, sizeof bytes)) > 0) {
        r.carried.append(bytes, size_t(n));
        r.carried.erase(0, SplitRecords(g_tag, r.carried.data(), r.carried.size(), size_t(n) == sizeof bytes, library, record));
    }
    // Drained: a record is whole in the pipe, so a tag's head the last read left waiting is a library's.
    if (n == 0 || errno == EAGAIN) r.carried.erase(0, SplitRecords(g_tag, r.carried.data(), r.carried.size(), false, library, record));
    if (n == 0) close(std::exchange(r.readEnd, -1));
}

void* WatcherMain(void*) {
    std::unique_lock<std::mutex> lock(g_lock);
    while (!g_watcher.stop) {
        pollfd p[1 + 2 * kRelays] = {{g_watcher.wake, POLLIN, 0}};
        Relay* of[1 + 2 * kRelays] = {};
        int count = 1;
        Steady::time_point next = Steady::time_point::max();
        for (Relay& r : g_relays) {
            if (!r.used) continue;
            if (r.control >= 0) of[count] = &r, p[count++] = {r.control, POLLIN, 0};
            if (Running(r) && !r.pending.empty()) of[count] = &r, p[count++] = {r.own, POLLOUT, 0};
            if (r.plain && r.readEnd >= 0) of[count] = &r, p[count++] = {r.readEnd, POLLIN, 0};
            if (r.restartAt) next = std::min(next, *r.restartAt);
            if (r.pid > 0 && !Running(r)) next = std::min(next, r.started + kAnswerBound);
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next - Steady::now()).count() + 1;
        lock.unlock();
        const int ready = poll(p, nfds_t(count), next == Steady::time_point::max() ? -1 : int(std::clamp<int64_t>(left, 0, INT_MAX)));
        lock.lock();
        if (ready < 0 && errno != EINTR) break;
        uint64_t wakes = 0;
        if ((p[0].revents & POLLIN) && read(g_watcher.wake, &wakes, sizeof wakes) < 0) wakes = 0;
        // A block refused here (memory run out) leaves the work for the next look.
        try {
            for (int i = 1; i < count; ++i) {
                Relay& r = *of[i];
                if (!r.used || !p[i].revents) continue;
                if (p[i].fd == r.control) Heard(r);
                else if (p[i].fd == r.own && Running(r)) Flush(r);
                else if (p[i].fd == r.readEnd && r.plain) Copy(r);
            }
            for (Relay& r : g_relays) {
                if (r.used && r.restartAt && Steady::now() >= *r.restartAt) {
                    r.restartAt.reset();
                    if (!Spawn(r)) StartAgain(r, false, false);
                } else if (r.used && r.pid > 0 && !Running(r) && Steady::now() >= r.started + kAnswerBound) {
                    Why(r.cause, "it gave no answer in ten seconds");
                    Refuse(r, r.cause);
                }
            }
        } catch (const std::bad_alloc&) {
        }
    }
    return nullptr;
}

// A forked child writes 1 and 2 as a library does: the relays are its parent's, and it starts none.
void AfterFork() {
    g_lock.unlock();
    g_pid = uint32_t(getpid());
    if (g_watcher.wake >= 0) close(g_watcher.wake);
    g_watcher = {};
    g_relayRefused = true;
    const int streams[3] = {-1, g_streamRelay[STDOUT_FILENO].load(), g_streamRelay[STDERR_FILENO].load()};
    for (Relay& r : g_relays) CloseRelay(r);
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO})
        if (streams[fd] != -1) g_streamRelay[fd].store(kPlain);
}

// A description of `fd` of this process's own that never waits, without changing whoever shares
// `fd`; -1 where none can be opened.
int OpenOwn(int fd, const struct stat& info) {
    char path[32];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    int own = open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat same;
    if (own >= 0 && (fstat(own, &same) != 0 || !Same(same, info))) {
        close(own);
        own = -1;
        errno = EXDEV;
    }
    return own;
}

// What game_change hands on: the tag, and the pipes and 1's reader it is for.
struct Handle {
    unsigned char tag[kRelayTagBytes];
    struct stat input[3], reader;
};

// Whether a process this one descends from (its parent, or where that has just ended, the one it
// is given to) holds a descriptor of `info`'s identity.
bool HeldByAncestor(const struct stat& info) {
    for (int pid = int(getppid()), level = 0; pid > 1 && level < 4; ++level) {
        const std::string process = "/proc/" + std::to_string(pid);
        std::error_code gone;
        struct stat other;
        for (const auto& held : std::filesystem::directory_iterator(process + "/fd", gone))
            if (stat(held.path().c_str(), &other) == 0 && Same(other, info)) return true;
        if (std::sscanf(StatOf(std::to_string(pid)).c_str(), " %*c %d", &pid) != 1) return false;
    }
    return false;
}

// The console handed on by game_change, joined where it may be; else why not, in `refused`.
// Whether 1's reader is a terminal.
bool Join(std::string* refused) {
    const char* value = std::getenv(kHandleVariable);
    const int fd = value ? int(std::strtol(value, nullptr, 16)) : -1;
    if (!value) return false;
    unsetenv(kHandleVariable);
    Handle handle;
    struct stat info, pipe;
    const char* why = fd <= 2 || fstat(fd, &info) != 0 || pread(fd, &handle, sizeof handle, 0) != ssize_t(sizeof handle) ? "it names no handle"
                      : !HeldByAncestor(info)                                                                                ? "its descriptor is not its parent's"
                                                                                                                             : nullptr;
    for (const int stream : {STDOUT_FILENO, STDERR_FILENO}) {
        if (why || fstat(stream, &pipe) != 0 || !S_ISFIFO(pipe.st_mode) || !Same(pipe, handle.input[stream])) continue;
        Relay* relay = std::find_if(std::begin(g_relays), std::end(g_relays), [&pipe](const Relay& r) { return r.used && Same(r.input, pipe); });
        if (relay == std::end(g_relays)) relay = std::find_if(std::begin(g_relays), std::end(g_relays), [](const Relay& r) { return !r.used; });
        if (relay == std::end(g_relays)) continue;
        if (!relay->used) *relay = Relay{true, false, false, -1, 0, {-1, -1, -1}, handle.reader, pipe, OpenOwn(stream, pipe)};
        if ((relay->used = relay->own >= 0) == false) continue;
        relay->streams |= 1 << stream;
        g_signal[IndexOf(*relay)].own.store(relay->own);
        g_streamRelay[stream].store(IndexOf(*relay));
    }
    if (!why && g_streamRelay[STDOUT_FILENO].load() < 0 && g_streamRelay[STDERR_FILENO].load() < 0) why = "it names no pipe that is its 1 or 2";
    if (why) {
        *refused += std::string("The console handed on by game_change is refused (") + why + "); this runner takes its own\n";
        return false;
    }
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    g_handle = fd;
    std::memcpy(g_tag, handle.tag, sizeof g_tag);
    return S_ISCHR(handle.reader.st_mode);
}

}  // namespace

Relay* StartRelay(int fd, const struct stat& info, char (&why)[kCauseBytes]) {
    Relay* free = std::find_if(std::begin(g_relays), std::end(g_relays), [](const Relay& r) { return !r.used; });
    const bool stream = fd == STDOUT_FILENO || fd == STDERR_FILENO;
    pollfd gone{fd, POLLOUT, 0};
    why[0] = '\0';
    if (free == std::end(g_relays) || g_relayRefused || (!stream && poll(&gone, 1, 0) > 0 && (gone.revents & (POLLERR | POLLHUP)))) return nullptr;
    Relay& r = *free;
    struct rlimit limit{};
    int input[2] = {-1, -1};
    FindProgram();
    r = Relay{true, true};
    r.reader = info;
    r.originals[stream ? fd : 0] = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < rlim_t(kOutputGameDescriptors + 16)) {
        std::snprintf(why, sizeof why, "too few descriptors: %llu leave the game too few of its own", (unsigned long long)limit.rlim_cur);
    } else if (r.originals[stream ? fd : 0] < 0 || pipe2(input, O_CLOEXEC) != 0 || fstat(input[1], &r.input) != 0 ||
               (r.own = OpenOwn(input[1], r.input)) < 0 || !StartWatcher()) {
        Why(why, std::strerror(errno));
    } else {
        fcntl(input[1], F_SETPIPE_SZ, kPipeBytes);  // a smaller pipe where refused
        r.readEnd = std::exchange(input[0], -1);
        r.streams = stream ? 1 << fd : 0;
        if (Spawn(r)) {
            if (stream) dup2(input[1], fd);  // the pipe as `fd`, inherited as a standard stream is
            close(input[1]);
            return &r;
        }
        std::memcpy(why, r.cause, sizeof why);
    }
    for (const int end : input)
        if (end >= 0) close(end);
    CloseRelay(r);
    g_relayRefused = true;
    return nullptr;
}

void Why(char (&why)[kCauseBytes], const char* reason) {
    // A path past the room is cut: the reason still shows.
    if (std::snprintf(why, sizeof why, "%s: %s", g_program[0] ? g_program : "/proc/self/exe", reason) < 0) why[0] = '\0';
}

void Refuse(Relay& r, const char* why) {
    if (r.pid > 0 && kill(r.pid, SIGKILL) == 0) waitpid(r.pid, nullptr, 0);  // this process's unreaped child
    r.pid = -1;
    Disconnect(r);
    r.restartAt.reset();
    r.plain = true;
    g_relayRefused = true;
    const int fd = ReaderOf(r);
    char line[kCauseBytes + 128], note[128];
    const int said = std::snprintf(line, sizeof line, "%sThe console's relay cannot be started (%s); the console is written directly\n", r.cut ? "\n" : "", why);
    WritePlain(fd, line, size_t(std::max(0, said)));
    if (r.lost) WritePlain(fd, note, DropNote(note, DropCause::kRelayGone, 0));
    // What the pipe holds, then what waited, then 1 and 2 the originals.
    fcntl(r.readEnd, F_SETFL, O_NONBLOCK);
    Copy(r);
    for (const auto& [kind, text] : r.pending) WriteRecordPlain(r, fd, kind, text.data(), text.size());
    if (r.dropped > 0) WritePlain(fd, note, DropNote(note, DropCause::kNoRoom, r.dropped));
    // Once the end has come, its line last, as a relay started again says it: where one that ended
    // (or no room) may have taken it.
    if (r.endSent && r.lastLost) WritePlain(fd, r.last.data(), r.last.size());
    r.pending.clear();
    r.pendingBytes = r.dropped = 0;
    g_signal[IndexOf(r)].uncounted.store(0);
    GiveBack(r);
    for (const int stream : {STDOUT_FILENO, STDERR_FILENO})
        if (r.streams & (1 << stream)) g_streamRelay[stream].store(kPlain);
    if (r.own >= 0) close(std::exchange(r.own, -1));
}

bool StartWatcher() {
    if (g_watcher.running) return true;
    g_watcher.stop = false;
    if (g_watcher.wake < 0) g_watcher.wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Every signal blocked: the runner's handlers run on its own threads.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    const int failed = g_watcher.wake < 0 ? errno : pthread_create(&g_watcher.thread, nullptr, WatcherMain, nullptr);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    g_watcher.running = failed == 0;
    errno = failed;
    return g_watcher.running;
}

void WakeWatcher() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(g_watcher.wake, &one, sizeof one);
}

}  // namespace console

using namespace console;

void Output_TakeStandardStreams() {
    [[maybe_unused]] static const bool once = [] {
        // The end at exit(), after what the exit handlers registered later say.
        std::atexit(Output_Finish);
        pthread_atfork([] { g_lock.lock(); }, [] { g_lock.unlock(); }, AfterFork);
        return true;
    }();
    std::string said[3];  // what is said once the streams are taken over, to each
    {
        std::lock_guard<std::mutex> lock(g_lock);
        g_pid = uint32_t(getpid());
        pthread_sigmask(SIG_BLOCK, nullptr, &g_startMask);
        // The tag drawn at each start (a tool's own set before is kept; a second look keeps the
        // relays' own); with no entropy yet, the clock and the process still make one no library writes.
        uint64_t mix = uint64_t(Steady::now().time_since_epoch().count()) ^ g_pid;
        if (std::all_of(g_tag, g_tag + sizeof g_tag, [](unsigned char b) { return b == 0; }) &&
            getrandom(g_tag, sizeof g_tag, GRND_NONBLOCK) != ssize_t(sizeof g_tag))
            for (unsigned char& b : g_tag) b = static_cast<unsigned char>((mix = mix * 6364136223846793005ULL + 1442695040888963407ULL) >> 56);
        bool terminal = Join(&said[STDERR_FILENO]);
        for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
            if (g_streamRelay[fd].load() < 0) g_streamRelay[fd].store(-1);
            struct stat info;
            if (g_streamRelay[fd].load() >= 0 || fstat(fd, &info) != 0 || !HeldByReader(info, fd)) continue;
            if (fd == STDOUT_FILENO) terminal = S_ISCHR(info.st_mode);
            Relay* relay = nullptr;
            for (Relay& r : g_relays)
                if (r.used && r.owner && Same(r.reader, info)) relay = &r;
            if (relay) {
                // The same reader as 1: the same relay, its pipe as 2 too (inherited as a standard stream is).
                if ((relay->originals[fd] = fcntl(fd, F_DUPFD_CLOEXEC, 3)) < 0 || dup2(STDOUT_FILENO, fd) != fd) continue;
                relay->streams |= 1 << fd;
            } else {
                char why[kCauseBytes];
                relay = StartRelay(fd, info, why);
                if (!relay && why[0]) said[fd] += std::string("The console's relay cannot be started (") + why + "); the console is written directly\n";
                if (!relay) continue;
            }
            g_streamRelay[fd].store(IndexOf(*relay));
        }
        // A plain program's stdout is line-buffered where it is a terminal. A buffer given makes it
        // so even where stdout has written already (without one, a stream in use keeps its mode).
        static char lineBuffer[BUFSIZ];
        if (terminal && g_streamRelay[STDOUT_FILENO].load() >= 0) setvbuf(stdout, lineBuffer, _IOLBF, sizeof lineBuffer);
    }
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO})
        if (!said[fd].empty()) Output_Write(fd, said[fd].data(), said[fd].size());
}

int Output_ExportForChild(posix_spawn_file_actions_t* start) {
    std::lock_guard<std::mutex> lock(g_lock);
    Handle handle{};
    std::memcpy(handle.tag, g_tag, sizeof g_tag);
    for (const Relay& r : g_relays)
        for (const int fd : {STDOUT_FILENO, STDERR_FILENO})
            if (r.used && !r.plain && (r.streams & (1 << fd))) {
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
        const pid_t pid = r.pid;
        CloseRelay(r);
        // Its pipe has no writer left but a child's: it ends once it has written all.
        for (int i = 0; pid > 0 && i < kOutputStallMilliseconds && waitpid(pid, nullptr, WNOHANG) == 0; ++i) usleep(1000);
    }
    if (g_handle >= 0) close(std::exchange(g_handle, -1));
    std::memset(g_tag, 0, sizeof g_tag);
    g_hold = 0;
    g_crashed.store(false);
    g_relayRefused = false;
    for (std::atomic<int>& relay : g_streamRelay) relay.store(-1);
}

void Output_SetRelayProgram(const char* path) {
    std::lock_guard<std::mutex> lock(g_lock);
    std::snprintf(g_relayProgram, sizeof g_relayProgram, "%s", path ? path : "");
}

void Output_SetHoldForTest(size_t bytes) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_hold = bytes;
}
