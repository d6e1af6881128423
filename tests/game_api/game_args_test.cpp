// Arguments as game code reads them (Arg(n)): a number added to or taken from a member in place
// must give what the same operator gives on a copied value, every other kind must still take the
// general path, and no read may take or drop a reference the argument does not give back.
#include <string>

#include "tests/game_api/game_fixture.h"
#include "tests/support/script_error.h"

namespace arg_game {

using namespace zvs;

// function ArgAdd(_n) { argTotal += _n; }
ZVS_SCRIPT(ArgAdd) { self[v<"argTotal">] += Arg(0); }
// function ArgSub(_n) { argTotal -= _n; }
ZVS_SCRIPT(ArgSub) { self[v<"argTotal">] -= Arg(0); }
// function ArgAddTo(_n, _target) { _target.argTotal += _n; }  (_target: a target code)
ZVS_SCRIPT(ArgAddTo) {
    Value target = Arg(1);
    target[v<"argTotal">] += Arg(0);
}
// function ArgSubFrom(_n, _target) { _target.argTotal -= _n; }
ZVS_SCRIPT(ArgSubFrom) {
    Value target = Arg(1);
    target[v<"argTotal">] -= Arg(0);
}
// function ArgEcho(_v) { return _v; }
ZVS_SCRIPT(ArgEcho) { return Return(Arg(0)); }
// function ArgKeep(_a, _b, _c) { argSeen = _a; argReal = _b; argKind = _c; }
ZVS_SCRIPT(ArgKeep) {
    self[v<"argSeen">] = Arg(0);
    self[v<"argReal">] = Arg(1);
    self[v<"argKind">] = Arg(2);
}
// Reads argument 0 each way game code reads one and keeps what it read in self.
ZVS_SCRIPT(ArgRead) {
    Value kept = Arg(0);
    self[v<"argSeen">] = Arg(0);
    self[v<"argKind">] = int32_t(Arg(0).Kind());
    self[v<"argMissing">] = Arg(0).IsUndefined();
    if (Arg(0).IsNumber()) self[v<"argReal">] = Arg(0).AsReal();
    self[v<"argText">] = Arg(0).Chars() ? Arg(0).Chars() : "-";
    // Passed on to another function, it arrives as the same value.
    self[v<"argEcho">] = Call(script<"ArgEcho">, Arg(0));
    if (!(kept == Value(self[v<"argEcho">]))) self[v<"argEcho">] = "differs";
}

}  // namespace arg_game

namespace game_test {
namespace game_args_test {

using namespace arg_game;

class GameArgs : public FramedGameFixture {
protected:
    // The text of member name of the caller.
    std::string MemberText(const VarName& name) { return Text(Obj{caller}[name]); }
    std::string TotalText() { return MemberText(v<"argTotal">); }
};

struct AddCase {
    const char* label;
    Value start;     // argTotal before the operator
    Value argument;  // what the call passes
    bool passed;     // false: the call passes no argument (it reads as undefined)
};

Value Int64(int64_t n) {
    Value v;
    v.Raw().InitInt64(n);
    return v;
}

// Only the low 24 bits of a kind count: the value with some of the others set.
Value HighKindBits(Value v) {
    v.Raw().kind |= 0x01000000;
    return v;
}

TEST_F(GameArgs, AddingAnArgumentMatchesAddingItsCopy) {
    const AddCase cases[] = {
        {"real", Value(10), Value(2.5), true},
        {"negative real", Value(1), Value(-4.0), true},
        {"int64", Value(10), Int64(3), true},
        {"real with high kind bits", Value(10), HighKindBits(Value(2.5)), true},
        {"bool", Value(10), Value(true), true},
        {"text onto text", Value("ab"), Value("cd"), true},
        {"number onto text", Value("ab"), Value(1), true},
        {"text onto number", Value(1), Value("cd"), true},
        {"undefined", Value(10), Value(), true},
        {"no argument", Value(10), Value(), false},
    };
    UseWorld();
    constexpr int32_t kGoblinId = 100001;
    QZObjectBase* goblin = world.Add(kGoblinId, dungeon::oGoblin);
    for (const AddCase& c : cases) {
        for (const bool add : {true, false}) {
            SCOPED_TRACE(std::string(c.label) + (add ? " +=" : " -="));
            // The general path: the operator on a copy of the argument.
            Obj{caller}[v<"argTotal">] = c.start;
            const std::string expectedError = ErrorOf([&] {
                if (add)
                    Obj{caller}[v<"argTotal">] += c.argument;
                else
                    Obj{caller}[v<"argTotal">] -= c.argument;
            });
            const std::string expected = TotalText();

            Obj{caller}[v<"argTotal">] = c.start;
            const ScriptName& called = add ? script<"ArgAdd"> : script<"ArgSub">;
            const std::string error =
                ErrorOf([&] { c.passed ? top->Call(called, c.argument) : top->Call(called); });
            EXPECT_EQ(error, expectedError);
            EXPECT_EQ(TotalText(), expected);

            // The same on a member of an instance named by its id, which takes a target's own
            // path.
            if (!c.passed) continue;
            Obj{goblin}[v<"argTotal">] = c.start;
            const ScriptName& onTarget = add ? script<"ArgAddTo"> : script<"ArgSubFrom">;
            EXPECT_EQ(ErrorOf([&] { top->Call(onTarget, c.argument, kGoblinId); }), expectedError);
            EXPECT_EQ(Text(Obj{goblin}[v<"argTotal">]), expected);
        }
    }
}

TEST_F(GameArgs, ReadsSeeTheArgumentAndKeepItsCount) {
    Value text("shared");
    RefString* record = text.Raw().str;
    top->Call(script<"ArgRead">, text);
    EXPECT_EQ(MemberText(v<"argSeen">), "shared");
    EXPECT_EQ(MemberText(v<"argText">), "shared");
    EXPECT_EQ(Obj{caller}[v<"argKind">].AsInt32(), int32_t(VALUE_STRING));
    EXPECT_FALSE(Obj{caller}[v<"argMissing">].AsBool());
    EXPECT_EQ(MemberText(v<"argEcho">), "shared");
    // The caller's value and the two members that keep a copy hold it; no read kept or dropped
    // one.
    EXPECT_EQ(record->count.load(), 3);
    Obj{caller}[v<"argSeen">] = 0;
    Obj{caller}[v<"argEcho">] = 0;
    EXPECT_EQ(record->count.load(), 1);

    top->Call(script<"ArgRead">, 7.25);
    EXPECT_EQ(Obj{caller}[v<"argReal">].AsReal(), 7.25);
    EXPECT_EQ(MemberText(v<"argText">), "-");
    EXPECT_EQ(Obj{caller}[v<"argEcho">].AsReal(), 7.25);

    // Past the count the argument reads as undefined.
    top->Call(script<"ArgRead">);
    EXPECT_TRUE(Obj{caller}[v<"argMissing">].AsBool());
    EXPECT_TRUE(Obj{caller}[v<"argSeen">].IsUndefined());
    EXPECT_TRUE(Obj{caller}[v<"argEcho">].IsUndefined());
    EXPECT_EQ(MemberText(v<"argText">), "-");
}

TEST_F(GameArgs, AddingATextArgumentKeepsItsCount) {
    Value text("cd");
    RefString* record = text.Raw().str;
    Obj{caller}[v<"argTotal">] = "ab";
    top->Call(script<"ArgAdd">, text);
    EXPECT_EQ(MemberText(v<"argTotal">), "abcd");
    EXPECT_EQ(record->count.load(), 1);
}

TEST_F(GameArgs, CallsPassEveryArgumentKind) {
    Value text("two");
    RefString* record = text.Raw().str;
    // Numbers only, and numbers beside a text (whose temporaries are released after the call).
    top->Call(script<"ArgKeep">, 1, 2.5, true);
    EXPECT_EQ(Obj{caller}[v<"argSeen">].AsReal(), 1);
    EXPECT_EQ(Obj{caller}[v<"argReal">].AsReal(), 2.5);
    EXPECT_EQ(Value(Obj{caller}[v<"argKind">]).Kind(), uint32_t(VALUE_BOOL));
    top->Call(script<"ArgKeep">, 1, "two", text);
    EXPECT_EQ(MemberText(v<"argReal">), "two");
    EXPECT_EQ(MemberText(v<"argKind">), "two");
    EXPECT_EQ(record->count.load(), 2);
    top->Call(script<"ArgKeep">, 3, 4, false);
    EXPECT_EQ(record->count.load(), 1);
    EXPECT_EQ(Obj{caller}[v<"argSeen">].AsReal() + Obj{caller}[v<"argReal">].AsReal(), 7);
    EXPECT_EQ(Value(Obj{caller}[v<"argKind">]).Kind(), uint32_t(VALUE_BOOL));
}

}  // namespace game_args_test
}  // namespace game_test
