// The pipe a test reads a runner's console through. The runner drops a line rather than let a
// frame wait for a reader, so a test process that a loaded machine leaves unscheduled for a moment
// would lose what a burst wrote (a trace, a frame line at thousands of frames a second) with the
// system's 64 KiB pipe: the pipe holds 1 MiB, the most an unprivileged process may ask, or what
// the system allows. A test of a slow reader fills it itself (RunnerProcess::StallOutput).
#pragma once

#include <fcntl.h>
#include <unistd.h>

namespace test_support {

inline int OutputPipe(int fds[2]) {
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    fcntl(fds[0], F_SETPIPE_SZ, 1 << 20);  // a smaller pipe where refused: as before
    return 0;
}

}  // namespace test_support
