// The dungeon as the level builder makes it from the catalogue's entry: its layout with one drawn
// neutral stage a floor, its art and music, its four pools against their tables, the group put
// together by chance, the bosses and the events of each floor, and the deal from the pools.
#include <set>

#include "tests/game/level/dungeon/deal_world.h"

namespace game_test {
namespace dungeon_level_test {

using namespace zvs;

const std::vector<std::string> kOpeners = {
    "Gobbo 15 1 1 2", "Gobbo2 20 5 5 10", "Mirror 15 2 3", "Skeleton 20 2 3", "Hand 15 1.5 3 left",
    "SlimeX64 1 * 1 5 + SlimeX64 1 * 1 5",
};
const std::vector<std::string> kFloor0 = {
    "ConeGansta 30 2 3 1", "Toxic 25 1 0 2", "Flower 20 3 5 5", "TripleZombie 20 2.5 4 5", "PlagueDoctor 30 2 4 1",
    "Bulldog 30 3 3", "PrisonGuard 25 3 4", "Mirror 25 2.5 5", "PrisonDoor 15 9999 0 + Bomb 20 9999 30",
    "Gobbo 25 1 1 5 + GobboHealer 10 2 0 4", "CoffeeMachine 5 2 0 2 + Skeleton 20 3 2",
};
const std::vector<std::string> kFloor1 = {
    "Dumped 40 2 6", "Witch 30 3 6", "Necromancer 50 4 0 4", "Mirror 40 2 8", "PrisonGuard 45 2 6",
    "Skeleton 30 2 4 + Skeleton 30 2 4", "Bulldog 30 3 3 + PlagueDoctor 30 2 4 1", "Bulldog 25 3 3 + Flower 25 3 5 3",
    "Bomb 25 9999 30 + Bomb 25 9999 30", "Bomb 30 9999 30 + GobboHealer 15 2 0 6", "PrisonDoor 30 9999 0 + Bomb 30 9999 30",
    "GobboAxe 40 2 8 + GobboHealer 15 2 0 6", "Gobbo 25 1 1 5 + CoffeeMachine 15 2 0 2.5",
    "EvilWardrobe 25 1 3 + Mirror 25 2.5 5",
};
// The floor's fixed ten; the eleventh is the group put together by chance.
const std::vector<std::string> kFloor2Fixed = {
    "Dumped 80 2 9", "Witch 50 2 6", "BabyFractal 75 4 25 50", "Hand 25 1 3 right + WitchHandouts 40 9999 6 + Hand 25 1 3 left",
    "Cone 40 2 3 + ConeBuff 30 2 2 0.5 + ConeGansta 30 2 3 1", "Gobbo 40 1 3 7 + Bomb 50 9999 30 + Gobbo2 40 5 20 20",
    "PlagueDoctor 80 1 5 3 + PlagueDoctor 80 1 5 3", "Necromancer 70 3 0 10 + CoffeeMachine 25 2 0 2",
    "Mirror 40 2 5 + Mirror 40 2 5", "EvilWardrobe 50 1 3 + CoffeeMachine 25 1 0 3",
};

class DungeonLevel : public DealWorld {
protected:
    void SetUp() override {
        DealWorld::SetUp();
        if (HasFatalFailure()) return;
        Choose("Dungeon");
    }
    Value Pool(const Value& level, int32_t floor) { return Value(level[v<"enemies_array">])[floor]; }
    using DealWorld::Pool;
    // The group of the last floor that chance put together (its first member is one of two).
    static Value ChanceGroup(const Value& pool) {
        for (Value encounter : pool.Elements()) {
            if (encounter.Kind() != VALUE_ARRAY) continue;
            const std::string first = Text(Value(encounter[0])[v<"Name">]);
            if (first == "Gobbo2" || first == "GobboPickaxe") return encounter;
        }
        return Value();
    }
};

// The catalogue's entry makes a dungeon: three floors of 7, 8 and 8 stages, a boss last, one
// neutral stage at the third, fourth or fifth, drawn as the level is made (every place over the
// seeds); its own art and music, the template's weights.
TEST_F(DungeonLevel, TheLayoutHasOneDrawnNeutralStageAFloor) {
    std::set<int32_t> seen[3];
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        NewBuild();
        Random_SetSeed(seed);
        const Value layout = New(script<"LevelDungeon">)[v<"StageTypes">];
        ASSERT_EQ(layout.Length(), 3);
        for (int32_t floor = 0; floor < 3; ++floor) {
            const Value row = layout[floor];
            ASSERT_EQ(row.Length(), floor == 0 ? 7 : 8);
            int32_t neutral = -1, neutrals = 0;
            for (int32_t s = 0; s < row.Length(); ++s) {
                const int32_t type = Value(row[s]).AsInt32();
                const int32_t expected = s == row.Length() - 1 ? 2 : (type == 1 ? 1 : 0);
                EXPECT_EQ(type, expected) << "floor " << floor << " stage " << s;
                if (type == 1) neutral = s, ++neutrals;
            }
            EXPECT_EQ(neutrals, 1);
            EXPECT_GE(neutral, 2);
            EXPECT_LE(neutral, 4);
            seen[floor].insert(neutral);
        }
    }
    for (int32_t floor = 0; floor < 3; ++floor) { EXPECT_EQ(seen[floor].size(), 3u) << "floor " << floor; }
    Build(3);
    const Value level = Level();
    EXPECT_TRUE(level.IsInstanceof(script<"LevelDungeon">));
    EXPECT_TRUE(level.IsInstanceof(script<"LevelTemplate">));
    EXPECT_EQ(Text(level.String()), "Dungeon");
    EXPECT_EQ(Shown(level[v<"Music">]), "[58,195,[16,74],[34,121],[158,44]]");
    EXPECT_EQ(Numbers(level[v<"GearChances">]), "50 20 0 -5 -3 0");
}

// The room art by DrawFloor: a column per floor, the last one kept past the third.
TEST_F(DungeonLevel, EachFloorHasItsRoomArt) {
    struct Row {
        int32_t drawFloor;
        const char* art;  // wall, floor, bottom, back door, door, light
    };
    const Row rows[] = {{0, "327 514 989 999 545 548"}, {1, "1130 1052 759 662 136 691"}, {2, "883 717 209 797 920 167"},
                        {3, "883 717 209 797 920 167"}};
    Build(3);
    const Value level = Level();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.drawFloor);
        level[v<"DrawFloor">] = row.drawFloor;
        level.Call(v<"SetDrawStat">);
        const std::string art = Text(level[v<"cur_spr_wall">]) + " " + Text(level[v<"cur_spr_floor">]) + " " +
                                Text(level[v<"cur_spr_bottom">]) + " " + Text(level[v<"cur_spr_back_door">]) + " " +
                                Text(level[v<"cur_spr_door">]) + " " + Text(level[v<"cur_spr_light">]);
        EXPECT_EQ(art, row.art);
    }
}

// Create fills the four pools with their tables' encounters, each once, groups whole and in
// their order; the pools are shuffled (two seeds order a pool differently).
TEST_F(DungeonLevel, CreateFillsEachPoolWithItsTable) {
    {
        // Nothing of this level is held across the builds below, which free it.
        const Value level = Filled(script<"LevelDungeon">, 11);
        EXPECT_EQ(Pool(level[v<"newbie_array">]), Sorted(kOpeners));
        ASSERT_EQ(Value(level[v<"enemies_array">]).Length(), 3);
        EXPECT_EQ(Pool(Pool(level, 0)), Sorted(kFloor0));
        EXPECT_EQ(Pool(Pool(level, 1)), Sorted(kFloor1));
        const Value last = Pool(level, 2);
        ASSERT_EQ(last.Length(), 11);
        const Value chance = ChanceGroup(last);
        ASSERT_EQ(chance.Length(), 3);
        std::vector<std::string> fixed;
        for (Value encounter : last.Elements())
            if (!(encounter == chance)) fixed.push_back(Encounter(encounter));
        EXPECT_EQ(Sorted(fixed), Sorted(kFloor2Fixed));
        // The two slimes of the opener pair are two objects.
        for (Value encounter : Value(level[v<"newbie_array">]).Elements())
            if (encounter.Kind() == VALUE_ARRAY) { EXPECT_FALSE(Value(encounter[0]) == Value(encounter[1])); }
    }

    auto order = [&](uint32_t seed) {
        const Value again = Filled(script<"LevelDungeon">, seed);
        std::string out;
        for (Value encounter : Value(Pool(again, 1)).Elements()) out += Encounter(encounter) + "; ";
        return out;
    };
    EXPECT_NE(order(11), order(12));
}

// The group of chance: each member one of its two enemies with its drawn numbers whole and in
// range; over the seeds each member is either of its two.
TEST_F(DungeonLevel, TheChanceGroupKeepsOneOfEachPair) {
    std::set<std::string> kept[3];
    for (uint32_t seed = 1; seed <= 16; ++seed) {
        SCOPED_TRACE(seed);
        const Value group = ChanceGroup(Pool(Filled(script<"LevelDungeon">, seed), 2));
        ASSERT_EQ(group.Length(), 3);
        for (int32_t m = 0; m < 3; ++m) {
            const Value enemy = group[m];
            const std::string name = Text(enemy[v<"Name">]);
            kept[m].insert(name);
            const double hp = std::stod(Stat(enemy, "Hp")), attack = std::stod(Stat(enemy, "Attack"));
            const double attackTime = std::stod(Stat(enemy, "AttackTime"));
            const double skill = SkillMember(name) ? std::stod(Member(enemy, SkillMember(name))) : 0;
            for (double drawn : {hp, attack, attackTime, skill}) { EXPECT_EQ(drawn, double(int64_t(drawn))) << name; }
            struct Range {
                const char* name;
                double hpLow, hpHigh, attackLow, attackHigh, timeLow, timeHigh, skillLow, skillHigh;
            };
            const Range ranges[] = {
                {"Gobbo2", 40, 60, 20, 30, 5, 5, 20, 30},      {"GobboPickaxe", 40, 60, 8, 12, 2, 2, 2, 2},
                {"Gobbo", 40, 60, 3, 5, 1, 1, 7, 10},          {"GobboAxe", 40, 60, 8, 12, 2, 2, 0, 0},
                {"GobboHealer", 20, 30, 0, 0, 1, 2, 6, 12},    {"CoffeeMachine", 20, 30, 0, 0, 1, 2, 2, 3},
            };
            const char* const allowed[3][2] = {{"Gobbo2", "GobboPickaxe"}, {"Gobbo", "GobboAxe"}, {"GobboHealer", "CoffeeMachine"}};
            EXPECT_TRUE(name == allowed[m][0] || name == allowed[m][1]) << "member " << m << " " << name;
            for (const Range& r : ranges) {
                if (name != r.name) continue;
                EXPECT_TRUE(hp >= r.hpLow && hp <= r.hpHigh) << name << " hp " << hp;
                EXPECT_TRUE(attack >= r.attackLow && attack <= r.attackHigh) << name << " attack " << attack;
                EXPECT_TRUE(attackTime >= r.timeLow && attackTime <= r.timeHigh) << name << " attack time " << attackTime;
                EXPECT_TRUE(skill >= r.skillLow && skill <= r.skillHigh) << name << " " << skill;
            }
        }
    }
    for (const std::set<std::string>& names : kept) EXPECT_EQ(names.size(), 2u);
}

// The two necromancers each call up skeletons of a struct of their own.
TEST_F(DungeonLevel, EachNecromancerKeepsItsOwnSkeleton) {
    const Value level = Filled(script<"LevelDungeon">, 5);
    std::vector<Value> necromancers;
    for (int32_t floor = 1; floor <= 2; ++floor)
        for (Value encounter : Value(Pool(level, floor)).Elements()) {
            const Value first = encounter.Kind() == VALUE_ARRAY ? Value(encounter[0]) : encounter;
            if (Text(first[v<"Name">]) == "Necromancer") necromancers.push_back(first);
        }
    ASSERT_EQ(necromancers.size(), 2u);
    const Value one = necromancers[0][v<"SkeletonStat">], other = necromancers[1][v<"SkeletonStat">];
    for (const Value& skeleton : {one, other})
        EXPECT_EQ(Text(skeleton[v<"hp">]) + " " + Text(skeleton[v<"at_time">]) + " " + Text(skeleton[v<"attack">]), "10 2 3");
    one[v<"hp">] = 99;
    EXPECT_EQ(Text(other[v<"hp">]), "10");
}

// SetEnemies takes the last encounter of its pool for good: the openers only at floor 0 stage 0,
// the floor's pool for any other stage or none; a pool run dry, or a floor with none, gives an
// empty fight.
TEST_F(DungeonLevel, SetEnemiesTakesFromTheEndOfItsPool) {
    struct Row {
        Value floor, stage;
        int32_t pool;  // -1 the openers, else the floor's
    };
    const Row rows[] = {{0, 0, -1}, {0, 1, 0}, {1, 0, 1}, {2, 5, 2}, {1, Value(), 1}, {0, Value(), 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(Text(row.floor) + " " + Text(row.stage));
        const Value level = Filled(script<"LevelDungeon">, 21);
        const Value pool = row.pool < 0 ? Value(level[v<"newbie_array">]) : Pool(level, row.pool);
        const int32_t before = pool.Length();
        const std::string last = Encounter(pool[before - 1]), secondLast = Encounter(pool[before - 2]);
        EXPECT_EQ(Fighters(level.Call(v<"SetEnemies">, row.floor, row.stage)), last);
        EXPECT_EQ(Fighters(level.Call(v<"SetEnemies">, row.floor, row.stage)), secondLast);
        const Value after = row.pool < 0 ? Value(level[v<"newbie_array">]) : Pool(level, row.pool);
        EXPECT_EQ(after.Length(), before - 2);
    }
    const Value level = Filled(script<"LevelDungeon">, 21);
    level[v<"newbie_array">] = top->Call(fn<"array_create">, 0);
    EXPECT_EQ(level.Call(v<"SetEnemies">, 0, 0).Call(v<"Length">).AsInt32(), 0);
    EXPECT_EQ(level.Call(v<"SetEnemies">, 3, 0).Call(v<"Length">).AsInt32(), 0);
}

// SetBoss makes the floor's boss anew on every call; a fourth floor has none.
TEST_F(DungeonLevel, SetBossMakesTheFloorsBoss) {
    struct Row {
        int32_t floor;
        const char* boss;
    };
    const Row rows[] = {{0, "Corpse 120 6 1"}, {1, "SlimeX64 1 * 1 0"}, {2, "BigFractal 10000 15 100"}, {3, ""}};
    const Value level = Filled(script<"LevelDungeon">, 2);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.floor);
        const Value first = level.Call(v<"SetBoss">, row.floor), second = level.Call(v<"SetBoss">, row.floor);
        EXPECT_EQ(Fighters(first), row.boss);
        if (first.Call(v<"Length">).AsInt32() == 1) { EXPECT_FALSE(first.Call(v<"Find">, 0) == second.Call(v<"Find">, 0)); }
    }
}

// SetNeutral draws the first page of one of the floor's events, whatever the stage; over many
// draws every event of the list comes up and no other.
TEST_F(DungeonLevel, SetNeutralDrawsFromTheFloorsEvents) {
    struct Row {
        int32_t floor;
        Value stage;
        std::set<int32_t> ids;
    };
    const Row rows[] = {{0, Value(), {3, 5, 2, 6, 47, 49, 43, 41}},
                        {0, 4, {3, 5, 2, 6, 47, 49, 43, 41}},
                        {1, 2, {42, 48, 43, 46, 49}},
                        {2, Value(), {42, 48, 46, 45, 44, 49}}};
    const Value level = Filled(script<"LevelDungeon">, 4);
    const Value pages = Builder()[v<"EventFactory">][v<"AllArray">];
    for (const Row& row : rows) {
        SCOPED_TRACE(row.floor);
        std::set<int32_t> drawn;
        for (int32_t i = 0; i < 200; ++i) {
            const Value page = level.Call(v<"SetNeutral">, row.floor, row.stage);
            const int32_t id = Value(page[v<"Id">]).AsInt32();
            EXPECT_TRUE(page == Value(pages[id]));
            drawn.insert(id);
        }
        EXPECT_EQ(drawn, row.ids);
    }
}

// The builder's walk: the first fight is an opener, every other fight and the boss come from
// their floor; the pools keep what the walk left (5 of 6, 7 of 11, 8 of 14, 5 of 11).
TEST_F(DungeonLevel, TheWalkDealsEveryStageFromItsPool) {
    const char* const bosses[] = {"Corpse", "SlimeX64", "BigFractal"};
    const std::set<int32_t> events[] = {{3, 5, 2, 6, 47, 49, 43, 41}, {42, 48, 43, 46, 49}, {42, 48, 46, 45, 44, 49}};
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        Build(seed);
        const Value level = Level();
        const std::vector<std::string> openers = Sorted(kOpeners);
        EXPECT_TRUE(std::binary_search(openers.begin(), openers.end(), Fighters(Stage(level, 0, 0)[v<"Enemies">])));
        for (int32_t floor = 0; floor < 3; ++floor) {
            const Value row = Value(level[v<"StageTypes">])[floor];
            for (int32_t s = 0; s < row.Length(); ++s) {
                const Value stage = Stage(level, floor, s);
                const int32_t type = Value(stage[v<"Type">]).AsInt32();
                if (type == 1) { EXPECT_EQ(events[floor].count(Value(stage[v<"Neutral">][v<"Id">]).AsInt32()), 1u); }
                else EXPECT_GT(stage[v<"Enemies">].Call(v<"Length">).AsInt32(), 0) << floor << " " << s;
                if (type == 2) { EXPECT_EQ(Names(stage[v<"Enemies">]), bosses[floor]); }
            }
        }
        EXPECT_EQ(Value(level[v<"newbie_array">]).Length(), 5);
        EXPECT_EQ(Pool(level, 0).Length(), 7);
        EXPECT_EQ(Pool(level, 1).Length(), 8);
        EXPECT_EQ(Pool(level, 2).Length(), 5);
    }
}

}  // namespace dungeon_level_test
}  // namespace game_test
