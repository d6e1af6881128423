// StructStat, one number of a fighter: a lasting Value and modifiers that every frame starts
// neutral and the effects in force write again. The kinds are child types that add fields or
// replace members; members reach each other through the stat, so a replaced Change is what the
// base Add and Reduce run.
#include <algorithm>
#include <cmath>

#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace fighter {

using namespace zvs;
using namespace objects;

namespace stat_cpp {
double Real(const Value& value) { return value.AsReal(); }
// The runtime's round: to the nearest whole number, halves to the even one.
Value RoundEven(double x) { return Value(std::nearbyint(x)); }
}  // namespace stat_cpp

// Made by a stat block (other): the stat takes its fighter and joins the fighter's per-frame reset.
ZVS_CONSTRUCTOR(StructStat) {
    self[v<"Fighter">] = other[v<"Fighter">];
    self[v<"Fighter">][v<"ListUpdateStat">].Call(v<"Add">, self);
    self[v<"Value">] = 0;
    self[v<"Extra">] = 0;
    self[v<"Percent">] = 1;
    self[v<"PercentUp">] = 1;
    self[v<"PercentDown">] = 1;
    self[v<"ExtraAdd">] = 0;
    self[v<"PercentAdd">] = 1;
}
ZVS_METHOD(StructStat, Set) { self[v<"Value">] = Arg(0); }
ZVS_METHOD(StructStat, Change) { self[v<"Value">] = std::max(0.0, self[v<"Value">].AsReal() + Arg(0).AsReal()); }
ZVS_METHOD(StructStat, Add) { self.Call(v<"Change">, Arg(0)); }
ZVS_METHOD(StructStat, Reduce) { self.Call(v<"Change">, -Arg(0).AsReal()); }
ZVS_METHOD(StructStat, Update) {
    self[v<"Extra">] = 0;
    self[v<"ExtraAdd">] = 0;
    self[v<"Percent">] = 1;
    self[v<"PercentAdd">] = 1;
    self[v<"PercentUp">] = 1;
    self[v<"PercentDown">] = 1;
}
ZVS_METHOD(StructStat, GetSource) { return self[v<"Value">] + self[v<"Extra">]; }
ZVS_METHOD(StructStat, Get) {
    const Value percent = self.Call(v<"CalculatedPercent">);
    return self.Call(v<"GetSource">) * percent;
}
ZVS_METHOD(StructStat, CalculatedPercent) {
    const Value ratio = self[v<"PercentUp">] / self[v<"PercentDown">];
    return self[v<"Percent">] * ratio;
}
ZVS_METHOD(StructStat, ColculateAdd) { return (Value(Arg(0)) + self[v<"ExtraAdd">]) * self[v<"PercentAdd">]; }
ZVS_METHOD(StructStat, GetDrawParameter) { return Value(""); }

// --- plain kinds: the base under their own name ---
#define FIGHTER_PLAIN_STAT(Kind) \
    ZVS_CONSTRUCTOR(Kind) { Inherit(script<"StructStat">); }
FIGHTER_PLAIN_STAT(StatHeal)
FIGHTER_PLAIN_STAT(StatDodge)
FIGHTER_PLAIN_STAT(StatBlock)
FIGHTER_PLAIN_STAT(StatParry)
FIGHTER_PLAIN_STAT(StatCrit)
FIGHTER_PLAIN_STAT(StatLifesteal)
FIGHTER_PLAIN_STAT(StatRotten)
FIGHTER_PLAIN_STAT(StatStunBoy)
FIGHTER_PLAIN_STAT(StatCurse)
FIGHTER_PLAIN_STAT(StatParasite)
FIGHTER_PLAIN_STAT(StatKillStreak)
FIGHTER_PLAIN_STAT(StatLvl)
#undef FIGHTER_PLAIN_STAT

// --- kinds that only start elsewhere ---
#define FIGHTER_STARTING_STAT(Kind, start)   \
    ZVS_CONSTRUCTOR(Kind) {                  \
        Inherit(script<"StructStat">);       \
        self[v<"Value">] = start;            \
    }
FIGHTER_STARTING_STAT(StatCardTake, 3)
FIGHTER_STARTING_STAT(StatCardReroll, 0)
FIGHTER_STARTING_STAT(StatComboBoy, 1)
FIGHTER_STARTING_STAT(StatVulnerability, 1)
FIGHTER_STARTING_STAT(StatGoldEarn, 1)
#undef FIGHTER_STARTING_STAT

// The cards a fighter picks from, as the meta state allows when the fighter is made.
ZVS_CONSTRUCTOR(StatCardNumber) {
    Inherit(script<"StructStat">);
    self[v<"Value">] = Meta[v<"CardsPick">];
}

// --- StatPoisonous ---
ZVS_CONSTRUCTOR(StatPoisonous) {
    Inherit(script<"StructStat">);
    self[v<"Time">] = 1.5;
    self[v<"TimePercent">] = 1;
}
ZVS_METHOD(StatPoisonous, Update) {
    Call(m::StructStat::Update);
    self[v<"TimePercent">] = 1;
}
ZVS_METHOD(StatPoisonous, GetTime) { return self[v<"Time">] * self[v<"TimePercent">]; }

// --- StatMeteorBoy ---
ZVS_CONSTRUCTOR(StatMeteorBoy) {
    Inherit(script<"StructStat">);
    self[v<"TargetValue">] = 10;
    self[v<"TargetExtra">] = 0;
    self[v<"TargetPercent">] = 1;
    self[v<"CritDamage">] = 3;
    self[v<"CritDamageExtra">] = 0;
    self[v<"CritDamagePercent">] = 1;
    self[v<"Splash">] = true;
}
ZVS_METHOD(StatMeteorBoy, Update) {
    self[v<"Extra">] = 0;
    self[v<"CritDamageExtra">] = 0;
    self[v<"ExtraAdd">] = 0;
    self[v<"Percent">] = 1;
    self[v<"PercentAdd">] = 1;
    self[v<"TargetExtra">] = 0;
    self[v<"PercentUp">] = 1;
    self[v<"PercentDown">] = 1;
    self[v<"CritDamagePercent">] = 1;
    self[v<"TargetPercent">] = 1;
}
ZVS_METHOD(StatMeteorBoy, GetCrit) {
    return (self[v<"CritDamage">] + self[v<"CritDamageExtra">]) * self[v<"CritDamagePercent">];
}
ZVS_METHOD(StatMeteorBoy, GetTargetCast) {
    return (self[v<"TargetValue">] + self[v<"TargetExtra">]) * self[v<"TargetPercent">];
}

// --- StatSummonBoy ---
ZVS_CONSTRUCTOR(StatSummonBoy) {
    Inherit(script<"StructStat">);
    self[v<"ExtraHp">] = 0;
    self[v<"ExtraAttack">] = 0;
    self[v<"ExtraSpd">] = 0;
    self[v<"PercentHp">] = 1;
    self[v<"PercentAttack">] = 1;
    self[v<"PercentSpd">] = 1;
}
// Only the summon numbers: the base modifiers of this kind are never reset.
ZVS_METHOD(StatSummonBoy, Update) {
    self[v<"ExtraHp">] = 0;
    self[v<"ExtraAttack">] = 0;
    self[v<"ExtraSpd">] = 0;
    self[v<"PercentHp">] = 1;
    self[v<"PercentAttack">] = 1;
    self[v<"PercentSpd">] = 1;
}
ZVS_METHOD(StatSummonBoy, CalculateHp) { return (Value(Arg(0)) + self[v<"ExtraHp">]) * self[v<"PercentHp">]; }
ZVS_METHOD(StatSummonBoy, CalculateAttack) {
    return (Value(Arg(0)) + self[v<"ExtraAttack">]) * self[v<"PercentAttack">];
}
ZVS_METHOD(StatSummonBoy, CalculateSpd) { return (Value(Arg(0)) + self[v<"ExtraSpd">]) * self[v<"PercentSpd">]; }

// --- StatPetBoy ---
ZVS_CONSTRUCTOR(StatPetBoy) {
    Inherit(script<"StructStat">);
    self[v<"DamageDeal">] = 0;
    self[v<"DamageDealExtra">] = 0;
}
ZVS_METHOD(StatPetBoy, Update) {
    Call(m::StructStat::Update);
    self[v<"DamageDealExtra">] = 0;
}
ZVS_METHOD(StatPetBoy, GetDamageDeal) {
    return std::max(0.0, Arg(0).AsReal() + (self[v<"DamageDeal">].AsReal() + self[v<"DamageDealExtra">].AsReal()));
}

// --- StatBullet: loaded bullets, the newest fires first ---
ZVS_CONSTRUCTOR(StatBullet) {
    Inherit(script<"StructStat">);
    self[v<"ListBullet">] = New(script<"List">);
}
ZVS_METHOD(StatBullet, Add) { self[v<"ListBullet">].Call(v<"Insert">, 0, Arg(0)); }
ZVS_METHOD(StatBullet, Get) { return self[v<"ListBullet">].Call(v<"Length">); }
ZVS_METHOD(StatBullet, GetFirst) {
    const Value list = self[v<"ListBullet">];
    if (list.Call(v<"Length">) > 0) return list.Call(v<"Find">, 0);
    return Value(noone);
}
// The bullet leaves the magazine before it fires, so whatever it does sees the shorter list.
ZVS_METHOD(StatBullet, Shot) {
    const Value list = self[v<"ListBullet">];
    const Value bullet = list.Call(v<"Find">, 0);
    list.Call(v<"Remove">, bullet);
    bullet.Call(v<"Shot">);
}
ZVS_METHOD(StatBullet, Unload) {
    const Value bullet = Arg(0);
    const Value list = self[v<"ListBullet">];
    if (!bullet.IsUndefined() && bullet != noone) {
        bullet.Call(v<"End">);
        list.Call(v<"Remove">, bullet);
        return;
    }
    while (list.Call(v<"Length">) > 0) {
        list.Call(v<"Find">, 0).Call(v<"End">);
        list.Call(v<"Remove">, list.Call(v<"Find">, 0));
    }
}

// --- StatLives (Hp): held between 0 and the maximum ---
ZVS_CONSTRUCTOR(StatLives) {
    Inherit(script<"StructStat">);
    self[v<"lost">] = 0;
}
ZVS_METHOD(StatLives, Init) {
    self.Call(v<"Set">, Arg(0));
    self[v<"Fighter">][v<"Stat">][v<"MaxHp">].Call(v<"Set">, Arg(0));
}
ZVS_METHOD(StatLives, Add) {
    const double before = self[v<"Value">].AsReal();
    self.Call(v<"Change">, Arg(0));
    return self[v<"Value">].AsReal() - before;
}
ZVS_METHOD(StatLives, Change) {
    const double max = self[v<"Fighter">][v<"Stat">][v<"MaxHp">].Call(v<"Get">).AsReal();
    self[v<"Value">] = std::clamp(self[v<"Value">].AsReal() + Arg(0).AsReal(), 0.0, std::max(0.0, max));
}
// Floors at 0 but counts the whole amount as lost.
ZVS_METHOD(StatLives, Reduce) {
    const double amount = Arg(0).AsReal();
    self[v<"Value">] = std::max(self[v<"Value">].AsReal() - amount, 0.0);
    self[v<"lost">] = self[v<"lost">].AsReal() + amount;
}
ZVS_METHOD(StatLives, SetToMaxHp) {
    const double max = self[v<"Fighter">][v<"Stat">][v<"MaxHp">].Call(v<"Get">).AsReal();
    self[v<"Value">] = std::clamp(self[v<"Value">].AsReal(), 0.0, std::max(0.0, max));
}
ZVS_METHOD(StatLives, GetDrawParameter) {
    const Value max = self[v<"Fighter">][v<"Stat">][v<"MaxHp">].Call(v<"Get">);
    const Value hp = self.Call(v<"Get">);
    return Value(std::floor(hp.AsReal())).String() + Value("/") + Value(std::floor(max.AsReal())).String();
}

// --- StatLivesMax (MaxHp): never below 1 while its multipliers are neutral ---
ZVS_CONSTRUCTOR(StatLivesMax) { Inherit(script<"StructStat">); }
// A lower maximum takes the hit points down with it; a higher one leaves them.
ZVS_METHOD(StatLivesMax, Set) {
    self[v<"Value">] = Arg(0);
    const Value hp = self[v<"Fighter">][v<"Stat">][v<"Hp">];
    const double current = hp.Call(v<"Get">).AsReal();
    const double max = self.Call(v<"Get">).AsReal();
    hp.Call(v<"Set">, std::min(current, max));
}
ZVS_METHOD(StatLivesMax, GetSource) { return std::max(1.0, self[v<"Value">].AsReal() + self[v<"Extra">].AsReal()); }
ZVS_METHOD(StatLivesMax, GetDrawParameter) { return Value(std::floor(self.Call(v<"Get">).AsReal())).String(); }

// --- StatArmor: absorbs pending damage before hit points ---
ZVS_CONSTRUCTOR(StatArmor) {
    Inherit(script<"StructStat">);
    self[v<"MaxArmor">] = 1;
}
// The raw Value absorbs (modifiers do not), and MaxArmor keeps the bar's full mark.
ZVS_METHOD(StatArmor, ArmorDamaged) {
    const Value fighter = self[v<"Fighter">];
    const double damage = std::max(0.0, fighter[v<"getDamage">].AsReal());
    const double armour = self[v<"Value">].AsReal();
    fighter[v<"getDamage">] = std::max(0.0, damage - armour);
    self[v<"Value">] = std::max(0.0, armour - damage);
}
ZVS_METHOD(StatArmor, Change) {
    self[v<"Value">] = std::max(0.0, self[v<"Value">].AsReal() + Arg(0).AsReal());
    self[v<"MaxArmor">] = self[v<"Value">];
}
ZVS_METHOD(StatArmor, GetDrawParameter) { return self[v<"Value">].String(); }

// --- StatAttack: a whole-number blow with a random spread and the critical bonus ---
ZVS_CONSTRUCTOR(StatAttack) {
    Inherit(script<"StructStat">);
    self[v<"NextRange">] = 0;
    self[v<"damageDealt">] = 0;
    self[v<"RangeMin">] = 0;
    self[v<"RangeMax">] = 0;
    self[v<"RangeExtraMin">] = 0;
    self[v<"RangeExtraMax">] = 0;
}
ZVS_METHOD(StatAttack, Get) {
    const double range = Arg(0).IsUndefined() || !Arg(0).AsBool() ? 0.0 : self[v<"NextRange">].AsReal();
    const double crit = self[v<"Fighter">][v<"Stat">][v<"Crit">].Call(v<"Get">).AsReal() + 1;
    const double base = self[v<"Value">].AsReal() + self[v<"Extra">].AsReal();
    return stat_cpp::RoundEven((base * self.Call(v<"CalculatedPercent">).AsReal() + range) * crit);
}
ZVS_METHOD(StatAttack, GetCalculated) {
    const Value target = self[v<"Fighter">][v<"Target">];
    const double vulnerability = target[v<"Stat">][v<"Vulnerability">].Call(v<"Get">).AsReal();
    return stat_cpp::RoundEven(self.Call(v<"Get">, Arg(0)).AsReal() * vulnerability);
}
ZVS_METHOD(StatAttack, Update) {
    Call(m::StructStat::Update);
    self[v<"RangeExtraMin">] = 0;
    self[v<"RangeExtraMax">] = 0;
}
ZVS_METHOD(StatAttack, SetRange) {
    const Value min = Arg(0);
    const Value max = ArgCount() > 1 ? Value(Arg(1)) : Value(noone);
    self[v<"RangeMin">] = min;
    self[v<"RangeMax">] = max == noone ? min : max;
}
ZVS_METHOD(StatAttack, SetRandomDamage) {
    const double low = std::trunc(-self.Call(v<"GetRangeMin">).AsReal());
    const double high = std::trunc(self.Call(v<"GetRangeMax">).AsReal());
    self[v<"NextRange">] = Call(fn<"irandom_range">, std::min(low, high), std::max(low, high));
}
ZVS_METHOD(StatAttack, GetRangeMin) { return self[v<"RangeMin">] + self[v<"RangeExtraMin">]; }
ZVS_METHOD(StatAttack, GetRangeMax) { return self[v<"RangeMax">] + self[v<"RangeExtraMax">]; }
// The spread around the rounded base: "8-12", or the base alone without a spread.
ZVS_METHOD(StatAttack, GetDrawParameter) {
    const Value low = self.Call(v<"GetRangeMin">);
    const Value high = self.Call(v<"GetRangeMax">);
    const double damage = self.Call(v<"Get">).AsReal();
    if (low > 0 || high > 0)
        return Value(std::max(0.0, damage - low.AsReal())).String() + Value("-") + Value(damage + high.AsReal()).String();
    return Value(damage).String();
}

// --- StatAttackTime: seconds between blows, never under one frame ---
ZVS_CONSTRUCTOR(StatAttackTime) { Inherit(script<"StructStat">); }
ZVS_METHOD(StatAttackTime, GetDrawParameter) {
    Value time = self.Call(v<"Get">);
    // 9999 is the time of a fighter that never attacks: no time, whatever scales it.
    if (self.Call(v<"GetSource">) >= 9999) time = Value(0);
    return Call(fn<"string_format">, time, 1, 1) + Value("s");
}
ZVS_METHOD(StatAttackTime, Get) {
    const double percent = self.Call(v<"CalculatedPercent">).AsReal();
    return std::max(self.Call(v<"GetSource">).AsReal() * percent, 1.0 / 60.0);
}

}  // namespace fighter
