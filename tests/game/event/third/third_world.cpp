/*
 * Gives the tests scripted randomness, a log of side effects, and short text views of the hand,
 * the buffs and the event pages. SetUp builds on EventWorld's: it swaps engine functions for
 * fakes, empties the scripted queues and stocks the catalogue and the pool with a few entries.
 * Rolls feeds random and random_range, while Picks feeds irandom and choose; both queues outlive a
 * single test and are used up from the front. Unlocks and added floor events go to the global
 * string test_calls, where their order can be compared as text.
 */
#include "tests/game/event/third/third_world.h"

#include <deque>

#include "game/objects.h"

namespace third_world {

using namespace zvs;

void Note(const Value& what) {
    Obj global(GlobalStruct_Get());
    global[v<"test_calls">] = Value(global[v<"test_calls">]) + what + Value(";");
}

// One flag stands for all achievements: the name asked for is ignored, so after any unlock every
// achievement reads as unlocked.
void FakeGetAchievement(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) {
    result.InitBool(Value(Obj(GlobalStruct_Get())[v<"test_unlocked">]).AsBool());
}
void FakeSetAchievement(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    Obj global(GlobalStruct_Get());
    global[v<"test_unlocked">] = true;
    Note(Value("unlock ") + Value(argc > 0 ? RValue_StringText(args[0]) : ""));
    result.InitUndefined();
}

// A function-local static, shared by all tests in the process, which is why SetUp empties it.
std::deque<double>& Fractions() {
    static std::deque<double> fractions;
    return fractions;
}
std::deque<int32_t>& PickQueue() {
    static std::deque<int32_t> picks;
    return picks;
}
// With 0.5 queued, random(10) gives 5 and the next call, the queue now empty, gives 9.9.
void FakeRandom(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    double fraction = 0.99;
    if (!Fractions().empty()) {
        fraction = Fractions().front();
        Fractions().pop_front();
    }
    result.InitReal(argc > 0 ? fraction * args[0].AsReal() : fraction);
}
// Draws from the same queue as random, so fractions must be listed in the order of the calls to
// both. For the range -1 to 1, a fraction of 0 gives -1 and 0.5 gives 0.
void FakeRandomRange(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue* args) {
    double fraction = 0.99;
    if (!Fractions().empty()) {
        fraction = Fractions().front();
        Fractions().pop_front();
    }
    result.InitReal(args[0].AsReal() + fraction * (args[1].AsReal() - args[0].AsReal()));
}
int32_t NextPick() {
    if (PickQueue().empty()) return 0;
    const int32_t pick = PickQueue().front();
    PickQueue().pop_front();
    return pick;
}
// The bound is ignored: a queued pick comes back as it is, so a test must queue one within the
// range the caller expects.
void FakeIrandom(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { result.InitReal(NextPick()); }
void FakeChoose(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    const int32_t pick = NextPick();
    // A pick past the last argument falls back to the first: of three arguments, pick 2 takes the
    // third and pick 3 the first.
    result.CopyInto(args[pick < argc ? pick : 0]);
}

// The pool's loss of an entry takes it out of its rarity's list too.
ZVS_FUNCTION_OF(ThirdTestPool, RemoveCard) {
    Value(self[v<"Cards">]).Call(v<"Remove">, Arg(0));
    Value(self[v<"CardsCommon">]).Call(v<"Remove">, Arg(0));
}

ZVS_FUNCTION_OF(ThirdTestBuilder, AddEventToFloor) {
    Note(Value("floor +") + Value(Arg(0)).String() + Value(" ") + Value(Arg(1)[v<"Text">]));
}

}  // namespace third_world

namespace game_test {

using namespace zvs;

namespace third_world_cpp {
const char* const kArtifacts[] = {"AttackForRadiation",       "ChanceReborn",           "EventDamagePerSecond", "NeutralDrawMore",
                                  "FightStartCompanion",      "EventTripleOrNonePlayCard", "EventGetDamageAttackUp", "EventSpdDownAttackUp",
                                  "AttackDealPercentDamage", "EventChanceReflect",     "PoisonUp",             "EventAttackUpForCurse"};
}  // namespace third_world_cpp

void ThirdWorld::SetUp() {
    EventWorld::SetUp();
    // A fatal failure in the base SetUp leaves only that function, so it has to be checked before
    // its world is built upon.
    if (HasFatalFailure()) return;
    using namespace third_world_cpp;
    Function_Replace("steam_get_achievement", third_world::FakeGetAchievement);
    Function_Replace("steam_set_achievement", third_world::FakeSetAchievement);
    Function_Replace("random", third_world::FakeRandom);
    Function_Replace("random_range", third_world::FakeRandomRange);
    Function_Replace("irandom", third_world::FakeIrandom);
    Function_Replace("choose", third_world::FakeChoose);
    Rolls({});
    Picks({});
    Obj global(GlobalStruct_Get());
    global[v<"test_unlocked">] = false;
    Value artifacts = Meta()[v<"Artifacts">];
    const Value pool = New(script<"List">);
    int32_t id = 100;
    for (const char* name : kArtifacts) {
        const Value entry = top->Struct({{v<"Artifact">, top->Method(script<"EventTestArtifact">, Obj())}, {v<"Name">, name}, {v<"Sprite">, 0},
                                         {v<"Index">, 0}, {v<"Id">, id++}, {v<"Curse">, false}, {v<"Available">, 3}});
        top->Call(fn<"variable_struct_set">, artifacts, name, entry);
        // All the names enter the catalogue, but only PoisonUp the pool, so an artifact drawn from
        // the pool is known in advance.
        if (std::string(name) == "PoisonUp") pool.Call(v<"Add">, entry);
    }
    Pool()[v<"Artifacts">] = pool;
    Value rarities = top->Call(fn<"array_create">, 0);
    rarities.Push(2);
    rarities.Push(4);
    Meta()[v<"Gears">][v<"WeaponAttackUp">] =
        top->Struct({{v<"Gear">, top->Method(script<"EventTestGear">, Obj())}, {v<"Name">, "WeaponAttackUp"}, {v<"Rarity">, rarities},
                     {v<"Type">, 0}, {v<"TextType">, ""}, {v<"Sprite">, 0}, {v<"Id">, 1}, {v<"Available">, 3}});
    Pool()[v<"CardsCommon">] = New(script<"List">);
    // Bound to the pool, because RemoveCard reaches both card lists through self.
    Pool()[v<"RemoveCard">] = top->Method(third_world::m::ThirdTestPool::RemoveCard, Pool().Object());
    objects::LevelControl[v<"AddEventToFloor">] = top->Method(third_world::m::ThirdTestBuilder::AddEventToFloor);
    objects::oTime[v<"Slowdown">] = false;
    Fighting(true);
    // Last, so that a test's log holds nothing noted during setup.
    ClearCalls();
}

void ThirdWorld::Rolls(std::initializer_list<double> fractions) { third_world::Fractions().assign(fractions); }
void ThirdWorld::Picks(std::initializer_list<int32_t> picks) { third_world::PickQueue().assign(picks); }

// Replaces the whole state struct; Current matches its Fighting member only when a fight is meant
// to be on.
void ThirdWorld::Fighting(bool fighting) {
    objects::oControl[v<"State">] = top->Struct({{v<"Current">, fighting ? "Fighting" : "Progress"}, {v<"Fighting">, "Fighting"}});
}

std::string ThirdWorld::HandNames() {
    const Value catalogue = Meta()[v<"Cards">];
    const Value members = top->Call(fn<"variable_struct_get_names">, catalogue);
    std::string out;
    for (Value card : Value(HandCards().Call(v<"GetArray">)).Elements()) {
        std::string name = Text(card[v<"Name">]);
        // The catalogue key replaces the card's own Name when an entry equals its MetaCard; a card
        // without a match keeps its Name.
        for (Value member : members.Elements())
            if (Value(top->Call(fn<"variable_struct_get">, catalogue, member)) == Value(card[v<"MetaCard">])) name = Text(member);
        out += (out.empty() ? "" : ",") + name;
    }
    return out;
}

// Lists only buffs the hero created, leaving out those named listener and ear. An unnamed buff
// shows as "-", and a stack above zero follows the name, so an unnamed one with 2 stacks reads
// "-2".
std::string ThirdWorld::Buffs() {
    const Value hero = Fight()[v<"Hero">];
    std::string out = "[";
    for (Value buff : Value(Value(Value(hero[v<"Buffs">])[v<"ListActive">]).Call(v<"GetArray">)).Elements()) {
        const Value creator = buff[v<"Creator">];
        if (!(creator == hero)) continue;
        const std::string name = Text(buff[v<"Name">]);
        if (name == "listener" || name == "ear") continue;
        out += (out.size() > 1 ? "," : "") + (name.empty() ? std::string("-") : name);
        const Value stack = buff[v<"Stack">];
        if (stack.IsNumber() && stack.AsReal() > 0) out += Text(stack);
    }
    return out + "]";
}

void ThirdWorld::WearWeapon(int32_t rarity) {
    top->Call(script<"CreateGear">, Meta()[v<"Gears">][v<"WeaponAttackUp">], rarity).Call(v<"Equip">);
}

std::string ThirdWorld::Described(const char* event) {
    const Value pages = top->Call(fn<"variable_struct_get">, table.Get(), event);
    // Methods are compared by their underlying function, since separate method values can wrap the
    // same one.
    const Value nothing = top->Call(fn<"method_get_index">, ScriptByName("anon@Nothing@StructEvent"));
    const Value noStats = top->Call(fn<"method_get_index">, ScriptByName("anon@NoStats@StructEvent"));
    std::string out;
    for (Value page : pages.Elements()) {
        const Value answers = page[v<"Answers">];
        const bool starts = !(top->Call(fn<"method_get_index">, page[v<"StartFunc">]) == nothing);
        // Unused pages are dropped here, but a page with a start function stays even without
        // answers.
        if (answers.Length() == 0 && !starts) continue;
        out += (out.empty() ? "" : " | ") + Text(page[v<"Text">]) + (starts ? "*" : "");
        if (!(top->Call(fn<"method_get_index">, page[v<"TextStats">]) == noStats)) out += "$";
        out += ":";
        bool first = true;
        for (Value answer : answers.Elements()) {
            const Value go = answer[v<"Goto">];
            // A struct target is another page and is shown by its text; anything else is printed
            // as it stands, such as End.
            out += (first ? "" : ",") + Text(answer[v<"Text">]) + ">" + (go.IsStruct() ? Text(go[v<"Text">]) : Text(go));
            if (top->Call(fn<"variable_struct_exists">, answer, "ClickFunc").AsBool()) out += "+c";
            if (top->Call(fn<"variable_struct_exists">, answer, "AvailableFunc").AsBool()) out += "+a";
            first = false;
        }
    }
    return out;
}

}  // namespace game_test
