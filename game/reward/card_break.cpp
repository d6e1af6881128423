// oCardBreak: the rest stop between two floors. It keeps the card reward, the enemy brief, the
// deck view and the exhausted-cards view for the whole run and switches between its "Cards" page
// (the reward, "Fight" and the two corner buttons) and the two views, each left by its back
// button. "Fight" waits until the hero has picked what it must take, then hands the run back.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace reward {

using namespace zvs;
using namespace objects;

namespace card_break_cpp {
constexpr int32_t kFightPlate = 41;  // frames: 0 disabled, 1 enabled, 2 enabled and pointed
constexpr int32_t kDeckSprite = 538;
constexpr int32_t kExhaustedSprite = 437;
constexpr int32_t kBackSprite = 1084;
constexpr int32_t kRefusedSound = 201;
constexpr int32_t kTriangle = 32772;
constexpr int32_t kOutline = 5709877;
constexpr int32_t kWhite = 16777215;
}  // namespace card_break_cpp

ZVS_FUNCTION_OF(oCardBreak, Activate) {
    self[v<"Active">] = true;
    self[v<"LaidOut">] = "";
    Value(self[v<"Giver">]).Call(v<"Activate">);
    oProgressBar.Call(v<"ProgressBloomActivate">);
}

ZVS_FUNCTION_OF(oCardBreak, Next) {
    self[v<"Active">] = false;
    oProgressBar.Call(v<"ProgressBloomEnd">);
    oControl.Call(v<"NextState">);
}

// "Fight": the reward hands out its picks.
ZVS_FUNCTION_OF(oCardBreak, FightClick) { return Value(self[v<"Giver">]).Call(v<"Loot">); }
// Enabled once the picks number min(offer, max(0, CardTake)).
ZVS_FUNCTION_OF(oCardBreak, FightEnable) {
    const Value giver = self[v<"Giver">];
    const Value take = Value(Fight[v<"Hero">][v<"Stat">][v<"CardTake">]).Call(v<"Get">);
    const Value needed = Call(fn<"min">, Value(giver[v<"Cards">]).Call(v<"Length">), Call(fn<"max">, 0, take));
    return Value(Value(giver[v<"Selected">]).Call(v<"Length">) == needed);
}
ZVS_FUNCTION_OF(oCardBreak, FightRefused) { oSound.Call(v<"Play">, card_break_cpp::kRefusedSound); }
// The back plate's rectangle, placed by its own x origin on the button (self: the button).
ZVS_FUNCTION_OF(oCardBreak, FightGetPoint) {
    const Value plate = self[v<"SpriteBack">];
    const Value x = self[v<"X">];
    const Value y = self[v<"Y">];
    const Value width = Call(fn<"sprite_get_width">, plate);
    const Value half = Call(fn<"sprite_get_height">, plate) / Value(2);
    const Value xoffset = Call(fn<"sprite_get_xoffset">, plate);
    return Call(fn<"point_in_rectangle">, Call(script<"pointer_shown_x">), Call(script<"pointer_shown_y">), x - xoffset, y - half, x + (width - xoffset),
                y + half);
}
// The deck and exhausted views fill the view: the hand, whose peek belongs to the card page (the
// picks join it half seen), is lowered while one shows, and comes back as it was.
ZVS_FUNCTION_OF(oCardBreak, HideHand) {
    if (self[v<"State">] == Value("Cards")) self[v<"HandShown">] = oHand[v<"CardShow">];
    oHand[v<"CardShow">] = "No";
}
ZVS_FUNCTION_OF(oCardBreak, OpenDeck) {
    Call(m::oCardBreak::HideHand);
    self[v<"State">] = "Deck";
    Value(self[v<"Deck">]).Call(v<"UpdateCards">);
}
ZVS_FUNCTION_OF(oCardBreak, OpenExhausted) {
    Call(m::oCardBreak::HideHand);
    self[v<"State">] = "Exhausted";
    Value(self[v<"Exhausted">]).Call(v<"UpdateCards">);
}
ZVS_FUNCTION_OF(oCardBreak, Back) {
    if (self[v<"State">] != Value("Cards")) oHand[v<"CardShow">] = self[v<"HandShown">];
    self[v<"State">] = "Cards";
}

ZVS_EVENT(oCardBreak, Create, 0) {
    using namespace card_break_cpp;
    self[v<"Active">] = false;
    self[v<"Giver">] = Call(fn<"instance_create_layer">, 0, 0, self[v<"layer">], oCardGiver);
    self[v<"Brief">] = Call(fn<"instance_create_layer">, 0, 0, self[v<"layer">], oBrief);
    self[v<"Deck">] = Call(fn<"instance_create_layer">, 0, 0, self[v<"layer">], oDeck);
    self[v<"Exhausted">] = Call(fn<"instance_create_layer">, 0, 0, self[v<"layer">], oShowExhausted);
    self[v<"littleMargin">] = 4;
    self[v<"State">] = "Cards";
    self[v<"HandShown">] = "So so";
    const Value fight = New(script<"StructButton">, "Fight", 0.25, Method(m::oCardBreak::FightClick));
    fight[v<"GamepadKey">] = kTriangle;
    fight[v<"SpriteBack">] = kFightPlate;
    fight[v<"GetPoint">] = Method(m::oCardBreak::FightGetPoint, fight.Object());
    fight[v<"Enable">] = Method(m::oCardBreak::FightEnable);
    fight[v<"CancelFunc">] = Method(m::oCardBreak::FightRefused);
    self[v<"btnGet">] = fight;
    const Value deck = New(script<"StructIconBtn">, kDeckSprite, 0);
    deck[v<"Indexed">] = true;
    deck[v<"ClickFunc">] = Method(m::oCardBreak::OpenDeck);
    self[v<"btnDeck">] = deck;
    const Value exhausted = New(script<"StructIconBtn">, kExhaustedSprite, 0);
    exhausted[v<"ClickFunc">] = Method(m::oCardBreak::OpenExhausted);
    self[v<"btnExhausted">] = exhausted;
    const Value back = New(script<"StructIconBtn">, kBackSprite, 1);
    back[v<"ClickFunc">] = Method(m::oCardBreak::Back);
    self[v<"btnBack">] = back;
    self[v<"Activate">] = Method(m::oCardBreak::Activate);
    self[v<"Next">] = Method(m::oCardBreak::Next);
    self[v<"brief_y_bottom">] = 0;
    self[v<"LaidOut">] = "";
}

// The buttons placed from the view every step; the paused game does not stop this screen. They
// take a press where the last frame drew them, before they are placed anew ("Fight" follows the
// brief's bottom, which the brief's drawing moves when another enemy is shown), and none on the
// first step of a page, which no frame has drawn yet.
ZVS_EVENT(oCardBreak, Step, 0) {
    if (!self[v<"Active">].AsBool()) return;
    const Value state = self[v<"State">];
    const bool seen = Value(self[v<"LaidOut">]) == state;
    self[v<"LaidOut">] = state;
    const Value margin = self[v<"littleMargin">];
    const Value back = self[v<"btnBack">];
    if (state == Value("Cards")) {
        const Value fight = self[v<"btnGet">];
        const Value deck = self[v<"btnDeck">];
        const Value exhausted = self[v<"btnExhausted">];
        const Value height = Screen[v<"Height">];
        if (seen) {
            fight.Call(v<"Update">);
            fight.Call(v<"UpdateClickGamepad">);
            if (Meta[v<"Trained">].AsBool()) deck.Call(v<"Update">);
            if (Value(Global()[v<"StaffControl">][v<"Exhausted">]).Call(v<"Length">) > Value(0)) exhausted.Call(v<"Update">);
        }
        // Below the enemy brief's right end, which rests inside the view: the button keeps to the
        // view's edge wherever the brief stands.
        fight[v<"X">] = Value(Screen[v<"XRight">]) - Value(50);
        back[v<"X">] = Value(Screen[v<"X">]) - Value(100);
        deck[v<"X">] = Value(Screen[v<"XRight">]) - Value(deck[v<"Width">]) / Value(2) - margin;
        exhausted[v<"X">] = Value(deck[v<"X">]) - Value(deck[v<"Width">]) / Value(2) - Value(deck[v<"Width">]) / Value(2) - margin;
        fight[v<"Y">] = Call(fn<"clamp">, Value(self[v<"brief_y_bottom">]) + Value(32), height * 0.8, height * 0.95);
        deck[v<"Y">] = Value(deck[v<"Height">]) / Value(2) + margin;
        exhausted[v<"Y">] = Value(exhausted[v<"Height">]) / Value(2) + margin;
    } else if (state == Value("Deck") || state == Value("Exhausted")) {
        if (seen) back.Call(v<"Update">);
        back[v<"X">] = Value(Screen[v<"X">]) + Value(50);
        back[v<"Y">] = Screen[v<"CenterY">];
    }
}

ZVS_EVENT(oCardBreak, Draw, 0) {
    using namespace card_break_cpp;
    if (!self[v<"Active">].AsBool()) return;
    const Value state = self[v<"State">];
    if (state == Value("Cards")) {
        const Value fight = self[v<"btnGet">];
        const int32_t frame = !fight.Call(v<"Enable">).AsBool() ? 0 : fight.Call(v<"GetPoint">).AsBool() ? 2 : 1;
        const Value scale = fight[v<"Scale">];
        Call(fn<"draw_sprite_ext">, kFightPlate, frame, fight[v<"X">], fight[v<"Y">], scale, scale, 0, kWhite, 1);
        Call(fn<"draw_set_halign">, 1);
        Call(fn<"draw_set_valign">, 1);
        Call(fn<"draw_set_font">, Global()[v<"FontGeneral">]);
        Call(script<"draw_text_bold">, fight[v<"X">], fight[v<"Y">], Call(script<"GetTextGame">, fight[v<"Text">]),
             scale * Value(fight[v<"text_scale">]), 0, fight[v<"text_color">], kOutline, 1, 1);
        if (Global()[v<"Gamepad">].AsBool()) {
            const Value hint = oGamepad[v<"Triangle">];
            Call(fn<"draw_sprite">, hint[v<"Sprite">], hint[v<"Index">], Value(fight[v<"X">]) - Value(64), fight[v<"Y">]);
        }
        if (Meta[v<"Trained">].AsBool()) Value(self[v<"btnDeck">]).Call(v<"Draw">);
        if (Value(Global()[v<"StaffControl">][v<"Exhausted">]).Call(v<"Length">) > Value(0))
            Value(self[v<"btnExhausted">]).Call(v<"Draw">);
    } else if (state == Value("Deck") || state == Value("Exhausted")) {
        Value(self[v<"btnBack">]).Call(v<"Draw">);
    }
}

}  // namespace reward
