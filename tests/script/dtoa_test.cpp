// Number-to-text: shortest round-trip digits and the layout rules.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "runner/script/value/dtoa.h"

namespace {

// With digits at 0 the shortest text that reads back as the same double is asked for. The result
// is built from the returned end, which must point at the terminator, and a null return shows up
// as <null>.
std::string Format(double value, int digits = 0) {
    char buffer[256];
    char* end = Dtoa_Format(buffer, value, digits, sizeof buffer);
    if (!end) return "<null>";
    EXPECT_EQ(*end, '\0');
    return std::string(buffer, end);
}

// Positional form is given up by the count of zeros to add, not by size: 1e21 would need 21 and
// turns into 1e+21, while the larger 123e20 needs 20 and is written out. On the small side 1e-6 is
// the last power of ten without an exponent.
TEST(Dtoa, ShortestRoundTripText) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.1, "0.1"},
        {1.0 / 3.0, "0.3333333333333333"},
        {100.0, "100"},
        {1e21, "1e+21"},
        {1e20, "100000000000000000000"},
        {123e20, "12300000000000000000000"},
        {1.5e-6, "0.0000015"},
        {1e-6, "0.000001"},
        {1e-7, "1e-7"},
        {5e-324, "5e-324"},
        {DBL_MAX, "1.7976931348623157e+308"},
        {-2.5, "-2.5"},
        {123.456, "123.456"},
        {-1.25e-10, "-1.25e-10"},
        {0.0, "0"},
        {-0.0, "-0"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Format(c.value), c.text);
    }
}

// Rounding works on the stored binary value, which 0.1 at 20 digits makes visible. Places before
// the decimal point that are rounded away become zeros, as in 120000.
TEST(Dtoa, SignificantDigitsAreCorrectlyRounded) {
    const struct {
        double value;
        int digits;
        const char* text;
    } cases[] = {
        {1.0 / 3.0, 3, "0.333"},
        {123456.0, 2, "120000"},
        {0.000123456, 3, "0.000123"},
        {2.5, 1, "2"},  // an exact tie rounds to even
        {3.5, 1, "4"},
        {1.5, 5, "1.5"},  // trailing zeros are dropped
        {1e21, 5, "1e+21"},
        {0.1, 20, "0.10000000000000000555"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Format(c.value, c.digits), c.text);
    }
}

// The size is checked twice, since the count of shortest digits is known only after conversion: at
// least digits + 10 at first, then 16 + 6 for one third. A refusal leaves the buffer as it was.
TEST(Dtoa, SmallBufferGivesNullAndNoText) {
    char buffer[64];
    std::memset(buffer, 'x', sizeof buffer);
    // Below digits + 10 bytes.
    EXPECT_EQ(Dtoa_Format(buffer, 0.1, 0, 9), nullptr);
    EXPECT_EQ(Dtoa_Format(buffer, 0.1, 5, 14), nullptr);
    // Passes the first check, but 16 digits need 22 bytes.
    EXPECT_EQ(Dtoa_Format(buffer, 1.0 / 3.0, 0, 21), nullptr);
    EXPECT_EQ(buffer[0], 'x');
    ASSERT_NE(Dtoa_Format(buffer, 1.0 / 3.0, 0, 22), nullptr);
    EXPECT_STREQ(buffer, "0.3333333333333333");
}

// The digits stand behind a decimal point that decpt moves: 15 with 0 is 0.15, and 123 with 1 is
// 1.23.
TEST(Dtoa, LayoutForms) {
    const struct {
        const char* digits;
        int decpt;
        bool negative;
        const char* text;
    } cases[] = {
        {"123", 3, false, "123"},
        {"123", 1, false, "1.23"},
        {"123", 5, true, "-12300"},
        {"1", 21, false, "100000000000000000000"},
        {"1", 22, false, "1e+21"},
        {"15", 0, false, "0.15"},
        {"15", -5, false, "0.0000015"},
        {"15", -6, false, "1.5e-7"},
        {"5", -323, false, "5e-324"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        char buffer[64];
        const char* end = Dtoa_Layout(buffer, c.digits, c.digits + std::strlen(c.digits), c.decpt, c.negative,
                                      sizeof buffer);
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(std::string(static_cast<const char*>(buffer), end), c.text);
    }
}

TEST(Dtoa, LayoutNeverWritesPastTheBuffer) {
    // Texts longer than the buffer; all but the first pass the n + 6 size check.
    const struct {
        const char* digits;
        int decpt;
        bool negative;
        size_t size;
    } cases[] = {
        {"123", 3, false, 8},     // n + 5: fails the size check
        {"1", 21, false, 7},      // twenty trailing zeros
        {"1", -5, false, 7},      // "0.000001"
        {"12345", -10, true, 11}, // "-1.2345e-11" needs 12
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.decpt);
        char buffer[64];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(Dtoa_Layout(buffer, c.digits, c.digits + std::strlen(c.digits), c.decpt, c.negative, c.size),
                  nullptr);
        // Bytes below size may have been written before the failure; those from size on must still
        // hold the fill.
        for (size_t i = c.size; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], 'x') << i;
    }
    char buffer[16];
    const char digits[] = "12345";
    // Without the sign the text has 10 characters, so with its terminator it fills the 11 bytes
    // exactly.
    ASSERT_NE(Dtoa_Layout(buffer, digits, digits + 5, -10, false, 11), nullptr);
    EXPECT_STREQ(buffer, "1.2345e-11");
}

}  // namespace
