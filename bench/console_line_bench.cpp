// The cost of a console line on the thread that writes it, into the runner's standard error as a
// file, a pipe (drained as fast as it fills) and /dev/null. Rows, both in one run:
//   line/<output>/stdio   the line as the console wrote it before the runner had a writer of its
//                         own: stdio's fwrite and fflush (one write of the line)
//   line/<output>/output  Output_Write of the line to descriptor 2, as the console writes it now
//                         (a file or /dev/null written at once, a reader's lines queued for the
//                         writer thread)
// Run: build/bench/bench_console_line (a row is a line; compare the rows of one output).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <thread>

#include "runner/platform/output_write.h"

namespace {

constexpr char kLine[] = "step 12345: the room's instances counted 42 of them\n";

enum class Output { kFile, kPipe, kNull };

// Descriptor 2 made `output` while the scope lives (a pipe's reader on a thread of its own).
class ErrorsInto {
public:
    explicit ErrorsInto(Output output) {
        saved_ = dup(STDERR_FILENO);
        int fd = -1;
        if (output == Output::kFile) {
            char path[] = "/tmp/console_line_bench_XXXXXX";
            fd = mkstemp(path);
            unlink(path);
        } else if (output == Output::kNull) {
            fd = open("/dev/null", O_WRONLY);
        } else {
            int ends[2];
            if (pipe(ends) == 0) {
                fd = ends[1];
                reader_ = ends[0];
                drain_ = std::thread([this] {
                    char bytes[65536];
                    while (read(reader_, bytes, sizeof bytes) > 0) {
                    }
                });
            }
        }
        dup2(fd, STDERR_FILENO);
        close(fd);
        Output_Forget();
    }
    ~ErrorsInto() {
        Output_Forget();  // what waits goes first
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        if (drain_.joinable()) drain_.join();  // the last writer gone: the reader sees the end
        if (reader_ >= 0) close(reader_);
    }

private:
    int saved_ = -1;
    int reader_ = -1;
    std::thread drain_;
};

void Stdio(benchmark::State& state, Output output) {
    const ErrorsInto into(output);
    std::FILE* errors = fdopen(dup(STDERR_FILENO), "w");
    for (auto _ : state) {
        std::fwrite(kLine, 1, sizeof kLine - 1, errors);
        std::fflush(errors);
    }
    std::fclose(errors);
}

void OutputWrite(benchmark::State& state, Output output) {
    const ErrorsInto into(output);
    for (auto _ : state) benchmark::DoNotOptimize(Output_Write(STDERR_FILENO, kLine, sizeof kLine - 1));
}

[[maybe_unused]] const bool registered = [] {
    std::signal(SIGPIPE, SIG_IGN);  // as the runner has it
    for (const auto& [name, output] : {std::pair{"file", Output::kFile}, {"pipe", Output::kPipe}, {"null", Output::kNull}}) {
        benchmark::RegisterBenchmark((std::string("line/") + name + "/stdio").c_str(), Stdio, output);
        benchmark::RegisterBenchmark((std::string("line/") + name + "/output").c_str(), OutputWrite, output);
    }
    return true;
}();

}  // namespace
