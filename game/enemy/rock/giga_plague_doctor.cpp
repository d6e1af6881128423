// The giga plague doctor: its attacks strike nobody; each one owes a card of the game's whole
// catalogue, played by the doctor as its hero, and makes the next attack come a tenth later. The
// card it will play next floats face up over its head. The good one plays for the hero and dies
// when the fight ends.
#include "game/enemy/enemy_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;
using namespace objects;

namespace giga_plague_doctor_cpp {
constexpr int32_t kIcon = 19;
constexpr int32_t kBoxFrame = 11;
constexpr double kSlowDown = 1.1;
constexpr double kCardLift = 1.2;
// Cards that make no sense in an enemy's hands.
constexpr const char* kNeverPlayed[] = {"EatEnemy", "EnemyIsBro", "FlipHpApplyRot", "SecretStance"};
}  // namespace giga_plague_doctor_cpp

// An attack owes a card and slows every later one down by a tenth of the base, compounding.
ZVS_FUNCTION_OF(GigaPlagueDoctorBox, Attack) {
    const Value doctor = self[v<"Fighter">];
    doctor[v<"PlayCard">] += 1;
    doctor[v<"Draw">].Call(v<"Attacked">);
    const Value attackTime = doctor[v<"Stat">][v<"AttackTime">];
    attackTime[v<"Value">] = Value(attackTime[v<"Value">]) * giga_plague_doctor_cpp::kSlowDown;
}
// No number: the box never shows the attack.
ZVS_FUNCTION_OF(GigaPlagueDoctorBox, Update) { self[v<"Index">] = giga_plague_doctor_cpp::kBoxFrame; }

ZVS_FUNCTION_OF(GigaPlagueDoctorSkill, Activate) {
    self.Call(v<"SubUpdate">);
    oDrawForeground[v<"ListDrawGui">].Call(v<"Add">, Value(self));
    self[v<"NextCard">] = noone;
    self.Call(v<"AddCard">);
    self.Call(v<"SubDie">);
}
// The card's Init runs for the fight's hero; only its plays see the doctor.
ZVS_FUNCTION_OF(GigaPlagueDoctorSkill, AddCard) {
    const Value card = Call(script<"CreateCard">, Value(self[v<"Creator">][v<"CardsList">]).Call(v<"FindRandom">), Value());
    self[v<"NextCard">] = card;
    card[v<"Hero">] = self[v<"Owner">];
}
// One owed card a frame, outside the card play pipeline: no play check, no card events, no
// exhaust, never in the hand.
ZVS_FUNCTION_OF(GigaPlagueDoctorSkill, Update) {
    const Value owner = self[v<"Owner">];
    const Value draw = owner[v<"Draw">];
    if (self[v<"NextCard">] != noone)
        Value(self[v<"NextCard">]).Call(v<"Update">, draw[v<"X">], draw[v<"Y">] - draw[v<"SpriteHeight">] * giga_plague_doctor_cpp::kCardLift, 0, 1);
    const Value doctor = self[v<"Creator">];
    if (!(doctor[v<"PlayCard">] > 0)) return;
    const Value card = self[v<"NextCard">];
    if (card != noone) {
        card.Call(v<"PrePlay">);
        card.Call(v<"Play">);
    }
    self.Call(v<"AddCard">);
    doctor[v<"PlayCard">] -= 1;
}
ZVS_FUNCTION_OF(GigaPlagueDoctorSkill, Draw) {
    if (self[v<"NextCard">] != noone) Value(self[v<"NextCard">]).Call(v<"DrawGui">);
}
ZVS_FUNCTION_OF(GigaPlagueDoctorSkill, PreClear) { oDrawForeground[v<"ListDrawGui">].Call(v<"Remove">, Value(self)); }

// EnemyGigaPlagueDoctor({hp, at_time, attack}): the card list is the whole catalogue, locked or
// not, in its order.
ZVS_CONSTRUCTOR(EnemyGigaPlagueDoctor) {
    using namespace giga_plague_doctor_cpp;
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    self[v<"Name">] = "GigaPlagueDoctor";
    self[v<"Draw">][v<"Sprite">] = Call(fn<"asset_get_index">, "sEnemyGigaPlagueDoctor");
    self[v<"SoundAttack">] = Call(fn<"asset_get_index">, "sndGigaPlagueDoctorAttack");
    kit::Stats(self, params[v<"hp">], params[v<"at_time">], params[v<"attack">]);
    self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 1);
    self[v<"PlayCard">] = 0;
    const Value list = New(script<"List">);
    self[v<"CardsList">] = list;
    const Value cards = Meta[v<"Cards">];
    const Value all = Value(cards[v<"All">]).Call(v<"GetArray">);
    for (Value entry : all.Elements()) {
        bool never = false;
        for (const char* name : kNeverPlayed)
            never = never || entry == Call(fn<"variable_struct_get">, cards, name);
        if (!never) list.Call(v<"Add">, entry);
    }
    const Value box = self[v<"AttackBox">];
    box[v<"Attack">] = Method(m::GigaPlagueDoctorBox::Attack, box.Object());
    box[v<"Update">] = Method(m::GigaPlagueDoctorBox::Update, box.Object());
}
ZVS_METHOD(EnemyGigaPlagueDoctor, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, giga_plague_doctor_cpp::kIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemyGigaPlagueDoctor, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit);
    skill[v<"Activate">] = Method(m::GigaPlagueDoctorSkill::Activate, skill.Object());
    skill[v<"AddCard">] = Method(m::GigaPlagueDoctorSkill::AddCard, skill.Object());
    skill[v<"Update">] = Method(m::GigaPlagueDoctorSkill::Update, skill.Object());
    skill[v<"Draw">] = Method(m::GigaPlagueDoctorSkill::Draw, skill.Object());
    skill[v<"PreClear">] = Method(m::GigaPlagueDoctorSkill::PreClear, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// Its fight's end is its death.
ZVS_FUNCTION_OF(GigaPlagueDoctorGoodDie, Activate) { self.Call(v<"SubFightEnd">); }
ZVS_FUNCTION_OF(GigaPlagueDoctorGoodDie, FightEnd) { self[v<"Owner">].Call(v<"Died">); }

ZVS_CONSTRUCTOR(EnemyGigaPlagueDoctorGood) {
    Inherit(script<"EnemyGigaPlagueDoctor">, Arg(0));
    self[v<"Side">] = "Good";
}
ZVS_METHOD(EnemyGigaPlagueDoctorGood, Init) {
    const Value dieBuff = kit::NewSkill(*this);
    dieBuff[v<"Activate">] = Method(m::GigaPlagueDoctorGoodDie::Activate, dieBuff.Object());
    dieBuff[v<"FightEnd">] = Method(m::GigaPlagueDoctorGoodDie::FightEnd, dieBuff.Object());
    self[v<"DieBuff">] = dieBuff;
    dieBuff.Call(v<"Init">, self);
}

}  // namespace enemy
