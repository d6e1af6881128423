// The deal events: HowMuchDoYouWant (fewer cards to take until the next fight and a hex card, or
// more cards to take) and ProfitDeal (the first artifact traded for two of the pool, or three
// draws).
#include "game/event/second/second_kit.h"

namespace event {

using namespace zvs;
using namespace objects;

namespace deal_events_cpp {
constexpr int32_t kHowMuchDoYouWantId = 92;
constexpr int32_t kProfitDealId = 93;
constexpr int32_t kPages = 9;
constexpr int32_t kCutIcon = 21;
constexpr int32_t kRiseIcon = 20;

Value CardTake(Obj buff) { return Value(Value(buff)[v<"Owner">][v<"Stat">][v<"CardTake">]); }
}  // namespace deal_events_cpp

// --- HowMuchDoYouWant ---

// The card take moves until the next fight starts.
ZVS_FUNCTION_OF(CardTakeBuff, Activate) {
    self.Call(v<"SubFightStart">);
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(CardTakeBuff, FightStart) { self.Call(v<"End">); }
ZVS_FUNCTION_OF(CardTakeBuff, CutUpdate) { deal_events_cpp::CardTake(self)[v<"Extra">] -= 3.0; }
ZVS_FUNCTION_OF(CardTakeBuff, RiseUpdate) { deal_events_cpp::CardTake(self)[v<"Extra">] += 2.0; }
ZVS_FUNCTION_OF(CardTakeBuff, CutDrawVar) { return spell::kit::Icon(Call(fn<"array_create">, 0), deal_events_cpp::kCutIcon, noone); }
ZVS_FUNCTION_OF(CardTakeBuff, RiseDrawVar) { return spell::kit::Icon(Call(fn<"array_create">, 0), deal_events_cpp::kRiseIcon, noone); }

namespace deal_events_cpp {
void CardTakeFor(ScriptFrame& f, const char* name, const ScriptName& update, const ScriptName& icon) {
    const Value buff = kit::NewBuff(f, 0, name);
    kit::Handle(f, buff, v<"Activate">, m::CardTakeBuff::Activate);
    kit::Handle(f, buff, v<"Update">, update);
    kit::Handle(f, buff, v<"FightStart">, m::CardTakeBuff::FightStart);
    kit::Handle(f, buff, v<"GetDrawVar">, icon);
    kit::Given(buff);
}
}  // namespace deal_events_cpp

ZVS_FUNCTION_OF(EventStock, CardTakeCut) {
    deal_events_cpp::CardTakeFor(*this, "CardTakeReduce", m::CardTakeBuff::CutUpdate, m::CardTakeBuff::CutDrawVar);
    kit::GiveCard(*this, "NeutralHex");
}
ZVS_FUNCTION_OF(EventStock, CardTakeRise) {
    deal_events_cpp::CardTakeFor(*this, "CardTakeInscrease", m::CardTakeBuff::RiseUpdate, m::CardTakeBuff::RiseDrawVar);
}

ZVS_FUNCTION_OF(EventStock, BuildHowMuchDoYouWant) {
    const Value pages = kit::Pages(*this, "HowMuchDoYouWant", deal_events_cpp::kPages);
    Value(pages[0]).Call(v<"SetId">, deal_events_cpp::kHowMuchDoYouWantId);
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "HowMuchDoYouWant0_A1", pages[1]), kit::Answer(*this, "HowMuchDoYouWant0_A2", pages[2]),
               kit::Answer(*this, "HowMuchDoYouWant0_A3", pages[3])});
    kit::Outcome(*this, pages[1], Method(m::EventStock::CardTakeCut));
    kit::Outcome(*this, pages[2], Value(noone));
    kit::Outcome(*this, pages[3], Method(m::EventStock::CardTakeRise));
    self[v<"HowMuchDoYouWant">] = pages;
}

// --- ProfitDeal ---

// The first thing the hero carries goes, whatever its kind; two of the pool come, maybe the same.
// An empty pool gives nothing back.
ZVS_FUNCTION_OF(EventStock, ProfitTrade) {
    const Value carried = kit::Hero()[v<"ListArtifacts">];
    if (carried.Call(v<"Length">).AsInt32() > 0) carried.Call(v<"Find">, 0).Call(v<"TakeOff">);
    if (Value(kit::Pool()[v<"Artifacts">]).Call(v<"Length">).AsInt32() == 0) return;
    kit::EquipFromPool(*this);
    kit::EquipFromPool(*this);
}

ZVS_FUNCTION_OF(EventStock, BuildProfitDeal) {
    const Value pages = kit::Pages(*this, "ProfitDeal", deal_events_cpp::kPages);
    Value(pages[0]).Call(v<"SetId">, deal_events_cpp::kProfitDealId);
    kit::Init(*this, pages[0], {kit::Answer(*this, "ProfitDeal0_A1", pages[1]), kit::Answer(*this, "ProfitDeal0_A2", pages[2])});
    kit::Outcome(*this, pages[1], Method(m::EventStock::ProfitTrade));
    kit::Outcome(*this, pages[2], Method(m::EventStock::ThreeDraws));
    self[v<"ProfitDeal">] = pages;
}

}  // namespace event
