// The church as the level builder makes it from its catalogue entry: a short first floor and a
// long second, the weak first fight and each floor's shuffled pool of single enemies and pairs
// each dealt once with their numbers, the mega pope and the three giant angels, the events by
// floor, and the change of hero after the first floor.
#include <set>
#include <string>
#include <vector>

#include "runner/platform/random.h"
#include "tests/game/level/town/encounter_check.h"

namespace game_test {
namespace church_level_test {

using namespace zvs;
using namespace encounter_check;

Foe Pope(double hp, double attack, double change) { return {"EnemyBattlePope", Is(hp), Is(1.5), Is(attack), "MaxChange", Is(change)}; }
Foe Plain(const char* type, double hp, double atTime, double attack) { return {type, Is(hp), Is(atTime), Is(attack)}; }
const Foe kFastDemon{"EnemyDemon1", Is(35), Is(2), Is(5), "SpdUp", Is(1.5)};

const std::vector<Encounter> kNewbies = {
    {Pope(20, 2, 2)},
    {{"EnemyBarricade", Is(15), kAny, Is(3)}},
    {Plain("EnemyEvilWardrobe", 15, 1, 1)},
    {Plain("EnemyWeepingAngel", 15, 3, 50)},
};
const std::vector<Encounter> kFirstFloor = {
    {Pope(30, 3, 5)},
    {Plain("EnemyMirror", 15, 3, 4)},
    {Plain("EnemyEvilWardrobe", 20, 1, 2)},
    {{"EnemyBarricade", Is(35), kAny, Is(4)}},
    {{"EnemyConfessionBooth", Is(30), Is(1.5), kAny, "AttackUp", Is(1)}},
    {Plain("EnemyCultist", 40, 2.5, 3)},
    {Plain("EnemyWeepingAngel", 15, 3, 10), Plain("EnemyWeepingAngel", 15, 3, 10)},
};
const std::vector<Encounter> kSecondFloor = {
    {Pope(50, 5, 10)},
    {Plain("EnemyMirror", 35, 2, 7)},
    {{"EnemyBarricade", Is(35), kAny, Is(4)}, Pope(30, 3, 5)},
    {{"EnemyConfessionBooth", Is(50), Is(1), kAny, "AttackUp", Is(2)}},
    {kFastDemon, Plain("EnemyDemon2", 35, 2, 5)},
    {Plain("EnemyDemon3", 40, 3, 10), Plain("EnemyDemon2", 35, 2, 5)},
    {kFastDemon, Plain("EnemyDemon3", 40, 3, 10)},
    {kFastDemon, Plain("EnemyWeepingAngel", 25, 3, 10)},
    {Plain("EnemyDemon2", 35, 2, 5), Plain("EnemyWeepingAngel", 25, 3, 10)},
    {Plain("EnemyDemon3", 35, 3, 7), Plain("EnemyWeepingAngel", 25, 3, 10)},
};
const Foe kGiantAngel = Plain("EnemyGigaWeepingAngel", 75, 3, 20);
const std::vector<Encounter> kBosses = {{{"EnemyMegaPope"}}, {kGiantAngel, kGiantAngel, kGiantAngel}};

class ChurchLevel : public TownDealWorld {
protected:
    void SetUp() override {
        TownDealWorld::SetUp();
        if (HasFatalFailure()) return;
        MetaObject()[v<"Heroes">] = top->Struct({{v<"All">, New(script<"List">)}});
        const Value levels = New(script<"MetaLevelsStock">);
        entry = Value(levels[v<"Church">]);
        MetaObject()[v<"LevelStructChosen">] = entry.Get();
    }
    void Build(uint32_t seed) {
        NewBuild();
        Random_SetSeed(seed);
        Builder().Call(v<"Init">);
    }
    static Value Floor(int32_t f) { return Value(Value(Level()[v<"ArrayEvents">])[f]); }
    static int32_t IdOf(const Value& page) {
        const Value pages = Builder()[v<"EventFactory">][v<"AllArray">];
        for (int32_t i = 0; i < pages.Length(); ++i)
            if (Value(pages[i]) == page) return i;
        return -1;
    }

    Rooted entry;
};

// The catalogue's entry makes the church; its name is the entry's; the layout is fixed, the art
// and music its own, and the run offers a change of hero after the first floor.
TEST_F(ChurchLevel, TheCataloguesEntryMakesTheChurch) {
    Build(4);
    const Value level = Level();
    EXPECT_TRUE(level.IsInstanceof(script<"LevelChurch">));
    EXPECT_TRUE(level.IsInstanceof(script<"LevelTemplate">));
    EXPECT_EQ(Text(level.String()), "Church");
    EXPECT_EQ(Text(level.String()), Text(entry.Get()[v<"Name">]));
    const Value layout = level[v<"StageTypes">];
    ASSERT_EQ(layout.Length(), 2);
    EXPECT_EQ(Numbers(layout[0]), "0 0 1 0 2");
    EXPECT_EQ(Numbers(layout[1]), "0 0 1 0 0 1 0 2");
    struct Row {
        const VarName& member;
        const char* numbers;
    };
    const Row rows[] = {
        {v<"spr_wall">, "612 1134"},     {v<"spr_floor">, "89 699"},  {v<"spr_bottom">, "967 727"},
        {v<"spr_back_door">, "967 727"}, {v<"spr_door">, "803 283"}, {v<"spr_light">, "771 771"},
        {v<"CardChances">, "50 20 0 -5 -3 0"}, {v<"GearChances">, "50 20 0 -5 -3 0"},
    };
    for (const Row& row : rows) EXPECT_EQ(Numbers(level[row.member]), row.numbers);
    const Value music = level[v<"Music">];
    ASSERT_EQ(music.Length(), 4);
    EXPECT_EQ(Text(music[0]) + " " + Text(music[1]) + " " + Numbers(music[2]) + " " + Numbers(music[3]), "18 216 178 7 253 213");
    EXPECT_TRUE(Value(level[v<"ChangeHero">]).AsBool());
    EXPECT_FALSE(Value(level[v<"ChangePath">]).AsBool());
}

// Over many seeds: the first fight is one of the four weak candidates and every other fight an
// encounter of its floor's pool, so that what was fought and what is left are each encounter of
// the tables once, pairs whole; the bosses are the mega pope and the three giant angels; each
// event stage draws from its floor's ids.
TEST_F(ChurchLevel, EachFloorDealsItsPoolsOnce) {
    std::set<int> firstFights, events[2];
    bool sameEventTwice = false;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        Build(seed);
        std::vector<Enemies> newbies, fights[2];
        for (int32_t f = 0; f < 2; ++f) {
            const Value row = Value(Level()[v<"StageTypes">])[f];
            ASSERT_EQ(Floor(f).Call(v<"Length">).AsInt32(), row.Length());
            std::vector<int> drawn;
            for (int32_t s = 0; s < row.Length(); ++s) {
                const Value stage = Floor(f).Call(v<"Find">, s);
                const int32_t type = Value(row[s]).AsInt32();
                EXPECT_EQ(Value(stage[v<"Type">]).AsInt32(), type);
                if (type == 1) {
                    drawn.push_back(IdOf(stage[v<"Neutral">]));
                    events[f].insert(drawn.back());
                } else if (type == 2) {
                    EXPECT_TRUE(Fits(kBosses[size_t(f)], OfList(stage[v<"Enemies">]))) << Shown(OfList(stage[v<"Enemies">]));
                } else {
                    (f == 0 && s == 0 ? newbies : fights[f]).push_back(OfList(stage[v<"Enemies">]));
                }
            }
            if (f == 1 && drawn.size() == 2 && drawn[0] == drawn[1]) sameEventTwice = true;
        }
        ASSERT_EQ(newbies.size(), 1u);
        EXPECT_EQ(newbies[0].size(), 1u);
        const std::vector<Enemies> leftNewbies = OfPool(Level()[v<"newbie_array">]);
        EXPECT_EQ(leftNewbies.size(), 3u);
        newbies.insert(newbies.end(), leftNewbies.begin(), leftNewbies.end());
        std::vector<int> which;
        EXPECT_EQ(OnceEach(kNewbies, newbies, &which), "");
        firstFights.insert(which[0]);
        const Value pools = Level()[v<"enemies_array">];
        const size_t taken[2] = {2, 5};
        for (int32_t f = 0; f < 2; ++f) {
            EXPECT_EQ(fights[f].size(), taken[f]) << "floor " << f;
            const std::vector<Enemies> left = OfPool(pools[f]);
            EXPECT_EQ(left.size(), 5u) << "floor " << f;
            fights[f].insert(fights[f].end(), left.begin(), left.end());
        }
        EXPECT_EQ(OnceEach(kFirstFloor, fights[0]), "");
        EXPECT_EQ(OnceEach(kSecondFloor, fights[1]), "");
    }
    EXPECT_EQ(firstFights, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(events[0], (std::set<int>{33, 35, 36}));
    EXPECT_EQ(events[1], (std::set<int>{37, 38}));
    EXPECT_TRUE(sameEventTwice) << "the second floor's two events draw on their own";
}

// The builders on their own: each further first fight takes the next weak candidate until none
// is left; a floor given alone takes from its pool; the bosses are new each call, none past the
// second floor.
TEST_F(ChurchLevel, TheBuildersTakeEachEncounterOnce) {
    Build(6);
    const Value level = Level();
    for (int i = 0; i < 3; ++i) {
        const Enemies next = OfList(level.Call(v<"SetEnemies">, 0, 0));
        bool fits = false;
        for (const Encounter& table : kNewbies) fits = fits || Fits(table, next);
        EXPECT_TRUE(fits) << Shown(next);
    }
    EXPECT_EQ(level.Call(v<"SetEnemies">, 0, 0).Call(v<"Length">).AsInt32(), 0);
    const Enemies fromSecond = OfList(level.Call(v<"SetEnemies">, 1));
    bool fits = false;
    for (const Encounter& table : kSecondFloor) fits = fits || Fits(table, fromSecond);
    EXPECT_TRUE(fits) << Shown(fromSecond);
    EXPECT_EQ(Value(Value(level[v<"enemies_array">])[1]).Length(), 4);
    EXPECT_EQ(Value(Value(level[v<"enemies_array">])[0]).Length(), 5);

    EXPECT_EQ(level.Call(v<"SetBoss">, 2).Call(v<"Length">).AsInt32(), 0);
    const Value one = level.Call(v<"SetBoss">, 0), two = level.Call(v<"SetBoss">, 0);
    EXPECT_FALSE(one.Call(v<"Find">, 0) == two.Call(v<"Find">, 0));
    const Value angels = level.Call(v<"SetBoss">, 1);
    EXPECT_TRUE(Fits(kBosses[1], OfList(angels))) << Shown(OfList(angels));
    EXPECT_FALSE(angels.Call(v<"Find">, 0) == angels.Call(v<"Find">, 1));
}

}  // namespace church_level_test
}  // namespace game_test
