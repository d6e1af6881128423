// Measuring, indexing, searching, cutting, case and trimming, through the registered built-ins.
#include <clocale>
#include <iterator>

#include "runner/builtin/utf8_text.h"
#include "tests/builtin/string_builtin_fixture.h"

using namespace string_test;

using StringTextTest = StringBuiltinsTest;

// Positions count characters from 1, and 0 means not found. The byte built-ins count bytes
// instead: the é in héllo takes two bytes, so that text has 5 characters but 6 bytes, and byte 3
// is 0xA9, the second half of é. The rows with multi-byte characters fail if a routine mixes up
// the two units.
TEST_F(StringTextTest, NumberResults) {
    // The edge rows fix how far a position may stray. For string_ord_at on abc, 0 reads the first
    // character, 4 reads 0 and 5 answers -1, while string_byte_at takes 10 as the last byte, 99.
    // Going forward from 3 in banana the next a is at 4, and going backward from 3 it is at 2. A
    // forward start of 0 acts as 1 but -1 finds nothing, and a backward start of 20 acts as the
    // last position, 6.
    const std::vector<NumberCase> cases = {
        // Characters against bytes, and texts of non-string arguments (1.5 reads as "1.50").
        {"string_length", {"héllo"}, 5},
        {"string_byte_length", {"héllo"}, 6},
        {"string_length", {12}, 2},
        {"string_length", {1.5}, 4},
        {"string_length", {""}, 0},
        {"string_length", {"a€😀b"}, 4},
        {"string_ord_at", {"héllo", 2}, 233},
        {"string_ord_at", {"abc", 0}, 97},
        {"string_ord_at", {"abc", 4}, 0},
        {"string_ord_at", {"abc", 5}, -1},
        {"string_ord_at", {"a😀", 2}, 0x1F600},
        {"string_byte_at", {"abc", 0}, 97},
        {"string_byte_at", {"abc", 10}, 99},
        {"string_byte_at", {"héllo", 3}, 0xA9},
        {"string_byte_at", {"", 1}, 0},
        {"ord", {"€x"}, 0x20AC},
        {"ord", {""}, 0},
        // Forward searches.
        {"string_pos", {"", "abc"}, 1},
        {"string_pos", {"", ""}, 1},
        {"string_pos", {"lo", "héllo"}, 4},
        {"string_pos", {"x", "abc"}, 0},
        {"string_pos", {"abcd", "abc"}, 0},
        {"string_pos_ext", {"a", "banana", 3}, 4},
        {"string_pos_ext", {"a", "banana", 0}, 2},
        {"string_pos_ext", {"a", "banana", -1}, 0},
        {"string_pos_ext", {"a", "banana", 7}, 0},
        {"string_pos_ext", {"l", "héllo", 2.9}, 3},
        // Backward searches.
        {"string_last_pos", {"", "abc"}, 3},
        {"string_last_pos", {"", ""}, 0},
        {"string_last_pos", {"a", "banana"}, 6},
        {"string_last_pos", {"é", "éaé"}, 3},
        {"string_last_pos", {"ban", "banana"}, 1},
        {"string_last_pos", {"x", "banana"}, 0},
        {"string_last_pos_ext", {"a", "banana", 3}, 2},
        {"string_last_pos_ext", {"b", "banana", 0}, 1},
        {"string_last_pos_ext", {"a", "banana", 20}, 6},
        {"string_last_pos_ext", {"a", "banana", -2}, 0},
        {"string_last_pos_ext", {"n", "bañana", 5}, 5},
        // Overlapping occurrences count.
        {"string_count", {"aa", "aaaa"}, 3},
        {"string_count", {"", "héllo"}, 5},
        {"string_count", {"é", "éé"}, 2},
        {"string_count", {"abc", "ab"}, 0},
        {"string_starts_with", {"héllo", "hé"}, 1},
        {"string_starts_with", {"héllo", "e"}, 0},
        {"string_starts_with", {"abc", ""}, 1},
        {"string_ends_with", {"héllo", "llo"}, 1},
        {"string_ends_with", {"lo", "hello"}, 0},
    };
    // The failure message reads args[0], so a row needs at least one argument.
    for (const NumberCase& c : cases)
        EXPECT_EQ(NumberOf(Call(c.name, c.args)), c.expected) << c.name << "(" << c.args[0].text << ", ...)";
}

// The number table reads the two predicates as 1 and 0 through NumberOf, so it would pass whether
// they returned a real or a bool. The kinds are fixed here.
TEST_F(StringTextTest, SearchResultsAreNumbersAndPredicatesBools) {
    EXPECT_EQ(Call("string_pos", {"b", "abc"}).Kind(), VALUE_REAL);
    EXPECT_EQ(Call("string_starts_with", {"abc", "a"}).Kind(), VALUE_BOOL);
    EXPECT_EQ(Call("string_ends_with", {"abc", "a"}).Kind(), VALUE_BOOL);
}

// Cutting treats a start below 1 differently by routine: string_copy from 0 acts as from 1 and
// gives he, but string_delete from 0 removes nothing. A count that runs past the end stops there,
// and a negative one copies nothing. Replacement goes left to right and does not look again at
// what it has put in: aaa with aa to b gives ba, and xyx with x to xx gives xxyxx instead of
// growing without end.
TEST_F(StringTextTest, TextResults) {
    // Byte values keep their low eight bits: 0x158 is stored as 0x58, which is X, and ansi_char of
    // 256 leaves 0 and so an empty text. Writing a 0 byte ends the text at that place, which turns
    // abc into ab. chr works on whole code points and drops the fraction, so 65.9 gives A, while
    // ansi_char of 0xE9 gives that single byte and not the two-byte é.
    const std::vector<TextCase> cases = {
        {"string_char_at", {"héllo", 2}, "é"},
        {"string_char_at", {"abc", 0}, "a"},
        {"string_char_at", {"abc", 4}, ""},
        {"string_char_at", {"abc", 9}, ""},
        {"string_char_at", {"a😀c", 2}, "😀"},
        {"string_set_byte_at", {"abc", 2, 0x158}, "aXc"},
        {"string_set_byte_at", {"abc", 3, 0}, "ab"},
        {"chr", {233}, "é"},
        {"chr", {0x1F600}, "😀"},
        {"chr", {65.9}, "A"},
        {"chr", {0}, ""},
        {"ansi_char", {0x141}, "A"},
        {"ansi_char", {0xE9}, "\xE9"},
        {"ansi_char", {256}, ""},
        // Cutting.
        {"string_copy", {"hello", 0, 2}, "he"},
        {"string_copy", {"hello", 4, 10}, "lo"},
        {"string_copy", {"hello", 7, 1}, ""},
        {"string_copy", {"héllo", 2, 2}, "él"},
        {"string_copy", {"hello", 2, -3}, ""},
        {"string_delete", {"hello", 0, 2}, "hello"},
        {"string_delete", {"hello", 2, 2}, "hlo"},
        {"string_delete", {"hello", 2, 0}, "hello"},
        {"string_delete", {"hello", 4, 9}, "hel"},
        {"string_delete", {"hello", 6, 1}, "hello"},
        {"string_delete", {"héllo", 2, 1}, "hllo"},
        {"string_insert", {"X", "abc", 0}, "Xabc"},
        {"string_insert", {"X", "abc", 10}, "abcX"},
        {"string_insert", {"X", "abc", 4}, "abcX"},
        {"string_insert", {"X", "éé", 2}, "éXé"},
        // Replacing: the first occurrence, or all without overlap.
        {"string_replace_all", {"aaaa", "aa", "b"}, "bb"},
        {"string_replace_all", {"aaa", "aa", "b"}, "ba"},
        {"string_replace", {"aXbX", "X", ""}, "abX"},
        {"string_replace", {"abc", "", "Z"}, "abc"},
        {"string_replace_all", {"héllo wörld", "ö", "o"}, "héllo world"},
        {"string_replace_all", {"a.b.c", ".", "::"}, "a::b::c"},
        {"string_replace_all", {"abc", "x", "y"}, "abc"},
        {"string_replace_all", {"xyx", "x", "xx"}, "xxyxx"},
        {"string_repeat", {"ab", 3}, "ababab"},
        {"string_repeat", {"ab", 0}, ""},
        {"string_repeat", {"ab", -2}, ""},
        {"string_repeat", {7, 2}, "77"},
        {"string_hash_to_newline", {"a#b\\#c"}, "a\r\nb#c"},
        {"string_hash_to_newline", {"\\\\#"}, "\\#"},
        {"string_hash_to_newline", {"é#"}, "é\r\n"},
        // Case, independent of the process locale.
        {"string_lower", {"ÀB"}, "àb"},
        {"string_upper", {"àb"}, "ÀB"},
        {"string_upper", {"straße ÿ"}, "STRAßE Ÿ"},  // one character in, one out
        {"string_lower", {"ΣΑΣ Ω1"}, "σασ ω1"},
        {"string_upper", {"😀x"}, "😀X"},
        // Only ASCII letters and digits survive; multi-byte characters are dropped whole.
        {"string_letters", {"a1-é"}, "a"},
        {"string_digits", {"x9y8"}, "98"},
        {"string_lettersdigits", {"a1-é_Z"}, "a1Z"},
        // Trimming with the whitespace set.
        {"string_trim", {"  a b  "}, "a b"},
        {"string_trim", {" \t\r\n "}, ""},
        {"string_trim", {"\xC2\xA0\xE3\x80\x80x\xE2\x80\xA8\xEF\xBB\xBF"}, "x"},
        {"string_trim_start", {"  a  "}, "a  "},
        {"string_trim_end", {"  a  "}, "  a"},
        {"string_trim_end", {"   "}, ""},
        {"string_trim", {"é"}, "é"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(TextOf(Call(c.name, c.args)), c.expected) << c.name << "(" << c.args[0].text << ", ...)";
}

TEST_F(StringTextTest, UpperBeyondAsciiIsNotTheCaseOfTheProcessLocale) {
    // The process runs in "C", whose own tables know no letters past ASCII; the mapping must not
    // depend on it, nor change it.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    EXPECT_EQ(TextOf(Call("string_upper", {"éа"})), "ÉА");
    // Calling setlocale with a null name only asks for the current setting. The earlier answer was
    // copied into a std::string because a later setlocale call may overwrite the buffer it
    // returns.
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
}

TEST_F(StringTextTest, TrimWithStrings) {
    // This test has its own row type because the second argument has to be built as a script array
    // before each call.
    struct Case {
        const char* name;
        const char* text;
        std::vector<const char*> list;
        const char* expected;
    };
    // Elements are tried in list order and the trim goes on until none matches. With x before xy,
    // xyz loses x, and yz then matches neither; with xy first, only z is left. From the start of
    // <><>a<> the pair <> goes twice, and once from the end. An element longer than the text, such
    // as abc against ab, must simply fail to match. An empty list cuts nothing, not even the
    // spaces that the one-argument form would remove.
    const std::vector<Case> cases = {
        // The order of the list decides which element is cut.
        {"string_trim_start", "xyz", {"x", "xy"}, "yz"},
        {"string_trim_start", "xyz", {"xy", "x"}, "z"},
        {"string_trim_end", "abcc", {"c"}, "ab"},
        {"string_trim", "--a-b--", {"-"}, "a-b"},
        {"string_trim", "<><>a<>", {"<>", "<"}, "a"},
        {"string_trim", "aaa", {"a"}, ""},
        {"string_trim_end", "ab", {"abc", "b"}, "a"},
        {"string_trim", " a ", {}, " a "},
        // Empty elements match without advancing: they are passed over.
        {"string_trim", "xax", {"", "x"}, "a"},
    };
    for (const Case& c : cases) {
        std::vector<RValue> elements;
        RefArray* array = RefArray_NewSized(int32_t(c.list.size()));
        // The array is made at its full size first, because the strings are initialised in place
        // in its elements.
        for (size_t i = 0; i < c.list.size(); ++i) RValue_InitString(&array->elements[i], c.list[i]);
        RValue list;
        RValue_InitArray(&list, array);
        Keep(list);
        EXPECT_EQ(TextOf(CallValues(c.name, {Str(c.text), list})), c.expected) << c.name << " " << c.text;
    }
}

// Messages are compared character for character, so the spacing around the colons is part of what
// script code sees and must not be tidied in one place alone.
TEST_F(StringTextTest, Errors) {
    // Writing is stricter than reading. string_byte_at takes 0 as the first byte and 10 as the
    // last, but string_set_byte_at accepts only 1 to 3 for abc, and an empty text has no position
    // that can be written.
    EXPECT_EQ(ErrorOf("string_set_byte_at", {"abc", 4, 65}), "string_set_byte_at : index beyond end of string");
    EXPECT_EQ(ErrorOf("string_set_byte_at", {"abc", 0, 65}), "string_set_byte_at : index beyond end of string");
    EXPECT_EQ(ErrorOf("string_set_byte_at", {"", 1, 65}), "string_set_byte_at : index beyond end of string");

    EXPECT_EQ(ErrorOf("string_trim", {}), "string_trim :: function expects either 1 or 2 arguments");
    EXPECT_EQ(ErrorOf("string_trim_start", {"a", "b", "c"}),
              "string_trim_start:: function expects either 1 or 2 arguments");
    EXPECT_EQ(ErrorOf("string_trim_end", {}), "string_trim_end :: function expects either 1 or 2 arguments");

    // A plain string in place of the list is refused; it is not taken as a list of one element.
    EXPECT_EQ(ErrorOf("string_trim", {"a", "b"}), "string_trim :: argument 1 is not an array");
    // The first element is a valid string and the second a number, so a check that looked only at
    // the first element would let this array through.
    RValue mixed = Arr({A("x").Make(), A(3).Make()});
    EXPECT_EQ(Error("string_trim", {Str("a"), mixed}), "string_trim :: argument1 should be an array of strings");
    EXPECT_EQ(Error("string_trim_start", {Str("a"), mixed}),
              "string_trim_start :: argument1 should be an array of strings");
    EXPECT_EQ(Error("string_trim_end", {Str("a"), mixed}),
              "string_trim_end :: argument1 should be an array of strings");

    // An unset value has no text form: the string read refuses it.
    RValue unset;
    unset.InitUnset();
    EXPECT_EQ(Error("string_length", {unset}),
              "string_length argument 1 incorrect type (unknown) expecting a String (QZGS)");
}

// String values can share one counted text record, so a built-in that edits characters has to work
// on a new record. Editing in place would change the text under every other holder.
TEST_F(StringTextTest, ArgumentsAreNotChanged) {
    RValue text = Str("hello");
    // The value 72 is the code of H.
    RValue copy = CallValues("string_set_byte_at", {text, A(1).Make(), A(72).Make()});
    EXPECT_EQ(TextOf(copy), "Hello");
    EXPECT_STREQ(RValue_StringText(text), "hello");
    RValue upper = CallValues("string_upper", {text});
    // The result must be a different record from the argument's, and the count of 1 shows that the
    // returned value is its sole holder, with no reference left behind by the call.
    EXPECT_NE(upper.str, text.str);
    EXPECT_EQ(upper.str->count.load(), 1);
    EXPECT_EQ(TextOf(upper), "HELLO");
}

// The UTF-8 routines other runner code walks text with.
TEST(Utf8Text, LengthCountsCodePointsAtEveryAlignment) {
    // The expected 21 is made of a, é, € and the emoji (4), the letters b to q (16) and the last €
    // (1).
    const std::string base = "aé€😀bcdefghijklmnopq€";
    // Zero to seven leading x characters move the multi-byte sequences through every offset within
    // eight bytes, so a count that works on several bytes at a time meets them across its
    // boundaries. Each x adds one to the length.
    for (size_t shift = 0; shift < 8; ++shift) {
        std::string padded(shift, 'x');
        padded += base;
        EXPECT_EQ(Utf8_Length(padded.c_str()), int32_t(shift) + 21) << shift;
    }
    EXPECT_EQ(Utf8_Length(""), 0);
}

TEST(Utf8Text, ReadAndWriteRoundTrip) {
    // The codes sit on the edges where the encoded length changes: 0x7F is the last one-byte code
    // and 0x80 the first of two bytes, 0x7FF and 0x800 part two from three, and 0xFFFF and 0x10000
    // part three from four.
    for (uint32_t code : {0x41u, 0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xFFFFu, 0x10000u, 0x10FFFFu}) {
        // The longest sequence is four bytes, so the zeroed buffer leaves a terminator after
        // whatever is written.
        char buffer[8] = {};
        char* cursor = buffer;
        Utf8_WriteChar(&cursor, code);
        const char* reader = buffer;
        EXPECT_EQ(Utf8_ReadChar(&reader), code);
        // Reading must stop exactly where writing stopped, or a walk over the text would drift by
        // some bytes at each character.
        EXPECT_EQ(reader, cursor);
    }
    // Lengths come from the lead byte alone, valid or not: 11110xxx four, else bit 0x20 decides.
    const char* leads[] = {"\xF0\x9F\x98\x80!", "\xF8\x80\x80!", "\xE2\x82\xAC!", "\xA0\x80\x80!", "\xC3\xA9!", "\x80\x80!"};
    // 0xF8 is 11111000, which does not fit 11110xxx, but its 0x20 bit is set, so it steps three.
    // 0xA0 has that bit as well and steps three, while 0x80 lacks it and steps two.
    const int32_t lengths[] = {4, 3, 3, 3, 2, 2};
    for (size_t i = 0; i < std::size(leads); ++i) EXPECT_EQ(Utf8_Next(leads[i]) - leads[i], lengths[i]) << i;
    // A sequence cut short by the terminator stops there.
    const char cut[] = "\xE2\x82";
    // The lead byte 0xE2 asks for three bytes but the text has two. Trusting it would step over
    // the terminator and out of the array.
    EXPECT_EQ(Utf8_Next(cut), cut + 2);
}

TEST(Utf8Text, CompareFindAndWhitespace) {
    EXPECT_EQ(Utf8_CompareN("abc", "abd", 2), 0);
    EXPECT_LT(Utf8_CompareN("abc", "abd", 3), 0);
    EXPECT_EQ(Utf8_CompareN("xa", "xb", 0), 0);
    // Code points are subtracted, not bytes: 0xE9 - 'e' is 132, where the first byte of é, 0xC3,
    // would give 94.
    EXPECT_EQ(Utf8_CompareN("é", "e", 1), 0xE9 - 'e');
    EXPECT_EQ(Utf8_CompareNoCase("ÀBc", "àbC"), 0);
    // The shorter text runs out first, so its terminator 0 is compared with c and the result is
    // -99.
    EXPECT_EQ(Utf8_CompareNoCase("ab", "abc"), -'c');
    const char path[] = "dir/sub\\file.txt";
    // Either of the two characters counts, and the later one wins: the slash is at 3 and the
    // backslash at 7. Passing the same character twice searches for just that one.
    EXPECT_EQ(Utf8_FindLastOf(path, '/', '\\'), path + 7);
    EXPECT_EQ(Utf8_FindLastOf(path, '.', '.'), path + 12);
    EXPECT_EQ(Utf8_FindLastOf(path, ':', ':'), nullptr);
    EXPECT_TRUE(Utf8_IsWhitespace("\xE1\x9A\x80"));   // U+1680
    EXPECT_TRUE(Utf8_IsWhitespace("\xE2\x81\xA0"));   // U+2060
    EXPECT_FALSE(Utf8_IsWhitespace("\xE2\x80\x8E"));  // U+200E
}
