// The mobs whose effect is their death: the dynamite and the bomb, whose blast hits their own
// side (planted among the enemies, the enemies), the stun bomb, which stuns it; the microbot,
// which marks it, hits its first fighter or draws its summoner a card; the fused smoke bomb,
// which burns a fuse as long as the smoke bombs beside it and then stuns the rest of its side; the
// smoke bomb that guards the hero and stuns the other side when it falls; and the dynamite cart,
// which comes with a card that moves it to the enemies before it blows up.
#include "game/summon/summon_kit.h"
#include "runner/script/game_api/game_api.h"

namespace summon {

using namespace zvs;
using namespace objects;

namespace bomb_summons_cpp {
constexpr int32_t kStunBoxFrame = 13;
constexpr int32_t kFuseFrame = 11;
constexpr int32_t kMicrobotHit = 10;
}  // namespace bomb_summons_cpp

// --- MobDynamite, MobBomb: DamageX times the hero's attack, on every fighter of their side ---

ZVS_FUNCTION_OF(MobBlast, Activate) { self.Call(v<"SubDeathrattle">); }
ZVS_FUNCTION_OF(MobBlast, ActivateShown) {
    self.Call(v<"SubDeathrattle">);
    self.Call(v<"SubDraw">);
}
// Each hit on the bomb's attack of the moment, the summoner's blow.
ZVS_FUNCTION_OF(MobBlast, Deathrattle) {
    const Value bomb = self[v<"Owner">];
    const Value summoner = self[v<"Creator">][v<"Creator">];
    for (Value fighter : bomb.Call(v<"GetBuddies">).Call(v<"GetArray">).Elements())
        fighter.Call(v<"GetDamage">, bomb[v<"Stat">][v<"Attack">].Call(v<"Get">), summoner);
    oSound.Call(v<"Play">, kit::kBlastSound);
}
ZVS_FUNCTION_OF(MobBlast, GetDrawVar) { return kit::Icon(*this, kit::kAbilityIcons, kit::kRattleFrame, kit::kNoFigure); }

namespace bomb_summons_cpp {
// The attack is read from the fight's hero, who is the bomb's maker until the summon spell
// names the caster.
template <class F>
void Blast(F& f, Obj bomb, const char* name, int32_t sprite, int32_t damageX, bool shown) {
    kit::Look(bomb, name, sprite, kit::kBlastSound);
    bomb[v<"DamageX">] = damageX;
    kit::Stats(bomb, 1, kit::kNeverAttacks, Value(bomb[v<"Creator">][v<"Stat">][v<"Attack">].Call(v<"Get">)) * Value(damageX));
    Value rattle = kit::NewSkill<"SkillDeathrattle">(f, bomb);
    rattle[v<"Name">] = name;
    rattle[v<"Activate">] = f.Method(shown ? m::MobBlast::ActivateShown : m::MobBlast::Activate, rattle.Object());
    rattle[v<"Deathrattle">] = f.Method(m::MobBlast::Deathrattle, rattle.Object());
    if (shown) rattle[v<"GetDrawVar">] = f.Method(m::MobBlast::GetDrawVar, rattle.Object());
    rattle.Call(v<"Init">, Value(bomb));
}
}  // namespace bomb_summons_cpp

ZVS_CONSTRUCTOR(MobDynamite) {
    Inherit(script<"SummonTemplate">);
    bomb_summons_cpp::Blast(*this, self, "Dynamite", 1078, 2, true);
}

ZVS_CONSTRUCTOR(MobBomb) {
    Inherit(script<"SummonTemplate">);
    bomb_summons_cpp::Blast(*this, self, "Bomb", 1064, 1, false);
}

// --- MobStunBomb: Stun seconds of stun on every fighter of its side ---

ZVS_FUNCTION_OF(MobStunBombBox, Update) {
    self[v<"Index">] = bomb_summons_cpp::kStunBoxFrame;
    self[v<"Number">] = self[v<"Fighter">][v<"Stun">];
}
ZVS_FUNCTION_OF(MobStunBombRattle, Deathrattle) {
    const Value bomb = self[v<"Owner">];
    for (Value fighter : bomb.Call(v<"GetBuddies">).Call(v<"GetArray">).Elements())
        bomb[v<"Spell">][v<"Bash">].Call(v<"Play">, fighter, self[v<"Creator">][v<"Stun">]);
    oSound.Call(v<"Play">, kit::kBlastSound);
}

ZVS_CONSTRUCTOR(MobStunBomb) {
    Inherit(script<"SummonTemplate">);
    kit::Look(self, "StunBomb", 1074, kit::kBlastSound);
    const Value stat = self[v<"Stat">];
    stat[v<"Hp">].Call(v<"Init">, 1);
    stat[v<"AttackTime">].Call(v<"Set">, kit::kNeverAttacks);
    self[v<"Stun">] = 1;
    const Value box = self[v<"AttackBox">];
    box[v<"Update">] = Method(m::MobStunBombBox::Update, box.Object());
    Value rattle = kit::NewSkill<"SkillDeathrattle">(*this, self);
    rattle[v<"Name">] = "StunBomb";
    rattle[v<"Activate">] = Method(m::MobBlast::ActivateShown, rattle.Object());
    rattle[v<"Deathrattle">] = Method(m::MobStunBombRattle::Deathrattle, rattle.Object());
    rattle[v<"GetDrawVar">] = Method(m::MobBlast::GetDrawVar, rattle.Object());
    rattle.Call(v<"Init">, self);
}

// --- MobMicrobot: at its death, one of three for its summoner, each as likely ---

ZVS_FUNCTION_OF(MobMicrobotRattle, Deathrattle) {
    const Value bot = self[v<"Owner">];
    const Value summoner = self[v<"Creator">][v<"Creator">];
    const Value side = bot.Call(v<"GetBuddies">);
    const int32_t outcome = Call(fn<"irandom">, 2).AsInt32();
    if (outcome == 0) {
        for (Value fighter : side.Call(v<"GetArray">).Elements()) summoner[v<"Spell">][v<"Accurate">].Call(v<"Play">, fighter, 1);
    } else if (outcome == 1) {
        if (side.Call(v<"Length">) > 0) side.Call(v<"Find">, 0).Call(v<"GetDamage">, bomb_summons_cpp::kMicrobotHit, summoner);
    } else {
        summoner[v<"Spell">][v<"Draw">].Call(v<"Play">);
    }
    self[v<"Effect">] = New(script<"StructEffect">, Fight[v<"Hero">], kit::kBlastSprite, kit::kBlastSound);
    self[v<"Effect">].Call(v<"SetPose">, bot[v<"x">], bot[v<"y">]);
}

ZVS_CONSTRUCTOR(MobMicrobot) {
    Inherit(script<"SummonTemplate">);
    self[v<"Name">] = "Microbot";
    self[v<"Archetype">] = "Mechanism";
    self[v<"Draw">][v<"Sprite">] = 1242;
    self[v<"SoundAttack">] = 77;
    kit::Stats(self, 1, kit::kNeverAttacks, 0);
    Value rattle = kit::NewSkill<"SkillDeathrattle">(*this, self);
    rattle[v<"Activate">] = Method(m::MobBlast::Activate, rattle.Object());
    rattle[v<"Deathrattle">] = Method(m::MobMicrobotRattle::Deathrattle, rattle.Object());
    rattle.Call(v<"Init">, self);
}

// --- MobSmokeBombDraft: a fuse of a second for each smoke bomb of its side, then the stun ---

ZVS_FUNCTION_OF(MobSmokeBombFuse, Activate) {
    self[v<"Time">] = self[v<"Creator">][v<"Time">];
    self.Call(v<"SubTime">, self[v<"Time">]);
    self.Call(v<"SubDie">);
    self.Call(v<"SubDraw">);
}
// The fuse is out: the attack timer full, and the death check armed for the next update, which
// comes before any attack.
ZVS_FUNCTION_OF(MobSmokeBombFuse, TimeEnd) {
    self[v<"Time">] = -1;
    self[v<"Owner">][v<"attackTime">] = 1;
    self.Call(v<"SubUpdate">);
}
ZVS_FUNCTION_OF(MobSmokeBombFuse, Update) {
    const Value bomb = self[v<"Owner">];
    if (Value(bomb[v<"Draw">][v<"subimg_attacked">]) <= 0) {
        bomb.Call(v<"Died">);
        bomb[v<"Draw">][v<"subimg_damaged">] = 0;
    }
}
// However it dies, the rest of its side is stunned.
ZVS_FUNCTION_OF(MobSmokeBombFuse, Die) {
    const Value bomb = self[v<"Owner">];
    for (Value fighter : bomb.Call(v<"GetBuddies">).Call(v<"GetArray">).Elements())
        if (fighter != bomb) bomb[v<"Spell">][v<"Bash">].Call(v<"Play">, fighter, self[v<"Creator">][v<"Stun">]);
}
ZVS_FUNCTION_OF(MobSmokeBombFuse, GetDrawVar) {
    return kit::Icon(*this, kit::kAbilityIcons, bomb_summons_cpp::kFuseFrame, Call(script<"get_time">, self[v<"Time">]));
}

ZVS_CONSTRUCTOR(MobSmokeBombDraft) {
    Inherit(script<"SummonTemplate">);
    kit::Look(self, "SmokeBomb", 1074, kit::kBlastSound);
    kit::Stats(self, 5, kit::kNeverAttacks, 0);
    self[v<"Time">] = 0;
    self[v<"Stun">] = 2;
}
// Every smoke bomb that starts with the fight counts the same bombs.
ZVS_METHOD(MobSmokeBombDraft, FightStart) {
    for (Value fighter : self.Call(v<"GetBuddies">).Call(v<"GetArray">).Elements())
        if (Value(fighter[v<"Name">]) == Value(self[v<"Name">])) self[v<"Time">] += 1;
    Value fuse = kit::NewSkill<"SkillPassive">(*this, self);
    fuse[v<"Activate">] = Method(m::MobSmokeBombFuse::Activate, fuse.Object());
    fuse[v<"TimeEnd">] = Method(m::MobSmokeBombFuse::TimeEnd, fuse.Object());
    fuse[v<"Update">] = Method(m::MobSmokeBombFuse::Update, fuse.Object());
    fuse[v<"Die">] = Method(m::MobSmokeBombFuse::Die, fuse.Object());
    fuse[v<"GetDrawVar">] = Method(m::MobSmokeBombFuse::GetDrawVar, fuse.Object());
    fuse.Call(v<"Init">, self);
    kit::ArmDeadBuff(*this, self);
}

// --- MobSmokeBomb: a guard whose fall stuns the other side for Stun seconds ---

ZVS_FUNCTION_OF(MobSmokeBombSkill, Activate) { self.Call(v<"SubDie">); }
// Also at the fight's end, when the spell's buff ends it: the side left, often nobody.
ZVS_FUNCTION_OF(MobSmokeBombSkill, Die) {
    const Value bomb = self[v<"Owner">];
    for (Value fighter : bomb.Call(v<"GetEnemies">).Call(v<"GetArray">).Elements())
        bomb[v<"Spell">][v<"Bash">].Call(v<"Play">, fighter, self[v<"Creator">][v<"Stun">]);
    oSound.Call(v<"Play">, kit::kBlastSound);
}

ZVS_CONSTRUCTOR(MobSmokeBomb) {
    Inherit(script<"SummonTemplate">);
    kit::Look(self, "SmokeBomb", 1074, kit::kBlastSound);
    kit::Stats(self, 1, kit::kNeverAttacks, 0);
    self[v<"Stun">] = 1;
}
ZVS_METHOD(MobSmokeBomb, FightStart) {
    kit::Guard(*this, self);
    Value skill = kit::NewSkill<"Skill">(*this, self);
    skill[v<"Activate">] = Method(m::MobSmokeBombSkill::Activate, skill.Object());
    skill[v<"Die">] = Method(m::MobSmokeBombSkill::Die, skill.Object());
    skill.Call(v<"Init">, self);
}

// --- MobDynamiteCart(damage): a harmless cart that blows up its side of the moment ---

ZVS_FUNCTION_OF(MobDynamiteCartRattle, Activate) {
    self.Call(v<"SubDraw">);
    self.Call(v<"SubDeathrattle">);
}
// The cart is the one who hits: those the blast kills were killed by it.
ZVS_FUNCTION_OF(MobDynamiteCartRattle, Deathrattle) {
    const Value cart = self[v<"Owner">];
    for (Value fighter : cart.Call(v<"GetBuddies">).Call(v<"GetArray">).Elements())
        fighter.Call(v<"GetDamage">, cart[v<"Stat">][v<"Attack">].Call(v<"Get">), self[v<"Creator">]);
    self[v<"Effect">] = New(script<"StructEffect">, Fight[v<"Hero">], kit::kBlastSprite, kit::kBlastSound);
    self[v<"Effect">].Call(v<"SetPose">, cart[v<"x">], cart[v<"y">]);
}

// The card that swaps it comes into the hand as the cart is made, aimed at it.
ZVS_CONSTRUCTOR(MobDynamiteCart) {
    Inherit(script<"SummonTemplate">);
    kit::Look(self, "DynamiteCart", 1275, kit::kBlastSound);
    kit::Stats(self, 10, kit::kNeverAttacks, Arg(0));
    const Value card = Call(script<"CreateCard">, Meta[v<"Cards">][v<"CartSwapSide">]);
    card[v<"Target">] = self;
    self[v<"Spell">][v<"Draw">].Call(v<"PlayCard">, card);
    Value rattle = kit::NewSkill<"SkillDeathrattle">(*this, self);
    rattle[v<"Name">] = "Dynamite";
    rattle[v<"Activate">] = Method(m::MobDynamiteCartRattle::Activate, rattle.Object());
    rattle[v<"Deathrattle">] = Method(m::MobDynamiteCartRattle::Deathrattle, rattle.Object());
    rattle[v<"GetDrawVar">] = Method(m::MobBlast::GetDrawVar, rattle.Object());
    rattle.Call(v<"Init">, self);
}

}  // namespace summon
