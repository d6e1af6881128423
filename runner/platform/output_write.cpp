#include "runner/platform/output_write.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/sockios.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <signal.h>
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
#include <mutex>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "runner/platform/output_relay.h"
#include "runner/platform/quit_wake.h"
#include "runner/platform/thread.h"

namespace output_write_cpp {

using Steady = std::chrono::steady_clock;
constexpr auto kStall = std::chrono::milliseconds(kOutputStallMilliseconds);
// The page a pipe holds its bytes in.
constexpr size_t kPipePage = 4096;
// How near a pipe's limit the writer looks at what its reader has not taken.
constexpr size_t kLookAgainBytes = size_t(16) << 10;
// How long the writer, woken by a line, lets the lines of a burst gather before it writes them.
constexpr auto kGather = std::chrono::microseconds(100);
// How long a line that finds the queue full waits for room by default (0: not at all).
constexpr int kRoomWaitMilliseconds = 0;
// What descriptors 1 and 2 are made at the take-over: room for a library's burst while the
// writer thread waits for a CPU.
constexpr int kLibraryPipeBytes = 1 << 20;

size_t g_queueBytes = kOutputQueueBytes;
int g_roomWaitMilliseconds = kRoomWaitMilliseconds;

enum class Way { kSend, kNonBlocking, kPolled };

// Why lines did not go: each said in words of its own.
enum Cause { kNothingRead, kBehind, kQuitting, kEnded, kCrashed, kCauses };

struct Dropped {
    uint64_t lines[kCauses] = {};
    bool Any() const {
        for (const uint64_t n : lines)
            if (n > 0) return true;
        return false;
    }
    void Add(const Dropped& other) {
        for (int i = 0; i < kCauses; ++i) lines[i] += other.lines[i];
    }
};

// The lines a note says did not go, one line for each cause.
std::string NoteText(const Dropped& dropped) {
    std::string text;
    for (int cause = 0; cause < kCauses; ++cause) {
        const uint64_t n = dropped.lines[cause];
        if (n == 0) continue;
        char why[64];
        switch (cause) {
            case kNothingRead: std::snprintf(why, sizeof why, "the reader took no line for a second"); break;
            case kBehind:
                if (g_queueBytes % (size_t(1) << 20) == 0) {
                    std::snprintf(why, sizeof why, "the reader was %zu MiB behind", g_queueBytes >> 20);
                } else {
                    std::snprintf(why, sizeof why, "the reader was %zu KiB behind", g_queueBytes >> 10);
                }
                break;
            case kQuitting: std::snprintf(why, sizeof why, "the reader had no room for them as the game quit"); break;
            case kEnded: std::snprintf(why, sizeof why, "the runner ended before the reader took them"); break;
            default: std::snprintf(why, sizeof why, "the runner crashed before the reader took them"); break;
        }
        char note[128];
        std::snprintf(note, sizeof note, "(%llu line%s dropped here: %s)\n", static_cast<unsigned long long>(n),
                      n == 1 ? "" : "s", why);
        text += note;
    }
    return text;
}

uint64_t NewlinesIn(const char* text, size_t length) {
    uint64_t count = 0;
    for (const char* at = text; (at = static_cast<const char*>(std::memchr(at, '\n', size_t(text + length - at))));
         ++at)
        ++count;
    return count;
}

// Its lines, one without its line end counted too.
uint64_t LinesIn(const char* text, size_t length) { return NewlinesIn(text, length) + (length > 0 && text[length - 1] != '\n' ? 1 : 0); }

// --- the waiting lines of an output ---

constexpr size_t kBlockBytes = (size_t(64) << 10) - 32;
struct Block {
    Block* next = nullptr;
    size_t begin = 0;  // moved by the writer as bytes go
    size_t end = 0;    // moved by the lines added
    char bytes[kBlockBytes];
};

// An output's waiting bytes, in blocks that never move: the writer writes from the first ones
// outside the lock while lines are added behind. Places in it count every byte ever added.
class Waiting {
public:
    Waiting() = default;
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;
    ~Waiting() {
        Clear();
        delete spare_;
    }

    size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }
    uint64_t Taken() const { return taken_; }
    uint64_t Added() const { return taken_ + size_; }
    // Its lines, one without its line end counted too.
    uint64_t Lines() const { return newlines_ + (size_ > 0 && !endsLine_ ? 1 : 0); }
    // Where its last line begins (ended or not).
    uint64_t LastLine() const { return endsLine_ ? lastLine_ : lineStart_; }

    // Adds `length` bytes holding `newlines` line ends; false (nothing added) when no memory is
    // left for them.
    bool Add(const char* text, size_t length, uint64_t newlines) {
        if (length == 0) return true;
        const size_t room = tail_ ? kBlockBytes - tail_->end : 0;
        Block* more = nullptr;
        Block** link = &more;
        for (size_t got = room; got < length; got += kBlockBytes) {
            Block* block = spare_ ? std::exchange(spare_, nullptr) : new (std::nothrow) Block;
            if (!block) {
                while (more) delete std::exchange(more, more->next);
                return false;
            }
            block->next = nullptr;
            block->begin = block->end = 0;
            *link = block;
            link = &block->next;
        }
        const uint64_t base = Added();
        if (newlines > 0) {
            const char* last = static_cast<const char*>(memrchr(text, '\n', length));
            const char* before = newlines > 1 ? static_cast<const char*>(memrchr(text, '\n', size_t(last - text))) : nullptr;
            lastLine_ = before ? base + uint64_t(before - text) + 1 : lineStart_;
            lineStart_ = base + uint64_t(last - text) + 1;
        }
        if (!tail_) head_ = tail_ = std::exchange(more, more->next);
        tail_->next = more;
        size_t at = 0;
        while (at < length) {
            if (tail_->end == kBlockBytes) tail_ = tail_->next;
            const size_t piece = std::min(length - at, kBlockBytes - tail_->end);
            std::memcpy(tail_->bytes + tail_->end, text + at, piece);
            tail_->end += piece;
            at += piece;
        }
        size_ += length;
        newlines_ += newlines;
        endsLine_ = text[length - 1] == '\n';
        return true;
    }

    // A block made ready for the first line, so that a line queued on a frame takes no allocation.
    void Prepare() {
        if (!tail_ && !spare_) spare_ = new (std::nothrow) Block;
    }

    // Its first bytes, at most `most`, as at most `count` pieces; the pieces made.
    int Front(iovec* pieces, int count, size_t most) const {
        int made = 0;
        for (const Block* block = head_; block && made < count && most > 0; block = block->next) {
            const size_t piece = std::min(block->end - block->begin, most);
            if (piece == 0) break;
            pieces[made++] = {const_cast<char*>(block->bytes + block->begin), piece};
            most -= piece;
        }
        return made;
    }

    // Takes its first `n` bytes, holding `newlines` line ends, away.
    void Take(size_t n, uint64_t newlines) {
        size_ -= n;
        taken_ += n;
        newlines_ -= newlines;
        while (n > 0) {
            const size_t piece = std::min(n, head_->end - head_->begin);
            head_->begin += piece;
            n -= piece;
            if (head_->begin == head_->end) Pop();
        }
        if (size_ == 0) endsLine_ = true;
    }

    // Empties it; the lines it held.
    uint64_t Clear() {
        const uint64_t lines = Lines();
        taken_ += size_;
        size_ = 0;
        while (head_) Pop();
        newlines_ = 0;
        endsLine_ = true;
        lineStart_ = lastLine_ = taken_;
        return lines;
    }

    // Whether its first byte is a line end.
    bool StartsWithLineEnd() const { return size_ > 0 && head_->bytes[head_->begin] == '\n'; }

    // The bytes from `from` (a place in it) to its end.
    std::string From(uint64_t from) const {
        std::string bytes;
        uint64_t at = taken_;
        for (const Block* block = head_; block; block = block->next) {
            const size_t size = block->end - block->begin;
            if (at + size > from) {
                const size_t skip = from > at ? size_t(from - at) : 0;
                bytes.append(block->bytes + block->begin + skip, size - skip);
            }
            at += size;
        }
        return bytes;
    }

private:
    // The first block goes (kept as the spare when none is, so that the steady line a frame takes
    // no allocation); the last is kept, emptied, for the next line.
    void Pop() {
        Block* block = head_;
        if (block == tail_) {
            if (size_ > 0) return;
            head_ = tail_ = nullptr;
        } else {
            head_ = block->next;
        }
        if (!spare_) {
            spare_ = block;
        } else {
            delete block;
        }
    }

    Block* head_ = nullptr;
    Block* tail_ = nullptr;
    Block* spare_ = nullptr;
    size_t size_ = 0;
    uint64_t taken_ = 0;
    uint64_t newlines_ = 0;
    bool endsLine_ = true;
    uint64_t lineStart_ = 0;  // where the line after the last line end begins
    uint64_t lastLine_ = 0;   // where the last ended line begins
};

// Lines dropped before the waiting byte `at`, said there.
struct Note {
    uint64_t at;
    Dropped dropped;
};

// A run of the writer's own bytes due: the lines a note among them counts, and the runner's lines
// among them (the end's last line), so that what does not go is counted still.
struct Said {
    size_t bytes;
    Dropped dropped;
    uint64_t lines;
};

// One output a reader may stall: a pipe, a FIFO, a socket or a terminal, known by its inode so
// that the runner's output and errors into one pipe share it.
struct Output {
    dev_t device = 0;
    ino_t inode = 0;
    bool used = false;
    // A device that is no terminal: no reader holds it, it is written as a file is.
    bool plain = false;
    // A description of this process's own, opened without waiting (-1: none yet). Tried again at
    // the next write while the FIFO has no reader; given up where there is no /proc to open it by.
    int own = -1;
    bool ownRefused = false;
    bool stalled = false;
    // A write on the caller was cut partway: the next one that goes ends its line first.
    bool cut = false;
    // What did not go and is not told yet.
    Dropped dropped;
    // The rest of one of the writer's own lines (a count) that a write took only part of: it goes
    // first, on the caller once the writer has ended, and is never counted again.
    std::string owed;
    uint64_t lastUse = 0;
    // Its reader is gone: every line from now on fails.
    bool failed = false;

    // The runner's own output or errors (what descriptor 1 or 2 is): its lines wait in `waiting`
    // for the writer thread, which writes them at the reader's pace through `writer`, so that no
    // frame waits on them.
    bool queued = false;
    Waiting waiting;
    std::vector<Note> notes;
    // The writer's own lines, due before the waiting ones: the end of a line it cut, the notes,
    // at the end the last line (what each holds in `said`). Never dropped.
    std::string pending;
    std::vector<Said> said;
    // The newest line (or text of lines) that found no room in `waiting` (`newestLines` of them):
    // it keeps its place after the count of those before it, so that the end's line is never
    // the one dropped.
    std::string newest;
    uint64_t newestLines = 0;
    // The writer writes from `waiting` outside the lock.
    bool busy = false;
    int writer = -1;
    Way writerWay = Way::kSend;
    // The last byte the writer wrote ended no line; `partLine`: it was one of `waiting`'s, whose
    // line's rest waits there, and `lineEndOwed`: that rest was dropped, the reader is owed a
    // line end.
    bool midLine = false;
    bool partLine = false;
    bool lineEndOwed = false;
    // When its reader last took bytes, or its first waiting line came (the stall time counts
    // from then).
    Steady::time_point since;
    // A pipe's or a socket's bytes not yet read, which the writer keeps below `limit` (0: not
    // known), so that the end's lines always find room; looked at again after `recheckMs`.
    size_t limit = 0;
    size_t capacity = 0;  // all it holds: the end's lines take the room kept for them
    bool socket = false;
    // How many bytes of whole lines past the first a write may hold (the first always goes): what
    // its reader was seen to take at its pace (Paced). A socket's send holds as many as fit until
    // its reader first stalls, one line from then until it is seen to take all sent quickly again.
    size_t batch = SIZE_MAX;
    size_t lastWrite = 0;
    Steady::time_point lastWriteAt;
    size_t backlog = 0;
    // What the writer put in a pipe's last page (0: the next write takes a page of its own). A
    // pipe holds pages, and a write that does not fit the last page's room starts a new one,
    // that page left part empty (a page's pipe full at 820 bytes): the writer fills the last page
    // first with the whole lines that fit it, so that a pipe holds what its pages hold, and bytes
    // below the limit leave pages free.
    bool pipe = false;
    size_t pageFill = 0;
    int recheckMs = 1;
    // A line that found no room waited for it in vain: until half the room is free, none waits.
    bool behind = false;
    int roomWaiters = 0;

    // The standard streams it is the original of (bit 1: descriptor 1, bit 2: 2), each one's
    // original kept, and the pipe they were made whose bytes are its lines.
    int streams = 0;
    int originals[3] = {-1, -1, -1};
    int library = -1;
    bool libraryReady = false;  // it polled readable: a library wrote
    int libraryWrite = -1;
    // A terminal's relay (StartRelay), whose pipe is `writer`.
    OutputRelay relay;
    dev_t libraryDevice = 0;
    ino_t libraryInode = 0;
    std::string libraryLine;
};

// Empties `o`'s waiting lines; the lines dropped. A line the reader has all of but its end is
// whole once the writer ends it, and so is not counted.
uint64_t ClearWaiting(Output& o) {
    const bool wholeButItsEnd = o.partLine && o.waiting.StartsWithLineEnd();
    return o.waiting.Clear() - (wholeButItsEnd ? 1 : 0);
}

// The writer's own bytes, due next.
void Say(Output& o, const std::string& text, const Dropped& dropped = {}, uint64_t lines = 0) {
    if (text.empty()) return;
    o.pending += text;
    o.said.push_back({text.size(), dropped, lines});
}
void SayNote(Output& o, const Dropped& dropped) { Say(o, NoteText(dropped), dropped); }

// The first `n` of them went.
void Went(Output& o, size_t n) {
    o.pending.erase(0, n);
    while (n > 0) {
        Said& first = o.said.front();
        const size_t part = std::min(n, first.bytes);
        first.bytes -= part;
        n -= part;
        if (first.bytes == 0) o.said.erase(o.said.begin());
    }
}

// What waits (the writer's own bytes and the notes to come too) no longer goes: counted, the
// runner's lines as `cause`. The rest of one of the writer's own lines under way is owed instead:
// a count said in part and then again would be counted twice.
Dropped Unsaid(Output& o, Cause cause) {
    if (o.midLine && !o.partLine && !o.lineEndOwed && !o.said.empty()) {
        o.owed += o.pending.substr(0, o.said.front().bytes);
        Went(o, o.said.front().bytes);
    }
    Dropped dropped = o.dropped;
    dropped.lines[cause] += std::exchange(o.newestLines, 0);
    o.newest.clear();
    for (const Said& said : o.said) {
        dropped.Add(said.dropped);
        dropped.lines[cause] += said.lines;
    }
    for (const Note& note : o.notes) dropped.Add(note.dropped);
    dropped.lines[cause] += ClearWaiting(o);
    o.pending.clear();
    o.said.clear();
    o.notes.clear();
    o.dropped = {};
    return dropped;
}

// What ends the line the reader got last, where it ended none: the rest owed of the writer's own
// line, else a line end.
std::string LineEnd(const Output& o) {
    if (!o.owed.empty()) return o.owed;
    return o.midLine || o.cut ? "\n" : "";
}

// The rule of the end's room: the newest line always has its place. A line that finds no room
// (the waiting lines at their bound, or its reader stalled) takes the place of the newest one
// that found none before it (that one counted as `cause`), and goes, after the count of those
// before it, once there is room: so the end's last line is never the one dropped. A text past
// the bound itself is counted at once.
bool Hold(Output& o, const char* text, size_t length, uint64_t lines, Cause cause) {
    if (length > g_queueBytes) {
        o.dropped.lines[cause] += lines;
        return false;
    }
    o.dropped.lines[cause] += o.newestLines;
    o.newest.assign(text, length);
    o.newestLines = lines;
    return true;
}

// Adds a text to the waiting lines, the count of what was dropped before it said in its place.
bool AddWaiting(Output& o, const char* text, size_t length, uint64_t newlines) {
    if (o.waiting.Empty() && o.pending.empty()) o.since = Steady::now();
    const bool noted = o.dropped.Any();
    if (noted) o.notes.push_back({o.waiting.Added(), o.dropped});
    if (!o.waiting.Add(text, length, newlines)) {
        if (noted) o.notes.pop_back();
        return false;
    }
    o.dropped = {};
    return true;
}

// The newest line that found no room goes to the waiting lines once they have room for it.
void Settle(Output& o) {
    if (o.newest.empty() || o.stalled || o.waiting.Size() + o.newest.size() > g_queueBytes) return;
    if (!AddWaiting(o, o.newest.data(), o.newest.size(), NewlinesIn(o.newest.data(), o.newest.size()))) return;
    o.newest.clear();
    o.newestLines = 0;
}

constexpr int kOutputs = 8;

std::mutex& Lock() {
    static auto* mutex = new std::mutex();  // never destroyed: late lines may still come
    return *mutex;
}
std::condition_variable& RoomMade() {
    static auto* made = new std::condition_variable();
    return *made;
}
// Made at the first line (code that runs before main may already write one) and never destroyed:
// the writer thread and late lines may use them to the process's end.
Output* Outputs() {
    static auto* outputs = new Output[kOutputs];
    return outputs;
}
uint64_t g_uses = 0;

// What descriptors 1 and 2 were found to be at their first line: a regular file or a device that
// no reader holds is written straight away, with no look at it (one write a line, as stdio's
// flush of a line costs); anything else is looked at every line, since it may have been replaced,
// unless the runner took it over (then its output is known).
enum StreamKind { kUnknown = 0, kPlain = 1, kReader = 2, kTaken = 3 };
constinit std::atomic<int> g_streamKind[3] = {kUnknown, kUnknown, kUnknown};
constinit std::atomic<int> g_streamOutput[3] = {-1, -1, -1};
// For the signal handler: the original of each taken stream, the descriptor its line end goes
// through, whether the last byte written there ended no line, and a terminal's relay pipe.
constinit std::atomic<int> g_streamOriginal[3] = {-1, -1, -1};
constinit std::atomic<int> g_streamWriter[3] = {-1, -1, -1};
constinit std::atomic<bool> g_streamMidLine[3] = {false, false, false};
constinit std::atomic<int> g_streamRelay[3] = {-1, -1, -1};

int IndexOf(const Output& o) { return int(&o - Outputs()); }

// What descriptor `fd` (1 or 2) was found to be, forgotten; its record's too, with `record`.
void ForgetStream(int fd, bool record) {
    g_streamOutput[fd].store(-1);
    g_streamWriter[fd].store(-1);
    g_streamMidLine[fd].store(false);
    g_streamRelay[fd].store(-1);
    if (!record) return;
    g_streamKind[fd].store(kUnknown);
    g_streamOriginal[fd].store(-1);
}
void ForgetStreams() {
    for (const int fd : {1, 2}) ForgetStream(fd, true);
}

// Every output's state is reset here alone: its descriptors closed, it forgotten whole (a record
// reused, the tests' Output_Forget, a forked child's, which starts from nothing).
void Close(Output& o) {
    for (const int fd : {1, 2})
        if (g_streamOutput[fd].load() == IndexOf(o)) ForgetStream(fd, false);
    if (o.writer >= 0 && o.writer != o.own) close(o.writer);
    for (const int fd : {o.own, o.originals[1], o.originals[2], o.library, o.libraryWrite})
        if (fd >= 0) close(fd);
    OutputRelay_Forget(&o.relay);
    std::destroy_at(&o);
    std::construct_at(&o);
}

// The thread that writes the queued outputs. Started at the first queued line; given at most
// kOutputStallMilliseconds at the process's end (Output_Finish).
struct Writer {
    Thread thread;
    bool started = false;
    bool refused = false;   // it could not be started: lines are written as before, on the caller
    bool finished = false;  // the process's end has been: lines are written on the caller
    bool idle = false;      // it waits with nothing to write: a new line wakes it
    bool stopping = false;
    bool reordered = false;  // the end's lines took the place of older ones
    bool crashing = false;   // a crash's handler waits: the room kept is the handler's line's
    bool writing = false;    // it wrote in its last turn, and polled nothing since
    Steady::time_point reorderAt;
    Steady::time_point deadline;
    int wake = -1;
    int done = -1;  // written once it has finished for a crash
};
constinit Writer g_writer;
// Set by a crash's handler, which takes no lock: the writer finishes what waits, then writes
// nothing more. `g_gate`: 1 while the writer is in a write, 2 once the handler has stopped it.
constinit std::atomic<bool> g_crash{false};
constinit std::atomic<bool> g_silenced{false};
constinit std::atomic<int> g_gate{0};
constinit std::atomic<pid_t> g_writerThread{0};
constinit std::atomic<int> g_wakeSignal{-1};
constinit std::atomic<int> g_doneSignal{-1};

// What the signal handler needs of the output `o` is for descriptors 1 and 2.
void MarkMidLine(const Output& o, bool midLine) {
    for (const int fd : {1, 2})
        if (g_streamOutput[fd].load(std::memory_order_relaxed) == IndexOf(o)) g_streamMidLine[fd].store(midLine, std::memory_order_relaxed);
}
void MarkStream(const Output& o, int fd) {
    g_streamOutput[fd].store(IndexOf(o));
    // A line end in a signal handler goes through a description that does not wait.
    g_streamWriter[fd].store(o.own >= 0 ? o.own : o.writer);
    g_streamRelay[fd].store(o.relay.pid > 0 ? o.writer : -1);
}

// The output's record, made at its first write (what it is looked at once: every later write
// costs one look at the descriptor and the write).
Output& Find(int fd, const struct stat& info) {
    Output* oldest = nullptr;
    Output* spare = nullptr;  // the writer holds one output at a time: another is always free
    for (Output& o : std::span(Outputs(), kOutputs)) {
        if (o.used && o.device == info.st_dev && o.inode == info.st_ino) {
            o.lastUse = ++g_uses;
            return o;
        }
        if (o.busy || o.streams != 0) continue;
        if (!spare) spare = &o;
        // An output whose lines still wait, or whose stalled reader the writer watches, keeps its
        // record.
        if (!o.waiting.Empty() || !o.pending.empty() || !o.newest.empty() || (o.queued && o.stalled)) continue;
        if (!oldest || (oldest->used && (!o.used || o.lastUse < oldest->lastUse))) oldest = &o;
    }
    if (!oldest) oldest = spare;
    Close(*oldest);
    oldest->used = true;
    oldest->device = info.st_dev;
    oldest->inode = info.st_ino;
    oldest->lastUse = ++g_uses;
    oldest->plain = S_ISCHR(info.st_mode) && !isatty(fd);
    return *oldest;
}

// The output whose taken-over standard streams are the pipe `info` names ("/dev/stderr" opened
// once they are), if any.
Output* TakenPipe(const struct stat& info) {
    if (!S_ISFIFO(info.st_mode)) return nullptr;
    for (Output& o : std::span(Outputs(), kOutputs))
        if (o.library >= 0 && o.libraryDevice == info.st_dev && o.libraryInode == info.st_ino) return &o;
    return nullptr;
}

// A pipe's or a terminal's description of this process's own, in which waiting is off without
// being turned off for whoever shares `fd` (a shell's terminal, a parent's pipe).
// `waits`: one that waits (a terminal's, for its relay); -1 where none can be opened.
int OpenOwnDescription(const Output& o, int fd, bool waits) {
    char path[32];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    const int own = open(path, O_WRONLY | (waits ? 0 : O_NONBLOCK) | O_NOCTTY | O_CLOEXEC);
    if (own < 0) return -1;
    struct stat same;
    if (fstat(own, &same) != 0 || same.st_dev != o.device || same.st_ino != o.inode) {
        close(own);
        errno = EXDEV;
        return -1;
    }
    return own;
}
void OpenOwn(Output& o, int fd) {
    o.own = OpenOwnDescription(o, fd, false);
    // A FIFO with no reader (ENXIO) may get one; a system without /proc never gives one.
    if (o.own < 0) o.ownRefused = errno != ENXIO;
}

// --- a terminal's relay (output_relay) ---

// Gives `o`, the terminal at `fd`, its relay: the writer thread writes the relay's pipe (without
// waiting) from now on. False where none can be made (no process or pipe to spare): the terminal
// is then written without waiting, as one not taken over is.
bool StartRelay(Output& o, int fd) {
    // A description of the relay's own that waits, whatever another process makes the shared one.
    int terminal = OpenOwnDescription(o, fd, true);
    if (terminal < 0) terminal = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    int pipe = -1;
    const bool started = terminal >= 0 && OutputRelay_Start(&o.relay, terminal, &pipe);
    if (terminal >= 0) close(terminal);
    if (!started) return false;
    o.writer = pipe;
    o.writerWay = Way::kNonBlocking;
    return true;
}

// The relay's pipe closed (what it holds is all there is), the relay is given until `bound` to
// write it and end.
void EndRelay(Output& o, Steady::time_point bound) {
    if (o.relay.pid <= 0) return;
    if (o.writer >= 0) close(o.writer);
    o.writer = -1;
    OutputRelay_WaitForEnd(&o.relay, int(std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(bound - Steady::now()).count())));
}

// One write of `pieces` as `way` allows, never waiting: what went, -1 with errno set. A pipe with
// no description of its own (kPolled) is written only when it polls writable: a write of no more
// than PIPE_BUF bytes then goes whole without waiting.
ssize_t WriteOnce(int fd, Way way, iovec* pieces, int count) {
    if (way == Way::kSend) {
        msghdr message{};
        message.msg_iov = pieces;
        message.msg_iovlen = size_t(count);
        return sendmsg(fd, &message, MSG_DONTWAIT | MSG_NOSIGNAL);
    }
    if (way == Way::kPolled) {
        pollfd p{fd, POLLOUT, 0};
        const int ready = poll(&p, 1, 0);
        if (ready == 0) errno = EAGAIN;
        if (ready <= 0) return -1;
        if (!(p.revents & POLLOUT)) return write(fd, pieces[0].iov_base, 1);  // an error: the write says which
    }
    return writev(fd, pieces, count);
}

// Writes what it can of `text` within the stall time (no wait at all when `wait` is false), as
// `way` allows; the bytes that went, in *done. False when the write failed.
bool WriteWithin(int fd, Way way, const char* text, size_t length, bool wait, bool* stalled, size_t* done) {
    *done = 0;
    auto deadline = Steady::now() + kStall;
    while (*done < length) {
        const size_t left = length - *done;
        iovec piece{const_cast<char*>(text + *done), way == Way::kPolled ? std::min<size_t>(left, PIPE_BUF) : left};
        const ssize_t n = WriteOnce(fd, way, &piece, 1);
        if (n > 0) {
            *done += size_t(n);
            deadline = Steady::now() + kStall;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return false;
        if (!wait || QuitWake_Raised()) return true;
        const int64_t left_ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now()).count();
        if (left_ms <= 0) {
            *stalled = true;
            return true;
        }
        pollfd p[2] = {{fd, POLLOUT, 0}, {QuitWake_Descriptor(), POLLIN, 0}};
        const int ready = poll(p, p[1].fd >= 0 ? 2 : 1, int(left_ms));
        if (ready < 0 && errno != EINTR) return false;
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

// What was cut or dropped before a line written on the caller, said first in the same write.
std::string Before(const Output& o) { return LineEnd(o) + NoteText(o.dropped); }

// --- the writer thread ---

// Wakes the writer thread if it waits with nothing to write.
void Wake() {
    if (!g_writer.idle || g_writer.wake < 0) return;
    g_writer.idle = false;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(g_writer.wake, &one, sizeof one);
}

// A text of whole lines (or of a line's part) added to `o`'s waiting lines, or held as the
// newest where it finds no room (Hold): while its reader is stalled, and once kOutputQueueBytes
// wait (after a wait for room of at most g_roomWaitMilliseconds, not on the writer thread,
// `mayWait` false, once).
OutputWritten Enqueue(Output& o, const char* text, size_t length, std::unique_lock<std::mutex>& lock, bool mayWait) {
    if (o.failed) return OutputWritten::kFailed;
    if (length == 0) return OutputWritten::kWhole;
    const uint64_t newlines = NewlinesIn(text, length);
    const uint64_t lines = newlines + (text[length - 1] != '\n' ? 1 : 0);
    if (o.stalled) return Hold(o, text, length, lines, kNothingRead) ? OutputWritten::kWhole : OutputWritten::kDropped;
    Settle(o);
    const auto fits = [&] { return o.newest.empty() && o.waiting.Size() + length <= g_queueBytes; };
    if (!fits() && mayWait && !o.behind && g_roomWaitMilliseconds > 0 && !g_writer.stopping && !QuitWake_Raised()) {
        const auto until = Steady::now() + std::chrono::milliseconds(g_roomWaitMilliseconds);
        ++o.roomWaiters;
        Wake();
        while (!fits() && !o.stalled && !o.failed && RoomMade().wait_until(lock, until) != std::cv_status::timeout) {
            Settle(o);
        }
        --o.roomWaiters;
        if (o.failed) return OutputWritten::kFailed;
        if (o.stalled) return Enqueue(o, text, length, lock, false);
        o.behind = !fits();
    }
    if (!fits() || !AddWaiting(o, text, length, newlines))
        return Hold(o, text, length, lines, kBehind) ? OutputWritten::kWhole : OutputWritten::kDropped;
    return OutputWritten::kWhole;
}

// What a library wrote into the standard streams `o` is the original of, as its lines: those
// ended go to its waiting lines, the rest waits for its end (at most kOutputLibraryLineBytes).
void TakeLibraryLines(Output& o, std::unique_lock<std::mutex>& lock) {
    static char bytes[64 << 10];  // used under the lock alone
    for (;;) {
        const ssize_t n = read(o.library, bytes, sizeof bytes);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        const char* text = bytes;
        size_t length = size_t(n);
        const char* end = static_cast<const char*>(memrchr(text, '\n', length));
        if (end) {
            const size_t ended = size_t(end - text) + 1;
            if (!o.libraryLine.empty()) {
                o.libraryLine.append(text, ended);
                Enqueue(o, o.libraryLine.data(), o.libraryLine.size(), lock, false);
                o.libraryLine.clear();
            } else {
                Enqueue(o, text, ended, lock, false);
            }
            text += ended;
            length -= ended;
        }
        o.libraryLine.append(text, length);
        if (o.libraryLine.size() >= kOutputLibraryLineBytes) {
            Enqueue(o, o.libraryLine.data(), o.libraryLine.size(), lock, false);
            o.libraryLine.clear();
        }
    }
}

// The rule of the paced send: once its reader has stalled, a socket's send holds one line (a
// socket frees a send's room only once its reader has read all of it, so that a slow reader is
// seen to take each), and a send of `bytes` its reader took all of, and soon, lets the next hold
// twice as many.
void Paced(Output& o, size_t bytes) {
    if (o.batch == SIZE_MAX) return;
    o.batch = std::max(o.batch, std::min(bytes, SIZE_MAX / 4) * 2);
}

// The bytes the reader has not taken yet; false where the output cannot tell.
bool Backlog(const Output& o, size_t* backlog) {
    int n = 0;
    if (ioctl(o.writer, o.socket ? SIOCOUTQ : FIONREAD, &n) != 0 || n < 0) return false;
    *backlog = size_t(n);
    return true;
}

// How much the writer may write to `o` now: what keeps its backlog below its limit (a reader's
// bytes taken since the last look are its progress).
size_t Room(Output& o, Steady::time_point now, bool look = true) {
    if (o.limit == 0) return SIZE_MAX;
    // The room kept is the end's: its lines take it once they are all that waits.
    const bool endsLines = g_writer.stopping && !g_writer.crashing &&
                           (g_writer.reordered || o.waiting.LastLine() <= o.waiting.Taken());
    const size_t limit = endsLines ? o.capacity : o.limit;
    // A pipe holds no more than it held at the last look and what went since: looked at again
    // only near the limit. (A socket's own size of each send is not known: looked at each time.)
    if (!look && !o.socket && o.backlog + kLookAgainBytes < limit) return limit - o.backlog;
    size_t backlog = 0;
    if (!Backlog(o, &backlog)) {
        o.limit = 0;
        return SIZE_MAX;
    }
    if (backlog == 0) o.pageFill = 0;  // emptied: the next write takes a page of its own
    // A socket's reader took all it was sent, and soon: a send may hold twice as many lines (its
    // last send, near the limit, may have been cut short by the room).
    if (o.socket && backlog == 0 && o.batch != SIZE_MAX && now - o.lastWriteAt < kStall / 4) Paced(o, std::max(o.batch, o.lastWrite));
    if (backlog < o.backlog) {
        o.since = now;
        o.recheckMs = 1;
    }
    o.backlog = backlog;
    if (backlog >= limit) return 0;
    // A socket holds more than the bytes sent (its buffers' own size): half of it, so that the
    // room left is room indeed.
    return o.socket ? (limit - backlog) / 2 : limit - backlog;
}

// What the writer waits for between its turns.
struct Watch {
    pollfd polls[2 * kOutputs + 1];
    nfds_t count = 0;
    Steady::time_point at = Steady::time_point::max();
    void Fd(int fd, short events) { polls[count++] = {fd, events, 0}; }
    void Until(Steady::time_point t) { at = std::min(at, t); }
    // Whether `fd` polled with one of `events`.
    bool Polled(int fd, short events) const {
        for (nfds_t i = 0; i < count; ++i)
            if (polls[i].fd == fd && (polls[i].revents & (events | POLLHUP | POLLERR))) return true;
        return false;
    }
};

// The reader took nothing for the stall time: what waits is dropped, and so is what comes until
// it takes again (but the newest line).
void Stall(Output& o) {
    for (const Note& note : o.notes) o.dropped.Add(note.dropped);
    o.notes.clear();
    // The newest line keeps its place (Hold): the last that waits, where it is not under way.
    if (o.newest.empty() && o.waiting.LastLine() > o.waiting.Taken()) {
        o.newest = o.waiting.From(o.waiting.LastLine());
        o.newestLines = 1;
        o.dropped.lines[kNothingRead] += ClearWaiting(o) - 1;
    }
    o.dropped.lines[kNothingRead] += ClearWaiting(o);
    if (o.partLine) o.lineEndOwed = true;
    o.partLine = false;
    o.stalled = true;
    o.batch = 0;
    o.behind = false;
    RoomMade().notify_all();
}

void WatchStall(Output& o, Steady::time_point now, Watch& watch) {
    if (now - o.since >= kStall) {
        Stall(o);
        return;
    }
    watch.Until(o.since + kStall);
}

// Whether a stalled reader takes again: its backlog went down, or (where it cannot tell) it
// takes a write.
bool TakesAgain(Output& o, Steady::time_point now, Watch& watch) {
    if (o.limit > 0) {
        const size_t before = o.backlog;
        Room(o, now);
        if (o.limit > 0) {
            if (o.backlog < before) return true;
            watch.Until(now + std::chrono::milliseconds(o.recheckMs));
            o.recheckMs = std::min(o.recheckMs * 2, 100);
            return false;
        }
    }
    pollfd p{o.writer, POLLOUT, 0};
    if (poll(&p, 1, 0) > 0) return true;
    watch.Fd(o.writer, POLLOUT);
    return false;
}

// The notes whose place has come, due now; and the count of lines dropped after the last that
// waited, once nothing waits.
void TellDue(Output& o) {
    Settle(o);
    size_t due = 0;
    while (due < o.notes.size() && o.notes[due].at <= o.waiting.Taken()) SayNote(o, o.notes[due++].dropped);
    o.notes.erase(o.notes.begin(), o.notes.begin() + ptrdiff_t(due));
    if (o.waiting.Empty() && o.notes.empty() && o.dropped.Any()) {
        SayNote(o, o.dropped);
        o.dropped = {};
    }
}

// At the end, the count of what waited and the last line take the place of what waits before
// them, a line under way cut short.
void MakeWayForTheLast(Output& o) {
    if (o.stalled) return;  // the newest goes after the count once it takes again
    std::string line = std::move(o.newest);
    uint64_t lines = std::exchange(o.newestLines, 0);
    o.newest.clear();
    uint64_t kept = 0;  // the last waiting line, taken out of those counted
    if (line.empty()) {
        const uint64_t last = o.waiting.LastLine();
        if (o.waiting.Empty() || last <= o.waiting.Taken()) return;  // only the last line waits, or it is under way
        line = o.waiting.From(last);
        lines = kept = 1;
    }
    for (const Note& note : o.notes) o.dropped.Add(note.dropped);
    o.notes.clear();
    o.dropped.lines[kEnded] += ClearWaiting(o) - kept;
    if (o.partLine) Say(o, "\n");
    o.partLine = false;
    SayNote(o, o.dropped);
    o.dropped = {};
    Say(o, line, {}, lines);
}

// What the last page of the pipe `o` still takes (SIZE_MAX: the next write takes pages of its own,
// the reader having taken all).
size_t PageRoom(Output& o) {
    size_t backlog = 0;
    if (o.pageFill > 0 && Backlog(o, &backlog) && backlog == 0) o.pageFill = 0;
    return o.pageFill > 0 ? kPipePage - o.pageFill : SIZE_MAX;
}

// The pieces cut to `most` bytes; how many are left.
int UpTo(iovec* pieces, int count, size_t most) {
    for (int i = 0; i < count; ++i) {
        if (pieces[i].iov_len >= most) {
            pieces[i].iov_len = most;
            return i + 1;
        }
        most -= pieces[i].iov_len;
    }
    return count;
}

// Where the pieces' last line end within their first `most` bytes is (the bytes up to it; 0:
// none), and in *first where their first is (all of them: none).
size_t LinesWithin(const iovec* pieces, int count, size_t most, size_t* first) {
    size_t at = 0, last = 0;
    *first = 0;
    for (int i = 0; i < count; ++i) {
        const char* bytes = static_cast<const char*>(pieces[i].iov_base);
        const size_t length = pieces[i].iov_len;
        if (*first == 0)
            if (const void* end = std::memchr(bytes, '\n', length)) *first = at + size_t(static_cast<const char*>(end) - bytes) + 1;
        if (at < most)
            if (const void* end = memrchr(bytes, '\n', std::min(length, most - at))) last = at + size_t(static_cast<const char*>(end) - bytes) + 1;
        at += length;
    }
    if (*first == 0) *first = at;
    return last;
}

// The rule of the whole line: a write holds whole lines, so that where readers are shared (two
// runners into one pipe, or one terminal through their relays) no line reaches them in parts
// with another's between. A write holds as many as fit: into a pipe, what fits the last page's
// room (or, where the next line does not, PIPE_BUF, which a pipe keeps whole against any other
// writer: a longer write that finds fewer pages free than its bytes, as another writer's lines
// can leave them, is cut anywhere); into a socket, what the paced send allows (Paced), no more
// than a quarter of the room left. Where the first line alone is longer, it goes alone, and the
// rest of what a write took only part of (a pipe's line past PIPE_BUF, a full socket) goes first
// in the next, before any other line of the writer's: a line longer than PIPE_BUF is the one a
// pipe another process writes into may get in parts (a pipe keeps no longer write whole). A
// pipe's line that fits PIPE_BUF but not the `room` its reader left waits for more room, so that
// no other writer's line comes between its parts. How many pieces are left (0: none goes yet).
int WholeLines(Output& o, iovec* pieces, int count, size_t room) {
    size_t first = 0;
    size_t n = 0;
    if (o.pipe) {
        // A relay's pipe has no other writer: a write holds as many whole lines as the room.
        const bool shared = o.relay.pid <= 0;
        const size_t page = shared ? PageRoom(o) : SIZE_MAX;
        if (page != SIZE_MAX) n = LinesWithin(pieces, count, std::min(page, room), &first);
        if (n == 0) n = LinesWithin(pieces, count, shared ? std::min<size_t>(PIPE_BUF, room) : room, &first);
        if (n == 0 && first > room && first <= PIPE_BUF) return 0;
        // A line past PIPE_BUF goes in the parts the pipe's pages take, its first the last page's room.
        if (n == 0 && page != SIZE_MAX) first = std::min(first, page);
    } else {
        n = LinesWithin(pieces, count, std::min(o.socket ? std::min(o.batch, room / 4) : o.batch, room), &first);
    }
    return UpTo(pieces, count, n > 0 ? n : std::min(first, room));
}

// Writes pieces of `o` (the writer's alone while `busy`), never waiting: as many bytes as went,
// -1 with errno set.
ssize_t WritePieces(const Output& o, iovec* pieces, int count) {
    if (g_silenced.load()) return 0;
    int idle = 0;
    if (!g_gate.compare_exchange_strong(idle, 1)) return 0;
    const ssize_t n = WriteOnce(o.writer, o.writerWay, pieces, count);
    const int error = errno;
    g_gate.store(0);
    errno = error;
    return n;
}

// One turn of the writer at `o`: what is due goes as far as its reader takes it now. True when
// bytes went (another turn may send more).
bool Turn(Output& o, std::unique_lock<std::mutex>& lock, Steady::time_point now, Watch& watch) {
    if (!o.used || !o.queued || o.failed) return false;
    if (o.library >= 0) {
        if (o.libraryReady || g_writer.stopping || g_writer.writing) TakeLibraryLines(o, lock);
        o.libraryReady = false;
        watch.Fd(o.library, POLLIN);
    }
    if (o.stalled) {
        // At the end the reader is tried once more, in the room kept for the end's lines.
        if (!g_writer.stopping && !TakesAgain(o, now, watch)) return false;
        o.stalled = false;
        o.since = now;
        if (o.lineEndOwed) Say(o, "\n");
        o.lineEndOwed = false;
        SayNote(o, o.dropped);
        o.dropped = {};
    }
    TellDue(o);
    if (o.pending.empty() && o.waiting.Empty()) return false;
    // Its reader has what leaves room for the end's lines, or no room for the next line whole:
    // looked at again soon.
    const auto waitForRoom = [&] {
        watch.Until(now + std::chrono::milliseconds(o.recheckMs));
        o.recheckMs = std::min(o.recheckMs * 2, 64);
        WatchStall(o, now, watch);
        return false;
    };
    size_t room = Room(o, now, false);
    if (room == 0) return waitForRoom();
    if (o.writerWay == Way::kPolled) room = std::min<size_t>(room, PIPE_BUF);
    // Past the room by as much as a line a pipe keeps whole: whether the next line fits is seen.
    size_t most = std::min(room, SIZE_MAX - PIPE_BUF) + PIPE_BUF;
    iovec pieces[16];
    int count = 0;
    size_t fromPending = 0;
    if (!o.pending.empty()) {
        fromPending = std::min(o.pending.size(), most);
        pieces[count++] = {o.pending.data(), fromPending};
        most -= fromPending;
    }
    // The waiting bytes up to the next note's place, which is said first.
    if (!o.notes.empty()) most = std::min<uint64_t>(most, o.notes.front().at - o.waiting.Taken());
    const int queuedFrom = count;
    count += o.waiting.Front(pieces + count, int(std::size(pieces)) - count, most);
    if (count == 0) return false;
    count = WholeLines(o, pieces, count, room);
    if (count == 0) return waitForRoom();
    o.busy = true;
    lock.unlock();
    const ssize_t n = WritePieces(o, pieces, count);
    const int error = errno;
    const Steady::time_point after = Steady::now();
    // What went (the pieces stay the writer's until taken): its line ends and its last byte.
    const size_t wrote = n > 0 ? size_t(n) : 0;
    const size_t pendingWrote = std::min(wrote, fromPending);
    const size_t queueWrote = wrote - pendingWrote;
    uint64_t newlines = 0;
    char lastByte = pendingWrote > 0 ? static_cast<const char*>(pieces[0].iov_base)[pendingWrote - 1] : '\n';
    size_t counted = 0;
    for (int i = queuedFrom; i < count && counted < queueWrote; ++i) {
        const size_t piece = std::min(queueWrote - counted, pieces[i].iov_len);
        newlines += NewlinesIn(static_cast<const char*>(pieces[i].iov_base), piece);
        lastByte = static_cast<const char*>(pieces[i].iov_base)[piece - 1];
        counted += piece;
    }
    lock.lock();
    o.busy = false;
    if (wrote > 0) {
        Went(o, pendingWrote);
        if (queueWrote > 0) o.waiting.Take(queueWrote, newlines);
        o.midLine = lastByte != '\n';
        o.partLine = o.midLine && queueWrote > 0;
        MarkMidLine(o, o.midLine);
        o.since = after;
        o.backlog += wrote;
        o.lastWrite = wrote;
        o.lastWriteAt = after;
        // A write merges into the last page where it fits it, else takes pages of its own.
        if (o.pipe) o.pageFill = (o.pageFill + wrote <= kPipePage ? o.pageFill + wrote : wrote) % kPipePage;
        Settle(o);
        o.recheckMs = 1;
        if (o.behind && o.waiting.Size() <= g_queueBytes / 2) o.behind = false;
        if (o.roomWaiters > 0) RoomMade().notify_all();
        return true;
    }
    if (n < 0 && (error == EINTR)) return true;
    if (n < 0 && error != EAGAIN && error != EWOULDBLOCK) {
        // Its reader is gone: what waits goes nowhere.
        o.failed = true;
        Unsaid(o, kEnded);
        RoomMade().notify_all();
        return false;
    }
    if (n == 0 && g_silenced.load()) return false;
    watch.Fd(o.writer, POLLOUT);
    WatchStall(o, now, watch);
    return false;
}

// Whether anything waits for a reader that may still take it.
bool Left() {
    for (const Output& o : std::span(Outputs(), kOutputs))
        if (o.used && o.queued && !o.failed && (!o.pending.empty() || !o.waiting.Empty() || !o.newest.empty())) return true;
    return false;
}

// At the end's or a crash's bound: a line left cut is ended and what did not go is counted (as
// `cause`), in one write into the room kept. What that write does not take is owed: said first by
// the next line written on the caller.
void SayWhatIsLeft(Cause cause) {
    for (Output& o : std::span(Outputs(), kOutputs)) {
        if (!o.used || !o.queued || o.failed) continue;
        const Dropped dropped = Unsaid(o, cause);
        const std::string said = LineEnd(o) + NoteText(dropped);
        if (said.empty()) continue;
        iovec piece{const_cast<char*>(said.data()), said.size()};
        const ssize_t n = WritePieces(o, &piece, 1);
        if (n <= 0) {
            o.dropped = dropped;
            continue;
        }
        o.owed = said.substr(size_t(n));
        o.midLine = said[size_t(n) - 1] != '\n';
        o.partLine = o.lineEndOwed = false;
        MarkMidLine(o, o.midLine);
    }
}

[[noreturn]] void Park() {
    for (;;) poll(nullptr, 0, -1);
}

int WriterMain(Thread*) {
    g_writerThread.store(gettid());
    // A terminal's relay gone (its terminal hung up) fails the writes into its pipe with EPIPE:
    // the signal it also raises never ends a process that has not set it aside yet.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    std::unique_lock<std::mutex> lock(Lock());
    for (;;) {
        if (g_crash.load() && !g_writer.stopping) {
            // A crash: what waits goes in order as far as the reader takes it within the bound.
            g_writer.stopping = true;
            g_writer.reordered = true;
            g_writer.crashing = true;
            g_writer.deadline = Steady::now() + kStall;
        }
        const Steady::time_point now = Steady::now();
        if (g_writer.stopping && !g_writer.reordered && now >= g_writer.reorderAt) {
            g_writer.reordered = true;
            for (Output& o : std::span(Outputs(), kOutputs))
                if (o.used && o.queued && !o.failed) MakeWayForTheLast(o);
        }
        Watch watch;
        bool again = false;
        for (Output& o : std::span(Outputs(), kOutputs)) again = Turn(o, lock, now, watch) || again;
        g_writer.writing = again;
        if (g_silenced.load()) break;
        if (g_writer.stopping && (!Left() || now >= g_writer.deadline)) break;
        if (again) continue;
        if (g_writer.stopping) {
            watch.Until(g_writer.deadline);
            if (!g_writer.reordered) watch.Until(g_writer.reorderAt);
        }
        int timeout = -1;
        if (watch.at != Steady::time_point::max()) {
            const auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(watch.at - Steady::now()).count();
            timeout = int(std::max<int64_t>(rest, 0) + 1);
        }
        // Waits for a reader to take more, a library's bytes, a line to an output that had none,
        // or the time to look again.
        g_writer.idle = true;
        watch.Fd(g_writer.wake, POLLIN);
        const bool stopping = g_writer.stopping;
        lock.unlock();
        const int ready = poll(watch.polls, watch.count, timeout);
        uint64_t count = 0;
        // Woken by a line alone: the rest of its burst comes meanwhile, each without a wake.
        if (ready == 1 && read(g_writer.wake, &count, sizeof count) > 0 && !stopping) {
            const timespec gather{0, std::chrono::duration_cast<std::chrono::nanoseconds>(kGather).count()};
            nanosleep(&gather, nullptr);
        } else {
            [[maybe_unused]] const ssize_t drained = read(g_writer.wake, &count, sizeof count);
        }
        lock.lock();
        g_writer.idle = false;
        for (Output& o : std::span(Outputs(), kOutputs))
            if (o.library >= 0 && watch.Polled(o.library, POLLIN)) o.libraryReady = true;
    }
    if (!g_silenced.load()) SayWhatIsLeft(g_writer.crashing ? kCrashed : kEnded);
    if (g_crash.load()) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t said = write(g_writer.done, &one, sizeof one);
        lock.unlock();
        Park();
    }
    return 0;
}

void BeforeFork() { Lock().lock(); }
void AfterForkInParent() { Lock().unlock(); }
// The child has no writer thread: its own lines start one of their own, into the standard
// streams it was given; the parent's waiting lines are the parent's to write.
void AfterForkInChild() {
    for (Output& o : std::span(Outputs(), kOutputs)) {
        for (const int fd : {1, 2})
            // The child's 1 and 2 are the originals again, inherited by what it starts as before.
            if ((o.streams & (1 << fd)) && o.originals[fd] >= 0) dup2(o.originals[fd], fd);
        Close(o);
    }
    // The wake is the parent's too: the child's writer makes one of its own.
    for (int* fd : {&g_writer.wake, &g_writer.done}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
    g_wakeSignal.store(-1);
    g_doneSignal.store(-1);
    g_writerThread.store(0);
    g_writer.thread.started = false;
    g_writer.started = false;
    g_writer.refused = false;
    g_writer.finished = false;
    g_writer.idle = false;
    g_writer.stopping = false;
    ForgetStreams();
    Lock().unlock();
}

void FinishAtExit() { Output_Finish(); }

// Starts the writer thread at the first line that waits for it; false when it cannot be (its
// lines are then written on the caller, as before).
bool StartWriter() {
    if (g_writer.started) return true;
    if (g_writer.refused || g_writer.finished) return false;
    if (g_writer.wake < 0) g_writer.wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (g_writer.done < 0) g_writer.done = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    g_writer.reordered = false;
    // The quit signals stay the main thread's (Thread_Start blocks them in the new one).
    if (g_writer.wake < 0 || g_writer.done < 0 ||
        !Thread_Start(&g_writer.thread, WriterMain, nullptr, "output writer", kThreadPriorityNormal)) {
        g_writer.refused = true;
        return false;
    }
    g_wakeSignal.store(g_writer.wake);
    g_doneSignal.store(g_writer.done);
    g_writer.started = true;
    static bool registered = false;
    if (!registered) {
        registered = true;
        pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild);
        std::atexit(FinishAtExit);
    }
    return true;
}

// Makes `o` an output whose lines wait for the writer thread: a descriptor of its own that never
// waits (the same description for a socket, whose sends say so each time). False when it cannot
// be (a FIFO with no reader: the write says what is wrong).
bool MakeQueued(Output& o, int fd, const struct stat& info) {
    if (o.queued) return true;
    if (g_writer.stopping || !StartWriter()) return false;
    const bool socket = S_ISSOCK(info.st_mode);
    // A terminal's relay (StartRelay) has made the writer its pipe.
    if (o.relay.pid <= 0) {
        if (!socket && o.own < 0 && !o.ownRefused) OpenOwn(o, fd);
        if (!socket && o.own >= 0) {
            o.writer = o.own;
            o.writerWay = Way::kNonBlocking;
        } else if (socket || o.ownRefused) {
            if (o.writer < 0) o.writer = fcntl(fd, F_DUPFD_CLOEXEC, 3);
            o.writerWay = socket ? Way::kSend : Way::kPolled;
        }
    }
    o.queued = o.writer >= 0;
    if (!o.queued) return false;
    o.socket = socket;
    o.pipe = S_ISFIFO(info.st_mode) || o.relay.pid > 0;
    o.limit = 0;
    size_t backlog = 0;
    if (o.pipe) {
        // A free page always: besides the pages of the bytes below the limit, the first one the
        // reader took part of, the last one part filled, and one that another writer's bytes or
        // a pipe that emptied unseen left part filled.
        const int capacity = fcntl(o.writer, F_GETPIPE_SZ);
        o.capacity = size_t(capacity);
        if (capacity >= int(8 * kPipePage)) o.limit = size_t(capacity) - 4 * kPipePage;
    } else if (socket) {
        int room = 0;
        socklen_t size = sizeof room;
        if (getsockopt(o.writer, SOL_SOCKET, SO_SNDBUF, &room, &size) == 0 && room >= 8192) o.limit = size_t(room) / 2;
        o.capacity = size_t(room);
    }
    if (o.limit > 0 && !Backlog(o, &backlog)) o.limit = 0;
    o.backlog = backlog;
    // The first block is made now: a line queued on a frame takes no allocation.
    o.waiting.Prepare();
    return true;
}

OutputWritten Queue(Output& o, const char* text, size_t length, std::unique_lock<std::mutex>& lock) {
    if (o.library >= 0) TakeLibraryLines(o, lock);  // what a library wrote before this line goes first
    const OutputWritten written = Enqueue(o, text, length, lock, true);
    Wake();
    return written;
}

// Descriptor `fd` (1 or 2) is its original again, its pipe's last bytes written after what waited.
void GiveBack(Output& o, int fd) {
    if (!(o.streams & (1 << fd))) return;
    // A standard stream again, inherited by what the runner starts from now on.
    dup2(o.originals[fd], fd);
    close(o.originals[fd]);
    o.originals[fd] = -1;
    o.streams &= ~(1 << fd);
    ForgetStream(fd, true);
    if (o.streams != 0) return;
    if (o.library >= 0) {
        char bytes[4096];
        for (ssize_t n; (n = read(o.library, bytes, sizeof bytes)) > 0;) o.libraryLine.append(bytes, size_t(n));
        if (!o.libraryLine.empty() && !o.failed) {
            size_t done = 0;
            bool stalled = false;
            const int target = o.own >= 0 ? o.own : o.writer;
            WriteWithin(target, o.own >= 0 ? Way::kNonBlocking : o.writerWay, o.libraryLine.data(), o.libraryLine.size(),
                        false, &stalled, &done);
        }
        o.libraryLine.clear();
        close(o.library);
    }
    if (o.libraryWrite >= 0) close(o.libraryWrite);
    o.library = o.libraryWrite = -1;
}

}  // namespace output_write_cpp

using namespace output_write_cpp;

OutputWritten Output_Write(int fd, const char* text, size_t length) {
    const bool stream = fd == STDOUT_FILENO || fd == STDERR_FILENO;
    if (stream) {
        const int kind = g_streamKind[fd].load(std::memory_order_relaxed);
        if (kind == kPlain) return WritePlain(fd, text, length);
        if (kind == kTaken) {
            std::unique_lock<std::mutex> lock(Lock());
            const int index = g_streamOutput[fd].load(std::memory_order_relaxed);
            if (index >= 0 && Outputs()[index].queued) return Queue(Outputs()[index], text, length, lock);
        }
    }
    struct stat info;
    if (fstat(fd, &info) != 0) return OutputWritten::kFailed;
    const bool socket = S_ISSOCK(info.st_mode);
    if (!socket && !S_ISFIFO(info.st_mode) && !S_ISCHR(info.st_mode)) {
        if (stream) g_streamKind[fd].store(kPlain, std::memory_order_relaxed);
        return WritePlain(fd, text, length);
    }

    std::unique_lock<std::mutex> lock(Lock());
    // A descriptor of the pipe the standard streams were made ("/dev/stderr" opened): their lines.
    if (Output* taken = TakenPipe(info); taken && taken->queued) return Queue(*taken, text, length, lock);
    Output& o = Find(fd, info);
    if (stream) g_streamKind[fd].store(o.plain ? kPlain : kReader, std::memory_order_relaxed);
    if (o.plain) return WritePlain(fd, text, length);
    // The runner's own output and errors (or a file that is one of them, "/dev/stderr") wait for
    // the writer thread: no frame waits on their reader.
    if ((stream || o.queued) && MakeQueued(o, fd, info)) {
        if (stream) MarkStream(o, fd);
        return Queue(o, text, length, lock);
    }
    // A terminal whose relay still writes the lines before the end (a reader that holds it with
    // Ctrl+S) would get this line before them: it is counted, and the next once the relay is done
    // goes after the count.
    if (OutputRelay_Runs(&o.relay)) {
        o.dropped.lines[kEnded] += LinesIn(text, length);
        return OutputWritten::kDropped;
    }
    int target = fd;
    Way way = Way::kSend;
    if (!socket) {
        if (o.own < 0 && !o.ownRefused) OpenOwn(o, fd);
        way = o.own >= 0 ? Way::kNonBlocking : Way::kPolled;  // no /proc, or no reader: the write tells
        if (o.own >= 0) target = o.own;
    }
    std::string before = Before(o);
    const bool wait = !o.stalled;
    size_t done = 0;
    bool ok = true;
    if (!before.empty()) {
        before.append(text, length);
        ok = WriteWithin(target, way, before.data(), before.size(), wait, &o.stalled, &done);
        // Nothing of it went: as it was. Part of it: the note or the line is cut.
        if (done > 0) {
            o.dropped = {};
            o.owed.clear();
            o.cut = done < before.size();
        }
        done = done > before.size() - length ? done - (before.size() - length) : 0;
    } else {
        ok = WriteWithin(target, way, text, length, wait, &o.stalled, &done);
        if (done > 0 && done < length) o.cut = true;
    }
    MarkMidLine(o, o.cut);
    if (!ok) return OutputWritten::kFailed;
    if (done == length) {
        o.stalled = false;
        return OutputWritten::kWhole;
    }
    // Given no wait at a quit, or taking nothing for the stall time (now or before).
    const Cause cause = wait && !o.stalled && QuitWake_Raised() ? kQuitting : kNothingRead;
    o.dropped.lines[cause] += LinesIn(text, length);
    return OutputWritten::kDropped;
}

void Output_TakeStandardStreams() {
    std::unique_lock<std::mutex> lock(Lock());
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        if (g_streamKind[fd].load() == kTaken) continue;
        struct stat info;
        if (fstat(fd, &info) != 0) continue;
        if (!S_ISSOCK(info.st_mode) && !S_ISFIFO(info.st_mode) && !(S_ISCHR(info.st_mode) && isatty(fd))) continue;
        Output& o = Find(fd, info);
        if (o.plain) continue;
        if (S_ISCHR(info.st_mode) && !o.queued && o.relay.pid <= 0) StartRelay(o, fd);
        if (!MakeQueued(o, fd, info)) {
            EndRelay(o, Steady::now());
            continue;
        }
        if (o.originals[fd] < 0) o.originals[fd] = fcntl(fd, F_DUPFD_CLOEXEC, 3);
        if (o.originals[fd] < 0) continue;
        if (o.library < 0) {
            int ends[2];
            if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) continue;
            fcntl(ends[1], F_SETPIPE_SZ, kLibraryPipeBytes);  // a smaller pipe where refused
            struct stat pipe;
            fstat(ends[0], &pipe);
            o.library = ends[0];
            o.libraryWrite = ends[1];
            o.libraryDevice = pipe.st_dev;
            o.libraryInode = pipe.st_ino;
        }
        // Inherited as a standard stream is by what a library starts; the programs the runner
        // starts get the original.
        if (dup2(o.libraryWrite, fd) != fd) continue;
        o.streams |= 1 << fd;
        MarkStream(o, fd);
        g_streamOriginal[fd].store(o.originals[fd]);
        g_streamKind[fd].store(kTaken);
    }
    // The pipes' writing ends are descriptors 1 and 2 alone: once they are given back, the pipe
    // has no writer left.
    for (Output& o : std::span(Outputs(), kOutputs)) {
        if (o.libraryWrite >= 0 && o.streams != 0) close(o.libraryWrite);
        if (o.streams != 0) o.libraryWrite = -1;
    }
    Wake();
}

int Output_StandardStream(int fd) {
    if (fd != STDOUT_FILENO && fd != STDERR_FILENO) return fd;
    const int original = g_streamOriginal[fd].load();
    return original >= 0 ? original : fd;
}

int Output_ReportStream(int fd) {
    if (fd != STDOUT_FILENO && fd != STDERR_FILENO) return fd;
    const int relay = g_streamRelay[fd].load();
    return relay >= 0 ? relay : Output_StandardStream(fd);
}

bool Output_CarriesConsole(const char* path) {
    struct stat info;
    if (stat(path, &info) != 0) return false;
    std::lock_guard<std::mutex> lock(Lock());
    return TakenPipe(info) != nullptr;
}

void Output_Finish() {
    std::unique_lock<std::mutex> lock(Lock());
    g_writer.finished = true;
    const Steady::time_point now = Steady::now();
    if (g_writer.started && !g_writer.stopping) {
        g_writer.stopping = true;
        g_writer.reordered = false;
        g_writer.reorderAt = now + kStall / 2;
        g_writer.deadline = now + kStall;
        g_writer.idle = true;
        Wake();
        RoomMade().notify_all();
        lock.unlock();
        Thread_Wait(&g_writer.thread);
        lock.lock();
        g_writer.started = false;
        g_writer.stopping = false;
        g_writerThread.store(0);
    }
    // Lines from now on are written on the caller, into the originals.
    // What did not go within the end's bound is said at the first of them that goes.
    for (Output& o : std::span(Outputs(), kOutputs)) {
        if (!o.used) continue;
        if (o.queued) o.dropped = Unsaid(o, kEnded);
        o.queued = false;
        o.stalled = false;
        if (o.midLine || o.lineEndOwed) o.cut = true;
        o.midLine = o.partLine = o.lineEndOwed = false;
        MarkMidLine(o, !LineEnd(o).empty());
        for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) GiveBack(o, fd);
        // The relay writes the rest within the end's bound, so that the shell's prompt comes after
        // it.
        EndRelay(o, now + kStall);
    }
}

void Output_FinishInSignal() {
    // Only atomics and system calls that are safe in a signal handler from here.
    const int wake = g_wakeSignal.load();
    const int done = g_doneSignal.load();
    const pid_t writer = g_writerThread.load();
    if (wake >= 0 && done >= 0 && writer != 0 && writer != gettid() && !g_crash.exchange(true)) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t woken = write(wake, &one, sizeof one);
        timespec start{};
        clock_gettime(CLOCK_MONOTONIC, &start);
        const int64_t bound = kOutputStallMilliseconds + 250;
        for (;;) {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            const int64_t spent = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
            pollfd p{done, POLLIN, 0};
            if (spent >= bound || poll(&p, 1, int(bound - spent)) > 0) break;
        }
    }
    // The writer writes nothing more: a write it is in ends first.
    g_silenced.store(true);
    for (int tries = 0; tries < 200; ++tries) {
        int idle = 0;
        if (g_gate.compare_exchange_strong(idle, 2) || idle == 2) break;
        const timespec pause{0, 1000000};
        nanosleep(&pause, nullptr);
    }
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        if (!g_streamMidLine[fd].exchange(false)) continue;
        const int target = g_streamWriter[fd].load();
        pollfd p{target, POLLOUT, 0};
        if (target >= 0 && poll(&p, 1, kOutputStallMilliseconds) > 0) {
            [[maybe_unused]] const ssize_t ended = write(target, "\n", 1);
        }
        if (fd == STDOUT_FILENO && g_streamWriter[STDERR_FILENO].load() == target) g_streamMidLine[STDERR_FILENO].store(false);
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
    for (Output& o : std::span(Outputs(), kOutputs)) Close(o);
    ForgetStreams();
    g_writer.finished = false;
    g_queueBytes = kOutputQueueBytes;
    g_roomWaitMilliseconds = kRoomWaitMilliseconds;
}

void Output_SetQueueForTest(size_t bytes, int roomWaitMilliseconds) {
    std::lock_guard<std::mutex> lock(Lock());
    g_queueBytes = bytes;
    g_roomWaitMilliseconds = roomWaitMilliseconds;
}
