// The maintenance bosses that pass for boxes: when the fighting begins each one transforms under
// its animation, untouchable, its maximum hit points and attack growing every frame, then fights
// on in its true body with what it grew to. The box mimic's timer is held while it transforms;
// the package mimic may already attack.
#include "game/enemy/bigcages/cage_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;
using namespace objects;

namespace mimics_cpp {
constexpr int32_t kNoneRow = 16;
constexpr int32_t kTransformingBody = 151;
constexpr int32_t kTransformSound = 57;
constexpr int32_t kWhite = 0xFFFFFF;

struct Mimic {
    int32_t animation;
    int32_t finalBody;
    double hpStep;
    double attackStep;
    bool holdsTimer;
};
constexpr Mimic kBox{740, 1270, 2, 0.2, true};
constexpr Mimic kPackage{426, 679, 5, 0.5, false};
}  // namespace mimics_cpp

namespace mimics {
using namespace mimics_cpp;

template <class F>
void Frame(F& f, const char* name, int32_t sprite, int32_t hp) {
    f.self[v<"Type">] = "Boss";
    f.self[v<"Name">] = name;
    f.self[v<"Draw">][v<"Sprite">] = sprite;
    f.self[v<"SoundAttack">] = 210;
    kit::Stats(f.self, hp, 3, 0);
    const Value attack = f.self[v<"Stat">][v<"Attack">];
    attack.Call(v<"SetRange">, attack.Call(v<"Get">));
}

template <class F>
void Activate(F& f, const Mimic& mimic) {
    const Value skill = f.self;
    skill.Call(v<"SubUpdate">);
    skill.Call(v<"SubPreGetDamage">);
    oDrawForeground[v<"ListDrawGui">].Call(v<"Add">, skill);
    skill[v<"Trans">] = true;
    skill[v<"trans_index">] = 0;
    skill[v<"trans_sprite">] = mimic.animation;
    skill[v<"Owner">][v<"Draw">][v<"Sprite">] = kTransformingBody;
    skill[v<"_attack">] = 0;
    oSound.Call(v<"Play">, kTransformSound);
}

// Counted in the owner's frames, not scaled by the game speed; the last frame grows too.
template <class F>
void Update(F& f, const Mimic& mimic) {
    const Value skill = f.self;
    if (!Value(skill[v<"Trans">]).AsBool()) return;
    const Value owner = skill[v<"Owner">];
    const Value stat = owner[v<"Stat">];
    skill[v<"trans_index">] += f.Call(fn<"sprite_get_speed">, skill[v<"trans_sprite">]) / 60;
    stat[v<"Hp">].Call(v<"Init">, f.Call(fn<"ceil">, stat[v<"MaxHp">].Call(v<"Get">) + mimic.hpStep));
    skill[v<"_attack">] += mimic.attackStep;
    stat[v<"Attack">].Call(v<"Set">, f.Call(fn<"round">, skill[v<"_attack">]));
    if (mimic.holdsTimer) owner[v<"attackTime">] = 0;
    if (Value(skill[v<"trans_index">]) > f.Call(fn<"sprite_get_number">, skill[v<"trans_sprite">])) {
        skill[v<"Trans">] = false;
        oDrawForeground[v<"ListDrawGui">].Call(v<"Remove">, skill);
        owner[v<"Draw">][v<"Sprite">] = mimic.finalBody;
    }
}
}  // namespace mimics

ZVS_FUNCTION_OF(MimicSkill, PreGetDamage) {
    if (Value(self[v<"Trans">]).AsBool()) self[v<"Owner">][v<"getDamage">] = 0;
}
// The animation over the mimic, held on its last frame once passed.
ZVS_FUNCTION_OF(MimicSkill, Draw) {
    const Value sprite = self[v<"trans_sprite">];
    const Value draw = self[v<"Owner">][v<"Draw">];
    const Value frame = Call(fn<"min">, Call(fn<"sprite_get_number">, sprite) - 1, self[v<"trans_index">]);
    Call(fn<"draw_sprite_ext">, sprite, frame, draw[v<"X">], draw[v<"Y">], draw[v<"xscale">], 1, 0, mimics_cpp::kWhite, 1);
}
ZVS_FUNCTION_OF(BoxMimicSkill, Activate) { mimics::Activate(*this, mimics_cpp::kBox); }
ZVS_FUNCTION_OF(BoxMimicSkill, Update) { mimics::Update(*this, mimics_cpp::kBox); }
ZVS_FUNCTION_OF(PackageMimicSkill, Activate) { mimics::Activate(*this, mimics_cpp::kPackage); }
ZVS_FUNCTION_OF(PackageMimicSkill, Update) { mimics::Update(*this, mimics_cpp::kPackage); }

namespace mimics {
template <class F>
Value Rows(F& f) {
    return kit::Rows(f, cage::Ability(f, kit::kBuffIcons, kNoneRow, f.Call(script<"GetTextAbility">, "No")));
}
}  // namespace mimics

// --- EnemyBoxMimic(): the common box's looks until it transforms ---

ZVS_CONSTRUCTOR(EnemyBoxMimic) {
    Inherit(script<"EnemyTemplate">, Value());
    mimics::Frame(*this, "Box", 682, 50);
}
ZVS_METHOD(EnemyBoxMimic, GetDrawSpells) { return mimics::Rows(*this); }
ZVS_METHOD(EnemyBoxMimic, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit);
    skill[v<"Activate">] = Method(m::BoxMimicSkill::Activate, skill.Object());
    skill[v<"Update">] = Method(m::BoxMimicSkill::Update, skill.Object());
    skill[v<"PreGetDamage">] = Method(m::MimicSkill::PreGetDamage, skill.Object());
    skill[v<"Draw">] = Method(m::MimicSkill::Draw, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyThePackageMimic() ---

ZVS_CONSTRUCTOR(EnemyThePackageMimic) {
    Inherit(script<"EnemyTemplate">, Value());
    mimics::Frame(*this, "ThePackage", 722, 100);
}
ZVS_METHOD(EnemyThePackageMimic, GetDrawSpells) { return mimics::Rows(*this); }
ZVS_METHOD(EnemyThePackageMimic, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit);
    skill[v<"Activate">] = Method(m::PackageMimicSkill::Activate, skill.Object());
    skill[v<"Update">] = Method(m::PackageMimicSkill::Update, skill.Object());
    skill[v<"PreGetDamage">] = Method(m::MimicSkill::PreGetDamage, skill.Object());
    skill[v<"Draw">] = Method(m::MimicSkill::Draw, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

}  // namespace enemy
