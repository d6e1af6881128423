// What the console writer's targets share: the lines their threads write, known by thread and
// number, each write timed, the reader's schedule an input gives, and the output cut into its
// lines.
#pragma once

#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "runner/platform/console/output_write.h"

// Thread t's line i: "T<t> L<i> " and `length` letters of its own, then its line end.
inline std::string WriterLine(int t, int i, int length) {
    std::string s = "T" + std::to_string(t) + " L" + std::to_string(i) + " ";
    for (int k = 0; k < length; ++k) s += char('a' + (t * 31 + i * 7 + k) % 26);
    return s + "\n";
}

// In a child a target forks: the output's writing end made its descriptors 1 and 2, the reading
// end (the parent's) closed.
inline void OutputAsStandardStreams(int writeEnd, int readEnd) {
    close(readEnd);
    dup2(writeEnd, STDOUT_FILENO);
    dup2(writeEnd, STDERR_FILENO);
    close(writeEnd);
}

// For LLVMFuzzerInitialize: the fuzzer's RSS thread off (-rss_limit_mb=0). A runner forked from
// the fuzzer's threaded process could find the address checker's allocator lock taken by that
// thread, and its watcher then waits for ever: an end line missing the real runner cannot lose.
inline void RssThreadOff(int* argc, char*** argv) {
    static std::vector<char*> args;
    static char flag[] = "-rss_limit_mb=0";
    args.assign(*argv, *argv + *argc);
    args.push_back(flag);
    args.push_back(nullptr);
    *argv = args.data();
    ++*argc;
}

// The monotonic clock in nanoseconds.
inline int64_t NowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// One line through Output_Write, its time kept in *longestNs where it is the longest yet.
inline OutputWritten TimedWrite(int fd, const std::string& line, std::atomic<int64_t>* longestNs) {
    const int64_t start = NowNs();
    const OutputWritten written = Output_Write(fd, line.data(), line.size());
    const int64_t took = NowNs() - start;
    for (int64_t longest = longestNs->load(); took > longest && !longestNs->compare_exchange_weak(longest, took);) {
    }
    return written;
}

[[noreturn]] inline void WriterFail(const char* target, const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s: %s\n", target, what, detail.substr(0, 400).c_str());
    std::abort();
}

// Each thread's lines from the input at `at` (moved past them), three bytes a line: its length
// (two bytes; 0xFFFF: 70,000, past what a small queue keeps, else % 10,000) and, where `paced`,
// the pause before it (0-60 ms).
inline void ReadLines(const uint8_t* data, size_t size, size_t& at, int threads, int lines, bool paced,
                      std::vector<std::vector<int>>* lengths, std::vector<std::vector<int>>* pauses) {
    auto next = [&](uint8_t fallback) { return at < size ? data[at++] : fallback; };
    lengths->assign(static_cast<size_t>(threads), {});
    pauses->assign(static_cast<size_t>(threads), {});
    for (int t = 0; t < threads; ++t)
        for (int i = 0; i < lines; ++i) {
            const int a = next(10), b = next(0), c = next(0);
            const int pair = a | b << 8;
            (*lengths)[size_t(t)].push_back(pair == 0xFFFF ? 70000 : pair % 10000);
            (*pauses)[size_t(t)].push_back(paced ? c % 61 : 0);
        }
}

// A read of `read` bytes, then a stall of `stallMs`.
struct ReadStep {
    int read, stallMs;
};

// The rest of the input from `at`, two bytes a step: a read of 512 + 30 b bytes; a stall of up to
// 60 ms, or (past 0xF0) of 1.1-1.5 s, past the writer's stall time; `mostStallMs` of them in all.
inline std::vector<ReadStep> ReadSchedule(const uint8_t* data, size_t size, size_t at, int mostStallMs) {
    std::vector<ReadStep> schedule;
    for (int stalls = 0; at < size;) {
        const int read = 512 + data[at++] * 30;
        const uint8_t s = at < size ? data[at++] : 0;
        int ms = s > 0xF0 ? 1100 + (s - 0xF0) * 27 : s % 61;
        if (stalls + ms > mostStallMs) ms = 0;
        stalls += ms;
        schedule.push_back({read, ms});
    }
    return schedule;
}

// The output's lines, each without its line end (a last one without it too).
inline std::vector<std::string> OutputLines(const std::string& got) {
    std::vector<std::string> lines;
    for (size_t from = 0; from < got.size();) {
        const size_t end = got.find('\n', from);
        lines.push_back(got.substr(from, end == std::string::npos ? std::string::npos : end - from));
        from = end == std::string::npos ? got.size() : end + 1;
    }
    return lines;
}

// Which thread's line the output's line `o` is (thread *t's line *i, whole or cut short; its whole
// text without its end in *body): false where it is none of theirs. Each thread's lines come in
// order, each once (`next`: the number of each thread's next line).
inline bool WriterLineOf(const char* target, const std::string& o, const std::vector<std::vector<int>>& lengths,
                         std::vector<int>& next, int* t, int* i, std::string* body) {
    if (std::sscanf(o.c_str(), "T%d L%d ", t, i) != 2 || *t < 0 || size_t(*t) >= lengths.size() || *i < 0 ||
        size_t(*i) >= lengths[size_t(*t)].size())
        return false;
    const std::string full = WriterLine(*t, *i, lengths[size_t(*t)][size_t(*i)]);
    *body = full.substr(0, full.size() - 1);
    if (*i < next[size_t(*t)]) WriterFail(target, "a thread's line out of order or twice", o.substr(0, 60));
    next[size_t(*t)] = *i + 1;
    return true;
}

// A relay that dies holding a line's head leaves its rest to the next, which passes it over to the
// stream's next line end. Where another writer's bytes came between the head and the rest in the
// pipe (a child beside the library), that end is the other writer's: the reader then has the head
// joined to the other's tail. A head that reached the reader before the death, its line cut, the
// next relay ends with a line end alone. Where `piece` (no run of the library's `stream` from
// `from`) is such a head followed by a tail `otherTail` takes, or by a line end alone: where its
// head stands in `stream`, its length in *headBytes. Else npos: a piece only one writer explains.
template <class OtherTail>
size_t HeadJoinedAcrossADeath(const std::string& piece, const std::string& stream, size_t from, OtherTail otherTail, size_t* headBytes) {
    constexpr size_t kLongestTail = 64;  // no writer beside the library writes a longer line
    for (size_t k = piece.size() > kLongestTail ? piece.size() - kLongestTail : 1; k < piece.size(); ++k) {
        const std::string_view tail = std::string_view(piece).substr(k);
        if (piece[k - 1] == '\n' || (tail != "\n" && !otherTail(tail))) continue;
        const size_t at = stream.find(piece.data(), from, k);
        if (at == std::string::npos) continue;
        *headBytes = k;
        return at;
    }
    return std::string::npos;
}
