// The nursery's timed server and its two bosses: the ogre that locks the hero's pets one by one
// in cages on its own side (a pet comes back, with a level-up card, when its cage breaks), and
// the sacrifices, which fight in groups and spend their attacks raising their fallen namesakes.
#include "game/enemy/enemy_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;
using namespace objects;

namespace nursery_bosses_cpp {
constexpr int32_t kTimerIcon = 11;
constexpr int32_t kCageIcon = 15;
constexpr int32_t kRebornIcon = 12;
// The sacrifice's attack-box frames: a blow, and the charge that raises a fallen one.
constexpr int32_t kBoxAttack = 1;
constexpr int32_t kBoxReborn = 7;
constexpr int32_t kRebornSeconds = 7;
}  // namespace nursery_bosses_cpp

// --- EnemyServer({hp, at_time, attack, time}): dies by itself when its time is up ---

ZVS_FUNCTION_OF(EnemyServerSkill, Activate) {
    self[v<"Time">] = self[v<"Owner">][v<"Time">];
    self.Call(v<"SubTime">, self[v<"Time">]);
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(EnemyServerSkill, TimeEnd) {
    self[v<"Owner">].Call(v<"Died">);
    self.Call(v<"End">);
}
ZVS_FUNCTION_OF(EnemyServerSkill, GetDrawVar) {
    return kit::Row(*this, kit::kAbilityIcons, nursery_bosses_cpp::kTimerIcon, Call(script<"get_time">, self[v<"Time">]));
}

ZVS_CONSTRUCTOR(EnemyServer) {
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    self[v<"Name">] = "Server";
    self[v<"Draw">][v<"Sprite">] = 265;
    self[v<"SoundAttack">] = 77;
    kit::Stats(self, params[v<"hp">], params[v<"at_time">], params[v<"attack">]);
    self[v<"Time">] = params[v<"time">];
}
// The row gives the full time; the icon the time left.
ZVS_METHOD(EnemyServer, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kAbilityIcons, nursery_bosses_cpp::kTimerIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">], self[v<"Time">])));
}
ZVS_METHOD(EnemyServer, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kDebuff, self[v<"Name">]);
    skill[v<"Activate">] = Method(m::EnemyServerSkill::Activate, skill.Object());
    skill[v<"TimeEnd">] = Method(m::EnemyServerSkill::TimeEnd, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyServerSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyOgreCage(): every attack cages the first pet left ---

ZVS_FUNCTION_OF(EnemyOgreCageSkill, Activate) {
    self.Call(v<"SubDraw">);
    self.Call(v<"SubPostAttack">);
    self[v<"Pet">] = noone;
}
// The pet leaves the fight and its drawing, and its cards leave the hand; the cage joins the
// ogre's side (unless that side is full: then the pet is simply gone for this fight).
ZVS_FUNCTION_OF(EnemyOgreCageSkill, PostAttack) {
    const Value pets = Fight[v<"Pets">];
    self[v<"Pet">] = pets.Call(v<"Find">, 0);
    const Value pet = self[v<"Pet">];
    if (!Call(fn<"is_instanceof">, pet, Global()[v<"StructPet">]).AsBool()) return;
    self[v<"Owner">][v<"Spell">][v<"Summon">].Call(v<"Play">, New(script<"EnemyPetCage">, pet));
    pets.Call(v<"Remove">, pet);
    Call(script<"RemoveFighterDraw">, pet);
    const Value cards = Value(oHand[v<"Cards">]).Call(v<"GetArray">);
    for (Value card : cards.Elements())
        if (card.IsInstanceof(script<"StructPetCard">) && card[v<"Pet">] == pet) card.Call(v<"Discard">);
}
ZVS_FUNCTION_OF(EnemyOgreCageSkill, GetDrawVar) {
    return kit::Row(*this, kit::kAbilityIcons, nursery_bosses_cpp::kCageIcon, Value(noone));
}

ZVS_CONSTRUCTOR(EnemyOgreCage) {
    Inherit(script<"EnemyTemplate">, Value());
    self[v<"Type">] = "Boss";
    self[v<"Name">] = "OgreCage";
    self[v<"Draw">][v<"Sprite">] = 145;
    self[v<"SoundAttack">] = 77;
    kit::Stats(self, 150, 2.5, 12);
}
ZVS_METHOD(EnemyOgreCage, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kAbilityIcons, nursery_bosses_cpp::kCageIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemyOgreCage, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit, self[v<"Name">]);
    skill[v<"Activate">] = Method(m::EnemyOgreCageSkill::Activate, skill.Object());
    skill[v<"PostAttack">] = Method(m::EnemyOgreCageSkill::PostAttack, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyOgreCageSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyPetCage(pet): holds the pet until it breaks ---

ZVS_FUNCTION_OF(EnemyPetCageSkill, Activate) { self.Call(v<"SubDie">); }
// However the cage dies: the pet is back, with the first card of its deck (its level-up card).
ZVS_FUNCTION_OF(EnemyPetCageSkill, Die) {
    const Value pet = self[v<"Owner">][v<"Pet">];
    Call(script<"AddPet">, pet);
    const Value card = Call(script<"CreatePetCard">, pet, Value(pet[v<"Cards">]).Call(v<"Find">, 0));
    oHand.Call(v<"AddToHand">, card);
}

ZVS_CONSTRUCTOR(EnemyPetCage) {
    Inherit(script<"EnemyTemplate">, Value());
    self[v<"Name">] = "PetCage";
    self[v<"Draw">][v<"Sprite">] = 29;
    self[v<"SoundAttack">] = 28;
    kit::Stats(self, 10, kit::kNeverAttacks, 0);
    self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 1);
    self[v<"Pet">] = Arg(0);
}
ZVS_METHOD(EnemyPetCage, FightStart) {
    const Value skill = kit::NewSkill(*this);
    skill[v<"Activate">] = Method(m::EnemyPetCageSkill::Activate, skill.Object());
    skill[v<"Die">] = Method(m::EnemyPetCageSkill::Die, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemySacrifice(): raises fallen sacrifices of its side instead of hitting ---

// Only the branch of the mode read at the start runs.
ZVS_FUNCTION_OF(EnemySacrificeBox, Update) {
    using namespace nursery_bosses_cpp;
    const Value sacrifice = self[v<"Fighter">];
    if (self[v<"Mod">] == text<"Attack">) {
        self[v<"Index">] = kBoxAttack;
        self[v<"Number">] = sacrifice[v<"Stat">][v<"Attack">].Call(v<"GetCalculated">, true);
        const Value deads = Fight[v<"Deads">];
        if (deads.Call(v<"Length">) > 0) {
            // Every fallen namesake of the side starts the charge again: the last one is raised.
            for (Value dead : deads.Call(v<"GetArray">).Elements()) {
                if (dead[v<"Side">] != sacrifice[v<"Side">] || dead[v<"Name">] != sacrifice[v<"Name">]) continue;
                self[v<"Mod">] = "Reborn";
                self[v<"TargetReborn">] = dead;
                sacrifice[v<"attackTime">] = 0;
                sacrifice[v<"Stat">][v<"AttackTime">].Call(v<"Set">, kRebornSeconds);
            }
        }
        return;
    }
    self[v<"Index">] = kBoxReborn;
    self[v<"Number">] = 0;
    const Value target = self[v<"TargetReborn">];
    if (Value(target[v<"IsDead">]).AsBool() && Fight[v<"Deads">].Call(v<"Find">, target) != -1) return;
    self[v<"Mod">] = "Attack";
    sacrifice[v<"attackTime">] = 0;
    sacrifice[v<"Stat">][v<"AttackTime">].Call(v<"Set">, Call(fn<"random_range">, 1.5, 2.5));
}
ZVS_FUNCTION_OF(EnemySacrificeBox, Attack) {
    const Value sacrifice = self[v<"Fighter">];
    if (self[v<"Mod">] == text<"Reborn">) {
        const Value target = self[v<"TargetReborn">];
        target[v<"Spell">][v<"Rebirth">].Call(v<"Play">, target[v<"Stat">][v<"MaxHp">].Call(v<"Get">) / 2);
        sacrifice[v<"Draw">].Call(v<"Attacked">);
        return;
    }
    sacrifice[v<"Spell">][v<"Attack">].Call(v<"Play">, sacrifice[v<"Target">]);
}

ZVS_CONSTRUCTOR(EnemySacrifice) {
    Inherit(script<"EnemyTemplate">, Value());
    self[v<"Type">] = "Boss";
    self[v<"Name">] = "Sacrifice";
    self[v<"Draw">][v<"Sprite">] = 895;
    self[v<"SoundAttack">] = 77;
    kit::Stats(self, 200, Call(fn<"random_range">, 1.5, 2.5), 5);
    self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 2);
    const Value box = self[v<"AttackBox">];
    box[v<"Mod">] = "Attack";
    box[v<"TargetReborn">] = noone;
    box[v<"Attack">] = Method(m::EnemySacrificeBox::Attack, box.Object());
    box[v<"Update">] = Method(m::EnemySacrificeBox::Update, box.Object());
}
ZVS_METHOD(EnemySacrifice, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, nursery_bosses_cpp::kRebornIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">])));
}

}  // namespace enemy
