// The events that cost the hero: Cactus (a ladder of hits to a reflecting artifact, or cards at
// any step), OneHp (three confirmations for the one-hp artifact, three cards on a cancel), Bait (a
// candy man's talk and a strawberry, or an artifact), Bloodsucker3000 (5 hp a use for a random
// reward until its charge is spent), SellingSoul (death, or a self-harm card) and BigCage (hits
// of 1 until the cage opens on an exchange of artifacts, hand and hp, a costly gift or cards).
#include "game/event/second/second_kit.h"

namespace event {

using namespace zvs;
using namespace objects;

namespace risk_events_cpp {
constexpr int32_t kCactusId = 43;
constexpr int32_t kOneHpId = 45;
constexpr int32_t kBaitId = 53;
constexpr int32_t kBloodsuckerId = 55;
constexpr int32_t kSellingSoulId = 57;
constexpr int32_t kBigCageId = 60;
constexpr int32_t kBloodsuckerCharge = 10;
constexpr double kForever = 9999;
constexpr int32_t kCandyPortrait = 8;

void Hit(double amount) { kit::Hero().Call(v<"GetDamage">, amount); }
}  // namespace risk_events_cpp

// --- Cactus ---

ZVS_FUNCTION_OF(EventStock, HitFive) { risk_events_cpp::Hit(5); }
ZVS_FUNCTION_OF(EventStock, HitTen) { risk_events_cpp::Hit(10); }
ZVS_FUNCTION_OF(EventStock, FourDraws) { kit::Draw(4); }
ZVS_FUNCTION_OF(EventStock, CactusReward) { kit::EquipArtifact(*this, "EventDamageReflection"); }

ZVS_FUNCTION_OF(EventStock, BuildCactus) {
    const Value pages = kit::Pages(*this, "Cactus", 5);
    Value(pages[0]).Call(v<"SetId">, risk_events_cpp::kCactusId);
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "Cactus0_A1", pages[1], Method(m::EventStock::HitFive)),
               kit::Answer(*this, "Cactus0_A2", "End", Method(m::EventStock::TwoDraws))});
    kit::Init(*this, pages[1],
              {kit::Answer(*this, "Cactus1_A1", pages[2], Method(m::EventStock::HitFive)),
               kit::Answer(*this, "Cactus1_A2", "End", Method(m::EventStock::ThreeDraws))});
    kit::Init(*this, pages[2],
              {kit::Answer(*this, "Cactus2_A1", pages[3], Method(m::EventStock::HitTen)),
               kit::Answer(*this, "Cactus2_A2", "End", Method(m::EventStock::FourDraws))});
    kit::Outcome(*this, pages[3], Method(m::EventStock::CactusReward));
    self[v<"Cactus">] = pages;
}

// --- OneHp ---

ZVS_FUNCTION_OF(EventStock, OneHpReward) { kit::EquipArtifact(*this, "EventCardBack"); }

// The three cancels share one key.
ZVS_FUNCTION_OF(EventStock, BuildOneHp) {
    const Value pages = kit::Pages(*this, "OneHp", 5);
    Value(pages[0]).Call(v<"SetId">, risk_events_cpp::kOneHpId);
    kit::Init(*this, pages[0], {kit::Answer(*this, "OneHp0_A1", pages[1]), kit::Answer(*this, "OneHp_ACacnel", pages[2])});
    kit::Init(*this, pages[1], {kit::Answer(*this, "OneHp1_A1", pages[3]), kit::Answer(*this, "OneHp_ACacnel", pages[2])});
    kit::Outcome(*this, pages[2], Method(m::EventStock::ThreeDraws));
    kit::Init(*this, pages[3], {kit::Answer(*this, "OneHp3_A1", pages[4]), kit::Answer(*this, "OneHp_ACacnel", pages[2])});
    kit::Outcome(*this, pages[4], Method(m::EventStock::OneHpReward));
    self[v<"OneHp">] = pages;
}

// --- Bait ---

// The talk first, then the quest, then the card.
ZVS_FUNCTION_OF(EventStock, BaitTalk) {
    Value texts = Call(fn<"array_create">, 0);
    Value portraits = Call(fn<"array_create">, 0);
    for (const char* key : {"MrCandy1", "MrCandy2", "MrCandy3"}) {
        texts.Push(Call(script<"GetText">, "Dialogue", key));
        portraits.Push(risk_events_cpp::kCandyPortrait);
    }
    oDialogue.Call(v<"ShowDialogue">, texts, portraits);
    Value(Meta[v<"Quests">][v<"DamagePotionUpgrade">]).Call(v<"Set">, 1);
    kit::GiveCard(*this, "Strawberry");
}
ZVS_FUNCTION_OF(EventStock, BaitGetCard) { kit::EquipArtifact(*this, "EventGetCard"); }
ZVS_FUNCTION_OF(EventStock, BaitPetMark) { kit::EquipArtifact(*this, "EventPetMark"); }

ZVS_FUNCTION_OF(EventStock, BuildBait) {
    const Value pages = kit::Pages(*this, "Bait", 4);
    Value(pages[0]).Call(v<"SetId">, risk_events_cpp::kBaitId);
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "Bait0_A1", pages[1]), kit::Answer(*this, "Bait0_A2", pages[2]), kit::Answer(*this, "Bait0_A3", pages[3])});
    kit::Init(*this, pages[1], {kit::Answer(*this, "Bait1_A1", "End", Method(m::EventStock::BaitTalk))});
    kit::Outcome(*this, pages[2], Method(m::EventStock::BaitGetCard));
    kit::Outcome(*this, pages[3], Method(m::EventStock::BaitPetMark));
    self[v<"Bait">] = pages;
}

// --- Bloodsucker3000 ---

// Any of the six outcomes, the one just shown included.
ZVS_FUNCTION_OF(EventStock, BloodsuckerDraw) {
    return Value(Value(self[v<"Bloodsucker3000">])[Call(fn<"irandom_range">, 1, 6).AsInt32()]);
}

namespace risk_events_cpp {
// The reward given, the charge it used goes; a spent charge shows the closing page.
void Charge(ScriptFrame& f, int32_t used) {
    const Value pages = f.self[v<"Bloodsucker3000">];
    const Value first = pages[0];
    first[v<"Count">] -= used;
    if (Value(first[v<"Count">]) <= 0) oNeutral.Call(v<"Activate">, Value(pages[7]));
}
Value Spell(const VarName& spell) { return Value(kit::Hero()[v<"Spell">][spell]); }
}  // namespace risk_events_cpp

ZVS_FUNCTION_OF(EventStock, BloodOnly) { risk_events_cpp::Hit(5); }
ZVS_FUNCTION_OF(EventStock, BloodForAttack) {
    risk_events_cpp::Hit(5);
    risk_events_cpp::Spell(v<"AttackAdd">).Call(v<"Play">, 1, risk_events_cpp::kForever, true);
    risk_events_cpp::Charge(*this, 1);
}
ZVS_FUNCTION_OF(EventStock, BloodForSpeed) {
    risk_events_cpp::Hit(5);
    risk_events_cpp::Spell(v<"AttackSpeedUp">).Call(v<"Play">, 0.2, risk_events_cpp::kForever, true);
    risk_events_cpp::Charge(*this, 1);
}
ZVS_FUNCTION_OF(EventStock, BloodForCards) {
    risk_events_cpp::Hit(5);
    kit::Draw(3);
    risk_events_cpp::Charge(*this, 1);
}
ZVS_FUNCTION_OF(EventStock, BloodForHeal) {
    risk_events_cpp::Hit(5);
    risk_events_cpp::Spell(v<"Heal">).Call(v<"Play">, 10);
    risk_events_cpp::Charge(*this, 1);
}
ZVS_FUNCTION_OF(EventStock, BloodForArtifact) {
    risk_events_cpp::Hit(5);
    kit::EquipEntry(*this, kit::AllArtifacts(*this).Call(v<"FindRandom">));
    risk_events_cpp::Charge(*this, 2);
}

// Pages 0 to 6 offer the same two answers under page 0's keys, each page its own records.
ZVS_FUNCTION_OF(EventStock, BuildBloodsucker3000) {
    const Value pages = kit::Pages(*this, "Bloodsucker3000", 9);
    Value(pages[0]).Call(v<"SetId">, risk_events_cpp::kBloodsuckerId);
    const ScriptName* const starts[] = {nullptr,
                                        &m::EventStock::BloodOnly,
                                        &m::EventStock::BloodForAttack,
                                        &m::EventStock::BloodForSpeed,
                                        &m::EventStock::BloodForCards,
                                        &m::EventStock::BloodForHeal,
                                        &m::EventStock::BloodForArtifact};
    for (int32_t page = 0; page <= 6; ++page) {
        kit::Init(*this, pages[page],
                  {kit::Answer(*this, "Bloodsucker30000_A1", "Function"), kit::Answer(*this, "Bloodsucker30000_A2", "End")},
                  starts[page] ? Method(*starts[page]) : Value(noone));
        Value(Value(pages[page])[v<"Answers">])[0][v<"GotoFunc">] = Method(m::EventStock::BloodsuckerDraw);
        if (page == 0) kit::At(pages, 0)[v<"Count">] = risk_events_cpp::kBloodsuckerCharge;
    }
    kit::Init(*this, pages[7], {kit::KeepRunning(*this)});
    self[v<"Bloodsucker3000">] = pages;
}

// --- SellingSoul ---

ZVS_FUNCTION_OF(EventStock, SoulSold) { kit::Hero().Call(v<"Died">); }
ZVS_FUNCTION_OF(EventStock, SoulKept) { kit::GiveCard(*this, "HitSelf"); }

ZVS_FUNCTION_OF(EventStock, BuildSellingSoul) {
    const Value pages = kit::Pages(*this, "SellingSoul", 3);
    Value(pages[0]).Call(v<"SetId">, risk_events_cpp::kSellingSoulId);
    kit::Init(*this, pages[0], {kit::Answer(*this, "SellingSoul0_A1", pages[1]), kit::Answer(*this, "SellingSoul0_A2", pages[2])});
    kit::Outcome(*this, pages[1], Method(m::EventStock::SoulSold));
    kit::Outcome(*this, pages[2], Method(m::EventStock::SoulKept));
    self[v<"SellingSoul">] = pages;
}

// --- BigCage ---

ZVS_FUNCTION_OF(EventStock, HitOne) { risk_events_cpp::Hit(1); }
// Every artifact off for two more drawn from the pool, the hand for five more cards than it held,
// and the hp set anywhere from 5 to the maximum (unclamped: the hero's update settles it).
ZVS_FUNCTION_OF(EventStock, CageExchange) {
    const Value hero = kit::Hero();
    const Value worn = hero[v<"ListArtifacts">];
    const int32_t n = worn.Call(v<"Length">).AsInt32();
    for (Value artifact : Value(worn.Call(v<"GetArray">)).Elements()) artifact.Call(v<"TakeOff">);
    worn.Call(v<"Clear">);
    for (int32_t i = 0; i < n + 2; ++i) kit::EquipFromPool(*this);
    const int32_t held = kit::Hand().Call(v<"Length">).AsInt32();
    kit::Hand().Call(v<"Clear">);
    kit::Draw(held + 5);
    const int64_t most = static_cast<int64_t>(Value(hero[v<"Stat">][v<"MaxHp">].Call(v<"Get">)).AsReal());
    Value(hero[v<"Stat">][v<"Hp">]).Call(v<"Set">, Call(fn<"irandom_range">, 5, static_cast<double>(most)));
}
ZVS_FUNCTION_OF(EventStock, CageCostlyGift) {
    risk_events_cpp::Hit(10);
    kit::Draw(2);
    kit::EquipFromPool(*this);
}

// Page 2 offers page 0's two answers again, under page 0's keys.
ZVS_FUNCTION_OF(EventStock, BuildBigCage) {
    const Value pages = kit::Pages(*this, "BigCage", 6);
    Value(pages[0]).Call(v<"SetId">, risk_events_cpp::kBigCageId);
    kit::Init(*this, pages[0], {kit::Answer(*this, "BigCage0_A1", pages[1]), kit::Answer(*this, "BigCage0_A2", pages[2])});
    kit::Init(*this, pages[1],
              {kit::Answer(*this, "BigCage1_A1", pages[3]), kit::Answer(*this, "BigCage1_A2", pages[4]),
               kit::Answer(*this, "BigCage1_A3", pages[5])});
    kit::Init(*this, pages[2], {kit::Answer(*this, "BigCage0_A1", pages[1]), kit::Answer(*this, "BigCage0_A2", pages[2])},
              Method(m::EventStock::HitOne));
    kit::Init(*this, pages[3], {kit::Answer(*this, "BigCage3_A1", "End")}, Method(m::EventStock::CageExchange));
    kit::Outcome(*this, pages[4], Method(m::EventStock::CageCostlyGift));
    kit::Outcome(*this, pages[5], Method(m::EventStock::ThreeDraws));
    self[v<"BigCage">] = pages;
}

}  // namespace event
