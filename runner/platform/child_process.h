#pragma once
// What a program the runner starts gets back of the signals the runner itself changed.
#include <spawn.h>

// posix_spawn attributes that give the child SIGPIPE's default action: the runner ignores the
// signal so that a closed pipe never ends the game, but a program it starts expects the
// disposition a shell would give it (an ignored one is inherited across exec).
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
