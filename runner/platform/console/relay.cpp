// runner-relay, the console's relay (rules: output_write.h): its main thread reads and joins the lines, a second writes them to the reader.
#include <fcntl.h>
#include <limits.h>
#include <linux/sockios.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "runner/platform/console/output_write.h"
#include "runner/platform/console/relay_protocol.h"

namespace {

using Steady = std::chrono::steady_clock;
constexpr auto kStall = std::chrono::milliseconds(kOutputStallMilliseconds);
// The most a send into a socket holds (one line longer than it goes whole).
constexpr size_t kBatchBytes = size_t(64) << 10;
// How far the relay reads ahead of what its reader has taken: past it the writers wait their turn
// in the pipe, as beside a plain program's other writers, behind about what the reader's own path
// holds: a pipe's or a socket's a page; a terminal's, its own buffer being some 20 KB, 16 KiB, so
// that a fast one is written as fast as it takes.
constexpr size_t kAheadBytes = PIPE_BUF, kTerminalAheadBytes = size_t(16) << 10;
// A terminal is written in pieces of whole lines (a longer line whole in one), each once it has
// room, small enough that its room for one comes in a single step of its reader's taking: it
// tells no more than whether it has room, and a write into it waits until its buffer has drained.
// One that took more than three times its buffer in the last tenth of a second takes faster than
// small pieces go (two calls each): it gets larger ones, while it takes so.
constexpr size_t kTerminalPiece = 256, kFastTerminalPiece = 4096, kFastTerminalBytes = size_t(64) << 10;
constexpr auto kFastTerminalTime = std::chrono::milliseconds(100);
// While the end waits, how often the runner is told that the reader still takes.
constexpr auto kTookEvery = std::chrono::milliseconds(100);
// At the end, what the relay holds before the end's line beyond this and what its reader took in
// the last stall time is counted (what a plain program could have in flight as it ends is its
// pipe's and its reader's buffer), not waited for.
constexpr size_t kEndHoldBytes = size_t(16) << 10;
// How long the writer waits before it looks for room in a pipe or a socket again.
constexpr std::chrono::nanoseconds kShortestNap{100000}, kLongestNap{10000000};

enum class Kind : uint8_t { kLibrary, kRunner, kNote };

struct Line {
    std::string text;
    uint64_t seq;     // its place: each line's is above those before it
    uint64_t count;   // a note's: the lines it says were dropped
    DropCause cause;  // a note's
    Kind kind;
    uint64_t line = 0;  // a library's: its line's number (a line too long to wait for its end goes in pieces)
};

// What holding a line takes: its record and its text's block (by its length: a line moved in the
// hold may keep another's larger block, which would count it more on its way out than in).
size_t Cost(const Line& line) { return sizeof(Line) + (line.text.size() > 15 ? line.text.size() + 17 : 0); }

struct Relay {
    std::mutex lock;
    std::condition_variable wake;  // the writer: lines to write
    std::deque<Line> hold;
    // What the hold costs, and its bound (the longest line it joins too): a stalled reader's
    // lines wait in it, and only the oldest past it are dropped.
    size_t held = 0, longest = kOutputQueueBytes;
    uint64_t seq = 0, newestRunner = 0;  // the runner's newest line held (0: none)
    uint64_t inWrite = 0;                // the first of the lines taken and not yet written whole (0: none)
    // The writer waits for the reader (since then): past the stall time the reader is stalled.
    bool waiting = false, stalled = false, readerGone = false;
    Steady::time_point waitingSince;
    // The note each cause's drops go under now (its seq; 0: none): one for a stall, said once
    // the reader takes again; one for the end.
    uint64_t openNote[4] = {};
    // The writer has looked for room since the last drop (what is left may have no room at all).
    bool looked = false;
    bool inTerminalWrite = false;  // a write into a terminal is under way
    // What a terminal took in the last whole tenth of a second, and in this one so far (since then).
    size_t fastLast = 0, fastNow = 0;
    Steady::time_point fastSince;
    // What the reader took in the last whole stall time, and in this one so far (since then).
    size_t tookLast = 0, tookNow = 0;
    Steady::time_point tookSince;
    uint64_t trimmedFor = 0;  // the end whose line what it held was last cut to
    Steady::time_point waited;  // the writer last waited for its reader (it sets the pace)
    Steady::time_point toldTook;  // the runner last told that the reader takes (at the end)
    bool terminal = false, socket = false;
    size_t capacity = 0;  // what a socket holds (0: not known)
    size_t unread = 0;    // what the pipe or socket held that its reader had not taken, last looked at
    std::chrono::nanoseconds nap = kShortestNap;
    size_t writeLimit = PIPE_BUF;
    int reader = kRelayReader;
    std::deque<uint64_t> owed;  // the ends told: for each, the line whose writing is answered
    uint64_t told = 0, ended = 0;  // the ends' notices, and their records read: read on to the next record
    bool endNow = false;  // told to end at once (a second quit): what the end's line waits behind is counted
    bool inputOpen = true, controlOpen = true;
    bool paced = false;      // the main thread waits for the writer to take (told on `taken`)
    bool reading = false;    // the main thread reads the pipe: what it takes is not yet held
    bool cut = false;        // the reader's last byte is no line end
    // The library's lines begun, the one whose first pieces went before its end (0: none), and the
    // last one a drop took a piece of: the rest of that one goes with it, counted once.
    uint64_t libraryLines = 0, libraryLine = 0, droppedLine = 0;
    int taken = -1;
    std::string library;     // a library's line with no end yet
    Steady::time_point librarySince;
    // The runner's newest line while a library's line has no end yet: it may be the last, which
    // comes after the library's line; a newer one of the runner's lets it go before it.
    std::optional<std::string> parked;
    std::string runner;      // the runner's line so far (its records joined)
    bool passing = false;    // the rest of a runner's line past the longest (counted) or gone with a relay before
    bool libraryPassing = false;  // the rest of a library's line the relay before took with it
    bool runnerLine = false;  // a runner's line read since this relay began (the end's resent line is then here)
    std::string carried;     // a record the last read cut
    uint64_t parsed = 0;     // where in the pipe's bytes what is told apart has come to (`carried` is from there on)
    unsigned char tag[kRelayTagBytes];
    RelayState* state = nullptr;
    unsigned char* room = nullptr;  // the runner's (none: size 0)
};

// Never destroyed: the writer's thread uses it to the process's end, which std::_Exit makes.
Relay& g_relay = *new Relay;

bool Ending(const Relay& r) { return r.told > r.ended; }

// Whether it holds nothing unwritten past the first `written` lines of its hold (a write's).
bool Empty(const Relay& r, size_t written = 0) {
    return !r.reading && r.hold.size() == written && r.inWrite == 0 && r.library.empty() && !r.parked && r.carried.empty() &&
           r.runner.empty();
}

// The page told what it read and has not written (kLeft...), for the runner should it end now:
// before bytes leave the pipe or the room, before a write into a pipe that goes whole, and again
// each time the hold is kept (after every step, before any answer: the runner may kill it the
// moment it has its answer, and what a read claimed may have gone in it with nothing to write).
// A read may end in a library's line: killed as it returns, that line's rest goes with it too.
void Tell(Relay& r, size_t written = 0) {
    r.state->unwritten.store(Empty(r, written) ? 0 : kLeftLines | (!r.library.empty() || r.libraryLine || r.reading ? kLeftLibraryLine : 0));
}

// Each end whose line is written answered; where its reader is gone at once, and where it is
// stalled or the runner leaves once the writer has tried what is left (what it could not take
// counted).
void Answer(Relay& r) {
    const auto written = [&r] { return (r.inWrite == 0 || r.inWrite > r.owed.front()) && (r.hold.empty() || r.hold.front().seq > r.owed.front()); };
    const bool tried = (r.stalled || r.endNow) && (r.looked || r.inTerminalWrite);
    for (; !r.owed.empty() && (r.readerGone || tried || written()); r.owed.pop_front())
        [[maybe_unused]] const ssize_t n = send(kRelayControl, &kRelayAnswer, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
}

// What the reader took (`bytes`), by stall times.
void Count(Relay& r, size_t bytes, Steady::time_point now) {
    if (now - r.tookSince >= kStall) {
        r.tookLast = now - r.tookSince >= 2 * kStall ? r.tookNow / 2 : r.tookNow;
        r.tookNow = 0;
        r.tookSince = now;
    }
    r.tookNow += bytes;
}

// While an end waits, the runner told now and then that the reader takes.
void Took(Relay& r) {
    const Steady::time_point now = Steady::now();
    if ((r.owed.empty() && !Ending(r)) || now - r.toldTook < kTookEvery) return;
    r.toldTook = now;
    [[maybe_unused]] const ssize_t n = send(kRelayControl, &kRelayTook, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
}

// The reader took: a stall is over (its note said as it comes), the next one a note of its own.
void Taken(Relay& r) {
    r.waitingSince = Steady::now();
    r.stalled = false;
    r.openNote[int(DropCause::kNothingRead)] = 0;
    r.nap = kShortestNap;
    Took(r);
}

bool Kept(const Relay& r, const Line& line) {
    return line.kind == Kind::kNote || line.seq == r.newestRunner || std::find(r.owed.begin(), r.owed.end(), line.seq) != r.owed.end();
}

// The line at `at` goes, counted as `cause` by that cause's open note before it, else one in its
// place; a library's line once, whichever pieces go.
void Drop(Relay& r, size_t at, DropCause cause) {
    const bool counted = r.hold[at].line == 0 || r.hold[at].line != r.droppedLine;
    if (r.hold[at].line) r.droppedLine = r.hold[at].line;
    r.held -= Cost(r.hold[at]);
    r.looked = false;
    uint64_t& open = r.openNote[int(cause)];
    // Drops go from the hold's front: the open note, where it is still held, is among the first.
    size_t note = 0;
    while (note < at && r.hold[note].seq != open) ++note;
    if (r.readerGone || !counted || note < at) {
        if (!r.readerGone && counted) ++r.hold[note].count;
        r.hold.erase(r.hold.begin() + std::ptrdiff_t(at));
        return;
    }
    r.hold[at] = Line{{}, r.hold[at].seq, 1, cause, Kind::kNote};
    r.held += Cost(r.hold[at]);
    open = r.hold[at].seq;
}

// What a pipe or a socket holds unread (-1: not known, a terminal); a reader that has taken some since the last look is not stalled.
int Unread(Relay& r) {
    int unread = 0;
    if (r.terminal || ioctl(r.reader, r.socket ? SIOCOUTQ : FIONREAD, &unread) != 0) return -1;
    if (size_t(unread) < r.unread) Taken(r);
    r.unread = size_t(unread);
    return unread;
}

// What the hold cannot keep: past its bound the oldest lines (a stalled reader's, or read on to
// the end's record); at the end, with a reader stalled or the runner leaving, every line before
// the end's line.
void Keep(Relay& r, Steady::time_point now) {
    if (r.readerGone) {
        r.hold.clear();
        r.held = 0;
        r.newestRunner = 0;
    }
    if (r.waiting && now - r.waitingSince >= kStall) r.stalled = true;
    // A stall lasts until the reader takes, whether or not the writer has looked since.
    if (r.stalled) Unread(r);
    const bool leave = !r.owed.empty() && (r.stalled || r.endNow);
    const DropCause cause = leave || Ending(r) || !r.owed.empty() ? DropCause::kEnded : DropCause::kNothingRead;
    // The end's line read, its reader the one that sets the pace (a fast one may just have had
    // nothing to take): what it holds before that line past what the reader takes in a stall time.
    if (!leave && !r.owed.empty() && r.trimmedFor != r.owed.back() && (r.waiting || now - r.waited < kStall)) {
        r.trimmedFor = r.owed.back();
        const size_t keep = kEndHoldBytes + std::max(r.tookLast, r.tookNow);
        size_t before = 0;
        for (const Line& line : r.hold)
            if (line.seq < r.owed.front()) before += Cost(line);
        for (size_t at = 0; at < r.hold.size() && r.hold[at].seq < r.owed.front() && before > keep;) {
            const size_t size = r.hold.size(), cost = Cost(r.hold[at]);
            if (!Kept(r, r.hold[at])) Drop(r, at, DropCause::kEnded);
            before -= std::min(before, cost);
            if (r.hold.size() == size) ++at;
        }
    }
    for (size_t at = 0; at < r.hold.size() && (leave ? r.hold[at].seq < r.owed.front() : r.held > r.longest);) {
        const size_t size = r.hold.size();
        if (!Kept(r, r.hold[at])) Drop(r, at, cause);
        if (r.hold.size() == size) ++at;
        // The end's lines, all that is left, have a stall time of their own to find room.
        else if (leave) r.waitingSince = now;
    }
    Tell(r);
    Answer(r);
}

// A note of `count` more lines dropped as `cause`, at the hold's end.
void Note(Relay& r, DropCause cause, uint64_t count) {
    if (r.readerGone) return;
    if (!r.hold.empty() && r.hold.back().kind == Kind::kNote && r.hold.back().cause == cause) {
        r.hold.back().count += count;
        return;
    }
    r.hold.push_back({{}, ++r.seq, count, cause, Kind::kNote});
    r.held += Cost(r.hold.back());
}

void Push(Relay& r, std::string text, Kind kind) {
    if (r.readerGone) return;
    const bool head = kind == Kind::kLibrary && text.back() != '\n';
    const uint64_t line = kind != Kind::kLibrary ? 0 : r.libraryLine ? r.libraryLine : ++r.libraryLines;
    if (kind == Kind::kLibrary) r.libraryLine = head ? line : 0;
    // The rest of a line a drop took a piece of goes with it.
    if (line != 0 && line == r.droppedLine) return;
    r.hold.push_back({std::move(text), ++r.seq, 0, DropCause::kNothingRead, kind, line});
    r.held += Cost(r.hold.back());
    if (kind == Kind::kRunner) {
        r.runnerLine = true;
        r.newestRunner = r.seq;
    }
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
        partial.append(bytes, size_t((newline ? newline + 1 : end) - bytes));
        if (!newline) break;
        bytes = newline + 1;
        if (kind == Kind::kRunner && r.parked) Push(r, *std::exchange(r.parked, std::nullopt), kind);
        if (kind == Kind::kRunner) r.parked = std::exchange(partial, {});
        else Push(r, std::exchange(partial, {}), kind);
        if (r.library.empty()) LibraryLine(r, "");
    }
}

// Passes `text` over up to its first line end (the rest of a line said already); whether any is left.
bool PassOver(bool& passing, const char*& text, size_t& length) {
    const char* end = passing ? static_cast<const char*>(std::memchr(text, '\n', length)) : nullptr;
    if (passing && !end) return false;
    if (passing) {
        length -= size_t(end + 1 - text);
        text = end + 1;
    }
    passing = false;
    return length > 0;
}

void Library(Relay& r, const char* text, size_t length, Steady::time_point now) {
    if (!PassOver(r.libraryPassing, text, length)) return;
    if (r.library.empty() || std::memchr(text, '\n', length)) r.librarySince = now;
    Take(r, r.library, text, length, Kind::kLibrary);
    if (r.library.size() >= kOutputLibraryLineBytes) LibraryLine(r, "");
}

// A runner's text: a line past the longest is counted once and its rest passed over, as is the rest (`more`) of one a relay ended with.
void Runner(Relay& r, const char* text, size_t length, bool more) {
    r.passing = r.passing || (more && r.runner.empty());
    if (!PassOver(r.passing, text, length)) return;
    Take(r, r.runner, text, length, Kind::kRunner);
    if (r.runner.size() <= r.longest) return;
    r.runner = std::string();
    r.passing = true;
    Note(r, DropCause::kNoRoom, 1);
}

// The runner's end: a library's line left open ended, what is held, then (`last`) the runner's
// newest line (`again`: said again, marked by why: its room dropped it, or a relay before may have
// taken it with it), and the answer.
void End(Relay& r, bool last, const char* again, size_t length) {
    LibraryLine(r, "\n");
    if (!r.runner.empty()) Push(r, std::exchange(r.runner, {}) + "\n", Kind::kRunner);
    // A relay that has read a runner's line has its newest too: it came after, before the end.
    if (length > 1 && (again[0] == kAgainDropped || !r.runnerLine)) Push(r, std::string(again + 1, length - 1), Kind::kRunner);
    const auto newest = std::find_if(r.hold.begin(), r.hold.end(), [&r](const Line& line) { return line.seq == r.newestRunner; });
    if (last && r.newestRunner != 0 && newest != r.hold.end()) {
        std::rotate(newest, newest + 1, r.hold.end());
        r.hold.back().seq = r.newestRunner = ++r.seq;
    }
    r.owed.push_back(r.seq);
    r.ended = std::max(r.ended + 1, r.told);
    Keep(r, Steady::now());
}

// What was read, told apart; what it took (a record cut where `more` may come waits for the next).
size_t Parse(Relay& r, const char* bytes, size_t length, bool more, Steady::time_point now) {
    return SplitRecords(
        r.tag, bytes, length, more, [&r, now](const char* text, size_t n) { Library(r, text, n, now); },
        [&r, now](char kind, const char* text, size_t size) {
            if (kind == kRecordEnd || kind == kRecordEndInSignal) return End(r, kind == kRecordEnd, text, size);
            if (kind == kRecordLibrary) return Library(r, text, size, now);
            if (kind == kRecordText || kind == kRecordMore) return Runner(r, text, size, kind == kRecordMore);
            if (kind != kRecordDropped || size != 8) return;
            // The runner's line begun before it is one of those it counts (one passed over is counted already).
            uint64_t count = 0;
            for (size_t i = 0; i < 8; ++i) count |= uint64_t(uint8_t(text[i])) << (8 * i);
            if (std::exchange(r.passing, false) && count > 0) --count;
            r.runner.clear();
            if (count > 0) Note(r, DropCause::kNoRoom, count);
        });
}

// Whether the relay reads on: its hold not yet a page ahead of its reader (or the reader stalled or
// gone, or the end read to): the pipe's bytes and the room's records alike wait at the reader's pace.
size_t Ahead(const Relay& r) { return r.terminal ? kTerminalAheadBytes : kAheadBytes; }
bool Takes(const Relay& r) { return r.held < Ahead(r) || r.stalled || Ending(r) || r.readerGone; }

// The runner's records in its room whose place has come, told apart in their place as the relay
// takes; with `all`, every one put before `until` (the pipe at its end, or holding nothing then: a
// place counted past what is read, after a relay killed as it read, waits for no byte that will
// not come).
void Placed(Relay& r, bool all, uint64_t until = UINT64_MAX) {
    for (uint64_t head = r.state->head.load(); r.room && head < std::min(until, r.state->tail.load()) && (r.inputOpen ? Takes(r) : true);
         head = r.state->head.load()) {
        const RoomEntry entry = RoomEntryAt(r.room, r.state->size, head);
        if (entry.place > r.parsed && !all) return;
        char record[PIPE_BUF];
        RoomCopy(r.room, r.state->size, head + kRoomHeadBytes, record, entry.length, false);
        Parse(r, record, entry.length, false, Steady::now());
        Tell(r);  // before it leaves the room
        r.state->head.store(head + kRoomHeadBytes + entry.length);
    }
}

// Where the next record in the room goes (none: past every byte).
uint64_t NextPlace(const Relay& r) {
    const uint64_t head = r.state->head.load();
    if (!r.room || head >= r.state->tail.load()) return UINT64_MAX;
    return RoomEntryAt(r.room, r.state->size, head).place;
}

// What a read brought after what the last left (`carried`), told apart with the room's records
// each in its place; what a record cut by the read's end (`more`) leaves waits for the next.
void ParseRead(Relay& r, bool more) {
    std::string& bytes = r.carried;
    size_t at = 0;
    for (;;) {
        Placed(r, false);
        // A record is written whole, so none is cut at a place: what comes before it is told apart whole.
        const uint64_t place = NextPlace(r);
        // One whose place has come that the relay does not take yet: what follows it waits with it.
        if (place <= r.parsed) {
            bytes.erase(0, at);
            return;
        }
        if (place >= r.parsed + (bytes.size() - at)) break;
        const size_t before = size_t(place - r.parsed);
        Parse(r, bytes.data() + at, before, false, Steady::now());
        at += before;
        r.parsed += before;
    }
    const size_t took = Parse(r, bytes.data() + at, bytes.size() - at, more, Steady::now());
    r.parsed += took;
    bytes.erase(0, at + took);
    Placed(r, false);
}

// Whether a pipe or a socket has room for `length` more bytes: no more than half full (`end`: the end's lines may take the rest).
bool Room(Relay& r, size_t length, bool end) {
    // A pipe's room may be changed by another process at any time.
    const int pipe = r.socket ? 0 : fcntl(r.reader, F_GETPIPE_SZ);
    const size_t capacity = pipe > 0 ? size_t(pipe) : r.capacity;
    const int unread = capacity == 0 ? -1 : Unread(r);
    if (unread < 0) return true;
    const bool fits = unread == 0 || size_t(unread) + length <= (end ? capacity - capacity / 8 : capacity / 2);
    // What this write adds is not yet taken: the next look finds it there.
    r.unread = size_t(unread) + (fits ? length : 0);
    if (fits) r.nap = kShortestNap;
    return fits;
}

// One write into the reader (a terminal's waiting, a pipe's at most PIPE_BUF): what went (0: no room), -1 once it refuses.
ssize_t WriteOnce(const Relay& r, const char* text, size_t length) {
    for (;;) {
        const ssize_t n = r.socket ? send(r.reader, text, length, MSG_NOSIGNAL | MSG_DONTWAIT)
                                   : write(r.reader, text, r.terminal ? length : std::min(length, size_t(PIPE_BUF)));
        if (n >= 0 || errno != EINTR) return n >= 0 ? n : errno == EAGAIN ? 0 : -1;
    }
}

// Whether a terminal has room now (or an error the write that follows tells).
bool TerminalRoom(const Relay& r) {
    pollfd p{r.reader, POLLOUT, 0};
    return poll(&p, 1, 0) > 0;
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
        bool last = false;
        const bool fast = std::max(r.fastLast, r.fastNow) >= kFastTerminalBytes && Steady::now() - r.fastSince < 2 * kFastTerminalTime;
        const size_t limit = !r.terminal ? r.writeLimit : fast ? kFastTerminalPiece : kTerminalPiece;
        for (const Line& line : r.hold) {
            char note[128];
            const size_t size = line.kind == Kind::kNote ? DropNote(note, line.cause, line.count) : line.text.size();
            if (lines > 0 && batch.size() + size > limit) break;
            batch.append(line.kind == Kind::kNote ? note : line.text.data(), size);
            last = last || (!r.owed.empty() && line.seq >= r.owed.front());
            ++lines;
        }
        // A pipe or a socket: nothing is taken until it begins to go (a stall or the end may
        // drop it yet); a terminal's write waits, as a plain program's does.
        // A terminal whose runner has gone is written as it takes: nobody waits, and its last lines
        // (a Ctrl+S held) reach it only through a write that waits for it.
        const bool room = r.terminal ? !r.controlOpen || TerminalRoom(r) : Room(r, batch.size(), last), ends = batch.back() == '\n';
        // A pipe takes a write of at most PIPE_BUF whole or not at all: the page says it went
        // before it goes, as the reader it wakes may see to the relay's end before it returns.
        // Any other write may cut the reader's last line from its first byte on.
        const bool whole = room && !r.socket && !r.terminal && batch.size() <= PIPE_BUF;
        r.state->cut.store(whole && ends ? 0 : 1);
        if (whole) Tell(r, lines);
        const ssize_t n = !room ? 0 : r.terminal ? 1 : WriteOnce(r, batch.data(), batch.size());
        if (n == 0) {
            r.state->cut.store(r.cut ? 1 : 0);
            if (!r.waiting) r.waitingSince = Steady::now();
            r.waiting = true;
            r.looked = true;
            r.waited = Steady::now();
            Keep(r, Steady::now());
            const std::chrono::nanoseconds nap = r.nap;
            lock.unlock();
            // No room: looked at again soon (a pipe polls writable with room for a page, and with
            // an error once its reader is gone), less often the longer its reader takes nothing.
            // A terminal is looked at again in a moment: it wakes a poll only once its buffer has drained.
            pollfd p{r.reader, POLLOUT, 0};
            const bool gone = poll(&p, 1, room && !r.terminal ? 50 : 10) > 0 && (p.revents & (POLLERR | POLLHUP));
            if (!gone && !room && !r.terminal && p.revents == POLLOUT) {
                const timespec pause{0, long(nap.count())};
                nanosleep(&pause, nullptr);
            }
            lock.lock();
            // Longer the next time, unless the reader took meanwhile.
            if (!gone && !room && !r.terminal && p.revents == POLLOUT && r.nap == nap) r.nap = std::min(nap * 2, kLongestNap);
            r.readerGone = r.readerGone || gone;
            continue;
        }
        if (n > 0 && !r.terminal) {
            Count(r, size_t(n), Steady::now());
            Took(r);
        }
        batch.erase(0, r.terminal || n < 0 ? 0 : size_t(n));
        r.inWrite = r.hold.front().seq;
        for (size_t i = 0; i < lines; ++i, r.hold.pop_front()) {
            r.held -= Cost(r.hold.front());
            if (r.hold.front().seq == r.newestRunner) r.newestRunner = 0;
        }
        if (r.paced && eventfd_write(r.taken, 1) == 0) r.paced = false;
        // The rest, once it has begun to go, whole, waiting as long as the reader makes it; a
        // terminal's each write taken as a sign that its reader takes.
        for (ssize_t more = n; more >= 0 && !batch.empty();) {
            if (!r.waiting) r.waitingSince = Steady::now();
            r.waiting = more == 0 || r.terminal;
            r.inTerminalWrite = r.terminal;
            lock.unlock();
            more = WriteOnce(r, batch.data(), batch.size());
            pollfd p{r.reader, POLLOUT, 0};
            if (more == 0 && poll(&p, 1, 50) > 0 && (p.revents & (POLLERR | POLLHUP))) more = -1;
            lock.lock();
            r.inTerminalWrite = false;
            if (more > 0) {
                r.waiting = false;
                if (r.terminal) Count(r, size_t(more), Steady::now());
                if (const Steady::time_point now = Steady::now(); now - r.fastSince >= kFastTerminalTime) {
                    r.fastLast = now - r.fastSince >= 2 * kFastTerminalTime ? 0 : r.fastNow;
                    r.fastNow = 0;
                    r.fastSince = now;
                }
                r.fastNow += size_t(more);
                // A terminal's write that waited: its reader sets the pace.
                if (r.terminal && Steady::now() - r.waitingSince > std::chrono::milliseconds(10)) r.waited = Steady::now();
                Taken(r);
                batch.erase(0, size_t(more));
            }
            r.readerGone = r.readerGone || more < 0;
            Keep(r, Steady::now());
        }
        r.cut = !batch.empty() || !ends;
        r.state->cut.store(r.cut ? 1 : 0);
        // Its reader gone: read on and discard, so that no writer fails.
        r.readerGone = r.readerGone || n < 0;
        r.waiting = false;
        r.inWrite = 0;
        Keep(r, Steady::now());
    }
}

}  // namespace

int main() {
    Relay& r = g_relay;
    RelaySetup setup{};
    // Not on a socket (started by hand), recv fails at once.
    if (recv(kRelayControl, &setup, sizeof setup, 0) != ssize_t(sizeof setup)) {
        std::fputs("runner-relay: this program is started by the runner, whose console it writes\n", stderr);
        return 2;
    }
    std::memcpy(r.tag, setup.tag, sizeof r.tag);
    if (setup.longest > 0) r.longest = size_t(setup.longest);
    struct stat shared;
    void* page = fstat(kRelayStatePage, &shared) == 0 && size_t(shared.st_size) >= sizeof(RelayState)
                     ? mmap(nullptr, size_t(shared.st_size), PROT_READ | PROT_WRITE, MAP_SHARED, kRelayStatePage, 0)
                     : MAP_FAILED;
    r.state = page != MAP_FAILED ? static_cast<RelayState*>(page) : new RelayState{};
    if (page != MAP_FAILED && r.state->size > 0 && r.state->size + kRoomAt <= size_t(shared.st_size)) r.room = static_cast<unsigned char*>(page) + kRoomAt;
    r.parsed = r.state->read.load();
    close(kRelayStatePage);
    // A Ctrl+C or a group's SIGTERM or hang-up is the runner's to answer: the relay still writes
    // the runner's end, and a child still writing after it (a browser) neither fails nor dies of
    // SIGPIPE. A Ctrl+Z stops it with its job. What it was started with ignored stays ignored.
    for (const int signal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE}) ::signal(signal, SIG_IGN);
    struct stat reader;
    int room = 0;
    socklen_t size = sizeof room;
    if (fstat(kRelayReader, &reader) == 0) {
        r.socket = S_ISSOCK(reader.st_mode);
        r.terminal = S_ISCHR(reader.st_mode);
        r.capacity = r.socket && getsockopt(kRelayReader, SOL_SOCKET, SO_SNDBUF, &room, &size) == 0 && room > 0 ? size_t(room) : 0;
        // A socket that keeps each send's bounds takes none larger than its room.
        r.writeLimit = !r.socket ? PIPE_BUF : r.capacity > 0 ? std::min(kBatchBytes, r.capacity / 4) : kBatchBytes;
        // A description of its own: a terminal's waits as a plain program's whatever others made the shared one; a pipe's never waits.
        const int own = r.socket ? -1 : open("/proc/self/fd/1", O_WRONLY | O_NOCTTY | O_CLOEXEC | (r.terminal ? 0 : O_NONBLOCK));
        if (own >= 0) r.reader = own;
        // None (no /proc): the shared one, written as a terminal is, waiting.
        r.terminal = r.terminal || (own < 0 && !r.socket);
    }
    r.cut = setup.cut;
    if (setup.replaced) {
        // What the relay before it held is lost: said on a line of its own.
        if (setup.cut) Push(r, "\n", Kind::kLibrary);
        Note(r, DropCause::kRelayGone, 0);
        r.libraryPassing = setup.replaced & kLeftLibraryLine;
    }
    r.taken = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // Its writer first: without one (new threads refused) it cannot run, and says so.
    try {
        std::thread(WriterMain, &r).detach();
    } catch (const std::system_error& refused) {
        const std::string why = kRelayRefusal + std::string("its writer's thread cannot start (") + std::strerror(refused.code().value()) + ")";
        [[maybe_unused]] const ssize_t told = send(kRelayControl, why.data(), why.size(), MSG_NOSIGNAL);
        return 2;
    }
    // A runner gone already (it crashed as it began) still has what the pipe holds written.
    const bool hello = send(kRelayControl, kRelayHello, sizeof kRelayHello - 1, MSG_NOSIGNAL) == ssize_t(sizeof kRelayHello - 1);
    {
        const std::lock_guard<std::mutex> hold(r.lock);  // the writer, started, reads it
        r.controlOpen = hello;
    }
    static char bytes[kRelayReadBytes];
    for (;;) {
        bool take = false, busy = false;
        size_t want = sizeof bytes;
        {
            const std::lock_guard<std::mutex> hold(r.lock);
            const Steady::time_point now = Steady::now();
            // The runner's records whose place has come; every one where the pipe holds nothing more.
            int unread = 0;
            const bool waits = NextPlace(r) != UINT64_MAX;
            const uint64_t put = r.state->tail.load();
            if (waits) Placed(r, r.carried.empty() && r.inputOpen && ioctl(kRelayInput, FIONREAD, &unread) == 0 && unread == 0, put);
            // What a read left behind a record of the room's that waited for the relay to take.
            if (waits && !r.carried.empty() && Takes(r)) ParseRead(r, true);
            Keep(r, now);
            // Its writers gone: ended once the reader has all, or (the runner gone) once a pipe or a
            // socket is stalled and, what is left cut to the end's lines, has had no room for them
            // for the stall time either. A terminal's last lines wait in its write.
            const bool stuck = !r.terminal && r.stalled && !r.controlOpen && r.waiting && r.looked && now - r.waitingSince >= kStall;
            if (!r.inputOpen && (Empty(r) || stuck)) std::_Exit(0);
            take = r.inputOpen && Takes(r);
            // A library's line left open for the stall time goes as it is (a prompt, a progress
            // line); while the relay reads nothing at its reader's pace, its rest may be in the pipe.
            if (!take) r.librarySince = now;
            else if (!r.library.empty() && now - r.librarySince >= kStall) LibraryLine(r, "");
            // At the reader's pace, read in small steps: a writer waiting in the full pipe gets its turn soon.
            if (take && r.held < Ahead(r) && !r.stalled && !Ending(r)) want = std::max<size_t>(PIPE_BUF, Ahead(r) - r.held);
            r.paced = r.inputOpen && !take;
            busy = r.waiting || !r.hold.empty() || !r.library.empty() || waits;
            if (!r.hold.empty()) r.wake.notify_one();
        }
        pollfd p[3] = {{take ? kRelayInput : -1, POLLIN, 0}, {r.controlOpen ? kRelayControl : -1, POLLIN, 0}, {r.taken, POLLIN, 0}};
        if (poll(p, 3, busy ? 10 : -1) < 0 && errno != EINTR) std::_Exit(1);
        eventfd_t told = 0;
        if (p[2].revents & POLLIN) eventfd_read(r.taken, &told);
        if (p[1].revents) {
            char notice = 0;
            const ssize_t n = recv(kRelayControl, &notice, 1, MSG_DONTWAIT);
            const std::lock_guard<std::mutex> hold(r.lock);
            if (n == 1 && notice == kRelayEndComes) ++r.told;
            if (n == 1 && notice == kRelayEndNow) r.endNow = true;
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                // The runner is gone: nobody waits for an end.
                r.controlOpen = false;
                r.told = r.ended;
            }
        }
        if (!(p[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        {
            const std::lock_guard<std::mutex> hold(r.lock);
            r.reading = true;
            Tell(r);  // before the bytes leave the pipe
        }
        // Counted as it reads, for the runner's places: odd while a read is under way.
        r.state->reading.fetch_add(1);
        const ssize_t n = read(kRelayInput, bytes, want);
        if (n > 0) r.state->read.fetch_add(uint64_t(n));
        r.state->reading.fetch_add(1);
        const std::lock_guard<std::mutex> hold(r.lock);
        r.reading = false;
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) {
            // Its end: what no line end followed goes as it is (the runner's ended).
            r.inputOpen = false;
            // A head of a tag that the last read left waiting for its record's rest is a library's.
            ParseRead(r, false);
            Placed(r, true);
            LibraryLine(r, "");
            if (!r.runner.empty()) Push(r, std::exchange(r.runner, {}) + "\n", Kind::kRunner);
            continue;
        }
        const bool full = size_t(n) == want;
        if (r.carried.empty() && NextPlace(r) >= r.parsed + uint64_t(n)) {
            const size_t took = Parse(r, bytes, size_t(n), full, Steady::now());
            r.parsed += took;
            r.carried.assign(bytes + took, bytes + n);
            Placed(r, false);
        } else {
            r.carried.append(bytes, size_t(n));
            ParseRead(r, full);
        }
    }
}

