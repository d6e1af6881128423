// LevelDarkTutorial: the tutorial's dark twin, one long floor of nine fights, two neutral events
// and Zevivu. The first fight is always five small cursed decks; the eight groups of the other
// fights are built with the level and met in a shuffled order, each once. Its rarity weights are
// flat: its StageUp moves on without shifting them.
#include "game/level/encounter_pools.h"

namespace level {

using namespace zvs;
using namespace objects;

namespace dark_tutorial_level_cpp {
// The first neutral stage's event, then the one every later call gives.
constexpr int32_t kFirstEvent = 56;
constexpr int32_t kLaterEvent = 57;
constexpr int32_t kFirstFightDecks = 5;
constexpr int32_t kDarkDoctors = 4;
constexpr int32_t kHealers = 5;
}  // namespace dark_tutorial_level_cpp

// function LevelDarkTutorial() : LevelTemplate() constructor
ZVS_CONSTRUCTOR(LevelDarkTutorial) {
    using namespace encounter_pools;
    Inherit(script<"LevelTemplate">);
    self[v<"StageTypes">] = Layout(*this, {{0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 2}});
    self[v<"spr_wall">] = Array(*this, {647});
    self[v<"spr_floor">] = Array(*this, {325});
    self[v<"spr_bottom">] = Array(*this, {1068});
    self[v<"spr_back_door">] = Array(*this, {604});
    self[v<"spr_door">] = Array(*this, {132});
    self[v<"spr_light">] = Array(*this, {518});
    self[v<"Music">] = Array(*this, {225, 17, Array(*this, {175, 24})});
    self[v<"CardChances">] = Array(*this, {50, 50, 50, 50, 50, 1});
    self[v<"GearChances">] = Array(*this, {50, 50, 50, 50, 50, 1});
    self[v<"enemies_list">] = New(script<"List">);
    self[v<"enemy_state">] = 0;
    self[v<"neutral_state">] = 0;
}

ZVS_METHOD(LevelDarkTutorial, toString) { return Value(text<"DarkTutorial">); }

// Create(): the eight groups of the later fights, each enemy from its own parameter struct,
// into enemies_list with one Add and shuffled there. The mirrors draw their attack times as
// their structs are made; Mr Huggles and the armour rack fight alone.
ZVS_METHOD(LevelDarkTutorial, Create) {
    using namespace dark_tutorial_level_cpp;
    using encounter_pools::Array;
    const Value cones = Array(*this, {
        New(script<"EnemyCone">, Struct({{v<"hp">, 20}, {v<"at_time">, 2}, {v<"attack">, 2}})),
        New(script<"EnemyConeBuff">, Struct({{v<"hp">, 15}, {v<"at_time">, 2.5}, {v<"attack">, 2}, {v<"attack_slow">, 0.5}})),
        New(script<"EnemyConeGansta">, Struct({{v<"hp">, 15}, {v<"at_time">, 2}, {v<"attack">, 3}, {v<"time_bash">, 1}})),
    });
    const Value gobbos = Array(*this, {
        New(script<"EnemyGobbo">, Struct({{v<"hp">, 20}, {v<"at_time">, 1}, {v<"attack">, 1}, {v<"attack_max_range">, 5}})),
        New(script<"EnemyGobboAxe">, Struct({{v<"hp">, 25}, {v<"at_time">, 2.5}, {v<"attack">, 5}})),
        New(script<"EnemyGobboPickaxe">, Struct({{v<"hp">, 25}, {v<"at_time">, 2}, {v<"attack">, 4}, {v<"stun">, 1}})),
    });
    auto doctor = [&] { return Struct({{v<"hp">, 20}, {v<"at_time">, 3}, {v<"attack">, 2}, {v<"ef_power">, 1}}); };
    Value doctors = Array(*this, {});
    for (int32_t i = 0; i < kDarkDoctors; ++i) doctors.Push(New(script<"EnemyDarkPlagueDoctor">, doctor()));
    doctors.Push(New(script<"EnemyPlagueDoctor">, doctor()));
    auto mirror = [&] { return Struct({{v<"hp">, 20}, {v<"at_time">, Call(fn<"random_range">, 2, 3)}, {v<"attack">, 2}}); };
    const Value mirrors = Array(*this, {
        New(script<"EnemyMirror2">, mirror()),
        New(script<"EnemyMirrorKing">, Struct({{v<"hp">, 30}, {v<"at_time">, 2.5}})),
        New(script<"EnemyMirror2">, mirror()),
    });
    const Value huggles =
        New(script<"EnemyMrHuggles">, Struct({{v<"hp">, 50}, {v<"at_time">, 2.5}, {v<"attack">, 4}, {v<"conced">, false}}));
    const Value rack = New(script<"EnemyDarkArmorRack">, Struct({{v<"hp">, 45}, {v<"at_time">, 3}, {v<"attack">, 4}}));
    Value healers = Array(*this, {New(script<"EnemyGobboAxe">, Struct({{v<"hp">, 30}, {v<"at_time">, 2.5}, {v<"attack">, 8}}))});
    auto healer = [&] { return Struct({{v<"hp">, 5}, {v<"at_time">, 2}, {v<"heal">, 5}}); };
    for (int32_t i = 0; i < kHealers; ++i) healers.Push(New(script<"EnemyGobboHealer">, healer()));
    auto witch = [&] { return Struct({{v<"hp">, 10}, {v<"attack">, 7}}); };
    const Value witches = Array(*this, {
        New(script<"EnemyWitchHandouts">, witch()),
        New(script<"EnemyHand">, Struct({{v<"hp">, 20}, {v<"at_time">, 1.5}, {v<"attack">, 1}, {v<"side">, "left"}})),
        New(script<"EnemyWitchHandouts">, witch()),
    });
    const Value pool = self[v<"enemies_list">];
    pool.Call(v<"Add">, cones, gobbos, doctors, mirrors, huggles, rack, healers, witches);
    pool.Call(v<"Shuffle">);
}

// StageUp(): the next stage; the weights stay as they are.
ZVS_METHOD(LevelDarkTutorial, StageUp) { self[v<"Stage">] += 1; }

// SetEnemies(floor, stage): the level's next encounter, whatever the place asked for: the five
// decks first, then the shuffled groups in turn. A fight added past the eighth group (an event
// or item inserting one) meets five fresh decks again rather than an empty room.
ZVS_METHOD(LevelDarkTutorial, SetEnemies) {
    using namespace dark_tutorial_level_cpp;
    const Value enemies = New(script<"List">);
    const Value state = self[v<"enemy_state">];
    Value encounter;
    if (state != 0) encounter = Value(self[v<"enemies_list">]).Call(v<"Find">, state - 1);
    if (encounter.IsUndefined()) {
        encounter = Call(fn<"array_create">, 0);
        for (int32_t i = 0; i < kFirstFightDecks; ++i) encounter.Push(New(script<"EnemyMiniCursedDeck">, 0));
    }
    if (encounter.Kind() == VALUE_ARRAY) enemies.Call(v<"AddArray">, encounter);
    else enemies.Call(v<"Add">, encounter);
    self[v<"enemy_state">] += 1;
    return enemies;
}

// SetBoss(floor): Zevivu, made anew.
ZVS_METHOD(LevelDarkTutorial, SetBoss) {
    const Value enemies = New(script<"List">);
    enemies.Call(v<"Add">, New(script<"ZadedOdavid">, 0));
    return enemies;
}

// SetNeutral(floor, stage): the deck destroyer once, the soul seller from then on.
ZVS_METHOD(LevelDarkTutorial, SetNeutral) {
    using namespace dark_tutorial_level_cpp;
    const int32_t id = self[v<"neutral_state">] == 0 ? kFirstEvent : kLaterEvent;
    self[v<"neutral_state">] += 1;
    return Value(LevelControl[v<"EventFactory">][v<"AllArray">])[id];
}

}  // namespace level
