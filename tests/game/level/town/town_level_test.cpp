// The town as the level builder makes it from its catalogue entry: two floors of six stages with
// a neutral event on the third or fourth, its pools each dealt once with their numbers, its boss
// groups, its events by floor (the gun teacher only for the gun hero), and the way into the dark
// town at the head of the second floor while the gun hero's quest shows.
#include <set>
#include <string>
#include <vector>

#include "runner/platform/random.h"
#include "tests/game/level/town/encounter_check.h"

namespace game_test {
namespace town_level_test {

using namespace zvs;
using namespace encounter_check;

const std::vector<Encounter> kNewbies = {
    {{"EnemyGobbo", Is(20), Is(1), Is(1), "AttackMaxRange", Is(3)}},
    {{"EnemyBarricade", Is(15), kAny, Is(2)}},
    {{"EnemyMicroTownRat", Is(8), Is(2), kAny, "Poison", Is(1)}, {"EnemyMicroTownRat", Is(8), Is(2), kAny, "Poison", Is(1)}},
    {{"EnemyTrash", Int(5, 10), Real(2, 3), Int(2, 5), "GoldGet", Int(1, 3)},
     {"EnemyTrash", Int(5, 10), Real(2, 3), Int(2, 5), "GoldGet", Int(1, 3)}},
};
const Foe kDoggo{"EnemyDoggo", Is(30), Is(3), Int(3, 4), "BanditStat", kAny, true, {Is(30), Real(1, 2), Is(4)}};
const Foe kSheep{"EnemySheep", Is(5), Real(1, 3), Is(1)};
const std::vector<Encounter> kFirstFloor = {
    {{"EnemyMicroTownRat", Is(15), Is(2), kAny, "Poison", Is(1)}, {"EnemyMicroTownRat", Is(15), Is(2), kAny, "Poison", Is(1)}},
    {{"EnemyGobbo", Is(25), Is(1), Is(1), "AttackMaxRange", Is(5)}},
    {{"EnemyTrash", Is(10), Is(2.5), Is(4), "GoldGet", Int(2, 4)}, {"EnemyBum", Is(20), Is(2), Is(2), "StealGold", Int(2, 4)}},
    {{"EnemyConeGansta", Is(30), Is(2), Is(3), "TimeBash", Is(1)}},
    {{"EnemyConeBuff", Is(30), Is(2), Is(2), "AttackSlow", Is(0.5)}},
    {{"EnemyPlagueDoctor", Is(30), Is(2), Is(4), "EffectPower", Is(1)}},
    {kDoggo},
};
const Foe kRat10{"EnemyMicroTownRat", Is(10), Is(2), kAny, "Poison", Is(1)};
const std::vector<Encounter> kSecondFloor = {
    {kRat10, kRat10, kRat10, kRat10},
    {{"EnemyBalista", Is(60), Is(2.5), Is(8)}},
    {kSheep, kSheep, kSheep, kSheep, {"EnemyShepHerd", Is(20), Is(5), kAny, "SheepStat", kAny, true, {Is(5), Is(2), Is(1)}}},
    {kDoggo, kDoggo},
    {{"EnemyPlagueDoctor", Is(50), Is(2), Is(5), "EffectPower", Is(2)}},
    {{"EnemyGobbo", Is(50), Is(1), Is(3), "AttackMaxRange", Is(8)}},
    {{"EnemyBarricade", Is(30), kAny, Is(3)}, {"EnemyBalista", Is(40), Is(2.5), Is(5)}},
    {{"EnemyBarricade", Is(25), kAny, Is(3)}, {"EnemyGobbo", Is(30), Is(1), Is(3), "AttackMaxRange", Is(8)}},
};
const Foe kBossBandit{"EnemyBandit", Is(50), Real(1, 2), Is(5)};
const std::vector<Encounter> kBosses = {
    {{"EnemyMiniganGobbo"}, {"EnemyAmmoBoxForGobbo"}},
    {{"EnemyShotgunGuy"}, kBossBandit, kBossBandit},
};

class TownLevel : public TownDealWorld {
protected:
    void SetUp() override {
        TownDealWorld::SetUp();
        if (HasFatalFailure()) return;
        MetaObject()[v<"Heroes">] = top->Struct({{v<"All">, New(script<"List">)}});
        levels = New(script<"MetaLevelsStock">);
        MetaObject()[v<"Levels">] = levels.Get();
        entry = Value(levels.Get()[v<"Town">]);
        MetaObject()[v<"LevelStructChosen">] = entry.Get();
        // The gun hero's quest with its own rule: it shows once the big cages are open.
        const Value quest = top->Struct({});
        quest[v<"ShowFunc">] = top->Method(script<"anon@ShowFunc@GunGuyQuest">, quest.Object());
        MetaObject()[v<"Quests">] = top->Struct({{v<"GunGuy">, quest}});
    }
    void Build(uint32_t seed, int32_t hero = 0, bool questShows = false) {
        NewBuild();
        MetaObject()[v<"HeroChosen">] = hero;
        Value(levels.Get()[v<"BigCages">])[v<"Available">] = top->Call(fn<"int64">, questShows ? 3 : 0);
        Random_SetSeed(seed);
        Builder().Call(v<"Init">);
    }
    static Value Floor(int32_t f) { return Value(Value(Level()[v<"ArrayEvents">])[f]); }
    static Value StageOf(int32_t f, int32_t s) { return Floor(f).Call(v<"Find">, s); }
    // The id under which the event table holds the page (-1 for none).
    static int32_t IdOf(const Value& page) {
        const Value pages = Builder()[v<"EventFactory">][v<"AllArray">];
        for (int32_t i = 0; i < pages.Length(); ++i)
            if (Value(pages[i]) == page) return i;
        return -1;
    }
    static std::string Layout() {
        std::string out;
        const Value rows = Level()[v<"StageTypes">];
        for (Value row : rows.Elements()) out += (out.empty() ? "" : " | ") + Numbers(row);
        return out;
    }

    Rooted levels, entry;
};

// The catalogue's entry makes the town; its name is the entry's; its art and music are its own,
// one entry per floor, and the rarity weights the template's.
TEST_F(TownLevel, TheCataloguesEntryMakesTheTown) {
    Build(3);
    const Value level = Level();
    EXPECT_TRUE(level.IsInstanceof(script<"LevelTown">));
    EXPECT_TRUE(level.IsInstanceof(script<"LevelTemplate">));
    EXPECT_EQ(Text(level.String()), "Town");
    EXPECT_EQ(Text(level.String()), Text(entry.Get()[v<"Name">]));
    struct Row {
        const VarName& member;
        const char* numbers;
    };
    const Row rows[] = {
        {v<"spr_wall">, "186 831"},      {v<"spr_floor">, "617 18"}, {v<"spr_bottom">, "228 231"},
        {v<"spr_back_door">, "228 231"}, {v<"spr_door">, "804 246"}, {v<"spr_light">, "771 771"},
        {v<"CardChances">, "50 20 0 -5 -3 0"}, {v<"GearChances">, "50 20 0 -5 -3 0"},
    };
    for (const Row& row : rows) EXPECT_EQ(Numbers(level[row.member]), row.numbers);
    const Value music = level[v<"Music">];
    ASSERT_EQ(music.Length(), 4);
    EXPECT_EQ(Text(music[0]) + " " + Text(music[1]) + " " + Numbers(music[2]) + " " + Numbers(music[3]), "106 67 14 103 59 181");
    EXPECT_FALSE(Value(level[v<"ChangeHero">]).AsBool());
    EXPECT_FALSE(Value(level[v<"ChangePath">]).AsBool());
}

// Over many seeds: each floor is fight, fight, the event on the third or fourth stage, fight,
// boss; the first fight is one of the four easy encounters and every other fight one of its
// floor's pool, so that what was fought and what is left are each encounter of the tables once,
// with their numbers; the boss groups are whole; the events come from the floor's ids.
TEST_F(TownLevel, EachFloorDealsItsPoolsOnce) {
    std::set<int> firstFights, neutralAt[2], events[2];
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        Build(seed);
        const Value layout = Level()[v<"StageTypes">];
        ASSERT_EQ(layout.Length(), 2);
        std::vector<Enemies> newbies, fights[2];
        for (int32_t f = 0; f < 2; ++f) {
            const Value row = layout[f];
            ASSERT_EQ(row.Length(), 6);
            ASSERT_EQ(Floor(f).Call(v<"Length">).AsInt32(), 6);
            int neutrals = 0;
            for (int32_t s = 0; s < 6; ++s) {
                const Value stage = StageOf(f, s);
                const int32_t type = Value(row[s]).AsInt32();
                EXPECT_EQ(Value(stage[v<"Type">]).AsInt32(), type);
                EXPECT_EQ(type, s == 5 ? 2 : type == 1 ? 1 : 0) << "stage " << s;
                if (type == 1) {
                    ++neutrals;
                    neutralAt[f].insert(s);
                    events[f].insert(IdOf(stage[v<"Neutral">]));
                } else if (type == 0) {
                    (f == 0 && s == 0 ? newbies : fights[f]).push_back(OfList(stage[v<"Enemies">]));
                } else {
                    EXPECT_TRUE(Fits(kBosses[size_t(f)], OfList(stage[v<"Enemies">]))) << Shown(OfList(stage[v<"Enemies">]));
                }
            }
            EXPECT_EQ(neutrals, 1) << "floor " << f;
        }
        const Value pools = Level()[v<"enemies_array">];
        std::vector<int> which;
        const std::vector<Enemies> leftNewbies = OfPool(Level()[v<"newbie_array">]);
        EXPECT_EQ(leftNewbies.size(), 3u);
        newbies.insert(newbies.end(), leftNewbies.begin(), leftNewbies.end());
        EXPECT_EQ(OnceEach(kNewbies, newbies, &which), "");
        firstFights.insert(which[0]);
        for (int32_t f = 0; f < 2; ++f) {
            const std::vector<Enemies> left = OfPool(pools[f]);
            EXPECT_EQ(left.size(), 4u) << "floor " << f;
            fights[f].insert(fights[f].end(), left.begin(), left.end());
        }
        EXPECT_EQ(OnceEach(kFirstFloor, fights[0]), "");
        EXPECT_EQ(OnceEach(kSecondFloor, fights[1]), "");
    }
    EXPECT_EQ(firstFights, (std::set<int>{0, 1, 2, 3}));
    for (int f = 0; f < 2; ++f) EXPECT_EQ(neutralAt[f], (std::set<int>{2, 3})) << "floor " << f;
    EXPECT_EQ(events[0], (std::set<int>{24, 25, 27, 28, 31}));
    EXPECT_EQ(events[1], (std::set<int>{27, 28, 29, 31, 32}));
}

// The event ids of each floor, the gun teacher added to both only for the gun hero; a floor's
// draws take from its own ids alone, all of them in time.
TEST_F(TownLevel, TheGunHeroAlsoMeetsTheGunTeacherOnBothFloors) {
    struct Case {
        int32_t hero;
        const char* ids[2];
    };
    const Case cases[] = {
        {0, {"24 25 27 28 31", "27 28 31 32 29"}},
        {3, {"24 25 27 28 31", "27 28 31 32 29"}},
        {4, {"24 25 27 28 31 30", "27 28 31 32 29 30"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hero);
        Build(5, c.hero);
        const Value lists = Level()[v<"events_array">];
        for (int32_t f = 0; f < 2; ++f) {
            EXPECT_EQ(Numbers(lists[f]), c.ids[f]);
            std::set<std::string> drawn;
            for (int i = 0; i < 80; ++i) drawn.insert(std::to_string(IdOf(Level().Call(v<"SetNeutral">, f))));
            std::set<std::string> listed;
            for (Value id : Value(lists[f]).Elements()) listed.insert(Text(id));
            EXPECT_EQ(drawn, listed);
        }
    }
}

// While the gun hero's quest shows, the second floor opens with the dark town's event; its drawn
// event moves to the fourth or fifth stage and its boss to the seventh; the first floor stays.
TEST_F(TownLevel, TheGunHerosQuestOpensTheSecondFloorWithTheWayIntoTheDarkTown) {
    for (bool shows : {false, true}) {
        for (uint32_t seed = 1; seed <= 8; ++seed) {
            SCOPED_TRACE(std::to_string(seed) + (shows ? " shown" : " hidden"));
            Build(seed, 0, shows);
            const Value row = Value(Level()[v<"StageTypes">])[1];
            ASSERT_EQ(row.Length(), shows ? 7 : 6);
            ASSERT_EQ(Floor(1).Call(v<"Length">).AsInt32(), shows ? 7 : 6);
            EXPECT_EQ(Value(Value(Level()[v<"StageTypes">])[0]).Length(), 6);
            EXPECT_EQ(Floor(0).Call(v<"Length">).AsInt32(), 6);
            const Value first = StageOf(1, 0);
            const Value darkTown = Value(Builder()[v<"EventFactory">][v<"DarkTown">])[0];
            EXPECT_EQ(Value(first[v<"Type">]).AsInt32(), shows ? 1 : 0);
            EXPECT_EQ(Value(row[0]).AsInt32(), shows ? 1 : 0);
            if (!shows) continue;
            EXPECT_TRUE(Value(first[v<"Neutral">]) == darkTown);
            const std::string rest = Numbers(row);
            EXPECT_TRUE(rest == "1 0 0 1 0 0 2" || rest == "1 0 0 0 1 0 2") << rest;
            EXPECT_EQ(Value(StageOf(1, 6)[v<"Type">]).AsInt32(), 2);
        }
    }
}

// The builders on their own: a floor given alone takes from that floor's pool even on the first
// floor, the easy encounters only the first fight; an emptied pool gives a fight without enemies;
// every boss call makes a group of its own, and no floor past the second has a boss.
TEST_F(TownLevel, TheBuildersTakeEachEncounterOnce) {
    Build(11);
    const Value level = Level();
    auto left = [&](const VarName& member, int32_t f) {
        const Value pool = f < 0 ? Value(level[member]) : Value(Value(level[member])[f]);
        return pool.Length();
    };
    EXPECT_EQ(left(v<"newbie_array">, -1), 3);
    std::vector<Enemies> taken;
    for (int i = 0; i < 4; ++i) taken.push_back(OfList(level.Call(v<"SetEnemies">, 0)));
    EXPECT_EQ(left(v<"newbie_array">, -1), 3);
    EXPECT_EQ(left(v<"enemies_array">, 0), 0);
    for (const Enemies& e : taken) {
        bool fits = false;
        for (const Encounter& table : kFirstFloor) fits = fits || Fits(table, e);
        EXPECT_TRUE(fits) << Shown(e);
    }
    EXPECT_EQ(level.Call(v<"SetEnemies">, 0).Call(v<"Length">).AsInt32(), 0);
    EXPECT_EQ(level.Call(v<"SetEnemies">, 0, 3).Call(v<"Length">).AsInt32(), 0);
    level.Call(v<"SetEnemies">, 0, 0);
    EXPECT_EQ(left(v<"newbie_array">, -1), 2);

    EXPECT_EQ(level.Call(v<"SetBoss">, 2).Call(v<"Length">).AsInt32(), 0);
    const Value one = level.Call(v<"SetBoss">, 1), two = level.Call(v<"SetBoss">, 1);
    EXPECT_TRUE(Fits(kBosses[1], OfList(one))) << Shown(OfList(one));
    EXPECT_FALSE(one.Call(v<"Find">, 0) == two.Call(v<"Find">, 0));
    EXPECT_FALSE(one.Call(v<"Find">, 1) == StageOf(1, 5)[v<"Enemies">].Call(v<"Find">, 1));
}

}  // namespace town_level_test
}  // namespace game_test
