// The console writer as the runner's own output uses it: descriptor 1 taken over, its lines
// through the console's relay. Per input, descriptor 1 is made a pipe (its room cut to a page), a UNIX stream
// socket (its send room cut) or a terminal (raw), whose reader drains it in reads of the sizes
// the input gives, with its stalls (some past the stall time); 2-4 threads write lines of up to
// 9,999 bytes (70,000: past what a small queue keeps). Then the reader drains at full speed, one
// last line is written and the process's end comes (Output_Finish), or the end comes while the
// reader is stalled and the last line follows it.
//
// Input: byte 0 the threads (2 + b % 3) and a thread's lines (1 + (b >> 2) % 16); byte 1 the
// output (b % 3), the writers' pace (bit 2: up to 60 ms before each line) and a stalled end
// (bit 3); then three bytes a line: its length (two bytes; 0xFFFF: 70,000) and its pause; then
// the reader's schedule, pairs of (read size, stall), at most 3 s of stalls.
//
// Checked on what the reader got: each line is a thread's line whole (once, in its thread's
// order), a count of dropped lines, or a thread's line cut short and ended by the writer; a line
// answered kDropped never appears whole and none fails; the counts are exactly the lines that did
// not go whole; no call waits as long as the stall time, nor the end past its bound; the last
// line to a reader that takes everything goes whole.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fuzz/writer_lines.h"
#include "runner/platform/console/output_write.h"
#include "tests/support/terminal_pair.h"

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void Fail(const char* what, const std::string& detail) { WriterFail("console writer", what, detail); }

double Ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

// The lines a count says were dropped, or -1 for a line that is none.
long long Counted(const std::string& line) {
    unsigned long long n = 0;
    char tail[128] = {};
    if (std::sscanf(line.c_str(), "(%llu line%127[^\n]", &n, tail) != 2) return -1;
    static const char* const kWhy[] = {"the reader took no line for a second", "the reader was 64 KiB behind",
                                       "the reader had no room for them as the game quit",
                                       "the runner ended before the reader took them", "the console's relay had no room for them"};
    for (const char* why : kWhy)
        if (std::string(tail) == std::string(n == 1 ? "" : "s") + " dropped here: " + why + ")") return (long long)n;
    return -1;
}

// Descriptor 1's writing end and the reader's end, of the kind the input names.
bool Output(int kind, int* writer, int* reader) {
    if (kind == 0) {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) return false;
        fcntl(ends[1], F_SETPIPE_SZ, 4096);
        *reader = ends[0];
        *writer = ends[1];
        return true;
    }
    if (kind == 1) {
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
        const int room = 4096;
        setsockopt(ends[1], SOL_SOCKET, SO_SNDBUF, &room, sizeof room);
        setsockopt(ends[0], SOL_SOCKET, SO_RCVBUF, &room, sizeof room);
        *reader = ends[0];
        *writer = ends[1];
        return true;
    }
    return test_support::TerminalPair(reader, writer, true);
}

int g_saved = -1;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 2048) return 0;
    if (g_saved < 0) g_saved = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 10);
    size_t at = 0;
    auto next = [&](uint8_t fallback = 0) { return at < size ? data[at++] : fallback; };
    const uint8_t head = next(), how = next();
    const int threads = 2 + head % 3, lines = 1 + (head >> 2) % 16;
    const int kind = how % 3;
    const bool paced = how & 4, endStall = how & 8;
    std::vector<std::vector<int>> lengths, pauses;
    ReadLines(data, size, at, threads, lines, paced, &lengths, &pauses);
    std::vector<ReadStep> schedule = ReadSchedule(data, size, at, 3000);
    if (schedule.empty()) schedule.push_back({4096, 0});

    int writeEnd = -1, readEnd = -1;
    if (!Output(kind, &writeEnd, &readEnd)) Fail("no output", std::to_string(kind));
    Output_Forget();
    dup2(writeEnd, STDOUT_FILENO);
    // A relay's hold of 64 KiB: the 70,000-byte lines find no room, as a burst past the real one
    // would. Taken over as main takes it.
    Output_SetRelayProgram(RELAY_PROGRAM);
    Output_SetHoldForTest(size_t(64) << 10);
    Output_TakeStandardStreams();

    std::string got;
    std::mutex gotLock;
    std::atomic<bool> stop{false}, scheduled{false}, finished{false};
    std::thread reader([&] {
        std::vector<char> bytes(1 << 16);
        for (size_t step = 0;;) {
            // The schedule once through, then at full speed (at a stalled end, once the end is over).
            if (step >= schedule.size()) scheduled.store(true);
            while (endStall && step >= schedule.size() && !finished.load() && !stop.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            const ReadStep s = step < schedule.size() ? schedule[step++] : ReadStep{65536, 0};
            // A terminal's reader sees no end while the terminal is open elsewhere: polled.
            pollfd p{readEnd, POLLIN, 0};
            if (poll(&p, 1, 50) == 0) {
                if (stop.load()) break;
                continue;
            }
            const ssize_t n = read(readEnd, bytes.data(), size_t(s.read));
            if (n <= 0) break;
            {
                const std::lock_guard<std::mutex> lock(gotLock);
                got.append(bytes.data(), size_t(n));
            }
            const Clock::time_point until = Clock::now() + std::chrono::milliseconds(s.stallMs);
            while (!stop.load() && !(endStall && finished.load()) && Clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    std::vector<std::vector<OutputWritten>> answers(static_cast<size_t>(threads));
    double longest = 0;
    std::mutex longestLock;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t)
        writers.emplace_back([&, t] {
            for (int i = 0; i < lines; ++i) {
                if (const int ms = pauses[size_t(t)][size_t(i)]) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                const std::string line = WriterLine(t, i, lengths[size_t(t)][size_t(i)]);
                const Clock::time_point start = Clock::now();
                answers[size_t(t)].push_back(Output_Write(STDOUT_FILENO, line.data(), line.size()));
                const std::lock_guard<std::mutex> lock(longestLock);
                longest = std::max(longest, Ms(start));
            }
        });
    for (std::thread& w : writers) w.join();
    const std::string last = "END\n";
    OutputWritten lastAnswer;
    double endMs = 0;
    if (!endStall) {
        // The schedule over and everything taken (at most 5 s): the reader takes all from here.
        for (int k = 0, quiet = 0; k < 5000 && quiet < 20; ++k) {
            int held = 0;
            quiet = scheduled.load() && ioctl(readEnd, FIONREAD, &held) == 0 && held == 0 ? quiet + 1 : 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        lastAnswer = Output_Write(STDOUT_FILENO, last.data(), last.size());
        const Clock::time_point end = Clock::now();
        Output_Finish();
        endMs = Ms(end);
    } else {
        const Clock::time_point end = Clock::now();
        Output_Finish();
        endMs = Ms(end);
        finished.store(true);
        // Written on the caller after the end, to a reader that takes again: within the bound.
        const Clock::time_point after = Clock::now();
        lastAnswer = Output_Write(STDOUT_FILENO, last.data(), last.size());
        if (Ms(after) > 2 * kOutputStallMilliseconds) Fail("the line after the end waited past its bound", std::to_string(Ms(after)));
    }
    // What went is read before the descriptors close.
    for (int k = 0; k < 400; ++k) {
        {
            const std::lock_guard<std::mutex> lock(gotLock);
            if (got.size() >= last.size() && got.compare(got.size() - last.size(), last.size(), last) == 0) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Output_Forget();
    dup2(g_saved, STDOUT_FILENO);
    close(writeEnd);
    stop.store(true);
    reader.join();
    close(readEnd);

    if (longest >= kOutputStallMilliseconds) Fail("a call waited for the reader", std::to_string(longest) + " ms");
    if (endMs > 2 * kOutputStallMilliseconds) Fail("the end waited past its bound", std::to_string(endMs) + " ms");
    const std::vector<std::string> out = OutputLines(got);
    std::vector<int> nextOf(static_cast<size_t>(threads), 0);
    long long counted = 0, whole = 0;
    bool ended = false;
    for (size_t k = 0; k < out.size(); ++k) {
        const std::string& o = out[k];
        if (o == "END") {
            ended = true;
            continue;
        }
        if (const long long n = Counted(o); n >= 0) {
            counted += n;
            continue;
        }
        int t = -1, i = -1;
        if (std::string body; WriterLineOf("console writer", o, lengths, nextOf, &t, &i, &body)) {
            if (o == body) {
                if (answers[size_t(t)][size_t(i)] == OutputWritten::kDropped) Fail("a line answered dropped went whole", o.substr(0, 60));
                ++whole;
                continue;
            }
            if (o.size() < body.size() && body.compare(0, o.size(), o) == 0 && k + 1 < out.size()) continue;  // cut, ended
        }
        Fail("a line no thread wrote whole, nor a count", o.substr(0, 120) + " (" + std::to_string(o.size()) + " bytes)");
    }
    for (const auto& thread : answers)
        for (const OutputWritten answer : thread)
            if (answer == OutputWritten::kFailed) Fail("a write failed", "");
    if (lastAnswer != OutputWritten::kWhole || !ended) Fail("the last line to a reader that takes everything did not go", "");
    const long long missing = (long long)threads * lines - whole;
    if (counted != missing)
        Fail("the counts are not the lines that did not go whole", "counted " + std::to_string(counted) + ", missing " + std::to_string(missing));
    return 0;
}
