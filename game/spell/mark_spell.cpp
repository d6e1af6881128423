// Marks: one "Mark" buff on the marked fighter counts them; each raises the damage it takes by a
// quarter (more when the caster of the first mark carries a "MarkBuff"). Marks last the fight.
#include "game/spell/spell_kit.h"
#include "runner/script/game_api/game_api.h"

namespace spell {

using namespace zvs;

namespace mark_spell {
constexpr int64_t kMarkFace = 12;
constexpr int32_t kMarkIcon = 9;
constexpr int32_t kMarkSprite = 442;
constexpr int32_t kMarkSound = 23;
constexpr double kPerMark = 0.25;
}  // namespace mark_spell

// The vulnerability per mark is fixed here: a "MarkBuff" gained later does not reach this buff.
ZVS_FUNCTION_OF(MarkBuff, Activate) {
    self[v<"Name">] = "Mark";
    self[v<"Number">] = 0;
    self[v<"Vulnerability">] = mark_spell::kPerMark;
    const Value bonus = self[v<"Creator">][v<"Buffs">].Call(v<"FindByName">, "MarkBuff");
    if (bonus != noone) self[v<"Vulnerability">] += bonus[v<"ExtraBuff">];
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubFightEnd">);
    self.Call(v<"SubDraw">);
}

ZVS_FUNCTION_OF(MarkBuff, Update) {
    self[v<"Owner">][v<"Stat">][v<"Vulnerability">][v<"Percent">] += self[v<"Number">] * self[v<"Vulnerability">];
    if (self[v<"Number">] <= 0) self.Call(v<"End">);
}

ZVS_FUNCTION_OF(MarkBuff, GetDrawVar) { return kit::Icon(Call(fn<"array_create">, 0), mark_spell::kMarkIcon, self[v<"Number">]); }

ZVS_CONSTRUCTOR(SpellMark) { self[v<"Fighter">] = Arg(0); }

// Play(target, number = 1): the target's buffs hear of the mark buff before the marks are added.
ZVS_METHOD(SpellMark, Play) {
    const Value fighter = self[v<"Fighter">];
    const Value target = Arg(0);
    const Value buffs = target[v<"Buffs">];
    Value buff = buffs.Call(v<"FindByName">, "Mark");
    if (buff != noone) {
        buffs.Call(v<"TriggerGetBuff">, buff);
    } else {
        buff = New(script<"Buff">);
        buff[v<"Type">] = kit::Int64(kit::kDebuff);
        buff[v<"Activate">] = Method(m::MarkBuff::Activate, buff.Object());
        buff[v<"GetDrawVar">] = Method(m::MarkBuff::GetDrawVar, buff.Object());
        buff[v<"Update">] = Method(m::MarkBuff::Update, buff.Object());
        buff.Call(v<"Init">, fighter, target);
    }
    New(script<"StructEffect">, target, mark_spell::kMarkSprite, mark_spell::kMarkSound);
    buff[v<"Number">] += kit::Or(Arg(1), 1);
    fighter[v<"Buffs">].Call(v<"TriggerMark">, target, buff);
}

// Check(): an enemy of the caster carries marks.
ZVS_METHOD(SpellMark, Check) {
    const Value enemies = self[v<"Fighter">].Call(v<"GetEnemies">);
    for (int32_t i = 0; i < enemies.Call(v<"Length">); ++i)
        if (enemies.Call(v<"Find">, i)[v<"Buffs">].Call(v<"FindByName">, "Mark") != noone) return Value(true);
    return Value(false);
}

// Count(): the marks on the caster's enemies, all together.
ZVS_METHOD(SpellMark, Count) {
    const Value enemies = self[v<"Fighter">].Call(v<"GetEnemies">);
    Value sum = 0;
    for (int32_t i = 0; i < enemies.Call(v<"Length">); ++i) {
        const Value buff = enemies.Call(v<"Find">, i)[v<"Buffs">].Call(v<"FindByName">, "Mark");
        if (buff != noone) sum += buff[v<"Number">];
    }
    return sum;
}

ZVS_METHOD(SpellMark, GetDrawVar) { return kit::FaceOne(Call(fn<"array_create">, 0), mark_spell::kMarkFace, Arg(0)); }

// The base quarter, whatever a "MarkBuff" adds.
ZVS_METHOD(SpellMark, Text) { return Call(script<"GetTextKeyWord">, "Mark", Call(script<"get_percent">, mark_spell::kPerMark)); }

}  // namespace spell
