// The runner as a child process of a test, several at once if need be: started with its
// arguments (its standard output and error read into one text as it runs), waited for with a time
// limit, signalled. The environment is the test's own: a test sets what the runner should see
// (the save area, SDL's drivers) before starting it.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace e2e {

class RunnerProcess {
public:
    RunnerProcess() { sigemptyset(&blocked_); }
    RunnerProcess(const RunnerProcess&) = delete;
    RunnerProcess& operator=(const RunnerProcess&) = delete;
    // Kills a runner still going.
    ~RunnerProcess();

    // False when the program cannot be started. directory: its working directory (empty: the test's).
    // One that has ended may be started again (its output is kept, the new one's added).
    bool Start(const std::vector<std::string>& arguments, const std::string& program = RUNNER_EXECUTABLE,
               const std::string& directory = "");
    // Starts the runner with `arguments` in an address space of at most `limitKiB` (through
    // /bin/sh and `ulimit -v`), as a machine of that much memory would; as Start when it is 0.
    bool StartUnderLimit(std::vector<std::string> arguments, int64_t limitKiB);
    // Reads what it wrote until the text holds `part` or it ends; false after `seconds` without.
    bool WaitFor(const std::string& part, double seconds);
    // The same until `done` holds for the text.
    bool WaitUntil(const std::function<bool(const std::string&)>& done, double seconds);
    // Waits for the end (killing it after `seconds`); its exit code, -1 when killed or signalled.
    int Wait(double seconds);
    // Whether it has ended, without waiting (Wait then gives its exit code at once).
    bool Ended();
    void Signal(int signal);
    // The next Start gives the program these signals blocked, as a launcher may: one sent then
    // waits until the program unblocks it.
    void BlockAtStart(std::initializer_list<int> signals);
    // The signal that ended it (after Wait or Ended), 0 when it exited.
    int EndSignal() const { return endSignal_; }
    // Closes the reading end of its output, as a reader that leaves does ("| head -3"): what it
    // writes from now on goes nowhere.
    void CloseOutput();
    // Stops reading its output and fills the pipe to the brim, as a reader that stays but reads no
    // more does ("| less" left alone): what it writes from now on finds no room. Wait then waits for
    // its end without reading; ResumeOutput reads on (the filling first).
    bool StallOutput();
    void ResumeOutput() { stalled_ = false; }
    // Whether its output has reached its end: every writer of the pipe has closed it.
    bool OutputEnded() const { return out_ < 0; }

    const std::string& Output() const { return output_; }
    pid_t Pid() const { return pid_; }
    // The most address space it has held so far (VmPeak, KiB); 0 once it has ended.
    int64_t PeakKiB() const;

private:
    // Reads what is there within `milliseconds`; false at the end of its output.
    bool Read(int milliseconds);

    pid_t pid_ = -1;
    int out_ = -1;
    bool ended_ = false;
    int exitCode_ = -1;
    int endSignal_ = 0;
    bool stalled_ = false;
    sigset_t blocked_;
    std::string output_;
};

// A free loopback port for TCP and UDP alike at the moment of asking.
int FreePort();

}  // namespace e2e
