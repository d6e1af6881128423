// The meat pit's gift events: Jogging (faster attacks for good, the attack-for-card artifact, the
// cast-for-card artifact at three meteorite charges, or five lives more), Pockets (the joker, thirty
// bullets with two bullet artifacts, the left-card artifact, or the attack-for-sound artifact) and
// RPGTwo (three potions the player has made available, the card-back artifact tamed, or the
// defence-for-card artifact).
#include "game/event/late/late_kit.h"

namespace event {

using namespace zvs;
using namespace objects;

namespace pit_events_cpp {
constexpr int32_t kJoggingId = 122;
constexpr int32_t kPocketsId = 123;
constexpr int32_t kRPGTwoId = 125;
constexpr int32_t kPages = 9;
constexpr double kForever = 9999;
constexpr double kCastCharges = 3;
constexpr int32_t kLives = 5;
constexpr int32_t kRebirthIcon = 12;
constexpr int32_t kBullets = 30;
constexpr int32_t kPotions = 3;
constexpr double kTamedBackChance = 0.25;
}  // namespace pit_events_cpp

// --- Jogging ---

ZVS_FUNCTION_OF(EventStock, JoggingSpeed) {
    kit::Hero()[v<"Spell">][v<"AttackSpeedUp">].Call(v<"Play">, 1, pit_events_cpp::kForever, true);
}
ZVS_FUNCTION_OF(EventStock, JoggingAttack) { kit::EquipArtifact(*this, "EventAttackUpForCard"); }
ZVS_FUNCTION_OF(EventStock, JoggingCast) {
    const Value artifact = Call(script<"CreateArtifact">, kit::EntryOf(*this, v<"Artifacts">, "CastForCard"));
    artifact[v<"ManaGain">] = pit_events_cpp::kCastCharges;
    artifact.Call(v<"Equip">);
}
// A life the fight spends when the hero falls: he comes back with his maximum as it is then.
ZVS_FUNCTION_OF(EventLife, Activate) {
    self[v<"Name">] = "Rebirth";
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(EventLife, GetHp) { return Value(self[v<"Owner">][v<"Stat">][v<"MaxHp">]).Call(v<"Get">); }
ZVS_FUNCTION_OF(EventLife, GetDrawVar) { return spell::kit::Icon(Call(fn<"array_create">, 0), pit_events_cpp::kRebirthIcon, noone); }
ZVS_FUNCTION_OF(EventStock, JoggingLives) {
    for (int32_t i = 0; i < pit_events_cpp::kLives; ++i) {
        const Value buff = kit::NewBuff(*this, 0);
        self[v<"RebirthBuff">] = buff;
        kit::Handle(*this, buff, v<"Activate">, m::EventLife::Activate);
        kit::Handle(*this, buff, v<"GetHp">, m::EventLife::GetHp);
        kit::Handle(*this, buff, v<"GetDrawVar">, m::EventLife::GetDrawVar);
        kit::Given(buff);
    }
}

ZVS_FUNCTION_OF(EventStock, BuildJogging) {
    const Value pages = kit::Pages(*this, "Jogging", pit_events_cpp::kPages);
    Value(pages[0]).Call(v<"SetId">, pit_events_cpp::kJoggingId);
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "Jogging0_A1", pages[1]), kit::Answer(*this, "Jogging0_A2", pages[2]),
               kit::Answer(*this, "Jogging0_A3", pages[3]), kit::Answer(*this, "Jogging0_A4", pages[4])});
    kit::Outcome(*this, pages[1], Method(m::EventStock::JoggingSpeed));
    kit::Outcome(*this, pages[2], Method(m::EventStock::JoggingAttack));
    kit::Outcome(*this, pages[3], Method(m::EventStock::JoggingCast));
    kit::Outcome(*this, pages[4], Method(m::EventStock::JoggingLives));
    self[v<"Jogging">] = pages;
}

// --- Pockets ---

ZVS_FUNCTION_OF(EventStock, PocketsJoker) { kit::EquipArtifact(*this, "EventJoker"); }
// Every bullet is loaded before either artifact comes, each of a kind of its own draw.
ZVS_FUNCTION_OF(EventStock, PocketsBullets) {
    const Value bullet = kit::Hero()[v<"Spell">][v<"Bullet">];
    for (int32_t i = 0; i < pit_events_cpp::kBullets; ++i) bullet.Call(v<"Play">, Call(fn<"irandom">, 3));
    kit::EquipArtifact(*this, "EventMeteorLoadBullets");
    kit::EquipArtifact(*this, "ShotGainManaKillGainBullet");
}
ZVS_FUNCTION_OF(EventStock, PocketsLeftCard) { kit::EquipArtifact(*this, "EventLeftCardMultyPlayExhaust"); }
ZVS_FUNCTION_OF(EventStock, PocketsSound) { kit::EquipArtifact(*this, "EventAttackForSound"); }

ZVS_FUNCTION_OF(EventStock, BuildPockets) {
    const Value pages = kit::Pages(*this, "Pockets", pit_events_cpp::kPages);
    Value(pages[0]).Call(v<"SetId">, pit_events_cpp::kPocketsId);
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "Pockets0_A1", pages[1]), kit::Answer(*this, "Pockets0_A2", pages[2]),
               kit::Answer(*this, "Pockets0_A3", pages[3]), kit::Answer(*this, "Pockets0_A4", pages[4])});
    kit::Outcome(*this, pages[1], Method(m::EventStock::PocketsJoker));
    kit::Outcome(*this, pages[2], Method(m::EventStock::PocketsBullets));
    kit::Outcome(*this, pages[3], Method(m::EventStock::PocketsLeftCard));
    kit::Outcome(*this, pages[4], Method(m::EventStock::PocketsSound));
    self[v<"Pockets">] = pages;
}

// --- RPGTwo ---

// Three draws, each among the potions made available (never the lag potion); none when there is
// no such potion.
ZVS_FUNCTION_OF(EventStock, RPGPotions) {
    for (int32_t i = 0; i < pit_events_cpp::kPotions; ++i) Call(m::EventStock::SellerPotion);
}
ZVS_FUNCTION_OF(CardBackTamed, Update) {}
// The card comes back less often, and the maximum health is left alone.
ZVS_FUNCTION_OF(EventStock, RPGCardBack) {
    const Value artifact = Call(script<"CreateArtifact">, kit::EntryOf(*this, v<"Artifacts">, "EventCardBack"));
    artifact[v<"BackChance">] = pit_events_cpp::kTamedBackChance;
    const Value buff = artifact[v<"ArtifactBuff">];
    kit::Handle(*this, buff, v<"Update">, m::CardBackTamed::Update);
    artifact.Call(v<"Equip">);
}
ZVS_FUNCTION_OF(EventStock, RPGDefense) { kit::EquipArtifact(*this, "EventDefenseForCard"); }

ZVS_FUNCTION_OF(EventStock, BuildRPGTwo) {
    const Value pages = kit::Pages(*this, "RPGTwo", pit_events_cpp::kPages);
    Value(pages[0]).Call(v<"SetId">, pit_events_cpp::kRPGTwoId);
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "RPGTwo0_A1", pages[1]), kit::Answer(*this, "RPGTwo0_A2", pages[2]),
               kit::Answer(*this, "RPGTwo0_A3", pages[3])});
    kit::Outcome(*this, pages[1], Method(m::EventStock::RPGPotions));
    kit::Outcome(*this, pages[2], Method(m::EventStock::RPGCardBack));
    kit::Outcome(*this, pages[3], Method(m::EventStock::RPGDefense));
    self[v<"RPGTwo">] = pages;
}

}  // namespace event
