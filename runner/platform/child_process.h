#pragma once
// What a program the runner starts gets back of the signals the runner itself changed.
#include <spawn.h>
#include <sys/types.h>

#include <cstddef>
#include <functional>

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

// What the pipe `output` (its read end, made non-blocking) holds now, at most 64 KiB, so that a
// child that writes without end costs a caller no more than that a call: handed to `take`.
// False once every writer has closed it.
bool ChildProcess_TakeOutput(int output, const std::function<void(const char*, size_t)>& take);

// Whether the child `pid` has ended, without waiting: true once it has, its status in `status`
// and the child reaped (no zombie is left of it); true too, with a status of 0, when it is no
// child of this process (nothing to reap).
bool ChildProcess_Ended(pid_t pid, int* status);
