// Calls made by game code. Every kind of argument must reach the callee as the value it names,
// by a direct call, a method kept by its name and the general method call alike, and leave every
// reference count as it found it, also when making a later argument throws. A compiled function
// starts from an undefined result whatever its caller's result held. A method kept by its name is
// called as the general call calls it, on an instance while managed objects exist too.
#include <string>

#include "runner/script/value/script_ref.h"
#include "tests/game_api/game_fixture.h"

namespace call_game {

using namespace zvs;

// The kind and text form of what a callee saw, kept in self.
void Keep(Obj self, int32_t argc, const Value& first) {
    self[v<"callCount">] = argc;
    self[v<"callKind">] = int32_t(first.Kind());
    self[v<"callText">] = first.String();
}

// function CallLook(_a) { (keeps argument_count, _a's kind and text) }
ZVS_SCRIPT(CallLook) { Keep(self, ArgCount(), Arg(0)); }
// The same as a method.
ZVS_METHOD(Caller, Look) { Keep(self, ArgCount(), Arg(0)); }
// function CallEcho(_a) { return _a; }
ZVS_SCRIPT(CallEcho) { return Return(Arg(0)); }
// function () { callRuns += 1; callSelf = self; callOther = other; return callRuns; }
ZVS_METHOD(Caller, Probe) {
    self[v<"callRuns">] += 1;
    self[v<"callSelf">] = self;
    self[v<"callOther">] = other;
    return Return(self[v<"callRuns">]);
}

}  // namespace call_game

namespace game_test {
namespace game_call_test {

using namespace call_game;

class GameCall : public FramedGameFixture {
protected:
    void TearDown() override {
        g_ManagedObjectLock = ManagedObjectLock{};
        FramedGameFixture::TearDown();
    }

    // What the callee kept: "count kind text".
    std::string Seen() {
        Obj self{caller};
        return std::to_string(self[v<"callCount">].AsInt32()) + " " + std::to_string(self[v<"callKind">].AsInt32()) + " " +
               Text(self[v<"callText">]);
    }

    // What a call with arg showed its callee, by each way game code calls: one answer when they
    // agree, else each way's.
    template <class A>
    std::string SeenByEachPath(const A& arg) {
        Obj{caller}[v<"Look">] = top->Method(script<"anon@Look@Caller">, Obj());
        const Value method(Obj{caller}[v<"Look">]);
        Obj{caller}[v<"callText">] = 0;
        top->Call(script<"CallLook">, arg);
        const std::string direct = Seen();
        Obj{caller}[v<"callText">] = 0;
        Value(Obj{caller}).Call(v<"Look">, arg);  // the name's kept cell, after the write above
        const std::string kept = Seen();
        Obj{caller}[v<"callText">] = 0;
        top->Invoke(method, arg);
        const std::string general = Seen();
        if (direct == kept && kept == general) return direct;
        return "direct " + direct + " | kept " + kept + " | general " + general;
    }
};

TEST_F(GameCall, EveryArgumentKindArrivesAsTheValueItNames) {
    Value shared("shared");
    RefString* record = shared.Raw().str;
    Obj{caller}[v<"callMissing">] = shared;  // a member holding the text: 2 counts
    const std::string real = std::to_string(int32_t(VALUE_REAL));
    const std::string text = std::to_string(int32_t(VALUE_STRING));

    EXPECT_EQ(SeenByEachPath(2.5), "1 " + real + " 2.50");
    EXPECT_EQ(SeenByEachPath(int32_t(-3)), "1 " + real + " -3");
    EXPECT_EQ(SeenByEachPath(7.5f), "1 " + real + " 7.50");
    EXPECT_EQ(SeenByEachPath(true), "1 " + std::to_string(int32_t(VALUE_BOOL)) + " 1");
    EXPECT_EQ(SeenByEachPath("plain"), "1 " + text + " plain");
    EXPECT_EQ(SeenByEachPath(zvs::text<"literal">), "1 " + text + " literal");
    EXPECT_EQ(SeenByEachPath(shared), "1 " + text + " shared");
    EXPECT_EQ(SeenByEachPath(Obj{caller}[v<"callMissing">]), "1 " + text + " shared");
    EXPECT_EQ(SeenByEachPath(Obj()), "1 " + std::to_string(int32_t(VALUE_UNDEFINED)) + " undefined");
    const std::string object = "1 " + std::to_string(int32_t(VALUE_OBJECT)) + " ";
    EXPECT_EQ(SeenByEachPath(Obj{caller}).substr(0, object.size()), object);
    // No call kept or dropped a count of the text: the value and the member hold it.
    EXPECT_EQ(record->count.load(), 2);

    // A function's result passed on arrives as the same value (the callee keeps its text: one
    // count more).
    top->Call(script<"CallLook">, top->Call(script<"CallEcho">, shared));
    EXPECT_EQ(Seen(), "1 " + text + " shared");
    EXPECT_EQ(record->count.load(), 3);
    // No argument at all: argument 0 reads as undefined.
    top->Call(script<"CallLook">);
    EXPECT_EQ(Seen(), "0 " + std::to_string(int32_t(VALUE_UNDEFINED)) + " undefined");
    EXPECT_EQ(record->count.load(), 2);
}

TEST_F(GameCall, AnArgumentThatThrowsReleasesTheOnesMadeBeforeIt) {
    Value shared("shared");
    RefString* record = shared.Raw().str;
    Obj{caller}[v<"callText">] = shared;
    Obj{caller}[v<"callCount">] = -1;
    const Value strict{Obj(NewStruct())};  // a struct read as a target: a missing member is an error
    const std::string error = ErrorOf([&] {
        top->Call(script<"CallLook">, Obj{caller}[v<"callText">], 1.5, "made", strict[v<"callMissing">]);
    });
    EXPECT_NE(error.find("Unable to get variable"), std::string::npos) << error;
    // The callee never ran, and the copy made of the member is gone again.
    EXPECT_EQ(Obj{caller}[v<"callCount">].AsInt32(), -1);
    EXPECT_EQ(record->count.load(), 2);
}

TEST_F(GameCall, AFunctionStartsFromAnUndefinedResult) {
    Value shared("held");
    RefString* record = shared.Raw().str;
    struct Case {
        const char* label;
        Value start;
    };
    const Case cases[] = {{"undefined", Value()},
                          {"number", Value(5)},
                          {"text", shared},
                          {"struct", Value(Obj{caller})}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // No return: the result is left undefined, and what it held is released.
        Value result = c.start;
        call_game::zvs_Script_CallLook(caller, caller, result.Raw(), 0, nullptr);
        EXPECT_EQ(result.Kind(), uint32_t(VALUE_UNDEFINED));
        EXPECT_EQ(result.Raw().bits, 0u);
        EXPECT_EQ(record->count.load(), 2);
        // A return replaces it.
        result = c.start;
        RValue* args[] = {&shared.Raw()};
        call_game::zvs_Script_CallEcho(caller, caller, result.Raw(), 1, args);
        EXPECT_EQ(Text(result), "held");
    }
    // Only the cases' text and the value itself are left holding it.
    EXPECT_EQ(record->count.load(), 2);
}

TEST_F(GameCall, AKeptMethodOnAnInstanceIsCalledAsTheGeneralCallCallsIt) {
    UseWorld();
    QZObjectBase* goblin = world.Add(100001, dungeon::oGoblin);
    world.room.back().managed = true;
    Obj{goblin}[v<"Probe">] = top->Method(script<"anon@Probe@Caller">, Obj());
    Obj{goblin}[v<"callRuns">] = 0;
    const Value target{Obj(goblin)};
    for (const bool managed : {false, true, false}) {
        SCOPED_TRACE(managed ? "managed objects exist" : "no managed objects");
        g_ManagedObjectLock.managedObjectsExist = managed;
        const double before = Obj{goblin}[v<"callRuns">].AsReal();
        // By the general call (nothing kept for the name), then twice from the cell it kept.
        v<"Probe">.cache = detail::MemberCache{};
        EXPECT_EQ(target.Call(v<"Probe">).AsReal(), before + 1);
        EXPECT_EQ(target.Call(v<"Probe">).AsReal(), before + 2);
        EXPECT_EQ(target.Call(v<"Probe">).AsReal(), before + 3);
        EXPECT_EQ(Obj{goblin}[v<"callSelf">].Read().Object(), Obj(goblin));
        EXPECT_EQ(Obj{goblin}[v<"callOther">].Read().Object(), Obj(caller));
    }
    // A method bound to another object runs on that object, the kept way too.
    QZObjectBase* bound = NewStruct();
    Root("bound", bound);
    Obj{bound}[v<"callRuns">] = 10;
    Obj{goblin}[v<"Probe">] = top->Method(script<"anon@Probe@Caller">, Obj(bound));
    for (const bool managed : {false, true}) {
        g_ManagedObjectLock.managedObjectsExist = managed;
        const double before = Obj{bound}[v<"callRuns">].AsReal();
        v<"Probe">.cache = detail::MemberCache{};
        EXPECT_EQ(target.Call(v<"Probe">).AsReal(), before + 1);
        EXPECT_EQ(target.Call(v<"Probe">).AsReal(), before + 2);
        EXPECT_EQ(Obj{bound}[v<"callSelf">].Read().Object(), Obj(bound));
    }
}

TEST_F(GameCall, AKeptMethodTakesTheKindsOfItsCellAsTheGeneralCallDoes) {
    // Only the low 24 bits of a kind count: high bits set on the member's cell or on the
    // method's bound self change nothing about which method runs and on what self.
    constexpr uint32_t kHighBits = 0x01000000;
    QZObjectBase* holder = NewStruct();
    Root("holder", holder);
    QZObjectBase* bound = NewStruct();
    Root("bound", bound);
    struct Case {
        const char* label;
        bool bind;
        uint32_t cellBits;
        uint32_t boundBits;
    };
    const Case cases[] = {
        {"unbound", false, 0, 0},
        {"bound", true, 0, 0},
        {"unbound, high bits on the cell", false, kHighBits, 0},
        {"bound, high bits on the cell", true, kHighBits, 0},
        {"bound, high bits on the bound self", true, 0, kHighBits},
        {"unbound, high bits on the unset bound self", false, 0, kHighBits},
    };
    const Value target{Obj(holder)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Obj{holder}[v<"Probe">] = top->Method(script<"anon@Probe@Caller">, c.bind ? Obj(bound) : Obj());
        RValue* cell = holder->FindVariable(v<"Probe">.Id());
        ASSERT_NE(cell, nullptr);
        static_cast<CScriptRef*>(cell->obj)->boundSelf.kind |= c.boundBits;
        cell->kind |= c.cellBits;
        QZObjectBase* runsOn = c.bind ? bound : holder;
        Obj{runsOn}[v<"callRuns">] = 0;
        Obj{runsOn}[v<"callSelf">] = 0;
        // By the general call (nothing kept for the name), then from the cell it kept.
        v<"Probe">.cache = detail::MemberCache{};
        EXPECT_EQ(target.Call(v<"Probe">).AsReal(), 1);
        EXPECT_EQ(target.Call(v<"Probe">).AsReal(), 2);
        EXPECT_EQ(Obj{runsOn}[v<"callSelf">].Read().Object(), Obj(runsOn));
        EXPECT_EQ(Obj{runsOn}[v<"callOther">].Read().Object(), Obj(caller));
        cell->kind &= KIND_MASK;
    }
}

}  // namespace game_call_test
}  // namespace game_test
