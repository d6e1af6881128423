// The small gift events: GenericEvent (a draw; faster attacks for six fights; a soda card; or
// the floor's fights with their enemies drawn at half size), FinalBoss (a card that kills
// anything, whichever way the player comes) and CurseDevConsole (the developer panel opened in
// the middle of the run, or eight more cards to take until the next fight starts).
#include "game/event/late/late_kit.h"

namespace event {

using namespace zvs;
using namespace objects;

// The card-take buff's handlers, shared with the deal events (deal_events.cpp).
ZVS_DECLARE_METHOD(CardTakeBuff, Activate);
ZVS_DECLARE_METHOD(CardTakeBuff, FightStart);
ZVS_DECLARE_METHOD(CardTakeBuff, RiseDrawVar);

namespace generic_events_cpp {
constexpr int32_t kGenericEventId = 117;
constexpr int32_t kCurseDevConsoleId = 119;
constexpr int32_t kFinalBossId = 120;
constexpr int32_t kPages = 9;
constexpr int32_t kSpeedFights = 6;
constexpr double kSpeedCoefficient = 0.1;
constexpr int32_t kSpeedIcon = 1;
constexpr double kHalf = 0.5;
constexpr int32_t kPanelState = 5;
constexpr double kConsoleCards = 8;
}  // namespace generic_events_cpp

// --- GenericEvent ---

// The bonus is a spell's buff of no time of its own, kept here and ended with the sixth fight.
ZVS_FUNCTION_OF(FightsSpeed, Activate) {
    self[v<"Turn">] = generic_events_cpp::kSpeedFights;
    self.Call(v<"SubFightEnd">);
    self.Call(v<"SubDraw">);
    self[v<"BuffUp">] = Value(self[v<"Owner">][v<"Spell">][v<"AttackSpeedUp">]).Call(v<"Play">, generic_events_cpp::kSpeedCoefficient, -1, false);
}
ZVS_FUNCTION_OF(FightsSpeed, FightEnd) {
    self[v<"Turn">] -= 1;
    if (Value(self[v<"Turn">]) > 0) return;
    Value(self[v<"BuffUp">]).Call(v<"End">);
    self.Call(v<"End">);
}
ZVS_FUNCTION_OF(FightsSpeed, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), generic_events_cpp::kSpeedIcon, self[v<"Turn">]);
}

ZVS_FUNCTION_OF(EventStock, GenericSpeed) {
    const Value buff = kit::NewBuff(*this, spell::kit::kBenefit, "SpdUp");
    kit::Handle(*this, buff, v<"Activate">, m::FightsSpeed::Activate);
    kit::Handle(*this, buff, v<"FightEnd">, m::FightsSpeed::FightEnd);
    kit::Handle(*this, buff, v<"GetDrawVar">, m::FightsSpeed::GetDrawVar);
    kit::Given(buff);
}
ZVS_FUNCTION_OF(EventStock, GenericPepsi) { kit::GiveCard(*this, "LittlePepsi"); }
// Every ordinary fight of the floor, those behind the hero too; the bosses keep their size.
ZVS_FUNCTION_OF(EventStock, GenericSmallFoes) {
    const Value encounters = Value(Global()[v<"ThisLevel">][v<"Events">]).Call(v<"GetArray">);
    for (Value encounter : encounters.Elements()) {
        if (Value(encounter[v<"Type">]) != kit::kFight) continue;
        for (Value enemy : Value(Value(encounter[v<"Enemies">]).Call(v<"GetArray">)).Elements())
            enemy[v<"Draw">][v<"Scale">] *= generic_events_cpp::kHalf;
    }
}

ZVS_FUNCTION_OF(EventStock, BuildGenericEvent) {
    const Value pages = kit::Pages(*this, "GenericEvent", generic_events_cpp::kPages);
    Value(pages[0]).Call(v<"SetId">, generic_events_cpp::kGenericEventId);
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "GenericEvent0_A1", pages[1]), kit::Answer(*this, "GenericEvent0_A2", pages[2]),
               kit::Answer(*this, "GenericEvent0_A3", pages[3]), kit::Answer(*this, "GenericEvent0_A4", pages[4])});
    kit::Outcome(*this, pages[1], Method(m::EventStock::OneDraw));
    kit::Outcome(*this, pages[2], Method(m::EventStock::GenericSpeed));
    kit::Outcome(*this, pages[3], Method(m::EventStock::GenericPepsi));
    kit::Outcome(*this, pages[4], Method(m::EventStock::GenericSmallFoes));
    self[v<"GenericEvent">] = pages;
}

// --- CurseDevConsole ---

// The panel takes input while the game is held in its state; what it does there is its own.
ZVS_FUNCTION_OF(EventStock, ConsolePanel) {
    Global()[v<"GameState">] = kit::Int64(generic_events_cpp::kPanelState);
    oDebug[v<"Event">] = true;
}
ZVS_FUNCTION_OF(CardTakeBuff, EightUpdate) { Value(self[v<"Owner">][v<"Stat">][v<"CardTake">])[v<"Extra">] += generic_events_cpp::kConsoleCards; }
ZVS_FUNCTION_OF(EventStock, ConsoleCardTake) {
    const Value buff = kit::NewBuff(*this, 0, "CardTakeInscrease");
    kit::Handle(*this, buff, v<"Activate">, m::CardTakeBuff::Activate);
    kit::Handle(*this, buff, v<"Update">, m::CardTakeBuff::EightUpdate);
    kit::Handle(*this, buff, v<"FightStart">, m::CardTakeBuff::FightStart);
    kit::Handle(*this, buff, v<"GetDrawVar">, m::CardTakeBuff::RiseDrawVar);
    kit::Given(buff);
}

ZVS_FUNCTION_OF(EventStock, BuildCurseDevConsole) {
    const Value pages = kit::Pages(*this, "CurseDevConsole", generic_events_cpp::kPages);
    Value(pages[0]).Call(v<"SetId">, generic_events_cpp::kCurseDevConsoleId);
    kit::Init(*this, pages[0], {kit::Answer(*this, "CurseDevConsole0_A1", pages[1]), kit::Answer(*this, "CurseDevConsole0_A2", pages[2])});
    kit::Outcome(*this, pages[1], Method(m::EventStock::ConsolePanel));
    kit::Outcome(*this, pages[2], Method(m::EventStock::ConsoleCardTake));
    self[v<"CurseDevConsole">] = pages;
}

// --- FinalBoss ---

ZVS_FUNCTION_OF(EventStock, FinalBossCard) { kit::GiveCard(*this, "KillAnybody"); }

ZVS_FUNCTION_OF(EventStock, BuildFinalBoss) {
    const Value pages = kit::Pages(*this, "FinalBoss", generic_events_cpp::kPages);
    Value(pages[0]).Call(v<"SetId">, generic_events_cpp::kFinalBossId);
    kit::Init(*this, pages[0], {kit::Answer(*this, "FinalBoss0_A1", pages[1]), kit::Answer(*this, "FinalBoss0_A2", pages[1])});
    kit::Outcome(*this, pages[1], Method(m::EventStock::FinalBossCard));
    self[v<"FinalBoss">] = pages;
}

}  // namespace event
