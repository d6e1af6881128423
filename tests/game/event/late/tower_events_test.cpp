// The last tower events: each answer's gift, given on entry of its page, once per visit, and
// raised again by a second visit.
#include "game/objects.h"
#include "tests/game/event/late/late_world.h"

namespace game_test {
namespace tower_events_test {

using namespace zvs;

class TowerEvents : public LateEventWorld {};

TEST_F(TowerEvents, EachAnswerGivesItsGift) {
    struct Case {
        const char* event;
        int32_t answer;
        const char* walk;
        double rerolls, takes;
        const char* hand;
    };
    const Case cases[] = {
        {"TowerSix", 0, "TowerSix1 > End", 1, 0, ""},
        {"TowerSix", 1, "TowerSix2 > End", 0, 1, ""},
        {"TowerSix", 2, "TowerSix3 > End", 0, 0, "Plain,Plain,Plain"},
        {"TowerSeven", 0, "TowerSeven1 > End", 1, 0, ""},
        {"TowerSeven", 1, "TowerSeven2 > End", 0, 1, ""},
        {"TowerSeven", 2, "TowerSeven3 > End", 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.event) + " " + std::to_string(c.answer));
        Fresh();
        const Value hero = Fight()[v<"Hero">];
        const double rerolls = Stat(hero, v<"CardReroll">), takes = Stat(hero, v<"CardTake">);
        EXPECT_EQ(Walk(c.event, {c.answer, 0}), c.walk);
        EXPECT_EQ(Stat(hero, v<"CardReroll">), rerolls + c.rerolls);
        EXPECT_EQ(Stat(hero, v<"CardTake">), takes + c.takes);
        EXPECT_EQ(Names(HandCards()), c.hand);
    }
}

// The stat rises are made to the stat itself: both events' same answer add up, and a fight's
// reset of the stats' additions keeps them.
TEST_F(TowerEvents, TheSameGiftTwiceAddsUp) {
    const Value hero = Fight()[v<"Hero">];
    const double rerolls = Stat(hero, v<"CardReroll">), takes = Stat(hero, v<"CardTake">);
    Walk("TowerSix", {0, 0});
    Walk("TowerSeven", {0, 0});
    Walk("TowerSix", {1, 0});
    Walk("TowerSeven", {1, 0});
    Frames(1);
    EXPECT_EQ(Stat(hero, v<"CardReroll">), rerolls + 2);
    EXPECT_EQ(Stat(hero, v<"CardTake">), takes + 2);
}

}  // namespace tower_events_test
}  // namespace game_test
