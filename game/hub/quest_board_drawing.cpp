// oQuestBoard's Draw: the panel frame, the section tabs with the selected one marked, then the
// selected section's visible quests laid out and drawn in one pass, one under the other: icon
// and text backdrops (lit for the entry last pointed at), the progress bar, the icon with its
// unseen badge and gold amount, the quest's text and its progress numbers. The text stands on
// the dark backdrop, white and outlined as the numbers are, so that it reads over the bar too.
#include "game/hub/hub_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace hub {

using namespace zvs;
using namespace objects;

namespace quest_board {
// The progress numbers: a light grey under the white title.
constexpr int32_t kCountColour = 15391968;
}  // namespace quest_board

// A section tab: the selected one sits on the category backdrop.
ZVS_FUNCTION_OF(oQuestBoard, DrawSection) {
    const Value button = Arg(0);
    if (self[v<"SelectedName">] == Value(button[v<"Text">])) {
        const Value w = button.Call(v<"GetWidth">);
        Call(fn<"draw_sprite_stretched">, self[v<"sprCategory">], 0, button[v<"X">] - w / Value(2) - self[v<"smallMargin">],
             self[v<"PanelBottom">] - self[v<"bigMargin">], w + self[v<"mediumMargin">], self[v<"bigMargin">] + Value(1));
    }
    button.Call(v<"Draw">);
}

ZVS_EVENT(oQuestBoard, Draw, 0) {
    if (!Call(script<"panel_screen_shown">, kQuestPanel).AsBool()) return;
    Call(script<"panel_screen_draw_frame">);
    self[v<"Section">].Call(v<"Foreach">, Method(m::oQuestBoard::DrawSection));
    const Value rowWidth = self[v<"ContentWidth">] - self[v<"smallMargin">] * 2;
    Value y = Call(script<"panel_screen_draw_list">);
    const Value section = self[v<"SelectedSection">];
    const Value titleScale = self[v<"titleScale">];
    const Value descCol = self[v<"descCol">];
    const Value little = self[v<"littleMargin">];
    for (int32_t i = 0; i < section.Call(v<"Length">).AsInt32(); ++i) {
        const Value entry = section.Call(v<"Find">, i);
        const Value quest = entry[v<"Content">];
        if (!Call(m::oQuestBoard::Visible, quest).AsBool()) continue;
        const Value sprite = quest[v<"Sprite">];
        const Value frame = Call(fn<"min">, quest[v<"Index">], Call(fn<"sprite_get_number">, sprite) - Value(1));
        const Value iconWidth = Call(fn<"sprite_get_width">, sprite) * entry[v<"Scale">];
        if (entry.Call(v<"GetPoint">).AsBool()) {
            if (!self[v<"PointHover">].AsBool()) {
                self[v<"PointHover">] = true;
                oSound.Call(v<"Play">, kClickSound);
            }
            self[v<"Pointed">] = entry;
            entry[v<"Scale">] = 1.05;
        }
        entry[v<"Width">] = rowWidth;
        entry[v<"Height">] = Call(fn<"sprite_get_height">, sprite);
        entry[v<"X">] = Call(fn<"mean">, self[v<"ContentLeft">], self[v<"ContentRight">]);
        entry[v<"Y">] = y + entry[v<"Height">] / Value(2);
        entry[v<"Scale">] = Call(script<"approach">, entry[v<"Scale">], 0.02, 1);
        entry.Call(v<"UpdateClick">);
        const Value left = entry.Call(v<"GetLeft">), top = entry.Call(v<"GetTop">), height = entry.Call(v<"GetHeight">);
        const Value textLeft = left + iconWidth + little;
        const Value textWidth = entry.Call(v<"GetWidth">) - iconWidth - little;
        const Value iconX = left + iconWidth / Value(2);
        const Value textX = iconX + iconWidth / Value(2) + self[v<"smallMargin">];
        const int32_t pointed = self[v<"Pointed">] == entry ? 1 : 0;
        Call(fn<"draw_sprite_stretched">, self[v<"sprUnderlayDark">], pointed, left, top, iconWidth, height);
        Call(fn<"draw_sprite_stretched">, self[v<"sprUnderlayDark">], pointed, textLeft, top, textWidth, height);
        Call(fn<"draw_sprite_stretched">, Sprite(*this, "sQuestProgress"), 0, textLeft, top,
             textWidth * quest[v<"NumCurrent">] / quest[v<"NumGoal">], height);
        Call(fn<"draw_sprite_ext">, sprite, frame, iconX, entry[v<"Y">], entry[v<"Scale">], entry[v<"Scale">], 0, kWhite, 1);
        if (!Value(quest[v<"Showed">]).AsBool())
            Call(fn<"draw_sprite_ext">, Sprite(*this, "sAlertBadge"), 0, iconX - self[v<"mediumMargin">], entry[v<"Y">] - self[v<"mediumMargin">],
                 entry[v<"Scale">], entry[v<"Scale">], 0, kWhite, 1);
        const Value title = Call(script<"string_set_width">, quest.Call(v<"Text">), titleScale, entry[v<"Width">] - iconWidth);
        const Value titleHeight = Call(fn<"string_height">, title) * titleScale;
        const Value numbers = Call(fn<"string">, quest[v<"NumCurrent">]) + Value("/") + Call(fn<"string">, quest[v<"NumGoal">]);
        Call(fn<"draw_set_halign">, 1);
        Call(fn<"draw_set_valign">, 0);
        if (Value(quest[v<"ShowNum">]) != noone)
            Call(script<"draw_text_bold_bottom">, iconX, entry[v<"Y">], Call(fn<"string">, quest[v<"ShowNum">]), titleScale, 0, kWhite, descCol, 1);
        Call(fn<"draw_set_halign">, 0);
        Call(script<"draw_text_bold_bottom">, textX, top, title, titleScale, 0, kWhite, descCol, 1);
        Call(script<"draw_text_bold">, textX, top + titleHeight, numbers, self[v<"descScale">], 0, quest_board::kCountColour, descCol, 1);
        y = entry.Call(v<"GetBottom">) + little;
    }
    Call(script<"panel_screen_draw_end">, y);
}

}  // namespace hub
