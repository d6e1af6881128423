// The sword events: Excalibur (the sword pulled by the heroes it answers to, bought by anyone, or
// a consolation artifact) and ExcaliburPartTwo, which the sword waits for on the next floor and
// which raises it to the top rarity for hit points or gold.
#include <algorithm>

#include "game/event/first/event_kit.h"

namespace event {

using namespace zvs;
using namespace objects;

namespace sword_events_cpp {
constexpr int32_t kExcaliburId = 90;
constexpr int32_t kPages = 9;
constexpr double kPrice = 100;
constexpr int32_t kPulledRarity = 2;
constexpr int32_t kRaisedRarity = 5;
constexpr double kMostBlood = 20;

// The sword answers to the first, fourth and sixth heroes of the hero catalogue.
bool Worthy() {
    const int32_t hero = Value(Meta[v<"HeroChosen">]).AsInt32();
    return hero == 0 || hero == 3 || hero == 5;
}
void Sword(ScriptFrame& f, int32_t rarity) {
    f.Call(script<"CreateGear">, kit::EntryOf(f, v<"Gears">, "WeaponExcalibur"), rarity).Call(v<"Equip">);
}
Value Gold(ScriptFrame& f) { return Value(f.Global()[v<"Gold">]); }
void Pay(ScriptFrame& f) { f.Global()[v<"Gold">] -= kPrice; }

// ExcaliburPartTwo waits on the next floor: every Excalibur stage already there becomes it, or
// it joins the floor at a random place, neither first nor last. On a floor with no next one it
// comes right after this stage.
void Schedule(ScriptFrame& f) {
    const Value page = Value(Value(LevelControl[v<"EventFactory">])[v<"ExcaliburPartTwo">])[0];
    const Value level = f.Global()[v<"ThisLevel">];
    const int32_t next = Value(level[v<"Floor">]).AsInt32() + 1;
    Value layout = level[v<"StageTypes">];
    if (next >= layout.Length()) {
        kit::InsertStage(f, 1, kit::kNeutral, page);
        return;
    }
    const Value records = Value(level[v<"ArrayEvents">])[next];
    bool matched = false;
    for (int32_t i = 0; i < records.Call(v<"Length">).AsInt32(); ++i) {
        const Value record = records.Call(v<"Find">, i);
        if (Value(record[v<"Type">]) != kit::kNeutral) continue;
        if (Value(Value(record[v<"Neutral">])[v<"Id">]) != kExcaliburId) continue;
        record[v<"Neutral">] = page;
        matched = true;
    }
    if (matched) return;
    const int32_t length = records.Call(v<"Length">).AsInt32();
    // A floor of fewer than two stages has no place between its ends: the stage goes last.
    const int32_t at = length < 2 ? length : f.Call(fn<"irandom_range">, 1, length - 1).AsInt32();
    Value row = layout[next];
    f.Call(fn<"array_insert">, row, at, kit::kNeutral);
    layout[next] = row;
    level[v<"StageTypes">] = layout;
    const Value record = f.Struct({});
    record[v<"Neutral">] = page;
    record[v<"Type">] = kit::Int64(kit::kNeutral);
    records.Call(v<"Insert">, at, record);
}
}  // namespace sword_events_cpp

// --- Excalibur ---

ZVS_FUNCTION_OF(EventStock, ExcaliburPull) { return Value(Value(self[v<"Excalibur">])[sword_events_cpp::Worthy() ? 1 : 2]); }
ZVS_FUNCTION_OF(EventStock, ExcaliburAffordable) { return Value(sword_events_cpp::Gold(*this) >= sword_events_cpp::kPrice); }
ZVS_FUNCTION_OF(EventStock, ExcaliburTaken) {
    sword_events_cpp::Sword(*this, sword_events_cpp::kPulledRarity);
    sword_events_cpp::Schedule(*this);
}
ZVS_FUNCTION_OF(EventStock, ExcaliburBought) {
    sword_events_cpp::Pay(*this);
    sword_events_cpp::Sword(*this, sword_events_cpp::kPulledRarity);
    sword_events_cpp::Schedule(*this);
}
ZVS_FUNCTION_OF(EventStock, ExcaliburConsolation) { kit::EquipArtifact(*this, "EventAttackUpSpdDown"); }

ZVS_FUNCTION_OF(EventStock, BuildExcalibur) {
    const Value pages = kit::Pages(*this, "Excalibur", sword_events_cpp::kPages);
    Value(pages[0]).Call(v<"SetId">, sword_events_cpp::kExcaliburId);
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "Excalibur0_A1", "Function"), kit::Answer(*this, "Excalibur0_A2", pages[3]),
               kit::Answer(*this, "Excalibur0_A3", pages[4], Value(), Method(m::EventStock::ExcaliburAffordable))});
    Value(Value(pages[0])[v<"Answers">])[0][v<"GotoFunc">] = Method(m::EventStock::ExcaliburPull);
    kit::Outcome(*this, pages[1], Method(m::EventStock::ExcaliburTaken));
    kit::Outcome(*this, pages[2], Value(noone));
    kit::Outcome(*this, pages[3], Method(m::EventStock::ExcaliburConsolation));
    kit::Outcome(*this, pages[4], Method(m::EventStock::ExcaliburBought));
    self[v<"Excalibur">] = pages;
}

// --- ExcaliburPartTwo ---

ZVS_FUNCTION_OF(EventStock, ExcaliburRaise) {
    return Value(Value(self[v<"ExcaliburPartTwo">])[sword_events_cpp::Worthy() ? 3 : 4]);
}
// The blood price leaves the hero at least one hit point before his own defences count.
ZVS_FUNCTION_OF(EventStock, ExcaliburRaisedForBlood) {
    sword_events_cpp::Sword(*this, sword_events_cpp::kRaisedRarity);
    const Value hero = kit::Hero();
    const double hp = Value(hero[v<"Stat">][v<"Hp">].Call(v<"Get">)).AsReal();
    hero.Call(v<"GetDamage">, std::min(hp - 1, sword_events_cpp::kMostBlood));
}
ZVS_FUNCTION_OF(EventStock, ExcaliburRaisedForGold) {
    sword_events_cpp::Pay(*this);
    sword_events_cpp::Sword(*this, sword_events_cpp::kRaisedRarity);
}

ZVS_FUNCTION_OF(EventStock, BuildExcaliburPartTwo) {
    const Value pages = kit::Pages(*this, "ExcaliburPartTwo", sword_events_cpp::kPages);
    kit::Init(*this, pages[0], {kit::Answer(*this, "ExcaliburPartTwo0_A1", pages[1])});
    kit::Init(*this, pages[1],
              {kit::Answer(*this, "ExcaliburPartTwo1_A1", pages[2]),
               kit::Answer(*this, "ExcaliburPartTwo1_A2", pages[5], Value(), Method(m::EventStock::ExcaliburAffordable)),
               kit::Answer(*this, "ExcaliburPartTwo1_A3", "End")});
    kit::Init(*this, pages[2], {kit::Answer(*this, "ExcaliburPartTwo2_A1", "Function"), kit::Answer(*this, "ExcaliburPartTwo2_A2", pages[2])});
    Value(Value(pages[2])[v<"Answers">])[0][v<"GotoFunc">] = Method(m::EventStock::ExcaliburRaise);
    kit::Outcome(*this, pages[3], Method(m::EventStock::ExcaliburRaisedForBlood));
    kit::Outcome(*this, pages[4], Value(noone));
    kit::Outcome(*this, pages[5], Method(m::EventStock::ExcaliburRaisedForGold));
    self[v<"ExcaliburPartTwo">] = pages;
}

}  // namespace event
