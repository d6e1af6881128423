// LevelTest: a small level for trying a run's whole course. The first floor is four satyr pokers
// and a tutorial chest; then the run offers both the hero change and the path choice, whose path
// puts one of two giant hands at the end of the second floor (test_level_path.cpp); the second
// floor is another chest and a neutral event before the hand. No catalogue names it.
#include "game/level/encounter_pools.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace level {

using namespace zvs;
using namespace objects;

ZVS_DECLARE_METHOD(LevelTest, TakePath);

namespace test_level_cpp {
constexpr int32_t kPokers = 4;
constexpr int32_t kHappyWithCards = 116;
constexpr int32_t kMemories = 72;
}  // namespace test_level_cpp

// function LevelTest() : LevelTemplate() constructor
ZVS_CONSTRUCTOR(LevelTest) {
    using encounter_pools::Array;
    Inherit(script<"LevelTemplate">);
    self[v<"ChangeHero">] = true;
    self[v<"ChangePath">] = true;
    self[v<"StageTypes">] = Array(*this, {Array(*this, {0, 2}), Array(*this, {0, 1, 2})});
    self[v<"spr_wall">] = Array(*this, {1001, 1001});
    self[v<"spr_floor">] = Array(*this, {236, 236});
    self[v<"spr_bottom">] = Array(*this, {919, 955});
    self[v<"spr_back_door">] = Array(*this, {955, 955});
    self[v<"spr_door">] = Array(*this, {216, 930});
    self[v<"spr_light">] = Array(*this, {771, 771});
    // Calm, transition, then the same fight and boss tracks on both floors.
    self[v<"Music">] = Array(*this, {20, 114, Array(*this, {113, 5}), Array(*this, {113, 5})});
    // The path screen names the two paths onto the second floor from these keys.
    self[v<"pathText">] = Array(*this, {Array(*this, {text<"TestPathGun">, text<"TestPathEyes">})});
    self[v<"newbie_array">] = Array(*this, {});
    self[v<"enemies_array">] = Array(*this, {Array(*this, {}), Array(*this, {})});
    self[v<"events_array">] = Array(*this, {});
}

ZVS_METHOD(LevelTest, toString) { return Value(text<"Test">); }

// Create(): the opening pool (four satyr pokers together), a fight added to the first floor (a
// bulldog beside an allied totem), the second floor's chest; each pool shuffled; one event a floor.
ZVS_METHOD(LevelTest, Create) {
    using namespace encounter_pools;
    Value pokers = Array(*this, {});
    for (int32_t i = 0; i < test_level_cpp::kPokers; ++i)
        pokers.Push(New(script<"EnemySatyrPoker">, Struct({{v<"hp">, 50}, {v<"at_time">, 5}, {v<"attack">, 1}})));
    self[v<"newbie_array">] = Array(*this, {pokers});
    SetPool(*this, 0, Array(*this, {Array(*this, {New(script<"EnemyBulldog">, Struct({{v<"hp">, 10}, {v<"at_time">, 10}, {v<"attack">, 10}})),
                                                  New(script<"EnemyAttackTotemGood">, Struct({{v<"hp">, 25}}))})}));
    SetPool(*this, 1, Array(*this, {New(script<"EnemyTutorialChest">, 1)}));
    ShufflePools(*this);
    self[v<"events_array">] = Array(*this, {Ids(*this, {test_level_cpp::kHappyWithCards}), Ids(*this, {test_level_cpp::kMemories})});
}

// SetEnemies(floor, stage): the opening pool for the first fight, the floor's pool otherwise; a
// pool already taken gives a fight without enemies.
ZVS_METHOD(LevelTest, SetEnemies) { return encounter_pools::DealEncounter(*this, Arg(0), Arg(1)); }

// SetBoss(floor): a new chest on the first floor; the second floor's boss comes with its path.
ZVS_METHOD(LevelTest, SetBoss) {
    const Value bosses = New(script<"List">);
    const Value floor = Arg(0);
    if (floor == 0) bosses.Call(v<"Add">, New(script<"EnemyTutorialChest">, 1));
    return bosses;
}

ZVS_METHOD(LevelTest, SetNeutral) { return encounter_pools::DealEvent(*this, Arg(0)); }

ZVS_METHOD(LevelTest, ChangePathFunc) { Call(m::LevelTest::TakePath, Arg(0)); }

}  // namespace level
