// The swamp level as the level builder makes it from the catalogue's entry: four floors of nine,
// nine, nine and five stages, its art and music, its four shuffled encounter pools and event
// rows, and its fights and neutral events dealt from their ends, each taken for good.
#include <set>
#include <string>
#include <vector>

#include "runner/platform/random.h"
#include "tests/game/level/swamp/swamp_world.h"

namespace game_test {
namespace swamp_level_test {

using namespace zvs;

const char* const kAxe = "EnemyMushroomAxe hp=300 at_time=15 attack=1 attack_up=10";
const char* const kCastTotem = "EnemyCastTotem hp=300 at_time=1 attack=0";
const char* const kGhost = "EnemyGhost hp=60 at_time=2~3 attack=2..4";
const std::vector<SwampWorld::Row> kFourthFloor = {
    {"EnemySlimeX64 hp=1 attack=1 phase=0", "EnemySlimeX64 hp=1 attack=1 phase=0"},
    {kGhost, kGhost, kGhost, kGhost, kGhost, kGhost},
    {"EnemyMushroomAxe hp=400 at_time=2 attack=1 attack_up=3", "EnemyMushroomHammer hp=250 at_time=2.5 attack=10 poison=3",
     "EnemyMushroomGun hp=150 at_time=5 attack=5"},
    {kAxe, kCastTotem, kAxe, kCastTotem},
};
const std::set<int32_t> kEventRows[] = {{91, 92, 93, 78}, {92, 94, 95, 96, 90}, {90, 92, 94, 95, 96}, {92, 93, 94, 95, 96}};
const ScriptName* const kStatements[] = {&level::m::LevelSwamp::FirstFloorPool, &level::m::LevelSwamp::SecondFloorPool,
                                         &level::m::LevelSwamp::ThirdFloorPool, &level::m::LevelSwamp::FourthFloorPool};

class SwampLevel : public SwampWorld {
protected:
    std::vector<int32_t> Ids(const Value& row) {
        std::vector<int32_t> ids;
        for (Value id : row.Elements()) ids.push_back(id.AsInt32());
        return ids;
    }
    static Value EventPage(int32_t id) { return Value(Value(Builder()[v<"EventFactory">])[v<"AllArray">])[id]; }
};

// The catalogue's entry makes the level; its name, layout, art and music are its own, its reward
// weights the template's; each stage record has its layout's kind.
TEST_F(SwampLevel, TheCataloguesEntryMakesTheLevelWithItsLayoutArtAndMusic) {
    EXPECT_TRUE(Value(entry.Get()[v<"Level">]).IsMethod());
    Build(7);
    const Value level = Level();
    EXPECT_TRUE(level.IsInstanceof(script<"LevelSwamp">));
    EXPECT_TRUE(level.IsInstanceof(script<"LevelTemplate">));
    EXPECT_TRUE(Value(Obj{GlobalStruct_Get()}[v<"ThisLevel">]) == level);
    EXPECT_EQ(Text(level.String()), "Swamp");
    EXPECT_EQ(Text(level.String()), Text(entry.Get()[v<"Name">]));
    EXPECT_EQ(Shown(level[v<"StageTypes">]), "[[1,0,0,1,0,0,1,0,2],[1,0,0,1,0,0,1,0,2],[1,0,0,1,0,0,1,0,2],[1,0,1,0,2]]");
    EXPECT_EQ(Shown(level[v<"Music">]), "[176,61,[47,251],[32,215],[177,87],[155,170]]");
    EXPECT_EQ(Numbers(level[v<"CardChances">]), "50 20 0 -5 -3 0");
    EXPECT_EQ(Numbers(level[v<"GearChances">]), "50 20 0 -5 -3 0");
    EXPECT_EQ(Value(level[v<"newbie_array">]).Length(), 0);
    ExpectRoomArt(0, {"1006", "1199", "919", "999", "775", "570"});
    ExpectRoomArt(1, {"1234", "1157", "903", "662", "309", "570"});
    ExpectRoomArt(2, {"533", "915", "520", "797", "305", "570"});
    ExpectRoomArt(3, {"90", "235", "751", "797", "626", "570"});
    ExpectRoomArt(6, {"90", "235", "751", "797", "626", "570"});
    const Value layout = level[v<"StageTypes">];
    for (int32_t f = 0; f < 4; ++f) {
        const Value row = layout[f];
        ASSERT_EQ(Value(Value(level[v<"ArrayEvents">])[f]).Call(v<"Length">).AsInt32(), row.Length());
        for (int32_t s = 0; s < row.Length(); ++s) EXPECT_TRUE(Value(Stage(f, s)[v<"Type">]) == Value(row[s])) << f << "/" << s;
    }
}

// Create: the four pools are the statements' builds made with the same draws, each then
// shuffled; the fourth floor's is its table; the event rows are the floors' ids, shuffled, each
// an integer. Another seed orders them otherwise.
TEST_F(SwampLevel, CreateShufflesEveryBuiltPoolAndEventRow) {
    std::set<std::string> orders;
    for (uint32_t seed : {2u, 5u, 9u}) {
        SCOPED_TRACE(seed);
        const Value unshuffled = Made(seed);
        std::vector<std::vector<std::string>> built;
        for (const ScriptName* statement : kStatements) built.push_back(Signatures(Built(unshuffled, *statement)));
        {
            // Nothing of this level is held across the next build, which frees it.
            const Value level = Made(seed);
            level.Call(v<"Create">);
            const Value pools = level[v<"enemies_array">];
            ASSERT_EQ(pools.Length(), 4);
            std::string order;
            for (int32_t f = 0; f < 4; ++f) {
                EXPECT_EQ(Signatures(pools[f]), built[size_t(f)]) << "floor " << f;
                for (Value encounter : Value(pools[f]).Elements()) order += Signature(encounter) + ";";
            }
            orders.insert(order);
            const Value rows = level[v<"events_array">];
            ASSERT_EQ(rows.Length(), 4);
            std::string rowOrder;
            for (int32_t f = 0; f < 4; ++f) {
                const std::vector<int32_t> ids = Ids(rows[f]);
                EXPECT_EQ(std::set<int32_t>(ids.begin(), ids.end()), kEventRows[f]) << "floor " << f;
                EXPECT_EQ(ids.size(), kEventRows[f].size()) << "floor " << f;
                EXPECT_EQ(Value(Value(rows[f])[0]).Kind(), uint32_t(VALUE_INT64));
                for (int32_t id : ids) rowOrder += std::to_string(id) + ",";
            }
            orders.insert(rowOrder);
        }
        EXPECT_EQ(DiffersInOrder(Built(Made(seed), level::m::LevelSwamp::FourthFloorPool), kFourthFloor), "");
    }
    EXPECT_EQ(orders.size(), 6u) << "the seed does not change the orders";
}

// The build deals each floor's fights from the end of its shuffled pool, in stage order, the
// same enemies in the same order, and its neutral events likewise from the end of its row;
// what is left is the front of each.
TEST_F(SwampLevel, TheBuildDealsEachStageFromTheEndOfItsPool) {
    const int32_t fights[] = {5, 5, 5, 2}, neutrals[] = {3, 3, 3, 2};
    for (uint32_t seed : {4u, 13u}) {
        SCOPED_TRACE(seed);
        const Value level = Made(seed);
        level.Call(v<"Create">);
        Builder()[v<"Level">] = level;
        std::vector<std::vector<Value>> pools, rows;
        for (int32_t f = 0; f < 4; ++f) {
            pools.push_back(Entries(Value(level[v<"enemies_array">])[f]));
            rows.push_back(Entries(Value(level[v<"events_array">])[f]));
        }
        level.Call(v<"Init">);
        for (int32_t f = 0; f < 4; ++f) {
            SCOPED_TRACE(f);
            const Value layout = Value(level[v<"StageTypes">])[f];
            size_t fought = 0, met = 0;
            for (int32_t s = 0; s < layout.Length(); ++s) {
                const Value record = Stage(f, s);
                if (Value(layout[s]) == 0) {
                    const Value dealt = pools[size_t(f)][pools[size_t(f)].size() - 1 - fought++];
                    const Value got = Value(record[v<"Enemies">]).Call(v<"GetArray">);
                    ASSERT_EQ(got.Length(), dealt.Kind() == VALUE_ARRAY ? dealt.Length() : 1);
                    for (int32_t i = 0; i < got.Length(); ++i)
                        EXPECT_TRUE(Value(got[i]) == (dealt.Kind() == VALUE_ARRAY ? Value(dealt[i]) : dealt)) << "stage " << s;
                } else if (Value(layout[s]) == 1) {
                    const int32_t id = rows[size_t(f)][rows[size_t(f)].size() - 1 - met++].AsInt32();
                    EXPECT_TRUE(Value(record[v<"Neutral">]) == EventPage(id)) << "stage " << s;
                }
            }
            EXPECT_EQ(int32_t(fought), fights[f]);
            EXPECT_EQ(int32_t(met), neutrals[f]);
            const Value left = Value(level[v<"enemies_array">])[f];
            ASSERT_EQ(size_t(left.Length()), pools[size_t(f)].size() - fought);
            for (int32_t i = 0; i < left.Length(); ++i) EXPECT_TRUE(Value(left[i]) == pools[size_t(f)][size_t(i)]);
            EXPECT_EQ(size_t(Value(Value(level[v<"events_array">])[f]).Length()), rows[size_t(f)].size() - met);
        }
    }
}

// Later deals, as events and potions make them: the stage is not read, a single enemy comes as a
// List of one, a spent pool gives a fight without enemies, a spent event row NoEvent; a floor
// the swamp does not have is an index error.
TEST_F(SwampLevel, LaterDealsTakeWhatTheBuildLeft) {
    Build(21);
    const Value level = Level();
    for (int32_t f = 0; f < 4; ++f) {
        SCOPED_TRACE(f);
        int32_t calls = 0;
        while (Value(Value(level[v<"enemies_array">])[f]).Length() > 0) {
            const Value pool = Value(level[v<"enemies_array">])[f];
            const int32_t before = pool.Length();
            const Value last = pool[before - 1];
            const Value got = (calls % 3 == 0   ? level.Call(v<"SetEnemies">, f)
                               : calls % 3 == 1 ? level.Call(v<"SetEnemies">, f, 0)
                                                : level.Call(v<"SetEnemies">, f, 7))
                                  .Call(v<"GetArray">);
            ++calls;
            ASSERT_EQ(got.Length(), last.Kind() == VALUE_ARRAY ? last.Length() : 1);
            EXPECT_TRUE(Value(got[0]) == (last.Kind() == VALUE_ARRAY ? Value(last[0]) : last));
            EXPECT_EQ(Value(Value(level[v<"enemies_array">])[f]).Length(), before - 1);
        }
        EXPECT_EQ(level.Call(v<"SetEnemies">, f).Call(v<"Length">).AsInt32(), 0);

        const std::vector<int32_t> left = Ids(Value(level[v<"events_array">])[f]);
        for (size_t i = left.size(); i-- > 0;) EXPECT_TRUE(level.Call(v<"SetNeutral">, f) == EventPage(left[i]));
        for (int32_t again = 0; again < 2; ++again) EXPECT_TRUE(level.Call(v<"SetNeutral">, f, 3) == EventPage(1)) << "NoEvent";
    }
    EXPECT_EQ(Ids(Value(level[v<"events_array">])[0]).size(), 0u);
    EXPECT_EQ(ErrorOf([&] { level.Call(v<"SetEnemies">, 4); }), "index out of bounds request 4 maximum size is 4");
    EXPECT_EQ(ErrorOf([&] { level.Call(v<"SetNeutral">, -1); }), "index out of bounds request -1 maximum size is 4");
}

// The builder walks every stage of every floor, each fight's and boss's enemies in the fight (a
// summoner box too, on no one's side), and the walk ends the level.
TEST_F(SwampLevel, TheWalkBringsEachStagesEnemiesIntoTheFight) {
    Build(8);
    const int32_t encountersLeft[] = {4, 5, 2, 2}, idsLeft[] = {1, 2, 2, 3};
    for (int32_t f = 0; f < 4; ++f) {
        EXPECT_EQ(Value(Value(Level()[v<"enemies_array">])[f]).Length(), encountersLeft[f]) << f;
        EXPECT_EQ(Value(Value(Level()[v<"events_array">])[f]).Length(), idsLeft[f]) << f;
    }
    for (int32_t f = 0; f < 4; ++f) {
        if (f > 0) Level().Call(v<"FloorUp">);
        const int32_t stages = Value(Value(Level()[v<"StageTypes">])[f]).Length();
        for (int32_t s = 0; s < stages; ++s) {
            SCOPED_TRACE(std::to_string(f) + "/" + std::to_string(s));
            Builder().Call(v<"NextStage">);
            const Value stage = Builder()[v<"CurrentEvent">];
            EXPECT_TRUE(stage == Stage(f, s));
            if (Value(stage[v<"Type">]) == 1) continue;
            const Value fighting = Value(Instance(2)[v<"Fighters">]).Call(v<"GetArray">);
            for (Value enemy : Value(stage[v<"Enemies">]).Call(v<"GetArray">).Elements()) {
                bool in = false;
                for (Value fighter : fighting.Elements()) in = in || fighter == enemy;
                EXPECT_TRUE(in) << Text(enemy[v<"Name">]);
            }
        }
    }
    EXPECT_TRUE(Builder().Call(v<"CheckEnd">).AsBool());
}

}  // namespace swamp_level_test
}  // namespace game_test
