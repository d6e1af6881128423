// The runner's crash as the crash line test (crash_handler_test) starts it: descriptors 1 and 2 its
// output, 3 and 4 the test's "ready" and "go". It installs the crash's line (crash handling off),
// takes 1 and 2 over where asked ("taken": then it waits to be told to go on after it), writes a
// line to 1, a long one to 2 (with 1 and 2 taken over, a library's line after it, written
// directly), with "burst" 20,000 more, and a last one to 1, says it is ready, and crashes once told
// to go: by a write to a page that takes none ("fault") or abort().
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "runner/host/crash_handler.h"
#include "runner/platform/console/output_write.h"
#include "runner/platform/runner_options.h"

int main(int argc, char** argv) {
    const std::string how = argc > 1 ? argv[1] : "";
    const bool taken = how.find("taken") != std::string::npos;
    g_RunnerOptions.crashHandling = false;
    Crash_InstallLine();
    Output_SetRelayProgram(RELAY_PROGRAM);
    if (taken) Output_TakeStandardStreams();
    const std::string longLine = std::string(9000, 'l') + "\n";
    Output_Write(STDOUT_FILENO, "first\n", 6);
    // Taken over: once told its relay has answered (the first line went), so that a library's
    // line written directly comes after the runner's before it.
    char byte = 'f';
    if (taken && (write(3, &byte, 1) != 1 || read(4, &byte, 1) != 1)) return 2;
    Output_Write(STDERR_FILENO, longLine.data(), longLine.size());
    if (taken) {
        [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, "a library's line\n", 17);
    }
    // "burst": past what the output holds, while its reader takes nothing.
    if (how.find("burst") != std::string::npos)
        for (int i = 0; i < 20000; ++i) {
            const std::string line = "burst " + std::to_string(i) + std::string(90, '.') + "\n";
            Output_Write(i % 2 ? STDERR_FILENO : STDOUT_FILENO, line.data(), line.size());
        }
    Output_Write(STDOUT_FILENO, "last\n", 5);
    byte = 'r';
    if (write(3, &byte, 1) != 1 || read(4, &byte, 1) != 1) return 2;
    if (how.find("abort") != std::string::npos) std::abort();
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 1;
    return 3;
}
