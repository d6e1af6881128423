// The meat slime, the big cages' boss, in its seven forms. The level picks a form from the
// player's path choices: the first choice gives its first skill (1: it dodges after its attacks,
// 2: its attacks poison), the second adds an answer (1: it strikes back when a hit gets through,
// 2: it attacks whenever a card is played). The base form has no skill.
#include "game/enemy/bigcages/cage_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;
using namespace objects;

namespace meat_slimes_cpp {
// Builds every boss form from a pair of choices, a First and a Second. A form's constructor calls
// Form for the stats and the First's own field, GetDrawSpells turns the pair into description
// rows, and FightStart gives the pair to Skills, which creates the skill structs and hangs the
// handlers on them. The handlers later reach the slime through Owner and read DodgeTime or Poison
// through Creator. The same First must therefore go to all three steps of a form, or a handler or
// row reads a field that Form did not set.
constexpr int32_t kNoneRow = 16;
constexpr int32_t kDodgeIcon = 17;
constexpr int32_t kPoisonIcon = 10;
constexpr int32_t kStrikeBackIcon = 7;
constexpr int32_t kCardIcon = 19;
// The 1_1 form's brief shows the strike-back text under another picture.
constexpr int32_t kStrikeBackRowOfDodger = 3;
// Both the dodge skill and its description row read this through the DodgeTime field, so text and
// effect change together.
constexpr int32_t kDodgeTime = 1;
constexpr int32_t kPoison = 3;
// kNoFirst is meant for Form alone. Skills and FirstRow test only for kDodger and treat any other
// value as the poisoner.
enum First { kNoFirst, kDodger, kPoisoner };
enum Second { kNoSecond, kStrikesBack, kAnswersCards };
}  // namespace meat_slimes_cpp

// --- the four skills ---

ZVS_FUNCTION_OF(MeatSlimeDodge, Activate) {
    self.Call(v<"SubPostAttack">);
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
    // Starts lowered, so an update that comes before the first attack plays no dodge.
    self[v<"Dodge">] = false;
}
// An attack during a dodge neither sets one nor lengthens it.
ZVS_FUNCTION_OF(MeatSlimeDodge, PostAttack) {
    if (Value(self[v<"Owner">][v<"Stat">][v<"Dodge">].Call(v<"Get">)) == Value(0)) self[v<"Dodge">] = true;
}
// PostAttack only raises the flag and the dodge itself starts here. Two attacks between updates
// thus give one dodge, and lowering the flag before Play keeps the next update from repeating it.
ZVS_FUNCTION_OF(MeatSlimeDodge, Update) {
    if (!Value(self[v<"Dodge">]).AsBool()) return;
    self[v<"Dodge">] = false;
    self[v<"Owner">][v<"Spell">][v<"Dodge">].Call(v<"Play">, self[v<"Creator">][v<"DodgeTime">]);
}
ZVS_FUNCTION_OF(MeatSlimeDodge, GetDrawVar) { return cage::Icon(*this, kit::kBuffIcons, meat_slimes_cpp::kDodgeIcon); }

ZVS_FUNCTION_OF(MeatSlimePoison, Activate) {
    self.Call(v<"SubPostAttack">);
    self.Call(v<"SubDraw">);
}
// Poisons whatever the slime's Target is when the handler runs, with the amount Form stored, 3 for
// every poisoner form.
ZVS_FUNCTION_OF(MeatSlimePoison, PostAttack) {
    const Value owner = self[v<"Owner">];
    owner[v<"Spell">][v<"Poison">].Call(v<"Play">, owner[v<"Target">], self[v<"Creator">][v<"Poison">]);
}
ZVS_FUNCTION_OF(MeatSlimePoison, GetDrawVar) { return cage::Icon(*this, kit::kBuffIcons, meat_slimes_cpp::kPoisonIcon); }

// Both answers: at most one attack between two updates.
ZVS_FUNCTION_OF(MeatSlimeAnswer, Update) { self[v<"Attacked">] = false; }
// Serves as GetDamage for the strike-back skill and as CardPlay for the card skill. With three
// cards played between two updates, the first plays Attack and raises Attacked, the other two
// return at once, and the next Update lowers the flag again.
ZVS_FUNCTION_OF(MeatSlimeAnswer, Answer) {
    if (Value(self[v<"Attacked">]).AsBool()) return;
    self[v<"Owner">][v<"Spell">][v<"Attack">].Call(v<"Play">);
    self[v<"Attacked">] = true;
}
ZVS_FUNCTION_OF(MeatSlimeStrikeBack, Activate) {
    // Set before the subscriptions, so Answer finds a defined flag on its first call.
    self[v<"Attacked">] = false;
    self.Call(v<"SubGetDamage">);
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(MeatSlimeStrikeBack, GetDrawVar) { return cage::Icon(*this, kit::kBuffIcons, meat_slimes_cpp::kStrikeBackIcon); }
ZVS_FUNCTION_OF(MeatSlimeCardAnswer, Activate) {
    self[v<"Attacked">] = false;
    self.Call(v<"SubCardPlay">);
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(MeatSlimeCardAnswer, GetDrawVar) { return cage::Icon(*this, kit::kBuffIcons, meat_slimes_cpp::kCardIcon); }

namespace meat_slimes {
using namespace meat_slimes_cpp;

// Does the work of cage::Frame for enemies without a parameter struct: the numbers are fixed here
// or passed by the constructor. Only the field belonging to the given First is set, so a poisoner
// gets no DodgeTime from here.
template <class F>
void Form(F& f, int32_t sprite, int32_t hp, First first) {
    f.self[v<"Type">] = "Boss";
    f.self[v<"Name">] = "MeatSlime";
    f.self[v<"Draw">][v<"Sprite">] = sprite;
    f.self[v<"SoundAttack">] = 77;
    // Same order as in Frame: hp, attack time 3, attack 10. Only hp differs between forms.
    kit::Stats(f.self, hp, 3, 10);
    // The spread is 2, where Frame gives its enemies 1.
    f.self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 2);
    if (first == kDodger) f.self[v<"DodgeTime">] = kDodgeTime;
    if (first == kPoisoner) f.self[v<"Poison">] = kPoison;
}

// The first skill is whole before the second is made, so it comes first on every list.
template <class F>
void Skills(F& f, First first, Second second) {
    if (first == kDodger) {
        const Value skill = kit::NewSkill(f, kit::kBenefit, "AttacksGetDodge");
        skill[v<"Activate">] = f.Method(m::MeatSlimeDodge::Activate, skill.Object());
        skill[v<"PostAttack">] = f.Method(m::MeatSlimeDodge::PostAttack, skill.Object());
        skill[v<"Update">] = f.Method(m::MeatSlimeDodge::Update, skill.Object());
        skill[v<"GetDrawVar">] = f.Method(m::MeatSlimeDodge::GetDrawVar, skill.Object());
        // The slot number follows the kind of skill, not its position: form 2_1 fills Skill2 and
        // Skill3 and leaves Skill1 and Skill4 alone.
        f.self[v<"Skill1">] = skill;
        // Init comes last, when the handlers and the slot are already in place.
        skill.Call(v<"Init">, f.self);
    } else {
        const Value skill = kit::NewSkill(f, kit::kBenefit, "PoisonAttacks");
        skill[v<"Activate">] = f.Method(m::MeatSlimePoison::Activate, skill.Object());
        skill[v<"PostAttack">] = f.Method(m::MeatSlimePoison::PostAttack, skill.Object());
        skill[v<"GetDrawVar">] = f.Method(m::MeatSlimePoison::GetDrawVar, skill.Object());
        f.self[v<"Skill2">] = skill;
        skill.Call(v<"Init">, f.self);
    }
    if (second == kStrikesBack) {
        const Value skill = kit::NewSkill(f, kit::kBenefit, "AttackWhenTakeDamage");
        skill[v<"Activate">] = f.Method(m::MeatSlimeStrikeBack::Activate, skill.Object());
        // The handler's field must match the event Activate subscribes to: GetDamage goes with
        // SubGetDamage here, CardPlay with SubCardPlay below.
        skill[v<"GetDamage">] = f.Method(m::MeatSlimeAnswer::Answer, skill.Object());
        skill[v<"Update">] = f.Method(m::MeatSlimeAnswer::Update, skill.Object());
        skill[v<"GetDrawVar">] = f.Method(m::MeatSlimeStrikeBack::GetDrawVar, skill.Object());
        f.self[v<"Skill3">] = skill;
        skill.Call(v<"Init">, f.self);
    } else if (second == kAnswersCards) {
        const Value skill = kit::NewSkill(f, kit::kBenefit, "AttackWhenCardPlay");
        skill[v<"Activate">] = f.Method(m::MeatSlimeCardAnswer::Activate, skill.Object());
        skill[v<"CardPlay">] = f.Method(m::MeatSlimeAnswer::Answer, skill.Object());
        skill[v<"Update">] = f.Method(m::MeatSlimeAnswer::Update, skill.Object());
        skill[v<"GetDrawVar">] = f.Method(m::MeatSlimeCardAnswer::GetDrawVar, skill.Object());
        f.self[v<"Skill4">] = skill;
        skill.Call(v<"Init">, f.self);
    }
}

// Reads the number for the text from the slime's own field, so it can run only after Form has set
// it.
template <class F>
Value FirstRow(F& f, First first) {
    if (first == kDodger)
        return cage::Ability(f, kit::kBuffIcons, kDodgeIcon, f.Call(script<"GetTextAbility">, "MeatSlime1", f.self[v<"DodgeTime">]));
    return cage::Ability(f, kit::kBuffIcons, kPoisonIcon, f.Call(script<"GetTextAbility">, "MeatSlime2", f.self[v<"Poison">]));
}
// strikeBackFrame changes the picture in the description row only. The icon shown by the skill
// itself stays 7, whichever frame is passed.
template <class F>
Value Rows(F& f, First first, Second second, int32_t strikeBackFrame = kStrikeBackIcon) {
    if (second == kStrikesBack)
        return kit::Rows(f, FirstRow(f, first), cage::Ability(f, kit::kBuffIcons, strikeBackFrame, f.Call(script<"GetTextAbility">, "MeatSlime3")));
    if (second == kAnswersCards)
        return kit::Rows(f, FirstRow(f, first), cage::Ability(f, kit::kBuffIcons, kCardIcon, f.Call(script<"GetTextAbility">, "MeatSlime4")));
    return kit::Rows(f, FirstRow(f, first));
}
}  // namespace meat_slimes

// Every form takes no argument; one given is ignored.
ZVS_CONSTRUCTOR(EnemyMeatSlime) {
    // Inherit must precede Form, which writes into Draw and Stat without creating them.
    Inherit(script<"EnemyTemplate">, Value());
    meat_slimes::Form(*this, 1140, 100, meat_slimes_cpp::kNoFirst);
}
// With no skill to describe, this form bypasses Rows, whose first row would otherwise be the
// poison one.
ZVS_METHOD(EnemyMeatSlime, GetDrawSpells) {
    return kit::Rows(*this, cage::Ability(*this, kit::kBuffIcons, meat_slimes_cpp::kNoneRow, Call(script<"GetTextAbility">, "No")));
}

ZVS_CONSTRUCTOR(EnemyMeatSlime1) {
    Inherit(script<"EnemyTemplate">, Value());
    meat_slimes::Form(*this, 1176, 200, meat_slimes_cpp::kDodger);
}
ZVS_METHOD(EnemyMeatSlime1, GetDrawSpells) {
    using namespace meat_slimes_cpp;
    return meat_slimes::Rows(*this, kDodger, kNoSecond);
}
ZVS_METHOD(EnemyMeatSlime1, FightStart) { meat_slimes::Skills(*this, meat_slimes_cpp::kDodger, meat_slimes_cpp::kNoSecond); }

ZVS_CONSTRUCTOR(EnemyMeatSlime2) {
    Inherit(script<"EnemyTemplate">, Value());
    meat_slimes::Form(*this, 820, 200, meat_slimes_cpp::kPoisoner);
}
ZVS_METHOD(EnemyMeatSlime2, GetDrawSpells) {
    using namespace meat_slimes_cpp;
    return meat_slimes::Rows(*this, kPoisoner, kNoSecond);
}
ZVS_METHOD(EnemyMeatSlime2, FightStart) { meat_slimes::Skills(*this, meat_slimes_cpp::kPoisoner, meat_slimes_cpp::kNoSecond); }

ZVS_CONSTRUCTOR(EnemyMeatSlime1_1) {
    Inherit(script<"EnemyTemplate">, Value());
    // Hp doubles with each choice made: 100 for the base form, 200 after one choice, 400 after
    // two.
    meat_slimes::Form(*this, 636, 400, meat_slimes_cpp::kDodger);
}
ZVS_METHOD(EnemyMeatSlime1_1, GetDrawSpells) {
    using namespace meat_slimes_cpp;
    // Passes frame 3 for the strike-back row.
    return meat_slimes::Rows(*this, kDodger, kStrikesBack, kStrikeBackRowOfDodger);
}
ZVS_METHOD(EnemyMeatSlime1_1, FightStart) { meat_slimes::Skills(*this, meat_slimes_cpp::kDodger, meat_slimes_cpp::kStrikesBack); }

ZVS_CONSTRUCTOR(EnemyMeatSlime1_2) {
    Inherit(script<"EnemyTemplate">, Value());
    meat_slimes::Form(*this, 358, 400, meat_slimes_cpp::kDodger);
}
ZVS_METHOD(EnemyMeatSlime1_2, GetDrawSpells) {
    using namespace meat_slimes_cpp;
    return meat_slimes::Rows(*this, kDodger, kAnswersCards);
}
ZVS_METHOD(EnemyMeatSlime1_2, FightStart) { meat_slimes::Skills(*this, meat_slimes_cpp::kDodger, meat_slimes_cpp::kAnswersCards); }

ZVS_CONSTRUCTOR(EnemyMeatSlime2_1) {
    Inherit(script<"EnemyTemplate">, Value());
    meat_slimes::Form(*this, 571, 400, meat_slimes_cpp::kPoisoner);
}
ZVS_METHOD(EnemyMeatSlime2_1, GetDrawSpells) {
    using namespace meat_slimes_cpp;
    // Leaves the frame at its default, so the strike-back row shows 7, the same picture as the
    // skill's icon.
    return meat_slimes::Rows(*this, kPoisoner, kStrikesBack);
}
ZVS_METHOD(EnemyMeatSlime2_1, FightStart) { meat_slimes::Skills(*this, meat_slimes_cpp::kPoisoner, meat_slimes_cpp::kStrikesBack); }

ZVS_CONSTRUCTOR(EnemyMeatSlime2_2) {
    Inherit(script<"EnemyTemplate">, Value());
    meat_slimes::Form(*this, 926, 400, meat_slimes_cpp::kPoisoner);
}
ZVS_METHOD(EnemyMeatSlime2_2, GetDrawSpells) {
    using namespace meat_slimes_cpp;
    return meat_slimes::Rows(*this, kPoisoner, kAnswersCards);
}
// Fills Skill2 and Skill4: poison after each attack, and at most one extra attack between updates
// when cards are played.
ZVS_METHOD(EnemyMeatSlime2_2, FightStart) { meat_slimes::Skills(*this, meat_slimes_cpp::kPoisoner, meat_slimes_cpp::kAnswersCards); }

}  // namespace enemy
