// The curse of the cut hit points: each bargain's lasting buff, what it does to the maximum hp
// in every frame, and what it gives: the level's legendary weight, faster attacks, three cards.
#include <string>

#include "game/objects.h"
#include "tests/game/event/late/late_world.h"

namespace game_test {
namespace cut_events_test {

using namespace zvs;

// Walks the CurseCutHp pages by scripted answers and compares the hero's stats, buffs, hand and
// the level's card chances with the expected outcome. Each bargain starts from a fresh world, and
// its effects are checked over two updates and again after the fight ends.
class CutEvents : public LateEventWorld {
protected:
    Value Hero() { return Fight()[v<"Hero">]; }
    std::string Chances() { return Shown(Value(Value(objects::LevelControl[v<"Level">])[v<"CardChances">])); }
};

TEST_F(CutEvents, EachBargainsBuff) {
    struct Case {
        int32_t answer;
        const char* buffs;
        double hpShare;
        const char* chances;
        const char* hand;
    };
    const Case cases[] = {
        {0, "[LegendaryChanceUp]", 0.5, "[1,2,3,4,5,56]", ""},
        {1, "[AttackSpeedUp]", 0.1, "[1,2,3,4,5,6]", ""},
        {2, "[CutHp]", 0.9, "[1,2,3,4,5,6]", "Plain,Plain,Plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        Fresh();
        Floors({1, 0, 2}, 0);
        // Both baselines are read before the walk, since afterwards the buff would already be in
        // them.
        const double maxHp = Updated(v<"MaxHp">), time = Updated(v<"AttackTime">);
        // Answer 1 opens page 2, the bargain's answer n opens page n + 3 (0 gives CurseCutHp3),
        // and the last 0 ends the event.
        EXPECT_EQ(Walk("CurseCutHp", {1, c.answer, 0}),
                  "CurseCutHp2 > CurseCutHp" + std::to_string(c.answer + 3) + " > End");
        EXPECT_EQ(HeroBuffs(), c.buffs);
        EXPECT_EQ(Chances(), c.chances);
        EXPECT_EQ(Names(HandCards()), c.hand);
        // The second pass catches a cut that compounds: a share of 0.5 must stay 0.5, not become
        // 0.25.
        for (int32_t frame = 0; frame < 2; ++frame) {
            EXPECT_NEAR(Updated(v<"MaxHp">), maxHp * c.hpShare, 1e-6);
            if (c.answer == 1) {
                EXPECT_NEAR(Stat(Hero(), v<"AttackTime">), time / 1.09, 1e-6);
            } else {
                EXPECT_EQ(Stat(Hero(), v<"AttackTime">), time);
            }
        }
        EndFight();
        EXPECT_EQ(HeroBuffs(), c.buffs) << "it never ends";
        EXPECT_EQ(Chances(), c.chances) << "raised once";
    }
}

TEST_F(CutEvents, TheSpeedIconShowsTheBonusAsAPercent) {
    Walk("CurseCutHp", {1, 1, 0});
    Frames(1);
    // The closing 9 matches the 1.09 that divides the attack time.
    EXPECT_EQ(Shown(BuffNamed(Hero(), "AttackSpeedUp").Call(v<"GetDrawVar">)), "[728,1,9]");
}

TEST_F(CutEvents, TheSidePageLeadsBackAndGivesNothing) {
    // The walk stops on page 2 before a bargain is picked, so no buff is due.
    EXPECT_EQ(Walk("CurseCutHp", {0, 0, 0, 0, 1}), "CurseCutHp1 > CurseCutHp0 > CurseCutHp1 > CurseCutHp0 > CurseCutHp2");
    EXPECT_EQ(HeroBuffs(), "[]");
}

}  // namespace cut_events_test
}  // namespace game_test
