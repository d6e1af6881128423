// The last two bosses of the meat pit: the hidden-cards one keeps a random half of the hand below
// the screen, choosing again every second; the max-hp-stealing one deals no damage but each of its
// attacks lowers its target's maximum hit points.
#include "game/enemy/meatpit/boss_frame.h"

namespace enemy {

using namespace zvs;
using namespace objects;

namespace hand_bosses_cpp {
constexpr int32_t kHiddenIcon = 21;
constexpr int32_t kStealIcon = 7;
constexpr int32_t kSwapSeconds = 1;
constexpr int32_t kBelowScreen = 100;
}  // namespace hand_bosses_cpp

// --- ZadedOdavidHiddenCards({hp, at_time, attack}) ---

namespace hand_bosses {
// Half the hand, cut to a whole number, of uniform picks over the whole hand: a card may come twice.
template <class F>
void Choose(F& f, bool withBackups) {
    const Value hidden = f.self[v<"CardsHidden">];
    const Value cards = oHand[v<"Cards">];
    const int32_t count = f.Call(fn<"floor">, cards.Call(v<"Length">) / 2).AsInt32();
    for (int32_t i = 0; i < count; ++i) {
        const Value card = cards.Call(v<"FindRandom">);
        hidden.Call(v<"Add">, card);
        if (withBackups) hidden.Call(v<"AddArray">, card[v<"BackupCards">]);
    }
}
}  // namespace hand_bosses

ZVS_FUNCTION_OF(ZadedOdavidHiddenCardsSkill, Activate) {
    self.Call(v<"SubDraw">);
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubTime">, self[v<"Creator">][v<"TimeToSwap">]);
    self[v<"CardsHidden">] = New(script<"List">);
    hand_bosses::Choose(*this, true);
}
// The cards stay in the hand, out of sight.
ZVS_FUNCTION_OF(ZadedOdavidHiddenCardsSkill, Update) {
    const Value below = Screen[v<"YBottom">] + hand_bosses_cpp::kBelowScreen;
    for (Value card : Value(self[v<"CardsHidden">]).Call(v<"GetArray">).Elements()) card[v<"Y">] = below;
}
ZVS_FUNCTION_OF(ZadedOdavidHiddenCardsSkill, TimeEnd) {
    self[v<"CardsHidden">] = New(script<"List">);
    hand_bosses::Choose(*this, false);
    self[v<"Time">] = self[v<"SetTime">];
}
ZVS_FUNCTION_OF(ZadedOdavidHiddenCardsSkill, GetDrawVar) {
    return kit::Row(*this, kit::kBuffIcons, hand_bosses_cpp::kHiddenIcon, Value(noone));
}

ZVS_CONSTRUCTOR(ZadedOdavidHiddenCards) {
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    self[v<"Type">] = "Boss";
    self[v<"Name">] = "ZevivuHiddenCards";
    self[v<"Draw">][v<"Sprite">] = 49;
    self[v<"SoundAttack">] = 28;
    kit::Stats(self, params[v<"hp">], params[v<"at_time">], params[v<"attack">]);
    self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 3);
    self[v<"TimeToSwap">] = hand_bosses_cpp::kSwapSeconds;
}
ZVS_METHOD(ZadedOdavidHiddenCards, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, hand_bosses_cpp::kHiddenIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">], self[v<"TimeToSwap">])));
}
// Made before the fighting starts: a boss that joins a fight already under way has none.
ZVS_METHOD(ZadedOdavidHiddenCards, PreFightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit, "HiddenCards");
    skill[v<"Activate">] = Method(m::ZadedOdavidHiddenCardsSkill::Activate, skill.Object());
    skill[v<"Update">] = Method(m::ZadedOdavidHiddenCardsSkill::Update, skill.Object());
    skill[v<"TimeEnd">] = Method(m::ZadedOdavidHiddenCardsSkill::TimeEnd, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::ZadedOdavidHiddenCardsSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- ZadedOdavidStealHp({hp, at_time, hp_reduce}) ---

ZVS_FUNCTION_OF(ZadedOdavidStealHpSkill, Activate) {
    self.Call(v<"SubDraw">);
    self.Call(v<"SubPostAttack">);
}
ZVS_FUNCTION_OF(ZadedOdavidStealHpSkill, PostAttack) {
    self[v<"Owner">][v<"Target">][v<"Stat">][v<"MaxHp">].Call(v<"Reduce">, self[v<"Creator">][v<"HpReduce">]);
}
ZVS_FUNCTION_OF(ZadedOdavidStealHpSkill, GetDrawVar) {
    return kit::Row(*this, kit::kAbilityIcons, hand_bosses_cpp::kStealIcon, Value(noone));
}

ZVS_CONSTRUCTOR(ZadedOdavidStealHp) {
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    self[v<"Type">] = "Boss";
    self[v<"Name">] = "ZevivuStealHp";
    self[v<"Draw">][v<"Sprite">] = 49;
    self[v<"SoundAttack">] = 28;
    kit::Stats(self, params[v<"hp">], params[v<"at_time">], 0);
    self[v<"HpReduce">] = params[v<"hp_reduce">];
}
ZVS_METHOD(ZadedOdavidStealHp, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kAbilityIcons, hand_bosses_cpp::kStealIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">], self[v<"HpReduce">])));
}
ZVS_METHOD(ZadedOdavidStealHp, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit, "AttacksReduceMaxHp");
    skill[v<"Activate">] = Method(m::ZadedOdavidStealHpSkill::Activate, skill.Object());
    skill[v<"PostAttack">] = Method(m::ZadedOdavidStealHpSkill::PostAttack, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::ZadedOdavidStealHpSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

}  // namespace enemy
