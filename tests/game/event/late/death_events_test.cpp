// YouDied: text pages only, the fourth hero switched at once to the chad edition's pages.
#include <string>

#include "game/objects.h"
#include "tests/game/event/late/late_world.h"

namespace game_test {
namespace death_events_test {

using namespace zvs;

class DeathEvents : public LateEventWorld {};

TEST_F(DeathEvents, TheFourthHeroSeesTheChadEdition) {
    struct Case {
        int32_t hero;
        const char* shown;
    };
    const Case cases[] = {{0, ""}, {2, ""}, {4, ""}, {3, "show YouDiedChadEdition0;"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hero);
        Meta()[v<"HeroChosen">] = c.hero;
        ClearCalls();
        Enter(Page("YouDied", 0));
        EXPECT_EQ(Calls(), c.shown);
    }
}

// The pages change nothing: gold, hand, hp and buffs are as they were.
TEST_F(DeathEvents, ThePagesOnlyLeadOn) {
    Meta()[v<"HeroChosen">] = 0;
    SetGold(7);
    const double hp = Hp(Fight()[v<"Hero">]);
    EXPECT_EQ(Walk("YouDied", {0, 0, 1, 0, 0}), "YouDied0 > YouDied0 > YouDied1 > YouDied2 > End");
    EXPECT_EQ(Walk("YouDiedChadEdition", {0, 1, 0}), "YouDiedChadEdition0 > YouDiedChadEdition1 > End");
    EXPECT_EQ(Offered(Page("YouDiedChadEdition", 1)), "YouDiedChadEdition0_A2");
    EXPECT_EQ(Gold(), 7);
    EXPECT_EQ(Hp(Fight()[v<"Hero">]), hp);
    EXPECT_EQ(Names(HandCards()), "");
    EXPECT_EQ(HeroBuffs(), "[]");
}

}  // namespace death_events_test
}  // namespace game_test
