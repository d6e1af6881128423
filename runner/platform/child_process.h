#pragma once
// What a program the runner starts is handed: the default action of the signals the runner
// changed, its own session where asked and the descriptors meant for it alone; and its end looked
// at without waiting.
#include <spawn.h>
#include <sys/types.h>

#include <initializer_list>

// Whether the child stays in the runner's session and process group, or leads a session of its
// own: then a signal a terminal sends the game's group (Ctrl+C, the hang-up of its closing) does
// not reach it, nor what it starts.
enum class ChildSession { kRunners, kOwn };

// posix_spawn attributes that give the child the default action of SIGPIPE and SIGXFSZ, which
// the runner handles (a closed pipe or a file past the size limit never ends the game), whatever
// a library set them to meanwhile: a program it starts expects the dispositions a shell would
// give it (an ignored one is inherited across exec).
class ChildSignalDefaults {
public:
    explicit ChildSignalDefaults(ChildSession session = ChildSession::kRunners);
    ~ChildSignalDefaults();
    ChildSignalDefaults(const ChildSignalDefaults&) = delete;
    ChildSignalDefaults& operator=(const ChildSignalDefaults&) = delete;
    const posix_spawnattr_t* Get() const { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

// Hands `fd`, close-on-exec in the runner as every descriptor it makes is, to the program this
// start makes alone, under the same number: no other program the runner starts inherits it.
void ChildProcess_Hand(posix_spawn_file_actions_t* start, int fd);
// The same, the number named in the environment's `variable` (hexadecimal), by which that
// program finds it; the caller unsets it once the start is made.
void ChildProcess_HandNamed(posix_spawn_file_actions_t* start, int fd, const char* variable);

// Closes, in the program this start makes, every descriptor past 2 but `handed` (those
// ChildProcess_Hand gave it; -1 stands for none): one the runner holds without close-on-exec (a
// library's own, one the runner was itself started with) is not the child's. Put after the
// start's other actions, which may read a descriptor it closes.
void ChildProcess_CloseAllBut(posix_spawn_file_actions_t* start, std::initializer_list<int> handed);

// Whether the child `pid` has ended, without waiting: true once it has, its status in `status`
// and the child reaped (no zombie is left of it); true too, with a status of 0, when it is no
// child of this process (nothing to reap).
bool ChildProcess_Ended(pid_t pid, int* status);
