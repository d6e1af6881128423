#include "tests/game/level/meat_pit/meat_pit_world.h"

#include <initializer_list>

namespace meat_pit_world {

using namespace zvs;

ZVS_FUNCTION_OF(MeatPitTestPool, AddArtifact) { self[v<"Added">] = Value(self[v<"Added">]) + Value(Arg(0)[v<"Name">]) + ";"; }

}  // namespace meat_pit_world

namespace game_test {

using namespace zvs;

void MeatPitWorld::SetUp() {
    PoolLevel::SetUp();
    if (HasFatalFailure()) return;
    Choose("MeatPit");
    Completed(true);
    MetaObject()[v<"Levels">] = top->Struct({{v<"MeatPit">, entry.Get()}});
    Hero(13);

    const Value all = New(script<"List">);
    Value cards = top->Struct({{v<"All">, all}});
    for (const char* name : {"NeutralPure", "SummonDynamite"}) {
        const Value card = top->Struct({{v<"Name">, name}});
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

    Value pool = top->Struct({{v<"Added">, ""}});
    pool[v<"AddArtifact">] = top->Method(meat_pit_world::m::MeatPitTestPool::AddArtifact, pool.Object());
    Obj{GlobalStruct_Get()}[v<"StaffControl">] = pool;
}

std::string MeatPitWorld::Added() {
    const Value pool = Obj{GlobalStruct_Get()}[v<"StaffControl">];
    const std::string added = Text(pool[v<"Added">]);
    pool[v<"Added">] = "";
    return added;
}

Value MeatPitWorld::Card(const char* member) { return top->Call(fn<"variable_struct_get">, MetaObject()[v<"Cards">], member); }

int32_t MeatPitWorld::EventId(const Value& page) {
    const Value pages = Builder()[v<"EventFactory">][v<"AllArray">];
    for (int32_t id = 0; id < pages.Length(); ++id)
        if (page.IsStruct() && Value(pages[id]) == page) return id;
    return -1;
}

}  // namespace game_test
