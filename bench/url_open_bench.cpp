// A link press on the thread that makes it: OS_SystemOpenUrl's start of the desktop's opener,
// a stand-in xdg-open (/bin/true) first on the PATH. Each opener is waited for and reaped
// outside the timing, as a frame reaps it.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "runner/window/os_queries.h"

namespace {

void BM_OpenUrl_StandInOpener(benchmark::State& state) {
    char folder[] = "/tmp/bench_url_open.XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no folder for the stand-in");
        return;
    }
    const std::string opener = std::string(folder) + "/xdg-open";
    std::filesystem::create_symlink("/bin/true", opener);
    const char* path = std::getenv("PATH");
    const std::string saved = path ? path : "";
    setenv("PATH", (std::string(folder) + ":" + saved).c_str(), 1);
    std::string refusal;
    for (auto _ : state) {
        if (!OS_SystemOpenUrl("https://example.invalid/", &refusal)) {
            state.SkipWithError(refusal.c_str());
            break;
        }
        state.PauseTiming();
        // Ended, left for the frame's reaping.
        siginfo_t ended{};
        waitid(P_ALL, 0, &ended, WEXITED | WNOWAIT);
        OS_WatchOpeners();
        state.ResumeTiming();
    }
    OS_LeaveOpeners();
    setenv("PATH", saved.c_str(), 1);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_OpenUrl_StandInOpener)->Unit(benchmark::kMicrosecond);

}  // namespace
