// The curse lootbox: whichever box is opened, a hundred fight frames later the screen glitches and
// three cards of other heroes land in the hand.
#include "game/event/curse/curse_kit.h"

namespace event {

using namespace zvs;
using namespace objects;

namespace lootbox_events_cpp {
constexpr int32_t kCurseLootboxId = 109;
constexpr int32_t kPages = 4;
constexpr int32_t kDelay = 100;
constexpr int32_t kGlitch = 5;
}  // namespace lootbox_events_cpp

// The count lives on the buff, so a fight that ends early carries it into the next one.
ZVS_FUNCTION_OF(LootboxCurse, Activate) {
    self.Call(v<"SubEventUpdate">);
    self[v<"CardDrawed">] = 0;
    oHand[v<"CardShow">] = "Yes";
}
ZVS_FUNCTION_OF(LootboxCurse, EventUpdate) {
    if (Value(self[v<"CardDrawed">]) < Value(lootbox_events_cpp::kDelay)) {
        self[v<"CardDrawed">] += 1;
        return;
    }
    oLightSystem.Call(v<"SetGlitch">, lootbox_events_cpp::kGlitch);
    const Value cards = kit::OtherHeroesCards(*this);
    const Value draw = Value(self[v<"Owner">][v<"Spell">][v<"Draw">]);
    for (int32_t i = 0; i < 3; ++i) draw.Call(v<"Play">, cards);
    self.Call(v<"End">);
}

ZVS_FUNCTION_OF(EventStock, LootboxDelayedCards) {
    const Value buff = kit::NewBuff(*this, 0);
    kit::Handle(*this, buff, v<"Activate">, m::LootboxCurse::Activate);
    kit::Handle(*this, buff, v<"EventUpdate">, m::LootboxCurse::EventUpdate);
    kit::Given(buff);
}

ZVS_FUNCTION_OF(EventStock, BuildCurseLootbox) {
    const Value pages = kit::Pages(*this, "CurseLootbox", lootbox_events_cpp::kPages);
    Value(pages[0]).Call(v<"SetId">, lootbox_events_cpp::kCurseLootboxId);
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "CurseLootbox0_A1", pages[1]), kit::Answer(*this, "CurseLootbox0_A2", pages[1]),
               kit::Answer(*this, "CurseLootbox0_A3", pages[1])});
    kit::Outcome(*this, pages[1], Method(m::EventStock::LootboxDelayedCards));
    self[v<"CurseLootbox">] = pages;
}

}  // namespace event
