// The curse NFT: the whole hand invested, paid back doubled at the head of the next floor by
// CurseNFTLoot, whose loot can be invested again until floor 4, where the re-investment is a
// scam; or the hand cursed, then given back to be invested or with four more cards.
#include "game/event/curse/curse_kit.h"
#include "game/event/third/third_kit.h"

namespace event {

using namespace zvs;
using namespace objects;

namespace nft_events_cpp {
constexpr int32_t kCurseNftId = 112;
constexpr int32_t kPages = 8;
constexpr int32_t kLootPages = 3;
// From this floor on a re-investment goes to the scam.
constexpr int32_t kLastLoopFloor = 4;
constexpr int32_t kGlitch = 5;

Value Factory() { return Value(LevelControl[v<"EventFactory">]); }
Value PageOf(const VarName& event, int32_t i) { return Value(Value(Factory()[event])[i]); }
int32_t Floor(ScriptFrame& f) { return Value(f.Global()[v<"ThisLevel">][v<"Floor">]).AsInt32(); }

// The page becomes the first stage of the next floor; the hand moves into the loot's store.
void Invest(ScriptFrame& f, const Value& page) {
    LevelControl.Call(v<"AddEncounterToLevel">, Floor(f) + 1, 0, kit::kNeutral, page);
    Value(PageOf(v<"CurseNFTLoot">, 0)[v<"Cards">]).Call(v<"AddArray">, kit::Hand().Call(v<"GetArray">));
    kit::Hand().Call(v<"Clear">);
}
}  // namespace nft_events_cpp

// The saved hand back in place of the curses, the very card objects; the store is kept, so a
// later visit gives back what every visit saved.
ZVS_FUNCTION_OF(CurseNftPage, BackCards) {
    kit::Hand().Call(v<"Clear">);
    for (Value card : Value(Value(self[v<"Cards">]).Call(v<"GetArray">)).Elements()) oHand.Call(v<"AddToHand">, card);
}

ZVS_FUNCTION_OF(EventStock, NftInvestHand) { nft_events_cpp::Invest(*this, nft_events_cpp::PageOf(v<"CurseNFTLoot">, 0)); }
ZVS_FUNCTION_OF(EventStock, NftTwoCurses) { third::Curses(2); }
ZVS_FUNCTION_OF(EventStock, NftCurseHand) {
    const Value saved = nft_events_cpp::PageOf(v<"CurseNFT">, 4)[v<"Cards">];
    saved.Call(v<"AddArray">, kit::Hand().Call(v<"GetArray">));
    const int32_t held = kit::Hand().Call(v<"Length">).AsInt32();
    kit::Hand().Call(v<"Clear">);
    oLightSystem.Call(v<"SetGlitch">, nft_events_cpp::kGlitch);
    third::Curses(held);
}
ZVS_FUNCTION_OF(EventStock, NftGiveHandBack) { nft_events_cpp::PageOf(v<"CurseNFT">, 4).Call(v<"BackCards">); }
ZVS_FUNCTION_OF(EventStock, NftHandBackAndDraws) {
    nft_events_cpp::PageOf(v<"CurseNFT">, 4).Call(v<"BackCards">);
    kit::Draw(4);
}
// Two fresh cards of each stored card's entry; the store is emptied.
ZVS_FUNCTION_OF(EventStock, NftLootPayout) {
    const Value stored = nft_events_cpp::PageOf(v<"CurseNFTLoot">, 0)[v<"Cards">];
    for (Value card : Value(stored.Call(v<"GetArray">)).Elements())
        for (int32_t i = 0; i < 2; ++i) kit::GiveCopy(*this, card);
    stored.Call(v<"Clear">);
}
ZVS_FUNCTION_OF(EventStock, NftLootReinvest) {
    using namespace nft_events_cpp;
    Invest(*this, Floor(*this) < kLastLoopFloor ? PageOf(v<"CurseNFTLoot">, 0) : PageOf(v<"NFTScam">, 0));
}

ZVS_FUNCTION_OF(EventStock, BuildCurseNFT) {
    const Value pages = kit::Pages(*this, "CurseNFT", nft_events_cpp::kPages);
    Value(pages[0]).Call(v<"SetId">, nft_events_cpp::kCurseNftId);
    kit::Init(*this, pages[0], {kit::Answer(*this, "CurseNFT0_A1", pages[1])});
    kit::Init(*this, pages[1], {kit::Answer(*this, "CurseNFT1_A1", pages[2]), kit::Answer(*this, "CurseNFT1_A2", pages[3])});
    kit::Outcome(*this, pages[2], Method(m::EventStock::NftInvestHand));
    kit::Init(*this, pages[3], {kit::Answer(*this, "CurseNFT3_A1", pages[4]), kit::Answer(*this, "CurseNFT3_A2", pages[2])},
              Method(m::EventStock::NftTwoCurses));
    kit::Init(*this, pages[4],
              {kit::Answer(*this, "CurseNFT4_A1", pages[2], Method(m::EventStock::NftGiveHandBack)),
               kit::Answer(*this, "CurseNFT4_A2", pages[5])},
              Method(m::EventStock::NftCurseHand));
    const Value saving = pages[4];
    saving[v<"Cards">] = New(script<"List">);
    saving[v<"BackCards">] = Method(m::CurseNftPage::BackCards, saving.Object());
    kit::Outcome(*this, pages[5], Method(m::EventStock::NftHandBackAndDraws));
    self[v<"CurseNFT">] = pages;
}
ZVS_FUNCTION_OF(EventStock, BuildCurseNFTLoot) {
    const Value pages = kit::Pages(*this, "CurseNFTLoot", nft_events_cpp::kLootPages);
    kit::Init(*this, pages[0], {kit::Answer(*this, "CurseNFTLoot0_A1", pages[1]), kit::Answer(*this, "CurseNFTLoot0_A2", "End")});
    const Value loot = pages[0];
    loot[v<"Cards">] = New(script<"List">);
    loot[v<"StartFunc">] = Method(m::EventStock::NftLootPayout);
    kit::Outcome(*this, pages[1], Method(m::EventStock::NftLootReinvest));
    self[v<"CurseNFTLoot">] = pages;
}

}  // namespace event
