// The swamp's bosses and their company: the summoner box, an unseen placeholder that brings its
// fighter in when the fighting begins; the hanged bag, which turns into the bag monster unless
// it keeps being hurt, and the hanged tree, which takes every enemy with it; the parry master
// and its bag; the invulnerable boss, untouchable while its side stands, and the invulnerable
// totem, which keeps coming back.
#include "game/enemy/bigcages/cage_kit.h"
#include "game/enemy/swamp/swamp_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;
using namespace objects;

// Both are defined in gift_and_totems.cpp; these declarations let DieAlone below name them, and
// they must keep matching the definitions there.
ZVS_DECLARE_METHOD(SwampDieAlone, Activate);
ZVS_DECLARE_METHOD(SwampDieAlone, Update);

namespace swamp_bosses_cpp {
constexpr int32_t kBagBox = 7;
constexpr int32_t kBagRow1 = 2;
constexpr int32_t kBagRow2 = 7;
constexpr double kBagQuickens = 0.5;
constexpr int32_t kMonsterGrowth = 3;
constexpr int32_t kTreeRow = 7;
constexpr int32_t kTreeHeight = 159;
constexpr int32_t kParryRow = 29;
constexpr int32_t kParrySheet = 67;
constexpr int32_t kParryIcon = 3;
constexpr int32_t kParryStacks = 999;
constexpr int32_t kInvulnerableIcon = 27;
constexpr int32_t kTotemIcon = 12;
// Counted in frames like TimeFrame, which is divided by 60 for display: 6 frames make each wait
// 0.1 longer.
constexpr int32_t kTotemWaitGrowth = 6;
constexpr int32_t kBagHp = 1000;
}  // namespace swamp_bosses_cpp

namespace swamp_bosses {
// Common setup, with the three stats given one by one because the constructors here take them from
// different places: a plain number, a struct or fixed values. It must follow Inherit, which
// supplies the parts it writes to.
template <class F>
void Frame(F& f, const char* name, int32_t sprite, int32_t sound, const Value& hp, const Value& atTime, const Value& attack) {
    f.self[v<"Name">] = name;
    f.self[v<"Draw">][v<"Sprite">] = sprite;
    // A negative sound leaves SoundAttack as the template set it; the invulnerable totem passes -1
    // for this.
    if (sound >= 0) f.self[v<"SoundAttack">] = sound;
    kit::Stats(f.self, hp, atTime, attack);
}
template <class F>
void DieAlone(F& f) {
    swamp::DieAlone(f, m::SwampDieAlone::Activate, m::SwampDieAlone::Update);
}
}  // namespace swamp_bosses

// --- EnemySummonerBox(summon) ---

// Of neither side: no one aims at it, it keeps no fight going and pays nothing.
ZVS_CONSTRUCTOR(EnemySummonerBox) {
    Inherit(script<"EnemyTemplate">, Value());
    swamp_bosses::Frame(*this, "SummonerBox", 813, 210, Value(1), Value(kit::kNeverAttacks), Value(0));
    self[v<"Side">] = "Noone";
    // The argument is a fighter already built, not a name or a kind; the box just holds it until
    // the fight starts.
    self[v<"Summon">] = Arg(0);
}
ZVS_METHOD(EnemySummonerBox, Init) { Call(script<"RemoveFighterDraw">, self); }
ZVS_METHOD(EnemySummonerBox, FightStart) {
    // The fighter enters through AddFighter and not through a summon spell, and the box then ends
    // itself in the same call, its only task done.
    Call(script<"AddFighter">, self[v<"Summon">]);
    self.Call(v<"Died">);
}

// --- EnemyHangedBag(hp) and EnemyBagMonster(hp, lost) ---

// Every hit that gets through starts its attack over.
ZVS_FUNCTION_OF(HangedBagSkill, Activate) {
    self.Call(v<"SubGetDamage">);
    // A timer of 1 that TimeEnd keeps winding up again, independent of the damage listener above.
    self.Call(v<"SubTime">, 1);
}
// Only the progress of the attack goes back to the start. The shortening done by TimeEnd stays, so
// a bag that has hung for long needs hitting more often to be held back.
ZVS_FUNCTION_OF(HangedBagSkill, GetDamage) { self[v<"Owner">][v<"attackTime">] = 0; }
ZVS_FUNCTION_OF(HangedBagSkill, TimeEnd) {
    // The attack time starts at 10 and loses 0.5 at each ring: 9.5, then 9, and so on.
    self[v<"Owner">][v<"Stat">][v<"AttackTime">].Call(v<"Reduce">, swamp_bosses_cpp::kBagQuickens);
    // Without this the timer would ring once and the quickening would stop after a single step.
    self[v<"Time">] = self[v<"SetTime">];
}
// Its attack is its change: three times its maximum, less the same share it had lost.
ZVS_FUNCTION_OF(HangedBagBox, Attack) {
    const Value bag = self[v<"Fighter">];
    bag.Call(v<"Died">);
    bag[v<"Draw">].Call(v<"Attacked">);
    const Value stat = bag[v<"Stat">];
    const Value most = stat[v<"MaxHp">].Call(v<"Get">);
    // If Hp reads 50 of 200, lost is 1 - 0.25 = 0.75. The monster is then built with 200 * 3 = 600
    // and gives up 450 of it, which leaves 150: a quarter, as the bag had.
    const Value lost = Value(1) - stat[v<"Hp">].Call(v<"Get">) / stat[v<"MaxHp">].Call(v<"Get">);
    bag[v<"Spell">][v<"Summon">].Call(v<"Play">, New(script<"EnemyBagMonster">, most * swamp_bosses_cpp::kMonsterGrowth, lost));
}
ZVS_FUNCTION_OF(HangedBagBox, Update) {
    self[v<"Index">] = swamp_bosses_cpp::kBagBox;
    // The attack deals no damage, so the box shows 0 beside its icon.
    self[v<"Number">] = 0;
}

ZVS_CONSTRUCTOR(EnemyHangedBag) {
    Inherit(script<"EnemyTemplate">, Value());
    self[v<"Type">] = "Boss";
    // The argument is the hp itself, not a struct. The wait of 10 is the starting value that
    // HangedBagSkill shortens.
    swamp_bosses::Frame(*this, "HangedBag", 1296, 77, Arg(0), Value(10), Value(0));
    const Value box = self[v<"AttackBox">];
    box[v<"Attack">] = Method(m::HangedBagBox::Attack, box.Object());
    box[v<"Update">] = Method(m::HangedBagBox::Update, box.Object());
}
ZVS_METHOD(EnemyHangedBag, GetDrawSpells) {
    using namespace swamp_bosses_cpp;
    return kit::Rows(*this, cage::Ability(*this, kit::kAbilityIcons, kBagRow1, Call(script<"GetTextAbility">, "HangedBag1")),
                     cage::Ability(*this, kit::kBuffIcons, kBagRow2, Call(script<"GetTextAbility">, "HangedBag2")));
}
// The skill has no GetDrawVar and doesn't subscribe to drawing; the two rows of GetDrawSpells are
// what explains it to the player.
ZVS_METHOD(EnemyHangedBag, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit, self[v<"Name">]);
    skill[v<"Activate">] = Method(m::HangedBagSkill::Activate, skill.Object());
    skill[v<"GetDamage">] = Method(m::HangedBagSkill::GetDamage, skill.Object());
    skill[v<"TimeEnd">] = Method(m::HangedBagSkill::TimeEnd, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

ZVS_CONSTRUCTOR(EnemyBagMonster) {
    Inherit(script<"EnemyTemplate">, Value());
    self[v<"Type">] = "Boss";
    self[v<"Name">] = "BagMonster";
    self[v<"Draw">][v<"Sprite">] = 1148;
    self[v<"SoundAttack">] = 77;
    const Value stat = self[v<"Stat">];
    // Init must come before the next line, which reads the maximum it sets up.
    stat[v<"Hp">].Call(v<"Init">, Arg(0));
    // The second argument is a share from 0 to 1, not an amount. It is turned into whole points: a
    // maximum of 100 and a share of 0.333 take off 33. An unhurt bag passes 0 and nothing is lost.
    stat[v<"Hp">].Call(v<"Reduce">, Call(fn<"round">, stat[v<"MaxHp">].Call(v<"Get">) * Arg(1)));
    // Speed and attack are fixed; only the health depends on the bag it came from.
    stat[v<"AttackTime">].Call(v<"Set">, 2.5);
    stat[v<"Attack">].Call(v<"Set">, 10);
}

// --- EnemyHangedTree(hp) ---

ZVS_FUNCTION_OF(HangedTreeSkill, Activate) { self.Call(v<"SubDie">); }
// Its fall takes its whole side with it.
ZVS_FUNCTION_OF(HangedTreeSkill, Die) {
    for (Value fighter : self[v<"Owner">].Call(v<"GetBuddies">).Call(v<"GetArray">).Elements()) fighter.Call(v<"Died">);
}

ZVS_CONSTRUCTOR(EnemyHangedTree) {
    Inherit(script<"EnemyTemplate">, Value());
    swamp_bosses::Frame(*this, "HangedTree", 98, 77, Arg(0), Value(kit::kNeverAttacks), Value(0));
    self[v<"Archetype">] = "Gobbo";
    self.Call(v<"SetY">, swamp_bosses_cpp::kTreeHeight);
}
ZVS_METHOD(EnemyHangedTree, GetDrawSpells) {
    return kit::Rows(*this, cage::Ability(*this, kit::kAbilityIcons, swamp_bosses_cpp::kTreeRow, Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemyHangedTree, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kDebuff);
    skill[v<"Activate">] = Method(m::HangedTreeSkill::Activate, skill.Object());
    skill[v<"Die">] = Method(m::HangedTreeSkill::Die, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
    // The two rules complete each other: HangedTreeSkill::Die fells the others when the tree
    // falls, and this fells the tree when it is the last one left.
    swamp_bosses::DieAlone(*this);
}

// --- EnemyParryMaster({hp, at_time}) ---

ZVS_FUNCTION_OF(ParryMasterSkill, Activate) {
    self.Call(v<"SubPostAttack">);
    self.Call(v<"SubDraw">);
    // SubTime sets how long a parry window lasts, and the 0 after it leaves the timer idle until
    // PostAttack winds it up. In the other order the timer would already be running when the fight
    // starts, before any attack.
    self.Call(v<"SubTime">, self[v<"Creator">][v<"TimeParry">]);
    self[v<"Time">] = 0;
    // No window is open yet; TimeEnd tests for this value.
    self[v<"ParryBuff">] = noone;
}
// Each attack (counters too) opens the window afresh, with a short burst of attack.
ZVS_FUNCTION_OF(ParryMasterSkill, PostAttack) {
    const Value owner = self[v<"Owner">];
    const Value creator = self[v<"Creator">];
    // The amounts are read from the master, the same fields its ability text prints, so changing
    // them in the constructor changes both. As built, this is 100 attack for 0.5.
    owner[v<"Spell">][v<"AttackAdd">].Call(v<"Play">, creator[v<"AttackUp">], creator[v<"TimeAttackUp">], true);
    // The buff that Play returns is kept, because TimeEnd needs it to close the window.
    self[v<"ParryBuff">] = owner[v<"Spell">][v<"Parry">].Call(v<"Play">, swamp_bosses_cpp::kParryStacks);
    // The window is set back to its full length, not added to. With a length of 3, attacks at 0
    // and at 2 keep it open until 5.
    self[v<"Time">] = self[v<"SetTime">];
}
// The window closes with every parry stack the master holds, whatever gave them.
ZVS_FUNCTION_OF(ParryMasterSkill, TimeEnd) {
    const Value parry = self[v<"ParryBuff">];
    // Nothing to close if no attack has opened a window. The field is cleared again after End, so
    // one buff isn't ended twice.
    if (parry == noone) return;
    parry.Call(v<"End">);
    self[v<"ParryBuff">] = noone;
}
ZVS_FUNCTION_OF(ParryMasterSkill, GetDrawVar) {
    return kit::Row(*this, swamp_bosses_cpp::kParrySheet, swamp_bosses_cpp::kParryIcon, Value(noone));
}

ZVS_CONSTRUCTOR(EnemyParryMaster) {
    Inherit(script<"EnemyTemplate">, Value());
    self[v<"Type">] = "Boss";
    const Value params = Arg(0);
    // Health and attack time come from the caller, while the attack of 15 is fixed; the heavy
    // blows come from the burst in PostAttack.
    swamp_bosses::Frame(*this, "ParryMaster", 59, 28, params[v<"hp">], params[v<"at_time">], Value(15));
    self[v<"TimeParry">] = 3;
    self[v<"TimeAttackUp">] = 0.5;
    self[v<"AttackUp">] = 100;
}
ZVS_METHOD(EnemyParryMaster, GetDrawSpells) {
    return kit::Rows(*this, cage::Ability(*this, kit::kBuffIcons, swamp_bosses_cpp::kParryRow,
                                          Call(script<"GetTextAbility">, self[v<"Name">], self[v<"TimeParry">], self[v<"AttackUp">],
                                               self[v<"TimeAttackUp">])));
}
ZVS_METHOD(EnemyParryMaster, TextStats) { return self[v<"Spell">][v<"Parry">].Call(v<"Text">); }
ZVS_METHOD(EnemyParryMaster, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit, self[v<"Name">]);
    skill[v<"Activate">] = Method(m::ParryMasterSkill::Activate, skill.Object());
    skill[v<"PostAttack">] = Method(m::ParryMasterSkill::PostAttack, skill.Object());
    skill[v<"TimeEnd">] = Method(m::ParryMasterSkill::TimeEnd, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::ParryMasterSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyBag([hp]) ---

ZVS_CONSTRUCTOR(EnemyBag) {
    Inherit(script<"EnemyTemplate">, Value());
    // The default of 1000 applies only when the argument is left out; a 0 that is passed in stays
    // 0.
    const Value hp = Arg(0).IsUndefined() ? Value(swamp_bosses_cpp::kBagHp) : Value(Arg(0));
    swamp_bosses::Frame(*this, "Bag", 188, 77, hp, Value(kit::kNeverAttacks), Value(0));
}
// The bag has no skill of its own, just the shared check, so it doesn't hold up a fight once its
// companions are gone.
ZVS_METHOD(EnemyBag, FightStart) { swamp_bosses::DieAlone(*this); }

// --- EnemyInvulnerable() ---

ZVS_FUNCTION_OF(InvulnerableSkill, Activate) {
    self.Call(v<"SubPreGetDamage">);
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(InvulnerableSkill, PreGetDamage) {
    const Value owner = self[v<"Owner">];
    // This runs before the damage is taken, so setting the pending amount to 0 cancels the hit.
    // The count includes the boss: with one companion it is 2 and the hit is cancelled, alone it
    // is 1 and the hit lands in full. It is counted anew for each hit, so a companion that joins
    // later protects the boss again.
    if (owner.Call(v<"GetBuddies">).Call(v<"Length">) > 1) owner[v<"getDamage">] = 0;
}
ZVS_FUNCTION_OF(InvulnerableSkill, GetDrawVar) { return cage::Icon(*this, kit::kBuffIcons, swamp_bosses_cpp::kInvulnerableIcon); }

ZVS_CONSTRUCTOR(EnemyInvulnerable) {
    Inherit(script<"EnemyTemplate">, Value());
    self[v<"Type">] = "Boss";
    // Takes no arguments: 1000 health, an attack time of 3 and an attack of 25 are fixed.
    swamp_bosses::Frame(*this, "Invulnerable", 1184, 28, Value(1000), Value(3), Value(25));
}
ZVS_METHOD(EnemyInvulnerable, GetDrawSpells) {
    return kit::Rows(*this, cage::Ability(*this, kit::kBuffIcons, swamp_bosses_cpp::kInvulnerableIcon, Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemyInvulnerable, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit, self[v<"Name">]);
    skill[v<"Activate">] = Method(m::InvulnerableSkill::Activate, skill.Object());
    skill[v<"PreGetDamage">] = Method(m::InvulnerableSkill::PreGetDamage, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::InvulnerableSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyInvulnerableTotem() ---

ZVS_FUNCTION_OF(InvulnerableTotemSkill, Activate) {
    self.Call(v<"SubDie">);
    // The count has to go on while the totem is dead, which is when it matters, hence this kind of
    // update.
    self.Call(v<"SubTimelessUpdate">);
    self[v<"reborn">] = false;
    self[v<"time">] = 0;
    self.Call(v<"SubFightEnd">);
    self.Call(v<"SubDraw">);
}
// The flag means that a rebirth is due, not that one has happened. Dying only sets it;
// TimelessUpdate does the reviving.
ZVS_FUNCTION_OF(InvulnerableTotemSkill, Die) { self[v<"reborn">] = true; }
// Steps weighted by the game speed, dead or alive; each firing makes the next wait longer.
ZVS_FUNCTION_OF(InvulnerableTotemSkill, TimelessUpdate) {
    if (!Value(self[v<"reborn">]).AsBool()) return;
    // At a coefficient of 1 the first wait takes 180 steps, at 2 it takes 90.
    self[v<"time">] += Global()[v<"TimeCoefficient">];
    const Value creator = self[v<"Creator">];
    if (!(Value(self[v<"time">]) >= Value(creator[v<"TimeFrame">]))) return;
    const Value owner = self[v<"Owner">];
    // Comes back with its whole maximum, rounded to a whole number.
    owner[v<"Spell">][v<"Rebirth">].Call(v<"Play">, Call(fn<"round">, owner[v<"Stat">][v<"MaxHp">].Call(v<"Get">)));
    // The wait is kept on the totem and not on the skill, because FightStart makes a new skill and
    // a wait stored there would start from 180 again. It goes 180, 186, 192.
    creator[v<"TimeFrame">] += swamp_bosses_cpp::kTotemWaitGrowth;
    // Time is the same wait for display, so it must follow each change of TimeFrame: 186 / 60
    // gives 3.1.
    creator[v<"Time">] = Value(creator[v<"TimeFrame">]) / 60;
    // Both are reset so that the next count starts from nothing, and only after another death.
    self[v<"time">] = 0;
    self[v<"reborn">] = false;
}
ZVS_FUNCTION_OF(InvulnerableTotemSkill, GetDrawVar) {
    // Shows the length of the wait, not what is left of it, so the number stays still during a
    // count and grows after a rebirth.
    return kit::Row(*this, kit::kBuffIcons, swamp_bosses_cpp::kTotemIcon, self[v<"Creator">][v<"Time">]);
}

ZVS_CONSTRUCTOR(EnemyInvulnerableTotem) {
    Inherit(script<"EnemyTemplate">, Value());
    self[v<"Type">] = "Boss";
    swamp_bosses::Frame(*this, "InvulnerableTotem", 832, -1, Value(25), Value(kit::kNeverAttacks), Value(0));
    self[v<"TimeFrame">] = 180;
    self[v<"Time">] = Value(self[v<"TimeFrame">]) / 60;
}
ZVS_METHOD(EnemyInvulnerableTotem, GetDrawSpells) {
    // The text is filed under "Ghost" and not under the fighter's Name. It is given the current
    // Time, so it names the longer wait after each rebirth.
    return kit::Rows(*this, cage::Ability(*this, kit::kBuffIcons, swamp_bosses_cpp::kTotemIcon, Call(script<"GetTextAbility">, "Ghost", self[v<"Time">])));
}
// Every entry into a running fight, revivals too, adds one more skill beside the earlier ones.
ZVS_METHOD(EnemyInvulnerableTotem, FightStart) {
    self[v<"Type">] = kit::Int64(1);
    const Value skill = kit::NewSkill(*this);
    skill[v<"Activate">] = Method(m::InvulnerableTotemSkill::Activate, skill.Object());
    skill[v<"Die">] = Method(m::InvulnerableTotemSkill::Die, skill.Object());
    skill[v<"TimelessUpdate">] = Method(m::InvulnerableTotemSkill::TimelessUpdate, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::InvulnerableTotemSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

}  // namespace enemy
