/*
 * Extends the second group's world in SetUp(), then offers helpers that tests call to change or
 * read it. Everything is shared through the catalogue behind Meta(), the global struct and the
 * LevelControl instances, where the events under test look things up. The base SetUp() has to run
 * first, because the artifact and gear catalogues extended here, and the gear that is copied,
 * already exist by then. Potions() only switches entries that SetUp() made.
 */
#include "tests/game/event/late/late_world.h"

#include "game/objects.h"

namespace pet {
// Declared by hand, so the parameters must stay the same as in the definition or the link fails.
RValue& zvs_GlobalScript_StructPet(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace pet
namespace summon {
RValue& zvs_GlobalScript_SummonStock(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace summon

namespace level {
ZVS_DECLARE_METHOD(LevelControl, AddBattleToFloor);
ZVS_DECLARE_METHOD(LevelControl, AddEventToFloor);
ZVS_DECLARE_METHOD(LevelControl, AddEncounterToLevel);
}  // namespace level

namespace late_event_world {

using namespace zvs;

// Keeps the parameter struct it is given, so a test can read back the hp, at_time and attack an
// event chose.
ZVS_CONSTRUCTOR(EventTestMushroomGun) {
    self[v<"Name">] = "MushroomGun";
    self[v<"Params">] = Arg(0);
}

ZVS_CONSTRUCTOR(EventTestClawMachine) {
    self[v<"Name">] = "ClawMachine";
    self[v<"Params">] = Arg(0);
}

}  // namespace late_event_world

namespace game_test {

using namespace zvs;

void LateEventWorld::SetUp() {
    SecondEventWorld::SetUp();
    // A fatal assertion in the base SetUp() only returns from that function, so without this check
    // the code below would run on a half-built world.
    if (HasFatalFailure()) return;
    const Value artifacts = Meta()[v<"Artifacts">];
    // The nine entries take ids 40 to 48 in list order, so a name put in the middle shifts those
    // after it.
    int32_t id = 40;
    for (const char* name : {"EventAttackUpSpdDown", "EventMarkGetCrit", "EventBadPotion", "GivePetBullet",
                             "EventBlockCardGettingAttackPlayLeftCard", "AttackSpeedUntilGetDamage", "AttacksSplash",
                             "EventBlockForeverAddBlock", "EventCurseCactus"})
        top->Call(fn<"variable_struct_set">, artifacts, name,
                  top->Struct({{v<"Artifact">, top->Method(script<"EventTestItem">, Obj())}, {v<"Name">, name}, {v<"Sprite">, 0},
                               {v<"Index">, 0}, {v<"Id">, id++}, {v<"Curse">, false}, {v<"Available">, 3}, {v<"Class">, noone}}));
    Obj global(GlobalStruct_Get());
    RValue result;
    result.InitUndefined();
    pet::zvs_GlobalScript_StructPet(global.ptr, global.ptr, result, 0, nullptr);
    summon::zvs_GlobalScript_SummonStock(global.ptr, global.ptr, result, 0, nullptr);
    petCards = New(script<"MetaPetCardStock">);
    Meta()[v<"PetCards">] = petCards.Get();
    global[v<"EnemyMushroomGun">] = top->Method(script<"EventTestMushroomGun">, Obj());
    global[v<"EnemyClawMachine">] = top->Method(script<"EventTestClawMachine">, Obj());
    const Value potions = top->Struct({});
    const Value all = New(script<"List">);
    // Every potion starts unavailable; a test that wants one must call Potions().
    for (const auto& [name, level] : {std::pair{"Red", 2}, std::pair{"Blue", 1}, std::pair{"Lag", 1}}) {
        const Value entry = top->Struct({{v<"Artifact">, top->Method(script<"EventTestItem">, Obj())}, {v<"Description">, name},
                                         {v<"SelectedLvl">, level}, {v<"Sprite">, 0}, {v<"Available">, 0}});
        all.Call(v<"Add">, entry);
        top->Call(fn<"variable_struct_set">, potions, name, entry);
    }
    potions[v<"All">] = all;
    // The same entry is reachable as Lag, as LagPotion and through All, so switching its Available
    // once shows in all three.
    potions[v<"LagPotion">] = top->Call(fn<"variable_struct_get">, potions, "Lag");
    Meta()[v<"Potions">] = potions;
    const Value gears = Meta()[v<"Gears">];
    const Value showel = gears[v<"WeaponShowel">];
    // Borrows the constructor and rarity of WeaponShowel, which the base world must therefore
    // provide.
    const Value sword = top->Struct({{v<"Gear">, Value(showel[v<"Gear">])}, {v<"Name">, "WeaponExcalibur"},
                                     {v<"Rarity">, Value(showel[v<"Rarity">])}, {v<"Type">, 0}, {v<"TextType">, ""}, {v<"Sprite">, 0},
                                     {v<"Id">, 1}, {v<"Available">, 3}});
    gears[v<"WeaponExcalibur">] = sword;
}

// Sets all three potions on each call, so a call replaces the earlier choice and an empty list
// turns every one off. A name outside the three is ignored without an error.
void LateEventWorld::Potions(std::initializer_list<const char*> available) {
    const Value potions = Meta()[v<"Potions">];
    for (const char* name : {"Red", "Blue", "Lag"}) {
        bool on = false;
        // Compares the text; comparing the two pointers would test addresses instead.
        for (const char* a : available) on = on || std::string(a) == name;
        Value(top->Call(fn<"variable_struct_get">, potions, name))[v<"Available">] = on ? 1 : 0;
    }
}

// Moves the floor number and nothing else. No state end is raised, so a lent artifact stays until
// the test ends a state itself.
void LateEventWorld::OnFloor(int32_t floor) {
    Obj global(GlobalStruct_Get());
    const Value level = global[v<"ThisLevel">];
    level[v<"Floor">] = floor;
}

void LateEventWorld::RealStageInsertions() {
    for (Obj builder : top->With(Value(objects::LevelControl))) {
        // Each method is bound to the instance it is stored on, so it works on that builder's own
        // level.
        builder[v<"AddBattleToFloor">] = top->Method(level::m::LevelControl::AddBattleToFloor, builder);
        builder[v<"AddEventToFloor">] = top->Method(level::m::LevelControl::AddEventToFloor, builder);
        builder[v<"AddEncounterToLevel">] = top->Method(level::m::LevelControl::AddEncounterToLevel, builder);
    }
}

void LateEventWorld::Carry(const char* entry) {
    // Goes straight from catalogue entry to hero without any event, which gives tests an untouched
    // artifact to compare with an event's altered one.
    top->Call(script<"CreateArtifact">, top->Call(fn<"variable_struct_get">, Meta()[v<"Artifacts">], entry)).Call(v<"Equip">);
}

std::string LateEventWorld::Weapon() {
    const Value gear = Value(Fight()[v<"Hero">][v<"ListGear">]).Call(v<"Find">, 0);
    // The placeholder must be ruled out before the name and rarity are read as those of a real
    // weapon.
    if (gear.IsInstanceof(script<"StructGearTemplate">)) return "";
    return Text(gear[v<"Name">]) + " " + Text(gear[v<"Rarity">]);
}

}  // namespace game_test
