#include "runner/platform/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>

ChildSignalDefaults::ChildSignalDefaults(ChildSession session) {
    posix_spawnattr_init(&attributes_);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes_, &defaults);
    posix_spawnattr_setflags(&attributes_, short(POSIX_SPAWN_SETSIGDEF | (session == ChildSession::kOwn ? POSIX_SPAWN_SETSID : 0)));
}

ChildSignalDefaults::~ChildSignalDefaults() { posix_spawnattr_destroy(&attributes_); }

void ChildProcess_Hand(posix_spawn_file_actions_t* start, int fd) {
    // A descriptor put onto its own number loses close-on-exec in the child alone.
    posix_spawn_file_actions_adddup2(start, fd, fd);
}

void ChildProcess_CloseAllBut(posix_spawn_file_actions_t* start, std::initializer_list<int> handed) {
    const int last = std::max(STDERR_FILENO, std::max(handed));
    // A close of a number the child does not hold is no failure of the start.
    for (int fd = STDERR_FILENO + 1; fd < last; ++fd)
        if (std::find(handed.begin(), handed.end(), fd) == handed.end()) posix_spawn_file_actions_addclose(start, fd);
    posix_spawn_file_actions_addclosefrom_np(start, last + 1);
}

bool ChildOutput::Make(size_t room) {
    Close();
    const int fd = memfd_create("child-output", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) return false;
    // The room is its size, fixed: a write past it fails, and no writer can shrink it (a
    // redirection that truncates its output) to lose what was written.
    if (ftruncate(fd, off_t(room)) != 0 || fcntl(fd, F_ADD_SEALS, F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        return false;
    }
    fd_ = fd;
    taken_ = 0;
    room_ = room;
    return true;
}

uint64_t ChildOutput::Written() const {
    if (fd_ < 0) return 0;
    // The child's 1 and 2 share this descriptor's offset: it stands where their last write ended.
    const off_t at = lseek(fd_, 0, SEEK_CUR);
    return at < 0 ? taken_ : std::min<uint64_t>(uint64_t(at), room_);
}

bool ChildOutput::Take(uint64_t until, const std::function<void(const char*, size_t)>& take) {
    if (fd_ < 0) return true;
    const uint64_t end = std::min(until, Written());
    const uint64_t before = taken_;
    char bytes[4096];
    for (int reads = 0; reads < 16 && taken_ < end;) {
        const ssize_t n = pread(fd_, bytes, size_t(std::min<uint64_t>(sizeof bytes, end - taken_)), off_t(taken_));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (take) take(bytes, size_t(n));
        taken_ += uint64_t(n);
        ++reads;
    }
    // The pages read are given back; the room's size stays as it is.
    const uint64_t page = uint64_t(sysconf(_SC_PAGESIZE));
    if (taken_ / page > before / page) fallocate(fd_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, 0, off_t(taken_ / page * page));
    return taken_ >= end;
}

void ChildOutput::Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

bool ChildProcess_Ended(pid_t pid, int* status) {
    for (;;) {
        const pid_t got = waitpid(pid, status, WNOHANG);
        if (got == pid) return true;
        if (got == 0) return false;
        if (errno == EINTR) continue;
        *status = 0;
        return true;
    }
}
