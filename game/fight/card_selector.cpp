// CardSelector: the hand's input and play controller. It decides which card the player points at
// and picks up, with the mouse, the number keys or a gamepad (never both in one frame), plays,
// discards and takes cards out of the hand on behalf of everything in the game, and draws the
// pointed or held card over the hand with the key and pad hints. It chooses no target: a card's
// play takes its own. Nothing leaves the hand before the hand's End Step.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace fight {

using namespace zvs;
using namespace objects;

namespace card_selector_cpp {
// Sprites and sounds by role.
constexpr int32_t kPlaySprite = 589;
constexpr int32_t kExhaustSprite = 793;
constexpr int32_t kPlaySound = 37;
constexpr int32_t kExhaustSound = 53;
constexpr int32_t kPointSound = 310;
constexpr int32_t kPickSound = 311;
constexpr int32_t kRefuseSound = 312;
constexpr int32_t kPutBackSound = 313;
constexpr int32_t kDiscardSound = 314;
constexpr int32_t kHandFocus = 1;
constexpr double kPlayZone = 0.8;
constexpr double kBloomOverPlayZone = 20;
constexpr int32_t kNumberKeys = 9;
constexpr int32_t kNumberLabels = 10;
constexpr int32_t kKeyZero = 48;
constexpr int32_t kWhite = 16777215;
constexpr int32_t kBlack = 0;
constexpr int32_t kSilver = 192 | (192 << 8) | (192 << 16);
}  // namespace card_selector_cpp

// function CardSelector() constructor
ZVS_CONSTRUCTOR(CardSelector) {
    self[v<"Control">] = Value(other);
    self[v<"Pointed">] = noone;
    self[v<"PointedI">] = 0;
    self[v<"Selected">] = noone;
    self[v<"Targeted">] = noone;
    self[v<"State">] = "Idle";
    self[v<"select_to_play_coef">] = card_selector_cpp::kPlayZone;
    self[v<"key_board">] = true;
    self[v<"DisablePlay">] = false;
    self[v<"Refusal">] = noone;
}

// PlayCard(card): one copy queued out of the hand, its animation and sound at once; the
// pre-pre-play buffs may cancel the play itself; the pre-play step runs, then the play now while
// the fight is on, or later from the hand's queue.
ZVS_METHOD(CardSelector, PlayCard) {
    using namespace card_selector_cpp;
    const Value card = Arg(0);
    const Value hand = self[v<"Control">];
    if (Value(hand[v<"RemoveCards">]).Call(v<"Find">, card) != Value(-1)) return;
    self.Call(v<"DeleteFromHand">, card);
    const bool exhaust = Value(card[v<"Exhaust">]).AsBool();
    New(script<"StructCardPlayAnimation">, card, exhaust ? kExhaustSprite : kPlaySprite);
    oSound.Call(v<"Play">, exhaust ? kExhaustSound : kPlaySound);
    const Value early = Fight[v<"ListBuffPrePreCardPlay">];
    for (int32_t i = 0; Value(i) < early.Call(v<"Length">); ++i) early.Call(v<"Find">, i).Call(v<"PrePreCardPlay">, card);
    if (!Value(self[v<"DisablePlay">]).AsBool()) {
        card.Call(v<"PrePlayCard">);
        if (Value(hand[v<"CanPlay">]).AsBool()) card.Call(v<"PlayCard">);
        else Value(hand[v<"ListPrePlay">]).Call(v<"Add">, card);
    }
    self[v<"DisablePlay">] = false;
}

// Discard(card): the whole entry leaves; it floats away from the discard list.
ZVS_METHOD(CardSelector, Discard) {
    const Value card = Arg(0);
    self.Call(v<"DeleteFromHandAll">, card);
    const Value discarded = self[v<"Control">][v<"Discarded">];
    if (discarded.Call(v<"Find">, card) == Value(-1)) discarded.Call(v<"Add">, card);
    oSound.Call(v<"Play">, card_selector_cpp::kDiscardSound);
}

ZVS_METHOD(CardSelector, DeleteFromHand) {
    const Value card = Arg(0);
    const Value hand = self[v<"Control">];
    const Value queue = hand[v<"RemoveCards">];
    if (Value(hand[v<"Cards">]).Call(v<"Find">, card) != Value(-1) && queue.Call(v<"Find">, card) == Value(-1)) queue.Call(v<"Add">, card);
}

ZVS_METHOD(CardSelector, DeleteFromHandAll) {
    const Value card = Arg(0);
    const Value hand = self[v<"Control">];
    const Value queue = hand[v<"RemoveCardsAll">];
    if (Value(hand[v<"Cards">]).Call(v<"Find">, card) != Value(-1) && queue.Call(v<"Find">, card) == Value(-1)) queue.Call(v<"Add">, card);
}

ZVS_METHOD(CardSelector, DeleteFromHandAbsolute) {
    const Value card = Arg(0);
    const Value hand = self[v<"Control">];
    Value(hand[v<"RemoveCards">]).Call(v<"Remove">, card);
    hand.Call(v<"RemoveCard">, card);
    self.Call(v<"Unpointed">, card);
}

ZVS_METHOD(CardSelector, DeleteFromHandAbsoluteAll) {
    const Value card = Arg(0);
    const Value hand = self[v<"Control">];
    Value(hand[v<"RemoveCardsAll">]).Call(v<"Remove">, card);
    hand.Call(v<"RemoveCard">, card, true);
    self.Call(v<"Unpointed">, card);
}

ZVS_METHOD(CardSelector, Unpointed) {
    if (!(Value(self[v<"Pointed">]) == Value(Arg(0)))) return;
    self[v<"Pointed">].Call(v<"UnsubBloom">);
    self[v<"Pointed">] = noone;
    self[v<"Selected">] = noone;
    self[v<"Targeted">] = noone;
    self[v<"State">] = "Idle";
}

namespace card_selector_cpp {
void Clamp(int32_t& i, int32_t low, int32_t high) { i = i < low ? low : i > high ? high : i; }
// is_instanceof(value, StructCard): only a card of the hand is pointed at. (The constructor by its
// interned name: a look-up by text walked the script table every frame.)
bool IsCard(const Value& value) { return value.IsInstanceof(script<"StructCard">); }
}  // namespace card_selector_cpp

// One frame: the current state by the current input mode, then the shortcuts.
ZVS_METHOD(CardSelector, Update) {
    using namespace card_selector_cpp;
    const Value mx = Call(script<"pointer_shown_x">);
    const Value my = Call(script<"pointer_shown_y">);
    const Value hand = self[v<"Control">];
    const Value cards = hand[v<"Cards">];
    const int32_t n = cards.Call(v<"Length">).AsInt32();
    const bool pad = oGamepad.Call(v<"IsIntegrate">).AsBool();
    const Value click = Global()[v<"MsClick">];
    const Value state = self[v<"State">];
    auto focusOnHand = [&] { return oGamepad[v<"State">].Call(v<"Is">, kHandFocus).AsBool(); };
    // A hidden hand ("No", lowered off the view) points no card, by mouse or pad: a card pointed as
    // it hides lets go, and none is drawn enlarged with its details over the screens that follow.
    const bool hidden = Value(hand[v<"CardShow">]) == Value("No");
    // The break screen's "Fight" takes the pointer first: over its plate no card is pointed (the
    // card's rectangle reaches it, and the card drawn enlarged with its details would cover it), so
    // that a press there is Fight's and picks up no card.
    const bool mayPoint = !hidden && (pad || !Call(script<"pointer_on_fight">).AsBool());
    auto point = [&](const Value& card, int32_t index) {
        self[v<"Pointed">] = card;
        oSound.Call(v<"Play">, kPointSound);
        self[v<"PointedI">] = index;
        card.Call(v<"SubBloom">);
    };
    if (state == Value("Idle")) {
        Value candidate = noone;
        int32_t index = 0;
        if (mayPoint && !pad && self[v<"Pointed">] == Value(noone) && self[v<"Selected">] == Value(noone) && Value(hand[v<"CanTouch">]).AsBool()) {
            Value best = Screen[v<"Width">];
            for (int32_t i = 0; i < n; ++i) {
                const Value card = cards.Call(v<"Find">, i);
                if (!card.Call(v<"GetPoint">).AsBool()) continue;
                const Value distance = Call(fn<"point_distance">, mx, my, Value(card[v<"X">]), Value(card[v<"Y">]));
                if (distance <= best) {
                    candidate = card;
                    index = i;
                    best = distance;
                }
            }
        } else if (mayPoint && pad && Value(hand[v<"CanTouch">]).AsBool() && focusOnHand()) {
            index = Value(self[v<"PointedI">]).AsInt32();
            Clamp(index, 0, n - 1);
            candidate = cards.Call(v<"Find">, index);
        }
        if (IsCard(candidate)) {
            point(candidate, index);
            self[v<"State">] = "Point";
        }
    } else if (state == Value("Point")) {
        const Value pointed = self[v<"Pointed">];
        if (!mayPoint) {
            pointed.Call(v<"UnsubBloom">);
            self[v<"Pointed">] = noone;
            self[v<"State">] = "Idle";
        } else if (!pad) {
            // The pointer off the pointed card (where the last frame drew it) lets it go before a
            // press is read: a press that came with the pointer elsewhere (a flick, a tap on a
            // touch screen) picks up nothing the player did not see under it.
            if (!Call(fn<"point_in_rectangle">, mx, my, pointed.Call(v<"GetLeft">), pointed.Call(v<"GetTop">), pointed.Call(v<"GetRight">),
                      pointed.Call(v<"GetBottom">) + pointed.Call(v<"GetHeight">) * Value(0.1))
                     .AsBool() ||
                cards.Call(v<"Find">, pointed) == Value(-1)) {
                pointed.Call(v<"UnsubBloom">);
                self[v<"Pointed">] = noone;
                self[v<"State">] = "Idle";
            } else if (click.Call(v<"PressedCross">).AsBool() && Value(hand[v<"CanSelect">]).AsBool() && pointed.Call(v<"CanPlay">).AsBool()) {
                self[v<"Selected">] = pointed;
                self[v<"State">] = "Select";
                oSound.Call(v<"Play">, kPickSound);
            }
        } else if (!focusOnHand()) {
            pointed.Call(v<"UnsubBloom">);
            self[v<"Pointed">] = noone;
            self[v<"State">] = "Idle";
        } else {
            int32_t i = Value(self[v<"PointedI">]).AsInt32() + oGamepad.Call(v<"CheckHor">).AsInt32();
            Clamp(i, 0, n - 1);
            const Value c = cards.Call(v<"Find">, i);
            if (!(c == pointed) && IsCard(c)) {
                pointed.Call(v<"UnsubBloom">);
                point(c, i);
            } else if (Value(hand[v<"CanUse">]).AsBool() && Value(oGamepad[v<"Cross">]).Call(v<"Released">).AsBool()) {
                self.Call(v<"PlayCard">, pointed);
                self[v<"State">] = "Idle";
            } else if (Value(hand[v<"CanSelect">]).AsBool() && Value(oGamepad[v<"Square">]).Call(v<"Released">).AsBool()) {
                self[v<"Selected">] = pointed;
                self[v<"State">] = "Select";
                oSound.Call(v<"Play">, kPickSound);
            }
        }
    } else if (state == Value("Select")) {
        self[v<"Pointed">] = self[v<"Selected">];
        const Value held = self[v<"Selected">];
        if (pad) {
            int32_t i = Value(self[v<"PointedI">]).AsInt32() + oGamepad.Call(v<"CheckHor">).AsInt32();
            Clamp(i, 0, n);
            if (Value(i) != Value(self[v<"PointedI">])) {
                cards.Call(v<"MoveTo">, held, i);
                self[v<"PointedI">] = i;
            }
            if (Value(hand[v<"CanUse">]).AsBool() && Value(oGamepad[v<"Cross">]).Call(v<"Released">).AsBool()) {
                self.Call(v<"PlayCard">, held);
                self[v<"State">] = "Idle";
            } else if (Value(oGamepad[v<"Square">]).Call(v<"Released">).AsBool()) {
                self[v<"Selected">] = noone;
                self[v<"State">] = "Point";
            }
        } else {
            held[v<"X">] = mx;
            held[v<"Y">] = my;
            const Value backups = held[v<"BackupCards">];
            for (Value backup : backups.Elements()) {
                backup[v<"X">] = mx;
                backup[v<"Y">] = my;
            }
            const Value bloom = Global()[v<"BloomCard">];
            bool handled = false;
            if (my < Value(Screen[v<"Height">]) * Value(self[v<"select_to_play_coef">])) {
                if (Value(hand[v<"CanUse">]).AsBool()) {
                    if (Value(bloom[v<"BloomScale">]) == Value(bloom[v<"BloomScaleInit">])) bloom.Call(v<"BloomScaleSet">, kBloomOverPlayZone);
                    if (click.Call(v<"ReleasedCross">).AsBool()) {
                        self.Call(v<"PlayCard">, held);
                        self[v<"State">] = "Idle";
                        handled = true;
                    }
                } else {
                    // One refusal shows at a time: cards let go one after another as a fight
                    // ends would each leave theirs, grown and stacked over the screen.
                    const Value before = self[v<"Refusal">];
                    if (before != Value(noone)) before.Call(v<"Leave">);
                    const Value refusal = New(script<"StructDrawDamage">, mx, my, Call(script<"GetTextGame">, "OnlyBattle"), kWhite, kBlack);
                    refusal[v<"Font">] = Global()[v<"FontGeneral">];
                    self[v<"Refusal">] = refusal;
                    oSound.Call(v<"Play">, kRefuseSound);
                    held.Call(v<"UnsubBloom">);
                    self[v<"State">] = "Idle";
                    self[v<"Pointed">] = noone;
                    self[v<"Selected">] = noone;
                    handled = true;
                }
            } else {
                bloom.Call(v<"BloomScaleSet">, Value(bloom[v<"BloomScaleInit">]));
            }
            // Let go anywhere, on this screen or after it gave way to another, the card goes back.
            if (!handled && (click.Call(v<"ReleasedAnywhere">).AsBool() || cards.Call(v<"Find">, held) == Value(-1))) {
                held.Call(v<"UnsubBloom">);
                self[v<"State">] = "Idle";
                self[v<"Selected">] = noone;
                self[v<"Pointed">] = noone;
                oSound.Call(v<"Play">, kPutBackSound);
            }
        }
    }
    // The shortcuts, in any state: the number keys (the hand's length read at every step), then
    // the pad's triggers.
    if (!Value(hand[v<"CanUse">]).AsBool()) return;
    const bool gamepad = Global()[v<"Gamepad">].AsBool();
    if (Value(Meta[v<"PlayCardsByNum">]).AsBool() && Value(self[v<"key_board">]).AsBool() && !gamepad) {
        for (int32_t i = 0; Value(i) < Call(fn<"min">, cards.Call(v<"Length">), kNumberKeys); ++i)
            if (Call(fn<"keyboard_check_pressed">, Call(fn<"ord">, Value(i + 1).String())).AsBool())
                self.Call(v<"PlayCard">, cards.Call(v<"Find">, i));
        if (Call(fn<"keyboard_check_pressed">, kKeyZero).AsBool() && cards.Call(v<"Length">) > Value(0))
            self.Call(v<"PlayCard">, cards.Call(v<"Last">));
    }
    if (gamepad && cards.Call(v<"Length">) > Value(0)) {
        if (Value(oGamepad[v<"R2">]).Call(v<"Pressed">).AsBool()) self.Call(v<"PlayCard">, cards.Call(v<"Last">));
        if (Value(oGamepad[v<"L2">]).Call(v<"Pressed">).AsBool()) self.Call(v<"PlayCard">, cards.Call(v<"Find">, 0));
    }
}

// The pointed card (with its details unless the pad has lowered the hand) or the held one; the
// number labels or the pad's trigger hints while the hand is shown.
ZVS_METHOD(CardSelector, Draw) {
    using namespace card_selector_cpp;
    const Value hand = self[v<"Control">];
    const Value state = self[v<"State">];
    if (state == Value("Point")) {
        self[v<"Pointed">].Call(v<"DrawGui">);
        if (!(oGamepad.Call(v<"IsIntegrate">).AsBool() && Value(oGamepad[v<"HiddenCards">]).AsBool()))
            self[v<"Pointed">].Call(v<"DrawGuiPointed">);
    } else if (state == Value("Select")) {
        self[v<"Selected">].Call(v<"DrawGui">);
    }
    const Value show = hand[v<"CardShow">];
    if (show != Value("Yes") && show != Value("So so")) return;
    const Value cards = hand[v<"Cards">];
    const Value height = Screen[v<"Height">];
    const bool gamepad = Global()[v<"Gamepad">].AsBool();
    if (Value(Meta[v<"PlayCardsByNum">]).AsBool() && !gamepad) {
        for (int32_t i = 0; Value(i) < Call(fn<"min">, cards.Call(v<"Length">), kNumberLabels); ++i) {
            const Value card = i == kNumberLabels - 1 ? cards.Call(v<"Last">) : cards.Call(v<"Find">, i);
            Call(fn<"draw_set_valign">, 2);
            const Value label = i == kNumberLabels - 1 ? Value("0") : Value(i + 1).String();
            Call(script<"draw_text_bold">, card[v<"X">] - Value(16), Call(fn<"max">, height, Value(card[v<"Y">])), label, 0.2, 0, kSilver,
                 Value(Meta[v<"Dark">]), 1);
        }
    }
    if (gamepad) {
        const int32_t n = cards.Call(v<"Length">).AsInt32();
        auto hint = [&](const VarName& button, const Value& card) {
            const Value b = oGamepad[button];
            const Value sprite = b[v<"Sprite">];
            Call(fn<"draw_sprite">, sprite, Value(b[v<"Index">]), card[v<"X">] - Value(16),
                 Call(fn<"max">, height - Call(fn<"sprite_get_width">, sprite) / Value(2), Value(card[v<"Y">])));
        };
        if (n >= 1) hint(v<"L2">, cards.Call(v<"Find">, 0));
        if (n >= 2) hint(v<"R2">, cards.Call(v<"Last">));
    }
}

}  // namespace fight
