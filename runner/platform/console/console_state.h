// What the runner's side of the console (output_write.cpp: its lines, its end) and its take-over
// (take_over.cpp: the relays started, watched, started again and handed on) share: the outputs
// written directly, the relays and their signal-safe views, the one lock over them. The rules are
// in output_write.h.
#pragma once

#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>

#include "runner/platform/console/output_write.h"
#include "runner/platform/console/relay_protocol.h"

namespace console {

using Steady = std::chrono::steady_clock;
constexpr auto kStall = std::chrono::milliseconds(kOutputStallMilliseconds);

inline bool Same(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

inline bool HeldByReader(const struct stat& info, int fd) {
    return S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) || (S_ISCHR(info.st_mode) && isatty(fd));
}

// A pipe, FIFO, socket or terminal written by the caller, known by its inode.
struct Direct {
    bool used = false;
    struct stat info{};
    // A description of this process's own, opened without waiting (-1: none yet). Tried again at
    // the next write while the FIFO has no reader; given up where there is no /proc to open it by.
    int own = -1;
    bool ownRefused = false;
    bool stalled = false;
    bool cut = false;  // a write was cut partway: the next one that goes ends its line first
    uint64_t dropped[int(DropCause::kRelayGone) + 1] = {};
};

struct Relay {
    bool used = false;
    bool owner = false;     // started by this process: watched, started again, told the end
    bool running = false;   // records go into its pipe (its first relay answered, or it was joined)
    bool answered = false;  // the relay now running gave its first answer
    pid_t pid = -1;
    int streams = 0;        // bit 1: descriptor 1 is its pipe, bit 2: 2
    int originals[3] = {-1, -1, -1};
    struct stat reader{}, input{};  // what it writes, and its pipe
    int own = -1;           // the runner's own description of the pipe, never waiting
    int readEnd = -1;       // the pipe's read end, kept: it never loses its reader
    int control = -1;
    Steady::time_point helloBy;
    bool replaced = false;  // a relay before it ended: its records may be in the pipe
    std::string last;       // the newest line sent (where it is short): said again at the end
    bool lastLost = false;  // where a relay that ended since may have taken it with it
    std::list<std::string> pending;  // records the pipe had no room for, in their order
    size_t pendingBytes = 0;
    uint64_t dropped = 0;   // lines no room took, said before the next
    bool endSent = false;
    uint64_t answers = 0, answersWanted = 0;  // to the ends it was told
};

constexpr int kRelays = 2;

// Kept to the process's end, never destroyed: the watcher's thread may use it while exit() runs
// the static destructors.
template <typename T>
union Forever {
    T value;
    constexpr Forever() : value() {}
    ~Forever() {}
};

extern std::mutex& g_lock;
extern std::condition_variable& g_changed;  // a relay answered, ended, or took its pending records
extern Relay (&g_relays)[kRelays];
// Signal-safe views: each standard stream's relay (-1: none), each relay's own description while
// it runs and whether this process started it, whether its last record left a line without its
// end, and its answers.
extern std::atomic<int> g_streamRelay[3];
extern std::atomic<int> g_signalOwn[kRelays];
extern std::atomic<bool> g_signalOwner[kRelays];
extern std::atomic<bool> g_midLine[kRelays];
extern std::atomic<uint64_t> g_answers[kRelays];
// The lines waiting for room in each relay's pipe, and whether a fatal signal came (from then on
// they wait for ever: nothing of the runner's comes after the crash's lines).
extern std::atomic<uint64_t> g_pendingLines[kRelays];
extern std::atomic<bool> g_crashed;
// Descriptor 1 or 2 found a file or a device no reader holds: written at once from then on (until
// the streams are taken over again).
extern std::atomic<bool> g_streamPlain[3];
extern unsigned char g_tag[kRelayTagBytes];
extern uint32_t g_pid;
extern size_t g_hold;  // a relay's hold for its reader (0: the default)

inline int IndexOf(const Relay& r) { return int(&r - g_relays); }

// A pipe's or a terminal's description of this process's own, in which waiting is off without
// being turned off for whoever shares `fd`; -1 where none can be opened.
int OpenOwn(int fd, const struct stat& info);
Direct& FindDirect(const struct stat& info);
void ForgetDirects();
// No reader holds a regular file: written as it always was.
OutputWritten WritePlain(int fd, const char* text, size_t length);
// The line (after the end of one cut and the count before it) into a reader's output, waiting
// for room at most the stall time, not at all while its reader is stalled.
OutputWritten WriteDirect(Direct& d, int fd, const char* text, size_t length);

// `text` as `kind` records (an end: one of no text or of the line said again) into the relay's
// pipe, or after the records waiting for room there; counted where there is no room among them.
OutputWritten Send(Relay& r, const char* text, size_t length, char kind = kRecordText);
// The end told: with the runner's newest line again where a relay that ended may have taken it.
void EndRecord(Relay& r);
// The pending records the pipe takes now.
void Flush(Relay& r);

// The watcher: the thread that sees a relay's answers and its end, and puts the records the pipe
// had no room for into it as room comes. Started where it is not yet, and woken.
bool StartWatcher();
void WakeWatcher();

}  // namespace console
