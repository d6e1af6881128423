// The panel screens' shared frame (the quest board, the leaderboard; the shop, bestiary and
// loadout carry the same fields): a backdrop over the whole view, a header row with the screen's
// sections or title and the back button, and a scrolled, clipped list column. Each screen calls
// these with itself as self and its number under oHub.State, and acts only while the hub shows
// it. The rectangles are worked out every shown frame from the view, never once for all.
#include "game/hub/hub_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace hub {

using namespace zvs;
using namespace objects;

namespace panel_screen {
constexpr const char* kRectangles[] = {"BoxWidth",        "BoxHeight",      "BoxLeft",           "BoxRight",          "BoxTop",
                                       "BoxBottom",       "PanelLeft",      "PanelRight",        "PanelTop",          "PanelBottom",
                                       "PanelWidth",      "ContentLeft",    "ContentRight",      "ContentTop",        "ContentBottom",
                                       "ContentWidth",    "ContentHeight",  "ExplanationLeft",   "ExplanationRight",  "ExplanationTop",
                                       "ExplanationBottom", "ExplanationWidth", "ExplanationHeight", "FilterLeft",      "FilterRight",
                                       "FilterTop",       "FilterBottom"};
constexpr int32_t kBottomGap = 14;
constexpr int32_t kDescColour = 4406584;
}  // namespace panel_screen

// The back button's plain action: the hub's own view again.
ZVS_FUNCTION_OF(PanelScreen, Close) { oHub[v<"State">] = kOnHub; }

// panel_screen_margins(): the margins, each a multiple of the little one (the hub and the map
// lay out with them too).
ZVS_SCRIPT(panel_screen_margins) {
    self[v<"littleMargin">] = 4;
    self[v<"smallMargin">] = self[v<"littleMargin">] * 2;
    self[v<"smallMediumMargin">] = self[v<"littleMargin">] * 3;
    self[v<"mediumMargin">] = self[v<"littleMargin">] * 4;
    self[v<"mediumBigMargin">] = self[v<"littleMargin">] * 6;
    self[v<"bigMargin">] = self[v<"littleMargin">] * 8;
}

// panel_screen_fields(): the rectangles, 0 until the first shown step, and the margins; every
// panel screen's Create begins with them.
ZVS_SCRIPT(panel_screen_fields) {
    using namespace panel_screen;
    const Value me(self);
    for (const char* name : kRectangles) Call(fn<"variable_instance_set">, me, name, 0);
    Call(script<"panel_screen_margins">);
}

// panel_screen_create(): the shared fields, in their order, up to the content method.
ZVS_SCRIPT(panel_screen_create) {
    using namespace panel_screen;
    Call(script<"panel_screen_fields">);
    self[v<"sprBack">] = Sprite(*this, "sPanelBack");
    self[v<"sprCategory">] = Sprite(*this, "sPanelCategory");
    self[v<"sprUnderlayLight">] = Sprite(*this, "sUnderlayLight");
    self[v<"sprUnderlayDark">] = Sprite(*this, "sUnderlayDark");
    self[v<"sprScroll">] = Sprite(*this, "sprScroll");
    self[v<"sprSlider">] = Sprite(*this, "sprSlider");
    self[v<"titleScale">] = 0.25;
    self[v<"descScale">] = 0.2;
    self[v<"descCol">] = kDescColour;
    self[v<"Scroll">] = New(script<"StructScroll">);
    self[v<"Scroll">].Call(v<"SetSprite">, self[v<"sprScroll">], self[v<"sprSlider">]);
    self[v<"Section">] = New(script<"List">);
    self[v<"Pointed">] = noone;
    self[v<"PointHover">] = false;
    self[v<"btn_section_scale">] = Value(self[v<"descScale">]);
}

// panel_screen_back_button(click = Close): the back arrow, showing its state through its frames.
ZVS_SCRIPT(panel_screen_back_button) {
    const Value back = New(script<"StructIconBtn">, Call(fn<"asset_get_index">, "sBtnBack"));
    back[v<"Indexed">] = true;
    back[v<"ClickFunc">] = Arg(0).IsUndefined() ? Method(m::PanelScreen::Close) : Value(Arg(0));
    self[v<"btnBack">] = back;
}

// panel_screen_shown(number): the hub shows this screen now.
ZVS_SCRIPT(panel_screen_shown) { return Value(Global()[v<"MenuState">] == kHubScreen && oHub[v<"State">] == Arg(0)); }

// panel_screen_step(number): the frame update.
ZVS_SCRIPT(panel_screen_step) {
    using namespace panel_screen;
    if (!Call(script<"panel_screen_shown">, Arg(0)).AsBool()) return;
    Call(script<"panel_layout_box">);
    self[v<"ContentWidth">] = self[v<"BoxWidth">] * 0.8;
    self[v<"ContentLeft">] = self[v<"BoxLeft">] + (self[v<"BoxWidth">] - self[v<"ContentWidth">]) / Value(2);
    self[v<"ContentRight">] = self[v<"ContentLeft">] + self[v<"ContentWidth">];
    self[v<"ContentTop">] = Value(self[v<"PanelBottom">]);
    self[v<"ContentBottom">] = self[v<"BoxBottom">] - Value(kBottomGap);
    self[v<"ContentHeight">] = self[v<"ContentBottom">] - self[v<"ContentTop">];
    const Value headerY = Call(fn<"mean">, self[v<"PanelTop">], self[v<"PanelBottom">]);
    const Value sections = self[v<"Section">];
    for (int32_t i = 0; i < sections.Call(v<"Length">).AsInt32(); ++i) {
        const Value button = sections.Call(v<"Find">, i);
        button[v<"X">] = self[v<"PanelLeft">] + self[v<"PanelWidth">] / sections.Call(v<"Length">) * (i + 0.5);
        button[v<"Y">] = headerY;
        button.Call(v<"Update">);
    }
    self[v<"Scroll">].Call(v<"SetSlider">, self[v<"ContentRight">], self[v<"ContentTop">] + self[v<"littleMargin">],
                           self[v<"ContentRight">] + Value(kScrollBarWidth), self[v<"ContentBottom">] - self[v<"littleMargin">]);
    const Value back = self[v<"btnBack">];
    back[v<"X">] = self[v<"BoxRight">] - back[v<"Width">] / Value(2) - self[v<"mediumBigMargin">];
    back[v<"Y">] = headerY;
    back.Call(v<"Update">);
    self[v<"Alert">] = false;
}

// panel_screen_draw_frame(): the backdrop, the list column's backdrop, text centred both ways.
ZVS_SCRIPT(panel_screen_draw_frame) {
    Call(fn<"draw_sprite_stretched">, self[v<"sprBack">], 0, self[v<"BoxLeft">], self[v<"BoxTop">], self[v<"BoxRight">], self[v<"BoxBottom">]);
    Call(fn<"draw_sprite_stretched">, Sprite(*this, "sPanelListBack"), 0, self[v<"ContentLeft">], self[v<"ContentTop">],
         self[v<"ContentWidth">], self[v<"ContentHeight">]);
    Call(fn<"draw_set_halign">, 1);
    Call(fn<"draw_set_valign">, 1);
}

// panel_screen_draw_list(): after the header, the back button, the scroll bar and the clipping
// of the list column; answers the list's first y.
ZVS_SCRIPT(panel_screen_draw_list) {
    self[v<"btnBack">].Call(v<"Draw">);
    const Value scroll = self[v<"Scroll">];
    const Value top = self[v<"ContentTop">] + self[v<"smallMargin">] + scroll[v<"Y">];
    scroll.Call(v<"Update">);
    scroll.Call(v<"Draw">);
    Call(script<"shader_set_draw_area">, self[v<"ContentLeft">], self[v<"ContentTop">], self[v<"ContentRight">], self[v<"ContentBottom">]);
    return top;
}

// panel_screen_draw_end(y): the clipping ended; the scroll learns how far the list reached.
ZVS_SCRIPT(panel_screen_draw_end) {
    Call(fn<"shader_reset">);
    self[v<"Scroll">].Call(v<"SetHeight">, Arg(0) - self[v<"ContentTop">], self[v<"ContentHeight">]);
}

}  // namespace hub
