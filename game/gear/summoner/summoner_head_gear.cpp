// The summoner's head gear: armour for the whole side at every summon, a parry for every other
// buddy every few attacks, more hp for every summon, and a summon card drawn before each fight.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;
using namespace objects;

namespace summoner_head_gear_cpp {
// The card tag of summon cards.
constexpr int32_t kSummonTag = 21;
}  // namespace summoner_head_gear_cpp

// --- GearHeadArmorUpSummon: ArmorUp armour to every fighter of the wearer's side per summon ---

ZVS_FUNCTION_OF(GearHeadArmorUpSummonBuff, Activate) { self.Call(v<"SubSpellSummon">); }
// The wearer's side, whichever side the summon joined.
ZVS_FUNCTION_OF(GearHeadArmorUpSummonBuff, SpellSummon) {
    const Value side = self[v<"Owner">].Call(v<"GetBuddies">).Call(v<"GetArray">);
    for (int32_t i = 0; i < side.Length(); ++i)
        side[i][v<"Spell">][v<"ArmorUp">].Call(v<"Play">, self[v<"Creator">][v<"ArmorUp">]);
}
ZVS_CONSTRUCTOR(GearHeadArmorUpSummon) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearHeadArmorUpSummonBuff::Activate, buff.Object());
    buff[v<"SpellSummon">] = Method(m::GearHeadArmorUpSummonBuff::SpellSummon, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearHeadArmorUpSummon, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"ArmorUp">] = self[v<"Rarity">] + 1;
}
ZVS_METHOD(GearHeadArmorUpSummon, GetNum) { return Value(self[v<"ArmorUp">]); }
ZVS_METHOD(GearHeadArmorUpSummon, Stat) { return Value(self[v<"ArmorUp">]); }

// --- GearHeadAttackSpellParry: every AttackNeed attacks, a parry for every other buddy ---

ZVS_FUNCTION_OF(GearHeadAttackSpellParryBuff, Activate) {
    self[v<"AttackNum">] = 0;
    self.Call(v<"SubPreAttack">);
}
// Given before the counted attack lands; the count outlives the fight.
ZVS_FUNCTION_OF(GearHeadAttackSpellParryBuff, PreAttack) {
    self[v<"AttackNum">] += 1;
    if (self[v<"AttackNum">] < self[v<"Creator">][v<"AttackNeed">]) return;
    self[v<"AttackNum">] = 0;
    const Value others = self[v<"Owner">].Call(v<"GetBuddiesWithoutMe">).Call(v<"GetArray">);
    for (int32_t i = 0; i < others.Length(); ++i) others[i][v<"Spell">][v<"Parry">].Call(v<"Play">);
}
ZVS_CONSTRUCTOR(GearHeadAttackSpellParry) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"AttackNum">] = 0;
    buff[v<"Activate">] = Method(m::GearHeadAttackSpellParryBuff::Activate, buff.Object());
    buff[v<"PreAttack">] = Method(m::GearHeadAttackSpellParryBuff::PreAttack, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearHeadAttackSpellParry, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"AttackNeed">] = 8 - self[v<"Rarity">];
}
ZVS_METHOD(GearHeadAttackSpellParry, GetNum) { return Value(self[v<"AttackNeed">]); }
ZVS_METHOD(GearHeadAttackSpellParry, Stat) {
    return Call(script<"get_attack_goal">, self[v<"GearBuff">][v<"AttackNum">], self[v<"AttackNeed">]);
}

// --- GearHeadHpUpSummons: HpUp more hp for every fighter the wearer summons ---

ZVS_FUNCTION_OF(GearHeadHpUpSummonsBuff, Activate) { self.Call(v<"SubUpdate">); }
ZVS_FUNCTION_OF(GearHeadHpUpSummonsBuff, Update) {
    self[v<"Owner">][v<"Stat">][v<"SummonBoy">][v<"ExtraHp">] += self[v<"Creator">][v<"HpUp">];
}
ZVS_CONSTRUCTOR(GearHeadHpUpSummons) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearHeadHpUpSummonsBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::GearHeadHpUpSummonsBuff::Update, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearHeadHpUpSummons, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"HpUp">] = (self[v<"Rarity">] + 1) * 2;
}
ZVS_METHOD(GearHeadHpUpSummons, GetNum) { return Value(self[v<"HpUp">]); }
ZVS_METHOD(GearHeadHpUpSummons, Stat) { return Value(self[v<"HpUp">]); }

// --- GearHeadDrawAnySummonCard: a summon card of any hero drawn before every fight ---

// Every summon-tagged entry of the card catalogue, gathered at each equip.
ZVS_FUNCTION_OF(GearHeadDrawAnySummonCardBuff, Activate) {
    self.Call(v<"SubPreFightStart">);
    const Value cards = New(script<"List">);
    const Value all = Value(Meta[v<"Cards">][v<"All">]).Call(v<"GetArray">);
    for (int32_t i = 0; i < all.Length(); ++i)
        if (Call(script<"check_val">, all[i][v<"Type">], summoner_head_gear_cpp::kSummonTag).AsBool())
            cards.Call(v<"Add">, all[i]);
    self[v<"summon_card_list">] = cards;
}
ZVS_FUNCTION_OF(GearHeadDrawAnySummonCardBuff, PreFightStart) {
    self[v<"Owner">][v<"Spell">][v<"Draw">].Call(v<"Play">, self[v<"summon_card_list">]);
}
ZVS_CONSTRUCTOR(GearHeadDrawAnySummonCard) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearHeadDrawAnySummonCardBuff::Activate, buff.Object());
    buff[v<"PreFightStart">] = Method(m::GearHeadDrawAnySummonCardBuff::PreFightStart, buff.Object());
    self[v<"GearBuff">] = buff;
}

}  // namespace gear
