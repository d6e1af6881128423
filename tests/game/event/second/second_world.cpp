/*
 * Builds the fixture that the second group of event tests runs in, on top of the base event world.
 * Its script functions at the top either append a line to the global test_calls string or do a
 * small piece of real work, such as filling a fighter's stats. SetUp hangs them on the catalogue,
 * pool, quests, globals and state machine, lays out two floors and finally clears the notes. Tests
 * then drive events and read the outcome back as plain strings through NextFloor, Allies and Foes,
 * or as numbers through Updated.
 */
#include "tests/game/event/second/second_world.h"

#include "game/objects.h"

namespace level {
// Declared here by hand because SetUp calls this script directly, as a plain C++ function, to bind
// the level constructors.
RValue& zvs_GlobalScript_LevelStock(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace level

namespace second_event_world {

using namespace zvs;

namespace second_event_world_notes {
// Reads the string so far and writes it back longer, so notes stand in call order, each closed by
// a semicolon: Proc and then a change to a state named Run give "Proc;change Run;".
void Note(const Value& what) {
    Obj global(GlobalStruct_Get());
    global[v<"test_calls">] = Value(global[v<"test_calls">]) + what + Value(";");
}
}  // namespace second_event_world_notes
using second_event_world_notes::Note;

ZVS_CONSTRUCTOR(EventTestItem) { Inherit(script<"StructArtifact">); }
ZVS_FUNCTION_OF(EventTestDealer, Proc) { Note("Proc"); }
ZVS_CONSTRUCTOR(EventTestDealer) {
    Inherit(script<"StructArtifact">);
    // Bound to the item under construction, after Inherit has run, so the template cannot
    // overwrite it.
    self[v<"Proc">] = Method(m::EventTestDealer::Proc);
}
// The argument goes through String() so that a number can be joined to the text: setting Casino to
// 1 notes "quest Casino 1;". The name comes from self, so the method must be bound to its own
// quest.
ZVS_FUNCTION_OF(EventTestQuest, Set) { Note(Value("quest ") + Value(self[v<"Name">]) + Value(" ") + Value(Arg(0)).String()); }

// A fighter of the summon template named by its maker, its stats from its record.
namespace second_event_world_cpp {
template <class F>
void Made(F& f, const char* name) {
    // Must come first: Stat is read from self below and nothing in this function creates it.
    f.Inherit(script<"SummonTemplate">);
    f.self[v<"Name">] = name;
    const Value params = f.Arg(0);
    f.self[v<"Params">] = params;
    const Value stat = f.self[v<"Stat">];
    // Tells an absent field from a present one, so a record may list just the stats it cares
    // about.
    auto has = [&](const char* field) { return f.Call(fn<"variable_struct_exists">, params, field).AsBool(); };
    // Hp is initialised in every case, at 1 when the record has no hp, while attack time and
    // attack keep what the template gave them unless the record names them. A record with hp 20
    // and attack 3 gives Init(20) and Set(3), with attack time untouched.
    stat[v<"Hp">].Call(v<"Init">, has("hp") ? Value(params[v<"hp">]) : Value(1));
    if (has("at_time")) stat[v<"AttackTime">].Call(v<"Set">, params[v<"at_time">]);
    if (has("attack")) stat[v<"Attack">].Call(v<"Set">, params[v<"attack">]);
}
}  // namespace second_event_world_cpp
// One word yields both names: Sheep is pasted into the constructor EventTestSheep and quoted as
// the fighter's Name "Sheep". SetUp looks the constructors up by the pasted form, so a fighter
// added here also needs its global there.
#define EVENT_TEST_FIGHTER(Name) \
    ZVS_CONSTRUCTOR(EventTest##Name) { second_event_world_cpp::Made(*this, #Name); }
EVENT_TEST_FIGHTER(Sheep)
EVENT_TEST_FIGHTER(Bandit)
EVENT_TEST_FIGHTER(Bum)
EVENT_TEST_FIGHTER(Gobbo)
EVENT_TEST_FIGHTER(Gobbo2)
EVENT_TEST_FIGHTER(GobboHealer)
EVENT_TEST_FIGHTER(Cone)
EVENT_TEST_FIGHTER(ConeBuff)
EVENT_TEST_FIGHTER(ConeGansta)
#undef EVENT_TEST_FIGHTER

ZVS_FUNCTION_OF(EventTestMachine, Change) { Note(Value("change ") + Value(Arg(0)[v<"Name">])); }

ZVS_FUNCTION_OF(EventTestPool, Common) { return self.Call(v<"GetCard">, self[v<"CardsCommon">]); }
ZVS_FUNCTION_OF(EventTestPool, Remove) {
    // The lists are fetched by name at run time, and each is asked to remove the entry whether or
    // not it holds it. All seven must therefore exist on the pool as lists before a card is
    // removed.
    for (const char* list : {"Cards", "CardsBase", "CardsCommon", "CardsRare", "CardsMythical", "CardsEpic", "CardsLegendary"})
        Value(Call(fn<"variable_struct_get">, self, list)).Call(v<"Remove">, Arg(0));
}

}  // namespace second_event_world

namespace game_test {

using namespace zvs;

void SecondEventWorld::SetUp() {
    EventWorld::SetUp();
    // A fatal assertion leaves just the function it is in, so a failed base set-up still returns
    // here; going on would use a half-built world.
    if (HasFatalFailure()) return;
    const Value artifacts = Meta()[v<"Artifacts">];
    // Ids run on from 10 in the order of the names: EventBandits gets 10, EventBlockCardGetting 13
    // and the last of the fourteen 23. Inserting a name shifts the ids after it.
    int32_t id = 10;
    for (const char* name : {"EventBandits", "EventDamageReflection", "EventCardBack", "EventBlockCardGetting", "EventTripleCardPlay",
                             "EventPetMark", "EventPetArmor", "EventPetDamageUp", "EventPetCat", "NeutralHpRegenMore", "EventGetCard",
                             "PetRing", "PoolRing", "GunKillShotHealByDamage"}) {
        // Made a std::string so that the text is compared, not the two pointers.
        const bool dealer = std::string(name) == "EventBlockCardGetting";
        top->Call(fn<"variable_struct_set">, artifacts, name,
                  top->Struct({{v<"Artifact">, top->Method(dealer ? script<"EventTestDealer"> : script<"EventTestItem">, Obj())},
                               {v<"Name">, name}, {v<"Sprite">, 0}, {v<"Index">, 0}, {v<"Id">, id++}, {v<"Curse">, false},
                               {v<"Available">, 3}, {v<"Class">, noone}}));
    }
    const Value all = New(script<"List">);
    for (const char* name : {"EventBandits", "EventCardBack", "PetRing"}) all.Call(v<"Add">, top->Call(fn<"variable_struct_get">, artifacts, name));
    artifacts[v<"All">] = all;
    Value pool = Pool();
    pool[v<"Artifacts">] = New(script<"List">);
    Value(pool[v<"Artifacts">]).Call(v<"Add">, top->Call(fn<"variable_struct_get">, artifacts, "PoolRing"));
    pool[v<"CardsCommon">] = New(script<"List">);
    Value(pool[v<"CardsCommon">]).Call(v<"Add">, Entry(script<"CardTestTwin">, "Common"));
    // Both pool methods are bound to the pool itself, because they reach its lists through self.
    pool[v<"GetCommonCard">] = top->Method(second_event_world::m::EventTestPool::Common, pool.Object());
    pool[v<"RemoveCard">] = top->Method(second_event_world::m::EventTestPool::Remove, pool.Object());

    const Value quests = top->Struct({});
    for (const char* name : {"Casino", "DamagePotionUpgrade"}) {
        // The struct is made before its Set method so that the method can be bound to it and find
        // Name there.
        const Value quest = top->Struct({{v<"Name">, name}});
        quest[v<"Set">] = top->Method(second_event_world::m::EventTestQuest::Set, quest.Object());
        top->Call(fn<"variable_struct_set">, quests, name, quest);
    }
    Meta()[v<"Quests">] = quests;

    Obj global(GlobalStruct_Get());
    global[v<"EnemySheep">] = top->Method(script<"EventTestSheep">, Obj());
    global[v<"EnemyBandit">] = top->Method(script<"EventTestBandit">, Obj());
    global[v<"EnemyBum">] = top->Method(script<"EventTestBum">, Obj());
    global[v<"EnemyGobbo">] = top->Method(script<"EventTestGobbo">, Obj());
    global[v<"EnemyGobbo2">] = top->Method(script<"EventTestGobbo2">, Obj());
    global[v<"EnemyGobboHealer">] = top->Method(script<"EventTestGobboHealer">, Obj());
    global[v<"EnemyCone">] = top->Method(script<"EventTestCone">, Obj());
    global[v<"EnemyConeBuff">] = top->Method(script<"EventTestConeBuff">, Obj());
    global[v<"EnemyConeGansta">] = top->Method(script<"EventTestConeGansta">, Obj());
    // The level constructors bound under their global names by the game's own start-up step.
    RValue bound;
    bound.InitUndefined();
    // Takes no arguments, and the global struct serves as both self and other, so the names it
    // binds land among the globals.
    level::zvs_GlobalScript_LevelStock(global.ptr, global.ptr, bound, 0, nullptr);
    const Value machine = objects::oControl[v<"State">];
    // From here on a requested state change is noted by name and goes no further.
    machine[v<"Change">] = top->Method(second_event_world::m::EventTestMachine::Change, machine.Object());
    Floors({1, 0, 2}, 0, {0, 2});
    // Comes last so that a test starts without notes left by the set-up.
    ClearCalls();
}

void SecondEventWorld::Floors(std::initializer_list<int32_t> types, int32_t stage, std::initializer_list<int32_t> next) {
    Layout(types, stage);
    const Value level = Value(objects::LevelControl[v<"Level">]);
    Value layout = level[v<"StageTypes">];
    // The row of types and the list of records grow in the same loop, so index k means the same
    // place in both; NextFloor depends on that. For {0, 2} the row is [0,2] and the labels are
    // Next0 and Next1.
    Value row = top->Call(fn<"array_create">, 0);
    const Value records = New(script<"List">);
    int32_t i = 0;
    for (int32_t type : next) {
        row.Push(type);
        records.Call(v<"Add">, top->Struct({{v<"Type">, type}, {v<"Label">, ("Next" + std::to_string(i++)).c_str()}}));
    }
    // With no next types neither array gets a second element, so NextFloor, which reads index 1 of
    // both, must not be called after such a layout.
    if (next.size() > 0) layout.Push(row);
    // Stored back so that the level has the lengthened array even if the push worked on a separate
    // copy.
    level[v<"StageTypes">] = layout;
    Value floors = top->Call(fn<"array_create">, 0);
    floors.Push(level[v<"Events">]);
    if (next.size() > 0) floors.Push(records);
    level[v<"ArrayEvents">] = floors;
    Value chances = top->Call(fn<"array_create">, 0);
    for (int32_t weight = 1; weight <= 6; ++weight) chances.Push(weight);
    level[v<"CardChances">] = chances;
}

std::string SecondEventWorld::NextFloor() {
    const Value level = Value(objects::LevelControl[v<"Level">]);
    const Value row = Value(level[v<"StageTypes">])[1];
    const Value records = Value(level[v<"ArrayEvents">])[1];
    // Returned as text instead of asserted, so the caller's string comparison fails and shows the
    // reason.
    if (records.Call(v<"Length">).AsInt32() != row.Length()) return "row and records differ";
    std::string out;
    for (int32_t k = 0; k < row.Length(); ++k) {
        const Value record = records.Call(v<"Find">, k);
        // A record with a Neutral is shown by that neutral's text, any other by its label. The
        // floor SetUp lays out reads "0:Next0 2:Next1".
        const std::string what = top->Call(fn<"variable_struct_exists">, record, "Neutral").AsBool()
                                     ? Text(Value(record[v<"Neutral">])[v<"Text">])
                                     : Text(record[v<"Label">]);
        out += (out.empty() ? "" : " ") + Text(row[k]) + ":" + what;
    }
    return out;
}

std::string SecondEventWorld::NamesBut(const Value& list, const Value& hero) {
    std::string out;
    for (Value fighter : Value(list.Call(v<"GetArray">)).Elements()) {
        if (fighter == hero) continue;
        out += (out.empty() ? "" : ",") + Text(fighter[v<"Name">]);
    }
    return out;
}
std::string SecondEventWorld::Allies() { return NamesBut(Fight()[v<"Buddies">], Fight()[v<"Hero">]); }
// No fighter equals noone, so nobody is left out on this side.
std::string SecondEventWorld::Foes() { return NamesBut(Fight()[v<"Enemies">], Value(noone)); }

void SecondEventWorld::StartFight() { Value(Value(Fight()[v<"Hero">])[v<"Buffs">]).Call(v<"TriggerFightStart">); }

double SecondEventWorld::Updated(const VarName& stat) {
    // Runs a frame before reading, so buffs that act on update are counted; each call therefore
    // also moves the world on by one frame.
    Frames(1);
    return Stat(Fight()[v<"Hero">], stat);
}

}  // namespace game_test
