// The card catalogue: every card of the game (340 entries) by hero class, with its card type's
// constructor (found by name; its name until the card is written), its name and text key,
// rarity, tags, the numbers of its catalogue text, its picture and its Id (the loadout saves
// Ids, so the order is the save's). Class blocks make their entries while Subscribe is on, so
// they join All (less the ones taken out again); the class-less cards follow with it off.
#include <string>

#include "game/meta/catalogue_rows.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace meta {

using namespace zvs;
using namespace objects;

namespace card_catalogue_cpp {
constexpr int32_t kClasslessSprite = 298;
constexpr int32_t kCursePictures = 1239;
constexpr int32_t kMostTextNumbers = 3;
}  // namespace card_catalogue_cpp

// function StructMetaCard(_card, _name, _class, _rarity, _type = 0, _text_number = []) constructor
ZVS_CONSTRUCTOR(StructMetaCard) {
    const Obj factory = other;
    Value type = Arg(4);
    if (type.IsUndefined()) type = Call(fn<"int64">, 0);
    Value numbers = Arg(5);
    if (numbers.IsUndefined()) numbers = Call(fn<"array_create">, 0);
    self[v<"Factory">] = Value(factory);
    self[v<"Card">] = Arg(0);
    self[v<"Index">] = Value(factory[v<"CardIndex">]);
    self[v<"Class">] = Arg(2);
    if (Arg(2) == noone) self[v<"Sprite">] = card_catalogue_cpp::kClasslessSprite;
    else {
        const Value sprites = factory[v<"CardSprites">];
        self[v<"Sprite">] = sprites[Value(Arg(2)[v<"Class">]).AsInt32()];
    }
    self[v<"Name">] = Arg(1);
    self[v<"Rarity">] = Arg(3);
    self[v<"Type">] = type;
    self[v<"TextNumber">] = numbers;
    self[v<"Available">] = Call(fn<"int64">, 2);
    if (Value(factory[v<"Subscribe">]).AsBool()) factory[v<"All">].Call(v<"Add">, Value(self));
    self[v<"Id">] = Value(factory[v<"Id">]);
    factory[v<"Id">] += 1;
    factory[v<"CardIndex">] += 1;
}

// Text(): the card's text with up to three of its numbers; undefined for more.
ZVS_METHOD(StructMetaCard, Text) {
    const Value numbers = self[v<"TextNumber">];
    const Value name = self[v<"Name">];
    if (numbers.Kind() != VALUE_ARRAY || numbers.Length() == 0) return Call(script<"GetTextCard">, name);
    if (numbers.Length() == 1) return Call(script<"GetTextCard">, name, numbers[0]);
    if (numbers.Length() == 2) return Call(script<"GetTextCard">, name, numbers[0], numbers[1]);
    if (numbers.Length() == card_catalogue_cpp::kMostTextNumbers)
        return Call(script<"GetTextCard">, name, numbers[0], numbers[1], numbers[2]);
    return Value();
}
// Unsub(): out of All (nothing when it is not there).
ZVS_METHOD(StructMetaCard, Unsub) { self[v<"Factory">][v<"All">].Call(v<"Remove">, Value(self)); }

namespace card_catalogue_cpp {

// What the catalogue does right after an entry.
enum After : uint32_t {
    kPlain = 0,
    kSkip = 1,         // CardIndex += 1: the next picture belongs to no entry
    kUnsub = 2,        // the entry's Unsub: out of All
    kCurseSprite = 4,  // the curse cards' own picture sprite
    kRemove = 8,       // All.Remove(entry)
    kRestart = 16,     // CardIndex = 0: a new picture sequence
};
struct CardRow {
    const char* member;
    const char* card;  // the card type's constructor
    const char* name;
    int32_t rarity;
    const char* type;     // "" none passed; "2"; "2,4" several tags
    const char* numbers;  // "" none passed; "5"; "15,5"; 'text' for a ready-made text
    uint32_t after;
    const char* field;  // a field set right after the entry, or null
    int32_t value;
};
struct Block {
    const char* hero;  // null: class-less
    size_t count;
    bool ownSequence;  // its pictures count from 0
};
// The class blocks in catalogue order, then the class-less cards.
constexpr Block kBlocks[] = {
    {"KnightGuy", 25, true},   {"HungryGuy", 24, true},   {"BowGuy", 25, true},      {"VidezariViv", 24, true},
    {"GunGuy", 31, true},      {"ExhaustGuy", 25, true},  {"MageGuy", 26, true},     {"SummonerGuy", 24, true},
    {"PetGuy", 25, true},      {"EngineerGuy", 25, true}, {"NegativeGuy", 25, true}, {"BombGuy", 2, false},
    {"StanceGuy", 27, true},   {nullptr, 32, true},
};
// Every entry, in Id order.
constexpr CardRow kCards[] = {
    // KnightGuy
    {"BaseAttack", "CardBaseAttack", "Attack", 0, "2", "", kPlain, nullptr, 0},
    {"BaseArmor", "CardBaseArmor", "Armor", 0, "4", "", kPlain, nullptr, 0},
    {"BaseMark", "CardBaseMark", "Mark", 0, "6", "", kPlain, nullptr, 0},
    {"Armor", "CardArmor", "Armor", 1, "4", "", kPlain, nullptr, 0},
    {"AttackArmor", "CardAttackArmor", "AttackArmor", 1, "2,4", "", kPlain, nullptr, 0},
    {"AttackMark", "CardAttackMark", "AttackMark", 1, "2,6", "", kPlain, nullptr, 0},
    {"AttackUp", "CardAttackUp", "AttackUp", 1, "0", "5", kPlain, nullptr, 0},
    {"AttackSpeed", "CardAttackSpeed", "AttackSpeed", 1, "0", "6", kPlain, nullptr, 0},
    {"MetaArmor", "CardMetaArmor", "MetaArmor", 1, "4", "4", kPlain, "ArmorSet", 4},
    {"AttackCheckMarkAttack", "CardAttackCheckMarkAttack", "AttackCheckMarkAttack", 1, "2,7", "", kPlain, nullptr, 0},
    {"AttackAndDraw", "CardAttackAndDraw", "AttackAndDraw", 2, "2,8", "", kPlain, nullptr, 0},
    {"ArmorDouble", "CardArmorDouble", "ArmorDouble", 2, "4", "", kPlain, nullptr, 0},
    {"ArmorCheckMarkArmor", "CardArmorCheckMarkArmor", "ArmorCheckMarkArmor", 2, "4,7", "", kPlain, nullptr, 0},
    {"AttacksGetArmor", "CardAttacksGetArmor", "AttacksGetArmor", 2, "0", "4", kPlain, nullptr, 0},
    {"MarkAndDraw", "CardMarkAndDraw", "MarkAndDraw", 2, "6,8", "", kPlain, nullptr, 0},
    {"AttackAndBash", "CardAttackAndBash", "AttackAndBash", 2, "2,15", "2", kPlain, nullptr, 0},
    {"DrawArmorCheckMarkDraw", "CardDrawArmorCheckMarkDraw", "DrawArmorCheckMarkDraw", 2, "7,8", "", kPlain, nullptr, 0},
    {"GetBerserk", "CardGetBerserk", "GetBerserk", 3, "0", "", kPlain, nullptr, 0},
    {"ArmorTrick", "CardArmorTrick", "ArmorTrick", 3, "4", "5", kPlain, nullptr, 0},
    {"MarkForArmor", "CardMarkForArmor", "MarkForArmor", 3, "6", "4", kPlain, nullptr, 0},
    {"MetaAttack", "CardMetaAttack", "MetaAttack", 3, "2", "1", kPlain, "AttackCountSet", 1},
    {"AttackUpDie", "CardAttackUpDie", "AttackUpDie", 4, "0", "15,5", kPlain, nullptr, 0},
    {"ArmorIfNoArmor", "CardArmorIfNoArmor", "ArmorIfNoArmor", 4, "4", "", kPlain, nullptr, 0},
    {"NextAttackCardTriple", "CardNextAttackCardTriple", "NextAttackCardTriple", 4, "0", "3", kPlain, nullptr, 0},
    {"MegaAttackUp", "CardMegaAttackUp", "AttackUp", 5, "0", "2", kPlain, nullptr, 0},
    // HungryGuy
    {"BaseHeal", "CardBaseHeal", "Heal", 0, "5", "", kPlain, nullptr, 0},
    {"BaseMaim", "CardBaseMaim", "Maim", 0, "17", "", kSkip, nullptr, 0},
    {"AttackHeal", "CardAttackHeal", "AttackHeal", 1, "2,5", "", kPlain, nullptr, 0},
    {"HungruDoubleAttack", "CardHungryDoubleAttack", "AttackDouble", 1, "2", "", kPlain, nullptr, 0},
    {"Heal", "CardHeal", "Heal", 1, "5", "", kPlain, nullptr, 0},
    {"DamagedSelfAttackUp", "CardDamagedSelfAttackUp", "DamagedSelfAttackUp", 1, "0", "4,6", kPlain, nullptr, 0},
    {"HungryAttackSpeed", "CardHungryAttackSpeed", "AttackSpeed", 1, "0", "5", kPlain, nullptr, 0},
    {"Maim", "CardMaim", "Maim", 1, "17", "", kSkip, nullptr, 0},
    {"DamagedSelfTripleAttack", "CardDamagedSelfTripleAttack", "DamagedSelfTripleAttack", 2, "2", "5", kPlain, nullptr, 0},
    {"MetaMaimAll", "CardMetaMaimAll", "MetaMaimAll", 2, "17", "", kPlain, "MaimSet", 1},
    {"MaimSelfHeal", "CardMaimSelfHeal", "MaimSelfHeal", 2, "5,17", "", kPlain, nullptr, 0},
    {"AttackWhenTakeDamage", "CardAttackWhenTakeDamage", "AttackWhenTakeDamage", 2, "0", "4", kPlain, nullptr, 0},
    {"RegenForMaim", "CardRegenForMaim", "RegenForMaim", 2, "5", "1,1,6", kPlain, nullptr, 0},
    {"AttackSpeedForMaim", "CardAttackSpeedForMaim", "AttackSpeedForMaim", 2, "3", "'40','20',5", kPlain, nullptr, 0},
    {"AttackSelfIncreaseMaxHp", "CardAttackSelfIncreaseMaxHp", "AttackSelfIncreaseMaxHp", 2, "0", "10,10", kPlain, "DamageSet", 10},
    {"DamagedSelfDraw", "CardDamagedSelfDraw", "DamagedSelfDraw", 2, "8", "2,5", kSkip, nullptr, 0},
    {"AttacksLifesteal", "CardAttacksLifesteal", "AttacksLifesteal", 3, "0", "4", kPlain, nullptr, 0},
    {"DamagedSelfMaim", "CardDamagedSelfMaim", "DamagedSelfMaim", 3, "17", "10", kPlain, nullptr, 0},
    {"AttackUpgradeForHpChange", "CardAttackUpgradeForHpChange", "AttackUpgradeForHpChange", 3, "2", "1,5", kPlain, nullptr, 0},
    {"HungryDodge", "CardHungryDodge", "Dodge", 3, "12", "4", kSkip, nullptr, 0},
    {"MegaAttackSpeedReduceAttack", "CardMegaAttackSpeedReduceAttack", "MegaAttackSpeedReduceAttack", 4, "3", "'800',1,4", kPlain, nullptr, 0},
    {"FlipHpApplyRot", "CardFlipHpApplyRot", "FlipHpApplyRot", 4, "16", "", kPlain, nullptr, 0},
    {"HpUp", "CardHpUp", "HpUp", 4, "1", "100,5", kSkip, nullptr, 0},
    {"EatEnemy", "CardEatEnemy", "EatEnemy", 5, "0", "", kPlain, nullptr, 0},
    // BowGuy
    {"BaseCrit", "CardBaseCrit", "Crit", 0, "0", "", kPlain, nullptr, 0},
    {"BaseDodge", "CardBaseDodge", "Dodge", 0, "12", "3", kPlain, nullptr, 0},
    {"BasePoison", "CardBasePoison", "Poison", 0, "10", "", kPlain, nullptr, 0},
    {"AttackAndCrit", "CardAttackAndCrit", "AttackAndCrit", 1, "2", "", kPlain, nullptr, 0},
    {"Draw", "CardDraw", "Draw", 1, "8", "", kPlain, nullptr, 0},
    {"AttackAndDodge", "CardAttackAndDodge", "AttackAndDodge", 1, "2,12", "", kPlain, nullptr, 0},
    {"BowAttackSpeed", "CardAttackSpeed", "AttackSpeed", 1, "0", "5", kPlain, nullptr, 0},
    {"AttackAndPoison", "CardAttackAndPoison", "AttackAndPoison", 1, "2,10", "", kPlain, nullptr, 0},
    {"AttackUp2", "CardAttackUp2", "AttackUp", 1, "0", "6", kPlain, nullptr, 0},
    {"Poison", "CardPoison", "Poison", 1, "10", "", kPlain, nullptr, 0},
    {"PoisonForCrit", "CardPoisonForCrit", "PoisonForCrit", 2, "10", "3", kPlain, nullptr, 0},
    {"AttacksGetDodge", "CardAttacksGetDodge", "AttacksGetDodge", 2, "12", "1,3", kPlain, nullptr, 0},
    {"Dodge", "CardDodge", "Dodge", 2, "12", "5", kPlain, nullptr, 0},
    {"AttackUpMultipleHits", "CardAttackUpMultipleHits", "AttackUpMultipleHits", 2, "0", "3", kPlain, nullptr, 0},
    {"MetaPoison", "CardMetaPoison", "MetaPoison", 2, "10", "", kPlain, "PoisonSet", 2},
    {"AttackAndDrawPoison", "CardAttackAndDrawPoison", "AttackAndDrawPoison", 2, "2,8", "", kPlain, nullptr, 0},
    {"AttacksAreCritical", "CardAttacksAreCritical", "AttacksAreCritical", 2, "0", "4", kPlain, nullptr, 0},
    {"PoisonChanceToBack", "CardPoisonChanceToBack", "PoisonChanceToBack", 3, "10", "100", kPlain, "Chance", 1},
    {"MegaCrit", "CardMegaCrit", "MegaCrit", 3, "0", "5", kPlain, nullptr, 0},
    {"AttackUpTime", "CardAttackUpTime", "AttackUpTime", 3, "0", "1,10", kPlain, nullptr, 0},
    {"DodgeForCrit", "CardDodgeForCrit", "DodgeForCrit", 3, "12", "4,4", kPlain, nullptr, 0},
    {"DrawForPoison", "CardDrawForPoison", "DrawForPoison", 4, "8", "3", kPlain, nullptr, 0},
    {"DrawAttackPoisonDodge", "CardDrawAttackPoisonDodge", "DrawAttackPoisonDodge", 4, "8", "", kPlain, nullptr, 0},
    {"AttackUpRemoveDodge", "CardAttackUpRemoveDodge", "AttackUpRemoveDodge", 4, "0", "3", kPlain, nullptr, 0},
    {"SwapAttackToPoison", "CardSwapAttackToPoison", "SwapAttackToPoison", 5, "0", "", kPlain, nullptr, 0},
    // VidezariViv
    {"ChadBaseAttack", "CardChadBaseAttack", "Attack", 0, "2", "", kPlain, nullptr, 0},
    {"BaseBlock", "CardBaseBlock", "Block", 0, "13", "", kPlain, nullptr, 0},
    {"BaseCombo", "CardBaseCombo", "Combo", 0, "11", "", kSkip, nullptr, 0},
    {"Block", "CardBlock", "Block", 1, "13", "", kPlain, nullptr, 0},
    {"ChadAttackUp", "CardChadAttackUp", "AttackUp", 1, "3", "5", kPlain, nullptr, 0},
    {"ChadAttackSpeed", "CardChadAttackSpeed", "AttackSpeed", 1, "3", "5", kPlain, nullptr, 0},
    {"Combo", "CardCombo", "Combo", 1, "11", "", kPlain, nullptr, 0},
    {"AttackBlock", "CardAttackBlock", "AttackBlock", 1, "2,13", "", kPlain, nullptr, 0},
    {"ChadDraw", "CardChadDraw", "Draw", 1, "8", "", kSkip, nullptr, 0},
    {"DrawForType", "CardDrawForType", "DrawForType", 2, "8", "", kPlain, nullptr, 0},
    {"SpdUpForBlocking", "CardSpdUpForBlocking", "SpdUpForBlocking", 2, "3", "'50',10", kPlain, nullptr, 0},
    {"AttackForType", "CardAttackForType", "AttackForType", 2, "2", "1", kPlain, nullptr, 0},
    {"BlockForCardType", "CardBlockForCardType", "BlockForCardType", 2, "13", "2,2", kPlain, nullptr, 0},
    {"ComboX2", "CardComboX2", "ComboX2", 2, "11", "", kPlain, nullptr, 0},
    {"AttacksGetBlock", "CardAttacksGetBlock", "AttacksGetBlock", 2, "13", "5", kPlain, nullptr, 0},
    {"AttackDoubleUniversal", "CardAttackDoubleUniversal", "AttackDoubleUniversal", 3, "19", "", kSkip, nullptr, 0},
    {"ComboForBlock", "CardComboForBlock", "ComboForBlock", 3, "11", "", kPlain, nullptr, 0},
    {"RarityUpLeftCard", "CardRarityUpLeftCard", "RarityUpLeftCard", 3, "1", "100", kPlain, nullptr, 0},
    {"NextCardDoublePlay", "CardNextCardDoublePlay", "NextCardDoublePlay", 2, "1", "", kPlain, nullptr, 0},
    {"BlockIfDontGetDamage", "CardBlockIfDontGetDamage", "BlockIfDontGetDamage", 3, "13", "", kSkip, nullptr, 0},
    {"BlockReduceCardTake", "CardBlockReduceCardTake", "BlockReduceCardTake", 4, "13", "", kPlain, nullptr, 0},
    {"ReduceHpDrawCards", "CardReduceHpDrawCards", "ReduceHpDrawCards", 4, "8", "1,4", kPlain, nullptr, 0},
    {"AttackAttackUp", "CardAttackAttackUp", "AttackAttackUp", 4, "3", "", kSkip, nullptr, 0},
    {"SteroidsTwo", "CardSteroidsTwo", "SteroidsTwo", 5, "1", "'50',60,'50'", kPlain, nullptr, 0},
    // GunGuy
    {"BaseFastBullet", "CardBaseFastBullet", "BaseFastBullet", 0, "", "", kPlain, nullptr, 0},
    {"BaseCrappyBullet", "CardBaseCrappyBullet", "BaseCrappyBullet", 0, "0", "2", kSkip, nullptr, 0},
    {"CrappyBullets", "CardCrappyBullets", "CrappyBullets", 1, "0", "4", kPlain, nullptr, 0},
    {"AttackAndCrappy", "CardAttackAndCrappy", "AttackAndCrappy", 1, "2", "", kPlain, nullptr, 0},
    {"GunAttackUp", "CardGunAttackUp", "AttackUp", 1, "0", "4", kPlain, nullptr, 0},
    {"SummonDynamite", "CardSummonDynamite", "SummonDynamite", 1, "21", "", kPlain, nullptr, 0},
    {"CrappyIntoCrit", "CardCrappyIntoCrit", "CrappyIntoCrit", 1, "", "", kPlain, nullptr, 0},
    {"GunAttackSpeed", "CardGunAttackSpeed", "AttackSpeed", 1, "0", "6", kPlain, nullptr, 0},
    {"SummonStunBomb", "CardSummonStunBomb", "SummonStunBomb", 1, "21", "2", kSkip, nullptr, 0},
    {"CrappyIntoFast", "CardCrappyIntoFast", "CrappyIntoFast", 2, "", "", kPlain, nullptr, 0},
    {"AttackLoadCritIfKillhit", "CardAttackLoadCritIfKillhit", "AttackLoadCritIfKillhit", 2, "2", "3", kPlain, nullptr, 0},
    {"AttackUpForBullet", "CardAttackUpForBullet", "AttackUpForBullet", 2, "0", "2,10", kPlain, nullptr, 0},
    {"AttackDrawAmmo", "CardAttackDrawAmmo", "AttackDrawAmmo", 2, "2,8", "", kPlain, nullptr, 0},
    {"AttacksSplash", "CardAttacksSplash", "AttacksSplash", 2, "0", "6", kPlain, nullptr, 0},
    {"UnloadCritBulletsSummonDynamites", "CardUnloadCritBulletsSummonDynamites", "UnloadCritBulletsSummonDynamites", 2, "21", "", kPlain, nullptr, 0},
    {"UnloadCrappyBulletsSummonStunBombs", "CardUnloadCrappyBulletsSummonStunBombs", "UnloadCrappyBulletsSummonStunBombs", 2, "21", "", kPlain, nullptr, 0},
    {"GunAttacksLifesteal", "CardGunAttacksLifesteal", "AttacksLifesteal", 2, "0", "4", kSkip, nullptr, 0},
    {"UnloadFastBulletsSummonTurret", "CardUnloadFastBulletsSummonTurret", "UnloadFastBulletsSummonTurret", 3, "21", "", kPlain, nullptr, 0},
    {"SummonAmmoCrate", "CardSummonAmmoCrate", "SummonAmmoCrate", 3, "21", "", kPlain, nullptr, 0},
    {"AttackLoadFastIfKillhit", "CardAttackLoadFastIfKillhit", "AttackLoadFastIfKillhit", 3, "2", "3", kPlain, nullptr, 0},
    {"AttackForCrappy", "CardAttackForCrappy", "AttackForCrappy", 3, "2", "", kSkip, nullptr, 0},
    {"DrawAllAmmo", "CardDrawAllAmmo", "DrawAllAmmo", 4, "8", "", kPlain, nullptr, 0},
    {"LenegedaryBullets", "CardLenegedaryBullets", "LenegedaryBullets", 4, "8", "8", kSkip, nullptr, 0},
    {"SummonDoppelganger", "CardSummonDoppelganger", "SummonDoppelganger", 5, "21", "", kSkip, nullptr, 0},
    {"FastAmmo", "CardFastAmmo", "FastAmmo", 1, "", "", kUnsub, nullptr, 0},
    {"CritAmmo", "CardCritAmmo", "CritAmmo", 1, "", "", kUnsub, nullptr, 0},
    {"StunAmmo", "CardStunAmmo", "StunAmmo", 1, "", "", kUnsub, nullptr, 0},
    {"CrappyBuffUniq", "CardCrappyBuffUniq", "CrappyBuffUniq", 1, "", "", kUnsub, nullptr, 0},
    {"CritBuffUniq", "CardCritBuffUniq", "CritBuffUniq", 2, "", "", kUnsub, nullptr, 0},
    {"FastBuffUniq", "CardFastBuffUniq", "FastBuffUniq", 3, "", "", kUnsub, nullptr, 0},
    {"StunBuffUniq", "CardStunBuffUniq", "StunBuffUniq", 4, "", "", kUnsub, nullptr, 0},
    // ExhaustGuy
    {"BaseAttackExhaust", "CardBaseAttackExhaust", "AttackExhaust", 0, "14", "", kPlain, nullptr, 0},
    {"BaseArmorExhaust", "CardBaseArmorExhaust", "ArmorExhaust", 0, "4,14", "", kPlain, nullptr, 0},
    {"BaseDrawExhaust", "CardBaseDrawExhaust", "DrawExhaust", 0, "8,14", "", kPlain, nullptr, 0},
    {"ExhaustGuyAttack", "CardExhaustGuyAttack", "Attack", 1, "2", "", kPlain, nullptr, 0},
    {"ExhaustGuyArmor", "CardExhaustGuyArmor", "Armor", 1, "4", "", kPlain, nullptr, 0},
    {"Unexhaust", "CardUnexhaust", "Unexhaust", 1, "0", "", kPlain, nullptr, 0},
    {"AttackAndBashExhaust", "CardAttackAndBashExhaust", "AttackAndBashExhaust", 1, "2,14,15", "", kPlain, nullptr, 0},
    {"ArmorAndUpForExhaustExhaust", "CardArmorAndUpForExhaustExhaust", "ArmorAndUpForExhaust", 1, "4,14", "2,2", kPlain, nullptr, 0},
    {"ArmorEqualHeroAttackExhaust", "CardArmorEqualHeroAttackExhaust", "ArmorEqualHeroAttackExhaust", 1, "4,14", "2", kPlain, nullptr, 0},
    {"AttackSpeedExhaust", "CardAttackSpeedExhaust", "AttackSpeedExhaust", 2, "14", "10", kPlain, nullptr, 0},
    {"AttackAndUpForExhaustExhaust", "CardAttackAndUpForExhaustExhaust", "AttackAndUpForExhaust", 2, "2,14", "1", kPlain, nullptr, 0},
    {"DrawExhaustAndStunHero", "CardDrawExhaustAndStunHero", "DrawExhaustAndStunHero", 2, "8", "2,2", kPlain, nullptr, 0},
    {"AttackDoubleExhaust", "CardAttackDoubleExhaust", "AttackDoubleExhaust", 2, "2,14", "", kPlain, nullptr, 0},
    {"AttackUpBashSelfExhaust", "CardAttackUpBashSelfExhaust", "AttackUpExhaust", 2, "14,15", "4", kPlain, nullptr, 0},
    {"HealExhaust", "CardHealExhaust", "HealExhaust", 2, "14", "40", kPlain, nullptr, 0},
    {"BashExhaust", "CardBashExhaust", "BashExhaust", 2, "14,15", "", kPlain, nullptr, 0},
    {"ArmorExhaust", "CardArmorExhaust", "ArmorExhaust", 2, "4,14", "", kPlain, nullptr, 0},
    {"BashAllExhaust", "CardBashAllExhaust", "BashAllExhaust", 3, "14,15", "", kPlain, nullptr, 0},
    {"UnexhaustExhaust", "CardUnexhaustExhaust", "UnexhaustExhaust", 3, "14", "3", kPlain, nullptr, 0},
    {"AttackFourTimesHyperexhaust", "CardAttackFourTimesHyperexhaust", "AttackFourTimesHyperexhaust", 3, "2,14", "5", kPlain, nullptr, 0},
    {"ArmorAndBashSelfExhaust", "CardArmorAndBashSelfExhaust", "ArmorAndBashSelfExhaust", 3, "4,14,15", "3", kPlain, nullptr, 0},
    {"AttackSpeedForExhaustedExhaust", "CardAttackSpeedForExhaustedExhaust", "AttackSpeedForExhausted", 4, "14", "'20'", kPlain, nullptr, 0},
    {"HyperexhaustNextCard", "CardHyperexhaustNextCard", "HyperexhaustNextCard", 4, "0", "", kPlain, nullptr, 0},
    {"DrawExhausted", "CardDrawExhausted", "DrawExhausted", 4, "8", "2", kPlain, nullptr, 0},
    {"DrawAndUnexhaustAll", "CardDrawAndUnexhaustAll", "DrawAndUnexhaustAll", 5, "8", "", kRestart, nullptr, 0},
    // MageGuy
    {"MageBaseAttack", "CardMageBaseAttack", "Attack", 0, "2", "", kPlain, nullptr, 0},
    {"BaseScarecrow", "CardBaseScarecrow", "Scarecrow", 0, "21", "8", kPlain, nullptr, 0},
    {"Nothing", "CardNothing", "Nothing", 0, "0", "", kSkip, nullptr, 0},
    {"Stool", "CardStool", "Stool", 1, "21", "12", kPlain, nullptr, 0},
    {"SpendCastDoubleAttack", "CardSpendCastDoubleAttack", "SpendCastDoubleAttack", 1, "2", "", kPlain, nullptr, 0},
    {"AttackDrawNothing", "CardAttackDrawNothing", "AttackDrawNothing", 1, "2,8", "", kPlain, nullptr, 0},
    {"MageAttackSpeed", "CardMageAttackSpeed", "AttackSpeed", 1, "3", "2", kPlain, nullptr, 0},
    {"PlayCardDrawNothing", "CardPlayCardDrawNothing", "PlayCardDrawNothing", 1, "1", "", kPlain, nullptr, 0},
    {"SummonSmoke", "CardSummonSmoke", "SummonSmoke", 1, "21", "2", kSkip, nullptr, 0},
    {"SpendCastDrawCard", "CardSpendCastDrawCard", "SpendCastDrawCard", 2, "8", "", kPlain, nullptr, 0},
    {"MageAttackSpeedForCardPlay", "CardMageAttackSpeedForCardPlay", "MageAttackSpeedForCardPlay", 2, "3", "30,10", kPlain, nullptr, 0},
    {"SpendCastAttackForEach", "CardSpendCastAttackForEach", "SpendCastAttackForEach", 2, "2", "2", kPlain, nullptr, 0},
    {"Barricade", "CardBarricade", "Barricade", 2, "21", "3,8", kPlain, nullptr, 0},
    {"CastIfSpellCast", "CardCastIfSpellCast", "CastIfSpellCast", 2, "20", "2", kPlain, nullptr, 0},
    {"CastDrawSummon", "CardCastDrawSummon", "CastDrawSummon", 2, "21,8", "", kPlain, nullptr, 0},
    {"AttackUpForCast", "CardAttackUpForCast", "AttackUpForCast", 2, "3", "5", kPlain, nullptr, 0},
    {"SpdUpForCast", "CardSpdUpForCast", "SpdUpForCast", 2, "3", "50,3", kSkip, nullptr, 0},
    {"SummonCopy", "CardSummonCopy", "SummonCopy", 3, "21", "", kPlain, nullptr, 0},
    {"SpendCastSummonSmoke", "CardSpendCastSummonSmoke", "SpendCastSummonSmoke", 3, "21", "1,2", kPlain, nullptr, 0},
    {"MeteorDamageUp", "CardMeteorDamageUp", "MeteorDamageUp", 3, "1", "", kPlain, nullptr, 0},
    {"DrawNothing", "CardDrawNothing", "DrawNothing", 3, "8", "8", kSkip, nullptr, 0},
    {"AttackBySpellCast", "CardAttackBySpellCast", "AttackBySpellCast", 4, "3", "4", kPlain, nullptr, 0},
    {"NextSummonCardTriple", "CardNextSummonCardTriple", "NextSummonCardTriple", 4, "1", "3", kPlain, nullptr, 0},
    {"CastUp", "CardCastUp", "CastUp", 4, "1", "2,4", kSkip, nullptr, 0},
    {"AttacksSpellMeteor", "CardAttacksSpellMeteor", "AttacksSpellMeteor", 5, "20", "3", kSkip, nullptr, 0},
    {"BunchNothing", "CardBunchNothing", "BunchNothing", 1, "", "", kUnsub | kRestart, nullptr, 0},
    // SummonerGuy
    {"SummonerBaseAttack", "CardSummonerBaseAttack", "Attack", 0, "2", "", kPlain, nullptr, 0},
    {"ArmorUpAllSummons", "CardArmorUpAllSummons", "ArmorUpAllSummons", 0, "4", "4", kPlain, nullptr, 0},
    {"BaseSquirrel", "CardBaseSquirrel", "Squirrel", 0, "21", "", kSkip, nullptr, 0},
    {"AttackUpForSummons", "CardAttackUpForSummons", "AttackUpForSummons", 1, "3", "4", kPlain, nullptr, 0},
    {"AttackSpeedSummon", "CardAttackSpeedSummons", "AttackSpeedSummon", 1, "3", "2", kPlain, nullptr, 0},
    {"Companion", "CardCompanion", "Companion", 1, "21", "", kPlain, nullptr, 0},
    {"AttackDrawSummons", "CardAttackDrawSummons", "AttackDrawSummons", 1, "2,8", "", kPlain, nullptr, 0},
    {"AttackUpAllForHit", "CardAttackUpAllForHit", "AttackUpAllForHit", 1, "3", "4", kPlain, nullptr, 0},
    {"BuddiesAttack", "CardBuddiesAttack", "BuddiesAttack", 1, "2", "", kSkip, nullptr, 0},
    {"AttackOtherAttack", "CardAttackOtherAttack", "AttackOtherAttack", 2, "3", "4", kPlain, nullptr, 0},
    {"SummonAttacksArmorUp", "CardSummonAttacksArmorUp", "SummonAttacksArmorUp", 2, "1", "5", kPlain, nullptr, 0},
    {"ResurrectBuddyIncreaseStats", "CardResurrectBuddyIncreaseStats", "ResurrectBuddyIncreaseStats", 2, "0", "", kPlain, nullptr, 0},
    {"SummonCompanionIfBuddyDead", "CardSummonCompanionIfBuddyDead", "SummonCompanionIfBuddyDead", 2, "21", "2", kPlain, nullptr, 0},
    {"SummonCardRat", "CardSummonCardRat", "SummonCardRat", 2, "21", "5", kPlain, nullptr, 0},
    {"AttackUpSummons", "CardAttackUpSummons", "AttackUpSummons", 2, "3", "3", kPlain, nullptr, 0},
    {"DrawAnotherIfSolo", "CardDrawAnotherIfSolo", "DrawAnotherIfSolo", 2, "8", "", kSkip, nullptr, 0},
    {"CardSummonAttack", "CardCardSummonAttack", "CardSummonAttack", 3, "1", "6", kPlain, nullptr, 0},
    {"ParrySummons", "CardParrySummons", "ParrySummons", 3, "0", "2", kPlain, nullptr, 0},
    {"SummonCoffeeSlime", "CardSummonCoffeeSlime", "SummonCoffeeSlime", 3, "21", "2", kPlain, nullptr, 0},
    {"SummonHpUp", "CardSummonHpUp", "SummonHpUp", 3, "1", "10", kSkip, nullptr, 0},
    {"DoubleSummonAttackDeadByHit", "CardDoubleSummonAttackDeadByHit", "DoubleSummonAttackDeadByHit", 4, "3", "", kPlain, nullptr, 0},
    {"DeathRattleSummonSquirrels", "CardDeathRattleSummonSquirrels", "DeathRattleSummonSquirrels", 4, "1", "2", kPlain, nullptr, 0},
    {"ResurrectBuddies", "CardResurrectBuddies", "ResurrectBuddies", 4, "0", "", kSkip, nullptr, 0},
    {"EnemyIsBro", "CardEnemyIsBro", "EnemyIsBro", 5, "0", "", kRestart, nullptr, 0},
    // PetGuy
    {"PetGuyBaseAttack", "CardPetGuyBaseAttack", "Attack", 0, "0", "", kPlain, nullptr, 0},
    {"PetGuyBaseArmor", "CardPetGuyBaseArmor", "Armor", 0, "4", "", kPlain, nullptr, 0},
    {"PetGuyBasePoison", "CardPetGuyBasePoison", "Poison", 0, "10", "", kSkip, nullptr, 0},
    {"PetGuyArmor", "CardPetGuyArmor", "Armor", 1, "4", "", kPlain, nullptr, 0},
    {"PetGuyAttackUp", "CardPetGuyAttackUp", "AttackUp", 1, "3", "5", kPlain, nullptr, 0},
    {"PetGuyAttackSpeed", "CardPetGuyAttackSpeed", "AttackSpeed", 1, "3", "6", kPlain, nullptr, 0},
    {"PoisonArmor", "CardPoisonArmor", "PoisonArmor", 1, "10,4", "", kPlain, nullptr, 0},
    {"PetGuyAttacDouble", "CardPetGuyAttacDouble", "AttackDouble", 1, "2", "", kPlain, nullptr, 0},
    {"PoisonRerollPetCards", "CardPoisonRerollPetCards", "PoisonRerollPetCards", 1, "10", "", kSkip, nullptr, 0},
    {"AddPetCard", "CardAddPetCard", "AddPetCard", 2, "", "", kPlain, nullptr, 0},
    {"ArmorRerollPetCards", "CardArmorRerollPetCards", "ArmorRerollPetCards", 2, "4", "", kPlain, nullptr, 0},
    {"BlockApplyPoison", "CardBlockApplyPoison", "BlockApplyPoison", 2, "1", "2", kPlain, nullptr, 0},
    {"ArmorForPetCard", "CardArmorForPetCard", "ArmorForPetCard", 2, "4", "10", kPlain, nullptr, 0},
    {"AttackUpForCardPlay", "CardAttackUpForCardPlay", "AttackUpForCardPlay", 2, "3", "6", kPlain, nullptr, 0},
    {"PetLvlUpForBattle", "CardPetLvlUpForBattle", "PetLvlUpForBattle", 2, "1", "", kPlain, nullptr, 0},
    {"PoisonForPetCard", "CardPoisonForPetCard", "PoisonForPetCard", 2, "10", "5", kPlain, nullptr, 0},
    {"ReducePetLvlDraw", "CardReducePetLvlDraw", "ReducePetLvlDraw", 2, "8", "", kSkip, nullptr, 0},
    {"AttackSpeedForCardPlay", "CardAttackSpeedForCardPlay", "AttackSpeedForCardPlay", 3, "3", "5", kPlain, nullptr, 0},
    {"ArmorForPoison", "CardArmorForPoison", "ArmorForPoison", 3, "4", "3", kPlain, nullptr, 0},
    {"PetsSpell", "CardPetsSpell", "PetsSpell", 3, "0", "", kPlain, nullptr, 0},
    {"DoublePetCard", "CardDoublePetCard", "DoublePetCard", 3, "0", "", kSkip, nullptr, 0},
    {"PoisonForPetLvl", "CardPoisonForPetLvl", "PoisonForPetLvl", 4, "10", "", kPlain, nullptr, 0},
    {"CantReducePetLvl", "CardCantReducePetLvl", "CantReducePetLvl", 4, "0", "4", kPlain, nullptr, 0},
    {"AllPetLvlUp", "CardAllPetLvlUp", "AllPetLvlUp", 4, "0", "10", kSkip, nullptr, 0},
    {"AddPetUnique", "CardAddPetUnique", "AddPetUnique", 5, "0", "", kRestart, nullptr, 0},
    // EngineerGuy
    {"EngineerBaseAttack", "CardEngineerBaseAttack", "Attack", 0, "2", "", kPlain, nullptr, 0},
    {"EngineerBaseArmor", "CardEngineerBaseArmor", "Armor", 0, "4", "", kPlain, nullptr, 0},
    {"SummonMicrobot", "CardSummonMicrobot", "SummonMicrobot", 0, "21", "", kSkip, nullptr, 0},
    {"SummonBombs", "CardSummonBombs", "SummonBombs", 1, "21", "2", kPlain, nullptr, 0},
    {"ArmorUpIncrease", "CardArmorUpIncrease", "ArmorUpIncrease", 1, "1", "4", kPlain, nullptr, 0},
    {"Accurate", "CardAccurate", "Accurate", 1, "23", "2", kPlain, nullptr, 0},
    {"ArmorApplyAccurate", "CardArmorApplyAccurate", "ArmorApplyAccurate", 1, "4,23", "", kPlain, nullptr, 0},
    {"AttackUpSummonBomb", "CardAttackUpSummonBomb", "AttackUpSummonBomb", 1, "3,21", "1", kPlain, nullptr, 0},
    {"EngineerAttackUp", "CardEngineerAttackUp", "AttackUp", 1, "3", "7", kSkip, nullptr, 0},
    {"ApplyAccurateReduceArmorUp", "CardApplyAccurateReduceArmorUp", "ApplyAccurateReduceArmorUp", 2, "23", "4,50", kPlain, nullptr, 0},
    {"ArmorUpIncreaseByAccurate", "CardArmorUpIncreaseByAccurate", "ArmorUpIncreaseByAccurate", 2, "1", "2", kPlain, nullptr, 0},
    {"SummonEngineerTurret", "CardSummonEngineerTurret", "SummonEngineerTurret", 2, "21", "", kPlain, nullptr, 0},
    {"EngineerArmor", "CardEngineerArmor", "Armor", 2, "4", "", kPlain, nullptr, 0},
    {"AttackBoomIfKillhit", "CardAttackBoomIfKillhit", "AttackBoomIfKillhit", 2, "2", "2", kPlain, nullptr, 0},
    {"AccurateSelfSummonMicrobots", "CardAccurateSelfSummonMicrobots", "AccurateSelfSummonMicrobots", 2, "21", "2,3", kPlain, nullptr, 0},
    {"DrawSummonAnotherIfArmor", "CardDrawSummonAnotherIfArmor", "DrawSummonAnotherIfArmor", 2, "8", "20", kPlain, nullptr, 0},
    {"ArmorForEnemies", "CardArmorForEnemies", "ArmorForEnemies", 2, "4", "6", kSkip, nullptr, 0},
    {"ArmorForEnemyHp", "CardArmorForEnemyHp", "ArmorForEnemyHp", 3, "4", "", kPlain, nullptr, 0},
    {"AccurateForEnemies", "CardAccurateForEnemies", "AccurateForEnemies", 3, "23", "", kPlain, nullptr, 0},
    {"ReduceHalfArmorDrawCardCanBack", "CardReduceHalfArmorDrawCardCanBack", "ReduceHalfArmorDrawCardCanBack", 3, "21", "5", kPlain, nullptr, 0},
    {"GiveDeathrattleBomb", "CardGiveDeathrattleBomb", "GiveDeathrattleBomb", 3, "22", "", kSkip, nullptr, 0},
    {"AttackUpForArmor", "CardAttackUpForArmor", "AttackUpForArmor", 4, "3", "10,10", kPlain, nullptr, 0},
    {"SummonSuperBot", "CardSummonSuperBot", "SummonSuperBot", 4, "21", "", kPlain, nullptr, 0},
    {"PlayCardSummonBot", "CardPlayCardSummonBot", "PlayCardSummonBot", 4, "21", "3", kSkip, nullptr, 0},
    {"GiveDeathrattleBoom", "CardGiveDeathrattleBoom", "GiveDeathrattleBoom", 5, "22", "99", kRestart, nullptr, 0},
    // NegativeGuy
    {"NegativeBlock", "CardNegativeBlock", "Block", 0, "13", "", kPlain, nullptr, 0},
    {"PoisonForAll", "CardPoisonForAll", "PoisonForAll", 0, "10", "", kPlain, nullptr, 0},
    {"MaimForAll", "CardMaimForAll", "MaimForAll", 0, "17", "", kSkip, nullptr, 0},
    {"AttackDoubleIfDebuffed", "CardAttackDoubleIfDebuffed", "AttackDoubleIfDebuffed", 1, "2", "", kPlain, nullptr, 0},
    {"SpdDownBlock", "CardSpdDownBlock", "SpdDownBlock", 1, "13", "4", kPlain, nullptr, 0},
    {"AttackUpForDebuff", "CardAttackUpForDebuff", "AttackUpForDebuff", 1, "3", "2,6", kPlain, nullptr, 0},
    {"AttackUpMaimForAll", "CardAttackUpMaimForAll", "AttackUpMaimForAll", 1, "3,17", "4", kPlain, nullptr, 0},
    {"AttackPoisonous", "CardAttackPoisonous", "AttackPoisonous", 1, "10", "2", kPlain, nullptr, 0},
    {"NegativeAttackSpeed", "CardNegativeAttackSpeed", "AttackSpeed", 1, "3", "4", kSkip, nullptr, 0},
    {"MaimAndPoisonForAll", "CardMaimAndPoisonForAll", "MaimAndPoisonForAll", 2, "17,10", "", kPlain, nullptr, 0},
    {"AddBlockApplyPoisonToAll", "CardAddBlockApplyPoisonToAll", "AddBlockApplyPoisonToAll", 2, "13", "", kPlain, nullptr, 0},
    {"CloneDebuffs", "CardCloneDebuffs", "CloneDebuffs", 2, "0", "", kPlain, nullptr, 0},
    {"IncreaseBlock", "CardIncreaseBlock", "IncreaseBlock", 2, "13", "1", kPlain, nullptr, 0},
    {"BlockPoisonForAll", "CardBlockPoisonForAll", "BlockPoisonForAll", 2, "10", "3,3", kPlain, nullptr, 0},
    {"SpdDownDrawCards", "CardSpdDownDrawCards", "SpdDownDrawCards", 2, "8", "4", kPlain, nullptr, 0},
    {"SpdUpForHp", "CardSpdUpForHp", "SpdUpForHp", 2, "3", "25,10,10", kPlain, nullptr, 0},
    {"SpdUpForSelfMaim", "CardSpdUpForSelfMaim", "SpdUpForSelfMaim", 2, "3", "50,6", kSkip, nullptr, 0},
    {"AttacksApplyMaimForAll", "CardAttacksApplyMaimForAll", "AttacksApplyMaimForAll", 3, "17", "5", kPlain, nullptr, 0},
    {"ClearDrawCards", "CardClearDrawCards", "ClearDrawCards", 3, "8", "", kPlain, nullptr, 0},
    {"MaimForPoisonAndPoisonForMaim", "CardMaimForPoisonAndPoisonForMaim", "MaimForPoisonAndPoisonForMaim", 3, "17,10", "3", kPlain, nullptr, 0},
    {"BlockIfClear", "CardBlockIfClear", "BlockIfClear", 3, "13", "", kSkip, nullptr, 0},
    {"AttackForDebuff", "CardAttackForDebuff", "AttackForDebuff", 4, "2", "", kPlain, nullptr, 0},
    {"DebuffsForAll", "CardDebuffsForAll", "DebuffsForAll", 4, "", "", kPlain, nullptr, 0},
    {"DoubleDebuffs", "CardDoubleDebuffs", "DoubleDebuffs", 4, "0", "", kSkip, nullptr, 0},
    {"StealBuffs", "CardStealBuffs", "StealBuffs", 5, "0", "10", kPlain, nullptr, 0},
    // BombGuy
    {"BombAttack", "CardBaseAttack", "Attack", 0, "2", "", kPlain, nullptr, 0},
    {"BombAttackAll", "CardAttackAll", "AttackAll", 3, "2", "", kRemove | kRestart, nullptr, 0},
    // StanceGuy
    {"StanceBaseAttack", "CardStanceBaseAttack", "Attack", 0, "2", "", kPlain, nullptr, 0},
    {"BaseParry", "CardBaseParry", "Parry", 0, "24", "", kPlain, nullptr, 0},
    {"StanceAttackSpeed", "CardStanceAttackSpeed", "AttackSpeed", 0, "3", "5", kSkip, nullptr, 0},
    {"Parry", "CardParry", "Parry", 1, "24", "", kPlain, nullptr, 0},
    {"AttackStanceAttackUp", "CardAttackStanceAttackUp", "AttackStanceAttackUp", 1, "25,3", "", kPlain, nullptr, 0},
    {"DefenseStanceHeal", "CardDefenseStanceHeal", "DefenseStanceHeal", 1, "25,5", "", kPlain, nullptr, 0},
    {"AttackDoubleIfAttackStance", "CardAttackDoubleIfAttackStance", "AttackDoubleIfAttackStance", 1, "2", "", kPlain, nullptr, 0},
    {"AttackUpAndParry", "CardAttackUpAndParry", "AttackUpAndParry", 1, "3,24", "3", kPlain, nullptr, 0},
    {"RandomStance", "CardRandomStance", "RandomStance", 1, "25", "", kPlain, nullptr, 0},
    {"ExitStanceDraw", "CardExitStanceDraw", "ExitStanceDraw", 1, "8", "2", kSkip, nullptr, 0},
    {"CoolioStanceTimeAdd", "CardCoolioStanceTimeAdd", "CoolioStanceTimeAdd", 2, "25", "2", kPlain, nullptr, 0},
    {"AttackStanceMultyUse", "CardAttackStanceMultyUse", "AttackStanceMultyUse", 2, "25", "2", kPlain, nullptr, 0},
    {"DefenseStanceMultyUse", "CardDefenseStanceMultyUse", "DefenseStanceMultyUse", 2, "25", "2", kPlain, nullptr, 0},
    {"AttackForStanceChange", "CardAttackForStanceChange", "AttackForStanceChange", 2, "2", "1", kPlain, nullptr, 0},
    {"ParryMoreIfDefenseStance", "CardParryMoreIfDefenseStance", "ParryMoreIfDefenseStance", 2, "24", "2,3", kPlain, nullptr, 0},
    {"AttacksGetParry", "CardAttacksGetParry", "AttacksGetParry", 2, "3", "4", kPlain, nullptr, 0},
    {"ParryForStanceChange", "CardParryForStanceChange", "ParryForStanceChange", 2, "24", "2", kPlain, nullptr, 0},
    {"DrawStanceCards", "CardDrawStanceCards", "DrawStanceCards", 2, "8", "2", kSkip, nullptr, 0},
    {"AttackStanceAndParry", "CardAttackStanceAndParry", "AttackStanceAndParry", 3, "25,24", "", kPlain, nullptr, 0},
    {"DefenseStanceAndAttack", "CardDefenseStanceAndAttack", "DefenseStanceAndAttack", 3, "25,2", "", kPlain, nullptr, 0},
    {"AttackUpForStanceChange", "CardAttackUpForStanceChange", "AttackUpForStanceChange", 3, "3", "2,10", kPlain, nullptr, 0},
    {"CoolioStanceMultyUse", "CardCoolioStanceMultyUse", "CoolioStanceMultyUse", 3, "25", "2", kPlain, nullptr, 0},
    {"EquipGradeExhaust", "CardEquipGradeExhaust", "EquipGradeExhaust", 3, "14", "", kSkip, nullptr, 0},
    {"ChangeStanceByCardPlay", "CardChangeStanceByCardPlay", "ChangeStanceByCardPlay", 4, "1", "4", kPlain, nullptr, 0},
    {"ExitStanceParry", "CardExitStanceParry", "ExitStanceParry", 4, "24", "15", kPlain, nullptr, 0},
    {"DoubleStancePower", "CardDoubleStancePower", "DoubleStancePower", 4, "1", "", kSkip, nullptr, 0},
    {"SecretStance", "CardSecretStance", "SecretStance", 5, "0", "", kRestart, nullptr, 0},
    // class-less
    {"NeutralAttack", "CardBaseAttack", "Attack", 0, "2", "", kPlain, nullptr, 0},
    {"NeutralBanana", "CardBanana", "AttackUp", 1, "", "", kPlain, nullptr, 0},
    {"NeutralKey", "CardKey", "Key", 1, "", "", kPlain, nullptr, 0},
    {"NeutralAttackDouble", "CardAttackDouble", "AttackDouble", 2, "2", "", kPlain, nullptr, 0},
    {"NeutralAttackTriple", "CardAttackTriple", "AttackTriple", 2, "2", "", kPlain, nullptr, 0},
    {"NeutralPure", "CardPure", "Pure", 2, "", "", kPlain, nullptr, 0},
    {"NeutralSummonBat", "CardSummonBat", "SummonBat", 2, "21", "", kPlain, nullptr, 0},
    {"NeutralSummonTrashSlime", "CardSummonTrashSlime", "SummonTrashSlime", 2, "21", "", kPlain, nullptr, 0},
    {"NeutralSilverBullet", "CardSilverBullet", "BaseSilverBullet", 5, "", "", kPlain, nullptr, 0},
    {"NeutralSummonGoblin", "CardSummonGoblin", "SummonGoblin", 1, "0", "", kPlain, nullptr, 0},
    {"LittlePepsi", "CardLittlePepsi", "Heal", 3, "0", "", kPlain, nullptr, 0},
    {"Strawberry", "CardStrawberry", "EatEnemy", 4, "0", "", kPlain, nullptr, 0},
    {"GearBigPoison", "CardGearBigPoison", "Poison", 3, "10", "", kPlain, "Poison", 0},
    {"AttackSelfKillEnemies", "CardAttackSelfKillEnemies", "AttackSelfKillEnemies", 4, "0", "", kPlain, nullptr, 0},
    {"HitSelf", "CardHitSelf", "CardHitSelf", 5, "0", "", kPlain, nullptr, 0},
    {"NeutralBerserk", "CardNeutralBerserk", "Berserk", 2, "0", "", kPlain, nullptr, 0},
    {"NeutralPoison", "CardNeutralPoison", "Poison", 3, "10", "", kPlain, nullptr, 0},
    {"AttackAll", "CardAttackAll", "AttackAll", 2, "2", "", kPlain, nullptr, 0},
    {"SquirrelsBunch", "CardSquirrelsBunch", "SquirrelsBunch", 1, "21", "", kPlain, "Squirrel", 2},
    {"NeutralStealSkill", "CardStealSkill", "StealSkill", 3, "0", "", kPlain, nullptr, 0},
    {"NeutralHex", "CardHex", "Hex", 3, "0", "", kPlain, nullptr, 0},
    {"BladeMail", "CardBladeMail", "BladeMail", 2, "0", "", kPlain, nullptr, 0},
    {"CartSwapSide", "CardCartSwapSide", "CartSwapSide", 2, "0", "", kPlain, nullptr, 0},
    {"KillAnybody", "CardKillAnybody", "KillAnybody", 5, "0", "", kPlain, nullptr, 0},
    {"HpUpDiscardAll", "CardHpUpDiscardAll", "HpUpDiscardAll", 2, "0", "", kRestart, nullptr, 0},
    {"CursedCardPlayHurt", "CardCursedCardPlayHurt", "CursedCardPlayHurt", 3, "0", "", kCurseSprite, nullptr, 0},
    {"CursedOneHp", "CardCursedOneHp", "CursedOneHp", 3, "0", "", kCurseSprite, nullptr, 0},
    {"CursedVulnerability", "CardCursedVulnerability", "CursedVulnerability", 2, "0", "", kCurseSprite, nullptr, 0},
    {"CursedPoison", "CardCursedPoison", "CursedPoison", 1, "10", "", kCurseSprite, nullptr, 0},
    {"CursedCombo", "CardCursedCombo", "CursedCombo", 1, "0", "", kCurseSprite, nullptr, 0},
    {"CursedDiscard", "CardCursedDiscard", "CursedDiscard", 3, "0", "", kCurseSprite, nullptr, 0},
    {"Parasite", "CardParasite", "Parasite", 0, "0", "", kCurseSprite, nullptr, 0},
};
constexpr size_t kCardCount = sizeof(kCards) / sizeof(kCards[0]);
static_assert(kCardCount == 340);
constexpr int32_t kCardSprites[] = {139, 907, 696, 158, 142, 154, 1156, 16, 807, 535, 591, 200, 415, 139, 139};

const struct CardMembersWritten {
    CardMembersWritten() {
        for (const CardRow& row : kCards) detail::MarkWritten(row.member);
        for (const char* field : {"ArmorSet", "AttackCountSet", "DamageSet", "MaimSet", "PoisonSet", "Squirrel", "Chance"})
            detail::MarkWritten(field);
    }
} kCardMembersWritten;

// "2,4" or "'40',20": the numbers (or texts) of a row, as an array.
template <class F>
Value Listed(const std::string& text, F&& make) {
    Value out = make();
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(',', at);
        if (end == std::string::npos) end = text.size();
        const std::string item = text.substr(at, end - at);
        if (!item.empty() && item[0] == '\'') out.Push(Value(item.substr(1, item.size() - 2).c_str()));
        else out.Push(std::stod(item));
        at = end + 1;
    }
    return out;
}

}  // namespace card_catalogue_cpp

// function MetaCardStock() constructor
ZVS_CONSTRUCTOR(MetaCardStock) {
    using namespace card_catalogue_cpp;
    const Value me(self);
    self[v<"All">] = New(script<"List">);
    self[v<"BarelyCards">] = New(script<"List">);
    Value sprites = Call(fn<"array_create">, 0);
    for (int32_t sprite : kCardSprites) sprites.Push(sprite);
    self[v<"CardSprites">] = sprites;
    self[v<"Id">] = 0;
    self[v<"CardIndex">] = 0;
    self[v<"Subscribe">] = true;
    auto array = [&] { return Call(fn<"array_create">, 0); };
    size_t at = 0;
    for (const Block& block : kBlocks) {
        if (block.ownSequence) self[v<"CardIndex">] = 0;
        if (!block.hero) self[v<"Subscribe">] = false;
        for (size_t k = 0; k < block.count; ++k, ++at) {
            const CardRow& row = kCards[at];
            const Value cls = block.hero ? Value(Call(fn<"variable_struct_get">, Meta[v<"Heroes">], block.hero)) : Value(noone);
            const std::string type = row.type, numbers = row.numbers;
            const Value typeArg = type.empty() ? Value() : type.find(',') == std::string::npos ? Value(std::stod(type)) : Listed(type, array);
            const Value numbersArg = numbers.empty() ? Value() : Listed(numbers, array);
            const Value entry = New(script<"StructMetaCard">, catalogue_rows::ItemConstructor(row.card), row.name, cls,
                                    row.rarity, typeArg, numbersArg);
            Call(fn<"variable_struct_set">, me, row.member, entry);
            if (row.after & kSkip) self[v<"CardIndex">] += 1;
            if (row.after & kUnsub) entry.Call(v<"Unsub">);
            if (row.after & kCurseSprite) entry[v<"Sprite">] = kCursePictures;
            if (row.after & kRemove) self[v<"All">].Call(v<"Remove">, entry);
            if (row.after & kRestart) self[v<"CardIndex">] = 0;
            if (row.field) Call(fn<"variable_struct_set">, entry, row.field, row.value);
        }
    }
    BindMethods();
}

ZVS_METHOD(MetaCardStock, GetCardList) { return Value(self[v<"All">]); }
// Update(): each card that grows as it is played starts the room at its reset value.
ZVS_METHOD(MetaCardStock, Update) {
    self[v<"MetaArmor">][v<"Armor">] = Value(self[v<"MetaArmor">][v<"ArmorSet">]);
    self[v<"MetaAttack">][v<"AttackCount">] = Value(self[v<"MetaAttack">][v<"AttackCountSet">]);
    self[v<"AttackSelfIncreaseMaxHp">][v<"Damage">] = Value(self[v<"AttackSelfIncreaseMaxHp">][v<"DamageSet">]);
    self[v<"MetaMaimAll">][v<"Maim">] = Value(self[v<"MetaMaimAll">][v<"MaimSet">]);
    self[v<"MetaPoison">][v<"Poison">] = Value(self[v<"MetaPoison">][v<"PoisonSet">]);
}

}  // namespace meta

namespace meta {

// The asset's top-level code, run once at start-up: the entry's and the catalogue's constructors
// reachable by name from the global struct (the catalogue itself is built by the meta object).
ZVS_GLOBAL_SCRIPT(MetaCardStock) {
    Global()[zvs::v<"StructMetaCard">] = Method(zvs::script<"StructMetaCard">, zvs::Obj());
    Global()[zvs::v<"MetaCardStock">] = Method(zvs::script<"MetaCardStock">, zvs::Obj());
}

}  // namespace meta
