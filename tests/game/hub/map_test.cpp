// The level map with the game's meta object: the titles Activate builds from the open levels
// (the dark tutorial's rule included), a title picked by the pointer and what it does to the
// meta state, the detail panels' texts, "Play", back, the potion slot opening the shop, the map
// standing still under the shop, and its drawing (reveal, swell, gold titles, potion costs).
#include <cmath>

#include "runner/input/input_state.h"
#include "tests/game/hub/hub_world.h"

namespace game_test {
namespace map_test {

using namespace zvs;

constexpr int32_t kHeroPickSound = 320;
constexpr int32_t kModeSound = 321;
constexpr int32_t kMapPointSound = 322;

class MapTest : public HubWorld {
protected:
    // The map shown for the knight, trained, with these levels completed.
    void Open(std::initializer_list<const char*> completed = {}, bool playDark = false) {
        StartMenu(5);
        meta[v<"Trained">] = true;
        meta[v<"PlayDark">] = playDark;
        meta.Call(v<"SetHero">, 0);
        for (const char* name : completed) Level(name)[v<"Completed">] = true;
        Map().Call(v<"Activate">);
        RunFrames(1);
        TakeSounds();
        TakeCalls();
        TakeDraws();
    }
    std::vector<std::string> Titles() {
        std::vector<std::string> names;
        const Value list = Map()[v<"LevelBtnList">];
        for (int32_t i = 0; i < list.Call(v<"Length">).AsInt32(); ++i) names.push_back(Text(list.Call(v<"Find">, i)[v<"Text">]));
        return names;
    }
    Value Title(int32_t i) { return Map()[v<"LevelBtnList">].Call(v<"Find">, i); }
    // A click on title i where it stands now.
    void ClickTitle(int32_t i) {
        const Value t = Title(i);
        ClickAt(Real(t[v<"X">]) + Real(t[v<"Width">]) / 2, Real(t[v<"Y">]));
    }
};

TEST_F(MapTest, TheTitlesAreTheOpenLevelsInCatalogueOrderAndTheDarkTutorialStandsAloneUntilChosen) {
    struct Case {
        const char* what;
        std::vector<const char*> completed;
        bool playDark;
        std::vector<std::string> titles;
        double mapIndex;
    };
    const std::vector<const char*> eight = {"Tutorial", "Jungle", "Graveyard", "Sewers", "Town", "Church", "Dungeon", "Nursery"};
    const Case cases[] = {
        {"a fresh save", {}, false, {"Tutorial", "Jungle"}, 0},
        {"two completed open the next two", {"Tutorial", "Jungle"}, false, {"Tutorial", "Jungle", "Graveyard", "Sewers"}, 2},
        {"eight completed, the dark tutorial not chosen", eight, false, {"DarkTutorial"}, -1},
        {"eight completed, the dark tutorial chosen",
         eight,
         true,
         {"DarkTutorial", "Jungle", "Graveyard", "Sewers", "Town", "Church", "Dungeon", "Nursery"},
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        StartMenu(5);
        meta[v<"PlayDark">] = c.playDark;
        for (const char* name : c.completed) Level(name)[v<"Completed">] = true;
        for (int32_t twice = 0; twice < 2; ++twice) {
            Map().Call(v<"Activate">);
            EXPECT_EQ(Titles(), c.titles);
            EXPECT_EQ(Real(Map()[v<"map_index">]), c.mapIndex);
        }
        for (size_t i = 0; i < c.titles.size(); ++i)
            EXPECT_EQ(Real(Title(int32_t(i))[v<"Num">]), double(i)) << c.titles[i];
    }
}

TEST_F(MapTest, APickedTitleChoosesItsLevelAndTheOthersShrinkAwayAndCannotBePicked) {
    Open({"Tutorial", "Jungle"});
    const Value t = Title(2);
    MoveTo(Real(t[v<"X">]) + 2, Real(t[v<"Y">]));
    EXPECT_EQ(TakeSounds(), std::vector<int32_t>{kMapPointSound});
    ClickTitle(2);
    EXPECT_EQ(Text(Map()[v<"Select">][v<"Text">]), "Graveyard");
    EXPECT_EQ(Real(meta[v<"LevelChosen">]), Real(Level("Graveyard")[v<"Index">]));
    EXPECT_EQ(TakeSounds(), std::vector<int32_t>{kHeroPickSound});
    RunFrames(7);
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(Real(Title(i)[v<"Scale">]), i == 2 ? 1.5 : 0) << i;
    // Another title under the pointer does nothing while one is chosen.
    ClickTitle(1);
    EXPECT_EQ(Text(Map()[v<"Select">][v<"Text">]), "Graveyard");
    // Unselect: the overview again, where the chosen level falls back to the tutorial.
    const Value unselect = Map()[v<"btn_unselect">];
    ClickAt(Real(unselect[v<"X">]), Real(unselect[v<"Y">]));
    RunFrames(1);
    EXPECT_EQ(Real(Map()[v<"Select">]), noone);
    EXPECT_EQ(Text(meta[v<"LevelStructChosen">][v<"Name">]), "Tutorial");
}

TEST_F(MapTest, TheDescriptionEndsWithTheEarningsWhichHoldTheRewardUntilTheHeroHasClearedTheLevel) {
    struct Case {
        const char* what;
        bool cleared;
        const char* earnings;
    };
    // The jungle's expected gold is 8 and its reward 25 x 2.
    const Case cases[] = {{"not cleared by the knight", false, "\nEarningForLevel: 58"}, {"cleared", true, "\nEarningForLevel: 8"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Open();
        if (c.cleared) Level("Jungle").Call(v<"CompletedByHeroSet">, 0, true);
        ClickTitle(1);
        RunFrames(1);
        const std::string text = Text(Map()[v<"desc_block">][v<"Text">]);
        EXPECT_EQ(text, std::string("JungleDescription") + c.earnings);
    }
}

TEST_F(MapTest, PlayStartsTheRunAndBackReturnsToTheHubWhoseQuestsAreAwarded) {
    Open();
    ClickTitle(1);
    RunFrames(30);
    const Value play = Map()[v<"btn_play">];
    TakeSounds();
    ClickAt(Real(play[v<"X">]), Real(play[v<"Y">]));
    EXPECT_EQ(Real(MenuState()), 6);
    EXPECT_EQ(TakeSounds(), std::vector<int32_t>{kModeSound});
    EXPECT_EQ(Text(Map()[v<"Select">][v<"Text">]), "Jungle");
    EXPECT_EQ(Real(meta[v<"LevelChosen">]), 1);
    EXPECT_EQ(Real(meta[v<"HeroChosen">]), 0);

    SetMenuState(5);
    Map()[v<"Select">] = noone;
    RunFrames(30);
    const Value back = Map()[v<"btn_back">];
    ClickAt(Real(back[v<"X">]), Real(back[v<"Y">]));
    EXPECT_EQ(Real(MenuState()), 4);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"UpdateQuests"});
}

TEST_F(MapTest, APressOnThePotionSlotOpensTheShopAtItsPotionsAndTheMapWaitsUnderIt) {
    Open();
    meta[v<"Potion">] = true;
    ClickTitle(1);
    RunFrames(30);
    const Value slot = Map()[v<"potion_block">];
    MoveTo(Real(slot[v<"X">]), Real(slot[v<"Y">]));
    Press();
    EXPECT_EQ(Real(Hub()[v<"State">]), 1);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"shop section 2"});
    // Under the shop nothing of the map moves, and nothing is drawn.
    const double x = Real(Map()[v<"map_x_smooth">]);
    TakeDraws();
    MoveTo(0, 0);
    RunFrames(5);
    EXPECT_EQ(Real(Map()[v<"map_x_smooth">]), x);
    EXPECT_TRUE(TakeDraws("draw_sprite").empty());
}

// The panels' buttons glide in as a level is chosen (the potion slot, the unselect button, "Play")
// or let go (the back button): a tap takes one where the last frame drew it. Just beyond the edge
// it glides towards (where it lies only after this frame's glide) a tap takes nothing; just inside
// its drawn edge, it is taken ("Play"'s trailing edge, the others' leading one: their trailing
// edges are still outside the view). The unselect button comes in over the back button gliding
// out of the same corner: where both were drawn, the unselect button, drawn on top, is taken.
TEST_F(MapTest, ATapOnAGlidingButtonTakesItWhereItWasDrawn) {
    enum Control { kPlay, kPotion, kUnselect, kBack };
    struct Case {
        Control control;
        bool inside;
    };
    const Case cases[] = {{kPlay, true}, {kPlay, false}, {kPotion, true}, {kPotion, false},
                          {kUnselect, true}, {kUnselect, false}, {kBack, true}, {kBack, false}};
    const char* const names[] = {"btn_play", "potion_block", "btn_unselect", "btn_back"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(names[c.control]) + (c.inside ? " inside" : " beyond"));
        TearDown();
        SetUp();
        Open();
        meta[v<"Potion">] = true;
        ClickTitle(1);
        if (c.control == kBack) {
            RunFrames(30);
            Map()[v<"Select">] = noone;
        }
        const Value b = top->Call(fn<"variable_instance_get">, Map(), names[c.control]);
        // "Play" glides left, the others right.
        const auto tapX = [&] {
            const double half = Real(b.Call(v<"GetWidth">)) / 2;
            if (c.control == kPlay) return c.inside ? std::floor(Real(b[v<"X">]) + half) : std::ceil(Real(b[v<"X">]) - half) - 1;
            return std::floor(Real(b[v<"X">]) + half) + (c.inside ? 0 : 1);
        };
        double glide = 0;
        for (int32_t frame = 0; frame < 60; ++frame) {
            const double x = Real(b[v<"X">]);
            RunFrames(1);
            glide = std::abs(Real(b[v<"X">]) - x);
            if (tapX() >= 0 && tapX() < 455) break;
        }
        ASSERT_GT(glide, 1.5) << "still gliding";
        if (c.control == kUnselect && c.inside) {
            const Value back = Map()[v<"btn_back">];
            ASSERT_LE(tapX(), Real(back.Call(v<"GetRight">))) << "over the back button";
        }
        TapAt(tapX(), Real(b[v<"Y">]));
        bool taken = false;
        switch (c.control) {
            case kPlay: taken = Real(MenuState()) == 6; break;
            case kPotion: taken = Real(Hub()[v<"State">]) == 1; break;
            case kUnselect: taken = Real(Map()[v<"Select">]) == noone && Real(MenuState()) == 5; break;
            case kBack: taken = Real(MenuState()) == 4; break;
        }
        EXPECT_EQ(taken, c.inside);
    }
}

// The titles lean with the map away from the pointer: a tap on the drawn left end of a title, the
// pointer come from the view's far right (the map leaning back by more than a pixel in that
// frame), picks it.
TEST_F(MapTest, ATapOnATitleAsTheMapLeansPicksItWhereItWasDrawn) {
    Open();
    MoveTo(454, 250);
    RunFrames(120);
    const Value t = Title(1);
    const double x = Real(t[v<"X">]);
    TapAt(std::ceil(x), Real(t[v<"Y">]));
    ASSERT_GT(Real(t[v<"X">]) - x, 1) << "the map leans";
    ASSERT_TRUE(Value(Map()[v<"Select">]).IsStruct());
    EXPECT_EQ(Text(Map()[v<"Select">][v<"Text">]), "Jungle");
}

// The title pointed at holds the pointer on its place leaned by nothing only while no other title
// is drawn under it: with the map leaning right, a title whose anchor stands just left of the
// pointed one's, drawn over that one's own place, takes the pointer moved there, and the click.
TEST_F(MapTest, ATitleDrawnOverThePlaceOfTheOnePointedTakesThePointer) {
    Open({"Tutorial", "Jungle"});
    MoveTo(0, 128);
    RunFrames(120);
    const Value held = Title(1), other = Title(2);
    const Value anchors = Map()[v<"array_titles_pos">];
    const Value anchor = anchors[2], heldAnchor = anchors[1];
    anchor[v<"X">] = Real(heldAnchor[v<"X">]) - Real(other[v<"Width">]);
    anchor[v<"Y">] = heldAnchor[v<"Y">];
    MoveTo(Real(held[v<"X">]) + Real(held[v<"Width">]) / 2, Real(held[v<"Y">]));
    RunFrames(60);
    ASSERT_TRUE(Map()[v<"Point">] == held);
    const double lean = Real(held[v<"X">]) - Real(heldAnchor[v<"X">]);
    ASSERT_GT(lean, 2) << "the map leans the titles right";
    ClickAt(Real(heldAnchor[v<"X">]) + lean / 2, Real(held[v<"Y">]));
    ASSERT_TRUE(Value(Map()[v<"Select">]).IsStruct());
    EXPECT_TRUE(Map()[v<"Select">] == other);
}

// A release over a title picks it only when its press began on it: a press begun on the hub and
// held while the map shows, or begun beside the title after an earlier press on it was let go
// beside it (the title, no longer pointed at, was not told of that release), and let go over the
// title, picks nothing; a click on it picks it.
TEST_F(MapTest, ATitleIsPickedOnlyByTheReleaseOfAPressBegunOnIt) {
    enum Begun { kOnTheHub, kBesideAfterOneOnIt, kOnIt };
    struct Case {
        const char* what;
        Begun press;
        bool picked;
    };
    const Case cases[] = {{"pressed on the hub, held while the map shows", kOnTheHub, false},
                          {"pressed beside it after a press on it was let go beside it", kBesideAfterOneOnIt, false},
                          {"clicked on it", kOnIt, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Open();
        const Value t = Title(1);
        const double x = Real(t[v<"X">]) + Real(t[v<"Width">]) / 2, y = Real(t[v<"Y">]);
        if (c.press == kOnTheHub) {
            SetMenuState(4);
            RunFrames(1);
            Press();
            SetMenuState(5);
            RunFrames(1);
        } else if (c.press == kBesideAfterOneOnIt) {
            MoveTo(x, y);
            Press();
            MoveTo(200, 200);
            Release();
            Press();
        } else {
            MoveTo(x, y);
            Press();
        }
        // The pointer onto the title where it stands, until the map points at it: the map leans
        // with the pointer.
        for (int32_t tries = 0; tries < 30 && !(Map()[v<"Point">] == t); ++tries) MoveTo(Real(t[v<"X">]) + Real(t[v<"Width">]) / 2, Real(t[v<"Y">]));
        ASSERT_TRUE(Map()[v<"Point">] == t);
        Release();
        EXPECT_EQ(Map()[v<"Select">] != noone, c.picked);
    }
}

TEST_F(MapTest, TheTicketsCounterCountsTheOpenLevelsButTheTutorialTimesTheOpenHeroes) {
    Open({"Tutorial", "Jungle"});
    Hero("HungryGuy")[v<"Available">] = top->Call(fn<"int64">, 3);
    meta[v<"Tickets">] = 2;
    RunFrames(1);
    // Four open levels less the tutorial, two heroes.
    EXPECT_EQ(Text(Map()[v<"tickets_block">][v<"Text">]), "2/6");
}

TEST_F(MapTest, TheDrawingRevealsTheOpenLevelsSwellsThePointNearThePointerAndGildsCompletedTitles) {
    Open({"Tutorial", "Jungle"});
    // The third level's point put at the view's centre, where the map does not lean, under the
    // pointer.
    const Value point = Map()[v<"array_level_pos">][2];
    point.Call(v<"SetPose">, 227, 128);
    MoveTo(227, 128);
    RunFrames(30);
    TakeDraws();
    RunFrames(1);
    const std::vector<std::string> draws = TakeDraws();
    const auto has = [&](const std::string& prefix) {
        for (const std::string& line : draws)
            if (line.rfind(prefix, 0) == 0) return true;
        return false;
    };
    EXPECT_TRUE(has("draw_sprite sMapReveal 2 ")) << "four titles: frame 2";
    EXPECT_TRUE(has("draw_sprite sMap 1 0 0"));
    int32_t levelPoints = 0, swollen = 0;
    for (const std::string& line : draws) {
        if (line.rfind("draw_sprite_ext sMapPoint 1 ", 0) != 0) continue;
        ++levelPoints;
        if (line.find(" 2 2 0 16777215 1") != std::string::npos) ++swollen;
    }
    EXPECT_EQ(levelPoints, 4);
    EXPECT_EQ(swollen, 1) << "the one under the pointer";
    // The two completed titles in gold (3067380), the two others white.
    int32_t gold = 0, white = 0;
    for (const std::string& line : draws) {
        if (line.rfind("draw_text_transformed_color", 0) != 0) continue;
        if (line.find("Graveyard") == std::string::npos && line.find("Tutorial") == std::string::npos) continue;
        if (line.find(" 3067380 3067380 3067380 3067380 1") != std::string::npos) ++gold;
        if (line.find(" 16777215 16777215 16777215 16777215 1") != std::string::npos) ++white;
    }
    EXPECT_EQ(gold, 1) << "the tutorial's title, over its outline copies";
    EXPECT_EQ(white, 1) << "the graveyard's";
}

TEST_F(MapTest, PackedPotionsArePaidFromTheLeftAndOneTheGoldCannotCoverIsFaded) {
    struct Case {
        double gold;
        std::vector<double> alphas;
    };
    const Case cases[] = {{100, {1, 0.25, 1}}, {110, {1, 1, 1}}, {40, {0.25, 0.25, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gold);
        TearDown();
        SetUp();
        Open();
        top->Global()[v<"Gold">] = c.gold;
        Value pull = top->Call(fn<"array_create">, 0);
        for (double price : {60.0, 50.0}) {
            Value prices = top->Call(fn<"array_create">, 0);
            prices.Push(price);
            pull.Push(top->Struct({{v<"Sprite">, 7}, {v<"SelectedLvl">, 1}, {v<"Price">, prices}}));
        }
        pull.Push(noone);
        meta[v<"PotionPull">] = pull;
        RunFrames(1);
        std::vector<double> alphas;
        for (const std::string& line : TakeDraws("draw_sprite_ext ")) {
            if (line.rfind("draw_sprite_ext 7 ", 0) != 0 && line.rfind("draw_sprite_ext sPotionSlotEmpty ", 0) != 0) continue;
            alphas.push_back(std::stod(line.substr(line.rfind(' ') + 1)));
        }
        EXPECT_EQ(alphas, c.alphas);
    }
}

}  // namespace map_test
}  // namespace game_test
