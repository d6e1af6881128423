// The doppelganger: a fresh fighter of the run's hero class, made stronger by every bullet in the
// hero's weapon (hit points, attack, speed, a stun at fight start, a kill on every attack), joins
// the hero's side for good and taunts; the weapon is emptied. The speed and stun it gathers stay
// on the card for its later plays.
#include "game/card/gun/gun_card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

namespace doppelganger_card_cpp {
constexpr double kHpPerCrappy = 2.0;
constexpr double kAttackPerCrit = 1.0;
constexpr double kSpdPerFast = 0.5;
constexpr double kStunPerStun = 2.0;
}  // namespace doppelganger_card_cpp

// The kill buff: whoever the copy aims at after each of its attacks dies, bosses too.
ZVS_FUNCTION_OF(DoppelgangerKillBuff, Activate) { self.Call(v<"SubPostAttack">); }
ZVS_FUNCTION_OF(DoppelgangerKillBuff, PostAttack) { Value(self[v<"Owner">][v<"Target">]).Call(v<"Died">); }

// The stun buff: at every fight start, each enemy of the copy stunned for the card's Stun as it
// reads then.
ZVS_FUNCTION_OF(DoppelgangerStunBuff, Activate) { self.Call(v<"SubFightStart">); }
ZVS_FUNCTION_OF(DoppelgangerStunBuff, FightStart) {
    const Value owner = self[v<"Owner">];
    const Value bash = owner[v<"Spell">][v<"Bash">];
    for (Value enemy : owner.Call(v<"GetEnemies">).Call(v<"GetArray">).Elements())
        bash.Call(v<"Play">, enemy, self[v<"Creator">][v<"Stun">]);
}

ZVS_CONSTRUCTOR(CardSummonDoppelganger) {
    Inherit(script<"StructCard">);
    self[v<"Stun">] = 0.0;
    self[v<"Spd">] = 1.0;
}
// The bullets are read, front first, and only then spent all at once.
ZVS_METHOD(CardSummonDoppelganger, Play) {
    namespace dc = doppelganger_card_cpp;
    const Value hero = self[v<"Hero">];
    Value copy = Call(script<"CreateHero">, Value(objects::Meta[v<"HeroChosen">]));
    const Value stat = copy[v<"Stat">];
    const Value list = hero[v<"Stat">][v<"Bullet">][v<"ListBullet">];
    for (int32_t i = 0; i < list.Call(v<"Length">).AsInt32(); ++i) {
        const Value bullet = list.Call(v<"Find">, i);
        if (gun::IsKind(bullet, gun::kCrappy)) {
            stat[v<"Hp">].Call(v<"Init">, Value(stat[v<"MaxHp">].Call(v<"Get">)) + Value(dc::kHpPerCrappy));
        } else if (gun::IsKind(bullet, gun::kCrit)) {
            stat[v<"Attack">].Call(v<"Add">, dc::kAttackPerCrit);
        } else if (gun::IsKind(bullet, gun::kFast)) {
            self[v<"Spd">] += dc::kSpdPerFast;
        } else if (gun::IsKind(bullet, gun::kStun)) {
            self[v<"Stun">] += dc::kStunPerStun;
        } else if (gun::IsKind(bullet, gun::kKilling)) {
            const Value kill = New(script<"Buff">);
            kill[v<"Activate">] = Method(m::DoppelgangerKillBuff::Activate, kill.Object());
            kill[v<"PostAttack">] = Method(m::DoppelgangerKillBuff::PostAttack, kill.Object());
            kill.Call(v<"Init">, copy);
        }
    }
    stat[v<"AttackTime">].Call(v<"Set">, Value(stat[v<"AttackTime">].Call(v<"Get">)) * Value(1.0 / Value(self[v<"Spd">]).AsReal()));
    if (Value(self[v<"Stun">]).AsReal() > 0) {
        const Value stun = New(script<"Buff">);
        stun[v<"Activate">] = Method(m::DoppelgangerStunBuff::Activate, stun.Object());
        stun[v<"FightStart">] = Method(m::DoppelgangerStunBuff::FightStart, stun.Object());
        stun.Call(v<"Init">, self, copy);
    }
    hero[v<"Spell">][v<"Summon">].Call(v<"Play">, copy, Value(self.Call(v<"GetHero">)[v<"Side">]), false);
    // A full side turns the copy away: it taunts only from among the fighters.
    if (objects::Fight[v<"Fighters">].Call(v<"Find">, copy) != Value(-1)) Call(script<"AddTaunt">, copy);
    hero[v<"Stat">][v<"Bullet">].Call(v<"Unload">);
}

}  // namespace card
