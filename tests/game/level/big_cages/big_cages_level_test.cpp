// The big cages as the level builder makes it from the catalogue's entry: its layout with one
// drawn neutral stage a floor, its path choice's members, art and music, its pools against their
// tables, the meat slime and the events of each floor, the deal from the pools and its own room
// drawing with the wall overlay.
#include <cstdio>
#include <set>

#include "tests/game/level/dungeon/deal_world.h"

namespace game_test {
namespace big_cages_level_test {

using namespace zvs;

const std::vector<std::string> kOpeners = {"Cat 15 2 3 3", "Parrot 20 2 2", "Snake 20 2.5 3 2"};
const std::vector<std::string> kFloor0 = {"MutatedSnake 30 2 3 0.5", "MutatedDog 25 0.75 1", "MutatedParrot 35 2.5 3 0.25",
                                          "BabyFractal 25 3 30 30", "Dumped 30 2 4", "Server 75 2 5 10"};
const std::vector<std::string> kFloor1 = {
    "MutatedSnake 30 2 7 1", "MutatedDog 40 0.5 1", "MutatedParrot 45 2 4 0.5",
    "SteelSpikes 10 9999 4 + Darkness1 30 2.5 5 + SteelSpikes 10 9999 4",
    "Darkness1 30 2.5 5 + WeepingAngel 20 3 10 + WeepingAngel 20 2.5 8",
    "BabyFractal 25 3 25 50 + BabyFractal 25 4 25 50"};
// The make-up of each group of the last floor, with the fourth darkness's speed-up.
const std::vector<std::string> kFloor2 = {
    "Darkness1 Darkness2 Darkness3", "Darkness1 Darkness2 Darkness4/10", "Darkness1 Darkness3 Darkness4/10",
    "Darkness2 Darkness3 Darkness4/10", "Darkness1 Darkness1 Darkness2", "Darkness2 Darkness2 Darkness4/10",
    "Darkness3 Darkness1 Darkness3", "Darkness4/5 Darkness3 Darkness4/5"};

double g_width = 100;
void Width(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { result.InitReal(g_width); }
void Tiled(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { result.InitUndefined(); }

class BigCagesLevel : public DealWorld {
protected:
    void SetUp() override {
        DealWorld::SetUp();
        if (HasFatalFailure()) return;
        Choose("BigCages");
    }
    Value Pool(const Value& level, int32_t floor) { return Value(level[v<"enemies_array">])[floor]; }
    using DealWorld::Pool;
};

// Three floors of 5, 6 and 6 stages: a fight first, one neutral stage at the second, third or
// fourth (each place drawn over the seeds), the boss last; the path choice on, its texts, nothing
// chosen yet; its art by floor and its music.
TEST_F(BigCagesLevel, TheLayoutHasOneDrawnNeutralStageAFloor) {
    std::set<int32_t> seen[3];
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        NewBuild();
        Random_SetSeed(seed);
        const Value layout = New(script<"LevelBigCages">)[v<"StageTypes">];
        ASSERT_EQ(layout.Length(), 3);
        for (int32_t floor = 0; floor < 3; ++floor) {
            const Value row = layout[floor];
            ASSERT_EQ(row.Length(), floor == 0 ? 5 : 6);
            int32_t at = -1;
            for (int32_t s = 1; s <= 3; ++s)
                if (Value(row[s]).AsInt32() == 1) at = s;
            ASSERT_GE(at, 1);
            seen[floor].insert(at);
            std::string expected = floor == 0 ? "[0,0,0,0,2]" : "[0,0,0,0,0,2]";
            expected[1 + 2 * at] = '1';
            EXPECT_EQ(Shown(row), expected);
        }
    }
    for (int32_t floor = 0; floor < 3; ++floor) { EXPECT_EQ(seen[floor].size(), 3u); }
    Build(3);
    const Value level = Level();
    EXPECT_TRUE(level.IsInstanceof(script<"LevelBigCages">));
    EXPECT_EQ(Text(level.String()), "BigCages");
    EXPECT_TRUE(Value(level[v<"ChangePath">]).AsBool());
    EXPECT_EQ(Shown(level[v<"pathText">]), "[[BigCagePathDamage,BigCagePathArmor],[BigCagePathManyCards,BigCagePathManyEnemies]]");
    EXPECT_EQ(Text(level[v<"chose">]), "0");
    EXPECT_EQ(Shown(level[v<"Music">]), "[88,115,[185,248],[84,190],[166,4]]");
    struct Row {
        int32_t drawFloor;
        const char* art;  // wall, floor, bottom, back door, door, light
    };
    const Row rows[] = {{0, "672 639 1243 999 330 548"}, {1, "455 1034 928 662 1216 691"}, {2, "1168 439 527 797 1285 167"}};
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

// Create fills the pools with their tables; the last floor's darknesses draw their numbers one by
// one, whole where they are whole, and only the fourth darkness has a speed-up.
TEST_F(BigCagesLevel, CreateFillsEachPoolWithItsTable) {
    for (uint32_t seed : {1u, 6u}) {
        SCOPED_TRACE(seed);
        const Value level = Filled(script<"LevelBigCages">, seed);
        EXPECT_EQ(Pool(level[v<"newbie_array">]), Sorted(kOpeners));
        ASSERT_EQ(Value(level[v<"enemies_array">]).Length(), 3);
        EXPECT_EQ(Pool(Pool(level, 0)), Sorted(kFloor0));
        EXPECT_EQ(Pool(Pool(level, 1)), Sorted(kFloor1));
        std::vector<std::string> makeUps;
        std::set<std::string> hps;
        for (Value group : Value(Pool(level, 2)).Elements()) {
            ASSERT_EQ(group.Kind(), VALUE_ARRAY);
            std::string makeUp;
            for (Value member : group.Elements()) {
                const std::string name = Text(member[v<"Name">]);
                makeUp += (makeUp.empty() ? "" : " ") + name;
                if (name == "Darkness4") makeUp += "/" + Member(member, "AttackSpeedUp");
                else EXPECT_EQ(Member(member, "AttackSpeedUp"), "undefined") << name;
                const double hp = std::stod(Stat(member, "Hp")), attack = std::stod(Stat(member, "Attack"));
                const double attackTime = std::stod(Stat(member, "AttackTime"));
                EXPECT_TRUE(hp >= 30 && hp <= 50 && hp == double(int64_t(hp))) << hp;
                EXPECT_TRUE(attack >= 5 && attack <= 7 && attack == double(int64_t(attack))) << attack;
                EXPECT_TRUE(attackTime >= 1.5 && attackTime < 2.5) << attackTime;
                hps.insert(Stat(member, "Hp"));
            }
            makeUps.push_back(makeUp);
        }
        EXPECT_EQ(Sorted(makeUps), Sorted(kFloor2));
        EXPECT_GT(hps.size(), 3u) << "each member draws its own";
    }
}

// SetEnemies takes the last encounter of its pool: the openers at floor 0 stage 0 only, the
// floor's pool for any other stage and for a floor alone; each call a different encounter.
TEST_F(BigCagesLevel, SetEnemiesTakesFromTheEndOfItsPool) {
    struct Row {
        Value floor, stage;
        int32_t pool;  // -1 the openers, else the floor's
    };
    const Row rows[] = {{0, 0, -1}, {0, Value(), 0}, {0, 2, 0}, {1, 0, 1}, {2, 3, 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(Text(row.floor) + " " + Text(row.stage));
        const Value level = Filled(script<"LevelBigCages">, 8);
        const Value pool = row.pool < 0 ? Value(level[v<"newbie_array">]) : Pool(level, row.pool);
        const int32_t before = pool.Length();
        const Value last = pool[before - 1], secondLast = pool[before - 2];
        const Value first = level.Call(v<"SetEnemies">, row.floor, row.stage);
        const Value second = level.Call(v<"SetEnemies">, row.floor, row.stage);
        EXPECT_EQ(Fighters(first), Encounter(last));
        EXPECT_EQ(Fighters(second), Encounter(secondLast));
        EXPECT_FALSE(first.Call(v<"Find">, 0) == second.Call(v<"Find">, 0));
        EXPECT_EQ((row.pool < 0 ? Value(level[v<"newbie_array">]) : Pool(level, row.pool)).Length(), before - 2);
    }
}

// SetBoss: the plain meat slime on every floor, new on each call; none on a fourth.
TEST_F(BigCagesLevel, SetBossMakesThePlainMeatSlime) {
    const Value level = Filled(script<"LevelBigCages">, 2);
    for (int32_t floor = 0; floor <= 3; ++floor) {
        SCOPED_TRACE(floor);
        const Value first = level.Call(v<"SetBoss">, floor), second = level.Call(v<"SetBoss">, floor);
        EXPECT_EQ(Fighters(first), floor < 3 ? "MeatSlime 100 3 10" : "");
        if (floor < 3) { EXPECT_FALSE(first.Call(v<"Find">, 0) == second.Call(v<"Find">, 0)); }
    }
}

// SetNeutral: one of the floor's two events, whatever the stage.
TEST_F(BigCagesLevel, SetNeutralDrawsOneOfTheFloorsTwoEvents) {
    struct Row {
        int32_t floor;
        Value stage;
        std::set<int32_t> ids;
    };
    const Row rows[] = {{0, 1, {58, 59}}, {1, Value(), {60, 61}}, {1, 3, {60, 61}}, {2, 2, {62, 63}}};
    const Value level = Filled(script<"LevelBigCages">, 4);
    const Value pages = Builder()[v<"EventFactory">][v<"AllArray">];
    for (const Row& row : rows) {
        SCOPED_TRACE(row.floor);
        std::set<int32_t> drawn;
        for (int32_t i = 0; i < 60; ++i) {
            const Value page = level.Call(v<"SetNeutral">, row.floor, row.stage);
            const int32_t id = Value(page[v<"Id">]).AsInt32();
            EXPECT_TRUE(page == Value(pages[id]));
            drawn.insert(id);
        }
        EXPECT_EQ(drawn, row.ids);
    }
}

// The builder's walk: the first fight an opener, every fight and boss stage with enemies, each
// floor's event from its pair; the pools keep 2 of 3, 4 of 6, 2 of 6 and 4 of 8.
TEST_F(BigCagesLevel, TheWalkDealsEveryStageFromItsPool) {
    const std::set<int32_t> events[] = {{58, 59}, {60, 61}, {62, 63}};
    for (uint32_t seed : {1u, 2u}) {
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
                else EXPECT_GT(stage[v<"Enemies">].Call(v<"Length">).AsInt32(), 0);
                if (type == 2) { EXPECT_EQ(Names(stage[v<"Enemies">]), "MeatSlime"); }
            }
        }
        EXPECT_EQ(Value(level[v<"newbie_array">]).Length(), 2);
        EXPECT_EQ(Pool(level, 0).Length(), 4);
        EXPECT_EQ(Pool(level, 1).Length(), 2);
        EXPECT_EQ(Pool(level, 2).Length(), 4);
    }
}

// The room: the backdrop, then columns from two left of the background to ten widths past the
// view, the wall at 0.8 of the background's shift under the floor's overlay at its full shift,
// a column's frame that of its mirror column; last the doors at the background's place.
TEST_F(BigCagesLevel, TheRoomIsDrawnWithTheWallOverlay) {
    Function_Replace("sprite_get_width", Width);
    Function_Replace("sprite_get_height", Width);
    Function_Replace("draw_sprite_tiled_ext", Tiled);
    struct Row {
        double backgroundX, width;
        int32_t drawFloor, first, last;  // the columns drawn
        int wall, overlay, floor, bottom, backDoor, door;
    };
    const Row rows[] = {{0, 100, 0, -2, 9, 672, 586, 639, 1243, 999, 330},
                        {250, 100, 1, -2, 7, 455, 1191, 1034, 928, 662, 1216},
                        {100, 50, 2, -2, 7, 1168, 1210, 439, 527, 797, 1285},
                        {0, 100, 5, -2, 9, 1168, 1210, 439, 527, 797, 1285}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.drawFloor);
        g_width = row.width;
        Value(Obj{First(11)})[v<"x">] = row.backgroundX;
        const Value level = Filled(script<"LevelBigCages">, 3);
        level[v<"DrawFloor">] = row.drawFloor;
        Drawn();
        level.Call(v<"Draw">);
        const std::vector<Drawing> drawn = Draws(Drawn());
        const int32_t columns = row.last - row.first + 1;
        ASSERT_EQ(drawn.size(), size_t(4 * columns + 3));
        const Value frames = level[v<"random_index">];
        for (int32_t c = 0; c < columns; ++c) {
            const int32_t i = row.first + c;
            SCOPED_TRACE(i);
            const int frame = Value(frames[std::abs(i) % 10]).AsInt32();
            const Drawing* column = &drawn[size_t(4 * c)];
            const double x = row.backgroundX + row.width * i, y = 40;
            EXPECT_EQ(column[0].sprite, row.wall);
            EXPECT_EQ(column[0].x, row.backgroundX * 0.8 + row.width * i);
            EXPECT_EQ(column[1].sprite, row.overlay);
            EXPECT_EQ(column[1].x, x);
            EXPECT_EQ(column[2].sprite, row.floor);
            EXPECT_EQ(column[2].y, y + row.width);
            EXPECT_EQ(column[3].sprite, row.bottom);
            EXPECT_EQ(column[3].y, y + 2 * row.width);
            for (int32_t k = 0; k < 4; ++k) {
                EXPECT_EQ(column[k].frame, frame);
                if (k > 0) { EXPECT_EQ(column[k].x, x); }
            }
            EXPECT_EQ(column[0].y, y);
            EXPECT_EQ(column[1].y, y);
        }
        const Drawing* doors = &drawn[size_t(4 * columns)];
        const int expected[] = {376, row.backDoor, row.door};
        for (int32_t k = 0; k < 3; ++k) {
            EXPECT_EQ(doors[k].sprite, expected[k]);
            EXPECT_EQ(doors[k].frame, 0);
            EXPECT_EQ(doors[k].x, row.backgroundX);
            EXPECT_EQ(doors[k].y, 40);
        }
    }
}

}  // namespace big_cages_level_test
}  // namespace game_test
