// The neutral attack, summon and bullet cards, any hero's: a small attack bonus, two and three
// attacks, the key that frees the caged bow hero, the strip of an enemy's boosts, allied bats,
// slimes and goblins, and the bullet that kills whoever the next attack aims at.
// The summoned enemies' constructors belong to the enemy stocks: they are read from the global
// struct, where those stocks bind them, when the card is played.
#include "game/card/card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;
using namespace objects;

namespace neutral_attack_summon_cards_cpp {
constexpr int32_t kOpenCell = 508;
constexpr int32_t kBowHero = 2;
constexpr int64_t kKillingBullet = 4;
}  // namespace neutral_attack_summon_cards_cpp

// --- CardBanana: the attack-up card with 2 attack for 4 seconds ---

ZVS_CONSTRUCTOR(CardBanana) {
    Inherit(script<"CardAttackUp">);
    self[v<"Time">] = 4;
    self[v<"AttackUp">] = 2;
}

// --- CardAttackDouble: two attacks on the hero's target (a base of other heroes' cards) ---

ZVS_CONSTRUCTOR(CardAttackDouble) {
    Inherit(script<"StructCard">);
    self[v<"Targeting">] = kit::Int64(kit::kTargetEnemies);
}
ZVS_METHOD(CardAttackDouble, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"GetDrawVar">, self.Call(v<"GetTarget">), 2);
}
ZVS_METHOD(CardAttackDouble, Text) { return Call(script<"GetTextCard">, "AttackDouble"); }
// Each blow with the random part; a target dead after the first takes the second as no hit.
ZVS_METHOD(CardAttackDouble, Play) { self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"Play">, self.Call(v<"GetTarget">), 2); }

// --- CardKey: frees every caged bow hero among the enemies; only one key a run ---

ZVS_CONSTRUCTOR(CardKey) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardKey, Init) { self.Call(v<"SubUniq">); }
// Each cell opens and dies; its bow hero joins the fight's hero for good, as a summon.
ZVS_METHOD(CardKey, Play) {
    using namespace neutral_attack_summon_cards_cpp;
    const Value enemies = Fight[v<"Enemies">].Call(v<"GetArray">);
    for (Value enemy : enemies.Elements()) {
        if (Value(enemy[v<"Name">]) != Value(text<"Cell">)) continue;
        enemy[v<"Draw">][v<"Sprite">] = kOpenCell;
        enemy.Call(v<"Died">);
        Meta[v<"Quests">][v<"BowGuy">].Call(v<"Set">, 1);
        if (!Call(fn<"steam_get_achievement">, text<"BOWGUY_FREE">).AsBool()) Call(fn<"steam_set_achievement">, text<"BOWGUY_FREE">);
        const Value bowHero = Call(script<"CreateHero">, kBowHero);
        const Value hero = Fight[v<"Hero">];
        hero[v<"Spell">][v<"Summon">].Call(v<"Play">, bowHero, hero[v<"Side">], false);
    }
}

// --- CardAttackTriple: three attacks on the target ---

ZVS_CONSTRUCTOR(CardAttackTriple) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardAttackTriple, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"GetDrawVar">, self.Call(v<"GetTarget">), 3);
}
ZVS_METHOD(CardAttackTriple, Play) { self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"Play">, self.Call(v<"GetTarget">), 3); }

// --- CardPure: the target's boosts (its buffs of kind 1) cleared at once; marks and poisons stay ---

ZVS_CONSTRUCTOR(CardPure) { Inherit(script<"StructCard">); }
// Without a target there is nothing to strip.
ZVS_METHOD(CardPure, Play) {
    const Value target = self.Call(v<"GetTarget">);
    if (!target.IsStruct()) return;
    const Value active = target[v<"Buffs">][v<"ListActive">].Call(v<"GetArray">);
    for (Value buff : active.Elements())
        if (Value(buff[v<"Type">]) == Value(kit::Int64(kit::kBenefit))) buff.Call(v<"Clear">);
}

// --- CardSummonBat, CardSummonTrashSlime: an allied enemy for the fight ---

ZVS_CONSTRUCTOR(CardSummonBat) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardSummonBat, Play) {
    const Value bat = NewFrom(Value(Global()[v<"EnemyBat">]), Struct({{v<"hp">, 20}, {v<"at_time">, 1}, {v<"attack">, 1}}));
    self[v<"Hero">][v<"Spell">][v<"Summon">].Call(v<"Play">, bat);
}

ZVS_CONSTRUCTOR(CardSummonTrashSlime) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardSummonTrashSlime, Play) {
    const Value slime =
        NewFrom(Value(Global()[v<"EnemyTrashSlime">]), Struct({{v<"hp">, 30}, {v<"at_time">, 2}, {v<"attack">, 4}}));
    self[v<"Hero">][v<"Spell">][v<"Summon">].Call(v<"Play">, slime);
}

// --- CardSilverBullet: a bullet that kills the target of the attack that fires it ---

ZVS_CONSTRUCTOR(CardSilverBullet) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardSilverBullet, Stats) { return self[v<"Hero">][v<"Spell">][v<"Bullet">].Call(v<"GetDrawVar">); }
ZVS_METHOD(CardSilverBullet, Play) {
    self[v<"Hero">][v<"Spell">][v<"Bullet">].Call(v<"Play">, kit::Int64(neutral_attack_summon_cards_cpp::kKillingBullet));
}

// --- CardSummonGoblin: one of five goblins, each as likely, for the fight ---

ZVS_CONSTRUCTOR(CardSummonGoblin) {
    Inherit(script<"StructCard">);
    self[v<"Targeting">] = kit::Int64(kit::kTargetHero);
}
ZVS_METHOD(CardSummonGoblin, Text) { return Call(script<"GetTextCard">, "SummonGoblin"); }
// All five are made on every play; those not picked never join a fight.
ZVS_METHOD(CardSummonGoblin, Play) {
    Obj global = Global();
    const Value gobbo = Struct({{v<"hp">, 20}, {v<"at_time">, 1}, {v<"attack">, 1}, {v<"attack_max_range">, 5}});
    const Value gobbo2 = Struct({{v<"hp">, 30}, {v<"attack">, 5}, {v<"armor_up">, 10}});
    const Value axe = Struct({{v<"hp">, 30}, {v<"at_time">, 2}, {v<"attack">, 5}});
    const Value healer = Struct({{v<"hp">, 10}, {v<"at_time">, 2}, {v<"heal">, 5}});
    const Value pickaxe = Struct({{v<"hp">, 25}, {v<"at_time">, 3}, {v<"attack">, 7}, {v<"stun">, 1}});
    // One after the other: the order they are made in is the stock's.
    const Value candidates[] = {NewFrom(Value(global[v<"EnemyGobbo">]), gobbo), NewFrom(Value(global[v<"EnemyGobbo2">]), gobbo2),
                                NewFrom(Value(global[v<"EnemyGobboAxe">]), axe),
                                NewFrom(Value(global[v<"EnemyGobboHealer">]), healer),
                                NewFrom(Value(global[v<"EnemyGobboPickaxe">]), pickaxe)};
    const Value picked = Call(fn<"choose">, candidates[0], candidates[1], candidates[2], candidates[3], candidates[4]);
    self[v<"Hero">][v<"Spell">][v<"Summon">].Call(v<"Play">, picked);
}

}  // namespace card
