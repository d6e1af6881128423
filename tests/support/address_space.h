// A limit on the address space of the calling process (for a death test's child): what it holds
// now grown by only that many bytes, so that a larger allocation fails as it would when memory
// runs out.
#pragma once

#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace test_support {

// Its size from /proc/self/status; the child ends with status 4 when the limit cannot be set.
inline void LimitAddressSpace(size_t extra) {
    std::ifstream status("/proc/self/status");
    size_t kib = 0;
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0) kib = std::stoul(line.substr(7));
    const rlim_t limit = rlim_t(kib) * 1024 + extra;
    const rlimit bound{limit, limit};
    if (kib == 0 || setrlimit(RLIMIT_AS, &bound) != 0) std::_Exit(4);
}

}  // namespace test_support
