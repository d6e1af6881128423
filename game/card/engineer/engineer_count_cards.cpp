// The engineer's cards whose numbers come from the fight as it stands when they are shown or
// played: summon cards drawn (one more at high armour), armour per enemy, armour equal to the
// target's hit points, Accurate per enemy, and an ethereal card that halves the armour, draws
// and comes back while enough armour is left.
#include <cmath>

#include "game/card/card_kit.h"
#include "game/card/engineer/engineer_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;
using namespace objects;

namespace engineer_count_cards_cpp {
// The card type of the summon cards.
constexpr int64_t kSummonType = 21;

Value EnemyCount(const Value& card) { return card[v<"Hero">].Call(v<"GetEnemies">).Call(v<"Length">); }
}  // namespace engineer_count_cards_cpp

namespace ecc = engineer_count_cards_cpp;

// --- CardDrawSummonAnotherIfArmor: a summon card drawn, two from ArmorGoal armour up ---

ZVS_CONSTRUCTOR(CardDrawSummonAnotherIfArmor) {
    Inherit(script<"StructCard">);
    self[v<"ArmorGoal">] = 20;
}
ZVS_METHOD(CardDrawSummonAnotherIfArmor, GetNum) { return Value(self[v<"ArmorGoal">]); }
ZVS_METHOD(CardDrawSummonAnotherIfArmor, Count) {
    const Value armor = self[v<"Hero">][v<"Stat">][v<"Armor">].Call(v<"Get">);
    return Value(armor < Value(self[v<"ArmorGoal">]) ? 1 : 2);
}
ZVS_METHOD(CardDrawSummonAnotherIfArmor, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"Draw">].Call(v<"GetDrawVar">, self.Call(v<"Count">));
}
// The count is taken once, before a drawn card can change the armour.
ZVS_METHOD(CardDrawSummonAnotherIfArmor, Play) {
    const int32_t count = self.Call(v<"Count">).AsInt32();
    const Value draw = self[v<"Hero">][v<"Spell">][v<"Draw">];
    for (int32_t i = 0; i < count; ++i) draw.Call(v<"PlayTag">, kit::Int64(ecc::kSummonType));
}

// --- CardArmorForEnemies: Armor for each enemy in the fight ---

ZVS_CONSTRUCTOR(CardArmorForEnemies) {
    Inherit(script<"StructCard">);
    self[v<"Armor">] = 6;
}
ZVS_METHOD(CardArmorForEnemies, GetNum) { return Value(self[v<"Armor">]); }
ZVS_METHOD(CardArmorForEnemies, Count) { return ecc::EnemyCount(self); }
ZVS_METHOD(CardArmorForEnemies, ArmorUp) { return self.Call(v<"Count">) * Value(self[v<"Armor">]); }
ZVS_METHOD(CardArmorForEnemies, Stats) { return self[v<"Hero">][v<"Spell">][v<"ArmorUp">].Call(v<"GetDrawVar">, self.Call(v<"ArmorUp">)); }
ZVS_METHOD(CardArmorForEnemies, Play) { self[v<"Hero">][v<"Spell">][v<"ArmorUp">].Call(v<"Play">, self.Call(v<"ArmorUp">)); }

// --- CardArmorForEnemyHp: as much armour as the hero's target has hit points ---

ZVS_CONSTRUCTOR(CardArmorForEnemyHp) { Inherit(script<"CardBaseArmor">); }
// Nothing while the hero aims at no one (between enemies).
ZVS_METHOD(CardArmorForEnemyHp, ArmorUp) {
    const Value target = self[v<"Hero">][v<"Target">];
    if (!target.IsStruct()) return Value(0);
    return target[v<"Stat">][v<"Hp">].Call(v<"Get">);
}
ZVS_METHOD(CardArmorForEnemyHp, Stats) { return self[v<"Hero">][v<"Spell">][v<"ArmorUp">].Call(v<"GetDrawVar">, self.Call(v<"ArmorUp">)); }
ZVS_METHOD(CardArmorForEnemyHp, Play) { self[v<"Hero">][v<"Spell">][v<"ArmorUp">].Call(v<"Play">, self.Call(v<"ArmorUp">)); }

// --- CardAccurateForEnemies: one Accurate stack on the target per enemy ---

ZVS_CONSTRUCTOR(CardAccurateForEnemies) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardAccurateForEnemies, Count) { return ecc::EnemyCount(self); }
ZVS_METHOD(CardAccurateForEnemies, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"Accurate">].Call(v<"GetDrawVar">, self.Call(v<"Count">));
}
ZVS_METHOD(CardAccurateForEnemies, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Accurate">].Call(v<"Text">); }
ZVS_METHOD(CardAccurateForEnemies, Play) {
    const Value target = self.Call(v<"GetTarget">);
    if (!target.IsStruct()) return;
    self[v<"Hero">][v<"Spell">][v<"Accurate">].Call(v<"Play">, target, self.Call(v<"Count">));
}

// --- CardReduceHalfArmorDrawCardCanBack: half the armour off, a card, and back while GoalArmorToBack is left ---

// Ethereal from its making. A card made outside a fight has no hero to hold the buff that
// discards it: only the flag is set there.
ZVS_CONSTRUCTOR(CardReduceHalfArmorDrawCardCanBack) {
    Inherit(script<"StructCard">);
    self[v<"GoalArmorToBack">] = 5;
    if (Value(self[v<"Hero">]).IsStruct()) self.Call(v<"SubEthereal">);
    else self[v<"Ethereal">] = true;
}
ZVS_METHOD(CardReduceHalfArmorDrawCardCanBack, GetNum) { return Value(self[v<"GoalArmorToBack">]); }
ZVS_METHOD(CardReduceHalfArmorDrawCardCanBack, Stats) { return self[v<"Hero">][v<"Spell">][v<"Draw">].Call(v<"GetDrawVar">); }
// The test comes after the draw: armour the drawn card brings counts.
ZVS_METHOD(CardReduceHalfArmorDrawCardCanBack, Play) {
    const Value hero = self[v<"Hero">];
    const Value armor = hero[v<"Stat">][v<"Armor">];
    const double whole = std::trunc(armor.Call(v<"Get">).AsReal());
    armor.Call(v<"Reduce">, std::trunc(whole / 2));
    hero[v<"Spell">][v<"Draw">].Call(v<"Play">);
    if (armor.Call(v<"Get">) < Value(self[v<"GoalArmorToBack">])) return;
    Value copy = Call(script<"CreateCard">, self[v<"MetaCard">], Value());
    copy.Call(v<"SubEthereal">);
    oHand.Call(v<"AddToHand">, copy);
}

}  // namespace card
