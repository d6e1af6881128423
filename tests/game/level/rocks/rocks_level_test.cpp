// The rock level as the level builder makes it from the catalogue's entry: its four floors,
// art, music and reward weights, the fights dealt from its pools, its bosses, its neutral events
// with the closing one, the weights each floor brings and its own room drawing.
#include <cstdio>
#include <map>
#include <set>

#include "runner/platform/random.h"
#include "tests/game/level/rocks/rocks_pool_check.h"

namespace game_test {
namespace rocks_level_test {

using namespace zvs;

// Sprite sizes for the drawing test: the trims and edges 40 by 16, every other sprite 64 by 64.
bool IsTrimOrEdge(int32_t sprite) {
    for (int32_t s : {629, 1100, 443, 373, 326, 507, 896, 109})
        if (s == sprite) return true;
    return false;
}
void Width(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue* args) {
    result.InitReal(IsTrimOrEdge(int32_t(args[0].AsReal())) ? 40 : 64);
}
void Height(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue* args) {
    result.InitReal(IsTrimOrEdge(int32_t(args[0].AsReal())) ? 16 : 64);
}
void Tiled(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { result.InitUndefined(); }

class RocksLevel : public RocksLevelWorld {
protected:
    // A List of event ids as the level keeps them.
    Value Events(std::initializer_list<int32_t> ids) {
        const Value list = New(script<"List">);
        for (int32_t id : ids) list.Call(v<"Add">, top->Call(fn<"int64">, id));
        return list;
    }
    static int32_t PageId(const Value& page) { return Value(page[v<"Id">]).AsInt32(); }
};

// The catalogue's entry makes the level: its name, four floors, one look per floor (back doors
// and lights all 813), four fight and boss tracks, and its own reward weights, the gear's an
// array apart from the cards'.
TEST_F(RocksLevel, TheCataloguesEntryMakesTheLevelWithItsFloorsArtAndMusic) {
    EXPECT_TRUE(Value(entry.Get()[v<"Level">]).IsMethod());
    Build(7);
    const Value level = Level();
    EXPECT_TRUE(level.IsInstanceof(script<"LevelRocks">));
    EXPECT_TRUE(level.IsInstanceof(script<"LevelTemplate">));
    EXPECT_EQ(Text(level.String()), "Rocks");
    EXPECT_EQ(Text(level.String()), Text(entry.Get()[v<"Name">]));
    EXPECT_EQ(Shown(level[v<"StageTypes">]),
              "[[0,0,1,0,0,0,1,0,0,2],[0,0,1,0,0,0,1,0,0,2],[0,0,1,0,0,0,1,0,0,2],[0,1,0,0,1,0,0,1,2]]");
    EXPECT_EQ(Shown(level[v<"Music">]), "[204,173,[180,136],[229,150],[245,238],[43,199]]");
    EXPECT_EQ(Numbers(level[v<"CardChances">]), "50 40 30 20 10 1");
    EXPECT_EQ(Numbers(level[v<"GearChances">]), "50 40 30 20 10 1");
    EXPECT_FALSE(Value(level[v<"CardChances">]) == Value(level[v<"GearChances">]));
    ExpectRoomArt(0, {"1019", "395", "1082", "813", "1109", "813"});
    ExpectRoomArt(1, {"1117", "34", "1264", "813", "125", "813"});
    ExpectRoomArt(2, {"269", "753", "786", "813", "493", "813"});
    ExpectRoomArt(3, {"9", "1248", "292", "813", "991", "813"});
    ExpectRoomArt(6, {"9", "1248", "292", "813", "991", "813"});
}

// Each floor's boss, made as the level is laid out and made anew at each call; none for a floor
// the level lacks.
TEST_F(RocksLevel, EachFloorHasItsBoss) {
    Build(2);
    const Value level = Level();
    const char* bosses[] = {"EnemyTorvik", "EnemyGobboBomb", "EnemyBulletGuy", "EnemyEventDialogue"};
    for (int32_t f = 0; f < 4; ++f) {
        SCOPED_TRACE(f);
        const int32_t last = Value(Value(level[v<"StageTypes">])[f]).Length() - 1;
        EXPECT_EQ(Constructors(Stage(f, last)[v<"Enemies">]), bosses[f]);
        const Value boss = level.Call(v<"SetBoss">, f);
        EXPECT_EQ(Constructors(boss), bosses[f]);
        EXPECT_FALSE(boss.Call(v<"Find">, 0) == Value(Stage(f, last)[v<"Enemies">]).Call(v<"Find">, 0));
    }
    for (int32_t f : {-1, 4}) EXPECT_EQ(level.Call(v<"SetBoss">, f).Call(v<"Length">).AsInt32(), 0) << f;
}

// SetEnemies takes the last group of the pool it names and removes it: the newbie pool only for
// the first stage of the first floor (never for a call without a stage), a lone enemy as a List
// of one, a group as its enemies in order; an emptied pool or a floor the level lacks gives a
// fight without enemies.
TEST_F(RocksLevel, SetEnemiesTakesTheLastGroupOfTheNamedPool) {
    Build(9);
    const Value level = Level();
    EXPECT_EQ(level.Call(v<"SetEnemies">, 0, 0).Call(v<"Length">).AsInt32(), 0) << "the newbie pool is spent by the layout";
    level.Call(v<"Create">);
    struct Deal {
        int32_t floor, stage;  // no stage given: -1
        const char* pool;
    };
    const Deal deals[] = {{0, 0, "opening"}, {0, 1, "0"}, {0, -1, "0"}, {2, -1, "2"}, {3, 4, "3"}, {1, 0, "1"}};
    for (const Deal& deal : deals) ExpectDealtFrom(deal.floor, deal.stage, deal.pool);
    EXPECT_EQ(level.Call(v<"SetEnemies">, 0, 0).Call(v<"Length">).AsInt32(), 0);
    // The second floor's pool holds both forms; each is dealt in turn until it is dry.
    while (Pool(1).Length() > 0) ExpectDealtFrom(1, -1, "1");
    EXPECT_EQ(level.Call(v<"SetEnemies">, 1).Call(v<"Length">).AsInt32(), 0);
    EXPECT_EQ(level.Call(v<"SetEnemies">, 7).Call(v<"Length">).AsInt32(), 0);
}

// SetNeutral draws from the level's list: the one-time events leave it when drawn, the others
// stay; the stage before the last floor's boss gets the closing event (105) all the same, while
// the drawn event still leaves the list if it is a one-time one.
TEST_F(RocksLevel, NeutralEventsAreDrawnAndTheLastOneIsAlwaysTheClosingEvent) {
    Build(4);
    const Value level = Level();
    struct Case {
        std::initializer_list<int32_t> before;
        int32_t floor, stage;  // no stage given: -1
        int32_t page;          // the id of the page given
        const char* after;
    };
    const Case cases[] = {
        {{99}, 3, 7, 105, "[]"},          {{97}, 3, 7, 105, "[97]"},      {{101}, 3, -1, 101, "[101]"},
        {{103}, 3, 8, 103, "[]"},         {{104}, 2, 7, 104, "[]"},       {{98}, 0, 0, 98, "[98]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.floor) + "/" + std::to_string(c.stage) + " from " + Shown(Events(c.before).Call(v<"GetArray">)));
        level[v<"events_list">] = Events(c.before);
        const Value page = c.stage < 0 ? level.Call(v<"SetNeutral">, c.floor) : level.Call(v<"SetNeutral">, c.floor, c.stage);
        EXPECT_EQ(PageId(page), c.page);
        EXPECT_EQ(Shown(Value(level[v<"events_list">]).Call(v<"GetArray">)), c.after);
    }

    // From the full list: each one-time event comes once, then only the three that stay.
    level[v<"events_list">] = Events({97, 98, 99, 100, 101, 102, 103, 104});
    std::map<int32_t, int32_t> drawn;
    for (int32_t k = 0; k < 200; ++k) ++drawn[PageId(level.Call(v<"SetNeutral">, k % 3))];
    for (int32_t once : {99, 100, 102, 103, 104}) EXPECT_EQ(drawn[once], 1) << once;
    for (int32_t stays : {97, 98, 101}) EXPECT_GT(drawn[stays], 30) << stays;
    EXPECT_EQ(drawn.size(), 8u);
    EXPECT_EQ(Shown(Value(level[v<"events_list">]).Call(v<"GetArray">)), "[97,98,101]");

    // The layout: the closing event before the last boss, every other neutral stage an event of
    // the list.
    for (int32_t f = 0; f < 4; ++f) {
        const Value row = Value(level[v<"StageTypes">])[f];
        for (int32_t s = 0; s < row.Length(); ++s) {
            if (Value(row[s]) != 1) continue;
            const int32_t id = PageId(Stage(f, s)[v<"Neutral">]);
            if (f == 3 && s == 7) EXPECT_EQ(id, 105);
            else EXPECT_TRUE(id >= 97 && id <= 104) << f << "/" << s << ": " << id;
        }
    }
}

// Each new floor brings its row of weights, the same for cards and gear, whatever the stages
// before had made of them; the last floor's row again on a change past it.
TEST_F(RocksLevel, EachFloorBringsItsRewardWeights) {
    Build(6);
    const Value level = Level();
    const char* rows[] = {"40 50 40 25 15 2", "30 40 50 30 20 3", "20 35 50 40 25 4", "20 35 50 40 25 4"};
    for (const char* row : rows) {
        level.Call(v<"StageUp">);
        level.Call(v<"StageUp">);
        level.Call(v<"FloorUp">);
        SCOPED_TRACE(Text(level[v<"Floor">]));
        EXPECT_EQ(Numbers(level[v<"CardChances">]), row);
        EXPECT_EQ(Numbers(level[v<"GearChances">]), row);
        level.Call(v<"RarityFloorUp">);
        EXPECT_EQ(Numbers(level[v<"CardChances">]), row);
    }
    EXPECT_EQ(Value(level[v<"Floor">]), 3);
    level[v<"Floor">] = 0;
    level.Call(v<"RarityFloorUp">);
    EXPECT_EQ(Numbers(level[v<"GearChances">]), "20 35 50 40 25 4") << "the first floor brings no row";
}

// The room: the backdrop, then columns from two left of the background to ten widths past the
// view, each the wall, the trim on the wall's foot stepping by its own width, the floor and the
// bottom, and in the columns left of 1 the edge stone at the room's left side; the doors last.
TEST_F(RocksLevel, TheRoomIsDrawnWithTrimsAndEdges) {
    Function_Replace("sprite_get_width", Width);
    Function_Replace("sprite_get_height", Height);
    Function_Replace("draw_sprite_tiled_ext", Tiled);
    struct Row {
        double backgroundX;
        int32_t drawFloor, last;  // the last column drawn (the first is -2)
        int wall, trim, edge, floor, bottom, door;
    };
    const Row rows[] = {{0, 0, 9, 1019, 629, 326, 395, 1082, 1109},
                        {128, 2, 7, 269, 443, 896, 753, 786, 493},
                        {-64, 3, 10, 9, 373, 109, 1248, 292, 991}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.drawFloor);
        Value(Obj{First(11)})[v<"x">] = row.backgroundX;
        Build(3);
        const Value level = Level();
        level[v<"DrawFloor">] = row.drawFloor;
        Drawn();
        level.Call(v<"Draw">);
        struct Drawing {
            int sprite, frame;
            double x, y;
        };
        std::vector<Drawing> drawn;
        const std::string text = Drawn();
        for (size_t at = text.find("sprite "); at != std::string::npos; at = text.find("sprite ", at + 1)) {
            Drawing d{};
            if (std::sscanf(text.c_str() + at, "sprite %d %d %lf %lf;", &d.sprite, &d.frame, &d.x, &d.y) == 4) drawn.push_back(d);
        }
        const Value frames = level[v<"random_index">];
        const double x = row.backgroundX, y = 40;
        std::vector<Drawing> wanted;
        for (int32_t i = -2; i <= row.last; ++i) {
            const int frame = Value(frames[std::abs(i) % 10]).AsInt32();
            wanted.push_back({row.wall, frame, x + 64 * i, y});
            if (i < 2) wanted.push_back({row.edge, frame, 0, y + 64 - 16});
            wanted.push_back({row.trim, frame, x + 40 * i, y + 64 - 16});
            wanted.push_back({row.floor, frame, x + 64 * i, y + 64});
            wanted.push_back({row.bottom, frame, x + 64 * i, y + 128});
        }
        for (int door : {376, 813, row.door}) wanted.push_back({door, 0, x, y});
        ASSERT_EQ(drawn.size(), wanted.size());
        for (size_t k = 0; k < wanted.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(drawn[k].sprite, wanted[k].sprite);
            EXPECT_EQ(drawn[k].frame, wanted[k].frame);
            EXPECT_EQ(drawn[k].x, wanted[k].x);
            EXPECT_EQ(drawn[k].y, wanted[k].y);
        }
    }
}

}  // namespace rocks_level_test
}  // namespace game_test
