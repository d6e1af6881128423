#include "runner/platform/console/output_write.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <stdio_ext.h>
#include <sys/socket.h>
#include <sys/sysmacros.h>
#include <time.h>
#include <wchar.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "runner/platform/console/console_state.h"
#include "runner/platform/number_text.h"
#include "runner/platform/quit_wake.h"

namespace console {

// Never destroyed: the watcher's thread may use them while exit() runs the static destructors.
std::mutex& g_lock = *new std::mutex;
std::condition_variable& g_changed = *new std::condition_variable;
Relay (&g_relays)[kRelays] = *new Relay[1][kRelays];
SignalView g_signal[kRelays];
std::atomic<int> g_streamRelay[3] = {-1, -1, -1};
std::atomic<bool> g_crashed{false};
unsigned char g_tag[kRelayTagBytes];
uint32_t g_pid = 0;
size_t g_hold = 0;

std::string StatOf(const std::string& pid) {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string text;
    std::getline(stat, text);
    const size_t close = text.rfind(')');
    return close == std::string::npos ? "" : text.substr(close + 1);
}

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

namespace {

// The runner's records being written now, and whether this thread writes one: a crash's lines
// wait for the others' (no record of another thread's goes after them).
std::atomic<int> g_writing{0};
thread_local bool t_writing = false;

size_t Hold() { return g_hold > 0 ? g_hold : kOutputQueueBytes; }

// One record of `piece` (at most kRecordTextBytes) of `text` into `own` in one write, safe in a
// signal handler (`wait`: for room, a moment at most); false where it did not go.
bool WriteRecord(int own, char kind, const char* text, size_t piece, bool wait) {
    char record[PIPE_BUF];
    RecordHeader(*reinterpret_cast<unsigned char(*)[kRecordHeaderBytes]>(record), g_tag, kind, piece, g_pid);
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
    uint64_t count = 0;
    if (kind == kRecordDropped)
        for (size_t i = 0; i < 8 && i < length; ++i) count |= uint64_t(uint8_t(text[i])) << (8 * i);
    if (Textual(kind)) count = uint64_t(std::count(text, text + length, '\n'));
    return count;
}

// The kind of the runner's text record at `at` of `text`: kRecordMore where it goes on a line
// begun before it (`open`: the line the text follows has no end yet).
char TextKind(const char* text, size_t at, bool open) {
    return (at > 0 ? text[at - 1] != '\n' : open) ? kRecordMore : kRecordText;
}

// `lines` as a count record (eight bytes, the low first).
void Count(char (&count)[8], uint64_t lines) {
    for (size_t i = 0; i < 8; ++i) count[i] = char(lines >> (8 * i));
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

// One record into the relay's pipe, or after those waiting where it may wait; false where it does not go.
bool Put(Relay& r, char kind, const char* text, size_t piece, bool wait) {
    std::atomic<uint64_t>& uncounted = g_signal[IndexOf(r)].uncounted;
    if (r.pending.empty() && WriteNow(r, kind, text, piece)) {
        if (kind == kRecordDropped) uncounted.fetch_sub(LinesOf(kind, text, piece));
        return true;
    }
    // Only the watcher's thread puts what waits into the pipe.
    if (!wait || !StartWatcher()) return false;
    r.pending.emplace_back(kind, std::string(text, piece));
    r.pendingBytes += kRecordHeaderBytes + piece;
    if (kind != kRecordDropped) uncounted.fetch_add(LinesOf(kind, text, piece));
    if (r.pending.size() == 1) WakeWatcher();
    return true;
}

// stdout's waiting bytes (a library's printf) into `r`'s pipe as the library's, before the
// runner's line: a flush into a pipe a slow reader keeps full would hold the frame. Left in stdout
// where the runner has no room for them, or another thread writes it now.
void MoveStdout(Relay& r) {
    if (__fpending(stdout) == 0 || fwide(stdout, 0) > 0 || ftrylockfile(stdout) != 0) return;
    const char* bytes = stdout->_IO_write_base;
    const size_t length = size_t(stdout->_IO_write_ptr - stdout->_IO_write_base);
    bool went = r.pendingBytes + length + (length / kRecordTextBytes + 1) * kRecordHeaderBytes <= Hold();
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
    // Past the runner's room, or where it has no room to wait (a line begun in the pipe is ended
    // there, whatever the room); an end always goes.
    const bool room = r.pendingBytes + length + (records + 1) * kRecordHeaderBytes + 8 <= Hold();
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
    if (!end && (length > Hold() || (!room && !r.pending.empty()))) return drop(text, length);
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

}  // namespace

void EndRecord(Relay& r) {
    Notice(r);
    if (r.lastDropped && r.dropped > 0) {
        --r.dropped;
        g_signal[IndexOf(r)].uncounted.fetch_sub(1);
        r.lastLost = true;
    }
    r.lastDropped = false;
    Send(r, r.lastLost ? r.last.data() : "", r.lastLost ? r.last.size() : 0, kRecordEnd);
    r.lineOpen = false;  // the relay ends the line at the end's record
}

void Flush(Relay& r) {
    for (; !r.pending.empty(); r.pending.pop_front()) {
        const auto& [kind, text] = r.pending.front();
        if (!WriteNow(r, kind, text.data(), text.size())) break;  // no room yet: the watcher waits for it
        r.pendingBytes -= kRecordHeaderBytes + text.size();
        g_signal[IndexOf(r)].uncounted.fetch_sub(LinesOf(kind, text.data(), text.size()));
    }
    g_changed.notify_all();
}

void WriteRecordPlain(Relay& r, int fd, char kind, const char* text, size_t length) {
    char note[128];
    // The runner's newest line, copied: no relay took it with it.
    if (kind == kRecordText && r.last.compare(0, std::string::npos, text, length) == 0) r.lastLost = false;
    if (Textual(kind)) WritePlain(fd, text, length);
    else if (kind == kRecordDropped) WritePlain(fd, note, DropNote(note, DropCause::kNoRoom, LinesOf(kind, text, length)));
}

void Notice(Relay& r) {
    if (Running(r) && !r.noticed && r.control >= 0) r.noticed = send(r.control, &kRelayEndComes, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1;
}

}  // namespace console

using namespace console;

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
        // Its pipe ("/dev/stderr" opened), or what a relay writes; else a FIFO or a terminal
        // named as an output gets a relay of its own.
        for (Relay& r : g_relays)
            if (r.used && ((S_ISFIFO(info.st_mode) && Same(r.input, info)) || Same(r.reader, info))) relay = &r;
        if (!relay && HeldByReader(info, fd) && !stream) relay = StartRelay(fd, info, why);
        if (!relay && stream) g_streamRelay[fd].store(kPlain, std::memory_order_relaxed);
    }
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
    const Steady::time_point deadline = Steady::now() + kStall;
    // Told first, the relays read on to the end: stdio's flush then waits for no reader.
    for (Relay& r : g_relays) {
        if (r.used && r.owner && !r.endSent) Notice(r);
        if (r.used && (r.streams & (1 << STDOUT_FILENO))) MoveStdout(r);
    }
    lock.unlock();
    std::fflush(nullptr);
    lock.lock();
    for (Relay& r : g_relays) {
        if (!r.used || !r.owner || r.endSent) continue;
        r.endSent = true;
        if (r.restartAt) r.restartAt = std::min(*r.restartAt, Steady::now());  // a relay ended: the next says the end at once
        EndRecord(r);
    }
    WakeWatcher();
    const auto waits = [](const Relay& r) { return r.used && !r.plain && (!r.pending.empty() || (r.endSent && !r.endAnswered)); };
    const auto done = [&waits] { return std::none_of(std::begin(g_relays), std::end(g_relays), waits); };
    g_changed.wait_until(lock, deadline, done);
    // A relay stopped (SIGSTOP, a debugger; its pid is this process's unreaped child) is waited for
    // as a plain program waits for a stopped reader, what waits for it kept; once it goes on it
    // has the end's time again.
    const auto stopped = [&waits] {
        return std::any_of(std::begin(g_relays), std::end(g_relays), [&waits](const Relay& r) {
            const std::string stat = waits(r) && r.pid > 0 ? StatOf(std::to_string(r.pid)) : "";
            return stat.size() > 1 && (stat[1] == 'T' || stat[1] == 't');
        });
    };
    while (!done() && stopped()) {
        while (!done() && stopped()) g_changed.wait_for(lock, kStall / 20, done);
        g_changed.wait_for(lock, kStall, done);
    }
    // No relay runs to say it (one that has just answered is given a moment to end, as those that
    // end as they start do): refused, the pipe and the end copied as a plain program writes them.
    // One started that has not answered is ended with it: it may never read them.
    const auto fresh = [](const Relay& r) { return Running(r) && r.endSent && !r.endAnswered && Steady::now() - r.answered < kStall / 10; };
    g_changed.wait_for(lock, kStall / 10, [&fresh] { return std::none_of(std::begin(g_relays), std::end(g_relays), fresh); });
    for (Relay& r : g_relays) {
        if (!r.used || !r.owner || r.plain || Running(r) || !r.endSent || r.endAnswered) continue;
        char why[kCauseBytes];
        if (r.pid > 0) Why(why, "it gave no answer by the runner's end");
        Refuse(r, r.pid > 0 ? why : r.cause);
    }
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

void Output_FinishInSignal() {
    g_crashed.store(true);
    // A record another thread is writing goes before the crash's lines. (The steady clock reads
    // clock_gettime, safe in a signal handler.)
    const Steady::time_point until = Steady::now() + kStall;
    for (const timespec pause{0, 100000}; g_writing.load() > (t_writing ? 1 : 0) && Steady::now() < until;) nanosleep(&pause, nullptr);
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
        // No relay answers now: the count goes where the handler writes, as a line of its own.
        char note[128];
        const size_t size = DropNote(note, DropCause::kNoRoom, lost);
        const int fd = g_streamRelay[STDOUT_FILENO].load() == i ? STDOUT_FILENO : STDERR_FILENO;
        while (lost > 0 && g_streamRelay[fd].load() == i && write(fd, note, size) < 0 && errno == EINTR) {
        }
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
