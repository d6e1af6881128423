// The room the OpenGL driver needs, checked before the runner calls in (llvmpipe, no display): with
// less address space left than a context, the device's own programs or a program of the game's
// need, the work is not begun, a line names it and std::bad_alloc ends the game for want of
// memory; with room, each is made as before. Each limit is set in a fresh copy of this program.
#include <gtest/gtest.h>

#include <sched.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "runner/datafile/chunk_reading.h"
#include "runner/graphics/gl/driver_room.h"
#include "runner/platform/memory_reserve.h"
#include "runner/platform/sanitizers.h"
#include "tests/support/address_space.h"
#include "tests/support/gl_golden.h"
#include "tests/support/platform_test_support.h"
#include "tests/support/thread_starts.h"

namespace {

constexpr const char* kVertex =
    "#version 330 core\nlayout(location = 0) in vec3 p;\nvoid main() { gl_Position = vec4(p, 1.0); }\n";
constexpr const char* kPixel = "#version 330 core\nuniform vec4 tint;\nout vec4 colour;\nvoid main() { colour = tint; }\n";

using DriverRoomGLTest = test_support::GLGolden<16>;

std::string Fewer(long fit, long threads) {
    return "OpenGL: the address space left holds " + std::to_string(fit) + " of the rasteriser's " + std::to_string(threads) +
           " threads: it draws on that many\n";
}

uint32_t UserProgram(GLDevice& device) {
    int32_t failed = 0;
    std::string log;
    return device.CreateProgram(kVertex, std::strlen(kVertex), kPixel, std::strlen(kPixel), nullptr, 0, &failed, &log);
}

// Each was called in with that little left: a program's compile and the device's programs crashed
// there in the driver at the game's start (SIGSEGV, or the GLSL scanner's "out of dynamic memory"
// and exit code 2), and the context was refused (the game ran undrawn, its window unseen) or
// crashed.
TEST_F(DriverRoomGLTest, WithLessRoomThanTheDriversWorkNeedsItIsNotBegunAndTheGameEndsForWantOfMemory) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no address-space limit to set";
#else
    const uint32_t roomy = UserProgram(*device_);
    ASSERT_NE(roomy, 0u);
    device_->ReleaseProgram(roomy);
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* what;
        size_t room;
        std::function<void()> work;
        const char* said;
    } cases[] = {
        {"a program of the game's", size_t(1) << 20, [] { UserProgram(*device_); }, "a shader program's compile"},
        {"the device's programs", size_t(16) << 20, [] { GLDevice::Create(16, 16); }, "a shader program's compile"},
        {"a context", size_t(64) << 20, [] { EGLHeadlessContext().Create(); }, "the context"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(
            {
                platform_test::ConsoleCapture console;
                test_support::AwaitThreadsBegun();
                test_support::LimitAddressSpace(c.room);
                bool ended = false;
                try {
                    c.work();
                } catch (const std::bad_alloc&) {
                    ended = true;
                }
                const std::string said = std::string("OpenGL: ") + c.said + " needs ";
                std::_Exit(ended && console.Text().rfind(said, 0) == 0 ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
    GTEST_FLAG_SET(death_test_style, style);
#endif
}

// With the room asked for, a context and a program are made: the figures hold what the driver
// takes at its peak (the context's for as many rasteriser threads as it makes here), and the
// context leaves the start the room it takes next. With room for fewer threads than it would
// make, the context is made with as many as leave that room, said in a line; with room for the
// context alone, with none (the threads took the room the start's textures and frames were
// then refused in, and it ended at its first frames).
TEST_F(DriverRoomGLTest, WithTheRoomAskedForTheWorkIsDone) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no address-space limit to set";
#else
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const long threads = GL_RasteriserThreads();
    const struct {
        const char* what;
        size_t room;
        std::function<bool()> work;
        std::string said;
    } cases[] = {
        {"a program of the game's", kDriverCompileRoomBytes + kFrameRoomBytes, [] { return UserProgram(*device_) != 0; }, ""},
        {"a context", GL_ContextRoomBytes(threads) + GL_StartRoomBytes(), [] { return EGLHeadlessContext().Create(); }, ""},
        {"a context with room for one thread", GL_ContextRoomBytes(1) + GL_StartRoomBytes() + (size_t(8) << 20),
         [] { return EGLHeadlessContext().Create(); }, threads > 1 ? Fewer(1, threads) : ""},
        {"a context with room for itself alone", GL_ContextRoomBytes(0) + (size_t(8) << 20),
         [] { return EGLHeadlessContext().Create(); }, threads > 0 ? Fewer(0, threads) : ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(
            {
                platform_test::ConsoleCapture console;
                test_support::AwaitThreadsBegun();
                test_support::LimitAddressSpace(c.room);
                const bool done = c.work();
                const char* given = std::getenv("LP_NUM_THREADS");
                const bool fewer = !c.said.empty();
                const std::string fit = c.said.empty() ? "" : c.said.substr(std::strlen("OpenGL: the address space left holds "), 1);
                std::_Exit(done && console.Text() == c.said && (!fewer || (given && std::string(given) == fit)) ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
    GTEST_FLAG_SET(death_test_style, style);
#endif
}

// The rasteriser threads the room is weighed for are the ones the driver makes, as the processors
// the process may run on and LP_NUM_THREADS decide: on one processor it makes none, where one was
// counted (a context's room asked 140 MiB more than it took, and a start given its own peak's room
// was said to be left "0 of the rasteriser's 1 threads"). Each in a fresh copy of this program.
TEST(DriverRoomTest, TheRasteriserThreadsWeighedForAreTheOnesTheDriverMakes) {
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    std::vector<int> processors;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) processors.push_back(cpu);
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* what;
        size_t processors;
        const char* asked;  // LP_NUM_THREADS, none when null
    } cases[] = {
        {"one processor", 1, nullptr},
        {"two processors", 2, nullptr},
        {"one processor, three threads asked", 1, "3"},
        {"two processors, none asked", 2, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Where this test may run on fewer, the case is what that machine cannot show.
        if (c.processors > processors.size()) continue;
        EXPECT_EXIT(
            {
                cpu_set_t given;
                CPU_ZERO(&given);
                for (size_t i = 0; i < c.processors; ++i) CPU_SET(processors[i], &given);
                if (sched_setaffinity(0, sizeof given, &given) != 0) std::_Exit(3);
                if (c.asked) setenv("LP_NUM_THREADS", c.asked, 1);
                else unsetenv("LP_NUM_THREADS");
                const long weighed = GL_RasteriserThreads();
                EGLHeadlessContext context;
                if (!context.Create()) std::_Exit(2);
                test_support::AwaitThreadsBegun();
                long made = 0;
                for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
                    std::ifstream comm(task.path() / "comm");
                    std::string name;
                    std::getline(comm, name);
                    if (name.rfind("llvmpipe-", 0) == 0) ++made;
                }
                std::_Exit(made == weighed ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
    GTEST_FLAG_SET(death_test_style, style);
}

// The start's room holds the texels of every texture page its data file lists, 4 bytes each (the
// pages it draws with are made after the context, each in the room it left): here a page of
// 256 x 128 and one of 64 x 64, and an entry past the file's end, which is not counted.
TEST(DriverRoomTest, TheStartsRoomHoldsTheTexelsOfTheDataFilesPages) {
    const size_t none = GL_StartRoomBytes();
    std::vector<uint8_t> image(8 + 8 + 16 + 2 * 28, 0);
    const auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) image[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    const auto put16 = [&](size_t at, uint16_t v) { image[at] = uint8_t(v), image[at + 1] = uint8_t(v >> 8); };
    std::memcpy(image.data(), "FORM", 4);
    put32(4, uint32_t(image.size() - 8));
    std::memcpy(image.data() + 8, "TXTR", 4);
    put32(12, uint32_t(image.size() - 16));
    put32(16, 3);
    const size_t first = 32, second = first + 28;
    put32(20, uint32_t(first));
    put32(24, uint32_t(second));
    put32(28, uint32_t(image.size()));  // past the end
    put16(first + 12, 256), put16(first + 16, 128);
    put16(second + 12, 64), put16(second + 16, 64);
    datafile::LoadedImage& loaded = datafile::g_loaded;
    const datafile::LoadedImage was = loaded;
    loaded.bytes = image.data();
    loaded.size = uint32_t(image.size());
    const size_t with = GL_StartRoomBytes();
    loaded = was;
    EXPECT_EQ(with - none, size_t(4) * (256 * 128 + 64 * 64));
}

}  // namespace
