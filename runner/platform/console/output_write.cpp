#include "runner/platform/console/output_write.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <stdio_ext.h>
#include <sys/socket.h>
#include <sys/sysmacros.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "runner/platform/console/console_state.h"
#include "runner/platform/quit_wake.h"

namespace console {

namespace {
Forever<std::mutex> g_lockKept;
Forever<std::condition_variable> g_changedKept;
Forever<Relay[kRelays]> g_relaysKept;
}  // namespace
std::mutex& g_lock = g_lockKept.value;
std::condition_variable& g_changed = g_changedKept.value;
Relay (&g_relays)[kRelays] = g_relaysKept.value;
std::atomic<int> g_streamRelay[3] = {-1, -1, -1};
std::atomic<int> g_signalOwn[kRelays] = {-1, -1};
std::atomic<bool> g_signalOwner[kRelays] = {};
std::atomic<bool> g_midLine[kRelays] = {};
std::atomic<uint64_t> g_answers[kRelays] = {};
std::atomic<uint64_t> g_pendingLines[kRelays] = {};
std::atomic<bool> g_crashed{false};
std::atomic<bool> g_streamPlain[3] = {};
unsigned char g_tag[kRelayTagBytes];
uint32_t g_pid = 0;
size_t g_hold = 0;

namespace {

constexpr int kDirects = 8;
Direct g_directs[kDirects];

// Its lines, one without its line end counted too.
uint64_t LinesIn(const char* text, size_t length) {
    uint64_t count = length > 0 && text[length - 1] != '\n' ? 1 : 0;
    for (const char* at = text; (at = static_cast<const char*>(std::memchr(at, '\n', size_t(text + length - at)))); ++at) ++count;
    return count;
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

}  // namespace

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

Direct& FindDirect(const struct stat& info) {
    Direct* unused = nullptr;
    for (Direct& d : g_directs) {
        if (d.used && Same(d.info, info)) return d;
        if (!d.used && !unused) unused = &d;
    }
    Direct& d = unused ? *unused : g_directs[kDirects - 1];  // the last shared past the table's room
    if (d.own >= 0) close(d.own);
    d = Direct{true, info};
    return d;
}

void ForgetDirects() {
    for (Direct& d : g_directs) {
        if (d.own >= 0) close(d.own);
        d = Direct{};
    }
}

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
    for (int cause = 0; cause <= int(DropCause::kRelayGone); ++cause)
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

namespace {

// One record into the relay's pipe, or after the records waiting for room there where it may
// wait (`wait`); false where it does not go.
bool Put(Relay& r, char kind, const char* text, size_t piece, bool wait) {
    if (r.running && r.pending.empty() && WriteRecord(r.own, kind, text, piece)) return true;
    // Only the watcher's thread puts what waits into the pipe.
    if (!wait || !StartWatcher()) return false;
    char record[PIPE_BUF];
    r.pending.emplace_back(record, MakeRecord(record, kind, text, piece));
    r.pendingBytes += r.pending.back().size();
    if (kind == kRecordText) g_pendingLines[IndexOf(r)].fetch_add(uint64_t(std::count(text, text + piece, '\n')));
    if (r.pending.size() == 1) WakeWatcher();
    return true;
}

}  // namespace

OutputWritten Send(Relay& r, const char* text, size_t length, char kind) {
    const uint64_t lines = kind == kRecordText ? LinesIn(text, length) : 0;
    const size_t records = std::max<size_t>(1, (length + kRecordTextBytes - 1) / kRecordTextBytes);
    // Past the hold, or where it has no room to wait (and nothing of it went into the pipe: a
    // line begun there is ended there, whatever the room).
    const bool room = r.pendingBytes + length + (records + 1) * kRecordHeaderBytes + 8 <= kOutputQueueBytes;
    const auto drop = [&r, lines] {
        r.dropped += lines;
        return OutputWritten::kDropped;
    };
    if (kind == kRecordText && (length > (g_hold > 0 ? g_hold : kOutputQueueBytes) || (!room && !r.pending.empty()))) return drop();
    // The count of those before it no room took goes first: a count the relay says, which no rule drops.
    if (r.dropped > 0 && kind == kRecordText) {
        unsigned char count[8];
        for (size_t i = 0; i < 8; ++i) count[i] = static_cast<unsigned char>(r.dropped >> (8 * i));
        if (!Put(r, kRecordDropped, reinterpret_cast<const char*>(count), sizeof count, room)) return drop();
        r.dropped = 0;
    }
    // Another thread's crash between its records ends the line first (Output_FinishInSignal).
    if (records > 1) g_midLine[IndexOf(r)].store(true);
    for (size_t i = 0; i < records; ++i)
        if (!Put(r, kind, text + i * kRecordTextBytes, std::min(length - i * kRecordTextBytes, kRecordTextBytes), room || i > 0)) return drop();
    if (kind != kRecordText) return OutputWritten::kWhole;
    if (length <= kRecordTextBytes) r.last.assign(text, length);
    else r.last.clear();
    r.lastLost = false;
    g_midLine[IndexOf(r)].store(text[length - 1] != '\n');
    return OutputWritten::kWhole;
}

void EndRecord(Relay& r) { Send(r, r.lastLost ? r.last.data() : "", r.lastLost ? r.last.size() : 0, kRecordEnd); }

void Flush(Relay& r) {
    for (; r.running && !r.pending.empty() && !g_crashed.load(); r.pending.pop_front()) {
        const std::string& record = r.pending.front();
        ssize_t n;
        while ((n = write(r.own, record.data(), record.size())) < 0 && errno == EINTR) {
        }
        if (n != ssize_t(record.size())) break;  // no room yet: the watcher waits for it
        r.pendingBytes -= record.size();
        if (record[kRelayTagBytes] == kRecordText) g_pendingLines[IndexOf(r)].fetch_sub(uint64_t(std::count(record.begin(), record.end(), '\n')));
    }
    g_changed.notify_all();
}

}  // namespace console

using namespace console;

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
    g_crashed.store(true);
    for (int i = 0; i < kRelays; ++i) {
        const int own = g_signalOwn[i].load();
        if (own < 0) continue;
        if (g_midLine[i].exchange(false)) RecordsInSignal(own, kRecordText, "\n", 1);
        // The lines that waited for room are lost with the process: counted before the crash's.
        unsigned char count[8];
        const uint64_t lost = g_pendingLines[i].exchange(0);
        for (size_t k = 0; k < 8; ++k) count[k] = static_cast<unsigned char>(lost >> (8 * k));
        if (lost > 0) RecordsInSignal(own, kRecordDropped, reinterpret_cast<const char*>(count), sizeof count);
    }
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
