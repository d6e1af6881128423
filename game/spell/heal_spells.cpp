// The heal spell: restores hit points to a living caster, scaled by its heal stat, and tells the
// caster's buffs what was restored (life steal and the defence stance cast it too). The rebirth
// spell brings a dead caster back into the running fight.
#include "game/objects.h"
#include "game/spell/spell_kit.h"
#include "runner/script/game_api/game_api.h"

namespace spell {

using namespace zvs;
using namespace objects;

namespace heal_spells {
// The heal frame of the card stat icons.
constexpr int64_t kHealIcon = 18;
constexpr int32_t kHealSprite = 371;
constexpr int32_t kHealSound = 126;
// The floating number: light green with a dark outline.
constexpr int32_t kHealColour = 9371585;
constexpr int32_t kHealOutline = 3943216;
constexpr int32_t kRebirthSprite = 942;
constexpr int32_t kRebirthSound = 154;
// Seconds of dodge a reborn hero gets.
constexpr int32_t kRebornHeroDodge = 2;
}  // namespace heal_spells

ZVS_CONSTRUCTOR(SpellHeal) { self[v<"Fighter">] = Arg(0); }

// Play(amount): the hit points really restored. A fighter at 0 hit points or less is not healed
// and nothing is shown or told. The number shown and told is the scaled amount asked for, not
// the part the cap let through.
ZVS_METHOD(SpellHeal, Play) {
    const Value fighter = self[v<"Fighter">];
    const Value stat = fighter[v<"Stat">];
    if (stat[v<"Hp">].Call(v<"Get">) <= 0) return Value(0);
    const Value asked = Call(fn<"max">, 0, Arg(0));
    const Value amount = stat[v<"Heal">].Call(v<"ColculateAdd">, asked);
    const Value healed = stat[v<"Hp">].Call(v<"Add">, amount);
    // Told before shown: a heal handler that heals shows its own number first.
    fighter[v<"Buffs">].Call(v<"TriggerHeal">, healed, amount);
    New(script<"StructEffect">, fighter, heal_spells::kHealSprite, heal_spells::kHealSound);
    const Value draw = fighter[v<"Draw">];
    New(script<"StructDrawDamage">, draw[v<"FighterX">], draw[v<"Y">] - 32, amount, heal_spells::kHealColour,
        heal_spells::kHealOutline);
    return healed;
}

// GetDrawVar(amount): the figure Play would ask for; a negative amount is shown as scaled, not
// raised to 0 first.
ZVS_METHOD(SpellHeal, GetDrawVar) {
    return kit::Face(Call(fn<"array_create">, 0), heal_spells::kHealIcon,
                     self[v<"Fighter">][v<"Stat">][v<"Heal">].Call(v<"ColculateAdd">, Arg(0)));
}

ZVS_CONSTRUCTOR(SpellRebirth) { self[v<"Fighter">] = Arg(0); }

// Play(hp): a dead caster lives again at hp itself (unscaled, uncapped until its next update).
// One the fight's update has not yet taken out of the roster is not added twice.
ZVS_METHOD(SpellRebirth, Play) {
    const Value fighter = self[v<"Fighter">];
    if (!fighter[v<"IsDead">].AsBool()) return;
    fighter[v<"IsDead">] = false;
    Fight[v<"Deads">].Call(v<"Remove">, fighter);
    if (Fight[v<"Fighters">].Call(v<"FindIndex">, fighter) == -1) Call(script<"AddFighter">, fighter);
    fighter[v<"Stat">][v<"Hp">].Call(v<"Set">, Arg(0));
    fighter[v<"Draw">][v<"State">] = "Fight";
    New(script<"StructEffect">, fighter, heal_spells::kRebirthSprite, heal_spells::kRebirthSound);
    if (fighter == Value(Fight[v<"Hero">])) fighter[v<"Spell">][v<"Dodge">].Call(v<"Play">, heal_spells::kRebornHeroDodge);
}

}  // namespace spell
