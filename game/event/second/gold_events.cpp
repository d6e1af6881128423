// The events of gold: PowerupForGold (cards, a lasting attack or an artifact bought while the gold
// lasts, a free card, or a gamble between a hit and a windfall) and Casino (bets of a fifth of the
// gold at even odds or at a long shot, a level of richer card draws, or two cards).
#include "game/event/second/second_kit.h"

namespace event {

using namespace zvs;
using namespace objects;

namespace gold_events_cpp {
constexpr int32_t kPowerupForGoldId = 27;
constexpr int32_t kCasinoId = 29;
constexpr double kForever = 9999;
constexpr double kStake = 0.2;
constexpr int32_t kGearOffers = 8;
}  // namespace gold_events_cpp

// --- PowerupForGold ---

ZVS_FUNCTION_OF(EventStock, HasFiveGold) { return Value(kit::Gold(*this) >= 5); }
ZVS_FUNCTION_OF(EventStock, HasTenGold) { return Value(kit::Gold(*this) >= 10); }
ZVS_FUNCTION_OF(EventStock, HasFifteenGold) { return Value(kit::Gold(*this) >= 15); }
ZVS_FUNCTION_OF(EventStock, BuyFourCards) {
    kit::AddGold(*this, -5);
    kit::Draw(4);
}
ZVS_FUNCTION_OF(EventStock, BuyAttack) {
    kit::AddGold(*this, -10);
    Value(kit::Hero()[v<"Spell">][v<"AttackAdd">]).Call(v<"Play">, 3, gold_events_cpp::kForever, true);
}
ZVS_FUNCTION_OF(EventStock, BuyArtifact) {
    kit::AddGold(*this, -15);
    kit::EquipFromPool(*this);
}
ZVS_FUNCTION_OF(EventStock, PowerupGamble) {
    const Value pages = self[v<"PowerupForGold">];
    return Call(fn<"choose">, Value(pages[1]), Value(pages[2]));
}
ZVS_FUNCTION_OF(EventStock, PowerupHit) { kit::Hero().Call(v<"GetDamage">, 10); }
// The windfall also fills every open card reward with gear offers.
ZVS_FUNCTION_OF(EventStock, PowerupWindfall) {
    kit::AddGold(*this, 100);
    kit::Draw(3);
    for (Obj giver : With(oCardGiver))
        for (int32_t i = 0; i < gold_events_cpp::kGearOffers; ++i) Value(giver).Call(v<"AddGear">);
}

ZVS_FUNCTION_OF(EventStock, BuildPowerupForGold) {
    const Value pages = kit::Pages(*this, "PowerupForGold", 3);
    Value(pages[0]).Call(v<"SetId">, gold_events_cpp::kPowerupForGoldId);
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "PowerupForGold0_A1", "End", Method(m::EventStock::BuyFourCards), Method(m::EventStock::HasFiveGold)),
               kit::Answer(*this, "PowerupForGold0_A2", "End", Method(m::EventStock::BuyAttack), Method(m::EventStock::HasTenGold)),
               kit::Answer(*this, "PowerupForGold0_A3", "End", Method(m::EventStock::BuyArtifact), Method(m::EventStock::HasFifteenGold)),
               kit::Answer(*this, "PowerupForGold0_A4", "Function"),
               kit::Answer(*this, "PowerupForGold0_A5", "End", Method(m::EventStock::OneDraw))});
    Value(Value(pages[0])[v<"Answers">])[3][v<"GotoFunc">] = Method(m::EventStock::PowerupGamble);
    kit::At(pages, 0)[v<"ShowGold">] = true;
    kit::Outcome(*this, pages[1], Method(m::EventStock::PowerupHit));
    kit::Outcome(*this, pages[2], Method(m::EventStock::PowerupWindfall));
    kit::At(pages, 2)[v<"ShowGold">] = true;
    self[v<"PowerupForGold">] = pages;
}

// --- Casino ---

namespace gold_events_cpp {
// A bet of a fifth of the gold held: a win pays the stake (rounded up) times the odds, a loss
// costs it (rounded down); the page of the outcome.
Value Bet(ScriptFrame& f, double chance, double odds, bool longShot) {
    const Value pages = f.self[v<"Casino">];
    const double gold = kit::Gold(f).AsReal();
    if (f.Call(script<"check_chance">, chance).AsBool()) {
        kit::AddGold(f, f.Call(fn<"ceil">, gold * kStake).AsReal() * odds);
        if (longShot) Value(Meta[v<"Quests">][v<"Casino">]).Call(v<"Set">, 1);
        return pages[4];
    }
    kit::AddGold(f, -f.Call(fn<"floor">, gold * kStake).AsReal());
    return pages[5];
}
}  // namespace gold_events_cpp

ZVS_FUNCTION_OF(EventStock, CasinoEvenBet) { return gold_events_cpp::Bet(*this, 0.5, 2, false); }
ZVS_FUNCTION_OF(EventStock, CasinoLongShot) { return gold_events_cpp::Bet(*this, 1.0 / 35.0, 35, true); }
ZVS_FUNCTION_OF(EventStock, CasinoRarity) {
    Value chances = Call(fn<"array_create">, 0);
    for (double weight : {100, 100, 100, 100, 100, 10}) chances.Push(weight);
    kit::Level()[v<"CardChances">] = chances;
}

ZVS_FUNCTION_OF(EventStock, BuildCasino) {
    const Value pages = kit::Pages(*this, "Casino", 9);
    Value(pages[0]).Call(v<"SetId">, gold_events_cpp::kCasinoId);
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "Casino0_A1", pages[1]), kit::Answer(*this, "Casino0_A2", pages[2]),
               kit::Answer(*this, "Casino0_A3", pages[3])});
    kit::Init(*this, pages[1],
              {kit::Answer(*this, "Casino1_A1", "Function"), kit::Answer(*this, "Casino1_A2", "Function"),
               kit::Answer(*this, "Casino1_A3", "Function"), kit::Answer(*this, "Casino1_A4", pages[6]),
               kit::Answer(*this, "Casino1_A5", pages[0])});
    const Value bets = Value(pages[1])[v<"Answers">];
    kit::At(bets, 0)[v<"GotoFunc">] = Method(m::EventStock::CasinoEvenBet);
    kit::At(bets, 1)[v<"GotoFunc">] = Method(m::EventStock::CasinoEvenBet);
    kit::At(bets, 2)[v<"GotoFunc">] = Method(m::EventStock::CasinoLongShot);
    kit::Init(*this, pages[4], {kit::Answer(*this, "Casino4_A1", pages[1]), kit::Answer(*this, "Casino4_A2", "End")});
    kit::Init(*this, pages[5], {kit::Answer(*this, "Casino5_A1", pages[1]), kit::Answer(*this, "Casino5_A2", "End")});
    kit::Init(*this, pages[6], {kit::KeepRunning(*this)});
    for (int32_t page : {0, 1, 4, 5, 6}) kit::At(pages, page)[v<"ShowGold">] = true;
    kit::Outcome(*this, pages[2], Method(m::EventStock::CasinoRarity));
    kit::Outcome(*this, pages[3], Method(m::EventStock::TwoDraws));
    self[v<"Casino">] = pages;
}

}  // namespace event
