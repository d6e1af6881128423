// The short cuts of the string and type built-ins against the edges they step over: lengths taken
// from the string record, short texts searched in line, ASCII case mapped a word at a time,
// numbers formatted without printf, splits without copies, kind names shared, digit-led texts
// judged without a parse.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/builtin/string_builtin_fixture.h"

using namespace string_test;

namespace {

class StringFastPathsTest : public StringBuiltinsTest {
protected:
    // A string value whose record has no text at all.
    RValue NoText() {
        RValue v;
        RValue_InitString(&v, nullptr);
        return Keep(v);
    }
};

// "needl" repeated to n bytes: every fifth byte starts a near miss of "needle".
std::string NearMisses(size_t n) {
    std::string s;
    while (s.size() < n) s += "needl";
    s.resize(n);
    return s;
}

TEST_F(StringFastPathsTest, SearchOnEitherSideOfTheShortTextLimit) {
    // Texts of up to 255 bytes are searched in line, longer ones by the library: both must find
    // the match at the very end after many near misses, and count characters, not bytes.
    for (size_t length : {6u, 7u, 8u, 9u, 64u, 255u, 256u, 257u, 1000u}) {
        const std::string ascii = NearMisses(length - 6) + "needle";
        EXPECT_EQ(NumberOf(Call("string_pos", {"needle", ascii.c_str()})), double(length - 5)) << length;
        if (length >= 8) {
            // Two bytes of one character in front: one position fewer.
            const std::string wide = "é" + ascii.substr(2);
            EXPECT_EQ(NumberOf(Call("string_pos", {"needle", wide.c_str()})), double(length - 6)) << length;
        }
        EXPECT_EQ(NumberOf(Call("string_pos", {"needles", ascii.c_str()})), 0) << length;
        EXPECT_EQ(NumberOf(Call("string_pos_ext", {"needle", ascii.c_str(), double(length - 4)})), 0) << length;
    }
}

TEST_F(StringFastPathsTest, SearchCountsCharactersAndSkipsBytesInsideThem) {
    const std::vector<NumberCase> cases = {
        // A run of single-byte characters longer than a word, then a wider one.
        {"string_pos", {"z", "abcdefghijklé z"}, 15},
        {"string_pos", {"é", "abcdefghijklmnopé"}, 17},
        // The second byte of "é" matches inside it: the search goes on after the character.
        {"string_pos", {"\xA9", "é"}, 0},
        {"string_pos", {"\xA9", "é\xA9"}, 2},
        {"string_pos", {"aab", "aaab"}, 2},
        {"string_pos", {"b", "b"}, 1},
        // Texts of other kinds: 2.5 reads as "2.50".
        {"string_pos", {5, 2.5}, 3},
        {"string_pos", {"0", 2.5}, 4},
        {"string_pos_ext", {"a", "aaaa", 3}, 3},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(NumberOf(Call(c.name, c.args)), c.expected) << c.name << "(" << c.args[0].text << ", "
                                                             << c.args[1].text << ")";
}

TEST_F(StringFastPathsTest, StringWithoutTextReadsAsEmpty) {
    RValue none = NoText();
    EXPECT_EQ(NumberOf(CallValues("string_pos", {Str(""), none})), 1);
    EXPECT_EQ(NumberOf(CallValues("string_pos", {none, Str("abc")})), 1);
    EXPECT_EQ(NumberOf(CallValues("string_length", {none})), 0);
    EXPECT_EQ(TextOf(CallValues("string_upper", {none})), "");
    EXPECT_EQ(TextOf(CallValues("string_replace_all", {none, Str("a"), Str("b")})), "");
    EXPECT_EQ(TextOf(CallValues("string_replace_all", {Str("abc"), Str("b"), none})), "ac");
    EXPECT_EQ(TextsOf(CallValues("string_split", {none, Str(",")})), std::vector<std::string>{""});
}

TEST_F(StringFastPathsTest, AsciiCaseAtEveryByteAndAlignment) {
    // Every ASCII byte but the terminator, shifted through the eight places of a word.
    std::string all;
    for (int c = 1; c < 128; ++c) all += char(c);
    for (size_t shift = 0; shift < 8; ++shift) {
        const std::string text = std::string(shift, '.') + all;
        std::string upper = text, lower = text;
        for (char& c : upper)
            if (c >= 'a' && c <= 'z') c = char(c - 32);
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z') c = char(c + 32);
        EXPECT_EQ(TextOf(Call("string_upper", {text.c_str()})), upper) << shift;
        EXPECT_EQ(TextOf(Call("string_lower", {text.c_str()})), lower) << shift;
    }
    // ASCII after a wider character still maps, and short texts map in the tail loop.
    const std::vector<TextCase> cases = {
        {"string_upper", {""}, ""},
        {"string_upper", {"a"}, "A"},
        {"string_upper", {"abcdefg"}, "ABCDEFG"},
        {"string_upper", {"abcdefgh"}, "ABCDEFGH"},
        {"string_lower", {"ABCDEFGHI"}, "abcdefghi"},
        {"string_upper", {"@[`{"}, "@[`{"},
        {"string_lower", {"AZaz09@[`{"}, "azaz09@[`{"},
        {"string_upper", {"abcdefgh\xC3\xA9ijklmnop"}, "ABCDEFGH\xC3\x89IJKLMNOP"},
        {"string_upper", {12.5}, "12.50"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(TextOf(Call(c.name, c.args)), c.expected) << c.args[0].text;
}

TEST_F(StringFastPathsTest, ReplaceWalksCharactersAndGrowsPastShortResults) {
    const std::vector<TextCase> cases = {
        {"string_replace_all", {"atat", "at", "og"}, "ogog"},
        {"string_replace_all", {"aaab", "aab", "X"}, "aX"},
        {"string_replace_all", {"at", "atat", "X"}, "at"},
        {"string_replace_all", {12121, 1, "x"}, "x2x2x"},
        {"string_replace", {"atat", "at", ""}, "at"},
        // A lead byte of three takes the next two bytes with it: "at" inside it is no match.
        {"string_replace_all", {"\xE0" "atat", "at", "og"}, "\xE0" "atog"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(TextOf(Call(c.name, c.args)), c.expected) << c.args[0].text;

    // Results far past any buffer kept on the stack.
    const std::string many(300, 'a');
    EXPECT_EQ(TextOf(Call("string_replace_all", {many.c_str(), "a", "bb"})), std::string(600, 'b'));
    EXPECT_EQ(TextOf(Call("string_replace_all", {many.c_str(), "aaa", ""})), "");
    EXPECT_EQ(String_Replace("a-b-c", "-", "+", true), "a+b+c");
    EXPECT_EQ(String_Replace("a-b-c", "-", "+", false), "a+b-c");
}

TEST_F(StringFastPathsTest, FormatGivesTheDigitsPrintfGives) {
    // Exact ties, near ties, the smallest and largest, whole numbers past 2^53, and counts of
    // places on either side of what fits in 64 bits.
    const double numbers[] = {0.0, -0.0, 0.5, 1.5, 2.5, -2.5, 0.125, 0.005, 1.005, 0.045, 2.675,
                              0.1, 1e-7, -0.001, -123456789.125, 123456.789, 4503599627370497.5,
                              1e15 + 0.3, 1e20, 1e22, 9007199254740993.0, 18446744073709551615.0,
                              5e-324, 1e-300, 1e100, -1e300, INFINITY, -INFINITY, NAN};
    const int totals[] = {0, 3, 12};
    const int decimals[] = {0, 1, 2, 5, 17, 19, 20, 40};
    for (double number : numbers)
        for (int total : totals)
            for (int places : decimals) {
                const int width = total + places + (places > 0 ? 1 : 0);
                char expected[512];
                std::snprintf(expected, sizeof expected, "%*.*f", width, places, number);
                EXPECT_EQ(TextOf(Call("string_format", {number, total, places})), expected)
                    << number << " " << total << " " << places;
            }
}

TEST_F(StringFastPathsTest, SplitIntoManyPieces) {
    std::string text;
    std::vector<std::string> fields;
    for (int i = 0; i < 40; ++i) {
        fields.push_back(std::to_string(i));
        text += (i ? "," : "") + fields.back();
    }
    EXPECT_EQ(TextsOf(Call("string_split", {text.c_str(), ","})), fields);

    std::vector<std::string> firstTwenty(fields.begin(), fields.begin() + 20);
    firstTwenty.push_back(text.substr(text.find(",20,") + 1));
    EXPECT_EQ(TextsOf(Call("string_split", {text.c_str(), ",", A::B(false), 20})), firstTwenty);

    // Empty pieces dropped among many: only the 20 letters stay.
    std::string sparse;
    std::vector<std::string> letters;
    for (char c = 'a'; c < 'a' + 20; ++c) {
        sparse += std::string(",,") + c;
        letters.push_back(std::string(1, c));
    }
    EXPECT_EQ(TextsOf(Call("string_split", {sparse.c_str(), ",", A::B(true)})), letters);
}

TEST_F(StringFastPathsTest, KindNamesAreSharedButEachAnswerIsHeld) {
    // Answers outlive each other in any order, and a name stays right after all are released.
    std::vector<RValue> answers;
    for (int i = 0; i < 3; ++i) answers.push_back(CallValues("typeof", {A(1.5).Make()}));
    answers.push_back(CallValues("typeof", {Str("x")}));
    answers[1].Free();
    EXPECT_STREQ(RValue_StringText(answers[0]), "number");
    answers[0].Free();
    EXPECT_STREQ(RValue_StringText(answers[2]), "number");
    answers[2].Free();
    EXPECT_STREQ(RValue_StringText(answers[3]), "string");
    answers[3].Free();
    EXPECT_EQ(TextOf(CallValues("typeof", {A(2).Make()})), "number");
    EXPECT_EQ(TextOf(CallValues("typeof", {A::U().Make()})), "undefined");
}

TEST_F(StringFastPathsTest, DigitLedTextsAreNumbersExceptBareBinaryPrefix) {
    const std::vector<NumberCase> cases = {
        {"is_nan", {"7"}, 0},     {"is_nan", {"0"}, 0},   {"is_nan", {"1e999"}, 0}, {"is_nan", {"0x1A"}, 0},
        {"is_nan", {"0b1"}, 0},   {"is_nan", {"0b"}, 1},  {"is_nan", {"0b2"}, 1},   {"is_nan", {"x1"}, 1},
        {"is_nan", {" 1"}, 0},    {"is_nan", {""}, 1},
    };
    for (const NumberCase& c : cases) EXPECT_EQ(NumberOf(Call(c.name, c.args)), c.expected) << c.args[0].text;
}

}  // namespace
