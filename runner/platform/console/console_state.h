// What output_write.cpp and take_over.cpp share: the relays, their signal-safe views, the one lock
// over them. The rules are in output_write.h.
#pragma once

#include <limits.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "runner/platform/console/output_write.h"
#include "runner/platform/console/relay_protocol.h"

namespace console {

using Steady = std::chrono::steady_clock;
constexpr auto kStall = std::chrono::milliseconds(kOutputStallMilliseconds);
// Why a relay cannot be started: its program's path and the reason.
constexpr size_t kCauseBytes = PATH_MAX + 128;

inline bool Same(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

inline bool HeldByReader(const struct stat& info, int fd) {
    return S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) || (S_ISCHR(info.st_mode) && isatty(fd));
}

struct Relay {
    bool used = false;
    bool owner = false;     // started by this process: watched, started again, told the end
    bool plain = false;     // refused: the originals written as a plain program writes them
    pid_t pid = -1;         // the relay now started, while it is this process's unreaped child
    int streams = 0;        // bit 1: descriptor 1 is its pipe, bit 2: 2
    int originals[3] = {-1, -1, -1};  // 1's and 2's before the pipe, or (0) the output named
    struct stat reader{}, input{};    // what it writes, and its pipe
    int own = -1;           // the runner's own description of the pipe, never waiting
    int readEnd = -1;       // the pipe's read end, kept: it never loses its reader
    int control = -1;
    RelayState* state = nullptr;  // shared with the relay now started
    Steady::time_point started, answered;
    std::optional<Steady::time_point> restartAt;  // ended: started again then
    int failures = 0;         // starts in a row that gave no answer
    Steady::duration pause{};
    char cause[kCauseBytes] = {};  // why the last start failed
    uint32_t lost = 0;  // what the relay before left unwritten as it ended (kLeft...)
    bool cut = false;   // ... and whether it left the reader's last line cut
    std::string last;       // the newest line sent (where it is short): said again at the end
    bool lastLost = false;  // where a relay that ended since may have taken it with it
    bool lastDropped = false;  // it found no room, and is counted
    std::list<std::pair<char, std::string>> pending;  // records (kind, text) that wait for room or for an answer
    size_t pendingBytes = 0;
    uint64_t dropped = 0;   // lines no room took, said before the next record
    bool lineOpen = false;  // the last text sent or dropped left its line without its end
    bool lineCut = false;   // ... and that line was dropped, counted already
    bool endSent = false, endAnswered = false;
    bool noticed = false;   // the relay now running was told that the end comes
    std::string carried;    // refused: a record the copy's last read cut
};

constexpr int kRelays = 4;

extern std::mutex& g_lock;
extern std::condition_variable& g_changed;  // a relay answered, ended, or took its pending records
extern Relay (&g_relays)[kRelays];
// Signal-safe views of a relay: its description and control while it runs (control: this process
// started it), whether its last record left a line open, its answers, and the lines that wait or
// were dropped uncounted (lost with the process at a crash).
struct SignalView {
    std::atomic<int> own{-1}, control{-1};
    std::atomic<bool> midLine{false};
    std::atomic<uint64_t> answers{0}, uncounted{0};
};
extern SignalView g_signal[kRelays];
// Each standard stream's relay (-1: none yet, kPlain: written as a plain program writes it: a
// file, no reader, no relay); whether a fatal signal came (no record goes after it).
constexpr int kPlain = -2;
extern std::atomic<int> g_streamRelay[3];
extern std::atomic<bool> g_crashed;
extern unsigned char g_tag[kRelayTagBytes];
extern uint32_t g_pid;
extern size_t g_hold;  // the runner's room and a relay's longest line (0: the default)

inline int IndexOf(const Relay& r) { return int(&r - g_relays); }
// Whether records go into its pipe: the relay now started answered, or it was joined.
inline bool Running(const Relay& r) { return g_signal[IndexOf(r)].own.load() >= 0; }

// What /proc says of process `pid` past its name, its state first ("" where it says nothing).
std::string StatOf(const std::string& pid);
// As a plain program writes: whole, waiting for room (not past a quit).
OutputWritten WritePlain(int fd, const char* text, size_t length);
// The end told: the notice, then its record (the newest line again where it may have been lost).
void EndRecord(Relay& r);
void Notice(Relay& r);
// The records waiting that the pipe takes now.
void Flush(Relay& r);
// A record of a refused relay's, written plainly into `fd`: its text, or a count's note.
void WriteRecordPlain(Relay& r, int fd, char kind, const char* text, size_t length);
// The watcher: the thread that hears the relays, starts them again and puts what waits in.
bool StartWatcher();
void WakeWatcher();
// Why the relay cannot be started, into `why`: its program's name and `reason`.
void Why(char (&why)[kCauseBytes], const char* reason);
// Refused, as output_write.h says: said once with `why`, the pipe copied plainly from then on.
void Refuse(Relay& r, const char* why);
// A relay for the reader `info` of `fd`, on a pipe of its own: made `fd` where it is 1 or 2; null
// where none can be started, why in `why` ("" where none was tried: all in use, one refused, or
// the reader of an output named is gone already: the write says so).
Relay* StartRelay(int fd, const struct stat& info, char (&why)[kCauseBytes]);

}  // namespace console
