// FighterSpells: a fighter's spell book, its Spell member. Each spell is a struct of its own,
// made anew for every book, holding the caster as Fighter; its methods are bound to it. The
// attack spell hands every blow to the caster's own attack routine; the other spells live in a
// file per family.
#include "game/spell/spell_kit.h"
#include "runner/script/game_api/game_api.h"

namespace spell {

using namespace zvs;

namespace fighter_spells {
// The frame of the card stat icons that stands for an attack.
constexpr int64_t kAttackIcon = 2;
}  // namespace fighter_spells

// Made inside the fighter's constructor, the caller (other) here. In book order; the slow alone
// has no caster.
ZVS_CONSTRUCTOR(FighterSpells) {
    self[v<"Fighter">] = other;
    self[v<"Attack">] = New(script<"SpellAttack">, other);
    self[v<"ArmorUp">] = New(script<"SpellArmorUp">, other);
    self[v<"Dodge">] = New(script<"SpellDodge">, other);
    self[v<"Heal">] = New(script<"SpellHeal">, other);
    self[v<"Block">] = New(script<"SpellBlock">, other);
    self[v<"Rebirth">] = New(script<"SpellRebirth">, other);
    self[v<"AttackAdd">] = New(script<"SpellAttackAdd">, other);
    self[v<"AttackSpeedUp">] = New(script<"SpellAttackSpeedUp">, other);
    self[v<"Bullet">] = New(script<"SpellBullet">, other);
    self[v<"Crit">] = New(script<"SpellCrit">, other);
    self[v<"Berserk">] = New(script<"SpellBerserk">, other);
    self[v<"Combo">] = New(script<"SpellCombo">, other);
    self[v<"Parry">] = New(script<"SpellParry">, other);
    self[v<"Meteorite">] = New(script<"SpellMeteorite">, other);
    self[v<"Stance">] = New(script<"SpellStance">, other);
    self[v<"AttackSpeedDown">] = New(script<"SpellAttackSpeedDown">);
    self[v<"Mark">] = New(script<"SpellMark">, other);
    self[v<"Bash">] = New(script<"SpellBash">, other);
    self[v<"Rot">] = New(script<"SpellRot">, other);
    self[v<"Maim">] = New(script<"SpellMaim">, other);
    self[v<"Poison">] = New(script<"SpellPoison">, other);
    self[v<"Radiation">] = New(script<"SpellRadiation">, other);
    self[v<"Accurate">] = New(script<"SpellAccurate">, other);
    self[v<"Death">] = New(script<"SpellDeath">, other);
    self[v<"SelfHurt">] = New(script<"SpellSelfHurt">, other);
    self[v<"Draw">] = New(script<"SpellDraw">, other);
    self[v<"Exhaust">] = New(script<"SpellExhaust">, other);
    self[v<"Unexhaust">] = New(script<"SpellUnexhaust">, other);
    self[v<"Summon">] = New(script<"SpellSummon">, other);
    self[v<"PetSpell">] = New(script<"SpellPetSpell">, other);
    self[v<"LvlUp">] = New(script<"SpellLvlUp">, other);
    self[v<"LvlDown">] = New(script<"SpellLvlDown">, other);
    self[v<"Earn">] = New(script<"SpellEarn">, other);
}

// The attack spell: SpellAttack(caster).
ZVS_CONSTRUCTOR(SpellAttack) { self[v<"Fighter">] = Arg(0); }

// Play(target = caster's Target, count = 1, random = true): count whole attacks through the
// caster's Attack, each seeing what the earlier ones changed.
ZVS_METHOD(SpellAttack, Play) {
    const Value fighter = self[v<"Fighter">];
    const Value target = Arg(0).IsUndefined() ? fighter[v<"Target">] : Value(Arg(0));
    const Value count = Arg(1).IsUndefined() ? Value(1) : Arg(1);
    const Value random = Arg(2).IsUndefined() ? Value(true) : Arg(2);
    const int64_t blows = static_cast<int64_t>(count.AsReal());
    for (int64_t i = 0; i < blows; ++i) fighter.Call(v<"Attack">, target, random);
}

// GetDrawVar(target, count = 1): [the attack icon, one blow's figure × count]; the target is not
// used (the figure is against the caster's current target).
ZVS_METHOD(SpellAttack, GetDrawVar) {
    const Value count = Arg(1).IsUndefined() ? Value(1) : Arg(1);
    return kit::Face(Call(fn<"array_create">, 0), fighter_spells::kAttackIcon,
                     self[v<"Fighter">][v<"Stat">][v<"Attack">].Call(v<"GetCalculated">) * count);
}

}  // namespace spell
