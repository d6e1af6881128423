// Every test program runs in a temporary folder of its own, removed when the program ends: what is
// made under $TMPDIR and cannot take itself away goes with it. A runner a test kills or crashes on
// purpose leaves its temporary folder behind, and the child of a death test (which runs the
// test's fixture again and ends with _Exit) leaves the fixture's folders; in the machine's /tmp
// each run of the tests added some forty of them, a few with files of a gigabyte.
#include <gtest/gtest.h>

#include <optional>

#include "tests/support/platform_test_support.h"

namespace run_temp_folder {
namespace {

class RunTempFolder : public ::testing::Environment {
public:
    void SetUp() override {
        folder_.emplace();
        tmpdir_.emplace("TMPDIR", folder_->Path());
    }
    void TearDown() override {
        tmpdir_.reset();
        folder_.reset();
    }

private:
    std::optional<platform_test::TempFolder> folder_;
    std::optional<platform_test::ScopedEnv> tmpdir_;
};

[[maybe_unused]] ::testing::Environment* const kRegistered = ::testing::AddGlobalTestEnvironment(new RunTempFolder);

}  // namespace
}  // namespace run_temp_folder
