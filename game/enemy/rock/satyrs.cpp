// The satyr thieves: at the fight's start each takes something of the hero's side (a hand card,
// the target's first real gear item, or a random artifact), uses it as its own while it hovers
// over the satyr's head, and gives it back when its skill ends: at its death, and for the card
// thief after its fifth play.
#include "game/enemy/enemy_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;
using namespace objects;

namespace satyrs_cpp {
constexpr int32_t kIcon = 23;
constexpr int32_t kPlays = 5;
// How high over the satyr its loot hovers, in sprite heights: a card higher than an item.
constexpr double kCardLift = 1.2;
constexpr double kItemLift = 1.0;

template <class F>
void Frame(F& f, Obj self, const char* name, const char* sprite) {
    f.Inherit(script<"EnemyTemplate">, Value());
    const Value params = f.Arg(0);
    self[v<"Name">] = name;
    self[v<"Draw">][v<"Sprite">] = f.Call(fn<"asset_get_index">, sprite);
    kit::Stats(self, params[v<"hp">], params[v<"at_time">], params[v<"attack">]);
    self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 1);
}

// The loot hovers over the satyr and shows in the foreground while it is held.
void Hold(Obj skill, const Value& loot, double lift) {
    if (loot == noone) return;
    const Value draw = Value(skill[v<"Owner">])[v<"Draw">];
    loot.Call(v<"Update">, draw[v<"X">], draw[v<"Y">] - draw[v<"SpriteHeight">] * lift, 0, 1.0);
}

// An item of the hero's side changes hands: its effect ends at once (the cleared queue takes the
// old subscriptions) before it starts again for its new wearer.
void Hand(const Value& item, const Value& to) {
    item.Call(v<"TakeOff">);
    Fight.Call(v<"ClearBuff">);
    item[v<"Hero">] = to;
    item.Call(v<"Equip">);
}
}  // namespace satyrs_cpp

// What every thief's skill does once its loot is taken: listen to the satyr's update, show the
// loot, and end with the satyr.
ZVS_FUNCTION_OF(SatyrSkill, Watch) {
    if (Arg(0) != noone) {
        self.Call(v<"SubUpdate">);
        oDrawForeground[v<"ListDrawGui">].Call(v<"Add">, Value(self));
    }
    self.Call(v<"SubDie">);
}
ZVS_FUNCTION_OF(SatyrSkill, Unwatch) { oDrawForeground[v<"ListDrawGui">].Call(v<"Remove">, Value(self)); }

// --- EnemySatyrPoker: a hand card, played after its attacks ---

ZVS_FUNCTION_OF(SatyrPokerSkill, Activate) {
    self[v<"Card">] = noone;
    self[v<"AttackCount">] = satyrs_cpp::kPlays;
    const Value cards = oHand[v<"Cards">];
    if (cards.Call(v<"Length">) >= 1) {
        const Value card = cards.Call(v<"FindRandom">);
        self[v<"Card">] = card;
        oHand.Call(v<"RemoveCard">, card);
        card[v<"Hero">] = self[v<"Owner">];
        self.Call(v<"SubPostAttack">);
    }
    self.Call(v<"Watch">, self[v<"Card">]);
    self[v<"Attacked">] = false;
}
ZVS_FUNCTION_OF(SatyrPokerSkill, Update) {
    satyrs_cpp::Hold(self, self[v<"Card">], satyrs_cpp::kCardLift);
    self[v<"Attacked">] = false;
}
// Once a frame at most, outside the card play pipeline: no play check, no card events, no exhaust.
ZVS_FUNCTION_OF(SatyrPokerSkill, PostAttack) {
    const Value card = self[v<"Card">];
    if (card != noone && !Value(self[v<"Attacked">]).AsBool() && self[v<"AttackCount">] > 0) {
        self[v<"Attacked">] = true;
        card.Call(v<"PrePlay">);
        card.Call(v<"Play">);
        self[v<"AttackCount">] -= 1;
    }
    if (self[v<"AttackCount">] <= 0) self.Call(v<"End">);
}
ZVS_FUNCTION_OF(SatyrPokerSkill, Draw) {
    if (self[v<"Card">] != noone) Value(self[v<"Card">]).Call(v<"DrawGui">);
}
// The card goes back once, however often the skill is ended before the fight clears it. A copy
// whose stack stayed in the hand rejoins that stack; a lone one comes back as one card.
ZVS_FUNCTION_OF(SatyrPokerSkill, PreClear) {
    const Value card = self[v<"Card">];
    if (card == noone) return;
    self[v<"Card">] = noone;
    card[v<"Hero">] = Fight[v<"Hero">];
    if (Value(oHand[v<"Cards">]).Call(v<"Find">, card) != -1) {
        card[v<"Number">] += 1;
    } else {
        card[v<"Number">] = 1;
        oHand.Call(v<"AddToHand">, card);
    }
    self.Call(v<"Unwatch">);
}

// --- EnemySatyrEquip: its target's first real gear item, worn ---

ZVS_FUNCTION_OF(SatyrEquipSkill, Activate) {
    self[v<"Gear">] = noone;
    const Value gear = Value(self[v<"Owner">][v<"Target">])[v<"ListGear">];
    for (int32_t i = 0; i < gear.Call(v<"Length">).AsInt32(); ++i) {
        const Value item = gear.Call(v<"Find">, i);
        if (!item.IsInstanceof(script<"StructGear">) || item.IsInstanceof(script<"StructGearTemplate">)) continue;
        self[v<"Gear">] = item;
        satyrs_cpp::Hand(item, self[v<"Owner">]);
        break;
    }
    self.Call(v<"Watch">, self[v<"Gear">]);
}
ZVS_FUNCTION_OF(SatyrEquipSkill, Update) { satyrs_cpp::Hold(self, self[v<"Gear">], satyrs_cpp::kItemLift); }
ZVS_FUNCTION_OF(SatyrEquipSkill, Draw) {
    if (self[v<"Gear">] != noone) Value(self[v<"Gear">]).Call(v<"DrawGui">);
}
ZVS_FUNCTION_OF(SatyrEquipSkill, PreClear) {
    const Value item = self[v<"Gear">];
    if (item == noone) return;
    self[v<"Gear">] = noone;
    satyrs_cpp::Hand(item, Fight[v<"Hero">]);
    self.Call(v<"Unwatch">);
}

// --- EnemySatyrArtifact: a random artifact of the hero (curses too), held ---

ZVS_FUNCTION_OF(SatyrArtifactSkill, Activate) {
    self[v<"Artifact">] = noone;
    const Value artifacts = Value(Fight[v<"Hero">])[v<"ListArtifacts">];
    if (artifacts.Call(v<"Length">) >= 1) {
        const Value artifact = artifacts.Call(v<"FindRandom">);
        self[v<"Artifact">] = artifact;
        satyrs_cpp::Hand(artifact, self[v<"Owner">]);
    }
    self.Call(v<"Watch">, self[v<"Artifact">]);
}
ZVS_FUNCTION_OF(SatyrArtifactSkill, Update) { satyrs_cpp::Hold(self, self[v<"Artifact">], satyrs_cpp::kItemLift); }
ZVS_FUNCTION_OF(SatyrArtifactSkill, Draw) {
    if (self[v<"Artifact">] != noone) Value(self[v<"Artifact">]).Call(v<"DrawGui">);
}
ZVS_FUNCTION_OF(SatyrArtifactSkill, PreClear) {
    const Value artifact = self[v<"Artifact">];
    if (artifact == noone) return;
    self[v<"Artifact">] = noone;
    satyrs_cpp::Hand(artifact, Fight[v<"Hero">]);
    self.Call(v<"Unwatch">);
}

namespace satyrs {
// The thief skill, made at every fight's start and set going at once: it takes its loot then.
template <class F>
void Start(F& f, Obj self, const ScriptName& activate, const ScriptName& update, const ScriptName& draw,
           const ScriptName& preClear, const ScriptName* postAttack = nullptr) {
    const Value skill = f.New(script<"Buff">);
    skill[v<"Activate">] = f.Method(activate, skill.Object());
    skill[v<"Update">] = f.Method(update, skill.Object());
    skill[v<"Draw">] = f.Method(draw, skill.Object());
    skill[v<"PreClear">] = f.Method(preClear, skill.Object());
    skill[v<"Watch">] = f.Method(m::SatyrSkill::Watch, skill.Object());
    skill[v<"Unwatch">] = f.Method(m::SatyrSkill::Unwatch, skill.Object());
    if (postAttack) skill[v<"PostAttack">] = f.Method(*postAttack, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}
template <class F>
Value Rows(F& f, Obj self) {
    return kit::Rows(f, kit::Row(f, kit::kBuffIcons, satyrs_cpp::kIcon, f.Call(script<"GetTextAbility">, self[v<"Name">])));
}
}  // namespace satyrs

// EnemySatyrPoker({hp, at_time, attack})
ZVS_CONSTRUCTOR(EnemySatyrPoker) { satyrs_cpp::Frame(*this, self, "SatyrPoker", "sEnemySatyrPoker"); }
ZVS_METHOD(EnemySatyrPoker, GetDrawSpells) { return satyrs::Rows(*this, self); }
ZVS_METHOD(EnemySatyrPoker, FightStart) {
    satyrs::Start(*this, self, m::SatyrPokerSkill::Activate, m::SatyrPokerSkill::Update, m::SatyrPokerSkill::Draw,
                  m::SatyrPokerSkill::PreClear, &m::SatyrPokerSkill::PostAttack);
}

// EnemySatyrEquip({hp, at_time, attack})
ZVS_CONSTRUCTOR(EnemySatyrEquip) { satyrs_cpp::Frame(*this, self, "SatyrEquip", "sEnemySatyrEquip"); }
ZVS_METHOD(EnemySatyrEquip, GetDrawSpells) { return satyrs::Rows(*this, self); }
ZVS_METHOD(EnemySatyrEquip, FightStart) {
    satyrs::Start(*this, self, m::SatyrEquipSkill::Activate, m::SatyrEquipSkill::Update, m::SatyrEquipSkill::Draw,
                  m::SatyrEquipSkill::PreClear);
}

// EnemySatyrArtifact({hp, at_time, attack})
ZVS_CONSTRUCTOR(EnemySatyrArtifact) { satyrs_cpp::Frame(*this, self, "SatyrArtifact", "sEnemySatyrArtifact"); }
ZVS_METHOD(EnemySatyrArtifact, GetDrawSpells) { return satyrs::Rows(*this, self); }
ZVS_METHOD(EnemySatyrArtifact, FightStart) {
    satyrs::Start(*this, self, m::SatyrArtifactSkill::Activate, m::SatyrArtifactSkill::Update,
                  m::SatyrArtifactSkill::Draw, m::SatyrArtifactSkill::PreClear);
}

}  // namespace enemy
