// The summoner's parry, slime, hit-point and resurrection cards: parry charges for the rest of
// the side, coffee slimes, more hit points for the side's present and future summons until the
// fight ends, and every fallen fighter of the side brought back.
#include <cmath>

#include "game/card/card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

namespace summoner_parry_slime_cards_cpp {
constexpr int64_t kSummonFace = 30;
constexpr int32_t kHpBuffIcon = 11;
}  // namespace summoner_parry_slime_cards_cpp

// --- CardParrySummons: Parry parry charges for every fighter of the side but the hero ---

ZVS_CONSTRUCTOR(CardParrySummons) {
    Inherit(script<"StructCard">);
    self[v<"Parry">] = 2.0;
}
ZVS_METHOD(CardParrySummons, GetNum) { return Value(self[v<"Parry">]); }
ZVS_METHOD(CardParrySummons, Stats) { return self[v<"Hero">][v<"Spell">][v<"Parry">].Call(v<"GetDrawVar">, self[v<"Parry">]); }
ZVS_METHOD(CardParrySummons, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Parry">].Call(v<"Text">); }
// Each after its own parry modifiers.
ZVS_METHOD(CardParrySummons, Play) {
    for (Value fighter : self[v<"Hero">].Call(v<"GetBuddiesWithoutMe">).Call(v<"GetArray">).Elements())
        fighter[v<"Spell">][v<"Parry">].Call(v<"Play">, self[v<"Parry">]);
}

// --- CardSummonCoffeeSlime: Slime coffee slimes, each summoned on its own ---

ZVS_CONSTRUCTOR(CardSummonCoffeeSlime) {
    Inherit(script<"StructCard">);
    self[v<"Slime">] = 2.0;
}
ZVS_METHOD(CardSummonCoffeeSlime, Stats) { return self[v<"Hero">][v<"Spell">][v<"Summon">].Call(v<"GetDrawVar">, self[v<"Slime">]); }
ZVS_METHOD(CardSummonCoffeeSlime, GetNum) { return Value(self[v<"Slime">]); }
ZVS_METHOD(CardSummonCoffeeSlime, Play) {
    const auto count = static_cast<int64_t>(std::trunc(Value(self[v<"Slime">]).AsReal()));
    for (int64_t i = 0; i < count; ++i) self[v<"Hero">][v<"Spell">][v<"Summon">].Call(v<"Play">, New(script<"MobCoffeeSlime">));
}

// --- CardSummonHpUp: HpUp more hit points for the side's summons until the fight ends ---

// On each fighter of the side at the play: its maximum raised again every frame (the stat's
// extra is reset each frame), healed once by as much.
ZVS_FUNCTION_OF(SummonHpUpFighterBuff, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubFightEnd">);
    const Value stat = self[v<"Owner">][v<"Stat">];
    const Value raise = self[v<"Creator">][v<"HpUp">];
    stat[v<"MaxHp">][v<"Extra">] += raise;
    stat[v<"Hp">].Call(v<"Add">, raise);
}
ZVS_FUNCTION_OF(SummonHpUpFighterBuff, Update) {
    self[v<"Owner">][v<"Stat">][v<"MaxHp">][v<"Extra">] += self[v<"Creator">][v<"HpUp">];
}

ZVS_FUNCTION_OF(SummonHpUpHeroBuff, Activate) {
    self[v<"HpUp">] = Value(self[v<"Creator">][v<"HpUp">]);
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubFightEnd">);
    for (Value fighter : self[v<"Owner">].Call(v<"GetBuddiesWithoutMe">).Call(v<"GetArray">).Elements()) {
        const Value buff = New(script<"Buff">);
        buff[v<"Activate">] = Method(m::SummonHpUpFighterBuff::Activate, buff.Object());
        buff[v<"Update">] = Method(m::SummonHpUpFighterBuff::Update, buff.Object());
        buff.Call(v<"Init">, self, fighter);
    }
}
// Summons made from now on start with the raise, before the summon percentage.
ZVS_FUNCTION_OF(SummonHpUpHeroBuff, Update) {
    self[v<"Owner">][v<"Stat">][v<"SummonBoy">][v<"ExtraHp">] += self[v<"Creator">][v<"HpUp">];
}
ZVS_FUNCTION_OF(SummonHpUpHeroBuff, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), summoner_parry_slime_cards_cpp::kHpBuffIcon, self[v<"HpUp">]);
}

ZVS_CONSTRUCTOR(CardSummonHpUp) {
    Inherit(script<"StructCard">);
    self[v<"HpUp">] = 10.0;
}
// The face passes the heal modifiers; the raise itself does not.
ZVS_METHOD(CardSummonHpUp, Stats) { return self[v<"Hero">][v<"Spell">][v<"Heal">].Call(v<"GetDrawVar">, self[v<"HpUp">]); }
ZVS_METHOD(CardSummonHpUp, GetNum) { return Value(self[v<"HpUp">]); }
ZVS_METHOD(CardSummonHpUp, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Type">] = kit::Int64(kit::kBenefit);
    buff[v<"Name">] = "HpUp";
    buff[v<"Activate">] = Method(m::SummonHpUpHeroBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::SummonHpUpHeroBuff::Update, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::SummonHpUpHeroBuff::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetHero">));
}

// --- CardResurrectBuddies: every fallen fighter of the side back at full health ---

ZVS_CONSTRUCTOR(CardResurrectBuddies) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardResurrectBuddies, Count) {
    const Value side = self[v<"Hero">][v<"Side">];
    int64_t count = 0;
    for (Value dead : Value(objects::Fight[v<"Deads">]).Call(v<"GetArray">).Elements())
        if (Value(dead[v<"Side">]) == side) ++count;
    return kit::Int64(count);
}
// Zero and one shown as numbers too.
ZVS_METHOD(CardResurrectBuddies, Stats) {
    return spell::kit::Face(Call(fn<"array_create">, 0), summoner_parry_slime_cards_cpp::kSummonFace, self.Call(v<"Count">));
}
// A rebirth takes the fighter out of the list, so the walk stays at that index.
ZVS_METHOD(CardResurrectBuddies, Play) {
    const Value side = self[v<"Hero">][v<"Side">];
    const Value deads = objects::Fight[v<"Deads">];
    int32_t i = 0;
    while (i < deads.Call(v<"Length">).AsReal()) {
        const Value dead = deads.Call(v<"Find">, i);
        if (Value(dead[v<"Side">]) != side) {
            ++i;
            continue;
        }
        dead[v<"Spell">][v<"Rebirth">].Call(v<"Play">, dead[v<"Stat">][v<"MaxHp">].Call(v<"Get">));
        if (deads.Call(v<"Find">, i) == dead) ++i;
    }
}

}  // namespace card
