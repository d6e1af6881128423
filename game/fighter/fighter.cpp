// StructFighter: the body of the hero, its summons and pets, and every enemy. It owns its stats,
// spells, buffs, drawing and attack box, and runs the two roads of a fight: the damage a fighter
// takes (GetDamage) and the blows it strikes (AttackUpdate, Attack). Handlers change an outcome
// by writing the fighter's fields (getDamage ...) that the road reads back.
#include <algorithm>
#include <cmath>

#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace fighter {

using namespace zvs;
using namespace objects;

namespace fighter_cpp {
constexpr int kSoundHurt = 9;
constexpr int kSoundGuard = 228;
constexpr int kSpriteHitPlain = 841;
constexpr int kSpriteHitArmour = 572;
constexpr int kSpriteHitCritical = 694;
constexpr int kBlowsPerFrame = 60;

bool IsGood(const Value& fighter) { return fighter[v<"Side">] == text<"Good">; }
}  // namespace fighter_cpp

ZVS_CONSTRUCTOR(StructFighter) {
    self[v<"Type">] = "Fighter";
    self[v<"Archetype">] = "";
    self[v<"Side">] = "Good";
    self[v<"Name">] = "";
    self[v<"Spd">] = 0;
    self[v<"Target">] = noone;
    self[v<"SoundAttack">] = noone;
    self[v<"SoundGetDamage">] = fighter_cpp::kSoundHurt;
    self[v<"SoundVoice">] = noone;
    self[v<"IsDead">] = false;
    self[v<"Creator">] = noone;
    self[v<"ListUpdateStat">] = New(script<"List">);
    self[v<"Stat">] = New(script<"FighterStats">);
    self[v<"Spell">] = New(script<"FighterSpells">);
    self[v<"Buffs">] = New(script<"FighterBuffs">);
    self[v<"Draw">] = New(script<"FighterDraw">);
    self[v<"AttackBox">] = New(script<"StructAttackBox">);
    self[v<"ListArtifacts">] = New(script<"List">);
    const Value gear = New(script<"List">);
    gear.Call(v<"Add">, noone, noone, noone);
    self[v<"ListGear">] = gear;
    self[v<"attackTime">] = 0;
    self[v<"attackPrepare">] = 0.7;
    self[v<"attack_crit">] = false;
    self[v<"getDamage">] = 0;
    self[v<"damageDeal">] = 0;
    self[v<"sourceGetDamage">] = 0;
    self[v<"attacker">] = noone;
    self[v<"critted">] = 0;
    self[v<"killedBy">] = noone;
    self[v<"reward">] = 0;
    self[v<"Stat">][v<"Attack">].Call(v<"SetRandomDamage">);
    self[v<"x">] = 0;
    self[v<"y">] = 0;
    self[v<"anti_lock">] = 0;
}

ZVS_METHOD(StructFighter, SetX) {
    self[v<"x">] = Arg(0);
    const Value draw = self[v<"Draw">];
    draw[v<"XDraw">] = self[v<"x">];
}
ZVS_METHOD(StructFighter, SetY) {
    self[v<"y">] = Arg(0);
    const Value draw = self[v<"Draw">];
    draw[v<"YDraw">] = self[v<"y">];
}
ZVS_METHOD(StructFighter, Init) {}
ZVS_METHOD(StructFighter, PreFightStart) {}
ZVS_METHOD(StructFighter, FightStart) {}

// With nobody to choose, a fighter keeps the target it has (even a dead one); one without any
// aims at the fight's dead dummy, so a blow always has somebody to address.
ZVS_METHOD(StructFighter, ChooseTarget) {
    if (!Arg(0).IsUndefined()) {
        self[v<"Target">] = Arg(0);
        return;
    }
    const Value candidates = self.Call(v<"GetAvailableEnemies">);
    if (candidates.Call(v<"Length">) > 0) {
        self[v<"Target">] = candidates.Call(v<"Find">, 0);
        return;
    }
    const Value target = self[v<"Target">];
    if (target.IsUndefined() || target == noone) self[v<"Target">] = Fight[v<"dead_dummy">];
}
ZVS_METHOD(StructFighter, GetDrawSpells) { return Call(fn<"array_create">, 0); }
ZVS_METHOD(StructFighter, TextStats) { return Value(""); }

// The damage road of every hit, whatever deals it.
ZVS_METHOD(StructFighter, GetDamage) {
    Value attacker = Arg(1);
    if (attacker.IsUndefined()) attacker = noone;
    if (self[v<"IsDead">].AsBool()) return;
    self[v<"attacker">] = attacker;
    self[v<"getDamage">] = Arg(0);
    const Value stat = self[v<"Stat">];
    const Value buffs = self[v<"Buffs">];
    self[v<"getDamage">] = self[v<"getDamage">] * stat[v<"Vulnerability">].Call(v<"Get">);
    self[v<"getDamage">] = Call(fn<"round">, self[v<"getDamage">]);
    self[v<"sourceGetDamage">] = self[v<"getDamage">];
    buffs.Call(v<"TriggerPreGetDamage">);
    self[v<"Draw">].Call(v<"GetDamage">);
    if (stat[v<"Dodge">].Call(v<"Get">) > 0) {
        // A dodge spends nothing: it lasts as long as what raises the stat.
        buffs.Call(v<"TriggerDodgeProc">);
    } else if (stat[v<"Block">].Call(v<"Get">) > 0) {
        stat[v<"Block">].Call(v<"Reduce">, 1);
        Screen.Call(v<"ScreenShake">, 10);
        Screen.Call(v<"Zoom">, 0.98);
        oSound.Call(v<"Play">, fighter_cpp::kSoundGuard);
        buffs.Call(v<"TriggerBlockDamage">);
    } else {
        const bool armoured = stat[v<"Armor">].Call(v<"Get">) > 0;
        if (armoured) {
            oSound.Call(v<"Play">, fighter_cpp::kSoundGuard);
        } else {
            oSound.Call(v<"Play">, self[v<"SoundGetDamage">]);
            if (self[v<"SoundVoice">] != noone) oSound.Call(v<"Play">, self[v<"SoundVoice">]);
        }
        stat[v<"Armor">].Call(v<"ArmorDamaged">);
        if (armoured && self[v<"sourceGetDamage">] > 0) buffs.Call(v<"TriggerBlockDamage">);
        buffs.Call(v<"TriggerGetDamage">);
        stat[v<"Hp">].Call(v<"Reduce">, self[v<"getDamage">]);
        Screen.Call(v<"ScreenShake">, 5 + self[v<"critted">] * 10);
        Screen.Call(v<"Zoom">, 0.99);
        if (Meta[v<"PlusMode">].AsBool()) {
            oLightSystem[v<"glitch">] = std::min(oLightSystem[v<"glitch">].AsReal() + 0.02, 0.1);
        }
    }
    self[v<"critted">] = 0;
    buffs.Call(v<"TriggerPostGetDamage">);
    // Every listener hears of the hit, dodged and blocked ones too, with the amount before
    // handlers and armour; the attacker is read again for each (a listener may deal a hit).
    const Value listeners = Fight[v<"ListBuffTakeDamage">].Call(v<"GetArray">);
    for (int32_t i = 0; i < listeners.Length(); ++i)
        listeners[i].Call(v<"TakeDamage">, self[v<"sourceGetDamage">], self, self[v<"attacker">]);
    if (stat[v<"Hp">].Call(v<"Get">) <= 0) {
        self[v<"killedBy">] = self[v<"attacker">];
        self.Call(v<"Died">);
    }
}

// One blow at target (the fighter's Target when left out).
ZVS_METHOD(StructFighter, Attack) {
    Value target = Arg(0);
    if (target.IsUndefined()) target = self[v<"Target">];
    const bool useRange = !Arg(1).IsUndefined() && Arg(1).AsBool();
    // Ends chains of blows that set off further blows.
    if (self[v<"anti_lock">] >= fighter_cpp::kBlowsPerFrame) return;
    self[v<"anti_lock">] = self[v<"anti_lock">] + 1;
    const Value stat = self[v<"Stat">];
    const Value buffs = self[v<"Buffs">];
    buffs.Call(v<"TriggerPreAttack">, target);
    if (stat[v<"Bullet">].Call(v<"Get">) > 0) stat[v<"Bullet">].Call(v<"Shot">);
    self[v<"damageDeal">] = stat[v<"Attack">].Call(v<"Get">, useRange);
    int sprite = fighter_cpp::kSpriteHitPlain;
    self[v<"attack_crit">] = false;
    if (target[v<"Stat">][v<"Armor">].Call(v<"Get">) > 0) sprite = fighter_cpp::kSpriteHitArmour;
    const Value crit = stat[v<"Crit">];
    if (crit.Call(v<"Get">) > 0) {
        target[v<"critted">] = crit.Call(v<"Get">);
        self[v<"attack_crit">] = true;
        crit.Call(v<"Set">, 0);
        sprite = fighter_cpp::kSpriteHitCritical;
    }
    // Lifesteal heals by the blow before the target's defences act.
    const Value lifesteal = stat[v<"Lifesteal">];
    if (lifesteal.Call(v<"Get">) > 0) {
        self[v<"Spell">][v<"Heal">].Call(v<"Play">, self[v<"damageDeal">] * lifesteal.Call(v<"Get">));
        lifesteal.Call(v<"Set">, 0);
    }
    target.Call(v<"GetDamage">, self[v<"damageDeal">], self);
    New(script<"StructEffect">, target, sprite);
    buffs.Call(v<"TriggerPostAttack">, target);
    self[v<"Draw">].Call(v<"Attacked">);
    if (useRange) stat[v<"Attack">].Call(v<"SetRandomDamage">);
    const Value attack = stat[v<"Attack">];
    attack[v<"damageDealt">] = attack[v<"damageDealt">] + self[v<"damageDeal">];
}

// The attack timer. It does not look at the fighter's own death: one killed earlier in the
// attack pass still strikes in that pass.
ZVS_METHOD(StructFighter, AttackUpdate) {
    if (self[v<"Target">][v<"IsDead">].AsBool()) self.Call(v<"ChooseTarget">);
    const double period = self[v<"Stat">][v<"AttackTime">].Call(v<"Get">).AsReal();
    const double speed = Global()[v<"TimeCoefficient">].AsReal();
    self[v<"attackTime">] = self[v<"attackTime">].AsReal() + (1.0 / period) * speed / 60.0;
    const Value buffs = self[v<"Buffs">];
    if (self[v<"attackTime">] >= 1) {
        buffs.Call(v<"TriggerAutoAttack">);
        self[v<"AttackBox">].Call(v<"Attack">);
        self[v<"attackTime">] = 0;
    }
    buffs.Call(v<"TriggerTime">);
}

ZVS_METHOD(StructFighter, PreUpdate) {
    // Every stat of every fighter each frame: the runner list under the List is read directly
    // (its length again before every step), not through two List methods per stat.
    const Value stats = self[v<"ListUpdateStat">][v<"list">];
    for (int32_t i = 0; i < Call(fn<"ds_list_size">, stats).AsInt32(); ++i)
        Call(fn<"ds_list_find_value">, stats, i).Call(v<"Update">);
    self[v<"Buffs">].Call(v<"TriggerPreUpdate">);
}
ZVS_METHOD(StructFighter, Update) {
    const Value buffs = self[v<"Buffs">];
    buffs.Call(v<"TriggerUpdate">);
    buffs.Call(v<"TriggerPostUpdate">);
    const Value hp = self[v<"Stat">][v<"Hp">];
    hp.Call(v<"SetToMaxHp">);
    if (hp.Call(v<"Get">) <= 0) self.Call(v<"Died">);
    self[v<"anti_lock">] = 0;
}
ZVS_METHOD(StructFighter, PostUpdate) { self[v<"AttackBox">].Call(v<"Update">); }

// Declares the death once; the fight update takes the body out of the fight later.
ZVS_METHOD(StructFighter, Died) {
    if (self[v<"IsDead">].AsBool()) return;
    self[v<"IsDead">] = true;
    const Value buffs = self[v<"Buffs">];
    if (buffs[v<"ListDeathrattle">].Call(v<"Length">) > 0)
        Fight[v<"ListProcDeathrattle">].Call(v<"Add">, self);
    buffs.Call(v<"TriggerDie">);
}

// Taunting fighters first; the list itself, not a copy.
ZVS_METHOD(StructFighter, GetAvailableEnemies) {
    const bool good = fighter_cpp::IsGood(self);
    const Value taunt = good ? Value(Fight[v<"EnemiesTaunt">]) : Fight[v<"BuddiesTaunt">];
    if (taunt.Call(v<"Length">) > 0) return taunt;
    return good ? Value(Fight[v<"Enemies">]) : Fight[v<"Buddies">];
}
ZVS_METHOD(StructFighter, GetBuddies) {
    return fighter_cpp::IsGood(self) ? Value(Fight[v<"Buddies">]) : Fight[v<"Enemies">];
}
ZVS_METHOD(StructFighter, GetBuddiesWithoutMe) {
    const Value buddies = self.Call(v<"GetBuddies">);
    const Value result = New(script<"List">);
    for (int32_t i = 0; i < buddies.Call(v<"Length">); ++i) {
        const Value buddy = buddies.Call(v<"Find">, i);
        if (buddy != self) result.Call(v<"Add">, buddy);
    }
    return result;
}
ZVS_METHOD(StructFighter, GetEnemies) {
    return fighter_cpp::IsGood(self) ? Value(Fight[v<"Enemies">]) : Fight[v<"Buddies">];
}
ZVS_METHOD(StructFighter, GetPet) { return Fight[v<"Pets">].Call(v<"FindRandom">); }
ZVS_METHOD(StructFighter, toString) { return Value("StructFighter"); }

}  // namespace fighter
