// The hub with the game's meta object: the figures built from the hero catalogue (unlocks, the
// quest awards before them, the start centred on the last chosen hero), the pointer and the pad
// on the figures and buttons, what each does to the meta state the save keeps, the drag and its
// throw, play in both modes and for the loadout hero.
#include <filesystem>

#include "tests/game/hub/hub_world.h"

namespace game_test {
namespace hub_test {

using namespace zvs;

constexpr int32_t kHeroPickSound = 320;
constexpr int32_t kModeSound = 321;
constexpr int32_t kKnightVoice = 144;

class HubTest : public HubWorld {
protected:
    // The hub shown, trained or not, with the figures of these heroes.
    void Open(bool trained, std::initializer_list<const char*> unlocked = {}) {
        StartMenu(4);
        meta[v<"Trained">] = trained;
        for (const char* name : unlocked) Hero(name)[v<"Available">] = top->Call(fn<"int64">, 3);
        Hub().Call(v<"Init">);
        RunFrames(1);
        TakeSounds();
        TakeCalls();
    }
    // Where a figure stands on screen now (its box's centre).
    std::pair<double, double> At(const char* name) {
        const Value figure = Figure(name);
        return {Real(figure[v<"X">]), Real(figure[v<"Y">])};
    }
    double HubX() { return Real(Hub()[v<"hub_x">]); }
};

TEST_F(HubTest, TheFiguresAreTheUnlockedHeroesInTheirOrderAndAQuestAwardAddsOneAtOnce) {
    StartMenu(4);
    // A fresh save: the knight alone, built by the Create's Init.
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"UpdateQuests"});
    EXPECT_EQ(Real(Hub()[v<"ListHeroBtn">].Call(v<"Length">)), 1);
    const Value knight = Figure("KnightGuy");
    ASSERT_TRUE(knight.IsStruct());
    EXPECT_EQ(Real(knight[v<"HeroNumb">]), 0);
    EXPECT_EQ(Real(knight[v<"Width">]), 50);
    EXPECT_EQ(Real(knight[v<"Height">]), 85);
    EXPECT_EQ(Real(knight[v<"Sprite">]), Real(Hero("KnightGuy")[v<"hub_sprite">]));
    // Unlocked heroes and a quest's award in the same Init: built in the hub's order, once each.
    Hero("BombGuy")[v<"Available">] = top->Call(fn<"int64">, 3);
    Hero("GunGuy")[v<"Available">] = top->Call(fn<"int64">, 3);
    top->Global()[v<"HubTestUnlock">] = "MageGuy";
    Hub().Call(v<"Init">);
    Hub().Call(v<"SetHubHeroes">);
    std::vector<std::string> names;
    const Value list = Hub()[v<"ListHeroBtn">];
    for (int32_t i = 0; i < list.Call(v<"Length">).AsInt32(); ++i) names.push_back(Text(list.Call(v<"Find">, i)[v<"Name">]));
    EXPECT_EQ(names, (std::vector<std::string>{"GunGuy", "MageGuy", "KnightGuy", "BombGuy"}));
}

TEST_F(HubTest, TheHubStartsOnTheLastChosenHeroAndOnlyMenuStateFourBuildsTheFigures) {
    struct Case {
        const char* what;
        int32_t menuState;
        int32_t chosen;  // -1: none
        double startX;
        size_t figures;
    };
    const Case cases[] = {
        {"no hero chosen yet", 4, -1, 0, 1},
        {"the knight chosen (232 - 455 / 2)", 4, 0, 4.5, 1},
        {"the main menu: no Init", 1, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        std::filesystem::remove_all(save);
        StartMenu(0);
        if (c.chosen >= 0) meta.Call(v<"SetHero">, c.chosen);
        SetMenuState(c.menuState);
        top->Call(fn<"room_goto">, 2);
        RunFrames(1);
        TakeCalls();
        top->Call(fn<"room_goto">, 1);
        RunFrames(1);
        EXPECT_EQ(HubX(), c.startX);
        EXPECT_EQ(size_t(Real(Hub()[v<"ListHeroBtn">].Call(v<"Length">))), c.figures);
        EXPECT_EQ(TakeCalls().size(), c.figures);
    }
}

// The column's and the back button's clicks through the pointer, trained, in New Game Plus so
// that the leaderboard button is there too.
TEST_F(HubTest, TheColumnOpensItsPanelsAndBackReturnsToTheMainMenuLeavingTheHubAsItWas) {
    struct Case {
        const char* button;
        int32_t state;
        int32_t menuState;
    };
    const Case cases[] = {{"shop_btn", 1, 4}, {"quest_btn", 3, 4}, {"bestiary_btn", 2, 4}, {"leaderboard_btn", 4, 4}, {"btn_back", 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        TearDown();
        SetUp();
        Open(true);
        meta[v<"PlusMode">] = true;
        RunFrames(1);
        const Value button = top->Call(fn<"variable_instance_get">, Hub(), c.button);
        ClickAt(Real(button[v<"X">]), Real(button[v<"Y">]));
        EXPECT_EQ(Real(Hub()[v<"State">]), c.state);
        EXPECT_EQ(Real(MenuState()), c.menuState);
        EXPECT_EQ(Real(Hub()[v<"Select">]), noone);
    }
}

TEST_F(HubTest, AClickOnAFigurePicksTheHeroAndTheSaveKeepsIt) {
    Open(true, {"HungryGuy"});
    const auto [x, y] = At("HungryGuy");
    // 682 - hub_x 0 is out of the view: scroll the panorama there by dragging it.
    MoveTo(400, 100);
    Press();
    MoveTo(100, 100);
    Release();
    RunFrames(30);
    const auto [hx, hy] = At("HungryGuy");
    ASSERT_LT(hx, 455) << x << " " << y;
    ClickAt(hx, hy);
    EXPECT_EQ(Real(meta[v<"HeroChosen">]), 1);
    EXPECT_EQ(Text(meta[v<"HeroStructChosen">][v<"Name">]), "HungryGuy");
    EXPECT_EQ(Text(Hub()[v<"Select">][v<"Name">]), "HungryGuy");
    const std::vector<int32_t> sounds = TakeSounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), kHeroPickSound), sounds.end());
    meta.Call(v<"SaveData">);
    EXPECT_EQ(Real(top->Call(fn<"ds_map_find_value">, SavedMap(), "HeroChosen")), 1);
}

TEST_F(HubTest, BeforeTheTutorialAHeroUnderThePointerSpeaksOnceAndCannotBePicked) {
    Open(false);
    const auto [x, y] = At("KnightGuy");
    MoveTo(x, y);
    RunFrames(3);
    EXPECT_EQ(TakeSounds(), std::vector<int32_t>{kKnightVoice});
    Press();
    Release();
    EXPECT_EQ(Real(Hub()[v<"Select">]), noone);
    EXPECT_EQ(Text(Hub()[v<"Point">][v<"Name">]), "KnightGuy");
    EXPECT_EQ(TakeSounds(), std::vector<int32_t>{});
}

// Play from a picked hero: the map in the normal mode, the chain's first level in New Game Plus;
// the loadout hero only with its three lists full.
TEST_F(HubTest, PlayOpensTheMapOrStartsTheChainAndTheLoadoutHeroNeedsAFullLoadout) {
    struct Case {
        const char* what;
        int32_t hero;
        bool plus;
        int32_t fullLists;  // of the loadout's cards, artifacts and gear
        int32_t menuState;
    };
    const Case cases[] = {
        {"the knight: the map", 0, false, 0, 5},
        {"New Game Plus: the run at once", 0, true, 0, 6},
        {"the loadout hero with two lists full: nothing", 13, false, 2, 4},
        {"the loadout hero with all three full", 13, false, 3, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Open(true, {"BarelyAliveGuy"});
        meta[v<"PlusMode">] = c.plus;
        const VarName* lists[] = {&v<"BarelyCards">, &v<"BarelyArtifacts">, &v<"BarelyGear">};
        const Value owners[] = {meta[v<"Cards">], meta[v<"Artifacts">], meta[v<"Gears">]};
        const int32_t sizes[] = {25, 6, 9};
        for (int32_t k = 0; k < c.fullLists; ++k)
            for (int32_t i = 0; i < sizes[k]; ++i) Value(owners[k][*lists[k]]).Call(v<"Add">, i);
        Hub()[v<"Select">] = Figure(c.hero == 0 ? "KnightGuy" : "BarelyAliveGuy");
        meta.Call(v<"SetHero">, c.hero);
        RunFrames(40);  // the play button glides in
        const Value play = Hub()[v<"btn_play">];
        // The test world's sheet is empty: keys read as themselves.
        if (c.hero == 13) {
            EXPECT_EQ(Text(Hub()[v<"btn_barely_deck">][v<"Text">]), "BarelyDeck " + std::to_string(c.fullLists) + "/3");
        }
        TakeSounds();
        ClickAt(Real(play[v<"X">]), Real(play[v<"Y">]));
        EXPECT_EQ(Real(MenuState()), c.menuState);
        if (c.plus) {
            EXPECT_EQ(Real(meta[v<"PlusLevelCompleted">]), 1);
            EXPECT_EQ(Text(meta[v<"LevelStructChosen">][v<"Name">]), "Jungle");
            EXPECT_EQ(TakeSounds(), std::vector<int32_t>{kModeSound});
        }
        if (c.menuState == 5) {
            EXPECT_GT(Real(Map()[v<"LevelBtnList">].Call(v<"Length">)), 0);
        }
    }
}

// A press takes the control the last frame drew under the pointer. The column's buttons take none
// while hidden: before training all but the shop's, and all while a hero is chosen.
TEST_F(HubTest, AHiddenColumnButtonTakesNoPress) {
    struct Case {
        const char* button;
        bool trained, chosen;
        int32_t state;  // the hub's panel after the click: 0, none
    };
    const Case cases[] = {
        {"quest_btn", false, false, 0}, {"bestiary_btn", false, false, 0}, {"shop_btn", false, false, 1},
        {"shop_btn", true, true, 0},    {"quest_btn", true, true, 0},      {"quest_btn", true, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.trained ? " trained" : " untrained") + (c.chosen ? ", a hero chosen" : ""));
        TearDown();
        SetUp();
        Open(c.trained);
        if (c.chosen) {
            Hub()[v<"Select">] = Figure("KnightGuy");
            meta.Call(v<"SetHero">, 0);
        }
        RunFrames(1);
        const Value button = top->Call(fn<"variable_instance_get">, Hub(), c.button);
        ClickAt(Real(button[v<"X">]), Real(button[v<"Y">]));
        EXPECT_EQ(Real(Hub()[v<"State">]), c.state);
    }
}

// The play button glides in from the right once a hero is chosen: a tap takes it where the last
// frame drew it, inside its right edge there, and nothing just left of it, where it only lies
// after this frame's glide.
TEST_F(HubTest, ATapOnThePlayButtonAsItGlidesInTakesItWhereItWasDrawn) {
    struct Case {
        const char* what;
        bool inside;  // the tap inside the drawn box's right edge, or left of its left edge
        int32_t menuState;
    };
    const Case cases[] = {{"inside its drawn right edge", true, 5}, {"left of its drawn left edge", false, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Open(true);
        Hub()[v<"Select">] = Figure("KnightGuy");
        meta.Call(v<"SetHero">, 0);
        RunFrames(4);
        const Value play = Hub()[v<"btn_play">];
        const double x = Real(play[v<"X">]);
        RunFrames(1);
        const double glide = x - Real(play[v<"X">]);
        ASSERT_GT(glide, 4) << "still gliding";
        const double drawnX = Real(play[v<"X">]);
        const double drawnHalf = Real(play.Call(v<"GetWidth">)) / 2;
        TapAt(c.inside ? drawnX + drawnHalf - 1 : drawnX - drawnHalf - 2, Real(play[v<"Y">]));
        EXPECT_EQ(Real(MenuState()), c.menuState);
    }
}

// Two figures overlapping (the second's foot point 20 to the right of the first's): a tap where
// both lie takes the second, drawn over the first, also when the pointer came there from the
// first; a tap on the first alone takes it.
TEST_F(HubTest, ATapWhereFiguresOverlapTakesTheOneDrawnOnTop) {
    struct Case {
        const char* what;
        double from;  // the pointer's x before the tap, from the first's foot point (none: 1000)
        double at;    // the tap's x, from the first's foot point
        int32_t taken;
    };
    const Case cases[] = {
        {"where both lie", 1000, 10, 1},
        {"where both lie, come from the first", -15, 10, 1},
        {"on the first alone", 1000, -15, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Open(true, {"HungryGuy"});
        const Value list = Hub()[v<"ListHeroBtn">];
        const Value first = list.Call(v<"Find">, 0), second = list.Call(v<"Find">, 1);
        const Value foot = first[v<"Vec">];
        const double x = Real(foot.Call(v<"GetX">)) - HubX(), y = Real(foot.Call(v<"GetY">)) - 20;
        const Value secondFoot = second[v<"Vec">];
        secondFoot[v<"X">] = foot[v<"X">] + Value(20);
        secondFoot[v<"Y">] = Value(foot[v<"Y">]);
        RunFrames(1);
        if (c.from < 1000) MoveTo(x + c.from, y);
        TapAt(x + c.at, y);
        ASSERT_TRUE(Value(Hub()[v<"Select">]).IsStruct());
        EXPECT_TRUE(Value(Hub()[v<"Select">]) == (c.taken == 0 ? first : second)) << Text(Hub()[v<"Select">][v<"Name">]);
    }
}

// A drag whose last eight pointer places run from 500 to 430 throws the panorama on by 7, 6 ...
// 1 pixels; it never leaves 0 .. 1400 - 455.
TEST_F(HubTest, ADragThrowsThePanoramaWhichCoastsToAStopInsideItsEnds) {
    Open(true);
    Hub()[v<"hub_x">] = 300;
    MoveTo(300, 100);
    Press();
    for (int32_t x = 290; x >= 240; x -= 10) MoveTo(x, 100);
    ReleaseAt(230, 100);
    const double before = HubX();
    EXPECT_EQ(before, 300 + 70);
    EXPECT_EQ(Real(Hub()[v<"grabbed_spd">]), 7);
    RunFrames(10);
    EXPECT_EQ(HubX(), before + 28);
    // Thrown hard to either end, and edge-scrolled into the left end.
    Hub()[v<"grabbed_spd">] = 1000;
    RunFrames(1);
    EXPECT_EQ(HubX(), 1400 - 455);
    Hub()[v<"grabbed_spd">] = 0;
    MoveTo(5, 100);
    RunFrames(250);
    EXPECT_EQ(HubX(), 0);
}

// The scroll bar along the view's bottom, taken and carried 40 pixels right, goes 40 pixels right
// with the pointer, the panorama 40 x 1400 / 455 pixels the other way, and is thrown on by
// nothing; a drag on the panorama just above it carries the panorama with the pointer as before.
// Taken, the bar went the other way, as the panorama under the pointer does.
TEST_F(HubTest, TheScrollBarTakenFollowsThePointerAndThePanoramaTheOtherWay) {
    struct Case {
        const char* what;
        double y;
        double moved;
    };
    for (const Case& c : {Case{"the bar", 252, 40 * 1400 / 455.0}, Case{"the panorama above it", 240, -40}}) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Open(true);
        Hub()[v<"hub_x">] = 300;
        RunFrames(1);
        // The bar's left end, where the visible part of the panorama begins in it.
        const auto barX = [&] { return HubX() / 1400 * 455; };
        const double start = barX();
        MoveTo(start + 20, c.y);
        Press();
        MoveTo(start + 40, c.y);
        MoveTo(start + 60, c.y);
        ReleaseAt(start + 60, c.y);
        EXPECT_NEAR(HubX(), 300 + c.moved, 1e-6);
        if (c.moved < 0) continue;
        EXPECT_NEAR(barX(), start + 40, 1e-6);
        RunFrames(10);
        EXPECT_NEAR(HubX(), 300 + c.moved, 1e-6) << "nothing thrown";
    }
}

TEST_F(HubTest, AnEdgeScrollsOnlyInItsBandAndNotWhileAHeroIsChosen) {
    struct Case {
        const char* what;
        double x, y;
        bool chosen;
        double moved;
    };
    const Case cases[] = {
        {"right edge, below the column", 455 * 0.96, 256 * 0.5, false, 4.55},
        {"right edge, beside the column", 455 * 0.96, 256 * 0.3, false, 0},
        {"left edge", 455 * 0.02, 256 * 0.3, false, -4.55},
        {"a hero chosen", 455 * 0.02, 256 * 0.3, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Open(true);
        MoveTo(c.x, c.y);
        Hub()[v<"hub_x">] = 300;
        if (c.chosen) {
            Hub()[v<"Select">] = Figure("KnightGuy");
            meta.Call(v<"SetHero">, 0);
            Hub()[v<"hub_x">] = 4.5;
        }
        const double start = HubX();
        RunFrames(1);
        EXPECT_NEAR(HubX() - start, c.moved, 1e-9);
    }
}

// The pad: once one of its buttons is let go it drives (that press does nothing else); its cross
// picks the hero under the pointer, its circle works the unselect button, then the back button.
TEST_F(HubTest, ThePadsCrossPicksAndItsCircleUnselectsAndGoesBack) {
    Open(true);
    const auto [x, y] = At("KnightGuy");
    MoveTo(x, y);
    PadPress(kCross);
    EXPECT_TRUE(Value(top->Global()[v<"Gamepad">]).AsBool());
    EXPECT_EQ(Real(Hub()[v<"Select">]), noone);
    PadPress(kCross);
    EXPECT_EQ(Text(Hub()[v<"Select">][v<"Name">]), "KnightGuy");
    EXPECT_EQ(Real(meta[v<"HeroChosen">]), 0);
    PadPress(kCircle);
    EXPECT_EQ(Real(Hub()[v<"Select">]), noone);
    EXPECT_EQ(Real(MenuState()), 4);
    PadPress(kCircle);
    EXPECT_EQ(Real(MenuState()), 1);
}

TEST_F(HubTest, TheModeToggleShowsOnceOpenAndFlipsTheModeWithAGlitch) {
    Open(true);
    const Value toggle = Hub()[v<"btn_new_game_plus">];
    ClickAt(Real(toggle[v<"X">]), Real(toggle[v<"Y">]));
    EXPECT_FALSE(Value(meta[v<"PlusMode">]).AsBool()) << "not open yet";
    meta[v<"PlusOpen">] = true;
    RunFrames(2);  // measured once shown
    for (bool expected : {true, false}) {
        TakeSounds();
        ClickAt(Real(toggle[v<"X">]), Real(toggle[v<"Y">]));
        EXPECT_EQ(Value(meta[v<"PlusMode">]).AsBool(), expected);
        EXPECT_EQ(TakeCalls(), std::vector<std::string>{"glitch 0.5"});
        EXPECT_EQ(TakeSounds(), std::vector<int32_t>{kModeSound});
        RunFrames(1);
        EXPECT_EQ(Text(toggle[v<"Text">]), expected ? "StandartMode" : "PlusMode");
    }
}

}  // namespace hub_test
}  // namespace game_test
