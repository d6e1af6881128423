// Argument reads of built-ins, the instance check and the nursery they allocate from.
#include <limits>

#include "runner/script/registry/function_registry.h"
#include "runner/script/value/protocol_services.h"
#include "tests/script/conversion_fixture.h"

namespace arg_reads_test {

using namespace conv_test;

// NaN compares unequal even to itself, so expectations that hold it pass SameReal to Expect.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Only the name matters here: the argument reads take it from g_CurrentBuiltin to begin their
// messages, and the function pointer stays null because nothing calls it.
const BuiltinFunctionEntry kTestBuiltin = {"test_builtin", nullptr, 0};

class ArgReads : public ConversionFixture {
protected:
    // Set again before each test, because MessagesNameTheBuiltinOrUnknownFunction clears the
    // global for a while.
    void SetUp() override { g_CurrentBuiltin = &kTestBuiltin; }

    // Runs read on a one-argument array holding v.
    template <class Read>
    auto With(RValue v, Read read) {
        // The lambda owns its copy of v and passes that copy's address with index 0, so the read
        // sees a one-element argument list. It must be mutable because the reads take a non-const
        // RValue pointer. Nothing is read until the lambda is called.
        return [v, read]() mutable { return read(&v, 0); };
    }
    // Builds the usual type error for index 0, which these messages print as argument 1. Some
    // reads word their errors differently, and those tests spell the text out.
    static std::string Wrong(const char* kind, const char* expecting) {
        return std::string("test_builtin argument 1 incorrect type (") + kind + ") expecting a " + expecting;
    }
};

// The part of a table row that does not depend on the read's result type; each test pairs it with
// its own expected column. Rows that name a kind still carry an expected result, the fallback that
// goes with the error.
struct Row {
    const char* label;
    RValue value;
    const char* kind;  // the kind named in the message; null when the read succeeds
};

// Text passes only when it starts with a digit, so "-5" is refused here although Arg_GetFloat
// takes it. A struct without the object protocol is no error but reads as NaN. The int64 row is 2
// to the power 40, which a double holds exactly.
TEST_F(ArgReads, RealAcceptsNumbersDigitLedTextAndStructs) {
    QZObjectBase* s = NewObject(OBJECT_KIND_STRUCT);
    const struct { Row r; double expected; } rows[] = {
        {{"number", Real(2.5), nullptr}, 2.5},
        {{"bool", Bool(1), nullptr}, 1.0},
        {{"int32", I32(-3), nullptr}, -3.0},
        {{"ref", Ref(REFTYPE_SPRITE, 4), nullptr}, 4.0},
        {{"int64", I64(int64_t(1) << 40), nullptr}, 1099511627776.0},
        {{"struct without the object protocol", Obj(s), nullptr}, kNaN},
        {{"text not led by a digit", Str("abc"), "string"}, 0.0},
        {{"text led by a minus", Str("-5"), "string"}, 0.0},
        {{"string without record", StrNoRecord(), "string"}, 0.0},
        {{"array", Array(0), "array"}, 0.0},
        {{"undefined", Undef(), "undefined"}, 0.0},
        {{"ptr", Ptr(1), "ptr"}, 0.0},
        {{"unset", Unset(), "unknown"}, 0.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.r.label);
        // An empty message stands for a read that raises nothing. SameReal is needed for the
        // struct row, whose expected value is NaN.
        Expect(With(row.r.value, Arg_GetReal), row.r.kind ? Wrong(row.r.kind, "Number (QZGR)") : "",
               row.expected, SameReal);
    }
}

TEST_F(ArgReads, MessagesNameTheBuiltinOrUnknownFunction) {
    RValue v = Undef();
    // With no current built-in the message falls back to "Unknown Function" instead of reading a
    // name through null.
    g_CurrentBuiltin = nullptr;
    EXPECT_EQ(ErrorOf([&] { Arg_GetReal(&v, 0); }),
              "Unknown Function argument 1 incorrect type (undefined) expecting a Number (QZGR)");
    EXPECT_STREQ(BuiltinEntry_GetName(&kTestBuiltin), "test_builtin");
    RValue args[3] = {Real(0), Real(0), Undef()};
    g_CurrentBuiltin = &kTestBuiltin;
    // Index 2 is printed as argument 3, which shows that the number follows the index and is not
    // fixed at 1.
    EXPECT_EQ(ErrorOf([&] { Arg_GetReal(args, 2); }),
              "test_builtin argument 3 incorrect type (undefined) expecting a Number (QZGR)");
}

// 16777217 is 2 to the power 24 plus 1, which a float cannot hold, so it rounds to 16777216. A
// minus sign alone, or one followed by a letter, is refused; the sign has to lead into a number.
TEST_F(ArgReads, FloatIsRealNarrowed) {
    Expect(With(Real(0.1), Arg_GetFloat), "", 0.1f);
    Expect(With(I64(16777217), Arg_GetFloat), "", 16777216.0f);
    Expect(With(Str("-"), Arg_GetFloat), Wrong("string", "Number (QZGF)"), 0.0f);
    Expect(With(Str("-x"), Arg_GetFloat), Wrong("string", "Number (QZGF)"), 0.0f);
    Expect(With(Undef(), Arg_GetFloat), Wrong("undefined", "Number (QZGF)"), 0.0f);
}

// The value is truncated toward zero first and then cut to 32 bits, so nothing saturates: 3e9
// becomes 3000000000 - 4294967296 = -1294967296, and 0x1000000FF keeps its low bits, 0xFF = 255.
// NaN gives 0 without an error.
TEST_F(ArgReads, Int32KeepsTheLow32BitsOfTheTruncation) {
    const struct { Row r; int32_t expected; } rows[] = {
        {{"three thousand million wraps", Real(3e9), nullptr}, int32_t(3000000000LL - 4294967296LL)},
        {{"truncated toward zero", Real(-2.9), nullptr}, -2},
        {{"NaN", Real(kNaN), nullptr}, 0},
        {{"bool", Bool(1), nullptr}, 1},
        {{"int64", I64(0x1000000FF), nullptr}, 255},
        {{"ref", Ref(REFTYPE_SOUND, 6), nullptr}, 6},
        {{"struct without the object protocol", Obj(NewObject(OBJECT_KIND_STRUCT)), nullptr}, 0},
        {{"text", Str("x1"), "string"}, 0},
        {{"null", OfKind(VALUE_NULL), "null"}, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.r.label);
        Expect(With(row.r.value, Arg_GetInt32), row.r.kind ? Wrong(row.r.kind, "Number (QZGI32)") : "",
               row.expected);
    }
}

// The sign picks the path. A negative number goes through int32 and stops at its minimum, so -3e9
// gives 0x80000000 rather than wrapped bits. A positive one keeps its low 32 bits: 5e9 gives
// 5000000000 - 4294967296 = 705032704.
TEST_F(ArgReads, UInt32TruncatesNegativesToInt32) {
    const struct { Row r; uint32_t expected; } rows[] = {
        {{"minus one", Real(-1.0), nullptr}, 0xFFFFFFFFu},
        {{"negative beyond int32", Real(-3e9), nullptr}, 0x80000000u},
        {{"four thousand million", Real(4e9), nullptr}, 4000000000u},
        {{"beyond 32 bits", Real(5e9), nullptr}, uint32_t(5000000000ULL)},
        {{"int32", I32(-2), nullptr}, 0xFFFFFFFEu},
        {{"array", Array(0), "array"}, 0u},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.r.label);
        Expect(With(row.r.value, Arg_GetUInt32), row.r.kind ? Wrong(row.r.kind, "Number (QZGU32)") : "",
               row.expected);
    }
}

// Numbers an int64 cannot hold give INT64_MIN whatever their sign, so 1e19 and +infinity both come
// back negative. A ref's 32-bit index is sign-extended, which turns 0xffffffff into -1. Pointers
// are refused here, while Arg_GetNumberOrPointer takes them.
TEST_F(ArgReads, Int64TruncatesWithTheMostNegativeOutsideTheRange) {
    const struct { Row r; int64_t expected; } rows[] = {
        {{"beyond the range", Real(1e19), nullptr}, INT64_MIN},
        {{"+infinity", Real(kInf), nullptr}, INT64_MIN},
        {{"truncated", Real(-7.5), nullptr}, -7},
        {{"ref widened by sign", Ref(REFTYPE_SPRITE, 0xffffffffu), nullptr}, -1},
        {{"int64", I64(-9000000000), nullptr}, -9000000000},
        {{"ptr", Ptr(5), "ptr"}, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.r.label);
        Expect(With(row.r.value, Arg_GetInt64), row.r.kind ? Wrong(row.r.kind, "Number") : "", row.expected);
    }
}

// The test depends on the kind. Numbers must exceed 0.5, so 0.5 and int32 -1 are false; a bool is
// true for any nonzero payload, even 0.2 or NaN; a pointer is true unless null. The int64 row has
// its low 32 bits all zero, so it would turn false if the value were narrowed first. Undefined is
// a plain false, but text and unset values raise.
TEST_F(ArgReads, BoolAcceptsNumbersPointersAndStructsButNotText) {
    const struct { Row r; bool expected; } rows[] = {
        {{"number above half", Real(0.6), nullptr}, true},
        {{"number at half", Real(0.5), nullptr}, false},
        {{"bool NaN", Bool(kNaN), nullptr}, true},
        {{"bool 0.2", Bool(0.2), nullptr}, true},
        {{"bool zero", Bool(0), nullptr}, false},
        {{"ptr", Ptr(8), nullptr}, true},
        {{"null ptr", Ptr(0), nullptr}, false},
        {{"struct", Obj(NewObject(OBJECT_KIND_STRUCT)), nullptr}, true},
        {{"int32 negative", I32(-1), nullptr}, false},
        {{"int64 beyond 32 bits", I64(int64_t(1) << 33), nullptr}, true},
        {{"undefined", Undef(), nullptr}, false},
        {{"text", Str("1"), "string"}, false},
        {{"unset", Unset(), "unknown"}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.r.label);
        Expect(With(row.r.value, Arg_GetBool), row.r.kind ? Wrong(row.r.kind, "Boolean (QZGB)") : "",
               row.expected);
    }
}

// The failure result is -1, not the 0 that the plain integer reads give. Real 7.9 is truncated to
// 7.
TEST_F(ArgReads, NumberOrPointerRefusesBool) {
    Expect(With(Real(7.9), Arg_GetNumberOrPointer), "", int64_t(7));
    Expect(With(Ptr(0x1234), Arg_GetNumberOrPointer), "", int64_t(0x1234));
    Expect(With(I32(-2), Arg_GetNumberOrPointer), "", int64_t(-2));
    Expect(With(Bool(1), Arg_GetNumberOrPointer), Wrong("bool", "Number or Pointer"), int64_t(-1));
}

// Real 64 equals 0x40 as a number but is still refused, because the value's kind decides and not
// its contents.
TEST_F(ArgReads, PointerAcceptsOnlyPointers) {
    Expect(With(Ptr(0x40), Arg_GetPointer), "", reinterpret_cast<void*>(0x40));
    Expect(With(Real(64), Arg_GetPointer), Wrong("number", "Pointer"), static_cast<void*>(nullptr));
}

// Undefined and arrays are rendered as text instead of refused; only the null and unset rows
// raise. A string value without a record reads as empty text with no error. Text inside an array
// is quoted, so 1 and "b" give [ 1,"b" ].
TEST_F(ArgReads, StringGivesTextOrTheRenderingInTheNursery) {
    RValue array = Array(2);
    array.arr->elements[0].InitReal(1);
    RValue_InitString(&array.arr->elements[1], "b");
    const struct { Row r; const char* text; } rows[] = {
        {{"string", Str("abc"), nullptr}, "abc"},
        {{"string without record", StrNoRecord(), nullptr}, ""},
        {{"number", Real(0.5), nullptr}, "0.50"},
        {{"int32", I32(-4), nullptr}, "-4"},
        {{"bool", Bool(1), nullptr}, "1"},
        {{"undefined", Undef(), nullptr}, "undefined"},
        {{"ref", Ref(REFTYPE_ROOM, 2), nullptr}, "ref room 2"},
        {{"array", array, nullptr}, "[ 1,\"b\" ]"},
        {{"null", OfKind(VALUE_NULL), "null"}, ""},
        {{"unset", Unset(), "unknown"}, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.r.label);
        // The comparison is by content, since rendered text lies at an address the test cannot
        // know beforehand.
        Expect(With(row.r.value, Arg_GetString), row.r.kind ? Wrong(row.r.kind, "String (QZGS)") : "",
               std::string(row.text), [](const std::string& a, const std::string& b) { return a == b; });
    }
    // A string argument's own text is given, not a copy.
    RValue s = Str("own");
    // EXPECT_EQ on two char pointers compares addresses, which is what tells the string's own text
    // from an equal copy.
    EXPECT_EQ(Arg_GetString(&s, 0), s.str->text);
}

// Structs and instances are both object values, so the kind name for an instance is also "struct"
// and the message reads oddly: an incorrect type (struct) that needs to be a struct. The object's
// own kind decides.
TEST_F(ArgReads, StructRefusesInstances) {
    QZObjectBase* s = NewObject(OBJECT_KIND_STRUCT);
    QZObjectBase* instance = NewObject(OBJECT_KIND_INSTANCE);
    const std::string needs = "test_builtin argument 1 incorrect type (";
    Expect(With(Obj(s), Arg_GetStruct), "", s);
    Expect(With(Obj(instance), Arg_GetStruct), needs + "struct) needs to be a struct",
           static_cast<QZObjectBase*>(nullptr));
    Expect(With(Real(1), Arg_GetStruct), needs + "number) needs to be a struct",
           static_cast<QZObjectBase*>(nullptr));
}

// These messages print the raw index, so the first argument is 0 here but 1 in the type errors
// built by Wrong.
TEST_F(ArgReads, ArrayNumbersTheArgumentFromZero) {
    RValue array = Array(1);
    auto read = [](bool mustBeMutable) {
        return [mustBeMutable](RValue* args, int32_t n) { return Arg_GetArray(args, n, mustBeMutable); };
    };
    Expect(With(array, read(true)), "", array.arr);
    Expect(With(Real(1), read(false)), "test_builtin :: argument 0 is not an array", static_cast<RefArray*>(nullptr));
    // A value of array kind whose record is null is refused just like a number, so callers never
    // receive a null array without an error.
    RValue noRecord;
    RValue_InitArray(&noRecord, nullptr);
    Expect(With(noRecord, read(false)), "test_builtin :: argument 0 is not an array", static_cast<RefArray*>(nullptr));

    // The copy made by With points at the same record, so setting the flag here affects both reads
    // below. It has to come after the mutable read above, which expects success.
    array.arr->flags |= RefArray::FLAG_IMMUTABLE;
    Expect(With(array, read(false)), "", array.arr);
    Expect(With(array, read(true)), "test_builtin :: argument 0 cannot be an immutable array",
           static_cast<RefArray*>(nullptr));
}

TEST_F(ArgReads, CallableGivesMethodsUnchanged) {
    QZObjectBase* method = NewObject(OBJECT_KIND_METHOD);
    RValue args[2] = {Real(0), Obj(method)};
    // A method is returned as a pointer into the argument list itself, so the result lives only as
    // long as the arguments do.
    EXPECT_EQ(Arg_GetCallable(args, 1), &args[1]);
    const char* neither = "test_builtin :: argument 0 is neither a method or a function";
    Expect(With(Obj(NewObject(OBJECT_KIND_STRUCT)), Arg_GetCallable), neither, static_cast<RValue*>(nullptr));
    // Without the function registry no index names a function.
    Expect(With(Real(3), Arg_GetCallable), neither, static_cast<RValue*>(nullptr));
}

TEST_F(ArgReads, CallableMakesFunctionIndicesIntoNurseryMethods) {
    static QZObjectBase* made;
    // The static lets the hook below reach the object without a capture, and it is assigned afresh
    // on each run.
    made = NewObject(OBJECT_KIND_METHOD);
    // Stands in for the function registry: index 7 names a function, and any other index is
    // reported as unknown by returning false.
    g_ProtocolServices.callableFromIndex = [](const RValue& index, RValue* method) {
        if (RValue_ToInt32(index) != 7) return false;
        method->InitMethod(made);
        return true;
    };
    const char* neither = "test_builtin :: argument 0 is neither a method or a function";
    // Each of these kinds converts to index 7 and must reach the hook. The returned value is a new
    // one holding the method, so the caller's argument is left as it was.
    for (RValue index : {Real(7), I32(7), I64(7), Ref(REFTYPE_SCRIPT, 7)}) {
        RValue* callable = Arg_GetCallable(&index, 0);
        ASSERT_NE(callable, nullptr);
        EXPECT_NE(callable, &index);
        EXPECT_EQ(callable->Kind(), uint32_t(VALUE_OBJECT));
        EXPECT_EQ(callable->obj, made);
    }
    Expect(With(Real(8), Arg_GetCallable), neither, static_cast<RValue*>(nullptr));
    // The index is one the hook would accept, but a ref must be of script type; text is likewise
    // refused even though it spells 7.
    Expect(With(Ref(REFTYPE_SPRITE, 7), Arg_GetCallable), neither, static_cast<RValue*>(nullptr));
    Expect(With(Str("7"), Arg_GetCallable), neither, static_cast<RValue*>(nullptr));
}

// A ref of another type gives -1, and quiet drops only that message. Values that are not refs go
// through the int32 read, whose errors quiet does not silence: undefined still raises and gives 0.
TEST_F(ArgReads, RefsOfTheWantedTypeGiveTheirIndex) {
    auto wanted = [](bool quiet) {
        return [quiet](RValue* args, int32_t n) { return Arg_GetRef(args, n, REFTYPE_SOUND, quiet); };
    };
    Expect(With(Ref(REFTYPE_SOUND, 12), wanted(false)), "", 12);
    Expect(With(Ref(REFTYPE_SPRITE, 12), wanted(true)), "", -1);
    Expect(With(Ref(REFTYPE_SPRITE, 12), wanted(false)),
           "test_builtin argument 1 incorrect type (sprite) expecting a sound", -1);
    Expect(With(Real(3e9), wanted(false)), "", int32_t(3000000000LL - 4294967296LL));  // as Arg_GetInt32
    Expect(With(Undef(), wanted(true)), Wrong("undefined", "Number (QZGI32)"), 0);
}

TEST_F(ArgReads, BoundedRefsCheckTheRangeAndTheTable) {
    static int entry;
    // Slot 1 is empty, so index 1 lies within the range but fails the table check. Passing no
    // table leaves the range check alone, and the same index is then accepted.
    void* const table[3] = {&entry, nullptr, &entry};
    auto bounded = [&table](bool quiet, bool withTable) {
        return [&table, quiet, withTable](RValue* args, int32_t n) {
            return Arg_GetRefBounded(args, n, REFTYPE_SPRITE, 3, withTable ? table : nullptr, quiet);
        };
    };
    const std::string invalid = "test_builtin argument 1 invalid reference to (sprite) - requested ";
    Expect(With(Ref(REFTYPE_SPRITE, 2), bounded(false, true)), "", 2);
    Expect(With(Ref(REFTYPE_SPRITE, 1), bounded(false, true)), invalid + "1 max is 3", 1);
    Expect(With(Ref(REFTYPE_SPRITE, 1), bounded(false, false)), "", 1);
    Expect(With(Ref(REFTYPE_SPRITE, 3), bounded(false, true)), invalid + "3 max is 3", 3);
    Expect(With(Real(-1), bounded(false, true)), invalid + "-1 max is 3", -1);
    // A failed check does not change the result: the requested index comes back even when it is
    // out of range, as 3, -1 and 5 do here. With quiet set there is no message either, so a quiet
    // caller must check the index again before using it.
    Expect(With(Ref(REFTYPE_SPRITE, 5), bounded(true, true)), "", 5);
}

// The predicate replaces the range and table. As with bounded refs, a refused index is still
// returned, and a null predicate accepts every index.
TEST_F(ArgReads, CheckedRefsAskTheValidityTest) {
    auto checked = [](bool quiet, bool (*valid)(int32_t)) {
        return [quiet, valid](RValue* args, int32_t n) {
            return Arg_GetRefChecked(args, n, REFTYPE_BUFFER, valid, quiet);
        };
    };
    bool (*even)(int32_t) = [](int32_t i) { return i % 2 == 0; };
    Expect(With(Ref(REFTYPE_BUFFER, 4), checked(false, even)), "", 4);
    Expect(With(Ref(REFTYPE_BUFFER, 5), checked(false, even)),
           "test_builtin argument 1 invalid reference to (buffer) - requested 5", 5);
    Expect(With(Ref(REFTYPE_BUFFER, 5), checked(true, even)), "", 5);
    Expect(With(Ref(REFTYPE_BUFFER, 5), checked(false, nullptr)), "", 5);
}

TEST_F(ArgReads, RequireInstanceRefusesStructs) {
    const char* message = "test_builtin() must be called in an instance context";
    EXPECT_EQ(ErrorOf([&] { Builtin_RequireInstance(NewObject(OBJECT_KIND_INSTANCE)); }), "");
    EXPECT_EQ(ErrorOf([&] { Builtin_RequireInstance(NewObject(OBJECT_KIND_STRUCT)); }), message);
    // A null self is treated like a struct: it raises the same error rather than crashing.
    EXPECT_EQ(ErrorOf([&] { Builtin_RequireInstance(nullptr); }), message);
}

// --- digit-led text reads through the object protocol's number reading ---

class ArgReadsOfText : public ArgReads {};

// The whole text must be a number, apart from trailing spaces: "12 " gives 12, while "12abc" gives
// NaN, which the int32 read then turns into 0. Hex text is converted first and narrowed
// afterwards, so "0xFFFFFFFF" is 4294967295 as a real and -1 as an int32.
TEST_F(ArgReadsOfText, DigitLedTextConvertsThroughTheObjectProtocol) {
    Expect(With(Str("12abc"), Arg_GetReal), "", kNaN, SameReal);  // while RValue_ToReal gives 12
    Expect(With(Str("12 "), Arg_GetReal), "", 12.0, SameReal);
    Expect(With(Str("0x1F"), Arg_GetReal), "", 31.0, SameReal);
    Expect(With(Str("0xFFFFFFFF"), Arg_GetReal), "", 4294967295.0, SameReal);
    Expect(With(Str("-5"), Arg_GetFloat), "", -5.0f);
    Expect(With(Str("3000000000"), Arg_GetInt32), "", int32_t(3000000000LL - 4294967296LL));
    Expect(With(Str("0xFFFFFFFF"), Arg_GetInt32), "", -1);
    Expect(With(Str("0x1F"), Arg_GetInt64), "", int64_t(31));
    Expect(With(Str("4000000000"), Arg_GetUInt32), "", 4000000000u);
    Expect(With(Str("12abc"), Arg_GetInt32), "", 0);
}

// --- the nursery ---

class NurseryTest : public ::testing::Test {
protected:
    // The nursery is shared by the whole process, so it is emptied on both sides of a test to keep
    // earlier allocations from shifting the addresses compared here.
    void SetUp() override { Nursery_Reset(); }
    void TearDown() override { Nursery_Reset(); }
};

TEST_F(NurseryTest, GrowthKeepsEarlierMemoryValidUntilTheReset) {
    std::vector<std::pair<unsigned char*, size_t>> blocks;
    for (size_t i = 0; i < 200; ++i) {
        // Sizes vary between 1 and 500 bytes in a scattered order: i = 13 gives 482 and i = 14
        // gives 19.
        size_t n = 1 + (i * 37) % 500;
        auto* p = static_cast<unsigned char*>(Nursery_Alloc(n));
        // With 200 allocations the fill byte differs for each one, so any overlap between two
        // blocks is caught by the check below.
        std::memset(p, int(i & 0xff), n);
        blocks.emplace_back(p, n);
    }
    // The check waits until all allocations are made, because growing must neither move nor
    // release memory already handed out.
    for (size_t i = 0; i < blocks.size(); ++i) {
        auto [p, n] = blocks[i];
        for (size_t k = 0; k < n; ++k) ASSERT_EQ(p[k], i & 0xff) << "allocation " << i;
    }
    // After a reset the frame's memory comes from one main block, from its start.
    Nursery_Reset();
    void* first = Nursery_Alloc(64);
    // The second reset rewinds without any growth in between, so the same request has to land on
    // the same address.
    Nursery_Reset();
    EXPECT_EQ(Nursery_Alloc(64), first);
}

TEST_F(NurseryTest, FreeLastGivesBackOnlyTheLastAllocation) {
    void* a = Nursery_Alloc(24);
    void* b = Nursery_Alloc(24);
    Nursery_FreeLast(a);  // not the last: nothing
    // Had the call above released a, this request of equal size could have been given memory that
    // a or b still uses.
    void* c = Nursery_Alloc(24);
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    Nursery_FreeLast(c);
    EXPECT_EQ(Nursery_Alloc(24), c);
}

TEST_F(NurseryTest, AllocationsStayAlignedForValues) {
    // Three bytes push the position off any value boundary, so the next allocation is aligned only
    // if the nursery rounds up.
    Nursery_Alloc(3);
    auto* v = static_cast<RValue*>(Nursery_Alloc(sizeof(RValue)));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(v) % alignof(RValue), 0u);
    // Even empty requests take up room, so two of them never share an address.
    EXPECT_NE(Nursery_Alloc(0), Nursery_Alloc(0));
}

}  // namespace arg_reads_test
