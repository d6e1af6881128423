// oCardGiver: the card reward of the break screen. It deals the hero's offer of cards (and now and
// then one gear item) from the run's pool into a grid of four columns, lets the player pick the
// number the hero takes by mouse or gamepad (a picked card joins the hand at once, half seen),
// rerolls the items not picked while rerolls remain, and on "Fight" gives the picks for good.
// The hero's CardNumber, CardTake and CardReroll are read each time, never kept.
#include <algorithm>
#include <string_view>

#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace reward {

using namespace zvs;
using namespace objects;

namespace card_giver_cpp {
constexpr int32_t kRerollSprite = 252;
constexpr int32_t kSelectedMark = 986;
constexpr int32_t kReplaceMark = 1167;
constexpr int32_t kSelectSound = 182;
constexpr int32_t kDeselectSound = 75;
constexpr int32_t kCardPicking = 2;  // the gamepad's focus state of card picking
constexpr int32_t kColumns = 4;
constexpr double kHoldRadius = 32;
constexpr int32_t kWhite = 16777215;

// The hero's stat of that name, as it stands now.
Value HeroStat(const VarName& stat) { return Value(Fight[v<"Hero">][v<"Stat">][stat]).Call(v<"Get">); }
bool IsIn(const Value& list, const Value& item) { return list.Call(v<"Find">, item) != Value(-1); }
bool Kind(const Value& item, const char* name) {
    const Value kind = item.String();
    return kind.Chars() && std::string_view(kind.Chars()) == name;
}
// The gamepad drives the game and its focus is on the offer.
bool PadPicking() {
    return oGamepad.Call(v<"IsIntegrate">).AsBool() && Value(oGamepad[v<"State">]).Call(v<"Is">, kCardPicking).AsBool();
}

// The grid's places, as the break screen stands now: four columns from 0.3 of the view, the whole
// offer off its left edge while the break screen shows another view, and a step aside for the
// enemy brief where the brief stands beside the grid (where it is not drawn, in the tutorial's
// first rewards, the grid keeps the middle of the view).
struct Grid {
    Value w, h, shift;
    bool cardsView = false;
    template <class F>
    explicit Grid(F& f) : w(Screen[v<"Width">]), h(Screen[v<"Height">]) {
        cardsView = Value(oCardBreak[v<"State">]) == Value("Cards");
        const Value brief = oCardBreak[v<"Brief">];
        shift = brief.Call(v<"MakesRoom">).AsBool() ? f.Call(fn<"clamp">, w * 1.1 - Value(brief[v<"BriefX">]), 0, w * 0.1) : Value(0);
    }
    // Item i's place in the grid, and the lean that pushes it away from the pointer.
    template <class F>
    void Place(F& f, int32_t i, Value& x, Value& y, Value& leanX, Value& leanY) const {
        const Value kx = cardsView ? Value((i % kColumns) * 0.13 + 0.3) : Value(-0.5);
        x = kx * w - shift;
        y = Value((i / kColumns) * 0.31 + 0.33) * h;
        leanX = f.Call(script<"mouse_offset">, x, true);
        leanY = f.Call(script<"mouse_offset">, y, false);
    }
};
}  // namespace card_giver_cpp

ZVS_DECLARE_METHOD(oCardGiver, Reroll);

// Activate(): a new selection and reroll count, the offer topped up to CardNumber, and a reroll
// button when the hero has rerolls. Items put into Cards beforehand stay first.
ZVS_FUNCTION_OF(oCardGiver, Activate) {
    using namespace card_giver_cpp;
    self[v<"Active">] = true;
    self[v<"drawnPlaces">] = noone;
    self[v<"Selected">] = New(script<"List">);
    self[v<"reroll">] = 0;
    self.Call(v<"FillCards">);
    if (HeroStat(v<"CardReroll">) > Value(0)) {
        const Value button = New(script<"StructIconBtn">, kRerollSprite);
        button[v<"ClickFunc">] = Method(m::oCardGiver::Reroll);
        self[v<"btn_reroll">] = button;
    }
}

// FillCards(): cards until the offer holds CardNumber items, one gear item at the drawn turn
// (i counts turns of this call, not places in the offer).
ZVS_FUNCTION_OF(oCardGiver, FillCards) {
    const Value n = card_giver_cpp::HeroStat(v<"CardNumber">);
    const Value gearSlot = Call(fn<"choose">, 2, 3, 6, 7);
    const Value cards = self[v<"Cards">];
    for (int32_t i = 0; cards.Call(v<"Length">) < n; ++i) {
        if (Value(i) == gearSlot)
            self.Call(v<"AddGear">);
        else
            self.Call(v<"AddCard">);
    }
}

// AddCard(): a card drawn from the pool, or the neutral attack when the pool gives none.
ZVS_FUNCTION_OF(oCardGiver, AddCard) {
    const Value card = Value(Global()[v<"StaffControl">]).Call(v<"GetCard">);
    const Value cards = self[v<"Cards">];
    if (card != Value(noone) && !card.IsUndefined())
        cards.Call(v<"Add">, card);
    else
        cards.Call(v<"Add">, Call(script<"CreateCard">, Meta[v<"Cards">][v<"NeutralAttack">], Value()));
}

// AddGear(): a gear item drawn from the pool, when it gives one.
ZVS_FUNCTION_OF(oCardGiver, AddGear) {
    const Value gear = Value(Global()[v<"StaffControl">]).Call(v<"GetGear">);
    if (gear != Value(noone) && !gear.IsUndefined()) Value(self[v<"Cards">]).Call(v<"Add">, gear);
}

// Reroll(): the items not picked go and new ones follow the picks; the button goes with the
// last reroll.
ZVS_FUNCTION_OF(oCardGiver, Reroll) {
    using namespace card_giver_cpp;
    const Value limit = HeroStat(v<"CardReroll">);
    if (self[v<"reroll">] < limit) {
        const Value cards = self[v<"Cards">];
        const Value selected = self[v<"Selected">];
        for (int32_t i = 0; i < cards.Call(v<"Length">).AsInt32(); ++i) {
            const Value item = cards.Call(v<"Find">, i);
            if (!IsIn(selected, item)) {
                cards.Call(v<"Remove">, item);
                --i;
            }
        }
        self.Call(v<"FillCards">);
        self[v<"reroll">] += 1;
    }
    if (self[v<"reroll">] == limit) self[v<"btn_reroll">] = noone;
}

// TakeCards(): a picked card stays in the hand (its copy fully seen) and tells the hero's draw
// handlers; a picked gear item is worn. Whatever was not picked is dropped.
ZVS_FUNCTION_OF(oCardGiver, TakeCards) {
    using namespace card_giver_cpp;
    const Value selected = self[v<"Selected">];
    const Value cards = self[v<"Cards">];
    const Value picks = selected.Call(v<"GetArray">);
    for (Value item : picks.Elements()) {
        if (!Kind(item, "StructGear")) {
            Value(Fight[v<"Hero">][v<"Buffs">]).Call(v<"TriggerDrawCard">, item);
            Value{item[v<"HandCard">]}[v<"Alpha">] = 1;
        } else {
            item.Call(v<"Equip">);
        }
        item.Call(v<"UnsubBloom">);
    }
    const Value offer = cards.Call(v<"GetArray">);
    for (Value item : offer.Elements()) item.Call(v<"UnsubBloom">);
    selected.Call(v<"Clear">);
    cards.Call(v<"Clear">);
}

// GrowInPlace(): each item of the offer put at its place in the grid at once, with no size, to
// grow there instead of flying in from the view's corner: for an offer that a lesson's dialogue
// holds still soon after it opens (the screen stands still while the run is held), which then
// stands in the middle from the first instead of halfway in.
ZVS_FUNCTION_OF(oCardGiver, GrowInPlace) {
    const card_giver_cpp::Grid grid(*this);
    const Value cards = self[v<"Cards">];
    const int32_t n = cards.Call(v<"Length">).AsInt32();
    for (int32_t i = 0; i < n; ++i) {
        Value item = cards.Call(v<"Find">, i);
        Value x, y, leanX, leanY;
        grid.Place(*this, i, x, y, leanX, leanY);
        item[v<"X">] = x + leanX;
        item[v<"Y">] = y + leanY;
        item[v<"LeanX">] = leanX;
        item[v<"LeanY">] = leanY;
        item[v<"Scale">] = 0;
    }
}

// Loot(): the picks given, the screen closed, the break screen told.
ZVS_FUNCTION_OF(oCardGiver, Loot) {
    self.Call(v<"TakeCards">);
    self[v<"Active">] = false;
    oCardBreak.Call(v<"Next">);
}

// DrawText(): "pick n" or "go", easing after the pointer; red while "Fight" is held too early.
ZVS_FUNCTION_OF(oCardGiver, DrawText) {
    using namespace card_giver_cpp;
    const Value left = HeroStat(v<"CardTake">) - Value(Value(self[v<"Selected">]).Call(v<"Length">));
    Value text = Call(script<"GetTextGame">, "GetCard1") + left.String() + Call(script<"GetTextGame">, "GetCard2");
    if (left == Value(0)) text = Call(script<"GetTextGame">, "Go");
    const Value baseX = Screen[v<"CenterX">];
    const Value baseY = Value(oCardBreak[v<"State">]) != Value("Cards") ? Value(-100) : Value(Screen[v<"Height">]) * 0.1;
    const Value targetX = baseX + Call(script<"mouse_offset">, baseX, true);
    const Value targetY = baseY + Call(script<"mouse_offset">, baseY, false) * 2;
    if (Global()[v<"GameState">] == Value(0)) {
        self[v<"TextX">] += (targetX - self[v<"TextX">]) / Value(10);
        self[v<"TextY">] += (targetY - self[v<"TextY">]) / Value(10);
    }
    const Value fight = oCardBreak[v<"btnGet">];
    const bool refused = Value(fight[v<"pressed">]).AsBool() && !fight.Call(v<"Enable">).AsBool();
    const Value colour = refused ? Value(Meta[v<"Red">]) : Value(kWhite);
    Call(fn<"draw_set_font">, Global()[v<"FontGeneral">]);
    // The pointer low raises the title into the keyword band's place at the top: while the band
    // shows there, the title stands below it (and eases back from there once it goes).
    const Value band = Call(script<"keyword_band_top_bottom">);
    if (band >= Value(0)) {
        const Value above = Call(fn<"string_height">, text) * 0.25 * Value(Call(fn<"draw_get_valign">)) / Value(2);
        self[v<"TextY">] = Call(fn<"max">, self[v<"TextY">], band + above + Value(1));
    }
    Call(fn<"draw_text_transformed_color">, self[v<"TextX">], self[v<"TextY">], text, 0.25, 0.25, 0, colour, colour, colour, colour,
         1);
}

ZVS_EVENT(oCardGiver, Create, 0) {
    self[v<"Active">] = false;
    self[v<"drawnPlaces">] = noone;
    self[v<"Cards">] = New(script<"List">);
    self[v<"Selected">] = New(script<"List">);
    self[v<"draw_x">] = Call(fn<"array_create">, 0);
    self[v<"draw_y">] = Call(fn<"array_create">, 0);
    self[v<"Pointed">] = noone;
    self[v<"PointedI">] = -1;
    self[v<"replaceGear">] = noone;
    self[v<"btn_reroll">] = noone;
    self[v<"reroll">] = 0;
    self[v<"TextX">] = Screen[v<"CenterX">];
    self[v<"TextY">] = Value(Screen[v<"Height">]) * 0.1;
    self[v<"GpRight">] = false;
    self[v<"GpDown">] = false;
    // The item the confirm press began on (StructClick's PressOn and ReleasedOn).
    self[v<"press_on">] = Struct({});
    self[v<"Activate">] = Method(m::oCardGiver::Activate);
    self[v<"FillCards">] = Method(m::oCardGiver::FillCards);
    self[v<"AddCard">] = Method(m::oCardGiver::AddCard);
    self[v<"AddGear">] = Method(m::oCardGiver::AddGear);
    self[v<"Reroll">] = Method(m::oCardGiver::Reroll);
    self[v<"TakeCards">] = Method(m::oCardGiver::TakeCards);
    self[v<"Loot">] = Method(m::oCardGiver::Loot);
    self[v<"GrowInPlace">] = Method(m::oCardGiver::GrowInPlace);
    self[v<"DrawText">] = Method(m::oCardGiver::DrawText);
}

// One step: the grid laid out and pointed, a pick toggled, the pointed item let go, the gamepad's
// move, the reroll button. The offer stands still while the run is held.
ZVS_EVENT(oCardGiver, Step, 0) {
    using namespace card_giver_cpp;
    if (Global()[v<"GameState">] != Value(0)) return;
    const Value mx = Call(script<"pointer_shown_x">);
    const Value my = Call(script<"pointer_shown_y">);
    if (!self[v<"Active">].AsBool()) return;
    const Value click = Global()[v<"MsClick">];
    const Value cards = self[v<"Cards">];
    const Value selected = self[v<"Selected">];
    const Value count = selected.Call(v<"Length">);
    const Value w = Screen[v<"Width">];
    const Value h = Screen[v<"Height">];
    const Grid grid(*this);
    // The item under the pointer, as the last frame drew the offer: where boxes meet (the offer
    // gliding in, the items not yet apart) the later one, drawn over the other.
    const bool pad = oGamepad.Call(v<"IsIntegrate">).AsBool();
    const int32_t n = cards.Call(v<"Length">).AsInt32();
    Value under = noone;
    int32_t underI = -1;
    for (int32_t i = 0; i < n && !pad; ++i) {
        const Value item = cards.Call(v<"Find">, i);
        if (item.Call(v<"GetPoint">).AsBool()) under = item, underI = i;
    }
    // The pointed item is let go before pointing anew once the pointer is on another item, or off
    // it (out of its box and away from its place): a click is then asked of what lies under the
    // pointer now, so that one that jumped off the item in this step (a tap on the floor or on
    // another item, a touch screen) takes the item it landed on, or nothing. The pad's focus
    // leaves an item only below.
    const Value held = self[v<"Pointed">];
    if (held != Value(noone) && !pad &&
        (under != Value(noone) ? under != held : !Call(fn<"point_in_circle">, mx, my, held[v<"X">], held[v<"Y">], kHoldRadius).AsBool())) {
        held.Call(v<"UnsubBloom">);
        self[v<"Pointed">] = noone;
    }
    if (Value(self[v<"Pointed">]) == Value(noone) && under != Value(noone)) {
        self[v<"Pointed">] = under;
        self[v<"PointedI">] = underI;
        under.Call(v<"SubBloom">);
    }
    Value drawX = self[v<"draw_x">];
    Value drawY = self[v<"draw_y">];
    for (int32_t i = 0; i < n; ++i) {
        const Value item = cards.Call(v<"Find">, i);
        Value x, y, leanX, leanY;
        grid.Place(*this, i, x, y, leanX, leanY);
        drawX[i] = x + leanX;
        drawY[i] = y + leanY;
        if (Value(self[v<"Pointed">]) == Value(noone) && PadPicking()) {
            self[v<"Pointed">] = item;
            self[v<"PointedI">] = i;
            item.Call(v<"SubBloom">);
        }
        const double scale = IsIn(selected, item) ? 1.1 : 1;
        item.Call(v<"Update">, x, y, 0, scale, leanX, leanY);
    }
    self[v<"draw_x">] = drawX;
    self[v<"draw_y">] = drawY;

    // Selecting: the release of a confirm press begun on the pointed item toggles it, up to
    // CardTake picks (the pad's Cross, pressed while its focus was on it): a press begun on the
    // floor or on another item takes nothing, nor one begun on it while it still flew in (the
    // Draw says when it looks still).
    Value pointed = self[v<"Pointed">];
    if (pointed != Value(noone) && Call(script<"pressed_when_still">, pointed).AsBool() &&
        click.Call(v<"ClickOn">, self[v<"press_on">], pointed, kCardPicking).AsBool()) {
        if (!IsIn(selected, pointed)) {
            if (count < HeroStat(v<"CardTake">)) {
                selected.Call(v<"Add">, pointed);
                if (Kind(pointed, "StructCard")) {
                    Value copy = Call(script<"CreateCard">, pointed[v<"MetaCard">], Value());
                    copy = oHand.Call(v<"AddToHand">, copy);
                    copy[v<"X">] = pointed[v<"X">];
                    copy[v<"Y">] = h;
                    copy[v<"Scale">] = 0;
                    copy[v<"Alpha">] = 0.5;
                    pointed[v<"HandCard">] = copy;
                }
                pointed.Call(v<"SubBloom">);
                oSound.Call(v<"Play">, kSelectSound);
            }
        } else {
            selected.Call(v<"Remove">, pointed);
            if (Kind(pointed, "StructCard")) {
                const Value copy = pointed[v<"HandCard">];
                copy[v<"Alpha">] = 1;
                Value(oHand[v<"Selector">]).Call(v<"DeleteFromHand">, copy);
            }
            pointed.Call(v<"UnsubBloom">);
            oSound.Call(v<"Play">, kDeselectSound);
        }
    }

    // Letting go: the pointer more than 32 away, or the gamepad's focus gone elsewhere.
    if (pointed != Value(noone)) {
        if ((!pad && !Call(fn<"point_in_circle">, mx, my, pointed[v<"X">], pointed[v<"Y">], kHoldRadius).AsBool()) ||
            (pad && !Value(oGamepad[v<"State">]).Call(v<"Is">, kCardPicking).AsBool())) {
            pointed.Call(v<"UnsubBloom">);
            self[v<"Pointed">] = noone;
        }
    }

    // The gamepad walks the grid; off its bottom or right edge the focus machine is told.
    pointed = self[v<"Pointed">];
    if (PadPicking() && pointed != Value(noone)) {
        const int32_t last = cards.Call(v<"Length">).AsInt32() - 1;
        const int32_t at = Value(self[v<"PointedI">]).AsInt32();
        const int32_t rowStart = std::max(0, at / kColumns + oGamepad.Call(v<"ArrowVer">).AsInt32()) * kColumns;
        const int32_t col = at % kColumns + oGamepad.Call(v<"ArrowHor">).AsInt32();
        const int32_t target = rowStart + std::clamp(col, 0, kColumns - 1);
        self[v<"GpDown">] = rowStart > last;
        self[v<"GpRight">] = col > kColumns - 1;
        const int32_t next = std::max(0, std::min(target, last));
        if (next != at) {
            pointed.Call(v<"UnsubBloom">);
            oSound.Call(v<"Play">, kSelectSound);
            self[v<"PointedI">] = next;
            const Value item = cards.Call(v<"Find">, next);
            self[v<"Pointed">] = item;
            item.Call(v<"SubBloom">);
        }
        if (target > last) Value(oGamepad[v<"State">]).Call(v<"Event">);
    } else {
        self[v<"GpRight">] = false;
        self[v<"GpDown">] = false;
    }

    const Value button = self[v<"btn_reroll">];
    if (button != Value(noone)) {
        button[v<"X">] = w * 0.18;
        button[v<"Y">] = Screen[v<"CenterY">];
        button.Call(v<"Update">);
    }
}

// The offer flies in from the view's corner, each item easing a tenth of its way a step: an item
// takes a press from the first frame it (its place, where the pointer finds it, or that place
// leaned by nothing) moved under a pixel from the frame before, the near ones before the far.
// Earlier, in the fifth of a second a player takes to see an item and press it, the items slid by
// more than the gap between two of them: the press could land on the next.
ZVS_EVENT(oCardGiver, Draw, 0) {
    using namespace card_giver_cpp;
    if (!self[v<"Active">].AsBool()) return;
    const Value cards = self[v<"Cards">];
    const Value selected = self[v<"Selected">];
    const Value slots = Fight[v<"Hero">][v<"ListGear">];
    const int32_t n = cards.Call(v<"Length">).AsInt32();
    // Off the view while the break screen shows another view, the items slide back in from its
    // left edge: each takes a press again once it looks still again.
    if (Value(oCardBreak[v<"State">]) == Value("Cards"))
        Call(script<"open_items_when_still">, cards.Call(v<"GetArray">));
    else
        self[v<"drawnPlaces">] = noone;
    for (int32_t i = 0; i < n; ++i) {
        const Value item = cards.Call(v<"Find">, i);
        item.Call(v<"DrawGui">);
        if (!IsIn(selected, item)) continue;
        Call(fn<"draw_sprite">, kSelectedMark, 0, item[v<"X">], item[v<"Y">]);
        if (!Kind(item, "StructGear")) continue;
        // Where the picked gear goes: its ghost in an empty slot, the mark over worn gear.
        const Value slot = slots.Call(v<"Find">, item[v<"Type">]);
        if (Kind(slot, "StructGearTemplate"))
            Call(fn<"draw_sprite_ext">, item[v<"Sprite">], item[v<"Index">], slot[v<"X">], slot[v<"Y">], slot[v<"Scale">], slot[v<"Scale">],
                 0, kWhite, 0.5);
        else if (Kind(slot, "StructGear"))
            Call(fn<"draw_sprite_ext">, kReplaceMark, 0, slot[v<"X">], slot[v<"Y">], slot[v<"Scale">], slot[v<"Scale">], 0, kWhite, 1);
    }
    const Value pointed = self[v<"Pointed">];
    if (Kind(pointed, "StructGear")) {
        // The worn gear the pointed gear would replace glows and shows its own details.
        const Value worn = slots.Call(v<"Find">, pointed[v<"Type">]);
        self[v<"replaceGear">] = worn;
        worn.Call(v<"SubBloom">);
        worn.Call(v<"Update">, worn[v<"X">], worn[v<"Y">], worn[v<"Direction">], 1);
        if (Kind(worn, "StructGear"))
            Call(fn<"draw_sprite_ext">, kReplaceMark, 0, worn[v<"X">], worn[v<"Y">], worn[v<"Scale">], worn[v<"Scale">], 0, kWhite, 1);
        worn.Call(v<"DrawGuiPointed">);
    }
    if (pointed == Value(noone)) self[v<"replaceGear">] = noone;
    if (pointed != Value(noone)) pointed.Call(v<"DrawGuiPointed">);
    const Value button = self[v<"btn_reroll">];
    if (button != Value(noone)) {
        button.Call(v<"Draw">);
        const Value left = HeroStat(v<"CardReroll">) - self[v<"reroll">];
        Call(fn<"draw_text_transformed">, button[v<"X">], Value(button[v<"Y">]) + Value(button[v<"Height">]) / Value(2), left.String(),
             0.2, 0.2, 0);
    }
    self.Call(v<"DrawText">);
}

}  // namespace reward
