// The room left in the address space: weighed against its limit (each limit set in a fresh copy
// of this program), room without one, and the weighing takes nothing of it.
#include "runner/platform/memory_reserve.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/address_space.h"

namespace {

long PeakKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmPeak:", 0) == 0) return std::stol(line.substr(7));
    return -1;
}

// Under a limit 64 MiB above what the process holds, 32 MiB more fit and 96 do not, and asking
// about a gigabyte leaves the process's peak as it was: the mapping it was asked with raised the
// peak by the room asked about, and each measure of a start's peak counted it.
TEST(MemoryReserveTest, TheRoomLeftIsWeighedAgainstTheLimitAndTakesNothing) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no address-space limit to set";
#else
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            test_support::LimitAddressSpace(size_t(64) << 20);
            const bool fits = MemoryReserve_RoomFor(size_t(32) << 20);
            const bool overflows = MemoryReserve_RoomFor(size_t(96) << 20);
            std::_Exit(fits && !overflows ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            test_support::LimitAddressSpace(size_t(2) << 30);
            const long before = PeakKiB();
            const bool fits = MemoryReserve_RoomFor(size_t(1) << 30);
            std::_Exit(fits && PeakKiB() == before ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
#endif
    EXPECT_TRUE(MemoryReserve_RoomFor(size_t(1) << 40));  // no limit here
}

}  // namespace
