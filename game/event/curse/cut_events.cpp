// The curse of the cut hit points: three bargains, each a buff that never ends: half the maximum
// hp for richer legendary odds this level, a tenth of it for faster attacks, or nine tenths of it
// and three draws.
#include "game/event/late/late_kit.h"

namespace event {

using namespace zvs;
using namespace objects;

namespace cut_events_cpp {
constexpr int32_t kCurseCutHpId = 108;
constexpr int32_t kPages = 9;
constexpr int32_t kLegendary = 5;
constexpr double kLegendaryWeight = 50;
constexpr int32_t kLegendaryIcon = 20;
constexpr int32_t kSpeedIcon = 1;
constexpr int32_t kCutIcon = 23;

Value Stat(Obj buff, const VarName& name) { return Value(Value(buff)[v<"Owner">][v<"Stat">][name]); }
}  // namespace cut_events_cpp

// The legendary weight is raised once, on the level itself; the hp is halved every update.
ZVS_FUNCTION_OF(CutCurse, LegendaryActivate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
    Value chances = Global()[v<"ThisLevel">][v<"CardChances">];
    chances[cut_events_cpp::kLegendary] = Value(chances[cut_events_cpp::kLegendary]) + cut_events_cpp::kLegendaryWeight;
    Global()[v<"ThisLevel">][v<"CardChances">] = chances;
}
ZVS_FUNCTION_OF(CutCurse, LegendaryUpdate) { cut_events_cpp::Stat(self, v<"MaxHp">)[v<"Percent">] *= 0.5; }
ZVS_FUNCTION_OF(CutCurse, LegendaryDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), cut_events_cpp::kLegendaryIcon, noone);
}
// The speed bonus is a tenth of what the hp keeps after its cut, as the hp's percentage stands
// when this buff's turn comes in the frame.
ZVS_FUNCTION_OF(CutCurse, SpeedActivate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
    self[v<"hp_reduced">] = 0;
}
ZVS_FUNCTION_OF(CutCurse, SpeedUpdate) {
    const Value maxHp = cut_events_cpp::Stat(self, v<"MaxHp">);
    self[v<"hp_reduced">] = Value(maxHp[v<"Percent">]) * 0.9 * 0.1;
    cut_events_cpp::Stat(self, v<"AttackTime">)[v<"PercentDown">] += self[v<"hp_reduced">];
    maxHp[v<"Percent">] *= 0.1;
}
ZVS_FUNCTION_OF(CutCurse, SpeedDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), cut_events_cpp::kSpeedIcon, Call(script<"get_percent">, self[v<"hp_reduced">]));
}
ZVS_FUNCTION_OF(CutCurse, CutActivate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
    const Value draw = Value(self)[v<"Owner">][v<"Spell">][v<"Draw">];
    for (int32_t i = 0; i < 3; ++i) draw.Call(v<"Play">);
}
ZVS_FUNCTION_OF(CutCurse, CutUpdate) { cut_events_cpp::Stat(self, v<"MaxHp">)[v<"Percent">] *= 0.9; }
ZVS_FUNCTION_OF(CutCurse, CutDrawVar) { return spell::kit::Icon(Call(fn<"array_create">, 0), cut_events_cpp::kCutIcon, noone); }

namespace cut_events_cpp {
void Curse(ScriptFrame& f, const char* name, const ScriptName& activate, const ScriptName& update, const ScriptName& icon) {
    const Value buff = kit::NewBuff(f, 1, name);
    kit::Handle(f, buff, v<"Activate">, activate);
    kit::Handle(f, buff, v<"Update">, update);
    kit::Handle(f, buff, v<"GetDrawVar">, icon);
    kit::Given(buff);
}
}  // namespace cut_events_cpp

ZVS_FUNCTION_OF(EventStock, CutForLegendaries) {
    using namespace m::CutCurse;
    cut_events_cpp::Curse(*this, "LegendaryChanceUp", LegendaryActivate, LegendaryUpdate, LegendaryDrawVar);
}
ZVS_FUNCTION_OF(EventStock, CutForSpeed) {
    using namespace m::CutCurse;
    cut_events_cpp::Curse(*this, "AttackSpeedUp", SpeedActivate, SpeedUpdate, SpeedDrawVar);
}
ZVS_FUNCTION_OF(EventStock, CutForCards) {
    using namespace m::CutCurse;
    cut_events_cpp::Curse(*this, "CutHp", CutActivate, CutUpdate, CutDrawVar);
}

ZVS_FUNCTION_OF(EventStock, BuildCurseCutHp) {
    const Value pages = kit::Pages(*this, "CurseCutHp", cut_events_cpp::kPages);
    Value(pages[0]).Call(v<"SetId">, cut_events_cpp::kCurseCutHpId);
    kit::Init(*this, pages[0], {kit::Answer(*this, "CurseCutHp0_A1", pages[1]), kit::Answer(*this, "CurseCutHp0_A2", pages[2])});
    kit::Init(*this, pages[1], {kit::Answer(*this, "CurseCutHp1_A1", pages[0])});
    kit::Init(*this, pages[2],
              {kit::Answer(*this, "CurseCutHp2_A1", pages[3]), kit::Answer(*this, "CurseCutHp2_A2", pages[4]),
               kit::Answer(*this, "CurseCutHp2_A3", pages[5])});
    kit::Outcome(*this, pages[3], Method(m::EventStock::CutForLegendaries));
    kit::Outcome(*this, pages[4], Method(m::EventStock::CutForSpeed));
    kit::Outcome(*this, pages[5], Method(m::EventStock::CutForCards));
    self[v<"CurseCutHp">] = pages;
}

}  // namespace event
