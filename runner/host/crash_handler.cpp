#include "runner/host/crash_handler.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "runner/file/file_areas.h"
#include "runner/file/platform_paths.h"
#include "runner/host/host_probe.h"
#include "runner/host/host_state.h"
#include "runner/platform/console/output_write.h"
#include "runner/platform/runner_options.h"
#include "runner/script/value/rvalue.h"

namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// As many frames as the script call stack reports by default.
constexpr int kMaxTraceFrames = 100;
constexpr size_t kPathLimit = 4096;

bool g_installed = false;
bool g_lineInstalled = false;
bool g_alternateStackSet = false;
// Big enough for the handler's own frames, and the dump's fixed buffers live outside it.
alignas(16) char g_alternateStack[64 * 1024];
char g_pathBuffer[kPathLimit];
char g_finalPathBuffer[kPathLimit];
char g_logPath[kPathLimit];

struct SignalName {
    int signal;
    const char* name;
};
constexpr SignalName kSignalNames[] = {
    {SIGSEGV, "SIGSEGV (segmentation fault)"}, {SIGBUS, "SIGBUS (bus error)"},
    {SIGILL, "SIGILL (illegal instruction)"},  {SIGFPE, "SIGFPE (arithmetic fault)"},
    {SIGABRT, "SIGABRT (aborted)"},
};

// --- async-signal-safe output ---

// A pipe, a socket or a terminal whose reader stopped reading would hold the crashed process for
// ever: such an output is written a piece at a time as it polls writable (a piece of no more than
// PIPE_BUF bytes goes whole into a pipe that does), and given up, for the rest of the process,
// once it has taken nothing for a second. The standard outputs and the log, by descriptor.
constexpr int kStallMilliseconds = 1000;
constexpr int kWatchedOutputs = 8;
int g_stalledOutputs[kWatchedOutputs] = {-1, -1, -1, -1, -1, -1, -1, -1};

bool Stalled(int fd) {
    for (const int stalled : g_stalledOutputs)
        if (stalled == fd) return true;
    return false;
}

void MarkStalled(int fd) {
    for (int& stalled : g_stalledOutputs)
        if (stalled < 0) {
            stalled = fd;
            return;
        }
}

void WriteAll(int fd, const char* text, size_t length) {
    // The console's relay takes the standard streams' report as the runner's own lines.
    if ((fd == STDOUT_FILENO || fd == STDERR_FILENO) && Output_WriteInSignal(fd, text, length)) return;
    struct stat info;
    const bool mayStall = fstat(fd, &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) || S_ISCHR(info.st_mode));
    const bool socket = mayStall && S_ISSOCK(info.st_mode);
    if (mayStall && Stalled(fd)) return;
    while (length > 0) {
        size_t piece = length;
        // A stream socket polls writable only while a quarter of its room is free, where the
        // console writer keeps half of it for these lines: it is sent to first, without waiting.
        if (socket) {
            const ssize_t n = send(fd, text, piece, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n > 0) {
                text += n;
                length -= static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return;
        }
        if (mayStall) {
            pollfd p{fd, POLLOUT, 0};
            const int ready = poll(&p, 1, kStallMilliseconds);
            if (ready < 0 && errno == EINTR) continue;
            if (ready == 0) {
                MarkStalled(fd);
                return;
            }
            if (piece > PIPE_BUF) piece = PIPE_BUF;
        }
        ssize_t n = write(fd, text, piece);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        text += n;
        length -= static_cast<size_t>(n);
    }
}

int Out() { return STDOUT_FILENO; }
int Err() { return STDERR_FILENO; }

void WriteText(int fd, const char* text) {
    if (text) WriteAll(fd, text, std::strlen(text));
}

void WriteDecimal(int fd, int64_t value) {
    char digits[24];
    size_t n = 0;
    const bool negative = value < 0;
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do {
        digits[sizeof digits - 1 - n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative) digits[sizeof digits - 1 - n++] = '-';
    WriteAll(fd, digits + sizeof digits - n, n);
}

void WriteHex(int fd, uint64_t value, int width) {
    char digits[16];
    for (int i = width - 1; i >= 0; --i) {
        digits[i] = "0123456789abcdef"[value & 15];
        value >>= 4;
    }
    WriteAll(fd, digits, static_cast<size_t>(width));
}

// The script call stack as the call-stack built-in shows it: innermost first, "name:line" with
// the line counted from 1, or the bare name for a frame without a line.
void WriteScriptTrace(int fd) {
    int count = 0;
    for (const ScriptTraceFrame* frame = g_ScriptTraceHead; frame && count < kMaxTraceFrames;
         frame = frame->prev, ++count) {
        WriteText(fd, frame->name ? frame->name : "unknown");
        if (frame->line >= 0) {
            WriteText(fd, ":");
            WriteDecimal(fd, int64_t{frame->line} + 1);
        }
        WriteText(fd, "\n");
    }
}

// A random (version 4) UUID in its 36-character text form.
void MakeUuid(char out[37]) {
    uint8_t bytes[16] = {};
    ssize_t got = getrandom(bytes, sizeof bytes, GRND_NONBLOCK);
    if (got != static_cast<ssize_t>(sizeof bytes)) {
        // No entropy yet: the time and the process still tell dumps apart.
        uint64_t mix = static_cast<uint64_t>(getpid()) * 0x9E3779B97F4A7C15ull;
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        mix ^= static_cast<uint64_t>(now.tv_sec) * 1000000007ull ^ static_cast<uint64_t>(now.tv_nsec);
        for (int i = 0; i < 16; ++i) bytes[i] = static_cast<uint8_t>(mix >> ((i % 8) * 8)) ^ static_cast<uint8_t>(i * 31);
    }
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    size_t at = 0;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out[at++] = '-';
        out[at++] = "0123456789abcdef"[bytes[i] >> 4];
        out[at++] = "0123456789abcdef"[bytes[i] & 15];
    }
    out[at] = '\0';
}

void CopyFile(int fromFd, int toFd) {
    char buffer[4096];
    for (;;) {
        ssize_t n = read(fromFd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        WriteAll(toFd, buffer, static_cast<size_t>(n));
    }
}

void WriteDumpBody(int fd, int signal, const void* address) {
    WriteText(fd, "signal ");
    WriteDecimal(fd, signal);
    WriteText(fd, "\naddress 0x");
    WriteHex(fd, reinterpret_cast<uintptr_t>(address), 16);
    WriteText(fd, "\npid ");
    WriteDecimal(fd, getpid());
    WriteText(fd, "\nscript stack:\n");
    WriteScriptTrace(fd);
    if (g_RunnerOptions.fullMinidump) {
        // The full form adds the memory map, which places every address above in its module.
        WriteText(fd, "memory map:\n");
        int maps = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
        if (maps >= 0) {
            CopyFile(maps, fd);
            close(maps);
        }
    }
}

// A line of the signal path's own, on standard error as the console's lines are and in the log:
// one write a line, so that lines from other threads do not cut into it.
void SayInSignal(const char* line, size_t length) {
    WriteAll(Err(), line, length);
    if (g_logPath[0] == '\0') return;
    // As the log is opened for every line, but never waiting (a FIFO with no reader is left).
    const int fd = open(g_logPath, O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return;
    WriteAll(fd, line, length);
    close(fd);
}

// --- the end's bounds ---

// Each bound's cause, kept as it was armed; what it ends with is made when it is due.
struct Bound {
    std::atomic<bool> armed{false};
    char cause[160] = "";
};
Bound g_loss, g_quit;
volatile sig_atomic_t g_endSaid = 0;
volatile sig_atomic_t g_endWritten = 0;
unsigned g_lossSeconds = 0;
int g_lossCode = 0;
timespec g_lossDue{};

// The quit's watch of the game's thread: its steps and its time on a processor at the last look,
// and when it was last seen going on. It is held once it has done neither for kQuitHeldSeconds.
clockid_t g_gamesClock = CLOCK_MONOTONIC;
bool g_gamesClockKnown = false;
uint32_t g_lastSteps = 0;
int64_t g_lastRan = 0, g_lastLook = 0;
std::atomic<int64_t> g_lastGoing{0};
// The first look comes a whole bound after the quit; once the thread has been seen going on, the
// watch looks every half second.
std::atomic<bool> g_seenGoing{false};
constexpr int64_t kLookNanoseconds = 500'000'000;
constexpr int64_t kSecond = 1'000'000'000;

int64_t Nanoseconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return int64_t(now.tv_sec) * kSecond + now.tv_nsec;
}

// Whether the game's thread went on since the last look: a step, or a tenth of the time since on a
// processor (a frame's long script; a thread held in a call takes none).
bool GamesThreadWentOn(int64_t now) {
    const uint32_t steps = HostProbe_Steps();
    const int64_t ran = g_gamesClockKnown ? Nanoseconds(g_gamesClock) : 0;
    const bool wentOn = steps != g_lastSteps || (g_gamesClockKnown && (ran - g_lastRan) * 10 >= now - g_lastLook);
    g_lastSteps = steps, g_lastRan = ran, g_lastLook = now;
    return wentOn;
}

// The end from the signal path: the temporaries of the writes under way go (the files they were
// to replace stay as they were), the console's lines before come first, then what was not saved
// and how the game ended, unless the end said its own line already (what holds it after that is
// only cut short).
[[noreturn]] void EndNow(const Bound& bound, const char* held, unsigned seconds, int code) {
    File_DropTemporariesInSignal();
    Output_FinishInSignal(WriteAll);
    if (!g_endSaid) {
        SignalText note, line;
        note.Add("The game ").Add(held).Add(" ").Add(uint64_t(seconds)).Add(seconds == 1 ? " second after " : " seconds after ");
        note.Add(bound.cause).Add(g_endWritten ? ", its files written: its end is cut short there\n" : ": what it had not saved yet is lost\n");
        line.Add("The game ended: ").Add(bound.cause).Add("\n");
        SayInSignal(note.text, note.length);
        SayInSignal(line.text, line.length);
    }
    Output_EndInSignal();
    _exit(code);
}

constexpr unsigned kQuitHeldSeconds = 2;

// The next look, for whichever bound is armed (none: the timer stays off).
void ArmTimer(int64_t now) {
    int64_t next = INT64_MAX;
    if (g_loss.armed.load()) next = std::min(next, int64_t(g_lossDue.tv_sec) * kSecond + g_lossDue.tv_nsec);
    if (g_quit.armed.load()) next = std::min(next, g_seenGoing ? now + kLookNanoseconds : g_lastGoing + kQuitHeldSeconds * kSecond);
    if (next == INT64_MAX) return;
    const int64_t wait = std::max<int64_t>(next - now, 1000000);
    itimerval timer{};
    timer.it_value.tv_sec = time_t(wait / kSecond);
    timer.it_value.tv_usec = suseconds_t(wait % kSecond / 1000);
    setitimer(ITIMER_REAL, &timer, nullptr);
}

void OnEndDue(int) {
    const int saved = errno;
    const int64_t now = Nanoseconds(CLOCK_MONOTONIC);
    if (g_loss.armed.load() && now >= int64_t(g_lossDue.tv_sec) * kSecond + g_lossDue.tv_nsec)
        EndNow(g_loss, "did not end within", g_lossSeconds, g_lossCode);
    if (g_quit.armed.load()) {
        if (GamesThreadWentOn(now)) g_lastGoing = now, g_seenGoing = true;
        else if (now - g_lastGoing >= int64_t(kQuitHeldSeconds) * kSecond) EndNow(g_quit, "was held for", kQuitHeldSeconds, g_ExitCode);
    }
    ArmTimer(now);
    errno = saved;
}

void TakeAlarm() {
    struct sigaction due {};
    due.sa_handler = OnEndDue;
    // Looked at every half second while the quit's end goes on: what it interrupts goes on too.
    due.sa_flags = SA_ONSTACK | SA_RESTART;
    sigemptyset(&due.sa_mask);
    sigaction(SIGALRM, &due, nullptr);
}

void OnCrashSignal(int signal, siginfo_t* info, void*) {
    // The lines written before the crash go first, and the report starts a line of its own.
    Output_FinishInSignal(WriteAll);
    Win32_CrashFilter(signal, info ? info->si_addr : nullptr);
}

// What each crash signal did before the line's handler went in: the default, or a checker's own
// handler (the address checker reports a fault there).
struct sigaction g_previous[sizeof kCrashSignals / sizeof kCrashSignals[0]];

// The signal then goes to what was there before, as it came: a fault is met again as its
// instruction runs again on the handler's return; a signal sent (kill, raise, abort) is raised
// again (not blocked: SA_NODEFER). So the process ends as it would have without this handler.
void OnCrashSignalLine(int signal, siginfo_t* info, void*) {
    Output_FinishInSignal(WriteAll);
    Crash_WriteLine(signal);
    Output_EndInSignal();
    for (size_t i = 0; i < sizeof kCrashSignals / sizeof kCrashSignals[0]; ++i)
        if (kCrashSignals[i] == signal) sigaction(signal, &g_previous[i], nullptr);
    if (!info || info->si_code <= 0) raise(signal);
}

// The handler on this thread's alternate stack (a stack overflow is caught too; started threads
// have their own), for each crash signal; what was there before into `previous` when given.
bool InstallHandler(void (*handler)(int, siginfo_t*, void*), struct sigaction* previous = nullptr) {
    if (!g_alternateStackSet) {
        stack_t stack{};
        stack.ss_sp = g_alternateStack;
        stack.ss_size = sizeof g_alternateStack;
        if (sigaltstack(&stack, nullptr) != 0) return false;
        g_alternateStackSet = true;
    }
    struct sigaction action{};
    action.sa_sigaction = handler;
    // A second crash inside the handler gets the default action rather than a loop.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < sizeof kCrashSignals / sizeof kCrashSignals[0]; ++i)
        sigaction(kCrashSignals[i], &action, previous ? &previous[i] : nullptr);
    return true;
}

}  // namespace

size_t Crash_DumpFileName(const char* directory, const char* uuid, char* buffer, size_t size) {
    if (size == 0) return 0;
    size_t at = 0;
    auto append = [&](const char* text) {
        for (; *text && at + 1 < size; ++text) buffer[at++] = *text;
    };
    append(directory);
    const size_t length = std::strlen(directory);
    if (length == 0 || (directory[length - 1] != '/' && directory[length - 1] != '\\')) append("/");
    append(uuid);
    append(".dmp");
    buffer[at] = '\0';
    return at;
}

bool CreateMiniDump(int signal, const void* address) {
    char uuid[37];
    MakeUuid(uuid);
    // DebugConsole formats and may lock: its lines go straight to its stream instead.
    WriteText(Err(), "CreateMiniDump called...\n");
    WriteText(Err(), "minidump - ");
    WriteText(Err(), uuid);
    WriteText(Err(), "\n");

    const char* directory = g_RunnerOptions.minidumpDir.c_str();
    if (directory[0] == '\0') directory = PlatformPaths_CachedSavePrePend();
    Crash_DumpFileName(directory, uuid, g_pathBuffer, sizeof g_pathBuffer);
    int fd = -1;
    int error = ENOENT;  // no directory known: nowhere to put the dump
    if (directory[0] != '\0') {
        mkdir(directory, 0700);  // one level; an existing one is fine
        fd = open(g_pathBuffer, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
        error = errno;
    }
    if (fd < 0) {
        WriteText(Out(), "CreateFile ");
        WriteText(Out(), g_pathBuffer);
        WriteText(Out(), " failed. Error: ");
        WriteDecimal(Out(), error);
        WriteText(Out(), " \n");
        return false;
    }
    WriteDumpBody(fd, signal, address);
    WriteText(Out(), "Minidump created.\n");

    char link[64] = "/proc/self/fd/";
    {
        char digits[24];
        size_t n = 0;
        for (int value = fd; n == 0 || value != 0; value /= 10) digits[n++] = static_cast<char>('0' + value % 10);
        size_t at = std::strlen(link);
        while (n > 0) link[at++] = digits[--n];
        link[at] = '\0';
    }
    ssize_t length = readlink(link, g_finalPathBuffer, sizeof g_finalPathBuffer - 1);
    const char* finalPath = g_pathBuffer;
    if (length > 0) {
        g_finalPathBuffer[length] = '\0';
        finalPath = g_finalPathBuffer;
    }
    WriteText(Out(), "Minidump filepath is ");
    WriteText(Out(), finalPath);
    WriteText(Out(), ".\n");
    close(fd);
    return true;
}

void Crash_WriteLine(int signal) {
    const char* name = "an unknown signal";
    for (const SignalName& s : kSignalNames)
        if (s.signal == signal) name = s.name;
    char line[128] = "The runner crashed: ";
    size_t at = std::strlen(line);
    for (const char* c = name; *c && at + 2 < sizeof line; ++c) line[at++] = *c;
    line[at++] = '\n';
    SayInSignal(line, at);
}

void Win32_CrashFilter(int signal, const void* address) {
    Crash_WriteLine(signal);
    WriteText(Out(), "\nException detected during headless!\n");
    WriteText(Out(), "ZVS stack frame is!\n");
    WriteScriptTrace(Out());
    if (const ScriptTraceFrame* innermost = g_ScriptTraceHead; innermost && innermost->name) {
        WriteText(Out(), "Failing function is\n");
        WriteText(Out(), innermost->name);
        WriteText(Out(), "\n");
    }
    if (g_RunnerOptions.crashHandling) CreateMiniDump(signal, address);
    // Raising a script error from here would unwind through a broken state: report and leave.
    WriteText(Out(), "Exception happened code=");
    WriteHex(Out(), static_cast<uint32_t>(signal), 8);
    WriteText(Out(), " address=0x");
    WriteHex(Out(), reinterpret_cast<uintptr_t>(address), 16);
    WriteText(Out(), "\n");
    Output_EndInSignal();
    _exit(1);
}

void Crash_Install() {
    if (g_installed || !g_RunnerOptions.crashHandling) return;
    g_installed = InstallHandler(OnCrashSignal);
}

bool Crash_IsInstalled() { return g_installed; }

void Crash_InstallLine() {
    if (g_installed || g_lineInstalled) return;
    g_lineInstalled = InstallHandler(OnCrashSignalLine, g_previous);
}

void Crash_BoundTheEnd(unsigned seconds, const char* cause, int code) {
    if (g_loss.armed.load()) return;
    static std::atomic<bool> taken{false};
    if (taken.exchange(true)) return;
    std::snprintf(g_loss.cause, sizeof g_loss.cause, "%s", cause);
    g_lossSeconds = seconds, g_lossCode = code;
    clock_gettime(CLOCK_MONOTONIC, &g_lossDue);
    g_lossDue.tv_sec += time_t(seconds);
    TakeAlarm();
    g_loss.armed.store(true);
    ArmTimer(Nanoseconds(CLOCK_MONOTONIC));
}

void Crash_WatchTheGamesThread() {
    g_gamesClockKnown = pthread_getcpuclockid(pthread_self(), &g_gamesClock) == 0;
}

namespace {
std::atomic<bool> g_quitTaken{false};
}  // namespace

void Crash_BoundTheQuit(const char* cause) {
    if (g_quitTaken.exchange(true)) return;
    size_t at = 0;
    for (; cause && cause[at] && at + 1 < sizeof g_quit.cause; ++at) g_quit.cause[at] = cause[at];
    g_quit.cause[at] = '\0';
    const int64_t now = Nanoseconds(CLOCK_MONOTONIC);
    GamesThreadWentOn(now);
    g_lastGoing = now;
    TakeAlarm();
    g_quit.armed.store(true);
    ArmTimer(now);
}

void Crash_LetTheQuitGo() {
    if (!g_quitTaken.load()) return;
    g_quit.armed.store(false);
    g_seenGoing = false;
    const itimerval off{};
    if (!g_loss.armed.load()) setitimer(ITIMER_REAL, &off, nullptr);
    g_quitTaken.store(false);
}

void Crash_EndWritten(bool written) { g_endWritten = written ? 1 : 0; }

void Crash_EndSaid() { g_endSaid = 1; }

void Crash_SetLogFile(const char* path) {
    const size_t length = path ? std::strlen(path) : 0;
    if (length >= sizeof g_logPath) {
        g_logPath[0] = '\0';
        return;
    }
    std::memcpy(g_logPath, path ? path : "", length);
    g_logPath[length] = '\0';
}

void Win32_RuntimeCheckError(int kind, const char* file, int line, const char* module) {
    // The console's end first (the lines before it written); the report then follows them.
    Output_Finish();
    std::fflush(stdout);
    WriteText(Out(), "Error type ");
    WriteDecimal(Out(), kind);
    WriteText(Out(), " at ");
    WriteText(Out(), file ? file : "");
    WriteText(Out(), " line ");
    WriteDecimal(Out(), line);
    WriteText(Out(), " in ");
    WriteText(Out(), module ? module : "");
    WriteText(Out(), "\n");
    _exit(1);
}
