// The curse cactus: what each way through costs and gives; the card-take buff until the next fight.
#include <string>

#include "game/objects.h"
#include "tests/game/event/late/late_world.h"

namespace game_test {
namespace thorn_events_test {

using namespace zvs;

class ThornEvents : public LateEventWorld {};

TEST_F(ThornEvents, EachWayThroughTheCurseCactus) {
    struct Case {
        std::initializer_list<int32_t> answers;
        const char* walk;
        double lost;
        const char* hand;
        const char* artifacts;
        const char* buffs;
    };
    const Case cases[] = {
        {{1, 0}, "CurseCactus4 > End", 0, "", "", "[CardTakeInscrease]"},
        {{0, 1, 0}, "CurseCactus1 > CurseCactus3 > End", 5, "Legendary", "", "[]"},
        {{0, 0, 0}, "CurseCactus1 > CurseCactus2 > End", 15, "", "EventCurseCactus", "[]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.walk);
        Fresh();
        const Value hero = Fight()[v<"Hero">];
        Value(hero[v<"Stat">][v<"Hp">]).Call(v<"Set">, 40);
        EXPECT_EQ(Walk("CurseCactus", c.answers), c.walk);
        EXPECT_EQ(Hp(hero), 40 - c.lost);
        EXPECT_EQ(Names(HandCards()), c.hand);
        EXPECT_EQ(Artifacts(), c.artifacts);
        EXPECT_EQ(HeroBuffs(), c.buffs);
    }
}

// Two more cards to take on every update until the next fight starts, then the buff is gone.
TEST_F(ThornEvents, TheCardTakeBonusLastsUntilTheNextFight) {
    const double take = Updated(v<"CardTake">);
    Walk("CurseCactus", {1, 0});
    EXPECT_EQ(Updated(v<"CardTake">), take + 2);
    EXPECT_EQ(Updated(v<"CardTake">), take + 2);
    StartFight();
    ClearPass();
    EXPECT_EQ(HeroBuffs(), "[]");
    EXPECT_EQ(Updated(v<"CardTake">), take);
}

}  // namespace thorn_events_test
}  // namespace game_test
