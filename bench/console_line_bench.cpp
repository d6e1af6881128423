// The cost of a console line on the thread that writes it, into the runner's standard error as a
// file, a pipe, a UNIX stream socket and a terminal (each drained as fast as it fills) and
// /dev/null, and of a frame's burst of lines into a pipe. Rows, all in one run:
//   line/<output>/stdio   the line as the console wrote it before the runner had a writer of its
//                         own: stdio's fwrite and fflush (one write of the line)
//   line/<output>/output  Output_Write of the line to descriptor 2, as the console writes it now
//                         (a file or /dev/null written at once, a reader's lines written into the
//                         runner's own pipe to the console's relay, the streams taken over); a
//                         reader takes each 1,000 lines before the next (outside the time) and
//                         "went" is the share of the lines it got, so that the time is that of
//                         lines that go
//   line/pipe/refused[/child]  Output_Write of the line into a pipe once the console's relay was
//                         refused (a program at its path that answers as none), and with a
//                         descriptor of the relay's pipe still held (as a child started before
//                         the refusal holds it, idle): what the pipe's copy before each line costs
//   burst/<lines>/queue   a frame that writes <lines> lines of 52 bytes into a pipe drained by a
//                         reader as fast as it can, the relay's hold as the runner has it (each
//                         frame's lines taken before the next frame, outside the time)
//   burst/script/<lines>  the same frame of lines as a script writes them (show_debug_message:
//                         the debug console's formatted line)
//   flood/<output>/<how>/<frames>/<pace>  a line-a-frame game at 60 frames a second for 10 s
//                         beside a child that runs `yes` into the same console, its 2, drained as
//                         fast as it can (pace 0) or a read of 64 KiB each <pace> µs: the
//                         game's frames over 33 ms ("late"), its frames a second, and (output) the
//                         relay's peak resident size; <how> is output (the console taken over, the
//                         line by Output_Write) or plain (a plain program: nothing taken over, the
//                         line by write(), the child writing the reader itself)
//   start/<output>        the take-over as main makes it (the relay started for a reader) and
//                         the first line after it, written
//   burst/child/<how>     a line-a-frame game for 2 s while a library's child writes 100,000 lines
//                         of 40 letters (`yes | head`) into the same console, a pipe its reader takes
//                         at a terminal's pace (4 KiB a millisecond): the child's lines the reader
//                         got ("got"), the game's frames a second and its frames over 33 ms ("late");
//                         <how> as for flood, or library: the console taken over, the frame's line
//                         a library's write() (what a reader slow but taking costs a library's
//                         write on the game's thread: it waits for the reader, as a plain program's)
// Run: build/bench/bench_console_line >file (a row is a line or a frame; compare the rows of one
// output). Its own output into a pipe gets a relay, and the thread that watches it makes every row
// a threaded process's, which stdio and the C library's calls pay for (some 30 ns a line).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <tuple>

#include "runner/platform/child_process.h"
#include "runner/platform/console/output_write.h"
#include "runner/script/error/console.h"

extern char** environ;

namespace {

constexpr char kLine[] = "step 12345: the room's instances counted 42 of them\n";
// A library's child's line: 40 letters.
constexpr char kChildLine[] = "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy";

enum class Output { kFile, kPipe, kSocket, kTerminal, kNull };

bool Read(Output output) { return output == Output::kPipe || output == Output::kSocket || output == Output::kTerminal; }

// The writing end of a reader's output and, in *reader, its reading end (-1: none made).
int ReaderEnds(Output output, int* reader) {
    int ends[2] = {-1, -1};
    if (output == Output::kPipe && pipe(ends) == 0) {
        *reader = ends[0];
        return ends[1];
    }
    if (output == Output::kSocket && socketpair(AF_UNIX, SOCK_STREAM, 0, ends) == 0) {
        *reader = ends[0];
        return ends[1];
    }
    if (output == Output::kTerminal) {
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return -1;
        const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
        termios mode{};
        if (terminal < 0 || tcgetattr(terminal, &mode) != 0) return -1;
        cfmakeraw(&mode);
        tcsetattr(terminal, TCSANOW, &mode);
        *reader = master;
        return terminal;
    }
    return -1;
}

// Descriptor 2 made `output` while the scope lives (a pipe's reader on a thread of its own, which
// counts the lines it got: those of kLine, not the counts of dropped ones).
class ErrorsInto {
public:
    // `pace`: the reader waits that long after each read (0: it reads as fast as it can).
    explicit ErrorsInto(Output output, bool takeOver = true, std::chrono::microseconds pace = {}, size_t readBytes = 65536,
                        const char* program = RELAY_PROGRAM) {
        saved_ = dup(STDERR_FILENO);
        int fd = -1;
        if (output == Output::kFile) {
            char path[] = "/tmp/console_line_bench_XXXXXX";
            fd = mkstemp(path);
            unlink(path);
        } else if (output == Output::kNull) {
            fd = open("/dev/null", O_WRONLY);
        } else if ((fd = ReaderEnds(output, &reader_)) >= 0) {
            drain_ = std::thread([this, pace, readBytes] {
                char bytes[65536];
                char before = '\n';
                for (;;) {
                    // A terminal's reader sees no end while the terminal is open elsewhere.
                    pollfd p{reader_, POLLIN, 0};
                    if (poll(&p, 1, 50) == 0) {
                        if (stop_.load()) break;
                        continue;
                    }
                    const ssize_t n = read(reader_, bytes, std::min(sizeof bytes, readBytes));
                    if (n <= 0) break;
                    uint64_t lines = 0, childLines = 0;
                    for (ssize_t i = 0; i < n; before = bytes[i++]) {
                        if (before == '\n' && bytes[i] == kLine[0]) ++lines;
                        if (before == '\n' && bytes[i] == kChildLine[0]) ++childLines;
                    }
                    lines_.fetch_add(lines, std::memory_order_relaxed);
                    childLines_.fetch_add(childLines, std::memory_order_relaxed);
                    if (pace.count() > 0) std::this_thread::sleep_for(pace);
                }
            });
        }
        dup2(fd, STDERR_FILENO);
        close(fd);
        Output_Forget();
        // Here, not in a static initializer, which may come before the output's own (its program
        // then looked for beside the bench, where there is none: every row measured the console
        // written directly).
        Output_SetRelayProgram(program);
        // As the runner has them (a reader's taken over, a file's or a device's left).
        if (takeOver) Output_TakeStandardStreams();
    }
    ~ErrorsInto() { End(); }
    // What waits goes; the reader sees the end once the last writer is gone. The lines it got.
    uint64_t End() {
        if (saved_ < 0) return lines_.load();
        Output_Forget();
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
        stop_.store(true);  // what went is read until the reader finds it quiet
        if (drain_.joinable()) drain_.join();
        if (reader_ >= 0) close(reader_);
        return lines_.load();
    }
    uint64_t Lines() const { return lines_.load(std::memory_order_relaxed); }
    uint64_t ChildLines() const { return childLines_.load(std::memory_order_relaxed); }

private:
    int saved_ = -1;
    int reader_ = -1;
    std::atomic<uint64_t> lines_{0}, childLines_{0};
    std::atomic<bool> stop_{false};
    std::thread drain_;
};

// Outside the time, until the reader has `written` lines, or takes no more (the rest dropped).
void TakenBy(benchmark::State& state, const ErrorsInto& into, uint64_t written) {
    state.PauseTiming();
    auto quiet = std::chrono::steady_clock::now();
    for (uint64_t got = 0, last = 0; (got = into.Lines()) < written; last = got) {
        if (got != last) quiet = std::chrono::steady_clock::now();
        if (std::chrono::steady_clock::now() - quiet > std::chrono::milliseconds(20)) break;
        std::this_thread::yield();
    }
    state.ResumeTiming();
}

// Every 1,000 lines, until a reader has taken them: the time is that of lines that go, where lines
// written faster than the reader takes them would be dropped past the room.
void CaughtUp(benchmark::State& state, const ErrorsInto& into, Output output, uint64_t written) {
    if (Read(output) && written % 1000 == 0) TakenBy(state, into, written);
}

void Stdio(benchmark::State& state, Output output) {
    ErrorsInto into(output);
    std::FILE* errors = fdopen(dup(STDERR_FILENO), "w");
    uint64_t written = 0;
    for (auto _ : state) {
        std::fwrite(kLine, 1, sizeof kLine - 1, errors);
        std::fflush(errors);
        CaughtUp(state, into, output, ++written);
    }
    std::fclose(errors);
    if (Read(output)) state.counters["went"] = double(into.End()) / double(state.iterations());
}

void OutputWrite(benchmark::State& state, Output output) {
    ErrorsInto into(output);
    uint64_t written = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Output_Write(STDERR_FILENO, kLine, sizeof kLine - 1));
        CaughtUp(state, into, output, ++written);
    }
    if (Read(output)) state.counters["went"] = double(into.End()) / double(state.iterations());
}

// A line once the relay was refused, `held`: with the relay's pipe held by another descriptor.
void Refused(benchmark::State& state, bool held) {
    // The program at the relay's path answers as none once the pipe is held.
    const std::string go = "/tmp/console_line_bench_go_" + std::to_string(getpid()), program = go + ".sh";
    std::ofstream(program) << "#!/bin/sh\nwhile [ ! -e " << go << " ]; do sleep 0.01; done\nprintf nonsense >&3\nexec sleep 60\n";
    chmod(program.c_str(), 0755);
    ErrorsInto into(Output::kPipe, true, {}, 65536, program.c_str());
    const int pipe = held ? dup(STDERR_FILENO) : -1;
    std::ofstream{go};
    // Refused: the program is killed and reaped, this thread has no child left.
    for (std::string child = "0"; !child.empty(); std::this_thread::sleep_for(std::chrono::milliseconds(1))) {
        std::ifstream children("/proc/self/task/" + std::to_string(gettid()) + "/children");
        child.clear();
        children >> child;
    }
    uint64_t written = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Output_Write(STDERR_FILENO, kLine, sizeof kLine - 1));
        CaughtUp(state, into, Output::kPipe, ++written);
    }
    if (pipe >= 0) close(pipe);
    state.counters["went"] = double(into.End()) / double(state.iterations());
    unlink(go.c_str());
    unlink(program.c_str());
}

// A frame's burst of lines; the reader takes all of it before the next frame (outside the time).
void Burst(benchmark::State& state, bool script) {
    ErrorsInto into(Output::kPipe);
    const int64_t lines = state.range(0);
    uint64_t written = 0;
    for (auto _ : state) {
        for (int64_t i = 0; i < lines; ++i)
            if (script) DebugConsole.Output("%s", kLine);
            else benchmark::DoNotOptimize(Output_Write(STDERR_FILENO, kLine, sizeof kLine - 1));
        written += uint64_t(lines);
        TakenBy(state, into, written);
    }
    state.counters["went"] = double(into.End()) / double(written);
}

// The start: 2 made `output` (outside the time), taken over, its first line written.
void Start(benchmark::State& state, Output output) {
    const int saved = dup(STDERR_FILENO);
    for (auto _ : state) {
        state.PauseTiming();
        int reader = -1;
        const int fd = ReaderEnds(output, &reader);
        dup2(fd, STDERR_FILENO);
        close(fd);
        Output_Forget();
        Output_SetRelayProgram(RELAY_PROGRAM);
        state.ResumeTiming();
        Output_TakeStandardStreams();
        benchmark::DoNotOptimize(Output_Write(STDERR_FILENO, kLine, sizeof kLine - 1));
        state.PauseTiming();
        Output_Forget();
        dup2(saved, STDERR_FILENO);
        close(reader);
        state.ResumeTiming();
    }
    close(saved);
}

// The peak resident size (kB) of this thread's newest child named `name` (a row's relay before
// may still be writing what it holds), 0 where there is none.
long ChildPeak(const char* name) {
    std::ifstream children("/proc/self/task/" + std::to_string(gettid()) + "/children");
    long peak = 0;
    for (pid_t child; children >> child;) {
        std::ifstream comm("/proc/" + std::to_string(child) + "/comm");
        std::string found;
        if (!std::getline(comm, found) || found != name) continue;
        std::ifstream status("/proc/" + std::to_string(child) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmHWM:", 0) == 0) peak = std::stol(line.substr(6));
    }
    return peak;
}

// A line-a-frame game beside a child's flood into the same console.
void Flood(benchmark::State& state, Output output, bool takeOver) {
    ErrorsInto into(output, takeOver, std::chrono::microseconds(state.range(1)));
    const int frames = int(state.range(0));
    for (auto _ : state) {
        // `yes` with its output the console's 2: the relay's pipe, or the reader's own end.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
        char name[] = "yes";
        char* argv[] = {name, nullptr};
        pid_t child = -1;
        posix_spawnp(&child, "yes", &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        auto before = start;
        int late = 0;
        for (int i = 1; i <= frames; ++i) {
            std::this_thread::sleep_until(start + std::chrono::microseconds(16667) * i);
            const auto now = Clock::now();
            late += now - before > std::chrono::milliseconds(33) ? 1 : 0;
            before = now;
            if (takeOver) benchmark::DoNotOptimize(Output_Write(STDERR_FILENO, kLine, sizeof kLine - 1));
            else benchmark::DoNotOptimize(write(STDERR_FILENO, kLine, sizeof kLine - 1));
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.counters["late"] = late;
        state.counters["frames/s"] = frames / seconds;
        if (takeOver) state.counters["relay_kB"] = double(ChildPeak("runner-relay"));
        kill(child, SIGKILL);  // the child this row started, by its pid
        waitpid(child, nullptr, 0);
    }
}

// A line-a-frame game beside a library's child's burst of 100,000 lines into the same console,
// its reader at a terminal's pace.
enum class How { kOutput, kPlain, kLibrary };

void ChildBurst(benchmark::State& state, How how) {
    const bool takeOver = how != How::kPlain;
    ErrorsInto into(Output::kPipe, takeOver, std::chrono::microseconds(1000), 4096);
    for (auto _ : state) {
        // The child with the signals' defaults (SIGPIPE is ignored here), its output the console's 2.
        const ChildSignalDefaults signals;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
        const std::string command = std::string("yes ") + kChildLine + " | head -n 100000";
        char shell[] = "sh", flag[] = "-c";
        char* argv[] = {shell, flag, const_cast<char*>(command.c_str()), nullptr};
        pid_t child = -1;
        posix_spawn(&child, "/bin/sh", &actions, signals.Get(), argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        auto before = start;
        int late = 0;
        const int frames = 120;
        Clock::duration longest{};
        for (int i = 1; i <= frames; ++i) {
            std::this_thread::sleep_until(start + std::chrono::microseconds(16667) * i);
            const auto now = Clock::now();
            late += now - before > std::chrono::milliseconds(33) ? 1 : 0;
            before = now;
            if (how == How::kOutput) benchmark::DoNotOptimize(Output_Write(STDERR_FILENO, kLine, sizeof kLine - 1));
            else benchmark::DoNotOptimize(write(STDERR_FILENO, kLine, sizeof kLine - 1));
            longest = std::max(longest, Clock::now() - now);
        }
        state.counters["late"] = late;
        state.counters["longest_ms"] = std::chrono::duration<double, std::milli>(longest).count();
        state.counters["frames/s"] = frames / std::chrono::duration<double>(Clock::now() - start).count();
        waitpid(child, nullptr, 0);  // the child this row started: it ends once its reader has taken its lines
    }
    into.End();
    state.counters["got"] = double(into.ChildLines());
}

[[maybe_unused]] const bool registered = [] {
    std::signal(SIGPIPE, SIG_IGN);  // as the runner has it
    for (const auto& [name, output] : {std::pair{"file", Output::kFile}, {"pipe", Output::kPipe}, {"socket", Output::kSocket},
                                       {"terminal", Output::kTerminal}, {"null", Output::kNull}}) {
        benchmark::RegisterBenchmark((std::string("line/") + name + "/stdio").c_str(), Stdio, output);
        benchmark::RegisterBenchmark((std::string("line/") + name + "/output").c_str(), OutputWrite, output);
    }
    benchmark::RegisterBenchmark("line/pipe/refused", Refused, false);
    benchmark::RegisterBenchmark("line/pipe/refused/child", Refused, true);
    benchmark::RegisterBenchmark("burst/queue", Burst, false)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("burst/script", Burst, true)->Arg(1000)->Unit(benchmark::kMicrosecond);
    for (const auto& [name, output] : {std::pair{"pipe", Output::kPipe}, {"terminal", Output::kTerminal}})
        benchmark::RegisterBenchmark((std::string("start/") + name).c_str(), Start, output)->UseRealTime()->Unit(benchmark::kMicrosecond);
    for (const auto& [name, output, pace] : {std::tuple{"pipe", Output::kPipe, 0}, {"terminal", Output::kTerminal, 0}, {"pipe", Output::kPipe, 10000}})
        for (const bool takeOver : {true, false})
            benchmark::RegisterBenchmark((std::string("flood/") + name + (takeOver ? "/output" : "/plain")).c_str(), Flood, output, takeOver)
                ->Args({600, pace})
                ->Iterations(1)
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
    for (const auto& [name, how] : {std::pair{"output", How::kOutput}, {"plain", How::kPlain}, {"library", How::kLibrary}})
        benchmark::RegisterBenchmark((std::string("burst/child/") + name).c_str(), ChildBurst, how)
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
