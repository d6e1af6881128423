// The knight's growing and finishing cards: an attack that strikes once more with every play of
// the run, a big attack bonus that kills the hero when it runs out, armour only for a hero
// without any, the next attack card played three times, and a short, large attack bonus.
#include "game/card/card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

namespace knight_growing_finishing_cards_cpp {
constexpr int32_t kAttackUpDieBuffIcon = 3;
constexpr int32_t kNextAttackTripleBuffIcon = 20;
// The attack-bonus spell's own effect, shown beside the card's.
constexpr int32_t kAttackUpEffect = 1040;
constexpr int32_t kAttackCard = 2;
}  // namespace knight_growing_finishing_cards_cpp

// --- CardMetaAttack: as many attacks as its entry's AttackCount, which every play raises by 1
// for all its copies until the next room start ---

ZVS_CONSTRUCTOR(CardMetaAttack) {
    Inherit(script<"StructCard">);
    self[v<"Targeting">] = kit::Int64(kit::kTargetEnemies);
}
ZVS_METHOD(CardMetaAttack, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"GetDrawVar">, self.Call(v<"GetTarget">),
                                                         self[v<"MetaCard">][v<"AttackCount">]);
}
ZVS_METHOD(CardMetaAttack, Text) { return Call(script<"GetTextCard">, "MetaAttack", self[v<"MetaCard">][v<"AttackCount">]); }
ZVS_METHOD(CardMetaAttack, Play) {
    self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"Play">, self.Call(v<"GetTarget">), self[v<"MetaCard">][v<"AttackCount">],
                                                  false);
    self[v<"MetaCard">][v<"AttackCount">] += 1;
}

// --- CardAttackUpDie: AttackValue more attack for Time seconds, then the hero dies (unless the
// fight ends first) ---

ZVS_FUNCTION_OF(CardAttackUpDieBuff, Activate) {
    const Value creator = self[v<"Creator">];
    self[v<"Time">] = Value(creator[v<"Time">]);
    self[v<"AttackAdd">] = Value(creator[v<"AttackAdd">]);
    const Value owner = self[v<"Owner">];
    New(script<"StructEffect">, owner, Call(fn<"asset_get_index">, text<"sAttackUpDie">));
    New(script<"StructEffect">, owner, knight_growing_finishing_cards_cpp::kAttackUpEffect);
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubTime">, self[v<"Time">]);
}
// Every update after the stats' reset: the bonus lasts exactly as long as the buff.
ZVS_FUNCTION_OF(CardAttackUpDieBuff, Update) { self[v<"Owner">][v<"Stat">][v<"Attack">][v<"Extra">] += self.Call(v<"AttackAdd">); }
// Whatever the hero's health.
ZVS_FUNCTION_OF(CardAttackUpDieBuff, TimeEnd) {
    self[v<"Owner">].Call(v<"Died">);
    self.Call(v<"End">);
}
ZVS_FUNCTION_OF(CardAttackUpDieBuff, FightEnd) { self.Call(v<"End">); }
ZVS_FUNCTION_OF(CardAttackUpDieBuff, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), knight_growing_finishing_cards_cpp::kAttackUpDieBuffIcon,
                            self.Call(v<"AttackAdd">));
}

ZVS_CONSTRUCTOR(CardAttackUpDie) {
    Inherit(script<"StructCard">);
    self[v<"Targeting">] = kit::Int64(kit::kTargetHero);
    self[v<"Time">] = 5;
    self[v<"AttackValue">] = 15;
}
ZVS_METHOD(CardAttackUpDie, AttackAdd) { return Value(self[v<"AttackValue">]); }
ZVS_METHOD(CardAttackUpDie, Stats) { return self[v<"Hero">][v<"Spell">][v<"AttackAdd">].Call(v<"GetDrawVar">, self.Call(v<"AttackAdd">)); }
ZVS_METHOD(CardAttackUpDie, Text) { return Call(script<"GetTextCard">, "AttackUpDie", self.Call(v<"AttackAdd">), self[v<"Time">]); }
ZVS_METHOD(CardAttackUpDie, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Name">] = "AttackUpDie";
    buff[v<"Type">] = kit::Int64(kit::kBenefit);
    buff[v<"Activate">] = Method(m::CardAttackUpDieBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::CardAttackUpDieBuff::Update, buff.Object());
    buff[v<"TimeEnd">] = Method(m::CardAttackUpDieBuff::TimeEnd, buff.Object());
    buff[v<"FightEnd">] = Method(m::CardAttackUpDieBuff::FightEnd, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::CardAttackUpDieBuff::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetTarget">));
}

// --- CardArmorIfNoArmor: Armor, only for a hero without armour (spent all the same otherwise) ---

namespace knight_growing_finishing_cards_cpp {
bool NoArmor(const Value& hero) { return hero[v<"Stat">][v<"Armor">].Call(v<"Get">) == 0; }
}  // namespace knight_growing_finishing_cards_cpp

ZVS_CONSTRUCTOR(CardArmorIfNoArmor) {
    Inherit(script<"StructCard">);
    self[v<"Armor">] = 25;
    self[v<"Targeting">] = kit::Int64(kit::kTargetHero);
}
ZVS_METHOD(CardArmorIfNoArmor, Stats) {
    if (!knight_growing_finishing_cards_cpp::NoArmor(self[v<"Hero">])) return Call(fn<"array_create">, 0);
    return self[v<"Hero">][v<"Spell">][v<"ArmorUp">].Call(v<"GetDrawVar">, self[v<"Armor">]);
}
ZVS_METHOD(CardArmorIfNoArmor, Text) { return Call(script<"GetTextCard">, "ArmorIfNoArmor"); }
ZVS_METHOD(CardArmorIfNoArmor, Play) {
    if (knight_growing_finishing_cards_cpp::NoArmor(self[v<"Hero">]))
        self[v<"Hero">][v<"Spell">][v<"ArmorUp">].Call(v<"Play">, self[v<"Armor">]);
}

// --- CardNextAttackCardTriple: the next attack card played is played PlayX times in all ---

ZVS_FUNCTION_OF(CardNextAttackCardTripleBuff, Activate) {
    self.Call(v<"SubCardPlay">);
    self.Call(v<"SubDraw">);
}
// The replays are the card's own steps alone: no CanPlay, no play events, no exhaust. A buff
// that has not fired waits on the run-wide list into later fights.
ZVS_FUNCTION_OF(CardNextAttackCardTripleBuff, CardPlay) {
    const Value card = Arg(0);
    if (!Call(script<"check_val">, card[v<"Type">], knight_growing_finishing_cards_cpp::kAttackCard).AsBool()) return;
    const auto replays = static_cast<int64_t>((Value(self[v<"Creator">][v<"PlayX">]) - 1).AsReal());
    for (int64_t i = 0; i < replays; ++i) {
        card.Call(v<"PrePlay">);
        card.Call(v<"Play">);
    }
    self.Call(v<"End">);
}
ZVS_FUNCTION_OF(CardNextAttackCardTripleBuff, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), knight_growing_finishing_cards_cpp::kNextAttackTripleBuffIcon,
                            kit::kNoFigure);
}

ZVS_CONSTRUCTOR(CardNextAttackCardTriple) {
    Inherit(script<"StructCard">);
    self[v<"PlayX">] = 3;
    self[v<"Targeting">] = kit::Int64(kit::kTargetHero);
}
ZVS_METHOD(CardNextAttackCardTriple, GetNum) { return Value(self[v<"PlayX">]); }
ZVS_METHOD(CardNextAttackCardTriple, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Name">] = "NextAttackCardTriple";
    buff[v<"Activate">] = Method(m::CardNextAttackCardTripleBuff::Activate, buff.Object());
    buff[v<"CardPlay">] = Method(m::CardNextAttackCardTripleBuff::CardPlay, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::CardNextAttackCardTripleBuff::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetTarget">));
}

// --- CardMegaAttackUp: AttackUp more attack for Time seconds, under the attack-up card's text ---

ZVS_CONSTRUCTOR(CardMegaAttackUp) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 2;
    self[v<"Targeting">] = kit::Int64(kit::kTargetHero);
    self[v<"AttackUp">] = 50;
}
ZVS_METHOD(CardMegaAttackUp, Stats) { return self[v<"Hero">][v<"Spell">][v<"AttackAdd">].Call(v<"GetDrawVar">, self[v<"AttackUp">]); }
ZVS_METHOD(CardMegaAttackUp, Text) { return Call(script<"GetTextCard">, "AttackUp", self[v<"Time">]); }
// The target's own spell: with the hero as the target, the hero's.
ZVS_METHOD(CardMegaAttackUp, Play) {
    self.Call(v<"GetTarget">)[v<"Spell">][v<"AttackAdd">].Call(v<"Play">, self[v<"AttackUp">], self[v<"Time">], false);
}

}  // namespace card
