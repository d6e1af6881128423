// StructFighter: the body of the hero, its summons and pets, and every enemy. It owns its stats,
// spells, buffs, drawing and attack box, and runs the two roads of a fight: the damage a fighter
// takes (GetDamage) and the blows it strikes (AttackUpdate, Attack). Handlers change an outcome
// by writing the fighter's fields (getDamage ...) that the road reads back.
#include <algorithm>
#include <cmath>

#include "game/fighter/fight_objects.h"
#include "runner/script/game_api/game_api.h"

namespace fighter {

using namespace zvs;

namespace fighter_cpp {
constexpr int kSoundHurt = 9;
constexpr int kSoundGuard = 228;
constexpr int kSpriteHitPlain = 841;
constexpr int kSpriteHitArmour = 572;
constexpr int kSpriteHitCritical = 694;
constexpr int kBlowsPerFrame = 60;

bool IsGood(const Value& fighter) { return Value(fighter[v<"Side">]) == Value("Good"); }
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
    Value(self[v<"Stat">])[v<"Attack">].Get().Call(v<"SetRandomDamage">);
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
    if (target.IsUndefined() || target == Value(noone)) self[v<"Target">] = Value(kObjFight)[v<"dead_dummy">];
}
ZVS_METHOD(StructFighter, GetDrawSpells) { return Call(fn<"array_create">, 0); }
ZVS_METHOD(StructFighter, TextStats) { return Value(""); }

// The damage road of every hit, whatever deals it.
ZVS_METHOD(StructFighter, GetDamage) {
    Value attacker = Arg(1);
    if (attacker.IsUndefined()) attacker = Value(noone);
    if (self[v<"IsDead">].AsBool()) return;
    self[v<"attacker">] = attacker;
    self[v<"getDamage">] = Arg(0);
    const Value stat = self[v<"Stat">];
    const Value buffs = self[v<"Buffs">];
    self[v<"getDamage">] = Value(self[v<"getDamage">]) * stat[v<"Vulnerability">].Get().Call(v<"Get">);
    self[v<"getDamage">] = Call(fn<"round">, self[v<"getDamage">]);
    self[v<"sourceGetDamage">] = self[v<"getDamage">];
    buffs.Call(v<"TriggerPreGetDamage">);
    Value(self[v<"Draw">]).Call(v<"GetDamage">);
    const Value screen(kObjScreen);
    const Value sound(kObjSound);
    if (stat[v<"Dodge">].Get().Call(v<"Get">) > 0) {
        // A dodge spends nothing: it lasts as long as what raises the stat.
        buffs.Call(v<"TriggerDodgeProc">);
    } else if (stat[v<"Block">].Get().Call(v<"Get">) > 0) {
        stat[v<"Block">].Get().Call(v<"Reduce">, 1);
        screen.Call(v<"ScreenShake">, 10);
        screen.Call(v<"Zoom">, 0.98);
        sound.Call(v<"Play">, fighter_cpp::kSoundGuard);
        buffs.Call(v<"TriggerBlockDamage">);
    } else {
        const bool armoured = stat[v<"Armor">].Get().Call(v<"Get">) > 0;
        if (armoured) {
            sound.Call(v<"Play">, fighter_cpp::kSoundGuard);
        } else {
            sound.Call(v<"Play">, self[v<"SoundGetDamage">]);
            if (!(Value(self[v<"SoundVoice">]) == Value(noone))) sound.Call(v<"Play">, self[v<"SoundVoice">]);
        }
        stat[v<"Armor">].Get().Call(v<"ArmorDamaged">);
        if (armoured && Value(self[v<"sourceGetDamage">]) > 0) buffs.Call(v<"TriggerBlockDamage">);
        buffs.Call(v<"TriggerGetDamage">);
        stat[v<"Hp">].Get().Call(v<"Reduce">, self[v<"getDamage">]);
        screen.Call(v<"ScreenShake">, Value(5) + Value(self[v<"critted">]) * 10);
        screen.Call(v<"Zoom">, 0.99);
        if (Value(kObjMeta)[v<"PlusMode">].AsBool()) {
            const Value light(kObjLightSystem);
            light[v<"glitch">] = std::min(light[v<"glitch">].AsReal() + 0.02, 0.1);
        }
    }
    self[v<"critted">] = 0;
    buffs.Call(v<"TriggerPostGetDamage">);
    // Every listener hears of the hit, dodged and blocked ones too, with the amount before
    // handlers and armour; the attacker is read again for each (a listener may deal a hit).
    const Value listeners = Value(kObjFight)[v<"ListBuffTakeDamage">].Get().Call(v<"GetArray">);
    for (int32_t i = 0; i < listeners.Length(); ++i)
        listeners[i].Call(v<"TakeDamage">, self[v<"sourceGetDamage">], Value(self), self[v<"attacker">]);
    if (stat[v<"Hp">].Get().Call(v<"Get">) <= 0) {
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
    if (Value(self[v<"anti_lock">]) >= fighter_cpp::kBlowsPerFrame) return;
    self[v<"anti_lock">] = Value(self[v<"anti_lock">]) + 1;
    const Value stat = self[v<"Stat">];
    const Value buffs = self[v<"Buffs">];
    buffs.Call(v<"TriggerPreAttack">, target);
    if (stat[v<"Bullet">].Get().Call(v<"Get">) > 0) stat[v<"Bullet">].Get().Call(v<"Shot">);
    self[v<"damageDeal">] = stat[v<"Attack">].Get().Call(v<"Get">, useRange);
    int sprite = fighter_cpp::kSpriteHitPlain;
    self[v<"attack_crit">] = false;
    if (target[v<"Stat">].Get()[v<"Armor">].Get().Call(v<"Get">) > 0) sprite = fighter_cpp::kSpriteHitArmour;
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
        Value(self[v<"Spell">])[v<"Heal">].Get().Call(v<"Play">, Value(self[v<"damageDeal">]) * lifesteal.Call(v<"Get">));
        lifesteal.Call(v<"Set">, 0);
    }
    target.Call(v<"GetDamage">, self[v<"damageDeal">], Value(self));
    New(script<"StructEffect">, target, sprite);
    buffs.Call(v<"TriggerPostAttack">, target);
    Value(self[v<"Draw">]).Call(v<"Attacked">);
    if (useRange) stat[v<"Attack">].Get().Call(v<"SetRandomDamage">);
    const Value attack = stat[v<"Attack">];
    attack[v<"damageDealt">] = Value(attack[v<"damageDealt">]) + self[v<"damageDeal">];
}

// The attack timer. It does not look at the fighter's own death: one killed earlier in the
// attack pass still strikes in that pass.
ZVS_METHOD(StructFighter, AttackUpdate) {
    if (Value(self[v<"Target">])[v<"IsDead">].AsBool()) self.Call(v<"ChooseTarget">);
    const double period = Value(self[v<"Stat">])[v<"AttackTime">].Get().Call(v<"Get">).AsReal();
    const double speed = Global()[v<"TimeCoefficient">].AsReal();
    self[v<"attackTime">] = self[v<"attackTime">].AsReal() + (1.0 / period) * speed / 60.0;
    const Value buffs = self[v<"Buffs">];
    if (Value(self[v<"attackTime">]) >= 1) {
        buffs.Call(v<"TriggerAutoAttack">);
        Value(self[v<"AttackBox">]).Call(v<"Attack">);
        self[v<"attackTime">] = 0;
    }
    buffs.Call(v<"TriggerTime">);
}

ZVS_METHOD(StructFighter, PreUpdate) {
    // Every stat of every fighter each frame: the runner list under the List is read directly
    // (its length again before every step), not through two List methods per stat.
    const Value stats = Value(self[v<"ListUpdateStat">])[v<"list">];
    for (int32_t i = 0; i < Call(fn<"ds_list_size">, stats).AsInt32(); ++i)
        Call(fn<"ds_list_find_value">, stats, i).Call(v<"Update">);
    Value(self[v<"Buffs">]).Call(v<"TriggerPreUpdate">);
}
ZVS_METHOD(StructFighter, Update) {
    const Value buffs = self[v<"Buffs">];
    buffs.Call(v<"TriggerUpdate">);
    buffs.Call(v<"TriggerPostUpdate">);
    const Value hp = Value(self[v<"Stat">])[v<"Hp">];
    hp.Call(v<"SetToMaxHp">);
    if (hp.Call(v<"Get">) <= 0) self.Call(v<"Died">);
    self[v<"anti_lock">] = 0;
}
ZVS_METHOD(StructFighter, PostUpdate) { Value(self[v<"AttackBox">]).Call(v<"Update">); }

// Declares the death once; the fight update takes the body out of the fight later.
ZVS_METHOD(StructFighter, Died) {
    if (self[v<"IsDead">].AsBool()) return;
    self[v<"IsDead">] = true;
    const Value buffs = self[v<"Buffs">];
    if (buffs[v<"ListDeathrattle">].Get().Call(v<"Length">) > 0)
        Value(kObjFight)[v<"ListProcDeathrattle">].Get().Call(v<"Add">, Value(self));
    buffs.Call(v<"TriggerDie">);
}

// Taunting fighters first; the list itself, not a copy.
ZVS_METHOD(StructFighter, GetAvailableEnemies) {
    const Value fight(kObjFight);
    if (fighter_cpp::IsGood(Value(self))) {
        const Value taunt = fight[v<"EnemiesTaunt">];
        return taunt.Call(v<"Length">) > 0 ? taunt : Value(fight[v<"Enemies">]);
    }
    const Value taunt = fight[v<"BuddiesTaunt">];
    return taunt.Call(v<"Length">) > 0 ? taunt : Value(fight[v<"Buddies">]);
}
ZVS_METHOD(StructFighter, GetBuddies) {
    return fighter_cpp::IsGood(Value(self)) ? Value(Value(kObjFight)[v<"Buddies">]) : Value(Value(kObjFight)[v<"Enemies">]);
}
ZVS_METHOD(StructFighter, GetBuddiesWithoutMe) {
    const Value buddies = self.Call(v<"GetBuddies">);
    const Value result = New(script<"List">);
    for (int32_t i = 0; Value(i) < buddies.Call(v<"Length">); ++i) {
        const Value buddy = buddies.Call(v<"Find">, i);
        if (!(buddy == Value(self))) result.Call(v<"Add">, buddy);
    }
    return result;
}
ZVS_METHOD(StructFighter, GetEnemies) {
    return fighter_cpp::IsGood(Value(self)) ? Value(Value(kObjFight)[v<"Enemies">]) : Value(Value(kObjFight)[v<"Buddies">]);
}
ZVS_METHOD(StructFighter, GetPet) { return Value(kObjFight)[v<"Pets">].Get().Call(v<"FindRandom">); }
ZVS_METHOD(StructFighter, toString) { return Value("StructFighter"); }

}  // namespace fighter
