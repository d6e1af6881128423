// A test program of two suites for the check of how ctest reports a skip (skip_outcome.cmake):
// one whose case skips beside a case that fails, and one whose case skips beside a case that
// passes.
#include <gtest/gtest.h>

namespace skip_outcome_probe {
namespace {

TEST(SkipBesideAFailure, Skips) { GTEST_SKIP() << "by design: the probe's skip"; }
TEST(SkipBesideAFailure, Fails) { ADD_FAILURE() << "the probe's failure"; }

TEST(SkipBesideAPass, Skips) { GTEST_SKIP() << "by design: the probe's skip"; }
TEST(SkipBesideAPass, Passes) { SUCCEED(); }

}  // namespace
}  // namespace skip_outcome_probe
