/*
 * Replaces the meta object's level, card and artifact catalogues and the global StaffControl with
 * small hand-made structs. Card, PoolArtifacts and Added read those structs back, so they depend
 * on SetUp having run. EventId instead searches the builder's own event table.
 */
#include "tests/game/level/meat_pit/meat_pit_world.h"

#include <initializer_list>

namespace pool {
ZVS_DECLARE_METHOD(StructStaffControl, AddArtifact);
}  // namespace pool

namespace game_test {

using namespace zvs;

void MeatPitWorld::SetUp() {
    PoolLevel::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so without this check the
    // setup would carry on.
    if (HasFatalFailure()) return;
    Choose("MeatPit");
    Completed(true);
    MetaObject()[v<"Levels">] = top->Struct({{v<"MeatPit">, entry.Get()}});
    Hero(13);

    const Value all = New(script<"List">);
    Value cards = top->Struct({{v<"All">, all}});
    for (const char* name : {"NeutralPure", "SummonDynamite"}) {
        const Value card = top->Struct({{v<"Name">, name}});
        // One struct goes both into the All list and under its own name.
        all.Call(v<"Add">, card);
        top->Call(fn<"variable_struct_set">, cards, name, card);
    }
    MetaObject()[v<"Cards">] = cards;

    Value artifacts = top->Struct({});
    for (const char* name : {"AttackForArmor", "AttackAttackUpAll", "HpUp", "GetDamageGiveDodge", "CardForKill", "PlayCardSummonSquirrel",
                             "PlayCardSummonStunBomb", "PoisonUp", "PetguyPetDodge", "EventCurseCactus", "FightStartBlockForExhaust",
                             "ChanceReborn"})
        top->Call(fn<"variable_struct_set">, artifacts, name, top->Struct({{v<"Name">, name}}));
    MetaObject()[v<"Artifacts">] = artifacts;

    // The run pool's artifact list, taking artifacts as the pool itself does.
    Value runPool = top->Struct({{v<"Artifacts">, New(script<"List">)}});
    // Binding to runPool makes it the method's self, so the call works on this struct's Artifacts
    // list.
    runPool[v<"AddArtifact">] = top->Method(pool::m::StructStaffControl::AddArtifact, runPool.Object());
    Obj{GlobalStruct_Get()}[v<"StaffControl">] = runPool;
}

Value MeatPitWorld::PoolArtifacts() { return Obj{GlobalStruct_Get()}[v<"StaffControl">][v<"Artifacts">]; }

std::string MeatPitWorld::Added() {
    std::string added;
    for (Value artifact : Value(PoolArtifacts().Call(v<"GetArray">)).Elements()) added += Text(artifact[v<"Name">]) + ";";
    // Emptying the list makes the next call report only later additions: "HpUp;" then "PoisonUp;",
    // not "HpUp;PoisonUp;".
    PoolArtifacts().Call(v<"Clear">);
    return added;
}

Value MeatPitWorld::Card(const char* member) { return top->Call(fn<"variable_struct_get">, MetaObject()[v<"Cards">], member); }

int32_t MeatPitWorld::EventId(const Value& page) {
    const Value pages = Builder()[v<"EventFactory">][v<"AllArray">];
    // The id is the array index, and the first match wins; a page that is no struct matches
    // nothing.
    for (int32_t id = 0; id < pages.Length(); ++id)
        if (page.IsStruct() && Value(pages[id]) == page) return id;
    return -1;
}

}  // namespace game_test
