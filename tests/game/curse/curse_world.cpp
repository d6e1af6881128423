// The additions of curse_world.h to CardWorld.
#include "tests/game/curse/curse_world.h"

namespace game_test {

using namespace zvs;

namespace {
// SetUp hangs the state machine on this value and State reads it back from there. The enemy curse
// tests write the same 6 literally, so the two must change together.
constexpr int32_t kCurseRunControl = 6;
// The hero classes of the artifact catalogue's blocks, each its position.
constexpr const char* kCatalogueHeroes[] = {"KnightGuy",   "HungryGuy",   "BowGuy",     "VidezariViv", "GunGuy",
                                   "ExhaustGuy",  "MageGuy",     "SummonerGuy", "PetGuy",     "EngineerGuy",
                                   "NegativeGuy", "BombGuy",     "StanceGuy"};
}  // namespace

void CurseWorld::SetUp() {
    CardWorld::SetUp();
    // A fatal assertion in the parent's SetUp only ends that function, so without this check the
    // rest would run on a half-built fight.
    if (HasFatalFailure()) return;
    Value heroes = top->Struct({});
    int32_t k = 0;
    // The class is the name's place in the table, so reordering the table renumbers the heroes.
    // They go on the meta object before the catalogue is built, which takes its hero classes from
    // there.
    for (const char* name : kCatalogueHeroes) top->Call(fn<"variable_struct_set">, heroes, name, top->Struct({{v<"Class">, k++}}));
    Meta()[v<"Heroes">] = heroes;
    Meta()[v<"Levels">] = top->Struct({});
    artifacts = New(script<"MetaArtifactStock">);
    Meta()[v<"Artifacts">] = artifacts.Get();
    // One struct serves as both Fighting and Current, so comparing the current state with the
    // named one finds the same object.
    const Value fighting = top->Struct({{v<"Name">, "Fighting"}});
    Value control = kCurseRunControl;
    control[v<"State">] = top->Struct({{v<"ChangeLevel">, top->Struct({{v<"Name">, "ChangeLevel"}})},
                                       {v<"NextFloor">, top->Struct({{v<"Name">, "NextFloor"}})},
                                       {v<"Started">, top->Struct({{v<"Name">, "Started"}})},
                                       {v<"Fighting">, fighting},
                                       {v<"Current">, fighting}});
    level = top->Struct({{v<"Floor">, 0}, {v<"Stage">, 0}, {v<"ChangeHero">, false}});
    // The global and the fixture's level share one struct: a test that sets ChangeHero through
    // level changes the level being played.
    Obj{GlobalStruct_Get()}[v<"ThisLevel">] = level.Get();
    Cast();
    ClearCalls();
}

Value CurseWorld::EntryOf(const char* key) {
    return top->Call(fn<"variable_struct_get">, artifacts.Get(), (std::string("MetaCurse") + key).c_str());
}

// The level is written on the catalogue's own entry and stays there after the call, so a later
// reader of that entry sees it. Curses already made keep their own level, as a held ReduceDefense3
// does when a level 2 copy joins it.
Value CurseWorld::Make(const char* key, int32_t lvl) {
    Value entry = EntryOf(key);
    entry[v<"Lvl">] = lvl;
    return Call(script<"CreateArtifact">, entry);
}

// Takes the full constructor name, "CurseReduceDefense", where EntryOf takes "ReduceDefense". No
// entry is involved, so the hero is set by hand here, and a test that needs a name or a level sets
// it itself.
Value CurseWorld::Bare(const char* item) {
    Value curse = top->NewFrom(ScriptByName(item));
    curse[v<"Hero">] = hero.Get();
    return curse;
}

Value CurseWorld::State(const VarName& name) { return Value(Value(Value(kCurseRunControl)[v<"State">])[name]); }

// Only tells the listeners which state ended; Current is not moved, so a test that needs another
// current state sets it separately.
void CurseWorld::StateEnded(const VarName& state) {
    const Value ending = State(state);
    const Value listeners = Value(Fight()[v<"ListBuffStateEnd">]).Call(v<"GetArray">);
    for (Value buff : listeners.Elements()) buff.Call(v<"StateEnd">, ending);
}

void CurseWorld::PreFight() { Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerPreFightStart">); }
// Does not run the pre-fight event first; a test that needs both calls PreFight before it.
void CurseWorld::FightStart() { Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerFightStart">); }

std::string CurseWorld::Held() {
    std::string out;
    const Value held = Value(hero.Get()[v<"ListArtifacts">]).Call(v<"GetArray">);
    for (Value item : held.Elements()) {
        // The comma goes in only once something is written, so an empty list gives "". Items keep
        // their list order and copies are repeated, as in "ReduceDefense3,ReduceDefense3".
        out += (out.empty() ? "" : ",") + Text(item[v<"Name">]);
        if (item.IsInstanceof(script<"StructCurse">)) out += Text(item[v<"Lvl">]);
    }
    return out;
}

}  // namespace game_test
