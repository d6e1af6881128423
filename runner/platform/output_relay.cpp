// runner-relay: the console's relay, started by the runner for each reader of its output and
// errors (the rules are in output_write.h). Its main thread reads its inputs always and holds
// their lines; a second thread writes them into the reader, waiting as long as the reader makes
// it, while the first drops what a stalled or far-behind reader cannot take.
#include "runner/platform/output_relay.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <deque>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "runner/platform/output_write.h"

namespace {

using Steady = std::chrono::steady_clock;
constexpr auto kStall = std::chrono::milliseconds(kOutputStallMilliseconds);
// The most a write into a socket or a terminal holds (one line longer than it goes whole).
constexpr size_t kBatchBytes = size_t(64) << 10;
// How long the writer waits before it looks for room in a pipe or a socket again.
constexpr std::chrono::nanoseconds kShortestNap{100000}, kLongestNap{10000000};

enum Cause { kNothingRead, kBehind, kEnded, kCauses };

struct Line {
    std::string text;
    uint64_t own;  // the runner's own line's place among them (from 1), 0: a library's or a child's
    uint64_t before[kCauses] = {};  // the lines dropped just before it, said before it
};

// A line with no end yet from one input.
struct Partial {
    std::string text;
    Steady::time_point since;
};

struct Relay {
    std::mutex lock;
    std::condition_variable wake;  // the writer: lines to write
    std::deque<Line> hold;
    size_t held = 0;
    size_t holdLimit = kOutputQueueBytes;
    uint64_t dropped[kCauses] = {};  // dropped with no line after them yet: said before the next
    bool writing = false;
    Steady::time_point writingSince;
    // The reader took nothing for the stall time: all but the newest line go until it takes.
    bool stalled = false;
    bool readerGone = false;
    // A terminal is written a whole line in one write that waits; a pipe or a socket without
    // waiting, so that lines not yet taken can be dropped in favour of newer ones.
    bool terminal = false;
    bool socket = false;
    bool polled = false;
    size_t capacity = 0;  // what a socket holds (0: not known)
    size_t unread = 0;    // what the pipe or socket held that its reader had not taken, last looked at
    std::chrono::nanoseconds nap = kShortestNap;  // how long it waits for room before it looks again  // a pipe with no description of its own: written once it polls writable
    size_t writeLimit = kBatchBytes;
    int reader = kRelayReader;
    RelayCounts* counts = nullptr;
    // The runner's own lines held and settled; at its end, its last line's place.
    uint64_t ownPushed = 0;
    uint64_t ownDone = 0;
    bool ownOpen = true;
    bool inputOpen = true;
    std::optional<Steady::time_point> endDeadline;
    bool endPassed = false;  // the end's time for older lines is over
    uint64_t endTarget = 0;
    bool answered = false;
};

Relay g_relay;

void Settle(Relay& r, const Line& line) {
    if (line.own == 0) return;
    ++r.ownDone;
    r.counts->ownSettled.fetch_add(1, std::memory_order_relaxed);
}

// The line at `at` goes, counted as `cause` (with the counts said before it) before the line
// after it.
void Drop(Relay& r, size_t at, Cause cause) {
    Line& line = r.hold[at];
    if (!r.readerGone) {
        ++line.before[cause];
        uint64_t* next = at + 1 < r.hold.size() ? r.hold[at + 1].before : r.dropped;
        for (int i = 0; i < kCauses; ++i) next[i] += line.before[i];
    }
    r.held -= line.text.size();
    Settle(r, line);
    r.hold.erase(r.hold.begin() + std::ptrdiff_t(at));
}

// The runner is told its last line is written (or settled), once.
void Answer(Relay& r) {
    if (r.answered || r.ownOpen || r.ownDone < r.endTarget) return;
    r.answered = true;
    [[maybe_unused]] const ssize_t told = write(kRelayAnswer, "e", 1);
    close(kRelayAnswer);
}

// Whether the runner's end waits for lines before its last one, which then give way to it.
bool EndWaits(const Relay& r) { return r.endPassed && r.ownDone < r.endTarget; }
bool IsLast(const Relay& r, const Line& line) { return line.own != 0 && line.own == r.endTarget; }

std::string NoteText(const Relay& r, uint64_t (&dropped)[kCauses]) {
    std::string text;
    for (int cause = 0; cause < kCauses; ++cause) {
        const uint64_t n = std::exchange(dropped[cause], 0);
        if (n == 0) continue;
        char why[64];
        if (cause == kNothingRead) {
            std::snprintf(why, sizeof why, "the reader took no line for a second");
        } else if (cause == kBehind) {
            const bool mebibytes = r.holdLimit % (size_t(1) << 20) == 0;
            std::snprintf(why, sizeof why, "the reader was %zu %s behind", r.holdLimit >> (mebibytes ? 20 : 10),
                          mebibytes ? "MiB" : "KiB");
        } else {
            std::snprintf(why, sizeof why, "the runner ended before the reader took them");
        }
        char note[128];
        std::snprintf(note, sizeof note, "(%llu line%s dropped here: %s)\n", static_cast<unsigned long long>(n),
                      n == 1 ? "" : "s", why);
        text += note;
    }
    return text;
}

// What a stalled or far-behind reader cannot take, and past the end's time the lines before the
// runner's last one.
void Keep(Relay& r, Steady::time_point now) {
    if (r.readerGone) {
        while (!r.hold.empty()) Drop(r, 0, kEnded);
        return;
    }
    // Past the hold the lines held keep their place, and the newest takes the place of the one
    // before it: the end's last line is never the one dropped.
    while (r.held > r.holdLimit && r.hold.size() > 1) Drop(r, r.hold.size() - 2, kBehind);
    if (r.writing && now - r.writingSince >= kStall) r.stalled = true;
    if (r.stalled)
        while (r.hold.size() > 1) Drop(r, 0, kNothingRead);
    if (r.endDeadline && now >= *r.endDeadline) {
        r.endDeadline.reset();
        r.endPassed = true;
    }
    if (EndWaits(r)) {
        bool last = false;
        for (const Line& line : r.hold) last = last || IsLast(r, line);
        while (last && !IsLast(r, r.hold.front())) Drop(r, 0, kEnded);
    }
}

// Whether a pipe or a socket has room for `length` more bytes: what its reader has not taken is
// kept below half of what it holds, so that at the end the count and the last line find room
// however far behind the reader is (`end`: they may take the rest).
// A reader that takes bytes of what waits there is taking: not stalled, whatever the room says.
bool Room(Relay& r, size_t length, bool end) {
    if (r.terminal) return true;
    // A pipe's room may be changed by another process at any time.
    const int pipe = r.socket ? 0 : fcntl(r.reader, F_GETPIPE_SZ);
    const size_t capacity = pipe > 0 ? size_t(pipe) : r.capacity;
    int unread = 0;
    if (capacity == 0 || ioctl(r.reader, r.socket ? SIOCOUTQ : FIONREAD, &unread) != 0) return true;
    if (size_t(unread) < r.unread) {
        r.writingSince = Steady::now();
        r.stalled = false;
        r.nap = kShortestNap;
    }
    const bool fits = unread == 0 || size_t(unread) + length <= (end ? capacity - capacity / 8 : capacity / 2);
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

void WriterMain(Relay* relay) {
    Relay& r = *relay;
    std::unique_lock<std::mutex> lock(r.lock);
    for (;;) {
        r.wake.wait(lock, [&r] { return !r.hold.empty(); });
        // Whole lines, each after the count of those dropped before it, as many as one write
        // holds (the first always).
        uint64_t counted[kCauses];
        std::copy(std::begin(r.dropped), std::end(r.dropped), counted);
        std::string batch = NoteText(r, r.dropped);
        std::deque<Line> taken;
        for (;;) {
            if (r.hold.empty()) break;
            Line& line = r.hold.front();
            uint64_t before[kCauses];
            std::copy(std::begin(line.before), std::end(line.before), before);
            const bool counted = before[0] || before[1] || before[2];
            const std::string note = counted ? NoteText(r, before) : std::string();
            if (!taken.empty() && batch.size() + note.size() + line.text.size() > r.writeLimit) break;
            batch += note + line.text;
            r.held -= line.text.size();
            taken.push_back(std::move(line));
            r.hold.pop_front();
        }
        r.writing = true;
        r.writingSince = Steady::now();
        size_t done = 0;
        bool failed = r.readerGone, recalled = false;
        while (!failed && done < batch.size()) {
            const bool room = done > 0 || Room(r, batch.size(), r.endPassed || IsLast(r, taken.back()));
            lock.unlock();
            ssize_t n = room ? WriteOnce(r, batch.data() + done, batch.size() - done) : 0;
            if (n == 0) {
                // No room: looked at again soon (a pipe polls writable with room for a page, and
                // with an error once its reader is gone, whatever it still holds).
                pollfd p{r.reader, POLLOUT, 0};
                if (poll(&p, 1, room ? 50 : 10) > 0 && (p.revents & (POLLERR | POLLHUP))) n = -1;
                if (!room && p.revents == POLLOUT) {
                    // Soon while the reader takes (a fast one frees the room in microseconds),
                    // less often the longer it takes nothing.
                    const timespec pause{0, long(r.nap.count())};
                    nanosleep(&pause, nullptr);
                    r.nap = std::min(r.nap * 2, kLongestNap);
                }
            }
            lock.lock();
            if (n < 0) failed = true;
            if (n > 0) {
                done += size_t(n);
                r.stalled = false;
                r.writingSince = Steady::now();
            }
            // Nothing of it taken yet: it gives way to newer lines, as the held ones do.
            if (n == 0 && done == 0) Keep(r, Steady::now());
            recalled = n == 0 && done == 0 &&
                       ((r.stalled && (!r.hold.empty() || taken.size() > 1)) || (EndWaits(r) && !IsLast(r, taken.front())));
            if (recalled) break;
        }
        r.writing = false;
        if (recalled) {
            for (int cause = 0; cause < kCauses; ++cause) r.dropped[cause] += counted[cause];
            for (auto line = taken.rbegin(); line != taken.rend(); ++line) {
                r.held += line->text.size();
                r.hold.push_front(std::move(*line));
            }
            Keep(r, Steady::now());
            continue;
        }
        for (const Line& line : taken) Settle(r, line);
        if (failed) {
            // Its reader gone: read on and discard, so that no writer fails.
            r.readerGone = true;
            while (!r.hold.empty()) Drop(r, 0, kEnded);
        }
        Answer(r);
    }
}

void Push(Relay& r, std::string text, bool own) {
    r.held += text.size();
    r.hold.push_back({std::move(text), own ? ++r.ownPushed : 0});
}

// The whole lines of what was read from one input, into `lines`; the rest waits for its end.
void Take(Partial& partial, const char* bytes, size_t length, bool own, Steady::time_point now, std::vector<std::string>* lines) {
    if (partial.text.empty()) partial.since = now;
    const char* end = bytes + length;
    for (const char* at = bytes; at < end;) {
        const char* newline = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)));
        if (!newline) {
            partial.text.append(at, size_t(end - at));
            break;
        }
        if (partial.text.empty()) {
            lines->emplace_back(at, size_t(newline + 1 - at));
        } else {
            partial.text.append(at, size_t(newline + 1 - at));
            lines->push_back(std::exchange(partial.text, {}));
        }
        partial.since = now;
        at = newline + 1;
    }
    // A library's line too long to wait for goes as it is (the runner's own always end).
    if (!own && partial.text.size() >= kOutputLibraryLineBytes) lines->push_back(std::exchange(partial.text, {}));
}

bool ReadInto(Relay& r, int fd, Partial& partial, bool own) {
    static char bytes[size_t(64) << 10];
    const ssize_t n = read(fd, bytes, sizeof bytes);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    const Steady::time_point now = Steady::now();
    // The lines are made before the writer is kept waiting for them.
    std::vector<std::string> lines;
    if (n > 0) Take(partial, bytes, size_t(n), own, now, &lines);
    const std::lock_guard<std::mutex> hold(r.lock);
    if (n <= 0) {
        // Its end: a line not ended goes as it is (the runner's ended).
        if (!partial.text.empty()) Push(r, std::exchange(partial.text, {}) + (own ? "\n" : ""), own);
        if (own) {
            r.ownOpen = false;
            r.endTarget = r.ownPushed;
            r.endDeadline = now + kStall / 2;
        }
        r.wake.notify_one();
        Answer(r);
        return false;
    }
    if (own) r.counts->ownRead.fetch_add(uint64_t(n), std::memory_order_relaxed);
    for (std::string& line : lines) Push(r, std::move(line), own);
    Keep(r, now);
    r.wake.notify_one();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    struct stat info[3];
    if (fstat(kRelayOwn, &info[0]) != 0 || fstat(kRelayAnswer, &info[1]) != 0 || fstat(kRelayCounts, &info[2]) != 0) {
        std::fputs("runner-relay: this program is started by the runner, whose console it writes\n", stderr);
        return 2;
    }
    Relay& r = g_relay;
    for (int i = 1; i + 1 < argc; i += 2)
        if (std::strcmp(argv[i], "--hold") == 0) r.holdLimit = std::strtoull(argv[i + 1], nullptr, 10);
    r.counts = static_cast<RelayCounts*>(mmap(nullptr, sizeof(RelayCounts), PROT_READ | PROT_WRITE, MAP_SHARED, kRelayCounts, 0));
    if (r.counts == MAP_FAILED) return 2;
    close(kRelayCounts);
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
        // A description of its own: a terminal's waits as a plain program's does whatever
        // another process made the shared one, a pipe's never waits.
        if (!r.socket) {
            const int own = open("/proc/self/fd/1", O_WRONLY | O_NOCTTY | O_CLOEXEC | (r.terminal ? 0 : O_NONBLOCK));
            if (own >= 0) r.reader = own;
            r.polled = own < 0 && !r.terminal;
        }
    }
    std::thread(WriterMain, &r).detach();
    Partial partials[2];
    for (;;) {
        pollfd p[2] = {{r.inputOpen ? kRelayInput : -1, POLLIN, 0}, {r.ownOpen ? kRelayOwn : -1, POLLIN, 0}};
        bool busy = false;
        {
            const std::lock_guard<std::mutex> hold(r.lock);
            Keep(r, Steady::now());
            // A library's line with no end that nothing has followed for the stall time goes as
            // it is (a prompt, a progress line).
            if (!partials[0].text.empty() && Steady::now() - partials[0].since >= kStall) {
                Push(r, std::exchange(partials[0].text, {}), false);
                r.wake.notify_one();
            }
            if (!r.inputOpen && !r.ownOpen && r.hold.empty() && !r.writing) {
                Answer(r);
                std::_Exit(0);  // the writer waits on the lock's state: no destructor runs
            }
            busy = r.writing || !r.hold.empty() || !r.ownOpen || !partials[0].text.empty();
        }
        if (poll(p, 2, busy ? 50 : -1) < 0 && errno != EINTR) std::_Exit(1);
        // The runner's pipe first: the runner writes its line once the relay has read what the
        // input held before it (output_write.cpp), so that each comes in its place.
        if (p[1].revents & (POLLIN | POLLHUP | POLLERR)) ReadInto(r, kRelayOwn, partials[1], true);
        if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) r.inputOpen = ReadInto(r, kRelayInput, partials[0], false);
    }
}
