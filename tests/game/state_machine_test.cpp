// The state machine driven as the controllers drive it: states made with a tag, callbacks
// assigned by their owner, Change and Set, and the forwarders.
#include <string>
#include <vector>

#include "tests/game/test_world.h"

namespace state_machine_test {

using namespace zvs;

// What the callbacks ran, in order: "<tag>.<callback>", "StateEnd".
std::vector<std::string>& Calls() {
    // Built on the first call and kept for the whole run, so every callback and every test shares
    // this one list. Whatever one test records stays until something clears it.
    static std::vector<std::string> calls;
    return calls;
}
void Record(const Value& tag, const char* callback) {
    // A tag may be a number as well as text, so it is turned into a string first. The local keeps
    // that string alive while its characters are copied, and a null pointer falls back to "".
    const Value text = tag.String();
    Calls().push_back(std::string(text.Chars() ? text.Chars() : "") + "." + callback);
}

// The owner's callbacks, bound to the state they belong to so that they can name it by its tag.
ZVS_SCRIPT(RecordStart) { Record(self[v<"Tag">], "Start"); }
ZVS_SCRIPT(RecordStop) { Record(self[v<"Tag">], "Stop"); }
ZVS_SCRIPT(RecordUpdate) { Record(self[v<"Tag">], "Update"); }
ZVS_SCRIPT(RecordDraw) { Record(self[v<"Tag">], "Draw"); }
ZVS_SCRIPT(RecordEvent) { Record(self[v<"Tag">], "Event"); }
// Bound to the machine, not to a state, so it records a bare name without a tag.
ZVS_SCRIPT(RecordStateEnd) { Calls().push_back("StateEnd"); }

}  // namespace state_machine_test

namespace game_test {
namespace state_machine_test {

using ::state_machine_test::Calls;

class StateMachine : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        // The list outlives each fixture, so without this a test would also see the calls of the
        // tests before it.
        Calls().clear();
        machine = New(script<"StructStateMachine">);
        machine[v<"StateEnd">] = top->Method(script<"RecordStateEnd">, machine.Object());
    }
    // A state with every callback but DrawForeground recorded (only Start and Update when
    // partial).
    Value State(const Value& tag, bool partial = false) {
        Value state = New(script<"StructState">, tag);
        const Obj owner = state.Object();
        state[v<"Start">] = top->Method(script<"RecordStart">, owner);
        state[v<"Update">] = top->Method(script<"RecordUpdate">, owner);
        // Returning here leaves Stop, Draw and Event as the constructor made them, which is what
        // the test of unassigned callbacks relies on.
        if (partial) return state;
        state[v<"Stop">] = top->Method(script<"RecordStop">, owner);
        state[v<"Draw">] = top->Method(script<"RecordDraw">, owner);
        state[v<"Event">] = top->Method(script<"RecordEvent">, owner);
        return state;
    }
    Value Member(const VarName& name) { return machine[name]; }
    // Compares identity, not tags: two states both tagged "A" are different. The kind is checked
    // too, so that noone, a number, cannot match a struct.
    bool Same(const Value& a, const Value& b) { return a.Raw().Kind() == b.Raw().Kind() && a.Object() == b.Object(); }

    Value machine;
};

TEST_F(StateMachine, ANewMachineHasNoStateAndForwardsNothing) {
    EXPECT_EQ(Member(v<"Current">).AsReal(), noone);
    EXPECT_EQ(Member(v<"Previous">).AsReal(), noone);
    for (const Value& tag : {Value(0), Value(), Value("Run")}) {
        const Value is = machine.Call(v<"Is">, tag);
        EXPECT_EQ(is.Kind(), uint32_t(VALUE_REAL));
        // The answer is the number -1, not a boolean false. It still reads as false, because only
        // numbers above 0.5 count as true.
        EXPECT_EQ(is.AsReal(), -1);
        EXPECT_FALSE(is.AsBool());
    }
    machine.Call(v<"Update">);
    machine.Call(v<"Draw">);
    machine.Call(v<"Event">);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(StateMachine, ChangeEndsStopsRecordsAndStartsInOrder) {
    Value a = State("A"), b = State("B");
    machine.Call(v<"Change">, a);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"A.Start"})) << "the first change ends and stops nothing";
    EXPECT_EQ(Member(v<"Previous">).AsReal(), noone);
    EXPECT_TRUE(Same(Member(v<"Current">), a));

    Calls().clear();
    machine.Call(v<"Change">, b);
    // Comparing the whole list checks the order and also that nothing else was called.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"StateEnd", "A.Stop", "B.Start"}));
    EXPECT_TRUE(Same(Member(v<"Previous">), a));
    EXPECT_TRUE(Same(Member(v<"Current">), b));
    EXPECT_TRUE(machine.Call(v<"Is">, "B").AsBool());
    EXPECT_FALSE(machine.Call(v<"Is">, "A").AsBool());

    // To the current state: it is ended, stopped, kept as Previous and started again.
    Calls().clear();
    machine.Call(v<"Change">, b);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"StateEnd", "B.Stop", "B.Start"}));
    EXPECT_TRUE(Same(Member(v<"Previous">), b));
}

TEST_F(StateMachine, SetMakesAStateCurrentWithoutCallingAnything) {
    Value a = State("A"), b = State("B"), c = State("C");
    machine.Call(v<"Change">, a);
    Calls().clear();
    machine.Call(v<"Set">, b);
    EXPECT_TRUE(Calls().empty());
    // Set replaced A without keeping it as Previous, so Previous still holds the noone from before
    // the first Change.
    EXPECT_EQ(Member(v<"Previous">).AsReal(), noone);
    EXPECT_TRUE(Same(Member(v<"Current">), b));
    // Change works from what Set left: B is stopped and becomes Previous, and A is not called
    // again.
    machine.Call(v<"Change">, c);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"StateEnd", "B.Stop", "C.Start"}));
    EXPECT_TRUE(Same(Member(v<"Previous">), b));
}

TEST_F(StateMachine, ForwardersCallTheCurrentStatesCallback) {
    Value a = State("A");
    machine.Call(v<"Change">, a);
    Calls().clear();
    machine.Call(v<"Update">);
    machine.Call(v<"Draw">);
    machine.Call(v<"Event">);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"A.Update", "A.Draw", "A.Event"}));
}

TEST_F(StateMachine, AStateDoesNothingForTheCallbacksItsOwnerLeftAlone) {
    Value partial = State("P", true);
    machine.Call(v<"Change">, partial);
    Calls().clear();
    machine.Call(v<"Draw">);
    machine.Call(v<"Event">);
    // Called on the state itself, with no machine in between, so the callbacks left alone must be
    // callable and do nothing.
    partial.Call(v<"Stop">);
    partial.Call(v<"DrawForeground">);
    EXPECT_TRUE(Calls().empty());
    // Shows that recording still works for this state, so the empty list above means silence and
    // not a broken setup.
    machine.Call(v<"Update">);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"P.Update"}));
}

TEST_F(StateMachine, TheTagDefaultsToZero) {
    // Leaving the argument out and passing undefined explicitly must give the same tag, 0.
    for (const bool undefinedGiven : {false, true}) {
        SCOPED_TRACE(undefinedGiven ? "undefined given" : "no argument");
        Value state = undefinedGiven ? New(script<"StructState">, Value()) : New(script<"StructState">);
        EXPECT_EQ(state[v<"Tag">].AsReal(), 0);
        machine.Call(v<"Set">, state);
        EXPECT_TRUE(machine.Call(v<"Is">, 0).AsBool());
        // Only the constructor turns undefined into 0. Is compares what it is given, so undefined
        // does not match the tag 0.
        EXPECT_FALSE(machine.Call(v<"Is">, Value()).AsBool());
    }
}

TEST_F(StateMachine, ChangingToSomethingThatIsNoStateFailsAtItsStart) {
    Value a = State("A");
    machine.Call(v<"Change">, a);
    Calls().clear();
    // noone is a number and has no Start to call, so the change raises an error, whose text
    // ErrorOf returns.
    const std::string error = ErrorOf([&] { machine.Call(v<"Change">, noone); });
    EXPECT_FALSE(error.empty());
    // The old state was ended and stopped before the new one's Start failed.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"StateEnd", "A.Stop"}));
}

}  // namespace state_machine_test
}  // namespace game_test
