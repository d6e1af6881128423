// The items the catalogue screens (the loadout and the bestiary) make for display from a catalogue
// entry with new, never through the run's factories, so that showing one does not count as
// finding it: a card and an artifact, each with the entry's look and text.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace hub {

using namespace zvs;
using namespace objects;

// panel_card_item(entry): the card of a card entry.
ZVS_SCRIPT(panel_card_item) {
    const Value entry = Arg(0);
    const Value card = New(script<"StructCard">);
    card[v<"Sprite">] = Value(entry[v<"Sprite">]);
    card[v<"Class">] = Value(entry[v<"Class">]);
    card[v<"Rarity">] = Value(entry[v<"Rarity">]);
    card[v<"Index">] = Value(entry[v<"Index">]);
    card[v<"Text">] = Value(entry[v<"Text">]);
    return card;
}

// panel_artifact_item(entry): the artifact of an artifact entry, which it keeps.
ZVS_SCRIPT(panel_artifact_item) {
    const Value entry = Arg(0);
    const Value artifact = New(script<"StructArtifact">);
    artifact[v<"MetaArtifact">] = entry;
    artifact[v<"Sprite">] = Value(entry[v<"Sprite">]);
    artifact[v<"Class">] = Value(entry[v<"Class">]);
    artifact[v<"Index">] = Value(entry[v<"Index">]);
    artifact[v<"Text">] = Value(entry[v<"Text">]);
    return artifact;
}

}  // namespace hub
