// The item factories: a catalogue entry made into a live item. Each calls the constructor the
// entry names, copies the entry's identity into the item, links the item back to its entry, sets
// its holder where the item has one, runs its Init and returns it; none puts the item anywhere.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace pool {

using namespace zvs;
using namespace objects;

namespace item_factories_cpp {
// The one card back every pet card shows.
constexpr int32_t kPetCardSprite = 447;
}  // namespace item_factories_cpp

// CreateCard(entry = Meta.Cards.NeutralAttack, init = true): undefined only when even the neutral
// attack's entry is missing.
ZVS_SCRIPT(CreateCard) {
    Value init = Arg(1);
    if (init.IsUndefined()) init = true;
    Value entry = Arg(0);
    if (entry.IsUndefined()) entry = Meta[v<"Cards">][v<"NeutralAttack">];
    if (entry.IsUndefined()) return Value();
    Value card = NewFrom(Value(entry[v<"Card">]));
    card[v<"MetaCard">] = entry;
    card[v<"Rarity">] = entry[v<"Rarity">];
    card[v<"Sprite">] = entry[v<"Sprite">];
    card[v<"Index">] = entry[v<"Index">];
    card[v<"Name">] = entry[v<"Name">];
    card[v<"Type">] = entry[v<"Type">];
    card[v<"Id">] = entry[v<"Id">];
    if (init.AsBool()) card.Call(v<"Init">);
    return card;
}

// CreatePetCard(pet, entry): never initialised; noone for no entry.
ZVS_SCRIPT(CreatePetCard) {
    const Value entry = Arg(1);
    if (entry.IsUndefined()) return Value(noone);
    Value card = NewFrom(Value(entry[v<"Card">]));
    card[v<"MetaCard">] = entry;
    card[v<"Index">] = entry[v<"Index">];
    card[v<"Sprite">] = item_factories_cpp::kPetCardSprite;
    card[v<"Name">] = entry[v<"Name">];
    card[v<"Pet">] = Arg(0);
    card[v<"Y">] = Screen[v<"Height">];
    return card;
}

// CreateGear(entry, rarity = one of the entry's rarities, drawn uniformly).
ZVS_SCRIPT(CreateGear) {
    const Value entry = Arg(0);
    Value rarity = Arg(1);
    if (rarity.IsUndefined()) {
        const Value rarities = entry[v<"Rarity">];
        rarity = rarities[Call(fn<"irandom">, rarities.Length() - 1).AsInt32()];
    }
    Value gear = NewFrom(Value(entry[v<"Gear">]));
    gear[v<"Rarity">] = rarity;
    gear[v<"MetaGear">] = entry;
    gear[v<"Hero">] = Fight[v<"Hero">];
    gear[v<"Type">] = entry[v<"Type">];
    gear[v<"Name">] = entry[v<"Name">];
    gear[v<"TextType">] = entry[v<"TextType">];
    gear[v<"Sprite">] = entry[v<"Sprite">];
    gear[v<"Id">] = entry[v<"Id">];
    gear.Call(v<"Init">);
    return gear;
}

// CreateArtifact(entry): an artifact, or a curse, which keeps its entry's level.
ZVS_SCRIPT(CreateArtifact) {
    const Value entry = Arg(0);
    Value artifact = NewFrom(Value(entry[v<"Artifact">]));
    artifact[v<"Hero">] = Fight[v<"Hero">];
    artifact[v<"MetaArtifact">] = entry;
    artifact[v<"Sprite">] = entry[v<"Sprite">];
    artifact[v<"Name">] = entry[v<"Name">];
    artifact[v<"Index">] = entry[v<"Index">];
    artifact[v<"Id">] = entry[v<"Id">];
    if (entry[v<"Curse">].AsBool()) artifact[v<"Lvl">] = entry[v<"Lvl">];
    artifact.Call(v<"Init">);
    return artifact;
}

// CreatePotion(entry): the potion at its entry's chosen level, named after that level.
ZVS_SCRIPT(CreatePotion) {
    const Value entry = Arg(0);
    Value potion = NewFrom(Value(entry[v<"Artifact">]));
    potion[v<"Hero">] = Fight[v<"Hero">];
    potion[v<"MetaArtifact">] = entry;
    potion[v<"Sprite">] = entry[v<"Sprite">];
    potion[v<"Name">] = entry[v<"Description">] + entry[v<"SelectedLvl">].Read().String();
    potion[v<"Index">] = entry[v<"SelectedLvl">] - 1;
    potion[v<"Lvl">] = entry[v<"SelectedLvl">];
    potion.Call(v<"Init">);
    return potion;
}

}  // namespace pool
