// oLose: what the run room shows when the hero dies for good. The run's lose state makes it on
// the "ButtonsUI" layer. After 90 steps the death sting sounds, a veil falls and the death title
// shows (in New Game Plus the leaderboard around the player instead); 91 steps later, or after a
// click, the quest review opens with the killed-by panel; when the review closes, Back and Retry
// rise from below, the run's progress summary comes down, and the loot and killed-by panels
// follow the pointer to the view's edges. Back leads to the hub, Retry straight into a new run.
// The progress summary and the leaderboard are lose_summary.cpp.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace menu {

using namespace zvs;
using namespace objects;

ZVS_DECLARE_METHOD(oLose, SummaryCreate);
ZVS_DECLARE_METHOD(oLose, SummaryStep);
ZVS_DECLARE_METHOD(oLose, SummaryDraw);
ZVS_DECLARE_METHOD(oLose, LeaderboardDraw);

namespace lose {
constexpr int32_t kRunning = 0;
constexpr int32_t kMenuRoom = 1;
constexpr int32_t kHub = 4;
constexpr int32_t kRetry = 7;
constexpr int32_t kButtonSound = 148;
constexpr int32_t kBlack = 0;
constexpr int32_t kWhite = 16777215;
constexpr int32_t kTitleColour = 3478928;
constexpr int32_t kPhaseSteps = 90;
}  // namespace lose

// Back and Retry: to the menu room with the hub, or with a new run at once; each draws the number
// of the next death title.
ZVS_FUNCTION_OF(oLose, Back) {
    Call(fn<"room_goto">, lose::kMenuRoom);
    Global()[v<"MenuState">] = Call(fn<"int64">, lose::kHub);
    oSound.Call(v<"Play">, lose::kButtonSound);
    Meta[v<"DieTextNum">] = Call(fn<"irandom_range">, 1, Meta[v<"DieTextCount">]);
}
ZVS_FUNCTION_OF(oLose, Retry) {
    Call(fn<"room_goto">, lose::kMenuRoom);
    Global()[v<"MenuState">] = Call(fn<"int64">, lose::kRetry);
    oSound.Call(v<"Play">, lose::kButtonSound);
    Meta[v<"DieTextNum">] = Call(fn<"irandom_range">, 1, Meta[v<"DieTextCount">]);
}

ZVS_EVENT(oLose, Create, 0) {
    const Value W = Screen[v<"Width">];
    const Value H = Screen[v<"Height">];
    self[v<"time">] = 0;
    self[v<"stage">] = 0;
    self[v<"alpha">] = 0;
    self[v<"title_x">] = 0.5;
    self[v<"title_y">] = H / Value(2);
    self[v<"title_text">] = "YouDied";
    self[v<"title_scale">] = 1;
    self[v<"big_margin">] = 32;
    self[v<"medium_margin">] = 16;
    self[v<"mini_margin">] = 4;
    const Value icons = Call(fn<"asset_get_index">, "sLoseButtonIcons");
    self[v<"btn_back">] = New(script<"StructButton">, "Back", 0.5, Method(m::oLose::Back));
    self[v<"btn_back">].Call(v<"SetPose">, W * 0.35, H * 1.5);
    self[v<"btn_back">].Call(v<"SetIcon">, icons, 0);
    self[v<"btn_retry">] = New(script<"StructButton">, "Retry", 0.5, Method(m::oLose::Retry));
    self[v<"btn_retry">].Call(v<"SetPose">, W * 0.65, H * 1.5);
    self[v<"btn_retry">].Call(v<"SetIcon">, icons, 1);
    Call(m::oLose::SummaryCreate);
    self[v<"DrawArtifacts">] = New(script<"StructStatFighters">);
    self[v<"art_x">] = -100;
    self[v<"art_x_set">] = -100;
    self[v<"side_text_alpha">] = 0.5;
    self[v<"side_text_scale">] = 0.2;
    self[v<"side_text_y">] = Screen[v<"CenterY">];
    self[v<"left_text">] = "Loot";
    self[v<"left_text_x">] = -1000;
    self[v<"left_text_x_set">] = -1000;
    self[v<"right_text">] = "KilledBy";
    self[v<"right_text_x">] = W + Value(1000);
    self[v<"right_text_x_set">] = W + Value(1000);
    self[v<"approach_step">] = W * 0.05;
    if (Meta[v<"PlusMode">].AsBool()) Meta[v<"score_get">] = Call(fn<"steam_download_scores_around_user">, "NGP", -4, 5);
    // A level that offers a change of hero: Back and Retry go on with the hero the run began with.
    if (Value(Global()[v<"ThisLevel">][v<"ChangeHero">]).AsBool()) Meta.Call(v<"SetHero">, oChangeHero[v<"PrevHero">]);
}

ZVS_EVENT(oLose, Step, 0) {
    using namespace lose;
    if (Global()[v<"GameState">] != kRunning) return;
    const Value W = Screen[v<"Width">];
    const Value H = Screen[v<"Height">];
    const Value mouseX = Call(script<"pointer_shown_x">);
    self[v<"time">] += 1;
    // Each phase tests the stage afresh: a phase entered by one block plays the next in this step.
    if (self[v<"stage">] == 0 && self[v<"time">] > kPhaseSteps) {
        self[v<"stage">] = 1;
        oSound.Call(v<"Play">, Call(fn<"asset_get_index">, "snd_death_sting"));
        self[v<"time">] = 0;
    }
    if (self[v<"stage">] == 1) {
        if (self[v<"time">] > kPhaseSteps) {
            self[v<"stage">] = 2;
            oQuestControl.Call(v<"Activate">);
            const Value panel = Call(fn<"instance_create_depth">, 0, H * 0.1,
                                     Call(fn<"layer_get_depth">, self[v<"layer">]) - Value(1), oKillBy);
            panel.Call(v<"SetBriefFighters">, Fight[v<"Hero">][v<"killedBy">]);
            panel[v<"MaxCoef">] = 1.3;
        }
        if (Call(fn<"device_mouse_check_button_pressed">, 0, 1).AsBool()) self[v<"time">] = 91;
        self[v<"alpha">] += (Value(0.81) - self[v<"alpha">]) / Value(20);
    }
    if (self[v<"stage">] == 3) {
        const Value medium = self[v<"medium_margin">];
        const Value back = self[v<"btn_back">];
        back.Call(v<"Update">);
        back.Call(v<"SetX">, Screen[v<"CenterX">] - back[v<"Width">] / Value(2) - medium);
        back.Call(v<"SetY">, back[v<"Y">] + (H * 0.8 - back[v<"Y">]) / Value(10));
        const Value retry = self[v<"btn_retry">];
        retry.Call(v<"Update">);
        retry.Call(v<"SetX">, Screen[v<"CenterX">] + retry[v<"Width">] / Value(2) + medium);
        retry.Call(v<"SetY">, retry[v<"Y">] + (H * 0.8 - retry[v<"Y">]) / Value(10));
        Call(m::oLose::SummaryStep);
        const bool left = mouseX < W * 0.2;
        const bool right = mouseX > W * 0.8;
        self[v<"art_x_set">] = left ? 16 : -100;
        self[v<"art_x">] = Call(script<"approach">, self[v<"art_x">], self[v<"approach_step">], self[v<"art_x_set">]);
        self[v<"left_text_x_set">] = left ? -100 : 32;
        self[v<"right_text_x_set">] = right ? W + Value(100) : W - Value(32);
        self[v<"left_text_x">] = Call(script<"approach_smooth">, self[v<"left_text_x">], self[v<"left_text_x_set">], 6);
        self[v<"right_text_x">] = Call(script<"approach_smooth">, self[v<"right_text_x">], self[v<"right_text_x_set">], 6);
    }
}

ZVS_EVENT(oLose, Draw, 0) {
    using namespace lose;
    const Value W = Screen[v<"Width">];
    if (self[v<"stage">] >= 1) {
        Call(fn<"draw_set_alpha">, self[v<"alpha">]);
        Call(fn<"draw_set_colour">, kBlack);
        Call(fn<"draw_rectangle">, Screen[v<"X">], Screen[v<"Y">], Screen[v<"XRight">], Screen[v<"YBottom">], false);
        Call(fn<"draw_set_alpha">, 1);
        Call(fn<"draw_set_colour">, kWhite);
        self[v<"btn_back">].Call(v<"Draw">);
        self[v<"btn_retry">].Call(v<"Draw">);
        if (Meta[v<"PlusMode">].AsBool()) {
            Call(m::oLose::LeaderboardDraw);
        } else {
            Call(fn<"draw_set_font">, Global()[v<"FontDarkSouls">]);
            Call(fn<"draw_set_valign">, 1);
            Call(fn<"draw_set_halign">, 1);
            const Value number = Call(fn<"min">, Meta[v<"DieTextNum">], Meta[v<"DieTextCount">]);
            const Value key = self[v<"title_text">] + Call(fn<"string">, number);
            const Value scale = self[v<"title_scale">];
            Call(fn<"draw_text_transformed_color">, self[v<"title_x">] * W, self[v<"title_y">], Call(script<"GetTextGame">, key), scale,
                 scale, 0, kTitleColour, kTitleColour, kTitleColour, kTitleColour, 1);
            Call(m::oLose::SummaryDraw);
        }
        const Value scale = self[v<"side_text_scale">];
        const Value alpha = self[v<"side_text_alpha">];
        Call(fn<"draw_set_halign">, 0);
        Call(fn<"draw_text_transformed_color">, self[v<"left_text_x">], self[v<"side_text_y">],
             Value("< ") + Call(script<"GetTextGame">, self[v<"left_text">]), scale, scale, 0, kWhite, kWhite, kWhite, kWhite, alpha);
        Call(fn<"draw_set_halign">, 2);
        Call(fn<"draw_text_transformed_color">, self[v<"right_text_x">], self[v<"side_text_y">],
             Call(script<"GetTextGame">, self[v<"right_text">]) + Value(" >"), scale, scale, 0, kWhite, kWhite, kWhite, kWhite, alpha);
    }
    self[v<"DrawArtifacts">].Call(v<"DrawHeroArtifacts">, self[v<"art_x">], Screen[v<"Height">] * 0.3);
}

}  // namespace menu
