// The church's evil wardrobe, which loots a card of the hand after each of its attacks and gives
// them all back when it dies; the battle pope, which shifts its target's attack by a number it
// draws again after each of its attacks; and the confession booth, which hits harder for every
// fighter its target has killed.
#include "game/enemy/enemy_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;
using namespace objects;

namespace wardrobe_pope_booth_cpp {
constexpr int32_t kWardrobeIcon = 4;
constexpr int32_t kPopeIcon = 5;
constexpr int32_t kBoothIcon = 5;
// Looted cards shrink towards this scale and vanish once below the next.
constexpr double kLootScale = 0.2;
// This has to stay above kLootScale. A card settling at 0.2 drops past 0.25 and stops being drawn,
// but with a limit of 0.2 or less it could stay on screen for good.
constexpr double kLootShown = 0.25;
}  // namespace wardrobe_pope_booth_cpp

namespace wardrobe_pope_booth {
// The attack is its own argument because the booth passes a fixed 1, where the wardrobe and the
// pope pass the value from their parameters.
template <class F>
void Frame(F& f, const char* name, int32_t sprite, const Value& attack) {
    kit::Frame(f, name, sprite, 77, attack);
    f.self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 1);
}
}  // namespace wardrobe_pope_booth

// --- EnemyEvilWardrobe({hp, at_time, attack}) ---

ZVS_FUNCTION_OF(EnemyEvilWardrobeSkill, Activate) {
    self.Call(v<"SubPostAttack">);
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDie">);
    self.Call(v<"SubDraw">);
    // The skill puts itself on the foreground's list here, and Die has to take it off again.
    oDrawForeground[v<"ListDrawGui">].Call(v<"Add">, Value(self));
    // The other handlers read this list without checking that it exists, so it must be made before
    // any of them first runs.
    self[v<"LootCards">] = New(script<"List">);
}
ZVS_FUNCTION_OF(EnemyEvilWardrobeSkill, PostAttack) {
    const Value cards = oHand[v<"Cards">];
    // With an empty hand the draw below would get -1 as its upper bound and there would be no card
    // to take, so this attack loots nothing.
    if (cards.Call(v<"Length">) == 0) return;
    // irandom includes its upper bound, hence the - 1: a hand of 5 gives an index from 0 to 4.
    const Value card = cards.Call(v<"Find">, Call(fn<"irandom">, cards.Call(v<"Length">) - 1));
    oHand[v<"Selector">].Call(v<"DeleteFromHandAll">, card);
    Value(self[v<"LootCards">]).Call(v<"Add">, card);
}
ZVS_FUNCTION_OF(EnemyEvilWardrobeSkill, Update) {
    const Value loot = self[v<"LootCards">];
    const Value draw = self[v<"Creator">][v<"Draw">];
    // The wardrobe's position is passed anew on each update, so the cards keep following it if it
    // moves. Cards already too small to be drawn are updated as well.
    for (int32_t i = 0; Value(i) < loot.Call(v<"Length">); ++i)
        loot.Call(v<"Find">, i).Call(v<"Update">, draw[v<"X">], draw[v<"Y">], 0, wardrobe_pope_booth_cpp::kLootScale);
}
ZVS_FUNCTION_OF(EnemyEvilWardrobeSkill, Draw) {
    const Value loot = self[v<"LootCards">];
    for (int32_t i = 0; Value(i) < loot.Call(v<"Length">); ++i) {
        const Value card = loot.Call(v<"Find">, i);
        // Only the drawing stops for a small card. It stays in LootCards, so Die still gives it
        // back.
        if (Value(card[v<"Scale">]) > wardrobe_pope_booth_cpp::kLootShown) card.Call(v<"DrawGui">);
    }
}
// Every looted card back, in the order taken; the skill stays on its lists until the fight ends.
ZVS_FUNCTION_OF(EnemyEvilWardrobeSkill, Die) {
    oDrawForeground[v<"ListDrawGui">].Call(v<"Remove">, Value(self));
    const Value loot = self[v<"LootCards">];
    for (int32_t i = 0; Value(i) < loot.Call(v<"Length">); ++i) oHand.Call(v<"AddToHand">, loot.Call(v<"Find">, i));
    // The skill's subscriptions outlive the wardrobe, so the list must be emptied. Otherwise
    // Update would go on pulling cards that are back in the hand towards the wardrobe, and a
    // second Die would add them again.
    loot.Call(v<"Clear">);
}
ZVS_FUNCTION_OF(EnemyEvilWardrobeSkill, GetDrawVar) {
    return kit::Row(*this, kit::kAbilityIcons, wardrobe_pope_booth_cpp::kWardrobeIcon, Value(noone));
}

ZVS_CONSTRUCTOR(EnemyEvilWardrobe) {
    Inherit(script<"EnemyTemplate">, Value());
    wardrobe_pope_booth::Frame(*this, "EvilWardrobe", 511, Arg(0)[v<"attack">]);
}
ZVS_METHOD(EnemyEvilWardrobe, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kAbilityIcons, wardrobe_pope_booth_cpp::kWardrobeIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemyEvilWardrobe, FightStart) {
    // The handlers are bound to the skill, so self inside them is the skill and the wardrobe is
    // reached through Creator. Init comes last, once the handlers and the Skill field are in
    // place.
    const Value skill = kit::NewSkill(*this, 0, self[v<"Name">]);
    skill[v<"Activate">] = Method(m::EnemyEvilWardrobeSkill::Activate, skill.Object());
    skill[v<"PostAttack">] = Method(m::EnemyEvilWardrobeSkill::PostAttack, skill.Object());
    skill[v<"Update">] = Method(m::EnemyEvilWardrobeSkill::Update, skill.Object());
    skill[v<"Draw">] = Method(m::EnemyEvilWardrobeSkill::Draw, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyEvilWardrobeSkill::GetDrawVar, skill.Object());
    skill[v<"Die">] = Method(m::EnemyEvilWardrobeSkill::Die, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyBattlePope({hp, at_time, attack, change_attack}) ---

ZVS_FUNCTION_OF(EnemyBattlePopeSkill, Activate) {
    // Until the pope's first attack the shift is 0, so Update leaves the target's attack as it is.
    self[v<"ChangeAttack">] = 0;
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubPostAttack">);
    self.Call(v<"SubDraw">);
}
// Whoever it aims at now, for this frame.
ZVS_FUNCTION_OF(EnemyBattlePopeSkill, Update) {
    const Value target = self[v<"Owner">][v<"Target">];
    // Adding to Extra, not assigning it, keeps what other effects have put there. When the pope
    // changes target, the shift goes to the new one from the next update.
    if (target != noone) target[v<"Stat">][v<"Attack">][v<"Extra">] += self[v<"ChangeAttack">];
}
ZVS_FUNCTION_OF(EnemyBattlePopeSkill, PostAttack) {
    const Value most = self[v<"Creator">][v<"MaxChange">];
    // Both ends are included: a MaxChange of 3 gives a whole number from -3 to 3, so the target
    // may be weakened, strengthened or, on 0, left alone. The new number replaces the last one, so
    // shifts don't build up from attack to attack.
    self[v<"ChangeAttack">] = Call(fn<"irandom_range">, -most, most);
}
ZVS_FUNCTION_OF(EnemyBattlePopeSkill, GetDrawVar) {
    return kit::Row(*this, kit::kAbilityIcons, wardrobe_pope_booth_cpp::kPopeIcon, self[v<"ChangeAttack">]);
}

ZVS_CONSTRUCTOR(EnemyBattlePope) {
    Inherit(script<"EnemyTemplate">, Value());
    wardrobe_pope_booth::Frame(*this, "BattlePope", 1145, Arg(0)[v<"attack">]);
    // Kept on the pope because PostAttack reads it through Creator at each new draw.
    self[v<"MaxChange">] = Arg(0)[v<"change_attack">];
}
ZVS_METHOD(EnemyBattlePope, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kAbilityIcons, wardrobe_pope_booth_cpp::kPopeIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemyBattlePope, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit, self[v<"Name">]);
    skill[v<"Activate">] = Method(m::EnemyBattlePopeSkill::Activate, skill.Object());
    skill[v<"Update">] = Method(m::EnemyBattlePopeSkill::Update, skill.Object());
    skill[v<"PostAttack">] = Method(m::EnemyBattlePopeSkill::PostAttack, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyBattlePopeSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyConfessionBooth({hp, at_time, attack_up}) ---

ZVS_FUNCTION_OF(EnemyConfessionBoothSkill, Activate) { self.Call(v<"SubUpdate">); }
ZVS_FUNCTION_OF(EnemyConfessionBoothSkill, Update) {
    const Value owner = self[v<"Owner">];
    const Value target = owner[v<"Target">];
    // A local sum, so the kills never build up in AttackUp itself. With an AttackUp of 2 and a
    // target on 3 kills, Extra rises by 5; with no target it still rises by 2.
    Value up = self[v<"Creator">][v<"AttackUp">];
    if (target != noone) up = up + target[v<"Stat">][v<"KillStreak">].Call(v<"Get">);
    owner[v<"Stat">][v<"Attack">][v<"Extra">] += up;
}

// Its own attack is always 1 before the kills and the fixed rise.
ZVS_CONSTRUCTOR(EnemyConfessionBooth) {
    Inherit(script<"EnemyTemplate">, Value());
    wardrobe_pope_booth::Frame(*this, "ConfessionBooth", 744, Value(1));
    self[v<"AttackUp">] = Arg(0)[v<"attack_up">];
}
ZVS_METHOD(EnemyConfessionBooth, GetDrawSpells) {
    // The text is given the fixed rise only, not the part that depends on the target's kills.
    return kit::Rows(*this, kit::Row(*this, kit::kAbilityIcons, wardrobe_pope_booth_cpp::kBoothIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">], self[v<"AttackUp">])));
}
ZVS_METHOD(EnemyConfessionBooth, FightStart) {
    // This skill gets no GetDrawVar, and its Activate accordingly makes no SubDraw call. Giving it
    // an icon in the fight would take both.
    const Value skill = kit::NewSkill(*this, kit::kBenefit, "AttackUp");
    skill[v<"Activate">] = Method(m::EnemyConfessionBoothSkill::Activate, skill.Object());
    skill[v<"Update">] = Method(m::EnemyConfessionBoothSkill::Update, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

}  // namespace enemy
