/*
 * Puts the random draws of the curse events under a test's control and sets up the small catalogue
 * they draw from. SetUp swaps four runtime random functions for fakes that read two queues, which
 * a test fills through Picks and Rolls. Whole-number picks feed irandom, irandom_range, choose and
 * the pool's FindRandom from one shared queue, so they must be listed in the order the event asks
 * for them. Fractions for random have a queue of their own. An empty queue is no error: each fake
 * then falls back to a fixed answer.
 */
#include "tests/game/event/curse/curse_world.h"

#include <deque>

#include "game/objects.h"

namespace curse_event_world {

using namespace zvs;

std::deque<int32_t>& PickQueue() {
    static std::deque<int32_t> picks;
    return picks;
}
std::deque<double>& Fractions() {
    static std::deque<double> fractions;
    return fractions;
}
// Leaves the target untouched when the queue is empty, so callers set their default first.
bool NextPick(int32_t* pick) {
    if (PickQueue().empty()) return false;
    *pick = PickQueue().front();
    PickQueue().pop_front();
    return true;
}
void FakeIrandom(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) {
    int32_t pick = 0;
    NextPick(&pick);
    result.InitReal(pick);
}
// A pick is the result itself, not an offset: for the range 5 to 9, a pick of 2 returns 2, and no
// pick returns 5.
void FakeIrandomRange(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue* args) {
    int32_t pick = 0;
    result.InitReal(NextPick(&pick) ? pick : args[0].AsReal());
}
// The pick is an argument index; one past the end falls back to the first argument.
void FakeChoose(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    int32_t pick = 0;
    NextPick(&pick);
    result.CopyInto(args[pick < argc ? pick : 0]);
}
// Scales the fraction by the argument: 0.25 with random(8) gives 2. With nothing queued,
// random(100) gives 99, close to the top.
void FakeRandom(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    double fraction = 0.99;
    if (!Fractions().empty()) {
        fraction = Fractions().front();
        Fractions().pop_front();
    }
    result.InitReal(argc > 0 ? fraction * args[0].AsReal() : fraction);
}

ZVS_CONSTRUCTOR(CurseTestScientist) {
    Inherit(script<"SummonTemplate">);
    self[v<"Name">] = "CursedScientist";
    const Value params = Arg(0);
    self[v<"Params">] = params;
    const Value stat = self[v<"Stat">];
    stat[v<"Hp">].Call(v<"Init">, params[v<"hp">]);
    stat[v<"AttackTime">].Call(v<"Set">, params[v<"at_time">]);
    stat[v<"Attack">].Call(v<"Set">, params[v<"attack">]);
}
ZVS_CONSTRUCTOR(CurseTestPotion) { Inherit(script<"StructPotion">); }

// A stacked card counts with its stack.
ZVS_FUNCTION_OF(CurseTestHand, GetLen) {
    // Cards stacked 3 high and one without a numeric Number count as 4.
    double count = 0;
    for (Value card : Value(Value(self[v<"Cards">]).Call(v<"GetArray">)).Elements()) {
        const Value number = card[v<"Number">];
        count += number.IsNumber() ? number.AsReal() : 1;
    }
    return Value(count);
}
// The pool's artifacts drawn by the picks.
ZVS_FUNCTION_OF(CurseTestArtifacts, FindRandom) {
    // The pick wraps round the length, so 3 in a pool of two takes index 1. An empty pool gives
    // noone but still uses up a pick.
    const int32_t length = self.Call(v<"Length">).AsInt32();
    int32_t pick = 0;
    NextPick(&pick);
    return length == 0 ? Value(noone) : self.Call(v<"Find">, pick % length);
}

}  // namespace curse_event_world

namespace game_test {

using namespace zvs;

void CurseEventWorld::SetUp() {
    LateEventWorld::SetUp();
    if (HasFatalFailure()) return;
    Function_Replace("irandom", curse_event_world::FakeIrandom);
    Function_Replace("irandom_range", curse_event_world::FakeIrandomRange);
    Function_Replace("choose", curse_event_world::FakeChoose);
    Function_Replace("random", curse_event_world::FakeRandom);
    // The queues are static and outlive a test, so leftovers must go.
    Picks({});
    Rolls({});
    RealStageInsertions();
    Obj global(GlobalStruct_Get());
    global[v<"EnemyCursedScientist">] = top->Method(script<"CurseTestScientist">, Obj());
    const Value artifacts = Meta()[v<"Artifacts">];
    int32_t id = 60;
    for (const char* name : {"EventGoblinSkill", "EventAttacksLoadBullet", "PoolA", "PoolB"})
        top->Call(fn<"variable_struct_set">, artifacts, name,
                  top->Struct({{v<"Artifact">, top->Method(script<"EventTestItem">, Obj())}, {v<"Name">, name}, {v<"Sprite">, 0},
                               {v<"Index">, 0}, {v<"Id">, id++}, {v<"Curse">, false}, {v<"Available">, 3}, {v<"Class">, noone}}));
    for (const char* name : {"Red", "Blue"})
        Value(top->Call(fn<"variable_struct_get">, Meta()[v<"Potions">], name))[v<"Artifact">] =
            top->Method(script<"CurseTestPotion">, Obj());
    for (Obj hand : top->With(Hand())) hand[v<"GetLen">] = top->Method(curse_event_world::m::CurseTestHand::GetLen, hand);
    // The two Event entries stay in the catalogue but out of the random pool.
    PoolOf({"PoolA", "PoolB"});
    objects::Screen[v<"YBottom">] = 256;
    ClearCalls();
}

void CurseEventWorld::Picks(std::initializer_list<int32_t> picks) { curse_event_world::PickQueue().assign(picks); }
void CurseEventWorld::Rolls(std::initializer_list<double> fractions) { curse_event_world::Fractions().assign(fractions); }

void CurseEventWorld::PoolOf(std::initializer_list<const char*> entries) {
    const Value list = New(script<"List">);
    for (const char* name : entries) list.Call(v<"Add">, top->Call(fn<"variable_struct_get">, Meta()[v<"Artifacts">], name));
    // Set on this list alone; other lists keep their own FindRandom.
    list[v<"FindRandom">] = top->Method(curse_event_world::m::CurseTestArtifacts::FindRandom, list.Object());
    Pool()[v<"Artifacts">] = list;
}

// Names each card by the catalogue entry its MetaCard is, falling back to its own Name. A stack
// appears once.
std::string CurseEventWorld::HandEntries() {
    const Value catalogue = Meta()[v<"Cards">];
    const Value members = top->Call(fn<"variable_struct_get_names">, catalogue);
    std::string out;
    for (Value card : Value(HandCards().Call(v<"GetArray">)).Elements()) {
        std::string name = Text(card[v<"Name">]);
        for (Value member : members.Elements())
            if (Text(member) != "All" && Value(top->Call(fn<"variable_struct_get">, catalogue, member)) == Value(card[v<"MetaCard">])) name = Text(member);
        out += (out.empty() ? "" : ",") + name;
    }
    return out;
}

void CurseEventWorld::Drink(const char* entry) {
    top->Call(script<"CreatePotion">, top->Call(fn<"variable_struct_get">, Meta()[v<"Potions">], entry)).Call(v<"Equip">);
}

}  // namespace game_test
