// The challenge events: Surgialtron9000 (three draws, 50 more maximum hp, or a challenge to take
// 20 damage before the next fight ends, met by its prize, Surgialtron9000Win, staged by the level
// builder right after the stage in progress)
// and DynamitesCart (a dynamite cart on the hero's side for good, or four dynamite cards).
#include "game/event/late/late_kit.h"

namespace event {

using namespace zvs;
using namespace objects;

namespace challenge_events_cpp {
constexpr int32_t kSurgialtronId = 100;
constexpr int32_t kDynamitesCartId = 101;
constexpr int32_t kPages = 9;
constexpr double kDamageGoal = 20;
constexpr int32_t kChallengeIcons = 1093;
constexpr int32_t kDamagedIcon = 3;
constexpr int32_t kChallengeMet = 1056;
constexpr int32_t kChallengeMetSound = 126;
// The cart's attack by floor, from the first; past the last floor the last entry holds.
constexpr double kCartAttack[] = {100, 200, 800, 2500, 2500, 2500};
constexpr int32_t kFloors = 6;
}  // namespace challenge_events_cpp

// --- Surgialtron9000 ---

ZVS_FUNCTION_OF(EventStock, SurgeryMaxHp) { kit::Hero()[v<"Stat">][v<"MaxHp">].Call(v<"Add">, 50); }

// Every hit the owner takes counts, in a fight or not, until the goal is met or a fight ends.
ZVS_FUNCTION_OF(DamageChallenge, Activate) {
    self[v<"DamageGoal">] = challenge_events_cpp::kDamageGoal;
    self[v<"DamageGot">] = 0;
    self.Call(v<"SubFightEnd">);
    self.Call(v<"SubGetDamage">);
    self.Call(v<"SubDraw">);
}
// An ended buff hears the rest of its step's hits until the fight takes it off: once met, it
// stays quiet, so the prize comes once. The level builder stages the prize right after the
// stage in progress: met in a boss fight, at the front of the next floor, and on the last floor
// just before its boss.
ZVS_FUNCTION_OF(DamageChallenge, GetDamage) {
    if (Value(self[v<"DamageGot">]) >= Value(self[v<"DamageGoal">])) return;
    const Value owner = self[v<"Owner">];
    self[v<"DamageGot">] += owner[v<"sourceGetDamage">];
    if (Value(self[v<"DamageGot">]) < Value(self[v<"DamageGoal">])) return;
    LevelControl.Call(v<"AddEventToFloor">, 1, Value(Value(LevelControl[v<"EventFactory">][v<"Surgialtron9000Win">])[0]));
    New(script<"StructEffect">, owner, challenge_events_cpp::kChallengeMet, challenge_events_cpp::kChallengeMetSound);
    self.Call(v<"End">);
}
ZVS_FUNCTION_OF(DamageChallenge, FightEnd) { self.Call(v<"End">); }
ZVS_FUNCTION_OF(DamageChallenge, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), challenge_events_cpp::kDamagedIcon,
                            Value(self[v<"DamageGoal">]) - Value(self[v<"DamageGot">]), challenge_events_cpp::kChallengeIcons);
}
ZVS_FUNCTION_OF(EventStock, SurgeryChallenge) {
    const Value buff = kit::NewBuff(*this, 0, "QuestDamaged");
    kit::Handle(*this, buff, v<"Activate">, m::DamageChallenge::Activate);
    kit::Handle(*this, buff, v<"GetDamage">, m::DamageChallenge::GetDamage);
    kit::Handle(*this, buff, v<"FightEnd">, m::DamageChallenge::FightEnd);
    kit::Handle(*this, buff, v<"GetDrawVar">, m::DamageChallenge::GetDrawVar);
    kit::Given(buff);
}
ZVS_FUNCTION_OF(EventStock, SurgeryPrize) { kit::EquipArtifact(*this, "EventBlockCardGettingAttackPlayLeftCard"); }

ZVS_FUNCTION_OF(EventStock, BuildSurgialtron9000) {
    const Value pages = kit::Pages(*this, "Surgialtron9000", challenge_events_cpp::kPages);
    Value(pages[0]).Call(v<"SetId">, challenge_events_cpp::kSurgialtronId);
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "Surgialtron90000_A1", pages[1]), kit::Answer(*this, "Surgialtron90000_A2", pages[2]),
               kit::Answer(*this, "Surgialtron90000_A3", pages[3])});
    kit::Outcome(*this, pages[1], Method(m::EventStock::ThreeDraws));
    kit::Outcome(*this, pages[2], Method(m::EventStock::SurgeryMaxHp));
    kit::Outcome(*this, pages[3], Method(m::EventStock::SurgeryChallenge));
    self[v<"Surgialtron9000">] = pages;
}
ZVS_FUNCTION_OF(EventStock, BuildSurgialtron9000Win) {
    const Value pages = kit::Pages(*this, "Surgialtron9000Win", 1);
    kit::Outcome(*this, pages[0], Method(m::EventStock::SurgeryPrize));
    self[v<"Surgialtron9000Win">] = pages;
}

// --- DynamitesCart ---

// The cart stays from fight to fight until it dies: no end-of-fight buff.
ZVS_FUNCTION_OF(EventStock, CartSummoned) {
    using namespace challenge_events_cpp;
    const int32_t floor = Value(Global()[v<"ThisLevel">][v<"Floor">]).AsInt32();
    const double attack = kCartAttack[floor < 0 ? 0 : floor >= kFloors ? kFloors - 1 : floor];
    const Value cart = NewFrom(Value(Global()[v<"MobDynamiteCart">]), attack);
    Value(kit::Hero()[v<"Spell">][v<"Summon">]).Call(v<"Play">, cart, "Good", false);
}
ZVS_FUNCTION_OF(EventStock, CartCards) {
    for (int32_t i = 0; i < 4; ++i) kit::GiveCard(*this, "SummonDynamite");
}

ZVS_FUNCTION_OF(EventStock, BuildDynamitesCart) {
    const Value pages = kit::Pages(*this, "DynamitesCart", challenge_events_cpp::kPages);
    Value(pages[0]).Call(v<"SetId">, challenge_events_cpp::kDynamitesCartId);
    kit::Init(*this, pages[0], {kit::Answer(*this, "DynamitesCart0_A1", pages[1]), kit::Answer(*this, "DynamitesCart0_A2", pages[2])});
    kit::Outcome(*this, pages[1], Method(m::EventStock::CartSummoned));
    kit::Outcome(*this, pages[2], Method(m::EventStock::CartCards));
    self[v<"DynamitesCart">] = pages;
}

}  // namespace event
