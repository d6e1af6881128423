// The event artifacts, first group: a chance to cancel a hit, the floor's other events gone,
// slower radiation, a bandit ally, hits dealt back, played cards coming back for a maximum health
// of 1, a chance of a card played twice, cards at every fight's end for no card rewards, three
// pets, a card before every fight, damage to every enemy each second, each card three times or
// not at all, and a chance to send a hit back instead of taking it.
#include "game/artifact/artifact_kit.h"

namespace artifact {

using namespace zvs;
using namespace objects;

namespace event_artifacts_1_cpp {
constexpr int32_t kEventStage = 1;
constexpr double kRadiationSlowdown = 2;
constexpr double kBanditHp = 35;
constexpr double kBanditAttack = 5;
constexpr double kTickDamage = 3;
constexpr double kTick = 1;

// A living attacker to send a hit back to, or noone.
inline Value LivingAttacker(const Value& owner) {
    const Value attacker = owner[v<"attacker">];
    if (attacker.IsUndefined() || attacker == Value(noone) || Value(attacker[v<"IsDead">]).AsBool()) return Value(noone);
    return attacker;
}
}  // namespace event_artifacts_1_cpp

// Starts its buff with no Activated test.
ZVS_FUNCTION_OF(ArtifactEventPlainPlay, Play) { self[v<"ArtifactBuff">].Call(v<"Init">, self, self[v<"Hero">]); }
// A pet made once: a second play (a change of hero) makes none.
ZVS_FUNCTION_OF(ArtifactEventPet, Play) {
    if (self[v<"PetId">] != noone) return;
    self[v<"PetId">] = NewFrom(Value(self[v<"Pet">]));
    Call(script<"AddPet">, self[v<"PetId">]);
}

// --- ArtifactChanceToBlockDamage: a ChanceToBlock to bring a hit down to 0 ---

ZVS_FUNCTION_OF(ArtifactChanceToBlockDamageBuff, Activate) { self.Call(v<"SubPreGetDamage">); }
// The hit goes on at 0 through dodge, block and armour; its source amount stays.
ZVS_FUNCTION_OF(ArtifactChanceToBlockDamageBuff, PreGetDamage) {
    Value owner = self[v<"Owner">];
    if (Call(script<"check_chance">, self[v<"Creator">][v<"ChanceToBlock">]).AsBool()) owner[v<"getDamage">] = 0;
}

ZVS_CONSTRUCTOR(ArtifactChanceToBlockDamage) {
    Inherit(script<"StructArtifact">);
    self[v<"ChanceToBlock">] = 0.25;
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactChanceToBlockDamageBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactChanceToBlockDamageBuff, PreGetDamage);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactChanceToBlockDamage, GetNum) { return Call(script<"get_percent">, self[v<"ChanceToBlock">]); }

// --- ArtifactDeleteEvents: the neutral events after the current stage of this floor removed ---

ZVS_CONSTRUCTOR(ArtifactDeleteEvents) { Inherit(script<"StructArtifact">); }
// The floor's stage types and its encounters stay index-aligned; done again at every play.
ZVS_METHOD(ArtifactDeleteEvents, Play) {
    const Value level = LevelControl[v<"Level">];
    Value types = Value(level[v<"StageTypes">])[Value(level[v<"Floor">]).AsInt32()];
    const Value events = level[v<"Events">];
    for (int32_t i = Value(level[v<"Stage">]).AsInt32() + 1; i < types.Length(); ++i) {
        if (types[i] != Value(event_artifacts_1_cpp::kEventStage)) continue;
        Call(fn<"array_delete">, types, i, 1);
        events.Call(v<"Remove">, events.Call(v<"Find">, i));
        --i;
    }
}

// --- ArtifactRadiationProtection: the radiation held when it is played does half its damage ---

ZVS_FUNCTION_OF(ArtifactRadiationProtectionBuff, Activate) {
    Value radiation = self[v<"Owner">][v<"Buffs">].Call(v<"FindByName">, "Radiation");
    if (radiation != noone) radiation[v<"RadiationTiming">] *= event_artifacts_1_cpp::kRadiationSlowdown;
}

ZVS_CONSTRUCTOR(ArtifactRadiationProtection) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    buff[v<"Name">] = "RadiationProtection";
    ARTIFACT_HANDLER(buff, ArtifactRadiationProtectionBuff, Activate);
    self[v<"ArtifactBuff">] = buff;
}

// --- ArtifactBandits: a bandit ally at every fight's start ---

ZVS_FUNCTION_OF(ArtifactBanditsBuff, Activate) { self.Call(v<"SubFightStart">); }
ZVS_FUNCTION_OF(ArtifactBanditsBuff, FightStart) {
    namespace k = event_artifacts_1_cpp;
    const Value numbers = Struct({{v<"hp">, k::kBanditHp}, {v<"at_time">, Call(fn<"random_range">, 1, 2)}, {v<"attack">, k::kBanditAttack}});
    self[v<"Owner">][v<"Spell">][v<"Summon">].Call(v<"Play">, NewFrom(Value(Global()[v<"EnemyBandit">]), numbers));
}

ZVS_CONSTRUCTOR(ArtifactBandits) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactBanditsBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactBanditsBuff, FightStart);
    self[v<"ArtifactBuff">] = buff;
}

// --- ArtifactDamageReflection: every hit taken dealt back to its living attacker ---

ZVS_FUNCTION_OF(ArtifactDamageReflectionBuff, Activate) { self.Call(v<"SubGetDamage">); }
// The hit sent back has no attacker, so it is not sent back again.
ZVS_FUNCTION_OF(ArtifactDamageReflectionBuff, GetDamage) {
    const Value owner = self[v<"Owner">];
    const Value attacker = event_artifacts_1_cpp::LivingAttacker(owner);
    if (attacker != noone) attacker.Call(v<"GetDamage">, owner[v<"sourceGetDamage">]);
}

ZVS_CONSTRUCTOR(ArtifactDamageReflection) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactDamageReflectionBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactDamageReflectionBuff, GetDamage);
    self[v<"ArtifactBuff">] = buff;
    self[v<"Play">] = Method(m::ArtifactEventPlainPlay::Play);
}
ZVS_METHOD(ArtifactDamageReflection, Text) { return Call(script<"GetTextArtifact">, "DamageReflection"); }

// --- ArtifactCardBack: a BackChance of a played card's fresh copy in hand; maximum health 1 ---

ZVS_FUNCTION_OF(ArtifactCardBackBuff, Activate) {
    self.Call(v<"SubCardPlay">);
    self.Call(v<"SubUpdate">);
    self[v<"BackChance">] = Value(self[v<"Creator">][v<"BackChance">]);
}
// The base value, every update: modifiers on top of it still count.
ZVS_FUNCTION_OF(ArtifactCardBackBuff, Update) { self[v<"Owner">][v<"Stat">][v<"MaxHp">].Call(v<"Set">, 1); }
ZVS_FUNCTION_OF(ArtifactCardBackBuff, CardPlay) {
    if (!(Call(fn<"random">, 1) - Value(self[v<"BackChance">]) < Value(-0.00001))) return;
    oHand.Call(v<"AddToHand">, Call(script<"CreateCard">, Arg(0)[v<"MetaCard">], Value()));
}

ZVS_CONSTRUCTOR(ArtifactCardBack) {
    Inherit(script<"StructArtifact">);
    self[v<"BackChance">] = 0.5;
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactCardBackBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactCardBackBuff, Update);
    ARTIFACT_HANDLER(buff, ArtifactCardBackBuff, CardPlay);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactCardBack, GetNum) { return Call(script<"get_percent">, self[v<"BackChance">]); }

// --- ArtifactTripleCardPlay: a Chance that a card acts Count times in all ---

ZVS_FUNCTION_OF(ArtifactTripleCardPlayBuff, Activate) {
    self[v<"Count">] = Value(self[v<"Creator">][v<"Count">]);
    self.Call(v<"SubCardPlay">);
}
// The card's own steps, outside the play pipeline: replays are never replayed.
ZVS_FUNCTION_OF(ArtifactTripleCardPlayBuff, CardPlay) {
    if (!(Call(fn<"random">, 1) - Value(self[v<"Creator">][v<"Chance">]) < Value(-0.00001))) return;
    const Value card = Arg(0);
    const int64_t replays = Value(self[v<"Count">]).AsInt64() - 1;
    for (int64_t i = 0; i < replays; ++i) {
        card.Call(v<"PrePlay">);
        card.Call(v<"Play">);
    }
}

ZVS_CONSTRUCTOR(ArtifactTripleCardPlay) {
    Inherit(script<"StructArtifact">);
    self[v<"Chance">] = 0.1;
    self[v<"Count">] = 2;
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactTripleCardPlayBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactTripleCardPlayBuff, CardPlay);
    self[v<"ArtifactBuff">] = buff;
    self[v<"Play">] = Method(m::ArtifactEventPlainPlay::Play);
}
ZVS_METHOD(ArtifactTripleCardPlay, Text) {
    return Call(script<"GetTextArtifact">, "TripleCardPlay", Call(fn<"round">, self[v<"Chance">] * 100), self[v<"Count">]);
}

// --- ArtifactBlockCardGetting: no card picks; Count cards in hand at every fight's end ---

ZVS_FUNCTION_OF(ArtifactBlockCardGettingBuff, Activate) {
    self[v<"Owner">][v<"Stat">][v<"CardTake">].Call(v<"Set">, 0);
    self.Call(v<"SubFightEnd">);
}
// Not ended by the fight's end.
ZVS_FUNCTION_OF(ArtifactBlockCardGettingBuff, FightEnd) { self[v<"Creator">].Call(v<"Proc">); }

ZVS_CONSTRUCTOR(ArtifactBlockCardGetting) {
    Inherit(script<"StructArtifact">);
    self[v<"Count">] = 5;
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactBlockCardGettingBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactBlockCardGettingBuff, FightEnd);
    self[v<"ArtifactBuff">] = buff;
    self[v<"Play">] = Method(m::ArtifactEventPlainPlay::Play);
}
ZVS_METHOD(ArtifactBlockCardGetting, Proc) {
    const Value pool = Global()[v<"StaffControl">];
    const int64_t count = Value(self[v<"Count">]).AsInt64();
    for (int64_t i = 0; i < count; ++i) oHand.Call(v<"AddToHand">, pool.Call(v<"GetCard">));
}
ZVS_METHOD(ArtifactBlockCardGetting, Text) { return Call(script<"GetTextArtifact">, "BlockCardGetting", self[v<"Count">]); }

// --- ArtifactPetDamageUp, ArtifactPetDamageDown, ArtifactPetCat: a pet each ---

#define EVENT_PET_ARTIFACT(Item, PetType)                      \
    ZVS_CONSTRUCTOR(Item) {                                    \
        Inherit(script<"StructArtifact">);                     \
        self[v<"Pet">] = Value(Global()[v<#PetType>]);         \
        self[v<"PetId">] = noone;                              \
        self[v<"Play">] = Method(m::ArtifactEventPet::Play);   \
    }
EVENT_PET_ARTIFACT(ArtifactPetDamageUp, PetDamageUp)
EVENT_PET_ARTIFACT(ArtifactPetDamageDown, PetDamageDown)
EVENT_PET_ARTIFACT(ArtifactPetCat, PetCat)
#undef EVENT_PET_ARTIFACT

// --- ArtifactGetCard: a card before every fight ---

ZVS_FUNCTION_OF(ArtifactGetCardBuff, Activate) { self.Call(v<"SubPreFightStart">); }
ZVS_FUNCTION_OF(ArtifactGetCardBuff, PreFightStart) { self[v<"Owner">][v<"Spell">][v<"Draw">].Call(v<"Play">); }

ZVS_CONSTRUCTOR(ArtifactGetCard) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactGetCardBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactGetCardBuff, PreFightStart);
    self[v<"ArtifactBuff">] = buff;
}

// --- ArtifactDamagePerSecond: 3 damage to every enemy each second of fight ---

ZVS_FUNCTION_OF(ArtifactDamagePerSecondBuff, Activate) { self.Call(v<"SubTime">, event_artifacts_1_cpp::kTick); }
ZVS_FUNCTION_OF(ArtifactDamagePerSecondBuff, TimeEnd) {
    const Value enemies = self[v<"Owner">].Call(v<"GetEnemies">).Call(v<"GetArray">);
    for (Value enemy : enemies.Elements()) enemy.Call(v<"GetDamage">, event_artifacts_1_cpp::kTickDamage);
    self[v<"Time">] = Value(self[v<"SetTime">]);
}
// Not ended: it keeps counting in the next fight.
ZVS_FUNCTION_OF(ArtifactDamagePerSecondBuff, FightEnd) {}

ZVS_CONSTRUCTOR(ArtifactDamagePerSecond) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactDamagePerSecondBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactDamagePerSecondBuff, TimeEnd);
    ARTIFACT_HANDLER(buff, ArtifactDamagePerSecondBuff, FightEnd);
    self[v<"ArtifactBuff">] = buff;
}

// --- ArtifactTripleOrNonePlayCard: each card, by Chance, not played at all; else Count times ---

ZVS_FUNCTION_OF(ArtifactTripleOrNonePlayCardBuff, Activate) {
    self[v<"Count">] = Value(self[v<"Creator">][v<"Count">]);
    self.Call(v<"SubPrePreCardPlay">);
    self.Call(v<"SubCardPlay">);
}
// The selector skips the card and clears the flag itself.
ZVS_FUNCTION_OF(ArtifactTripleOrNonePlayCardBuff, PrePreCardPlay) {
    if (!Call(script<"check_chance">, self[v<"Creator">][v<"Chance">]).AsBool()) return;
    Value selector = oHand[v<"Selector">];
    selector[v<"DisablePlay">] = true;
}
ZVS_FUNCTION_OF(ArtifactTripleOrNonePlayCardBuff, CardPlay) {
    const Value card = Arg(0);
    const int64_t replays = Value(self[v<"Count">]).AsInt64() - 1;
    for (int64_t i = 0; i < replays; ++i) {
        card.Call(v<"PrePlay">);
        card.Call(v<"Play">);
    }
}

ZVS_CONSTRUCTOR(ArtifactTripleOrNonePlayCard) {
    Inherit(script<"StructArtifact">);
    self[v<"Chance">] = 0.5;
    self[v<"Count">] = 3;
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactTripleOrNonePlayCardBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactTripleOrNonePlayCardBuff, PrePreCardPlay);
    ARTIFACT_HANDLER(buff, ArtifactTripleOrNonePlayCardBuff, CardPlay);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactTripleOrNonePlayCard, GetNum) {
    return kit::Numbers(Call(fn<"array_create">, 0), {Call(script<"get_percent">, self[v<"Chance">])});
}

// --- ArtifactChanceReflect: a Chance to take nothing of a hit and send it back ---

ZVS_FUNCTION_OF(ArtifactChanceReflectBuff, Activate) { self.Call(v<"SubPreGetDamage">); }
// Cancelled whenever the chance passes, sent back or not.
ZVS_FUNCTION_OF(ArtifactChanceReflectBuff, PreGetDamage) {
    if (!Call(script<"check_chance">, self[v<"Creator">][v<"Chance">]).AsBool()) return;
    Value owner = self[v<"Owner">];
    const Value attacker = event_artifacts_1_cpp::LivingAttacker(owner);
    if (attacker != noone) attacker.Call(v<"GetDamage">, owner[v<"sourceGetDamage">]);
    owner[v<"getDamage">] = 0;
}

ZVS_CONSTRUCTOR(ArtifactChanceReflect) {
    Inherit(script<"StructArtifact">);
    self[v<"Chance">] = 0.2;
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactChanceReflectBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactChanceReflectBuff, PreGetDamage);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactChanceReflect, GetNum) { return Call(script<"get_percent">, self[v<"Chance">]); }

}  // namespace artifact
