// The ending in the menus' world, in the ending room: the normal ending's timing (opening, music,
// three pictures with pauses, the credits running out on their own) with clicks that change
// nothing before the credits; the roll's roles and names; a click in the credits ending the sequence in its frame; the true
// ending's shorter timing, its fourth picture without a pause, its achievement and request, and
// its leaderboard rows until a click; the heroes without pictures of their own.
#include <cstdio>
#include <map>

#include "runner/input/input_state.h"
#include "runner/script/code/builtin_kit.h"
#include "tests/game/menu/menu_world.h"

namespace game_test {
namespace ending_test {

using namespace zvs;

constexpr int32_t kEnd = objects::oEnd.Index();
constexpr int32_t kEndingRoom = 3;

BUILTIN(NoText) {}

class EndingTest : public MenuWorld {
protected:
    void SetUp() override {
        MenuWorld::SetUp();
        Object(kEnd, "oEnd", {{EVENT_CREATE, 0, "zvs_Object_oEnd_Create_0"}, {EVENT_DRAW, 0, "zvs_Object_oEnd_Draw_0"}});
        StartWith({}, kEndingRoom);
        Value meta = MetaObject();
        meta[v<"PlusMode">] = false;
        meta[v<"HeroChosen">] = 2;
        meta[v<"Yellow">] = 3067380;
        meta[v<"Dark">] = 4601661;
        meta[v<"playerName">] = "Me";
        for (const char* rows : {"steam_rank", "steam_name", "steam_hero", "steam_lvl", "steam_floor", "steam_sec", "steam_win"})
            top->Call(fn<"variable_instance_set">, meta, rows, top->Call(fn<"array_create">, 0));
        meta[v<"Heroes">] = top->Struct({{v<"All">, Catalogue({"HeroA", "HeroB"})}});
        meta[v<"Levels">] = top->Struct({{v<"All">, Catalogue({"LevelA", "LevelB"})}});
        PointAt(100, 100);
        Take();
    }
    Value Catalogue(std::initializer_list<const char*> names) {
        const Value all = New(script<"List">);
        for (const char* name : names) all.Call(v<"Add">, top->Struct({{v<"Name">, name}}));
        return all;
    }
    // The ending room's instance, made as the room's layout makes it.
    Value End() { return top->Call(fn<"instance_create_depth">, 0, 0, 0, kEnd); }
    bool Alive() { return top->Call(fn<"instance_exists">, kEnd).AsBool(); }
    std::string State() { return Text(Value(Of(kEnd)[v<"state">])); }
    std::string Picture(int32_t hero, int32_t k) { return std::to_string(Asset("sEndingHero" + std::to_string(hero) + "_" + std::to_string(k))); }
    // Where each full-view picture was first drawn and in how many frames, by sprite.
    struct Seen {
        int32_t first = 0, frames = 0;
    };
    std::map<std::string, Seen> seen;
    std::vector<std::string> sounds;  // "<frame> <call>"
    int32_t frame = 0;
    // One frame, with a click's press or release taken before it when asked.
    void Frame(bool press = false, bool release = false) {
        if (press) Input_HandleMouseDown(1, 100, 100);
        if (release) Input_HandleMouseUp(1, 100, 100);
        RunFrames(1);
        ++frame;
        std::map<std::string, bool> once;
        for (const std::string& call : Take()) {
            if (call.rfind("draw_sprite_stretched ", 0) == 0) {
                const std::string sprite = call.substr(22, call.find(' ', 22) - 22);
                if (once[sprite]) continue;
                once[sprite] = true;
                Seen& s = seen[sprite];
                if (!s.frames) s.first = frame;
                ++s.frames;
            } else if (call.rfind("audio_", 0) == 0 || call.rfind("room_goto", 0) == 0) {
                sounds.push_back(std::to_string(frame) + " " + call);
            }
        }
    }
};

// The normal ending: a 304-frame opening (the music from the 200th), three pictures of 206 frames
// with 100-frame pauses after the first two, then the credits until the roll has risen 4.1 view
// heights at 0.2 a frame, 5248 frames. A frame that ends a phase starts the next when the next's
// block comes later in the drawing (a picture after the opening, a pause or the credits after a
// picture); a picture after a pause starts in the frame after. Clicks before the credits change
// nothing.
TEST_F(EndingTest, TheNormalEndingsTimingAndItsCreditsRunningOutOnTheirOwn) {
    // The credits' texts are not looked at here: drawn without being noted, to keep the long roll
    // quick.
    Function_Replace("draw_text_transformed_color", NoText);
    End();
    while (Alive() && frame < 7000) {
        const bool early = frame < 1100;
        Frame(early && frame % 50 == 10, early && frame % 50 == 11);
    }
    const std::string pause = std::to_string(Asset("sEndingPause"));
    const std::map<std::string, std::pair<int32_t, int32_t>> want = {
        {std::to_string(Asset("sEndingOpening")), {1, 304}},
        {Picture(2, 0), {304, 206}},
        {pause, {509, 200}},
        {Picture(2, 1), {609, 206}},
        {Picture(2, 2), {914, 206}},
        {std::to_string(Asset("sEndingCredits")), {1119, 5248}},
    };
    std::map<std::string, std::pair<int32_t, int32_t>> got;
    for (const auto& [sprite, s] : seen) got[sprite] = {s.first, s.frames};
    EXPECT_EQ(got, want);
    const std::string music = std::to_string(Asset("mus_ending")), sting = std::to_string(Asset("snd_ending_sting"));
    EXPECT_EQ(sounds, (std::vector<std::string>{"200 audio_play_sound " + music + " 1 1", "200 audio_play_sound " + sting + " 1 0",
                                                "6366 room_goto 1", "6366 audio_stop_sound " + music,
                                                "6366 audio_stop_sound " + std::to_string(Asset("mus_true_ending"))}));
    EXPECT_EQ(frame, 6366);
    EXPECT_EQ(GlobalReal(v<"MenuState">), 1);
    EXPECT_EQ(Value(top->Global()[v<"MenuState">]).Kind(), uint32_t(VALUE_INT64));
    EXPECT_TRUE(Take("steam_").empty()) << "no achievement, no request";
}

TEST_F(EndingTest, AClickInTheCreditsEndsTheSequenceInItsFrame) {
    End();
    while (State() != "outro" && frame < 2000) Frame();
    for (int32_t i = 0; i < 30; ++i) Frame();
    Frame(true);
    ASSERT_TRUE(Alive());
    sounds.clear();
    const int32_t at = frame + 1;
    Frame(false, true);
    EXPECT_FALSE(Alive());
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_EQ(sounds[0], std::to_string(at) + " room_goto 1");
    EXPECT_EQ(GlobalReal(v<"MenuState">), 1);
}

// The roll as it rises: the title, then each role's heading in red with its names in white under
// it (two, one, two, one, two, one, one and six, as the credits screen lists them), one row of 32
// pixels each; all of it 0.2 pixels higher a frame.
TEST_F(EndingTest, TheCreditRollListsEachRoleWithItsNamesAndRisesAFifthOfAPixelAFrame) {
    MetaObject()[v<"Red">] = 6697726;
    const Value end = End();
    end[v<"state">] = "outro";
    const auto roll = [&] {
        Take();
        RunFrames(1);
        std::string kinds;
        std::vector<double> ys;
        for (const std::string& call : Take("draw_text_transformed_color ")) {
            const bool red = call.find(" 6697726 6697726 6697726 6697726 ") != std::string::npos;
            const bool white = call.find(" 16777215 16777215 16777215 16777215 ") != std::string::npos;
            if (!red && !white) continue;
            kinds += red ? 'R' : 'N';
            double x = 0, y = 0;
            std::sscanf(call.c_str(), "draw_text_transformed_color %lf %lf", &x, &y);
            ys.push_back(y);
        }
        return std::make_pair(kinds, ys);
    };
    const auto [kinds, ys] = roll();
    EXPECT_EQ(kinds, "RNNRNRNNRNRNNRNRNRNNNNNN");
    ASSERT_EQ(ys.size(), kinds.size());
    for (size_t i = 1; i < ys.size(); ++i) EXPECT_NEAR(ys[i] - ys[i - 1], 32, 1e-6) << i;
    const auto [same, higher] = roll();
    EXPECT_EQ(same, kinds);
    EXPECT_NEAR(ys[0] - higher[0], 0.2, 1e-9);
}

// The true ending: a 34-frame opening with its own music, four pictures of 120 frames, pauses of
// 34 frames after the first two only (the fourth follows the third in the next frame), then the
// leaderboard on the last picture's last frame.
TEST_F(EndingTest, TheTrueEndingsTimingItsFourthPictureWithoutAPauseAndItsLeaderboardUntilAClick) {
    MetaObject()[v<"PlusMode">] = true;
    End();
    while (frame < 700) Frame();
    const std::string last = std::to_string(Asset("sEndingTrueLast"));
    const std::map<std::string, std::pair<int32_t, int32_t>> want = {
        {std::to_string(Asset("sEndingOpening")), {1, 34}},
        {Picture(2, 0), {34, 120}},
        {std::to_string(Asset("sEndingPause")), {153, 68}},
        {Picture(2, 3), {187, 120}},
        {Picture(2, 4), {340, 120}},
        {last, {460, 700 - 460 + 1}},
    };
    std::map<std::string, std::pair<int32_t, int32_t>> got;
    for (const auto& [sprite, s] : seen) got[sprite] = {s.first, s.frames};
    EXPECT_EQ(got, want);
    const std::string music = std::to_string(Asset("mus_true_ending")), sting = std::to_string(Asset("snd_true_ending_sting"));
    EXPECT_EQ(sounds, (std::vector<std::string>{"34 audio_play_sound " + music + " 1 1", "34 audio_play_sound " + sting + " 1 0"}));
    EXPECT_EQ(State(), "leaderbord");
    // A click leaves in the next frame.
    Frame(true);
    Frame(false, true);
    EXPECT_TRUE(Alive());
    EXPECT_EQ(State(), "end");
    Frame();
    EXPECT_FALSE(Alive());
    EXPECT_EQ(GlobalReal(v<"MenuState">), 1);
}

TEST_F(EndingTest, OnlyTheTrueEndingUnlocksItsAchievementOnceAndAsksForTheRows) {
    struct Case {
        bool plus, achieved;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {false, false, {}},
        {true, false, {"steam_set_achievement TRUE_END", "steam_download_scores_around_user NGP -5 6"}},
        {true, true, {"steam_download_scores_around_user NGP -5 6"}},
    };
    for (const Case& c : cases) {
        MetaObject()[v<"PlusMode">] = c.plus;
        In().achieved = c.achieved;
        Take();
        const Value end = End();
        EXPECT_EQ(Take("steam_"), c.calls);
        top->Call(fn<"instance_destroy">, end);
    }
}

// The rows around the player: rank, name, hero, level^floor (counted from 1) and time unpadded, or
// "Completed" and the time; the player's rows backed in yellow at the first form's size.
TEST_F(EndingTest, TheLeaderboardRowsWithThePlayersOwnBacked) {
    Value meta = MetaObject();
    meta[v<"PlusMode">] = true;
    SetBoard({{1, "Ann", 1, 0, 0, 65, false}, {2, "Me", 0, 1, 1, 600, true}});
    Value end = End();
    end[v<"state">] = "leaderbord";
    Take();
    RunFrames(1);
    std::vector<std::string> lines, boxes;
    for (const std::string& call : Take()) {
        // The text itself, white, drawn last of its outline's copies.
        if (call.rfind("draw_text_transformed_color ", 0) == 0 && call.find(" 16777215 16777215 16777215 16777215 ") != std::string::npos)
            lines.push_back(call);
        if (call.rfind("draw_rectangle_color ", 0) == 0) boxes.push_back(call);
    }
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(" 32 1. Ann HeroB LevelA^1 1:5 0.25 "), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(" 48 2. Me HeroA Completed 10:0 0.25 "), std::string::npos) << lines[1];
    const char* measured = "2. Me HeroA LevelB^2 10:0";
    const double w = Value(top->Call(script<"string_width_sext">, measured, 0.25, Value())).AsReal();
    const double h = Value(top->Call(script<"string_height_sext">, measured, 0.25, Value())).AsReal();
    char box[160];
    std::snprintf(box, sizeof box, "draw_rectangle_color %.10g 48 %.10g %.10g 3067380 3067380 3067380 3067380 0", 227.5 - w / 2,
                  227.5 + w / 2, 48 + h);
    EXPECT_EQ(boxes, std::vector<std::string>{box});
}

// A row of a hero and level the catalogues do not hold (the bytes of a hand-edited store.txt)
// reads "?" for each; one without its data block, after the last that had one, a lost run of
// hero 0 on the first level's first floor in no time, as the hub's board reads them.
TEST_F(EndingTest, ALeaderboardRowOfAnUnknownHeroAndLevelOrWithoutItsDataReadsAsTheHubsBoard) {
    Value meta = MetaObject();
    meta[v<"PlusMode">] = true;
    SetBoard({{1, "Ann", 255, 250, 3, 70, false}, {2, "Bob", 0, 0, 0, 0, false}}, 1);
    Value end = End();
    end[v<"state">] = "leaderbord";
    Take();
    RunFrames(1);
    std::vector<std::string> lines;
    for (const std::string& call : Take())
        if (call.rfind("draw_text_transformed_color ", 0) == 0 && call.find(" 16777215 16777215 16777215 16777215 ") != std::string::npos)
            lines.push_back(call.substr(0, call.find(" 0.25 ")));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(" 32 1. Ann ? ?^4 1:10"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(" 48 2. Bob HeroA LevelA^1 0:0"), std::string::npos) << lines[1];
}

// Heroes 13 and 14 have no pictures of their own and show hero 0's.
TEST_F(EndingTest, HeroesWithoutPicturesOfTheirOwnShowTheFirstHeros) {
    const std::pair<double, int32_t> cases[] = {{5, 5}, {13, 0}, {14, 0}};
    for (const auto& [chosen, shown] : cases) {
        SCOPED_TRACE(chosen);
        MetaObject()[v<"HeroChosen">] = chosen;
        {
            // The values let go before the frame whose collection frees what they hold.
            const Value end = End();
            const Value sprites = Of(kEnd)[v<"sprites">];
            for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(std::to_string(Value(sprites[k]).AsInt32()), Picture(shown, k));
            top->Call(fn<"instance_destroy">, end);
        }
        RunFrames(1);
    }
}

}  // namespace ending_test
}  // namespace game_test
