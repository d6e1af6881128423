#pragma once
// What a program the runner starts is handed: the default action of the signals the runner
// changed, its own session where asked, the descriptors meant for it alone, and an output that no
// end of the runner's can turn against it; and its end looked at without waiting.
#include <spawn.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>

// Whether the child stays in the runner's session and process group, or leads a session of its
// own: then a signal a terminal sends the game's group (Ctrl+C, the hang-up of its closing) does
// not reach it, nor what it starts.
enum class ChildSession { kRunners, kOwn };

// posix_spawn attributes that give the child the default action of the signals the runner
// ignores: SIGPIPE, so that a closed pipe never ends the game, and SIGXFSZ, so that a file past
// the size limit does not either. A program it starts expects the dispositions a shell would give
// it (an ignored one is inherited across exec).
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

// Closes, in the program this start makes, every descriptor past 2 but `handed` (those
// ChildProcess_Hand gave it; -1 stands for none): one the runner holds without close-on-exec (a
// library's own, one the runner was itself started with) is not the child's. Put after the
// start's other actions, which may read a descriptor it closes.
void ChildProcess_CloseAllBut(posix_spawn_file_actions_t* start, std::initializer_list<int> handed);

// The output and errors of a child the runner watches: a pipe that the child, and whatever it
// starts, write into as into any pipe (a redirection to /dev/stdout or one that appends to
// /dev/stderr opens it again). The runner reads it while it watches; from the moment it stops
// (Close, or its end, however it comes), a drain of the pipe's own takes over and throws away what
// comes, up to the end of the last writer: a browser that writes on after the game neither waits
// nor dies of a reader gone, and nothing of what it writes is held. The drain is a shell that
// becomes `cat`, in a session of its own and no child of the runner's (nothing to reap), which
// holds the pipe and, until it takes over, a pipe of its own whose other end the runner alone
// holds.
class ChildOutput {
public:
    ChildOutput() = default;
    ChildOutput(ChildOutput&& other) noexcept;
    ChildOutput& operator=(ChildOutput&& other) noexcept;
    ChildOutput(const ChildOutput&) = delete;
    ChildOutput& operator=(const ChildOutput&) = delete;
    ~ChildOutput() { Close(); }
    // False (errno set) when it cannot be made, its drain with it.
    bool Make();
    bool Made() const { return read_ >= 0; }
    // The descriptor to make the child's 1 and 2 (close-on-exec here), until Started.
    int Descriptor() const { return write_; }
    // The child has its copy: the runner's is closed, so that the end of the pipe comes with the
    // end of the last of the child's writers.
    void Started();
    // The bytes taken so far and those the pipe holds now.
    uint64_t Readable() const;
    // What was written since the last call, up to `until` and at most 64 KiB a call, so that a
    // child that writes without end costs a caller no more than that: handed to `take`. True
    // once everything written up to `until` is taken, or every writer has closed the pipe.
    bool Take(uint64_t until, const std::function<void(const char*, size_t)>& take);
    // Stops the runner's reading: the drain takes what comes from here.
    void Close();

private:
    int read_ = -1, write_ = -1;
    int drainWait_ = -1;  // closed when the drain is to take over
    uint64_t taken_ = 0;
    bool ended_ = false;
};

// Whether the child `pid` has ended, without waiting: true once it has, its status in `status`
// and the child reaped (no zombie is left of it); true too, with a status of 0, when it is no
// child of this process (nothing to reap).
bool ChildProcess_Ended(pid_t pid, int* status);
