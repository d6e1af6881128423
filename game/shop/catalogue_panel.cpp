// What the shop and the bestiary draw alike (their layout and their gear column are the loadout's
// too: panel_layout and panel_gear in the hub's area): the marker under the chosen section; the
// pointer and a press landing on a row; and the rule that lets go of the pointed row once the
// pointer leaves the list. Each runs with the screen as self.
#include "game/objects.h"
#include "game/shop/shop_kit.h"
#include "runner/script/game_api/game_api.h"

namespace shop {

using namespace zvs;
using namespace objects;

namespace catalogue_panel_cpp {
constexpr double kPointedScale = 1.05;
}  // namespace catalogue_panel_cpp

ZVS_FUNCTION_OF(CataloguePanel, DrawTab) { Arg(0).Call(v<"Draw">); }

// catalogue_panel_tabs(marker): the marker stretched under the chosen section's button, every
// section button over it, then the back button.
ZVS_SCRIPT(catalogue_panel_tabs) {
    const Value tab = Value(self[v<"Section">]).Call(v<"Find">, self[v<"SelectedNumber">]);
    const Value width = tab.Call(v<"GetWidth">);
    Call(fn<"draw_sprite_stretched">, Arg(0), 0, tab[v<"X">] - width / Value(2) - self[v<"smallMargin">],
         self[v<"PanelBottom">] - self[v<"bigMargin">], width + self[v<"mediumMargin">], self[v<"bigMargin">] + Value(1));
    Value(self[v<"Section">]).Call(v<"Foreach">, Method(m::CataloguePanel::DrawTab));
    Value(self[v<"btnBack">]).Call(v<"Draw">);
}

// catalogue_panel_point(row): the row answers the pointer where the last frame drew it, before it
// is laid out anew at this frame's scroll, so that a press while the list scrolls or glides takes
// the row the player saw under the pointer: the pointer on it makes it the pointed one and pops
// it up (the hover sound only when the pointer comes onto the list), then its click cycle.
ZVS_SCRIPT(catalogue_panel_point) {
    const Value row = Arg(0);
    if (row.Call(v<"GetPoint">).AsBool()) {
        if (!self[v<"PointHover">].AsBool()) {
            self[v<"PointHover">] = true;
            oSound.Call(v<"Play">, kHoverSound);
        }
        self[v<"Pointed">] = row;
        row[v<"Scale">] = catalogue_panel_cpp::kPointedScale;
    }
    row.Call(v<"UpdateClick">);
}

// catalogue_panel_leave(x, y): the pointer (as the frame began) outside the list column lets go
// of the pointed row.
ZVS_SCRIPT(catalogue_panel_leave) {
    if (!Call(fn<"point_in_rectangle">, Arg(0), Arg(1), self[v<"ContentLeft">], self[v<"ContentTop">], self[v<"ContentRight">],
              self[v<"ContentBottom">])
             .AsBool())
        self[v<"Pointed">] = noone;
}

}  // namespace shop
