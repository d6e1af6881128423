// MushroomsEverywhereAgain's lasting answers to the hits the hero takes: attack for the rest of
// the fight, a counter-attack at most every half second of counted time, meteorites on every hit.
#include <string>

#include "game/objects.h"
#include "tests/game/event/late/late_world.h"

namespace game_test {
namespace hit_answer_test {

using namespace zvs;

class HitAnswers : public LateEventWorld {
protected:
    Value Hero() { return Fight()[v<"Hero">]; }
    Value Rat() { return Value(Fight()[v<"Enemies">]).Call(v<"Find">, 0); }
    void Hit() { Hero().Call(v<"GetDamage">, 1); }
};

TEST_F(HitAnswers, EachAnswerGivesItsBuff) {
    const char* buffs[] = {"[MushroomAxe]", "[AttackWhenTakeDamage]", "[MushroomCast]"};
    for (int32_t answer = 0; answer < 3; ++answer) {
        Fresh();
        EXPECT_EQ(Walk("MushroomsEverywhereAgain", {answer, 0}), "MushroomsEverywhereAgain" + std::to_string(answer + 1) + " > End");
        EXPECT_EQ(HeroBuffs(), buffs[answer]);
    }
}

// Each hit adds 1 attack until the fight ends; the next fight starts from the hero's own.
TEST_F(HitAnswers, TheAxeGrowsWithEveryHitOfTheFight) {
    const double attack = Updated(v<"Attack">);
    Enter(Page("MushroomsEverywhereAgain", 1));
    for (int32_t i = 0; i < 3; ++i) Hit();
    EXPECT_EQ(Updated(v<"Attack">), attack + 3);
    EndFight();
    EXPECT_EQ(Updated(v<"Attack">), attack);
    Hit();
    EXPECT_EQ(Updated(v<"Attack">), attack + 1) << "the buff outlives the fight";
}

// The timer starts full: a hit before half a second has counted does nothing and does not
// restart it; after it, one hit strikes back and the next within the half second does not.
TEST_F(HitAnswers, TheCounterStrikesAtMostEveryHalfSecond) {
    Enter(Page("MushroomsEverywhereAgain", 2));
    const double full = Hp(Rat());
    Hit();
    Frames(1);
    EXPECT_EQ(Hp(Rat()), full) << "the timer is still full";
    Frames(35);
    Hit();
    Frames(1);
    const double once = Hp(Rat());
    EXPECT_LT(once, full);
    Hit();
    Frames(1);
    EXPECT_EQ(Hp(Rat()), once) << "within the half second";
    Frames(35);
    EndFight();
    EXPECT_EQ(HeroBuffs(), "[AttackWhenTakeDamage]") << "neither the timer nor the fight's end ends it";
}

// Every hit casts three meteorites, with no cooldown.
TEST_F(HitAnswers, TheCastCallsMeteoritesOnEveryHit) {
    Enter(Page("MushroomsEverywhereAgain", 3));
    Hit();
    Hit();
    EXPECT_EQ(HeroBuffs(), "[MushroomCast,Meteorite6]");
}

}  // namespace hit_answer_test
}  // namespace game_test
