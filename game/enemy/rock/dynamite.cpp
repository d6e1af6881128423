// The dynamite sticks: one hit point, no attack of their own, and a deathrattle that goes off
// against their own side: a blast of the stick's attack, a stun, or a confusion that turns every
// fighter of the side on its own buddies for a few seconds.
#include "game/enemy/enemy_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;
using namespace objects;

namespace dynamite_cpp {
constexpr int32_t kDeathrattleIcon = 7;
constexpr int32_t kConfusionIcon = 21;
// The attack box's frame of a stick whose attack means nothing.
constexpr int32_t kNoAttackFrame = 13;
constexpr int32_t kExplosionSound = 205;

template <class F>
Value Sprite(F& f, const char* name) { return f.Call(fn<"asset_get_index">, name); }

// Hit points, attack time, the shared sound; what is left is each stick's own.
template <class F>
void Stick(F& f, Obj self, const char* name, const char* sprite) {
    f.Inherit(script<"EnemyTemplate">, Value());
    self[v<"Name">] = name;
    self[v<"Draw">][v<"Sprite">] = Sprite(f, sprite);
    self[v<"SoundAttack">] = kExplosionSound;
    self[v<"Stat">][v<"Hp">].Call(v<"Init">, 1);
    self[v<"Stat">][v<"AttackTime">].Call(v<"Set">, kit::kNeverAttacks);
}

template <class F>
Value Rows(F& f, const Value& text) {
    Value rows = f.Call(fn<"array_create">, 0);
    rows.Push(kit::Row(f, kit::kAbilityIcons, kDeathrattleIcon, text));
    return rows;
}
}  // namespace dynamite_cpp

// The attack box of a stick that shows no number.
ZVS_FUNCTION_OF(DynamiteNoAttackBox, Update) { self[v<"Index">] = dynamite_cpp::kNoAttackFrame; }

// The deathrattle, armed from the stick's making. By the time it goes off the stick has left its
// side, so the blast never touches it.
ZVS_FUNCTION_OF(DynamiteDeathrattle, ActivateShown) {
    self.Call(v<"SubDraw">);
    self.Call(v<"SubDeathrattle">);
}
ZVS_FUNCTION_OF(DynamiteDeathrattle, Activate) { self.Call(v<"SubDeathrattle">); }
ZVS_FUNCTION_OF(DynamiteDeathrattle, GetDrawVar) {
    return kit::Row(*this, kit::kAbilityIcons, dynamite_cpp::kDeathrattleIcon, Value(noone));
}
ZVS_FUNCTION_OF(DynamiteDeathrattle, Blast) {
    const Value owner = self[v<"Owner">];
    const Value buddies = owner.Call(v<"GetBuddies">);
    for (int32_t i = 0; i < buddies.Call(v<"Length">).AsInt32(); ++i)
        buddies.Call(v<"Find">, i).Call(v<"GetDamage">, owner[v<"Stat">][v<"Attack">].Call(v<"Get">),
                                        owner[v<"Creator">]);
    oSound.Call(v<"Play">, dynamite_cpp::kExplosionSound);
}
ZVS_FUNCTION_OF(DynamiteDeathrattle, Stun) {
    const Value owner = self[v<"Owner">];
    const Value buddies = owner.Call(v<"GetBuddies">);
    for (int32_t i = 0; i < buddies.Call(v<"Length">).AsInt32(); ++i)
        owner[v<"Spell">][v<"Bash">].Call(v<"Play">, buddies.Call(v<"Find">, i), self[v<"Creator">][v<"Stun">]);
    oSound.Call(v<"Play">, dynamite_cpp::kExplosionSound);
}

// Confusion: while it lasts its owner aims at a random fighter of its own side, itself included,
// and starts its attack over each time it is turned.
ZVS_FUNCTION_OF(DynamiteConfusion, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubTime">, self[v<"Creator">][v<"Creator">][v<"Confusion">]);
    self.Call(v<"SubDraw">);
    const Value effect = New(script<"StructEffect">, self[v<"Owner">], dynamite_cpp::Sprite(*this, "sEffectConfusion"));
    self[v<"Effect">] = effect;
    effect.Call(v<"SetLoopEffect">);
}
ZVS_FUNCTION_OF(DynamiteConfusion, Update) {
    const Value owner = self[v<"Owner">];
    if (owner[v<"Target">][v<"Side">] == owner[v<"Side">]) return;
    owner[v<"attackTime">] = 0;
    owner[v<"Target">] = owner.Call(v<"GetBuddies">).Call(v<"FindRandom">);
}
ZVS_FUNCTION_OF(DynamiteConfusion, PreClear) {
    self[v<"Owner">].Call(v<"ChooseTarget">);
    self[v<"Effect">].Call(v<"LoopEnd">);
}
ZVS_FUNCTION_OF(DynamiteConfusion, GetDrawVar) {
    return kit::Row(*this, kit::kAbilityIcons, dynamite_cpp::kConfusionIcon, Value(noone));
}
ZVS_FUNCTION_OF(DynamiteDeathrattle, Confuse) {
    const Value owner = self[v<"Owner">];
    const Value buddies = owner.Call(v<"GetBuddies">);
    for (int32_t i = 0; i < buddies.Call(v<"Length">).AsInt32(); ++i) {
        const Value confusion = New(script<"Buff">);
        confusion[v<"Type">] = kit::Int64(kit::kDebuff);
        confusion[v<"Name">] = "Confusion";
        confusion[v<"Activate">] = Method(m::DynamiteConfusion::Activate, confusion.Object());
        confusion[v<"Update">] = Method(m::DynamiteConfusion::Update, confusion.Object());
        confusion[v<"PreClear">] = Method(m::DynamiteConfusion::PreClear, confusion.Object());
        confusion[v<"GetDrawVar">] = Method(m::DynamiteConfusion::GetDrawVar, confusion.Object());
        confusion.Call(v<"Init">, self, buddies.Call(v<"Find">, i));
    }
    oSound.Call(v<"Play">, dynamite_cpp::kExplosionSound);
}

// EnemyDynamite({attack}): the blast deals its attack to every fighter of its side.
ZVS_CONSTRUCTOR(EnemyDynamite) {
    dynamite_cpp::Stick(*this, self, "Dynamite", "sEnemyDynamite");
    self[v<"Stat">][v<"Attack">].Call(v<"Set">, Value(Arg(0))[v<"attack">]);
    const Value skill = New(script<"Buff">);
    skill[v<"Name">] = "Dynamite";
    skill[v<"Activate">] = Method(m::DynamiteDeathrattle::ActivateShown, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::DynamiteDeathrattle::GetDrawVar, skill.Object());
    skill[v<"Deathrattle">] = Method(m::DynamiteDeathrattle::Blast, skill.Object());
    self[v<"SkillDeathrattle">] = skill;
    skill.Call(v<"Init">, self);
}
ZVS_METHOD(EnemyDynamite, GetDrawSpells) {
    return dynamite_cpp::Rows(*this, Call(script<"GetTextAbility">, self[v<"Name">]));
}

// EnemyDynamiteStun({stun}): the blast stuns every fighter of its side for Stun seconds.
ZVS_CONSTRUCTOR(EnemyDynamiteStun) {
    dynamite_cpp::Stick(*this, self, "DynamiteStun", "sEnemyDynamiteStun");
    self[v<"Stun">] = Value(Arg(0))[v<"stun">];
    const Value box = self[v<"AttackBox">];
    box[v<"Update">] = Method(m::DynamiteNoAttackBox::Update, box.Object());
    const Value skill = New(script<"Buff">);
    skill[v<"Name">] = "DynamiteStun";
    skill[v<"Activate">] = Method(m::DynamiteDeathrattle::Activate, skill.Object());
    skill[v<"Deathrattle">] = Method(m::DynamiteDeathrattle::Stun, skill.Object());
    self[v<"SkillDeathrattle">] = skill;
    skill.Call(v<"Init">, self);
}
ZVS_METHOD(EnemyDynamiteStun, GetDrawSpells) {
    return dynamite_cpp::Rows(*this, Call(script<"GetTextAbility">, self[v<"Name">], self[v<"Stun">]));
}

// EnemyDynamiteConfusion({confusion}): the blast confuses every fighter of its side.
ZVS_CONSTRUCTOR(EnemyDynamiteConfusion) {
    dynamite_cpp::Stick(*this, self, "DynamiteConfusion", "sEnemyDynamiteConfusion");
    self[v<"Confusion">] = Value(Arg(0))[v<"confusion">];
    const Value box = self[v<"AttackBox">];
    box[v<"Update">] = Method(m::DynamiteNoAttackBox::Update, box.Object());
    const Value skill = New(script<"Buff">);
    skill[v<"Name">] = "DynamiteConfusion";
    skill[v<"Activate">] = Method(m::DynamiteDeathrattle::Activate, skill.Object());
    skill[v<"Deathrattle">] = Method(m::DynamiteDeathrattle::Confuse, skill.Object());
    self[v<"SkillDeathrattle">] = skill;
    skill.Call(v<"Init">, self);
}
ZVS_METHOD(EnemyDynamiteConfusion, GetDrawSpells) {
    return dynamite_cpp::Rows(*this, Call(script<"GetTextAbility">, self[v<"Name">], self[v<"Confusion">]));
}
ZVS_METHOD(EnemyDynamiteConfusion, TextStats) { return Call(script<"GetTextKeyWord">, "Confuse"); }

}  // namespace enemy
