#pragma once
// What a program the runner starts gets back of the signals the runner itself changed.
#include <spawn.h>
#include <sys/types.h>

// posix_spawn attributes that give the child the default action of the signals the runner
// ignores: SIGPIPE, so that a closed pipe never ends the game, and SIGXFSZ, so that a file past
// the size limit does not either. A program it starts expects the dispositions a shell would give
// it (an ignored one is inherited across exec).
class ChildSignalDefaults {
public:
    ChildSignalDefaults();
    ~ChildSignalDefaults();
    ChildSignalDefaults(const ChildSignalDefaults&) = delete;
    ChildSignalDefaults& operator=(const ChildSignalDefaults&) = delete;
    const posix_spawnattr_t* Get() const { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

// Waits for the child `pid` to end, its status in `status`: true then. False when a quit request
// (quit_wake.h) comes first, the child left running, or when it is no child to wait for.
bool ChildProcess_WaitUnlessQuit(pid_t pid, int* status);
