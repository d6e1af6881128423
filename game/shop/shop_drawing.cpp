// oShop's Draw: the frame (backdrop, list area, section tabs, back button, gold counter) and the
// open section's list, in which each row is tested against the pointer and given its click cycle
// where the last frame drew it, then laid out and drawn; beside the list the pointed feature's
// preview, the pointed design's details or the hero filter, or the potion slots with what the
// next run pays for them.
#include "game/objects.h"
#include "game/shop/shop_kit.h"
#include "runner/script/game_api/game_api.h"

namespace shop {

using namespace zvs;
using namespace objects;

namespace shop_drawing_cpp {
constexpr int32_t kBackdrop = 630;
constexpr int32_t kTabMarker = 581;
constexpr int32_t kGoldPlate = 212;
constexpr int32_t kRowFrame = 686;  // frames: at rest, pointed, the cover over a whole row
constexpr int32_t kPointedFrame = 1;
constexpr int32_t kCoverFrame = 2;
constexpr int32_t kTextPanel = 317;
constexpr int32_t kCoin = 964;
constexpr int32_t kPullHighlight = 924;
constexpr int32_t kFilterBack = 354;
constexpr int32_t kUnavailableFrame = 3;
constexpr double kDimmed = 0.5;
constexpr double kEase = 0.02;
// The pointed feature's preview: a third of the game's 455 x 256 view.
constexpr double kPreviewWidth = 455.0 / 3;
constexpr double kPreviewHeight = 256.0 / 3;
}  // namespace shop_drawing_cpp

// shop_row_place(row, y, height): the row centred across the list at its height under y, its
// pop-up easing back.
ZVS_SCRIPT(shop_row_place) {
    const Value row = Arg(0);
    row[v<"Width">] = self[v<"ContentWidth">] - self[v<"smallMargin">] * Value(2);
    row[v<"Height">] = Arg(2);
    row[v<"X">] = Call(fn<"mean">, self[v<"ContentLeft">], self[v<"ContentRight">]);
    row[v<"Y">] = Arg(1) + row[v<"Height">] / Value(2);
    row[v<"Scale">] = Call(script<"approach">, row[v<"Scale">], shop_drawing_cpp::kEase, 1);
}

// shop_row_frame(row): the row's frame sprite's frame, marked while it is the pointed row.
ZVS_SCRIPT(shop_row_frame) { return Value(self[v<"Pointed">] == Arg(0) ? shop_drawing_cpp::kPointedFrame : 0); }

// shop_price(row, price, coin alpha): the price against the row's right end at its top, the coin
// before it; every price reads 0 while anything goes.
ZVS_SCRIPT(shop_price) {
    using namespace shop_drawing_cpp;
    const Value row = Arg(0);
    const Value price = Value(Meta[v<"Communism">]).AsBool() ? Value(0) : Value(Arg(1));
    const Value scale = self[v<"titleScale">] * row[v<"Scale">];
    const Value top = row.Call(v<"GetTop">);
    const Value x = row.Call(v<"GetRight">) - Call(fn<"string_width">, price) * scale - self[v<"littleMargin">];
    Call(fn<"draw_text_transformed">, x, top, price, scale, scale, 0);
    Call(fn<"draw_sprite_ext">, kCoin, 0, x - self[v<"littleMargin">], top + Call(fn<"sprite_get_height">, kCoin) * 0.75, row[v<"Scale">],
         row[v<"Scale">], 0, kWhite, Arg(2));
}

// The gold at hand on its plate, the icon before it.
ZVS_SCRIPT(shop_gold_counter) {
    using namespace shop_drawing_cpp;
    const Value gold = Global()[v<"Gold">];
    const Value icon = self[v<"goldSpr">];
    const Value gw = Call(script<"string_width_sext">, gold, self[v<"goldTextScale">]);
    const Value sw = Call(fn<"sprite_get_width">, icon);
    const Value sh = Call(fn<"sprite_get_height">, icon);
    const Value x = self[v<"goldX">];
    const Value y = self[v<"goldY">];
    Call(fn<"draw_sprite_stretched">, kGoldPlate, 0, x - gw / Value(2) - self[v<"smallMargin">] - sw,
         y - sh / Value(2) - self[v<"littleMargin">], gw + sw + self[v<"smallMediumMargin">], sh + self[v<"smallMargin">]);
    Call(fn<"draw_set_halign">, 1);
    Call(fn<"draw_text_transformed">, x, y, gold, self[v<"goldTextScale">], self[v<"goldTextScale">], 0);
    Call(fn<"draw_sprite">, icon, 0, x - gw / Value(2) - sw / Value(2) - self[v<"littleMargin">], y);
}

// The features: icon cell, text panel, name; owned ones under the cover, the others priced (dim
// while the gold does not cover them). They answer the pointer only while the game runs.
ZVS_SCRIPT(shop_draw_gameplay) {
    using namespace shop_drawing_cpp;
    const bool running = Global()[v<"GameState">] == Value(0);
    Value y = self[v<"ContentTop">] + self[v<"smallMargin">] + Value(self[v<"Scroll">][v<"Y">]);
    const Value rows = Value(self[v<"ContentList">]).Call(v<"GetArray">);
    for (Value row : rows.Elements()) {
        const Value feature = row[v<"Content">];
        const bool owned = feature[v<"Available">] == kOwned;
        const Value z = Call(fn<"sprite_get_width">, feature[v<"Sprite">]) * row[v<"Scale">];
        if (!feature.Call(v<"Visible">).AsBool()) continue;
        if (running) Call(script<"catalogue_panel_point">, row);
        feature.Call(v<"Update">);
        Call(script<"shop_row_place">, row, y, Call(fn<"sprite_get_height">, feature[v<"Sprite">]));
        const Value alpha = Global()[v<"Gold">] >= feature[v<"Price">] ? Value(1) : Value(kDimmed);
        Call(fn<"draw_set_alpha">, alpha);
        const Value frame = Call(script<"shop_row_frame">, row);
        const Value left = row.Call(v<"GetLeft">), top = row.Call(v<"GetTop">), height = row.Call(v<"GetHeight">);
        Call(fn<"draw_sprite_stretched">, kRowFrame, frame, left, top, z, height);
        Call(fn<"draw_sprite_stretched">, kTextPanel, frame, left + z + self[v<"littleMargin">], top,
             row.Call(v<"GetWidth">) - z - self[v<"littleMargin">], height);
        Call(fn<"draw_sprite_ext">, feature[v<"Sprite">], feature[v<"Index">], left + z / Value(2), row[v<"Y">], row[v<"Scale">],
             row[v<"Scale">], 0, kWhite, alpha);
        Call(fn<"draw_set_halign">, 0);
        Call(fn<"draw_set_valign">, 0);
        Call(script<"draw_text_transex">, left + z + self[v<"smallMargin">], top, Call(script<"GetTextGame">, feature[v<"Name">]), -1,
             row[v<"Width">] / Value(2), self[v<"titleScale">]);
        if (owned)
            Call(fn<"draw_sprite_stretched">, kRowFrame, kCoverFrame, left, top, row.Call(v<"GetWidth">), height);
        else
            Call(script<"shop_price">, row, feature[v<"Price">], alpha);
        Call(fn<"draw_set_alpha">, 1);
        y = row.Call(v<"GetBottom">) + self[v<"littleMargin">];
    }
    return y;
}

// Beside the features: the pointed one's name and its preview playing at its own speed.
ZVS_SCRIPT(shop_explain_gameplay) {
    using namespace shop_drawing_cpp;
    const Value pointed = self[v<"Pointed">];
    if (pointed == noone) {
        self[v<"PointHover">] = false;
        return;
    }
    const Value feature = pointed[v<"Content">];
    const Value cx = Call(fn<"mean">, self[v<"ExplanationLeft">], self[v<"ExplanationRight">]);
    Call(fn<"draw_set_halign">, 1);
    Call(fn<"draw_set_valign">, 0);
    Call(script<"draw_text_transex">, cx, self[v<"ExplanationTop">] - Call(script<"font_y_offset">, self[v<"titleScale">]),
         Call(script<"GetTextGame">, feature[v<"Name">]), -1, self[v<"ExplanationWidth">] - self[v<"bigMargin">], self[v<"titleScale">]);
    const Value px = cx - Value(kPreviewWidth / 2);
    const Value py = self[v<"ExplanationTop">] + self[v<"bigMargin">];
    Call(fn<"draw_sprite_stretched">, kTextPanel, 0, px - Value(1), py - Value(1), kPreviewWidth + 2, kPreviewHeight + 2);
    const Value preview = feature.Call(v<"GetPointSprite">);
    Call(fn<"draw_sprite">, preview, self[v<"gameplay_index">], px, py);
    self[v<"gameplay_index">] += Call(fn<"sprite_get_speed">, preview) / Value(60);
}

// The designs of the chosen hero's class, a column per rarity showing the design's look at it;
// those not owned under the cover with their price from the row's middle.
ZVS_SCRIPT(shop_draw_gear) {
    using namespace shop_drawing_cpp;
    const Value top = self[v<"ContentTop">] + self[v<"mediumMargin">];
    Value y = top + Value(self[v<"Scroll">][v<"Y">]);
    Value colL = self[v<"ContentLeft">];
    Value colW = self[v<"ContentWidth">] / Value(kRarities);
    Call(script<"shader_set_draw_area">, self[v<"ContentLeft">], top, self[v<"ContentRight">], self[v<"ContentBottom">]);
    const Value rows = Value(self[v<"ContentList">]).Call(v<"GetArray">);
    for (Value row : rows.Elements()) {
        const Value gear = row[v<"Content">];
        const bool owned = gear[v<"Available">] == kOwned;
        if (!Call(script<"check_val">, gear[v<"Class">], self[v<"SelectedClass">]).AsBool()) continue;
        Call(script<"catalogue_panel_point">, row);
        Call(script<"shop_row_place">, row, y + self[v<"littleMargin">],
             Call(fn<"sprite_get_height">, gear[v<"Sprite">]) + self[v<"smallMargin">]);
        colL = row.Call(v<"GetLeft">);
        colW = row.Call(v<"GetWidth">) / Value(kRarities);
        const Value alpha = Global()[v<"Gold">] >= gear[v<"Price">] ? Value(1) : Value(kDimmed);
        Call(fn<"draw_set_alpha">, alpha);
        const Value left = row.Call(v<"GetLeft">), rowTop = row.Call(v<"GetTop">);
        const Value width = row.Call(v<"GetWidth">), height = row.Call(v<"GetHeight">);
        Call(fn<"draw_sprite_stretched">, kRowFrame, Call(script<"shop_row_frame">, row), left, rowTop, width, height);
        for (int32_t j = 0; j < kRarities; ++j)
            if (Call(script<"check_val">, gear[v<"Rarity">], j).AsBool())
                Call(fn<"draw_sprite_ext">, gear[v<"Sprite">], j, colL + colW * Value(j + 0.5), row[v<"Y">], 1, 1, 0, kWhite, 1);
        if (!owned) {
            Call(fn<"draw_sprite_stretched">, kRowFrame, kCoverFrame, left, rowTop, width, height);
            Call(fn<"draw_set_valign">, 1);
            Call(fn<"draw_set_halign">, 0);
            const Value price = Value(Meta[v<"Communism">]).AsBool() ? Value(0) : Value(gear[v<"Price">]);
            const Value scale = self[v<"titleScale">] * row[v<"Scale">];
            // The price stands between the rare and the mythical looks, over both: on a plate of
            // its own, coin and figures, so that it reads over whatever the art holds there. The
            // plate dims with the row, and holds the figures as far inside its right edge as the
            // coin stands inside its left one (the last figure touched the border).
            const Value coinW = Call(fn<"sprite_get_width">, kCoin) * row[v<"Scale">];
            const Value plateH = Call(fn<"max">, Call(fn<"string_height">, price) * scale, Call(fn<"sprite_get_height">, kCoin) * row[v<"Scale">]) +
                                 self[v<"littleMargin">];
            const Value inside = coinW / Value(2) + self[v<"littleMargin">] / Value(2);
            const Value plateL = row[v<"X">] - self[v<"littleMargin">] - coinW / Value(2) - inside;
            const Value plateR = row[v<"X">] + Call(fn<"string_width">, price) * scale + inside;
            Call(fn<"draw_sprite_stretched_ext">, kGoldPlate, 0, plateL, row[v<"Y">] - plateH / Value(2), plateR - plateL, plateH, kWhite, alpha);
            Call(fn<"draw_text_transformed">, row[v<"X">], row[v<"Y">], price, scale, scale, 0);
            Call(fn<"draw_sprite_ext">, kCoin, 0, row[v<"X">] - self[v<"littleMargin">], row[v<"Y">], row[v<"Scale">], row[v<"Scale">], 0,
                 kWhite, alpha);
        }
        Call(fn<"draw_set_alpha">, 1);
        y = row.Call(v<"GetBottom">) + self[v<"littleMargin">];
    }
    Call(fn<"shader_reset">);
    // The rarities over the columns, outside the scrolled part, where the last row put them.
    Call(script<"panel_gear_rarities">, colL, colW);
    Call(script<"panel_gear_side">, kFilterBack);
    return y;
}

// The potions that can be slotted: the level arrows either side of the icon cell (shown only for
// a potion with more than one level), the highlight on those in a slot, name, description and
// price of the level chosen.
ZVS_SCRIPT(shop_draw_potions) {
    using namespace shop_drawing_cpp;
    Value y = self[v<"ContentTop">] + self[v<"smallMargin">] + Value(self[v<"Scroll">][v<"Y">]);
    const Value size = self[v<"potionSize">];
    const Value rows = Value(self[v<"ContentList">]).Call(v<"GetArray">);
    for (Value row : rows.Elements()) {
        const Value potion = row[v<"Content">];
        const Value z = size * row[v<"Scale">];
        const Value down = row[v<"btnLeft">];
        const Value up = row[v<"btnRight">];
        const Value aw = down[v<"Width">];
        Call(script<"catalogue_panel_point">, row);
        // The level arrows too answer where the last frame drew them.
        down.Call(v<"Update">);
        up.Call(v<"Update">);
        Call(script<"shop_row_place">, row, y, size);
        const Value left = row.Call(v<"GetLeft">), top = row.Call(v<"GetTop">), height = row.Call(v<"GetHeight">);
        const Value ix = left + aw;
        const Value tx = left + z + self[v<"littleMargin">] + aw * Value(2);
        const Value tw = row.Call(v<"GetWidth">) - z - self[v<"littleMargin">] - aw * Value(2);
        Call(fn<"draw_sprite_stretched">, kRowFrame, Call(script<"shop_row_frame">, row), ix, top, z, height);
        Call(fn<"draw_sprite_stretched">, kTextPanel, 0, tx, top, tw, height);
        down[v<"X">] = left + aw / Value(2);
        down[v<"Y">] = Value(row[v<"Y">]);
        up[v<"X">] = left + aw * 1.5 + z;
        up[v<"Y">] = Value(row[v<"Y">]);
        if (potion[v<"SelectedLvl">] == 1) down[v<"Index">] = kUnavailableFrame;
        if (potion[v<"SelectedLvl">] == potion[v<"Lvl">]) up[v<"Index">] = kUnavailableFrame;
        if (potion[v<"Lvl">] > 1) {
            down.Call(v<"Draw">);
            up.Call(v<"Draw">);
        }
        if (Call(script<"check_val">, Meta[v<"PotionPull">], potion).AsBool())
            Call(fn<"draw_sprite_stretched">, kPullHighlight, Value(self[v<"time">]) * Call(fn<"sprite_get_speed">, kPullHighlight) / Value(60),
                 tx, top, tw, height);
        const Value level = potion[v<"SelectedLvl">];
        Call(fn<"draw_sprite_ext">, potion[v<"Sprite">], level - Value(1), ix + z / Value(2), row[v<"Y">], row[v<"Scale">], row[v<"Scale">],
             0, kWhite, 1);
        Call(fn<"draw_set_halign">, 0);
        Call(fn<"draw_set_valign">, 0);
        const Value name = Call(script<"GetTextGame">, potion[v<"Name">]);
        Call(fn<"draw_text_transformed">, tx + self[v<"littleMargin">], top, name, self[v<"titleScale">], self[v<"titleScale">], 0);
        const Value nh = Call(fn<"string_height">, name) * self[v<"titleScale">];
        Call(script<"draw_text_transex">, tx + self[v<"littleMargin">], top + nh,
             Call(script<"GetTextGame">, potion[v<"Description">] + level.String()), -1, tw, self[v<"descScale">]);
        Call(script<"shop_price">, row, At(potion[v<"Price">], (level - Value(1)).AsInt32()), 1);
        y = row.Call(v<"GetBottom">) + self[v<"littleMargin">];
    }
    return y;
}

// Beside the potions: the three slots spread over the column, each filled one a button that
// empties it, and what the slotted potions will cost the next run.
ZVS_SCRIPT(shop_pull_panel) {
    using namespace shop_drawing_cpp;
    const Value left = self[v<"ExplanationLeft">];
    const Value scale = self[v<"descScale">];
    const Value size = self[v<"potionSize">];
    const Value title = Call(script<"GetTextGame">, text<"TakeNextRun">);
    Call(fn<"draw_text_transformed">, left, self[v<"ExplanationTop">] - Call(script<"font_y_offset">, scale), title, scale, scale, 0);
    const Value slotY = self[v<"ExplanationTop">] + Call(fn<"string_height">, title) * scale + self[v<"littleMargin">];
    const bool free = Value(Meta[v<"Communism">]).AsBool();
    Value total = 0;
    const Value buttons = Value(self[v<"PotionPullBtnList">]).Call(v<"GetArray">);
    for (int32_t i = 0; i < buttons.Length(); ++i) {
        const Value button = buttons[i];
        const Value x = left + button[v<"Width">] * Value(i) +
                        (self[v<"ExplanationWidth">] - button[v<"Width">] * Value(3)) / Value(3) * Value(i);
        Call(fn<"draw_sprite_stretched">, kTextPanel, 0, x, slotY, size, size);
        const Value potion = At(Meta[v<"PotionPull">], i);
        if (potion == noone) continue;
        button[v<"X">] = x + size / Value(2);
        button[v<"Y">] = slotY + size / Value(2);
        button[v<"Content">] = potion;
        button[v<"Sprite">] = Value(potion[v<"Sprite">]);
        button[v<"Index">] = potion[v<"SelectedLvl">] - Value(1);
        button[v<"Width">] = size;
        button[v<"Height">] = size;
        button.Call(v<"Update">);
        button.Call(v<"Draw">);
        if (!free) total += At(potion[v<"Price">], Value(potion[v<"SelectedLvl">] - Value(1)).AsInt32());
    }
    const Value line = Call(fn<"string">, text<"{0} {1}">, Call(script<"GetTextGame">, text<"TotalPotionCost">), total);
    Call(fn<"draw_text_transformed">, left, slotY + size + self[v<"smallMargin">], line, scale, scale, 0);
}

ZVS_EVENT(oShop, Draw, 0) {
    using namespace shop_drawing_cpp;
    const Value mouseX = Call(script<"pointer_shown_x">);
    const Value mouseY = Call(script<"pointer_shown_y">);
    if (oHub[v<"State">] != kShopPanel) return;
    Call(fn<"draw_sprite_stretched">, kBackdrop, 0, self[v<"BoxLeft">], self[v<"BoxTop">], self[v<"BoxRight">] - self[v<"BoxLeft">],
         self[v<"BoxBottom">] - self[v<"BoxTop">]);
    Call(fn<"draw_sprite_stretched">, kItemAreaBack, 0, self[v<"ContentLeft">], self[v<"ContentTop">], self[v<"ContentWidth">],
         self[v<"ContentHeight">]);
    Call(script<"catalogue_panel_tabs">, kTabMarker);
    if (!Value(Meta[v<"Communism">]).AsBool()) Call(script<"shop_gold_counter">);
    const Value section = self[v<"SelectedSection">];
    const Value scroll = self[v<"Scroll">];
    Value bottom;
    if (section == Value(text<"Gameplay">)) {
        scroll.Call(v<"Update">);
        scroll.Call(v<"Draw">);
        Call(script<"shader_set_draw_area">, self[v<"ContentLeft">], self[v<"ContentTop">], self[v<"ContentRight">], self[v<"ContentBottom">]);
        bottom = Call(script<"shop_draw_gameplay">);
        Call(fn<"shader_reset">);
        Call(script<"shop_explain_gameplay">);
    } else if (section == Value(text<"Equip">)) {
        scroll.Call(v<"Update">);
        scroll.Call(v<"Draw">);
        bottom = Call(script<"shop_draw_gear">);
    } else if (section == Value(text<"Potions">)) {
        scroll.Call(v<"Update">);
        scroll.Call(v<"Draw">);
        Call(script<"shader_set_draw_area">, self[v<"ContentLeft">], self[v<"ContentTop">], self[v<"ContentRight">], self[v<"ContentBottom">]);
        bottom = Call(script<"shop_draw_potions">);
        Call(fn<"shader_reset">);
        Call(fn<"draw_set_halign">, 0);
        Call(fn<"draw_set_valign">, 0);
        Call(script<"shop_pull_panel">);
    } else {
        return;
    }
    scroll.Call(v<"SetHeight">, bottom - self[v<"ContentTop">], self[v<"ContentHeight">]);
    Call(script<"catalogue_panel_leave">, mouseX, mouseY);
}

}  // namespace shop
