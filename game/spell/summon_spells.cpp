// The spells that bring other fighters into play: Summon puts a newcomer the caller made onto a
// side, its numbers scaled by the caster's summon power, and by default lets it die when the fight
// ends; PetSpell makes random pets of the fight use their own pet card, outside the hand.
#include <cmath>

#include "game/objects.h"
#include "game/spell/spell_kit.h"
#include "runner/script/game_api/game_api.h"

namespace spell {

using namespace zvs;
using namespace objects;

namespace summon_spells {
constexpr int64_t kSummonIcon = 30;
constexpr int64_t kAttackIcon = 2;
constexpr int64_t kHpIcon = 18;
constexpr int64_t kPetIcon = 20;
constexpr int32_t kSummonSprite = 378;
constexpr int32_t kSummonSound = 81;
// A side of more fighters than this takes no more summons.
constexpr int32_t kMostOnASide = 100;

Value SummonBoy(Obj spell) { return spell[v<"Fighter">][v<"Stat">][v<"SummonBoy">]; }

bool SideIsFull(const Value& side) {
    const bool good = side == Value(text<"Good">);
    if (!good && !(side == Value(text<"Evil">))) return false;
    const Value list = good ? Value(Fight[v<"Buddies">]) : Value(Fight[v<"Enemies">]);
    return list.Call(v<"Length">) > kMostOnASide;
}
}  // namespace summon_spells

// The temporary summon's buff: at the fight's end its death-rattles are cleared first, so none
// of them fires for this death. Its work done, the buff ends as a fight-end buff does: kept on the
// controller's fight-end list, it would hold the dead summon (and all it made) for the rest of the
// run, and be told again at every later fight's end.
ZVS_FUNCTION_OF(SummonBuff, ClearOne) { Value(Arg(0)).Call(v<"Clear">); }
ZVS_FUNCTION_OF(SummonBuff, Activate) { self.Call(v<"SubFightEnd">); }
ZVS_FUNCTION_OF(SummonBuff, FightEnd) {
    const Value owner = self[v<"Owner">];
    owner[v<"Buffs">][v<"ListDeathrattle">].Call(v<"Foreach">, Method(m::SummonBuff::ClearOne));
    owner.Call(v<"Died">);
    self.Call(v<"End">);
}

// --- Summon ---

ZVS_CONSTRUCTOR(SpellSummon) { self[v<"Fighter">] = Arg(0); }

// Play(newcomer, side = the caster's, temporary = true): the newcomer, scaled, on the side and
// made by the caster, joins the fight (at once into a running one) with its appearance; a full
// side leaves it untouched and outside.
ZVS_METHOD(SpellSummon, Play) {
    const Value caster = self[v<"Fighter">];
    Value newcomer = Arg(0);
    const Value side = kit::Or(Arg(1), caster[v<"Side">]);
    const bool temporary = Arg(2).IsUndefined() || Arg(2).AsBool();
    if (summon_spells::SideIsFull(side)) return newcomer;
    const Value power = summon_spells::SummonBoy(self);
    const Value stat = newcomer[v<"Stat">];
    stat[v<"Hp">].Call(v<"Init">, power.Call(v<"CalculateHp">, stat[v<"Hp">].Call(v<"Get">)));
    stat[v<"Attack">].Call(v<"Set">, power.Call(v<"CalculateAttack">, stat[v<"Attack">].Call(v<"Get">)));
    stat[v<"AttackTime">].Call(v<"Set">, power.Call(v<"CalculateSpd">, stat[v<"AttackTime">].Call(v<"Get">)));
    newcomer[v<"Side">] = side;
    newcomer[v<"Creator">] = caster;
    if (temporary) {
        self[v<"SummonBuff">] = New(script<"Buff">);
        const Value buff = self[v<"SummonBuff">];
        buff[v<"Activate">] = Method(m::SummonBuff::Activate, buff.Object());
        buff[v<"FightEnd">] = Method(m::SummonBuff::FightEnd, buff.Object());
        buff.Call(v<"Init">, newcomer);
    }
    Call(script<"AddFighter">, newcomer);
    New(script<"StructEffect">, newcomer, summon_spells::kSummonSprite, summon_spells::kSummonSound);
    caster[v<"Buffs">].Call(v<"TriggerSpellSummon">, newcomer);
    return newcomer;
}

// GetDrawVar(count = 1): a single summon shows its icon alone.
ZVS_METHOD(SpellSummon, GetDrawVar) {
    return kit::FaceOne(Call(fn<"array_create">, 0), summon_spells::kSummonIcon, kit::Or(Arg(0), 1));
}

// The attack and hit points a summon of these numbers will get.
ZVS_METHOD(SpellSummon, GetDrawAttack) {
    return kit::Face(Call(fn<"array_create">, 0), summon_spells::kAttackIcon,
                     summon_spells::SummonBoy(self).Call(v<"CalculateAttack">, Arg(0)));
}
ZVS_METHOD(SpellSummon, GetDrawHp) {
    return kit::Face(Call(fn<"array_create">, 0), summon_spells::kHpIcon,
                     summon_spells::SummonBoy(self).Call(v<"CalculateHp">, Arg(0)));
}

// --- PetSpell ---

ZVS_CONSTRUCTOR(SpellPetSpell) { self[v<"Fighter">] = Arg(0); }

// Play(count = 1): count times (cut towards zero) a pet drawn anew plays its own card at once:
// the card's effect alone, never through the hand. Only a pet of the pet type acts (the type is
// bound by name when the pets are in the program).
ZVS_METHOD(SpellPetSpell, Play) {
    const double count = std::trunc(kit::Or(Arg(0), 1).AsReal());
    const Value petType = Global()[v<"StructPet">];
    for (double i = 0; i < count; ++i) {
        const Value pet = Fight[v<"Pets">].Call(v<"FindRandom">);
        if (!petType.IsMethod() || !Call(fn<"is_instanceof">, pet, petType).AsBool()) continue;
        self[v<"card">] = Call(script<"CreatePetCard">, pet, pet[v<"PetCard">]);
        self[v<"card">].Call(v<"Play">);
    }
    return Value();
}

ZVS_METHOD(SpellPetSpell, GetDrawVar) {
    return kit::Face(Call(fn<"array_create">, 0), summon_spells::kPetIcon, kit::Or(Arg(0), kit::kNoFigure));
}

}  // namespace spell
