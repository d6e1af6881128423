// A pseudo-terminal a test writes into as a runner's output would go to a terminal: its master
// (the reader's end) and the terminal itself, raw where asked (no line discipline: the bytes
// written are the bytes read).
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace test_support {

inline bool TerminalPair(int* master, int* terminal, bool raw) {
    *master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    *terminal = -1;
    if (*master < 0 || grantpt(*master) != 0 || unlockpt(*master) != 0) return false;
    *terminal = open(ptsname(*master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (*terminal < 0) return false;
    if (!raw) return true;
    termios mode{};
    if (tcgetattr(*terminal, &mode) != 0) return false;
    cfmakeraw(&mode);
    return tcsetattr(*terminal, TCSANOW, &mode) == 0;
}

}  // namespace test_support
