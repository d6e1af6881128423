// The curse scientist: a coin toss makes the cursed scientist a foe of the next stage (an artifact
// at its death) or an ally at the hero's side, both stronger on deeper floors; or two random
// potions; or the floor's boss doubled for a copy of the next artifact the hero takes.
#include <algorithm>

#include "game/event/curse/curse_kit.h"

namespace event {

using namespace zvs;
using namespace objects;

namespace scientist_events_cpp {
constexpr int32_t kCurseScientistId = 113;
constexpr int32_t kPages = 9;
constexpr int32_t kBoss = 2;

struct Stats {
    double hp[7];
    double attack[7];
    double attackTime;
};
constexpr Stats kFoe{{100, 300, 1000, 5000, 15000, 50000, 150000}, {4, 8, 16, 32, 64, 128, 256}, 2.5};
constexpr Stats kAlly{{50, 100, 500, 1000, 5000, 10000, 25000}, {2, 4, 8, 16, 32, 64, 128}, 3};

// The scientist of the current floor; a floor past the tables takes their last entry.
Value Scientist(ScriptFrame& f, const Stats& stats) {
    const int32_t floor = std::clamp(Value(f.Global()[v<"ThisLevel">][v<"Floor">]).AsInt32(), 0, 6);
    return kit::Fighter(f, v<"EnemyCursedScientist">,
                        f.Struct({{v<"hp">, stats.hp[floor]}, {v<"at_time">, stats.attackTime}, {v<"attack">, stats.attack[floor]},
                                  {v<"dodge">, 1}, {v<"load_bullet">, 2}}));
}
}  // namespace scientist_events_cpp

ZVS_FUNCTION_OF(ScientistLegacy, Activate) { self.Call(v<"SubDie">); }
ZVS_FUNCTION_OF(ScientistLegacy, Die) { kit::EquipArtifact(*this, "EventAttacksLoadBullet"); }

// At the end of the next artifact choice, the item the hero holds last is made once more.
ZVS_FUNCTION_OF(ScientistCopy, Activate) { self.Call(v<"SubStateEnd">); }
ZVS_FUNCTION_OF(ScientistCopy, StateEnd) {
    if (!(Value(Arg(0)) == Value(oControl[v<"State">][v<"GetNewArtifact">]))) return;
    const Value last = Value(kit::Hero()[v<"ListArtifacts">]).Call(v<"Last">);
    Call(script<"CreateArtifact">, Value(last[v<"MetaArtifact">])).Call(v<"Equip">);
    self.Call(v<"End">);
}

ZVS_FUNCTION_OF(EventStock, ScientistCoin) {
    return Value(Value(self[v<"CurseScientist">])[Call(script<"check_chance">, 0.5).AsBool() ? 1 : 2]);
}
ZVS_FUNCTION_OF(EventStock, ScientistFoe) {
    const Value scientist = scientist_events_cpp::Scientist(*this, scientist_events_cpp::kFoe);
    LevelControl.Call(v<"AddBattleToFloor">, 1, kit::Enemies(*this, {scientist}));
    const Value legacy = kit::NewBuff(*this, 0);
    kit::Handle(*this, legacy, v<"Activate">, m::ScientistLegacy::Activate);
    kit::Handle(*this, legacy, v<"Die">, m::ScientistLegacy::Die);
    kit::Given(legacy, scientist);
}
ZVS_FUNCTION_OF(EventStock, ScientistAlly) {
    const Value scientist = scientist_events_cpp::Scientist(*this, scientist_events_cpp::kAlly);
    const Value hero = kit::Hero();
    Value(hero[v<"Spell">][v<"Summon">]).Call(v<"Play">, scientist, hero[v<"Side">], false);
    Call(script<"AddTaunt">, scientist);
}
// Two potions, each drawn among the available kinds but the lag potion; with no such kind there
// is nothing to give.
ZVS_FUNCTION_OF(EventStock, ScientistPotions) {
    const Value potions = Meta[v<"Potions">];
    const Value all = potions[v<"All">];
    const Value lag = potions[v<"LagPotion">];
    for (int32_t round = 0; round < 2; ++round) {
        Value candidates = Call(fn<"array_create">, 0);
        for (int32_t i = 0; i < all.Call(v<"Length">).AsInt32(); ++i) {
            const Value entry = all.Call(v<"Find">, i);
            if (Value(entry[v<"Available">]) == Value(1) && !(entry == lag)) candidates.Push(entry);
        }
        if (candidates.Length() == 0) return;
        const Value picked = candidates[Call(fn<"irandom">, candidates.Length() - 1).AsInt32()];
        Call(script<"CreatePotion">, picked).Call(v<"Equip">);
    }
}
ZVS_FUNCTION_OF(EventStock, ScientistBossAndCopy) {
    const Value last = Value(Global()[v<"ThisLevel">][v<"Events">]).Call(v<"Last">);
    if (Value(last[v<"Type">]) == Value(scientist_events_cpp::kBoss)) {
        for (Value enemy : Value(Value(last[v<"Enemies">]).Call(v<"GetArray">)).Elements()) {
            const Value stat = enemy[v<"Stat">];
            Value(stat[v<"Hp">]).Call(v<"Init">, Value(stat[v<"MaxHp">]).Call(v<"Get">) * 2);
            Value(stat[v<"Attack">]).Call(v<"Set">, Value(stat[v<"Attack">]).Call(v<"Get">) * 2);
            Value(stat[v<"AttackTime">]).Call(v<"Set">, Value(stat[v<"AttackTime">]).Call(v<"Get">) / Value(2));
        }
    }
    const Value copy = New(script<"Buff">);
    kit::Handle(*this, copy, v<"Activate">, m::ScientistCopy::Activate);
    kit::Handle(*this, copy, v<"StateEnd">, m::ScientistCopy::StateEnd);
    copy.Call(v<"InitEvent">, self, kit::Hero());
}

ZVS_FUNCTION_OF(EventStock, BuildCurseScientist) {
    const Value pages = kit::Pages(*this, "CurseScientist", scientist_events_cpp::kPages);
    Value(pages[0]).Call(v<"SetId">, scientist_events_cpp::kCurseScientistId);
    const Value coin = kit::Answer(*this, "CurseScientist0_A1", "Function");
    coin[v<"GotoFunc">] = Method(m::EventStock::ScientistCoin);
    kit::Init(*this, pages[0], {coin, kit::Answer(*this, "CurseScientist0_A2", pages[3])});
    kit::Init(*this, pages[1], {kit::Answer(*this, "CurseScientist1_A1", "End")}, Method(m::EventStock::ScientistFoe));
    kit::Outcome(*this, pages[2], Method(m::EventStock::ScientistAlly));
    kit::Init(*this, pages[3], {kit::Answer(*this, "CurseScientist3_A1", pages[4]), kit::Answer(*this, "CurseScientist3_A2", pages[5])});
    kit::Outcome(*this, pages[4], Method(m::EventStock::ScientistPotions));
    kit::Outcome(*this, pages[5], Method(m::EventStock::ScientistBossAndCopy));
    self[v<"CurseScientist">] = pages;
}

}  // namespace event
