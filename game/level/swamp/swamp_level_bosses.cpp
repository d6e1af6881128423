// The swamp's floor bosses: the hanged bags around their tree, the parry master and its bag, the
// invulnerable one and its totems, and on the last floor a dark hero: a hero of one of the
// player's unlocked classes (or, one time in five, the negative hero whatever its unlock) made
// by the hero factory, stripped of its starting artifacts and set on the enemies' side. Its
// fight set-up is in swamp_dark_hero.cpp.
#include "game/level/encounter_pools.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace level {

using namespace zvs;
using namespace objects;

ZVS_DECLARE_METHOD(SwampDarkHero, PreFightStart);

namespace swamp_level_bosses_cpp {
constexpr int32_t kUnlocked = 3;
// Heroes from this class on never become the dark hero by the draw.
constexpr int32_t kFirstBarredClass = 9;
constexpr int32_t kNegativeClass = 10;
constexpr double kNegativeChance = 0.2;
constexpr int32_t kDarkHeroHp = 500;
constexpr int32_t kAbilityIcons = 1093;
constexpr int32_t kDarkHeroIcon = 12;
}  // namespace swamp_level_bosses_cpp

// The candidate filter: an unlocked hero of the classes before the engineer, the pet hero aside.
ZVS_FUNCTION_OF(LevelSwamp, DarkHeroCandidate) {
    using namespace swamp_level_bosses_cpp;
    const Value hero = Arg(0);
    if (!(Value(hero[v<"Available">]) == kUnlocked)) return;
    if (hero == Value(Meta[v<"Heroes">][v<"PetGuy">])) return;
    if (!(Value(hero[v<"Index">]) < kFirstBarredClass)) return;
    Value candidates = self[v<"array_heroes">];
    Call(fn<"array_push">, candidates, hero);
    self[v<"array_heroes">] = candidates;
}

ZVS_FUNCTION_OF(LevelSwamp, TakeOffArtifact) { Value(Arg(0)).Call(v<"TakeOff">); }

// The dark hero's one ability row.
ZVS_FUNCTION_OF(SwampDarkHero, GetDrawSpells) {
    using namespace swamp_level_bosses_cpp;
    using encounter_pools::Array;
    return Array(*this, {Array(*this, {kAbilityIcons, kDarkHeroIcon, Call(script<"GetTextAbility">, "DarkHero")})});
}

// A card for the player's hand that waits, as a run-wide buff, for the hand to be made: the first
// level of a run is built before the run room makes its hand. It is dealt when the first state
// of the run ends, once.
ZVS_FUNCTION_OF(SwampHandCard, Activate) { self.Call(v<"SubStateEnd">); }
ZVS_FUNCTION_OF(SwampHandCard, StateEnd) {
    if (self[v<"Card">] == noone) return;
    Fight[v<"Hero">][v<"Spell">][v<"Draw">].Call(v<"PlayCard">, self[v<"Card">]);
    self[v<"Card">] = noone;
    self.Call(v<"End">);
}

namespace swamp_level_bosses {
template <class F>
void ToHand(F& f, const Value& card) {
    // The room's instances exist before their create events run: the hand is ready once its own
    // has given it AddToHand.
    if (f.Call(fn<"instance_exists">, oHand).AsBool() && f.Call(fn<"variable_instance_exists">, oHand, "AddToHand").AsBool()) {
        Fight[v<"Hero">][v<"Spell">][v<"Draw">].Call(v<"PlayCard">, card);
        return;
    }
    const Value waiting = f.New(script<"Buff">);
    waiting[v<"Card">] = card;
    waiting[v<"Activate">] = f.Method(m::SwampHandCard::Activate, waiting.Object());
    waiting[v<"StateEnd">] = f.Method(m::SwampHandCard::StateEnd, waiting.Object());
    waiting.Call(v<"InitEvent">, Fight[v<"Hero">]);
}
}  // namespace swamp_level_bosses

// The dark hero of the last floor, recorded on the level as meta_dark_hero and dark_hero_num.
ZVS_FUNCTION_OF(LevelSwamp, DarkHero) {
    using namespace swamp_level_bosses_cpp;
    const Value heroes = Meta[v<"Heroes">];
    self[v<"array_heroes">] = Call(fn<"array_create">, 0);
    Value(heroes[v<"All">]).Call(v<"Foreach">, Method(m::LevelSwamp::DarkHeroCandidate));
    const Value candidates = self[v<"array_heroes">];
    const Value at = Call(fn<"irandom">, candidates.Length() - 1);
    // The knight is unlocked from the start; a catalogue that offers no one falls back on it.
    self[v<"meta_dark_hero">] = candidates.Length() > 0 ? Value(candidates[at.AsInt32()]) : Value(heroes[v<"KnightGuy">]);
    if (Call(script<"check_chance">, kNegativeChance).AsBool()) self[v<"meta_dark_hero">] = heroes[v<"NegativeGuy">];
    self[v<"dark_hero_num">] = self[v<"meta_dark_hero">][v<"Class">];

    const Value hero = Call(script<"CreateHero">, self[v<"dark_hero_num">]);
    hero[v<"Side">] = "Evil";
    hero[v<"Stat">][v<"Hp">].Call(v<"Init">, kDarkHeroHp);
    hero[v<"MetaHero">] = self[v<"meta_dark_hero">];
    hero[v<"Number">] = self[v<"dark_hero_num">];
    Value(hero[v<"ListArtifacts">]).Call(v<"Foreach">, Method(m::LevelSwamp::TakeOffArtifact));
    if (Value(self[v<"dark_hero_num">]) == kNegativeClass) {
        // The player is handed a poison for everyone as the level is made (or once the hand is).
        swamp_level_bosses::ToHand(*this, Call(script<"CreateCard">, Meta[v<"Cards">][v<"PoisonForAll">]));
        const Value artifacts = hero[v<"ListArtifacts">];
        if (artifacts.Call(v<"Length">) > 0) artifacts.Call(v<"Find">, 0).Call(v<"TakeOff">);
    }
    hero[v<"GetDrawSpells">] = Method(m::SwampDarkHero::GetDrawSpells, hero.Object());
    hero[v<"PreFightStart">] = Method(m::SwampDarkHero::PreFightStart, hero.Object());
    return hero;
}

// Boss(floor), the level's SetBoss: a new List of the floor's bosses, made now; none for a floor
// the swamp does not have.
ZVS_FUNCTION_OF(LevelSwamp, Boss) {
    using encounter_pools::Array;
    const Value enemies = New(script<"List">);
    const Value floor = Arg(0);
    if (floor == 0) {
        enemies.Call(v<"AddArray">, Array(*this, {New(script<"EnemyHangedBag">, 100), New(script<"EnemyHangedBag">, 100),
                                                  New(script<"EnemyHangedTree">, 1000), New(script<"EnemyHangedBag">, 100)}));
    }
    if (floor == 1) {
        const Value params = Struct({{v<"hp">, 200}, {v<"at_time">, 4}});
        const Value master = New(script<"EnemyParryMaster">, params);
        enemies.Call(v<"AddArray">, Array(*this, {master, New(script<"EnemyBag">)}));
    }
    if (floor == 2) {
        const Value invulnerable = New(script<"EnemyInvulnerable">);
        enemies.Call(v<"AddArray">, Array(*this, {invulnerable, New(script<"EnemyInvulnerableTotem">), New(script<"EnemyInvulnerableTotem">),
                                                  New(script<"EnemyInvulnerableTotem">)}));
    }
    if (floor == 3) enemies.Call(v<"Add">, Call(m::LevelSwamp::DarkHero));
    return enemies;
}

}  // namespace level
