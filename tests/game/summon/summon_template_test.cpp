// The summon template: a fighter of the hero's side, made by the hero, at the left edge a whole
// number of pixels from 160 to 176 down until the fight lays it out; no level unless given.
#include <set>

#include "tests/game/card/card_world.h"

namespace game_test {
namespace summon_template_test {

using namespace zvs;

class SummonTemplate : public CardWorld {};

TEST_F(SummonTemplate, AMobStandsAtTheLeftEdgeOnTheHerosSideUntilLaidOut) {
    Cast();
    std::set<double> heights;
    for (int32_t i = 0; i < 60; ++i) {
        const Value mob = New(script<"MobTestGrunt">);
        EXPECT_TRUE(mob.IsInstanceof(script<"StructFighter">));
        EXPECT_TRUE(Value(mob[v<"Lvl">]).IsUndefined());
        EXPECT_EQ(Text(mob[v<"Side">]), "Good");
        EXPECT_EQ(Value(mob[v<"Creator">]), hero.Get());
        EXPECT_EQ(Number(mob[v<"x">]), 0);
        EXPECT_EQ(Number(Value(mob[v<"Draw">])[v<"XDraw">]), 0);
        const double y = Number(mob[v<"y">]);
        EXPECT_EQ(Number(Value(mob[v<"Draw">])[v<"YDraw">]), y);
        EXPECT_GE(y, 160);
        EXPECT_LE(y, 176);
        EXPECT_EQ(y, double(int64_t(y)));
        heights.insert(y);
    }
    EXPECT_GT(heights.size(), 8u) << "spread over the band";
    EXPECT_EQ(Number(New(script<"SummonTemplate">, 3)[v<"Lvl">]), 3);
    // Laid out with its side once summoned.
    const Value mob = New(script<"MobTestGrunt">);
    Spell(hero.Get(), v<"Summon">).Call(v<"Play">, mob);
    EXPECT_NE(Number(mob[v<"x">]), 0);
}

}  // namespace summon_template_test
}  // namespace game_test
