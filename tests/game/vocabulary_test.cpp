// The everyday operations of game code, each through a game function as the game writes it:
// numbers of any integral type, += and -= on values, the conditional operator, shared text
// literals, with-blocks and built-ins called by name.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/game/test_world.h"

namespace vocabulary_game {

using namespace zvs;

// function Tally(_list) { var total = 0; var names = ""; for (...) { total += e.n; names += e.name; } ... }
ZVS_SCRIPT(VocTally) {
    Value total = 0;
    Value names = "";
    Value list = Arg(0);
    for (Value e : list.Elements()) {
        total += e[v<"n">];
        names += e[v<"name">];
    }
    total -= 1;
    return Struct({{v<"total">, total}, {v<"names">, names}});
}

// function Pick(_a, _b) { return _a.hp > _b.hp ? _a.name : _b.name; }
ZVS_SCRIPT(VocPick) {
    Value a = Arg(0), b = Arg(1);
    return a[v<"hp">] > b[v<"hp">] ? Value(a[v<"name">]) : b[v<"name">];
}

// function Sizes() { vocBig = 1 << 40; var list = []; list[0] = vocBig + 2; list[6] = 4000000000;
// return list; } (64-bit, unsigned and size types through a member, a value and an index)
ZVS_SCRIPT(VocSizes) {
    const int64_t big = int64_t(1) << 40;
    const uint32_t high = 4000000000u;
    const size_t count = 7;
    self[v<"vocBig">] = big;
    Value list;
    list[0] = Value(big) + Value(uint16_t(2));
    list[count - 1] = high;
    return list;
}

// function Shout(_who) { return "hey " + _who; } with the literal "hey " shared
ZVS_SCRIPT(VocShout) { return Value(text<"hey ">) + Arg(0); }

// function Mark(_targets) { with (_targets) { marked = other.stamp; } return max(1, 5, 3); }
ZVS_SCRIPT(VocMark) {
    for (Obj target : With(Arg(0))) target[v<"marked">] = other[v<"stamp">];
    return Call(fn<"max">, 1, 5, 3);
}

}  // namespace vocabulary_game

namespace game_test {
namespace vocabulary_test {

using Vocabulary = TestWorld;

TEST_F(Vocabulary, AddAndSubtractInPlaceFollowTheRuntimesOperators) {
    Value list;
    list[0] = top->Struct({{v<"n">, 2}, {v<"name">, "ab"}});
    list.Push(top->Struct({{v<"n">, 3.5}, {v<"name">, "c"}}));
    const Value tally = Call(script<"VocTally">, list);
    EXPECT_EQ(Value(tally[v<"total">]).AsReal(), 4.5);
    EXPECT_EQ(Text(tally[v<"names">]), "abc");
    // A text minus a number is the runtime's error, raised where it happens.
    Value word = "x";
    EXPECT_NE(ErrorOf([&] { word -= 1; }), "");
}

TEST_F(Vocabulary, ConditionalOperatorPicksByTheComparison) {
    const Value big = top->Struct({{v<"hp">, 9}, {v<"name">, "big"}});
    const Value small = top->Struct({{v<"hp">, 2}, {v<"name">, "small"}});
    EXPECT_EQ(Text(Call(script<"VocPick">, big, small)), "big");
    EXPECT_EQ(Text(Call(script<"VocPick">, small, big)), "big");
}

TEST_F(Vocabulary, EveryIntegralTypeIsANumber) {
    const Value list = Call(script<"VocSizes">);
    ASSERT_EQ(list.Length(), 7);
    EXPECT_EQ(list[0].AsReal(), double(int64_t(1) << 40) + 2);
    EXPECT_EQ(list[6].AsReal(), 4000000000.0);
    EXPECT_EQ(Value(Obj(caller)[v<"vocBig">]).AsReal(), double(int64_t(1) << 40));
    struct Case {
        const char* what;
        Value value;
        double expected;
    };
    const Case cases[] = {
        {"int8", Value(int8_t(-5)), -5},
        {"uint8", Value(uint8_t(250)), 250},
        {"uint64", Value(uint64_t(1) << 53), 9007199254740992.0},
        {"size", Value(size_t(12)), 12},
        {"long long", Value(-3LL), -3},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.value.IsNumber()) << c.what;
        EXPECT_EQ(c.value.AsReal(), c.expected) << c.what;
    }
}

TEST_F(Vocabulary, TextLiteralsAreSharedStringValues) {
    EXPECT_EQ(Text(Call(script<"VocShout">, "you")), "hey you");
    // One record for the text wherever it is named.
    EXPECT_EQ(&text<"hey ">, &text<"hey ">);
    EXPECT_EQ(Value(text<"hey ">).Raw().str, Value(text<"hey ">).Raw().str);
}

TEST_F(Vocabulary, WithBlocksAndBuiltinsByName) {
    Obj{caller}[v<"stamp">] = 17;
    Value one = top->Struct({{v<"marked">, 0}});
    EXPECT_EQ(Call(script<"VocMark">, one).AsReal(), 5);
    EXPECT_EQ(Value(one[v<"marked">]).AsReal(), 17);
}

}  // namespace vocabulary_test
}  // namespace game_test
