// The window block shared with a child runner: made fresh, handed to the child's start alone and
// named in its environment, and a bad value in the environment, or a block that says what no runner writes, logged in one
// line and ignored rather than stopping start-up.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "runner/window/shared_runner_block.h"
#include "runner/script/error/console.h"

extern char** environ;

namespace shared_runner_block_test {
namespace {

std::string& Log() {
    static std::string log;
    return log;
}

class SharedRunnerBlockTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log().clear();
        Console_SetLogHook([](const char* text) { Log() += text; });
        unsetenv(kSharedRunnerBlockVariable);
    }
    void TearDown() override {
        SharedRunnerBlock_Release();
        unsetenv(kSharedRunnerBlockVariable);
        Console_SetLogHook(nullptr);
    }
};

TEST_F(SharedRunnerBlockTest, AFirstRunnerMakesItsBlockAndNamesItOnlyAroundAChildsStart) {
    SharedRunnerBlock_Init();
    EXPECT_TRUE(SharedRunnerBlock_IsShared());
    EXPECT_TRUE(SharedRunnerBlock_OwnWindow());
    EXPECT_EQ(std::getenv(kSharedRunnerBlockVariable), nullptr);
    const SharedRunnerBlock* b = SharedRunnerBlock_Get();
    EXPECT_EQ(b->clientWidth, 640);
    EXPECT_EQ(b->windowHeight, 480);
    EXPECT_EQ(b->maxWidth, -1);
    EXPECT_EQ(b->hasFocus, 1);
    posix_spawn_file_actions_t start;
    posix_spawn_file_actions_init(&start);
    SharedRunnerBlock_ExportHandle(&start);
    posix_spawn_file_actions_destroy(&start);
    EXPECT_NE(std::getenv(kSharedRunnerBlockVariable), nullptr);
    SharedRunnerBlock_ClearHandle();
    EXPECT_EQ(std::getenv(kSharedRunnerBlockVariable), nullptr);
}

// The child is this test program run afresh on the test below, as a runner started by
// game_change is a new process with the block's name in its environment and its file handed to
// that start. `hand`: the start made is the one the block was handed to (else another, as any
// other program the runner starts is). The child's exit status: 0 when it took the block.
int EndOfAChildOnTheBlock(bool hand) {
    posix_spawn_file_actions_t handed, other;
    posix_spawn_file_actions_init(&handed);
    posix_spawn_file_actions_init(&other);
    SharedRunnerBlock_ExportHandle(&handed);
    char program[] = "window_tests", filter[] = "--gtest_filter=SharedRunnerBlockChild.*";
    char* argv[] = {program, filter, nullptr};
    setenv("RUNNER_BLOCK_CHILD", "1", 1);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, "/proc/self/exe", hand ? &handed : &other, nullptr, argv, environ);
    unsetenv("RUNNER_BLOCK_CHILD");
    posix_spawn_file_actions_destroy(&handed);
    posix_spawn_file_actions_destroy(&other);
    SharedRunnerBlock_ClearHandle();
    int status = 0;
    if (spawned != 0 || waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(SharedRunnerBlockTest, AChildSeesAndChangesTheParentsBlock) {
    SharedRunnerBlock_Init();
    SharedRunnerBlock_Get()->clientWidth = 1280;
    EXPECT_EQ(EndOfAChildOnTheBlock(true), 0);
    EXPECT_EQ(SharedRunnerBlock_Get()->fullscreen, 1);
    // Any other start holds none of it, even with its name in the environment.
    SharedRunnerBlock_Get()->fullscreen = 0;
    EXPECT_EQ(EndOfAChildOnTheBlock(false), 1);
    EXPECT_EQ(SharedRunnerBlock_Get()->fullscreen, 0);
}

// The child's side of the test above, a test of this program only when it runs as that child.
void ChildMapsTheInheritedBlockAndWritesIntoIt() {
    SharedRunnerBlock_Init();
    if (SharedRunnerBlock_OwnWindow() || SharedRunnerBlock_Get()->clientWidth != 1280 ||
        std::getenv(kSharedRunnerBlockVariable) != nullptr)
        _exit(1);
    SharedRunnerBlock_Get()->fullscreen = 1;
    _exit(0);
}

class ChildCase : public ::testing::Test {
public:
    void TestBody() override { ChildMapsTheInheritedBlockAndWritesIntoIt(); }
};

const bool kChildRegistered = std::getenv("RUNNER_BLOCK_CHILD") &&
                              ::testing::RegisterTest("SharedRunnerBlockChild", "MapsTheInheritedBlockAndWritesIntoIt", nullptr,
                                                      nullptr, __FILE__, __LINE__, []() -> ::testing::Test* { return new ChildCase; });

TEST_F(SharedRunnerBlockTest, ABadValueIsLoggedAndIgnored) {
    for (const char* bad : {"", "zz", "1", "FFFFFFFFFFFF", "-5", "7FFF", "2a; rm"}) {
        Log().clear();
        setenv(kSharedRunnerBlockVariable, bad, 1);
        SharedRunnerBlock_Init();
        EXPECT_NE(Log().find("names no runner block"), std::string::npos) << bad;
        EXPECT_TRUE(SharedRunnerBlock_OwnWindow()) << bad;
        EXPECT_EQ(SharedRunnerBlock_Get()->clientWidth, 640) << bad;
        EXPECT_EQ(std::getenv(kSharedRunnerBlockVariable), nullptr) << bad;
    }
}

// A block as the environment names it: in a memory file of the test's own, whose descriptor is
// closed after.
struct NamedBlock {
    explicit NamedBlock(const SharedRunnerBlock& block) {
        fd = memfd_create("test-block", 0);
        EXPECT_EQ(write(fd, &block, sizeof block), ssize_t(sizeof block));
        char text[16];
        std::snprintf(text, sizeof text, "%X", unsigned(fd));
        setenv(kSharedRunnerBlockVariable, text, 1);
    }
    ~NamedBlock() {
        if (fd >= 0) close(fd);
    }
    int fd = -1;
};

TEST_F(SharedRunnerBlockTest, ABlockThatSaysWhatNoRunnerWritesIsLeftWithOneLine) {
    const struct {
        const char* line;
        std::function<void(SharedRunnerBlock&)> change;
    } cases[] = {
        {"holds a client width of 0, outside 1 to 32767", [](SharedRunnerBlock& b) { b.clientWidth = 0; }},
        {"holds a client height of -480, outside 1 to 32767", [](SharedRunnerBlock& b) { b.clientHeight = -480; }},
        {"holds a window width of 32768, outside 1 to 32767", [](SharedRunnerBlock& b) { b.windowWidth = 32768; }},
        {"holds a window height of -2147483648, outside 1 to 32767", [](SharedRunnerBlock& b) { b.windowHeight = INT32_MIN; }},
        {"holds a focus flag of 2, neither 0 nor 1", [](SharedRunnerBlock& b) { b.hasFocus = 2; }},
        {"holds a full-screen flag of 255, neither 0 nor 1", [](SharedRunnerBlock& b) { b.fullscreen = 255; }},
        {"holds a swap-chain full-screen flag of 7, neither 0 nor 1", [](SharedRunnerBlock& b) { b.swapChainFullscreen = 7; }},
        {"holds a window id of 0x20000000, which no window has", [](SharedRunnerBlock& b) { b.windowHandle = 0x20000000; }},
        {"holds a process id of 4194305, which no process has", [](SharedRunnerBlock& b) { b.childThreadId = 4194305; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        SharedRunnerBlock junk;
        c.change(junk);
        const NamedBlock named(junk);
        Log().clear();
        SharedRunnerBlock_Init();
        EXPECT_NE(Log().find(std::string(": the runner block it names ") + c.line + "\n"), std::string::npos) << Log();
        EXPECT_EQ(Log().find('\n'), Log().size() - 1) << Log();
        // This runner's own block, as a first runner's; the one named is not written.
        EXPECT_TRUE(SharedRunnerBlock_OwnWindow());
        EXPECT_NE(SharedRunnerBlock_Get()->clientWidth, 0);
        EXPECT_EQ(SharedRunnerBlock_Get()->hasFocus, 1);
        SharedRunnerBlock_Get()->fullscreen = 1;
        SharedRunnerBlock seen;
        ASSERT_EQ(pread(named.fd, &seen, sizeof seen, 0), ssize_t(sizeof seen));
        EXPECT_EQ(seen.fullscreen, junk.fullscreen);
        EXPECT_EQ(std::getenv(kSharedRunnerBlockVariable), nullptr);
    }
}

// What a game leaves in the block is taken as it is: size limits of any number (the game sets
// them), and the edges of each range.
TEST_F(SharedRunnerBlockTest, ABlockAtTheEdgesOfWhatARunnerWritesIsTaken) {
    SharedRunnerBlock edges;
    edges.clientWidth = 1, edges.clientHeight = 32767, edges.windowWidth = 32767, edges.windowHeight = 1;
    edges.minWidth = -5, edges.minHeight = 0, edges.maxWidth = INT32_MAX, edges.maxHeight = INT32_MIN;
    edges.hasFocus = 0, edges.fullscreen = 1, edges.swapChainFullscreen = 1;
    edges.windowHandle = 0x1FFFFFFF, edges.childThreadId = 4194304;
    NamedBlock named(edges);
    SharedRunnerBlock_Init();
    EXPECT_EQ(Log(), "");
    EXPECT_FALSE(SharedRunnerBlock_OwnWindow());
    EXPECT_EQ(SharedRunnerBlock_Get()->maxWidth, INT32_MAX);
    EXPECT_EQ(SharedRunnerBlock_Get()->windowHandle, 0x1FFFFFFFu);
    SharedRunnerBlock_Release();  // closes the descriptor it took
    named.fd = -1;
}

}  // namespace
}  // namespace shared_runner_block_test
