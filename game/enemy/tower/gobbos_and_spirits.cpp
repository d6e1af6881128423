// The tower's goblins and three of its bosses. The reviver brings back the last fallen fighter of
// its side, the hexer turns its target into a weakling for a while; both deal no damage. The
// living armour's 999 armour jumps between the sides every second and at every card; the ghost
// keeps coming back, weaker and later each time; death takes a tenth off its target's maximum
// before every attack.
#include "game/enemy/bigcages/cage_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;
using namespace objects;

namespace gobbos_and_spirits_cpp {
// Builds five enemies on EnemyTemplate and gives them their behaviour in one of two ways. The
// goblins replace Attack and Update on the attack box they inherit, so their effect runs in place
// of a blow. The bosses create a skill when a fight begins, bind handlers to the skill's own
// object and call Init only once the handlers are in place. A skill's Activate then subscribes to
// the events it answers; the handlers find the fighter they act on in Owner and their tuning in
// Creator. Values kept on the enemy therefore serve both the skill and the ability text.
constexpr int32_t kRebornRow = 12;
constexpr int32_t kRebornBox = 7;
constexpr int32_t kHexRow = 17;
constexpr int32_t kHexBox = 14;
constexpr int32_t kWinterHex = 881;
constexpr int32_t kHex = 519;
constexpr double kSlowestUnderHex = 5;
constexpr int32_t kArmorRow = 1;
constexpr int32_t kArmorIcon = 5;
constexpr int32_t kArmorJumpSprite = 528;
constexpr int32_t kGhostRow = 12;
// Multiplies the ghost's wait after each firing: 180 steps become 198, then 217.8.
constexpr double kGhostWaitGrowth = 1.1;
constexpr int32_t kDeathRow = 7;
}  // namespace gobbos_and_spirits_cpp

namespace gobbos_and_spirits {
// Builds the two-part key, the fighter's Draw and a field name, under which ChangeVar sets a value
// and later takes it back. The hex uses it for both steps, so the key given to Back matches the
// one given to Set.
template <class F>
Value DrawKey(F& f, const Value& fighter, const char* field) {
    Value key = f.Call(fn<"array_create">, 0);
    key.Push(fighter[v<"Draw">]);
    key.Push(Value(field));
    return key;
}
// The setup both goblins share. It reads the calling constructor's first argument itself, so that
// argument must hold hp and at_time, and it has to run after Inherit because it writes into Draw.
// The attack is 0, since the goblins' boxes get an Attack of their own.
template <class F>
void Gobbo(F& f, const char* name, int32_t sprite) {
    const Value params = f.Arg(0);
    f.self[v<"Archetype">] = "Gobbo";
    f.self[v<"Name">] = name;
    f.self[v<"Draw">][v<"Sprite">] = sprite;
    f.self[v<"SoundAttack">] = 126;
    kit::Stats(f.self, params[v<"hp">], params[v<"at_time">], 0);
}
}  // namespace gobbos_and_spirits

// --- EnemyGobboReborn({hp, at_time}) ---

// The fighter of its side that died last; with none the attack is held at its start.
ZVS_FUNCTION_OF(RebornBox, Update) {
    self[v<"Index">] = gobbos_and_spirits_cpp::kRebornBox;
    self[v<"Number">] = 0;
    // Cleared before each search, so a fighter that has left the list of the dead since the last
    // update is not kept as the target.
    self[v<"TargetReborn">] = noone;
    const Value fighter = self[v<"Fighter">];
    // There is no early exit: a later match overwrites an earlier one. If the list holds A of its
    // own side, B of the other and C of its own, the target ends up as C.
    for (Value dead : Value(Fight[v<"Deads">]).Call(v<"GetArray">).Elements())
        if (Value(dead[v<"Side">]) == Value(fighter[v<"Side">])) self[v<"TargetReborn">] = dead;
    if (Value(self[v<"TargetReborn">]) == Value(noone)) fighter[v<"attackTime">] = 0;
}
ZVS_FUNCTION_OF(RebornBox, Attack) {
    const Value target = self[v<"TargetReborn">];
    // With nobody to bring back, neither the rebirth nor the attack's drawing is started.
    if (target == noone) return;
    // The target returns with half of its own maximum, not of the goblin's: a maximum of 50 gives
    // 25.
    target[v<"Spell">][v<"Rebirth">].Call(v<"Play">, target[v<"Stat">][v<"MaxHp">].Call(v<"Get">) / 2);
    self[v<"Fighter">][v<"Draw">].Call(v<"Attacked">);
}

ZVS_CONSTRUCTOR(EnemyGobboReborn) {
    Inherit(script<"EnemyTemplate">, Value());
    gobbos_and_spirits::Gobbo(*this, "GobboReborn", 57);
    const Value box = self[v<"AttackBox">];
    // Set here so that Attack finds the member even before the box's first Update.
    box[v<"TargetReborn">] = noone;
    box[v<"Attack">] = Method(m::RebornBox::Attack, box.Object());
    box[v<"Update">] = Method(m::RebornBox::Update, box.Object());
}
ZVS_METHOD(EnemyGobboReborn, GetDrawSpells) {
    return kit::Rows(*this, cage::Ability(*this, kit::kBuffIcons, gobbos_and_spirits_cpp::kRebornRow, Call(script<"GetTextAbility">, self[v<"Name">])));
}

// --- EnemyGobboHex({hp, at_time, hex}) ---

ZVS_FUNCTION_OF(GobboHex, Activate) {
    using namespace gobbos_and_spirits_cpp;
    // The creator is the attack box that passed itself to Init, not the goblin, so the duration is
    // read from the box's copy of TimeHex.
    self.Call(v<"SubTime">, self[v<"Creator">][v<"TimeHex">]);
    self.Call(v<"SubUpdate">);
    // January, February and December select the winter sprite: month 12 gives 881, month 6 gives
    // 519.
    Value winter = Call(fn<"array_create">, 0);
    for (int32_t month : {1, 2, 12}) winter.Push(month);
    const Value sprite = Call(script<"check_val">, winter, Value(g<"current_month">)).AsBool() ? kWinterHex : kHex;
    const Value owner = self[v<"Owner">];
    const Value changes = Global()[v<"ChangeVar">];
    // Both sprites are changed through ChangeVar and not assigned directly. What Set returns must
    // be kept until PreClear, which hands it to Back together with the same key.
    self[v<"OldSprite">] = changes.Call(v<"Set">, gobbos_and_spirits::DrawKey(*this, owner, "Sprite"), sprite);
    self[v<"OldSpriteIdle">] = changes.Call(v<"Set">, gobbos_and_spirits::DrawKey(*this, owner, "SpriteIdle"), noone);
}
// After the stats' reset each frame: attack 1, and at least 5 seconds between attacks.
ZVS_FUNCTION_OF(GobboHex, Update) {
    const Value stat = self[v<"Owner">][v<"Stat">];
    // The correction is worked out from the current value: an attack of 8 takes 7 off Extra and
    // leaves 1, an attack of 0 gains 1. A second hex in the same frame finds 1 already and changes
    // nothing.
    stat[v<"Attack">][v<"Extra">] -= stat[v<"Attack">].Call(v<"Get">) - 1;
    // Only raises the interval: 2 seconds get 3 more, while 6 seconds give max(0, -1) and stay as
    // they are.
    stat[v<"AttackTime">][v<"Extra">] +=
        Call(fn<"max">, 0, Value(gobbos_and_spirits_cpp::kSlowestUnderHex) - stat[v<"AttackTime">].Call(v<"Get">));
}
// Layered looks unwind in order: another hex still running keeps its sprite.
ZVS_FUNCTION_OF(GobboHex, PreClear) {
    const Value owner = self[v<"Owner">];
    const Value changes = Global()[v<"ChangeVar">];
    changes.Call(v<"Back">, gobbos_and_spirits::DrawKey(*this, owner, "Sprite"), self[v<"OldSprite">]);
    changes.Call(v<"Back">, gobbos_and_spirits::DrawKey(*this, owner, "SpriteIdle"), self[v<"OldSpriteIdle">]);
}

// Every attack a new hex on the target, side by side with any it has; no damage.
ZVS_FUNCTION_OF(HexBox, Attack) {
    const Value hex = kit::NewSkill(*this, kit::kDebuff);
    hex[v<"Activate">] = Method(m::GobboHex::Activate, hex.Object());
    hex[v<"Update">] = Method(m::GobboHex::Update, hex.Object());
    hex[v<"PreClear">] = Method(m::GobboHex::PreClear, hex.Object());
    // The box is passed as creator and the goblin's target as owner, so the hex works on the
    // opponent. The boss skills below pass only the boss itself.
    hex.Call(v<"Init">, self, self[v<"Fighter">][v<"Target">]);
    // This function stands in for the box's own Attack, so it has to start the attack's drawing
    // itself.
    self[v<"Fighter">][v<"Draw">].Call(v<"Attacked">);
}
ZVS_FUNCTION_OF(HexBox, Update) {
    self[v<"Index">] = gobbos_and_spirits_cpp::kHexBox;
    self[v<"Number">] = 0;
}

ZVS_CONSTRUCTOR(EnemyGobboHex) {
    Inherit(script<"EnemyTemplate">, Value());
    gobbos_and_spirits::Gobbo(*this, "GobboHex", 643);
    self[v<"TimeHex">] = Arg(0)[v<"hex">];
    const Value box = self[v<"AttackBox">];
    // Copied onto the box because the hex sees the box as its creator and reads its duration
    // there.
    box[v<"TimeHex">] = self[v<"TimeHex">];
    box[v<"Attack">] = Method(m::HexBox::Attack, box.Object());
    box[v<"Update">] = Method(m::HexBox::Update, box.Object());
}
ZVS_METHOD(EnemyGobboHex, GetDrawSpells) {
    return kit::Rows(*this, cage::Ability(*this, kit::kAbilityIcons, gobbos_and_spirits_cpp::kHexRow, Call(script<"GetTextAbility">, self[v<"Name">])));
}

// --- EnemyLivingArmor() ---

ZVS_FUNCTION_OF(LivingArmorSkill, Activate) {
    self.Call(v<"SubCardPlay">);
    self.Call(v<"SubTime">, self[v<"Creator">][v<"Time">]);
    self.Call(v<"SubFightEnd">);
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(LivingArmorSkill, CardPlay) { self.Call(v<"Bounce">); }
ZVS_FUNCTION_OF(LivingArmorSkill, TimeEnd) { self.Call(v<"Bounce">); }
// The holder's whole armour goes to a random opponent of the holder, who holds it from then on.
ZVS_FUNCTION_OF(LivingArmorSkill, Bounce) {
    const Value owner = self[v<"Owner">];
    const Value list = owner.Call(v<"GetEnemies">);
    const Value length = list.Call(v<"Length">);
    // Without an opponent the armour stays with its holder and only the timer is renewed.
    if (length >= 1) {
        // irandom includes its upper bound, hence length - 1: with three opponents the index is 0,
        // 1 or 2.
        const Value next = list.Call(v<"Find">, Call(fn<"irandom">, length - 1));
        // The amount is read before the old holder's armour is set to 0; the other way round the
        // next holder would receive nothing.
        next[v<"Spell">][v<"ArmorUp">].Call(v<"Play">, owner[v<"Stat">][v<"Armor">].Call(v<"Get">));
        owner[v<"Stat">][v<"Armor">].Call(v<"Set">, 0);
        New(script<"StructEffect">, owner, gobbos_and_spirits_cpp::kArmorJumpSprite);
        // The next call asks this new holder for its opponents, which is what sends the armour
        // back to the other side.
        self[v<"Owner">] = next;
    }
    // Runs on both paths, so the jumps go on after a round without opponents. As a played card
    // also ends up here, it puts the next timed jump a full period away.
    self[v<"Time">] = self[v<"SetTime">];
}
ZVS_FUNCTION_OF(LivingArmorSkill, GetDrawVar) { return cage::Icon(*this, kit::kBuffIcons, gobbos_and_spirits_cpp::kArmorIcon); }

ZVS_CONSTRUCTOR(EnemyLivingArmor) {
    Inherit(script<"EnemyTemplate">, Value());
    self[v<"Type">] = "Boss";
    self[v<"Name">] = "LivingArmor";
    self[v<"Draw">][v<"Sprite">] = 60;
    self[v<"SoundAttack">] = 77;
    kit::Stats(self, 25, 1.5, 15);
    self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 2);
    // Time and Armor feed both the skill and the ability text, so changing them here keeps the two
    // in agreement.
    self[v<"Time">] = 1;
    self[v<"Armor">] = 999;
}
ZVS_METHOD(EnemyLivingArmor, GetDrawSpells) {
    return kit::Rows(*this, cage::Ability(*this, kit::kAbilityIcons, gobbos_and_spirits_cpp::kArmorRow,
                                          Call(script<"GetTextAbility">, self[v<"Name">], self[v<"Armor">], self[v<"Time">])));
}
ZVS_METHOD(EnemyLivingArmor, PreFightStart) {
    const Value skill = kit::NewSkill(*this, kit::kDebuff);
    skill[v<"Activate">] = Method(m::LivingArmorSkill::Activate, skill.Object());
    skill[v<"CardPlay">] = Method(m::LivingArmorSkill::CardPlay, skill.Object());
    skill[v<"TimeEnd">] = Method(m::LivingArmorSkill::TimeEnd, skill.Object());
    skill[v<"Bounce">] = Method(m::LivingArmorSkill::Bounce, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::LivingArmorSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
    // The full 999 is handed out here; Bounce afterwards passes on whatever is left. If 40 has
    // been lost, 959 moves on.
    self[v<"Spell">][v<"ArmorUp">].Call(v<"Play">, self[v<"Armor">]);
}

// --- EnemyGhost([{hp, at_time, attack, time_reborn}]) ---

ZVS_FUNCTION_OF(GhostSkill, Activate) {
    // The divisor belongs to this one skill and grows with each of its firings: with a maximum of
    // 60 they give 30, then 20, then 15.
    self[v<"_div">] = 2;
    self.Call(v<"SubDie">);
    self.Call(v<"SubTimelessUpdate">);
    self[v<"reborn">] = false;
    self[v<"time">] = 0;
    self.Call(v<"SubFightEnd">);
}
// Death only raises the flag; the waiting and the revival happen in TimelessUpdate.
ZVS_FUNCTION_OF(GhostSkill, Die) { self[v<"reborn">] = true; }
// Counted in steps weighted by the game speed, dead or alive; each firing waits longer after.
ZVS_FUNCTION_OF(GhostSkill, TimelessUpdate) {
    if (!Value(self[v<"reborn">]).AsBool()) return;
    // At a coefficient of 1 a wait of 180 takes 180 updates, at 2 it takes 90.
    self[v<"time">] += Global()[v<"TimeCoefficient">];
    const Value creator = self[v<"Creator">];
    if (!(Value(self[v<"time">]) >= Value(creator[v<"TimeFrame">]))) return;
    const Value owner = self[v<"Owner">];
    owner[v<"Spell">][v<"Rebirth">].Call(v<"Play">, Call(fn<"round">, owner[v<"Stat">][v<"MaxHp">].Call(v<"Get">) / self[v<"_div">]));
    // Time and flag are cleared together, so the next count starts from zero and only after
    // another death.
    self[v<"time">] = 0;
    self[v<"reborn">] = false;
    self[v<"_div">] += 1;
    // The wait is kept on the ghost and not on the skill, so a firing lengthens it for every skill
    // the ghost carries.
    creator[v<"TimeFrame">] *= gobbos_and_spirits_cpp::kGhostWaitGrowth;
}
ZVS_FUNCTION_OF(GhostSkill, GetDrawVar) { return cage::Icon(*this, kit::kBuffIcons, gobbos_and_spirits_cpp::kGhostRow); }

ZVS_CONSTRUCTOR(EnemyGhost) {
    Inherit(script<"EnemyTemplate">, Value());
    Value params = Arg(0).IsUndefined() ? Value(noone) : Value(Arg(0));
    if (params == noone) {
        // Without an argument the ghost rolls its own numbers at each construction: an interval
        // between 2 and 3 seconds and a whole attack of 2, 3 or 4, as irandom_range includes both
        // ends.
        params = Struct({{v<"hp">, 60},
                         {v<"at_time">, Call(fn<"random_range">, 2, 3)},
                         {v<"attack">, Call(fn<"irandom_range">, 2, 4)},
                         {v<"time_reborn">, 180}});
    }
    self[v<"Type">] = "Boss";
    self[v<"Name">] = "Ghost";
    self[v<"Draw">][v<"Sprite">] = 1058;
    kit::Stats(self, params[v<"hp">], params[v<"at_time">], params[v<"attack">]);
    self[v<"TimeFrame">] = params[v<"time_reborn">];
    // The wait in seconds for the ability text, taken once from the starting value: 180 / 60 gives
    // 3.
    self[v<"Time">] = Value(self[v<"TimeFrame">]) / 60;
}
ZVS_METHOD(EnemyGhost, GetDrawSpells) {
    return kit::Rows(*this, cage::Ability(*this, kit::kBuffIcons, gobbos_and_spirits_cpp::kGhostRow,
                                          Call(script<"GetTextAbility">, self[v<"Name">], self[v<"Time">])));
}
// Every entry into a running fight, revivals too, adds one more skill beside the earlier ones.
ZVS_METHOD(EnemyGhost, FightStart) {
    self[v<"Type">] = kit::Int64(1);
    const Value skill = kit::NewSkill(*this);
    skill[v<"Activate">] = Method(m::GhostSkill::Activate, skill.Object());
    skill[v<"Die">] = Method(m::GhostSkill::Die, skill.Object());
    skill[v<"TimelessUpdate">] = Method(m::GhostSkill::TimelessUpdate, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::GhostSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyDeath() ---

ZVS_FUNCTION_OF(DeathSkill, Activate) {
    self.Call(v<"SubDraw">);
    self.Call(v<"SubPreAttack">);
}
ZVS_FUNCTION_OF(DeathSkill, PreAttack) {
    // The target is looked up at every attack, so the loss follows the owner when it turns to
    // another fighter.
    const Value maxHp = self[v<"Owner">][v<"Target">][v<"Stat">][v<"MaxHp">];
    // The share is taken from the maximum as it stands now, so repeated attacks take less each
    // time: 100 loses 10, then 90 loses 9 and leaves 81.
    maxHp.Call(v<"Reduce">, maxHp.Call(v<"Get">) * self[v<"Creator">][v<"PercentReduce">]);
}
ZVS_FUNCTION_OF(DeathSkill, GetDrawVar) {
    return kit::Row(*this, kit::kAbilityIcons, gobbos_and_spirits_cpp::kDeathRow,
                    Call(script<"get_percent_string">, self[v<"Creator">][v<"PercentReduce">]));
}

ZVS_CONSTRUCTOR(EnemyDeath) {
    Inherit(script<"EnemyTemplate">, Value());
    self[v<"Type">] = "Boss";
    self[v<"Name">] = "Death";
    self[v<"Draw">][v<"Sprite">] = 733;
    self[v<"SoundAttack">] = 28;
    kit::Stats(self, 300, 1, 3);
    // A fraction, not a percentage: PreAttack multiplies by it directly, and the texts pass it
    // through their percent helpers.
    self[v<"PercentReduce">] = 0.1;
}
ZVS_METHOD(EnemyDeath, GetDrawSpells) {
    return kit::Rows(*this, cage::Ability(*this, kit::kAbilityIcons, gobbos_and_spirits_cpp::kDeathRow,
                                          Call(script<"GetTextAbility">, self[v<"Name">], Call(script<"get_percent">, self[v<"PercentReduce">]))));
}
ZVS_METHOD(EnemyDeath, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit, "AttacksReduceMaxHp");
    skill[v<"Activate">] = Method(m::DeathSkill::Activate, skill.Object());
    skill[v<"PreAttack">] = Method(m::DeathSkill::PreAttack, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::DeathSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

}  // namespace enemy
