// The meat pit's enemies that act without a plain attack skill: the card giver, which hands the
// hero one card as the fight starts and leaves; the cursed scientist, which attacks, dodges or
// loads bullets by turns; the armour gainer, which armours its side instead of hitting; and the
// defence totem, which makes its whole side but one marked fighter untouchable.
#include "game/enemy/enemy_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;
using namespace objects;

namespace helpers_cpp {
constexpr int32_t kGiftIcon = 19;
constexpr int32_t kDodgeIcon = 17;
constexpr int32_t kBulletIcon = 20;
constexpr int32_t kArmorIcon = 5;
constexpr int32_t kTotemIcon = 3;
// The attack box's frames: a blow, a dodge, bullets, armour for the side.
constexpr int32_t kBoxAttack = 1;
constexpr int32_t kBoxDodge = 5;
constexpr int32_t kBoxBullets = 12;
constexpr int32_t kBoxArmor = 2;
constexpr int32_t kBulletKinds = 3;
constexpr int32_t kMarkSprite = 306;
constexpr int32_t kMarkSound = 23;
}  // namespace helpers_cpp

// --- EnemyCardGiver({meta_card}) ---

ZVS_CONSTRUCTOR(EnemyCardGiver) {
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    self[v<"Name">] = "CardGiver";
    self[v<"Draw">][v<"Sprite">] = 21;
    self[v<"SoundAttack">] = 210;
    kit::Stats(self, 5, kit::kNeverAttacks, 0);
    self[v<"MetaCard">] = params[v<"meta_card">];
}
ZVS_METHOD(EnemyCardGiver, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, helpers_cpp::kGiftIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">])));
}
// No entry: the factory's own default card.
ZVS_METHOD(EnemyCardGiver, FightStart) {
    const Value card = Call(script<"CreateCard">, self[v<"MetaCard">], Value());
    Fight[v<"Hero">][v<"Spell">][v<"Draw">].Call(v<"PlayCard">, card);
    self.Call(v<"Died">);
}

// --- EnemyCursedScientist({hp, at_time, attack, load_bullet, dodge}) ---

// This turn by the mode; the next mode among those that make sense: a dodge only once the last
// has run out, bullets only once none are left.
ZVS_FUNCTION_OF(EnemyCursedScientistBox, Attack) {
    using namespace helpers_cpp;
    const Value scientist = self[v<"Fighter">];
    const Value spell = scientist[v<"Spell">];
    if (self[v<"Mod">] == text<"Attack">) {
        spell[v<"Attack">].Call(v<"Play">, scientist[v<"Target">]);
    } else if (self[v<"Mod">] == text<"Dodge">) {
        spell[v<"Dodge">].Call(v<"Play">, scientist[v<"Dodge">]);
    } else if (self[v<"Mod">] == text<"LoadBullet">) {
        const int32_t bullets = Call(fn<"floor">, scientist[v<"LoadBullet">]).AsInt32();
        for (int32_t i = 0; i < bullets; ++i) spell[v<"Bullet">].Call(v<"Play">, Call(fn<"irandom">, kBulletKinds));
    }
    Value modes = Call(fn<"array_create">, 0);
    modes.Push(Value("Attack"));
    if (scientist[v<"Buffs">].Call(v<"FindByName">, "Dodge") == noone) modes.Push(Value("Dodge"));
    if (scientist[v<"Stat">][v<"Bullet">].Call(v<"Get">) == 0) modes.Push(Value("LoadBullet"));
    self[v<"Mod">] = Call(script<"choose_in_array">, modes);
}
ZVS_FUNCTION_OF(EnemyCursedScientistBox, Update) {
    using namespace helpers_cpp;
    const Value scientist = self[v<"Fighter">];
    if (self[v<"Mod">] == text<"Attack">) {
        self[v<"Index">] = kBoxAttack;
        self[v<"Number">] = scientist[v<"Stat">][v<"Attack">].Call(v<"GetCalculated">, true);
    } else if (self[v<"Mod">] == text<"Dodge">) {
        self[v<"Index">] = kBoxDodge;
        self[v<"Number">] = scientist[v<"Dodge">];
    } else if (self[v<"Mod">] == text<"LoadBullet">) {
        self[v<"Index">] = kBoxBullets;
        self[v<"Number">] = scientist[v<"LoadBullet">];
    }
}

ZVS_CONSTRUCTOR(EnemyCursedScientist) {
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    self[v<"Name">] = "CursedScientist";
    self[v<"Draw">][v<"Sprite">] = 410;
    self[v<"SoundAttack">] = 210;
    kit::Stats(self, params[v<"hp">], params[v<"at_time">], params[v<"attack">]);
    self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 1);
    self[v<"LoadBullet">] = params[v<"load_bullet">];
    self[v<"Dodge">] = params[v<"dodge">];
    const Value box = self[v<"AttackBox">];
    box[v<"Mod">] = "Attack";
    box[v<"Attack">] = Method(m::EnemyCursedScientistBox::Attack, box.Object());
    box[v<"Update">] = Method(m::EnemyCursedScientistBox::Update, box.Object());
}
ZVS_METHOD(EnemyCursedScientist, GetDrawSpells) {
    using namespace helpers_cpp;
    const Value name = self[v<"Name">];
    return kit::Rows(*this,
                     kit::Row(*this, kit::kBuffIcons, kDodgeIcon,
                              Call(script<"GetTextAbility">, name + Value("Dodge"), self[v<"Dodge">])),
                     kit::Row(*this, kit::kAbilityIcons, kBulletIcon,
                              Call(script<"GetTextAbility">, name + Value("Bullet"), self[v<"LoadBullet">])));
}

// --- EnemyArmorGainer({hp, at_time, armor_up}) ---

// Its turn armours every other fighter of its side, each by its own armour stat; it never hits.
ZVS_FUNCTION_OF(EnemyArmorGainerBox, Attack) {
    const Value gainer = self[v<"Fighter">];
    const Value allies = gainer.Call(v<"GetBuddiesWithoutMe">);
    for (int32_t i = 0; i < allies.Call(v<"Length">).AsInt32(); ++i)
        allies.Call(v<"Find">, i)[v<"Spell">][v<"ArmorUp">].Call(v<"Play">, gainer[v<"ArmorBuff">]);
    gainer[v<"Draw">].Call(v<"Attacked">);
}
ZVS_FUNCTION_OF(EnemyArmorGainerBox, Update) {
    self[v<"Index">] = helpers_cpp::kBoxArmor;
    self[v<"Number">] = self[v<"Fighter">][v<"ArmorBuff">];
}

ZVS_CONSTRUCTOR(EnemyArmorGainer) {
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    self[v<"Name">] = "ArmorGainer";
    self[v<"Draw">][v<"Sprite">] = 580;
    self[v<"SoundAttack">] = 77;
    const Value stat = self[v<"Stat">];
    stat[v<"Hp">].Call(v<"Init">, params[v<"hp">]);
    stat[v<"AttackTime">].Call(v<"Set">, params[v<"at_time">]);
    self[v<"ArmorBuff">] = params[v<"armor_up">];
    const Value box = self[v<"AttackBox">];
    box[v<"Attack">] = Method(m::EnemyArmorGainerBox::Attack, box.Object());
    box[v<"Update">] = Method(m::EnemyArmorGainerBox::Update, box.Object());
}
ZVS_METHOD(EnemyArmorGainer, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, helpers_cpp::kArmorIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">], self[v<"ArmorBuff">])));
}

// --- EnemyDefenseTotem({hp}) ---

// One fighter of the side, chosen once a fight (the totem may draw itself), stays open to harm.
ZVS_FUNCTION_OF(EnemyDefenseTotemSkill, Activate) {
    using namespace helpers_cpp;
    self[v<"Target">] = self[v<"Owner">].Call(v<"GetBuddies">).Call(v<"FindRandom">);
    self[v<"Effect">] = New(script<"StructEffect">, self[v<"Target">], kMarkSprite, kMarkSound);
    Value(self[v<"Effect">]).Call(v<"SetLoopEffect">);
    self.Call(v<"SubUpdate">);
}
// The frame the marked one dies still shields the others; the skill is gone from the next.
ZVS_FUNCTION_OF(EnemyDefenseTotemSkill, Update) {
    const Value target = self[v<"Target">];
    if (Value(target[v<"IsDead">]).AsBool()) {
        Value(self[v<"Effect">]).Call(v<"LoopEnd">);
        self.Call(v<"End">);
    }
    const Value side = self[v<"Owner">].Call(v<"GetBuddies">);
    for (int32_t i = 0; i < side.Call(v<"Length">).AsInt32(); ++i) {
        const Value fighter = side.Call(v<"Find">, i);
        if (fighter != target) fighter[v<"Stat">][v<"Vulnerability">][v<"Percent">] = 0;
    }
}

ZVS_FUNCTION_OF(EnemyDefenseTotemAlone, Activate) { self.Call(v<"SubUpdate">); }
ZVS_FUNCTION_OF(EnemyDefenseTotemAlone, Update) {
    const Value owner = self[v<"Owner">];
    if (owner.Call(v<"GetBuddies">).Call(v<"Length">) <= 1) owner.Call(v<"Died">);
}

ZVS_CONSTRUCTOR(EnemyDefenseTotem) {
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    self[v<"Name">] = "DefenseTotem";
    self[v<"Draw">][v<"Sprite">] = 745;
    self[v<"SoundAttack">] = 28;
    kit::Stats(self, params[v<"hp">], kit::kNeverAttacks, 0);
}
ZVS_METHOD(EnemyDefenseTotem, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kAbilityIcons, helpers_cpp::kTotemIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemyDefenseTotem, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit);
    skill[v<"Activate">] = Method(m::EnemyDefenseTotemSkill::Activate, skill.Object());
    skill[v<"Update">] = Method(m::EnemyDefenseTotemSkill::Update, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
    const Value alone = kit::NewSkill(*this);
    alone[v<"Activate">] = Method(m::EnemyDefenseTotemAlone::Activate, alone.Object());
    alone[v<"Update">] = Method(m::EnemyDefenseTotemAlone::Update, alone.Object());
    self[v<"SkillDieAlone">] = alone;
    alone.Call(v<"Init">, self);
}

}  // namespace enemy
