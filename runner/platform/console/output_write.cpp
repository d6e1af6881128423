#include "runner/platform/console/output_write.h"

#include <fcntl.h>
#include <stdio_ext.h>
#include <limits.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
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
    // A write was cut partway: the next one that goes ends its line first.
    bool cut = false;
    uint64_t dropped[kCauses] = {};
};

std::string NoteText(const uint64_t (&dropped)[kCauses]) {
    std::string text;
    for (int cause = 0; cause < kCauses; ++cause)
        if (dropped[cause] > 0) text += DropNote(DropCause(cause), dropped[cause]);
    return text;
}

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
    *done = 0;
    while (*done < length) {
        const ssize_t n = WriteOnce(fd, way, text + *done, length - *done);
        if (n > 0) {
            *done += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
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
    std::string before = (d.cut ? "\n" : "") + NoteText(d.dropped);
    const size_t prefix = before.size();
    if (prefix > 0) before.append(text, length);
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
    bool owner = false;    // started by this process: watched, started again, told the end
    bool running = false;  // records go into its pipe: its first relay answered (joined: the one it joins)
    bool answered = true;  // the relay now running gave its first answer
    pid_t pid = -1;
    int streams = 0;       // bit 1: descriptor 1 is its pipe, bit 2: 2
    int originals[3] = {-1, -1, -1};
    struct stat reader{};  // what it writes
    struct stat input{};   // its pipe
    int own = -1;          // the runner's own description of the pipe, never waiting
    int readEnd = -1;      // the pipe's read end, kept: it never loses its reader
    int control = -1;
    bool replaced = false;     // a relay before it ended: its records may be in the pipe
    std::string last;          // the newest line sent (where it is short), for a relay that took it with it
    bool lastLost = false;     // it was sent before a relay's end
    Steady::time_point helloBy;
    std::string pending;   // records the pipe had no room for, in their order, from `sent`
    size_t sent = 0;
    uint64_t dropped = 0;  // lines no room took, said before the next
    bool endSent = false;
    uint64_t answers = 0;  // its answers to the ends it was told
    uint64_t answersWanted = 0;
};

constexpr int kRelays = 2;
constexpr int kDirects = 8;

std::mutex g_lock;
std::condition_variable g_changed;  // a relay's answer came, or its pending records went
Relay g_relays[kRelays];
Direct g_directs[kDirects];
// Signal-safe views: each standard stream's relay (-1: none), each relay's own description while
// it runs and its control, whether its last record left a line without its end, its answers.
std::atomic<int> g_streamRelay[3] = {-1, -1, -1};
std::atomic<int> g_signalOwn[kRelays] = {-1, -1};
std::atomic<int> g_signalControl[kRelays] = {-1, -1};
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
bool g_lineBuffered = false;  // 1's reader is a terminal

// The thread that sees a relay's answers and end, and puts the records the pipe had no room for
// into it as room comes.
struct Watcher {
    bool running = false;
    bool stop = false;
    int wake = -1;
    pthread_t thread{};
} g_watcher;

int IndexOf(const Relay& r) { return int(&r - g_relays); }

void Wake() {
    if (g_watcher.wake < 0) return;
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
    d = Direct{};
    d.used = true;
    d.info = info;
    return d;
}

// The program beside this executable; empty where it cannot be told (no /proc).
std::string RelayProgram() {
    if (!g_relayProgram.empty()) return g_relayProgram;
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return {};
    std::string path(self, size_t(n));
    return path.substr(0, path.find_last_of('/') + 1) + kRelayProgramName;
}

// One record's bytes in *into.
void AppendRecord(std::string* into, char kind, const char* text, size_t length) {
    unsigned char header[kRecordHeaderBytes];
    RecordHeader(header, g_tag, kind, length, g_pid);
    into->append(reinterpret_cast<const char*>(header), sizeof header);
    into->append(text, length);
}

// One record of `piece` (at most kRecordTextBytes) of `text` into `own`, in one write (safe in a
// signal handler): what it answered.
ssize_t WriteRecord(int own, char kind, const char* text, size_t piece) {
    char record[PIPE_BUF];
    RecordHeader(*reinterpret_cast<unsigned char(*)[kRecordHeaderBytes]>(record), g_tag, kind, piece, g_pid);
    std::memcpy(record + kRecordHeaderBytes, text, piece);
    ssize_t n;
    while ((n = write(own, record, kRecordHeaderBytes + piece)) < 0 && errno == EINTR) {
    }
    return n == ssize_t(kRecordHeaderBytes + piece) ? n : -1;
}

size_t RecordLength(const std::string& bytes, size_t at) {
    return kRecordHeaderBytes + size_t(uint8_t(bytes[at + kRelayTagBytes + 1])) + (size_t(uint8_t(bytes[at + kRelayTagBytes + 2])) << 8);
}

// As many whole pending records as the pipe takes now, a write of at most PIPE_BUF each.
void Flush(Relay& r) {
    while (r.running && r.sent < r.pending.size()) {
        size_t chunk = 0;
        while (r.sent + chunk < r.pending.size() && chunk + RecordLength(r.pending, r.sent + chunk) <= PIPE_BUF)
            chunk += RecordLength(r.pending, r.sent + chunk);
        const ssize_t n = write(r.own, r.pending.data() + r.sent, chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n != ssize_t(chunk)) break;  // no room: the watcher waits for it
        r.sent += chunk;
    }
    if (r.sent == r.pending.size() || r.sent > r.pending.size() / 2) {
        r.pending.erase(0, r.sent);
        r.sent = 0;
    }
    g_changed.notify_all();
}

void StartWatcher();

// The longest line a relay holds.
size_t HoldBytes() { return g_hold > 0 ? g_hold : kOutputQueueBytes; }

// `text` as `kind` records (an end: one of no text) into the relay's pipe, or after the records
// waiting for room there; counted where there is no room for it among them.
OutputWritten Send(Relay& r, const char* text, size_t length, char kind = kRecordText) {
    const uint64_t lines = kind == kRecordText ? LinesIn(text, length) : 0;
    if (kind == kRecordText && length > HoldBytes()) {
        r.dropped += lines;
        return OutputWritten::kDropped;
    }
    std::string noted;
    const char* bytes = text;
    size_t size = length;
    if (r.dropped > 0 && kind == kRecordText) {
        noted = DropNote(DropCause::kNoRoom, r.dropped) + std::string(text, length);
        bytes = noted.data();
        size = noted.size();
    }
    const size_t records = std::max<size_t>(1, (size + kRecordTextBytes - 1) / kRecordTextBytes);
    // Another thread's crash between its records ends the line first (Output_FinishInSignal).
    if (records > 1) g_midLine[IndexOf(r)].store(true);
    size_t done = 0;
    for (; r.running && r.sent == r.pending.size() && done < records; ++done) {
        const size_t at = done * kRecordTextBytes;
        if (WriteRecord(r.own, kind, bytes + at, std::min(size - at, kRecordTextBytes)) < 0) break;
    }
    // A line begun in the pipe is ended there: its rest waits, whatever the room.
    if (done == 0 && kind == kRecordText && r.pending.size() - r.sent + size + records * kRecordHeaderBytes > kOutputQueueBytes) {
        r.dropped += lines;
        return OutputWritten::kDropped;
    }
    for (size_t i = done; i < records; ++i) {
        const size_t at = i * kRecordTextBytes;
        AppendRecord(&r.pending, kind, bytes + at, std::min(size - at, kRecordTextBytes));
    }
    if (done < records) {
        if (!g_watcher.running) StartWatcher();
        Wake();
    }
    if (kind != kRecordText) return OutputWritten::kWhole;
    if (length <= kRecordTextBytes) r.last.assign(text, length);
    else r.last.clear();
    r.lastLost = false;
    r.dropped = 0;
    g_midLine[IndexOf(r)].store(bytes[size - 1] != '\n');
    return OutputWritten::kWhole;
}

void CloseRelay(Relay& r) {
    g_signalOwn[IndexOf(r)].store(-1);
    g_signalControl[IndexOf(r)].store(-1);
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
// control); false, with the reason in *why, where it cannot be started.
bool Spawn(Relay& r, std::string* why) {
    const std::string program = RelayProgram();
    if (program.empty()) {
        *why = "/proc/self/exe: " + std::string(std::strerror(errno));
        return false;
    }
    int control[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, control) != 0) {
        *why = program + ": " + std::strerror(errno);
        return false;
    }
    RelaySetup setup{};
    std::memcpy(setup.tag, g_tag, sizeof g_tag);
    setup.hold = g_hold;
    setup.replaced = r.replaced ? 1 : 0;
    const int reader = r.originals[(r.streams & 2) ? STDOUT_FILENO : STDERR_FILENO];
    // Above the numbers the relay is given them as, so that no action overwrites another's source.
    int from[3] = {r.readEnd, reader, control[1]};
    for (int& source : from) source = fcntl(source, F_DUPFD_CLOEXEC, 10);
    int failed = send(control[0], &setup, sizeof setup, MSG_NOSIGNAL) == ssize_t(sizeof setup) ? 0 : errno;
    char name[] = "runner-relay";
    char* argv[] = {name, nullptr};
    pid_t pid = -1;
    if (failed == 0 && from[0] >= 0 && from[1] >= 0 && from[2] >= 0) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, from[0], kRelayInput);
        posix_spawn_file_actions_adddup2(&actions, from[1], kRelayReader);
        posix_spawn_file_actions_adddup2(&actions, from[1], STDERR_FILENO);
        posix_spawn_file_actions_adddup2(&actions, from[2], kRelayControl);
        posix_spawn_file_actions_addclosefrom_np(&actions, kRelayControl + 1);
        // The signals as the runner was given them (from the watcher's thread too, which blocks
        // them all): what a launcher set aside stays so.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setsigmask(&attributes, &g_startMask);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
        failed = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    } else if (failed == 0) {
        failed = EMFILE;
    }
    for (const int fd : {from[0], from[1], from[2], control[1]})
        if (fd >= 0) close(fd);
    if (failed != 0) {
        close(control[0]);
        *why = program + ": " + std::strerror(failed);
        return false;
    }
    r.pid = pid;
    r.control = control[0];
    r.answered = false;
    r.helloBy = Steady::now() + kStall;
    g_signalControl[IndexOf(r)].store(r.control);
    return true;
}

// The relay cannot be started: said once, 1 and 2 their originals again, the pipe's bytes and
// the lines that waited written there.
void Refuse(Relay& r, const std::string& why) {
    if (r.pid > 0) {
        kill(r.pid, SIGKILL);  // this process's own child, by the pid its start gave
        waitpid(r.pid, nullptr, 0);
    }
    g_relayRefused = true;
    GiveBack(r);
    const int fd = (r.streams & 2) ? STDOUT_FILENO : STDERR_FILENO;
    struct stat info;
    if (fstat(fd, &info) != 0) info = r.reader;
    Direct& d = FindDirect(info);
    std::string text;
    char bytes[65536];
    fcntl(r.readEnd, F_SETFL, O_NONBLOCK);
    for (ssize_t n; (n = read(r.readEnd, bytes, sizeof bytes)) > 0;) text.append(bytes, size_t(n));
    // A library's bytes, but for records a relay before it may have left unread.
    if (r.replaced) {
        d.dropped[int(DropCause::kRelayGone)] = 1;
        text.clear();
    }
    text += "The console's relay cannot be started (" + why + "); the console is written directly\n";
    for (size_t at = r.sent; at + kRecordHeaderBytes <= r.pending.size(); at += RecordLength(r.pending, at))
        if (r.pending[at + kRelayTagBytes] == kRecordText)
            text.append(r.pending, at + kRecordHeaderBytes, RecordLength(r.pending, at) - kRecordHeaderBytes);
    if (HeldByReader(info, fd)) WriteDirect(d, fd, text.data(), text.size());
    else WritePlain(fd, text.data(), text.size());
    CloseRelay(r);
}

// The relay ended before the runner: another on the same pipe, told that one ended before it.
void Replace(Relay& r) {
    waitpid(r.pid, nullptr, 0);  // ended: reaped now
    close(std::exchange(r.control, -1));
    r.pid = -1;
    r.replaced = true;
    r.lastLost = !r.last.empty();
    std::string why;
    if (!Spawn(r, &why)) Refuse(r, why);
}

// The end told: with the runner's newest line again where a relay that ended may have taken it.
void EndRecord(Relay& r) {
    if (r.lastLost) Send(r, r.last.data(), r.last.size(), kRecordEnd);
    else Send(r, "", 0, kRecordEnd);
}

// What came from the relay's control: its first answer, an end's answer, or its end.
void Heard(Relay& r) {
    char message[64];
    const ssize_t n = recv(r.control, message, sizeof message, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (n <= 0) {
        if (r.answered) Replace(r);
        else Refuse(r, RelayProgram() + ": it ended without answering as the console's relay");
        return;
    }
    if (!r.answered) {
        if (size_t(n) != sizeof kRelayHello - 1 || std::memcmp(message, kRelayHello, size_t(n)) != 0) {
            Refuse(r, RelayProgram() + ": it does not answer as the console's relay");
            return;
        }
        r.answered = r.running = true;
        g_signalOwn[IndexOf(r)].store(r.own);
        // An end the relay before it took with it is told again.
        if (r.endSent && r.answers < r.answersWanted) EndRecord(r);
        Flush(r);
        g_changed.notify_all();
        return;
    }
    if (message[0] == kRelayAnswer) {
        ++r.answers;
        g_answers[IndexOf(r)].fetch_add(1);
        g_changed.notify_all();
    }
}

void* WatcherMain(void*) {
    std::unique_lock<std::mutex> lock(g_lock);
    while (!g_watcher.stop) {
        pollfd p[1 + 2 * kRelays];
        Relay* of[1 + 2 * kRelays] = {};
        int count = 0, timeout = -1;
        p[count++] = {g_watcher.wake, POLLIN, 0};
        const Steady::time_point now = Steady::now();
        for (Relay& r : g_relays) {
            if (!r.used) continue;
            if (r.control >= 0) {
                of[count] = &r;
                p[count++] = {r.control, POLLIN, 0};
            }
            if (r.owner && !r.answered) {
                const int64_t left = std::chrono::duration_cast<std::chrono::milliseconds>(r.helloBy - now).count() + 1;
                timeout = timeout < 0 ? int(std::max<int64_t>(left, 0)) : std::min(timeout, int(std::max<int64_t>(left, 0)));
            }
            if (r.running && r.sent < r.pending.size()) {
                of[count] = &r;
                p[count++] = {r.own, POLLOUT, 0};
            }
        }
        lock.unlock();
        const int ready = poll(p, nfds_t(count), timeout);
        lock.lock();
        if (ready < 0 && errno != EINTR) break;
        if (p[0].revents & POLLIN) {
            uint64_t wakes = 0;
            [[maybe_unused]] const ssize_t n = read(g_watcher.wake, &wakes, sizeof wakes);
        }
        for (int i = 1; i < count; ++i) {
            Relay& r = *of[i];
            if (!r.used || !p[i].revents) continue;
            if (p[i].fd == r.control) Heard(r);
            else if (p[i].fd == r.own) Flush(r);
        }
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

void StopWatcher(std::unique_lock<std::mutex>& lock) {
    if (!g_watcher.running) return;
    g_watcher.stop = true;
    Wake();
    lock.unlock();
    pthread_join(g_watcher.thread, nullptr);
    lock.lock();
    g_watcher.running = false;
}

// A forked child has no watcher, and the relays are its parent's, not its own to watch.
void AfterFork() {
    g_lock.unlock();
    g_pid = uint32_t(getpid());
    if (g_watcher.wake >= 0) close(g_watcher.wake);
    g_watcher = Watcher{};
    for (Relay& r : g_relays) {
        r.owner = false;
        r.running = r.answered = r.used;
        r.pending.clear();
        r.sent = 0;
        if (r.control >= 0) close(std::exchange(r.control, -1));
        g_signalControl[IndexOf(r)].store(-1);
        g_signalOwn[IndexOf(r)].store(r.used ? r.own : -1);
    }
}

// The console the runner that started this one by game_change handed on: its relays joined.
void Join() {
    const char* value = std::getenv(kHandleVariable);
    if (!value) return;
    const long fd = std::strtol(value, nullptr, 16);
    unsetenv(kHandleVariable);
    struct stat handle[3];
    unsigned char tag[kRelayTagBytes];
    if (fd <= 2 || pread(int(fd), tag, sizeof tag, 0) != ssize_t(sizeof tag) ||
        pread(int(fd), handle, sizeof handle, sizeof tag) != ssize_t(sizeof handle))
        return;
    fcntl(int(fd), F_SETFD, FD_CLOEXEC);
    g_handle = int(fd);
    std::memcpy(g_tag, tag, sizeof tag);
    for (const int stream : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat info;
        if (fstat(stream, &info) != 0 || !S_ISFIFO(info.st_mode) || !Same(info, handle[stream])) continue;
        Relay* relay = nullptr;
        for (Relay& r : g_relays)
            if (r.used && Same(r.input, info)) relay = &r;
        for (Relay& r : g_relays)
            if (!relay && !r.used) {
                relay = &r;
                r = Relay{};
                r.used = r.running = true;
                r.input = info;
                r.reader = handle[0];
                r.own = OpenOwn(stream, info);
                if (r.own < 0) r.used = false;
            }
        if (!relay || !relay->used) continue;
        relay->streams |= 1 << stream;
        g_signalOwn[IndexOf(*relay)].store(relay->own);
        g_streamRelay[stream].store(IndexOf(*relay));
    }
    g_lineBuffered = S_ISCHR(handle[0].st_mode);
}

// Descriptor `fd`, the reader `info`, given to a new relay; false where none can be started
// (said then, once).
bool StartRelay(Relay& r, int fd, const struct stat& info) {
    int input[2];
    if (pipe2(input, O_CLOEXEC) != 0) return false;
    fcntl(input[1], F_SETPIPE_SZ, kPipeBytes);  // a smaller pipe where refused
    r = Relay{};
    r.used = r.owner = true;
    r.reader = info;
    r.streams = 1 << fd;
    r.readEnd = input[0];
    r.originals[fd] = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    fstat(input[1], &r.input);
    r.own = OpenOwn(input[1], r.input);
    std::string why;
    if (r.originals[fd] < 0 || r.own < 0 || !Spawn(r, &why)) {
        if (why.empty()) why = RelayProgram() + ": " + std::strerror(errno);
        close(input[1]);
        r.streams = 0;
        CloseRelay(r);
        g_relayRefused = true;
        const std::string line = "The console's relay cannot be started (" + why + "); the console is written directly\n";
        WriteDirect(FindDirect(info), fd, line.data(), line.size());
        return false;
    }
    // Descriptor `fd` the pipe: inherited as a standard stream is.
    dup2(input[1], fd);
    close(input[1]);
    return true;
}

// Whether the character device `info` is the controlling terminal ("/dev/tty") or the terminal
// `other`.
bool SameTerminal(const struct stat& info, const struct stat& other) {
    if (!S_ISCHR(other.st_mode)) return false;
    dev_t device = info.st_rdev;
    if (device == makedev(5, 0)) {
        // The controlling terminal's device, as the process's status gives it (0: none).
        std::ifstream stat("/proc/self/stat");
        std::string text;
        std::getline(stat, text);
        unsigned long terminal = 0;
        const size_t close = text.rfind(')');
        if (close == std::string::npos || std::sscanf(text.c_str() + close + 1, " %*c %*d %*d %*d %lu", &terminal) != 1 || terminal == 0)
            return false;
        device = makedev((terminal >> 8) & 0xfff, (terminal & 0xff) | ((terminal >> 12) & 0xfff00));
    }
    return device == other.st_rdev;
}

}  // namespace output_write_cpp

using namespace output_write_cpp;

OutputWritten Output_Write(int fd, const char* text, size_t length) {
    if (length == 0) return OutputWritten::kWhole;
    const bool stream = fd == STDOUT_FILENO || fd == STDERR_FILENO;
    if (stream) {
        if (g_streamPlain[fd].load(std::memory_order_relaxed)) return WritePlain(fd, text, length);
        if (const int index = g_streamRelay[fd].load(std::memory_order_relaxed); index >= 0) {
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
            if (r.used && !r.running) g_changed.wait_until(lock, r.helloBy, [&r] { return !r.used || r.running; });
            if (r.used) return Send(r, text, length);
        }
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
    Join();
    bool any = false;
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        g_streamPlain[fd].store(false);
        if (g_streamRelay[fd].load() >= 0) continue;
        struct stat info;
        if (fstat(fd, &info) != 0 || !HeldByReader(info, fd)) continue;
        if (fd == STDOUT_FILENO) g_lineBuffered = S_ISCHR(info.st_mode);
        Relay* relay = nullptr;
        for (Relay& r : g_relays)
            if (r.used && r.owner && Same(r.reader, info)) relay = &r;
        if (relay) {
            // The same reader as 1: the same relay, its pipe as 2 too.
            const int other = relay->streams & 2 ? STDOUT_FILENO : STDERR_FILENO;
            relay->originals[fd] = fcntl(fd, F_DUPFD_CLOEXEC, 3);
            // Inherited as a standard stream is.
            if (relay->originals[fd] < 0 || dup2(other, fd) != fd) continue;
            relay->streams |= 1 << fd;
        } else {
            for (Relay& r : g_relays)
                if (!relay && !r.used) relay = &r;
            if (!relay || g_relayRefused) continue;
            if (g_tag[0] == 0 && g_tag[1] == 0 && getrandom(g_tag, sizeof g_tag, GRND_NONBLOCK) != ssize_t(sizeof g_tag)) {
                // No entropy yet: the clock and the process still make a tag no library writes.
                uint64_t mix = uint64_t(Steady::now().time_since_epoch().count()) ^ (uint64_t(g_pid) << 40);
                for (unsigned char& b : g_tag) b = static_cast<unsigned char>((mix = mix * 6364136223846793005ULL + 1442695040888963407ULL) >> 56);
            }
            if (!StartRelay(*relay, fd, info)) continue;
        }
        g_streamRelay[fd].store(IndexOf(*relay));
        any = true;
    }
    // A plain program's stdout is line-buffered where it is a terminal.
    if (g_lineBuffered && g_streamRelay[STDOUT_FILENO].load() >= 0) setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    if (any) StartWatcher();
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
    for (Relay& r : g_relays)
        if (r.used && r.owner && !r.answered) g_changed.wait_until(lock, std::min(deadline, r.helloBy), [&r] { return !r.used || r.answered; });
    for (Relay& r : g_relays) {
        if (!r.used || !r.owner || r.endSent) continue;
        r.endSent = true;
        r.answersWanted = r.answers + 1;
        EndRecord(r);
    }
    g_changed.wait_until(lock, deadline, [] {
        for (const Relay& r : g_relays)
            if (r.used && (r.sent < r.pending.size() || (r.owner && r.answers < r.answersWanted))) return false;
        return true;
    });
}

// `kind` records of `text` into `own` from a signal's handler (only system calls safe there),
// waiting for room a moment at most (the relay reads always); false once one does not go.
bool RecordsInSignal(int own, char kind, const char* text, size_t length) {
    size_t at = 0;
    do {
        const size_t piece = std::min(length - at, kRecordTextBytes);
        pollfd p{own, POLLOUT, 0};
        if (WriteRecord(own, kind, text + at, piece) > 0) at += piece;
        else if (errno != EAGAIN || poll(&p, 1, kOutputStallMilliseconds) <= 0) return false;
    } while (at < length);
    return true;
}

bool Output_WriteInSignal(int fd, const char* text, size_t length) {
    const int index = fd == STDOUT_FILENO || fd == STDERR_FILENO ? g_streamRelay[fd].load() : -1;
    const int own = index >= 0 ? g_signalOwn[index].load() : -1;
    if (own < 0) return false;
    if (length > 0 && RecordsInSignal(own, kRecordText, text, length)) g_midLine[index].store(text[length - 1] != '\n');
    return true;
}

void Output_FinishInSignal() {
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        const int index = g_streamRelay[fd].load();
        if (index >= 0 && g_midLine[index].load()) Output_WriteInSignal(fd, "\n", 1);
    }
}

void Output_EndInSignal() {
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (int i = 0; i < kRelays; ++i) {
        const int own = g_signalOwn[i].load(), control = g_signalControl[i].load();
        if (own < 0 || control < 0) continue;
        const uint64_t before = g_answers[i].load();
        if (!RecordsInSignal(own, kRecordEndInSignal, "", 0)) continue;
        // The answer, seen here or by the watcher, whichever reads it.
        for (;;) {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            const int64_t spent = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
            if (g_answers[i].load() > before || spent >= kOutputStallMilliseconds) break;
            pollfd p{control, POLLIN, 0};
            char answer = 0;
            if (poll(&p, 1, 10) > 0 && recv(control, &answer, 1, MSG_DONTWAIT) == 1 && answer == kRelayAnswer) break;
        }
    }
}

int Output_ExportForChild(posix_spawn_file_actions_t* start) {
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_handle < 0) {
        struct stat handle[3] = {};
        bool any = false;
        for (const Relay& r : g_relays)
            if (r.used) {
                for (const int fd : {STDOUT_FILENO, STDERR_FILENO})
                    if (r.streams & (1 << fd)) handle[fd] = r.input;
                if (r.streams & 2) handle[0] = r.reader;
                any = true;
            }
        if (!any) return -1;
        // Handed to game_change's child alone, no other program.
        g_handle = memfd_create("runner-console", MFD_CLOEXEC);
        if (g_handle < 0 || write(g_handle, g_tag, sizeof g_tag) != ssize_t(sizeof g_tag) ||
            write(g_handle, handle, sizeof handle) != ssize_t(sizeof handle)) {
            if (g_handle >= 0) close(std::exchange(g_handle, -1));
            return -1;
        }
    }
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
    OutputWritten written = OutputWritten::kWhole;
    if (length >= int(sizeof line)) {
        std::string whole(size_t(length) + 1, '\0');
        std::vsnprintf(whole.data(), whole.size(), format, again);
        written = Output_Write(fd, whole.data(), size_t(length));
    } else if (length > 0) {
        written = Output_Write(fd, line, size_t(length));
    }
    va_end(again);
    return written;
}

void Output_Forget() {
    Output_Finish();
    std::unique_lock<std::mutex> lock(g_lock);
    StopWatcher(lock);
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
    g_lineBuffered = false;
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
