// The room left in the address space: weighed against its limit (each limit set in a fresh copy
// of this program), room without one, and the weighing takes nothing of it; a thread that has
// not yet begun is waited for, so that the room it takes as it begins is not counted as left,
// and one that does not begin within the wait's bound is counted as taking it.
#include "runner/platform/memory_reserve.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "runner/platform/sanitizers.h"
#include "tests/support/address_space.h"
#include "tests/support/thread_starts.h"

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
#if RUNNER_SANITIZED()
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

// A library's thread that takes 64 MiB of address space as it begins (as the allocator's arena of
// its first block does), made just before the weighing and not yet run: here on one processor at
// the idle priority, which runs it only once the weighing thread sleeps, as a loaded machine runs
// the OpenGL driver's threads late. Under a limit 100 MiB above what the process held, 48 MiB
// were weighed as left while the thread took 64 of them, and the driver's next block was refused
// (it crashed in the compile that followed its context); 16 are still left.
TEST(MemoryReserveTest, AThreadNotYetBegunIsWaitedForBeforeTheRoomIsWeighed) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no address-space limit to set";
#else
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            cpu_set_t allowed;
            CPU_ZERO(&allowed);
            if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) std::_Exit(2);
            cpu_set_t one;
            CPU_ZERO(&one);
            for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
                if (CPU_ISSET(cpu, &allowed)) {
                    CPU_SET(cpu, &one);
                    break;
                }
            if (sched_setaffinity(0, sizeof one, &one) != 0) std::_Exit(2);
            test_support::LimitAddressSpace(size_t(100) << 20);
            pthread_attr_t idle;
            pthread_attr_init(&idle);
            pthread_attr_setstacksize(&idle, size_t(64) << 10);
            pthread_attr_setinheritsched(&idle, PTHREAD_EXPLICIT_SCHED);
            pthread_attr_setschedpolicy(&idle, SCHED_IDLE);
            sched_param none{};
            pthread_attr_setschedparam(&idle, &none);
            pthread_t library;
            const auto begins = [](void*) -> void* {
                if (mmap(nullptr, size_t(64) << 20, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0) == MAP_FAILED)
                    std::_Exit(3);
                for (;;) pause();
            };
            if (pthread_create(&library, &idle, begins, nullptr) != 0) std::_Exit(2);
            const bool counted = !MemoryReserve_RoomFor(size_t(48) << 20);
            const bool left = MemoryReserve_RoomFor(size_t(16) << 20);
            std::_Exit(counted && left ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
#endif
}

// A thread held in uninterruptible sleep before its first tick (here in a vfork whose child
// waits on a pipe, as one reading from a stalled mount is held) is waited for only to the bound,
// then counted as taking its allocator's arena: under a limit 100 MiB above what the process
// held, 48 MiB more are not left and 16 are, while the thread is still held. The weighing waited
// for as long as the thread was held, and the frame's present with it; the alarm ends the copy
// of this program where it would (and the held thread's child with it).
TEST(MemoryReserveTest, AThreadHeldInUninterruptibleSleepIsWaitedForOnlyToTheBoundAndItsRoomCounted) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no address-space limit to set";
#else
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            alarm(30);
            test_support::HeldThread library;
            test_support::LimitAddressSpace(size_t(100) << 20);
            const bool counted = !MemoryReserve_RoomFor(size_t(48) << 20);
            const bool left = MemoryReserve_RoomFor(size_t(16) << 20);
            const bool stillHeld = library.Held();
            library.Release();
            std::_Exit(counted && left && stillHeld ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
#endif
}

}  // namespace
