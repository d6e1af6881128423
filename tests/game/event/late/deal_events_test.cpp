// The deal events: HowMuchDoYouWant's card take moved by a buff until the next fight starts (the
// cut with a hex card), ProfitDeal's trade of the first thing carried for two of the pool.
#include <string>

#include "game/objects.h"
#include "tests/game/event/late/late_world.h"

namespace game_test {
namespace deal_events_test {

using namespace zvs;

class DealEvents : public LateEventWorld {};

// The change is to the stat's extra part, renewed each frame, and gone with the next fight start;
// the base value never moves and the hex card stays.
TEST_F(DealEvents, HowMuchDoYouWantMovesTheCardTakeUntilTheNextFight) {
    struct Case {
        int32_t answer;
        double change;
        const char* buffs;
        const char* hand;
    };
    const Case cases[] = {
        {0, -3, "[CardTakeReduce]", "Hex"},
        {1, 0, "[]", ""},
        {2, 2, "[CardTakeInscrease]", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        Fresh();
        const Value take = Fight()[v<"Hero">][v<"Stat">][v<"CardTake">];
        const double base = Value(take[v<"Value">]).AsReal();
        const double before = Updated(v<"CardTake">);
        EXPECT_EQ(Walk("HowMuchDoYouWant", {c.answer, 0}), "HowMuchDoYouWant" + std::to_string(c.answer + 1) + " > End");
        EXPECT_EQ(HeroBuffs(), c.buffs);
        EXPECT_EQ(Updated(v<"CardTake">), before + c.change);
        EXPECT_EQ(Updated(v<"CardTake">), before + c.change) << "a second frame adds nothing more";
        StartFight();
        ClearPass();
        EXPECT_EQ(HeroBuffs(), "[]");
        EXPECT_EQ(Updated(v<"CardTake">), before);
        EXPECT_EQ(Value(take[v<"Value">]).AsReal(), base);
        EXPECT_EQ(Names(HandCards()), c.hand);
    }
}

// The first thing carried goes, whatever it is; two of the pool come after the rest.
TEST_F(DealEvents, ProfitDealTradesTheFirstThingCarried) {
    struct Case {
        std::initializer_list<const char*> carried;
        const char* after;
    };
    const Case cases[] = {
        {{}, "PoolRing,PoolRing"},
        {{"EventBandits", "EventCardBack", "PetRing"}, "EventCardBack,PetRing,PoolRing,PoolRing"},
        {{"EventMarkGetCrit"}, "PoolRing,PoolRing"},
    };
    for (const Case& c : cases) {
        Fresh();
        for (const char* name : c.carried) Carry(name);
        EXPECT_EQ(Walk("ProfitDeal", {0, 0}), "ProfitDeal1 > End");
        EXPECT_EQ(Artifacts(), c.after);
        EXPECT_EQ(Names(HandCards()), "");
    }
    Fresh();
    Carry("EventBandits");
    EXPECT_EQ(Walk("ProfitDeal", {1, 0}), "ProfitDeal2 > End");
    EXPECT_EQ(Names(HandCards()), "Plain,Plain,Plain");
    EXPECT_EQ(Artifacts(), "EventBandits");
}

}  // namespace deal_events_test
}  // namespace game_test
