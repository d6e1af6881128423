// The trials whose prize waits on how the next fight goes, each prize staged right after that
// fight when it ends with the goal kept: KungFuMaster (exactly one card played; or eight gears
// of raised rarity for the reward screen), BombBand (the fight over within two seconds; or five
// cards, the gear remade at its top rarity, or four heal bombs) and HelpYourself (no damage
// taken; or four cards).
#include "game/event/late/late_kit.h"

namespace event {

using namespace zvs;
using namespace objects;

namespace trial_events_cpp {
constexpr int32_t kKungFuMasterId = 102;
constexpr int32_t kBombBandId = 103;
constexpr int32_t kHelpYourselfId = 104;
constexpr int32_t kPages = 9;
constexpr int32_t kTrialIcons = 1093;
constexpr int32_t kTrialIcon = 3;
constexpr int32_t kGoalMet = 1056;
constexpr int32_t kGoalMetSound = 126;
constexpr int32_t kGears = 8;
constexpr double kBombTime = 2;
constexpr int32_t kBombs = 4;

// The prize page of the trial staged by the level builder right after the stage in progress (after
// a boss, at the front of the next floor; on the last floor just before its boss), with the flash
// of a goal met.
void Won(ScriptFrame& f, const VarName& prize) {
    LevelControl.Call(v<"AddEventToFloor">, 1, Value(Value(LevelControl[v<"EventFactory">][prize])[0]));
    f.New(script<"StructEffect">, Value(f.self[v<"Owner">]), kGoalMet, kGoalMetSound);
}
Value Icon(ScriptFrame& f, const Value& number) { return spell::kit::Icon(f.Call(fn<"array_create">, 0), kTrialIcon, number, kTrialIcons); }
// The trial's buff on the hero: its name and handlers.
void Trial(ScriptFrame& f, const char* name, std::initializer_list<std::pair<const VarName*, const ScriptName*>> handlers) {
    const Value buff = kit::NewBuff(f, 0, name);
    for (const auto& [handler, method] : handlers) kit::Handle(f, buff, *handler, *method);
    kit::Given(buff);
}
// A prize page: its start function grants the prize, its one answer goes on.
Value Prize(ScriptFrame& f, const char* name, const ScriptName& start) {
    const Value pages = kit::Pages(f, name, 1);
    kit::Outcome(f, pages[0], f.Method(start));
    return pages;
}
}  // namespace trial_events_cpp

// --- KungFuMaster ---

ZVS_FUNCTION_OF(OneCardTrial, Activate) {
    self[v<"CardPlyed">] = 0;
    self.Call(v<"SubFightEnd">);
    self.Call(v<"SubCardPlay">);
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(OneCardTrial, CardPlay) { self[v<"CardPlyed">] += 1; }
ZVS_FUNCTION_OF(OneCardTrial, FightEnd) {
    if (Value(self[v<"CardPlyed">]) == 1) trial_events_cpp::Won(*this, v<"KungFuMasterWin">);
    self.Call(v<"End">);
}
ZVS_FUNCTION_OF(OneCardTrial, GetDrawVar) { return trial_events_cpp::Icon(*this, noone); }
ZVS_FUNCTION_OF(EventStock, KungFuTrial) {
    using namespace m::OneCardTrial;
    trial_events_cpp::Trial(*this, "QuestCards",
                            {{&v<"Activate">, &Activate}, {&v<"CardPlay">, &CardPlay}, {&v<"FightEnd">, &FightEnd}, {&v<"GetDrawVar">, &GetDrawVar}});
}
// The raised chances hold for these eight draws only: the level's own array is put back after.
ZVS_FUNCTION_OF(EventStock, KungFuGears) {
    const Value level = Global()[v<"ThisLevel">];
    const Value kept = level[v<"GearChances">];
    const int32_t floor = Value(level[v<"Floor">]).AsInt32();
    const double bonus[3][4] = {{50, 100, 50, 0}, {0, 50, 100, 50}, {0, 0, 100, 100}};
    const double (&row)[4] = bonus[floor < 0 ? 0 : floor > 2 ? 2 : floor];
    Value raised = Call(fn<"array_create">, 0);
    for (int32_t i = 0; i < kept.Length(); ++i) raised.Push(i >= 1 && i <= 4 ? Value(kept[i]) + row[i - 1] : Value(kept[i]));
    level[v<"GearChances">] = raised;
    for (Obj giver : With(oCardGiver))
        for (int32_t i = 0; i < trial_events_cpp::kGears; ++i) Value(giver).Call(v<"AddGear">);
    level[v<"GearChances">] = kept;
}
ZVS_FUNCTION_OF(EventStock, KungFuPrize) { kit::EquipArtifact(*this, "AttackSpeedUntilGetDamage"); }

ZVS_FUNCTION_OF(EventStock, BuildKungFuMaster) {
    const Value pages = kit::Pages(*this, "KungFuMaster", trial_events_cpp::kPages);
    Value(pages[0]).Call(v<"SetId">, trial_events_cpp::kKungFuMasterId);
    kit::Init(*this, pages[0], {kit::Answer(*this, "KungFuMaster0_A1", pages[1]), kit::Answer(*this, "KungFuMaster0_A2", pages[3])});
    kit::Init(*this, pages[1], {kit::Answer(*this, "KungFuMaster1_A1", pages[2])});
    kit::Outcome(*this, pages[2], Method(m::EventStock::KungFuTrial));
    kit::Outcome(*this, pages[3], Method(m::EventStock::KungFuGears));
    self[v<"KungFuMaster">] = pages;
}
ZVS_FUNCTION_OF(EventStock, BuildKungFuMasterWin) {
    self[v<"KungFuMasterWin">] = trial_events_cpp::Prize(*this, "KungFuMasterWin", m::EventStock::KungFuPrize);
}

// --- BombBand ---

// The timer runs only in a fight; it running out loses the trial before the fight's end is heard.
ZVS_FUNCTION_OF(QuickTrial, Activate) {
    self.Call(v<"SubTime">, trial_events_cpp::kBombTime);
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(QuickTrial, TimeEnd) { self.Call(v<"End">); }
ZVS_FUNCTION_OF(QuickTrial, FightEnd) {
    trial_events_cpp::Won(*this, v<"BombBandWin">);
    self.Call(v<"End">);
}
ZVS_FUNCTION_OF(QuickTrial, GetDrawVar) { return trial_events_cpp::Icon(*this, self[v<"Time">]); }
ZVS_FUNCTION_OF(EventStock, BombTrial) {
    using namespace m::QuickTrial;
    trial_events_cpp::Trial(*this, "QuestTime",
                            {{&v<"Activate">, &Activate}, {&v<"TimeEnd">, &TimeEnd}, {&v<"FightEnd">, &FightEnd}, {&v<"GetDrawVar">, &GetDrawVar}});
}
ZVS_FUNCTION_OF(EventStock, BombFiveCards) { kit::Draw(5); }
// Every worn gear made anew at the last rarity its entry lists; empty slots stay empty.
ZVS_FUNCTION_OF(EventStock, BombTopGear) {
    const Value worn = Value(kit::Hero()[v<"ListGear">]).Call(v<"GetArray">);
    for (Value gear : worn.Elements()) {
        if (gear.IsInstanceof(script<"StructGearTemplate">)) continue;
        const Value entry = gear[v<"MetaGear">];
        const Value rarities = entry[v<"Rarity">];
        Call(script<"CreateGear">, entry, Value(rarities[rarities.Length() - 1])).Call(v<"Equip">);
    }
}
ZVS_FUNCTION_OF(EventStock, BombHealers) {
    for (int32_t i = 0; i < trial_events_cpp::kBombs; ++i) {
        const Value record = Struct({{v<"hp">, 20}, {v<"heal">, 20}, {v<"time">, Call(fn<"irandom_range">, 3, 7)}});
        Value(kit::Hero()[v<"Spell">][v<"Summon">]).Call(v<"Play">, kit::Fighter(*this, v<"EnemyHealBomb">, record));
    }
    Value(Meta[v<"Quests">][v<"BombGuy">]).Call(v<"Set">, 1);
}
ZVS_FUNCTION_OF(EventStock, BombPrize) { kit::EquipArtifact(*this, "AttacksSplash"); }

ZVS_FUNCTION_OF(EventStock, BuildBombBand) {
    const Value pages = kit::Pages(*this, "BombBand", trial_events_cpp::kPages);
    Value(pages[0]).Call(v<"SetId">, trial_events_cpp::kBombBandId);
    kit::Init(*this, pages[0], {kit::Answer(*this, "BombBand0_A1", pages[1]), kit::Answer(*this, "BombBand0_A2", pages[3])});
    kit::Init(*this, pages[1], {kit::Answer(*this, "BombBand1_A1", pages[2])});
    kit::Outcome(*this, pages[2], Method(m::EventStock::BombTrial));
    kit::Init(*this, pages[3],
              {kit::Answer(*this, "BombBand3_A1", "End", Method(m::EventStock::BombFiveCards)),
               kit::Answer(*this, "BombBand3_A2", "End", Method(m::EventStock::BombTopGear)),
               kit::Answer(*this, "BombBand3_A3", "End", Method(m::EventStock::BombHealers))});
    self[v<"BombBand">] = pages;
}
ZVS_FUNCTION_OF(EventStock, BuildBombBandWin) {
    self[v<"BombBandWin">] = trial_events_cpp::Prize(*this, "BombBandWin", m::EventStock::BombPrize);
}

// --- HelpYourself ---

// A hit that does damage loses the trial; a hit of nothing does not.
ZVS_FUNCTION_OF(UnhurtTrial, Activate) {
    self.Call(v<"SubFightEnd">);
    self.Call(v<"SubGetDamage">);
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(UnhurtTrial, GetDamage) {
    if (Value(self[v<"Owner">][v<"getDamage">]) > 0) self.Call(v<"End">);
}
ZVS_FUNCTION_OF(UnhurtTrial, FightEnd) {
    trial_events_cpp::Won(*this, v<"HelpYourselfWin">);
    self.Call(v<"End">);
}
ZVS_FUNCTION_OF(UnhurtTrial, GetDrawVar) { return trial_events_cpp::Icon(*this, noone); }
ZVS_FUNCTION_OF(EventStock, HelpTrial) {
    using namespace m::UnhurtTrial;
    trial_events_cpp::Trial(*this, "QuestHp",
                            {{&v<"Activate">, &Activate}, {&v<"GetDamage">, &GetDamage}, {&v<"FightEnd">, &FightEnd}, {&v<"GetDrawVar">, &GetDrawVar}});
}
ZVS_FUNCTION_OF(EventStock, HelpPrize) { kit::EquipArtifact(*this, "EventBlockForeverAddBlock"); }

ZVS_FUNCTION_OF(EventStock, BuildHelpYourself) {
    const Value pages = kit::Pages(*this, "HelpYourself", trial_events_cpp::kPages);
    Value(pages[0]).Call(v<"SetId">, trial_events_cpp::kHelpYourselfId);
    kit::Init(*this, pages[0], {kit::Answer(*this, "HelpYourself0_A1", pages[1]), kit::Answer(*this, "HelpYourself0_A2", pages[4])});
    kit::Init(*this, pages[1], {kit::Answer(*this, "HelpYourself1_A1", pages[2])});
    kit::Init(*this, pages[2], {kit::Answer(*this, "HelpYourself2_A1", pages[3]), kit::Answer(*this, "HelpYourself2_A2", pages[4])});
    kit::Outcome(*this, pages[3], Method(m::EventStock::HelpTrial));
    kit::Outcome(*this, pages[4], Method(m::EventStock::FourDraws));
    self[v<"HelpYourself">] = pages;
}
ZVS_FUNCTION_OF(EventStock, BuildHelpYourselfWin) {
    self[v<"HelpYourselfWin">] = trial_events_cpp::Prize(*this, "HelpYourselfWin", m::EventStock::HelpPrize);
}

}  // namespace event
