// The console's runner side: the take-over, the relays' start, the records, the watcher, the end and the crash (rules: output_write.h).
#include "runner/platform/console/output_write.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stdio_ext.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <wchar.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <list>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "runner/platform/child_process.h"
#include "runner/platform/console/console_state.h"
#include "runner/platform/number_text.h"
#include "runner/platform/quit_wake.h"

namespace console {
unsigned char g_tag[kRelayTagBytes];
namespace {

using Steady = std::chrono::steady_clock;
constexpr auto kStall = std::chrono::milliseconds(kOutputStallMilliseconds);
// Why a relay cannot be started: its program's path and the reason.
constexpr size_t kCauseBytes = PATH_MAX + 128;
// What the console's pipe is made, where the system allows it: about what a terminal's own path
// holds, so that a writer waits behind little more than it would beside a plain program's writers.
constexpr int kPipeBytes = PIPE_BUF;
// The descriptor a runner started by game_change finds its console by, named in its environment.
constexpr char kHandleVariable[] = "ZORVANE_RUNNER_CONSOLE_HANDLE";
constexpr auto kAnswerBound = std::chrono::seconds(kOutputRelayAnswerSeconds);
constexpr auto kShortestPause = std::chrono::milliseconds(10);

struct Relay {
    bool used = false;
    bool owner = false;     // started by this process: watched, started again, told the end
    bool plain = false;     // refused: the originals written as a plain program writes them
    pid_t pid = -1;         // the relay now started, while it is this process's unreaped child
    int streams = 0;        // bit 1: descriptor 1 is its pipe, bit 2: 2
    int originals[3] = {-1, -1, -1};  // 1's and 2's before the pipe, or (0) the output named
    struct stat reader{}, input{};    // what it writes, and its pipe
    int own = -1;           // the runner's own description of the pipe, never waiting
    int readEnd = -1;       // the pipe's read end, kept: it never loses its reader
    int control = -1;
    // What it shares with each relay started (the runner's room, kept from one to the next), mapped.
    int page = -1;
    RelayState* state = nullptr;
    unsigned char* room = nullptr;  // none where a limit on the runner's files leaves it no page
    size_t mapped = 0;
    uint64_t endAt = 0;  // where in the room the end's record ends (0: not there)
    // No place in the pipe's bytes is less: the last one looked at, and the runner's records put into the pipe since.
    uint64_t placeFloor = 0;
    Steady::time_point started, answered;
    std::optional<Steady::time_point> restartAt;  // ended: started again then
    int failures = 0;         // starts in a row that gave no answer
    Steady::duration pause{};
    char cause[kCauseBytes] = {};  // why the last start failed
    uint32_t lost = 0;  // what the relay before left unwritten as it ended (kLeft...)
    bool cut = false;   // ... and whether it left the reader's last line cut
    std::string last;       // the newest line sent (where it is short): said again at the end
    bool lastLost = false, lastDropped = false;  // a relay that ended since may have taken it; it found no room (counted)
    std::list<std::pair<char, std::string>> pending;  // records (kind, text) that wait for room or for an answer
    size_t pendingBytes = 0;
    uint64_t dropped = 0;   // lines no room took, said before the next record
    bool lineOpen = false, lineCut = false;  // the last text sent or dropped left its line open; that line was dropped (counted)
    bool endSent = false, endAnswered = false;
    bool noticed = false;   // the relay now running was told that the end comes
    uint64_t words = 0;     // its words heard (answers, and that its reader takes): an end waits while they come
    std::string carried;    // refused: a record the copy's last read cut
};

constexpr int kRelays = 4;

// Never destroyed: the watcher's thread may use them while exit() runs the static destructors.
std::mutex& g_lock = *new std::mutex;
std::condition_variable& g_changed = *new std::condition_variable;  // a relay answered, ended, or took its pending records
Relay (&g_relays)[kRelays] = *new Relay[1][kRelays];
// A relay's signal-safe view: description and control while it runs (refused: the pipe copied, its reader), a line left open, answers, lost lines.
struct SignalView {
    std::atomic<int> own{-1}, control{-1}, pipe{-1}, reader{-1};
    std::atomic<bool> midLine{false};
    std::atomic<uint64_t> answers{0}, uncounted{0};
};
SignalView g_signal[kRelays];
// Each standard stream's relay (-1: none yet, kPlain: written as a plain program's: a file, no reader, no relay); whether a crash came.
constexpr int kPlain = -2;
std::atomic<int> g_streamRelay[3] = {-1, -1, -1};
std::atomic<bool> g_crashed{false}, g_copying{false};  // ... and whether a refused relay's pipe is being copied
size_t g_hold = 0;  // the runner's room and a relay's longest line (0: the default)
// The runner's records being written now, and whether this thread writes one: a crash's wait.
std::atomic<int> g_writing{0};
thread_local bool t_writing = false;

// The relay's program: the one named, else runner-relay beside this executable (empty: none
// found, g_programError says why). Kept in place: a restart or a refusal asks for no block.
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

bool Same(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool HeldByReader(const struct stat& info, int fd) {
    return S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) || (S_ISCHR(info.st_mode) && isatty(fd));
}

int IndexOf(const Relay& r) { return int(&r - g_relays); }
// Whether records go into its pipe: the relay now started answered, or it was joined.
bool Running(const Relay& r) { return g_signal[IndexOf(r)].own.load() >= 0; }

size_t Hold() { return g_hold > 0 ? g_hold : kOutputQueueBytes; }

// What /proc says of process `pid` past its name, its state first ("" where it says nothing).
std::string StatOf(const std::string& pid) {
    std::string text;
    std::getline(std::ifstream("/proc/" + pid + "/stat"), text);
    const size_t close = text.rfind(')');
    return close == std::string::npos ? "" : text.substr(close + 1);
}

// As a plain program writes: whole, waiting for room (not past a quit).
OutputWritten WritePlain(int fd, const char* text, size_t length) {
    while (length > 0) {
        const ssize_t n = write(fd, text, length);
        pollfd p[2] = {{fd, POLLOUT, 0}, {QuitWake_Descriptor(), POLLIN, 0}};
        if (n < 0 && errno == EAGAIN && !QuitWake_Raised() && poll(p, p[1].fd >= 0 ? 2 : 1, -1) >= 0) continue;
        if (n < 0 && (errno == EINTR || errno == EAGAIN) && !QuitWake_Raised()) continue;
        if (n <= 0) return OutputWritten::kFailed;
        text += n;
        length -= size_t(n);
    }
    return OutputWritten::kWhole;
}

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

void Why(char (&why)[kCauseBytes], const char* reason) {
    // A path past the room is cut: the reason still shows.
    if (std::snprintf(why, sizeof why, "%s: %s", g_program[0] ? g_program : "/proc/self/exe", reason) < 0) why[0] = '\0';
}

int ReaderOf(const Relay& r) { return r.originals[(r.streams & 2) ? 1 : (r.streams & 4) ? 2 : 0]; }

// The relay now started let go of: its control; records wait from now on.
void Disconnect(Relay& r) {
    g_signal[IndexOf(r)].own = -1;
    g_signal[IndexOf(r)].control = -1;
    g_signal[IndexOf(r)].pipe = -1;
    if (r.control >= 0) close(std::exchange(r.control, -1));
    g_changed.notify_all();
}

// What the runner's room holds: records that wait for their relay.
uint64_t Waiting(const Relay& r) { return r.state ? r.state->tail.load() - r.state->head.load() : r.pendingBytes; }

// Forgotten, its descriptors closed, its streams left `streams` (-1: none yet).
void CloseRelay(Relay& r, int streams = -1) {
    Disconnect(r);
    g_signal[IndexOf(r)].uncounted.store(0);
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO})
        if (r.streams & (1 << fd)) g_streamRelay[fd].store(streams);
    if (r.state) munmap(r.state, r.mapped);
    for (const int fd : {r.own, r.readEnd, r.page, r.originals[0], r.originals[1], r.originals[2]})
        if (fd >= 0) close(fd);
    r = Relay{};
}

// 1 and 2 their originals again.
void GiveBack(Relay& r) {
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO})
        if ((r.streams & (1 << fd)) && r.originals[fd] >= 0) dup2(r.originals[fd], fd);  // inherited by what starts from now on
}

// Starts the relay's program on the pipe; false, the reason in r.cause, where it cannot be.
bool Spawn(Relay& r) {
    int control[2] = {-1, -1};
    RelaySetup setup{{}, g_hold, r.lost, r.cut ? 1u : 0u};
    std::memcpy(setup.tag, g_tag, sizeof g_tag);
    int failed = g_program[0] ? 0 : g_programError ? g_programError : ENOENT;
    if (!failed && (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, control) != 0 ||
                    send(control[0], &setup, sizeof setup, MSG_NOSIGNAL) != ssize_t(sizeof setup)))
        failed = errno;
    // The room, made once: a line forced in past its bound (the rest of one begun, the end's) still
    // finds room. Its page is a file: a limit on the files the runner writes (ulimit -f) bounds it
    // too, as past it the write would end the runner (none below a page: what waits is counted).
    uint64_t size = Hold() + Hold() / 2;
    struct rlimit files{};
    if (getrlimit(RLIMIT_FSIZE, &files) == 0 && files.rlim_cur != RLIM_INFINITY)
        size = files.rlim_cur >= kRoomAt + PIPE_BUF ? std::min<uint64_t>(size, files.rlim_cur - kRoomAt) : 0;
    const size_t mapped = size > 0 ? size_t(kRoomAt + size) : sizeof(RelayState);
    if (!failed && r.page < 0) {
        void* state = MAP_FAILED;
        if ((r.page = memfd_create("runner-relay-state", MFD_CLOEXEC)) < 0 || ftruncate(r.page, off_t(mapped)) != 0 ||
            (state = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_SHARED, r.page, 0)) == MAP_FAILED) {
            failed = errno;
        } else {
            r.state = static_cast<RelayState*>(state);
            r.state->size = size;
            r.mapped = mapped;
            r.room = size > 0 ? static_cast<unsigned char*>(state) + kRoomAt : nullptr;
        }
        // Not the number the control takes below: no action overwrites another's source.
        if (!failed && r.page == kRelayControl) {
            const int moved = fcntl(r.page, F_DUPFD_CLOEXEC, kRelayStatePage + 1);
            failed = moved < 0 ? errno : 0;
            close(std::exchange(r.page, moved));
        }
    }
    const int page = r.page;
    if (!failed) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, r.readEnd, kRelayInput);
        posix_spawn_file_actions_adddup2(&actions, ReaderOf(r), kRelayReader);
        posix_spawn_file_actions_adddup2(&actions, kRelayReader, STDERR_FILENO);
        posix_spawn_file_actions_adddup2(&actions, control[1], kRelayControl);
        posix_spawn_file_actions_adddup2(&actions, page, kRelayStatePage);
        posix_spawn_file_actions_addclosefrom_np(&actions, kRelayStatePage + 1);
        // The signals as the runner was given them (the watcher's thread blocks them all): what a launcher set aside stays so.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setsigmask(&attributes, &g_startMask);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
        char* argv[] = {const_cast<char*>(kRelayProgramName), nullptr};
        failed = posix_spawn(&r.pid, g_program, &actions, &attributes, argv, environ);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    for (const int fd : {control[1], failed ? control[0] : -1})
        if (fd >= 0) close(fd);
    if (failed) {
        r.pid = -1;
        Why(r.cause, std::strerror(failed));
        return false;
    }
    r.control = control[0];
    // The reader's last line as the relay before left it, until this one writes.
    r.state->unwritten.store(0);
    r.state->cut.store(setup.cut);
    r.started = Steady::now();
    r.noticed = false;
    return true;
}

// A description of `fd` of this process's own that never waits, whoever shares `fd` left as it was; -1 where none opens.
int OpenOwn(int fd, const struct stat& info) {
    char path[32];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    int own = open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat same;
    if (own >= 0 && (fstat(own, &same) != 0 || !Same(same, info))) {
        close(std::exchange(own, -1));
        errno = EXDEV;
    }
    return own;
}

void* WatcherMain(void*);

// The watcher: the thread that hears the relays, starts them again and puts what waits in.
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

void WakeWatcher() { eventfd_write(g_watcher.wake, 1); }

// A relay for the reader `info` of `fd` on a pipe of its own, made `fd` where it is 1 or 2; null where none can start, why in `why`
// ("" where none was tried: all in use, one refused, or the reader of an output named is gone already: the write says so).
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

// A forked child writes 1 and 2 as a library does: the relays are its parent's, and it starts none.
void AfterFork() {
    g_lock.unlock();
    if (g_watcher.wake >= 0) close(g_watcher.wake);
    g_watcher = {};
    g_relayRefused = true;
    for (Relay& r : g_relays) CloseRelay(r, kPlain);
}

// What game_change hands on: the tag, and the pipes and 1's reader it is for.
struct Handle {
    unsigned char tag[kRelayTagBytes];
    struct stat input[3], reader;
};

// Whether an ancestor (the parent, or where it has just ended the one it is given to) holds a descriptor of `info`'s identity.
bool HeldByAncestor(const struct stat& info) {
    for (int pid = int(getppid()), level = 0; pid > 1 && level < 4; ++level) {
        std::error_code gone;
        struct stat other;
        for (const auto& held : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", gone))
            if (stat(held.path().c_str(), &other) == 0 && Same(other, info)) return true;
        if (std::sscanf(StatOf(std::to_string(pid)).c_str(), " %*c %d", &pid) != 1) return false;
    }
    return false;
}

// The console handed on by game_change, joined where it may be (else why not, in `refused`); whether 1's reader is a terminal.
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

// One record of `piece` (at most kRecordTextBytes) of `text` into `own`, one write, signal-safe (`wait`: a moment at most for room).
bool WriteRecord(int own, char kind, const char* text, size_t piece, bool wait) {
    char record[PIPE_BUF];
    RecordHeader(*reinterpret_cast<unsigned char(*)[kRecordHeaderBytes]>(record), g_tag, kind, piece);
    std::memcpy(record + kRecordHeaderBytes, text, piece);
    for (;;) {
        pollfd p{own, POLLOUT, 0};
        const ssize_t n = write(own, record, kRecordHeaderBytes + piece);
        if (n < 0 && (errno == EINTR || (errno == EAGAIN && wait && poll(&p, 1, kOutputStallMilliseconds) > 0))) continue;
        return n == ssize_t(kRecordHeaderBytes + piece);
    }
}

// The same into the relay's pipe from a thread of the runner's, never once a crash came.
bool WriteNow(const Relay& r, char kind, const char* text, size_t piece) {
    t_writing = true;
    g_writing.fetch_add(1);
    const bool went = Running(r) && !g_crashed.load() && WriteRecord(r.own, kind, text, piece, false);
    g_writing.fetch_sub(1);
    t_writing = false;
    return went;
}

// The lines a record's loss leaves uncounted: a text's line ends, a count's number.
uint64_t LinesOf(char kind, const char* text, size_t length) {
    uint64_t count = Textual(kind) ? uint64_t(std::count(text, text + length, '\n')) : 0;
    for (size_t i = 0; kind == kRecordDropped && i < 8 && i < length; ++i) count |= uint64_t(uint8_t(text[i])) << (8 * i);
    return count;
}

// The kind of a runner's record at `at` of `text`: kRecordMore where it goes on a line begun before (`open`: `text` follows an open one).
char TextKind(const char* text, size_t at, bool open) {
    return (at > 0 ? text[at - 1] != '\n' : open) ? kRecordMore : kRecordText;
}

void Count(char (&count)[8], uint64_t lines) {
    for (size_t i = 0; i < 8; ++i) count[i] = char(lines >> (8 * i));
}

// How much had gone into the relay's pipe as it is looked at: what its relays have read and what
// it holds, read while no relay reads. Where no such look is had at once (a relay descheduled or
// stopped in its read), what it had read before and what the pipe holds, which misses the bytes of
// that one read: no less than the last place looked at and the runner's records put into the pipe
// since, so that the record still goes after every one of them. It may go before a library's bytes
// of that read, never after a later write of its thread's, nor after the end's or the crash's line.
uint64_t Place(Relay& r) {
    int held = 0;
    for (const Steady::time_point until = Steady::now() + std::chrono::microseconds(200); Steady::now() < until;) {
        const uint32_t reading = r.state->reading.load();
        if (reading % 2 == 0 && ioctl(r.readEnd, FIONREAD, &held) == 0) {
            const uint64_t read = r.state->read.load();
            if (r.state->reading.load() == reading) return r.placeFloor = std::max(r.placeFloor, read + uint64_t(held));
        }
        sched_yield();
    }
    const uint64_t read = r.state->read.load();
    if (ioctl(r.readEnd, FIONREAD, &held) != 0) held = 0;
    return r.placeFloor = std::max(r.placeFloor, read + uint64_t(held));
}

// One record into the room, marked with its place; false where the room has none.
bool PutInRoom(Relay& r, char kind, const char* text, size_t piece) {
    const uint64_t head = r.state->head.load(), tail = r.state->tail.load(), size = kRoomHeadBytes + kRecordHeaderBytes + piece;
    if (!r.room || tail - head + size > r.state->size) return false;
    unsigned char entry[kRoomHeadBytes], record[kRecordHeaderBytes];
    PutRoomEntry(entry, {Place(r), kRecordHeaderBytes + piece});
    RecordHeader(record, g_tag, kind, piece);
    RoomCopy(r.room, r.state->size, tail, entry, sizeof entry, true);
    RoomCopy(r.room, r.state->size, tail + sizeof entry, record, sizeof record, true);
    RoomCopy(r.room, r.state->size, tail + sizeof entry + sizeof record, const_cast<char*>(text), piece, true);
    r.state->tail.store(tail + size);
    // The relay, idle with nothing to take, is woken; one taking looks at the room as it goes. Its
    // head is looked at after the tail is put: a relay that took the last record meanwhile looks
    // at the tail after it puts its head, so it sees this record, or this sees it caught up.
    if (r.state->head.load() == tail && r.control >= 0) send(r.control, &kRelayRoomHolds, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    return true;
}

// One record into the relay's pipe, or where it may wait into the runner's room; false where it does not go.
bool Put(Relay& r, char kind, const char* text, size_t piece, bool wait) {
    std::atomic<uint64_t>& uncounted = g_signal[IndexOf(r)].uncounted;
    // The room keeps each record's place among the pipe's bytes: a record written after one that
    // waits still comes after it, and so does what the same thread writes into the pipe next.
    if (Waiting(r) == 0 && WriteNow(r, kind, text, piece)) {
        r.placeFloor += kRecordHeaderBytes + piece;
        if (kind == kRecordDropped) uncounted.fetch_sub(LinesOf(kind, text, piece));
        return true;
    }
    if (!wait) return false;
    if (r.state) {
        // Never once a crash came: the crash's line is the last in its place.
        t_writing = true;
        g_writing.fetch_add(1);
        const bool went = !g_crashed.load() && PutInRoom(r, kind, text, piece);
        g_writing.fetch_sub(1);
        t_writing = false;
        if (!went) return false;
        if (kind == kRecordDropped) uncounted.fetch_sub(LinesOf(kind, text, piece));
        if (kind == kRecordEnd) r.endAt = r.state->tail.load();
        return true;
    }
    // A joined runner's: only the watcher's thread puts what waits into the pipe.
    if (!StartWatcher()) return false;
    r.pending.emplace_back(kind, std::string(text, piece));
    r.pendingBytes += kRecordHeaderBytes + piece;
    if (kind != kRecordDropped) uncounted.fetch_add(LinesOf(kind, text, piece));
    if (r.pending.size() == 1) WakeWatcher();
    return true;
}

// stdout's waiting bytes (a library's printf) first into `r`'s pipe as the library's; left past the room or while another thread writes it.
void MoveStdout(Relay& r) {
    if (__fpending(stdout) == 0 || fwide(stdout, 0) > 0 || ftrylockfile(stdout) != 0) return;
    const char* bytes = stdout->_IO_write_base;
    const size_t length = size_t(stdout->_IO_write_ptr - stdout->_IO_write_base);
    bool went = Waiting(r) + length + (length / kRecordTextBytes + 1) * (kRoomHeadBytes + kRecordHeaderBytes) <= Hold();
    for (size_t at = 0; went && at < length; at += kRecordTextBytes)
        went = Put(r, kRecordLibrary, bytes + at, std::min(length - at, kRecordTextBytes), true);
    if (went) __fpurge(stdout);
    funlockfile(stdout);
}

// `text` as `kind` records into the relay's pipe, or after those waiting there; counted past the room.
OutputWritten Send(Relay& r, const char* text, size_t length, char kind = kRecordText) {
    const bool end = kind != kRecordText;
    // The rest of a line dropped partway goes with it (counted already).
    if (!end && r.lineCut) {
        const char* newline = static_cast<const char*>(std::memchr(text, '\n', length));
        if (!newline) return OutputWritten::kDropped;
        r.lineOpen = r.lineCut = false;
        length -= size_t(newline + 1 - text);
        text = newline + 1;
        if (length == 0) return OutputWritten::kDropped;
    }
    const size_t records = std::max<size_t>(1, (length + kRecordTextBytes - 1) / kRecordTextBytes);
    // Past the runner's room, or with no room to wait in (a line begun in the pipe is ended there, whatever the room); an end always goes.
    const bool room = Waiting(r) + length + (records + 1) * (kRoomHeadBytes + kRecordHeaderBytes) + 8 <= Hold();
    // A text that no room took: its lines counted, the one it leaves open once.
    const auto drop = [&r](const char* text, size_t length) {
        const uint64_t lines = uint64_t(std::count(text, text + length, '\n')) + (text[length - 1] != '\n' ? 1 : 0) - (r.lineCut ? 1 : 0);
        r.dropped += lines;
        g_signal[IndexOf(r)].uncounted.fetch_add(lines);
        // A short line dropped whole may be the last: the end says it again in place of its count.
        r.lastDropped = !r.lineOpen && lines == 1 && length <= kRecordTextBytes && text[length - 1] == '\n';
        if (r.lastDropped) r.last.assign(text, length);
        r.lineOpen = r.lineCut = text[length - 1] != '\n';
        return OutputWritten::kDropped;
    };
    if (!end && (length > Hold() || (!room && Waiting(r) > 0))) return drop(text, length);
    // The count of those before it no room took goes first (no rule drops a count).
    if (char count[8]; r.dropped > 0) {
        Count(count, r.dropped);
        if (!Put(r, kRecordDropped, count, sizeof count, room || end)) return drop(text, length);
        r.dropped = 0;
    }
    // Another thread's crash between its records ends the line first (Output_FinishInSignal).
    if (records > 1) g_signal[IndexOf(r)].midLine.store(true);
    for (size_t i = 0, at = 0; i < records; ++i, at += kRecordTextBytes)
        if (!Put(r, end ? kind : TextKind(text, at, r.lineOpen), text + at, std::min(length - at, kRecordTextBytes), room || i > 0 || end))
            return drop(text + at, length - at);
    if (end) return OutputWritten::kWhole;
    if (length <= kRecordTextBytes) r.last.assign(text, length);
    else r.last.clear();
    r.lastLost = r.lastDropped = false;
    r.lineOpen = text[length - 1] != '\n';
    g_signal[IndexOf(r)].midLine.store(r.lineOpen);
    return OutputWritten::kWhole;
}

void Notice(Relay& r) {
    if (Running(r) && !r.noticed && r.control >= 0) r.noticed = send(r.control, &kRelayEndComes, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1;
}

// The end told: the notice, then its record (the newest line again, marked by why, where it may
// have been lost).
void EndRecord(Relay& r) {
    Notice(r);
    char mark = r.lastLost ? kAgainLost : 0;
    if (r.lastDropped && r.dropped > 0) {
        --r.dropped;
        g_signal[IndexOf(r)].uncounted.fetch_sub(1);
        mark = kAgainDropped;
    }
    r.lastDropped = false;
    r.lastLost = mark != 0;
    const std::string again = mark ? mark + r.last : std::string();
    Send(r, again.data(), again.size(), kRecordEnd);
    r.lineOpen = false;  // the relay ends the line at the end's record
}

// The records waiting that the pipe takes now.
void Flush(Relay& r) {
    for (; !r.pending.empty(); r.pending.pop_front()) {
        const auto& [kind, text] = r.pending.front();
        if (!WriteNow(r, kind, text.data(), text.size())) break;  // no room yet: the watcher waits for it
        r.pendingBytes -= kRecordHeaderBytes + text.size();
        g_signal[IndexOf(r)].uncounted.fetch_sub(LinesOf(kind, text.data(), text.size()));
    }
    g_changed.notify_all();
}

// A record of a refused relay's, written plainly into `fd`: its text, or a count's note.
void WriteRecordPlain(Relay& r, int fd, char kind, const char* text, size_t length) {
    char note[128];
    // A runner's line copied whole: its newest came after it (none took it with it).
    if (kind != kRecordLibrary && Textual(kind) && length > 0 && text[length - 1] == '\n') r.lastLost = false;
    if (Textual(kind)) WritePlain(fd, text, length);
    else if (kind == kRecordDropped) WritePlain(fd, note, DropNote(note, DropCause::kNoRoom, LinesOf(kind, text, length)));
}

// Whether the character device `info` ("/dev/tty": the controlling terminal) is the terminal `other`.
bool SameTerminal(const struct stat& info, const struct stat& other) {
    dev_t device = info.st_rdev;
    if (device == makedev(5, 0)) {
        // The controlling terminal's device, as the process's status gives it (0: none).
        unsigned long terminal = 0;
        std::sscanf(StatOf("self").c_str(), " %*c %*d %*d %*d %lu", &terminal);
        device = terminal == 0 ? 0 : makedev((terminal >> 8) & 0xfff, (terminal & 0xff) | ((terminal >> 12) & 0xfff00));
    }
    return S_ISCHR(other.st_mode) && device != 0 && device == other.st_rdev;
}

// What the pipe of a refused relay holds as the copy starts, no more (a writer that keeps writing
// holds no line of the runner's), written plainly (from a crash on, by it); closed at its end,
// its streams then plain.
size_t Copy(Relay& r, size_t most = SIZE_MAX) {
    char bytes[65536];
    const int fd = ReaderOf(r);
    const auto library = [fd](const char* text, size_t length) { WritePlain(fd, text, length); };
    const auto record = [&r, fd](char kind, const char* text, size_t length) { WriteRecordPlain(r, fd, kind, text, length); };
    g_copying.store(true);  // before the crash is looked at: a crash after that waits for the copy
    int held = 0;
    if (ioctl(r.readEnd, FIONREAD, &held) != 0) held = 0;
    const size_t copied = std::min(size_t(held), most);
    for (size_t left = copied; left > 0 && !g_crashed.load();) {
        const ssize_t n = read(r.readEnd, bytes, std::min(left, sizeof bytes));
        if (n <= 0) break;
        left -= size_t(n);
        r.carried.append(bytes, size_t(n));
        // A record is whole in the pipe: what was there as the copy began holds no cut one.
        r.carried.erase(0, SplitRecords(g_tag, r.carried.data(), r.carried.size(), left > 0, library, record));
    }
    // Empty, and no writer left.
    pollfd p{r.readEnd, POLLIN, 0};
    if (held == 0 && poll(&p, 1, 0) > 0 && p.revents == POLLHUP) {
        close(std::exchange(r.readEnd, -1));
        g_signal[IndexOf(r)].pipe.store(-1);
    }
    g_copying.store(false);
    for (const int stream : {STDOUT_FILENO, STDERR_FILENO})
        if (r.readEnd < 0 && (r.streams & (1 << stream))) g_streamRelay[stream].store(kPlain);
    return copied;
}

// A relay gone (reaped) as it read: what it read is lost, and its count of what it read with it;
// the records waiting then go no later than its place as the next relay finds it (where it is
// stalled for theirs: at once).
void Settle(Relay& r) {
    if (!r.state || r.state->reading.load() % 2 == 0) return;
    r.state->reading.fetch_add(1);
    r.placeFloor = 0;  // the places from here on miss that read's bytes
}

// Refused: said once with `why`, the pipe copied plainly from then on.
void Refuse(Relay& r, const char* why) {
    if (r.pid > 0 && kill(r.pid, SIGKILL) == 0) waitpid(r.pid, nullptr, 0);  // this process's unreaped child
    r.pid = -1;
    Settle(r);
    Disconnect(r);
    r.restartAt.reset();
    r.plain = true;
    g_relayRefused = true;
    const int fd = ReaderOf(r);
    char line[kCauseBytes + 128], note[128];
    const int said = std::snprintf(line, sizeof line, "%sThe console's relay cannot be started (%s); the console is written plainly\n", r.cut ? "\n" : "", why);
    WritePlain(fd, line, size_t(std::max(0, said)));
    if (r.lost) WritePlain(fd, note, DropNote(note, DropCause::kRelayGone, 0));
    fcntl(r.readEnd, F_SETFL, O_NONBLOCK);
    g_signal[IndexOf(r)].reader.store(fd);
    g_signal[IndexOf(r)].pipe.store(r.readEnd);
    // The room's records, each in its place among what the pipe holds.
    for (uint64_t read = r.state ? r.state->read.load() : 0; r.state && Waiting(r) > 0;) {
        const uint64_t head = r.state->head.load();
        const RoomEntry entry = RoomEntryAt(r.room, r.state->size, head);
        char record[PIPE_BUF];
        RoomCopy(r.room, r.state->size, head + kRoomHeadBytes, record, entry.length, false);
        for (size_t copied = 1; entry.place > read && copied > 0 && r.readEnd >= 0;) read += copied = Copy(r, size_t(entry.place - read));
        WriteRecordPlain(r, fd, record[kRelayTagBytes], record + kRecordHeaderBytes, entry.length - kRecordHeaderBytes);
        r.state->head.store(head + kRoomHeadBytes + entry.length);
    }
    if (r.readEnd >= 0) Copy(r);
    for (const auto& [kind, text] : r.pending) WriteRecordPlain(r, fd, kind, text.data(), text.size());
    if (r.dropped > 0) WritePlain(fd, note, DropNote(note, DropCause::kNoRoom, r.dropped));
    // Once the end has come, its line last, as a relay started again says it, where one that ended (or no room) may have taken it.
    if (r.endSent && r.lastLost) WritePlain(fd, r.last.data(), r.last.size());
    r.pending.clear();
    r.pendingBytes = 0;
    r.dropped = 0;
    g_signal[IndexOf(r)].uncounted.store(0);
    GiveBack(r);
    if (r.own >= 0) close(std::exchange(r.own, -1));
}

// After a failed start or a relay that ended (`ranLong`: a second or more after its answer): its next start at a supervisor's pace, or refused.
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
    Settle(r);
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
    const ssize_t n = recv(r.control, message, sizeof message - 1, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (n <= 0) return Ended(r);
    message[n] = '\0';
    if (Running(r)) {
        ++r.words;
        g_changed.notify_all();
        if (message[0] != kRelayAnswer) return;
        r.endAnswered = r.endSent;
        g_signal[IndexOf(r)].answers.fetch_add(1);
        g_changed.notify_all();
        return;
    }
    if (size_t(n) != sizeof kRelayHello - 1 || std::memcmp(message, kRelayHello, size_t(n)) != 0) {
        Why(r.cause, std::strncmp(message, kRelayRefusal, sizeof kRelayRefusal - 1) == 0 ? message + sizeof kRelayRefusal - 1
                                                                                         : "it does not answer as the console's relay");
        return Refuse(r, r.cause);
    }
    r.answered = Steady::now();
    r.lost = 0;
    g_signal[IndexOf(r)].own.store(r.own);
    g_signal[IndexOf(r)].control.store(r.control);
    // An end a relay before it took with it is told again.
    if (r.endSent && !r.endAnswered) {
        Notice(r);
        if ((!r.state || r.state->head.load() >= r.endAt) &&
            std::none_of(r.pending.begin(), r.pending.end(), [](const auto& record) { return record.first == kRecordEnd; }))
            EndRecord(r);
    }
    Flush(r);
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
            const auto watch = [&](int fd, short events) {
                of[count] = &r;
                p[count++] = {fd, events, 0};
            };
            if (r.control >= 0) watch(r.control, POLLIN);
            if (Running(r) && !r.pending.empty()) watch(r.own, POLLOUT);
            if (r.plain && r.readEnd >= 0) watch(r.readEnd, POLLIN);
            if (r.restartAt) next = std::min(next, *r.restartAt);
            if (r.pid > 0 && !Running(r)) next = std::min(next, r.started + kAnswerBound);
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next - Steady::now()).count() + 1;
        lock.unlock();
        const int ready = poll(p, nfds_t(count), next == Steady::time_point::max() ? -1 : int(std::clamp<int64_t>(left, 0, INT_MAX)));
        lock.lock();
        if (ready < 0 && errno != EINTR) break;
        eventfd_t wakes;
        if (p[0].revents & POLLIN) eventfd_read(g_watcher.wake, &wakes);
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

}  // namespace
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
        pthread_sigmask(SIG_BLOCK, nullptr, &g_startMask);
        // The tag drawn at each start (a tool's own set before is kept; a second look keeps the
        // relays' own); with no entropy yet, the clock and the process still make one no library writes.
        uint64_t mix = uint64_t(Steady::now().time_since_epoch().count()) ^ uint64_t(getpid());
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
                if (!relay && why[0]) said[fd] += std::string("The console's relay cannot be started (") + why + "); the console is written plainly\n";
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

OutputWritten Output_Write(int fd, const char* text, size_t length) {
    if (length == 0) return OutputWritten::kWhole;
    const bool stream = fd == STDOUT_FILENO || fd == STDERR_FILENO;
    if (stream && g_streamRelay[fd].load(std::memory_order_relaxed) == kPlain) return WritePlain(fd, text, length);
    std::unique_lock<std::mutex> lock(g_lock);
    Relay* relay = nullptr;
    if (const int index = stream ? g_streamRelay[fd].load(std::memory_order_relaxed) : -1; index >= 0) {
        relay = &g_relays[index];
    } else {
        struct stat info;
        char why[kCauseBytes];
        if (fstat(fd, &info) != 0) return OutputWritten::kFailed;
        // Its pipe ("/dev/stderr" opened) or what a relay writes; else a FIFO or a terminal named as an output gets a relay of its own.
        for (Relay& r : g_relays)
            if (r.used && ((S_ISFIFO(info.st_mode) && Same(r.input, info)) || Same(r.reader, info))) relay = &r;
        if (!relay && HeldByReader(info, fd) && !stream) relay = StartRelay(fd, info, why);
        if (!relay && stream) g_streamRelay[fd].store(kPlain, std::memory_order_relaxed);
    }
    // Refused: after what its pipe holds (a child's line written before this one comes before it).
    if (relay && relay->plain && relay->readEnd >= 0) Copy(*relay);
    if (!relay || relay->plain) {
        lock.unlock();
        return WritePlain(fd, text, length);
    }
    if (relay->streams & (1 << STDOUT_FILENO)) MoveStdout(*relay);
    return Send(*relay, text, length);
}

OutputWritten Output_Printf(int fd, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = NumberText_FormatV(format, args);
    va_end(args);
    return Output_Write(fd, text.data(), text.size());
}

bool Output_CarriesConsole(const char* path) {
    struct stat info;
    if (stat(path, &info) != 0 || !(S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) || S_ISCHR(info.st_mode))) return false;
    const auto is = [&info](const struct stat& other) { return S_ISCHR(info.st_mode) ? SameTerminal(info, other) : Same(other, info); };
    const auto held = [&is](int fd) {
        struct stat other;
        return fd >= 0 && fstat(fd, &other) == 0 && is(other);
    };
    if (held(STDOUT_FILENO) || held(STDERR_FILENO)) return true;
    std::lock_guard<std::mutex> lock(g_lock);
    for (const Relay& r : g_relays)
        if (r.used && r.streams && (is(r.reader) || held(r.originals[1]) || held(r.originals[2]))) return true;
    return false;
}

void Output_Finish() {
    std::unique_lock<std::mutex> lock(g_lock);
    // Told first, the relays read on to the end: stdio's flush then waits for no reader.
    for (Relay& r : g_relays) {
        if (r.used && r.owner && !r.endSent) Notice(r);
        if (r.used && (r.streams & (1 << STDOUT_FILENO))) MoveStdout(r);
    }
    lock.unlock();
    std::fflush(nullptr);
    lock.lock();
    const unsigned long quits = QuitWake_Raises();
    for (Relay& r : g_relays) {
        if (!r.used || !r.owner || r.endSent) continue;
        r.endSent = true;
        if (r.restartAt) r.restartAt = std::min(*r.restartAt, Steady::now());  // a relay ended: the next says the end at once
        EndRecord(r);
    }
    WakeWatcher();
    const auto waits = [](const Relay& r) { return r.used && !r.plain && (Waiting(r) > 0 || (r.endSent && !r.endAnswered)); };
    const auto done = [&waits] { return std::none_of(std::begin(g_relays), std::end(g_relays), waits); };
    const auto words = [] {
        uint64_t heard = 0;
        for (const Relay& r : g_relays) heard += r.words;
        return heard;
    };
    // The end waits while its relays' readers take (each relay says so now and then, and answers
    // once the end's line is written, or at once where its reader has taken nothing for the stall
    // time); a relay that says nothing for twice that is given up. Only the time this process
    // itself waits counts (a Ctrl+Z stops the relay with it), and a second quit ends the wait.
    const Steady::duration step = kStall / 20;
    Steady::duration quiet{};
    for (uint64_t heard = words(), steps = 0; !done(); ++steps) {
        const Steady::time_point before = Steady::now();
        if (g_changed.wait_for(lock, step, done)) break;
        quiet += std::min<Steady::duration>(Steady::now() - before, 2 * step);
        if (words() != heard) {
            heard = words();
            quiet = {};
        }
        if (const unsigned long raised = QuitWake_Raises(); raised > quits || raised >= 2) {
            // What each end's line waits behind is counted, and the end answered at once.
            for (Relay& r : g_relays)
                if (waits(r) && Running(r) && r.control >= 0) send(r.control, &kRelayEndNow, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            g_changed.wait_for(lock, kStall / 10, done);
            break;
        }
        if (quiet >= 2 * kStall) break;
    }
    // No relay runs to say it: refused, its pipe copied (one yet to answer may never read it).
    for (Relay& r : g_relays) {
        if (r.used && r.plain && r.readEnd >= 0) Copy(r);  // never left in a pipe nobody reads
        if (!r.used || !r.owner || r.plain || Running(r) || !r.endSent || r.endAnswered) continue;
        if (r.pid > 0) Why(r.cause, "it gave no answer by the runner's end");
        Refuse(r, r.cause);
    }
}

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

bool Output_WriteInSignal(int fd, const char* text, size_t length) {
    const int index = fd == STDOUT_FILENO || fd == STDERR_FILENO ? g_streamRelay[fd].load() : -1;
    const int own = index >= 0 ? g_signal[index].own.load() : -1;
    if (own < 0) return false;
    bool went = true;
    for (size_t at = 0; went && at < length; at += kRecordTextBytes)
        went = WriteRecord(own, TextKind(text, at, g_signal[index].midLine.load()), text + at, std::min(length - at, kRecordTextBytes), true);
    if (length > 0 && went) g_signal[index].midLine.store(text[length - 1] != '\n');
    return true;
}

void Output_FinishInSignal(void (*out)(int fd, const char* text, size_t length)) {
    g_crashed.store(true);
    // A record another thread is writing, or a refused pipe's copy, goes before the crash's lines (clock_gettime: signal-safe).
    const Steady::time_point until = Steady::now() + kStall;
    for (const timespec pause{0, 100000}; (g_copying.load() || g_writing.load() > (t_writing ? 1 : 0)) && Steady::now() < until;) nanosleep(&pause, nullptr);
    for (int i = 0; i < kRelays; ++i) {
        // What waited for room or went uncounted is lost with the process: counted before the crash's lines.
        const uint64_t lost = g_signal[i].uncounted.exchange(0);
        const int own = g_signal[i].own.load(), control = g_signal[i].control.load();
        if (own >= 0) {
            if (control >= 0) send(control, &kRelayEndComes, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (g_signal[i].midLine.exchange(false)) WriteRecord(own, kRecordMore, "\n", 1, true);
            char count[8];
            Count(count, lost);
            if (lost > 0) WriteRecord(own, kRecordDropped, count, sizeof count, true);
            continue;
        }
        // Refused: what its pipe holds, as the watcher would have copied it (a joined runner's
        // records split as its copy splits them), through the handler's writer in the end's time.
        char note[128], bytes[2 * PIPE_BUF];
        const int reader = g_signal[i].reader.load(), pipe = g_signal[i].pipe.load();
        const auto library = [reader, out](const char* text, size_t length) { out(reader, text, length); };
        const auto record = [reader, out, &note](char kind, const char* text, size_t length) {
            if (Textual(kind)) out(reader, text, length);
            else if (kind == kRecordDropped) out(reader, note, DropNote(note, DropCause::kNoRoom, LinesOf(kind, text, length)));
        };
        size_t have = 0;
        for (ssize_t n; Steady::now() < until && pipe >= 0 && (n = read(pipe, bytes + have, sizeof bytes - have)) > 0;) {
            have += size_t(n);
            const size_t took = SplitRecords(g_tag, bytes, have, true, library, record);
            std::memmove(bytes, bytes + took, have - took);
            have -= took;
        }
        SplitRecords(g_tag, bytes, have, false, library, record);
        // No relay answers now: the count goes where the handler writes, as a line of its own.
        const size_t size = DropNote(note, DropCause::kNoRoom, lost);
        const int fd = g_streamRelay[STDOUT_FILENO].load() == i ? STDOUT_FILENO : STDERR_FILENO;
        while (lost > 0 && g_streamRelay[fd].load() == i && write(fd, note, size) < 0 && errno == EINTR) continue;
    }
}

void Output_EndInSignal() {
    const Steady::time_point until = Steady::now() + kStall;
    for (int i = 0; i < kRelays; ++i) {
        const uint64_t before = g_signal[i].answers.load();
        const int own = g_signal[i].own.load();
        if (own < 0 || g_signal[i].control.load() < 0 || !WriteRecord(own, kRecordEndInSignal, "", 0, true)) continue;
        // The answer, as the watcher sees it.
        for (const timespec pause{0, 1000000}; g_signal[i].answers.load() == before && Steady::now() < until;) nanosleep(&pause, nullptr);
    }
}
