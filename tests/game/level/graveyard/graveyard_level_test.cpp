// The graveyard as the level builder makes it from the meta catalogue's entry: three floors of
// five stages with the neutral event at stage 1 or 2, three enemies of each floor's shuffled pool,
// the floor's own events, and the gargoyle, the dead wolf and the zombie as bosses.
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tests/game/level/dark_tutorial/stock_level_world.h"

namespace game_test {
namespace graveyard_level_test {

using namespace zvs;

// Builds the graveyard from fixed seeds and compares what it holds with literal tables of enemies,
// events and bosses. The fixture picks the catalogue entry once, and a test then calls Build with
// a seed before it reads the level through Level, Stage or Met. The three tables are the full
// pools before dealing, one string per enemy, so they serve both to recognise a dealt enemy and to
// work out how many should be left.
const char* const kFirstFloor[] = {"EnemyBomb 25 9999 30",
                                   "EnemyConeGansta 20 2 2 TimeBash 1",
                                   "EnemyGobbo 25 1 1 AttackMaxRange 5",
                                   "EnemyBigMonkey 35 3 6",
                                   "EnemyFlower 20 3 5 AttackUp 3",
                                   "EnemyBat 12 1 1",
                                   "EnemySkeleton 20 2 2"};
// Enemy kinds recur between floors with other numbers, such as EnemyBat 12 1 1 on the first floor
// and 25 0.75 1 here, so a match needs the numbers as well as the name.
const char* const kSecondFloor[] = {"EnemyBat 25 0.75 1",
                                    "EnemyTombstone 15 2 4",
                                    "EnemyCoffin 40 2 3",
                                    "EnemyGraveyardKeeper 40 3 5",
                                    "EnemyTripleZombie 30 2 5 HpReborn 10",
                                    "EnemyPlagueDoctor 40 1.5 4 EffectPower 2"};
const char* const kThirdFloor[] = {"EnemyTombstone 25 2 5", "EnemyCoffin 50 2.5 4", "EnemyGraveyardKeeper 60 3 8",
                                   "EnemyTripleZombie 40 2 8 HpReborn 20", "EnemyPlagueDoctor 60 1 4 EffectPower 3"};

class GraveyardLevel : public StockLevelWorld {
protected:
    void SetUp() override {
        StockLevelWorld::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so this check keeps
        // Choose from running on a world that was not set up.
        if (HasFatalFailure()) return;
        Choose("Graveyard");
    }
    // Dealing removes enemies from the pool's own array, so its length is what the fights have not
    // yet taken.
    int32_t PoolLeft(int32_t floor) { return Value(Value(Level()[v<"enemies_array">])[floor]).Length(); }
    // Gives the first stage of type 1, or -1 if the floor has none. It reads Level() on each call
    // and so follows the latest Build.
    int32_t NeutralAt(int32_t floor) {
        const Value row = Value(Level()[v<"StageTypes">])[floor];
        for (int32_t s = 0; s < row.Length(); ++s)
            if (Value(row[s]) == 1) return s;
        return -1;
    }
};

// The stage layout is not among the rows because it varies with the seed; the members listed are
// the same for any draw.
TEST_F(GraveyardLevel, TheCataloguesEntryMakesTheGraveyard) {
    Build(7);
    const Value level = Level();
    EXPECT_TRUE(level.IsInstanceof(script<"LevelGraveyard">));
    EXPECT_EQ(Text(level.String()), Text(entry.Get()[v<"Name">]));
    EXPECT_EQ(Text(level.String()), "Graveyard");
    const struct {
        const VarName& member;
        const char* shown;
    } rows[] = {{v<"spr_wall">, "[297,625,346]"},
                {v<"spr_floor">, "[614,1116,146]"},
                {v<"spr_bottom">, "[670,670,670]"},
                {v<"spr_back_door">, "[670,670,670]"},
                {v<"spr_door">, "[408,996,1170]"},
                {v<"spr_light">, "[771,771,771]"},
                {v<"Music">, "[137,224,[249,135],[168,132],[157,93]]"},
                {v<"CardChances">, "[50,20,0,-5,-3,0]"},
                {v<"GearChances">, "[50,20,0,-5,-3,0]"}};
    for (const auto& row : rows) EXPECT_EQ(Shown(level[row.member]), row.shown) << row.member.link.name;
    EXPECT_FALSE(Value(level[v<"ChangeHero">]).AsBool());
    EXPECT_FALSE(Value(level[v<"ChangePath">]).AsBool());
    EXPECT_EQ(Value(level[v<"ArrayEvents">]).Length(), 3);
}

// Each seed: every floor [0, 0|1, 1|0, 0, 2] with one neutral stage; its three fights three
// different enemies of its own pool; its event from its own list; its boss. Across the seeds
// both neutral places, every pool entry and every listed event turn up.
TEST_F(GraveyardLevel, EachFloorDrawsItsPoolItsEventAndItsBoss) {
    // left is the pool size less the three fights: 7 - 3 = 4, 6 - 3 = 3 and 5 - 3 = 2.
    struct Floor {
        const char* const* pool;
        size_t size;
        std::set<int32_t> events;
        const char* boss;
        int32_t left;
    };
    const Floor floors[] = {{kFirstFloor, std::size(kFirstFloor), {3, 8, 5, 12, 11}, "EnemyGargoyleBoss 80 3 10", 4},
                            {kSecondFloor, std::size(kSecondFloor), {9, 10, 11}, "EnemyDeadWolf 120 3 5", 3},
                            {kThirdFloor, std::size(kThirdFloor), {10, 9, 5}, "EnemyZombie 200 3 10", 2}};
    // Kept outside the seed loop, since one build shows just one place and one event per floor.
    std::set<int32_t> places[3], events[3];
    std::set<std::string> seen[3];
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        Build(seed);
        for (int32_t f = 0; f < 3; ++f) {
            SCOPED_TRACE(f);
            const Floor& floor = floors[f];
            const int32_t neutral = NeutralAt(f);
            places[f].insert(neutral);
            EXPECT_EQ(Shown(Value(Level()[v<"StageTypes">])[f]), neutral == 1 ? "[0,1,0,0,2]" : "[0,0,1,0,2]");
            // A set folds equal sketches together. The entries within a floor's table all differ,
            // so a size of 3 means three different pool entries were met.
            std::set<std::string> met;
            // The neutral stage is 1 or 2 and the other of the two is a fight: 3 - 1 = 2, 3 - 2 =
            // 1. Stages 0 and 3 are fights in both layouts.
            for (int32_t s : {0, 3 - neutral, 3}) {
                const std::string sketch = Met(f, s);
                bool listed = false;
                for (size_t i = 0; i < floor.size; ++i) listed = listed || Matches(floor.pool[i], sketch);
                EXPECT_TRUE(listed) << sketch;
                met.insert(sketch);
            }
            EXPECT_EQ(met.size(), 3u);
            seen[f].insert(met.begin(), met.end());
            EXPECT_EQ(PoolLeft(f), floor.left);
            const int32_t id = EventId(Stage(f, neutral)[v<"Neutral">]);
            EXPECT_TRUE(floor.events.count(id)) << id;
            events[f].insert(id);
            EXPECT_EQ(Met(f, 4), floor.boss);
        }
    }
    for (int32_t f = 0; f < 3; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(places[f], (std::set<int32_t>{1, 2}));
        // Each sketch was already checked against the table, so an equal count means the whole
        // pool turned up.
        EXPECT_EQ(seen[f].size(), floors[f].size);
        EXPECT_EQ(events[f], floors[f].events);
    }
}

// The two coffins differ, their vampires do not.
TEST_F(GraveyardLevel, BothCoffinsKeepTheSameVampire) {
    Build(5);
    std::vector<Value> coffins;
    // The second and third floors each have one coffin in their pool. Depending on the seed it was
    // dealt to a fight or is still waiting, so both places are searched. Going floor by floor puts
    // the second floor's coffin first, which the indexed checks below rely on.
    for (int32_t f = 1; f < 3; ++f) {
        for (int32_t s = 0; s < 5; ++s) {
            const Value stage = Stage(f, s);
            // The type is tested first, so the enemies are looked up only on ordinary fight
            // stages.
            if (Value(stage[v<"Type">]) == 0 && Value(stage[v<"Enemies">].Call(v<"Find">, 0)).IsInstanceof(script<"EnemyCoffin">))
                coffins.push_back(stage[v<"Enemies">].Call(v<"Find">, 0));
        }
        for (Value enemy : Value(Value(Level()[v<"enemies_array">])[f]).Elements())
            if (enemy.IsInstanceof(script<"EnemyCoffin">)) coffins.push_back(enemy);
    }
    // Fatal, because the lines below index both coffins.
    ASSERT_EQ(coffins.size(), 2u);
    EXPECT_EQ(Sketch(coffins[0]), "EnemyCoffin 40 2 3");
    EXPECT_EQ(Sketch(coffins[1]), "EnemyCoffin 50 2.5 4");
    for (const Value& coffin : coffins) {
        const Value vampire = coffin[v<"VampireStat">];
        EXPECT_EQ(Text(vampire[v<"hp">]) + " " + Text(vampire[v<"at_time">]) + " " + Text(vampire[v<"attack">]), "40 3 4");
    }
    // The numbers are equal but the structs are separate, so changing one coffin's vampire leaves
    // the other's alone.
    EXPECT_FALSE(Value(coffins[0][v<"VampireStat">]) == Value(coffins[1][v<"VampireStat">]));
}

// Called again during the run: the floor's next pool enemy, an empty fight once it is dry, a new
// boss each time, none for a fourth floor.
TEST_F(GraveyardLevel, LaterCallsTakeFromThePoolsAndMakeNewBosses) {
    Build(3);
    const Value level = Level();
    // The build leaves 5 - 3 = 2 enemies in this pool and dealing takes from the end, so index 1
    // is next. It must be read before the call that removes it.
    const Value next = Value(Value(level[v<"enemies_array">])[2])[1];
    EXPECT_TRUE(level.Call(v<"SetEnemies">, 2).Call(v<"Find">, 0) == next);
    // Takes the last enemy; giving stage 0 still draws from the floor's pool, as this level has no
    // separate openers.
    level.Call(v<"SetEnemies">, 2, 0);
    EXPECT_EQ(PoolLeft(2), 0);
    EXPECT_EQ(level.Call(v<"SetEnemies">, 2, 3).Call(v<"Length">).AsInt32(), 0);
    const Value zombie = level.Call(v<"SetBoss">, 2);
    EXPECT_EQ(Sketches(zombie), "EnemyZombie 200 3 10");
    // Compares the boss object with the one already placed at stage 4, since equal numbers alone
    // would not show that it is new.
    EXPECT_FALSE(zombie.Call(v<"Find">, 0) == Stage(2, 4)[v<"Enemies">].Call(v<"Find">, 0));
    EXPECT_EQ(level.Call(v<"SetBoss">, 3).Call(v<"Length">).AsInt32(), 0);
}

}  // namespace graveyard_level_test
}  // namespace game_test
