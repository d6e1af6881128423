// Numbers as text in the process's user locale (German: a decimal comma), as a library leaves the
// process once it has set it: read and written with the decimal point, the C library's own forms
// otherwise; the scope for a library's own conversions gives the thread's locale back at its end.
#include "runner/platform/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "tests/support/user_locale.h"

namespace number_text_test {

TEST(NumberText, ReadsAndWritesTheDecimalPointInTheUsersLocale) {
    const test_support::UserLocale german;
    ASSERT_TRUE(german.Taken());
    const struct {
        const char* text;
        double value;
        size_t used;
    } reads[] = {
        {"0.5", 0.5, 3},
        {"  -1.25e2x", -125, 9},
        {"0x1p-1", 0.5, 6},
        {"1,5", 1, 1},  // the comma is no decimal point here either
        {"inf", HUGE_VAL, 3},
        {"x", 0, 0},
    };
    for (const auto& r : reads) {
        SCOPED_TRACE(r.text);
        char* end = nullptr;
        EXPECT_EQ(NumberText_ToDouble(r.text, &end), r.value);
        EXPECT_EQ(size_t(end - r.text), r.used);
        EXPECT_EQ(NumberText_ToFloat(r.text), float(r.value));
    }
    EXPECT_EQ(NumberText_Format("%f %g %.2e %5.1f|", 0.5, 0.25, 1500.0, -2.25), "0.500000 0.25 1.50e+03  -2.2|");
    char small[4];
    EXPECT_EQ(NumberText_Print(small, sizeof small, "%f", 0.5), 8);
    EXPECT_STREQ(small, "0.5");
    EXPECT_EQ(NumberText_Format("%s", std::string(1000, 'a').c_str()).size(), 1000u);

    char text[16];
    {
        const NumberText_CScope c;
        std::snprintf(text, sizeof text, "%.1f", 0.5);
        EXPECT_STREQ(text, "0.5");
    }
    std::snprintf(text, sizeof text, "%.1f", 0.5);
    EXPECT_STREQ(text, "0,5");
}

}  // namespace number_text_test
