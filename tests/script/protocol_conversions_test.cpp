// The object protocol's conversions, equality and ordering tests, and the operand decoder.
#include <cstring>
#include <limits>
#include <vector>

#include "tests/script/protocol_fixture.h"
#include "runner/script/value/conversions_internal.h"

namespace protocol_test {
namespace {

// Drives the protocol's conversion functions with tables of values and checks the returned status,
// the kind of the result and the value itself. Conversions that call into a struct get one
// carrying a small native method with a known answer, so the path through valueOf or toString
// shows in the result. Equality and ordering build on those conversions and are tested after them,
// and the operand decoder comes last, fed raw bytes from a local buffer. Cases expected to be
// reported as script errors compare the exact message text.
constexpr double kInf = std::numeric_limits<double>::infinity();
// NaN is unequal to itself, so a plain EXPECT_EQ against this constant would always fail; results
// expected to be NaN go through SameNumber or std::isnan instead.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// valueOf() { return 3; }
RValue& ValueOfThree(QZObjectBase*, QZObjectBase*, RValue& result, int32_t, RValue**) {
    // The answer is delivered twice over, written into the caller's slot and returned as a
    // reference to that same slot; the methods below do the same.
    result.SetReal(3);
    return result;
}
// toString() { return "custom"; }
RValue& ToStringCustom(QZObjectBase*, QZObjectBase*, RValue& result, int32_t, RValue**) {
    RValue_SetString(&result, "custom");
    return result;
}
// A method that returns another struct: no primitive comes of it.
RValue& ReturnsSelf(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t, RValue**) {
    // Freeing comes before the store: done afterwards, it would act on the object just placed in
    // the slot.
    result.Free();
    result.InitObject(self);
    return result;
}

class ProtocolConversions : public ProtocolFixture {
protected:
    // A protocol struct with one method member.
    QZObjectBase* WithMethod(const char* name, ScriptFunction function) {
        QZObjectBase* o = NewObject();
        // The name decides which conversion step finds the method, so the same function can serve
        // as valueOf in one test and toString in another.
        o->AddNamedObject(name, NewMethod(function), PROPERTY_SCRIPT_MEMBER);
        return o;
    }
};

TEST_F(ProtocolConversions, ToNumberReadsTextAsTheProtocolDoes) {
    struct Case {
        const char* text;
        // Passed on as the third argument of JS_ToNumber. It matters for hex text: "0x1F" gives
        // the real 31 without it, and "0x1f" the int64 31 with it. "0xFFFFFFFF", which is beyond
        // the int32 range, comes out as int64 either way.
        bool keepInt64;
        uint32_t kind;
        double number;  // the int64 as a number for int64 results
    } cases[] = {
        {" 12 ", false, VALUE_REAL, 12},
        {"\t12\n", false, VALUE_REAL, 12},
        {"12a", false, VALUE_REAL, kNaN},
        {"0x1F", false, VALUE_REAL, 31},
        {"0x1f", true, VALUE_INT64, 31},
        {"0xFFFFFFFF", false, VALUE_INT64, 4294967295.0},
        {"0xFFFFFFFF", true, VALUE_INT64, 4294967295.0},
        {"0x", false, VALUE_REAL, kNaN},
        {"", false, VALUE_REAL, 0},
        {"   ", false, VALUE_REAL, 0},
        {"-Infinity", false, VALUE_REAL, -kInf},
        {"+Infinity ", false, VALUE_REAL, kInf},
        {"infinity", false, VALUE_REAL, kNaN},
        {"-2.5e1", false, VALUE_REAL, -25},
        {"abc", false, VALUE_REAL, kNaN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ScopedValue in(Str(c.text)), out;
        EXPECT_EQ(JS_ToNumber(&out.v, in.v, c.keepInt64), JS_OK);
        // This is an ASSERT because the kind decides which field is read next; with the wrong kind
        // the number below would be meaningless.
        ASSERT_EQ(out->Kind(), c.kind);
        // Widening the int64 to double loses nothing here, since the largest value, 4294967295, is
        // far below 2^53.
        const double got = c.kind == VALUE_INT64 ? double(out->i64) : out->real;
        EXPECT_TRUE(SameNumber(got, c.number)) << got;
        if (std::isnan(c.number)) {
            // Many bit patterns are NaN, and isnan accepts them all. This pins the exact one the
            // conversion writes: sign bit clear, every other bit set.
            EXPECT_EQ(out->bits, 0x7fffffffffffffffull);
        }
    }
}

TEST_F(ProtocolConversions, ToNumberOfOtherKinds) {
    struct Case {
        // Undefined and null part ways here, NaN against 0. The int64 2^40 must arrive as a real
        // because keepInt64 is false, and a double holds it exactly.
        RValue value;
        double number;
    } cases[] = {
        {Undef(), kNaN}, {Null(), 0}, {Bool(true), 1}, {I32(-5), -5}, {I64(1ll << 40), 1099511627776.0},
    };
    for (const Case& c : cases) {
        ScopedValue out;
        EXPECT_EQ(JS_ToNumber(&out.v, c.value, false), JS_OK);
        EXPECT_EQ(out->Kind(), uint32_t(VALUE_REAL));
        EXPECT_TRUE(SameNumber(out->real, c.number)) << c.number;
    }
}

TEST_F(ProtocolConversions, ToNumberOfObjects) {
    UseWorld();
    QZObjectBase* instance = world.Add(100042, 0);
    ScopedValue out;
    // An instance converts to its id, with no valueOf involved.
    EXPECT_EQ(JS_ToNumber(&out.v, Obj(instance), false), JS_OK);
    EXPECT_EQ(out->real, 100042);

    EXPECT_EQ(JS_ToNumber(&out.v, Obj(WithMethod("valueOf", ValueOfThree)), false), JS_OK);
    EXPECT_EQ(out->real, 3);
    // A struct without valueOf is NaN, and so is what RValue_ToReal makes of it.
    QZObjectBase* plain = NewObject();
    EXPECT_EQ(JS_ToNumber(&out.v, Obj(plain), false), JS_OK);
    EXPECT_TRUE(std::isnan(out->real));
    EXPECT_TRUE(std::isnan(RValue_ToReal(Obj(plain))));
    EXPECT_EQ(RValue_ToReal(Obj(WithMethod("valueOf", ValueOfThree))), 3);
}

TEST_F(ProtocolConversions, ToStringOfPrimitives) {
    struct Case {
        RValue value;
        const char* text;
    } cases[] = {
        {I32(5), "5"},
        {Real(0.1), "0.1"},
        {Real(-0.0), "0"},
        {Real(1.0 / 3.0), "0.3333333333333333"},
        {Real(kNaN), "NaN"},
        {Real(kInf), "Infinity"},
        {Real(-kInf), "-Infinity"},
        {I64(-7), "-7"},
        {Bool(true), "true"},
        {Bool(false), "false"},
        {Undef(), "undefined"},
        {Null(), "null"},
        {OfKind(VALUE_PTR), "[[unknown]]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ScopedValue out;
        EXPECT_EQ(JS_ToString(&out.v, c.value), JS_OK);
        EXPECT_EQ(Text(out.v), c.text);
    }
    ScopedValue text(Str("same")), out;
    EXPECT_EQ(JS_ToString(&out.v, text.v), JS_OK);
    EXPECT_EQ(out->str, text->str);  // the very string, a reference taken
}

TEST_F(ProtocolConversions, ToStringOfStructs) {
    ScopedValue out;
    EXPECT_EQ(JS_ToString(&out.v, Obj(WithMethod("toString", ToStringCustom))), JS_OK);
    EXPECT_EQ(Text(out.v), "custom");
    // Neither toString nor valueOf gives a primitive: a failure.
    QZObjectBase* stubborn = WithMethod("toString", ReturnsSelf);
    // The method hands back the struct itself, which is no primitive. The conversion must give up
    // with a status instead of converting that struct over and over.
    EXPECT_EQ(JS_ToString(&out.v, Obj(stubborn)), JS_FAILED);
    // The inherited default toString.
    QZObjectBase* plain = NewObject();
    plain->AddNamedReal("a", 1, PROPERTY_SCRIPT_MEMBER);
    EXPECT_EQ(JS_ToString(&out.v, Obj(plain)), JS_OK);
    EXPECT_EQ(Text(out.v), "{ a : 1 }");
    // A null object converts as null.
    EXPECT_EQ(JS_ToString(&out.v, Obj(nullptr)), JS_OK);
    EXPECT_EQ(Text(out.v), "null");
}

TEST_F(ProtocolConversions, DefaultValueOrder) {
    // A struct with both: the number order takes valueOf, the string order toString.
    QZObjectBase* both = WithMethod("valueOf", ValueOfThree);
    both->AddNamedObject("toString", NewMethod(ToStringCustom), PROPERTY_SCRIPT_MEMBER);
    ScopedValue out;
    EXPECT_EQ(JS_DefaultValue(both, &out.v, JS_HINT_NUMBER), JS_OK);
    EXPECT_EQ(out->real, 3);
    EXPECT_EQ(JS_DefaultValue(both, &out.v, JS_HINT_STRING), JS_OK);
    EXPECT_EQ(Text(out.v), "custom");
    // A "Date" takes the string order unless a number kind is asked for.
    both->className = "Date";
    // VALUE_UNDEFINED serves as "no preference" here, while VALUE_INT32 below counts as asking for
    // a number just as JS_HINT_NUMBER does.
    EXPECT_EQ(JS_DefaultValue(both, &out.v, VALUE_UNDEFINED), JS_OK);
    EXPECT_EQ(Text(out.v), "custom");
    EXPECT_EQ(JS_DefaultValue(both, &out.v, VALUE_INT32), JS_OK);
    EXPECT_EQ(out->real, 3);

    // The number in the message is the kind of the refused value: 3 for a pointer, here and in the
    // JS_IsCallable report below. JS_ToString accepts this same kind.
    EXPECT_EQ(ErrorOf([&] { F_JS_ToPrimitive(&out.v, OfKind(VALUE_PTR), JS_HINT_NUMBER); }),
              "unhandled type for F_JS_ToPrimitive (3)");
    // A member of a kind that is neither callable nor primitive is reported.
    QZObjectBase* odd = NewObject();
    odd->AddNamedPointer("valueOf", nullptr, PROPERTY_SCRIPT_MEMBER);
    EXPECT_EQ(ErrorOf([&] { JS_DefaultValue(odd, &out.v, JS_HINT_NUMBER); }), "unhandled type for JS_IsCallable 3");
}

TEST_F(ProtocolConversions, IntegerConversions) {
    struct Case {
        double in;
        // Expected results are doubles even for the integer conversions, because both functions
        // leave their answer in the real field.
        double int32;
        double uint32;
    } cases[] = {
        {3.7, 3, 3},
        {-3.7, -3, 4294967293.0},
        {-1, -1, 4294967295.0},
        {2147483647, 2147483647, 2147483647},
        {2147483648.0, -2147483648.0, 2147483648.0},
        {4294967301.0, 5, 5},
        {-4294967296.0, 0, 0},
        {1e20, 1661992960, 1661992960},
        {kNaN, 0, 0},
        {kInf, 0, 0},
        {-kInf, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        ScopedValue out;
        EXPECT_EQ(JS_ToInt32(&out.v, Real(c.in)), JS_OK);
        EXPECT_EQ(out->real, c.int32);
        EXPECT_EQ(JS_ToUint32(&out.v, Real(c.in)), JS_OK);
        EXPECT_EQ(out->real, c.uint32);
    }
    // Text is read as a number first, hex included, and only then made an integer.
    ScopedValue text(Str("0x10")), out;
    EXPECT_EQ(JS_ToInt32(&out.v, text.v), JS_OK);
    EXPECT_EQ(out->real, 16);
}

TEST_F(ProtocolConversions, ToBoolean) {
    QZObjectBase* o = NewObject();
    // Text counts as true when it is not empty, whatever number it spells: "0" is true although
    // the number 0 is false.
    ScopedValue empty(Str("")), zero(Str("0"));
    struct Case {
        RValue value;
        bool expected;
    } cases[] = {
        {Real(0), false}, {Real(kNaN), false}, {Real(-2), true}, {I32(0), false}, {I64(3), true},
        {empty.v, false}, {zero.v, true},      {Obj(o), true},   {Undef(), false}, {Null(), false},
        {Bool(true), true},
    };
    for (const Case& c : cases) EXPECT_EQ(JS_ToBoolean(c.value), c.expected) << RValue_KindName(c.value);
    EXPECT_EQ(ErrorOf([] { JS_ToBoolean(OfKind(VALUE_ARRAY)); }), "unhandled type (2) for JS_ToBoolean");
}

TEST_F(ProtocolConversions, AbstractEquals) {
    QZObjectBase* a = NewObject();
    QZObjectBase* b = NewObject();
    QZObjectBase* three = WithMethod("valueOf", ValueOfThree);
    // The two "abc" values come from separate calls, so the case that compares them is about their
    // text; objects, by contrast, are equal only when they are the same object.
    ScopedValue one(Str("1")), abc(Str("abc")), abc2(Str("abc")), threeText(Str("3"));
    struct Case {
        const char* name;
        RValue left, right;
        bool equal;
    } cases[] = {
        {"undefined == null", Undef(), Null(), true},
        {"null == undefined", Null(), Undef(), true},
        {"'1' == 1", one.v, Real(1), true},
        {"1 == '1'", Real(1), one.v, true},
        {"true == 1", Bool(true), Real(1), true},
        {"1 == true", Real(1), Bool(true), true},
        {"'abc' == 'abc'", abc.v, abc2.v, true},
        {"NaN == NaN", Real(kNaN), Real(kNaN), false},
        {"a == b", Obj(a), Obj(b), false},
        {"a == a", Obj(a), Obj(a), true},
        {"valueOf 3 == 3", Obj(three), Real(3), true},
        {"'3' == valueOf 3", threeText.v, Obj(three), true},
        {"null == 0", Null(), Real(0), false},
        {"undefined == 0", Undef(), Real(0), false},
    };
    for (const Case& c : cases) {
        // Starting from -1, which is neither answer, makes a call that returns JS_OK without
        // writing a result fail the check.
        double result = -1;
        EXPECT_EQ(JS_AbstractEquals(&result, c.left, c.right), JS_OK) << c.name;
        EXPECT_EQ(result, c.equal ? 1.0 : 0.0) << c.name;
    }
}

TEST_F(ProtocolConversions, StrictEqualsAndSameValue) {
    QZObjectBase* a = NewObject();
    ScopedValue x(Str("x")), x2(Str("x")), y(Str("y"));
    struct Case {
        const char* name;
        RValue left, right;
        // The two columns differ where kinds differ but numbers agree: strict equality takes int32
        // 5, or true, as equal to the matching real, while JS_SameValue also wants the same kind.
        // Neither finds NaN equal to itself.
        bool strict, same;
    } cases[] = {
        {"int32 5, number 5", I32(5), Real(5), true, false},
        {"bool true, number 1", Bool(true), Real(1), true, false},
        {"number 5, number 5", Real(5), Real(5), true, true},
        {"NaN, NaN", Real(kNaN), Real(kNaN), false, false},
        {"'x', 'x'", x.v, x2.v, true, true},
        {"'x', 'y'", x.v, y.v, false, false},
        {"null, undefined", Null(), Undef(), false, false},
        {"undefined, undefined", Undef(), Undef(), true, true},
        {"a, a", Obj(a), Obj(a), true, true},
        {"'x', 5", x.v, Real(5), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JS_StrictEquals(c.left, c.right), c.strict) << c.name;
        EXPECT_EQ(JS_SameValue(c.left, c.right), c.same) << c.name;
    }
}

TEST_F(ProtocolConversions, LessThan) {
    // The escaped bytes are e-acute in UTF-8. Its first byte, 0xc3, must rank above 'z', 0x7a; a
    // comparison using signed chars would order them the other way round.
    ScopedValue ab(Str("ab")), abc(Str("abc")), b(Str("b")), ten(Str("10")), e(Str("\xc3\xa9")), z(Str("z"));
    struct Case {
        const char* name;
        RValue left, right;
        // Undefined is a third outcome, given when either side becomes NaN, and is told apart by
        // the result's kind. Text is compared as text only when both sides are text: '10' < 9
        // compares 10 with 9 and is false, though "10" sorts before "9".
        int expected;  // 1, 0, or -1 for undefined
    } cases[] = {
        {"'ab' < 'abc'", ab.v, abc.v, 1},
        {"'abc' < 'ab'", abc.v, ab.v, 0},
        {"'b' < 'abc'", b.v, abc.v, 0},
        {"'ab' < 'ab'", ab.v, ab.v, 0},
        {"'z' < 'e-acute'", z.v, e.v, 1},
        {"'10' < 9", ten.v, Real(9), 0},
        {"1 < 2", Real(1), Real(2), 1},
        {"-0 < 0", Real(-0.0), Real(0), 0},
        {"-inf < 5", Real(-kInf), Real(5), 1},
        {"5 < inf", Real(5), Real(kInf), 1},
        {"inf < inf", Real(kInf), Real(kInf), 0},
        {"5 < -inf", Real(5), Real(-kInf), 0},
        {"NaN < 1", Real(kNaN), Real(1), -1},
        {"undefined < 1", Undef(), Real(1), -1},
    };
    for (const Case& c : cases) {
        // The flag concerns which side is converted first. These operands are all primitives, so
        // the answer must not depend on it.
        for (bool leftFirst : {true, false}) {
            ScopedValue out;
            EXPECT_EQ(JS_LessThan(&out.v, c.left, c.right, leftFirst), JS_OK) << c.name;
            if (c.expected < 0) {
                EXPECT_EQ(out->Kind(), uint32_t(VALUE_UNDEFINED)) << c.name;
            } else {
                EXPECT_EQ(out->Kind(), uint32_t(VALUE_REAL)) << c.name;
                EXPECT_EQ(out->real, double(c.expected)) << c.name;
            }
        }
    }
    // A side that does not convert: its own report, then the comparison's (seen while suppressed).
    ScopedValue out;
    {
        ScriptErrorSuppressor quiet;
        EXPECT_EQ(JS_LessThan(&out.v, Real(1), OfKind(VALUE_PTR), true), JS_FAILED);
        EXPECT_STREQ(Script_LastErrorText(), "Comparison failed to convert left argument to primitive value.");
    }
}

TEST_F(ProtocolConversions, ReadOperandDecodesEachType) {
    std::vector<uint8_t> bytes(32, 0);
    // Values are copied in as raw bytes at the front of the buffer. Bytes left by an earlier,
    // longer value stay behind it, so a decoder that read past its operand's size would pick them
    // up.
    auto put = [&](const auto& v) { std::memcpy(bytes.data(), &v, sizeof v); };
    struct Case {
        int32_t type;
        // How far the returned pointer must move past the operand; type 9 has no bytes in the
        // stream and moves it by nothing.
        size_t size;
        uint32_t kind;
        double number;
    };
    const double d = 2.5;
    const float f = 1.5f;
    const int32_t i = -7;
    const int64_t l = int64_t(1) << 40;
    // Any nonzero int32 should decode as true, and the bool must hold exactly 1, not the 2 that
    // was stored.
    const int32_t truth = 2;
    const Case cases[] = {
        {0, 8, VALUE_REAL, 2.5}, {1, 4, VALUE_REAL, 1.5}, {2, 4, VALUE_REAL, -7},
        {3, 8, VALUE_REAL, 1099511627776.0}, {4, 4, VALUE_BOOL, 1}, {9, 0, VALUE_UNDEFINED, 0},
    };
    for (const Case& c : cases) {
        switch (c.type) {
        case 0: put(d); break;
        case 1: put(f); break;
        case 2: put(i); break;
        case 3: put(l); break;
        case 4: put(truth); break;
        default: break;
        }
        RValue out;
        EXPECT_EQ(VM_ReadOperand(&out, c.type, bytes.data()), bytes.data() + c.size) << c.type;
        EXPECT_EQ(out.Kind(), c.kind) << c.type;
        if (c.kind != VALUE_UNDEFINED) {
            EXPECT_EQ(out.real, c.number) << c.type;
        }
    }

    // A whole value, and a string record borrowed without a reference.
    ScopedValue text(Str("operand"));
    // Copying the bytes of a value takes no reference, so the string is still owned by text alone,
    // which has to outlive both values decoded from it.
    put(text.v);
    RValue whole;
    EXPECT_EQ(VM_ReadOperand(&whole, 5, bytes.data()), bytes.data() + 16);
    EXPECT_EQ(whole.str, text->str);
    put(text->str);
    RValue record;
    EXPECT_EQ(VM_ReadOperand(&record, 6, bytes.data()), bytes.data() + 8);
    EXPECT_EQ(Text(record), "operand");
    // Still one reference after both decodes: whole and record only borrow the string, and
    // releasing either would take away the reference that belongs to text.
    EXPECT_EQ(text->str->count.load(), 1);

    // A type the decoder does not handle consumes nothing and leaves the output alone; the 9 set
    // beforehand would show any write.
    RValue untouched = Real(9);
    EXPECT_EQ(VM_ReadOperand(&untouched, 7, bytes.data()), bytes.data());
    EXPECT_EQ(untouched.real, 9);
}

}  // namespace
}  // namespace protocol_test
