// The claw machine: three draws; a fight with the machine itself followed by its prize,
// ClawMachineWin (the bullet pet's artifact and a level-up of every pet by the floor); or tries
// at 20 gold each for a random pet.
#include "game/event/late/late_kit.h"

namespace event {

using namespace zvs;
using namespace objects;

namespace claw_events_cpp {
constexpr int32_t kClawMachineId = 99;
constexpr int32_t kPages = 9;
constexpr double kTry = 20;
// By floor, from the first: the machine's hit points and attack time, the prize's level-up.
constexpr double kMachineHp[] = {50, 150, 500, 2000, 2000, 2000};
constexpr double kMachineAttackTime[] = {1, 0.75, 0.5, 0.25, 0.1, 0.1};
constexpr double kPetLevels[] = {0, 10, 25, 50, 50, 50};
constexpr int32_t kFloors = 6;

// The floor's entry of a table; past the last floor the last entry holds.
double ByFloor(ScriptFrame& f, const double (&table)[kFloors]) {
    const int32_t floor = Value(f.Global()[v<"ThisLevel">][v<"Floor">]).AsInt32();
    return table[floor < 0 ? 0 : floor >= kFloors ? kFloors - 1 : floor];
}
}  // namespace claw_events_cpp

ZVS_FUNCTION_OF(EventStock, ClawAffordable) { return Value(kit::Gold(*this) >= claw_events_cpp::kTry); }
ZVS_FUNCTION_OF(EventStock, ClawPay) { kit::AddGold(*this, -claw_events_cpp::kTry); }
ZVS_FUNCTION_OF(EventStock, ClawTry) { return Value(Value(self[v<"ClawMachine">])[Call(fn<"irandom_range">, 3, 4).AsInt32()]); }
ZVS_FUNCTION_OF(EventStock, ClawFight) {
    using namespace claw_events_cpp;
    const int32_t floor = Value(Global()[v<"ThisLevel">][v<"Floor">]).AsInt32();
    const Value stats = Struct({{v<"hp">, ByFloor(*this, kMachineHp)},
                                {v<"at_time">, ByFloor(*this, kMachineAttackTime)},
                                {v<"attack">, 1},
                                {v<"chance">, 0.2},
                                {v<"lvl">, floor + 1}});
    kit::InsertStage(*this, 1, kit::kFight, kit::Enemies(*this, {kit::Fighter(*this, v<"EnemyClawMachine">, stats)}));
    kit::InsertStage(*this, 2, kit::kNeutral, Value(Value(self[v<"ClawMachineWin">])[0]));
}
ZVS_FUNCTION_OF(EventStock, ClawPet) { Call(m::EventStock::RandomPet); }
ZVS_FUNCTION_OF(EventStock, ClawPrize) {
    kit::EquipArtifact(*this, "GivePetBullet");
    const double levels = claw_events_cpp::ByFloor(*this, claw_events_cpp::kPetLevels);
    for (Value pet : Value(Value(Fight[v<"Pets">]).Call(v<"GetArray">)).Elements()) Value(pet[v<"Spell">][v<"LvlUp">]).Call(v<"Play">, levels);
}

namespace claw_events_cpp {
Value TryAnswer(ScriptFrame& f) {
    const Value answer = kit::Answer(f, "ClawMachine0_A3", "Function", f.Method(m::EventStock::ClawPay), f.Method(m::EventStock::ClawAffordable));
    answer[v<"GotoFunc">] = f.Method(m::EventStock::ClawTry);
    return answer;
}
}  // namespace claw_events_cpp

ZVS_FUNCTION_OF(EventStock, BuildClawMachine) {
    const Value pages = kit::Pages(*this, "ClawMachine", claw_events_cpp::kPages);
    Value(pages[0]).Call(v<"SetId">, claw_events_cpp::kClawMachineId);
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "ClawMachine0_A1", pages[1]), kit::Answer(*this, "ClawMachine0_A2", pages[2]), claw_events_cpp::TryAnswer(*this)});
    kit::Outcome(*this, pages[1], Method(m::EventStock::ThreeDraws));
    kit::Outcome(*this, pages[2], Method(m::EventStock::ClawFight));
    kit::Outcome(*this, pages[3], Method(m::EventStock::ClawPet));
    kit::Init(*this, pages[4], {claw_events_cpp::TryAnswer(*this), kit::KeepRunning(*this)});
    self[v<"ClawMachine">] = pages;
}
ZVS_FUNCTION_OF(EventStock, BuildClawMachineWin) {
    const Value pages = kit::Pages(*this, "ClawMachineWin", 1);
    kit::Outcome(*this, pages[0], Method(m::EventStock::ClawPrize));
    self[v<"ClawMachineWin">] = pages;
}

}  // namespace event
