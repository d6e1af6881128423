// The catalogue screens' layout (the loadout, the shop and the bestiary): the view's box, the
// header strip along its top, the scrolled list column under it, its scroll bar, the column beyond
// the bar (the filters share its rectangle), the section buttons spread over the header and the
// back button at its right end, worked out every shown step from the view. Each screen sets its
// list column's right edge between the two calls; each runs with the screen as self.
#include "game/hub/hub_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace hub {

using namespace zvs;
using namespace objects;

namespace panel_layout {
constexpr int32_t kHeaderHeight = 40;
constexpr int32_t kBottomGap = 14;
constexpr double kPanelRightShare = 0.3;
}  // namespace panel_layout

// panel_layout_box(): the box over the whole view and the header strip along its top.
ZVS_SCRIPT(panel_layout_box) {
    using namespace panel_layout;
    self[v<"BoxWidth">] = Value(Screen[v<"Width">]);
    self[v<"BoxHeight">] = Value(Screen[v<"Height">]);
    self[v<"BoxTop">] = Screen[v<"CenterY">] - self[v<"BoxHeight">] / Value(2);
    self[v<"BoxBottom">] = self[v<"BoxTop">] + self[v<"BoxHeight">];
    self[v<"BoxLeft">] = Screen[v<"CenterX">] - self[v<"BoxWidth">] / Value(2);
    self[v<"BoxRight">] = self[v<"BoxLeft">] + self[v<"BoxWidth">];
    self[v<"PanelLeft">] = self[v<"BoxLeft">] + self[v<"mediumMargin">];
    self[v<"PanelRight">] = self[v<"BoxRight">] - self[v<"BoxWidth">] * kPanelRightShare;
    self[v<"PanelTop">] = Value(self[v<"BoxTop">]);
    self[v<"PanelBottom">] = self[v<"BoxTop">] + Value(kHeaderHeight);
    self[v<"PanelWidth">] = self[v<"PanelRight">] - self[v<"PanelLeft">];
}

// panel_layout_columns(gap, lead = 0): with ContentRight set, the list column under the header,
// its scroll bar just right of it, the column beyond the bar (gap after the bar; the scroll's
// width is the last step's), then the section buttons spread over the header after the lead
// share of its width, and the back button at its right end, each given its step.
ZVS_SCRIPT(panel_layout_columns) {
    using namespace panel_layout;
    const Value gap = Arg(0);
    self[v<"ContentLeft">] = Value(self[v<"BoxLeft">]);
    self[v<"ContentTop">] = Value(self[v<"PanelBottom">]);
    self[v<"ContentBottom">] = self[v<"BoxBottom">] - Value(kBottomGap);
    self[v<"ContentWidth">] = self[v<"ContentRight">] - self[v<"ContentLeft">];
    self[v<"ContentHeight">] = self[v<"ContentBottom">] - self[v<"ContentTop">];
    const Value scroll = self[v<"Scroll">];
    scroll.Call(v<"SetSlider">, self[v<"ContentRight">], self[v<"ContentTop">] + self[v<"littleMargin">],
                self[v<"ContentRight">] + Value(kScrollBarWidth), self[v<"ContentBottom">] - self[v<"littleMargin">]);
    self[v<"ExplanationLeft">] = self[v<"ContentRight">] + scroll.Call(v<"GetWidth">) + gap;
    self[v<"ExplanationRight">] = self[v<"BoxRight">] - self[v<"smallMargin">];
    self[v<"ExplanationTop">] = self[v<"ContentTop">] + self[v<"smallMargin">];
    self[v<"ExplanationBottom">] = Value(self[v<"BoxBottom">]);
    self[v<"ExplanationWidth">] = self[v<"ExplanationRight">] - self[v<"ExplanationLeft">];
    self[v<"ExplanationHeight">] = self[v<"ExplanationBottom">] - self[v<"ExplanationTop">];
    self[v<"FilterLeft">] = Value(self[v<"ExplanationLeft">]);
    self[v<"FilterRight">] = Value(self[v<"ExplanationRight">]);
    self[v<"FilterTop">] = Value(self[v<"ExplanationTop">]);
    self[v<"FilterBottom">] = Value(self[v<"ExplanationBottom">]);
    const Value headerY = Call(fn<"mean">, self[v<"PanelTop">], self[v<"PanelBottom">]);
    Value start = self[v<"PanelLeft">];
    if (!Arg(1).IsUndefined()) start = start + self[v<"PanelWidth">] * Arg(1);
    const Value sections = self[v<"Section">];
    const Value count = sections.Call(v<"Length">);
    for (int32_t i = 0; Value(i) < count; ++i) {
        const Value button = sections.Call(v<"Find">, i);
        button[v<"X">] = start + self[v<"PanelWidth">] / count * Value(i + 0.5);
        button[v<"Y">] = headerY;
        button.Call(v<"Update">);
    }
    const Value back = self[v<"btnBack">];
    back[v<"X">] = self[v<"BoxRight">] - back[v<"Width">] / Value(2) - self[v<"mediumBigMargin">];
    back[v<"Y">] = headerY;
    back.Call(v<"Update">);
}

}  // namespace hub
