// The artifact reward: the offer's size and places, an empty pool, picking by pointer (a second
// pick replaces the first; where offers meet, the one drawn over; none as they fly in), by a tap
// and by the pad's Cross, "Next" through the sprite button and the gamepad's triangle, what a
// taken artifact or curse does to the pool, the take-artifact handlers, a held run, and the
// title kept below the keyword band at the top.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "runner/script/code/builtin_kit.h"
#include "tests/game/reward/reward_world.h"

namespace reward_artifact_giver_test {

using namespace zvs;

// The artifact state's exit step as the run sees it: whether curse mode still holds.
ZVS_FUNCTION_OF(RewardArtifactTest, StateEvent) {
    Obj global = Global();
    global[v<"test_calls">] =
        Value(global[v<"test_calls">]) + Value("event in curse mode ") + Value(objects::oArtifactGiver[v<"CurseMode">]).String() + Value(";");
}
// A take-artifact handler that takes the first two offers at once.
ZVS_FUNCTION_OF(RewardArtifactTest, TakeTwo) {
    const Value offers = objects::oArtifactGiver[v<"Artifacts">];
    const Value picks = objects::oArtifactGiver[v<"Selected">];
    picks.Call(v<"Add">, offers.Call(v<"Find">, 0), offers.Call(v<"Find">, 1));
    objects::oArtifactGiver.Call(v<"Loot">);
}

// The details of an offer with keywords: its line for the keyword band, as a drawable's are.
ZVS_FUNCTION_OF(RewardArtifactTest, Keywords) { objects::oKeyWords[v<"BottomText">] = "Curse: a keyword"; }

}  // namespace reward_artifact_giver_test

namespace game_test {
namespace {

using namespace zvs;
using namespace objects;

// Text 40 pixels a line, as the game's font has it.
BUILTIN(FontLines) {
    const std::string text = ArgView(argc, args).String(0);
    result.SetReal(40.0 * double(1 + std::count(text.begin(), text.end(), '\n')));
}

class ArtifactReward : public RewardWorld {
protected:
    void SetUp() override {
        RewardWorld::SetUp();
        RunState("GetNewArtifact");
        Value(Of(oControl)[v<"State">][v<"GetNewArtifact">])[v<"Event">] =
            top->Method(reward_artifact_giver_test::m::RewardArtifactTest::StateEvent, Obj());
    }
    static Value Giver() { return Of(oArtifactGiver); }
    static Value Offers() { return Value(Giver()[v<"Artifacts">]); }
    static Value Offer(int32_t i) { return Offers().Call(v<"Find">, i); }
    static Value Picks() { return Value(Giver()[v<"Selected">]); }
    void Open(int32_t frames = 80) {
        Giver().Call(v<"Activate">);
        RunFrames(frames);
    }
    void ClickOffer(int32_t i) { ClickAt(Value(Offer(i)[v<"X">]).AsReal(), Value(Offer(i)[v<"Y">]).AsReal()); }
    // A world of its own, its window that high, and an offer opening with the pointer resting at
    // the view's bottom left.
    void OpenAfresh(double height) {
        TearDown();
        SetUp();
        SetWindowHeight(height);
        MoveTo(20, 230);
        Giver().Call(v<"Activate">);
    }
    int32_t Buttons() { return top->Call(fn<"instance_number">, Of(oBtnTemplate)).AsInt32(); }
};

// Three offers from a pool of three or more, every entry of a smaller pool, each at its place; an
// empty pool hands back at once without a button.
TEST_F(ArtifactReward, TheOfferTakesTheFirstEntriesOfTheShuffledPool) {
    const double slots[4][2] = {{136.5, 102.4}, {227.5, 153.6}, {318.5, 102.4}, {227.5, 76.8}};
    for (const auto& [inPool, offered] : {std::pair{5, 3}, std::pair{2, 2}, std::pair{0, 0}}) {
        SCOPED_TRACE(testing::Message() << inPool << " in the pool");
        const Value pool = Pool()[v<"Artifacts">];
        pool.Call(v<"Clear">);
        for (int i = 0; i < inPool; ++i) pool.Call(v<"Add">, ArtifactEntry(("A" + std::to_string(i)).c_str(), 11));
        ClearCalls();
        Open();
        EXPECT_EQ(Offers().Call(v<"Length">).AsInt32(), offered);
        EXPECT_EQ(Giver()[v<"Active">].AsBool(), offered > 0);
        EXPECT_EQ(Buttons(), offered > 0 ? 1 : 0);
        if (offered == 0) {
            EXPECT_EQ(Calls(), "event in curse mode 0;");
        }
        for (int i = 0; i < offered; ++i) {
            EXPECT_NEAR(Value(Offer(i)[v<"X">]).AsReal(), slots[i][0], 10) << i;
            EXPECT_NEAR(Value(Offer(i)[v<"Y">]).AsReal(), slots[i][1], 10) << i;
        }
        if (offered > 0) Giver().Call(v<"Deactive">);
    }
}

class MeatPitReward : public ArtifactReward {
protected:
    bool MeatPit() const override { return true; }
};

// On the meat-pit level four are offered, the fourth above the middle one.
TEST_F(MeatPitReward, TheMeatPitOffersFour) {
    Open();
    ASSERT_EQ(Offers().Call(v<"Length">).AsInt32(), 4);
    EXPECT_NEAR(Value(Offer(3)[v<"X">]).AsReal(), 227.5, 10);
    EXPECT_NEAR(Value(Offer(3)[v<"Y">]).AsReal(), 76.8, 10);
}

// One pick at a time, by the pointer: a second replaces the first, which stops glowing; the
// title turns to "Go"; "Next" (lit only with a pick) equips it and takes it out of the pool.
TEST_F(ArtifactReward, APickedArtifactIsWornAndLeavesThePool) {
    Open();
    EXPECT_FALSE(Value(top->Call(fn<"instance_find">, Of(oBtnTemplate), 0)).Call(v<"_func_light">).AsBool());
    ClickOffer(0);
    ClickOffer(2);
    EXPECT_EQ(Picks().Call(v<"Length">).AsInt32(), 1);
    const Value pick = Offer(2);
    EXPECT_TRUE(Picks().Call(v<"Find">, 0) == pick);
    const Value glowing = Obj(GlobalStruct_Get())[v<"BloomCard">][v<"BloomList">];
    EXPECT_EQ(Names(glowing), Text(pick[v<"Name">]));
    RunFrames(30);
    EXPECT_NEAR(Value(pick[v<"Scale">]).AsReal(), 1.5, 0.01);
    EXPECT_NEAR(Value(Offer(0)[v<"Scale">]).AsReal(), 1, 0.01);
    EXPECT_NE(Draws().find("text 'Go' "), std::string::npos);
    const std::string name = Text(pick[v<"Name">]);
    UseRealPads();
    ClearCalls();
    PadTap(kTriangle);
    EXPECT_FALSE(Giver()[v<"Active">].AsBool());
    EXPECT_EQ(Names(Hero()[v<"ListArtifacts">]), name);
    EXPECT_EQ(Names(Pool()[v<"Artifacts">]).find(name), std::string::npos);
    EXPECT_EQ(Value(Pool()[v<"Artifacts">]).Call(v<"Length">).AsInt32(), 3);
    EXPECT_NE(Calls().find("event in curse mode 0;sound 148;"), std::string::npos) << Calls();
    RunFrames(1);
    EXPECT_EQ(Buttons(), 0);
}

// Curse mode: up to TakeNum hero curses and then one enemy curse; a curse below its last level
// comes back a level higher, one at its last level leaves both curse lists; curse mode holds
// through the exit step and ends after it.
TEST_F(ArtifactReward, ATakenCurseRisesALevelUntilItsLast) {
    struct Case {
        int level;
        bool enemy;
        int levelAfter;
        bool stays;
    } cases[] = {{0, false, 1, true}, {2, false, 3, true}, {3, false, 3, false}, {3, true, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << (c.enemy ? ", enemy curse" : ""));
        const Value curses = Pool()[v<"Curses">];
        const Value enemies = Pool()[v<"CursesEnemy">];
        curses.Call(v<"Clear">);
        enemies.Call(v<"Clear">);
        const Value taken = CurseEntry("Taken", c.enemy, c.level);
        (c.enemy ? enemies : curses).Call(v<"Add">, taken);
        if (c.enemy) curses.Call(v<"Add">, CurseEntry("Other", false));
        Giver()[v<"CurseMode">] = true;
        Open(2);
        EXPECT_NE(Draws().find("text 'GetCurse' "), std::string::npos);
        const int32_t at = c.enemy ? Offers().Call(v<"Length">).AsInt32() - 1 : 0;
        EXPECT_EQ(Text(Offer(at)[v<"Name">]), "Taken") << "an enemy curse comes last";
        Picks().Call(v<"Add">, Offer(at));
        ClearCalls();
        Giver().Call(v<"Loot">);
        EXPECT_EQ(Calls(), "event in curse mode 1;");
        EXPECT_FALSE(Giver()[v<"CurseMode">].AsBool());
        EXPECT_EQ(Value(taken[v<"Lvl">]).AsInt32(), c.levelAfter);
        EXPECT_EQ((c.enemy ? enemies : curses).Call(v<"Find">, taken) != Value(-1), c.stays);
        EXPECT_NE(Names(Hero()[v<"ListArtifacts">]).find("Taken"), std::string::npos);
    }
}

// The pointer on the lowest item of the meat pit's curse offer (its enemy curse, in the lower fifth
// of the view) raises the title and puts the keyword band at the top, where the title would lie:
// while the band shows there (the item has keywords) the title stands below it; with no keyword
// line it keeps its place.
TEST_F(MeatPitReward, TheTitleKeepsBelowTheKeywordBandAtTheTop) {
    constexpr double kBandBottom = 256 * 0.05 + 40 * 0.15, kTitleHalf = 40 * 0.35 / 2;
    for (const bool keywords : {true, false}) {
        SCOPED_TRACE(keywords ? "a keyword line" : "none");
        TearDown();
        SetUp();
        Function_Replace("string_height", FontLines);
        Of(oKeyWords)[v<"bottomScale">] = 0.15;
        const Value curses = Pool()[v<"Curses">];
        curses.Call(v<"Clear">);
        for (const char* name : {"A", "B", "C", "D"}) curses.Call(v<"Add">, CurseEntry(name, false));
        Pool()[v<"CursesEnemy">].Call(v<"Clear">);
        Pool()[v<"CursesEnemy">].Call(v<"Add">, CurseEntry("Enemy", true));
        Giver()[v<"CurseMode">] = true;
        Open();
        ASSERT_EQ(Offers().Call(v<"Length">).AsInt32(), 5);
        const Value lowest = Offer(4);
        if (keywords) lowest[v<"DrawGuiPointed">] = top->Method(reward_artifact_giver_test::m::RewardArtifactTest::Keywords, lowest.Object());
        MoveTo(Value(lowest[v<"X">]).AsReal(), Value(lowest[v<"Y">]).AsReal() + 20);
        RunFrames(60);
        ASSERT_TRUE(Value(Giver()[v<"Pointed">]) == lowest);
        Draws();
        RunFrames(1);
        const std::string drawn = Draws();
        const size_t at = drawn.find("text 'GetCurse' ");
        ASSERT_NE(at, std::string::npos) << drawn;
        double x = 0, y = 0;
        ASSERT_EQ(std::sscanf(drawn.c_str() + at, "text 'GetCurse' %lf %lf", &x, &y), 2);
        if (keywords) EXPECT_GE(y - kTitleHalf, kBandBottom) << "the title under the band";
        else EXPECT_LT(y - kTitleHalf, kBandBottom) << "the title at its place";
    }
}

// A take-artifact handler that takes offers during the opening closes the screen before its first
// frame, every pick taken.
TEST_F(ArtifactReward, ATakeArtifactHandlerMayTakeTheOffersAtOnce) {
    const Value buff = top->New(script<"Buff">);
    buff[v<"TakeArtifact">] = top->Method(reward_artifact_giver_test::m::RewardArtifactTest::TakeTwo, Obj());
    Value(Of(Fight)[v<"ListBuffTakeArtifact">]).Call(v<"Add">, buff);
    Giver().Call(v<"Activate">);
    EXPECT_FALSE(Giver()[v<"Active">].AsBool());
    EXPECT_EQ(Value(Hero()[v<"ListArtifacts">]).Call(v<"Length">).AsInt32(), 2);
    EXPECT_EQ(Value(Pool()[v<"Artifacts">]).Call(v<"Length">).AsInt32(), 2);
}

// While the run is held nothing is pointed or picked and the title stands, yet all is drawn; an
// item pointed when the last offer closed is not pointed in the next.
TEST_F(ArtifactReward, AHeldRunFreezesTheOfferAndANewOfferStartsUnpointed) {
    Open();
    top->Global()[v<"GameState">] = 3;
    const double titleY = Value(Giver()[v<"TextY">]).AsReal();
    ClickOffer(0);
    EXPECT_EQ(Picks().Call(v<"Length">).AsInt32(), 0);
    EXPECT_DOUBLE_EQ(Value(Giver()[v<"TextY">]).AsReal(), titleY);
    EXPECT_NE(Draws().find("text 'GetArtifact' "), std::string::npos);
    top->Global()[v<"GameState">] = 0;
    RunFrames(1);
    const Value old = Offer(0);
    EXPECT_TRUE(Value(Giver()[v<"Pointed">]) == old);
    Giver().Call(v<"Deactive">);
    Giver().Call(v<"Activate">);
    EXPECT_TRUE(Value(Giver()[v<"Pointed">]) == Value(noone));
}

// A pick is the release of a press begun on the offer: one begun on the floor or on another offer
// and let go over it takes nothing.
TEST_F(ArtifactReward, APickTakesOnlyAReleaseWhosePressBeganOnTheOffer) {
    struct Case {
        const char* what;
        int32_t pressOn;  // the offer the press begins on, -1 the floor
        int32_t picks;
    };
    const Case cases[] = {{"pressed on the floor", -1, 0}, {"pressed on another offer", 1, 0}, {"pressed on the offer", 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Open();
        PressOnLetGoOver(c.pressOn < 0 ? Value(noone) : Offer(c.pressOn), Offer(0));
        EXPECT_EQ(Picks().Call(v<"Length">).AsInt32(), c.picks);
    }
}

// A tap (pressed and let go in the frame the pointer lands, as a touch screen gives it) takes the
// offer it lands on, or nothing on the floor, whichever offer the pointer was over before.
TEST_F(ArtifactReward, ATapTakesTheOfferItLandsOn) {
    struct Case {
        const char* what;
        int32_t over;    // the offer pointed before the tap, -1 none
        int32_t tapped;  // the offer tapped, -1 the floor
    };
    const Case cases[] = {{"on the floor, from an offer", 0, -1}, {"on another offer", 0, 2}, {"on an offer, from the floor", -1, 1}};
    constexpr double kFloorX = 20, kFloorY = 230;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Open();
        if (c.over < 0) {
            MoveTo(kFloorX, kFloorY);
        } else {
            MoveTo(Value(Offer(c.over)[v<"X">]).AsReal(), Value(Offer(c.over)[v<"Y">]).AsReal());
            ASSERT_TRUE(Value(Giver()[v<"Pointed">]) == Offer(c.over));
        }
        if (c.tapped < 0) TapAt(kFloorX, kFloorY);
        else TapAt(Value(Offer(c.tapped)[v<"X">]).AsReal(), Value(Offer(c.tapped)[v<"Y">]).AsReal());
        EXPECT_EQ(Picks().Call(v<"Length">).AsInt32(), c.tapped < 0 ? 0 : 1);
        if (c.tapped >= 0) {
            EXPECT_TRUE(Picks().Call(v<"Find">, 0) == Offer(c.tapped));
        }
    }
}

// The offers fly in until they move under a pixel a frame (some 45 steps in a window 720 high): a
// tap on one then takes nothing, as they come and as they still slide in; one once they stand
// takes it.
TEST_F(ArtifactReward, NoTapTakesAnOfferWhileTheOffersFlyIn) {
    const std::pair<int32_t, int32_t> cases[] = {{5, 0}, {30, 0}, {55, 1}};  // the step of the tap, the picks
    for (const auto& [step, picks] : cases) {
        SCOPED_TRACE(step);
        TearDown();
        SetUp();
        MoveTo(20, 230);
        Giver().Call(v<"Activate">);
        RunFrames(step - 1);
        Value offer = Offer(0);
        offer[v<"X">] = 200;
        offer[v<"Y">] = 120;
        TapAt(200, 120);
        EXPECT_EQ(Picks().Call(v<"Length">).AsInt32(), picks);
    }
}

// Each offer takes a tap from the first frame it looks still itself, moving under a pixel of the
// window from the frame before, whatever the others do: a tap on the first in the frame after
// takes it while the farthest still flies in, one a frame before (after a frame where it moved a
// pixel or more) nothing; a tap on the farthest where the last frame drew it takes nothing while
// it moves, then it too. In windows 720 and 560 high.
TEST_F(ArtifactReward, EachOfferTakesATapFromTheFirstFrameItLooksStill) {
    for (const double height : {720.0, 560.0}) {
        SCOPED_TRACE(testing::Message() << "a window " << height << " high");
        ExpectEachItemTakesATapOnceItLooksStill([&] { OpenAfresh(height); }, [] { return Offers(); }, [](int32_t i) { return Offer(i); }, [] { return Picks(); });
    }
}

// A click on an offer the pointer has just come onto takes it however the offer still leans away
// from the pointer, at 20 to 60 frames a second, in windows 720 and 561 high.
TEST_F(ArtifactReward, AClickOnAnOfferThePointerHasJustComeOntoTakesIt) {
    for (const double height : {720.0, 561.0}) {
        SCOPED_TRACE(testing::Message() << "a window " << height << " high");
        ExpectAClickOnAnItemJustComeOntoTakesIt([&] { OpenAfresh(height); }, [] { return Offers(); }, [](int32_t i) { return Offer(i); }, [] { return Picks(); });
    }
}

// Where two offers meet (as they fly in from one corner), a tap takes the one drawn over the other,
// the later, whichever of them the pointer's circle found first.
TEST_F(ArtifactReward, ATapWhereTwoOffersMeetTakesTheOneDrawnOver) {
    Open();
    MoveTo(20, 230);
    Value later = Offer(1);
    later[v<"X">] = Value(Offer(0)[v<"X">]).AsReal() + 12;
    later[v<"Y">] = Offer(0)[v<"Y">];
    TapAt(Value(Offer(0)[v<"X">]).AsReal() + 6, Value(Offer(0)[v<"Y">]).AsReal());
    ASSERT_EQ(Picks().Call(v<"Length">).AsInt32(), 1);
    EXPECT_TRUE(Picks().Call(v<"Find">, 0) == Offer(1));
}

// With a pad the stick moves the pointer: the pad's Cross takes the offer under it, and nothing
// on the floor.
TEST_F(ArtifactReward, ThePadsCrossTakesTheOfferUnderThePointer) {
    Open();
    UseRealPads();
    MoveTo(20, 230);
    PadTap(kCross);
    EXPECT_EQ(Picks().Call(v<"Length">).AsInt32(), 0);
    MoveTo(Value(Offer(1)[v<"X">]).AsReal(), Value(Offer(1)[v<"Y">]).AsReal());
    PadTap(kCross);
    ASSERT_EQ(Picks().Call(v<"Length">).AsInt32(), 1);
    EXPECT_TRUE(Picks().Call(v<"Find">, 0) == Offer(1));
}

// The stand-alone take button, where a room places it with its sprite: shown only with a pick,
// smaller under the pointer; a click takes the pick, removes the button and opens the break screen.
TEST_F(ArtifactReward, TheTakeButtonTakesThePickAndOpensTheBreakScreen) {
    const Value button = top->Call(fn<"instance_create_layer">, 200, 200, "Instances", Of(oBtnGetArtifact));
    button[v<"sBtnLoot">] = 41;
    Open(2);
    Draws();
    RunFrames(1);
    EXPECT_EQ(Draws().find("ext 41 1 200 200"), std::string::npos) << "nothing picked";
    Picks().Call(v<"Add">, Offer(1));
    const std::string name = Text(Offer(1)[v<"Name">]);
    RunFrames(1);
    EXPECT_NE(Draws().find("ext 41 1 200 200 1 1 0 1;"), std::string::npos);
    MoveTo(247, 211);  // the 96 x 24 sprite about its place
    Draws();
    RunFrames(1);
    EXPECT_NE(Draws().find("ext 41 1 200 200 0.8 0.8 0 1;"), std::string::npos);
    ClearCalls();
    Press();
    Release();
    EXPECT_EQ(Names(Hero()[v<"ListArtifacts">]), name);
    EXPECT_NE(Calls().find("event in curse mode 0;"), std::string::npos);
    EXPECT_TRUE(Of(oCardBreak)[v<"Active">].AsBool());
    RunFrames(1);
    EXPECT_EQ(top->Call(fn<"instance_number">, Of(oBtnGetArtifact)).AsInt32(), 0);
}

}  // namespace
}  // namespace game_test
