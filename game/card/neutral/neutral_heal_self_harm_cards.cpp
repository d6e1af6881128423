// The neutral heal and self-harm cards: a small heal (whose making is an achievement), a hit on
// the hero itself, the gear's big poison, every enemy killed for a hit on the hero, a bunch of
// squirrels, and health promised at the price of the whole hand at the fight's end; the
// strawberry is the hungry hero's eat-enemy card under a neutral entry.
// The squirrel's constructor belongs to the summons: it is read from the global struct, where
// their stock binds it, when the card is played.
#include "game/card/card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;
using namespace objects;

namespace neutral_heal_self_harm_cards_cpp {
constexpr int32_t kHpUpBuffIcon = 11;
}  // namespace neutral_heal_self_harm_cards_cpp

// --- CardLittlePepsi: the target (the hero) heals itself by Heal ---

// Every making counts, for the hand or for a display, without asking first.
ZVS_CONSTRUCTOR(CardLittlePepsi) {
    Inherit(script<"StructCard">);
    self[v<"Heal">] = 2;
    self[v<"Targeting">] = kit::Int64(kit::kTargetHero);
    Call(fn<"steam_set_achievement">, text<"SEPSI">);
}
ZVS_METHOD(CardLittlePepsi, Text) { return Call(script<"GetTextCard">, "Heal", self[v<"Heal">]); }
ZVS_METHOD(CardLittlePepsi, Play) { self.Call(v<"GetTarget">)[v<"Spell">][v<"Heal">].Call(v<"Play">, self[v<"Heal">]); }

// --- CardStrawberry: the eat-enemy card as it is; only its entry (rarity, picture) differs ---

ZVS_CONSTRUCTOR(CardStrawberry) { Inherit(script<"CardEatEnemy">); }

// --- CardHitSelf: the hero takes a hit of Damage, from no one, like any other ---

ZVS_CONSTRUCTOR(CardHitSelf) {
    Inherit(script<"StructCard">);
    self[v<"Damage">] = 2;
    self[v<"Targeting">] = kit::Int64(kit::kTargetHero);
}
// Its text key is not its catalogue name.
ZVS_METHOD(CardHitSelf, Text) { return Call(script<"GetTextCard">, "HitSelf", self[v<"Damage">]); }
ZVS_METHOD(CardHitSelf, Play) { self.Call(v<"GetTarget">).Call(v<"GetDamage">, self[v<"Damage">]); }

// --- CardGearBigPoison: the entry's Poison on the target ---

ZVS_CONSTRUCTOR(CardGearBigPoison) {
    Inherit(script<"StructCard">);
    self[v<"Targeting">] = kit::Int64(kit::kTargetEnemies);
}
ZVS_METHOD(CardGearBigPoison, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"Poison">].Call(v<"GetDrawVar">, self[v<"MetaCard">][v<"Poison">]);
}
ZVS_METHOD(CardGearBigPoison, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Poison">].Call(v<"Text">); }
ZVS_METHOD(CardGearBigPoison, Play) {
    self[v<"Hero">][v<"Spell">][v<"Poison">].Call(v<"Play">, self.Call(v<"GetTarget">), self[v<"MetaCard">][v<"Poison">]);
}

// --- CardAttackSelfKillEnemies: a hit of DamageSelf on the hero, then every enemy dies ---

ZVS_CONSTRUCTOR(CardAttackSelfKillEnemies) {
    Inherit(script<"StructCard">);
    self[v<"DamageSelf">] = 20;
}
ZVS_METHOD(CardAttackSelfKillEnemies, Stats) {
    return kit::Then(Call(fn<"array_create">, 0), kit::kSelfDamageIcon, self[v<"DamageSelf">]);
}
ZVS_METHOD(CardAttackSelfKillEnemies, GetNum) { return Value(self[v<"DamageSelf">]); }
// The enemies die even when the hit killed the hero.
ZVS_METHOD(CardAttackSelfKillEnemies, Play) {
    const Value hero = self[v<"Hero">];
    hero.Call(v<"GetDamage">, self[v<"DamageSelf">]);
    const Value enemies = hero.Call(v<"GetEnemies">).Call(v<"GetArray">);
    for (Value enemy : enemies.Elements()) enemy.Call(v<"Died">);
}

// --- CardSquirrelsBunch: as many squirrels for the fight as the entry's Squirrel, whole ---

ZVS_CONSTRUCTOR(CardSquirrelsBunch) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardSquirrelsBunch, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"Summon">].Call(v<"GetDrawVar">, self[v<"MetaCard">][v<"Squirrel">]);
}
ZVS_METHOD(CardSquirrelsBunch, GetNum) { return Value(self[v<"MetaCard">][v<"Squirrel">]); }
ZVS_METHOD(CardSquirrelsBunch, Play) {
    const auto count = static_cast<int64_t>(Value(self[v<"MetaCard">][v<"Squirrel">]).AsReal());
    for (int64_t i = 0; i < count; ++i)
        self[v<"Hero">][v<"Spell">][v<"Summon">].Call(v<"Play">, NewFrom(Value(Global()[v<"MobSquirrel">])));
}

// --- CardHpUpDiscardAll: a maximum-health buff until the fight ends, whose clearing discards
// every card in the hand ---

ZVS_FUNCTION_OF(CardHpUpDiscardAllBuff, Activate) {
    self[v<"HpUp">] = 0;
    self[v<"HpUpGoal">] = Value(self[v<"Creator">][v<"HpUp">]);
    self.Call(v<"SubPreUpdate">);
    self.Call(v<"SubFightEnd">);
    self.Call(v<"SubDraw">);
}
// The buff has no duration, so its bonus only falls, from 0: the maximum health stays as it is.
ZVS_FUNCTION_OF(CardHpUpDiscardAllBuff, PreUpdate) {
    self[v<"HpUp">] = Call(fn<"max">, 0, Value(self[v<"HpUp">]) - 1);
    self[v<"Owner">][v<"Stat">][v<"MaxHp">][v<"Extra">] += self[v<"HpUp">];
}
// Straight through the selector: the discard listeners are not told.
ZVS_FUNCTION_OF(CardHpUpDiscardAllBuff, PostClear) {
    self[v<"Owner">][v<"Stat">][v<"Hp">].Call(v<"Change">, 0);
    const Value cards = oHand.Call(v<"GetCards">).Call(v<"GetArray">);
    for (Value card : cards.Elements()) oHand[v<"Selector">].Call(v<"Discard">, card);
}
ZVS_FUNCTION_OF(CardHpUpDiscardAllBuff, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), neutral_heal_self_harm_cards_cpp::kHpUpBuffIcon, self[v<"HpUp">]);
}

ZVS_CONSTRUCTOR(CardHpUpDiscardAll) {
    Inherit(script<"StructCard">);
    self[v<"HpUp">] = 100;
}
ZVS_METHOD(CardHpUpDiscardAll, Stats) { return self[v<"Hero">][v<"Spell">][v<"Heal">].Call(v<"GetDrawVar">, self[v<"HpUp">]); }
ZVS_METHOD(CardHpUpDiscardAll, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Name">] = "HpUp";
    buff[v<"Type">] = kit::Int64(kit::kBenefit);
    buff[v<"Activate">] = Method(m::CardHpUpDiscardAllBuff::Activate, buff.Object());
    buff[v<"PreUpdate">] = Method(m::CardHpUpDiscardAllBuff::PreUpdate, buff.Object());
    buff[v<"PostClear">] = Method(m::CardHpUpDiscardAllBuff::PostClear, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::CardHpUpDiscardAllBuff::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetHero">));
}

}  // namespace card
