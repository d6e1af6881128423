// oArtifactGiver: the artifact reward after the boss of a floor, or the curse offer when a level
// ends in new-game-plus mode. A few entries of the pool's list, shuffled, are offered at fixed
// places of the view; the player points at one and picks it (a second pick replaces the first),
// and "Next" equips it and takes the artifact out of the run's pool (a curse is raised a level
// instead, until its last). oBtnGetArtifact: a take button of its own for a room to place.
#include <algorithm>

#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace reward {

using namespace zvs;
using namespace objects;

namespace artifact_giver_cpp {
constexpr int32_t kNextSprite = 41;
constexpr int32_t kWhite = 16777215;
constexpr double kPointRadius = 32;
// The offers' places as fractions of the view. A curse offer of four hero curses holds a fifth
// item, the enemy curse: it goes under the others, clear of the "Next" button.
struct Slot {
    double x, y;
};
constexpr Slot kSlots[] = {{0.3, 0.4}, {0.5, 0.6}, {0.7, 0.4}, {0.5, 0.3}, {0.5, 0.8}};
constexpr int32_t kSlotCount = int32_t(sizeof kSlots / sizeof kSlots[0]);
}  // namespace artifact_giver_cpp

ZVS_DECLARE_METHOD(oArtifactGiver, HasPick);
ZVS_DECLARE_METHOD(oArtifactGiver, Loot);

// Activate(): the offer made from the pool (the pool's own list shuffled in place), the "Next"
// button, and the take-artifact handlers told. An empty pool hands back at once.
ZVS_FUNCTION_OF(oArtifactGiver, Activate) {
    using namespace artifact_giver_cpp;
    self[v<"Active">] = true;
    self[v<"drawnPlaces">] = noone;
    self[v<"Artifacts">] = New(script<"List">);
    self[v<"Selected">] = New(script<"List">);
    // An item pointed at when the last offer closed is not one of this offer.
    self[v<"Pointed">] = noone;
    const Value pool = Global()[v<"StaffControl">];
    const bool curses = self[v<"CurseMode">].AsBool();
    const Value target = curses ? Value(pool[v<"Curses">]) : Value(pool[v<"Artifacts">]);
    self[v<"TargetList">] = target;
    if (target.Call(v<"Length">) == Value(0)) {
        self.Call(v<"Deactive">);
        return Value();
    }
    target.Call(v<"Shuffle">);
    const Value offers = self[v<"Artifacts">];
    const Value count = Call(fn<"min">, self[v<"TakeNum">], target.Call(v<"Length">));
    for (int32_t i = 0; Value(i) < count; ++i) offers.Call(v<"Add">, Call(script<"CreateArtifact">, target.Call(v<"Find">, i)));
    if (curses) {
        const Value enemy = pool[v<"CursesEnemy">];
        if (enemy.Call(v<"Length">) > Value(0)) {
            enemy.Call(v<"Shuffle">);
            offers.Call(v<"Add">, Call(script<"CreateArtifact">, enemy.Call(v<"Find">, 0)));
        }
    }
    const Value button = Call(fn<"instance_create_layer">, Value(Screen[v<"XRight">]) - Value(50), Value(Screen[v<"Height">]) * 0.8,
                              "ButtonsUI", oBtnTemplate);
    self[v<"btn_get">] = button;
    button[v<"sprite_index">] = kNextSprite;
    button[v<"Type">] = 2;
    button[v<"Text">] = "Next";
    button[v<"_func_light">] = Method(m::oArtifactGiver::HasPick);
    button[v<"_func_click">] = Method(m::oArtifactGiver::Loot);
    const Value handlers = Value(Fight[v<"ListBuffTakeArtifact">]).Call(v<"GetArray">);
    for (Value buff : handlers.Elements()) buff.Call(v<"TakeArtifact">);
    return Value();
}

ZVS_FUNCTION_OF(oArtifactGiver, HasPick) { return Value(Value(self[v<"Selected">]).Call(v<"Length">) >= Value(1)); }

// Loot(): each pick equipped; an artifact leaves the pool for the rest of the run, a curse comes
// back a level higher until its last level, when it leaves both curse lists.
ZVS_FUNCTION_OF(oArtifactGiver, Loot) {
    const Value target = self[v<"TargetList">];
    const bool curses = self[v<"CurseMode">].AsBool();
    const Value picks = Value(self[v<"Selected">]).Call(v<"GetArray">);
    for (Value item : picks.Elements()) {
        item.Call(v<"UnsubBloom">);
        const Value entry = item[v<"MetaArtifact">];
        if (!curses) {
            target.Call(v<"Remove">, entry);
        } else if (Value(item[v<"Lvl">]) < Value(item[v<"MaxLvl">])) {
            entry[v<"Lvl">] += 1;
        } else {
            target.Call(v<"Remove">, entry);
            Value(Global()[v<"StaffControl">][v<"CursesEnemy">]).Call(v<"Remove">, entry);
        }
        item.Call(v<"Equip">);
    }
    self.Call(v<"Deactive">);
}

// Deactive(): the screen closed and the run state's exit step run; curse mode ends last.
ZVS_FUNCTION_OF(oArtifactGiver, Deactive) {
    Value(self[v<"Selected">]).Call(v<"Clear">);
    Value(self[v<"Artifacts">]).Call(v<"Clear">);
    self[v<"Active">] = false;
    Call(fn<"instance_destroy">, self[v<"btn_get">]);
    Value(oControl[v<"State">][v<"Current">]).Call(v<"Event">);
    self[v<"CurseMode">] = false;
}

// DrawText(): the title, easing after the pointer while the run plays, and the one-frame line
// at the bottom that other parts may set.
ZVS_FUNCTION_OF(oArtifactGiver, DrawText) {
    const Value cx = Screen[v<"CenterX">];
    const Value top = Value(Screen[v<"Height">]) * 0.1;
    const Value tx = cx + Call(script<"mouse_offset">, cx, true);
    const Value ty = top + Call(script<"mouse_offset">, top, false);
    if (Global()[v<"GameState">] == Value(0)) {
        self[v<"TextX">] += (tx - self[v<"TextX">]) / Value(10);
        self[v<"TextY">] += (ty - self[v<"TextY">]) / Value(10);
    }
    const char* key = self[v<"CurseMode">].AsBool() ? "GetCurse" : "GetArtifact";
    if (Value(self[v<"CountSelected">]) - Value(Value(self[v<"Selected">]).Call(v<"Length">)) == Value(0)) key = "Go";
    const Value title = Call(script<"GetTextGame">, key);
    // While the keyword band shows at the top (the pointer on the lowest offer), the title stands
    // below it, and eases back from there once it goes.
    const Value band = Call(script<"keyword_band_top_bottom">);
    if (band >= Value(0)) {
        const Value above = Call(fn<"string_height">, title) * 0.35 * Value(Call(fn<"draw_get_valign">)) / Value(2);
        self[v<"TextY">] = Call(fn<"max">, self[v<"TextY">], band + above + Value(1));
    }
    Call(fn<"draw_text_transformed">, self[v<"TextX">], self[v<"TextY">], title, 0.35, 0.35, 0);
    Call(script<"draw_text_effect">, self[v<"bottomTextX">], self[v<"bottomTextY">], self[v<"BottomText">], 0.2);
    self[v<"BottomText">] = "";
    self[v<"bottomTextX">] = cx;
    self[v<"bottomTextY">] = Value(Screen[v<"Height">]) * 0.95;
}

ZVS_EVENT(oArtifactGiver, Create, 0) {
    self[v<"Active">] = false;
    self[v<"drawnPlaces">] = noone;
    self[v<"Artifacts">] = New(script<"List">);
    self[v<"btn_get">] = noone;
    self[v<"CurseMode">] = false;
    self[v<"TargetList">] = New(script<"List">);
    const Value level = Meta[v<"LevelStructChosen">];
    self[v<"TakeNum">] = level.IsStruct() && level == Value(Meta[v<"Levels">][v<"MeatPit">]) ? 4 : 3;
    self[v<"Activate">] = Method(m::oArtifactGiver::Activate);
    self[v<"Loot">] = Method(m::oArtifactGiver::Loot);
    self[v<"Deactive">] = Method(m::oArtifactGiver::Deactive);
    self[v<"Pointed">] = noone;
    // The offer the confirm press began on (StructClick's PressOn and ReleasedOn).
    self[v<"press_on">] = Struct({});
    self[v<"Selected">] = New(script<"List">);
    self[v<"CountSelected">] = 1;
    self[v<"TextX">] = Screen[v<"CenterX">];
    self[v<"TextY">] = Value(Screen[v<"Height">]) * 0.1;
    self[v<"DrawText">] = Method(m::oArtifactGiver::DrawText);
    self[v<"BottomText">] = "";
    self[v<"bottomTextX">] = Screen[v<"CenterX">];
    self[v<"bottomTextY">] = Value(Screen[v<"Height">]) * 0.95;
}

namespace artifact_giver_cpp {
bool Showing() {
    const Value run = oControl[v<"State">];
    return Value(run[v<"Current">]) == Value(run[v<"GetNewArtifact">]);
}
}  // namespace artifact_giver_cpp

// One step while the run plays: the offers ease to their places (bigger when pointed, bigger
// still when picked) and a click on the pointed one picks it.
ZVS_EVENT(oArtifactGiver, Step, 0) {
    using namespace artifact_giver_cpp;
    if (Global()[v<"GameState">] != Value(0) || !self[v<"Active">].AsBool() || !Showing()) return;
    const Value mx = Call(script<"pointer_shown_x">);
    const Value my = Call(script<"pointer_shown_y">);
    const Value offers = self[v<"Artifacts">];
    const Value selected = self[v<"Selected">];
    const Value w = Screen[v<"Width">];
    const Value h = Screen[v<"Height">];
    const Value click = Global()[v<"MsClick">];
    // An offer is held while the pointer stays near it. It is let go here too, before pointing
    // anew, so that a click is asked of what lies under the pointer now: one that jumped off the
    // offer in this step (a tap on the floor or on another offer, a touch screen) must not take
    // the offer it was last over.
    const auto letGoAway = [&] {
        const Value pointed = self[v<"Pointed">];
        if (pointed != Value(noone) && !Call(fn<"point_in_circle">, mx, my, pointed[v<"X">], pointed[v<"Y">], kPointRadius).AsBool())
            self[v<"Pointed">] = noone;
    };
    letGoAway();
    const int32_t n = offers.Call(v<"Length">).AsInt32();
    // Where offers meet (as they fly in), the pointer is on the one drawn over the others: the
    // later.
    if (Value(self[v<"Pointed">]) == Value(noone)) {
        for (int32_t i = 0; i < n; ++i) {
            const Value item = offers.Call(v<"Find">, i);
            if (Call(fn<"point_in_circle">, mx, my, item[v<"X">], item[v<"Y">], kPointRadius).AsBool()) self[v<"Pointed">] = item;
        }
    }
    for (int32_t i = 0; i < n; ++i) {
        const Value item = offers.Call(v<"Find">, i);
        double scale = 1;
        if (Value(self[v<"Pointed">]) == item) scale = 1.2;
        if (selected.Call(v<"Find">, item) != Value(-1)) scale = 1.5;
        const Slot& slot = kSlots[std::min(i, kSlotCount - 1)];
        const Value x = w * slot.x;
        const Value y = h * slot.y;
        item.Call(v<"Update">, x, y, 0, scale, Call(script<"mouse_offset">, x, true), Call(script<"mouse_offset">, y, false));
    }
    const Value pointed = self[v<"Pointed">];
    if (pointed == Value(noone)) return;
    // A pick is the release of a confirm press begun on the offer: one begun on the floor or on
    // another offer takes nothing, nor one begun on it while it still flew in (the Draw says when
    // it looks still).
    if (Call(script<"pressed_when_still">, pointed).AsBool() && click.Call(v<"ClickOn">, self[v<"press_on">], pointed).AsBool()) {
        if (selected.Call(v<"Length">) > Value(0)) {
            const Value first = selected.Call(v<"Find">, 0);
            selected.Call(v<"Remove">, first);
            first.Call(v<"UnsubBloom">);
        }
        selected.Call(v<"Add">, pointed);
        pointed.Call(v<"SubBloom">);
    }
    letGoAway();
}

// Drawn also while the run is held. The offers fly in, each easing a tenth of its way a step: an
// offer takes a press from the first frame it (its place, where the pointer finds it, or that
// place leaned by nothing) moved under a pixel from the frame before, as the card reward's items
// do; before, a press seen on one could land on another sliding under it.
ZVS_EVENT(oArtifactGiver, Draw, 0) {
    if (!self[v<"Active">].AsBool() || !artifact_giver_cpp::Showing()) return;
    const Value offers = Value(self[v<"Artifacts">]).Call(v<"GetArray">);
    Call(script<"open_items_when_still">, offers);
    for (Value item : offers.Elements()) item.Call(v<"DrawGui">);
    const Value pointed = self[v<"Pointed">];
    if (pointed != Value(noone)) {
        pointed.Call(v<"DrawGui">);
        pointed.Call(v<"DrawGuiPointed">);
    }
    // The texts last, once the pointed offer has written the keyword band's text.
    Call(fn<"draw_set_font">, Global()[v<"FontGeneral">]);
    Call(fn<"draw_set_halign">, 1);
    Call(fn<"draw_set_valign">, 1);
    self.Call(v<"DrawText">);
}

// A take button that shows while a pick is held; a mouse click takes it and opens the break
// screen. Its sprite (sBtnLoot) is set by whoever places it.
ZVS_EVENT(oBtnGetArtifact, Draw, 0) {
    if (Value(oArtifactGiver[v<"Selected">]).Call(v<"Length">) < Value(1)) return;
    double scale = 1;
    const Value mx = Call(script<"pointer_shown_x">);
    const Value my = Call(script<"pointer_shown_y">);
    const Value sprite = self[v<"sBtnLoot">];
    const Value halfW = Call(fn<"sprite_get_width">, sprite) / Value(2);
    const Value halfH = Call(fn<"sprite_get_height">, sprite) / Value(2);
    const Value x = self[v<"x">];
    const Value y = self[v<"y">];
    if (Call(fn<"point_in_rectangle">, mx, my, x - halfW, y - halfH, x + halfW, y + halfH).AsBool()) {
        scale = 0.8;
        if (Call(fn<"mouse_check_button_released">, 1).AsBool()) {
            oArtifactGiver.Call(v<"Loot">);
            Call(fn<"instance_destroy">);
            oCardBreak.Call(v<"Activate">);
        }
    }
    Call(fn<"draw_sprite_ext">, sprite, 1, x, y, scale, scale, 0, artifact_giver_cpp::kWhite, 1);
}

}  // namespace reward
