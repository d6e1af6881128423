// The card reward: what an offer holds (its size, the one gear item and where it may fall, items
// put in beforehand, the neutral attack when the pool gives nothing), picking with the pointer and
// the gamepad through the runner's input (the hand copy, the limit, letting go), rerolls, what
// "Fight" gives, and what the player sees of it.
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "runner/file/csv.h"
#include "runner/input/input_state.h"
#include "tests/game/reward/reward_world.h"

namespace reward_card_giver_test {

using namespace zvs;

// A buff on the hero's draw-card list: each card it hears of is recorded ("drawn <name>;").
ZVS_FUNCTION_OF(RewardDrawListener, DrawCard) {
    Obj global = Global();
    global[v<"test_calls">] = Value(global[v<"test_calls">]) + Value("drawn ") + Value(Arg(0)[v<"Name">]) + Value(";");
}

}  // namespace reward_card_giver_test

namespace game_test {
namespace {

using namespace zvs;
using namespace objects;

class CardReward : public RewardWorld {
protected:
    static Value Giver() { return Of(oCardGiver); }
    static Value Offer() { return Value(Giver()[v<"Cards">]); }
    static Value Picks() { return Value(Giver()[v<"Selected">]); }
    static Value Item(int32_t i) { return Offer().Call(v<"Find">, i); }
    // The break screen opened and the offer given time to glide into its grid.
    void Open(int32_t frames = 80) {
        Of(oCardBreak).Call(v<"Activate">);
        RunFrames(frames);
    }
    // The pointer taken onto item i and a click there.
    void ClickItem(int32_t i) {
        const Value item = Item(i);
        ClickAt(Value(item[v<"X">]).AsReal(), Value(item[v<"Y">]).AsReal());
    }
    // "c" for a card and "g" for a gear item, in offer order.
    static std::string Kinds() {
        std::string kinds;
        for (int32_t i = 0; i < Offer().Call(v<"Length">).AsInt32(); ++i) kinds += Text(Item(i)) == "StructGear" ? 'g' : 'c';
        return kinds;
    }
    static std::string HandNames() { return Names(Of(oHand)[v<"Cards">]); }
    // A world of its own, its window that high, and an offer of that many items opening with the
    // pointer resting at the view's bottom left.
    void OpenAfresh(double height, int32_t items) {
        TearDown();
        SetUp();
        SetWindowHeight(height);
        SetStat(v<"CardNumber">, items);
        MoveTo(10, 250);
        Of(oCardBreak).Call(v<"Activate">);
    }
    // A world of its own for a case, with an offer of four come in.
    void FreshOffer() {
        TearDown();
        SetUp();
        SetStat(v<"CardNumber">, 4);
        Open();
    }
};

// The offer reaches CardNumber whatever was put in before; at most one gear item, dealt at turn
// 2, 3, 6 or 7 of the dealing (counted from the first dealt item), and only when the pool has gear.
TEST_F(CardReward, AnOfferHoldsCardNumberItemsAndOneGearItemAtADrawnTurn) {
    struct Case {
        int cardNumber, before;
        bool gear;
        std::set<int> gearCells;  // where a gear item may be; empty: none
        bool alwaysGear;
    } cases[] = {
        {4, 0, true, {2, 3}, false},  {8, 0, true, {2, 3, 6, 7}, true}, {8, 0, false, {}, false},
        {8, 2, true, {4, 5}, false},  {3, 5, true, {}, false},         {0, 0, true, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cardNumber << " items, " << c.before << " put in, gear " << c.gear);
        SetStat(v<"CardNumber">, c.cardNumber);
        top->Global()[v<"StaffControl">] = top->New(script<"StructStaffControl">);
        if (!c.gear) {
            for (Value tier : Value(Pool()[v<"array_gear_rarity">]).Elements()) tier.Call(v<"Clear">);
        }
        std::set<int> seen;
        for (int round = 0; round < 12; ++round) {
            Offer().Call(v<"Clear">);
            for (int i = 0; i < c.before; ++i) Offer().Call(v<"Add">, Call(script<"CreateCard">, Value(Of(Meta)[v<"Cards">][v<"NeutralAttack">])));
            Giver().Call(v<"Activate">);
            const std::string kinds = Kinds();
            ASSERT_EQ(int(kinds.size()), std::max(c.cardNumber, c.before));
            int gears = 0;
            for (int i = 0; i < int(kinds.size()); ++i) {
                if (kinds[size_t(i)] != 'g') continue;
                ++gears;
                EXPECT_TRUE(c.gearCells.count(i)) << kinds;
                seen.insert(i);
            }
            EXPECT_LE(gears, 1) << kinds;
            if (c.alwaysGear) {
                EXPECT_EQ(gears, 1) << kinds;
            }
            for (int i = 0; i < c.before; ++i) EXPECT_EQ(Text(Item(i)[v<"Name">]), "Punch");
        }
        if (!c.gearCells.empty()) {
            EXPECT_GT(seen.size(), 1u) << "the turn is drawn";
        }
        Giver()[v<"Active">] = false;
    }
}

// A pool whose cards weigh nothing deals the neutral attack; with no gear a card takes its turn.
TEST_F(CardReward, AnEmptyPoolDealsTheNeutralAttack) {
    Value chances = top->Call(fn<"array_create">, 6, 0);
    Of(LevelControl)[v<"Level">][v<"CardChances">] = chances;
    Of(LevelControl)[v<"Level">][v<"GearChances">] = chances;
    SetStat(v<"CardNumber">, 8);
    Giver().Call(v<"Activate">);
    EXPECT_EQ(Names(Offer()), "Punch Punch Punch Punch Punch Punch Punch Punch");
}

// Picks through the pointer: a pick puts a half-seen copy in the hand, a pick past CardTake is
// refused in silence, a second click takes the pick back and queues its copy out of the hand.
TEST_F(CardReward, ThePointerPicksUpToCardTakeAndTakesPicksBack) {
    SetStat(v<"CardNumber">, 4);
    SetStat(v<"CardTake">, 2);
    for (Value tier : Value(Pool()[v<"array_gear_rarity">]).Elements()) tier.Call(v<"Clear">);
    Open();
    ClearCalls();
    ClickItem(0);
    EXPECT_EQ(Picks().Call(v<"Length">).AsInt32(), 1);
    EXPECT_EQ(Sounds(), "sound 182;");
    const Value copy = Item(0)[v<"HandCard">];
    EXPECT_EQ(HandNames(), Text(Item(0)[v<"Name">]));
    EXPECT_DOUBLE_EQ(Value(copy[v<"Alpha">]).AsReal(), 0.5);
    EXPECT_DOUBLE_EQ(Value(copy[v<"Y">]).AsReal(), 256);
    ClickItem(1);
    ClearCalls();
    ClickItem(2);  // a third pick: refused, no sound
    EXPECT_EQ(Picks().Call(v<"Length">).AsInt32(), 2);
    EXPECT_EQ(Sounds(), "");
    EXPECT_FALSE(top->Call(fn<"variable_struct_exists">, Item(2), "HandCard").AsBool());
    ClickItem(0);  // taken back
    EXPECT_EQ(Picks().Call(v<"Length">).AsInt32(), 1);
    EXPECT_EQ(Sounds(), "sound 75;");
    EXPECT_DOUBLE_EQ(Value(copy[v<"Alpha">]).AsReal(), 1);
    EXPECT_EQ(HandNames(), Text(Item(1)[v<"Name">]));  // the hand's end step removed the copy
}

// "Fight" is enabled once the picks number min(offer, max(0, CardTake)).
TEST_F(CardReward, FightWaitsForTheNumberOfPicksTheHeroMustTake) {
    struct Case {
        double take;
        int offered, picked;
        bool enabled;
    } cases[] = {{3, 4, 3, true}, {3, 4, 2, false}, {0, 4, 0, true}, {-1, 4, 0, true},
                 {5, 4, 4, true}, {5, 4, 3, false}, {3, 0, 0, true},  {3, 4, 4, false}};
    const Value fight = Of(oCardBreak)[v<"btnGet">];
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "take " << c.take << ", " << c.offered << " offered, " << c.picked << " picked");
        SetStat(v<"CardTake">, c.take);
        Offer().Call(v<"Clear">);
        Picks().Call(v<"Clear">);
        for (int i = 0; i < c.offered; ++i) Offer().Call(v<"Add">, Call(script<"CreateCard">, Value()));
        for (int i = 0; i < c.picked; ++i) Picks().Call(v<"Add">, Item(i));
        EXPECT_EQ(fight.Call(v<"Enable">).AsBool(), c.enabled);
    }
}

// Too few picks: a click on "Fight" is refused with its sound and the title turns red while it is
// held; the right number: the cards stay in the hand (the hero's draw handlers told), the gear is
// worn, and the run is handed back.
TEST_F(CardReward, FightGivesThePicksAndHandsTheRunBack) {
    SetStat(v<"CardNumber">, 8);
    SetStat(v<"CardTake">, 2);
    RunState("GetNewCards");
    const Value listener = top->New(script<"Buff">);
    listener[v<"Owner">] = Hero();
    listener[v<"DrawCard">] = top->Method(reward_card_giver_test::m::RewardDrawListener::DrawCard, listener.Object());
    listener.Call(v<"SubDrawCard">);
    Open();
    int32_t gear = 0;
    while (Text(Item(gear)) != "StructGear") ++gear;
    const int32_t card = gear == 0 ? 1 : 0;
    const std::string cardName = Text(Item(card)[v<"Name">]);
    ClickItem(card);
    Sounds();
    MoveTo(405, 205);
    Press();
    Draws();
    RunFrames(1);
    const std::string held = Draws();
    EXPECT_NE(held.find("text 'GetCard11GetCard2' "), std::string::npos) << held;
    EXPECT_NE(held.find(" 0.25 6.69773e+06;ext 41 0 405 204.8 0.95 0.95 0 1;"), std::string::npos) << "red, disabled: " << held;
    Release();
    EXPECT_EQ(Sounds(), "sound 201;");
    EXPECT_TRUE(Giver()[v<"Active">].AsBool());
    ClickItem(gear);
    const Value helmet = Item(gear);
    const Value copy = Item(card)[v<"HandCard">];
    ClearCalls();
    ClickAt(405, 205);
    EXPECT_FALSE(Giver()[v<"Active">].AsBool());
    EXPECT_FALSE(Of(oCardBreak)[v<"Active">].AsBool());
    EXPECT_EQ(Calls(), "drawn " + cardName + ";bloom off;GetNewCards.Event;");
    EXPECT_DOUBLE_EQ(Value(copy[v<"Alpha">]).AsReal(), 1);
    EXPECT_EQ(HandNames(), cardName);
    EXPECT_TRUE(Value(Hero()[v<"ListGear">]).Call(v<"Find">, 1) == helmet);
    EXPECT_EQ(Offer().Call(v<"Length">).AsInt32(), 0);
    EXPECT_EQ(Picks().Call(v<"Length">).AsInt32(), 0);
}

// Rerolls: the items not picked go and new ones follow the picks; the button counts down and goes
// with the last reroll.
TEST_F(CardReward, RerollsReplaceWhatIsNotPickedWhileTheyLast) {
    SetStat(v<"CardNumber">, 4);
    SetStat(v<"CardReroll">, 2);
    for (Value tier : Value(Pool()[v<"array_gear_rarity">]).Elements()) tier.Call(v<"Clear">);
    Open();
    EXPECT_NE(Draws().find("text '2' 81.9 144 0.2;"), std::string::npos) << "the rerolls left, under the button";
    ClickItem(2);
    const Value kept = Item(2);
    const Value first = Item(0);
    ClickAt(82, 128);
    EXPECT_EQ(Offer().Call(v<"Length">).AsInt32(), 4);
    EXPECT_TRUE(Item(0) == kept);
    EXPECT_FALSE(Offer().Call(v<"Find">, first) != Value(-1));
    EXPECT_EQ(Value(Giver()[v<"reroll">]).AsInt32(), 1);
    RunFrames(1);
    EXPECT_NE(Draws().find("text '1' 81.9 144 0.2;"), std::string::npos);
    ClickAt(82, 128);
    EXPECT_TRUE(Value(Giver()[v<"btn_reroll">]) == Value(noone));
    EXPECT_TRUE(Item(0) == kept);
    ClickAt(82, 128);  // nothing there now
    EXPECT_EQ(Value(Giver()[v<"reroll">]).AsInt32(), 2);
}

// The gamepad walks the grid from the first item: moves clamp at the left and top, a move below
// the offer tells the focus machine, off the last row sets GpDown, off the fourth column GpRight;
// Cross picks.
TEST_F(CardReward, TheGamepadWalksTheGridAndPicksWithCross) {
    SetStat(v<"CardNumber">, 6);
    for (Value tier : Value(Pool()[v<"array_gear_rarity">]).Elements()) tier.Call(v<"Clear">);
    UseRealPads();
    PadFocus(2);
    Open(2);
    EXPECT_EQ(Value(Giver()[v<"PointedI">]).AsInt32(), 0);
    struct Move {
        int32_t button;
        int32_t to;
        bool down, right, told;
    } moves[] = {{kPadLeft, 0, false, false, false},  {kPadUp, 0, false, false, false},  {kPadRight, 1, false, false, false},
                 {kPadRight, 2, false, false, false}, {kPadRight, 3, false, false, false}, {kPadRight, 3, false, true, false},
                 {kPadDown, 5, false, false, true},   {kPadDown, 5, true, false, true},   {kPadUp, 1, false, false, false}};
    for (const Move& m : moves) {
        SCOPED_TRACE(testing::Message() << "button " << m.button << " to " << m.to);
        ClearCalls();
        PadButton(m.button, true);
        RunFrames(1);
        EXPECT_EQ(Value(Giver()[v<"PointedI">]).AsInt32(), m.to);
        EXPECT_EQ(Giver()[v<"GpDown">].AsBool(), m.down);
        EXPECT_EQ(Giver()[v<"GpRight">].AsBool(), m.right);
        EXPECT_EQ(Calls().find("pad.Event;") != std::string::npos, m.told) << Calls();
        PadButton(m.button, false);
        RunFrames(1);
    }
    EXPECT_TRUE(Value(Giver()[v<"Pointed">]) == Item(1));
    RunFrames(60);  // the item in, looking still: it takes a press
    Sounds();
    PadTap(kCross);
    EXPECT_TRUE(Picks().Call(v<"Find">, Item(1)) != Value(-1));
    EXPECT_EQ(Sounds(), "sound 182;");
    PadFocus(1);  // the focus goes to the hand: the item is let go
    RunFrames(1);
    EXPECT_TRUE(Value(Giver()[v<"Pointed">]) == Value(noone));
    EXPECT_FALSE(Giver()[v<"GpDown">].AsBool());
}

// An item is taken up when the pointer enters its box but held only within 32 of its place.
TEST_F(CardReward, AnItemIsHeldOnlyNearItsPlace) {
    SetStat(v<"CardNumber">, 4);
    Open();
    const Value item = Item(0);
    const double x = Value(item[v<"X">]).AsReal(), y = Value(item[v<"Y">]).AsReal();
    MoveTo(x, y + 20);
    EXPECT_TRUE(Value(Giver()[v<"Pointed">]) == item);
    MoveTo(x, y - 40);  // in the card's box (64 high and 14 more above), out of the circle
    EXPECT_TRUE(Value(Giver()[v<"Pointed">]) == Value(noone));
    Press();
    Release();  // taken up and let go in that very step: the release still picks
    EXPECT_TRUE(Picks().Call(v<"Find">, item) != Value(-1));
}

// A release takes the pointed item only with the pointer still on it: a click far off in the step
// the pointer jumps there (a tap elsewhere, a touch screen) leaves the item it was on; a release
// in its box, or near its place, still takes it.
TEST_F(CardReward, AReleaseWithThePointerGoneFromTheItemTakesNothing) {
    struct Case {
        const char* what;
        double dx, dy;  // where the pointer jumps, from the item's place
        int32_t picks;
    };
    const Case cases[] = {{"a tap far off", 160, 110, 0}, {"a tap in its box, out of the circle", 0, -40, 1}, {"a tap near its place", 10, 10, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshOffer();
        const Value item = Item(0);
        const double x = Value(item[v<"X">]).AsReal(), y = Value(item[v<"Y">]).AsReal();
        MoveTo(x, y);
        ASSERT_TRUE(Value(Giver()[v<"Pointed">]) == item);
        Input_HandleMouseMove(int32_t(x + c.dx), int32_t(y + c.dy));
        Input_HandleMouseDown(1, 0, 0);
        Input_HandleMouseUp(1, 0, 0);
        RunFrames(2);  // the press's frame, then the release's
        EXPECT_EQ(Picks().Call(v<"Length">).AsInt32(), c.picks);
    }
}

// A tap (pressed and let go in the frame the pointer lands) takes the item it lands on, whichever
// item the pointer was over before, also one still near that item's place (as the offer glides
// in, the items not yet apart).
TEST_F(CardReward, ATapTakesTheItemItLandsOn) {
    struct Case {
        const char* what;
        int32_t over;  // the item pointed before the tap, -1 none
        int32_t tapped;
        bool near;  // the tapped item 20 right of the one pointed, within its hold
    };
    const Case cases[] = {{"on another item", 0, 2, false}, {"on an item, from the floor", -1, 1, false}, {"on an item near the one pointed", 0, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshOffer();
        if (c.over < 0) {
            MoveTo(20, 240);
        } else {
            MoveTo(Value(Item(c.over)[v<"X">]).AsReal(), Value(Item(c.over)[v<"Y">]).AsReal());
            ASSERT_TRUE(Value(Giver()[v<"Pointed">]) == Item(c.over));
        }
        if (c.near) {
            Value tapped = Item(c.tapped);
            tapped[v<"X">] = Value(Item(c.over)[v<"X">]).AsReal() + 20;
            tapped[v<"Y">] = Item(c.over)[v<"Y">];
        }
        TapAt(Value(Item(c.tapped)[v<"X">]).AsReal(), Value(Item(c.tapped)[v<"Y">]).AsReal());
        ASSERT_EQ(Picks().Call(v<"Length">).AsInt32(), 1);
        EXPECT_TRUE(Picks().Call(v<"Find">, 0) == Item(c.tapped));
    }
}

// A pick is the release of a press begun on the item: one begun on the floor or on another item
// and let go over it takes nothing.
TEST_F(CardReward, APickTakesOnlyAReleaseWhosePressBeganOnTheItem) {
    struct Case {
        const char* what;
        int32_t pressOn;  // the item the press begins on, -1 the floor
        int32_t picks;
    };
    const Case cases[] = {{"pressed on the floor", -1, 0}, {"pressed on another item", 1, 0}, {"pressed on the item", 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshOffer();
        PressOnLetGoOver(c.pressOn < 0 ? Value(noone) : Item(c.pressOn), Item(0));
        EXPECT_EQ(Picks().Call(v<"Length">).AsInt32(), c.picks);
    }
}

// The grid stands aside for the enemy brief resting open at the view's right edge, a tenth of the
// view; where the brief is not drawn (the tutorial's first rewards) the grid keeps the middle.
TEST_F(CardReward, TheGridStandsAsideOnlyForABriefThatIsDrawn) {
    struct Case {
        const char* what;
        bool briefDrawn;
        double middle;  // of the four cards' places
    };
    const Case cases[] = {{"beside the brief", true, 455 * 0.495 - 45.5}, {"no brief", false, 455 * 0.495}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        SetStat(v<"CardNumber">, 4);
        const Value brief = Of(oBrief);
        brief[v<"BriefX">] = 455;
        brief[v<"test_makes_room">] = c.briefDrawn;
        MoveTo(c.middle, 250);  // below the grid, in its middle: the pointer pushes the cards apart alike
        Open(200);
        double sum = 0;
        for (int32_t i = 0; i < 4; ++i) sum += Value(Item(i)[v<"X">]).AsReal();
        EXPECT_NEAR(sum / 4, c.middle, 1);
    }
}

// The grid holds four items a row, whatever their kind, and the rows stand 0.31 of the view's
// height apart from 0.33 of it: with five items (one more card to choose from) the fifth stands
// alone under the first, with eight two full rows; the columns 0.13 of the width apart from 0.30.
TEST_F(CardReward, TheGridHoldsFourItemsARowAndTheNextRowStandsUnderTheFirst) {
    for (const int32_t items : {5, 8}) {
        SCOPED_TRACE(testing::Message() << items << " items");
        TearDown();
        SetUp();
        SetStat(v<"CardNumber">, items);
        Of(oBrief)[v<"test_makes_room">] = false;
        MoveTo(10, 10);  // above and left of the grid: every item leans the same way
        Open(200);
        ASSERT_EQ(Offer().Call(v<"Length">).AsInt32(), items);
        const double w = Value(Of(Screen)[v<"Width">]).AsReal(), h = Value(Of(Screen)[v<"Height">]).AsReal();
        // A place of the grid as drawn: pushed away from the pointer at 10 by half the root of
        // the distance.
        const auto leaned = [](double at) { return at + std::sqrt(at - 10) / 2; };
        for (int32_t i = 0; i < items; ++i) {
            SCOPED_TRACE(testing::Message() << "item " << i << ", " << Text(Item(i)));
            EXPECT_NEAR(Value(Item(i)[v<"X">]).AsReal(), leaned((0.30 + (i % 4) * 0.13) * w), 1);
            EXPECT_NEAR(Value(Item(i)[v<"Y">]).AsReal(), leaned((0.33 + (i / 4) * 0.31) * h), 1);
        }
    }
}

// An item takes no release while it flies in, nor later one of a press begun on it then: the
// pointer follows the first item of a fresh offer (on it where the last frame drew it, at each
// press and release and held between); a click once it looks still takes it.
TEST_F(CardReward, NoReleaseTakesAnItemWhileTheOfferComesInNorOneOfAPressBegunThen) {
    struct Case {
        const char* what;
        int32_t press, release;  // the frames of the opening offer they fall in
        int32_t picks;
    };
    const Case cases[] = {{"clicked as it comes in", 5, 6, 0},
                          {"clicked as it still slides in", 30, 31, 0},
                          {"pressed as it comes in, let go once it stands", 5, 55, 0},
                          {"clicked once it stands", 50, 51, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        SetStat(v<"CardNumber">, 4);
        MoveTo(10, 250);
        Of(oCardBreak).Call(v<"Activate">);
        for (int32_t frame = 1; frame <= c.release; ++frame) {
            Input_HandleMouseMove(int32_t(Value(Item(0)[v<"X">]).AsReal()), int32_t(Value(Item(0)[v<"Y">]).AsReal()));
            if (frame == c.press) Input_HandleMouseDown(1, 0, 0);
            if (frame == c.release) Input_HandleMouseUp(1, 0, 0);
            RunFrames(1);
        }
        EXPECT_EQ(Picks().Call(v<"Length">).AsInt32(), c.picks);
    }
}

// Each item takes a press from the first frame it looks still itself, moving under a pixel of the
// window from the frame before, whatever the others do: a tap on the first item in the frame after
// takes it while the farthest still slides in, one a frame before (after a frame where it moved a
// pixel or more) nothing; a tap on the farthest where the last frame drew it takes nothing while it
// moves, then it too. Offers of four and of eight (two rows, the farthest flying furthest), in
// windows 720 and 560 high.
TEST_F(CardReward, EachItemTakesAPressFromTheFirstFrameItLooksStill) {
    for (const int32_t items : {4, 8}) {
        for (const double height : {720.0, 560.0}) {
            SCOPED_TRACE(testing::Message() << items << " items, a window " << height << " high");
            ExpectEachItemTakesATapOnceItLooksStill([&] { OpenAfresh(height, items); }, [] { return Offer(); }, [](int32_t i) { return Item(i); }, [] { return Picks(); });
        }
    }
}

// A click on a card the pointer has just come onto takes it however the card still leans away
// from the pointer, at 20 to 60 frames a second, in windows 720 and 561 high: the lean counted as
// movement, and a card come in but never yet seen standing (the pointer moving about as the offer
// came in) took no press for some 7 frames, a third of a second at 20 frames a second.
TEST_F(CardReward, AClickOnACardThePointerHasJustComeOntoTakesIt) {
    for (const double height : {720.0, 561.0}) {
        SCOPED_TRACE(testing::Message() << "a window " << height << " high");
        ExpectAClickOnAnItemJustComeOntoTakesIt([&] { OpenAfresh(height, 4); }, [] { return Offer(); }, [](int32_t i) { return Item(i); }, [] { return Picks(); });
    }
}

// The break screen's other views: the offer slides out to the left and the title up; the deck
// button (once trained) and the exhausted button (once a card is exhausted) open them, the back
// button returns.
TEST_F(CardReward, TheOfferMakesWayForTheDeckAndExhaustedViews) {
    SetStat(v<"CardNumber">, 4);
    Open();
    ClickAt(443, 20);
    EXPECT_EQ(Text(Of(oCardBreak)[v<"State">]), "Deck");
    EXPECT_NE(Calls().find("deck;"), std::string::npos);
    RunFrames(80);
    Draws();
    RunFrames(1);
    EXPECT_LT(Value(Item(3)[v<"X">]).AsReal(), -200);
    EXPECT_LT(Value(Giver()[v<"TextY">]).AsReal(), -90);
    EXPECT_EQ(Draws().find("ext 41 "), std::string::npos) << "no Fight in the views";
    ClickAt(50, 128);
    EXPECT_EQ(Text(Of(oCardBreak)[v<"State">]), "Cards");
    ClearCalls();
    ClickAt(423, 20);
    EXPECT_EQ(Text(Of(oCardBreak)[v<"State">]), "Cards") << "no exhausted card, no button";
    Value(Pool()[v<"Exhausted">]).Call(v<"Add">, CardEntry("Spent", 11));
    ClickAt(423, 20);
    EXPECT_EQ(Text(Of(oCardBreak)[v<"State">]), "Exhausted");
    EXPECT_NE(Calls().find("exhausted;"), std::string::npos);
    ClickAt(50, 128);
    Of(Meta)[v<"Trained">] = false;
    Draws();
    RunFrames(1);
    EXPECT_EQ(Draws().find("ext 538 "), std::string::npos) << "no deck button before the tutorial is done";
    ClickAt(443, 20);
    EXPECT_EQ(Text(Of(oCardBreak)[v<"State">]), "Cards");
}

// Back from the deck view the items slide in again from the view's left edge: each takes a press
// again from the first frame it looks still, none while it slides (a press there could land on the
// next item sliding by).
TEST_F(CardReward, BackFromTheDeckViewAnItemTakesAPressOnceItLooksStillAgain) {
    const auto back = [&] {
        FreshOffer();
        ClickAt(443, 20);
        RunFrames(80);
        ClickAt(50, 128);
        ASSERT_EQ(Text(Of(oCardBreak)[v<"State">]), "Cards");
    };
    back();
    const Track track = PlacesOverFrames([] { return Offer(); }, 90);
    const int32_t still = FirstStillFrame(track, 0);
    ASSERT_GT(still, 10);
    for (const int32_t tap : {5, still, still + 1}) {
        SCOPED_TRACE(testing::Message() << "a tap in frame " << tap << ", the item still from frame " << still);
        back();
        RunFrames(tap - 1);
        TapAt(track.drawn[size_t(tap - 1)][0], track.drawn[size_t(tap - 1)][1]);
        EXPECT_EQ(Picks().Call(v<"Length">).AsInt32(), tap > still ? 1 : 0);
    }
}

// A held run freezes the offer (no pointing, picking or motion) while it is still drawn; the
// break screen's own buttons still answer.
TEST_F(CardReward, AHeldRunFreezesTheOfferButNotTheBreakScreen) {
    SetStat(v<"CardNumber">, 4);
    SetStat(v<"CardTake">, 0);
    Open();
    top->Global()[v<"GameState">] = 3;
    const Value item = Item(0);
    const double x = Value(item[v<"X">]).AsReal();
    ClickAt(x, Value(item[v<"Y">]).AsReal());
    EXPECT_EQ(Picks().Call(v<"Length">).AsInt32(), 0);
    EXPECT_DOUBLE_EQ(Value(item[v<"X">]).AsReal(), x);
    EXPECT_NE(Draws().find("ext 500 0 "), std::string::npos);
    ClickAt(405, 205);
    EXPECT_FALSE(Of(oCardBreak)[v<"Active">].AsBool());
}

// Picked gear shows where it goes: its ghost at half alpha over an empty slot, the replacement mark
// over worn gear; pointing at a gear offer lights the worn piece and shows its details too.
TEST_F(CardReward, PickedGearShowsItsSlot) {
    SetStat(v<"CardNumber">, 8);
    Open();
    int32_t gear = 0;
    while (Text(Item(gear)) != "StructGear") ++gear;
    const Value slot = Value(Hero()[v<"ListGear">]).Call(v<"Find">, 1);
    slot[v<"X">] = 40;
    slot[v<"Y">] = 50;
    ClickItem(gear);
    RunFrames(1);
    const std::string picked = Draws();
    EXPECT_NE(picked.find("sprite 986 0 "), std::string::npos);
    const std::string ghost = "ext 600 0 40 50 1 1 0 0.5;";
    EXPECT_NE(picked.find(ghost), std::string::npos) << picked;
    // Worn gear in the slot: the mark instead, and, while pointed, the worn piece's details.
    const Value worn = Call(script<"CreateGear">, Value(Value(Of(Meta)[v<"Gears">][v<"All">]).Call(v<"Find">, 0)));
    worn.Call(v<"Equip">);
    worn[v<"X">] = 40;
    worn[v<"Y">] = 50;
    ClearCalls();
    RunFrames(1);
    const std::string drawn = Draws();
    EXPECT_EQ(drawn.find(ghost), std::string::npos);
    EXPECT_NE(drawn.find("ext 1167 0 40 50 1 1 0 1;"), std::string::npos) << drawn;
    EXPECT_NE(Calls().find("details Helmet;details Helmet;"), std::string::npos) << "the worn piece's, then the offer's";
    EXPECT_TRUE(Value(Giver()[v<"replaceGear">]) == worn);
}

// The title over the offer with 1, 2 and 3 picks left, in English and in Russian, as the game's
// own text sheet gives it: the number reads right whatever it is ("Pick 1 cards" it read).
TEST_F(CardReward, TheTitleReadsRightForEveryNumberOfPicksLeftInEnglishAndRussian) {
    std::ifstream in(std::string(CONTENT_DIR) + "/Texts/game_text - SheetMaster.csv", std::ios::binary);
    const CsvTable table = CSV_Parse(std::string(std::istreambuf_iterator<char>(in), {}));
    ASSERT_GT(table.rows.size(), size_t(1));
    const Value sheet = top->Call(fn<"ds_map_create">);
    for (size_t column = 1; column < table.rows[0].size(); ++column) {
        const Value texts = top->Call(fn<"ds_map_create">);
        for (const std::vector<std::string>& row : table.rows)
            if (row.size() > column) top->Call(fn<"ds_map_set">, texts, row[0].c_str(), row[column].c_str());
        top->Call(fn<"ds_map_set">, sheet, table.rows[0][column].c_str(), texts);
    }
    top->Call(fn<"ds_map_set">, top->Global()[v<"GameText">], "Game", sheet);
    struct Case {
        const char* language;
        int left;
        const char* title;
    } cases[] = {{"EN", 1, "Cards to pick: 1"}, {"EN", 2, "Cards to pick: 2"}, {"EN", 3, "Cards to pick: 3"},
                 {"RU", 1, "Осталось выбрать: 1"}, {"RU", 2, "Осталось выбрать: 2"}, {"RU", 3, "Осталось выбрать: 3"}};
    SetStat(v<"CardNumber">, 4);
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.language << ", " << c.left << " left");
        top->Global()[v<"TargetLanguage">] = c.language;
        SetStat(v<"CardTake">, c.left);
        Draws();
        RunFrames(1);
        const std::string drawn = Draws();
        EXPECT_NE(drawn.find(std::string("text '") + c.title + "' "), std::string::npos) << drawn;
    }
}

}  // namespace
}  // namespace game_test
