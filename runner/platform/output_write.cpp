#include "runner/platform/output_write.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <span>
#include <string>

#include "runner/platform/quit_wake.h"
#include "runner/platform/thread.h"

namespace output_write_cpp {

enum class Way { kSend, kNonBlocking, kPolled };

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
    // A write was cut partway: the next one that goes ends its line first.
    bool cut = false;
    uint64_t dropped = 0;
    uint64_t lastUse = 0;
    // The runner's own output or errors (what descriptor 1 or 2 is): its lines wait in `waiting`
    // for the writer thread, which writes them at the reader's pace through `own`, so that no
    // frame waits on them. What does not fit is dropped and counted.
    bool queued = false;
    std::string waiting;
    // Taken from `waiting` by the writer thread, which alone touches it (outside the lock while
    // `busy`).
    std::string held;
    bool busy = false;
    // The writer's descriptor (`own`, or a duplicate of the output's) and how it writes there.
    int writer = -1;
    Way writerWay = Way::kSend;
    // The last byte the writer wrote ended no line.
    bool midLine = false;
    // When its reader last took bytes, or its first waiting line came (the stall time counts from
    // then).
    std::chrono::steady_clock::time_point since;
    // Its reader is gone: every line from now on fails.
    bool failed = false;
};

constexpr int kOutputs = 8;

std::mutex& Lock() {
    static auto* mutex = new std::mutex();  // never destroyed: late lines may still come
    return *mutex;
}
// Made at the first line (code that runs before main may already write one) and never destroyed:
// the writer thread and late lines may use them to the process's end.
Output* Outputs() {
    static auto* outputs = new Output[kOutputs];
    return outputs;
}
uint64_t g_uses = 0;

void Close(Output& o) {
    if (o.writer >= 0 && o.writer != o.own) close(o.writer);
    if (o.own >= 0) close(o.own);
    o = Output{};
}

// What descriptors 1 and 2 were found to be at their first line: a regular file or a device that
// no reader holds is written straight away, with no look at it (one write a line, as stdio's
// flush of a line costs); anything else is looked at every line, since it may have been replaced.
enum StreamKind { kUnknown = 0, kPlain = 1, kReader = 2 };
constinit std::atomic<int> g_streamKind[3] = {kUnknown, kUnknown, kUnknown};

// The thread that writes the queued outputs. Started at the first queued line; given at most
// kOutputStallMilliseconds at the process's end (Output_Finish).
struct Writer {
    Thread thread;
    bool started = false;
    bool refused = false;   // it could not be started: lines are written as before, on the caller
    bool finished = false;  // the process's end has been: lines are written on the caller
    bool idle = false;      // it waits with nothing to write: a new line wakes it
    bool stopping = false;
    std::chrono::steady_clock::time_point deadline;
    int wake = -1;
};
constinit Writer g_writer;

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
        if (o.busy) continue;
        if (!spare) spare = &o;
        // An output whose lines still wait, or whose stalled reader the writer watches, keeps its
        // record.
        if (!o.waiting.empty() || !o.held.empty() || (o.queued && o.stalled)) continue;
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

// A pipe's or a terminal's description of this process's own, in which waiting is off without
// being turned off for whoever shares `fd` (a shell's terminal, a parent's pipe).
void OpenOwn(Output& o, int fd) {
    char path[32];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    const int own = open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // A FIFO with no reader (ENXIO) may get one; a system without /proc never gives one.
    if (own < 0) {
        o.ownRefused = errno != ENXIO;
        return;
    }
    struct stat same;
    if (fstat(own, &same) != 0 || same.st_dev != o.device || same.st_ino != o.inode) {
        close(own);
        o.ownRefused = true;
        return;
    }
    o.own = own;
}

// Writes what it can of `text` within the stall time (no wait at all when `wait` is false), as
// `way` allows; the bytes that went, in *done. False when the write failed.
bool WriteWithin(int fd, Way way, const char* text, size_t length, bool wait, bool* stalled, size_t* done) {
    *done = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kOutputStallMilliseconds);
    while (*done < length) {
        const size_t left = length - *done;
        ssize_t n = -1;
        if (way == Way::kPolled) {
            // A write of no more than PIPE_BUF bytes into a pipe that polls writable goes whole.
            pollfd p{fd, POLLOUT, 0};
            const int ready = poll(&p, 1, 0);
            if (ready > 0 && (p.revents & POLLOUT)) n = write(fd, text + *done, left < PIPE_BUF ? left : PIPE_BUF);
            else if (ready > 0) n = write(fd, text + *done, 1);  // an error: the write says which
            else errno = ready < 0 ? errno : EAGAIN;
        } else if (way == Way::kSend) {
            n = send(fd, text + *done, left, MSG_DONTWAIT | MSG_NOSIGNAL);
        } else {
            n = write(fd, text + *done, left);
        }
        if (n > 0) {
            *done += size_t(n);
            deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kOutputStallMilliseconds);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return false;
        if (!wait || QuitWake_Raised()) return true;
        const int64_t left_ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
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

// What was cut or dropped before a line, said first in the same write.
std::string Before(const Output& o) {
    std::string before;
    if (o.cut) before += '\n';
    if (o.dropped > 0) {
        char note[96];
        std::snprintf(note, sizeof note, "(%llu line%s dropped here: nothing read them)\n",
                      static_cast<unsigned long long>(o.dropped), o.dropped == 1 ? "" : "s");
        before += note;
    }
    return before;
}

// --- the writer thread ---

// The lines in `bytes` (one cut short counts).
uint64_t LinesIn(const std::string& bytes) {
    uint64_t lines = 0;
    for (const char c : bytes) lines += c == '\n';
    return lines + (!bytes.empty() && bytes.back() != '\n');
}

// Drops what waits in `o` (its reader stalled, or the end's bound passed), counted: the next
// line that goes says how many, after ending one cut short.
void DropWaiting(Output& o) {
    const uint64_t lines = LinesIn(o.held) + LinesIn(o.waiting);
    if (lines == 0) return;
    o.dropped += lines;
    o.cut = o.cut || (o.midLine && !o.held.empty());
    o.held.clear();
    o.waiting.clear();
}

int WriterMain(Thread*) {
    using Clock = std::chrono::steady_clock;
    const auto stall = std::chrono::milliseconds(kOutputStallMilliseconds);
    std::unique_lock<std::mutex> lock(Lock());
    for (;;) {
        pollfd polls[kOutputs + 1];
        nfds_t watched = 0;
        bool left = false;
        auto wakeAt = Clock::time_point::max();
        for (Output& o : std::span(Outputs(), kOutputs)) {
            if (!o.used || !o.queued || o.failed) continue;
            if (o.stalled) {
                // Its lines are dropped until its reader takes again.
                polls[watched++] = {o.writer, POLLOUT, 0};
                continue;
            }
            if (o.held.empty()) o.held.swap(o.waiting);
            if (o.held.empty()) continue;
            o.busy = true;
            const int fd = o.writer;
            const Way way = o.writerWay;
            lock.unlock();
            bool stalled = false;
            size_t done = 0;
            const bool ok = WriteWithin(fd, way, o.held.data(), o.held.size(), false, &stalled, &done);
            lock.lock();
            o.busy = false;
            const auto now = Clock::now();
            if (done > 0) {
                o.midLine = o.held[done - 1] != '\n';
                o.since = now;
            }
            o.held.erase(0, done);
            if (!ok) {
                // Its reader is gone: what waits goes nowhere.
                o.failed = true;
                o.held.clear();
                o.waiting.clear();
                continue;
            }
            if (o.held.empty()) {
                left = left || !o.waiting.empty();
                continue;
            }
            // A reader that took nothing for the stall time: what waits is dropped, and so is
            // what comes until it takes again.
            if (now - o.since >= stall) {
                DropWaiting(o);
                o.stalled = true;
            } else {
                wakeAt = std::min(wakeAt, o.since + stall);
                left = true;
            }
            polls[watched++] = {fd, POLLOUT, 0};
        }
        if (g_writer.stopping && (!left || Clock::now() >= g_writer.deadline)) break;
        // All that was taken went: more may have come meanwhile.
        if (left && watched == 0) continue;
        if (g_writer.stopping) wakeAt = std::min(wakeAt, g_writer.deadline);
        int timeout = -1;
        if (wakeAt != Clock::time_point::max()) {
            const auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(wakeAt - Clock::now()).count();
            timeout = int(std::max<int64_t>(rest, 0) + 1);
        }
        // Waits for a reader to take more (those with bytes left or stalled), or for a line to an
        // output that had none, or for the stall time or the end.
        g_writer.idle = true;
        polls[watched] = {g_writer.wake, POLLIN, 0};
        lock.unlock();
        poll(polls, watched + 1, timeout);
        uint64_t count = 0;
        [[maybe_unused]] const ssize_t drained = read(g_writer.wake, &count, sizeof count);
        lock.lock();
        g_writer.idle = false;
        // A stalled reader that takes again: the next line goes, the count first.
        for (nfds_t i = 0; i < watched; ++i) {
            if (!(polls[i].revents & (POLLOUT | POLLERR | POLLHUP))) continue;
            for (Output& o : std::span(Outputs(), kOutputs))
                if (o.queued && o.writer == polls[i].fd) o.stalled = false;
        }
    }
    // The end's bound has passed: what is left is dropped, and counted should a line come later.
    for (Output& o : std::span(Outputs(), kOutputs)) {
        if (!o.queued) continue;
        DropWaiting(o);
        o.queued = false;
        o.stalled = false;
    }
    return 0;
}

void Wake() {
    if (!g_writer.idle || g_writer.wake < 0) return;
    g_writer.idle = false;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(g_writer.wake, &one, sizeof one);
}

void BeforeFork() { Lock().lock(); }
void AfterForkInParent() { Lock().unlock(); }
// The child has no writer thread: its own lines start one of their own; the parent's waiting
// lines are the parent's to write.
void AfterForkInChild() {
    for (Output& o : std::span(Outputs(), kOutputs)) {
        if (o.queued) o.stalled = false;
        o.queued = false;
        o.busy = false;
        o.held.clear();
        o.waiting.clear();
    }
    // The wake is the parent's too: the child's writer makes one of its own.
    if (g_writer.wake >= 0) close(g_writer.wake);
    g_writer.wake = -1;
    g_writer.thread.started = false;
    g_writer.started = false;
    g_writer.refused = false;
    g_writer.finished = false;
    g_writer.idle = false;
    g_writer.stopping = false;
    for (auto& kind : g_streamKind) kind.store(kUnknown);
    Lock().unlock();
}

void FinishAtExit() { Output_Finish(); }

// Starts the writer thread at the first line that waits for it; false when it cannot be (its
// lines are then written on the caller, as before).
bool StartWriter() {
    if (g_writer.started) return true;
    if (g_writer.refused || g_writer.finished) return false;
    if (g_writer.wake < 0) g_writer.wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // The quit signals stay the main thread's (Thread_Start blocks them in the new one).
    if (g_writer.wake < 0 || !Thread_Start(&g_writer.thread, WriterMain, nullptr, "output writer", kThreadPriorityNormal)) {
        g_writer.refused = true;
        return false;
    }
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
bool MakeQueued(Output& o, int fd, bool socket) {
    if (o.queued) return true;
    if (g_writer.stopping || !StartWriter()) return false;
    if (!socket && o.own < 0 && !o.ownRefused) OpenOwn(o, fd);
    if (!socket && o.own >= 0) {
        o.writer = o.own;
        o.writerWay = Way::kNonBlocking;
    } else if (socket || o.ownRefused) {
        if (o.writer < 0) o.writer = fcntl(fd, F_DUPFD_CLOEXEC, 3);
        o.writerWay = socket ? Way::kSend : Way::kPolled;
    }
    o.queued = o.writer >= 0;
    // Both halves of the queue hold their most from the start: a line queued on a frame takes no
    // allocation (the writer swaps them and keeps their room).
    if (o.queued) {
        o.waiting.reserve(kOutputQueueBytes);
        o.held.reserve(kOutputQueueBytes);
    }
    return o.queued;
}

OutputWritten Queue(Output& o, const char* text, size_t length) {
    if (o.failed) return OutputWritten::kFailed;
    const std::string before = Before(o);
    if (o.stalled || o.waiting.size() + o.held.size() + before.size() + length > kOutputQueueBytes) {
        ++o.dropped;
        return OutputWritten::kDropped;
    }
    if (o.waiting.empty() && o.held.empty()) o.since = std::chrono::steady_clock::now();
    o.waiting += before;
    o.waiting.append(text, length);
    o.dropped = 0;
    o.cut = false;
    Wake();
    return OutputWritten::kWhole;
}

}  // namespace output_write_cpp

using namespace output_write_cpp;

OutputWritten Output_Write(int fd, const char* text, size_t length) {
    const bool stream = fd == STDOUT_FILENO || fd == STDERR_FILENO;
    if (stream && g_streamKind[fd].load(std::memory_order_relaxed) == kPlain) return WritePlain(fd, text, length);
    struct stat info;
    if (fstat(fd, &info) != 0) return OutputWritten::kFailed;
    const bool socket = S_ISSOCK(info.st_mode);
    if (!socket && !S_ISFIFO(info.st_mode) && !S_ISCHR(info.st_mode)) {
        if (stream) g_streamKind[fd].store(kPlain, std::memory_order_relaxed);
        return WritePlain(fd, text, length);
    }

    std::lock_guard<std::mutex> lock(Lock());
    Output& o = Find(fd, info);
    if (stream) g_streamKind[fd].store(o.plain ? kPlain : kReader, std::memory_order_relaxed);
    if (o.plain) return WritePlain(fd, text, length);
    // The runner's own output and errors (or a file that is one of them, "/dev/stderr") wait for
    // the writer thread: no frame waits on their reader.
    if ((stream || o.queued) && MakeQueued(o, fd, socket)) return Queue(o, text, length);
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
            o.dropped = 0;
            o.cut = done < before.size();
        }
        done = done > before.size() - length ? done - (before.size() - length) : 0;
    } else {
        ok = WriteWithin(target, way, text, length, wait, &o.stalled, &done);
        if (done > 0 && done < length) o.cut = true;
    }
    if (!ok) return OutputWritten::kFailed;
    if (done == length) {
        o.stalled = false;
        return OutputWritten::kWhole;
    }
    ++o.dropped;
    return OutputWritten::kDropped;
}

void Output_Finish() {
    std::unique_lock<std::mutex> lock(Lock());
    g_writer.finished = true;
    if (!g_writer.started || g_writer.stopping) return;
    g_writer.stopping = true;
    g_writer.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kOutputStallMilliseconds);
    g_writer.idle = true;
    Wake();
    lock.unlock();
    Thread_Wait(&g_writer.thread);
    lock.lock();
    g_writer.started = false;
    g_writer.stopping = false;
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
    for (auto& kind : g_streamKind) kind.store(kUnknown);
    g_writer.finished = false;
}
