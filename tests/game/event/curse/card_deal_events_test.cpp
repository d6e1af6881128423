// Happy with cards: the hand swapped for as many legendary cards (stacks counted) or for five
// SteroidsTwo; the buff that plays the next five cards twice and shows how many are left.
#include <string>

#include "game/objects.h"
#include "tests/game/event/curse/curse_world.h"

namespace game_test {
namespace card_deal_events_test {

using namespace zvs;

class CardDealEvents : public CurseEventWorld {
protected:
    static int32_t Plays(const std::string& log) {
        int32_t plays = 0;
        for (size_t at = log.find("Play("); at != std::string::npos; at = log.find("Play(", at + 1)) ++plays;
        return plays;
    }
};

TEST_F(CardDealEvents, TheHandSwapped) {
    struct Case {
        int32_t answer;
        int32_t stack;  // the one card held, stacked this high; 0 for an empty hand
        int32_t cards;
        bool legendary;
    };
    const Case cases[] = {
        {0, 0, 0, true}, {0, 1, 1, true}, {0, 3, 3, true},
        {1, 0, 5, false}, {1, 3, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.answer) + " " + std::to_string(c.stack));
        Fresh();
        if (c.stack > 0) HandCard("Held")[v<"Number">] = c.stack;
        EXPECT_EQ(Walk("HappyWithCards", {c.answer, 0}), "HappyWithCards" + std::to_string(c.answer + 1) + " > End");
        EXPECT_EQ(HandCards().Call(v<"Length">).AsInt32(), c.cards);
        for (Value card : Value(HandCards().Call(v<"GetArray">)).Elements()) {
            if (c.legendary) {
                EXPECT_EQ(Text(card[v<"MetaCard">][v<"Rarity">]), "5");
            } else {
                EXPECT_EQ(Value(card[v<"MetaCard">]), Value(Meta()[v<"Cards">][v<"SteroidsTwo">]));
            }
        }
    }
}

// The fifth card played is still doubled, the sixth is not; the icon counts down.
TEST_F(CardDealEvents, TheNextFiveCardsArePlayedTwice) {
    EXPECT_EQ(Walk("HappyWithCards", {2, 0}), "HappyWithCards3 > End");
    EXPECT_EQ(HeroBuffs(), "[NextCardMultyPlay]");
    const Value buff = BuffNamed(Hero(), "NextCardMultyPlay");
    for (int32_t left = 5; left >= 0; --left) {
        SCOPED_TRACE(left);
        if (left > 0) { EXPECT_EQ(Shown(buff.Call(v<"GetDrawVar">)), "[728,20," + std::to_string(left) + "]"); }
        Log();
        Play(InHand(strike.Get()));
        Step();
        EXPECT_EQ(Plays(Log()), left > 0 ? 2 : 1);
    }
    EXPECT_EQ(HeroBuffs(), "[]");
}

}  // namespace card_deal_events_test
}  // namespace game_test
