// The lab's bombs: no working attack timer of their own, each acts once and dies. Three count
// down and then fire their attack box once (the fast bomb blows up on the whole other side, the
// heal bomb heals its own side, the reborn bomb raises its side's dead); the detonator waits until
// it is the last of its side and then lies as a mine that blows up once when the hero comes near.
#include "game/enemy/enemy_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;
using namespace objects;

namespace countdown_bombs_cpp {
constexpr int32_t kCountdownIcon = 11;
constexpr int32_t kMineIcon = 3;
constexpr int32_t kBoxHeal = 6;
constexpr int32_t kBoxReborn = 7;
constexpr int32_t kMineSprite = 79;
constexpr int32_t kDetonatorSprite = 386;
constexpr int32_t kBlastSprite = 286;
constexpr int32_t kNear = 64;
constexpr int32_t kTrigger = 32;
constexpr int32_t kMineDrop = 16;
constexpr int32_t kMineShift = 64;
}  // namespace countdown_bombs_cpp

namespace countdown_bombs {
template <class F>
void Frame(F& f, const char* name, const Value& sprite, const Value& attack) {
    const Value params = f.Arg(0);
    f.self[v<"Name">] = name;
    f.self[v<"Draw">][v<"Sprite">] = sprite;
    f.self[v<"SoundAttack">] = 205;
    kit::Stats(f.self, params[v<"hp">], kit::kNeverAttacks, attack);
}
}  // namespace countdown_bombs

// --- the countdown the fast, heal and reborn bombs share ---

ZVS_FUNCTION_OF(BombCountdown, Activate) {
    self[v<"Time">] = self[v<"Creator">][v<"Time">];
    self.Call(v<"SubTime">, self[v<"Time">]);
    self.Call(v<"SubPostAttack">);
    self.Call(v<"SubDraw">);
}
// Out of the count, and the attack comes on the next attack update.
ZVS_FUNCTION_OF(BombCountdown, TimeEnd) {
    self[v<"Time">] = -1;
    self[v<"Owner">][v<"attackTime">] = 1;
}
ZVS_FUNCTION_OF(BombCountdown, PostAttack) { self.Call(v<"SubUpdate">); }
// Once its attack animation has played out, it is spent.
ZVS_FUNCTION_OF(BombCountdown, Update) {
    const Value owner = self[v<"Owner">];
    if (!(owner[v<"Draw">][v<"subimg_attacked">] <= 0)) return;
    owner.Call(v<"Died">);
    owner[v<"Draw">][v<"subimg_damaged">] = 0;
    self.Call(v<"End">);
}
ZVS_FUNCTION_OF(BombCountdown, GetDrawVar) {
    return kit::Row(*this, kit::kAbilityIcons, countdown_bombs_cpp::kCountdownIcon, Call(fn<"ceil">, self[v<"Time">]));
}

ZVS_SCRIPT(BombStartCountdown) {
    const Value bomb = Arg(0);
    const Value skill = New(script<"Buff">);
    skill[v<"Name">] = Arg(1);
    skill[v<"Activate">] = Method(m::BombCountdown::Activate, skill.Object());
    skill[v<"TimeEnd">] = Method(m::BombCountdown::TimeEnd, skill.Object());
    skill[v<"PostAttack">] = Method(m::BombCountdown::PostAttack, skill.Object());
    skill[v<"Update">] = Method(m::BombCountdown::Update, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::BombCountdown::GetDrawVar, skill.Object());
    bomb[v<"SkillPassive">] = skill;
    skill.Call(v<"Init">, bomb);
    return Value();
}

namespace countdown_bombs {
template <class F>
Value CountdownRow(F& f) {
    return kit::Rows(f, kit::Row(f, kit::kAbilityIcons, countdown_bombs_cpp::kCountdownIcon,
                                 f.Call(script<"GetTextAbility">, f.self[v<"Name">], f.self[v<"Time">])));
}
}  // namespace countdown_bombs

// The explosion: one full attack on each fighter of the other side, in list order.
ZVS_FUNCTION_OF(BombBox, Explode) {
    const Value bomb = self[v<"Fighter">];
    const Value foes = bomb.Call(v<"GetEnemies">);
    for (int32_t i = 0; i < foes.Call(v<"Length">).AsInt32(); ++i)
        bomb[v<"Spell">][v<"Attack">].Call(v<"Play">, foes.Call(v<"Find">, i));
}

// --- EnemyFastBomb({hp, attack, time}) ---

ZVS_CONSTRUCTOR(EnemyFastBomb) {
    Inherit(script<"EnemyTemplate">, Value());
    countdown_bombs::Frame(*this, "Bomb", 724, Arg(0)[v<"attack">]);
    self[v<"Time">] = Arg(0)[v<"time">];
    const Value box = self[v<"AttackBox">];
    box[v<"Attack">] = Method(m::BombBox::Explode, box.Object());
}
ZVS_METHOD(EnemyFastBomb, FightStart) { Call(script<"BombStartCountdown">, self, "Boom"); }
ZVS_METHOD(EnemyFastBomb, GetDrawSpells) { return countdown_bombs::CountdownRow(*this); }

// --- EnemyDetonatorBomb({hp, attack}) ---

ZVS_FUNCTION_OF(DetonatorAlone, Activate) {
    self.Call(v<"SubDie">);
    self.Call(v<"SubUpdate">);
}
// The last of its side: it dies and becomes a mine. Killed before, it leaves none (the base Die).
ZVS_FUNCTION_OF(DetonatorAlone, Update) {
    const Value owner = self[v<"Owner">];
    if (owner.Call(v<"GetBuddies">).Call(v<"Length">) > 1 || Value(owner[v<"IsDead">]).AsBool()) return;
    owner.Call(v<"Died">);
    const Value creator = self[v<"Creator">];
    Value(creator[v<"SkillMine">]).Call(v<"Init">, creator);
    self.Call(v<"End">);
}

ZVS_FUNCTION_OF(DetonatorMine, Activate) {
    using namespace countdown_bombs_cpp;
    self[v<"Creator">][v<"Draw">][v<"Sprite">] = kMineSprite;
    self.Call(v<"SubUpdate">);
    self[v<"Boomed">] = false;
    self[v<"Owner">][v<"y">] += kMineDrop;
    self[v<"Owner">][v<"x">] += kMineShift;
}
// Along x only: armed within 64, blown within 32, once; gone once the hero is past it.
ZVS_FUNCTION_OF(DetonatorMine, Update) {
    using namespace countdown_bombs_cpp;
    const Value creator = self[v<"Creator">];
    const Value owner = self[v<"Owner">];
    const Value d = Call(fn<"point_distance">, Fight[v<"Hero">][v<"Draw">][v<"X">], 0, creator[v<"Draw">][v<"X">], 0);
    if (!Value(self[v<"Boomed">]).AsBool()) {
        if (d < kNear) creator[v<"Draw">][v<"subimg">] = 1;
        if (d < kTrigger) {
            owner[v<"Spell">][v<"Attack">].Call(v<"Play">);
            self[v<"Effect">] = New(script<"StructEffect">, Fight[v<"Hero">], kBlastSprite);
            Value(self[v<"Effect">]).Call(v<"SetPose">, owner[v<"x">], owner[v<"y">]);
            creator[v<"Draw">][v<"Sprite">] = kDetonatorSprite;
            self[v<"Boomed">] = true;
        }
        return;
    }
    if (d < kNear)
        creator[v<"Draw">][v<"subimg">] = 2;
    else
        self.Call(v<"End">);
}

ZVS_CONSTRUCTOR(EnemyDetonatorBomb) {
    Inherit(script<"EnemyTemplate">, Value());
    countdown_bombs::Frame(*this, "DetonatorBomb", 386, Arg(0)[v<"attack">]);
    const Value box = self[v<"AttackBox">];
    box[v<"Attack">] = Method(m::BombBox::Explode, box.Object());
}
ZVS_METHOD(EnemyDetonatorBomb, FightStart) {
    const Value alone = kit::NewSkill(*this);
    alone[v<"Activate">] = Method(m::DetonatorAlone::Activate, alone.Object());
    alone[v<"Update">] = Method(m::DetonatorAlone::Update, alone.Object());
    self[v<"SkillDieAlone">] = alone;
    alone.Call(v<"Init">, self);
    const Value mine = kit::NewSkill(*this, 0, self[v<"Name">]);
    mine[v<"Activate">] = Method(m::DetonatorMine::Activate, mine.Object());
    mine[v<"Update">] = Method(m::DetonatorMine::Update, mine.Object());
    self[v<"SkillMine">] = mine;
}
ZVS_METHOD(EnemyDetonatorBomb, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kAbilityIcons, countdown_bombs_cpp::kMineIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">])));
}

// --- EnemyHealBomb({hp, heal, time}) ---

// Its own side, itself included; a fighter at 0 gets nothing (the heal spell's rule).
ZVS_FUNCTION_OF(HealBombBox, Attack) {
    const Value bomb = self[v<"Fighter">];
    const Value side = bomb.Call(v<"GetBuddies">);
    for (int32_t i = 0; i < side.Call(v<"Length">).AsInt32(); ++i)
        side.Call(v<"Find">, i)[v<"Spell">][v<"Heal">].Call(v<"Play">, self[v<"Heal">]);
    bomb[v<"Draw">].Call(v<"Attacked">);
    bomb[v<"Buffs">].Call(v<"TriggerPostAttack">);
}
ZVS_FUNCTION_OF(HealBombBox, Update) {
    self[v<"Index">] = countdown_bombs_cpp::kBoxHeal;
    self[v<"Number">] = self[v<"Heal">];
}

ZVS_CONSTRUCTOR(EnemyHealBomb) {
    Inherit(script<"EnemyTemplate">, Value());
    countdown_bombs::Frame(*this, "HealBomb", 1241, 0);
    self[v<"Heal">] = Arg(0)[v<"heal">];
    self[v<"Time">] = Arg(0)[v<"time">];
    const Value box = self[v<"AttackBox">];
    box[v<"Attack">] = Method(m::HealBombBox::Attack, box.Object());
    box[v<"Heal">] = self[v<"Heal">];
    box[v<"Update">] = Method(m::HealBombBox::Update, box.Object());
}
ZVS_METHOD(EnemyHealBomb, FightStart) { Call(script<"BombStartCountdown">, self, self[v<"Name">]); }
ZVS_METHOD(EnemyHealBomb, GetDrawSpells) { return countdown_bombs::CountdownRow(*this); }

// --- EnemyRebornBomb({hp, time}) ---

// Over a copy of the dead: each of its side back with half its maximum.
ZVS_FUNCTION_OF(RebornBombBox, Attack) {
    const Value bomb = self[v<"Fighter">];
    for (Value dead : Fight[v<"Deads">].Call(v<"GetArray">).Elements())
        if (dead[v<"Side">] == bomb[v<"Side">])
            dead[v<"Spell">][v<"Rebirth">].Call(v<"Play">, dead[v<"Stat">][v<"MaxHp">].Call(v<"Get">) / 2);
    bomb[v<"Draw">].Call(v<"Attacked">);
    bomb[v<"Buffs">].Call(v<"TriggerPostAttack">);
}
ZVS_FUNCTION_OF(RebornBombBox, Update) {
    self[v<"Index">] = countdown_bombs_cpp::kBoxReborn;
    self[v<"Number">] = 0;
}

// Its look tells a short fuse from a long one.
ZVS_CONSTRUCTOR(EnemyRebornBomb) {
    Inherit(script<"EnemyTemplate">, Value());
    countdown_bombs::Frame(*this, "RebornBomb", Arg(0)[v<"time">] < 5 ? Value(812) : Value(1272), 0);
    self[v<"Time">] = Arg(0)[v<"time">];
    const Value box = self[v<"AttackBox">];
    box[v<"Attack">] = Method(m::RebornBombBox::Attack, box.Object());
    box[v<"Update">] = Method(m::RebornBombBox::Update, box.Object());
}
ZVS_METHOD(EnemyRebornBomb, FightStart) { Call(script<"BombStartCountdown">, self, self[v<"Name">]); }
ZVS_METHOD(EnemyRebornBomb, GetDrawSpells) { return countdown_bombs::CountdownRow(*this); }

}  // namespace enemy
