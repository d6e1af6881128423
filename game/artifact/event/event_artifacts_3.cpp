// The event artifacts, last group: attack for every card, a big slow hero, bullets from
// meteorites, the hand's first card three times and exhausted, attacks to the sound of battle,
// one drawn rarity played three times, a tank robot each fight, meteorite charge from hits on the
// hero's side, the class's defence for every card, cards of every class, confusion for the
// victim's allies, and the plus mode's marker.
#include <algorithm>
#include <iterator>

#include "game/artifact/artifact_kit.h"

namespace artifact {

using namespace zvs;
using namespace objects;

namespace event_artifacts_3_cpp {
constexpr int32_t kUntilFightEnd = 9998;
constexpr double kBigScale = 1.5;
constexpr int32_t kRarities = 5;
constexpr int32_t kJokerReplays = 2;
constexpr double kRobotHp = 25;
constexpr double kRobotAttack = 5;
constexpr double kSoundChance = 0.25;
constexpr double kConfusionTime = 3;
constexpr int32_t kConfusionIcon = 21;
// The battle sounds heard: explosions, hurts, boosts, debuffs and bashes.
constexpr int32_t kBattleSounds[] = {205, 9, 126, 23, 30};
// The defence of each hero class, by its place in the hero catalogue.
enum Defence { kArmour, kHeal, kDodge, kBlock, kSquirrel, kParry, kNothing };
constexpr Defence kDefenceOfHero[] = {kArmour, kHeal,     kDodge,    kBlock,    kHeal,  kArmour, kArmour,
                                      kSquirrel, kSquirrel, kArmour, kBlock, kSquirrel, kParry};
constexpr double kDefenceOfFloor[] = {4, 8, 12, 16, 24, 32, 64};
}  // namespace event_artifacts_3_cpp

// --- ArtifactAttackUpForCard: +AtckUp attack for the fight for every card played ---

ZVS_FUNCTION_OF(ArtifactAttackUpForCardBuff, Activate) { self.Call(v<"SubCardPlay">); }
ZVS_FUNCTION_OF(ArtifactAttackUpForCardBuff, CardPlay) {
    self[v<"Owner">][v<"Spell">][v<"AttackAdd">].Call(v<"Play">, self[v<"Creator">][v<"AtckUp">], event_artifacts_3_cpp::kUntilFightEnd, true);
}

ZVS_CONSTRUCTOR(ArtifactAttackUpForCard) {
    Inherit(script<"StructArtifact">);
    self[v<"AtckUp">] = 1;
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactAttackUpForCardBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactAttackUpForCardBuff, CardPlay);
    self[v<"ArtifactBuff">] = buff;
}

// --- ArtifactBigHpSlowAttack: HpSet health, SlowDown times the attack time, drawn larger ---

// Nothing undoes it: taken off, the hero stays as it was made.
ZVS_FUNCTION_OF(ArtifactBigHpSlowAttackBuff, Activate) {
    const Value owner = self[v<"Owner">];
    const Value item = self[v<"Creator">];
    const Value stats = owner[v<"Stat">];
    stats[v<"Hp">].Call(v<"Init">, item[v<"HpSet">]);
    const Value time = stats[v<"AttackTime">];
    time.Call(v<"Set">, time[v<"Value">] * item[v<"SlowDown">]);
    Value draw = owner[v<"Draw">];
    draw[v<"Scale">] *= event_artifacts_3_cpp::kBigScale;
}

ZVS_CONSTRUCTOR(ArtifactBigHpSlowAttack) {
    Inherit(script<"StructArtifact">);
    self[v<"HpSet">] = 1000;
    self[v<"SlowDown">] = 3;
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactBigHpSlowAttackBuff, Activate);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactBigHpSlowAttack, GetNum) {
    return kit::Numbers(Call(fn<"array_create">, 0), {self[v<"HpSet">], Call(script<"get_percent">, self[v<"SlowDown">])});
}

// --- ArtifactMeteorLoadBullets: Bullet random bullets for every meteorite cast ---

ZVS_FUNCTION_OF(ArtifactMeteorLoadBulletsBuff, Activate) { self.Call(v<"SubSpellMeteorite">); }
ZVS_FUNCTION_OF(ArtifactMeteorLoadBulletsBuff, SpellMeteorite) {
    const Value bullet = self[v<"Owner">][v<"Spell">][v<"Bullet">];
    const int64_t count = Value(self[v<"Creator">][v<"Bullet">]).AsInt64();
    for (int64_t i = 0; i < count; ++i) bullet.Call(v<"Play">, Call(fn<"irandom">, 3));
}

ZVS_CONSTRUCTOR(ArtifactMeteorLoadBullets) {
    Inherit(script<"StructArtifact">);
    self[v<"Bullet">] = 5;
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactMeteorLoadBulletsBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactMeteorLoadBulletsBuff, SpellMeteorite);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactMeteorLoadBullets, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Meteorite">].Call(v<"Text">); }
ZVS_METHOD(ArtifactMeteorLoadBullets, GetNum) { return self[v<"Bullet">]; }

// --- ArtifactLeftCardMultyPlayExhaust: the hand's first card PlayCount times, then exhausted ---

ZVS_FUNCTION_OF(ArtifactLeftCardMultyPlayExhaustBuff, Activate) { self.Call(v<"SubCardPlay">); }
// A card played from the hand is still on its list; a put-off one is not, and is left alone.
ZVS_FUNCTION_OF(ArtifactLeftCardMultyPlayExhaustBuff, CardPlay) {
    const Value card = Arg(0);
    if (oHand[v<"Cards">].Call(v<"Find">, card) != Value(0)) return;
    const int64_t replays = Value(self[v<"Creator">][v<"PlayCount">]).AsInt64() - 1;
    for (int64_t i = 0; i < replays; ++i) {
        card.Call(v<"PrePlay">);
        card.Call(v<"Play">);
    }
    self[v<"Owner">][v<"Spell">][v<"Exhaust">].Call(v<"Play">, card);
}

ZVS_CONSTRUCTOR(ArtifactLeftCardMultyPlayExhaust) {
    Inherit(script<"StructArtifact">);
    self[v<"PlayCount">] = 3;
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactLeftCardMultyPlayExhaustBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactLeftCardMultyPlayExhaustBuff, CardPlay);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactLeftCardMultyPlayExhaust, GetNum) { return self[v<"PlayCount">]; }

// --- ArtifactAttackForSound: an attack, at most once a second, while battle sounds play ---

ZVS_FUNCTION_OF(ArtifactAttackForSoundBuff, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubTime">, 1);
}
// -1: ready; the countdown moves only from above 0.
ZVS_FUNCTION_OF(ArtifactAttackForSoundBuff, TimeEnd) { self[v<"Time">] = -1; }
ZVS_FUNCTION_OF(ArtifactAttackForSoundBuff, FightEnd) {}
ZVS_FUNCTION_OF(ArtifactAttackForSoundBuff, Update) {
    bool heard = false;
    for (int32_t sound : event_artifacts_3_cpp::kBattleSounds)
        if (Call(fn<"audio_is_playing">, sound).AsBool()) {
            heard = true;
            break;
        }
    if (!heard) return;
    if (Value(self[v<"Time">]) == Value(-1) && Call(script<"check_chance">, event_artifacts_3_cpp::kSoundChance).AsBool()) {
        self[v<"Time">] = Value(self[v<"SetTime">]);
        self[v<"Owner">][v<"Spell">][v<"Attack">].Call(v<"Play">);
    }
}

ZVS_CONSTRUCTOR(ArtifactAttackForSound) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactAttackForSoundBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactAttackForSoundBuff, TimeEnd);
    ARTIFACT_HANDLER(buff, ArtifactAttackForSoundBuff, FightEnd);
    ARTIFACT_HANDLER(buff, ArtifactAttackForSoundBuff, Update);
    self[v<"ArtifactBuff">] = buff;
}

// --- ArtifactJoker: cards of one drawn rarity act three times; the rarity drawn anew each fight ---

ZVS_FUNCTION_OF(ArtifactJokerBuff, Activate) {
    self.Call(v<"SubCardPlay">);
    self.Call(v<"SubFightEnd">);
}
ZVS_FUNCTION_OF(ArtifactJokerBuff, CardPlay) {
    const Value card = Arg(0);
    if (Value(card[v<"Rarity">]) != Value(self[v<"Creator">][v<"RaritySelect">])) return;
    for (int32_t i = 0; i < event_artifacts_3_cpp::kJokerReplays; ++i) {
        card.Call(v<"PrePlay">);
        card.Call(v<"Play">);
    }
}
// Not ended by the fight's end.
ZVS_FUNCTION_OF(ArtifactJokerBuff, FightEnd) { self[v<"Creator">][v<"RaritySelect">] = Call(fn<"irandom">, event_artifacts_3_cpp::kRarities); }

ZVS_CONSTRUCTOR(ArtifactJoker) {
    Inherit(script<"StructArtifact">);
    self[v<"RaritySelect">] = Call(fn<"irandom">, event_artifacts_3_cpp::kRarities);
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactJokerBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactJokerBuff, CardPlay);
    ARTIFACT_HANDLER(buff, ArtifactJokerBuff, FightEnd);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactJoker, Text) { return Call(script<"GetTextArtifact">, Call(fn<"string">, "Joker{0}", self[v<"RaritySelect">])); }

// --- ArtifactSummonRobot: a tank robot on the owner's side at every fight's start ---

// Sized by the floor; it does not die with the fight's end.
ZVS_FUNCTION_OF(ArtifactSummonRobotBuff, Activate) { self.Call(v<"SubFightStart">); }
ZVS_FUNCTION_OF(ArtifactSummonRobotBuff, FightStart) {
    namespace k = event_artifacts_3_cpp;
    const Value owner = self[v<"Owner">];
    const Value floors = Global()[v<"ThisLevel">][v<"Floor">] + 1;
    const Value numbers = Struct({{v<"hp">, floors * k::kRobotHp}, {v<"attack">, floors * k::kRobotAttack}});
    owner[v<"Spell">][v<"Summon">].Call(v<"Play">, NewFrom(Value(Global()[v<"MobTankRobot">]), numbers), owner[v<"Side">], false);
}

ZVS_CONSTRUCTOR(ArtifactSummonRobot) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactSummonRobotBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactSummonRobotBuff, FightStart);
    self[v<"ArtifactBuff">] = buff;
}

// --- ArtifactTakeDamageGiveMana: ManaGain charge for hits on the owner's side, BlockGain per meteorite ---

ZVS_FUNCTION_OF(ArtifactTakeDamageGiveManaBuff, Activate) {
    self.Call(v<"SubTakeDamage">);
    self.Call(v<"SubSpellMeteorite">);
}
// Dodged and blocked hits count; hits of 0 do not.
ZVS_FUNCTION_OF(ArtifactTakeDamageGiveManaBuff, TakeDamage) {
    const Value owner = self[v<"Owner">];
    if (Value(Arg(1)[v<"Side">]) == Value(owner[v<"Side">]) && Value(Arg(0)) > 0)
        owner[v<"Spell">][v<"Meteorite">].Call(v<"Play">, self[v<"Creator">][v<"ManaGain">]);
}
ZVS_FUNCTION_OF(ArtifactTakeDamageGiveManaBuff, SpellMeteorite) {
    self[v<"Owner">][v<"Spell">][v<"Block">].Call(v<"Play">, self[v<"Creator">][v<"BlockGain">]);
}

// The buff the artifact base made, given its handlers.
ZVS_CONSTRUCTOR(ArtifactTakeDamageGiveMana) {
    Inherit(script<"StructArtifact">);
    self[v<"ManaGain">] = 2;
    self[v<"BlockGain">] = 2;
    Value buff = self[v<"ArtifactBuff">];
    ARTIFACT_HANDLER(buff, ArtifactTakeDamageGiveManaBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactTakeDamageGiveManaBuff, TakeDamage);
    ARTIFACT_HANDLER(buff, ArtifactTakeDamageGiveManaBuff, SpellMeteorite);
}
ZVS_METHOD(ArtifactTakeDamageGiveMana, GetNum) {
    return kit::Numbers(Call(fn<"array_create">, 0), {self[v<"ManaGain">], self[v<"BlockGain">]});
}

// --- ArtifactDefenseForCard: the chosen class's defence for every card played ---

ZVS_FUNCTION_OF(ArtifactDefenseForCardBuff, Activate) { self.Call(v<"SubCardPlay">); }
// By the chosen hero of the meta state, not the buff's owner; floors past the table's last give
// its last amount.
ZVS_FUNCTION_OF(ArtifactDefenseForCardBuff, CardPlay) {
    namespace k = event_artifacts_3_cpp;
    const int64_t hero = Value(Meta[v<"HeroChosen">]).AsInt64();
    const k::Defence defence = hero >= 0 && hero < int64_t(std::size(k::kDefenceOfHero)) ? k::kDefenceOfHero[hero] : k::kNothing;
    const int64_t lastFloor = int64_t(std::size(k::kDefenceOfFloor)) - 1;
    const int64_t floor = std::clamp<int64_t>(Value(Global()[v<"ThisLevel">][v<"Floor">]).AsInt64(), 0, lastFloor);
    const double amount = k::kDefenceOfFloor[floor];
    const Value spells = self[v<"Owner">][v<"Spell">];
    switch (defence) {
        case k::kArmour: spells[v<"ArmorUp">].Call(v<"Play">, amount); break;
        case k::kHeal: spells[v<"Heal">].Call(v<"Play">, amount); break;
        case k::kDodge: spells[v<"Dodge">].Call(v<"Play">, 1); break;
        case k::kBlock: spells[v<"Block">].Call(v<"Play">, 1); break;
        case k::kSquirrel: spells[v<"Summon">].Call(v<"Play">, NewFrom(Value(Global()[v<"MobSquirrel">]))); break;
        case k::kParry: spells[v<"Parry">].Call(v<"Play">, 1); break;
        case k::kNothing: break;
    }
}

ZVS_CONSTRUCTOR(ArtifactDefenseForCard) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactDefenseForCardBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactDefenseForCardBuff, CardPlay);
    self[v<"ArtifactBuff">] = buff;
}

// --- ArtifactGetRandomClassCard: Number cards of any class before every fight ---

ZVS_FUNCTION_OF(ArtifactGetRandomClassCardBuff, Activate) { self.Call(v<"SubPreFightStart">); }
ZVS_FUNCTION_OF(ArtifactGetRandomClassCardBuff, PreFightStart) {
    const Value draw = self[v<"Owner">][v<"Spell">][v<"Draw">];
    const int64_t count = Value(self[v<"Creator">][v<"Number">]).AsInt64();
    for (int64_t i = 0; i < count; ++i) draw.Call(v<"Play">, Meta[v<"Cards">][v<"All">]);
}

ZVS_CONSTRUCTOR(ArtifactGetRandomClassCard) {
    Inherit(script<"StructArtifact">);
    self[v<"Number">] = 3;
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactGetRandomClassCardBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactGetRandomClassCardBuff, PreFightStart);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactGetRandomClassCard, GetNum) { return self[v<"Number">]; }

// --- ArtifactKillConfusion: the owner's kill confuses each of the victim's allies ---

// While its target stands on the other side, the confused one turns on its own side.
ZVS_FUNCTION_OF(ArtifactConfusionBuff, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubTime">, event_artifacts_3_cpp::kConfusionTime);
    self.Call(v<"SubDraw">);
    self[v<"Effect">] = New(script<"StructEffect">, self[v<"Owner">], Call(fn<"asset_get_index">, "sKillConfusion"));
    self[v<"Effect">].Call(v<"SetLoopEffect">);
}
// With no target there is nothing to turn away from.
ZVS_FUNCTION_OF(ArtifactConfusionBuff, Update) {
    Value owner = self[v<"Owner">];
    const Value target = owner[v<"Target">];
    if (Call(script<"check_noone">, target).AsBool()) return;
    if (Value(target[v<"Side">]) == Value(owner[v<"Side">])) return;
    owner[v<"attackTime">] = 0;
    owner[v<"Target">] = owner.Call(v<"GetBuddies">).Call(v<"FindRandom">);
}
ZVS_FUNCTION_OF(ArtifactConfusionBuff, PostClear) {
    self[v<"Owner">].Call(v<"ChooseTarget">);
    self[v<"Effect">].Call(v<"LoopEnd">);
}
ZVS_FUNCTION_OF(ArtifactConfusionBuff, GetDrawVar) {
    return kit::Numbers(Call(fn<"array_create">, 0), {self[v<"Sprite">], event_artifacts_3_cpp::kConfusionIcon, Value(noone)});
}

ZVS_FUNCTION_OF(ArtifactKillConfusionBuff, Activate) { self.Call(v<"SubDeadInBattle">); }
// Every kill adds its own confusion, however many a fighter holds.
ZVS_FUNCTION_OF(ArtifactKillConfusionBuff, DeadInBattle) {
    const Value dead = Arg(0);
    if (Value(dead[v<"killedBy">]) != Value(self[v<"Owner">])) return;
    const Value allies = dead.Call(v<"GetBuddies">).Call(v<"GetArray">);
    for (Value fighter : allies.Elements()) {
        Value confusion = New(script<"Buff">);
        confusion[v<"Name">] = "Confusion";
        ARTIFACT_HANDLER(confusion, ArtifactConfusionBuff, Activate);
        ARTIFACT_HANDLER(confusion, ArtifactConfusionBuff, Update);
        ARTIFACT_HANDLER(confusion, ArtifactConfusionBuff, PostClear);
        ARTIFACT_HANDLER(confusion, ArtifactConfusionBuff, GetDrawVar);
        confusion.Call(v<"Init">, self, fighter);
    }
}

ZVS_CONSTRUCTOR(ArtifactKillConfusion) {
    Inherit(script<"StructArtifact">);
    self[v<"Time">] = 3;
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactKillConfusionBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactKillConfusionBuff, DeadInBattle);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactKillConfusion, TextStats) { return Call(script<"GetTextKeyWord">, "Confuse"); }
ZVS_METHOD(ArtifactKillConfusion, GetNum) { return self[v<"Time">]; }

// --- ArtifactC4: the plus mode's marker, a buff named "C4" that the fight looks for ---

ZVS_CONSTRUCTOR(ArtifactC4) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    buff[v<"Name">] = "C4";
    self[v<"ArtifactBuff">] = buff;
}

}  // namespace artifact
