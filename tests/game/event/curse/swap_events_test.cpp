// The clean breaks: ICantNoMore's three cards of other heroes and its swap of everything carried
// for as many pool artifacts; the vending machine's tiers by the gold it swallows, and its six
// draws that leave the gold alone.
#include <string>

#include "game/objects.h"
#include "tests/game/event/curse/curse_world.h"

namespace game_test {
namespace swap_events_test {

using namespace zvs;

class SwapEvents : public CurseEventWorld {};

TEST_F(SwapEvents, ThreeCardsOfOtherHeroes) {
    for (int32_t hero : {0, 2}) {
        SCOPED_TRACE(hero);
        Fresh();
        Meta()[v<"HeroChosen">] = hero;
        EXPECT_EQ(Walk("ICantNoMore", {0, 0, 0}), "ICantNoMore1 > ICantNoMore2 > End");
        EXPECT_EQ(HandCards().Call(v<"Length">).AsInt32(), 3);
        for (Value card : Value(HandCards().Call(v<"GetArray">)).Elements())
            EXPECT_FALSE(top->Call(script<"check_val">, Value(card[v<"MetaCard">][v<"Class">][v<"Class">]), hero).AsBool());
    }
}

// Artifacts, curses and potions all go; as many pool artifacts come, by the draws.
TEST_F(SwapEvents, EverythingCarriedSwappedForPoolArtifacts) {
    struct Case {
        std::initializer_list<const char*> carried;
        bool potion;
        std::initializer_list<int32_t> picks;
        const char* after;
    };
    const Case cases[] = {
        {{}, false, {}, ""},
        {{"EventCurseCactus"}, true, {1, 1}, "PoolB,PoolB"},
        {{"EventCurseCactus", "EventGoblinSkill", "EventAttacksLoadBullet"}, false, {0, 1, 0}, "PoolA,PoolB,PoolA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        Fresh();
        for (const char* entry : c.carried) Carry(entry);
        if (c.potion) Drink("Red");
        Picks(c.picks);
        EXPECT_EQ(Walk("ICantNoMore", {0, 1, 0}), "ICantNoMore1 > ICantNoMore3 > End");
        EXPECT_EQ(Artifacts(), c.after);
    }
}

TEST_F(SwapEvents, TheMachineSwallowsAllTheGold) {
    struct Case {
        double gold;
        int32_t artifacts;
        const char* text;
    };
    const Case cases[] = {
        {0, 1, "ArtifactVendingMachine1_100"},    {99, 1, "ArtifactVendingMachine1_100"},
        {100, 2, "ArtifactVendingMachine1_500"},  {499, 2, "ArtifactVendingMachine1_500"},
        {500, 3, "ArtifactVendingMachine1_1000"}, {999, 3, "ArtifactVendingMachine1_1000"},
        {1000, 4, "ArtifactVendingMachine1_10000"}, {25000, 4, "ArtifactVendingMachine1_10000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gold);
        Fresh();
        SetGold(c.gold);
        EXPECT_EQ(Walk("ArtifactVendingMachine", {0, 0}), std::string(c.text) + " > End");
        EXPECT_EQ(Value(Fight()[v<"Hero">][v<"ListArtifacts">]).Call(v<"Length">).AsInt32(), c.artifacts);
        EXPECT_EQ(Gold(), 0);
    }
}

TEST_F(SwapEvents, ShakingTheMachineGivesSixCards) {
    SetGold(300);
    EXPECT_EQ(Walk("ArtifactVendingMachine", {1, 0}), "ArtifactVendingMachine2 > End");
    EXPECT_EQ(Names(HandCards()), "Plain,Plain,Plain,Plain,Plain,Plain");
    EXPECT_EQ(Artifacts(), "");
    EXPECT_EQ(Gold(), 300);
}

}  // namespace swap_events_test
}  // namespace game_test
