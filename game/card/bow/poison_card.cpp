// The base poison card: Poison on the hero's target. It belongs to the bow hero's stock (whose
// catalogue entry names it) and is the parent of the neutral poison, which only raises Poison.
#include "game/card/card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

ZVS_CONSTRUCTOR(CardPoison) {
    Inherit(script<"StructCard">);
    self[v<"Poison">] = 4.0;
}
ZVS_METHOD(CardPoison, Stats) { return self[v<"Hero">][v<"Spell">][v<"Poison">].Call(v<"GetDrawVar">, self[v<"Poison">]); }
ZVS_METHOD(CardPoison, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Poison">].Call(v<"Text">); }
ZVS_METHOD(CardPoison, Play) {
    self[v<"Hero">][v<"Spell">][v<"Poison">].Call(v<"Play">, self.Call(v<"GetHeroTarget">), self[v<"Poison">]);
}

}  // namespace card
