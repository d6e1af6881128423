// The curse lootbox: every box leads to the same delayed curse, which counts a hundred fight
// updates, then glitches the screen and deals three cards of other heroes' classes, once.
#include <string>

#include "game/objects.h"
#include "tests/game/event/curse/curse_world.h"

namespace game_test {
namespace lootbox_events_test {

using namespace zvs;

class LootboxEvents : public CurseEventWorld {
protected:
    // Whether every card in the hand is of a class other than the chosen hero's.
    bool AllOthers() {
        for (Value card : Value(HandCards().Call(v<"GetArray">)).Elements())
            if (top->Call(script<"check_val">, Value(card[v<"MetaCard">][v<"Class">][v<"Class">]), Meta()[v<"HeroChosen">]).AsBool())
                return false;
        return true;
    }
};

TEST_F(LootboxEvents, EveryBoxGivesTheSameCurse) {
    for (int32_t box : {0, 1, 2}) {
        SCOPED_TRACE(box);
        Fresh();
        objects::oHand[v<"CardShow">] = "No";
        EXPECT_EQ(Walk("CurseLootbox", {box, 0}), "CurseLootbox1 > End");
        EXPECT_EQ(Text(objects::oHand[v<"CardShow">]), "Yes");
        EXPECT_EQ(HandCards().Call(v<"Length">).AsInt32(), 0);
    }
}

TEST_F(LootboxEvents, TheCardsComeOnTheHundredAndFirstUpdate) {
    for (int32_t hero : {0, 3}) {
        SCOPED_TRACE(hero);
        Fresh();
        Meta()[v<"HeroChosen">] = hero;
        Walk("CurseLootbox", {0, 0});
        Frames(100);
        EXPECT_EQ(HandCards().Call(v<"Length">).AsInt32(), 0);
        ClearCalls();
        Frames(1);
        EXPECT_EQ(HandCards().Call(v<"Length">).AsInt32(), 3);
        EXPECT_TRUE(AllOthers()) << Names(HandCards());
        EXPECT_NE(Calls().find("glitch 5"), std::string::npos) << Calls();
        Frames(200);
        EXPECT_EQ(HandCards().Call(v<"Length">).AsInt32(), 3) << "once only";
    }
}

}  // namespace lootbox_events_test
}  // namespace game_test
