// StructCard: the base of every card, in the deck, the hand, a reward or the shop. Identity and
// flags, the targets it finds for its effect, the stages the hand's selector plays it through
// (each buff list of the fight told before and after the effect), its discard, and its face: a
// back chosen by rarity and by how many stat icons it shows, the picture, the rarity frame, the
// icon row with its numbers, a stack of backs for merged copies, the badges and flag marks.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;
using namespace objects;

namespace card_cpp {
constexpr int32_t kWidth = 48;
constexpr int32_t kHeight = 64;
// The top edge the selector uses sits this far above the card's upper edge.
constexpr int32_t kTopMargin = 14;
constexpr int32_t kStatIcons = 683;
constexpr int32_t kWhiteShader = 2;
constexpr int32_t kWhite = 16777215;
// The outline of the icons' numbers: red 61, green 55, blue 70.
constexpr int32_t kNumberOutline = 4601661;
// The back sheets hold four rows: none, one, two, and three or more stat pairs.
constexpr int32_t kBackRows = 4;
constexpr int32_t kFullRow = 3;
// Merged copies show at most this many backs, each 2 pixels above the one below.
constexpr int32_t kMostBacks = 20;
// The one hero whose cards show a type badge.
constexpr int32_t kBadgeHero = 3;

// The text box the card backs leave above the picture (tools/content/placeholder_kit.cpp draws
// it, from 13 % to 37 % of the card's height): its centre's distance below the card's (negative:
// above it), its width and its height, at scale 1. It sits that high so that the lines stay above
// the view's bottom edge on every card of a resting hand of eight, whose outer cards the fan sets
// lowest and shows only their upper two fifths.
constexpr double kTextBoxY = -16;
constexpr double kTextBoxWidth = 38;
constexpr double kTextBoxHeight = 15.4;
// The text's scale at card scale 1 (capitals 10 pixels high in a 1280 x 720 window), and the
// least a text taller than the box shrinks to in proportion to its height (below it, only as far
// as its lines need to fit).
constexpr double kTextScale = 0.15;
constexpr double kLeastTextScale = 0.1;

enum Targeting : int32_t { kHero = 0, kHeroTarget = 1, kEnemy = 2, kAlly = 3, kPet = 4 };

// The badge groups, in the order they are tried.
struct BadgeGroup {
    int32_t frame;
    std::initializer_list<int32_t> codes;
};
inline const BadgeGroup kBadgeGroups[] = {{3, {19}}, {0, {2, 3}}, {1, {13, 4, 12, 5}}, {2, {8, 15, 1, 11}}};
}  // namespace card_cpp

// What the fight's lists are told, each buff in turn with the card (self).
ZVS_FUNCTION_OF(CardTell, PreCardPlay) { Value(Arg(0)).Call(v<"PreCardPlay">, self); }
ZVS_FUNCTION_OF(CardTell, CardPlay) { Value(Arg(0)).Call(v<"CardPlay">, self); }
ZVS_FUNCTION_OF(CardTell, CardDiscard) { Value(Arg(0)).Call(v<"CardDiscard">, self); }

// The ethereal card's buff: Creator the card, Owner the hero.
ZVS_FUNCTION_OF(CardEtherealBuff, Activate) { self.Call(v<"SubFightEnd">); }
ZVS_FUNCTION_OF(CardEtherealBuff, FightEnd) {
    const Value card = self[v<"Creator">];
    if (oHand.Call(v<"GetCards">).Call(v<"Find">, card) != Value(-1)) card.Call(v<"Discard">);
    self.Call(v<"End">);
}

// function StructCard() : StructDraw() constructor
ZVS_CONSTRUCTOR(StructCard) {
    Inherit(script<"StructDraw">);
    self[v<"Target">] = noone;
    self[v<"Rarity">] = 1;
    self[v<"SpriteShirt">] = Call(fn<"asset_get_index">, text<"sCardShirt">);
    self[v<"SpriteBox">] = self[v<"SpriteShirt">];
    self[v<"BackIndex">] = 0;
    self[v<"TextFunc">] = Method(script<"GetTextCard">, Obj());
    self[v<"MetaCard">] = noone;
    self[v<"Type">] = noone;
    self[v<"Targeting">] = noone;
    self[v<"Exhaust">] = false;
    self[v<"Hyperexhaust">] = false;
    self[v<"Ethereal">] = false;
    self[v<"Uniq">] = false;
    self[v<"Curse">] = false;
    self[v<"stats_num">] = 0;
    // The face text's scale, found for the text, wrapping and card scale drawn last (DrawFaceText).
    self[v<"FaceText">] = text<"">;
    self[v<"FaceTextSpaced">] = noone;
    self[v<"FaceTextCardScale">] = noone;
    self[v<"FaceTextScale">] = card_cpp::kTextScale;
}

ZVS_METHOD(StructCard, GetWidth) { return Value(card_cpp::kWidth); }
ZVS_METHOD(StructCard, GetHeight) { return Value(card_cpp::kHeight); }
ZVS_METHOD(StructCard, GetTop) {
    return self[v<"Y">] - self.Call(v<"GetHeight">) / Value(2) - Value(card_cpp::kTopMargin);
}
ZVS_METHOD(StructCard, Init) {}

// --- the play ---

// The selector has told the pre-pre-card-play listeners and no one stopped the play.
ZVS_METHOD(StructCard, PrePlayCard) {
    Fight[v<"ListBuffPreCardPlay">].Call(v<"Foreach">, Method(m::CardTell::PreCardPlay));
    self.Call(v<"PrePlay">);
}
ZVS_METHOD(StructCard, PrePlay) {}

// A refused card has left the hand all the same, and its pre-play listeners were told.
ZVS_METHOD(StructCard, PlayCard) {
    if (!self.Call(v<"CanPlay">).AsBool()) return;
    self.Call(v<"Play">);
    self.Call(v<"PostPlayCard">);
}

// The listeners see the card before the exhaust takes its entry out of the pool.
ZVS_METHOD(StructCard, PostPlayCard) {
    Fight[v<"ListBuffCardPlay">].Call(v<"Foreach">, Method(m::CardTell::CardPlay));
    if (self[v<"Exhaust">].AsBool()) self[v<"Hero">][v<"Spell">][v<"Exhaust">].Call(v<"Play">, self);
}

ZVS_METHOD(StructCard, Slap) {}

// --- targets ---

ZVS_METHOD(StructCard, GetTarget) {
    if (self[v<"Target">] != noone) return Value(self[v<"Target">]);
    const Value targeting = self[v<"Targeting">];
    if (targeting == noone || targeting == card_cpp::kEnemy) return self.Call(v<"GetHeroTarget">);
    if (targeting == card_cpp::kAlly) return self.Call(v<"GetHero">);
    const Value targets = self.Call(v<"GetTargets">);
    if (targets.Kind() == VALUE_ARRAY && targets.Length() > 0) return targets[0];
    return Value(noone);
}

ZVS_METHOD(StructCard, CanPlay) { return Value(true); }

// All copies leave the hand together; the discard listeners hear of it after.
ZVS_METHOD(StructCard, Discard) {
    oHand[v<"Selector">].Call(v<"Discard">, self);
    Fight[v<"ListBuffCardDiscard">].Call(v<"Foreach">, Method(m::CardTell::CardDiscard));
}

// --- flags ---

ZVS_METHOD(StructCard, SubExhaust) { self[v<"Exhaust">] = true; }

// One buff per call, held by the hero: at the next fight end a card still in the hand is
// discarded, and the buff goes.
ZVS_METHOD(StructCard, SubEthereal) {
    self[v<"Ethereal">] = true;
    const Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::CardEtherealBuff::Activate, buff.Object());
    buff[v<"FightEnd">] = Method(m::CardEtherealBuff::FightEnd, buff.Object());
    buff.Call(v<"Init">, self, self[v<"Hero">]);
}

// Called from a card's Init, once the factory has set its entry: no further copy is offered.
ZVS_METHOD(StructCard, SubUniq) {
    self[v<"Uniq">] = true;
    Global()[v<"StaffControl">].Call(v<"RemoveCard">, self[v<"MetaCard">]);
}

// The hover box keeps its place by the earlier back.
ZVS_METHOD(StructCard, SubCurse) {
    self[v<"Curse">] = true;
    self[v<"SpriteShirt">] = Call(fn<"asset_get_index">, text<"sCardShirtCurse">);
}

ZVS_METHOD(StructCard, GetHero) { return Value(self[v<"Hero">]); }
ZVS_METHOD(StructCard, GetHeroTarget) { return Value(self[v<"Hero">][v<"Target">]); }
ZVS_METHOD(StructCard, GetPet) { return Fight[v<"Pets">].Call(v<"FindRandom">); }

// Enemies and allies are the living fighters of the fight on the other side of the hero and on
// its own (the hero among them), in the fight's order.
ZVS_METHOD(StructCard, GetTargets) {
    Value targets = Call(fn<"array_create">, 0);
    const Value targeting = self[v<"Targeting">];
    if (targeting == card_cpp::kHeroTarget) targets.Push(self.Call(v<"GetHeroTarget">));
    else if (targeting == card_cpp::kHero) targets.Push(self.Call(v<"GetHero">));
    else if (targeting == card_cpp::kPet) targets.Push(self.Call(v<"GetPet">));
    else if (targeting == card_cpp::kEnemy || targeting == card_cpp::kAlly) {
        const bool allies = targeting == card_cpp::kAlly;
        const Value side = self[v<"Hero">][v<"Side">];
        const Value fighters = Fight[v<"Fighters">].Call(v<"GetArray">);
        for (Value fighter : fighters.Elements()) {
            if (Value(fighter[v<"IsDead">]).AsBool()) continue;
            if ((Value(fighter[v<"Side">]) == side) == allies) targets.Push(fighter);
        }
    }
    return targets;
}

ZVS_METHOD(StructCard, OtherUpdate) {}

// --- the face ---

// The back of the card's rarity in the row of its stat count, the picture, the rarity frame.
ZVS_METHOD(StructCard, DrawBack) {
    auto draw = [&](const Value& sprite, const Value& frame) {
        Call(fn<"draw_sprite_ext">, sprite, frame, self[v<"X">], self[v<"Y">], self[v<"Scale">], self[v<"Scale">],
             self[v<"Direction">], card_cpp::kWhite, self[v<"Alpha">]);
    };
    const Value shirt = self[v<"SpriteShirt">];
    const Value rowLength = Call(fn<"sprite_get_number">, shirt) / Value(card_cpp::kBackRows);
    self[v<"BackIndex">] = self[v<"Rarity">] + Call(fn<"min">, card_cpp::kFullRow, self[v<"stats_num">]) * rowLength;
    draw(shirt, self[v<"BackIndex">]);
    draw(self[v<"Sprite">], self[v<"Index">]);
    draw(Call(fn<"asset_get_index">, text<"sCardRarityFrame">), self[v<"Rarity">]);
}

// The type badge (for one hero only) and the marks of the exhaust, ethereal and unique flags.
ZVS_METHOD(StructCard, DrawForward) {
    auto draw = [&](const TextLiteral& sprite, int32_t frame) {
        Call(fn<"draw_sprite_ext">, Call(fn<"asset_get_index">, sprite), frame, self[v<"X">], self[v<"Y">], self[v<"Scale">],
             self[v<"Scale">], self[v<"Direction">], card_cpp::kWhite, self[v<"Alpha">]);
    };
    auto badge = [&](const Value& type) {
        for (const card_cpp::BadgeGroup& group : card_cpp::kBadgeGroups)
            for (int32_t code : group.codes)
                if (Call(script<"check_val">, type, code).AsBool()) return group.frame;
        return -1;
    };
    if (Meta[v<"HeroChosen">] == card_cpp::kBadgeHero) {
        const int32_t frame = badge(self[v<"Type">]);
        if (frame >= 0) draw(text<"sCardTypeBadge">, frame);
    }
    if (self[v<"Exhaust">].AsBool()) draw(text<"sCardExhaust">, 0);
    if (self[v<"Ethereal">].AsBool()) draw(text<"sCardEthereal">, 0);
    if (self[v<"Uniq">].AsBool()) draw(text<"sCardUniq">, 0);
}

// The card's own text (Text()) in the text box, wrapped to its width, turned and scaled with the
// card: the pictures carry no words. The font and alignments are given back as they were.
// Its scale: the usual one; for a text taller than the box, smaller in proportion, to no less
// than kLeastTextScale; and where its lines still run over the box (a text that keeps as many
// lines drawn smaller, or one that needs less than that least), the largest smaller one at which
// they fit. It is found again only when the text, the way of wrapping or the card's scale changes.
ZVS_FUNCTION_OF(StructCard, DrawFaceText) {
    const Value shown = self.Call(v<"Text">);
    if (shown.Kind() != VALUE_STRING || shown == Value("")) return;
    // A card grown from nothing (a reward's, as it appears) has no box yet to write in: measured
    // there, every text would be one that fits no width.
    if (Value(self[v<"Scale">]).AsReal() == 0) return;
    const Value font = Call(fn<"draw_get_font">), halign = Call(fn<"draw_get_halign">), valign = Call(fn<"draw_get_valign">);
    Call(fn<"draw_set_font">, Global()[v<"FontGeneral">]);
    Call(fn<"draw_set_halign">, 1);
    Call(fn<"draw_set_valign">, 1);
    const Value scale = self[v<"Scale">];
    const Value width = scale * card_cpp::kTextBoxWidth;
    const Value spaced = Meta[v<"CharSpace">];
    // (The scale to the bit: the wrap width follows it.)
    if (self[v<"FaceText">] != shown || self[v<"FaceTextSpaced">] != spaced ||
        Value(self[v<"FaceTextCardScale">]).AsReal() != scale.AsReal()) {
        const Value box = scale * card_cpp::kTextBoxHeight;
        Value fit = scale * card_cpp::kTextScale;
        const Value height = Call(script<"string_height_sext">, shown, fit, width);
        if (height > box) fit = Call(fn<"max">, scale * card_cpp::kLeastTextScale, fit * scale * card_cpp::kTextBoxHeight / height);
        self[v<"FaceText">] = shown;
        self[v<"FaceTextSpaced">] = spaced;
        self[v<"FaceTextCardScale">] = scale;
        self[v<"FaceTextScale">] = Call(script<"string_fit_box_scale">, shown, fit, width, box);
    }
    const Value textScale = self[v<"FaceTextScale">];
    const Value direction = self[v<"Direction">];
    const Value x = self[v<"X">] + Call(fn<"lengthdir_x">, scale * card_cpp::kTextBoxY, direction - 90);
    const Value y = self[v<"Y">] + Call(fn<"lengthdir_y">, scale * card_cpp::kTextBoxY, direction - 90);
    Call(script<"draw_text_transex">, x, y, shown, -1, width, textScale, direction, card_cpp::kWhite, self[v<"Alpha">]);
    Call(fn<"draw_set_font">, font);
    Call(fn<"draw_set_halign">, halign);
    Call(fn<"draw_set_valign">, valign);
}

// The stack of backs (merged copies), the card's text, then the row of stat icons 35 × Scale above the centre,
// a single icon centred, each number over its icon.
ZVS_METHOD(StructCard, DrawGui) {
    const Value stats = self.Call(v<"Stats">);
    const int32_t n = stats.Kind() == VALUE_ARRAY ? stats.Length() : 0;
    self[v<"stats_num">] = n / 2.0;
    const Value statsNum = self[v<"stats_num">];
    const Value scale = self[v<"Scale">];
    const Value sc = scale * 0.7;
    const Value w = Call(fn<"sprite_get_width">, card_cpp::kStatIcons) * sc;
    Value off = statsNum == 1 ? Value(0) : w * 0.6 * (statsNum / 2);
    const Value dist = scale * 35;
    const Value textScale = sc * 0.3;
    const Value direction = self[v<"Direction">];
    const Value dir = direction + 90;

    const Value y0 = self[v<"Y">];
    const int32_t backs = Call(fn<"clamp">, self[v<"Number">], 1, card_cpp::kMostBacks).AsInt32();
    for (int32_t j = backs; j >= 1; --j) {
        self[v<"Y">] = y0 - Value((j - 1) * 2);
        self.Call(v<"DrawBack">);
    }
    self[v<"Y">] = y0;
    Call(m::StructCard::DrawFaceText);

    Call(fn<"draw_set_font">, Global()[v<"FontDigital">]);
    for (int32_t i = 0; i < n; i += 2) {
        const Value icon = stats[i];
        const Value number = stats[i + 1];
        const Value x = self[v<"X">] + Call(fn<"lengthdir_x">, dist, dir) + Call(fn<"lengthdir_x">, off, dir + 90);
        const Value y = y0 + Call(fn<"lengthdir_y">, dist, dir) + Call(fn<"lengthdir_y">, off, dir + 90);
        Call(fn<"draw_sprite_ext">, card_cpp::kStatIcons, icon, x, y, sc, sc, direction, card_cpp::kWhite, self[v<"Alpha">]);
        if (number != noone) {
            Call(fn<"draw_set_halign">, 1);
            Call(fn<"draw_set_valign">, 1);
            Call(script<"draw_text_bold">, x, y - sc, number, textScale, direction, card_cpp::kWhite,
                 card_cpp::kNumberOutline, 1, 1);
            Call(fn<"draw_set_valign">, 0);
        }
        off = off - w * 1.25;
    }
    self.Call(v<"DrawForward">);
}

// A white halo one pixel wide round the back, for the bloom pass.
ZVS_METHOD(StructCard, DrawBloom) {
    Call(fn<"shader_set">, card_cpp::kWhiteShader);
    Call(fn<"shader_set_uniform_f">, self[v<"ShaderWhiteAlpha">], 1);
    const int32_t offsets[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& o : offsets)
        Call(fn<"draw_sprite_ext">, self[v<"SpriteShirt">], self[v<"BackIndex">], self[v<"X">] + Value(o[0]),
             self[v<"Y">] + Value(o[1]), self[v<"Scale">], self[v<"Scale">], self[v<"Direction">], card_cpp::kWhite, 1);
    Call(fn<"shader_reset">);
}

ZVS_METHOD(StructCard, Stats) { return Call(fn<"array_create">, 0); }
ZVS_METHOD(StructCard, Play) {}
ZVS_METHOD(StructCard, SetSprite) {}
ZVS_METHOD(StructCard, toString) { return Value(text<"StructCard">); }

}  // namespace card

namespace card {

// The asset's top-level code, run once at start-up: both card bases reachable by name.
ZVS_GLOBAL_SCRIPT(StructCard) {
    Global()[zvs::v<"StructCard">] = Method(zvs::script<"StructCard">, zvs::Obj());
    Global()[zvs::v<"StructPetCard">] = Method(zvs::script<"StructPetCard">, zvs::Obj());
}

}  // namespace card
