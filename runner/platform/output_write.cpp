#include "runner/platform/output_write.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include "runner/platform/quit_wake.h"

namespace output_write_cpp {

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
};

constexpr int kOutputs = 8;

std::mutex& Lock() {
    static auto* mutex = new std::mutex();  // never destroyed: late lines may still come
    return *mutex;
}
Output g_outputs[kOutputs];
uint64_t g_uses = 0;

void Close(Output& o) {
    if (o.own >= 0) close(o.own);
    o = Output{};
}

// The output's record, made at its first write (what it is looked at once: every later write
// costs one look at the descriptor and the write).
Output& Find(int fd, const struct stat& info) {
    Output* oldest = &g_outputs[0];
    for (Output& o : g_outputs) {
        if (o.used && o.device == info.st_dev && o.inode == info.st_ino) {
            o.lastUse = ++g_uses;
            return o;
        }
        if (!o.used || (oldest->used && o.lastUse < oldest->lastUse)) oldest = &o;
    }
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

enum class Way { kSend, kNonBlocking, kPolled };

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

}  // namespace output_write_cpp

using namespace output_write_cpp;

OutputWritten Output_Write(int fd, const char* text, size_t length) {
    struct stat info;
    if (fstat(fd, &info) != 0) return OutputWritten::kFailed;
    const bool socket = S_ISSOCK(info.st_mode);
    if (!socket && !S_ISFIFO(info.st_mode) && !S_ISCHR(info.st_mode)) return WritePlain(fd, text, length);

    std::lock_guard<std::mutex> lock(Lock());
    Output& o = Find(fd, info);
    if (o.plain) return WritePlain(fd, text, length);
    int target = fd;
    Way way = Way::kSend;
    if (!socket) {
        if (o.own < 0 && !o.ownRefused) OpenOwn(o, fd);
        way = o.own >= 0 ? Way::kNonBlocking : Way::kPolled;  // no /proc, or no reader: the write tells
        if (o.own >= 0) target = o.own;
    }
    // What was cut or dropped before is said first, in the same write.
    std::string before;
    if (o.cut) before += '\n';
    if (o.dropped > 0) {
        char note[96];
        std::snprintf(note, sizeof note, "(%llu line%s dropped here: nothing read them)\n",
                      static_cast<unsigned long long>(o.dropped), o.dropped == 1 ? "" : "s");
        before += note;
    }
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
    std::lock_guard<std::mutex> lock(Lock());
    for (Output& o : g_outputs) Close(o);
}
