#include "runner/platform/console/output_write.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stdio_ext.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <mutex>
#include <string>
#include <utility>

#include "runner/platform/child_process.h"
#include "runner/platform/console/relay_protocol.h"
#include "runner/platform/quit_wake.h"

extern char** environ;

namespace output_write_cpp {

using Steady = std::chrono::steady_clock;
constexpr auto kStall = std::chrono::milliseconds(kOutputStallMilliseconds);
// What the console's pipe is made, where the system allows it: room for a burst while the relay
// waits for a CPU.
constexpr int kPipeBytes = 1 << 20;
// The descriptor a runner started by game_change finds its console by, named in its environment.
constexpr char kHandleVariable[] = "ZORVANE_RUNNER_CONSOLE_HANDLE";

bool Same(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool HeldByReader(const struct stat& info, int fd) {
    return S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) || (S_ISCHR(info.st_mode) && isatty(fd));
}

// Its lines, one without its line end counted too.
uint64_t LinesIn(const char* text, size_t length) {
    uint64_t count = length > 0 && text[length - 1] != '\n' ? 1 : 0;
    for (const char* at = text; (at = static_cast<const char*>(std::memchr(at, '\n', size_t(text + length - at)))); ++at) ++count;
    return count;
}

// --- outputs the caller writes ---

constexpr int kCauses = int(DropCause::kRelayGone) + 1;

// A pipe, FIFO, socket or terminal written by the caller, known by its inode.
struct Direct {
    bool used = false;
    struct stat info{};
    // A description of this process's own, opened without waiting (-1: none yet). Tried again at
    // the next write while the FIFO has no reader; given up where there is no /proc to open it by.
    int own = -1;
    bool ownRefused = false;
    bool stalled = false;
    bool cut = false;  // a write was cut partway: the next one that goes ends its line first
    uint64_t dropped[kCauses] = {};
};

// A pipe's or a terminal's description of this process's own, in which waiting is off without
// being turned off for whoever shares `fd`; -1 where none can be opened.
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

enum class Way { kSend, kNonBlocking, kPolled };

// One write as `way` allows, never waiting: what went, -1 with errno set. A pipe with no
// description of its own (kPolled) is written only when it polls writable: a write of no more
// than PIPE_BUF bytes then goes whole without waiting.
ssize_t WriteOnce(int fd, Way way, const char* text, size_t length) {
    if (way == Way::kSend) return send(fd, text, length, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (way == Way::kPolled) {
        pollfd p{fd, POLLOUT, 0};
        const int ready = poll(&p, 1, 0);
        if (ready == 0) errno = EAGAIN;
        if (ready <= 0) return -1;
        if (!(p.revents & POLLOUT)) return write(fd, text, 1);  // an error: the write says which
        length = std::min<size_t>(length, PIPE_BUF);
    }
    return write(fd, text, length);
}

// Writes what it can of `text`, waiting for room until `deadline` (not at all at a quit); the
// bytes that went in *done. False when the write failed.
bool WriteWithin(int fd, Way way, const char* text, size_t length, Steady::time_point deadline, size_t* done) {
    for (*done = 0; *done < length;) {
        const ssize_t n = WriteOnce(fd, way, text + *done, length - *done);
        if (n > 0) *done += size_t(n);
        if (n > 0 || (n < 0 && errno == EINTR)) continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return false;
        const int64_t left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now()).count();
        if (left <= 0 || QuitWake_Raised()) return true;
        pollfd p[2] = {{fd, POLLOUT, 0}, {QuitWake_Descriptor(), POLLIN, 0}};
        if (poll(p, p[1].fd >= 0 ? 2 : 1, int(left)) < 0 && errno != EINTR) return false;
    }
    return true;
}

// No reader holds a regular file: written as it always was.
OutputWritten WritePlain(int fd, const char* text, size_t length) {
    while (length > 0) {
        const ssize_t n = write(fd, text, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return OutputWritten::kFailed;
        text += n;
        length -= size_t(n);
    }
    return OutputWritten::kWhole;
}

// The line (after the end of one cut and the count before it) into a reader's output, waiting
// for room at most the stall time, not at all while its reader is stalled.
OutputWritten WriteDirect(Direct& d, int fd, const char* text, size_t length) {
    int target = fd;
    Way way = Way::kSend;
    if (!S_ISSOCK(d.info.st_mode)) {
        if (d.own < 0 && !d.ownRefused) {
            d.own = OpenOwn(fd, d.info);
            // A FIFO with no reader (ENXIO) may get one; a system without /proc never gives one.
            d.ownRefused = d.own < 0 && errno != ENXIO;
        }
        way = d.own >= 0 ? Way::kNonBlocking : Way::kPolled;  // no /proc, or no reader: the write tells
        if (d.own >= 0) target = d.own;
    }
    std::string before = d.cut ? "\n" : "";
    for (int cause = 0; cause < kCauses; ++cause)
        if (d.dropped[cause] > 0) before += DropNote(DropCause(cause), d.dropped[cause]);
    const size_t prefix = before.size();
    before.append(text, prefix > 0 ? length : 0);
    const char* bytes = prefix > 0 ? before.data() : text;
    const size_t size = prefix + length;
    const Steady::time_point start = Steady::now();
    size_t done = 0;
    const bool ok = WriteWithin(target, way, bytes, size, d.stalled ? start : start + kStall, &done);
    if (done > 0) {
        d.cut = done < size;
        if (done >= prefix || d.cut) std::fill(std::begin(d.dropped), std::end(d.dropped), 0);
    }
    if (!ok) return OutputWritten::kFailed;
    if (done == size) {
        d.stalled = false;
        return OutputWritten::kWhole;
    }
    // Given no wait at a quit, or taking nothing for the stall time (now or before).
    const bool quit = !d.stalled && QuitWake_Raised();
    if (!quit) d.stalled = true;
    d.dropped[int(quit ? DropCause::kQuitting : DropCause::kNothingRead)] += LinesIn(text, length);
    return OutputWritten::kDropped;
}

// --- the relays ---

struct Relay {
    bool used = false;
    bool owner = false;     // started by this process: watched, started again, told the end
    bool running = false;   // records go into its pipe (its first relay answered, or it was joined)
    bool answered = false;  // the relay now running gave its first answer
    pid_t pid = -1;
    int streams = 0;        // bit 1: descriptor 1 is its pipe, bit 2: 2
    int originals[3] = {-1, -1, -1};
    struct stat reader{}, input{};  // what it writes, and its pipe
    int own = -1;           // the runner's own description of the pipe, never waiting
    int readEnd = -1;       // the pipe's read end, kept: it never loses its reader
    int control = -1;
    Steady::time_point helloBy;
    bool replaced = false;  // a relay before it ended: its records may be in the pipe
    std::string last;       // the newest line sent (where it is short): said again at the end
    bool lastLost = false;  // where a relay that ended since may have taken it with it
    std::deque<std::string> pending;  // records the pipe had no room for, in their order
    size_t pendingBytes = 0;
    uint64_t dropped = 0;   // lines no room took, said before the next
    bool endSent = false;
    uint64_t answers = 0, answersWanted = 0;  // to the ends it was told
};

constexpr int kRelays = 2;
constexpr int kDirects = 8;

std::mutex g_lock;
std::condition_variable g_changed;  // a relay answered, ended, or took its pending records
Relay g_relays[kRelays];
Direct g_directs[kDirects];
// Signal-safe views: each standard stream's relay (-1: none), each relay's own description while
// it runs, whether its last record left a line without its end, and its answers.
std::atomic<int> g_streamRelay[3] = {-1, -1, -1};
std::atomic<int> g_signalOwn[kRelays] = {-1, -1};
std::atomic<bool> g_signalOwner[kRelays] = {};
std::atomic<bool> g_midLine[kRelays] = {};
std::atomic<uint64_t> g_answers[kRelays] = {};
// Descriptor 1 or 2 found a file or a device no reader holds: written at once from then on (until
// the streams are taken over again).
std::atomic<bool> g_streamPlain[3] = {};
unsigned char g_tag[kRelayTagBytes];
uint32_t g_pid = 0;
std::string g_relayProgram;
size_t g_hold = 0;
bool g_relayRefused = false;  // it could not be started: said once, not tried again
sigset_t g_startMask;         // the signals blocked as the runner was started, the relay's too
int g_handle = -1;            // the console handed to a runner game_change starts

// The thread that sees a relay's answers and its end, and puts the records the pipe had no room
// for into it as room comes.
struct Watcher {
    bool running = false, stop = false;
    int wake = -1;
    pthread_t thread{};
} g_watcher;

int IndexOf(const Relay& r) { return int(&r - g_relays); }

void Wake() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(g_watcher.wake, &one, sizeof one);
}

Direct& FindDirect(const struct stat& info) {
    Direct* unused = nullptr;
    for (Direct& d : g_directs) {
        if (d.used && Same(d.info, info)) return d;
        if (!d.used && !unused) unused = &d;
    }
    Direct& d = unused ? *unused : g_directs[kDirects - 1];  // the last shared past the table's room
    if (!unused && d.own >= 0) close(d.own);
    d = Direct{true, info};
    return d;
}

// The program beside this executable; empty where it cannot be told (no /proc).
std::string RelayProgram() {
    if (!g_relayProgram.empty()) return g_relayProgram;
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    const std::string path(self, size_t(std::max<ssize_t>(n, 0)));
    return n <= 0 ? std::string() : path.substr(0, path.find_last_of('/') + 1) + kRelayProgramName;
}

// One record of `piece` (at most kRecordTextBytes) of `text`, whole in *record.
size_t MakeRecord(char (&record)[PIPE_BUF], char kind, const char* text, size_t piece) {
    RecordHeader(*reinterpret_cast<unsigned char(*)[kRecordHeaderBytes]>(record), g_tag, kind, piece, g_pid);
    std::memcpy(record + kRecordHeaderBytes, text, piece);
    return kRecordHeaderBytes + piece;
}

// One record into `own`, in one write (safe in a signal handler): false where it did not go.
bool WriteRecord(int own, char kind, const char* text, size_t piece) {
    char record[PIPE_BUF];
    const size_t size = MakeRecord(record, kind, text, piece);
    ssize_t n;
    while ((n = write(own, record, size)) < 0 && errno == EINTR) {
    }
    return n == ssize_t(size);
}

// The pending records the pipe takes now.
void Flush(Relay& r) {
    for (; r.running && !r.pending.empty(); r.pending.pop_front()) {
        ssize_t n;
        while ((n = write(r.own, r.pending.front().data(), r.pending.front().size())) < 0 && errno == EINTR) {
        }
        if (n != ssize_t(r.pending.front().size())) break;  // no room yet: the watcher waits for it
        r.pendingBytes -= r.pending.front().size();
    }
    g_changed.notify_all();
}

void StartWatcher();

// The longest line a relay holds.
size_t HoldBytes() { return g_hold > 0 ? g_hold : kOutputQueueBytes; }

// `text` as `kind` records (an end: one of no text or of the line said again) into the relay's
// pipe, or after the records waiting for room there; counted where there is no room among them.
OutputWritten Send(Relay& r, const char* text, size_t length, char kind = kRecordText) {
    const uint64_t lines = kind == kRecordText ? LinesIn(text, length) : 0;
    std::string noted;
    if (r.dropped > 0 && kind == kRecordText && length <= HoldBytes()) {
        noted = DropNote(DropCause::kNoRoom, r.dropped) + std::string(text, length);
        text = noted.data();
        length = noted.size();
    }
    const size_t records = std::max<size_t>(1, (length + kRecordTextBytes - 1) / kRecordTextBytes);
    // Past the hold, or where nothing of it went and there is no room for it to wait (a line
    // begun in the pipe is ended there, whatever the room).
    const bool room = r.pendingBytes + length + records * kRecordHeaderBytes <= kOutputQueueBytes;
    if (kind == kRecordText && (length > HoldBytes() || (!room && !r.pending.empty()))) {
        r.dropped += lines;
        return OutputWritten::kDropped;
    }
    // Another thread's crash between its records ends the line first (Output_FinishInSignal).
    if (records > 1) g_midLine[IndexOf(r)].store(true);
    size_t done = 0;
    while (r.running && r.pending.empty() && done < records &&
           WriteRecord(r.own, kind, text + done * kRecordTextBytes, std::min(length - done * kRecordTextBytes, kRecordTextBytes)))
        ++done;
    if (done == 0 && kind == kRecordText && !room) {
        r.dropped += lines;
        return OutputWritten::kDropped;
    }
    for (size_t i = done; i < records; ++i) {
        char record[PIPE_BUF];
        r.pending.emplace_back(record, MakeRecord(record, kind, text + i * kRecordTextBytes,
                                                  std::min(length - i * kRecordTextBytes, kRecordTextBytes)));
        r.pendingBytes += r.pending.back().size();
    }
    if (done < records) {
        StartWatcher();
        Wake();
    }
    if (kind != kRecordText) return OutputWritten::kWhole;
    if (length <= kRecordTextBytes) r.last.assign(text, length);
    else r.last.clear();
    r.lastLost = false;
    r.dropped = 0;
    g_midLine[IndexOf(r)].store(text[length - 1] != '\n');
    return OutputWritten::kWhole;
}

// The end told: with the runner's newest line again where a relay that ended may have taken it.
void EndRecord(Relay& r) { Send(r, r.lastLost ? r.last.data() : "", r.lastLost ? r.last.size() : 0, kRecordEnd); }

void CloseRelay(Relay& r) {
    g_signalOwn[IndexOf(r)].store(-1);
    g_signalOwner[IndexOf(r)].store(false);
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO})
        if (r.streams & (1 << fd)) g_streamRelay[fd].store(-1);
    for (int* fd : {&r.own, &r.readEnd, &r.control, &r.originals[1], &r.originals[2]})
        if (*fd >= 0) close(std::exchange(*fd, -1));
    r.used = false;
    g_changed.notify_all();
}

// 1 and 2 their originals again (what a library writes from now on goes there), inherited as
// standard streams are by what the runner starts from now on.
void GiveBack(Relay& r) {
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO})
        if ((r.streams & (1 << fd)) && r.originals[fd] >= 0) dup2(r.originals[fd], fd);
}

// Starts the relay's program on the pipe (the reader its original as 1 and 2, its setup on its
// control); false, the reason in *why, where it cannot be started.
bool Spawn(Relay& r, std::string* why) {
    const std::string program = RelayProgram();
    int control[2] = {-1, -1};
    RelaySetup setup{{}, g_hold, r.replaced ? 1u : 0u};
    std::memcpy(setup.tag, g_tag, sizeof g_tag);
    int failed = program.empty() ? errno : 0;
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
        failed = posix_spawn(&r.pid, program.c_str(), &actions, &attributes, argv, environ);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    if (control[1] >= 0) close(control[1]);
    if (failed) {
        if (control[0] >= 0) close(control[0]);
        *why = (program.empty() ? "/proc/self/exe" : program) + ": " + std::strerror(failed);
        return false;
    }
    r.control = control[0];
    r.answered = false;
    r.helloBy = Steady::now() + kStall;
    return true;
}

// The relay cannot be started: said once, 1 and 2 their originals again, what the pipe holds (a
// library's bytes; what a relay before it left unread is lost with it) and the lines that waited
// written there.
void Refuse(Relay& r, const std::string& why) {
    if (r.pid > 0 && kill(r.pid, SIGKILL) == 0) waitpid(r.pid, nullptr, 0);  // this process's own child
    g_relayRefused = true;
    GiveBack(r);
    const int fd = (r.streams & 2) ? STDOUT_FILENO : STDERR_FILENO;
    struct stat info;
    if (fstat(fd, &info) != 0) info = r.reader;
    Direct& d = FindDirect(info);
    std::string text;
    char bytes[65536];
    fcntl(r.readEnd, F_SETFL, O_NONBLOCK);
    for (ssize_t n; (n = read(r.readEnd, bytes, sizeof bytes)) > 0;)
        if (!r.replaced) text.append(bytes, size_t(n));
    if (r.replaced) d.dropped[int(DropCause::kRelayGone)] = 1;
    text += "The console's relay cannot be started (" + why + "); the console is written directly\n";
    for (const std::string& record : r.pending)
        if (record[kRelayTagBytes] == kRecordText) text.append(record, kRecordHeaderBytes);
    if (HeldByReader(info, fd)) WriteDirect(d, fd, text.data(), text.size());
    else WritePlain(fd, text.data(), text.size());
    CloseRelay(r);
}

// What came from the relay's control: its first answer, an end's answer, or its end (then
// another relay on the same pipe, told that one ended before it).
void Heard(Relay& r) {
    char message[64];
    const ssize_t n = recv(r.control, message, sizeof message, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    const std::string none = RelayProgram() + ": it does not answer as the console's relay";
    if (n <= 0 && r.answered) {
        waitpid(r.pid, nullptr, 0);  // ended: reaped now
        close(std::exchange(r.control, -1));
        r.replaced = true;
        r.lastLost = !r.last.empty();
        std::string why;
        if (!Spawn(r, &why)) Refuse(r, why);
    } else if (n <= 0 || (!r.answered && (size_t(n) != sizeof kRelayHello - 1 || std::memcmp(message, kRelayHello, size_t(n)) != 0))) {
        Refuse(r, none);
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
        for (int i = 1; i < count; ++i)
            if (of[i]->used && p[i].revents) p[i].fd == of[i]->control ? Heard(*of[i]) : Flush(*of[i]);
        for (Relay& r : g_relays)
            if (r.used && r.owner && !r.answered && Steady::now() >= r.helloBy)
                Refuse(r, RelayProgram() + ": it does not answer as the console's relay");
    }
    return nullptr;
}

void StartWatcher() {
    if (g_watcher.running) return;
    g_watcher.stop = false;
    if (g_watcher.wake < 0) g_watcher.wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Every signal blocked: the runner's handlers run on its own threads.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    g_watcher.running = pthread_create(&g_watcher.thread, nullptr, WatcherMain, nullptr) == 0;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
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
    std::string why = RelayProgram() + ": " + std::strerror(EMFILE);
    if (r.originals[fd] >= 0 && r.own >= 0 && Spawn(r, &why)) {
        dup2(input[1], fd);
        close(input[1]);
        return true;
    }
    close(input[1]);
    r.streams = 0;
    CloseRelay(r);
    g_relayRefused = true;
    const std::string line = "The console's relay cannot be started (" + why + "); the console is written directly\n";
    WriteDirect(FindDirect(info), fd, line.data(), line.size());
    return false;
}

// Whether the character device `info` ("/dev/tty": the controlling terminal) is the terminal `other`.
bool SameTerminal(const struct stat& info, const struct stat& other) {
    dev_t device = info.st_rdev;
    if (device == makedev(5, 0)) {
        // The controlling terminal's device, as the process's status gives it (0: none).
        std::ifstream stat("/proc/self/stat");
        std::string text;
        std::getline(stat, text);
        unsigned long terminal = 0;
        const size_t close = text.rfind(')');
        if (close != std::string::npos) std::sscanf(text.c_str() + close + 1, " %*c %*d %*d %*d %lu", &terminal);
        device = terminal == 0 ? 0 : makedev((terminal >> 8) & 0xfff, (terminal & 0xff) | ((terminal >> 12) & 0xfff00));
    }
    return S_ISCHR(other.st_mode) && device != 0 && device == other.st_rdev;
}

// `kind` records of `text` into `own` from a signal's handler, waiting for room a moment at most
// (the relay reads always); false once one does not go.
bool RecordsInSignal(int own, char kind, const char* text, size_t length) {
    size_t at = 0;
    do {
        const size_t piece = std::min(length - at, kRecordTextBytes);
        pollfd p{own, POLLOUT, 0};
        if (WriteRecord(own, kind, text + at, piece)) at += piece;
        else if (errno != EAGAIN || poll(&p, 1, kOutputStallMilliseconds) <= 0) return false;
    } while (at < length);
    return true;
}

}  // namespace output_write_cpp

using namespace output_write_cpp;

OutputWritten Output_Write(int fd, const char* text, size_t length) {
    if (length == 0) return OutputWritten::kWhole;
    const bool stream = fd == STDOUT_FILENO || fd == STDERR_FILENO;
    if (stream && g_streamPlain[fd].load(std::memory_order_relaxed)) return WritePlain(fd, text, length);
    if (const int index = stream ? g_streamRelay[fd].load(std::memory_order_relaxed) : -1; index >= 0) {
        // What a library's printf left in stdout goes first, as a plain program's stdio keeps
        // them in order (not waiting for another thread that writes it now).
        if (__fpending(stdout) > 0 && ftrylockfile(stdout) == 0) {
            fflush_unlocked(stdout);
            funlockfile(stdout);
        }
        std::unique_lock<std::mutex> lock(g_lock);
        Relay& r = g_relays[index];
        // The first line waits for the relay's first answer (a moment): before it, another
        // program at its path would be given the records.
        g_changed.wait_until(lock, r.helloBy, [&r] { return !r.used || r.running; });
        if (r.used) return Send(r, text, length);
    }
    struct stat info;
    if (fstat(fd, &info) != 0) return OutputWritten::kFailed;
    if (!HeldByReader(info, fd)) {
        if (stream) g_streamPlain[fd].store(true, std::memory_order_relaxed);
        return WritePlain(fd, text, length);
    }
    std::lock_guard<std::mutex> lock(g_lock);
    // A description of a relay's pipe ("/dev/stderr" opened): the runner's own lines.
    for (Relay& r : g_relays)
        if (r.used && S_ISFIFO(info.st_mode) && Same(r.input, info)) return Send(r, text, length);
    return WriteDirect(FindDirect(info), fd, text, length);
}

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
            // The same reader as 1: the same relay, its pipe as 2 too (inherited as a standard
            // stream is).
            relay->originals[fd] = fcntl(fd, F_DUPFD_CLOEXEC, 3);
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
        StartWatcher();
    }
    // A plain program's stdout is line-buffered where it is a terminal.
    if (terminal && g_streamRelay[STDOUT_FILENO].load() >= 0) setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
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
        if (r.used && (is(r.reader) || held(r.originals[1]) || held(r.originals[2]))) return true;
    return false;
}

void Output_Finish() {
    // stdio's lines come before the end's.
    std::fflush(nullptr);
    std::unique_lock<std::mutex> lock(g_lock);
    const Steady::time_point deadline = Steady::now() + kStall;
    for (Relay& r : g_relays) {
        if (!r.used || !r.owner || r.endSent) continue;
        g_changed.wait_until(lock, std::min(deadline, r.helloBy), [&r] { return !r.used || r.answered; });
        if (!r.used) continue;
        r.endSent = true;
        r.answersWanted = r.answers + 1;
        EndRecord(r);
    }
    g_changed.wait_until(lock, deadline, [] {
        return std::none_of(std::begin(g_relays), std::end(g_relays),
                            [](const Relay& r) { return r.used && (!r.pending.empty() || (r.owner && r.answers < r.answersWanted)); });
    });
}

bool Output_WriteInSignal(int fd, const char* text, size_t length) {
    const int index = fd == STDOUT_FILENO || fd == STDERR_FILENO ? g_streamRelay[fd].load() : -1;
    const int own = index >= 0 ? g_signalOwn[index].load() : -1;
    if (own < 0) return false;
    if (length > 0 && RecordsInSignal(own, kRecordText, text, length)) g_midLine[index].store(text[length - 1] != '\n');
    return true;
}

void Output_FinishInSignal() {
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO})
        if (const int index = g_streamRelay[fd].load(); index >= 0 && g_midLine[index].load()) Output_WriteInSignal(fd, "\n", 1);
}

void Output_EndInSignal() {
    timespec start{}, now{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (int i = 0; i < kRelays; ++i) {
        const uint64_t before = g_answers[i].load();
        const int own = g_signalOwn[i].load();
        if (own < 0 || !g_signalOwner[i].load() || !RecordsInSignal(own, kRecordEndInSignal, "", 0)) continue;
        // The answer, as the watcher sees it.
        for (const timespec pause{0, 1000000}; g_answers[i].load() == before; nanosleep(&pause, nullptr)) {
            clock_gettime(CLOCK_MONOTONIC, &now);
            if ((now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000 >= kOutputStallMilliseconds) return;
        }
    }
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
    char text[32];
    std::snprintf(text, sizeof text, "%X", unsigned(g_handle));
    setenv(kHandleVariable, text, 1);
    ChildProcess_Hand(start, g_handle);
    return g_handle;
}

void Output_ClearExport() { unsetenv(kHandleVariable); }

OutputWritten Output_Printf(int fd, const char* format, ...) {
    char line[1024];
    va_list args, again;
    va_start(args, format);
    va_copy(again, args);
    const int length = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::string whole(length >= int(sizeof line) ? size_t(length) + 1 : 0, '\0');
    if (!whole.empty()) std::vsnprintf(whole.data(), whole.size(), format, again);
    va_end(again);
    return length > 0 ? Output_Write(fd, whole.empty() ? line : whole.data(), size_t(length)) : OutputWritten::kWhole;
}

void Output_Forget() {
    Output_Finish();
    std::unique_lock<std::mutex> lock(g_lock);
    if (g_watcher.running) {
        g_watcher.stop = true;
        Wake();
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
    for (Direct& d : g_directs) {
        if (d.own >= 0) close(d.own);
        d = Direct{};
    }
    if (g_handle >= 0) close(std::exchange(g_handle, -1));
    std::memset(g_tag, 0, sizeof g_tag);
    g_hold = 0;
    g_relayRefused = false;
    for (std::atomic<bool>& plain : g_streamPlain) plain.store(false);
}

void Output_SetRelayProgram(const char* path) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_relayProgram = path ? path : "";
}

void Output_SetHoldForTest(size_t bytes) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_hold = bytes;
}
