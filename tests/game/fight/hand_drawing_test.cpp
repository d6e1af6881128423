// Where the hand's cards stand and in which order they are drawn: the anchor the Step moves by the
// display mode and the pointer or pad, the Draw event's arched fan (its step, rise and tilt by the
// number of cards, held inside the view), the pointed card lifted and its neighbours pushed
// aside, dragging to reorder, and played and discarded cards floating away; the cards are told
// their places (Update) and drawn (DrawGui) in the recorded order.
#include <cmath>
#include <string>

#include "tests/game/fight/fight_screen_world.h"

namespace hand_drawing_test {

using namespace zvs;

namespace {
void Note(ScriptFrame& f, const Value& what) {
    Obj global = f.Global();
    global[v<"test_calls">] = Value(global[v<"test_calls">]) + what + Value(";");
}
}  // namespace

// function LayoutTestCard() : StructCard() constructor: the place it is given is kept (target
// x, y, angle and scale) and it goes there at once; its updates and drawings are noted.
ZVS_CONSTRUCTOR(LayoutTestCard) {
    Inherit(script<"StructCard">);
    self[v<"target">] = Call(fn<"array_create">, 0);
}
ZVS_METHOD(LayoutTestCard, Update) {
    Value target = Call(fn<"array_create">, 0);
    for (int32_t i = 0; i < 4; ++i) target.Push(Arg(i));
    self[v<"target">] = target;
    self[v<"X">] = Arg(0);
    self[v<"Y">] = Arg(1);
    self[v<"Direction">] = Arg(2);
    self[v<"Scale">] = Arg(3);
    Note(*this, Value("u ") + Value(self[v<"Name">]));
}
ZVS_METHOD(LayoutTestCard, DrawGui) { Note(*this, Value("f ") + Value(self[v<"Name">])); }
ZVS_METHOD(LayoutTestCard, DrawGuiPointed) { Note(*this, Value("p ") + Value(self[v<"Name">])); }

}  // namespace hand_drawing_test

namespace game_test {
namespace hand_drawing_test {

using namespace zvs;

constexpr double W = 455, H = 256, kCentre = 227.5;

class HandDrawing : public FightScreenWorld {
protected:
    void SetUp() override {
        FightScreenWorld::SetUp();
        Point(kCentre, 0);  // far above the cards
        RunFrames(1);
        ClearCalls();
    }
    Value Card(const char* name) {
        const Value card = top->New(script<"LayoutTestCard">);
        card[v<"Name">] = name;
        return card;
    }
    // n cards "c0" ... in the hand.
    std::vector<Value> Deal(int n) {
        std::vector<Value> cards;
        for (int i = 0; i < n; ++i) {
            cards.push_back(Card(("c" + std::to_string(i)).c_str()));
            HandCards().Call(v<"Add">, cards.back());
        }
        return cards;
    }
    static Value HandCards() { return Value(Hand()[v<"Cards">]); }
    static Value Selector() { return Value(Hand()[v<"Selector">]); }
    static double Number(const Value& v) { return v.AsReal(); }
    static double Target(const Value& card, int i) { return Number(Value(card[v<"target">])[i]); }
    double CardY() { return Number(Hand()[v<"cardY">]); }
};

// The anchor by display mode: the fan's centre follows the pointer by the square root of its
// distance from the view's centre (not with the pad, not when lowered); the base line eases a
// tenth a step towards the mode's height, by the pointer's height or the pad's state. Paused,
// nothing moves.
TEST_F(HandDrawing, TheAnchorFollowsTheModeThePointerAndThePad) {
    // The pointer is read in whole pixels.
    struct Case {
        const char* show;
        bool pad, hidden, handFocus;
        int mx, my;
        double cardX;  // -1: unchanged
        double height;
    } cases[] = {
        {"Yes", false, false, true, 127, 179, kCentre + std::sqrt(100.5), 0.925 * H + std::sqrt(0.2 * 1.5)},
        {"Yes", false, false, true, 276, 256, kCentre - std::sqrt(48.5), 0.925 * H - std::sqrt(0.3 * H * 1.5)},
        {"Yes", false, false, true, 227, 0, kCentre + std::sqrt(0.5), 0.925 * H + std::sqrt(0.7 * H * 1.5)},
        {"Yes", true, false, true, 10, 0, kCentre, 0.95 * H},
        {"Yes", true, true, true, 10, 0, kCentre, H},
        {"So so", false, false, true, 211, 243, kCentre + std::sqrt(16.5), 0.9 * H},
        {"So so", false, false, true, 227, 0, kCentre + std::sqrt(0.5), 1.8 * H},
        {"So so", true, false, true, 10, 0, kCentre, 0.95 * H},
        {"So so", true, false, false, 10, 0, kCentre, 1.1 * H},
        {"No", false, false, true, 10, 0, -1, 1.2 * H},
        {"Maybe", false, false, true, 10, 0, -1, H},
    };
    for (const Case& c : cases) {
        Hand()[v<"CardShow">] = c.show;
        GamepadMode(c.pad);
        Focus(c.handFocus ? 1 : 0);
        FightSceneWorld::Pad()[v<"HiddenCards">] = c.hidden;
        Hand()[v<"cardX">] = 1;
        Hand()[v<"cardY">] = 100;
        Point(c.mx, c.my);
        RunFrames(1);
        EXPECT_NEAR(Number(Hand()[v<"cardX">]), c.cardX < 0 ? 1 : c.cardX, 1e-9) << c.show << " " << c.pad << " " << c.my;
        EXPECT_NEAR(CardY(), 100 + (c.height - 100) / 10, 1e-9) << c.show << " " << c.pad << " " << c.my;
    }
    top->Global()[v<"GameState">] = 1;
    Hand()[v<"cardY">] = 100;
    RunFrames(1);
    EXPECT_EQ(CardY(), 100);
}

// Held (a bubble up, GameState 2, or paused, 1), the anchor stands where the last step left it,
// unless the hand was on its way to rest below the view: it is held at that rest at once. Held
// midway, the tops of its cards stood along the bottom edge while the bubbles talked. A hand on
// its way into the view, or whose rest is in it, stands.
TEST_F(HandDrawing, HeldTheHandStandsWhereItIsOrWhereItRestsBelowTheView) {
    struct Case {
        const char* show;
        int my, state;
        double held;  // < 0: where the last step left it
    } cases[] = {
        {"So so", 0, 2, 1.8 * H}, {"So so", 0, 1, 1.8 * H}, {"No", 0, 2, 1.2 * H},
        {"So so", 243, 2, -1},    {"Yes", 256, 2, -1},      {"Yes", 0, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.show << ", pointer at " << c.my << ", state " << c.state);
        top->Global()[v<"GameState">] = 0;
        Hand()[v<"CardShow">] = c.show;
        Hand()[v<"cardY">] = 0.95 * H;
        Point(kCentre, c.my);
        RunFrames(2);
        const double left = CardY();
        top->Global()[v<"GameState">] = c.state;
        RunFrames(3);
        EXPECT_NEAR(CardY(), c.held < 0 ? left : c.held, 1e-9);
    }
    top->Global()[v<"GameState">] = 0;
}

// The fan: slots s apart centred on the anchor (s shrinking slowly up to nine cards, then the
// view's 0.9 shared out, at most 48), the middle highest and each slot outwards r lower, tilted
// by the distance from the anchor; held inside the middle 80 % of the view, the slots piled at
// the left 0.02 apart. Each card is told its place and drawn, in slot order; Targeted goes back
// to false.
TEST_F(HandDrawing, TheFanSpreadsTheCardsByTheirNumber) {
    for (const int n : {1, 3, 9, 10, 30}) {
        HandCards().Call(v<"Clear">);
        const std::vector<Value> cards = Deal(n);
        Hand()[v<"Targeted">] = true;
        ClearCalls();
        RunFrames(1);
        const double k = 10 / (1 + 0.1 * n);
        const double s = n <= 9 ? 48 / (1 + 0.01 * n) : std::min(48.0, W * 0.9 / n);
        const double r = 8 / (1 + 0.1 * n);
        const double cardX = Number(Hand()[v<"cardX">]);
        std::string order;
        for (int i = 0; i < n; ++i) {
            double y = r * n / 2 - i * r;
            if (i > n / 2.0) y = (i - n / 2.0) * r;
            const double x = std::min(0.9 * W, std::max(cardX - s * n / 2 + (i + 0.5) * s, 0.1 * W + 0.02 * i));
            EXPECT_NEAR(Target(cards[size_t(i)], 0), x, 1e-9) << n << " " << i;
            EXPECT_NEAR(Target(cards[size_t(i)], 1), y + CardY(), 1e-9) << n << " " << i;
            EXPECT_NEAR(Target(cards[size_t(i)], 2), (cardX - x) * k * 0.02, 1e-9) << n << " " << i;
            EXPECT_EQ(Target(cards[size_t(i)], 3), 1);
            order += "u c" + std::to_string(i) + ";f c" + std::to_string(i) + ";";
        }
        EXPECT_EQ(Calls(), order) << n;
        EXPECT_FALSE(Value(Hand()[v<"Targeted">]).AsBool());
    }
    // One card stands on the anchor upright; ten stand 0.09 of this view apart.
    HandCards().Call(v<"Clear">);
    const Value one = Deal(1)[0];
    RunFrames(1);
    EXPECT_EQ(Target(one, 0), Number(Hand()[v<"cardX">]));
    EXPECT_NEAR(Target(one, 1) - CardY(), 8 / 1.1 / 2, 1e-9);
    EXPECT_EQ(Target(one, 2), 0);
}

// The pointed card: under the mouse upright at 16 above the base line, scale 1.5; under the pad
// lifted 24 from its arc (56 when also held), scale 1.1. Its neighbours move away by 16 / d, d
// half the slot distance (32 next to it). A card held under the mouse is told nothing: the
// selector moves it.
TEST_F(HandDrawing, ThePointedCardStandsOutAndItsNeighboursMoveAside) {
    const std::vector<Value> cards = Deal(7);
    RunFrames(1);
    std::vector<double> restX, restY;  // y from the base line
    for (const Value& c : cards) restX.push_back(Target(c, 0)), restY.push_back(Target(c, 1) - CardY());
    const Value selector = Selector();
    selector[v<"Pointed">] = cards[3];
    selector[v<"PointedI">] = 3;
    RunFrames(1);
    EXPECT_EQ(Target(cards[3], 1), CardY() - 16);
    EXPECT_EQ(Target(cards[3], 2), 0);
    EXPECT_EQ(Target(cards[3], 3), 1.5);
    EXPECT_NEAR(Target(cards[3], 0), restX[3], 1e-9);
    const double pushed[] = {-16 / 1.5, -16, -32, 0, 32, 16, 16 / 1.5};
    for (int i = 0; i < 7; ++i) {
        if (i == 3) continue;
        EXPECT_NEAR(Target(cards[size_t(i)], 0), restX[size_t(i)] + pushed[i], 1e-9) << i;
        EXPECT_NEAR(Target(cards[size_t(i)], 1) - CardY(), restY[size_t(i)], 1e-9) << i;
    }
    // The pad: lifted from its arc; held too, higher still.
    GamepadMode(true);
    Focus(0);  // the selector keeps the card pointed as set, not by the pad's focus
    for (const bool held : {false, true}) {
        selector[v<"Selected">] = held ? cards[3] : Value(noone);
        selector[v<"State">] = "Idle";
        RunFrames(1);
        EXPECT_NEAR(Target(cards[3], 1) - CardY(), restY[3] - 24 - (held ? 32 : 0), 1e-9) << held;
        EXPECT_EQ(Target(cards[3], 3), 1.1);
        EXPECT_EQ(Target(cards[3], 2), 0);
    }
    // Held under the mouse: no place given.
    GamepadMode(false);
    selector[v<"Selected">] = cards[3];
    ClearCalls();
    RunFrames(1);
    EXPECT_EQ(Calls().find("u c3;"), std::string::npos);
    EXPECT_NE(Calls().find("f c3;"), std::string::npos);
}

// Dragging: a card held low (below the play line) moves on to each slot it is strictly nearer
// than its own, the selector's index following, once card sorting is on and the hand allows it:
// the first card dragged to the right end ends last.
TEST_F(HandDrawing, DraggingAHeldCardLowReordersTheHandWithCardSorting) {
    struct Case {
        bool sorting, canDrag;
        double y;
        bool moves;
    } cases[] = {{true, true, 0.9 * H, true}, {false, true, 0.9 * H, false}, {true, false, 0.9 * H, false}, {true, true, 0.7 * H, false}};
    for (const Case& c : cases) {
        HandCards().Call(v<"Clear">);
        const std::vector<Value> cards = Deal(5);
        RunFrames(1);
        Value(32)[v<"CardsSorting">] = c.sorting;
        Hand()[v<"CanDrag">] = c.canDrag;
        const Value selector = Selector();
        selector[v<"State">] = "Select";
        selector[v<"Selected">] = cards[0];
        selector[v<"Pointed">] = cards[0];
        selector[v<"PointedI">] = 0;
        Point(0.9 * W, c.y);
        RunFrames(1);
        const int at = HandCards().Call(v<"Find">, cards[0]).AsInt32();
        EXPECT_EQ(at, c.moves ? 4 : 0) << c.sorting << c.canDrag << c.y;
        EXPECT_EQ(Number(selector[v<"PointedI">]), c.moves ? 4 : 0);
        selector[v<"State">] = "Idle";
        selector[v<"Selected">] = noone;
        selector[v<"Pointed">] = noone;
        Point(kCentre, 0);
    }
}

// Played and discarded cards rise (1 and 1.5 a frame), straighten and fade, and go after their
// 31st frame there; they are drawn after the hand, the selector's pointed card last. An empty
// hand still does all that.
TEST_F(HandDrawing, PlayedAndDiscardedCardsFloatAwayAfterTheHand) {
    const Value played = Card("played"), thrown = Card("thrown");
    const Rooted kept[] = {played, thrown};  // out of every list for the first frames
    for (const Value& c : {played, thrown}) {
        c[v<"X">] = 100;
        c[v<"Y">] = 200;
        c[v<"Scale">] = 1.3;
    }
    // The card under the pointer is pointed by the selector itself.
    const Value pointed = Deal(1)[0];
    RunFrames(1);
    Point(Number(pointed[v<"X">]), Number(pointed[v<"Y">]));
    RunFrames(1);
    ASSERT_EQ(Text(Selector()[v<"State">]), "Point");
    Value(Hand()[v<"Played">]).Call(v<"Add">, played);
    Value(Hand()[v<"Discarded">]).Call(v<"Add">, thrown);
    ClearCalls();
    RunFrames(1);
    EXPECT_EQ(Calls(), "u c0;f c0;u played;f played;u thrown;f thrown;f c0;p c0;");
    EXPECT_EQ(Target(played, 1), 190);
    EXPECT_EQ(Target(thrown, 1), 185);
    EXPECT_EQ(Target(played, 2), 0);
    EXPECT_EQ(Target(played, 3), 1.3);
    EXPECT_NEAR(Number(played[v<"Alpha">]), 0.95, 1e-9);
    HandCards().Call(v<"Clear">);
    RunFrames(29);
    EXPECT_EQ(Value(Hand()[v<"Discarded">]).Call(v<"Length">).AsInt32(), 1);
    ClearCalls();
    RunFrames(1);
    EXPECT_EQ(Calls(), "u played;f played;u thrown;f thrown;") << "the 31st frame";
    EXPECT_EQ(Number(thrown[v<"time_to_remove">]), 31);
    EXPECT_EQ(Value(Hand()[v<"Discarded">]).Call(v<"Length">).AsInt32(), 0);
    EXPECT_EQ(Value(Hand()[v<"Played">]).Call(v<"Length">).AsInt32(), 0);
}

// On the break screen the hand peeks up as the pointer comes down, and the pointer comes down to
// "Fight": with the pointer on the plate's lower edge (drawn at the hover scale), a fan wide
// enough to reach under the plate rises only so far that no card (its stat icons above it
// included, turned by its tilt) is drawn over the plate; a narrow fan, which stands clear of it,
// peeks as high as the pointer takes it, and so does a wide one while the break screen shows
// no "Fight".
TEST_F(HandDrawing, OnTheBreakScreenTheHandsPeekStopsBelowFight) {
    struct Case {
        int cards;
        const char* page;
        bool clear;  // no card under the plate
        bool stopped;  // the peek stopped below the plate
    } cases[] = {{10, "Cards", true, true}, {8, "Cards", true, true}, {2, "Cards", true, false}, {10, "Deck", false, false}};
    const Value fight = Value(Break()[v<"btnGet">]);
    fight[v<"X">] = 405;
    fight[v<"Y">] = 0.8 * H;
    fight[v<"Scale">] = 1.2;
    // The plate: the world's sprites are 16 x 32 about their middle.
    const double left = 405 - 8 * 1.2, right = 405 + 8 * 1.2, top = 0.8 * H - 16 * 1.2, bottom = 0.8 * H + 16 * 1.2;
    const double my = bottom - 1;
    Hand()[v<"CardShow">] = "So so";
    Hand()[v<"CanTouch">] = false;  // none pointed: over "Fight" the selector points no card
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cards << " cards, page " << c.page);
        Break()[v<"State">] = c.page;
        HandCards().Call(v<"Clear">);
        const std::vector<Value> cards = Deal(c.cards);
        Point(405, my);
        RunFrames(200);
        // A card covers the plate where a point of it (every pixel of its face and the icons
        // above it, turned as drawn) falls inside the plate.
        int under = 0;
        for (const Value& card : cards) {
            const double x = Number(card[v<"X">]), y = Number(card[v<"Y">]);
            const double a = Number(card[v<"Direction">]) * 3.14159265358979 / 180;
            const double reach = y - Number(card.Call(v<"GetTop">));
            bool covers = false;
            for (double dx = -24; dx <= 24 && !covers; dx += 1)
                for (double dy = -reach; dy <= 32 && !covers; dy += 1) {
                    const double px = x + dx * std::cos(a) + dy * std::sin(a), py = y - dx * std::sin(a) + dy * std::cos(a);
                    covers = px > left && px < right && py > top && py < bottom;
                }
            under += covers ? 1 : 0;
        }
        EXPECT_EQ(under == 0, c.clear) << under << " cards over the plate";
        const double peek = 0.9 * H + (0.9 * H - std::floor(my));
        EXPECT_EQ(CardY() > peek + 1e-6, c.stopped) << CardY() << " against the peek's " << peek;
    }
}

// Wherever the hand shows so ("So so"), its peek rests where its cards show their upper halves or
// else wholly below the view (no card's top, its stat icons included, above the view's bottom):
// the mouse between the page and the hand, the pad's focus elsewhere than on the hand; with the
// mouse in the lowest fifth, or the pad on the hand, the peek stands where the mode puts it. So on
// the break screen's card page, on another page of it, and on an event's page (the break screen
// closed), where the tops of the cards stood along the bottom edge.
TEST_F(HandDrawing, OnTheRewardTheHandsPeekShowsItsCardsUpperHalvesOrNothing) {
    struct Case {
        const char* page;  // the break screen's page; "" none, the break screen closed
        bool pad, handFocus;
        int my;
        double peek;  // where the mode puts the base line; < 0: wholly below the view
    } cases[] = {
        {"Cards", false, false, 150, -1},     {"Cards", false, false, 180, -1},     {"Cards", false, false, 200, -1},
        {"Cards", false, false, 210, 0.9 * H + 0.9 * H - 210}, {"Cards", false, false, 243, 0.9 * H},
        {"Cards", true, false, 0, -1},        {"Cards", true, true, 0, 0.95 * H},
        {"Deck", false, false, 180, -1},      {"Deck", false, false, 243, 0.9 * H},
        {"", false, false, 174, -1},          {"", false, false, 243, 0.9 * H},
        {"", true, false, 0, -1},             {"", true, true, 0, 0.95 * H},
    };
    const Value fight = Value(Break()[v<"btnGet">]);
    fight[v<"X">] = 405;
    fight[v<"Y">] = 0.8 * H;
    Hand()[v<"CardShow">] = "So so";
    Hand()[v<"CanTouch">] = false;
    const std::vector<Value> cards = Deal(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << (c.pad ? ", pad" : ", mouse") << (c.handFocus ? " on the hand" : "")
                                        << ", pointer at " << c.my);
        Break()[v<"Active">] = *c.page != 0;
        if (*c.page) Break()[v<"State">] = c.page;
        GamepadMode(c.pad);
        Focus(c.handFocus ? 1 : 0);
        Point(150, c.my);
        RunFrames(200);
        if (c.peek >= 0) {
            EXPECT_NEAR(CardY(), c.peek, 0.01);
        } else {
            for (const Value& card : cards) EXPECT_GE(Number(card.Call(v<"GetTop">)), H) << Text(card[v<"Name">]);
        }
    }
}

}  // namespace hand_drawing_test
}  // namespace game_test
