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
// Sprite for an entry made without a class. The seven curse rows at the end of the table also
// receive it first, and the catalogue then replaces it with kCursePictures.
constexpr int32_t kClasslessSprite = 298;
// Written over Sprite after the entry is built, because the constructor can only tell a class from
// no class and has no argument for a curse card.
constexpr int32_t kCursePictures = 1239;
// The largest count Text() can pass on. Each number is handed over as its own argument, so raising
// this value alone is not enough: the branch that uses it must pass the extra number too.
constexpr int32_t kMostTextNumbers = 3;
}  // namespace card_catalogue_cpp

// function StructMetaCard(_card, _name, _class, _rarity, _type = 0, _text_number = []) constructor
ZVS_CONSTRUCTOR(StructMetaCard) {
    // Entries are made with New from inside the MetaCardStock constructor, so other is the
    // catalogue being built. Its CardSprites, CardIndex, Subscribe, All and Id are all read below,
    // which means they have to be set before the first entry is made. The entry also moves the two
    // counters on, so making one always changes the catalogue, even when the entry stays out of
    // All.
    const Obj factory = other;
    Value type = Arg(4);
    // A row without tags passes undefined here and ends up with the plain number 0. A row tagged
    // "0" also gives the number zero, so the two cannot be told apart by value afterwards.
    if (type.IsUndefined()) type = Call(fn<"int64">, 0);
    Value numbers = Arg(5);
    // An entry without numbers gets an empty array of its own, which Text() treats as a text
    // without numbers.
    if (numbers.IsUndefined()) numbers = Call(fn<"array_create">, 0);
    self[v<"Factory">] = Value(factory);
    self[v<"Card">] = Arg(0);
    // The picture index is taken before CardIndex moves on, so the first card of a sequence gets
    // 0. It is separate from Id: it restarts for new sequences and jumps over skipped pictures,
    // while Id does neither.
    self[v<"Index">] = Value(factory[v<"CardIndex">]);
    self[v<"Class">] = Arg(2);
    // The class has to be compared with noone first, since noone is just the number -4 and has no
    // Class field to read in the other branch.
    if (Arg(2) == noone) self[v<"Sprite">] = card_catalogue_cpp::kClasslessSprite;
    else {
        const Value sprites = factory[v<"CardSprites">];
        // The class's own Class number picks the sprite, not the position of its block in kBlocks.
        // A class whose Class is 2 gets 696, the third value of kCardSprites. The number has to
        // lie between 0 and 14, as the array holds fifteen sprites.
        self[v<"Sprite">] = sprites[Value(Arg(2)[v<"Class">]).AsInt32()];
    }
    // This is the text key and need not be unique: the knight's AttackUp, the bow's AttackUp2 and
    // MegaAttackUp all carry "AttackUp" and differ in their numbers, 5, 6 and 2.
    self[v<"Name">] = Arg(1);
    self[v<"Rarity">] = Arg(3);
    // Either a single number or an array: "2" arrives as the number 2, "2,4" as [2, 4]. Code that
    // looks for a tag has to handle both shapes.
    self[v<"Type">] = type;
    // Unlike Type, this is an array even for one number: "5" arrives as [5]. Text() depends on
    // that, because it shows no numbers when the value is not an array.
    self[v<"TextNumber">] = numbers;
    // The same starting state as an artifact entry has: not locked, but not found yet.
    self[v<"Available">] = Call(fn<"int64">, 2);
    // The entry joins All before its Id is set, so nothing that happens during Add can rely on the
    // Id. Class-less cards still get an Id and a picture index; they only miss the list.
    if (Value(factory[v<"Subscribe">]).AsBool()) factory[v<"All">].Call(v<"Add">, Value(self));
    self[v<"Id">] = Value(factory[v<"Id">]);
    // Ids follow the order of the table without gaps: the knight's 25 cards take 0 to 24, so
    // BaseHeal is 25. A row inserted among the knight's cards would make BaseHeal 26, and a saved
    // loadout holding 25 would then mean another card. Cards taken out of All keep their Ids, so
    // the numbering does not close up behind them.
    factory[v<"Id">] += 1;
    // Moves on by one for each entry. The catalogue may add one more or reset it to 0, but only
    // after this constructor has returned.
    factory[v<"CardIndex">] += 1;
}

// Text(): the card's text with up to three of its numbers; undefined for more.
ZVS_METHOD(StructMetaCard, Text) {
    // The length of this array decides how many arguments GetTextCard receives. MetaArmor asks for
    // ("MetaArmor", 4), AttackUpDie for ("AttackUpDie", 15, 5) and RegenForMaim for
    // ("RegenForMaim", 1, 1, 6). The numbers come from the table row and do not follow live fields
    // such as MetaArmor's Armor.
    const Value numbers = self[v<"TextNumber">];
    const Value name = self[v<"Name">];
    // The kind is tested before the length, so a TextNumber that is not an array falls back to the
    // text without numbers.
    if (numbers.Kind() != VALUE_ARRAY || numbers.Length() == 0) return Call(script<"GetTextCard">, name);
    if (numbers.Length() == 1) return Call(script<"GetTextCard">, name, numbers[0]);
    if (numbers.Length() == 2) return Call(script<"GetTextCard">, name, numbers[0], numbers[1]);
    if (numbers.Length() == card_catalogue_cpp::kMostTextNumbers)
        return Call(script<"GetTextCard">, name, numbers[0], numbers[1], numbers[2]);
    // Reached with four numbers or more. The longest lists in kCards have three, for example
    // "25,10,10", so a longer row needs a new branch above before it can show a text.
    return Value();
}
// Unsub(): out of All (nothing when it is not there).
ZVS_METHOD(StructMetaCard, Unsub) { self[v<"Factory">][v<"All">].Call(v<"Remove">, Value(self)); }

namespace card_catalogue_cpp {

// What the catalogue does right after an entry.
enum After : uint32_t {
    // The flags are bits and can be combined: BunchNothing carries kUnsub | kRestart, which is 2 +
    // 16 = 18. The catalogue tests them one at a time, so a new flag needs the next free bit, 32.
    kPlain = 0,
    kSkip = 1,         // CardIndex += 1: the next picture belongs to no entry
    // Goes through the entry's own Factory link, whereas kRemove acts on the catalogue's list
    // directly. Both end in All.Remove with the same entry, and both leave its member, Id and
    // picture index in place.
    kUnsub = 2,        // the entry's Unsub: out of All
    kCurseSprite = 4,  // the curse cards' own picture sprite
    kRemove = 8,       // All.Remove(entry)
    // Usually set on the last row of a block. On HpUpDiscardAll it falls inside the class-less
    // block, so the curse cards after it count their pictures 0 to 6 in the curse sprite.
    kRestart = 16,     // CardIndex = 0: a new picture sequence
};
// A row names what differs from the plain entry: no tags, no numbers, nothing done after it.
struct CardRow {
    // The key under which the catalogue keeps the entry. It has to differ from the other rows and
    // from the catalogue's own fields, such as All or Id, because the entry is stored by this name
    // and a repeat would replace what was there. That is why the bow's card is BowAttackSpeed
    // although its text name is AttackSpeed.
    const char* member;
    // Several rows may share one type: CardBaseAttack serves BaseAttack, BombAttack and
    // NeutralAttack. A card type therefore does not lead back to a single entry.
    const char* card;  // the card type's constructor
    const char* name;
    // Runs from 0 to 5 in this table.
    int32_t rarity;
    // The text is parsed while the catalogue is built. One tag becomes a number, several become an
    // array, and the empty text leaves the constructor's default of 0.
    const char* type = "";     // "" none passed; "2"; "2,4" several tags
    // Quotes mark a value that has to stay text: "'800',1,4" becomes the text 800 followed by the
    // numbers 1 and 4.
    const char* numbers = "";  // "" none passed; "5"; "15,5"; 'text' for a ready-made text
    uint32_t after = kPlain;
    // Set on the entry, not on the catalogue, so GearBigPoison can have a field called Poison
    // although the catalogue also has a card of that name. A field name that is new to the table
    // also belongs in the list in CardMembersWritten.
    const char* field = nullptr;  // a field set right after the entry, or null
    // Used only when field is set. GearBigPoison names a field but no value, so its Poison starts
    // at 0.
    int32_t value = 0;
};
// Rows belong to a hero only through these counts; the hero names between the rows are plain
// comments. Adding a row to a hero means raising that hero's count, otherwise the last row of the
// block slides into the next hero's block, and so on through all the blocks that follow.
struct Block {
    // Looked up by this name in Meta.Heroes. Null also turns Subscribe off, and nothing in the
    // loop turns it on again, so a class block placed after a null one would stay out of All.
    const char* hero;  // null: class-less
    size_t count;
    // BombGuy is the one block without it. NegativeGuy's 25 cards and five skips leave CardIndex
    // at 30, so BombAttack gets picture 30 and BombAttackAll 31.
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
    {"BaseAttack", "CardBaseAttack", "Attack", 0, "2"},
    {"BaseArmor", "CardBaseArmor", "Armor", 0, "4"},
    {"BaseMark", "CardBaseMark", "Mark", 0, "6"},
    {"Armor", "CardArmor", "Armor", 1, "4"},
    {"AttackArmor", "CardAttackArmor", "AttackArmor", 1, "2,4"},
    {"AttackMark", "CardAttackMark", "AttackMark", 1, "2,6"},
    {"AttackUp", "CardAttackUp", "AttackUp", 1, "0", "5"},
    {"AttackSpeed", "CardAttackSpeed", "AttackSpeed", 1, "0", "6"},
    {"MetaArmor", "CardMetaArmor", "MetaArmor", 1, "4", "4", kPlain, "ArmorSet", 4},
    {"AttackCheckMarkAttack", "CardAttackCheckMarkAttack", "AttackCheckMarkAttack", 1, "2,7"},
    {"AttackAndDraw", "CardAttackAndDraw", "AttackAndDraw", 2, "2,8"},
    {"ArmorDouble", "CardArmorDouble", "ArmorDouble", 2, "4"},
    {"ArmorCheckMarkArmor", "CardArmorCheckMarkArmor", "ArmorCheckMarkArmor", 2, "4,7"},
    {"AttacksGetArmor", "CardAttacksGetArmor", "AttacksGetArmor", 2, "0", "4"},
    {"MarkAndDraw", "CardMarkAndDraw", "MarkAndDraw", 2, "6,8"},
    {"AttackAndBash", "CardAttackAndBash", "AttackAndBash", 2, "2,15", "2"},
    {"DrawArmorCheckMarkDraw", "CardDrawArmorCheckMarkDraw", "DrawArmorCheckMarkDraw", 2, "7,8"},
    {"GetBerserk", "CardGetBerserk", "GetBerserk", 3, "0"},
    {"ArmorTrick", "CardArmorTrick", "ArmorTrick", 3, "4", "5"},
    {"MarkForArmor", "CardMarkForArmor", "MarkForArmor", 3, "6", "4"},
    {"MetaAttack", "CardMetaAttack", "MetaAttack", 3, "2", "1", kPlain, "AttackCountSet", 1},
    {"AttackUpDie", "CardAttackUpDie", "AttackUpDie", 4, "0", "15,5"},
    {"ArmorIfNoArmor", "CardArmorIfNoArmor", "ArmorIfNoArmor", 4, "4"},
    {"NextAttackCardTriple", "CardNextAttackCardTriple", "NextAttackCardTriple", 4, "0", "3"},
    {"MegaAttackUp", "CardMegaAttackUp", "AttackUp", 5, "0", "2"},
    // HungryGuy
    {"BaseHeal", "CardBaseHeal", "Heal", 0, "5"},
    {"BaseMaim", "CardBaseMaim", "Maim", 0, "17", "", kSkip},
    {"AttackHeal", "CardAttackHeal", "AttackHeal", 1, "2,5"},
    {"HungruDoubleAttack", "CardHungryDoubleAttack", "AttackDouble", 1, "2"},
    {"Heal", "CardHeal", "Heal", 1, "5"},
    {"DamagedSelfAttackUp", "CardDamagedSelfAttackUp", "DamagedSelfAttackUp", 1, "0", "4,6"},
    {"HungryAttackSpeed", "CardHungryAttackSpeed", "AttackSpeed", 1, "0", "5"},
    {"Maim", "CardMaim", "Maim", 1, "17", "", kSkip},
    {"DamagedSelfTripleAttack", "CardDamagedSelfTripleAttack", "DamagedSelfTripleAttack", 2, "2", "5"},
    {"MetaMaimAll", "CardMetaMaimAll", "MetaMaimAll", 2, "17", "", kPlain, "MaimSet", 1},
    {"MaimSelfHeal", "CardMaimSelfHeal", "MaimSelfHeal", 2, "5,17"},
    {"AttackWhenTakeDamage", "CardAttackWhenTakeDamage", "AttackWhenTakeDamage", 2, "0", "4"},
    {"RegenForMaim", "CardRegenForMaim", "RegenForMaim", 2, "5", "1,1,6"},
    {"AttackSpeedForMaim", "CardAttackSpeedForMaim", "AttackSpeedForMaim", 2, "3", "'40','20',5"},
    {"AttackSelfIncreaseMaxHp", "CardAttackSelfIncreaseMaxHp", "AttackSelfIncreaseMaxHp", 2, "0", "10,10", kPlain, "DamageSet", 10},
    {"DamagedSelfDraw", "CardDamagedSelfDraw", "DamagedSelfDraw", 2, "8", "2,5", kSkip},
    {"AttacksLifesteal", "CardAttacksLifesteal", "AttacksLifesteal", 3, "0", "4"},
    {"DamagedSelfMaim", "CardDamagedSelfMaim", "DamagedSelfMaim", 3, "17", "10"},
    {"AttackUpgradeForHpChange", "CardAttackUpgradeForHpChange", "AttackUpgradeForHpChange", 3, "2", "1,5"},
    {"HungryDodge", "CardHungryDodge", "Dodge", 3, "12", "4", kSkip},
    {"MegaAttackSpeedReduceAttack", "CardMegaAttackSpeedReduceAttack", "MegaAttackSpeedReduceAttack", 4, "3", "'800',1,4"},
    {"FlipHpApplyRot", "CardFlipHpApplyRot", "FlipHpApplyRot", 4, "16"},
    {"HpUp", "CardHpUp", "HpUp", 4, "1", "100,5", kSkip},
    {"EatEnemy", "CardEatEnemy", "EatEnemy", 5, "0"},
    // BowGuy
    {"BaseCrit", "CardBaseCrit", "Crit", 0, "0"},
    {"BaseDodge", "CardBaseDodge", "Dodge", 0, "12", "3"},
    {"BasePoison", "CardBasePoison", "Poison", 0, "10"},
    {"AttackAndCrit", "CardAttackAndCrit", "AttackAndCrit", 1, "2"},
    {"Draw", "CardDraw", "Draw", 1, "8"},
    {"AttackAndDodge", "CardAttackAndDodge", "AttackAndDodge", 1, "2,12"},
    {"BowAttackSpeed", "CardAttackSpeed", "AttackSpeed", 1, "0", "5"},
    {"AttackAndPoison", "CardAttackAndPoison", "AttackAndPoison", 1, "2,10"},
    {"AttackUp2", "CardAttackUp2", "AttackUp", 1, "0", "6"},
    {"Poison", "CardPoison", "Poison", 1, "10"},
    {"PoisonForCrit", "CardPoisonForCrit", "PoisonForCrit", 2, "10", "3"},
    {"AttacksGetDodge", "CardAttacksGetDodge", "AttacksGetDodge", 2, "12", "1,3"},
    {"Dodge", "CardDodge", "Dodge", 2, "12", "5"},
    {"AttackUpMultipleHits", "CardAttackUpMultipleHits", "AttackUpMultipleHits", 2, "0", "3"},
    {"MetaPoison", "CardMetaPoison", "MetaPoison", 2, "10", "", kPlain, "PoisonSet", 2},
    {"AttackAndDrawPoison", "CardAttackAndDrawPoison", "AttackAndDrawPoison", 2, "2,8"},
    {"AttacksAreCritical", "CardAttacksAreCritical", "AttacksAreCritical", 2, "0", "4"},
    {"PoisonChanceToBack", "CardPoisonChanceToBack", "PoisonChanceToBack", 3, "10", "100", kPlain, "Chance", 1},
    {"MegaCrit", "CardMegaCrit", "MegaCrit", 3, "0", "5"},
    {"AttackUpTime", "CardAttackUpTime", "AttackUpTime", 3, "0", "1,10"},
    {"DodgeForCrit", "CardDodgeForCrit", "DodgeForCrit", 3, "12", "4,4"},
    {"DrawForPoison", "CardDrawForPoison", "DrawForPoison", 4, "8", "3"},
    {"DrawAttackPoisonDodge", "CardDrawAttackPoisonDodge", "DrawAttackPoisonDodge", 4, "8"},
    {"AttackUpRemoveDodge", "CardAttackUpRemoveDodge", "AttackUpRemoveDodge", 4, "0", "3"},
    {"SwapAttackToPoison", "CardSwapAttackToPoison", "SwapAttackToPoison", 5, "0"},
    // VidezariViv
    {"ChadBaseAttack", "CardChadBaseAttack", "Attack", 0, "2"},
    {"BaseBlock", "CardBaseBlock", "Block", 0, "13"},
    {"BaseCombo", "CardBaseCombo", "Combo", 0, "11", "", kSkip},
    {"Block", "CardBlock", "Block", 1, "13"},
    {"ChadAttackUp", "CardChadAttackUp", "AttackUp", 1, "3", "5"},
    {"ChadAttackSpeed", "CardChadAttackSpeed", "AttackSpeed", 1, "3", "5"},
    {"Combo", "CardCombo", "Combo", 1, "11"},
    {"AttackBlock", "CardAttackBlock", "AttackBlock", 1, "2,13"},
    {"ChadDraw", "CardChadDraw", "Draw", 1, "8", "", kSkip},
    {"DrawForType", "CardDrawForType", "DrawForType", 2, "8"},
    {"SpdUpForBlocking", "CardSpdUpForBlocking", "SpdUpForBlocking", 2, "3", "'50',10"},
    {"AttackForType", "CardAttackForType", "AttackForType", 2, "2", "1"},
    {"BlockForCardType", "CardBlockForCardType", "BlockForCardType", 2, "13", "2,2"},
    {"ComboX2", "CardComboX2", "ComboX2", 2, "11"},
    {"AttacksGetBlock", "CardAttacksGetBlock", "AttacksGetBlock", 2, "13", "5"},
    {"AttackDoubleUniversal", "CardAttackDoubleUniversal", "AttackDoubleUniversal", 3, "19", "", kSkip},
    {"ComboForBlock", "CardComboForBlock", "ComboForBlock", 3, "11"},
    {"RarityUpLeftCard", "CardRarityUpLeftCard", "RarityUpLeftCard", 3, "1", "100"},
    {"NextCardDoublePlay", "CardNextCardDoublePlay", "NextCardDoublePlay", 2, "1"},
    {"BlockIfDontGetDamage", "CardBlockIfDontGetDamage", "BlockIfDontGetDamage", 3, "13", "", kSkip},
    {"BlockReduceCardTake", "CardBlockReduceCardTake", "BlockReduceCardTake", 4, "13"},
    {"ReduceHpDrawCards", "CardReduceHpDrawCards", "ReduceHpDrawCards", 4, "8", "1,4"},
    {"AttackAttackUp", "CardAttackAttackUp", "AttackAttackUp", 4, "3", "", kSkip},
    {"SteroidsTwo", "CardSteroidsTwo", "SteroidsTwo", 5, "1", "'50',60,'50'"},
    // GunGuy
    {"BaseFastBullet", "CardBaseFastBullet", "BaseFastBullet", 0},
    {"BaseCrappyBullet", "CardBaseCrappyBullet", "BaseCrappyBullet", 0, "0", "2", kSkip},
    {"CrappyBullets", "CardCrappyBullets", "CrappyBullets", 1, "0", "4"},
    {"AttackAndCrappy", "CardAttackAndCrappy", "AttackAndCrappy", 1, "2"},
    {"GunAttackUp", "CardGunAttackUp", "AttackUp", 1, "0", "4"},
    {"SummonDynamite", "CardSummonDynamite", "SummonDynamite", 1, "21"},
    {"CrappyIntoCrit", "CardCrappyIntoCrit", "CrappyIntoCrit", 1},
    {"GunAttackSpeed", "CardGunAttackSpeed", "AttackSpeed", 1, "0", "6"},
    {"SummonStunBomb", "CardSummonStunBomb", "SummonStunBomb", 1, "21", "2", kSkip},
    {"CrappyIntoFast", "CardCrappyIntoFast", "CrappyIntoFast", 2},
    {"AttackLoadCritIfKillhit", "CardAttackLoadCritIfKillhit", "AttackLoadCritIfKillhit", 2, "2", "3"},
    {"AttackUpForBullet", "CardAttackUpForBullet", "AttackUpForBullet", 2, "0", "2,10"},
    {"AttackDrawAmmo", "CardAttackDrawAmmo", "AttackDrawAmmo", 2, "2,8"},
    {"AttacksSplash", "CardAttacksSplash", "AttacksSplash", 2, "0", "6"},
    {"UnloadCritBulletsSummonDynamites", "CardUnloadCritBulletsSummonDynamites", "UnloadCritBulletsSummonDynamites", 2, "21"},
    {"UnloadCrappyBulletsSummonStunBombs", "CardUnloadCrappyBulletsSummonStunBombs", "UnloadCrappyBulletsSummonStunBombs", 2, "21"},
    {"GunAttacksLifesteal", "CardGunAttacksLifesteal", "AttacksLifesteal", 2, "0", "4", kSkip},
    {"UnloadFastBulletsSummonTurret", "CardUnloadFastBulletsSummonTurret", "UnloadFastBulletsSummonTurret", 3, "21"},
    {"SummonAmmoCrate", "CardSummonAmmoCrate", "SummonAmmoCrate", 3, "21"},
    {"AttackLoadFastIfKillhit", "CardAttackLoadFastIfKillhit", "AttackLoadFastIfKillhit", 3, "2", "3"},
    {"AttackForCrappy", "CardAttackForCrappy", "AttackForCrappy", 3, "2", "", kSkip},
    {"DrawAllAmmo", "CardDrawAllAmmo", "DrawAllAmmo", 4, "8"},
    {"LenegedaryBullets", "CardLenegedaryBullets", "LenegedaryBullets", 4, "8", "8", kSkip},
    {"SummonDoppelganger", "CardSummonDoppelganger", "SummonDoppelganger", 5, "21", "", kSkip},
    {"FastAmmo", "CardFastAmmo", "FastAmmo", 1, "", "", kUnsub},
    {"CritAmmo", "CardCritAmmo", "CritAmmo", 1, "", "", kUnsub},
    {"StunAmmo", "CardStunAmmo", "StunAmmo", 1, "", "", kUnsub},
    {"CrappyBuffUniq", "CardCrappyBuffUniq", "CrappyBuffUniq", 1, "", "", kUnsub},
    {"CritBuffUniq", "CardCritBuffUniq", "CritBuffUniq", 2, "", "", kUnsub},
    {"FastBuffUniq", "CardFastBuffUniq", "FastBuffUniq", 3, "", "", kUnsub},
    {"StunBuffUniq", "CardStunBuffUniq", "StunBuffUniq", 4, "", "", kUnsub},
    // ExhaustGuy
    {"BaseAttackExhaust", "CardBaseAttackExhaust", "AttackExhaust", 0, "14"},
    {"BaseArmorExhaust", "CardBaseArmorExhaust", "ArmorExhaust", 0, "4,14"},
    {"BaseDrawExhaust", "CardBaseDrawExhaust", "DrawExhaust", 0, "8,14"},
    {"ExhaustGuyAttack", "CardExhaustGuyAttack", "Attack", 1, "2"},
    {"ExhaustGuyArmor", "CardExhaustGuyArmor", "Armor", 1, "4"},
    {"Unexhaust", "CardUnexhaust", "Unexhaust", 1, "0"},
    {"AttackAndBashExhaust", "CardAttackAndBashExhaust", "AttackAndBashExhaust", 1, "2,14,15"},
    {"ArmorAndUpForExhaustExhaust", "CardArmorAndUpForExhaustExhaust", "ArmorAndUpForExhaust", 1, "4,14", "2,2"},
    {"ArmorEqualHeroAttackExhaust", "CardArmorEqualHeroAttackExhaust", "ArmorEqualHeroAttackExhaust", 1, "4,14", "2"},
    {"AttackSpeedExhaust", "CardAttackSpeedExhaust", "AttackSpeedExhaust", 2, "14", "10"},
    {"AttackAndUpForExhaustExhaust", "CardAttackAndUpForExhaustExhaust", "AttackAndUpForExhaust", 2, "2,14", "1"},
    {"DrawExhaustAndStunHero", "CardDrawExhaustAndStunHero", "DrawExhaustAndStunHero", 2, "8", "2,2"},
    {"AttackDoubleExhaust", "CardAttackDoubleExhaust", "AttackDoubleExhaust", 2, "2,14"},
    {"AttackUpBashSelfExhaust", "CardAttackUpBashSelfExhaust", "AttackUpExhaust", 2, "14,15", "4"},
    {"HealExhaust", "CardHealExhaust", "HealExhaust", 2, "14", "40"},
    {"BashExhaust", "CardBashExhaust", "BashExhaust", 2, "14,15"},
    {"ArmorExhaust", "CardArmorExhaust", "ArmorExhaust", 2, "4,14"},
    {"BashAllExhaust", "CardBashAllExhaust", "BashAllExhaust", 3, "14,15"},
    {"UnexhaustExhaust", "CardUnexhaustExhaust", "UnexhaustExhaust", 3, "14", "3"},
    {"AttackFourTimesHyperexhaust", "CardAttackFourTimesHyperexhaust", "AttackFourTimesHyperexhaust", 3, "2,14", "5"},
    {"ArmorAndBashSelfExhaust", "CardArmorAndBashSelfExhaust", "ArmorAndBashSelfExhaust", 3, "4,14,15", "3"},
    {"AttackSpeedForExhaustedExhaust", "CardAttackSpeedForExhaustedExhaust", "AttackSpeedForExhausted", 4, "14", "'20'"},
    {"HyperexhaustNextCard", "CardHyperexhaustNextCard", "HyperexhaustNextCard", 4, "0"},
    {"DrawExhausted", "CardDrawExhausted", "DrawExhausted", 4, "8", "2"},
    {"DrawAndUnexhaustAll", "CardDrawAndUnexhaustAll", "DrawAndUnexhaustAll", 5, "8", "", kRestart},
    // MageGuy
    {"MageBaseAttack", "CardMageBaseAttack", "Attack", 0, "2"},
    {"BaseScarecrow", "CardBaseScarecrow", "Scarecrow", 0, "21", "8"},
    {"Nothing", "CardNothing", "Nothing", 0, "0", "", kSkip},
    {"Stool", "CardStool", "Stool", 1, "21", "12"},
    {"SpendCastDoubleAttack", "CardSpendCastDoubleAttack", "SpendCastDoubleAttack", 1, "2"},
    {"AttackDrawNothing", "CardAttackDrawNothing", "AttackDrawNothing", 1, "2,8"},
    {"MageAttackSpeed", "CardMageAttackSpeed", "AttackSpeed", 1, "3", "2"},
    {"PlayCardDrawNothing", "CardPlayCardDrawNothing", "PlayCardDrawNothing", 1, "1"},
    {"SummonSmoke", "CardSummonSmoke", "SummonSmoke", 1, "21", "2", kSkip},
    {"SpendCastDrawCard", "CardSpendCastDrawCard", "SpendCastDrawCard", 2, "8"},
    {"MageAttackSpeedForCardPlay", "CardMageAttackSpeedForCardPlay", "MageAttackSpeedForCardPlay", 2, "3", "30,10"},
    {"SpendCastAttackForEach", "CardSpendCastAttackForEach", "SpendCastAttackForEach", 2, "2", "2"},
    {"Barricade", "CardBarricade", "Barricade", 2, "21", "3,8"},
    {"CastIfSpellCast", "CardCastIfSpellCast", "CastIfSpellCast", 2, "20", "2"},
    {"CastDrawSummon", "CardCastDrawSummon", "CastDrawSummon", 2, "21,8"},
    {"AttackUpForCast", "CardAttackUpForCast", "AttackUpForCast", 2, "3", "5"},
    {"SpdUpForCast", "CardSpdUpForCast", "SpdUpForCast", 2, "3", "50,3", kSkip},
    {"SummonCopy", "CardSummonCopy", "SummonCopy", 3, "21"},
    {"SpendCastSummonSmoke", "CardSpendCastSummonSmoke", "SpendCastSummonSmoke", 3, "21", "1,2"},
    {"MeteorDamageUp", "CardMeteorDamageUp", "MeteorDamageUp", 3, "1"},
    {"DrawNothing", "CardDrawNothing", "DrawNothing", 3, "8", "8", kSkip},
    {"AttackBySpellCast", "CardAttackBySpellCast", "AttackBySpellCast", 4, "3", "4"},
    {"NextSummonCardTriple", "CardNextSummonCardTriple", "NextSummonCardTriple", 4, "1", "3"},
    {"CastUp", "CardCastUp", "CastUp", 4, "1", "2,4", kSkip},
    {"AttacksSpellMeteor", "CardAttacksSpellMeteor", "AttacksSpellMeteor", 5, "20", "3", kSkip},
    {"BunchNothing", "CardBunchNothing", "BunchNothing", 1, "", "", kUnsub | kRestart},
    // SummonerGuy
    {"SummonerBaseAttack", "CardSummonerBaseAttack", "Attack", 0, "2"},
    {"ArmorUpAllSummons", "CardArmorUpAllSummons", "ArmorUpAllSummons", 0, "4", "4"},
    {"BaseSquirrel", "CardBaseSquirrel", "Squirrel", 0, "21", "", kSkip},
    {"AttackUpForSummons", "CardAttackUpForSummons", "AttackUpForSummons", 1, "3", "4"},
    {"AttackSpeedSummon", "CardAttackSpeedSummons", "AttackSpeedSummon", 1, "3", "2"},
    {"Companion", "CardCompanion", "Companion", 1, "21"},
    {"AttackDrawSummons", "CardAttackDrawSummons", "AttackDrawSummons", 1, "2,8"},
    {"AttackUpAllForHit", "CardAttackUpAllForHit", "AttackUpAllForHit", 1, "3", "4"},
    {"BuddiesAttack", "CardBuddiesAttack", "BuddiesAttack", 1, "2", "", kSkip},
    {"AttackOtherAttack", "CardAttackOtherAttack", "AttackOtherAttack", 2, "3", "4"},
    {"SummonAttacksArmorUp", "CardSummonAttacksArmorUp", "SummonAttacksArmorUp", 2, "1", "5"},
    {"ResurrectBuddyIncreaseStats", "CardResurrectBuddyIncreaseStats", "ResurrectBuddyIncreaseStats", 2, "0"},
    {"SummonCompanionIfBuddyDead", "CardSummonCompanionIfBuddyDead", "SummonCompanionIfBuddyDead", 2, "21", "2"},
    {"SummonCardRat", "CardSummonCardRat", "SummonCardRat", 2, "21", "5"},
    {"AttackUpSummons", "CardAttackUpSummons", "AttackUpSummons", 2, "3", "3"},
    {"DrawAnotherIfSolo", "CardDrawAnotherIfSolo", "DrawAnotherIfSolo", 2, "8", "", kSkip},
    {"CardSummonAttack", "CardCardSummonAttack", "CardSummonAttack", 3, "1", "6"},
    {"ParrySummons", "CardParrySummons", "ParrySummons", 3, "0", "2"},
    {"SummonCoffeeSlime", "CardSummonCoffeeSlime", "SummonCoffeeSlime", 3, "21", "2"},
    {"SummonHpUp", "CardSummonHpUp", "SummonHpUp", 3, "1", "10", kSkip},
    {"DoubleSummonAttackDeadByHit", "CardDoubleSummonAttackDeadByHit", "DoubleSummonAttackDeadByHit", 4, "3"},
    {"DeathRattleSummonSquirrels", "CardDeathRattleSummonSquirrels", "DeathRattleSummonSquirrels", 4, "1", "2"},
    {"ResurrectBuddies", "CardResurrectBuddies", "ResurrectBuddies", 4, "0", "", kSkip},
    {"EnemyIsBro", "CardEnemyIsBro", "EnemyIsBro", 5, "0", "", kRestart},
    // PetGuy
    {"PetGuyBaseAttack", "CardPetGuyBaseAttack", "Attack", 0, "0"},
    {"PetGuyBaseArmor", "CardPetGuyBaseArmor", "Armor", 0, "4"},
    {"PetGuyBasePoison", "CardPetGuyBasePoison", "Poison", 0, "10", "", kSkip},
    {"PetGuyArmor", "CardPetGuyArmor", "Armor", 1, "4"},
    {"PetGuyAttackUp", "CardPetGuyAttackUp", "AttackUp", 1, "3", "5"},
    {"PetGuyAttackSpeed", "CardPetGuyAttackSpeed", "AttackSpeed", 1, "3", "6"},
    {"PoisonArmor", "CardPoisonArmor", "PoisonArmor", 1, "10,4"},
    {"PetGuyAttacDouble", "CardPetGuyAttacDouble", "AttackDouble", 1, "2"},
    {"PoisonRerollPetCards", "CardPoisonRerollPetCards", "PoisonRerollPetCards", 1, "10", "", kSkip},
    {"AddPetCard", "CardAddPetCard", "AddPetCard", 2},
    {"ArmorRerollPetCards", "CardArmorRerollPetCards", "ArmorRerollPetCards", 2, "4"},
    {"BlockApplyPoison", "CardBlockApplyPoison", "BlockApplyPoison", 2, "1", "2"},
    {"ArmorForPetCard", "CardArmorForPetCard", "ArmorForPetCard", 2, "4", "10"},
    {"AttackUpForCardPlay", "CardAttackUpForCardPlay", "AttackUpForCardPlay", 2, "3", "6"},
    {"PetLvlUpForBattle", "CardPetLvlUpForBattle", "PetLvlUpForBattle", 2, "1"},
    {"PoisonForPetCard", "CardPoisonForPetCard", "PoisonForPetCard", 2, "10", "5"},
    {"ReducePetLvlDraw", "CardReducePetLvlDraw", "ReducePetLvlDraw", 2, "8", "", kSkip},
    {"AttackSpeedForCardPlay", "CardAttackSpeedForCardPlay", "AttackSpeedForCardPlay", 3, "3", "5"},
    {"ArmorForPoison", "CardArmorForPoison", "ArmorForPoison", 3, "4", "3"},
    {"PetsSpell", "CardPetsSpell", "PetsSpell", 3, "0"},
    {"DoublePetCard", "CardDoublePetCard", "DoublePetCard", 3, "0", "", kSkip},
    {"PoisonForPetLvl", "CardPoisonForPetLvl", "PoisonForPetLvl", 4, "10"},
    {"CantReducePetLvl", "CardCantReducePetLvl", "CantReducePetLvl", 4, "0", "4"},
    {"AllPetLvlUp", "CardAllPetLvlUp", "AllPetLvlUp", 4, "0", "10", kSkip},
    {"AddPetUnique", "CardAddPetUnique", "AddPetUnique", 5, "0", "", kRestart},
    // EngineerGuy
    {"EngineerBaseAttack", "CardEngineerBaseAttack", "Attack", 0, "2"},
    {"EngineerBaseArmor", "CardEngineerBaseArmor", "Armor", 0, "4"},
    {"SummonMicrobot", "CardSummonMicrobot", "SummonMicrobot", 0, "21", "", kSkip},
    {"SummonBombs", "CardSummonBombs", "SummonBombs", 1, "21", "2"},
    {"ArmorUpIncrease", "CardArmorUpIncrease", "ArmorUpIncrease", 1, "1", "4"},
    {"Accurate", "CardAccurate", "Accurate", 1, "23", "2"},
    {"ArmorApplyAccurate", "CardArmorApplyAccurate", "ArmorApplyAccurate", 1, "4,23"},
    {"AttackUpSummonBomb", "CardAttackUpSummonBomb", "AttackUpSummonBomb", 1, "3,21", "1"},
    {"EngineerAttackUp", "CardEngineerAttackUp", "AttackUp", 1, "3", "7", kSkip},
    {"ApplyAccurateReduceArmorUp", "CardApplyAccurateReduceArmorUp", "ApplyAccurateReduceArmorUp", 2, "23", "4,50"},
    {"ArmorUpIncreaseByAccurate", "CardArmorUpIncreaseByAccurate", "ArmorUpIncreaseByAccurate", 2, "1", "2"},
    {"SummonEngineerTurret", "CardSummonEngineerTurret", "SummonEngineerTurret", 2, "21"},
    {"EngineerArmor", "CardEngineerArmor", "Armor", 2, "4"},
    {"AttackBoomIfKillhit", "CardAttackBoomIfKillhit", "AttackBoomIfKillhit", 2, "2", "2"},
    {"AccurateSelfSummonMicrobots", "CardAccurateSelfSummonMicrobots", "AccurateSelfSummonMicrobots", 2, "21", "2,3"},
    {"DrawSummonAnotherIfArmor", "CardDrawSummonAnotherIfArmor", "DrawSummonAnotherIfArmor", 2, "8", "20"},
    {"ArmorForEnemies", "CardArmorForEnemies", "ArmorForEnemies", 2, "4", "6", kSkip},
    {"ArmorForEnemyHp", "CardArmorForEnemyHp", "ArmorForEnemyHp", 3, "4"},
    {"AccurateForEnemies", "CardAccurateForEnemies", "AccurateForEnemies", 3, "23"},
    {"ReduceHalfArmorDrawCardCanBack", "CardReduceHalfArmorDrawCardCanBack", "ReduceHalfArmorDrawCardCanBack", 3, "21", "5"},
    {"GiveDeathrattleBomb", "CardGiveDeathrattleBomb", "GiveDeathrattleBomb", 3, "22", "", kSkip},
    {"AttackUpForArmor", "CardAttackUpForArmor", "AttackUpForArmor", 4, "3", "10,10"},
    {"SummonSuperBot", "CardSummonSuperBot", "SummonSuperBot", 4, "21"},
    {"PlayCardSummonBot", "CardPlayCardSummonBot", "PlayCardSummonBot", 4, "21", "3", kSkip},
    {"GiveDeathrattleBoom", "CardGiveDeathrattleBoom", "GiveDeathrattleBoom", 5, "22", "99", kRestart},
    // NegativeGuy
    {"NegativeBlock", "CardNegativeBlock", "Block", 0, "13"},
    {"PoisonForAll", "CardPoisonForAll", "PoisonForAll", 0, "10"},
    {"MaimForAll", "CardMaimForAll", "MaimForAll", 0, "17", "", kSkip},
    {"AttackDoubleIfDebuffed", "CardAttackDoubleIfDebuffed", "AttackDoubleIfDebuffed", 1, "2"},
    {"SpdDownBlock", "CardSpdDownBlock", "SpdDownBlock", 1, "13", "4"},
    {"AttackUpForDebuff", "CardAttackUpForDebuff", "AttackUpForDebuff", 1, "3", "2,6"},
    {"AttackUpMaimForAll", "CardAttackUpMaimForAll", "AttackUpMaimForAll", 1, "3,17", "4"},
    {"AttackPoisonous", "CardAttackPoisonous", "AttackPoisonous", 1, "10", "2"},
    {"NegativeAttackSpeed", "CardNegativeAttackSpeed", "AttackSpeed", 1, "3", "4", kSkip},
    {"MaimAndPoisonForAll", "CardMaimAndPoisonForAll", "MaimAndPoisonForAll", 2, "17,10"},
    {"AddBlockApplyPoisonToAll", "CardAddBlockApplyPoisonToAll", "AddBlockApplyPoisonToAll", 2, "13"},
    {"CloneDebuffs", "CardCloneDebuffs", "CloneDebuffs", 2, "0"},
    {"IncreaseBlock", "CardIncreaseBlock", "IncreaseBlock", 2, "13", "1"},
    {"BlockPoisonForAll", "CardBlockPoisonForAll", "BlockPoisonForAll", 2, "10", "3,3"},
    {"SpdDownDrawCards", "CardSpdDownDrawCards", "SpdDownDrawCards", 2, "8", "4"},
    {"SpdUpForHp", "CardSpdUpForHp", "SpdUpForHp", 2, "3", "25,10,10"},
    {"SpdUpForSelfMaim", "CardSpdUpForSelfMaim", "SpdUpForSelfMaim", 2, "3", "50,6", kSkip},
    {"AttacksApplyMaimForAll", "CardAttacksApplyMaimForAll", "AttacksApplyMaimForAll", 3, "17", "5"},
    {"ClearDrawCards", "CardClearDrawCards", "ClearDrawCards", 3, "8"},
    {"MaimForPoisonAndPoisonForMaim", "CardMaimForPoisonAndPoisonForMaim", "MaimForPoisonAndPoisonForMaim", 3, "17,10", "3"},
    {"BlockIfClear", "CardBlockIfClear", "BlockIfClear", 3, "13", "", kSkip},
    {"AttackForDebuff", "CardAttackForDebuff", "AttackForDebuff", 4, "2"},
    {"DebuffsForAll", "CardDebuffsForAll", "DebuffsForAll", 4},
    {"DoubleDebuffs", "CardDoubleDebuffs", "DoubleDebuffs", 4, "0", "", kSkip},
    {"StealBuffs", "CardStealBuffs", "StealBuffs", 5, "0", "10"},
    // BombGuy
    {"BombAttack", "CardBaseAttack", "Attack", 0, "2"},
    {"BombAttackAll", "CardAttackAll", "AttackAll", 3, "2", "", kRemove | kRestart},
    // StanceGuy
    {"StanceBaseAttack", "CardStanceBaseAttack", "Attack", 0, "2"},
    {"BaseParry", "CardBaseParry", "Parry", 0, "24"},
    {"StanceAttackSpeed", "CardStanceAttackSpeed", "AttackSpeed", 0, "3", "5", kSkip},
    {"Parry", "CardParry", "Parry", 1, "24"},
    {"AttackStanceAttackUp", "CardAttackStanceAttackUp", "AttackStanceAttackUp", 1, "25,3"},
    {"DefenseStanceHeal", "CardDefenseStanceHeal", "DefenseStanceHeal", 1, "25,5"},
    {"AttackDoubleIfAttackStance", "CardAttackDoubleIfAttackStance", "AttackDoubleIfAttackStance", 1, "2"},
    {"AttackUpAndParry", "CardAttackUpAndParry", "AttackUpAndParry", 1, "3,24", "3"},
    {"RandomStance", "CardRandomStance", "RandomStance", 1, "25"},
    {"ExitStanceDraw", "CardExitStanceDraw", "ExitStanceDraw", 1, "8", "2", kSkip},
    {"CoolioStanceTimeAdd", "CardCoolioStanceTimeAdd", "CoolioStanceTimeAdd", 2, "25", "2"},
    {"AttackStanceMultyUse", "CardAttackStanceMultyUse", "AttackStanceMultyUse", 2, "25", "2"},
    {"DefenseStanceMultyUse", "CardDefenseStanceMultyUse", "DefenseStanceMultyUse", 2, "25", "2"},
    {"AttackForStanceChange", "CardAttackForStanceChange", "AttackForStanceChange", 2, "2", "1"},
    {"ParryMoreIfDefenseStance", "CardParryMoreIfDefenseStance", "ParryMoreIfDefenseStance", 2, "24", "2,3"},
    {"AttacksGetParry", "CardAttacksGetParry", "AttacksGetParry", 2, "3", "4"},
    {"ParryForStanceChange", "CardParryForStanceChange", "ParryForStanceChange", 2, "24", "2"},
    {"DrawStanceCards", "CardDrawStanceCards", "DrawStanceCards", 2, "8", "2", kSkip},
    {"AttackStanceAndParry", "CardAttackStanceAndParry", "AttackStanceAndParry", 3, "25,24"},
    {"DefenseStanceAndAttack", "CardDefenseStanceAndAttack", "DefenseStanceAndAttack", 3, "25,2"},
    {"AttackUpForStanceChange", "CardAttackUpForStanceChange", "AttackUpForStanceChange", 3, "3", "2,10"},
    {"CoolioStanceMultyUse", "CardCoolioStanceMultyUse", "CoolioStanceMultyUse", 3, "25", "2"},
    {"EquipGradeExhaust", "CardEquipGradeExhaust", "EquipGradeExhaust", 3, "14", "", kSkip},
    {"ChangeStanceByCardPlay", "CardChangeStanceByCardPlay", "ChangeStanceByCardPlay", 4, "1", "4"},
    {"ExitStanceParry", "CardExitStanceParry", "ExitStanceParry", 4, "24", "15"},
    {"DoubleStancePower", "CardDoubleStancePower", "DoubleStancePower", 4, "1", "", kSkip},
    {"SecretStance", "CardSecretStance", "SecretStance", 5, "0", "", kRestart},
    // class-less
    {"NeutralAttack", "CardBaseAttack", "Attack", 0, "2"},
    {"NeutralBanana", "CardBanana", "AttackUp", 1},
    {"NeutralKey", "CardKey", "Key", 1},
    {"NeutralAttackDouble", "CardAttackDouble", "AttackDouble", 2, "2"},
    {"NeutralAttackTriple", "CardAttackTriple", "AttackTriple", 2, "2"},
    {"NeutralPure", "CardPure", "Pure", 2},
    {"NeutralSummonBat", "CardSummonBat", "SummonBat", 2, "21"},
    {"NeutralSummonTrashSlime", "CardSummonTrashSlime", "SummonTrashSlime", 2, "21"},
    {"NeutralSilverBullet", "CardSilverBullet", "BaseSilverBullet", 5},
    {"NeutralSummonGoblin", "CardSummonGoblin", "SummonGoblin", 1, "0"},
    {"LittlePepsi", "CardLittlePepsi", "Heal", 3, "0"},
    {"Strawberry", "CardStrawberry", "EatEnemy", 4, "0"},
    {"GearBigPoison", "CardGearBigPoison", "Poison", 3, "10", "", kPlain, "Poison"},
    {"AttackSelfKillEnemies", "CardAttackSelfKillEnemies", "AttackSelfKillEnemies", 4, "0"},
    {"HitSelf", "CardHitSelf", "CardHitSelf", 5, "0"},
    {"NeutralBerserk", "CardNeutralBerserk", "Berserk", 2, "0"},
    {"NeutralPoison", "CardNeutralPoison", "Poison", 3, "10"},
    {"AttackAll", "CardAttackAll", "AttackAll", 2, "2"},
    {"SquirrelsBunch", "CardSquirrelsBunch", "SquirrelsBunch", 1, "21", "", kPlain, "Squirrel", 2},
    {"NeutralStealSkill", "CardStealSkill", "StealSkill", 3, "0"},
    {"NeutralHex", "CardHex", "Hex", 3, "0"},
    {"BladeMail", "CardBladeMail", "BladeMail", 2, "0"},
    {"CartSwapSide", "CardCartSwapSide", "CartSwapSide", 2, "0"},
    {"KillAnybody", "CardKillAnybody", "KillAnybody", 5, "0"},
    {"HpUpDiscardAll", "CardHpUpDiscardAll", "HpUpDiscardAll", 2, "0", "", kRestart},
    {"CursedCardPlayHurt", "CardCursedCardPlayHurt", "CursedCardPlayHurt", 3, "0", "", kCurseSprite},
    {"CursedOneHp", "CardCursedOneHp", "CursedOneHp", 3, "0", "", kCurseSprite},
    {"CursedVulnerability", "CardCursedVulnerability", "CursedVulnerability", 2, "0", "", kCurseSprite},
    {"CursedPoison", "CardCursedPoison", "CursedPoison", 1, "10", "", kCurseSprite},
    {"CursedCombo", "CardCursedCombo", "CursedCombo", 1, "0", "", kCurseSprite},
    {"CursedDiscard", "CardCursedDiscard", "CursedDiscard", 3, "0", "", kCurseSprite},
    {"Parasite", "CardParasite", "Parasite", 0, "0", "", kCurseSprite},
};
// The counts in kBlocks have to add up to this number as well, because the constructor walks
// kCards by those counts: 308 class cards and 32 class-less ones make 340. With a smaller sum the
// last rows would never become entries; with a larger one the walk would run past the end of the
// table.
constexpr size_t kCardCount = sizeof(kCards) / sizeof(kCards[0]);
// A changed row count stops the build here, a reminder to adjust the block counts along with it.
static_assert(kCardCount == 340);
// Indexed by a hero's Class number, so the position of each value matters and a new sprite must
// sit at the number of its class. The value 139 appears three times, so a sprite does not identify
// a class.
constexpr int32_t kCardSprites[] = {139, 907, 696, 158, 142, 154, 1156, 16, 807, 535, 591, 200, 415, 139, 139};

// Entries and extra fields are stored through variable_struct_set with names taken from the table,
// so these names never appear as a direct v<...> write in the catalogue's code. The constructor of
// this one static object reports them to MarkWritten during static initialisation, before any
// catalogue is built. It can read kCards that early because the table is a compile-time constant.
const struct CardMembersWritten {
    CardMembersWritten() {
        // This loop also covers the field name Poison, which GearBigPoison uses, since a bow card
        // has the same name as its member.
        for (const CardRow& row : kCards) detail::MarkWritten(row.member);
        // The remaining names from the field column, kept by hand. Update() writes the live
        // counterparts, such as Armor, directly, so they are not listed.
        for (const char* field : {"ArmorSet", "AttackCountSet", "DamageSet", "MaimSet", "PoisonSet", "Squirrel", "Chance"})
            detail::MarkWritten(field);
    }
} kCardMembersWritten;

// "2,4" or "'40',20": the numbers (or texts) of a row, as an array.
template <class F>
Value Listed(const std::string& text, F&& make) {
    // The caller supplies the maker of the array, and it has to return a new, empty one on each
    // call. Items are pushed onto whatever it returns, so a shared array would carry the numbers
    // of one row over into the next.
    Value out = make();
    for (const std::string& item : catalogue_rows::Parts(text)) {
        // Drops the first and last character, so '40' with its quotes, four characters long, is
        // stored as the text 40. The row "'40','20',5" gives two texts and the number 5, in that
        // order, and Text() passes them on in the same order.
        if (!item.empty() && item[0] == '\'') out.Push(Value(item.substr(1, item.size() - 2).c_str()));
        else out.Push(ReadNumber(item.c_str()));
    }
    return out;
}

}  // namespace card_catalogue_cpp

// function MetaCardStock() constructor
ZVS_CONSTRUCTOR(MetaCardStock) {
    using namespace card_catalogue_cpp;
    // The constructor first sets up the lists, sprites and counters that the entries read through
    // other, then turns the table into entries block by block. None of that setup may move below
    // the loop. A handle on the catalogue itself is kept for variable_struct_set, which needs the
    // target as an argument.
    const Value me(self);
    self[v<"All">] = New(script<"List">);
    self[v<"BarelyCards">] = New(script<"List">);
    // Copied into a script array because the entries index it as a script value. It stays on the
    // catalogue under CardSprites, where each entry with a class looks up its sprite.
    Value sprites = Call(fn<"array_create">, 0);
    for (int32_t sprite : kCardSprites) sprites.Push(sprite);
    self[v<"CardSprites">] = sprites;
    self[v<"Id">] = 0;
    self[v<"CardIndex">] = 0;
    // On for the class blocks. The entry's constructor reads it each time, so it has to change
    // before the first class-less entry is made, not after.
    self[v<"Subscribe">] = true;
    // Makes a new array on each call, as Listed() requires.
    auto array = [&] { return Call(fn<"array_create">, 0); };
    // Runs on across all blocks while k starts again for each one. After the knight's 25 rows it
    // is 25, which is the row of BaseHeal. It also equals the Id the next entry will get, since
    // both start at 0 and grow by one per row.
    size_t at = 0;
    for (const Block& block : kBlocks) {
        // Done before the block's first entry, so a block with its own sequence starts at 0
        // whatever skips or restarts the block before it ended with.
        if (block.ownSequence) self[v<"CardIndex">] = 0;
        if (!block.hero) self[v<"Subscribe">] = false;
        for (size_t k = 0; k < block.count; ++k, ++at) {
            const CardRow& row = kCards[at];
            // Meta.Heroes has to hold the classes before this catalogue is built, because the
            // entry reads the class's Class number straight away to choose its sprite.
            const Value cls = block.hero ? Value(Call(fn<"variable_struct_get">, Meta[v<"Heroes">], block.hero)) : Value(noone);
            const std::string type = row.type, numbers = row.numbers;
            // Three cases: "" passes undefined and lets the constructor choose its default, "2"
            // passes the bare number 2, and "2,4" passes the array [2, 4]. The comma alone decides
            // between a number and an array.
            const Value typeArg = type.empty() ? Value() : type.find(',') == std::string::npos ? Value(ReadNumber(type.c_str())) : Listed(type, array);
            // Goes through Listed() even for a single item, so that TextNumber is an array
            // whenever a row has numbers.
            const Value numbersArg = numbers.empty() ? Value() : Listed(numbers, array);
            // By the time this returns, the entry has taken its Id and picture index, moved both
            // counters on and, in a class block, joined All. The steps below only correct that
            // result, which is why they come after it.
            const Value entry = New(script<"StructMetaCard">, catalogue_rows::ItemConstructor(row.card), row.name, cls,
                                    row.rarity, typeArg, numbersArg);
            // From here on the entry can be reached by its member name, which is how Update()
            // finds the cards it resets.
            Call(fn<"variable_struct_set">, me, row.member, entry);
            // HungryGuy shows the effect: BaseHeal gets picture 0, BaseMaim picture 1, the skip
            // moves the counter from 2 to 3, and AttackHeal gets picture 3. Their Ids stay
            // consecutive at 25, 26 and 27.
            if (row.after & kSkip) self[v<"CardIndex">] += 1;
            if (row.after & kUnsub) entry.Call(v<"Unsub">);
            // Replaces the class-less sprite the constructor has just set. The picture index is
            // kept and now counts within the curse sprite.
            if (row.after & kCurseSprite) entry[v<"Sprite">] = kCursePictures;
            if (row.after & kRemove) self[v<"All">].Call(v<"Remove">, entry);
            // Comes after the skip, so a row carrying both flags would leave the counter at 0 and
            // not at 1.
            if (row.after & kRestart) self[v<"CardIndex">] = 0;
            // For the growing cards this stores only the reset value, such as ArmorSet = 4 on
            // MetaArmor. The live Armor field is not set here; Update() fills it in.
            if (row.field) Call(fn<"variable_struct_set">, entry, row.field, row.value);
        }
    }
    BindMethods();
}

// Holds class cards only, in table order. Of the 308 that join while Subscribe is on, eight leave
// through kUnsub and one through kRemove, so 299 remain. Class-less cards, curses among them, have
// to be reached by their member names.
ZVS_METHOD(MetaCardStock, GetCardList) { return Value(self[v<"All">]); }
// Update(): each card that grows as it is played starts the room at its reset value.
ZVS_METHOD(MetaCardStock, Update) {
    // The row supplies ArmorSet and this copies it to Armor, so whatever the card had grown to is
    // dropped and it is back at 4. Because building the catalogue sets only the ...Set half of
    // these five pairs, Update() has to run before the live half is first read.
    self[v<"MetaArmor">][v<"Armor">] = Value(self[v<"MetaArmor">][v<"ArmorSet">]);
    // Back to 1. The number in MetaAttack's catalogue text is a separate value in its row, so a
    // new starting count has to be changed in both columns.
    self[v<"MetaAttack">][v<"AttackCount">] = Value(self[v<"MetaAttack">][v<"AttackCountSet">]);
    // Back to 10. A further growing card needs both parts: a ...Set field in its row and a line
    // here that copies it.
    self[v<"AttackSelfIncreaseMaxHp">][v<"Damage">] = Value(self[v<"AttackSelfIncreaseMaxHp">][v<"DamageSet">]);
    self[v<"MetaMaimAll">][v<"Maim">] = Value(self[v<"MetaMaimAll">][v<"MaimSet">]);
    // Back to 2. Fields without a ...Set partner, such as Chance on PoisonChanceToBack and
    // Squirrel on SquirrelsBunch, are left alone by Update() and keep the value from their row.
    self[v<"MetaPoison">][v<"Poison">] = Value(self[v<"MetaPoison">][v<"PoisonSet">]);
}

}  // namespace meta

namespace meta {

// The asset's top-level code, run once at start-up: the entry's and the catalogue's constructors
// reachable by name from the global struct (the catalogue itself is built by the meta object).
ZVS_GLOBAL_SCRIPT(MetaCardStock) {
    // Code that reaches this constructor by name still has to call it from an object that has the
    // catalogue's counters, sprites, list and Subscribe flag, since the entry takes all of them
    // from other.
    Global()[zvs::v<"StructMetaCard">] = Method(zvs::script<"StructMetaCard">, zvs::Obj());
    // Only publishes the constructor: no entry is made and no counter moves until something calls
    // it with New. Each such call builds a complete set of entries, with Ids starting again at 0.
    Global()[zvs::v<"MetaCardStock">] = Method(zvs::script<"MetaCardStock">, zvs::Obj());
}

}  // namespace meta
