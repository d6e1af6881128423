// The gift events: DevConsole (the steal-skill card; a full heal with armour and gold; three
// draws; or five rerolls for some maximum hp) and PotionSeller (the bad-potion artifact, a potion
// the player has made available, or two draws) and FreeLoot (two draws or a card reroll more).
#include "game/event/late/late_kit.h"

namespace event {

using namespace zvs;
using namespace objects;

namespace gift_events_cpp {
constexpr int32_t kDevConsoleId = 94;
constexpr int32_t kPotionSellerId = 95;
constexpr int32_t kFreeLootId = 98;
constexpr int32_t kPages = 9;

Value Spell(const VarName& name) { return Value(kit::Hero()[v<"Spell">][name]); }
Value Stat(const VarName& name) { return Value(kit::Hero()[v<"Stat">][name]); }
}  // namespace gift_events_cpp

// --- DevConsole ---

ZVS_FUNCTION_OF(EventStock, ConsoleStealSkill) { kit::GiveCard(*this, "NeutralStealSkill"); }
// The heal is the maximum as it stands, whatever the hero has left.
ZVS_FUNCTION_OF(EventStock, ConsoleRestore) {
    using namespace gift_events_cpp;
    Spell(v<"Heal">).Call(v<"Play">, Stat(v<"MaxHp">).Call(v<"Get">));
    Spell(v<"ArmorUp">).Call(v<"Play">, 100);
    Spell(v<"Earn">).Call(v<"Play">, 25);
}
ZVS_FUNCTION_OF(EventStock, ConsoleRerolls) {
    using namespace gift_events_cpp;
    Stat(v<"CardReroll">).Call(v<"Add">, 5);
    Stat(v<"MaxHp">).Call(v<"Reduce">, Call(fn<"irandom_range">, 5, 15));
}

ZVS_FUNCTION_OF(EventStock, BuildDevConsole) {
    const Value pages = kit::Pages(*this, "DevConsole", gift_events_cpp::kPages);
    Value(pages[0]).Call(v<"SetId">, gift_events_cpp::kDevConsoleId);
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "DevConsole0_A1", pages[1]), kit::Answer(*this, "DevConsole0_A2", pages[2]),
               kit::Answer(*this, "DevConsole0_A3", pages[3]), kit::Answer(*this, "DevConsole0_A4", pages[4])});
    kit::Outcome(*this, pages[1], Method(m::EventStock::ConsoleStealSkill));
    kit::Outcome(*this, pages[2], Method(m::EventStock::ConsoleRestore));
    kit::Outcome(*this, pages[3], Method(m::EventStock::ThreeDraws));
    kit::Outcome(*this, pages[4], Method(m::EventStock::ConsoleRerolls));
    self[v<"DevConsole">] = pages;
}

// --- PotionSeller ---

ZVS_FUNCTION_OF(EventStock, SellerBadPotion) { kit::EquipArtifact(*this, "EventBadPotion"); }
// A potion the player has made available, the lag potion never; none when there is no such potion.
ZVS_FUNCTION_OF(EventStock, SellerPotion) {
    const Value potions = Meta[v<"Potions">];
    const Value all = potions[v<"All">];
    const Value lag = potions[v<"LagPotion">];
    Value candidates = Call(fn<"array_create">, 0);
    for (int32_t i = 0; i < all.Call(v<"Length">).AsInt32(); ++i) {
        const Value entry = all.Call(v<"Find">, i);
        if (Value(entry[v<"Available">]) != 1 || entry == lag) continue;
        candidates.Push(entry);
    }
    if (candidates.Length() == 0) return;
    const Value entry = candidates[Call(fn<"irandom">, candidates.Length() - 1).AsInt32()];
    Call(script<"CreatePotion">, entry).Call(v<"Equip">);
}

ZVS_FUNCTION_OF(EventStock, BuildPotionSeller) {
    const Value pages = kit::Pages(*this, "PotionSeller", gift_events_cpp::kPages);
    Value(pages[0]).Call(v<"SetId">, gift_events_cpp::kPotionSellerId);
    kit::Init(*this, pages[0], {kit::Answer(*this, "PotionSeller0_A1", pages[1])});
    kit::Init(*this, pages[1], {kit::Answer(*this, "PotionSeller1_A1", pages[2])});
    kit::Init(*this, pages[2],
              {kit::Answer(*this, "PotionSeller2_A1", pages[3]), kit::Answer(*this, "PotionSeller2_A2", pages[4]),
               kit::Answer(*this, "PotionSeller2_A3", pages[5])});
    kit::Outcome(*this, pages[3], Method(m::EventStock::SellerBadPotion));
    kit::Outcome(*this, pages[4], Method(m::EventStock::SellerPotion));
    kit::Outcome(*this, pages[5], Method(m::EventStock::TwoDraws));
    self[v<"PotionSeller">] = pages;
}

// --- FreeLoot ---

ZVS_FUNCTION_OF(EventStock, LootReroll) { gift_events_cpp::Stat(v<"CardReroll">).Call(v<"Add">, 1); }

ZVS_FUNCTION_OF(EventStock, BuildFreeLoot) {
    const Value pages = kit::Pages(*this, "FreeLoot", gift_events_cpp::kPages);
    Value(pages[0]).Call(v<"SetId">, gift_events_cpp::kFreeLootId);
    kit::Init(*this, pages[0], {kit::Answer(*this, "FreeLoot0_A1", pages[1]), kit::Answer(*this, "FreeLoot0_A2", pages[2])});
    kit::Outcome(*this, pages[1], Method(m::EventStock::TwoDraws));
    kit::Outcome(*this, pages[2], Method(m::EventStock::LootReroll));
    self[v<"FreeLoot">] = pages;
}

}  // namespace event
