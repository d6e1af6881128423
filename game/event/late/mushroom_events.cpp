// The mushroom events: MushroomsEverywhere (four draws; an artifact of the pool lent until the
// next floor; or a lasting artifact and a fight against three mushroom gunners right after) and
// MushroomsEverywhereAgain (a lasting answer to every hit the hero takes: attack for the rest of
// the fight, a counter-attack at most every half second, or meteorites).
#include "game/event/late/late_kit.h"

namespace event {

using namespace zvs;
using namespace objects;

namespace mushroom_events_cpp {
constexpr int32_t kMushroomsEverywhereId = 91;
constexpr int32_t kPages = 9;
// The sheet of the events' buff icons.
constexpr int32_t kEventIcons = 67;
constexpr int32_t kGunners = 3;
constexpr int32_t kMushroomsEverywhereAgainId = 96;
constexpr int32_t kAgainIcon = 5;
constexpr double kUntilFightEnd = 9998;
constexpr double kCounterEvery = 0.5;

Value Spell(Obj buff, const VarName& name) { return Value(Value(buff)[v<"Owner">][v<"Spell">][name]); }
}  // namespace mushroom_events_cpp

// --- MushroomsEverywhere ---

// The lent artifact stays while the run is on the floor it was lent on.
ZVS_FUNCTION_OF(FloorLoan, Activate) {
    const Value art = Call(script<"CreateArtifact">, Value(kit::Pool()[v<"Artifacts">]).Call(v<"FindRandom">));
    self[v<"Art1">] = art;
    art.Call(v<"Equip">);
    self[v<"Floor">] = Global()[v<"ThisLevel">][v<"Floor">];
    self.Call(v<"SubStateEnd">);
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(FloorLoan, StateEnd) {
    if (Value(Global()[v<"ThisLevel">][v<"Floor">]) <= Value(self[v<"Floor">])) return;
    Value(self[v<"Art1">]).Call(v<"TakeOff">);
    self.Call(v<"End">);
}
ZVS_FUNCTION_OF(FloorLoan, GetDrawVar) { return spell::kit::Icon(Call(fn<"array_create">, 0), 1, noone, mushroom_events_cpp::kEventIcons); }
// An empty pool has nothing to lend: no buff is made.
ZVS_FUNCTION_OF(EventStock, MushroomLoan) {
    if (Value(kit::Pool()[v<"Artifacts">]).Call(v<"Length">).AsInt32() == 0) return;
    const Value buff = kit::NewBuff(*this, 1, "GiveArtefacts");
    kit::Handle(*this, buff, v<"Activate">, m::FloorLoan::Activate);
    kit::Handle(*this, buff, v<"StateEnd">, m::FloorLoan::StateEnd);
    kit::Handle(*this, buff, v<"GetDrawVar">, m::FloorLoan::GetDrawVar);
    kit::Given(buff);
}
// Each gunner draws its own hit points, then its attack time.
ZVS_FUNCTION_OF(EventStock, MushroomFight) {
    kit::EquipArtifact(*this, "EventMarkGetCrit");
    const Value enemies = New(script<"List">);
    for (int32_t i = 0; i < mushroom_events_cpp::kGunners; ++i) {
        const Value hp = Call(fn<"irandom_range">, 35, 45);
        const Value time = Call(fn<"random_range">, 1.5, 2.5);
        const Value record = Struct({{v<"hp">, hp}, {v<"at_time">, time}, {v<"attack">, 2}});
        enemies.Call(v<"Add">, kit::Fighter(*this, v<"EnemyMushroomGun">, record));
    }
    kit::FightNext(*this, enemies);
}

ZVS_FUNCTION_OF(EventStock, BuildMushroomsEverywhere) {
    const Value pages = kit::Pages(*this, "MushroomsEverywhere", mushroom_events_cpp::kPages);
    Value(pages[0]).Call(v<"SetId">, mushroom_events_cpp::kMushroomsEverywhereId);
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "MushroomsEverywhere0_A1", pages[1]), kit::Answer(*this, "MushroomsEverywhere0_A2", pages[2]),
               kit::Answer(*this, "MushroomsEverywhere0_A3", pages[3])});
    kit::Outcome(*this, pages[1], Method(m::EventStock::FourDraws));
    kit::Outcome(*this, pages[2], Method(m::EventStock::MushroomLoan));
    kit::Outcome(*this, pages[3], Method(m::EventStock::MushroomFight));
    self[v<"MushroomsEverywhere">] = pages;
}

// --- MushroomsEverywhereAgain ---

// None of the three ever ends: they stay for the rest of the run.
ZVS_FUNCTION_OF(HitAnswer, Activate) {
    self.Call(v<"SubGetDamage">);
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(HitAnswer, TimedActivate) {
    self.Call(v<"SubGetDamage">);
    self.Call(v<"SubTime">, mushroom_events_cpp::kCounterEvery);
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(HitAnswer, Nothing) {}
ZVS_FUNCTION_OF(HitAnswer, Axe) { mushroom_events_cpp::Spell(self, v<"AttackAdd">).Call(v<"Play">, 1, mushroom_events_cpp::kUntilFightEnd, true); }
// A hit while the timer still runs neither strikes back nor restarts it.
ZVS_FUNCTION_OF(HitAnswer, Counter) {
    if (Value(self[v<"Time">]) != 0) return;
    mushroom_events_cpp::Spell(self, v<"Attack">).Call(v<"Play">);
    self[v<"Time">] = self[v<"SetTime">];
}
ZVS_FUNCTION_OF(HitAnswer, Cast) { mushroom_events_cpp::Spell(self, v<"Meteorite">).Call(v<"Play">, 3); }
ZVS_FUNCTION_OF(HitAnswer, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), mushroom_events_cpp::kAgainIcon, noone, mushroom_events_cpp::kEventIcons);
}

namespace mushroom_events_cpp {
Value HitBuff(ScriptFrame& f, const char* name, const ScriptName& activate, const ScriptName& onHit) {
    const Value buff = kit::NewBuff(f, 1, name);
    kit::Handle(f, buff, v<"Activate">, activate);
    kit::Handle(f, buff, v<"GetDamage">, onHit);
    kit::Handle(f, buff, v<"GetDrawVar">, m::HitAnswer::GetDrawVar);
    return buff;
}
}  // namespace mushroom_events_cpp

ZVS_FUNCTION_OF(EventStock, MushroomAxe) {
    kit::Given(mushroom_events_cpp::HitBuff(*this, "MushroomAxe", m::HitAnswer::Activate, m::HitAnswer::Axe));
}
ZVS_FUNCTION_OF(EventStock, MushroomCounter) {
    const Value buff = mushroom_events_cpp::HitBuff(*this, "AttackWhenTakeDamage", m::HitAnswer::TimedActivate, m::HitAnswer::Counter);
    kit::Handle(*this, buff, v<"TimeEnd">, m::HitAnswer::Nothing);
    kit::Handle(*this, buff, v<"FightEnd">, m::HitAnswer::Nothing);
    kit::Given(buff);
}
ZVS_FUNCTION_OF(EventStock, MushroomCast) {
    kit::Given(mushroom_events_cpp::HitBuff(*this, "MushroomCast", m::HitAnswer::Activate, m::HitAnswer::Cast));
}

ZVS_FUNCTION_OF(EventStock, BuildMushroomsEverywhereAgain) {
    const Value pages = kit::Pages(*this, "MushroomsEverywhereAgain", mushroom_events_cpp::kPages);
    Value(pages[0]).Call(v<"SetId">, mushroom_events_cpp::kMushroomsEverywhereAgainId);
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "MushroomsEverywhereAgain0_A1", pages[1]), kit::Answer(*this, "MushroomsEverywhereAgain0_A2", pages[2]),
               kit::Answer(*this, "MushroomsEverywhereAgain0_A3", pages[3])});
    kit::Outcome(*this, pages[1], Method(m::EventStock::MushroomAxe));
    kit::Outcome(*this, pages[2], Method(m::EventStock::MushroomCounter));
    kit::Outcome(*this, pages[3], Method(m::EventStock::MushroomCast));
    self[v<"MushroomsEverywhereAgain">] = pages;
}

}  // namespace event
