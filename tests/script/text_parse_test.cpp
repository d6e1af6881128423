// Text-to-value parsers: the value-level readers and the object protocol's string-to-number.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "runner/script/value/rvalue.h"
#include "runner/script/value/text_parse.h"

namespace text_parse_test {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct NumberCase {
    const char* text;
    bool parsed;
    double value;
};

TEST(TextParse, ToNumberReadsBinaryDecimalAndRefForms) {
    const NumberCase cases[] = {
        {"0b101", true, 5.0},
        {"0b", false, 0.0},
        {"0b2", false, 0.0},
        {"12abc", true, 12.0},      // the C conversion stops early
        {" 12 ", true, 12.0},
        {"-2.5e3", true, -2500.0},
        {"0x1F", true, 31.0},       // the C conversion reads hexadecimal
        {"ref 5", true, 5.0},
        {"ref 2.5", true, 2.5},
        {"ref x", false, 0.0},
        {"reference", false, 0.0},
        {"abc", false, 0.0},
        {"", false, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        double out = -999.0;
        EXPECT_EQ(Text_ToNumber(c.text, &out), c.parsed);
        if (c.parsed) {
            EXPECT_EQ(out, c.value);
        } else {
            EXPECT_EQ(out, -999.0);  // untouched on failure
        }
    }
    double out = -1.0;
    EXPECT_FALSE(Text_ToNumber(nullptr, &out));
}

TEST(TextParse, LongBinaryTextDoesNotOverflow) {
    const std::string ones = "0b" + std::string(70, '1');
    double out = 0.0;
    ASSERT_TRUE(Text_ToNumber(ones.c_str(), &out));
    EXPECT_EQ(out, std::ldexp(1.0, 70) - 1.0);
}

TEST(TextParse, ToBoolTakesNumbersThenTheWords) {
    const struct {
        const char* text;
        bool parsed;
        bool value;
    } cases[] = {
        {"true", true, true},   {"TRUE", true, true},   {"False", true, false},
        {"1", true, true},      {"0.5", true, false},   {"0.6", true, true},
        {"0b1", true, true},    {"-3", true, false},    {"yes", false, false},
        {"true ", false, false}, {"", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        bool out = !c.value;
        EXPECT_EQ(Text_ToBool(c.text, &out), c.parsed);
        if (c.parsed) {
            EXPECT_EQ(out, c.value);
        }
    }
}

TEST(TextParse, ToInt64ReadsBaseTwoOrTenAndSaturates) {
    const struct {
        const char* text;
        bool parsed;
        int64_t value;
    } cases[] = {
        {"0b101", true, 5},
        {"0b", false, 0},
        {"12abc", true, 12},
        {"  -42", true, -42},
        {"+7", true, 7},
        {"99999999999999999999", true, INT64_MAX},
        {"-99999999999999999999", true, INT64_MIN},
        {"1.9", true, 1},
        {"abc", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        int64_t out = -999;
        EXPECT_EQ(Text_ToInt64(c.text, &out), c.parsed);
        EXPECT_EQ(out, c.parsed ? c.value : -999);
    }
    int64_t out = 0;
    const std::string ones = "0b" + std::string(70, '1');
    ASSERT_TRUE(Text_ToInt64(ones.c_str(), &out));
    EXPECT_EQ(out, INT64_MAX);
}

TEST(TextParse, ToInt32SaturatesToItsRange) {
    const struct {
        const char* text;
        bool parsed;
        int32_t value;
    } cases[] = {
        {"0b11", true, 3},
        {"-5", true, -5},
        {"4294967296", true, INT32_MAX},
        {"-4294967296", true, INT32_MIN},
        {"x1", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        int32_t out = -999;
        EXPECT_EQ(Text_ToInt32(c.text, &out), c.parsed);
        EXPECT_EQ(out, c.parsed ? c.value : -999);
    }
}

TEST(TextParse, StrToDIgnoresTheProcessLocale) {
    const char* const commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8",
                                        "nl_NL.UTF-8", "ru_RU.UTF-8"};
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    const char* found = nullptr;
    for (const char* name : commaLocales) {
        if (std::setlocale(LC_NUMERIC, name)) {
            found = name;
            break;
        }
    }
    if (!found) GTEST_SKIP() << "no locale with a comma decimal point is installed";
    const char* end = nullptr;
    const char text[] = "1.5";
    const double value = Text_StrToD(text, &end);
    double viaParser = 0.0;
    const bool parsed = Text_ToNumber("2.25", &viaParser);
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(value, 1.5);
    EXPECT_EQ(end, text + 3);
    EXPECT_TRUE(parsed);
    EXPECT_EQ(viaParser, 2.25);
}

// --- the object protocol's reading of a string ---

struct JsCase {
    const char* text;
    bool keepInt64;
    uint32_t kind;
    double real;      // for kind number (NaN means the protocol's NaN pattern)
    int64_t integer;  // for kind int64
};

TEST(TextParse, JsStringToNumber) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const JsCase cases[] = {
        {" 12 ", false, VALUE_REAL, 12.0, 0},
        {"\t7\n", false, VALUE_REAL, 7.0, 0},
        {"12a", false, VALUE_REAL, nan, 0},
        {"", false, VALUE_REAL, 0.0, 0},
        {"   ", false, VALUE_REAL, 0.0, 0},
        {"0x1F", false, VALUE_REAL, 31.0, 0},
        {"0X1f ", false, VALUE_REAL, 31.0, 0},
        {"0x1F", true, VALUE_INT64, 0, 31},
        {"0xFFFFFFFF", false, VALUE_INT64, 0, 4294967295LL},
        {"0xFFFFFFFF", true, VALUE_INT64, 0, 4294967295LL},
        {"0x7FFFFFFF", false, VALUE_REAL, 2147483647.0, 0},
        {"0xFFFFFFFFFFFFFFFF", false, VALUE_REAL, -1.0, 0},  // wraps to the signed value -1
        {"0x", false, VALUE_REAL, nan, 0},
        {"0xG", false, VALUE_REAL, nan, 0},
        {"0x1G", false, VALUE_REAL, nan, 0},
        {"Infinity", false, VALUE_REAL, kInf, 0},
        {"+Infinity", false, VALUE_REAL, kInf, 0},
        {" -Infinity ", false, VALUE_REAL, -kInf, 0},
        {"infinity", false, VALUE_REAL, nan, 0},
        {"Infinityx", false, VALUE_REAL, nan, 0},
        {".5", false, VALUE_REAL, 0.5, 0},
        {"-1e3", false, VALUE_REAL, -1000.0, 0},
        {".", false, VALUE_REAL, nan, 0},
        {"1e", false, VALUE_REAL, nan, 0},
        {"abc", false, VALUE_REAL, nan, 0},
        {"12 34", false, VALUE_REAL, nan, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\" keepInt64=" + (c.keepInt64 ? "1" : "0"));
        RValue r;
        r.InitUndefined();
        JS_StringToNumber(&r, c.text, c.keepInt64);
        ASSERT_EQ(r.Kind(), c.kind);
        if (c.kind == VALUE_INT64) {
            EXPECT_EQ(r.i64, c.integer);
        } else if (std::isnan(c.real)) {
            EXPECT_EQ(r.bits, 0x7fffffffffffffffull);
        } else {
            EXPECT_EQ(r.real, c.real);
        }
    }
}

TEST(TextParse, JsStringToNumberNullTextIsZero) {
    RValue r;
    r.InitUndefined();
    JS_StringToNumber(&r, nullptr, false);
    EXPECT_EQ(r.Kind(), uint32_t(VALUE_REAL));
    EXPECT_EQ(r.real, 0.0);
}

TEST(TextParse, Utf8ReaderDecodesByLeadByte) {
    const struct {
        const char* text;
        uint32_t code;
        int length;
    } cases[] = {
        {"A", 0x41, 1},
        {"\xC3\xA9", 0xE9, 2},
        {"\xE2\x82\xAC", 0x20AC, 3},
        {"\xF0\x9F\x98\x80", 0x1F600, 4},
        // Cut short by the terminator: stops on it instead of reading past the text.
        {"\xE2\x82", 0xFFFD, 2},
        {"\xF0", 0xFFFD, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const char* p = c.text;
        EXPECT_EQ(Utf8Reader::Next(p), c.code);
        EXPECT_EQ(p - c.text, c.length);
    }
}

}  // namespace text_parse_test
