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
inline void LimitFromStatus(const char* field, int resource, size_t extra) {
    std::ifstream status("/proc/self/status");
    size_t kib = 0;
    const std::string name = field;
    for (std::string line; std::getline(status, line);)
        if (line.rfind(name, 0) == 0) kib = std::stoul(line.substr(name.size()));
    const rlim_t limit = rlim_t(kib) * 1024 + extra;
    const rlimit bound{limit, limit};
    if (kib == 0 || setrlimit(resource, &bound) != 0) std::_Exit(4);
}
inline void LimitAddressSpace(size_t extra) { LimitFromStatus("VmSize:", RLIMIT_AS, extra); }
// The same for the process's data (its heap and private mappings): a limit a read cannot see
// before it runs out, as it sees the address space's.
inline void LimitData(size_t extra) { LimitFromStatus("VmData:", RLIMIT_DATA, extra); }

}  // namespace test_support
