#include "runner/platform/output_write.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <utility>

#include "runner/platform/output_relay.h"
#include "runner/platform/quit_wake.h"

extern char** environ;

namespace output_write_cpp {

using Steady = std::chrono::steady_clock;
constexpr auto kStall = std::chrono::milliseconds(kOutputStallMilliseconds);
// What the relay's input and the runner's own pipe are made, where the system allows it: room
// for a burst while the relay waits for a CPU.
constexpr int kRelayPipeBytes = 1 << 20;
// How often a line looks whether the relay still runs (a system call then, none between).
constexpr auto kLookAtRelay = std::chrono::milliseconds(100);
// The newest line that found no room is kept, up to this, to go at the end with the count.
constexpr size_t kNewestBytes = kOutputEndRoomBytes / 2;

// Why lines did not go: each said in words of its own.
enum Cause { kNothingRead, kQuitting, kNoRoom, kRelayGone, kCauses };

struct Dropped {
    uint64_t lines[kCauses] = {};
    bool Any() const {
        for (const uint64_t n : lines)
            if (n > 0) return true;
        return false;
    }
};

// The lines a note says did not go, one line for each cause.
std::string NoteText(const Dropped& dropped) {
    static const char* const kWhy[kCauses] = {"the reader took no line for a second", "the reader had no room for them as the game quit",
                                              "the console's relay had no room for them", "the console's relay ended before it wrote them"};
    std::string text;
    for (int cause = 0; cause < kCauses; ++cause) {
        const uint64_t n = dropped.lines[cause];
        if (n == 0) continue;
        char note[128];
        std::snprintf(note, sizeof note, "(%llu line%s dropped here: %s)\n", static_cast<unsigned long long>(n), n == 1 ? "" : "s",
                      kWhy[cause]);
        text += note;
    }
    return text;
}

uint64_t NewlinesIn(const char* text, size_t length) {
    uint64_t count = 0;
    for (const char* at = text; (at = static_cast<const char*>(std::memchr(at, '\n', size_t(text + length - at)))); ++at) ++count;
    return count;
}

// Its lines, one without its line end counted too.
uint64_t LinesIn(const char* text, size_t length) { return NewlinesIn(text, length) + (length > 0 && text[length - 1] != '\n' ? 1 : 0); }

bool Same(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool HeldByReader(const struct stat& info, int fd) {
    return S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) || (S_ISCHR(info.st_mode) && isatty(fd));
}

// --- outputs the caller writes ---

enum class Way { kSend, kNonBlocking, kPolled };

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
    Dropped dropped;
};

// A pipe's or a terminal's description of this process's own, in which waiting is off without
// being turned off for whoever shares `fd`; -1 where none can be opened.
void OpenOwn(Direct& d, int fd) {
    char path[32];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    d.own = open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat same;
    if (d.own >= 0 && (fstat(d.own, &same) != 0 || !Same(same, d.info))) {
        close(d.own);
        d.own = -1;
        errno = EXDEV;
    }
    // A FIFO with no reader (ENXIO) may get one; a system without /proc never gives one.
    if (d.own < 0) d.ownRefused = errno != ENXIO;
}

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
        if (d.own < 0 && !d.ownRefused) OpenOwn(d, fd);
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
        if (done >= prefix || d.cut) d.dropped = {};
    }
    if (!ok) return OutputWritten::kFailed;
    if (done == size) {
        d.stalled = false;
        return OutputWritten::kWhole;
    }
    // Given no wait at a quit, or taking nothing for the stall time (now or before).
    const bool quit = !d.stalled && QuitWake_Raised();
    if (!quit) d.stalled = true;
    d.dropped.lines[quit ? kQuitting : kNothingRead] += LinesIn(text, length);
    return OutputWritten::kDropped;
}

// --- the relays ---

struct Relay {
    bool used = false;
    bool gone = false;   // ended before the runner: 1 and 2 are the originals again
    bool ended = false;  // the runner's end: its own pipe closed
    pid_t pid = 0;
    struct stat reader{};  // what the relay writes
    struct stat input{};   // its input, the runner's 1 and 2
    int streams = 0;       // bit 1: descriptor 1 is its input, bit 2: 2
    int originals[3] = {-1, -1, -1};
    int own = -1;      // the runner's own pipe into it, never waiting
    int ownRead = -1;  // that pipe's reading end, kept: a relay gone leaves what it had not read
    int answer = -1;   // readable once the runner's last line is written; hung up at its end
    RelayCounts* counts = nullptr;
    uint64_t sent = 0;   // bytes into `own`
    uint64_t lines = 0;  // lines into `own`
    size_t room = 0;     // what `own` may hold but for the end's room
    bool cut = false;    // a write into `own` was cut: the next ends its line first
    Dropped dropped;
    std::string newest;  // the newest line that found no room, to go at the end
    std::string last;    // the newest line that went into `own`: said again if the relay took it with it
    Steady::time_point lookedAt;
};

constexpr int kRelays = 2;
constexpr int kDirects = 8;

std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}
Relay g_relays[kRelays];
Direct g_directs[kDirects];
// Signal-safe views: each standard stream's relay (-1: none), its own pipe, and whether a write
// into that pipe is under way or cut.
std::atomic<int> g_streamRelay[3] = {-1, -1, -1};
// Descriptor 1 or 2 found a file or a device no reader holds: written at once from then on (until
// the streams are taken over again).
std::atomic<bool> g_streamPlain[3] = {};
std::atomic<int> g_reportStream[3] = {-1, -1, -1};
std::atomic<bool> g_midLine[kRelays] = {};
std::atomic<int> g_relayOwn[kRelays] = {-1, -1};
std::atomic<int> g_relayAnswer[kRelays] = {-1, -1};
std::string g_relayProgram;
size_t g_hold = 0;
bool g_relayRefused = false;  // its program could not be started: said once, not tried again

int IndexOf(const Relay& r) { return int(&r - g_relays); }

// The program beside this executable.
std::string RelayProgram() {
    if (!g_relayProgram.empty()) return g_relayProgram;
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return kRelayProgramName;
    std::string path(self, size_t(n));
    return path.substr(0, path.find_last_of('/') + 1) + kRelayProgramName;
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

void CloseRelay(Relay& r) {
    g_relayOwn[IndexOf(r)].store(-1);
    g_relayAnswer[IndexOf(r)].store(-1);
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO})
        if (r.streams & (1 << fd)) {
            g_reportStream[fd].store(-1);
            g_streamRelay[fd].store(-1);
        }
    for (int* fd : {&r.own, &r.ownRead, &r.answer, &r.originals[1], &r.originals[2]})
        if (*fd >= 0) close(std::exchange(*fd, -1));
    if (r.counts) munmap(r.counts, sizeof(RelayCounts));
    r.counts = nullptr;
}

// 1 and 2 their originals again (what a library writes from now on goes there).
void GiveBack(Relay& r) {
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO})
        // Standard streams again, inherited by what the runner starts from now on.
        if ((r.streams & (1 << fd)) && r.originals[fd] >= 0) dup2(r.originals[fd], fd);
}

// The relay ended before the runner: the originals back, what it had not read written there
// after the count of what it took with it, said once.
void Gone(Relay& r) {
    r.gone = true;
    GiveBack(r);
    std::string unread;
    char bytes[65536];
    for (pollfd p{r.ownRead, POLLIN, 0}; poll(&p, 1, 0) > 0 && (p.revents & POLLIN);) {
        const ssize_t n = read(r.ownRead, bytes, sizeof bytes);
        if (n <= 0) break;
        unread.append(bytes, size_t(n));
    }
    const uint64_t settled = r.counts ? r.counts->ownSettled.load() : 0;
    const uint64_t unreadLines = NewlinesIn(unread.data(), unread.size());
    const int fd = (r.streams & 2) ? STDOUT_FILENO : STDERR_FILENO;
    struct stat info;
    const bool reader = fstat(fd, &info) == 0 && HeldByReader(info, fd);
    Dropped dropped = r.dropped;
    uint64_t lost = r.lines > settled + unreadLines ? r.lines - settled - unreadLines : 0;
    // The relay read the newest lines and was gone before it wrote them (the end's line among
    // them): the newest is said again after the count, so that the runner's last line stays last.
    if (lost > 0 && unread.empty() && r.newest.empty() && !r.last.empty()) {
        unread = r.last;
        --lost;
    }
    dropped.lines[kRelayGone] += lost;
    if (dropped.lines[kRelayGone] == 0) dropped.lines[kRelayGone] = 1;  // said once, whatever went
    if (!r.newest.empty()) unread += r.newest;
    if (reader) {
        Direct& d = FindDirect(info);
        for (int i = 0; i < kCauses; ++i) d.dropped.lines[i] += dropped.lines[i];
        if (r.cut) d.cut = true;
        if (!unread.empty()) WriteDirect(d, fd, unread.data(), unread.size());
    } else {
        const std::string text = (r.cut ? "\n" : "") + NoteText(dropped) + unread;
        WritePlain(fd, text.data(), text.size());
    }
    CloseRelay(r);
    waitpid(r.pid, nullptr, WNOHANG);
}

// Whether the relay still runs, looked at no more often than kLookAtRelay (always with `now`).
bool Runs(Relay& r, bool now = false) {
    const Steady::time_point at = Steady::now();
    if (!now && at - r.lookedAt < kLookAtRelay) return true;
    r.lookedAt = at;
    pollfd p{r.answer, POLLIN, 0};
    // Its answer comes only at the end: before it, readable means hung up.
    return r.ended || poll(&p, 1, 0) <= 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR));
}

// `text` into the runner's own pipe, whole, waiting for room until `deadline`; what went.
size_t Send(Relay& r, const char* text, size_t length, Steady::time_point deadline) {
    size_t done = 0;
    WriteWithin(r.own, Way::kNonBlocking, text, length, deadline, &done);
    r.sent += done;
    r.lines += NewlinesIn(text, done);
    r.cut = done > 0 && done < length;
    if (done == length) r.cut = false;
    g_midLine[IndexOf(r)].store(r.cut);
    return done;
}

// What a library or a child wrote into the relay's input before this line comes before it: the
// relay reads the runner's pipe first, and the input once that is read, so the line waits until
// the relay has read what the input holds (as long as the relay takes to get a CPU, 50 ms at most
// on a machine too busy to give it one).
void AfterTheInput(const Relay& r) {
    const int input = (r.streams & 2) ? STDOUT_FILENO : STDERR_FILENO;
    int unread = 0;
    if (ioctl(input, FIONREAD, &unread) != 0 || unread == 0) return;
    const Steady::time_point until = Steady::now() + std::chrono::milliseconds(50);
    while (ioctl(input, FIONREAD, &unread) == 0 && unread > 0 && Steady::now() < until) {
        const timespec pause{0, 50000};
        nanosleep(&pause, nullptr);
    }
}

// The runner's own line into its relay: whole, after the count of those before it that found no
// room, or counted itself.
OutputWritten ToRelay(Relay& r, const char* text, size_t length, bool endRoom, Steady::time_point deadline) {
    AfterTheInput(r);
    std::string before = (r.cut ? "\n" : "") + NoteText(r.dropped);
    const size_t prefix = before.size();
    if (prefix > 0) before.append(text, length);
    const char* bytes = prefix > 0 ? before.data() : text;
    const size_t size = prefix + length;
    const uint64_t inPipe = r.sent - r.counts->ownRead.load(std::memory_order_relaxed);
    const size_t room = endRoom ? r.room + kOutputEndRoomBytes : r.room;
    size_t done = 0;
    if (inPipe + size <= room) done = Send(r, bytes, size, deadline);
    if (done == size) {
        r.dropped = {};
        r.newest.clear();
        if (length <= kNewestBytes) r.last.assign(text, length);
        else r.last.clear();
        return OutputWritten::kWhole;
    }
    if (done > 0) r.dropped = {};
    r.dropped.lines[kNoRoom] += LinesIn(text, length);
    if (length <= kNewestBytes) r.newest.assign(text, length);
    return OutputWritten::kDropped;
}

Relay* RelayOfInput(const struct stat& info) {
    for (Relay& r : g_relays)
        if (r.used && !r.gone && S_ISFIFO(info.st_mode) && Same(r.input, info)) return &r;
    return nullptr;
}

// Descriptor `fd`, the reader `info`, given to a relay; false where none can be started.
bool StartRelay(Relay& r, int fd, const struct stat& info) {
    int input[2], own[2], answer[2];
    if (pipe2(input, O_CLOEXEC) != 0) return false;
    if (pipe2(own, O_CLOEXEC) != 0) {
        close(input[0]);
        close(input[1]);
        return false;
    }
    if (pipe2(answer, O_CLOEXEC) != 0) answer[0] = answer[1] = -1;
    const int counts = memfd_create("runner-relay counts", MFD_CLOEXEC);
    void* block = counts >= 0 && ftruncate(counts, sizeof(RelayCounts)) == 0
                      ? mmap(nullptr, sizeof(RelayCounts), PROT_READ | PROT_WRITE, MAP_SHARED, counts, 0)
                      : MAP_FAILED;
    fcntl(input[1], F_SETPIPE_SZ, kRelayPipeBytes);  // a smaller pipe where refused
    fcntl(own[1], F_SETPIPE_SZ, kRelayPipeBytes);
    // Above the numbers the relay is given them as, so that no action overwrites another's source.
    int from[5] = {input[0], fd, own[0], answer[1], counts};
    for (int& source : from) source = source >= 0 ? fcntl(source, F_DUPFD_CLOEXEC, 10) : -1;
    const std::string program = RelayProgram();
    const std::string hold = std::to_string(g_hold);
    char name[] = "runner-relay";
    char holdSwitch[] = "--hold";
    char* argv[] = {name, g_hold > 0 ? holdSwitch : nullptr, const_cast<char*>(hold.c_str()), nullptr};
    int failed = EMFILE;
    pid_t pid = 0;
    bool ready = block != MAP_FAILED;
    for (const int source : from) ready = ready && source >= 0;
    if (ready) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, from[0], kRelayInput);
        posix_spawn_file_actions_adddup2(&actions, from[1], kRelayReader);
        posix_spawn_file_actions_adddup2(&actions, from[1], STDERR_FILENO);
        posix_spawn_file_actions_adddup2(&actions, from[2], kRelayOwn);
        posix_spawn_file_actions_adddup2(&actions, from[3], kRelayAnswer);
        posix_spawn_file_actions_adddup2(&actions, from[4], kRelayCounts);
        posix_spawn_file_actions_addclosefrom_np(&actions, kRelayCounts + 1);
        // The signals as the runner was given them: what a launcher set aside stays so.
        failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
    }
    for (const int source : from)
        if (source >= 0) close(source);
    for (const int end : {input[0], answer[1], counts})
        if (end >= 0) close(end);
    if (failed != 0) {
        for (const int end : {input[1], own[0], own[1], answer[0]})
            if (end >= 0) close(end);
        if (block != MAP_FAILED) munmap(block, sizeof(RelayCounts));
        g_relayRefused = true;
        const std::string line = "The console's relay cannot be started (" + program + ": " + std::strerror(failed) +
                                 "); the console is written directly\n";
        Direct& d = FindDirect(info);
        WriteDirect(d, fd, line.data(), line.size());
        return false;
    }
    r = Relay{};
    r.used = true;
    r.pid = pid;
    r.reader = info;
    fstat(input[1], &r.input);
    r.own = own[1];
    r.ownRead = own[0];
    r.answer = answer[0];
    r.counts = new (block) RelayCounts;
    fcntl(r.own, F_SETFL, O_NONBLOCK);  // the runner's own description: nobody shares it
    const int capacity = fcntl(r.own, F_GETPIPE_SZ);
    r.room = capacity > int(2 * kOutputEndRoomBytes) ? size_t(capacity) - kOutputEndRoomBytes : size_t(capacity) / 2;
    r.lookedAt = Steady::now();
    r.originals[fd] = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    // Descriptor `fd` its input: inherited as a standard stream is.
    dup2(input[1], fd);
    close(input[1]);
    return true;
}

// The end for `r`: the count and the newest line that found no room into the end's room, its own
// pipe closed, and its answer waited for until `deadline`.
void EndRelay(Relay& r, Steady::time_point deadline) {
    if (!r.used || r.gone || r.ended) return;
    if (r.dropped.Any() || r.cut) {
        const std::string newest = std::exchange(r.newest, {});
        ToRelay(r, newest.data(), newest.size(), true, deadline);
    }
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO})
        if (r.streams & (1 << fd)) g_reportStream[fd].store(-1);
    g_relayOwn[IndexOf(r)].store(-1);
    close(std::exchange(r.own, -1));
    r.ended = true;
    for (;;) {
        const int64_t left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now()).count();
        pollfd p{r.answer, POLLIN, 0};
        const int ready = left > 0 ? poll(&p, 1, int(left)) : 0;
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return;  // held (a terminal under Ctrl+S): it ends on its own
        char told = 0;
        if (read(r.answer, &told, 1) == 1) return;
        // Hung up with no answer: it was killed.
        r.ended = false;
        Gone(r);
        return;
    }
}

}  // namespace output_write_cpp

using namespace output_write_cpp;

OutputWritten Output_Write(int fd, const char* text, size_t length) {
    if (length == 0) return OutputWritten::kWhole;
    const bool stream = fd == STDOUT_FILENO || fd == STDERR_FILENO;
    if (stream) {
        if (g_streamPlain[fd].load(std::memory_order_relaxed)) return WritePlain(fd, text, length);
        if (const int index = g_streamRelay[fd].load(std::memory_order_relaxed); index >= 0) {
            std::unique_lock<std::mutex> lock(Lock());
            Relay& r = g_relays[index];
            if (r.used && !r.gone && r.ended) return WritePlain(fd, text, length);  // after the end's lines
            if (r.used && !r.gone && Runs(r)) return ToRelay(r, text, length, false, Steady::now() + kStall);
            if (r.used && !r.gone) Gone(r);
        }
    }
    struct stat info;
    if (fstat(fd, &info) != 0) return OutputWritten::kFailed;
    if (!HeldByReader(info, fd)) {
        if (stream) g_streamPlain[fd].store(true, std::memory_order_relaxed);
        return WritePlain(fd, text, length);
    }
    std::unique_lock<std::mutex> lock(Lock());
    // A description of a relay's input ("/dev/stderr" opened): the runner's own lines.
    if (Relay* r = RelayOfInput(info)) {
        if (r->ended) return WritePlain(fd, text, length);
        if (Runs(*r)) return ToRelay(*r, text, length, false, Steady::now() + kStall);
        Gone(*r);
    }
    return WriteDirect(FindDirect(info), fd, text, length);
}

void Output_TakeStandardStreams() {
    // The end at exit(), after what the exit handlers registered later say.
    static const bool registered = std::atexit(Output_Finish) == 0;
    (void)registered;
    std::lock_guard<std::mutex> lock(Lock());
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        g_streamPlain[fd].store(false);
        if (g_streamRelay[fd].load() >= 0) continue;
        struct stat info;
        if (fstat(fd, &info) != 0 || !HeldByReader(info, fd)) continue;
        Relay* relay = nullptr;
        for (Relay& r : g_relays)
            if (r.used && !r.gone && !r.ended && Same(r.reader, info)) relay = &r;
        if (relay) {
            // The same reader as 1: the same relay, its input as 2 too.
            const int other = relay->streams & 2 ? STDOUT_FILENO : STDERR_FILENO;
            relay->originals[fd] = fcntl(fd, F_DUPFD_CLOEXEC, 3);
            // Inherited as a standard stream is.
            if (relay->originals[fd] < 0 || dup2(other, fd) != fd) continue;
        } else {
            for (Relay& r : g_relays)
                if (!relay && (!r.used || r.gone)) relay = &r;
            if (!relay || g_relayRefused) continue;
            if (relay->used) CloseRelay(*relay);
            *relay = Relay{};
            if (!StartRelay(*relay, fd, info)) continue;
        }
        relay->streams |= 1 << fd;
        g_relayOwn[IndexOf(*relay)].store(relay->own);
        g_relayAnswer[IndexOf(*relay)].store(relay->answer);
        g_reportStream[fd].store(relay->own);
        g_streamRelay[fd].store(IndexOf(*relay));
    }
}

int Output_ReportStream(int fd) {
    if (fd != STDOUT_FILENO && fd != STDERR_FILENO) return fd;
    const int own = g_reportStream[fd].load();
    return own >= 0 ? own : fd;
}

bool Output_CarriesConsole(const char* path) {
    struct stat info;
    if (stat(path, &info) != 0 || !(S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) || S_ISCHR(info.st_mode))) return false;
    const auto is = [&info](int fd) {
        struct stat other;
        return fd >= 0 && fstat(fd, &other) == 0 && Same(other, info) && other.st_rdev == info.st_rdev;
    };
    if (is(STDOUT_FILENO) || is(STDERR_FILENO)) return true;
    std::lock_guard<std::mutex> lock(Lock());
    for (const Relay& r : g_relays)
        if (r.used && (is(r.originals[1]) || is(r.originals[2]))) return true;
    return false;
}

void Output_Finish() {
    std::lock_guard<std::mutex> lock(Lock());
    const Steady::time_point deadline = Steady::now() + kStall;
    for (Relay& r : g_relays) EndRelay(r, deadline);
}

void Output_FinishInSignal() {
    // Only atomics and system calls that are safe in a signal handler.
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        const int index = g_streamRelay[fd].load();
        const int own = g_reportStream[fd].load();
        if (index < 0 || own < 0 || !g_midLine[index].exchange(false)) continue;
        // A write under way on another thread ends first (a moment at most: it never waits long).
        const timespec pause{0, 10000000};
        nanosleep(&pause, nullptr);
        [[maybe_unused]] const ssize_t ended = write(own, "\n", 1);
    }
}

void Output_EndInSignal() {
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (int i = 0; i < kRelays; ++i) {
        const int own = g_relayOwn[i].exchange(-1);
        const int answer = g_relayAnswer[i].load();
        if (own < 0 || answer < 0) continue;
        for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
            int expected = own;
            g_reportStream[fd].compare_exchange_strong(expected, -1);
        }
        close(own);
        for (;;) {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            const int64_t spent = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
            pollfd p{answer, POLLIN, 0};
            const int ready = spent < kOutputStallMilliseconds ? poll(&p, 1, int(kOutputStallMilliseconds - spent)) : 0;
            if (ready >= 0 || errno != EINTR) break;
        }
    }
}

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
    std::lock_guard<std::mutex> lock(Lock());
    for (Relay& r : g_relays) {
        if (!r.used) continue;
        if (!r.gone) GiveBack(r);
        CloseRelay(r);
        // Its input has no writer left but a child's: it ends once it has written all.
        for (int i = 0; i < kOutputStallMilliseconds && waitpid(r.pid, nullptr, WNOHANG) == 0; ++i) {
            const timespec pause{0, 1000000};
            nanosleep(&pause, nullptr);
        }
        r = Relay{};
    }
    for (Direct& d : g_directs) {
        if (d.own >= 0) close(d.own);
        d = Direct{};
    }
    g_hold = 0;
    g_relayRefused = false;
    for (std::atomic<bool>& plain : g_streamPlain) plain.store(false);
}

void Output_SetRelayProgram(const char* path) {
    std::lock_guard<std::mutex> lock(Lock());
    g_relayProgram = path ? path : "";
}

void Output_SetHoldForTest(size_t bytes) {
    std::lock_guard<std::mutex> lock(Lock());
    g_hold = bytes;
}
