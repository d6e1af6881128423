// The line ctest takes a test program's run as skipped by, printed at the program's end when a
// case skipped and nothing failed. GoogleTest's own "[  SKIPPED ]" lines stand in the output of a
// run whose other cases failed too, or that crashed after a skip: ctest took such a run for
// skipped by them (a skip outweighs its exit code), and its summary counted it among none failed.
#include <gtest/gtest.h>

#include <cstdio>

namespace skip_outcome {
namespace {

class SkipOutcome : public ::testing::EmptyTestEventListener {
    void OnTestProgramEnd(const ::testing::UnitTest& test) override {
        if (test.skipped_test_count() == 0 || test.failed_test_count() > 0 || !test.Passed()) return;
        std::printf("[ SKIPPED, NONE FAILED ]\n");
        std::fflush(stdout);
    }
};

[[maybe_unused]] const bool kListening = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new SkipOutcome);
    return true;
}();

}  // namespace
}  // namespace skip_outcome
