// The knight's head gear: faster attacks for a while after a blocked hit, more maximum health,
// larger armour gains, armour for drawn attack cards, and a berserk phase while armour lasts.
// Each is a StructGear whose rarity fixes its numbers and whose GearBuff does the work.
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;

namespace knight_head_gear_cpp {
// The card tag of attack cards.
constexpr int32_t kAttackCard = 2;
}  // namespace knight_head_gear_cpp

// --- GearHeadBlockAttackTime: every blocked hit (or hit on armour) speeds attacks up for Time ---

ZVS_FUNCTION_OF(GearHeadBlockAttackTimeBuff, Activate) { self.Call(v<"SubBlockDamage">); }
// A speed-up of its own per hit: two within Time add up; no visual effect.
ZVS_FUNCTION_OF(GearHeadBlockAttackTimeBuff, BlockDamage) {
    const Value item = self[v<"Creator">];
    self[v<"Owner">][v<"Spell">][v<"AttackSpeedUp">].Call(v<"Play">, item[v<"SpeedUp">], item[v<"Time">], false);
}

ZVS_CONSTRUCTOR(GearHeadBlockAttackTime) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearHeadBlockAttackTimeBuff::Activate, buff.Object());
    buff[v<"BlockDamage">] = Method(m::GearHeadBlockAttackTimeBuff::BlockDamage, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearHeadBlockAttackTime, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"SpeedUp">] = 0.4 + self[v<"Rarity">] * 0.1;
    self[v<"Time">] = 3;
}
ZVS_METHOD(GearHeadBlockAttackTime, GetNum) {
    Value numbers = Call(fn<"array_create">, 0);
    numbers.Push(Call(script<"get_percent_spd">, self[v<"SpeedUp">]));
    numbers.Push(self[v<"Time">]);
    return numbers;
}
ZVS_METHOD(GearHeadBlockAttackTime, TextStats) { return Call(script<"GetTextKeyWord">, "Blocking"); }
ZVS_METHOD(GearHeadBlockAttackTime, Stat) { return Call(script<"get_percent_spd_string">, self[v<"SpeedUp">]); }

// --- GearHeadMaxLives: MaxHpAdd more maximum health, and as much health when put on ---

// The bonus counts in the update of the equip too; the health comes with every equip.
ZVS_FUNCTION_OF(GearHeadMaxLivesBuff, Activate) {
    self[v<"MaxHpAdd">] = Value(self[v<"Creator">][v<"MaxHpAdd">]);
    const Value stat = self[v<"Owner">][v<"Stat">];
    stat[v<"MaxHp">][v<"Extra">] += self[v<"MaxHpAdd">];
    stat[v<"Hp">].Call(v<"Add">, self[v<"MaxHpAdd">]);
    self.Call(v<"SubUpdate">);
}
ZVS_FUNCTION_OF(GearHeadMaxLivesBuff, Update) {
    self[v<"Owner">][v<"Stat">][v<"MaxHp">][v<"Extra">] += self[v<"MaxHpAdd">];
}

ZVS_CONSTRUCTOR(GearHeadMaxLives) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearHeadMaxLivesBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::GearHeadMaxLivesBuff::Update, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearHeadMaxLives, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"MaxHpAdd">] = (self[v<"Rarity">] + 1) * 10;
}
ZVS_METHOD(GearHeadMaxLives, Text) { return Call(script<"GetTextGear">, "Head", "MaxLives", self[v<"MaxHpAdd">]); }
ZVS_METHOD(GearHeadMaxLives, Stat) { return Value(self[v<"MaxHpAdd">]).String(); }

// --- GearHeadArmorIncrease: ArmorUp added to every armour gain of the wearer ---

ZVS_FUNCTION_OF(GearHeadArmorIncreaseBuff, Activate) { self.Call(v<"SubUpdate">); }
ZVS_FUNCTION_OF(GearHeadArmorIncreaseBuff, Update) {
    self[v<"Owner">][v<"Stat">][v<"Armor">][v<"ExtraAdd">] += self[v<"Creator">][v<"ArmorUp">];
}

ZVS_CONSTRUCTOR(GearHeadArmorIncrease) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearHeadArmorIncreaseBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::GearHeadArmorIncreaseBuff::Update, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearHeadArmorIncrease, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"ArmorUp">] = Call(fn<"power">, 2, self[v<"Rarity">]);
}
ZVS_METHOD(GearHeadArmorIncrease, Text) { return Call(script<"GetTextGear">, "Head", "ArmorIncrease", self[v<"ArmorUp">]); }
ZVS_METHOD(GearHeadArmorIncrease, Stat) { return Value(self[v<"ArmorUp">]).String(); }

// --- GearHeadCardDrawArmorUp: ArmorUp armour for every attack card drawn ---

ZVS_FUNCTION_OF(GearHeadCardDrawArmorUpBuff, Activate) { self.Call(v<"SubDrawCard">); }
ZVS_FUNCTION_OF(GearHeadCardDrawArmorUpBuff, DrawCard) {
    if (!Call(script<"check_val">, Value(Arg(0))[v<"Type">], knight_head_gear_cpp::kAttackCard).AsBool()) return;
    self[v<"Owner">][v<"Spell">][v<"ArmorUp">].Call(v<"Play">, self[v<"Creator">][v<"ArmorUp">]);
}

ZVS_CONSTRUCTOR(GearHeadCardDrawArmorUp) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearHeadCardDrawArmorUpBuff::Activate, buff.Object());
    buff[v<"DrawCard">] = Method(m::GearHeadCardDrawArmorUpBuff::DrawCard, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearHeadCardDrawArmorUp, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"ArmorUp">] = self[v<"Rarity">] * 3;
}
ZVS_METHOD(GearHeadCardDrawArmorUp, GetNum) { return Value(self[v<"ArmorUp">]); }
ZVS_METHOD(GearHeadCardDrawArmorUp, Stat) { return Value(self[v<"ArmorUp">]); }

// --- GearHeadArmorBerserk: berserk and Attack more while the wearer has armour ---

ZVS_FUNCTION_OF(GearHeadArmorBerserkBuff, Activate) {
    self[v<"HaveArmor">] = false;
    self.Call(v<"SubUpdate">);
    self[v<"BerserkBuff">] = noone;
}
// The phase starts in the first update with armour (its bonus already counts there) and stops
// in the first without, which still adds the bonus: it is added before the end is seen. Each new
// phase is a berserk effect of its own.
ZVS_FUNCTION_OF(GearHeadArmorBerserkBuff, Update) {
    const Value owner = self[v<"Owner">];
    const bool armour = owner[v<"Stat">][v<"Armor">].Call(v<"Get">).AsBool();
    if (!self[v<"HaveArmor">].AsBool() && armour) {
        self[v<"BerserkBuff">] = owner[v<"Spell">][v<"Berserk">].Call(v<"Play">, -1);
        self[v<"HaveArmor">] = true;
    }
    if (self[v<"HaveArmor">].AsBool()) owner[v<"Stat">][v<"Attack">][v<"Extra">] += self[v<"Creator">][v<"Attack">];
    if (self[v<"HaveArmor">].AsBool() && !armour && self[v<"BerserkBuff">] != noone) {
        self[v<"BerserkBuff">].Call(v<"End">);
        self[v<"HaveArmor">] = false;
    }
}

ZVS_CONSTRUCTOR(GearHeadArmorBerserk) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearHeadArmorBerserkBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::GearHeadArmorBerserkBuff::Update, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearHeadArmorBerserk, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Attack">] = self[v<"Rarity">];
}
ZVS_METHOD(GearHeadArmorBerserk, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Berserk">].Call(v<"Text">); }
ZVS_METHOD(GearHeadArmorBerserk, GetNum) { return Value(self[v<"Attack">]); }

}  // namespace gear
