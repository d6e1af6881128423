// The break screen: its children made once, where "Fight" and the corner buttons stand for the
// enemy brief and the view, how "Fight" looks, and "Fight" from the gamepad's triangle only while
// it is enabled.
#include <string>

#include "tests/game/reward/reward_world.h"

namespace game_test {
namespace {

using namespace zvs;
using namespace objects;

class BreakScreen : public RewardWorld {
protected:
    static Value Break() { return Of(oCardBreak); }
    static Value FightButton() { return Value(Break()[v<"btnGet">]); }
};

TEST_F(BreakScreen, ItKeepsItsFourChildrenAndOpensInTheCardsView) {
    const Value giver = Break()[v<"Giver">];
    EXPECT_FALSE(giver[v<"Active">].AsBool());
    EXPECT_EQ(top->Call(fn<"instance_number">, Of(oCardGiver)).AsInt32(), 1);
    EXPECT_EQ(top->Call(fn<"instance_number">, Of(oBrief)).AsInt32(), 1);
    EXPECT_EQ(top->Call(fn<"instance_number">, Of(oDeck)).AsInt32(), 1);
    EXPECT_EQ(top->Call(fn<"instance_number">, Of(oShowExhausted)).AsInt32(), 1);
    Break().Call(v<"Activate">);
    EXPECT_TRUE(Break()[v<"Active">].AsBool());
    EXPECT_TRUE(Value(giver[v<"Active">]).AsBool());
    EXPECT_NE(Calls().find("bloom on;"), std::string::npos);
    EXPECT_EQ(Text(Break()[v<"State">]), "Cards");
}

// "Fight" stands 50 from the right edge wherever the brief's centre is, 32 under the brief's text
// within 80 % to 95 % of the height; the corner buttons stand at the top right.
TEST_F(BreakScreen, FightKeepsToTheRightEdgeUnderTheBrief) {
    struct Case {
        double briefCenter, briefBottom;
        double x, y;
    } cases[] = {{300, 0, 405, 204.8}, {440, 0, 405, 204.8}, {300, 190, 405, 222}, {300, 230, 405, 243.2}};
    Break().Call(v<"Activate">);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "brief centre " << c.briefCenter << ", bottom " << c.briefBottom);
        Of(oBrief)[v<"BriefCenter">] = c.briefCenter;
        Break()[v<"brief_y_bottom">] = c.briefBottom;
        RunFrames(1);
        EXPECT_DOUBLE_EQ(Value(FightButton()[v<"X">]).AsReal(), c.x);
        EXPECT_DOUBLE_EQ(Value(FightButton()[v<"Y">]).AsReal(), c.y);
    }
    const Value deck = Break()[v<"btnDeck">];
    const Value exhausted = Break()[v<"btnExhausted">];
    EXPECT_DOUBLE_EQ(Value(deck[v<"X">]).AsReal(), 443);
    EXPECT_DOUBLE_EQ(Value(deck[v<"Y">]).AsReal(), 20);
    EXPECT_DOUBLE_EQ(Value(exhausted[v<"X">]).AsReal(), 423);
    EXPECT_DOUBLE_EQ(Value(Break()[v<"btnBack">][v<"X">]).AsReal(), -100);
}

// The plate's frame: 0 disabled, 1 enabled, 2 enabled under the pointer (its rectangle placed by
// the plate's x origin: 96 wide, 24 high about the button's centre).
TEST_F(BreakScreen, TheFightPlateShowsWhetherItCanBePressed) {
    struct Case {
        double take;
        double px, py;
        const char* plate;
    } cases[] = {{3, 10, 10, "ext 41 0 405 204.8 "},
                 {3, 405, 205, "ext 41 0 405 204.8 "},
                 {0, 10, 10, "ext 41 1 405 204.8 1 1 0 1;"},
                 {0, 357, 193, "ext 41 2 405 204.8 "},
                 {0, 453, 216, "ext 41 2 405 204.8 "},
                 {0, 454, 216, "ext 41 1 405 204.8 1 1 0 1;"}};
    SetStat(v<"CardNumber">, 4);
    Break().Call(v<"Activate">);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "take " << c.take << ", pointer " << c.px << " " << c.py);
        SetStat(v<"CardTake">, c.take);
        MoveTo(c.px, c.py);
        RunFrames(20);
        Draws();
        RunFrames(1);
        const std::string drawn = Draws();
        EXPECT_NE(drawn.find(c.plate), std::string::npos) << drawn;
    }
}

// "Fight" takes a press where the last frame drew it: as the brief's drawing lowers its bottom
// (another enemy shown), the step moves "Fight" down before it is drawn there, and a tap on the
// plate as seen still fights; one below it, where the plate goes, does not yet.
TEST_F(BreakScreen, FightTakesATapWhereTheLastFrameDrewIt) {
    for (const double y : {200.0, 240.0}) {
        SCOPED_TRACE(y);
        SetStat(v<"CardNumber">, 4);
        SetStat(v<"CardTake">, 0);
        Break()[v<"brief_y_bottom">] = 0;
        Break().Call(v<"Activate">);
        RunFrames(40);
        ASSERT_DOUBLE_EQ(Value(FightButton()[v<"Y">]).AsReal(), 204.8);
        Break()[v<"brief_y_bottom">] = 230;
        TapAt(405, y);
        EXPECT_DOUBLE_EQ(Value(FightButton()[v<"Y">]).AsReal(), 243.2);
        EXPECT_EQ(Break()[v<"Active">].AsBool(), y == 240.0) << "fought";
    }
}

// With a gamepad, the triangle fires "Fight" once it is enabled; before, it does nothing, and no
// refusal sound is played.
TEST_F(BreakScreen, TheTriangleFiresFightOnlyWhileEnabled) {
    SetStat(v<"CardNumber">, 4);
    SetStat(v<"CardTake">, 1);
    UseRealPads();
    Break().Call(v<"Activate">);
    RunFrames(2);
    ClearCalls();
    PadTap(kTriangle);
    EXPECT_TRUE(Break()[v<"Active">].AsBool());
    EXPECT_EQ(Sounds(), "");
    SetStat(v<"CardTake">, 0);
    PadTap(kTriangle);
    EXPECT_FALSE(Break()[v<"Active">].AsBool());
    EXPECT_NE(Calls().find("GetNewCards.Event;"), std::string::npos);
    const std::string drawn = Draws();
    EXPECT_NE(drawn.find("sprite 934 3 341 204.8;"), std::string::npos) << "the triangle's hint, 64 left of Fight";
}

}  // namespace
}  // namespace game_test
