#include "runner/platform/memory_reserve.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <mutex>

#include "runner/platform/quit_wake.h"

namespace {
void* g_reserve = nullptr;
}  // namespace

bool MemoryReserve_Take() {
    if (g_reserve) return true;
    void* at = mmap(nullptr, kMemoryReserveBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (at == MAP_FAILED) return false;
    g_reserve = at;
    return true;
}

bool MemoryReserve_Release() {
    if (!g_reserve) return false;
    munmap(g_reserve, kMemoryReserveBytes);
    g_reserve = nullptr;
    return true;
}

namespace {

// A thread a library starts (the OpenGL driver's rasteriser, the sound device's) takes its
// address space as it first runs: the allocator's arena its first block makes, 64 MiB, and 128
// while it is aligned. On a loaded machine it may first run long after its maker returned, so a
// weighing made before then counts room that is about to go, and the driver's next block, which
// the weighing promised, is refused: it crashed in the compile that followed its context. The
// process's threads are looked at first, and those still starting waited for.
constexpr size_t kMostSeen = 512;
pid_t g_setUp[kMostSeen];  // the threads seen set up, at the last look that found all so
size_t g_setUpCount = 0;
std::mutex g_setUpLock;

// Whether the thread has not yet begun, from its stat (no allocation: memory may be short): its
// state then ('R' running or runnable, 'D' in uninterruptible sleep); 0 when it has begun, has
// ended or cannot be read.
char Starting(int tasks, const char* id) {
    char path[48];
    const size_t length = strnlen(id, sizeof path - 6);
    std::memcpy(path, id, length);
    std::memcpy(path + length, "/stat", 6);
    const int fd = openat(tasks, path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[512];
    const ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    if (got <= 0) return 0;
    text[got] = '\0';
    // "<id> (<name>) <state> <ppid> ...": the name may hold spaces and parentheses.
    const char* at = std::strrchr(text, ')');
    if (!at || at[1] != ' ') return 0;
    const char state = at[2];
    uint64_t fields[13] = {};  // from the state's on: the system's fields 3 to 15
    at += 3;
    for (size_t field = 1; field < 13 && *at == ' '; ++field) {
        ++at;
        if (*at == '-') ++at;
        for (; *at >= '0' && *at <= '9'; ++at) fields[field] = fields[field] * 10 + uint64_t(*at - '0');
    }
    // Asleep (in the wait its maker gave it for its work), stopped or ended: past its start. One
    // still running is too once it has had a tick of the processor (its user and system time),
    // which its start takes a thousandth of; one that has had none has not begun.
    return (state == 'R' || state == 'D') && fields[11] + fields[12] == 0 ? state : 0;
}

// A thread still starting is waited for only as long as the answer depends on it, and no longer
// than its bound: one in uninterruptible sleep before its first tick (a read from a stalled
// mount, a page-in on a thrashing machine) held every frame's present, texture and compile for as
// long, so it is waited for a few milliseconds; one runnable runs once the scheduler gives it its
// turn, which on a loaded machine (two processors, four busy processes beside) took longer than
// that (the driver's threads, counted as not yet begun, left a compile its room refused).
// After that the room it is about to take is counted, as what its start takes (its first
// block's arena), and it is waited for no more.
constexpr int64_t kHeldWaitNanoseconds = 4000000, kRunnableWaitNanoseconds = 100000000;
constexpr size_t kThreadStartBytes = size_t(64) << 20;
pid_t g_overdue[kMostSeen];  // the threads waited for to their bound, still starting at the last look
size_t g_overdueCount = 0;

int64_t MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

bool Listed(const pid_t* ids, size_t count, pid_t id) {
    for (size_t i = 0; i < count; ++i)
        if (ids[i] == id) return true;
    return false;
}

// Whether `bytes` more fit under the limit beside what the process holds now and what `starting`
// threads are about to take; `fitsAlone` says whether they would without the threads.
bool Fits(size_t bytes, rlim_t limit, size_t starting, bool* fitsAlone) {
    HeldMemory now;
    if (!MemoryReserve_Held(&now)) {
        // Asked of the system with a mapping of that size instead.
        void* at = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        *fitsAlone = at != MAP_FAILED;
        if (*fitsAlone) munmap(at, bytes);
        return *fitsAlone && starting == 0;
    }
    const size_t left = now.addressSpace <= limit ? size_t(limit - now.addressSpace) : 0;
    *fitsAlone = bytes <= left;
    return *fitsAlone && starting * kThreadStartBytes <= left - bytes;
}

// Whether `bytes` more fit under the limit once the threads still starting have begun, or are
// counted as taking their start's room (a quit request ends the wait: weighed without them).
bool FitsOnceThreadsHaveBegun(size_t bytes, rlim_t limit) {
    const std::lock_guard<std::mutex> lock(g_setUpLock);
    const pid_t self = pid_t(syscall(SYS_gettid));
    // Kept open and read again from its start at each look: its opening cost more than its reading.
    static const int tasks = open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool fitsAlone = false;
    if (tasks < 0) return Fits(bytes, limit, 0, &fitsAlone);
    const int64_t began = MonotonicNanoseconds();
    for (;;) {
        if (lseek(tasks, 0, SEEK_SET) != 0) return Fits(bytes, limit, 0, &fitsAlone);
        pid_t now[kMostSeen], starting[kMostSeen];
        size_t count = 0, startingCount = 0;
        bool held = false, runnable = false;  // a thread still starting, not yet overdue, in that state
        alignas(8) char entries[4096];
        for (long got; (got = syscall(SYS_getdents64, tasks, entries, sizeof entries)) > 0;) {
            for (long offset = 0; offset < got;) {
                const auto* entry = reinterpret_cast<const dirent64*>(entries + offset);
                offset += entry->d_reclen;
                pid_t id = 0;
                for (const char* c = entry->d_name; *c >= '0' && *c <= '9'; ++c) id = id * 10 + (*c - '0');
                if (id <= 0 || id == self) continue;
                // Once seen set up, it stays so: a thread busy at its work is not waited for again.
                const char state = Listed(g_setUp, g_setUpCount, id) ? 0 : Starting(tasks, entry->d_name);
                if (state && startingCount < kMostSeen) {
                    starting[startingCount++] = id;
                    if (!Listed(g_overdue, g_overdueCount, id)) (state == 'D' ? held : runnable) = true;
                }
                if (count < kMostSeen) now[count++] = id;
            }
        }
        // A thread asleep while another starts may be waiting on that one (a lock of the
        // allocator's or the loader's) to go on with its own start: only a look at which none is
        // starting says them all set up. One ended is dropped, its id free for a new thread.
        if (startingCount == 0) {
            std::memcpy(g_setUp, now, count * sizeof now[0]);
            g_setUpCount = count;
            g_overdueCount = 0;
            return Fits(bytes, limit, 0, &fitsAlone);
        }
        // The room fits with every starting thread's counted, or not even without them: the
        // answer is the same whenever they begin.
        if (Fits(bytes, limit, startingCount, &fitsAlone) || !fitsAlone) return fitsAlone;
        const int64_t waited = MonotonicNanoseconds() - began;
        if ((!held || waited >= kHeldWaitNanoseconds) && (!runnable || waited >= kRunnableWaitNanoseconds)) {
            std::memcpy(g_overdue, starting, startingCount * sizeof starting[0]);
            g_overdueCount = startingCount;
            return false;
        }
        // At a quit the game ends, and the frames of its end are not held: weighed as before.
        if (QuitWake_Raised()) return fitsAlone;
        const timespec pause{0, 1000000};
        nanosleep(&pause, nullptr);
    }
}

}  // namespace

bool MemoryReserve_Limited() {
    rlimit limit{};
    return getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
}

bool MemoryReserve_RoomFor(size_t bytes) {
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return true;
    // Weighed against the limit, not asked of the system with a mapping: one as large as the
    // room asked for (a context's, some gigabytes) raised the process's peak by as much, which
    // every measure of the peak then counted.
    return FitsOnceThreadsHaveBegun(bytes, limit.rlim_cur);
}

bool MemoryReserve_Held(HeldMemory* held) {
    // Kept open and read again from its start: opening it cost three times its reading, and a
    // completed collection looks at it most frames.
    static const int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char text[128];
    const ssize_t got = pread(fd, text, sizeof text - 1, 0);
    if (got <= 0) return false;
    // "<size> <resident> <shared> ...", in pages.
    size_t fields[3] = {};
    ssize_t i = 0;
    for (size_t field = 0; field < 3; ++field) {
        const ssize_t from = i;
        for (; i < got && text[i] >= '0' && text[i] <= '9'; ++i) fields[field] = fields[field] * 10 + size_t(text[i] - '0');
        if (i == from) return false;
        if (field < 2 && (i >= got || text[i++] != ' ')) return false;
    }
    const long page = sysconf(_SC_PAGESIZE);
    if (page <= 0) return false;
    held->addressSpace = fields[0] * size_t(page);
    held->residentAnonymous = (fields[1] > fields[2] ? fields[1] - fields[2] : 0) * size_t(page);
    return true;
}
