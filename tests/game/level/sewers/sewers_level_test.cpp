// The sewers as the level builder makes them from the meta catalogue's entry: two floors of seven
// stages with two or three neutral events among the first five, fights from each floor's shuffled
// pool and a last-phase slime once it is dry, the rat teacher's lesson at most once, the hero's
// radiation buff, and the room drawn with slower walls and a row of pipes.
#include <cstdio>
#include <iterator>
#include <set>
#include <string>

#include "tests/game/level/dark_tutorial/stock_level_world.h"

namespace game_test {
namespace sewers_level_test {

using namespace zvs;

// The backdrop's tiling, which the test world's sprites cannot serve, counted.
int g_tiled = 0;
void Tiled(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) {
    ++g_tiled;
    result.InitUndefined();
}

const char* const kFirstFloor[] = {"EnemyToxic 25 1.5 0 Poison 1",
                                   "EnemyMicroRat 25 2 0 Radiation 1",
                                   "EnemyGobbo 20 1.5 1 AttackMaxRange 5",
                                   "EnemyBum 25 2.5 2 StealGold [1,5)",
                                   "EnemyTrash 20 1.5 4 GoldGet [1,3)",
                                   "EnemyTrashSlime 30 2.5 2",
                                   "EnemyPlagueDoctor 25 2 2 EffectPower 1"};
const char* const kSecondFloor[] = {"EnemyToxic 40 1 0 Poison 2",
                                    "EnemyPlagueDoctor 60 1.5 2 EffectPower 2",
                                    "EnemyRat 40 3.5 1",
                                    "EnemySplinter 45 5 20",
                                    "EnemyMushroomAxe 60 3 1 AttackUp 1",
                                    "EnemyMushroomGun 50 3 1",
                                    "EnemyMushroomHammer 55 2.5 2 Poison 1"};

class SewersLevel : public StockLevelWorld {
protected:
    void SetUp() override {
        StockLevelWorld::SetUp();
        if (HasFatalFailure()) return;
        Choose("Sewers");
        hero = MakeHero();
    }
    int32_t PoolLeft(int32_t floor) { return Value(Value(Level()[v<"enemies_array">])[floor]).Length(); }
    std::string Row(int32_t floor) { return Shown(Value(Level()[v<"StageTypes">])[floor]); }
    Value Radiation() { return Value(hero.Get()[v<"Buffs">]).Call(v<"FindByName">, Value("Radiation")); }

    Rooted hero;
};

TEST_F(SewersLevel, TheCataloguesEntryMakesTheSewers) {
    Build(7);
    const Value level = Level();
    EXPECT_TRUE(level.IsInstanceof(script<"LevelSewers">));
    EXPECT_EQ(Text(level.String()), Text(entry.Get()[v<"Name">]));
    EXPECT_EQ(Text(level.String()), "Sewers");
    const struct {
        const VarName& member;
        const char* shown;
    } rows[] = {{v<"spr_wall">, "[1048,123]"},
                {v<"spr_floor">, "[859,1212]"},
                {v<"spr_bottom">, "[264,607]"},
                {v<"spr_back_door">, "[264,607]"},
                {v<"spr_door">, "[1063,1119]"},
                {v<"spr_light">, "[771,771]"},
                {v<"Music">, "[0,160,[226,25],[41,217]]"},
                {v<"CardChances">, "[50,20,0,-5,-3,0]"},
                {v<"GearChances">, "[50,20,0,-5,-3,0]"}};
    for (const auto& row : rows) EXPECT_EQ(Shown(level[row.member]), row.shown) << row.member.link.name;
    EXPECT_FALSE(Value(level[v<"ChangeHero">]).AsBool());
    EXPECT_FALSE(Value(level[v<"ChangePath">]).AsBool());
    EXPECT_EQ(Value(level[v<"ArrayEvents">]).Length(), 2);
}

// Each seed: every floor of seven stages, one neutral among the first two and one or two among
// stages 2 to 4, a fight at 5 and the boss at 6; its fights different enemies of its own pool,
// its events from its own list; across the seeds every possible layout (two neutral stages when
// the last two meet at stage 3) and every pool entry appear.
TEST_F(SewersLevel, EachFloorPlacesItsEventsAndDrawsItsPool) {
    const char* const layouts[] = {"[1,0,1,1,0,0,2]", "[1,0,1,0,1,0,2]", "[1,0,0,1,0,0,2]", "[1,0,0,1,1,0,2]",
                                   "[0,1,1,1,0,0,2]", "[0,1,1,0,1,0,2]", "[0,1,0,1,0,0,2]", "[0,1,0,1,1,0,2]"};
    const struct {
        const char* const* pool;
        size_t size;
        std::set<int32_t> events;
        const char* boss;
    } floors[] = {{kFirstFloor, std::size(kFirstFloor), {14, 22, 15, 16, 20, 21}, "EnemyNukeBomb 75 1"},
                  {kSecondFloor, std::size(kSecondFloor), {15, 20, 21, 17, 18, 19, 23}, "EnemyTrashGolem 200 4"}};
    std::set<std::string> rows;
    std::set<size_t> seen[2];
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        Build(seed);
        for (int32_t f = 0; f < 2; ++f) {
            SCOPED_TRACE(f);
            const std::string row = Row(f);
            EXPECT_GE(Which(layouts, row), 0) << row;
            rows.insert(row);
            std::set<size_t> met;
            int32_t fights = 0;
            for (int32_t s = 0; s < 6; ++s) {
                const Value stage = Stage(f, s);
                if (Value(stage[v<"Type">]) == 1) {
                    const int32_t id = EventId(stage[v<"Neutral">]);
                    EXPECT_TRUE(floors[f].events.count(id)) << id;
                    continue;
                }
                ++fights;
                const std::string sketch = Met(f, s);
                size_t row = floors[f].size;
                for (size_t i = 0; i < floors[f].size; ++i)
                    if (Matches(floors[f].pool[i], sketch)) row = i;
                EXPECT_LT(row, floors[f].size) << sketch;
                met.insert(row);
            }
            EXPECT_EQ(int32_t(met.size()), fights);
            EXPECT_EQ(PoolLeft(f), 7 - fights);
            seen[f].insert(met.begin(), met.end());
            EXPECT_EQ(Met(f, 6).rfind(floors[f].boss, 0), 0u) << Met(f, 6);
        }
    }
    EXPECT_EQ(rows.size(), std::size(layouts));
    EXPECT_EQ(seen[0].size(), 7u);
    EXPECT_EQ(seen[1].size(), 7u);
}

// The rat teacher's lesson comes at most once: drawing it strikes it from the second floor's
// list, which keeps its other six events to repeat.
TEST_F(SewersLevel, TheRatTeachersLessonComesOnce) {
    Build(4);
    const Value level = Level();
    int32_t lessons = 0;
    std::set<int32_t> drawn;
    for (int32_t call = 0; call < 200; ++call) {
        const int32_t id = EventId(level.Call(v<"SetNeutral">, 1, call % 7));
        drawn.insert(id);
        lessons += id == 23;
        EXPECT_LE(lessons, 1);
    }
    for (int32_t f = 0; f < 2; ++f)
        for (int32_t s = 0; s < 6; ++s)
            if (Value(Stage(f, s)[v<"Type">]) == 1) lessons += EventId(Stage(f, s)[v<"Neutral">]) == 23;
    EXPECT_EQ(lessons, 1);
    EXPECT_EQ(Shown(level[v<"events_array">]), "[15,20,21,17,18,19]");
    EXPECT_EQ(drawn.size() - drawn.count(23), 6u);
    for (int32_t call = 0; call < 30; ++call) EXPECT_EQ(EventId(level.Call(v<"SetNeutral">, 0)) == 23, false);
}

// Called again during the run: the floor's next enemy, then a last-phase slime once the pool is
// dry; a new boss each time, none for a third floor.
TEST_F(SewersLevel, ADryPoolGivesTheLastSlime) {
    Build(3);
    const Value level = Level();
    const int32_t left = PoolLeft(0);
    const Value next = Value(Value(level[v<"enemies_array">])[0])[left - 1];
    EXPECT_TRUE(level.Call(v<"SetEnemies">, 0).Call(v<"Find">, 0) == next);
    for (int32_t i = 1; i < left; ++i) level.Call(v<"SetEnemies">, 0);
    EXPECT_EQ(PoolLeft(0), 0);
    const Value slime = level.Call(v<"SetEnemies">, 0, 2);
    ASSERT_EQ(slime.Call(v<"Length">).AsInt32(), 1);
    EXPECT_TRUE(Value(slime.Call(v<"Find">, 0)).IsInstanceof(script<"EnemySlimeX64">));
    EXPECT_EQ(Text(Value(slime.Call(v<"Find">, 0))[v<"Phase">]), "5");
    const Value golem = level.Call(v<"SetBoss">, 1);
    EXPECT_TRUE(Value(golem.Call(v<"Find">, 0)).IsInstanceof(script<"EnemyTrashGolem">));
    EXPECT_FALSE(golem.Call(v<"Find">, 0) == Stage(1, 6)[v<"Enemies">].Call(v<"Find">, 0));
    EXPECT_EQ(level.Call(v<"SetBoss">, 2).Call(v<"Length">).AsInt32(), 0);
}

// Building the level gives the hero a radiation buff of stack 0; a hero already irradiated keeps
// its stack.
TEST_F(SewersLevel, TheHeroEntersIrradiated) {
    EXPECT_EQ(Radiation(), Value(noone));
    Build(2);
    ASSERT_NE(Radiation(), Value(noone));
    EXPECT_EQ(Value(Radiation()[v<"Stack">]).AsReal(), 0);
    Value(hero.Get()[v<"Spell">][v<"Radiation">]).Call(v<"Play">, hero.Get(), 3);
    const double stack = Value(Radiation()[v<"Stack">]).AsReal();
    Build(2);
    EXPECT_EQ(Value(Radiation()[v<"Stack">]).AsReal(), stack);
}

// The room: on the second floor the pipes are sprite 469 standing on the floor strip, and the
// walls are shifted from the floor by a tenth of the background's x.
TEST_F(SewersLevel, TheWallsDriftAndThePipesStandOnTheFloor) {
    Function_Replace("draw_sprite_tiled_ext", Tiled);
    Build(1);
    const Value level = Level();
    level[v<"DrawFloor">] = 1;
    Value(Obj{First(11)})[v<"x">] = -100;
    Drawn();
    g_tiled = 0;
    level.Call(v<"Draw">);
    EXPECT_EQ(g_tiled, 1);
    const std::string drawn = Drawn();
    const double width = top->Call(fn<"sprite_get_width">, 123).AsReal();
    const double height = top->Call(fn<"sprite_get_height">, 123).AsReal();
    const double pipeHeight = top->Call(fn<"sprite_get_height">, 469).AsReal();
    const double pipeWidth = top->Call(fn<"sprite_get_width">, 469).AsReal();
    auto first = [&](int sprite, double* x, double* y) {
        const size_t at = drawn.find("sprite " + std::to_string(sprite) + " ");
        if (at == std::string::npos) return false;
        int s = 0, frame = 0;
        return std::sscanf(drawn.c_str() + at, "sprite %d %d %lf %lf;", &s, &frame, x, y) == 4;
    };
    double x = 0, y = 0;
    ASSERT_TRUE(first(123, &x, &y));
    EXPECT_EQ(x, -90 - 2 * width);
    EXPECT_EQ(y, 40);
    ASSERT_TRUE(first(469, &x, &y)) << "the second floor's pipes";
    EXPECT_EQ(x, -100 - 2 * pipeWidth);
    EXPECT_EQ(y, 40 + height - pipeHeight);
    EXPECT_EQ(drawn.find("sprite 160 "), std::string::npos);
    ASSERT_TRUE(first(1212, &x, &y));
    EXPECT_EQ(y, 40 + height);
    EXPECT_NE(drawn.find("sprite 376 0 -100 40;sprite 607 0 -100 40;sprite 1119 0 -100 40;"), std::string::npos);
}

}  // namespace sewers_level_test
}  // namespace game_test
