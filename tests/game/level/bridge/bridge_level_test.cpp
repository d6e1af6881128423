// The bridge as the level builder makes it from the catalogue's entry: two floors of ten stages
// with one drawn neutral stage each, the hero change and the path choice, its art, music and tile
// sequence, its four pools against their tables (the gun path's pool all groups), the giant hand
// and the events of each floor, the deal from the pools and its own room drawing.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "runner/platform/random.h"
#include "tests/game/level/maintenance/pool_check.h"

namespace game_test {
namespace bridge_level_test {

using namespace zvs;

// Encounters as "Constructor member=value ...": a constant, a real drawn in [a, b) ("1.5~2.5")
// or an integer drawn from a to b ("5..10").
const char* const kFlesh0 = "EnemyFlesh hp=5..10 at_time=1.5~2.5 attack=1..3";
const PoolLevel::Table kOpening = {{kFlesh0}};
const PoolLevel::Table kFirstFloor = {
    {"EnemySpider hp=20 at_time=5 attack=10 poison=3", "EnemyJucier hp=20 at_time=2 lvl=1"},
    {kFlesh0, kFlesh0, kFlesh0},
    {"EnemyTentacleThing1 hp=20 at_time=2.5 attack=4 lvl=1"},
    {"EnemyTentacleThing2 hp=35 at_time=4 attack=3 spd_coef=2"},
    {"EnemyTentacleThing3 hp=30 at_time=3 attack=4", kFlesh0},
    {"EnemySpider hp=10 at_time=5 attack=10 poison=3", kFlesh0, kFlesh0},
    {"EnemyDarkness1 hp=20 at_time=2.5 attack=4", kFlesh0, kFlesh0, kFlesh0},
    {"EnemyMeatSpider hp=20 at_time=2.5 attack=4"},
    {"EnemyNoone hp=25 at_time=2 attack=5"},
    {"EnemyDarkness1 hp=25 at_time=2.5 attack=3", "EnemyCoffeeMachine hp=15 at_time=2 spd_up=2"},
};
const char* const kFlesh1 = "EnemyFlesh hp=10..20 at_time=1.5~2.5 attack=1..3";
const char* const kFlesh1Hard = "EnemyFlesh hp=10..20 at_time=1.5~2.5 attack=2..5";
const char* const kTentacle1 = "EnemyTentacleThing1 hp=40 at_time=2.5 attack=4 lvl=2";
const char* const kDarkness4 = "EnemyDarkness4 hp=30 at_time=3 attack=5 spd_up=5";
const PoolLevel::Table kSecondFloor = {
    {kFlesh1, kFlesh1, "EnemyJucier hp=40 at_time=2 lvl=1", "EnemyCoffeeMachine hp=20 at_time=2 spd_up=2"},
    {"EnemyMeatSpider hp=40 at_time=2.5 attack=8", "EnemyMeatSpider hp=25 at_time=2 attack=6"},
    {"EnemyNoone hp=50 at_time=2 attack=10"},
    {"EnemyCoffeeMachine hp=20 at_time=2 spd_up=2", "EnemyCoffeeMachine hp=20 at_time=2 spd_up=2", kFlesh1Hard, kFlesh1Hard, kFlesh1Hard},
    {"EnemySpider hp=20 at_time=4 attack=10 poison=5", "EnemyCoffeeMachine hp=30 at_time=2 spd_up=4", "EnemyJucier hp=40 at_time=2 lvl=2"},
    {"EnemyCoffeeMachine hp=10 at_time=2 spd_up=2", "EnemyJucier hp=20 at_time=2 lvl=1", "EnemyCoffeeMachine hp=10 at_time=2 spd_up=2",
     "EnemyJucier hp=20 at_time=2 lvl=1"},
    {kTentacle1, "EnemyTentacleThing2 hp=45 at_time=4 attack=5 spd_coef=4"},
    {kTentacle1, "EnemyTentacleThing3 hp=70 at_time=2 attack=6"},
    {kDarkness4, kTentacle1},
    {"EnemyDarkness1 hp=30 at_time=3 attack=5", kDarkness4},
};
// Every encounter of this pool is a group, one enemy alone included.
const PoolLevel::Table kGunPath = {
    {"EnemyFlesh hp=20..40 at_time=1.5~2.5 attack=3..5", "EnemyFlesh hp=20..40 at_time=1.5~2.5 attack=3..5", "EnemyJucier hp=60 at_time=4 lvl=3"},
    {"EnemyMeatSpider hp=80 at_time=1.5 attack=8"},
    {"EnemyNoone hp=100 at_time=2 attack=10"},
    {"EnemyCoffeeMachine hp=60 at_time=2 spd_up=2", "EnemyFlesh hp=40..60 at_time=1.5~2.5 attack=4..6",
     "EnemyFlesh hp=40..60 at_time=1.5~2.5 attack=4..6"},
    {"EnemyCoffeeMachine hp=60 at_time=2 spd_up=10", "EnemyJucier hp=80 at_time=3 lvl=3"},
    {"EnemyTentacleThing1 hp=100 at_time=2.5 attack=8 lvl=4"},
    {"EnemyTentacleThing2 hp=80 at_time=3 attack=5 spd_coef=10"},
    {"EnemyTentacleThing3 hp=200 at_time=2 attack=12"},
    {kDarkness4, kTentacle1},
};
const char* const kEvents = "[[80,81],[79,82]]";

double g_width = 64;
void Width(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { result.InitReal(g_width); }
void Tiled(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { result.InitUndefined(); }

class BridgeLevel : public PoolLevel {
protected:
    void SetUp() override {
        PoolLevel::SetUp();
        if (HasFatalFailure()) return;
        Choose("Bridge");
    }
    Value Alternative() { return Level()[v<"enemies_alt1">]; }
};

// Two floors of ten: the boss last, one neutral stage at the fourth, fifth or sixth stage (each
// place drawn over the seeds, the floors apart), fights elsewhere; the hero change and the path
// choice on, with the path screen's two texts; its name, music, reward weights and art by floor.
TEST_F(BridgeLevel, TheCataloguesEntryMakesTwoFloorsWithADrawnNeutralStageEach) {
    EXPECT_TRUE(Value(entry.Get()[v<"Level">]).IsMethod());
    std::set<int32_t> placed[2];
    std::set<std::pair<int32_t, int32_t>> pairs;
    for (uint32_t seed = 1; seed <= 16; ++seed) {
        SCOPED_TRACE(seed);
        Build(seed);
        const Value layout = Level()[v<"StageTypes">];
        ASSERT_EQ(layout.Length(), 2);
        int32_t neutral[2] = {-1, -1};
        for (int32_t f = 0; f < 2; ++f) {
            const Value row = layout[f];
            ASSERT_EQ(row.Length(), 10);
            int32_t neutrals = 0;
            for (int32_t s = 0; s < 10; ++s) {
                const int32_t type = Value(row[s]).AsInt32();
                EXPECT_EQ(type == 2, s == 9) << f << "/" << s;
                EXPECT_TRUE(type == 0 || type == 1 || s == 9) << f << "/" << s;
                if (type == 1) neutral[f] = s, ++neutrals;
            }
            EXPECT_EQ(neutrals, 1) << f;
            EXPECT_TRUE(neutral[f] >= 3 && neutral[f] <= 5) << f;
            placed[f].insert(neutral[f]);
        }
        pairs.insert({neutral[0], neutral[1]});
    }
    for (int32_t f = 0; f < 2; ++f) EXPECT_EQ(placed[f].size(), 3u) << "floor " << f;
    EXPECT_GT(pairs.size(), 3u) << "the floors do not draw their neutral stage apart";

    const Value level = Level();
    EXPECT_TRUE(level.IsInstanceof(script<"LevelBridge">));
    EXPECT_TRUE(level.IsInstanceof(script<"LevelTemplate">));
    EXPECT_EQ(Text(level.String()), "Bridge");
    EXPECT_EQ(Text(level.String()), Text(entry.Get()[v<"Name">]));
    EXPECT_TRUE(Value(level[v<"ChangeHero">]).AsBool());
    EXPECT_TRUE(Value(level[v<"ChangePath">]).AsBool());
    EXPECT_EQ(Shown(level[v<"pathText">]), "[[BridgePathGun,BridgePathEyes]]");
    EXPECT_EQ(Text(level[v<"chose">]), "0");
    EXPECT_EQ(Shown(level[v<"Music">]), "[99,152,[179,165],[68,98]]");
    EXPECT_EQ(Numbers(level[v<"CardChances">]), "50 20 0 -5 -3 0");
    ExpectRoomArt(0, {"63", "368", "250", "999", "76", "548"});
    ExpectRoomArt(1, {"562", "482", "1173", "662", "25", "691"});
    ExpectRoomArt(4, {"562", "482", "1173", "662", "25", "691"});
}

// The tile sequence: sixteen frames from 0, a run opened by a 1 after a 0, patterned tiles up
// to its closing 6, a 0 after every 6; drawn anew for each level made, every frame met.
TEST_F(BridgeLevel, TheTileSequenceIsMadeOfRunsClosedByASix) {
    std::set<std::string> sequences;
    std::set<int32_t> frames;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        NewBuild();
        Random_SetSeed(seed);
        const Value tiles = New(script<"LevelBridge">)[v<"random_index">];
        ASSERT_EQ(tiles.Length(), 16);
        EXPECT_EQ(Value(tiles[0]).AsInt32(), 0);
        for (int32_t k = 0; k < 16; ++k) {
            const int32_t now = Value(tiles[k]).AsInt32();
            frames.insert(now);
            if (k == 0) continue;
            const int32_t before = Value(tiles[k - 1]).AsInt32();
            if (before == 0) { EXPECT_TRUE(now == 0 || now == 1) << k; }
            else if (before == 6) { EXPECT_EQ(now, 0) << k; }
            else { EXPECT_TRUE(now >= 2 && now <= 6) << k; }
        }
        sequences.insert(Shown(tiles));
    }
    EXPECT_EQ(frames, (std::set<int32_t>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_GT(sequences.size(), 10u);
}

// Every stage is made with the level: the first fight is the opening flesh, the other fights of
// a floor take different encounters of its pool (what was fought and what is left are the table
// whole, three and two left over); the gun path's pool waits whole; the neutral stage holds an
// event of the floor's row, the boss stage a giant hand.
TEST_F(BridgeLevel, TheStagesDealEachFloorsPoolWithoutRepeatsAndItsEventsAndBoss) {
    const std::set<int32_t> rows[] = {{80, 81}, {79, 82}};
    const PoolLevel::Table* tables[] = {&kFirstFloor, &kSecondFloor};
    const size_t left[] = {3, 2};
    for (uint32_t seed : {3u, 8u, 13u}) {
        SCOPED_TRACE(seed);
        Build(seed);
        EXPECT_EQ(Opening().Length(), 0);
        for (int32_t f = 0; f < 2; ++f) {
            SCOPED_TRACE(f);
            std::vector<Value> fought = Fought(f);
            ASSERT_EQ(fought.size(), 8u);
            if (f == 0) {
                EXPECT_EQ(Mismatch({fought[0]}, kOpening), "");
                fought.erase(fought.begin());
            }
            std::vector<Value> pool = Entries(Pool(f));
            EXPECT_EQ(pool.size(), left[f]);
            pool.insert(pool.end(), fought.begin(), fought.end());
            EXPECT_EQ(Mismatch(pool, *tables[f]), "");
            const Value row = Value(Level()[v<"StageTypes">])[f];
            for (int32_t s = 0; s < 9; ++s) {
                if (Value(row[s]) == 1) { EXPECT_EQ(rows[f].count(Value(Stage(f, s)[v<"Neutral">][v<"Id">]).AsInt32()), 1u); }
            }
            EXPECT_EQ(Constructors(Stage(f, 9)[v<"Enemies">]), "EnemyGiantHand");
        }
        EXPECT_EQ(Mismatch(Entries(Alternative()), kGunPath, true), "");
    }
}

// Create builds the four pools anew (no encounter of the former left), each the table whole, in
// orders the seed draws; the flesh of one group draw their numbers apart; the events are two
// rows of two integer ids.
TEST_F(BridgeLevel, CreateBuildsTheFourPoolsAnewInShuffledOrders) {
    Build(5);
    const Value level = Level();
    std::set<std::string> orders, alternativeOrders;
    bool fleshDiffer = false;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        const std::vector<Value> formerAlternative = Entries(Alternative());
        orders.insert(CreatedAgain(seed, 1));
        std::string alternativeOrder;
        for (Value now : Alternative().Elements()) {
            for (const Value& old : formerAlternative) EXPECT_FALSE(now == old) << "an encounter of the earlier Create";
            alternativeOrder += Constructors(now) + "; ";
        }
        alternativeOrders.insert(alternativeOrder);
        ASSERT_EQ(Value(level[v<"enemies_array">]).Length(), 2);
        EXPECT_EQ(Mismatch(Entries(Opening()), kOpening), "");
        EXPECT_EQ(Mismatch(Entries(Pool(0)), kFirstFloor), "") << "first floor";
        EXPECT_EQ(Mismatch(Entries(Pool(1)), kSecondFloor), "") << "second floor";
        EXPECT_EQ(Mismatch(Entries(Alternative()), kGunPath, true), "") << "gun path";
        for (Value group : Pool(0).Elements()) {
            if (group.Kind() != VALUE_ARRAY || Constructors(group) != "EnemyFlesh EnemyFlesh EnemyFlesh") continue;
            std::set<std::string> drawn;
            for (Value flesh : group.Elements())
                drawn.insert(Text(Value(flesh[v<"Stat">][v<"Hp">]).Call(v<"Get">)) + " " +
                             Text(Value(flesh[v<"Stat">][v<"AttackTime">]).Call(v<"Get">)));
            fleshDiffer = fleshDiffer || drawn.size() > 1;
        }
        EXPECT_EQ(Shown(level[v<"events_array">]), kEvents);
        EXPECT_EQ(Value(Value(level[v<"events_array">])[1])[0].Kind(), uint32_t(VALUE_INT64));
    }
    EXPECT_GT(orders.size(), 1u) << "the second floor's order does not follow the seed";
    EXPECT_GT(alternativeOrders.size(), 1u) << "the gun path's order does not follow the seed";
    EXPECT_TRUE(fleshDiffer) << "the flesh of a group share their numbers";
}

// SetEnemies takes the last entry of the pool it names and removes it (a group as its members in
// order); the gun path's pool is never dealt from; an emptied pool gives a fight without enemies.
TEST_F(BridgeLevel, SetEnemiesTakesTheLastEncounterOfTheNamedPool) {
    Build(9);
    const Value level = Level();
    level.Call(v<"Create">);
    struct Deal {
        int32_t floor, stage;  // no stage given: -1
        const char* pool;
    };
    const Deal deals[] = {{0, 0, "opening"}, {0, 4, "0"}, {0, -1, "0"}, {1, 0, "1"}, {1, -1, "1"}, {1, 6, "1"}};
    for (const Deal& deal : deals) ExpectDealtFrom(deal.floor, deal.stage, deal.pool);
    EXPECT_EQ(Alternative().Length(), 9);
    EXPECT_EQ(Value(level.Call(v<"SetEnemies">, 0, 0)).Call(v<"Length">).AsInt32(), 0);
}

// The bosses: a fresh giant hand on each call for either floor, none past them; the events: an
// id of the floor's row drawn evenly, the rows left as they are.
TEST_F(BridgeLevel, BossesAreMadeFreshAndEventsDrawnFromTheFloorsRow) {
    Build(2);
    const Value level = Level();
    const char* bosses[] = {"EnemyGiantHand", "EnemyGiantHand", ""};
    for (int32_t f = 0; f < 3; ++f) {
        const Value first = level.Call(v<"SetBoss">, f);
        EXPECT_EQ(Constructors(first), bosses[f]) << f;
        if (f < 2) { EXPECT_FALSE(first.Call(v<"Find">, 0) == level.Call(v<"SetBoss">, f).Call(v<"Find">, 0)); }
    }
    EXPECT_EQ(EventsDrawn(0, 200), "80 81");
    EXPECT_EQ(EventsDrawn(1, 200), "79 82");
    EXPECT_EQ(Shown(level[v<"events_array">]), kEvents);
}

TEST_F(BridgeLevel, TheWalkBringsEachStagesEnemiesIntoTheFight) {
    Build(4);
    ExpectWalk();
}

// The path choice on the level as built, on reaching the second floor: the gun deals each of its
// eight fights one encounter of its pool from the end, in stage order, one encounter left over,
// and arms the hand; the eyes leave the fights and the pool and give the hand its eyes. Either
// way the floor's stages then bring exactly those enemies into the fight, and its neutral stage
// is the one made with the level.
TEST_F(BridgeLevel, ThePathChoiceReshapesTheBuiltSecondFloor) {
    struct Row {
        int32_t path;
        const char* boss;
    };
    for (const Row& row : {Row{1, "EnemyGiantHandGun"}, Row{2, "EnemyGiantHandEyes"}}) {
        SCOPED_TRACE(row.path);
        Build(6);
        // The run's artifact pool, empty here: the gun's gift is skipped.
        Value(Obj(GlobalStruct_Get()))[v<"StaffControl">] = top->Struct({{v<"Artifacts">, New(script<"List">)}});
        // The fight's lists the eyes' effect joins.
        Value(2)[v<"ListActiveEvent">] = New(script<"List">);
        Value(2)[v<"ListBuffDeadInBattle">] = New(script<"List">);
        const std::vector<Value> alternative = Entries(Alternative());
        const std::vector<Value> dealt = Fought(1);
        const Value row1 = Value(Level()[v<"StageTypes">])[1];
        int32_t neutralAt = -1;
        for (int32_t s = 0; s < 10; ++s)
            if (Value(row1[s]) == 1) neutralAt = s;
        const Value neutral = Stage(1, neutralAt)[v<"Neutral">];
        Level().Call(v<"FloorUp">);
        Level().Call(v<"ChangePathFunc">, row.path);
        EXPECT_EQ(Constructors(Stage(1, 9)[v<"Enemies">]), row.boss);
        EXPECT_TRUE(Value(Stage(1, neutralAt)[v<"Neutral">]) == neutral);
        const std::vector<Value> fought = Fought(1);
        ASSERT_EQ(fought.size(), 8u);
        for (size_t k = 0; k < fought.size(); ++k) {
            SCOPED_TRACE(k);
            const Value wanted = row.path == 1 ? alternative[alternative.size() - 1 - k] : dealt[k];
            const Value got = fought[k];
            if (wanted.Kind() == VALUE_ARRAY && wanted.Length() > 1) {
                ASSERT_EQ(got.Length(), wanted.Length());
                for (int32_t i = 0; i < got.Length(); ++i) EXPECT_TRUE(Value(got[i]) == Value(wanted[i]));
            } else {
                EXPECT_TRUE(got == (wanted.Kind() == VALUE_ARRAY ? Value(wanted[0]) : wanted));
            }
        }
        EXPECT_EQ(Alternative().Length(), row.path == 1 ? 1 : 9);
        for (int32_t s = 0; s < 10; ++s) {
            SCOPED_TRACE(s);
            Builder().Call(v<"NextStage">);
            const Value stage = Builder()[v<"CurrentEvent">];
            EXPECT_TRUE(stage == Stage(1, s));
            if (Value(stage[v<"Type">]) == 1) continue;
            const Value fighting = Value(Value(2)[v<"Enemies">]).Call(v<"GetArray">);
            const Value made = Value(stage[v<"Enemies">]).Call(v<"GetArray">);
            ASSERT_EQ(fighting.Length(), made.Length());
            for (int32_t i = 0; i < made.Length(); ++i) EXPECT_TRUE(Value(fighting[i]) == Value(made[i]));
        }
    }
}

// The room: the backdrop, then columns from -2 on, one more for every tile width the background
// lies left of 0: the wall at half the background's shift, the railing over it at the full shift
// in its one frame, the floor and bottom strips; a column's three tiles share one frame of the
// sequence; last the three doors.
TEST_F(BridgeLevel, TheRoomIsDrawnWithTheRailingOverTheSlowerWall) {
    Function_Replace("sprite_get_width", Width);
    Function_Replace("sprite_get_height", Width);
    Function_Replace("draw_sprite_tiled_ext", Tiled);
    struct Row {
        double backgroundX, width;
        int32_t drawFloor, last;  // the last column drawn (the first is -2)
        int wall, floor, bottom, backDoor, door;
    };
    const Row rows[] = {{0, 64, 0, 9, 63, 368, 250, 999, 76},
                        {-192, 64, 1, 12, 562, 482, 1173, 662, 25},
                        {-100, 50, 0, 11, 63, 368, 250, 999, 76},
                        {128, 64, 1, 7, 562, 482, 1173, 662, 25}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.backgroundX);
        g_width = row.width;
        Value(Obj{First(11)})[v<"x">] = row.backgroundX;
        NewBuild();
        Random_SetSeed(7);
        const Value level = New(script<"LevelBridge">);
        level[v<"DrawFloor">] = row.drawFloor;
        Drawn();
        level.Call(v<"Draw">);
        const std::vector<Drawing> drawn = Draws(Drawn());
        const int32_t columns = row.last + 2 + 1;
        ASSERT_EQ(drawn.size(), size_t(4 * columns + 3));
        const Value frames = level[v<"random_index">];
        for (int32_t c = 0; c < columns; ++c) {
            const int32_t i = c - 2;
            SCOPED_TRACE(i);
            const int frame = Value(frames[std::abs(i) % 16]).AsInt32();
            const Drawing* column = &drawn[size_t(4 * c)];
            const double x = row.backgroundX + row.width * i, y = 40;
            EXPECT_EQ(column[0].sprite, row.wall);
            EXPECT_EQ(column[0].x, row.backgroundX * 0.5 + row.width * i);
            EXPECT_EQ(column[0].frame, frame);
            EXPECT_EQ(column[1].sprite, 711);
            EXPECT_EQ(column[1].frame, 0);
            EXPECT_EQ(column[1].x, x);
            EXPECT_EQ(column[0].y, y);
            EXPECT_EQ(column[1].y, y);
            EXPECT_EQ(column[2].sprite, row.floor);
            EXPECT_EQ(column[2].y, y + row.width);
            EXPECT_EQ(column[3].sprite, row.bottom);
            EXPECT_EQ(column[3].y, y + 2 * row.width);
            for (int32_t k = 2; k < 4; ++k) {
                EXPECT_EQ(column[k].frame, frame);
                EXPECT_EQ(column[k].x, x);
            }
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

}  // namespace bridge_level_test
}  // namespace game_test
