// Rot: delayed damage gathered in one "Rot" buff on the target, struck once for the whole amount
// when its two seconds (longer with the caster's "RotIncreaseDamage") run out, with the caster
// as the attacker. A fight that ends first takes the rot away unstruck.
#include "game/spell/spell_kit.h"
#include "runner/script/game_api/game_api.h"

namespace spell {

using namespace zvs;

namespace rot_spell {
// Rot shares maim's pictures and keyword.
constexpr int64_t kRotFace = 23;
constexpr int32_t kRotIcon = 24;
constexpr int32_t kRotSprite = 312;
constexpr int32_t kStrikeSprite = 1129;
constexpr int32_t kRotSound = 23;
constexpr int32_t kDelay = 2;
}  // namespace rot_spell

ZVS_FUNCTION_OF(RotBuff, Activate) {
    const Value bonus = self[v<"Creator">][v<"Buffs">].Call(v<"FindByName">, "RotIncreaseDamage");
    self[v<"ArtifactBuff">] = bonus;
    if (bonus != noone) {
        self.Call(v<"SubUpdate">);
        self[v<"Time">] += bonus[v<"TimeIncrease">];
    }
    self.Call(v<"SubTime">, self[v<"Time">]);
    self.Call(v<"SubDraw">);
}

// Only with the bonus buff, read from the one kept at the start.
ZVS_FUNCTION_OF(RotBuff, Update) {
    self[v<"Owner">][v<"Stat">][v<"Vulnerability">][v<"Percent">] += self[v<"ArtifactBuff">][v<"DamageIncrease">];
}

ZVS_FUNCTION_OF(RotBuff, TimeEnd) { self.Call(v<"Proc">); }

ZVS_FUNCTION_OF(RotBuff, Proc) {
    const Value owner = self[v<"Owner">];
    const Value creator = self[v<"Creator">];
    owner.Call(v<"GetDamage">, self[v<"Rot">], creator);
    creator[v<"Buffs">].Call(v<"TriggerRotProc">, self);
    New(script<"StructEffect">, owner, rot_spell::kStrikeSprite, rot_spell::kRotSound);
    self.Call(v<"End">);
}

ZVS_FUNCTION_OF(RotBuff, GetDrawVar) { return kit::Icon(Call(fn<"array_create">, 0), rot_spell::kRotIcon, self[v<"Rot">]); }

ZVS_CONSTRUCTOR(SpellRot) { self[v<"Fighter">] = Arg(0); }

// Play(target, amount): scaled by the rot stat; a later play adds to the waiting rot and leaves
// its timer alone.
ZVS_METHOD(SpellRot, Play) {
    const Value fighter = self[v<"Fighter">];
    const Value target = Arg(0);
    const Value amount = fighter[v<"Stat">][v<"Rotten">].Call(v<"ColculateAdd">, Arg(1));
    Value buff = target[v<"Buffs">].Call(v<"FindByName">, "Rot");
    if (buff != noone) {
        buff[v<"Rot">] += amount;
    } else {
        buff = New(script<"Buff">);
        buff[v<"Type">] = kit::Int64(kit::kDebuff);
        buff[v<"Name">] = "Rot";
        buff[v<"Time">] = rot_spell::kDelay;
        buff[v<"Rot">] = amount;
        buff[v<"Activate">] = Method(m::RotBuff::Activate, buff.Object());
        buff[v<"Update">] = Method(m::RotBuff::Update, buff.Object());
        buff[v<"TimeEnd">] = Method(m::RotBuff::TimeEnd, buff.Object());
        buff[v<"Proc">] = Method(m::RotBuff::Proc, buff.Object());
        buff[v<"GetDrawVar">] = Method(m::RotBuff::GetDrawVar, buff.Object());
        buff.Call(v<"Init">, fighter, target);
    }
    New(script<"StructEffect">, target, rot_spell::kRotSprite, rot_spell::kRotSound);
    fighter[v<"Buffs">].Call(v<"TriggerSpellRot">, buff);
}

ZVS_METHOD(SpellRot, GetDrawVar) {
    const Value amount = self[v<"Fighter">][v<"Stat">][v<"Rotten">].Call(v<"ColculateAdd">, Arg(0));
    return kit::Face(Call(fn<"array_create">, 0), rot_spell::kRotFace, amount);
}

ZVS_METHOD(SpellRot, Text) { return Call(script<"GetTextKeyWord">, "Maim", 2); }

}  // namespace spell
