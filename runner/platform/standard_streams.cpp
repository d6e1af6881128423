#include "runner/platform/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

bool StandardStreams_Ensure() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lower ones are open by now, so it takes `fd` itself. Inherited by the programs
        // the runner starts, as a standard stream is (no close-on-exec).
        const int null = open("/dev/null", O_RDWR | O_NOCTTY);
        if (null < 0) return false;
        if (null != fd) {
            const int moved = dup2(null, fd);  // inherited, as `null` would be
            close(null);
            if (moved != fd) return false;
        }
    }
    return true;
}
