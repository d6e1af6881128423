// Arrays, the remaining operators and the type questions of game code. An element write goes
// through the array's copy-on-write owner: the function whose self owns the array changes it in
// place for every holder, any other gets a private copy. Errors are the runtime's own.
#include <cmath>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "tests/game_api/game_fixture.h"

namespace array_game {

using namespace zvs;

// function ArrGem() constructor { }
ZVS_CONSTRUCTOR(ArrGem) {}
// function ArrRuby() : ArrGem() constructor { }
ZVS_CONSTRUCTOR(ArrRuby) { Inherit(script<"ArrGem">); }
// function ArrRock() constructor { }
ZVS_CONSTRUCTOR(ArrRock) {}
// function () { return "gem " + string(self.carat); }
ZVS_FUNCTION_OF(ArrGem, Describe) { return Value("gem ") + Value(self[v<"carat">]).String(); }

}  // namespace array_game

namespace game_test {
namespace game_array_test {

using namespace array_game;

class GameArray : public FramedGameFixture {
protected:
    // [values...] made as game code makes it: element writes into an undefined value.
    static Value ArrayOf(std::vector<double> values) {
        Value a;
        for (size_t i = 0; i < values.size(); ++i) a[int32_t(i)] = values[i];
        return a;
    }
};

TEST_F(GameArray, ElementsReadWriteGrowAndCount) {
    Value a = ArrayOf({1, 2, 3});
    EXPECT_EQ(a.Length(), 3);
    EXPECT_EQ(a[1].operator Value().AsReal(), 2);
    a[1] += 10;
    a[2] -= 1;
    a[5] = 6;  // past the end: the gap reads 0
    a.Push(Value("end"));
    EXPECT_EQ(Texts(a), (std::vector<std::string>{"1", "12", "2", "0", "0", "6", "end"}));
    const Value& readOnly = a;
    EXPECT_EQ(Text(readOnly[6]), "end");

    std::vector<std::string> seen;
    for (Value e : a.Elements()) seen.push_back(Text(e));
    EXPECT_EQ(seen, Texts(a));

    // Elements pushed while the loop runs are reached; the loop holds the array itself.
    Value grow = ArrayOf({1});
    int32_t steps = 0;
    for (Value e : grow.Elements()) {
        if (e < 3) grow.Push(e + 1.0);
        ++steps;
    }
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(Value().Length(), 0);
    EXPECT_EQ(Value(4.0).Length(), 0);
}

// An element of a temporary is a value read at once, never a name into the temporary (which is
// gone when the statement ends), and nothing writes through one: such a write does not build.
template <class T>
concept WritableThroughTemporary = requires(T t) { T(t)[0] = Value(1); };
template <class T>
concept GrowableThroughTemporary = requires(T t) { T(t)[0] += Value(1); };
static_assert(std::is_same_v<decltype(Value()[0]), Value>);
static_assert(!WritableThroughTemporary<Value> && !GrowableThroughTemporary<Value>);
static_assert(std::is_same_v<decltype(std::declval<Value&>()[0]), Element>);

TEST_F(GameArray, AnElementOfATemporaryIsReadAtOnce) {
    Value a = ArrayOf({4, 5});
    const Value second = Value(a)[1];
    a[1] = 9;
    EXPECT_EQ(second.AsReal(), 5);
}

TEST_F(GameArray, AWriteByTheOwnerIsSharedAndAnyOtherCopies) {
    Obj self{caller};
    self[v<"list">] = ArrayOf({1, 2});
    // The frame's self made the array: a write through a local changes the member too.
    Value mine = self[v<"list">];
    mine[0] = 9;
    EXPECT_EQ(Texts(Value(self[v<"list">])), (std::vector<std::string>{"9", "2"}));

    // Another self writes into a copy of its own, pushes included.
    QZObjectBase* stranger = NewStruct(2);
    Root("stranger", stranger);
    {
        Frame inner("stranger", stranger, caller);
        Value theirs = self[v<"list">];
        theirs[1] = 7;
        theirs.Push(3.0);
        EXPECT_EQ(Texts(theirs), (std::vector<std::string>{"9", "7", "3"}));
    }
    EXPECT_EQ(Texts(Value(self[v<"list">])), (std::vector<std::string>{"9", "2"}));
}

TEST_F(GameArray, BadIndicesAndNonArraysRaiseTheRuntimesErrors) {
    Value a = ArrayOf({1, 2});
    Value number = 4.0;
    const Value& constA = a;
    const Value& constNumber = number;
    struct Case {
        const char* what;
        std::function<void()> run;
        const char* message;
    } cases[] = {
        {"read past the end", [&] { Value e = constA[2]; }, "index out of bounds request 2 maximum size is 2"},
        {"read below 0", [&] { Value e = constA[-1]; }, "index out of bounds request -1 maximum size is 2"},
        {"write below 0", [&] { a[-1] = 1; }, "index out of bounds request -1 maximum size is 2"},
        {"read of a number", [&] { Value e = constNumber[0]; }, "trying to index variable that is not an array"},
        {"push onto a number", [&] { number.Push(1.0); }, "trying to index variable that is not an array"},
    };
    for (const Case& c : cases) {
        EXPECT_NE(ErrorOf(c.run).find(c.message), std::string::npos) << c.what << ": " << ErrorOf(c.run);
    }
    EXPECT_EQ(Texts(a), (std::vector<std::string>{"1", "2"}));
}

TEST_F(GameArray, RemainderAndNegation) {
    struct Case {
        Value a;
        Value b;
        double remainder;
    } cases[] = {
        {7.0, 3.0, 1}, {-7.0, 3.0, -1}, {7.0, -3.0, 1}, {7.5, 2.0, 1.5}, {6.0, 3.0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ((c.a % c.b).AsReal(), c.remainder) << c.a.AsReal() << " % " << c.b.AsReal();
        EXPECT_DOUBLE_EQ((-c.a).AsReal(), -c.a.AsReal());
    }
    EXPECT_DOUBLE_EQ((Value(9.0) % 4).AsReal(), 1);

    // Negation keeps integer kinds, wrapping at the smallest one; true is 1.
    Value i32;
    i32.Raw().InitInt32(INT32_MIN);
    EXPECT_EQ((-i32).Kind(), uint32_t(VALUE_INT32));
    EXPECT_EQ((-i32).AsInt32(), INT32_MIN);
    Value i64;
    i64.Raw().InitInt64(int64_t(1) << 40);
    EXPECT_EQ((-i64).Kind(), uint32_t(VALUE_INT64));
    EXPECT_EQ((-i64).AsInt64(), -(int64_t(1) << 40));
    EXPECT_DOUBLE_EQ((-Value(true)).AsReal(), -1);
    EXPECT_TRUE(std::signbit((-Value(0.0)).AsReal()));
    EXPECT_NE(ErrorOf([] { Value r = -Value("text"); }), "");
}

TEST_F(GameArray, InstanceofFollowsTheParentChain) {
    Value ruby = top->New(script<"ArrRuby">);
    Value gem = top->New(script<"ArrGem">);
    Value rock = top->New(script<"ArrRock">);
    struct Case {
        const Value& value;
        const ScriptName& constructor;
        bool expected;
        const char* what;
    } cases[] = {
        {ruby, script<"ArrRuby">, true, "own constructor"},
        {ruby, script<"ArrGem">, true, "parent"},
        {gem, script<"ArrRuby">, false, "child of its constructor"},
        {rock, script<"ArrGem">, false, "unrelated"},
        {Value(3.0), script<"ArrGem">, false, "number"},
        {Value(), script<"ArrGem">, false, "undefined"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value.IsInstanceof(c.constructor), c.expected) << c.what;
}

TEST_F(GameArray, TextFormUsesTheStructsToString) {
    Value gem = top->New(script<"ArrGem">);
    gem[v<"carat">] = 2;
    EXPECT_EQ(Text(gem[v<"carat">]), "2");
    gem[v<"toString">] = top->Method(m::ArrGem::Describe, gem.Object());
    EXPECT_EQ(Text(gem), "gem 2");
    EXPECT_EQ(Text(Format("%s!", gem.String().Chars())), "gem 2!");
}

}  // namespace game_array_test
}  // namespace game_test
