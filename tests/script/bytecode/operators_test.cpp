// The operator instructions as tables of cases: each case an assembled program (the operand
// types it declares, the values it pushes or takes from its arguments) and its result or the
// exact error text.
#include "tests/script/bytecode/bytecode_fixture.h"

#include <cstring>
#include "runner/script/value/js_protocol.h"
#include "tests/support/user_locale.h"

namespace bytecode_test {

// Assembles short bytecode programs, runs them and compares each answer, as text, with an expected
// one. An answer names its type before its value, so "int32 6" does not pass for "real 6"; a run
// that fails answers "error: " and the message. The table tests write programs out or build them
// with OnValues and Compared, then hand a list of cases to Check. The locale test assembles first
// and runs later under another locale, and the test of real values compares two programs with each
// other instead of with a fixed text.
struct Case {
    // Does not own its text. Many cases point into a temporary string made by OnValues, Compared
    // or withNan, which lives only to the end of the full expression. That covers the whole Check
    // call, but a table kept in a variable first would be left with dangling pointers.
    const char* program;
    // Become outer.0, outer.1 and so on in the program. Check moves them out, so a case can run
    // only once.
    std::vector<RValue> args;
    const char* expected;
};

// Two arguments as values, op applied with both operands declared as values.
std::string OnValues(const char* op) {
    // Argument 0 is pushed first and is the left operand; argument 1 ends on top and is the right
    // one. So sub.v.v on "8" and 3 is 8 - 3 = 5. The op text may carry its own immediate, as in
    // "add.v.v v=1".
    return std::string("push.v outer.0\npush.v outer.1\n") + op + "\nret.v\n";
}

// The code picks the comparison, for example "v=3" for equality. The instruction leaves a plain
// bool, so the program ends in ret.b where OnValues ends in ret.v.
std::string Compared(const char* code) {
    return std::string("push.v outer.0\npush.v outer.1\nset.v.v ") + code + "\nret.b\n";
}

class Operators : public BytecodeFixture {
protected:
    // Takes the table by value because running it uses up the arguments. A case that fails does
    // not stop the ones after it; the failure prints the program but not its arguments, which
    // matters where several cases share one program.
    void Check(std::vector<Case> cases) {
        // The reference must not be const: std::move on a const vector would quietly copy the
        // arguments instead of handing them over.
        for (Case& c : cases) {
            const std::string program = c.program;
            EXPECT_EQ(Answer(program, std::move(c.args)), c.expected) << program;
        }
    }
};

// The first type letter of a binary instruction is the item on top of the stack, the right
// operand, and the second is the one below it: "push.d 7.5, push.i 2, rem.i.d" divides 7.5 by 2.
// There rem answers the whole quotient, 3, while mod answers the remainder with the sign of the
// left operand, so -7.5 mod 2 is -1.5.
TEST_F(Operators, Arithmetic) {
    // A number plus a string reads the string as a whole number: 1.5 + "2.7" is 1.5 + 2 = 3.5. The
    // string on the left is an error for add, yet sub accepts it. Whole results wrap at their
    // width, so 2147483647 + 1 is -2147483648. A count on the left repeats a string: 2.9 gives two
    // copies, zero or less gives empty text. Dividing by zero is an error for int32 but infinity
    // for doubles, and mod also rejects a divisor as small as 1e-11.
    Check({
        {OnValues("add.v.v").c_str(), {Int32(2147483647), Int32(1)}, "int32 -2147483648"},
        {OnValues("add.v.v").c_str(), {Int32(2), Int64(3)}, "int64 5"},
        {OnValues("add.v.v").c_str(), {Int32(2), Real(0.5)}, "real 2.5"},
        {OnValues("add.v.v").c_str(), {Real(1.5), Str("2.7")}, "real 3.5"},
        {OnValues("add.v.v").c_str(), {Int32(1), Str("0b101")}, "int32 6"},
        {OnValues("add.v.v").c_str(), {Real(1), Str("0b101")}, "real 6"},
        {OnValues("add.v.v").c_str(), {Str("2"), Real(1)}, "error: DoAdd :: Execution Error"},
        {OnValues("add.v.v").c_str(), {Str("ab"), Str("cd")}, "string abcd"},
        {OnValues("add.v.v").c_str(), {Int32(1), Str("zz")}, "error: unable to convert string \"zz\" to int64"},
        {"push.s \"ab\"\npush.s \"cd\"\nadd.s.s\nret.s", {}, "string abcd"},
        {"push.i 3\npush.s \"ab\"\nmul.s.i\nret.s", {}, "string ababab"},
        {"push.i 0\npush.s \"ab\"\nmul.s.i\nret.s", {}, "string "},
        {"push.i -2\npush.s \"ab\"\nmul.s.i\nret.s", {}, "string "},
        {"push.d 2.9\npush.s \"ab\"\nmul.s.d\nret.s", {}, "string abab"},
        {OnValues("mul.v.v").c_str(), {Str("ab"), Int32(3)}, "error: DoMul :: Execution Error"},
        {OnValues("sub.v.v").c_str(), {Str("8"), Int32(3)}, "real 5"},
        {OnValues("sub.v.v").c_str(), {Str("x"), Int32(3)}, "error: unable to convert string \"x\" to float"},
        {OnValues("sub.v.v").c_str(), {Int64(1), Int32(3)}, "int64 -2"},
        {"push.i 7\npush.i 2\ndiv.i.i\nret.i", {}, "int32 3"},
        {"push.i -7\npush.l 2\ndiv.l.i\nret.l", {}, "int64 -3"},
        {"push.i 1\npush.i 0\ndiv.i.i\nret.i", {}, "error: DoDiv :: Divide by zero"},
        {"push.d 1\npush.d 0\ndiv.d.d\nret.d", {}, "real inf"},
        {"push.i -2147483648\npush.i -1\ndiv.i.i\nret.i", {}, "int32 -2147483648"},
        {"push.d 7.5\npush.i 2\nrem.i.d\nret.d", {}, "real 3"},
        {"push.d 7.9\npush.l 2\nrem.l.d\nret.l", {}, "int64 3"},
        {"push.i -7\npush.i 2\nrem.i.i\nret.i", {}, "int32 -3"},
        {"push.i 7\npush.d 0.5\nrem.d.i\nret.d", {}, "error: DoRem :: Divide by zero"},
        {"push.i -7\npush.i 3\nmod.i.i\nret.i", {}, "int32 -1"},
        {"push.d -7.5\npush.i 2\nmod.i.d\nret.d", {}, "real -1.5"},
        {"push.i 7\npush.i 0\nmod.i.i\nret.i", {}, "error: DoMod :: Divide by zero"},
        {"push.d 7\npush.d 1e-11\nmod.d.d\nret.d", {}, "error: DoMod :: Divide by zero"},
        {OnValues("add.v.v").c_str(), {Real(1), Array()}, "error: DoAdd :1: illegal array use"},
        {OnValues("sub.v.v").c_str(), {Undefined(), Real(1)}, "error: DoSub :2: undefined value"},
        {OnValues("mul.v.v").c_str(), {Real(1), Array()}, "error: illegal array use"},
        {"push.b 1\npush.i 1\nadd.i.b\nret.v", {}, "error: DoAdd :: Execution Error"},
        {"push.d 1\npush.d 2\nsub.d.d\nret.d", {}, "real -1"},
    });
}

// The immediate changes the rules for the same operands: with v=1 adding 1 and "2" joins them to
// "12", with v=2 it gives 3. Under v=1 a mod by zero answers nan, where the plain form raises an
// error.
TEST_F(Operators, ArithmeticThroughTheObjectProtocol) {
    // In the last three cases one operand has type e and only one value is pushed, so each
    // instruction must report the operand it cannot find.
    Check({
        {OnValues("add.v.v v=1").c_str(), {Real(1), Str("2")}, "string 12"},
        {OnValues("add.v.v v=2").c_str(), {Real(1), Str("2")}, "real 3"},
        {OnValues("sub.v.v v=1").c_str(), {Str("5"), Real(2)}, "real 3"},
        {OnValues("mul.v.v v=1").c_str(), {Str("5"), Bool(true)}, "real 5"},
        {OnValues("mod.v.v v=1").c_str(), {Real(5), Real(0)}, "real nan"},
        {OnValues("mod.v.v v=1").c_str(), {Real(5), Real(INFINITY)}, "real 5"},
        {OnValues("mod.v.v v=1").c_str(), {Real(-7.5), Real(2)}, "real -1.5"},
        {"push.v outer.0\nadd.v.e v=1\nret.v", {Real(1)}, "error: could not find variable before '+' operator"},
        {"push.v outer.0\nsub.e.v v=1\nret.v", {Real(1)}, "error: could not find variable after '-'"},
        {"push.v outer.0\ndiv.e.v v=1\nret.v", {Real(1)}, "error: could not find lhs variable on div"},
    });
}

// Here the first letter is the type converted from and the second the type converted to, unlike
// the binary instructions, where both name operands.
TEST_F(Operators, Conversion) {
    // Doubles lose their fraction toward zero, and those out of range or nan give the lowest
    // integer of the target. A number is true only above 0.5, so 0.5 is false, 0.51 true and -3
    // false. Making a value of an int32 turns it into a real, but an int64 stays an int64. A text
    // may have trailing letters after its digits ("12abc" is 12) but must start with a number.
    // Undefined converts to false, yet to a double it is an error.
    Check({
        {"push.d 2.7\nconv.d.i\nret.i", {}, "int32 2"},
        {"push.d -2.7\nconv.d.i\nret.i", {}, "int32 -2"},
        {"push.d 1e10\nconv.d.i\nret.i", {}, "int32 -2147483648"},
        {"push.d 0\npush.d 0\ndiv.d.d\nconv.d.l\nret.l", {}, "int64 -9223372036854775808"},
        {"push.f 2.5\nconv.f.d\nret.d", {}, "real 2"},
        {"push.f 2.5\nconv.f.v\nret.v", {}, "real 2.5"},
        {"push.i 7\nconv.i.v\nret.v", {}, "real 7"},
        {"push.l 7\nconv.l.v\nret.v", {}, "int64 7"},
        {"push.d 0.5\nconv.d.b\nret.b", {}, "bool 0"},
        {"push.d 0.51\nconv.d.b\nret.b", {}, "bool 1"},
        {"push.i -3\nconv.i.b\nret.b", {}, "bool 0"},
        {"push.b 2\nconv.b.i\nret.i", {}, "int32 1"},
        {"push.d 1234567\nconv.d.s\nret.s", {}, "string 1.23457e+06"},
        {"push.d 0.1\nconv.d.s\nret.s", {}, "string 0.1"},
        {"push.l -5\nconv.l.s\nret.s", {}, "string -5"},
        {"push.b 1\nconv.b.s\nret.s", {}, "string true"},
        {"push.s \"0b1010\"\nconv.s.i\nret.i", {}, "int32 10"},
        {"push.s \"12abc\"\nconv.s.i\nret.i", {}, "int32 12"},
        {"push.s \"abc\"\nconv.s.d\nret.d", {}, "error: unable to convert string \"abc\" to float"},
        {"push.s \"TRUE\"\nconv.s.b\nret.b", {}, "bool 1"},
        {"push.s \"0.4\"\nconv.s.b\nret.b", {}, "bool 0"},
        {"push.s \"yes\"\nconv.s.b\nret.b", {}, "error: unable to convert string \"yes\" to bool"},
        {"push.v outer.0\nconv.v.b\nret.b", {Undefined()}, "bool 0"},
        {"push.v outer.0\nconv.v.d\nret.d", {Undefined()}, "error: DoConv :1: illegal undefined/null use"},
        {"push.v outer.0\nconv.v.d\nret.d", {Array()}, "error: DoConv :1: illegal array use"},
        {"push.v outer.0\nconv.v.s\nret.s", {Int32(-4)}, "string -4"},
        {"push.s \"\"\nconv.s.b v=1\nret.b", {}, "bool 0"},
        {"push.s \"16\"\nconv.s.v v=2\nret.v", {}, "real 16"},
        {"push.i 1\nconv.i.ds\nret.v", {}, "error: DoConv :: Execution Error"},
    });
}

// A library may set the user's locale for the whole process while the game runs (the desktop's
// file chooser does): a number made text still writes the decimal point, and a text read as a
// number takes it. Each program is assembled before the locale is taken (the assembler reads its
// operands with the C library's strtod).
TEST_F(Operators, NumbersAndTextsConvertTheSameInTheUsersLocale) {
    const struct {
        const char* program;
        // Passed to each program as outer.0, though only the third one reads it.
        double argument;
        const char* expected;
    } cases[] = {
        {"push.d 0.1\nconv.d.s\nret.s", 0, "string 0.1"},
        {"push.f 2.5\nconv.f.s\nret.s", 0, "string 2.5"},
        {"push.v outer.0\nconv.v.s\nret.s", 0.75, "string 0.75"},
        {"push.s \"0.25\"\nconv.s.d\nconv.d.s\nret.s", 0, "string 0.25"},
    };
    std::vector<CCode*> codes;
    // Keeps the order of the table, so codes[i] belongs to cases[i] in the loop below.
    for (const auto& c : cases) codes.push_back(Code(c.program));
    // Stays in scope to the end of the test, so the instruction listing is checked under this
    // locale as well.
    const test_support::UserLocale german;
    // Stops the test if the locale could not be set: the checks below would then pass without
    // proving anything.
    ASSERT_TRUE(german.Taken());
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Outcome o = RunCode(codes[i], {Real(cases[i].argument)});
        EXPECT_EQ(o.error.empty() ? o.result : "error: " + o.error, cases[i].expected) << cases[i].program;
    }
    // The runtime's listing of an instruction writes its operand the same way.
    uint32_t pushHalf[3] = {0xC0000000u, 0, 0};
    const double half = 0.5;
    // The operand is eight bytes right after the four-byte instruction word, twelve in all. It is
    // copied bytewise because an array of 32-bit words need not be aligned for a double.
    std::memcpy(&pushHalf[1], &half, sizeof half);
    char line[256];
    Debug_FormatInstruction(reinterpret_cast<const uint8_t*>(pushHalf), 12, 0, line, sizeof line);
    EXPECT_NE(std::string(line).find("push.d    0.500000\n"), std::string::npos) << line;
}

// Covers the widths of the shifts, the two kinds of right shift and the operand types each
// operation accepts.
TEST_F(Operators, BitwiseShiftAndUnary) {
    // Doubles are cut to whole numbers first: 6.9 and 3.2 become 6 & 3 = 2, and not of 2.7 is ~2 =
    // -3. An int32 shift takes its count modulo 32, so 1 shifted left by 33 is 2, while int64 and
    // double operands shift in 64 bits. Right shifts keep the sign unless the immediate has
    // 0x8000: -8 by 1 is then 0xFFFFFFF8 >> 1 = 2147483644. With 0x8100 the value is taken as 32
    // bits, so -1 by 28 leaves 15.
    Check({
        {"push.d 6.9\npush.d 3.2\nand.d.d\nret.d", {}, "real 2"},
        {"push.i 6\npush.l 1\nor.l.i\nret.l", {}, "int64 7"},
        {"push.i 5\npush.i 3\nxor.i.i\nret.i", {}, "int32 6"},
        {"push.b 1\npush.b 0\nand.b.b\nret.b", {}, "bool 0"},
        {"push.b 1\npush.b 1\nxor.b.b\nret.b", {}, "bool 0"},
        {"push.b 1\npush.d 2.5\nor.d.b\nret.d", {}, "real 3"},
        {"push.b 1\npush.d 2.5\nxor.d.b\nret.d", {}, "error: DoXor :: Execution Error"},
        {"push.i 1\npush.i 33\nshl.i.i\nret.i", {}, "int32 2"},
        {"push.l 1\npush.i 33\nshl.i.l\nret.l", {}, "int64 8589934592"},
        {"push.d 1\npush.d 40\nshl.d.d\nret.d", {}, "real 1099511627776"},
        {"push.i -8\npush.i 1\nshr.i.i\nret.i", {}, "int32 -4"},
        {"push.d -8\npush.i 1\nshr.i.d\nret.d", {}, "real -4"},
        {"push.l 4294967296\npush.i 0\nshr.i.l\nret.l", {}, "int64 4294967296"},
        {"push.i -8\npush.i 1\nshr.i.i imm=0x8000\nret.i", {}, "int32 2147483644"},
        {OnValues("and.v.v v=1").c_str(), {Real(5), Real(3)}, "real 1"},
        {OnValues("shr.v.v imm=0x8100").c_str(), {Real(-1), Real(28)}, "real 15"},
        {OnValues("shl.v.v v=1").c_str(), {Real(1), Real(31)}, "real -2147483648"},
        {OnValues("or.v.v v=1").c_str(), {Str("12"), Real(1)}, "real 13"},
        {OnValues("and.v.v").c_str(), {Undefined(), Real(1)}, "error: DoAnd :2: undefined value"},
        {OnValues("shl.v.v").c_str(), {Real(1), Array()}, "error: DoShl :: illegal array use"},
        {"push.i -2147483648\nneg.i\nret.i", {}, "int32 -2147483648"},
        {"push.v outer.0\nneg.v\nret.v", {Bool(true)}, "bool -1"},
        {"push.d 0\nneg.d\nret.d", {}, "real -0"},
        {"push.d 2.7\nnot.d\nret.d", {}, "real -3"},
        {"push.b 0\nnot.b\nret.b", {}, "bool 1"},
        {"push.s \"\"\nnot.s v=1\nret.b", {}, "bool 1"},
        {"push.s \"5\"\nneg.s\nret.v", {}, "real -5"},
        {"push.s \"q\"\nneg.s\nret.v", {}, "error: unable to convert string \"q\" to float"},
        {"push.v outer.0\nneg.v\nret.v", {Undefined()}, "error: DoNeg :1: undefined value"},
        {"push.v outer.0\nnot.v\nret.v", {Undefined()}, "error: DoNot :: Malformed variable"},
        {"push.v outer.0\nneg.v v=1\nret.v", {Str("4")}, "real -4"},
        {"push.v outer.0\nnot.v v=2\nret.v", {Real(5)}, "real -6"},
    });
}

// Reals held in values take a short path through add, sub, mul, div and the comparisons; it must
// answer as the typed forms do, whatever form the right operand has (value, double, int32).
TEST_F(Operators, RealValuesAnswerAsTheTypedForms) {
    // Pushes x as a double ("d"), a real value ("v") or an int32 ("i").
    auto push = [](const std::string& x, char as) {
        if (as == 'i') return "push.i " + x + "\n";
        // A real value is made by pushing a double and converting it, so both spellings start from
        // the same number.
        return "push.d " + x + "\n" + (as == 'v' ? "conv.d.v\n" : "");
    };
    // The last left operand and the last right one, 0.30000000000000004 and 0.3, are neighbouring
    // doubles, which tests that both paths allow the same tolerance in comparisons.
    const char* lefts[] = {"2.5", "-7", "1e300", "inf", "-inf", "nan", "0.30000000000000004"};
    const char* rights[] = {"2.5", "0.1", "-3", "0", "1e300", "inf", "nan", "0.3"};
    for (const char* l : lefts)
        for (const char* r : rights)
            for (char as : {'v', 'd', 'i'}) {
                // Only texts that push.i can take count as whole. "inf" and "nan" hold neither a
                // point nor an "e", so they are ruled out by name; of the right operands just "-3"
                // and "0" remain.
                const bool integral = std::strchr(r, '.') == nullptr && std::strchr(r, 'e') == nullptr &&
                                      std::strcmp(r, "inf") != 0 && std::strcmp(r, "nan") != 0;
                if (as == 'i' && !integral) continue;
                const std::string right(1, as);
                for (const char* op : {"add", "sub", "mul", "div"}) {
                    const std::string fast = push(l, 'v') + push(r, as) + op + "." + right + ".v\nret.v";
                    // The typed form has plain doubles on the stack. A right operand held as a
                    // value becomes a double here too, and only the int32 keeps its type.
                    const std::string typed =
                        push(l, 'd') + push(r, as == 'i' ? 'i' : 'd') + op + "." + (as == 'i' ? "i" : "d") + ".d\nret.d";
                    // Comparing the answers as text lets nan match nan, which a comparison of
                    // doubles would not, and makes both forms fail with the same message if they
                    // fail.
                    EXPECT_EQ(Answer(fast), Answer(typed)) << fast;
                }
                // Runs the six ordinary comparisons; the table in the Comparison test shows 1 as
                // less, 3 as equal, 4 as not equal and 6 as greater.
                for (int code = 1; code <= 6; ++code) {
                    const std::string v = " v=" + std::to_string(code) + "\nret.b";
                    const std::string fast = push(l, 'v') + push(r, as) + "set." + right + ".v" + v;
                    const std::string typed = push(l, 'd') + push(r, as == 'i' ? 'i' : 'd') + "set." + (as == 'i' ? "i" : "d") + ".d" + v;
                    EXPECT_EQ(Answer(fast), Answer(typed)) << fast;
                }
            }
}

// Equality of doubles has a tolerance: 0.1 + 0.2 equals 0.3 and 1.000001 equals 1, but 1.0001 does
// not. Comparing 2147483647 with -1 must not go by their 32-bit difference, which would overflow
// and turn the order round. A text that is no number is simply unequal to a number, but asking
// which is less is an error.
TEST_F(Operators, Comparison) {
    RValue array = Array();
    RValue same;
    // CopyInto fills the object it is called on from its argument, so this makes same a copy of
    // array, and the two must compare equal below.
    same.CopyInto(array);
    RValue null;
    null.InitNull();
    RValue member;
    member.InitUndefined();
    JS_NewObject(&member);
    // Gives the object a member "x" for the v=11 cases, which ask whether a name is a member: "x"
    // is found and "y" is not. What the member holds plays no part in the answer.
    Object_SetVariable(member.obj, Variable_GetIdForName("x"), ARRAY_NO_INDEX, &array);
    // Leaves nan on the stack by dividing zero by zero, so it becomes the left operand of whatever
    // the rest of the program pushes and compares.
    const char* nan = "push.d 0\npush.d 0\ndiv.d.d\n";
    auto withNan = [&](const char* rest) { return std::string(nan) + rest; };
    Check({
        {"push.d 0.1\npush.d 0.2\nadd.d.d\npush.d 0.3\nset.d.d v=3\nret.b", {}, "bool 1"},
        {"push.d 1.000001\npush.d 1\nset.d.d v=3\nret.b", {}, "bool 1"},
        {"push.d 1.0001\npush.d 1\nset.d.d v=3\nret.b", {}, "bool 0"},
        {withNan("push.d 1\nset.d.d v=4\nret.b").c_str(), {}, "bool 0"},
        {withNan("push.d 1\nset.d.d v=6\nret.b").c_str(), {}, "bool 0"},
        {withNan("push.d 0\npush.d 0\ndiv.d.d\nset.d.d v=4\nret.b").c_str(), {}, "bool 1"},
        {withNan("push.d 0\npush.d 0\ndiv.d.d\nset.d.d v=3\nret.b").c_str(), {}, "bool 0"},
        {"push.i 2147483647\npush.i -1\nset.i.i v=6\nret.b", {}, "bool 1"},
        {"push.s \"10\"\npush.i 10\nset.i.s v=3\nret.b", {}, "bool 1"},
        {"push.s \"abc\"\npush.d 10\nset.d.s v=3\nret.b", {}, "bool 0"},
        {"push.s \"abc\"\npush.d 10\nset.d.s v=4\nret.b", {}, "bool 1"},
        {"push.s \"abc\"\npush.d 10\nset.d.s v=1\nret.b", {}, "error: unable to convert string \"abc\" to float"},
        {"push.s \"abc\"\npush.s \"abd\"\nset.s.s v=1\nret.b", {}, "bool 1"},
        {"push.s \"B\"\npush.s \"a\"\nset.s.s v=1\nret.b", {}, "bool 1"},
        {"push.s \"0b101\"\npush.i 5\nset.i.s v=3\nret.b", {}, "bool 1"},
        {"push.s \"true\"\npush.b 1\nset.b.s v=3\nret.b", {}, "bool 1"},
        {"push.s \"yes\"\npush.b 1\nset.b.s v=1\nret.b", {}, "error: unable to convert string \"yes\" to bool"},
        {"push.d 0.5\npush.b 1\nset.b.d v=3\nret.b", {}, "bool 1"},
        {"push.d 1\npush.f 1\nset.f.d v=3\nret.b", {}, "bool 0"},
        {Compared("v=3").c_str(), {Copy(array), Copy(same)}, "bool 1"},
        {Compared("v=1").c_str(), {Array(), Array()}, "bool 0"},
        {Compared("v=1").c_str(), {Array(), Real(1)}, "error: illegal array use"},
        {Compared("v=3").c_str(), {Undefined(), Undefined()}, "bool 1"},
        {Compared("v=4").c_str(), {Undefined(), Real(0)}, "bool 1"},
        {Compared("v=1").c_str(), {Undefined(), Real(0)}, "bool 0"},
        {Compared("v=3").c_str(), {Real(1), Copy(null)}, "error: DoSet :1: Malformed variable"},
        {Compared("v=7").c_str(), {Real(1), Str("2")}, "bool 1"},
        {Compared("v=9").c_str(), {Real(NAN), Real(1)}, "bool 0"},
        {Compared("v=11").c_str(), {Str("x"), Copy(member)}, "bool 1"},
        {Compared("v=11").c_str(), {Str("y"), Copy(member)}, "bool 0"},
        {Compared("v=11").c_str(), {Str("x"), Real(1)}, "error: right-hand side of in operator must be an object"},
        {Compared("v=14").c_str(), {Real(1), Str("1")}, "bool 0"},
        {Compared("v=12").c_str(), {Real(1), Str("1")}, "bool 1"},
        {"push.v outer.0\nset.v.e v=12\nret.b", {Real(1)}, "error: could not find variable before comparison"},
    });
    // The cases were given copies, so these originals still belong to the test and are freed only
    // after Check is done with the table.
    array.Free();
    same.Free();
    member.Free();
}

}  // namespace bytecode_test
