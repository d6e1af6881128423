// The sword events: who pulls the sword, what the gold buys, the follow-up put on the next floor
// (a waiting Excalibur stage turned into it, else a new stage between the floor's ends), and the
// raise to the top rarity for blood or gold.
#include <algorithm>
#include <string>

#include "game/objects.h"
#include "tests/game/event/late/late_world.h"

namespace game_test {
namespace sword_events_test {

using namespace zvs;

class SwordEvents : public LateEventWorld {
protected:
    // The next floor's record at index at opens the page (Floors gave it the neutral type).
    void NextHolds(int32_t at, const Value& page) {
        const Value records = Value(Value(objects::LevelControl[v<"Level">])[v<"ArrayEvents">])[1];
        const Value record = records.Call(v<"Find">, at);
        record[v<"Type">] = 1;
        record[v<"Neutral">] = page;
    }
};

// The worthy heroes pull the sword at rarity 2; the others get nothing; anyone may buy it.
TEST_F(SwordEvents, ExcaliburAnswersToItsHeroesOrToGold) {
    struct Case {
        int32_t hero;
        int32_t answer;
        double gold;
        const char* walk;
        const char* weapon;
        const char* artifacts;
        double goldAfter;
    };
    const Case cases[] = {
        {0, 0, 0, "Excalibur1 > End", "WeaponExcalibur 2", "", 0},
        {3, 0, 0, "Excalibur1 > End", "WeaponExcalibur 2", "", 0},
        {5, 0, 0, "Excalibur1 > End", "WeaponExcalibur 2", "", 0},
        {1, 0, 150, "Excalibur2 > End", "", "", 150},
        {4, 0, 0, "Excalibur2 > End", "", "", 0},
        {1, 1, 0, "Excalibur3 > End", "", "EventAttackUpSpdDown", 0},
        {1, 2, 100, "Excalibur4 > End", "WeaponExcalibur 2", "", 0},
        {0, 2, 130, "Excalibur4 > End", "WeaponExcalibur 2", "", 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hero) + " " + std::to_string(c.answer));
        Fresh();
        Floors({1, 0, 2}, 0, {0, 0, 2});
        Meta()[v<"HeroChosen">] = c.hero;
        SetGold(c.gold);
        EXPECT_EQ(Walk("Excalibur", {c.answer, 0}), c.walk);
        EXPECT_EQ(Weapon(), c.weapon);
        EXPECT_EQ(Artifacts(), c.artifacts);
        EXPECT_EQ(Gold(), c.goldAfter);
        // The follow-up waits on the next floor only when the sword was got.
        const std::string next = NextFloor();
        EXPECT_EQ(next.find("ExcaliburPartTwo0") != std::string::npos, std::string(c.weapon) != "") << next;
    }
}

TEST_F(SwordEvents, ExcaliburIsForSaleFromAHundredGold) {
    for (const auto& [gold, offered] : {std::pair{99.0, "Excalibur0_A1,Excalibur0_A2"},
                                        std::pair{100.0, "Excalibur0_A1,Excalibur0_A2,Excalibur0_A3"}}) {
        SetGold(gold);
        EXPECT_EQ(Offered(Page("Excalibur", 0)), offered) << gold;
    }
    for (const auto& [gold, offered] : {std::pair{99.0, "ExcaliburPartTwo1_A1,ExcaliburPartTwo1_A3"},
                                        std::pair{100.0, "ExcaliburPartTwo1_A1,ExcaliburPartTwo1_A2,ExcaliburPartTwo1_A3"}}) {
        SetGold(gold);
        EXPECT_EQ(Offered(Page("ExcaliburPartTwo", 1)), offered) << gold;
    }
}

// Every Excalibur stage of the next floor becomes the follow-up and the floor keeps its length;
// other neutral stages are left alone; the current floor never changes.
TEST_F(SwordEvents, TheFollowUpTakesOverWaitingExcaliburStages) {
    Floors({1, 0, 2}, 0, {0, 1, 0, 1, 2});
    NextHolds(1, Page("Excalibur", 0));
    NextHolds(3, Page("Excalibur", 0));
    Meta()[v<"HeroChosen">] = 0;
    const std::string floor = Floor();
    Walk("Excalibur", {0, 0});
    EXPECT_EQ(NextFloor(), "0:Next0 1:ExcaliburPartTwo0 0:Next2 1:ExcaliburPartTwo0 2:Next4");
    EXPECT_EQ(Floor(), floor);

    Floors({1, 0, 2}, 0, {0, 1, 2});
    NextHolds(1, Page("TowerSix", 0));
    Walk("Excalibur", {0, 0});
    const std::string next = NextFloor();
    EXPECT_TRUE(next == "0:Next0 1:ExcaliburPartTwo0 1:TowerSix0 2:Next2" || next == "0:Next0 1:TowerSix0 1:ExcaliburPartTwo0 2:Next2")
        << next;
}

// A new stage lands anywhere from the second place to the one before the last, never first or last.
TEST_F(SwordEvents, ANewFollowUpStageLandsBetweenTheFloorsEnds) {
    Meta()[v<"HeroChosen">] = 0;
    std::string seen;
    for (int32_t round = 0; round < 60; ++round) {
        Floors({1, 0, 2}, 0, {0, 0, 0, 2});
        Walk("Excalibur", {0, 0});
        const std::string next = NextFloor();
        const size_t at = next.find("1:ExcaliburPartTwo0");
        ASSERT_NE(at, std::string::npos) << next;
        const std::string place = std::to_string(std::count(next.begin(), next.begin() + at, ' '));
        if (seen.find(place) == std::string::npos) seen += place;
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, "123");
}

// On the level's last floor the follow-up comes right after this stage.
TEST_F(SwordEvents, OnTheLastFloorTheFollowUpComesNext) {
    Floors({1, 0, 2}, 0);
    Meta()[v<"HeroChosen">] = 0;
    Walk("Excalibur", {0, 0});
    EXPECT_EQ(Floor(), "1:Old0 1:ExcaliburPartTwo0 0:Old1 2:Old2");
}

// The blood price is the hero's hit points less one, at most 20, before his own defences.
TEST_F(SwordEvents, ExcaliburPartTwoRaisesTheSwordForBloodOrGold) {
    struct Case {
        int32_t hero;
        std::initializer_list<int32_t> answers;
        double hp, gold;
        const char* walk;
        const char* weapon;
        double hpAfter, goldAfter;
    };
    const Case cases[] = {
        {0, {0, 0, 0, 0}, 30, 0, "ExcaliburPartTwo1 > ExcaliburPartTwo2 > ExcaliburPartTwo3 > End", "WeaponExcalibur 5", 10, 0},
        {3, {0, 0, 0, 0}, 12, 0, "ExcaliburPartTwo1 > ExcaliburPartTwo2 > ExcaliburPartTwo3 > End", "WeaponExcalibur 5", 1, 0},
        {5, {0, 0, 0, 0}, 1, 0, "ExcaliburPartTwo1 > ExcaliburPartTwo2 > ExcaliburPartTwo3 > End", "WeaponExcalibur 5", 1, 0},
        {0, {0, 0, 0, 0}, 21, 0, "ExcaliburPartTwo1 > ExcaliburPartTwo2 > ExcaliburPartTwo3 > End", "WeaponExcalibur 5", 1, 0},
        {2, {0, 0, 0, 0}, 30, 0, "ExcaliburPartTwo1 > ExcaliburPartTwo2 > ExcaliburPartTwo4 > End", "", 30, 0},
        {2, {0, 1, 0}, 30, 100, "ExcaliburPartTwo1 > ExcaliburPartTwo5 > End", "WeaponExcalibur 5", 30, 0},
        {0, {0, 2}, 30, 100, "ExcaliburPartTwo1 > End", "", 30, 100},
        {2, {0, 0, 1, 1, 0, 0}, 30, 5, "ExcaliburPartTwo1 > ExcaliburPartTwo2 > ExcaliburPartTwo2 > ExcaliburPartTwo2 > ExcaliburPartTwo4 > End", "",
         30, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hero) + " " + std::to_string(c.hp));
        Fresh();
        const Value hero = Fight()[v<"Hero">];
        Value(hero[v<"Stat">][v<"Hp">]).Call(v<"Set">, c.hp);
        Meta()[v<"HeroChosen">] = c.hero;
        SetGold(c.gold);
        EXPECT_EQ(Walk("ExcaliburPartTwo", c.answers), c.walk);
        EXPECT_EQ(Weapon(), c.weapon);
        EXPECT_EQ(Hp(hero), c.hpAfter);
        EXPECT_EQ(Gold(), c.goldAfter);
    }
}

// The raise makes a new sword whether or not the first is still worn, taking off what was worn.
TEST_F(SwordEvents, TheRaisedSwordReplacesWhatTheSlotHeld) {
    Meta()[v<"HeroChosen">] = 0;
    Walk("Excalibur", {0, 0});
    EXPECT_EQ(Weapon(), "WeaponExcalibur 2");
    SetGold(100);
    Walk("ExcaliburPartTwo", {0, 1, 0});
    EXPECT_EQ(Weapon(), "WeaponExcalibur 5");
    EXPECT_EQ(Gear().find("WeaponExcalibur"), Gear().rfind("WeaponExcalibur"));
}

}  // namespace sword_events_test
}  // namespace game_test
