// The town's gobbo squad and its shotgun boss: the minigun gobbo, faster for every ammo box on its
// side; the ammo box, which dies when left alone and hurts its whole side when it dies; the
// amalgam, changing its look faster and faster; and the shotgun guy, whose death speeds up its
// side, with the long talk it prepares in the dark town.
#include "game/enemy/enemy_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;
using namespace objects;

namespace town_bosses_cpp {
constexpr int32_t kMinigunIcon = 1;
constexpr int32_t kAmmoRow = 7;
constexpr int32_t kAmmoIcon = 7;
constexpr int32_t kShotgunRow = 1;
constexpr int32_t kShotgunIcon = 7;
constexpr int32_t kUntilFightEnds = 9998;
constexpr double kAmalgamFaster = 0.7;
constexpr double kAmalgamFastest = 0.2;
constexpr int32_t kLineAbove = 80;
constexpr int32_t kAmalgamSprites[] = {389, 933, 1254, 1128, 293, 902, 949,  1269, 398, 961, 13,  875, 1286, 33, 257,
                                       166, 1126, 512, 1145, 744, 1178, 1197, 587, 666, 758, 898, 578, 319,  407};
// The dark town's talk: true for the hero's lines, false for the shotgun guy's.
constexpr bool kHeroSpeaks[] = {true, true, false, false, true, false, false, true, false,
                                false, true, true, true, true, false, false, false, true};
}  // namespace town_bosses_cpp

// --- EnemyMiniganGobbo() ---

// Faster for every fighter of its side named as the ammo box, counted frame by frame.
ZVS_FUNCTION_OF(EnemyMiniganGobboSkill, Activate) { self.Call(v<"SubUpdate">); }
ZVS_FUNCTION_OF(EnemyMiniganGobboSkill, Update) {
    const Value owner = self[v<"Owner">];
    for (Value fighter : owner.Call(v<"GetBuddies">).Call(v<"GetArray">).Elements())
        if (fighter[v<"Name">] == text<"AmmoBoxForGobbo">)
            owner[v<"Stat">][v<"AttackTime">][v<"PercentDown">] += self[v<"Creator">][v<"AttackSpeedUp">];
}

ZVS_CONSTRUCTOR(EnemyMiniganGobbo) {
    Inherit(script<"EnemyTemplate">, Value());
    self[v<"Type">] = "Boss";
    self[v<"Name">] = "MiniganGobbo";
    self[v<"Draw">][v<"Sprite">] = 578;
    self[v<"SoundAttack">] = 77;
    kit::Stats(self, 100, 3, 3);
    self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 1);
    self[v<"AttackSpeedUp">] = 4;
}
ZVS_METHOD(EnemyMiniganGobbo, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, town_bosses_cpp::kMinigunIcon, Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemyMiniganGobbo, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit);
    skill[v<"Activate">] = Method(m::EnemyMiniganGobboSkill::Activate, skill.Object());
    skill[v<"Update">] = Method(m::EnemyMiniganGobboSkill::Update, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyAmmoBoxForGobbo() ---

ZVS_FUNCTION_OF(EnemyAmmoBoxSkill, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDie">);
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(EnemyAmmoBoxSkill, Update) {
    const Value owner = self[v<"Owner">];
    if (owner.Call(v<"GetBuddies">).Call(v<"Length">) <= 1) owner.Call(v<"Died">);
}
// Its whole side (itself still in the list, but dead already) takes its damage, naming nobody.
ZVS_FUNCTION_OF(EnemyAmmoBoxSkill, Die) {
    for (Value fighter : self[v<"Owner">].Call(v<"GetBuddies">).Call(v<"GetArray">).Elements())
        fighter.Call(v<"GetDamage">, self[v<"Creator">][v<"Damage">]);
}
ZVS_FUNCTION_OF(EnemyAmmoBoxSkill, GetDrawVar) {
    return kit::Row(*this, kit::kAbilityIcons, town_bosses_cpp::kAmmoIcon, self[v<"Creator">][v<"Damage">]);
}

ZVS_CONSTRUCTOR(EnemyAmmoBoxForGobbo) {
    Inherit(script<"EnemyTemplate">, Value());
    self[v<"Name">] = "AmmoBoxForGobbo";
    self[v<"Draw">][v<"Sprite">] = 319;
    self[v<"SoundAttack">] = 28;
    kit::Stats(self, 30, kit::kNeverAttacks, 0);
    self[v<"Damage">] = 50;
}
ZVS_METHOD(EnemyAmmoBoxForGobbo, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, town_bosses_cpp::kAmmoRow,
                                     Call(script<"GetTextAbility">, self[v<"Name">], self[v<"Damage">])));
}
ZVS_METHOD(EnemyAmmoBoxForGobbo, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit, self[v<"Name">]);
    skill[v<"Activate">] = Method(m::EnemyAmmoBoxSkill::Activate, skill.Object());
    skill[v<"Update">] = Method(m::EnemyAmmoBoxSkill::Update, skill.Object());
    skill[v<"Die">] = Method(m::EnemyAmmoBoxSkill::Die, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyAmmoBoxSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyAmalgam() ---

ZVS_FUNCTION_OF(EnemyAmalgamSkill, Activate) {
    self[v<"_set_time">] = 1;
    self.Call(v<"SubTime">, self[v<"_set_time">]);
    self[v<"Index">] = 0;
}
// The next look, sooner each time down to a fifth of a second; the last one stays.
ZVS_FUNCTION_OF(EnemyAmalgamSkill, TimeEnd) {
    using namespace town_bosses_cpp;
    self[v<"Index">] += 1;
    self[v<"_set_time">] = Call(fn<"max">, self[v<"_set_time">] * kAmalgamFaster, kAmalgamFastest);
    const Value owner = self[v<"Owner">];
    const Value sprites = owner[v<"sprites">];
    const int32_t at = Call(fn<"min">, sprites.Length() - 1, self[v<"Index">]).AsInt32();
    owner[v<"Draw">][v<"Sprite">] = sprites[at];
    self[v<"Time">] = self[v<"_set_time">];
}

ZVS_CONSTRUCTOR(EnemyAmalgam) {
    Inherit(script<"EnemyTemplate">, Value());
    self[v<"Name">] = "Amalgam";
    self[v<"Draw">][v<"Sprite">] = 389;
    self[v<"SoundAttack">] = 77;
    kit::Stats(self, 100, 2, 1);
    Value sprites = Call(fn<"array_create">, 0);
    for (int32_t sprite : town_bosses_cpp::kAmalgamSprites) sprites.Push(sprite);
    self[v<"sprites">] = sprites;
}
ZVS_METHOD(EnemyAmalgam, FightStart) {
    const Value skill = kit::NewSkill(*this);
    skill[v<"Activate">] = Method(m::EnemyAmalgamSkill::Activate, skill.Object());
    skill[v<"TimeEnd">] = Method(m::EnemyAmalgamSkill::TimeEnd, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyShotgunGuy() ---

ZVS_FUNCTION_OF(EnemyShotgunGuySkill, Activate) {
    self.Call(v<"SubDraw">);
    self.Call(v<"SubDie">);
}
// Its side, as the list stands at its death, attacks faster until the fight ends.
ZVS_FUNCTION_OF(EnemyShotgunGuySkill, Die) {
    for (Value fighter : self[v<"Owner">].Call(v<"GetBuddies">).Call(v<"GetArray">).Elements())
        fighter[v<"Spell">][v<"AttackSpeedUp">].Call(v<"Play">, self[v<"Creator">][v<"AttackSpeedUp">],
                                                      town_bosses_cpp::kUntilFightEnds, true);
}
ZVS_FUNCTION_OF(EnemyShotgunGuySkill, GetDrawVar) {
    return kit::Row(*this, kit::kAbilityIcons, town_bosses_cpp::kShotgunIcon,
                    Call(script<"get_percent_string">, self[v<"Creator">][v<"AttackSpeedUp">]));
}

ZVS_CONSTRUCTOR(EnemyShotgunGuy) {
    Inherit(script<"EnemyTemplate">, Value());
    self[v<"Type">] = "Boss";
    self[v<"Name">] = "ShotgunGuy";
    self[v<"Draw">][v<"Sprite">] = 407;
    self[v<"SoundAttack">] = 124;
    kit::Stats(self, 100, 2.5, 10);
    self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 2);
    self[v<"AttackSpeedUp">] = 2;
}
ZVS_METHOD(EnemyShotgunGuy, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, town_bosses_cpp::kShotgunRow,
                                     Call(script<"GetTextAbility">, self[v<"Name">], Call(script<"get_percent">, self[v<"AttackSpeedUp">]))));
}
// In the dark town the dialogue's places, line by line: the hero's lines at its target, its own
// over itself, as they stand now.
ZVS_METHOD(EnemyShotgunGuy, FightStart) {
    using namespace town_bosses_cpp;
    const Value skill = kit::NewSkill(*this, kit::kBenefit, self[v<"Name">]);
    skill[v<"Activate">] = Method(m::EnemyShotgunGuySkill::Activate, skill.Object());
    skill[v<"Die">] = Method(m::EnemyShotgunGuySkill::Die, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyShotgunGuySkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
    if (Global()[v<"ThisLevel">].Call(v<"toString">) != text<"DarkTown">) return;
    const Value heroDraw = self[v<"Target">][v<"Draw">];
    const Value ownDraw = self[v<"Draw">];
    const Value heroX = heroDraw[v<"X">], heroY = heroDraw[v<"Y">] - kLineAbove;
    const Value ownX = ownDraw[v<"X">], ownY = ownDraw[v<"Y">] - kLineAbove;
    oDialogue[v<"Type">] = "Shotgun";
    Value xs = Call(fn<"array_create">, 0), ys = Call(fn<"array_create">, 0);
    for (bool hero : kHeroSpeaks) {
        xs.Push(hero ? heroX : ownX);
        ys.Push(hero ? heroY : ownY);
    }
    oDialogue[v<"dialogue_x">] = xs;
    oDialogue[v<"dialogue_y">] = ys;
}

}  // namespace enemy
