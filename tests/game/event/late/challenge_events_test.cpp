// The challenge events: Surgialtron9000's gifts and its damage challenge (met at 20 in total
// before the next fight ends, its prize staged by the level builder right after the stage in
// progress; missed, it ends with the fight), and DynamitesCart's cart by floor on the hero's side
// for good, or its four dynamite cards.
#include <string>

#include "game/objects.h"
#include "tests/game/event/late/late_world.h"

namespace game_test {
namespace challenge_events_test {

using namespace zvs;

class ChallengeEvents : public LateEventWorld {
protected:
    void SetUp() override {
        LateEventWorld::SetUp();
        if (HasFatalFailure()) return;
        RealStageInsertions();
    }
    Value Hero() { return Fight()[v<"Hero">]; }
    // The hero takes the hits, all in one step, the buffs ended in it then taken off.
    void Hits(std::initializer_list<double> hits) {
        for (double hit : hits) Hero().Call(v<"GetDamage">, hit);
        ClearPass();
    }
    // The number the challenge's icon shows, or -1 with no challenge.
    double Missing() {
        const Value buff = BuffNamed(Hero(), "QuestDamaged");
        if (buff == Value(noone)) return -1;
        return Value(Value(buff.Call(v<"GetDrawVar">))[2]).AsReal();
    }
};

TEST_F(ChallengeEvents, SurgialtronsTreatments) {
    const double maxHp = Stat(Hero(), v<"MaxHp">), hp = Hp(Hero());
    EXPECT_EQ(Walk("Surgialtron9000", {0, 0}), "Surgialtron90001 > End");
    EXPECT_EQ(Names(HandCards()), "Plain,Plain,Plain");
    EXPECT_EQ(Walk("Surgialtron9000", {1, 0}), "Surgialtron90002 > End");
    EXPECT_EQ(Stat(Hero(), v<"MaxHp">), maxHp + 50);
    EXPECT_EQ(Hp(Hero()), hp);
    EXPECT_EQ(Walk("Surgialtron9000", {2, 0}), "Surgialtron90003 > End");
    EXPECT_EQ(Missing(), 20);
    Enter(Page("Surgialtron9000Win", 0));
    EXPECT_EQ(Artifacts(), "EventBlockCardGettingAttackPlayLeftCard");
    EXPECT_EQ(Offered(Page("Surgialtron9000Win", 0)), "KeepRunning");
}

// The goal is 20 in total, in any number of hits; met, the prize is the very next stage and the
// challenge ends; the icon counts down what is missing.
TEST_F(ChallengeEvents, TheChallengeIsMetAtTwentyInTotal) {
    struct Case {
        std::initializer_list<double> hits;
        double missing;  // -1: met and ended
        const char* floor;
    };
    const char* untouched = "1:Old0 0:Old1 2:Old2";
    const char* met = "1:Old0 1:Surgialtron9000Win0 0:Old1 2:Old2";
    const Case cases[] = {
        {{}, 20, untouched},  {{5}, 15, untouched}, {{5, 14}, 1, untouched}, {{5, 15}, -1, met},
        {{20}, -1, met},      {{30}, -1, met},      {{20, 5}, -1, met},
    };
    for (const Case& c : cases) {
        Fresh();
        Value(Hero()[v<"Stat">][v<"Hp">]).Call(v<"Set">, 100);
        Floors({1, 0, 2}, 0, {0, 2});
        Enter(Page("Surgialtron9000", 3));
        Hits(c.hits);
        EXPECT_EQ(Missing(), c.missing);
        EXPECT_EQ(Floor(), c.floor);
        Hits({30});
        EXPECT_EQ(Floor(), met) << "met at the latest now, and a prize once at most";
    }
}

// Met in a boss fight: the prize opens the next floor, the boss staying its floor's last stage; on
// the last floor, where there is no next one, it comes just before the boss, at the stage in
// progress.
TEST_F(ChallengeEvents, MetInABossFightThePrizeOpensTheNextFloorOrComesBeforeTheLastBoss) {
    Value(Hero()[v<"Stat">][v<"Hp">]).Call(v<"Set">, 100);
    Floors({1, 0, 2}, 2, {0, 2});
    Enter(Page("Surgialtron9000", 3));
    Hits({20});
    EXPECT_EQ(Floor(), "1:Old0 0:Old1 2:Old2");
    EXPECT_EQ(NextFloor(), "1:Surgialtron9000Win0 0:Next0 2:Next1");
    Fresh();
    Value(Hero()[v<"Stat">][v<"Hp">]).Call(v<"Set">, 100);
    Floors({1, 0, 2}, 2);
    Enter(Page("Surgialtron9000", 3));
    Hits({20});
    EXPECT_EQ(Floor(), "1:Old0 0:Old1 1:Surgialtron9000Win0 2:Old2");
    EXPECT_EQ(Number(objects::LevelControl[v<"Level">][v<"Stage">]), 2) << "the stage in progress stays where it was";
}

// A fight that ends with the goal missed ends the challenge; later hits do not count.
TEST_F(ChallengeEvents, AMissedChallengeEndsWithTheFight) {
    Value(Hero()[v<"Stat">][v<"Hp">]).Call(v<"Set">, 100);
    Enter(Page("Surgialtron9000", 3));
    Hits({19});
    EndFight();
    ClearPass();
    EXPECT_EQ(Missing(), -1);
    Hits({30});
    EXPECT_EQ(Floor(), "1:Old0 0:Old1 2:Old2");
}

// Two challenges count the same hits, and each met stages its own prize.
TEST_F(ChallengeEvents, TwoChallengesEachStageAPrize) {
    Value(Hero()[v<"Stat">][v<"Hp">]).Call(v<"Set">, 100);
    Enter(Page("Surgialtron9000", 3));
    Enter(Page("Surgialtron9000", 3));
    Hits({20});
    EXPECT_EQ(Floor(), "1:Old0 1:Surgialtron9000Win0 1:Surgialtron9000Win0 0:Old1 2:Old2");
}

// The cart's attack follows the floor; it joins the hero's side with no end-of-fight buff.
TEST_F(ChallengeEvents, TheDynamiteCartJoinsForGood) {
    for (const auto& [floor, attack] : {std::pair{0, 100.0}, std::pair{1, 200.0}, std::pair{2, 800.0}, std::pair{3, 2500.0},
                                        std::pair{5, 2500.0}}) {
        SCOPED_TRACE(floor);
        Fresh();
        OnFloor(floor);
        EXPECT_EQ(Walk("DynamitesCart", {0, 0}), "DynamitesCart1 > End");
        Value cart = Value(noone);
        for (Value fighter : Value(Value(Fight()[v<"Buddies">]).Call(v<"GetArray">)).Elements())
            if (!(fighter == Hero())) cart = fighter;
        ASSERT_FALSE(cart == Value(noone));
        EXPECT_EQ(Value(cart[v<"Side">]), Value("Good"));
        EXPECT_GE(Stat(cart, v<"Attack">), attack) << "before the hero's summon calculations";
        EndFight();
        EXPECT_TRUE(Value(cart[v<"Stat">][v<"Hp">].Call(v<"Get">)) > 0) << "the fight's end does not take it";
    }
}

TEST_F(ChallengeEvents, DynamitesCartsFourCards) {
    EXPECT_EQ(Walk("DynamitesCart", {1, 0}), "DynamitesCart2 > End");
    EXPECT_EQ(Names(HandCards()), "SummonDynamite,SummonDynamite,SummonDynamite,SummonDynamite");
}

}  // namespace challenge_events_test
}  // namespace game_test
