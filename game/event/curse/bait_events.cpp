// The curse bait: thrice the attack until a card is played, then the hand pushed off the screen
// for the rest of the fight; a thousand more hit points while the enemies' attack grows with
// time on this floor; or a talk and three strawberries.
#include "game/event/late/late_kit.h"

namespace event {

using namespace zvs;
using namespace objects;

namespace bait_events_cpp {
constexpr int32_t kCurseBaitId = 107;
constexpr int32_t kPages = 9;
constexpr int32_t kIcon = 22;
constexpr double kAttackFactor = 3;
constexpr double kExtraHp = 1000;
constexpr double kGrowth = 0.01;
// The hand is pushed this far below the view's bottom edge.
constexpr double kBelow = 100;
constexpr int32_t kCandyPortrait = 8;

Value Floor(ScriptFrame& f) { return Value(f.Global()[v<"ThisLevel">][v<"Floor">]); }
Value Stat(Obj buff, const VarName& name) { return Value(Value(buff)[v<"Owner">][v<"Stat">][name]); }
// A later floor ends the buff, though the update that sees it still runs to its end.
void EndOnNewFloor(ScriptFrame& f, Obj buff) {
    if (Value(buff[v<"Floor">]) < Floor(f)) Value(buff).Call(v<"End">);
}
}  // namespace bait_events_cpp

// --- the card-block buff ---

ZVS_FUNCTION_OF(BaitBlockCurse, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubCardPlay">);
    self.Call(v<"SubFightEnd">);
    self.Call(v<"SubDraw">);
    self[v<"CardPlayed">] = 0;
    self[v<"Floor">] = bait_events_cpp::Floor(*this);
}
ZVS_FUNCTION_OF(BaitBlockCurse, CardPlay) { self[v<"CardPlayed">] += 1; }
// Every update, so that a card entering the hand later is moved out of reach too.
ZVS_FUNCTION_OF(BaitBlockCurse, Update) {
    bait_events_cpp::Stat(self, v<"Attack">)[v<"Percent">] *= bait_events_cpp::kAttackFactor;
    bait_events_cpp::EndOnNewFloor(*this, self);
    if (Value(self[v<"CardPlayed">]) < Value(1)) return;
    const Value below = Value(Screen[v<"YBottom">]) + bait_events_cpp::kBelow;
    for (Value card : Value(kit::Hand().Call(v<"GetArray">)).Elements()) card[v<"Y">] = below;
}
ZVS_FUNCTION_OF(BaitBlockCurse, GetDrawVar) { return spell::kit::Icon(Call(fn<"array_create">, 0), bait_events_cpp::kIcon, "X3"); }

// --- the enemy-growth buff ---

// The extra hit points are held by adding them again on every update; the current ones are
// given once.
ZVS_FUNCTION_OF(BaitGrowthCurse, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
    self[v<"Floor">] = bait_events_cpp::Floor(*this);
    self[v<"AttackUp">] = 0;
    bait_events_cpp::Stat(self, v<"MaxHp">)[v<"Extra">] += bait_events_cpp::kExtraHp;
    bait_events_cpp::Stat(self, v<"Hp">).Call(v<"Add">, bait_events_cpp::kExtraHp);
}
// Each enemy's attack for this frame: the whole part of the growth so far.
ZVS_FUNCTION_OF(BaitGrowthCurse, Grow) {
    Value(Value(Arg(0))[v<"Stat">][v<"Attack">])[v<"Extra">] += Call(fn<"floor">, self[v<"AttackUp">]);
}
ZVS_FUNCTION_OF(BaitGrowthCurse, Update) {
    bait_events_cpp::Stat(self, v<"MaxHp">)[v<"Extra">] += bait_events_cpp::kExtraHp;
    self[v<"AttackUp">] += bait_events_cpp::kGrowth;
    Call(script<"CallEnemies">, Method(m::BaitGrowthCurse::Grow, self));
    bait_events_cpp::EndOnNewFloor(*this, self);
}
ZVS_FUNCTION_OF(BaitGrowthCurse, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), bait_events_cpp::kIcon, Call(fn<"floor">, self[v<"AttackUp">]));
}

ZVS_FUNCTION_OF(EventStock, BaitBlockHand) {
    using namespace m::BaitBlockCurse;
    const Value buff = kit::NewBuff(*this, 0, "IncreaseDamageCardPlayBlocks");
    kit::Handle(*this, buff, v<"Activate">, Activate);
    kit::Handle(*this, buff, v<"CardPlay">, CardPlay);
    kit::Handle(*this, buff, v<"Update">, Update);
    kit::Handle(*this, buff, v<"GetDrawVar">, GetDrawVar);
    kit::Given(buff);
}
ZVS_FUNCTION_OF(EventStock, BaitGrowEnemies) {
    using namespace m::BaitGrowthCurse;
    const Value buff = kit::NewBuff(*this, 0, "HpUpDamageEnemyUp");
    kit::Handle(*this, buff, v<"Activate">, Activate);
    kit::Handle(*this, buff, v<"Update">, Update);
    kit::Handle(*this, buff, v<"GetDrawVar">, GetDrawVar);
    kit::Given(buff);
}
ZVS_FUNCTION_OF(EventStock, BaitCandyTalk) {
    Value texts = Call(fn<"array_create">, 0);
    Value portraits = Call(fn<"array_create">, 0);
    for (const char* key : {"MrCandyMeat1", "MrCandyMeat2", "MrCandyMeat3", "MrCandyMeat4"}) {
        texts.Push(Call(script<"GetText">, "Dialogue", key));
        portraits.Push(bait_events_cpp::kCandyPortrait);
    }
    oDialogue.Call(v<"ShowDialogue">, texts, portraits);
    for (int32_t i = 0; i < 3; ++i) kit::GiveCard(*this, "Strawberry");
}

ZVS_FUNCTION_OF(EventStock, BuildCurseBait) {
    const Value pages = kit::Pages(*this, "CurseBait", bait_events_cpp::kPages);
    Value(pages[0]).Call(v<"SetId">, bait_events_cpp::kCurseBaitId);
    kit::Init(*this, pages[0], {kit::Answer(*this, "CurseBait0_A1", pages[1])});
    kit::Init(*this, pages[1],
              {kit::Answer(*this, "CurseBait1_A1", pages[2]), kit::Answer(*this, "CurseBait1_A2", pages[3]),
               kit::Answer(*this, "CurseBait1_A3", pages[4])});
    kit::Outcome(*this, pages[2], Method(m::EventStock::BaitBlockHand));
    kit::Outcome(*this, pages[3], Method(m::EventStock::BaitGrowEnemies));
    kit::Init(*this, pages[4], {kit::Answer(*this, "KeepRunning", "End", Method(m::EventStock::BaitCandyTalk))});
    self[v<"CurseBait">] = pages;
}

}  // namespace event
