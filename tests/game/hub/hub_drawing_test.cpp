// The hub's drawing, recorded: the campfire among the figures, the names while no hero is chosen,
// the dimmed view with the chosen hero's panel, the New Game Plus echo through the glitch, the
// column's buttons before training and outside New Game Plus, the play label held down, and the
// echo's surface going with the hub.
#include "tests/game/hub/hub_world.h"

namespace game_test {
namespace hub_drawing_test {

using namespace zvs;

class HubDrawingTest : public HubWorld {
protected:
    std::vector<std::string> Frame() {
        TakeDraws();
        RunFrames(1);
        return TakeDraws();
    }
    // The draws' order: the position of the first line beginning with prefix, or -1.
    static int32_t Find(const std::vector<std::string>& draws, const std::string& prefix, int32_t from = 0) {
        for (size_t i = size_t(from); i < draws.size(); ++i)
            if (draws[i].rfind(prefix, 0) == 0) return int32_t(i);
        return -1;
    }
    static int32_t Count(const std::vector<std::string>& draws, const std::string& prefix) {
        int32_t n = 0;
        for (const std::string& line : draws) n += line.rfind(prefix, 0) == 0;
        return n;
    }
    void Unlock(const std::vector<const char*>& names) {
        for (const char* name : names) Hero(name)[v<"Available">] = top->Call(fn<"int64">, 3);
        Hub().Call(v<"Init">);
    }
};

TEST_F(HubDrawingTest, TheCampfireStandsAfterTheSixthFigureOrTheLastAndNamesShowWhileNoneIsChosen) {
    struct Case {
        std::vector<const char*> heroes;
        size_t fireAfter;  // figures drawn before the fire
    };
    const Case cases[] = {{{}, 1}, {{"HungryGuy", "BowGuy", "GunGuy", "MageGuy", "PetGuy", "BombGuy", "StanceGuy"}, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fireAfter);
        TearDown();
        SetUp();
        StartMenu(4);
        meta[v<"Trained">] = true;
        Unlock(c.heroes);
        const std::vector<std::string> draws = Frame();
        const int32_t fire = Find(draws, "draw_sprite sHubCampfire");
        ASSERT_GE(fire, 0);
        int32_t before = 0;
        for (int32_t i = 0; i < fire; ++i)
            before += draws[size_t(i)].rfind("draw_sprite_ext ", 0) == 0 && draws[size_t(i)].find(" 16777215 1") != std::string::npos;
        EXPECT_EQ(size_t(before), c.fireAfter);
        // A name above each figure: nine copies each (eight outline copies and the text); the play
        // button's label (ten) waits outside the view.
        EXPECT_EQ(size_t(Count(draws, "draw_text_transformed_color")), 9 * (c.heroes.size() + 1) + 10);
    }
}

TEST_F(HubDrawingTest, AChosenHeroDimsTheViewAndStandsOverItWithItsPanel) {
    StartMenu(4);
    meta[v<"Trained">] = true;
    Hub()[v<"Select">] = Figure("KnightGuy");
    meta.Call(v<"SetHero">, 0);
    RunFrames(1);
    const std::vector<std::string> draws = Frame();
    const int32_t dim = Find(draws, "draw_rectangle_color 0 0 455 256 0 0 0 0 0");
    ASSERT_GE(dim, 0);
    EXPECT_EQ(draws[size_t(dim - 1)], "draw_set_alpha 0.5");
    EXPECT_GE(Find(draws, "draw_sprite_ext 120 ", dim), 0) << "the knight again, over the veil";
    EXPECT_GE(Find(draws, "draw_sprite sHubHeroPanel 0 ", dim), 0);
    EXPECT_EQ(Count(draws, "draw_sprite_stretched sHubScrollBar"), 0);
    EXPECT_EQ(Count(draws, "draw_text_transformed_color") >= 9, true) << "the panel's title";
}

TEST_F(HubDrawingTest, NewGamePlusDrawsABlackEchoThroughTheGlitchAndOnlyTheRunningClassInColour) {
    StartMenu(4);
    meta[v<"Trained">] = true;
    Unlock({"HungryGuy"});
    meta[v<"PlusMode">] = true;
    meta[v<"PlusRunStarted">] = true;
    meta[v<"PlusHeroSelected">] = 1;
    top->Call(script<"dztglitch_init">);
    const std::vector<std::string> draws = Frame();
    const int32_t target = Find(draws, "surface_set_target 20");
    ASSERT_GE(target, 0);
    EXPECT_EQ(Find(draws, "surface_create 455 256"), target - 1);
    EXPECT_EQ(draws[size_t(target + 1)], "draw_clear_alpha 0 0");
    const int32_t reset = Find(draws, "surface_reset_target", target);
    EXPECT_EQ(Count(std::vector<std::string>(draws.begin() + target, draws.begin() + reset), "draw_sprite_ext "), 2) << "both in black";
    const int32_t surface = Find(draws, "draw_surface 20 0 0", reset);
    ASSERT_GT(surface, reset);
    EXPECT_GE(Find(draws, "shader_set", reset), 0);
    EXPECT_EQ(Find(draws, "shader_reset", surface), surface + 1);
    // In colour after the echo: the hungry hero only (class 1); no names in New Game Plus.
    const std::vector<std::string> after(draws.begin() + surface, draws.end());
    EXPECT_EQ(Count(after, "draw_sprite_ext 121 "), 1);
    EXPECT_EQ(Count(after, "draw_sprite_ext 120 "), 0);
    EXPECT_EQ(Count(draws, "draw_text_transformed_color"), 10) << "the play button's label alone";
    // The surface is made once and kept.
    EXPECT_EQ(Find(Frame(), "surface_create"), -1);
}

TEST_F(HubDrawingTest, BeforeTrainingOnlyTheShopShowsAndTheLeaderboardOnlyInNewGamePlus) {
    struct Case {
        bool trained, plus;
        std::vector<std::string> shown;
    };
    const Case cases[] = {{false, false, {"sHubShopIcon"}},
                          {true, false, {"sHubShopIcon", "sHubQuestIcon", "sHubBestiaryIcon"}},
                          {true, true, {"sHubShopIcon", "sHubQuestIcon", "sHubBestiaryIcon", "sHubLeaderboardIcon"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.size());
        TearDown();
        SetUp();
        StartMenu(4);
        meta[v<"Trained">] = c.trained;
        meta[v<"PlusMode">] = c.plus;
        std::vector<std::string> shown;
        for (const std::string& line : Frame())
            for (const char* icon : {"sHubShopIcon", "sHubQuestIcon", "sHubBestiaryIcon", "sHubLeaderboardIcon"})
                if (line.rfind(std::string("draw_sprite_ext ") + icon + " ", 0) == 0) shown.push_back(icon);
        EXPECT_EQ(shown, c.shown);
    }
}

// The New Game Plus echo goes with the hub, which each menu room makes anew; a hub that never
// drew it goes with nothing to free.
TEST_F(HubDrawingTest, TheEchoGoesWithTheHub) {
    for (const bool plus : {true, false}) {
        SCOPED_TRACE(plus);
        TearDown();
        SetUp();
        StartMenu(4);
        meta[v<"Trained">] = true;
        meta[v<"PlusMode">] = plus;
        top->Call(script<"dztglitch_init">);
        Frame();
        const Value echo = Hub()[v<"hero_glitch_surface">];
        EXPECT_EQ(top->Call(fn<"surface_exists">, echo).AsBool(), plus);
        EXPECT_EQ(ErrorOf([&] { top->Call(fn<"room_goto">, 2); RunFrames(1); }), "");
        EXPECT_FALSE(top->Call(fn<"surface_exists">, echo).AsBool());
        EXPECT_EQ(Count(TakeDraws(), "surface_free"), 1);
    }
}

}  // namespace hub_drawing_test
}  // namespace game_test
