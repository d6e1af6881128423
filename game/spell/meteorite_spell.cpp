// Meteorite: casts charge a counter (one "Meteorite" buff that no fight end takes away); each
// time it reaches the caster's target count a meteor falls on the middle enemy and, once its
// picture passes its fifth frame, explodes for the attack times the meteor multiplier, on every
// enemy or (without splash) on the caster's target.
#include <algorithm>
#include <cmath>

#include "game/objects.h"
#include "game/spell/spell_kit.h"
#include "runner/script/game_api/game_api.h"

namespace spell {

using namespace zvs;
using namespace objects;

namespace meteorite_spell {
constexpr int64_t kMeteorFace = 29;
constexpr int32_t kCounterIcon = 32;
constexpr int32_t kMeteorSprite = 245;
constexpr int32_t kExplosionSound = 205;
// The frame of the falling picture after which the meteor explodes.
constexpr int32_t kImpactFrame = 4;
// What a cast shows, by the casts charged after it (19 pictures, 20 sounds).
constexpr int32_t kCastSprites[] = {323, 50, 83, 513, 603, 1193, 790, 852, 1235, 387,
                                    1004, 477, 431, 1125, 1229, 58, 397, 1171, 88};
constexpr int32_t kCastSounds[] = {235, 72, 237, 40, 101, 149, 21, 196, 208, 100,
                                   144, 140, 1, 250, 206, 188, 244, 35, 194, 95};

// The table's row for the casts charged: clamped to the table, a fraction of a cast dropped.
template <size_t N>
int32_t Row(const int32_t (&table)[N], double stack) {
    const double position = std::trunc(std::clamp(stack - 1, 0.0, double(N - 1)));
    return table[static_cast<size_t>(position)];
}
}  // namespace meteorite_spell

ZVS_FUNCTION_OF(MeteorBuff, Activate) {
    const Value owner = self[v<"Owner">];
    const Value effect = New(script<"StructEffect">, owner, meteorite_spell::kMeteorSprite);
    effect.Call(v<"SetPose">, self[v<"meteorX">], self[v<"meteorY">]);
    self[v<"Effect">] = effect;
    const Value stat = owner[v<"Stat">];
    self[v<"Damage">] = stat[v<"Attack">].Call(v<"Get">) * stat[v<"MeteorBoy">].Call(v<"GetCrit">);
    self.Call(v<"SubUpdate">);
}

ZVS_FUNCTION_OF(MeteorBuff, Update) {
    if (self[v<"Effect">][v<"ImageIndex">] > meteorite_spell::kImpactFrame) {
        self.Call(v<"Boom">);
        self.Call(v<"End">);
    }
}

// Hits without an attacker: parry never answers a meteor.
ZVS_FUNCTION_OF(MeteorBuff, Boom) {
    const Value owner = self[v<"Owner">];
    if (owner[v<"Stat">][v<"MeteorBoy">][v<"Splash">].AsBool()) {
        const Value enemies = owner.Call(v<"GetEnemies">).Call(v<"GetArray">);
        for (Value enemy : enemies.Elements()) enemy.Call(v<"GetDamage">, self[v<"Damage">]);
    } else {
        owner[v<"Target">].Call(v<"GetDamage">, self[v<"Damage">]);
    }
    oSound.Call(v<"Play">, meteorite_spell::kExplosionSound);
}

// Add(casts): the meteors the new casts complete fall; the remainder (fraction kept) stays. A
// target count below 1 calls down nothing and keeps every cast.
ZVS_FUNCTION_OF(MeteorCounter, Add) {
    self[v<"Stack">] += Arg(0);
    const Value target = self[v<"Owner">][v<"Stat">][v<"MeteorBoy">].Call(v<"GetTargetCast">);
    const double whole = std::trunc(target.AsReal());
    if (whole < 1) return;
    const double meteors = std::floor(std::trunc(self[v<"Stack">].AsReal()) / whole);
    for (double i = 0; i < meteors; ++i) self.Call(v<"Proc">);
    self[v<"Stack">] = std::fmod(self[v<"Stack">].AsReal(), target.AsReal());
}

// One meteor, on the enemy in the middle of the list; lost when there is none.
ZVS_FUNCTION_OF(MeteorCounter, Proc) {
    const Value owner = self[v<"Owner">];
    const Value enemies = owner.Call(v<"GetEnemies">);
    const int32_t count = enemies.Call(v<"Length">).AsInt32();
    if (count == 0) return;
    const Value target = enemies.Call(v<"Find">, count / 2);
    const Value meteor = New(script<"Buff">);
    meteor[v<"meteorX">] = target[v<"Draw">][v<"FighterX">];
    meteor[v<"meteorY">] = target[v<"Draw">][v<"Y">];
    meteor[v<"Activate">] = Method(m::MeteorBuff::Activate, meteor.Object());
    meteor[v<"Update">] = Method(m::MeteorBuff::Update, meteor.Object());
    meteor[v<"Boom">] = Method(m::MeteorBuff::Boom, meteor.Object());
    meteor.Call(v<"Init">, self, owner);
    owner[v<"Buffs">].Call(v<"TriggerSpellMeteorite">, meteor);
}

ZVS_FUNCTION_OF(MeteorCounter, Activate) { self.Call(v<"SubDraw">); }

ZVS_FUNCTION_OF(MeteorCounter, GetDrawVar) {
    return kit::Icon(Call(fn<"array_create">, 0), meteorite_spell::kCounterIcon, self[v<"Stack">]);
}

ZVS_CONSTRUCTOR(SpellMeteorite) { self[v<"Fighter">] = Arg(0); }

// Play(casts = 1): casts scaled by the meteor stat; the counter.
ZVS_METHOD(SpellMeteorite, Play) {
    const Value fighter = self[v<"Fighter">];
    Value counter = fighter[v<"Buffs">].Call(v<"FindByName">, "Meteorite");
    const Value casts = fighter[v<"Stat">][v<"MeteorBoy">].Call(v<"ColculateAdd">, kit::Or(Arg(0), 1));
    if (counter == noone) {
        counter = New(script<"Buff">);
        counter[v<"Type">] = kit::Int64(kit::kBenefit);
        counter[v<"Name">] = "Meteorite";
        counter[v<"Stack">] = 0;
        counter[v<"Activate">] = Method(m::MeteorCounter::Activate, counter.Object());
        counter[v<"Add">] = Method(m::MeteorCounter::Add, counter.Object());
        counter[v<"Proc">] = Method(m::MeteorCounter::Proc, counter.Object());
        counter[v<"GetDrawVar">] = Method(m::MeteorCounter::GetDrawVar, counter.Object());
        counter.Call(v<"Init">, fighter);
    }
    counter.Call(v<"Add">, casts);
    fighter[v<"Buffs">].Call(v<"TriggerSpellCast">, casts);
    const double stack = counter[v<"Stack">].AsReal();
    New(script<"StructEffect">, fighter, meteorite_spell::Row(meteorite_spell::kCastSprites, stack),
        meteorite_spell::Row(meteorite_spell::kCastSounds, stack));
    return counter;
}

ZVS_METHOD(SpellMeteorite, Count) {
    const Value counter = self[v<"Fighter">][v<"Buffs">].Call(v<"FindByName">, "Meteorite");
    return counter == noone ? Value(0) : Value(counter[v<"Stack">]);
}

// The casts as given, unscaled; a single cast shows the icon alone.
ZVS_METHOD(SpellMeteorite, GetDrawVar) {
    return kit::FaceOne(Call(fn<"array_create">, 0), meteorite_spell::kMeteorFace, kit::Or(Arg(0), 1));
}

ZVS_METHOD(SpellMeteorite, Text) {
    const Value meteor = self[v<"Fighter">][v<"Stat">][v<"MeteorBoy">];
    return Call(script<"GetTextKeyWord">, "Meteor", meteor.Call(v<"GetTargetCast">), meteor.Call(v<"GetCrit">));
}

}  // namespace spell
