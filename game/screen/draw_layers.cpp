// oDrawForeground and oDrawBackground: a place in the room's drawing order, and a per-step
// update, for game things that are not objects (damage numbers, card-play flights, an enemy's
// extra drawing, the hero's entrance). Items join and leave the two lists themselves; the layer
// objects only walk them, reading the length again before every item, so an item added during a
// pass is visited in it and the one after an item that leaves is passed over until the next.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace game_screen {

using namespace zvs;
using namespace objects;

namespace draw_layers {
constexpr int32_t kAlignCentre = 1;
constexpr int32_t kRunRoom = 2;

// Every item of the list answers the method, in the list's order as it stands at each visit.
void Walk(const Value& list, const VarName& method) {
    for (int32_t index = 0; index < list.Call(v<"Length">); ++index) list.Call(v<"Find">, index).Call(method);
}
}  // namespace draw_layers

// The font and alignment set here are the defaults for text drawn later by code that sets neither.
ZVS_EVENT(oDrawForeground, Create, 0) {
    Call(fn<"draw_set_font">, Global()[v<"FontGeneral">]);
    Call(fn<"draw_set_halign">, draw_layers::kAlignCentre);
    self[v<"ListDrawGui">] = New(script<"List">);
    self[v<"ListUpdate">] = New(script<"List">);
}

// The items are updated only while the game runs (GameState 0).
ZVS_EVENT(oDrawForeground, Step, 0) {
    if (Global()[v<"GameState">] == 0) draw_layers::Walk(self[v<"ListUpdate">], v<"Update">);
}

// Its items in front of the scene, then the foreground of the fight's current state.
ZVS_EVENT(oDrawForeground, Draw, 0) {
    draw_layers::Walk(self[v<"ListDrawGui">], v<"Draw">);
    Fight[v<"State">][v<"Current">].Call(v<"DrawForeground">);
}

ZVS_EVENT(oDrawBackground, Create, 0) {
    self[v<"ListDrawGui">] = New(script<"List">);
    self[v<"ListUpdate">] = New(script<"List">);
    self[v<"y">] = 0;
}

ZVS_EVENT(oDrawBackground, Step, 0) {
    if (Global()[v<"GameState">] == 0) draw_layers::Walk(self[v<"ListUpdate">], v<"Update">);
}

// The level's background (run room only), then its items; both place themselves by x and y.
ZVS_EVENT(oDrawBackground, Draw, 0) {
    if (g<"room"> == draw_layers::kRunRoom) Global()[v<"ThisLevel">].Call(v<"Draw">);
    draw_layers::Walk(self[v<"ListDrawGui">], v<"DrawGui">);
}

}  // namespace game_screen
