// oBarelyDeck's Draw: the frame and header, then the open section in its view (the catalogue or
// the loadout), laid out and drawn in one pass that also takes the picks: a card, an artifact or
// a gear block let go over (the left button released) where the last frame drew it joins the
// loadout or leaves it. The counts against their limits (the section's in the header, each
// rarity's in the card loadout) are what the player sees of the limits; a pick over one is
// refused without a word.
#include "game/hub/hub_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace hub {

using namespace zvs;
using namespace objects;

namespace loadout_drawing {
constexpr int32_t kItemAreaBack = 399;
// HeroTitle draws the hero icons from kHeroIcons, and the filter buttons fall back to this sprite
// when their class is not the chosen one.
constexpr int32_t kHeroButtonOff = 165;
constexpr int32_t kTakenMark = 986;
constexpr int32_t kGearHoverSound = 148;
// The number of buttons in one column of the card filter, not the number of columns: the grid
// fills downwards first.
constexpr int32_t kHeroColumn = 8;
}  // namespace loadout_drawing

// The callback of the Foreach over the section tabs, which hands it the tab as its first argument.
ZVS_FUNCTION_OF(oBarelyDeck, DrawButton) { Arg(0).Call(v<"Draw">); }

// The size of the first catalogue item (of the walked list when the catalogue is empty): every
// flow starts from it.
ZVS_FUNCTION_OF(oBarelyDeck, FirstSize) {
    Value first = Value(self[v<"ContentList">]).Call(v<"Find">, 0);
    // In the catalogue view the walked list is ContentList itself, so this second look only helps
    // in the loadout view.
    if (first.IsUndefined()) first = Value(Arg(0)).Call(v<"Find">, 0);
    // With both lists empty the size is [0, 0], so the caller can still read indices 0 and 1, and
    // the flows start at the bare margins.
    if (first.IsUndefined()) return Call(fn<"array_create">, 2, 0);
    Value size = Call(fn<"array_create">, 0);
    size.Push(first.Call(v<"GetWidth">));
    size.Push(first.Call(v<"GetHeight">));
    return size;
}

// A hero's title centred on the column: its name on the light underlay, its icon before it.
ZVS_FUNCTION_OF(oBarelyDeck, HeroTitle) {
    using namespace loadout_drawing;
    const Value hero = Arg(0);
    const Value y = Arg(1);
    const Value scale = self[v<"titleScale">];
    const Value title = Call(script<"GetTextGame">, hero[v<"Name">]);
    const Value iw = Call(fn<"sprite_get_width">, kHeroIcons);
    // Text is measured in whatever font is set on entry, as this function sets none. Width and
    // height are taken unscaled and multiplied by the scale that draw_text_transformed uses below.
    const Value tw = Call(fn<"string_width">, title) * scale;
    const Value th = Call(fn<"string_height">, title) * scale;
    const Value width = tw + iw + self[v<"littleMargin">];
    // Icon, gap and text are centred as one block. With a text of 120, an icon of 40 and a gap of
    // 10 the width is 170; around a centre of 400 the left edge is 315, the icon's centre 335 and
    // the text starts at 365.
    const Value left = Call(fn<"mean">, self[v<"ContentLeft">], self[v<"ContentRight">]) - width / Value(2);
    Call(fn<"draw_set_halign">, 0);
    Call(fn<"draw_set_valign">, 0);
    Call(fn<"draw_sprite_stretched">, self[v<"sprUnderlayLight">], 0, left, y, width, th);
    Call(fn<"draw_text_transformed">, left + iw + self[v<"littleMargin">], y, title, scale, scale, 0);
    Call(fn<"draw_sprite">, kHeroIcons, hero[v<"Class">], left + iw / Value(2), y + th / Value(2));
    // No margin is added under the title, unlike RarityTitle; callers add their own spacing. The
    // function also leaves the text alignment at left and top.
    return y + th;
}

// A rarity's title centred on the column; the y under it.
ZVS_FUNCTION_OF(oBarelyDeck, RarityTitle) {
    const Value label = Arg(0);
    const Value y = Arg(1);
    Call(fn<"draw_set_halign">, 1);
    // The font has to be set before string_height is asked below, or the returned y would come
    // from another font's line height.
    Call(fn<"draw_set_font">, Global()[v<"FontGeneral">]);
    Call(script<"draw_text_effect">, Call(fn<"mean">, self[v<"ContentLeft">], self[v<"ContentRight">]), y, label, self[v<"descScale">]);
    return y + Call(fn<"string_height">, label) * self[v<"descScale">] + self[v<"smallMargin">];
}

// The pointer over the item and inside the list column.
ZVS_FUNCTION_OF(oBarelyDeck, PointedItem) {
    // Both tests are needed: an item scrolled out of the column still has a position there and is
    // merely clipped from view, so GetPoint alone could let a hidden item be picked.
    return Value(Value(Arg(0)).Call(v<"GetPoint">).AsBool() &&
                 Call(fn<"point_in_rectangle">, Arg(1), Arg(2), self[v<"ContentLeft">], self[v<"ContentTop">], self[v<"ContentRight">],
                      self[v<"ContentBottom">])
                         .AsBool());
}

ZVS_EVENT(oBarelyDeck, Draw, 0) {
    using namespace loadout_drawing;
    const Value mx = Call(script<"pointer_shown_x">), my = Call(script<"pointer_shown_y">);
    // Leaving here skips more than drawing: the scroll, the buttons and the picks are all handled
    // further down, so none of them react in such a frame.
    if (!Call(script<"panel_screen_shown">, kLoadoutPanel).AsBool()) return;
    const bool released = Call(fn<"mouse_check_button_released">, 1).AsBool();
    // Every value other than "Content" is treated as the loadout view.
    const bool catalogue = Value(self[v<"SectionMode">]) == text<"Content">;
    const Value little = self[v<"littleMargin">], small = self[v<"smallMargin">], medium = self[v<"mediumMargin">];
    const Value contentLeft = self[v<"ContentLeft">], contentRight = self[v<"ContentRight">], contentTop = self[v<"ContentTop">];
    // Asked at the end of each section to decide whether Pointed may outlive the frame.
    const auto inside = [&] {
        return Call(fn<"point_in_rectangle">, mx, my, contentLeft, contentTop, contentRight, self[v<"ContentBottom">]).AsBool();
    };

    // The frame.
    Call(fn<"draw_sprite_stretched">, self[v<"sprBack">], 0, self[v<"BoxLeft">], self[v<"BoxTop">], self[v<"BoxWidth">], self[v<"BoxHeight">]);
    Call(fn<"draw_sprite_stretched">, kItemAreaBack, 0, contentLeft, contentTop, self[v<"ContentWidth">], self[v<"ContentHeight">]);
    const Value tab = Value(self[v<"Section">]).Call(v<"Find">, self[v<"SelectedNumber">]);
    const Value tabWidth = tab.Call(v<"GetWidth">);
    // The tongue behind the selected tab is wider than the tab by medium, starting small to its
    // left. It ends one pixel below PanelBottom, since it starts bigMargin above that edge and is
    // bigMargin + 1 high.
    Call(fn<"draw_sprite_stretched">, self[v<"sprCategory">], 0, tab[v<"X">] - tabWidth / Value(2) - small,
         self[v<"PanelBottom">] - self[v<"bigMargin">], tabWidth + medium, self[v<"bigMargin">] + Value(1));
    Value(self[v<"Section">]).Call(v<"Foreach">, Method(m::oBarelyDeck::DrawButton));
    Value(self[v<"BtnBarely">]).Call(v<"Draw">);
    Value(self[v<"BtnContent">]).Call(v<"Draw">);
    Value(self[v<"btnBack">]).Call(v<"Draw">);

    // Chooses the stored list and its limit. These lists hold the meta entries themselves, while
    // ContentList and BarelyContentList hold the drawable items that point to them.
    const Value section = self[v<"SelectedSection">];
    Value list, limit;
    if (section == text<"Cards">) {
        list = Meta[v<"Cards">][v<"BarelyCards">];
        limit = self[v<"maxCards">];
    } else if (section == text<"Artifacts">) {
        list = Meta[v<"Artifacts">][v<"BarelyArtifacts">];
        limit = self[v<"maxArtifacts">];
    } else if (section == text<"Equip">) {
        list = Meta[v<"Gears">][v<"BarelyGear">];
        limit = self[v<"maxGear">];
    } else {
        // An unknown section stops before the clipping shader is set, so there is nothing to reset
        // on this path.
        return;
    }

    // The section's head: the count against the limit, the scroll bar, the clipping.
    Call(fn<"draw_set_halign">, 1);
    Call(fn<"draw_set_valign">, 1);
    // The count is drawn before the picks are handled, so a pick made in this frame shows in the
    // header on the next one.
    Call(script<"draw_text_bold_bottom">, self[v<"PanelLeft">] + self[v<"PanelWidth">] * 0.27,
         Call(fn<"mean">, self[v<"PanelTop">], self[v<"PanelBottom">]), Call(fn<"string">, "{0}/{1}", list.Call(v<"Length">), limit), 0.3,
         0, kWhite, Meta[v<"Dark">], 1);
    const Value scroll = self[v<"Scroll">];
    // The scroll moves before its Y is read below, so the layout follows this frame's offset.
    scroll.Call(v<"Update">);
    scroll.Call(v<"Draw">);
    const bool equip = section == text<"Equip">;
    // In the gear section the clip starts medium lower, leaving a strip at the top for the rarity
    // names that are drawn after the shader is reset. Every path from here on has to call
    // shader_reset before it returns.
    Call(script<"shader_set_draw_area">, contentLeft, equip ? contentTop + medium : contentTop, contentRight, self[v<"ContentBottom">]);
    Value y = contentTop + small + scroll[v<"Y">];
    const Value shown = catalogue ? Value(self[v<"ContentList">]) : Value(self[v<"BarelyContentList">]);
    // Gives the flows their first centre: half an item in from the start of the row and half an
    // item down. Later steps use each item's own size.
    const Value start = Call(m::oBarelyDeck::FirstSize, shown);
    const Value w0 = At(start, 0), h0 = At(start, 1);
    const Value rowStart = contentLeft + medium;
    // Positions are centres, not corners. Writing them to the item is what lets next frame's hit
    // test find it.
    const auto place = [&](const Value& item, const Value& x, const Value& ry) {
        item[v<"X">] = x;
        item[v<"Y">] = ry;
    };
    // The item a release takes: the one the pointer is on where the last frame drew it, each
    // asked before it is laid out anew at this frame's scroll, and the later where items overlap
    // (the rows of a flow lie half an item apart), as it was drawn over the other.
    Value under = noone;
    // Must run before place for the same item. A later hit overwrites an earlier one, so after the
    // walk the variable holds the topmost item under the pointer.
    const auto point = [&](const Value& item) {
        if (Call(m::oBarelyDeck::PointedItem, item, mx, my).AsBool()) under = item;
    };

    if (section == text<"Cards">) {
        const Value rarityText = self[v<"rarityText">];
        if (catalogue) {
            const Value cards = list;
            for (Value hero : Value(Meta[v<"Heroes">][v<"All">]).Call(v<"GetArray">).Elements()) {
                // The card catalogue shows one hero at a time, the one chosen with the filter
                // buttons below.
                if (Value(hero[v<"Class">]) != self[v<"SelectedCardHero">]) continue;
                y = Call(m::oBarelyDeck::HeroTitle, hero, y);
                for (int32_t r = 0; r < 6; ++r) {
                    // Every rarity gets its title and at least one row's height, even when the
                    // hero has no card of that rarity.
                    y = Call(m::oBarelyDeck::RarityTitle, Call(script<"GetTextGame">, rarityText[r]), y);
                    Value x = rowStart + w0 / Value(2), ry = y + small + h0 / Value(2);
                    const Value items = self[v<"ContentList">];
                    for (int32_t i = 0; i < items.Call(v<"Length">).AsInt32(); ++i) {
                        const Value card = items.Call(v<"Find">, i);
                        const Value owner = card[v<"Class">];
                        // The card's Class is a struct that itself carries the Class compared with
                        // the hero's, so a card without such an owner is dropped before that inner
                        // field is read.
                        if (Value(card[v<"Rarity">]) != Value(r) || !owner.IsStruct() || Value(owner[v<"Class">]) != hero[v<"Class">]) continue;
                        point(card);
                        place(card, x, ry);
                        card.Call(v<"DrawGui">);
                        // Find is given the meta entry, not the drawn item, because the loadout
                        // list stores entries.
                        const bool taken = !Call(script<"check_noone">, cards.Call(v<"Find">, card[v<"MetaCard">])).AsBool();
                        if (taken) Call(fn<"draw_sprite">, kTakenMark, 0, card[v<"X">], card[v<"Y">]);
                        const Value w = card.Call(v<"GetWidth">), h = card.Call(v<"GetHeight">);
                        x += w + little;
                        // The test is on the next card's centre, so a card may stick out of the
                        // column by up to half its width and be clipped. With rowStart 20, width
                        // 100, gap 10 and right edge 400 the centres are 70, 180, 290 and 400; 510
                        // is past the edge and goes back to 70. The new row is only half a height
                        // plus the gap lower, which makes rows overlap.
                        if (x > contentRight) {
                            x = rowStart + w / Value(2);
                            ry += h / Value(2) + little;
                        }
                    }
                    // Last is the last card of the whole list, whatever its rarity, and only lends
                    // its height; an empty list counts as height 0.
                    const Value last = items.Call(v<"Last">);
                    y = ry + (last.IsStruct() ? last.Call(v<"GetHeight">) : Value(0)) / Value(2);
                }
            }
            // Handled after the whole walk: the pointed card is drawn over its neighbours, still
            // within the clip, and the loadout does not change while taken marks are being
            // decided.
            if (under != noone) {
                under.Call(v<"DrawGuiPointed">);
                const Value entry = under[v<"MetaCard">];
                // A click toggles: a taken card leaves, another is offered to barely_add_card.
                // Unlike the artifacts and gear, no limit is tested here before the call.
                if (released) {
                    if (!Call(script<"check_noone">, cards.Call(v<"Find">, entry)).AsBool()) self.Call(v<"barely_remove_card">, entry);
                    else self.Call(v<"barely_add_card">, entry);
                }
            }
            // The filter buttons are drawn without the list's clipping.
            Call(fn<"shader_reset">);
            const Value buttons = self[v<"LinkCardHeroBtnList">];
            for (int32_t k = 0; k < buttons.Call(v<"Length">).AsInt32(); ++k) {
                const Value button = buttons.Call(v<"Find">, k);
                // The integer division gives the column and the remainder the row: button 10
                // stands in column 1, row 2, both counted from 0.
                button[v<"X">] = self[v<"FilterLeft">] + button[v<"Width">] / Value(2) + Value(k / kHeroColumn) * button[v<"Width">];
                button[v<"Y">] = self[v<"FilterTop">] + button[v<"Width">] / Value(2) + Value(k % kHeroColumn) * button[v<"Height">];
                button[v<"Sprite">] = Value(button[v<"Index">]) == self[v<"SelectedCardHero">] ? kHeroIcons : kHeroButtonOff;
                // Update comes after the new position and sprite are set, so the button works with
                // this frame's place.
                button.Call(v<"Update">);
                button.Call(v<"Draw">);
            }
        } else {
            const Value counts = self[v<"numCardRarity">], limits = self[v<"maxCardRarity">];
            const Value items = self[v<"BarelyContentList">];
            for (int32_t r = 0; r < 6; ++r) {
                // Counts and limits are indexed by rarity, like rarityText, so a title reads as
                // the name followed by, say, " 2/5".
                const Value label = Call(script<"GetTextGame">, rarityText[r]) + Call(fn<"string">, " {0}/{1}", counts[r], limits[r]);
                y = Call(m::oBarelyDeck::RarityTitle, label, y);
                Value x = rowStart + w0 / Value(2), ry = y + small + h0 / Value(2);
                for (int32_t i = 0; i < items.Call(v<"Length">).AsInt32(); ++i) {
                    const Value card = items.Call(v<"Find">, i);
                    if (Value(card[v<"Rarity">]) != Value(r)) continue;
                    point(card);
                    place(card, x, ry);
                    card.Call(v<"DrawGui">);
                    const Value w = card.Call(v<"GetWidth">), h = card.Call(v<"GetHeight">);
                    x += w + little;
                    // The same flow as in the catalogue: the wrap is decided after a card is
                    // placed, so the next one already finds its row.
                    if (x > contentRight) {
                        x = rowStart + w / Value(2);
                        ry += h / Value(2) + little;
                    }
                }
                y = ry + h0 / Value(2);
            }
            if (under != noone) {
                under.Call(v<"DrawGuiPointed">);
                // In this view the drawn list mirrors the loadout, so the item leaves it together
                // with its entry. The catalogue keeps its items and only changes the mark.
                if (released) {
                    items.Call(v<"Remove">, under);
                    self.Call(v<"barely_remove_card">, under[v<"MetaCard">]);
                }
            }
            Call(fn<"shader_reset">);
        }
        // The height passed on is measured from contentTop to the y reached, and so still contains
        // the scroll's own Y that was added at the start.
        scroll.Call(v<"SetHeight">, y - contentTop, self[v<"ContentHeight">]);
        // Pointed is dropped only once the pointer leaves the column; within it the value stays as
        // it is.
        if (!inside()) self[v<"Pointed">] = noone;
        return;
    }

    if (section == text<"Artifacts">) {
        const Value artifacts = list;
        // Places one artifact and returns its width. x and ry are references, as the wrap happens
        // here, before placing, so a full last row does not open an empty one after it. The caller
        // moves x on by the width and gap only after drawing, because the underlay still needs
        // this item's centre.
        const auto walk = [&](const Value& artifact, Value& x, Value& ry) {
            const Value w = artifact.Call(v<"GetWidth">), h = artifact.Call(v<"GetHeight">);
            if (x > contentRight) {
                x = rowStart + w / Value(2);
                ry += h / Value(2) + little;
            }
            point(artifact);
            place(artifact, x, ry);
            return Value(w);
        };
        if (catalogue) {
            const Value items = self[v<"ContentList">];
            for (Value hero : Value(Meta[v<"Heroes">][v<"All">]).Call(v<"GetArray">).Elements()) {
                // Unlike the card catalogue, this one lists every unlocked hero in turn, with no
                // filter.
                if (Value(hero[v<"Available">]) != kUnlocked) continue;
                y = Call(m::oBarelyDeck::HeroTitle, hero, y);
                // HeroTitle leaves left alignment behind; centring is restored before the
                // artifacts draw themselves.
                Call(fn<"draw_set_halign">, 1);
                Value x = rowStart + w0 / Value(2), ry = y + small + h0 / Value(2);
                for (int32_t i = 0; i < items.Call(v<"Length">).AsInt32(); ++i) {
                    const Value artifact = items.Call(v<"Find">, i);
                    const Value entry = artifact[v<"MetaArtifact">];
                    const Value owner = entry[v<"Class">];
                    // Skips artifacts without an owner, those of other heroes and those below the
                    // unlocked state. The struct test comes before the owner's Class is read.
                    if (owner == noone || !owner.IsStruct() || Value(owner[v<"Class">]) != hero[v<"Class">] ||
                        Value(entry[v<"Available">]) < kUnlocked)
                        continue;
                    const Value w = walk(artifact, x, ry);
                    const Value h = artifact.Call(v<"GetHeight">);
                    // The stretched sprite is placed by its top left corner, so half the size is
                    // taken off the centre. It goes down before the artifact, which would
                    // otherwise be covered.
                    Call(fn<"draw_sprite_stretched">, self[v<"sprUnderlayDark">], 0, x - w / Value(2), ry - h / Value(2), w, h);
                    artifact.Call(v<"DrawGui">);
                    if (!Call(script<"check_noone">, artifacts.Call(v<"Find">, entry)).AsBool())
                        Call(fn<"draw_sprite">, kTakenMark, 0, artifact[v<"X">], artifact[v<"Y">]);
                    x += w + little;
                }
                const Value last = items.Call(v<"Last">);
                y = ry + (last.IsStruct() ? last.Call(v<"GetHeight">) : Value(0)) / Value(2) + small;
            }
            if (under != noone) {
                under.Call(v<"DrawGuiPointed">);
                const Value entry = under[v<"MetaArtifact">];
                if (released) {
                    const bool taken = !Call(script<"check_noone">, artifacts.Call(v<"Find">, entry)).AsBool();
                    // Adding needs both an entry not yet taken and room: with a limit of 5, a list
                    // of 4 accepts it and a list of 5 does not. A taken entry goes to Remove, so
                    // none is added twice. An untaken one at the limit goes there too, so Remove
                    // has to put up with an entry the list does not hold.
                    if (!taken && artifacts.Call(v<"Length">) < self[v<"maxArtifacts">]) artifacts.Call(v<"Add">, entry);
                    else artifacts.Call(v<"Remove">, entry);
                }
            }
        } else {
            // One continuous flow with no hero titles, in the order of the loadout's own items.
            const Value items = self[v<"BarelyContentList">];
            Value x = rowStart + w0 / Value(2), ry = y + small + h0 / Value(2);
            for (int32_t k = 0; k < items.Call(v<"Length">).AsInt32(); ++k) {
                const Value artifact = items.Call(v<"Find">, k);
                const Value w = walk(artifact, x, ry);
                const Value h = artifact.Call(v<"GetHeight">);
                // The first is the hero's starting artifact: it stands on the bare backdrop.
                if (k >= 1) Call(fn<"draw_sprite_stretched">, self[v<"sprUnderlayDark">], 0, x - w / Value(2), ry - h / Value(2), w, h);
                artifact.Call(v<"DrawGui">);
                x += w + little;
            }
            if (under != noone) {
                under.Call(v<"DrawGuiPointed">);
                // Both lists change together, the stored entries and the drawn items, and only
                // once the walk over the items is finished.
                if (released) {
                    artifacts.Call(v<"Remove">, under[v<"MetaArtifact">]);
                    items.Call(v<"Remove">, under);
                }
            }
        }
        Call(fn<"shader_reset">);
        scroll.Call(v<"SetHeight">, y - contentTop, self[v<"ContentHeight">]);
        if (!inside()) self[v<"Pointed">] = noone;
        return;
    }

    // Equip: one block a design, its rarities in six columns.
    const Value gear = list;
    // Unlike the y of the flows above, t is the top edge from which the next block is measured. It
    // starts medium below the column's top, level with the clip.
    Value t = contentTop + medium + scroll[v<"Y">];
    // These starting values matter when no block is drawn: the rarity names then spread over the
    // full column, for instance six columns of 100 for a width of 600.
    Value columnLeft = contentLeft, columnWidth = self[v<"ContentWidth">] / Value(6);
    const Value blockWidth = self[v<"ContentWidth">] - small * Value(2);
    const Value items = catalogue ? Value(self[v<"ContentList">]) : Value(self[v<"BarelyContentList">]);
    // Length is read anew on each pass because a release in the loadout view takes a block out of
    // this very list during the walk.
    for (int32_t i = 0; i < items.Call(v<"Length">).AsInt32(); ++i) {
        const Value block = items.Call(v<"Find">, i);
        const Value design = block[v<"Content">];
        const bool owned = Value(design[v<"Available">]) == kUnlocked;
        // A design of another class is passed over before any layout, so it leaves no gap. The
        // loadout view ignores the class filter and shows every chosen design.
        if (catalogue && !Call(script<"check_val">, design[v<"Class">], self[v<"SelectedClass">]).AsBool()) continue;
        // Tested before the block is moved, so it answers for where the last frame drew it. Locked
        // designs can be neither pointed nor picked.
        if (block.Call(v<"GetPoint">).AsBool() && owned) {
            // PointHover keeps the sound from repeating on every frame. While it stays set, moving
            // on to another block is silent too; the catalogue clears it below when nothing is
            // pointed.
            if (!self[v<"PointHover">].AsBool()) {
                self[v<"PointHover">] = true;
                oSound.Call(v<"Play">, kGearHoverSound);
            }
            self[v<"Pointed">] = block;
            // Set again on each frame the pointer is on the block, and eased back towards 1 below,
            // so the block settles once the pointer has left.
            block[v<"Scale">] = 1.05;
            if (released) {
                if (catalogue) {
                    const bool taken = !Call(script<"check_noone">, gear.Call(v<"Find">, design)).AsBool();
                    // The same toggle as for artifacts: add when untaken and under the limit,
                    // otherwise Remove.
                    if (!taken && gear.Call(v<"Length">) < self[v<"maxGear">]) gear.Call(v<"Add">, design);
                    else gear.Call(v<"Remove">, design);
                } else {
                    gear.Call(v<"Remove">, design);
                    items.Call(v<"Remove">, block);
                }
            }
        }
        block[v<"Width">] = blockWidth;
        // The height comes from the design's sprite, so blocks can differ. With a sprite 64 high
        // and a small margin of 10 it is 74; with t at 100 and a little margin of 5, the centre
        // lands at 142.
        block[v<"Height">] = Call(fn<"sprite_get_height">, design[v<"Sprite">]) + small;
        block[v<"X">] = Call(fn<"mean">, contentLeft, contentRight);
        block[v<"Y">] = t + little + block[v<"Height">] / Value(2);
        block[v<"Scale">] = Call(script<"approach">, block[v<"Scale">], 0.02, 1);
        // The columns are taken from the block as laid out now. After the loop they keep the last
        // drawn block's values, and the rarity names are lined up with those.
        columnLeft = block.Call(v<"GetLeft">);
        columnWidth = block.Call(v<"GetWidth">) / Value(6);
        block.Call(v<"UpdateClick">);
        const Value left = block.Call(v<"GetLeft">), top = block.Call(v<"GetTop">);
        const Value width = block.Call(v<"GetWidth">), height = block.Call(v<"GetHeight">);
        // Frame 1 of the underlay marks the pointed block, frame 0 the others.
        Call(fn<"draw_sprite_stretched">, self[v<"sprUnderlayDark">], self[v<"Pointed">] == block ? 1 : 0, left, top, width, height);
        if (owned) {
            // The rarity number serves as both sprite frame and column. The half centres the
            // picture: with columns 100 wide, rarity 2 stands 250 from the left.
            for (int32_t k = 0; k < 6; ++k)
                if (Call(script<"check_val">, design[v<"Rarity">], k).AsBool())
                    Call(fn<"draw_sprite_ext">, design[v<"Sprite">], k, columnLeft + columnWidth * Value(k + 0.5), block[v<"Y">], 1, 1, 0, kWhite,
                         1);
            if (catalogue && !Call(script<"check_noone">, gear.Call(v<"Find">, design)).AsBool())
                Call(fn<"draw_sprite">, kTakenMark, 0, block[v<"X">], block[v<"Y">]);
        } else {
            // A locked design gets a second layer, frame 2, instead of its pictures and mark.
            Call(fn<"draw_sprite_stretched">, self[v<"sprUnderlayDark">], 2, left, top, width, height);
        }
        // The next block starts from this one's bottom. Together with the little margin added when
        // a block is placed, that leaves two of them between neighbours.
        t = block.Call(v<"GetBottom">) + little;
    }
    // The names belong in the strip above the clipped area, so the shader must be off before they
    // are drawn.
    Call(fn<"shader_reset">);
    Call(script<"panel_gear_rarities">, columnLeft, columnWidth);
    Call(fn<"draw_set_halign">, 0);
    Call(fn<"draw_set_valign">, 0);
    // Pointed may still hold a block the pointer has just left, so the details do not flicker
    // while it crosses the gap between two blocks.
    if (self[v<"Pointed">] != noone) {
        Call(script<"panel_gear_details">, Value(self[v<"Pointed">][v<"Content">]));
    } else if (catalogue) {
        // With nothing pointed, the next block entered may sound again, and the class filter takes
        // the place of the details. The loadout view has no filter to show.
        self[v<"PointHover">] = false;
        Call(script<"panel_gear_filter">, self[v<"sprUnderlayLight">]);
    }
    scroll.Call(v<"SetHeight">, t - contentTop, self[v<"ContentHeight">]);
    // Cleared after the details are drawn, so they remain for the frame in which the pointer
    // leaves the column and are gone on the next.
    if (!inside()) self[v<"Pointed">] = noone;
}

}  // namespace hub
