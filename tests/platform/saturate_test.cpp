#include "runner/platform/saturate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// What a file may hold where the runner wants an integer: every value has a defined answer.
TEST(Saturate, FileNumbersBecomeIntegersWithoutUndefinedCasts) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double in;
        int32_t out;
    } cases[] = {
        {std::nan(""), 0},          {-std::nan(""), 0},        {inf, INT32_MAX},           {-inf, INT32_MIN},
        {1e300, INT32_MAX},         {-1e300, INT32_MIN},       {2147483647.9, INT32_MAX},  {-2147483648.9, INT32_MIN},
        {2147483646.5, 2147483646}, {2.9, 2},                  {-2.9, -2},                 {-0.0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Saturate_Int32(c.in), c.out) << c.in;
}

}  // namespace
