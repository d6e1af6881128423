// The swamp's gift, which opens after its countdown and lets out the fighter it holds, and its
// totems, which never attack on their own: the attack totem makes a hurt fighter of its side
// strike once more, the dynamite totem gives off dynamite when hurt, the cast totem has its
// allies cast meteorites and quickens, the cursor totem slows the pointer. A totem dies once
// nothing else is left on its side.
#include "game/enemy/bigcages/cage_kit.h"
#include "game/enemy/swamp/swamp_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;
using namespace objects;

namespace gift_and_totems_cpp {
constexpr int32_t kGiftIcon = 11;
constexpr int32_t kAttackTotemRow = 7;
// The attack totem's row in its description and the icon of its running skill are different frames
// of one sheet, so the two numbers can't be merged; the cursor totem has the same split. The gift
// and the dynamite totem use one frame for both.
constexpr int32_t kAttackTotemIcon = 29;
constexpr int32_t kDynamiteIcon = 2;
constexpr int32_t kCastRow = 32;
constexpr int32_t kCastBox = 10;
constexpr int32_t kSpeedUps = 15;
constexpr double kSpeedUp = 0.5;
constexpr int32_t kUntilFightEnds = 9998;
constexpr int32_t kCursorRow = 16;
constexpr int32_t kCursorIcon = 4;
constexpr double kKept = 0.2;
}  // namespace gift_and_totems_cpp

ZVS_FUNCTION_OF(SwampDieAlone, Activate) { self.Call(v<"SubUpdate">); }
ZVS_FUNCTION_OF(SwampDieAlone, Update) {
    const Value owner = self[v<"Owner">];
    // The list counts the owner itself, so 1 means it stands alone. With one companion the length
    // is 2 and nothing happens; once it drops to 1 the next update ends the owner.
    if (owner.Call(v<"GetBuddies">).Call(v<"Length">) <= 1) owner.Call(v<"Died">);
}

namespace gift_and_totems {
// Shared setup for the totems that have no attack of their own. It needs Inherit to have run
// first, because it writes into the Draw part that the template brings, and it reads hp from the
// first constructor argument.
template <class F>
void Totem(F& f, const char* name, int32_t sprite) {
    f.self[v<"Name">] = name;
    f.self[v<"Draw">][v<"Sprite">] = sprite;
    f.self[v<"SoundAttack">] = 28;
    kit::Stats(f.self, f.Arg(0)[v<"hp">], kit::kNeverAttacks, 0);
}
template <class F>
Value OneRow(F& f, int32_t sheet, int32_t frame) {
    // The text is looked up by the fighter's Name, so the name given in the constructor is also
    // the key of its ability text.
    return kit::Rows(f, cage::Ability(f, sheet, frame, f.Call(script<"GetTextAbility">, f.self[v<"Name">])));
}
template <class F>
void DieAlone(F& f) {
    // Called from the FightStart of every totem here, after its own skill if it has one, so the
    // check works separately from that skill.
    swamp::DieAlone(f, m::SwampDieAlone::Activate, m::SwampDieAlone::Update);
}
}  // namespace gift_and_totems

// --- EnemyGift({hp, time, summon}) ---

ZVS_FUNCTION_OF(GiftSkill, Activate) {
    // The countdown runs on the skill's own copy. The gift's Time stays as it was built, so its
    // ability text keeps naming the full wait while the icon counts down.
    self[v<"Time">] = self[v<"Owner">][v<"Time">];
    self.Call(v<"SubTime">, self[v<"Time">]);
    self.Call(v<"SubPostAttack">);
    self.Call(v<"SubDraw">);
}
// Opens at its next attack update; the timer never ends again.
ZVS_FUNCTION_OF(GiftSkill, TimeEnd) {
    self[v<"Time">] = -1;
    // With kNeverAttacks the gift doesn't get to an attack by itself. Putting its attack progress
    // at 1 makes the attack due, and GiftBox::Attack then does the releasing, so the timer itself
    // summons nothing.
    self[v<"Owner">][v<"attackTime">] = 1;
}
// Only a forced blow comes here: the gift then falls once its pose is over, releasing nothing.
ZVS_FUNCTION_OF(GiftSkill, PostAttack) { self.Call(v<"SubUpdate">); }
ZVS_FUNCTION_OF(GiftSkill, Update) {
    const Value owner = self[v<"Owner">];
    // Updates return here for as long as the attacked pose still has frames to show.
    if (!(Value(owner[v<"Draw">][v<"subimg_attacked">]) <= 0)) return;
    owner.Call(v<"Died">);
    owner[v<"Draw">][v<"subimg_damaged">] = 0;
    // Ending the skill last keeps later updates from calling Died again.
    self.Call(v<"End">);
}
ZVS_FUNCTION_OF(GiftSkill, GetDrawVar) {
    // Rounded up, so 2.3 left shows as 3 and the last fraction still shows as 1 instead of 0.
    return kit::Row(*this, kit::kAbilityIcons, gift_and_totems_cpp::kGiftIcon, Call(fn<"ceil">, self[v<"Time">]));
}
// The opening: what it holds joins its side, and the wrapping is gone.
ZVS_FUNCTION_OF(GiftBox, Attack) {
    const Value gift = self[v<"Fighter">];
    // The summon is played before Died, so the gift still stands on its side while the held
    // fighter comes in; the other way round that side could be empty for a moment.
    gift[v<"Spell">][v<"Summon">].Call(v<"Play">, gift[v<"Summon">]);
    gift.Call(v<"Died">);
}

ZVS_CONSTRUCTOR(EnemyGift) {
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    self[v<"Name">] = "Gift";
    // One of three looks, picked at random once per gift when it is built.
    self[v<"Draw">][v<"Sprite">] = Call(fn<"choose">, 526, 810, 1025);
    self[v<"SoundAttack">] = 205;
    kit::Stats(self, params[v<"hp">], kit::kNeverAttacks, 0);
    self[v<"Summon">] = params[v<"summon">];
    self[v<"Time">] = params[v<"time">];
    const Value box = self[v<"AttackBox">];
    // The method is bound to the box and not to the gift, so self inside GiftBox::Attack is the
    // box and the gift is reached through Fighter.
    box[v<"Attack">] = Method(m::GiftBox::Attack, box.Object());
}
ZVS_METHOD(EnemyGift, GetDrawSpells) {
    return kit::Rows(*this, cage::Ability(*this, kit::kAbilityIcons, gift_and_totems_cpp::kGiftIcon,
                                          Call(script<"GetTextAbility">, self[v<"Name">], self[v<"Time">])));
}
// Every handler is put on the skill before Init hands it to the gift, since Activate subscribes to
// the events those handlers answer. Keep Init last when adding one.
ZVS_METHOD(EnemyGift, FightStart) {
    const Value skill = kit::NewSkill(*this, 0, "Gift");
    skill[v<"Activate">] = Method(m::GiftSkill::Activate, skill.Object());
    skill[v<"TimeEnd">] = Method(m::GiftSkill::TimeEnd, skill.Object());
    skill[v<"PostAttack">] = Method(m::GiftSkill::PostAttack, skill.Object());
    skill[v<"Update">] = Method(m::GiftSkill::Update, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::GiftSkill::GetDrawVar, skill.Object());
    self[v<"SkillPassive">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyAttackTotem({hp}) ---

ZVS_FUNCTION_OF(AttackTotemSkill, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubTakeDamage">);
    self.Call(v<"SubDraw">);
    // Starts ready, so a hit that lands before the first update is answered too.
    self[v<"CanAttack">] = true;
}
// One extra blow between two of its updates, for the first of its side to be hit.
ZVS_FUNCTION_OF(AttackTotemSkill, TakeDamage) {
    const Value fighter = Arg(1);
    // Arg(1) is the fighter that was hurt. The test comes before the flag is cleared, so hits on
    // the other side don't use up the extra blow.
    if (Value(fighter[v<"Side">]) != Value(self[v<"Owner">][v<"Side">]) || !Value(self[v<"CanAttack">]).AsBool()) return;
    // Cleared before the blow is played: if that blow leads to more damage at once, the call finds
    // the flag down and returns, and no chain can build up. Of two allies hurt between updates,
    // the first strikes and the second doesn't.
    self[v<"CanAttack">] = false;
    fighter[v<"Spell">][v<"Attack">].Call(v<"Play">);
}
ZVS_FUNCTION_OF(AttackTotemSkill, Update) { self[v<"CanAttack">] = true; }
ZVS_FUNCTION_OF(AttackTotemSkill, GetDrawVar) { return cage::Icon(*this, kit::kBuffIcons, gift_and_totems_cpp::kAttackTotemIcon); }

ZVS_CONSTRUCTOR(EnemyAttackTotem) {
    Inherit(script<"EnemyTemplate">, Value());
    gift_and_totems::Totem(*this, "AttackTotem", 745);
}
ZVS_METHOD(EnemyAttackTotem, GetDrawSpells) { return gift_and_totems::OneRow(*this, kit::kBuffIcons, gift_and_totems_cpp::kAttackTotemRow); }
ZVS_METHOD(EnemyAttackTotem, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit, self[v<"Name">]);
    skill[v<"Activate">] = Method(m::AttackTotemSkill::Activate, skill.Object());
    skill[v<"TakeDamage">] = Method(m::AttackTotemSkill::TakeDamage, skill.Object());
    skill[v<"Update">] = Method(m::AttackTotemSkill::Update, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::AttackTotemSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
    gift_and_totems::DieAlone(*this);
}

// --- EnemyDynamiteTotem({hp}) ---

ZVS_FUNCTION_OF(DynamiteTotemSkill, Activate) {
    // Listens for damage done to the totem itself, while the attack totem's SubTakeDamage also
    // hears of hits on others.
    self.Call(v<"SubGetDamage">);
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(DynamiteTotemSkill, GetDamage) {
    // A new dynamite is made for each call, with no limit or pause: three hits give three.
    self[v<"Owner">][v<"Spell">][v<"Summon">].Call(v<"Play">, New(script<"MobDynamite">));
}
ZVS_FUNCTION_OF(DynamiteTotemSkill, GetDrawVar) { return cage::Icon(*this, kit::kAbilityIcons, gift_and_totems_cpp::kDynamiteIcon); }

ZVS_CONSTRUCTOR(EnemyDynamiteTotem) {
    Inherit(script<"EnemyTemplate">, Value());
    gift_and_totems::Totem(*this, "DynamiteTotem", 1214);
}
ZVS_METHOD(EnemyDynamiteTotem, GetDrawSpells) { return gift_and_totems::OneRow(*this, kit::kAbilityIcons, gift_and_totems_cpp::kDynamiteIcon); }
ZVS_METHOD(EnemyDynamiteTotem, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit, "DynamiteTotem");
    skill[v<"Activate">] = Method(m::DynamiteTotemSkill::Activate, skill.Object());
    skill[v<"GetDamage">] = Method(m::DynamiteTotemSkill::GetDamage, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::DynamiteTotemSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
    gift_and_totems::DieAlone(*this);
}

// --- EnemyCastTotem({hp, at_time, attack}) ---

// No blow: its allies cast meteorites, and its first fifteen attacks quicken it for the fight.
ZVS_FUNCTION_OF(CastTotemBox, Attack) {
    const Value totem = self[v<"Fighter">];
    // The totem is left out of the list, so it casts nothing itself. With no allies the loop is
    // empty, but the quickening and the pose below still happen.
    for (Value ally : totem.Call(v<"GetBuddiesWithoutMe">).Call(v<"GetArray">).Elements()) ally[v<"Spell">][v<"Meteorite">].Call(v<"Play">);
    // Cap falls from 15 by one per attack. The sixteenth attack finds 0 and skips the speed-up,
    // while the allies go on casting.
    if (Value(self[v<"Cap">]) > 0) {
        totem[v<"Spell">][v<"AttackSpeedUp">].Call(v<"Play">, gift_and_totems_cpp::kSpeedUp, gift_and_totems_cpp::kUntilFightEnds, false);
        self[v<"Cap">] -= 1;
    }
    totem[v<"Draw">].Call(v<"Attacked">);
}
ZVS_FUNCTION_OF(CastTotemBox, Update) { self[v<"Index">] = gift_and_totems_cpp::kCastBox; }

ZVS_CONSTRUCTOR(EnemyCastTotem) {
    Inherit(script<"EnemyTemplate">, Value());
    // Doesn't go through Totem like the others, because that would set kNeverAttacks and the box's
    // Attack would not come round by itself.
    cage::Frame(*this, "CastTotem", 651, 28, false);
    const Value box = self[v<"AttackBox">];
    box[v<"Cap">] = gift_and_totems_cpp::kSpeedUps;
    box[v<"Attack">] = Method(m::CastTotemBox::Attack, box.Object());
    box[v<"Update">] = Method(m::CastTotemBox::Update, box.Object());
}
ZVS_METHOD(EnemyCastTotem, GetDrawSpells) { return gift_and_totems::OneRow(*this, kit::kBuffIcons, gift_and_totems_cpp::kCastRow); }
ZVS_METHOD(EnemyCastTotem, FightStart) { gift_and_totems::DieAlone(*this); }
// The stats text is the meteorite's, since that is what its attack sets off.
ZVS_METHOD(EnemyCastTotem, TextStats) { return self[v<"Spell">][v<"Meteorite">].Call(v<"Text">); }

// --- EnemyCursorTotem({hp}) ---

ZVS_FUNCTION_OF(CursorTotemSkill, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDie">);
    self.Call(v<"SubDraw">);
    // The first update measures the move from this place, so it has to be stored before any update
    // runs.
    self[v<"mouse_x_previous">] = Call(fn<"window_mouse_get_x">);
    self[v<"mouse_y_previous">] = Call(fn<"window_mouse_get_y">);
}
// A fifth of every move reaches the pointer; the stored place keeps its fractions.
ZVS_FUNCTION_OF(CursorTotemSkill, Update) {
    const Value px = self[v<"mouse_x_previous">];
    const Value py = self[v<"mouse_y_previous">];
    // With 100 stored and the pointer found at 200, x is 100 + 100 * 0.2 = 120.
    const Value x = px + (Call(fn<"window_mouse_get_x">) - px) * gift_and_totems_cpp::kKept;
    const Value y = py + (Call(fn<"window_mouse_get_y">) - py) * gift_and_totems_cpp::kKept;
    Call(fn<"window_mouse_set">, x, y);
    // What is stored is the place just set, not the one that was read. Storing 200 in the example
    // above would make the next update put a resting pointer at 200 + (120 - 200) * 0.2 = 184, so
    // it would move with no hand on it.
    self[v<"mouse_x_previous">] = x;
    self[v<"mouse_y_previous">] = y;
}
ZVS_FUNCTION_OF(CursorTotemSkill, GetDrawVar) { return cage::Icon(*this, kit::kAbilityIcons, gift_and_totems_cpp::kCursorIcon); }

ZVS_CONSTRUCTOR(EnemyCursorTotem) {
    Inherit(script<"EnemyTemplate">, Value());
    gift_and_totems::Totem(*this, "CursorTotem", 1032);
}
ZVS_METHOD(EnemyCursorTotem, GetDrawSpells) { return gift_and_totems::OneRow(*this, kit::kAbilityIcons, gift_and_totems_cpp::kCursorRow); }
ZVS_METHOD(EnemyCursorTotem, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit, "CursorTotem");
    skill[v<"Activate">] = Method(m::CursorTotemSkill::Activate, skill.Object());
    skill[v<"Update">] = Method(m::CursorTotemSkill::Update, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::CursorTotemSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
    gift_and_totems::DieAlone(*this);
}

}  // namespace enemy
