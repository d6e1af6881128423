// The crash's line beside the console writer. A child (forked per input) has descriptors 1 and 2
// one pipe of a page, which this process reads in reads of the sizes the input gives, with its
// stalls; the child installs the crash line (its signals' previous handlers the defaults), starts
// 1-3 threads that write lines through Output_Write (taken over: through the console's relay) and after a
// while takes a crash signal on its main thread.
//
// Input: byte 0 the threads (1 + b % 3), a thread's lines (1 + (b >> 2) % 16) and the signal
// (b >> 6: SIGSEGV by a write to a page that takes none, SIGBUS, SIGFPE or SIGABRT raised); byte 1
// the delay before the crash (b * 2 ms); then two bytes a line, its length (0 .. 9,999); then the
// reader's schedule, pairs of (read size, stall), at most 2 s of stalls.
//
// Checked: the child ends of the signal it took, within the bounds the writer and the handler
// wait (the stall time each) plus the reader's stalls; each line is a thread's line whole (in its
// thread's order) or cut short, a count of dropped lines, or the crash's line whole on a line of
// its own: nothing glued to a line cut short.
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "runner/host/crash_handler.h"
#include "fuzz/writer_lines.h"
#include "runner/platform/console/output_write.h"

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void Fail(const char* what, const std::string& detail) { WriterFail("crash line", what, detail); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    RssThreadOff(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 1024) return 0;
    size_t at = 0;
    auto next = [&](uint8_t fallback = 0) { return at < size ? data[at++] : fallback; };
    const uint8_t head = next(), delayByte = next();
    const int threads = 1 + head % 3, lines = 1 + (head >> 2) % 16;
    static const int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGABRT};
    const int crash = kSignals[head >> 6];
    const int delayMs = delayByte * 2;
    std::vector<std::vector<int>> lengths(static_cast<size_t>(threads));
    for (int t = 0; t < threads; ++t)
        for (int i = 0; i < lines; ++i) {
            const int a = next(10), b = next(0);
            lengths[size_t(t)].push_back((a | b << 8) % 10000);
        }
    const std::vector<ReadStep> schedule = ReadSchedule(data, size, at, 2000);
    int stalls = 0;
    for (const ReadStep& s : schedule) stalls += s.stallMs;

    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) Fail("pipe", "");
    fcntl(ends[1], F_SETPIPE_SZ, 4096);
    Output_Forget();
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child < 0) Fail("fork", "");
    if (child == 0) {
        close(ends[0]);
        dup2(ends[1], STDOUT_FILENO);
        dup2(ends[1], STDERR_FILENO);
        close(ends[1]);
        for (const int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) signal(s, SIG_DFL);
        // Taken over as main takes them: the lines and the crash's line through the relay.
        Output_SetRelayProgram(RELAY_PROGRAM);
        Output_TakeStandardStreams();
        Crash_InstallLine();
        std::vector<std::thread> writers;
        for (int t = 0; t < threads; ++t)
            writers.emplace_back([&, t] {
                for (int i = 0; i < lines; ++i) {
                    const std::string line = WriterLine(t, i, lengths[size_t(t)][size_t(i)]);
                    Output_Write(t % 2 ? STDERR_FILENO : STDOUT_FILENO, line.data(), line.size());
                }
            });
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        if (crash == SIGSEGV) {
            void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            *static_cast<volatile int*>(page) = 1;
        } else {
            raise(crash);
        }
        _exit(3);
    }
    close(ends[1]);
    std::string got;
    std::vector<char> bytes(1 << 16);
    for (size_t step = 0;;) {
        const ReadStep s = step < schedule.size() ? schedule[step++] : ReadStep{65536, 0};
        const ssize_t n = read(ends[0], bytes.data(), size_t(s.read));
        if (n < 0 && errno == EINTR) continue;  // the fuzzer's own timer
        if (n <= 0) break;
        got.append(bytes.data(), size_t(n));
        if (s.stallMs) std::this_thread::sleep_for(std::chrono::milliseconds(s.stallMs));
    }
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!WIFSIGNALED(status) || WTERMSIG(status) != crash)
        Fail("the child did not end of its signal", "status " + std::to_string(status) + ", signal " + std::to_string(crash));
    if (ms > delayMs + 2 * kOutputStallMilliseconds + stalls + 1000) Fail("the crash took past its bound", std::to_string(ms) + " ms");

    static const char* const kNames[] = {"SIGSEGV (segmentation fault)", "SIGBUS (bus error)", "SIGFPE (arithmetic fault)", "SIGABRT (aborted)"};
    const std::string crashLine = std::string("The runner crashed: ") + kNames[head >> 6];
    std::vector<int> nextOf(static_cast<size_t>(threads), 0);
    bool crashed = false;
    const std::vector<std::string> out = OutputLines(got);
    for (size_t k = 0; k < out.size(); ++k) {
        const std::string& o = out[k];
        if (o.empty()) continue;
        if (o == crashLine && (k + 1 < out.size() || got.back() == '\n')) {
            crashed = true;
            continue;
        }
        // The lines written before the crash went before its line.
        if (crashed) Fail("a line after the crash's", o.substr(0, 120));
        unsigned long long n = 0;
        char tail[128] = {};
        if (o[0] == '(' && std::sscanf(o.c_str(), "(%llu line%127[^\n]", &n, tail) == 2) continue;
        int t = -1, i = -1;
        if (std::string body; WriterLineOf("crash line", o, lengths, nextOf, &t, &i, &body)) {
            // Whole, or cut short (the last one by the crash itself).
            if (o.size() <= body.size() && body.compare(0, o.size(), o) == 0) continue;
            const size_t glued = o.find("The runner crashed: ");
            if (glued != std::string::npos) Fail("the crash's line glued to a line cut short", o.substr(glued > 40 ? glued - 40 : 0, 120));
            Fail("a torn or interleaved line", o.substr(0, 120));
        }
        Fail("a line no thread wrote", o.substr(0, 120));
    }
    return 0;
}
