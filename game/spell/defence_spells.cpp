// The defences the damage road consults on every hit, in its order: dodge (a "Dodge" buff that
// holds one point of the dodge stat for a time), block (the block stat, with one "Block" buff that
// takes what is left away at the fight's end) and armour (the armour stat alone, no buff).
#include "game/spell/spell_kit.h"
#include "runner/script/game_api/game_api.h"

namespace spell {

using namespace zvs;

namespace defence_spells {
// Frames of the card stat icons.
constexpr int64_t kArmorFace = 7;
constexpr int64_t kDodgeFace = 16;
constexpr int64_t kBlockFace = 28;
// Frames of the buff icons.
constexpr int32_t kDodgeIcon = 17;
constexpr int32_t kBlockIcon = 27;
constexpr int32_t kArmorSprite = 874;
constexpr int32_t kArmorSound = 29;
constexpr int32_t kDodgeSprite = 576;
constexpr int32_t kBlockSprite = 1293;
// The floating armour number: light cyan with a dark outline.
constexpr int32_t kArmorColour = 16776579;
constexpr int32_t kArmorOutline = 3943216;
}  // namespace defence_spells

ZVS_CONSTRUCTOR(SpellArmorUp) { self[v<"Fighter">] = Arg(0); }

// Play(amount): armour scaled by the armour stat; nothing at all when that comes to 0 or less.
ZVS_METHOD(SpellArmorUp, Play) {
    const Value fighter = self[v<"Fighter">];
    const Value armor = fighter[v<"Stat">][v<"Armor">];
    const Value amount = armor.Call(v<"ColculateAdd">, Arg(0));
    if (amount <= 0) return;
    armor.Call(v<"Change">, amount);
    New(script<"StructEffect">, fighter, defence_spells::kArmorSprite, defence_spells::kArmorSound).Call(v<"SetTargetXscale">);
    const Value draw = fighter[v<"Draw">];
    New(script<"StructDrawDamage">, draw[v<"FighterX">], draw[v<"Y">] - 32, amount, defence_spells::kArmorColour,
        defence_spells::kArmorOutline);
    fighter[v<"Buffs">].Call(v<"TriggerArmorUp">, amount);
}

ZVS_METHOD(SpellArmorUp, GetDrawVar) {
    const Value amount = self[v<"Fighter">][v<"Stat">][v<"Armor">].Call(v<"ColculateAdd">, Arg(0));
    return kit::Face(Call(fn<"array_create">, 0), defence_spells::kArmorFace, amount);
}

// --- dodge ---

ZVS_FUNCTION_OF(DodgeBuff, Activate) {
    self[v<"Name">] = "Dodge";
    self.Call(v<"SubTime">, self[v<"Time">]);
    const Value owner = self[v<"Owner">];
    const Value effect = New(script<"StructEffect">, owner, defence_spells::kDodgeSprite);
    effect.Call(v<"SetLoopEffect">);
    self[v<"Effect">] = effect;
    owner[v<"Stat">][v<"Dodge">].Call(v<"Add">, 1);
}

// The point of dodge the buff gave goes with it.
ZVS_FUNCTION_OF(DodgeBuff, PostClear) {
    self[v<"Effect">].Call(v<"LoopEnd">);
    self[v<"Owner">][v<"Stat">][v<"Dodge">].Call(v<"Reduce">, 1);
}

ZVS_FUNCTION_OF(DodgeBuff, GetDrawVar) {
    return kit::Icon(Call(fn<"array_create">, 0), defence_spells::kDodgeIcon, Call(fn<"ceil">, self[v<"Time">]));
}

ZVS_CONSTRUCTOR(SpellDodge) { self[v<"Fighter">] = Arg(0); }

// Play(time): seconds of dodge, scaled by the dodge stat; a second cast lengthens the buff
// already there (and what it may have shown as its longest time).
ZVS_METHOD(SpellDodge, Play) {
    const Value fighter = self[v<"Fighter">];
    const Value time = fighter[v<"Stat">][v<"Dodge">].Call(v<"ColculateAdd">, Arg(0));
    Value buff = fighter[v<"Buffs">].Call(v<"FindByName">, "Dodge");
    if (buff != noone) {
        buff[v<"Time">] += time;
        buff[v<"SetTime">] = Call(fn<"max">, buff[v<"SetTime">], buff[v<"Time">]);
        return;
    }
    buff = New(script<"Buff">);
    buff[v<"Time">] = time;
    buff[v<"Activate">] = Method(m::DodgeBuff::Activate, buff.Object());
    buff[v<"PostClear">] = Method(m::DodgeBuff::PostClear, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::DodgeBuff::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, fighter);
}

ZVS_METHOD(SpellDodge, GetDrawVar) {
    const Value time = self[v<"Fighter">][v<"Stat">][v<"Dodge">].Call(v<"ColculateAdd">, Arg(0));
    return kit::Face(Call(fn<"array_create">, 0), defence_spells::kDodgeFace, time);
}

ZVS_METHOD(SpellDodge, Text) { return Call(script<"GetTextKeyWord">, "Dodge"); }

// --- block ---

ZVS_FUNCTION_OF(BlockBuff, Activate) {
    self.Call(v<"SubFightEnd">);
    self.Call(v<"SubUpdate">);
}

// The buff goes once the block is used up.
ZVS_FUNCTION_OF(BlockBuff, Update) {
    if (self[v<"Owner">][v<"Stat">][v<"Block">].Call(v<"Get">) <= 0) self.Call(v<"End">);
}

// Block never carries over into the next fight.
ZVS_FUNCTION_OF(BlockBuff, FightEnd) {
    self[v<"Owner">][v<"Stat">][v<"Block">].Call(v<"Set">, 0);
    self.Call(v<"End">);
}

ZVS_FUNCTION_OF(BlockBuff, GetDrawVar) {
    return kit::Icon(Call(fn<"array_create">, 0), defence_spells::kBlockIcon,
                     self[v<"Owner">][v<"Stat">][v<"Block">].Call(v<"Get">));
}

ZVS_CONSTRUCTOR(SpellBlock) { self[v<"Fighter">] = Arg(0); }

// Play(amount = 1): block scaled by the block stat. The "Block" buff is made even when nothing
// was added, and the cast is told on every call.
ZVS_METHOD(SpellBlock, Play) {
    const Value fighter = self[v<"Fighter">];
    const Value block = fighter[v<"Stat">][v<"Block">];
    const Value amount = block.Call(v<"ColculateAdd">, kit::Or(Arg(0), 1));
    Value buff = fighter[v<"Buffs">].Call(v<"FindByName">, "Block");
    if (amount > 0) {
        block.Call(v<"Change">, amount);
        New(script<"StructEffect">, fighter, defence_spells::kBlockSprite, defence_spells::kArmorSound)
            .Call(v<"SetTargetXscale">);
    }
    if (buff == noone) {
        buff = New(script<"Buff">);
        buff[v<"Name">] = "Block";
        buff[v<"Activate">] = Method(m::BlockBuff::Activate, buff.Object());
        buff[v<"Update">] = Method(m::BlockBuff::Update, buff.Object());
        buff[v<"FightEnd">] = Method(m::BlockBuff::FightEnd, buff.Object());
        buff[v<"GetDrawVar">] = Method(m::BlockBuff::GetDrawVar, buff.Object());
        buff.Call(v<"Init">, fighter);
    }
    fighter[v<"Buffs">].Call(v<"TriggerSpellBlock">, buff);
}

ZVS_METHOD(SpellBlock, GetDrawVar) {
    const Value amount = self[v<"Fighter">][v<"Stat">][v<"Block">].Call(v<"ColculateAdd">, kit::Or(Arg(0), 1));
    return kit::Face(Call(fn<"array_create">, 0), defence_spells::kBlockFace, amount);
}

ZVS_METHOD(SpellBlock, Text) { return Call(script<"GetTextKeyWord">, "Block"); }

}  // namespace spell
