// The places of the spell book whose spells are not built yet: the card spells (Draw, Exhaust,
// Unexhaust) and the summon and pet spells (Summon, PetSpell). Each member those spells have
// refuses the call with a script error naming the spell, which a caller may catch and which
// otherwise stops the game with that message and the script's stack: nothing half-done.
#include <string_view>

#include "runner/script/game_api/game_api.h"

namespace spell {

using namespace zvs;

namespace not_built_spells {
// "Spell.Draw.PlayTag: the card spells are not built yet".
Value Refusal(const Value& spell, const char* member) {
    const char* name = spell.Chars() ? spell.Chars() : "?";
    const bool card = std::string_view(name) == "Draw" || std::string_view(name) == "Exhaust" ||
                      std::string_view(name) == "Unexhaust";
    return Format("Spell.%s.%s: the %s spells are not built yet", name, member, card ? "card" : "summon and pet");
}
}  // namespace not_built_spells

// SpellNotBuilt(caster, name).
ZVS_CONSTRUCTOR(SpellNotBuilt) {
    self[v<"Fighter">] = Arg(0);
    self[v<"Spell">] = Arg(1);
}

#define SPELL_NOT_BUILT(Member) \
    ZVS_METHOD(SpellNotBuilt, Member) { Throw(not_built_spells::Refusal(self[v<"Spell">], #Member)); }
SPELL_NOT_BUILT(Play)
SPELL_NOT_BUILT(PlayTag)
SPELL_NOT_BUILT(PlayCard)
SPELL_NOT_BUILT(PlayCurse)
SPELL_NOT_BUILT(Exhaust)
SPELL_NOT_BUILT(GetDrawVar)
SPELL_NOT_BUILT(GetDrawAttack)
SPELL_NOT_BUILT(GetDrawHp)
SPELL_NOT_BUILT(Text)
#undef SPELL_NOT_BUILT

}  // namespace spell
