// oChangeHero: between two floors of a level that allows it, the player may take another unlocked
// hero not yet played in this run, or keep the current one. A confirmed hero becomes the meta
// state's hero and rebuilds the run's pools at once; the fighter itself is exchanged later, when
// the next floor comes in (SetNewHero), and the new fighter takes over the old one's artifacts,
// gear, active buffs and hand.
#include <algorithm>

#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace reward {

using namespace zvs;
using namespace objects;

namespace change_hero_cpp {
constexpr int32_t kHeroSprite = 81;  // one frame per hero class
constexpr int32_t kFrameSprite = 1110;
constexpr int32_t kTriangle = 32772;
constexpr int32_t kSquare = 32771;
constexpr int32_t kOwned = 3;
constexpr int32_t kLastBuiltClass = 13;
constexpr int32_t kRow = 6;
constexpr int32_t kWhite = 16777215;
constexpr int32_t kGrey = 0x808080;
}  // namespace change_hero_cpp

// --- a hero button (self: the button) ---

ZVS_FUNCTION_OF(oChangeHero, HeroClick) {
    oChangeHero[v<"SelectedBtn">] = Value(self);
    oChangeHero[v<"CurrentHero">] = false;
}
ZVS_FUNCTION_OF(oChangeHero, HeroHover) { self[v<"Scale">] = 1.1; }
// SelectHero(): the meta hero, the pools rebuilt for its class, the exchange to come, and the
// hero never offered again this run.
ZVS_FUNCTION_OF(oChangeHero, SelectHero) {
    Meta.Call(v<"SetHero">, self[v<"Index">]);
    const Value pool = Global()[v<"StaffControl">];
    pool.Call(v<"InitCards">);
    pool.Call(v<"InitGear">);
    pool.Call(v<"InitArtifact">);
    oChangeHero[v<"SetNewHero">] = self[v<"SetFunc">];
    Value(oChangeHero[v<"UsedPull">]).Call(v<"Add">, Meta[v<"HeroStructChosen">]);
}

namespace change_hero_cpp {
// Each item of a list (over a copy) taken off the old hero and put on the new.
void MoveItems(const Value& items, const Value& hero) {
    const Value copy = items.Call(v<"GetArray">);
    for (Value item : copy.Elements()) {
        item.Call(v<"TakeOff">);
        Fight.Call(v<"ClearBuff">);
        item[v<"Hero">] = hero;
        item.Call(v<"Equip">);
    }
}
}  // namespace change_hero_cpp

// SetFunc(): the fighter of the chosen class takes the old hero's place, items, buffs and hand.
ZVS_FUNCTION_OF(oChangeHero, SetFunc) {
    using namespace change_hero_cpp;
    const Value old = Fight[v<"Hero">];
    oChangeHero[v<"old_hero">] = old;
    const Value hero = Call(script<"CreateHero">, Meta[v<"HeroChosen">]);
    oChangeHero[v<"new_hero">] = hero;
    Call(script<"RemoveFighter">, old);
    Call(script<"RemoveFighterDraw">, old);
    Call(script<"SetCurrentHero">, hero);
    Call(script<"AddFighter">, hero);
    Call(script<"ChangeTargets">, old);
    MoveItems(old[v<"ListArtifacts">], hero);
    MoveItems(old[v<"ListGear">], hero);
    const Value active = old[v<"Buffs">][v<"ListActive">];
    for (int32_t i = 0; Value(i) < active.Call(v<"Length">); ++i) {
        const Value buff = active.Call(v<"Find">, i);
        buff[v<"Owner">] = hero;
        buff.Call(v<"Activate">);
        buff.Call(v<"SubActvie">);
    }
    const Value cards = oHand.Call(v<"GetCards">);
    for (int32_t i = 0; Value(i) < cards.Call(v<"Length">); ++i) Value(cards.Call(v<"Find">, i))[v<"Hero">] = hero;
}

// --- the screen ---

ZVS_FUNCTION_OF(oChangeHero, Nothing) {}

// Activate(): one button per unlocked hero of a built class not yet played this run; none
// left keeps the current hero and hands back at once.
ZVS_FUNCTION_OF(oChangeHero, Activate) {
    using namespace change_hero_cpp;
    self[v<"SelectedBtn">] = noone;
    self[v<"CurrentHero">] = false;
    const Value buttons = self[v<"ListBtnHero">];
    buttons.Call(v<"Clear">);
    self[v<"Active">] = true;
    const Value used = self[v<"UsedPull">];
    const Value entries = Value(Meta[v<"Heroes">][v<"All">]).Call(v<"GetArray">);
    for (Value entry : entries.Elements()) {
        const Value button = New(script<"StructIconBtn">, kHeroSprite, entry[v<"Class">]);
        button[v<"Content">] = entry;
        const Obj bound = button.Object();
        button[v<"ClickFunc">] = Method(m::oChangeHero::HeroClick, bound);
        button[v<"Hover">] = Method(m::oChangeHero::HeroHover, bound);
        button[v<"SelectHero">] = Method(m::oChangeHero::SelectHero, bound);
        button[v<"SetFunc">] = Method(m::oChangeHero::SetFunc, bound);
        if (used.Call(v<"Find">, entry) == Value(-1) && Value(entry[v<"Available">]) == Value(kOwned) &&
            Value(entry[v<"Index">]) <= Value(kLastBuiltClass))
            buttons.Call(v<"Add">, button);
    }
    if (buttons.Call(v<"Length">) == Value(0)) {
        self[v<"CurrentHero">] = true;
        self.Call(v<"Loot">);
    }
}

ZVS_FUNCTION_OF(oChangeHero, Loot) {
    self[v<"Active">] = false;
    Value(oControl[v<"State">][v<"Current">]).Call(v<"Event">);
}

ZVS_FUNCTION_OF(oChangeHero, Confirm) {
    const Value picked = self[v<"SelectedBtn">];
    if (picked == Value(noone)) return;
    picked.Call(v<"SelectHero">);
    self.Call(v<"Loot">);
}
ZVS_FUNCTION_OF(oChangeHero, HasPick) { return Value(Value(self[v<"SelectedBtn">]) != Value(noone)); }
ZVS_FUNCTION_OF(oChangeHero, Keep) {
    self[v<"CurrentHero">] = true;
    self.Call(v<"Loot">);
}

ZVS_EVENT(oChangeHero, Create, 0) {
    using namespace change_hero_cpp;
    self[v<"Active">] = false;
    const Value used = New(script<"List">);
    used.Call(v<"Add">, Meta[v<"HeroStructChosen">]);
    self[v<"UsedPull">] = used;
    self[v<"ListBtnHero">] = New(script<"List">);
    self[v<"PrevStructHero">] = Meta[v<"HeroStructChosen">];
    self[v<"PrevHero">] = Meta[v<"HeroChosen">];
    self[v<"SelectedBtn">] = noone;
    self[v<"CurrentHero">] = false;
    self[v<"old_hero">] = noone;
    self[v<"new_hero">] = noone;
    self[v<"Activate">] = Method(m::oChangeHero::Activate);
    self[v<"Loot">] = Method(m::oChangeHero::Loot);
    self[v<"SetNewHero">] = Method(m::oChangeHero::Nothing);
    self[v<"littleMargin">] = 4;
    self[v<"smallMargin">] = Value(self[v<"littleMargin">]) * 2;
    self[v<"BoxWidth">] = 0;
    self[v<"BoxLeft">] = 0;
    self[v<"btn_main_scale">] = 0.4;
    const Value play = New(script<"StructButton">, "Next", self[v<"btn_main_scale">], Method(m::oChangeHero::Confirm));
    play[v<"Enable">] = Method(m::oChangeHero::HasPick);
    play[v<"GamepadKey">] = kTriangle;
    self[v<"btn_play">] = play;
    const Value keep = New(script<"StructButton">, "CurrentHero", 0.4, Method(m::oChangeHero::Keep));
    keep[v<"GamepadKey">] = kSquare;
    self[v<"btn_current">] = keep;
}

// One step while the run plays: a first row of up to six heroes centred on the view, the rest in
// one second row under it, the confirm button bottom right and the keep button bottom left.
ZVS_EVENT(oChangeHero, Step, 0) {
    using namespace change_hero_cpp;
    if (Global()[v<"GameState">] != Value(0) || !self[v<"Active">].AsBool()) return;
    const Value buttons = self[v<"ListBtnHero">];
    const int32_t n = buttons.Call(v<"Length">).AsInt32();
    const Value margin = self[v<"smallMargin">];
    if (n > 0) {
        const Value first = buttons.Call(v<"Find">, 0);
        self[v<"BoxWidth">] = Value(std::min(kRow, n)) * (Value(first[v<"Width">]) + margin);
        self[v<"BoxLeft">] = Value(Screen[v<"CenterX">]) - Value(self[v<"BoxWidth">]) / Value(2);
        Value x = Value(self[v<"BoxLeft">]) + Value(first[v<"Width">]) / Value(2);
        Value y = n < kRow ? Value(Screen[v<"CenterY">]) : Value(Screen[v<"CenterY">]) - Value(first[v<"Height">]);
        for (int32_t i = 0; i < n; ++i) {
            const Value b = buttons.Call(v<"Find">, i);
            b[v<"X">] = x;
            b[v<"Y">] = y;
            b.Call(v<"Update">);
            if (b == Value(self[v<"SelectedBtn">])) b[v<"Scale">] = 1.2;
            x += Value(b[v<"Width">]) + margin;
            if (i == kRow - 1) {
                x = Value(self[v<"BoxLeft">]) + Value(b[v<"Width">]) / Value(2);
                y += Value(b[v<"Height">]) + margin;
            }
        }
    }
    const Value play = self[v<"btn_play">];
    const Value keep = self[v<"btn_current">];
    play[v<"X">] = Value(Screen[v<"XRight">]) - Value(play[v<"Width">]) / Value(2) - margin;
    play[v<"Y">] = Value(Screen[v<"YBottom">]) - Value(play[v<"Height">]) / Value(2) - Value(self[v<"littleMargin">]);
    keep[v<"X">] = Value(Screen[v<"X">]) + Value(keep[v<"Width">]) / Value(2) + Value(32);
    keep[v<"Y">] = play[v<"Y">];
    play[v<"Color">] = play.Call(v<"Enable">).AsBool() ? kWhite : kGrey;
    play.Call(v<"Update">);
    play.Call(v<"UpdateClickGamepad">);
    keep.Call(v<"Update">);
    keep.Call(v<"UpdateClickGamepad">);
}

namespace change_hero_cpp {
// The frame panel under an action button, from its top past the bottom of the view.
void Panel(Frame& f, const Value& button, const Value& little, const Value& small) {
    f.Call(fn<"draw_sprite_stretched">, kFrameSprite, 0, button.Call(v<"GetLeft">) - little, button.Call(v<"GetTop">),
           button.Call(v<"GetWidth">) + small, Screen[v<"Height">]);
}
}  // namespace change_hero_cpp

// Drawn also while the run is held.
ZVS_EVENT(oChangeHero, Draw, 0) {
    using namespace change_hero_cpp;
    if (!self[v<"Active">].AsBool()) return;
    Call(fn<"draw_set_valign">, 1);
    Call(fn<"draw_set_halign">, 1);
    Call(fn<"draw_set_font">, Global()[v<"FontGeneral">]);
    const Value cx = Screen[v<"CenterX">];
    const Value h = Screen[v<"Height">];
    Call(fn<"draw_text_transformed">, cx, h * 0.1, Call(script<"GetTextGame">, "PickGuy"), 0.5, 0.5, 0);
    const Value buttons = Value(self[v<"ListBtnHero">]).Call(v<"GetArray">);
    for (Value b : buttons.Elements()) {
        Call(fn<"draw_sprite_stretched">, kFrameSprite, 0, b.Call(v<"GetLeft">), b.Call(v<"GetTop">), b.Call(v<"GetWidth">),
             b.Call(v<"GetHeight">));
        b.Call(v<"Draw">);
    }
    const Value picked = self[v<"SelectedBtn">];
    if (picked != Value(noone))
        Call(fn<"draw_text_transformed">, cx, h * 0.7, Call(script<"GetTextGame">, picked[v<"Content">][v<"Name">]), 0.25, 0.25, 0);
    const Value play = self[v<"btn_play">];
    const Value keep = self[v<"btn_current">];
    Panel(*this, play, self[v<"littleMargin">], self[v<"smallMargin">]);
    Panel(*this, keep, self[v<"littleMargin">], self[v<"smallMargin">]);
    play.Call(v<"Draw">);
    keep.Call(v<"Draw">);
    if (Global()[v<"Gamepad">].AsBool()) {
        const Value triangle = oGamepad[v<"Triangle">];
        const Value square = oGamepad[v<"Square">];
        Call(fn<"draw_sprite">, triangle[v<"Sprite">], triangle[v<"Index">],
             Value(play[v<"X">]) - Value(play[v<"Width">]) / Value(2) - Value(12), play[v<"Y">]);
        Call(fn<"draw_sprite">, square[v<"Sprite">], square[v<"Index">],
             Value(keep[v<"X">]) - Value(keep[v<"Width">]) / Value(2) - Value(12), keep[v<"Y">]);
    }
}

}  // namespace reward
