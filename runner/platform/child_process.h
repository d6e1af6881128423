#pragma once
// What a program the runner starts gets back of the signals the runner itself changed.
#include <spawn.h>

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
