// The dark tutorial as the level builder makes it from the meta catalogue's entry: one floor of
// twelve stages, the five decks first, the eight groups each met once in a seeded order, the deck
// destroyer and then the soul seller, Zevivu last, and reward weights that never shift.
#include <set>
#include <string>
#include <vector>

#include "tests/game/level/dark_tutorial/stock_level_world.h"

namespace game_test {
namespace dark_tutorial_level_test {

using namespace zvs;

class DarkTutorialLevel : public StockLevelWorld {
protected:
    void SetUp() override {
        StockLevelWorld::SetUp();
        if (HasFatalFailure()) return;
        Choose("DarkTutorial");
    }
    static constexpr int32_t kFights[] = {1, 2, 3, 5, 6, 7, 9, 10};
    static constexpr const char* kDecks =
        "EnemyMiniCursedDeck 5 [1,5) 1, EnemyMiniCursedDeck 5 [1,5) 1, EnemyMiniCursedDeck 5 [1,5) 1, "
        "EnemyMiniCursedDeck 5 [1,5) 1, EnemyMiniCursedDeck 5 [1,5) 1";
};

TEST_F(DarkTutorialLevel, TheCataloguesEntryMakesTheDarkTutorial) {
    Build(7);
    const Value level = Level();
    EXPECT_TRUE(level.IsInstanceof(script<"LevelDarkTutorial">));
    EXPECT_TRUE(level.IsInstanceof(script<"LevelTemplate">));
    EXPECT_TRUE(Value(Obj{GlobalStruct_Get()}[v<"ThisLevel">]) == level);
    EXPECT_EQ(Text(level.String()), Text(entry.Get()[v<"Name">]));
    EXPECT_EQ(Text(level.String()), "DarkTutorial");
    EXPECT_EQ(Shown(level[v<"StageTypes">]), "[[0,0,0,0,1,0,0,0,1,0,0,2]]");
    const struct {
        const VarName& member;
        const char* shown;
    } art[] = {{v<"spr_wall">, "[647]"},  {v<"spr_floor">, "[325]"}, {v<"spr_bottom">, "[1068]"},
               {v<"spr_back_door">, "[604]"}, {v<"spr_door">, "[132]"},  {v<"spr_light">, "[518]"},
               {v<"Music">, "[225,17,[175,24]]"}, {v<"CardChances">, "[50,50,50,50,50,1]"},
               {v<"GearChances">, "[50,50,50,50,50,1]"}};
    for (const auto& row : art) EXPECT_EQ(Shown(level[row.member]), row.shown) << row.member.link.name;
    EXPECT_EQ(Value(level[v<"ArrayEvents">]).Length(), 1);
}

// Stage 0 is the five decks; the eight fights after it take the eight groups of the table, each
// once, the very objects built with the level; the neutral stages open the deck destroyer, then
// the soul seller; Zevivu is the boss.
TEST_F(DarkTutorialLevel, EveryGroupFightsOnceAfterTheDecks) {
    const char* const groups[] = {
        "EnemyCone 20 2 2, EnemyConeBuff 15 2.5 2 AttackSlow 0.5, EnemyConeGansta 15 2 3 TimeBash 1",
        "EnemyGobbo 20 1 1 AttackMaxRange 5, EnemyGobboAxe 25 2.5 5, EnemyGobboPickaxe 25 2 4 StunTime 1",
        "EnemyDarkPlagueDoctor 20 3 2 EffectPower 1, EnemyDarkPlagueDoctor 20 3 2 EffectPower 1, "
        "EnemyDarkPlagueDoctor 20 3 2 EffectPower 1, EnemyDarkPlagueDoctor 20 3 2 EffectPower 1, "
        "EnemyPlagueDoctor 20 3 2 EffectPower 1",
        "EnemyMirror2 20 [2,3) 2, EnemyMirrorKing 30 2.5 0, EnemyMirror2 20 [2,3) 2",
        "EnemyMrHuggles 50 2.5 4",
        "EnemyDarkArmorRack 45 3 4",
        "EnemyGobboAxe 30 2.5 8, EnemyGobboHealer 5 2 0 Heal 5, EnemyGobboHealer 5 2 0 Heal 5, "
        "EnemyGobboHealer 5 2 0 Heal 5, EnemyGobboHealer 5 2 0 Heal 5, EnemyGobboHealer 5 2 0 Heal 5",
        "EnemyWitchHandouts 10 9999 7, EnemyHand 20 1.5 1, EnemyWitchHandouts 10 9999 7",
    };
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        Build(seed);
        const Value pool = Level()[v<"enemies_list">];
        ASSERT_EQ(pool.Call(v<"Length">).AsInt32(), 8);
        EXPECT_TRUE(Matches(kDecks, Sketches(Stage(0, 0)[v<"Enemies">]))) << Sketches(Stage(0, 0)[v<"Enemies">]);
        std::set<int32_t> met;
        for (int32_t k = 0; k < 8; ++k) {
            const Value enemies = Stage(0, kFights[k])[v<"Enemies">];
            const std::string sketch = Sketches(enemies);
            int32_t found = -1;
            for (int32_t g = 0; g < 8; ++g)
                if (Matches(groups[g], sketch)) found = g;
            EXPECT_GE(found, 0) << "stage " << kFights[k] << ": " << sketch;
            met.insert(found);
            // The stage holds the group built with the level, in its order.
            const Value built = pool.Call(v<"Find">, k);
            const Value first = built.Kind() == VALUE_ARRAY ? Value(built[0]) : built;
            EXPECT_TRUE(enemies.Call(v<"Find">, 0) == first) << "stage " << kFights[k];
            if (found == 4) {
                EXPECT_FALSE(Value(enemies.Call(v<"Find">, 0)[v<"Canced">]).AsBool());
            }
            if (found == 3) {
                const double a = StatNow(enemies.Call(v<"Find">, 0), v<"AttackTime">);
                const double b = StatNow(enemies.Call(v<"Find">, 2), v<"AttackTime">);
                EXPECT_NE(a, b) << "each mirror draws its own time";
            }
        }
        EXPECT_EQ(met.size(), 8u);
        EXPECT_EQ(EventId(Stage(0, 4)[v<"Neutral">]), 56);
        EXPECT_EQ(EventId(Stage(0, 8)[v<"Neutral">]), 57);
        EXPECT_EQ(Sketches(Stage(0, 11)[v<"Enemies">]), "ZadedOdavid 150 2 7");
        for (int32_t s = 0; s < 12; ++s) EXPECT_EQ(Value(Stage(0, s)[v<"Type">]).AsInt32(), s == 11 ? 2 : (s == 4 || s == 8));
    }
}

// The builder walks the twelve stages: each fight's enemies join the fight, and the weights stay
// flat to the last stage.
TEST_F(DarkTutorialLevel, TheWeightsStayFlatThroughTheWalk) {
    MakeHero();
    Build(5);
    for (int32_t s = 0; s < 12; ++s) {
        SCOPED_TRACE(s);
        Builder().Call(v<"NextStage">);
        EXPECT_EQ(Value(Level()[v<"Stage">]).AsInt32(), s);
        const Value stage = Stage(0, s);
        if (Value(stage[v<"Type">]) != 1) {
            const Value fighting = Value(2)[v<"Enemies">];
            EXPECT_TRUE(fighting.Call(v<"Find">, 0) == Value(stage[v<"Enemies">]).Call(v<"Find">, 0));
        }
        EXPECT_EQ(Shown(Level()[v<"CardChances">]), "[50,50,50,50,50,1]");
        EXPECT_EQ(Shown(Level()[v<"GearChances">]), "[50,50,50,50,50,1]");
        EXPECT_EQ(Builder().Call(v<"CheckEnd">).AsBool(), s == 11);
    }
}

// Called again during the run (an event adding a stage): the soul seller whatever the place; a
// fight past the eight groups meets five fresh decks; every boss call makes its own Zevivu.
TEST_F(DarkTutorialLevel, LaterCallsGiveTheSoulSellerFreshDecksAndNewBosses) {
    Build(9);
    const Value level = Level();
    EXPECT_EQ(EventId(level.Call(v<"SetNeutral">, 0, 4)), 57);
    EXPECT_EQ(EventId(level.Call(v<"SetNeutral">, 3)), 57);
    const Value extra = level.Call(v<"SetEnemies">, 0, 0);
    EXPECT_TRUE(Matches(kDecks, Sketches(extra))) << Sketches(extra);
    EXPECT_FALSE(extra.Call(v<"Find">, 0) == Stage(0, 0)[v<"Enemies">].Call(v<"Find">, 0));
    const Value boss = level.Call(v<"SetBoss">, 0);
    EXPECT_EQ(Sketches(boss), "ZadedOdavid 150 2 7");
    EXPECT_FALSE(boss.Call(v<"Find">, 0) == Stage(0, 11)[v<"Enemies">].Call(v<"Find">, 0));
}

// The order of the groups comes from the seed.
TEST_F(DarkTutorialLevel, TheSeedDecidesTheOrderOfTheGroups) {
    auto order = [&](uint32_t seed) {
        Build(seed);
        std::string out;
        for (int32_t k : kFights) out += Text(Value(Stage(0, k)[v<"Enemies">].Call(v<"Find">, 0))[v<"Name">]) + " ";
        return out;
    };
    const std::string first = order(11);
    EXPECT_EQ(order(11), first);
    std::set<std::string> orders;
    for (uint32_t seed = 12; seed < 16; ++seed) orders.insert(order(seed));
    EXPECT_GT(orders.size(), 1u);
}

}  // namespace dark_tutorial_level_test
}  // namespace game_test
