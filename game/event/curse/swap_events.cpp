// The clean breaks: ICantNoMore (three cards of other heroes, or every item the hero carries
// swapped for as many random artifacts of the pool) and ArtifactVendingMachine (all the gold
// for one to four pool artifacts by how much it was, or six draws).
#include <iterator>

#include "game/event/curse/curse_kit.h"

namespace event {

using namespace zvs;
using namespace objects;

namespace swap_events_cpp {
constexpr int32_t kICantNoMoreId = 114;
constexpr int32_t kVendingMachineId = 115;
constexpr int32_t kPages = 9;

struct Tier {
    double below;  // the gold the tier stays under; the last has no bound
    int32_t artifacts;
    const char* text;
};
constexpr Tier kTiers[] = {{100, 1, "ArtifactVendingMachine1_100"},
                           {500, 2, "ArtifactVendingMachine1_500"},
                           {1000, 3, "ArtifactVendingMachine1_1000"},
                           {0, 4, "ArtifactVendingMachine1_10000"}};

// One pool artifact made and put on; an empty pool has nothing to give.
void FromPool(ScriptFrame& f) {
    if (Value(kit::Pool()[v<"Artifacts">]).Call(v<"Length">).AsInt32() == 0) return;
    kit::EquipFromPool(f);
}
}  // namespace swap_events_cpp

// --- ICantNoMore ---

ZVS_FUNCTION_OF(EventStock, SwapOtherHeroesCards) {
    const Value cards = kit::OtherHeroesCards(*this);
    for (int32_t i = 0; i < 3; ++i) kit::DrawSpell().Call(v<"Play">, cards);
}
// Curses and potions are taken off with the artifacts; only artifacts come back.
ZVS_FUNCTION_OF(EventStock, SwapAllArtifacts) {
    const Value carried = kit::Hero()[v<"ListArtifacts">];
    const int32_t count = carried.Call(v<"Length">).AsInt32();
    for (Value item : Value(carried.Call(v<"GetArray">)).Elements()) item.Call(v<"TakeOff">);
    carried.Call(v<"Clear">);
    for (int32_t i = 0; i < count; ++i) swap_events_cpp::FromPool(*this);
}

ZVS_FUNCTION_OF(EventStock, BuildICantNoMore) {
    const Value pages = kit::Pages(*this, "ICantNoMore", swap_events_cpp::kPages);
    Value(pages[0]).Call(v<"SetId">, swap_events_cpp::kICantNoMoreId);
    kit::Init(*this, pages[0], {kit::Answer(*this, "ICantNoMore0_A1", pages[1])});
    kit::Init(*this, pages[1], {kit::Answer(*this, "ICantNoMore1_A1", pages[2]), kit::Answer(*this, "ICantNoMore1_A2", pages[3])});
    kit::Outcome(*this, pages[2], Method(m::EventStock::SwapOtherHeroesCards));
    kit::Outcome(*this, pages[3], Method(m::EventStock::SwapAllArtifacts));
    self[v<"ICantNoMore">] = pages;
}

// --- ArtifactVendingMachine ---

// The page's text is the tier's, set before the page is shown, so its own key never shows.
ZVS_FUNCTION_OF(EventStock, VendingForAllGold) {
    using namespace swap_events_cpp;
    const Value gold = kit::Gold(*this);
    const Tier* tier = std::end(kTiers) - 1;
    for (const Tier* t = kTiers; t != std::end(kTiers) - 1; ++t)
        if (gold < Value(t->below)) {
            tier = t;
            break;
        }
    for (int32_t i = 0; i < tier->artifacts; ++i) FromPool(*this);
    Value(Value(LevelControl[v<"EventFactory">][v<"ArtifactVendingMachine">])[1])[v<"Text">] = tier->text;
    Global()[v<"Gold">] = 0;
}
ZVS_FUNCTION_OF(EventStock, VendingSixDraws) { kit::Draw(6); }

ZVS_FUNCTION_OF(EventStock, BuildArtifactVendingMachine) {
    const Value pages = kit::Pages(*this, "ArtifactVendingMachine", swap_events_cpp::kPages);
    Value(pages[0]).Call(v<"SetId">, swap_events_cpp::kVendingMachineId);
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "ArtifactVendingMachine0_A1", pages[1]), kit::Answer(*this, "ArtifactVendingMachine0_A2", pages[2])});
    kit::Outcome(*this, pages[1], Method(m::EventStock::VendingForAllGold));
    kit::Outcome(*this, pages[2], Method(m::EventStock::VendingSixDraws));
    self[v<"ArtifactVendingMachine">] = pages;
}

}  // namespace event
