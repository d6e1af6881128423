// without_new_threads <program> <arguments...>: runs the program with new threads refused to it
// (tests/support/no_new_threads.h), as a system at its limit on processes would.
#include <unistd.h>

#include <cstdio>

#include "tests/support/no_new_threads.h"

int main(int argc, char** argv) {
    if (argc < 2 || !test_support::RefuseNewThreads()) {
        std::perror("without_new_threads");
        return 125;
    }
    execv(argv[1], argv + 1);
    std::perror(argv[1]);
    return 126;
}
