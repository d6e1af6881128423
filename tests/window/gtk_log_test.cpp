// The desktop toolkit's own log lines (GLib's messages and warnings, which GTK writes as a chooser
// opens) never hold the chooser program, nor the game waiting for its answer, when the stderr it
// was given is a pipe nobody reads: a line that finds no room is dropped.
#include <glib.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "runner/window/gtk/program/gtk_file_chooser.h"

namespace {

// Runs `body` in a child whose stderr is a full pipe nobody reads; the child's exit status, or -1
// when it had not ended after a generous bound (and was killed).
template <class Body>
int InAChildWithAFullStderr(Body body) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return -2;
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGPIPE, SIG_IGN);  // as the runner has it
        const int own = open(("/proc/self/fd/" + std::to_string(ends[1])).c_str(), O_WRONLY | O_NONBLOCK);
        const std::string page(4096, '.');
        while (write(own, page.data(), page.size()) > 0) {
        }
        while (write(own, ".", 1) > 0) {
        }
        close(own);
        dup2(ends[1], STDERR_FILENO);
        body();
        _exit(0);
    }
    close(ends[1]);
    int status = 0;
    // The child ends by itself once its lines are dropped; a child still held long after is the fault.
    for (int polls = 0; polls < 3000; ++polls) {
        if (waitpid(child, &status, WNOHANG) == child) {
            close(ends[0]);
            return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    close(ends[0]);
    return -1;
}

TEST(ToolkitLog, ItsLinesIntoAFullStderrDoNotHoldTheProcess) {
    EXPECT_EQ(InAChildWithAFullStderr([] {
                  GtkFileChooser_RouteToolkitLog();
                  g_message("a chooser's line");
                  g_warning("and another");
              }),
              0);
}

}  // namespace
