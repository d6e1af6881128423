// The general conversions of values: bool, integers, reals, pointers, text, kind names, hashes.
#include <clocale>
#include <cstdio>
#include <limits>

#include "runner/script/value/conversions_internal.h"
#include "runner/script/value/protocol_services.h"
#include "tests/script/conversion_fixture.h"

namespace conversions_test {

using namespace conv_test;

// NaN compares unequal even to itself, so a row that expects it needs a comparison of its own or a
// check with std::isnan.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Many tests here are tables: a loop hands the conversion of each row to Expect with the message
// and result it must give, or compares the text of a rendering. Tests of structs with behaviour
// first install a hook in g_ProtocolServices and then convert as usual.
class Conversions : public ConversionFixture {
protected:
    // RValue_ToNewString hands over a block that the caller gives back with Mem_Free, so the copy
    // into s has to be made first.
    std::string Text(const RValue& v) {
        char* text = RValue_ToNewString(v);
        std::string s = text;
        Mem_Free(text);
        return s;
    }
    // The text that rendering gives while errors are suppressed.
    std::string TextSuppressed(const RValue& v) {
        ScriptErrorSuppressor suppress;
        return Text(v);
    }
};

struct Case {
    const char* label;
    RValue value;
    const char* message;  // "" when the conversion succeeds
};

// A number is true only above one half, so 0.51 passes while 0.5 and NaN do not. Integers and ref
// indexes must be positive, so -1 and -5 give false, and a pointer counts by being non-null.
TEST_F(Conversions, ToBoolFollowsTheKindTable) {
    QZObjectBase* s = NewObject(OBJECT_KIND_STRUCT);
    struct Row { Case c; bool expected; };
    // Two rows guard widths. The low 32 bits of 1 << 40 are zero, so the int64 row would turn
    // false if the value were narrowed first; 0x80000000 is negative as int32, so the ref row
    // would turn true if the index were read as unsigned.
    const Row rows[] = {
        {{"number above half", Real(0.51), ""}, true},
        {{"number at half", Real(0.5), ""}, false},
        {{"number NaN", Real(kNaN), ""}, false},
        {{"bool", Bool(1), ""}, true},
        {{"string without record", StrNoRecord(), ""}, false},
        {{"string without text", StrNoText(), ""}, false},
        {{"array", Array(1), "bool argument is array"}, false},
        {{"null ptr", Ptr(0), ""}, false},
        {{"ptr", Ptr(0x10), ""}, true},
        {{"struct", Obj(s), ""}, true},
        {{"undefined", Undef(), ""}, false},
        {{"int32 negative", I32(-1), ""}, false},
        {{"int32", I32(2), ""}, true},
        {{"ref index with the sign bit", Ref(REFTYPE_SPRITE, 0x80000000u), ""}, false},
        {{"ref", Ref(REFTYPE_SPRITE, 3), ""}, true},
        {{"int64 beyond 32 bits", I64(int64_t(1) << 40), ""}, true},
        {{"int64 negative", I64(-5), ""}, false},
        {{"unset", Unset(), "bool argument is unset"}, false},
        {{"vec3", OfKind(VALUE_VEC3), "bool argument incorrect type 4"}, false},
        {{"null", OfKind(VALUE_NULL), "bool argument incorrect type 12"}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.c.label);
        Expect([&] { return RValue_ToBool(r.c.value); }, r.c.message, r.expected);
    }
}

// Reals are cut toward zero and then must fit: 2147483647.9 becomes 2147483647 and is kept,
// whereas 3e9 does not fit and gives INT32_MIN, as NaN does. Pointers and int64 values keep their
// low 32 bits instead, so 0x100000005 gives 5.
TEST_F(Conversions, ToInt32FollowsTheKindTable) {
    QZObjectBase* s = NewObject(OBJECT_KIND_STRUCT);
    struct Row { Case c; int32_t expected; };
    const Row rows[] = {
        {{"three thousand million", Real(3e9), ""}, INT32_MIN},
        {{"truncated toward zero", Real(-2.7), ""}, -2},
        {{"top of the range", Real(2147483647.9), ""}, INT32_MAX},
        {{"bottom of the range", Real(-2147483648.9), ""}, INT32_MIN},
        {{"NaN", Real(kNaN), ""}, INT32_MIN},
        {{"bool", Bool(1), ""}, 1},
        {{"string without text", StrNoText(), ""}, 0},
        {{"array", Array(0), "I32 argument is array"}, 0},
        {{"ptr", Ptr(0x1234567890), ""}, 0x34567890},
        {{"int64", I64(0x100000005), ""}, 5},
        {{"ref", Ref(REFTYPE_ROOM, 9), ""}, 9},
        {{"undefined", Undef(), "I32 argument is undefined"}, 0},
        {{"struct without the object protocol", Obj(s), ""}, INT32_MIN},
        {{"unset", Unset(), "I32 argument is unset"}, 0},
        {{"null", OfKind(VALUE_NULL), "I32 argument incorrect type 12"}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.c.label);
        Expect([&] { return RValue_ToInt32(r.c.value); }, r.c.message, r.expected);
    }
}

// The special cases differ from the 32-bit conversion: NaN gives 0 and +infinity gives INT64_MAX,
// yet the finite 1e19, also above the range, gives INT64_MIN. Ref indexes are widened by sign, so
// 0xffffffff arrives as -1 and not as 4294967295.
TEST_F(Conversions, ToInt64FollowsTheKindTable) {
    struct Row { Case c; int64_t expected; };
    const Row rows[] = {
        {{"+infinity", Real(kInf), ""}, INT64_MAX},
        {{"-infinity", Real(-kInf), ""}, INT64_MIN},
        {{"NaN", Real(kNaN), ""}, 0},
        {{"beyond the range", Real(1e19), ""}, INT64_MIN},
        {{"truncated toward zero", Real(-3.9), ""}, -3},
        {{"string without record", StrNoRecord(), ""}, 0},
        {{"array", Array(0), "INT64 argument is array"}, 0},
        {{"ptr", Ptr(0x1234567890), ""}, 0x1234567890},
        {{"int32 widened by sign", I32(-5), ""}, -5},
        {{"ref widened by sign", Ref(REFTYPE_SOUND, 0xffffffffu), ""}, -1},
        {{"int64", I64(-9000000000), ""}, -9000000000},
        {{"undefined", Undef(), "I64 argument is undefined"}, 0},
        {{"unset", Unset(), "I64 argument is unset"}, 0},
        {{"vec3", OfKind(VALUE_VEC3), "I64 argument incorrect type 4"}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.c.label);
        Expect([&] { return RValue_ToInt64(r.c.value); }, r.c.message, r.expected);
    }
}

// Unlike the integer conversions, this one refuses pointers. Its messages spell the name of a
// refused kind and not its number, and 99, which has no name, is reported as unknown.
TEST_F(Conversions, ToRealFollowsTheKindTable) {
    QZObjectBase* s = NewObject(OBJECT_KIND_STRUCT);
    struct Row { Case c; double expected; };
    const Row rows[] = {
        {{"number", Real(-1.5), ""}, -1.5},
        {{"bool", Bool(1), ""}, 1.0},
        {{"string without record", StrNoRecord(), ""}, 0.0},
        {{"string without text", StrNoText(), ""}, 0.0},
        {{"struct without the object protocol", Obj(s), ""}, kNaN},
        {{"int32", I32(-7), ""}, -7.0},
        {{"ref index with the sign bit", Ref(REFTYPE_SPRITE, 0xfffffffeu), ""}, -2.0},
        {{"int64", I64(int64_t(1) << 40), ""}, 1099511627776.0},
        {{"unset", Unset(), "REAL argument is unset"}, 0.0},
        {{"array", Array(0), "REAL argument incorrect type array"}, 0.0},
        {{"ptr", Ptr(1), "REAL argument incorrect type ptr"}, 0.0},
        {{"undefined", Undef(), "REAL argument incorrect type undefined"}, 0.0},
        {{"null", OfKind(VALUE_NULL), "REAL argument incorrect type null"}, 0.0},
        {{"accessor", OfKind(VALUE_ACCESSOR), "REAL argument incorrect type accessor"}, 0.0},
        {{"kind outside the table", OfKind(99), "REAL argument incorrect type unknown"}, 0.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.c.label);
        // SameReal is passed because the struct row expects NaN, for which == would fail even when
        // the conversion is right.
        Expect([&] { return RValue_ToReal(r.c.value); }, r.c.message, r.expected, SameReal);
    }
}

// Text is read as hexadecimal with or without the prefix, so "ff" gives 255, whereas
// RValue_ToInt32 reads "42" as decimal. Arrays and structs give the address of their record or
// object, so the result means something only while that lives.
TEST_F(Conversions, ToPointerFollowsTheKindTable) {
    QZObjectBase* s = NewObject(OBJECT_KIND_STRUCT);
    // Held in a local so that the value in the row and its expected address come from the same
    // record.
    RValue array = Array(1);
    struct Row { Case c; intptr_t expected; };
    const Row rows[] = {
        {{"number truncated", Real(12.9), ""}, 12},
        {{"bool", Bool(1), ""}, 1},
        {{"string read as hexadecimal", Str("ff"), ""}, 255},
        {{"hexadecimal with its prefix", Str("0x10"), ""}, 16},
        {{"string without text", StrNoText(), ""}, 0},
        {{"array: the record", array, ""}, reinterpret_cast<intptr_t>(array.arr)},
        {{"ptr", Ptr(0xabc), ""}, 0xabc},
        {{"struct: the object", Obj(s), ""}, reinterpret_cast<intptr_t>(s)},
        {{"int64", I64(-9), ""}, -9},
        {{"int32 widened by sign", I32(-1), ""}, -1},
        {{"undefined", Undef(), "PTR argument is undefined"}, 0},
        {{"unset", Unset(), "PTR argument is unset"}, 0},
        {{"null", OfKind(VALUE_NULL), "PTR argument incorrect type 12"}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.c.label);
        Expect([&] { return RValue_ToPointer(r.c.value); }, r.c.message, r.expected);
    }
}

TEST_F(Conversions, StructsConvertThroughTheObjectProtocolHook) {
    QZObjectBase* s = NewObject(OBJECT_KIND_STRUCT);
    // The fraction shows where the cut is made: the integer conversions give 42, truncated and not
    // rounded to 43, and the real one passes 42.9 on.
    g_ProtocolServices.structToNumber = [](QZObjectBase*) { return 42.9; };
    RValue v = Obj(s);
    EXPECT_EQ(RValue_ToInt32(v), 42);
    EXPECT_EQ(RValue_ToInt64(v), 42);
    EXPECT_EQ(RValue_ToReal(v), 42.9);
    EXPECT_TRUE(std::isnan(RValue_ToReal(Obj(nullptr))));  // no object: no call
}

TEST_F(Conversions, ReadersUseTheConversions) {
    EXPECT_EQ(I32(-4).AsReal(), -4.0);
    EXPECT_EQ(Real(2.5).AsReal(), 2.5);
    EXPECT_TRUE(I64(3).AsBool());
    EXPECT_EQ(Real(3e9).AsInt32(), INT32_MIN);
    EXPECT_EQ(Real(kInf).AsInt64(), INT64_MAX);
    EXPECT_EQ(ErrorOf([] { return Unset().AsReal(); }), "REAL argument is unset");
}

// A whole number that fits int64_t is written without decimals, and other finite values get two.
// So 1e18 is plain while 1e20 ends in .00, -0.0 loses its sign, and -1.999, not being whole, is
// rounded to -2.00. The limits are not symmetric: -2^63 fits int64_t and 2^63 does not.
TEST_F(Conversions, NumbersRenderAsIntegersOrWithTwoDecimals) {
    const struct { double value; const char* text; } rows[] = {
        {0.5, "0.50"},
        {3.0, "3"},
        {-0.0, "0"},
        {-7.0, "-7"},
        {1e18, "1000000000000000000"},
        {1e20, "100000000000000000000.00"},
        {-9223372036854775808.0, "-9223372036854775808"},
        {9223372036854775808.0, "9223372036854775808.00"},
        {1.25, "1.25"},
        {-1.999, "-2.00"},
        {kNaN, "NaN"},
        {kInf, "inf"},
        {-kInf, "-inf"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(Text(Real(r.value)), r.text);
    }
}

TEST_F(Conversions, FractionsRoundAsTheCFormatDoes) {
    const double values[] = {0.125, 0.375, 2.345, -0.001, 1e-9, 123456.785, 0.015, 1.0 / 3.0};
    for (double d : values) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.2f", d);
        EXPECT_EQ(Text(Real(d)), expected) << d;
    }
}

TEST_F(Conversions, NumberTextIgnoresTheProcessLocale) {
    // A null second argument only asks for the current locale. The returned text may be
    // overwritten by the next setlocale call, so it is copied before the locale changes.
    const char* saved = std::setlocale(LC_NUMERIC, nullptr);
    std::string restore = saved ? saved : "C";
    // A failed setlocale changes nothing, so the skip has nothing to restore.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    std::string text = Text(Real(0.5));
    std::setlocale(LC_NUMERIC, restore.c_str());
    EXPECT_EQ(text, "0.50");
}

// A bool shows its truth and not its number, so 2 and even NaN give 1. A ref is written as its
// type name and its signed index, so 0xffffffff gives -1.
TEST_F(Conversions, OtherKindsRenderByTheTable) {
    QZObjectBase* s = NewObject(OBJECT_KIND_STRUCT);
    const struct { const char* label; RValue value; const char* text; } rows[] = {
        {"int32", I32(-5), "-5"},
        {"int64", I64(-9000000000), "-9000000000"},
        {"bool false", Bool(0), "0"},
        {"bool two", Bool(2), "1"},
        {"bool NaN", Bool(kNaN), "1"},
        {"undefined", Undef(), "undefined"},
        {"null ptr", Ptr(0), "null"},
        {"ptr", Ptr(0x1234), "0x1234"},
        {"ref", Ref(REFTYPE_SPRITE, 3), "ref sprite 3"},
        {"ref of an unknown type", Ref(0x02000003, 7), "ref unknown 7"},
        {"ref index with the sign bit", Ref(REFTYPE_DS_MAP, 0xffffffffu), "ref ds_map -1"},
        {"string at top level", Str("abc"), "abc"},
        {"string without text", StrNoText(), ""},
        {"string without record", StrNoRecord(), ""},
        {"struct without object", Obj(nullptr), "null"},
        {"struct without the object protocol", Obj(s), ""},
        {"vec3", OfKind(VALUE_VEC3), ""},
        {"null", OfKind(VALUE_NULL), ""},
        {"accessor", OfKind(VALUE_ACCESSOR), ""},
        {"iterator", OfKind(VALUE_ITERATOR), ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.label);
        EXPECT_EQ(Text(r.value), r.text);
    }
    EXPECT_EQ(ErrorOf([&] { Text(Unset()); }), "STRING argument is unset");
    EXPECT_EQ(TextSuppressed(Unset()), "");
}

// Strings get quotes only inside a container. Elements are joined by a comma without a space, and
// the brackets bring their own inner spaces, which is why an empty array shows two spaces.
TEST_F(Conversions, ArraysRenderTheirElementsWithQuotedStrings) {
    RValue inner = Array(1);
    inner.arr->elements[0].InitReal(2);
    RValue outer = Array(3);
    outer.arr->elements[0].InitReal(1);
    RValue_InitString(&outer.arr->elements[1], "a");
    // The receiver is the destination: element 2 takes on the value of inner, as the nested [ 2 ]
    // in the expected text shows.
    outer.arr->elements[2].CopyInto(inner);
    EXPECT_EQ(Text(outer), "[ 1,\"a\",[ 2 ] ]");
    EXPECT_EQ(Text(Array(0)), "[  ]");

    // The same array twice is not a recursion: the path holds only the containers being rendered.
    RValue twice = Array(2);
    twice.arr->elements[0].CopyInto(inner);
    twice.arr->elements[1].CopyInto(inner);
    EXPECT_EQ(Text(twice), "[ [ 2 ],[ 2 ] ]");
}

TEST_F(Conversions, RecursiveAndMissingArraysRenderTheWarning) {
    RValue self = Array(1);
    // The array now holds itself, so its record comes up again while it is still being rendered;
    // the warning replaces the element and ends the descent.
    self.arr->elements[0].CopyInto(self);
    EXPECT_EQ(Text(self), "[ \"Warning: recursive array found\" ]");

    RValue noRecord;
    RValue_InitArray(&noRecord, nullptr);
    EXPECT_EQ(Text(noRecord), "\"Warning: recursive array found\"");
}

// The error strikes at element 1, while the array is still open and its depth is counted. That
// count must be undone on the way out, or the next string would be taken for a nested one and
// quoted.
TEST_F(Conversions, AFailedRenderingLeavesTheNextCallAtTopLevel) {
    RValue array = Array(3);
    array.arr->elements[0].InitReal(1);
    array.arr->elements[1].InitUnset();
    array.arr->elements[2].InitReal(2);
    EXPECT_EQ(ErrorOf([&] { Text(array); }), "STRING argument is unset");
    EXPECT_EQ(Text(Str("x")), "x");  // not quoted: the depth came back to 0
    EXPECT_EQ(TextSuppressed(array), "[ 1,,2 ]");
}

// A toString stand-in: "{ " and the text of the struct's slot 0, rendered as a member, " }".
bool RenderFirstSlot(QZObjectBase* object, RValue* out) {
    RValue* member = object->GetVariableForRead(0);
    if (!member) return false;
    // This call runs while the outer rendering is in progress and continues at its depth and with
    // its path: a string member comes back quoted, and a struct already being rendered comes back
    // as the warning.
    char* inner = RValue_ToNewString(*member);
    std::string text = std::string("{ ") + inner + " }";
    Mem_Free(inner);
    RValue_SetString(out, text.c_str());
    return true;
}

TEST_F(Conversions, StructsRenderThroughTheToStringHook) {
    g_ProtocolServices.structToString = RenderFirstSlot;
    QZObjectBase* s = NewObject(OBJECT_KIND_STRUCT);
    RValue_InitString(s->GetVariableForWrite(0), "hi");
    EXPECT_EQ(Text(Obj(s)), "{ \"hi\" }");

    QZObjectBase* loop = NewObject(OBJECT_KIND_STRUCT);
    loop->GetVariableForWrite(0)->InitObject(loop);
    EXPECT_EQ(Text(Obj(loop)), "{ \"Warning: recursive struct found\" }");

    g_ProtocolServices.structToString = [](QZObjectBase*, RValue* out) { out->SetReal(5); return true; };
    EXPECT_EQ(Text(Obj(s)), "");  // only a string result is appended
}

// RValue_ToString appends at position and updates position, start and capacity. Room is needed for
// the old text, the new text and a terminator; if that exceeds the capacity, the block grows to
// the larger of twice the capacity and the exact need.
TEST_F(Conversions, TheBufferGrowsToTwiceItsCapacityOrTheNeededSize) {
    int32_t capacity = 4;
    char* start = static_cast<char*>(CodeMain_Alloc(size_t(capacity)));
    // Three bytes take the terminator along; position then points at it, where the next text
    // begins.
    std::memcpy(start, "ab", 3);
    char* position = start + 2;

    RValue_ToString(position, start, capacity, I32(12345));  // needs 7 + 1
    EXPECT_EQ(capacity, 8);
    EXPECT_STREQ(start, "ab12345");
    EXPECT_EQ(position, start + 7);

    RValue_ToString(position, start, capacity, I32(123456789));  // needs 16 + 1 > 2 x 8
    EXPECT_EQ(capacity, 17);
    EXPECT_STREQ(start, "ab12345123456789");

    RValue_ToString(position, start, capacity, Undef());  // 25 + 1 <= 2 x 17
    EXPECT_EQ(capacity, 34);
    EXPECT_EQ(position, start + 25);
    EXPECT_STREQ(start, "ab12345123456789undefined");
    Mem_Free(start);

    // A null block with capacity 0 is a valid start. Doubling 0 gives 0, so the exact need, one
    // byte for the terminator, sets the capacity.
    char* empty = nullptr;
    char* at = nullptr;
    int32_t none = 0;
    RValue_ToString(at, empty, none, StrNoText());
    ASSERT_NE(empty, nullptr);  // an empty rendering still leaves a terminated text
    EXPECT_EQ(none, 1);
    EXPECT_STREQ(empty, "");
    Mem_Free(empty);
}

// Add returns the place of the entry, and Remove wants both the container and that place. On a
// mismatch it writes a line to stderr and leaves the path alone, so both entries can still be
// taken off afterwards.
TEST_F(Conversions, RemovingAContainerFromTheWrongPlaceIsReported) {
    int a = 0, b = 0;
    RenderPath path;
    size_t atA = path.Add(&a);
    size_t atB = path.Add(&b);
    ::testing::internal::CaptureStderr();
    path.Remove(&a, atB);  // b is there
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "This should not happen\n");
    EXPECT_EQ(path.Size(), 2u);
    EXPECT_TRUE(path.Contains(&a));
    path.Remove(&b, atB);
    path.Remove(&a, atA);
    EXPECT_EQ(path.Size(), 0u);
}

// For objects the kind of the object itself decides between struct and method, and a null object
// counts as struct.
TEST_F(Conversions, KindNamesFollowTheKindTable) {
    QZObjectBase* s = NewObject(OBJECT_KIND_STRUCT);
    QZObjectBase* m = NewObject(OBJECT_KIND_METHOD);
    const struct { RValue value; const char* name; } rows[] = {
        {Real(1), "number"}, {Str("x"), "string"}, {Array(0), "array"}, {Ptr(0), "ptr"},
        {OfKind(VALUE_VEC3), "vec3"}, {Undef(), "undefined"}, {Obj(s), "struct"}, {Obj(m), "method"},
        {Obj(nullptr), "struct"}, {I32(1), "int32"}, {OfKind(VALUE_VEC4), "vec4"},
        {OfKind(VALUE_VEC44), "vec44"}, {I64(1), "int64"}, {OfKind(VALUE_ACCESSOR), "accessor"},
        {OfKind(VALUE_NULL), "null"}, {Bool(1), "bool"}, {OfKind(VALUE_ITERATOR), "iterator"},
        {Ref(REFTYPE_SPRITE, 1), "ref"}, {Unset(), "unknown"}, {OfKind(16), "unknown"},
    };
    for (const auto& r : rows) EXPECT_STREQ(RValue_KindName(r.value), r.name);
    // Readers compare only the low 24 bits of the kind word.
    RValue high = Real(1);
    high.kind |= 0x5a000000u;
    EXPECT_STREQ(RValue_KindName(high), "number");
}

// 0xCBF43926 is the well-known CRC-32 check value of this text with the final inversion applied,
// so a function without that step returns its complement. With no bytes to process, the starting
// value 0xFFFFFFFF comes back unchanged.
TEST_F(Conversions, Crc32HasNoFinalInversion) {
    EXPECT_EQ(Crc32("123456789", 9), ~0xCBF43926u);
    EXPECT_EQ(Crc32("", 0), 0xFFFFFFFFu);
    // Chaining gives the same as one pass.
    EXPECT_EQ(Crc32("6789", 4, Crc32("12345", 5)), Crc32("123456789", 9));
}

// Reals are truncated first, so 3.9 gives 3 and -1.5 gives -1, seen as 0xFFFFFFFF. An int64 keeps
// its low half. A bool holds a double, and the low 32 bits of 1.0 are zero, so true hashes to 0.
// Arrays go by the address of their elements, not by content.
TEST_F(Conversions, HashesFollowTheKindTable) {
    RValue array = Array(2);
    const struct { const char* label; RValue value; uint32_t hash; } rows[] = {
        {"number truncated", Real(3.9), 3u},
        {"negative number", Real(-1.5), 0xFFFFFFFFu},
        {"string", Str("123456789"), ~0xCBF43926u},
        {"string without record", StrNoRecord(), 0u},
        {"array", array, uint32_t(reinterpret_cast<uintptr_t>(array.arr->elements))},
        {"undefined", Undef(), 1u},
        {"bool: low payload bits of 1.0", Bool(1), 0u},
        {"int64", I64(0x100000007), 7u},
        {"ref", Ref(REFTYPE_SPRITE, 4), 4u},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.label);
        EXPECT_EQ(RValue_Hash(r.value), r.hash);
    }
    Expect([] { return RValue_Hash(Unset()); }, "HASH argument is unset", 0u);
}

// Only some control characters count, so 0x85 is refused although 9 to 13 pass. The Unicode
// categories accepted reach beyond spaces: the spacing mark 0x0903, the format character 0x00AD,
// surrogates and private use pass, whereas the non-spacing mark 0x0300 and numbers beyond Unicode
// do not.
TEST(CharClass, WhiteSpaceIsTheListedControlsAndTheCategories) {
    const uint32_t spaces[] = {9, 10, 11, 12, 13, 32, 160, 0x2028, 0x2029, 0x3000, 0x200B,
                               0x0903, 0x00AD, 0xD800, 0xE000, 0xFEFF, 0x10FFFD};
    const uint32_t others[] = {0, 8, 14, 'a', 0x85, 0xA1, 0x0300, 0x10FFFF, 0x110000, 0xFFFFFFFF};
    for (uint32_t c : spaces) EXPECT_TRUE(Char_IsWhiteSpace(c)) << std::hex << c;
    for (uint32_t c : others) EXPECT_FALSE(Char_IsWhiteSpace(c)) << std::hex << c;
}

// A character is a digit when its value is below the radix: 'a' stands for 10, so it fails in
// radix 10 and passes in 11. Upper case runs to 'Z', but lower case ends at 'v', value 31, so
// radix 33 takes 'W' and refuses 'w'.
TEST(CharClass, DigitsInARadix) {
    const struct { uint32_t c; int32_t radix; bool digit; } rows[] = {
        {'9', 10, true}, {'a', 10, false}, {'a', 11, true}, {'A', 11, true}, {'v', 32, true},
        {'w', 33, false}, {'W', 33, true}, {'z', 36, false}, {'Z', 36, true}, {'0', 0, false},
        {'1', 2, true}, {'2', 2, false}, {'/', 10, false},
    };
    for (const auto& r : rows) EXPECT_EQ(Char_IsDigitInRadix(r.c, r.radix), r.digit) << char(r.c) << " " << r.radix;
}

TEST(CharClass, InfinityBits) {
    EXPECT_TRUE(Real_IsInfOrNaNBits(kInf));
    EXPECT_TRUE(Real_IsInfOrNaNBits(-kInf));
    EXPECT_TRUE(Real_IsInfOrNaNBits(kNaN));
    EXPECT_FALSE(Real_IsInfOrNaNBits(1e308));
    EXPECT_FALSE(Real_IsInfOrNaNBits(0.0));
}

// --- conversions of text (they read through the value-level text parsers) ---

class ConversionsOfText : public Conversions {};

// Text that reads as a number follows the same above-one-half rule as a real. The words are
// matched without regard to case, and false is a valid answer that raises no error.
TEST_F(ConversionsOfText, TextToBoolReadsNumbersAndTheWords) {
    struct Row { Case c; bool expected; };
    const Row rows[] = {
        {{"upper-case true", Str("TRUE"), ""}, true},
        {{"number text", Str("0.7"), ""}, true},
        {{"half", Str("0.5"), ""}, false},
        {{"false", Str("False"), ""}, false},
        {{"a word", Str("yes"), "unable to convert string \"yes\" to bool"}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.c.label);
        Expect([&] { return RValue_ToBool(r.c.value); }, r.c.message, r.expected);
    }
}

// A leading number is enough, so 12abc reads as 12.0 without an error, and 0b101 is taken as
// binary. The message names the target of the conversion: integer, int64 or number.
TEST_F(ConversionsOfText, TextToIntegersAndRealsReportUnreadableText) {
    Expect([&] { return RValue_ToInt32(Str("0b101")); }, "", 5);
    Expect([&] { return RValue_ToInt32(Str("42")); }, "", 42);
    Expect([&] { return RValue_ToInt32(Str("abc")); }, "unable to convert string \"abc\" to integer", 0);
    Expect([&] { return RValue_ToInt64(Str("-9000000000")); }, "", int64_t(-9000000000));
    Expect([&] { return RValue_ToInt64(Str("abc")); }, "unable to convert string \"abc\" to int64", int64_t(0));
    Expect([&] { return RValue_ToReal(Str("12abc")); }, "", 12.0);
    Expect([&] { return RValue_ToReal(Str("abc")); }, "unable to convert string \"abc\" to number", 0.0);
}

}  // namespace conversions_test
