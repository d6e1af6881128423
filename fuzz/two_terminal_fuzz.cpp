// Two runners into one terminal, each through its console's relay. Per input, two children (forked) have descriptors 1 and 2 the same raw pseudo-terminal;
// each takes them over (Output_TakeStandardStreams, which gives it a relay), installs the crash
// line, starts 1-2 threads writing lines through Output_Write (to 1 or 2), optionally a library
// thread writing descriptor 2 itself, and at its own time ends: a quit (threads stopped, "The game
// ended: quit", Output_Finish, _exit(0)) or a SIGSEGV. This process reads the terminal's master with
// the input's stalls (at most 3 s; one may be a hold of 1.1-3 s), then at full speed, until every
// holder of the terminal (the runners and their relays) has closed it.
//
// Input: byte 0: threads a runner (1 + b % 2), lines a thread (1 + (b >> 1) % 16), runner 0's end
// (bit 5: crash), runner 1's (bit 6: crash), a library thread in each (bit 7); byte 1: paced
// (bit 0), lines past 16 KiB allowed (bit 1); bytes 2, 3: each runner's end (b * 4 ms); then three
// bytes a line (its length: two bytes % 16,000, or % 40,000 where allowed; its pause), runner 0's
// threads first; then the reader's schedule (writer_lines.h).
//
// Checked (a failure aborts): each child ends as its mode says within its bounds (no call as long
// as the stall time, Output_Finish within twice it); every line of the terminal is a thread's line
// whole (in its order, once), a thread's line cut short and ended, a count of a known reason, a
// library line whole or cut and ended, "The game ended: quit" whole, or the crash line whole on a
// line of its own: never two runners' bytes on one line (a torn or joined line), whatever the
// lines' lengths (a terminal keeps one write whole); counts no more than the lines that did not go; where the reader took all through both
// ends, each quitting runner's end line is there and the counts are exact. Every holder of the
// terminal closes it within 20 s plus the stalls (else: a relay or runner that never ended).
// TWO_TERMINAL_STATS=<file>: one line of counts an input; TWO_TERMINAL_DUMP=1: the lines.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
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

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    dprintf(2, "TWO_TERMINAL FAILURE: %s: %s\n", what, detail.substr(0, 400).c_str());
    std::abort();
}

constexpr int kRunners = 2, kThreads = 4, kLines = 16, kLibLines = 48;

struct Shared {
    std::atomic<int> state[kThreads][kLines];  // 0 not begun, 1 in its call, 2 whole, 3 dropped, 4 failed
    std::atomic<int64_t> longestNs;
    std::atomic<int64_t> endAtNs[kRunners], finishNs[kRunners];
    std::atomic<int> libWritten[kRunners];
    std::atomic<int> endAnswer[kRunners];
};

const char* const kWhy[] = {"the reader took no line for a second", "the reader was 4 MiB behind",
                            "the reader had no room for them as the game quit", "the runner ended before the reader took them",
                            "the console's relay had no room for them"};

long long Counted(const std::string& line) {
    unsigned long long n = 0;
    char tail[160] = {};
    if (line.empty() || line[0] != '(' || std::sscanf(line.c_str(), "(%llu line%159[^\n]", &n, tail) != 2) return -1;
    for (const char* why : kWhy)
        if (std::string(tail) == std::string(n == 1 ? "" : "s") + " dropped here: " + why + ")") return (long long)n;
    return -2;
}

std::string LibLine(int r, int i, int length) {
    std::string s = "LIB" + std::to_string(r) + "." + std::to_string(i) + " ";
    for (int k = 0; k < length; ++k) s += char('A' + (r * 11 + i * 5 + k) % 26);
    return s + "\n";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    RssThreadOff(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4 || size > 2048) return 0;
    size_t at = 0;
    auto next = [&](uint8_t fallback = 0) { return at < size ? data[at++] : fallback; };
    const uint8_t head = next(), how = next();
    const int perRunner = 1 + head % 2, lines = 1 + (head >> 1) % 16;
    const bool crash[kRunners] = {bool(head & 32), bool(head & 64)};
    const bool library = head & 128;
    const bool paced = how & 1, longLines = how & 2;
    const int endMs[kRunners] = {next() * 4, next() * 4};
    const int threads = kRunners * perRunner;
    std::vector<std::vector<int>> lengths(static_cast<size_t>(threads)), pauses(static_cast<size_t>(threads));
    for (int t = 0; t < threads; ++t)
        for (int i = 0; i < lines; ++i) {
            const int a = next(10), b = next(0), c = next(0);
            lengths[size_t(t)].push_back((a | b << 8) % (longLines ? 40000 : 16000));
            pauses[size_t(t)].push_back(paced ? c % 61 : 0);
        }
    const std::vector<ReadStep> schedule = ReadSchedule(data, size, at, 3000);
    int stallsMs = 0;
    for (const ReadStep& s : schedule) stallsMs += s.stallMs;

    int master = -1, terminal = -1;
    if (!test_support::TerminalPair(&master, &terminal, true)) Fail("terminal", "");
    Output_SetRelayProgram(RELAY_PROGRAM);
    auto* shared = static_cast<Shared*>(mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    if (shared == MAP_FAILED) Fail("mmap", "");
    new (shared) Shared{};
    const int64_t start = NowNs();
    pid_t child[kRunners];
    for (int r = 0; r < kRunners; ++r) {
        child[r] = fork();
        if (child[r] < 0) Fail("fork", "");
        if (child[r] != 0) continue;
        close(master);
        dup2(terminal, STDOUT_FILENO);
        dup2(terminal, STDERR_FILENO);
        close(terminal);
        for (const int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) signal(s, SIG_DFL);
        QuitWake_Lower();
        Output_Forget();
        Output_TakeStandardStreams();
        Crash_InstallLine();
        std::atomic<bool> stop{false};
        std::vector<std::thread> writers;
        for (int k = 0; k < perRunner; ++k)
            writers.emplace_back([&, t = r * perRunner + k] {
                for (int i = 0; i < lines && !stop.load(); ++i) {
                    if (const int ms = pauses[size_t(t)][size_t(i)]) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                    if (stop.load()) break;
                    const std::string line = WriterLine(t, i, lengths[size_t(t)][size_t(i)]);
                    shared->state[t][i].store(1);
                    const OutputWritten w = TimedWrite(t % 2 ? STDERR_FILENO : STDOUT_FILENO, line, &shared->longestNs);
                    shared->state[t][i].store(w == OutputWritten::kWhole ? 2 : w == OutputWritten::kDropped ? 3 : 4);
                }
            });
        std::thread lib;
        if (library)
            lib = std::thread([&] {
                for (int i = 0; i < kLibLines && !stop.load(); ++i) {
                    const std::string line = LibLine(r, i, (i * 397) % 3000);
                    if (write(STDERR_FILENO, line.data(), line.size()) == ssize_t(line.size())) shared->libWritten[r].fetch_add(1);
                    std::this_thread::sleep_for(std::chrono::milliseconds(2 + i % 7));
                }
            });
        std::this_thread::sleep_for(std::chrono::milliseconds(endMs[r]));
        shared->endAtNs[r].store(NowNs());
        if (crash[r]) {
            stop.store(true);
            void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            *static_cast<volatile int*>(page) = 1;
            _exit(5);
        }
        stop.store(true);
        for (std::thread& w : writers) w.join();
        if (lib.joinable()) lib.join();
        QuitWake_Raise();
        const char last[] = "The game ended: quit\n";
        shared->endAnswer[r].store(int(Output_Write(STDOUT_FILENO, last, sizeof last - 1)));
        const int64_t f = NowNs();
        Output_Finish();
        shared->finishNs[r].store(NowNs() - f);
        _exit(0);
    }
    close(terminal);
    // The reader: the schedule, then at full speed, until no one holds the terminal (EIO).
    std::string got;
    std::vector<char> bytes(1 << 16);
    struct Stall {
        int64_t from, to;
    };
    std::vector<Stall> stalls;
    const int64_t deadline = start + (int64_t(20000) + stallsMs + endMs[0] + endMs[1]) * 1000000;
    bool stuck = false;
    int reaped = 0, status[kRunners] = {0, 0};
    for (size_t step = 0;;) {
        for (int r = 0; r < kRunners; ++r)
            if (child[r] > 0 && waitpid(child[r], &status[r], WNOHANG) == child[r]) child[r] = -child[r], ++reaped;
        const ReadStep s = step < schedule.size() ? schedule[step++] : ReadStep{65536, 0};
        pollfd p{master, POLLIN, 0};
        const int64_t left = (deadline - NowNs()) / 1000000;
        if (left <= 0) {
            stuck = true;
            break;
        }
        const int ready = poll(&p, 1, int(std::min<int64_t>(left, 200)));
        if (ready == 0) {
            --step;
            continue;
        }
        const ssize_t n = read(master, bytes.data(), size_t(s.read));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // EIO: every holder has closed the terminal
        got.append(bytes.data(), size_t(n));
        if (s.stallMs) {
            const int64_t from = NowNs();
            std::this_thread::sleep_for(std::chrono::milliseconds(s.stallMs));
            stalls.push_back({from, NowNs()});
        }
    }
    for (int r = 0; r < kRunners; ++r)
        if (child[r] > 0) {
            if (stuck) kill(child[r], SIGKILL);  // our own child, by the PID fork gave
            waitpid(child[r], &status[r], 0);
        }
    close(master);
    if (stuck) Fail("the terminal was still held 20 s past the stalls (a runner or relay that never ended?)", std::to_string(got.size()) + " bytes read");

    for (int r = 0; r < kRunners; ++r) {
        if (crash[r]) {
            if (!WIFSIGNALED(status[r]) || WTERMSIG(status[r]) != SIGSEGV) Fail("a crash did not end of SIGSEGV", std::to_string(status[r]));
        } else {
            if (!WIFEXITED(status[r]) || WEXITSTATUS(status[r]) != 0) Fail("a quit did not exit 0", std::to_string(status[r]));
            if (double(shared->finishNs[r].load()) / 1e6 > 2 * kOutputStallMilliseconds)
                Fail("Output_Finish past its bound", std::to_string(double(shared->finishNs[r].load()) / 1e6));
        }
    }
    const double longestMs = double(shared->longestNs.load()) / 1e6;
    if (longestMs >= kOutputStallMilliseconds) Fail("a call waited for the reader", std::to_string(longestMs) + " ms");
    bool active = true;
    for (const Stall& s : stalls)
        for (int r = 0; r < kRunners; ++r) {
            const int64_t endAt = shared->endAtNs[r].load();
            if (s.to - s.from >= 100000000 && s.to > endAt - 1100000000 && s.from < endAt + 1000000000) active = false;
        }
    if (getenv("TWO_TERMINAL_DUMP")) {
        for (const std::string& o : OutputLines(got))
            dprintf(2, "| %s%s\n", o.substr(0, 60).c_str(), o.size() > 60 ? (" ... " + o.substr(o.size() > 120 ? o.size() - 60 : 60) + " (" + std::to_string(o.size()) + " bytes)").c_str() : "");
        for (const Stall& s : stalls) dprintf(2, "stall %.0f..%.0f ms\n", double(s.from - start) / 1e6, double(s.to - start) / 1e6);
    }
    const std::vector<std::string> out = OutputLines(got);
    std::vector<int> nextOf(size_t(threads), 0);
    int nextLib[kRunners] = {0, 0};
    long long counted = 0, whole = 0, libWhole = 0, cut = 0, ends = 0, crashes = 0;
    const std::string crashLine = "The runner crashed: SIGSEGV (segmentation fault)";
    for (size_t k = 0; k < out.size(); ++k) {
        const std::string& o = out[k];
        const bool endedLine = k + 1 < out.size() || (!got.empty() && got.back() == '\n');
        if (o == crashLine && endedLine) {
            ++crashes;
            continue;
        }
        if (o == "The game ended: quit" && endedLine) {
            ++ends;
            continue;
        }
        if (const long long n = Counted(o); n >= 0) {
            counted += n;
            continue;
        } else if (n == -2) {
            Fail("a note of no known form", o.substr(0, 160));
        }
        if (o.compare(0, 3, "LIB") == 0) {
            int r = -1, i = -1;
            if (std::sscanf(o.c_str(), "LIB%d.%d ", &r, &i) == 2 && r >= 0 && r < kRunners && i >= nextLib[r] && i < kLibLines) {
                const std::string full = LibLine(r, i, (i * 397) % 3000);
                const std::string body = full.substr(0, full.size() - 1);
                nextLib[r] = i + 1;
                if (o == body) {
                    ++libWhole;
                    continue;
                }
                if (o.size() < body.size() && body.compare(0, o.size(), o) == 0 && endedLine) {
                    ++cut;
                    continue;
                }
            }
            Fail("a library line torn or joined", o.substr(0, 120) + " (" + std::to_string(o.size()) + " bytes)");
        }
        int t = -1, i = -1;
        if (std::string body; WriterLineOf("two terminal", o, lengths, nextOf, &t, &i, &body)) {
            if (o == body) {
                if (shared->state[t][i].load() == 3) Fail("a line answered dropped went whole", o.substr(0, 60));
                ++whole;
                continue;
            }
            if (o.size() < body.size() && body.compare(0, o.size(), o) == 0 && endedLine) {
                ++cut;
                continue;
            }
        }
        Fail("a line that is no line of one runner's (torn or joined)", o.substr(0, 120) + " ... " + (o.size() > 60 ? o.substr(o.size() - 60) : "") + " (" + std::to_string(o.size()) + " bytes)");
    }
    long long begun = 0;
    for (int t = 0; t < threads; ++t)
        for (int i = 0; i < lines; ++i) {
            const int s = shared->state[t][i].load();
            if (s == 4) Fail("a write failed", "");
            if (s >= 1) ++begun;
        }
    const int quits = int(!crash[0]) + int(!crash[1]);
    const long long libMissing = std::max(0LL, (long long)shared->libWritten[0].load() + shared->libWritten[1].load() - libWhole);
    const long long missing = begun - whole + (quits - std::min<long long>(ends, quits));
    if (counted > missing + libMissing)
        Fail("more lines counted than did not go", "counted " + std::to_string(counted) + ", missing " + std::to_string(missing) + " (+" + std::to_string(libMissing) + ")");
    if (active && ends < quits) Fail("a quitting runner's end line did not reach a reader that took all through the ends", std::to_string(ends) + " of " + std::to_string(quits));
    if (active && quits == 2 && counted != begun - whole)
        Fail("the counts are not the lines that did not go", "counted " + std::to_string(counted) + ", missing " + std::to_string(begun - whole));
    if (const char* path = getenv("TWO_TERMINAL_STATS"))
        if (FILE* f = fopen(path, "a")) {
            fprintf(f, "crash=%d%d lib=%d long=%d active=%d begun=%lld whole=%lld cut=%lld counted=%lld ends=%lld crashes=%lld longest=%.1f finish=%.1f/%.1f bytes=%zu\n",
                    int(crash[0]), int(crash[1]), int(library), int(longLines), int(active), begun, whole, cut, counted, ends, crashes, longestMs,
                    double(shared->finishNs[0].load()) / 1e6, double(shared->finishNs[1].load()) / 1e6, got.size());
            fclose(f);
        }
    munmap(shared, sizeof(Shared));
    return 0;
}
