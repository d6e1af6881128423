// Parry: stacks on one "Parry" buff. While stacks remain, every enemy hit is cut to at most 2
// before dodge, block and armour; an enemy hit that gets through to armour and hit points uses a
// stack and the owner strikes back at the attacker with its attack spell.
#include "game/spell/spell_kit.h"
#include "runner/script/game_api/game_api.h"

namespace spell {

using namespace zvs;

namespace parry_spell {
constexpr int64_t kParryFace = 31;
// The most an enemy hit does to a parrying fighter (the keyword text names the same figure).
constexpr int32_t kCap = 2;
constexpr int32_t kParrySprite = 474;
constexpr int32_t kParrySound = 126;
constexpr int32_t kCounterSprite = 974;

// A hit of an enemy fighter while stacks remain; hits without an attacker never are.
bool Parried(Obj buff) {
    const Value owner = buff[v<"Owner">];
    const Value attacker = owner[v<"attacker">];
    if (attacker == noone) return false;
    return attacker[v<"Side">] != owner[v<"Side">] && buff[v<"Stack">] > 0;
}
}  // namespace parry_spell

ZVS_FUNCTION_OF(ParryBuff, Activate) {
    self.Call(v<"SubPreGetDamage">);
    self.Call(v<"SubGetDamage">);
    self.Call(v<"SubFightEnd">);
}

// In its turn among the pre-damage handlers: a later one may raise the hit again.
ZVS_FUNCTION_OF(ParryBuff, PreGetDamage) {
    if (!parry_spell::Parried(self)) return;
    const Value owner = self[v<"Owner">];
    owner[v<"getDamage">] = Call(fn<"min">, parry_spell::kCap, owner[v<"getDamage">]);
}

// Reached only by hits neither dodged nor blocked.
ZVS_FUNCTION_OF(ParryBuff, GetDamage) {
    if (parry_spell::Parried(self)) {
        self[v<"Stack">] -= 1;
        const Value owner = self[v<"Owner">];
        owner[v<"Spell">][v<"Attack">].Call(v<"Play">, owner[v<"attacker">]);
        owner[v<"Buffs">].Call(v<"TriggerParry">);
        New(script<"StructEffect">, owner, parry_spell::kCounterSprite);
    }
    if (self[v<"Stack">] <= 0) self.Call(v<"End">);
}

ZVS_CONSTRUCTOR(SpellParry) { self[v<"Fighter">] = Arg(0); }

// Play(amount = 1): stacks scaled by the parry stat; the caster's one "Parry" buff.
ZVS_METHOD(SpellParry, Play) {
    const Value fighter = self[v<"Fighter">];
    const Value amount = fighter[v<"Stat">][v<"Parry">].Call(v<"ColculateAdd">, kit::Or(Arg(0), 1));
    Value buff = fighter[v<"Buffs">].Call(v<"FindByName">, "Parry");
    if (buff == noone) {
        buff = New(script<"Buff">);
        buff[v<"Name">] = "Parry";
        buff[v<"Stack">] = 0;
        buff[v<"Activate">] = Method(m::ParryBuff::Activate, buff.Object());
        buff[v<"PreGetDamage">] = Method(m::ParryBuff::PreGetDamage, buff.Object());
        buff[v<"GetDamage">] = Method(m::ParryBuff::GetDamage, buff.Object());
        buff.Call(v<"Init">, fighter);
    }
    buff[v<"Stack">] += amount;
    New(script<"StructEffect">, fighter, parry_spell::kParrySprite, parry_spell::kParrySound);
    fighter[v<"Buffs">].Call(v<"TriggerSpellParry">, buff, amount);
    return buff;
}

ZVS_METHOD(SpellParry, GetDrawVar) {
    const Value amount = self[v<"Fighter">][v<"Stat">][v<"Parry">].Call(v<"ColculateAdd">, Arg(0));
    return kit::FaceOne(Call(fn<"array_create">, 0), parry_spell::kParryFace, amount);
}

ZVS_METHOD(SpellParry, Text) { return Call(script<"GetTextKeyWord">, "Parry", parry_spell::kCap); }

}  // namespace spell
