// Potions on the hero: cards at the start of fights, extra lives, more attack, more gold, and
// more rerolls of card rewards. Each gives itself a buff of its own, whose handlers read the
// potion's level as they run.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace potion {

using namespace zvs;
using namespace objects;

namespace hero_potions_cpp {
// The sheet of buff icons and the rebirth's frame on it.
constexpr int32_t kBuffIcons = 728;
constexpr int32_t kRebirthIcon = 12;
constexpr double kDamageStep = 0.25;
constexpr int32_t kTopLevel = 3;

Value LevelOf(Obj buff) { return buff[v<"Creator">][v<"Lvl">]; }
bool FirstStage(ScriptFrame& f) { return Value(f.Global()[v<"ThisLevel">][v<"Stage">]) == Value(0); }
}  // namespace hero_potions_cpp

// --- PotionCard: one card at the first fight (level 1), or at every fight on a floor's first
// stage (one at level 2, two at level 3) ---

ZVS_FUNCTION_OF(PotionCardBuff, Activate) {
    self.Call(v<"SubFightStart">);
    self[v<"Gave">] = false;
}
ZVS_FUNCTION_OF(PotionCardBuff, FightStart) {
    using namespace hero_potions_cpp;
    const Value lvl = LevelOf(self);
    if (lvl == Value(1) && !Value(self[v<"Gave">]).AsBool()) {
        self.Call(v<"Proc">);
        self[v<"Gave">] = true;
    }
    if (lvl == Value(2) && FirstStage(*this)) self.Call(v<"Proc">);
    if (lvl == Value(3) && FirstStage(*this)) {
        self.Call(v<"Proc">);
        self.Call(v<"Proc">);
    }
}
ZVS_FUNCTION_OF(PotionCardBuff, Proc) { self[v<"Owner">][v<"Spell">][v<"Draw">].Call(v<"Play">); }

ZVS_CONSTRUCTOR(PotionCard) {
    Inherit(script<"StructPotion">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::PotionCardBuff::Activate, buff.Object());
    buff[v<"FightStart">] = Method(m::PotionCardBuff::FightStart, buff.Object());
    buff[v<"Proc">] = Method(m::PotionCardBuff::Proc, buff.Object());
    self[v<"ArtifactBuff">] = buff;
}

// --- PotionReborn: a "Rebirth" buff a level, each reviving the hero once with its maximum health;
// played once only, so a hero change moves the buffs rather than making more ---

ZVS_FUNCTION_OF(PotionRebornLife, Activate) {
    self[v<"Name">] = "Rebirth";
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(PotionRebornLife, GetHp) { return self[v<"Owner">][v<"Stat">][v<"MaxHp">].Call(v<"Get">); }
ZVS_FUNCTION_OF(PotionRebornLife, GetDrawVar) {
    Value vars = Call(fn<"array_create">, 0);
    vars.Push(hero_potions_cpp::kBuffIcons);
    vars.Push(hero_potions_cpp::kRebirthIcon);
    vars.Push(noone);
    return vars;
}

ZVS_FUNCTION_OF(PotionRebornBuff, Activate) {
    const int32_t lives = hero_potions_cpp::LevelOf(self).AsInt32();
    for (int32_t i = 0; i < lives; ++i) {
        Value life = New(script<"Buff">);
        life[v<"Activate">] = Method(m::PotionRebornLife::Activate, life.Object());
        life[v<"GetHp">] = Method(m::PotionRebornLife::GetHp, life.Object());
        life[v<"GetDrawVar">] = Method(m::PotionRebornLife::GetDrawVar, life.Object());
        life.Call(v<"Init">, self, self[v<"Owner">]);
    }
    self[v<"Creator">][v<"Activated">] = true;
}

ZVS_CONSTRUCTOR(PotionReborn) {
    Inherit(script<"StructPotion">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::PotionRebornBuff::Activate, buff.Object());
    self[v<"ArtifactBuff">] = buff;
}

// --- PotionIncreaseDamage: the attack raised by a share of itself fixed when played (a quarter a
// level, the whole at level 3) ---

ZVS_FUNCTION_OF(PotionIncreaseDamageBuff, Activate) {
    using namespace hero_potions_cpp;
    const Value lvl = LevelOf(self);
    self[v<"PercentUp">] = lvl * kDamageStep;
    if (lvl == Value(kTopLevel)) self[v<"PercentUp">] = 1.0;
    const Value attack = self[v<"Owner">][v<"Stat">][v<"Attack">].Call(v<"Get">);
    self[v<"DamageUp">] = Call(fn<"round">, attack * self[v<"PercentUp">]);
    self.Call(v<"SubUpdate">);
}
ZVS_FUNCTION_OF(PotionIncreaseDamageBuff, Update) {
    self[v<"Owner">][v<"Stat">][v<"Attack">][v<"Extra">] += self[v<"DamageUp">];
}

ZVS_CONSTRUCTOR(PotionIncreaseDamage) {
    Inherit(script<"StructPotion">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::PotionIncreaseDamageBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::PotionIncreaseDamageBuff::Update, buff.Object());
    self[v<"ArtifactBuff">] = buff;
}

// --- PotionIncreaseEarn: the gold multiplier one higher, whatever the level ---

ZVS_FUNCTION_OF(PotionIncreaseEarnBuff, Activate) {
    self[v<"EarnUp">] = 1.0;
    self.Call(v<"SubUpdate">);
}
ZVS_FUNCTION_OF(PotionIncreaseEarnBuff, Update) {
    self[v<"Owner">][v<"Stat">][v<"GoldEarn">][v<"PercentUp">] += self[v<"EarnUp">];
}

ZVS_CONSTRUCTOR(PotionIncreaseEarn) {
    Inherit(script<"StructPotion">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::PotionIncreaseEarnBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::PotionIncreaseEarnBuff::Update, buff.Object());
    self[v<"ArtifactBuff">] = buff;
}

// --- PotionReroll: rerolls of card rewards, taken back when the buff ends ---

ZVS_FUNCTION_OF(PotionRerollBuff, Activate) {
    self[v<"Owner">][v<"Stat">][v<"CardReroll">].Call(v<"Add">, hero_potions_cpp::LevelOf(self));
}
ZVS_FUNCTION_OF(PotionRerollBuff, PreClear) {
    self[v<"Owner">][v<"Stat">][v<"CardReroll">].Call(v<"Reduce">, hero_potions_cpp::LevelOf(self));
}

ZVS_CONSTRUCTOR(PotionReroll) {
    Inherit(script<"StructPotion">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::PotionRerollBuff::Activate, buff.Object());
    buff[v<"PreClear">] = Method(m::PotionRerollBuff::PreClear, buff.Object());
    self[v<"ArtifactBuff">] = buff;
}

}  // namespace potion
