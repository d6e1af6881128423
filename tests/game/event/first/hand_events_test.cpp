// The events that work on a card of the hand by its place: DoubleCard's two fresh copies of the
// last, first or a random card; InteractCard's trades of the first card (two rarities up, three
// base cards, one copy, eight copies waiting at the card reward); both send an empty hand to
// NoCards as they open.
#include <string>

#include "game/objects.h"
#include "tests/game/event/first/event_world.h"

namespace game_test {
namespace hand_events_test {

using namespace zvs;

class HandEvents : public EventWorld {};

TEST_F(HandEvents, AnEmptyHandOpensNoCardsInstead) {
    for (const char* event : {"DoubleCard", "InteractCard"}) {
        SCOPED_TRACE(event);
        HandCards().Call(v<"Clear">);
        Enter(Page(event, 0));
        EXPECT_EQ(Calls(), "show NoCards0;");
        ClearCalls();
        HandCard("Held");
        Enter(Page(event, 0));
        EXPECT_EQ(Calls(), "");
    }
}

// The copies are made fresh from the picked card's entry: what the run changed on the card is
// not copied, and the card itself stays.
TEST_F(HandEvents, DoubleCardCopiesThePickedCardTwiceFromItsEntry) {
    struct Case {
        int32_t answer;
        std::initializer_list<const char*> hand;
        const char* after;
    };
    const Case cases[] = {
        {0, {"First", "Middle", "Last"}, "First,Middle,Last,Last,Last"},
        {1, {"First", "Middle", "Last"}, "First,Middle,Last,First,First"},
        {2, {"Only"}, "Only,Only,Only"},
        {0, {"Only"}, "Only,Only,Only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        HandCards().Call(v<"Clear">);
        for (const char* name : c.hand) HandCard(name);
        EXPECT_EQ(Walk("DoubleCard", {c.answer}), "DoubleCard" + std::to_string(c.answer + 1));
        EXPECT_EQ(Names(HandCards()), c.after);
    }
    HandCards().Call(v<"Clear">);
    const Value changed = HandCard("Entry");
    changed[v<"Name">] = "Changed";
    Walk("DoubleCard", {1});
    EXPECT_EQ(Names(HandCards()), "Changed,Entry,Entry");
}

// Two rarities up from the first card, Legendary at most; a rarity off the scale gets the draw's
// neutral attack. The traded card goes; the rest of the hand stays.
TEST_F(HandEvents, InteractCardTradesTheFirstCardTwoRaritiesUp) {
    struct Case {
        int32_t rarity;
        const char* dealt;
    };
    const Case cases[] = {{0, "Rare"}, {1, "Mythical"}, {2, "Epic"}, {3, "Legendary"}, {4, "Legendary"}, {5, "Legendary"}, {9, "Attack"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rarity);
        HandCards().Call(v<"Clear">);
        HandCard("Traded", c.rarity);
        HandCard("Kept");
        EXPECT_EQ(Walk("InteractCard", {0}), "InteractCard1");
        EXPECT_EQ(Names(HandCards()), std::string("Kept,") + c.dealt);
    }
}

TEST_F(HandEvents, InteractCardsOtherTrades) {
    struct Case {
        int32_t answer;
        const char* hand;
        const char* offer;
    };
    const Case cases[] = {
        {1, "Kept,Base,Base,Base", ""},
        {2, "First,Kept,First", ""},
        {3, "Kept", "First,First,First,First,First,First,First,First"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        HandCards().Call(v<"Clear">);
        Value(objects::oCardGiver[v<"Cards">]).Call(v<"Clear">);
        HandCard("First");
        HandCard("Kept");
        Walk("InteractCard", {c.answer});
        EXPECT_EQ(Names(HandCards()), c.hand);
        EXPECT_EQ(Names(objects::oCardGiver[v<"Cards">]), c.offer);
    }
}

// A stacked first card loses one copy to each trade; the rest of the stack stays.
TEST_F(HandEvents, AStackedFirstCardLosesOneCopy) {
    for (int32_t answer : {0, 1, 3}) {
        SCOPED_TRACE(answer);
        HandCards().Call(v<"Clear">);
        const Value stack = HandCard("Stack");
        stack[v<"Number">] = 3;
        Walk("InteractCard", {answer});
        EXPECT_EQ(Text(stack[v<"Number">]), "2");
        EXPECT_TRUE(Value(HandCards().Call(v<"Find">, 0)) == stack);
    }
}

}  // namespace hand_events_test
}  // namespace game_test
