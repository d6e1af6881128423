// The runs of instructions the loop does in one step (a local copied into a local, a number added
// to a local, a local compared and branched on) answer as the same instructions one by one: the
// general form of the first push ("push.i -7; push.v @.$x") keeps a run from forming, so each
// case compares the run with that spelling, over locals of every kind, and a branch that lands
// inside a run.
#include "tests/script/bytecode/bytecode_fixture.h"

namespace bytecode_test {

class Runs : public BytecodeFixture {
protected:
    // Sets locals x and y from the first two arguments, then runs body, whose first line is
    // "pushloc local.$x"; the second spelling reads x by the general push instead.
    std::pair<std::string, std::string> Both(const std::string& body, const RValue& x, const RValue& y) {
        const std::string head = "push.v outer.0\npop.v.v local.$x\npush.v outer.1\npop.v.v local.$y\n";
        const std::string general = "push.i -7\npush.v @.$x" + body.substr(body.find('\n'));
        auto answer = [&](const std::string& text) {
            Outcome o = Run(head + text, {Copy(x), Copy(y)});
            return o.error.empty() ? o.result : "error: " + o.error;
        };
        return {answer(body), answer(general)};
    }
};

TEST_F(Runs, AnswerAsTheirInstructionsOneByOne) {
    const std::vector<RValue> held = {Real(7), Real(-0.0), Real(NAN), Int32(-3), Int64(1LL << 40), Bool(true),
                                      Undefined(), Str("text"), Array()};
    const std::string readBack = "pushloc local.$x\npushloc local.$y\nadd.v.v\nret.v\n";
    std::vector<std::string> bodies = {
        // a local into a local, read back
        "pushloc local.$x\npop.v.v local.$y\n" + readBack,
        // a number added to or taken from a local
        "pushloc local.$x\npushi 1\nadd.i.v\npop.v.v local.$x\n" + readBack,
        "pushloc local.$x\npush.i 5\nsub.i.v\npop.v.v local.$x\n" + readBack,
        "pushloc local.$x\npush.d 2.5\nadd.d.v\npop.v.v local.$x\n" + readBack,
        "pushloc local.$x\npush.d 0.5\nsub.d.v\npop.v.v local.$x\n" + readBack,
    };
    // a local and a constant, each operation, then a second operation on the answer
    for (const char* operation : {"add", "sub", "mul", "div"})
        for (const std::string constant : {"pushi 3\n%s.i.v", "push.i -2\n%s.i.v", "push.d 0.25\n%s.d.v"}) {
            char text[64];
            std::snprintf(text, sizeof text, constant.c_str(), operation);
            bodies.push_back("pushloc local.$x\n" + std::string(text) + "\npushloc local.$y\nsub.v.v\nret.v\n");
        }
    // a local compared with a constant or a local, each test, then a branch either way
    for (const char* branch : {"bt", "bf"})
        for (int test = 1; test <= 6; ++test)
            for (const std::string right : {"push.i 7\nset.i.v", "push.d 7\nset.d.v", "pushloc local.$y\nset.v.v"})
                bodies.push_back("pushloc local.$x\n" + right + " v=" + std::to_string(test) + "\n" + branch +
                                 " taken\npushi 1\nconv.i.v\nret.v\ntaken:\npushi 2\nconv.i.v\nret.v\n");
    const std::vector<RValue> against = {Real(7), Real(8), Str("7")};
    for (const std::string& body : bodies)
        for (const RValue& x : held)
            for (const RValue& y : against) {
                const auto [run, oneByOne] = Both(body, x, y);
                EXPECT_EQ(run, oneByOne) << body << "x " << Describe(x) << ", y " << Describe(y);
            }
    for (RValue v : held) v.Free();
    for (RValue v : against) v.Free();
}

// A number added to a member of self, or taken from it, answers as the instructions one by one
// (the general push of the member keeps the run from forming).
TEST_F(Runs, AMemberGrowsAsItsInstructionsOneByOne) {
    const std::vector<RValue> held = {Real(7), Real(NAN), Int32(-3), Int64(5), Bool(true), Undefined(), Str("text")};
    const int32_t x = Variable_GetIdForName("x");
    for (const std::string step : {"pushi 1\nadd.i.v", "push.d 2.5\nsub.d.v"})
        for (const RValue& value : held) {
            std::string answers[2];
            for (int general = 0; general < 2; ++general) {
                QZObjectBase* self = NewStruct();
                self->GetOrCreateVariable(x)->CopyInto(value);
                const std::string push = general ? "push.i -1\npush.v @.$x\n" : "push.v self.$x\n";
                const Outcome o = Run(push + step + "\npop.v.v self.$x\npush.v self.$x\nret.v", {}, self, self);
                answers[general] = o.error.empty() ? o.result : "error: " + o.error;
            }
            EXPECT_EQ(answers[0], answers[1]) << step << " on " << Describe(value);
        }
    for (RValue v : held) v.Free();
}

// A branch that lands on the second instruction of a run runs the rest of it one by one; the
// run's own step still goes from its start.
TEST_F(Runs, ABranchIntoARunTakesItsRest) {
    const std::string text = R"(
    push.v outer.1
    pop.v.v local.$x
    push.v outer.0
    conv.v.b
    bf other
    pushloc local.$x
join:
    push.i 3
    set.i.v v=1
    bf no
    pushi 1
    conv.i.v
    ret.v
no:
    pushi 2
    conv.i.v
    ret.v
other:
    push.d 1
    conv.d.v
    b join
)";
    struct Case {
        bool throughRun;
        double x;
        const char* answer;
    } cases[] = {{true, 1, "real 1"}, {true, 5, "real 2"}, {false, 5, "real 1"}, {false, 1, "real 1"}};
    for (const Case& c : cases)
        EXPECT_EQ(Run(text, {Bool(c.throughRun), Real(c.x)}).result, c.answer) << c.throughRun << " " << c.x;
}

}  // namespace bytecode_test
