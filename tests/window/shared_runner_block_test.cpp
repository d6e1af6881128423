// The window block shared with a child runner: made fresh, inherited through the environment,
// and a bad value in the environment logged and ignored rather than stopping start-up.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "runner/window/shared_runner_block.h"
#include "runner/script/error/console.h"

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
    SharedRunnerBlock_ExportHandle();
    EXPECT_NE(std::getenv(kSharedRunnerBlockVariable), nullptr);
    SharedRunnerBlock_ClearHandle();
    EXPECT_EQ(std::getenv(kSharedRunnerBlockVariable), nullptr);
}

TEST_F(SharedRunnerBlockTest, AChildSeesAndChangesTheParentsBlock) {
    SharedRunnerBlock_Init();
    SharedRunnerBlock_Get()->clientWidth = 1280;
    SharedRunnerBlock_ExportHandle();
    // The child is this test program run afresh on the test below, as a runner started by
    // game_change is a new process with the block's name in its environment.
    const pid_t child = fork();
    if (child == 0) {
        setenv("RUNNER_BLOCK_CHILD", "1", 1);
        execl("/proc/self/exe", "window_tests", "--gtest_filter=SharedRunnerBlockChild.*", static_cast<char*>(nullptr));
        _exit(2);
    }
    SharedRunnerBlock_ClearHandle();
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(SharedRunnerBlock_Get()->fullscreen, 1);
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

}  // namespace
}  // namespace shared_runner_block_test
