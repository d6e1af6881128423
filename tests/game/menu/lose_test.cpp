// The lose screen in the menus' world, over the run room with stand-ins for its neighbours (the
// quest review, which closes at once or when the test says; the fight's hero and killer; the
// level and the hero change) and the real killed-by panel: its phases' timing and the click that
// shortens the second, the buttons only in the last phase and where they lead, the death title's
// number, the hero put back, the held game, the loot panel and side hints; the progress summary
// (the death stage, the crosses struck one by one with their sounds, the strip's descent and
// scroll, the share cleared); and the New Game Plus leaderboard drawn from the meta object's rows.
#include <cmath>
#include <cstdio>

#include "runner/input/input_state.h"
#include "tests/game/menu/menu_world.h"

namespace game_test {
namespace lose_test {

using namespace zvs;

constexpr int32_t kLose = objects::oLose.Index();
constexpr int32_t kQuests = objects::oQuestControl.Index();
constexpr int32_t kKillBy = objects::oKillBy.Index();
constexpr int32_t kFight = objects::Fight.Index();
constexpr int32_t kLevels = objects::LevelControl.Index();
constexpr int32_t kChangeHero = objects::oChangeHero.Index();
constexpr int32_t kClick = 148;
constexpr int32_t kRunRoom = 2;
constexpr int32_t kTitleColour = 3478928;

ZVS_SCRIPT(lose_test_note) { Global()[v<"Log">] = Global()[v<"Log">] + Arg(0) + Value(";"); }

// The quest review: it closes within Activate when the test's ReviewAtOnce says so, else when the
// test calls End; closing moves the lose screen on, as the quest control does in the run room.
ZVS_FUNCTION_OF(MenuTestQuests, End) {
    if (Value(g<"room">) == kRunRoom && Call(fn<"instance_exists">, objects::oLose).AsBool()) objects::oLose[v<"stage">] += 1;
}
ZVS_FUNCTION_OF(MenuTestQuests, Activate) {
    Call(script<"lose_test_note">, "Activate");
    if (Value(Global()[v<"ReviewAtOnce">]).AsBool()) self.Call(v<"End">);
}
ZVS_EVENT(MenuTestQuests, Create, 0) {
    Global()[v<"ReviewAtOnce">] = false;
    self[v<"Activate">] = Method(m::MenuTestQuests::Activate);
    self[v<"End">] = Method(m::MenuTestQuests::End);
}
// The fight: its hero, with no items, and the fighter that killed it.
ZVS_EVENT(MenuTestLoseFight, Create, 0) {
    self[v<"Hero">] = Struct({{v<"killedBy">, Struct({{v<"Name">, "Rat"}})},
                              {v<"ListGear">, New(script<"List">)},
                              {v<"ListArtifacts">, New(script<"List">)}});
}
ZVS_EVENT(MenuTestLevels, Create, 0) { self[v<"Level">] = Global()[v<"ThisLevel">]; }
ZVS_EVENT(MenuTestChangeHero, Create, 0) { self[v<"PrevHero">] = 3; }
ZVS_FUNCTION_OF(MenuTestLoseMeta, SetHero) { Call(script<"lose_test_note">, Value("SetHero ") + Value(Arg(0)).String()); }

class LoseTest : public MenuWorld {
protected:
    void SetUp() override {
        MenuWorld::SetUp();
        Object(kLose, "oLose", {{EVENT_CREATE, 0, "zvs_Object_oLose_Create_0"}, {EVENT_STEP, 0, "zvs_Object_oLose_Step_0"},
                                {EVENT_DRAW, 0, "zvs_Object_oLose_Draw_0"}});
        Object(kQuests, "oQuestControl", {{EVENT_CREATE, 0, "zvs_Object_MenuTestQuests_Create_0"}});
        Object(kKillBy, "oKillBy", {{EVENT_CREATE, 0, "zvs_Object_oKillBy_Create_0"}});
        Object(kFight, "Fight", {{EVENT_CREATE, 0, "zvs_Object_MenuTestLoseFight_Create_0"}});
        Object(kLevels, "LevelControl", {{EVENT_CREATE, 0, "zvs_Object_MenuTestLevels_Create_0"}});
        Object(kChangeHero, "oChangeHero", {{EVENT_CREATE, 0, "zvs_Object_MenuTestChangeHero_Create_0"}});
        SetGlobal(v<"Log">, "");
        SetGlobal(v<"ReviewAtOnce">, false);
        SetGlobal(v<"FontDarkSouls">, 9);
        SetGlobal(v<"MenuState">, 7);
        Level(1, 2, false);
        StartWith({kQuests, kFight, kLevels, kChangeHero}, kRunRoom);
        Value meta = MetaObject();
        meta[v<"PlusMode">] = false;
        meta[v<"DieTextNum">] = 1;
        meta[v<"DieTextCount">] = 10;
        meta[v<"Yellow">] = 3067380;
        meta[v<"playerName">] = "Me";
        meta[v<"SetHero">] = top->Method(m::MenuTestLoseMeta::SetHero, Obj{First(kMeta)});
        for (const char* rows : {"steam_rank", "steam_name", "steam_hero", "steam_lvl", "steam_floor", "steam_sec", "steam_win"})
            top->Call(fn<"variable_instance_set">, meta, rows, top->Call(fn<"array_create">, 0));
        meta[v<"Heroes">] = top->Struct({{v<"All">, Catalogue({"HeroA", "HeroB"})}});
        meta[v<"Levels">] = top->Struct({{v<"All">, Catalogue({"LevelA", "LevelB"})}});
        top->Call(fn<"layer_create">, 100, "ButtonsUI");
        PointAt(227, 128);
        Sounds();
        Take();
    }
    // The run's level: two floors of five stages, the boss last; the hero died at (floor, stage).
    void Level(int32_t floor, int32_t stage, bool changeHero) {
        Value types;
        const int32_t rows[2][5] = {{0, 0, 1, 0, 2}, {0, 1, 0, 0, 2}};
        for (int32_t f = 0; f < 2; ++f) {
            Value row;
            for (int32_t s = 0; s < 5; ++s) row[s] = rows[f][s];
            types[f] = row;
        }
        SetGlobal(v<"ThisLevel">, top->Struct({{v<"StageTypes">, types}, {v<"Floor">, floor}, {v<"Stage">, stage}, {v<"ChangeHero">, changeHero}}));
        if (First(kLevels)) Value(Obj{First(kLevels)})[v<"Level">] = top->Global()[v<"ThisLevel">];
    }
    Value Catalogue(std::initializer_list<const char*> names) {
        const Value all = New(script<"List">);
        for (const char* name : names) all.Call(v<"Add">, top->Struct({{v<"Name">, name}}));
        return all;
    }
    // The lose state's creation of the screen, on the run room's buttons layer.
    Value Lose() {
        return top->Call(fn<"instance_create_layer">, 0, 0, "ButtonsUI", kLose);
    }
    std::string Log() {
        const std::string log = Text(Value(top->Global()[v<"Log">]));
        SetGlobal(v<"Log">, "");
        return log;
    }
    double Field(const VarName& name) { return Value(Of(kLose)[name]).AsReal(); }
    // Frames run until the screen is in phase stage or past it (at most limit): how many it took.
    int32_t FramesTo(int32_t stage, int32_t limit = 400) {
        int32_t frames = 0;
        while (Field(v<"stage">) < stage && frames < limit) {
            RunFrames(1);
            ++frames;
        }
        return frames;
    }
    // Phase 3 reached (the review closing at once) and n steps played in it.
    void ToButtons(int32_t n) {
        SetGlobal(v<"ReviewAtOnce">, true);
        ASSERT_LT(FramesTo(3), 400);
        RunFrames(n);
        Sounds();
        Log();
        Take();
    }
    std::pair<double, double> Button(const VarName& name) {
        const Value button = Of(kLose)[name];
        return {Value(button[v<"X">]).AsReal(), Value(button[v<"Y">]).AsReal()};
    }
    double Scale(int32_t i) { return Value(Value(Of(kLose)[v<"progress_cross_scale">])[i]).AsReal(); }
    // The texts drawn in the last frames that contain part.
    static std::vector<std::string> TextsWith(const std::string& part) {
        std::vector<std::string> found;
        for (const std::string& call : Take())
            if (call.rfind("draw_text_transformed", 0) == 0 && call.find(part) != std::string::npos) found.push_back(call);
        return found;
    }
};

// Phase 1 in the 91st step, phase 2 91 steps later; a press in phase 0 changes nothing, a press
// in phase 1 ends it in the next step with the veil as far as it got.
TEST_F(LoseTest, ThePhasesComeAfterNinetyStepsEachAndAPressInThePhaseOfTheTitleShortensIt) {
    struct Case {
        const char* what;
        int32_t pressAt;  // the step of the press (0: none)
        int32_t phase2At;
        double alpha;
    };
    const Case cases[] = {
        {"no press", 0, 182, 0.81 * (1 - std::pow(0.95, 92))},
        {"a press in phase 0", 50, 182, 0.81 * (1 - std::pow(0.95, 92))},
        {"a press in the first step of phase 1", 91, 92, 0.81 * (1 - 0.95 * 0.95)},
        {"a press later in phase 1", 120, 121, 0.81 * (1 - std::pow(0.95, 31))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Value lose = Lose();
        int32_t step = 0;
        std::string sting;
        while (Field(v<"stage">) < 2 && step < 400) {
            if (++step == c.pressAt) {
                Press();
                Input_HandleMouseUp(1, 227, 128);
            } else {
                RunFrames(1);
            }
            if (step == 90) {
                EXPECT_EQ(Field(v<"stage">), 0);
            }
            if (step == 91) {
                EXPECT_EQ(Field(v<"stage">), 1);
                sting = Sounds();
            }
        }
        EXPECT_EQ(sting, std::to_string(Asset("snd_death_sting")) + ";");
        EXPECT_EQ(step, c.phase2At);
        EXPECT_NEAR(Field(v<"alpha">), c.alpha, 1e-9);
        EXPECT_EQ(Log(), "Activate;");
        // The killed-by panel, for the killer, waiting at 1.3 view widths in front of the screen.
        ASSERT_NE(First(kKillBy), nullptr);
        const Value panel = Of(kKillBy);
        EXPECT_EQ(Text(Value(panel[v<"Fighters">]).Call(v<"Find">, 0)[v<"Name">]), "Rat");
        EXPECT_EQ(Value(panel[v<"MaxCoef">]).AsReal(), 1.3);
        EXPECT_EQ(First(kKillBy)->depth, First(kLose)->depth - 1);
        // The review stays open: the screen waits in phase 2.
        RunFrames(50);
        EXPECT_EQ(Field(v<"stage">), 2);
        top->Call(fn<"instance_destroy">, panel);
        top->Call(fn<"instance_destroy">, lose);
        RunFrames(1);
        Sounds();
    }
}

TEST_F(LoseTest, TheButtonsRiseOnlyOnceTheReviewClosesInTheSameStepWhenItHasNothingToShow) {
    for (const bool atOnce : {false, true}) {
        SCOPED_TRACE(atOnce ? "nothing to review" : "a review");
        SetGlobal(v<"ReviewAtOnce">, atOnce);
        const Value lose = Lose();
        FramesTo(2);
        if (!atOnce) {
            EXPECT_EQ(Field(v<"stage">), 2);
            RunFrames(30);
            EXPECT_EQ(Button(v<"btn_back">).second, 384);
            objects::oQuestControl.Call(v<"End">);
            RunFrames(1);
        }
        EXPECT_EQ(Field(v<"stage">), 3);
        // A tenth of the way from 1.5 to 0.8 view heights, in the step the review closed.
        EXPECT_NEAR(Button(v<"btn_back">).second, 384 - (384 - 204.8) / 10, 1e-9);
        EXPECT_NEAR(Button(v<"btn_retry">).second, 384 - (384 - 204.8) / 10, 1e-9);
        top->Call(fn<"instance_destroy">, lose);
        top->Call(fn<"instance_destroy">, Of(kKillBy));
        RunFrames(1);
        Log();
    }
}

// Back to the hub, Retry into a new run; each draws the next death title, which the next lose
// screen shows. Before the last phase neither button answers where it stands.
TEST_F(LoseTest, BackAndRetryLeadOnAndDrawTheNextDeathTitleAndNeitherAnswersEarlier) {
    struct Case {
        const VarName& button;
        double menuState;
    };
    const Case cases[] = {{v<"btn_back">, 4}, {v<"btn_retry">, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menuState);
        SetGlobal(v<"MenuState">, 2);
        const Value lose = Lose();
        RunFrames(100);
        const auto [ex, ey] = Button(c.button);
        ClickAt(ex, ey);
        ASSERT_EQ(Field(v<"stage">), 2);
        ClickAt(ex, ey);
        EXPECT_TRUE(Take("room_goto").empty()) << "not in phases 1 and 2";
        objects::oQuestControl.Call(v<"End">);
        RunFrames(100);
        Sounds();
        const auto [x, y] = Button(c.button);
        EXPECT_NEAR(y, 204.8, 0.01);
        PointAt(x, y);
        Press();
        EXPECT_TRUE(Take("room_goto").empty()) << "the action comes on the release";
        Release();
        EXPECT_EQ(Take("room_goto"), std::vector<std::string>{"room_goto 1"});
        EXPECT_EQ(GlobalReal(v<"MenuState">), c.menuState);
        EXPECT_EQ(Value(top->Global()[v<"MenuState">]).Kind(), uint32_t(VALUE_INT64));
        EXPECT_EQ(Sounds(), std::to_string(kClick) + ";");
        const double number = Value(MetaObject()[v<"DieTextNum">]).AsReal();
        EXPECT_GE(number, 1);
        EXPECT_LE(number, 10);
        EXPECT_EQ(number, std::floor(number));
        top->Call(fn<"instance_destroy">, lose);
        top->Call(fn<"instance_destroy">, Of(kKillBy));
        // The next death's title.
        RunFrames(1);
        Take();
        const Value next = Lose();
        RunFrames(91);
        char key[32];
        std::snprintf(key, sizeof key, " YouDied%g ", number);
        EXPECT_EQ(TextsWith(key).size(), 1u) << key;
        top->Call(fn<"instance_destroy">, next);
        RunFrames(1);
    }
}

TEST_F(LoseTest, TheTitleNumberNeverPassesTheCountOfTitles) {
    const std::pair<double, const char*> cases[] = {{1, "YouDied1"}, {7, "YouDied7"}, {12, "YouDied10"}};
    for (const auto& [number, key] : cases) {
        SCOPED_TRACE(key);
        MetaObject()[v<"DieTextNum">] = number;
        const Value lose = Lose();
        RunFrames(91);
        const std::vector<std::string> titles = TextsWith(std::string(" ") + key + " ");
        ASSERT_EQ(titles.size(), 1u);
        char colours[64];
        std::snprintf(colours, sizeof colours, " %d %d %d %d 1", kTitleColour, kTitleColour, kTitleColour, kTitleColour);
        EXPECT_NE(titles[0].find(colours), std::string::npos) << titles[0];
        top->Call(fn<"instance_destroy">, lose);
        RunFrames(1);
    }
}

// A level with a hero change puts the run's first hero back, changed or not; another leaves it.
TEST_F(LoseTest, ALevelWithAHeroChangePutsTheFirstHeroBack) {
    for (const bool change : {false, true}) {
        Level(1, 2, change);
        const Value lose = Lose();
        EXPECT_EQ(Log(), change ? "SetHero 3;" : "");
        top->Call(fn<"instance_destroy">, lose);
    }
}

TEST_F(LoseTest, WhileTheGameIsHeldNothingAdvancesButTheScreenStillDraws) {
    Lose();
    RunFrames(100);
    SetGlobal(v<"GameState">, 1);
    const double time = Field(v<"time">), alpha = Field(v<"alpha">);
    Take();
    RunFrames(200);
    EXPECT_EQ(Field(v<"stage">), 1);
    EXPECT_EQ(Field(v<"time">), time);
    EXPECT_EQ(Field(v<"alpha">), alpha);
    EXPECT_EQ(TextsWith(" YouDied1 ").size(), 200u);
    SetGlobal(v<"GameState">, 0);
    EXPECT_EQ(FramesTo(2), 91 - int32_t(time));
}

// In the last phase the loot panel comes in at 5% of the view's width a step while the pointer is
// in the left fifth, and each hint eases a sixth of the way towards its place.
TEST_F(LoseTest, TheLootPanelAndTheSideHintsFollowThePointerToTheEdges) {
    struct Case {
        double pointerX;
        double art, left, right;  // where each rests
    };
    const Case cases[] = {{45, 16, -100, 455 - 32}, {227, -100, 32, 455 - 32}, {410, -100, 32, 455 + 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointerX);
        PointAt(c.pointerX, 128);
        const Value lose = Lose();
        ToButtons(0);
        // The step that began phase 3 already moved them once.
        EXPECT_NEAR(Field(v<"left_text_x">), -1000 + (c.left + 1000) / 6, 1e-9);
        EXPECT_NEAR(Field(v<"right_text_x">), 1455 + (c.right - 1455) / 6, 1e-9);
        EXPECT_NEAR(Field(v<"art_x">), c.art > 0 ? -100 + 22.75 : -100, 1e-9);
        RunFrames(4);
        EXPECT_NEAR(Field(v<"art_x">), c.art > 0 ? -100 + 5 * 22.75 : -100, 1e-9);
        RunFrames(1);
        EXPECT_EQ(Field(v<"art_x">), c.art);
        RunFrames(200);
        EXPECT_NEAR(Field(v<"left_text_x">), c.left, 1e-6);
        EXPECT_NEAR(Field(v<"right_text_x">), c.right, 1e-6);
        top->Call(fn<"instance_destroy">, lose);
        top->Call(fn<"instance_destroy">, Of(kKillBy));
        RunFrames(1);
    }
}

// --- the progress summary ---

// The death stage is the 1-based place of the stage played at death; the share counts up to the
// stages before it.
TEST_F(LoseTest, TheDeathStageAndTheShareOfTheLevelCleared) {
    struct Case {
        int32_t floor, stage;
        double dead;
        const char* percent;
    };
    const Case cases[] = {{0, 0, 1, "0%"}, {1, 2, 8, "70%"}, {0, 4, 5, "40%"}, {5, 0, -1, "0%"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dead);
        Level(c.floor, c.stage, false);
        const Value lose = Lose();
        EXPECT_EQ(Field(v<"dead_stage">), c.dead);
        EXPECT_EQ(Field(v<"progress_stage_num">), 10);
        ToButtons(600);
        RunFrames(1);
        EXPECT_EQ(TextsWith(std::string(" ") + c.percent + " ").size(), 1u);
        EXPECT_NEAR(Field(v<"progress_y">), 8, 1e-6);
        top->Call(fn<"instance_destroy">, lose);
        top->Call(fn<"instance_destroy">, Of(kKillBy));
        RunFrames(1);
    }
}

// While the review runs the crosses grow one after another, cross k full in the (10 + 9k)-th frame
// of phase 2, each sounding once (the boss's its own); the completed stages turn white; then the
// strip comes down and scrolls one icon a completed cross. Holding the game does not stop them.
TEST_F(LoseTest, TheCrossesGrowOneByOneWhileTheReviewRunsAndTheStripScrollsByThem) {
    Level(1, 2, false);
    const Value lose = Lose();
    FramesTo(2);
    Sounds();
    EXPECT_NEAR(Scale(0), 0.1, 1e-9) << "the first frame of phase 2";
    RunFrames(9);
    EXPECT_EQ(Scale(0), 1);
    EXPECT_NEAR(Scale(1), 0.1, 1e-9) << "the next starts in the frame the first is full";
    EXPECT_EQ(Sounds(), std::to_string(kClick) + ";");
    SetGlobal(v<"GameState">, 1);
    RunFrames(8);
    EXPECT_LT(Scale(1), 1);
    RunFrames(1);
    EXPECT_EQ(Scale(1), 1);
    SetGlobal(v<"GameState">, 0);
    RunFrames(100);
    const std::string click = std::to_string(kClick) + ";", boss = std::to_string(Asset("snd_boss_cross")) + ";";
    EXPECT_EQ(Sounds(), click + click + click + boss + click + click + click);
    for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(Scale(i), i < 8 ? 1 : 0) << i;
    EXPECT_EQ(Field(v<"current_cross">), 7);
    // Completed stages in the white icons, the others in the normal ones; the strip still above.
    Take();
    RunFrames(1);
    const std::string white = "draw_sprite " + std::to_string(Asset("sLoseProgressWhite")) + " ";
    const std::string plain = "draw_sprite " + std::to_string(Asset("sLoseProgress")) + " ";
    int32_t whites = 0, plains = 0;
    for (const std::string& call : Take("draw_sprite ")) {
        whites += call.rfind(white, 0) == 0;
        plains += call.rfind(plain, 0) == 0;
    }
    EXPECT_EQ(whites, 16);
    EXPECT_EQ(plains, 4);
    EXPECT_EQ(Field(v<"progress_y">), -256);
    objects::oQuestControl.Call(v<"End">);
    RunFrames(600);
    EXPECT_NEAR(Field(v<"progress_offset">), -16 * 7, 1e-6);
    EXPECT_NEAR(Field(v<"progress_y">), 8, 1e-6);
    EXPECT_EQ(Sounds(), "");
    // Come to rest, the strip is drawn from a quarter of the view's width on: the stages scrolled
    // past that edge are cut there, the first one shown in part (a tenth of the view's width less
    // seven icons puts the joint of the third stage across it).
    Take();
    RunFrames(1);
    const double width = Value(objects::Screen[v<"Width">]).AsReal(), height = Value(objects::Screen[v<"Height">]).AsReal();
    std::vector<std::string> areas;
    for (const std::string& call : Take("shader_set_uniform_f ")) areas.push_back(call);
    ASSERT_FALSE(areas.empty());
    char area[128];
    std::snprintf(area, sizeof area, " %g %g %g %g", width * 0.25, 0.0, width, height * 0.3);
    EXPECT_NE(areas[0].find(area), std::string::npos) << areas[0] << " against" << area;
    const double joint = width * 0.25 - 16 * 7 + width * 0.1 + 16 * 2 * 2;
    EXPECT_LT(joint - 8, width * 0.25);
    EXPECT_GT(joint + 8, width * 0.25);
}

// A review that closes as it opens: no cross, no white icon, no scroll; the share still counts.
// A review shorter than the crosses: they stop where they are.
TEST_F(LoseTest, AShortReviewLeavesTheCrossesWhereTheyStood) {
    for (const int32_t frames : {0, 14}) {
        SCOPED_TRACE(frames);
        const Value lose = Lose();
        SetGlobal(v<"ReviewAtOnce">, frames == 0);
        FramesTo(frames == 0 ? 3 : 2);
        if (frames > 0) {
            RunFrames(frames - 1);
            objects::oQuestControl.Call(v<"End">);
        }
        RunFrames(600);
        EXPECT_EQ(Scale(0), frames > 0 ? 1 : 0);
        EXPECT_NEAR(Scale(1), frames > 0 ? 0.5 : 0, 1e-9);
        EXPECT_EQ(Field(v<"current_cross">), 0);
        EXPECT_EQ(Field(v<"progress_offset">), 0);
        EXPECT_NEAR(Field(v<"percent_num">), 70, 1e-6);
        top->Call(fn<"instance_destroy">, lose);
        top->Call(fn<"instance_destroy">, Of(kKillBy));
        RunFrames(1);
        Sounds();
    }
}

// --- the New Game Plus leaderboard ---

TEST_F(LoseTest, OnlyNewGamePlusAsksForTheRowsAroundThePlayer) {
    for (const bool plus : {false, true}) {
        MetaObject()[v<"PlusMode">] = plus;
        Take();
        const Value lose = Lose();
        const std::vector<std::string> asked = Take("steam_download_scores_around_user");
        EXPECT_EQ(asked, plus ? std::vector<std::string>{"steam_download_scores_around_user NGP -4 5"} : std::vector<std::string>{});
        EXPECT_EQ(top->Call(fn<"variable_instance_exists">, MetaObject(), "score_get").AsBool(), plus);
        top->Call(fn<"instance_destroy">, lose);
    }
}

// One line a row from y 32 every 16 pixels in place of the title and the summary; a finished run
// reads "Completed" and its box keeps the first form's size; every row of the player's name is
// boxed; seconds are not padded.
TEST_F(LoseTest, TheLeaderboardShowsTheMetaObjectsRowsWithThePlayersOwnBoxed) {
    Value meta = MetaObject();
    meta[v<"PlusMode">] = true;
    const Value lose = Lose();
    RunFrames(91);
    EXPECT_TRUE(TextsWith(" 0.25 0.25 0").empty()) << "no row before an answer";
    const std::vector<BoardRow> board = {{4, "Ann", 1, 0, 0, 307, false}, {5, "Me", 0, 1, 1, 65, true}, {6, "Me", 1, 1, 0, 60, false}};
    struct Row {
        const char* line;
        const char* measured;  // the first form, which the box is measured on ("" no box)
    };
    const Row rows[] = {
        {"4. Ann HeroB LevelA-1 5:7", ""},
        {"5. Me HeroA Completed 1:5", "5. Me HeroA LevelB-2 1:5"},
        {"6. Me HeroB LevelB-1 1:0", "6. Me HeroB LevelB-1 1:0"},
    };
    SetBoard(board);
    Take();
    RunFrames(1);
    const std::vector<std::string> calls = Take();
    std::vector<std::string> lines, boxes;
    for (const std::string& call : calls) {
        if (call.rfind("draw_text_transformed ", 0) == 0 && call.find(" 0.25 0.25 0") != std::string::npos) lines.push_back(call);
        if (call.rfind("draw_rectangle_color ", 0) == 0) boxes.push_back(call);
    }
    std::vector<std::string> wantLines, wantBoxes;
    double y = 32;
    for (const Row& r : rows) {
        char line[128];
        std::snprintf(line, sizeof line, "draw_text_transformed 227.5 %g %s 0.25 0.25 0", y, r.line);
        wantLines.push_back(line);
        if (*r.measured) {
            const double w = Value(top->Call(script<"string_width_sext">, r.measured, 0.25, Value())).AsReal();
            const double h = Value(top->Call(script<"string_height_sext">, r.measured, 0.25, Value())).AsReal();
            char box[160];
            std::snprintf(box, sizeof box, "draw_rectangle_color %.10g %.10g %.10g %.10g 3067380 3067380 3067380 3067380 0",
                          227.5 - w / 2, y, 227.5 + w / 2, y + h);
            wantBoxes.push_back(box);
        }
        y += 16;
    }
    EXPECT_EQ(lines, wantLines);
    EXPECT_EQ(boxes, wantBoxes);
    for (const std::string& call : calls) {
        EXPECT_EQ(call.find("YouDied"), std::string::npos) << call;
        EXPECT_EQ(call.find("%"), std::string::npos) << call;
    }
}

// A row's hero and level are the numbers its writer gave, 0 to 255 (a hand-edited store.txt's
// among them): one the catalogues do not hold reads "?". A row that came without its data block,
// after the last that had one, finds the five arrays ended: it reads as a lost run of hero 0 on
// the first level's first floor in no time. The hub's board reads them the same.
TEST_F(LoseTest, ALeaderboardRowOfAnUnknownHeroAndLevelOrWithoutItsDataReadsAsTheHubsBoard) {
    Value meta = MetaObject();
    meta[v<"PlusMode">] = true;
    const Value lose = Lose();
    RunFrames(91);
    SetBoard({{1, "Ann", 200, 250, 3, 70, false}, {2, "Bob", 0, 0, 0, 0, false}}, 1);
    Take();
    RunFrames(1);
    std::vector<std::string> lines;
    for (const std::string& call : Take())
        if (call.rfind("draw_text_transformed ", 0) == 0 && call.find(" 0.25 0.25 0") != std::string::npos) lines.push_back(call);
    EXPECT_EQ(lines, (std::vector<std::string>{"draw_text_transformed 227.5 32 1. Ann ? ?-4 1:10 0.25 0.25 0",
                                               "draw_text_transformed 227.5 48 2. Bob HeroA LevelA-1 0:0 0.25 0.25 0"}));
}

}  // namespace lose_test
}  // namespace game_test
