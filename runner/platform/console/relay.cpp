// runner-relay: the console's relay, started by the runner for each reader of its output and
// errors (the rules are in output_write.h). Its main thread reads the console's pipe always,
// tells the runner's records from a library's bytes and holds their lines; a second thread writes
// them into the reader, waiting as long as the reader makes it, while the first drops what a
// stalled or far-behind reader cannot take.
#include <fcntl.h>
#include <limits.h>
#include <linux/sockios.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "runner/platform/console/output_write.h"
#include "runner/platform/console/relay_protocol.h"

namespace {

using Steady = std::chrono::steady_clock;
constexpr auto kStall = std::chrono::milliseconds(kOutputStallMilliseconds);
// The most a write into a socket or a terminal holds (one line longer than it goes whole).
constexpr size_t kBatchBytes = size_t(64) << 10;
// How long the writer waits before it looks for room in a pipe or a socket again.
constexpr std::chrono::nanoseconds kShortestNap{100000}, kLongestNap{10000000};

enum class Kind : uint8_t { kLibrary, kRunner, kNote };

struct Line {
    std::string text;
    uint64_t seq;       // its place: each line's is above those before it
    uint64_t count;     // a note's: the lines it says were dropped
    DropCause cause;    // a note's
    Kind kind;
};

// What holding a line takes: its record in the hold and its text's block.
size_t Cost(const Line& line) { return sizeof(Line) + (line.text.capacity() > 15 ? line.text.capacity() + 16 : 0); }

struct Writer {
    uint32_t pid;
    std::string text;  // its line so far
    bool skipping;     // its line was longer than the hold: dropped to its end
};

struct Relay {
    std::mutex lock;
    std::condition_variable wake;  // the writer: lines to write
    std::deque<Line> hold;
    size_t held = 0;
    size_t holdLimit = kOutputQueueBytes;
    uint64_t seq = 0;
    uint64_t newestRunner = 0;  // the runner's newest line held (its seq; 0: none held)
    uint64_t inWrite = 0;       // the first of the lines taken and not yet written whole (0: none)
    // The writer waits for the reader (since then): past the stall time the reader is stalled.
    bool waiting = false;
    Steady::time_point waitingSince;
    bool stalled = false;
    bool readerGone = false;
    bool terminal = false, socket = false, polled = false;
    size_t capacity = 0;  // what a socket holds (0: not known)
    size_t unread = 0;    // what the pipe or socket held that its reader had not taken, last looked at
    std::chrono::nanoseconds nap = kShortestNap;
    size_t writeLimit = kBatchBytes;
    int reader = kRelayReader;
    // The ends told: for each, the line whose writing (or dropping) is answered.
    std::deque<uint64_t> owed;
    std::optional<Steady::time_point> endDeadline;
    bool endPassed = false;  // the end's time for older lines is over
    bool inputOpen = true;
    std::string library;  // a library's line with no end yet
    Steady::time_point librarySince;
    // The runner's newest line while a library's line has no end yet: it may be the last, which
    // comes after the library's line; a newer one of the runner's lets it go before it.
    std::optional<std::string> parked;
    std::vector<Writer> writers;
    unsigned char tag[kRelayTagBytes];
};

Relay g_relay;

// Whether every line up to `seq` is written or dropped.
bool Settled(const Relay& r, uint64_t seq) { return (r.inWrite == 0 || r.inWrite > seq) && (r.hold.empty() || r.hold.front().seq > seq); }

void Answer(Relay& r) {
    while (!r.owed.empty() && (r.readerGone || Settled(r, r.owed.front()))) {
        r.owed.pop_front();
        [[maybe_unused]] const ssize_t told = send(kRelayControl, &kRelayAnswer, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    }
}

// Whether no rule drops the line: a note, the runner's newest line, an end's last line.
bool Kept(const Relay& r, const Line& line) {
    return line.kind == Kind::kNote || line.seq == r.newestRunner || std::find(r.owed.begin(), r.owed.end(), line.seq) != r.owed.end();
}

// The line at `at` goes, counted as `cause` in a note in its place (said before the line after
// it): the note before it counts one more, or it becomes one.
void Drop(Relay& r, size_t at, DropCause cause) {
    Line& line = r.hold[at];
    r.held -= Cost(line);
    Line& before = r.hold[at > 0 ? at - 1 : at];
    if (r.readerGone || (at > 0 && before.kind == Kind::kNote && before.cause == cause)) {
        if (!r.readerGone) ++before.count;
        r.hold.erase(r.hold.begin() + std::ptrdiff_t(at));
        return;
    }
    line = Line{{}, line.seq, 1, cause, Kind::kNote};
    r.held += Cost(line);
}

// A note of one more line dropped as `cause`, at the hold's end.
void DropNew(Relay& r, DropCause cause) {
    if (r.readerGone) return;
    if (!r.hold.empty() && r.hold.back().kind == Kind::kNote && r.hold.back().cause == cause) {
        ++r.hold.back().count;
        return;
    }
    r.hold.push_back({{}, ++r.seq, 1, cause, Kind::kNote});
    r.held += Cost(r.hold.back());
}

// What a stalled or far-behind reader cannot take, and past the end's time the lines before the
// runner's last one.
void Keep(Relay& r, Steady::time_point now) {
    if (r.readerGone) {
        r.hold.clear();
        r.held = 0;
        r.newestRunner = 0;
        Answer(r);
        return;
    }
    if (r.waiting && now - r.waitingSince >= kStall) r.stalled = true;
    if (r.endDeadline && now >= *r.endDeadline) {
        r.endDeadline.reset();
        r.endPassed = true;
    }
    // Stalled: every line; past the end's time: those before the line the end waits for.
    const uint64_t until = r.stalled ? UINT64_MAX : r.endPassed && !r.owed.empty() ? r.owed.front() : 0;
    for (size_t at = 0; at < r.hold.size() && r.hold[at].seq < until;) {
        const size_t size = r.hold.size();
        if (!Kept(r, r.hold[at])) Drop(r, at, r.stalled ? DropCause::kNothingRead : DropCause::kEnded);
        if (r.hold.size() == size) ++at;
    }
    Answer(r);
}

void Push(Relay& r, std::string text, Kind kind) {
    if (r.readerGone) return;
    Line line{std::move(text), 0, 0, DropCause::kBehind, kind};
    const bool full = r.held + Cost(line) > r.holdLimit;
    if (kind == Kind::kLibrary && (full || r.stalled)) {
        DropNew(r, full ? DropCause::kBehind : DropCause::kNothingRead);
        return;
    }
    if (kind == Kind::kRunner && (full || r.stalled)) {
        // It takes the place of the runner's line kept before it.
        for (size_t at = r.hold.size(); at-- > 0;)
            if (r.hold[at].seq == r.newestRunner) {
                r.newestRunner = 0;
                if (!Kept(r, r.hold[at])) Drop(r, at, full ? DropCause::kBehind : DropCause::kNothingRead);
                break;
            }
    }
    line.seq = ++r.seq;
    if (kind == Kind::kRunner) r.newestRunner = line.seq;
    r.held += Cost(line);
    r.hold.push_back(std::move(line));
}

// The runner's line: parked while a library's line has no end, the one parked before it let go.
void RunnerLine(Relay& r, std::string text) {
    if (r.parked) Push(r, *std::exchange(r.parked, std::nullopt), Kind::kRunner);
    if (r.library.empty()) Push(r, std::move(text), Kind::kRunner);
    else r.parked = std::move(text);
}

// The library's line with no end yet goes as it is (`end`: ended), the runner's line parked after it.
void LibraryLine(Relay& r, const char* end) {
    if (!r.library.empty()) Push(r, std::exchange(r.library, {}) + end, Kind::kLibrary);
    if (r.parked) Push(r, *std::exchange(r.parked, std::nullopt), Kind::kRunner);
}

// The whole lines of `bytes` after `partial`, as `kind`; the rest waits for its end.
void Take(Relay& r, std::string& partial, const char* bytes, size_t length, Kind kind) {
    for (const char* end = bytes + length; bytes < end;) {
        const char* newline = static_cast<const char*>(std::memchr(bytes, '\n', size_t(end - bytes)));
        if (!newline) {
            partial.append(bytes, size_t(end - bytes));
            break;
        }
        std::string line = partial.empty() ? std::string(bytes, size_t(newline + 1 - bytes)) : std::exchange(partial, {}).append(bytes, size_t(newline + 1 - bytes));
        if (kind == Kind::kRunner) {
            RunnerLine(r, std::move(line));
        } else {
            Push(r, std::move(line), kind);
            if (r.parked) LibraryLine(r, "");
        }
        bytes = newline + 1;
    }
}

void Library(Relay& r, const char* bytes, size_t length, Steady::time_point now) {
    if (length == 0) return;
    if (r.library.empty() || std::memchr(bytes, '\n', length)) r.librarySince = now;
    Take(r, r.library, bytes, length, Kind::kLibrary);
    // A library's line too long to wait for goes as it is.
    if (r.library.size() >= kOutputLibraryLineBytes) LibraryLine(r, "");
}

Writer& WriterOf(Relay& r, uint32_t pid) {
    for (Writer& w : r.writers)
        if (w.pid == pid) return w;
    r.writers.push_back({pid, {}, false});
    return r.writers.back();
}

void RunnerText(Relay& r, uint32_t pid, const char* text, size_t length) {
    Writer& w = WriterOf(r, pid);
    if (w.skipping) {
        const char* newline = static_cast<const char*>(std::memchr(text, '\n', length));
        if (!newline) return;
        w.skipping = false;
        length -= size_t(newline + 1 - text);
        text = newline + 1;
    }
    Take(r, w.text, text, length, Kind::kRunner);
    if (w.text.size() > r.holdLimit) {
        w.text = std::string();
        w.skipping = true;
        DropNew(r, DropCause::kNoRoom);
    }
}

// The runner's end (`pid` its writer): a library's line left without its end ended, then what is
// held, then (`last`) the runner's newest line (`again`: said again, a relay before this one
// having taken it with it), and the answer.
void End(Relay& r, uint32_t pid, bool last, const char* again, size_t length, Steady::time_point now) {
    LibraryLine(r, "\n");
    Writer& w = WriterOf(r, pid);
    if (!w.text.empty()) Push(r, std::exchange(w.text, {}) + "\n", Kind::kRunner);
    if (length > 0) Push(r, std::string(again, length), Kind::kRunner);
    if (last && r.newestRunner != 0)
        for (size_t at = 0; at < r.hold.size(); ++at)
            if (r.hold[at].seq == r.newestRunner) {
                Line line = std::move(r.hold[at]);
                r.hold.erase(r.hold.begin() + std::ptrdiff_t(at));
                // The notes on either side of it are one now.
                if (at > 0 && at < r.hold.size() && r.hold[at - 1].kind == Kind::kNote && r.hold[at].kind == Kind::kNote &&
                    r.hold[at - 1].cause == r.hold[at].cause) {
                    r.hold[at - 1].count += r.hold[at].count;
                    r.held -= Cost(r.hold[at]);
                    r.hold.erase(r.hold.begin() + std::ptrdiff_t(at));
                }
                line.seq = r.newestRunner = ++r.seq;
                r.hold.push_back(std::move(line));
                break;
            }
    r.owed.push_back(r.seq);
    if (!r.endDeadline && !r.endPassed) r.endDeadline = now + kStall / 2;
    Answer(r);
}

// What was read: a library's bytes and the runner's records among them, told apart by the tag.
// Returns what was taken: a record cut by the read's end (`full`: the read filled its room, and
// the pipe may hold the rest) waits for the next.
size_t Parse(Relay& r, const char* bytes, size_t length, bool full, Steady::time_point now) {
    size_t at = 0;
    while (at < length) {
        const char* tag = static_cast<const char*>(memmem(bytes + at, length - at, r.tag, kRelayTagBytes));
        size_t library = tag ? size_t(tag - bytes) : length;
        if (!tag && full)
            // The head of a tag at the end may be a record's.
            for (size_t head = std::min(kRelayTagBytes - 1, length - at); head > 0; --head)
                if (std::memcmp(bytes + length - head, r.tag, head) == 0) {
                    library = length - head;
                    break;
                }
        Library(r, bytes + at, library - at, now);
        at = library;
        if (!tag) break;
        const unsigned char* header = reinterpret_cast<const unsigned char*>(tag);
        const size_t size = length - at < kRecordHeaderBytes
                                ? 0
                                : header[kRelayTagBytes + 1] | size_t(header[kRelayTagBytes + 2]) << 8;
        if (length - at < kRecordHeaderBytes || length - at < kRecordHeaderBytes + size) {
            if (full) break;
            // A write is whole in the pipe: this is no record, but a library's bytes.
            Library(r, bytes + at, 1, now);
            ++at;
            continue;
        }
        uint32_t pid = 0;
        for (size_t i = 0; i < 4; ++i) pid |= uint32_t(header[kRelayTagBytes + 3 + i]) << (8 * i);
        const char* text = tag + kRecordHeaderBytes;
        switch (header[kRelayTagBytes]) {
            case kRecordText: RunnerText(r, pid, text, size); break;
            case kRecordEnd: End(r, pid, true, text, size, now); break;
            case kRecordEndInSignal: End(r, pid, false, text, size, now); break;
            default: break;
        }
        at += kRecordHeaderBytes + size;
    }
    return at;
}

// Whether a pipe or a socket has room for `length` more bytes: what its reader has not taken is
// kept below half of what it holds, so that at the end the count and the last line find room
// however far behind the reader is (`end`: they may take the rest); the runner's newest line
// (`newest`: it may be the last) goes once the reader has taken all before it, so that what comes
// after it meanwhile is still before it should the end come. A reader that takes bytes of what
// waits there is taking: not stalled, whatever the room says.
bool Room(Relay& r, size_t length, bool end, bool newest) {
    if (r.terminal) return true;
    // A pipe's room may be changed by another process at any time.
    const int pipe = r.socket ? 0 : fcntl(r.reader, F_GETPIPE_SZ);
    const size_t capacity = pipe > 0 ? size_t(pipe) : r.capacity;
    int unread = 0;
    if (capacity == 0 || ioctl(r.reader, r.socket ? SIOCOUTQ : FIONREAD, &unread) != 0) return true;
    if (size_t(unread) < r.unread) {
        r.waitingSince = Steady::now();
        r.stalled = false;
        r.nap = kShortestNap;
    }
    const bool fits = unread == 0 || (!newest && size_t(unread) + length <= (end ? capacity - capacity / 8 : capacity / 2));
    // What this write adds is not yet taken: the next look finds it there.
    r.unread = size_t(unread) + (fits ? length : 0);
    if (fits) r.nap = kShortestNap;
    return fits;
}

// One write into the reader: what went (0: no room yet), -1 once it refuses.
ssize_t WriteOnce(const Relay& r, const char* text, size_t length) {
    pollfd p{r.reader, POLLOUT, 0};
    if (r.polled && poll(&p, 1, 0) == 0) return 0;
    for (;;) {
        const ssize_t n = r.socket ? send(r.reader, text, length, MSG_NOSIGNAL | MSG_DONTWAIT) : write(r.reader, text, length);
        if (n >= 0) return n;
        if (errno == EINTR) continue;
        return errno == EAGAIN ? 0 : -1;
    }
}

// `text` into the reader, the lines from `first` on taken for it: whole, waiting as long as the
// reader makes it; false once the reader is gone.
bool WriteAll(Relay& r, std::unique_lock<std::mutex>& lock, const std::string& text, uint64_t first) {
    r.inWrite = first;
    size_t done = 0;
    bool gone = false;
    while (!gone && done < text.size()) {
        if (!r.waiting) r.waitingSince = Steady::now();
        r.waiting = true;
        lock.unlock();
        // A terminal whole in one write; a pipe at most PIPE_BUF a write.
        const size_t piece = r.terminal || r.socket ? text.size() - done : std::min(text.size() - done, size_t(PIPE_BUF));
        ssize_t n = r.terminal ? write(r.reader, text.data() + done, piece) : WriteOnce(r, text.data() + done, piece);
        if (n < 0 && r.terminal && errno == EINTR) n = 0;
        pollfd p{r.reader, POLLOUT, 0};
        if (n == 0 && !r.terminal && poll(&p, 1, 50) > 0 && (p.revents & (POLLERR | POLLHUP))) n = -1;
        lock.lock();
        if (n > 0) {
            done += size_t(n);
            r.waiting = r.stalled = false;
        }
        gone = n < 0;
        Keep(r, Steady::now());
    }
    r.waiting = false;
    r.inWrite = 0;
    return !gone;
}

void WriterMain(Relay* relay) {
    Relay& r = *relay;
    std::unique_lock<std::mutex> lock(r.lock);
    std::string batch;
    for (;;) {
        r.wake.wait(lock, [&r] { return !r.hold.empty(); });
        // Whole lines, each note said as its words, as many as one write holds (the first always).
        batch.clear();
        size_t lines = 0;
        bool last = r.endPassed, newest = false;
        for (const Line& line : r.hold) {
            const std::string note = line.kind == Kind::kNote ? DropNote(line.cause, line.count, r.holdLimit) : std::string();
            const std::string& text = line.kind == Kind::kNote ? note : line.text;
            // The runner's newest line before the end goes in a write of its own.
            newest = line.seq == r.newestRunner && r.owed.empty();
            if (lines > 0 && (newest || batch.size() + text.size() > r.writeLimit)) break;
            batch += text;
            last = last || (!r.owed.empty() && line.seq >= r.owed.front());
            ++lines;
            if (newest) break;
        }
        newest = newest && lines == 1;
        const uint64_t first = r.hold.front().seq;
        // A pipe or a socket: written here, never waiting, so that nothing is taken until it
        // begins to go (a stall or the end may drop it yet).
        bool gone = false;
        if (!r.terminal) {
            const bool room = Room(r, batch.size(), last, newest);
            const ssize_t n = room ? WriteOnce(r, batch.data(), r.socket ? batch.size() : std::min(batch.size(), size_t(PIPE_BUF))) : 0;
            if (n == 0) {
                if (!r.waiting) r.waitingSince = Steady::now();
                r.waiting = true;
                Keep(r, Steady::now());
                lock.unlock();
                // No room: looked at again soon (a pipe polls writable with room for a page),
                // less often the longer its reader takes nothing.
                pollfd p{r.reader, POLLOUT, 0};
                if (poll(&p, 1, room ? 50 : 10) > 0 && !room && p.revents == POLLOUT) {
                    const timespec pause{0, long(r.nap.count())};
                    nanosleep(&pause, nullptr);
                    r.nap = std::min(r.nap * 2, kLongestNap);
                }
                lock.lock();
                continue;
            }
            gone = n < 0;
            if (n > 0) {
                r.waiting = r.stalled = false;
                batch.erase(0, size_t(n));
            }
        }
        for (size_t i = 0; i < lines; ++i) {
            r.held -= Cost(r.hold.front());
            if (r.hold.front().seq == r.newestRunner) r.newestRunner = 0;
            r.hold.pop_front();
        }
        // The rest, once it has begun to go (a terminal's all of it).
        if (!gone && !batch.empty()) gone = !WriteAll(r, lock, batch, first);
        // Its reader gone: read on and discard, so that no writer fails.
        if (gone) r.readerGone = true;
        Keep(r, Steady::now());
    }
}

}  // namespace

int main() {
    Relay& r = g_relay;
    RelaySetup setup{};
    struct stat control;
    if (fstat(kRelayControl, &control) != 0 || !S_ISSOCK(control.st_mode) ||
        recv(kRelayControl, &setup, sizeof setup, 0) != ssize_t(sizeof setup)) {
        std::fputs("runner-relay: this program is started by the runner, whose console it writes\n", stderr);
        return 2;
    }
    std::memcpy(r.tag, setup.tag, sizeof r.tag);
    if (setup.hold > 0) r.holdLimit = size_t(setup.hold);
    // A Ctrl+C, a Ctrl+Z or a group's SIGTERM or hang-up is the runner's to answer: the relay
    // still writes the runner's end, and a child still writing after it (a browser) neither fails
    // nor dies of SIGPIPE. What it was started with ignored stays ignored.
    for (const int signal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGPIPE}) ::signal(signal, SIG_IGN);
    struct stat reader;
    if (fstat(kRelayReader, &reader) == 0) {
        r.socket = S_ISSOCK(reader.st_mode);
        r.terminal = S_ISCHR(reader.st_mode);
        if (!r.socket) r.writeLimit = PIPE_BUF;
        int room = 0;
        socklen_t size = sizeof room;
        if (r.socket && getsockopt(kRelayReader, SOL_SOCKET, SO_SNDBUF, &room, &size) != 0) room = 0;
        r.capacity = room > 0 ? size_t(room) : 0;
        // A socket that keeps each send's bounds takes none larger than its room.
        if (r.socket && r.capacity > 0) r.writeLimit = std::min(kBatchBytes, r.capacity / 4);
        // A description of its own: a terminal's waits as a plain program's does whatever
        // another process made the shared one, a pipe's never waits.
        if (!r.socket) {
            const int own = open("/proc/self/fd/1", O_WRONLY | O_NOCTTY | O_CLOEXEC | (r.terminal ? 0 : O_NONBLOCK));
            if (own >= 0) r.reader = own;
            r.polled = own < 0 && !r.terminal;
        }
    }
    if (send(kRelayControl, kRelayHello, sizeof kRelayHello - 1, MSG_NOSIGNAL) != ssize_t(sizeof kRelayHello - 1)) return 2;
    if (setup.replaced) {
        // What the relay before it held is lost: said on a line of its own, whatever it was
        // writing when it ended.
        Push(r, "\n", Kind::kLibrary);
        r.hold.push_back({{}, ++r.seq, 0, DropCause::kRelayGone, Kind::kNote});
    }
    std::thread(WriterMain, &r).detach();
    static char bytes[size_t(64) << 10];
    std::string carried;  // a record the last read cut
    for (;;) {
        bool busy = false;
        {
            const std::lock_guard<std::mutex> hold(r.lock);
            const Steady::time_point now = Steady::now();
            // A library's line with no end that nothing has followed for the stall time goes as
            // it is (a prompt, a progress line).
            if (!r.library.empty() && now - r.librarySince >= kStall) LibraryLine(r, "");
            Keep(r, now);
            if (!r.inputOpen && r.hold.empty() && r.inWrite == 0) std::_Exit(0);  // the writer waits on the lock's state: no destructor runs
            busy = r.waiting || !r.hold.empty() || r.endDeadline || !r.library.empty();
            if (!r.hold.empty()) r.wake.notify_one();
        }
        pollfd p{r.inputOpen ? kRelayInput : -1, POLLIN, 0};
        if (poll(&p, 1, busy ? 50 : -1) < 0 && errno != EINTR) std::_Exit(1);
        if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
        const ssize_t n = read(kRelayInput, bytes, sizeof bytes);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        const std::lock_guard<std::mutex> hold(r.lock);
        const Steady::time_point now = Steady::now();
        if (n <= 0) {
            // Its end: what no line end followed goes as it is (the runner's ended).
            r.inputOpen = false;
            LibraryLine(r, "");
            for (Writer& w : r.writers)
                if (!w.text.empty()) Push(r, std::exchange(w.text, {}) + "\n", Kind::kRunner);
            continue;
        }
        const bool full = size_t(n) == sizeof bytes;
        if (carried.empty()) {
            const size_t taken = Parse(r, bytes, size_t(n), full, now);
            carried.assign(bytes + taken, size_t(n) - taken);
        } else {
            carried.append(bytes, size_t(n));
            carried.erase(0, Parse(r, carried.data(), carried.size(), full, now));
        }
        Keep(r, now);
    }
}
