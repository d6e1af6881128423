// The dark town as the level builder makes it from the constructor under its global name (as the
// town's event hands it over): one floor of seven fights that take the whole pool, each group
// whole and with its own draws, one event on the fourth to sixth stage, the shotgun guy's group,
// and rarity weights of its own.
#include <set>
#include <string>
#include <vector>

#include "runner/platform/random.h"
#include "tests/game/level/town/encounter_check.h"

namespace level {
RValue& zvs_GlobalScript_LevelStock(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace level

namespace game_test {
namespace dark_town_level_test {

using namespace zvs;
using namespace encounter_check;

const Foe kRat{"EnemyMicroTownRat", Int(3, 7), Real(1.5, 2.5), kAny, "Poison", Is(1)};
const Foe kShepHerd{"EnemyShepHerd", Is(20), Real(2, 4), kAny, "SheepStat", kAny, true, {Is(5), Is(2), Is(1)}};
const Foe kDoggo{"EnemyDoggo", Is(20), Is(3), Int(3, 4), "BanditStat", kAny, true, {Is(10), Real(1, 2), Is(4)}};
const std::vector<Encounter> kPool = {
    {kRat, kRat, kRat, kRat, kRat, kRat},
    {{"EnemyBalista", Is(100), Is(2.5), Is(8)}},
    {kShepHerd, kShepHerd, kShepHerd},
    {kDoggo, kDoggo, kDoggo},
    {{"EnemyPlagueDoctor", Is(60), Is(1.5), Is(5), "EffectPower", Is(3)}},
    {{"EnemyGobbo", Is(50), Is(0.5), Is(1), "AttackMaxRange", Is(20)}},
    {{"EnemyBigBomb", Is(70), kAny, kAny, "Time", Is(10)}},
};
const Foe kBandit{"EnemyBandit", Is(50), Real(2, 3), Is(5)};
const Encounter kBoss = {{"EnemyShotgunGuy"}, kBandit, kBandit};

class DarkTownLevel : public TownDealWorld {
protected:
    void SetUp() override {
        TownDealWorld::SetUp();
        if (HasFatalFailure()) return;
        Obj global(GlobalStruct_Get());
        RValue result;
        result.InitUndefined();
        level::zvs_GlobalScript_LevelStock(global.ptr, global.ptr, result, 0, nullptr);
    }
    void Build(uint32_t seed, int32_t hero = 0) {
        NewBuild();
        MetaObject()[v<"HeroChosen">] = hero;
        Random_SetSeed(seed);
        Builder().Call(v<"Init">, Value(Obj{GlobalStruct_Get()}[v<"LevelDarkTown">]));
    }
    static Value StageOf(int32_t s) { return Value(Level()[v<"Events">]).Call(v<"Find">, s); }
    static int32_t IdOf(const Value& page) {
        const Value pages = Builder()[v<"EventFactory">][v<"AllArray">];
        for (int32_t i = 0; i < pages.Length(); ++i)
            if (Value(pages[i]) == page) return i;
        return -1;
    }
};

// The global constructor makes the dark town, named so (its boss and the light look for the
// name), with its own art, music and richer rewards, which the template's shifts then move.
TEST_F(DarkTownLevel, TheGlobalConstructorMakesTheDarkTown) {
    Build(2);
    const Value level = Level();
    EXPECT_TRUE(level.IsInstanceof(script<"LevelDarkTown">));
    EXPECT_TRUE(level.IsInstanceof(script<"LevelTemplate">));
    EXPECT_EQ(Text(level.String()), "DarkTown");
    struct Row {
        const VarName& member;
        const char* numbers;
    };
    const Row rows[] = {
        {v<"spr_wall">, "1043"}, {v<"spr_floor">, "471"}, {v<"spr_bottom">, "231"},
        {v<"spr_back_door">, "231"}, {v<"spr_door">, "246"}, {v<"spr_light">, "518"},
        {v<"CardChances">, "10 40 40 20 10 1"}, {v<"GearChances">, "10 40 40 20 10 1"},
    };
    for (const Row& row : rows) EXPECT_EQ(Numbers(level[row.member]), row.numbers);
    const Value music = level[v<"Music">];
    ASSERT_EQ(music.Length(), 3);
    EXPECT_EQ(Text(music[0]) + " " + Text(music[1]) + " " + Numbers(music[2]), "106 67 59 181");
    EXPECT_FALSE(Value(level[v<"ChangeHero">]).AsBool());
    Builder().Call(v<"NextStage">);
    EXPECT_EQ(Numbers(level[v<"CardChances">]), "9 40 42 21 10 1");
    EXPECT_EQ(Numbers(level[v<"GearChances">]), "5 39 42 21 10 1");
}

// Over many seeds: seven fights, the event on the fourth, fifth or sixth stage and the boss last;
// the fights take every encounter of the pool once, groups whole, each member with its own draws;
// the event comes from the five ids, or six with the gun hero.
TEST_F(DarkTownLevel, TheFloorFightsThroughTheWholePoolOnce) {
    struct Case {
        int32_t hero;
        std::set<int> ids;
    };
    const Case cases[] = {{0, {27, 28, 29, 31, 32}}, {4, {27, 28, 29, 30, 31, 32}}};
    for (const Case& c : cases) {
        std::set<int> neutralAt, events, seenDraws;
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(std::to_string(c.hero) + " " + std::to_string(seed));
            Build(seed, c.hero);
            const Value layout = Level()[v<"StageTypes">];
            ASSERT_EQ(layout.Length(), 1);
            const Value row = layout[0];
            ASSERT_EQ(row.Length(), 9);
            std::vector<Enemies> fights;
            for (int32_t s = 0; s < 9; ++s) {
                const Value stage = StageOf(s);
                const int32_t type = Value(row[s]).AsInt32();
                EXPECT_EQ(Value(stage[v<"Type">]).AsInt32(), type);
                if (s == 8) {
                    EXPECT_EQ(type, 2);
                    EXPECT_TRUE(Fits(kBoss, OfList(stage[v<"Enemies">]))) << Shown(OfList(stage[v<"Enemies">]));
                } else if (type == 1) {
                    neutralAt.insert(s);
                    events.insert(IdOf(stage[v<"Neutral">]));
                } else {
                    EXPECT_EQ(type, 0);
                    fights.push_back(OfList(stage[v<"Enemies">]));
                }
            }
            ASSERT_EQ(fights.size(), 7u);
            EXPECT_EQ(OnceEach(kPool, fights), "");
            EXPECT_EQ(Value(Value(Level()[v<"enemies_array">])[0]).Length(), 0);
            // Each rat of the six draws its own hit points.
            for (const Enemies& e : fights)
                if (e.size() == 6) {
                    std::set<double> hps;
                    for (const Value& rat : e) hps.insert(Stat(rat, v<"Hp">));
                    seenDraws.insert(int(hps.size()));
                }
        }
        EXPECT_EQ(neutralAt, (std::set<int>{3, 4, 5}));
        EXPECT_EQ(events, c.ids);
        EXPECT_GT(*seenDraws.rbegin(), 1);
    }
}

// The builders on their own: with the pool taken a further fight gets no enemies; the boss is a
// new group each call and there is none on another floor.
TEST_F(DarkTownLevel, TheBuildersAfterThePoolIsTaken) {
    Build(9);
    const Value level = Level();
    EXPECT_EQ(level.Call(v<"SetEnemies">, 0).Call(v<"Length">).AsInt32(), 0);
    EXPECT_EQ(level.Call(v<"SetEnemies">, 0, 2).Call(v<"Length">).AsInt32(), 0);
    EXPECT_EQ(level.Call(v<"SetBoss">, 1).Call(v<"Length">).AsInt32(), 0);
    const Value one = level.Call(v<"SetBoss">, 0), two = level.Call(v<"SetBoss">, 0);
    EXPECT_TRUE(Fits(kBoss, OfList(one))) << Shown(OfList(one));
    EXPECT_FALSE(one.Call(v<"Find">, 0) == two.Call(v<"Find">, 0));
    EXPECT_FALSE(one.Call(v<"Find">, 2) == StageOf(8)[v<"Enemies">].Call(v<"Find">, 2));
}

}  // namespace dark_town_level_test
}  // namespace game_test
