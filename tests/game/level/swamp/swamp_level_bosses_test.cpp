// The swamp's bosses: the three fixed groups of its first floors, and the last floor's dark hero:
// drawn among the unlocked heroes before the engineer (never the pet hero), replaced by the
// negative hero one time in five, made a 500-point enemy without artifacts; a dark negative hero
// hands the player a poison for everyone as the level is made.
#include <map>
#include <set>
#include <string>

#include "tests/game/level/swamp/swamp_world.h"

namespace game_test {
namespace swamp_level_bosses_test {

using namespace zvs;

class SwampBosses : public SwampWorld {
protected:
    void SetUp() override {
        SwampWorld::SetUp();
        if (HasFatalFailure()) return;
        level = Made(1);
    }
    Value DarkHero() { return Value(level.Get().Call(v<"SetBoss">, 3)).Call(v<"Find">, 0); }
    // The names of the heroes in the level's candidates.
    std::string Candidates() {
        std::string out;
        for (Value hero : Value(level.Get()[v<"array_heroes">]).Elements()) out += (out.empty() ? "" : " ") + Text(hero[v<"Name">]);
        return out;
    }

    Rooted level;
};

// Floors 0 to 2: their groups in order, made afresh at each call; any other floor has none.
TEST_F(SwampBosses, TheFirstFloorsFaceTheirGroupsAndOtherFloorsNone) {
    struct Case {
        Value floor;
        const char* fighters;  // "Name hp attack-time", ", " between
    };
    const Case cases[] = {
        {0, "HangedBag 100 10, HangedBag 100 10, HangedTree 1000 9999, HangedBag 100 10"},
        {1, "ParryMaster 200 4, Bag 1000 9999"},
        {2, "Invulnerable 1000 3, InvulnerableTotem 25 9999, InvulnerableTotem 25 9999, InvulnerableTotem 25 9999"},
        {4, ""},
        {-1, ""},
        {0.5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(c.floor));
        const Value bosses = level.Get().Call(v<"SetBoss">, c.floor);
        std::string got;
        for (Value fighter : bosses.Call(v<"GetArray">).Elements())
            got += std::string(got.empty() ? "" : ", ") + Text(fighter[v<"Name">]) + " " + Text(StatOf(fighter, v<"Hp">).Call(v<"Get">)) + " " +
                   Text(StatOf(fighter, v<"AttackTime">).Call(v<"Get">));
        EXPECT_EQ(got, c.fighters);
        if (bosses.Call(v<"Length">) > 0) {
            EXPECT_FALSE(bosses.Call(v<"Find">, 0) == Value(level.Get().Call(v<"SetBoss">, c.floor)).Call(v<"Find">, 0));
        }
    }
}

// The dark hero: one enemy of 500 of 500 points, its class's number and entry kept, its starting
// artifact taken off, its ability row the dark hero's; the level keeps the draw.
TEST_F(SwampBosses, TheDarkHeroIsAHeroTurnedEnemy) {
    for (int32_t build = 0; build < 6; ++build) {
        SCOPED_TRACE(build);
        const Value bosses = level.Get().Call(v<"SetBoss">, 3);
        ASSERT_EQ(bosses.Call(v<"Length">).AsInt32(), 1);
        const Value hero = bosses.Call(v<"Find">, 0);
        EXPECT_EQ(Text(hero[v<"Side">]), "Evil");
        EXPECT_EQ(StatOf(hero, v<"Hp">).Call(v<"Get">).AsReal(), 500);
        EXPECT_EQ(StatOf(hero, v<"MaxHp">).Call(v<"Get">).AsReal(), 500);
        EXPECT_TRUE(Value(hero[v<"MetaHero">]) == Value(level.Get()[v<"meta_dark_hero">]));
        EXPECT_TRUE(Value(hero[v<"Number">]) == Value(Value(hero[v<"MetaHero">])[v<"Class">]));
        EXPECT_TRUE(Value(hero[v<"Number">]) == Value(level.Get()[v<"dark_hero_num">]));
        EXPECT_EQ(Text(hero[v<"Name">]), Text(Value(hero[v<"MetaHero">])[v<"Name">]));
        EXPECT_EQ(Value(hero[v<"ListArtifacts">]).Call(v<"Length">).AsInt32(), 0);
        const Value rows = hero.Call(v<"GetDrawSpells">);
        ASSERT_EQ(rows.Length(), 1);
        EXPECT_EQ(Shown(Value(rows[0])), "[1093,12," + Text(Call(script<"GetTextAbility">, "DarkHero")) + "]");
    }
}

// The candidates: unlocked, not the pet hero, before the engineer; a second build starts its own
// list. With the knight alone the dark hero is the knight four times in five, else the negative
// hero, locked as it is.
TEST_F(SwampBosses, TheDrawTakesUnlockedHeroesBeforeTheEngineerAndTheNegativeHeroByChance) {
    for (Value hero : Value(Heroes()[v<"All">]).Call(v<"GetArray">).Elements()) hero[v<"Available">] = 3;
    DarkHero();
    EXPECT_EQ(Candidates(), "KnightGuy HungryGuy BowGuy VidezariViv GunGuy ExhaustGuy MageGuy SummonerGuy");
    OnlyUnlocked({"KnightGuy", "PetGuy", "EngineerGuy", "PetGuy2"});
    std::map<std::string, int32_t> seen;
    const int32_t builds = 150;
    for (int32_t i = 0; i < builds; ++i) {
        ++seen[Text(DarkHero()[v<"Name">])];
        EXPECT_EQ(Candidates(), "KnightGuy");
        if (i % 25 == 24) RunFrames(1);
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen["KnightGuy"], builds * 4 / 5, builds / 10);
    EXPECT_NEAR(seen["NegativeGuy"], builds / 5, builds / 10);
    EXPECT_EQ(Value(HeroEntry("NegativeGuy")[v<"Available">]).AsInt32(), 0);
}

// The dark negative hero hands the player's hero one PoisonForAll through its draw; any other
// dark hero leaves the hand as it is. The dark hero may share the player's class.
TEST_F(SwampBosses, OnlyADarkNegativeHeroHandsThePlayerAPoison) {
    OnlyUnlocked({"KnightGuy"});
    std::set<int32_t> classes;
    for (int32_t i = 0; i < 40 && classes.size() < 2; ++i) {
        const int32_t before = Hand().Call(v<"Length">).AsInt32();
        const int32_t number = Value(DarkHero()[v<"Number">]).AsInt32();
        classes.insert(number);
        const int32_t after = Hand().Call(v<"Length">).AsInt32();
        if (number == 10) {
            ASSERT_EQ(after, before + 1);
            const Value card = Hand().Call(v<"Find">, after - 1);
            EXPECT_TRUE(Value(card[v<"MetaCard">]) == Value(Value(MetaObject()[v<"Cards">])[v<"PoisonForAll">]));
        } else {
            EXPECT_EQ(number, 0) << "the player's own class";
            EXPECT_EQ(after, before);
        }
    }
    EXPECT_EQ(classes, (std::set<int32_t>{0, 10}));
}

// A run's first level is made before the run room's hand: the poison waits for the first state
// of the run to end and is dealt then, once.
TEST_F(SwampBosses, BuiltBeforeTheHandThePoisonWaitsForTheRunsFirstState) {
    OnlyUnlocked({"KnightGuy"});
    top->Call(fn<"instance_destroy">, Value(4));
    ASSERT_FALSE(top->Call(fn<"instance_exists">, Value(4)).AsBool());
    int32_t number = 0;
    for (int32_t i = 0; i < 40 && number != 10; ++i) number = Value(DarkHero()[v<"Number">]).AsInt32();
    ASSERT_EQ(number, 10);
    top->Call(fn<"instance_create_depth">, 0, 0, 0, Value(4));
    EXPECT_EQ(Hand().Call(v<"Length">).AsInt32(), 0);
    for (int32_t ending = 0; ending < 2; ++ending)
        for (Value buff : Value(Instance(2)[v<"ListBuffStateEnd">]).Call(v<"GetArray">).Elements()) buff.Call(v<"StateEnd">, noone);
    ASSERT_EQ(Hand().Call(v<"Length">).AsInt32(), 1);
    EXPECT_TRUE(Value(Hand().Call(v<"Find">, 0)[v<"MetaCard">]) == Value(Value(MetaObject()[v<"Cards">])[v<"PoisonForAll">]));
}

}  // namespace swamp_level_bosses_test
}  // namespace game_test
