// The console writer to the runner's end, as main uses it. A child (forked per input) has
// descriptors 1 and 2 one output of the kind the input names (a pipe of a page, a UNIX stream
// socket of 4 KiB send room, a raw terminal), takes them over (Output_TakeStandardStreams, as main
// does first), installs the crash line (its signals' previous handlers the defaults), starts 2-4
// threads that write lines through Output_Write (to 1 or 2), and optionally a "library" thread
// that writes short lines into descriptor 2 itself; then, at a point the input names, the end:
//   mode 0: a quit: the threads stop at their next line and are joined, the quit is raised, the
//           end's line "The game ended: quit" is written, Output_Finish, _exit(0);
//   mode 1: the same with the threads still writing through the end (no stop, no join);
//   mode 2: a SIGSEGV (a write to a page that takes none) on the main thread while they write.
// This process reads the output with the input's stalls (at most 3 s), then at full speed.
//
// Input: byte 0 the threads (2 + b % 3), a thread's lines (1 + (b >> 2) % 16), the mode (b >> 6:
// 0, 1, 2, 3 = 2); byte 1 the output (b % 3), paced writers (bit 2: 0-60 ms before a line), a
// queue of 64 KiB (bit 3; else the default 4 MiB), a library thread (bit 4), the output's usual
// room (bit 5); byte 2 the end's delay (b * 4 ms); then three bytes a line: its length (two bytes;
// 0xFFFF: 70,000, else % 10,000) and its pause; then the reader's schedule (writer_lines.h).
//
// Checked (each a failure that aborts):
//  - the child ends as its mode says (exit 0; killed by SIGSEGV), within its bounds: no
//    Output_Write call as long as the stall time, Output_Finish within twice it, the crash's end
//    within 2.5 s of it plus the reader's stalls, nothing at all past 20 s plus the stalls;
//  - every line of the output is a thread's line whole (once, in its thread's order), a thread's
//    line cut short and ended, a count of dropped lines with a known reason, a library's line
//    whole or cut and ended, the end's line whole (quits), or the crash's line whole on a line of
//    its own with nothing after it (crash): no count glued to a cut line;
//  - counts never exceed the lines that did not go whole (+ the library's that did not go);
//  - where the reader took bytes all through the end (no stall of 100 ms or more from 1.1 s
//    before the end to 1 s after it; mode 1 makes the newest line, not the end's, the last), or
//    the output has its usual room (a pipe of 64 KiB, a socket of the system's send room, where
//    the writer keeps room for the end's lines): the end's line is there (quits), the crash's
//    line is there (crashes), and the counts are exactly the lines that did not go whole (mode 0;
//    mode 2 at least those whose call had returned before the signal).
// WRITER_END_STATS=<file>: one line of counts an input appended there; WRITER_END_DUMP=1: the
// lines read, to descriptor 2.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "fuzz/writer_lines.h"
#include "runner/host/crash_handler.h"
#include "runner/platform/console/output_write.h"
#include "runner/platform/quit_wake.h"
#include "tests/support/terminal_pair.h"

namespace {

const uint8_t* g_input = nullptr;
size_t g_inputSize = 0;

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    dprintf(2, "WRITER_END FAILURE: %s: %s\n", what, detail.substr(0, 400).c_str());
    if (const char* path = getenv("WRITER_END_FAILS"))
        if (FILE* f = fopen(path, "a")) {
            fprintf(f, "%s: %s; input", what, detail.substr(0, 300).c_str());
            for (size_t i = 0; i < g_inputSize; ++i) fprintf(f, " %02x", g_input[i]);
            fprintf(f, "\n");
            fclose(f);
        }
    std::abort();
}

constexpr int kThreads = 4, kLines = 16, kLibLines = 64;

// What the child tells the parent, in memory both share.
struct Shared {
    std::atomic<int> state[kThreads][kLines];  // 0 not begun, 1 in its call, 2 whole, 3 dropped, 4 failed
    std::atomic<uint64_t> stamp[kThreads][kLines];  // the order its call returned in
    std::atomic<uint64_t> seq;
    std::atomic<uint64_t> endSeq;  // seq as the end came
    std::atomic<int64_t> longestNs;
    std::atomic<int64_t> endAtNs, finishNs;
    std::atomic<int> libWritten;  // library lines written whole into descriptor 2
    std::atomic<int> endAnswer;
};

const char* const kWhy[] = {"the reader took no line for a second", "the reader was 64 KiB behind", "the reader was 4 MiB behind",
                            "the reader had no room for them as the game quit", "the runner ended before the reader took them",
                            "the runner crashed before the reader took them", "the console's relay had no room for them"};

long long Counted(const std::string& line) {
    unsigned long long n = 0;
    char tail[160] = {};
    if (line.empty() || line[0] != '(' || std::sscanf(line.c_str(), "(%llu line%159[^\n]", &n, tail) != 2) return -1;
    for (const char* why : kWhy)
        if (std::string(tail) == std::string(n == 1 ? "" : "s") + " dropped here: " + why + ")") return (long long)n;
    return -2;  // a note of no known form
}

std::string LibLine(int i, int length) {
    std::string s = "LIB" + std::to_string(i) + " ";
    for (int k = 0; k < length; ++k) s += char('A' + (i * 5 + k) % 26);
    return s + "\n";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    RssThreadOff(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3 || size > 2048) return 0;
    g_input = data, g_inputSize = size;
    size_t at = 0;
    auto next = [&](uint8_t fallback = 0) { return at < size ? data[at++] : fallback; };
    const uint8_t head = next(), how = next(), delayByte = next();
    const int threads = 2 + head % 3, lines = 1 + (head >> 2) % 16;
    const int mode = std::min(2, head >> 6);
    const int kind = how % 3;
    const bool paced = how & 4, smallQueue = how & 8, library = how & 16, roomy = (how & 32) && kind != 2;
    const int delayMs = delayByte * 4;
    std::vector<std::vector<int>> lengths, pauses;
    ReadLines(data, size, at, threads, lines, paced, &lengths, &pauses);
    std::vector<ReadStep> schedule = ReadSchedule(data, size, at, 3000);
    int stallsMs = 0;
    for (const ReadStep& s : schedule) stallsMs += s.stallMs;

    int writeEnd = -1, readEnd = -1;
    if (kind == 0) {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) Fail("pipe", "");
        if (!roomy) fcntl(ends[1], F_SETPIPE_SZ, 4096);
        readEnd = ends[0], writeEnd = ends[1];
    } else if (kind == 1) {
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) Fail("socketpair", "");
        const int room = 4096;
        if (!roomy) setsockopt(ends[1], SOL_SOCKET, SO_SNDBUF, &room, sizeof room);
        if (!roomy) setsockopt(ends[0], SOL_SOCKET, SO_RCVBUF, &room, sizeof room);
        readEnd = ends[0], writeEnd = ends[1];
    } else if (!test_support::TerminalPair(&readEnd, &writeEnd, true)) {
        Fail("terminal", "");
    }
    auto* shared = static_cast<Shared*>(mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    if (shared == MAP_FAILED) Fail("mmap", "");
    new (shared) Shared{};
    const int64_t start = NowNs();
    const pid_t child = fork();
    if (child < 0) Fail("fork", "");
    if (child == 0) {
        OutputAsStandardStreams(writeEnd, readEnd);
        for (const int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) signal(s, SIG_DFL);
        QuitWake_Lower();
        Output_Forget();
        Output_SetRelayProgram(RELAY_PROGRAM);
        if (smallQueue) Output_SetHoldForTest(size_t(64) << 10);
        Output_TakeStandardStreams();
        Crash_InstallLine();
        std::atomic<bool> stop{false};
        std::vector<std::thread> writers;
        for (int t = 0; t < threads; ++t)
            writers.emplace_back([&, t] {
                for (int i = 0; i < lines && !stop.load(); ++i) {
                    if (const int ms = pauses[size_t(t)][size_t(i)]) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                    if (stop.load()) break;
                    const std::string line = WriterLine(t, i, lengths[size_t(t)][size_t(i)]);
                    shared->state[t][i].store(1);
                    const OutputWritten w = TimedWrite(t % 2 ? STDERR_FILENO : STDOUT_FILENO, line, &shared->longestNs);
                    shared->stamp[t][i].store(shared->seq.fetch_add(1) + 1);
                    shared->state[t][i].store(w == OutputWritten::kWhole ? 2 : w == OutputWritten::kDropped ? 3 : 4);
                }
            });
        std::thread lib;
        if (library)
            lib = std::thread([&] {
                for (int i = 0; i < kLibLines && !stop.load(); ++i) {
                    const std::string line = LibLine(i, (i * 397) % 3000);
                    if (write(STDERR_FILENO, line.data(), line.size()) == ssize_t(line.size())) shared->libWritten.fetch_add(1);
                    std::this_thread::sleep_for(std::chrono::milliseconds(2 + i % 7));
                }
            });
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        if (mode == 0) {
            stop.store(true);
            for (std::thread& w : writers) w.join();
            if (lib.joinable()) lib.join();
        }
        shared->endSeq.store(shared->seq.load());
        shared->endAtNs.store(NowNs());
        if (mode == 2) {
            stop.store(true);
            void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            *static_cast<volatile int*>(page) = 1;
            _exit(5);
        }
        QuitWake_Raise();
        const char last[] = "The game ended: quit\n";
        shared->endAnswer.store(int(Output_Write(STDOUT_FILENO, last, sizeof last - 1)));
        const int64_t f = NowNs();
        Output_Finish();
        shared->finishNs.store(NowNs() - f);
        _exit(0);
    }
    close(writeEnd);
    // The reader: the schedule, then at full speed, to the output's end.
    std::string got;
    std::vector<char> bytes(1 << 16);
    struct Stall {
        int64_t from, to;
    };
    std::vector<Stall> stalls;
    int64_t endSeen = 0;
    const int64_t deadline = start + (int64_t(20000) + stallsMs + delayMs) * 1000000;
    bool killed = false;
    for (size_t step = 0;;) {
        const ReadStep s = step < schedule.size() ? schedule[step++] : ReadStep{65536, 0};
        pollfd p{readEnd, POLLIN, 0};
        const int64_t left = (deadline - NowNs()) / 1000000;
        if (left <= 0 || poll(&p, 1, int(std::min<int64_t>(left, 1000))) == 0) {
            if (NowNs() >= deadline) {
                kill(child, SIGKILL);  // our own child, by the PID fork gave
                killed = true;
                break;
            }
            --step;  // nothing yet: the same step again
            if (step > schedule.size()) step = schedule.size();
            continue;
        }
        const ssize_t n = read(readEnd, bytes.data(), size_t(s.read));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            endSeen = NowNs();
            break;
        }
        got.append(bytes.data(), size_t(n));
        if (s.stallMs) {
            const int64_t from = NowNs();
            std::this_thread::sleep_for(std::chrono::milliseconds(s.stallMs));
            stalls.push_back({from, NowNs()});
        }
    }
    close(readEnd);
    int status = 0;
    waitpid(child, &status, 0);
    if (killed) Fail("the child did not end within 20 s plus the stalls (a deadlock?)", std::to_string(got.size()) + " bytes read");

    const int64_t endAt = shared->endAtNs.load();
    const double longestMs = double(shared->longestNs.load()) / 1e6;
    const double finishMs = double(shared->finishNs.load()) / 1e6;
    if (mode == 2) {
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGSEGV) Fail("the crash did not end of SIGSEGV", "status " + std::to_string(status));
        double stalledAfter = 0;
        for (const Stall& s : stalls)
            if (s.to > endAt) stalledAfter += double(s.to - std::max(s.from, endAt)) / 1e6;
        const double tookMs = double(endSeen - endAt) / 1e6;
        if (tookMs > 2500 + stalledAfter) Fail("the crash's end took past its bound", std::to_string(tookMs) + " ms, stalls after " + std::to_string(stalledAfter));
    } else {
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Fail("the quit did not exit 0", "status " + std::to_string(status));
        if (finishMs > 2 * kOutputStallMilliseconds) Fail("Output_Finish past its bound", std::to_string(finishMs) + " ms");
    }
    if (longestMs >= kOutputStallMilliseconds) Fail("a call waited for the reader", std::to_string(longestMs) + " ms");
    // Whether the reader took all through the end: no stall of 100 ms from 1.1 s before it to 1 s after.
    bool active = true;
    for (const Stall& s : stalls)
        if (s.to - s.from >= 100000000 && s.to > endAt - 1100000000 && s.from < endAt + 1000000000) active = false;
    // A pipe or socket of the system's usual room: the writer keeps room there for the end's lines.
    const bool tookAll = active;
    if (roomy) active = true;

    if (const char* raw = getenv("WRITER_END_RAW"))
        if (FILE* f = fopen(raw, "wb")) {
            fwrite(got.data(), 1, got.size(), f);
            fclose(f);
        }
    if (getenv("WRITER_END_DUMP"))
        for (const std::string& o : OutputLines(got)) dprintf(2, "| %s%s\n", o.substr(0, 100).c_str(), o.size() > 100 ? ("... (" + std::to_string(o.size()) + ")").c_str() : "");
    if (getenv("WRITER_END_DUMP")) {
        for (const Stall& s : stalls) dprintf(2, "stall %.0f..%.0f ms (end at %.0f)\n", double(s.from - start) / 1e6, double(s.to - start) / 1e6, double(endAt - start) / 1e6);
    }
    const std::vector<std::string> out = OutputLines(got);
    std::vector<int> nextOf(static_cast<size_t>(threads), 0);
    int nextLib = 0;
    long long counted = 0, whole = 0, libWhole = 0;
    bool ended = false, crashed = false;
    const std::string crashLine = "The runner crashed: SIGSEGV (segmentation fault)";
    for (size_t k = 0; k < out.size(); ++k) {
        const std::string& o = out[k];
        const bool endedLine = k + 1 < out.size() || (!got.empty() && got.back() == '\n');
        if (crashed) Fail("a line after the crash's", o.substr(0, 120));
        if (o == crashLine && endedLine && mode == 2) {
            crashed = true;
            continue;
        }
        if (o == "The game ended: quit" && mode != 2) {
            if (!endedLine) Fail("the end's line without its line end", "");
            ended = true;
            continue;
        }
        if (const long long n = Counted(o); n >= 0) {
            counted += n;
            continue;
        } else if (n == -2) {
            Fail("a note of no known form", o.substr(0, 160));
        }
        if (o.compare(0, 3, "LIB") == 0) {
            int i = -1;
            if (std::sscanf(o.c_str(), "LIB%d ", &i) == 1 && i >= nextLib && i < kLibLines) {
                const std::string full = LibLine(i, (i * 397) % 3000);
                const std::string body = full.substr(0, full.size() - 1);
                nextLib = i + 1;
                if (o == body) {
                    ++libWhole;
                    continue;
                }
                if (o.size() < body.size() && body.compare(0, o.size(), o) == 0 && (endedLine || !active)) continue;
            }
            Fail("a library line torn or out of order", o.substr(0, 120) + " (" + std::to_string(o.size()) + " bytes)");
        }
        int t = -1, i = -1;
        if (std::string body; WriterLineOf("writer end", o, lengths, nextOf, &t, &i, &body)) {
            if (o == body) {
                if (shared->state[t][i].load() == 3) Fail("a line answered dropped went whole", o.substr(0, 60));
                ++whole;
                continue;
            }
            // cut short: ended, or the output's last bytes where the reader stalled through the end
            if (o.size() < body.size() && body.compare(0, o.size(), o) == 0 && (endedLine || !active)) continue;
            const size_t glued = o.find("The runner crashed: ");
            if (glued != std::string::npos) Fail("the crash's line glued to a line", o.substr(glued > 40 ? glued - 40 : 0, 120));
            if (o.find("The game ended") != std::string::npos) Fail("the end's line glued to a line", o.substr(0, 120));
        }
        Fail("a line no thread wrote whole, nor a count", o.substr(0, 120) + " (" + std::to_string(o.size()) + " bytes)");
    }
    long long begun = 0, before = 0;
    const uint64_t endSeq = shared->endSeq.load();
    for (int t = 0; t < threads; ++t)
        for (int i = 0; i < lines; ++i) {
            const int s = shared->state[t][i].load();
            if (s == 4) Fail("a write failed", "");
            if (s >= 1) ++begun;
            if (s >= 2 && shared->stamp[t][i].load() <= endSeq) ++before;
        }
    const long long libMissing = std::max(0LL, (long long)shared->libWritten.load() - libWhole);
    // the end's line is one of the runner's: where it did not go, a count may hold it
    const long long missing = begun - whole + (mode != 2 && !ended ? 1 : 0);
    if (counted > missing + libMissing)
        Fail("more lines counted than did not go", "counted " + std::to_string(counted) + ", missing " + std::to_string(missing) +
                                                       " (+" + std::to_string(libMissing) + " library)");
    // a mode-2 count covers what waited as the writer stopped; lines whose call returned before the signal are among them
    long long lowest = mode == 0 ? missing : mode == 2 ? std::max(0LL, before - whole) : 0;
    if (mode == 2 && !crashed && tookAll) Fail("no crash line to a reader that took all through the end", std::to_string(got.size()) + " bytes read");
    if (active && mode == 0 && !ended) Fail("the end's line did not reach a reader that took all through the end", "");
    if (active && mode != 1 && counted < lowest)
        Fail("fewer lines counted than did not go", "counted " + std::to_string(counted) + ", missing " + std::to_string(lowest) + " (mode " +
                                                        std::to_string(mode) + ", kind " + std::to_string(kind) + ")");
    if (const char* path = getenv("WRITER_END_STATS"))
        if (FILE* f = fopen(path, "a")) {
            fprintf(f, "mode=%d kind=%d roomy=%d tookall=%d lib=%d small=%d active=%d begun=%lld whole=%lld counted=%lld before=%lld libw=%d libwhole=%lld ended=%d crashed=%d longest=%.1f finish=%.1f\n",
                    mode, kind, int(roomy), int(tookAll), int(library), int(smallQueue), int(active), begun, whole, counted, before, shared->libWritten.load(), libWhole,
                    int(ended), int(crashed), longestMs, finishMs);
            fclose(f);
        }
    munmap(shared, sizeof(Shared));
    return 0;
}
